/* glistra's controls: mix, drive and stereo spread in percent, the cutoffs
 * in hertz, Effect Only. */
#include "glistra/controls.h"

#define FIELD(name) ((uint16_t)offsetof(StimulatorSettings, name))

/* Full scale is 100 * 200 = 20000 steps. Ramped, since mix and drive are gains. */
#define PERCENT(symbol, name, field, stereoOnly)                                                         \
    {symbol, name, CONTROL_SCALE, UNIT_PERCENT, FIELD(field), 'l', GLISTRA_STEPS_PER_PERCENT, 0.0, 0.0, \
     GLISTRA_PERCENT_MAX, .stereo = stereoOnly, .ramped = 1}

/* The first 5000 is the offset at step 0, the second the lower limit: 8000 Hz is stored as (8000 -
   5000) * 2 = 6000, and 15000 Hz as 20000. */
#define CUTOFF(symbol, name, field, stereoOnly)                                                       \
    {symbol, name, CONTROL_SCALE, UNIT_HERTZ, FIELD(field), 'l', GLISTRA_CUTOFF_STEPS_PER_HZ,         \
     GLISTRA_CUTOFF_MIN_HZ, GLISTRA_CUTOFF_MIN_HZ, GLISTRA_CUTOFF_MAX_HZ, .stereo = stereoOnly}

/* The right channel's rows and the spread are marked stereo. The spread is written out because
   PERCENT would also mark it ramped. */
static const Control controls[] = {
    PERCENT("mix_left", "Mix left", mixLeft, 0),
    PERCENT("mix_right", "Mix right", mixRight, 1),
    PERCENT("drive_left", "Drive left", driveLeft, 0),
    PERCENT("drive_right", "Drive right", driveRight, 1),
    CUTOFF("cutoff_left", "Cutoff left", cutoffLeft, 0),
    CUTOFF("cutoff_right", "Cutoff right", cutoffRight, 1),
    {"spread", "Stereo spread", CONTROL_SCALE, UNIT_PERCENT, FIELD(stereoSpread), 'l', GLISTRA_STEPS_PER_PERCENT,
     0.0, 0.0, GLISTRA_PERCENT_MAX, .stereo = 1},
    SWITCH_CONTROL("effect_only", "Effect only", FIELD(effectOnly), 0),
};

/* Lock Left/Right acts in the dialog alone, so it gets no row above. */
static const uint16_t hostOnlyFields[] = {FIELD(lockLeftRight)};

const PluginControls glistraControls = PLUGIN_CONTROLS("glistra", StimulatorSettings);
