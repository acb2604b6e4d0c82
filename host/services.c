/*
 * Forwards each request through a function pointer held in the context. Sample transfers identify
 * the host by its handle and merge in the format flags for their direction. Progress, status text
 * and the end of progress cope with an absent callback; the other callbacks must be set before
 * use.
 */
#include "host/services.h"

int32_t readSamples(XfmContext *context, float *buffer, int32_t firstFrame, int32_t frameCount,
                    int32_t formatWord)
{
    /* The mask keeps a sign-extended 16-bit word, such as 0xFFFF8001, from setting upper bits that
       belong to readFormatFlags. */
    int32_t format = (formatWord & 0xFFFF) | context->readFormatFlags;
    return context->readSamples(context->hostHandle, buffer, firstFrame, frameCount, format);
}

int32_t writeSamples(XfmContext *context, float *buffer, int32_t firstFrame, int32_t frameCount,
                     int32_t formatWord)
{
    int32_t format = (formatWord & 0xFFFF) | context->writeFormatFlags;
    return context->writeSamples(context->hostHandle, buffer, firstFrame, frameCount, format);
}

int32_t progress(XfmContext *context, int32_t done, int32_t total)
{
    /* The callback's own result is returned unchanged; cancelFlag is read only without one, and
       must then point to a valid flag. */
    if (context->progress)
        return context->progress(done, total);
    return *context->cancelFlag == 0;
}

void setStatusText(XfmContext *context, const char *text, int32_t extra)
{
    if (context->setStatusText)
        context->setStatusText(text, extra);
}

void endProgress(XfmContext *context)
{
    if (context->endProgress)
        context->endProgress(context);
}

void registerDialog(XfmContext *context, HWND dialog)
{
    context->registerDialog(dialog, 0);
}

int32_t dialogHook(XfmContext *context, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!context)
        return 0;
    return context->dialogHook(dialog, message, wParam, lParam);
}

void setupPresets(XfmContext *context, PresetPanel *panel)
{
    context->setupPresets(context, panel);
}

void startPreview(XfmContext *context, int32_t first, int32_t second)
{
    /* Only the low 16 bits of second go through, so -1 arrives as 65535. */
    context->startPreview(context, first, second & 0xFFFF);
}

void stopPreview(XfmContext *context)
{
    context->stopPreview(context);
}

void previewChanged(XfmContext *context, int32_t value)
{
    context->previewChanged(context, value);
}

void editValue(XfmContext *context, HWND dialog, WPARAM wParam, double minimum, double maximum,
               double *value)
{
    context->editValue(context, dialog, wParam, minimum, maximum, value);
}
