// The window services behave as the system's where dialog code depends on
// them. The same program runs against the platform stand-in on Linux and
// against the real windows under Wine, so every expectation here is the
// system's behaviour, not just the stand-in's.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support.h"

#ifndef _WIN32
#  include "platform/dialog_testing.h"
#endif

namespace xfm::test {
namespace {

// A dialog template in memory, written as the resource compiler writes the
// classic DIALOG form.
class Template {
public:
    // Writes the template header in the order the system reads it: style, extended style, item
    // count, position and size, menu, class, title, then the font. DS_SETFONT is forced on because
    // the point size and face name are written regardless; without the flag they would be read as
    // the start of the first control.
    Template(DWORD style, short cx, short cy)
    {
        dword(style | DS_SETFONT);
        dword(0);
        // Remembers where the count stands (word 4, after two double words) so that control() can
        // raise it as items are added.
        countAt_ = words_.size();
        word(0);
        for (short v : {short(10), short(10), cx, cy})
            word(WORD(v));
        word(0);  // no menu
        word(0);  // default class
        string("Test");
        word(8);
        string("MS Sans Serif");
    }

    // Appends one item record and returns the template, so calls can be chained. The order of
    // calls is the order in which the controls are created, which decides tab order and radio
    // groups.
    Template &control(const char *className, const char *text, int id, DWORD style, short x, short y, short cx,
                      short cy)
    {
        // Item records start on a double word boundary. The header takes 31 words, so one zero
        // word is added and the first item starts at word 32.
        if (words_.size() % 2)
            word(0);
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        for (short v : {x, y, cx, cy})
            word(WORD(v));
        word(WORD(id));
        // The class is written by name, not as one of the predefined numbers, so a trackbar or a
        // class that does not exist can be given the same way.
        string(className);
        string(text);
        // Length of the creation data: none follows.
        word(0);
        // The system reads as many items as this count says, so it has to rise with each record.
        words_[countAt_]++;
        return *this;
    }

    // The pointer goes stale once another control is added, since the vector may move its storage.
    const void *data() const { return words_.data(); }

private:
    void word(WORD w) { words_.push_back(w); }
    // Low word first, which is the byte order of a DWORD in memory on a little-endian machine.
    void dword(DWORD d) { word(WORD(d & 0xFFFF)), word(WORD(d >> 16)); }
    void string(const char *s)
    {
        // Widens each character to a 16-bit unit. The cast to unsigned char keeps codes above 127
        // from being sign-extended. An empty string comes out as a single zero word.
        for (; *s; s++)
            word(WORD(static_cast<unsigned char>(*s)));
        word(0);
    }

