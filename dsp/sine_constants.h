/* The constants of the sine's argument reduction (dsp/sine_lanes.h), each
 * the double nearest to its exact value. Private to dsp/ and its tests. */
#ifndef DSP_SINE_CONSTANTS_H
#define DSP_SINE_CONSTANTS_H

#define STEPS_PER_TURN 2048
#define STEPS_PER_RADIAN 0x1.45f306dc9c883p+8 /* 2048 / (2 pi) */
/* 2 pi / 2048 = STEP_1 + STEP_2 + STEP_3 + less than 2^-172 */
#define STEP_1 0x1.921fb54442d18p-9
#define STEP_2 0x1.1a62633145c07p-63
#define STEP_3 -0x1.f1976b7ed8fbcp-119

#endif
