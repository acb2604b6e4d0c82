// corvane against a plain transcription of its arithmetic, sample for sample
// and bit for bit: mono and stereo, every switch, the equalizer at rates that
// leave bands out, preview blocks whose settings change between blocks, and
// runs at changing rates. The transcription steps its own copy of the twenty
// band filters, which outlive a run in the plug-in too; every run in this
// program goes through both, so the copies stay in step however the tests
// are selected or ordered.
//
// The transcription follows the per-sample description literally: one
// function call per band and sample with the coefficient check in every
// step, rings cleared in full, switches read at every sample. The sum
// W = A + weight_0 y_0 + ... + weight_9 y_9 is taken from left to right.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "corvane/settings.h"
#include "dsp/power.h"
#include "dsp/sine.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

const Library &corvane() { return plugin("corvane"); }

// An int16_t holds every entry, 16000 being the largest. The position of a frequency is also the
// index of its cut in eqCut and of its weight.
const int16_t kBandFrequency[10] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// One second-order section with its coefficients and history. Frequency and rate start at 0, so
// the first step with a real band finds no match and computes the coefficients.
struct BandFilter {
    int16_t frequency = 0;
    int32_t sampleRate = 0;
    double normaliser = 0, c1 = 0, c2 = 0, g = 0;
    double x2 = 0, y1 = 0, y2 = 0, x1 = 0;

    double step(double x, int16_t f, int32_t fs)
    {
        // Only the coefficients are replaced on a change of frequency or rate. The history stays,
        // so the first samples at a new rate still answer to the signal of the old one.
        if (frequency != f || sampleRate != fs) {
            frequency = f, sampleRate = fs;
            const double omega = 2.0 * 3.141592653589793 * f / fs;
            const double alpha = 0.5 * ::sine(omega);
            // For 1000 Hz at 44100 Hz, omega is about 0.1425 and alpha about 0.0710, which gives a
            // normaliser of about 0.934 and g of about 0.0663.
            normaliser = 1 / (1 + alpha);
            c1 = -2 * ::cosine(omega) * normaliser;
            c2 = (1 - alpha) * normaliser;
            g = alpha * normaliser;
        }
        // There is no x1 term because its coefficient is zero in this band-pass form. Keep the
        // order of the subtractions: regrouping them can round differently, and the comparison is
        // meant to catch single bits.
        const double y = g * x - g * x2 - c1 * y1 - c2 * y2;
        // The older values must move first: setting x1 or y1 before copying it to x2 or y2 would
        // lose one sample of history.
        y2 = y1, x2 = x1, x1 = x, y1 = y;
        return y;
    }
};

// Entries 0 to 9 serve mono or the left channel, 10 to 19 the right. Nothing here clears them
// between runs, so the result of a run depends on the runs before it.
BandFilter filters[20];  // the model's copy of the plug-in's

// A band must lie strictly below half the rate. At 8000 Hz the 4000 Hz band gives 8000 < 8000 and
// is left out, so seven remain; at 50 Hz even the 31 Hz band fails with 62.
bool bandInUse(int band, uint32_t rate) { return 2 * int64_t(kBandFrequency[band]) < int64_t(rate); }

// The bands work in parallel: each one filters the input a, not the sum so far. A band with weight
// 0 is stepped all the same, so its history is current when a later block gives it a weight; a
// band not in use keeps its history untouched.
double equalize(int firstFilter, double a, const double weight[10], uint32_t rate)
{
    double w = a;
    for (int k = 0; k < 10; k++)
        if (bandInUse(k, rate))
            w = w + weight[k] * filters[firstFilter + k].step(a, kBandFrequency[k], int32_t(rate));
    return w;
}

// Turns milliseconds into a whole number of samples from 1 to the ring length, dropping the
// fraction: 3.3 ms at 48000 Hz is about 158.4 and becomes 158.
int32_t delayInSamples(double delayMs, uint32_t rate)
{
    const int32_t ringLength = 60 * int32_t(rate);
    if (delayMs > 60000.0)
        delayMs = 60000.0;
    // The constant is a float widened to double, slightly above 0.001. Writing 0.001 instead could
    // move a product near a whole number to the other side of it.
    const double samples = float(rate) * delayMs * 0.001f;
    // The negated comparison also sends a NaN to 1, which a plain samples < 1.0 would let through
    // to the integer conversion.
    if (!(samples >= 1.0))
        return 1;
    return samples >= ringLength ? ringLength : int32_t(samples);
}

