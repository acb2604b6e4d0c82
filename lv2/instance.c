/* One LV2 plug-in instance: its ports, the settings block the control ports
 * are read into at the start of every run, the gains gliding to new values,
 * the host's transport as its time:Position objects tell it, and the
 * plug-in's own state. run() allocates nothing, takes no lock and makes no
 * system call. */
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "host/settings_field.h"
#include "lv2/effect.h"

enum {
    /* Frames handed to the plug-in at a time, interleaved. */
    CHUNK_FRAMES = 1024,
    /* A gain that changes glides to its new value in steps of this many
     * frames. */
    RAMP_STEP_FRAMES = 8,
};

/* ... over about this long. */
static const double RAMP_SECONDS = 0.005;

/* The host wave editor's scale: full scale is 32768 rather than 1. */
static const float TO_HOST_SCALE = 32768.0f;
static const float FROM_HOST_SCALE = 1.0f / 32768.0f;

typedef union SettingsBlock {
    double align;
    unsigned char bytes[LV2_MAX_SETTINGS_BYTES];
} SettingsBlock;

/* The URIDs of what a transport input reads, mapped at instantiation; all 0
 * when the host maps none (the plug-in then follows no tempo). */
typedef struct TransportUrids {
    LV2_URID sequence, frameTime, object, blank;
    LV2_URID atomFloat, atomDouble, atomInt, atomLong;
    LV2_URID position, beatsPerMinute, speed, barBeat, bar, beatsPerBar, beatUnit;
} TransportUrids;

typedef struct Instance {
    const Lv2Effect *effect;
    const LV2_Atom_Sequence *transportPort;
    TransportUrids urids;
    Lv2Transport transport;
    void *state;
    const float *input[LV2_MAX_CHANNELS];
    float *output[LV2_MAX_CHANNELS];
    const float *controlPort[LV2_MAX_CONTROLS];
    const Setting *control[LV2_MAX_CONTROLS]; /* behind each control port */
    int controlCount;
    float seen[LV2_MAX_CONTROLS];              /* port values last read */
    /* target: what the ports ask for; current: what the plug-in processes
     * with; from: the glide's starting point. */
    SettingsBlock target, current, from;
    int32_t rampSteps;     /* steps of a glide */
    int32_t rampStep;      /* the step under way, or rampSteps when none */
    int32_t stepFramesLeft;
    int fresh;             /* no run since activation: the ports hold from the start */
    float frames[LV2_MAX_CHANNELS * CHUNK_FRAMES];
} Instance;

static size_t fieldSize(const Setting *control)
{
    return settingsFieldSize(control->type == 'd');
}

static int sameField(const Setting *control, const SettingsBlock *a, const SettingsBlock *b)
{
    return memcmp(a->bytes + control->field, b->bytes + control->field, fieldSize(control)) == 0;
}

static void copyField(const Setting *control, SettingsBlock *to, const SettingsBlock *from)
{
    memcpy(to->bytes + control->field, from->bytes + control->field, fieldSize(control));
}

/* Step k of rampSteps: the gains k / rampSteps of the way from where they
 * were to where the ports ask, the last step exactly there. */
static void setRampStep(Instance *in, int32_t k)
{
    for (int i = 0; i < in->controlCount; i++) {
        const Setting *control = in->control[i];
        if (!control->ramped)
            continue;
        if (k >= in->rampSteps) {
            copyField(control, &in->current, &in->target);
            continue;
        }
        const double from = controlField(control, in->from.bytes);
        const double to = controlField(control, in->target.bytes);
        setControlField(control, in->current.bytes, from + (to - from) * k / in->rampSteps);
    }
}

static void startRamp(Instance *in)
{
    in->from = in->current;
    in->rampStep = 0;
    in->stepFramesLeft = RAMP_STEP_FRAMES;
    setRampStep(in, 1);
}

static void endRampStep(Instance *in)
{
    in->rampStep++;
    in->stepFramesLeft = RAMP_STEP_FRAMES;
    if (in->rampStep < in->rampSteps)
        setRampStep(in, in->rampStep + 1);
}

/* The control ports as they are at the start of a run: a switch, a choice or
 * a time takes effect at once, a gain glides there. */
static void readControls(Instance *in)
{
    int glide = 0;
    for (int i = 0; i < in->controlCount; i++) {
        const float *port = in->controlPort[i];
        if (!port)
            continue;
        const float value = *port;
        if (!in->fresh && memcmp(&value, &in->seen[i], sizeof value) == 0)
            continue;
        in->seen[i] = value;
        const Setting *control = in->control[i];
        const SettingsBlock before = in->target;
        setControl(control, in->target.bytes, lv2PortValue(value));
        if (control->ramped && !in->fresh)
            glide |= !sameField(control, &in->target, &before);
        else
            copyField(control, &in->current, &in->target);
    }
    in->fresh = 0;
    if (glide)
        startRamp(in);
}

