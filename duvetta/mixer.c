#include "duvetta/mixer.h"

#include <emmintrin.h>
#include <math.h>

#include "dsp/lanes.h"
#include "dsp/power.h"
#include "dsp/quiet_floats.h"
#include "dsp/sine.h"

/* Offsets are taken in double: any int32 setting stays exact and cannot
 * overflow. */
static double gainOffset(int32_t gain)
{
    return ((double)gain - DUVETTA_GAIN_ZERO_STEPS) * 0.008333333333333333;
}

static double peakGain(PeakGain *cache, int32_t gain)
{
    if (!cache->known || cache->gain != gain) {
        cache->known = 1;
        cache->gain = gain;
        cache->peak = powerOfTen(gainOffset(gain) * 0.6000000000000001);
    }
    return cache->peak;
}

void deriveMixFactors(MixerMemory *memory, const MixerSettings *settings, MixFactors *factors)
{
    const int32_t gainMid = settings->gainMid, gainSide = settings->gainSide;
    const double kMid = gainOffset(gainMid);
    const double kSide = gainOffset(gainSide);
    const double peakMid = peakGain(&memory->midPeak, gainMid);
    const double peakSide = peakGain(&memory->sidePeak, gainSide);

    factors->left = settings->levelLeft * 0.00005;
    factors->right = settings->levelRight * 0.00005;
    factors->mid = ((double)settings->levelMid - DUVETTA_MID_SIDE_ZERO_STEPS) * 0.00005;
    factors->side = ((double)settings->levelSide - DUVETTA_MID_SIDE_ZERO_STEPS) * 0.00005;
    factors->boostMid = peakMid - 1.0;
    factors->boostSide = peakSide - 1.0;
    /* Q as the dialog shows it; a cut widens its band. */
    factors->qMid = settings->qMid * (1 / DUVETTA_Q_STEPS_PER_UNIT) + DUVETTA_Q_OFFSET;
    if (kMid < 0.0)
        factors->qMid = factors->qMid * peakMid;
    factors->qSide = settings->qSide * (1 / DUVETTA_Q_STEPS_PER_UNIT) + DUVETTA_Q_OFFSET;
    if (kSide < 0.0)
        factors->qSide = factors->qSide * peakSide;
    factors->freqMid = settings->freqMid;
    factors->freqSide = settings->freqSide;

    if (settings->muteLeft)
        factors->left = 0.0;
    if (settings->muteRight)
        factors->right = 0.0;
    if (settings->muteMid)
        factors->mid = 0.0;
    if (settings->muteSide)
        factors->side = 0.0;
}

/* Brings the section's coefficients to this design; recomputes only when an
 * input differs (compared exactly) from the one they were made for. A design
 * is usable when 0 < frequency < sampleRate / 2, q > 0 and the resulting
 * section is strictly stable. */
static void designEqBandPass(EqBandPass *section, double frequency, double q, double sampleRate)
{
    if (frequency == section->frequency && q == section->q && sampleRate == section->sampleRate)
        return;
    section->frequency = frequency;
    section->q = q;
    section->sampleRate = sampleRate;
    section->usable = 0;
    /* At or above half the sample rate, and for a rate, frequency or Q that
     * is zero, negative or NaN, the design is no band-pass: it would divide
     * by zero, give NaN or ring up without bound. */
    if (!(sampleRate > 0.0 && frequency > 0.0 && frequency < sampleRate * 0.5 && q > 0.0))
        return;
    const double omega = frequency * 6.283185307179586 / sampleRate;
    const double alpha = sine(omega) / (2.0 * q);
    const double n = 1.0 / (1.0 + alpha);
    section->b0 = alpha * n;
    section->a1 = -2.0 * cosine(omega) * n;
    section->a2 = (1.0 - alpha) * n;
    /* Rounding right at the band edges (or a Q too large for the rate) can
     * still put a pole on or outside the unit circle; the section must stay
     * strictly inside the stability triangle, which also rejects NaN. */
    section->usable = fabs(section->a2) < 1.0 && fabs(section->a1) < 1.0 + section->a2;
}

/* The equalizer runs mid in the low lane and side in the high lane: the two
 * branches are independent, so each step does both in one register with
 * exactly the scalar operations per lane. With only one usable branch
 * (partial), the other lane's result and history are masked back to what
 * they were.
 *
 * Without the equalizer the mix needs no shuffles: the sum and difference
 * of (xL, xR) and (xR, xL) are (m, m), since xR + xL is xL + xR exactly,
 * and (s, -s), weighted with (gS, -gS) since (-s) x (-gS) rounds exactly
 * like s x gS. */
