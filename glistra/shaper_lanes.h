/* The shaper and the mix of a chunk in vectors of SHAPER_LANES doubles: two
 * lanes of SSE2 (stimulator.c) or four of AVX (shaper_avx.c, for processors
 * that have it). Each lane does the stimulator's operations for its sample
 * in their order, so both widths give the same bits. Private to the
 * kernel. */
#include <immintrin.h>

#include "glistra/shaper.h"

typedef double ShaperLanes __attribute__((vector_size(SHAPER_LANES * 8)));
typedef int64_t ShaperMask __attribute__((vector_size(SHAPER_LANES * 8)));

/* All ones in the lanes whose frame is dry, from a bit a frame (set where
 * effect only was on): mono frames take a lane each, stereo frames two. */
static const int64_t dryMonoMasks[1 << SHAPER_LANES][SHAPER_LANES] = {
#if SHAPER_LANES == 4
    {-1, -1, -1, -1}, {0, -1, -1, -1}, {-1, 0, -1, -1}, {0, 0, -1, -1}, {-1, -1, 0, -1}, {0, -1, 0, -1},
    {-1, 0, 0, -1},   {0, 0, 0, -1},   {-1, -1, -1, 0}, {0, -1, -1, 0}, {-1, 0, -1, 0},  {0, 0, -1, 0},
    {-1, -1, 0, 0},   {0, -1, 0, 0},   {-1, 0, 0, 0},   {0, 0, 0, 0},
#else
    {-1, -1}, {0, -1}, {-1, 0}, {0, 0},
#endif
};
static const int64_t dryStereoMasks[1 << (SHAPER_LANES / 2)][SHAPER_LANES] = {
#if SHAPER_LANES == 4
    {-1, -1, -1, -1}, {0, 0, -1, -1}, {-1, -1, 0, 0}, {0, 0, 0, 0},
#else
    {-1, -1}, {0, 0},
#endif
};

/* The harmonics v from high-passed values y and the sines of pi D u: 1 - u
 * above the threshold 1 / D, else sin(pi D u) / sin(pi D) - u, where nothing
 * bounds y from below (a NaN u stays on the sine); then dry + M v 32768. */
static inline ShaperLanes shapeLanes(ShaperLanes y, ShaperLanes s, ShaperLanes dry, ShaperLanes sineScale,
                                     ShaperLanes threshold, ShaperLanes mix)
{
    const ShaperLanes u = y * 0x1p-15; /* y / 32768, to the bit */
    const ShaperMask above = (ShaperMask)(u > threshold);
    const ShaperLanes onSine = s * sineScale - u, beyond = 1.0 - u;
    const ShaperLanes v = (ShaperLanes)(((ShaperMask)beyond & above) | ((ShaperMask)onSine & ~above));
    return dry + mix * v * 32768.0;
}

/* count samples (channels interleaved) become dry + M v 32768 in single
 * precision, dry being the sample or, while effect only is on (read for
 * every frame), 0. y and sines hold count values rounded up to whole
 * vectors. */
void SHAPE_FUNCTION(const ShaperConstants *c, const double *y, const double *sines, float *samples, int32_t count,
                    int channels, const volatile int32_t *effectOnly)
{
    ShaperLanes sineScale, threshold, mix;
    for (int l = 0; l < SHAPER_LANES; l++) {
        sineScale[l] = c->sineScale[l % 2];
        threshold[l] = c->threshold[l % 2];
        mix[l] = c->mix[l % 2];
    }
    const int framesPerVector = SHAPER_LANES / channels;
    const int64_t(*masks)[SHAPER_LANES] = channels == 2 ? dryStereoMasks : dryMonoMasks;
    for (int32_t i = 0; i < count; i += SHAPER_LANES) {
        ShaperLanes yl, s;
        __builtin_memcpy(&yl, &y[i], sizeof yl);
        __builtin_memcpy(&s, &sines[i], sizeof s);
        const int32_t n = count - i < SHAPER_LANES ? count - i : SHAPER_LANES;
        unsigned wet = 0;
        for (int f = 0; f < framesPerVector; f++)
            if (f * channels < n)
                wet |= (unsigned)(*effectOnly != 0) << f;
        ShaperMask keep;
        __builtin_memcpy(&keep, masks[wet], sizeof keep);
        ShaperLanes x;
        float out[SHAPER_LANES];
        if (n == SHAPER_LANES) {
#if SHAPER_LANES == 4
            x = (ShaperLanes)_mm256_cvtps_pd(_mm_loadu_ps(&samples[i]));
#else
            x = (ShaperLanes)_mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i *)&samples[i])));
#endif
        } else {
            for (int l = 0; l < SHAPER_LANES; l++)
                x[l] = l < n ? samples[i + l] : 0.0;
        }
        const ShaperLanes result =
            shapeLanes(yl, s, (ShaperLanes)((ShaperMask)x & keep), sineScale, threshold, mix);
#if SHAPER_LANES == 4
        _mm_storeu_ps(out, _mm256_cvtpd_ps((__m256d)result));
#else
        _mm_storel_pi((__m64 *)out, _mm_cvtpd_ps((__m128d)result));
#endif
        if (n == SHAPER_LANES)
            __builtin_memcpy(&samples[i], out, sizeof out);
        else
            for (int l = 0; l < n; l++)
                samples[i + l] = out[l];
    }
}
