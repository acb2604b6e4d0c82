/* corvane's settings dialog: decay, delay and initial echo volume of each
 * channel on horizontal bars with edit boxes, the delay shown three ways
 * (milliseconds, beats per minute, hertz); the ten equalizer bands on
 * vertical bars with their cuts in decibels above them; the echo's
 * switches. Every change goes into the settings at once, so OK, Close and a
 * stored preset read nothing back. */
#include <float.h>

#include "corvane/dialog_ids.h"
#include "corvane/settings.h"
#include "host/dialog.h"

#define FIELD(name) ((uint16_t)offsetof(EchoSettings, name))

enum {
    /* The bars' steps cover 0 to 100 % of a decay or initial volume; on the
     * same steps a delay bar reaches 3000 ms and a band bar a 15 dB cut. */
    BAR_STEPS = FULL_SCALE,
};

/* The delay's bar: five steps per millisecond. */
#define DELAY_STEPS_PER_MS 5.0
/* The delay's other boxes: rates in beats per minute and in hertz. */
#define MS_PER_MINUTE 60000.0
#define MS_PER_SECOND 1000.0
/* The rate boxes take rates from that of the longest delay (1 bpm, 1/60 Hz)
 * up to those of a hundredth and a tenth of a millisecond. */
#define FASTEST_BPM 6000000.0
#define FASTEST_HERTZ 10000.0

/* Decays and initial volumes in percent, the bar's position the setting
 * itself. */
static const DialogConversion percent = {
    .toControl = {MAP_QUOTIENT, 0.0, CORVANE_STEPS_PER_PERCENT, 0.0},
    .toSetting = {MAP_AFFINE, 0.0, CORVANE_STEPS_PER_PERCENT, 0.0},
};

/* A delay is never shorter than 1e-9 ms. A longer one than the boxes take
 * is stored as typed: the engine takes it as the longest. A rate typed at or
 * below zero, or a value that is no number, stands for the longest delay
 * rather than for a division by zero or a negative delay. */
static const DialogConversion delayPosition = {
    .toControl = {MAP_AFFINE, 0.0, DELAY_STEPS_PER_MS, 0.0},
    .toSetting = {MAP_AFFINE, 0.0, 1 / DELAY_STEPS_PER_MS, 0.0, CORVANE_DELAY_MIN_MS, CORVANE_DELAY_MAX_MS},
};

/* The delay's three boxes. */
static const DialogConversion milliseconds = {
    .toControl = {MAP_AFFINE, 0.0, 1.0, 0.0},
    .toSetting = {MAP_AFFINE, 0.0, 1.0, 0.0, CORVANE_DELAY_MIN_MS, DBL_MAX},
};
static const DialogConversion beatsPerMinute = {
    .toControl = {MAP_RECIPROCAL, MS_PER_MINUTE},
    .toSetting = {MAP_RECIPROCAL, MS_PER_MINUTE, 0.0, 0.0, CORVANE_DELAY_MIN_MS, DBL_MAX},
};
static const DialogConversion hertz = {
    .toControl = {MAP_RECIPROCAL, MS_PER_SECOND},
    .toSetting = {MAP_RECIPROCAL, MS_PER_SECOND, 0.0, 0.0, CORVANE_DELAY_MIN_MS, DBL_MAX},
};

/* A band's cut in thousandths of a decibel, shown as a gain in decibels by
 * a label (nothing is typed into it). */
static const DialogConversion decibels = {
    .toControl = {MAP_QUOTIENT, 0.0, CORVANE_EQ_STEPS_PER_DB, 0.0},
};

static const DialogScale levelScale = {
    .minimum = 0, .maximum = BAR_STEPS, .page = 1500, .lineStep = 15, .pageStep = 1500, .limitThumb = 1,
};
static const DialogScale delayScale = {
    .minimum = 0, .maximum = BAR_STEPS, .page = 1500, .lineStep = 1, .pageStep = 250, .limitThumb = 1,
    .bar = &delayPosition,
};
/* A dragged band thumb is taken as it comes: down to 15001. */
static const DialogScale bandScale = {
    .minimum = 0, .maximum = BAR_STEPS, .page = 3500, .lineStep = 100, .pageStep = 1500, .vertical = 1,
};

