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

/* Whether GlobalAlloc fills a block that is not asked to be zeroed with
 * all-ones bytes (NaN as floats), so that code reading what it never wrote
 * shows it in its output. On unless turned off: a host that is not a test
 * (the command-line tool) turns it off, since the fill is a pass over every
 * block, tens of megabytes for an echo's delay lines. */
XFM_PLATFORM_API void xfmFillNewBlocks(int on);

#ifdef __cplusplus
}
#endif

#endif
