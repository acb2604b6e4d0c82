/* Resources of a library for systems without the Windows loader. The build
 * links the resource compiler's output (.res) into each library under
 * XFM_RESOURCES_SYMBOL; it is a plain sequence of entries, each a header
 * (data size, header size, type, name, flags, language) followed by the data,
 * both padded to four bytes. A resource handle points at its entry. */
#include "platform/winapi.h"

#include <ctype.h>
#include <dlfcn.h>
#include <string.h>

/* Any language will do (FindResourceA). */
enum { ANY_LANGUAGE = 0xFFFF };

typedef struct {
    const unsigned char *begin, *end;
} Blob;

static DWORD readDword(const unsigned char *p)
{
    return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}

static WORD readWord(const unsigned char *p)
{
    return (WORD)(p[0] | p[1] << 8);
}

static int findBlob(HMODULE module, Blob *blob)
{
    if (!module)
        return 0;
    const unsigned char *data = dlsym(module, XFM_RESOURCES_SYMBOL);
    const unsigned long *size = dlsym(module, XFM_RESOURCES_SIZE_SYMBOL);
    if (!data || !size)
        return 0;
    blob->begin = data;
    blob->end = data + *size;
    return 1;
}

/* Does the type or name field at p (an ordinal or a UTF-16 string, within
 * limit) match the caller's ordinal or string? Names compare without case,
 * as the resource compiler stores them in capitals. Sets *next past it. */
static int matchId(const unsigned char *p, const unsigned char *limit, LPCSTR wanted,
                   const unsigned char **next)
{
    if (limit - p < 2)
        return 0;
    if (readWord(p) == 0xFFFF) {
        if (limit - p < 4)
            return 0;
        *next = p + 4;
        return IS_INTRESOURCE(wanted) && readWord(p + 2) == (WORD)(uintptr_t)wanted;
    }
    int same = !IS_INTRESOURCE(wanted);
    size_t i = 0;
    for (;; p += 2, i++) {
        if (limit - p < 2)
            return 0;
        WORD c = readWord(p);
        if (same && toupper((unsigned char)wanted[i]) != (c < 256 ? toupper(c) : -1))
            same = 0;
        if (c == 0)
            break;
    }
    *next = p + 2;
    return same;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    return FindResourceExA(module, type, name, ANY_LANGUAGE);
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language)
{
    Blob blob;
    if (!name || !type || !findBlob(module, &blob))
        return NULL;
    const unsigned char *entry = blob.begin;
    while (blob.end - entry >= 32) {
        DWORD dataSize = readDword(entry), headerSize = readDword(entry + 4);
        if (headerSize < 32 || (size_t)(blob.end - entry) < headerSize ||
            (size_t)(blob.end - entry) - headerSize < dataSize)
            return NULL;
        const unsigned char *limit = entry + headerSize, *after;
        if (matchId(entry + 8, limit, type, &after) && matchId(after, limit, name, &after)) {
            /* After the name, aligned: data version, memory flags, language. */
            size_t offset = (size_t)(after - entry);
            offset = (offset + 3) & ~(size_t)3;
            if (offset + 8 <= headerSize &&
                (language == ANY_LANGUAGE || readWord(entry + offset + 6) == language))
                return (HRSRC)(uintptr_t)entry;
        }
        entry += headerSize + ((dataSize + 3) & ~(DWORD)3);
    }
    return NULL;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    (void)module;
    if (!resource)
        return NULL;
    const unsigned char *entry = (const unsigned char *)resource;
    return (HGLOBAL)(uintptr_t)(entry + readDword(entry + 4));
}

LPVOID LockResource(HGLOBAL resource)
{
    return (LPVOID)resource;
}

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    (void)module;
    return resource ? readDword((const unsigned char *)resource) : 0;
}