enum { DECAY_LEFT, DECAY_RIGHT, DELAY_LEFT, DELAY_RIGHT, VOLUME_LEFT, VOLUME_RIGHT, FIRST_BAND };

/* Each band, 31 Hz to 16 kHz: its bar and the label above it. */
#define BANDS(X)                                                                                    \
    X(0, ID_BAND_31_BAR, ID_BAND_31_LABEL) X(1, ID_BAND_62_BAR, ID_BAND_62_LABEL)                   \
    X(2, ID_BAND_125_BAR, ID_BAND_125_LABEL) X(3, ID_BAND_250_BAR, ID_BAND_250_LABEL)               \
    X(4, ID_BAND_500_BAR, ID_BAND_500_LABEL) X(5, ID_BAND_1K_BAR, ID_BAND_1K_LABEL)                 \
    X(6, ID_BAND_2K_BAR, ID_BAND_2K_LABEL) X(7, ID_BAND_4K_BAR, ID_BAND_4K_LABEL)                   \
    X(8, ID_BAND_8K_BAR, ID_BAND_8K_LABEL) X(9, ID_BAND_16K_BAR, ID_BAND_16K_LABEL)

#define BAND_BAR(k, barControl, labelControl) \
    [FIRST_BAND + (k)] = {SINGLE_PARAMETER(barControl, FIELD(eqCut[k])), .scale = &bandScale},
#define BAND_LABEL(k, barControl, labelControl)                                                      \
    {.boxId = labelControl, .parameter = FIRST_BAND + (k), .conversion = &decibels, .fractionDigits = 1, \
     .label = 1},
#define LABEL_ID(k, barControl, labelControl) labelControl,

static const DialogParameter parameters[] = {
    [DECAY_LEFT] = {LEFT_PARAMETER(ID_DECAY_LEFT_BAR, FIELD(decayLeft), DECAY_RIGHT), .scale = &levelScale},
    [DECAY_RIGHT] = {RIGHT_PARAMETER(ID_DECAY_RIGHT_BAR, FIELD(decayRight), DECAY_LEFT), .scale = &levelScale},
    [DELAY_LEFT] = {LEFT_PARAMETER(ID_DELAY_LEFT_BAR, FIELD(delayLeft), DELAY_RIGHT), .scale = &delayScale,
                    .real = 1},
    [DELAY_RIGHT] = {RIGHT_PARAMETER(ID_DELAY_RIGHT_BAR, FIELD(delayRight), DELAY_LEFT), .scale = &delayScale,
                     .real = 1},
    [VOLUME_LEFT] = {LEFT_PARAMETER(ID_VOLUME_LEFT_BAR, FIELD(initialVolumeLeft), VOLUME_RIGHT),
                     .scale = &levelScale},
    [VOLUME_RIGHT] = {RIGHT_PARAMETER(ID_VOLUME_RIGHT_BAR, FIELD(initialVolumeRight), VOLUME_LEFT),
                      .scale = &levelScale},
    BANDS(BAND_BAR)
};

enum { PARAMETER_COUNT = sizeof parameters / sizeof parameters[0] };
static_assert(PARAMETER_COUNT == FIRST_BAND + EQ_BANDS, "one bar per band");

static const uint16_t bandLabels[EQ_BANDS] = {BANDS(LABEL_ID)};

/* In the order the boxes are filled; a delay's boxes of one rank (ms, bpm,
 * Hz) are partners under Lock. A typed decay above 100 % is taken as 100 %;
 * a typed initial volume is not limited. */
#define DECAY(box, shown)                                                                                 \
    {.boxId = box, .parameter = shown, .conversion = &percent, .editMaximum = CORVANE_DECAY_MAX_PERCENT,  \
     .fractionDigits = 1, .limitTypedToMaximum = 1}
#define MILLISECONDS(box, shown)                                                                             \
    {.boxId = box, .parameter = shown, .conversion = &milliseconds, .editMaximum = CORVANE_DELAY_MAX_MS, \
     .fractionDigits = 1}
#define BPM(box, shown)                                                                                     \
    {.boxId = box, .parameter = shown, .conversion = &beatsPerMinute,                                   \
     .editMinimum = MS_PER_MINUTE / CORVANE_DELAY_MAX_MS, .editMaximum = FASTEST_BPM, .fractionDigits = 2, \
     .nonPositiveToMinimum = 1}
