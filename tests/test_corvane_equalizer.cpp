// corvane's successive-echo equalizer as the host hears it: flat cuts leave
// the echo untouched, a cut band is lowered by its cut in the first repeat,
// and bands at or above half the sample rate are left out.
#include <cmath>
#include <cstring>

#include "corvane/settings.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

const Library &corvane() { return plugin("corvane"); }

EchoSettings echoWithEq(double delayMs)
{
    EchoSettings s;
    std::memset(&s, 0, sizeof s);
    s.decayLeft = s.decayRight = 11000;
    s.delayLeft = delayMs, s.delayRight = delayMs * 0.7;
    s.initialVolumeLeft = s.initialVolumeRight = 15000;
    s.enableEq = 1;
    return s;
}

std::vector<float> echoed(int16_t channels, uint32_t rate, const EchoSettings &s, const std::vector<float> &input)
{
    Instance instance(corvane(), channels, rate);
    instance.setSettings(s);
    instance.setWave(input);
    EXPECT_EQ(instance.run(), 0);
    return instance.wave();
}

struct BandsCase {
    const char *name;
    int16_t channels;
    uint32_t rate;
    int cutBand;  // -1: no band cut
    bool changesTheEcho;
};

class CorvaneEqBands : public testing::TestWithParam<BandsCase> {};

// With no cut, or only a cut in a band that is left out, the echo is the
// one without the equalizer to the bit.
TEST_P(CorvaneEqBands, OnlyCutsOfBandsInUseChangeTheEcho)
{
    const BandsCase c = GetParam();
    const auto input = noise(20000, c.channels, 20000.0f, 4);
    EchoSettings s = echoWithEq(3);
    if (c.cutBand >= 0)
        s.eqCut[c.cutBand] = 15000;
    const auto withEq = echoed(c.channels, c.rate, s, input);
    s.enableEq = 0;
    const auto withoutEq = echoed(c.channels, c.rate, s, input);
    if (c.changesTheEcho)
        EXPECT_NE(withEq, withoutEq);
    else
        EXPECT_EQ(withEq, withoutEq);
}

INSTANTIATE_TEST_SUITE_P(Cases, CorvaneEqBands, testing::Values(
    BandsCase{"FlatStereo", 2, 44100, -1, false},
    BandsCase{"FlatMono", 1, 44100, -1, false},
    BandsCase{"FlatStereoAt22050", 2, 22050, -1, false},
    BandsCase{"Top16kAt22050", 2, 22050, 9, false},
    BandsCase{"Top16kAtExactlyTwiceIt", 2, 32000, 9, false},
    BandsCase{"Top16kJustBelowHalfTheRate", 2, 32001, 9, true},
    BandsCase{"MonoTop16kAt22050", 1, 22050, 9, false},
    BandsCase{"MonoTop16kAt44100", 1, 44100, 9, true},
    BandsCase{"Band8kAt11025", 2, 11025, 8, false},
    BandsCase{"Band4kAt11025", 2, 11025, 7, true}),
    [](const auto &info) { return std::string(info.param.name); });

double rms(const std::vector<float> &wave, int channels, int channel, int32_t from, int32_t to)
{
    double sum = 0;
    for (int32_t i = from; i < to; i++) {
        const double x = wave[std::size_t(i) * channels + channel];
        sum += x * x;
    }
    return std::sqrt(sum / (to - from));
}

struct CutCase {
    const char *name;
    int16_t channels;
    int band;
    double hertz;
    int32_t cut;
};

class CorvaneEqCut : public testing::TestWithParam<CutCase> {};

// A sine at the centre of the cut band comes back in the first repeat scaled
// by 10^(-cut / 20000) once its section has settled.
TEST_P(CorvaneEqCut, LowersItsBandByTheCutInTheFirstRepeat)
{
    const CutCase c = GetParam();
    constexpr uint32_t rate = 44100;
    constexpr int32_t delay = 22050;  // 500 ms
    constexpr int32_t settle = 4410;  // 100 ms
    EchoSettings s = echoWithEq(500);
    s.delayRight = 500;
    s.decayLeft = s.decayRight = 15000;
    s.effectOnly = 1;
    s.eqCut[c.band] = c.cut;
    const auto input = sine(2 * delay, c.channels, c.hertz, rate);
    const auto output = echoed(c.channels, rate, s, input);

    const double expected = std::pow(10.0, -c.cut / 20000.0);
    for (int ch = 0; ch < c.channels; ch++) {
        const double ratio = rms(output, c.channels, ch, delay + settle, 2 * delay) /
                             rms(input, c.channels, ch, settle, delay);
        EXPECT_NEAR(ratio, expected, 0.005 * expected) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CorvaneEqCut, testing::Values(
    CutCase{"Stereo31Hz15dB", 2, 0, 31, 15000}, CutCase{"Stereo1kHz6dB", 2, 5, 1000, 6000},
    CutCase{"Stereo8kHz3dB", 2, 8, 8000, 3000}, CutCase{"Mono250Hz12dB", 1, 3, 250, 12000},
    CutCase{"Mono16kHz15dB", 1, 9, 16000, 15000}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xfm::test
