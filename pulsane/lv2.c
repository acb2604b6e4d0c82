/* pulsane as an LV2 plug-in (lv2/effect.h): an instance owns its phase
 * memories, smoothing filters and modulator counters.
 *
 * With tempo sync on and a tempo from the host, each channel runs one cycle
 * per note value (pulsaneTempoTable). While the transport rolls, the cycles
 * are locked to the host's position: a cycle starts (the sine rising
 * through zero, a saw or the beat pattern at its first step) wherever the
 * beats since the start of bar 0 are a whole number of notes, shifted by the
 * channel's starting phase. Stopped, or without a position, the cycles run
 * on freely at the last tempo. */
#include <math.h>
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
    Lv2Transport transport;
    double framesSincePosition;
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

static void follow(void *state, const Lv2Transport *transport)
{
    PulsaneLv2 *s = state;
    s->transport = *transport;
    s->framesSincePosition = 0;
}

/* Where in its cycle a channel of this period and starting phase is at
 * this beat, in samples: the share of a cycle the beats past the last whole
 * number of cycles make, plus the phase. */
static double lockedCounter(double beat, double samplesPerBeat, double period, int32_t phase)
{
    const double beatsPerCycle = period / samplesPerBeat;
    double cycles = fmod(beat, beatsPerCycle) / beatsPerCycle + phase / (PULSANE_STEPS_PER_DEGREE * 360.0);
    if (!isfinite(cycles))
        cycles = 0;
    return (cycles - floor(cycles)) * period;
}

/* The counters where the host's position puts them, and the phase memories
 * at the phases they were put for, so that the kernel starts none of them
 * anew. */
static void lockToTransport(PulsaneLv2 *s, const volatile ModulationSettings *settings)
{
    const double samplesPerBeat = s->sampleRate * 60.0 / s->transport.tempo.beatsPerMinute;
    const double beat = s->transport.beat + s->framesSincePosition / samplesPerBeat;
    const int32_t phase[2] = {settings->phaseLeft, settings->phaseRight};
    for (int c = 0; c < 2; c++)
        s->run.counter[c] = lockedCounter(beat, samplesPerBeat, s->run.channel[c].period, phase[c]);
    s->memory.phaseMono = phase[0];
    s->memory.phaseLeft = phase[0];
    s->memory.phaseRight = phase[1];
}

/* The counters start at the phases the first block is processed with, as a
 * run of the host's engine starts them. */
static void modulate(PulsaneLv2 *s, const volatile ModulationSettings *settings, int lock, float *frames,
                     int32_t count)
{
    if (!s->running) {
        modulatorStart(&s->run, settings, s->sampleRate);
        s->running = 1;
    }
    modulatorBeginBlock(&s->run, settings);
    if (lock)
        lockToTransport(s, settings);
    if (s->channels == 1)
        modulateMono(&s->run, &s->memory, settings, frames, count);
    else
        modulateStereo(&s->run, &s->memory, settings, frames, count);
}

static void process(void *state, const void *settings, float *frames, int32_t count)
{
    PulsaneLv2 *s = state;
    const ModulationTempoSettings *tempoSettings = settings;
    if (tempoSettings->tempoSync && s->transport.tempo.beatsPerMinute > 0) {
        ModulationTempoSettings synced = *tempoSettings;
        pulsaneTempoTable.followTempo(&synced, &s->transport.tempo);
        modulate(s, &synced.block, s->transport.rolling, frames, count);
    } else {
        modulate(s, &tempoSettings->block, 0, frames, count);
    }
    s->framesSincePosition += count;
}

const Lv2Kernel pulsaneLv2 = {sizeof(PulsaneLv2), create, NULL, start, process, follow};
