// Each LV2 plug-in's cost per frame next to its DLL engine's: ten seconds of
// noise at 44,100 Hz with the same factory preset, the LV2 plug-in run by a
// host of our own on lilv in calls of 64 and of 1024 frames (controls read at
// every call), the engine through the driver in its own blocks.
#include "bench/support.h"
#include "tests/lv2_host.h"

namespace xfm::bench {
namespace {

const test::Lv2World &world()
{
    static test::Lv2World w;
    return w;
}

void perFrame(benchmark::State &state, double frames)
{
    state.counters["ns/frame"] =
        benchmark::Counter(frames * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void lv2(benchmark::State &state, const char *uri, const char *presetName, int blockFrames)
{
    const bool mono = std::string_view(uri).ends_with(":mono");
    std::map<std::string, float> values;
    for (const auto &preset : world().presets(uri))
        if (preset.label == presetName)
            values = preset.values;
    if (values.empty()) {
        state.SkipWithError("no such preset");
        return;
    }
    auto input = test::noise(kTenSeconds, mono ? 1 : 2);
    for (float &s : input)
        s /= 32768.0f;
    test::Lv2Instance instance(world(), uri, kSampleRate);
    instance.set(values);
    for (auto _ : state)
        benchmark::DoNotOptimize(instance.run(input, blockFrames).data());
    perFrame(state, kTenSeconds);
}

void engine(benchmark::State &state, const char *plugin, const char *preset, int16_t channels)
{
    runWholeWave(state, presetInstance(plugin, preset, channels));
    perFrame(state, kTenSeconds);
}

#define PAIR(name, uri, plugin, preset, channels)                                                           \
    BENCHMARK_CAPTURE(engine, name, plugin, preset, channels)->Unit(benchmark::kMillisecond);               \
    BENCHMARK_CAPTURE(lv2, name##_1024, uri, preset, 1024)->Unit(benchmark::kMillisecond);                  \
    BENCHMARK_CAPTURE(lv2, name##_64, uri, preset, 64)->Unit(benchmark::kMillisecond)

PAIR(corvane_stereo, "urn:xfm:corvane:stereo", "corvane", "100ms Smooth", 2);
PAIR(corvane_mono, "urn:xfm:corvane:mono", "corvane", "100ms Smooth", 1);
PAIR(pulsane_stereo, "urn:xfm:pulsane:stereo", "pulsane", "Fast Tremolo", 2);
PAIR(pulsane_mono, "urn:xfm:pulsane:mono", "pulsane", "Fast Tremolo", 1);
PAIR(duvetta_stereo, "urn:xfm:duvetta:stereo", "duvetta", "Vocal off (with Bass!)", 2);
PAIR(glistra_stereo, "urn:xfm:glistra:stereo", "glistra", "Aggressive Drive", 2);
PAIR(glistra_mono, "urn:xfm:glistra:mono", "glistra", "Aggressive Drive", 1);

}  // namespace
}  // namespace xfm::bench
