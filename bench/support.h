// Shared by the benchmarks: a plug-in instance over ten seconds of stereo.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

#include "driver/instance.h"
#include "driver/library.h"
#include "tests/signals.h"

namespace xfm::bench {

inline const Library &plugin(std::string_view name)
{
    static std::unique_ptr<Library> loaded[8];
    static std::string names[8];
    for (int i = 0; i < 8; i++) {
        if (names[i] == name)
            return *loaded[i];
        if (names[i].empty()) {
            names[i] = std::string(name);
            loaded[i] = std::make_unique<Library>(findPlugin(name));
            return *loaded[i];
        }
    }
    throw std::runtime_error("too many plug-ins");
}

constexpr uint32_t kSampleRate = 44100;
constexpr int32_t kTenSeconds = 10 * kSampleRate;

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
