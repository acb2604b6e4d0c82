/* What the stand-in's window manager (window.c) shares with its controls
 * (controls.c), its painting (paint.c) and its dialog manager (dialog.c). Windows live in numbered slots; a handle carries the
 * slot in its low 16 bits and the slot's serial number above them, so a stale
 * handle is refused instead of reaching another window. All of it serves one
 * user-interface thread, as the system's window manager does per thread. */
#ifndef XFM_PLATFORM_WINDOW_INTERNAL_H
#define XFM_PLATFORM_WINDOW_INTERNAL_H

#include "platform/dialog_testing.h"

typedef enum {
    CLASS_DIALOG,
    CLASS_BUTTON,
    CLASS_EDIT,
    CLASS_STATIC,
    CLASS_SCROLLBAR,
    CLASS_TRACKBAR,
} WindowClass;

typedef struct Window {
    HWND handle;
    WindowClass windowClass;
    DWORD style, exStyle;
    int id;
    HWND parent;
    HWND *children; /* in creation order, which is also the tab order */
    int childCount;
    RECT rect;      /* pixels, relative to the parent's client area */
    char *text;
    LONG_PTR userData;
    int check;
    /* scroll bar */
    int scrollMin, scrollMax, scrollPos, trackPos;
    UINT scrollPage;
    /* trackbar */
    int barMin, barMax, barPos, barLine, barPage;
    int barPageSet; /* the page was set and no longer follows the range */
    /* dialog */
    DLGPROC dialogProc;
    int ended;
    INT_PTR result;
    int needsPaint;
} Window;

Window *findWindow(HWND handle);
/* Creates a window of a known class (the dialog's children are added to
 * it in order). NULL when memory runs out. */
Window *createWindow(WindowClass windowClass, DWORD style, DWORD exStyle, int id, HWND parent, const RECT *rect,
                     const char *text);
/* The class a name (or a template's class atom) stands for, if it is
 * registered; -1 otherwise. */
int classByName(const char *name);
int classByAtom(WORD atom);

/* The class's window procedure: what SendMessageA delivers to. */
LRESULT windowProcedure(Window *w, UINT message, WPARAM wParam, LPARAM lParam);
/* The brush edit boxes get when their dialog leaves their colours alone. */
HBRUSH systemWindowBrush(void);

/* The posted-message queue: takes the oldest message, if there is one. */
typedef struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
} PostedMessage;
int takePostedMessage(PostedMessage *message);

/* Dialog base units in pixels: the dialog font's average character width
 * and its height. */
enum { BASE_UNIT_X = 6, BASE_UNIT_Y = 13 };

#endif
