/* Test controls of the stand-in's window manager. Tests drive dialogs through
 * the ordinary window services (messages, focus, texts); these add what a
 * program cannot otherwise see. Only the Linux build has them. */
#ifndef XFM_PLATFORM_DIALOG_TESTING_H
#define XFM_PLATFORM_DIALOG_TESTING_H

#include "platform/winapi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* WinHelpA opens nothing here; it tells this handler (if one is set). */
typedef void (*XfmHelpHandler)(void *user, HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);
XFM_PLATFORM_API void xfmSetHelpHandler(XfmHelpHandler handler, void *user);

/* Windows that exist (not yet destroyed). */
XFM_PLATFORM_API long xfmLiveWindows(void);

/* Whether the window waits for WM_PAINT (invalidated and not yet painted). */
XFM_PLATFORM_API BOOL xfmWindowNeedsPaint(HWND window);

/* Modal loops that ran out of things to do before their dialog ended: with
 * no posted message and nothing to paint, no person could act any more, so
 * the loop gives up, destroys the dialog and returns -1 instead of waiting
 * forever. */
XFM_PLATFORM_API long xfmStalledDialogs(void);

/* Forgets that the common controls were registered (InitCommonControlsEx),
 * as in a host process that never registered them. */
XFM_PLATFORM_API void xfmUnregisterCommonControls(void);

#ifdef __cplusplus
}
#endif

#endif
