// glistra's XfmDo over ten seconds at 44,100 Hz, in frames per second, next
// to a plain read-scale-write pass over the same frames through the same
// host callbacks in the same block size.
#include <algorithm>

#include "bench/support.h"

namespace xfm::bench {
namespace {

void stereo(benchmark::State &state, const char *preset)
{
    runWholeWave(state, presetInstance("glistra", preset, 2));
}

void mono(benchmark::State &state, const char *preset)
{
    runWholeWave(state, presetInstance("glistra", preset, 1));
}

BENCHMARK_CAPTURE(stereo, AggressiveDrive, "Aggressive Drive")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stereo, WiderStereoImage, "Wider Stereo Image")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stereo, EffectOnlyCheck, "Effect Only Check")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(mono, AggressiveDrive, "Aggressive Drive")->Unit(benchmark::kMillisecond);

void readScaleWrite(benchmark::State &state)
{
    xfm::bench::readScaleWrite(state, presetInstance("glistra", "", 2), 600000);
}
BENCHMARK(readScaleWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xfm::bench
