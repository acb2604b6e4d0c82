/* The sine's and cosine's second step, for the arguments whose first step
 * (dsp/sine_lanes.h) cannot tell the rounding, and for those beyond its
 * range. In integers throughout, to about 2^-270 before the last rounding:
 * 1. the turns t = |x| / (2 pi), modulo 1: x = m 2^s with a 53-bit integer
 *    m, and t = m (2^s / (2 pi)) modulo 1, where only the bits of 1 / (2 pi)
 *    from just above 2^-s to 384 bits below it matter (those above give
 *    whole turns, those below less than 2^-331);
 * 2. t = i / 256 + g with |g| <= 1/512, and the quarter-turn symmetries take
 *    i into the first quarter: sin(2 pi t) = +-(sin a cos b + cos a sin b)
 *    with a = 2 pi j / 256 from a table, 0 <= j <= 64, |b| <= pi / 256;
 * 3. sin b and 1 - cos b from their Taylor series to the terms below
 *    2^-280. */
#include "dsp/sine_steps.h"

#include <string.h>

#include "dsp/maths_tables.h"

enum { WINDOW_WORDS = 12 };

static uint32_t inverseTwoPiAt(int32_t w)
{
    return w >= 0 && w < INVERSE_TWO_PI_WORDS ? inverseTwoPi[w] : 0;
}

/* Bits b + 1 to b + 32 after the point of 1 / (2 pi) (zeros before it). */
static uint32_t inverseTwoPiBits(int32_t b)
{
    const int32_t w = b >= 0 ? b / 32 : -((31 - b) / 32);
    const int shift = (int)(b - 32 * w);
    const uint32_t high = inverseTwoPiAt(w);
    return shift ? high << shift | inverseTwoPiAt(w + 1) >> (32 - shift) : high;
}

/* |x| / (2 pi) modulo 1, for the bits of a finite |x|. */
static void turnsOf(uint64_t bits, Fixed *turns)
{
    int32_t biased = (int32_t)(bits >> 52);
    uint64_t m = bits & (((uint64_t)1 << 52) - 1);
    if (biased)
        m |= (uint64_t)1 << 52;
    else
        biased = 1;
    const int32_t s = biased - 1075; /* |x| = m 2^s */

    /* frac(2^s / (2 pi)), 384 bits of it. */
    uint32_t window[WINDOW_WORDS];
    for (int i = 0; i < WINDOW_WORDS; i++)
        window[i] = inverseTwoPiBits(s + 32 * i);

    /* m times the window; column k weighs 2^(-32 (k + 1)), and what falls
     * above the point is whole turns. */
    const uint32_t mLow = (uint32_t)m, mHigh = (uint32_t)(m >> 32);
    uint64_t column[WINDOW_WORDS] = {0};
    for (int i = 0; i < WINDOW_WORDS; i++) {
        const uint64_t low = (uint64_t)window[i] * mLow;
        const uint64_t high = (uint64_t)window[i] * mHigh;
        column[i] += (uint32_t)low;
        if (i >= 1) {
            column[i - 1] += low >> 32;
            column[i - 1] += (uint32_t)high;
        }
        if (i >= 2)
            column[i - 2] += high >> 32;
    }
    uint64_t carry = 0;
    for (int k = WINDOW_WORDS - 1; k >= 0; k--) {
        const uint64_t v = column[k] + carry;
        if (k < FIXED_WORDS)
            turns->word[k] = (uint32_t)v;
        carry = v >> 32;
    }
}

/* p = c[first] - t2 (c[first - 2] - t2 (...)) down to c[last], all terms
 * positive and each below the one before. */
static void alternatingSeries(Fixed *p, const Fixed *t2, int first, int last)
{
    *p = inverseFactorials[first];
    for (int n = first - 2; n >= last; n -= 2) {
        fixedMultiply(p, p, t2);
        fixedSubtract(p, &inverseFactorials[n], p);
    }
}

double accurateSine(double x, int quarterTurns)
{
    uint64_t bits;
    memcpy(&bits, &x, sizeof bits);
    int negative = quarterTurns == 0 && (bits >> 63);
    bits &= ~((uint64_t)1 << 63);
    if (bits >= (uint64_t)0x7FF << 52)
        return x - x; /* NaN for infinities, and NaN stays NaN */

    Fixed turns;
    turnsOf(bits, &turns);
    turns.word[0] += (uint32_t)quarterTurns << 30; /* cos x = sin(x + pi / 2) */

    /* The nearest 256th of a turn, and how far the turns lie from it. */
    const uint32_t top = turns.word[0] >> 23;
    const uint32_t index = ((top + 1) >> 1) & 255;
    int below = (int)(top & 1);
    Fixed rest = turns;
    fixedShiftLeft(&rest, 8);
    if (below)
        fixedNegate(&rest);
    Fixed b; /* |b|; b < 0 when below */
    fixedMultiply(&b, &rest, &piOver128);

    /* sin(q pi/2 + a + b): q odd gives +-cos(a + b) = +-sin(pi/2 - a - b). */
    const int quadrant = (int)(index >> 6);
    int step = (int)(index & 63);
    if (quadrant & 1) {
        step = 64 - step;
        below = !below;
    }

    Fixed b2, sine, versine;
    fixedMultiply(&b2, &b, &b);
    alternatingSeries(&sine, &b2, 27, 3);
    fixedMultiply(&sine, &sine, &b2);
    fixedMultiply(&sine, &sine, &b);
    fixedSubtract(&sine, &b, &sine); /* b - b^3/3! + ... */
    alternatingSeries(&versine, &b2, 28, 2);
    fixedMultiply(&versine, &versine, &b2); /* b^2/2! - b^4/4! + ... */

    Fixed a, c, r;
    fixedMultiply(&a, &turnSines[step], &versine);
    fixedSubtract(&a, &turnSines[step], &a); /* sin a cos b */
    fixedMultiply(&c, &turnCosines[step], &sine); /* cos a sin |b| */
    int resultNegative = quadrant >= 2;
    if (!below) {
        if (fixedAdd(&r, &a, &c))
            memset(&r, 0xFF, sizeof r); /* cannot happen: |sin| < 1 - 2^-100 */
    } else if (fixedSubtract(&r, &a, &c)) {
        fixedNegate(&r);
        resultNegative = !resultNegative;
    }
    resultNegative ^= negative;

    const int zeros = fixedLeadingZeros(&r);
    if (zeros == 32 * FIXED_WORDS)
        return resultNegative ? -0.0 : 0.0;
    fixedShiftLeft(&r, zeros + 1);
    int decided;
    return fixedToDouble(&r, -(zeros + 1), resultNegative, &decided);
}
