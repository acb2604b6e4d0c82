/* log10 x rounded to nearest: the double nearest to the exact logarithm for
 * every double x (NaN below 0, -infinity at 0), so every target gives the
 * same bits. In integers only, a few microseconds a call: for dialogs. */
#ifndef DSP_LOGARITHM_H
#define DSP_LOGARITHM_H

#include "dsp/sine.h" /* MATHS_FUNCTION */

#ifdef __cplusplus
extern "C" {
#endif

MATHS_FUNCTION double logarithmTen(double x);

#ifdef __cplusplus
}
#endif

#endif
