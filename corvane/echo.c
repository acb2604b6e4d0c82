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

/* Frames first to end - 1, of which those before open feed the rings. */
ALWAYS_INLINE void runSpan(Frames *f, float *samples, int channels, int32_t first, int32_t end, int32_t open,
                           int eqBands)
{
    const int32_t openEnd = open < first ? first : open > end ? end : open;
    runFrames(f, samples, channels, first, openEnd, eqBands, 1);
    runFrames(f, samples, channels, openEnd, end, eqBands, 0);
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

/* The loop for the layout and the number of bands in use (0: W = A). The
 * frame loops work on copies of the frames' record and of the sections in
 * local variables, which no store to a ring or a sample can reach: their
 * positions and step counts stay in registers. */
static void echoSpan(Frames *shared, float *samples, int channels, int32_t first, int32_t end, int32_t open,
                     int eqBands, int wide)
{
    Frames frames = *shared, *f = &frames;
    EchoBands bands;
    if (eqBands > 0 && !wide) {
        bands = *shared->bands;
        frames.bands = &bands;
    }
    if (channels == 1) {
        if (eqBands == EQ_BANDS)
            runSpan(f, samples, 1, first, end, open, EQ_BANDS);
        else if (eqBands == 0)
            runSpan(f, samples, 1, first, end, open, 0);
        else
            runSpan(f, samples, 1, first, end, open, eqBands);
    } else if (eqBands == EQ_BANDS && wide) {
        const int32_t openEnd = open < first ? first : open > end ? end : open;
        stereoFramesWide(f, samples, first, openEnd, 1);
        stereoFramesWide(f, samples, openEnd, end, 0);
    } else if (eqBands == EQ_BANDS)
        runSpan(f, samples, 2, first, end, open, EQ_BANDS);
    else if (eqBands == 0)
        runSpan(f, samples, 2, first, end, open, 0);
    else
        runSpan(f, samples, 2, first, end, open, eqBands);
    if (eqBands > 0 && !wide)
        *shared->bands = bands;
    frames.bands = shared->bands;
    *shared = frames;
}

/* Whether the n slots from first on, around the ring, all hold +0. */
static int slotsSilent(const float *slot, int32_t length, int32_t first, int32_t n)
{
    uint32_t bits = 0;
    while (n > 0) {
        const int32_t run = length - first + 1 < n ? length - first + 1 : n;
        for (int32_t i = 0; i < run; i++) {
            uint32_t b;
            memcpy(&b, slot + first + i, sizeof b);
            bits |= b;
        }
        n -= run;
        first = 1;
    }
    return bits == 0;
}

/* Whether every delay-line output A of the next n frames is +0: a span no
 * longer than the shorter delay reads only slots fed before it. */
static int echoInSilent(const Frames *f, int channels, int32_t n)
{
    int32_t p = f->positionL - f->delayL;
    if (p <= 0)
        p += f->length;
    if (!slotsSilent(f->slotL, f->length, p, n))
        return 0;
    if (channels == 1)
        return 1;
    p = f->positionR - f->delayR;
    if (p <= 0)
        p += f->length;
    return slotsSilent(f->slotR, f->length, p, n);
}

/* Whether every section in use is at rest: all that its next step reads
 * (the histories, and the inputs that a hand-back stores) is +0. */
static int bandsAtRest(const EchoBands *b)
{
    __m128d bits = _mm_or_pd(b->steps >= 1 ? b->lastInput : _mm_setzero_pd(),
                             b->steps >= 2 ? b->inputBefore : _mm_setzero_pd());
    for (int k = 0; k < b->count; k++) {
        bits = _mm_or_pd(bits, _mm_or_pd(_mm_or_pd(b->gx[0][k], b->gx[1][k]), _mm_or_pd(b->y[0][k], b->y[1][k])));
        if (b->steps < 2)
            bits = _mm_or_pd(bits, b->steps < 1 ? _mm_or_pd(b->x1[k], b->x2[k]) : b->x1[k]);
    }
    const __m128i zero = _mm_setzero_si128();
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castpd_si128(bits), zero)) == 0xFFFF;
}

/* A section at rest that takes +0 stays at rest and gives +0, whatever its
 * coefficients (g x = +0 and c2 y2 = +0 with g, c2 > 0; +0 - (+-0) = +0), and
 * W = +0 + weight * (+0) + ... = +0 = A. Silence through sections at rest is
 * therefore the echo without the equalizer, the sections only counting the
 * steps. Spans are no longer than this, nor than the shorter delay. */
enum { SILENCE_SPAN = 256, SHORTEST_SILENCE_SPAN = 16 };

/* Written only by tests and benchmarks: 0 steps the sections through
 * silence too. */
static int silenceSkipping = 1;

static void skipSilentSteps(EchoBands *b, int32_t n)
{
    b->inputBefore = n >= 2 ? _mm_setzero_pd() : b->lastInput;
    b->lastInput = _mm_setzero_pd();
    b->steps += n;
}

static void echoWithBands(Frames *f, EchoBands *bands, float *samples, int channels, int32_t count, int32_t open,
                          int wide)
{
    int32_t span = channels == 2 && f->delayR < f->delayL ? f->delayR : f->delayL;
    if (span > SILENCE_SPAN)
        span = SILENCE_SPAN;
    if (span < SHORTEST_SILENCE_SPAN || !silenceSkipping) {
        echoSpan(f, samples, channels, 0, count, open, bands->count, wide);
        return;
    }
    int atRest = bandsAtRest(bands);
    for (int32_t i = 0; i < count;) {
        const int32_t n = count - i < span ? count - i : span;
        const int silent = echoInSilent(f, channels, n);
        if (atRest && silent) {
            echoSpan(f, samples, channels, i, i + n, open, 0, wide);
            skipSilentSteps(bands, n);
        } else {
            echoSpan(f, samples, channels, i, i + n, open, bands->count, wide);
            atRest = silent && bandsAtRest(bands);
        }
        i += n;
    }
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
    const int wide = channels == 2 && bands.count == EQ_BANDS && wideLoopUsable();
    if (bands.count > 0)
        echoWithBands(&f, &bands, samples, channels, count, open, wide);
    else
        echoSpan(&f, samples, channels, 0, count, open, 0, wide);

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
