/* The steps of one echo frame, shared by the loops of echo.c and the wide
 * loop of echo_avx.c. They are inlined into loops specialised for the number
 * of bands in use and for frames that do or do not feed the rings, so that
 * no switch of a block is tested inside them. */
#ifndef CORVANE_FRAMES_H
#define CORVANE_FRAMES_H

#include <emmintrin.h>
#include <stddef.h>

#include "corvane/echo.h"
#include "corvane/equalizer.h"
#include "dsp/lanes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the frames of a block share. */
typedef struct Frames {
    float *slotL, *slotR;
    int32_t length, delayL, delayR, positionL, positionR;
    float decayL, volumeL, sign; /* mono */
    __m128d decay;               /* decayL, decayR */
    __m128 volume;               /* volumeL, volumeR */
    __m128d echoSign;            /* 1, sign */
    int crossFeed, crossEcho, monoEcho, effectOnly;
    EchoBands *bands;
} Frames;

static inline void startFrames(Frames *f, EchoRing *left, EchoRing *right, const EchoBlock *block,
                               EchoBands *bands)
{
    f->slotL = left->slot;
    f->slotR = right ? right->slot : NULL;
    f->length = left->length;
    f->delayL = block->delayLeft;
    f->delayR = block->delayRight;
    f->positionL = left->position;
    f->positionR = right ? right->position : 1;
    f->decayL = block->decayLeft;
    f->volumeL = block->volumeLeft;
    f->sign = block->sign;
    f->decay = _mm_set_pd(block->decayRight, block->decayLeft);
    f->volume = _mm_set_ps(0.0f, 0.0f, block->volumeRight, block->volumeLeft);
    f->echoSign = _mm_set_pd(block->sign, 1.0);
    f->crossFeed = block->echoBounce;
    f->crossEcho = block->echoBounce != block->swapEchoChannels;
    f->monoEcho = block->monoEcho;
    f->effectOnly = block->effectOnly;
    f->bands = bands;
}

/* The echo's loop gain is Decay times the equalizer's gain, and with Decay
 * near 100 % and some neighbouring bands cut, their sum lifts a few
 * frequencies slightly above unity: the echo then grows without bound until
 * it overflows, and from there on every output is infinite or NaN. A ring
 * therefore takes no feed beyond +-ECHO_FEED_LIMIT, a level (more than 500
 * dB above full scale) that no echo which stays bounded comes near: that
 * echo keeps every bit, one that would grow holds at the limit, and what it
 * adds to the output stays finite. A NaN fed in from a NaN input passes. */
#define ECHO_FEED_LIMIT 1e30

ALWAYS_INLINE __m128d limitFeed(__m128d feed)
{
    /* With a NaN in a lane, min and max return their second operand. */
    return _mm_max_pd(_mm_set1_pd(-ECHO_FEED_LIMIT), _mm_min_pd(_mm_set1_pd(ECHO_FEED_LIMIT), feed));
}

/* Stereo frames work with lane 0 left and lane 1 right. The delay-line
 * outputs A of both channels, widened to 64 bits: */
ALWAYS_INLINE __m128d stereoEchoIn(const Frames *f)
{
    int32_t pL = f->positionL - f->delayL, pR = f->positionR - f->delayR;
    if (pL <= 0)
        pL += f->length;
    if (pR <= 0)
        pR += f->length;
    return _mm_set_pd(f->slotR[pR], f->slotL[pL]);
}

/* From the equalized echo W of both channels, the feeds of the rings and the
 * output frame. Each lane performs the operations of the per-channel
 * formulas in their order and widths:
 *   feed L = decayL * (bounce ? WR : WL) [+ volumeL * xL], limited, rounded to float
 *   feed R = decayR * (bounce ? WL : WR) [+ volumeR * xR], limited, rounded to float
 *   echo L = (bounce != swap ? WR : WL), or (WR + WL) * 0.5 for a mono echo
 *   echo R = (bounce != swap ? WL : WR), or (WR + WL) * 0.5 for a mono echo
 *   out L  = dryL + 1 * echo L * decayL,  out R = dryR + sign * echo R * decayR
 * with the products of the float input in float and the sums in 64 bits,
 * rounded to float where they are stored (multiplying the left echo by 1
 * changes no bit of it). */
ALWAYS_INLINE void stereoEchoOut(Frames *f, float *frame, __m128d w, int open)
{
    const __m128 x = _mm_loadl_pi(_mm_setzero_ps(), (const __m64 *)frame);
    const __m128d crossed = _mm_shuffle_pd(w, w, 1);

    __m128d feed = _mm_mul_pd(f->decay, f->crossFeed ? crossed : w);
    if (open)
        feed = _mm_add_pd(feed, _mm_cvtps_pd(_mm_mul_ps(f->volume, x)));
    const __m128 stored = _mm_cvtpd_ps(limitFeed(feed));
    f->slotL[f->positionL] = _mm_cvtss_f32(stored);
    f->slotR[f->positionR] = _mm_cvtss_f32(_mm_shuffle_ps(stored, stored, 1));
    if (++f->positionL > f->length)
        f->positionL = 1;
    if (++f->positionR > f->length)
        f->positionR = 1;

    __m128d echo = f->crossEcho ? crossed : w;
    if (f->monoEcho) {
        const __m128d average = _mm_mul_pd(_mm_add_pd(crossed, w), _mm_set1_pd(0.5)); /* lane 0: (WR + WL) * 0.5 */
        echo = _mm_unpacklo_pd(average, average);
    }
    const __m128d dry = f->effectOnly ? _mm_setzero_pd() : _mm_cvtps_pd(x);
    const __m128d out = _mm_add_pd(dry, _mm_mul_pd(_mm_mul_pd(f->echoSign, echo), f->decay));
    _mm_storel_pi((__m64 *)frame, _mm_cvtpd_ps(out));
}

/* The wide loop of echo_avx.c: stereo frames first to end - 1 with all ten
 * bands in use, on processors with AVX. */
void stereoFramesWide(Frames *f, float *samples, int32_t first, int32_t end, int open);

#ifdef __cplusplus
}
#endif

#endif
