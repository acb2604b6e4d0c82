/* The cycle positions and control values of a chunk of stereo frames with
 * one waveform on both channels, in vectors of CONTROL_LANES doubles: the
 * left and right lanes of one frame where only SSE2 can be assumed
 * (modulator_sse2.c), of two frames with AVX (modulator_avx.c). The file is
 * compiled once for each width, as CONTROL_VALUES. Every lane does the
 * operations of modulateSample for its channel and frame in their order, so
 * both widths give the same bits. Private to the kernel.
 *
 * The counters become cycle positions in one pass and those control values
 * in the next: each pass is a stream of divisions that do not wait for one
 * another, which the processor overlaps, and four lanes do two frames'
 * divisions in the time of one. */
#include <immintrin.h>

#include "pulsane/waveforms.h"

typedef double Lanes __attribute__((vector_size(CONTROL_LANES * 8)));
typedef int64_t LaneMask __attribute__((vector_size(CONTROL_LANES * 8)));
typedef int32_t LaneInts __attribute__((vector_size(CONTROL_LANES * 4)));

/* Frames per vector: left and right of each. */
enum { LANE_FRAMES = CONTROL_LANES / 2 };

ALWAYS_INLINE Lanes loadLanes(const double *p)
{
    Lanes v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

ALWAYS_INLINE void storeLanes(double *p, Lanes v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

ALWAYS_INLINE int everyLane(LaneMask mask)
{
#if CONTROL_LANES == 4
    return _mm256_movemask_pd((__m256d)mask) == 15;
#else
    return _mm_movemask_pd((__m128d)mask) == 3;
#endif
}

/* sinePositive in every lane, as a mask; lanes it cannot decide on its own
 * go to the scalar version, which asks the library sine. */
ALWAYS_INLINE LaneMask sinePositiveLanes(Lanes x)
{
    const Lanes zero = {0};
    Lanes t = x * ONE_OVER_PI;
    /* Half a unit away from zero: t >= 0 ? 0.5 : -0.5, but for t = -0, whose
     * -0.5 truncates to the same 0. */
    Lanes half = (Lanes)(((LaneMask)t & (LaneMask)-zero) | (LaneMask)(zero + 0.5));
    LaneMask near = (LaneMask)(x > -SINE_SIGN_RANGE) & (LaneMask)(x < SINE_SIGN_RANGE);
    /* Far lanes are left undecided; they convert 0 instead. */
    LaneInts whole = __builtin_convertvector(selectLanes(near, t + half, zero), LaneInts);
    Lanes n = __builtin_convertvector(whole, Lanes);
    Lanes r = ((x - n * PI_HEAD) - n * PI_MIDDLE) - n * PI_TAIL;
    LaneMask decided = near & ((LaneMask)(r >= SINE_SIGN_MARGIN) | (LaneMask)(r <= -SINE_SIGN_MARGIN));
    if (!everyLane(decided)) {
        LaneMask positive;
        for (int k = 0; k < CONTROL_LANES; k++)
            positive[k] = sinePositive(x[k]) ? -1 : 0;
        return positive;
    }
    LaneMask odd = __builtin_convertvector((whole & 1) != 0, LaneMask);
    return (LaneMask)(r > 0) ^ odd;
}

/* wholeCycles in every lane. */
ALWAYS_INLINE Lanes wholeCyclesLanes(Lanes q)
{
    LaneMask inside = (LaneMask)(q > -2147483648.0) & (LaneMask)(q < 2147483648.0);
    if (everyLane(inside))
        return __builtin_convertvector(__builtin_convertvector(q, LaneInts), Lanes);
    for (int k = 0; k < CONTROL_LANES; k++)
        q[k] = wholeCycles(q[k]);
    return q;
}

/* Where counter c stands in its cycle, from 0 (the first sample) less one. */
ALWAYS_INLINE Lanes cyclePositionLanes(Lanes c, Lanes period)
{
    Lanes q = c / period;
    return (q - wholeCyclesLanes(q)) * period - 1;
}

/* The control value w of a waveform other than the Sine at cycle position
 * pos (unused by the Square); positive marks the lanes whose sine is above
 * zero, absolute those with the absolute-amplitude switch on. */
ALWAYS_INLINE Lanes controlLanes(int32_t waveform, Lanes pos, Lanes period, LaneMask positive, LaneMask absolute)
{
    const Lanes zero = {0}, one = zero + 1, two = zero + 2;
    const Lanes m = selectLanes(absolute, one, two);
    const Lanes o = selectLanes(absolute, zero, one);
    switch (waveform) {
    case WAVEFORM_SQUARE:
        return selectLanes(positive, one, selectLanes(absolute, zero, zero - 1));
    case WAVEFORM_TRIANGLE: {
        Lanes t = selectLanes(positive, pos, period - pos);
        Lanes y = 2 * t / period;
        y = selectLanes((LaneMask)(y > 1), zero, y);
        return m * y - o;
    }
    case WAVEFORM_SAW_UP:
        return pos * m / period - o;
    case WAVEFORM_SAW_DOWN:
        return (period - pos) * m / period - o;
    default: {
        Lanes k = 16 * pos / period;
        for (int l = 0; l < CONTROL_LANES; l++)
            k[l] = beatPattern[beatIndex(k[l])];
        return k;
    }
    }
}

/* values holds each frame's counters (left, right) and receives its control
 * values; angles holds the arguments of each frame's sine (used by the
 * Triangle and the Square), absolutes each frame's lane mask of the switch.
 * n frames, rounded up to whole vectors: the frames beyond n must hold
 * numbers, and their results are of no use. */
ALWAYS_INLINE void controlValuesOf(int32_t waveform, double *values, const double *angles,
                                   const double *absolutes, int n, double periodLeft, double periodRight)
{
    Lanes period;
    for (int k = 0; k < CONTROL_LANES; k += 2)
        period[k] = periodLeft, period[k + 1] = periodRight;
    if (waveform != WAVEFORM_SQUARE)
        for (int i = 0; i < n; i += LANE_FRAMES)
            storeLanes(values + 2 * i, cyclePositionLanes(loadLanes(values + 2 * i), period));
    for (int i = 0; i < n; i += LANE_FRAMES) {
        LaneMask positive = {0};
        if (waveform == WAVEFORM_TRIANGLE || waveform == WAVEFORM_SQUARE)
            positive = sinePositiveLanes(loadLanes(angles + 2 * i));
        LaneMask absolute = (LaneMask)loadLanes(absolutes + 2 * i);
        storeLanes(values + 2 * i, controlLanes(waveform, loadLanes(values + 2 * i), period, positive, absolute));
    }
}

#define CONTROL_VALUES_OF(WAVEFORM) controlValuesOf(WAVEFORM, values, angles, absolutes, n, periodLeft, periodRight)

void CONTROL_VALUES(int32_t waveform, double *values, const double *angles, const double *absolutes, int n,
                    double periodLeft, double periodRight)
{
    switch (waveform) {
    case WAVEFORM_TRIANGLE: CONTROL_VALUES_OF(WAVEFORM_TRIANGLE); break;
    case WAVEFORM_SQUARE: CONTROL_VALUES_OF(WAVEFORM_SQUARE); break;
    case WAVEFORM_SAW_UP: CONTROL_VALUES_OF(WAVEFORM_SAW_UP); break;
    case WAVEFORM_SAW_DOWN: CONTROL_VALUES_OF(WAVEFORM_SAW_DOWN); break;
    case WAVEFORM_BEAT: CONTROL_VALUES_OF(WAVEFORM_BEAT); break;
    default: break;
    }
}

#undef CONTROL_VALUES_OF
