// A demanding LV2 host for the bundle's plug-ins, steered by a stream of
// choices (a fuzzer's bytes, or a seeded generator's): one or two instances
// side by side, of any plug-in, at any sample rate; runs of 0 to 8192
// frames, in place or not; control values inside their ranges, at their
// ends, far outside, NaN, infinite, -0, changing between runs and read from
// ports the host moves; audio with loud, silent, subnormal and non-finite
// stretches; activation and deactivation at any time; for the plug-ins that
// follow the host's tempo, hosts with and without urid:map and time:Position
// objects at any frames with any tempo, metre, speed and position, nonsense
// among them (0, negative, NaN, 10^9 bpm).
//
// What it holds each run to:
//  - no allocation and no system call (run_watch.h: run the drive on a
//    WatchedThread for system calls to count);
//  - while every input sample since activation was finite and no louder
//    than kLoudestInput, every output sample is finite;
//  - the input buffers keep their samples (unless they are the outputs).
// The sanitizers catch the rest; each buffer is exactly as long as the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace xfm::test {

// 100 dB above full scale: no gain of any plug-in carries that out of the
// range of a float.
inline constexpr float kLoudestInput = 1e5f;

// The bundle's plug-ins, in the order lv2_descriptor() lists them.
int lv2PluginCount();
const char *lv2PluginUri(int plugin);
// A plug-in by its URI or the URI's last two parts ("corvane:mono"); -1 for
// none.
int findLv2Plugin(const std::string &name);

struct Lv2DriveOptions {
    int plugin = -1;    // every instance is this plug-in; -1: the choices say
    bool trace = false; // each step on the standard error
};

// "" when every property held, else what failed and how it came about.
std::string driveLv2(const uint8_t *choices, std::size_t size, const Lv2DriveOptions &options);

}  // namespace xfm::test
