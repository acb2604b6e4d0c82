/* glistra's settings dialog: seven parameters on one scale of 0 to 20000
 * steps, each with a scroll bar and an edit box, the left and right ones
 * paired for Lock Left/Right; Effect Only; the rest is the shared dialog. */
#include "glistra/settings.h"

#include "glistra/dialog_ids.h"
#include "host/dialog.h"

#define FIELD(name) ((uint16_t)offsetof(StimulatorSettings, name))

/* Percent: 0.005 % per step; typed values above 100 are taken as 100. */
static const DialogScale percent = {
    .minimum = 0, .maximum = DIALOG_STEPS(GLISTRA_PERCENT_MAX, 0.0, GLISTRA_STEPS_PER_PERCENT),
    .page = 2000, .lineStep = 10, .pageStep = 2000,
    .shownPerStep = 1 / GLISTRA_STEPS_PER_PERCENT, .shownOffset = 0.0, .stepsPerShown = GLISTRA_STEPS_PER_PERCENT,
    .editMinimum = 0.0, .editMaximum = GLISTRA_PERCENT_MAX, .fractionDigits = 1, .limitTypedToMaximum = 1,
};

/* Cutoff: 5000 Hz at step 0, 0.5 Hz per step; typed values above 15000 Hz
 * are taken as 15000. */
static const DialogScale cutoff = {
    .minimum = 0, .maximum = DIALOG_STEPS(GLISTRA_CUTOFF_MAX_HZ, GLISTRA_CUTOFF_MIN_HZ, GLISTRA_CUTOFF_STEPS_PER_HZ),
    .page = 2000, .lineStep = 10, .pageStep = 2000,
    .shownPerStep = 1 / GLISTRA_CUTOFF_STEPS_PER_HZ, .shownOffset = GLISTRA_CUTOFF_MIN_HZ,
    .stepsPerShown = GLISTRA_CUTOFF_STEPS_PER_HZ,
    .editMinimum = GLISTRA_CUTOFF_MIN_HZ, .editMaximum = GLISTRA_CUTOFF_MAX_HZ, .fractionDigits = 0,
    .limitTypedToMaximum = 1,
};

enum { MIX_LEFT, MIX_RIGHT, DRIVE_LEFT, DRIVE_RIGHT, CUTOFF_LEFT, CUTOFF_RIGHT, SPREAD };

static const DialogParameter parameters[] = {
    [MIX_LEFT] = {LEFT_PARAMETER(ID_MIX_LEFT_BAR, FIELD(mixLeft), MIX_RIGHT), .editId = ID_MIX_LEFT,
                  .scale = &percent},
    [MIX_RIGHT] = {RIGHT_PARAMETER(ID_MIX_RIGHT_BAR, FIELD(mixRight), MIX_LEFT), .editId = ID_MIX_RIGHT,
                   .scale = &percent},
    [DRIVE_LEFT] = {LEFT_PARAMETER(ID_DRIVE_LEFT_BAR, FIELD(driveLeft), DRIVE_RIGHT), .editId = ID_DRIVE_LEFT,
                    .scale = &percent},
    [DRIVE_RIGHT] = {RIGHT_PARAMETER(ID_DRIVE_RIGHT_BAR, FIELD(driveRight), DRIVE_LEFT), .editId = ID_DRIVE_RIGHT,
                     .scale = &percent},
    [CUTOFF_LEFT] = {LEFT_PARAMETER(ID_CUTOFF_LEFT_BAR, FIELD(cutoffLeft), CUTOFF_RIGHT), .editId = ID_CUTOFF_LEFT,
                     .scale = &cutoff},
    [CUTOFF_RIGHT] = {RIGHT_PARAMETER(ID_CUTOFF_RIGHT_BAR, FIELD(cutoffRight), CUTOFF_LEFT),
                      .editId = ID_CUTOFF_RIGHT, .scale = &cutoff},
    [SPREAD] = {SINGLE_PARAMETER(ID_SPREAD_BAR, FIELD(stereoSpread)), .editId = ID_SPREAD, .scale = &percent},
};

static const DialogSwitch switches[] = {
    {.boxId = ID_EFFECT_ONLY, .field = FIELD(effectOnly), .partner = -1},
};

/* The right channel's rows, the stereo spread and Lock Left/Right, with the
 * channel letters: a mono dialog shows only the left rows, unlabelled. */
static const uint16_t rightChannelControls[] = {
    ID_DRIVE_RIGHT_BAR,    ID_MIX_RIGHT_BAR,      ID_CUTOFF_RIGHT_BAR,    ID_SPREAD_BAR,
    ID_DRIVE_RIGHT,        ID_MIX_RIGHT,          ID_CUTOFF_RIGHT,        ID_SPREAD,
    ID_LOCK,               ID_DRIVE_LEFT_LETTER,  ID_DRIVE_RIGHT_LETTER,  ID_DRIVE_RIGHT_UNIT,
    ID_CUTOFF_LEFT_LETTER, ID_CUTOFF_RIGHT_LETTER, ID_CUTOFF_RIGHT_UNIT,  ID_SPREAD_UNIT,
    ID_MIX_LEFT_LETTER,    ID_MIX_RIGHT_LETTER,   ID_MIX_RIGHT_UNIT,      ID_SPREAD_HEADING,
};

const DialogDescription xfmDialog = {
    .presetSection = GLISTRA_PRESET_SECTION,
    .previewActiveField = FIELD(previewActive),
    .bypassField = FIELD(bypass),
    .lockField = FIELD(lockLeftRight),
    .parameters = parameters,
    .parameterCount = sizeof parameters / sizeof parameters[0],
    .switches = switches,
    .switchCount = sizeof switches / sizeof switches[0],
    .rightChannelControls = rightChannelControls,
    .rightChannelControlCount = sizeof rightChannelControls / sizeof rightChannelControls[0],
    .rightChannelRule = RIGHT_CHANNEL_SHOWN_FOR_STEREO,
    .lockClearNotifies = 1,
};
