/* The stereo loop with all ten bands in use, for processors with AVX (chosen
 * at run time). Its registers hold four lanes: left and right of band k in
 * the low half, of band k + 5 in the high half, so five steps do the work of
 * ten. Every lane performs the operations of stepBandFilter in their order,
 * and the weighted band outputs are added to A one by one from band 0 to
 * band 9 as in equalizeEcho: the results are those of the two-lane loop to
 * the bit. */
#include <immintrin.h>

#include "corvane/frames.h"
#include "dsp/target_avx.h"

TARGET_AVX_BEGIN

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

/* Steps every section once for the delay-line outputs A of both channels and
 * leaves the weighted band outputs, four lanes each, in weighted. */
ALWAYS_INLINE void weighBands(WideBands *b, EchoBands *bands, __m128d a, int parity, __m256d weighted[HALF_BANDS])
{
    const __m256d a4 = join(a, a);
    __m256d *gxOld = b->gx[parity], *yOld = b->y[parity], *yPrevious = b->y[1 - parity];
    for (int j = 0; j < HALF_BANDS; j++) {
        const __m256d gx = _mm256_mul_pd(b->g[j], a4);
        const __m256d y = _mm256_sub_pd(
            _mm256_sub_pd(_mm256_sub_pd(gx, gxOld[j]), _mm256_mul_pd(b->c1[j], yPrevious[j])),
            _mm256_mul_pd(b->c2[j], yOld[j]));
        gxOld[j] = gx;
        yOld[j] = y;
        weighted[j] = _mm256_mul_pd(b->weight[j], y);
    }
    bands->inputBefore = bands->lastInput;
    bands->lastInput = a;
    bands->steps++;
}

/* W = A + weight_0 y_0 + ... + weight_9 y_9, added in this order. */
ALWAYS_INLINE __m128d sumBands(__m128d a, const __m256d weighted[HALF_BANDS])
{
    __m128d w = a;
    for (int j = 0; j < HALF_BANDS; j++)
        w = _mm_add_pd(w, _mm256_castpd256_pd128(weighted[j]));
    for (int j = 0; j < HALF_BANDS; j++)
        w = _mm_add_pd(w, _mm256_extractf128_pd(weighted[j], 1));
    return w;
}

/* The ten additions of W depend on each other, one after the other, but not
 * on the frames around them: a chunk of frames first steps the sections of
 * every frame, then sums and feeds them, so that the sums of neighbouring
 * frames run side by side. A chunk is no longer than the shorter delay, so
 * every slot it reads was fed before it began; each frame still reads its
 * slot before any later frame feeds one. */
enum { CHUNK_FRAMES = 64 };

/* The delay-line outputs of the frame t frames after the current one. */
ALWAYS_INLINE __m128d stereoEchoInAhead(const Frames *f, int32_t t)
{
    int32_t qL = f->positionL + t, qR = f->positionR + t;
    if (qL > f->length)
        qL -= f->length;
    if (qR > f->length)
        qR -= f->length;
    int32_t pL = qL - f->delayL, pR = qR - f->delayR;
    if (pL <= 0)
        pL += f->length;
    if (pR <= 0)
        pR += f->length;
    return pair(f->slotL[pL], f->slotR[pR]);
}

ALWAYS_INLINE void wideChunk(Frames *f, WideBands *wide, float *frames, int32_t n, int open)
{
    __m128d in[CHUNK_FRAMES];
    __m256d weighted[CHUNK_FRAMES][HALF_BANDS];
    EchoBands *bands = f->bands;
    int32_t t = 0;
    if ((bands->steps & 1) && t < n) {
        in[t] = stereoEchoInAhead(f, t);
        weighBands(wide, bands, in[t], 1, weighted[t]);
        t++;
    }
    for (; t + 1 < n; t += 2) {
        in[t] = stereoEchoInAhead(f, t);
        weighBands(wide, bands, in[t], 0, weighted[t]);
        in[t + 1] = stereoEchoInAhead(f, t + 1);
        weighBands(wide, bands, in[t + 1], 1, weighted[t + 1]);
    }
    if (t < n) {
        in[t] = stereoEchoInAhead(f, t);
        weighBands(wide, bands, in[t], 0, weighted[t]);
    }
    for (t = 0; t < n; t++)
        stereoEchoOut(f, frames + 2 * t, sumBands(in[t], weighted[t]), open);
}

ALWAYS_INLINE void wideFrames(Frames *f, WideBands *wide, float *samples, int32_t first, int32_t end, int open)
{
    int32_t most = f->delayL < f->delayR ? f->delayL : f->delayR;
    if (most > CHUNK_FRAMES)
        most = CHUNK_FRAMES;
    for (int32_t i = first; i < end;) {
        const int32_t n = end - i < most ? end - i : most;
        wideChunk(f, wide, samples + 2 * i, n, open);
        i += n;
    }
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

TARGET_AVX_END
