/* What every plug-in's describing entry points share. A plug-in with
 * settings states what it is once, in an XfmPluginInfo named xfmPluginInfo
 * (NAME/settings.c) with its settings table (NAME/settings_table.c);
 * host/plugin_exports.c makes QueryXfm, XfmInit, XfmDestroy, XfmUpdate and
 * XfmDefaultPresets of it with the routines below. */
#ifndef XFM_HOST_PLUGIN_H
#define XFM_HOST_PLUGIN_H

#include "host/settings_table.h"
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
    /* The block's size, type string, preset mask and defaults, and the
     * fields XfmUpdate copies. */
    const SettingsTable *settings;
    const char *presetSection;        /* NULL: the plug-in has no presets */
    const char *const *presetLines;
    int presetCount;
} XfmPluginInfo;

extern const XfmPluginInfo xfmPluginInfo;

/* QueryXfm: fills the query record field by field, the type string and the
 * preset mask a letter per row of the settings table; returns 0x485. */
int32_t fillQueryInfo(const XfmPluginInfo *plugin, XfmQueryInfo *info);

/* XfmDefaultPresets: mode 0 copies the section name into the buffer the host
 * value points to; any other mode registers every factory preset in order. */
int32_t registerFactoryPresets(const XfmPluginInfo *plugin, int32_t mode, XfmAddPresetFn addPreset,
                               XfmHostValue hostValue);

/* XfmInit: writes every row's initial value into the settings block; 0 when
 * the block cannot be locked, 1 otherwise. */
int32_t writeDefaultSettings(const XfmPluginInfo *plugin, XfmContext *context);

/* XfmDestroy: 1 when the settings block can be locked (and unlocked again). */
int32_t checkSettingsBlock(XfmContext *context);

/* XfmUpdate: copies the fields the settings table marks, byte for byte, from
 * the source's block onto the destination's; nothing when either block
 * cannot be locked. Returns 1. */
int32_t copyUpdatedSettings(const XfmPluginInfo *plugin, XfmContext *source, XfmContext *destination);

#ifdef __cplusplus
}
#endif

#endif
