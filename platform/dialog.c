/* Modal dialogs from binary dialog templates (the resource compiler's
 * DIALOG and DIALOGEX forms), for systems without a window manager. As on
 * the system: the dialog procedure gets WM_SETFONT and WM_INITDIALOG; a
 * control of an unregistered class means the dialog cannot be created (-1);
 * the modal loop dispatches posted messages in order, with Return and Escape
 * turned into the default button and Cancel; painting comes when nothing is
 * posted; EndDialog ends the loop, which then destroys the dialog. */
#include "platform/window_internal.h"

#include <string.h>

static long stalledDialogs;

typedef struct {
    const unsigned char *begin, *at, *end;
    int failed;
} Reader;

static WORD readWord(Reader *r)
{
    if (r->end - r->at < 2) {
        r->failed = 1;
        return 0;
    }
    WORD value = (WORD)(r->at[0] | r->at[1] << 8);
    r->at += 2;
    return value;
}

static DWORD readDword(Reader *r)
{
    DWORD low = readWord(r);
    return low | (DWORD)readWord(r) << 16;
}

static void alignDword(Reader *r)
{
    size_t offset = (size_t)(r->at - r->begin);
    r->at += (4 - offset % 4) % 4;
    if (r->at > r->end)
        r->failed = 1;
}

/* A UTF-16 string as 8-bit text (code points above 255 become '?'). */
static void readString(Reader *r, char *text, size_t size)
{
    size_t n = 0;
    for (WORD c; (c = readWord(r)) != 0 && !r->failed;)
        if (n + 1 < size)
            text[n++] = c < 256 ? (char)c : '?';
    text[n] = '\0';
}

/* A name or an ordinal (0xFFFF followed by the number); an ordinal leaves
 * the text empty. */
static WORD readNameOrOrdinal(Reader *r, char *text, size_t size)
{
    text[0] = '\0';
    if (r->end - r->at >= 2 && r->at[0] == 0xFF && r->at[1] == 0xFF) {
        r->at += 2;
        return readWord(r);
    }
    readString(r, text, size);
    return 0;
}

typedef struct {
    DWORD style, exStyle;
    short x, y, cx, cy;
    int id;
    WORD classAtom;
    char className[64];
    char text[256];
} ItemTemplate;

static RECT dialogUnitsToPixels(short x, short y, short cx, short cy)
{
    RECT rect = {x * BASE_UNIT_X / 4, y * BASE_UNIT_Y / 8, 0, 0};
    rect.right = rect.left + cx * BASE_UNIT_X / 4;
    rect.bottom = rect.top + cy * BASE_UNIT_Y / 8;
    return rect;
}

static int readItem(Reader *r, int extended, ItemTemplate *item)
{
    alignDword(r);
    if (extended) {
        readDword(r); /* help id */
        item->exStyle = readDword(r);
        item->style = readDword(r);
    } else {
        item->style = readDword(r);
        item->exStyle = readDword(r);
    }
    item->x = (short)readWord(r);
    item->y = (short)readWord(r);
    item->cx = (short)readWord(r);
    item->cy = (short)readWord(r);
    item->id = extended ? (int)readDword(r) : (int)readWord(r);
    item->classAtom = readNameOrOrdinal(r, item->className, sizeof item->className);
    char title[256];
    readNameOrOrdinal(r, title, sizeof title);
    memcpy(item->text, title, sizeof title);
    WORD extra = readWord(r);
    r->at += extra;
    if (r->at > r->end)
        r->failed = 1;
    return !r->failed;
}

static HWND firstTabStop(HWND dialog)
{
    Window *d = findWindow(dialog);
    for (int i = 0; d && i < d->childCount; i++) {
        Window *w = findWindow(d->children[i]);
        if (w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED))
            return w->handle;
    }
    return NULL;
}

/* Return and Escape, as the dialog manager reads them before the focused
 * control: Return presses the focused push button or else the default
 * button; Escape presses Cancel. */
static int dialogKey(HWND dialog, const PostedMessage *m)
{
    if (m->message != WM_KEYDOWN || (m->wParam != VK_RETURN && m->wParam != VK_ESCAPE))
        return 0;
    Window *target = findWindow(m->window);
    while (target && target->handle != dialog)
        target = (target->style & WS_CHILD) ? findWindow(target->parent) : NULL;
    if (!target)
        return 0;
    int id = IDCANCEL;
    if (m->wParam == VK_RETURN) {
        id = IDOK;
        Window *focus = findWindow(GetFocus());
        DWORD focusType = focus ? focus->style & BS_TYPEMASK : 0;
        if (focus && focus->windowClass == CLASS_BUTTON && focus->parent == dialog &&
            (focusType == BS_PUSHBUTTON || focusType == BS_DEFPUSHBUTTON)) {
            id = focus->id;
        } else {
            Window *d = findWindow(dialog);
            for (int i = 0; d && i < d->childCount; i++) {
                Window *w = findWindow(d->children[i]);
                if (w && w->windowClass == CLASS_BUTTON && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                    id = w->id;
                    break;
                }
            }
        }
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)(uintptr_t)GetDlgItem(dialog, id));
    return 1;
}