    std::vector<WORD> words_;
    std::size_t countAt_ = 0;
};

// The radio buttons need consecutive numbers, because CheckRadioButton works on a range of
// identifiers.
enum { EDIT = 100, CHECK = 101, BAR = 102, BUTTON = 103, TRACK = 104, RADIO_A = 105, RADIO_B = 106, RADIO_C = 107 };

Template standardTemplate()
{
    Template t(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 200, 120);
    // WS_GROUP on A and again on C puts A and B in one group and C in another, which the radio
    // button tests rely on. OK is the default button that Return presses. The trackbar class must
    // be registered before a dialog is made from this template.
    t.control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 10, 40, 14)
        .control("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 140, 30, 40, 14)
        .control("Edit", "start", EDIT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 10, 40, 12)
        .control("Button", "&Check", CHECK, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 30, 60, 10)
        .control("ScrollBar", "", BAR, SBS_HORZ | WS_TABSTOP, 10, 45, 100, 10)
        .control("Button", "Push", BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 140, 50, 40, 14)
        .control(TRACKBAR_CLASSA, "", TRACK, WS_TABSTOP, 10, 60, 100, 15)
        .control("Button", "A", RADIO_A, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 80, 30, 10)
        .control("Button", "B", RADIO_B, BS_AUTORADIOBUTTON, 40, 80, 30, 10)
        .control("Button", "C", RADIO_C, BS_AUTORADIOBUTTON | WS_GROUP, 70, 80, 30, 10);
    return t;
}

// The parameters are kept as plain numbers. A pointer in lParam, such as that of WM_HELP, may be
// dead by the time the events are examined, whereas a window handle can still be compared.
struct Event {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The dialog under test: records what its procedure gets, runs the script one
// step per posted message, and handles nothing else.
struct Session {
    std::vector<std::function<void(HWND)>> steps;
    std::vector<Event> events;
    // Index of the step to run next; when it reaches the number of steps, the following kStep
    // message ends the dialog.
    std::size_t next = 0;
};
// The dialog is created with 0 as its parameter, so this is how the procedure finds the running
// test. It is set just for the duration of runDialog, which allows one such dialog at a time.
Session *session = nullptr;
// Lies in the WM_APP range, clear of system messages and of the WM_USER message that one test
// posts. It is not recorded among the events.
constexpr UINT kStep = WM_APP + 7;

INT_PTR CALLBACK recordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kStep) {
        // Each step runs after everything the previous one posted.
        if (session->next < session->steps.size()) {
            // The index moves on before the step is called, so a step that ran a message loop of
            // its own would not start itself again.
            session->steps[session->next++](dialog);
            // Posted after the step has returned, so it queues behind whatever the step posted
            // itself. That lets the next step see the results.
            PostMessageA(dialog, kStep, 0, 0);
        } else {
            // Also reached when there are no steps at all. The first test checks that 77 comes
            // back as the result of the dialog.
            EndDialog(dialog, 77);
        }
        return TRUE;
    }
    session->events.push_back({message, wParam, lParam});
    if (message == WM_INITDIALOG) {
        // Posting instead of calling delays the first step until the modal loop is running and the
        // dialog is complete.
        PostMessageA(dialog, kStep, 0, 0);
        // TRUE lets the system give the focus to the first control that can take it.
        return TRUE;
    }
    // FALSE hands the message to the default dialog handling, which is the behaviour under test,
    // such as WM_CLOSE turning into Cancel.
    return FALSE;
}

// Blocks until the dialog is gone, so the session can live on the caller's stack. Returns the
// value given to EndDialog, or -1 if the dialog could not be created.
INT_PTR runDialog(const Template &t, Session &s)
{
    // Registers the trackbar class among others; without it the standard template could not be
    // created.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    session = &s;
    INT_PTR result = DialogBoxIndirectParamA(nullptr, static_cast<const DLGTEMPLATE *>(t.data()), nullptr,
                                             recordingProc, 0);
    session = nullptr;
    return result;
}

// The low word of wParam holds the control's identifier and the high word the notification code.
// The code is not filtered, so the number of results counts notifications of whatever kind.
std::vector<Event> commandsFrom(const Session &s, int id)
{
    std::vector<Event> found;
    for (const auto &e : s.events)
        if (e.message == WM_COMMAND && LOWORD(e.wParam) == id)
            found.push_back(e);
    return found;
}

TEST(DialogManager, StartsWithInitDialogAndEndsWithEndDialog)
{
    Session s;
    HWND seenDialog = nullptr;
    // Keeps the handle so that it can be tested after the dialog has ended.
    s.steps = {[&](HWND d) { seenDialog = d; }};
    EXPECT_EQ(runDialog(standardTemplate(), s), 77);
    ASSERT_FALSE(s.events.empty());
    auto init = std::find_if(s.events.begin(), s.events.end(), [](const Event &e) { return e.message == WM_INITDIALOG; });
    ASSERT_NE(init, s.events.end());
    EXPECT_FALSE(IsWindow(seenDialog)) << "the dialog is destroyed when the loop ends";
    EXPECT_TRUE(std::any_of(s.events.begin(), s.events.end(), [](const Event &e) { return e.message == WM_DESTROY; }));
}

TEST(DialogManager, ATemplateNamingAnUnregisteredClassCannotBeCreated)
{
    Template t(WS_POPUP | WS_CAPTION, 100, 50);
    t.control("Button", "OK", IDOK, BS_DEFPUSHBUTTON, 10, 10, 40, 14).control("NoSuchClass", "", 10, 0, 10, 30, 40, 14);
    Session s;
    // One unknown class makes the whole creation fail, even though the OK button before it is
    // valid, and the procedure does not get as far as WM_INITDIALOG.
    EXPECT_EQ(runDialog(t, s), -1);
    EXPECT_FALSE(std::any_of(s.events.begin(), s.events.end(), [](const Event &e) { return e.message == WM_INITDIALOG; }));
}

TEST(DialogManager, SettingAnEditBoxTextNotifiesAChangeWithOrWithoutTheFocus)
{
    Session s;
    HWND edit = nullptr;
    std::size_t before = 0;
    s.steps = {
        [&](HWND d) {
            edit = GetDlgItem(d, EDIT);
            SetFocus(GetDlgItem(d, BUTTON));
            // Marks the start of the part to be checked, after the focus has been moved to the
            // push button, so earlier notifications are left out.
            before = s.events.size();
            SetDlgItemTextA(d, EDIT, "12.5");
        },
        [&](HWND d) {
            char text[8];
            EXPECT_EQ(GetDlgItemTextA(d, EDIT, text, sizeof text), 4u);
            EXPECT_STREQ(text, "12.5");
            // A buffer of 3 holds two characters and the terminator, and the return value does not
            // count the terminator.
            EXPECT_EQ(GetDlgItemTextA(d, EDIT, text, 3), 2u) << "the buffer size bounds what is read";
            EXPECT_STREQ(text, "12");
            SetFocus(edit);
            SetWindowTextA(edit, "7");
            SetFocus(GetDlgItem(d, CHECK));
        },
    };
    runDialog(standardTemplate(), s);
    std::vector<WORD> codes;
    for (auto it = s.events.begin() + long(before); it != s.events.end(); ++it)
        if (it->message == WM_COMMAND && LOWORD(it->wParam) == EDIT) {
            codes.push_back(HIWORD(it->wParam));
            EXPECT_EQ(reinterpret_cast<HWND>(it->lParam), edit);
        }
    // The first pair comes from setting "12.5" while the push button has the focus. The other four
    // come from the second step: focus gained, text changed to "7", focus lost.
    EXPECT_EQ(codes, (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_KILLFOCUS}));
}

