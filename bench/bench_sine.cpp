// The cost of one sine: the plug-ins' own (dsp/sine.h) in two lanes, in
// four and in eight, and the C library's, over arguments of the kinds the engines pass:
// glistra's shaper on noise, pulsane's steady phase, and a uniform spread.
// items_per_second is sines per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/sine.h"

extern "C" {
typedef void SineLanes(double *values, int32_t count, int quarterTurns);
SineLanes sinesTwoLanes, sinesFourLanes, sinesEightLanes;
}

namespace {

constexpr std::size_t kCount = 4096;

// pi D y / 32768 for y the high-passed noise of a loud track (about a
// third of full scale), D 0.9 ("Aggressive Drive").
std::vector<double> shaperArguments()
{
    std::mt19937_64 random(1);
    std::normal_distribution<double> noise(0.0, 10000.0);
    std::vector<double> x;
    for (std::size_t i = 0; i < kCount; i++)
        x.push_back(3.141592653589793 * 0.9 * (noise(random) / 32768.0));
    return x;
}

// omega c for a 5 Hz modulation at 44,100 Hz, a few minutes into a file.
std::vector<double> phaseArguments()
{
    const double omega = 5.0 * 6.283185307179586 / 44100;
    std::vector<double> x;
    for (std::size_t i = 0; i < kCount; i++)
        x.push_back(omega * double(10000000 + i));
    return x;
}

std::vector<double> uniformArguments()
{
    std::mt19937_64 random(2);
    std::uniform_real_distribution<double> spread(-4 * 3.141592653589793, 4 * 3.141592653589793);
    std::vector<double> x;
    for (std::size_t i = 0; i < kCount; i++)
        x.push_back(spread(random));
    return x;
}

using Arguments = std::vector<double> (*)();

void library(benchmark::State &state, Arguments arguments)
{
    const std::vector<double> x = arguments();
    std::vector<double> y(x.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < x.size(); i++)
            y[i] = std::sin(x[i]);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(x.size()));
}

void lanes(benchmark::State &state, Arguments arguments, SineLanes *sineLanes)
{
    const std::vector<double> x = arguments();
    std::vector<double> y(x.size());
    for (auto _ : state) {
        y = x;
        sineLanes(y.data(), int32_t(y.size()), 0);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(x.size()));
}

void twoLanes(benchmark::State &state, Arguments arguments) { lanes(state, arguments, sinesTwoLanes); }

void fourLanes(benchmark::State &state, Arguments arguments)
{
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) {
        state.SkipWithError("no AVX2 and FMA here");
        return;
    }
    lanes(state, arguments, sinesFourLanes);
}

void eightLanes(benchmark::State &state, Arguments arguments)
{
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx512f")) {
        state.SkipWithError("no AVX-512 here");
        return;
    }
    lanes(state, arguments, sinesEightLanes);
}

// What a kernel calls: the widest the processor offers, in the caller's
// floating-point state.
void dispatched(benchmark::State &state, Arguments arguments)
{
    const std::vector<double> x = arguments();
    std::vector<double> y(x.size());
    for (auto _ : state) {
        y = x;
        sines(y.data(), int32_t(y.size()));
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(x.size()));
}

BENCHMARK_CAPTURE(library, Shaper, shaperArguments);
BENCHMARK_CAPTURE(twoLanes, Shaper, shaperArguments);
BENCHMARK_CAPTURE(fourLanes, Shaper, shaperArguments);
BENCHMARK_CAPTURE(eightLanes, Shaper, shaperArguments);
BENCHMARK_CAPTURE(dispatched, Shaper, shaperArguments);
BENCHMARK_CAPTURE(library, Phase, phaseArguments);
BENCHMARK_CAPTURE(twoLanes, Phase, phaseArguments);
BENCHMARK_CAPTURE(fourLanes, Phase, phaseArguments);
BENCHMARK_CAPTURE(eightLanes, Phase, phaseArguments);
BENCHMARK_CAPTURE(library, Uniform, uniformArguments);
BENCHMARK_CAPTURE(twoLanes, Uniform, uniformArguments);
BENCHMARK_CAPTURE(fourLanes, Uniform, uniformArguments);
BENCHMARK_CAPTURE(eightLanes, Uniform, uniformArguments);

}  // namespace
