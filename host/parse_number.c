/* Decimal text to a real without the C library, whose readers differ
 * between targets in what they accept and how they round: the significant
 * digits are gathered exactly as an integer and scaled by a power of ten.
 * Up to 15 digits and a scale of at most 22 places (every text the dialogs
 * write, and whatever a person types in practice) that is one correctly
 * rounded step; beyond it a few ulps may be off, the same on every target. */
#include "host/parse_number.h"

#include <stdint.h>

enum { SIGNIFICANT_DIGITS = 19, EXPONENT_LIMIT = 400 };

static const double exactPowers[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
enum { LARGEST_EXACT_POWER = 22 };

static int isDigit(char c)
{
    return c >= '0' && c <= '9';
}

static double scaleByPowerOfTen(double value, int exponent)
{
    while (exponent > LARGEST_EXACT_POWER) {
        value *= exactPowers[LARGEST_EXACT_POWER];
        exponent -= LARGEST_EXACT_POWER;
    }
    while (exponent < -LARGEST_EXACT_POWER) {
        value /= exactPowers[LARGEST_EXACT_POWER];
        exponent += LARGEST_EXACT_POWER;
    }
    return exponent >= 0 ? value * exactPowers[exponent] : value / exactPowers[-exponent];
}

double parseDecimal(const char *text)
{
    const char *p = text;
    if (!p)
        return 0.0;
    while (*p == ' ' || *p == '\t')
        p++;
    int negative = 0;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';

    /* Digits past the first nineteen significant ones only scale the
     * number (before the point) or are dropped (after it). */
    uint64_t mantissa = 0;
    int significant = 0, exponent = 0, digits = 0;
    for (; isDigit(*p); p++, digits++) {
        if (significant < SIGNIFICANT_DIGITS) {
            mantissa = mantissa * 10 + (uint64_t)(*p - '0');
            significant += mantissa != 0;
        } else {
            exponent++;
        }
    }
    if (*p == '.')
        for (p++; isDigit(*p); p++, digits++)
            if (significant < SIGNIFICANT_DIGITS) {
                mantissa = mantissa * 10 + (uint64_t)(*p - '0');
                significant += mantissa != 0;
                exponent--;
            }
    if (digits == 0)
        return 0.0;

    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        int negativeExponent = 0;
        if (*q == '+' || *q == '-')
            negativeExponent = *q++ == '-';
        int written = 0;
        for (; isDigit(*q); q++)
            if (written < 100000)
                written = written * 10 + (*q - '0');
        exponent += negativeExponent ? -written : written;
    }
    if (exponent > EXPONENT_LIMIT)
        exponent = EXPONENT_LIMIT;
    if (exponent < -EXPONENT_LIMIT)
        exponent = -EXPONENT_LIMIT;

    double value = mantissa == 0 ? 0.0 : scaleByPowerOfTen((double)mantissa, exponent);
    return negative ? -value : value;
}
