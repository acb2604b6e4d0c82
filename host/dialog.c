/* A settings dialog's life: start-up, the messages of its controls and of
 * the host, OK, Close and Cancel, preview together with the host, Bypass,
 * Lock Left/Right and Help. What the controls show for the settings and
 * read back into them is in dialog_settings.c. */
#include "host/dialog_settings.h"

#include <string.h>

#include "host/memory.h"

/* Follows the host's preview notices; belongs to the library, not to one
 * dialog, so it outlives every dialog. */
static int32_t previewPlaying;

/* The flag changes only in previewNotice, so it tells what the host last reported, not what the
   dialog last asked for. */
int previewIsPlaying(void)
{
    return previewPlaying;
}

/* Does nothing while no preview plays, so the handlers below can call it after any change without
   testing first. */
void notifyPreview(const DialogState *state)
{
    if (previewPlaying)
        previewChanged(state->context, 1);
}

/* NULL until startDialog has stored the state and again after destroyed has cleared it;
   dispatchSettingsDialog relies on this to ignore messages outside that span. */
static DialogState *attachedState(HWND dialog)
{
    return (DialogState *)(intptr_t)GetWindowLongPtrA(dialog, GWLP_USERDATA);
}

/* ---- start-up ---- */

/* Without its state or the settings the dialog cannot work: it gives back
 * what it obtained and ends with the value of a dialog that could not be
 * created, before the host hears of it. */
static INT_PTR startDialog(const DialogDescription *description, HWND dialog, XfmContext *context)
{
    HGLOBAL self;
    /* GHND asks for zeroed memory, so state fields not set below start as zero or NULL. */
    DialogState *state = allocateLocked(GHND, sizeof(DialogState), &self);
    void *settings = state && context ? GlobalLock(context->settingsHandle) : NULL;
    if (!settings) {
        if (state)
            releaseLocked(self);
        EndDialog(dialog, -1);
        return 0;
    }
    state->self = self;
    state->settingsHandle = context->settingsHandle;
    state->settings = settings;
    state->context = context;
    /* The state must be filled in before it is attached: writing texts into edit boxes later in
       start-up sends WM_COMMAND straight back into this dialog, and those messages look the state
       up here. */
    SetWindowLongPtrA(dialog, GWLP_USERDATA, (LONG_PTR)(intptr_t)state);

    context->dialogWindow = dialog;
    registerDialog(context, dialog);

    PresetPanel panel;
    memset(&panel, 0, sizeof panel);
    panel.size = sizeof panel;
    /* The copy stops one short of the array, and the zeroed panel supplies the terminator, so a
       long section name is cut but still ends properly. */
    strncpy(panel.sectionName, description->presetSection, sizeof panel.sectionName - 1);
    panel.dialogWindow = dialog;
    panel.commandId = ID_HOST_PRESETS;
    panel.frameId = ID_PRESET_FRAME;
    setupPresets(context, &panel);

    toControls(description, state, dialog);
    /* Posted rather than sent, so the OK is handled only after start-up has finished and the
       controls hold their values. */
    if (context->queryInfo && (context->queryInfo->flags & XFM_FLAG_CONFIRM_AT_ONCE))
        PostMessageA(dialog, WM_COMMAND, ID_OK, 0);

    for (int i = 0; i < description->parameterCount; i++) {
        const DialogParameter *p = &description->parameters[i];
        const DialogScale *scale = p->scale;
        /* Windows lets a thumb travel to the range's end minus the page plus 1. Adding the page to
           the end keeps the maximum within reach: with maximum 100 and page 10 the range ends at
           110 and the thumb stops at 101, one past the maximum. With page 0 it stops at 100. */
        SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, scale->minimum + scale->rangeStartOffset,
                           scale->maximum + scale->page, (UINT)scale->page, barPosition(p, state), 0};
        SetScrollInfo(item(dialog, p->barId), SB_CTL, &info, TRUE);
    }
    if (description->rangesSet)
        description->rangesSet(state, dialog);
    for (int i = 0; i < description->trackbarCount; i++) {
        const DialogTrackbar *t = &description->trackbars[i];
        /* The range comes before showTrackbars, since a trackbar forces its position into the
           range it has at that moment. MAKELPARAM keeps 16 bits of each limit. */
        SendMessageA(item(dialog, t->trackbarId), TBM_SETRANGE, TRUE, MAKELPARAM(t->minimum, t->maximum));
    }
    showTrackbars(description, state, dialog);
    showSwitchBox(state, dialog, ID_BYPASS, description->bypassField);
    showRadioGroups(description, state, dialog);
    showTextsAndBoxes(description, 0, state, dialog);
    for (int i = 0; i < description->switchCount; i++)
        if (description->switches[i].outsidePresets)
            showSwitchBox(state, dialog, description->switches[i].boxId, description->switches[i].field);
    if (description->started)
        description->started(state, dialog);

    /* The last two rules differ for other channel counts: with 6 channels,
       RIGHT_CHANNEL_SHOWN_FOR_STEREO hides the right controls, while the remaining rule shows them
       for anything but mono. */
    int shown = description->rightChannelRule == RIGHT_CHANNEL_ALWAYS_SHOWN ||
                (description->rightChannelRule == RIGHT_CHANNEL_SHOWN_FOR_STEREO ? context->channels == 2
                                                                                 : context->channels != 1);
    for (int i = 0; i < description->rightChannelControlCount; i++)
        ShowWindow(item(dialog, description->rightChannelControls[i]), shown ? SW_SHOW : SW_HIDE);
    return 1;
}

