// corvane towards the host (its query record and defaults are in
// test_identity.cpp): its factory presets and what it copies between
// instances, which leaves the switches of each instance's dialog alone.
#include <array>
#include <cstring>

#include "corvane/settings.h"
#include "driver/presets.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

// The tests reach corvane through two routes. The preset registration is called with a recording
// callback and its text lines are checked. The settings tests drive an Instance instead: they
// write a whole EchoSettings block, run one operation, and compare the block read back byte for
// byte.
const Library &corvane() { return plugin("corvane"); }

// Registration order is part of the check: entry i is compared with the i-th line the library
// hands to the callback.
const char *const kPresetNames[] = {
    "100ms Smooth", "100ms Flat", "100ms Bright", "300ms Bright", "300ms Flat",
    "900ms Smooth", "99.7 Mhz", "Real midtones following", "Front wall plate", "Bounce Direct",
    "Bounce Phase Inverted", "Eff Only: Stereo Wide Delay", "Eff Only: Nice couple", "Close breath", "bpm 120",
    "bpm 220", "Can I hear 10Hz?", "Please don't use this one", "NEW! Spacial shift", "NEW! One tap (almost)",
};

// The text is copied into strings, so a record does not depend on the callback's pointers staying
// valid after it returns.
struct AddedPreset {
    std::string section, line;
    XfmHostValue hostValue;
};
// File-level because the callback has no parameter through which a test could pass its own list. A
// test clears it before registering.
std::vector<AddedPreset> added;

void XFM_CALL recordPreset(const char *section, const char *line, XfmHostValue hostValue)
{
    added.push_back({section, line, hostValue});
}

TEST(CorvaneSettings, RegistersTwentyPresetsInOrder)
{
    char section[64];
    // Leaves the buffer without a zero byte, so the string comparison below holds only if the call
    // wrote both the text and its terminator.
    std::memset(section, 0x11, sizeof section);
    added.clear();
    // In mode 0 the host value carries the address of the buffer that receives the section name.
    EXPECT_EQ(corvane().defaultPresets(0, recordPreset, reinterpret_cast<XfmHostValue>(section)), 1);
    EXPECT_STREQ(section, "Corvane v1.11");
    EXPECT_TRUE(added.empty()) << "mode 0 only names the section";

    // In mode 1 the host value is just a number that has to come back unchanged with each line.
    EXPECT_EQ(corvane().defaultPresets(1, recordPreset, 0x1234), 1);
    ASSERT_EQ(added.size(), 20u);
    for (std::size_t i = 0; i < added.size(); i++) {
        EXPECT_EQ(added[i].section, "Corvane v1.11");
        EXPECT_EQ(added[i].hostValue, XfmHostValue(0x1234));
        const PresetLine line = splitPresetLine(added[i].line);
        EXPECT_EQ(line.name, kPresetNames[i]);
        // The 24 values are six for decay, delay and volume, ten equalizer cuts and eight
        // switches. In the line spelled out below they follow the 3 after the name.
        EXPECT_EQ(line.values.size(), 24u) << added[i].line;
    }
    EXPECT_EQ(added[0].line,
              "100ms Smooth,3,9000,9000,100,100,10500,10500,10500,0,0,0,0,0,1500,3000,7500,12000,0,1,0,1,0,0,0,0");
}

// A preset sets every field but the preview and bypass switches; a few that
// carry the unusual values of the table, read back through the layout.
struct PresetCase {
    // Counts from 0 into the preset list, while the generated test name counts from 1: index 2
    // runs as "preset3".
    int index;
    EchoSettings (*expected)();
};

EchoSettings untouchedTail(EchoSettings s)
{
    // These marks go into both the starting block and the expected one, so a preset that wrote
    // either switch would make the comparison fail.
    s.previewActive = 77;
    s.bypass = 88;
    return s;
}

// The parameters follow the order of the numbers in a preset line, so a table row can be checked
// against its line from left to right.
EchoSettings presetSettings(int32_t decayL, int32_t decayR, double delayL, double delayR, int32_t volumeL,
                            int32_t volumeR, std::array<int32_t, 10> cuts, std::array<int32_t, 8> switches)
{
    EchoSettings s;
    std::memset(&s, 0, sizeof s);
    s.decayLeft = decayL, s.decayRight = decayR, s.delayLeft = delayL, s.delayRight = delayR;
    s.initialVolumeLeft = volumeL, s.initialVolumeRight = volumeR;
    // Passing {} for the cuts gives ten zeros, because the missing array elements are
    // zero-initialized.
    std::copy(cuts.begin(), cuts.end(), s.eqCut);
    s.continueBeyondSelection = switches[0], s.enableEq = switches[1], s.effectOnly = switches[2];
    s.lockLeftRight = switches[3], s.monoEcho = switches[4], s.echoBounce = switches[5];
    s.swapEchoChannels = switches[6], s.phaseInvert = switches[7];
    return untouchedTail(s);
}

