// Uses a plug-in's settings dialog the way a person would: from inside its
// modal loop, one step at a time, through the ordinary window services and
// the host's side of the dialog (driver/dialog_host.h). The same scenarios
// run against the platform stand-in on Linux and against real windows under
// Wine. For the tests and the fuzzers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/dialog_host.h"

namespace xfm {

class DialogDriver {
public:
    using Step = std::function<void(DialogDriver &)>;

    explicit DialogDriver(Instance &instance);
    ~DialogDriver();
    DialogDriver(const DialogDriver &) = delete;
    DialogDriver &operator=(const DialogDriver &) = delete;

    // Runs XfmSetup. Each step runs inside the modal loop once everything the
    // previous one posted has been handled. A dialog still open after the
    // last step is cancelled (and leftOpen() tells). Returns XfmSetup's result.
    int32_t run(std::vector<Step> steps, HWND parent = nullptr);
    bool leftOpen() const { return leftOpen_; }
    // Consulted for every message the host's hook is offered (after the
    // driver's own); nonzero consumes it.
    std::function<int32_t(HWND, UINT, WPARAM, LPARAM)> hook;
    // Every message the hook was offered, in order.
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> messages;
    // Actions a person could not have taken (the control hidden or disabled).
    std::vector<std::string> refused;

    Instance &instance() const { return instance_; }
    HWND dialog() const { return dialog_; }
    HWND item(int id) const;

    // As a person: click a button or box (the focus moves to it); type into
    // an edit box (focus it, then replace its text); move the focus; scroll
    // a bar with any request (thumb position for the thumb codes); drag a
    // thumb (tracking, thumb position, end of scroll; a trackbar moves its
    // own thumb within its range first); press a key on the focused
    // control; press F1; close the dialog from its title bar.
    void click(int id);
    void type(int id, std::string_view text);
    void focus(int id);
    void scroll(int id, int code, int thumb = 0);
    void dragThumb(int id, int position);
    void pressKey(int virtualKey);
    void pressF1();
    void closeFromTitleBar();

    // As the host: preview state notices (command 4), preset notices
    // (command 1026), and recalling a preset line into the settings (then
    // notice 106).
    void previewNotice(int code);
    void presetNotice(int code);
    void recallPreset(std::string_view line);

    // What the controls show.
    std::string text(int id) const;
    int position(int id) const;
    SCROLLINFO scrollInfo(int id) const;
    bool checked(int id) const;
    bool visible(int id) const;
    bool enabled(int id) const;
    bool focused(int id) const;
    // The text colour the dialog gives an edit box (WM_CTLCOLOREDIT), and
    // whether it supplied its own brush.
    COLORREF textColor(int id, bool *ownBrush = nullptr) const;

private:
    int32_t onHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    bool usable(int id, const char *action);

    Instance &instance_;
    HWND dialog_ = nullptr;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool leftOpen_ = false;
};

}  // namespace xfm
