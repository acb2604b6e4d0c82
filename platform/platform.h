/* The Windows services the plug-ins use. On Windows this is the real thing;
 * elsewhere it is our own stand-in with the same names and meanings, so that
 * the plug-in sources are identical on both targets. */
#ifndef XFM_PLATFORM_H
#define XFM_PLATFORM_H

#ifdef _WIN32
#  ifndef WIN32_LEAN_AND_MEAN
#    define WIN32_LEAN_AND_MEAN
#  endif
#  include <windows.h>
#  include <commctrl.h> /* the trackbar class */
#else
#  include "platform/winapi.h"
#endif

#endif
