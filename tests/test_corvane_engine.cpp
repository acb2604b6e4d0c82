// corvane's processing run: what it asks of the host block by block, and the
// echo it leaves in the audio, checked with impulses whose repeats have exact
// amplitudes (decays and volumes of powers of two).
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "corvane/settings.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

// Drives the corvane plugin through simulated host instances and checks two things: the ordered
// list of host calls a run makes, and the exact samples it leaves in the waveform. A test builds
// settings with plainEcho, sets the wave and perhaps a selection on an Instance, calls run, then
// compares the recorded calls with ones built by the small Call helpers and the audio with a
// sparse list of Taps. Calls accumulate in the instance, so a test that runs one twice clears them
// in between. Levels are powers of two, which lets samples be compared for equality without a
// tolerance.
const Library &corvane() { return plugin("corvane"); }

// Decays and volumes are integers on a scale where 15000 is unity, so 7500 / 15000 = 0.5 exactly.
// Other values could round and break the exact comparisons in expectTaps.
constexpr int32_t kHalf = 7500;     // decay or volume 0.5
constexpr int32_t kQuarter = 3750;  // 0.25
constexpr int32_t kWhole = 15000;   // 1.0

// A plain echo: 0.5 decay, full initial volume, no equalizer, no switches.
EchoSettings plainEcho(double delayMs)
{
    EchoSettings s;
    // Zeroing comes before the assignments so that fields not named here, such as bypass,
    // effectOnly and the equalizer cuts, are off. Tests then turn on just the switch they are
    // about.
    std::memset(&s, 0, sizeof s);
    s.decayLeft = s.decayRight = kHalf;
    s.delayLeft = s.delayRight = delayMs;
    s.initialVolumeLeft = s.initialVolumeRight = kWhole;
    return s;
}

Call statusText() { return {Call::Kind::StatusText, 0, 0, 0, "Echoing selection..."}; }
Call endOfProgress() { return {Call::Kind::EndProgress}; }
// Positions and counts are in frames, not samples: a stereo block of 300000 frames is expected as
// 300000, with format 34.
Call read(int64_t first, int64_t count, int64_t format) { return {Call::Kind::Read, first, count, format}; }
Call write(int64_t first, int64_t count, int64_t format) { return {Call::Kind::Write, first, count, format}; }
Call progressOf(int64_t done, int64_t total) { return {Call::Kind::Progress, done, total}; }

// Every sample of `wave` is 0 except the listed ones.
struct Tap {
    int32_t frame;
    int channel;
    float value;
};

// Builds the full expected wave from the sparse taps, then compares sample by sample. Each tap
// must lie inside the wave, since its index is not checked. A later tap for the same place
// replaces an earlier one instead of adding to it, so overlapping sounds must be summed by the
// caller.
void expectTaps(const std::vector<float> &wave, int channels, std::vector<Tap> taps)
{
    std::vector<float> expected(wave.size(), 0.0f);
    for (const Tap &t : taps)
        expected[std::size_t(t.frame) * channels + t.channel] = t.value;
    // Plain float inequality treats -0.0 and 0.0 as equal, so silence negated by phase inversion
    // still matches.
    for (std::size_t i = 0; i < wave.size(); i++)
        if (wave[i] != expected[i]) {
            // Reports the first mismatch and stops, because one misplaced echo would otherwise
            // produce a failure for thousands of frames.
            ADD_FAILURE() << "frame " << i / channels << " channel " << i % channels << ": " << wave[i]
                          << ", expected " << expected[i];
            return;
        }
}

// ---------------------------------------------------------------- the run

struct SequenceCase {
    const char *name;
    int16_t channels;
    int32_t preview;
    int32_t frames, start, end;
    // Expected block lengths in order; they must add up to end - start + 1. For the first stereo
    // case 689999 - 40000 + 1 = 650000, which gives 300000 + 300000 + 50000.
    std::vector<int32_t> blocks;
};

class CorvaneSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(CorvaneSequence, ReadsWritesAndReportsBlockByBlock)
{
    const SequenceCase c = GetParam();
    Instance instance(corvane(), c.channels);
    EchoSettings s = plainEcho(100);
    s.previewActive = c.preview;
    instance.setSettings(s);
    instance.setWave(std::vector<float>(std::size_t(c.frames) * c.channels, 0.0f));
    instance.select(c.start, c.end);

    EXPECT_EQ(instance.run(), 0);

    // The expected format code is 32 plus the channel count: 33 for mono and 34 for stereo.
    const int32_t format = 32 + c.channels;
    // The selection includes its end frame, hence the + 1: start 3 and end 3 is one frame, not an
    // empty range.
    const int32_t total = c.end - c.start + 1;
    std::vector<Call> expected{statusText()};
    int32_t first = c.start, done = 0;
    // Each block must be read, written back and only then reported. Progress carries the running
    // total including the block just written, so the last report equals the total.
    for (int32_t count : c.blocks) {
        expected.push_back(read(first, count, format));
        expected.push_back(write(first, count, format));
        done += count;
        expected.push_back(progressOf(done, total));
        first += count;
    }
    expected.push_back(endOfProgress());
    EXPECT_EQ(instance.calls, expected);
    EXPECT_FALSE(instance.outOfRange);
    // The settings handle must be fully unlocked again once the run returns.
    EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CorvaneSequence, testing::Values(
    SequenceCase{"StereoBlocksOf300000", 2, 0, 700000, 40000, 689999, {300000, 300000, 50000}},
    SequenceCase{"MonoOneShortBlock", 1, 0, 5000, 10, 4009, {4000}},
    SequenceCase{"PreviewBlocksOf1000", 2, 1, 3000, 100, 2599, {1000, 1000, 500}},
    SequenceCase{"PreviewMonoSingleFrame", 1, 1, 10, 3, 3, {1}}),
    [](const auto &info) { return std::string(info.param.name); });

struct EmptyCase {
    const char *name;
    // With continueBeyond set, waveEnd takes the place of end as the last frame. In
    // WaveEndBeforeStart the selection 500 to 700 is valid by itself, but the range becomes 500 to
    // 100 and is empty. In ExtremeReversed, end - start + 1 is -4294967294, which would wrap to 2
    // in 32 bits and look like a real range.
    int32_t start, end, waveEnd, continueBeyond;
};

class CorvaneEmptyRange : public testing::TestWithParam<EmptyCase> {};

TEST_P(CorvaneEmptyRange, ShowsTheStatusAndEndsWithoutTouchingTheAudio)
{
    const EmptyCase c = GetParam();
    Instance instance(corvane(), 2);
    EchoSettings s = plainEcho(1);
    s.continueBeyondSelection = c.continueBeyond;
    instance.setSettings(s);
    const auto input = noise(1000, 2);
    instance.setWave(input);
    instance.select(c.start, c.end);
    instance.context().waveEnd = c.waveEnd;

    EXPECT_EQ(instance.run(), 0);
    // An empty range is a success, not an error: the status text and the end of progress still
    // come as a pair, with no read, write or progress between them.
    EXPECT_EQ(instance.calls, (std::vector<Call>{statusText(), endOfProgress()}));
    EXPECT_EQ(instance.wave(), input);
}

