/* corvane's controls beyond its block (host/settings_table.h): with tempo
 * sync on, each delay is a note value long at the host's tempo, within the
 * delays the engine takes. The LV2 plug-ins and "xfm apply --tempo" keep
 * them; the host's block, presets and dialog know nothing of them. */
#include "corvane/settings.h"
#include "host/note_values.h"
#include "host/settings_table.h"

#define FIELD(member) SETTING_FIELD(EchoTempoSettings, member)

static const Setting extensionRows[] = {
    {FIELD(tempoSync), .meaning = "1: the delays are the note values at the host's tempo",
     SWITCH_CONTROL("tempo_sync", "Tempo sync")},
    {FIELD(delayLeftNote), .initial = NOTE_VALUE_EIGHTH, .meaning = "delay as a note value with tempo sync, left",
     NOTE_VALUE_CONTROL("delay_left_note", "Delay note left")},
    {FIELD(delayRightNote), .initial = NOTE_VALUE_EIGHTH, .meaning = "the same, right channel",
     NOTE_VALUE_CONTROL("delay_right_note", "Delay note right"), .stereo = 1},
};

/* A note's length in milliseconds, limited to the delays the dialog gives. */
static double noteDelay(int32_t note, const MusicalTempo *tempo)
{
    const double milliseconds = noteValueSeconds(note, tempo) * 1000.0;
    if (!(milliseconds <= CORVANE_DELAY_MAX_MS))
        return CORVANE_DELAY_MAX_MS;
    return milliseconds < CORVANE_DELAY_MIN_MS ? CORVANE_DELAY_MIN_MS : milliseconds;
}

static void followTempo(void *record, const MusicalTempo *tempo)
{
    EchoTempoSettings *settings = record;
    if (!settings->tempoSync)
        return;
    settings->block.delayLeft = noteDelay(settings->delayLeftNote, tempo);
    settings->block.delayRight = noteDelay(settings->delayRightNote, tempo);
}

const SettingsTable corvaneTempoTable = SETTINGS_EXTENSION(EchoTempoSettings, followTempo);
