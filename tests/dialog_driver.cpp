/*
 * Plays a list of steps against a plug-in's dialog from inside its own message loop. run() puts
 * two hooks on the instance and opens the dialog; from then on the driver posts itself one message
 * at a time, and onHook answers each by running a step and posting the next. The steps act through
 * dialog_, imitating a person's clicks, typing, scrolling and keys, and read the controls back.
 * Once the steps run out, the dialog is cancelled and, if it is still there, ended by force.
 */
#include "tests/dialog_driver.h"

#include <algorithm>
#include <cctype>

namespace xfm {

namespace {

// The driver's own messages to the dialog, consumed by the host's hook
// before the dialog procedure sees them.
constexpr UINT kSettle = WM_APP + 0x3A0;
// onHook tests for the range from kSettle to kForceEnd, so the four numbers must stay consecutive,
// with those two at the ends.
constexpr UINT kStep = WM_APP + 0x3A1;
constexpr UINT kFinish = WM_APP + 0x3A2;
constexpr UINT kForceEnd = WM_APP + 0x3A3;
constexpr WPARAM kMagic = 0x58464D44;  // "XFMD"

}  // namespace

DialogDriver::DialogDriver(Instance &instance) : instance_(instance) {}

// Both hooks capture this, and the instance is only borrowed, so they must not outlast the driver,
// even when run() is left by an exception.
DialogDriver::~DialogDriver()
{
    instance_.dialogHook = nullptr;
    instance_.onDialogRegistered = nullptr;
}

int32_t DialogDriver::run(std::vector<Step> steps, HWND parent)
{
    // The script state starts afresh here, but messages and refused are not cleared, so they still
    // hold the entries of an earlier run.
    steps_ = std::move(steps);
    next_ = 0;
    leftOpen_ = false;
    dialog_ = nullptr;
    registerCommonControls();
    // Both hooks must be in place before setup() opens the dialog. The first message is posted,
    // not sent, so that it waits for the message loop instead of running a step in the middle of
    // the dialog's start.
    instance_.onDialogRegistered = [this](HWND dialog) {
        dialog_ = dialog;
        PostMessageA(dialog, kSettle, kMagic, 0);
    };
    instance_.dialogHook = [this](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        return onHook(dialog, message, wParam, lParam);
    };
    HelpListener help;
    int32_t result = instance_.setup(parent);
    instance_.dialogHook = nullptr;
    instance_.onDialogRegistered = nullptr;
    return result;
}

int32_t DialogDriver::onHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (wParam == kMagic && message >= kSettle && message <= kForceEnd) {
        switch (message) {
        case kSettle:
            // Let whatever the dialog posted while starting come first.
            PostMessageA(dialog, next_ < steps_.size() ? kStep : kFinish, kMagic, 0);
            break;
        case kStep:
            // The next message is posted only after the step returns, so whatever the step itself
            // posted, such as the keys of pressKey, is ahead of it in the queue.
            if (next_ < steps_.size())
                steps_[next_++](*this);
            PostMessageA(dialog, next_ < steps_.size() ? kStep : kFinish, kMagic, 0);
            break;
        case kFinish:
            // Reached only if the dialog is still there after the last step. If the cancel closes
            // it, the kForceEnd queued behind finds no window; otherwise EndDialog closes it with
            // the result -2.
            leftOpen_ = true;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            PostMessageA(dialog, kForceEnd, kMagic, 0);
            break;
        case kForceEnd:
            EndDialog(dialog, -2);
            break;
        }
        return 1;
    }
    // The dialog's own messages are recorded before the optional hook sees them, so even one that
    // it answers itself is in the list.
    messages.push_back({message, wParam, lParam});
    return hook ? hook(dialog, message, wParam, lParam) : 0;
}

HWND DialogDriver::item(int id) const
{
    return GetDlgItem(dialog_, id);
}

// A control that is absent, hidden or disabled is one a person could not use. The attempt is noted
// in refused, as "click 12" for id 12, and the step carries on.
bool DialogDriver::usable(int id, const char *action)
{
    HWND control = item(id);
    if (control && IsWindowVisible(control) && IsWindowEnabled(control))
        return true;
    refused.push_back(std::string(action) + " " + std::to_string(id));
    return false;
}

void DialogDriver::click(int id)
{
    if (usable(id, "click"))
        SendMessageA(item(id), BM_CLICK, 0, 0);
}

void DialogDriver::type(int id, std::string_view text)
{
    if (!usable(id, "type into"))
        return;
    // Focus moves first, so the control being left hears of its loss before this text changes. The
    // text replaces the old contents whole, and the copy supplies the final null a string_view may
    // lack.
    SetFocus(item(id));
    SetWindowTextA(item(id), std::string(text).c_str());
}

void DialogDriver::focus(int id)
{
    if (usable(id, "focus"))
        SetFocus(item(id));
}

