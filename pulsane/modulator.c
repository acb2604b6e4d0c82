#include "pulsane/modulator.h"

#include <math.h>

const double beatPattern[16] = {
    1.0, 0.1, 0.2, 0.1, 0.5, 0.1, 0.2, 0.1, 0.8, 0.1, 0.2, 0.1, 0.5, 0.1, 0.2, 0.1,
};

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
    /* In reals: no Smooth value can overflow it. */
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

static int needsSine(int32_t waveform)
{
    return waveform == WAVEFORM_SINE || waveform == WAVEFORM_TRIANGLE || waveform == WAVEFORM_SQUARE;
}

/* Designs the filter when a parameter differs from its cache. Within a block
 * none changes, so checking once per block is checking at every sample. */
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

static inline double smoothingStep(SmoothingFilter *f, double w)
{
    double y = f->b0 * (w + f->x2) + f->b1 * f->x1 - f->a1 * f->y1 - f->a2 * f->y2;
    f->y2 = f->y1;
    f->y1 = y;
    f->x2 = f->x1;
    f->x1 = w;
    return y;
}

/* Integer part of q, toward zero, for any q: cycle counts beyond the int32
 * range (very fast rates over long selections) keep their exact value. */
static inline double wholeCycles(double q)
{
    if (q > -2147483648.0 && q < 2147483648.0)
        return (double)(int32_t)q;
    return trunc(q);
}

/* Sixteenth of the cycle, 0 to 15, whatever the position. */
static inline int beatStep(double pos, double period)
{
    double k = 16 * pos / period;
    if (k >= 15)
        return 15;
    if (k >= 1)
        return (int)k;
    return 0;
}

/* One sample x of a channel at counter c with the sine s of this frame:
 * the waveform's contribution, then the combination with the dry sample and
 * the clamp to the 16-bit range. */
static inline float modulateSample(const ChannelBlock *ch, SmoothingFilter *filter, double x, double s, double c,
                                   int32_t absolute, int32_t negative)
{
    double period = ch->period;
    double d = ch->depth;
    double m = absolute ? 1 : 2;
    double o = absolute ? 0 : 1;
    double v = 0;
    if (ch->waveform == WAVEFORM_SINE) {
        v = absolute ? (s + 1) * x * d * 0.5 : x * s * d;
    } else if (ch->waveform >= WAVEFORM_TRIANGLE && ch->waveform <= WAVEFORM_BEAT) {
        double q = c / period;
        double pos = (q - wholeCycles(q)) * period - 1;
        double w;
        switch (ch->waveform) {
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
            w = beatPattern[beatStep(pos, period)];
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

static void prepareFilter(SmoothingFilter *filter, const ChannelBlock *ch, double sampleRate)
{
    double q = smoothingQ(ch->waveform);
    if (q != 0)
        smoothingDesign(filter, 1.0, ch->cutoff, q, sampleRate);
}

void modulateMono(ModulatorRun *run, ModulatorMemory *memory, const volatile ModulationSettings *settings,
                  float *samples, int32_t frames)
{
    if (frames <= 0)
        return;
    const ChannelBlock ch = run->channel[0];
    SmoothingFilter *filter = &memory->filters[0];
    prepareFilter(filter, &ch, run->sampleRate);
    const int sine = needsSine(ch.waveform);
    double c = run->counter[0];
    for (int32_t i = 0; i < frames; i++) {
        double s = sine ? sin(ch.omega * c) : 0;
        c = c + 1;
        int32_t phase = settings->phaseLeft;
        if (phase != memory->phaseMono) {
            c = startCounter(phase, ch.period);
            memory->phaseMono = phase;
        }
        samples[i] = modulateSample(&ch, filter, samples[i], s, c, settings->absoluteAmplitude,
                                    settings->negativeLeft);
    }
    run->counter[0] = c;
}

void modulateStereo(ModulatorRun *run, ModulatorMemory *memory, const volatile ModulationSettings *settings,
                    float *samples, int32_t frames)
{
    if (frames <= 0)
        return;
    const ChannelBlock left = run->channel[0];
    const ChannelBlock right = run->channel[1];
    SmoothingFilter *leftFilter = &memory->filters[0];
    SmoothingFilter *rightFilter = &memory->filters[1];
    prepareFilter(leftFilter, &left, run->sampleRate);
    prepareFilter(rightFilter, &right, run->sampleRate);
    const int leftSine = needsSine(left.waveform);
    const int rightSine = needsSine(right.waveform);
    double cl = run->counter[0];
    double cr = run->counter[1];
    for (int32_t i = 0; i < frames; i++) {
        double sl = leftSine ? sin(left.omega * cl) : 0;
        cl = cl + 1;
        double sr = rightSine ? sin(right.omega * cr) : 0;
        cr = cr + 1;
        int32_t phaseLeft = settings->phaseLeft;
        int32_t phaseRight = settings->phaseRight;
        if (phaseLeft != memory->phaseLeft || phaseRight != memory->phaseRight) {
            cl = startCounter(phaseLeft, left.period);
            cr = startCounter(phaseRight, right.period);
            memory->phaseLeft = phaseLeft;
            memory->phaseRight = phaseRight;
        }
        float *frame = samples + 2 * (int64_t)i;
        frame[0] = modulateSample(&left, leftFilter, frame[0], sl, cl, settings->absoluteAmplitude,
                                  settings->negativeLeft);
        frame[1] = modulateSample(&right, rightFilter, frame[1], sr, cr, settings->absoluteAmplitude,
                                  settings->negativeRight);
    }
    run->counter[0] = cl;
    run->counter[1] = cr;
}
