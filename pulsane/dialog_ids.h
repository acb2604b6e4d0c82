/* pulsane's dialog controls by name: its template (dialog.rc), its tables
 * (dialog.c) and its tests take the ids from here, the shared ones from
 * host/dialog_ids.h. Plain #defines, since the resource compiler reads them
 * too. */
#ifndef PULSANE_DIALOG_IDS_H
#define PULSANE_DIALOG_IDS_H

#include "host/dialog_ids.h"

/* The waveform columns: a heading, the push-like radio buttons of the codes
 * 1 to 6, "-" (the level only dips) and Smooth's trackbar (with, right, its
 * label). The left column's ids are not in code order. */
#define ID_LEFT_HEADING 1071
#define ID_SINE_LEFT 1240
#define ID_SAW_UP_LEFT 1241
#define ID_TRIANGLE_LEFT 1242
#define ID_SQUARE_LEFT 1243
#define ID_SAW_DOWN_LEFT 1244
#define ID_BEAT_LEFT 1245
#define ID_NEGATIVE_LEFT 1075
#define ID_SMOOTH_LEFT 1078
#define ID_RIGHT_HEADING 1072
#define ID_SINE_RIGHT 1260
#define ID_TRIANGLE_RIGHT 1261
#define ID_SQUARE_RIGHT 1262
#define ID_SAW_UP_RIGHT 1263
#define ID_SAW_DOWN_RIGHT 1264
#define ID_BEAT_RIGHT 1265
#define ID_NEGATIVE_RIGHT 1074
#define ID_SMOOTH_RIGHT_LABEL 1079
#define ID_SMOOTH_RIGHT 1077

/* Amplitude: per channel a letter, a bar, a box and its unit; Absolute
 * Amplitude. */
#define ID_AMPLITUDE_LEFT_LETTER 1059
#define ID_AMPLITUDE_LEFT_BAR 1045
#define ID_AMPLITUDE_LEFT 110
#define ID_AMPLITUDE_LEFT_UNIT 1065
#define ID_AMPLITUDE_RIGHT_LETTER 1060
#define ID_AMPLITUDE_RIGHT_BAR 1046
#define ID_AMPLITUDE_RIGHT 111
#define ID_AMPLITUDE_RIGHT_UNIT 1066
#define ID_ABSOLUTE 1031

/* Frequency: per channel a letter, a bar and two boxes (hertz, beats per
 * minute) with their units. */
#define ID_FREQUENCY_LEFT_LETTER 1061
#define ID_FREQUENCY_LEFT_BAR 1048
#define ID_FREQUENCY_LEFT_HZ 112
#define ID_FREQUENCY_LEFT_HZ_UNIT 1067
#define ID_FREQUENCY_LEFT_BPM 116
#define ID_FREQUENCY_LEFT_BPM_UNIT 1073
#define ID_FREQUENCY_RIGHT_LETTER 1062
#define ID_FREQUENCY_RIGHT_BAR 1049
#define ID_FREQUENCY_RIGHT_HZ 113
#define ID_FREQUENCY_RIGHT_HZ_UNIT 1068
#define ID_FREQUENCY_RIGHT_BPM 117
#define ID_FREQUENCY_RIGHT_BPM_UNIT 1076

/* Phase: per channel a letter, a bar, a box and its unit. */
#define ID_PHASE_LEFT_LETTER 1063
#define ID_PHASE_LEFT_BAR 1057
#define ID_PHASE_LEFT 114
#define ID_PHASE_LEFT_UNIT 1069
#define ID_PHASE_RIGHT_LETTER 1064
#define ID_PHASE_RIGHT_BAR 1058
#define ID_PHASE_RIGHT 115
#define ID_PHASE_RIGHT_UNIT 1070

#endif
