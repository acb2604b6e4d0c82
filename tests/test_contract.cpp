// What every plug-in owes the host, whatever it does: its exports, a query
// record that agrees with itself, presets that fit its settings, and every
// lock it takes released again.
#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <functional>
#include <numeric>

#include <xmmintrin.h>

#include "driver/presets.h"
#include "host/catalogue.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

class Contract : public testing::TestWithParam<std::string> {
protected:
    const Library &library() { return plugin(GetParam()); }
};

TEST_P(Contract, ExportsTheEntryPointsByOrdinalAndName)
{
    const std::pair<int, const char *> exports[] = {
        {2, "QueryXfm"}, {3, "XfmInit"}, {4, "XfmSetup"}, {5, "XfmDo"}, {6, "XfmDestroy"},
        {7, "_XfmUpdate@12"}, {21, "XfmDefaultPresets"}, {100, "DIALOGMsgProc"},
    };
    for (auto [ordinal, name] : exports) {
        FARPROC byOrdinal = library().exportByOrdinal(ordinal);
        EXPECT_NE(byOrdinal, nullptr) << name;
        EXPECT_EQ(byOrdinal, library().exportByName(name)) << name;
    }
    EXPECT_EQ(library().exportByOrdinal(1), nullptr);
    EXPECT_EQ(library().exportByOrdinal(8), nullptr);
}

TEST_P(Contract, QueryRecordAgreesWithItself)
{
    const XfmQueryInfo &info = library().info();
    EXPECT_EQ(library().queryResult() & 0xFFFF, 0x485);
    EXPECT_NE(std::strchr(info.menuPath, '\\'), nullptr) << "every plug-in has a category";
    EXPECT_EQ(info.flags & XFM_FLAG_CONFIRM_AT_ONCE, 0) << "bit 31 is the host's";

    SettingsLayout layout(info.paramTypes, info.presetMask);
    EXPECT_EQ(layout.size(), std::size_t(info.settingsSize));
    std::string mask = info.presetMask;
    EXPECT_TRUE(std::is_sorted(mask.rbegin(), mask.rend())) << "the 'n' parameters come last: " << mask;
}

int presetsRegistered = 0;
void XFM_CALL countPreset(const char *, const char *, XfmHostValue) { presetsRegistered++; }

TEST_P(Contract, FactoryPresetsFitTheSettings)
{
    char section[128];
    std::memset(section, 0, sizeof section);
    presetsRegistered = 0;
    EXPECT_EQ(library().defaultPresets(0, countPreset, reinterpret_cast<XfmHostValue>(section)), 1);
    EXPECT_EQ(presetsRegistered, 0) << "mode 0 registers nothing";

    auto presets = library().factoryPresets();
    Instance instance(library());
    ASSERT_EQ(instance.init(), 1);
    for (const auto &preset : presets) {
        EXPECT_STREQ(preset.section.c_str(), section);
        EXPECT_NO_THROW(instance.applyPreset(preset.line)) << preset.line;
    }
}

TEST_P(Contract, EveryEntryPointReleasesItsLocks)
{
    for (int16_t channels : {1, 2}) {
        Instance instance(library(), channels);
        Instance other(library(), channels);
        instance.setWave(std::vector<float>(size_t(channels) * 3000, 1000.0f));
        instance.select(100, 2600);

        EXPECT_EQ(instance.init(), 1);
        EXPECT_EQ(other.init(), 1);
        EXPECT_EQ(instance.run(), 0);
        EXPECT_EQ(instance.update(other), 1);
        EXPECT_EQ(instance.destroy(), 1);
        EXPECT_EQ(instance.destroy(), 1);
        EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
        EXPECT_EQ(other.settingsBlock().lockCount(), 0u);
        EXPECT_FALSE(instance.outOfRange);
    }
}

TEST_P(Contract, NothingIsLeftAllocatedOrLocked)
{
    XFM_REQUIRE_STAND_IN();
#ifndef _WIN32
    long before = xfmLiveBlocks();
    {
        Instance instance(library(), 2);
        instance.setWave(std::vector<float>(2 * 5000, -300.0f));
        instance.init();
        instance.run();
        EXPECT_EQ(xfmLockedBlocks(), 0);
        EXPECT_EQ(xfmLiveBlocks(), before + 1) << "only the host's settings block is left";
    }
    EXPECT_EQ(xfmLiveBlocks(), before);
#endif
}

TEST_P(Contract, InitOnABlockThatCannotBeLockedWritesNothing)
{
    XFM_REQUIRE_STAND_IN();
#ifndef _WIN32
    Instance instance(library());
    const std::vector<std::byte> pattern(instance.settingsBlock().size(), std::byte{0x3C});
    instance.setSettingsBytes(pattern);
    xfmFailLock(1);
    int32_t result = instance.init();
    xfmFailLock(0);
    bool framlet = GetParam() == "framlet";  // framlet's XfmInit never locks
    EXPECT_EQ(result, framlet ? 1 : 0);
    EXPECT_EQ(instance.settingsBytes(), pattern);

    xfmFailLock(1);
    result = instance.destroy();
    xfmFailLock(0);
    EXPECT_EQ(result, framlet ? 1 : 0);
#endif
}

