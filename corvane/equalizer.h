/* The successive-echo equalizer: ten band-pass sections per channel inside
 * the echo's feedback loop, each adding its weighted output to the signal,
 * so that every repeat is coloured once more than the one before.
 *
 * The twenty sections (0 to 9 left or mono, 10 to 19 right; section k and
 * k + 10 share band k) live in an EchoEqualizer the caller owns and passes
 * in: the plug-in library keeps one for every instance, never cleared, so
 * that their histories carry over from run to run. */
#ifndef CORVANE_EQUALIZER_H
#define CORVANE_EQUALIZER_H

#include <emmintrin.h>
#include <stdint.h>

#include "corvane/settings.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    BAND_FILTERS = 2 * EQ_BANDS,
    RIGHT_FILTERS = EQ_BANDS, /* first section of the right channel */
};

/* One second-order band-pass section (gain 1 at its centre, Q = 1) with the
 * coefficients cached for the frequency and rate they were computed for. */
typedef struct BandFilter {
    int16_t cachedFrequency; /* 0 before the first computation */
    int32_t cachedSampleRate;
    double normaliser;       /* 1 / (1 + alpha) */
    double c1;               /* -2 cos(omega) / (1 + alpha) */
    double c2;               /* (1 - alpha) / (1 + alpha) */
    double g;                /* alpha / (1 + alpha) */
    double x2, y1, y2, x1;   /* inputs and outputs of the last two steps */
} BandFilter;

extern const int16_t bandFrequency[EQ_BANDS];

/* Everything the equalizer keeps: its sections, and what the current run
 * and block set. All zero is a valid start (sections at rest, no
 * coefficients yet). */
typedef struct EchoEqualizer {
    BandFilter sections[BAND_FILTERS];
    int32_t sampleRate; /* of the current run */
    /* A band at or above half the sample rate would give an unstable section
     * or one tuned to an alias, so it is left out: its sections are not
     * stepped and add nothing. The frequencies ascend: bands 0 to
     * bandsInUse - 1 are used. */
    int bandsInUse;
    double weight[EQ_BANDS]; /* of the current block */
    int32_t cut[EQ_BANDS];   /* the cuts the weights belong to */
} EchoEqualizer;

/* One step of section k at centre frequency f and rate fs:
 * y = g x - g x2 - c1 y1 - c2 y2, recomputing the coefficients first when f
 * or fs differ from the cached ones. */
double stepBandFilter(EchoEqualizer *eq, int k, double x, int16_t frequency, int32_t sampleRate);

/* Once at the start of every run: takes the run's sample rate and advances
 * every section in use by one sample of silence. */
void primeBandFilters(EchoEqualizer *eq, int32_t sampleRate);

/* Once per block: weight_k = 10^(-cut_k / 20000) - 1 from the band cuts in
 * thousandths of a decibel, computed again only for a cut that changed (a
 * cut of 0 has the weight 0 an all-zero record holds). */
void setBandWeights(EchoEqualizer *eq, const int32_t cut[EQ_BANDS]);

/* The sections of one block, taken out of the equalizer by loadEchoBands
 * and put back by storeEchoBands. Lane 0 of every register is the left (or only)
 * channel, lane 1 the right; in mono lane 1 idles on silence.
 *
 * Within a block the coefficients cannot change, so g x2 is the product g x
 * of two steps ago: the histories keep those products instead of the inputs.
 * They rotate between two sets instead of being shifted: the step with
 * parity q reads the previous step from set 1 - q and the one before from
 * set q, and overwrites set q. */
typedef struct EchoBands {
    __m128d g[EQ_BANDS], c1[EQ_BANDS], c2[EQ_BANDS], weight[EQ_BANDS];
    __m128d gx[2][EQ_BANDS], y[2][EQ_BANDS];
    __m128d x1[EQ_BANDS], x2[EQ_BANDS]; /* inputs before the block */
    __m128d lastInput, inputBefore;
    int32_t steps; /* taken in this block */
    int count;     /* bands in use: 0 to count - 1 */
    int channels;
} EchoBands;

void loadEchoBands(EchoBands *bands, EchoEqualizer *eq, int channels);
void storeEchoBands(const EchoBands *bands, EchoEqualizer *eq);

/* W = A + weight_0 y_0 + weight_1 y_1 + ... (added in this order) for the
 * delay-line outputs A of both channels, stepping every section in use once;
 * parity is that of bands->steps. Each lane performs the operations of
 * stepBandFilter in their order, so the results are the same to the bit. */
static inline __m128d equalizeEcho(EchoBands *b, int count, __m128d a, int parity)
{
    __m128d *gxOld = b->gx[parity], *yOld = b->y[parity], *yPrevious = b->y[1 - parity];
    __m128d w = a;
    for (int k = 0; k < count; k++) {
        const __m128d gx = _mm_mul_pd(b->g[k], a);
        const __m128d y = _mm_sub_pd(_mm_sub_pd(_mm_sub_pd(gx, gxOld[k]), _mm_mul_pd(b->c1[k], yPrevious[k])),
                                     _mm_mul_pd(b->c2[k], yOld[k]));
        gxOld[k] = gx;
        yOld[k] = y;
        w = _mm_add_pd(w, _mm_mul_pd(b->weight[k], y));
    }
    b->inputBefore = b->lastInput;
    b->lastInput = a;
    b->steps++;
    return w;
}

#ifdef __cplusplus
}
#endif

#endif
