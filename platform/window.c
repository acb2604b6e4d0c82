/* Windows and the standard controls for systems without a window manager.
 * Where dialog code depends on the system's behaviour, this behaves the same:
 * setting an edit box's text notifies EN_UPDATE and EN_CHANGE whether or not
 * it has the focus, focus changes notify EN_SETFOCUS and EN_KILLFOCUS, a click moves the
 * focus to the button and toggles an automatic check box before BN_CLICKED,
 * scroll positions stay within the range less the page, a trackbar moves
 * before it reports WM_HSCROLL or WM_VSCROLL with itself in lParam, WM_HELP
 * climbs from a control to its dialog, and a closed title bar (SC_CLOSE)
 * becomes WM_CLOSE. */
#include "platform/window_internal.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static Window **slots; /* slot 0 stays empty: handle 0 is no window */
static int slotCount;
static unsigned serialCounter;
static long liveWindows;
static HWND focusWindow;
static int commonControlsRegistered;

static PostedMessage *queue;
static size_t queueLength, queueCapacity;

/* The system's brush of the window colour, which edit boxes get when their
 * dialog leaves their colours alone; it is not a stock object. */
static struct XfmGdiObject {
    int kind;
} windowColorBrush;

static XfmHelpHandler helpHandler;
static void *helpUser;

/* ---- handles ---- */

Window *findWindow(HWND handle)
{
    uintptr_t value = (uintptr_t)handle;
    unsigned slot = value & 0xFFFF, serial = (unsigned)(value >> 16);
    if (value == 0 || (int)slot >= slotCount || !slots[slot])
        return NULL;
    Window *w = slots[slot];
    /* As on the system, the slot number alone (the low word) also names it. */
    if (serial != 0 && serial != (unsigned)((uintptr_t)w->handle >> 16))
        return NULL;
    return w;
}

static int addChild(Window *parent, HWND child)
{
    HWND *grown = realloc(parent->children, (size_t)(parent->childCount + 1) * sizeof *grown);
    if (!grown)
        return 0;
    parent->children = grown;
    parent->children[parent->childCount++] = child;
    return 1;
}

Window *createWindow(WindowClass windowClass, DWORD style, DWORD exStyle, int id, HWND parent, const RECT *rect,
                     const char *text)
{
    int slot = 1;
    while (slot < slotCount && slots[slot])
        slot++;
    if (slot >= 0xFFFF)
        return NULL;
    if (slot >= slotCount) {
        int count = slotCount ? slotCount * 2 : 64;
        if (count > 0x10000)
            count = 0x10000;
        Window **grown = realloc(slots, (size_t)count * sizeof *grown);
        if (!grown)
            return NULL;
        memset(grown + slotCount, 0, (size_t)(count - slotCount) * sizeof *grown);
        slots = grown;
        slotCount = count;
    }
    Window *w = calloc(1, sizeof *w);
    char *copy = strdup(text ? text : "");
    if (!w || !copy) {
        free(w);
        free(copy);
        return NULL;
    }
    serialCounter = serialCounter % 0x7FFF + 1;
    w->handle = (HWND)(uintptr_t)((uintptr_t)serialCounter << 16 | (unsigned)slot);
    w->windowClass = windowClass;
    w->style = style;
    w->exStyle = exStyle;
    w->id = id;
    w->parent = parent;
    if (rect)
        w->rect = *rect;
    w->text = copy;
    w->barMax = 100;
    w->barLine = 1;
    w->barPage = 20;
    Window *owner = findWindow(parent);
    if ((style & WS_CHILD) && owner && !addChild(owner, w->handle)) {
        free(copy);
        free(w);
        return NULL;
    }
    slots[slot] = w;
    liveWindows++;
    return w;
}

/* ---- classes ---- */

static const struct {
    const char *name;
    WORD atom;
    WindowClass windowClass;
} systemClasses[] = {
    {"Button", 0x80, CLASS_BUTTON},
    {"Edit", 0x81, CLASS_EDIT},
    {"Static", 0x82, CLASS_STATIC},
    {"ScrollBar", 0x84, CLASS_SCROLLBAR},
};

