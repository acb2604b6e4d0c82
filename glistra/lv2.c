/* glistra as an LV2 plug-in (lv2/effect.h): an instance owns its high-pass
 * sections and spread delay. */
#include <string.h>

#include "glistra/stimulator.h"
#include "lv2/effect.h"

typedef struct GlistraLv2 {
    /* Held per instance, unlike the static one in engine.c, so instances never mix their tails. */
    StimulatorMemory memory;
    uint32_t sampleRate;
    int channels;
} GlistraLv2;

static int create(void *state, double sampleRate, int channels)
{
    GlistraLv2 *s = state;
    /* Negated so that NaN fails too; the upper bound keeps the cast to uint32_t defined. */
    if (!(sampleRate >= 1 && sampleRate <= UINT32_MAX))
        return 0;
    s->sampleRate = (uint32_t)sampleRate;
    s->channels = channels;
    return 1;
}

static void start(void *state)
{
    GlistraLv2 *s = state;
    /* Silences filter and delay tails left from an earlier run. */
    memset(&s->memory, 0, sizeof s->memory);
}

static void process(void *state, const void *settings, float *frames, int32_t count)
{
    GlistraLv2 *s = state;
    const volatile StimulatorSettings *stimulator = settings;
    StimulatorBlock block;
    /* Derived afresh on each call, so changed settings take effect with the next block; effect
       only is passed by pointer and read during the block. */
    startStimulatorBlock(&block, stimulator, s->channels == 2, s->sampleRate);
    if (s->channels == 1)
        stimulateMono(&s->memory, &block.chains[0], frames, count, &stimulator->effectOnly);
    else
        stimulateStereo(&s->memory, block.chains, block.spread, frames, count, &stimulator->effectOnly);
}

const Lv2Kernel glistraLv2 = {sizeof(GlistraLv2), create, NULL, start, process};
