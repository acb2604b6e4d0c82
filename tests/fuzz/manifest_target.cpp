// A batch's manifest and shard, as a person or a scheduler hands them in:
// any manifest text, any --shard text, any Slurm array variables. A
// manifest is refused with a ToolError naming its line, or read into
// entries that each name a file (no tab, NUL or line end inside, no blank
// or comment line taken); a shard is refused or lies within 1 <= K <= N; and
// the shares of N runs either are all refused alike or take every entry
// exactly once, in order, no two writing the same output.
#include <map>
#include <set>
#include <sstream>

#include "tests/fuzz/check.h"
#include "tests/fuzz/input.h"
#include "tools/audio_file.h"
#include "tools/manifest.h"

namespace xfm::fuzz {
namespace {

std::map<std::string, std::string> variables;

const char *fromVariables(const char *name)
{
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
}

void checkShard(const std::string &text)
{
    try {
        const tool::Shard shard = tool::parseShard(text, fromVariables);
        FUZZ_CHECK(shard.index >= 1 && shard.index <= shard.count, "'%s' gave shard %ld/%ld", text.c_str(),
                   shard.index, shard.count);
        if (text == "slurm")
            FUZZ_CHECK(shard.count == std::stol(variables["SLURM_ARRAY_TASK_COUNT"]),
                       "%ld shares of an array of %s tasks", shard.count,
                       variables["SLURM_ARRAY_TASK_COUNT"].c_str());
        const std::string again = std::to_string(shard.index) + "/" + std::to_string(shard.count);
        const tool::Shard reread = tool::parseShard(again, fromVariables);
        FUZZ_CHECK(reread.index == shard.index && reread.count == shard.count, "'%s' reads back otherwise",
                   again.c_str());
    } catch (const tool::ToolError &) {
    }
}

std::vector<tool::ManifestEntry> readEntries(const std::string &text)
{
    std::istringstream stream(text);
    try {
        return tool::readManifest(stream, "m.txt");
    } catch (const tool::ToolError &error) {
        FUZZ_CHECK(std::string(error.what()).starts_with("m.txt:"), "refused without its line: %s", error.what());
        return {};
    }
}

void checkEntries(const std::vector<tool::ManifestEntry> &entries)
{
    int line = 0;
    for (const auto &entry : entries) {
        FUZZ_CHECK(entry.line > line, "line %d after line %d", entry.line, line);
        line = entry.line;
        FUZZ_CHECK(!entry.input.empty() && entry.input.find_first_of(std::string("\t\n\0", 3)) == std::string::npos,
                   "line %d: input '%s'", line, entry.input.c_str());
        FUZZ_CHECK(entry.output.find_first_of(std::string("\t\n\0", 3)) == std::string::npos, "line %d: output",
                   line);
        const auto first = entry.input.find_first_not_of(" \t\v\f");
        FUZZ_CHECK(first != std::string::npos && entry.input[first] != '#', "line %d: a blank or comment line taken",
                   line);
    }
}

void checkShares(const std::vector<tool::ManifestEntry> &entries, long count)
{
    std::optional<std::string> refusal;
    std::map<int, int> taken;  // manifest line: times
    std::set<std::filesystem::path> outputs;
    for (long index = 1; index <= count; index++) {
        std::vector<tool::BatchFile> share;
        try {
            share = tool::shareOfWork(entries, "out", "m.txt", {index, count});
        } catch (const tool::ToolError &error) {
            FUZZ_CHECK(index == 1 || refusal == error.what(), "share %ld of %ld refused alone: %s", index, count,
                       error.what());
            refusal = error.what();
            continue;
        }
        FUZZ_CHECK(!refusal, "share %ld of %ld taken where share 1 was refused", index, count);
        int line = 0;
        for (const auto &file : share) {
            FUZZ_CHECK(file.line > line, "share %ld of %ld out of order", index, count);
            line = file.line;
            taken[file.line]++;
            FUZZ_CHECK(!file.output.filename().empty(), "line %d writes no file", file.line);
            std::error_code error;
            FUZZ_CHECK(outputs.insert(std::filesystem::absolute(file.output, error).lexically_normal()).second,
                       "line %d writes an output another line writes", file.line);
        }
    }
    if (refusal)
        return;
    FUZZ_CHECK(taken.size() == entries.size(), "%zu of %zu entries taken by %ld shares", taken.size(),
               entries.size(), count);
    for (const auto &[line, times] : taken)
        FUZZ_CHECK(times == 1, "line %d taken %d times", line, times);
}

}  // namespace
}  // namespace xfm::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace xfm;
    fuzz::Input in(data, size);
    const long count = in.byte() % 6 + 1;
    const std::string shard = in.flag() ? "slurm" : in.text(12);
    fuzz::variables.clear();
    for (const char *name :
         {"SLURM_ARRAY_TASK_ID", "SLURM_ARRAY_TASK_MIN", "SLURM_ARRAY_TASK_MAX", "SLURM_ARRAY_TASK_COUNT"})
        if (in.flag())
            fuzz::variables[name] = in.text(8);
    fuzz::checkShard(shard);
    const auto entries = fuzz::readEntries(in.rest());
    fuzz::checkEntries(entries);
    fuzz::checkShares(entries, count);
    return 0;
}
