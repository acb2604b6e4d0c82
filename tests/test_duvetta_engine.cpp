// duvetta's processing run: what it asks of the host, block by block, and how
// it mixes the left, right, mid and side components into each output.
#include <climits>
#include <cmath>
#include <cstring>

#include "duvetta/settings.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

const Library &duvetta() { return plugin("duvetta"); }

// Takes the settings as the plug-in's own init leaves them, so a test changes only the fields it
// is about and the rest stay at values the plug-in chose. The copy is returned by value because
// the instance goes away here.
MixerSettings defaultSettings()
{
    Instance instance(duvetta());
    instance.init();
    return instance.settings<MixerSettings>();
}

// Noise with whole-number samples: every mix of them with the factors below
// is exact, so the expected outputs are exact too.
std::vector<float> wholeNoise(int32_t frames, uint32_t seed = 1)
{
    // The level cases compare against plain sums that know nothing of the output limit, so the
    // samples have to stay small enough that no mix of them reaches 32767.
    auto samples = noise(frames, 2, 10000.0f, seed);
    for (float &s : samples)
        s = std::round(s);
    return samples;
}

// Runs the whole wave through a fresh instance and returns what the run wrote back. setSettings
// supplies the complete settings, so there is no init first. The result is checked with EXPECT_EQ
// because the ASSERT macros return without a value and work only in void functions.
std::vector<float> mix(const MixerSettings &settings, std::vector<float> wave)
{
    Instance instance(duvetta());
    instance.setSettings(settings);
    instance.setWave(std::move(wave));
    EXPECT_EQ(instance.run(), 0);
    return instance.wave();
}

// The run brackets its work with these two calls: the status text comes first and the end of
// progress last, even when there is nothing to mix. The three numbers of a Call mean first frame,
// count and format for reads and writes, but done and total for progress.
Call statusText() { return {Call::Kind::StatusText, 0, 0, 0, "MS Mixing..."}; }
Call endOfProgress() { return {Call::Kind::EndProgress}; }

struct LevelCase {
    // Becomes the last part of the GoogleTest name, so it may hold only letters, digits and
    // underscores and must be unique within its suite.
    const char *name;
    int32_t left, right, mid, side;
    int32_t enableEq;
    int mutes;  // bit 0 left, 1 right, 2 mid, 3 side
    // The expected output for one input frame as a plain function. Lambdas without captures
    // convert to these pointers, so each case can state its formula beside its levels.
    double (*expectLeft)(double l, double r);
    double (*expectRight)(double l, double r);
};

class DuvettaLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(DuvettaLevels, MixEachOutputFromItsComponents)
{
    const LevelCase c = GetParam();
    MixerSettings s = defaultSettings();
    s.levelLeft = c.left, s.levelRight = c.right, s.levelMid = c.mid, s.levelSide = c.side;
    s.enableEq = c.enableEq;
    // Unpacks the mask into the four switches; 0b0100, for example, sets muteMid alone.
    s.muteLeft = c.mutes & 1, s.muteRight = (c.mutes >> 1) & 1;
    s.muteMid = (c.mutes >> 2) & 1, s.muteSide = (c.mutes >> 3) & 1;
    const auto input = wholeNoise(3000);

    const auto output = mix(s, input);

    // Samples are interleaved, left then right, so i steps by a whole frame and i / 2 is the frame
    // number.
    for (std::size_t i = 0; i < input.size(); i += 2) {
        const double l = input[i], r = input[i + 1];
        // The formula is worked out in double and narrowed once to float, then compared for exact
        // equality with no tolerance.
        ASSERT_EQ(output[i], float(c.expectLeft(l, r))) << "frame " << i / 2 << " (" << l << ", " << r << ")";
        ASSERT_EQ(output[i + 1], float(c.expectRight(l, r))) << "frame " << i / 2 << " (" << l << ", " << r << ")";
    }
}

