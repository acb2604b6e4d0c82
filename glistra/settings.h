/* glistra's settings block as the host stores it: eleven int32 fields, the
 * seven continuous ones on a scale of 0 to 20000 steps. */
#ifndef GLISTRA_SETTINGS_H
#define GLISTRA_SETTINGS_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The section of the host's preset file that holds glistra's presets. */
#define GLISTRA_PRESET_SECTION "Glistra v1.1"

/* The scales and ranges the dialog shows and the controls (glistra/controls.c)
 * use. Mix, drive and stereo spread in percent: value / 200, up to 100 %. */
#define GLISTRA_STEPS_PER_PERCENT 200.0
#define GLISTRA_PERCENT_MAX 100.0
/* Cutoffs in hertz: value / 2 + 5000, from 5000 to 15000 Hz. */
#define GLISTRA_CUTOFF_STEPS_PER_HZ 2.0
#define GLISTRA_CUTOFF_MIN_HZ 5000.0
#define GLISTRA_CUTOFF_MAX_HZ 15000.0

typedef struct StimulatorSettings {
    int32_t mixLeft;       /* 0..20000 = 0..100 % harmonics added (left or only channel) */
    int32_t mixRight;
    int32_t driveLeft;     /* 0..20000 = 0..100 % shaper drive */
    int32_t driveRight;
    int32_t cutoffLeft;    /* 0..20000: high-pass cutoff 5000..15000 Hz */
    int32_t cutoffRight;
    int32_t stereoSpread;  /* 0..20000 = 0..40 ms delay of the right side chain */
    int32_t lockLeftRight; /* the dialog keeps left and right equal */
    int32_t effectOnly;    /* output only the generated harmonics */
    int32_t previewActive; /* set by the dialog while preview plays */
    int32_t bypass;        /* blocks are written back unchanged */
} StimulatorSettings;

static_assert(offsetof(StimulatorSettings, mixLeft) == 0, "mixLeft");
static_assert(offsetof(StimulatorSettings, mixRight) == 4, "mixRight");
static_assert(offsetof(StimulatorSettings, driveLeft) == 8, "driveLeft");
static_assert(offsetof(StimulatorSettings, driveRight) == 12, "driveRight");
static_assert(offsetof(StimulatorSettings, cutoffLeft) == 16, "cutoffLeft");
static_assert(offsetof(StimulatorSettings, cutoffRight) == 20, "cutoffRight");
static_assert(offsetof(StimulatorSettings, stereoSpread) == 24, "stereoSpread");
static_assert(offsetof(StimulatorSettings, lockLeftRight) == 28, "lockLeftRight");
static_assert(offsetof(StimulatorSettings, effectOnly) == 32, "effectOnly");
static_assert(offsetof(StimulatorSettings, previewActive) == 36, "previewActive");
static_assert(offsetof(StimulatorSettings, bypass) == 40, "bypass");
static_assert(sizeof(StimulatorSettings) == 44, "StimulatorSettings size");

/* A row for each field: its name, type, presets, XfmUpdate, default and
 * control (glistra/settings_table.c, host/settings_table.h). */
extern const struct SettingsTable glistraSettingsTable;

#ifdef __cplusplus
}
#endif

#endif
