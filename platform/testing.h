/* Test controls of the platform stand-in: fault injection and bookkeeping of
 * movable memory. Only the Linux build has them. */
#ifndef XFM_PLATFORM_TESTING_H
#define XFM_PLATFORM_TESTING_H

#include "platform/winapi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Make the n-th GlobalAlloc (or GlobalLock) from now on fail; 1 is the next
 * call, 0 cancels a pending failure. Each setting fires once. */
XFM_PLATFORM_API void xfmFailAllocation(int n);
XFM_PLATFORM_API void xfmFailLock(int n);

/* Number of GlobalAlloc and GlobalLock calls so far (failed ones included). */
XFM_PLATFORM_API long xfmAllocationCalls(void);
XFM_PLATFORM_API long xfmLockCalls(void);

/* Blocks allocated and not freed, and of those the ones still locked. */
XFM_PLATFORM_API long xfmLiveBlocks(void);
XFM_PLATFORM_API long xfmLockedBlocks(void);

#ifdef __cplusplus
}
#endif

#endif
