/* pulsane as the host sees it: what QueryXfm reports and its factory presets.
 * Its settings, row by row, are in settings_table.c; host/plugin_exports.c
 * makes QueryXfm, XfmInit, XfmDestroy, XfmUpdate and XfmDefaultPresets of
 * both. */
#include "host/plugin.h"
#include "pulsane/settings.h"

/* After its name and a leading 3, each line lists fourteen values in the order of the rows marked
   IN_PRESETS in settings_table.c, so a field is known only by its place. "Slow Pan" reads as
   relative amplitude, unlocked, depths 14775 / 500 = 29.55 %, rates 73800 / 30000 = 2.46 Hz,
   phases 0 and 18000 / 100 = 180 degrees, and triangles on both sides: the channels run half a
   cycle apart, which makes the pan. */
static const char *const presetLines[] = {
    "Absolute Cosine,3,1,1,30000,30000,120010,120010,9000,9000,1,1,0,0,0,0",
    "No Effect,3,0,1,0,0,1,1,0,0,1,1,0,0,0,0",
    "Hard Tremolo,3,0,1,43875,43875,177450,177450,0,0,2,2,0,0,0,0",
    "Slow Pan,3,0,0,14775,14775,73800,73800,0,18000,2,2,0,0,0,0",
    "Stereo Motion,3,0,0,12725,9100,19200,58800,0,18000,2,2,0,0,0,0",
    "Challenge: Support 1min,3,0,0,50000,41150,173400,128400,12176,24714,3,2,0,0,0,0",
    "Through the fan,3,0,1,42750,42750,276900,276900,0,0,5,5,0,0,0,0",
    "Weird Saws,3,0,0,15000,17500,163800,163800,4590,30942,4,5,0,0,0,0",
    "Peter Pan,3,0,0,14775,14775,150000,315000,0,18000,2,2,0,0,0,0",
    "ShoopShoop,3,0,1,42975,42975,163800,163800,4590,4590,4,4,0,0,0,0",
    "Slicer,3,1,1,50000,50000,180000,180000,4590,4590,3,3,0,0,0,0",
    "Normal Tremolo,3,0,1,25000,25000,120000,120000,0,0,1,1,0,0,0,0",
    "Neg Tremolo,3,0,1,25000,25000,120000,120000,0,0,1,1,1,1,0,0",
    "Fast Tremolo,3,0,1,30000,30000,180000,180000,0,0,2,2,0,0,10,10",
    "Smoothed Slicer,3,1,1,30000,30000,398790,398790,9000,9000,3,3,0,0,50,50",
    "120 bpm Me,3,1,1,30000,30000,60000,60000,9000,9000,6,6,0,0,0,0",
    "Sweep Pan,3,0,0,43875,43875,30000,30000,0,9000,2,2,0,0,0,0",
    "Precision bpm,3,0,1,43875,43875,60065,60065,0,0,3,3,0,0,0,0",
};

/* The preset count is taken from the array, so a line added above needs no edit here. */
const XfmPluginInfo xfmPluginInfo = {
    .category = "Amplitude",
    .leaf = "Pulsane",
    .description = "Pulsane and Panning.",
    .formatWord = 48,
    .flags = 0x38015,
    .settings = &pulsaneSettingsTable,
    .presetSection = PULSANE_PRESET_SECTION,
    .presetLines = presetLines,
    .presetCount = sizeof presetLines / sizeof presetLines[0],
};
