/* Painting for windows that are never drawn: device contexts that remember
 * their text colour, stock objects, and the flag a window keeps until it has
 * been painted, so that tests can see what a dialog paints and colours. */
#include "platform/window_internal.h"

#include <string.h>

struct XfmGdiObject {
    int kind;
};

/* The system's brush of the window colour, which edit boxes get when their
 * dialog leaves their colours alone; it is not a stock object. */
static struct XfmGdiObject windowColorBrush;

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

HBRUSH systemWindowBrush(void)
{
    return &windowColorBrush;
}
