/* glistra's dialog controls by name: its template (dialog.rc), its tables
 * (dialog.c) and its tests take the ids from here, the shared ones from
 * host/dialog_ids.h. Plain #defines, since the resource compiler reads them
 * too. */
#ifndef GLISTRA_DIALOG_IDS_H
#define GLISTRA_DIALOG_IDS_H

#include "host/dialog_ids.h"

/* Drive, cutoff and mix: per channel a letter, a bar, a box and its unit. */
#define ID_DRIVE_LEFT_LETTER 1078
#define ID_DRIVE_LEFT_BAR 1045
#define ID_DRIVE_LEFT 110
#define ID_DRIVE_LEFT_UNIT 1065
#define ID_DRIVE_RIGHT_LETTER 1079
#define ID_DRIVE_RIGHT_BAR 1049
#define ID_DRIVE_RIGHT 113
#define ID_DRIVE_RIGHT_UNIT 1068
#define ID_CUTOFF_LEFT_LETTER 1080
#define ID_CUTOFF_LEFT_BAR 1061
#define ID_CUTOFF_LEFT 111
#define ID_CUTOFF_LEFT_UNIT 1066
#define ID_CUTOFF_RIGHT_LETTER 1081
#define ID_CUTOFF_RIGHT_BAR 1048
#define ID_CUTOFF_RIGHT 112
#define ID_CUTOFF_RIGHT_UNIT 1067
#define ID_MIX_LEFT_LETTER 1082
#define ID_MIX_LEFT_BAR 1046
#define ID_MIX_LEFT 114
#define ID_MIX_LEFT_UNIT 1069
#define ID_MIX_RIGHT_LETTER 1083
#define ID_MIX_RIGHT_BAR 1050
#define ID_MIX_RIGHT 115
#define ID_MIX_RIGHT_UNIT 1070

/* Stereo spread: its heading, bar, box and unit. */
#define ID_SPREAD_HEADING 1084
#define ID_SPREAD_BAR 1051
#define ID_SPREAD 116
#define ID_SPREAD_UNIT 1071

#define ID_EFFECT_ONLY 1031

#endif
