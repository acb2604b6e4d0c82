/* The effects as LV2 plug-ins: what each plug-in's adapter (NAME/lv2.c)
 * provides, the list of plug-ins in the bundle and their ports. The shared
 * instance (lv2/instance.c) reads the control ports into a settings block
 * through the controls of the plug-in's settings table (host/controls.h),
 * glides the gains, and
 * hands the adapter the audio as the host wave editor would: interleaved
 * frames on the 16-bit scale. */
#ifndef XFM_LV2_EFFECT_H
#define XFM_LV2_EFFECT_H

#include <lv2/core/lv2.h>
#include <stddef.h>
#include <stdint.h>

#include "host/controls.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the host's last time:Position said, as far as it made sense: a
 * tempo only when finite and above zero, a metre only when finite and above
 * zero, a position only when finite. */
typedef struct Lv2Transport {
    MusicalTempo tempo; /* beatsPerMinute 0 until the host gives a tempo; 4/4 until it gives a metre */
    int rolling;        /* the transport moves, and beat is where it was */
    double beat;        /* beats since the start of bar 0, at the position's frame */
} Lv2Transport;

/* A plug-in's processing, over a state record of stateSize bytes that the
 * instance owns. */
typedef struct Lv2Kernel {
    size_t stateSize;
    /* Instantiation: takes whatever memory the sample rate asks for (the
     * state is all zero before). 0 when it cannot be had or the rate is not
     * supported. */
    int (*create)(void *state, double sampleRate, int channels);
    /* Releases what create took, also after a failed create; NULL when
     * create takes nothing. */
    void (*destroy)(void *state);
    /* Activation: everything back at rest, as in a newly loaded library. */
    void (*start)(void *state);
    /* Processes count interleaved frames in place with the settings as they
     * are: the DLL engine's work on one block. Allocates nothing, takes no
     * lock and makes no system call. */
    void (*process)(void *state, const void *settings, float *frames, int32_t count);
    /* A plug-in whose settings table has an extension that follows a tempo
     * (host/settings_table.h) hears of each position at the frame it holds
     * for, before the frames from there are processed; NULL for the
     * others. Like process, in real time. */
    void (*follow)(void *state, const Lv2Transport *transport);
} Lv2Kernel;

/* descriptor first: the host hands it back to instantiate. */
typedef struct Lv2Effect {
    LV2_Descriptor descriptor;
    const char *name;       /* "Corvane (stereo)" */
    const char *plugin;     /* "corvane" */
    const char *lv2Class;   /* "DelayPlugin": a class of the LV2 core */
    int channels;           /* 1 or 2, in and out */
    const SettingsTable *settings; /* its rows with a control are the control ports */
    const Lv2Kernel *kernel;
} Lv2Effect;

extern const Lv2Effect lv2Effects[];
extern const int lv2EffectCount;

/* The entry points every plug-in of the bundle shares (lv2/instance.c). */
LV2_Handle lv2Instantiate(const LV2_Descriptor *descriptor, double sampleRate, const char *bundlePath,
                          const LV2_Feature *const *features);
void lv2ConnectPort(LV2_Handle instance, uint32_t port, void *data);
void lv2Activate(LV2_Handle instance);
void lv2Run(LV2_Handle instance, uint32_t frames);
void lv2Cleanup(LV2_Handle instance);

enum {
    LV2_MAX_CHANNELS = 2,
    LV2_MAX_CONTROLS = 32,
    LV2_MAX_SETTINGS_BYTES = 128,
};

/* Ports: the audio inputs (left, right), the audio outputs, then the
 * plug-in's controls in table order, those of its table's extension after
 * them, without the stereo ones on a mono plug-in. lv2PortCount counts
 * these; a plug-in that follows the host's tempo has one port more, its
 * transport input (an atom sequence of time:Position objects), last. */
int lv2PortCount(const Lv2Effect *effect);
/* The control behind a port, or NULL for an audio port. */
const Setting *lv2PortControl(const Lv2Effect *effect, int port);
/* The extension that follows the host's tempo, or NULL. */
const SettingsTable *lv2TempoTable(const Lv2Effect *effect);
/* The transport input's port, or -1 when there is none. */
int lv2TransportPort(const Lv2Effect *effect);
/* The bytes of the settings the control ports are read into: the block and
 * its extension. */
size_t lv2SettingsSize(const Lv2Effect *effect);

/* What a 32-bit port value stands for: the real with the fewest decimals
 * that rounds to it, as a preset or a person would have written it (900.09
 * for the float nearest 900.09). */
double lv2PortValue(float port);

#ifdef __cplusplus
}
#endif

#endif
