#include "pulsane/modulator.h"

#include <emmintrin.h>
#include <math.h>

const double beatPattern[16] = {
    1.0, 0.1, 0.2, 0.1, 0.5, 0.1, 0.2, 0.1, 0.8, 0.1, 0.2, 0.1, 0.5, 0.1, 0.2, 0.1,
};

#define ALWAYS_INLINE static inline __attribute__((always_inline))

/* Rates below the dialog's lowest setting would leave no period to divide by. */
static double rateOf(int32_t frequency)
{
    return (double)(frequency < 1 ? 1 : frequency) * 3.333333333333334e-05;
}

static double startCounter(int32_t phase, double period)
{
    return phase * 0.01 * period * 0.002777777777777778;
}

void modulatorStart(ModulatorRun *run, const volatile ModulationSettings *settings, double sampleRate)
{
    run->sampleRate = sampleRate;
    run->counter[0] = sampleRate / rateOf(settings->frequencyLeft) * (settings->phaseLeft * 0.01)
                      * 0.002777777777777778;
    run->counter[1] = sampleRate / rateOf(settings->frequencyRight) * (settings->phaseRight * 0.01)
                      * 0.002777777777777778;
}

static void deriveChannel(ChannelBlock *channel, double sampleRate, int32_t amplitude, int32_t frequency,
                          int32_t waveform, int32_t smooth, int halveDepth)
{
    double rate = rateOf(frequency);
    double depth = amplitude * 2e-05;
    if (halveDepth)
        depth = depth * 0.5;
    channel->waveform = waveform;
    channel->rate = rate;
    channel->depth = depth;
    /* In reals, where no Smooth value can overflow. */
    channel->cutoff = ((200.0 - 4.0 * smooth) + rate) + 20.0;
    channel->period = sampleRate / rate;
    channel->omega = rate * 6.283185307179586 / sampleRate;
}

void modulatorBeginBlock(ModulatorRun *run, const volatile ModulationSettings *settings)
{
    int32_t absolute = settings->absoluteAmplitude;
    deriveChannel(&run->channel[0], run->sampleRate, settings->amplitudeLeft, settings->frequencyLeft,
                  settings->waveformLeft, settings->smoothLeft, absolute == 0 && settings->negativeLeft != 0);
    deriveChannel(&run->channel[1], run->sampleRate, settings->amplitudeRight, settings->frequencyRight,
                  settings->waveformRight, settings->smoothRight, absolute == 0 && settings->negativeRight != 0);
}

/* ---- Smoothing filter ---- */

/* Designs the filter when a parameter differs from its cache. */
static void smoothingDesign(SmoothingFilter *f, double gainDb, double cutoff, double q, double sampleRate)
{
    if (f->gainDb == gainDb && f->cutoff == cutoff && f->q == q && f->sampleRate == sampleRate)
        return;
    f->gainDb = gainDb;
    f->cutoff = cutoff;
    f->q = q;
    f->sampleRate = sampleRate;
    double w0 = 6.283185307179586 * cutoff / sampleRate;
    double cs = cos(w0);
    double sn = sin(w0);
    double alpha = sn / (2 * q);
    double k = 1 / (1 + alpha);
    f->a1 = -2 * cs * k;
    f->a2 = (1 - alpha) * k;
    double a = pow(10, gainDb * 0.05);
    f->b1 = a * (1 - cs) * k;
    f->b0 = f->b1 * 0.5;
    f->b2 = f->b0;
}

ALWAYS_INLINE double smoothingStep(SmoothingFilter *f, double w)
{
    double y = f->b0 * (w + f->x2) + f->b1 * f->x1 - f->a1 * f->y1 - f->a2 * f->y2;
    f->y2 = f->y1;
    f->y1 = y;
    f->x2 = f->x1;
    f->x1 = w;
    return y;
}

/* The Q of each smoothed waveform; 0 for the Sine, which is never smoothed,
 * and for codes that contribute nothing. */
static double smoothingQ(int32_t waveform)
{
    switch (waveform) {
    case WAVEFORM_TRIANGLE:
    case WAVEFORM_SAW_UP:
    case WAVEFORM_SAW_DOWN:
        return 0.4;
    case WAVEFORM_SQUARE:
        return 0.6;
    case WAVEFORM_BEAT:
        return 1.0;
    default:
        return 0.0;
    }
}

/* The design parameters cannot change within a block, so checking them once
 * at its start is checking them at every sample. */
