/* Long fixed-point fractions for the accurate steps of the maths functions
 * (dsp/sine_accurate.c, dsp/power.c): nine 32-bit words, 288 bits after
 * the binary point. Integer arithmetic only, so the results are the same on
 * every target and in every floating-point state. Private to dsp/. */
#ifndef DSP_FIXED_POINT_H
#define DSP_FIXED_POINT_H

#include <stdint.h>

enum { FIXED_WORDS = 9 };

/* The number word[0] 2^-32 + word[1] 2^-64 + ... + word[8] 2^-288, in
 * [0, 1); all ones stands for 1 where a table needs it. */
typedef struct Fixed {
    uint32_t word[FIXED_WORDS];
} Fixed;

/* a b, the bits beyond 2^-288 dropped: at most 2^-284 below the exact
 * product. product may be a or b. */
void fixedMultiply(Fixed *product, const Fixed *a, const Fixed *b);

/* a + b and a - b modulo 1; the carry or borrow out of 2^-1 is returned. */
uint32_t fixedAdd(Fixed *sum, const Fixed *a, const Fixed *b);
uint32_t fixedSubtract(Fixed *difference, const Fixed *a, const Fixed *b);

/* 1 - a for a > 0 (0 stays 0). */
void fixedNegate(Fixed *a);

/* a 2^bits, the bits above the point dropped, zeros shifted in (0 <= bits
 * < 288). */
void fixedShiftLeft(Fixed *a, int bits);

/* Leading zero bits before the first one (288 for zero). */
int fixedLeadingZeros(const Fixed *a);

int fixedIsZero(const Fixed *a);

/* The double nearest to 2^exponent (1 + fraction), negated when negative is
 * set: rounded to nearest, ties to even, subnormal and zero below 2^-1022,
 * infinite above the largest double. The fraction may be off from the true
 * one by up to 2^-201; *decided is cleared when the true value might then
 * round the other way (it lies too close to a midpoint between doubles),
 * and the result is then the nearest double to the fraction as given. */
double fixedToDouble(const Fixed *fraction, int32_t exponent, int negative, int *decided);

#endif