// The formulas follow from two scales. Left and right count as level / 20000, so 10000 halves and
// 20000 passes unchanged. Mid and side count as (level - 10000) / 10000 times half the sum or half
// the difference: 10000 adds nothing, 20000 adds the component and 0 subtracts it. VocalRemoval
// thus gives l - (l + r) / 2 = 0.5 * (l - r). A mute drops the term altogether, so a muted mid
// differs from a mid level of 0, and muting also overrides out-of-range levels such as 40000 and
// -5.
INSTANTIATE_TEST_SUITE_P(Cases, DuvettaLevels, testing::Values(
    // The defaults, equalizers on at 0 dB, halve each channel.
    LevelCase{"Defaults", 10000, 10000, 10000, 10000, 1, 0,
              [](double l, double) { return 0.5 * l; }, [](double, double r) { return 0.5 * r; }},
    LevelCase{"VocalRemoval", 20000, 20000, 0, 10000, 0, 0,
              [](double l, double r) { return 0.5 * (l - r); }, [](double l, double r) { return 0.5 * (r - l); }},
    LevelCase{"MidOnly", 0, 0, 20000, 10000, 0, 0,
              [](double l, double r) { return 0.5 * (l + r); }, [](double l, double r) { return 0.5 * (l + r); }},
    LevelCase{"MidInverted", 0, 0, 0, 10000, 0, 0,
              [](double l, double r) { return -0.5 * (l + r); }, [](double l, double r) { return -0.5 * (l + r); }},
    // The side term goes into both outputs with the same sign.
    LevelCase{"SideOnly", 0, 0, 10000, 20000, 0, 0,
              [](double l, double r) { return 0.5 * (l - r); }, [](double l, double r) { return 0.5 * (l - r); }},
    LevelCase{"SideOnTopOfDirect", 12000, 12000, 10000, 16000, 0, 0,
              [](double l, double r) { return 0.6 * l + 0.3 * (l - r); },
              [](double l, double r) { return 0.6 * r + 0.3 * (l - r); }},
    LevelCase{"AllMuted", 40000, -5, 20000, 0, 1, 0b1111,
              [](double, double) { return 0.0; }, [](double, double) { return 0.0; }},
    LevelCase{"LeftMuted", 20000, 20000, 10000, 10000, 0, 0b0001,
              [](double, double) { return 0.0; }, [](double, double r) { return r; }},
    LevelCase{"RightMuted", 20000, 20000, 10000, 10000, 0, 0b0010,
              [](double l, double) { return l; }, [](double, double) { return 0.0; }},
    LevelCase{"MidMuted", 20000, 20000, 20000, 10000, 0, 0b0100,
              [](double l, double) { return l; }, [](double, double r) { return r; }},
    LevelCase{"SideMuted", 20000, 20000, 10000, 0, 0, 0b1000,
              [](double l, double) { return l; }, [](double, double r) { return r; }}),
    [](const auto &info) { return std::string(info.param.name); });

struct ClipCase {
    int32_t levelMid;
    float left, right;
    float outLeft, outRight;
};

class DuvettaClip : public testing::TestWithParam<ClipCase> {};

TEST_P(DuvettaClip, LimitsEachOutputToPlusOrMinus32767)
{
    const ClipCase c = GetParam();
    MixerSettings s = defaultSettings();
    // With both channels at 20000 and side at its neutral default, a mid level of 10000 leaves the
    // input itself to meet the limiter, so the expected values show the limit alone.
    s.levelLeft = s.levelRight = 20000;
    s.levelMid = c.levelMid;
    s.enableEq = 0;

    const auto output = mix(s, {c.left, c.right});

    EXPECT_EQ(output[0], c.outLeft);
    EXPECT_EQ(output[1], c.outRight);
}

