/* The sine's first step in four lanes, compiled for processors with AVX2
 * and fused multiply-adds (dsp/sine.c calls it only on those). Clang knows
 * no target pragma, hence its own form. */
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

#define SINE_LANES 4
#define SINE_LANES_FUNCTION sinesFourLanes
#include "dsp/sine_lanes.h"

#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
