/* 2^w with w = whole + f, 0 <= f < 1, in long fixed-point fractions to about
 * 2^-280: f = i / 64 + g, 2^f = 2^(i/64) e^(g ln 2), the first from a table,
 * the second from its Taylor series. 10^y is 2^(y log2 10), the product
 * taken to 288 bits after the point. */
#include "dsp/power.h"

#include <string.h>

#include "dsp/maths_tables.h"

static uint64_t bitsOf(double x)
{
    uint64_t bits;
    memcpy(&bits, &x, sizeof bits);
    return bits;
}

static double doubleOf(uint64_t bits)
{
    double x;
    memcpy(&x, &bits, sizeof x);
    return x;
}

/* 2^(whole + fraction) rounded to nearest. */
static double powerOfTwoAt(int32_t whole, const Fixed *fraction)
{
    const uint32_t i = fraction->word[0] >> 26;
    Fixed g = *fraction, t, q, e, te, d;
    fixedShiftLeft(&g, 6);
    fixedMultiply(&t, &g, &ln2Over64); /* t = g ln 2 < 2^-6.5 */
    /* e^t - 1 = t + t^2 (1/2! + t (1/3! + ... + t / 28!)) */
    q = inverseFactorials[28];
    for (int n = 27; n >= 2; n--) {
        fixedMultiply(&q, &q, &t);
        fixedAdd(&q, &inverseFactorials[n], &q);
    }
    fixedMultiply(&q, &q, &t);
    fixedMultiply(&q, &q, &t);
    fixedAdd(&e, &t, &q);
    /* 2^f - 1 = (1 + T)(1 + E) - 1 = T + E + T E */
    fixedMultiply(&te, &twoPowers[i], &e);
    fixedAdd(&d, &twoPowers[i], &e);
    fixedAdd(&d, &d, &te);
    int decided;
    return fixedToDouble(&d, whole, 0, &decided);
}

/* floor(m 2^-shift) for shift >= 0. */
static uint64_t wholePart(uint64_t m, int shift)
{
    return shift < 64 ? m >> shift : 0;
}

/* m 2^-shift modulo 1, for 0 <= shift <= 288. */
static void fixedFromScaled(Fixed *f, uint64_t m, int shift)
{
    memset(f, 0, sizeof *f);
    for (int bit = 0; bit < 64; bit++)
        if (m >> bit & 1) {
            const int position = shift - bit; /* weighs 2^-position */
            if (position >= 1 && position <= 32 * FIXED_WORDS)
                f->word[(position - 1) >> 5] |= 1u << (31 - ((position - 1) & 31));
        }
}

/* The significand and exponent of a finite nonzero |y| = m 2^s. */
static uint64_t significandOf(uint64_t bits, int32_t *s)
{
    int32_t biased = (int32_t)(bits >> 52 & 0x7FF);
    uint64_t m = bits & (((uint64_t)1 << 52) - 1);
    if (biased)
        m |= (uint64_t)1 << 52;
    else
        biased = 1;
    *s = biased - 1075;
    return m;
}

/* 2^-(whole + fraction) as 2^(whole' + fraction'), 0 <= fraction' < 1. */
static void negate(int32_t *whole, Fixed *fraction)
{
    *whole = -*whole;
    if (!fixedIsZero(fraction)) {
        *whole -= 1;
        fixedNegate(fraction);
    }
}

/* |y| < 2^-60: the power lies within 2^-58 of 1 and rounds to it. */
#define NEAR_ZERO 0x1p-60

double powerOfTwo(double y)
{
    const uint64_t bits = bitsOf(y);
    if (y != y)
        return y + y;
    if (y >= 1024.0)
        return doubleOf((uint64_t)0x7FF << 52);
    if (y <= -1076.0)
        return 0.0;
    if (y > -NEAR_ZERO && y < NEAR_ZERO)
        return 1.0;
    int32_t s;
    const uint64_t m = significandOf(bits, &s);
    /* 2^-60 <= |y| < 1076: 42 <= -s <= 112 */
    int32_t whole = (int32_t)wholePart(m, -s);
    Fixed fraction;
    fixedFromScaled(&fraction, m, -s);
    if (bits >> 63)
        negate(&whole, &fraction);
    return powerOfTwoAt(whole, &fraction);
}

