/* sin x in three steps, each lane alone:
 * 1. x = k pi/2 + r with |r| <= pi/4 (a hair more where x 2/pi rounds the
 *    other way), r as a sum rh + rl of two doubles: pi/2 in five parts, the
 *    first four of 26 bits, so that k times each is exact for |k| < 2^27;
 *    the differences are kept exactly until the last part.
 * 2. |r| = a + b with a = j/64 from a table of sin a and cos a in two
 *    doubles each (correct to about 106 bits), |b| <= 1/128.
 * 3. sin(a + b) = sin a + cos a sin b + sin a (cos b - 1), and the same for
 *    the cosine the odd quadrants need, with the leading product and sum
 *    exact and every smaller term below 3e-5 of the result: before its
 *    final rounding the result is within about 2^-40 units in the last place
 *    of the true sine. */
#include "dsp/sine.h"

#include <math.h>
#include <stdint.h>

#include "dsp/sine_table.h"

#define HALF_PI_1 0x1.921fb5p+0
#define HALF_PI_2 0x1.110b46p-26
#define HALF_PI_3 0x1.1a6263p-54
#define HALF_PI_4 0x1.8a2e03p-81
#define HALF_PI_5 0x1.c1cd129024e09p-107
#define TWO_OVER_PI 0x1.45f306dc9c883p-1
#define ROUNDER 0x1.8p52 /* adding and taking away 1.5 x 2^52 rounds to an integer */
#define SPLITTER 134217729.0 /* 2^27 + 1: splits a double into two halves of 26 bits */
#define TINY 0x1p-26 /* below it the sine of x rounds to x */

typedef struct Double2 {
    __m128d hi, lo;
} Double2;

static inline __m128d blend(__m128d mask, __m128d whenSet, __m128d otherwise)
{
    return _mm_or_pd(_mm_and_pd(mask, whenSet), _mm_andnot_pd(mask, otherwise));
}

/* a + b = hi + lo exactly. */
static inline Double2 twoSum(__m128d a, __m128d b)
{
    const __m128d s = a + b;
    const __m128d bb = s - a;
    return (Double2){s, (a - (s - bb)) + (b - bb)};
}

static inline __m128d highHalf(__m128d a)
{
    const __m128d t = a * _mm_set1_pd(SPLITTER);
    return t - (t - a);
}