static int sameName(const char *a, const char *b)
{
    for (; *a && *b; a++, b++)
        if (tolower((unsigned char)*a) != tolower((unsigned char)*b))
            return 0;
    return *a == *b;
}

int classByName(const char *name)
{
    if (!name)
        return -1;
    if (IS_INTRESOURCE(name))
        return classByAtom((WORD)(uintptr_t)name);
    for (size_t i = 0; i < sizeof systemClasses / sizeof systemClasses[0]; i++)
        if (sameName(name, systemClasses[i].name))
            return (int)systemClasses[i].windowClass;
    if (commonControlsRegistered && sameName(name, TRACKBAR_CLASSA))
        return CLASS_TRACKBAR;
    return -1;
}

int classByAtom(WORD atom)
{
    for (size_t i = 0; i < sizeof systemClasses / sizeof systemClasses[0]; i++)
        if (systemClasses[i].atom == atom)
            return (int)systemClasses[i].windowClass;
    return -1;
}

void InitCommonControls(void)
{
    commonControlsRegistered = 1;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX *classes)
{
    if (!classes || classes->dwSize != sizeof *classes)
        return FALSE;
    if (classes->dwICC & ICC_BAR_CLASSES)
        commonControlsRegistered = 1;
    return TRUE;
}

void xfmUnregisterCommonControls(void)
{
    commonControlsRegistered = 0;
}

int GetClassNameA(HWND window, LPSTR name, int size)
{
    Window *w = findWindow(window);
    if (!w || size <= 0)
        return 0;
    static const char *const names[] = {"#32770", "Button", "Edit", "Static", "ScrollBar", TRACKBAR_CLASSA};
    int n = snprintf(name, (size_t)size, "%s", names[w->windowClass]);
    return n < size ? n : size - 1;
}

/* ---- windows ---- */

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE module, LPVOID param)
{
    (void)module, (void)param;
    int windowClass = classByName(className);
    if (windowClass < 0 || windowClass == CLASS_DIALOG || ((style & WS_CHILD) && !findWindow(parent)))
        return NULL;
    RECT rect = {x, y, x + width, y + height};
    int id = (style & WS_CHILD) ? (int)(intptr_t)menuOrId : 0;
    Window *w = createWindow((WindowClass)windowClass, style, exStyle, id, parent, &rect, text);
    return w ? w->handle : NULL;
}

static int isAncestor(HWND ancestor, HWND window)
{
    for (Window *w = findWindow(window); w; w = findWindow(w->parent))
        if (w->handle == ancestor)
            return 1;
    return 0;
}

static void dropPostedMessages(HWND window)
{
    size_t kept = 0;
    for (size_t i = 0; i < queueLength; i++)
        if (queue[i].window != window)
            queue[kept++] = queue[i];
    queueLength = kept;
}

BOOL DestroyWindow(HWND window)
{
    Window *w = findWindow(window);
    if (!w)
        return FALSE;
    window = w->handle;
    if (focusWindow && isAncestor(window, focusWindow))
        focusWindow = NULL;
    SendMessageA(window, WM_DESTROY, 0, 0);
    /* The window procedure may have destroyed children; take them as they
     * are now. */
    while ((w = findWindow(window)) && w->childCount > 0)
        DestroyWindow(w->children[w->childCount - 1]);
    if (!w)
        return TRUE;
    Window *owner = findWindow(w->parent);
    if (owner)
        for (int i = 0; i < owner->childCount; i++)
            if (owner->children[i] == window) {
                memmove(owner->children + i, owner->children + i + 1,
                        (size_t)(owner->childCount - i - 1) * sizeof *owner->children);
                owner->childCount--;
                break;
            }
    dropPostedMessages(window);
    slots[(uintptr_t)window & 0xFFFF] = NULL;
    liveWindows--;
    free(w->children);
    free(w->text);
    free(w);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return findWindow(window) != NULL;
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window *d = findWindow(dialog);
    if (!d)
        return NULL;
    for (int i = 0; i < d->childCount; i++) {
        Window *child = findWindow(d->children[i]);
        if (child && child->id == id)
            return child->handle;
    }
    return NULL;
}

