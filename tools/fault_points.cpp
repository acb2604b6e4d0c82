/*
 * Makes a run fail or pause at a chosen moment, as an environment variable asks. The constructor
 * picks the entry for the input file; pass() then counts reads and writes up to its point, and
 * last() catches a point the run did not reach, both through act().
 */
#include "tools/fault_points.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <sstream>

#include "tools/apply.h"

namespace xfm::tool {

FaultPoints::FaultPoints(const std::filesystem::path &input)
{
    const char *list = std::getenv("XFM_TEST_FAULT");
    if (!list)
        return;
    std::istringstream entries(list);
    for (std::string entry; std::getline(entries, entry, ',');) {
        // Searching for '@' from the right, and for ':' after it, lets the file name itself
        // contain either character.
        const auto at = entry.rfind('@');
        const auto colon = entry.find(':', at == std::string::npos ? 0 : at);
        if (at == std::string::npos || colon == std::string::npos || entry.substr(0, at) != input.filename())
            continue;
        at_ = std::atol(entry.substr(at + 1, colon - at - 1).c_str());
        action_ = entry.substr(colon + 1);
    }
}

void FaultPoints::pass()
{
    if (at_ > 0 && ++passed_ == at_)
        act();
}

void FaultPoints::last()
{
    // With point 5 and three reads and writes in all, the fault happens here.
    if (at_ > 0 && passed_ < at_)
        act();
}

void FaultPoints::act()
{
    if (action_ == "nomem")
        throw std::bad_alloc();
    if (action_ == "hold") {
        while (!interrupted)
            usleep(1000);
        return;
    }
    const int signal = std::atoi(action_.c_str());
    if (signal != SIGINT && signal != SIGTERM && signal != SIGHUP) {
        // Dies as from a real fault, past any handler a sanitizer keeps and
        // without leaving a core file.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(signal, SIG_DFL);
    }
    std::raise(signal);
}

}  // namespace xfm::tool
