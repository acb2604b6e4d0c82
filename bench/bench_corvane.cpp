// corvane's XfmDo over ten seconds of noise at 44,100 Hz with a factory
// preset, the equalizer on ("100ms Smooth") and off ("100ms Flat"), and with
// bypass: the reads, writes and working memory of a run without the echo,
// which the other figures include.
#include <cstring>
#include <stdexcept>

#include "bench/support.h"

namespace xfm::bench {
namespace {

constexpr std::size_t kBypassOffset = 108;

void echo(benchmark::State &state, int16_t channels, const char *presetName, bool bypass)
{
    const Library &corvane = plugin("corvane");
    Instance instance(corvane, channels, kSampleRate);
    instance.init();
    bool found = false;
    for (const auto &preset : corvane.factoryPresets())
        if (preset.line.starts_with(std::string(presetName) + ",")) {
            instance.applyPreset(preset.line);
            found = true;
        }
    if (!found)
        throw std::runtime_error("no factory preset " + std::string(presetName));
    auto bytes = instance.settingsBytes();
    const int32_t flag = bypass;
    std::memcpy(bytes.data() + kBypassOffset, &flag, sizeof flag);
    instance.setSettingsBytes(bytes);
    instance.setWave(test::noise(kTenSeconds, channels));
    runWholeWave(state, instance);
}

BENCHMARK_CAPTURE(echo, stereo_eq_on, 2, "100ms Smooth", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(echo, stereo_eq_off, 2, "100ms Flat", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(echo, stereo_bypass, 2, "100ms Flat", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(echo, mono_eq_on, 1, "100ms Smooth", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(echo, mono_eq_off, 1, "100ms Flat", false)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xfm::bench
