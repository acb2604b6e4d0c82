/* glistra's identity towards the host: its query record, default settings,
 * the fields one instance hands another, and its factory presets. */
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

static const XfmPluginInfo glistra = {
    .category = "Filters",
    .leaf = "Glistra",
    .description = "Stimulates High Frequency contents.",
    .formatWord = 48,
    .flags = 0x38015,
    .settingsSize = sizeof(StimulatorSettings),
    .paramTypes = "lllllllllll",
    .presetMask = "yyyyyyyyynn",
    .presetSection = GLISTRA_PRESET_SECTION,
    .presetLines = presetLines,
    .presetCount = sizeof presetLines / sizeof presetLines[0],
};

static const StimulatorSettings defaults = {
    .mixLeft = 10000,
    .mixRight = 10000,
    .driveLeft = 10000,
    .driveRight = 10000,
    .cutoffLeft = 10000,
    .cutoffRight = 10000,
    .stereoSpread = 10000,
    .lockLeftRight = 1,
    .effectOnly = 0,
    .previewActive = 0,
    .bypass = 0,
};

int32_t XFM_CALL QueryXfm(XfmQueryInfo *info)
{
    return fillQueryInfo(&glistra, info);
}

int32_t XFM_CALL XfmInit(XfmContext *context)
{
    return writeDefaultSettings(context, &defaults, sizeof defaults);
}

int32_t XFM_CALL XfmDestroy(XfmContext *context)
{
    return checkSettingsBlock(context);
}

/* The sound-shaping values travel; the destination keeps its own switches
 * (lock, effect only) and the preview and bypass state of its dialog. */
int32_t XFM_CALL XfmUpdate(XfmContext *source, XfmContext *destination, int32_t unused)
{
    (void)unused;
    void *from, *to;
    if (!lockSettingsPair(source, destination, &from, &to))
        return 1;
    const StimulatorSettings *s = from;
    StimulatorSettings *d = to;
    d->mixLeft = s->mixLeft;
    d->mixRight = s->mixRight;
    d->driveLeft = s->driveLeft;
    d->driveRight = s->driveRight;
    d->cutoffLeft = s->cutoffLeft;
    d->cutoffRight = s->cutoffRight;
    d->stereoSpread = s->stereoSpread;
    unlockSettingsPair(source, destination);
    return 1;
}

int32_t XFM_CALL XfmDefaultPresets(int32_t mode, XfmAddPresetFn addPreset, XfmHostValue hostValue)
{
    return registerFactoryPresets(&glistra, mode, addPreset, hostValue);
}
