// pulsane against a plain transcription of its arithmetic, sample for sample
// and bit for bit: every waveform, mono and stereo, preview blocks, settings
// that change between blocks, odd rates and phases. The transcription keeps
// its own copy of the memories that outlive a run (phase memories, smoothing
// filters), and every run in this program goes through both, so the copies
// stay in step however the tests are selected or ordered.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "dsp/power.h"
#include "dsp/sine.h"
#include "pulsane/settings.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

const Library &pulsane() { return plugin("pulsane"); }

// A second-order smoothing filter with its design cached beside its history. A change of
// parameters recomputes the coefficients but keeps x1..y2, so a setting moved between blocks bends
// the output instead of restarting it.
struct Filter {
    double gainDb = 0, cutoff = 0, q = 0, sampleRate = 0;
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double run(double w, double gain, double fc, double quality, double rate)
    {
        // Exact comparison is enough, since the same settings give the same bits. The fields start
        // at 0, so the first run with a real sample rate makes a design.
        if (gainDb != gain || cutoff != fc || q != quality || sampleRate != rate) {
            gainDb = gain, cutoff = fc, q = quality, sampleRate = rate;
            double w0 = 6.283185307179586 * cutoff / sampleRate;
            double cs = ::cosine(w0);
            double sn = ::sine(w0);
            double alpha = sn / (2 * q);
            double k = 1 / (1 + alpha);
            a1 = -2 * cs * k;
            a2 = (1 - alpha) * k;
            double A = powerOfTen(gainDb * 0.05);
            b1 = A * (1 - cs) * k;
            // b0 + b1 + b2 comes to 2A(1 - cs)k and 1 + a1 + a2 to 2(1 - cs)k, so a steady input
            // to a stable design settles at A times itself.
            b0 = b2 = b1 * 0.5;
        }
        // The order of the sums and of the shifts matters: another grouping could round
        // differently and lose the bit match, and y1 must move to y2 before y replaces it.
        double y = b0 * (w + x2) + b1 * x1 - a1 * y1 - a2 * y2;
        y2 = y1, y1 = y, x2 = x1, x1 = w;
        return y;
    }

    // The plug-in starts a history that overflowed again from rest when a
    // block begins.
    void restIfOverflowed()
    {
        // One bad value clears all four. An infinity or NaN left in any of them would return
        // through the recursion in every later sample.
        if (!(std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) && std::isfinite(y2)))
            x1 = x2 = y1 = y2 = 0;
    }
};

// Mono has a phase memory of its own but no filter of its own: a mono run uses filters[0], the
// same one as the left channel.
struct Memory {
    double phaseMono = 0, phaseLeft = 0, phaseRight = 0;
    Filter filters[2];
};

Memory memory;  // the model's copy of the plug-in's

// One cycle in 16 equal steps: the strongest at step 0, then step 8 (0.8), steps 4 and 12 (0.5),
// the other even steps 0.2 and the odd ones 0.1.
const double kBeat[16] = {1.0, 0.1, 0.2, 0.1, 0.5, 0.1, 0.2, 0.1, 0.8, 0.1, 0.2, 0.1, 0.5, 0.1, 0.2, 0.1};

// What a block works out once per channel: period is in samples per cycle, omega in radians per
// sample.
struct Channel {
    int32_t waveform;
    double depth, cutoff, period, omega;
};

// Frequencies count in 1/30000 Hz: 120000 is 4 Hz, a period of 11,025 samples at 44,100 Hz. Values
// below 1 count as 1, which keeps the period positive and finite.
double rateOf(int32_t frequency) { return double(frequency < 1 ? 1 : frequency) * 3.333333333333334e-05; }

