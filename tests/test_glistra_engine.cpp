// glistra's engine: the run it makes through the host, and what it does to
// the signal. The engine keeps its filter and delay memories module-wide, so
// the signal tests that need them at rest load a private copy of the
// plug-in, as a newly started host would.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include "dsp/sine.h"
#include "glistra/settings.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

using Kind = Call::Kind;

// Tests that use this shared copy check nothing that depends on what earlier runs left in the
// filter or delay memories. Anything compared with memories at rest needs FreshGlistra instead.
const Library &glistra() { return plugin("glistra"); }

// A copy of the plug-in loaded afresh: its module-wide memories start at zero.
struct FreshGlistra : FreshPlugin {
    FreshGlistra() : FreshPlugin("glistra") {}
};

// A setting of 10000 gives a mix of 0.5, a cutoff of 10000 Hz, a drive factor of about 0.6 and, at
// 44100 Hz, a spread of 882 frames. Tests change single fields of this and rely on the rest, for
// example on the right mix staying above zero.
StimulatorSettings defaults()
{
    return {10000, 10000, 10000, 10000, 10000, 10000, 10000, 1, 0, 0, 0};
}

// Lets the plug-in itself apply the preset and reads the settings back, so the tests hold no
// second copy of the preset values.
StimulatorSettings preset(std::string_view name)
{
    Instance instance(glistra());
    instance.init();
    instance.applyFactoryPreset(name);
    return instance.settings<StimulatorSettings>();
}

// Noise on whole numbers: sums and differences of such samples are exact.
std::vector<float> wholeNoise(int32_t frames, int channels, uint32_t seed = 3)
{
    auto samples = noise(frames, channels, 20000.0f, seed);
    // At this amplitude whole numbers lie far below 2^24, so a float holds each one exactly and
    // the filter's sums lose nothing.
    for (auto &s : samples)
        s = std::round(s);
    return samples;
}

// Runs XfmDo over the whole wave; returns what the host holds afterwards.
std::vector<float> process(const Library &library, int16_t channels, uint32_t sampleRate,
                           const StimulatorSettings &settings, std::vector<float> wave)
{
    Instance instance(library, channels, sampleRate);
    instance.setSettings(settings);
    instance.setWave(std::move(wave));
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a function that
    // returns the wave cannot do.
    EXPECT_EQ(instance.run(), 0);
    EXPECT_FALSE(instance.outOfRange);
    return instance.wave();
}

// Picks one channel out of interleaved samples, with `which` counted from 0: for two channels and
// which = 1 it takes samples 1, 3, 5 and so on.
std::vector<float> channel(const std::vector<float> &samples, int channels, int which)
{
    std::vector<float> out;
    for (std::size_t i = which; i < samples.size(); i += channels)
        out.push_back(samples[i]);
    return out;
}

