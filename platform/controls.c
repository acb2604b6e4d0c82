/* The standard controls and the trackbar: what each window class does with
 * the messages it gets, and the calls that reach controls through their
 * dialog. Where dialog code depends on the system's behaviour, this behaves
 * the same: setting an edit box's text notifies EN_UPDATE and EN_CHANGE
 * whether or not it has the focus, focus changes notify EN_SETFOCUS and
 * EN_KILLFOCUS, a click moves the focus to the button and toggles an
 * automatic check box before BN_CLICKED, an automatic radio button clears
 * the visible and enabled ones of its group, scroll positions stay within the
 * range less the page, a trackbar moves before it reports WM_HSCROLL or
 * WM_VSCROLL with itself in lParam (and pages by a fifth of its range), and a
 * closed title bar (SC_CLOSE) becomes WM_CLOSE. */
#include "platform/window_internal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* ---- window procedures ---- */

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
        return (LRESULT)(uintptr_t)systemWindowBrush();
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
    /* Hidden and disabled buttons keep their check, as the system passes
     * them by when it walks the group. */
    for (int i = first; i <= last; i++) {
        Window *w = findWindow(parent->children[i]);
        if (w && w->windowClass == CLASS_BUTTON && (w->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
            (w == button || ((w->style & WS_VISIBLE) && !(w->style & WS_DISABLED))))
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

/* A new range keeps the position within it and, unless a page was set,
 * makes the page a fifth of the range. */
static void setTrackbarRange(Window *w, int minimum, int maximum)
{
    w->barMin = minimum;
    w->barMax = maximum;
    w->barPos = clampInt(w->barPos, w->barMin, w->barMax);
    if (!w->barPageSet) {
        w->barPage = (w->barMax - w->barMin) / 5;
        if (w->barPage == 0)
            w->barPage = 1;
    }
}

/* A trackbar moves itself, then reports the move; a key that would take it
 * past its end moves and reports nothing, though its release still ends the
 * track. */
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
        setTrackbarRange(w, (short)LOWORD(lParam), (short)HIWORD(lParam));
        return 0;
    case TBM_SETRANGEMIN:
        setTrackbarRange(w, (int)lParam, w->barMax);
        return 0;
    case TBM_SETRANGEMAX:
        setTrackbarRange(w, w->barMin, (int)lParam);
        return 0;
    case TBM_SETPAGESIZE: {
        int previous = w->barPage;
        w->barPage = (int)lParam;
        w->barPageSet = 1;
        return previous;
    }
    case TBM_SETLINESIZE: {
        int previous = w->barLine;
        w->barLine = (int)lParam;
        return previous;
    }
    case WM_KEYDOWN: {
        int code, position = w->barPos, end;
        switch (wParam) {
        case VK_LEFT: case VK_UP: code = TB_LINEUP, position -= w->barLine, end = w->barMin; break;
        case VK_RIGHT: case VK_DOWN: code = TB_LINEDOWN, position += w->barLine, end = w->barMax; break;
        case VK_PRIOR: code = TB_PAGEUP, position -= w->barPage, end = w->barMin; break;
        case VK_NEXT: code = TB_PAGEDOWN, position += w->barPage, end = w->barMax; break;
        case VK_HOME: code = TB_TOP, position = end = w->barMin; break;
        case VK_END: code = TB_BOTTOM, position = end = w->barMax; break;
        default: return defaultProc(w, message, wParam, lParam);
        }
        if (w->barPos == end)
            return 0;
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

LRESULT windowProcedure(Window *w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (w->windowClass) {
    case CLASS_DIALOG: return dialogWindowProc(w, message, wParam, lParam);
    case CLASS_BUTTON: return buttonProc(w, message, wParam, lParam);
    case CLASS_EDIT: return editProc(w, message, wParam, lParam);
    case CLASS_SCROLLBAR: return scrollBarProc(w, message, wParam, lParam);
    case CLASS_TRACKBAR: return trackbarProc(w, message, wParam, lParam);
    default: return defaultProc(w, message, wParam, lParam);
    }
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
