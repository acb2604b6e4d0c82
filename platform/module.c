/* Libraries for systems without the Windows loader. A plug-in's exports are
 * found by ordinal as on Windows: the ordinal table of the host interface
 * names the symbol to look up. */
#include "platform/winapi.h"

#include <dlfcn.h>

static const struct {
    WORD ordinal;
    const char *name;
} exportsByOrdinal[] = {
    {2, "QueryXfm"},   {3, "XfmInit"},    {4, "XfmSetup"},
    {5, "XfmDo"},      {6, "XfmDestroy"}, {7, "XfmUpdate"},
    {21, "XfmDefaultPresets"},            {100, "DIALOGMsgProc"},
};

HMODULE LoadLibraryA(LPCSTR path)
{
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

BOOL FreeLibrary(HMODULE module)
{
    return module && dlclose(module) == 0;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR nameOrOrdinal)
{
    if (!module || !nameOrOrdinal)
        return NULL;
    const char *name = nameOrOrdinal;
    if (IS_INTRESOURCE(nameOrOrdinal)) {
        WORD ordinal = (WORD)(uintptr_t)nameOrOrdinal;
        name = NULL;
        for (size_t i = 0; i < sizeof exportsByOrdinal / sizeof exportsByOrdinal[0]; i++)
            if (exportsByOrdinal[i].ordinal == ordinal)
                name = exportsByOrdinal[i].name;
        if (!name)
            return NULL;
    }
    /* The exported name of ordinal 7 carries its Windows decoration; the
     * library itself exports the plain name. */
    if (name[0] == '_' && !__builtin_strcmp(name, "_XfmUpdate@12"))
        name = "XfmUpdate";
    FARPROC proc;
    *(void **)&proc = dlsym(module, name);
    return proc;
}