/* ---- commands ---- */

static void releaseSettings(DialogState *state)
{
    /* Both pointers are cleared because messages can still arrive after EndDialog: command and
       scrollMessage test settings before using it, and destroyed tests settingsHandle so that the
       block is not unlocked twice. */
    GlobalUnlock(state->settingsHandle);
    state->settingsHandle = NULL;
    state->settings = NULL;
}

static INT_PTR confirm(const DialogDescription *description, DialogState *state, HWND dialog, int result)
{
    stopPreview(state->context);
    /* Return pressed in the host's preset panel reaches the dialog as OK;
     * the host gets its command instead and the dialog stays open. */
    HWND focus = GetFocus();
    if (focus && focus == item(dialog, ID_HOST_PANEL_FOCUS)) {
        /* The command carries the low 16 bits of the window handle in the low word and 2 in the
           high word: handle 0x000304A2 gives 0x000204A2. It comes back through
           dispatchSettingsDialog, where the host's hook sees it first. */
        PostMessageA(dialog, WM_COMMAND, ID_HOST_PANEL_FOCUS, (LPARAM)(((uintptr_t)focus & 0xFFFF) | (2u << 16)));
        return 1;
    }
    /* The controls are read while the settings are still locked; after releaseSettings there is no
       block left to write to. */
    toSettings(description, state, dialog);
    releaseSettings(state);
    EndDialog(dialog, result);
    return 1;
}

static void previewNotice(const DialogDescription *description, DialogState *state, HWND dialog, WORD code)
{
    int playing;
    switch (code) {
    case PREVIEW_STARTED: playing = 1; break;
    case PREVIEW_STOPPED:
    case PREVIEW_ENDED: playing = 0; break;
    /* A stop request only passes the stop on. The flag and the button's text wait for a
       PREVIEW_STOPPED or PREVIEW_ENDED notice. */
    case PREVIEW_STOP_REQUEST: stopPreview(state->context); return;
    default: return;
    }
    /* A notice can arrive after OK or Cancel has released the settings. The field is then left
       out, but the library's flag must still follow, or the next dialog would start with a stale
       one. */
    if (state->settings)
        *settingsField(state, description->previewActiveField) = playing;
    previewPlaying = playing;
    SetDlgItemTextA(dialog, ID_PREVIEW, playing ? "&Stop" : "&Preview");
}

