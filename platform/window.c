/* Windows for systems without a window manager: handles, the window classes,
 * creation and destruction, messages sent and posted, focus, visibility and
 * help. What each class does with its messages is in controls.c, painting in
 * paint.c. Where dialog code depends on the system's behaviour, this behaves
 * the same: focus changes notify the window that lost it after the focus has
 * moved, a hidden window gives the focus to its parent, and WM_HELP climbs
 * from a control to its dialog. */
#include "platform/window_internal.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Keeps windows in a growing slot table and hands out numeric handles that findWindow turns back
   into pointers. Creation fills a slot and links a child into its parent's list; destruction sends
   WM_DESTROY, takes the children down first and then frees the slot. Sent messages go straight to
   the window procedure, while posted ones wait in a queue until a modal loop takes them. Table,
   queue and focus are shared, and any sent message may run code that destroys windows, so the code
   keeps handles across a send and looks the pointer up again afterwards. */
static Window **slots; /* slot 0 stays empty: handle 0 is no window */
static int slotCount;
static unsigned serialCounter;
static long liveWindows;
static HWND focusWindow;
static int commonControlsRegistered;

static PostedMessage *queue;
static size_t queueLength, queueCapacity;

static XfmHelpHandler helpHandler;
static void *helpUser;

/* ---- handles ---- */

Window *findWindow(HWND handle)
{
    /* The low word of a handle is the slot and the bits above it a serial number: 0x50003 is slot
       3, serial 5. When slot 3 is reused the serial differs, so the old handle finds nothing. */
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

/* Appends, so the list keeps creation order, which GetDlgItem and the search for the first tab
   stop follow. On failure the old list stays valid because realloc leaves it alone. */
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
    /* The lowest free slot is taken, starting at 1. If none is free, slot ends up equal to
       slotCount and the table grows: 64 entries first, then doubled up to 0x10000. The last slot
       given out is 0xFFFE, so the number fits the handle's low word. */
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
        /* realloc does not clear the added part, and findWindow takes any non-null entry for a
           live window. */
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
    /* Runs from 1 to 0x7FFF and then starts at 1 again. It must not become 0, because findWindow
       reads a zero serial as a lookup by slot number alone. */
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
    /* calloc has zeroed the rest; these are the bar values that must not start at zero. */
    w->barMax = 100;
    w->barLine = 1;
    w->barPage = 20;
    /* Only a WS_CHILD window enters the parent's list. Others merely remember the parent, so
       destroying that parent does not destroy them. */
    Window *owner = findWindow(parent);
    if ((style & WS_CHILD) && owner && !addChild(owner, w->handle)) {
        free(copy);
        free(w);
        return NULL;
    }
    /* The slot is filled last, after everything that can fail, so a failed creation leaves no
       entry to undo. */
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
    /* The loop stops when either string ends, so the two are equal only if both ended: "Edit"
       against "EditX" compares the terminator with 'X' and fails. */
    return *a == *b;
}

/* Returns a WindowClass value or -1. A pointer below 0x10000 is an atom, not text, and must be
   sorted out before anything reads it as a string. The trackbar is known only after the common
   controls were registered, so a dialog that uses one fails to open until then. */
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
    /* Other class bits are accepted without effect: the call still returns TRUE, but the trackbar
       stays unknown. */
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
    /* Indexed by windowClass, so the order must follow the WindowClass enumeration. */
    static const char *const names[] = {"#32770", "Button", "Edit", "Static", "ScrollBar", TRACKBAR_CLASSA};
    int n = snprintf(name, (size_t)size, "%s", names[w->windowClass]);
    /* snprintf reports the full length even when it cuts the text. With size 4, "Button" is stored
       as "But" and n is 6, so the result is 3, the characters really stored. */
    return n < size ? n : size - 1;
}

/* ---- windows ---- */

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE module, LPVOID param)
{
    (void)module, (void)param;
    int windowClass = classByName(className);
    /* A dialog window cannot be made this way, and a child needs a living parent. */
    if (windowClass < 0 || windowClass == CLASS_DIALOG || ((style & WS_CHILD) && !findWindow(parent)))
        return NULL;
    RECT rect = {x, y, x + width, y + height};
    /* The menu argument carries the control id for a child window only. */
    int id = (style & WS_CHILD) ? (int)(intptr_t)menuOrId : 0;
    Window *w = createWindow((WindowClass)windowClass, style, exStyle, id, parent, &rect, text);
    return w ? w->handle : NULL;
}

/* A window counts as its own ancestor. The climb ignores WS_CHILD, so it also passes from a dialog
   to the window that owns it. */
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
    /* The caller may have passed the bare slot number. The comparisons below, with the parent's
       list and the queue, need the full handle. */
    window = w->handle;
    /* The focus is cleared before WM_DESTROY goes out, and no WM_KILLFOCUS is sent for it. */
    if (focusWindow && isAncestor(window, focusWindow))
        focusWindow = NULL;
    SendMessageA(window, WM_DESTROY, 0, 0);
    /* The window procedure may have destroyed children; take them as they
     * are now. */
    while ((w = findWindow(window)) && w->childCount > 0)
        DestroyWindow(w->children[w->childCount - 1]);
    /* A handler already destroyed this window in a nested call, which did all the cleanup. */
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
    /* Done after WM_DESTROY, so messages posted to this window by its handler are dropped too. */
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
    /* Looks at direct children only; if ids repeat, the earliest created child wins. */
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

/* Only stores the value: a style changed here moves no focus and requests no painting. The result
   0 can mean a previous value of 0, an unknown index or no such window. */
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
    /* User data is returned at full width here, where GetWindowLongA would cast it to LONG. */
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
    /* A child's rectangle is relative to its parent, so each parent's origin is added until a
       window without WS_CHILD is reached. A control at left 10 in a dialog at left 100 gives 110.
       Right and bottom shift by the same origin, which keeps the size. */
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
    /* Windows have no frame here, so the client origin is the window's top left corner. */
    point->x -= rect.left;
    point->y -= rect.top;
    return TRUE;
}

/* ---- messages ---- */

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = findWindow(window);
    if (!w)
        return 0;
    return windowProcedure(w, message, wParam, lParam);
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
    /* The full handle is stored even if the caller gave a slot number, since dropPostedMessages
       compares whole handles. */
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
    /* Forgets a focus window that no longer exists, so callers get a living window or NULL. */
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
    /* The WM_KILLFOCUS handler may have moved the focus again or destroyed the new window; then
       WM_SETFOCUS would be false news and is left out. */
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
        /* Applies when the focus is on the window itself or anywhere below it. A window without
           WS_CHILD has no parent to hand it to, so the focus becomes NULL. */
        if (focus && isAncestor(w->handle, focus))
            SetFocus((w = findWindow(window)) && (w->style & WS_CHILD) ? w->parent : NULL);
    } else {
        /* Any command other than SW_HIDE shows the window and requests painting, even if it was
           visible already. */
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
    /* A child is visible only if its whole chain of parents is. The climb ends at the first window
       without WS_CHILD, so a hidden owner does not hide its dialog. */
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
    /* The result is the former disabled state, not success; the dialog code relies on it to
       re-enable only a parent that it disabled itself. */
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window)
{
    Window *w = findWindow(window);
    return w && !(w->style & WS_DISABLED);
}

/* ---- help ---- */

BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data)
{
    /* The window is passed on unchecked, and the call reports success even without a handler. */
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