ALWAYS_INLINE void mixLanes(float *frames, int32_t count, const MixFactors *f, EqBandPass *mid,
                            EqBandPass *side, const volatile int32_t *enableEq, const int partial)
{
    const __m128d usable = _mm_castsi128_pd(_mm_set_epi32(-side->usable, -side->usable,
                                                          -mid->usable, -mid->usable));
    const __m128d b0 = pair(mid->b0, side->b0);
    const __m128d a1 = pair(mid->a1, side->a1);
    const __m128d a2 = pair(mid->a2, side->a2);
    const __m128d boost = pair(f->boostMid, f->boostSide);
    const __m128d direct = pair(f->left, f->right);
    const __m128d midWeight = _mm_set1_pd(f->mid);
    const __m128d sideWeight = pair(f->side, -f->side);
    const __m128d weights = pair(f->mid, f->side);
    const __m128d highest = _mm_set1_pd(32767.0);
    const __m128d lowest = _mm_set1_pd(-32767.0);
    __m128d x1 = pair(mid->x1, side->x1);
    __m128d x2 = pair(mid->x2, side->x2);
    __m128d y1 = pair(mid->y1, side->y1);
    __m128d y2 = pair(mid->y2, side->y2);

    for (int32_t i = 0; i < count; i++) {
        float *frame = frames + 2 * (intptr_t)i;
        const __m128d in = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i *)frame)));
        const __m128d swapped = _mm_shuffle_pd(in, in, 1);
        const __m128d mm = _mm_add_pd(in, swapped); /* (m, m) */
        const __m128d ss = _mm_sub_pd(in, swapped); /* (s, -s) */
        __m128d tM, tS;

        if (*enableEq) {
            const __m128d ms = _mm_unpacklo_pd(mm, ss);
            const __m128d y = _mm_sub_pd(_mm_sub_pd(_mm_sub_pd(_mm_mul_pd(b0, ms), _mm_mul_pd(b0, x2)),
                                                    _mm_mul_pd(a1, y1)),
                                         _mm_mul_pd(a2, y2));
            __m128d shaped = _mm_add_pd(ms, _mm_mul_pd(boost, y));
            if (partial) {
                x2 = selectLanes(usable, x1, x2);
                x1 = selectLanes(usable, ms, x1);
                y2 = selectLanes(usable, y1, y2);
                y1 = selectLanes(usable, y, y1);
                shaped = selectLanes(usable, shaped, ms);
            } else {
                x2 = x1;
                x1 = ms;
                y2 = y1;
                y1 = y;
            }
            const __m128d terms = _mm_mul_pd(shaped, weights);
            tM = _mm_unpacklo_pd(terms, terms);
            tS = _mm_unpackhi_pd(terms, terms);
        } else {
            tM = _mm_mul_pd(mm, midWeight);
            tS = _mm_mul_pd(ss, sideWeight);
        }

        __m128d out = _mm_add_pd(_mm_add_pd(_mm_mul_pd(in, direct), tM), tS);
        /* min and max return their second operand when either is NaN, so
         * a NaN passes as it does through the comparisons of a plain clip. */
        out = _mm_max_pd(lowest, _mm_min_pd(highest, out));
        _mm_storel_epi64((__m128i *)frame, _mm_castps_si128(_mm_cvtpd_ps(out)));
    }

    mid->x1 = lane(x1, 0);
    mid->x2 = lane(x2, 0);
    mid->y1 = lane(y1, 0);
    mid->y2 = lane(y2, 0);
    side->x1 = lane(x1, 1);
    side->x2 = lane(x2, 1);
    side->y1 = lane(y1, 1);
    side->y2 = lane(y2, 1);
}

/* A host may hand over samples that are not finite, and a section that has
 * taken one in keeps NaN in its history; since nothing else ever clears the
 * sections, every later run through them would come out NaN. Such a section
 * starts again from rest at the next block. */
static void restIfNotFinite(EqBandPass *section)
{
    if (!isfinite(section->x1) || !isfinite(section->x2) || !isfinite(section->y1) || !isfinite(section->y2))
        section->x1 = section->x2 = section->y1 = section->y2 = 0.0;
}

void mixFrames(MixerMemory *memory, float *frames, int32_t count, const MixFactors *factors, double sampleRate,
               const volatile int32_t *enableEq)
{
    const QuietFloats quiet = quietFloatsBegin();
    EqBandPass *midSection = &memory->mid, *sideSection = &memory->side;
    restIfNotFinite(midSection);
    restIfNotFinite(sideSection);
    /* The design inputs are constant over a block, so the exact-compare
     * check that guards each step is made once here. */
    designEqBandPass(midSection, factors->freqMid, factors->qMid, sampleRate);
    designEqBandPass(sideSection, factors->freqSide, factors->qSide, sampleRate);
    if (midSection->usable && sideSection->usable)
        mixLanes(frames, count, factors, midSection, sideSection, enableEq, 0);
    else
        mixLanes(frames, count, factors, midSection, sideSection, enableEq, 1);
    quietFloatsEnd(quiet);
}
