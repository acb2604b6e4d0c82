// Many files at once, in worker processes: the files on the command line or
// the share of a manifest that this run takes on.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/apply.h"
#include "tools/command_line.h"
#include "tools/manifest.h"

namespace xfm::tool {

struct BatchSettings {
    int jobs = 1;                   // worker processes at a time
    bool skipExisting = false;      // an output already there is complete: not redone
    std::optional<std::string> report;  // JSON Lines file to append to
    std::filesystem::path outDir;   // made if missing; "" for none
    std::string shard;              // "K/N" when the run takes one share of several
};

// Runs applyFile on FILES in worker processes. A file whose worker fails,
// crashes or is killed is reported with the cause and leaves nothing
// behind; the others go on. Returns 0 when every file was written (or
// skipped), 1 when some were not, kCancelled when interrupted; on failure
// or cancel it lists which files were written and which not, and why.
int batch(std::string_view plugin, const std::vector<BatchFile> &files, const BatchSettings &settings,
          const RunOptions &options);

// "xfm batch" as the command line asks: the files named, or this shard's
// share of the manifest.
int batchCommand(const CommandLine &line);

}  // namespace xfm::tool
