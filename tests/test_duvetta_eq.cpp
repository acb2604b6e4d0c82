// duvetta's mid and side equalizers: peaking filters built on two band-pass
// sections that belong to the library, so their history runs on from block
// to block and from run to run.
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "dsp/power.h"
#include "dsp/sine.h"
#include "duvetta/settings.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

const Library &duvetta() { return plugin("duvetta"); }

MixerSettings defaultSettings()
{
    Instance instance(duvetta());
    instance.init();
    return instance.settings<MixerSettings>();
}

std::vector<float> runPlugin(const MixerSettings &settings, uint32_t sampleRate, std::vector<float> wave)
{
    Instance instance(duvetta(), 2, sampleRate);
    instance.setSettings(settings);
    instance.setWave(std::move(wave));
    EXPECT_EQ(instance.run(), 0);
    return instance.wave();
}

// The mixer written out frame by frame in plain scalar arithmetic, with its
// own pair of sections: what the plug-in must produce, bit for bit.
class ReferenceMixer {
public:
    void run(const MixerSettings &s, double sampleRate, std::vector<float> &wave)
    {
        double gL = s.levelLeft * 0.00005;
        double gR = s.levelRight * 0.00005;
        double gM = (double(s.levelMid) - 10000) * 0.00005;
        double gS = (double(s.levelSide) - 10000) * 0.00005;
        const double kM = (double(s.gainMid) - 120) * 0.008333333333333333;
        const double kS = (double(s.gainSide) - 120) * 0.008333333333333333;
        const double pM = powerOfTen(kM * 0.6000000000000001);
        const double pS = powerOfTen(kS * 0.6000000000000001);
        double qM = s.qMid * 0.01 + 1;
        double qS = s.qSide * 0.01 + 1;
        if (kM < 0)
            qM = qM * pM;
        if (kS < 0)
            qS = qS * pS;
        const double dM = pM - 1, dS = pS - 1;
        if (s.muteLeft) gL = 0;
        if (s.muteRight) gR = 0;
        if (s.muteMid) gM = 0;
        if (s.muteSide) gS = 0;
        const Design designM = design(s.freqMid, qM, sampleRate);
        const Design designS = design(s.freqSide, qS, sampleRate);

        for (std::size_t i = 0; i < wave.size(); i += 2) {
            const double xL = wave[i], xR = wave[i + 1];
            double m = xL + xR;
            double side = xL - xR;
            if (s.enableEq) {
                if (designM.usable)
                    m = m + dM * step(mid_, designM, m);
                if (designS.usable)
                    side = side + dS * step(side_, designS, side);
            }
            const double tS = side * gS;
            const double tM = m * gM;
            wave[i] = float(clip(xL * gL + tM + tS));
            wave[i + 1] = float(clip(xR * gR + tM + tS));
        }
    }

private:
    struct Design {
        bool usable = false;
        double b0 = 0, a1 = 0, a2 = 0;
    };
    struct Section {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    // Only a centre strictly between 0 and half the rate, with a positive Q,
    // makes a band-pass; otherwise the branch passes its input.
    static Design design(double f, double q, double fs)
    {
        if (!(fs > 0 && f > 0 && f < fs / 2 && q > 0))
            return {};
        const double w = f * 6.283185307179586 / fs;
        const double alpha = ::sine(w) / (2 * q);
        const double n = 1 / (1 + alpha);
        return {true, alpha * n, -2 * ::cosine(w) * n, (1 - alpha) * n};
    }

    static double step(Section &s, const Design &d, double x)
    {
        const double y = d.b0 * x - d.b0 * s.x2 - d.a1 * s.y1 - d.a2 * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }

    static double clip(double y)
    {
        if (y >= 32767)
            return 32767;
        if (y <= -32767)
            return -32767;
        return y;
    }

    Section mid_, side_;
};

// Brings both sections to rest, whatever earlier tests left in them. At a
// quarter of the sample rate with Q 0.5 a section has a2 = 0 and a1 close to
// 0, so a few frames of silence leave its history exactly zero: afterwards
// the plug-in and a fresh ReferenceMixer start alike.
void bringSectionsToRest()
{
    MixerSettings s = defaultSettings();
    s.freqMid = s.freqSide = 11025.0;
    s.qMid = s.qSide = -50;
    runPlugin(s, 44100, std::vector<float>(2 * 64, 0.0f));

    s = defaultSettings();
    s.gainMid = s.gainSide = 240;
    for (float sample : runPlugin(s, 44100, std::vector<float>(2 * 8, 0.0f)))
        ASSERT_EQ(sample, 0.0f) << "the sections still ring";
}

void expectSameBits(const std::vector<float> &actual, const std::vector<float> &expected, const std::string &what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); i++)
        if (std::bit_cast<uint32_t>(actual[i]) != std::bit_cast<uint32_t>(expected[i])) {
            ADD_FAILURE() << what << ": sample " << i << " is " << actual[i] << ", expected " << expected[i];
            return;
        }
}

