/* The sine the plug-ins use per sample: two arguments at a time in the two
 * lanes of an SSE2 register, the same code on every target, so that the
 * targets agree on every result by construction. Results are correctly
 * rounded but for a vanishing share of arguments, and within 0.501 units in
 * the last place for all (see bench/README.md for the check against a
 * correctly rounded reference). Arguments of magnitude 2^26 or more, and
 * ones that are not finite, go to the C library's sine. */
#ifndef DSP_SINE_H
#define DSP_SINE_H

#include <emmintrin.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Beyond this magnitude the library's sine takes over. */
#define SINE_FAST_LIMIT 67108864.0 /* 2^26 */

__m128d sinePair(__m128d x);
double sine(double x);

#ifdef __cplusplus
}
#endif

#endif
