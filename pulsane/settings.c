/* pulsane's describing entry points: registration, defaults, copying
 * settings between instances and the factory presets. */
#include "host/plugin.h"
#include "pulsane/settings.h"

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

static const XfmPluginInfo pulsane = {
    .category = "Amplitude",
    .leaf = "Pulsane",
    .description = "Pulsane and Panning.",
    .formatWord = 48,
    .flags = 0x38015,
    .settingsSize = sizeof(ModulationSettings),
    .paramTypes = "llllllllllllllll",
    .presetMask = "yyyyyyyyyyyyyynn",
    .presetSection = PULSANE_PRESET_SECTION,
    .presetLines = presetLines,
    .presetCount = sizeof presetLines / sizeof presetLines[0],
};

static const ModulationSettings defaults = {
    .absoluteAmplitude = 0,
    .lockLeftRight = 1,
    .amplitudeLeft = 20000,
    .amplitudeRight = 20000,
    .frequencyLeft = 120000,
    .frequencyRight = 120000,
    .phaseLeft = 0,
    .phaseRight = 0,
    .waveformLeft = WAVEFORM_SINE,
    .waveformRight = WAVEFORM_SINE,
    .negativeLeft = 0,
    .negativeRight = 0,
    .smoothLeft = 0,
    .smoothRight = 0,
    .previewActive = 0,
    .bypass = 0,
};

int32_t XFM_CALL QueryXfm(XfmQueryInfo *info)
{
    return fillQueryInfo(&pulsane, info);
}

int32_t XFM_CALL XfmInit(XfmContext *context)
{
    return writeDefaultSettings(context, &defaults, sizeof defaults);
}

int32_t XFM_CALL XfmDestroy(XfmContext *context)
{
    return checkSettingsBlock(context);
}

/* Everything but the destination's lock switch and preview state, which
 * belong to its own dialog. */
int32_t XFM_CALL XfmUpdate(XfmContext *source, XfmContext *destination, int32_t unused)
{
    (void)unused;
    void *from, *to;
    if (!lockSettingsPair(source, destination, &from, &to))
        return 1;
    const ModulationSettings *s = from;
    ModulationSettings *d = to;
    d->absoluteAmplitude = s->absoluteAmplitude;
    d->amplitudeLeft = s->amplitudeLeft;
    d->amplitudeRight = s->amplitudeRight;
    d->frequencyLeft = s->frequencyLeft;
    d->frequencyRight = s->frequencyRight;
    d->phaseLeft = s->phaseLeft;
    d->phaseRight = s->phaseRight;
    d->waveformLeft = s->waveformLeft;
    d->waveformRight = s->waveformRight;
    d->negativeLeft = s->negativeLeft;
    d->negativeRight = s->negativeRight;
    d->smoothLeft = s->smoothLeft;
    d->smoothRight = s->smoothRight;
    d->bypass = s->bypass;
    unlockSettingsPair(source, destination);
    return 1;
}

int32_t XFM_CALL XfmDefaultPresets(int32_t mode, XfmAddPresetFn addPreset, XfmHostValue hostValue)
{
    return registerFactoryPresets(&pulsane, mode, addPreset, hostValue);
}