TEST(DialogManager, ClickingAnAutomaticBoxTicksItMovesTheFocusAndNotifies)
{
    Session s;
    s.steps = {
        [&](HWND d) {
            EXPECT_EQ(IsDlgButtonChecked(d, CHECK), UINT(BST_UNCHECKED));
            // BM_CLICK acts as a user's click, so it changes the state, takes the focus and
            // notifies the dialog. CheckDlgButton below just sets the state, which is why a single
            // notification is expected at the end.
            SendMessageA(GetDlgItem(d, CHECK), BM_CLICK, 0, 0);
            EXPECT_EQ(IsDlgButtonChecked(d, CHECK), UINT(BST_CHECKED));
            EXPECT_EQ(GetFocus(), GetDlgItem(d, CHECK));
            CheckDlgButton(d, CHECK, BST_UNCHECKED);  // no notice
            EXPECT_EQ(IsDlgButtonChecked(d, CHECK), UINT(BST_UNCHECKED));
            // B is clicked first so that the click on A has something to clear.
            SendMessageA(GetDlgItem(d, RADIO_B), BM_CLICK, 0, 0);
            SendMessageA(GetDlgItem(d, RADIO_A), BM_CLICK, 0, 0);
            EXPECT_EQ(IsDlgButtonChecked(d, RADIO_A), UINT(BST_CHECKED));
            EXPECT_EQ(IsDlgButtonChecked(d, RADIO_B), UINT(BST_UNCHECKED));
            EXPECT_EQ(IsDlgButtonChecked(d, RADIO_C), UINT(BST_UNCHECKED)) << "C starts a group of its own";
            // Works on the range of identifiers and ignores the groups, so it clears A although C
            // belongs to another group.
            CheckRadioButton(d, RADIO_A, RADIO_C, RADIO_C);
            EXPECT_EQ(IsDlgButtonChecked(d, RADIO_A), UINT(BST_UNCHECKED));
            EXPECT_EQ(IsDlgButtonChecked(d, RADIO_C), UINT(BST_CHECKED));
        },
    };
    runDialog(standardTemplate(), s);
    auto clicks = commandsFrom(s, CHECK);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(HIWORD(clicks[0].wParam), BN_CLICKED);
    EXPECT_EQ(commandsFrom(s, RADIO_A).size(), 1u);
}

