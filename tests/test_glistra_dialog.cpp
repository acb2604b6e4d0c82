// glistra's settings dialog, used as a person and a host would use it. The
// scenario table runs against the platform stand-in on Linux and against
// the real dialog in a window under Wine.
#include <cstdio>
#include <cstring>
#include <optional>

#include "glistra/settings.h"
#include "host/dialog.h"
#include "tests/dialog_support.h"

#ifndef _WIN32
#  include "platform/dialog_testing.h"
#endif

namespace xfm::test {
namespace {

using Outcome = DialogOutcome<StimulatorSettings>;
using Scenario = DialogScenario<StimulatorSettings>;

// Ids of the dialog's controls.
enum {
    OK = 1, CANCEL = 2, CLOSE = 8, PREVIEW = 9, HELP = 300,
    DRIVE_L_BAR = 1045, DRIVE_R_BAR = 1049, CUTOFF_L_BAR = 1061, CUTOFF_R_BAR = 1048, SPREAD_BAR = 1051,
    MIX_L_BAR = 1046, MIX_R_BAR = 1050,
    DRIVE_L = 110, DRIVE_R = 113, CUTOFF_L = 111, CUTOFF_R = 112, SPREAD = 116, MIX_L = 114, MIX_R = 115,
    LOCK = 1030, EFFECT_ONLY = 1031, BYPASS = 1056, PANEL_NAME = 1005,
};

const Scenario kScenarios[] = {
    {"OpensShowingTheSettings",
     {previewStopped,
      [](DialogDriver &d) {
          for (int bar : {DRIVE_L_BAR, DRIVE_R_BAR, CUTOFF_L_BAR, CUTOFF_R_BAR, SPREAD_BAR, MIX_L_BAR, MIX_R_BAR}) {
              SCROLLINFO info = d.scrollInfo(bar);
              EXPECT_EQ(info.nMin, 0) << bar;
              EXPECT_EQ(info.nMax, 22000) << bar;
              EXPECT_EQ(info.nPage, 2000u) << bar;
          }
          EXPECT_EQ(d.position(DRIVE_L_BAR), 4000);
          EXPECT_EQ(d.position(CUTOFF_R_BAR), 12000);
          EXPECT_EQ(d.position(MIX_R_BAR), 17060);
          EXPECT_EQ(d.text(DRIVE_L), "20.0");
          EXPECT_EQ(d.text(CUTOFF_L), "5000");
          EXPECT_EQ(d.text(CUTOFF_R), "11000");
          EXPECT_EQ(d.text(MIX_R), "85.3");
          EXPECT_EQ(d.text(SPREAD), "100.0");
          EXPECT_EQ(d.text(PREVIEW), "&Preview");
          EXPECT_FALSE(d.checked(LOCK));
          EXPECT_TRUE(d.checked(EFFECT_ONLY));
          EXPECT_TRUE(d.checked(BYPASS));
          EXPECT_TRUE(d.visible(DRIVE_R_BAR));
          EXPECT_TRUE(d.visible(LOCK));
          // The state attached to the window.
          auto *state = reinterpret_cast<const DialogState *>(GetWindowLongPtrA(d.dialog(), GWLP_USERDATA));
          ASSERT_NE(state, nullptr);
          EXPECT_NE(state->self, nullptr);
          EXPECT_EQ(state->context, &d.instance().context());
          EXPECT_EQ(state->settingsHandle, d.instance().context().settingsHandle);
          EXPECT_EQ(d.instance().settingsBlock().lockCount(), 1u) << "held while the dialog is open";
      },
      [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 0);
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
         EXPECT_EQ(panel.commandId, 1026);
         EXPECT_EQ(panel.frameId, 1032);
         EXPECT_TRUE(panel.zeroPadding);
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 0u) << "Cancel leaves the preview alone";
     },
     2,
     [](StimulatorSettings &s) {
         s = {15060, 17060, 4000, 9920, 0, 12000, 20000, 0, 1, 0, 1};
     }},

    {"ConfirmsAtOnceWhenTheHostSetsBit31",
     {[](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 1);
         EXPECT_FALSE(o.driver.leftOpen());
         EXPECT_EQ(o.settings.mixLeft, 20001) << "the controls were stored: the bar's end, not 25000";
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 1u);
     },
     2, [](StimulatorSettings &s) { s.mixLeft = 25000; }, XFM_FLAG_CONFIRM_AT_ONCE},

