/*
 * Computes reference values of the maths functions with MPFR, measures errors against them, and
 * writes the C source of the constant tables. The reference functions pick an MPFR function
 * through evaluator() and round its result once, to a double. The tables are worked out at 2000
 * bits and turned into text, as hexadecimal doubles or as 288-bit fractions in 32-bit words.
 * MPFR's exponent range is state shared with other MPFR code, and correctlyRounded() changes it
 * only for the length of its call.
 */
#include "tests/maths_reference.h"

#include <mpfr.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <vector>

namespace xfm::test {
namespace {

// An MPFR number of the given precision, cleared on leaving the scope.
struct Real {
    mpfr_t v;
    // The default of 2000 bits keeps the rounding of the few steps behind each constant far below
    // the 288 bits a fraction holds and the 1408 bits of 1/(2 pi).
    explicit Real(mpfr_prec_t precision = 2000) { mpfr_init2(v, precision); }
    ~Real() { mpfr_clear(v); }
    Real(const Real &) = delete;
    Real &operator=(const Real &) = delete;
    operator mpfr_ptr() { return v; }
};

using Evaluate = std::function<int(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)>;

int powerOfTen(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t rounding) { return mpfr_exp10(y, x, rounding); }
int powerOfTwo(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t rounding) { return mpfr_exp2(y, x, rounding); }

Evaluate evaluator(Function function)
{
    switch (function) {
    case Function::sine: return mpfr_sin;
    case Function::cosine: return mpfr_cos;
    case Function::powerOfTen: return powerOfTen;
    case Function::logarithmTen: return mpfr_log10;
    // Stands for powerOfTwo, and for any value not named above.
    default: return powerOfTwo;
    }
}

// Rounded to a double as the hardware would hold it: 53 bits, the exponent
// range of a double, gradual underflow.
double correctlyRounded(const Evaluate &evaluate, double x)
{
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    // MPFR's significands lie in [1/2, 1), so its exponents are one above the usual: the smallest
    // subnormal, 2^-1074, is 1/2 2^-1073, and every finite double is below 2^1024.
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    Real argument(53), value(53);
    mpfr_set_d(argument, x, MPFR_RNDN);
    const int inexact = evaluate(value, argument, MPFR_RNDN);
    // A subnormal result has fewer than 53 bits and is rounded a second time here. The inexact
    // flag tells which way the first rounding went, so that the two together equal a single
    // rounding.
    mpfr_subnormalize(value, inexact, MPFR_RNDN);
    const double result = mpfr_get_d(value, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return result;
}

// The count 32-bit words of n, most significant first, as hexadecimal.
std::vector<std::string> wordsOf(const mpz_t n, int count)
{
    std::vector<std::string> words;
    mpz_t word;
    mpz_init(word);
    for (int k = count - 1; k >= 0; k--) {
        // Shifts word k down to the bottom, then keeps its 32 bits: n = 2^32 + 5 with count 2
        // gives 0x00000001, 0x00000005. Bits above the count words are dropped.
        mpz_fdiv_q_2exp(word, n, unsigned(32 * k));
        mpz_fdiv_r_2exp(word, word, 32);
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08lx", mpz_get_ui(word));
        words.push_back(hex);
    }
    mpz_clear(word);
    return words;
}

// v 2^288 rounded to the nearest integer, as nine 32-bit words, most
// significant first; 1 and above saturate to all ones.
std::string fixedWords(mpfr_srcptr v)
{
    // For example, 1/2 becomes 2^287: the first word is 0x80000000 and the other eight are 0. The
    // values are expected not to be negative.
    Real scaled(2400);
    mpfr_mul_2ui(scaled, v, 288, MPFR_RNDN);
    mpfr_rint(scaled, scaled, MPFR_RNDN);
    mpz_t n, limit;
    mpz_inits(n, limit, nullptr);
    mpfr_get_z(n, scaled, MPFR_RNDN);
    mpz_ui_pow_ui(limit, 2, 288);
    // 2^288 itself needs a 289th bit, which wordsOf() would drop, turning 1 into 0. The tables
    // below do hold ones, such as the sine of a quarter turn and 1/0!.
    if (mpz_cmp(n, limit) >= 0)
        mpz_sub_ui(n, limit, 1);
    std::string text = "{{";
    for (const std::string &word : wordsOf(n, 9))
        text += (text.size() > 2 ? ", " : "") + word;
    mpz_clears(n, limit, nullptr);
    return text + "}}";
}

std::string hexDouble(double d)
{
    char text[40];
    // The %a form is exact, so the compiler reads back the very same double.
    std::snprintf(text, sizeof text, "%a", d);
    return text;
}

}  // namespace

double reference(Function function, double x) { return correctlyRounded(evaluator(function), x); }
double referenceSine(double x) { return reference(Function::sine, x); }
double referenceCosine(double x) { return reference(Function::cosine, x); }
double referencePowerOfTen(double y) { return reference(Function::powerOfTen, y); }
double referencePowerOfTwo(double y) { return reference(Function::powerOfTwo, y); }
double referenceLogarithmTen(double x) { return reference(Function::logarithmTen, x); }

// The distance of computed from the exact value, without its sign, in units of the exact value's
// last place; a correctly rounded result gives at most 0.5. The exact value must be finite, since
// an infinity or NaN has no exponent to read.
double ulpError(Function function, double x, double computed)
{
    Real argument(53), exact(300), difference(300);
    mpfr_set_d(argument, x, MPFR_RNDN);
    evaluator(function)(exact, argument, MPFR_RNDN);
    mpfr_sub_d(difference, exact, computed, MPFR_RNDN);
    mpfr_abs(difference, difference, MPFR_RNDN);
    // |exact| in [2^(e-1), 2^e): its ulp is 2^(e-53), at least 2^-1074.
    const mpfr_exp_t e = mpfr_zero_p(exact) ? -1021 : std::max<mpfr_exp_t>(mpfr_get_exp(exact), -1021);
    mpfr_mul_2si(difference, difference, 53 - long(e), MPFR_RNDN);
    return mpfr_get_d(difference, MPFR_RNDN);
}

// The first constant is 2048 / (2 pi), about 325.95, the steps in a radian. The other three add up
// to one step, 2 pi / 2048.
std::array<double, 4> sineReductionConstants()
{
    Real pi, step, rest;
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_mul_ui(step, pi, 2, MPFR_RNDN);
    mpfr_div_ui(step, step, 2048, MPFR_RNDN);
    std::array<double, 4> constants;
    mpfr_ui_div(rest, 1, step, MPFR_RNDN);
    constants[0] = mpfr_get_d(rest, MPFR_RNDN);
    // rest held the reciprocal until now and starts again from the step. Each constant is the
    // double nearest to what the ones before it left over, so the three together carry the step
    // far beyond the 53 bits of one.
    mpfr_set(rest, step, MPFR_RNDN);
    for (int i = 1; i < 4; i++) {
        constants[std::size_t(i)] = mpfr_get_d(rest, MPFR_RNDN);
        mpfr_sub_d(rest, rest, constants[std::size_t(i)], MPFR_RNDN);
    }
    return constants;
}

// The row counts are numbers in the loops here but names in the text, so a change to a size in
// dsp/maths_tables.h needs the same change here.
std::string mathsTablesSource()
{
    std::string s =
        "/* The constants of the maths functions, every one the nearest to its\n"
        " * exact value (bits of 1/(2 pi) truncated): written by\n"
        " * `bench/maths_check tables` from MPFR, checked by tests/test_dsp_maths.cpp. */\n"
        "#include \"dsp/maths_tables.h\"\n\n";
    Real pi, angle, value, rest, one;
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_set_ui(one, 1, MPFR_RNDN);

    s += "const double sineSteps[SINE_STEP_ROWS][4] = {\n";
    // Angles of 2 pi j / 2048 from 0 to a quarter turn, both ends included, hence 513 rows. Each
    // row holds the sine, then the cosine.
    for (int j = 0; j < 513; j++) {
        mpfr_mul_ui(angle, pi, 2 * unsigned(j), MPFR_RNDN);
        mpfr_div_ui(angle, angle, 2048, MPFR_RNDN);
        s += "    {";
        for (int f = 0; f < 2; f++) {
            if (f == 0)
                mpfr_sin(value, angle, MPFR_RNDN);
            else
                mpfr_cos(value, angle, MPFR_RNDN);
            const double hi = mpfr_get_d(value, MPFR_RNDN);
            // A pair of doubles: lo is the nearest to what hi misses, so that hi + lo has about
            // twice the precision of hi.
            mpfr_sub_d(rest, value, hi, MPFR_RNDN);
            const double lo = mpfr_get_d(rest, MPFR_RNDN);
            s += hexDouble(hi) + ", " + hexDouble(lo) + (f == 0 ? ", " : "");
        }
        s += "},\n";
    }
    s += "};\n\n";

    // floor(2^1408 / (2 pi)): the bits 1 to 1408 after the point.
    s += "const uint32_t inverseTwoPi[INVERSE_TWO_PI_WORDS] = {\n";
    {
        Real scaled(3000);
        mpfr_ui_div(scaled, 1, pi, MPFR_RNDN);
        mpfr_div_2ui(scaled, scaled, 1, MPFR_RNDN);
        mpfr_mul_2ui(scaled, scaled, 32 * 44, MPFR_RNDN);
        mpz_t n;
        mpz_init(n);
        // Rounded down, unlike the other constants, so that the words are the true leading bits of
        // the endless expansion. The first is 0x28be60db, from 1/(2 pi) = 0.159154...
        mpfr_get_z(n, scaled, MPFR_RNDD);
        const std::vector<std::string> words = wordsOf(n, 44);
        for (std::size_t k = 0; k < words.size(); k++)
            s += (k % 6 == 0 ? "    " : " ") + words[k] + "," + (k % 6 == 5 || k + 1 == words.size() ? "\n" : "");
        mpz_clear(n);
    }
    s += "};\n\n";

    for (int f = 0; f < 2; f++) {
        s += f == 0 ? "const Fixed turnSines[TURN_ROWS] = {\n" : "const Fixed turnCosines[TURN_ROWS] = {\n";
        // A coarser grid than sineSteps, 2 pi j / 256, again from 0 to a quarter turn with both
        // ends.
        for (int j = 0; j < 65; j++) {
            mpfr_mul_ui(angle, pi, 2 * unsigned(j), MPFR_RNDN);
            mpfr_div_ui(angle, angle, 256, MPFR_RNDN);
            if (f == 0)
                mpfr_sin(value, angle, MPFR_RNDN);
            else
                mpfr_cos(value, angle, MPFR_RNDN);
            s += "    " + fixedWords(value) + ",\n";
        }
        s += "};\n\n";
    }

    // Equal to 2 pi / 256, the step between two rows of the turn tables.
    mpfr_div_ui(value, pi, 128, MPFR_RNDN);
    s += "const Fixed piOver128 = " + fixedWords(value) + ";\n\n";

    s += "const Fixed inverseFactorials[FACTORIALS] = {\n";
    mpfr_set_ui(value, 1, MPFR_RNDN);
    for (unsigned n = 0; n < 29; n++) {
        // value carries over from row to row: 1/3! divided by 4 gives 1/4!. Rows 0 and 1 are both
        // 1 and saturate.
        if (n > 1)
            mpfr_div_ui(value, value, n, MPFR_RNDN);
        s += "    " + fixedWords(value) + ",\n";
    }
    s += "};\n\n";

    s += "const Fixed twoPowers[TWO_POWER_ROWS] = {\n";
    for (int i = 0; i < 64; i++) {
        mpfr_set_si(angle, i, MPFR_RNDN);
        mpfr_div_ui(angle, angle, 64, MPFR_RNDN);
        mpfr_exp2(value, angle, MPFR_RNDN);
        // 2^(i/64) lies in [1, 2) and a Fixed holds only fractions, so the leading 1 is left out:
        // row 32 holds 0.41421...
        mpfr_sub_ui(value, value, 1, MPFR_RNDN);
        s += "    " + fixedWords(value) + ",\n";
    }
    s += "};\n\n";

    mpfr_const_log2(value, MPFR_RNDN);
    mpfr_div_ui(value, value, 64, MPFR_RNDN);
    s += "const Fixed ln2Over64 = " + fixedWords(value) + ";\n\n";

    mpfr_set_ui(value, 10, MPFR_RNDN);
    mpfr_log2(value, value, MPFR_RNDN);
    // log2(10) is 3.32192..., and only the fraction fits; whoever uses it has to add the 3 back.
    mpfr_sub_ui(value, value, 3, MPFR_RNDN);
    s += "const Fixed log2Of10Fraction = " + fixedWords(value) + ";\n\n";

    s += "const Fixed reciprocalSteps[LOG_STEP_ROWS] = {\n";
    for (int i = 0; i < 64; i++) {
        mpfr_set_ui(value, 64, MPFR_RNDN);
        // 64 / (64 + i) falls from 1, which saturates in row 0, to 64/127.
        mpfr_div_ui(value, value, 64 + unsigned(i), MPFR_RNDN);
        s += "    " + fixedWords(value) + ",\n";
    }
    s += "};\n\n";
    s += "const Fixed log2Steps[LOG_STEP_ROWS] = {\n";
    for (int i = 0; i < 64; i++) {
        // The logarithm of (64 + i) / 64, whose reciprocal is row i of reciprocalSteps, so the two
        // tables must keep the same steps. Row 0 is 0, row 32 is log2(1.5) = 0.58496...
        mpfr_set_ui(value, 64 + unsigned(i), MPFR_RNDN);
        mpfr_div_ui(value, value, 64, MPFR_RNDN);
        mpfr_log2(value, value, MPFR_RNDN);
        s += "    " + fixedWords(value) + ",\n";
    }
    s += "};\n\n";
    s += "const Fixed inverses[INVERSES] = {\n";
    for (unsigned n = 0; n < 48; n++) {
        mpfr_set_ui(value, 1, MPFR_RNDN);
        // Row n holds 1/n. Row 0 has no reciprocal and is filled with 1, which keeps the index
        // equal to n.
        if (n > 0)
            mpfr_div_ui(value, value, n, MPFR_RNDN);
        s += "    " + fixedWords(value) + ",\n";
    }
    s += "};\n\n";
    mpfr_const_log2(value, MPFR_RNDN);
    mpfr_ui_div(value, 1, value, MPFR_RNDN);
    // 1/ln 2 is 1.44269..., stored without its leading 1 like the powers of two above.
    mpfr_sub_ui(value, value, 1, MPFR_RNDN);
    s += "const Fixed inverseLn2Fraction = " + fixedWords(value) + ";\n\n";
    mpfr_set_ui(value, 2, MPFR_RNDN);
    mpfr_log10(value, value, MPFR_RNDN);
    s += "const Fixed log10Of2 = " + fixedWords(value) + ";\n";
    return s;
}

}  // namespace xfm::test
