/* Working memory of a run: movable blocks held locked for the run's length. */
#ifndef XFM_HOST_MEMORY_H
#define XFM_HOST_MEMORY_H

#include "host/xfm.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Allocates a movable block (with flags such as GMEM_MOVEABLE or GHND) and
 * locks it. Returns its address with *handle set, or NULL with nothing left
 * allocated (a block that could not be locked is freed again). */
void *allocateLocked(UINT flags, SIZE_T bytes, HGLOBAL *handle);

/* Unlocks and frees a block from allocateLocked. */
void releaseLocked(HGLOBAL handle);

#ifdef __cplusplus
}
#endif

#endif
