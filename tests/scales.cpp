// The scales the dialogs and engines take from the plug-ins' settings.h are
// the very numbers their arithmetic is written for, checked as this file
// compiles: a step written as 1 / steps per unit is the double of the
// decimal step, a bar's end the whole range, and the two factors that are
// not plain reciprocals stay one unit in the last place above them.
#include "corvane/settings.h"
#include "duvetta/settings.h"
#include "glistra/settings.h"
#include "host/dialog.h"
#include "pulsane/settings.h"

namespace {

// corvane: divided by 150 (percent) and by -1000 (decibels); the longest
// delay; the block's factor; the slowest rate the hertz boxes take, that of
// the longest delay.
static_assert(CORVANE_STEPS_PER_PERCENT == 150.0 && CORVANE_EQ_STEPS_PER_DB == -1000.0);
static_assert(CORVANE_DELAY_MAX_MS == 60000.0);
static_assert(double(FULL_SCALE) == CORVANE_DECAY_MAX_PERCENT * CORVANE_STEPS_PER_PERCENT);
static_assert(float(1.0 / double(FULL_SCALE)) == 6.666666740784422e-05f);
static_assert(1000.0 / CORVANE_DELAY_MAX_MS == 1.0 / 60);

// pulsane.
static_assert(1 / PULSANE_STEPS_PER_PERCENT == 0.002 && 1 / PULSANE_STEPS_PER_BPM == 0.002);
static_assert(1 / PULSANE_STEPS_PER_DEGREE == 0.01);
static_assert(PULSANE_HERTZ_PER_STEP - 1 / PULSANE_STEPS_PER_HERTZ == 0x1p-67); // one unit in the last place
static_assert(PULSANE_RATE_MIN_HERTZ == 1 / 30000.0);
static_assert(PULSANE_RATE_MAX_BPM * PULSANE_STEPS_PER_BPM == PULSANE_RATE_MAX_HERTZ * PULSANE_STEPS_PER_HERTZ);
static_assert(DIALOG_STEPS(PULSANE_DEPTH_MAX_PERCENT, 0.0, PULSANE_STEPS_PER_PERCENT) == 50000);
static_assert(DIALOG_STEPS(PULSANE_PHASE_MAX_DEGREES, 0.0, PULSANE_STEPS_PER_DEGREE) == 36000);
static_assert(DIALOG_STEPS(PULSANE_RATE_MAX_HERTZ, 0.0, PULSANE_STEPS_PER_HERTZ / 10.0) == 60000);

// duvetta.
static_assert(1 / DUVETTA_LEVEL_STEPS_PER_PERCENT == 0.005 && 1 / DUVETTA_MID_SIDE_STEPS_PER_PERCENT == 0.01);
static_assert(DUVETTA_MID_SIDE_ZERO_STEPS == 10000.0 && DUVETTA_GAIN_ZERO_STEPS == 120.0);
static_assert(1 / DUVETTA_GAIN_STEPS_PER_DB == 0.1 && 1 / DUVETTA_Q_STEPS_PER_UNIT == 0.01);
static_assert(1 / DUVETTA_FREQUENCY_MIN_HZ == 0.05);
static_assert(DIALOG_STEPS(DUVETTA_MID_SIDE_MAX_PERCENT, DUVETTA_MID_SIDE_OFFSET_PERCENT,
                           DUVETTA_MID_SIDE_STEPS_PER_PERCENT) == 20000);
static_assert(DIALOG_STEPS(DUVETTA_GAIN_MAX_DB, DUVETTA_GAIN_OFFSET_DB, DUVETTA_GAIN_STEPS_PER_DB) == 240);
static_assert(DIALOG_STEPS(DUVETTA_Q_MAX, DUVETTA_Q_OFFSET, DUVETTA_Q_STEPS_PER_UNIT) == 600);
static_assert(DIALOG_STEPS(100.0, 0.0, DUVETTA_LEVEL_STEPS_PER_PERCENT) == 20000);

// glistra: the engine's cutoff is in single precision.
static_assert(1 / GLISTRA_STEPS_PER_PERCENT == 0.005 && 1 / GLISTRA_CUTOFF_STEPS_PER_HZ == 0.5);
static_assert((float)(1 / GLISTRA_CUTOFF_STEPS_PER_HZ) == 0.5f && (float)GLISTRA_CUTOFF_MIN_HZ == 5000.0f);
static_assert(DIALOG_STEPS(GLISTRA_PERCENT_MAX, 0.0, GLISTRA_STEPS_PER_PERCENT) == 20000);
static_assert(DIALOG_STEPS(GLISTRA_CUTOFF_MAX_HZ, GLISTRA_CUTOFF_MIN_HZ, GLISTRA_CUTOFF_STEPS_PER_HZ) == 20000);

}  // namespace
