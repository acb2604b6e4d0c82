// duvetta hands its settings on to another instance and registers its
// factory presets (its query record and defaults are in test_identity.cpp).
#include <cstring>

#include "duvetta/settings.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

// Checks what update copies between two instances and what defaultPresets reports. The update
// tests give source and destination different values in each field, then compare whole structs
// byte for byte, so a field wrongly copied or left out shows up. The preset test passes a callback
// that appends to a shared list, which has to be emptied before the first call.
const Library &duvetta() { return plugin("duvetta"); }

// Numbers the integer fields upwards from base in the order of the array: base 100 gives levelLeft
// 100, lockLeftRight 109 and bypass 115. Bases 100 and 500 give ranges that do not overlap, so
// each value tells which block and field it came from.
MixerSettings distinctValues(int32_t base, double real)
{
    MixerSettings s;
    int32_t *integers[] = {&s.levelLeft, &s.levelRight, &s.levelMid, &s.levelSide, &s.gainMid, &s.gainSide,
                           &s.qMid, &s.qSide, &s.enableEq, &s.lockLeftRight, &s.muteLeft, &s.muteRight,
                           &s.muteMid, &s.muteSide, &s.previewActive, &s.bypass};
    for (int32_t *field : integers)
        *field = base++;
    s.freqMid = real;
    // The half keeps the two frequencies apart, so swapping them would be noticed.
    s.freqSide = real + 0.5;
    return s;
}

TEST(DuvettaSettings, UpdateCopiesAllButTheLockPreviewAndBypassSwitches)
{
    Instance source(duvetta()), destination(duvetta());
    const MixerSettings from = distinctValues(100, 1234.25);
    const MixerSettings to = distinctValues(500, 77.125);
    source.setSettings(from);
    destination.setSettings(to);

    EXPECT_EQ(source.update(destination), 1);

    // Starts from the source and takes back three fields of the destination: lockLeftRight stays
    // 509 rather than becoming 109.
    MixerSettings expected = from;
    expected.lockLeftRight = to.lockLeftRight;
    expected.previewActive = to.previewActive;
    expected.bypass = to.bypass;
    const auto got = destination.settings<MixerSettings>();
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
    // A copy in the wrong direction would change the source.
    const auto unchanged = source.settings<MixerSettings>();
    EXPECT_EQ(std::memcmp(&unchanged, &from, sizeof from), 0);
    EXPECT_EQ(source.settingsBlock().lockCount(), 0u);
    EXPECT_EQ(destination.settingsBlock().lockCount(), 0u);
}

TEST(DuvettaSettings, UpdateWithABlockThatCannotBeLockedCopiesNothing)
{
    XFM_REQUIRE_STAND_IN();
#ifndef _WIN32
    for (int failingLock : {1, 2}) {  // the source's, then the destination's
        Instance source(duvetta()), destination(duvetta());
        source.setSettings(distinctValues(100, 1234.25));
        const MixerSettings to = distinctValues(500, 77.125);
        destination.setSettings(to);

        xfmFailLock(failingLock);
        int32_t result = source.update(destination);
        // Disarmed before the settings are read back, so that a failure still pending cannot
        // strike a later lock.
        xfmFailLock(0);

        // The result is 1 here as well, so only the destination's bytes show that nothing was
        // copied.
        EXPECT_EQ(result, 1);
        const auto got = destination.settings<MixerSettings>();
        EXPECT_EQ(std::memcmp(&got, &to, sizeof got), 0) << "lock " << failingLock;
        EXPECT_EQ(xfmLockedBlocks(), 0) << "lock " << failingLock;
    }
#endif
}

struct Registered {
    std::string section, line;
    XfmHostValue hostValue;
};
// At namespace scope because the callback is a plain function and cannot capture a local list.
std::vector<Registered> registered;

void XFM_CALL recordPreset(const char *section, const char *line, XfmHostValue hostValue)
{
    registered.push_back({section, line, hostValue});
}

TEST(DuvettaSettings, RegistersTheTwelveFactoryPresetsInOrder)
{
    char section[64];
    // Non-zero filler: the terminating zero that the string comparison needs has to be written by
    // the call.
    std::memset(section, 0x7F, sizeof section);
    registered.clear();
    // In mode 0 the host value carries the address of the buffer that receives the section name;
    // in mode 1 it is handed through to the callback.
    EXPECT_EQ(duvetta().defaultPresets(0, recordPreset, reinterpret_cast<XfmHostValue>(section)), 1);
    EXPECT_STREQ(section, "Duvetta v1.0");
    EXPECT_TRUE(registered.empty()) << "mode 0 registers nothing";

    const XfmHostValue hostValue = 0x1234567;
    EXPECT_EQ(duvetta().defaultPresets(1, recordPreset, hostValue), 1);
    const char *const lines[] = {
        "Vocal 14k'ed (definition),3,14000,14000,13500,10000,180,120,14000,800,0,0,1,1",
        "Vocal a little softer,3,20000,20000,9000,10000,150,120,8000,800,0,0,1,1",
        "S only,3,0,0,10000,20000,150,120,8000,800,0,0,1,1",
        "Vocal off (too bad no bass),3,20000,20000,0,10000,180,120,50,800,0,0,0,1",
        "Start here,3,12000,12000,10000,10000,150,120,1000,800,0,0,1,1",
        "Vocal off (with Bass!),3,20000,20000,0,10000,180,120,50,800,0,0,1,1",
        "Stereo reconstruction,3,12684,12684,6586,9391,240,170,50,6399.37,0,0,1,1",
        "Stereo offset panned,3,14000,14000,5391,7805,240,170,50,6399.37,0,0,1,1",
        "M only (mono signal),3,0,0,20000,10000,150,120,8000,800,0,0,1,1",
        "Vocal 8k'ed (bright),3,14000,14000,13500,10000,170,120,8000,800,0,0,1,1",
        "Light pan L,3,12000,12000,10000,16000,120,170,1000,4525.04,0,0,1,1",
        "Light pan R,3,12000,12000,10000,4000,120,170,1000,4525.04,0,0,1,1",
    };
    // Stops the test on a wrong count, so the loop cannot index past the end of lines.
    ASSERT_EQ(registered.size(), std::size(lines));
    for (std::size_t i = 0; i < registered.size(); i++) {
        EXPECT_EQ(registered[i].line, lines[i]);
        EXPECT_EQ(registered[i].section, "Duvetta v1.0");
        EXPECT_EQ(registered[i].hostValue, hostValue);
    }
}

}  // namespace
}  // namespace xfm::test
