/* corvane's settings dialog: decay, delay and initial echo volume of each
 * channel on horizontal bars with edit boxes, the delay shown three ways
 * (milliseconds, beats per minute, hertz); the ten equalizer bands on
 * vertical bars with their cuts in decibels above them; the echo's
 * switches. Every change goes into the settings at once, so OK, Close and a
 * stored preset read nothing back. */
#include "corvane/settings.h"
#include "host/dialog.h"

#define FIELD(name) ((uint16_t)offsetof(EchoSettings, name))

enum {
    ID_FLAT = 1029,
    ID_ENABLE_EQ = 1034,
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

/* The delays the bar and the boxes store lie within the range the engine
 * uses (it takes anything longer as the longest). A rate typed at or below
 * its box's lowest value, or a value that is no number, stands for the
 * longest delay rather than for a division by zero or a negative delay. */
static const DialogConversion delayPosition = {
    .toControl = {MAP_AFFINE, 0.0, DELAY_STEPS_PER_MS, 0.0},
    .toSetting = {MAP_AFFINE, 0.0, 1 / DELAY_STEPS_PER_MS, 0.0, CORVANE_DELAY_MIN_MS, CORVANE_DELAY_MAX_MS},
};

/* The delay's three boxes. */
static const DialogConversion milliseconds = {
    .toControl = {MAP_AFFINE, 0.0, 1.0, 0.0},
    .toSetting = {MAP_AFFINE, 0.0, 1.0, 0.0, CORVANE_DELAY_MIN_MS, CORVANE_DELAY_MAX_MS},
};
static const DialogConversion beatsPerMinute = {
    .toControl = {MAP_RECIPROCAL, MS_PER_MINUTE},
    .toSetting = {MAP_RECIPROCAL, MS_PER_MINUTE, 0.0, 0.0, CORVANE_DELAY_MIN_MS, CORVANE_DELAY_MAX_MS},
};
static const DialogConversion hertz = {
    .toControl = {MAP_RECIPROCAL, MS_PER_SECOND},
    .toSetting = {MAP_RECIPROCAL, MS_PER_SECOND, 0.0, 0.0, CORVANE_DELAY_MIN_MS, CORVANE_DELAY_MAX_MS},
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
#define BANDS(X)                                                                                                  \
    X(0, 1075, 1077) X(1, 1076, 1084) X(2, 1078, 1085) X(3, 1079, 1088) X(4, 1080, 1089) X(5, 1081, 1090)        \
    X(6, 1082, 1091) X(7, 1083, 1092) X(8, 1086, 1093) X(9, 1087, 1094)

#define BAND_BAR(k, barId, labelId) [FIRST_BAND + (k)] = {barId, 0, FIELD(eqCut[k]), -1, 0, &bandScale},
#define BAND_LABEL(k, barId, labelId) {labelId, FIRST_BAND + (k), &decibels, 0.0, 0.0, 1, 0, 0, 1},
#define LABEL_ID(k, barId, labelId) labelId,

static const DialogParameter parameters[] = {
    [DECAY_LEFT] = {1045, 0, FIELD(decayLeft), DECAY_RIGHT, 1, &levelScale},
    [DECAY_RIGHT] = {1046, 0, FIELD(decayRight), DECAY_LEFT, 0, &levelScale},
    [DELAY_LEFT] = {1048, 0, FIELD(delayLeft), DELAY_RIGHT, 1, &delayScale, 1},
    [DELAY_RIGHT] = {1049, 0, FIELD(delayRight), DELAY_LEFT, 0, &delayScale, 1},
    [VOLUME_LEFT] = {1057, 0, FIELD(initialVolumeLeft), VOLUME_RIGHT, 1, &levelScale},
    [VOLUME_RIGHT] = {1058, 0, FIELD(initialVolumeRight), VOLUME_LEFT, 0, &levelScale},
    BANDS(BAND_BAR)
};

enum { PARAMETER_COUNT = sizeof parameters / sizeof parameters[0] };
static_assert(PARAMETER_COUNT == FIRST_BAND + EQ_BANDS, "one bar per band");

static const uint16_t bandLabels[EQ_BANDS] = {BANDS(LABEL_ID)};

/* In the order the boxes are filled; a delay's boxes of one rank (ms, bpm,
 * Hz) are partners under Lock. A typed decay above 100 % is taken as 100 %;
 * a typed initial volume is not limited. */
#define DECAY(box, parameter) {box, parameter, &percent, 0.0, CORVANE_DECAY_MAX_PERCENT, 1, 1}
#define MILLISECONDS(box, parameter) {box, parameter, &milliseconds, 0.0, CORVANE_DELAY_MAX_MS, 1}
#define BPM(box, parameter) \
    {box, parameter, &beatsPerMinute, MS_PER_MINUTE / CORVANE_DELAY_MAX_MS, FASTEST_BPM, 2, 0, 1}
#define HERTZ(box, parameter) {box, parameter, &hertz, MS_PER_SECOND / CORVANE_DELAY_MAX_MS, FASTEST_HERTZ, 3, 0, 1}
#define VOLUME(box, parameter) {box, parameter, &percent, 0.0, CORVANE_VOLUME_MAX_PERCENT, 1}
static const DialogView views[] = {
    DECAY(110, DECAY_LEFT),        DECAY(111, DECAY_RIGHT),
    MILLISECONDS(112, DELAY_LEFT), MILLISECONDS(113, DELAY_RIGHT),
    BPM(116, DELAY_LEFT),          BPM(117, DELAY_RIGHT),
    HERTZ(118, DELAY_LEFT),        HERTZ(119, DELAY_RIGHT),
    VOLUME(114, VOLUME_LEFT),      VOLUME(115, VOLUME_RIGHT),
    BANDS(BAND_LABEL)
};

static const DialogSwitch switches[] = {
    {1035, FIELD(monoEcho), -1},
    {1031, FIELD(echoBounce), -1},
    {1037, FIELD(swapEchoChannels), -1},
    {1036, FIELD(phaseInvert), -1},
    {1033, FIELD(continueBeyondSelection), -1},
    {ID_ENABLE_EQ, FIELD(enableEq), -1},
    {1038, FIELD(effectOnly), -1},
};

/* The right channel's rows and boxes, the channel letters and the switches
 * that only stereo has; "Phase Invert" stays for mono. */
static const uint16_t rightChannelControls[] = {
    1046, 1049, 1058, 111,  113,  117,  119,  115,  1030, 1031, 1035, 1037,
    1059, 1060, 1066, 1061, 1062, 1068, 1072, 1074, 1063, 1064, 1070,
};

static void showEchoSettings(const DialogState *state, HWND dialog);
static void showEqualizer(const DialogState *state, HWND dialog);
static void equalizerSwitched(const DialogState *state, HWND dialog, const DialogSwitch *box);
static int flatten(const DialogState *state, HWND dialog, WPARAM wParam, LPARAM lParam);
static int otherBar(const DialogState *state, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

static const DialogDescription corvaneDialog = {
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
        showViews(&corvaneDialog, FIRST_BAND + k, state, dialog);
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
    showEditTexts(&corvaneDialog, state, dialog);
    showSwitchBox(state, dialog, ID_LOCK, corvaneDialog.lockField);
    for (int i = 0; i < corvaneDialog.switchCount; i++)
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

int32_t XFM_CALL XfmSetup(HWND parent, HINSTANCE module, XfmContext *context)
{
    return runSettingsDialog(parent, module, context);
}

INT_PTR XFM_CALL DIALOGMsgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return dispatchSettingsDialog(&corvaneDialog, dialog, message, wParam, lParam);
}