// Sends the parent the notice a scroll bar control would send, without moving the bar: the dialog
// has to set the new position. The thumb travels in 16 bits, so 70000 would arrive as 4464.
void DialogDriver::scroll(int id, int code, int thumb)
{
    if (!usable(id, "scroll"))
        return;
    HWND bar = item(id);
    bool vertical = (GetWindowLongA(bar, GWL_STYLE) & SBS_VERT) != 0;
    SendMessageA(dialog_, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(bar));
}

void DialogDriver::dragThumb(int id, int position)
{
    HWND control = item(id);
    char className[32] = {};
    if (control)
        GetClassNameA(control, className, sizeof className);
    std::string name = className;
    // Window class names ignore case, so the name is lowered before it is compared.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (name == TRACKBAR_CLASSA) {
        // A trackbar moves its thumb itself, within its range, and reports
        // the track, the thumb put down and the end of the track.
        if (!usable(id, "drag the thumb of"))
            return;
        SendMessageA(control, TBM_SETPOS, TRUE, position);
        auto at = WORD(SendMessageA(control, TBM_GETPOS, 0, 0));
        UINT message = (GetWindowLongA(control, GWL_STYLE) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        auto handle = reinterpret_cast<LPARAM>(control);
        SendMessageA(dialog_, message, MAKEWPARAM(TB_THUMBTRACK, at), handle);
        SendMessageA(dialog_, message, MAKEWPARAM(TB_THUMBPOSITION, at), handle);
        SendMessageA(dialog_, message, MAKEWPARAM(TB_ENDTRACK, 0), handle);
        return;
    }
    // The mouse takes the thumb no further than the bar lets it.
    SCROLLINFO info = scrollInfo(id);
    // A page takes up part of the range: with 0 to 100 and a page of 10 the thumb stops at 91,
    // without a page at 100. An unusable bar is refused by each of the three scroll calls below,
    // leaving three entries.
    int last = info.nMax - (info.nPage > 0 ? int(info.nPage) - 1 : 0);
    position = position < info.nMin ? info.nMin : position > last ? last : position;
    scroll(id, SB_THUMBTRACK, position);
    scroll(id, SB_THUMBPOSITION, position);
    scroll(id, SB_ENDSCROLL);
}

// Keys are posted so that they pass through the message loop, where dialog keys such as Tab and
// Escape are handled; they take effect only after the current step returns.
void DialogDriver::pressKey(int virtualKey)
{
    HWND target = GetFocus() ? GetFocus() : dialog_;
    PostMessageA(target, WM_KEYDOWN, WPARAM(virtualKey), 1);
    PostMessageA(target, WM_KEYUP, WPARAM(virtualKey), LPARAM(0xC0000001u));
}

void DialogDriver::pressF1()
{
    HWND target = GetFocus() ? GetFocus() : dialog_;
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = GetDlgCtrlID(target);
    info.hItemHandle = target;
    SendMessageA(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

void DialogDriver::closeFromTitleBar()
{
    SendMessageA(dialog_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DialogDriver::previewNotice(int code)
{
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(ID_PREVIEW_STATE, code), 0);
}

void DialogDriver::presetNotice(int code)
{
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(ID_HOST_PRESETS, code),
                 reinterpret_cast<LPARAM>(item(ID_HOST_PANEL_FOCUS)));
}

void DialogDriver::recallPreset(std::string_view line)
{
    // The settings change before the notice goes out, as the notice carries no values of its own.
    instance_.applyPreset(line);
    presetNotice(106);
}

std::string DialogDriver::text(int id) const
{
    // Longer text is cut to 255 characters.
    char buffer[256] = {};
    GetDlgItemTextA(dialog_, id, buffer, sizeof buffer);
    return buffer;
}

int DialogDriver::position(int id) const
{
    return GetScrollPos(item(id), SB_CTL);
}

SCROLLINFO DialogDriver::scrollInfo(int id) const
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(item(id), SB_CTL, &info);
    return info;
}

bool DialogDriver::checked(int id) const
{
    return IsDlgButtonChecked(dialog_, id) == BST_CHECKED;
}

bool DialogDriver::visible(int id) const
{
    return IsWindowVisible(item(id)) != FALSE;
}

bool DialogDriver::enabled(int id) const
{
    return IsWindowEnabled(item(id)) != FALSE;
}

bool DialogDriver::focused(int id) const
{
    // Without the null test a missing control would count as focused whenever nothing has the
    // focus.
    return GetFocus() != nullptr && GetFocus() == item(id);
}

// Asks the dialog as an edit box does before it paints: the answer is a brush, and the text colour
// is left in the device context, so it must be read before the release. ownBrush may be null; it
// is set to whether the brush is the stock white one.
COLORREF DialogDriver::textColor(int id, bool *ownBrush) const
{
    HWND box = item(id);
    HDC dc = GetDC(box);
    SetTextColor(dc, RGB(0, 0, 0));
    LRESULT brush = SendMessageA(dialog_, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(box));
    COLORREF color = GetTextColor(dc);
    ReleaseDC(box, dc);
    if (ownBrush)
        *ownBrush = brush == reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    return color;
}

}  // namespace xfm