static void prepareFilter(SmoothingFilter *filter, const ChannelBlock *ch, double sampleRate)
{
    double q = smoothingQ(ch->waveform);
    if (q != 0)
        smoothingDesign(filter, 1.0, ch->cutoff, q, sampleRate);
}

/* ---- Waveforms ---- */

/* What a waveform takes from the frame's sine s = sin(omega c): the Sine its
 * value, the Triangle and the Square only whether it is positive, the
 * others nothing. */
enum { SINE_UNUSED, SINE_VALUE, SINE_SIGN };

static int sineUse(int32_t waveform)
{
    switch (waveform) {
    case WAVEFORM_SINE:
        return SINE_VALUE;
    case WAVEFORM_TRIANGLE:
    case WAVEFORM_SQUARE:
        return SINE_SIGN;
    default:
        return SINE_UNUSED;
    }
}

/* sin(x) > 0, mostly without the sine. sin(x) has the sign of r = x - n pi
 * times (-1)^n; with pi in three parts r is exact to far below 1e-9 for
 * |x| < 2^20, and any sine accurate to 1e-9 has that sign wherever |r| is
 * larger. Close to a multiple of pi, and for large x, the library sine
 * decides, so the answer is always sin(x) > 0 itself. */
ALWAYS_INLINE int sinePositive(double x)
{
    if (!(x > -1048576.0 && x < 1048576.0))
        return sin(x) > 0;
    double t = x * 0.3183098861837907;
    int32_t n = (int32_t)(t + (t >= 0 ? 0.5 : -0.5));
    double r = ((x - n * 0x1.921fb544p+1) - n * 0x1.0b4611a6p-33) - n * 0x1.3198a2e037073p-68;
    if (r > -1e-9 && r < 1e-9)
        return sin(x) > 0;
    return (r > 0) != (n & 1);
}

/* The frame's s as the waveform needs it; for a sign, 1 or 0. */
ALWAYS_INLINE double frameSine(int use, double x)
{
    if (use == SINE_VALUE)
        return sin(x);
    if (use == SINE_SIGN)
        return sinePositive(x) ? 1 : 0;
    return 0;
}

/* Integer part of q, toward zero, for any q: cycle counts beyond the int32
 * range (very fast rates over long selections) keep their exact value. */
ALWAYS_INLINE double wholeCycles(double q)
{
    if (q > -2147483648.0 && q < 2147483648.0)
        return (double)(int32_t)q;
    return trunc(q);
}

/* The step of the beat pattern for k = 16 pos / period: 0 to 15, whatever
 * the position. */
ALWAYS_INLINE int beatIndex(double k)
{
    if (k >= 15)
        return 15;
    if (k >= 1)
        return (int)k;
    return 0;
}

/* One sample x of a channel at counter c with the sine s of this frame:
 * the waveform's contribution, then the combination with the dry sample and
 * the clamp to the 16-bit range. A loop that passes a constant waveform
 * carries no branch on it. */
ALWAYS_INLINE float modulateSample(int32_t waveform, const ChannelBlock *ch, SmoothingFilter *filter, double x,
                                   double s, double c, int32_t absolute, int32_t negative)
{
    const double period = ch->period;
    const double d = ch->depth;
    const double m = absolute ? 1 : 2;
    const double o = absolute ? 0 : 1;
    double v = 0;
    if (waveform == WAVEFORM_SINE) {
        v = absolute ? (s + 1) * x * d * 0.5 : x * s * d;
    } else if (waveform >= WAVEFORM_TRIANGLE && waveform <= WAVEFORM_BEAT) {
        double q = c / period;
        double pos = (q - wholeCycles(q)) * period - 1;
        double w;
        switch (waveform) {
        case WAVEFORM_TRIANGLE: {
            double t = s > 0 ? pos : period - pos;
            double y = 2 * t / period;
            if (y > 1)
                y = 0;
            w = m * y - o;
            v = smoothingStep(filter, w) * x * d * 0.9;
            break;
        }
        case WAVEFORM_SQUARE:
            w = s > 0 ? 1 : absolute ? 0 : -1;
            v = smoothingStep(filter, w) * x * d * 0.89;
            break;
        case WAVEFORM_SAW_UP:
            w = pos * m / period - o;
            v = smoothingStep(filter, w) * x * d * 0.9;
            break;
        case WAVEFORM_SAW_DOWN:
            w = (period - pos) * m / period - o;
            v = smoothingStep(filter, w) * x * d * 0.9;
            break;
        default:
            w = beatPattern[beatIndex(16 * pos / period)];
            v = smoothingStep(filter, w) * x * d * 0.89;
            break;
        }
    }
    if (absolute == 0) {
        if (negative)
            v = v - x * d;
        v = x + v;
    }
    if (v >= 32767)
        v = 32767;
    else if (v <= -32767)
        v = -32767;
    return (float)v;
}