// A setting of 15000 stands for 1, so 9000 is about 0.6. The reciprocal is rounded to float before
// the multiplication, so dividing by 15000 could give another last bit.
float factor(int32_t setting) { return float(setting) * float(1.0 / 15000); }

// start, end and waveEnd are frame numbers, and both end values are inclusive. The wave is
// interleaved, so frame n of a stereo run sits at 2n and 2n + 1.
struct Run {
    int16_t channels;
    uint32_t rate;
    std::vector<EchoSettings> schedule;  // block i uses schedule[i], the last one from then on
    std::vector<float> wave;
    int32_t start, end, waveEnd;
};

const EchoSettings &settingsOfBlock(const Run &run, std::size_t block)
{
    // The schedule must not be empty, or size() - 1 would wrap around. With five entries and seven
    // blocks, blocks 4, 5 and 6 all use the last entry.
    return run.schedule[std::min(block, run.schedule.size() - 1)];
}

// Works on a copy of the wave but advances the shared filters, so a second call with the same run
// can give a different result.
std::vector<float> model(const Run &run)
{
    std::vector<float> wave = run.wave;
    const uint32_t rate = run.rate;
    // Before the first frame every band in use takes one zero sample, which also brings its
    // coefficients to this rate. The right channel's filters take it in a mono run too.
    for (int k = 0; k < 20; k++)
        if (bandInUse(k % 10, rate))
            filters[k].step(0.0, kBandFrequency[k % 10], int32_t(rate));

    const int32_t ringLength = 60 * int32_t(rate);
    // Slots run from 1 to ringLength and slot 0 stays unused, hence the extra element.
    std::vector<float> ringL(std::size_t(ringLength) + 1, 0.0f), ringR(std::size_t(ringLength) + 1, 0.0f);
    int32_t posL = 1, posR = 1;
    const EchoSettings &first = run.schedule[0];
    // Block size and last frame are fixed by the first settings, so a later entry that changes
    // previewActive has no effect on them.
    int64_t blockSize = first.previewActive ? 1000 : 300000;
    const int64_t last = first.continueBeyondSelection ? run.waveEnd : run.end;
    int64_t remaining = last - run.start + 1;
    int64_t start = run.start;
    for (std::size_t block = 0; remaining > 0; block++) {
        const EchoSettings &s = settingsOfBlock(run, block);
        const float decayL = factor(s.decayLeft), decayR = factor(s.decayRight);
        const float volumeL = std::min(factor(s.initialVolumeLeft), 10.0f);
        const float volumeR = std::min(factor(s.initialVolumeRight), 10.0f);
        const float sign = s.phaseInvert ? -1.0f : 1.0f;
        const int32_t offL = delayInSamples(s.delayLeft, rate), offR = delayInSamples(s.delayRight, rate);
        double weight[10];
        // A cut of 0 gives the weight 0 and leaves the band as it is; 15000 gives 10 to the power
        // -0.75, less 1, about -0.822.
        for (int k = 0; k < 10; k++)
            weight[k] = powerOfTen(s.eqCut[k] * (1.0 / 15000) * -0.75) - 1;
        if (remaining < blockSize)
            blockSize = remaining;
        const int64_t count = blockSize;
        remaining -= count;
        // A bypassed block moves neither rings, positions nor filters, so the echo later resumes
        // where it stopped. The frame counters still advance.
        if (!s.bypass)
            for (int64_t n = start; n < start + count; n++) {
                const bool open = !s.continueBeyondSelection || n <= run.end;
                if (run.channels == 1) {
                    float &x = wave[std::size_t(n)];
                    // With posL at 1 a delay of one sample gives 0, which wraps to the last slot.
                    // A delay of the whole ring leads back to posL itself, so the slot has to be
                    // read before it is overwritten below.
                    int32_t p = posL - offL;
                    if (p <= 0)
                        p += ringLength;
                    const double a = ringL[std::size_t(p)];
                    const double w = s.enableEq ? equalize(0, a, weight, rate) : a;
                    double feed = decayL * w;
                    if (open)
                        feed = feed + volumeL * x;
                    ringL[std::size_t(posL)] = float(feed);
                    if (++posL > ringLength)
                        posL = 1;
                    // effectOnly removes the dry sample from the output alone; the ring has
                    // already been fed with it.
                    const float dry = s.effectOnly ? 0.0f : x;
                    x = float(dry + sign * w * decayL);
                    continue;
                }
                float &xL = wave[std::size_t(2 * n)];
                float &xR = wave[std::size_t(2 * n + 1)];
                int32_t pL = posL - offL, pR = posR - offR;
                if (pL <= 0)
                    pL += ringLength;
                if (pR <= 0)
                    pR += ringLength;
                // Both channels are read and equalized before either ring is written, since with
                // echoBounce each ring is fed from the other channel's echo.
                const double aL = ringL[std::size_t(pL)], aR = ringR[std::size_t(pR)];
                double wL = aL, wR = aR;
                if (s.enableEq) {
                    wL = equalize(0, aL, weight, rate);
                    wR = equalize(10, aR, weight, rate);
                }
                // Bounce and swap together cancel out in the output, while the feed below still
                // crosses because it looks at echoBounce alone. monoEcho overrides this choice.
                const bool crossed = (s.echoBounce != 0) != (s.swapEchoChannels != 0);

                const double feedL = decayL * (s.echoBounce ? wR : wL);
                ringL[std::size_t(posL)] = float(open ? feedL + volumeL * xL : feedL);
                if (++posL > ringLength)
                    posL = 1;
                const double echoL = s.monoEcho ? (wR + wL) * 0.5 : crossed ? wR : wL;
                // In stereo the sign is applied to the right output only, whereas the mono branch
                // applies it to its single channel. It does not enter the feeds.
                const float outL = float((s.effectOnly ? 0.0f : xL) + echoL * decayL);

                const double feedR = decayR * (s.echoBounce ? wL : wR);
                ringR[std::size_t(posR)] = float(open ? feedR + volumeR * xR : feedR);
                if (++posR > ringLength)
                    posR = 1;
                const double echoR = s.monoEcho ? (wR + wL) * 0.5 : crossed ? wL : wR;
                const float outR = float((s.effectOnly ? 0.0f : xR) + sign * echoR * decayR);
                xL = outL, xR = outR;
            }
        start += count;
    }
    return wave;
}

