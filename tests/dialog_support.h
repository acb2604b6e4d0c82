// Shared by the settings-dialog tests: a scenario runner that opens a
// plug-in's dialog through the host's driver and checks what every dialog
// owes (nothing left allocated, locked or open), the dialog template as the
// library carries it, and the screenshot taken under Wine.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/dialog_driver.h"
#include "tests/support.h"

namespace xfm::test {

template <class Settings> struct DialogOutcome {
    int32_t result;
    Settings settings;
    Instance &instance;
    DialogDriver &driver;

    std::vector<Call> calls(Call::Kind kind) const { return instance.callsOf(kind); }
    std::size_t count(Call::Kind kind) const { return calls(kind).size(); }
};

template <class Settings> struct DialogScenario {
    const char *name;
    std::vector<DialogDriver::Step> steps;
    std::function<void(const DialogOutcome<Settings> &)> check;
    int16_t channels = 2;
    std::function<void(Settings &)> prepare = nullptr;
    int32_t flagsAdded = 0;
};

// The host's preview state: the switch lives in the library and outlives
// every dialog, so each scenario starts by telling the dialog it is stopped.
inline void previewStopped(DialogDriver &d) { d.previewNotice(3); }
inline void previewPlaying(DialogDriver &d) { d.previewNotice(1); }

// Opens the dialog of plug-in `name` on freshly initialised settings (then
// prepared), runs the steps, and checks that the script closed the dialog,
// that it left nothing allocated or locked, and (in stereo) that every
// action was one a person could take. Returns the result and the settings.
struct DialogRun {
    int32_t result;
    std::vector<std::byte> settings;
};
DialogRun runDialog(std::string_view name, int16_t channels, const std::function<void(Instance &)> &prepare,
                    int32_t flagsAdded, const std::vector<DialogDriver::Step> &steps,
                    const std::function<void(int32_t, Instance &, DialogDriver &)> &check);

template <class Settings> void runDialogScenario(std::string_view name, const DialogScenario<Settings> &scenario)
{
    runDialog(
        name, scenario.channels,
        [&](Instance &instance) {
            if (scenario.prepare) {
                auto settings = instance.settings<Settings>();
                scenario.prepare(settings);
                instance.setSettings(settings);
            }
        },
        scenario.flagsAdded, scenario.steps,
        [&](int32_t result, Instance &instance, DialogDriver &driver) {
            if (scenario.check)
                scenario.check({result, instance.settings<Settings>(), instance, driver});
        });
}

// The dialog template 500 as the library carries it (in US English), read
// with the platform's resource lookup on both targets.
struct TemplateItem {
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    WORD classAtom = 0;
    std::string className, text;
};

struct DialogTemplateData {
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption, font;
    WORD pointSize = 0;
    std::vector<TemplateItem> items;
};

DialogTemplateData dialogTemplate(std::string_view name);

enum class ControlKind { Push, DefaultPush, Check, Radio, Group, Label, Frame, Bar, VerticalBar, Edit, Trackbar };

struct ExpectedControl {
    int id;  // 0xFFFF for the unnumbered labels, told apart by text and place
    const char *text;
    ControlKind kind;
    short x, y, cx, cy;  // cx, cy 0: not given
    DWORD styleBits = 0; // style bits that must be set besides the kind's
};

// The template holds exactly these controls, placed and styled so, in a
// dialog of the shared style at 73, 38 with the 8-point "MS Sans Serif".
void expectTemplate(const DialogTemplateData &d, const char *caption, short cx, short cy,
                    const std::vector<ExpectedControl> &controls);

// Without its state or the settings the dialog ends at once with -1,
// before the host hears of it, leaving nothing allocated or locked.
void expectCleanStartFailures(std::string_view name);

#ifdef _WIN32
// Saves what the window looks like on screen as a 24-bit BMP.
void saveScreenshot(HWND window, const std::string &path);

// Opens the dialog on the given preset in a real window and saves it as
// NAME.bmp in the directory XFM_SCREENSHOTS names (skipped without it).
void screenshotDialog(std::string_view name, std::string_view presetLine);
#endif

}  // namespace xfm::test
