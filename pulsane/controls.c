/* pulsane's controls: depths in percent, rates in hertz, starting phases in
 * degrees, the waveforms, the smoothing amounts and the switches. */
#include "pulsane/controls.h"

/* Describes pulsane's user settings as constant tables, with no code that runs. A row gives a
   control's symbol, label, unit, limits and the offset of its ModulationSettings field, which
   FIELD narrows to 16 bits. The macros fix what controls of one kind share, so the left and right
   rows of a pair differ only in symbol, label, field and stereo mark. */
#define FIELD(name) ((uint16_t)offsetof(ModulationSettings, name))

static const ControlChoice waveforms[] = {
    {WAVEFORM_SINE, "Sine"},     {WAVEFORM_TRIANGLE, "Triangle"}, {WAVEFORM_SQUARE, "Square"},
    {WAVEFORM_SAW_UP, "Saw Up"}, {WAVEFORM_SAW_DOWN, "Saw Down"}, {WAVEFORM_BEAT, "Beat"},
};

/* Of the macros here only this one sets ramped. The leading values are positional, so their order
   must match the members of Control. */
#define DEPTH(symbol, name, field, stereoOnly)                                                           \
    {symbol, name, CONTROL_SCALE, UNIT_PERCENT, FIELD(field), 'l', PULSANE_STEPS_PER_PERCENT, 0.0, 0.0, \
     PULSANE_DEPTH_MAX_PERCENT, .stereo = stereoOnly, .ramped = 1}

#define RATE(symbol, name, field, stereoOnly)                                                            \
    {symbol, name, CONTROL_SCALE, UNIT_HERTZ, FIELD(field), 'l', PULSANE_STEPS_PER_HERTZ, 0.0,           \
     PULSANE_RATE_MIN_HERTZ, PULSANE_RATE_MAX_HERTZ, .stereo = stereoOnly}

#define PHASE(symbol, name, field, stereoOnly)                                                          \
    {symbol, name, CONTROL_SCALE, UNIT_DEGREES, FIELD(field), 'l', PULSANE_STEPS_PER_DEGREE, 0.0, 0.0, \
     PULSANE_PHASE_MAX_DEGREES, .stereo = stereoOnly}

/* The limits are the first and last waveform, so a value added beyond WAVEFORM_BEAT needs a new
   upper limit here; the choice count follows the array by itself. */
#define WAVEFORM(symbol, name, field, stereoOnly)                                           \
    {symbol, name, CONTROL_CHOICE, UNIT_NONE, FIELD(field), 'l', 1.0, 0.0, WAVEFORM_SINE, \
     WAVEFORM_BEAT, waveforms, sizeof waveforms / sizeof waveforms[0], .integer = 1, .stereo = stereoOnly}

#define SMOOTH(symbol, name, field, stereoOnly)                                                      \
    {symbol, name, CONTROL_SCALE, UNIT_NONE, FIELD(field), 'l', 1.0, 0.0, 0.0, PULSANE_SMOOTH_MAX, \
     .integer = 1, .stereo = stereoOnly}

/* Right-hand rows pass 1 as the last argument, marking them stereo only; left-hand rows and the
   shared absolute switch pass 0. */
static const Control controls[] = {
    SWITCH_CONTROL("absolute", "Absolute amplitude", FIELD(absoluteAmplitude), 0),
    DEPTH("depth_left", "Depth left", amplitudeLeft, 0),
    DEPTH("depth_right", "Depth right", amplitudeRight, 1),
    RATE("rate_left", "Rate left", frequencyLeft, 0),
    RATE("rate_right", "Rate right", frequencyRight, 1),
    PHASE("phase_left", "Phase left", phaseLeft, 0),
    PHASE("phase_right", "Phase right", phaseRight, 1),
    WAVEFORM("waveform_left", "Waveform left", waveformLeft, 0),
    WAVEFORM("waveform_right", "Waveform right", waveformRight, 1),
    SWITCH_CONTROL("negative_left", "Only dip left", FIELD(negativeLeft), 0),
    SWITCH_CONTROL("negative_right", "Only dip right", FIELD(negativeRight), 1),
    SMOOTH("smooth_left", "Smooth left", smoothLeft, 0),
    SMOOTH("smooth_right", "Smooth right", smoothRight, 1),
};

/* lockLeftRight has no row in the table above, so its offset is listed here instead. */
static const uint16_t hostOnlyFields[] = {FIELD(lockLeftRight)};

/* The tables are static; this is the one object here that other source files can link to. */
const PluginControls pulsaneControls = PLUGIN_CONTROLS("pulsane", ModulationSettings);
