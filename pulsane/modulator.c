#include "pulsane/modulator.h"

#include <math.h>

#include "dsp/power.h"
#include "dsp/quiet_floats.h"
#include "dsp/sine.h"
#include "pulsane/waveforms.h"

const double beatPattern[16] = {
    1.0, 0.1, 0.2, 0.1, 0.5, 0.1, 0.2, 0.1, 0.8, 0.1, 0.2, 0.1, 0.5, 0.1, 0.2, 0.1,
};

/* Rates below the dialog's lowest setting would leave no period to divide by. */
static double rateOf(int32_t frequency)
{
    return (double)(frequency < PULSANE_RATE_MIN_STEPS ? PULSANE_RATE_MIN_STEPS : frequency) * PULSANE_HERTZ_PER_STEP;
}

/* Each counter starts at its channel's phase: degrees, a 360th of a period each. */
void modulatorStart(ModulatorRun *run, const volatile ModulationSettings *settings, double sampleRate)
{
    const double degreesPerStep = 1 / PULSANE_STEPS_PER_DEGREE;
    run->sampleRate = sampleRate;
    run->counter[0] = sampleRate / rateOf(settings->frequencyLeft) * (settings->phaseLeft * degreesPerStep)
                      * 0.002777777777777778;
    run->counter[1] = sampleRate / rateOf(settings->frequencyRight) * (settings->phaseRight * degreesPerStep)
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
    double cs = cosine(w0);
    double sn = sine(w0);
    double alpha = sn / (2 * q);
    double k = 1 / (1 + alpha);
    f->a1 = -2 * cs * k;
    f->a2 = (1 - alpha) * k;
    double a = powerOfTen(gainDb * 0.05);
    f->b1 = a * (1 - cs) * k;
    f->b0 = f->b1 * 0.5;
    f->b2 = f->b0;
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
 * at its start is checking them at every sample.
 * A design can be unstable (a cutoff above half the sample rate, at sample
 * rates below a few hundred hertz or Smooth values no dialog sets), and its
 * history then overflows. Since the filter outlives the run, a history that
 * is no longer finite would turn every later run through it into NaN; such a
 * history starts again from rest. A stable filter never gets there. */
static void prepareFilter(SmoothingFilter *filter, const ChannelBlock *ch, double sampleRate)
{
    double q = smoothingQ(ch->waveform);
    if (q == 0)
        return;
    if (!(isfinite(filter->x1) && isfinite(filter->x2) && isfinite(filter->y1) && isfinite(filter->y2)))
        filter->x1 = filter->x2 = filter->y1 = filter->y2 = 0;
    smoothingDesign(filter, 1.0, ch->cutoff, q, sampleRate);
}

/* ---- Waveforms ---- */

/* What the walk keeps of the frame's s: for the value its argument (the
 * sines of a chunk are taken together afterwards), for a sign 1 or 0. */
ALWAYS_INLINE double frameSine(int use, double x)
{
    if (use == SINE_VALUE)
        return x;
    if (use == SINE_SIGN)
        return sinePositive(x) ? 1 : 0;
    return 0;
}

/* The sines of one channel of n stereo frames, in place. */
static void channelSines(double (*values)[2], int channel, int n)
{
    double column[CHUNK_FRAMES];
    for (int i = 0; i < n; i++)
        column[i] = values[i][channel];
    sines(column, n);
    for (int i = 0; i < n; i++)
        values[i][channel] = column[i];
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

/* ---- Blocks ---- */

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

static void modulateMonoFrames(ModulatorRun *run, ModulatorMemory *memory,
                               const volatile ModulationSettings *settings, float *samples, int32_t frames)
{
    if (frames <= 0)
        return;
    const ChannelBlock ch = run->channel[0];
    prepareFilter(&memory->filters[0], &ch, run->sampleRate);
    const int sine = sineUse(ch.waveform);
    double c = run->counter[0];
    double phaseMemory = memory->phaseMono;
    double sineValues[CHUNK_FRAMES], counters[CHUNK_FRAMES];
    for (int32_t done = 0; done < frames; done += CHUNK_FRAMES) {
        const int n = frames - done < CHUNK_FRAMES ? frames - done : CHUNK_FRAMES;
        for (int i = 0; i < n; i++) {
            sineValues[i] = frameSine(sine, ch.omega * c);
            c = c + 1;
            int32_t phase = settings->phaseLeft;
            if (phase != phaseMemory) {
                c = startCounter(phase, ch.period);
                phaseMemory = phase;
            }
            counters[i] = c;
        }
        if (sine == SINE_VALUE)
            sines(sineValues, n);
        shapeMono(&ch, &memory->filters[0], settings, samples + done, sineValues, counters, n);
    }
    memory->phaseMono = phaseMemory;
    run->counter[0] = c;
}

static void shapeStereo(const ChannelBlock *left, const ChannelBlock *right, SmoothingFilter *filters,
                        const volatile ModulationSettings *settings, float *samples, double sines[][2],
                        double counters[][2], int n)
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

static void modulateStereoFrames(ModulatorRun *run, ModulatorMemory *memory,
                                 const volatile ModulationSettings *settings, float *samples, int32_t frames)
{
    if (frames <= 0)
        return;
    const ChannelBlock left = run->channel[0];
    const ChannelBlock right = run->channel[1];
    prepareFilter(&memory->filters[0], &left, run->sampleRate);
    prepareFilter(&memory->filters[1], &right, run->sampleRate);
    /* The common case, one waveform on both channels, runs both side by side. */
    if (left.waveform == right.waveform && left.waveform >= WAVEFORM_SINE && left.waveform <= WAVEFORM_BEAT) {
        modulateStereoTogether(left.waveform, run, memory, settings, samples, frames);
        return;
    }
    const int leftSine = sineUse(left.waveform);
    const int rightSine = sineUse(right.waveform);
    double cl = run->counter[0];
    double cr = run->counter[1];
    double leftMemory = memory->phaseLeft;
    double rightMemory = memory->phaseRight;
    double sineValues[CHUNK_FRAMES][2], counters[CHUNK_FRAMES][2];
    for (int32_t done = 0; done < frames; done += CHUNK_FRAMES) {
        const int n = frames - done < CHUNK_FRAMES ? frames - done : CHUNK_FRAMES;
        for (int i = 0; i < n; i++) {
            sineValues[i][0] = frameSine(leftSine, left.omega * cl);
            cl = cl + 1;
            sineValues[i][1] = frameSine(rightSine, right.omega * cr);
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
        if (leftSine == SINE_VALUE && rightSine == SINE_VALUE)
            sines(&sineValues[0][0], 2 * n);
        else if (leftSine == SINE_VALUE)
            channelSines(sineValues, 0, n);
        else if (rightSine == SINE_VALUE)
            channelSines(sineValues, 1, n);
        shapeStereo(&left, &right, memory->filters, settings, samples + 2 * (int64_t)done, sineValues, counters, n);
    }
    memory->phaseLeft = leftMemory;
    memory->phaseRight = rightMemory;
    run->counter[0] = cl;
    run->counter[1] = cr;
}

void modulateMono(ModulatorRun *run, ModulatorMemory *memory, const volatile ModulationSettings *settings,
                  float *samples, int32_t frames)
{
    const QuietFloats quiet = quietFloatsBegin();
    modulateMonoFrames(run, memory, settings, samples, frames);
    quietFloatsEnd(quiet);
}

void modulateStereo(ModulatorRun *run, ModulatorMemory *memory, const volatile ModulationSettings *settings,
                    float *samples, int32_t frames)
{
    const QuietFloats quiet = quietFloatsBegin();
    modulateStereoFrames(run, memory, settings, samples, frames);
    quietFloatsEnd(quiet);
}
