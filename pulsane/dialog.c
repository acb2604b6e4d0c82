/* pulsane's settings dialog: amplitude, frequency (in hertz and in beats per
 * minute) and phase of each channel on scroll bars and edit boxes, Smooth on
 * trackbars, the waveform on push-like radio buttons, the "-" and Absolute
 * Amplitude switches; the rest is the shared dialog. Lock Left/Right copies
 * amplitude, frequency, phase and Smooth to the right channel when ticked
 * and, while ticked, mirrors the waveform and "-" switches as well. */
#include "pulsane/settings.h"

#include <math.h>

#include "host/dialog.h"
#include "pulsane/dialog_ids.h"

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
    [AMPLITUDE_LEFT] = {LEFT_PARAMETER(ID_AMPLITUDE_LEFT_BAR, FIELD(amplitudeLeft), AMPLITUDE_RIGHT),
                        .editId = ID_AMPLITUDE_LEFT, .scale = &amplitude},
    [AMPLITUDE_RIGHT] = {RIGHT_PARAMETER(ID_AMPLITUDE_RIGHT_BAR, FIELD(amplitudeRight), AMPLITUDE_LEFT),
                         .editId = ID_AMPLITUDE_RIGHT, .scale = &amplitude},
    [FREQUENCY_LEFT] = {LEFT_PARAMETER(ID_FREQUENCY_LEFT_BAR, FIELD(frequencyLeft), FREQUENCY_RIGHT),
                        .editId = ID_FREQUENCY_LEFT_HZ, .scale = &frequency},
    [FREQUENCY_RIGHT] = {RIGHT_PARAMETER(ID_FREQUENCY_RIGHT_BAR, FIELD(frequencyRight), FREQUENCY_LEFT),
                         .editId = ID_FREQUENCY_RIGHT_HZ, .scale = &frequency},
    [PHASE_LEFT] = {LEFT_PARAMETER(ID_PHASE_LEFT_BAR, FIELD(phaseLeft), PHASE_RIGHT), .editId = ID_PHASE_LEFT,
                    .scale = &phase},
    [PHASE_RIGHT] = {RIGHT_PARAMETER(ID_PHASE_RIGHT_BAR, FIELD(phaseRight), PHASE_LEFT), .editId = ID_PHASE_RIGHT,
                     .scale = &phase},
};

/* In the order their texts are written. A typed value above the box's
 * maximum is taken as the maximum; one below 0 is converted as it comes (a
 * negative depth turns the tremolo upside down), and the rate never drops
 * below its least step. The frequency is read back from the bpm box, so
 * what OK stores is what that box shows, to 0.01 bpm. */
#define WITHIN(maximum) .editMaximum = maximum, .limitTypedToMaximum = 1
#define PERCENT(box, shown) {.boxId = box, .parameter = shown, .fractionDigits = 1, WITHIN(PULSANE_DEPTH_MAX_PERCENT)}
#define DEGREES(box, shown) {.boxId = box, .parameter = shown, .fractionDigits = 1, WITHIN(PULSANE_PHASE_MAX_DEGREES)}
#define HERTZ(box, shown) \
    {.boxId = box, .parameter = shown, .conversion = &hertz, .fractionDigits = 2, WITHIN(PULSANE_RATE_MAX_HERTZ)}
#define BPM(box, shown)                                                                                  \
    {.boxId = box, .parameter = shown, .conversion = &beatsPerMinute, .fractionDigits = 2,               \
     WITHIN(PULSANE_RATE_MAX_BPM), .readBack = 1}
static const DialogView views[] = {
    PERCENT(ID_AMPLITUDE_LEFT, AMPLITUDE_LEFT),   PERCENT(ID_AMPLITUDE_RIGHT, AMPLITUDE_RIGHT),
    HERTZ(ID_FREQUENCY_LEFT_HZ, FREQUENCY_LEFT),  HERTZ(ID_FREQUENCY_RIGHT_HZ, FREQUENCY_RIGHT),
    BPM(ID_FREQUENCY_LEFT_BPM, FREQUENCY_LEFT),   BPM(ID_FREQUENCY_RIGHT_BPM, FREQUENCY_RIGHT),
    DEGREES(ID_PHASE_LEFT, PHASE_LEFT),           DEGREES(ID_PHASE_RIGHT, PHASE_RIGHT),
};