/* 10^n for 0 <= n <= 27: 5^n 2^n exactly, rounded once (10^23 lies
 * exactly halfway between two doubles). */
static double exactPowerOfTen(int n)
{
    uint64_t v = 1;
    for (int k = 0; k < n; k++)
        v *= 5;
    int32_t exponent = n; /* the value is v 2^exponent */
    int length = 64 - __builtin_clzll(v);
    if (length > 53) {
        const int shift = length - 53;
        const uint64_t rest = v & (((uint64_t)1 << shift) - 1), half = (uint64_t)1 << (shift - 1);
        v >>= shift;
        exponent += shift;
        v += rest > half || (rest == half && (v & 1));
        if (v >> 53) {
            v >>= 1;
            exponent += 1;
        }
        length = 53;
    }
    /* v 2^exponent = 1.f 2^(exponent + length - 1) */
    const uint64_t mantissa = (v << (53 - length)) & (((uint64_t)1 << 52) - 1);
    return doubleOf((uint64_t)(exponent + length - 1 + 1023) << 52 | mantissa);
}

double powerOfTen(double y)
{
    const uint64_t bits = bitsOf(y);
    if (y != y)
        return y + y;
    if (y >= 310.0)
        return doubleOf((uint64_t)0x7FF << 52);
    if (y <= -330.0)
        return 0.0;
    if (y > -NEAR_ZERO && y < NEAR_ZERO)
        return 1.0;
    if (y >= 0.0 && y <= 27.0 && y == (double)(int)y)
        return exactPowerOfTen((int)y);
    int32_t s;
    const uint64_t m = significandOf(bits, &s);

    /* m log2(10) = 3 m + m L, L the fraction of 288 bits: the product in
     * columns of 32 bits, column c weighing 2^(-32 c); it is exact. */
    uint64_t column[FIXED_WORDS + 1] = {0};
    uint64_t above = 0; /* weighs 2^32 */
    const uint32_t mWords[2] = {(uint32_t)(m >> 32), (uint32_t)m}; /* 2^32, 1 */
    for (int i = 0; i < FIXED_WORDS; i++)
        for (int j = 0; j < 2; j++) {
            const uint64_t p = (uint64_t)mWords[j] * log2Of10Fraction.word[i];
            const int c = i + j;
            column[c] += (uint32_t)p;
            if (c >= 1)
                column[c - 1] += p >> 32;
            else
                above += p >> 32;
        }
    Fixed product; /* the product's fraction */
    uint64_t carry = 0;
    for (int c = FIXED_WORDS; c >= 1; c--) {
        const uint64_t v = column[c] + carry;
        product.word[c - 1] = (uint32_t)v;
        carry = v >> 32;
    }
    const uint64_t whole = m * LOG2_OF_10_WHOLE + (above << 32) + column[0] + carry; /* below 2^56 */

    /* times 2^s, 44 <= -s <= 112: the whole number's low bits become the
     * fraction's first, the product's fraction moves down after them (the
     * bits it moves below 2^-288 are dropped). */
    const int shift = -s, words = shift >> 5, bitShift = shift & 31;
    Fixed fraction, moved;
    fixedFromScaled(&fraction, whole, shift);
    for (int k = 0; k < FIXED_WORDS; k++) {
        const int from = k - words;
        uint32_t v = from >= 0 ? product.word[from] >> bitShift : 0;
        if (bitShift && from >= 1)
            v |= product.word[from - 1] << (32 - bitShift);
        moved.word[k] = v;
    }
    fixedAdd(&fraction, &fraction, &moved);
    int32_t w = (int32_t)wholePart(whole, shift);
    if (bits >> 63)
        negate(&w, &fraction);
    return powerOfTwoAt(w, &fraction);
}
