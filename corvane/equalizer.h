/* The successive-echo equalizer: ten band-pass sections per channel inside
 * the echo's feedback loop, each adding its weighted output to the signal,
 * so that every repeat is coloured once more than the one before.
 *
 * The twenty sections (0 to 9 left or mono, 10 to 19 right; section k and
 * k + 10 share band k) live in the module: shared by every instance and
 * never cleared, their histories carry over from run to run. */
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
extern BandFilter bandFilters[BAND_FILTERS];

/* Once at the start of every run: takes the run's sample rate and advances
 * every section in use by one sample of silence. */
void primeBandFilters(int32_t sampleRate);

/* Once per block: weight_k = 10^(-cut_k / 20000) - 1 from the band cuts in
 * thousandths of a decibel. */
void setBandWeights(const int32_t cut[EQ_BANDS]);

/* One step of section k at centre frequency f and rate fs. */
double stepBandFilter(int k, double x, int16_t frequency, int32_t sampleRate);

/* W = A + sum of weight_k * y_k over the bands in use, stepping sections
 * firstFilter to firstFilter + 9. */
double equalizeEcho(int firstFilter, double a);

/* Both channels at once: lane 0 is the left channel (section k), lane 1 the
 * right (section k + 10). Every lane performs exactly the operations of
 * stepBandFilter and equalizeEcho, in the same order, so the results are
 * those of the scalar path bit for bit. The state is copied out of the
 * module for a block and back again after it. */
typedef struct StereoBands {
    __m128d g[EQ_BANDS], c1[EQ_BANDS], c2[EQ_BANDS], weight[EQ_BANDS];
    __m128d x1[EQ_BANDS], x2[EQ_BANDS], y1[EQ_BANDS], y2[EQ_BANDS];
    int count; /* bands in use: 0 to count - 1 */
} StereoBands;

void loadStereoBands(StereoBands *bands);
void storeStereoBands(const StereoBands *bands);

static inline __m128d equalizeStereo(StereoBands *b, int count, __m128d a)
{
    __m128d w = a;
    for (int k = 0; k < count; k++) {
        __m128d y = _mm_sub_pd(_mm_sub_pd(_mm_sub_pd(_mm_mul_pd(b->g[k], a), _mm_mul_pd(b->g[k], b->x2[k])),
                                          _mm_mul_pd(b->c1[k], b->y1[k])),
                               _mm_mul_pd(b->c2[k], b->y2[k]));
        b->y2[k] = b->y1[k];
        b->x2[k] = b->x1[k];
        b->x1[k] = a;
        b->y1[k] = y;
        w = _mm_add_pd(w, _mm_mul_pd(b->weight[k], y));
    }
    return w;
}

#ifdef __cplusplus
}
#endif

#endif
