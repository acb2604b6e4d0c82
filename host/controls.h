/* A plug-in's user-facing controls: the rows of its settings table that
 * carry a control (host/settings_table.h), each a setting the sound depends
 * on, in the unit and on the scale its dialog shows, with the exact mapping
 * to and from the settings field. The LV2 ports and presets are generated
 * from them, the LV2 plug-ins map their port values through them and the
 * command-line host shows and accepts values in their units. */
#ifndef XFM_HOST_CONTROLS_H
#define XFM_HOST_CONTROLS_H

#include "host/settings_table.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Whether the row carries a control. */
static inline int hasControl(const Setting *setting)
{
    return setting->symbol != NULL;
}

/* The control's value in its unit. */
double controlValue(const Setting *control, const void *settings);

/* Writes the field for a value in the control's unit: limited to the range,
 * a switch on from 0.5, a choice the nearest one. A value that is not a
 * number leaves the field as it is. */
void setControl(const Setting *control, void *settings, double value);

/* The field itself, as a real. */
double controlField(const Setting *control, const void *settings);
void setControlField(const Setting *control, void *settings, double field);

/* The control with this symbol, in the table or its extension, or NULL. */
const Setting *findControl(const SettingsTable *table, const char *symbol);

/* The bytes of the record the table and its extensions describe: the block
 * and the controls kept after it. */
size_t settingsRecordSize(const SettingsTable *table);

/* The controls of the table's extensions at their initial values, in a
 * record of settingsRecordSize bytes; the block stays as it is. */
void startExtensionControls(const SettingsTable *table, void *record);

/* How many rows of the table carry a control. */
int controlCount(const SettingsTable *table);

/* "%", "ms", "Hz", "dB", "deg", or "" for UNIT_NONE. */
const char *controlUnitSymbol(ControlUnit unit);

#ifdef __cplusplus
}
#endif

#endif
