/* What every plug-in's describing entry points share: a plug-in states its
 * constants once in an XfmPluginInfo, and QueryXfm, XfmInit, XfmDestroy,
 * XfmUpdate and XfmDefaultPresets are a line each on top of these routines. */
#ifndef XFM_HOST_PLUGIN_H
#define XFM_HOST_PLUGIN_H

#include "host/xfm.h"

#ifdef __cplusplus
extern "C" {
#endif

#define XFM_COPYRIGHT "Copyright (C) 2026 The Xfm Plug-in Makers"

typedef struct XfmPluginInfo {
    const char *category;
    const char *leaf;
    const char *description;
    int16_t formatWord;
    int32_t flags;
    int32_t settingsSize;
    const char *paramTypes;
    const char *presetMask;
    const char *presetSection;        /* NULL: the plug-in has no presets */
    const char *const *presetLines;
    int presetCount;
} XfmPluginInfo;

/* QueryXfm: fills the query record field by field; returns 0x485. */
int32_t fillQueryInfo(const XfmPluginInfo *plugin, XfmQueryInfo *info);

/* XfmDefaultPresets: mode 0 copies the section name into the buffer the host
 * value points to; any other mode registers every factory preset in order. */
int32_t registerFactoryPresets(const XfmPluginInfo *plugin, int32_t mode, XfmAddPresetFn addPreset,
                               XfmHostValue hostValue);

/* XfmInit: copies the defaults over the whole settings block; 0 when the
 * block cannot be locked, 1 otherwise. */
int32_t writeDefaultSettings(XfmContext *context, const void *defaults, size_t size);

/* XfmDestroy: 1 when the settings block can be locked (and unlocked again). */
int32_t checkSettingsBlock(XfmContext *context);

/* XfmUpdate: locks both settings blocks. Returns 1 with both locked, or 0
 * with neither (whatever was locked is unlocked again). */
int lockSettingsPair(XfmContext *source, XfmContext *destination, void **sourceSettings,
                     void **destinationSettings);
void unlockSettingsPair(XfmContext *source, XfmContext *destination);

#ifdef __cplusplus
}
#endif

#endif
