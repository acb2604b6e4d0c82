// The maths functions of dsp/ on this target: every lane width gives the same
// bits, the caller's floating-point state changes nothing and is handed
// back, and over the finite domains the engines and dialogs feed them (the
// settings' integer steps) the results hash to the same value on every
// target. test_dsp_maths_reference.cpp holds the same domains, natively, to
// MPFR's correctly rounded values.
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dsp/logarithm.h"
#include "dsp/power.h"
#include "dsp/sine.h"
#include "tests/maths_domains.h"
#include "tests/support.h"

extern "C" {
typedef void SineLanes(double *values, int32_t count, int quarterTurns);
SineLanes sinesTwoLanes, sinesFourLanes, sinesEightLanes;
}

namespace xfm::test {
namespace {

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

uint64_t bitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Arguments of every kind the engines meet, and some they do not.
std::vector<double> mixedArguments(std::size_t count, uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> x;
    for (std::size_t i = 0; i < count; i++) {
        switch (i % 5) {
        case 0: x.push_back((unit(random) * 2 - 1) * 4 * 3.141592653589793); break;
        case 1: x.push_back(unit(random) * 65536.0); break;
        case 2: x.push_back(std::ldexp(1 + unit(random), int(random() % 80) - 40) * (random() & 1 ? -1 : 1)); break;
        case 3: x.push_back(double(int64_t(random() % 4000000) - 2000000) * (3.141592653589793 / 2)); break;
        default: {
            uint64_t bits = random();
            double v;
            std::memcpy(&v, &bits, sizeof v);
            x.push_back(v);
        }
        }
    }
    for (double v : {0.0, -0.0, 0x1p-1074, -0x1p-1022, 0x1p-27, 0x1p31, -0x1p31, 0x1.fffffffffffffp30,
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        x.push_back(v);
    return x;
}

TEST(Sine, EveryLaneWidthAndTheSingleCallsGiveTheSameBits)
{
    const std::vector<double> x = mixedArguments(200000, 11);
    for (int quarterTurns = 0; quarterTurns < 2; quarterTurns++) {
        std::vector<double> two = x, four = x, eight = x;
        sinesTwoLanes(two.data(), int32_t(two.size()), quarterTurns);
        if (fourLanesUsable())
            sinesFourLanes(four.data(), int32_t(four.size()), quarterTurns);
        if (eightLanesUsable())
            sinesEightLanes(eight.data(), int32_t(eight.size()), quarterTurns);
        std::vector<double> many = x;
        if (quarterTurns == 0)
            sines(many.data(), int32_t(many.size()));
        std::size_t differ = 0;
        for (std::size_t i = 0; i < x.size(); i++) {
            const double single = quarterTurns ? ::cosine(x[i]) : ::sine(x[i]);
            const bool same = bitsOf(two[i]) == bitsOf(single) &&
                              (!fourLanesUsable() || bitsOf(four[i]) == bitsOf(single)) &&
                              (!eightLanesUsable() || bitsOf(eight[i]) == bitsOf(single)) &&
                              (quarterTurns || bitsOf(many[i]) == bitsOf(single));
            if (!same && differ++ < 5)
                ADD_FAILURE() << (quarterTurns ? "cos " : "sin ") << std::hexfloat << x[i] << ": " << two[i] << " "
                              << four[i] << " " << eight[i] << " " << single;
        }
        EXPECT_EQ(differ, 0u);
    }
    // Every count, so that every tail of a vector is taken.
    for (int32_t count = 0; count <= 17; count++) {
        std::vector<double> v(x.begin(), x.begin() + count);
        sines(v.data(), count);
        for (int32_t i = 0; i < count; i++)
            EXPECT_EQ(bitsOf(v[std::size_t(i)]), bitsOf(::sine(x[std::size_t(i)]))) << count;
    }
}

TEST(Sine, SignsZerosAndArgumentsThatAreNoNumbers)
{
    EXPECT_EQ(bitsOf(::sine(0.0)), bitsOf(0.0));
    EXPECT_EQ(bitsOf(::sine(-0.0)), bitsOf(-0.0));
    EXPECT_EQ(::cosine(0.0), 1.0);
    EXPECT_EQ(::cosine(-0.0), 1.0);
    for (double tiny : {0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp-27})
        EXPECT_EQ(::sine(tiny), tiny);
    // 1.5 2^-26 (1 - 2^-53.4) lies below the midpoint to its neighbour.
    EXPECT_EQ(::sine(0x1.8p-26), std::nextafter(0x1.8p-26, 0.0));
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(::sine(v)));
        EXPECT_TRUE(std::isnan(::cosine(v)));
    }
    for (double x : mixedArguments(20000, 5)) {
        if (!std::isfinite(x))
            continue;
        EXPECT_EQ(bitsOf(::sine(-x)), bitsOf(-::sine(x))) << x;
        EXPECT_EQ(bitsOf(::cosine(-x)), bitsOf(::cosine(x))) << x;
        EXPECT_LE(std::fabs(::sine(x)), 1.0);
    }
    EXPECT_EQ(powerOfTen(23), 1e23); // halfway between two doubles: to the even one
    EXPECT_EQ(powerOfTen(0), 1.0);
    EXPECT_EQ(powerOfTen(-400), 0.0);
    EXPECT_EQ(powerOfTen(400), std::numeric_limits<double>::infinity());
    EXPECT_EQ(powerOfTwo(-1074), 0x1p-1074);
    EXPECT_EQ(powerOfTwo(-1075.5), 0.0);
    EXPECT_EQ(powerOfTwo(1024), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(powerOfTen(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(logarithmTen(1.0), 0.0);
    EXPECT_EQ(logarithmTen(1e22), 22.0);
    EXPECT_EQ(logarithmTen(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(logarithmTen(-1.0)));
}

// A caller may have any rounding, flushing and exception masks: the results
// are the same, and the caller's control state comes back with its flags.
TEST(Maths, TheCallersFloatingPointStateChangesNothingAndIsHandedBack)
{
    const std::vector<double> x = mixedArguments(20000, 3);
    auto results = [&] {
        std::vector<double> r = x;
        sines(r.data(), int32_t(r.size()));
        for (double v : x) {
            r.push_back(::cosine(v));
            r.push_back(powerOfTen(std::fmod(v, 400.0)));
            r.push_back(powerOfTwo(std::fmod(v, 1100.0)));
            r.push_back(logarithmTen(std::fabs(v)));
        }
        return r;
    };
    const std::vector<double> usual = results();
    const unsigned int original = _mm_getcsr();
    // Round toward zero, flush to zero, denormals are zero, overflow unmasked.
    const unsigned int unusual = (original & ~0x7FC0u) | 0x6000u | 0x8000u | 0x0040u | (0x1F80u & ~0x0400u);
    _mm_setcsr(unusual);
    const std::vector<double> under = results();
    const unsigned int after = _mm_getcsr();
    _mm_setcsr(original);
    EXPECT_EQ(after & ~0x3Fu, unusual & ~0x3Fu);
    ASSERT_EQ(under.size(), usual.size());
    for (std::size_t i = 0; i < usual.size(); i++)
        EXPECT_EQ(bitsOf(under[i]), bitsOf(usual[i])) << i;
}

// FNV-1a over the results' bits, domain by domain.
uint64_t hashOf(const std::vector<double> &values)
{
    uint64_t hash = 14695981039346656037u;
    for (double v : values) {
        uint64_t bits = bitsOf(v);
        for (int b = 0; b < 8; b++, bits >>= 8)
            hash = (hash ^ (bits & 0xFF)) * 1099511628211u;
    }
    return hash;
}

// The hashes were taken where test_dsp_maths_reference.cpp finds every value
// correctly rounded; another target that rounds them all correctly too
// gives the same.
TEST(Maths, TheSettingsDomainsGiveTheSameBitsOnEveryTarget)
{
    for (const MathsDomain &domain : mathsDomains()) {
        std::vector<double> values = domain.arguments();
        domain.evaluate(values);
        EXPECT_EQ(hashOf(values), domain.hash) << domain.name << ": " << values.size() << " values, hash 0x"
                                               << std::hex << hashOf(values);
    }
}

}  // namespace
}  // namespace xfm::test
