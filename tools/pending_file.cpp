/*
 * Gives an unfinished output a temporary name ending in a process id, and reads that id back to
 * decide whether the file may be deleted. Both directions build the same prefix, so the names
 * written and the names recognised agree. Constructing a PendingFile clears leftovers and fixes
 * the path but creates no file. The caller writes to path() and then calls commit(); without that
 * call the destructor deletes what is there.
 */
#include "tools/pending_file.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include "tools/audio_file.h"

namespace xfm::tool {

namespace {

std::string temporaryPrefix(const std::filesystem::path &destination)
{
    return "." + destination.filename().string() + ".partial-";
}

// The owner a name made by temporaryName() with this prefix carries; 0 for
// any other name.
pid_t ownerOf(const std::string &name, const std::string &prefix)
{
    if (!name.starts_with(prefix))
        return 0;
    const std::string_view digits = std::string_view(name).substr(prefix.size());
    pid_t owner = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), owner);
    // Comparing with the printed number rejects a spelling such as "007", which parses to 7 but is
    // never written by temporaryName().
    if (error != std::errc() || end != digits.data() + digits.size() || owner <= 0 ||
        std::to_string(owner) != digits)
        return 0;
    return owner;
}

bool runs(pid_t process)
{
    // Signal 0 delivers nothing and only tests for the process. A refusal for lack of permission
    // still proves that it exists, so only ESRCH counts as gone.
    return kill(process, 0) == 0 || errno != ESRCH;
}

}  // namespace

std::filesystem::path temporaryName(const std::filesystem::path &destination, pid_t owner)
{
    return destination.parent_path() / (temporaryPrefix(destination) + std::to_string(owner));
}

void removeLeftovers(const std::filesystem::path &destination)
{
    // A bare "out.wav" has an empty parent path, which cannot be opened as a directory.
    const auto directory = destination.parent_path().empty() ? "." : destination.parent_path();
    const auto prefix = temporaryPrefix(destination);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const pid_t owner = ownerOf(entry->path().filename().string(), prefix);
        std::error_code ignored;
        // symlink_status() does not follow links, so a link with a matching name stays.
        if (owner && !runs(owner) && entry->symlink_status(ignored).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(entry->path(), ignored);
    }
}

void checkNotInput(const std::filesystem::path &in, const std::filesystem::path &out)
{
    std::error_code error;
    // equivalent() also recognises the input through a link, but needs existing files; for a new
    // output the resolved paths are compared.
    bool same = std::filesystem::exists(out, error)
                    ? std::filesystem::equivalent(in, out, error)
                    : std::filesystem::weakly_canonical(in, error) == std::filesystem::weakly_canonical(out, error);
    if (same)
        throw ToolError("the output must not be the input file (" + out.string() + ")");
}

// Any non-zero owner, even this process's own id, turns the rename off. With owner 0 in process
// 4321, "a/b.wav" is written as "a/.b.wav.partial-4321".
PendingFile::PendingFile(const std::filesystem::path &destination, pid_t owner)
    : destination_(destination), path_(temporaryName(destination, owner ? owner : getpid())), renames_(!owner)
{
    removeLeftovers(destination);
}

PendingFile::~PendingFile()
{
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

void PendingFile::commit()
{
    // A failed rename throws before committed_ is set, so the destructor still removes the
    // temporary file.
    if (renames_)
        std::filesystem::rename(path_, destination_);
    committed_ = true;
}

}  // namespace xfm::tool