Channel derive(const ModulationSettings &s, bool right, double sampleRate)
{
    const double rate = rateOf(right ? s.frequencyRight : s.frequencyLeft);
    double depth = (right ? s.amplitudeRight : s.amplitudeLeft) * 2e-05;
    // modulate lowers the sample by x * d in this mode, so a full depth would swing the gain from
    // 1 down to -1. Halved, amplitude 50000 gives depth 0.5 and a gain between 0 and 1.
    if (s.absoluteAmplitude == 0 && (right ? s.negativeRight : s.negativeLeft) != 0)
        depth = depth * 0.5;
    const double smooth = right ? s.smoothRight : s.smoothLeft;
    // The cutoff falls 4 Hz per unit of smoothing: at a rate of 4 Hz it is 224 Hz for 0 and 24 Hz
    // for 50. The sums keep their grouping for the sake of the bits.
    return {right ? s.waveformRight : s.waveformLeft, depth, ((200 - 4 * smooth) + rate) + 20, sampleRate / rate,
            rate * 6.283185307179586 / sampleRate};
}

// Code 1 is the plain sine and bypasses the filter; codes outside 1 to 6 make no control value at
// all.
bool smoothed(int32_t waveform) { return waveform >= 2 && waveform <= 6; }

// Turns sample x into its output. s is the sine at the counter before its step and c the counter
// after it. For codes 2 to 6 the filter smooths the control value, not the audio, and the sample
// is multiplied in afterwards; so the filter advances even through silence or at zero depth.
float modulate(const Channel &ch, Filter &filter, double x, double s, double c, const ModulationSettings &live,
               bool negative, double sampleRate)
{
    const bool absolute = live.absoluteAmplitude != 0;
    const double P = ch.period, d = ch.depth, fc = ch.cutoff;
    const double m = absolute ? 1 : 2, o = absolute ? 0 : 1;
    double v = 0;
    if (ch.waveform == 1) {
        // Absolute mode moves the sine from -1..1 to 0..1 and makes the product the output itself;
        // otherwise it is a change added to x below.
        v = absolute ? ((s + 1) * x) * d * 0.5 : (x * s) * d;
    } else if (smoothed(ch.waveform)) {
        const double q = c / P;
        // The 1 taken off undoes the counter's step: with P = 100, c = 26 gives position 25. A
        // counter at an exact multiple of P gives -1, and counters below zero give negative
        // positions because trunc rounds toward zero.
        const double pos = (q - std::trunc(q)) * P - 1;
        switch (ch.waveform) {
        case 2: {
            // Rises in the sine's positive half and falls in the other: with P = 100, positions 25
            // and 75 both give y = 0.5.
            double t = s > 0 ? pos : P - pos;
            double y = 2 * t / P;
            // At the start of a cycle the sine is 0, which counts as the falling half: position 0
            // gives t = P and y = 2. Taking that as 0 puts the control at its low end instead of
            // at 3.
            if (y > 1)
                y = 0;
            v = filter.run(m * y - o, 1.0, fc, 0.4, sampleRate) * x * d * 0.9;
            break;
        }
        case 3:
            // A sine of exactly 0 counts as the low half.
            v = filter.run(s > 0 ? 1 : absolute ? 0 : -1, 1.0, fc, 0.6, sampleRate) * x * d * 0.89;
            break;
        case 4:
            v = filter.run(pos * m / P - o, 1.0, fc, 0.4, sampleRate) * x * d * 0.9;
            break;
        case 5:
            v = filter.run((P - pos) * m / P - o, 1.0, fc, 0.4, sampleRate) * x * d * 0.9;
            break;
        case 6: {
            const double k = 16 * pos / P;
            // Limits come before the conversion, so a position below zero or far out never reaches
            // int(k). With P = 1600, position 450 gives k = 4.5 and step 4.
            const int step = k >= 15 ? 15 : k >= 1 ? int(k) : 0;
            v = filter.run(kBeat[step], 1.0, fc, 1.0, sampleRate) * x * d * 0.89;
            break;
        }
        }
    }
    // A code without a waveform leaves v at 0 here: the sample then passes at its own level, or
    // lowered by x * d when negative is set, while absolute mode gives silence.
    if (!absolute) {
        if (negative)
            v = v - x * d;
        v = x + v;
    }
    // The limits are symmetric, so even an unmodulated -32768 becomes -32767. A NaN fails both
    // comparisons and passes through.
    if (v >= 32767)
        v = 32767;
    else if (v <= -32767)
        v = -32767;
    return float(v);
}

