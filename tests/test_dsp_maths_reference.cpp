// The maths functions of dsp/ against MPFR's correctly rounded values
// (native only): a seeded sample of the arguments the engines use, the hard
// cases (multiples of pi/2 as the engines compute them and their
// neighbours, the doubles closest to multiples of pi/2), every value of the
// settings' finite domains, and the constants the functions are built from.
// The run over 10^9 arguments is bench/maths_check (bench/README.md).
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "dsp/logarithm.h"
#include "dsp/power.h"
#include "dsp/sine.h"
#include "dsp/sine_constants.h"
#include "tests/maths_domains.h"
#include "tests/maths_reference.h"
#include "tests/reduction_worst_cases.h"
#include "tests/support.h"

extern "C" {
// Works in place: values holds the arguments going in and the results coming out, so a caller that
// still needs its arguments passes a copy. quarterTurns 0 asks for the sine, 1 for the cosine.
typedef void SineLanes(double *values, int32_t count, int quarterTurns);
SineLanes sinesTwoLanes, sinesFourLanes, sinesEightLanes;
}

namespace xfm::test {
namespace {

// Compares bytes and not values, so 0.0 and -0.0 count as different, where == would call them
// equal. Two NaNs match whatever their payload or sign, since the reference need not produce the
// same NaN as the function.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// sineFailures asks this before it calls sinesFourLanes, because instructions the processor lacks
// would end the whole test program. Both features have to be there.
bool fourLanesUsable()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool eightLanesUsable()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

// Carries a domain's function over to the one reference() understands. powerOfTwo is the default
// branch, so a new MathsFunction without a case of its own would be held against powers of two.
Function referenceOf(MathsFunction f)
{
    switch (f) {
    case MathsFunction::sine: return Function::sine;
    case MathsFunction::cosine: return Function::cosine;
    case MathsFunction::powerOfTen: return Function::powerOfTen;
    case MathsFunction::logarithmTen: return Function::logarithmTen;
    default: return Function::powerOfTwo;
    }
}

// Sine and cosine of every argument in every lane width, each against MPFR;
// returns how many were not correctly rounded (the first few reported).
std::size_t sineFailures(const std::vector<double> &x, const std::string &what)
{
    // Counts pairs of argument and function, not lanes: an argument that all three widths get
    // wrong for the sine adds one, and another one if its cosine is wrong too.
    std::size_t failures = 0;
    for (int quarterTurns = 0; quarterTurns < 2; quarterTurns++) {
        // Each width overwrites its own copy; x itself stays untouched for the reference and the
        // messages.
        std::vector<double> two = x, four = x, eight = x;
        sinesTwoLanes(two.data(), int32_t(two.size()), quarterTurns);
        // A width this processor cannot run takes over the two-lane results, so the comparison
        // below needs no special case. The eight lanes are treated the same way.
        if (fourLanesUsable())
            sinesFourLanes(four.data(), int32_t(four.size()), quarterTurns);
        else
            four = two;
        if (eightLanesUsable())
            sinesEightLanes(eight.data(), int32_t(eight.size()), quarterTurns);
        else
            eight = two;
        const Function function = quarterTurns ? Function::cosine : Function::sine;
        for (std::size_t i = 0; i < x.size(); i++) {
            const double exact = reference(function, x[i]);
            if (sameBits(two[i], exact) && sameBits(four[i], exact) && sameBits(eight[i], exact))
                continue;
            // The counter goes up on each failure, but only the first five are printed, sines and
            // cosines together.
            if (failures++ < 5)
                ADD_FAILURE() << what << (quarterTurns ? ": cos " : ": sin ") << std::hexfloat << x[i] << " gave "
                              << two[i] << ", " << four[i] << " and " << eight[i] << ", not " << exact;
        }
    }
    return failures;
}

TEST(MathsTables, AreWhatTheGeneratorWritesFromMpfr)
{
    // Read from the source tree when the test runs, so that tree must still be where it was at
    // build time.
    std::ifstream file(XFM_SOURCE_DIR "/dsp/maths_tables.c");
    // Stops here if the file cannot be opened; otherwise an empty text would be reported as a
    // difference in the tables.
    ASSERT_TRUE(file) << "dsp/maths_tables.c";
    std::stringstream text;
    text << file.rdbuf();
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both whole texts when they differ.
    EXPECT_TRUE(text.str() == mathsTablesSource()) << "dsp/maths_tables.c differs from `bench/maths_check tables`";
}

TEST(MathsTables, TheReductionConstantsAreTheNearestDoubles)
{
    // The order is fixed: steps per radian first, then the three parts of the step. The
    // comparisons are exact, with no tolerance.
    const std::array<double, 4> exact = sineReductionConstants();
    EXPECT_EQ(STEPS_PER_RADIAN, exact[0]);
    EXPECT_EQ(STEP_1, exact[1]);
    EXPECT_EQ(STEP_2, exact[2]);
    EXPECT_EQ(STEP_3, exact[3]);
}

TEST(Sine, IsCorrectlyRoundedOnASeededSampleOfTheEnginesArguments)
{
    // The seed is fixed so that a failure comes back on the next run, and it is printed with the
    // failure. The generator's sequence is set by the C++ standard, the distribution's is not, so
    // another standard library may draw other arguments.
    const uint64_t seed = 27;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Drawn for each of the five kinds, and sineFailures takes both functions of each argument: 5
    // x 40000 x 2 = 400000 reference values.
    const std::size_t n = 40000;
    std::vector<std::pair<std::string, std::vector<double>>> kinds(5);
    kinds[0].first = "glistra's shaper, pi D u in [-4 pi, 4 pi]";
    kinds[1].first = "pulsane's omega c in [0, 2^16]";
    kinds[2].first = "pulsane's omega c in [2^16, 2^31]";
    kinds[3].first = "log-uniform magnitudes 2^-30 to 2^40";
    kinds[4].first = "any double";
    for (std::size_t i = 0; i < n; i++) {
        kinds[0].second.push_back((unit(random) * 2 - 1) * 4 * 3.141592653589793);
        kinds[1].second.push_back(unit(random) * 65536.0);
        kinds[2].second.push_back(65536.0 + unit(random) * (2147483648.0 - 65536.0));
        // The exponent is uniform, so small magnitudes are drawn as often as large ones: a draw of
        // 0.5 gives 2^(-30 + 35) = 32. The lowest bit of another draw picks the sign.
        kinds[3].second.push_back(std::exp2(-30.0 + unit(random) * 70.0) * (random() & 1 ? -1 : 1));
        // Random bits also give subnormals, infinities and NaNs, so sameBits has to accept a pair
        // of NaNs.
        uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        kinds[4].second.push_back(any);
    }
    for (const auto &[what, x] : kinds)
        EXPECT_EQ(sineFailures(x, what), 0u) << what << " (seed " << seed << ")";
}

// Arguments at multiples of pi / 2 as the engines form them, and their
// neighbours a few units in the last place away.
std::vector<double> nearQuarterTurns()
{
    std::vector<double> x;
    // Adds nine values: v and four successive doubles on either side. Around 0 these neighbours
    // are the smallest subnormals of both signs.
    auto withNeighbours = [&x](double v) {
        double up = v, down = v;
        x.push_back(v);
        for (int i = 0; i < 4; i++) {
            up = std::nextafter(up, INFINITY);
            down = std::nextafter(down, -INFINITY);
            x.push_back(up);
            x.push_back(down);
        }
    };
    const double pi = 3.141592653589793;
    for (int64_t k = -2000; k <= 2000; k++) {
        withNeighbours(double(k) * (pi / 2));
        withNeighbours(double(k) * pi * 0.5);
    }
    // Gives k = 1, 4, 13, 40, 121 and so on below 2^40, odd and even in turn, so that large
    // arguments near zeros of both the cosine and the sine are met.
    for (int64_t k = 1; k < (int64_t(1) << 40); k = k * 3 + 1)
        withNeighbours(double(k) * (pi / 2));
    // pulsane: omega c at quarter periods, c whole frames (phase 0).
    for (uint32_t rate : domains::usualRates())
        for (int32_t frequency : {1, 7, 30000, 45000, 60000, 90000, 123456, 300000, 600000}) {
            const double hertz = frequency * 3.333333333333334e-05;
            // omega is in radians per frame and period in frames. With frequency 30000, about 1
            // Hz, and a rate of 48000, the period is about 48000 frames and a quarter of it 12000.
            const double omega = hertz * 6.283185307179586 / rate, period = rate / hertz;
            // Takes the odd quarters 1, 3, 7, 15 up to 2047, where the cosine is near zero, with
            // whole frames up to two away. In the example above, quarter 3 falls near frame 36000.
            for (int64_t quarter = 1; quarter < 4000; quarter = quarter * 2 + 1)
                for (int64_t c = int64_t(quarter * period / 4) - 2; c <= int64_t(quarter * period / 4) + 2; c++)
                    x.push_back(omega * double(c));
        }
    // glistra: pi D u where D u is close to a half.
    for (double d : {0.3, 0.45, 0.6, 0.9})
        for (int k = -40; k <= 8; k++)
            withNeighbours(pi * d * (k * 0.5 / d));
    // The band designs at a quarter and a half of the rate.
    for (int32_t f : {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000})
        for (int32_t times : {2, 4}) {
            // On paper f cancels and leaves pi for times 2 and pi / 2 for times 4; what is tested
            // is the double that the rounded product and quotient really give.
            withNeighbours(2.0 * pi * f / (times * f));
            withNeighbours(f * 6.283185307179586 / (times * f));
        }
    return x;
}

TEST(Sine, IsCorrectlyRoundedAtTheHardCases)
{
    EXPECT_EQ(sineFailures(nearQuarterTurns(), "near multiples of pi/2"), 0u);
    std::vector<double> closest;
    // Both signs of v itself, then its two neighbours, towards zero and towards infinity.
    for (double v : reductionWorstCases)
        for (double s : {v, -v, std::nextafter(v, 0.0), std::nextafter(v, INFINITY)})
            closest.push_back(s);
    EXPECT_EQ(sineFailures(closest, "closest to multiples of pi/2"), 0u);
    std::vector<double> edges;
    // Among these are 2^-26 and 2^31, each with the double just below it, and the smallest
    // subnormal, the smallest normal and the largest finite double.
    for (double v : {0x1p-26, 0x1.fffffffffffffp-27, 0x1p-1074, 0x1p-1022, 0x1p31, 0x1.fffffffffffffp30,
                     0x1p1023, std::numeric_limits<double>::max(), 1e22, 0x1p-8, 0x1.921fb54442d18p-10})
        for (double s : {v, -v})
            edges.push_back(s);
    EXPECT_EQ(sineFailures(edges, "edges"), 0u);
}

TEST(Power, IsCorrectlyRoundedOverWholeNumbersAndASeededSample)
{
    std::vector<double> y;
    // Goes past both ends of both functions, so infinities and zeros are compared as well: 10^309
    // and 2^1024 overflow, and 2^-1100 is below half the smallest subnormal.
    for (int v = -1100; v <= 1100; v++)
        y.push_back(v);
    std::mt19937_64 random(27);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 20000; i++) {
        // The first range suits powers of ten, the second powers of two. The third reaches
        // magnitudes from 2^-64 to below 64, many of them so small that the result is close to 1.
        // All go through both functions.
        y.push_back((unit(random) * 2 - 1) * 340);
        y.push_back((unit(random) * 2 - 1) * 1100);
        y.push_back(std::ldexp(1 + unit(random), int(random() % 70) - 64) * (random() & 1 ? -1 : 1));
    }
    std::size_t failures = 0;
    for (double v : y)
        for (Function f : {Function::powerOfTen, Function::powerOfTwo}) {
            const double mine = f == Function::powerOfTen ? powerOfTen(v) : powerOfTwo(v);
            const double exact = reference(f, v);
            if (!sameBits(mine, exact) && failures++ < 5)
                ADD_FAILURE() << (f == Function::powerOfTen ? "10^" : "2^") << std::hexfloat << v << " gave " << mine
                              << ", not " << exact;
        }
    EXPECT_EQ(failures, 0u);
}

TEST(Logarithm, IsCorrectlyRoundedOnPowersOfTenNearOneAndASeededSample)
{
    std::vector<double> x = {1.0, 10.0, 1e22, 1e23, 1e-300, 0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp1023, 2.0};
    // v climbs and w descends from 1 by one double at a time. The size check ends this after 96
    // rounds, long before v reaches 2. Next to 1 the logarithm is close to zero, where a small
    // absolute error is a large relative one.
    for (double v = 1.0, w = 1.0; v < 2; v = std::nextafter(v, 2.0), w = std::nextafter(w, 0.0)) {
        x.push_back(v);
        x.push_back(w);
        if (x.size() > 200)
            break;
    }
    std::mt19937_64 random(27);
    for (int i = 0; i < 30000; i++) {
        // The shift clears the sign bit, but the exponent bits can still spell an infinity or a
        // NaN, which the check below drops.
        uint64_t bits = random() >> 1; // positive
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v))
            x.push_back(v);
        x.push_back(std::exp2(std::uniform_real_distribution<double>(-1074, 1024)(random)));
    }
    std::size_t failures = 0;
    for (double v : x) {
        const double mine = logarithmTen(v), exact = referenceLogarithmTen(v);
        if (!sameBits(mine, exact) && failures++ < 5)
            ADD_FAILURE() << "log10 " << std::hexfloat << v << " gave " << mine << ", not " << exact;
    }
    EXPECT_EQ(failures, 0u);
}

TEST(Maths, TheSettingsDomainsAreCorrectlyRounded)
{
    for (const MathsDomain &domain : mathsDomains()) {
        const std::vector<double> arguments = domain.arguments();
        // evaluate() overwrites what it is given, so the arguments are kept apart for the
        // reference.
        std::vector<double> values = arguments;
        domain.evaluate(values);
        std::size_t failures = 0;
        for (std::size_t i = 0; i < values.size(); i++) {
            const double exact = reference(referenceOf(domain.function), arguments[i]);
            if (!sameBits(values[i], exact) && failures++ < 5)
                ADD_FAILURE() << domain.name << ": " << std::hexfloat << arguments[i] << " gave " << values[i]
                              << ", not " << exact;
        }
        EXPECT_EQ(failures, 0u) << domain.name << ", " << values.size() << " values";
    }
}

}  // namespace
}  // namespace xfm::test