#define HERTZ(box, shown)                                                                                      \
    {.boxId = box, .parameter = shown, .conversion = &hertz, .editMinimum = MS_PER_SECOND / CORVANE_DELAY_MAX_MS, \
     .editMaximum = FASTEST_HERTZ, .fractionDigits = 3, .nonPositiveToMinimum = 1}
#define VOLUME(box, shown)                                                                                    \
    {.boxId = box, .parameter = shown, .conversion = &percent, .editMaximum = CORVANE_VOLUME_MAX_PERCENT, \
     .fractionDigits = 1}
static const DialogView views[] = {
    DECAY(ID_DECAY_LEFT, DECAY_LEFT),           DECAY(ID_DECAY_RIGHT, DECAY_RIGHT),
    MILLISECONDS(ID_DELAY_LEFT_MS, DELAY_LEFT), MILLISECONDS(ID_DELAY_RIGHT_MS, DELAY_RIGHT),
    BPM(ID_DELAY_LEFT_BPM, DELAY_LEFT),         BPM(ID_DELAY_RIGHT_BPM, DELAY_RIGHT),
    HERTZ(ID_DELAY_LEFT_HZ, DELAY_LEFT),        HERTZ(ID_DELAY_RIGHT_HZ, DELAY_RIGHT),
    VOLUME(ID_VOLUME_LEFT, VOLUME_LEFT),        VOLUME(ID_VOLUME_RIGHT, VOLUME_RIGHT),
    BANDS(BAND_LABEL)
};

#define SWITCH(box, member) {.boxId = box, .field = FIELD(member), .partner = -1}
static const DialogSwitch switches[] = {
    SWITCH(ID_MONO_ECHO, monoEcho),
    SWITCH(ID_ECHO_BOUNCE, echoBounce),
    SWITCH(ID_SWAP_ECHO, swapEchoChannels),
    SWITCH(ID_PHASE_INVERT, phaseInvert),
    SWITCH(ID_CONTINUE, continueBeyondSelection),
    SWITCH(ID_ENABLE_EQ, enableEq),
    SWITCH(ID_EFFECT_ONLY, effectOnly),
};

/* The right channel's rows and boxes, the channel letters and the switches
 * that only stereo has; "Phase Invert" stays for mono. */
static const uint16_t rightChannelControls[] = {
    ID_DECAY_RIGHT_BAR,     ID_DELAY_RIGHT_BAR,      ID_VOLUME_RIGHT_BAR,     ID_DECAY_RIGHT,
    ID_DELAY_RIGHT_MS,      ID_DELAY_RIGHT_BPM,      ID_DELAY_RIGHT_HZ,       ID_VOLUME_RIGHT,
    ID_LOCK,                ID_ECHO_BOUNCE,          ID_MONO_ECHO,            ID_SWAP_ECHO,
    ID_DECAY_LEFT_LETTER,   ID_DECAY_RIGHT_LETTER,   ID_DECAY_RIGHT_UNIT,     ID_DELAY_LEFT_LETTER,
    ID_DELAY_RIGHT_LETTER,  ID_DELAY_RIGHT_MS_UNIT,  ID_DELAY_RIGHT_BPM_UNIT, ID_DELAY_RIGHT_HZ_UNIT,
    ID_VOLUME_LEFT_LETTER,  ID_VOLUME_RIGHT_LETTER,  ID_VOLUME_RIGHT_UNIT,
};

