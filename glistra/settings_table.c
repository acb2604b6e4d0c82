/* glistra's settings: a row for each field of StimulatorSettings, in the
 * block's order (host/settings_table.h). Presets carry all but the preview
 * and Bypass switches. XfmUpdate hands on the sound-shaping values; the
 * destination keeps its own switches (Lock, Effect Only) and the preview and
 * Bypass state of its dialog. Controls: mix, drive and stereo spread in
 * percent, the cutoffs in hertz, Effect Only; Lock Left/Right has none. */
#include "glistra/settings.h"
#include "host/settings_table.h"

#define FIELD(member) SETTING_FIELD(StimulatorSettings, member)

/* Mix, drive and stereo spread: percent of their full scale. Mix and drive
 * are gains. */
#define PERCENT(controlSymbol, controlLabel)                                                          \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE, .unit = UNIT_PERCENT, \
    .stepsPerUnit = GLISTRA_STEPS_PER_PERCENT, .minimum = 0.0, .maximum = GLISTRA_PERCENT_MAX

/* Cutoffs in hertz. */
#define CUTOFF(controlSymbol, controlLabel)                                                              \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SCALE, .unit = UNIT_HERTZ,      \
    .stepsPerUnit = GLISTRA_CUTOFF_STEPS_PER_HZ, .offset = GLISTRA_CUTOFF_MIN_HZ,                   \
    .minimum = GLISTRA_CUTOFF_MIN_HZ, .maximum = GLISTRA_CUTOFF_MAX_HZ

static const Setting rows[] = {
    {FIELD(mixLeft), IN_PRESETS, COPIED_BY_UPDATE, .initial = 10000,
     .meaning = "harmonics mixed in, left (20000 = 100 %)", PERCENT("mix_left", "Mix left"), .ramped = 1},
    {FIELD(mixRight), IN_PRESETS, COPIED_BY_UPDATE, .initial = 10000, .meaning = "the same, right channel",
     PERCENT("mix_right", "Mix right"), .ramped = 1, .stereo = 1},
    {FIELD(driveLeft), IN_PRESETS, COPIED_BY_UPDATE, .initial = 10000,
     .meaning = "shaper drive, left (20000 = 100 %)", PERCENT("drive_left", "Drive left"), .ramped = 1},
    {FIELD(driveRight), IN_PRESETS, COPIED_BY_UPDATE, .initial = 10000, .meaning = "the same, right channel",
     PERCENT("drive_right", "Drive right"), .ramped = 1, .stereo = 1},
    {FIELD(cutoffLeft), IN_PRESETS, COPIED_BY_UPDATE, .initial = 10000,
     .meaning = "high-pass cutoff, left (value / 2 + 5000 Hz)", CUTOFF("cutoff_left", "Cutoff left")},
    {FIELD(cutoffRight), IN_PRESETS, COPIED_BY_UPDATE, .initial = 10000, .meaning = "the same, right channel",
     CUTOFF("cutoff_right", "Cutoff right"), .stereo = 1},
    {FIELD(stereoSpread), IN_PRESETS, COPIED_BY_UPDATE, .initial = 10000,
     .meaning = "delay of the right side chain (20000 = 40 ms)", PERCENT("spread", "Stereo spread"), .stereo = 1},
    {FIELD(lockLeftRight), IN_PRESETS, .hostOnly = 1, .initial = 1,
     .meaning = "1: the dialog keeps left and right equal"},
    {FIELD(effectOnly), IN_PRESETS, .meaning = "1: output only the generated harmonics",
     SWITCH_CONTROL("effect_only", "Effect only")},
    {FIELD(previewActive), .meaning = "1 while a preview plays (1000-frame blocks)"},
    {FIELD(bypass), .meaning = "1: audio passes unchanged"},
};

const SettingsTable glistraSettingsTable = SETTINGS_TABLE(StimulatorSettings);
