/* XfmDo of corvane: reads the range block by block, runs the echo over each
 * block in place and hands it back. */
#include <stdint.h>

#include "corvane/echo.h"
#include "corvane/equalizer.h"
#include "corvane/settings.h"
#include "host/memory.h"
#include "host/services.h"

enum {
    BLOCK_FRAMES = 300000,
    PREVIEW_BLOCK_FRAMES = 1000,
    BUFFER_BYTES = BLOCK_FRAMES * 2 * 4 + 1,
    RING_BYTES_PER_HERTZ = 480,
};

/* The equalizer's sections belong to the library: shared by every instance,
 * never cleared, their histories run on from one run to the next. */
static EchoEqualizer equalizer;

/* Frames after the selection still receive the echo but feed no ring. */
static int32_t openFrames(const volatile EchoSettings *settings, int64_t selectionEnd, int64_t start,
                          int32_t count)
{
    if (!settings->continueBeyondSelection)
        return count;
    const int64_t open = selectionEnd - start + 1;
    return open <= 0 ? 0 : open >= count ? count : (int32_t)open;
}

static void echoRange(XfmContext *context, const volatile EchoSettings *settings, float *buffer,
                      EchoRing *left, EchoRing *right, int channels)
{
    const int32_t formatWord = XFM_FORMAT_FLOAT | channels;
    const uint32_t sampleRate = context->sampleRate;
    int32_t blockSize = settings->previewActive ? PREVIEW_BLOCK_FRAMES : BLOCK_FRAMES;
    const int64_t selectionEnd = context->selectionEnd;
    const int64_t last = settings->continueBeyondSelection ? context->waveEnd : context->selectionEnd;
    /* In 64 bits: a range from a very negative start to a large end has more
     * frames than an int32 counts. The progress counts are scaled down until
     * they fit. */
    const int64_t total = last - context->selectionStart + 1;
    if (total <= 0)
        return;
    int progressShift = 0;
    while ((total >> progressShift) > INT32_MAX)
        progressShift++;
    int64_t remaining = total;
    int64_t start = context->selectionStart;

    do {
        EchoBlock block;
        startEchoBlock(&block, &equalizer, settings, sampleRate, left->length);
        const int32_t bypass = settings->bypass;
        if (remaining < blockSize)
            blockSize = (int32_t)remaining;
        const int32_t count = blockSize;
        readSamples(context, buffer, (int32_t)start, count, formatWord);
        remaining -= count;
        if (!bypass) {
            block.openFrames = openFrames(settings, selectionEnd, start, count);
            if (channels == 1)
                echoMono(left, &equalizer, &block, buffer, count);
            else
                echoStereo(left, right, &equalizer, &block, buffer, count);
        }
        writeSamples(context, buffer, (int32_t)start, count, formatWord);
        start += count;
        progress(context, (int32_t)((total - remaining) >> progressShift), (int32_t)(total >> progressShift));
    } while (*context->cancelFlag == 0 && remaining > 0);
}

int32_t XFM_CALL XfmDo(XfmContext *context)
{
    const uint32_t sampleRate = context->sampleRate;
    if (sampleRate == 0 || sampleRate > ECHO_MAX_SAMPLE_RATE)
        return 1;
    const volatile EchoSettings *settings = GlobalLock(context->settingsHandle);
    if (!settings)
        return 1;
    const int channels = context->channels;
    const int32_t ringLength = ECHO_RING_SECONDS * (int32_t)sampleRate;
    const SIZE_T ringBytes = (SIZE_T)RING_BYTES_PER_HERTZ * sampleRate + 2;

    HGLOBAL bufferHandle, leftHandle = NULL, rightHandle = NULL;
    float *buffer = allocateLocked(GMEM_MOVEABLE, BUFFER_BYTES, &bufferHandle);
    float *leftMemory = buffer ? allocateLocked(GMEM_MOVEABLE, ringBytes, &leftHandle) : NULL;
    float *rightMemory = leftMemory ? allocateLocked(GMEM_MOVEABLE, ringBytes, &rightHandle) : NULL;
    if (!rightMemory) {
        if (leftMemory)
            releaseLocked(leftHandle);
        if (buffer)
            releaseLocked(bufferHandle);
        GlobalUnlock(context->settingsHandle);
        return 1;
    }
    EchoRing left, right;
    startEchoRing(&left, leftMemory, ringLength);
    startEchoRing(&right, rightMemory, ringLength);

    primeBandFilters(&equalizer, (int32_t)sampleRate);
    setStatusText(context, "Echoing selection...", 0);
    if (channels == 1 || channels == 2)
        echoRange(context, settings, buffer, &left, &right, channels);
    endProgress(context);

    releaseLocked(bufferHandle);
    releaseLocked(leftHandle);
    releaseLocked(rightHandle);
    GlobalUnlock(context->settingsHandle);
    return 0;
}
