/* The ids every settings dialog shares: its template's resource id, its own
 * controls the framework handles (OK, Close, Cancel, Help, Preview, Bypass,
 * Lock Left/Right, the frame of the host's preset panel) and the host's.
 * Each dialog's template (NAME/dialog.rc), the framework and the tests take
 * them from here; a plug-in's own controls are named in NAME/dialog_ids.h.
 * Plain #defines, since the resource compiler reads them too. */
#ifndef XFM_HOST_DIALOG_IDS_H
#define XFM_HOST_DIALOG_IDS_H

#define DIALOG_TEMPLATE_ID 500

#define ID_OK 1
#define ID_CANCEL 2
#define ID_CLOSE 8
#define ID_PREVIEW 9
#define ID_HELP 300
#define ID_LOCK 1030
#define ID_PRESET_FRAME 1032
#define ID_BYPASS 1056

/* The host's: its commands for preview state notices and preset notices,
 * and the name box of its preset panel. */
#define ID_PREVIEW_STATE 4
#define ID_HOST_PRESETS 1026
#define ID_HOST_PANEL_FOCUS 1005

#endif