enum { SMOOTH_LEFT, SMOOTH_RIGHT };
static const DialogTrackbar trackbars[] = {
    [SMOOTH_LEFT] = {.trackbarId = ID_SMOOTH_LEFT, .field = FIELD(smoothLeft), .partner = SMOOTH_RIGHT,
                     .copyOnLock = 1, .minimum = 0, .maximum = PULSANE_SMOOTH_MAX},
    [SMOOTH_RIGHT] = {.trackbarId = ID_SMOOTH_RIGHT, .field = FIELD(smoothRight), .partner = SMOOTH_LEFT,
                      .minimum = 0, .maximum = PULSANE_SMOOTH_MAX},
};

/* The buttons of the waveform codes 1 to 6 (Sine, Triangle, Square, Saw Up,
 * Saw Down, Beat); the left column's ids are not in code order. */
static const uint16_t leftWaveforms[] = {ID_SINE_LEFT,   ID_TRIANGLE_LEFT, ID_SQUARE_LEFT,
                                         ID_SAW_UP_LEFT, ID_SAW_DOWN_LEFT, ID_BEAT_LEFT};
static const uint16_t rightWaveforms[] = {ID_SINE_RIGHT,   ID_TRIANGLE_RIGHT, ID_SQUARE_RIGHT,
                                          ID_SAW_UP_RIGHT, ID_SAW_DOWN_RIGHT, ID_BEAT_RIGHT};

enum { WAVEFORM_LEFT, WAVEFORM_RIGHT };
static const DialogRadioGroup radioGroups[] = {
    [WAVEFORM_LEFT] = {.field = FIELD(waveformLeft), .partner = WAVEFORM_RIGHT, .buttonIds = leftWaveforms,
                       .buttonCount = sizeof leftWaveforms / sizeof leftWaveforms[0]},
    [WAVEFORM_RIGHT] = {.field = FIELD(waveformRight), .partner = WAVEFORM_LEFT, .buttonIds = rightWaveforms,
                        .buttonCount = sizeof rightWaveforms / sizeof rightWaveforms[0]},
};

enum { ABSOLUTE_AMPLITUDE, NEGATIVE_LEFT, NEGATIVE_RIGHT };
static const DialogSwitch switches[] = {
    [ABSOLUTE_AMPLITUDE] = {.boxId = ID_ABSOLUTE, .field = FIELD(absoluteAmplitude), .partner = -1},
    [NEGATIVE_LEFT] = {.boxId = ID_NEGATIVE_LEFT, .field = FIELD(negativeLeft), .partner = NEGATIVE_RIGHT},
    [NEGATIVE_RIGHT] = {.boxId = ID_NEGATIVE_RIGHT, .field = FIELD(negativeRight), .partner = NEGATIVE_LEFT},
};

/* Everything of the right channel, the "L" and "R" letters, the column
 * headings and Lock Left/Right: a mono dialog shows the left column only. */
static const uint16_t rightChannelControls[] = {
    ID_AMPLITUDE_RIGHT_BAR,      ID_FREQUENCY_RIGHT_BAR,      ID_PHASE_RIGHT_BAR,
    ID_AMPLITUDE_RIGHT,          ID_FREQUENCY_RIGHT_HZ,       ID_FREQUENCY_RIGHT_BPM,
    ID_PHASE_RIGHT,              ID_FREQUENCY_RIGHT_BPM_UNIT, ID_AMPLITUDE_LEFT_LETTER,
    ID_FREQUENCY_LEFT_LETTER,    ID_PHASE_LEFT_LETTER,        ID_AMPLITUDE_RIGHT_LETTER,
    ID_FREQUENCY_RIGHT_LETTER,   ID_PHASE_RIGHT_LETTER,       ID_AMPLITUDE_RIGHT_UNIT,
    ID_FREQUENCY_RIGHT_HZ_UNIT,  ID_PHASE_RIGHT_UNIT,         ID_LEFT_HEADING,
    ID_RIGHT_HEADING,            ID_SMOOTH_RIGHT_LABEL,       ID_SINE_RIGHT,
    ID_TRIANGLE_RIGHT,           ID_SQUARE_RIGHT,             ID_SAW_UP_RIGHT,
    ID_SAW_DOWN_RIGHT,           ID_BEAT_RIGHT,               ID_NEGATIVE_RIGHT,
    ID_SMOOTH_RIGHT,             ID_LOCK,
};

const DialogDescription xfmDialog = {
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
