/* Sine and cosine rounded to nearest: every result is the double nearest to
 * the exact value, for every double argument, so every target and every
 * path gives the same bits. A first step in vectors (two lanes of SSE2, four
 * where the processor has AVX2 and fused multiply-adds, eight where it has
 * AVX-512, chosen at run time) decides the rounding of nearly every argument; the rare arguments
 * it cannot decide, and those of magnitude 2^31 or more, take a second step
 * in long integers. Each call computes in its own floating-point state
 * (round to nearest, exceptions masked, no flushing) and hands the caller's
 * back, its exception flags added to. */
#ifndef DSP_SINE_H
#define DSP_SINE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The result depends on x alone (the caller's floating-point state is left
 * as it was), so the compiler may treat a call like an operator. */
#if defined(__GNUC__)
#define MATHS_FUNCTION __attribute__((const))
#else
#define MATHS_FUNCTION
#endif

MATHS_FUNCTION double sine(double x);
MATHS_FUNCTION double cosine(double x);

/* Each of the count values becomes its sine: the form for many at a time. */
void sines(double *values, int32_t count);

#ifdef __cplusplus
}
#endif

#endif
