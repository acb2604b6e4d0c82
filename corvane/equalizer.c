/*
 * Runs the band-pass sections of the echo loop and moves their state between scalar records, which
 * persist across blocks, and paired SSE2 registers used within a block. primeBandFilters comes
 * first in a run, since it sets the rate and band count that loadEchoBands reads. In each block
 * setBandWeights must precede loadEchoBands, which copies the weights; storeEchoBands then returns
 * the histories, which would otherwise be lost.
 */
#include "corvane/equalizer.h"

#include <math.h>

#include "dsp/lanes.h"
#include "dsp/power.h"
#include "dsp/sine.h"

static const double PI = 3.141592653589793;

/* Must ascend, as primeBandFilters stops counting at the first band too high for the rate; no
   entry may be 0, which marks an empty cache. */
const int16_t bandFrequency[EQ_BANDS] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};


/* For 4000 Hz at a rate of 16000, omega is pi/2 and alpha 0.5: the normaliser is 2/3, c1 about 0,
   c2 and g both 1/3. */
static void computeCoefficients(BandFilter *f, int16_t frequency, int32_t sampleRate)
{
    const double omega = 2.0 * PI * frequency / sampleRate;
    const double alpha = 0.5 * sine(omega);
    f->normaliser = 1 / (1 + alpha);
    f->c1 = -2 * cosine(omega) * f->normaliser;
    f->c2 = (1 - alpha) * f->normaliser;
    f->g = alpha * f->normaliser;
}

static void refreshCoefficients(BandFilter *f, int16_t frequency, int32_t sampleRate)
{
    if (f->cachedFrequency != frequency || f->cachedSampleRate != sampleRate) {
        f->cachedFrequency = frequency;
        f->cachedSampleRate = sampleRate;
        computeCoefficients(f, frequency, sampleRate);
    }
}

double stepBandFilter(EchoEqualizer *eq, int k, double x, int16_t frequency, int32_t sampleRate)
{
    BandFilter *f = &eq->sections[k];
    refreshCoefficients(f, frequency, sampleRate);
    /* Reads the histories before they shift; the order of operations must match equalizeEcho, or
       the two would round differently. */
    const double y = f->g * x - f->g * f->x2 - f->c1 * f->y1 - f->c2 * f->y2;
    f->y2 = f->y1;
    f->x2 = f->x1;
    f->x1 = x;
    f->y1 = y;
    return y;
}

void primeBandFilters(EchoEqualizer *eq, int32_t sampleRate)
{
    eq->sampleRate = sampleRate;
    eq->bandsInUse = 0;
    /* Strictly below: at 32000 Hz the 16000 Hz band fails 32000 < 32000, leaving 9 bands. */
    while (eq->bandsInUse < EQ_BANDS && 2 * (int32_t)bandFrequency[eq->bandsInUse] < sampleRate)
        eq->bandsInUse++;
    for (int k = 0; k < BAND_FILTERS; k++) {
        const int band = k % EQ_BANDS;
        if (band < eq->bandsInUse)
            stepBandFilter(eq, k, 0.0, bandFrequency[band], sampleRate);
    }
}

void setBandWeights(EchoEqualizer *eq, const int32_t cut[EQ_BANDS])
{
    for (int k = 0; k < EQ_BANDS; k++)
        if (cut[k] != eq->cut[k]) {
            eq->cut[k] = cut[k];
            /* The constants multiply to -1/20000: a cut of 6000 gives 10^-0.3 - 1, about -0.499,
               leaving about half the amplitude at the band's centre. */
            eq->weight[k] = powerOfTen(cut[k] * (1.0 / 15000) * -0.75) - 1;
        }
}

/* A host may hand over samples that are not finite, and a section that has
 * taken one in keeps NaN in its history; since nothing else ever clears the
 * sections, every later echo through them would come out NaN.
 * Such a section starts again from rest at the next block. */
static void restIfNotFinite(BandFilter *f)
{
    if (!isfinite(f->x1) || !isfinite(f->x2) || !isfinite(f->y1) || !isfinite(f->y2))
        f->x1 = f->x2 = f->y1 = f->y2 = 0.0;
}

void loadEchoBands(EchoBands *bands, EchoEqualizer *eq, int channels)
{
    /* In mono its zero coefficients fill lane 1, and the right sections stay untouched. */
    static const BandFilter silent = {0};
    const int bandsInUse = eq->bandsInUse;
    bands->count = bandsInUse;
    bands->channels = channels;
    bands->steps = 0;
    bands->lastInput = bands->inputBefore = _mm_setzero_pd();
    for (int k = 0; k < bandsInUse; k++) {
        BandFilter *left = &eq->sections[k];
        const BandFilter *right = &silent;
        refreshCoefficients(left, bandFrequency[k], eq->sampleRate);
        restIfNotFinite(left);
        if (channels == 2) {
            BandFilter *r = &eq->sections[RIGHT_FILTERS + k];
            refreshCoefficients(r, bandFrequency[k], eq->sampleRate);
            restIfNotFinite(r);
            right = r;
        }
        bands->g[k] = pair(left->g, right->g);
        bands->c1[k] = pair(left->c1, right->c1);
        bands->c2[k] = pair(left->c2, right->c2);
        bands->weight[k] = _mm_set1_pd(eq->weight[k]);
        bands->x1[k] = pair(left->x1, right->x1);
        bands->x2[k] = pair(left->x2, right->x2);
        /* The step of parity 0 comes first: set 1 is the previous step. */
        bands->gx[1][k] = _mm_mul_pd(bands->g[k], bands->x1[k]);
        bands->gx[0][k] = _mm_mul_pd(bands->g[k], bands->x2[k]);
        bands->y[1][k] = pair(left->y1, right->y1);
        bands->y[0][k] = pair(left->y2, right->y2);
    }
}

void storeEchoBands(const EchoBands *bands, EchoEqualizer *eq)
{
    /* After 3 steps, of parities 0, 1, 0, this is (3 + 1) & 1 = 0; after none it is 1, where
       loadEchoBands put y1. */
    const int previous = (bands->steps + 1) & 1; /* the set the last step wrote */
    for (int k = 0; k < bands->count; k++) {
        __m128d x1 = bands->x1[k], x2 = bands->x2[k];
        if (bands->steps >= 2) {
            x1 = bands->lastInput;
            x2 = bands->inputBefore;
        } else if (bands->steps == 1) {
            /* After a single step inputBefore holds only the initial zero, so the older input must
               come from before the block. */
            x2 = x1;
            x1 = bands->lastInput;
        }
        for (int right = 0; right < bands->channels; right++) {
            BandFilter *f = &eq->sections[right * RIGHT_FILTERS + k];
            f->x1 = lane(x1, right);
            f->x2 = lane(x2, right);
            f->y1 = lane(bands->y[previous][k], right);
            f->y2 = lane(bands->y[1 - previous][k], right);
        }
    }
}
