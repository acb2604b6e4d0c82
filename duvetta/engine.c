/* duvetta's processing run: fetches the selection from the host block by
 * block, mixes each block in place and hands it back. */
#include "duvetta/mixer.h"
#include "duvetta/settings.h"
#include "host/memory.h"
#include "host/services.h"

enum {
    BLOCK_FRAMES = 600000,
    PREVIEW_BLOCK_FRAMES = 1000, /* keeps the dialog's changes audible at once */
    STEREO_FORMAT = XFM_FORMAT_FLOAT | 2,
};

/* A whole block of stereo frames, and one byte more. */
static const SIZE_T blockBufferBytes = BLOCK_FRAMES * 2 * sizeof(float) + 1;

/* The mid and side equalizer sections belong to the library: their history
 * runs on from block to block, from run to run (previews included) and from
 * one instance to the next. */
static MixerMemory memory;

/* Progress is counted in int32; a selection the host cannot express in it
 * still reports a steady, bounded progress. */
static int32_t progressCount(int64_t frames)
{
    return frames > INT32_MAX ? INT32_MAX : (int32_t)frames;
}

static void mixSelection(XfmContext *context, MixerSettings *settings, float *buffer)
{
    const double sampleRate = context->sampleRate;
    const int64_t blockFrames = settings->previewActive ? PREVIEW_BLOCK_FRAMES : BLOCK_FRAMES;
    /* In 64 bits: an end far before the start, or a start and end at the
     * ends of the int32 range, must not overflow. */
    int64_t total = (int64_t)context->selectionEnd - context->selectionStart + 1;
    if (total < 0)
        total = 0;
    int64_t remaining = total;
    int64_t position = context->selectionStart;

    while (remaining > 0) {
        /* Levels, mutes and equalizer designs may change between blocks
         * while the dialog previews. */
        MixFactors factors;
        deriveMixFactors(&memory, settings, &factors);
        const int32_t count = (int32_t)(remaining < blockFrames ? remaining : blockFrames);
        readSamples(context, buffer, (int32_t)position, count, STEREO_FORMAT);
        remaining -= count;
        if (!settings->bypass)
            mixFrames(&memory, buffer, count, &factors, sampleRate, &settings->enableEq);
        writeSamples(context, buffer, (int32_t)position, count, STEREO_FORMAT);
        position += count;
        progress(context, progressCount(total - remaining), progressCount(total));
        if (*context->cancelFlag)
            break;
    }
}

int32_t XFM_CALL XfmDo(XfmContext *context)
{
    MixerSettings *settings = GlobalLock(context->settingsHandle);
    if (!settings)
        return 1;
    HGLOBAL bufferHandle;
    float *buffer = allocateLocked(GMEM_MOVEABLE, blockBufferBytes, &bufferHandle);
    if (!buffer) {
        GlobalUnlock(context->settingsHandle);
        return 1;
    }

    setStatusText(context, "MS Mixing...", 0);
    /* Only stereo has a mid and a side: other material is left untouched. */
    if (context->channels == 2)
        mixSelection(context, settings, buffer);
    endProgress(context);

    releaseLocked(bufferHandle);
    GlobalUnlock(context->settingsHandle);
    return 0;
}
