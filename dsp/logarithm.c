/* log10 x = (e + log2(1 + f)) log10(2) for x = 2^e (1 + f), in long
 * fixed-point fractions to about 2^-275: 1 + f = c (1 + d) with c = 1 + i /
 * 64 from the first six bits of f, d = (1 + f) / c - 1 < 2^-6 taken as
 * (1 + f) times the tabled 1 / c, log2(1 + f) = log2 c + ln(1 + d) / ln 2,
 * and ln(1 + d) from its series to the terms below 2^-280. */
#include "dsp/logarithm.h"

#include <string.h>

#include "dsp/maths_tables.h"

static double doubleOf(uint64_t bits)
{
    double x;
    memcpy(&x, &bits, sizeof x);
    return x;
}

/* a times a small whole number n, as whole + fraction. */
static uint32_t fixedTimes(Fixed *product, const Fixed *a, uint32_t n)
{
    uint64_t carry = 0;
    for (int k = FIXED_WORDS - 1; k >= 0; k--) {
        const uint64_t v = (uint64_t)a->word[k] * n + carry;
        product->word[k] = (uint32_t)v;
        carry = v >> 32;
    }
    return (uint32_t)carry;
}

double logarithmTen(double x)
{
    uint64_t bits;
    memcpy(&bits, &x, sizeof bits);
    if (x != x)
        return x + x;
    if (bits >> 63)
        return x == 0.0 ? doubleOf((uint64_t)0xFFF << 52) : doubleOf((uint64_t)0x7FF8 << 48);
    if (bits == 0)
        return doubleOf((uint64_t)0xFFF << 52); /* -infinity */
    if (bits == (uint64_t)0x7FF << 52)
        return x;
    if (x == 1.0)
        return 0.0;

    /* x = 2^e (1 + f), f in 53 bits. */
    int32_t e = (int32_t)(bits >> 52) - 1023;
    uint64_t m = bits & (((uint64_t)1 << 52) - 1);
    if (e == -1023) { /* subnormal: move the leading one up */
        const int shift = __builtin_clzll(m) - 11;
        m = (m << shift) & (((uint64_t)1 << 52) - 1);
        e = -1022 - shift;
    }
    Fixed f = {{(uint32_t)(m >> 20), (uint32_t)(m << 12)}};

    /* 1 + d = (1 + f) / c = r + f r, r = 1 / c; below 1 only by the
     * tables' rounding, where d is 0. */
    const uint32_t i = (uint32_t)(m >> 46);
    Fixed d = {{0}}, fr;
    if (i == 0) {
        d = f;
    } else {
        fixedMultiply(&fr, &f, &reciprocalSteps[i]);
        if (!fixedAdd(&d, &reciprocalSteps[i], &fr))
            memset(&d, 0, sizeof d);
    }

    /* ln(1 + d) = d (1 - d (1/2 - d (1/3 - ... - d / 47))) */
    Fixed p = inverses[47];
    for (int n = 46; n >= 2; n--) {
        fixedMultiply(&p, &p, &d);
        fixedSubtract(&p, &inverses[n], &p);
    }
    fixedMultiply(&p, &p, &d);
    Fixed ln;
    fixedMultiply(&ln, &p, &d);
    fixedSubtract(&ln, &d, &ln);

    /* log2(1 + f) = log2 c + ln(1 + d) (1 + (1 / ln 2 - 1)), below 1. */
    Fixed g, t;
    fixedMultiply(&t, &ln, &inverseLn2Fraction);
    fixedAdd(&g, &ln, &t);
    fixedAdd(&g, &g, &log2Steps[i]);

    /* (e + g) log10(2): |e| log10(2) in whole and fraction, then g log10(2)
     * added (e >= 0) or taken away (e < 0, and the value is negative). */
    Fixed whole, part;
    uint32_t wholeUnits = fixedTimes(&whole, &log10Of2, (uint32_t)(e < 0 ? -e : e));
    fixedMultiply(&part, &g, &log10Of2);
    int negative = 0;
    if (e >= 0) {
        wholeUnits += fixedAdd(&whole, &whole, &part);
    } else {
        negative = 1;
        wholeUnits -= fixedSubtract(&whole, &whole, &part);
    }

    /* The value wholeUnits + whole as 2^exponent (1 + fraction). */
    int32_t exponent;
    Fixed fraction = whole;
    if (wholeUnits) {
        exponent = 31 - __builtin_clz(wholeUnits);
        /* Shift right by exponent: the whole number's low bits lead. */
        Fixed shifted;
        for (int k = FIXED_WORDS - 1; k >= 0; k--) {
            uint32_t v = whole.word[k] >> exponent;
            v |= exponent ? (k > 0 ? whole.word[k - 1] : wholeUnits) << (32 - exponent) : 0;
            shifted.word[k] = v;
        }
        fraction = shifted;
    } else {
        const int zeros = fixedLeadingZeros(&whole);
        if (zeros == 32 * FIXED_WORDS)
            return 0.0;
        exponent = -(zeros + 1);
        fixedShiftLeft(&fraction, zeros + 1);
    }
    int decided;
    return fixedToDouble(&fraction, exponent, negative, &decided);
}
