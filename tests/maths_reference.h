// The correctly rounded reference for the plug-ins' maths functions
// (dsp/sine.h, dsp/power.h): MPFR, with the exponent range and subnormals
// of a double. Native only; the maths tests and bench/maths_check use it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace xfm::test {

// The double nearest to sin x, cos x, 10^y, 2^y and log10 x.
double referenceSine(double x);
double referenceCosine(double x);
double referencePowerOfTen(double y);
double referencePowerOfTwo(double y);
double referenceLogarithmTen(double x);

enum class Function { sine, cosine, powerOfTen, powerOfTwo, logarithmTen };
double reference(Function function, double x);

// |computed - exact| in units in the last place of the exact value (the
// ulp of its binade, or 2^-1074 below 2^-1022).
double ulpError(Function function, double x, double computed);

// 2048 / (2 pi), and 2 pi / 2048 in three parts, each the double nearest
// to what the parts before it leave (dsp/sine_constants.h).
std::array<double, 4> sineReductionConstants();

// The C source of dsp/maths_tables.c, every constant from MPFR.
std::string mathsTablesSource();

}  // namespace xfm::test
