/* The echo itself: a feedback delay line per channel whose output, shaped by
 * the successive-echo equalizer, is both heard and fed back. Knows nothing of
 * the host: it works on a block of frames in memory. */
#ifndef CORVANE_ECHO_H
#define CORVANE_ECHO_H

#include <stdint.h>

#include "corvane/equalizer.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    /* The rings hold the longest delay. */
    ECHO_RING_SECONDS = LONGEST_DELAY_SECONDS,
    /* Rings for faster rates would not fit the host's 32-bit address space
     * (and their sizes its memory calls). */
    ECHO_MAX_SAMPLE_RATE = 1000000,
};

/* A delay line of float slots at positions 1 to length (slot 0 is never
 * used). A new ring is silent; its slots are zeroed only as the echo first
 * reaches them, so a run touches no more of a long ring than it uses. */
typedef struct EchoRing {
    float *slot;
    int32_t length;
    int32_t position;   /* where the next feed goes */
    int32_t zeroedTo;   /* slots 1 to zeroedTo hold their true values, */
    int32_t zeroedFrom; /* and so do slots zeroedFrom to length */
} EchoRing;

/* What a block works with, derived from the settings at its start. */
typedef struct EchoBlock {
    float decayLeft, decayRight;   /* share of the echo fed back and heard */
    float volumeLeft, volumeRight; /* share of the input fed in */
    float sign;                    /* -1 negates the right (or only) echo */
    int32_t delayLeft, delayRight; /* in samples, 1 to the ring length */
    int32_t openFrames;            /* leading frames whose input enters the rings */
    int enableEq, effectOnly, monoEcho, echoBounce, swapEchoChannels;
} EchoBlock;

/* memory holds length + 1 floats. */
void startEchoRing(EchoRing *ring, float *memory, int32_t length);

/* The block's values from the settings as they are at its start, for rings
 * of ringLength slots; also the equalizer's weights (setBandWeights).
 * openFrames is left to the caller. */
void startEchoBlock(EchoBlock *block, EchoEqualizer *eq, const volatile EchoSettings *settings,
                    uint32_t sampleRate, int32_t ringLength);

/* Run the echo over count frames in place: one value per frame in mono,
 * left and right interleaved in stereo. eq is primed for the run and holds
 * the block's weights (primeBandFilters, setBandWeights). */
void echoMono(EchoRing *ring, EchoEqualizer *eq, const EchoBlock *block, float *samples, int32_t count);
void echoStereo(EchoRing *left, EchoRing *right, EchoEqualizer *eq, const EchoBlock *block, float *samples,
                int32_t count);

#ifdef __cplusplus
}
#endif

#endif
