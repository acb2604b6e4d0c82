/* Between a dialog's settings and its controls, both ways: the conversions,
 * what each bar, box, trackbar and radio button shows for its setting, the
 * views of a parameter kept in step, and the settings read back from the
 * controls. The dialog's life and messages are in dialog.c. */
#include "host/dialog_settings.h"

#include <math.h>

#include "dsp/logarithm.h"
#include "dsp/power.h"
#include "host/format_number.h"
#include "host/memory.h"
#include "host/parse_number.h"

enum { EDIT_TEXT_SIZE = 20 };

int32_t *settingsField(const DialogState *state, uint16_t field)
{
    return (int32_t *)((unsigned char *)state->settings + field);
}

double parameterSetting(const DialogParameter *parameter, const DialogState *state)
{
    return readSettingsField(state->settings, parameter->field, parameter->real);
}

void setParameterSetting(const DialogParameter *parameter, const DialogState *state, double setting)
{
    writeSettingsField(state->settings, parameter->field, parameter->real, setting);
}

double convert(const DialogMap *map, double x)
{
    double y;
    switch (map->kind) {
    case MAP_QUOTIENT: y = (x - map->a) / map->b + map->c; break;
    case MAP_RECIPROCAL: y = map->a / x; break;
    case MAP_LOG2: {
        double ratio = x * map->a;
        y = ratio > 0.0 ? logarithmTen(ratio) / logarithmTen(2.0) * map->b : 0.0;
        break;
    }
    case MAP_EXP2: y = map->a * powerOfTwo(x * map->b); break;
    default: y = (x - map->a) * map->b + map->c; break;
    }
    if (map->lowest < map->highest) {
        if (!(y >= map->lowest))
            y = map->lowest;
        else if (y > map->highest)
            y = map->highest;
    }
    return y;
}

/* Where the parameter's bar shows its setting, and the setting a bar
 * position stands for. */
int32_t barPosition(const DialogParameter *parameter, const DialogState *state)
{
    const DialogConversion *bar = parameter->scale->bar;
    double setting = parameterSetting(parameter, state);
    return truncateSetting(bar ? convert(&bar->toControl, setting) : setting);
}

double settingAt(const DialogParameter *parameter, int position)
{
    const DialogConversion *bar = parameter->scale->bar;
    return bar ? convert(&bar->toSetting, position) : position;
}

const char *takeBoxText(BoxText *box, HWND dialog, int id)
{
    HWND control = item(dialog, id);
    LRESULT length = control ? SendMessageA(control, WM_GETTEXTLENGTH, 0, 0) : 0;
    box->handle = NULL;
    box->text = box->shortText;
    int size = (int)sizeof box->shortText;
    if (length >= size) {
        if (length >= 0x7FFFFFFF)
            return box->text = NULL;
        size = (int)length + 1;
        box->text = allocateLocked(GMEM_MOVEABLE, (SIZE_T)size, &box->handle);
        if (!box->text)
            return NULL;
    }
    GetDlgItemTextA(dialog, id, box->text, size);
    return box->text;
}

void releaseBoxText(BoxText *box)
{
    if (box->handle)
        releaseLocked(box->handle);
    box->handle = NULL;
    box->text = NULL;
}

void showPosition(const DialogParameter *parameter, const DialogState *state, HWND dialog)
{
    SetScrollPos(item(dialog, parameter->barId), SB_CTL, barPosition(parameter, state), TRUE);
}

/* ---- views ---- */

int viewCount(const DialogDescription *description)
{
    return description->views ? description->viewCount : description->parameterCount;
}

/* Without a list of views each parameter has one: its edit box on its scale. */
DialogView viewAt(const DialogDescription *description, int index)
{
    if (description->views)
        return description->views[index];
    const DialogParameter *p = &description->parameters[index];
    const DialogScale *scale = p->scale;
    DialogView view = {p->editId, (int16_t)index, scale->number, scale->editMinimum, scale->editMaximum,
                       scale->fractionDigits, scale->limitTypedToMaximum, scale->nonPositiveToMinimum, 0};
    return view;
}

const DialogParameter *viewed(const DialogDescription *description, const DialogView *view)
{
    return &description->parameters[view->parameter];
}