INSTANTIATE_TEST_SUITE_P(Cases, DuvettaClip, testing::Values(
    ClipCase{20000, 30000.0f, 30000.0f, 32767.0f, 32767.0f},      // 30000 + 0.5 * 60000
    ClipCase{20000, -30000.0f, -30000.0f, -32767.0f, -32767.0f},
    ClipCase{10000, 32767.0f, -32767.0f, 32767.0f, -32767.0f},    // the limits themselves
    ClipCase{10000, 32768.0f, -32768.0f, 32767.0f, -32767.0f},    // -32767, never -32768
    ClipCase{10000, 32766.5f, -32766.5f, 32766.5f, -32766.5f},    // just inside
    ClipCase{10000, 1e30f, -1e30f, 32767.0f, -32767.0f}));

struct BlockCase {
    const char *name;
    int32_t previewActive;
    int32_t frames, start, end;
    // The blocks the run should use, in order. Frame numbers count from the start of the wave, not
    // of the selection.
    std::vector<std::pair<int32_t, int32_t>> blocks;  // first frame, count
};

class DuvettaBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(DuvettaBlocks, ReadWriteAndReportEveryBlockInTurn)
{
    const BlockCase c = GetParam();
    Instance instance(duvetta());
    MixerSettings s = defaultSettings();
    s.previewActive = c.previewActive;
    instance.setSettings(s);
    const auto input = wholeNoise(c.frames);
    instance.setWave(input);
    instance.select(c.start, c.end);
    // Different bits for reading and writing show that each request carries its own flags: 0x100
    // joins the run's own 0x22 to give 0x122, and 0x200 gives 0x222.
    instance.context().readFormatFlags = 0x100;
    instance.context().writeFormatFlags = 0x200;

    EXPECT_EQ(instance.run(), 0);

    // Both ends of the selection are included, hence the + 1: 4 to 600004 is 600001 frames.
    const int32_t total = c.end - c.start + 1;
    std::vector<Call> expected{statusText()};
    for (auto [first, count] : c.blocks) {
        expected.push_back({Call::Kind::Read, first, count, 0x122});
        expected.push_back({Call::Kind::Write, first, count, 0x222});
        // Progress is counted from the start of the selection and reported after the write. In
        // PreviewBlocks the second block gives 1050 + 1000 - 50 = 2000 of 2500.
        expected.push_back({Call::Kind::Progress, first + count - c.start, total});
    }
    expected.push_back(endOfProgress());
    // Comparing the whole list also fixes the order: a block is read, written and reported before
    // the next one is read.
    EXPECT_EQ(instance.calls, expected);
    EXPECT_FALSE(instance.outOfRange);
    for (int32_t frame = 0; frame < c.frames; frame++) {
        // Frames outside the selection must come back untouched; those inside are halved by the
        // default settings.
        const bool selected = frame >= c.start && frame <= c.end;
        for (int channel = 0; channel < 2; channel++) {
            const std::size_t i = std::size_t(frame) * 2 + channel;
            ASSERT_EQ(instance.wave()[i], selected ? 0.5f * input[i] : input[i]) << "frame " << frame;
        }
    }
}

// A block is at most 600000 frames, or 1000 while a preview is active, and the last one takes what
// is left. The first case leaves a single frame over, the smallest possible remainder.
INSTANTIATE_TEST_SUITE_P(Cases, DuvettaBlocks, testing::Values(
    BlockCase{"OneFrameMoreThanABlock", 0, 600010, 4, 600004, {{4, 600000}, {600004, 1}}},
    BlockCase{"PreviewBlocks", 1, 2600, 50, 2549, {{50, 1000}, {1050, 1000}, {2050, 500}}},
    BlockCase{"SingleFrame", 0, 10, 3, 3, {{3, 1}}}),
    [](const auto &info) { return std::string(info.param.name); });

struct NothingCase {
    const char *name;
    int16_t channels;
    int32_t start, end;
};

class DuvettaNothingToMix : public testing::TestWithParam<NothingCase> {};

TEST_P(DuvettaNothingToMix, ShowsItsStatusAndEndsWithoutTouchingTheWave)
{
    const NothingCase c = GetParam();
    Instance instance(duvetta(), c.channels);
    instance.init();
    const auto input = noise(100, c.channels);
    instance.setWave(input);
    instance.select(c.start, c.end);

    EXPECT_EQ(instance.run(), 0);

    EXPECT_EQ(instance.calls, (std::vector<Call>{statusText(), endOfProgress()}));
    EXPECT_EQ(instance.wave(), input);
    // With nothing to mix, the run ends before it locks the settings.
    EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
}

