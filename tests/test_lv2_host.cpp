// The LV2 plug-ins in a host of our own on lilv, next to the DLL engines:
// every factory preset gives the DLL engine's samples to the bit in any
// block size; two instances in one process keep to themselves; a gain that
// changes between calls glides to its new value instead of jumping, and
// nothing changes while no control does.
#include <algorithm>
#include <cmath>

#include "tests/lv2_host.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

constexpr double kRate = 44100;
constexpr float kToHost = 32768.0f, kFromHost = 1.0f / 32768.0f;

std::string pluginOf(const std::string &uri)
{
    const auto first = uri.find(':', 4) + 1;
    return uri.substr(first, uri.find(':', first) - first);
}

int channelsOf(const std::string &uri)
{
    return uri.ends_with(":mono") ? 1 : 2;
}

const Lv2World &world()
{
    static Lv2World w;
    return w;
}

// Noise on the LV2 scale whose 16-bit twin is exactly 32768 times it.
std::vector<float> signal(int32_t frames, int channels, uint32_t seed, float amplitude = 20000.0f)
{
    auto samples = noise(frames, channels, amplitude, seed);
    for (float &s : samples)
        s *= kFromHost;
    return samples;
}

// The DLL engine of a freshly loaded library over the same frames with the
// factory preset, on the LV2 scale.
std::vector<float> engineOutput(const std::string &plugin, const std::string &preset, int channels,
                                const std::vector<float> &input)
{
    FreshPlugin library(plugin);
    Instance instance(library.library(), int16_t(channels), uint32_t(kRate));
    instance.init();
    EXPECT_TRUE(instance.applyFactoryPreset(preset)) << preset;
    std::vector<float> wave(input);
    for (float &s : wave)
        s *= kToHost;
    instance.setWave(wave);
    EXPECT_EQ(instance.run(), 0);
    std::vector<float> output = instance.wave();
    for (float &s : output)
        s *= kFromHost;
    return output;
}

std::vector<float> lv2Output(const std::string &uri, const std::map<std::string, float> &values,
                             const std::vector<float> &input, int blockFrames)
{
    Lv2Instance instance(world(), uri, kRate);
    instance.set(values);
    return instance.run(input, blockFrames);
}

// Bit for bit: NaN-free signals, so == on floats is enough, but a first
// difference is worth more than a list of them.
::testing::AssertionResult sameSamples(const std::vector<float> &actual, const std::vector<float> &expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " samples, expected " << expected.size();
    for (std::size_t i = 0; i < actual.size(); i++)
        if (!(actual[i] == expected[i]) || std::signbit(actual[i]) != std::signbit(expected[i]))
            return ::testing::AssertionFailure()
                   << "sample " << i << ": " << actual[i] << ", expected " << expected[i];
    return ::testing::AssertionSuccess();
}

TEST(Lv2Host, TheBundleHoldsTheSevenPlugins)
{
    auto uris = world().pluginUris();
    std::sort(uris.begin(), uris.end());
    EXPECT_EQ(uris, (std::vector<std::string>{"urn:xfm:corvane:mono", "urn:xfm:corvane:stereo",
                                               "urn:xfm:duvetta:stereo", "urn:xfm:glistra:mono",
                                               "urn:xfm:glistra:stereo", "urn:xfm:pulsane:mono",
                                               "urn:xfm:pulsane:stereo"}));
}

// Every factory preset, read from the bundle as a host reads it, in calls of
// 1, 64, 1000 and 4096 frames: the DLL engine's samples each time.
TEST(Lv2Host, EveryPresetInEveryBlockSizeGivesTheEngineSamples)
{
    const int32_t frames = 12000;
    for (const auto &uri : world().pluginUris()) {
        const std::string plugin = pluginOf(uri);
        const int channels = channelsOf(uri);
        const auto presets = world().presets(uri);
        EXPECT_EQ(presets.size(), test::plugin(plugin).factoryPresets().size()) << uri;
        const auto input = signal(frames, channels, 7);
        for (const auto &preset : presets) {
            SCOPED_TRACE(uri + ", " + preset.label);
            const auto expected = engineOutput(plugin, preset.label, channels, input);
            for (int block : {1, 64, 1000, 4096})
                EXPECT_TRUE(sameSamples(lv2Output(uri, preset.values, input, block), expected)) << block;
        }
    }
}

// Two instances fed different signals and settings, their calls taking
// turns: each gives what it gives alone.
TEST(Lv2Host, InstancesKeepToThemselves)
{
    const int32_t frames = 9000;
    for (const auto &uri : world().pluginUris()) {
        SCOPED_TRACE(uri);
        const int channels = channelsOf(uri);
        const auto presets = world().presets(uri);
        ASSERT_GE(presets.size(), 2u);
        const auto &first = presets.front().values, &second = presets.back().values;
        const auto x = signal(frames, channels, 11), y = signal(frames, channels, 12);
        const auto xAlone = lv2Output(uri, first, x, 64), yAlone = lv2Output(uri, second, y, 64);

        Lv2Instance a(world(), uri, kRate), b(world(), uri, kRate);
        a.set(first);
        b.set(second);
        std::vector<float> xOut, yOut;
        const std::size_t block = 64 * std::size_t(channels);
        for (std::size_t at = 0; at < x.size(); at += block) {
            const std::size_t end = std::min(x.size(), at + block);
            auto piece = a.run(std::vector<float>(x.begin() + long(at), x.begin() + long(end)), 64);
            xOut.insert(xOut.end(), piece.begin(), piece.end());
            piece = b.run(std::vector<float>(y.begin() + long(at), y.begin() + long(end)), 64);
            yOut.insert(yOut.end(), piece.begin(), piece.end());
        }
        EXPECT_TRUE(sameSamples(xOut, xAlone));
        EXPECT_TRUE(sameSamples(yOut, yAlone));
    }
}

