// pulsane over ten seconds of stereo at 44,100 Hz, in frames per second,
// next to a plain read-scale-write pass over the same frames through the
// same host callbacks: the floor any block transform pays.
#include <string_view>

#include "bench/support.h"

namespace xfm::bench {
namespace {

Instance &stereoInstance(std::string_view preset)
{
    static Instance *instances[8];
    static std::string_view names[8];
    for (int i = 0; i < 8; i++) {
        if (names[i] == preset)
            return *instances[i];
        if (names[i].empty()) {
            names[i] = preset;
            instances[i] = new Instance(plugin("pulsane"), 2, kSampleRate);
            instances[i]->init();
            for (const auto &p : plugin("pulsane").factoryPresets())
                if (p.line.starts_with(std::string(preset) + ","))
                    instances[i]->applyPreset(p.line);
            instances[i]->setWave(test::noise(kTenSeconds, 2));
            return *instances[i];
        }
    }
    throw std::runtime_error("too many instances");
}

void presetRun(benchmark::State &state, std::string_view preset)
{
    runWholeWave(state, stereoInstance(preset));
}

BENCHMARK_CAPTURE(presetRun, Sine, std::string_view("Normal Tremolo"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presetRun, SmoothedSquare, std::string_view("Smoothed Slicer"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presetRun, FastTremolo, std::string_view("Fast Tremolo"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presetRun, SawDown, std::string_view("Through the fan"))->Unit(benchmark::kMillisecond);

void readScaleWrite(benchmark::State &state)
{
    xfm::bench::readScaleWrite(state, stereoInstance("baseline"), 200000);
}
BENCHMARK(readScaleWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xfm::bench