// Calls the model exactly once for the plug-in's one run, which keeps both sets of filters at the
// same point for the next test.
void expectSameAsModel(const Run &run)
{
    Instance instance(corvane(), run.channels, run.rate);
    instance.setSettings(run.schedule[0]);
    instance.setWave(run.wave);
    instance.select(run.start, run.end);
    instance.context().waveEnd = run.waveEnd;
    // The schedule's settings are written into the block at every block
    // boundary, as the dialog would during preview.
    std::size_t blocksDone = 0;
    // The counter is raised first, so the first call installs the entry for block 1; entry 0 was
    // set before the run. This counts on one progress call per block.
    instance.onProgress = [&](int32_t, int32_t) { instance.setSettings(settingsOfBlock(run, ++blocksDone)); };

    const std::vector<float> expected = model(run);
    EXPECT_EQ(instance.run(), 0);
    const std::vector<float> &actual = instance.wave();
    ASSERT_EQ(actual.size(), expected.size());
    // Stops at the first mismatch, because the feedback would carry one wrong sample into many
    // later ones.
    for (std::size_t i = 0; i < actual.size(); i++)
        if (!matchesPlainArithmetic(actual[i], expected[i])) {
            ADD_FAILURE() << "frame " << i / run.channels << " channel " << i % run.channels << ": "
                          << actual[i] << ", expected " << expected[i];
            return;
        }
}

EchoSettings smooth()  // the first factory preset
{
    EchoSettings s;
    std::memset(&s, 0, sizeof s);
    s.decayLeft = s.decayRight = 9000;
    s.delayLeft = s.delayRight = 100;
    s.initialVolumeLeft = s.initialVolumeRight = 10500;
    const int32_t cuts[10] = {10500, 0, 0, 0, 0, 0, 1500, 3000, 7500, 12000};
    std::copy(cuts, cuts + 10, s.eqCut);
    s.enableEq = 1;
    s.lockLeftRight = 1;
    return s;
}

