// Number text of the dialogs' edit boxes: truncated digits, no leading zero.
#include <cmath>
#include <cstring>
#include <limits>

#include "host/format_number.h"
#include "tests/support.h"

namespace {

// Runs FormatNumber over a table of values, over buffers too small for the text, and over
// infinities and NaN. The text checks go through this helper, whose buffer is one '#' longer than
// the size it passes on, so a write past the end shows up as a changed sentinel. The zero-size
// call is tested without it, since there is no text to read back.
std::string format(double value, int16_t digits, std::size_t size = 20)
{
    std::vector<char> buffer(size + 1, '#');
    FormatNumber(buffer.data(), size, value, digits);
    EXPECT_EQ(buffer[size], '#') << "wrote past a buffer of " << size;
    return buffer.data();
}

struct Case {
    double value;
    int16_t digits;
    const char *text;
};

class FormatNumberCases : public testing::TestWithParam<Case> {};

TEST_P(FormatNumberCases, WritesTheDialogText)
{
    const Case c = GetParam();
    EXPECT_EQ(format(c.value, c.digits), c.text) << c.value << " with " << c.digits << " digits";
}

// An exact zero gives 0 whatever the digits, but 1e-9 cut to one digit gives .0. 60000 / 7 is
// 8571.428..., which rounding would turn into 8571.43.
INSTANTIATE_TEST_SUITE_P(Cases, FormatNumberCases, testing::Values(
    Case{0.0, 0, "0"}, Case{0.0, 3, "0"}, Case{-0.0, 1, "0"},
    Case{0.5, 1, ".5"}, Case{-0.5, 1, "-.5"}, Case{0.05, 1, ".0"},
    Case{5.0, 1, "5.0"}, Case{5.0, 0, "5"}, Case{100.0, 1, "100.0"},
    Case{2.25, 1, "2.2"}, Case{0.3, 1, ".3"}, Case{37.0, 1, "37.0"},
    Case{6.5, 0, "6"}, Case{5000.0, 0, "5000"}, Case{1e-9, 1, ".0"},
    Case{-12.345, 2, "-12.34"}, Case{60000.0 / 7.0, 2, "8571.42"}));

TEST(FormatNumber, NeverWritesPastItsBuffer)
{
    EXPECT_EQ(format(12345.6, 1, 4), "123");
    // The size includes the terminator: 3 leaves room for "-." and no digit.
    EXPECT_EQ(format(-0.25, 2, 3), "-") << "a point with no digit after it is dropped";
    EXPECT_EQ(format(7.0, 1, 1), "");
    EXPECT_EQ(format(1e300, 3, 20).size(), 19u);

    char untouched = '#';
    FormatNumber(&untouched, 0, 1.0, 1);
    EXPECT_EQ(untouched, '#');
}

TEST(FormatNumber, NamesValuesThatHaveNoDigits)
{
    EXPECT_EQ(format(std::numeric_limits<double>::infinity(), 1), "inf");
    EXPECT_EQ(format(-std::numeric_limits<double>::infinity(), 1), "-inf");
    EXPECT_EQ(format(std::numeric_limits<double>::quiet_NaN(), 1), "nan");
    EXPECT_EQ(format(std::numeric_limits<double>::max(), 0).size(), 19u);
}

}  // namespace
