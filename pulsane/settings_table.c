/* pulsane's settings: a row for each field of ModulationSettings, in the
 * block's order (host/settings_table.h). Presets carry all but the preview
 * and Bypass switches. XfmUpdate hands on everything but the destination's
 * Lock switch and preview state, which belong to its own dialog. Controls:
 * depths in percent, rates in hertz, starting phases in degrees, the
 * waveforms, the smoothing amounts and the switches; Lock Left/Right has
 * none.
 * Tempo sync, which the block has no field for, is its extension
 * (tempo_table.c). */
#include "host/settings_table.h"
#include "pulsane/settings.h"

#define FIELD(member) SETTING_FIELD(ModulationSettings, member)

static const ControlChoice waveforms[] = {
    {WAVEFORM_SINE, "Sine"},     {WAVEFORM_TRIANGLE, "Triangle"}, {WAVEFORM_SQUARE, "Square"},
    {WAVEFORM_SAW_UP, "Saw Up"}, {WAVEFORM_SAW_DOWN, "Saw Down"}, {WAVEFORM_BEAT, "Beat"},
};

/* Depths: gains in percent. */
#define DEPTH(controlSymbol, controlLabel)                                                            \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE, .unit = UNIT_PERCENT, \
    .stepsPerUnit = PULSANE_STEPS_PER_PERCENT, .minimum = 0.0, .maximum = PULSANE_DEPTH_MAX_PERCENT, .ramped = 1

/* Rates in hertz, from the least step up. */
#define RATE(controlSymbol, controlLabel)                                                           \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE, .unit = UNIT_HERTZ, \
    .stepsPerUnit = PULSANE_STEPS_PER_HERTZ, .minimum = PULSANE_RATE_MIN_HERTZ, .maximum = PULSANE_RATE_MAX_HERTZ

/* Starting phases in degrees. */
#define PHASE(controlSymbol, controlLabel)                                                            \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE, .unit = UNIT_DEGREES, \
    .stepsPerUnit = PULSANE_STEPS_PER_DEGREE, .minimum = 0.0, .maximum = PULSANE_PHASE_MAX_DEGREES

/* A waveform by its name or code. */
#define WAVEFORM(controlSymbol, controlLabel)                                                            \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_CHOICE, .stepsPerUnit = 1.0,     \
    .minimum = WAVEFORM_SINE, .maximum = WAVEFORM_BEAT, .choices = waveforms,                        \
    .choiceCount = sizeof waveforms / sizeof waveforms[0], .integer = 1

/* Smoothing, as the field holds it. */
#define SMOOTH(controlSymbol, controlLabel)                                                                  \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE, .stepsPerUnit = 1.0, .minimum = 0.0, \
    .maximum = PULSANE_SMOOTH_MAX, .integer = 1

static const Setting rows[] = {
    {FIELD(absoluteAmplitude), IN_PRESETS, COPIED_BY_UPDATE,
     .meaning = "1: the level is an absolute gain instead of a swing",
     SWITCH_CONTROL("absolute", "Absolute amplitude")},
    {FIELD(lockLeftRight), IN_PRESETS, .hostOnly = 1, .initial = 1,
     .meaning = "1: the dialog keeps left and right equal"},
    {FIELD(amplitudeLeft), IN_PRESETS, COPIED_BY_UPDATE, .initial = 20000,
     .meaning = "modulation depth, left (50000 = 100 %)", DEPTH("depth_left", "Depth left")},
    {FIELD(amplitudeRight), IN_PRESETS, COPIED_BY_UPDATE, .initial = 20000, .meaning = "the same, right channel",
     DEPTH("depth_right", "Depth right"), .stereo = 1},
    {FIELD(frequencyLeft), IN_PRESETS, COPIED_BY_UPDATE, .initial = 120000, .meaning = "rate in 1/30000 Hz, left",
     RATE("rate_left", "Rate left")},
    {FIELD(frequencyRight), IN_PRESETS, COPIED_BY_UPDATE, .initial = 120000, .meaning = "the same, right channel",
     RATE("rate_right", "Rate right"), .stereo = 1},
    {FIELD(phaseLeft), IN_PRESETS, COPIED_BY_UPDATE, .meaning = "starting phase in 1/100 degree, left",
     PHASE("phase_left", "Phase left")},
    {FIELD(phaseRight), IN_PRESETS, COPIED_BY_UPDATE, .meaning = "the same, right channel",
     PHASE("phase_right", "Phase right"), .stereo = 1},
    {FIELD(waveformLeft), IN_PRESETS, COPIED_BY_UPDATE, .initial = WAVEFORM_SINE,
     .meaning = "1 sine, 2 triangle, 3 square, 4 saw up, 5 saw down, 6 beat; left",
     WAVEFORM("waveform_left", "Waveform left")},
    {FIELD(waveformRight), IN_PRESETS, COPIED_BY_UPDATE, .initial = WAVEFORM_SINE,
     .meaning = "the same, right channel", WAVEFORM("waveform_right", "Waveform right"), .stereo = 1},
    {FIELD(negativeLeft), IN_PRESETS, COPIED_BY_UPDATE, .meaning = "1: the level only dips, left",
     SWITCH_CONTROL("negative_left", "Only dip left")},
    {FIELD(negativeRight), IN_PRESETS, COPIED_BY_UPDATE, .meaning = "the same, right channel",
     SWITCH_CONTROL("negative_right", "Only dip right"), .stereo = 1},
    {FIELD(smoothLeft), IN_PRESETS, COPIED_BY_UPDATE, .meaning = "smoothing 0 to 50, left",
     SMOOTH("smooth_left", "Smooth left")},
    {FIELD(smoothRight), IN_PRESETS, COPIED_BY_UPDATE, .meaning = "the same, right channel",
     SMOOTH("smooth_right", "Smooth right"), .stereo = 1},
    {FIELD(previewActive), .meaning = "1 while a preview plays (1000-frame blocks)"},
    {FIELD(bypass), COPIED_BY_UPDATE, .meaning = "1: audio passes unchanged"},
};

const SettingsTable pulsaneSettingsTable = SETTINGS_TABLE_EXTENDED(ModulationSettings, pulsaneTempoTable);
