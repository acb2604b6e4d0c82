// corvane over ten seconds of noise at 44,100 Hz.
//
// Whole runs: XfmDo through the driver with a factory preset, the equalizer
// on ("100ms Smooth") and off ("100ms Flat"), and with bypass: the reads,
// writes and working memory of a run without the echo, which the other
// figures include.
//
// The kernel alone: the echo's block function over the same audio in blocks
// of 300,000 frames, from sources compiled into this program, with the
// four-lane (AVX) and the two-lane (SSE2) equalizer loops, the first preset's
// cuts, and flat cuts (the defaults) on noise and on silence.
#include <cstring>
#include <stdexcept>

#include "bench/support.h"
#include "corvane/echo.c"
#include "corvane/echo_avx.c"
#include "corvane/equalizer.c"
#include "corvane/settings.h"

namespace xfm::bench {
namespace {

const int32_t kSmoothCuts[EQ_BANDS] = {10500, 0, 0, 0, 0, 0, 1500, 3000, 7500, 12000};
const int32_t kFlatCuts[EQ_BANDS] = {};  // the default settings

void wholeRun(benchmark::State &state, int16_t channels, const char *presetName, bool bypass)
{
    const Library &corvane = plugin("corvane");
    Instance instance(corvane, channels, kSampleRate);
    instance.init();
    if (!instance.applyFactoryPreset(presetName))
        throw std::runtime_error("no factory preset " + std::string(presetName));
    auto settings = instance.settings<EchoSettings>();
    settings.bypass = bypass;
    instance.setSettings(settings);
    instance.setWave(test::noise(kTenSeconds, channels));
    runWholeWave(state, instance);
}

BENCHMARK_CAPTURE(wholeRun, stereo_eq_on, 2, "100ms Smooth", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeRun, stereo_eq_off, 2, "100ms Flat", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeRun, stereo_bypass, 2, "100ms Flat", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeRun, mono_eq_on, 1, "100ms Smooth", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeRun, mono_eq_off, 1, "100ms Flat", false)->Unit(benchmark::kMillisecond);

// wideLoop: 1 four lanes, 0 two lanes; silent: the input is all zeros.
void kernel(benchmark::State &state, int channels, bool eq, int wide, const int32_t *cuts = kSmoothCuts,
            bool silent = false)
{
    __builtin_cpu_init();
    if (wide && !__builtin_cpu_supports("avx")) {
        state.SkipWithError("no AVX here");
        return;
    }
    const int32_t length = 60 * int32_t(kSampleRate);
    std::vector<float> left(std::size_t(length) + 1), right(std::size_t(length) + 1);
    const std::vector<float> input =
        silent ? std::vector<float>(std::size_t(kTenSeconds) * channels) : test::noise(kTenSeconds, channels);
    std::vector<float> samples;
    EchoBlock block{};
    block.decayLeft = block.decayRight = float(9000) * float(1.0 / 15000);
    block.volumeLeft = block.volumeRight = float(10500) * float(1.0 / 15000);
    block.sign = 1.0f;
    block.delayLeft = block.delayRight = 4410;
    block.enableEq = eq;
    static EchoEqualizer equalizer;
    if (silent)  // sections at rest, as in a new LV2 instance
        std::memset(&equalizer, 0, sizeof equalizer);
    primeBandFilters(&equalizer, int32_t(kSampleRate));
    wideLoop = wide;
    for (auto _ : state) {
        state.PauseTiming();
        samples = input;
        EchoRing ringL, ringR;
        startEchoRing(&ringL, left.data(), length);
        startEchoRing(&ringR, right.data(), length);
        state.ResumeTiming();
        for (int32_t start = 0; start < kTenSeconds; start += 300000) {
            const int32_t count = std::min(300000, kTenSeconds - start);
            block.openFrames = count;
            setBandWeights(&equalizer, cuts);
            if (channels == 1)
                echoMono(&ringL, &equalizer, &block, samples.data() + start, count);
            else
                echoStereo(&ringL, &ringR, &equalizer, &block, samples.data() + 2 * std::size_t(start), count);
        }
        benchmark::DoNotOptimize(samples.data());
    }
    wideLoop = -1;
    state.counters["frames/s"] = benchmark::Counter(double(kTenSeconds) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
    state.counters["ns/frame"] = benchmark::Counter(double(kTenSeconds) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(kernel, stereo_eq_on_four_lanes, 2, true, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernel, stereo_eq_on_two_lanes, 2, true, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernel, stereo_flat_four_lanes, 2, true, 1, kFlatCuts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernel, stereo_flat_silence_four_lanes, 2, true, 1, kFlatCuts, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernel, stereo_eq_off, 2, false, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernel, mono_eq_on, 1, true, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernel, mono_eq_off, 1, false, 0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xfm::bench
