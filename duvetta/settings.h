/* duvetta's settings block: the record the host stores, exchanges and fills
 * from preset lines through the type string "llllllddllllllllll". Its layout
 * is the same on every target (only int32 and double, no gaps). */
#ifndef DUVETTA_SETTINGS_H
#define DUVETTA_SETTINGS_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The preset section: factory presets and the dialog's preset panel. */
#define DUVETTA_PRESET_SECTION "Duvetta v1.0"

/* The scales and ranges the dialog shows and the controls (duvetta/controls.c)
 * use. The left and right levels in percent, value / 200: up to 100 % by the
 * slider, 200 % typed. */
#define DUVETTA_LEVEL_STEPS_PER_PERCENT 200.0
#define DUVETTA_LEVEL_MAX_PERCENT 200.0
/* The mid and side levels in percent, value / 100 - 100: -100 to +100 %,
 * 0 % at 10000. */
#define DUVETTA_MID_SIDE_STEPS_PER_PERCENT 100.0
#define DUVETTA_MID_SIDE_OFFSET_PERCENT (-100.0)
#define DUVETTA_MID_SIDE_ZERO_STEPS (-DUVETTA_MID_SIDE_OFFSET_PERCENT * DUVETTA_MID_SIDE_STEPS_PER_PERCENT)
#define DUVETTA_MID_SIDE_MIN_PERCENT (-100.0)
#define DUVETTA_MID_SIDE_MAX_PERCENT 100.0
/* Equalizer gains in decibels, value / 10 - 12: -12 to +12 dB, 0 dB at
 * 120. */
#define DUVETTA_GAIN_STEPS_PER_DB 10.0
#define DUVETTA_GAIN_OFFSET_DB (-12.0)
#define DUVETTA_GAIN_ZERO_STEPS (-DUVETTA_GAIN_OFFSET_DB * DUVETTA_GAIN_STEPS_PER_DB)
#define DUVETTA_GAIN_MIN_DB (-12.0)
#define DUVETTA_GAIN_MAX_DB 12.0
/* Equalizer centre frequencies in hertz. */
#define DUVETTA_FREQUENCY_MIN_HZ 20.0
#define DUVETTA_FREQUENCY_MAX_HZ 20480.0
/* Equalizer Q: value / 100 + 1, from 1 to 7. */
#define DUVETTA_Q_STEPS_PER_UNIT 100.0
#define DUVETTA_Q_OFFSET 1.0
#define DUVETTA_Q_MIN 1.0
#define DUVETTA_Q_MAX 7.0

typedef struct MixerSettings {
    int32_t levelLeft;      /* left input in the left output: 20000 = factor 1.0 */
    int32_t levelRight;     /* right input in the right output: same scale */
    int32_t levelMid;       /* mid (L + R): 10000 = 0 %, 20000 = +100 %, 0 = -100 % */
    int32_t levelSide;      /* side (L - R): same scale as levelMid */
    int32_t gainMid;        /* mid equalizer peak: (value - 120) / 10 dB */
    int32_t gainSide;       /* side equalizer peak: same scale */
    double freqMid;         /* mid equalizer centre, Hz */
    double freqSide;        /* side equalizer centre, Hz */
    int32_t qMid;           /* mid equalizer Q = value * 0.01 + 1 */
    int32_t qSide;          /* side equalizer Q: same scale */
    int32_t enableEq;       /* both equalizers on; read for every frame */
    int32_t lockLeftRight;  /* the dialog keeps left and right equal */
    int32_t muteLeft;
    int32_t muteRight;
    int32_t muteMid;
    int32_t muteSide;
    int32_t previewActive;  /* set by the dialog while the host previews */
    int32_t bypass;         /* blocks go back to the host unchanged */
} MixerSettings;

static_assert(offsetof(MixerSettings, levelLeft) == 0, "levelLeft");
static_assert(offsetof(MixerSettings, levelRight) == 4, "levelRight");
static_assert(offsetof(MixerSettings, levelMid) == 8, "levelMid");
static_assert(offsetof(MixerSettings, levelSide) == 12, "levelSide");
static_assert(offsetof(MixerSettings, gainMid) == 16, "gainMid");
static_assert(offsetof(MixerSettings, gainSide) == 20, "gainSide");
static_assert(offsetof(MixerSettings, freqMid) == 24, "freqMid");
static_assert(offsetof(MixerSettings, freqSide) == 32, "freqSide");
static_assert(offsetof(MixerSettings, qMid) == 40, "qMid");
static_assert(offsetof(MixerSettings, qSide) == 44, "qSide");
static_assert(offsetof(MixerSettings, enableEq) == 48, "enableEq");
static_assert(offsetof(MixerSettings, lockLeftRight) == 52, "lockLeftRight");
static_assert(offsetof(MixerSettings, muteLeft) == 56, "muteLeft");
static_assert(offsetof(MixerSettings, muteRight) == 60, "muteRight");
static_assert(offsetof(MixerSettings, muteMid) == 64, "muteMid");
static_assert(offsetof(MixerSettings, muteSide) == 68, "muteSide");
static_assert(offsetof(MixerSettings, previewActive) == 72, "previewActive");
static_assert(offsetof(MixerSettings, bypass) == 76, "bypass");
static_assert(sizeof(MixerSettings) == 80, "MixerSettings size");

/* A row for each field: its name, type, presets, XfmUpdate, default and
 * control (duvetta/settings_table.c, host/settings_table.h). */
extern const struct SettingsTable duvettaSettingsTable;

#ifdef __cplusplus
}
#endif

#endif