int GetDlgCtrlID(HWND window)
{
    Window *w = findWindow(window);
    return w && (w->style & WS_CHILD) ? w->id : 0;
}

LONG GetWindowLongA(HWND window, int index)
{
    Window *w = findWindow(window);
    if (!w)
        return 0;
    switch (index) {
    case GWL_STYLE: return (LONG)w->style;
    case GWL_ID: return w->id;
    case GWL_USERDATA: return (LONG)w->userData;
    default: return 0;
    }
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    Window *w = findWindow(window);
    if (!w)
        return 0;
    LONG previous = GetWindowLongA(window, index);
    switch (index) {
    case GWL_STYLE: w->style = (DWORD)value; break;
    case GWL_ID: w->id = value; break;
    case GWL_USERDATA: w->userData = value; break;
    default: return 0;
    }
    return previous;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    Window *w = findWindow(window);
    if (w && index == GWLP_USERDATA)
        return w->userData;
    return GetWindowLongA(window, index);
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    Window *w = findWindow(window);
    if (w && index == GWLP_USERDATA) {
        LONG_PTR previous = w->userData;
        w->userData = value;
        return previous;
    }
    return SetWindowLongA(window, index, (LONG)value);
}

BOOL GetWindowRect(HWND window, RECT *rect)
{
    Window *w = findWindow(window);
    if (!w || !rect)
        return FALSE;
    *rect = w->rect;
    for (Window *p = findWindow(w->parent); p && (w->style & WS_CHILD); w = p, p = findWindow(p->parent)) {
        rect->left += p->rect.left, rect->right += p->rect.left;
        rect->top += p->rect.top, rect->bottom += p->rect.top;
    }
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT *point)
{
    RECT rect;
    if (!point || !GetWindowRect(window, &rect))
        return FALSE;
    point->x -= rect.left;
    point->y -= rect.top;
    return TRUE;
}

/* ---- messages ---- */

static void notifyParent(Window *w, WORD code)
{
    HWND self = w->handle, parent = w->parent;
    if (w->style & WS_CHILD)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(w->id, code), (LPARAM)(uintptr_t)self);
}

static LRESULT setText(Window *w, const char *text)
{
    char *copy = strdup(text ? text : "");
    if (!copy)
        return FALSE;
    free(w->text);
    w->text = copy;
    return TRUE;
}

static LRESULT defaultProc(Window *w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        return setText(w, (const char *)lParam);
    case WM_GETTEXT: {
        char *buffer = (char *)lParam;
        size_t size = (size_t)wParam;
        if (!buffer || size == 0)
            return 0;
        size_t n = strlen(w->text);
        if (n >= size)
            n = size - 1;
        memcpy(buffer, w->text, n);
        buffer[n] = '\0';
        return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH:
        return (LRESULT)strlen(w->text);
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(w->handle, &paint);
        EndPaint(w->handle, &paint);
        return 0;
    }
    case WM_HELP:
        if (w->style & WS_CHILD)
            return SendMessageA(w->parent, WM_HELP, wParam, lParam);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(w->handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_CTLCOLOREDIT:
        SetTextColor((HDC)wParam, RGB(0, 0, 0));
        return (LRESULT)(uintptr_t)&windowColorBrush;
    case WM_KEYDOWN:
        if (wParam == VK_F1) {
            HELPINFO info = {sizeof info, HELPINFO_WINDOW, w->id, (HANDLE)w->handle, 0, {0, 0}};
            SendMessageA(w->handle, WM_HELP, 0, (LPARAM)(uintptr_t)&info);
        }
        return 0;
    default:
        return 0;
    }
}

