// The list of work of a batch when it is not the command line: a manifest,
// one input a line, and the share of it one of several cooperating runs
// (a shard) takes on.
#pragma once

#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace xfm::tool {

// One line of a manifest that names work: an input, optionally a tab and
// the output it is written to.
struct ManifestEntry {
    std::string input;
    std::string output;  // empty: the output directory and the input's name
    int line = 0;        // counted from 1
};

// Reads a manifest. Blank lines and lines whose first non-blank character is
// '#' are skipped (a file whose name begins with '#' is listed as ./#NAME); a
// line ending in CR LF is taken without the CR. A line with more than one
// tab, an empty or blank field or a NUL byte is refused (ToolError
// "NAME:LINE: ...").
std::vector<ManifestEntry> readManifest(std::istream &text, const std::string &name);

// The same from a file, or from standard input for "-".
std::vector<ManifestEntry> readManifestFile(const std::string &name);

// Shard `index` of `count` (1 <= index <= count): the entries at positions
// index - 1, index - 1 + count, ... of the manifest. Every run that reads
// the same manifest agrees on each entry's shard, whichever starts first.
struct Shard {
    long index = 1, count = 1;

    bool owns(std::size_t position) const { return position % std::size_t(count) == std::size_t(index - 1); }
};

// "K/N", or "slurm" for the array task this process runs as in a Slurm job
// array (K from SLURM_ARRAY_TASK_ID and SLURM_ARRAY_TASK_MIN, N from
// SLURM_ARRAY_TASK_COUNT). Throws ToolError for anything else.
// ENVIRONMENT gives a variable's value, or null.
using Environment = const char *(*)(const char *);
const char *processEnvironment(const char *name);
Shard parseShard(std::string_view text, Environment environment = processEnvironment);

// One file of a batch and where its output goes.
struct BatchFile {
    std::filesystem::path input, output;
    int line = 0;  // its manifest line, if it came from one
};

// The work of one run of a batch: each entry's output is its own (under
// OUT_DIR unless absolute) or OUT_DIR and the input's file name. Two
// entries that would write the same output are refused (ToolError), among
// all entries, so that every shard refuses the same manifest alike; then
// only the shard's share is kept. SOURCE names the manifest in messages
// ("" for files on the command line).
std::vector<BatchFile> shareOfWork(const std::vector<ManifestEntry> &entries, const std::filesystem::path &outDir,
                                   const std::string &source, Shard shard);

}  // namespace xfm::tool