    {"OkStoresTheControls",
     {previewStopped, [](DialogDriver &d) { d.click(OK); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 1);
         EXPECT_EQ(o.settings.cutoffLeft, 20001);
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 1u);
     },
     2, [](StimulatorSettings &s) { s.cutoffLeft = 30000; }},

    {"CloseStoresTheControlsToo",
     {previewStopped, [](DialogDriver &d) { d.click(EFFECT_ONLY); }, [](DialogDriver &d) { d.click(CLOSE); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 2);
         EXPECT_EQ(o.settings.effectOnly, 1);
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 1u);
     }},

    {"CancelKeepsWhatWasAlreadyWritten",
     {previewStopped, [](DialogDriver &d) { d.type(DRIVE_L, "30"); }, [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 0);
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
          d.focus(PANEL_NAME);
          d.pressKey(VK_RETURN);
      },
      [](DialogDriver &) {},  // the dialog posted its command behind the key
      [](DialogDriver &d) {
          EXPECT_TRUE(IsWindow(d.dialog())) << "the dialog stays open";
          HWND panel = d.item(PANEL_NAME);
          LPARAM expected = LPARAM((reinterpret_cast<uintptr_t>(panel) & 0xFFFF) | (2u << 16));
          auto posted = std::find_if(d.messages.begin(), d.messages.end(), [&](const DialogDriver::Message &m) {
              return m.message == WM_COMMAND && m.wParam == PANEL_NAME && m.lParam == expected;
          });
          EXPECT_NE(posted, d.messages.end()) << "the host gets command 1005";
          d.click(CANCEL);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 0);
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 1u) << "OK stopped the preview all the same";
     }},

    {"HelpButtonAndF1OpenTheHostsHelp",
     {previewStopped, [](DialogDriver &d) { d.click(HELP); },
      [](DialogDriver &d) {
          d.focus(MIX_L);
          d.pressF1();
      },
      [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         auto help = o.calls(Call::Kind::Help);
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
          d.click(PREVIEW);
          EXPECT_EQ(d.text(PREVIEW), "&Preview") << "until the host says it started";
      },
      [](DialogDriver &d) {
          d.previewNotice(1);
          EXPECT_EQ(d.text(PREVIEW), "&Stop");
          d.previewNotice(5);
          EXPECT_EQ(d.text(PREVIEW), "&Stop") << "code 5 means nothing";
      },
      [](DialogDriver &d) { d.click(PREVIEW); },
      [](DialogDriver &d) {
          d.previewNotice(3);
          EXPECT_EQ(d.text(PREVIEW), "&Preview");
          d.previewNotice(4);
      },
      [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         auto started = o.calls(Call::Kind::StartPreview);
         ASSERT_EQ(started.size(), 1u);
         EXPECT_EQ(started[0].a, 32);
         EXPECT_EQ(started[0].b, 4);
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 2u) << "the button while playing, and notice 4";
         EXPECT_EQ(o.settings.previewActive, 0);
     }},

    {"PreviewActiveIsSetByTheButtonAndTheStartNotice",
     {previewStopped, [](DialogDriver &d) { d.click(PREVIEW); }, [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.previewActive, 1); }},

    {"BypassTellsAPlayingPreviewOnly",
     {previewStopped, [](DialogDriver &d) { d.click(BYPASS); },
      [](DialogDriver &d) {
          EXPECT_EQ(d.instance().callsOf(Call::Kind::PreviewChanged).size(), 0u);
          previewPlaying(d);
          d.click(BYPASS);
      },
      previewStopped, [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         auto changed = o.calls(Call::Kind::PreviewChanged);
         ASSERT_EQ(changed.size(), 1u);
         EXPECT_EQ(changed[0].a, 1);
         EXPECT_EQ(o.settings.bypass, 0);
     }},

    {"LeavingAnEditBoxAsksTheHostOnceAndChangesNothing",
     {previewStopped, [](DialogDriver &d) { d.focus(DRIVE_L); },
      [](DialogDriver &d) {
          d.instance().calls.clear();
          d.focus(EFFECT_ONLY);
      },
      [](DialogDriver &d) {
          auto asked = d.instance().callsOf(Call::Kind::EditValue);
          ASSERT_EQ(asked.size(), 1u);
          EXPECT_EQ(asked[0].a, int64_t(MAKEWPARAM(DRIVE_L, EN_KILLFOCUS)));
          EXPECT_EQ(asked[0].low, 0.0);
          EXPECT_EQ(asked[0].high, 100.0);
          EXPECT_EQ(d.instance().calls.size(), 1u) << "and nothing else";
          d.click(CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.driveLeft, 10000); }},

    {"TypingIntoALockedBoxMovesBothSides",
     {previewStopped,
      [](DialogDriver &d) {
          d.instance().calls.clear();
          d.type(DRIVE_L, "90");
      },
      [](DialogDriver &d) {
          // Every notice of either box goes to the host; the typed change is
          // asked for twice, the echo into the partner box once.
          std::vector<int64_t> asked;
          for (const Call &call : d.instance().callsOf(Call::Kind::EditValue))
              asked.push_back(call.a);
          EXPECT_EQ(asked, (std::vector<int64_t>{MAKEWPARAM(DRIVE_L, EN_SETFOCUS), MAKEWPARAM(DRIVE_L, EN_UPDATE),
                                                 MAKEWPARAM(DRIVE_L, EN_CHANGE), MAKEWPARAM(DRIVE_L, EN_CHANGE),
                                                 MAKEWPARAM(DRIVE_R, EN_UPDATE), MAKEWPARAM(DRIVE_R, EN_CHANGE)}));
          EXPECT_EQ(d.position(DRIVE_L_BAR), 18000);
          EXPECT_EQ(d.position(DRIVE_R_BAR), 18000);
          EXPECT_EQ(d.text(DRIVE_R), "90") << "the typed text, not a reformatted number";
          EXPECT_EQ(d.text(DRIVE_L), "90");
          d.type(CUTOFF_R, "8000.5");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.text(CUTOFF_L), "8000.5");
          d.click(CANCEL);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.driveLeft, 18000);
         EXPECT_EQ(o.settings.driveRight, 18000);
         EXPECT_EQ(o.settings.cutoffLeft, 6001);
         EXPECT_EQ(o.settings.cutoffRight, 6001);
     }},

    {"TypingWithLockOffTouchesOneSide",
     {previewStopped, [](DialogDriver &d) { d.type(MIX_L, "12.5"); },
      [](DialogDriver &d) {
          EXPECT_EQ(d.text(MIX_R), "50.0");
          EXPECT_EQ(d.position(MIX_R_BAR), 10000);
          EXPECT_EQ(d.position(MIX_L_BAR), 2500);
          d.type(SPREAD, "25");
      },
      [](DialogDriver &d) { d.click(CANCEL); }},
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
          d.type(DRIVE_L, "120");
          EXPECT_EQ(d.text(DRIVE_L), "120") << "the box keeps what was typed";
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.instance().settings<StimulatorSettings>().driveLeft, 20000);
          d.type(MIX_L, "-5");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.instance().settings<StimulatorSettings>().mixLeft, -1000);
          EXPECT_EQ(d.position(MIX_L_BAR), 0);
          d.type(CUTOFF_L, "7500");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.instance().settings<StimulatorSettings>().cutoffLeft, 5000);
          d.type(CUTOFF_L, "20000");
      },
      [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.cutoffLeft, 20000);
         EXPECT_EQ(o.settings.cutoffRight, 20000);
     }},

    {"TheHostMarksABoxRed",
     {previewStopped,
      [](DialogDriver &d) {
          bool ownBrush = true;
          EXPECT_EQ(d.textColor(DRIVE_L, &ownBrush), RGB(0, 0, 0));
          EXPECT_FALSE(ownBrush);
          d.type(DRIVE_L, "abc");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.instance().context().highlightEditId, DRIVE_L);
          bool ownBrush = false;
          EXPECT_EQ(d.textColor(DRIVE_L, &ownBrush), RGB(255, 0, 0));
          EXPECT_TRUE(ownBrush) << "on the white stock brush";
          EXPECT_EQ(d.textColor(MIX_L), RGB(0, 0, 0));
          d.type(DRIVE_L, "150");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.textColor(DRIVE_L), RGB(255, 0, 0)) << "out of range";
          d.type(DRIVE_L, "40");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.instance().context().highlightEditId, 0);
          EXPECT_EQ(d.textColor(DRIVE_L), RGB(0, 0, 0));
          d.click(CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.driveLeft, 8000); },
     // Unlocked: under Lock the host would be asked about the partner box
     // last, and mark that one.
     2, [](StimulatorSettings &s) { s.lockLeftRight = 0; }},

    {"ADraggedThumbReaches20001UntilTheScrollEnds",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          d.scroll(DRIVE_L_BAR, SB_THUMBTRACK, 20001);
      },
      [](DialogDriver &d) {
          auto s = d.instance().settings<StimulatorSettings>();
          EXPECT_EQ(s.driveLeft, 20001);
          EXPECT_EQ(s.driveRight, 20001);
          EXPECT_EQ(d.text(DRIVE_L), "100.0");
          EXPECT_EQ(d.position(DRIVE_R_BAR), 20001);
          d.scroll(DRIVE_L_BAR, SB_ENDSCROLL);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.position(DRIVE_L_BAR), 20000);
          d.dragThumb(SPREAD_BAR, 30000);
      },
      previewStopped, [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.driveLeft, 20000);
         EXPECT_EQ(o.settings.driveRight, 20000);
         EXPECT_EQ(o.settings.stereoSpread, 20000);
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 5u) << "one per scroll message";
     }},

    {"LineAndPageStepsStayWithinTheRange",
     {previewStopped,
      [](DialogDriver &d) {
          d.scroll(MIX_L_BAR, SB_PAGERIGHT);
          d.scroll(MIX_R_BAR, SB_LINELEFT);
          d.scroll(SPREAD_BAR, SB_PAGELEFT);
          d.scroll(CUTOFF_L_BAR, SB_LINERIGHT);
          d.scroll(CUTOFF_R_BAR, SB_THUMBPOSITION, 3);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.text(MIX_L), "100.0");
          EXPECT_EQ(d.text(MIX_R), "0");
          EXPECT_EQ(d.text(CUTOFF_L), "5005");
          d.click(CANCEL);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.mixLeft, 20000);
         EXPECT_EQ(o.settings.mixRight, 0);
         EXPECT_EQ(o.settings.stereoSpread, 0);
         EXPECT_EQ(o.settings.cutoffLeft, 10);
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
          d.click(LOCK);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.position(MIX_R_BAR), 3000);
          EXPECT_EQ(d.position(DRIVE_R_BAR), 4000);
          EXPECT_EQ(d.position(CUTOFF_R_BAR), 5000);
          EXPECT_EQ(d.text(MIX_R), "15.0");
          EXPECT_EQ(d.text(DRIVE_R), "20.0");
          EXPECT_EQ(d.text(CUTOFF_R), "7500");
          d.click(LOCK);
      },
      previewStopped, [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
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
          for (int id : {1049, 1050, 1048, 1051, 113, 115, 112, 116, 1030, 1078, 1079, 1068, 1080, 1081, 1067, 1071,
                         1082, 1083, 1070, 1084})
              EXPECT_FALSE(d.visible(id)) << id;
          for (int id : {1045, 1061, 1046, 110, 111, 114, 1065, 1066, 1069, 1031, 1056, 9, 1, 8, 2, 300})
              EXPECT_TRUE(d.visible(id)) << id;
          d.click(LOCK);
          EXPECT_EQ(d.refused.size(), 1u) << "nobody can tick a hidden box";
          d.click(CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.result, 0); },
     1},

    {"RecallingAPresetShowsIt",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          d.recallPreset("Wider Stereo Image,3,10000,10000,12000,12000,4000,4000,18000,1,0");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.text(SPREAD), "90.0");
          EXPECT_EQ(d.text(CUTOFF_L), "7000");
          EXPECT_EQ(d.text(CUTOFF_R), "7000");
          EXPECT_EQ(d.text(DRIVE_L), "60.0");
          EXPECT_EQ(d.position(SPREAD_BAR), 18000);
          EXPECT_TRUE(d.checked(LOCK));
          EXPECT_FALSE(d.checked(EFFECT_ONLY));
      },
      previewStopped, [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 1u);
         EXPECT_EQ(o.settings.bypass, 1) << "bypass is not part of a preset";
     },
     2, [](StimulatorSettings &s) { s = {1, 2, 3, 4, 5, 6, 7, 0, 1, 0, 1}; }},

    {"StoringAPresetReadsTheControlsBack",
     {previewStopped,
      [](DialogDriver &d) {
          StimulatorSettings s = d.instance().settings<StimulatorSettings>();
          s.mixLeft = 12345;  // written behind the dialog's back
          s.effectOnly = 1;
          d.instance().setSettings(s);
          d.presetNotice(101);
      },
      [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.mixLeft, 10000);
         EXPECT_EQ(o.settings.effectOnly, 0);
     }},

    {"EffectOnlyIsItsOwnSwitch",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          d.click(EFFECT_ONLY);
      },
      previewStopped, [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.effectOnly, 1);
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 1u);
     }},
};

