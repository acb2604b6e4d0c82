/* duvetta as an LV2 plug-in (lv2/effect.h): an instance owns its mid and
 * side equalizer sections. */
#include <string.h>

#include "duvetta/mixer.h"
#include "lv2/effect.h"

/* Runs the mixer on a host's buffers: each run derives its factors afresh, then mixes in place
   with the history kept here. */
typedef struct DuvettaLv2 {
    MixerMemory memory;
    double sampleRate;
} DuvettaLv2;

static int create(void *state, double sampleRate, int channels)
{
    DuvettaLv2 *s = state;
    s->sampleRate = sampleRate;
    /* A NaN rate fails the comparison too, and mono is refused. */
    return sampleRate > 0 && channels == 2;
}

static void start(void *state)
{
    DuvettaLv2 *s = state;
    /* Clears the cached designs and peak gains too, so the next run recomputes them; sampleRate
       lies outside memory and survives. */
    memset(&s->memory, 0, sizeof s->memory);
}

static void process(void *state, const void *settings, float *frames, int32_t count)
{
    DuvettaLv2 *s = state;
    const MixerSettings *mixer = settings;
    MixFactors factors;
    deriveMixFactors(&s->memory, mixer, &factors);
    mixFrames(&s->memory, frames, count, &factors, s->sampleRate, &mixer->enableEq);
}

const Lv2Kernel duvettaLv2 = {sizeof(DuvettaLv2), create, NULL, start, process};
