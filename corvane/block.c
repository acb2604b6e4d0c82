/* What an echo block works with, from the settings at its start: the one
 * derivation the host's engine and the LV2 plug-ins share. */
#include "corvane/echo.h"

static const float SCALE = (float)(1.0 / FULL_SCALE); /* FULL_SCALE gives 1.0 */
static const float MILLISECOND = 0.001f;
static const float MAX_VOLUME = (float)(CORVANE_VOLUME_MAX_PERCENT / 100);

/* Delay in samples: the rate as a float, times the delay, times the float
 * 0.001 (slightly above a thousandth), truncated. Anything short of one
 * sample (also a negative or undefined delay) gives one sample; 60 seconds
 * give the whole ring, which the float 0.001 would otherwise overshoot at
 * rates above about 350 kHz. */
static int32_t delayInSamples(double delayMs, uint32_t sampleRate, int32_t ringLength)
{
    if (delayMs > CORVANE_DELAY_MAX_MS)
        delayMs = CORVANE_DELAY_MAX_MS;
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

void startEchoBlock(EchoBlock *block, EchoEqualizer *eq, const volatile EchoSettings *settings,
                    uint32_t sampleRate, int32_t ringLength)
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
    setBandWeights(eq, cut);
}