/* The partner parameter's view of the same rank as view index, or -1. */
int partnerView(const DialogDescription *description, int index)
{
    DialogView view = viewAt(description, index);
    int partner = viewed(description, &view)->partner;
    if (partner < 0)
        return -1;
    int rank = 0;
    for (int i = 0; i < index; i++)
        if (viewAt(description, i).parameter == view.parameter)
            rank++;
    for (int i = 0; i < viewCount(description); i++)
        if (viewAt(description, i).parameter == partner && rank-- == 0)
            return i;
    return -1;
}

void writeView(const DialogDescription *description, const DialogView *view, const DialogState *state,
               HWND dialog)
{
    const DialogParameter *parameter = viewed(description, view);
    const DialogScale *scale = parameter->scale;
    double setting = parameterSetting(parameter, state);
    double shown = view->conversion ? convert(&view->conversion->toControl, setting)
                                    : setting * scale->shownPerStep + scale->shownOffset;
    char text[EDIT_TEXT_SIZE];
    FormatNumber(text, sizeof text, shown, view->fractionDigits);
    SetDlgItemTextA(dialog, view->boxId, text);
}

/* A locked partner's box shows the text of the box it follows; without the
 * memory for a long text it shows its own setting instead. */
void copyViewText(const DialogDescription *description, const DialogView *from, const DialogView *to,
                  const DialogState *state, HWND dialog)
{
    BoxText box;
    if (takeBoxText(&box, dialog, from->boxId))
        SetDlgItemTextA(dialog, to->boxId, box.text);
    else
        writeView(description, to, state, dialog);
    releaseBoxText(&box);
}

/* A number typed into a view, or read back from it, as the setting: limited
 * as the view says, then converted. A finite number beyond the limits the
 * host was handed is converted as it is (the conversions saturate); one that
 * is no finite number is taken as the limit on its side, NaN as the lower. */
double typedSetting(const DialogDescription *description, const DialogView *view, double value)
{
    if (value != value || value == -INFINITY)
        value = view->editMinimum;
    else if (value == INFINITY)
        value = view->editMaximum;
    if (view->limitTypedToMaximum && value > view->editMaximum)
        value = view->editMaximum;
    if (view->nonPositiveToMinimum && value <= 0.0)
        value = view->editMinimum;
    const DialogScale *scale = viewed(description, view)->scale;
    return view->conversion ? convert(&view->conversion->toSetting, value)
                            : (value - scale->shownOffset) * scale->stepsPerShown;
}

/* The views of a parameter in the description's order, but for the box
 * with the id skip (0: none). */
void writeViewsBut(const DialogDescription *description, int parameter, uint16_t skip,
                   const DialogState *state, HWND dialog)
{
    for (int i = 0; i < viewCount(description); i++) {
        DialogView view = viewAt(description, i);
        if (view.parameter == parameter && view.boxId != skip)
            writeView(description, &view, state, dialog);
    }
}

void showViews(const DialogDescription *description, int parameter, const DialogState *state, HWND dialog)
{
    writeViewsBut(description, parameter, 0, state, dialog);
}

static void writeViews(const DialogDescription *description, int labelsToo, const DialogState *state, HWND dialog)
{
    for (int i = 0; i < viewCount(description); i++) {
        DialogView view = viewAt(description, i);
        if (labelsToo || !view.label)
            writeView(description, &view, state, dialog);
    }
}

void showEditTexts(const DialogDescription *description, const DialogState *state, HWND dialog)
{
    writeViews(description, 0, state, dialog);
}

void showSwitchBox(const DialogState *state, HWND dialog, int boxId, uint16_t field)
{
    CheckDlgButton(dialog, boxId, *settingsField(state, field) ? BST_CHECKED : BST_UNCHECKED);
}

void enableFor(const DialogSwitch *box, HWND dialog, int ticked)
{
    for (int i = 0; i < box->enableCount; i++)
        EnableWindow(item(dialog, box->enables[i]), ticked);
}

/* Every view's text (the labels' too, if asked), the controls the switches
 * enable, the Lock box and the switch boxes presets carry. */
void showTextsAndBoxes(const DialogDescription *description, int labelsToo, const DialogState *state,
                       HWND dialog)
{
    writeViews(description, labelsToo, state, dialog);
    for (int i = 0; i < description->switchCount; i++) {
        const DialogSwitch *s = &description->switches[i];
        enableFor(s, dialog, *settingsField(state, s->field) != 0);
    }
    showSwitchBox(state, dialog, ID_LOCK, description->lockField);
    for (int i = 0; i < description->switchCount; i++)
        if (!description->switches[i].outsidePresets)
            showSwitchBox(state, dialog, description->switches[i].boxId, description->switches[i].field);
}

