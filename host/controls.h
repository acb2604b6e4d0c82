/* A plug-in's user-facing controls: each setting the sound depends on, in the
 * unit and on the scale its dialog shows, with the exact mapping to and from
 * the settings field. One table per plug-in (NAME/controls.c) describes them
 * once; the LV2 ports and presets are generated from it, the LV2 plug-ins map
 * their port values through it and the command-line host shows and accepts
 * values in its units.
 *
 * A control on a scale shows a field f as f / stepsPerUnit + offset; a value
 * v in the unit becomes the field (v - offset) * stepsPerUnit, rounded to the
 * nearest whole number for an integer field. */
#ifndef XFM_HOST_CONTROLS_H
#define XFM_HOST_CONTROLS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum ControlUnit {
    UNIT_NONE,
    UNIT_PERCENT,
    UNIT_MILLISECONDS,
    UNIT_HERTZ,
    UNIT_DECIBELS,
    UNIT_DEGREES,
} ControlUnit;

typedef enum ControlKind {
    CONTROL_SCALE,  /* a number on a linear scale */
    CONTROL_SWITCH, /* 0 or 1 */
    CONTROL_CHOICE, /* one of the labelled values in choices */
} ControlKind;

typedef struct ControlChoice {
    int32_t value;
    const char *label;
} ControlChoice;

typedef struct Control {
    const char *symbol; /* port symbol and command-line name: lower case and underscores */
    const char *name;   /* what a host shows */
    ControlKind kind;
    ControlUnit unit;
    uint16_t field;     /* byte offset of the setting */
    char type;          /* 'l' a 32-bit integer, 'd' a 64-bit real */
    double stepsPerUnit, offset;
    double minimum, maximum; /* in the unit; values beyond are taken as the nearer end */
    const ControlChoice *choices;
    int choiceCount;
    uint8_t integer;     /* whole values only */
    uint8_t logarithmic; /* best shown on a logarithmic scale */
    uint8_t stereo;      /* right channel or both channels: no control of a mono plug-in */
    uint8_t ramped;      /* a gain: a host that changes it glides to the new value */
} Control;

typedef struct PluginControls {
    const char *plugin; /* "corvane" */
    size_t settingsSize;
    const Control *controls;
    int count;
    /* Preset fields no control carries, since they act only in the host's
     * dialog (Lock Left/Right) or on its selection. */
    const uint16_t *hostOnlyFields;
    int hostOnlyCount;
} PluginControls;

/* Table entries: a switch, and the record of a plug-in's table `controls`
 * with its fields `hostOnlyFields`. */
#define SWITCH_CONTROL(symbol, name, field, stereoOnly) \
    {symbol, name, CONTROL_SWITCH, UNIT_NONE, field, 'l', 1.0, 0.0, 0.0, 1.0, .stereo = stereoOnly}
#define PLUGIN_CONTROLS(pluginName, Settings)                                                         \
    {pluginName, sizeof(Settings), controls, sizeof controls / sizeof controls[0], hostOnlyFields, \
     sizeof hostOnlyFields / sizeof hostOnlyFields[0]}

/* The control's value in its unit. */
double controlValue(const Control *control, const void *settings);

/* Writes the field for a value in the control's unit: limited to the range,
 * a switch on from 0.5, a choice the nearest one. A value that is not a
 * number leaves the field as it is. */
void setControl(const Control *control, void *settings, double value);

/* The field itself, as a real. */
double controlField(const Control *control, const void *settings);
void setControlField(const Control *control, void *settings, double field);

/* The control with this symbol, or NULL. */
const Control *findControl(const PluginControls *controls, const char *symbol);

/* "%", "ms", "Hz", "dB", "deg", or "" for UNIT_NONE. */
const char *controlUnitSymbol(ControlUnit unit);

#ifdef __cplusplus
}
#endif

#endif
