#include "host/plugin.h"

#include <string.h>

#include "host/settings_field.h"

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

/* A letter per row of the table into a field of the given size, cut short
 * as copyText would: the row's type letter, or whether presets carry it. */
static void writeLetters(char *field, size_t size, const SettingsTable *table, int presetMask)
{
    size_t n = 0;
    for (int i = 0; i < table->count && n + 1 < size; i++, n++) {
        const Setting *row = &table->rows[i];
        field[n] = presetMask ? (row->inPresets ? 'y' : 'n') : row->type;
    }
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
    info->settingsSize = (int32_t)plugin->settings->size;
    writeLetters(info->paramTypes, sizeof info->paramTypes, plugin->settings, 0);
    writeLetters(info->presetMask, sizeof info->presetMask, plugin->settings, 1);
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

int32_t writeDefaultSettings(const XfmPluginInfo *plugin, XfmContext *context)
{
    void *settings = GlobalLock(context->settingsHandle);
    if (!settings)
        return 0;
    const SettingsTable *table = plugin->settings;
    for (int i = 0; i < table->count; i++) {
        const Setting *row = &table->rows[i];
        writeSettingsField(settings, row->field, row->type == 'd', row->initial);
    }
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

/* Both blocks locked, or neither (whatever was locked is unlocked again). */
static int lockSettingsPair(XfmContext *source, XfmContext *destination, unsigned char **from, unsigned char **to)
{
    *from = GlobalLock(source->settingsHandle);
    if (!*from)
        return 0;
    *to = GlobalLock(destination->settingsHandle);
    if (!*to) {
        GlobalUnlock(source->settingsHandle);
        return 0;
    }
    return 1;
}

int32_t copyUpdatedSettings(const XfmPluginInfo *plugin, XfmContext *source, XfmContext *destination)
{
    unsigned char *from, *to;
    if (!lockSettingsPair(source, destination, &from, &to))
        return 1;
    const SettingsTable *table = plugin->settings;
    /* The two blocks may be one, which holds its fields already. */
    for (int i = 0; i < table->count && to != from; i++) {
        const Setting *row = &table->rows[i];
        if (row->copiedByUpdate)
            memcpy(to + row->field, from + row->field, settingsFieldSize(row->type == 'd'));
    }
    GlobalUnlock(destination->settingsHandle);
    GlobalUnlock(source->settingsHandle);
    return 1;
}