// Changes a copy, so the base settings can be reused. The plain function pointer accepts only
// lambdas without captures.
EchoSettings with(EchoSettings s, void (*change)(EchoSettings &))
{
    change(s);
    return s;
}

Run wholeWave(int16_t channels, uint32_t rate, int32_t frames, std::vector<EchoSettings> schedule,
              uint32_t seed = 1)
{
    return {channels, rate, std::move(schedule), noise(frames, channels, 20000.0f, seed), 0, frames - 1,
            frames - 1};
}

// Holds a function rather than a finished Run, so the long waves are built only when their case
// runs.
struct ModelCase {
    const char *name;
    Run (*run)();
};

class CorvaneModel : public testing::TestWithParam<ModelCase> {};

TEST_P(CorvaneModel, MatchesTheTranscriptionBitForBit)
{
    expectSameAsModel(GetParam().run());
}

INSTANTIATE_TEST_SUITE_P(Cases, CorvaneModel, testing::Values(
    ModelCase{"StereoSmooth", [] { return wholeWave(2, 44100, 30000, {smooth()}); }},
    ModelCase{"MonoSmooth", [] { return wholeWave(1, 44100, 30000, {smooth()}); }},
    ModelCase{"StereoSmoothAcrossBlocks", [] { return wholeWave(2, 44100, 650001, {smooth()}, 2); }},
    ModelCase{"MonoSmoothAcrossBlocks", [] { return wholeWave(1, 44100, 650001, {smooth()}, 3); }},
    ModelCase{"StereoEveryBandBounceInverted", [] {
        return wholeWave(2, 48000, 20000, {with(smooth(), [](EchoSettings &s) {
            const int32_t cuts[10] = {15000, 300, 9000, 4711, 0, 12000, 6000, 2500, 15000, 800};
            std::copy(cuts, cuts + 10, s.eqCut);
            s.delayLeft = 3.3, s.delayRight = 7.1;
            s.decayLeft = 11000, s.decayRight = 8000;
            s.echoBounce = 1, s.phaseInvert = 1;
        })});
    }},
    ModelCase{"StereoSwapMonoEchoEffectOnly", [] {
        return wholeWave(2, 44100, 20000, {with(smooth(), [](EchoSettings &s) {
            s.delayLeft = 12, s.delayRight = 4;
            s.swapEchoChannels = 1, s.monoEcho = 1, s.effectOnly = 1;
            s.initialVolumeRight = 30000;
        })});
    }},
    ModelCase{"StereoBounceAndSwap", [] {
        return wholeWave(2, 96000, 20000, {with(smooth(), [](EchoSettings &s) {
            s.delayRight = 0.05;
            s.echoBounce = 1, s.swapEchoChannels = 1;
        })});
    }},
    ModelCase{"OneSampleStereo", [] {
        return wholeWave(2, 44100, 5000, {with(smooth(), [](EchoSettings &s) {
            s.delayLeft = s.delayRight = 1e-9;
            s.decayLeft = s.decayRight = 13500;
        })});
    }},
    ModelCase{"OneSampleMono", [] {
        return wholeWave(1, 44100, 5001, {with(smooth(), [](EchoSettings &s) {
            s.delayLeft = 0;
            s.decayLeft = 13500;
            s.phaseInvert = 1;
        })});
    }},
    ModelCase{"StereoNineBandsAt22050", [] { return wholeWave(2, 22050, 20000, {smooth()}); }},
    ModelCase{"StereoSevenBandsAt8000", [] { return wholeWave(2, 8000, 9001, {smooth()}); }},
    ModelCase{"MonoSevenBandsAt8000", [] { return wholeWave(1, 8000, 9001, {smooth()}); }},
    ModelCase{"StereoOneBandAt100", [] { return wholeWave(2, 100, 3000, {smooth()}); }},
    ModelCase{"MonoNoBandAt50", [] { return wholeWave(1, 50, 3000, {smooth()}); }},
    ModelCase{"StereoPreviewChangingEverything", [] {
        EchoSettings a = with(smooth(), [](EchoSettings &s) { s.previewActive = 1, s.delayLeft = 5; });
        EchoSettings b = with(a, [](EchoSettings &s) { s.delayLeft = 50, s.delayRight = 0.5, s.enableEq = 0; });
        EchoSettings c = with(b, [](EchoSettings &s) { s.bypass = 1; });
        // Derived from a, not from c, so the equalizer is on again and bypass off; the filters
        // continue from histories that stood still during b and c.
        EchoSettings d = with(a, [](EchoSettings &s) {
            s.delayRight = 33, s.eqCut[2] = 15000, s.swapEchoChannels = 1, s.decayRight = 12000;
        });
        // 1000 ms is 44100 samples, longer than this wave, so the left channel now reads slots
        // that still hold their initial zeros.
        EchoSettings e = with(d, [](EchoSettings &s) { s.delayLeft = 1000, s.echoBounce = 1, s.monoEcho = 1; });
        return wholeWave(2, 44100, 6500, {a, b, c, d, e});
    }},
    ModelCase{"MonoPreviewChangingEverything", [] {
        EchoSettings a = with(smooth(), [](EchoSettings &s) { s.previewActive = 1, s.delayLeft = 2; });
        EchoSettings b = with(a, [](EchoSettings &s) { s.delayLeft = 30, s.enableEq = 0; });
        EchoSettings c = with(a, [](EchoSettings &s) { s.delayLeft = 0.01, s.eqCut[9] = 0, s.effectOnly = 1; });
        return wholeWave(1, 44100, 5500, {a, b, c, b, a});
    }},
    // Echo tails and equalizer histories that decay below the smallest
    // normal numbers and then meet a new burst (rings stuck at the smallest
    // subnormal float without the equalizer; limit cycles of subnormal
    // doubles in its sections with it).
    ModelCase{"StereoQuietPassages", [] {
        Run run = wholeWave(2, 8000, 0, {smooth()});
        run.wave = quietPassages(240000, 8000, 2);
        run.end = run.waveEnd = int32_t(run.wave.size() / 2) - 1;
        return run;
    }},
    ModelCase{"MonoQuietPassagesWithoutEqualizer", [] {
        Run run = wholeWave(1, 8000, 0, {with(smooth(), [](EchoSettings &s) { s.enableEq = 0; })});
        run.wave = quietPassages(240000, 8000, 1);
        run.end = run.waveEnd = int32_t(run.wave.size()) - 1;
        return run;
    }},
    ModelCase{"StereoContinuingMidBlock", [] {
        Run run = wholeWave(2, 44100, 4000, {with(smooth(), [](EchoSettings &s) {
            s.previewActive = 1, s.continueBeyondSelection = 1, s.delayLeft = 3;
        })});
        // Blocks of 1000 start at frame 101, so the input stops feeding the rings inside the
        // second one, after frame 1234, and the tail runs on to 3900.
        run.start = 101, run.end = 1234, run.waveEnd = 3900;
        return run;
    }},
    ModelCase{"MonoContinuingMidBlock", [] {
        Run run = wholeWave(1, 44100, 4000, {with(smooth(), [](EchoSettings &s) {
            s.continueBeyondSelection = 1, s.delayLeft = 3;
        })});
        run.start = 7, run.end = 1999, run.waveEnd = 3333;
        return run;
    }}),
    [](const auto &info) { return std::string(info.param.name); });

// The coefficients follow the rate of each run, and the histories carry over
// from run to run and from mono to stereo.
TEST(CorvaneModelRuns, FollowTheRateAndCarryTheHistories)
{
    // At 22050 Hz and at 32000 Hz the 16 kHz band is left out and keeps its state. The mono run at
    // 44100 Hz gives the right channel's filters only the initial zero sample before stereo
    // returns.
    const std::pair<int16_t, uint32_t> runs[] = {{2, 44100}, {2, 22050}, {1, 44100}, {2, 44100}, {1, 32000}};
    uint32_t seed = 10;
    for (auto [channels, rate] : runs) {
        SCOPED_TRACE(std::to_string(channels) + " channels at " + std::to_string(rate));
        expectSameAsModel(wholeWave(channels, rate, 3001, {smooth()}, seed++));
    }
}

}  // namespace
}  // namespace xfm::test
