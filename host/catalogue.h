/* The plug-ins of this build, as each declares itself in its folder's
 * CMakeLists.txt (add_xfm_plugin): its name, menu path, the channel counts
 * of the material it processes, its LV2 class, whether it has a settings
 * dialog, and its settings table. The build writes the list
 * (catalogue_list.h, in menu order) from those declarations; the
 * command-line host and the LV2 bundle read it here. */
#ifndef XFM_HOST_CATALOGUE_H
#define XFM_HOST_CATALOGUE_H

#include <stdint.h>

#include "host/settings_table.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CataloguePlugin {
    const char *name;        /* "corvane": the library NAME.xfm */
    const char *displayName; /* "Corvane" */
    const char *menu;        /* "Delay Effects\\Corvane", the menu path QueryXfm reports */
    /* The channel counts it processes; mostChannels CATALOGUE_ANY_CHANNELS:
     * any number. */
    int fewestChannels, mostChannels;
    const char *lv2Class;    /* "DelayPlugin", a class of the LV2 core; NULL: not in the LV2 bundle */
    uint8_t dialog;          /* it has a settings dialog */
    const SettingsTable *settings;
} CataloguePlugin;

enum { CATALOGUE_ANY_CHANNELS = 0x7FFFFFFF };

extern const CataloguePlugin xfmCatalogue[];
extern const int xfmCatalogueCount;

/* The plug-in of this name, or NULL. */
const CataloguePlugin *findCataloguePlugin(const char *name);

#ifdef __cplusplus
}
#endif

#endif
