/* The settings dialog is not built yet: XfmSetup reports a dialog that
 * cannot be created, so the host keeps the settings it has. */
#include "host/xfm.h"

int32_t XFM_CALL XfmSetup(HWND parent, HINSTANCE module, XfmContext *context)
{
    (void)parent, (void)module, (void)context;
    return -1;
}

INT_PTR XFM_CALL DIALOGMsgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)dialog, (void)message, (void)wParam, (void)lParam;
    return 0;
}
