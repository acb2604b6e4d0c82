/* pulsane as an LV2 plug-in (lv2/effect.h): an instance owns its phase
 * memories, smoothing filters and modulator counters. */
#include <string.h>

#include "lv2/effect.h"
#include "pulsane/modulator.h"
#include "pulsane/settings.h"

/* The highest cutoff a smoothing filter gets from controls within their
 * ranges (Smooth 0 at the fastest rate). At a sample rate of no more than
 * twice that, the filter's design is unstable and its output grows without
 * bound: the bundle offers no such rates. */
static const double HIGHEST_SMOOTHING_CUTOFF = 200.0 + PULSANE_RATE_MAX_HERTZ + 20.0;

typedef struct PulsaneLv2 {
    ModulatorMemory memory;
    ModulatorRun run;
    double sampleRate;
    int channels;
    int running; /* the counters have started */
} PulsaneLv2;

static int create(void *state, double sampleRate, int channels)
{
    PulsaneLv2 *s = state;
    s->sampleRate = sampleRate;
    s->channels = channels;
    return sampleRate > 2 * HIGHEST_SMOOTHING_CUTOFF;
}

static void start(void *state)
{
    PulsaneLv2 *s = state;
    memset(&s->memory, 0, sizeof s->memory);
    s->running = 0;
}

/* The counters start at the phases the first block is processed with, as a
 * run of the host's engine starts them. */
static void process(void *state, const void *settings, float *frames, int32_t count)
{
    PulsaneLv2 *s = state;
    if (!s->running) {
        modulatorStart(&s->run, settings, s->sampleRate);
        s->running = 1;
    }
    modulatorBeginBlock(&s->run, settings);
    if (s->channels == 1)
        modulateMono(&s->run, &s->memory, settings, frames, count);
    else
        modulateStereo(&s->run, &s->memory, settings, frames, count);
}

const Lv2Kernel pulsaneLv2 = {sizeof(PulsaneLv2), create, NULL, start, process};