static void checkRadioGroup(Window *button)
{
    Window *parent = findWindow(button->parent);
    if (!parent)
        return;
    int index = 0;
    while (index < parent->childCount && parent->children[index] != button->handle)
        index++;
    int first = index, last = index;
    while (first > 0) {
        Window *w = findWindow(parent->children[first]);
        if (w && (w->style & WS_GROUP))
            break;
        first--;
    }
    while (last + 1 < parent->childCount) {
        Window *w = findWindow(parent->children[last + 1]);
        if (w && (w->style & WS_GROUP))
            break;
        last++;
    }
    for (int i = first; i <= last; i++) {
        Window *w = findWindow(parent->children[i]);
        if (w && w->windowClass == CLASS_BUTTON && (w->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            w->check = w == button ? BST_CHECKED : BST_UNCHECKED;
    }
}

static LRESULT buttonProc(Window *w, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD type = w->style & BS_TYPEMASK;
    switch (message) {
    case BM_GETCHECK:
        return w->check;
    case BM_SETCHECK:
        w->check = (int)wParam;
        return 0;
    case BM_CLICK: {
        if (type == BS_GROUPBOX)
            return 0;
        HWND self = w->handle;
        SetFocus(self);
        if (!(w = findWindow(self)))
            return 0;
        if (type == BS_AUTOCHECKBOX)
            w->check = w->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        else if (type == BS_AUTO3STATE)
            w->check = (w->check + 1) % 3;
        else if (type == BS_AUTORADIOBUTTON)
            checkRadioGroup(w);
        notifyParent(w, BN_CLICKED);
        return 0;
    }
    default:
        return defaultProc(w, message, wParam, lParam);
    }
}

static LRESULT editProc(Window *w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: {
        if (!setText(w, (const char *)lParam))
            return FALSE;
        HWND self = w->handle;
        notifyParent(w, EN_UPDATE);
        if ((w = findWindow(self)))
            notifyParent(w, EN_CHANGE);
        return TRUE;
    }
    case WM_SETFOCUS:
        notifyParent(w, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        notifyParent(w, EN_KILLFOCUS);
        return 0;
    default:
        return defaultProc(w, message, wParam, lParam);
    }
}

static int scrollKeyCode(WPARAM key)
{
    switch (key) {
    case VK_LEFT: case VK_UP: return SB_LINELEFT;
    case VK_RIGHT: case VK_DOWN: return SB_LINERIGHT;
    case VK_PRIOR: return SB_PAGELEFT;
    case VK_NEXT: return SB_PAGERIGHT;
    case VK_HOME: return SB_LEFT;
    case VK_END: return SB_RIGHT;
    default: return -1;
    }
}

static void notifyScroll(Window *w, int vertical, WORD code, WORD position)
{
    if (w->style & WS_CHILD)
        SendMessageA(w->parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position),
                     (LPARAM)(uintptr_t)w->handle);
}

/* A focused scroll bar reports the keys as scroll requests and leaves its
 * position to the owner; releasing the key ends the scroll. */
static LRESULT scrollBarProc(Window *w, UINT message, WPARAM wParam, LPARAM lParam)
{
    int vertical = (w->style & SBS_VERT) != 0;
    int code = scrollKeyCode(wParam);
    if (message == WM_KEYDOWN && code >= 0) {
        notifyScroll(w, vertical, (WORD)code, 0);
        return 0;
    }
    if (message == WM_KEYUP && code >= 0) {
        notifyScroll(w, vertical, SB_ENDSCROLL, 0);
        return 0;
    }
    return defaultProc(w, message, wParam, lParam);
}

static int clampInt(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

/* A trackbar moves itself, then reports the move. */
static LRESULT trackbarProc(Window *w, UINT message, WPARAM wParam, LPARAM lParam)
{
    int vertical = (w->style & TBS_VERT) != 0;
    switch (message) {
    case TBM_GETPOS: return w->barPos;
    case TBM_GETRANGEMIN: return w->barMin;
    case TBM_GETRANGEMAX: return w->barMax;
    case TBM_GETPAGESIZE: return w->barPage;
    case TBM_GETLINESIZE: return w->barLine;
    case TBM_SETPOS:
        w->barPos = clampInt((int)lParam, w->barMin, w->barMax);
        return 0;
    case TBM_SETRANGE:
        w->barMin = (short)LOWORD(lParam);
        w->barMax = (short)HIWORD(lParam);
        w->barPos = clampInt(w->barPos, w->barMin, w->barMax);
        return 0;
    case TBM_SETRANGEMIN:
        w->barMin = (int)lParam;
        w->barPos = clampInt(w->barPos, w->barMin, w->barMax);
        return 0;
    case TBM_SETRANGEMAX:
        w->barMax = (int)lParam;
        w->barPos = clampInt(w->barPos, w->barMin, w->barMax);
        return 0;
    case TBM_SETPAGESIZE: {
        int previous = w->barPage;
        w->barPage = (int)lParam;
        return previous;
    }
    case TBM_SETLINESIZE: {
        int previous = w->barLine;
        w->barLine = (int)lParam;
        return previous;
    }
    case WM_KEYDOWN: {
        int code, position = w->barPos;
        switch (wParam) {
        case VK_LEFT: case VK_UP: code = TB_LINEUP, position -= w->barLine; break;
        case VK_RIGHT: case VK_DOWN: code = TB_LINEDOWN, position += w->barLine; break;
        case VK_PRIOR: code = TB_PAGEUP, position -= w->barPage; break;
        case VK_NEXT: code = TB_PAGEDOWN, position += w->barPage; break;
        case VK_HOME: code = TB_TOP, position = w->barMin; break;
        case VK_END: code = TB_BOTTOM, position = w->barMax; break;
        default: return defaultProc(w, message, wParam, lParam);
        }
        w->barPos = clampInt(position, w->barMin, w->barMax);
        notifyScroll(w, vertical, (WORD)code, 0);
        return 0;
    }
    case WM_KEYUP:
        if (scrollKeyCode(wParam) >= 0)
            notifyScroll(w, vertical, TB_ENDTRACK, 0);
        return 0;
    default:
        return defaultProc(w, message, wParam, lParam);
    }
}

/* The dialog's own window procedure: the dialog procedure first; what it
 * leaves (returns 0 for) gets the system's default handling. */
static LRESULT dialogWindowProc(Window *w, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND self = w->handle;
    INT_PTR result = w->dialogProc ? w->dialogProc(self, message, wParam, lParam) : 0;
    if (result || !(w = findWindow(self)))
        return result;
    if (message == WM_CLOSE) {
        PostMessageA(self, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)(uintptr_t)GetDlgItem(self, IDCANCEL));
        return 0;
    }
    return defaultProc(w, message, wParam, lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = findWindow(window);
    if (!w)
        return 0;
    switch (w->windowClass) {
    case CLASS_DIALOG: return dialogWindowProc(w, message, wParam, lParam);
    case CLASS_BUTTON: return buttonProc(w, message, wParam, lParam);
    case CLASS_EDIT: return editProc(w, message, wParam, lParam);
    case CLASS_SCROLLBAR: return scrollBarProc(w, message, wParam, lParam);
    case CLASS_TRACKBAR: return trackbarProc(w, message, wParam, lParam);
    default: return defaultProc(w, message, wParam, lParam);
    }
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = findWindow(window);
    if (!w)
        return FALSE;
    if (queueLength == queueCapacity) {
        size_t capacity = queueCapacity ? queueCapacity * 2 : 32;
        PostedMessage *grown = realloc(queue, capacity * sizeof *grown);
        if (!grown)
            return FALSE;
        queue = grown;
        queueCapacity = capacity;
    }
    queue[queueLength++] = (PostedMessage){w->handle, message, wParam, lParam};
    return TRUE;
}

int takePostedMessage(PostedMessage *message)
{
    if (queueLength == 0)
        return 0;
    *message = queue[0];
    memmove(queue, queue + 1, (queueLength - 1) * sizeof *queue);
    queueLength--;
    return 1;
}

/* ---- focus, visibility, enabled state ---- */

HWND GetFocus(void)
{
    if (focusWindow && !findWindow(focusWindow))
        focusWindow = NULL;
    return focusWindow;
}

HWND SetFocus(HWND window)
{
    Window *w = findWindow(window);
    if (window && !w)
        return NULL;
    HWND previous = GetFocus();
    window = w ? w->handle : NULL;
    if (previous == window)
        return previous;
    /* The focus has moved by the time the old window hears of it. */
    focusWindow = window;
    if (previous)
        SendMessageA(previous, WM_KILLFOCUS, (WPARAM)(uintptr_t)window, 0);
    if (window && GetFocus() == window)
        SendMessageA(window, WM_SETFOCUS, (WPARAM)(uintptr_t)previous, 0);
    return previous;
}

BOOL ShowWindow(HWND window, int command)
{
    Window *w = findWindow(window);
    if (!w)
        return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        w->style &= ~WS_VISIBLE;
        /* A hidden window cannot keep the focus: it goes to the parent. */
        HWND focus = GetFocus();
        if (focus && isAncestor(w->handle, focus))
            SetFocus((w = findWindow(window)) && (w->style & WS_CHILD) ? w->parent : NULL);
    } else {
        w->style |= WS_VISIBLE;
        w->needsPaint = 1;
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND window)
{
    Window *w = findWindow(window);
    if (!w)
        return FALSE;
    for (; w; w = (w->style & WS_CHILD) ? findWindow(w->parent) : NULL)
        if (!(w->style & WS_VISIBLE))
            return FALSE;
    return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    Window *w = findWindow(window);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        if (GetFocus() == w->handle)
            SetFocus(NULL);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window)
{
    Window *w = findWindow(window);
    return w && !(w->style & WS_DISABLED);
}

/* ---- texts and buttons ---- */

int GetWindowTextA(HWND window, LPSTR text, int size)
{
    if (!text || size <= 0)
        return 0;
    text[0] = '\0';
    return (int)SendMessageA(window, WM_GETTEXT, (WPARAM)size, (LPARAM)(uintptr_t)text);
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    return (BOOL)SendMessageA(window, WM_SETTEXT, 0, (LPARAM)(uintptr_t)text);
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (text && size > 0)
            text[0] = '\0';
        return 0;
    }
    return (UINT)GetWindowTextA(item, text, size);
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    if (isSigned)
        snprintf(text, sizeof text, "%d", (int)value);
    else
        snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? (UINT)SendMessageA(item, BM_GETCHECK, 0, 0) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    Window *d = findWindow(dialog);
    if (!d)
        return FALSE;
    for (int i = 0; i < d->childCount; i++) {
        Window *child = findWindow(d->children[i]);
        if (child && child->id >= firstId && child->id <= lastId)
            SendMessageA(child->handle, BM_SETCHECK, child->id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

/* ---- scroll bar controls ---- */

static Window *scrollBar(HWND window, int bar)
{
    Window *w = findWindow(window);
    return w && bar == SB_CTL && w->windowClass == CLASS_SCROLLBAR ? w : NULL;
}

/* The thumb covers a page, so the position ends a page short of the
 * maximum: with 0..22000 and a page of 2000 the last position is 20001. */
static int lastPosition(const Window *w)
{
    int page = (int)w->scrollPage;
    return w->scrollMax - (page > 0 ? page - 1 : 0);
}

int SetScrollInfo(HWND window, int bar, const SCROLLINFO *info, BOOL redraw)
{
    (void)redraw;
    Window *w = scrollBar(window, bar);
    if (!w || !info)
        return 0;
    if ((info->fMask & SIF_RANGE) && info->nMin <= info->nMax) {
        w->scrollMin = info->nMin;
        w->scrollMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        w->scrollPage = info->nPage;
    long long span = (long long)w->scrollMax - w->scrollMin + 1;
    if ((long long)w->scrollPage > span)
        w->scrollPage = (UINT)span;
    if (info->fMask & SIF_POS)
        w->scrollPos = info->nPos;
    w->scrollPos = clampInt(w->scrollPos, w->scrollMin, lastPosition(w));
    w->trackPos = w->scrollPos;
    return w->scrollPos;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO *info)
{
    Window *w = scrollBar(window, bar);
    if (!w || !info)
        return FALSE;
    if (info->fMask & SIF_RANGE)
        info->nMin = w->scrollMin, info->nMax = w->scrollMax;
    if (info->fMask & SIF_PAGE)
        info->nPage = w->scrollPage;
    if (info->fMask & SIF_POS)
        info->nPos = w->scrollPos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = w->trackPos;
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    (void)redraw;
    Window *w = scrollBar(window, bar);
    if (!w)
        return 0;
    int previous = w->scrollPos;
    w->scrollPos = clampInt(position, w->scrollMin, lastPosition(w));
    w->trackPos = w->scrollPos;
    return previous;
}

int GetScrollPos(HWND window, int bar)
{
    Window *w = scrollBar(window, bar);
    return w ? w->scrollPos : 0;
}

/* ---- painting ---- */

struct XfmDeviceContext {
    HWND window;
    COLORREF textColor;
    int inUse;
};
static struct XfmDeviceContext deviceContexts[16];
static struct XfmGdiObject stockObjects[20];

HDC GetDC(HWND window)
{
    if (window && !findWindow(window))
        return NULL;
    for (size_t i = 0; i < sizeof deviceContexts / sizeof deviceContexts[0]; i++)
        if (!deviceContexts[i].inUse) {
            deviceContexts[i] = (struct XfmDeviceContext){window, RGB(0, 0, 0), 1};
            return &deviceContexts[i];
        }
    return NULL;
}

int ReleaseDC(HWND window, HDC dc)
{
    if (!dc || !dc->inUse || dc->window != window)
        return 0;
    dc->inUse = 0;
    return 1;
}

HDC BeginPaint(HWND window, PAINTSTRUCT *paint)
{
    Window *w = findWindow(window);
    if (!w || !paint)
        return NULL;
    w->needsPaint = 0;
    memset(paint, 0, sizeof *paint);
    paint->hdc = GetDC(window);
    paint->rcPaint = (RECT){0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT *paint)
{
    if (paint && paint->hdc)
        ReleaseDC(window, paint->hdc);
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase)
{
    (void)rect, (void)erase;
    Window *w = findWindow(window);
    if (!w)
        return FALSE;
    w->needsPaint = 1;
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    if (!dc || !dc->inUse)
        return 0xFFFFFFFFu; /* CLR_INVALID */
    COLORREF previous = dc->textColor;
    dc->textColor = color;
    return previous;
}

COLORREF GetTextColor(HDC dc)
{
    return dc && dc->inUse ? dc->textColor : 0xFFFFFFFFu;
}

HGDIOBJ GetStockObject(int object)
{
    if (object < 0 || object >= (int)(sizeof stockObjects / sizeof stockObjects[0]))
        return NULL;
    stockObjects[object].kind = object;
    return &stockObjects[object];
}

/* ---- help ---- */

BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data)
{
    if (helpHandler)
        helpHandler(helpUser, window, helpFile, command, data);
    return TRUE;
}

void xfmSetHelpHandler(XfmHelpHandler handler, void *user)
{
    helpHandler = handler;
    helpUser = user;
}

long xfmLiveWindows(void)
{
    return liveWindows;
}

BOOL xfmWindowNeedsPaint(HWND window)
{
    Window *w = findWindow(window);
    return w && w->needsPaint;
}
