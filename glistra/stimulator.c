#include "glistra/stimulator.h"

#include <emmintrin.h>
#include <math.h>

#include "dsp/quiet_floats.h"
#include "dsp/sine.h"
#include "glistra/shaper.h"

static const double pi = 3.141592653589793;

static void shaperSetup(SideChain *chain, double factor)
{
    chain->piDrive = pi * factor;
    chain->sineScale = 1.0 / sine(chain->piDrive);
    chain->threshold = 1.0 / factor;
}

/* The settings step is 0.005 %; the mix is kept as a float. */
static float mixFactor(int32_t mix)
{
    return (float)(mix * 4.999999873689376e-05);
}

/* The cutoff the dialog shows, in single precision. */
static float cutoffHz(int32_t cutoff, float ceiling)
{
    float hz = (float)cutoff * (float)(1 / GLISTRA_CUTOFF_STEPS_PER_HZ) + (float)GLISTRA_CUTOFF_MIN_HZ;
    return hz < ceiling ? hz : ceiling;
}

void sideChainMono(SideChain *chain, int32_t mix, int32_t drive, int32_t cutoff, uint32_t sampleRate)
{
    shaperSetup(chain, 0.3 + 3e-05 * drive);
    chain->mix = mixFactor(mix);
    chain->cutoff = cutoffHz(cutoff, (float)(sampleRate / 2));
    chain->sampleRate = sampleRate;
}

/* The stereo path derives its drive constants from 0.3 in single precision
 * (0.3f, and 0.3f x 0.0001 per step) and has a lower cutoff ceiling. */
void sideChainStereo(SideChain *chain, int32_t mix, int32_t drive, int32_t cutoff, uint32_t sampleRate)
{
    shaperSetup(chain, 0.30000001192092896 + 3.0000001192092897e-05 * drive);
    chain->mix = mixFactor(mix);
    chain->cutoff = cutoffHz(cutoff, (float)(sampleRate * 0.4761905074119568));
    chain->sampleRate = sampleRate;
}

/* The product exceeds every integer for wild settings, so it is limited
 * before it is truncated; a negative spread acts as none. */
int32_t spreadFrames(int32_t stereoSpread, uint32_t sampleRate)
{
    double frames = stereoSpread * 5e-05 * sampleRate * 0.04;
    if (frames >= SPREAD_SLOTS)
        return SPREAD_SLOTS;
    if (frames <= 0.0)
        return 0;
    return (int32_t)frames;
}

void startStimulatorBlock(StimulatorBlock *block, const volatile StimulatorSettings *settings, int stereo,
                          uint32_t sampleRate)
{
    if (!stereo) {
        sideChainMono(&block->chains[0], settings->mixLeft, settings->driveLeft, settings->cutoffLeft, sampleRate);
        return;
    }
    sideChainStereo(&block->chains[0], settings->mixLeft, settings->driveLeft, settings->cutoffLeft, sampleRate);
    sideChainStereo(&block->chains[1], settings->mixRight, settings->driveRight, settings->cutoffRight, sampleRate);
    block->spread = spreadFrames(settings->stereoSpread, sampleRate);
}

/* Recomputes the coefficients when the cutoff or the rate has changed. */
static void highPassTune(HighPassSlot *slot, float cutoff, uint32_t sampleRate)
{
    if (cutoff == slot->cachedCutoff && sampleRate == slot->cachedRate)
        return;
    slot->cachedCutoff = cutoff;
    slot->cachedRate = sampleRate;
    double w0 = 2.0 * pi * cutoff / sampleRate;
    double alpha = 0.5 * sine(w0);
    double cosineW0 = cosine(w0);
    double g = 1.0 / (1.0 + alpha);
    slot->normaliser = g;
    slot->a1 = -2.0 * cosineW0 * g;
    slot->a2 = (1.0 - alpha) * g;
    slot->b1 = -(1.0 + cosineW0) * g;
    slot->b0 = slot->b1 * -0.5;
}

/* A cutoff below 0 Hz makes the section unstable, and a host may hand over
 * samples that are not finite; either leaves memories that would turn every
 * later output through them into NaN, since nothing else clears them. Such
 * a section starts again from rest at the next block. */
