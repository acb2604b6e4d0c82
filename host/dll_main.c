/* The library's entry routine: a plug-in sets nothing up when it is loaded
 * or unloaded, so every reason it is called with succeeds. */
#include "platform/platform.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    (void)module, (void)reason, (void)reserved;
    return TRUE;
}
