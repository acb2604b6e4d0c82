/*
 * Couples allocation with a single lock, so the one unlock in releaseLocked drops the lock count
 * before the free.
 */
#include "host/memory.h"

void *allocateLocked(UINT flags, SIZE_T bytes, HGLOBAL *handle)
{
    *handle = GlobalAlloc(flags, bytes);
    if (!*handle)
        return NULL;
    void *address = GlobalLock(*handle);
    if (!address) {
        GlobalFree(*handle);
        *handle = NULL;
    }
    return address;
}

void releaseLocked(HGLOBAL handle)
{
    GlobalUnlock(handle);
    GlobalFree(handle);
}