static void restIfNotFinite(HighPassSlot *slot)
{
    if (!isfinite(slot->x1) || !isfinite(slot->x2) || !isfinite(slot->y1) || !isfinite(slot->y2))
        slot->x1 = slot->x2 = slot->y1 = slot->y2 = 0.0;
}

/* Samples are on the 16-bit scale; the shaper works on u = y / 32768, and
 * multiplying by 2^-15 is dividing by 32768, to the bit. */
static const double inverseFullScale = 0x1p-15;

/* A block runs in chunks of CHUNK_FRAMES in three passes: the high-pass
 * recursion, bound by its own latency, which also forms the arguments pi D u
 * of the shaper's sines; the sines of the whole chunk, many at a time
 * (dsp/sine.h); and the shaper and the mix, in vectors
 * (glistra/shaper_lanes.h). */
enum { CHUNK_FRAMES = 256 };

static void highPassRun(HighPassSlot *slot, const SideChain *chain, const float *in, double *out, double *angles,
                        int32_t n)
{
    const double b0 = slot->b0, b1 = slot->b1, a1 = slot->a1, a2 = slot->a2, piDrive = chain->piDrive;
    double x1 = slot->x1, x2 = slot->x2, y1 = slot->y1, y2 = slot->y2;
    for (int32_t i = 0; i < n; i++) {
        double x = in[i];
        double y = b0 * (x + x2) + b1 * x1 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x;
        y2 = y1, y1 = y;
        out[i] = y;
        angles[i] = piDrive * (y * inverseFullScale);
    }
    slot->x1 = x1, slot->x2 = x2, slot->y1 = y1, slot->y2 = y2;
}

/* The two channels' sections of n stereo frames, side by side in the two
 * lanes of an SSE2 register (left in the low lane), each lane doing exactly
 * the operations of highPassRun. The right section hears its input through
 * the delay line; out and angles receive the left and right values
 * interleaved. Returns the delay index after the last frame. */
static int32_t highPassPairRun(HighPassSlot slots[2], const SideChain chains[2], const float *frames,
                               float *delayLine, int32_t index, int32_t spread, double *out, double *angles,
                               int32_t n)
{
    HighPassSlot *left = &slots[0], *right = &slots[1];
    const __m128d b0 = _mm_set_pd(right->b0, left->b0), b1 = _mm_set_pd(right->b1, left->b1);
    const __m128d a1 = _mm_set_pd(right->a1, left->a1), a2 = _mm_set_pd(right->a2, left->a2);
    const __m128d piDrive = _mm_set_pd(chains[1].piDrive, chains[0].piDrive);
    const __m128d scale = _mm_set1_pd(inverseFullScale);
    __m128d x1 = _mm_set_pd(right->x1, left->x1), x2 = _mm_set_pd(right->x2, left->x2);
    __m128d y1 = _mm_set_pd(right->y1, left->y1), y2 = _mm_set_pd(right->y2, left->y2);
    for (int32_t i = 0; i < n; i++) {
        float delayed = delayLine[index];
        delayLine[index] = frames[2 * i + 1];
        if (++index >= spread)
            index = 0;
        __m128d x = _mm_set_pd(delayed, frames[2 * i]);
        __m128d feedForward = _mm_add_pd(_mm_mul_pd(b0, _mm_add_pd(x, x2)), _mm_mul_pd(b1, x1));
        __m128d y = _mm_sub_pd(_mm_sub_pd(feedForward, _mm_mul_pd(a1, y1)), _mm_mul_pd(a2, y2));
        x2 = x1, x1 = x;
        y2 = y1, y1 = y;
        _mm_storeu_pd(&out[2 * i], y);
        _mm_storeu_pd(&angles[2 * i], _mm_mul_pd(piDrive, _mm_mul_pd(y, scale)));
    }
    _mm_storel_pd(&left->x1, x1), _mm_storeh_pd(&right->x1, x1);
    _mm_storel_pd(&left->x2, x2), _mm_storeh_pd(&right->x2, x2);
    _mm_storel_pd(&left->y1, y1), _mm_storeh_pd(&right->y1, y1);
    _mm_storel_pd(&left->y2, y2), _mm_storeh_pd(&right->y2, y2);
    return index;
}

