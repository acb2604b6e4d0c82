/* glistra as the host sees it: what QueryXfm reports and its factory presets.
 * Its settings, row by row, are in settings_table.c; host/plugin_exports.c
 * makes QueryXfm, XfmInit, XfmDestroy, XfmUpdate and XfmDefaultPresets of
 * both. */
#include "glistra/settings.h"

#include "host/plugin.h"

static const char *const presetLines[] = {
    "Aggressive Drive,3,6000,6000,18000,18000,5000,5000,7400,1,0",
    "Deep Highs,3,4000,4000,17920,17920,4000,4000,0,1,0",
    "Gimme that MP3,3,4000,4000,17920,17920,4000,4000,0,1,0",
    "Subtle Enhance,3,17060,17060,7920,7920,4000,4000,7400,1,0",
    "Ultra highs,3,6000,6000,19600,19600,12000,12000,7400,1,0",
    "R Rocks,3,15060,17060,7920,9920,4000,6000,7400,0,0",
    "Effect Only Check,3,10000,10000,18000,18000,4000,4000,7400,1,1",
    "Just a touch,3,4000,4000,16000,16000,6000,6000,8000,1,0",
    "Wider Stereo Image,3,10000,10000,12000,12000,4000,4000,18000,1,0",
};

const XfmPluginInfo xfmPluginInfo = {
    .category = "Filters",
    .leaf = "Glistra",
    .description = "Stimulates High Frequency contents.",
    .formatWord = 48,
    .flags = 0x38015,
    .settings = &glistraSettingsTable,
    .presetSection = GLISTRA_PRESET_SECTION,
    .presetLines = presetLines,
    .presetCount = sizeof presetLines / sizeof presetLines[0],
};
