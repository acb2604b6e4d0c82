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

}  // namespace xfm::bench