static void lockChanged(const DialogDescription *description, const DialogState *state, HWND dialog)
{
    int ticked = isChecked(dialog, ID_LOCK);
    *settingsField(state, description->lockField) = ticked;
    /* Unticking copies nothing back: both channels keep the values they had while locked. */
    if (!ticked) {
        if (description->lockClearNotifies)
            notifyPreview(state);
        return;
    }
    const DialogParameter *parameters = description->parameters;
    /* partner is an index into the same array, negative for none, and copyOnLock marks the side
       that is the source, so the partner's own value is lost. All settings are copied before any
       position is shown, so the display works from the finished set. */
    for (int i = 0; i < description->parameterCount; i++)
        if (parameters[i].copyOnLock && parameters[i].partner >= 0)
            setParameterSetting(&parameters[parameters[i].partner], state, parameterSetting(&parameters[i], state));
    for (int i = 0; i < description->parameterCount; i++)
        if (parameters[i].copyOnLock && parameters[i].partner >= 0)
            showPosition(&parameters[parameters[i].partner], state, dialog);
    for (int i = 0; i < viewCount(description); i++) {
        DialogView view = viewAt(description, i);
        int partner = partnerView(description, i);
        /* Labels are left out here; the text of the other views is carried over to the partner
           view. */
        if (viewed(description, &view)->copyOnLock && partner >= 0 && !view.label) {
            DialogView partnerBox = viewAt(description, partner);
            copyViewText(description, &view, &partnerBox, state, dialog);
        }
    }
    const DialogTrackbar *trackbars = description->trackbars;
    for (int i = 0; i < description->trackbarCount; i++)
        if (trackbars[i].copyOnLock && trackbars[i].partner >= 0) {
            const DialogTrackbar *right = &trackbars[trackbars[i].partner];
            int32_t value = *settingsField(state, trackbars[i].field);
            *settingsField(state, right->field) = value;
            setTrackbar(dialog, right, value);
        }
    /* Runs once the parameters, views and trackbars are copied, so the plug-in's own code finds
       both sides equal; the host is told once, after that. */
    if (description->lockCopied)
        description->lockCopied(state, dialog);
    notifyPreview(state);
}

static void switchChanged(const DialogDescription *description, const DialogState *state, HWND dialog,
                          const DialogSwitch *box)
{
    int32_t value = isChecked(dialog, box->boxId);
    *settingsField(state, box->field) = value;
    enableFor(box, dialog, value);
    if (box->partner >= 0 && locked(description, state)) {
        const DialogSwitch *other = &description->switches[box->partner];
        *settingsField(state, other->field) = value;
        /* CheckDlgButton sends no click notice, so ticking the partner does not bring control back
           into switchChanged. */
        CheckDlgButton(dialog, other->boxId, value ? BST_CHECKED : BST_UNCHECKED);
        enableFor(other, dialog, value);
    }
    /* Called after both boxes and fields are up to date but before the host is told, so that
       changes the plug-in makes here are part of what a running preview picks up. */
    if (description->switched)
        description->switched(state, dialog, box);
    notifyPreview(state);
}

static void radioChosen(const DialogDescription *description, const DialogState *state, HWND dialog,
                        const DialogRadioGroup *group, int32_t code)
{
    *settingsField(state, group->field) = code;
    if (group->partner >= 0 && locked(description, state)) {
        const DialogRadioGroup *other = &description->radioGroups[group->partner];
        *settingsField(state, other->field) = code;
        checkCode(dialog, other, code);
    }
    notifyPreview(state);
}

/* Every notice of a box goes to the host first; only a change the user typed
 * (the box has the focus) is taken over, so texts the dialog writes itself
 * never feed back. The box typed into keeps its text; the parameter's other
 * views show the new setting, and under Lock the partner's matching view
 * gets the very text typed. */
static void editChanged(const DialogDescription *description, const DialogState *state, HWND dialog, int index,
                        WPARAM wParam)
{
    DialogView view = viewAt(description, index);
    double value = 0.0;
    /* The value from this call is not used; a change is read again below, once it is known to come
       from the user. */
    editValue(state->context, dialog, wParam, view.editMinimum, view.editMaximum, &value);
    if (HIWORD(wParam) != EN_CHANGE)
        return;
    HWND box = item(dialog, view.boxId);
    if (!box || GetFocus() != box)
        return;
    BoxText typed;
    /* The text is copied before any view is rewritten and must stay until the partner's box has
       received it; releaseBoxText below ends its life. */
    takeBoxText(&typed, dialog, view.boxId);
    value = 0.0;
    editValue(state->context, dialog, wParam, view.editMinimum, view.editMaximum, &value);
    const DialogParameter *parameter = viewed(description, &view);
    setParameterSetting(parameter, state, typedSetting(description, &view, value));
    showPosition(parameter, state, dialog);
    int partnerIndex = partnerView(description, index);
    if (partnerIndex >= 0 && locked(description, state)) {
        DialogView partnerBox = viewAt(description, partnerIndex);
        const DialogParameter *partner = viewed(description, &partnerBox);
        /* The partner takes the setting as stored, not the typed value, so both sides start from
           the same number after conversion. */
        setParameterSetting(partner, state, parameterSetting(parameter, state));
        showPosition(partner, state, dialog);
        /* Writing the partner's box raises its own EN_CHANGE, but that box lacks the focus, so
           editChanged returns early and the two sides do not answer each other. Without a copy of
           the typed text the box shows its setting instead. */
        if (typed.text)
            SetDlgItemTextA(dialog, partnerBox.boxId, typed.text);
        else
            writeView(description, &partnerBox, state, dialog);
        writeViewsBut(description, partnerBox.parameter, partnerBox.boxId, state, dialog);
    }
    releaseBoxText(&typed);
    writeViewsBut(description, view.parameter, view.boxId, state, dialog);
    notifyPreview(state);
}

