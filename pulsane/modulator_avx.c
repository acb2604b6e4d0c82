/* The control values in four lanes, two frames at a time, for processors
 * with AVX (chosen at run time). */
/* Clang knows no target pragma (the fuzz build uses it). */
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx")
#endif

#define CONTROL_LANES 4
#define CONTROL_VALUES controlValuesFourLanes
#include "pulsane/control_lanes.h"

#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
