/* Stereo with one waveform on both channels, the common case: left and
 * right go through the same operations side by side, one in each half of an
 * SSE2 register. Every lane does what modulateSample does for its channel,
 * operation for operation, so the results are the same to the bit. */
#include <emmintrin.h>

#include "pulsane/waveforms.h"

ALWAYS_INLINE __m128d blend(__m128d mask, __m128d whenSet, __m128d otherwise)
{
    return _mm_or_pd(_mm_and_pd(mask, whenSet), _mm_andnot_pd(mask, otherwise));
}

/* All ones in the lanes whose switch is set: left in the low lane. */
static _Alignas(16) const int32_t laneMasks[4][4] = {
    {0, 0, 0, 0}, {-1, -1, 0, 0}, {0, 0, -1, -1}, {-1, -1, -1, -1},
};

ALWAYS_INLINE __m128d laneMask(int32_t left, int32_t right)
{
    return _mm_castsi128_pd(_mm_load_si128((const __m128i *)laneMasks[(left != 0) | (right != 0) << 1]));
}

ALWAYS_INLINE __m128d pair(double left, double right)
{
    return _mm_set_pd(right, left);
}

ALWAYS_INLINE double lane(__m128d v, int index)
{
    return _mm_cvtsd_f64(index ? _mm_unpackhi_pd(v, v) : v);
}

/* sinePositive in both lanes; a lane it cannot decide on its own goes to the
 * scalar version, which asks the library sine. */
ALWAYS_INLINE __m128d sinePositivePair(__m128d x)
{
    const __m128d sign = _mm_set1_pd(-0.0), zero = _mm_setzero_pd();
    __m128d t = _mm_mul_pd(x, _mm_set1_pd(ONE_OVER_PI));
    __m128d half = blend(_mm_cmpge_pd(t, zero), _mm_set1_pd(0.5), _mm_set1_pd(-0.5));
    __m128i whole = _mm_cvttpd_epi32(_mm_add_pd(t, half));
    __m128d n = _mm_cvtepi32_pd(whole);
    __m128d r = _mm_sub_pd(_mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(n, _mm_set1_pd(PI_HEAD))),
                                      _mm_mul_pd(n, _mm_set1_pd(PI_MIDDLE))),
                           _mm_mul_pd(n, _mm_set1_pd(PI_TAIL)));
    __m128d decided = _mm_and_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, x), _mm_set1_pd(SINE_SIGN_RANGE)),
                                 _mm_cmpge_pd(_mm_andnot_pd(sign, r), _mm_set1_pd(SINE_SIGN_MARGIN)));
    if (_mm_movemask_pd(decided) != 3)
        return laneMask(sinePositive(lane(x, 0)), sinePositive(lane(x, 1)));
    __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(whole, _mm_set1_epi32(1)), _mm_set1_epi32(1));
    odd = _mm_shuffle_epi32(odd, _MM_SHUFFLE(1, 1, 0, 0));
    return _mm_xor_pd(_mm_cmpgt_pd(r, zero), _mm_castsi128_pd(odd));
}

ALWAYS_INLINE __m128d wholeCyclesPair(__m128d q)
{
    const __m128d limit = _mm_set1_pd(2147483648.0);
    __m128d inside = _mm_and_pd(_mm_cmpgt_pd(q, _mm_set1_pd(-2147483648.0)), _mm_cmplt_pd(q, limit));
    if (_mm_movemask_pd(inside) == 3)
        return _mm_cvtepi32_pd(_mm_cvttpd_epi32(q));
    return pair(wholeCycles(lane(q, 0)), wholeCycles(lane(q, 1)));
}

typedef struct FilterPair {
    __m128d b0, b1, a1, a2;
    __m128d x1, x2, y1, y2;
} FilterPair;

ALWAYS_INLINE __m128d smoothingStepPair(FilterPair *f, __m128d w)
{
    __m128d y = _mm_sub_pd(_mm_sub_pd(_mm_add_pd(_mm_mul_pd(f->b0, _mm_add_pd(w, f->x2)), _mm_mul_pd(f->b1, f->x1)),
                                      _mm_mul_pd(f->a1, f->y1)),
                           _mm_mul_pd(f->a2, f->y2));
    f->y2 = f->y1;
    f->y1 = y;
    f->x2 = f->x1;
    f->x1 = w;
    return y;
}