static INT_PTR command(const DialogDescription *description, DialogState *state, HWND dialog, WPARAM wParam,
                       LPARAM lParam)
{
    WORD id = LOWORD(wParam), code = HIWORD(wParam);
    XfmContext *context = state->context;
    /* Handled ahead of the settings test below, since the preview flag has to follow the host even
       when the settings are already released. */
    if (id == ID_PREVIEW_STATE) {
        previewNotice(description, state, dialog, code);
        return 1;
    }
    if (id == ID_HELP) {
        WinHelpA(dialog, context->helpFile, HELP_KEY, (ULONG_PTR)DIALOG_HELP_KEYWORD);
        return 1;
    }
    /* Everything else works on the settings, which OK, Close and Cancel
     * have released. */
    if (!state->settings)
        return 1;
    switch (id) {
    case ID_OK: return confirm(description, state, dialog, 1);
    case ID_CLOSE: return confirm(description, state, dialog, 2);
    /* Unlike confirm, this does not run toSettings. The result is 0, against 1 for OK and 2 for
       Close. */
    case ID_CANCEL:
        releaseSettings(state);
        EndDialog(dialog, 0);
        return 1;
    case ID_PREVIEW:
        /* The button works as a toggle on what the host last reported. Neither branch changes the
           flag or the button's text; the host's notice does that in previewNotice. */
        if (previewPlaying) {
            stopPreview(context);
        } else {
            *settingsField(state, description->previewActiveField) = 1;
            /* The field is set before the call, so the settings already say that a preview is
               active when it starts. */
            startPreview(context, 32, 4);
        }
        return 1;
    case ID_HOST_PRESETS:
        /* The two directions are opposite: before a store the controls are written into the
           settings, after a recall the settings are shown in the controls. Other codes change
           nothing. */
        if (code == PRESET_STORE) {
            toSettings(description, state, dialog);
        } else if (code == PRESET_RECALLED) {
            toControls(description, state, dialog);
            notifyPreview(state);
        }
        return 1;
    case ID_BYPASS:
        *settingsField(state, description->bypassField) = isChecked(dialog, ID_BYPASS);
        notifyPreview(state);
        return 1;
    case ID_LOCK:
        lockChanged(description, state, dialog);
        return 1;
    default: break;
    }
    /* Ids are looked up in a fixed order: the common ones above, then switches, radio buttons and
       edit views, and last the plug-in's own handler. An id that appears in an earlier group never
       reaches a later one. */
    for (int i = 0; i < description->switchCount; i++)
        if (description->switches[i].boxId == id) {
            switchChanged(description, state, dialog, &description->switches[i]);
            return 1;
        }
    for (int i = 0; i < description->radioGroupCount; i++) {
        const DialogRadioGroup *g = &description->radioGroups[i];
        for (int b = 0; b < g->buttonCount; b++)
            if (g->buttonIds[b] == id) {
                /* Stored codes count from 1 in button order, so the third button of a group stores
                   3. */
                radioChosen(description, state, dialog, g, b + 1);
                return 1;
            }
    }
    for (int i = 0; i < viewCount(description); i++) {
        DialogView view = viewAt(description, i);
        if (view.boxId == id && !view.label) {
            editChanged(description, state, dialog, i, wParam);
            return 1;
        }
    }
    if (description->command)
        description->command(state, dialog, wParam, lParam);
    return 1;
}

/* ---- scroll bars ---- */

static int clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

/* A trackbar has moved itself before it reports: the setting takes its
 * position, except on the codes that end at the top, the bottom or a thumb
 * put down, which the end-track code that follows them reports again. The
 * partner follows while the Lock box is ticked. */
