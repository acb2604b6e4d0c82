/* The sine's two steps (dsp/sine_lanes.h, dsp/sine_accurate.c), which
 * dsp/sine.c puts together. Private to dsp/. */
#ifndef DSP_SINE_STEPS_H
#define DSP_SINE_STEPS_H

#include <stdint.h>

/* Each of the count values becomes its sine (quarterTurns 0) or its cosine
 * (quarterTurns 1), in two lanes of SSE2 or, for processors with AVX2 and
 * fused multiply-adds, four, or with AVX-512, eight. All round to nearest,
 * and need the SSE unit to round to nearest with exceptions masked. */
typedef void SineLanes(double *values, int32_t count, int quarterTurns);
SineLanes sinesTwoLanes, sinesFourLanes, sinesEightLanes;

/* sin(x + quarterTurns pi / 2) rounded to nearest, for quarterTurns 0 or 1
 * and any x; NaN for infinities and NaN. In integers only: the same result
 * in every floating-point state. */
double accurateSine(double x, int quarterTurns);

#endif