/* The control value w of a smoothed waveform at counters c; positive marks
 * the lanes whose sine is above zero. */
ALWAYS_INLINE __m128d controlPair(int32_t waveform, __m128d c, __m128d period, __m128d positive, __m128d absolute)
{
    const __m128d one = _mm_set1_pd(1), two = _mm_set1_pd(2);
    const __m128d m = blend(absolute, one, two);
    const __m128d o = _mm_andnot_pd(absolute, one);
    if (waveform == WAVEFORM_SQUARE)
        return blend(positive, one, _mm_andnot_pd(absolute, _mm_set1_pd(-1)));
    __m128d q = _mm_div_pd(c, period);
    __m128d pos = _mm_sub_pd(_mm_mul_pd(_mm_sub_pd(q, wholeCyclesPair(q)), period), one);
    switch (waveform) {
    case WAVEFORM_TRIANGLE: {
        __m128d t = blend(positive, pos, _mm_sub_pd(period, pos));
        __m128d y = _mm_div_pd(_mm_mul_pd(two, t), period);
        y = _mm_andnot_pd(_mm_cmpgt_pd(y, one), y);
        return _mm_sub_pd(_mm_mul_pd(m, y), o);
    }
    case WAVEFORM_SAW_UP:
        return _mm_sub_pd(_mm_div_pd(_mm_mul_pd(pos, m), period), o);
    case WAVEFORM_SAW_DOWN:
        return _mm_sub_pd(_mm_div_pd(_mm_mul_pd(_mm_sub_pd(period, pos), m), period), o);
    default: {
        __m128d k = _mm_div_pd(_mm_mul_pd(_mm_set1_pd(16), pos), period);
        return pair(beatPattern[beatIndex(lane(k, 0))], beatPattern[beatIndex(lane(k, 1))]);
    }
    }
}

/* Pass one walks the counters, checks the phases, reads the per-sample
 * switches and works out each frame's sine (Sine) or control value (the
 * others); pass two runs the filters and writes the samples. */
