/* The settings dialog every plug-in with settings shares: a state record
 * attached to the window, the host's hook offered every message first, the
 * start-up sequence that registers the dialog and lets the host build its
 * preset panel, OK, Close and Cancel, preview together with the host, Bypass,
 * Help, Lock Left/Right and the protocols of scroll bars and edit boxes.
 *
 * A plug-in describes its dialog once in a DialogDescription: the offsets of
 * the switches the framework writes, its parameters shown by a scroll bar and
 * an edit box (whole or real settings, on linear or other scales), its plain
 * switch boxes and the controls they enable, its trackbars and radio-button
 * groups, the right-channel controls to hide for mono, and hooks for whatever
 * is its own. It names that description xfmDialog; host/dialog_exports.c
 * makes XfmSetup and DIALOGMsgProc of it:
 *
 *     int32_t XFM_CALL XfmSetup(HWND parent, HINSTANCE module, XfmContext *c)
 *     { return runSettingsDialog(parent, module, c); }
 *     INT_PTR XFM_CALL DIALOGMsgProc(HWND d, UINT m, WPARAM w, LPARAM l)
 *     { return dispatchSettingsDialog(&xfmDialog, d, m, w, l); }
 */
#ifndef XFM_HOST_DIALOG_H
#define XFM_HOST_DIALOG_H

#include "host/dialog_ids.h"
#include "host/services.h"
#include "host/settings_field.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Notification codes of the host's commands 4 and 1026. */
enum {
    PREVIEW_STARTED = 1,
    PREVIEW_STOPPED = 2,
    PREVIEW_ENDED = 3,
    PREVIEW_STOP_REQUEST = 4,
    PRESET_STORE = 101,   /* the host is about to read the settings */
    PRESET_RECALLED = 106, /* the host has written a preset into the settings */
};

#define DIALOG_HELP_KEYWORD "Tamo"

/* Attached to the dialog window (GWLP_USERDATA) from WM_INITDIALOG until
 * WM_DESTROY, in movable memory it holds locked. settingsHandle is 0 once
 * OK, Close or Cancel has released the settings block. */
typedef struct DialogState {
    HGLOBAL self;
    HGLOBAL settingsHandle;
    void *settings;
    XfmContext *context;
} DialogState;

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(DialogState) == 16, "DialogState size");
#endif

/* One direction of a conversion between a setting and what a control shows
 * (a bar's position or an edit box's number): y from x, with the constants
 * written as the dialog's arithmetic uses them, so that results match it bit
 * for bit. Every kind gives a result for every x, infinities and NaN
 * included, and never takes the logarithm of a number that is not positive. */
typedef enum DialogMapKind {
    MAP_AFFINE,     /* y = (x − a) × b + c */
    MAP_QUOTIENT,   /* y = (x − a) / b + c: a scale written as a division */
    MAP_RECIPROCAL, /* y = a / x */
    MAP_LOG2,       /* y = log10(x × a) / log10(2) × b: b per doubling of x
                       above 1/a; 0 where x × a is not above 0 */
    MAP_EXP2,       /* y = a × 2^(x × b) */
} DialogMapKind;

typedef struct DialogMap {
    DialogMapKind kind;
    double a, b, c;
    /* When lowest < highest, y is kept within them (NaN becomes lowest). */
    double lowest, highest;
} DialogMap;

/* A setting and what a control shows for it, both ways. */
typedef struct DialogConversion {
    DialogMap toControl, toSetting;
} DialogConversion;

/* A setting on a linear scale: shown = setting × shownPerStep + shownOffset;
 * a typed value becomes setting = (value − shownOffset) × stepsPerShown,
 * truncated toward zero. Conversions of other forms replace the bar's or the
 * edit box's side of this. */
typedef struct DialogScale {
    int32_t minimum, maximum;     /* where line, page and end-of-scroll stop */
    int32_t rangeStartOffset;     /* the bar's range starts this far above minimum */
    int32_t page;                 /* the bar's page: its range ends at maximum + page */
    int32_t lineStep, pageStep;
    double shownPerStep, shownOffset, stepsPerShown;
    double editMinimum, editMaximum; /* the limits handed to editValue */
    int16_t fractionDigits;
    /* A typed value above editMaximum is taken as editMaximum. */
    uint8_t limitTypedToMaximum;
    /* A dragged thumb stops at maximum instead of maximum + 1. */
    uint8_t limitThumb;
    /* Positions are read as 32-bit values instead of signed 16-bit ones. */
    uint8_t wholePositions;
    /* A typed value at or below zero is taken as editMinimum (see
     * DialogView). */
    uint8_t nonPositiveToMinimum;
    /* A thumb-track position is kept where a thumb can go: minimum to
     * maximum + 1. */
    uint8_t limitThumbToBar;
    /* A vertical bar (SBS_VERT), answering WM_VSCROLL; 0: horizontal,
     * answering WM_HSCROLL. */
    uint8_t vertical;
    /* Setting to bar position and back (the position is whole: truncated
     * toward zero, saturating); NULL: the position is the setting. */
    const DialogConversion *bar;
    /* Setting to the edit box's number and a typed number back; NULL: the
     * linear scale above. */
    const DialogConversion *number;
} DialogScale;

