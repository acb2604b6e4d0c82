/* The catalogue: the list the build wrote (catalogue_list.h) as records. */
#include "host/catalogue.h"

#include <string.h>

#include "catalogue_list.h"

/* The first of two passes over the same list: it declares each plug-in's settings table, because
   the ENTRY pass below takes those tables' addresses. */
#define DECLARE_TABLE(name, displayName, menu, fewest, most, lv2Class, dialog) \
    extern const SettingsTable name##SettingsTable;
XFM_CATALOGUE(DECLARE_TABLE)

#define ENTRY(name, displayName, menu, fewest, most, lv2Class, dialog) \
    {#name, displayName, menu, fewest, most, lv2Class, dialog, &name##SettingsTable},
const CataloguePlugin xfmCatalogue[] = {XFM_CATALOGUE(ENTRY)};

/* The array has no closing NULL row, so loops over it must stop at this count. */
const int xfmCatalogueCount = sizeof xfmCatalogue / sizeof xfmCatalogue[0];

const CataloguePlugin *findCataloguePlugin(const char *name)
{
    /* The comparison is exact, upper and lower case included. */
    for (int i = 0; i < xfmCatalogueCount; i++)
        if (strcmp(xfmCatalogue[i].name, name) == 0)
            return &xfmCatalogue[i];
    return NULL;
}