/* The shaper's constants of the left (or only) and right chains. */
static ShaperConstants shaperConstants(const SideChain *left, const SideChain *right)
{
    return (ShaperConstants){{left->sineScale, right->sineScale},
                             {left->threshold, right->threshold},
                             {left->mix, right->mix}};
}

/* Four lanes where the processor and the system support AVX. Asked for
 * every block (a read of what the run-time library found at start-up), so
 * that kernels on several threads share nothing they write. */
static Shape *usableShape(void)
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") ? shapeFourLanes : shapeTwoLanes;
}

void stimulateMono(StimulatorMemory *memory, const SideChain *chain, float *samples, int32_t frames,
                   const volatile int32_t *effectOnly)
{
    if (frames <= 0)
        return;
    const QuietFloats quiet = quietFloatsBegin();
    HighPassSlot *slot = &memory->highPass[0];
    highPassTune(slot, chain->cutoff, chain->sampleRate);
    restIfNotFinite(slot);
    const ShaperConstants shaper = shaperConstants(chain, chain);
    Shape *shape = usableShape();
    /* the angles, then their sines; both whole vectors long */
    double filtered[CHUNK_FRAMES + 3], waves[CHUNK_FRAMES + 3];
    for (int32_t first = 0; first < frames; first += CHUNK_FRAMES) {
        float *chunk = samples + first;
        int32_t n = frames - first < CHUNK_FRAMES ? frames - first : CHUNK_FRAMES;
        highPassRun(slot, chain, chunk, filtered, waves, n);
        sines(waves, n);
        for (int32_t i = n; i < n + 3; i++)
            filtered[i] = waves[i] = 0.0;
        shape(&shaper, filtered, waves, chunk, n, 1, effectOnly);
    }
    quietFloatsEnd(quiet);
}

void stimulateStereo(StimulatorMemory *memory, const SideChain chains[2], int32_t spread, float *samples,
                     int32_t frames, const volatile int32_t *effectOnly)
{
    if (frames <= 0)
        return;
    const QuietFloats quiet = quietFloatsBegin();
    HighPassSlot *slots = memory->highPass;
    float *delayLine = memory->spreadDelay;
    if (spread > SPREAD_SLOTS)
        spread = SPREAD_SLOTS;
    int32_t index = memory->spreadIndex;
    if (index < 0 || index >= SPREAD_SLOTS)
        index = 0;
    highPassTune(&slots[0], chains[0].cutoff, chains[0].sampleRate);
    highPassTune(&slots[1], chains[1].cutoff, chains[1].sampleRate);
    restIfNotFinite(&slots[0]);
    restIfNotFinite(&slots[1]);
    const ShaperConstants shaper = shaperConstants(&chains[0], &chains[1]);
    Shape *shape = usableShape();
    /* the angles, then their sines; both whole vectors long */
    double filtered[2 * CHUNK_FRAMES + 2], waves[2 * CHUNK_FRAMES + 2];
    for (int32_t first = 0; first < frames; first += CHUNK_FRAMES) {
        float *chunk = samples + 2 * first;
        int32_t n = frames - first < CHUNK_FRAMES ? frames - first : CHUNK_FRAMES;
        index = highPassPairRun(slots, chains, chunk, delayLine, index, spread, filtered, waves, n);
        sines(waves, 2 * n);
        filtered[2 * n] = filtered[2 * n + 1] = waves[2 * n] = waves[2 * n + 1] = 0.0;
        shape(&shaper, filtered, waves, chunk, 2 * n, 2, effectOnly);
    }
    memory->spreadIndex = index;
    quietFloatsEnd(quiet);
}

/* The shaper and mix in the two lanes of SSE2. */
#define SHAPER_LANES 2
#define SHAPE_FUNCTION shapeTwoLanes
#include "glistra/shaper_lanes.h"
