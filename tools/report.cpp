/*
 * Turns the outcome of one input into a JSON object and appends it to the report file. The text is
 * complete in memory before add() starts writing, so the line can go out in a single call. A
 * Report made without a path keeps fd_ at -1, and add() then succeeds without doing anything.
 */
#include "tools/report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "tools/audio_file.h"

namespace xfm::tool {

std::string reportText(const ReportLine &line)
{
    nlohmann::ordered_json object = {{"input", line.input}, {"output", line.output}, {"status", line.status}};
    // An empty cause or an absent length becomes null, so both keys are always present; "line" is
    // left out when it is 0.
    object["cause"] = line.cause.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(line.cause);
    object["frames"] = line.frames ? nlohmann::ordered_json(*line.frames) : nlohmann::ordered_json();
    // Milliseconds are enough, and keep the lines short.
    object["seconds"] = double(std::llround(line.seconds * 1000)) / 1000;
    if (line.line)
        object["line"] = line.line;
    // Indent -1 keeps the object on one line. Without the replace handler, dump() would throw on a
    // name that is not UTF-8.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Report::Report(const std::optional<std::string> &path) : path_(path.value_or(""))
{
    if (!path)
        return;
    fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw ToolError(path_ + ": cannot be opened for the report: " + std::strerror(errno));
}

Report::~Report()
{
    if (fd_ >= 0)
        close(fd_);
}

bool Report::add(const ReportLine &line)
{
    if (fd_ < 0)
        return true;
    const std::string text = reportText(line);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, so it is reported as a full disk.
        if (n <= 0) {
            std::cerr << "xfm: " << path_ << ": the report line for " << line.input
                      << " cannot be written: " << std::strerror(n < 0 ? errno : ENOSPC) << "\n";
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

}  // namespace xfm::tool