void setTrackbar(HWND dialog, const DialogTrackbar *trackbar, int32_t position)
{
    SendMessageA(item(dialog, trackbar->trackbarId), TBM_SETPOS, TRUE, (LPARAM)position);
}

int32_t trackbarPosition(HWND dialog, const DialogTrackbar *trackbar)
{
    return (int32_t)SendMessageA(item(dialog, trackbar->trackbarId), TBM_GETPOS, 0, 0);
}

void showTrackbars(const DialogDescription *description, const DialogState *state, HWND dialog)
{
    for (int i = 0; i < description->trackbarCount; i++) {
        const DialogTrackbar *t = &description->trackbars[i];
        setTrackbar(dialog, t, *settingsField(state, t->field));
    }
}

/* Checks the button of the code and clears the others: a code the group
 * has no button for leaves none checked. */
void checkCode(HWND dialog, const DialogRadioGroup *group, int32_t code)
{
    for (int i = 0; i < group->buttonCount; i++)
        CheckDlgButton(dialog, group->buttonIds[i], code == i + 1 ? BST_CHECKED : BST_UNCHECKED);
}

void showRadioGroups(const DialogDescription *description, const DialogState *state, HWND dialog)
{
    for (int i = 0; i < description->radioGroupCount; i++) {
        const DialogRadioGroup *g = &description->radioGroups[i];
        checkCode(dialog, g, *settingsField(state, g->field));
    }
}

void showSettings(const DialogDescription *description, const DialogState *state, HWND dialog)
{
    for (int i = 0; i < description->parameterCount; i++)
        showPosition(&description->parameters[i], state, dialog);
    showTrackbars(description, state, dialog);
    showRadioGroups(description, state, dialog);
    showTextsAndBoxes(description, 1, state, dialog);
}

/* The view a parameter is read back from, or -1 for its bar. */
static int readBackView(const DialogDescription *description, int parameter)
{
    for (int i = 0; i < viewCount(description); i++) {
        DialogView view = viewAt(description, i);
        if (view.parameter == parameter && view.readBack)
            return i;
    }
    return -1;
}

void readControls(const DialogDescription *description, const DialogState *state, HWND dialog)
{
    for (int i = 0; i < description->parameterCount; i++) {
        const DialogParameter *p = &description->parameters[i];
        int from = readBackView(description, i);
        if (from < 0) {
            setParameterSetting(p, state, settingAt(p, GetScrollPos(item(dialog, p->barId), SB_CTL)));
            continue;
        }
        DialogView view = viewAt(description, from);
        BoxText box;
        if (takeBoxText(&box, dialog, view.boxId))
            setParameterSetting(p, state, typedSetting(description, &view, parseDecimal(box.text)));
        releaseBoxText(&box);
    }
    for (int i = 0; i < description->trackbarCount; i++) {
        const DialogTrackbar *t = &description->trackbars[i];
        *settingsField(state, t->field) = trackbarPosition(dialog, t);
    }
    /* With no button checked the code stays as it is. */
    for (int i = 0; i < description->radioGroupCount; i++) {
        const DialogRadioGroup *g = &description->radioGroups[i];
        for (int b = 0; b < g->buttonCount; b++)
            if (isChecked(dialog, g->buttonIds[b])) {
                *settingsField(state, g->field) = b + 1;
                break;
            }
    }
    for (int i = 0; i < description->switchCount; i++) {
        const DialogSwitch *s = &description->switches[i];
        *settingsField(state, s->field) = isChecked(dialog, s->boxId);
    }
    *settingsField(state, description->lockField) = isChecked(dialog, ID_LOCK);
}

void toControls(const DialogDescription *description, const DialogState *state, HWND dialog)
{
    if (description->settingsToControls)
        description->settingsToControls(state, dialog);
    else
        showSettings(description, state, dialog);
}

void toSettings(const DialogDescription *description, const DialogState *state, HWND dialog)
{
    if (description->writesThrough)
        return;
    if (description->controlsToSettings)
        description->controlsToSettings(state, dialog);
    else
        readControls(description, state, dialog);
}

int locked(const DialogDescription *description, const DialogState *state)
{
    return *settingsField(state, description->lockField) != 0;
}
