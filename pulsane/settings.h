/* The settings block of pulsane: sixteen int32 fields, in the order of the
 * type string the plug-in announces. The dialog edits it in place while
 * preview runs read it. */
#ifndef PULSANE_SETTINGS_H
#define PULSANE_SETTINGS_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The section its factory presets and the dialog's preset panel go under. */
#define PULSANE_PRESET_SECTION "Pulsane v1.0"

enum {
    WAVEFORM_SINE = 1,
    WAVEFORM_TRIANGLE = 2,
    WAVEFORM_SQUARE = 3,
    WAVEFORM_SAW_UP = 4,
    WAVEFORM_SAW_DOWN = 5,
    WAVEFORM_BEAT = 6,
};

/* The scales and ranges the dialog shows and the controls (pulsane/controls.c)
 * use. Depths in percent: value / 500. */
#define PULSANE_STEPS_PER_PERCENT 500.0
#define PULSANE_DEPTH_MAX_PERCENT 100.0
/* Rates in hertz (value / 30000) or beats per minute (value / 500), at
 * least one step and at most 20 Hz, 1200 bpm. The engine and the dialog's
 * hertz boxes multiply by PULSANE_HERTZ_PER_STEP, one unit in the last
 * place above 1 / 30000. */
#define PULSANE_STEPS_PER_HERTZ 30000.0
#define PULSANE_STEPS_PER_BPM 500.0
#define PULSANE_RATE_MIN_STEPS 1
#define PULSANE_RATE_MIN_HERTZ (PULSANE_RATE_MIN_STEPS / PULSANE_STEPS_PER_HERTZ)
#define PULSANE_RATE_MAX_HERTZ 20.0
#define PULSANE_RATE_MAX_BPM 1200.0
#define PULSANE_HERTZ_PER_STEP 3.333333333333334e-05
/* Starting phases in degrees: value / 100. */
#define PULSANE_STEPS_PER_DEGREE 100.0
#define PULSANE_PHASE_MAX_DEGREES 360.0
#define PULSANE_SMOOTH_MAX 50

typedef struct ModulationSettings {
    int32_t absoluteAmplitude; /* gain runs from 0 to the depth instead of swinging around 1 */
    int32_t lockLeftRight;     /* dialog only: right follows left */
    int32_t amplitudeLeft;     /* depth, 50000 = 100 % */
    int32_t amplitudeRight;
    int32_t frequencyLeft;     /* rate in 1/30000 Hz */
    int32_t frequencyRight;
    int32_t phaseLeft;         /* starting phase in 1/100 degree */
    int32_t phaseRight;
    int32_t waveformLeft;      /* WAVEFORM_* */
    int32_t waveformRight;
    int32_t negativeLeft;      /* the level only dips below the input */
    int32_t negativeRight;
    int32_t smoothLeft;        /* 0 to 50: lowers the smoothing cutoff */
    int32_t smoothRight;
    int32_t previewActive;     /* not in presets */
    int32_t bypass;            /* not in presets */
} ModulationSettings;

static_assert(offsetof(ModulationSettings, absoluteAmplitude) == 0, "absoluteAmplitude");
static_assert(offsetof(ModulationSettings, lockLeftRight) == 4, "lockLeftRight");
static_assert(offsetof(ModulationSettings, amplitudeLeft) == 8, "amplitudeLeft");
static_assert(offsetof(ModulationSettings, amplitudeRight) == 12, "amplitudeRight");
static_assert(offsetof(ModulationSettings, frequencyLeft) == 16, "frequencyLeft");
static_assert(offsetof(ModulationSettings, frequencyRight) == 20, "frequencyRight");
static_assert(offsetof(ModulationSettings, phaseLeft) == 24, "phaseLeft");
static_assert(offsetof(ModulationSettings, phaseRight) == 28, "phaseRight");
static_assert(offsetof(ModulationSettings, waveformLeft) == 32, "waveformLeft");
static_assert(offsetof(ModulationSettings, waveformRight) == 36, "waveformRight");
static_assert(offsetof(ModulationSettings, negativeLeft) == 40, "negativeLeft");
static_assert(offsetof(ModulationSettings, negativeRight) == 44, "negativeRight");
static_assert(offsetof(ModulationSettings, smoothLeft) == 48, "smoothLeft");
static_assert(offsetof(ModulationSettings, smoothRight) == 52, "smoothRight");
static_assert(offsetof(ModulationSettings, previewActive) == 56, "previewActive");
static_assert(offsetof(ModulationSettings, bypass) == 60, "bypass");
static_assert(sizeof(ModulationSettings) == 64, "ModulationSettings size");

/* What the LV2 plug-ins and the command-line tool keep beyond the block
 * (pulsane/tempo_table.c): rates as one cycle per note value at the host's
 * tempo. */
typedef struct ModulationTempoSettings {
    ModulationSettings block;
    int32_t tempoSync;     /* the rates follow the notes below */
    int32_t rateLeftNote;  /* a note value (host/note_values.h) */
    int32_t rateRightNote;
} ModulationTempoSettings;

/* A row for each field: its name, type, presets, XfmUpdate, default and
 * control (pulsane/settings_table.c, host/settings_table.h); its extension
 * holds the rows of the fields beyond the block. */
extern const struct SettingsTable pulsaneSettingsTable;
extern const struct SettingsTable pulsaneTempoTable;

#ifdef __cplusplus
}
#endif

#endif
