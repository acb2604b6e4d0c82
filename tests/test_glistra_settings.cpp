// glistra towards the host (its query record and defaults are in
// test_identity.cpp): what one instance hands another, its factory presets
// and the dialog entry points.
#include <cstring>

#include "driver/presets.h"
#include "glistra/settings.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

// Checks how settings enter and leave a glistra instance, through update between two instances,
// through the preset callback, and through a preset line applied to one instance. Each test writes
// known values first, calls one entry point and reads the block back field by field, so a field
// that moves or is skipped shows. The preset line applied in the last test is one the registration
// test expects.
const Library &glistra() { return plugin("glistra"); }

TEST(GlistraSettings, UpdateCopiesTheSoundButNotTheSwitches)
{
    Instance source(glistra()), destination(glistra());
    // Every field differs between the two blocks, so each check below tells a copied value from a
    // kept one. The lock is 0 here and 1 in the destination, where it must stay 1.
    source.setSettings(StimulatorSettings{1, 2, 3, 4, 5, 6, 7, 0, 1, 1, 1});
    destination.setSettings(StimulatorSettings{11, 12, 13, 14, 15, 16, 17, 1, 0, 0, 0});

    EXPECT_EQ(source.update(destination, 12345), 1);

    auto d = destination.settings<StimulatorSettings>();
    EXPECT_EQ(d.mixLeft, 1);
    EXPECT_EQ(d.mixRight, 2);
    EXPECT_EQ(d.driveLeft, 3);
    EXPECT_EQ(d.driveRight, 4);
    EXPECT_EQ(d.cutoffLeft, 5);
    EXPECT_EQ(d.cutoffRight, 6);
    EXPECT_EQ(d.stereoSpread, 7);
    EXPECT_EQ(d.lockLeftRight, 1);
    EXPECT_EQ(d.effectOnly, 0) << "effect only stays the destination's";
    EXPECT_EQ(d.previewActive, 0);
    EXPECT_EQ(d.bypass, 0);
    EXPECT_EQ(source.settings<StimulatorSettings>().mixLeft, 1) << "the source is left alone";
    // A count of zero means update released every lock it took on either block.
    EXPECT_EQ(source.settingsBlock().lockCount(), 0u);
    EXPECT_EQ(destination.settingsBlock().lockCount(), 0u);
}

// The callback is a plain function with no context of its own, so it collects here; a test must
// clear this before it registers.
std::vector<std::string> registered;
void XFM_CALL recordPreset(const char *section, const char *line, XfmHostValue hostValue)
{
    registered.push_back(std::string(section) + "|" + line + "|" + std::to_string(hostValue));
}

TEST(GlistraSettings, RegistersTheNineFactoryPresetsInOrder)
{
    char section[64];
    // Leaves no zero byte in the buffer, so the comparison passes only if the plug-in writes its
    // own terminator.
    std::memset(section, 0x7F, sizeof section);
    registered.clear();
    // With index 0 the host value carries the address of the buffer for the section name, and the
    // callback is not called. With index 1 it is handed unchanged to each callback, here as 4711.
    EXPECT_EQ(glistra().defaultPresets(0, recordPreset, reinterpret_cast<XfmHostValue>(section)), 1);
    EXPECT_STREQ(section, "Glistra v1.1");
    EXPECT_TRUE(registered.empty());

    EXPECT_EQ(glistra().defaultPresets(1, recordPreset, 4711), 1);
    const std::vector<std::string> expected = {
        "Glistra v1.1|Aggressive Drive,3,6000,6000,18000,18000,5000,5000,7400,1,0|4711",
        "Glistra v1.1|Deep Highs,3,4000,4000,17920,17920,4000,4000,0,1,0|4711",
        "Glistra v1.1|Gimme that MP3,3,4000,4000,17920,17920,4000,4000,0,1,0|4711",
        "Glistra v1.1|Subtle Enhance,3,17060,17060,7920,7920,4000,4000,7400,1,0|4711",
        "Glistra v1.1|Ultra highs,3,6000,6000,19600,19600,12000,12000,7400,1,0|4711",
        "Glistra v1.1|R Rocks,3,15060,17060,7920,9920,4000,6000,7400,0,0|4711",
        "Glistra v1.1|Effect Only Check,3,10000,10000,18000,18000,4000,4000,7400,1,1|4711",
        "Glistra v1.1|Just a touch,3,4000,4000,16000,16000,6000,6000,8000,1,0|4711",
        "Glistra v1.1|Wider Stereo Image,3,10000,10000,12000,12000,4000,4000,18000,1,0|4711",
    };
    EXPECT_EQ(registered, expected);
}

TEST(GlistraSettings, PresetsSetFieldsZeroToEightOnly)
{
    Instance instance(glistra());
    instance.init();
    auto s = instance.settings<StimulatorSettings>();
    // Set after init, whose defaults are 0 for both, so a 1 that survives the preset shows it left
    // them alone.
    s.previewActive = 1;
    s.bypass = 1;
    instance.setSettings(s);

    // After the name and the 3 come nine values in field order: 15060 goes to mixLeft, 17060 to
    // mixRight, and the last 0 to effectOnly. Left and right differ in each pair, so a swap would
    // show.
    instance.applyPreset("R Rocks,3,15060,17060,7920,9920,4000,6000,7400,0,0");
    s = instance.settings<StimulatorSettings>();
    EXPECT_EQ(s.mixLeft, 15060);
    EXPECT_EQ(s.mixRight, 17060);
    EXPECT_EQ(s.driveLeft, 7920);
    EXPECT_EQ(s.driveRight, 9920);
    EXPECT_EQ(s.cutoffLeft, 4000);
    EXPECT_EQ(s.cutoffRight, 6000);
    EXPECT_EQ(s.stereoSpread, 7400);
    EXPECT_EQ(s.lockLeftRight, 0);
    EXPECT_EQ(s.effectOnly, 0);
    EXPECT_EQ(s.previewActive, 1);
    EXPECT_EQ(s.bypass, 1);
}

}  // namespace
}  // namespace xfm::test
