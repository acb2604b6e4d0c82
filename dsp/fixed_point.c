#include "dsp/fixed_point.h"

#include <string.h>

static int leadingZeroWords(const Fixed *a)
{
    int k = 0;
    while (k < FIXED_WORDS && a->word[k] == 0)
        k++;
    return k;
}

/* The partial products a_i b_j with i + j = s, summed in full, weigh
 * 2^(-32 (s + 2)). The sums are taken from the least significant on: each
 * sum's lowest word is the product's word s + 1, and the rest carries on.
 * The sums for s > 8 are left out, as is the lowest word of the one for
 * s = 8, which takes less than 2^-284 off the product. */
void fixedMultiply(Fixed *product, const Fixed *a, const Fixed *b)
{
    const int firstA = leadingZeroWords(a), firstB = leadingZeroWords(b);
    Fixed r;
    uint64_t carry = 0;
    for (int s = FIXED_WORDS - 1; s >= 0; s--) {
        uint64_t low = carry;
        uint32_t high = 0;
        for (int i = firstA; i <= s - firstB; i++) {
            const uint64_t p = (uint64_t)a->word[i] * b->word[s - i];
            low += p;
            high += low < p;
        }
        if (s + 1 < FIXED_WORDS)
            r.word[s + 1] = (uint32_t)low;
        carry = low >> 32 | (uint64_t)high << 32;
    }
    r.word[0] = (uint32_t)carry;
    *product = r;
}

uint32_t fixedAdd(Fixed *sum, const Fixed *a, const Fixed *b)
{
    uint64_t carry = 0;
    for (int k = FIXED_WORDS - 1; k >= 0; k--) {
        const uint64_t v = (uint64_t)a->word[k] + b->word[k] + carry;
        sum->word[k] = (uint32_t)v;
        carry = v >> 32;
    }
    return (uint32_t)carry;
}

uint32_t fixedSubtract(Fixed *difference, const Fixed *a, const Fixed *b)
{
    uint32_t borrow = 0;
    for (int k = FIXED_WORDS - 1; k >= 0; k--) {
        const uint64_t v = (uint64_t)a->word[k] - b->word[k] - borrow;
        difference->word[k] = (uint32_t)v;
        borrow = (uint32_t)(v >> 63);
    }
    return borrow;
}

void fixedNegate(Fixed *a)
{
    static const Fixed zero;
    fixedSubtract(a, &zero, a);
}

void fixedShiftLeft(Fixed *a, int bits)
{
    const int words = bits >> 5, shift = bits & 31;
    Fixed r;
    for (int k = 0; k < FIXED_WORDS; k++) {
        const int from = k + words;
        uint32_t v = from < FIXED_WORDS ? a->word[from] << shift : 0;
        if (shift && from + 1 < FIXED_WORDS)
            v |= a->word[from + 1] >> (32 - shift);
        r.word[k] = v;
    }
    *a = r;
}

int fixedLeadingZeros(const Fixed *a)
{
    for (int k = 0; k < FIXED_WORDS; k++)
        if (a->word[k])
            return 32 * k + __builtin_clz(a->word[k]);
    return 32 * FIXED_WORDS;
}

int fixedIsZero(const Fixed *a)
{
    return fixedLeadingZeros(a) == 32 * FIXED_WORDS;
}

/* Whether bits first to last of a (bit i weighs 2^-i) are all ones (ones
 * set) or all zeros. */
static int bitsAre(const Fixed *a, int first, int last, int ones)
{
    for (int k = 0; k < FIXED_WORDS; k++) {
        const int from = 32 * k + 1, to = 32 * k + 32; /* this word's bits */
        const int lo = first > from ? first : from, hi = last < to ? last : to;
        if (lo > hi)
            continue;
        const uint32_t mask = (0xFFFFFFFFu >> (lo - from)) & (0xFFFFFFFFu << (to - hi));
        if ((a->word[k] & mask) != (ones ? mask : 0))
            return 0;
    }
    return 1;
}

/* The fraction bits the error bound leaves certain. */
enum { CERTAIN_BITS = 200 };

double fixedToDouble(const Fixed *fraction, int32_t exponent, int negative, int *decided)
{
    uint64_t bits = negative ? (uint64_t)1 << 63 : 0;
    *decided = 1;
    if (exponent > 1023) {
        bits |= (uint64_t)0x7FF << 52;
    } else {
        /* The significand 1.f keeps `keep` bits: 53, fewer below 2^-1022
         * where the subnormals' fixed unit 2^-1074 takes over. */
        const int32_t lost = exponent < -1022 ? -1022 - exponent : 0;
        const int32_t keep = 53 - lost;
        if (keep >= 0) {
            uint64_t m = 0;
            Fixed rest = *fraction; /* from the first bit dropped on */
            int round = 1;          /* the first bit dropped */
            if (keep > 0) {
                const uint64_t top = (uint64_t)fraction->word[0] << 32 | fraction->word[1];
                m = (uint64_t)1 << (keep - 1) | (keep > 1 ? top >> (65 - keep) : 0);
                fixedShiftLeft(&rest, keep - 1);
                round = (int)(rest.word[0] >> 31);
                rest.word[0] &= 0x7FFFFFFF;
            }
            /* Within 2^-200 of a midpoint the true value may lie on its
             * other side. */
            const int windowEnd = CERTAIN_BITS - 1 - (keep > 0 ? keep - 1 : 0);
            if (bitsAre(&rest, keep > 0 ? 2 : 1, windowEnd, !round))
                *decided = 0;
            m += (uint64_t)(round && (!fixedIsZero(&rest) || (m & 1)));
            /* A carry out of the significand moves into the exponent field,
             * up to infinity; a subnormal that rounds up to 2^-1022 becomes
             * the smallest normal the same way. */
            bits |= lost > 0 ? m : ((uint64_t)(exponent + 1022) << 52) + m;
        }
    }
    double result;
    memcpy(&result, &bits, sizeof result);
    return result;
}
