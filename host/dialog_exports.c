/* The settings dialog's entry points of a plug-in with a dialog, made of its
 * description xfmDialog (NAME/dialog.c): add_xfm_plugin compiles this file
 * into each such plug-in. */
#include "host/dialog.h"

int32_t XFM_CALL XfmSetup(HWND parent, HINSTANCE module, XfmContext *context)
{
    return runSettingsDialog(parent, module, context);
}

INT_PTR XFM_CALL DIALOGMsgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return dispatchSettingsDialog(&xfmDialog, dialog, message, wParam, lParam);
}
