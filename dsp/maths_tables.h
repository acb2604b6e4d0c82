/* The constants of the maths functions (dsp/maths_tables.c, written from
 * MPFR). Private to dsp/. */
#ifndef DSP_MATHS_TABLES_H
#define DSP_MATHS_TABLES_H

#include <stdint.h>

#include "dsp/fixed_point.h"

enum {
    SINE_STEP_ROWS = 513,
    INVERSE_TWO_PI_WORDS = 44,
    TURN_ROWS = 65,
    FACTORIALS = 29,
    TWO_POWER_ROWS = 64,
    LOG_STEP_ROWS = 64,
    INVERSES = 48,
};

/* sin and cos of 2 pi j / 2048 for j = 0 to 512, each as the double nearest
 * to it and the double nearest to the rest: sin high, sin low, cos high, cos
 * low. */
extern const double sineSteps[SINE_STEP_ROWS][4];

/* The bits of 1 / (2 pi) after the binary point, 32 to a word, the most
 * significant first. */
extern const uint32_t inverseTwoPi[INVERSE_TWO_PI_WORDS];

/* sin and cos of 2 pi j / 256 for j = 0 to 64 (1 as all ones). */
extern const Fixed turnSines[TURN_ROWS], turnCosines[TURN_ROWS];

extern const Fixed piOver128;

/* 1 / n! for n = 0 to 28 (1 as all ones). */
extern const Fixed inverseFactorials[FACTORIALS];

/* 2^(i / 64) - 1 for i = 0 to 63. */
extern const Fixed twoPowers[TWO_POWER_ROWS];

extern const Fixed ln2Over64;

/* log2(10) = 3 + log2Of10Fraction. */
#define LOG2_OF_10_WHOLE 3
extern const Fixed log2Of10Fraction;

/* 64 / (64 + i) (1 as all ones) and log2((64 + i) / 64) for i = 0 to 63. */
extern const Fixed reciprocalSteps[LOG_STEP_ROWS], log2Steps[LOG_STEP_ROWS];

/* 1 / n for n = 1 to 47 (1 as all ones; entry 0 unused). */
extern const Fixed inverses[INVERSES];

/* 1 / ln 2 = 1 + inverseLn2Fraction; log10(2). */
extern const Fixed inverseLn2Fraction, log10Of2;

#endif
