/* The sine's first step in vectors of SINE_LANES doubles: two lanes of SSE2
 * (dsp/sine_two_lanes.c), four of AVX2 with fused multiply-adds
 * (dsp/sine_four_lanes.c) or eight of AVX-512 (dsp/sine_eight_lanes.c).
 * Compiled once for each width, as SINE_LANES_FUNCTION; every width does
 * the same operations in each lane. Private to dsp/.
 *
 * 1. x = k 2 pi / 2048 + r, |r| <= pi / 2048 (a hair more), with k the
 *    integer nearest x 2048 / (2 pi) and r = rh + rl to about 2^-113: 2 pi /
 *    2048 in three parts, the first product taken exactly (x - k part1 is a
 *    double for |k| < 2^40), the second with its rounding error.
 * 2. The quarter-turn symmetries take k into the first quarter turn:
 *    sin x = +-(sin a cos b + cos a sin b), a = 2 pi j / 2048 with
 *    0 <= j <= 512 from a table in two doubles each, b = +-r.
 * 3. sin a cos b + cos a sin b = S + C b + S (cos b - 1) + C (sin b - b):
 *    S + C b as a double and its exact rest, the small rest in doubles,
 *    the two tails from Taylor polynomials.
 * 4. The rounding test: with h + l the result and E a bound on its error,
 *    the lane is decided when h + (l + E) and h + (l - E) round to the same
 *    double. E = EPS_STEP |S| + EPS_RESULT |h| + EPS_ABSOLUTE, from the
 *    error of each operation (u = 2^-53, |b| <= R = 0.001535):
 *    - the terms in S: cos b - 1 evaluated (3 u), less b rl (1 u), times S
 *      (1 u), the last sum (1 u), each relative to |S| R^2 / 2: 7.07e-6 u
 *      |S| = 2^-70.11 |S|;
 *    - the terms in C: sin b - b evaluated (4 u), times C (1 u), three sums
 *      (3 u), C's low part left out (1 u), each relative to |b|^3 / 6:
 *      1.5 u |b|^3, at most 1.5 u R^2 |h| = 2^-71.06 |h|;
 *    - the reduction, about 2^-113.9 whatever the argument (2^-112 taken);
 *    - the rest (the tables' low parts, the sums of the small terms, the
 *      test's own roundings) of the order of 2^-104 |h|, which the margins
 *      of the first two bounds take in (EPS_STEP and EPS_RESULT are 1.6
 *      times the figures above).
 *    The bound holds for both widths: a fused multiply-add rounds once
 *    where the two-lane code rounds twice.
 * (On 3 million arguments of the engines' kinds the largest error of h + l
 * was 0.29 of E.) Lanes beyond FAST_LIMIT, not finite or undecided go to
 * the second step (dsp/sine_accurate.c): 2e-5 to 4e-5 of the engines'
 * arguments. */
#include <immintrin.h>
#include <stdint.h>
#include <string.h>

#include "dsp/maths_tables.h"
#include "dsp/sine_constants.h"
#include "dsp/sine_steps.h"

#define SINE_ALWAYS_INLINE static inline __attribute__((always_inline))

typedef double Lanes __attribute__((vector_size(SINE_LANES * 8)));
typedef int64_t LaneMask __attribute__((vector_size(SINE_LANES * 8)));
typedef uint64_t LaneBits __attribute__((vector_size(SINE_LANES * 8)));

#define ROUNDER 0x1.8p52       /* t + 1.5 2^52 - 1.5 2^52 rounds t to an integer */
#define SPLITTER 134217729.0   /* 2^27 + 1: a double into two halves of 26 bits */
#define FAST_LIMIT 0x1p31      /* |k| < 2^40 */
#define TINY 0x1p-26           /* below it sin x rounds to x */
#define EPS_STEP 0x1.8p-70
#define EPS_RESULT 0x1.8p-71
#define EPS_ABSOLUTE 0x1p-112

SINE_ALWAYS_INLINE Lanes lanesOf(double v)
{
    return (Lanes){0} + v;
}

SINE_ALWAYS_INLINE Lanes selectLanes(LaneMask mask, Lanes whenSet, Lanes otherwise)
{
    return (Lanes)(((LaneBits)whenSet & (LaneBits)mask) | ((LaneBits)otherwise & ~(LaneBits)mask));
}

SINE_ALWAYS_INLINE Lanes magnitudeOf(Lanes v)
{
    return (Lanes)((LaneBits)v & ~((LaneBits){0} + ((uint64_t)1 << 63)));
}

SINE_ALWAYS_INLINE int everyLane(LaneMask mask)
{
#if SINE_LANES == 8
    return _mm512_cmpneq_epi64_mask((__m512i)mask, _mm512_setzero_si512()) == 0xFF;
#elif SINE_LANES == 4
    return _mm256_movemask_pd((__m256d)mask) == 15;
#else
    return _mm_movemask_pd((__m128d)mask) == 3;
#endif
}

