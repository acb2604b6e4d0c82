#include "glistra/stimulator.h"

#include <math.h>

static const double pi = 3.141592653589793;

/* Samples are on the 16-bit scale; the shaper works on +-1. */
static const double fullScale = 32768.0;

static void shaperSetup(SideChain *chain, double factor)
{
    chain->piDrive = pi * factor;
    chain->sineScale = 1.0 / sin(chain->piDrive);
    chain->threshold = 1.0 / factor;
}

/* The settings step is 0.005 %; the mix is kept as a float. */
static float mixFactor(int32_t mix)
{
    return (float)(mix * 4.999999873689376e-05);
}

static float cutoffHz(int32_t cutoff, float ceiling)
{
    float hz = (float)cutoff * 0.5f + 5000.0f;
    return hz < ceiling ? hz : ceiling;
}

void sideChainMono(SideChain *chain, int32_t mix, int32_t drive, int32_t cutoff, uint32_t sampleRate)
{
    shaperSetup(chain, 0.3 + 3e-05 * drive);
    chain->mix = mixFactor(mix);
    chain->cutoff = cutoffHz(cutoff, (float)(sampleRate / 2));
    chain->sampleRate = sampleRate;
}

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

void highPassTune(HighPassSlot *slot, float cutoff, uint32_t sampleRate)
{
    if (cutoff == slot->cachedCutoff && sampleRate == slot->cachedRate)
        return;
    slot->cachedCutoff = cutoff;
    slot->cachedRate = sampleRate;
    double w0 = 2.0 * pi * cutoff / sampleRate;
    double alpha = 0.5 * sin(w0);
    double cosine = cos(w0);
    double g = 1.0 / (1.0 + alpha);
    slot->normaliser = g;
    slot->a1 = -2.0 * cosine * g;
    slot->a2 = (1.0 - alpha) * g;
    slot->b1 = -(1.0 + cosine) * g;
    slot->b0 = slot->b1 * -0.5;
}

/* Nothing bounds y from below: large negative inputs stay on the sine. */
static inline double harmonics(const SideChain *chain, double y)
{
    double u = y / fullScale;
    if (u > chain->threshold)
        return 1.0 - u;
    return sin(chain->piDrive * u) * chain->sineScale - u;
}

static inline float mixed(const SideChain *chain, double dry, double harmonics)
{
    return (float)(dry + chain->mix * harmonics * fullScale);
}

/* The coefficients and memories live in the slot; the loops work on copies
 * and store the memories back at the end of the block. */
void stimulateMono(HighPassSlot *slot, const SideChain *chain, float *samples, int32_t frames,
                   const volatile int32_t *effectOnly)
{
    if (frames <= 0)
        return;
    highPassTune(slot, chain->cutoff, chain->sampleRate);
    const double b0 = slot->b0, b1 = slot->b1, a1 = slot->a1, a2 = slot->a2;
    double x1 = slot->x1, x2 = slot->x2, y1 = slot->y1, y2 = slot->y2;
    for (int32_t i = 0; i < frames; i++) {
        double x = samples[i];
        double y = b0 * (x + x2) + b1 * x1 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x;
        y2 = y1, y1 = y;
        double dry = *effectOnly ? 0.0 : x;
        samples[i] = mixed(chain, dry, harmonics(chain, y));
    }
    slot->x1 = x1, slot->x2 = x2, slot->y1 = y1, slot->y2 = y2;
}

void stimulateStereo(HighPassSlot slots[2], const SideChain chains[2], float *delayLine,
                     int32_t *delayIndex, int32_t spread, float *samples, int32_t frames,
                     const volatile int32_t *effectOnly)
{
    if (frames <= 0)
        return;
    if (spread > SPREAD_SLOTS)
        spread = SPREAD_SLOTS;
    int32_t index = *delayIndex;
    if (index < 0 || index >= SPREAD_SLOTS)
        index = 0;
    HighPassSlot *left = &slots[0], *right = &slots[1];
    highPassTune(left, chains[0].cutoff, chains[0].sampleRate);
    highPassTune(right, chains[1].cutoff, chains[1].sampleRate);
    const double lb0 = left->b0, lb1 = left->b1, la1 = left->a1, la2 = left->a2;
    const double rb0 = right->b0, rb1 = right->b1, ra1 = right->a1, ra2 = right->a2;
    double lx1 = left->x1, lx2 = left->x2, ly1 = left->y1, ly2 = left->y2;
    double rx1 = right->x1, rx2 = right->x2, ry1 = right->y1, ry2 = right->y2;
    for (int32_t i = 0; i < frames; i++) {
        double l = samples[2 * i];
        float r = samples[2 * i + 1];
        double delayed = delayLine[index];
        delayLine[index] = r;
        if (++index >= spread)
            index = 0;

        double yl = lb0 * (l + lx2) + lb1 * lx1 - la1 * ly1 - la2 * ly2;
        lx2 = lx1, lx1 = l;
        ly2 = ly1, ly1 = yl;
        double yr = rb0 * (delayed + rx2) + rb1 * rx1 - ra1 * ry1 - ra2 * ry2;
        rx2 = rx1, rx1 = delayed;
        ry2 = ry1, ry1 = yr;

        int wet = *effectOnly != 0;
        samples[2 * i] = mixed(&chains[0], wet ? 0.0 : l, harmonics(&chains[0], yl));
        samples[2 * i + 1] = mixed(&chains[1], wet ? 0.0 : r, harmonics(&chains[1], yr));
    }
    left->x1 = lx1, left->x2 = lx2, left->y1 = ly1, left->y2 = ly2;
    right->x1 = rx1, right->x2 = rx2, right->y1 = ry1, right->y2 = ry2;
    *delayIndex = index;
}