/* ---- Blocks ----
 * Frames are taken in chunks: first the counters, phase checks and sines of
 * a chunk, then its waveforms and filters. The sine is a library call that
 * clobbers every floating-point register; kept out of the second pass, the
 * filters stay in registers there. */
enum { CHUNK_FRAMES = 256 };

#define MONO_LOOP(WAVEFORM)                                                                             \
    for (int i = 0; i < n; i++)                                                                         \
        samples[i] = modulateSample(WAVEFORM, ch, &f, samples[i], sines[i], counters[i],               \
                                    settings->absoluteAmplitude, settings->negativeLeft)

static void shapeMono(const ChannelBlock *ch, SmoothingFilter *filter, const volatile ModulationSettings *settings,
                      float *samples, const double *sines, const double *counters, int n)
{
    SmoothingFilter f = *filter;
    switch (ch->waveform) {
    case WAVEFORM_SINE: MONO_LOOP(WAVEFORM_SINE); break;
    case WAVEFORM_TRIANGLE: MONO_LOOP(WAVEFORM_TRIANGLE); break;
    case WAVEFORM_SQUARE: MONO_LOOP(WAVEFORM_SQUARE); break;
    case WAVEFORM_SAW_UP: MONO_LOOP(WAVEFORM_SAW_UP); break;
    case WAVEFORM_SAW_DOWN: MONO_LOOP(WAVEFORM_SAW_DOWN); break;
    case WAVEFORM_BEAT: MONO_LOOP(WAVEFORM_BEAT); break;
    default: MONO_LOOP(0); break;
    }
    *filter = f;
}

void modulateMono(ModulatorRun *run, ModulatorMemory *memory, const volatile ModulationSettings *settings,
                  float *samples, int32_t frames)
{
    if (frames <= 0)
        return;
    const ChannelBlock ch = run->channel[0];
    prepareFilter(&memory->filters[0], &ch, run->sampleRate);
    const int sine = sineUse(ch.waveform);
    double c = run->counter[0];
    double phaseMemory = memory->phaseMono;
    double sines[CHUNK_FRAMES], counters[CHUNK_FRAMES];
    for (int32_t done = 0; done < frames; done += CHUNK_FRAMES) {
        const int n = frames - done < CHUNK_FRAMES ? frames - done : CHUNK_FRAMES;
        for (int i = 0; i < n; i++) {
            sines[i] = frameSine(sine, ch.omega * c);
            c = c + 1;
            int32_t phase = settings->phaseLeft;
            if (phase != phaseMemory) {
                c = startCounter(phase, ch.period);
                phaseMemory = phase;
            }
            counters[i] = c;
        }
        shapeMono(&ch, &memory->filters[0], settings, samples + done, sines, counters, n);
    }
    memory->phaseMono = phaseMemory;
    run->counter[0] = c;
}

/* Stereo with a waveform of its own on each channel. */
static void shapeStereoApart(const ChannelBlock *left, const ChannelBlock *right, SmoothingFilter *filters,
                             const volatile ModulationSettings *settings, float *samples,
                             double sines[][2], double counters[][2], int n)
{
    SmoothingFilter lf = filters[0], rf = filters[1];
    for (int i = 0; i < n; i++) {
        float *frame = samples + 2 * i;
        frame[0] = modulateSample(left->waveform, left, &lf, frame[0], sines[i][0], counters[i][0],
                                  settings->absoluteAmplitude, settings->negativeLeft);
        frame[1] = modulateSample(right->waveform, right, &rf, frame[1], sines[i][1], counters[i][1],
                                  settings->absoluteAmplitude, settings->negativeRight);
    }
    filters[0] = lf;
    filters[1] = rf;
}

/* Stereo with one waveform on both channels: left and right go through the
 * same operations side by side, one in each half of an SSE2 register, so
 * every result equals modulateSample's. */
ALWAYS_INLINE __m128d blend(__m128d mask, __m128d whenSet, __m128d otherwise)
{
    return _mm_or_pd(_mm_and_pd(mask, whenSet), _mm_andnot_pd(mask, otherwise));
}