/* The setting at a value in a plug-in's unit, (value − offset) × stepsPerUnit
 * as a whole number: a bar's end where the bar covers a range the plug-in's
 * settings.h gives in its unit. */
#define DIALOG_STEPS(value, offset, stepsPerUnit) ((int32_t)(((value) - (offset)) * (stepsPerUnit)))

/* A parameter shown by a scroll bar and an edit box. partner is the index of
 * the other channel's parameter that Lock Left/Right keeps equal, or -1;
 * copyOnLock marks the left parameters whose values the ticked Lock copies to
 * their partners. The field holds an int32 (settings converted to it are
 * truncated toward zero, saturating) or, with real set, a 64-bit real. */
typedef struct DialogParameter {
    uint16_t barId, editId;
    uint16_t field; /* byte offset of the setting */
    int16_t partner;
    uint8_t copyOnLock;
    const DialogScale *scale;
    uint8_t real;
} DialogParameter;

/* The start of a parameter's row: one without a partner, and the left and
 * the right one of a pair that Lock Left/Right keeps equal (the ticked Lock
 * copies the left value to the right). partner is the other's index. */
#define SINGLE_PARAMETER(bar, settingField) .barId = bar, .field = settingField, .partner = -1
#define LEFT_PARAMETER(bar, settingField, right) \
    .barId = bar, .field = settingField, .partner = right, .copyOnLock = 1
#define RIGHT_PARAMETER(bar, settingField, left) .barId = bar, .field = settingField, .partner = left

/* A box that shows one parameter's setting: an edit box the user types into,
 * or a static label that only shows it. A parameter may have several views
 * (a delay in milliseconds, beats per minute and hertz), which the dialog
 * keeps in step: a change from one view rewrites the others, never the box
 * being typed into. Under Lock a view's partner is the partner parameter's
 * view of the same rank (its first, second, ... view). Without a list of
 * views each parameter has one: its editId on its scale. */
typedef struct DialogView {
    uint16_t boxId;
    int16_t parameter; /* index into the description's parameters */
    /* Setting to the box's number and back; NULL: the parameter's linear
     * scale. */
    const DialogConversion *conversion;
    double editMinimum, editMaximum; /* the limits handed to editValue */
    int16_t fractionDigits;
    /* A typed value above editMaximum is taken as editMaximum. Otherwise a
     * finite value outside the limits is converted as it comes: the limits
     * are the host's to show and to enforce. */
    uint8_t limitTypedToMaximum;
    /* A typed value at or below zero is taken as editMinimum, for a
     * conversion that divides by it (a rate into a delay). */
    uint8_t nonPositiveToMinimum;
    /* A static label: shown, never typed into. */
    uint8_t label;
    /* The controls-to-settings routine takes the parameter's setting from
     * this box's text, read as a number and converted as a typed one,
     * instead of from the bar. */
    uint8_t readBack;
} DialogView;

/* An automatic check box that holds a 0/1 setting. Under Lock a partner box
 * (index, or -1) mirrors it. */
typedef struct DialogSwitch {
    uint16_t boxId;
    uint16_t field;
    int16_t partner;
    /* Controls enabled while the box is ticked and disabled while it is not. */
    const uint16_t *enables;
    uint8_t enableCount;
    /* Presets do not carry it: showing the settings again leaves the box as
     * it is; the dialog ticks it at start-up only, after Bypass. */
    uint8_t outsidePresets;
} DialogSwitch;

/* A setting shown by a trackbar of the common controls, whose position is the
 * setting. Under Lock Left/Right a partner trackbar (index, or -1) follows
 * it; copyOnLock marks the left ones whose values the ticked Lock copies. */
typedef struct DialogTrackbar {
    uint16_t trackbarId;
    uint16_t field;
    int16_t partner;
    uint8_t copyOnLock;
    int16_t minimum, maximum; /* the trackbar's range */
} DialogTrackbar;

/* Automatic radio buttons that hold a code in one setting: buttonIds[i]
 * stands for code i + 1. Under Lock Left/Right the partner group (index, or
 * -1) takes every code chosen here; ticking Lock copies nothing. */
