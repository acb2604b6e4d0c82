// corvane's echo kernel and equalizer from the inside: the sources are
// compiled into this program, which owns the equalizer record, so that the
// tests can set and read the sections directly. What the host cannot
// see is checked here: the equalizer's 64-bit output W, which the float
// rings and samples round away, in every lane layout against the plain
// section steps; the bookkeeping that hands the sections back to the module;
// the coefficient cache; rings that are zeroed only as the echo reaches them.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <limits>
#include <vector>

#include "corvane/echo.c"
#include "corvane/echo_avx.c"
#include "corvane/equalizer.c"
#include "dsp/power.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

EchoEqualizer equalizer;
BandFilter (&bandFilters)[BAND_FILTERS] = equalizer.sections;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const BandFilter &a, const BandFilter &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Sections in the middle of some earlier signal: every history different.
void scrambleSections(uint32_t seed)
{
    std::memset(bandFilters, 0, sizeof bandFilters);
    auto values = noise(4 * BAND_FILTERS, 1, 3000.0f, seed);
    for (int k = 0; k < BAND_FILTERS; k++) {
        bandFilters[k].x1 = values[4 * k];
        bandFilters[k].x2 = values[4 * k + 1];
        bandFilters[k].y1 = values[4 * k + 2] * 0.01;
        bandFilters[k].y2 = values[4 * k + 3] * 0.01;
    }
}

const int32_t kCuts[EQ_BANDS] = {10500, 300, 9000, 4711, 15000, 12000, 6000, 2500, 15000, 800};
// Bands with the weight 0 in the sum: the first preset's cuts, and a flat equalizer.
const int32_t kSmoothCuts[EQ_BANDS] = {10500, 0, 0, 0, 0, 0, 1500, 3000, 7500, 12000};
const int32_t kFlatCuts[EQ_BANDS] = {};
const int32_t *cuts = kCuts;  // of the case under test

// W for both channels from the plain section steps, one band after another.
std::vector<double> plainEqualizer(const std::vector<double> &a, int channels, int32_t rate)
{
    double weight[EQ_BANDS];
    for (int k = 0; k < EQ_BANDS; k++)
        weight[k] = powerOfTen(cuts[k] * (1.0 / 15000) * -0.75) - 1;
    std::vector<double> w;
    for (std::size_t i = 0; i < a.size(); i += 2)
        for (int ch = 0; ch < channels; ch++) {
            double sum = a[i + ch];
            for (int k = 0; k < EQ_BANDS; k++)
                if (2 * bandFrequency[k] < rate)
                    sum = sum + weight[k] * stepBandFilter(&equalizer, ch * RIGHT_FILTERS + k, a[i + ch], bandFrequency[k], rate);
            w.push_back(sum);
        }
    return w;
}

std::vector<double> laneEqualizer(const std::vector<double> &a, int channels)
{
    EchoBands bands;
    loadEchoBands(&bands, &equalizer, channels);
    std::vector<double> w;
    for (std::size_t i = 0; i < a.size(); i += 2) {
        const __m128d out = equalizeEcho(&bands, bands.count, _mm_set_pd(channels == 2 ? a[i + 1] : 0.0, a[i]),
                                         bands.steps & 1);
        w.push_back(lane(out, 0));
        if (channels == 2)
            w.push_back(lane(out, 1));
    }
    storeEchoBands(&bands, &equalizer);
    return w;
}