ALWAYS_INLINE __m128d laneMask(int32_t left, int32_t right)
{
    return _mm_castsi128_pd(_mm_set_epi32(-(right != 0), -(right != 0), -(left != 0), -(left != 0)));
}

ALWAYS_INLINE __m128d wholeCyclesPair(__m128d q)
{
    const __m128d limit = _mm_set1_pd(2147483648.0);
    __m128d inside = _mm_and_pd(_mm_cmpgt_pd(q, _mm_sub_pd(_mm_setzero_pd(), limit)), _mm_cmplt_pd(q, limit));
    if (_mm_movemask_pd(inside) == 3)
        return _mm_cvtepi32_pd(_mm_cvttpd_epi32(q));
    return _mm_set_pd(wholeCycles(_mm_cvtsd_f64(_mm_unpackhi_pd(q, q))), wholeCycles(_mm_cvtsd_f64(q)));
}

typedef struct FilterPair {
    __m128d b0, b1, a1, a2;
    __m128d x1, x2, y1, y2;
} FilterPair;

#define PAIR(FIELD) _mm_set_pd(filters[1].FIELD, filters[0].FIELD)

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

ALWAYS_INLINE void shapeStereoTogether(int32_t waveform, const ChannelBlock *left, const ChannelBlock *right,
                                       SmoothingFilter *filters, const volatile ModulationSettings *settings,
                                       float *samples, double sines[][2], double counters[][2], int n)
{
    const __m128d period = _mm_set_pd(right->period, left->period);
    const __m128d d = _mm_set_pd(right->depth, left->depth);
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1), two = _mm_set1_pd(2);
    const __m128d gain = _mm_set1_pd(waveform == WAVEFORM_SQUARE || waveform == WAVEFORM_BEAT ? 0.89 : 0.9);
    const __m128d top = _mm_set1_pd(32767), bottom = _mm_set1_pd(-32767);
    FilterPair f = {PAIR(b0), PAIR(b1), PAIR(a1), PAIR(a2), PAIR(x1), PAIR(x2), PAIR(y1), PAIR(y2)};
    for (int i = 0; i < n; i++) {
        float *frame = samples + 2 * i;
        const __m128d x = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i *)frame)));
        const __m128d s = _mm_loadu_pd(sines[i]);
        const __m128d c = _mm_loadu_pd(counters[i]);
        int32_t absoluteLeft = settings->absoluteAmplitude, negativeLeft = settings->negativeLeft;
        int32_t absoluteRight = settings->absoluteAmplitude, negativeRight = settings->negativeRight;
        const __m128d absolute = laneMask(absoluteLeft, absoluteRight);
        const __m128d m = blend(absolute, one, two);
        const __m128d o = _mm_andnot_pd(absolute, one);
        __m128d v = zero;
        if (waveform == WAVEFORM_SINE) {
            __m128d swing = _mm_mul_pd(_mm_mul_pd(x, s), d);
            __m128d gate = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_add_pd(s, one), x), d), _mm_set1_pd(0.5));
            v = blend(absolute, gate, swing);
        } else if (waveform >= WAVEFORM_TRIANGLE && waveform <= WAVEFORM_BEAT) {
            __m128d q = _mm_div_pd(c, period);
            __m128d pos = _mm_sub_pd(_mm_mul_pd(_mm_sub_pd(q, wholeCyclesPair(q)), period), one);
            __m128d w;
            if (waveform == WAVEFORM_TRIANGLE) {
                __m128d t = blend(_mm_cmpgt_pd(s, zero), pos, _mm_sub_pd(period, pos));
                __m128d y = _mm_div_pd(_mm_mul_pd(two, t), period);
                y = _mm_andnot_pd(_mm_cmpgt_pd(y, one), y);
                w = _mm_sub_pd(_mm_mul_pd(m, y), o);
            } else if (waveform == WAVEFORM_SQUARE) {
                w = blend(_mm_cmpgt_pd(s, zero), one, _mm_andnot_pd(absolute, _mm_set1_pd(-1)));
            } else if (waveform == WAVEFORM_SAW_UP) {
                w = _mm_sub_pd(_mm_div_pd(_mm_mul_pd(pos, m), period), o);
            } else if (waveform == WAVEFORM_SAW_DOWN) {
                w = _mm_sub_pd(_mm_div_pd(_mm_mul_pd(_mm_sub_pd(period, pos), m), period), o);
            } else {
                double k[2];
                _mm_storeu_pd(k, _mm_div_pd(_mm_mul_pd(_mm_set1_pd(16), pos), period));
                w = _mm_set_pd(beatPattern[beatIndex(k[1])], beatPattern[beatIndex(k[0])]);
            }
            v = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(smoothingStepPair(&f, w), x), d), gain);
        }
        const __m128d dry = _mm_andnot_pd(absolute, laneMask(negativeLeft, negativeRight));
        v = blend(dry, _mm_sub_pd(v, _mm_mul_pd(x, d)), v);
        v = blend(absolute, v, _mm_add_pd(x, v));
        /* In this operand order a NaN passes, as it does the scalar clamp. */
        v = _mm_max_pd(bottom, _mm_min_pd(top, v));
        _mm_storel_epi64((__m128i *)frame, _mm_castps_si128(_mm_cvtpd_ps(v)));
    }
    _mm_storel_pd(&filters[0].x1, f.x1), _mm_storeh_pd(&filters[1].x1, f.x1);
    _mm_storel_pd(&filters[0].x2, f.x2), _mm_storeh_pd(&filters[1].x2, f.x2);
    _mm_storel_pd(&filters[0].y1, f.y1), _mm_storeh_pd(&filters[1].y1, f.y1);
    _mm_storel_pd(&filters[0].y2, f.y2), _mm_storeh_pd(&filters[1].y2, f.y2);
}