// Rows 9, 12, 18 and 19 have different left and right values somewhere, which exposes swapped
// channels. Fractions such as 340.001 must parse to the same double as the literal here, since the
// comparison is bitwise.
const PresetCase kPresetCases[] = {
    {2, [] { return presetSettings(9000, 9000, 100, 100, 12000, 12000, {4711, 4500, 4500, 4500, 4500, 4500, 3000, 1500, 0, 0}, {0, 1, 0, 1, 0, 0, 0, 1}); }},
    {5, [] { return presetSettings(9000, 9000, 900.09, 900.09, 10500, 10500, {10500, 0, 0, 0, 0, 0, 1500, 3000, 7500, 12000}, {0, 1, 0, 1, 0, 0, 0, 0}); }},
    {7, [] { return presetSettings(9750, 9750, 200, 200, 15000, 15000, {15000, 15000, 15000, 15000, 15000, 0, 0, 15000, 15000, 15000}, {0, 1, 0, 1, 0, 0, 0, 1}); }},
    {9, [] { return presetSettings(8250, 8250, 200, 200, 12000, 0, {}, {0, 0, 0, 0, 0, 1, 0, 0}); }},
    {12, [] { return presetSettings(11250, 8250, 240, 340.001, 10500, 12000, {}, {0, 0, 1, 0, 0, 1, 0, 1}); }},
    {15, [] { return presetSettings(9000, 9000, 272.727, 272.727, 10500, 10500, {}, {0, 0, 0, 1, 0, 0, 0, 0}); }},
    {17, [] { return presetSettings(14452, 14452, 2.6, 2.6, 8141, 8141, {}, {0, 0, 0, 1, 0, 0, 0, 1}); }},
    {18, [] { return presetSettings(9000, 10500, 22, 52, 30000, 21000, {}, {0, 0, 0, 0, 0, 1, 0, 1}); }},
    {19, [] { return presetSettings(1500, 1500, 70, 80, 150000, 150000, {0, 0, 0, 0, 0, 6000, 6000, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0}); }},
};

class CorvanePreset : public testing::TestWithParam<PresetCase> {};

TEST_P(CorvanePreset, SetsTheTableValues)
{
    const PresetCase c = GetParam();
    const auto presets = corvane().factoryPresets();
    // An assertion rather than an expectation, because the index below would run past a shorter
    // list.
    ASSERT_EQ(presets.size(), 20u);
    Instance instance(corvane());
    EchoSettings start;
    // Each 32-bit field starts as 0x7F7F7F7F, a number no row expects, so a field the preset
    // leaves out is noticed even where the row wants 0.
    std::memset(&start, 0x7F, sizeof start);
    instance.setSettings(untouchedTail(start));
    instance.applyPreset(presets[c.index].line);

    const EchoSettings expected = c.expected();
    const auto actual = instance.settings<EchoSettings>();
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof expected), 0) << presets[c.index].line;
}

INSTANTIATE_TEST_SUITE_P(Table, CorvanePreset, testing::ValuesIn(kPresetCases),
                         [](const auto &info) { return "preset" + std::to_string(info.param.index + 1); });

// Distinct values in every field, so that a field copied from the wrong
// place shows.
EchoSettings distinct(int32_t base)
{
    EchoSettings s;
    s.decayLeft = base + 1, s.decayRight = base + 2;
    // Both fractions are exact in binary, and a delay cut down to an integer on the way would
    // show.
    s.delayLeft = base + 3.5, s.delayRight = base + 4.25;
    s.initialVolumeLeft = base + 5, s.initialVolumeRight = base + 6;
    // With base 1000 the cuts run from 1007 to 1016 and the next field takes 1017, so neighbouring
    // fields do not share a value.
    for (int k = 0; k < 10; k++)
        s.eqCut[k] = base + 7 + k;
    s.continueBeyondSelection = base + 17, s.enableEq = base + 18, s.effectOnly = base + 19;
    s.lockLeftRight = base + 20, s.monoEcho = base + 21, s.echoBounce = base + 22;
    s.swapEchoChannels = base + 23, s.phaseInvert = base + 24, s.previewActive = base + 25, s.bypass = base + 26;
    return s;
}

TEST(CorvaneSettings, UpdateCopiesTheSoundButNotTheDialogSwitches)
{
    Instance source(corvane()), destination(corvane());
    // The bases give 1001 to 1026 against 2001 to 2026, so a wrong field also tells which instance
    // it came from.
    const EchoSettings from = distinct(1000), to = distinct(2000);
    source.setSettings(from);
    destination.setSettings(to);

    EXPECT_EQ(source.update(destination, 12345), 1);

    // Starts from the source's values and puts back the four fields the destination has to keep.
    EchoSettings expected = from;
    expected.effectOnly = to.effectOnly;
    expected.lockLeftRight = to.lockLeftRight;
    expected.previewActive = to.previewActive;
    expected.bypass = to.bypass;
    const auto actual = destination.settings<EchoSettings>();
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof expected), 0);
    const auto unchanged = source.settings<EchoSettings>();
    EXPECT_EQ(std::memcmp(&unchanged, &from, sizeof from), 0);
    // Both counts must be back at zero, so whatever locked the blocks during the update has also
    // unlocked them.
    EXPECT_EQ(source.settingsBlock().lockCount(), 0u);
    EXPECT_EQ(destination.settingsBlock().lockCount(), 0u);
}

}  // namespace
}  // namespace xfm::test
