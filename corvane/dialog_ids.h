/* corvane's dialog controls by name: its template (dialog.rc), its tables
 * (dialog.c) and its tests take the ids from here, the shared ones from
 * host/dialog_ids.h. Plain #defines, since the resource compiler reads them
 * too. */
#ifndef CORVANE_DIALOG_IDS_H
#define CORVANE_DIALOG_IDS_H

#include "host/dialog_ids.h"

/* Decay: per channel a letter, a bar, a box and (right) its unit. */
#define ID_DECAY_LEFT_LETTER 1059
#define ID_DECAY_LEFT_BAR 1045
#define ID_DECAY_LEFT 110
#define ID_DECAY_RIGHT_LETTER 1060
#define ID_DECAY_RIGHT_BAR 1046
#define ID_DECAY_RIGHT 111
#define ID_DECAY_RIGHT_UNIT 1066

/* Delay: per channel a letter, a bar and three boxes (milliseconds, beats
 * per minute, hertz), the right ones with their units. */
#define ID_DELAY_LEFT_LETTER 1061
#define ID_DELAY_LEFT_BAR 1048
#define ID_DELAY_LEFT_MS 112
#define ID_DELAY_LEFT_BPM 116
#define ID_DELAY_LEFT_HZ 118
#define ID_DELAY_RIGHT_LETTER 1062
#define ID_DELAY_RIGHT_BAR 1049
#define ID_DELAY_RIGHT_MS 113
#define ID_DELAY_RIGHT_MS_UNIT 1068
#define ID_DELAY_RIGHT_BPM 117
#define ID_DELAY_RIGHT_BPM_UNIT 1072
#define ID_DELAY_RIGHT_HZ 119
#define ID_DELAY_RIGHT_HZ_UNIT 1074

/* Initial echo volume, as the decay. */
#define ID_VOLUME_LEFT_LETTER 1063
#define ID_VOLUME_LEFT_BAR 1057
#define ID_VOLUME_LEFT 114
#define ID_VOLUME_RIGHT_LETTER 1064
#define ID_VOLUME_RIGHT_BAR 1058
#define ID_VOLUME_RIGHT 115
#define ID_VOLUME_RIGHT_UNIT 1070

/* The switches. */
#define ID_ECHO_BOUNCE 1031
#define ID_CONTINUE 1033
#define ID_ENABLE_EQ 1034
#define ID_MONO_ECHO 1035
#define ID_PHASE_INVERT 1036
#define ID_SWAP_ECHO 1037
#define ID_EFFECT_ONLY 1038

/* The equalizer: each band's vertical bar and the label above it showing its
 * cut, 31 Hz to 16 kHz; "F" sets every band flat. */
#define ID_BAND_31_BAR 1075
#define ID_BAND_31_LABEL 1077
#define ID_BAND_62_BAR 1076
#define ID_BAND_62_LABEL 1084
#define ID_BAND_125_BAR 1078
#define ID_BAND_125_LABEL 1085
#define ID_BAND_250_BAR 1079
#define ID_BAND_250_LABEL 1088
#define ID_BAND_500_BAR 1080
#define ID_BAND_500_LABEL 1089
#define ID_BAND_1K_BAR 1081
#define ID_BAND_1K_LABEL 1090
#define ID_BAND_2K_BAR 1082
#define ID_BAND_2K_LABEL 1091
#define ID_BAND_4K_BAR 1083
#define ID_BAND_4K_LABEL 1092
#define ID_BAND_8K_BAR 1086
#define ID_BAND_8K_LABEL 1093
#define ID_BAND_16K_BAR 1087
#define ID_BAND_16K_LABEL 1094
#define ID_FLAT 1029

#endif
