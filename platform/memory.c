/* Movable global memory for systems without it. Every block is registered, so
 * a stale or foreign handle is refused instead of dereferenced, and tests can
 * count what is still allocated or locked and make any allocation or lock
 * fail on purpose. */
#include "platform/testing.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

struct XfmGlobalBlock {
    struct XfmGlobalBlock *next;
    UINT flags;
    unsigned lockCount;
    SIZE_T size;
    unsigned char *data;
};

static pthread_mutex_t guard = PTHREAD_MUTEX_INITIALIZER;
static struct XfmGlobalBlock *liveBlocks;
static long allocationCalls, lockCalls;
static long failAllocationAt, failLockAt; /* call numbers; 0 = none pending */
static int fillNewBlocks = 1;

/* Memory that is not asked to be zeroed starts out as all-ones bytes (NaN as
 * floats), so code that reads what it never wrote shows it in its output. */
enum { UNINITIALISED_BYTE = 0xFF };

static struct XfmGlobalBlock *findLive(HGLOBAL block)
{
    for (struct XfmGlobalBlock *b = liveBlocks; b; b = b->next)
        if (b == block)
            return b;
    return NULL;
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    pthread_mutex_lock(&guard);
    long call = ++allocationCalls;
    int failing = call == failAllocationAt;
    pthread_mutex_unlock(&guard);
    if (failing)
        return NULL;

    struct XfmGlobalBlock *b = malloc(sizeof *b);
    unsigned char *data = malloc(bytes ? bytes : 1);
    if (!b || !data) {
        free(b);
        free(data);
        return NULL;
    }
    if (flags & GMEM_ZEROINIT)
        memset(data, 0, bytes);
    else if (fillNewBlocks)
        memset(data, UNINITIALISED_BYTE, bytes);
    b->flags = flags;
    b->lockCount = 0;
    b->size = bytes;
    b->data = data;

    pthread_mutex_lock(&guard);
    b->next = liveBlocks;
    liveBlocks = b;
    pthread_mutex_unlock(&guard);
    return b;
}

LPVOID GlobalLock(HGLOBAL block)
{
    pthread_mutex_lock(&guard);
    long call = ++lockCalls;
    struct XfmGlobalBlock *b = findLive(block);
    void *address = NULL;
    if (b && call != failLockAt && b->lockCount < GMEM_LOCKCOUNT) {
        b->lockCount++;
        address = b->data;
    }
    pthread_mutex_unlock(&guard);
    return address;
}

BOOL GlobalUnlock(HGLOBAL block)
{
    pthread_mutex_lock(&guard);
    struct XfmGlobalBlock *b = findLive(block);
    BOOL stillLocked = FALSE;
    if (b && b->lockCount > 0)
        stillLocked = --b->lockCount > 0;
    pthread_mutex_unlock(&guard);
    return stillLocked;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    pthread_mutex_lock(&guard);
    struct XfmGlobalBlock **link = &liveBlocks;
    while (*link && *link != block)
        link = &(*link)->next;
    struct XfmGlobalBlock *b = *link;
    if (b)
        *link = b->next;
    pthread_mutex_unlock(&guard);
    if (!b)
        return block; /* as on Windows: the handle comes back on failure */
    free(b->data);
    free(b);
    return NULL;
}

UINT GlobalFlags(HGLOBAL block)
{
    pthread_mutex_lock(&guard);
    struct XfmGlobalBlock *b = findLive(block);
    UINT flags = b ? b->lockCount & GMEM_LOCKCOUNT : GMEM_INVALID_HANDLE;
    pthread_mutex_unlock(&guard);
    return flags;
}

SIZE_T GlobalSize(HGLOBAL block)
{
    pthread_mutex_lock(&guard);
    struct XfmGlobalBlock *b = findLive(block);
    SIZE_T size = b ? b->size : 0;
    pthread_mutex_unlock(&guard);
    return size;
}

void xfmFailAllocation(int n)
{
    pthread_mutex_lock(&guard);
    failAllocationAt = n > 0 ? allocationCalls + n : 0;
    pthread_mutex_unlock(&guard);
}

void xfmFailLock(int n)
{
    pthread_mutex_lock(&guard);
    failLockAt = n > 0 ? lockCalls + n : 0;
    pthread_mutex_unlock(&guard);
}

long xfmAllocationCalls(void)
{
    pthread_mutex_lock(&guard);
    long n = allocationCalls;
    pthread_mutex_unlock(&guard);
    return n;
}

long xfmLockCalls(void)
{
    pthread_mutex_lock(&guard);
    long n = lockCalls;
    pthread_mutex_unlock(&guard);
    return n;
}

long xfmLiveBlocks(void)
{
    pthread_mutex_lock(&guard);
    long n = 0;
    for (struct XfmGlobalBlock *b = liveBlocks; b; b = b->next)
        n++;
    pthread_mutex_unlock(&guard);
    return n;
}

long xfmLockedBlocks(void)
{
    pthread_mutex_lock(&guard);
    long n = 0;
    for (struct XfmGlobalBlock *b = liveBlocks; b; b = b->next)
        n += b->lockCount > 0;
    pthread_mutex_unlock(&guard);
    return n;
}

void xfmFillNewBlocks(int on)
{
    fillNewBlocks = on;
}
