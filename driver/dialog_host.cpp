/*
 * Turns what happens in a dialog into values and records the driver can inspect. Help requests
 * arrive by one of two routes chosen at build time, an invisible window on Windows or a handler
 * function elsewhere, and both end in recordHelp, which appends to the calls of the running
 * instance. readEditValue and buildPresetPanel do the work of the editValue and setupPresets
 * callbacks in driver/instance.cpp.
 */
#include "driver/dialog_host.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#  include "platform/dialog_testing.h"
#endif

namespace xfm {

namespace {

// Both strings are copied into the call, so the sender's memory need not outlive the request. A
// request that arrives while no entry point is running is dropped.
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
    // An offset of 0 means the string is absent. Only HELP_KEY comes with a keyword; for other
    // commands that offset is ignored.
    recordHelp(fileOffset ? bytes + fileOffset : nullptr, command,
               keywordOffset && command == HELP_KEY ? bytes + keywordOffset : nullptr);
    return TRUE;
}

#else
void helpRequested(void *, HWND, LPCSTR file, UINT command, ULONG_PTR data)
{
    // The data argument is a string pointer only for HELP_KEY. For other commands it may be a
    // plain number, which must not be followed as an address.
    recordHelp(file, command, command == HELP_KEY ? reinterpret_cast<const char *>(data) : nullptr);
}

#endif

}  // namespace

#ifdef _WIN32
HelpListener::HelpListener()
{
    // A window class can be registered only once per process, so the static keeps the first result
    // and later listeners reuse the class.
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

HelpListener::~HelpListener()
{
    if (window_)
        DestroyWindow(window_);
}
#else
HelpListener::HelpListener()
{
    xfmSetHelpHandler(helpRequested, nullptr);
}

HelpListener::~HelpListener()
{
    xfmSetHelpHandler(nullptr, nullptr);
}
#endif

void registerCommonControls()
{
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
}

// The value is stored even when it is not acceptable. With limits 0 to 100, " 50 " gives 50 and is
// acceptable, "12abc" gives 12 and "150" gives 150, both unacceptable, and an empty box gives 0,
// also unacceptable. Both limits are themselves allowed.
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
    // GetWindowRect answers in screen coordinates, while child windows are placed in the dialog's
    // client coordinates.
    ScreenToClient(dialog, &topLeft);
    ScreenToClient(dialog, &bottomRight);
    // A margin of 6 on each side: a frame 200 wide gets controls 188 wide.
    int x = topLeft.x + 6, width = bottomRight.x - topLeft.x - 12;
    auto font = static_cast<WPARAM>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    std::string label = sectionName + " presets";
    HWND caption = CreateWindowExA(0, "Static", label.c_str(), WS_CHILD | WS_VISIBLE, x, topLeft.y + 6, width, 16,
                                   dialog, reinterpret_cast<HMENU>(intptr_t(0xFFFF)), nullptr, nullptr);
    HWND name = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, x,
                                topLeft.y + 26, width, 20, dialog,
                                reinterpret_cast<HMENU>(intptr_t(ID_HOST_PANEL_FOCUS)), nullptr, nullptr);
    // New controls start with the system font, so they are given the dialog's own to match the
    // rest.
    for (HWND control : {caption, name})
        if (control)
            SendMessageA(control, WM_SETFONT, font, TRUE);
}

}  // namespace xfm
