/* Functions between TARGET_AVX_BEGIN and TARGET_AVX_END are compiled for
 * processors with AVX, whatever the rest of the file is compiled for; the
 * kernels call them only where the processor and the system support AVX.
 * Clang knows no target pragma (the fuzz build uses it), hence its own
 * form. */
#ifndef DSP_TARGET_AVX_H
#define DSP_TARGET_AVX_H

#ifdef __clang__
#define TARGET_AVX_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx\"))), apply_to = function)")
#define TARGET_AVX_END _Pragma("clang attribute pop")
#else
#define TARGET_AVX_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx\")")
#define TARGET_AVX_END _Pragma("GCC pop_options")
#endif

#endif
