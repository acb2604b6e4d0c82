// What each plug-in tells the host about itself, one row a plug-in: the query
// record it fills and the defaults its XfmInit writes. The rows are the
// values the host and stored presets rely on, written out rather than derived
// from the plug-ins' own tables, so a change to a table shows here.
#include <algorithm>
#include <cstring>
#include <vector>

#include "corvane/settings.h"
#include "duvetta/settings.h"
#include "glistra/settings.h"
#include "host/catalogue.h"
#include "pulsane/settings.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

template <typename Settings>
std::vector<std::byte> bytesOf(const Settings &settings)
{
    std::vector<std::byte> bytes(sizeof settings);
    std::memcpy(bytes.data(), &settings, sizeof settings);
    return bytes;
}

// The settings block as XfmInit leaves it.
std::vector<std::byte> corvaneDefaults()
{
    EchoSettings s;
    std::memset(&s, 0, sizeof s);
    s.decayLeft = s.decayRight = 9000;
    s.delayLeft = s.delayRight = 200.0;
    s.initialVolumeLeft = s.initialVolumeRight = 15000;
    s.enableEq = 1;
    s.lockLeftRight = 1;
    return bytesOf(s);
}

std::vector<std::byte> pulsaneDefaults()
{
    const int32_t fields[] = {0, 1, 20000, 20000, 120000, 120000, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    static_assert(sizeof fields == sizeof(ModulationSettings));
    ModulationSettings s;
    std::memcpy(&s, fields, sizeof s);
    return bytesOf(s);
}

std::vector<std::byte> duvettaDefaults()
{
    MixerSettings s;
    std::memset(&s, 0, sizeof s);
    s.levelLeft = s.levelRight = s.levelMid = s.levelSide = 10000;
    s.gainMid = s.gainSide = 120;
    s.freqMid = s.freqSide = 1000.0;
    s.qMid = s.qSide = 0;
    s.enableEq = 1;
    s.lockLeftRight = 1;
    return bytesOf(s);
}

std::vector<std::byte> glistraDefaults()
{
    return bytesOf(StimulatorSettings{10000, 10000, 10000, 10000, 10000, 10000, 10000, 1, 0, 0, 0});
}

struct Identity {
    const char *plugin;
    const char *menuPath, *description;
    int32_t formatWord, flags, settingsSize;
    const char *paramTypes, *presetMask;
    std::vector<std::byte> (*defaults)();  // null: XfmInit leaves the block as it is
};

const Identity kIdentities[] = {
    {"corvane", "Delay Effects\\Corvane", "Corvane effect.", 60, 0x38055, 112, "llddllllllllllllllllllllll",
     "yyyyyyyyyyyyyyyyyyyyyyyynn", corvaneDefaults},
    {"pulsane", "Amplitude\\Pulsane", "Pulsane and Panning.", 48, 0x38015, 64, "llllllllllllllll",
     "yyyyyyyyyyyyyynn", pulsaneDefaults},
    {"duvetta", "Amplitude\\Duvetta", "Mix L, R, M and S components.", 40, 0x38015, 80, "llllllddllllllllll",
     "yyyyyyyyyyyynnnnnn", duvettaDefaults},
    {"glistra", "Filters\\Glistra", "Stimulates High Frequency contents.", 48, 0x38015, 44, "lllllllllll",
     "yyyyyyyyynn", glistraDefaults},
    {"framlet", "Special\\Framlet", "2352*n bytes select.", 12, 0x211, 8, "ll", "nn", nullptr},
};

void PrintTo(const Identity &identity, std::ostream *out) { *out << identity.plugin; }

std::vector<Identity> builtIdentities()
{
    std::vector<Identity> built;
    for (const std::string &name : builtPlugins())
        for (const Identity &identity : kIdentities)
            if (name == identity.plugin)
                built.push_back(identity);
    return built;
}

class PluginIdentity : public testing::TestWithParam<Identity> {
protected:
    const Library &library() { return plugin(GetParam().plugin); }
};

TEST_P(PluginIdentity, DescribesItself)
{
    const Identity &expected = GetParam();
    XfmQueryInfo info;
    std::memset(&info, 0xAB, sizeof info);
    int32_t result = library().query(&info);

    EXPECT_EQ(result & 0xFFFF, 0x485);
    EXPECT_STREQ(info.menuPath, expected.menuPath);
    EXPECT_STREQ(info.description, expected.description);
    EXPECT_GT(strnlen(info.copyright, sizeof info.copyright), 0u);
    EXPECT_EQ(info.formatWord, expected.formatWord);
    EXPECT_EQ(info.notWritten[0], 0xAB);
    EXPECT_EQ(info.notWritten[1], 0xAB);
    EXPECT_EQ(info.flags, expected.flags);
    EXPECT_EQ(info.settingsSize, expected.settingsSize);
    EXPECT_STREQ(info.paramTypes, expected.paramTypes);
    EXPECT_STREQ(info.presetMask, expected.presetMask);

    // The catalogue the other hosts read names the same menu path.
    const CataloguePlugin *entry = findCataloguePlugin(expected.plugin);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->menu, expected.menuPath);
}

// Every field is written, whatever the block held before: two fills with no
// bit in common. framlet's block is one that nothing reads or writes.
TEST_P(PluginIdentity, InitWritesEveryDefault)
{
    const Identity &expected = GetParam();
    for (std::byte fill : {std::byte{0x5A}, std::byte{0xA5}}) {
        const std::vector<std::byte> before(expected.settingsSize, fill);
        Instance instance(library());
        instance.setSettingsBytes(before);
        ASSERT_EQ(instance.init(), 1);
        EXPECT_EQ(instance.settingsBytes(), expected.defaults ? expected.defaults() : before)
            << "filled with " << int(fill);
        EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
    }
}

// A plug-in added to the build without a row would pass unseen.
TEST(PluginIdentities, CoverEveryPluginOfTheBuild)
{
    for (const std::string &name : builtPlugins())
        EXPECT_TRUE(std::any_of(std::begin(kIdentities), std::end(kIdentities),
                                [&](const Identity &identity) { return name == identity.plugin; }))
            << name << " has no row";
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginIdentity, testing::ValuesIn(builtIdentities()),
                         [](const testing::TestParamInfo<Identity> &info) { return std::string(info.param.plugin); });

}  // namespace
}  // namespace xfm::test