static void shapeStereo(const ChannelBlock *left, const ChannelBlock *right, SmoothingFilter *filters,
                        const volatile ModulationSettings *settings, float *samples, double sines[][2],
                        double counters[][2], int n)
{
    switch (left->waveform == right->waveform ? left->waveform : -1) {
#define TOGETHER(WAVEFORM)                                                                              \
    case WAVEFORM:                                                                                      \
        shapeStereoTogether(WAVEFORM, left, right, filters, settings, samples, sines, counters, n);    \
        break
    TOGETHER(WAVEFORM_SINE);
    TOGETHER(WAVEFORM_TRIANGLE);
    TOGETHER(WAVEFORM_SQUARE);
    TOGETHER(WAVEFORM_SAW_UP);
    TOGETHER(WAVEFORM_SAW_DOWN);
    TOGETHER(WAVEFORM_BEAT);
#undef TOGETHER
    default:
        shapeStereoApart(left, right, filters, settings, samples, sines, counters, n);
        break;
    }
}

void modulateStereo(ModulatorRun *run, ModulatorMemory *memory, const volatile ModulationSettings *settings,
                    float *samples, int32_t frames)
{
    if (frames <= 0)
        return;
    const ChannelBlock left = run->channel[0];
    const ChannelBlock right = run->channel[1];
    prepareFilter(&memory->filters[0], &left, run->sampleRate);
    prepareFilter(&memory->filters[1], &right, run->sampleRate);
    const int leftSine = sineUse(left.waveform);
    const int rightSine = sineUse(right.waveform);
    double cl = run->counter[0];
    double cr = run->counter[1];
    double leftMemory = memory->phaseLeft;
    double rightMemory = memory->phaseRight;
    double sines[CHUNK_FRAMES][2], counters[CHUNK_FRAMES][2];
    for (int32_t done = 0; done < frames; done += CHUNK_FRAMES) {
        const int n = frames - done < CHUNK_FRAMES ? frames - done : CHUNK_FRAMES;
        for (int i = 0; i < n; i++) {
            sines[i][0] = frameSine(leftSine, left.omega * cl);
            cl = cl + 1;
            sines[i][1] = frameSine(rightSine, right.omega * cr);
            cr = cr + 1;
            int32_t phaseLeft = settings->phaseLeft;
            int32_t phaseRight = settings->phaseRight;
            if (phaseLeft != leftMemory || phaseRight != rightMemory) {
                cl = startCounter(phaseLeft, left.period);
                cr = startCounter(phaseRight, right.period);
                leftMemory = phaseLeft;
                rightMemory = phaseRight;
            }
            counters[i][0] = cl;
            counters[i][1] = cr;
        }
        shapeStereo(&left, &right, memory->filters, settings, samples + 2 * (int64_t)done, sines, counters, n);
    }
    memory->phaseLeft = leftMemory;
    memory->phaseRight = rightMemory;
    run->counter[0] = cl;
    run->counter[1] = cr;
}
