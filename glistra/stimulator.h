/* The stimulator's signal path, independent of any host: a high-pass section
 * per channel feeds a sine-shaped waveshaper, and the harmonics it generates
 * (shaped minus unshaped signal) are mixed back onto the dry signal. In
 * stereo the right side chain may hear its input through a delay line. */
#ifndef GLISTRA_STIMULATOR_H
#define GLISTRA_STIMULATOR_H

#include <stdint.h>

#include "glistra/settings.h"

/* 40 ms at sample rates up to 480,000 Hz. */
enum { SPREAD_SLOTS = 19200 };

/* A second-order high-pass section (quality factor 1) with the cutoff and
 * rate its coefficients belong to. */
typedef struct HighPassSlot {
    double cachedCutoff;
    double cachedRate;
    double b0;         /* also b2 */
    double b1;
    double a1;
    double a2;
    double normaliser; /* 1 / a0 */
    double x1, x2;     /* previous inputs */
    double y1, y2;     /* previous outputs */
} HighPassSlot;

/* What the stimulator keeps from block to block: the high-pass sections
 * (0 for the mono or left channel, 1 for the right) and the spread delay,
 * a ring of SPREAD_SLOTS samples that the right side chain hears its input
 * through, read and written at spreadIndex. All zero is a valid start. */
typedef struct StimulatorMemory {
    HighPassSlot highPass[2];
    float spreadDelay[SPREAD_SLOTS];
    int32_t spreadIndex;
} StimulatorMemory;

/* What one channel's side chain uses during a block. */
typedef struct SideChain {
    float cutoff;      /* Hz, already limited to the ceiling */
    uint32_t sampleRate;
    float mix;         /* share of the harmonics added, 0..1 */
    double piDrive;    /* pi x D, D the shaper factor */
    double sineScale;  /* 1 / sin(pi x D) */
    double threshold;  /* 1 / D: inputs above it leave the sine */
} SideChain;

#ifdef __cplusplus
extern "C" {
#endif

/* The per-block values from the settings' integer scales. Mono and stereo
 * differ in the width of the drive constants and in the cutoff ceiling. */
void sideChainMono(SideChain *chain, int32_t mix, int32_t drive, int32_t cutoff, uint32_t sampleRate);
void sideChainStereo(SideChain *chain, int32_t mix, int32_t drive, int32_t cutoff, uint32_t sampleRate);

/* The delay of the right side chain in frames, at most SPREAD_SLOTS. */
int32_t spreadFrames(int32_t stereoSpread, uint32_t sampleRate);

/* What a block works with, from the settings at its start: mono uses the
 * left chain alone. */
typedef struct StimulatorBlock {
    SideChain chains[2]; /* left or only channel, right channel */
    int32_t spread;
} StimulatorBlock;

void startStimulatorBlock(StimulatorBlock *block, const volatile StimulatorSettings *settings, int stereo,
                          uint32_t sampleRate);

/* Processes frames in place. effectOnly is read for every sample, so a
 * switch flipped while a block runs takes effect at once. */
void stimulateMono(StimulatorMemory *memory, const SideChain *chain, float *samples, int32_t frames,
                   const volatile int32_t *effectOnly);

/* The spread delay's index wraps at `spread` frames. */
void stimulateStereo(StimulatorMemory *memory, const SideChain chains[2], int32_t spread, float *samples,
                     int32_t frames, const volatile int32_t *effectOnly);

#ifdef __cplusplus
}
#endif

#endif
