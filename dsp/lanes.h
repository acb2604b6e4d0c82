/* The words every kernel's vector code is written in: functions always
 * inlined into the loops that call them, two doubles in the lanes of an SSE2
 * register, a choice between two vectors lane by lane, and whether the
 * processor has AVX. */
#ifndef DSP_LANES_H
#define DSP_LANES_H

#include <emmintrin.h>

/* For the steps of a per-sample loop: inlined even where the compiler would
 * rather call them, so that a loop specialised by constant arguments keeps
 * no test of them inside. */
#define ALWAYS_INLINE static inline __attribute__((always_inline))

/* Two doubles side by side, the first (left, mid) in the low lane. */
ALWAYS_INLINE __m128d pair(double low, double high)
{
    return _mm_set_pd(high, low);
}

/* Lane 0 (low) or 1 (high) of a pair. */
ALWAYS_INLINE double lane(__m128d v, int index)
{
    return _mm_cvtsd_f64(index ? _mm_unpackhi_pd(v, v) : v);
}

/* Each lane of whenSet where the lane of mask is all ones, of otherwise where
 * it is all zeros. Written for vectors of any width: mask is what comparing
 * two such vectors gives (an integer vector of the same lane size) or those
 * bits in a vector of doubles (_mm_cmp*_pd, laneMask). */
#define selectLanes(mask, whenSet, otherwise) \
    SELECT_LANES_AS(__typeof__((whenSet) == (whenSet)), mask, whenSet, otherwise)
#define SELECT_LANES_AS(Bits, mask, whenSet, otherwise) \
    ((__typeof__(whenSet))(((Bits)(whenSet) & (Bits)(mask)) | ((Bits)(otherwise) & ~(Bits)(mask))))

/* Whether the processor and the system support AVX. This reads what the
 * run-time library found at start-up, so a kernel may ask for every block,
 * and kernels on several threads share nothing they write. */
static inline int processorHasAvx(void)
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}

#endif
