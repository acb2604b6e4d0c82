// Outputs appear whole or not at all: a file is written under a hidden
// temporary name beside its destination and renamed into place only when
// complete. The temporary name carries the id of the process that owns it
// (the one that renames it), so a later run can tell a leftover of a run that
// was killed outright from the work of a run still going on.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace xfm::tool {

// ".NAME.partial-OWNER" beside DESTINATION.
std::filesystem::path temporaryName(const std::filesystem::path &destination, pid_t owner);

// Removes the temporary outputs for DESTINATION whose owner no longer runs.
// Nothing else in the directory is touched.
void removeLeftovers(const std::filesystem::path &destination);

// Refuses to write over the input itself.
void checkNotInput(const std::filesystem::path &in, const std::filesystem::path &out);

// The output of one run under its temporary name, removed unless committed.
// Owned by this process, commit() renames it into place; owned by another
// (the batch that started this worker), commit() leaves it for the owner,
// who renames it once this process has ended well.
class PendingFile {
public:
    explicit PendingFile(const std::filesystem::path &destination, pid_t owner = 0);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    const std::filesystem::path &path() const { return path_; }
    void commit();

private:
    std::filesystem::path destination_, path_;
    bool renames_;
    bool committed_ = false;
};

}  // namespace xfm::tool
