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

// The floor of any block transform: the same reads and writes in blocks of
// 600,000 frames with one multiply per sample in between.
void readScaleWrite(benchmark::State &state)
{
    Instance &instance = instanceFor("", 2);
    XfmContext &context = instance.context();
    constexpr int32_t kBlock = 600000;
    std::vector<float> buffer(2 * kBlock);
    const std::vector<float> input = instance.wave();
    for (auto _ : state) {
        state.PauseTiming();
        instance.wave() = input;
        state.ResumeTiming();
        for (int32_t first = 0; first < kTenSeconds; first += kBlock) {
            int32_t n = std::min(kBlock, kTenSeconds - first);
            context.readSamples(context.hostHandle, buffer.data(), first, n, 34);
            for (int32_t i = 0; i < 2 * n; i++)
                buffer[i] = float(buffer[i] * 0.5);
            benchmark::DoNotOptimize(buffer.data());
            context.writeSamples(context.hostHandle, buffer.data(), first, n, 34);
        }
    }
    state.counters["frames/s"] = benchmark::Counter(double(kTenSeconds) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(readScaleWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xfm::bench