bool hasSound(const std::vector<float> &wave)
{
    return std::any_of(wave.begin(), wave.end(), [](float s) { return s != 0.0f; });
}

struct Step {
    const char *what;
    uint32_t sampleRate;
    void (*edit)(MixerSettings &);
};

TEST(DuvettaEqualizer, MatchesThePlainScalarArithmeticBitForBit)
{
    const Step steps[] = {
        {"mid boost at 14 kHz", 44100, [](MixerSettings &s) {
             s.levelLeft = s.levelRight = 14000, s.levelMid = 13500;
             s.gainMid = 180, s.freqMid = 14000, s.freqSide = 800;
         }},
        {"both boosted at another rate", 48000, [](MixerSettings &s) {
             s.levelLeft = s.levelRight = 12684, s.levelMid = 6586, s.levelSide = 9391;
             s.gainMid = 240, s.gainSide = 170, s.freqMid = 50, s.freqSide = 6399.37;
         }},
        {"cuts, wide and narrow, in preview blocks", 44100, [](MixerSettings &s) {
             s.levelSide = 17000, s.gainMid = 30, s.gainSide = 0, s.qMid = 300, s.qSide = 600;
             s.freqMid = 250, s.freqSide = 12000, s.previewActive = 1;
         }},
        {"equalizer off", 44100, [](MixerSettings &s) {
             s.levelLeft = s.levelRight = 12000, s.levelSide = 16000;
             s.gainSide = 170, s.freqSide = 4525.04, s.enableEq = 0;
         }},
        {"mid centre beyond half the rate", 22050, [](MixerSettings &s) {
             s.levelMid = 15000, s.levelSide = 3000, s.gainMid = 200, s.gainSide = 60;
             s.freqMid = 12000, s.freqSide = 5000;
         }},
        {"side centre not a number", 96000, [](MixerSettings &s) {
             s.levelMid = 15000, s.levelSide = 3000, s.gainMid = 70, s.gainSide = 200;
             s.freqMid = 3000, s.freqSide = std::numeric_limits<double>::quiet_NaN();
         }},
        {"the first design again", 44100, [](MixerSettings &s) {
             s.levelLeft = s.levelRight = 14000, s.levelMid = 13500;
             s.gainMid = 180, s.freqMid = 14000, s.freqSide = 800;
         }},
    };

    bringSectionsToRest();
    ReferenceMixer reference;
    uint32_t seed = 11;
    for (const Step &step : steps) {
        MixerSettings s = defaultSettings();
        step.edit(s);
        auto expected = noise(3000, 2, 20000.0f, seed++);
        const auto actual = runPlugin(s, step.sampleRate, expected);
        reference.run(s, step.sampleRate, expected);
        expectSameBits(actual, expected, step.what);
    }
}

// Sections that ring down below the smallest normal numbers after a burst,
// then meet the next one: a low, narrow boost on the mid and a cut on the
// side, which keep ringing longest.
TEST(DuvettaEqualizer, QuietPassagesMatchThePlainArithmeticAboveTheTiniestValues)
{
    MixerSettings s = defaultSettings();
    s.levelMid = 15000, s.levelSide = 14000;
    s.gainMid = 240, s.gainSide = 30, s.qMid = 600, s.qSide = 200, s.freqMid = 50, s.freqSide = 120;
    bringSectionsToRest();
    ReferenceMixer reference;
    auto expected = quietPassages(150000, 8000, 2);
    const auto actual = runPlugin(s, 8000, expected);
    reference.run(s, 8000, expected);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); i++)
        if (!matchesPlainArithmetic(actual[i], expected[i])) {
            ADD_FAILURE() << "sample " << i << " is " << actual[i] << ", expected " << expected[i];
            return;
        }
}

struct GainCase {
    const char *name;
    bool side;  // the branch under test: the tone is its component alone
    int32_t gain, q;
    double centre, tone;
    double expectedGain;
};

class DuvettaEqualizerGain : public testing::TestWithParam<GainCase> {};