static void showEchoSettings(const DialogState *state, HWND dialog);
static void showEqualizer(const DialogState *state, HWND dialog);
static void equalizerSwitched(const DialogState *state, HWND dialog, const DialogSwitch *box);
static int flatten(const DialogState *state, HWND dialog, WPARAM wParam, LPARAM lParam);
static int otherBar(const DialogState *state, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

const DialogDescription xfmDialog = {
    .presetSection = CORVANE_PRESET_SECTION,
    .previewActiveField = FIELD(previewActive),
    .bypassField = FIELD(bypass),
    .lockField = FIELD(lockLeftRight),
    .parameters = parameters,
    .parameterCount = PARAMETER_COUNT,
    .views = views,
    .viewCount = sizeof views / sizeof views[0],
    .switches = switches,
    .switchCount = sizeof switches / sizeof switches[0],
    .rightChannelControls = rightChannelControls,
    .rightChannelControlCount = sizeof rightChannelControls / sizeof rightChannelControls[0],
    .rightChannelRule = RIGHT_CHANNEL_SHOWN_FOR_STEREO,
    .writesThrough = 1,
    .settingsToControls = showEchoSettings,
    .rangesSet = showEqualizer,
    .command = flatten,
    .scroll = otherBar,
    .switched = equalizerSwitched,
};

static const EchoSettings *echo(const DialogState *state)
{
    return (const EchoSettings *)state->settings;
}

static void moveBar(const DialogState *state, HWND dialog, int parameter)
{
    const DialogParameter *p = &parameters[parameter];
    SetScrollPos(GetDlgItem(dialog, p->barId), SB_CTL, barPosition(p, state), TRUE);
}

/* The band bars and "F" are usable exactly while the equalizer is on. */
static void enableEqualizer(HWND dialog, int on)
{
    for (int k = 0; k < EQ_BANDS; k++)
        EnableWindow(GetDlgItem(dialog, parameters[FIRST_BAND + k].barId), on);
    EnableWindow(GetDlgItem(dialog, ID_FLAT), on);
}

static void showBandLabels(const DialogState *state, HWND dialog)
{
    for (int k = 0; k < EQ_BANDS; k++)
        showViews(&xfmDialog, FIRST_BAND + k, state, dialog);
}

static void zeroBandLabels(HWND dialog)
{
    for (int k = 0; k < EQ_BANDS; k++)
        SetDlgItemInt(dialog, bandLabels[k], 0, FALSE);
}

/* At start-up and when Enable Eq changes: while the equalizer is on, its
 * bars show the cuts and its labels them in decibels; while it is off the
 * labels read "0" and the cuts stay as they are. */
static void showEqualizer(const DialogState *state, HWND dialog)
{
    int on = echo(state)->enableEq != 0;
    if (on) {
        for (int k = 0; k < EQ_BANDS; k++)
            moveBar(state, dialog, FIRST_BAND + k);
        enableEqualizer(dialog, 1);
        showBandLabels(state, dialog);
    } else {
        enableEqualizer(dialog, 0);
        zeroBandLabels(dialog);
    }
}

static void equalizerSwitched(const DialogState *state, HWND dialog, const DialogSwitch *box)
{
    if (box->boxId == ID_ENABLE_EQ)
        showEqualizer(state, dialog);
}

/* Start-up and a recalled preset. The band bars move only while the
 * equalizer is on; their labels always show the cuts. Bypass is not part of
 * a preset. */
static void showEchoSettings(const DialogState *state, HWND dialog)
{
    int on = echo(state)->enableEq != 0;
    for (int i = 0; i < FIRST_BAND; i++)
        moveBar(state, dialog, i);
    for (int k = 0; on && k < EQ_BANDS; k++)
        moveBar(state, dialog, FIRST_BAND + k);
    showBandLabels(state, dialog);
    showEditTexts(&xfmDialog, state, dialog);
    showSwitchBox(state, dialog, ID_LOCK, xfmDialog.lockField);
    for (int i = 0; i < xfmDialog.switchCount; i++)
        showSwitchBox(state, dialog, switches[i].boxId, switches[i].field);
    enableEqualizer(dialog, on);
}

/* "F": every band flat, without telling a playing preview (it picks the
 * change up at its next block all the same). */
static int flatten(const DialogState *state, HWND dialog, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (LOWORD(wParam) != ID_FLAT)
        return 0;
    EchoSettings *settings = (EchoSettings *)state->settings;
    for (int k = 0; k < EQ_BANDS; k++) {
        settings->eqCut[k] = 0;
        moveBar(state, dialog, FIRST_BAND + k);
    }
    zeroBandLabels(dialog);
    return 1;
}

/* A scroll message from any other control still tells a playing preview. */
static int otherBar(const DialogState *state, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)dialog, (void)message, (void)wParam, (void)lParam;
    notifyPreview(state);
    return 1;
}
