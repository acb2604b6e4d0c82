/* duvetta: what the library tells the host about itself, its default
 * settings, the fields one instance hands to another, and its factory
 * presets. */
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

static const XfmPluginInfo duvetta = {
    .category = "Amplitude",
    .leaf = "Duvetta",
    .description = "Mix L, R, M and S components.",
    .formatWord = 40,
    .flags = 0x38015,
    .settingsSize = sizeof(MixerSettings),
    .paramTypes = "llllllddllllllllll",
    .presetMask = "yyyyyyyyyyyynnnnnn",
    .presetSection = DUVETTA_PRESET_SECTION,
    .presetLines = presetLines,
    .presetCount = sizeof presetLines / sizeof presetLines[0],
};

static const MixerSettings defaults = {
    .levelLeft = 10000,
    .levelRight = 10000,
    .levelMid = 10000,
    .levelSide = 10000,
    .gainMid = 120,
    .gainSide = 120,
    .freqMid = 1000.0,
    .freqSide = 1000.0,
    .qMid = 0,
    .qSide = 0,
    .enableEq = 1,
    .lockLeftRight = 1,
};

int32_t XFM_CALL QueryXfm(XfmQueryInfo *info)
{
    return fillQueryInfo(&duvetta, info);
}

int32_t XFM_CALL XfmInit(XfmContext *context)
{
    return writeDefaultSettings(context, &defaults, sizeof defaults);
}

int32_t XFM_CALL XfmDestroy(XfmContext *context)
{
    return checkSettingsBlock(context);
}

/* The lock switch, the preview switch and bypass stay the destination's own. */
int32_t XFM_CALL XfmUpdate(XfmContext *source, XfmContext *destination, int32_t unused)
{
    (void)unused;
    void *from, *to;
    if (!lockSettingsPair(source, destination, &from, &to))
        return 1;
    const MixerSettings *s = from;
    MixerSettings *d = to;
    d->levelLeft = s->levelLeft;
    d->levelRight = s->levelRight;
    d->levelMid = s->levelMid;
    d->levelSide = s->levelSide;
    d->gainMid = s->gainMid;
    d->gainSide = s->gainSide;
    d->freqMid = s->freqMid;
    d->freqSide = s->freqSide;
    d->qMid = s->qMid;
    d->qSide = s->qSide;
    d->enableEq = s->enableEq;
    d->muteLeft = s->muteLeft;
    d->muteRight = s->muteRight;
    d->muteMid = s->muteMid;
    d->muteSide = s->muteSide;
    unlockSettingsPair(source, destination);
    return 1;
}

int32_t XFM_CALL XfmDefaultPresets(int32_t mode, XfmAddPresetFn addPreset, XfmHostValue hostValue)
{
    return registerFactoryPresets(&duvetta, mode, addPreset, hostValue);
}
