/* duvetta's settings dialog: the levels of the left, right, mid and side
 * components with their mutes, and the mid and side equalizers (gain,
 * centre frequency on a bar of octaves, Q) behind Enable Eq. Every control
 * writes its setting as it changes; Lock Left/Right couples the left and
 * right levels and mutes, never mid and side. Nothing is hidden for mono
 * (the engine leaves mono material as it is).
 *
 * Typed values are kept within the limits each box hands the host, and a
 * dragged thumb within its bar, whatever the host lets through: the
 * equalizers get only the gains, frequencies and Q values they are designed
 * for (a Q at or below zero has no band-pass, a frequency at or below zero
 * no bar position), and no conversion to an integer overflows. */
#include "duvetta/settings.h"

#include "host/dialog.h"

#define FIELD(name) ((uint16_t)offsetof(MixerSettings, name))

/* Left and right: factor 1.0 (100 %) at 20000, 0.005 % per step; the bar
 * reaches 100 %, the boxes take up to 200 %, which the bar shows at its
 * end. */
#define LEVEL_BAR_MAX_PERCENT 100.0
static const DialogScale leftRightLevel = {
    .minimum = 0, .maximum = DIALOG_STEPS(LEVEL_BAR_MAX_PERCENT, 0.0, DUVETTA_LEVEL_STEPS_PER_PERCENT),
    .page = 2000, .lineStep = 10, .pageStep = 2000,
    .shownPerStep = 1 / DUVETTA_LEVEL_STEPS_PER_PERCENT, .shownOffset = 0.0,
    .stepsPerShown = DUVETTA_LEVEL_STEPS_PER_PERCENT,
    .editMinimum = 0.0, .editMaximum = DUVETTA_LEVEL_MAX_PERCENT, .fractionDigits = 2,
    .limitTypedToMaximum = 1, .limitTypedToMinimum = 1, .limitThumbToBar = 1,
};

/* Mid and side: -100 % at 0, 0 % at 10000, +100 % at 20000. */
static const DialogConversion midSidePercent = {
    .toControl = {MAP_AFFINE, 0.0, 1 / DUVETTA_MID_SIDE_STEPS_PER_PERCENT, DUVETTA_MID_SIDE_OFFSET_PERCENT},
    .toSetting = {MAP_AFFINE, 0.0, DUVETTA_MID_SIDE_STEPS_PER_PERCENT, DUVETTA_MID_SIDE_ZERO_STEPS},
};

static const DialogScale midSideLevel = {
    .minimum = 0,
    .maximum = DIALOG_STEPS(DUVETTA_MID_SIDE_MAX_PERCENT, DUVETTA_MID_SIDE_OFFSET_PERCENT,
                            DUVETTA_MID_SIDE_STEPS_PER_PERCENT),
    .page = 2000, .lineStep = 10, .pageStep = 2000,
    .editMinimum = DUVETTA_MID_SIDE_MIN_PERCENT, .editMaximum = DUVETTA_MID_SIDE_MAX_PERCENT, .fractionDigits = 1,
    .limitTypedToMaximum = 1, .limitTypedToMinimum = 1, .limitThumbToBar = 1,
    .number = &midSidePercent,
};

/* Equalizer gain: -12 dB at 0, 0 dB at 120, +12 dB at 240, a tenth of a dB
 * per step. The thumb's extra position past 240 stores 240. */
#define GAIN_MAX_STEPS DIALOG_STEPS(DUVETTA_GAIN_MAX_DB, DUVETTA_GAIN_OFFSET_DB, DUVETTA_GAIN_STEPS_PER_DB)
static const DialogConversion gainSteps = {
    .toControl = {MAP_AFFINE, 0.0, 1.0, 0.0},
    .toSetting = {MAP_AFFINE, 0.0, 1.0, 0.0, 0.0, GAIN_MAX_STEPS},
};

static const DialogConversion gainDecibels = {
    .toControl = {MAP_AFFINE, 0.0, 1 / DUVETTA_GAIN_STEPS_PER_DB, DUVETTA_GAIN_OFFSET_DB},
    .toSetting = {MAP_AFFINE, 0.0, DUVETTA_GAIN_STEPS_PER_DB, DUVETTA_GAIN_ZERO_STEPS},
};

static const DialogScale gain = {
    .minimum = 0, .maximum = GAIN_MAX_STEPS, .page = 24, .lineStep = 1, .pageStep = 10,
    .editMinimum = DUVETTA_GAIN_MIN_DB, .editMaximum = DUVETTA_GAIN_MAX_DB, .fractionDigits = 1,
    .limitTypedToMaximum = 1, .limitTypedToMinimum = 1, .limitThumbToBar = 1,
    .bar = &gainSteps, .number = &gainDecibels,
};

/* Equalizer centre frequency in Hz, a real: the bar has 2800 positions per
 * octave over the ten octaves from 20 Hz (position 0) to 20480 Hz (28000);
 * the box shows and takes hertz as they are. A position back to octaves is
 * multiplied by one unit in the last place above 1 / 2800. */
enum { POSITIONS_PER_OCTAVE = 2800, FREQUENCY_OCTAVES = 10 };
#define OCTAVES_PER_POSITION 0.0003571428571428572
static const DialogConversion octaves = {
    .toControl = {MAP_LOG2, 1 / DUVETTA_FREQUENCY_MIN_HZ, POSITIONS_PER_OCTAVE},
    .toSetting = {MAP_EXP2, DUVETTA_FREQUENCY_MIN_HZ, OCTAVES_PER_POSITION, 0.0, DUVETTA_FREQUENCY_MIN_HZ,
                  DUVETTA_FREQUENCY_MAX_HZ},
};

