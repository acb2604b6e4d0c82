/*
 * Translates between the number a settings field holds and the value its control shows.
 * controlField and setControlField form the raw layer, which takes a field as real or integer from
 * the row's type; controlValue and setControl add units, ranges and choices on top. The other
 * functions mainly walk a settings table, some along its chain of extensions, to find a control,
 * size the record or fill in initial values. No state is kept here; the record belongs to the
 * caller.
 */
#include "host/controls.h"

#include <math.h>
#include <string.h>

#include "host/settings_field.h"

double controlField(const Setting *control, const void *settings)
{
    return readSettingsField(settings, control->field, control->type == 'd');
}

/* An integer field takes the nearest whole number, within its range. */
void setControlField(const Setting *control, void *settings, double field)
{
    const int real = control->type == 'd';
    writeSettingsField(settings, control->field, real, real ? field : round(field));
}

double controlValue(const Setting *control, const void *settings)
{
    const double field = controlField(control, settings);
    if (control->kind != CONTROL_SCALE)
        return field;
    return field / control->stepsPerUnit + control->offset;
}

static double nearestChoice(const Setting *control, double value)
{
    /* Needs at least one choice; on a tie the earlier choice stays. */
    double best = control->choices[0].value;
    for (int i = 1; i < control->choiceCount; i++)
        if (fabs(control->choices[i].value - value) < fabs(best - value))
            best = control->choices[i].value;
    return best;
}

void setControl(const Setting *control, void *settings, double value)
{
    /* NaN fails every comparison below, so it would pass the range limits unnoticed. */
    if (isnan(value))
        return;
    switch (control->kind) {
    case CONTROL_SWITCH:
        setControlField(control, settings, value >= 0.5 ? 1 : 0);
        return;
    case CONTROL_CHOICE:
        setControlField(control, settings, nearestChoice(control, value));
        return;
    case CONTROL_SCALE:
        if (value < control->minimum)
            value = control->minimum;
        if (value > control->maximum)
            value = control->maximum;
        /* The inverse of controlValue: with offset 0 and 200 steps per unit, 50 is stored as
           10000. */
        setControlField(control, settings, (value - control->offset) * control->stepsPerUnit);
        return;
    }
}

size_t settingsRecordSize(const SettingsTable *table)
{
    /* The last extension's size counts for the whole record, so it must include everything before
       it. */
    while (table->extension)
        table = table->extension;
    return table->size;
}

void startExtensionControls(const SettingsTable *table, void *record)
{
    /* Initial values are raw field numbers, not values in the control's unit. */
    for (table = table->extension; table; table = table->extension)
        for (int i = 0; i < table->count; i++)
            setControlField(&table->rows[i], record, table->rows[i].initial);
}

const Setting *findControl(const SettingsTable *table, const char *symbol)
{
    /* Rows without a control have a NULL symbol, which strcmp must not get. */
    for (; table; table = table->extension)
        for (int i = 0; i < table->count; i++)
            if (hasControl(&table->rows[i]) && strcmp(table->rows[i].symbol, symbol) == 0)
                return &table->rows[i];
    return NULL;
}

int controlCount(const SettingsTable *table)
{
    int count = 0;
    for (int i = 0; i < table->count; i++)
        count += hasControl(&table->rows[i]);
    return count;
}

const char *controlUnitSymbol(ControlUnit unit)
{
    static const char *const symbols[] = {
        [UNIT_NONE] = "",     [UNIT_PERCENT] = "%", [UNIT_MILLISECONDS] = "ms",
        [UNIT_HERTZ] = "Hz",  [UNIT_DECIBELS] = "dB", [UNIT_DEGREES] = "deg",
    };
    return symbols[unit];
}
