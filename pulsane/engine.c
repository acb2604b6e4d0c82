/* XfmDo of pulsane: reads the selection block by block, modulates each block
 * in place and hands it back. */
#include <limits.h>

#include "host/memory.h"
#include "host/services.h"
#include "pulsane/modulator.h"

enum {
    PREVIEW_BLOCK_FRAMES = 1000,
    BUFFER_SAMPLES = 400000,
    BUFFER_BYTES = BUFFER_SAMPLES * 4 + 1,
};

/* Shared by every instance in the process and never cleared: the smoothing
 * filters and phase memories carry over from one run to the next. */
static ModulatorMemory memory;

static void modulateSelection(XfmContext *context, const volatile ModulationSettings *settings, float *buffer,
                              int channels)
{
    const int32_t formatWord = XFM_FORMAT_FLOAT | channels;
    /* A selection wider than the int32 progress counts can express is cut to
     * the longest they can. */
    int64_t span = (int64_t)context->selectionEnd - context->selectionStart + 1;
    const int32_t total = span <= 0 ? 0 : span > INT32_MAX ? INT32_MAX : (int32_t)span;
    if (total == 0)
        return;
    const int32_t blockSize = settings->previewActive ? PREVIEW_BLOCK_FRAMES : BUFFER_SAMPLES / channels;
    int32_t remaining = total;
    int64_t current = context->selectionStart;

    ModulatorRun run;
    modulatorStart(&run, settings, (double)context->sampleRate);
    do {
        int32_t n = remaining < blockSize ? remaining : blockSize;
        modulatorBeginBlock(&run, settings);
        int32_t bypass = settings->bypass;
        readSamples(context, buffer, (int32_t)current, n, formatWord);
        remaining -= n;
        if (bypass == 0) {
            if (channels == 1)
                modulateMono(&run, &memory, settings, buffer, n);
            else
                modulateStereo(&run, &memory, settings, buffer, n);
        }
        writeSamples(context, buffer, (int32_t)current, n, formatWord);
        current += n;
        progress(context, total - remaining, total);
    } while (*context->cancelFlag == 0 && remaining > 0);
}

int32_t XFM_CALL XfmDo(XfmContext *context)
{
    if (context->sampleRate == 0)
        return 1;
    const volatile ModulationSettings *settings = GlobalLock(context->settingsHandle);
    if (!settings)
        return 1;
    HGLOBAL bufferHandle;
    float *buffer = allocateLocked(GMEM_MOVEABLE, BUFFER_BYTES, &bufferHandle);
    if (!buffer) {
        GlobalUnlock(context->settingsHandle);
        return 1;
    }
    setStatusText(context, "Calculating Pulsane...", 0);
    if (context->channels == 1 || context->channels == 2)
        modulateSelection(context, settings, buffer, context->channels);
    endProgress(context);
    releaseLocked(bufferHandle);
    GlobalUnlock(context->settingsHandle);
    return 0;
}
