// pulsane's settings (its query record and defaults are in test_identity.cpp):
// copying between instances, the factory presets, and no dialog without the
// trackbar the host registers.
#include <cstring>

#include "pulsane/settings.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

const Library &pulsane() { return plugin("pulsane"); }

std::vector<int32_t> fields(const ModulationSettings &s)
{
    std::vector<int32_t> values(16);
    std::memcpy(values.data(), &s, sizeof s);
    return values;
}

ModulationSettings fromFields(const std::vector<int32_t> &values)
{
    ModulationSettings s;
    std::memcpy(&s, values.data(), sizeof s);
    return s;
}

TEST(PulsaneSettings, UpdateCopiesAllButTheDestinationsLockAndPreview)
{
    Instance source(pulsane()), destination(pulsane());
    std::vector<int32_t> from(16), to(16);
    for (int i = 0; i < 16; i++) {
        from[i] = 1000 + i;
        to[i] = -1 - i;
    }
    from[1] = 0, from[14] = 1;  // lockLeftRight, previewActive of the source
    to[1] = 1, to[14] = 0;
    source.setSettings(fromFields(from));
    destination.setSettings(fromFields(to));

    EXPECT_EQ(source.update(destination), 1);

    std::vector<int32_t> expected = from;
    expected[1] = 1;
    expected[14] = 0;
    EXPECT_EQ(fields(destination.settings<ModulationSettings>()), expected);
    EXPECT_EQ(fields(source.settings<ModulationSettings>()), from);
    EXPECT_EQ(source.settingsBlock().lockCount(), 0u);
    EXPECT_EQ(destination.settingsBlock().lockCount(), 0u);
}

const char *const kFactoryLines[] = {
    "Absolute Cosine,3,1,1,30000,30000,120010,120010,9000,9000,1,1,0,0,0,0",
    "No Effect,3,0,1,0,0,1,1,0,0,1,1,0,0,0,0",
    "Hard Tremolo,3,0,1,43875,43875,177450,177450,0,0,2,2,0,0,0,0",
    "Slow Pan,3,0,0,14775,14775,73800,73800,0,18000,2,2,0,0,0,0",
    "Stereo Motion,3,0,0,12725,9100,19200,58800,0,18000,2,2,0,0,0,0",
    "Challenge: Support 1min,3,0,0,50000,41150,173400,128400,12176,24714,3,2,0,0,0,0",
    "Through the fan,3,0,1,42750,42750,276900,276900,0,0,5,5,0,0,0,0",
    "Weird Saws,3,0,0,15000,17500,163800,163800,4590,30942,4,5,0,0,0,0",
    "Peter Pan,3,0,0,14775,14775,150000,315000,0,18000,2,2,0,0,0,0",
    "ShoopShoop,3,0,1,42975,42975,163800,163800,4590,4590,4,4,0,0,0,0",
    "Slicer,3,1,1,50000,50000,180000,180000,4590,4590,3,3,0,0,0,0",
    "Normal Tremolo,3,0,1,25000,25000,120000,120000,0,0,1,1,0,0,0,0",
    "Neg Tremolo,3,0,1,25000,25000,120000,120000,0,0,1,1,1,1,0,0",
    "Fast Tremolo,3,0,1,30000,30000,180000,180000,0,0,2,2,0,0,10,10",
    "Smoothed Slicer,3,1,1,30000,30000,398790,398790,9000,9000,3,3,0,0,50,50",
    "120 bpm Me,3,1,1,30000,30000,60000,60000,9000,9000,6,6,0,0,0,0",
    "Sweep Pan,3,0,0,43875,43875,30000,30000,0,9000,2,2,0,0,0,0",
    "Precision bpm,3,0,1,43875,43875,60065,60065,0,0,3,3,0,0,0,0",
};

TEST(PulsaneSettings, RegistersTheEighteenFactoryPresetsInOrder)
{
    EXPECT_EQ(pulsane().presetSection(), "Pulsane v1.0");
    auto presets = pulsane().factoryPresets();
    ASSERT_EQ(presets.size(), std::size(kFactoryLines));
    for (std::size_t i = 0; i < presets.size(); i++) {
        EXPECT_EQ(presets[i].section, "Pulsane v1.0");
        EXPECT_EQ(presets[i].line, kFactoryLines[i]);
    }
}

TEST(PulsaneSettings, RecallingAPresetLeavesPreviewAndBypass)
{
    Instance instance(pulsane());
    std::vector<int32_t> before(16, 7);
    before[14] = 1;   // previewActive
    before[15] = 1;   // bypass
    instance.setSettings(fromFields(before));

    instance.applyPreset(kFactoryLines[12]);  // Neg Tremolo

    EXPECT_EQ(fields(instance.settings<ModulationSettings>()),
              (std::vector<int32_t>{0, 1, 25000, 25000, 120000, 120000, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1}));
}

// This program never registers the trackbar class the dialog's template
// names (and under Wine it has no display), so the dialog cannot be made:
// XfmSetup says so and changes nothing, and the dialog's procedure, called
// with no dialog, does nothing.
TEST(PulsaneSettings, DialogThatCannotBeMadeLeavesTheSettingsAlone)
{
    Instance instance(pulsane());
    instance.init();
    auto before = instance.settingsBytes();
    EXPECT_EQ(instance.setup(), -1);
    EXPECT_EQ(pulsane().dialogProc(nullptr, 0x0110, 0, 0), 0);
    EXPECT_EQ(instance.settingsBytes(), before);
    EXPECT_TRUE(instance.calls.empty());
}

}  // namespace
}  // namespace xfm::test
