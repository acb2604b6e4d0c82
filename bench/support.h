// Shared by the benchmarks: a plug-in instance over ten seconds of stereo.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "driver/instance.h"
#include "driver/library.h"
#include "tests/signals.h"

namespace xfm::bench {

inline const Library &plugin(const std::string &name)
{
    static std::map<std::string, std::unique_ptr<Library>> loaded;
    auto &library = loaded[name];
    if (!library)
        library = std::make_unique<Library>(findPlugin(name));
    return *library;
}

constexpr uint32_t kSampleRate = 44100;
constexpr int32_t kTenSeconds = 10 * kSampleRate;

// The plug-in with its factory preset of this name (its defaults when it has
// none) over ten seconds of noise: one instance per plug-in, preset and
// channel count, made on first use.
inline Instance &presetInstance(const std::string &name, const std::string &preset, int16_t channels)
{
    static std::map<std::tuple<std::string, std::string, int16_t>, std::unique_ptr<Instance>> instances;
    auto &instance = instances[{name, preset, channels}];
    if (!instance) {
        instance = std::make_unique<Instance>(plugin(name), channels, kSampleRate);
        instance->init();
        instance->applyFactoryPreset(preset);
        instance->setWave(test::noise(kTenSeconds, channels));
    }
    return *instance;
}

// Runs XfmDo over the instance's whole waveform once per iteration, restoring
// the input first (outside the timing), and reports frames per second.
inline void runWholeWave(benchmark::State &state, Instance &instance)
{
    const std::vector<float> input = instance.wave();
    for (auto _ : state) {
        state.PauseTiming();
        instance.wave() = input;
        instance.calls.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(instance.run());
    }
    state.counters["frames/s"] = benchmark::Counter(double(instance.frames()) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}

// The floor of any block transform: the same host reads and writes over the
// instance's stereo waveform, in blocks of blockFrames, with one multiply per
// sample in between. Reported like runWholeWave, to set the two side by side.
inline void readScaleWrite(benchmark::State &state, Instance &instance, int32_t blockFrames)
{
    XfmContext &context = instance.context();
    const int32_t frames = instance.frames();
    std::vector<float> buffer(2 * std::size_t(blockFrames));
    const std::vector<float> input = instance.wave();
    for (auto _ : state) {
        state.PauseTiming();
        instance.wave() = input;
        instance.calls.clear();
        state.ResumeTiming();
        for (int32_t first = 0; first < frames; first += blockFrames) {
            const int32_t n = std::min(blockFrames, frames - first);
            context.readSamples(context.hostHandle, buffer.data(), first, n, 34);
            for (int32_t i = 0; i < 2 * n; i++)
                buffer[i] = float(buffer[i] * 0.5);
            benchmark::DoNotOptimize(buffer.data());
            context.writeSamples(context.hostHandle, buffer.data(), first, n, 34);
        }
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(frames) * state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace xfm::bench
