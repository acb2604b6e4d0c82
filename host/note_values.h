/* Note values for the controls that follow a host's tempo: a delay or a
 * modulation cycle as long as a note (1/64 to a whole note, each also
 * dotted and as a triplet) or as one, two or four bars. The choices run from
 * the shortest base note to the longest, each base as triplet, straight and
 * dotted ("1/8T", "1/8", "1/8."), then the bars. */
#ifndef XFM_HOST_NOTE_VALUES_H
#define XFM_HOST_NOTE_VALUES_H

#include <stdint.h>

#include "host/settings_table.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    NOTE_VALUE_COUNT = 24,
    NOTE_VALUE_FIRST = 0,  /* "1/64T" */
    NOTE_VALUE_EIGHTH = 10, /* "1/8" */
    NOTE_VALUE_LAST = NOTE_VALUE_COUNT - 1, /* "4 bars" */
};

/* The choices of a note-value control, in the order above. */
extern const ControlChoice noteValueChoices[NOTE_VALUE_COUNT];

/* A note-value control (host/settings_table.h). */
#define NOTE_VALUE_CONTROL(controlSymbol, controlLabel)                                               \
    .symbol = controlSymbol, .label = controlLabel, .kind = CONTROL_CHOICE, .stepsPerUnit = 1.0,  \
    .minimum = NOTE_VALUE_FIRST, .maximum = NOTE_VALUE_LAST, .choices = noteValueChoices,         \
    .choiceCount = NOTE_VALUE_COUNT, .integer = 1

/* How many beats the note lasts at this tempo's metre: a note as a share of
 * a whole note times beatUnit (4 when a beat is a quarter note), a bar
 * beatsPerBar beats. A code beyond the list is taken as the nearer end. */
double noteValueBeats(int32_t note, const MusicalTempo *tempo);

/* Its length in seconds at the tempo; beyond any real length (and not a
 * number) only if the tempo is. */
double noteValueSeconds(int32_t note, const MusicalTempo *tempo);

#ifdef __cplusplus
}
#endif

#endif