// Called after block `block` has been written, as the dialog would between
// two preview blocks.
using Change = void (*)(int block, ModulationSettings &settings);

// Processes frames start to end, both included, and returns the whole wave. It advances the shared
// memory, so each call needs exactly one matching plug-in run, unless the caller puts memory back.
// An empty selection or another channel count returns early and leaves memory alone.
std::vector<float> modelRun(std::vector<float> wave, int channels, double sampleRate, int32_t start, int32_t end,
                            ModulationSettings s, Change change)
{
    // In 64 bits, because the length of a selection can exceed the int32 range.
    const int64_t span = int64_t(end) - start + 1;
    if (span <= 0 || (channels != 1 && channels != 2))
        return wave;
    const int32_t total = int32_t(span);
    // Counted in frames and fixed for the run, even if a change alters previewActive. Changes act
    // only at block borders, so this size decides where they are heard.
    const int32_t blockSize = s.previewActive ? 1000 : channels == 1 ? 400000 : 200000;
    double counter[2];
    // Phases are in hundredths of a degree: 9000 is a quarter of a period, counter 2756.25 when
    // the period is 11,025. This happens once per run; a later change of frequency keeps the
    // counter and only alters the period it is measured against.
    for (int ch = 0; ch < 2; ch++)
        counter[ch] = sampleRate / rateOf(ch ? s.frequencyRight : s.frequencyLeft) *
                      ((ch ? s.phaseRight : s.phaseLeft) * 0.01) * 0.002777777777777778;
    int32_t remaining = total, current = start;
    for (int block = 0; remaining > 0; block++) {
        const int32_t n = std::min(blockSize, remaining);
        // Derived afresh for every block, so that what change did after the previous one takes
        // effect.
        const Channel left = derive(s, false, sampleRate), right = derive(s, true, sampleRate);
        remaining -= n;
        // A bypassed block still moves the position and calls change, but counters, phase memories
        // and filters stand still.
        if (s.bypass == 0) {
            // Only a filter this block will use is looked at; an overflowed one stays as it is
            // until a block needs it.
            if (smoothed(left.waveform))
                memory.filters[0].restIfOverflowed();
            if (channels == 2 && smoothed(right.waveform))
                memory.filters[1].restIfOverflowed();
            for (int32_t f = current; f < current + n; f++) {
                if (channels == 1) {
                    const double sine = ::sine(left.omega * counter[0]);
                    counter[0] = counter[0] + 1;
                    // A phase unlike the remembered one replaces the stepped counter, once. The
                    // sine of this frame was already taken at the old counter, so only the
                    // position in the cycle jumps here; the sine follows one frame later.
                    if (s.phaseLeft != memory.phaseMono) {
                        counter[0] = s.phaseLeft * 0.01 * left.period * 0.002777777777777778;
                        memory.phaseMono = s.phaseLeft;
                    }
                    wave[f] = modulate(left, memory.filters[0], wave[f], sine, counter[0], s, s.negativeLeft,
                                       sampleRate);
                    continue;
                }
                const double sineLeft = ::sine(left.omega * counter[0]);
                counter[0] = counter[0] + 1;
                const double sineRight = ::sine(right.omega * counter[1]);
                counter[1] = counter[1] + 1;
                // A change of either phase restarts both counters, which keeps the two channels at
                // the offset the settings ask for.
                if (s.phaseLeft != memory.phaseLeft || s.phaseRight != memory.phaseRight) {
                    counter[0] = s.phaseLeft * 0.01 * left.period * 0.002777777777777778;
                    counter[1] = s.phaseRight * 0.01 * right.period * 0.002777777777777778;
                    memory.phaseLeft = s.phaseLeft;
                    memory.phaseRight = s.phaseRight;
                }
                wave[2 * f] = modulate(left, memory.filters[0], wave[2 * f], sineLeft, counter[0], s,
                                       s.negativeLeft, sampleRate);
                wave[2 * f + 1] = modulate(right, memory.filters[1], wave[2 * f + 1], sineRight, counter[1], s,
                                           s.negativeRight, sampleRate);
            }
        }
        current += n;
        if (change)
            change(block, s);
    }
    return wave;
}

