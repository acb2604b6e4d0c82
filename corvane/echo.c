#include "corvane/echo.h"

#include <emmintrin.h>
#include <string.h>

#include "corvane/equalizer.h"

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
void echoMono(EchoRing *ring, const EchoBlock *block, float *samples, int32_t count)
{
    revealSlots(ring, block->delayLeft, count);
    float *slot = ring->slot;
    const int32_t length = ring->length;
    const int32_t delay = block->delayLeft;
    const float decay = block->decayLeft;
    const float volume = block->volumeLeft;
    const float sign = block->sign;
    const int enableEq = block->enableEq, effectOnly = block->effectOnly;
    const int32_t open = block->openFrames;
    int32_t position = ring->position;

    for (int32_t i = 0; i < count; i++) {
        const float x = samples[i];
        int32_t p = position - delay;
        if (p <= 0)
            p += length;
        const double a = slot[p];
        const double w = enableEq ? equalizeEcho(0, a) : a;
        double feed = decay * w;
        if (i < open)
            feed = feed + volume * x; /* the float product, added in 64 bits */
        slot[position] = (float)feed;
        if (++position > length)
            position = 1;
        const float dry = effectOnly ? 0.0f : x;
        samples[i] = (float)(dry + sign * w * decay);
    }
    ring->position = position;
}

/* Stereo: both channels side by side in the two lanes of SSE2 registers,
 * lane 0 left and lane 1 right. Each lane performs the operations of the
 * per-channel formulas in their order and widths:
 *   feed L = decayL * (bounce ? WR : WL) [+ volumeL * xL], rounded to float
 *   feed R = decayR * (bounce ? WL : WR) [+ volumeR * xR], rounded to float
 *   echo L = (bounce != swap ? WR : WL), or (WR + WL) * 0.5 for a mono echo
 *   echo R = (bounce != swap ? WL : WR), or (WR + WL) * 0.5 for a mono echo
 *   out L  = dryL + 1 * echo L * decayL,  out R = dryR + sign * echo R * decayR
 * (multiplying the left echo by 1 changes no bit of it). */
static inline void stereoFrames(EchoRing *left, EchoRing *right, const EchoBlock *block, StereoBands *bands,
                                int eqBands, float *samples, int32_t first, int32_t end, int open)
{
    float *slotL = left->slot, *slotR = right->slot;
    const int32_t length = left->length;
    const int32_t delayL = block->delayLeft, delayR = block->delayRight;
    const int enableEq = block->enableEq, monoEcho = block->monoEcho, effectOnly = block->effectOnly;
    const __m128d decay = _mm_set_pd(block->decayRight, block->decayLeft);
    const __m128 volume = _mm_set_ps(0.0f, 0.0f, block->volumeRight, block->volumeLeft);
    const __m128d sign = _mm_set_pd(block->sign, 1.0);
    const __m128d half = _mm_set1_pd(0.5);
    const int crossFeed = block->echoBounce != 0;
    const int crossEcho = (block->echoBounce != 0) != (block->swapEchoChannels != 0);
    int32_t posL = left->position, posR = right->position;

    for (int32_t i = first; i < end; i++) {
        const __m128 x = _mm_loadl_pi(_mm_setzero_ps(), (const __m64 *)(samples + 2 * i));
        int32_t pL = posL - delayL, pR = posR - delayR;
        if (pL <= 0)
            pL += length;
        if (pR <= 0)
            pR += length;
        const __m128d a = _mm_set_pd(slotR[pR], slotL[pL]);
        const __m128d w = enableEq ? equalizeStereo(bands, eqBands, a) : a;
        const __m128d crossed = _mm_shuffle_pd(w, w, 1);

        __m128d feed = _mm_mul_pd(decay, crossFeed ? crossed : w);
        if (open)
            feed = _mm_add_pd(feed, _mm_cvtps_pd(_mm_mul_ps(volume, x)));
        const __m128 stored = _mm_cvtpd_ps(feed);
        slotL[posL] = _mm_cvtss_f32(stored);
        slotR[posR] = _mm_cvtss_f32(_mm_shuffle_ps(stored, stored, 1));
        if (++posL > length)
            posL = 1;
        if (++posR > length)
            posR = 1;

        __m128d echo = crossEcho ? crossed : w;
        if (monoEcho) {
            const __m128d average = _mm_mul_pd(_mm_add_pd(crossed, w), half); /* lane 0: (WR + WL) * 0.5 */
            echo = _mm_unpacklo_pd(average, average);
        }
        const __m128d dry = effectOnly ? _mm_setzero_pd() : _mm_cvtps_pd(x);
        const __m128d out = _mm_add_pd(dry, _mm_mul_pd(_mm_mul_pd(sign, echo), decay));
        _mm_storel_pi((__m64 *)(samples + 2 * i), _mm_cvtpd_ps(out));
    }
    left->position = posL;
    right->position = posR;
}

void echoStereo(EchoRing *left, EchoRing *right, const EchoBlock *block, float *samples, int32_t count)
{
    revealSlots(left, block->delayLeft, count);
    revealSlots(right, block->delayRight, count);
    StereoBands bands;
    if (block->enableEq)
        loadStereoBands(&bands);
    else
        bands.count = 0;

    int32_t open = block->openFrames < count ? block->openFrames : count;
    if (open < 0)
        open = 0;
    if (bands.count == EQ_BANDS) {
        stereoFrames(left, right, block, &bands, EQ_BANDS, samples, 0, open, 1);
        stereoFrames(left, right, block, &bands, EQ_BANDS, samples, open, count, 0);
    } else {
        stereoFrames(left, right, block, &bands, bands.count, samples, 0, open, 1);
        stereoFrames(left, right, block, &bands, bands.count, samples, open, count, 0);
    }
    if (block->enableEq)
        storeStereoBands(&bands);
}