// A steady tone through one branch, measured by its amplitude over whole
// periods once the section has settled.
TEST_P(DuvettaEqualizerGain, IsThePeakGainAtTheCentreAndUnityFarFromIt)
{
    const GainCase c = GetParam();
    const uint32_t rate = 44100;
    const int32_t settle = 20000, measured = 4410;  // 4410 frames: whole periods of 100 and 1000 Hz
    const float amplitude = 5000.0f;  // stays unclipped at +12 dB
    MixerSettings s = defaultSettings();
    s.levelLeft = s.levelRight = 0;
    (c.side ? s.levelSide : s.levelMid) = 20000;  // output = half the branch output
    (c.side ? s.gainSide : s.gainMid) = c.gain;
    (c.side ? s.qSide : s.qMid) = c.q;
    (c.side ? s.freqSide : s.freqMid) = c.centre;
    auto wave = sine(settle + measured, 2, c.tone, rate, amplitude);
    if (c.side)
        for (std::size_t i = 1; i < wave.size(); i += 2)
            wave[i] = -wave[i];

    const auto output = runPlugin(s, rate, wave);

    double inPhase = 0, quadrature = 0;
    for (int32_t n = settle; n < settle + measured; n++) {
        const double phase = 2.0 * 3.141592653589793 * c.tone * n / rate;
        inPhase += output[2 * std::size_t(n)] * std::sin(phase);
        quadrature += output[2 * std::size_t(n)] * std::cos(phase);
        ASSERT_EQ(output[2 * std::size_t(n)], output[2 * std::size_t(n) + 1]);
    }
    const double gain = 2.0 / measured * std::hypot(inPhase, quadrature) / amplitude;
    EXPECT_NEAR(gain, c.expectedGain, 1e-3 * c.expectedGain);
}

