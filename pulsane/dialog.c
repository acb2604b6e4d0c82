/* pulsane's settings dialog: amplitude, frequency (in hertz and in beats per
 * minute) and phase of each channel on scroll bars and edit boxes, Smooth on
 * trackbars, the waveform on push-like radio buttons, the "-" and Absolute
 * Amplitude switches; the rest is the shared dialog. Lock Left/Right copies
 * amplitude, frequency, phase and Smooth to the right channel when ticked
 * and, while ticked, mirrors the waveform and "-" switches as well. */
#include "pulsane/settings.h"

#include <math.h>

#include "host/dialog.h"

#define FIELD(name) ((uint16_t)offsetof(ModulationSettings, name))

/* Every bar takes its positions as whole 32-bit numbers (the frequency bars
 * pass 32767) and a dragged thumb as it comes. */

/* Amplitude in percent, 0 to 100 % (50000 steps). */
static const DialogScale amplitude = {
    .minimum = 0, .maximum = DIALOG_STEPS(PULSANE_DEPTH_MAX_PERCENT, 0.0, PULSANE_STEPS_PER_PERCENT),
    .page = 5000, .lineStep = 50, .pageStep = 5000,
    .shownPerStep = 1 / PULSANE_STEPS_PER_PERCENT, .stepsPerShown = PULSANE_STEPS_PER_PERCENT, .wholePositions = 1,
};

/* Phase in degrees, 0 to 360; a page step is 10 degrees although the bar's
 * page is 36. */
static const DialogScale phase = {
    .minimum = 0, .maximum = DIALOG_STEPS(PULSANE_PHASE_MAX_DEGREES, 0.0, PULSANE_STEPS_PER_DEGREE),
    .page = 3600, .lineStep = 10, .pageStep = 1000,
    .shownPerStep = 1 / PULSANE_STEPS_PER_DEGREE, .stepsPerShown = PULSANE_STEPS_PER_DEGREE, .wholePositions = 1,
};

/* Frequency in 1/30000 Hz, never below its least step whatever a control
 * gives: the engine's rate must stay above zero. The bar shows tenths of
 * the setting, up to 20 Hz, its range starting at 1 while its steps stop
 * at 0 (which stores the least step). */
#define FREQUENCY_STEPS_PER_POSITION 10.0
static const DialogConversion frequencyBar = {
    .toControl = {MAP_AFFINE, 0.0, 1 / FREQUENCY_STEPS_PER_POSITION, 0.0},
    .toSetting = {MAP_AFFINE, 0.0, FREQUENCY_STEPS_PER_POSITION, 0.0, PULSANE_RATE_MIN_STEPS, INFINITY},
};
static const DialogScale frequency = {
    .minimum = 0,
    .maximum = DIALOG_STEPS(PULSANE_RATE_MAX_HERTZ, 0.0, PULSANE_STEPS_PER_HERTZ / FREQUENCY_STEPS_PER_POSITION),
    .rangeStartOffset = 1, .page = 6000, .lineStep = 1, .pageStep = 6000,
    .wholePositions = 1, .bar = &frequencyBar,
};

/* The same frequency in hertz and in beats per minute. */
static const DialogConversion hertz = {
    .toControl = {MAP_AFFINE, 0.0, PULSANE_HERTZ_PER_STEP, 0.0},
    .toSetting = {MAP_AFFINE, 0.0, PULSANE_STEPS_PER_HERTZ, 0.0, PULSANE_RATE_MIN_STEPS, INFINITY},
};
static const DialogConversion beatsPerMinute = {
    .toControl = {MAP_AFFINE, 0.0, 1 / PULSANE_STEPS_PER_BPM, 0.0},
    .toSetting = {MAP_AFFINE, 0.0, PULSANE_STEPS_PER_BPM, 0.0, PULSANE_RATE_MIN_STEPS, INFINITY},
};

enum { AMPLITUDE_LEFT, AMPLITUDE_RIGHT, FREQUENCY_LEFT, FREQUENCY_RIGHT, PHASE_LEFT, PHASE_RIGHT };

/* In the order the bars get their ranges. */
static const DialogParameter parameters[] = {
    [AMPLITUDE_LEFT] = {1045, 110, FIELD(amplitudeLeft), AMPLITUDE_RIGHT, 1, &amplitude},
    [AMPLITUDE_RIGHT] = {1046, 111, FIELD(amplitudeRight), AMPLITUDE_LEFT, 0, &amplitude},
    [FREQUENCY_LEFT] = {1048, 112, FIELD(frequencyLeft), FREQUENCY_RIGHT, 1, &frequency},
    [FREQUENCY_RIGHT] = {1049, 113, FIELD(frequencyRight), FREQUENCY_LEFT, 0, &frequency},
    [PHASE_LEFT] = {1057, 114, FIELD(phaseLeft), PHASE_RIGHT, 1, &phase},
    [PHASE_RIGHT] = {1058, 115, FIELD(phaseRight), PHASE_LEFT, 0, &phase},
};

