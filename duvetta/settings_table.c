/* duvetta's settings: a row for each field of MixerSettings, in the block's
 * order (host/settings_table.h). Presets carry the levels, the equalizers,
 * Enable Eq and Lock, but not the mutes nor the preview and Bypass
 * switches. XfmUpdate hands on all but the destination's Lock, preview and
 * Bypass switches. Controls: the four levels in percent, the mid and side
 * equalizers' gains in decibels, centre frequencies in hertz and Q, the
 * switches and mutes; Lock Left/Right has none. */
#include "duvetta/settings.h"
#include "host/settings_table.h"

#define FIELD(member) SETTING_FIELD(MixerSettings, member)

/* The left and right levels: gains in percent, up to 200 %. */
#define LEVEL(controlSymbol, controlLabel)                                                                   \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE, .unit = UNIT_PERCENT,        \
    .stepsPerUnit = DUVETTA_LEVEL_STEPS_PER_PERCENT, .minimum = 0.0, .maximum = DUVETTA_LEVEL_MAX_PERCENT, \
    .ramped = 1

/* The mid and side levels: gains from -100 to +100 %. */
#define MID_SIDE_LEVEL(controlSymbol, controlLabel)                                                      \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE, .unit = UNIT_PERCENT,    \
    .stepsPerUnit = DUVETTA_MID_SIDE_STEPS_PER_PERCENT, .offset = DUVETTA_MID_SIDE_OFFSET_PERCENT,  \
    .minimum = DUVETTA_MID_SIDE_MIN_PERCENT, .maximum = DUVETTA_MID_SIDE_MAX_PERCENT, .ramped = 1

/* An equalizer's peak gain in decibels. */
#define GAIN(controlSymbol, controlLabel)                                                                      \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE, .unit = UNIT_DECIBELS,          \
    .stepsPerUnit = DUVETTA_GAIN_STEPS_PER_DB, .offset = DUVETTA_GAIN_OFFSET_DB, .minimum = DUVETTA_GAIN_MIN_DB, \
    .maximum = DUVETTA_GAIN_MAX_DB, .ramped = 1

/* An equalizer's centre frequency in hertz, as the field holds it. */
#define FREQUENCY(controlSymbol, controlLabel)                                                           \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE, .unit = UNIT_HERTZ,      \
    .stepsPerUnit = 1.0, .minimum = DUVETTA_FREQUENCY_MIN_HZ, .maximum = DUVETTA_FREQUENCY_MAX_HZ, \
    .logarithmic = 1

/* An equalizer's Q. */
#define QUALITY(controlSymbol, controlLabel)                                                            \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE,                          \
    .stepsPerUnit = DUVETTA_Q_STEPS_PER_UNIT, .offset = DUVETTA_Q_OFFSET, .minimum = DUVETTA_Q_MIN, \
    .maximum = DUVETTA_Q_MAX

static const Setting rows[] = {
    {FIELD(levelLeft), IN_PRESETS, COPIED_BY_UPDATE, .initial = 10000,
     .meaning = "weight of the left input in the left output (20000 = 1.0)", LEVEL("level_left", "Left level")},
    {FIELD(levelRight), IN_PRESETS, COPIED_BY_UPDATE, .initial = 10000,
     .meaning = "weight of the right input in the right output", LEVEL("level_right", "Right level")},
    {FIELD(levelMid), IN_PRESETS, COPIED_BY_UPDATE, .initial = 10000,
     .meaning = "weight of the mid (L+R) term (10000 = 0, 20000 = +100 %)",
     MID_SIDE_LEVEL("level_mid", "Mid level")},
    {FIELD(levelSide), IN_PRESETS, COPIED_BY_UPDATE, .initial = 10000,
     .meaning = "weight of the side (L-R) term (10000 = 0, 20000 = +100 %)",
     MID_SIDE_LEVEL("level_side", "Side level")},
    {FIELD(gainMid), IN_PRESETS, COPIED_BY_UPDATE, .initial = DUVETTA_GAIN_ZERO_STEPS,
     .meaning = "mid equalizer peak gain ((value - 120) / 10 dB)", GAIN("gain_mid", "Mid gain")},
    {FIELD(gainSide), IN_PRESETS, COPIED_BY_UPDATE, .initial = DUVETTA_GAIN_ZERO_STEPS,
     .meaning = "side equalizer peak gain ((value - 120) / 10 dB)", GAIN("gain_side", "Side gain")},
    {FIELD(freqMid), IN_PRESETS, COPIED_BY_UPDATE, .initial = 1000.0,
     .meaning = "mid equalizer centre frequency in Hz", FREQUENCY("freq_mid", "Mid frequency")},
    {FIELD(freqSide), IN_PRESETS, COPIED_BY_UPDATE, .initial = 1000.0,
     .meaning = "side equalizer centre frequency in Hz", FREQUENCY("freq_side", "Side frequency")},
    {FIELD(qMid), IN_PRESETS, COPIED_BY_UPDATE, .meaning = "mid equalizer Q (value / 100 + 1)",
     QUALITY("q_mid", "Mid Q")},
    {FIELD(qSide), IN_PRESETS, COPIED_BY_UPDATE, .meaning = "side equalizer Q (value / 100 + 1)",
     QUALITY("q_side", "Side Q")},
    {FIELD(enableEq), IN_PRESETS, COPIED_BY_UPDATE, .initial = 1, .meaning = "1: mid and side equalizers on",
     SWITCH_CONTROL("enable_eq", "Enable equalizer")},
    {FIELD(lockLeftRight), IN_PRESETS, .hostOnly = 1, .initial = 1,
     .meaning = "1: the dialog keeps left and right equal"},
    {FIELD(muteLeft), COPIED_BY_UPDATE, .meaning = "1: left-input term silenced",
     SWITCH_CONTROL("mute_left", "Mute left")},
    {FIELD(muteRight), COPIED_BY_UPDATE, .meaning = "1: right-input term silenced",
     SWITCH_CONTROL("mute_right", "Mute right")},
    {FIELD(muteMid), COPIED_BY_UPDATE, .meaning = "1: mid term silenced", SWITCH_CONTROL("mute_mid", "Mute mid")},
    {FIELD(muteSide), COPIED_BY_UPDATE, .meaning = "1: side term silenced",
     SWITCH_CONTROL("mute_side", "Mute side")},
    {FIELD(previewActive), .meaning = "1 while a preview plays (1000-frame blocks)"},
    {FIELD(bypass), .meaning = "1: audio passes unchanged"},
};

const SettingsTable duvettaSettingsTable = SETTINGS_TABLE(MixerSettings);
