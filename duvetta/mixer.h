/* Mid/side mixing of interleaved stereo frames, with a peaking equalizer on
 * the mid (L + R) and on the side (L - R) signal. Plain records and plain
 * functions: nothing here knows the host. */
#ifndef DUVETTA_MIXER_H
#define DUVETTA_MIXER_H

#include <stdint.h>

#include "duvetta/settings.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One band-pass section of an equalizer branch, H(z) = b0 (1 - z^-2) /
 * (1 + a1 z^-1 + a2 z^-2), with unity gain and zero phase at its centre. The
 * coefficients belong to the design inputs kept beside them. */
typedef struct EqBandPass {
    double frequency;   /* design inputs of b0, a1, a2 */
    double q;
    double sampleRate;
    double b0, a1, a2;
    double x1, x2;      /* previous two inputs */
    double y1, y2;      /* previous two outputs */
    int32_t usable;     /* the design is a stable band-pass; if not, the
                           branch passes its input and the section rests */
} EqBandPass;

/* A branch's peak gain 10^(k 0.6) with the gain setting it belongs to: a
 * correctly rounded power takes about a microsecond, and LV2 hosts derive
 * the factors for every run of a few frames. */
typedef struct PeakGain {
    int32_t known;
    int32_t gain;
    double peak;
} PeakGain;

/* What the mixer keeps from block to block: the mid and the side section
 * and their peak gains. All zero is a valid start (at rest, designed and
 * computed at first use). */
typedef struct MixerMemory {
    EqBandPass mid, side;
    PeakGain midPeak, sidePeak;
} MixerMemory;

/* What one block is mixed with, derived from the settings at its start. */
typedef struct MixFactors {
    double left, right;         /* direct terms; 0 when muted */
    double mid, side;           /* weights of L + R and L - R; 0 when muted */
    double boostMid, boostSide; /* peak gain - 1 of each equalizer branch */
    double qMid, qSide;         /* band-pass Q, widened by the gain for a cut */
    double freqMid, freqSide;
} MixFactors;

void deriveMixFactors(MixerMemory *memory, const MixerSettings *settings, MixFactors *factors);

/* Mixes count frames in place. *enableEq is read for every frame: while it is
 * 0 the equalizers are left out and their sections keep their history. */
void mixFrames(MixerMemory *memory, float *frames, int32_t count, const MixFactors *factors, double sampleRate,
               const volatile int32_t *enableEq);

#ifdef __cplusplus
}
#endif

#endif
