/* corvane's describing entry points: registration, defaults, copying
 * settings between instances and the factory presets. */
#include "corvane/settings.h"
#include "host/plugin.h"

/* After the name and the number 3, the values follow the field order of EchoSettings from
   decayLeft to phaseInvert, in the same units, so reordering the fields would change what each
   line means. In "100ms Smooth" 9000 is a decay of 60 %, 10500 an initial volume of 70 %, and the
   next ten values are the band cuts, the last of them 12000 or -12 dB. */
static const char *const presetLines[] = {
    "100ms Smooth,3,9000,9000,100,100,10500,10500,10500,0,0,0,0,0,1500,3000,7500,12000,0,1,0,1,0,0,0,0",
    "100ms Flat,3,9000,9000,100,100,10500,10500,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0",
    "100ms Bright,3,9000,9000,100,100,12000,12000,4711,4500,4500,4500,4500,4500,3000,1500,0,0,0,1,0,1,0,0,0,1",
    "300ms Bright,3,9000,9000,300,300,12000,12000,4711,4500,4500,4500,4500,4500,3000,1500,0,0,0,1,0,1,0,0,0,1",
    "300ms Flat,3,9000,9000,300,300,10500,10500,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0",
    "900ms Smooth,3,9000,9000,900.09,900.09,10500,10500,10500,0,0,0,0,0,1500,3000,7500,12000,0,1,0,1,0,0,0,0",
    "99.7 Mhz,3,11250,11250,80,80,12000,12000,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,1",
    "Real midtones following,3,9750,9750,200,200,15000,15000,15000,15000,15000,15000,15000,0,0,15000,15000,15000,0,1,0,1,0,0,0,1",
    "Front wall plate,3,8250,6750,200,250,12000,13500,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "Bounce Direct,3,8250,8250,200,200,12000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0",
    "Bounce Phase Inverted,3,8250,8250,200,200,12000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,1",
    "Eff Only: Stereo Wide Delay,3,8250,8250,140,140,12000,12000,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,1",
    "Eff Only: Nice couple,3,11250,8250,240,340.001,10500,12000,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,1,0,1",
    "Close breath,3,9000,9000,2,2,10500,10500,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0",
    "bpm 120,3,9000,9000,500,500,10500,10500,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0",
    "bpm 220,3,9000,9000,272.727,272.727,10500,10500,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0",
    "Can I hear 10Hz?,3,9000,9000,100,100,10500,10500,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0",
    "Please don't use this one,3,14452,14452,2.6,2.6,8141,8141,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,1",
    "NEW! Spacial shift,3,9000,10500,22,52,30000,21000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,1",
    "NEW! One tap (almost),3,1500,1500,70,80,150000,150000,0,0,0,0,0,6000,6000,0,0,0,0,1,0,0,0,0,0,0",
};

/* The type string has one letter per field of EchoSettings, l for a 32-bit integer and d for a
   double, and must change together with the structure. The mask leaves out the last two fields,
   previewActive and bypass. The preset count comes from the array, so a new line needs no other
   edit here. */
static const XfmPluginInfo corvane = {
    .category = "Delay Effects",
    .leaf = "Corvane",
    .description = "Corvane effect.",
    .formatWord = 60,
    .flags = 0x38055,
    .settingsSize = sizeof(EchoSettings),
    .paramTypes = "llddllllllllllllllllllllll",
    .presetMask = "yyyyyyyyyyyyyyyyyyyyyyyynn",
    .presetSection = CORVANE_PRESET_SECTION,
    .presetLines = presetLines,
    .presetCount = sizeof presetLines / sizeof presetLines[0],
};

/* Both sides start alike, at 60 % decay and 200 ms, which agrees with the lock being on. The
   equalizer is enabled, but cuts of 0 give weights of 0, so it leaves the echo unchanged. */
static const EchoSettings defaults = {
    .decayLeft = 9000,
    .decayRight = 9000,
    .delayLeft = 200.0,
    .delayRight = 200.0,
    .initialVolumeLeft = FULL_SCALE,
    .initialVolumeRight = FULL_SCALE,
    .eqCut = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    .continueBeyondSelection = 0,
    .enableEq = 1,
    .effectOnly = 0,
    .lockLeftRight = 1,
    .monoEcho = 0,
    .echoBounce = 0,
    .swapEchoChannels = 0,
    .phaseInvert = 0,
    .previewActive = 0,
    .bypass = 0,
};

int32_t XFM_CALL QueryXfm(XfmQueryInfo *info)
{
    return fillQueryInfo(&corvane, info);
}

int32_t XFM_CALL XfmInit(XfmContext *context)
{
    return writeDefaultSettings(context, &defaults, sizeof defaults);
}

int32_t XFM_CALL XfmDestroy(XfmContext *context)
{
    return checkSettingsBlock(context);
}

/* The sound of the source, but not the destination's effect-only and lock
 * switches nor its preview state, which belong to its own dialog. */
int32_t XFM_CALL XfmUpdate(XfmContext *source, XfmContext *destination, int32_t unused)
{
    (void)unused;
    void *from, *to;
    /* Without both blocks nothing is copied and the unlock below is skipped, yet the result is 1
       as after a copy. */
    if (!lockSettingsPair(source, destination, &from, &to))
        return 1;
    const EchoSettings *s = from;
    EchoSettings *d = to;
    /* Copied field by field because assigning the whole structure would also overwrite effectOnly,
       lockLeftRight, previewActive and bypass. A field added to EchoSettings reaches the
       destination only if it gets its own line here. */
    d->decayLeft = s->decayLeft;
    d->decayRight = s->decayRight;
    d->delayLeft = s->delayLeft;
    d->delayRight = s->delayRight;
    d->initialVolumeLeft = s->initialVolumeLeft;
    d->initialVolumeRight = s->initialVolumeRight;
    /* The cuts are copied even when the source has its equalizer off, so switching it on later in
       the destination gives the same curve. */
    for (int k = 0; k < EQ_BANDS; k++)
        d->eqCut[k] = s->eqCut[k];
    d->enableEq = s->enableEq;
    d->continueBeyondSelection = s->continueBeyondSelection;
    d->monoEcho = s->monoEcho;
    d->echoBounce = s->echoBounce;
    d->swapEchoChannels = s->swapEchoChannels;
    d->phaseInvert = s->phaseInvert;
    /* Both pointers come from the lock, so any further copying belongs above this call. */
    unlockSettingsPair(source, destination);
    return 1;
}

/* Passes on the same record QueryXfm describes the plug-in with, so the presets and the type
   string and mask they depend on stay together. */
int32_t XFM_CALL XfmDefaultPresets(int32_t mode, XfmAddPresetFn addPreset, XfmHostValue hostValue)
{
    return registerFactoryPresets(&corvane, mode, addPreset, hostValue);
}