TEST(DialogManager, ScrollPositionsStopAPageShortOfTheMaximum)
{
    Session s;
    s.steps = {[&](HWND d) {
        HWND bar = GetDlgItem(d, BAR);
        // The highest position is maximum - page + 1, here 22000 - 2000 + 1 = 20001, so the
        // requested 25000 is cut to that.
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 22000, 2000, 25000, 0};
        EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 20001);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20001);
        // -5 is raised to the minimum of 0, as the next line confirms.
        EXPECT_EQ(SetScrollPos(bar, SB_CTL, -5, TRUE), 20001) << "returns the previous position";
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
        SetScrollPos(bar, SB_CTL, 12345, TRUE);
        SCROLLINFO back{};
        back.cbSize = sizeof back;
        back.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &back));
        EXPECT_EQ(back.nMin, 0);
        EXPECT_EQ(back.nMax, 22000);
        EXPECT_EQ(back.nPage, 2000u);
        EXPECT_EQ(back.nPos, 12345);
    }};
    runDialog(standardTemplate(), s);
}

TEST(DialogManager, PostedMessagesArriveInOrderThroughTheModalLoop)
{
    Session s;
    s.steps = {[&](HWND d) {
        // The three messages are queued ahead of the next kStep, so they are delivered before the
        // dialog ends.
        for (WPARAM i = 1; i <= 3; i++)
            PostMessageA(d, WM_USER + 50, i, 0);
        EXPECT_TRUE(std::none_of(s.events.begin(), s.events.end(), [](const Event &e) { return e.message == WM_USER + 50; }))
            << "posting does not call the procedure";
    }};
    runDialog(standardTemplate(), s);
    std::vector<WPARAM> order;
    for (const auto &e : s.events)
        if (e.message == WM_USER + 50)
            order.push_back(e.wParam);
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2, 3}));
}

TEST(DialogManager, TitleBarCloseHelpAndKeysReachTheDialog)
{
    Session s;
    s.steps = {
        [&](HWND d) {
            SetFocus(GetDlgItem(d, EDIT));
            HWND edit = GetDlgItem(d, EDIT);
            HELPINFO info{};
            info.cbSize = sizeof info;
            info.iContextType = HELPINFO_WINDOW;
            info.iCtrlId = EDIT;
            info.hItemHandle = edit;
            // Sent, not posted, because the structure lives on this step's stack and must still
            // exist when the message is handled.
            SendMessageA(edit, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            // Posted so that the key passes through the modal loop, which turns Return into a
            // press of the default button. A sent message would go straight to the edit box.
            PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
        },
        [&](HWND d) { SendMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); },
        [&](HWND d) { PostMessageA(GetDlgItem(d, CHECK), WM_KEYDOWN, VK_ESCAPE, 1); },
    };
    runDialog(standardTemplate(), s);
    auto help = std::find_if(s.events.begin(), s.events.end(), [](const Event &e) { return e.message == WM_HELP; });
    EXPECT_NE(help, s.events.end()) << "WM_HELP climbs from the control to the dialog";
    EXPECT_TRUE(std::any_of(s.events.begin(), s.events.end(), [](const Event &e) { return e.message == WM_CLOSE; }));
    auto ok = commandsFrom(s, IDOK);
    // The dialog stays open after this command, and after Cancel, because the procedure ends it
    // solely from kStep; that lets one run cover all three steps.
    ASSERT_EQ(ok.size(), 1u) << "Return in an edit box presses the default button";
    EXPECT_EQ(reinterpret_cast<HWND>(ok[0].lParam) != nullptr, true);
    EXPECT_EQ(commandsFrom(s, IDCANCEL).size(), 2u) << "WM_CLOSE left to the system, and Escape, press Cancel";
}

