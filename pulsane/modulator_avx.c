/* The control values in four lanes, two frames at a time, for processors
 * with AVX (chosen at run time). */
#include "dsp/target_avx.h"

TARGET_AVX_BEGIN

#define CONTROL_LANES 4
#define CONTROL_VALUES controlValuesFourLanes
#include "pulsane/control_lanes.h"

TARGET_AVX_END
