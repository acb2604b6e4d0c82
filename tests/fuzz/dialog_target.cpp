// The settings dialog of one plug-in (XFM_FUZZ_PLUGIN) used by someone who
// presses anything: any sequence of clicks, typed texts, scroll requests,
// thumb drags, keys, focus moves and the host's preview and preset notices,
// through the headless dialog manager of the platform stand-in, on settings
// holding anything. However the dialog ends, it gives one of its results,
// releases the settings block, frees its state and leaves no window behind;
// every field it changed that the engines take only within some bounds lies
// within them, unless it holds a value the dialog was handed.
#include <algorithm>
#include <cstring>

#include "driver/presets.h"
#include "platform/dialog_testing.h"
#include "platform/testing.h"
#include "tests/dialog_driver.h"
#include "tests/fuzz/check.h"
#include "tests/fuzz/plugins.h"
#include "tests/fuzz/values.h"

namespace xfm::fuzz {
namespace {

const Library *library;
const SettingsLayout *layout;
std::vector<std::string> presetLines;

using Step = DialogDriver::Step;

// Every limited field the dialog changed lies within its limits, or holds
// what one of them held before (a copy, not a value of the dialog's own; bit
// for bit, so that a copied NaN counts as a copy).
void checkLimits(const std::vector<std::byte> &before, const std::vector<std::byte> &after)
{
    const auto &limits = pluginFacts(XFM_FUZZ_PLUGIN).dialogLimits;
    for (const DialogLimit &limit : limits) {
        const SettingsField &field = layout->fields()[std::size_t(limit.field)];
        if (std::memcmp(&before[field.offset], &after[field.offset], field.size()) == 0)
            continue;
        const double v = std::visit([](auto x) { return double(x); }, readField(after, field));
        const bool handed = std::any_of(limits.begin(), limits.end(), [&](const DialogLimit &other) {
            const SettingsField &from = layout->fields()[std::size_t(other.field)];
            return from.size() == field.size() &&
                   std::memcmp(&before[from.offset], &after[field.offset], field.size()) == 0;
        });
        FUZZ_CHECK(handed || (v >= limit.low && v <= limit.high), "the dialog set field %d to %g", limit.field, v);
    }
}

// The dialog's controls, found once it is open.
struct Controls {
    std::vector<int> ids;
    int pick(uint8_t choice) const { return ids.empty() ? 1 : ids[choice % ids.size()]; }
};

Step anyStep(Input &in, const Controls &controls)
{
    const uint8_t op = in.byte() % 11;
    const uint8_t choice = in.byte();
    const int id = controls.pick(choice);
    switch (op) {
    case 0: return [=](DialogDriver &d) { d.click(id); };
    case 1: {
        static const char *const texts[] = {"", "0", "-1", "12.5", "100", "100.1", "1e9", "nan", "inf", "-0",
                                            "15000", "4999", "20000.5", "abc", ".", "-", "99999999999999999999"};
        std::string text = in.flag() ? texts[in.byte() % (sizeof texts / sizeof texts[0])] : in.text(24);
        return [=](DialogDriver &d) { d.type(id, text); };
    }
    case 2: return [=](DialogDriver &d) { d.focus(id); };
    case 3: {
        const int code = in.byte() % 10;
        const int thumb = anyInteger(in);
        return [=](DialogDriver &d) { d.scroll(id, code, thumb); };
    }
    case 4: {
        const int position = anyInteger(in);
        return [=](DialogDriver &d) { d.dragThumb(id, position); };
    }
    case 5: {
        static const int keys[] = {VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_HOME,
                                   VK_LEFT,   VK_UP,     VK_RIGHT, VK_DOWN, VK_F1,  0x09};
        const int key = keys[in.byte() % (sizeof keys / sizeof keys[0])];
        return [=](DialogDriver &d) { d.pressKey(key); };
    }
    case 6: {
        const int code = in.byte() % 6;
        return [=](DialogDriver &d) { d.previewNotice(code); };
    }
    case 7: {
        static const int codes[] = {101, 106, 0, 102};
        const int code = codes[in.byte() % 4];
        return [=](DialogDriver &d) { d.presetNotice(code); };
    }
    case 8: {
        if (presetLines.empty())
            return [](DialogDriver &) {};
        const std::string line = presetLines[in.byte() % presetLines.size()];
        return [=](DialogDriver &d) { d.recallPreset(line); };
    }
    case 9: return [](DialogDriver &d) { d.pressF1(); };
    default: return [](DialogDriver &d) { d.closeFromTitleBar(); };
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
    for (const auto &preset : plugin.factoryPresets())
        fuzz::presetLines.push_back(preset.line);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace xfm;
    fuzz::Input in(data, size);
    const long liveBefore = xfmLiveBlocks(), windowsBefore = xfmLiveWindows();
    {
        static const int16_t channelCounts[] = {2, 1, 0, 3};
        Instance instance(*fuzz::library, channelCounts[in.byte() % 4]);
        instance.init();
        fuzz::settleSettings(in, instance, *fuzz::layout);
        XfmQueryInfo info = fuzz::library->info();
        if (in.byte() % 8 == 0)
            info.flags |= XFM_FLAG_CONFIRM_AT_ONCE;
        instance.context().queryInfo = &info;

        // The first step finds the controls; the input decides the rest as
        // they run, so that every step can name a control that exists.
        fuzz::Controls controls;
        std::vector<DialogDriver::Step> steps;
        steps.push_back([&](DialogDriver &d) {
            for (int id = 1; id < 2000; id++)
                if (d.item(id))
                    controls.ids.push_back(id);
        });
        const int count = in.byte() % 24;
        for (int i = 0; i < count; i++)
            steps.push_back([&](DialogDriver &d) { fuzz::anyStep(in, controls)(d); });

        const std::vector<std::byte> before = instance.settingsBytes();
        DialogDriver driver(instance);
        const int32_t result = driver.run(steps);
        FUZZ_CHECK(result >= -2 && result <= 2, "the dialog ended with %d", result);
        FUZZ_CHECK(instance.settingsBlock().lockCount() == 0, "the settings block is still locked");
        FUZZ_CHECK(xfmLockedBlocks() == 0, "a block is still locked");
        fuzz::checkLimits(before, instance.settingsBytes());
    }
    FUZZ_CHECK(xfmLiveBlocks() == liveBefore, "the dialog left %ld blocks allocated", xfmLiveBlocks() - liveBefore);
    FUZZ_CHECK(xfmLiveWindows() == windowsBefore, "the dialog left %ld windows", xfmLiveWindows() - windowsBefore);
    return 0;
}