// Stricter than comparing floats with ==: +0.0 and -0.0 count as different, and a NaN equals a NaN
// with the same bits. The sizes are compared first, so memcmp never reads past the shorter vector.
bool sameBits(const std::vector<float> &a, const std::vector<float> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

constexpr double kPi = 3.141592653589793;

double monoFactor(int32_t drive) { return 0.3 + 3e-05 * drive; }
// Mono and stereo differ from about the eighth digit: drive 10000 gives 0.6 in mono and
// 0.6000000238 in stereo. The outputs are compared exactly, so the two sets of constants must not
// be merged.
double stereoFactor(int32_t drive) { return 0.30000001192092896 + 3.0000001192092897e-05 * drive; }

// The harmonics the shaper generates from a high-pass output y, for factor D.
double harmonics(double y, double factor)
{
    // Full scale becomes 1. With D = 0.6, y = 16384 gives u = 0.5 and a result of about 0.351,
    // while y = 65536 gives u = 2, which is above 1/D = 1.667, and so 1 - 2 = -1. Only the
    // positive side has this limit; a negative u takes the sine however large it is.
    double u = y / 32768;
    if (u > 1 / factor)
        return 1 - u;
    // Multiplies by the reciprocal of the sine instead of dividing by it. The two can round
    // differently in the last bit, and the callers compare exact values.
    return ::sine(kPi * factor * u) * (1 / ::sine(kPi * factor)) - u;
}

// ---------------------------------------------------------------------------
// The run through the host

struct RunCase {
    const char *name;
    int16_t channels;
    bool preview;
    // Both ends belong to the selection: 5 to 1300004 is 1300000 frames, which the blocks of
    // 600000, 600000 and 100000 add up to.
    int32_t start, end;
    std::vector<int32_t> blocks;
};

class GlistraRun : public testing::TestWithParam<RunCase> {};

TEST_P(GlistraRun, ReadsWritesAndReportsBlockByBlock)
{
    const RunCase c = GetParam();
    Instance instance(glistra(), c.channels);
    auto settings = defaults();
    settings.previewActive = c.preview;
    instance.setSettings(settings);
    // The wave goes on for nine frames after the selection, so a run that works to the end of the
    // wave instead of the selection's end shows up in the calls.
    instance.setWave(noise(c.end + 10, c.channels));
    instance.select(c.start, c.end);

    ASSERT_EQ(instance.run(), 0);

    const int64_t format = 0x20 + c.channels, total = c.end - c.start + 1;
    // The whole sequence is compared, so order counts as much as content: the status text first,
    // then a read, a write and a progress report for each block, and one closing call.
    std::vector<Call> expected = {{Kind::StatusText, 0, 0, 0, "Stimulating selection..."}};
    int64_t first = c.start;
    for (int32_t n : c.blocks) {
        expected.push_back({Kind::Read, first, n, format});
        expected.push_back({Kind::Write, first, n, format});
        first += n;
        // Progress counts from the start of the selection, not of the wave, and includes the block
        // just written. The preview case, which starts at frame 7, reports 1000, 2000 and 2500 of
        // 2500.
        expected.push_back({Kind::Progress, first - c.start, total});
    }
    expected.push_back({Kind::EndProgress});
    EXPECT_EQ(instance.calls, expected);
    EXPECT_FALSE(instance.outOfRange);
    // The run has to give back its lock on the settings, whatever number of blocks it went
    // through.
    EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlistraRun, testing::Values(
    RunCase{"StereoInBlocksOf600000", 2, false, 5, 1300004, {600000, 600000, 100000}},
    RunCase{"MonoInBlocksOf600000", 1, false, 0, 599999, {600000}},
    RunCase{"PreviewInBlocksOf1000", 1, true, 7, 2506, {1000, 1000, 500}},
    RunCase{"OneFrame", 2, false, 3, 3, {1}}),
    [](const auto &info) { return std::string(info.param.name); });

// The block size is chosen when the run starts; everything else is read
// afresh for every block.
TEST(GlistraRunSettings, PreviewHoldsForTheRunWhileBypassIsReadPerBlock)
{
    Instance instance(glistra(), 2);
    auto settings = defaults();
    settings.previewActive = 1;
    instance.setSettings(settings);
    const auto input = noise(3500, 2);
    instance.setWave(input);
    // Progress is reported once a block has been written, so the changed settings can first take
    // effect in the second block. Later calls write the same values again and change nothing more.
    instance.onProgress = [&](int32_t, int32_t) {
        auto s = instance.settings<StimulatorSettings>();
        s.previewActive = 0;
        s.bypass = 1;
        instance.setSettings(s);
    };

    ASSERT_EQ(instance.run(), 0);

    std::vector<int64_t> reads;
    for (const auto &call : instance.callsOf(Kind::Read))
        reads.push_back(call.b);
    // Had the block size been read again after preview was switched off, the remaining 2500 frames
    // would have come as a single block.
    EXPECT_EQ(reads, (std::vector<int64_t>{1000, 1000, 1000, 500}));
    auto output = instance.wave();
    // The first block is 1000 stereo frames, hence 2000 samples.
    EXPECT_FALSE(std::equal(input.begin(), input.begin() + 2000, output.begin())) << "first block processed";
    EXPECT_TRUE(std::equal(input.begin() + 2000, input.end(), output.begin() + 2000)) << "later blocks bypassed";
}

struct EmptyCase {
    const char *name;
    int16_t channels;
    int32_t start, end;
};

class GlistraNothingToDo : public testing::TestWithParam<EmptyCase> {};

TEST_P(GlistraNothingToDo, ShowsTheStatusAndEndsWithoutTouchingFrames)
{
    const EmptyCase c = GetParam();
    Instance instance(glistra(), c.channels);
    instance.init();
    // The zero and negative channel cases still get a wave of one channel, so there is something
    // to compare afterwards.
    const auto input = noise(200, std::max<int>(c.channels, 1));
    instance.setWave(input);
    instance.select(c.start, c.end);

    // Having nothing to process counts as success. This differs from a missing sample rate or
    // failed memory, where the run returns 1 and makes no host calls at all.
    EXPECT_EQ(instance.run(), 0);
    EXPECT_EQ(instance.calls, (std::vector<Call>{{Kind::StatusText, 0, 0, 0, "Stimulating selection..."},
                                                 {Kind::EndProgress}}));
    EXPECT_EQ(instance.wave(), input);
    EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
}

constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();

// The two extreme cases guard the length calculation. From kMin to kMax is 2^32 frames, which
// wraps to 0 in 32 bits; from kMax to kMin is -4294967294, which wraps to 2 and would pass for a
// short valid selection.
INSTANTIATE_TEST_SUITE_P(Cases, GlistraNothingToDo, testing::Values(
    EmptyCase{"EmptySelection", 2, 10, 9},
    EmptyCase{"InvertedSelection", 1, 10, 5},
    EmptyCase{"InvertedAcrossTheWholeRange", 2, kMax, kMin},
    EmptyCase{"LongerThanAFrameCountCanSay", 2, kMin, kMax},
    EmptyCase{"NoChannels", 0, 0, 99},
    EmptyCase{"ThreeChannels", 3, 0, 99},
    EmptyCase{"NegativeChannels", -1, 0, 99}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GlistraRunFailures, NoRateMeansNoRun)
{
    Instance instance(glistra(), 2, 0);
    instance.init();
    const auto input = noise(100, 2);
    instance.setWave(input);
    EXPECT_EQ(instance.run(), 1);
    EXPECT_TRUE(instance.calls.empty());
    EXPECT_EQ(instance.wave(), input);
    EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
}

TEST(GlistraRunFailures, WithoutItsMemoryTheRunCallsNothing)
{
    XFM_REQUIRE_STAND_IN();
#ifndef _WIN32
    // The settings lock is the first of the run, the block buffer's the second.
    const std::pair<const char *, std::function<void()>> faults[] = {
        {"settings cannot be locked", [] { xfmFailLock(1); }},
        {"buffer cannot be allocated", [] { xfmFailAllocation(1); }},
        {"buffer cannot be locked", [] { xfmFailLock(2); }},
    };
    for (const auto &[what, inject] : faults) {
        Instance instance(glistra(), 2);
        instance.init();
        const auto input = noise(100, 2);
        instance.setWave(input);
        // Counted after the instance and its wave exist, so that only blocks the run itself leaves
        // behind can change the number.
        long liveBefore = xfmLiveBlocks();
        // Armed directly before the run, so that the counting starts with the run's own locks and
        // allocations and not with those of the setup.
        inject();
        EXPECT_EQ(instance.run(), 1) << what;
        // Both faults are disarmed before anything else is checked, or one that was not used up
        // would hit the next case. The EXPECT above does not return early, so this point is
        // reached even when it fails.
        xfmFailLock(0);
        xfmFailAllocation(0);
        EXPECT_TRUE(instance.calls.empty()) << what;
        EXPECT_EQ(instance.wave(), input) << what;
        EXPECT_EQ(xfmLiveBlocks(), liveBefore) << what;
        EXPECT_EQ(xfmLockedBlocks(), 0) << what;
    }
#endif
}

TEST(GlistraRunCancel, StopsAfterTheBlockInProgress)
{
    Instance instance(glistra(), 2);
    auto settings = defaults();
    settings.previewActive = 1;
    instance.setSettings(settings);
    const auto input = noise(3500, 2);
    instance.setWave(input);
    // The cancel arrives with the second progress report, when two preview blocks of 1000 frames
    // are already written. These 2000 frames, or 4000 samples, stay processed, and the last 1500
    // frames are left as they were.
    instance.cancelAtProgress = 2;

    EXPECT_EQ(instance.run(), 0);
    EXPECT_EQ(instance.callsOf(Kind::Read).size(), 2u);
    EXPECT_EQ(instance.callsOf(Kind::Write).size(), 2u);
    EXPECT_EQ(instance.callsOf(Kind::Progress).size(), 2u);
    // A cancelled run still closes the progress display and returns 0.
    EXPECT_EQ(instance.calls.back().kind, Kind::EndProgress);
    const auto &output = instance.wave();
    EXPECT_FALSE(std::equal(input.begin(), input.begin() + 4000, output.begin()));
    EXPECT_TRUE(std::equal(input.begin() + 4000, input.end(), output.begin() + 4000));
}

// ---------------------------------------------------------------------------
// The signal

struct MixCase {
    const char *name;
    int16_t channels;
    bool effectOnly;
};

class GlistraMixZero : public testing::TestWithParam<MixCase> {};

// With no harmonics mixed in, a channel passes unchanged, or falls silent
// when only the harmonics are asked for; the other channel is not held back.
TEST_P(GlistraMixZero, LeavesTheChannelAloneOrSilent)
{
    const MixCase c = GetParam();
    auto settings = defaults();
    // Only the left mix is set to zero. The right one keeps its default of 0.5, which the stereo
    // cases use to show that the channels do not share a mix.
    settings.mixLeft = 0;
    settings.effectOnly = c.effectOnly;
    const auto input = noise(5000, c.channels, 30000.0f);
    const auto output = process(glistra(), c.channels, 44100, settings, input);

    const auto left = channel(output, c.channels, 0);
    // The bits can be compared even where the harmonics are negative: zero times a negative value
    // is -0.0, and 0.0 + -0.0 is +0.0.
    if (c.effectOnly)
        EXPECT_TRUE(sameBits(left, std::vector<float>(left.size(), 0.0f))) << "silent, +0.0 throughout";
    else
        EXPECT_TRUE(sameBits(left, channel(input, c.channels, 0)));
    if (c.channels == 2) {
        const auto right = channel(output, 2, 1), rightInput = channel(input, 2, 1);
        const auto changed = std::mismatch(right.begin(), right.end(), rightInput.begin()).first;
        EXPECT_NE(changed, right.end()) << "the right channel's mix is its own";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GlistraMixZero, testing::Values(
    MixCase{"Mono", 1, false}, MixCase{"MonoEffectOnly", 1, true},
    MixCase{"StereoLeft", 2, false}, MixCase{"StereoLeftEffectOnly", 2, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A cutoff of 0 Hz (setting -10000) turns the high-pass section into an exact
// identity for whole-number input, so the shaper sees the input itself.
constexpr int32_t kZeroHertz = -10000;

struct ChannelsCase {
    const char *name;
    int16_t channels;
};

class GlistraPureHarmonics : public testing::TestWithParam<ChannelsCase> {};

// Effect only at full mix (which is exactly 1.0f) writes 32768 x v alone.
TEST_P(GlistraPureHarmonics, AreAllThatEffectOnlyWritesAtFullMix)
{
    const int16_t channels = GetParam().channels;
    // The cutoff of 0 Hz acts as an identity only if the filter starts with empty memories; what
    // an earlier run left there would be added to every output.
    FreshGlistra fresh;
    auto settings = defaults();
    settings.mixLeft = settings.mixRight = 20000;
    settings.cutoffLeft = settings.cutoffRight = kZeroHertz;
    // The left drive differs from the right one, which stays at 10000, so a mix-up of the two
    // factors would show.
    settings.driveLeft = 16000;
    settings.stereoSpread = 0;  // the right side chain one frame late
    settings.effectOnly = 1;
    const auto input = wholeNoise(3000, channels);
    const auto output = process(fresh.library(), channels, 44100, settings, input);

    const double left = channels == 1 ? monoFactor(16000) : stereoFactor(16000);
    const double right = stereoFactor(10000);
    for (int32_t i = 0; i < 3000; i++) {
        // Written with the same terms in the same order as the mix in Reference, because ASSERT_EQ
        // accepts no rounding difference.
        float expected = float(0.0 + double(1.0f) * harmonics(input[i * channels], left) * 32768);
        ASSERT_EQ(output[i * channels], expected) << "left frame " << i;
        if (channels == 2) {
            // The delay line at rest supplies a zero for the first frame. After that, frame i
            // hears the right sample of the frame before: frame 5 uses sample 9, the right half of
            // frame 4.
            float delayed = i == 0 ? 0.0f : input[(i - 1) * 2 + 1];
            expected = float(0.0 + double(1.0f) * harmonics(delayed, right) * 32768);
            ASSERT_EQ(output[i * 2 + 1], expected) << "right frame " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GlistraPureHarmonics,
    testing::Values(ChannelsCase{"Mono", 1}, ChannelsCase{"Stereo", 2}),
    [](const auto &info) { return std::string(info.param.name); });

struct ThresholdCase {
    const char *name;
    int16_t channels;
    int32_t drive;  // one whose 1/D is a float times 2^-15, so a sample can meet it
};

class GlistraShaperThreshold : public testing::TestWithParam<ThresholdCase> {};

// Exactly 1/D still takes the sine (v close to -1/D); just above, v = 1 - u.
TEST_P(GlistraShaperThreshold, LeavesTheSineOnlyAboveOneOverD)
{
    const ThresholdCase c = GetParam();
    const double factor = c.channels == 1 ? monoFactor(c.drive) : stereoFactor(c.drive);
    const double threshold = 1 / factor;
    const float atThreshold = float(threshold * 32768);
    // A precondition of the test: if the conversion to float rounded 1/D, the sample would fall to
    // one side of the threshold and the case would prove nothing.
    ASSERT_EQ(atThreshold / 32768.0, threshold) << "the sample meets 1/D exactly";
    // Stepping towards 1.0f goes up only because both samples lie below 1: about 0.972 in mono and
    // 0.528 in stereo.
    const float above = std::nextafter(atThreshold, 1.0f);

    FreshGlistra fresh;
    auto settings = defaults();
    settings.mixLeft = 20000;
    settings.driveLeft = c.drive;
    settings.cutoffLeft = kZeroHertz;
    settings.effectOnly = 1;
    std::vector<float> input(size_t(4 * c.channels), 0.0f);
    input[0] = atThreshold;
    input[c.channels] = above;
    // Going back to the threshold after a frame above it shows that the branch is chosen anew for
    // each sample: this frame must give the same bits as the first.
    input[2 * c.channels] = atThreshold;
    const auto output = process(fresh.library(), c.channels, 44100, settings, input);

    const double onSine = (::sine(kPi * factor * threshold) * (1 / ::sine(kPi * factor)) - threshold) * 32768;
    EXPECT_EQ(output[0], float(onSine));
    EXPECT_NEAR(output[0], -atThreshold, 1e-6);
    // The curve jumps here: in mono the output goes from about -0.97 at the threshold to about
    // 32767.03 one float step above it.
    EXPECT_EQ(output[c.channels], float((1 - above / 32768.0) * 32768));
    EXPECT_EQ(output[2 * c.channels], float(onSine));
}

INSTANTIATE_TEST_SUITE_P(Cases, GlistraShaperThreshold, testing::Values(
    ThresholdCase{"Mono", 1, 1123875237},
    ThresholdCase{"Stereo", 2, 2067103309}),
    [](const auto &info) { return std::string(info.param.name); });
// ---------------------------------------------------------------------------
// A plain transcription of the engine's arithmetic, sample by sample, from
// memories at rest: what every run must match bit for bit.

class Reference {
public:
    // Runs over whole frames with the settings of one run, as XfmDo would.
    void run(const StimulatorSettings &s, int channels, uint32_t rate, std::vector<float> &samples)
    {
        // This model knows neither bypass nor the restart of a section whose memories are no
        // longer finite. Compare it only with runs whose settings keep the filter stable.
        const bool stereo = channels == 2;
        const float ceiling = stereo ? float(rate * 0.4761905074119568) : float(rate / 2);
        const Channel chains[2] = {
            channel(s.mixLeft, s.driveLeft, s.cutoffLeft, ceiling, stereo),
            channel(s.mixRight, s.driveRight, s.cutoffRight, ceiling, stereo),
        };
        // A setting of 20000 stands for 0.04 seconds, which is 1764 frames at 44100 Hz; 10000
        // gives 882.
        double frames = s.stereoSpread * 5e-05 * rate * 0.04;
        // The limit is applied while the value is still a double, since a result too large for
        // int32_t could not be converted. The fraction is cut off, not rounded.
        const int32_t spread = frames >= 19200 ? 19200 : int32_t(frames);
        const double dry = s.effectOnly ? 0.0 : 1.0;
        for (std::size_t i = 0; i < samples.size(); i += channels) {
            // Mono uses only the first slot and leaves the delay line and its index alone.
            if (!stereo) {
                double x = samples[i];
                double y = slots_[0].step(x, chains[0].cutoff, rate);
                samples[i] = float(dry * x + chains[0].mix * harmonics(y, chains[0].factor) * 32768);
                continue;
            }
            float l = samples[i], r = samples[i + 1];
            // Read before it is overwritten, so a sample comes back when the index next reaches
            // its place: `spread` frames later, or one frame later when spread is 0 or negative.
            float delayed = delay_[index_];
            delay_[index_] = r;
            // The >= also brings the index back when a later run has a shorter spread than the one
            // before. As spread is never above 19200, the index stays inside the array.
            if (++index_ >= spread)
                index_ = 0;
            double yl = slots_[0].step(l, chains[0].cutoff, rate);
            double yr = slots_[1].step(delayed, chains[1].cutoff, rate);
            samples[i] = float(dry * l + chains[0].mix * harmonics(yl, chains[0].factor) * 32768);
            // The direct signal uses the undelayed r; only the harmonics come from the delayed
            // sample.
            samples[i + 1] = float(dry * r + chains[1].mix * harmonics(yr, chains[1].factor) * 32768);
        }
    }

private:
    struct Channel {
        float cutoff;
        double mix, factor;
    };

    static Channel channel(int32_t mix, int32_t drive, int32_t cutoff, float ceiling, bool stereo)
    {
        // Maps -10000 to 0 Hz, 10000 to 10000 Hz and 20000 to 15000 Hz. Only the upper end is
        // limited, so settings below -10000 give a negative frequency.
        float hz = float(cutoff) * 0.5f + 5000.0f;
        // The mix has to pass through float: 20000 times the constant is 0.99999997, which rounds
        // to exactly 1.0f. Left in double, full mix would fall just short of 1.
        return {hz < ceiling ? hz : ceiling, float(mix * 4.999999873689376e-05),
                stereo ? stereoFactor(drive) : monoFactor(drive)};
    }

    struct Slot {
        // The rate starts at 0, which no run accepts, so the first step computes the coefficients
        // even for a cutoff of 0 Hz.
        double cutoff = 0, rate = 0, b0 = 0, b1 = 0, a1 = 0, a2 = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

        double step(double x, float fc, uint32_t sampleRate)
        {
            // New coefficients do not clear the memories: the filter goes on from its history when
            // the cutoff or rate changes between runs.
            if (fc != cutoff || sampleRate != rate) {
                cutoff = fc;
                rate = sampleRate;
                // A second-order high-pass. At 0 Hz, alpha is 0 and g is 1, so b0 = 1, b1 = -2, a1
                // = -2 and a2 = 1. The output is then x - 2 x1 + x2 + 2 y1 - y2, which is x itself
                // as long as the earlier outputs equalled their inputs.
                double w0 = 2 * kPi * fc / sampleRate;
                double alpha = 0.5 * ::sine(w0);
                double g = 1 / (1 + alpha);
                a1 = -2 * ::cosine(w0) * g;
                a2 = (1 - alpha) * g;
                b1 = -(1 + ::cosine(w0)) * g;
                b0 = b1 * -0.5;
            }
            // The outer two input coefficients of this filter are equal, so b0 serves both x and
            // x2. Regrouping the sum would change its rounding and break the bit-for-bit match.
            double y = b0 * (x + x2) + b1 * x1 - a1 * y1 - a2 * y2;
            // The older values are moved first; in the reverse order both memories would end up
            // holding the newest sample.
            y2 = y1, y1 = y, x2 = x1, x1 = x;
            return y;
        }
    };

    Slot slots_[2];
    // The size is the same 19200 that run() limits the spread to, and the two must change
    // together.
    float delay_[19200] = {};
    int32_t index_ = 0;
};

struct ReferenceCase {
    const char *name;
    int16_t channels;
    uint32_t rate;
    const char *preset;  // null: the defaults
    bool preview;
    int32_t frames;
};

class GlistraReference : public testing::TestWithParam<ReferenceCase> {};

TEST_P(GlistraReference, MatchesThePlainArithmeticBitForBit)
{
    const ReferenceCase c = GetParam();
    auto settings = c.preset ? preset(c.preset) : defaults();
    settings.previewActive = c.preview;
    const auto input = noise(c.frames, c.channels, 32767.0f, 11);

    // Two runs in a row: the second continues the memories of the first.
    FreshGlistra fresh;
    auto first = process(fresh.library(), c.channels, c.rate, settings, input);
    // Loading from the same library is what carries the memories over. Both runs get the original
    // input, so the second differs from the first only through that history.
    auto second = process(fresh.library(), c.channels, c.rate, settings, input);

    Reference reference;
    auto expectedFirst = input, expectedSecond = input;
    reference.run(settings, c.channels, c.rate, expectedFirst);
    reference.run(settings, c.channels, c.rate, expectedSecond);
    for (std::size_t i = 0; i < input.size(); i++) {
        ASSERT_EQ(first[i], expectedFirst[i]) << "first run, sample " << i;
        ASSERT_EQ(second[i], expectedSecond[i]) << "second run, sample " << i;
    }
}

// Reference knows no blocks, so any state lost at a boundary shows: 600700 frames pass the limit
// of 600000 by 700, and 5500 preview frames make five blocks of 1000 and one of 500. At 192000 Hz
// a full spread is 7680 frames, so 9000 frames are enough for the delay line to wrap.
INSTANTIATE_TEST_SUITE_P(Cases, GlistraReference, testing::Values(
    ReferenceCase{"MonoDefaults", 1, 44100, nullptr, false, 4000},
    ReferenceCase{"StereoAcrossABlockBoundary", 2, 44100, "Aggressive Drive", false, 600700},
    ReferenceCase{"StereoPreviewBlocks", 2, 48000, "R Rocks", true, 5500},
    ReferenceCase{"StereoAboveTheCeiling", 2, 22050, "Ultra highs", false, 3000},
    ReferenceCase{"MonoAboveTheCeiling", 1, 16000, "Ultra highs", false, 3000},
    ReferenceCase{"StereoEffectOnlyAtHighRate", 2, 192000, "Effect Only Check", false, 9000},
    ReferenceCase{"StereoWideSpread", 2, 96000, "Wider Stereo Image", false, 12000}),
    [](const auto &info) { return std::string(info.param.name); });

// High-pass histories that decay below the smallest normal numbers after a
// burst, then meet the next one.
TEST(GlistraReferenceQuiet, MatchesThePlainArithmeticAboveTheTiniestValues)
{
    for (int16_t channels : {1, 2}) {
        SCOPED_TRACE(channels == 1 ? "mono" : "stereo");
        const auto settings = preset("Aggressive Drive");
        const auto input = quietPassages(30000, 8000, channels);
        // Loaded again for each channel count, because mono and the left channel share a filter
        // slot and the stereo pass would otherwise start with the mono history.
        FreshGlistra fresh;
        const auto actual = process(fresh.library(), channels, 8000, settings, input);
        Reference reference;
        auto expected = input;
        reference.run(settings, channels, 8000, expected);
        for (std::size_t i = 0; i < input.size(); i++)
            ASSERT_TRUE(matchesPlainArithmetic(actual[i], expected[i]))
                << "sample " << i << " is " << actual[i] << ", expected " << expected[i];
    }
}

// The cutoff is limited to half the rate (in whole hertz) in mono and to
// 0.4761905 of it in stereo: at 22,050 Hz, 11,025 and 10,500.001 Hz.
TEST(GlistraCutoff, IsLimitedBelowHalfTheRate)
{
    const auto monoInput = noise(3000, 1, 20000.0f, 5);
    auto runMono = [&](uint32_t rate, int32_t cutoff) {
        // Each run needs its own copy: the outputs are compared with each other, and a shared
        // filter history would make them differ even at equal cutoffs.
        FreshGlistra fresh;
        auto settings = defaults();
        settings.cutoffLeft = cutoff;
        return process(fresh.library(), 1, rate, settings, monoInput);
    };
    // 12050 is 11025 Hz; at 22,051 Hz a ceiling of 11025.5 Hz would let 20000 through above it.
    for (uint32_t rate : {22050u, 22051u}) {
        const auto limited = runMono(rate, 20000);
        EXPECT_TRUE(sameBits(limited, runMono(rate, 12050))) << rate;
        // 12049 is 11024.5 Hz, half a hertz below the ceiling. This proves that so small a change
        // alters the output, so the equality above means something.
        EXPECT_FALSE(sameBits(limited, runMono(rate, 12049))) << rate;
    }

    const auto stereoInput = noise(3000, 2, 20000.0f, 5);
    auto runStereo = [&](int32_t cutoff) {
        FreshGlistra fresh;
        auto settings = defaults();
        settings.cutoffLeft = settings.cutoffRight = cutoff;
        return process(fresh.library(), 2, 22050, settings, stereoInput);
    };
    const auto limited = runStereo(20000);
    EXPECT_TRUE(sameBits(limited, runStereo(19000))) << "both above the ceiling";
    // 11000 is exactly 10500 Hz, and the ceiling is the very next float above it. A ceiling
    // rounded to whole hertz would make the two runs equal.
    EXPECT_FALSE(sameBits(limited, runStereo(11000))) << "10500 Hz lies just below it";
    auto expected = stereoInput;
    auto settings = defaults();
    settings.cutoffLeft = settings.cutoffRight = 20000;
    Reference().run(settings, 2, 22050, expected);
    EXPECT_TRUE(sameBits(limited, expected));
    EXPECT_EQ(float(22050 * 0.4761905074119568), 10500.0009765625f);
}

struct SpreadCase {
    const char *name;
    int32_t stereoSpread;
    uint32_t rate;
    int32_t delay;  // frames
};

class GlistraSpread : public testing::TestWithParam<SpreadCase> {};

// An impulse on the right input reaches the right side chain `delay` frames
// later; until then the harmonics of the silent side chain are exactly 0.
TEST_P(GlistraSpread, DelaysTheRightSideChain)
{
    const SpreadCase c = GetParam();
    FreshGlistra fresh;
    auto settings = defaults();
    settings.stereoSpread = c.stereoSpread;
    settings.mixRight = 20000;
    settings.effectOnly = 1;
    // The 19300 frames are 100 more than the longest possible delay, so the impulse arrives within
    // the wave in every case.
    const auto output = process(fresh.library(), 2, c.rate, settings, impulse(19300, 2, 0, 1, 10000.0f));

    const auto right = channel(output, 2, 1);
    auto first = std::find_if(right.begin(), right.end(), [](float s) { return s != 0.0f; });
    // If nothing ever arrived, the difference would be 19300, which matches no case.
    EXPECT_EQ(first - right.begin(), c.delay);
    const auto left = channel(output, 2, 0);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float s) { return s == 0.0f; }));
}

// A setting of 1 gives 0.09 frames, cut to 0, and -5000 gives -441; both end as the one-frame
// minimum. At 480000 Hz a full spread is exactly 19200, at 960000 Hz it would be 38400, and kMax
// at 44100 Hz would ask for about 189 million.
INSTANTIATE_TEST_SUITE_P(Cases, GlistraSpread, testing::Values(
    SpreadCase{"Half", 10000, 44100, 882},
    SpreadCase{"Full", 20000, 44100, 1764},
    SpreadCase{"TruncatedToNone", 1, 44100, 1},
    SpreadCase{"None", 0, 44100, 1},
    SpreadCase{"Negative", -5000, 44100, 1},
    SpreadCase{"FullAt480000", 20000, 480000, 19200},
    SpreadCase{"FullAt960000IsLimited", 20000, 960000, 19200},
    SpreadCase{"HugeIsLimited", kMax, 44100, 19200}),
    [](const auto &info) { return std::string(info.param.name); });

// Filter and delay memories belong to the module: a selection processed in
// two runs by two instances comes out as in one run.
TEST(GlistraMemories, CarryOverBetweenRunsAndInstances)
{
    const auto input = noise(5000, 2, 25000.0f, 8);
    FreshGlistra whole;
    const auto once = process(whole.library(), 2, 44100, defaults(), input);

    FreshGlistra split;
    // Both instances exist before either runs. Memories kept per instance would therefore start
    // the second half from zero.
    Instance first(split.library(), 2), second(split.library(), 2);
    first.setSettings(defaults());
    second.setSettings(defaults());
    first.setWave(input);
    // The split after 1234 frames is no multiple of the 882-frame delay, so the position in the
    // delay line has to carry over as well as its contents.
    first.select(0, 1233);
    ASSERT_EQ(first.run(), 0);
    // The second instance takes over the half-finished wave, so that its result can be compared as
    // a whole.
    second.setWave(first.wave());
    second.select(1234, 4999);
    ASSERT_EQ(second.run(), 0);
    EXPECT_TRUE(sameBits(second.wave(), once));
}

// Slot 0 serves mono and the left channel: a stereo run after a mono run
// continues the mono run's filter on the left.
TEST(GlistraMemories, PassFromMonoToTheLeftChannel)
{
    const auto mono = noise(2000, 1, 25000.0f, 4);
    const auto stereo = noise(2000, 2, 25000.0f, 9);
    std::vector<float> monoOnLeft(4000, 0.0f);
    for (int32_t i = 0; i < 2000; i++)
        monoOnLeft[2 * i] = mono[i];

    FreshGlistra afterMono, afterStereo, atRest;
    process(afterMono.library(), 1, 44100, defaults(), mono);
    // The same samples go through the left channel with the right one silent. At 10000 Hz both
    // runs are below their ceilings and so filter alike. The drive factors of mono and stereo
    // differ slightly, but the shaper comes after the filter and leaves no trace in its memories.
    process(afterStereo.library(), 2, 44100, defaults(), monoOnLeft);
    const auto left = channel(process(afterMono.library(), 2, 44100, defaults(), stereo), 2, 0);
    EXPECT_TRUE(sameBits(left, channel(process(afterStereo.library(), 2, 44100, defaults(), stereo), 2, 0)));
    // Without this check the equality above could hold simply because the history had no effect.
    EXPECT_FALSE(sameBits(left, channel(process(atRest.library(), 2, 44100, defaults(), stereo), 2, 0)));
}

// Bypass hands every block back as read, reports progress as usual and
// leaves the filter and delay memories where they were.
TEST(GlistraMemories, StayPutWhileBypassed)
{
    const auto bypassed = noise(3000, 2, 25000.0f, 6);
    const auto later = noise(3000, 2, 25000.0f, 7);
    auto settings = defaults();
    settings.bypass = 1;

    FreshGlistra fresh;
    Instance instance(fresh.library(), 2);
    instance.setSettings(settings);
    instance.setWave(bypassed);
    ASSERT_EQ(instance.run(), 0);
    EXPECT_TRUE(sameBits(instance.wave(), bypassed));
    EXPECT_EQ(instance.callsOf(Kind::Write).size(), 1u);
    EXPECT_EQ(instance.callsOf(Kind::Progress), (std::vector<Call>{{Kind::Progress, 3000, 3000}}));

    FreshGlistra atRest;
    // Had the bypassed block reached the filter or the delay line, the first frames of this run
    // would differ from those of a copy at rest.
    EXPECT_TRUE(sameBits(process(fresh.library(), 2, 44100, defaults(), later),
                         process(atRest.library(), 2, 44100, defaults(), later)));
}

// A cutoff below 0 Hz drives the section unstable until its memories are no
// longer finite; the next block starts that section again from rest instead
// of turning every later output of the process into NaN.
TEST(GlistraMemories, RecoverFromARunawayFilter)
{
    auto runaway = defaults();
    // This is -5000.5 Hz. Alpha turns negative and a2 becomes about 1.97 at 44100 Hz; above 1 the
    // filter's own feedback grows, here by about 1.4 times per frame, until it overflows.
    runaway.cutoffLeft = runaway.cutoffRight = -20001;
    const auto input = noise(3000, 2, 25000.0f, 2);

    FreshGlistra fresh;
    const auto wild = process(fresh.library(), 2, 44100, runaway, input);
    // The last sample belongs to the right channel, whose input arrives 882 frames late, so 3000
    // frames have to be enough for that one to overflow too.
    ASSERT_FALSE(std::isfinite(wild.back())) << "the filter ran away";
    const auto after = process(fresh.library(), 2, 44100, defaults(), input);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float s) { return std::isfinite(s); }));

    FreshGlistra atRest;
    // Only the left channel is compared with a copy at rest. The delay line still holds right
    // samples from the runaway run, and these feed the right side chain for the first 882 frames.
    const auto left = channel(process(atRest.library(), 2, 44100, defaults(), input), 2, 0);
    EXPECT_TRUE(sameBits(channel(after, 2, 0), left)) << "the left section starts from rest";
}

// Whatever the settings and rate, a run stays inside its buffer and the
// delay line, ends, and releases what it took (the sanitizer build watches).
TEST(GlistraWildSettings, StayInBounds)
{
    // The values lie at the ends of the type and just outside the ranges used elsewhere. With kMax
    // at the highest rate the spread comes to about 1.8e13 frames before it is limited, far more
    // than an int32_t can hold.
    const int32_t values[] = {kMin, -20001, -10000, -1, 20001, kMax};
    const uint32_t rates[] = {1, 7, 44100, std::numeric_limits<uint32_t>::max()};
    const auto input = noise(2500, 2, 32767.0f, 12);
    for (int32_t value : values) {
        for (uint32_t rate : rates) {
            for (int16_t channels : {1, 2}) {
                const StimulatorSettings settings{value, value, value, value, value, value, value,
                                                  value, value, value, 0};
                Instance instance(glistra(), channels, rate);
                instance.setSettings(settings);
                instance.setWave(std::vector<float>(input.begin(), input.begin() + 1000 * channels));
                // Nothing is expected of the samples themselves, as a cutoff below 0 Hz may make
                // them infinite or NaN.
                EXPECT_EQ(instance.run(), 0) << value << " at " << rate;
                EXPECT_FALSE(instance.outOfRange);
                EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
            }
        }
    }
}
}  // namespace
}  // namespace xfm::test
