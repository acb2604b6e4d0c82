/* glistra's XfmDo: reads the selection block by block, runs the stimulator
 * over each block and hands it back. */
#include "glistra/settings.h"
#include "glistra/stimulator.h"

#include "host/memory.h"
#include "host/services.h"

enum {
    BLOCK_FRAMES = 600000,
    PREVIEW_BLOCK_FRAMES = 1000, /* setting changes are heard within a block */
    BLOCK_BUFFER_BYTES = BLOCK_FRAMES * 2 * sizeof(float) + 1,
};

/* Shared by every instance and run in the process and never cleared, so that
 * preview and final runs, and mono and stereo runs, continue one another's
 * filter and delay memories. Slot 0 serves mono and left, slot 1 right. */
static StimulatorMemory memory;

/* The dialog writes the settings in place while preview plays: they are read
 * afresh for every block (effect only for every sample). */
typedef const volatile StimulatorSettings Settings;

static void stimulateSelection(XfmContext *context, Settings *s, float *buffer, int stereo)
{
    const int32_t formatWord = XFM_FORMAT_FLOAT + (stereo ? 2 : 1);
    const int32_t blockFrames = s->previewActive ? PREVIEW_BLOCK_FRAMES : BLOCK_FRAMES;
    const uint32_t sampleRate = context->sampleRate;
    /* In 64 bits: a selection longer than the host's int32 frame counts can
     * express is treated like an inverted one. */
    const int64_t total = (int64_t)context->selectionEnd - context->selectionStart + 1;
    if (total <= 0 || total > INT32_MAX)
        return;
    int64_t current = context->selectionStart, remaining = total;
    while (remaining > 0) {
        StimulatorBlock v;
        startStimulatorBlock(&v, s, stereo, sampleRate);
        int32_t n = remaining < blockFrames ? (int32_t)remaining : blockFrames;
        readSamples(context, buffer, (int32_t)current, n, formatWord);
        remaining -= n;
        if (!s->bypass) {
            if (stereo)
                stimulateStereo(&memory, v.chains, v.spread, buffer, n, &s->effectOnly);
            else
                stimulateMono(&memory, &v.chains[0], buffer, n, &s->effectOnly);
        }
        writeSamples(context, buffer, (int32_t)current, n, formatWord);
        progress(context, (int32_t)(total - remaining), (int32_t)total);
        current += n;
        if (*context->cancelFlag)
            break;
    }
}

int32_t XFM_CALL XfmDo(XfmContext *context)
{
    Settings *settings = GlobalLock(context->settingsHandle);
    if (!settings)
        return 1;
    /* Without a rate there is no cutoff to tune to. */
    if (context->sampleRate == 0) {
        GlobalUnlock(context->settingsHandle);
        return 1;
    }
    HGLOBAL bufferHandle;
    float *buffer = allocateLocked(GMEM_MOVEABLE, BLOCK_BUFFER_BYTES, &bufferHandle);
    if (!buffer) {
        GlobalUnlock(context->settingsHandle);
        return 1;
    }
    setStatusText(context, "Stimulating selection...", 0);
    if (context->channels == 1 || context->channels == 2)
        stimulateSelection(context, settings, buffer, context->channels == 2);
    endProgress(context);
    releaseLocked(bufferHandle);
    GlobalUnlock(context->settingsHandle);
    return 0;
}
