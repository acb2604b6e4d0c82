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
    RING_SECONDS = 60,
    RING_BYTES_PER_HERTZ = 480,
    /* Rings for faster rates would not fit the host's 32-bit address space
     * (and their sizes its memory calls). */
    MAX_SAMPLE_RATE = 1000000,
};

/* The equalizer's sections belong to the library: shared by every instance,
 * never cleared, their histories run on from one run to the next. */
static EchoEqualizer equalizer;

static const double MAX_DELAY_MS = 60000.0;
static const float SCALE = (float)(1.0 / 15000); /* 15000 = 100 % */
static const float MILLISECOND = 0.001f;
static const float MAX_VOLUME = 10.0f;

/* Delay in samples: the rate as a float, times the delay, times the float
 * 0.001 (slightly above a thousandth), truncated. Anything short of one
 * sample (also a negative or undefined delay) gives one sample; 60 seconds
 * give the whole ring, which the float 0.001 would otherwise overshoot at
 * rates above about 350 kHz. */
static int32_t delayInSamples(double delayMs, uint32_t sampleRate, int32_t ringLength)
{
    if (delayMs > MAX_DELAY_MS)
        delayMs = MAX_DELAY_MS;
    const double samples = (float)sampleRate * delayMs * MILLISECOND;
    if (!(samples >= 1.0))
        return 1;
    if (samples >= ringLength)
        return ringLength;
    return (int32_t)samples;
}

static float volumeFactor(int32_t setting)
{
    const float volume = (float)setting * SCALE;
    return volume > MAX_VOLUME ? MAX_VOLUME : volume;
}

/* The settings as they are at the start of a block. */
static void startBlock(EchoBlock *block, const volatile EchoSettings *settings, uint32_t sampleRate,
                       int32_t ringLength)
{
    block->decayLeft = (float)settings->decayLeft * SCALE;
    block->decayRight = (float)settings->decayRight * SCALE;
    block->volumeLeft = volumeFactor(settings->initialVolumeLeft);
    block->volumeRight = volumeFactor(settings->initialVolumeRight);
    block->sign = settings->phaseInvert ? -1.0f : 1.0f;
    block->delayLeft = delayInSamples(settings->delayLeft, sampleRate, ringLength);
    block->delayRight = delayInSamples(settings->delayRight, sampleRate, ringLength);
    block->enableEq = settings->enableEq != 0;
    block->effectOnly = settings->effectOnly != 0;
    block->monoEcho = settings->monoEcho != 0;
    block->echoBounce = settings->echoBounce != 0;
    block->swapEchoChannels = settings->swapEchoChannels != 0;

    int32_t cut[EQ_BANDS];
    for (int k = 0; k < EQ_BANDS; k++)
        cut[k] = settings->eqCut[k];
    setBandWeights(&equalizer, cut);
}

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
        startBlock(&block, settings, sampleRate, left->length);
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
    if (sampleRate == 0 || sampleRate > MAX_SAMPLE_RATE)
        return 1;
    const volatile EchoSettings *settings = GlobalLock(context->settingsHandle);
    if (!settings)
        return 1;
    const int channels = context->channels;
    const int32_t ringLength = RING_SECONDS * (int32_t)sampleRate;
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
