/* The sine's first step in the two lanes of SSE2, which every processor the
 * plug-ins run on has. */
#define SINE_LANES 2
#define SINE_LANES_FUNCTION sinesTwoLanes
#include "dsp/sine_lanes.h"
