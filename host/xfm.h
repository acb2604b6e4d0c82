/* The host interface: the records the host wave editor shares with a
 * transform plug-in, its callbacks, and the eight entry points every plug-in
 * exports by ordinal. */
#ifndef XFM_HOST_XFM_H
#define XFM_HOST_XFM_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "platform/platform.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Exports and host callbacks use the platform's standard convention, in which
 * the called function removes its own arguments. */
#ifdef _WIN32
#  define XFM_CALL __stdcall
#  define XFM_EXPORT
#else
#  define XFM_CALL
#  define XFM_EXPORT __attribute__((visibility("default")))
#endif

/* A 32-bit value the host passes through a plug-in unchanged (its handle for
 * the sample callbacks, the argument of addPreset). Pointer-wide on 64-bit
 * systems so that a host can pass an address. */
typedef uintptr_t XfmHostValue;

enum {
    XFM_QUERY_RESULT = 0x485,
    XFM_FORMAT_FLOAT = 0x20,     /* format word: 0x20 plus the channel count */
    XFM_FLAG_CONFIRM_AT_ONCE = (int32_t)0x80000000, /* host's bit in flags */
};

/* Ordinals of the exports; the names are in host/xfm.def. */
enum {
    XFM_ORDINAL_QUERY = 2,
    XFM_ORDINAL_INIT = 3,
    XFM_ORDINAL_SETUP = 4,
    XFM_ORDINAL_DO = 5,
    XFM_ORDINAL_DESTROY = 6,
    XFM_ORDINAL_UPDATE = 7,
    XFM_ORDINAL_DEFAULT_PRESETS = 21,
    XFM_ORDINAL_DIALOG_PROC = 100,
};

/* Filled once by QueryXfm; the host keeps it and points to it from
 * XfmContext.queryInfo. */
typedef struct XfmQueryInfo {
    char menuPath[80];     /* category, "\" if the category is not empty, leaf */
    char copyright[80];
    char description[80];
    int16_t formatWord;
    uint8_t notWritten[2]; /* QueryXfm leaves these bytes alone */
    int32_t flags;
    int32_t settingsSize;
    char paramTypes[96];   /* one letter per parameter: 'l' int32, 'd' real */
    char presetMask[32];   /* one letter per parameter: 'y' in presets, 'n' not */
} XfmQueryInfo;

struct XfmContext;
struct PresetPanel;

typedef void(XFM_CALL *XfmRegisterDialogFn)(HWND dialog, int32_t zero);
typedef int32_t(XFM_CALL *XfmProgressFn)(int32_t done, int32_t total);
typedef void(XFM_CALL *XfmSetStatusTextFn)(const char *text, int32_t extra);
typedef void(XFM_CALL *XfmEndProgressFn)(struct XfmContext *context);
typedef void(XFM_CALL *XfmStartPreviewFn)(struct XfmContext *context, int32_t first, int32_t second);
typedef void(XFM_CALL *XfmStopPreviewFn)(struct XfmContext *context);
typedef void(XFM_CALL *XfmPreviewChangedFn)(struct XfmContext *context, int32_t value);
typedef void(XFM_CALL *XfmEditValueFn)(struct XfmContext *context, HWND dialog, WPARAM wParam,
                                       double minimum, double maximum, double *value);
typedef int32_t(XFM_CALL *XfmSamplesFn)(XfmHostValue hostHandle, float *buffer, int32_t firstFrame,
                                        int32_t frameCount, int32_t formatWord);
typedef int32_t(XFM_CALL *XfmDialogHookFn)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
typedef void(XFM_CALL *XfmSetupPresetsFn)(struct XfmContext *context, struct PresetPanel *panel);
typedef void(XFM_CALL *XfmAddPresetFn)(const char *section, const char *line, XfmHostValue hostValue);

/* The host's record of one transform instance. Only the named fields belong
 * to the plug-ins; the reserved bytes are the host's and are never touched.
 * The byte offsets are those of the 32-bit host. On 64-bit systems a 32-bit
 * field cannot hold a pointer: there the handle, pointer and callback fields
 * take the pointer width and the record keeps its field order instead of its
 * offsets. */
typedef struct XfmContext {
    int16_t channels;                 /*   0 */
    uint8_t reserved2[2];
    uint16_t blockAlign;              /*   4 */
    uint8_t reserved6[2];
    uint32_t sampleRate;              /*   8 */
    HGLOBAL settingsHandle;           /*  12 */
    int32_t selectionStart;           /*  16 */
    int32_t selectionEnd;             /*  20, inclusive */
    uint8_t reserved24[4];
    const XfmQueryInfo *queryInfo;    /*  28 */
    XfmRegisterDialogFn registerDialog; /* 32 */
    uint8_t reserved36[8];
    int32_t *cancelFlag;              /*  44 */
    XfmProgressFn progress;           /*  48, optional */
    XfmSetStatusTextFn setStatusText; /*  52, optional */
    XfmEndProgressFn endProgress;     /*  56, optional */
    uint8_t reserved60[200];
    int32_t waveEnd;                  /* 260, inclusive */
    uint8_t reserved264[32];
    XfmStartPreviewFn startPreview;   /* 296 */
    XfmStopPreviewFn stopPreview;     /* 300 */
    XfmPreviewChangedFn previewChanged; /* 304 */
    uint8_t reserved308[8];
    XfmEditValueFn editValue;         /* 316 */
    uint16_t highlightEditId;         /* 320 */
    uint8_t reserved322[2];
    HWND dialogWindow;                /* 324 */
    XfmSamplesFn readSamples;         /* 328 */
    XfmSamplesFn writeSamples;        /* 332 */
    uint16_t readFormatFlags;         /* 336 */
    uint16_t writeFormatFlags;        /* 338 */
    XfmHostValue hostHandle;          /* 340 */
    uint8_t reserved344[28];
    const char *helpFile;             /* 372 */
    uint8_t reserved376[8];
    XfmDialogHookFn dialogHook;       /* 384 */
    uint8_t reserved388[8];
    XfmSetupPresetsFn setupPresets;   /* 396 */
} XfmContext;

