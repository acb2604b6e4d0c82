/* The shaper and mix in four lanes, for processors with AVX (chosen at run
 * time). */
#include "dsp/target_avx.h"

TARGET_AVX_BEGIN

#define SHAPER_LANES 4
#define SHAPE_FUNCTION shapeFourLanes
#include "glistra/shaper_lanes.h"

TARGET_AVX_END