/* In the order their texts are written. Typed values are taken within 0 and
 * the box's maximum, whatever the host's reading lets through: a negative
 * depth would turn the tremolo upside down. The frequency is read back from
 * the bpm box, so what OK stores is what that box shows, to 0.01 bpm. */
#define PERCENT(box, parameter) {box, parameter, NULL, 0.0, PULSANE_DEPTH_MAX_PERCENT, 1, 1, 1}
#define DEGREES(box, parameter) {box, parameter, NULL, 0.0, PULSANE_PHASE_MAX_DEGREES, 1, 1, 1}
#define HERTZ(box, parameter) {box, parameter, &hertz, 0.0, PULSANE_RATE_MAX_HERTZ, 2, 1, 1}
#define BPM(box, parameter) {box, parameter, &beatsPerMinute, 0.0, PULSANE_RATE_MAX_BPM, 2, 1, 1, .readBack = 1}
static const DialogView views[] = {
    PERCENT(110, AMPLITUDE_LEFT), PERCENT(111, AMPLITUDE_RIGHT),
    HERTZ(112, FREQUENCY_LEFT),   HERTZ(113, FREQUENCY_RIGHT),
    BPM(116, FREQUENCY_LEFT),     BPM(117, FREQUENCY_RIGHT),
    DEGREES(114, PHASE_LEFT),     DEGREES(115, PHASE_RIGHT),
};

static const DialogTrackbar trackbars[] = {
    {1078, FIELD(smoothLeft), 1, 1, 0, PULSANE_SMOOTH_MAX},
    {1077, FIELD(smoothRight), 0, 0, 0, PULSANE_SMOOTH_MAX},
};

/* The buttons of the waveform codes 1 to 6 (Sine, Triangle, Square, Saw Up,
 * Saw Down, Beat); the left column's ids are not in code order. */
static const uint16_t leftWaveforms[] = {1240, 1242, 1243, 1241, 1244, 1245};
static const uint16_t rightWaveforms[] = {1260, 1261, 1262, 1263, 1264, 1265};

static const DialogRadioGroup radioGroups[] = {
    {FIELD(waveformLeft), 1, leftWaveforms, 6},
    {FIELD(waveformRight), 0, rightWaveforms, 6},
};

static const DialogSwitch switches[] = {
    {1031, FIELD(absoluteAmplitude), -1},
    {1075, FIELD(negativeLeft), 2},
    {1074, FIELD(negativeRight), 1},
};

/* Everything of the right channel, the "L" and "R" letters, the column
 * headings and Lock Left/Right: a mono dialog shows the left column only. */
static const uint16_t rightChannelControls[] = {
    1046, 1049, 1058, 111, 113, 117, 115, 1076, 1059, 1061, 1063, 1060, 1062, 1064, 1066, 1068,
    1070, 1071, 1072, 1079, 1260, 1261, 1262, 1263, 1264, 1265, 1074, 1077, 1030,
};

static const DialogDescription pulsaneDialog = {
    .presetSection = PULSANE_PRESET_SECTION,
    .previewActiveField = FIELD(previewActive),
    .bypassField = FIELD(bypass),
    .lockField = FIELD(lockLeftRight),
    .parameters = parameters,
    .parameterCount = sizeof parameters / sizeof parameters[0],
    .views = views,
    .viewCount = sizeof views / sizeof views[0],
    .switches = switches,
    .switchCount = sizeof switches / sizeof switches[0],
    .trackbars = trackbars,
    .trackbarCount = sizeof trackbars / sizeof trackbars[0],
    .radioGroups = radioGroups,
    .radioGroupCount = sizeof radioGroups / sizeof radioGroups[0],
    .rightChannelControls = rightChannelControls,
    .rightChannelControlCount = sizeof rightChannelControls / sizeof rightChannelControls[0],
    .rightChannelRule = RIGHT_CHANNEL_HIDDEN_FOR_MONO,
};

int32_t XFM_CALL XfmSetup(HWND parent, HINSTANCE module, XfmContext *context)
{
    return runSettingsDialog(parent, module, context);
}

INT_PTR XFM_CALL DIALOGMsgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return dispatchSettingsDialog(&pulsaneDialog, dialog, message, wParam, lParam);
}