// The plug-in's run with the same changes between blocks.
std::vector<float> pluginRun(Instance &instance, Change change)
{
    int block = 0;
    // Counts blocks by progress calls, so the comparison holds only if the plug-in reports once
    // after each block and reads its settings again before the next.
    instance.onProgress = [&](int32_t, int32_t) {
        if (change) {
            auto s = instance.settings<ModulationSettings>();
            change(block, s);
            instance.setSettings(s);
        }
        block++;
    };
    EXPECT_EQ(instance.run(), 0);
    // The callback holds references to this function's locals and must not outlive it.
    instance.onProgress = nullptr;
    return instance.wave();
}

bool sameSample(float a, float b)
{
    // NaN is unequal to itself, so two NaNs are accepted as a match explicitly; unstable designs
    // produce them.
    return matchesPlainArithmetic(a, b) || (std::isnan(a) && std::isnan(b));
}

// Noise with three planted samples: one just below the lower limit, one above the upper limit and
// a zero. The wave needs at least 18 samples.
std::vector<float> testWave(int32_t frames, int channels, uint32_t seed)
{
    auto wave = noise(frames, channels, 30000.0f, seed);
    wave[3] = -32768.0f;
    wave[10] = 40000.0f;
    wave[17] = 0.0f;
    return wave;
}

// Never runs its instance, so asking for a preset does not put the two memories out of step.
ModulationSettings presetSettings(const std::string &name)
{
    Instance instance(pulsane());
    instance.init();
    instance.applyFactoryPreset(name);
    return instance.settings<ModulationSettings>();
}

struct ModelCase {
    std::string name;
    int16_t channels;
    uint32_t sampleRate;
    ModulationSettings settings;
    int32_t frames;
    Change change = nullptr;
    int32_t start = 0, end = -1;  // end -1: the whole wave
};

void PrintTo(const ModelCase &c, std::ostream *os) { *os << c.name; }

// Runs the case through the plug-in and the model and reports the first
// mismatch; returns the plug-in's output.
std::vector<float> expectSameAsModel(const ModelCase &c, uint32_t seed = 7)
{
    Instance instance(pulsane(), c.channels, c.sampleRate);
    instance.setSettings(c.settings);
    const auto wave = testWave(c.frames, c.channels, seed);
    instance.setWave(wave);
    const int32_t end = c.end < 0 ? c.frames - 1 : c.end;
    instance.select(c.start, end);

    const auto expected = modelRun(wave, c.channels, c.sampleRate, c.start, end, c.settings, c.change);
    const auto actual = pluginRun(instance, c.change);

    EXPECT_EQ(actual.size(), expected.size());
    // Stops at the first mismatch, since a wrong filter history would make the samples after it
    // differ as well.
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); i++)
        if (!sameSample(actual[i], expected[i])) {
            ADD_FAILURE() << c.name << ": sample " << i << " (frame " << i / c.channels << ") is " << actual[i]
                          << ", not " << expected[i];
            break;
        }
    return actual;
}

class PulsaneModel : public testing::TestWithParam<ModelCase> {};

TEST_P(PulsaneModel, MatchesTheArithmeticBitForBit)
{
    expectSameAsModel(GetParam());
}

// Called while the tests are being registered, so the plug-in is already needed then.
std::vector<ModelCase> presetCases()
{
    std::vector<ModelCase> cases;
    for (const auto &preset : pulsane().factoryPresets()) {
        std::string name = preset.line.substr(0, preset.line.find(','));
        for (int16_t channels : {2, 1})
            cases.push_back({name + (channels == 1 ? " mono" : " stereo"), channels, 44100, presetSettings(name),
                             30000});
    }
    return cases;
}

