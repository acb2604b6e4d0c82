// The host's side of presets: lines read into a settings block through the
// announced layout, and written back out.
#include <cstring>

#include "driver/presets.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

// An echo-like layout: two integers, two reals, then integers; the last two
// fields are not part of presets.
const SettingsLayout layout("llddlll", "yyyyynn");

std::vector<std::byte> block(std::byte fill = std::byte{0})
{
    return std::vector<std::byte>(layout.size(), fill);
}

TEST(SettingsLayout, PlacesFieldsByTheirTypeLetters)
{
    ASSERT_EQ(layout.fields().size(), 7u);
    EXPECT_EQ(layout.fields()[2].offset, 8u);
    EXPECT_EQ(layout.fields()[3].offset, 16u);
    EXPECT_EQ(layout.fields()[4].offset, 24u);
    EXPECT_EQ(layout.size(), 36u);
    EXPECT_EQ(layout.presetValueCount(), 5u);
    EXPECT_THROW(SettingsLayout("lx", "yy"), PresetError);
    EXPECT_THROW(SettingsLayout("ll", "y"), PresetError);
}

TEST(Presets, ApplyWritesOnlyThePresetFields)
{
    auto settings = block(std::byte{0x11});
    applyPreset(layout, settings, "900ms Smooth,3,9000,-9000,900.09,272.727,15000");

    EXPECT_EQ(std::get<int32_t>(readField(settings, layout.fields()[0])), 9000);
    EXPECT_EQ(std::get<int32_t>(readField(settings, layout.fields()[1])), -9000);
    EXPECT_EQ(std::get<double>(readField(settings, layout.fields()[2])), 900.09);
    EXPECT_EQ(std::get<double>(readField(settings, layout.fields()[3])), 272.727);
    EXPECT_EQ(std::get<int32_t>(readField(settings, layout.fields()[4])), 15000);
    for (std::size_t i = 28; i < 36; i++)
        EXPECT_EQ(settings[i], std::byte{0x11}) << "byte " << i << " is not a preset member";
}

TEST(Presets, LinesRoundTrip)
{
    auto settings = block();
    const std::string line = "bpm 220,3,9000,9000,272.727,100,10500";
    applyPreset(layout, settings, line);
    EXPECT_EQ(presetLine(layout, settings, "bpm 220"), line);
    EXPECT_THROW(presetLine(layout, settings, "a,b"), PresetError);
}

class MalformedPreset : public testing::TestWithParam<const char *> {};

TEST_P(MalformedPreset, IsRejectedAndChangesNothing)
{
    auto settings = block(std::byte{0x22});
    EXPECT_THROW(applyPreset(layout, settings, GetParam()), PresetError);
    EXPECT_EQ(settings, block(std::byte{0x22}));
}

INSTANTIATE_TEST_SUITE_P(Lines, MalformedPreset, testing::Values(
    "",                                        // nothing at all
    "Name only",                               // no 3, no values
    ",3,1,2,3.0,4.0,5",                        // no name
    "Two,2,1,2,3.0,4.0,5",                     // second field is not 3
    "Short,3,1,2,3.0,4.0",                     // a value missing
    "Long,3,1,2,3.0,4.0,5,6",                  // a value too many
    "Real in int,3,1.5,2,3.0,4.0,5",           // an integer field with a fraction
    "Too big,3,2147483648,2,3.0,4.0,5",        // beyond int32
    "Word,3,1,two,3.0,4.0,5",                  // not a number
    "Empty value,3,1,,3.0,4.0,5",
    "Infinite,3,1,2,inf,4.0,5",                // reals must be finite
    "NaN,3,1,2,3.0,nan,5",
    "Overflow,3,1,2,1e999,4.0,5"));

TEST(FieldValues, ParseByType)
{
    EXPECT_EQ(std::get<int32_t>(parseFieldValue('l', "-2147483648")), INT32_MIN);
    EXPECT_EQ(std::get<int32_t>(parseFieldValue('l', " 42 ")), 42);
    EXPECT_EQ(std::get<double>(parseFieldValue('d', "1e-9")), 1e-9);
    EXPECT_EQ(formatFieldValue(FieldValue(100.0)), "100");
    EXPECT_EQ(formatFieldValue(FieldValue(6399.37)), "6399.37");
    EXPECT_THROW(parseFieldValue('l', "0x10"), PresetError);
    EXPECT_THROW(parseFieldValue('d', "-inf"), PresetError);
}

}  // namespace
}  // namespace xfm::test
