/* framlet: shortens the selection from its end so that its length in bytes
 * becomes a whole number of audio CD sectors. No settings, no dialog, no
 * audio: the host applies the new selection end. */
#include "framlet/settings.h"
#include "host/plugin.h"

enum { CD_SECTOR_BYTES = 2352 };

/* Its entry points are its own: none of them touches the settings. */
const XfmPluginInfo xfmPluginInfo = {
    .category = "Special",
    .leaf = "Framlet",
    .description = "2352*n bytes select.",
    .formatWord = 12,
    .flags = 0x211,
    .settings = &framletSettingsTable,
};

int32_t XFM_CALL QueryXfm(XfmQueryInfo *info)
{
    return fillQueryInfo(&xfmPluginInfo, info);
}

/* The trim is exact for every selection the 32-bit host can express: the
 * byte length is taken in 64 bits, so selections of 2 GiB and more are
 * trimmed like any other instead of overflowing. */
int32_t XFM_CALL XfmDo(XfmContext *context)
{
    int64_t frames = (int64_t)context->selectionEnd - context->selectionStart + 1;
    int64_t bytes = (int64_t)context->blockAlign * frames;
    if (bytes <= CD_SECTOR_BYTES)
        return 0;
    int64_t excess = bytes % CD_SECTOR_BYTES;
    context->selectionEnd -= (int32_t)(excess / context->blockAlign);
    return 0;
}

int32_t XFM_CALL XfmInit(XfmContext *context)
{
    (void)context;
    return 1;
}

int32_t XFM_CALL XfmDestroy(XfmContext *context)
{
    (void)context;
    return 1;
}

int32_t XFM_CALL XfmSetup(HWND parent, HINSTANCE module, XfmContext *context)
{
    (void)parent, (void)module, (void)context;
    return 1;
}

int32_t XFM_CALL XfmUpdate(XfmContext *source, XfmContext *destination, int32_t unused)
{
    (void)source, (void)destination, (void)unused;
    return 1;
}

int32_t XFM_CALL XfmDefaultPresets(int32_t mode, XfmAddPresetFn addPreset, XfmHostValue hostValue)
{
    (void)mode, (void)addPreset, (void)hostValue;
    return 1;
}

INT_PTR XFM_CALL DIALOGMsgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)dialog, (void)message, (void)wParam, (void)lParam;
    return 1;
}
