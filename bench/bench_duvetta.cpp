// duvetta over ten seconds of stereo at 44,100 Hz, in frames per second, with
// the equalizers on and off, next to a plain read-scale-write pass over the
// same frames through the same host callbacks and in the same block size:
// the floor any block transform pays.
#include <algorithm>

#include "bench/support.h"
#include "duvetta/settings.h"

namespace xfm::bench {
namespace {

constexpr int32_t kBlockFrames = 600000;

Instance &stereoInstance(int32_t enableEq)
{
    static Instance *instances[2];
    Instance *&instance = instances[enableEq ? 1 : 0];
    if (!instance) {
        instance = new Instance(plugin("duvetta"), 2, kSampleRate);
        instance->init();
        // Both sections boosted, all four components in the mix.
        instance->applyPreset("Stereo reconstruction,3,12684,12684,6586,9391,240,170,50,6399.37,0,0,1,1");
        auto settings = instance->settings<MixerSettings>();
        settings.enableEq = enableEq;
        instance->setSettings(settings);
        instance->setWave(test::noise(kTenSeconds, 2));
    }
    return *instance;
}

void mixerRun(benchmark::State &state, int32_t enableEq)
{
    runWholeWave(state, stereoInstance(enableEq));
}

BENCHMARK_CAPTURE(mixerRun, EqualizerOn, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(mixerRun, EqualizerOff, 0)->Unit(benchmark::kMillisecond);

void readScaleWrite(benchmark::State &state)
{
    xfm::bench::readScaleWrite(state, stereoInstance(0), kBlockFrames);
}
BENCHMARK(readScaleWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xfm::bench
