// The machine-readable account of a batch: JSON Lines, one object per input,
// appended to a file that several runs (the shards of one job, a run and
// its resumption) may share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace xfm::tool {

struct ReportLine {
    std::string input, output;
    const char *status = "failed";  // "written", "skipped" or "failed"
    std::string cause;              // why it was skipped or failed
    std::optional<int64_t> frames;  // the input's length, where it was read
    double seconds = 0;             // the time its worker took
    int line = 0;                   // its manifest line, if it came from one
};

// The object of one input, on one line with its newline. Names that are not
// valid UTF-8 have the invalid bytes replaced by U+FFFD.
std::string reportText(const ReportLine &line);

// A report file opened for appending (created if missing). Each line goes
// out in one write, so lines of runs appending to the same local file at
// once do not mix.
class Report {
public:
    explicit Report(const std::optional<std::string> &path);  // none: no report
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // false (with a message) when the line could not be written.
    bool add(const ReportLine &line);

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace xfm::tool
