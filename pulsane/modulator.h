/* The tremolo kernel: per channel a waveform generator whose output, after a
 * smoothing low-pass, scales the samples. It works on plain records and a
 * block of interleaved frames and knows nothing of the host. */
#ifndef PULSANE_MODULATOR_H
#define PULSANE_MODULATOR_H

#include <stdint.h>

#include "pulsane/settings.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A second-order low-pass with its own design cache: the coefficients are
 * designed again only when a design parameter changes. */
typedef struct SmoothingFilter {
    double gainDb, cutoff, q, sampleRate; /* parameters of the current design */
    double b0, b1, b2, a1, a2;            /* normalised to a0 = 1 */
    double x1, x2;                        /* last inputs, x1 the most recent */
    double y1, y2;                        /* last outputs, y1 the most recent */
} SmoothingFilter;

/* What outlives a run: the phase settings last seen (mono and stereo apart)
 * and the two smoothing filters, 0 for mono and left, 1 for right. Starts
 * zeroed and is never cleared, so a run continues where the last one left. */
typedef struct ModulatorMemory {
    double phaseMono;
    double phaseLeft, phaseRight;
    SmoothingFilter filters[2];
} ModulatorMemory;

/* One channel's quantities, derived from the settings at each block start. */
typedef struct ChannelBlock {
    int32_t waveform;
    double depth;  /* 1.0 = 100 %, already halved for a dip-only channel */
    double cutoff; /* of the smoothing filter, hertz */
    double period; /* samples per cycle */
    double omega;  /* radians per sample */
} ChannelBlock;

/* One run: the position counters (samples into the cycle) and the current
 * block's quantities. Index 0 is mono or left, 1 is right. */
typedef struct ModulatorRun {
    double sampleRate;
    double counter[2];
    ChannelBlock channel[2];
} ModulatorRun;

/* Starts the counters at each channel's phase offset. sampleRate must be
 * positive. */
void modulatorStart(ModulatorRun *run, const volatile ModulationSettings *settings, double sampleRate);

/* Derives both channels' block quantities from the settings as they are. */
void modulatorBeginBlock(ModulatorRun *run, const volatile ModulationSettings *settings);

/* Modulate a block in place. The settings are read as the block goes: the
 * phases at every frame, the absolute and dip-only switches at every sample,
 * since a dialog may change them while preview plays. */
void modulateMono(ModulatorRun *run, ModulatorMemory *memory, const volatile ModulationSettings *settings,
                  float *samples, int32_t frames);
void modulateStereo(ModulatorRun *run, ModulatorMemory *memory, const volatile ModulationSettings *settings,
                    float *samples, int32_t frames);

/* The gain pattern of the Beat waveform, one value per sixteenth of a cycle. */
extern const double beatPattern[16];

#ifdef __cplusplus
}
#endif

#endif
