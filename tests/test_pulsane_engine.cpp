// pulsane's XfmDo as the host sees it: the calls it makes, its blocks, and
// the gains it applies where they can be worked out by hand. The smoothed
// waveforms depend on filter memory that outlives runs; where a test checks
// them it looks at samples long after any earlier history has died away.
#include <climits>
#include <cmath>
#include <cstring>

#include "dsp/power.h"
#include "dsp/sine.h"
#include "pulsane/settings.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

using Kind = Call::Kind;

const Library &pulsane() { return plugin("pulsane"); }

ModulationSettings defaults()
{
    // The values are positional, so they must stay in the order ModulationSettings declares its
    // fields. By the scales in sineByHand, an amplitude of 20000 is a depth of 0.4 and a frequency
    // of 120000 is 4 Hz.
    return {0, 1, 20000, 20000, 120000, 120000, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
}

// Gives left and right the same waveform, amplitude and frequency. Phases, smoothing and switches
// keep their values from defaults(), so a test that needs others must set them on the result.
ModulationSettings both(int32_t waveform, int32_t amplitude, int32_t frequency)
{
    ModulationSettings s = defaults();
    s.waveformLeft = s.waveformRight = waveform;
    s.amplitudeLeft = s.amplitudeRight = amplitude;
    s.frequencyLeft = s.frequencyRight = frequency;
    return s;
}

float clamp16(double v)
{
    if (v >= 32767)
        v = 32767;
    else if (v <= -32767)
        v = -32767;
    return float(v);
}

// Runs once over the first frame alone, so that the phase memories hold this
// run's phases and the counters of the real run start undisturbed.
void primePhases(Instance &instance)
{
    // The priming run works in place and changes frame 0, so the wave is saved here and put back
    // before the real run.
    const auto wave = instance.wave();
    const auto start = instance.context().selectionStart, end = instance.context().selectionEnd;
    // The end of a selection is inclusive: 0 to 0 is one frame.
    instance.select(0, 0);
    instance.run();
    instance.wave() = wave;
    instance.select(start, end);
    // Without this the priming run's calls would head the log that the real run is checked
    // against.
    instance.calls.clear();
}

TEST(PulsaneEngine, TalksToTheHostInOrder)
{
    for (int16_t channels : {1, 2}) {
        Instance instance(pulsane(), channels);
        instance.init();
        instance.setWave(noise(5000, channels));
        // Both ends count, so 100 to 4099 is 4000 frames, the length expected in the calls below.
        // A start other than 0 shows that positions are absolute while progress counts from the
        // selection's start.
        instance.select(100, 4099);

        EXPECT_EQ(instance.run(), 0);

        // Read and Write carry the sample format as 32 plus the channel count: 33 for mono, 34 for
        // stereo.
        const int64_t format = 32 + channels;
        EXPECT_EQ(instance.calls, (std::vector<Call>{
                                      {Kind::StatusText, 0, 0, 0, "Calculating Pulsane..."},
                                      {Kind::Read, 100, 4000, format},
                                      {Kind::Write, 100, 4000, format},
                                      {Kind::Progress, 4000, 4000},
                                      {Kind::EndProgress},
                                  }))
            << channels << " channels";
        // The engine must have given back its lock on the settings by the time it returns.
        EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
    }
}

struct BlockCase {
    int16_t channels;
    int32_t preview;
    int32_t frames;
    std::vector<int32_t> blocks;  // frames per block; a trailing 0 repeats the one before up to the end
};

// GoogleTest finds this overload by argument type and uses it to describe the parameter in its
// messages.
void PrintTo(const BlockCase &c, std::ostream *os)
{
    *os << c.channels << " channels, " << c.frames << " frames" << (c.preview ? ", preview" : "");
}

class PulsaneBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(PulsaneBlocks, SplitTheSelection)
{
    const BlockCase c = GetParam();
    Instance instance(pulsane(), c.channels);
    instance.init();
    ModulationSettings s = defaults();
    s.previewActive = c.preview;
    instance.setSettings(s);
    // Silence is enough here, since only the positions and sizes of the calls are checked.
    instance.setWave(std::vector<float>(std::size_t(c.frames) * c.channels, 0.0f));

    ASSERT_EQ(instance.run(), 0);

    auto reads = instance.callsOf(Kind::Read);
    auto writes = instance.callsOf(Kind::Write);
    auto progress = instance.callsOf(Kind::Progress);
    // These are assertions because the loop below indexes all three lists by the same i.
    ASSERT_EQ(reads.size(), c.blocks.size());
    ASSERT_EQ(writes.size(), reads.size());
    ASSERT_EQ(progress.size(), reads.size());
    int64_t first = 0;
    for (std::size_t i = 0; i < reads.size(); i++) {
        EXPECT_EQ(reads[i].a, first) << "block " << i;
        EXPECT_EQ(reads[i].b, c.blocks[i]) << "block " << i;
        EXPECT_EQ(writes[i], (Call{Kind::Write, first, c.blocks[i], 32 + c.channels})) << "block " << i;
        // Advanced between the two checks: a write is reported at the block's first frame,
        // progress at the number of frames finished after it. For 2500 frames in preview that
        // gives writes at 0, 1000 and 2000 and progress of 1000, 2000 and 2500.
        first += c.blocks[i];
        EXPECT_EQ(progress[i], (Call{Kind::Progress, first, c.frames})) << "block " << i;
    }
}

// Builds count blocks of the given size and then a shorter last one; a last of 0 adds nothing. For
// example, repeated(1000, 400, 1) covers 400001 frames in 401 blocks.
std::vector<int32_t> repeated(int32_t size, int count, int32_t last)
{
    std::vector<int32_t> blocks(count, size);
    if (last)
        blocks.push_back(last);
    return blocks;
}

// Outside preview a block holds 400000 samples, which is 400000 mono or 200000 stereo frames; in
// preview it is 1000 frames for either. The cases cover one frame past a full block, an exact
// multiple that must not end in an empty block, a partial last block and a single frame.
INSTANTIATE_TEST_SUITE_P(Cases, PulsaneBlocks, testing::Values(
    BlockCase{1, 0, 400001, {400000, 1}},
    BlockCase{1, 1, 400001, repeated(1000, 400, 1)},
    BlockCase{2, 0, 200001, {200000, 1}},
    BlockCase{2, 0, 400000, {200000, 200000}},
    BlockCase{2, 1, 2500, {1000, 1000, 500}},
    BlockCase{1, 0, 1, {1}}));

TEST(PulsaneEngine, NothingToProcess)
{
    struct Case {
        int16_t channels;
        int32_t start, end;
    };
    // The first three selections have no frames: 500 to 499 is the nearest miss, the others end
    // far before they start. The last three have a valid selection but a channel count other than
    // 1 or 2. The host still gets the status text and the end of progress.
    for (const Case c : {Case{2, 500, 499}, Case{1, 500, 10}, Case{2, 0, INT_MIN}, Case{0, 0, 999},
                         Case{3, 0, 999}, Case{-2, 0, 999}}) {
        Instance instance(pulsane(), c.channels);
        instance.init();
        // Sized by the channel count the instance reports, because the one in the case can be zero
        // or negative.
        instance.setWave(noise(1000, instance.channels()));
        const auto before = instance.wave();
        instance.select(c.start, c.end);

        EXPECT_EQ(instance.run(), 0);
        EXPECT_EQ(instance.calls, (std::vector<Call>{{Kind::StatusText, 0, 0, 0, "Calculating Pulsane..."},
                                                     {Kind::EndProgress}}))
            << c.channels << " channels, " << c.start << ".." << c.end;
        EXPECT_EQ(instance.wave(), before);
        EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
    }
}

TEST(PulsaneEngine, BypassHandsEveryBlockBackUnchanged)
{
    Instance instance(pulsane(), 2);
    // Full depth on a waveform other than the Sine, so any processing that slipped past the bypass
    // would show in the samples.
    ModulationSettings s = both(3, 50000, 600000);
    s.bypass = 1;
    s.previewActive = 1;
    instance.setSettings(s);
    auto wave = noise(2500, 2, 40000.0f);
    wave[0] = -32768.0f;  // not even clamped
    instance.setWave(wave);

    EXPECT_EQ(instance.run(), 0);
    EXPECT_EQ(instance.wave(), wave);
    // Bypass skips the processing but not the traffic: 2500 frames in preview are still read and
    // written as 1000, 1000 and 500.
    EXPECT_EQ(instance.callsOf(Kind::Read).size(), 3u);
    EXPECT_EQ(instance.callsOf(Kind::Write).size(), 3u);
    EXPECT_EQ(instance.callsOf(Kind::Progress).back(), (Call{Kind::Progress, 2500, 2500}));
}

TEST(PulsaneEngine, CancellationFinishesTheBlockInHand)
{
    Instance instance(pulsane(), 2);
    ModulationSettings s = both(1, 50000, 120000);
    s.previewActive = 1;
    instance.setSettings(s);
    const auto wave = noise(5000, 2);
    instance.setWave(wave);
    // The second progress call comes after the second block has been written, so frames 0 to 1999
    // are processed and 2000 onwards are not.
    instance.cancelAtProgress = 2;

    // Cancelling is not an error: the result is 0, as for a full run, and EndProgress still closes
    // the log.
    EXPECT_EQ(instance.run(), 0);
    EXPECT_EQ(instance.callsOf(Kind::Write).size(), 2u);
    EXPECT_EQ(instance.callsOf(Kind::Progress).size(), 2u);
    EXPECT_EQ(instance.calls.back().kind, Kind::EndProgress);
    // Frame 1999 is the last of the second block; its two samples start at index 2 * 1999.
    EXPECT_NE(std::vector<float>(instance.wave().begin() + 2 * 1999, instance.wave().begin() + 2 * 2000),
              std::vector<float>(wave.begin() + 2 * 1999, wave.begin() + 2 * 2000))
        << "the second block was processed";
    EXPECT_EQ(std::vector<float>(instance.wave().begin() + 2 * 2000, instance.wave().end()),
              std::vector<float>(wave.begin() + 2 * 2000, wave.end()))
        << "frames after it are left alone";
}

TEST(PulsaneEngine, WithoutWorkingMemoryItCallsNothingAndReturnsOne)
{
    XFM_REQUIRE_STAND_IN();
#ifndef _WIN32
    // The settings are locked first, then the buffer is allocated and locked.
    struct Fault {
        const char *what;
        void (*arm)(int);
        int n;
    };
    // The number tells which call fails, counted from arming. The buffer's lock is the second one,
    // after that of the settings, hence the 2.
    for (const Fault fault : {Fault{"settings lock", xfmFailLock, 1}, Fault{"buffer allocation", xfmFailAllocation, 1},
                              Fault{"buffer lock", xfmFailLock, 2}}) {
        Instance instance(pulsane(), 2);
        instance.init();
        const auto wave = noise(3000, 2);
        instance.setWave(wave);
        // Taken after the setup, since the instance may own blocks of its own; only what the run
        // adds and fails to free must show.
        long liveBefore = xfmLiveBlocks();

        fault.arm(fault.n);
        int32_t result = instance.run();
        // Disarmed before the checks, so that a fault left pending cannot strike the setup of the
        // next case.
        fault.arm(0);

        EXPECT_EQ(result, 1) << fault.what;
        EXPECT_TRUE(instance.calls.empty()) << fault.what;
        EXPECT_EQ(instance.wave(), wave) << fault.what;
        // With the buffer lock failing, the buffer already exists and the settings are already
        // locked, so the engine has to free the one and unlock the other on its way out.
        EXPECT_EQ(xfmLiveBlocks(), liveBefore) << fault.what;
        EXPECT_EQ(xfmLockedBlocks(), 0) << fault.what;
    }
#endif
}

TEST(PulsaneEngine, SampleRateZeroReturnsOneWithoutCallingTheHost)
{
    // The third argument is the sample rate.
    Instance instance(pulsane(), 2, 0);
    instance.init();
    const auto wave = noise(3000, 2);
    instance.setWave(wave);

    EXPECT_EQ(instance.run(), 1);
    EXPECT_TRUE(instance.calls.empty());
    EXPECT_EQ(instance.wave(), wave);
    EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
}

// Covers zero, fractions, the upper limit itself, one step past the lower limit and values far
// outside both. As the count is even, in stereo the left channel gets 0, -1000.25, -32768 and
// -1e6, and the right channel the other four.
const std::vector<float> kEdgeSamples = {0.0f, 1000.5f, -1000.25f, 32767.0f, -32768.0f, 40000.0f, -1e6f, 12345.678f};

std::vector<float> edgeWave(int channels, int32_t frames)
{
    std::vector<float> wave(std::size_t(frames) * channels);
    for (std::size_t i = 0; i < wave.size(); i++)
        wave[i] = kEdgeSamples[i % kEdgeSamples.size()];
    return wave;
}

TEST(PulsaneEngine, DepthZeroPassesSamplesThroughExceptTheClamp)
{
    for (int16_t channels : {1, 2})
        for (int32_t waveform = 1; waveform <= 6; waveform++) {
            Instance instance(pulsane(), channels);
            // 177450 is 5.915 Hz, about 7456 samples a cycle at 44100 Hz, so 30000 frames pass
            // through four whole cycles of the waveform. No priming is needed, because with depth
            // 0 the counter's position has no effect on the output.
            ModulationSettings s = both(waveform, 0, 177450);
            s.smoothLeft = s.smoothRight = 25;
            instance.setSettings(s);
            const auto wave = edgeWave(channels, 30000);
            instance.setWave(wave);

            ASSERT_EQ(instance.run(), 0);
            for (std::size_t i = 0; i < wave.size(); i++)
                ASSERT_EQ(instance.wave()[i], clamp16(wave[i]))
                    << "waveform " << waveform << ", " << channels << " channels, sample " << i;
        }
}

TEST(PulsaneEngine, AbsoluteAmplitudeWithDepthZeroIsSilence)
{
    for (int16_t channels : {1, 2})
        for (int32_t waveform = 1; waveform <= 6; waveform++) {
            Instance instance(pulsane(), channels);
            ModulationSettings s = both(waveform, 0, 60000);
            // In this mode the input is not added back, so a depth of 0 leaves nothing, whereas
            // the relative mode above leaves the input.
            s.absoluteAmplitude = 1;
            instance.setSettings(s);
            instance.setWave(edgeWave(channels, 30000));

            ASSERT_EQ(instance.run(), 0);
            // A negative input times 0 gives -0.0, which compares equal to 0.0f and passes.
            for (std::size_t i = 0; i < instance.wave().size(); i++)
                ASSERT_EQ(instance.wave()[i], 0.0f) << "waveform " << waveform << ", sample " << i;
        }
}

// The Sine is never smoothed: its output follows from the settings alone.
std::vector<float> sineByHand(const std::vector<float> &in, int channels, const ModulationSettings &s,
                              double sampleRate)
{
    std::vector<float> out(in.size());
    for (int ch = 0; ch < channels; ch++) {
        const int32_t amplitude = ch ? s.amplitudeRight : s.amplitudeLeft;
        const int32_t frequency = ch ? s.frequencyRight : s.frequencyLeft;
        const int32_t phase = ch ? s.phaseRight : s.phaseLeft;
        const bool negative = (ch ? s.negativeRight : s.negativeLeft) != 0;
        const bool absolute = s.absoluteAmplitude != 0;
        // The frequency is in units of 1/30000 Hz: 120000 gives 4 Hz. The constants and the order
        // of the operations matter to the last bit, since the results are compared for equality.
        const double rate = frequency * 3.333333333333334e-05;
        // An amplitude of 50000 is full depth, 1.0.
        double d = amplitude * 2e-05;
        // The negative form below spans twice the depth, x * d * (sine - 1), so d is halved first.
        // Amplitude 40000 gives 0.8, halved to 0.4, and the gain then runs from 0.2 to 1.
        if (!absolute && negative)
            d = d * 0.5;
        const double omega = rate * 6.283185307179586 / sampleRate;
        // The counter starts at the phase turned into samples: period times degrees over 360, with
        // the phase in hundredths of a degree. A phase of 9000 at 4 Hz and 44100 Hz starts at
        // 11025 / 4 = 2756.25.
        double c = sampleRate / rate * (phase * 0.01) * 0.002777777777777778;
        for (std::size_t f = 0; f < in.size() / channels; f++) {
            // The counter is used before it advances, so the first frame sits exactly at the
            // starting phase.
            const double sine = ::sine(omega * c);
            c = c + 1;
            const double x = in[f * channels + ch];
            // The absolute form shifts the sine from -1..1 to 0..1 and scales it by the depth. The
            // relative form is only the change, to which the input is added below.
            double v = absolute ? (sine + 1) * x * d * 0.5 : x * sine * d;
            if (!absolute) {
                if (negative)
                    v = v - x * d;
                v = x + v;
            }
            out[f * channels + ch] = clamp16(v);
        }
    }
    return out;
}

struct SineCase {
    const char *name;
    int16_t channels;
    uint32_t sampleRate;
    ModulationSettings settings;
};

// Works on its own copy, so the settings passed in stay as they were. The change is a plain
// function pointer, which means a lambda given here cannot capture anything.
ModulationSettings with(ModulationSettings s, void (*change)(ModulationSettings &))
{
    change(s);
    return s;
}

void PrintTo(const SineCase &c, std::ostream *os) { *os << c.name; }

class PulsaneSine : public testing::TestWithParam<SineCase> {};

TEST_P(PulsaneSine, FollowsItsGainExactly)
{
    const SineCase c = GetParam();
    Instance instance(pulsane(), c.channels, c.sampleRate);
    instance.setSettings(c.settings);
    const auto wave = noise(20000, c.channels, 30000.0f);
    instance.setWave(wave);
    // The comparison starts at sample 0. Without priming, a phase left by an earlier test could
    // make the counter restart in the first frame and put the rest of the run one step behind.
    primePhases(instance);

    ASSERT_EQ(instance.run(), 0);

    const auto expected = sineByHand(wave, c.channels, c.settings, c.sampleRate);
    for (std::size_t i = 0; i < wave.size(); i++)
        ASSERT_EQ(instance.wave()[i], expected[i]) << "sample " << i;

    // What the switches promise: a swing around the input, a dip below it,
    // or a gain from 0 to the depth.
    const double depth = c.settings.amplitudeLeft * 2e-05;
    // Stepping by the channel count visits the left channel only, which is why the left depth and
    // switch are used.
    for (std::size_t i = 0; i < wave.size(); i += c.channels) {
        // The divisor is at least 1, which avoids dividing by zero on silent samples.
        const double gain = std::fabs(instance.wave()[i]) / std::max(std::fabs(wave[i]), 1.0f);
        if (c.settings.absoluteAmplitude)
            ASSERT_LE(gain, depth + 1e-6) << i;
        else if (c.settings.negativeLeft)
            ASSERT_LE(gain, 1 + 1e-6) << i;
        else
            ASSERT_LE(gain, 1 + depth + 1e-6) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PulsaneSine, testing::Values(
    SineCase{"Mono", 1, 44100, defaults()},
    SineCase{"StereoOwnRatesAndPhases", 2, 44100,
             with(defaults(), [](ModulationSettings &s) {
                 // The right channel runs at 10.5 Hz against 4 Hz on the left, from 309.42 and
                 // 45.9 degrees, so mixing up the channels' settings would show.
                 s.frequencyRight = 315000, s.phaseLeft = 4590, s.phaseRight = 30942, s.amplitudeRight = 41150;
             })},
    SineCase{"Negative", 2, 48000,
             with(both(1, 40000, 177450), [](ModulationSettings &s) { s.negativeLeft = s.negativeRight = 1; })},
    SineCase{"Absolute", 1, 22050,
             with(both(1, 30000, 120010), [](ModulationSettings &s) { s.absoluteAmplitude = 1, s.phaseLeft = 9000; })},
    SineCase{"AbsoluteIgnoresNegative", 2, 44100,
             with(both(1, 50000, 600000), [](ModulationSettings &s) {
                 s.absoluteAmplitude = 1, s.negativeLeft = s.negativeRight = 1;
             })},
    SineCase{"IgnoresSmooth", 2, 96000,
             with(both(1, 43875, 60065), [](ModulationSettings &s) { s.smoothLeft = 50, s.smoothRight = 13; })}),
    [](const auto &info) { return std::string(info.param.name); });

// Beat at 2 Hz and 44,100 Hz: a period of 22,050 samples in sixteen steps of
// about 1,378, each held long enough for the smoothing to settle on the
// step's value times the filter's gain of 10^(1/20).
TEST(PulsaneEngine, BeatStepsThroughItsPatternEveryCycle)
{
    const double pattern[16] = {1.0, 0.1, 0.2, 0.1, 0.5, 0.1, 0.2, 0.1, 0.8, 0.1, 0.2, 0.1, 0.5, 0.1, 0.2, 0.1};
    // About 0.9986, the level at which a pattern value of 1.0 comes to rest; a value of 0.5 rests
    // near 0.4993.
    const double settled = powerOfTen(0.05) * 0.89;
    Instance instance(pulsane(), 1);
    ModulationSettings s = both(6, 50000, 60000);
    s.absoluteAmplitude = 1;
    instance.setSettings(s);
    // A constant input in absolute mode turns the output into the gain itself once divided by
    // 10000.
    instance.setWave(std::vector<float>(3 * 22050, 10000.0f));
    primePhases(instance);

    ASSERT_EQ(instance.run(), 0);

    // pos = counter mod period - 1: step k ends where the counter reaches
    // (k + 1) * 22050 / 16 + 1; look a few samples before.
    for (int cycle = 0; cycle < 3; cycle++)
        for (int k = 0; k < 16; k++) {
            // Three samples before the nominal end of the step: cycle 0 looks at frame 1375 for
            // step 0 and at 22047 for step 15. The value has had nearly the whole step to settle.
            const int frame = cycle * 22050 + int((k + 1) * 22050.0 / 16) - 3;
            EXPECT_NEAR(instance.wave()[frame] / 10000.0, pattern[k] * settled, 1e-6)
                << "cycle " << cycle << ", step " << k << ", frame " << frame;
        }
}

// Square, phases 0 and 180 degrees, equal rates: in the middle of each half
// period one channel is at full gain and the other silent, in turn.
TEST(PulsaneEngine, SquareAtOppositePhasesPans)
{
    const double full = powerOfTen(0.05) * 0.89;
    Instance instance(pulsane(), 2);
    ModulationSettings s = both(3, 50000, 120000);  // 4 Hz: 11,025 samples a cycle
    s.absoluteAmplitude = 1;
    // 180 degrees in hundredths.
    s.phaseRight = 18000;
    instance.setSettings(s);
    instance.setWave(std::vector<float>(2 * 4 * 11025, 10000.0f));
    primePhases(instance);

    ASSERT_EQ(instance.run(), 0);

    for (int half = 0; half < 8; half++) {
        // The middle of the half period plus 500 samples: frame 3256 for the first half, 8768 for
        // the second. That leaves over 2000 samples before the next edge.
        const int frame = half * 11025 / 2 + 11025 / 4 + 500;
        const double left = instance.wave()[2 * frame] / 10000.0;
        const double right = instance.wave()[2 * frame + 1] / 10000.0;
        EXPECT_NEAR(left, half % 2 ? 0.0 : full, 1e-6) << "half period " << half;
        EXPECT_NEAR(right, half % 2 ? full : 0.0, 1e-6) << "half period " << half;
    }
}

// Both phases are in hundredths of a degree, as in the settings.
struct PhaseChange {
    int32_t phaseLeft, phaseRight;
};

// A phase setting that changes during a preview restarts the counters at the
// next frame; in stereo both channels restart, each at its own phase.
TEST(PulsaneEngine, PhaseChangeRestartsTheCountersAtTheNextFrame)
{
    for (int16_t channels : {1, 2}) {
        Instance instance(pulsane(), channels);
        ModulationSettings s = both(1, 50000, 120000);  // 4 Hz, full depth
        s.previewActive = 1;
        instance.setSettings(s);
        instance.setWave(std::vector<float>(std::size_t(channels) * 3000, 10000.0f));
        primePhases(instance);
        // After the first block only the right (in mono: the only) phase changes.
        const PhaseChange change = channels == 1 ? PhaseChange{9000, 0} : PhaseChange{0, 9000};
        // Runs inside the host's progress call, so the settings change between two blocks of the
        // same run. The 3000 frames make three preview blocks, and the change is made only after
        // the first.
        instance.onProgress = [&instance, change](int32_t done, int32_t) {
            if (done != 1000)
                return;
            // Starts from the current settings, so nothing but the phases differs.
            auto settings = instance.settings<ModulationSettings>();
            settings.phaseLeft = change.phaseLeft;
            settings.phaseRight = change.phaseRight;
            instance.setSettings(settings);
        };

        ASSERT_EQ(instance.run(), 0);

        const double rate = 120000 * 3.333333333333334e-05, d = 50000 * 2e-05;
        const double omega = rate * 6.283185307179586 / 44100;
        const double period = 44100 / rate;
        // The output expected for an input of 10000 at a given counter value. Primed at phase 0,
        // the counter equals the frame number until the restart.
        auto gainAt = [&](double counter) {
            const double x = 10000.0;
            return clamp16(x + x * ::sine(omega * counter) * d);
        };
        auto sample = [&](int frame, int ch) { return instance.wave()[std::size_t(frame) * channels + ch]; };
        // Frame 1000 still uses the old counter; frame 1001 starts the new one.
        EXPECT_EQ(sample(999, 0), gainAt(999));
        EXPECT_EQ(sample(1000, 0), gainAt(1000));
        // 9000 gives 2756.25 samples, a quarter of the 11025 in a period, where the sine peaks. In
        // stereo the left phase is still 0, so its counter goes back to 0.
        double leftStart = change.phaseLeft * 0.01 * period * 0.002777777777777778;
        EXPECT_EQ(sample(1001, 0), gainAt(leftStart)) << channels << " channels";
        EXPECT_EQ(sample(1002, 0), gainAt(leftStart + 1));
        if (channels == 2) {
            EXPECT_EQ(sample(1001, 0), 10000.0f) << "the left channel restarted at 0 degrees";
            double rightStart = 9000 * 0.01 * period * 0.002777777777777778;
            EXPECT_EQ(sample(1000, 1), gainAt(1000));
            EXPECT_EQ(sample(1001, 1), gainAt(rightStart));
        }
    }
}

// The phase memories outlive a run: a run whose phase differs from the last
// one seen restarts its counter once, at its first frame, so that frame and
// the next share a counter; a second run with the same phase does not.
TEST(PulsaneEngine, ARunWithANewPhaseRestartsAtItsFirstFrame)
{
    for (int16_t channels : {1, 2}) {
        Instance instance(pulsane(), channels);
        ModulationSettings s = both(1, 50000, 120000);
        instance.setSettings(s);
        instance.setWave(std::vector<float>(std::size_t(channels) * 10, 10000.0f));
        primePhases(instance);  // phases 0
        s.phaseLeft = s.phaseRight = 4500;
        instance.setSettings(s);

        instance.run();
        auto first = instance.wave();
        EXPECT_EQ(first[0], first[channels]) << channels << " channels";
        EXPECT_NE(first[channels], first[2 * channels]);

        // The run works in place, so the input has to be restored before the second one.
        instance.wave() = std::vector<float>(std::size_t(channels) * 10, 10000.0f);
        instance.run();
        EXPECT_NE(instance.wave()[0], instance.wave()[channels]) << channels << " channels";
        // Both runs start their counter from the same phase, so their first frames match even
        // though only the first run restarted.
        EXPECT_EQ(instance.wave()[0], first[0]);
    }
}

TEST(PulsaneEngine, FrequencyBelowOneCountsAsOne)
{
    for (int16_t channels : {1, 2}) {
        std::vector<float> reference;
        // 1 must stay first, because its output is the reference for the others.
        for (int32_t frequency : {1, 0, -1, INT_MIN}) {
            Instance instance(pulsane(), channels);
            ModulationSettings s = both(1, 50000, frequency);
            // At the lowest rate a cycle lasts 1.323 thousand million samples at 44100 Hz, so from
            // phase 0 the sine would hardly leave zero within 2000 frames. Starting at 90 degrees
            // puts it at its peak at once.
            s.phaseLeft = s.phaseRight = 9000;
            instance.setSettings(s);
            instance.setWave(std::vector<float>(std::size_t(channels) * 2000, 10000.0f));
            primePhases(instance);
            ASSERT_EQ(instance.run(), 0);
            if (frequency == 1)
                reference = instance.wave();
            else
                EXPECT_EQ(instance.wave(), reference) << "frequency " << frequency;
        }
        EXPECT_NE(reference[0], 10000.0f) << "the lowest rate still modulates";
    }
}

TEST(PulsaneEngine, UnknownWaveformContributesNothing)
{
    for (int16_t channels : {1, 2})
        for (int32_t waveform : {0, 7, -1, INT_MAX, INT_MIN})
            for (int mode = 0; mode < 3; mode++) {  // plain, negative, absolute
                Instance instance(pulsane(), channels);
                ModulationSettings s = both(waveform, 30000, 120000);
                s.negativeLeft = s.negativeRight = mode == 1;
                s.absoluteAmplitude = mode == 2;
                instance.setSettings(s);
                const auto wave = edgeWave(channels, 100);
                instance.setWave(wave);

                ASSERT_EQ(instance.run(), 0);
                // The depth of the negative mode, already halved: 0.6 becomes 0.3.
                const double d = 30000 * 2e-05 * 0.5;
                for (std::size_t i = 0; i < wave.size(); i++) {
                    const double x = wave[i];
                    // With the waveform's part at zero, absolute mode gives silence and the plain
                    // mode the clamped input. Negative mode still takes off its offset, so 1000.5
                    // becomes 700.35 and 40000 becomes 28000, which no longer needs the clamp.
                    const float expected = mode == 2 ? 0.0f : mode == 1 ? clamp16(x + (0 - x * d)) : clamp16(x);
                    ASSERT_EQ(instance.wave()[i], expected) << "waveform " << waveform << ", mode " << mode;
                }
            }
}

}  // namespace
}  // namespace xfm::test