// Test names may hold only letters, digits and underscores and must differ within a suite, so case
// names have to differ in more than spaces and punctuation.
std::string testName(const testing::TestParamInfo<ModelCase> &info)
{
    std::string name;
    for (char c : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(FactoryPresets, PulsaneModel, testing::ValuesIn(presetCases()), testName);

ModulationSettings changed(ModulationSettings s, void (*change)(ModulationSettings &))
{
    change(s);
    return s;
}

ModulationSettings preview(std::string preset)
{
    ModulationSettings s = presetSettings(preset);
    // Preview makes blocks of 1,000 frames, so short waves give change several borders: 6,500
    // frames are seven blocks, the last of 500.
    s.previewActive = 1;
    return s;
}

INSTANTIATE_TEST_SUITE_P(Settings, PulsaneModel, testing::Values(
    ModelCase{"PhasesMovingEveryBlock", 2, 44100, preview("Slow Pan"), 6500,
              [](int, ModulationSettings &s) { s.phaseLeft += 3000, s.phaseRight -= 1000; }},
    ModelCase{"MonoPhaseChangedOnce", 1, 44100, preview("Slicer"), 3500,
              [](int block, ModulationSettings &s) { s.phaseLeft = block == 1 ? 27000 : s.phaseLeft; }},
    ModelCase{"SwitchesFlippedBetweenBlocks", 2, 44100, preview("ShoopShoop"), 8000,
              [](int block, ModulationSettings &s) {
                  s.absoluteAmplitude = block % 2, s.negativeLeft = block % 3 == 1, s.negativeRight = block % 4 > 1;
              }},
    ModelCase{"WaveformsChangedBetweenBlocks", 2, 48000, preview("Fast Tremolo"), 9000,
              [](int block, ModulationSettings &s) {
                  // The first block keeps the preset's waveform and the second takes entry 1.
                  // Codes 0 and 9 have no waveform, so the filters pause there and later resume
                  // from their old history.
                  const int32_t left[] = {1, 2, 3, 4, 5, 6, 0, 3, 6};
                  const int32_t right[] = {1, 2, 3, 4, 5, 6, 0, 2, 9};
                  s.waveformLeft = left[(block + 1) % 9], s.waveformRight = right[(block + 1) % 9];
              }},
    ModelCase{"RatesDepthsAndSmoothChangedBetweenBlocks", 1, 44100, preview("Hard Tremolo"), 5000,
              [](int block, ModulationSettings &s) {
                  // Each step forces a new filter design on a running history, and a new period on
                  // a counter that carries on.
                  s.frequencyLeft += 40000 * block, s.amplitudeLeft -= 7000, s.smoothLeft = 10 * block;
              }},
    ModelCase{"BypassedBlocksLeaveTheCountersAlone", 2, 44100, preview("Peter Pan"), 5000,
              [](int block, ModulationSettings &s) { s.bypass = block % 2 == 0, s.phaseRight += 500; }},
    ModelCase{"LowSampleRate", 2, 8000, changed(presetSettings("120 bpm Me"),
                                                [](ModulationSettings &s) { s.smoothLeft = s.smoothRight = 50; }),
              20000},
    ModelCase{"HighSampleRate", 2, 192000, presetSettings("Through the fan"), 30000},
    ModelCase{"OddSampleRateAndPhase", 1, 11025,
              changed(presetSettings("Hard Tremolo"), [](ModulationSettings &s) {
                  // 359.99 degrees: the counter starts just short of a full period, so the wrap
                  // comes at once.
                  s.smoothLeft = 37, s.phaseLeft = 35999;
              }),
              20000},
    ModelCase{"NegativeAndOutOfRangeValues", 2, 44100,
              changed(presetSettings("Challenge: Support 1min"), [](ModulationSettings &s) {
                  // Counters that start below zero, a negative depth (-0.6) and one above 1 (1.4),
                  // and smoothing on both sides of the 0 to 50 span.
                  s.phaseLeft = -9000, s.phaseRight = -123456, s.amplitudeLeft = -30000, s.amplitudeRight = 70000;
                  s.smoothLeft = -20, s.smoothRight = 51;
              }),
              20000},
    ModelCase{"ExtremePhases", 2, 44100,
              changed(presetSettings("Weird Saws"), [](ModulationSettings &s) {
                  // About 59,652 cycles above and below zero, where little of the counter's
                  // precision is left for the position within a cycle.
                  s.phaseLeft = INT_MAX, s.phaseRight = INT_MIN;
              }),
              20000},
    // At 71,582 Hz on a 1 Hz file the cycle count leaves the int32 range
    // after about 30,000 frames, and the smoothing design is unstable.
    ModelCase{"CycleCountBeyondInt32", 2, 1,
              changed(presetSettings("Smoothed Slicer"), [](ModulationSettings &s) {
                  s.frequencyLeft = s.frequencyRight = INT_MAX, s.waveformRight = 4;
              }),
              40000},
    ModelCase{"CycleCountBeyondInt32Mono", 1, 1,
              changed(presetSettings("Hard Tremolo"), [](ModulationSettings &s) { s.frequencyLeft = INT_MAX; }),
              40000},
    ModelCase{"UnknownWaveformCodes", 2, 44100,
              changed(presetSettings("Normal Tremolo"), [](ModulationSettings &s) {
                  s.waveformLeft = 0, s.waveformRight = 9;
              }),
              3000},
    ModelCase{"LowestRate", 2, 44100,
              changed(presetSettings("No Effect"), [](ModulationSettings &s) {
                  // Frequency 0 counts as 1, a period of 1,323,000,000 samples, so the right
                  // channel stays at the very start of its saw.
                  s.amplitudeLeft = s.amplitudeRight = 50000, s.waveformRight = 5, s.frequencyRight = 0;
              }),
              20000},
    ModelCase{"SelectionInsideTheWave", 2, 44100, preview("Sweep Pan"), 25000, nullptr, 1234, 20000}),
    testName);

// The smoothing filters outlive runs, and the mono channel shares the left
// channel's: the second and third runs continue from what the runs before
// left behind, which a cleared filter would not.
TEST(PulsaneModelMemory, SmoothingCarriesOverBetweenRuns)
{
    const ModelCase runs[] = {
        {"stereo square", 2, 44100, presetSettings("Smoothed Slicer"), 7000},
        {"mono beat", 1, 44100, presetSettings("120 bpm Me"), 5000},
        {"stereo triangle", 2, 44100, presetSettings("Fast Tremolo"), 5000},
    };
    for (const auto &run : runs) {
        // Both copies keep the phase memories, so the two model runs differ in nothing but the
        // filter history.
        Memory cleared = memory;
        cleared.filters[0] = cleared.filters[1] = Filter{};
        Memory carried = memory;
        auto wave = testWave(run.frames, run.channels, 3);
        memory = cleared;
        auto fromRest = modelRun(wave, run.channels, 44100, 0, run.frames - 1, run.settings, nullptr);
        memory = carried;
        // With nothing carried over, as when this test runs alone and is at its first case, the
        // two runs could not differ.
        if (carried.filters[0].y1 != 0) {
            EXPECT_NE(fromRest, modelRun(wave, run.channels, 44100, 0, run.frames - 1, run.settings, nullptr))
                << run.name;
        }
        // The model runs above had no plug-in run beside them; memory goes back to where the
        // plug-in's stands before the real comparison.
        memory = carried;
        expectSameAsModel(run, 3);
    }
}

// A design that is unstable (here a cutoff above half of a 300 Hz sample
// rate) overflows its history; the next run, at a normal rate, still comes
// out finite because that history starts again from rest.
TEST(PulsaneModelMemory, AnOverflowedHistoryDoesNotOutliveItsRun)
{
    // The cutoff is about 222 Hz, so sn is negative and alpha about -0.83. That makes a2 about
    // 10.9, far beyond the 1 a stable design must stay under, and the history grows until it
    // overflows.
    expectSameAsModel({"unstable", 2, 300, presetSettings("Precision bpm"), 3000});
    // Looks at the model's copy, which the matching run just before has tied to the plug-in's
    // output.
    EXPECT_FALSE(std::isfinite(memory.filters[0].y1)) << "the design at 300 Hz was expected to overflow";

    for (float v : expectSameAsModel({"normal", 2, 44100, presetSettings("Precision bpm"), 3000}))
        ASSERT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace xfm::test