// A host may hand over samples that are not finite. The run that gets them
// may well come out NaN, but the module-wide filter memories that outlive it
// must not carry NaN into every later run of the process.
TEST_P(Contract, NonFiniteSamplesSpoilNoLaterRunForGood)
{
    FreshPlugin fresh(GetParam());
    {
        Instance poisoned(fresh.library(), 2);
        ASSERT_EQ(poisoned.init(), 1);
        // Early, so that an echo brings them round again within the run.
        auto wave = noise(20000, 2);
        for (int i = 20; i < 26; i++)
            wave[i] = i % 2 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        poisoned.setWave(wave);
        ASSERT_EQ(poisoned.run(), 0);
    }
    // Long enough for several blocks of every engine.
    Instance later(fresh.library(), 2);
    ASSERT_EQ(later.init(), 1);
    later.setWave(noise(1300000, 2, 8000.0f, 5));
    ASSERT_EQ(later.run(), 0);
    const auto &out = later.wave();
    EXPECT_TRUE(std::all_of(out.end() - 2000, out.end(), [](float s) { return std::isfinite(s); }))
        << "the end of a clean run after a poisoned one is still not finite";
}

// The kernels change the SSE control state while they run; the host must get
// its own back from every entry point, with no exception flag it had raised
// cleared, and its x87 control word untouched, whatever state it called in
// with. (Flags the plug-in's own arithmetic raises may stay raised, as after
// any arithmetic.)
TEST_P(Contract, EveryEntryPointHandsBackTheFloatingPointControlState)
{
    struct FloatState {
        unsigned int mxcsr;
        uint16_t x87;
    };
    const auto current = [] {
        FloatState state{_mm_getcsr(), 0};
        __asm__ volatile("fnstcw %0" : "=m"(state.x87));
        return state;
    };
    const auto enter = [](FloatState state) {
        _mm_setcsr(state.mxcsr);
        __asm__ volatile("fldcw %0" : : "m"(state.x87));
    };
    const FloatState own = current();
    // The usual states of both systems; and one with flush-to-zero,
    // rounding toward zero, the precision flag raised and the x87 unit at
    // 24-bit precision.
    const FloatState hostStates[] = {{0x1F80, 0x037F}, {0x1F80, 0x027F}, {0xFFA0, 0x007F}};
    for (const FloatState &host : hostStates) {
        for (int16_t channels : {1, 2}) {
            Instance instance(library(), channels);
            Instance other(library(), channels);
            instance.setWave(noise(40000, channels));
            XfmQueryInfo info{};
            const std::pair<const char *, std::function<void()>> calls[] = {
                {"QueryXfm", [&] { library().query(&info); }},
                {"XfmInit", [&] { instance.init(); }},
                {"XfmInit", [&] { other.init(); }},
                {"XfmDo", [&] { instance.run(); }},
                {"XfmUpdate", [&] { instance.update(other); }},
                {"XfmDefaultPresets", [&] { library().factoryPresets(); }},
                {"XfmDestroy", [&] { instance.destroy(); }},
            };
            for (auto &[name, call] : calls) {
                enter(host);
                call();
                const FloatState after = current();
                enter(own);
                const unsigned int flags = 0x3F;
                EXPECT_EQ(after.mxcsr & ~flags, host.mxcsr & ~flags) << name << ", " << channels << " channel(s)";
                EXPECT_EQ(after.mxcsr & host.mxcsr & flags, host.mxcsr & flags) << name << ", " << channels
                                                                                << " channel(s)";
                EXPECT_EQ(after.x87, host.x87) << name << ", " << channels << " channel(s)";
            }
        }
    }
}

// The catalogue's layouts are what the command-line host and the LV2 bundle
// offer: material of an offered channel count the plug-in processes (with
// its defaults, long enough for corvane's first echo), any other it hands
// back as it was. A plug-in for any number of channels touches no sample.
TEST_P(Contract, ProcessesJustTheChannelCountsItsCatalogueEntryOffers)
{
    const CataloguePlugin *entry = findCataloguePlugin(GetParam().c_str());
    ASSERT_NE(entry, nullptr);
    for (int16_t channels : {1, 2, 3, 8}) {
        const bool offered = channels >= entry->fewestChannels && channels <= entry->mostChannels;
        Instance instance(library(), channels);
        ASSERT_EQ(instance.init(), 1);
        const auto input = noise(20000, channels);
        instance.setWave(input);
        instance.select(0, 19999);
        instance.run();
        if (!offered || entry->mostChannels == CATALOGUE_ANY_CHANNELS)
            EXPECT_EQ(instance.wave(), input) << channels << " channel(s)";
        else
            EXPECT_NE(instance.wave(), input) << channels << " channel(s)";
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, Contract, testing::ValuesIn(builtPlugins()),
                         [](const auto &info) { return info.param; });

}  // namespace
}  // namespace xfm::test