TEST(DialogManager, HiddenAndDisabledControls)
{
    Session s;
    s.steps = {[&](HWND d) {
        HWND edit = GetDlgItem(d, EDIT);
        SetFocus(edit);
        // ShowWindow returns whether the window was visible before, whereas EnableWindow below
        // returns whether it was disabled before. The two results therefore read in opposite
        // senses.
        EXPECT_TRUE(ShowWindow(edit, SW_HIDE)) << "it was visible";
        EXPECT_FALSE(IsWindowVisible(edit));
        EXPECT_NE(GetFocus(), edit) << "a hidden control loses the focus";
        EXPECT_FALSE(ShowWindow(edit, SW_SHOW));
        EXPECT_TRUE(IsWindowVisible(edit));
        HWND check = GetDlgItem(d, CHECK);
        EXPECT_FALSE(EnableWindow(check, FALSE)) << "it was enabled";
        EXPECT_FALSE(IsWindowEnabled(check));
        EXPECT_TRUE(EnableWindow(check, TRUE));
        EXPECT_EQ(GetDlgCtrlID(check), CHECK);
        EXPECT_EQ(GetDlgItem(d, 999), nullptr);
        char name[32];
        GetClassNameA(check, name, sizeof name);
        EXPECT_STREQ(name, "Button");
    }};
    runDialog(standardTemplate(), s);
}

TEST(DialogManager, ATrackbarMovesThenReportsWithItselfInLParam)
{
    Session s;
    HWND track = nullptr;
    s.steps = {
        [&](HWND d) {
            track = GetDlgItem(d, TRACK);
            SendMessageA(track, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50));
            // 70 lies beyond the range of 0 to 50 and is cut to 50.
            SendMessageA(track, TBM_SETPOS, TRUE, 70);
            EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 50) << "kept within the range";
            SendMessageA(track, TBM_SETPOS, TRUE, 20);
            SetFocus(track);
            PostMessageA(track, WM_KEYDOWN, VK_RIGHT, 1);
            // The lParam is that of a real key release: repeat count 1, with the top two bits set
            // for "was down" and "is being released".
            PostMessageA(track, WM_KEYUP, VK_RIGHT, LPARAM(0xC0000001u));
        },
        [&](HWND) {
            EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 21);
            // No release is posted for this key, so the list below has no second TB_ENDTRACK.
            PostMessageA(track, WM_KEYDOWN, VK_END, 1);
        },
        [&](HWND) { EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 50); },
    };
    runDialog(standardTemplate(), s);
    std::vector<WORD> codes;
    for (const auto &e : s.events)
        if (e.message == WM_HSCROLL) {
            EXPECT_EQ(reinterpret_cast<HWND>(e.lParam), track);
            codes.push_back(LOWORD(e.wParam));
        }
    // Setting the position by message adds no report; these three come from the keys.
    EXPECT_EQ(codes, (std::vector<WORD>{TB_LINEDOWN, TB_ENDTRACK, TB_BOTTOM}));
}

