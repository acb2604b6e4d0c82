// XfmUpdate, XfmInit and XfmDestroy of one plug-in (XFM_FUZZ_PLUGIN) on
// settings blocks holding anything, with any lock failing. XfmUpdate always
// returns 1 and copies exactly its documented fields, bit for bit, from the
// source onto the destination (none when a lock failed); the source and the
// destination's other fields keep their bits. XfmInit writes the defaults
// (or returns 0 and writes nothing), XfmDestroy changes nothing. No call
// reaches the host, nothing is left locked or allocated.
#include <algorithm>
#include <cstring>

#include "driver/instance.h"
#include "driver/presets.h"
#include "platform/testing.h"
#include "tests/fuzz/check.h"
#include "tests/fuzz/plugins.h"
#include "tests/fuzz/values.h"

namespace xfm::fuzz {
namespace {

// Set once by LLVMFuzzerInitialize and read by each later step. The pointers go to function-local
// statics there, so they stay good for the whole process.
const Library *library;
const PluginFacts *facts;
const SettingsLayout *layout;
std::vector<std::byte> defaults;

int anyLockFailure(Input &in)
{
    // One byte decides: three values in four mean no failure, the rest name the first, second or
    // third lock. Byte 7 has 7 % 4 = 3 and 7 >> 2 = 1, so the second lock fails.
    const uint8_t choice = in.byte();
    return choice % 4 == 3 ? 1 + (choice >> 2) % 3 : 0;
}

bool copied(std::size_t index)
{
    return std::find(facts->copiedByUpdate.begin(), facts->copiedByUpdate.end(), int(index)) !=
           facts->copiedByUpdate.end();
}

void step(Input &in, Instance &a, Instance &b)
{
    Instance &first = in.flag() ? a : b;
    Instance &second = in.flag() ? a : b;  // may be the same instance
    settleSettings(in, first, *layout);
    if (&second != &first)
        settleSettings(in, second, *layout);
    // Taken after the settings are settled and before the call, so that a difference later can
    // come from the entry point alone.
    const auto firstBefore = first.settingsBytes(), secondBefore = second.settingsBytes();
    const int lockFailure = anyLockFailure(in);
    const uint8_t entry = in.byte() % 3;
    first.calls.clear();
    second.calls.clear();
    // Both counters are running totals, so the checks below work on differences.
    const long locks = xfmLockCalls(), allocations = xfmAllocationCalls();
    xfmFailLock(lockFailure);
    int32_t result;
    if (entry == 0)
        result = first.update(second, in.raw<int32_t>());
    else if (entry == 1)
        result = first.init();
    else
        result = first.destroy();
    // Disarmed at once, before the checks and the next step take locks of their own.
    xfmFailLock(0);
    // An armed failure counts if the call got as far as that lock. With lockFailure 2 and one lock
    // taken, nothing failed and the call must have its full effect.
    const bool failed = lockFailure > 0 && lockFailure <= xfmLockCalls() - locks;

    FUZZ_CHECK(xfmLockedBlocks() == 0, "entry %d left %ld blocks locked", entry, xfmLockedBlocks());
    FUZZ_CHECK(xfmAllocationCalls() == allocations, "entry %d allocated memory", entry);
    FUZZ_CHECK(first.calls.empty() && second.calls.empty(), "entry %d called the host", entry);
    const auto firstAfter = first.settingsBytes(), secondAfter = second.settingsBytes();
    const bool framlet = facts->statusText == nullptr;

    if (entry == 0) {
        FUZZ_CHECK(result == 1, "XfmUpdate returned %d", result);
        for (const auto &f : layout->fields()) {
            const bool takesSource = copied(f.index) && !failed;
            // When source and destination are one instance both snapshots are equal, so either
            // choice asks that the field keep its bits.
            const std::byte *want = (takesSource ? firstBefore : secondBefore).data() + f.offset;
            // Compared as bytes, since a NaN differs from itself and -0.0 equals 0.0 as numbers.
            FUZZ_CHECK(std::memcmp(secondAfter.data() + f.offset, want, f.size()) == 0,
                       "XfmUpdate: destination field %zu %s", f.index,
                       takesSource ? "is not the source's" : "changed");
        }
        if (&first != &second)
            FUZZ_CHECK(firstAfter == firstBefore, "XfmUpdate changed its source");
    } else if (entry == 1) {
        FUZZ_CHECK(result == (failed ? 0 : 1), "XfmInit returned %d (lock %s)", result, failed ? "failed" : "held");
        // A plug-in without a status text must leave its settings alone here, yet still return 1.
        if (framlet || failed)
            FUZZ_CHECK(firstAfter == firstBefore, "XfmInit wrote without its lock (or framlet wrote)");
        else
            FUZZ_CHECK(firstAfter == defaults, "XfmInit did not write the defaults");
    } else {
        FUZZ_CHECK(result == (failed ? 0 : 1), "XfmDestroy returned %d", result);
        FUZZ_CHECK(firstAfter == firstBefore, "XfmDestroy changed the settings");
    }
}

}  // namespace
}  // namespace xfm::fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    using namespace xfm;
    static Library plugin(findPlugin(XFM_FUZZ_PLUGIN));
    static SettingsLayout settingsLayout(plugin.info().paramTypes, plugin.info().presetMask);
    fuzz::library = &plugin;
    fuzz::layout = &settingsLayout;
    fuzz::facts = &fuzz::pluginFacts(XFM_FUZZ_PLUGIN);
    // The reference is what XfmInit itself writes on a new instance, so later steps test that it
    // writes the same bytes whatever the block held before.
    Instance instance(plugin);
    instance.init();
    fuzz::defaults = instance.settingsBytes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace xfm;
    fuzz::Input in(data, size);
    // Counted outside the inner scope, whose end destroys both instances before the count is
    // compared.
    const long liveBefore = xfmLiveBlocks();
    {
        Instance a(*fuzz::library), b(*fuzz::library);
        a.init();
        b.init();
        for (int steps = 1 + in.byte() % 8; steps > 0; steps--)
            fuzz::step(in, a, b);
    }
    FUZZ_CHECK(xfmLiveBlocks() == liveBefore, "blocks left allocated");
    return 0;
}
