/* corvane's settings: a row for each field of EchoSettings, in the block's
 * order (host/settings_table.h). Presets carry all but the preview and
 * Bypass switches. XfmUpdate hands on the sound, but not the destination's
 * Effect Only and Lock switches nor the state of its dialog. Controls:
 * decays and initial volumes in percent, delays in milliseconds, the
 * equalizer's cuts in decibels, the switches; Lock Left/Right and Continue
 * beyond selection have none (a stream has no selection to go beyond).
 * Tempo sync, which the block has no field for, is its extension
 * (tempo_table.c). */
#include "corvane/settings.h"
#include "host/settings_table.h"

#define FIELD(member) SETTING_FIELD(EchoSettings, member)

/* Decays and initial volumes: gains in percent, from 0 to maximumPercent. */
#define PERCENT(controlSymbol, controlLabel, maximumPercent)                                          \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE, .unit = UNIT_PERCENT, \
    .stepsPerUnit = CORVANE_STEPS_PER_PERCENT, .minimum = 0.0, .maximum = maximumPercent, .ramped = 1

/* Delays in milliseconds, as the field holds them. */
#define DELAY(controlSymbol, controlLabel)                                                                \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE, .unit = UNIT_MILLISECONDS, \
    .stepsPerUnit = 1.0, .minimum = CORVANE_DELAY_MIN_MS, .maximum = CORVANE_DELAY_MAX_MS

/* Band k of the equalizer at hertz: its cut as a gain of 0 to -15 dB. */
#define BAND(k, hertz, controlSymbol, controlLabel)                                                         \
    {SETTING_FIELD_NAMED(EchoSettings, eqCut[k], "eqCut" #k), IN_PRESETS, COPIED_BY_UPDATE, .initial = 0, \
     .meaning = "cut of the " hertz " Hz band in 1/1000 dB", .symbol = controlSymbol, .label = controlLabel, \
     .kind = CONTROL_SCALE, .unit = UNIT_DECIBELS, .stepsPerUnit = CORVANE_EQ_STEPS_PER_DB,                 \
     .minimum = CORVANE_EQ_MIN_DB, .maximum = 0.0, .ramped = 1}

static const Setting rows[] = {
    {FIELD(decayLeft), IN_PRESETS, COPIED_BY_UPDATE, .initial = 9000,
     .meaning = "share of the echo fed back per repeat, left (15000 = 100 %)",
     PERCENT("decay_left", "Decay left", CORVANE_DECAY_MAX_PERCENT)},
    {FIELD(decayRight), IN_PRESETS, COPIED_BY_UPDATE, .initial = 9000, .meaning = "the same, right channel",
     PERCENT("decay_right", "Decay right", CORVANE_DECAY_MAX_PERCENT), .stereo = 1},
    {FIELD(delayLeft), IN_PRESETS, COPIED_BY_UPDATE, .initial = 200.0, .meaning = "delay in milliseconds, left",
     DELAY("delay_left", "Delay left")},
    {FIELD(delayRight), IN_PRESETS, COPIED_BY_UPDATE, .initial = 200.0, .meaning = "delay in milliseconds, right",
     DELAY("delay_right", "Delay right"), .stereo = 1},
    {FIELD(initialVolumeLeft), IN_PRESETS, COPIED_BY_UPDATE, .initial = FULL_SCALE,
     .meaning = "share of the input fed into the delay line, left (15000 = 100 %)",
     PERCENT("volume_left", "Initial echo volume left", CORVANE_VOLUME_MAX_PERCENT)},
    {FIELD(initialVolumeRight), IN_PRESETS, COPIED_BY_UPDATE, .initial = FULL_SCALE,
     .meaning = "the same, right channel",
     PERCENT("volume_right", "Initial echo volume right", CORVANE_VOLUME_MAX_PERCENT), .stereo = 1},
    BAND(0, "31", "eq_31", "Equalizer 31 Hz"),
    BAND(1, "62", "eq_62", "Equalizer 62 Hz"),
    BAND(2, "125", "eq_125", "Equalizer 125 Hz"),
    BAND(3, "250", "eq_250", "Equalizer 250 Hz"),
    BAND(4, "500", "eq_500", "Equalizer 500 Hz"),
    BAND(5, "1000", "eq_1k", "Equalizer 1 kHz"),
    BAND(6, "2000", "eq_2k", "Equalizer 2 kHz"),
    BAND(7, "4000", "eq_4k", "Equalizer 4 kHz"),
    BAND(8, "8000", "eq_8k", "Equalizer 8 kHz"),
    BAND(9, "16000", "eq_16k", "Equalizer 16 kHz"),
    {FIELD(continueBeyondSelection), IN_PRESETS, COPIED_BY_UPDATE, .hostOnly = 1,
     .meaning = "1: the echo runs on past the selection"},
    {FIELD(enableEq), IN_PRESETS, COPIED_BY_UPDATE, .initial = 1, .meaning = "1: every repeat passes the equalizer",
     SWITCH_CONTROL("enable_eq", "Enable equalizer")},
    {FIELD(effectOnly), IN_PRESETS, .meaning = "1: the echo without the dry signal",
     SWITCH_CONTROL("effect_only", "Effect only")},
    {FIELD(lockLeftRight), IN_PRESETS, .hostOnly = 1, .initial = 1,
     .meaning = "1: the dialog keeps left and right equal"},
    {FIELD(monoEcho), IN_PRESETS, COPIED_BY_UPDATE, .meaning = "1: both channels output the average echo",
     SWITCH_CONTROL("mono_echo", "Mono echo"), .stereo = 1},
    {FIELD(echoBounce), IN_PRESETS, COPIED_BY_UPDATE,
     .meaning = "1: each delay line is fed from the other channel's echo",
     SWITCH_CONTROL("echo_bounce", "Echo bounce"), .stereo = 1},
    {FIELD(swapEchoChannels), IN_PRESETS, COPIED_BY_UPDATE,
     .meaning = "1: each channel outputs the other channel's echo",
     SWITCH_CONTROL("swap_echo", "Swap echo channels"), .stereo = 1},
    {FIELD(phaseInvert), IN_PRESETS, COPIED_BY_UPDATE, .meaning = "1: the (right) echo is negated",
     SWITCH_CONTROL("phase_invert", "Phase invert")},
    {FIELD(previewActive), .meaning = "1 while a preview plays (1000-frame blocks)"},
    {FIELD(bypass), .meaning = "1: audio passes unchanged"},
};

const SettingsTable corvaneSettingsTable = SETTINGS_TABLE_EXTENDED(EchoSettings, corvaneTempoTable);
