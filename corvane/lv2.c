/* corvane as an LV2 plug-in (lv2/effect.h): an instance owns its equalizer
 * and rings, the rings as long as the longest delay at its sample rate. */
#include <stdlib.h>
#include <string.h>

#include "corvane/echo.h"
#include "lv2/effect.h"

typedef struct CorvaneLv2 {
    EchoEqualizer equalizer;
    EchoRing rings[LV2_MAX_CHANNELS];
    float *ringMemory[LV2_MAX_CHANNELS];
    uint32_t sampleRate;
    int32_t ringLength;
    int channels;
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
}

/* A stream has no selection end: every frame feeds the rings. */
static void process(void *state, const void *settings, float *frames, int32_t count)
{
    CorvaneLv2 *s = state;
    EchoBlock block;
    startEchoBlock(&block, &s->equalizer, settings, s->sampleRate, s->ringLength);
    block.openFrames = count;
    if (s->channels == 1)
        echoMono(&s->rings[0], &s->equalizer, &block, frames, count);
    else
        echoStereo(&s->rings[0], &s->rings[1], &s->equalizer, &block, frames, count);
}

const Lv2Kernel corvaneLv2 = {sizeof(CorvaneLv2), create, destroy, start, process};