static const DialogScale frequency = {
    .minimum = 0, .maximum = FREQUENCY_OCTAVES * POSITIONS_PER_OCTAVE, .page = POSITIONS_PER_OCTAVE,
    .lineStep = 20, .pageStep = 1400,
    .shownPerStep = 1.0, .shownOffset = 0.0, .stepsPerShown = 1.0,
    .editMinimum = DUVETTA_FREQUENCY_MIN_HZ, .editMaximum = DUVETTA_FREQUENCY_MAX_HZ, .fractionDigits = 0,
    .limitTypedToMaximum = 1, .limitTypedToMinimum = 1, .limitThumbToBar = 1,
    .bar = &octaves,
};

/* Equalizer Q = setting × 0.01 + 1, from 1.0 to 7.0. */
static const DialogScale q = {
    .minimum = 0, .maximum = DIALOG_STEPS(DUVETTA_Q_MAX, DUVETTA_Q_OFFSET, DUVETTA_Q_STEPS_PER_UNIT),
    .page = 60, .lineStep = 10, .pageStep = 100,
    .shownPerStep = 1 / DUVETTA_Q_STEPS_PER_UNIT, .shownOffset = DUVETTA_Q_OFFSET,
    .stepsPerShown = DUVETTA_Q_STEPS_PER_UNIT,
    .editMinimum = DUVETTA_Q_MIN, .editMaximum = DUVETTA_Q_MAX, .fractionDigits = 1,
    .limitTypedToMaximum = 1, .limitTypedToMinimum = 1, .limitThumbToBar = 1,
};

enum { LEVEL_LEFT, LEVEL_RIGHT, LEVEL_MID, LEVEL_SIDE, GAIN_MID, GAIN_SIDE, FREQ_MID, FREQ_SIDE, Q_MID, Q_SIDE };

/* In the order the dialog sets its bars and writes its boxes. */
static const DialogParameter parameters[] = {
    [LEVEL_LEFT] = {1045, 110, FIELD(levelLeft), LEVEL_RIGHT, 1, &leftRightLevel},
    [LEVEL_RIGHT] = {1049, 113, FIELD(levelRight), LEVEL_LEFT, 0, &leftRightLevel},
    [LEVEL_MID] = {1046, 111, FIELD(levelMid), -1, 0, &midSideLevel},
    [LEVEL_SIDE] = {1048, 112, FIELD(levelSide), -1, 0, &midSideLevel},
    [GAIN_MID] = {1047, 114, FIELD(gainMid), -1, 0, &gain},
    [GAIN_SIDE] = {1052, 117, FIELD(gainSide), -1, 0, &gain},
    [FREQ_MID] = {1050, 115, FIELD(freqMid), -1, 0, &frequency, .real = 1},
    [FREQ_SIDE] = {1053, 118, FIELD(freqSide), -1, 0, &frequency, .real = 1},
    [Q_MID] = {1051, 116, FIELD(qMid), -1, 0, &q},
    [Q_SIDE] = {1054, 119, FIELD(qSide), -1, 0, &q},
};

/* Enable Eq: the equalizers' bars and boxes; their labels stay enabled. */
static const uint16_t equalizerControls[] = {1047, 1050, 1051, 1052, 1053, 1054, 114, 115, 116, 117, 118, 119};

enum { ENABLE_EQ, MUTE_LEFT, MUTE_MID, MUTE_SIDE, MUTE_RIGHT };

/* Presets carry Enable Eq but not the mutes. */
static const DialogSwitch switches[] = {
    [ENABLE_EQ] = {1031, FIELD(enableEq), -1, equalizerControls,
                   sizeof equalizerControls / sizeof equalizerControls[0], 0},
    [MUTE_LEFT] = {1033, FIELD(muteLeft), MUTE_RIGHT, .outsidePresets = 1},
    [MUTE_MID] = {1034, FIELD(muteMid), -1, .outsidePresets = 1},
    [MUTE_SIDE] = {1035, FIELD(muteSide), -1, .outsidePresets = 1},
    [MUTE_RIGHT] = {1036, FIELD(muteRight), MUTE_LEFT, .outsidePresets = 1},
};

static void showMixerSettings(const DialogState *state, HWND dialog);

static const DialogDescription duvettaDialog = {
    .presetSection = DUVETTA_PRESET_SECTION,
    .previewActiveField = FIELD(previewActive),
    .bypassField = FIELD(bypass),
    .lockField = FIELD(lockLeftRight),
    .parameters = parameters,
    .parameterCount = sizeof parameters / sizeof parameters[0],
    .switches = switches,
    .switchCount = sizeof switches / sizeof switches[0],
    .rightChannelRule = RIGHT_CHANNEL_ALWAYS_SHOWN,
    .writesThrough = 1,
    .settingsToControls = showMixerSettings,
};

/* Bars, boxes, the equalizers' enabled state, Lock, Enable Eq and, unlike
 * the other dialogs, Bypass; the mutes stay as they are. */
static void showMixerSettings(const DialogState *state, HWND dialog)
{
    showSettings(&duvettaDialog, state, dialog);
    showSwitchBox(state, dialog, ID_BYPASS, duvettaDialog.bypassField);
}

int32_t XFM_CALL XfmSetup(HWND parent, HINSTANCE module, XfmContext *context)
{
    return runSettingsDialog(parent, module, context);
}

INT_PTR XFM_CALL DIALOGMsgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return dispatchSettingsDialog(&duvettaDialog, dialog, message, wParam, lParam);
}