static INT_PTR runModalLoop(HWND dialog)
{
    for (;;) {
        Window *d = findWindow(dialog);
        if (!d)
            return -1;
        if (d->ended)
            return d->result;
        PostedMessage m;
        if (takePostedMessage(&m)) {
            if (!dialogKey(dialog, &m))
                SendMessageA(m.window, m.message, m.wParam, m.lParam);
            continue;
        }
        if (d->needsPaint && IsWindowVisible(dialog)) {
            SendMessageA(dialog, WM_PAINT, 0, 0);
            /* A procedure that never validates would be painted forever. */
            if ((d = findWindow(dialog)))
                d->needsPaint = 0;
            continue;
        }
        stalledDialogs++;
        return -1;
    }
}

static INT_PTR runTemplate(const unsigned char *bytes, size_t size, HWND parent, DLGPROC proc, LPARAM initParam)
{
    if (!bytes || size < 18)
        return -1;
    Reader r = {bytes, bytes, bytes + size, 0};
    int extended = bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF;
    DWORD style, exStyle;
    if (extended) {
        r.at += 4;
        readDword(&r); /* help id */
        exStyle = readDword(&r);
        style = readDword(&r);
    } else {
        style = readDword(&r);
        exStyle = readDword(&r);
    }
    WORD itemCount = readWord(&r);
    short x = (short)readWord(&r), y = (short)readWord(&r);
    short cx = (short)readWord(&r), cy = (short)readWord(&r);
    char name[256], caption[256];
    readNameOrOrdinal(&r, name, sizeof name); /* menu */
    readNameOrOrdinal(&r, name, sizeof name); /* class */
    readString(&r, caption, sizeof caption);
    if (style & DS_SETFONT) {
        readWord(&r); /* point size */
        if (extended) {
            readWord(&r); /* weight */
            readWord(&r); /* italic, character set */
        }
        readString(&r, name, sizeof name);
    }
    if (r.failed)
        return -1;

    RECT rect = dialogUnitsToPixels(x, y, cx, cy);
    Window *d = createWindow(CLASS_DIALOG, style & ~WS_VISIBLE, exStyle, 0, parent, &rect, caption);
    if (!d)
        return -1;
    HWND dialog = d->handle;
    d->dialogProc = proc;
    if (style & DS_SETFONT)
        SendMessageA(dialog, WM_SETFONT, 0, 0);

    for (WORD i = 0; i < itemCount; i++) {
        ItemTemplate item;
        if (!readItem(&r, extended, &item))
            break;
        int windowClass = item.className[0] ? classByName(item.className) : classByAtom(item.classAtom);
        RECT itemRect = dialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
        if (windowClass < 0 || windowClass == CLASS_DIALOG ||
            !createWindow((WindowClass)windowClass, item.style | WS_CHILD, item.exStyle, item.id, dialog,
                          &itemRect, item.text)) {
            DestroyWindow(dialog);
            return -1;
        }
    }
    if (r.failed) {
        DestroyWindow(dialog);
        return -1;
    }

    BOOL parentWasDisabled = parent ? EnableWindow(parent, FALSE) : TRUE;
    HWND first = firstTabStop(dialog);
    INT_PTR focusDefault = SendMessageA(dialog, WM_INITDIALOG, (WPARAM)(uintptr_t)first, initParam);
    d = findWindow(dialog);
    if (d && !d->ended) {
        if (focusDefault && (first = firstTabStop(dialog)))
            SetFocus(first);
        if (style & WS_VISIBLE)
            ShowWindow(dialog, SW_SHOW);
    }
    INT_PTR result = runModalLoop(dialog);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    if (parent && !parentWasDisabled)
        EnableWindow(parent, TRUE);
    return result;
}

/* A template in memory carries no length; its fields are read within a
 * generous bound, as a template is never near it. */
INT_PTR DialogBoxIndirectParamA(HINSTANCE module, const DLGTEMPLATE *dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM initParam)
{
    (void)module;
    return runTemplate((const unsigned char *)dialogTemplate, 0x10000, parent, proc, initParam);
}

INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam)
{
    HRSRC found = FindResourceA(module, templateName, RT_DIALOG);
    if (!found)
        return -1;
    return runTemplate(LockResource(LoadResource(module, found)), SizeofResource(module, found), parent, proc,
                       initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    Window *d = findWindow(dialog);
    if (!d || d->windowClass != CLASS_DIALOG)
        return FALSE;
    d->ended = 1;
    d->result = result;
    d->style &= ~WS_VISIBLE;
    return TRUE;
}

long xfmStalledDialogs(void)
{
    return stalledDialogs;
}
