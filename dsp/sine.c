#include "dsp/sine.h"

#include <xmmintrin.h>

#include "dsp/sine_steps.h"

/* MXCSR: every exception masked, round to nearest, no flushing. */
enum { MATHS_FLOAT_STATE = 0x1F80, EXCEPTION_FLAGS = 0x003F };

/* Eight lanes where the processor and the system support AVX-512 (in
 * 64-bit code, which has the registers for them), four where they support
 * AVX2 and fused multiply-adds. Asked at every call (a read of what the
 * run-time library found at start-up), so that callers on several threads
 * share nothing they write. */
static SineLanes *usableLanes(void)
{
    __builtin_cpu_init();
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx512f"))
        return sinesEightLanes;
#endif
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? sinesFourLanes : sinesTwoLanes;
}

static void run(SineLanes *lanes, double *values, int32_t count, int quarterTurns)
{
    const unsigned int callerState = _mm_getcsr();
    _mm_setcsr(MATHS_FLOAT_STATE);
    lanes(values, count, quarterTurns);
    _mm_setcsr(callerState | (_mm_getcsr() & EXCEPTION_FLAGS));
}

void sines(double *values, int32_t count)
{
    run(usableLanes(), values, count, 0);
}

double sine(double x)
{
    run(sinesTwoLanes, &x, 1, 0);
    return x;
}

double cosine(double x)
{
    run(sinesTwoLanes, &x, 1, 1);
    return x;
}
