/* The plug-ins of the bundle and their ports: each plug-in of the catalogue
 * with an LV2 class, in each layout it takes (catalogue_list.h), as
 * urn:xfm:NAME:mono and urn:xfm:NAME:stereo, its adapter NAMELv2 (NAME/lv2.c)
 * over its kernel. */
#include "lv2/effect.h"

#include <math.h>

#include "catalogue_list.h"

#define DECLARE(plugin, displayName, lv2Class, layout, channels) \
    extern const SettingsTable plugin##SettingsTable;             \
    extern const Lv2Kernel plugin##Lv2;
XFM_LV2_EFFECTS(DECLARE)

#define EFFECT(plugin, displayName, lv2Class, layout, channels)                                        \
    {{"urn:xfm:" #plugin ":" #layout, lv2Instantiate, lv2ConnectPort, lv2Activate, lv2Run, NULL,       \
      lv2Cleanup, NULL},                                                                              \
     displayName " (" #layout ")", #plugin, lv2Class, channels, &plugin##SettingsTable, &plugin##Lv2},

const Lv2Effect lv2Effects[] = {XFM_LV2_EFFECTS(EFFECT)};

const int lv2EffectCount = sizeof lv2Effects / sizeof lv2Effects[0];

static int hasPort(const Lv2Effect *effect, const Setting *setting)
{
    return hasControl(setting) && (effect->channels == 2 || !setting->stereo);
}

LV2_SYMBOL_EXPORT const LV2_Descriptor *lv2_descriptor(uint32_t index)
{
    return index < (uint32_t)lv2EffectCount ? &lv2Effects[index].descriptor : NULL;
}

int lv2PortCount(const Lv2Effect *effect)
{
    int ports = 2 * effect->channels;
    for (const SettingsTable *table = effect->settings; table; table = table->extension)
        for (int i = 0; i < table->count; i++)
            ports += hasPort(effect, &table->rows[i]);
    return ports;
}

const Setting *lv2PortControl(const Lv2Effect *effect, int port)
{
    port -= 2 * effect->channels;
    for (const SettingsTable *table = effect->settings; table; table = table->extension)
        for (int i = 0; port >= 0 && i < table->count; i++) {
            const Setting *control = &table->rows[i];
            if (hasPort(effect, control) && port-- == 0)
                return control;
        }
    return NULL;
}

const SettingsTable *lv2TempoTable(const Lv2Effect *effect)
{
    const SettingsTable *extension = effect->settings->extension;
    return extension && extension->followTempo ? extension : NULL;
}

int lv2TransportPort(const Lv2Effect *effect)
{
    return lv2TempoTable(effect) ? lv2PortCount(effect) : -1;
}

size_t lv2SettingsSize(const Lv2Effect *effect)
{
    return settingsRecordSize(effect->settings);
}

/* n / 10^d is the correctly rounded quotient of two exact reals, as a
 * decimal reader would give for the digits of n with d of them after the
 * point. */
double lv2PortValue(float port)
{
    double scale = 1.0;
    for (int digits = 0; digits <= 17; digits++, scale *= 10.0) {
        const double scaled = nearbyint((double)port * scale);
        if (!(fabs(scaled) < 9007199254740992.0)) /* 2^53: beyond, no whole number is exact */
            break;
        const double value = scaled / scale;
        if ((float)value == port)
            return value;
    }
    return port;
}
