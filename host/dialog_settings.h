/* The settings dialog framework's own pieces between the settings and the
 * controls (dialog_settings.c), which its message procedure (dialog.c) works
 * with. A plug-in's dialog uses host/dialog.h only. */
#ifndef XFM_HOST_DIALOG_SETTINGS_H
#define XFM_HOST_DIALOG_SETTINGS_H

#include "host/dialog.h"

enum { SHORT_TEXT_SIZE = 64 };

static inline HWND item(HWND dialog, int id)
{
    return GetDlgItem(dialog, id);
}

static inline int isChecked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

/* The setting a bar position stands for. */
double settingAt(const DialogParameter *parameter, int position);
/* The bar shows the parameter's setting. */
void showPosition(const DialogParameter *parameter, const DialogState *state, HWND dialog);

/* An edit box's whole text, however long it is: in place when short, else
 * in movable memory. What is read back or copied to a partner box is then
 * exactly what the box shows, never a shortened text that reads as another
 * number. text is NULL when the memory cannot be had. */
typedef struct BoxText {
    char shortText[SHORT_TEXT_SIZE];
    HGLOBAL handle;
    char *text;
} BoxText;

const char *takeBoxText(BoxText *box, HWND dialog, int id);
void releaseBoxText(BoxText *box);

/* The boxes that show the parameters (DialogView): how many, the one at an
 * index, the parameter it shows, the index of its partner under Lock (or
 * -1); writing its text; copying a box's text to its partner; a typed
 * number as the setting; writing the views of a parameter but the box with
 * the id skip (0: none). */
int viewCount(const DialogDescription *description);
DialogView viewAt(const DialogDescription *description, int index);
const DialogParameter *viewed(const DialogDescription *description, const DialogView *view);
int partnerView(const DialogDescription *description, int index);
void writeView(const DialogDescription *description, const DialogView *view, const DialogState *state, HWND dialog);
void copyViewText(const DialogDescription *description, const DialogView *from, const DialogView *to,
                  const DialogState *state, HWND dialog);
double typedSetting(const DialogDescription *description, const DialogView *view, double value);
void writeViewsBut(const DialogDescription *description, int parameter, uint16_t skip, const DialogState *state,
                   HWND dialog);

/* The controls a switch box enables; every view's text (the labels' too, if
 * asked) with the enabled controls, Lock and the switch boxes presets
 * carry. */
void enableFor(const DialogSwitch *box, HWND dialog, int ticked);
void showTextsAndBoxes(const DialogDescription *description, int labelsToo, const DialogState *state,
                       HWND dialog);

/* Trackbars and radio groups. */
void setTrackbar(HWND dialog, const DialogTrackbar *trackbar, int32_t position);
int32_t trackbarPosition(HWND dialog, const DialogTrackbar *trackbar);
void showTrackbars(const DialogDescription *description, const DialogState *state, HWND dialog);
void checkCode(HWND dialog, const DialogRadioGroup *group, int32_t code);
void showRadioGroups(const DialogDescription *description, const DialogState *state, HWND dialog);

/* Settings to controls and back through the plug-in's own routines where it
 * has them, the generic ones otherwise (nothing back for a dialog that
 * writes through). */
void toControls(const DialogDescription *description, const DialogState *state, HWND dialog);
void toSettings(const DialogDescription *description, const DialogState *state, HWND dialog);

/* Lock Left/Right is on in the settings. */
int locked(const DialogDescription *description, const DialogState *state);

#endif
