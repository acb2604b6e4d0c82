/* duvetta's controls: the four levels in percent, the mid and side
 * equalizers' gains in decibels, centre frequencies in hertz and Q, the
 * switches and mutes. */
#include "duvetta/controls.h"

/* The cast keeps the low 16 bits of the offset, so a field placed 65536 bytes or more into
   MixerSettings would silently get a wrong one. */
#define FIELD(name) ((uint16_t)offsetof(MixerSettings, name))

/* The values up to maximum are positional and must follow the member order of Control. Steps and
   offset are parameters because the left and right levels have no offset, while mid and side do. */
#define LEVEL(symbol, name, field, steps, offset, minimum, maximum)                               \
    {symbol, name, CONTROL_SCALE, UNIT_PERCENT, FIELD(field), 'l', steps, offset, minimum, maximum, \
     .ramped = 1}

/* Both gains share one scale and range, so a change to these constants moves mid and side
   together. */
#define GAIN(symbol, name, field)                                                                        \
    {symbol, name, CONTROL_SCALE, UNIT_DECIBELS, FIELD(field), 'l', DUVETTA_GAIN_STEPS_PER_DB,           \
     DUVETTA_GAIN_OFFSET_DB, DUVETTA_GAIN_MIN_DB, DUVETTA_GAIN_MAX_DB, .ramped = 1}

/* With one step per hertz and no offset, the scale leaves the number as it is. Ramped is not named
   here, so it is zero. */
#define FREQUENCY(symbol, name, field)                                                                   \
    {symbol, name, CONTROL_SCALE, UNIT_HERTZ, FIELD(field), 'd', 1.0, 0.0, DUVETTA_FREQUENCY_MIN_HZ,     \
     DUVETTA_FREQUENCY_MAX_HZ, .logarithmic = 1}

/* Neither ramped nor logarithmic is named, so C sets both to zero. */
#define QUALITY(symbol, name, field)                                                                         \
    {symbol, name, CONTROL_SCALE, UNIT_NONE, FIELD(field), 'l', DUVETTA_Q_STEPS_PER_UNIT, DUVETTA_Q_OFFSET, \
     DUVETTA_Q_MIN, DUVETTA_Q_MAX}

static const Control controls[] = {
    LEVEL("level_left", "Left level", levelLeft, DUVETTA_LEVEL_STEPS_PER_PERCENT, 0.0, 0.0,
          DUVETTA_LEVEL_MAX_PERCENT),
    LEVEL("level_right", "Right level", levelRight, DUVETTA_LEVEL_STEPS_PER_PERCENT, 0.0, 0.0,
          DUVETTA_LEVEL_MAX_PERCENT),
    LEVEL("level_mid", "Mid level", levelMid, DUVETTA_MID_SIDE_STEPS_PER_PERCENT, DUVETTA_MID_SIDE_OFFSET_PERCENT,
          DUVETTA_MID_SIDE_MIN_PERCENT, DUVETTA_MID_SIDE_MAX_PERCENT),
    LEVEL("level_side", "Side level", levelSide, DUVETTA_MID_SIDE_STEPS_PER_PERCENT,
          DUVETTA_MID_SIDE_OFFSET_PERCENT, DUVETTA_MID_SIDE_MIN_PERCENT, DUVETTA_MID_SIDE_MAX_PERCENT),
    GAIN("gain_mid", "Mid gain", gainMid),
    GAIN("gain_side", "Side gain", gainSide),
    FREQUENCY("freq_mid", "Mid frequency", freqMid),
    FREQUENCY("freq_side", "Side frequency", freqSide),
    QUALITY("q_mid", "Mid Q", qMid),
    QUALITY("q_side", "Side Q", qSide),
    SWITCH_CONTROL("enable_eq", "Enable equalizer", FIELD(enableEq), 0),
    SWITCH_CONTROL("mute_left", "Mute left", FIELD(muteLeft), 0),
    SWITCH_CONTROL("mute_right", "Mute right", FIELD(muteRight), 0),
    SWITCH_CONTROL("mute_mid", "Mute mid", FIELD(muteMid), 0),
    SWITCH_CONTROL("mute_side", "Mute side", FIELD(muteSide), 0),
};

/* lockLeftRight is a setting without a row in controls. */
static const uint16_t hostOnlyFields[] = {FIELD(lockLeftRight)};

/* Neither array is passed as an argument here, only the name and the settings type. */
const PluginControls duvettaControls = PLUGIN_CONTROLS("duvetta", MixerSettings);