TEST(DialogManager, ATrackbarSpans0To100UntilSetAndPagesByAFifthOfItsRange)
{
    Session s;
    s.steps = {[&](HWND d) {
        HWND track = GetDlgItem(d, TRACK);
        EXPECT_EQ(SendMessageA(track, TBM_GETRANGEMIN, 0, 0), 0);
        EXPECT_EQ(SendMessageA(track, TBM_GETRANGEMAX, 0, 0), 100);
        EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 0);
        EXPECT_EQ(SendMessageA(track, TBM_GETLINESIZE, 0, 0), 1);
        // The page follows the range until it is set by hand: 100 / 5 = 20 here, then 50 / 5 = 10,
        // 25 / 5 = 5 and (25 - 5) / 5 = 4.
        EXPECT_EQ(SendMessageA(track, TBM_GETPAGESIZE, 0, 0), 20);
        SendMessageA(track, TBM_SETPOS, TRUE, 80);
        SendMessageA(track, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50));
        EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 50) << "a new range takes the position along";
        EXPECT_EQ(SendMessageA(track, TBM_GETPAGESIZE, 0, 0), 10);
        SendMessageA(track, TBM_SETPOS, TRUE, -3);
        EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 0);
        SendMessageA(track, TBM_SETRANGEMAX, TRUE, 25);
        EXPECT_EQ(SendMessageA(track, TBM_GETPAGESIZE, 0, 0), 5);
        SendMessageA(track, TBM_SETRANGEMIN, TRUE, 5);
        EXPECT_EQ(SendMessageA(track, TBM_GETPAGESIZE, 0, 0), 4);
        // The position was 0, so raising the minimum to 5 pushes it up to 5.
        EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 5);
        // Back on a range of 50 the derived page would be 10, so reading 7 afterwards shows that
        // the explicit value wins.
        SendMessageA(track, TBM_SETPAGESIZE, 0, 7);
        SendMessageA(track, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50));
        EXPECT_EQ(SendMessageA(track, TBM_GETPAGESIZE, 0, 0), 7) << "a page set by hand stays";
    }};
    runDialog(standardTemplate(), s);
}

TEST(DialogManager, ATrackbarAtItsEndReportsOnlyTheEndOfTheKey)
{
    Session s;
    HWND track = nullptr;
    std::size_t before = 0;
    s.steps = {
        [&](HWND d) {
            track = GetDlgItem(d, TRACK);
            SendMessageA(track, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50));
            SendMessageA(track, TBM_SETPOS, TRUE, 50);
            SetFocus(track);
            before = s.events.size();
            // At position 50 none of these keys can move the trackbar, so pressing them reports
            // nothing and releasing them gives one TB_ENDTRACK apiece.
            for (int key : {VK_RIGHT, VK_NEXT, VK_END}) {
                PostMessageA(track, WM_KEYDOWN, WPARAM(key), 1);
                PostMessageA(track, WM_KEYUP, WPARAM(key), LPARAM(0xC0000001u));
            }
        },
        [&](HWND) {
            EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 50);
            // Page up moves from 50 to 40 and Home to 0; Left then has nowhere to go and reports
            // nothing. No releases are posted, so no TB_ENDTRACK follows.
            PostMessageA(track, WM_KEYDOWN, VK_PRIOR, 1);
            PostMessageA(track, WM_KEYDOWN, VK_HOME, 1);
            PostMessageA(track, WM_KEYDOWN, VK_LEFT, 1);
        },
        [&](HWND) { EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 0); },
    };
    runDialog(standardTemplate(), s);
    std::vector<std::pair<WORD, WORD>> reports;
    for (auto it = s.events.begin() + long(before); it != s.events.end(); ++it)
        if (it->message == WM_HSCROLL)
            reports.emplace_back(LOWORD(it->wParam), HIWORD(it->wParam));
    // The high word is 0 throughout: these codes carry no position, so a dialog has to ask the
    // trackbar for it.
    EXPECT_EQ(reports, (std::vector<std::pair<WORD, WORD>>{
                           {TB_ENDTRACK, 0}, {TB_ENDTRACK, 0}, {TB_ENDTRACK, 0}, {TB_PAGEUP, 0}, {TB_TOP, 0}}));
}

