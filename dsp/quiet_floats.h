/* Every kernel runs between quietFloatsBegin and quietFloatsEnd: filter
 * histories and echo tails that decay after a loud passage would otherwise
 * pass through subnormal numbers (below 2^-126 in single, 2^-1022 in double
 * precision), which the processor handles many times slower, and often stay
 * there for good in the limit cycles of a recursive filter. In between, the
 * SSE unit rounds to nearest with every exception masked, whatever the
 * caller had set, takes a subnormal operand as a zero of its sign and gives
 * a zero of its sign for a result that would be subnormal; every operation
 * whose operands and result are normal numbers or zeros gives exactly what
 * it would otherwise (bench/README.md says which outputs can differ). After
 * quietFloatsEnd the caller's control state is back in place, and its
 * exception flags hold what they held plus what the kernel raised: a host
 * sees its own state, as after any other arithmetic. The kernels neither use
 * nor touch the x87 unit's state. */
#ifndef DSP_QUIET_FLOATS_H
#define DSP_QUIET_FLOATS_H

#include <xmmintrin.h>

/* MXCSR: flush to zero (bit 15), every exception masked (bits 7 to 12),
 * round to nearest (bits 13 and 14 clear), denormals are zero (bit 6), no
 * exception flag raised yet (bits 0 to 5). */
enum {
    KERNEL_FLOAT_STATE = 0x8000 | 0x1F80 | 0x0040,
    EXCEPTION_FLAGS = 0x003F,
};

typedef struct QuietFloats {
    unsigned int callerState; /* MXCSR as the caller had it */
} QuietFloats;

static inline QuietFloats quietFloatsBegin(void)
{
    const QuietFloats quiet = {_mm_getcsr()};
    _mm_setcsr(KERNEL_FLOAT_STATE);
    return quiet;
}

static inline void quietFloatsEnd(QuietFloats quiet)
{
    _mm_setcsr(quiet.callerState | (_mm_getcsr() & EXCEPTION_FLAGS));
}

#endif