INSTANTIATE_TEST_SUITE_P(Cases, CorvaneEmptyRange, testing::Values(
    EmptyCase{"EndJustBeforeStart", 500, 499, 999, 0},
    EmptyCase{"EndFarBeforeStart", 500, 10, 999, 0},
    EmptyCase{"WaveEndBeforeStart", 500, 700, 100, 1},
    EmptyCase{"ExtremeReversed", INT_MAX, INT_MIN, INT_MIN, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CorvaneEngine, OtherChannelCountsLeaveTheAudioAlone)
{
    for (int16_t channels : {0, 3, -1, 8}) {
        Instance instance(corvane(), channels);
        instance.setSettings(plainEcho(1));
        // The noise is sized by the instance's own channel count, because the loop values 0 and -1
        // cannot size a buffer.
        const auto input = noise(500, instance.channels());
        instance.setWave(input);
        EXPECT_EQ(instance.run(), 0) << channels;
        EXPECT_EQ(instance.calls, (std::vector<Call>{statusText(), endOfProgress()})) << channels;
        EXPECT_EQ(instance.wave(), input) << channels;
    }
}

TEST(CorvaneEngine, CancelDuringTheFirstBlockStillWritesItBack)
{
    Instance instance(corvane(), 1, 1000);
    EchoSettings s = plainEcho(100);  // 100 samples at 1000 Hz
    s.previewActive = 1;
    instance.setSettings(s);
    auto input = impulse(2500, 1, 0);
    // A marker in the second block. If that block were processed, the echo still circulating would
    // be added and this sample would no longer be exactly 3.0.
    input[1500] = 3.0f;
    instance.setWave(input);
    instance.cancelAtProgress = 1;

    EXPECT_EQ(instance.run(), 0);
    // Cancelling is noticed after the progress report, which follows the write, so the first 1000
    // frames are kept with their echo. The end of progress is still sent.
    EXPECT_EQ(instance.calls, (std::vector<Call>{statusText(), read(0, 1000, 33), write(0, 1000, 33),
                                                 progressOf(1000, 2500), endOfProgress()}));
    expectTaps(instance.wave(), 1,
               {{0, 0, 1}, {100, 0, 0.5f}, {200, 0, 0.25f}, {300, 0, 0.125f}, {400, 0, 0.0625f},
                {500, 0, 0.03125f}, {600, 0, 0.015625f}, {700, 0, 0.0078125f}, {800, 0, 0.00390625f},
                {900, 0, 0.001953125f}, {1500, 0, 3.0f}});
}

// Silence of any length, without holding it.
class SilentSource : public SampleSource {
public:
    // 2^32 frames, so the length of the source never limits the int32 ranges selected below.
    int64_t frames() const override { return int64_t(1) << 32; }
    void read(int64_t, int32_t count, float *buffer) override { std::fill(buffer, buffer + count, 0.0f); }
    void write(int64_t, int32_t, const float *) override {}
};

// The range is counted in 64 bits: frame numbers near the ends of the int32
// range neither overflow nor wrap, and progress counts that would not fit an
// int32 are scaled down together.
TEST(CorvaneEngine, RangesAtTheEndsOfTheFrameNumbers)
{
    Instance instance(corvane(), 1, 1000);
    instance.setSettings(plainEcho(1));
    SilentSource silence;
    instance.setSource(&silence);
    // Six frames ending at the largest int32. The position after this block would be INT_MAX + 1,
    // which a 32-bit counter could not hold.
    instance.select(INT_MAX - 5, INT_MAX);
    EXPECT_EQ(instance.run(), 0);
    EXPECT_EQ(instance.callsOf(Call::Kind::Read), (std::vector<Call>{read(INT_MAX - 5, 6, 33)}));
    EXPECT_EQ(instance.callsOf(Call::Kind::Progress), (std::vector<Call>{progressOf(6, 6)}));

    instance.calls.clear();
    instance.select(-100000, INT_MAX);  // 2^31 + 100000 frames: counted in halves
    // Stops after one block; the whole range would take 7159 blocks of 300000 frames.
    instance.cancelAtProgress = 1;
    EXPECT_EQ(instance.run(), 0);
    EXPECT_EQ(instance.callsOf(Call::Kind::Read), (std::vector<Call>{read(-100000, 300000, 33)}));
    // The total is 2147583648, just above INT_MAX, so both counts are halved: 300000 becomes
    // 150000 and the total becomes 1073791824. Halving both keeps the ratio the host shows.
    EXPECT_EQ(instance.callsOf(Call::Kind::Progress),
              (std::vector<Call>{progressOf(150000, (int64_t(INT_MAX) + 100001) / 2)}));
}

// ------------------------------------------------------------ the echo

struct DelayCase {
    const char *name;
    double delayMs;
    uint32_t sampleRate;
    // Expected delay in whole samples. Fractions are dropped, and the result is held between 1
    // sample and 60 seconds' worth, which is 60000 at 1000 Hz. NaN ends up at the lower limit,
    // like zero and negative delays.
    int32_t samples;
};

class CorvaneDelay : public testing::TestWithParam<DelayCase> {};

// 1.0 at the first frame comes back as 0.5, 0.25, ... every `samples` frames,
// in mono and in both channels of stereo.
TEST_P(CorvaneDelay, RepeatsAnImpulseAfterExactlyTheDelay)
{
    const DelayCase c = GetParam();
    for (int16_t channels : {1, 2}) {
        Instance instance(corvane(), channels, c.sampleRate);
        instance.setSettings(plainEcho(c.delayMs));
        // Long enough for the impulse and four repeats, with two frames to spare. With a delay of
        // one sample this is 7 frames, each of which holds a tap.
        const int32_t frames = 4 * c.samples + 3;
        std::vector<float> input(std::size_t(frames) * channels, 0.0f);
        std::vector<Tap> taps;
        for (int ch = 0; ch < channels; ch++) {
            input[ch] = 1.0f;
            float echo = 1.0f;
            // The tap at frame 0 is the dry impulse at 1.0; halving in the loop header then gives
            // 0.5 at the first repeat, 0.25 at the second and so on.
            for (int32_t at = 0; at < frames; at += c.samples, echo *= 0.5f)
                taps.push_back({at, ch, echo});
        }
        instance.setWave(input);
        EXPECT_EQ(instance.run(), 0);
        SCOPED_TRACE(channels == 1 ? "mono" : "stereo");
        expectTaps(instance.wave(), channels, taps);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CorvaneDelay, testing::Values(
    DelayCase{"TenMilliseconds", 10, 44100, 441},
    DelayCase{"FloatRateTimesFloatMillisecond", 2.6, 44100, 114},  // 114.66 truncated
    DelayCase{"ShorterThanOneSample", 1e-9, 44100, 1},
    DelayCase{"Zero", 0, 44100, 1},
    DelayCase{"Negative", -250, 44100, 1},
    DelayCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 44100, 1},
    DelayCase{"NegativeInfinity", -std::numeric_limits<double>::infinity(), 44100, 1},
    DelayCase{"SixtySeconds", 60000, 1000, 60000},
    DelayCase{"LongerThanSixtySeconds", 1e12, 1000, 60000},
    DelayCase{"Infinite", std::numeric_limits<double>::infinity(), 1000, 60000}),
    [](const auto &info) { return std::string(info.param.name); });

// Frames served without holding the waveform: silence with 1.0 at frame 0,
// recording the nonzero samples written back.
class ImpulseSource : public SampleSource {
public:
    explicit ImpulseSource(int64_t frames) : frames_(frames) {}
    int64_t frames() const override { return frames_; }
    // The impulse goes in only when a block starts at frame 0, so later blocks are silent.
    void read(int64_t first, int32_t count, float *buffer) override
    {
        std::fill(buffer, buffer + count, 0.0f);
        if (first == 0 && count > 0)
            buffer[0] = 1.0f;
    }
    void write(int64_t first, int32_t count, const float *buffer) override
    {
        // The buffer index is used directly as a frame offset and the channel is fixed at 0, so
        // this source suits mono runs only.
        for (int32_t i = 0; i < count; i++)
            if (buffer[i] != 0.0f)
                taps.push_back({int32_t(first + i), 0, buffer[i]});
    }
    std::vector<Tap> taps;

private:
    int64_t frames_;
};

// At 352,800 Hz the float 0.001 (slightly above a thousandth) makes 60
// seconds one sample more than the ring holds; the delay stays the whole
// ring.
TEST(CorvaneEngine, SixtySecondsAtAHighRateAreTheWholeRing)
{
    constexpr uint32_t rate = 352800;
    constexpr int32_t ring = 60 * int32_t(rate);
    Instance instance(corvane(), 1, rate);
    instance.setSettings(plainEcho(60000));
    // Two frames more than the ring: the echo is due at frame `ring`, and one that came a sample
    // late would still fall inside the range and be caught.
    ImpulseSource source(ring + 2);
    instance.setSource(&source);
    instance.select(0, ring + 1);
    instance.context().waveEnd = ring + 1;

    ASSERT_EQ(instance.run(), 0);
    // Asserts instead of expects, since the lines below index both taps.
    ASSERT_EQ(source.taps.size(), 2u);
    EXPECT_EQ(source.taps[0].frame, 0);
    EXPECT_EQ(source.taps[1].frame, ring);
    EXPECT_EQ(source.taps[1].value, 0.5f);
}

// Stereo routing of a left impulse, with left decay 0.5, right decay 0.25
// and delays of 220 (left) and 308 (right) samples.
struct RoutingCase {
    const char *name;
    // Swap sends the left ring's echo to the right at the right decay, while the ring keeps
    // feeding itself at the left decay: 0.25, 0.125, 0.0625. Mono echo gives both sides half of
    // the ring's output times their own decay: 0.5 * 0.5 = 0.25 left and 0.5 * 0.25 = 0.125 right.
    // Invert changes only what is heard on the right; in BounceInverted the left echo at 528 stays
    // positive.
    int32_t bounce, swap, monoEcho, invert;
    std::vector<Tap> taps;
};

class CorvaneRouting : public testing::TestWithParam<RoutingCase> {};

TEST_P(CorvaneRouting, SendsEachEchoWhereTheSwitchesSay)
{
    const RoutingCase c = GetParam();
    Instance instance(corvane(), 2);
    EchoSettings s = plainEcho(5);  // 220 samples
    s.delayRight = 7;               // 308 samples
    s.decayRight = kQuarter;
    s.echoBounce = c.bounce, s.swapEchoChannels = c.swap, s.monoEcho = c.monoEcho, s.phaseInvert = c.invert;
    instance.setSettings(s);
    // 800 frames end before a fourth echo, which would come at 880 at the earliest, so the tap
    // lists are complete.
    instance.setWave(impulse(800, 2, 0, 0));

    EXPECT_EQ(instance.run(), 0);
    expectTaps(instance.wave(), 2, c.taps);
}

constexpr int L = 0, R = 1;

// Bounce feeds each ring's output into the other ring. The impulse leaves the left ring at 220 and
// is heard right at 0.25, leaves the right ring 308 later at 528 as 0.25 * 0.5 = 0.125, and
// returns at 748 as 0.125 * 0.25 = 0.03125. With swap added the feeding is the same but the heard
// side changes, so 528 gives 0.25 * 0.25 = 0.0625 on the right.
INSTANTIATE_TEST_SUITE_P(Cases, CorvaneRouting, testing::Values(
    RoutingCase{"Plain", 0, 0, 0, 0, {{0, L, 1}, {220, L, 0.5f}, {440, L, 0.25f}, {660, L, 0.125f}}},
    RoutingCase{"Bounce", 1, 0, 0, 0, {{0, L, 1}, {220, R, 0.25f}, {528, L, 0.125f}, {748, R, 0.03125f}}},
    RoutingCase{"BounceInverted", 1, 0, 0, 1, {{0, L, 1}, {220, R, -0.25f}, {528, L, 0.125f}, {748, R, -0.03125f}}},
    RoutingCase{"Swap", 0, 1, 0, 0, {{0, L, 1}, {220, R, 0.25f}, {440, R, 0.125f}, {660, R, 0.0625f}}},
    RoutingCase{"BounceAndSwap", 1, 1, 0, 0, {{0, L, 1}, {220, L, 0.5f}, {528, R, 0.0625f}, {748, L, 0.0625f}}},
    RoutingCase{"MonoEcho", 0, 0, 1, 0,
                {{0, L, 1}, {220, L, 0.25f}, {220, R, 0.125f}, {440, L, 0.125f}, {440, R, 0.0625f},
                 {660, L, 0.0625f}, {660, R, 0.03125f}}},
    RoutingCase{"MonoEchoInverted", 0, 0, 1, 1,
                {{0, L, 1}, {220, L, 0.25f}, {220, R, -0.125f}, {440, L, 0.125f}, {440, R, -0.0625f},
                 {660, L, 0.0625f}, {660, R, -0.03125f}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CorvaneEngine, PhaseInversionNegatesTheRightOrOnlyEcho)
{
    Instance stereo(corvane(), 2, 1000);
    EchoSettings s = plainEcho(100);
    s.phaseInvert = 1;
    stereo.setSettings(s);
    auto input = impulse(250, 2, 0, 0);
    input[1] = 1.0f;
    stereo.setWave(input);
    EXPECT_EQ(stereo.run(), 0);
    expectTaps(stereo.wave(), 2, {{0, L, 1}, {0, R, 1}, {100, L, 0.5f}, {100, R, -0.5f}, {200, L, 0.25f},
                                  {200, R, -0.25f}});

    Instance mono(corvane(), 1, 1000);
    mono.setSettings(s);
    mono.setWave(impulse(250, 1));
    EXPECT_EQ(mono.run(), 0);
    // Both repeats are negative, so the sign is applied on the way out and not fed back; a negated
    // sample in the ring would make the second repeat +0.25.
    expectTaps(mono.wave(), 1, {{0, 0, 1}, {100, 0, -0.5f}, {200, 0, -0.25f}});
}

TEST(CorvaneEngine, EffectOnlyDropsTheDrySignalButStillFeedsTheRings)
{
    for (int16_t channels : {1, 2}) {
        Instance instance(corvane(), channels, 1000);
        EchoSettings s = plainEcho(100);
        s.effectOnly = 1;
        instance.setSettings(s);
        auto input = impulse(250, channels, 0, 0);
        // Its own repeat would fall at frame 250, one past the end, so nothing of it may show up
        // in the output.
        input[std::size_t(channels) * 150] = 2.0f;  // fed in, never heard itself
        instance.setWave(input);
        EXPECT_EQ(instance.run(), 0);
        expectTaps(instance.wave(), channels, {{100, 0, 0.5f}, {200, 0, 0.25f}});
    }
}

struct VolumeCase {
    int32_t setting;
    float factor;
};

class CorvaneInitialVolume : public testing::TestWithParam<VolumeCase> {};

TEST_P(CorvaneInitialVolume, ScalesWhatEntersTheRingUpToTenfold)
{
    const VolumeCase c = GetParam();
    Instance instance(corvane(), 1, 1000);
    EchoSettings s = plainEcho(10);
    // With a decay of 1.0 the repeats do not fade. Both must equal the factor, which shows that
    // the initial volume is applied once on entry: applied on every pass, a volume of 0.5 would
    // give 0.25 at frame 20.
    s.decayLeft = kWhole;
    s.initialVolumeLeft = c.setting;
    instance.setSettings(s);
    instance.setWave(impulse(25, 1));
    EXPECT_EQ(instance.run(), 0);
    if (c.factor == 0)
        expectTaps(instance.wave(), 1, {{0, 0, 1}});
    else
        expectTaps(instance.wave(), 1, {{0, 0, 1}, {10, 0, c.factor}, {20, 0, c.factor}});
}

// Negative volumes are accepted and flip the sign, while values above 150000 are held at ten
// times.
INSTANTIATE_TEST_SUITE_P(Cases, CorvaneInitialVolume, testing::Values(
    VolumeCase{15000, 1.0f}, VolumeCase{7500, 0.5f}, VolumeCase{0, 0.0f}, VolumeCase{-30000, -2.0f},
    VolumeCase{150000, 10.0f}, VolumeCase{150001, 10.0f}, VolumeCase{INT_MAX, 10.0f}));

// Frames after the selection get the echo on top of their own audio, but
// none of them enters a ring: the impulse at frame 400 is not repeated.
TEST(CorvaneEngine, ContinuingBeyondTheSelectionFeedsNoRing)
{
    for (int16_t channels : {1, 2}) {
        Instance instance(corvane(), channels, 1000);
        EchoSettings s = plainEcho(100);
        s.continueBeyondSelection = 1;
        instance.setSettings(s);
        auto input = impulse(1200, channels, 0, 0);
        input[std::size_t(channels) * 400] = 1.0f;
        instance.setWave(input);
        instance.select(0, 299);
        instance.context().waveEnd = 999;

        EXPECT_EQ(instance.run(), 0);
        EXPECT_EQ(instance.callsOf(Call::Kind::Write), (std::vector<Call>{write(0, 1000, 32 + channels)}));
        // Frame 400 holds its own 1.0 plus the fourth repeat, 0.0625. The earlier echo keeps
        // circulating past the selection, but if this impulse entered the ring, frame 500 would be
        // 0.53125 instead of 0.03125.
        std::vector<Tap> taps{{400, 0, 1.0625f}};
        float echo = 1.0f;
        // Stops at 1000 because waveEnd is 999; the last 200 frames of the wave must stay silent.
        // The halving sits in the loop header so that skipping 400 does not upset the later
        // levels.
        for (int32_t at = 0; at < 1000; at += 100, echo *= 0.5f)
            if (at != 400)
                taps.push_back({at, 0, echo});
        expectTaps(instance.wave(), channels, taps);

        // Without the switch the frames after the selection are not touched.
        s.continueBeyondSelection = 0;
        instance.setSettings(s);
        // The first run changed the wave in place, so the input is set again.
        instance.setWave(input);
        instance.select(0, 299);
        instance.calls.clear();
        EXPECT_EQ(instance.run(), 0);
        EXPECT_EQ(instance.callsOf(Call::Kind::Write), (std::vector<Call>{write(0, 300, 32 + channels)}));
        expectTaps(instance.wave(), channels, {{0, 0, 1}, {100, 0, 0.5f}, {200, 0, 0.25f}, {400, 0, 1}});
    }
}

TEST(CorvaneEngine, BypassHandsEveryBlockBackUnchanged)
{
    Instance instance(corvane(), 2);
    EchoSettings s = plainEcho(1);
    // The equalizer cut and the short delay would visibly alter the noise if any processing
    // slipped past the bypass.
    s.enableEq = 1;
    s.eqCut[3] = 9000;
    s.bypass = 1;
    instance.setSettings(s);
    const auto input = noise(310000, 2);
    instance.setWave(input);

    EXPECT_EQ(instance.run(), 0);
    EXPECT_EQ(instance.wave(), input);
    EXPECT_EQ(instance.callsOf(Call::Kind::Progress),
              (std::vector<Call>{progressOf(300000, 310000), progressOf(310000, 310000)}));
}

// Settings that change between preview blocks: during the bypassed second
// block the rings stand still, so the echo picks up after it where it left
// off, one block later.
TEST(CorvaneEngine, BypassedBlocksLeaveTheRingsWhereTheyAre)
{
    Instance instance(corvane(), 1, 1000);
    EchoSettings s = plainEcho(600);
    s.previewActive = 1;
    instance.setSettings(s);
    instance.setWave(impulse(3000, 1));
    int calls = 0;
    instance.onProgress = [&](int32_t, int32_t) {
        auto s = instance.settings<EchoSettings>();
        // True only at the first report, which comes after block one, so block two is bypassed.
        // The second report clears it again for block three.
        s.bypass = ++calls == 1;
        instance.setSettings(s);
    };

    EXPECT_EQ(instance.run(), 0);
    // The ring stops at time 1000 and resumes at frame 2000. The repeats due at 1200 and 1800
    // therefore come at 2200 and 2800, with their levels unchanged.
    expectTaps(instance.wave(), 1, {{0, 0, 1}, {600, 0, 0.5f}, {2200, 0, 0.25f}, {2800, 0, 0.125f}});
}

// Anything in the settings block runs without harm: the run completes over
// the whole range and stays within the waveform.
TEST(CorvaneEngine, ArbitrarySettingsRunSafely)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double delays[][2] = {{nan, -inf}, {inf, 1e300}, {-1e300, 0.0}, {5e-324, 59999.999}};
    const int32_t integers[] = {INT_MIN, -1, 0, 7, INT_MAX};
    int round = 0;
    for (const auto &delay : delays)
        for (int32_t value : integers)
            for (int16_t channels : {1, 2}) {
                EchoSettings s;
                // The copy below takes sizeof s bytes from this array, so it must be at least as
                // large as the settings block; a block that grows needs more entries here.
                int32_t fields[28];
                for (int32_t &f : fields)
                    f = value;
                std::memcpy(&s, fields, sizeof s);
                // The delays are set after the fill, which would otherwise leave them as doubles
                // made of repeated integer patterns. Bypass is cleared below so that the
                // processing really runs.
                s.delayLeft = delay[0], s.delayRight = delay[1];
                s.previewActive = round++ % 2;
                s.bypass = 0;
                Instance instance(corvane(), channels, 11025);
                instance.setSettings(s);
                instance.setWave(noise(2100, channels));
                instance.select(50, 1999);
                EXPECT_EQ(instance.run(), 0);
                EXPECT_FALSE(instance.outOfRange);
                const int32_t total = s.continueBeyondSelection ? 2050 : 1950;  // up to waveEnd 2099 or 1999
                EXPECT_EQ(instance.callsOf(Call::Kind::Progress).back(), progressOf(total, total));
                EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
            }
}

// ----------------------------------------------------------- failures

struct FailureCase {
    const char *name;
    // Counted from 1, with 0 for no failure. Allocations go buffer, left ring, right ring; locks
    // go settings, buffer, left ring, right ring. A change in that order in the engine shifts
    // these numbers.
    int allocation, lock;  // the n-th GlobalAlloc or GlobalLock of the run fails
};

class CorvaneFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(CorvaneFailure, ReleasesEverythingAndReturnsOneWithoutAHostCall)
{
    XFM_REQUIRE_STAND_IN();
#ifndef _WIN32
    const FailureCase c = GetParam();
    // Mono runs must fail on the right ring too, so both rings are obtained whatever the channel
    // count.
    for (int16_t channels : {1, 2}) {
        Instance instance(corvane(), channels);
        instance.setSettings(plainEcho(10));
        const auto input = noise(1000, channels);
        instance.setWave(input);
        // Taken after the instance has its settings and wave, so only blocks the run itself leaves
        // behind make a difference.
        const long blocks = xfmLiveBlocks();

        xfmFailAllocation(c.allocation);
        xfmFailLock(c.lock);
        const int32_t result = instance.run();
        // The failures are switched off before any check, so a counter that was not used up cannot
        // hit a later allocation or lock.
        xfmFailAllocation(0);
        xfmFailLock(0);

        EXPECT_EQ(result, 1);
        // Not even the status text may appear, so the memory has to be obtained before the first
        // host call.
        EXPECT_TRUE(instance.calls.empty());
        EXPECT_EQ(instance.wave(), input);
        EXPECT_EQ(xfmLiveBlocks(), blocks);
        EXPECT_EQ(xfmLockedBlocks(), 0);
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, CorvaneFailure, testing::Values(
    FailureCase{"SettingsLock", 0, 1},
    FailureCase{"BufferAllocation", 1, 0},
    FailureCase{"BufferLock", 0, 2},
    FailureCase{"LeftRingAllocation", 2, 0},
    FailureCase{"LeftRingLock", 0, 3},
    FailureCase{"RightRingAllocation", 3, 0},
    FailureCase{"RightRingLock", 0, 4}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CorvaneEngine, SampleRatesWithoutARingReturnOne)
{
    for (uint32_t rate : {0u, 1000001u, 0xFFFFFFFFu}) {
        Instance instance(corvane(), 2, rate);
        instance.setSettings(plainEcho(10));
        const auto input = noise(100, 2);
        instance.setWave(input);
        // Unlike an unsupported channel count, which returns 0 after showing the status, an
        // unusable rate is an error reported before any host call, with the settings unlocked on
        // the way out.
        EXPECT_EQ(instance.run(), 1) << rate;
        EXPECT_TRUE(instance.calls.empty()) << rate;
        EXPECT_EQ(instance.wave(), input) << rate;
        EXPECT_EQ(instance.settingsBlock().lockCount(), 0u) << rate;
    }
}

}  // namespace
}  // namespace xfm::test