// Only two channels are mixed. An end of 49 with a start of 50 makes a length of 0, and an end of
// 3 makes it -46; both count as empty.
INSTANTIATE_TEST_SUITE_P(Cases, DuvettaNothingToMix, testing::Values(
    NothingCase{"Mono", 1, 0, 99},
    NothingCase{"FourChannels", 4, 0, 99},
    NothingCase{"EmptySelection", 2, 50, 49},
    NothingCase{"ReversedSelection", 2, 50, 3}),
    [](const auto &info) { return std::string(info.param.name); });

// The dialog edits the settings while a preview plays: each block is mixed
// with the settings as they are at its start.
void editBetweenBlocks(Instance &instance, int32_t done)
{
    // Called from the progress report, after the block has been written, so a change made here
    // first shows in the following block. The settings are read, altered and stored whole, which
    // keeps the edits of earlier calls.
    auto s = instance.settings<MixerSettings>();
    if (done == 1000) {
        s.levelLeft = 20000;
        s.previewActive = 0;  // the block size is taken once per run
    }
    if (done == 2000)
        s.bypass = 1;
    instance.setSettings(s);
}

TEST(DuvettaEngine, TakesTheSettingsAfreshForEveryBlock)
{
    Instance instance(duvetta());
    MixerSettings s = defaultSettings();
    s.previewActive = 1;
    instance.setSettings(s);
    const auto input = wholeNoise(3000);
    instance.setWave(input);
    instance.onProgress = [&](int32_t done, int32_t) { editBetweenBlocks(instance, done); };

    EXPECT_EQ(instance.run(), 0);

    // Three reads for 3000 frames show that clearing previewActive after the first block did not
    // switch the run to larger blocks.
    ASSERT_EQ(instance.callsOf(Call::Kind::Read).size(), 3u);
    for (int32_t frame = 0; frame < 3000; frame++) {
        const float l = input[2 * frame], r = input[2 * frame + 1];
        // Left goes from 0.5 to 1 when its level is raised after frame 999. From frame 2000 on,
        // left would be unchanged even without bypass, so it is the right channel, otherwise still
        // halved, that shows bypass at work.
        const float leftFactor = frame < 1000 ? 0.5f : 1.0f;
        const float rightFactor = 0.5f;
        const bool bypassed = frame >= 2000;
        ASSERT_EQ(instance.wave()[2 * frame], bypassed ? l : leftFactor * l) << "frame " << frame;
        ASSERT_EQ(instance.wave()[2 * frame + 1], bypassed ? r : rightFactor * r) << "frame " << frame;
    }
}

TEST(DuvettaEngine, BypassHandsEveryBlockBackUnchanged)
{
    Instance instance(duvetta());
    MixerSettings s = defaultSettings();
    // These levels would alter the wave clearly if they were applied, so an unchanged result can
    // only come from bypass.
    s.levelLeft = 3, s.levelMid = 20000, s.muteSide = 1;
    s.previewActive = 1;
    s.bypass = 1;
    instance.setSettings(s);
    const auto input = noise(2500, 2);
    instance.setWave(input);

    EXPECT_EQ(instance.run(), 0);

    EXPECT_EQ(instance.wave(), input);
    // Bypass skips the mixing but not the traffic: each block is still read, written and reported.
    EXPECT_EQ(instance.callsOf(Call::Kind::Read).size(), 3u);
    EXPECT_EQ(instance.callsOf(Call::Kind::Write).size(), 3u);
    EXPECT_EQ(instance.callsOf(Call::Kind::Progress),
              (std::vector<Call>{{Call::Kind::Progress, 1000, 2500},
                                 {Call::Kind::Progress, 2000, 2500},
                                 {Call::Kind::Progress, 2500, 2500}}));
}