/* a b = hi + lo exactly (for |a|, |b| <= 1, far from underflow). */
static inline Double2 twoProduct(__m128d a, __m128d b)
{
    const __m128d p = a * b;
    const __m128d ah = highHalf(a), al = a - ah, bh = highHalf(b), bl = b - bh;
    return (Double2){p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

/* x - k pi/2 as hi + lo. */
static inline Double2 reduce(__m128d x, __m128d k)
{
    const __m128d t = x - k * _mm_set1_pd(HALF_PI_1);
    Double2 s = twoSum(t, -(k * _mm_set1_pd(HALF_PI_2)));
    __m128d lo = s.lo;
    s = twoSum(s.hi, -(k * _mm_set1_pd(HALF_PI_3)));
    lo = lo + s.lo;
    s = twoSum(s.hi, -(k * _mm_set1_pd(HALF_PI_4)));
    lo = (lo + s.lo) - k * _mm_set1_pd(HALF_PI_5);
    const __m128d hi = s.hi + lo;
    return (Double2){hi, lo - (hi - s.hi)};
}

/* All ones in the 64-bit lanes whose 32-bit integer (in the low two) has
 * the bit set. */
static inline __m128d bitMask(__m128i lanes, int bit)
{
    const __m128i set = _mm_cmpeq_epi32(_mm_and_si128(lanes, _mm_set1_epi32(bit)), _mm_set1_epi32(bit));
    return _mm_castsi128_pd(_mm_shuffle_epi32(set, _MM_SHUFFLE(1, 1, 0, 0)));
}

static inline __m128d tableLanes(int j0, int j1, int column)
{
    return _mm_set_pd(sineTable[j1][column], sineTable[j0][column]);
}

/* The lanes with 2^-26 <= |x| < 2^26; any other lane must hold 0. */
static inline __m128d sineReduced(__m128d x)
{
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d k = (x * _mm_set1_pd(TWO_OVER_PI) + _mm_set1_pd(ROUNDER)) - _mm_set1_pd(ROUNDER);
    const __m128i quadrant = _mm_cvtpd_epi32(k);
    const Double2 r = reduce(x, k);

    /* sin(-r) = -sin r, cos(-r) = cos r: on with |r|. */
    const __m128d rSign = _mm_and_pd(r.hi, signBit);
    const __m128d rh = _mm_xor_pd(r.hi, rSign), rl = _mm_xor_pd(r.lo, rSign);
    const __m128i j = _mm_cvttpd_epi32(rh * _mm_set1_pd(64.0) + _mm_set1_pd(0.5));
    const __m128d bh = rh - _mm_cvtepi32_pd(j) * _mm_set1_pd(1.0 / 64), bl = rl;
    const int j0 = _mm_cvtsi128_si32(j), j1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(j, 1));
    const __m128d sinHi = tableLanes(j0, j1, 0), sinLo = tableLanes(j0, j1, 1);
    const __m128d cosHi = tableLanes(j0, j1, 2), cosLo = tableLanes(j0, j1, 3);

    /* Even quadrants: sin(a + b) = S + C sin b + S (cos b - 1);
     * odd ones:       cos(a + b) = C - S sin b + C (cos b - 1). */
    const __m128d odd = bitMask(quadrant, 1);
    const __m128d aHi = blend(odd, cosHi, sinHi), aLo = blend(odd, cosLo, sinLo);
    const __m128d bHi = blend(odd, _mm_xor_pd(sinHi, signBit), cosHi);
    const __m128d bLo = blend(odd, _mm_xor_pd(sinLo, signBit), cosLo);

    const __m128d b2 = bh * bh;
    const __m128d sinTail = bh * b2 * (_mm_set1_pd(-1.0 / 6) + b2 * (_mm_set1_pd(1.0 / 120) + b2 * _mm_set1_pd(-1.0 / 5040)));
    const __m128d cosTail = b2 * (_mm_set1_pd(-0.5) + b2 * (_mm_set1_pd(1.0 / 24) + b2 * _mm_set1_pd(-1.0 / 720))) - bh * bl;
    const Double2 p = twoProduct(bHi, bh);
    const Double2 s = twoSum(aHi, p.hi);
    const __m128d tail = ((aHi * cosTail + bHi * sinTail) + (s.lo + p.lo)) + ((aLo + bHi * bl) + bLo * bh);
    const __m128d result = s.hi + tail;

    /* Quadrants 2 and 3 negate; the sine (not the cosine) follows the sign of r. */
    const __m128d flip = _mm_xor_pd(_mm_and_pd(bitMask(quadrant, 2), signBit), _mm_andnot_pd(odd, rSign));
    return _mm_xor_pd(result, flip);
}

__m128d sinePair(__m128d x)
{
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), x);
    const __m128d tiny = _mm_cmplt_pd(magnitude, _mm_set1_pd(TINY));
    const __m128d fast = _mm_andnot_pd(tiny, _mm_cmplt_pd(magnitude, _mm_set1_pd(SINE_FAST_LIMIT)));
    __m128d result = blend(tiny, x, sineReduced(_mm_and_pd(fast, x)));
    if (_mm_movemask_pd(_mm_or_pd(tiny, fast)) != 3) {
        double lanes[2], results[2];
        _mm_storeu_pd(lanes, x);
        _mm_storeu_pd(results, result);
        for (int i = 0; i < 2; i++)
            if (!(fabs(lanes[i]) < SINE_FAST_LIMIT))
                results[i] = sin(lanes[i]);
        result = _mm_loadu_pd(results);
    }
    return result;
}

double sine(double x)
{
    return _mm_cvtsd_f64(sinePair(_mm_set_sd(x)));
}
