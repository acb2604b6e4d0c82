// glistra's settings dialog, used as a person and a host would use it. The
// scenario table runs against the platform stand-in on Linux and against
// the real dialog in a window under Wine.
#include <cstdio>
#include <cstring>
#include <optional>

#include "glistra/settings.h"
#include "glistra/dialog_ids.h"
#include "host/dialog.h"
#include "tests/dialog_support.h"

#ifndef _WIN32
#  include "platform/dialog_testing.h"
#endif

namespace xfm::test {
namespace {

using Outcome = DialogOutcome<StimulatorSettings>;
using Scenario = DialogScenario<StimulatorSettings>;

// Plays scripted user and host actions against the open dialog, then checks the stored settings,
// the controls and the recorded host calls. A row holds a name, steps that run in turn, and a
// final check of the outcome; channel count, starting settings and host flags may follow.
// runDialogScenario receives one row per parameterized test. The tests below the table cover what
// a row cannot express: the template itself, failed starts, painting and a screenshot. Many rows
// end with Cancel because it stores nothing, so whatever the final check finds was written by an
// earlier step.
const Scenario kScenarios[] = {
    {"OpensShowingTheSettings",
     {previewStopped,
      [](DialogDriver &d) {
          // A Win32 scroll bar stops at nMax - nPage + 1, here 22000 - 2000 + 1 = 20001. That is
          // one above 20000, the setting for 100 %, so 20001 turns up wherever a raw bar position
          // is stored.
          for (int bar : {ID_DRIVE_LEFT_BAR, ID_DRIVE_RIGHT_BAR, ID_CUTOFF_LEFT_BAR, ID_CUTOFF_RIGHT_BAR, ID_SPREAD_BAR,
                          ID_MIX_LEFT_BAR, ID_MIX_RIGHT_BAR}) {
              SCROLLINFO info = d.scrollInfo(bar);
              EXPECT_EQ(info.nMin, 0) << bar;
              EXPECT_EQ(info.nMax, 22000) << bar;
              EXPECT_EQ(info.nPage, 2000u) << bar;
          }
          // Drive, mix and spread show position / 200 as a percentage: 4000 is 20.0 and 17060 is
          // 85.3. Cutoff shows 5000 + position / 2 in Hz: 0 is 5000 and 12000 is 11000.
          EXPECT_EQ(d.position(ID_DRIVE_LEFT_BAR), 4000);
          EXPECT_EQ(d.position(ID_CUTOFF_RIGHT_BAR), 12000);
          EXPECT_EQ(d.position(ID_MIX_RIGHT_BAR), 17060);
          EXPECT_EQ(d.text(ID_DRIVE_LEFT), "20.0");
          EXPECT_EQ(d.text(ID_CUTOFF_LEFT), "5000");
          EXPECT_EQ(d.text(ID_CUTOFF_RIGHT), "11000");
          EXPECT_EQ(d.text(ID_MIX_RIGHT), "85.3");
          EXPECT_EQ(d.text(ID_SPREAD), "100.0");
          EXPECT_EQ(d.text(ID_PREVIEW), "&Preview");
          EXPECT_FALSE(d.checked(ID_LOCK));
          EXPECT_TRUE(d.checked(ID_EFFECT_ONLY));
          EXPECT_TRUE(d.checked(ID_BYPASS));
          EXPECT_TRUE(d.visible(ID_DRIVE_RIGHT_BAR));
          EXPECT_TRUE(d.visible(ID_LOCK));
          // The state attached to the window.
          auto *state = reinterpret_cast<const DialogState *>(GetWindowLongPtrA(d.dialog(), GWLP_USERDATA));
          // ASSERT leaves the step here, because the checks below read through the pointer.
          ASSERT_NE(state, nullptr);
          EXPECT_NE(state->self, nullptr);
          EXPECT_EQ(state->context, &d.instance().context());
          EXPECT_EQ(state->settingsHandle, d.instance().context().settingsHandle);
          EXPECT_EQ(d.instance().settingsBlock().lockCount(), 1u) << "held while the dialog is open";
      },
      [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 0);
         // The window reaches the host by three routes: the context field, the RegisterDialog call
         // and the preset panel record. All of them must carry the same handle.
         EXPECT_EQ(o.instance.context().dialogWindow, o.driver.dialog());
         auto registered = o.calls(Call::Kind::RegisterDialog);
         ASSERT_EQ(registered.size(), 1u);
         EXPECT_EQ(registered[0].a, int64_t(reinterpret_cast<intptr_t>(o.driver.dialog())));
         EXPECT_EQ(registered[0].b, 0);
         ASSERT_TRUE(o.instance.presetPanel.has_value());
         const PresetPanelRecord &panel = *o.instance.presetPanel;
         EXPECT_EQ(panel.size, int32_t(sizeof(PresetPanel)));
         EXPECT_EQ(panel.sectionName, "Glistra v1.1");
         EXPECT_EQ(panel.dialogWindow, o.driver.dialog());
         EXPECT_EQ(panel.commandId, ID_HOST_PRESETS);
         EXPECT_EQ(panel.frameId, ID_PRESET_FRAME);
         EXPECT_TRUE(panel.zeroPadding);
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 0u) << "Cancel leaves the preview alone";
     },
     2,
     [](StimulatorSettings &s) {
         // The values are mix, drive and cutoff, each as left then right, then the spread and the
         // flags. Left and right differ in each pair, so a control wired to the wrong side shows a
         // wrong number. Lock is off, as a pair with unequal sides needs.
         s = {15060, 17060, 4000, 9920, 0, 12000, 20000, 0, 1, 0, 1};
     }},