INSTANTIATE_TEST_SUITE_P(Cases, DuvettaEqualizerGain, testing::Values(
    GainCase{"MidPlus12dBAtTheCentre", false, 240, 0, 1000, 1000, 3.981071705534973},
    GainCase{"MidPlus6dBAtTheCentre", false, 180, 0, 1000, 1000, 1.9952623149688795},
    GainCase{"SideMinus12dBAtTheCentre", true, 0, 0, 1000, 1000, 0.251188643150958},
    GainCase{"SideNarrowBoostFarBelow", true, 240, 600, 10000, 100, 1.0},
    GainCase{"MidCutFarAbove", false, 0, 600, 100, 10000, 1.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DuvettaEqualizer, SectionsRunOnAcrossRunsAndRestWhileSwitchedOff)
{
    bringSectionsToRest();
    ReferenceMixer reference;
    MixerSettings neutral = defaultSettings();
    neutral.levelLeft = neutral.levelRight = 20000;  // output = input

    // 0 dB: the branches pass their input, but the sections still step.
    const auto input = noise(500, 2, 20000.0f, 21);
    auto expected = input;
    reference.run(neutral, 44100, expected);
    EXPECT_EQ(runPlugin(neutral, 44100, input), input);

    // Switched off: the sections keep what the first run left.
    MixerSettings off = neutral;
    off.enableEq = 0;
    off.gainMid = off.gainSide = 240;
    const auto other = noise(500, 2, 20000.0f, 22);
    expected = other;
    reference.run(off, 44100, expected);
    EXPECT_EQ(runPlugin(off, 44100, other), other);

    // Boosted over silence: what rings is the first run's history.
    MixerSettings boosted = off;
    boosted.enableEq = 1;
    boosted.levelMid = boosted.levelSide = 20000;
    const std::vector<float> silence(2 * 300, 0.0f);
    expected = silence;
    reference.run(boosted, 44100, expected);
    const auto ringing = runPlugin(boosted, 44100, silence);
    EXPECT_TRUE(hasSound(ringing));
    expectSameBits(ringing, expected, "ringing");
}

struct UnusableCase {
    const char *name;
    bool side;  // the branch whose design is unusable
    uint32_t sampleRate;
    void (*edit)(MixerSettings &);
};

class DuvettaUnusableDesign : public testing::TestWithParam<UnusableCase> {};

// A design that is no stable band-pass leaves its branch unfiltered and its
// section untouched, while the other branch carries on.
TEST_P(DuvettaUnusableDesign, PassesTheBranchAndLeavesItsSectionAlone)
{
    const UnusableCase c = GetParam();
    bringSectionsToRest();
    ReferenceMixer reference;
    MixerSettings boosted = defaultSettings();
    boosted.levelLeft = boosted.levelRight = 0;
    boosted.gainMid = boosted.gainSide = 240;
    auto wave = noise(400, 2, 20000.0f, 31);
    reference.run(boosted, 44100, wave);
    runPlugin(boosted, 44100, noise(400, 2, 20000.0f, 31));

    MixerSettings unusable = boosted;
    (c.side ? unusable.levelSide : unusable.levelMid) = 20000;  // output = half the branch
    c.edit(unusable);
    const auto input = noise(400, 2, 20000.0f, 32);
    auto expected = input;
    reference.run(unusable, c.sampleRate, expected);
    const auto output = runPlugin(unusable, c.sampleRate, input);
    for (std::size_t i = 0; i < input.size(); i += 2) {
        const double l = input[i], r = input[i + 1];
        ASSERT_EQ(output[i], float((c.side ? l - r : l + r) * 0.5)) << "frame " << i / 2;
    }
    expectSameBits(output, expected, "unusable design");

    const std::vector<float> silence(2 * 300, 0.0f);
    expected = silence;
    reference.run(boosted, 44100, expected);
    expectSameBits(runPlugin(boosted, 44100, silence), expected, "ringing afterwards");
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Cases, DuvettaUnusableDesign, testing::Values(
    UnusableCase{"HalfTheSampleRate", false, 44100, [](MixerSettings &s) { s.freqMid = 22050; }},
    UnusableCase{"AboveHalfTheSampleRate", true, 44100, [](MixerSettings &s) { s.freqSide = 30000; }},
    // sin(2 pi f / fs) > 0 here, but an alias is no centre the user asked for.
    UnusableCase{"AboveTheSampleRate", false, 16000, [](MixerSettings &s) { s.freqMid = 20000; }},
    UnusableCase{"NotANumber", true, 44100, [](MixerSettings &s) { s.freqSide = kNaN; }},
    UnusableCase{"Infinite", false, 44100, [](MixerSettings &s) { s.freqMid = kInfinity; }},
    UnusableCase{"Negative", false, 44100, [](MixerSettings &s) { s.freqMid = -1000; }},
    UnusableCase{"Zero", true, 44100, [](MixerSettings &s) { s.freqSide = 0; }},
    UnusableCase{"NoSampleRate", false, 0, [](MixerSettings &) {}},
    UnusableCase{"ZeroQ", false, 44100, [](MixerSettings &s) { s.qMid = -100; }},
    UnusableCase{"NegativeQ", true, 44100, [](MixerSettings &s) { s.qSide = -250; }},
    // The cut's Q times its vanishing peak gain is 0.
    UnusableCase{"BottomlessCut", false, 44100, [](MixerSettings &s) { s.gainMid = INT_MIN; }}),
    [](const auto &info) { return std::string(info.param.name); });

// Settings no dialog writes still give a defined, clipped result and leave
// the sections usable afterwards.
TEST(DuvettaEqualizer, ExtremeSettingsStayWithinBounds)
{
    const auto fill = [](int32_t integer, double real) {
        MixerSettings s;
        int32_t *integers[] = {&s.levelLeft, &s.levelRight, &s.levelMid, &s.levelSide, &s.gainMid, &s.gainSide,
                               &s.qMid, &s.qSide, &s.enableEq, &s.lockLeftRight, &s.muteLeft, &s.muteRight,
                               &s.muteMid, &s.muteSide, &s.previewActive};
        for (int32_t *field : integers)
            *field = integer;
        s.freqMid = s.freqSide = real;
        s.bypass = 0;
        return s;
    };
    MixerSettings infiniteBoost = defaultSettings();
    infiniteBoost.gainMid = infiniteBoost.gainSide = INT_MAX;
    MixerSettings resonant = defaultSettings();
    resonant.qMid = resonant.qSide = INT_MAX;
    const MixerSettings extremes[] = {
        fill(INT_MIN, -kInfinity), fill(INT_MAX, kInfinity), fill(-1, kNaN), fill(1, 1e308), fill(0, -1e-300),
        fill(INT_MAX, 1000.0), infiniteBoost, resonant,
    };

    for (const MixerSettings &s : extremes)
        for (uint32_t rate : {0u, 1u, 44100u, 4294967295u}) {
            Instance instance(duvetta(), 2, rate);
            instance.setSettings(s);
            instance.setWave(noise(1500, 2, 32767.0f, rate + 1));
            ASSERT_EQ(instance.run(), 0);
            EXPECT_EQ(instance.callsOf(Call::Kind::EndProgress).size(), 1u);
            EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
            for (float sample : instance.wave())
                ASSERT_TRUE(std::isnan(sample) || std::abs(sample) <= 32767.0f) << sample;
        }

    bringSectionsToRest();
    ReferenceMixer reference;
    MixerSettings s = defaultSettings();
    s.gainMid = 200, s.gainSide = 40;
    auto expected = noise(1000, 2, 20000.0f, 41);
    const auto actual = runPlugin(s, 44100, expected);
    reference.run(s, 44100, expected);
    expectSameBits(actual, expected, "after the extremes");
}

}  // namespace
}  // namespace xfm::test
