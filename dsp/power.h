/* 10^y and 2^y rounded to nearest: every result is the double nearest to the
 * exact power (subnormal, zero or infinite where it lies beyond the doubles),
 * for every double y, so every target gives the same bits. In integers
 * only, about a microsecond a call: for coefficients and dialogs, not for
 * samples. */
#ifndef DSP_POWER_H
#define DSP_POWER_H

#include "dsp/sine.h" /* MATHS_FUNCTION */

#ifdef __cplusplus
extern "C" {
#endif

MATHS_FUNCTION double powerOfTen(double y);
MATHS_FUNCTION double powerOfTwo(double y);

#ifdef __cplusplus
}
#endif

#endif
