/* duvetta's dialog controls by name: its template (dialog.rc), its tables
 * (dialog.c) and its tests take the ids from here, the shared ones from
 * host/dialog_ids.h. Plain #defines, since the resource compiler reads them
 * too. */
#ifndef DUVETTA_DIALOG_IDS_H
#define DUVETTA_DIALOG_IDS_H

#include "host/dialog_ids.h"

/* The levels of the left, mid, side and right terms: each a bar, a box, its
 * unit and a mute. */
#define ID_LEVEL_LEFT_BAR 1045
#define ID_LEVEL_LEFT 110
#define ID_LEVEL_LEFT_UNIT 1065
#define ID_MUTE_LEFT 1033
#define ID_LEVEL_MID_BAR 1046
#define ID_LEVEL_MID 111
#define ID_LEVEL_MID_UNIT 1066
#define ID_MUTE_MID 1034
#define ID_LEVEL_SIDE_BAR 1048
#define ID_LEVEL_SIDE 112
#define ID_LEVEL_SIDE_UNIT 1067
#define ID_MUTE_SIDE 1035
#define ID_LEVEL_RIGHT_BAR 1049
#define ID_LEVEL_RIGHT 113
#define ID_LEVEL_RIGHT_UNIT 1068
#define ID_MUTE_RIGHT 1036

/* The mid and side equalizers: gain, centre frequency (their units) and Q,
 * each a bar and a box; Enable Eq. */
#define ID_GAIN_MID_BAR 1047
#define ID_GAIN_MID 114
#define ID_GAIN_MID_UNIT 1069
#define ID_FREQ_MID_BAR 1050
#define ID_FREQ_MID 115
#define ID_FREQ_MID_UNIT 1070
#define ID_Q_MID_BAR 1051
#define ID_Q_MID 116
#define ID_GAIN_SIDE_BAR 1052
#define ID_GAIN_SIDE 117
#define ID_GAIN_SIDE_UNIT 1071
#define ID_FREQ_SIDE_BAR 1053
#define ID_FREQ_SIDE 118
#define ID_FREQ_SIDE_UNIT 1072
#define ID_Q_SIDE_BAR 1054
#define ID_Q_SIDE 119
#define ID_ENABLE_EQ 1031

#endif