__attribute__((target("avx"))) std::vector<double> wideEqualizer(const std::vector<double> &a)
{
    EchoBands bands;
    loadEchoBands(&bands, &equalizer, 2);
    WideBands wide;
    widen(&wide, &bands);
    std::vector<double> w;
    // Chunks of every length the loop takes, starting at either parity.
    const int32_t chunks[] = {1, 2, 5, CHUNK_FRAMES, 3, 64};
    __m128d in[CHUNK_FRAMES];
    __m256d weighted[CHUNK_FRAMES][HALF_BANDS];
    for (std::size_t i = 0, c = 0; i < a.size(); c++) {
        int32_t n = std::min<int32_t>(chunks[c % std::size(chunks)], int32_t((a.size() - i) / 2));
        for (int32_t t = 0; t < n; t++)
            in[t] = _mm_set_pd(a[i + 2 * t + 1], a[i + 2 * t]);
        weighBands(&wide, &bands, in, n, weighted);
        for (int32_t t = 0; t < n; t++) {
            const __m128d out = sumBands(&wide, in[t], weighted[t]);
            w.push_back(lane(out, 0));
            w.push_back(lane(out, 1));
        }
        i += 2 * std::size_t(n);
    }
    narrow(&bands, &wide);
    storeEchoBands(&bands, &equalizer);
    return w;
}

bool avxUsable()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

struct LayoutCase {
    const char *name;
    int channels;
    int32_t rate;
    int frames;
    bool wide;
    const int32_t *cuts = kCuts;
    bool zerosAndNaN = false;  // zeros of both signs among the inputs, and a NaN near the end
};

class CorvaneLanes : public testing::TestWithParam<LayoutCase> {};

// The same W, to the bit, and the same sections afterwards.
TEST_P(CorvaneLanes, EqualizeAsThePlainSectionSteps)
{
    const LayoutCase c = GetParam();
    if (c.wide && !avxUsable())
        GTEST_SKIP() << "no AVX here";
    std::vector<double> a;
    for (float x : noise(c.frames, 2, 20000.0f, 7))
        a.push_back(x);
    if (c.zerosAndNaN) {
        for (std::size_t i = 0; i < a.size(); i += 3)
            a[i] = a[i] < 0 ? -0.0 : 0.0;
        for (std::size_t i = 500; i < 900 && i < a.size(); i++)  // a stretch of silence, then of -0
            a[i] = i < 700 ? 0.0 : -0.0;
        a[a.size() - 40] = std::numeric_limits<double>::quiet_NaN();
    }

    cuts = c.cuts;
    scrambleSections(3);
    primeBandFilters(&equalizer, c.rate);
    setBandWeights(&equalizer, cuts);
    BandFilter start[BAND_FILTERS];
    std::memcpy(start, bandFilters, sizeof start);
    const std::vector<double> expected = plainEqualizer(a, c.channels, c.rate);
    BandFilter plainEnd[BAND_FILTERS];
    std::memcpy(plainEnd, bandFilters, sizeof plainEnd);

    std::memcpy(bandFilters, start, sizeof start);
    const std::vector<double> actual = c.wide ? wideEqualizer(a) : laneEqualizer(a, c.channels);

    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); i++)
        if (!sameBits(actual[i], expected[i])) {
            ADD_FAILURE() << "value " << i << ": " << actual[i] << ", expected " << expected[i];
            break;
        }
    for (int k = 0; k < BAND_FILTERS; k++)
        EXPECT_TRUE(sameBits(bandFilters[k], plainEnd[k])) << "section " << k;
}

