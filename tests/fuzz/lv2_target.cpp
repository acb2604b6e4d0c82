// fuzz_lv2: the bundle's plug-ins under a demanding LV2 host (tests/lv2_drive.h):
// any plug-in, sample rate, run length, control values and audio, two
// instances side by side, activation at any time. A run that allocates,
// makes a system call or gives a non-finite sample from finite input fails,
// as does anything the sanitizers catch.
//
// XFM_FUZZ_LV2_PLUGIN=corvane:mono (or a whole URI) pins every instance to
// one plug-in; XFM_FUZZ_TRACE=1 prints each step of an input.
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/fuzz/check.h"
#include "tests/lv2_drive.h"
#include "tests/run_watch.h"

namespace {
xfm::test::Lv2DriveOptions options;
xfm::test::WatchedThread *thread;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    using namespace xfm::test;
    if (const char *pinned = std::getenv("XFM_FUZZ_LV2_PLUGIN"); pinned && *pinned) {
        options.plugin = findLv2Plugin(pinned);
        FUZZ_CHECK(options.plugin >= 0, "XFM_FUZZ_LV2_PLUGIN=%s names no plug-in of the bundle", pinned);
        std::fprintf(stderr, "fuzz_lv2: every instance is %s\n", lv2PluginUri(options.plugin));
    }
    const char *trace = std::getenv("XFM_FUZZ_TRACE");
    options.trace = trace && *trace && std::strcmp(trace, "0") != 0;
    thread = new WatchedThread;
    if (!thread->systemCallsWatched())
        std::fprintf(stderr, "fuzz_lv2: system calls in run are not watched\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string failure;
    thread->run([&] { failure = xfm::test::driveLv2(data, size, options); });
    FUZZ_CHECK(failure.empty(), "%s", failure.c_str());
    return 0;
}
