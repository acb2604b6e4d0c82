// The dialogs' conversions between settings and what their controls show:
// every kind answers every real, the logarithm is never taken of a number
// that is not positive, and limits hold NaN and infinities too.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/dialog.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The numbers x and y are what goes in and what must come out. A NaN in y stands for any NaN.
struct Case {
    const char *what;
    DialogMap map;
    double x, y;
};

// An entry that names fewer numbers than DialogMap holds leaves the rest to the map's defaults.
// The first traces as (3.5 - 1) x 100 + 5 = 255; 40 x 0.05 = 2 is one doubling, hence 2800, and 10
// x 0.05 = 0.5 is one halving, hence -2800.
const Case kCases[] = {
    {"affine: (x - a) x b + c", {MAP_AFFINE, 1.0, 100.0, 5.0}, 3.5, 255.0},
    {"affine without limits passes NaN on", {MAP_AFFINE, 0.0, 2.0, 0.0}, kNaN, kNaN},
    {"quotient: (x - a) / b + c, divided, not times 1/b", {MAP_QUOTIENT, 0.0, 150.0, 0.0}, 9.0, 0.06},
    {"quotient by a negative", {MAP_QUOTIENT, 0.0, -1000.0, 0.0}, 9.0, -0.009},
    {"reciprocal", {MAP_RECIPROCAL, 60000.0}, 120.0, 500.0},
    {"reciprocal of zero", {MAP_RECIPROCAL, 1000.0}, 0.0, kInf},
    {"doublings above 1/a", {MAP_LOG2, 0.05, 2800.0}, 40.0, 2800.0},
    {"doublings below 1/a", {MAP_LOG2, 0.05, 2800.0}, 10.0, -2800.0},
    {"no logarithm of zero", {MAP_LOG2, 0.05, 2800.0}, 0.0, 0.0},
    {"no logarithm of a negative", {MAP_LOG2, 0.05, 2800.0}, -1000.0, 0.0},
    {"no logarithm of NaN", {MAP_LOG2, 0.05, 2800.0}, kNaN, 0.0},
    {"no logarithm of what underflows to zero", {MAP_LOG2, 0.05, 2800.0}, 4.9e-324, 0.0},
    {"infinite doublings", {MAP_LOG2, 0.05, 2800.0}, kInf, kInf},
    {"powers of two", {MAP_EXP2, 20.0, 0.25}, 8.0, 80.0},
    {"limited above", {MAP_EXP2, 20.0, 1.0 / 2800.0, 0.0, 0.0, 20480.0}, 28001.0, 20480.0},
    {"limited below", {MAP_AFFINE, 0.0, 0.2, 0.0, 1e-9, kInf}, 0.0, 1e-9},
    {"NaN takes the lower limit", {MAP_AFFINE, 0.0, 1.0, 0.0, 1.0, 7.0}, kNaN, 1.0},
    {"infinity takes the upper limit", {MAP_AFFINE, 0.0, 1.0, 0.0, 1.0, 7.0}, kInf, 7.0},
    {"within the limits as computed", {MAP_AFFINE, 0.0, 1.0, 0.0, 1.0, 7.0}, 6.5, 6.5},
};

TEST(DialogConversion, EveryKindAnswersEveryReal)
{
    for (const Case &c : kCases) {
        double y = convert(&c.map, c.x);
        // NaN equals nothing, itself included, so it needs its own check. Other results must match
        // to the last bit, which is why dividing by 150 and multiplying by 1/150 are told apart.
        if (std::isnan(c.y))
            EXPECT_TRUE(std::isnan(y)) << c.what;
        else
            EXPECT_EQ(y, c.y) << c.what;
    }
}

TEST(DialogConversion, WholeSettingsSaturate)
{
    // Cut towards zero: rounding down would give -3.
    EXPECT_EQ(truncateSetting(-2.9), -2);
    // C++ leaves converting a double outside the integer's range undefined, so the limits and NaN
    // need answers of their own.
    EXPECT_EQ(truncateSetting(1e300), INT32_MAX);
    EXPECT_EQ(truncateSetting(-kInf), INT32_MIN);
    EXPECT_EQ(truncateSetting(kNaN), 0);
}

}  // namespace