static void trackbarMoved(const DialogDescription *description, const DialogState *state, HWND dialog,
                          const DialogTrackbar *trackbar, WORD code)
{
    switch (code) {
    case TB_LINEUP:
    case TB_LINEDOWN:
    case TB_PAGEUP:
    case TB_PAGEDOWN:
    case TB_THUMBTRACK:
    case TB_ENDTRACK: {
        int32_t position = trackbarPosition(dialog, trackbar);
        *settingsField(state, trackbar->field) = position;
        if (trackbar->partner >= 0 && isChecked(dialog, ID_LOCK)) {
            const DialogTrackbar *other = &description->trackbars[trackbar->partner];
            *settingsField(state, other->field) = position;
            setTrackbar(dialog, other, position);
        }
        break;
    }
    default: break;
    }
    /* Also reached for the codes passed over above, so a running preview is told even when no
       field was written. */
    notifyPreview(state);
}

static INT_PTR scrollMessage(const DialogDescription *description, DialogState *state, HWND dialog, UINT message,
                             WPARAM wParam, LPARAM lParam)
{
    if (!state->settings)
        return 1;
    HWND bar = (HWND)(intptr_t)lParam;
    /* A scroll message without a control handle gets id 0, which matches no table entry and so
       ends at the plug-in's scroll handler, if it has one. */
    int id = bar ? GetDlgCtrlID(bar) : 0;
    /* Trackbars send the same messages as scroll bars, so they are sorted out first; the scroll
       bar calls further down do not apply to them. */
    for (int i = 0; i < description->trackbarCount; i++)
        if (id && description->trackbars[i].trackbarId == id) {
            trackbarMoved(description, state, dialog, &description->trackbars[i], LOWORD(wParam));
            return 1;
        }
    int index = -1;
    for (int i = 0; i < description->parameterCount; i++) {
        const DialogParameter *p = &description->parameters[i];
        /* A bar counts only if the message's direction fits its scale. The search runs on after a
           hit, so with a repeated id the last entry wins. */
        if (id && p->barId == id && (message == WM_VSCROLL) == (p->scale->vertical != 0))
            index = i;
    }
    if (index < 0) {
        if (description->scroll)
            description->scroll(state, dialog, message, wParam, lParam);
        return 1;
    }
    const DialogParameter *parameter = &description->parameters[index];
    const DialogScale *scale = parameter->scale;
    int current = GetScrollPos(bar, SB_CTL);
    /* Without wholePositions a position is a signed 16-bit number, which allows ranges below zero:
       65526 is read as -10. */
    if (!scale->wholePositions)
        current = (int16_t)current;
    int position = current;
    switch (LOWORD(wParam)) {
    case SB_LINELEFT: position = clamp(current - scale->lineStep, scale->minimum, scale->maximum); break;
    case SB_LINERIGHT: position = clamp(current + scale->lineStep, scale->minimum, scale->maximum); break;
    case SB_PAGELEFT: position = clamp(current - scale->pageStep, scale->minimum, scale->maximum); break;
    case SB_PAGERIGHT: position = clamp(current + scale->pageStep, scale->minimum, scale->maximum); break;
    /* Brings a thumb left beyond the range back inside it: with maximum 100, a drag that stopped
       at 101 settles at 100. */
    case SB_ENDSCROLL: position = clamp(current, scale->minimum, scale->maximum); break;
    case SB_THUMBTRACK:
        /* The message carries only 16 bits of thumb position: wholePositions reads them as 0 to
           65535, otherwise as -32768 to 32767. */
        position = scale->wholePositions ? (int)HIWORD(wParam) : (int16_t)HIWORD(wParam);
        if (scale->limitThumb && position > scale->maximum)
            position = scale->maximum;
        /* Limits both ends, where limitThumb holds only the top. The extra 1 matches how far a bar
           with a page can travel, as set up in startDialog. */
        if (scale->limitThumbToBar)
            position = clamp(position, scale->minimum, scale->maximum + (scale->page > 0 ? 1 : 0));
        break;
    default: break;
    }
    /* A scroll bar control does not keep a new position by itself; without this call the thumb
       would spring back. For codes not listed above, position is still the current one. */
    SetScrollPos(bar, SB_CTL, position, TRUE);
    setParameterSetting(parameter, state, settingAt(parameter, position));
    showViews(description, index, state, dialog);
    if (parameter->partner >= 0 && locked(description, state)) {
        const DialogParameter *partner = &description->parameters[parameter->partner];
        setParameterSetting(partner, state, parameterSetting(parameter, state));
        /* The partner's bar gets the same position number, so the two scales of a pair must agree
           on what a position means. */
        SetScrollPos(item(dialog, partner->barId), SB_CTL, position, TRUE);
        showViews(description, parameter->partner, state, dialog);
    }
    notifyPreview(state);
    return 1;
}

