/*
 * Turns a choice code into beats, then seconds; the order of noteValueChoices must match the
 * arithmetic that splits a code.
 */
#include "host/note_values.h"

const ControlChoice noteValueChoices[NOTE_VALUE_COUNT] = {
    {0, "1/64T"}, {1, "1/64"}, {2, "1/64."}, {3, "1/32T"}, {4, "1/32"}, {5, "1/32."},
    {6, "1/16T"}, {7, "1/16"}, {8, "1/16."}, {9, "1/8T"},  {10, "1/8"}, {11, "1/8."},
    {12, "1/4T"}, {13, "1/4"}, {14, "1/4."}, {15, "1/2T"}, {16, "1/2"}, {17, "1/2."},
    {18, "1/1T"}, {19, "1/1"}, {20, "1/1."}, {21, "1 bar"}, {22, "2 bars"}, {23, "4 bars"},
};

enum { BASE_NOTES = 7, FIRST_BAR = 3 * BASE_NOTES };

double noteValueBeats(int32_t note, const MusicalTempo *tempo)
{
    if (note < NOTE_VALUE_FIRST)
        note = NOTE_VALUE_FIRST;
    if (note > NOTE_VALUE_LAST)
        note = NOTE_VALUE_LAST;
    /* FIRST_BAR is 21, so codes 21 to 23 index bars 0 to 2; the clamping above keeps that index
       and the shift in range. */
    if (note >= FIRST_BAR) {
        static const double bars[] = {1, 2, 4};
        return bars[note - FIRST_BAR] * tempo->beatsPerBar;
    }
    /* 1/64 of a whole note, doubled for each longer base. */
    const double wholeNotes = (double)(1 << (note / 3)) / 64.0;
    /* Note 10: 10 / 3 = 3 gives 8/64, 10 % 3 = 1 is straight, so beatUnit 4 yields 0.5 beats. */
    static const double forms[] = {2.0 / 3.0, 1.0, 1.5}; /* triplet, straight, dotted */
    return wholeNotes * forms[note % 3] * tempo->beatUnit;
}

double noteValueSeconds(int32_t note, const MusicalTempo *tempo)
{
    return noteValueBeats(note, tempo) * 60.0 / tempo->beatsPerMinute;
}
