#include "host/plugin.h"

#include <string.h>

/* Copies a NUL-terminated text into a field of the given size, cutting it
 * short rather than writing past the field. */
static void copyText(char *field, size_t size, const char *text)
{
    size_t n = strlen(text);
    if (n >= size)
        n = size - 1;
    memcpy(field, text, n);
    field[n] = '\0';
}

int32_t fillQueryInfo(const XfmPluginInfo *plugin, XfmQueryInfo *info)
{
    char path[sizeof info->menuPath];
    copyText(path, sizeof path, plugin->category);
    if (plugin->category[0] != '\0') {
        size_t n = strlen(path);
        copyText(path + n, sizeof path - n, "\\");
    }
    size_t n = strlen(path);
    copyText(path + n, sizeof path - n, plugin->leaf);
    memcpy(info->menuPath, path, sizeof path);

    copyText(info->copyright, sizeof info->copyright, XFM_COPYRIGHT);
    copyText(info->description, sizeof info->description, plugin->description);
    info->formatWord = plugin->formatWord;
    info->flags = plugin->flags;
    info->settingsSize = plugin->settingsSize;
    copyText(info->paramTypes, sizeof info->paramTypes, plugin->paramTypes);
    copyText(info->presetMask, sizeof info->presetMask, plugin->presetMask);
    return XFM_QUERY_RESULT;
}

int32_t registerFactoryPresets(const XfmPluginInfo *plugin, int32_t mode, XfmAddPresetFn addPreset,
                               XfmHostValue hostValue)
{
    if (!plugin->presetSection)
        return 1;
    if (mode == 0) {
        strcpy((char *)hostValue, plugin->presetSection);
        return 1;
    }
    for (int i = 0; i < plugin->presetCount; i++)
        addPreset(plugin->presetSection, plugin->presetLines[i], hostValue);
    return 1;
}

int32_t writeDefaultSettings(XfmContext *context, const void *defaults, size_t size)
{
    void *settings = GlobalLock(context->settingsHandle);
    if (!settings)
        return 0;
    memcpy(settings, defaults, size);
    GlobalUnlock(context->settingsHandle);
    return 1;
}

int32_t checkSettingsBlock(XfmContext *context)
{
    if (!GlobalLock(context->settingsHandle))
        return 0;
    GlobalUnlock(context->settingsHandle);
    return 1;
}

int lockSettingsPair(XfmContext *source, XfmContext *destination, void **sourceSettings,
                     void **destinationSettings)
{
    *sourceSettings = GlobalLock(source->settingsHandle);
    if (!*sourceSettings)
        return 0;
    *destinationSettings = GlobalLock(destination->settingsHandle);
    if (!*destinationSettings) {
        GlobalUnlock(source->settingsHandle);
        return 0;
    }
    return 1;
}

void unlockSettingsPair(XfmContext *source, XfmContext *destination)
{
    GlobalUnlock(destination->settingsHandle);
    GlobalUnlock(source->settingsHandle);
}
