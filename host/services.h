/* The routines through which a plug-in reaches the host's callbacks: one per
 * callback, named like it, each taking the context first. They add the
 * context fields the host expects and skip the optional callbacks the host
 * left out. */
#ifndef XFM_HOST_SERVICES_H
#define XFM_HOST_SERVICES_H

#include "host/xfm.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The record a settings dialog hands to the host's preset-panel service. It
 * is valid only for the duration of that call. */
typedef struct PresetPanel {
    int32_t size;             /* sizeof(PresetPanel): 124 on the 32-bit host */
    char sectionName[64];     /* the plug-in's preset section name */
    HWND dialogWindow;
    uint8_t zero72[12];
    int32_t commandId;        /* 1026: command of the host's preset notices */
    int32_t frameId;          /* 1032: frame the panel occupies */
    uint8_t zero92[32];
} PresetPanel;

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(PresetPanel, sectionName) == 4, "sectionName");
static_assert(offsetof(PresetPanel, dialogWindow) == 68, "dialogWindow");
static_assert(offsetof(PresetPanel, commandId) == 84, "commandId");
static_assert(offsetof(PresetPanel, frameId) == 88, "frameId");
static_assert(sizeof(PresetPanel) == 124, "PresetPanel size");
#endif

int32_t readSamples(XfmContext *context, float *buffer, int32_t firstFrame, int32_t frameCount,
                    int32_t formatWord);
int32_t writeSamples(XfmContext *context, float *buffer, int32_t firstFrame, int32_t frameCount,
                     int32_t formatWord);
/* Without a progress callback: 1 while the cancel flag is 0, else 0. */
int32_t progress(XfmContext *context, int32_t done, int32_t total);
void setStatusText(XfmContext *context, const char *text, int32_t extra);
void endProgress(XfmContext *context);
void registerDialog(XfmContext *context, HWND dialog);
/* 0 for a null context; otherwise nonzero when the host consumed the message. */
int32_t dialogHook(XfmContext *context, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void setupPresets(XfmContext *context, PresetPanel *panel);
void startPreview(XfmContext *context, int32_t first, int32_t second);
void stopPreview(XfmContext *context);
void previewChanged(XfmContext *context, int32_t value);
void editValue(XfmContext *context, HWND dialog, WPARAM wParam, double minimum, double maximum,
               double *value);

#ifdef __cplusplus
}
#endif

#endif
