// Each entry point of each plug-in with each of its allocations and locks
// failing in turn: it gives its documented result, calls no host service it
// should not, and leaves nothing allocated or locked. The number of
// allocations and locks is learnt from a run without failures, so that
// every one of them is made to fail once.
#include <cstring>
#include <functional>

#include "driver/dialog_host.h"
#include "tests/support.h"

#ifndef _WIN32
#  include "platform/dialog_testing.h"
#endif

namespace xfm::test {
namespace {

class Faults : public testing::TestWithParam<std::string> {
protected:
    const Library &library() { return plugin(GetParam()); }
};

#ifndef _WIN32
struct Counts {
    long allocations, locks;
};

// What one call of an entry point makes.
Counts countsOf(const std::function<void()> &call)
{
    const long allocations = xfmAllocationCalls(), locks = xfmLockCalls();
    call();
    return {xfmAllocationCalls() - allocations, xfmLockCalls() - locks};
}

enum class Failing { Allocation, Lock };

// Arms one failure, makes the call, disarms.
int32_t withFailure(Failing kind, long n, const std::function<int32_t()> &call)
{
    (kind == Failing::Allocation ? xfmFailAllocation : xfmFailLock)(int(n));
    const int32_t result = call();
    xfmFailAllocation(0);
    xfmFailLock(0);
    return result;
}

// Every failure a call can meet: each of its allocations, each of its locks.
std::vector<std::pair<Failing, long>> failuresOf(Counts counts)
{
    std::vector<std::pair<Failing, long>> failures;
    for (long n = 1; n <= counts.allocations; n++)
        failures.emplace_back(Failing::Allocation, n);
    for (long n = 1; n <= counts.locks; n++)
        failures.emplace_back(Failing::Lock, n);
    return failures;
}

std::string named(std::pair<Failing, long> failure)
{
    return std::string(failure.first == Failing::Allocation ? "allocation " : "lock ") +
           std::to_string(failure.second);
}

const std::vector<std::byte> pattern(std::size_t size)
{
    std::vector<std::byte> bytes(size);
    for (std::size_t i = 0; i < size; i++)
        bytes[i] = std::byte(0x30 + i % 7);
    return bytes;
}
#endif

// XfmInit and XfmDestroy: 0 when the settings block cannot be locked, the
// block untouched either way but for XfmInit's defaults.
TEST_P(Faults, InitAndDestroy)
{
    XFM_REQUIRE_STAND_IN();
#ifndef _WIN32
    const bool framlet = GetParam() == "framlet";
    const std::pair<const char *, int32_t (Instance::*)()> entries[] = {{"XfmInit", &Instance::init},
                                                                        {"XfmDestroy", &Instance::destroy}};
    for (const auto &[name, entry] : entries) {
        Instance instance(library());
        const auto bytes = pattern(instance.settingsBlock().size());
        instance.setSettingsBytes(bytes);
        const Counts counts = countsOf([&] { (instance.*entry)(); });
        EXPECT_EQ(counts.allocations, 0) << name;
        EXPECT_EQ(counts.locks, framlet ? 0 : 1) << name;
        for (const auto &failure : failuresOf(counts)) {
            SCOPED_TRACE(std::string(name) + ", " + named(failure));
            instance.setSettingsBytes(bytes);
            instance.calls.clear();
            const long live = xfmLiveBlocks();
            EXPECT_EQ(withFailure(failure.first, failure.second, [&] { return (instance.*entry)(); }), 0);
            EXPECT_EQ(instance.settingsBytes(), bytes);
            EXPECT_TRUE(instance.calls.empty());
            EXPECT_EQ(xfmLockedBlocks(), 0);
            EXPECT_EQ(xfmLiveBlocks(), live);
        }
    }
#endif
}

// XfmUpdate: 1 whatever happens; with either block unlockable nothing is
// copied.
TEST_P(Faults, Update)
{
    XFM_REQUIRE_STAND_IN();
#ifndef _WIN32
    Instance source(library()), destination(library());
    source.init();
    const auto sourceBytes = source.settingsBytes();
    const auto bytes = pattern(destination.settingsBlock().size());
    destination.setSettingsBytes(bytes);
    const Counts counts = countsOf([&] { source.update(destination); });
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.locks, GetParam() == "framlet" ? 0 : 2);
    for (const auto &failure : failuresOf(counts)) {
        SCOPED_TRACE(named(failure));
        destination.setSettingsBytes(bytes);
        EXPECT_EQ(withFailure(failure.first, failure.second, [&] { return source.update(destination); }), 1);
        EXPECT_EQ(destination.settingsBytes(), bytes);
        EXPECT_EQ(source.settingsBytes(), sourceBytes);
        EXPECT_TRUE(source.calls.empty() && destination.calls.empty());
        EXPECT_EQ(xfmLockedBlocks(), 0);
    }
#endif
}

// XfmDo: 1 before any host service when its working memory or its settings
// cannot be had; the audio untouched, everything it obtained released.
TEST_P(Faults, Do)
{
    XFM_REQUIRE_STAND_IN();
#ifndef _WIN32
    for (int16_t channels : {1, 2}) {
        Instance instance(library(), channels);
        instance.init();
        const auto wave = noise(3000, channels, 20000.0f, 7);
        instance.setWave(wave);
        instance.select(10, 2900);
        const Counts counts = countsOf([&] { EXPECT_EQ(instance.run(), 0); });
        if (GetParam() != "framlet") {
            EXPECT_GE(counts.allocations, 1) << "a block buffer at least";
            EXPECT_GE(counts.locks, 2) << "the settings and the block buffer at least";
        }
        for (const auto &failure : failuresOf(counts)) {
            SCOPED_TRACE(std::to_string(channels) + " channels, " + named(failure));
            instance.setWave(wave);
            instance.select(10, 2900);
            instance.calls.clear();
            const long live = xfmLiveBlocks();
            EXPECT_EQ(withFailure(failure.first, failure.second, [&] { return instance.run(); }), 1);
            EXPECT_TRUE(instance.calls.empty()) << describe(instance.calls.front());
            EXPECT_EQ(instance.wave(), wave);
            EXPECT_EQ(xfmLockedBlocks(), 0);
            EXPECT_EQ(xfmLiveBlocks(), live);
        }
    }
#endif
}

// XfmSetup: a dialog that cannot obtain its state or the settings ends as
// one that could not be created (-1) before the host hears of it. The host's
// confirm-at-once flag makes a dialog that starts end at once with OK.
TEST_P(Faults, Setup)
{
    XFM_REQUIRE_STAND_IN();
#ifndef _WIN32
    registerCommonControls();
    Instance instance(library());
    instance.init();
    XfmQueryInfo info = library().info();
    info.flags |= XFM_FLAG_CONFIRM_AT_ONCE;
    instance.context().queryInfo = &info;
    int32_t confirmed = 0;
    const Counts counts = countsOf([&] { confirmed = instance.setup(); });
    if (counts.allocations == 0 && counts.locks == 0)
        GTEST_SKIP() << GetParam() << " has no dialog that obtains memory (XfmSetup gives " << confirmed << ")";
    EXPECT_EQ(confirmed, 1);
    const auto bytes = instance.settingsBytes();
    for (const auto &failure : failuresOf(counts)) {
        SCOPED_TRACE(named(failure));
        instance.calls.clear();
        const long live = xfmLiveBlocks(), windows = xfmLiveWindows();
        EXPECT_EQ(withFailure(failure.first, failure.second, [&] { return instance.setup(); }), -1);
        EXPECT_TRUE(instance.calls.empty()) << describe(instance.calls.front());
        EXPECT_EQ(instance.settingsBytes(), bytes);
        EXPECT_EQ(xfmLockedBlocks(), 0);
        EXPECT_EQ(xfmLiveBlocks(), live);
        EXPECT_EQ(xfmLiveWindows(), windows);
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Plugins, Faults, testing::ValuesIn(builtPlugins()),
                         [](const auto &info) { return info.param; });

}  // namespace
}  // namespace xfm::test