/* ---- the dialog procedure ---- */

static INT_PTR highlight(const DialogState *state, HWND dialog, WPARAM wParam, LPARAM lParam)
{
    WORD id = state->context->highlightEditId;
    /* Returning 0 leaves an edit box in its default colours; only the box the host has named is
       drawn in red. */
    if (id == 0 || lParam == 0 || (HWND)(intptr_t)lParam != item(dialog, id))
        return 0;
    SetTextColor((HDC)(uintptr_t)wParam, RGB(255, 0, 0));
    /* For this message the dialog manager takes the return value itself as the background brush. A
       stock brush needs no deleting. */
    return (INT_PTR)(uintptr_t)GetStockObject(WHITE_BRUSH);
}

/* The window is going away: its state goes with it, and a settings block
 * still held (the dialog ended without OK, Close or Cancel) is released. */
static void destroyed(DialogState *state, HWND dialog)
{
    /* There is no state when start-up failed, so nothing is left to release. Otherwise the
       settings go first, because releasing self gives up the memory that state points to. */
    if (state) {
        if (state->settingsHandle)
            releaseSettings(state);
        releaseLocked(state->self);
    }
    /* Windows still sends messages after WM_DESTROY; with the pointer cleared they find no state
       instead of released memory. */
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
}

INT_PTR dispatchSettingsDialog(const DialogDescription *description, HWND dialog, UINT message, WPARAM wParam,
                               LPARAM lParam)
{
    DialogState *state = attachedState(dialog);
    /* The host's hook sees a message before the dialog does, and a nonzero answer ends its
       handling here. The first WM_INITDIALOG bypasses it, as no state exists yet. */
    if (state && state->context && dialogHook(state->context, dialog, message, wParam, lParam))
        return 1;
    switch (message) {
    case WM_INITDIALOG:
        /* A repeated WM_INITDIALOG is answered without starting again, which would replace the
           attached state and lose the first one. */
        return state ? 1 : startDialog(description, dialog, (XfmContext *)(intptr_t)lParam);
    case WM_COMMAND:
        return state ? command(description, state, dialog, wParam, lParam) : 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        return state ? scrollMessage(description, state, dialog, message, wParam, lParam) : 0;
    case WM_CTLCOLOREDIT:
        return state ? highlight(state, dialog, wParam, lParam) : 0;
    case WM_CLOSE:
        /* The close box takes the same route as the Cancel button, so the settings are released in
           one place. */
        PostMessageA(dialog, WM_COMMAND, ID_CANCEL, 0);
        return 1;
    case WM_HELP:
        PostMessageA(dialog, WM_COMMAND, ID_HELP, 0);
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        /* Nothing is drawn, but BeginPaint marks the window's update region as painted. */
        BeginPaint(dialog, &paint);
        EndPaint(dialog, &paint);
        return 0;
    }
    case WM_DESTROY:
        destroyed(state, dialog);
        return 0;
    default:
        return 0;
    }
}

int32_t runSettingsDialog(HWND parent, HINSTANCE module, XfmContext *context)
{
    /* The dialog procedure is looked up by ordinal, so the module must export it under that
       number; if it does not, the result is -1 and no dialog appears. */
    FARPROC found = GetProcAddress(module, MAKEINTRESOURCEA(XFM_ORDINAL_DIALOG_PROC));
    if (!found)
        return -1;
    DLGPROC procedure = (DLGPROC)(void (*)(void))found;
    /* The context travels as the last argument and arrives in startDialog as the lParam of
       WM_INITDIALOG. */
    INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(DIALOG_TEMPLATE_ID), parent, procedure,
                                     (LPARAM)(intptr_t)context);
    /* Only the low 16 bits count, read as signed: 0, 1 and 2 come through unchanged, and -1, from
       a failed start or a dialog that could not be created, stays -1. */
    return (int16_t)(uint16_t)(uintptr_t)result;
}
