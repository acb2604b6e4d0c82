/* Stereo with one waveform on both channels, the common case: left and
 * right go through the same operations side by side, one in each half of an
 * SSE2 register, and the control values of the waveforms in vectors of two
 * or, where the processor has AVX, four lanes (control_lanes.h). Every lane
 * does what modulateSample does for its channel, operation for operation, so
 * the results are the same to the bit. */
#include <emmintrin.h>

#include "pulsane/waveforms.h"

/* All ones in the lanes whose switch is set: left in the low lane. */
static _Alignas(16) const int32_t laneMasks[4][4] = {
    {0, 0, 0, 0}, {-1, -1, 0, 0}, {0, 0, -1, -1}, {-1, -1, -1, -1},
};

ALWAYS_INLINE __m128d laneMask(int32_t left, int32_t right)
{
    return _mm_castsi128_pd(_mm_load_si128((const __m128i *)laneMasks[(left != 0) | (right != 0) << 1]));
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

/* Pass one walks the counters, checks the phases, reads the per-sample
 * switches and forms each frame's sine argument; then the Sine's arguments
 * become their sines, many at a time (dsp/sine.h), or controlValues turns
 * the counters into control values; pass two runs the filters and writes
 * the samples. */
ALWAYS_INLINE void together(int32_t waveform, ControlValues *controlValues, ModulatorRun *run,
                            ModulatorMemory *memory, const volatile ModulationSettings *settings, float *samples,
                            int32_t frames)
{
    const ChannelBlock *left = &run->channel[0], *right = &run->channel[1];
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
    /* controls holds the counters, then the control values (for the Sine,
     * the arguments, then their sines). */
    __m128d controls[CHUNK_FRAMES], angles[CHUNK_FRAMES], absolutes[CHUNK_FRAMES], drys[CHUNK_FRAMES];

    for (int32_t done = 0; done < frames; done += CHUNK_FRAMES) {
        const int n = frames - done < CHUNK_FRAMES ? frames - done : CHUNK_FRAMES;
        for (int i = 0; i < n; i++) {
            const __m128d angle = _mm_mul_pd(omega, c);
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
            angles[i] = angle;
            controls[i] = waveform == WAVEFORM_SINE ? angle : c;
        }
        if (waveform == WAVEFORM_SINE)
            sines((double *)controls, 2 * n);
        else {
            if (n % 2) /* the other half of the last vector of two frames */
                controls[n] = angles[n] = absolutes[n] = _mm_setzero_pd();
            controlValues(waveform, (double *)controls, (const double *)angles, (const double *)absolutes, n,
                          left->period, right->period);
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
                v = selectLanes(absolute, gate, swing);
            } else {
                v = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(smoothingStepPair(&f, controls[i]), x), d), gain);
            }
            v = selectLanes(drys[i], _mm_sub_pd(v, _mm_mul_pd(x, d)), v);
            v = selectLanes(absolute, v, _mm_add_pd(x, v));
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

/* The control values take four lanes where the processor and system support
 * AVX. This is asked anew for every block (a read of what the run-time
 * library found at start-up), so that kernels on several threads share
 * nothing they write. */
static ControlValues *controlValuesUsable(void)
{
    return processorHasAvx() ? controlValuesFourLanes : controlValuesTwoLanes;
}

#define TOGETHER(WAVEFORM) together(WAVEFORM, controlValues, run, memory, settings, samples, frames)

void modulateStereoTogether(int32_t waveform, ModulatorRun *run, ModulatorMemory *memory,
                            const volatile ModulationSettings *settings, float *samples, int32_t frames)
{
    ControlValues *controlValues = controlValuesUsable();
    switch (waveform) {
    case WAVEFORM_SINE: TOGETHER(WAVEFORM_SINE); break;
    case WAVEFORM_TRIANGLE: TOGETHER(WAVEFORM_TRIANGLE); break;
    case WAVEFORM_SQUARE: TOGETHER(WAVEFORM_SQUARE); break;
    case WAVEFORM_SAW_UP: TOGETHER(WAVEFORM_SAW_UP); break;
    case WAVEFORM_SAW_DOWN: TOGETHER(WAVEFORM_SAW_DOWN); break;
    case WAVEFORM_BEAT: TOGETHER(WAVEFORM_BEAT); break;
    default: break;
    }
}

/* The control values in the two lanes of one frame, for processors without
 * AVX. */
#define CONTROL_LANES 2
#define CONTROL_VALUES controlValuesTwoLanes
#include "pulsane/control_lanes.h"