// After a run, activated again: the next run is that of a new instance,
// with every filter history and delay line at rest.
TEST(Lv2Host, ActivationStartsFromRest)
{
    const int32_t frames = 9000;
    for (const auto &uri : world().pluginUris()) {
        SCOPED_TRACE(uri);
        const int channels = channelsOf(uri);
        const auto presets = world().presets(uri);
        const auto x = signal(frames, channels, 13), y = signal(frames, channels, 14);
        Lv2Instance instance(world(), uri, kRate);
        instance.set(presets.front().values);
        instance.run(x, 256);
        instance.reactivate();
        EXPECT_TRUE(sameSamples(instance.run(y, 256), lv2Output(uri, presets.front().values, y, 256)));
    }
}

// A gain changed between two calls. Against the runs at the old value (a)
// and at the new one (b) all along, the changed run c has applied the
// fraction e = (c - a) / (b - a) of the change: 0 before the change, then
// rising to 1 within a few milliseconds without a jump, after which c is b
// (for the next 400 frames at least: an echo's later repeats still carry the
// glide). lag: frames until the change is heard (an echo's delay).
struct GlideCase {
    const char *name, *uri, *symbol;
    float from, to;
    std::map<std::string, float> settings;
    int32_t lag;
    bool silentBefore; // the input starts at the change
};

void PrintTo(const GlideCase &c, std::ostream *out)
{
    *out << c.name;
}

class Lv2Glide : public ::testing::TestWithParam<GlideCase> {};

TEST_P(Lv2Glide, ReachesTheNewValueWithoutAJump)
{
    const GlideCase c = GetParam();
    const int channels = channelsOf(c.uri);
    const int32_t change = 4096, frames = change + c.lag + 2000;
    auto input = signal(frames, channels, 21, 10000.0f); // no gain here reaches the clip
    if (c.silentBefore)
        std::fill(input.begin(), input.begin() + long(change) * channels, 0.0f);

    auto runWith = [&](float before, float after) {
        Lv2Instance instance(world(), c.uri, kRate);
        instance.set(c.settings);
        instance.set(c.symbol, before);
        auto out = instance.run(std::vector<float>(input.begin(), input.begin() + long(change) * channels), 64);
        instance.set(c.symbol, after);
        auto rest = instance.run(std::vector<float>(input.begin() + long(change) * channels, input.end()), 64);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    const auto a = runWith(c.from, c.from), b = runWith(c.to, c.to), changed = runWith(c.from, c.to);
    const int32_t heard = change + c.lag, settled = heard + int32_t(0.010 * kRate), checked = settled + 400;

    double previous = 0, largestStep = 0;
    int measured = 0;
    for (int32_t n = 0; n < frames; n++)
        for (int ch = 0; ch < channels; ch++) {
            const std::size_t i = std::size_t(n) * channels + ch;
            if (n < heard) {
                ASSERT_EQ(changed[i], a[i]) << "frame " << n << ": changed before the change was heard";
                continue;
            }
            if (n >= checked)
                break;
            if (n >= settled) {
                ASSERT_EQ(changed[i], b[i]) << "frame " << n << ": not at the new value 10 ms after the change";
                continue;
            }
            if (std::fabs(b[i] - a[i]) < 1e-3f || ch != 0)
                continue;
            const double e = (double(changed[i]) - a[i]) / (double(b[i]) - a[i]);
            EXPECT_GE(e, -0.01) << "frame " << n;
            EXPECT_LE(e, 1.01) << "frame " << n;
            largestStep = std::max(largestStep, e - previous);
            previous = e;
            measured++;
        }
    EXPECT_GT(measured, 50);
    EXPECT_LE(largestStep, 0.1) << "the change jumps";

    // Writing the same value again changes nothing at all.
    EXPECT_TRUE(sameSamples(runWith(c.from, c.from), a));
}

INSTANTIATE_TEST_SUITE_P(Gains, Lv2Glide, ::testing::Values(
    GlideCase{"PulsaneDepth", "urn:xfm:pulsane:stereo", "depth_left", 20.0f, 80.0f,
              {{"waveform_left", 1.0f}, {"rate_left", 3.0f}}, 0, false},
    GlideCase{"DuvettaLevel", "urn:xfm:duvetta:stereo", "level_left", 100.0f, 30.0f, {}, 0, false},
    GlideCase{"GlistraMix", "urn:xfm:glistra:stereo", "mix_left", 10.0f, 90.0f, {}, 0, false},
    GlideCase{"CorvaneVolume", "urn:xfm:corvane:mono", "volume_left", 100.0f, 30.0f,
              {{"enable_eq", 0.0f}, {"decay_left", 50.0f}, {"delay_left", 20.0f}, {"effect_only", 1.0f}}, 882,
              true}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xfm::test
