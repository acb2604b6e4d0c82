/* The settings block of corvane: 26 parameters in the order of the type
 * string the plug-in announces, two of them 64-bit reals. The dialog edits
 * it in place while preview runs read it. */
#ifndef CORVANE_SETTINGS_H
#define CORVANE_SETTINGS_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The host files corvane's presets under this section name. */
#define CORVANE_PRESET_SECTION "Corvane v1.11"

enum {
    EQ_BANDS = 10,
    /* 15000 stands for 100 % in decays and initial volumes. */
    FULL_SCALE = 15000,
    /* The longest delay the engine uses: its delay lines hold a minute. */
    LONGEST_DELAY_SECONDS = 60,
};

/* The scales and ranges the dialog shows and the controls (corvane/controls.c)
 * use. Decays and initial volumes in percent: value / 150. */
#define CORVANE_STEPS_PER_PERCENT ((double)FULL_SCALE / 100.0)
#define CORVANE_DECAY_MAX_PERCENT 100.0
/* An initial volume reaches 1,000 %; the engine takes no more. */
#define CORVANE_VOLUME_MAX_PERCENT 1000.0
/* Delays in milliseconds: at least 1e-9, at most the longest delay. */
#define CORVANE_DELAY_MIN_MS 1e-9
#define CORVANE_DELAY_MAX_MS ((double)LONGEST_DELAY_SECONDS * 1000.0)
/* Band cuts in 1/1000 dB, shown as -value / 1000 dB, down to -15 dB. */
#define CORVANE_EQ_STEPS_PER_DB (-1000.0)
#define CORVANE_EQ_MIN_DB (-15.0)

typedef struct EchoSettings {
    int32_t decayLeft;               /* share fed back per repeat, 15000 = 100 % */
    int32_t decayRight;
    double delayLeft;                /* milliseconds */
    double delayRight;
    int32_t initialVolumeLeft;       /* share of the input fed in, 15000 = 100 % */
    int32_t initialVolumeRight;
    int32_t eqCut[EQ_BANDS];         /* band attenuation in 1/1000 dB, 31 Hz to 16 kHz */
    int32_t continueBeyondSelection; /* the echo runs on up to the end of the wave */
    int32_t enableEq;
    int32_t effectOnly;              /* output the echo without the dry signal */
    int32_t lockLeftRight;           /* dialog only: right follows left */
    int32_t monoEcho;                /* both channels hear the average echo */
    int32_t echoBounce;              /* each ring is fed from the other channel */
    int32_t swapEchoChannels;        /* each channel hears the other's echo */
    int32_t phaseInvert;             /* negates the right (or only) echo */
    int32_t previewActive;           /* not in presets */
    int32_t bypass;                  /* not in presets */
} EchoSettings;

static_assert(offsetof(EchoSettings, decayLeft) == 0, "decayLeft");
static_assert(offsetof(EchoSettings, decayRight) == 4, "decayRight");
static_assert(offsetof(EchoSettings, delayLeft) == 8, "delayLeft");
static_assert(offsetof(EchoSettings, delayRight) == 16, "delayRight");
static_assert(offsetof(EchoSettings, initialVolumeLeft) == 24, "initialVolumeLeft");
static_assert(offsetof(EchoSettings, initialVolumeRight) == 28, "initialVolumeRight");
static_assert(offsetof(EchoSettings, eqCut) == 32, "eqCut");
static_assert(offsetof(EchoSettings, continueBeyondSelection) == 72, "continueBeyondSelection");
static_assert(offsetof(EchoSettings, enableEq) == 76, "enableEq");
static_assert(offsetof(EchoSettings, effectOnly) == 80, "effectOnly");
static_assert(offsetof(EchoSettings, lockLeftRight) == 84, "lockLeftRight");
static_assert(offsetof(EchoSettings, monoEcho) == 88, "monoEcho");
static_assert(offsetof(EchoSettings, echoBounce) == 92, "echoBounce");
static_assert(offsetof(EchoSettings, swapEchoChannels) == 96, "swapEchoChannels");
static_assert(offsetof(EchoSettings, phaseInvert) == 100, "phaseInvert");
static_assert(offsetof(EchoSettings, previewActive) == 104, "previewActive");
static_assert(offsetof(EchoSettings, bypass) == 108, "bypass");
static_assert(sizeof(EchoSettings) == 112, "EchoSettings size");

/* What the LV2 plug-ins and the command-line tool keep beyond the block
 * (corvane/tempo_table.c): delays as note values at the host's tempo. */
typedef struct EchoTempoSettings {
    EchoSettings block;
    int32_t tempoSync;      /* the delays follow the notes below */
    int32_t delayLeftNote;  /* a note value (host/note_values.h) */
    int32_t delayRightNote;
} EchoTempoSettings;

/* A row for each field: its name, type, presets, XfmUpdate, default and
 * control (corvane/settings_table.c, host/settings_table.h); its extension
 * holds the rows of the fields beyond the block. */
extern const struct SettingsTable corvaneSettingsTable;
extern const struct SettingsTable corvaneTempoTable;

#ifdef __cplusplus
}
#endif

#endif
