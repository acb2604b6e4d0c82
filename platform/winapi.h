/* Stand-in for the subset of the Windows API the plug-ins and the driver use,
 * for systems without it. Types are sized as on 64-bit Windows (handles and
 * message parameters take the pointer width). */
#ifndef XFM_PLATFORM_WINAPI_H
#define XFM_PLATFORM_WINAPI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define XFM_PLATFORM_API __attribute__((visibility("default")))

#define WINAPI
#define CALLBACK

typedef int BOOL;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef size_t SIZE_T;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef void *LPVOID;

typedef struct XfmGlobalBlock *HGLOBAL;
typedef struct XfmWindow *HWND;
typedef void *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef void (*FARPROC)(void);

#define TRUE 1
#define FALSE 0

/* Movable global memory: a handle names a block that has an address only
 * while it is locked; locks nest and are counted. */
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GMEM_LOCKCOUNT 0x00FFu
#define GMEM_INVALID_HANDLE 0x8000u

XFM_PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
XFM_PLATFORM_API LPVOID GlobalLock(HGLOBAL block);
XFM_PLATFORM_API BOOL GlobalUnlock(HGLOBAL block);
XFM_PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block);
XFM_PLATFORM_API UINT GlobalFlags(HGLOBAL block);
XFM_PLATFORM_API SIZE_T GlobalSize(HGLOBAL block);

/* Libraries and their exports. GetProcAddress takes a name or, as on Windows,
 * an ordinal below 0x10000 made with MAKEINTRESOURCEA. */
#define MAKEINTRESOURCEA(i) ((LPSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)

XFM_PLATFORM_API HMODULE LoadLibraryA(LPCSTR path);
XFM_PLATFORM_API BOOL FreeLibrary(HMODULE module);
XFM_PLATFORM_API FARPROC GetProcAddress(HMODULE module, LPCSTR nameOrOrdinal);

#ifdef __cplusplus
}
#endif

/* Windows, dialogs, controls and resources. */
#include "platform/window.h"

#endif
