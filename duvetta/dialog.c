/* duvetta's settings dialog: the levels of the left, right, mid and side
 * components with their mutes, and the mid and side equalizers (gain,
 * centre frequency on a bar of octaves, Q) behind Enable Eq. Every control
 * writes its setting as it changes; Lock Left/Right couples the left and
 * right levels and mutes, never mid and side. Nothing is hidden for mono
 * (the engine leaves mono material as it is).
 *
 * A typed value is converted as the host returns it, inside the limits each
 * box hands the host or not: a level of 250 % is a weight of 2.5, a negative
 * mid level inverts the mid signal, a Q of 9 is a narrower band; the bar then
 * stands at its end. Only what the equalizer cannot take is kept from it: a
 * Q at or below zero (no band-pass) is stored as the least Q above zero the
 * setting holds. A frequency at or below zero is stored as typed and shown at
 * the bar's start, never put through a logarithm; conversions to an integer
 * saturate; a dragged thumb stays within its bar. */
#include "duvetta/settings.h"

#include <math.h>

#include "duvetta/dialog_ids.h"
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
    .limitThumbToBar = 1,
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
    .limitThumbToBar = 1,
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
    .limitThumbToBar = 1,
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
    .limitThumbToBar = 1,
    .bar = &octaves,
};

/* Equalizer Q = setting × 0.01 + 1, from 1.0 to 7.0 on the bar. A typed Q
 * at or below zero is stored as 0.01 (setting -99), the least above zero. */
#define LEAST_Q_STEPS (1.0 - DUVETTA_Q_OFFSET * DUVETTA_Q_STEPS_PER_UNIT)
static const DialogConversion qUnits = {
    .toControl = {MAP_AFFINE, 0.0, 1 / DUVETTA_Q_STEPS_PER_UNIT, DUVETTA_Q_OFFSET},
    .toSetting = {MAP_AFFINE, DUVETTA_Q_OFFSET, DUVETTA_Q_STEPS_PER_UNIT, 0.0, LEAST_Q_STEPS, INFINITY},
};

static const DialogScale q = {
    .minimum = 0, .maximum = DIALOG_STEPS(DUVETTA_Q_MAX, DUVETTA_Q_OFFSET, DUVETTA_Q_STEPS_PER_UNIT),
    .page = 60, .lineStep = 10, .pageStep = 100,
    .editMinimum = DUVETTA_Q_MIN, .editMaximum = DUVETTA_Q_MAX, .fractionDigits = 1,
    .limitThumbToBar = 1,
    .number = &qUnits,
};

enum { LEVEL_LEFT, LEVEL_RIGHT, LEVEL_MID, LEVEL_SIDE, GAIN_MID, GAIN_SIDE, FREQ_MID, FREQ_SIDE, Q_MID, Q_SIDE };

/* In the order the dialog sets its bars and writes its boxes. */
static const DialogParameter parameters[] = {
    [LEVEL_LEFT] = {LEFT_PARAMETER(ID_LEVEL_LEFT_BAR, FIELD(levelLeft), LEVEL_RIGHT), .editId = ID_LEVEL_LEFT,
                    .scale = &leftRightLevel},
    [LEVEL_RIGHT] = {RIGHT_PARAMETER(ID_LEVEL_RIGHT_BAR, FIELD(levelRight), LEVEL_LEFT), .editId = ID_LEVEL_RIGHT,
                     .scale = &leftRightLevel},
    [LEVEL_MID] = {SINGLE_PARAMETER(ID_LEVEL_MID_BAR, FIELD(levelMid)),
                   .editId = ID_LEVEL_MID, .scale = &midSideLevel},
    [LEVEL_SIDE] = {SINGLE_PARAMETER(ID_LEVEL_SIDE_BAR, FIELD(levelSide)),
                    .editId = ID_LEVEL_SIDE, .scale = &midSideLevel},
    [GAIN_MID] = {SINGLE_PARAMETER(ID_GAIN_MID_BAR, FIELD(gainMid)), .editId = ID_GAIN_MID, .scale = &gain},
    [GAIN_SIDE] = {SINGLE_PARAMETER(ID_GAIN_SIDE_BAR, FIELD(gainSide)), .editId = ID_GAIN_SIDE, .scale = &gain},
    [FREQ_MID] = {SINGLE_PARAMETER(ID_FREQ_MID_BAR, FIELD(freqMid)),
                  .editId = ID_FREQ_MID, .scale = &frequency, .real = 1},
    [FREQ_SIDE] = {SINGLE_PARAMETER(ID_FREQ_SIDE_BAR, FIELD(freqSide)),
                   .editId = ID_FREQ_SIDE, .scale = &frequency, .real = 1},
    [Q_MID] = {SINGLE_PARAMETER(ID_Q_MID_BAR, FIELD(qMid)), .editId = ID_Q_MID, .scale = &q},
    [Q_SIDE] = {SINGLE_PARAMETER(ID_Q_SIDE_BAR, FIELD(qSide)), .editId = ID_Q_SIDE, .scale = &q},
};

/* Enable Eq: the equalizers' bars and boxes; their labels stay enabled. */
static const uint16_t equalizerControls[] = {
    ID_GAIN_MID_BAR, ID_FREQ_MID_BAR, ID_Q_MID_BAR, ID_GAIN_SIDE_BAR, ID_FREQ_SIDE_BAR, ID_Q_SIDE_BAR,
    ID_GAIN_MID,     ID_FREQ_MID,     ID_Q_MID,     ID_GAIN_SIDE,     ID_FREQ_SIDE,     ID_Q_SIDE,
};

enum { ENABLE_EQ, MUTE_LEFT, MUTE_MID, MUTE_SIDE, MUTE_RIGHT };

/* Presets carry Enable Eq but not the mutes. */
static const DialogSwitch switches[] = {
    [ENABLE_EQ] = {.boxId = ID_ENABLE_EQ, .field = FIELD(enableEq), .partner = -1, .enables = equalizerControls,
                   .enableCount = sizeof equalizerControls / sizeof equalizerControls[0]},
    [MUTE_LEFT] = {.boxId = ID_MUTE_LEFT, .field = FIELD(muteLeft), .partner = MUTE_RIGHT, .outsidePresets = 1},
    [MUTE_MID] = {.boxId = ID_MUTE_MID, .field = FIELD(muteMid), .partner = -1, .outsidePresets = 1},
    [MUTE_SIDE] = {.boxId = ID_MUTE_SIDE, .field = FIELD(muteSide), .partner = -1, .outsidePresets = 1},
    [MUTE_RIGHT] = {.boxId = ID_MUTE_RIGHT, .field = FIELD(muteRight), .partner = MUTE_LEFT, .outsidePresets = 1},
};

static void showMixerSettings(const DialogState *state, HWND dialog);

const DialogDescription xfmDialog = {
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
    showSettings(&xfmDialog, state, dialog);
    showSwitchBox(state, dialog, ID_BYPASS, xfmDialog.bypassField);
}
