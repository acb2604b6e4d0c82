// The outputs of every factory preset of the four effects, mono and stereo,
// at three sample rates, over the same signal, hashed: the same on every
// target. The arithmetic is the same on all by construction (SSE2 doubles
// in their written order, the maths functions of dsp/ rounded correctly), so
// a hash that differs between the Linux and the win32 run shows a fault;
// the expected values were taken on Linux.
#include <algorithm>
#include <cstring>

#include "tests/support.h"

namespace xfm::test {
namespace {

struct HashCase {
    const char *plugin;
    uint64_t hash;
};

class OutputHash : public testing::TestWithParam<HashCase> {};

// Noise, then a tone that sweeps no filter into silence: both built from
// whole-number arithmetic and the correctly rounded sine.
std::vector<float> signal(int channels)
{
    std::vector<float> wave = noise(12000, channels, 20000.0f, 27);
    const std::vector<float> tone = sine(6000, channels, 1000.0, 44100.0, 12000.0f);
    wave.insert(wave.end(), tone.begin(), tone.end());
    return wave;
}

void addToHash(uint64_t &hash, const std::vector<float> &samples)
{
    for (float s : samples) {
        uint32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        for (int b = 0; b < 4; b++, bits >>= 8)
            hash = (hash ^ (bits & 0xFF)) * 1099511628211u;
    }
}

TEST_P(OutputHash, IsTheSameOnEveryTarget)
{
    const HashCase c = GetParam();
    const std::vector<std::string> built = builtPlugins();
    if (std::find(built.begin(), built.end(), c.plugin) == built.end())
        GTEST_SKIP() << c.plugin << " is not built";
    // A fresh copy: its module-wide memories start at zero, and every run
    // below continues them in the same order on every target.
    FreshPlugin fresh(c.plugin);
#ifndef _WIN32
    // Without the stand-in's fill of new blocks: a pass over corvane's
    // minute of delay line at every run.
    struct NoFill {
        NoFill() { xfmFillNewBlocks(0); }
        ~NoFill() { xfmFillNewBlocks(1); }
    } noFill;
#endif
    const std::vector<FactoryPreset> presets = fresh.library().factoryPresets();
    ASSERT_FALSE(presets.empty());
    uint64_t hash = 14695981039346656037u;
    for (int16_t channels : {1, 2})
        for (uint32_t rate : {22050u, 44100u, 96000u})
            for (const FactoryPreset &preset : presets) {
                Instance instance(fresh.library(), channels, rate);
                instance.init();
                const std::string name = preset.line.substr(0, preset.line.find(','));
                ASSERT_TRUE(instance.applyFactoryPreset(name)) << name;
                instance.setWave(signal(channels));
                ASSERT_EQ(instance.run(), 0);
                addToHash(hash, instance.wave());
            }
    EXPECT_EQ(hash, c.hash) << c.plugin << ": 0x" << std::hex << hash;
}

INSTANTIATE_TEST_SUITE_P(Effects, OutputHash, testing::Values(
    HashCase{"corvane", 0xcea6dc3adf73a40bu},
    HashCase{"pulsane", 0xe6f4945416ea0284u},
    HashCase{"duvetta", 0x0a17b7e0199581b3u},
    HashCase{"glistra", 0xc1ebe2a54059fa28u}),
    [](const auto &info) { return std::string(info.param.plugin); });

}  // namespace
}  // namespace xfm::test