static void gather(Instance *in, uint32_t first, int32_t count)
{
    const int channels = in->effect->channels;
    for (int c = 0; c < channels; c++) {
        const float *input = in->input[c] + first;
        for (int32_t i = 0; i < count; i++)
            in->frames[channels * i + c] = input[i] * TO_HOST_SCALE;
    }
}

static void scatter(Instance *in, uint32_t first, int32_t count)
{
    const int channels = in->effect->channels;
    for (int c = 0; c < channels; c++) {
        float *output = in->output[c] + first;
        for (int32_t i = 0; i < count; i++)
            output[i] = in->frames[channels * i + c] * FROM_HOST_SCALE;
    }
}

/* Frames done to frames of the run, in chunks the kernel takes, gains
 * gliding. */
static void processFrames(Instance *in, uint32_t done, uint32_t frames)
{
    while (done < frames) {
        int32_t count = frames - done < CHUNK_FRAMES ? (int32_t)(frames - done) : CHUNK_FRAMES;
        const int gliding = in->rampStep < in->rampSteps;
        if (gliding && count > in->stepFramesLeft)
            count = in->stepFramesLeft;
        gather(in, done, count);
        in->effect->kernel->process(in->state, in->current.bytes, in->frames, count);
        scatter(in, done, count);
        done += (uint32_t)count;
        if (gliding && (in->stepFramesLeft -= count) == 0)
            endRampStep(in);
    }
}

/* A number of any of the atom types a host writes one in. */
static int readNumber(const TransportUrids *u, const LV2_Atom *atom, double *value)
{
    if (!atom)
        return 0;
    if (atom->type == u->atomFloat && atom->size >= sizeof(float))
        *value = ((const LV2_Atom_Float *)atom)->body;
    else if (atom->type == u->atomDouble && atom->size >= sizeof(double))
        *value = ((const LV2_Atom_Double *)atom)->body;
    else if (atom->type == u->atomInt && atom->size >= sizeof(int32_t))
        *value = ((const LV2_Atom_Int *)atom)->body;
    else if (atom->type == u->atomLong && atom->size >= sizeof(int64_t))
        *value = (double)((const LV2_Atom_Long *)atom)->body;
    else
        return 0;
    return 1;
}

/* A value the host gives that can stand for a tempo or a metre. */
static int readPositive(const TransportUrids *u, const LV2_Atom *atom, double *value)
{
    double number;
    if (!readNumber(u, atom, &number) || !(number > 0 && isfinite(number)))
        return 0;
    *value = number;
    return 1;
}

/* A time:Position takes what it says that makes sense; the rest stays as
 * the last one left it. A transport rolls when its speed is above 0 (or,
 * said without a speed, when the position is there) and it has a tempo and
 * a finite position in the bar. */
static void readPosition(Instance *in, const LV2_Atom_Object *object)
{
    const TransportUrids *u = &in->urids;
    if (object->body.otype != u->position)
        return;
    const LV2_Atom *beatsPerMinute = NULL, *speed = NULL, *barBeat = NULL, *bar = NULL, *beatsPerBar = NULL,
                   *beatUnit = NULL;
    lv2_atom_object_get(object, u->beatsPerMinute, &beatsPerMinute, u->speed, &speed, u->barBeat, &barBeat,
                        u->bar, &bar, u->beatsPerBar, &beatsPerBar, u->beatUnit, &beatUnit, 0);
    Lv2Transport *t = &in->transport;
    readPositive(u, beatsPerMinute, &t->tempo.beatsPerMinute);
    readPositive(u, beatsPerBar, &t->tempo.beatsPerBar);
    readPositive(u, beatUnit, &t->tempo.beatUnit);
    double beat = 0, bars = 0, pace = 0;
    int placed = readNumber(u, barBeat, &beat) && isfinite(beat);
    if (placed && readNumber(u, bar, &bars) && isfinite(bars))
        beat += bars * t->tempo.beatsPerBar;
    placed = placed && isfinite(beat);
    const int moving = readNumber(u, speed, &pace) ? pace > 0 : placed;
    t->rolling = placed && moving && t->tempo.beatsPerMinute > 0;
    if (placed)
        t->beat = beat;
    in->effect->kernel->follow(in->state, t);
}

static void readEvent(Instance *in, const LV2_Atom *atom)
{
    if ((atom->type == in->urids.object || atom->type == in->urids.blank) &&
        atom->size >= sizeof(LV2_Atom_Object_Body))
        readPosition(in, (const LV2_Atom_Object *)atom);
}

/* The frames up to each event of the transport input, then the event. An
 * event timed before frames already processed, or in a sequence not timed
 * in frames, is taken where processing stands; one timed beyond the run at
 * its end. */
