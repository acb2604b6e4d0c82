// Running a plug-in over an audio file as the host runs it over a selection.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/instance.h"
#include "driver/library.h"

namespace xfm::tool {

struct RunOptions {
    std::optional<std::string> preset;  // factory preset name
    std::vector<std::string> sets;      // "FIELD=VALUE", applied after the preset
    std::optional<std::string> start;   // first frame: "123" frames, "1.5s", "250ms"
    std::optional<std::string> end;     // end of the selection (exclusive), same forms
    std::optional<std::string> subtype; // output sample format
    std::optional<std::string> tempo;   // the host's tempo in beats per minute, for the note-value controls
    bool quiet = false;
    pid_t workerOf = 0;                 // the batch this process runs one file for; it puts the output in place
};

// Loads the plug-in NAME; an unknown name gets a suggestion.
std::unique_ptr<Library> loadPlugin(std::string_view name);

// Gives a freshly initialised instance the preset and field values asked
// for. Everything is checked before anything is written.
void configure(Instance &instance, std::string_view plugin, const RunOptions &options);

// A time on the command line as a frame number.
int64_t parseTime(std::string_view text, int sampleRate, const char *what);

// Set by Ctrl-C, SIGTERM or SIGHUP; a running plug-in is asked to stop after
// its current block. installInterruptHandler also unblocks those signals
// (one that came while they were blocked is taken then).
extern volatile std::sig_atomic_t interrupted;
void installInterruptHandler();

// Exit status of a run that was cancelled.
constexpr int kCancelled = 130;

// Runs PLUGIN over the selection of IN and writes the result to OUT (whole
// file; for framlet the trimmed selection alone). OUT appears only when the
// run succeeded. Returns 0, or kCancelled; throws ToolError on bad input.
// Material with a channel count the plug-in does not process is refused
// before anything is written.
int applyFile(const Library &library, std::string_view plugin, const std::filesystem::path &in,
              const std::filesystem::path &out, const RunOptions &options);

// The command line of the worker process that runs one file of a batch.
std::vector<std::string> workerArguments(std::string_view plugin, const std::filesystem::path &in,
                                         const std::filesystem::path &out, const RunOptions &options);

// A worker ends with the batch that started it, which must be its parent.
void followBatch(pid_t batch);

}  // namespace xfm::tool