#if SINE_LANES >= 4
/* The fused multiply-adds of the width: _mm256_ or _mm512_ functions. */
#if SINE_LANES == 8
typedef __m512d FusedLanes;
#define FUSED(name) _mm512_##name
#else
typedef __m256d FusedLanes;
#define FUSED(name) _mm256_##name
#endif

/* a b + c, rounded once. */
#define MUL_ADD(a, b, c) ((Lanes)FUSED(fmadd_pd)((FusedLanes)(a), (FusedLanes)(b), (FusedLanes)(c)))

/* a b - p exactly, for p the rounded product a b. */
SINE_ALWAYS_INLINE Lanes productError(Lanes a, Lanes b, Lanes p)
{
    return (Lanes)FUSED(fmsub_pd)((FusedLanes)a, (FusedLanes)b, (FusedLanes)p);
}

/* x - k c, where it is a double. */
SINE_ALWAYS_INLINE Lanes exactRemainder(Lanes x, Lanes k, double c)
{
    return (Lanes)FUSED(fnmadd_pd)((FusedLanes)k, (FusedLanes)lanesOf(c), (FusedLanes)x);
}
#else
#define MUL_ADD(a, b, c) ((a) * (b) + (c))

SINE_ALWAYS_INLINE Lanes highHalf(Lanes a)
{
    const Lanes t = a * SPLITTER;
    return t - (t - a);
}

/* Dekker's product: each half times each half is exact. */
SINE_ALWAYS_INLINE Lanes productError(Lanes a, Lanes b, Lanes p)
{
    const Lanes ah = highHalf(a), al = a - ah, bh = highHalf(b), bl = b - bh;
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

/* x - p is exact (Sterbenz: p lies within a factor of two of x, or is 0),
 * and so is the last difference, which is a double. */
SINE_ALWAYS_INLINE Lanes exactRemainder(Lanes x, Lanes k, double c)
{
    const Lanes p = k * c;
    return (x - p) - productError(k, lanesOf(c), p);
}
#endif

/* sin(x + quarterTurns pi / 2) in every lane where |x| < FAST_LIMIT, in
 * *result; returns the mask of the lanes whose rounding it decided. */
SINE_ALWAYS_INLINE LaneMask firstStep(Lanes x, int quarterTurns, Lanes *result)
{
    const LaneBits signBit = (LaneBits){0} + ((uint64_t)1 << 63);
    const LaneMask inRange = (LaneMask)(magnitudeOf(x) < FAST_LIMIT);
    x = selectLanes(inRange, x, lanesOf(0.0)); /* others work on 0 */

    const Lanes shifted = x * STEPS_PER_RADIAN + ROUNDER;
    const Lanes k = shifted - ROUNDER;
    /* The low bits of shifted hold k; a cosine is a quarter turn on. */
    const LaneBits index = ((LaneBits)shifted + (uint64_t)quarterTurns * (STEPS_PER_TURN / 4)) & (STEPS_PER_TURN - 1);

    const Lanes a = exactRemainder(x, k, STEP_1);
    const Lanes b = k * STEP_2;
    const Lanes bError = productError(k, lanesOf(STEP_2), b);
    Lanes rh = a - b;
    const Lanes bb = rh - a;
    Lanes rl = (((a - (rh - bb)) - (b + bb)) - bError) - k * STEP_3;

    /* Quarter q, step j within it: odd quarters take the step 512 - j and
     * -r, quarters 2 and 3 negate. */
    const LaneBits quadrant = index >> 9;
    const LaneBits odd = (LaneBits){0} - (quadrant & 1);
    LaneBits step = index & (STEPS_PER_TURN / 4 - 1);
    step = (step & ~odd) | ((STEPS_PER_TURN / 4 - step) & odd);
    const LaneBits flip = (quadrant >> 1) << 63;
    rh = (Lanes)((LaneBits)rh ^ (odd & signBit));
    rl = (Lanes)((LaneBits)rl ^ (odd & signBit));

    Lanes sHi, sLo, cHi, cLo;
#if SINE_LANES == 8
    /* Rows of lanes l and l + 4 side by side, then rows into columns: the
     * unpacks pair lanes l and l + 1 within each half, the permutes put the
     * pairs in order. */
    __m512d rows[4];
    for (int l = 0; l < 4; l++)
        rows[l] = _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(sineSteps[step[l]])),
                                     _mm256_loadu_pd(sineSteps[step[l + 4]]), 1);
    const __m512d even01 = _mm512_unpacklo_pd(rows[0], rows[1]), odd01 = _mm512_unpackhi_pd(rows[0], rows[1]);
    const __m512d even23 = _mm512_unpacklo_pd(rows[2], rows[3]), odd23 = _mm512_unpackhi_pd(rows[2], rows[3]);
    const __m512i firstColumn = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
    const __m512i thirdColumn = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
    sHi = (Lanes)_mm512_permutex2var_pd(even01, firstColumn, even23);
    sLo = (Lanes)_mm512_permutex2var_pd(odd01, firstColumn, odd23);
    cHi = (Lanes)_mm512_permutex2var_pd(even01, thirdColumn, even23);
    cLo = (Lanes)_mm512_permutex2var_pd(odd01, thirdColumn, odd23);
