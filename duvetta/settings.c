/* duvetta as the host sees it: what QueryXfm reports and its factory presets.
 * Its settings, row by row, are in settings_table.c; host/plugin_exports.c
 * makes QueryXfm, XfmInit, XfmDestroy, XfmUpdate and XfmDefaultPresets of
 * both. */
#include "duvetta/settings.h"

#include "host/plugin.h"

static const char *const presetLines[] = {
    "Vocal 14k'ed (definition),3,14000,14000,13500,10000,180,120,14000,800,0,0,1,1",
    "Vocal a little softer,3,20000,20000,9000,10000,150,120,8000,800,0,0,1,1",
    "S only,3,0,0,10000,20000,150,120,8000,800,0,0,1,1",
    "Vocal off (too bad no bass),3,20000,20000,0,10000,180,120,50,800,0,0,0,1",
    "Start here,3,12000,12000,10000,10000,150,120,1000,800,0,0,1,1",
    "Vocal off (with Bass!),3,20000,20000,0,10000,180,120,50,800,0,0,1,1",
    "Stereo reconstruction,3,12684,12684,6586,9391,240,170,50,6399.37,0,0,1,1",
    "Stereo offset panned,3,14000,14000,5391,7805,240,170,50,6399.37,0,0,1,1",
    "M only (mono signal),3,0,0,20000,10000,150,120,8000,800,0,0,1,1",
    "Vocal 8k'ed (bright),3,14000,14000,13500,10000,170,120,8000,800,0,0,1,1",
    "Light pan L,3,12000,12000,10000,16000,120,170,1000,4525.04,0,0,1,1",
    "Light pan R,3,12000,12000,10000,4000,120,170,1000,4525.04,0,0,1,1",
};

const XfmPluginInfo xfmPluginInfo = {
    .category = "Amplitude",
    .leaf = "Duvetta",
    .description = "Mix L, R, M and S components.",
    .formatWord = 40,
    .flags = 0x38015,
    .settings = &duvettaSettingsTable,
    .presetSection = DUVETTA_PRESET_SECTION,
    .presetLines = presetLines,
    .presetCount = sizeof presetLines / sizeof presetLines[0],
};
