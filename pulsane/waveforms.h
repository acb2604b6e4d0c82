/* The per-sample arithmetic the scalar and the vector paths of the kernel
 * share. Private to the kernel. */
#ifndef PULSANE_WAVEFORMS_H
#define PULSANE_WAVEFORMS_H

#include <math.h>

#include "dsp/lanes.h"
#include "dsp/sine.h"
#include "pulsane/modulator.h"

/* Frames are taken in chunks: first what each frame needs of the counters
 * and the phase settings, with the sines' arguments, then the sines of the
 * whole chunk together (dsp/sine.h), then the waveforms and filters, which
 * stay in registers there. */
enum { CHUNK_FRAMES = 256 };

/* The counter a channel restarts from when its phase setting changes. */
ALWAYS_INLINE double startCounter(int32_t phase, double period)
{
    return phase * 0.01 * period * 0.002777777777777778;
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

/* What a waveform takes from the frame's sine s = sin(omega c): the Sine its
 * value, the Triangle and the Square only whether it is positive, the others
 * nothing. */
enum { SINE_UNUSED, SINE_VALUE, SINE_SIGN };

ALWAYS_INLINE int sineUse(int32_t waveform)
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

/* x - n pi for the integer n nearest x / pi, with pi in three parts, the
 * first two short enough that n times them is exact for |x| < 2^20: exact to
 * far below 1e-9. */
#define PI_HEAD 0x1.921fb544p+1
#define PI_MIDDLE 0x1.0b4611a6p-33
#define PI_TAIL 0x1.3198a2e037073p-68
#define ONE_OVER_PI 0.3183098861837907
#define SINE_SIGN_RANGE 1048576.0 /* 2^20 */
#define SINE_SIGN_MARGIN 1e-9

/* sin(x) > 0, mostly without the sine. sin(x) has the sign of r = x - n pi
 * times (-1)^n, and any sine accurate to 1e-9 shows that sign wherever |r|
 * exceeds 1e-9. Closer to a multiple of pi, and for large or odd x, the
 * sine decides, so the answer is always sine(x) > 0 itself (which is the
 * sign of the exact sine: a correctly rounded sine of a nonzero double is
 * never zero). */
ALWAYS_INLINE int sinePositive(double x)
{
    if (!(x > -SINE_SIGN_RANGE && x < SINE_SIGN_RANGE))
        return sine(x) > 0;
    double t = x * ONE_OVER_PI;
    int32_t n = (int32_t)(t + (t >= 0 ? 0.5 : -0.5));
    double r = ((x - n * PI_HEAD) - n * PI_MIDDLE) - n * PI_TAIL;
    if (r > -SINE_SIGN_MARGIN && r < SINE_SIGN_MARGIN)
        return sine(x) > 0;
    return (r > 0) != (n & 1);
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

#ifdef __cplusplus
extern "C" {
#endif

/* The control values of n stereo frames of a waveform other than the Sine
 * from their counters (pulsane/control_lanes.h), in two lanes and, for
 * processors with AVX, in four. */
typedef void ControlValues(int32_t waveform, double *values, const double *angles, const double *absolutes,
                           int n, double periodLeft, double periodRight);
ControlValues controlValuesTwoLanes, controlValuesFourLanes;

/* Stereo with the same waveform on both channels (modulator_sse2.c). */
void modulateStereoTogether(int32_t waveform, ModulatorRun *run, ModulatorMemory *memory,
                            const volatile ModulationSettings *settings, float *samples, int32_t frames);

#ifdef __cplusplus
}
#endif

#endif
