#include "driver/dialog_host.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#  include "platform/dialog_testing.h"
#endif

namespace xfm {

namespace {

// The driver's own messages to the dialog, consumed by the host's hook
// before the dialog procedure sees them.
constexpr UINT kSettle = WM_APP + 0x3A0;
constexpr UINT kStep = WM_APP + 0x3A1;
constexpr UINT kFinish = WM_APP + 0x3A2;
constexpr UINT kForceEnd = WM_APP + 0x3A3;
constexpr WPARAM kMagic = 0x58464D44;  // "XFMD"

void recordHelp(const char *file, UINT command, const char *keyword)
{
    Instance *instance = Instance::running();
    if (!instance)
        return;
    Call call{Call::Kind::Help, int64_t(command)};
    call.text = file ? file : "";
    call.detail = keyword ? keyword : "";
    instance->calls.push_back(std::move(call));
}

#ifdef _WIN32
// WinHelpA hands its request to the window of class MS_WINHELP, starting the
// help viewer only when there is none; the host keeps one to hear requests.
// The request is a small header (size, command, data, reserved, offsets of
// the file name and the keyword) followed by the two strings.
LRESULT CALLBACK helpWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcA(window, message, wParam, lParam);
    const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
    const auto *bytes = static_cast<const char *>(data->lpData);
    if (!bytes || data->cbData < 16)
        return FALSE;
    WORD command, fileOffset, keywordOffset;
    std::memcpy(&command, bytes + 2, 2);
    std::memcpy(&fileOffset, bytes + 12, 2);
    std::memcpy(&keywordOffset, bytes + 14, 2);
    recordHelp(fileOffset ? bytes + fileOffset : nullptr, command,
               keywordOffset && command == HELP_KEY ? bytes + keywordOffset : nullptr);
    return TRUE;
}

class HelpListener {
public:
    HelpListener()
    {
        static ATOM registered = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = helpWindowProc;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "MS_WINHELP";
            return RegisterClassA(&windowClass);
        }();
        if (registered)
            window_ = CreateWindowExA(0, "MS_WINHELP", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
    }
    ~HelpListener()
    {
        if (window_)
            DestroyWindow(window_);
    }

private:
    HWND window_ = nullptr;
};
#else
void helpRequested(void *, HWND, LPCSTR file, UINT command, ULONG_PTR data)
{
    recordHelp(file, command, command == HELP_KEY ? reinterpret_cast<const char *>(data) : nullptr);
}

class HelpListener {
public:
    HelpListener() { xfmSetHelpHandler(helpRequested, nullptr); }
    ~HelpListener() { xfmSetHelpHandler(nullptr, nullptr); }
};
#endif

}  // namespace

void registerCommonControls()
{
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
}

EditReading readEditValue(HWND dialog, int id, double minimum, double maximum)
{
    EditReading reading;
    char buffer[256] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    reading.text = buffer;
    const char *begin = buffer;
    while (*begin == ' ')
        begin++;
    char *end = nullptr;
    double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value))
        value = 0;
    const char *rest = end;
    while (*rest == ' ')
        rest++;
    bool number = end != begin && *rest == '\0' && std::isfinite(value);
    reading.value = value;
    reading.acceptable = number && value >= minimum && value <= maximum;
    return reading;
}

void buildPresetPanel(HWND dialog, int frameId, const std::string &sectionName)
{
    HWND frame = GetDlgItem(dialog, frameId);
    RECT rect;
    if (!frame || !GetWindowRect(frame, &rect))
        return;
    POINT topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
    ScreenToClient(dialog, &topLeft);
    ScreenToClient(dialog, &bottomRight);
    int x = topLeft.x + 6, width = bottomRight.x - topLeft.x - 12;
    auto font = static_cast<WPARAM>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    std::string label = sectionName + " presets";
    HWND caption = CreateWindowExA(0, "Static", label.c_str(), WS_CHILD | WS_VISIBLE, x, topLeft.y + 6, width, 16,
                                   dialog, reinterpret_cast<HMENU>(intptr_t(0xFFFF)), nullptr, nullptr);
    HWND name = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, x,
                                topLeft.y + 26, width, 20, dialog,
                                reinterpret_cast<HMENU>(intptr_t(ID_HOST_PANEL_FOCUS)), nullptr, nullptr);
    for (HWND control : {caption, name})
        if (control)
            SendMessageA(control, WM_SETFONT, font, TRUE);
}

DialogDriver::DialogDriver(Instance &instance) : instance_(instance) {}

DialogDriver::~DialogDriver()
{
    instance_.dialogHook = nullptr;
    instance_.onDialogRegistered = nullptr;
}

int32_t DialogDriver::run(std::vector<Step> steps, HWND parent)
{
    steps_ = std::move(steps);
    next_ = 0;
    leftOpen_ = false;
    dialog_ = nullptr;
    registerCommonControls();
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
            if (next_ < steps_.size())
                steps_[next_++](*this);
            PostMessageA(dialog, next_ < steps_.size() ? kStep : kFinish, kMagic, 0);
            break;
        case kFinish:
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
    messages.push_back({message, wParam, lParam});
    return hook ? hook(dialog, message, wParam, lParam) : 0;
}

HWND DialogDriver::item(int id) const
{
    return GetDlgItem(dialog_, id);
}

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
    SetFocus(item(id));
    SetWindowTextA(item(id), std::string(text).c_str());
}

void DialogDriver::focus(int id)
{
    if (usable(id, "focus"))
        SetFocus(item(id));
}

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
    int last = info.nMax - (info.nPage > 0 ? int(info.nPage) - 1 : 0);
    position = position < info.nMin ? info.nMin : position > last ? last : position;
    scroll(id, SB_THUMBTRACK, position);
    scroll(id, SB_THUMBPOSITION, position);
    scroll(id, SB_ENDSCROLL);
}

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
    instance_.applyPreset(line);
    presetNotice(106);
}

std::string DialogDriver::text(int id) const
{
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
    return GetFocus() != nullptr && GetFocus() == item(id);
}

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