#elif SINE_LANES == 4
    /* A row per lane, then rows into columns. */
    const __m256d row0 = _mm256_loadu_pd(sineSteps[step[0]]), row1 = _mm256_loadu_pd(sineSteps[step[1]]);
    const __m256d row2 = _mm256_loadu_pd(sineSteps[step[2]]), row3 = _mm256_loadu_pd(sineSteps[step[3]]);
    const __m256d even01 = _mm256_unpacklo_pd(row0, row1), odd01 = _mm256_unpackhi_pd(row0, row1);
    const __m256d even23 = _mm256_unpacklo_pd(row2, row3), odd23 = _mm256_unpackhi_pd(row2, row3);
    sHi = (Lanes)_mm256_permute2f128_pd(even01, even23, 0x20);
    sLo = (Lanes)_mm256_permute2f128_pd(odd01, odd23, 0x20);
    cHi = (Lanes)_mm256_permute2f128_pd(even01, even23, 0x31);
    cLo = (Lanes)_mm256_permute2f128_pd(odd01, odd23, 0x31);
#else
    for (int l = 0; l < SINE_LANES; l++) {
        const double *row = sineSteps[step[l]];
        sHi[l] = row[0], sLo[l] = row[1], cHi[l] = row[2], cLo[l] = row[3];
    }
#endif

    const Lanes z = rh * rh;
    const Lanes sineTail = (rh * z) * MUL_ADD(z, MUL_ADD(z, lanesOf(-1.0 / 5040), lanesOf(1.0 / 120)), lanesOf(-1.0 / 6));
    const Lanes cosineTail = z * MUL_ADD(z, MUL_ADD(z, lanesOf(-1.0 / 720), lanesOf(1.0 / 24)), lanesOf(-0.5));
    const Lanes p = cHi * rh;
    const Lanes pError = productError(cHi, rh, p);
    const Lanes h0 = sHi + p; /* |S| >= |C rh|, or S = 0: h0 and e0 are exact */
    const Lanes e0 = p - (h0 - sHi);
    const Lanes small = MUL_ADD(cLo, rh, MUL_ADD(cHi, rl, sLo)) + (e0 + pError);
    const Lanes d = cosineTail - rh * rl;
    const Lanes tail = MUL_ADD(sHi, d, MUL_ADD(sLo, d, MUL_ADD(cHi, sineTail, small)));
    const Lanes h = h0 + tail;
    const Lanes l = tail - (h - h0);

    const Lanes bound = MUL_ADD(magnitudeOf(sHi), lanesOf(EPS_STEP), MUL_ADD(magnitudeOf(h), lanesOf(EPS_RESULT), lanesOf(EPS_ABSOLUTE)));
    const Lanes up = h + (l + bound), down = h + (l - bound);
    *result = (Lanes)((LaneBits)up ^ flip);
    return (LaneMask)(up == down) & inRange;
}

/* The lanes the first step left undecided: a sine of magnitude below TINY
 * is its argument (zeros, with their signs, are never decided by the first
 * step: silence comes this way), the others take the second step. A lane
 * the first step decided already holds the same bits. */
SINE_ALWAYS_INLINE void settle(Lanes x, LaneMask decided, int quarterTurns, Lanes *result)
{
    if (quarterTurns == 0) {
        const LaneMask tiny = (LaneMask)(magnitudeOf(x) < TINY);
        *result = selectLanes(tiny, x, *result);
        decided |= tiny;
    }
    for (int l = 0; l < SINE_LANES; l++)
        if (!decided[l])
            (*result)[l] = accurateSine(x[l], quarterTurns);
}

/* The values of one vector become their sines or cosines. */
SINE_ALWAYS_INLINE Lanes sinesOfLanes(Lanes x, int quarterTurns)
{
    Lanes sx;
    const LaneMask decided = firstStep(x, quarterTurns, &sx);
    if (!everyLane(decided))
        settle(x, decided, quarterTurns, &sx);
    return sx;
}

/* quarterTurns a constant in each use, so that the loop tests nothing of
 * it. */
SINE_ALWAYS_INLINE void sinesOver(double *values, int32_t count, int quarterTurns)
{
    int32_t first = 0;
    for (; first + SINE_LANES <= count; first += SINE_LANES) {
        Lanes x;
        memcpy(&x, values + first, sizeof x);
        const Lanes sx = sinesOfLanes(x, quarterTurns);
        memcpy(values + first, &sx, sizeof sx);
    }
    if (first < count) {
        const int32_t n = count - first;
        double part[SINE_LANES] = {0};
        memcpy(part, values + first, (size_t)n * sizeof(double));
        Lanes x;
        memcpy(&x, part, sizeof x);
        const Lanes sx = sinesOfLanes(x, quarterTurns);
        memcpy(values + first, &sx, (size_t)n * sizeof(double));
    }
}

/* Each of the count values becomes its sine (quarterTurns 0) or cosine (1). */
void SINE_LANES_FUNCTION(double *values, int32_t count, int quarterTurns)
{
    if (quarterTurns)
        sinesOver(values, count, 1);
    else
        sinesOver(values, count, 0);
}