INSTANTIATE_TEST_SUITE_P(Cases, CorvaneLanes, testing::Values(
    LayoutCase{"StereoTwoLanes", 2, 44100, 3001, false},
    LayoutCase{"StereoTwoLanesNineBands", 2, 22050, 3000, false},
    LayoutCase{"MonoTwoLanes", 1, 44100, 3001, false},
    LayoutCase{"MonoTwoLanesSevenBands", 1, 8000, 3000, false},
    LayoutCase{"StereoOneStep", 2, 48000, 1, false},
    LayoutCase{"StereoFourLanes", 2, 44100, 3001, true},
    LayoutCase{"StereoFourLanesTwoSteps", 2, 96000, 2, true},
    LayoutCase{"StereoFourLanesSmoothCuts", 2, 44100, 3001, true, kSmoothCuts, true},
    LayoutCase{"StereoFourLanesFlat", 2, 44100, 3001, true, kFlatCuts, true},
    LayoutCase{"StereoTwoLanesFlat", 2, 44100, 3001, false, kFlatCuts, true},
    LayoutCase{"MonoTwoLanesSmoothCuts", 1, 44100, 3001, false, kSmoothCuts, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A whole block through the four-lane loop and the two-lane loop: the same
// samples, rings and sections, with the feeding frames ending at an odd
// frame so that the equalizer steps change parity in mid-block.
TEST(CorvaneKernel, WideAndNarrowLoopsAgree)
{
    if (!avxUsable())
        GTEST_SKIP() << "no AVX here";
    const int32_t rate = 44100, length = 60 * rate;
    EchoBlock block{};
    block.decayLeft = 0.6f, block.decayRight = 0.7f;
    block.volumeLeft = 1.0f, block.volumeRight = 0.8f;
    block.sign = -1.0f;
    block.delayLeft = 7, block.delayRight = 3;
    block.enableEq = 1, block.echoBounce = 1;

    struct Result {
        std::vector<float> samples, left, right;
        BandFilter sections[BAND_FILTERS];
    } results[2];
    for (int wide = 0; wide < 2; wide++) {
        scrambleSections(5);
        primeBandFilters(&equalizer, rate);
        setBandWeights(&equalizer, kCuts);
        Result &r = results[wide];
        r.left.assign(std::size_t(length) + 1, 0.0f);
        r.right.assign(std::size_t(length) + 1, 0.0f);
        EchoRing left, right;
        startEchoRing(&left, r.left.data(), length);
        startEchoRing(&right, r.right.data(), length);
        wideLoop = wide;
        r.samples = noise(2000, 2, 20000.0f, 9);
        for (int32_t open : {2000, 1001, 0}) {  // whole blocks, then one that stops feeding at frame 1001
            block.openFrames = open;
            echoStereo(&left, &right, &equalizer, &block, r.samples.data(), 1000);
            echoStereo(&left, &right, &equalizer, &block, r.samples.data() + 2000, 999);
        }
        std::memcpy(r.sections, bandFilters, sizeof r.sections);
    }
    wideLoop = -1;
    EXPECT_EQ(results[1].samples, results[0].samples);
    EXPECT_TRUE(results[1].left == results[0].left);
    EXPECT_TRUE(results[1].right == results[0].right);
    for (int k = 0; k < BAND_FILTERS; k++)
        EXPECT_TRUE(sameBits(results[1].sections[k], results[0].sections[k])) << "section " << k;
}

// What a stream through the kernel leaves: the samples, both rings, and the
// sections after each block that records them.
struct StreamResult {
    std::vector<float> samples, left, right;
    std::vector<BandFilter> sections;
};

// Runs run(channels, result) in mono and in both stereo loops, once stepping
// every section and once skipping silence at rest, and expects the same bits.
template <class Run>
void expectSkippingChangesNoBit(Run run)
{
    for (int loop = 0; loop < 3; loop++) {  // mono, stereo two lanes, stereo four lanes
        const int channels = loop == 0 ? 1 : 2;
        if (loop == 2 && !avxUsable())
            continue;
        wideLoop = loop == 2;
        StreamResult results[2];
        for (int skipping = 0; skipping < 2; skipping++) {
            silenceSkipping = skipping;
            run(channels, results[skipping]);
        }
        SCOPED_TRACE(loop == 0 ? "mono" : loop == 1 ? "stereo, two lanes" : "stereo, four lanes");
        const StreamResult &skipped = results[1], &stepped = results[0];
        ASSERT_EQ(skipped.samples.size(), stepped.samples.size());
        EXPECT_EQ(std::memcmp(skipped.samples.data(), stepped.samples.data(), stepped.samples.size() * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(skipped.left.data(), stepped.left.data(), stepped.left.size() * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(skipped.right.data(), stepped.right.data(), stepped.right.size() * sizeof(float)), 0);
        ASSERT_EQ(skipped.sections.size(), stepped.sections.size());
        for (std::size_t k = 0; k < stepped.sections.size(); k++)
            EXPECT_TRUE(sameBits(skipped.sections[k], stepped.sections[k]))
                << "block " << k / BAND_FILTERS << ", section " << k % BAND_FILTERS;
    }
    wideLoop = -1;
    silenceSkipping = 1;
}

void recordSections(StreamResult &r) { r.sections.insert(r.sections.end(), bandFilters, bandFilters + BAND_FILTERS); }

// One block of a stream through the kernel: its settings and its input.
struct StreamBlock {
    enum Input { Noise, Silence, NegativeZeros, MixedZeros } input;
    int32_t frames;
    bool eq;
    bool cut;        // kCuts, else every band flat
    float decay;
    bool feedInput;  // the input enters the rings
};

// Silence through sections at rest skips their steps; the samples, the rings
// and the sections come out as when every step is taken, to the bit (signed
// zeros included), in mono and in both stereo loops: a flat equalizer comes to
// rest in a long silence, bands are switched on in the middle of it and meet
// a burst, the equalizer is switched on while an echo tail is in the ring, and
// zeros of both signs reach the rings and the sections at rest.
TEST(CorvaneKernel, SilenceThroughSectionsAtRestIsSkippedBitForBit)
{
    const int32_t rate = 8000, length = 60 * rate;
    std::vector<StreamBlock> stream = {
        {StreamBlock::Noise, 2000, true, false, 0.3f, true},
    };
    for (int i = 0; i < 20; i++)  // ten seconds: the echo dies and the sections come to rest
        stream.push_back({StreamBlock::Silence, 4000, true, false, 0.3f, true});
    stream.push_back({StreamBlock::Silence, 1001, true, true, 0.3f, true});  // bands on in mid-silence
    stream.push_back({StreamBlock::Noise, 999, true, true, 0.3f, true});
    for (int i = 0; i < 20; i++)
        stream.push_back({StreamBlock::Silence, 4000, true, true, 0.3f, true});
    stream.push_back({StreamBlock::Noise, 1000, false, true, 0.5f, true});    // a tail without the equalizer,
    stream.push_back({StreamBlock::Silence, 3000, true, true, 0.5f, true});   // then the equalizer on it
    for (int i = 0; i < 20; i++)
        stream.push_back({StreamBlock::Silence, 4000, true, false, 0.3f, true});
    stream.push_back({StreamBlock::NegativeZeros, 500, true, false, 0.3f, true});
    stream.push_back({StreamBlock::Noise, 700, true, false, 0.3f, true});
    stream.push_back({StreamBlock::MixedZeros, 2000, true, false, 0.0f, false});  // -0 fed from W < 0
    stream.push_back({StreamBlock::MixedZeros, 3000, true, true, 0.3f, true});
    for (int i = 0; i < 20; i++)
        stream.push_back({StreamBlock::Silence, 4000, true, true, 0.3f, true});
    stream.push_back({StreamBlock::MixedZeros, 3000, true, true, 0.3f, false});

    bool cameToRest = false;
    expectSkippingChangesNoBit([&](int channels, StreamResult &r) {
        std::memset(&equalizer, 0, sizeof equalizer);
        primeBandFilters(&equalizer, rate);
        r.left.assign(std::size_t(length) + 1, 0.0f);
        r.right.assign(std::size_t(length) + 1, 0.0f);
        EchoRing left, right;
        startEchoRing(&left, r.left.data(), length);
        startEchoRing(&right, r.right.data(), length);
        uint32_t seed = 20;
        for (const StreamBlock &b : stream) {
            std::vector<float> samples = noise(b.frames, channels, 20000.0f, seed++);
            for (float &x : samples)
                if (b.input == StreamBlock::Silence)
                    x = 0.0f;
                else if (b.input == StreamBlock::NegativeZeros)
                    x = -0.0f;
                else if (b.input == StreamBlock::MixedZeros)
                    x = x < 0 ? -0.0f : 0.0f;
            setBandWeights(&equalizer, b.cut ? kCuts : kFlatCuts);
            EchoBlock block{};
            block.decayLeft = b.decay, block.decayRight = b.decay * 0.5f;
            block.volumeLeft = 1.0f, block.volumeRight = 0.7f;
            block.sign = -1.0f;
            block.delayLeft = 40, block.delayRight = 23;
            block.enableEq = b.eq;
            block.openFrames = b.feedInput ? b.frames : 0;
            if (channels == 1)
                echoMono(&left, &equalizer, &block, samples.data(), b.frames);
            else
                echoStereo(&left, &right, &equalizer, &block, samples.data(), b.frames);
            r.samples.insert(r.samples.end(), samples.begin(), samples.end());
            bool atRest = true;
            for (int k = 0; k < channels * EQ_BANDS; k++) {
                const BandFilter &f = bandFilters[k % EQ_BANDS + (k / EQ_BANDS) * RIGHT_FILTERS];
                for (double v : {f.x1, f.x2, f.y1, f.y2})
                    atRest = atRest && sameBits(v, 0.0);
            }
            cameToRest = cameToRest || atRest;
        }
        recordSections(r);
    });
    EXPECT_TRUE(cameToRest);
}

// Sections whose histories are zeros, some of them -0, are not at rest: the
// next two steps of +0 make them so. A -0 echo arriving right after a silent
// span meets what those steps left (-0 - (+0) is -0, -0 - (-0) is +0), so
// skipping that span would change the signs of W and of the zeros that the
// rings and the samples take from it.
TEST(CorvaneKernel, ZerosOfEitherSignAreKeptAroundSkippedSilence)
{
    const int32_t rate = 8000, length = 60 * rate, frames = 256, delayL = 40, delayR = 23;
    const int32_t span = std::min(delayL, delayR);
    for (const int32_t *bandCuts : {kFlatCuts, kCuts}) {
        SCOPED_TRACE(bandCuts == kFlatCuts ? "flat" : "cut");
        expectSkippingChangesNoBit([&](int channels, StreamResult &r) {
            std::memset(&equalizer, 0, sizeof equalizer);
            primeBandFilters(&equalizer, rate);
            setBandWeights(&equalizer, bandCuts);
            for (BandFilter &f : bandFilters)
                f.x1 = f.x2 = f.y1 = f.y2 = -0.0;
            r.left.assign(std::size_t(length) + 1, 0.0f);
            r.right.assign(std::size_t(length) + 1, 0.0f);
            // The second span reads -0 from both rings (in mono, with the right delay).
            const int32_t monoDelay = delayR;
            for (int32_t i = span; i < 2 * span; i++) {
                int32_t p = 1 + i - (channels == 1 ? monoDelay : delayL);
                r.left[std::size_t(p <= 0 ? p + length : p)] = -0.0f;
                p = 1 + i - delayR;
                r.right[std::size_t(p <= 0 ? p + length : p)] = -0.0f;
            }
            EchoRing left, right;
            startEchoRing(&left, r.left.data(), length);
            startEchoRing(&right, r.right.data(), length);
            left.zeroedTo = right.zeroedTo = length;  // every slot holds its value
            EchoBlock block{};
            block.decayLeft = block.decayRight = 0.5f;
            block.volumeLeft = block.volumeRight = 1.0f;
            block.sign = -1.0f;
            block.delayLeft = channels == 1 ? monoDelay : delayL, block.delayRight = delayR;
            block.enableEq = 1;
            block.openFrames = 0;  // the rings take decay * W alone, with its sign
            r.samples.assign(std::size_t(frames) * channels, -0.0f);
            // A block of the silent span alone, then the rest.
            for (int32_t first : {0, span}) {
                const int32_t count = first == 0 ? span : frames - span;
                float *samples = r.samples.data() + std::size_t(first) * channels;
                if (channels == 1)
                    echoMono(&left, &equalizer, &block, samples, count);
                else
                    echoStereo(&left, &right, &equalizer, &block, samples, count);
                recordSections(r);
            }
        });
    }
}

TEST(CorvaneKernel, CoefficientsAreComputedOncePerRate)
{
    std::memset(bandFilters, 0, sizeof bandFilters);
    primeBandFilters(&equalizer, 44100);
    const double g44100 = bandFilters[3].g;
    EXPECT_EQ(bandFilters[3].cachedFrequency, 250);
    EXPECT_EQ(bandFilters[3].cachedSampleRate, 44100);

    // A marked coefficient survives every use at the same rate...
    bandFilters[3].g = bandFilters[13].g = 12345.0;
    primeBandFilters(&equalizer, 44100);
    EchoBands bands;
    setBandWeights(&equalizer, kCuts);
    loadEchoBands(&bands, &equalizer, 2);
    storeEchoBands(&bands, &equalizer);
    stepBandFilter(&equalizer, 3, 1.0, 250, 44100);
    EXPECT_EQ(bandFilters[3].g, 12345.0);
    EXPECT_EQ(bandFilters[13].g, 12345.0);

    // ...and is computed again for another rate, and for the first again.
    primeBandFilters(&equalizer, 48000);
    EXPECT_EQ(bandFilters[3].cachedSampleRate, 48000);
    EXPECT_NE(bandFilters[3].g, 12345.0);
    EXPECT_NE(bandFilters[3].g, g44100);
    primeBandFilters(&equalizer, 44100);
    EXPECT_EQ(bandFilters[3].g, g44100);
    EXPECT_EQ(bandFilters[13].g, g44100);
}

TEST(CorvaneKernel, PrimingAdvancesTheSectionsInUseByOneSilentSample)
{
    std::memset(bandFilters, 0, sizeof bandFilters);
    primeBandFilters(&equalizer, 44100);
    for (const BandFilter &f : bandFilters) {
        EXPECT_EQ(f.x1, 0.0);
        EXPECT_EQ(f.x2, 0.0);
        EXPECT_EQ(f.y1, 0.0);
        EXPECT_EQ(f.y2, 0.0);
    }

    // At 22050 Hz the 16 kHz band is left out: its sections keep everything.
    scrambleSections(11);
    BandFilter before[BAND_FILTERS];
    std::memcpy(before, bandFilters, sizeof before);
    primeBandFilters(&equalizer, 22050);
    for (int k : {9, 19})
        EXPECT_TRUE(sameBits(bandFilters[k], before[k])) << "section " << k;
    for (int k : {0, 8, 10, 18}) {
        EXPECT_EQ(bandFilters[k].x1, 0.0);
        EXPECT_EQ(bandFilters[k].x2, before[k].x1);
        EXPECT_EQ(bandFilters[k].y2, before[k].y1);
        EXPECT_EQ(bandFilters[k].cachedSampleRate, 22050);
    }
}

// Rings whose memory starts out as NaN give the same echo as rings cleared
// in full, whatever the delays and block lengths, through wraps of the ring
// and delays of the whole ring.
TEST(CorvaneKernel, RingsAreSilentWhereverTheEchoFirstReads)
{
    const int32_t length = 600;  // 10 Hz
    struct Step {
        int32_t delayLeft, delayRight, count;
    };
    const Step steps[] = {{5, 590, 17}, {600, 1, 40}, {300, 450, 250}, {1, 600, 333},
                          {599, 2, 5}, {77, 77, 1500}, {600, 600, 700}};
    for (int channels : {1, 2}) {
        std::vector<float> outputs[2];
        for (int poisoned = 0; poisoned < 2; poisoned++) {
            const float fill = poisoned ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
            std::vector<float> left(length + 1, fill), right(length + 1, fill);
            EchoRing ringL, ringR;
            startEchoRing(&ringL, left.data(), length);
            startEchoRing(&ringR, right.data(), length);
            uint32_t seed = 1;
            for (const Step &s : steps) {
                EchoBlock block{};
                block.decayLeft = block.decayRight = 0.5f;
                block.volumeLeft = block.volumeRight = 1.0f;
                block.sign = 1.0f;
                block.delayLeft = s.delayLeft, block.delayRight = s.delayRight;
                block.openFrames = s.count;
                auto samples = noise(s.count, channels, 100.0f, seed++);
                if (channels == 1)
                    echoMono(&ringL, &equalizer, &block, samples.data(), s.count);
                else
                    echoStereo(&ringL, &ringR, &equalizer, &block, samples.data(), s.count);
                outputs[poisoned].insert(outputs[poisoned].end(), samples.begin(), samples.end());
            }
        }
        ASSERT_EQ(outputs[1].size(), outputs[0].size());
        for (std::size_t i = 0; i < outputs[0].size(); i++)
            if (!(outputs[1][i] == outputs[0][i])) {
                ADD_FAILURE() << (channels == 1 ? "mono" : "stereo") << " sample " << i << ": " << outputs[1][i]
                              << ", expected " << outputs[0][i];
                break;
            }
    }
}

// Decay at 100 % with the 62 to 500 Hz bands cut by 15 dB lifts a few low
// frequencies above unity around the loop: with the shortest delay the echo
// grows by a few per cent a sample. It holds at the feed limit instead of
// overflowing, in mono and in both stereo loops, and every output stays
// finite (before, the rings overflowed within a second of audio).
TEST(CorvaneKernel, AnEchoWithALoopGainAboveOneStaysFinite)
{
    const int32_t rate = 44100, length = 60 * rate;
    const int32_t cuts[EQ_BANDS] = {0, 15000, 15000, 15000, 15000};
    for (int loop = 0; loop < 3; loop++) {  // mono, stereo narrow, stereo wide
        const int channels = loop == 0 ? 1 : 2;
        if (loop == 2 && !avxUsable())
            continue;
        wideLoop = loop == 2;
        std::memset(&equalizer, 0, sizeof equalizer);
        primeBandFilters(&equalizer, rate);
        setBandWeights(&equalizer, cuts);
        std::vector<float> left(std::size_t(length) + 1), right(std::size_t(length) + 1);
        EchoRing ringL, ringR;
        startEchoRing(&ringL, left.data(), length);
        startEchoRing(&ringR, right.data(), length);
        EchoBlock block{};
        block.decayLeft = block.decayRight = 1.0f;
        block.volumeLeft = block.volumeRight = 1.0f;
        block.sign = 1.0f;
        block.delayLeft = block.delayRight = 1;
        block.enableEq = 1;
        float loudest = 0;
        for (uint32_t seed = 1; seed <= 40; seed++) {
            auto samples = noise(4096, channels, 20000.0f, seed);
            block.openFrames = 4096;
            if (channels == 1)
                echoMono(&ringL, &equalizer, &block, samples.data(), 4096);
            else
                echoStereo(&ringL, &ringR, &equalizer, &block, samples.data(), 4096);
            for (std::size_t i = 0; i < samples.size(); i++) {
                ASSERT_TRUE(std::isfinite(samples[i])) << "loop " << loop << ", block " << seed << ", sample " << i;
                loudest = std::max(loudest, std::fabs(samples[i]));
            }
        }
        EXPECT_GT(loudest, 1e29f) << "loop " << loop << ": the echo was expected to reach the feed limit";
        for (const auto *ring : {&left, &right})
            for (float v : *ring)
                ASSERT_LE(std::fabs(v), float(ECHO_FEED_LIMIT));
    }
    wideLoop = -1;
}

}  // namespace
}  // namespace xfm::test