    {"ConfirmsAtOnceWhenTheHostSetsBit31",
     {[](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // Cancel gives 0, so a result of 1 means the dialog confirmed by itself and not through
         // the scripted click. Storing goes through the bar, which cuts the starting 25000 to
         // 20001.
         EXPECT_EQ(o.result, 1);
         EXPECT_FALSE(o.driver.leftOpen());
         EXPECT_EQ(o.settings.mixLeft, 20001) << "the controls were stored: the bar's end, not 25000";
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 1u);
     },
     2, [](StimulatorSettings &s) { s.mixLeft = 25000; }, XFM_FLAG_CONFIRM_AT_ONCE},

    {"OkStoresTheControls",
     {previewStopped, [](DialogDriver &d) { d.click(ID_OK); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 1);
         // No control was touched, yet the setting changed: OK reads each value back from its bar,
         // and a bar cannot hold 30000.
         EXPECT_EQ(o.settings.cutoffLeft, 20001);
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 1u);
     },
     2, [](StimulatorSettings &s) { s.cutoffLeft = 30000; }},

    {"CloseStoresTheControlsToo",
     {previewStopped, [](DialogDriver &d) { d.click(ID_EFFECT_ONLY); }, [](DialogDriver &d) { d.click(ID_CLOSE); }},
     [](const Outcome &o) {
         // Close stores and stops the preview just as OK does; only the result, 2 instead of 1,
         // tells them apart.
         EXPECT_EQ(o.result, 2);
         EXPECT_EQ(o.settings.effectOnly, 1);
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 1u);
     }},

    {"CancelKeepsWhatWasAlreadyWritten",
     {previewStopped, [](DialogDriver &d) { d.type(ID_DRIVE_LEFT, "30"); },
      [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 0);
         // Typing writes to the settings at once, 30 * 200 = 6000, and Cancel does not roll that
         // back. It only skips the final store and leaves the preview running.
         EXPECT_EQ(o.settings.driveLeft, 6000);
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 0u);
     }},

    {"TheTitleBarCloseIsCancel",
     {previewStopped, [](DialogDriver &d) { d.closeFromTitleBar(); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 0);
         EXPECT_FALSE(o.driver.leftOpen());
     }},

    {"ReturnInTheHostsPanelGoesToTheHost",
     {previewStopped,
      [](DialogDriver &d) {
          // Return normally presses the default button, OK. With the focus in the host's panel the
          // dialog must instead pass the key on as a command and stay open, so the result comes
          // from the Cancel at the end. Cancel never stops the preview, so the one StopPreview
          // call belongs to the Return key.
          d.focus(ID_HOST_PANEL_FOCUS);
          d.pressKey(VK_RETURN);
      },
      [](DialogDriver &) {},  // the dialog posted its command behind the key
      [](DialogDriver &d) {
          EXPECT_TRUE(IsWindow(d.dialog())) << "the dialog stays open";
          HWND panel = d.item(ID_HOST_PANEL_FOCUS);
          // Rebuilds the lParam of the posted command: the low word of the panel's window handle
          // below, the value 2 above. The handle is cut to 16 bits, so it has to be masked here
          // too before comparing.
          LPARAM expected = LPARAM((reinterpret_cast<uintptr_t>(panel) & 0xFFFF) | (2u << 16));
          auto posted = std::find_if(d.messages.begin(), d.messages.end(), [&](const DialogDriver::Message &m) {
              return m.message == WM_COMMAND && m.wParam == ID_HOST_PANEL_FOCUS && m.lParam == expected;
          });
          EXPECT_NE(posted, d.messages.end()) << "the host gets command 1005";
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 0);
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 1u) << "OK stopped the preview all the same";
     }},

    {"HelpButtonAndF1OpenTheHostsHelp",
     {previewStopped, [](DialogDriver &d) { d.click(ID_HELP); },
      [](DialogDriver &d) {
          d.focus(ID_MIX_LEFT);
          d.pressF1();
      },
      [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         auto help = o.calls(Call::Kind::Help);
         // One call from the button and one from F1. Both must look the same to the host, even
         // though F1 was pressed inside an edit box.
         ASSERT_EQ(help.size(), 2u);
         for (const auto &call : help) {
             EXPECT_EQ(call.text, kHelpFile);
             EXPECT_EQ(call.a, 0x101);
             EXPECT_EQ(call.detail, "Tamo");
         }
         EXPECT_EQ(o.result, 0);
     }},

    {"PreviewFollowsTheHostsNotices",
     {previewStopped,
      [](DialogDriver &d) {
          // The caption follows the host's notices and not the click, because the host decides
          // whether playback really starts. What the button does depends on the same state: the
          // first click asks for a start, the click after notice 1 asks for a stop.
          d.click(ID_PREVIEW);
          EXPECT_EQ(d.text(ID_PREVIEW), "&Preview") << "until the host says it started";
      },
      [](DialogDriver &d) {
          d.previewNotice(1);
          EXPECT_EQ(d.text(ID_PREVIEW), "&Stop");
          d.previewNotice(5);
          EXPECT_EQ(d.text(ID_PREVIEW), "&Stop") << "code 5 means nothing";
      },
      [](DialogDriver &d) { d.click(ID_PREVIEW); },
      [](DialogDriver &d) {
          // Notice 3 restores the caption, while notice 4 makes the dialog call StopPreview
          // itself. With the second button click that adds up to the two stops counted below.
          d.previewNotice(3);
          EXPECT_EQ(d.text(ID_PREVIEW), "&Preview");
          d.previewNotice(4);
      },
      [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         auto started = o.calls(Call::Kind::StartPreview);
         ASSERT_EQ(started.size(), 1u);
         EXPECT_EQ(started[0].a, 32);
         EXPECT_EQ(started[0].b, 4);
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 2u) << "the button while playing, and notice 4";
         EXPECT_EQ(o.settings.previewActive, 0);
     }},

    {"PreviewActiveIsSetByTheButtonAndTheStartNotice",
     {previewStopped, [](DialogDriver &d) { d.click(ID_PREVIEW); }, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.previewActive, 1); }},

    {"BypassTellsAPlayingPreviewOnly",
     {previewStopped, [](DialogDriver &d) { d.click(ID_BYPASS); },
      [](DialogDriver &d) {
          // The first click came while nothing was playing, so there was no preview to inform. The
          // second click, after previewPlaying, must produce the single call.
          EXPECT_EQ(d.instance().callsOf(Call::Kind::PreviewChanged).size(), 0u);
          previewPlaying(d);
          d.click(ID_BYPASS);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         auto changed = o.calls(Call::Kind::PreviewChanged);
         ASSERT_EQ(changed.size(), 1u);
         // The 1 is not the bypass setting: two clicks have brought that back to 0.
         EXPECT_EQ(changed[0].a, 1);
         EXPECT_EQ(o.settings.bypass, 0);
     }},

    {"LeavingAnEditBoxAsksTheHostOnceAndChangesNothing",
     {previewStopped, [](DialogDriver &d) { d.focus(ID_DRIVE_LEFT); },
      [](DialogDriver &d) {
          // Taking the focus has already caused a query of its own. Clearing the record here
          // leaves only what losing the focus does.
          d.instance().calls.clear();
          d.focus(ID_EFFECT_ONLY);
      },
      [](DialogDriver &d) {
          auto asked = d.instance().callsOf(Call::Kind::EditValue);
          ASSERT_EQ(asked.size(), 1u);
          // The host receives the wParam of the edit notice unchanged, control id in the low word
          // and notice code in the high word, together with the range in display units, 0 to 100,
          // not in bar positions.
          EXPECT_EQ(asked[0].a, int64_t(MAKEWPARAM(ID_DRIVE_LEFT, EN_KILLFOCUS)));
          EXPECT_EQ(asked[0].low, 0.0);
          EXPECT_EQ(asked[0].high, 100.0);
          EXPECT_EQ(d.instance().calls.size(), 1u) << "and nothing else";
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.driveLeft, 10000); }},

    {"TypingIntoALockedBoxMovesBothSides",
     {previewStopped,
      [](DialogDriver &d) {
          d.instance().calls.clear();
          d.type(ID_DRIVE_LEFT, "90");
      },
      [](DialogDriver &d) {
          // Every notice of either box goes to the host; the typed change is
          // asked for twice, the echo into the partner box once.
          std::vector<int64_t> asked;
          for (const Call &call : d.instance().callsOf(Call::Kind::EditValue))
              asked.push_back(call.a);
          // The order matters as much as the count. The left box reports focus, update and change;
          // copying its text to the right box then raises that box's own update and change. The
          // echo must stop there: if the right box copied back to the left, more entries would
          // follow.
          EXPECT_EQ(asked,
                    (std::vector<int64_t>{MAKEWPARAM(ID_DRIVE_LEFT, EN_SETFOCUS), MAKEWPARAM(ID_DRIVE_LEFT, EN_UPDATE),
                                                 MAKEWPARAM(ID_DRIVE_LEFT, EN_CHANGE),
                                                 MAKEWPARAM(ID_DRIVE_LEFT, EN_CHANGE),
                                                 MAKEWPARAM(ID_DRIVE_RIGHT, EN_UPDATE),
                                                 MAKEWPARAM(ID_DRIVE_RIGHT, EN_CHANGE)}));
          EXPECT_EQ(d.position(ID_DRIVE_LEFT_BAR), 18000);
          EXPECT_EQ(d.position(ID_DRIVE_RIGHT_BAR), 18000);
          EXPECT_EQ(d.text(ID_DRIVE_RIGHT), "90") << "the typed text, not a reformatted number";
          EXPECT_EQ(d.text(ID_DRIVE_LEFT), "90");
          // A cutoff with a fraction checks both the echo and the scale: (8000.5 - 5000) * 2 =
          // 6001, stored for both sides.
          d.type(ID_CUTOFF_RIGHT, "8000.5");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.text(ID_CUTOFF_LEFT), "8000.5");
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.driveLeft, 18000);
         EXPECT_EQ(o.settings.driveRight, 18000);
         EXPECT_EQ(o.settings.cutoffLeft, 6001);
         EXPECT_EQ(o.settings.cutoffRight, 6001);
     }},

    {"TypingWithLockOffTouchesOneSide",
     {previewStopped, [](DialogDriver &d) { d.type(ID_MIX_LEFT, "12.5"); },
      [](DialogDriver &d) {
          // With Lock off the right side keeps its starting 10000, shown as 50.0, while 12.5 moves
          // the left to 12.5 * 200 = 2500.
          EXPECT_EQ(d.text(ID_MIX_RIGHT), "50.0");
          EXPECT_EQ(d.position(ID_MIX_RIGHT_BAR), 10000);
          EXPECT_EQ(d.position(ID_MIX_LEFT_BAR), 2500);
          d.type(ID_SPREAD, "25");
      },
      [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.mixLeft, 2500);
         EXPECT_EQ(o.settings.mixRight, 10000);
         EXPECT_EQ(o.settings.stereoSpread, 5000);
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 0u);
     },
     2, [](StimulatorSettings &s) { s.lockLeftRight = 0; }},

    {"TypedValuesAreLimitedToTheMaximumOnly",
     {previewStopped,
      [](DialogDriver &d) {
          d.type(ID_DRIVE_LEFT, "120");
          EXPECT_EQ(d.text(ID_DRIVE_LEFT), "120") << "the box keeps what was typed";
      },
      [](DialogDriver &d) {
          // 120 would be 24000 and is cut to 20000 in the settings, while the box still reads 120.
          // Box and setting may therefore disagree until the text is written again.
          EXPECT_EQ(d.instance().settings<StimulatorSettings>().driveLeft, 20000);
          d.type(ID_MIX_LEFT, "-5");
      },
      [](DialogDriver &d) {
          // There is no lower limit on this path: -5 * 200 = -1000 is stored as it is. Only the
          // bar holds at its minimum, 0.
          EXPECT_EQ(d.instance().settings<StimulatorSettings>().mixLeft, -1000);
          EXPECT_EQ(d.position(ID_MIX_LEFT_BAR), 0);
          d.type(ID_CUTOFF_LEFT, "7500");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.instance().settings<StimulatorSettings>().cutoffLeft, 5000);
          d.type(ID_CUTOFF_LEFT, "20000");
      },
      [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // 20000 Hz would be (20000 - 5000) * 2 = 30000, cut to 20000, which stands for 15000 Hz.
         // The right side has the same value because the lock is on.
         EXPECT_EQ(o.settings.cutoffLeft, 20000);
         EXPECT_EQ(o.settings.cutoffRight, 20000);
     }},

    {"TheHostMarksABoxRed",
     {previewStopped,
      [](DialogDriver &d) {
          // The flag starts as the opposite of what is expected, here and in the next step, so a
          // call that leaves it unset fails the check.
          bool ownBrush = true;
          EXPECT_EQ(d.textColor(ID_DRIVE_LEFT, &ownBrush), RGB(0, 0, 0));
          EXPECT_FALSE(ownBrush);
          d.type(ID_DRIVE_LEFT, "abc");
      },
      [](DialogDriver &d) {
          // The mark is the host's: it puts a control id into the context, and the dialog colours
          // only the box with that id. An id of 0 means no box is marked.
          EXPECT_EQ(d.instance().context().highlightEditId, ID_DRIVE_LEFT);
          bool ownBrush = false;
          EXPECT_EQ(d.textColor(ID_DRIVE_LEFT, &ownBrush), RGB(255, 0, 0));
          EXPECT_TRUE(ownBrush) << "on the white stock brush";
          EXPECT_EQ(d.textColor(ID_MIX_LEFT), RGB(0, 0, 0));
          d.type(ID_DRIVE_LEFT, "150");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.textColor(ID_DRIVE_LEFT), RGB(255, 0, 0)) << "out of range";
          d.type(ID_DRIVE_LEFT, "40");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.instance().context().highlightEditId, 0);
          EXPECT_EQ(d.textColor(ID_DRIVE_LEFT), RGB(0, 0, 0));
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.driveLeft, 8000); },
     // Unlocked: under Lock the host would be asked about the partner box
     // last, and mark that one.
     2, [](StimulatorSettings &s) { s.lockLeftRight = 0; }},

    {"ADraggedThumbReaches20001UntilTheScrollEnds",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          // Dragging can reach the bar's true end, 20001. The dialog stores that raw position for
          // both locked sides, and the text still reads 100.0 because 100.005 is cut to one digit.
          d.scroll(ID_DRIVE_LEFT_BAR, SB_THUMBTRACK, 20001);
      },
      [](DialogDriver &d) {
          auto s = d.instance().settings<StimulatorSettings>();
          EXPECT_EQ(s.driveLeft, 20001);
          EXPECT_EQ(s.driveRight, 20001);
          EXPECT_EQ(d.text(ID_DRIVE_LEFT), "100.0");
          EXPECT_EQ(d.position(ID_DRIVE_RIGHT_BAR), 20001);
          d.scroll(ID_DRIVE_LEFT_BAR, SB_ENDSCROLL);
      },
      [](DialogDriver &d) {
          // The end of the scroll pulls the position back to 20000. Code that reads the settings
          // during a drag must therefore cope with 20001.
          EXPECT_EQ(d.position(ID_DRIVE_LEFT_BAR), 20000);
          d.dragThumb(ID_SPREAD_BAR, 30000);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.driveLeft, 20000);
         EXPECT_EQ(o.settings.driveRight, 20000);
         EXPECT_EQ(o.settings.stereoSpread, 20000);
         // Two messages were sent by hand, the track and the end of the scroll; the other three
         // come from dragThumb.
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 5u) << "one per scroll message";
     }},

    {"LineAndPageStepsStayWithinTheRange",
     {previewStopped,
      [](DialogDriver &d) {
          // Each start value lies closer to a limit than the step is long, except the cutoffs. A
          // page from 19000 passes 20000 and a page back from 1500 passes 0, so both stop at the
          // limit. A line is 10, as the left cutoff shows by going from 0 to 10, so 5 going left
          // stops at 0.
          d.scroll(ID_MIX_LEFT_BAR, SB_PAGERIGHT);
          d.scroll(ID_MIX_RIGHT_BAR, SB_LINELEFT);
          d.scroll(ID_SPREAD_BAR, SB_PAGELEFT);
          d.scroll(ID_CUTOFF_LEFT_BAR, SB_LINERIGHT);
          d.scroll(ID_CUTOFF_RIGHT_BAR, SB_THUMBPOSITION, 3);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.text(ID_MIX_LEFT), "100.0");
          // Zero is written as a bare 0, without the decimal that other percentages have.
          EXPECT_EQ(d.text(ID_MIX_RIGHT), "0");
          EXPECT_EQ(d.text(ID_CUTOFF_LEFT), "5005");
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.mixLeft, 20000);
         EXPECT_EQ(o.settings.mixRight, 0);
         EXPECT_EQ(o.settings.stereoSpread, 0);
         EXPECT_EQ(o.settings.cutoffLeft, 10);
         // The 3 sent with SB_THUMBPOSITION is ignored, unlike the position sent with
         // SB_THUMBTRACK.
         EXPECT_EQ(o.settings.cutoffRight, 7000) << "thumb position keeps the bar where it is";
     },
     2,
     [](StimulatorSettings &s) {
         s = {19000, 5, 10000, 10000, 0, 7000, 1500, 0, 0, 0, 0};
     }},

    {"TickingLockCopiesLeftToRight",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          d.click(ID_LOCK);
      },
      [](DialogDriver &d) {
          // Left is always the source: right mix goes from 9000 down to 3000 and right cutoff from
          // 100 up to 5000, so neither the larger nor the older value wins.
          EXPECT_EQ(d.position(ID_MIX_RIGHT_BAR), 3000);
          EXPECT_EQ(d.position(ID_DRIVE_RIGHT_BAR), 4000);
          EXPECT_EQ(d.position(ID_CUTOFF_RIGHT_BAR), 5000);
          EXPECT_EQ(d.text(ID_MIX_RIGHT), "15.0");
          EXPECT_EQ(d.text(ID_DRIVE_RIGHT), "20.0");
          EXPECT_EQ(d.text(ID_CUTOFF_RIGHT), "7500");
          d.click(ID_LOCK);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // The copied values stay after Lock is unticked; the earlier right side is not kept
         // anywhere to return to.
         EXPECT_EQ(o.settings.mixRight, 3000);
         EXPECT_EQ(o.settings.driveRight, 4000);
         EXPECT_EQ(o.settings.cutoffRight, 5000);
         EXPECT_EQ(o.settings.stereoSpread, 700) << "the spread has no partner";
         EXPECT_EQ(o.settings.lockLeftRight, 0);
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 2u) << "ticking and unticking";
     },
     2,
     [](StimulatorSettings &s) {
         s = {3000, 9000, 4000, 12000, 5000, 100, 700, 0, 0, 0, 0};
     }},

    {"MonoHidesTheRightChannel",
     {previewStopped,
      [](DialogDriver &d) {
          // A mono sound has no right side, no spread and nothing to lock. The L letters go as
          // well, since they only make sense beside an R, but the left units stay. A new control
          // for the right channel belongs in this list.
          for (int id : {ID_DRIVE_RIGHT_BAR, ID_MIX_RIGHT_BAR, ID_CUTOFF_RIGHT_BAR, ID_SPREAD_BAR, ID_DRIVE_RIGHT,
                         ID_MIX_RIGHT, ID_CUTOFF_RIGHT, ID_SPREAD, ID_LOCK, ID_DRIVE_LEFT_LETTER, ID_DRIVE_RIGHT_LETTER,
                         ID_DRIVE_RIGHT_UNIT, ID_CUTOFF_LEFT_LETTER, ID_CUTOFF_RIGHT_LETTER, ID_CUTOFF_RIGHT_UNIT,
                         ID_SPREAD_UNIT,
                         ID_MIX_LEFT_LETTER, ID_MIX_RIGHT_LETTER, ID_MIX_RIGHT_UNIT, ID_SPREAD_HEADING})
              EXPECT_FALSE(d.visible(id)) << id;
          for (int id : {ID_DRIVE_LEFT_BAR, ID_CUTOFF_LEFT_BAR, ID_MIX_LEFT_BAR, ID_DRIVE_LEFT, ID_CUTOFF_LEFT,
                         ID_MIX_LEFT, ID_DRIVE_LEFT_UNIT, ID_CUTOFF_LEFT_UNIT, ID_MIX_LEFT_UNIT, ID_EFFECT_ONLY,
                         ID_BYPASS, ID_PREVIEW, ID_OK, ID_CLOSE, ID_CANCEL, ID_HELP})
              EXPECT_TRUE(d.visible(id)) << id;
          d.click(ID_LOCK);
          // The driver records a click it could not make in refused, so a hidden Lock box adds one
          // entry.
          EXPECT_EQ(d.refused.size(), 1u) << "nobody can tick a hidden box";
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.result, 0); },
     1},

    {"RecallingAPresetShowsIt",
     {previewStopped,
      [](DialogDriver &d) {
          // The numbers after the name and the 3 follow the order of the settings: mix 10000,
          // drive 12000, cutoff 4000, each twice, then spread 18000, lock 1 and effect only 0.
          // Starting from 1 to 7 makes any value that was not loaded stand out.
          previewPlaying(d);
          d.recallPreset("Wider Stereo Image,3,10000,10000,12000,12000,4000,4000,18000,1,0");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.text(ID_SPREAD), "90.0");
          EXPECT_EQ(d.text(ID_CUTOFF_LEFT), "7000");
          EXPECT_EQ(d.text(ID_CUTOFF_RIGHT), "7000");
          EXPECT_EQ(d.text(ID_DRIVE_LEFT), "60.0");
          EXPECT_EQ(d.position(ID_SPREAD_BAR), 18000);
          EXPECT_TRUE(d.checked(ID_LOCK));
          EXPECT_FALSE(d.checked(ID_EFFECT_ONLY));
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // Recalling changes many controls but informs the preview once, not once per control.
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 1u);
         EXPECT_EQ(o.settings.bypass, 1) << "bypass is not part of a preset";
     },
     2, [](StimulatorSettings &s) { s = {1, 2, 3, 4, 5, 6, 7, 0, 1, 0, 1}; }},

    {"StoringAPresetReadsTheControlsBack",
     {previewStopped,
      [](DialogDriver &d) {
          // Makes the settings differ from what the controls show. Notice 101 must store the
          // controls again, so that the host saves what the user sees. Cancel stores nothing, so
          // the 10000 found at the end can only come from the notice.
          StimulatorSettings s = d.instance().settings<StimulatorSettings>();
          s.mixLeft = 12345;  // written behind the dialog's back
          s.effectOnly = 1;
          d.instance().setSettings(s);
          d.presetNotice(101);
      },
      [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.mixLeft, 10000);
         EXPECT_EQ(o.settings.effectOnly, 0);
     }},

    {"EffectOnlyIsItsOwnSwitch",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          d.click(ID_EFFECT_ONLY);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // The preview is playing, so the switch must also report the change, exactly once.
         EXPECT_EQ(o.settings.effectOnly, 1);
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 1u);
     }},
};

