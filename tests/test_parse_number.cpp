// Edit-box text read back as a number, the same on every target.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "host/format_number.h"
#include "host/parse_number.h"
#include "tests/support.h"

namespace {

TEST(ParseDecimal, ReadsTheNumberATextStartsWith)
{
    // An exponent mark with no digits after it is left unread, so "3e" gives 3 and "4e+x" gives 4;
    // text with no digit before the exponent gives 0.
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"240.00", 240.0}, {".00", 0.0},      {"-5", -5.0},      {"  12.5abc", 12.5}, {"+.5", 0.5},
        {"7.", 7.0},       {"1e3", 1000.0},   {"2.5E-1", 0.25},  {"3e", 3.0},         {"4e+x", 4.0},
        {"abc", 0.0},      {"", 0.0},         {".", 0.0},        {"-", 0.0},          {"e5", 0.0},
        {"0001200", 1200.0}, {"120.13", 120.13}, {"0.000000000000000000001", 1e-21},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseDecimal(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(parseDecimal(nullptr), 0.0);
    // -0.0 compares equal to 0.0, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(parseDecimal("-0")));
}

TEST(ParseDecimal, NeverGivesNaNHoweverLongOrLargeTheText)
{
    EXPECT_EQ(parseDecimal("1e400"), std::numeric_limits<double>::infinity());
    // The exponent itself is too large for a 32-bit integer.
    EXPECT_EQ(parseDecimal("-1e99999999999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseDecimal("1e-400"), 0.0);
    // Zero times an overflowed power of ten would be NaN, which EXPECT_EQ never accepts.
    EXPECT_EQ(parseDecimal("0e999"), 0.0);
    std::string digits(400, '9');
    EXPECT_EQ(parseDecimal(digits.c_str()), std::numeric_limits<double>::infinity());
    EXPECT_NEAR(parseDecimal(("0." + digits).c_str()), 1.0, 1e-15);
    // Doubles of this size lie 2^21, about 2.1 million, apart, so the tolerance allows four steps.
    EXPECT_NEAR(parseDecimal("12345678901234567890123"), 1.2345678901234568e22, 1e7);
}

// What the dialogs write (at most fifteen significant digits) reads back
// correctly rounded, as the C library's reader gives it.
TEST(ParseDecimal, ReadsBackWhatTheDialogsWriteExactly)
{
    // The values shown run from 0.00 to 1200.00; the step of 7 varies the decimals.
    for (int32_t frequency = 1; frequency <= 600000; frequency += 7) {
        for (double shown : {frequency * 0.002, frequency * 3.333333333333334e-05}) {
            char text[20];
            FormatNumber(text, sizeof text, shown, 2);
            ASSERT_EQ(parseDecimal(text), std::strtod(text, nullptr)) << text;
        }
    }
    // 9007199254740993 is 2^53 + 1, halfway between two doubles: the tie goes to the even one,
    // 9007199254740992.
    for (const char *text : {"0.1", "0.3", "123456789012345", "9007199254740993", "4.35", "8571.42", "1e22",
                             "-2.5e-7"})
        EXPECT_EQ(parseDecimal(text), std::strtod(text, nullptr)) << text;
}

}  // namespace
