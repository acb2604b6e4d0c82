/* The sine's first step in eight lanes, compiled for processors with
 * AVX-512 (dsp/sine.c calls it only on those, and only in 64-bit builds).
 * Clang knows no target pragma, hence its own form. */
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx512f,avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx2,fma")
#endif

#define SINE_LANES 8
#define SINE_LANES_FUNCTION sinesEightLanes
#include "dsp/sine_lanes.h"

#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
