/*
 * Works out which files one run of a batch handles and where each result goes. readManifest()
 * turns lines into entries that remember their line numbers, parseShard() turns the --shard text
 * into an index and a count, and shareOfWork() combines them. It checks outputs over the whole
 * list before returning the run's part, so cooperating runs given the same list and output
 * directory reach the same verdict. Errors are thrown as ToolError, and no partial list is
 * returned.
 */
#include "tools/manifest.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>

#include "tools/audio_file.h"

namespace xfm::tool {

namespace {

constexpr const char *kBlanks = " \t\v\f";

bool blank(const std::string &field)
{
    return field.find_first_not_of(kBlanks) == std::string::npos;
}

}  // namespace

std::vector<ManifestEntry> readManifest(std::istream &text, const std::string &name)
{
    std::vector<ManifestEntry> entries;
    int number = 0;
    for (std::string line; std::getline(text, line);) {
        // Counts skipped lines too, so that messages give the line as an editor shows it.
        number++;
        auto refuse = [&](const std::string &why) {
            throw ToolError(name + ":" + std::to_string(number) + ": " + why);
        };
        // Done before the blank test, because kBlanks has no CR: a line holding just CR LF would
        // otherwise pass as a file name.
        if (line.ends_with('\r'))
            line.pop_back();
        const auto first = line.find_first_not_of(kBlanks);
        if (first == std::string::npos || line[first] == '#')
            continue;
        if (line.find('\0') != std::string::npos)
            refuse("a NUL byte is no part of a file name");
        ManifestEntry entry;
        entry.line = number;
        const auto tab = line.find('\t');
        // Without a tab, substr() takes the whole line. Spaces around a name are kept as part of
        // it.
        entry.input = line.substr(0, tab);
        if (tab != std::string::npos) {
            entry.output = line.substr(tab + 1);
            if (entry.output.find('\t') != std::string::npos)
                refuse("more than two fields (an input, a tab and its output)");
            // Needed only with a tab, as a line that is blank throughout was skipped above. A line
            // such as "a.wav", a tab and nothing more ends here.
            if (blank(entry.input) || blank(entry.output))
                refuse("an empty file name");
        }
        entries.push_back(std::move(entry));
    }
    // Reaching the end sets eof and fail but not bad, so this tells a read error from a normal end
    // and keeps a cut-off list from being used as if whole.
    if (text.bad())
        throw ToolError(name + ": cannot be read");
    return entries;
}

std::vector<ManifestEntry> readManifestFile(const std::string &name)
{
    if (name == "-")
        return readManifest(std::cin, "standard input");
    std::ifstream file(name, std::ios::binary);
    if (!file)
        throw ToolError(name + ": cannot be opened");
    return readManifest(file, name);
}

const char *processEnvironment(const char *name)
{
    return std::getenv(name);
}

namespace {

// A whole number of decimal digits, or -1.
long number(std::string_view text)
{
    long value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading '-', so signs are ruled out here; that leaves -1 free to mean
    // failure. Trailing characters and numbers too large for a long fail as well: "3x" gives -1.
    if (text.empty() || text[0] == '-' || text[0] == '+' || error != std::errc() || end != text.data() + text.size())
        return -1;
    return value;
}

Shard slurmShard(Environment environment)
{
    auto variable = [&](const char *name) {
        const char *value = environment(name);
        if (!value)
            throw ToolError(std::string("--shard slurm: ") + name + " is not set (not an array task of a Slurm job)");
        const long n = number(value);
        if (n < 0)
            throw ToolError(std::string("--shard slurm: ") + name + " is '" + value + "', not a task number");
        return n;
    };
    const long id = variable("SLURM_ARRAY_TASK_ID"), first = variable("SLURM_ARRAY_TASK_MIN"),
               last = variable("SLURM_ARRAY_TASK_MAX"), count = variable("SLURM_ARRAY_TASK_COUNT");
    // A share needs every task number from the first to the last: with gaps
    // (--array=0-15:2, --array=1,5) some shares would have no task.
    if (last < first || last - first + 1 != count || id < first || id > last)
        throw ToolError("--shard slurm: the job array must be one range of task numbers (--array=0-15), not " +
                        std::to_string(count) + " tasks from " + std::to_string(first) + " to " +
                        std::to_string(last));
    // Task numbers need not start at 0: task 5 of an array 4-7 is shard 2 of 4.
    return {id - first + 1, count};
}

}  // namespace

Shard parseShard(std::string_view text, Environment environment)
{
    if (text == "slurm")
        return slurmShard(environment);
    const auto slash = text.find('/');
    // With no slash both numbers become -1, and the range test below refuses them along with
    // unreadable ones.
    const long index = slash == std::string_view::npos ? -1 : number(text.substr(0, slash));
    const long count = slash == std::string_view::npos ? -1 : number(text.substr(slash + 1));
    if (index < 1 || count < 1 || index > count)
        throw ToolError("--shard '" + std::string(text) +
                        "' is not K/N with 1 <= K <= N (the K-th of N shares) or 'slurm'");
    return {index, count};
}

std::vector<BatchFile> shareOfWork(const std::vector<ManifestEntry> &entries, const std::filesystem::path &outDir,
                                   const std::string &source, Shard shard)
{
    std::vector<BatchFile> share;
    // Maps each output to the first entry that writes it. The pointers refer into entries, which
    // stays unchanged throughout.
    std::map<std::filesystem::path, const ManifestEntry *> writers;
    for (std::size_t position = 0; position < entries.size(); position++) {
        const ManifestEntry &entry = entries[position];
        const std::string where = source.empty() ? "" : source + ":" + std::to_string(entry.line) + ": ";
        if (entry.output.empty() && outDir.empty())
            throw ToolError(where + "no output is named, and there is no --output-dir");
        // Joining with an absolute output yields that path alone, so OUT_DIR applies to relative
        // ones. Without an output the input's directories are dropped: a/x.wav and b/x.wav both
        // become OUT_DIR/x.wav and are refused below as duplicates.
        BatchFile file{entry.input, entry.output.empty() ? outDir / std::filesystem::path(entry.input).filename()
                                                         : outDir / entry.output,
                       entry.line};
        // An output ending in a slash, such as "sub/", has an empty file name.
        if (file.output.filename().empty())
            throw ToolError(where + "'" + file.output.string() + "' names no file");
        std::error_code error;
        // Normalised so that different spellings meet: out/a.wav and out/./a.wav give one key.
        // This works on the text of the path, so the output need not exist yet.
        const auto key = std::filesystem::absolute(file.output, error).lexically_normal();
        auto [writer, added] = writers.emplace(key, &entry);
        if (!added)
            throw ToolError(source.empty() ? writer->second->input + " and " + entry.input +
                                                 " would write the same output " + file.output.string()
                                           : where + "would write the same output as line " +
                                                 std::to_string(writer->second->line) + ", " + file.output.string());
        // Comes after the checks, so entries of other shards are checked too. Positions count from
        // 0 over all entries: shard 2 of 3 keeps 1, 4, 7 and so on.
        if (shard.owns(position))
            share.push_back(std::move(file));
    }
    return share;
}

}  // namespace xfm::tool
