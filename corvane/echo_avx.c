/* The stereo loop with all ten bands in use, for processors with AVX (chosen
 * at run time). Its registers hold four lanes: left and right of band k in
 * the low half, of band k + 5 in the high half, so five steps do the work of
 * ten. Every lane performs the operations of stepBandFilter in their order,
 * and the weighted band outputs are added to A one by one from band 0 to
 * band 9 as in equalizeEcho: the results are those of the two-lane loop to
 * the bit. */
#include <immintrin.h>

#include "corvane/frames.h"

/* Clang knows no target pragma (the fuzz build uses it). */
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx")
#endif

enum { HALF_BANDS = EQ_BANDS / 2 };

typedef struct WideBands {
    __m256d g[HALF_BANDS], c1[HALF_BANDS], c2[HALF_BANDS], weight[HALF_BANDS];
    __m256d gx[2][HALF_BANDS], y[2][HALF_BANDS]; /* rotating as in EchoBands */
} WideBands;

static __m256d join(__m128d low, __m128d high)
{
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1);
}

static void widen(WideBands *wide, const EchoBands *bands)
{
    for (int j = 0; j < HALF_BANDS; j++) {
        wide->g[j] = join(bands->g[j], bands->g[j + HALF_BANDS]);
        wide->c1[j] = join(bands->c1[j], bands->c1[j + HALF_BANDS]);
        wide->c2[j] = join(bands->c2[j], bands->c2[j + HALF_BANDS]);
        wide->weight[j] = join(bands->weight[j], bands->weight[j + HALF_BANDS]);
        for (int q = 0; q < 2; q++) {
            wide->gx[q][j] = join(bands->gx[q][j], bands->gx[q][j + HALF_BANDS]);
            wide->y[q][j] = join(bands->y[q][j], bands->y[q][j + HALF_BANDS]);
        }
    }
}

static void narrow(EchoBands *bands, const WideBands *wide)
{
    for (int j = 0; j < HALF_BANDS; j++)
        for (int q = 0; q < 2; q++) {
            bands->gx[q][j] = _mm256_castpd256_pd128(wide->gx[q][j]);
            bands->gx[q][j + HALF_BANDS] = _mm256_extractf128_pd(wide->gx[q][j], 1);
            bands->y[q][j] = _mm256_castpd256_pd128(wide->y[q][j]);
            bands->y[q][j + HALF_BANDS] = _mm256_extractf128_pd(wide->y[q][j], 1);
        }
}

FRAME_STEP __m128d equalizeWide(WideBands *b, EchoBands *bands, __m128d a, int parity)
{
    const __m256d a4 = join(a, a);
    __m256d *gxOld = b->gx[parity], *yOld = b->y[parity], *yPrevious = b->y[1 - parity];
    __m256d weighted[HALF_BANDS];
    for (int j = 0; j < HALF_BANDS; j++) {
        const __m256d gx = _mm256_mul_pd(b->g[j], a4);
        const __m256d y = _mm256_sub_pd(
            _mm256_sub_pd(_mm256_sub_pd(gx, gxOld[j]), _mm256_mul_pd(b->c1[j], yPrevious[j])),
            _mm256_mul_pd(b->c2[j], yOld[j]));
        gxOld[j] = gx;
        yOld[j] = y;
        weighted[j] = _mm256_mul_pd(b->weight[j], y);
    }
    __m128d w = a;
    for (int j = 0; j < HALF_BANDS; j++)
        w = _mm_add_pd(w, _mm256_castpd256_pd128(weighted[j]));
    for (int j = 0; j < HALF_BANDS; j++)
        w = _mm_add_pd(w, _mm256_extractf128_pd(weighted[j], 1));
    bands->inputBefore = bands->lastInput;
    bands->lastInput = a;
    bands->steps++;
    return w;
}

FRAME_STEP void wideFrame(Frames *f, WideBands *wide, float *frame, int parity, int open)
{
    const __m128d a = stereoEchoIn(f);
    stereoEchoOut(f, frame, equalizeWide(wide, f->bands, a, parity), open);
}

FRAME_STEP void wideFrames(Frames *f, WideBands *wide, float *samples, int32_t first, int32_t end, int open)
{
    int32_t i = first;
    if ((f->bands->steps & 1) && i < end) {
        wideFrame(f, wide, samples + 2 * i, 1, open);
        i++;
    }
    for (; i + 1 < end; i += 2) {
        wideFrame(f, wide, samples + 2 * i, 0, open);
        wideFrame(f, wide, samples + 2 * (i + 1), 1, open);
    }
    if (i < end)
        wideFrame(f, wide, samples + 2 * i, 0, open);
}

void stereoFramesWide(Frames *f, float *samples, int32_t first, int32_t end, int open)
{
    WideBands wide;
    widen(&wide, f->bands);
    if (open)
        wideFrames(f, &wide, samples, first, end, 1);
    else
        wideFrames(f, &wide, samples, first, end, 0);
    narrow(f->bands, &wide);
}

#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
