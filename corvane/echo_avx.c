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
    /* The weighted band outputs that W adds up (see sumBands), as indexes
     * of 128-bit halves: band k < 5 is the low half of register k, band
     * k >= 5 the high half of register k - 5. */
    int terms;
    int term[EQ_BANDS];
} WideBands;

static __m256d join(__m128d low, __m128d high)
{
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1);
}

static int weightIsPlusZero(__m128d weight)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castpd_si128(weight), _mm_setzero_si128())) == 0xFFFF;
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
    wide->terms = 0;
    for (int k = 0; k < EQ_BANDS; k++)
        if (k == 0 || !weightIsPlusZero(bands->weight[k]))
            wide->term[wide->terms++] = k < HALF_BANDS ? 2 * k : 2 * (k - HALF_BANDS) + 1;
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

/* One step of the five four-lane sections for the delay-line outputs A,
 * rotating as in EchoBands: it reads the previous step from set 1 - parity
 * and the one before from set parity, and overwrites set parity. */
ALWAYS_INLINE void stepBands(const WideBands *b, __m256d gx[2][HALF_BANDS], __m256d y[2][HALF_BANDS], __m128d a,
                             int parity, __m256d weighted[HALF_BANDS])
{
    const __m256d a4 = join(a, a);
    for (int j = 0; j < HALF_BANDS; j++) {
        const __m256d gxNow = _mm256_mul_pd(b->g[j], a4);
        const __m256d yNow = _mm256_sub_pd(
            _mm256_sub_pd(_mm256_sub_pd(gxNow, gx[parity][j]), _mm256_mul_pd(b->c1[j], y[1 - parity][j])),
            _mm256_mul_pd(b->c2[j], y[parity][j]));
        gx[parity][j] = gxNow;
        y[parity][j] = yNow;
        weighted[j] = _mm256_mul_pd(b->weight[j], yNow);
    }
}

/* Steps every section once for each of the n delay-line outputs A in in[]
 * and leaves the weighted band outputs, four lanes each, in weighted[t]. The
 * histories stay in local variables for the whole chunk: each step's y waits
 * on the one before it in registers instead of through memory, and the five
 * recursions run side by side. Frames go in pairs, so that the two sets
 * trade places without a move. */
ALWAYS_INLINE void weighBands(WideBands *b, EchoBands *bands, const __m128d *in, int32_t n,
                              __m256d weighted[][HALF_BANDS])
{
    __m256d gx[2][HALF_BANDS], y[2][HALF_BANDS];
    for (int q = 0; q < 2; q++)
        for (int j = 0; j < HALF_BANDS; j++) {
            gx[q][j] = b->gx[q][j];
            y[q][j] = b->y[q][j];
        }
    int32_t t = 0;
    if ((bands->steps & 1) && t < n) {
        stepBands(b, gx, y, in[t], 1, weighted[t]);
        t++;
    }
    for (; t + 1 < n; t += 2) {
        stepBands(b, gx, y, in[t], 0, weighted[t]);
        stepBands(b, gx, y, in[t + 1], 1, weighted[t + 1]);
    }
    if (t < n)
        stepBands(b, gx, y, in[t], 0, weighted[t]);
    for (int q = 0; q < 2; q++)
        for (int j = 0; j < HALF_BANDS; j++) {
            b->gx[q][j] = gx[q][j];
            b->y[q][j] = y[q][j];
        }
    if (n >= 1) {
        bands->inputBefore = n >= 2 ? in[n - 2] : bands->lastInput;
        bands->lastInput = in[n - 1];
    }
    bands->steps += n;
}

/* W = A + weight_0 y_0 + ... + weight_9 y_9, added in this order. */
ALWAYS_INLINE __m128d sumAllBands(__m128d a, const __m256d weighted[HALF_BANDS])
{
    __m128d w = a;
    for (int j = 0; j < HALF_BANDS; j++)
        w = _mm_add_pd(w, _mm256_castpd256_pd128(weighted[j]));
    for (int j = 0; j < HALF_BANDS; j++)
        w = _mm_add_pd(w, _mm256_extractf128_pd(weighted[j], 1));
    return w;
}

/* W as sumAllBands gives it, leaving out the bands whose weight is +0 (but
 * band 0). Their terms are zeros, or NaN: adding a zero changes no sum that
 * is not itself a zero, so the two sums keep the same values along the way
 * and may differ only in the sign of a zero; and the sections of a channel
 * all take the same input A from finite histories, so that one is NaN only
 * when all are, band 0's term with them. Where the shorter sum comes out as
 * a zero or NaN, W is the full sum. */
ALWAYS_INLINE __m128d sumBands(const WideBands *b, __m128d a, const __m256d weighted[HALF_BANDS])
{
    if (b->terms == EQ_BANDS)
        return sumAllBands(a, weighted);
    const __m128d *half = (const __m128d *)weighted;
    __m128d w = a;
    for (int i = 0; i < b->terms; i++)
        w = _mm_add_pd(w, half[b->term[i]]);
    const __m128d doubtful = _mm_or_pd(_mm_cmpeq_pd(w, _mm_setzero_pd()), _mm_cmpunord_pd(w, w));
    if (__builtin_expect(_mm_movemask_pd(doubtful) != 0, 0))
        return sumAllBands(a, weighted);
    return w;
}

/* The ten additions of W depend on each other, one after the other, but not
 * on the frames around them: a chunk of frames first steps the sections of
 * every frame, then sums and feeds them, so that the sums of neighbouring
 * frames run side by side. A chunk is no longer than the shorter delay, so
 * every slot it reads was fed before it began; each frame still reads its
 * slot before any later frame feeds one. */
enum { CHUNK_FRAMES = 64 };

/* The delay-line outputs of the next n frames: the slots they read follow
 * one another around each ring, as the slots they feed do. */
ALWAYS_INLINE void stereoEchoInAhead(const Frames *f, int32_t n, __m128d in[])
{
    int32_t pL = f->positionL - f->delayL, pR = f->positionR - f->delayR;
    if (pL <= 0)
        pL += f->length;
    if (pR <= 0)
        pR += f->length;
    for (int32_t t = 0; t < n; t++) {
        in[t] = pair(f->slotL[pL], f->slotR[pR]);
        if (++pL > f->length)
            pL = 1;
        if (++pR > f->length)
            pR = 1;
    }
}

ALWAYS_INLINE void wideChunk(Frames *f, WideBands *wide, float *frames, int32_t n, int open)
{
    __m128d in[CHUNK_FRAMES];
    __m256d weighted[CHUNK_FRAMES][HALF_BANDS];
    stereoEchoInAhead(f, n, in);
    weighBands(wide, f->bands, in, n, weighted);
    for (int32_t t = 0; t < n; t++)
        stereoEchoOut(f, frames + 2 * t, sumBands(wide, in[t], weighted[t]), open);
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
