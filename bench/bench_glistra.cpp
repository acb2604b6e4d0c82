// glistra's XfmDo over ten seconds at 44,100 Hz, in frames per second, next
// to a plain read-scale-write pass over the same frames through the same
// host callbacks in the same block size.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "bench/support.h"

namespace xfm::bench {
namespace {

const Library &glistra() { return plugin("glistra"); }

// One instance per preset and channel count, built on first use.
Instance &instanceFor(const std::string &preset, int16_t channels)
{
    static std::map<std::pair<std::string, int16_t>, std::unique_ptr<Instance>> instances;
    auto &slot = instances[{preset, channels}];
    if (!slot) {
        slot = std::make_unique<Instance>(glistra(), channels, kSampleRate);
        slot->init();
        for (const auto &p : glistra().factoryPresets())
            if (p.line.starts_with(preset + ","))
                slot->applyPreset(p.line);
        slot->setWave(test::noise(kTenSeconds, channels));
    }
    return *slot;
}

void stereo(benchmark::State &state, const char *preset)
{
    runWholeWave(state, instanceFor(preset, 2));
}

void mono(benchmark::State &state, const char *preset)
{
    runWholeWave(state, instanceFor(preset, 1));
}

BENCHMARK_CAPTURE(stereo, AggressiveDrive, "Aggressive Drive")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stereo, WiderStereoImage, "Wider Stereo Image")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stereo, EffectOnlyCheck, "Effect Only Check")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(mono, AggressiveDrive, "Aggressive Drive")->Unit(benchmark::kMillisecond);

void readScaleWrite(benchmark::State &state)
{
    xfm::bench::readScaleWrite(state, instanceFor("", 2), 600000);
}
BENCHMARK(readScaleWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xfm::bench
