/* The describing entry points of a plug-in with settings, made of its
 * xfmPluginInfo (NAME/settings.c): add_xfm_plugin compiles this file into
 * each such plug-in. */
#include "host/plugin.h"

int32_t XFM_CALL QueryXfm(XfmQueryInfo *info)
{
    return fillQueryInfo(&xfmPluginInfo, info);
}

int32_t XFM_CALL XfmInit(XfmContext *context)
{
    return writeDefaultSettings(&xfmPluginInfo, context);
}

int32_t XFM_CALL XfmDestroy(XfmContext *context)
{
    return checkSettingsBlock(context);
}

int32_t XFM_CALL XfmUpdate(XfmContext *source, XfmContext *destination, int32_t unused)
{
    (void)unused;
    return copyUpdatedSettings(&xfmPluginInfo, source, destination);
}

int32_t XFM_CALL XfmDefaultPresets(int32_t mode, XfmAddPresetFn addPreset, XfmHostValue hostValue)
{
    return registerFactoryPresets(&xfmPluginInfo, mode, addPreset, hostValue);
}
