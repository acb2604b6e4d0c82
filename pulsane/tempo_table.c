/* pulsane's controls beyond its block (host/settings_table.h): with tempo
 * sync on, each channel runs one cycle per note value at the host's tempo,
 * within the rates the engine takes. The LV2 plug-ins and "xfm apply
 * --tempo" keep them; the host's block, presets and dialog know nothing of
 * them. */
#include "host/note_values.h"
#include "host/settings_table.h"
#include "pulsane/settings.h"

#define FIELD(member) SETTING_FIELD(ModulationTempoSettings, member)

static const Setting extensionRows[] = {
    {FIELD(tempoSync), .meaning = "1: a cycle lasts the note value at the host's tempo",
     SWITCH_CONTROL("tempo_sync", "Tempo sync")},
    {FIELD(rateLeftNote), .initial = NOTE_VALUE_EIGHTH, .meaning = "cycle as a note value with tempo sync, left",
     NOTE_VALUE_CONTROL("rate_left_note", "Rate note left")},
    {FIELD(rateRightNote), .initial = NOTE_VALUE_EIGHTH, .meaning = "the same, right channel",
     NOTE_VALUE_CONTROL("rate_right_note", "Rate note right"), .stereo = 1},
};

static const double MOST_RATE_STEPS = PULSANE_RATE_MAX_HERTZ * PULSANE_STEPS_PER_HERTZ;

/* One cycle per note: the rate in steps of 1/30000 Hz, the nearest one
 * within the rates the dialog gives. */
static int32_t noteRate(int32_t note, const MusicalTempo *tempo)
{
    const double steps = PULSANE_STEPS_PER_HERTZ / noteValueSeconds(note, tempo);
    if (!(steps >= PULSANE_RATE_MIN_STEPS))
        return PULSANE_RATE_MIN_STEPS;
    if (steps >= MOST_RATE_STEPS)
        return (int32_t)MOST_RATE_STEPS;
    return (int32_t)(steps + 0.5);
}

static void followTempo(void *record, const MusicalTempo *tempo)
{
    ModulationTempoSettings *settings = record;
    if (!settings->tempoSync)
        return;
    settings->block.frequencyLeft = noteRate(settings->rateLeftNote, tempo);
    settings->block.frequencyRight = noteRate(settings->rateRightNote, tempo);
}

const SettingsTable pulsaneTempoTable = SETTINGS_EXTENSION(ModulationTempoSettings, followTempo);
