/* corvane's controls: decays and initial volumes in percent, delays in
 * milliseconds, the equalizer bands in decibels, the switches. */
#include "corvane/controls.h"

/* Controls refer to a setting by its byte offset, kept in 16 bits, so a field must lie within the
   first 64 KiB of EchoSettings. */
#define FIELD(name) ((uint16_t)offsetof(EchoSettings, name))

/* The range runs from 0 to the given maximum in percent. The steps per percent are the factor the
   dialog converts with too, so both read a stored setting alike. */
#define PERCENT(symbol, name, field, maximum, stereoOnly)                                              \
    {symbol, name, CONTROL_SCALE, UNIT_PERCENT, FIELD(field), 'l', CORVANE_STEPS_PER_PERCENT, 0.0, \
     0.0, maximum, .stereo = stereoOnly, .ramped = 1}

/* The factor is 1 because delays are stored in milliseconds, as reals ('d') rather than steps.
   Unlike the other two macros it leaves .ramped at zero. */
#define DELAY(symbol, name, field, stereoOnly)                                                              \
    {symbol, name, CONTROL_SCALE, UNIT_MILLISECONDS, FIELD(field), 'd', 1.0, 0.0, CORVANE_DELAY_MIN_MS, \
     CORVANE_DELAY_MAX_MS, .stereo = stereoOnly}

/* The upper end is 0 dB, so a band can only be cut. The band number indexes eqCut directly. */
#define BAND(symbol, name, band)                                                                     \
    {symbol, name, CONTROL_SCALE, UNIT_DECIBELS, FIELD(eqCut[band]), 'l', CORVANE_EQ_STEPS_PER_DB, 0.0, \
     CORVANE_EQ_MIN_DB, 0.0, .ramped = 1}

/* The final 0 or 1 marks what only stereo has: the right channel's rows, mono echo, echo bounce
   and swap. Phase invert stays available for mono, as in the dialog. */
static const Control controls[] = {
    PERCENT("decay_left", "Decay left", decayLeft, CORVANE_DECAY_MAX_PERCENT, 0),
    PERCENT("decay_right", "Decay right", decayRight, CORVANE_DECAY_MAX_PERCENT, 1),
    DELAY("delay_left", "Delay left", delayLeft, 0),
    DELAY("delay_right", "Delay right", delayRight, 1),
    PERCENT("volume_left", "Initial echo volume left", initialVolumeLeft, CORVANE_VOLUME_MAX_PERCENT, 0),
    PERCENT("volume_right", "Initial echo volume right", initialVolumeRight, CORVANE_VOLUME_MAX_PERCENT, 1),
    BAND("eq_31", "Equalizer 31 Hz", 0),
    BAND("eq_62", "Equalizer 62 Hz", 1),
    BAND("eq_125", "Equalizer 125 Hz", 2),
    BAND("eq_250", "Equalizer 250 Hz", 3),
    BAND("eq_500", "Equalizer 500 Hz", 4),
    BAND("eq_1k", "Equalizer 1 kHz", 5),
    BAND("eq_2k", "Equalizer 2 kHz", 6),
    BAND("eq_4k", "Equalizer 4 kHz", 7),
    BAND("eq_8k", "Equalizer 8 kHz", 8),
    BAND("eq_16k", "Equalizer 16 kHz", 9),
    SWITCH_CONTROL("enable_eq", "Enable equalizer", FIELD(enableEq), 0),
    SWITCH_CONTROL("effect_only", "Effect only", FIELD(effectOnly), 0),
    SWITCH_CONTROL("mono_echo", "Mono echo", FIELD(monoEcho), 1),
    SWITCH_CONTROL("echo_bounce", "Echo bounce", FIELD(echoBounce), 1),
    SWITCH_CONTROL("swap_echo", "Swap echo channels", FIELD(swapEchoChannels), 1),
    SWITCH_CONTROL("phase_invert", "Phase invert", FIELD(phaseInvert), 0),
};

/* A stream has no selection to continue beyond. */
static const uint16_t hostOnlyFields[] = {FIELD(lockLeftRight), FIELD(continueBeyondSelection)};

/* Both tables above are static; this description is the only symbol here that other files can link
   to. */
const PluginControls corvaneControls = PLUGIN_CONTROLS("corvane", EchoSettings);
