// pulsane over ten seconds of stereo at 44,100 Hz, in frames per second,
// next to a plain read-scale-write pass over the same frames through the
// same host callbacks: the floor any block transform pays.
#include <string_view>

#include "bench/support.h"

namespace xfm::bench {
namespace {

void presetRun(benchmark::State &state, std::string_view preset)
{
    runWholeWave(state, presetInstance("pulsane", std::string(preset), 2));
}

BENCHMARK_CAPTURE(presetRun, Sine, std::string_view("Normal Tremolo"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presetRun, SmoothedSquare, std::string_view("Smoothed Slicer"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presetRun, FastTremolo, std::string_view("Fast Tremolo"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presetRun, SawDown, std::string_view("Through the fan"))->Unit(benchmark::kMillisecond);

void readScaleWrite(benchmark::State &state)
{
    xfm::bench::readScaleWrite(state, presetInstance("pulsane", "baseline", 2), 200000);
}
BENCHMARK(readScaleWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xfm::bench