TEST(DialogManager, ClickingARadioButtonLeavesHiddenAndDisabledOnesOfItsGroupAlone)
{
    Session s;
    s.steps = {[&](HWND d) {
        CheckRadioButton(d, RADIO_A, RADIO_B, RADIO_B);
        // With B hidden, the click on A does not clear it, so both are ticked at once.
        ShowWindow(GetDlgItem(d, RADIO_B), SW_HIDE);
        SendMessageA(GetDlgItem(d, RADIO_A), BM_CLICK, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(d, RADIO_A), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(d, RADIO_B), UINT(BST_CHECKED));
        ShowWindow(GetDlgItem(d, RADIO_B), SW_SHOW);
        // The same the other way round: A is disabled and keeps its tick when B is clicked.
        EnableWindow(GetDlgItem(d, RADIO_A), FALSE);
        SendMessageA(GetDlgItem(d, RADIO_B), BM_CLICK, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(d, RADIO_A), UINT(BST_CHECKED));
        // Once both are visible and enabled, the click on A clears B again as usual.
        EnableWindow(GetDlgItem(d, RADIO_A), TRUE);
        SendMessageA(GetDlgItem(d, RADIO_A), BM_CLICK, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(d, RADIO_B), UINT(BST_UNCHECKED));
    }};
    runDialog(standardTemplate(), s);
}

TEST(DialogManager, EditBoxColoursComeFromTheDialog)
{
    Session s;
    s.steps = {[&](HWND d) {
        HWND edit = GetDlgItem(d, EDIT);
        HDC dc = GetDC(edit);
        // SetTextColor returns the previous colour, so a known one is set first for the next call
        // to give back.
        SetTextColor(dc, RGB(0, 0, 0));
        EXPECT_EQ(SetTextColor(dc, RGB(255, 0, 0)), RGB(0, 0, 0));
        EXPECT_EQ(GetTextColor(dc), RGB(255, 0, 0));
        // The text colour is still red at this point, so reading black afterwards proves that the
        // default handling reset it.
        LRESULT brush = SendMessageA(d, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
        EXPECT_NE(brush, 0) << "left to the system, the dialog gets its default brush";
        EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0)) << "and the default text colour";
        ReleaseDC(edit, dc);
    }};
    runDialog(standardTemplate(), s);
}

#ifndef _WIN32
TEST(DialogManager, ALoopWithNothingLeftToDoGivesUp)
{
    Template t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 50);
    t.control("Button", "OK", IDOK, BS_DEFPUSHBUTTON, 10, 10, 40, 14);
    // The counters are compared with their values before the run, so what earlier tests left in
    // them does not matter.
    long stalled = xfmStalledDialogs();
    long windows = xfmLiveWindows();
    auto idle = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, static_cast<const DLGTEMPLATE *>(t.data()), nullptr, idle, 0), -1);
    EXPECT_EQ(xfmStalledDialogs(), stalled + 1);
    // The abandoned dialog and its button must have been destroyed as well.
    EXPECT_EQ(xfmLiveWindows(), windows);
}

TEST(DialogManager, TheTrackbarExistsOnlyOnceTheHostRegisteredIt)
{
    Template t(WS_POPUP | WS_CAPTION, 100, 50);
    t.control(TRACKBAR_CLASSA, "", TRACK, 0, 10, 10, 40, 14);
    // An earlier dialog may already have registered the class, so it is removed first to make the
    // outcome independent of test order.
    xfmUnregisterCommonControls();
    // Ends the dialog during WM_INITDIALOG, so no posted message is needed and the loop cannot
    // stall. The 3 shows that the procedure really ran.
    auto idle = [](HWND d, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG)
            EndDialog(d, 3);
        return FALSE;
    };
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, static_cast<const DLGTEMPLATE *>(t.data()), nullptr, idle, 0), -1);
    // Besides letting the same template succeed, this leaves the class registered for whatever
    // test runs next.
    InitCommonControls();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, static_cast<const DLGTEMPLATE *>(t.data()), nullptr, idle, 0), 3);
}
#endif

}  // namespace
}  // namespace xfm::test