class GlistraDialog : public testing::TestWithParam<Scenario> {};

TEST_P(GlistraDialog, Scenario)
{
    runDialogScenario("glistra", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GlistraDialog, testing::ValuesIn(kScenarios),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xfm::test

namespace xfm::test {
namespace {

constexpr auto PUSH = ControlKind::Push, DEFAULT_PUSH = ControlKind::DefaultPush, CHECK = ControlKind::Check,
               GROUP = ControlKind::Group, LABEL = ControlKind::Label, FRAME = ControlKind::Frame,
               BAR = ControlKind::Bar, EDIT = ControlKind::Edit;

const std::vector<ExpectedControl> kControls = {
    {1, "OK", DEFAULT_PUSH, 300, 138, 40, 14}, {8, "Close", PUSH, 300, 154, 40, 14},
    {2, "Cancel", PUSH, 300, 172, 40, 14}, {300, "&Help", PUSH, 300, 189, 40, 14},
    {9, "&Preview", PUSH, 252, 189, 40, 14}, {0xFFFF, "S&timulator", GROUP, 4, 2, 218, 128},
    {0xFFFF, "D&rive", LABEL, 28, 16, 0, 0}, {1078, "L", LABEL, 15, 27, 0, 0}, {1045, "", BAR, 28, 26, 141, 10},
    {1079, "R", LABEL, 15, 39, 0, 0}, {1049, "", BAR, 28, 38, 141, 10},
    {0xFFFF, "Cutof&f", LABEL, 28, 55, 0, 0}, {1080, "L", LABEL, 15, 66, 0, 0}, {1061, "", BAR, 28, 65, 141, 10},
    {1081, "R", LABEL, 15, 78, 0, 0}, {1048, "", BAR, 28, 77, 141, 10},
    {1084, "Stereo Sprea&d", LABEL, 28, 102, 0, 0}, {1051, "", BAR, 28, 112, 141, 10},
    {0xFFFF, "Mi&x", LABEL, 28, 142, 0, 0}, {1082, "L", LABEL, 15, 153, 0, 0}, {1046, "", BAR, 28, 152, 141, 10},
    {1083, "R", LABEL, 15, 165, 0, 0}, {1050, "", BAR, 28, 164, 141, 10},
    {110, "", EDIT, 176, 25, 27, 12}, {113, "", EDIT, 176, 38, 27, 12}, {111, "", EDIT, 176, 64, 27, 12},
    {112, "", EDIT, 176, 77, 27, 12}, {116, "", EDIT, 176, 111, 27, 12}, {114, "", EDIT, 176, 150, 27, 12},
    {115, "", EDIT, 176, 163, 27, 12},
    {1065, "%", LABEL, 206, 26, 0, 0}, {1068, "%", LABEL, 206, 40, 0, 0}, {1066, "Hz", LABEL, 206, 65, 0, 0},
    {1067, "Hz", LABEL, 206, 79, 0, 0}, {1071, "%", LABEL, 206, 112, 0, 0}, {1069, "%", LABEL, 206, 152, 0, 0},
    {1070, "%", LABEL, 206, 165, 0, 0},
    {1030, "&Lock Left/Right", CHECK, 30, 191, 64, 8}, {1031, "&Effect Only", CHECK, 147, 191, 64, 8},
    {1056, "&Bypass", CHECK, 253, 179, 38, 8}, {1032, "", FRAME, 231, 3, 109, 127},
};

TEST(GlistraDialogTemplate, MatchesTheControlTable)
{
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
                    InvalidateRect(d.dialog(), nullptr, TRUE);
                    EXPECT_EQ(plugin("glistra").dialogProc(d.dialog(), WM_PAINT, 0, 0), 0);
                    EXPECT_FALSE(xfmWindowNeedsPaint(d.dialog()));
                },
                [](DialogDriver &d) { d.click(OK); }});
}
#endif

TEST(GlistraDialogStart, NoDialogWithoutTheLibrarysOwnModule)
{
    Instance instance(plugin("glistra"));
    instance.init();
    EXPECT_EQ(instance.library().setup(nullptr, nullptr, &instance.context()), -1);
    EXPECT_TRUE(instance.calls.empty());
}

#ifdef _WIN32
TEST(GlistraDialogOnScreen, Screenshot)
{
    screenshotDialog("glistra", "Aggressive Drive,3,6000,6000,18000,18000,5000,5000,7400,1,0");
}
#endif

}  // namespace
}  // namespace xfm::test
