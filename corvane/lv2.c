/* corvane as an LV2 plug-in (lv2/effect.h): an instance owns its equalizer
 * and rings, the rings as long as the longest delay at its sample rate.
 *
 * With tempo sync on and a tempo from the host, each delay is its note's
 * length at that tempo (corvaneTempoTable), in samples as the engine takes
 * a delay in milliseconds. When the tempo changes, the delay glides there:
 * it moves by one sample every GLIDE_FRAMES_PER_SAMPLE frames, so the
 * echo bends in pitch by at most an eighth, as a tape echo whose motor
 * changes speed, with no gap and no jump in what it plays. A new note value,
 * sync switched on, or the first block after activation take the delay at
 * once, as a change of the delay control does. */
#include <stdlib.h>
#include <string.h>

#include "corvane/echo.h"
#include "lv2/effect.h"

enum { GLIDE_FRAMES_PER_SAMPLE = 8 };

typedef struct CorvaneLv2 {
    EchoEqualizer equalizer;
    EchoRing rings[LV2_MAX_CHANNELS];
    float *ringMemory[LV2_MAX_CHANNELS];
    uint32_t sampleRate;
    int32_t ringLength;
    int channels;
    Lv2Transport transport;
    /* The delays tempo sync has set, in samples, where their glide stands,
     * and the notes they stand for; synced 0 while tempo sync is not in
     * effect. */
    int synced;
    int32_t delay[2], note[2];
    int32_t framesToStep; /* until the glide's next step */
} CorvaneLv2;

static int create(void *state, double sampleRate, int channels)
{
    CorvaneLv2 *s = state;
    if (!(sampleRate >= 1 && sampleRate <= ECHO_MAX_SAMPLE_RATE))
        return 0;
    s->sampleRate = (uint32_t)sampleRate;
    s->ringLength = ECHO_RING_SECONDS * (int32_t)s->sampleRate;
    s->channels = channels;
    for (int c = 0; c < channels; c++) {
        const size_t bytes = ((size_t)s->ringLength + 1) * sizeof(float);
        s->ringMemory[c] = malloc(bytes);
        if (!s->ringMemory[c])
            return 0;
        /* Every page in place before the first run. A plain memset after
         * malloc is taken by the compiler for calloc, which leaves the pages
         * to be mapped as the echo first reaches them, in the middle of
         * runs; the slots themselves are zeroed as the echo reaches them
         * (startEchoRing), so a write to each page is enough. */
        volatile float *page = s->ringMemory[c];
        for (size_t i = 0; i < bytes / sizeof(float); i += 1024)
            page[i] = 0.0f;
    }
    return 1;
}

static void destroy(void *state)
{
    CorvaneLv2 *s = state;
    for (int c = 0; c < LV2_MAX_CHANNELS; c++)
        free(s->ringMemory[c]);
}

/* As the host's engine starts a run in a newly loaded library. */
static void start(void *state)
{
    CorvaneLv2 *s = state;
    memset(&s->equalizer, 0, sizeof s->equalizer);
    primeBandFilters(&s->equalizer, (int32_t)s->sampleRate);
    for (int c = 0; c < s->channels; c++)
        startEchoRing(&s->rings[c], s->ringMemory[c], s->ringLength);
    s->synced = 0;
}

static void follow(void *state, const Lv2Transport *transport)
{
    CorvaneLv2 *s = state;
    s->transport = *transport;
}

static void echo(CorvaneLv2 *s, EchoBlock *block, float *frames, int32_t count)
{
    block->openFrames = count;
    if (s->channels == 1)
        echoMono(&s->rings[0], &s->equalizer, block, frames, count);
    else
        echoStereo(&s->rings[0], &s->rings[1], &s->equalizer, block, frames, count);
}

static int32_t stepToward(int32_t delay, int32_t target)
{
    return delay < target ? delay + 1 : delay > target ? delay - 1 : delay;
}

/* The delays of the notes at the host's tempo, gliding there from where
 * they were. */
static void echoInTempo(CorvaneLv2 *s, const EchoTempoSettings *settings, float *frames, int32_t count)
{
    EchoTempoSettings synced = *settings;
    corvaneTempoTable.followTempo(&synced, &s->transport.tempo);
    EchoBlock block;
    startEchoBlock(&block, &s->equalizer, &synced.block, s->sampleRate, s->ringLength);
    const int32_t target[2] = {block.delayLeft, block.delayRight};
    if (!s->synced || s->note[0] != synced.delayLeftNote || s->note[1] != synced.delayRightNote) {
        s->synced = 1;
        s->delay[0] = target[0];
        s->delay[1] = target[1];
        s->note[0] = synced.delayLeftNote;
        s->note[1] = synced.delayRightNote;
        s->framesToStep = GLIDE_FRAMES_PER_SAMPLE;
    }
    while (count > 0) {
        const int gliding = s->delay[0] != target[0] || s->delay[1] != target[1];
        const int32_t n = gliding && s->framesToStep < count ? s->framesToStep : count;
        block.delayLeft = s->delay[0];
        block.delayRight = s->delay[1];
        echo(s, &block, frames, n);
        frames += (size_t)n * (size_t)s->channels;
        count -= n;
        if (gliding && (s->framesToStep -= n) == 0) {
            s->delay[0] = stepToward(s->delay[0], target[0]);
            s->delay[1] = stepToward(s->delay[1], target[1]);
            s->framesToStep = GLIDE_FRAMES_PER_SAMPLE;
        }
    }
}

/* A stream has no selection end: every frame feeds the rings. */
static void process(void *state, const void *settings, float *frames, int32_t count)
{
    CorvaneLv2 *s = state;
    const EchoTempoSettings *tempoSettings = settings;
    if (tempoSettings->tempoSync && s->transport.tempo.beatsPerMinute > 0) {
        echoInTempo(s, tempoSettings, frames, count);
        return;
    }
    s->synced = 0;
    EchoBlock block;
    startEchoBlock(&block, &s->equalizer, &tempoSettings->block, s->sampleRate, s->ringLength);
    echo(s, &block, frames, count);
}

const Lv2Kernel corvaneLv2 = {sizeof(CorvaneLv2), create, destroy, start, process, follow};