ALWAYS_INLINE void together(int32_t waveform, ModulatorRun *run, ModulatorMemory *memory,
                            const volatile ModulationSettings *settings, float *samples, int32_t frames)
{
    const ChannelBlock *left = &run->channel[0], *right = &run->channel[1];
    const __m128d period = pair(left->period, right->period);
    const __m128d omega = pair(left->omega, right->omega);
    const __m128d d = pair(left->depth, right->depth);
    const __m128d one = _mm_set1_pd(1);
    const __m128d gain = _mm_set1_pd(waveform == WAVEFORM_SQUARE || waveform == WAVEFORM_BEAT ? 0.89 : 0.9);
    const __m128d top = _mm_set1_pd(32767), bottom = _mm_set1_pd(-32767);
    const SmoothingFilter *lf = &memory->filters[0], *rf = &memory->filters[1];
    FilterPair f = {
        pair(lf->b0, rf->b0), pair(lf->b1, rf->b1), pair(lf->a1, rf->a1), pair(lf->a2, rf->a2),
        pair(lf->x1, rf->x1), pair(lf->x2, rf->x2), pair(lf->y1, rf->y1), pair(lf->y2, rf->y2),
    };
    __m128d c = pair(run->counter[0], run->counter[1]);
    double leftMemory = memory->phaseLeft, rightMemory = memory->phaseRight;
    __m128d controls[CHUNK_FRAMES], absolutes[CHUNK_FRAMES], drys[CHUNK_FRAMES];

    for (int32_t done = 0; done < frames; done += CHUNK_FRAMES) {
        const int n = frames - done < CHUNK_FRAMES ? frames - done : CHUNK_FRAMES;
        for (int i = 0; i < n; i++) {
            __m128d angle = _mm_mul_pd(omega, c);
            __m128d s = _mm_setzero_pd();
            if (waveform == WAVEFORM_SINE)
                s = pair(sin(lane(angle, 0)), sin(lane(angle, 1)));
            else if (waveform == WAVEFORM_TRIANGLE || waveform == WAVEFORM_SQUARE)
                s = sinePositivePair(angle);
            c = _mm_add_pd(c, one);
            int32_t phaseLeft = settings->phaseLeft, phaseRight = settings->phaseRight;
            if (phaseLeft != leftMemory || phaseRight != rightMemory) {
                c = pair(startCounter(phaseLeft, left->period), startCounter(phaseRight, right->period));
                leftMemory = phaseLeft;
                rightMemory = phaseRight;
            }
            int32_t absoluteLeft = settings->absoluteAmplitude, negativeLeft = settings->negativeLeft;
            int32_t absoluteRight = settings->absoluteAmplitude, negativeRight = settings->negativeRight;
            __m128d absolute = laneMask(absoluteLeft, absoluteRight);
            absolutes[i] = absolute;
            drys[i] = _mm_andnot_pd(absolute, laneMask(negativeLeft, negativeRight));
            controls[i] = waveform == WAVEFORM_SINE ? s : controlPair(waveform, c, period, s, absolute);
        }

        float *frame = samples + 2 * (int64_t)done;
        for (int i = 0; i < n; i++, frame += 2) {
            const __m128d x = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i *)frame)));
            const __m128d absolute = absolutes[i];
            __m128d v;
            if (waveform == WAVEFORM_SINE) {
                const __m128d s = controls[i];
                __m128d swing = _mm_mul_pd(_mm_mul_pd(x, s), d);
                __m128d gate = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_add_pd(s, one), x), d), _mm_set1_pd(0.5));
                v = blend(absolute, gate, swing);
            } else {
                v = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(smoothingStepPair(&f, controls[i]), x), d), gain);
            }
            v = blend(drys[i], _mm_sub_pd(v, _mm_mul_pd(x, d)), v);
            v = blend(absolute, v, _mm_add_pd(x, v));
            /* In this operand order a NaN passes, as it does the scalar clamp. */
            v = _mm_max_pd(bottom, _mm_min_pd(top, v));
            _mm_storel_epi64((__m128i *)frame, _mm_castps_si128(_mm_cvtpd_ps(v)));
        }
    }

    SmoothingFilter *filters = memory->filters;
    _mm_storel_pd(&filters[0].x1, f.x1), _mm_storeh_pd(&filters[1].x1, f.x1);
    _mm_storel_pd(&filters[0].x2, f.x2), _mm_storeh_pd(&filters[1].x2, f.x2);
    _mm_storel_pd(&filters[0].y1, f.y1), _mm_storeh_pd(&filters[1].y1, f.y1);
    _mm_storel_pd(&filters[0].y2, f.y2), _mm_storeh_pd(&filters[1].y2, f.y2);
    memory->phaseLeft = leftMemory;
    memory->phaseRight = rightMemory;
    _mm_storel_pd(&run->counter[0], c), _mm_storeh_pd(&run->counter[1], c);
}

void modulateStereoTogether(int32_t waveform, ModulatorRun *run, ModulatorMemory *memory,
                            const volatile ModulationSettings *settings, float *samples, int32_t frames)
{
    switch (waveform) {
    case WAVEFORM_SINE: together(WAVEFORM_SINE, run, memory, settings, samples, frames); break;
    case WAVEFORM_TRIANGLE: together(WAVEFORM_TRIANGLE, run, memory, settings, samples, frames); break;
    case WAVEFORM_SQUARE: together(WAVEFORM_SQUARE, run, memory, settings, samples, frames); break;
    case WAVEFORM_SAW_UP: together(WAVEFORM_SAW_UP, run, memory, settings, samples, frames); break;
    case WAVEFORM_SAW_DOWN: together(WAVEFORM_SAW_DOWN, run, memory, settings, samples, frames); break;
    case WAVEFORM_BEAT: together(WAVEFORM_BEAT, run, memory, settings, samples, frames); break;
    default: break;
    }
}