class DuvettaCancel : public testing::TestWithParam<bool> {};

// Whether the host raises the flag while reporting progress or has no
// progress callback at all, the block in hand is finished and the run ends.
TEST_P(DuvettaCancel, FinishesTheBlockInHandAndStops)
{
    const bool hostReportsProgress = GetParam();
    Instance instance(duvetta());
    MixerSettings s = defaultSettings();
    s.previewActive = 1;
    instance.setSettings(s);
    const auto input = wholeNoise(2500);
    instance.setWave(input);
    if (hostReportsProgress) {
        instance.cancelAtProgress = 1;
    } else {
        instance.context().progress = nullptr;
        // Raised before the run starts, yet the first block is still processed, so the flag takes
        // effect only after a block is done.
        instance.cancelFlag = 1;
    }

    // A cancelled run still returns 0; it is not treated as a failure.
    EXPECT_EQ(instance.run(), 0);

    std::vector<Call> expected{statusText(), {Call::Kind::Read, 0, 1000, 34}, {Call::Kind::Write, 0, 1000, 34}};
    if (hostReportsProgress)
        expected.push_back({Call::Kind::Progress, 1000, 2500});
    expected.push_back(endOfProgress());
    EXPECT_EQ(instance.calls, expected);
    // The first block of 1000 frames is 2000 samples; everything after it keeps its input value.
    for (std::size_t i = 0; i < input.size(); i++)
        ASSERT_EQ(instance.wave()[i], i < 2000 ? 0.5f * input[i] : input[i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, DuvettaCancel, testing::Bool(),
                         [](const auto &info) { return info.param ? "DuringProgress" : "WithoutProgressCallback"; });

TEST(DuvettaEngine, PresetsDoWhatTheirNamesSay)
{
    // Both channels carry the same signal, so the difference between them is zero and the mid
    // component equals either channel.
    const auto centred = [] {
        auto wave = wholeNoise(1000, 7);
        for (std::size_t i = 0; i < wave.size(); i += 2)
            wave[i + 1] = wave[i];
        return wave;
    }();
    const auto stereo = noise(1000, 2, 20000.0f, 8);

    const auto withPreset = [](const char *line, const std::vector<float> &wave) {
        Instance instance(duvetta());
        instance.init();
        instance.applyPreset(line);
        instance.setWave(wave);
        EXPECT_EQ(instance.run(), 0);
        return instance.wave();
    };

    // The four levels are those of the VocalRemoval case. With r equal to l, each output is l - (l
    // + l) / 2 = 0.
    const auto vocalOff = withPreset("Vocal off (too bad no bass),3,20000,20000,0,10000,180,120,50,800,0,0,0,1", centred);
    for (float sample : vocalOff)
        ASSERT_EQ(sample, 0.0f) << "what is common to both channels cancels";

    for (const char *line : {"S only,3,0,0,10000,20000,150,120,8000,800,0,0,1,1",
                             "M only (mono signal),3,0,0,20000,10000,150,120,8000,800,0,0,1,1"}) {
        const auto output = withPreset(line, stereo);
        // Two silent outputs would also be equal, so at least one sample must differ from zero for
        // the comparison to mean anything.
        bool silent = true;
        for (std::size_t i = 0; i < output.size(); i += 2) {
            ASSERT_EQ(output[i], output[i + 1]) << line << ": both outputs carry the same component";
            silent = silent && output[i] == 0.0f;
        }
        EXPECT_FALSE(silent) << line;
    }
}

// The plug-in's own sample callbacks would have to hold 2^32 frames; these
// serve silence and only record what was asked for.
std::vector<Call> hostRequests;

int32_t XFM_CALL serveSilence(XfmHostValue, float *buffer, int32_t first, int32_t count, int32_t format)
{
    hostRequests.push_back({Call::Kind::Read, first, count, format});
    // The buffer holds two floats per frame. Widening count before the multiplication keeps the
    // product out of int32 arithmetic.
    std::fill(buffer, buffer + 2 * std::size_t(count), 0.0f);
    return 1;
}

int32_t XFM_CALL takeFrames(XfmHostValue, float *, int32_t first, int32_t count, int32_t format)
{
    hostRequests.push_back({Call::Kind::Write, first, count, format});
    return 1;
}

TEST(DuvettaEngine, SelectionsAtTheEndsOfTheFrameRange)
{
    struct Case {
        int32_t start, end;
        std::vector<Call> expected;
    };
    // The first selection ends on the last int32 frame number, where an end + 1 in int32 would
    // overflow. The second is longer than int32 can count, so the reported total stops at INT_MAX.
    const Case cases[] = {
        {INT_MAX - 10, INT_MAX,
         {{Call::Kind::Read, INT_MAX - 10, 11, 34}, {Call::Kind::Write, INT_MAX - 10, 11, 34},
          {Call::Kind::Progress, 11, 11}}},
        // 2^32 frames: progress counts what int32 can hold; cancelled after one block.
        {INT_MIN, INT_MAX,
         {{Call::Kind::Read, INT_MIN, 600000, 34}, {Call::Kind::Write, INT_MIN, 600000, 34},
          {Call::Kind::Progress, 600000, INT_MAX}}},
    };
    for (const Case &c : cases) {
        Instance instance(duvetta());
        instance.init();
        instance.context().readSamples = serveSilence;
        instance.context().writeSamples = takeFrames;
        instance.select(c.start, c.end);
        // Without this the second case would run through 7159 blocks. The first has a single
        // block, so the cancellation changes nothing there.
        instance.cancelAtProgress = 1;
        hostRequests.clear();

        EXPECT_EQ(instance.run(), 0);

        // Progress still goes through the instance's own callback, so its calls are appended after
        // the reads and writes before comparing.
        for (const Call &call : instance.callsOf(Call::Kind::Progress))
            hostRequests.push_back(call);
        EXPECT_EQ(hostRequests, c.expected) << c.start << ".." << c.end;
        EXPECT_EQ(instance.callsOf(Call::Kind::EndProgress).size(), 1u);
    }
}

struct FailureCase {
    const char *name;
    int failAllocation, failLock;  // n-th call from the start of the run; 0 none
};

class DuvettaOutOfMemory : public testing::TestWithParam<FailureCase> {};

TEST_P(DuvettaOutOfMemory, ReturnsOneWithoutCallingTheHost)
{
    XFM_REQUIRE_STAND_IN();
#ifndef _WIN32
    const FailureCase c = GetParam();
    Instance instance(duvetta());
    instance.init();
    const auto input = noise(100, 2);
    instance.setWave(input);
    // Taken after the set-up, so only blocks the run itself leaves behind make a difference.
    const long blocksBefore = xfmLiveBlocks();

    xfmFailAllocation(c.failAllocation);
    xfmFailLock(c.failLock);
    int32_t result = instance.run();
    // Switched off before the checks, so a failure still pending cannot strike a later allocation
    // or lock.
    xfmFailAllocation(0);
    xfmFailLock(0);

    EXPECT_EQ(result, 1);
    // Not even the status text appears, so the run has to secure its settings and buffer before it
    // first calls the host.
    EXPECT_TRUE(instance.calls.empty());
    EXPECT_EQ(instance.wave(), input);
    // When locking the buffer fails, the buffer already allocated must be freed and the settings
    // unlocked again; these two checks cover both.
    EXPECT_EQ(xfmLiveBlocks(), blocksBefore);
    EXPECT_EQ(xfmLockedBlocks(), 0);
#endif
}

// The numbers follow the order within a run: the first lock is for the settings, the first
// allocation and the second lock for the buffer.
INSTANTIATE_TEST_SUITE_P(Cases, DuvettaOutOfMemory, testing::Values(
    FailureCase{"SettingsCannotBeLocked", 0, 1},
    FailureCase{"BufferCannotBeAllocated", 1, 0},
    FailureCase{"BufferCannotBeLocked", 0, 2}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xfm::test