typedef struct DialogRadioGroup {
    uint16_t field;
    int16_t partner;
    const uint16_t *buttonIds;
    int buttonCount;
} DialogRadioGroup;

typedef enum {
    RIGHT_CHANNEL_SHOWN_FOR_STEREO, /* shown for 2 channels, hidden otherwise */
    RIGHT_CHANNEL_HIDDEN_FOR_MONO,  /* hidden for 1 channel, shown otherwise */
    RIGHT_CHANNEL_ALWAYS_SHOWN,
} RightChannelRule;

typedef struct DialogDescription {
    const char *presetSection;
    uint16_t previewActiveField, bypassField, lockField;
    const DialogParameter *parameters;
    int parameterCount;
    /* The boxes that show the parameters, in the order their texts are
     * written; NULL: each parameter's editId on its scale. */
    const DialogView *views;
    int viewCount;
    const DialogSwitch *switches;
    int switchCount;
    const DialogTrackbar *trackbars;
    int trackbarCount;
    const DialogRadioGroup *radioGroups;
    int radioGroupCount;
    const uint16_t *rightChannelControls;
    int rightChannelControlCount;
    RightChannelRule rightChannelRule;
    /* Unticking Lock Left/Right tells a playing preview as well. */
    uint8_t lockClearNotifies;
    /* Every control writes its setting as it changes: OK, Close and the
     * preset notice 101 read nothing back. */
    uint8_t writesThrough;

    /* Settings to controls (start-up, preset recalled) and controls to
     * settings (OK, Close, preset stored). NULL: the generic routines below. */
    void (*settingsToControls)(const DialogState *state, HWND dialog);
    void (*controlsToSettings)(const DialogState *state, HWND dialog);
    /* Optional: extra start-up steps once the bars have their ranges
     * (before the edit texts), and after the generic ones; commands and
     * scroll messages from controls the tables do not describe (return 1
     * when handled, 0 otherwise); extra work after Lock copied its values,
     * and after a switch box stored its value (before a playing preview
     * hears of it). */
    void (*rangesSet)(const DialogState *state, HWND dialog);
    void (*started)(const DialogState *state, HWND dialog);
    int (*command)(const DialogState *state, HWND dialog, WPARAM wParam, LPARAM lParam);
    int (*scroll)(const DialogState *state, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void (*lockCopied)(const DialogState *state, HWND dialog);
    void (*switched)(const DialogState *state, HWND dialog, const DialogSwitch *box);
} DialogDescription;

/* The plug-in's dialog (NAME/dialog.c). */
extern const DialogDescription xfmDialog;

/* XfmSetup: runs dialog 500 of the module with the module's ordinal-100
 * export as its procedure. 1 OK, 2 Close, 0 Cancel, -1 when the dialog
 * cannot be created (also when its state or the settings cannot be had). */
int32_t runSettingsDialog(HWND parent, HINSTANCE module, XfmContext *context);

/* DIALOGMsgProc. */
INT_PTR dispatchSettingsDialog(const DialogDescription *description, HWND dialog, UINT message, WPARAM wParam,
                               LPARAM lParam);

/* The generic routines: bars, trackbars, radio buttons, edit texts, the
 * controls switches enable, Lock and the switch boxes presets carry from the
 * settings; and bar and trackbar positions, the checked radio buttons,
 * switches and Lock back into them. */
void showSettings(const DialogDescription *description, const DialogState *state, HWND dialog);
void readControls(const DialogDescription *description, const DialogState *state, HWND dialog);

/* Pieces for a plug-in's own handlers. */
int32_t *settingsField(const DialogState *state, uint16_t field);
/* A parameter's setting as a real whatever its field holds, and stored. */
double parameterSetting(const DialogParameter *parameter, const DialogState *state);
void setParameterSetting(const DialogParameter *parameter, const DialogState *state, double setting);
double convert(const DialogMap *map, double x);
/* The bar's position for the parameter's setting. */
int32_t barPosition(const DialogParameter *parameter, const DialogState *state);
/* The texts of every view that is an edit box, in the description's order. */
void showEditTexts(const DialogDescription *description, const DialogState *state, HWND dialog);
/* The texts of the views of one parameter, edit boxes and labels. */
void showViews(const DialogDescription *description, int parameter, const DialogState *state, HWND dialog);
/* Ticks or clears a box from a 0/1 setting. */
void showSwitchBox(const DialogState *state, HWND dialog, int boxId, uint16_t field);
void notifyPreview(const DialogState *state);
int previewIsPlaying(void);

#ifdef __cplusplus
}
#endif

#endif