class GlistraDialog : public testing::TestWithParam<Scenario> {};

TEST_P(GlistraDialog, Scenario)
{
    // The steps and checks sit in the table; this body only names the plugin whose dialog is to be
    // opened.
    runDialogScenario("glistra", GetParam());
}

// The row's name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there and refuses duplicates, so a new row needs a unique name without spaces.
INSTANTIATE_TEST_SUITE_P(Scenarios, GlistraDialog, testing::ValuesIn(kScenarios),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xfm::test

namespace xfm::test {
namespace {

// Short names for the control kinds, so that the table below keeps a control to a single short
// entry.
constexpr auto PUSH = ControlKind::Push, DEFAULT_PUSH = ControlKind::DefaultPush, CHECK = ControlKind::Check,
               GROUP = ControlKind::Group, LABEL = ControlKind::Label, FRAME = ControlKind::Frame,
               BAR = ControlKind::Bar, EDIT = ControlKind::Edit;

// Each entry is id, caption, kind, then x, y, width and height in dialog units. 0xFFFF, -1 in 16
// bits, marks a caption or group that is not looked up by id; these stay visible in mono too. The
// letters after & are all different, so each shortcut reaches one control. The columns line up: a
// bar ends at 28 + 141 = 169, its box runs from 176 to 203 and the unit starts at 206.
const std::vector<ExpectedControl> kControls = {
    {ID_OK, "OK", DEFAULT_PUSH, 300, 138, 40, 14}, {ID_CLOSE, "Close", PUSH, 300, 154, 40, 14},
    {ID_CANCEL, "Cancel", PUSH, 300, 172, 40, 14}, {ID_HELP, "&Help", PUSH, 300, 189, 40, 14},
    {ID_PREVIEW, "&Preview", PUSH, 252, 189, 40, 14}, {0xFFFF, "S&timulator", GROUP, 4, 2, 218, 128},
    {0xFFFF, "D&rive", LABEL, 28, 16, 0, 0}, {ID_DRIVE_LEFT_LETTER, "L", LABEL, 15, 27, 0, 0},
    {ID_DRIVE_LEFT_BAR, "", BAR, 28, 26, 141, 10},
    {ID_DRIVE_RIGHT_LETTER, "R", LABEL, 15, 39, 0, 0}, {ID_DRIVE_RIGHT_BAR, "", BAR, 28, 38, 141, 10},
    {0xFFFF, "Cutof&f", LABEL, 28, 55, 0, 0}, {ID_CUTOFF_LEFT_LETTER, "L", LABEL, 15, 66, 0, 0},
    {ID_CUTOFF_LEFT_BAR, "", BAR, 28, 65, 141, 10},
    {ID_CUTOFF_RIGHT_LETTER, "R", LABEL, 15, 78, 0, 0}, {ID_CUTOFF_RIGHT_BAR, "", BAR, 28, 77, 141, 10},
    {ID_SPREAD_HEADING, "Stereo Sprea&d", LABEL, 28, 102, 0, 0}, {ID_SPREAD_BAR, "", BAR, 28, 112, 141, 10},
    {0xFFFF, "Mi&x", LABEL, 28, 142, 0, 0}, {ID_MIX_LEFT_LETTER, "L", LABEL, 15, 153, 0, 0},
    {ID_MIX_LEFT_BAR, "", BAR, 28, 152, 141, 10},
    {ID_MIX_RIGHT_LETTER, "R", LABEL, 15, 165, 0, 0}, {ID_MIX_RIGHT_BAR, "", BAR, 28, 164, 141, 10},
    {ID_DRIVE_LEFT, "", EDIT, 176, 25, 27, 12}, {ID_DRIVE_RIGHT, "", EDIT, 176, 38, 27, 12},
    {ID_CUTOFF_LEFT, "", EDIT, 176, 64, 27, 12},
    {ID_CUTOFF_RIGHT, "", EDIT, 176, 77, 27, 12}, {ID_SPREAD, "", EDIT, 176, 111, 27, 12},
    {ID_MIX_LEFT, "", EDIT, 176, 150, 27, 12},
    {ID_MIX_RIGHT, "", EDIT, 176, 163, 27, 12},
    {ID_DRIVE_LEFT_UNIT, "%", LABEL, 206, 26, 0, 0}, {ID_DRIVE_RIGHT_UNIT, "%", LABEL, 206, 40, 0, 0},
    {ID_CUTOFF_LEFT_UNIT, "Hz", LABEL, 206, 65, 0, 0},
    {ID_CUTOFF_RIGHT_UNIT, "Hz", LABEL, 206, 79, 0, 0}, {ID_SPREAD_UNIT, "%", LABEL, 206, 112, 0, 0},
    {ID_MIX_LEFT_UNIT, "%", LABEL, 206, 152, 0, 0},
    {ID_MIX_RIGHT_UNIT, "%", LABEL, 206, 165, 0, 0},
    {ID_LOCK, "&Lock Left/Right", CHECK, 30, 191, 64, 8}, {ID_EFFECT_ONLY, "&Effect Only", CHECK, 147, 191, 64, 8},
    {ID_BYPASS, "&Bypass", CHECK, 253, 179, 38, 8}, {ID_PRESET_FRAME, "", FRAME, 231, 3, 109, 127},
};

TEST(GlistraDialogTemplate, MatchesTheControlTable)
{
    // 344 by 207 is the size of the dialog. The buttons and the preset frame on the right end at
    // 340, four units inside it.
    expectTemplate(dialogTemplate("glistra"), "Glistra", 344, 207, kControls);
}

TEST(GlistraDialogStart, EndsCleanlyWhenItsMemoryCannotBeHad)
{
    expectCleanStartFailures("glistra");
}

#ifndef _WIN32
TEST(GlistraDialogStart, PaintingValidatesTheWindow)
{
    Instance instance(plugin("glistra"));
    instance.init();
    DialogDriver driver(instance);
    driver.run({[](DialogDriver &d) {
                    // Marks the whole window as needing paint, then sends WM_PAINT by hand.
                    // Windows keeps sending WM_PAINT while any area is still marked, so a handler
                    // that returned without validating the window would be called forever.
                    InvalidateRect(d.dialog(), nullptr, TRUE);
                    EXPECT_EQ(plugin("glistra").dialogProc(d.dialog(), WM_PAINT, 0, 0), 0);
                    EXPECT_FALSE(xfmWindowNeedsPaint(d.dialog()));
                },
                [](DialogDriver &d) { d.click(ID_OK); }});
}
#endif

TEST(GlistraDialogStart, NoDialogWithoutTheLibrarysOwnModule)
{
    Instance instance(plugin("glistra"));
    instance.init();
    // The null module must end setup with -1 before the host hears of a dialog: an empty call
    // record means that no window was registered.
    EXPECT_EQ(instance.library().setup(nullptr, nullptr, &instance.context()), -1);
    EXPECT_TRUE(instance.calls.empty());
}

#ifdef _WIN32
TEST(GlistraDialogOnScreen, Screenshot)
{
    // The preset gives the picture known contents: drive 18000 is 90.0, cutoff 5000 is 7500 and
    // spread 7400 is 37.0.
    screenshotDialog("glistra", "Aggressive Drive,3,6000,6000,18000,18000,5000,5000,7400,1,0");
}
#endif

}  // namespace
}  // namespace xfm::test