/* The entry points, exported by ordinal (host/xfm.def). */
XFM_EXPORT int32_t XFM_CALL QueryXfm(XfmQueryInfo *info);
XFM_EXPORT int32_t XFM_CALL XfmInit(XfmContext *context);
XFM_EXPORT int32_t XFM_CALL XfmSetup(HWND parent, HINSTANCE module, XfmContext *context);
XFM_EXPORT int32_t XFM_CALL XfmDo(XfmContext *context);
XFM_EXPORT int32_t XFM_CALL XfmDestroy(XfmContext *context);
XFM_EXPORT int32_t XFM_CALL XfmUpdate(XfmContext *source, XfmContext *destination, int32_t unused);
XFM_EXPORT int32_t XFM_CALL XfmDefaultPresets(int32_t mode, XfmAddPresetFn addPreset, XfmHostValue hostValue);
XFM_EXPORT INT_PTR XFM_CALL DIALOGMsgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

typedef int32_t(XFM_CALL *XfmQueryFn)(XfmQueryInfo *info);
typedef int32_t(XFM_CALL *XfmContextFn)(XfmContext *context);
typedef int32_t(XFM_CALL *XfmSetupFn)(HWND parent, HINSTANCE module, XfmContext *context);
typedef int32_t(XFM_CALL *XfmUpdateFn)(XfmContext *source, XfmContext *destination, int32_t unused);
typedef int32_t(XFM_CALL *XfmDefaultPresetsFn)(int32_t mode, XfmAddPresetFn addPreset, XfmHostValue hostValue);
typedef INT_PTR(XFM_CALL *XfmDialogProcFn)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(XfmQueryInfo, menuPath) == 0, "menuPath");
static_assert(offsetof(XfmQueryInfo, copyright) == 80, "copyright");
static_assert(offsetof(XfmQueryInfo, description) == 160, "description");
static_assert(offsetof(XfmQueryInfo, formatWord) == 240, "formatWord");
static_assert(offsetof(XfmQueryInfo, flags) == 244, "flags");
static_assert(offsetof(XfmQueryInfo, settingsSize) == 248, "settingsSize");
static_assert(offsetof(XfmQueryInfo, paramTypes) == 252, "paramTypes");
static_assert(offsetof(XfmQueryInfo, presetMask) == 348, "presetMask");
static_assert(sizeof(XfmQueryInfo) >= 375, "XfmQueryInfo size");

static_assert(offsetof(XfmContext, channels) == 0, "channels");
static_assert(offsetof(XfmContext, blockAlign) == 4, "blockAlign");
static_assert(offsetof(XfmContext, sampleRate) == 8, "sampleRate");
static_assert(offsetof(XfmContext, settingsHandle) == 12, "settingsHandle");
static_assert(offsetof(XfmContext, selectionStart) == 16, "selectionStart");
static_assert(offsetof(XfmContext, selectionEnd) == 20, "selectionEnd");
static_assert(offsetof(XfmContext, queryInfo) == 28, "queryInfo");
static_assert(offsetof(XfmContext, registerDialog) == 32, "registerDialog");
static_assert(offsetof(XfmContext, cancelFlag) == 44, "cancelFlag");
static_assert(offsetof(XfmContext, progress) == 48, "progress");
static_assert(offsetof(XfmContext, setStatusText) == 52, "setStatusText");
static_assert(offsetof(XfmContext, endProgress) == 56, "endProgress");
static_assert(offsetof(XfmContext, waveEnd) == 260, "waveEnd");
static_assert(offsetof(XfmContext, startPreview) == 296, "startPreview");
static_assert(offsetof(XfmContext, stopPreview) == 300, "stopPreview");
static_assert(offsetof(XfmContext, previewChanged) == 304, "previewChanged");
static_assert(offsetof(XfmContext, editValue) == 316, "editValue");
static_assert(offsetof(XfmContext, highlightEditId) == 320, "highlightEditId");
static_assert(offsetof(XfmContext, dialogWindow) == 324, "dialogWindow");
static_assert(offsetof(XfmContext, readSamples) == 328, "readSamples");
static_assert(offsetof(XfmContext, writeSamples) == 332, "writeSamples");
static_assert(offsetof(XfmContext, readFormatFlags) == 336, "readFormatFlags");
static_assert(offsetof(XfmContext, writeFormatFlags) == 338, "writeFormatFlags");
static_assert(offsetof(XfmContext, hostHandle) == 340, "hostHandle");
static_assert(offsetof(XfmContext, helpFile) == 372, "helpFile");
static_assert(offsetof(XfmContext, dialogHook) == 384, "dialogHook");
static_assert(offsetof(XfmContext, setupPresets) == 396, "setupPresets");
static_assert(sizeof(XfmContext) == 400, "XfmContext size");
#endif

#ifdef __cplusplus
}
#endif

#endif
