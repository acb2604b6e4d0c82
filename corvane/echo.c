#include "corvane/echo.h"

#include <emmintrin.h>
#include <string.h>

#include "corvane/equalizer.h"
#include "corvane/frames.h"
#include "dsp/lanes.h"
#include "dsp/quiet_floats.h"

void startEchoRing(EchoRing *ring, float *memory, int32_t length)
{
    ring->slot = memory;
    ring->length = length;
    ring->position = 1;
    ring->zeroedTo = 0;
    ring->zeroedFrom = length + 1;
}

/* Zeroes the slots from first to last that do not hold a value yet. */
static void zeroUnknownSlots(EchoRing *ring, int32_t first, int32_t last)
{
    if (first <= ring->zeroedTo)
        first = ring->zeroedTo + 1;
    if (last >= ring->zeroedFrom)
        last = ring->zeroedFrom - 1;
    if (first <= last)
        memset(ring->slot + first, 0, (size_t)(last - first + 1) * sizeof(float));
}

/* A block of count frames writes the slots from the current position on and
 * reads delay slots behind them, so it touches the slots from position - delay
 * to position + count - 1, around the ring. Every slot written so far lies
 * within 1 to zeroedTo; reads that wrap below slot 1 reach the top of the
 * ring, which stays silent until the writes get there. */
static void revealSlots(EchoRing *ring, int32_t delay, int32_t count)
{
    if (ring->zeroedTo >= ring->zeroedFrom - 1)
        return;
    const int32_t first = ring->position - delay;
    const int32_t last = ring->position + count - 1;
    if (last >= ring->length) {
        zeroUnknownSlots(ring, 1, ring->length);
        ring->zeroedTo = ring->length;
        return;
    }
    zeroUnknownSlots(ring, ring->position, last);
    if (last > ring->zeroedTo)
        ring->zeroedTo = last;
    if (first <= 0) {
        zeroUnknownSlots(ring, first + ring->length, ring->length);
        if (first + ring->length < ring->zeroedFrom)
            ring->zeroedFrom = first + ring->length;
    }
}

/* Mono: one ring, the echo negated by sign. Sums that mix the float input
 * with the 64-bit echo are evaluated in 64 bits and rounded to float only
 * where they are stored, in the ring or in the block. */
ALWAYS_INLINE void monoFrame(Frames *f, float *sample, int eqBands, int parity, int open)
{
    const float x = *sample;
    int32_t p = f->positionL - f->delayL;
    if (p <= 0)
        p += f->length;
    const double a = f->slotL[p];
    const double w = eqBands ? _mm_cvtsd_f64(equalizeEcho(f->bands, eqBands, _mm_set_sd(a), parity)) : a;
    double feed = f->decayL * w;
    if (open)
        feed = feed + f->volumeL * x; /* the float product, added in 64 bits */
    f->slotL[f->positionL] = (float)_mm_cvtsd_f64(limitFeed(_mm_set_sd(feed)));
    if (++f->positionL > f->length)
        f->positionL = 1;
    const float dry = f->effectOnly ? 0.0f : x;
    *sample = (float)(dry + f->sign * w * f->decayL);
}

ALWAYS_INLINE void stereoFrame(Frames *f, float *frame, int eqBands, int parity, int open)
{
    const __m128d a = stereoEchoIn(f);
    stereoEchoOut(f, frame, eqBands ? equalizeEcho(f->bands, eqBands, a, parity) : a, open);
}

/* Frames first to end - 1, in pairs so that the parity of every equalizer
 * step is known where it is compiled. */
ALWAYS_INLINE void runFrames(Frames *f, float *samples, int channels, int32_t first, int32_t end, int eqBands,
                          int open)
{
    int32_t i = first;
#define FRAME(i, parity)                                                          \
    (channels == 1 ? monoFrame(f, samples + (i), eqBands, parity, open)           \
                   : stereoFrame(f, samples + 2 * (i), eqBands, parity, open))
    if ((f->bands->steps & 1) && i < end) {
        FRAME(i, 1);
        i++;
    }
    for (; i + 1 < end; i += 2) {
        FRAME(i, 0);
        FRAME(i + 1, 1);
    }
    if (i < end)
        FRAME(i, 0);
#undef FRAME
}

ALWAYS_INLINE void runBlock(Frames *f, float *samples, int channels, int32_t count, int32_t open, int eqBands)
{
    runFrames(f, samples, channels, 0, open, eqBands, 1);
    runFrames(f, samples, channels, open, count, eqBands, 0);
}

/* Whether stereo blocks with all ten bands take the four-lane loop: where
 * the processor and system support AVX. It is asked anew for every block (a
 * read of what the run-time library found at start-up), so that kernels on
 * several threads share nothing they write; wideLoop, written only by tests
 * and benchmarks, chooses a loop (0 or 1) instead. */
static int wideLoop = -1;

static int wideLoopUsable(void)
{
    if (wideLoop >= 0)
        return wideLoop;
    return processorHasAvx();
}

static void echoBlock(EchoRing *left, EchoRing *right, EchoEqualizer *eq, const EchoBlock *block, float *samples,
                      int32_t count, int channels)
{
    const QuietFloats quiet = quietFloatsBegin();
    revealSlots(left, block->delayLeft, count);
    if (channels == 2)
        revealSlots(right, block->delayRight, count);
    EchoBands bands;
    bands.steps = 0;
    bands.count = 0;
    if (block->enableEq)
        loadEchoBands(&bands, eq, channels);
    Frames f;
    startFrames(&f, left, channels == 2 ? right : NULL, block, &bands);
    int32_t open = block->openFrames < count ? block->openFrames : count;
    if (open < 0)
        open = 0;

    if (channels == 1) {
        if (bands.count == EQ_BANDS)
            runBlock(&f, samples, 1, count, open, EQ_BANDS);
        else if (bands.count == 0)
            runBlock(&f, samples, 1, count, open, 0);
        else
            runBlock(&f, samples, 1, count, open, bands.count);
    } else {
        if (bands.count == EQ_BANDS && wideLoopUsable()) {
            stereoFramesWide(&f, samples, 0, open, 1);
            stereoFramesWide(&f, samples, open, count, 0);
        } else if (bands.count == EQ_BANDS)
            runBlock(&f, samples, 2, count, open, EQ_BANDS);
        else if (bands.count == 0)
            runBlock(&f, samples, 2, count, open, 0);
        else
            runBlock(&f, samples, 2, count, open, bands.count);
    }

    left->position = f.positionL;
    if (channels == 2)
        right->position = f.positionR;
    if (block->enableEq)
        storeEchoBands(&bands, eq);
    quietFloatsEnd(quiet);
}

void echoMono(EchoRing *ring, EchoEqualizer *eq, const EchoBlock *block, float *samples, int32_t count)
{
    echoBlock(ring, NULL, eq, block, samples, count, 1);
}

void echoStereo(EchoRing *left, EchoRing *right, EchoEqualizer *eq, const EchoBlock *block, float *samples,
                int32_t count)
{
    echoBlock(left, right, eq, block, samples, count, 2);
}
