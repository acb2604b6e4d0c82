/* A plug-in's settings as one table (NAME/settings_table.c): a row for each
 * field of its settings block, in the block's order. The row holds what the
 * host interface says of the field (its type letter, whether presets carry
 * it), what XfmUpdate does with it, what XfmInit writes into it, its name and
 * meaning for the command line and, for a setting the sound depends on, its
 * control: the unit and scale the dialog shows it in and its range.
 *
 * Everything else reads the table: the type string and preset mask QueryXfm
 * reports, XfmInit and XfmUpdate (host/plugin.c), the controls of the LV2
 * plug-ins and of the command-line host (host/controls.h), the tool's field
 * names, the LV2 bundle's ports and the tests. The record itself
 * (NAME/settings.h) stays the one description of the block's bytes, its
 * offsets pinned by static_assert: a row takes its offset and type letter
 * from the record's member.
 *
 * A control on a scale shows a field f as f / stepsPerUnit + offset; a value
 * v in the unit becomes the field (v - offset) * stepsPerUnit, rounded to the
 * nearest whole number for an integer field. */
#ifndef XFM_HOST_SETTINGS_TABLE_H
#define XFM_HOST_SETTINGS_TABLE_H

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

typedef struct Setting {
    /* The field. */
    const char *name;       /* on the command line and in "xfm info": the record member's name */
    uint16_t field;         /* byte offset in the block */
    char type;              /* its letter in the type string: 'l' a 32-bit integer, 'd' a 64-bit real */
    uint8_t inPresets;      /* preset lines carry it: 'y' in the preset mask */
    uint8_t copiedByUpdate; /* XfmUpdate hands it from one instance to another */
    uint8_t hostOnly;       /* in presets without a control: it acts only in the host's dialog
                               (Lock Left/Right) or on the host's selection */
    double initial;         /* what XfmInit writes */
    const char *meaning;    /* one line for "xfm info" */

    /* Its control; symbol NULL for a field without one. */
    const char *symbol;     /* port symbol and command-line name: lower case and underscores */
    const char *label;      /* what a host shows */
    ControlKind kind;
    ControlUnit unit;
    double stepsPerUnit, offset;
    double minimum, maximum; /* in the unit; values beyond are taken as the nearer end */
    const ControlChoice *choices;
    int choiceCount;
    uint8_t integer;        /* whole values only */
    uint8_t logarithmic;    /* best shown on a logarithmic scale */
    uint8_t stereo;         /* right channel or both channels: no control of a mono plug-in */
    uint8_t ramped;         /* a gain: a host that changes it glides to the new value */
} Setting;

/* A host's tempo and metre: beats per minute (above 0), beats per bar, and
 * the note that counts as a beat (4: a quarter note). */
typedef struct MusicalTempo {
    double beatsPerMinute;
    double beatsPerBar;
    double beatUnit;
} MusicalTempo;

typedef struct SettingsTable {
    size_t size; /* of the record */
    const Setting *rows;
    int count;
    /* Controls the host's block has no field for, such as following a
     * tempo: the LV2 plug-ins and the command-line tool keep them in a
     * longer record that starts with the block, which the extension's rows
     * and size describe. The block, its type string, XfmInit, XfmUpdate and
     * the dialog stay as they are. NULL when there are none. */
    const struct SettingsTable *extension;
    /* Of an extension: writes into the block what its controls make of the
     * tempo (the delay a note value lasts, say), leaving it as it is when
     * they ask for nothing. */
    void (*followTempo)(void *record, const MusicalTempo *tempo);
} SettingsTable;

/* The table of a plug-in's rows, named rows, for its record Record. */
#define SETTINGS_TABLE(Record) {sizeof(Record), rows, (int)(sizeof rows / sizeof rows[0]), NULL, NULL}
/* The same with the table of its controls beyond the block. */
#define SETTINGS_TABLE_EXTENDED(Record, extensionTable) \
    {sizeof(Record), rows, (int)(sizeof rows / sizeof rows[0]), &extensionTable, NULL}
/* An extension: its rows, named extensionRows, for the longer record
 * Record, and what they make of a tempo. */
#define SETTINGS_EXTENSION(Record, follow) \
    {sizeof(Record), extensionRows, (int)(sizeof extensionRows / sizeof extensionRows[0]), NULL, follow}

/* A row's field: Record's member, named as the member, its type letter that
 * of the member's C type. */
#define SETTING_FIELD(Record, member) SETTING_FIELD_NAMED(Record, member, #member)
#define SETTING_FIELD_NAMED(Record, member, fieldName)                     \
    .name = fieldName, .field = (uint16_t)offsetof(Record, member), \
    .type = _Generic(((Record *)0)->member, int32_t: 'l', double: 'd')

/* The columns most rows share. */
#define IN_PRESETS .inPresets = 1
#define COPIED_BY_UPDATE .copiedByUpdate = 1

/* A switch control: on or off. */
#define SWITCH_CONTROL(controlSymbol, controlLabel)                                                 \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_SWITCH, .stepsPerUnit = 1.0, \
    .minimum = 0.0, .maximum = 1.0

#ifdef __cplusplus
}
#endif

#endif