static void followTransport(Instance *in, uint32_t frames)
{
    const LV2_Atom_Sequence *sequence = in->transportPort;
    uint32_t done = 0;
    if (sequence && in->urids.sequence && sequence->atom.type == in->urids.sequence &&
        sequence->atom.size >= sizeof(LV2_Atom_Sequence_Body)) {
        const int inFrames = sequence->body.unit == 0 || sequence->body.unit == in->urids.frameTime;
        LV2_ATOM_SEQUENCE_FOREACH (sequence, event) {
            int64_t at = inFrames ? event->time.frames : (int64_t)done;
            if (at < (int64_t)done)
                at = done;
            if (at > (int64_t)frames)
                at = frames;
            processFrames(in, done, (uint32_t)at);
            done = (uint32_t)at;
            readEvent(in, &event->body);
        }
    }
    processFrames(in, done, frames);
}

void lv2Run(LV2_Handle handle, uint32_t frames)
{
    Instance *in = handle;
    readControls(in);
    if (in->effect->kernel->follow)
        followTransport(in, frames);
    else
        processFrames(in, 0, frames);
}

void lv2Activate(LV2_Handle handle)
{
    Instance *in = handle;
    in->effect->kernel->start(in->state);
    in->rampStep = in->rampSteps;
    in->fresh = 1;
}

void lv2ConnectPort(LV2_Handle handle, uint32_t port, void *data)
{
    Instance *in = handle;
    const int channels = in->effect->channels;
    if (port < (uint32_t)channels)
        in->input[port] = data;
    else if (port < 2u * (uint32_t)channels)
        in->output[port - channels] = data;
    else if (port - 2u * (uint32_t)channels < (uint32_t)in->controlCount)
        in->controlPort[port - 2 * channels] = data;
    else if ((int64_t)port == lv2TransportPort(in->effect))
        in->transportPort = data;
}

void lv2Cleanup(LV2_Handle handle)
{
    Instance *in = handle;
    if (in->effect->kernel->destroy)
        in->effect->kernel->destroy(in->state);
    free(in->state);
    free(in);
}

/* With the host's urid:map, the URIDs of the transport input; without it
 * the plug-in follows no tempo and works as before. */
static void mapTransport(Instance *in, const LV2_Feature *const *features)
{
    const LV2_URID_Map *map = NULL;
    for (int i = 0; features && features[i]; i++)
        if (features[i]->URI && strcmp(features[i]->URI, LV2_URID__map) == 0)
            map = features[i]->data;
    if (!map || !map->map)
        return;
    TransportUrids *u = &in->urids;
    LV2_URID_Map_Handle h = map->handle;
    u->frameTime = map->map(h, LV2_ATOM__frameTime);
    u->object = map->map(h, LV2_ATOM__Object);
    u->blank = map->map(h, LV2_ATOM__Blank);
    u->atomFloat = map->map(h, LV2_ATOM__Float);
    u->atomDouble = map->map(h, LV2_ATOM__Double);
    u->atomInt = map->map(h, LV2_ATOM__Int);
    u->atomLong = map->map(h, LV2_ATOM__Long);
    u->position = map->map(h, LV2_TIME__Position);
    u->beatsPerMinute = map->map(h, LV2_TIME__beatsPerMinute);
    u->speed = map->map(h, LV2_TIME__speed);
    u->barBeat = map->map(h, LV2_TIME__barBeat);
    u->bar = map->map(h, LV2_TIME__bar);
    u->beatsPerBar = map->map(h, LV2_TIME__beatsPerBar);
    u->beatUnit = map->map(h, LV2_TIME__beatUnit);
    /* Last: a sequence is read only when everything is mapped. */
    u->sequence = map->map(h, LV2_ATOM__Sequence);
}

LV2_Handle lv2Instantiate(const LV2_Descriptor *descriptor, double sampleRate, const char *bundlePath,
                          const LV2_Feature *const *features)
{
    (void)bundlePath;
    const Lv2Effect *effect = (const Lv2Effect *)descriptor;
    /* The rates the host wave editor can hand its engines, 1 Hz to 2^32 - 1:
     * beyond them (and for NaN) the arithmetic of some is no longer finite. */
    if (!(sampleRate >= 1 && sampleRate <= UINT32_MAX) || lv2SettingsSize(effect) > LV2_MAX_SETTINGS_BYTES)
        return NULL;
    Instance *in = calloc(1, sizeof *in);
    if (!in)
        return NULL;
    in->effect = effect;
    in->state = calloc(1, effect->kernel->stateSize);
    if (!in->state) {
        free(in);
        return NULL;
    }
    if (!effect->kernel->create(in->state, sampleRate, effect->channels)) {
        lv2Cleanup(in);
        return NULL;
    }
    const int ports = lv2PortCount(effect);
    for (int port = 2 * effect->channels; port < ports && in->controlCount < LV2_MAX_CONTROLS; port++)
        in->control[in->controlCount++] = lv2PortControl(effect, port);
    const double steps = ceil(sampleRate * RAMP_SECONDS / RAMP_STEP_FRAMES);
    in->rampSteps = steps < 1 ? 1 : steps > 1000000 ? 1000000 : (int32_t)steps;
    in->rampStep = in->rampSteps;
    in->fresh = 1;
    in->transport.tempo.beatsPerBar = 4;
    in->transport.tempo.beatUnit = 4;
    if (effect->kernel->follow)
        mapTransport(in, features);
    return in;
}
