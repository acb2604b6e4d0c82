// corvane's settings dialog, used as a person and a host would use it. The
// scenario table runs against the platform stand-in on Linux and against
// the real dialog in a window under Wine.
#include "corvane/settings.h"
#include "host/dialog.h"
#include "tests/dialog_support.h"

namespace xfm::test {
namespace {

using Outcome = DialogOutcome<EchoSettings>;
using Scenario = DialogScenario<EchoSettings>;

// Ids of the dialog's controls.
enum {
    OK = 1, CANCEL = 2, CLOSE = 8, PREVIEW = 9,
    DECAY_L_BAR = 1045, DECAY_R_BAR = 1046, DELAY_L_BAR = 1048, DELAY_R_BAR = 1049,
    VOLUME_L_BAR = 1057, VOLUME_R_BAR = 1058,
    DECAY_L = 110, DECAY_R = 111, MS_L = 112, MS_R = 113, VOLUME_L = 114, VOLUME_R = 115,
    BPM_L = 116, BPM_R = 117, HZ_L = 118, HZ_R = 119,
    LOCK = 1030, BOUNCE = 1031, CONTINUE = 1033, ENABLE_EQ = 1034, MONO = 1035, INVERT = 1036, SWAP = 1037,
    EFFECT_ONLY = 1038, BYPASS = 1056, FLAT = 1029,
};

// The bands, 31 Hz to 16 kHz: bar and value label.
constexpr int kBandBars[EQ_BANDS] = {1075, 1076, 1078, 1079, 1080, 1081, 1082, 1083, 1086, 1087};
constexpr int kBandLabels[EQ_BANDS] = {1077, 1084, 1085, 1088, 1089, 1090, 1091, 1092, 1093, 1094};

EchoSettings now(DialogDriver &d) { return d.instance().settings<EchoSettings>(); }

std::size_t previewChanges(DialogDriver &d) { return d.instance().callsOf(Call::Kind::PreviewChanged).size(); }

// The boxes the host was asked about, in order: the control and the notice.
std::vector<std::pair<int, int>> askedAbout(const Instance &instance)
{
    std::vector<std::pair<int, int>> asked;
    for (const Call &call : instance.callsOf(Call::Kind::EditValue))
        asked.emplace_back(LOWORD(call.a), HIWORD(call.a));
    return asked;
}

void sendScroll(DialogDriver &d, UINT message, int code, HWND from)
{
    SendMessageA(d.dialog(), message, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(from));
}

// Both delays with their bars and their three boxes, left then right.
struct DelayShown {
    double ms;
    int position;
    const char *msText, *bpmText, *hzText;
};

void expectDelays(DialogDriver &d, const DelayShown &left, const DelayShown &right)
{
    EXPECT_EQ(now(d).delayLeft, left.ms);
    EXPECT_EQ(d.position(DELAY_L_BAR), left.position);
    EXPECT_EQ(d.text(MS_L), left.msText);
    EXPECT_EQ(d.text(BPM_L), left.bpmText);
    EXPECT_EQ(d.text(HZ_L), left.hzText);
    EXPECT_EQ(now(d).delayRight, right.ms);
    EXPECT_EQ(d.position(DELAY_R_BAR), right.position);
    EXPECT_EQ(d.text(MS_R), right.msText);
    EXPECT_EQ(d.text(BPM_R), right.bpmText);
    EXPECT_EQ(d.text(HZ_R), right.hzText);
}

// Settings no factory preset holds: every box differs from its partner.
void unusual(EchoSettings &s)
{
    s.decayLeft = 11250, s.decayRight = 8250;
    s.delayLeft = 272.727, s.delayRight = 340.001;
    s.initialVolumeLeft = 150000, s.initialVolumeRight = 12000;
    const int32_t cuts[EQ_BANDS] = {4711, 4500, 0, 0, 0, 0, 0, 0, 0, 15000};
    std::copy(std::begin(cuts), std::end(cuts), s.eqCut);
    s.continueBeyondSelection = 1, s.enableEq = 1, s.effectOnly = 1, s.lockLeftRight = 0, s.monoEcho = 1;
    s.echoBounce = 0, s.swapEchoChannels = 1, s.phaseInvert = 1, s.bypass = 1;
}

void unlocked(EchoSettings &s) { s.lockLeftRight = 0; }

const Scenario kScenarios[] = {
    {"OpensShowingTheSettings",
     {previewStopped,
      [](DialogDriver &d) {
          for (int bar : {DECAY_L_BAR, DECAY_R_BAR, DELAY_L_BAR, DELAY_R_BAR, VOLUME_L_BAR, VOLUME_R_BAR}) {
              SCROLLINFO info = d.scrollInfo(bar);
              EXPECT_EQ(info.nMin, 0) << bar;
              EXPECT_EQ(info.nMax, 16500) << bar;
              EXPECT_EQ(info.nPage, 1500u) << bar;
          }
          for (int bar : kBandBars) {
              SCROLLINFO info = d.scrollInfo(bar);
              EXPECT_EQ(info.nMin, 0) << bar;
              EXPECT_EQ(info.nMax, 18500) << bar;
              EXPECT_EQ(info.nPage, 3500u) << bar;
              EXPECT_TRUE(d.enabled(bar)) << bar;
          }
          EXPECT_EQ(d.position(DECAY_L_BAR), 11250);
          EXPECT_EQ(d.position(DECAY_R_BAR), 8250);
          EXPECT_EQ(d.position(VOLUME_L_BAR), 15001) << "1000 % puts the bar at its end";
          EXPECT_EQ(d.position(VOLUME_R_BAR), 12000);
          expectDelays(d, {272.727, 1363, "272.7", "220.00", "3.666"}, {340.001, 1700, "340.0", "176.47", "2.941"});
          EXPECT_EQ(d.text(DECAY_L), "75.0");
          EXPECT_EQ(d.text(DECAY_R), "55.0");
          EXPECT_EQ(d.text(VOLUME_L), "1000.0") << "the true percentage";
          EXPECT_EQ(d.text(VOLUME_R), "80.0");
          EXPECT_EQ(d.position(kBandBars[0]), 4711);
          EXPECT_EQ(d.position(kBandBars[9]), 15000);
          EXPECT_EQ(d.text(kBandLabels[0]), "-4.7");
          EXPECT_EQ(d.text(kBandLabels[1]), "-4.5");
          EXPECT_EQ(d.text(kBandLabels[2]), "0");
          EXPECT_EQ(d.text(kBandLabels[9]), "-15.0");
          EXPECT_TRUE(d.enabled(FLAT));
          for (int box : {CONTINUE, ENABLE_EQ, EFFECT_ONLY, MONO, SWAP, INVERT, BYPASS})
              EXPECT_TRUE(d.checked(box)) << box;
          for (int box : {LOCK, BOUNCE})
              EXPECT_FALSE(d.checked(box)) << box;
          EXPECT_TRUE(d.visible(DELAY_R_BAR));
          EXPECT_TRUE(d.visible(LOCK));
          EXPECT_EQ(d.instance().settingsBlock().lockCount(), 1u) << "held while the dialog is open";
      },
      [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 0);
         ASSERT_TRUE(o.instance.presetPanel.has_value());
         EXPECT_EQ(o.instance.presetPanel->sectionName, "Corvane v1.11");
         EXPECT_EQ(o.instance.presetPanel->commandId, 1026);
         EXPECT_EQ(o.instance.presetPanel->frameId, 1032);
     },
     2, unusual},

    {"OpensWithTheEqualizerOff",
     {previewStopped,
      [](DialogDriver &d) {
          for (int k = 0; k < EQ_BANDS; k++) {
              EXPECT_FALSE(d.enabled(kBandBars[k])) << k;
              EXPECT_EQ(d.text(kBandLabels[k]), "0") << "although the cut is kept";
          }
          EXPECT_EQ(d.position(kBandBars[0]), 4711) << "the bar still has its position";
          EXPECT_FALSE(d.enabled(FLAT));
          EXPECT_FALSE(d.checked(ENABLE_EQ));
          d.click(CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.eqCut[0], 4711); },
     2,
     [](EchoSettings &s) {
         unusual(s);
         s.enableEq = 0;
     }},

    {"OkAndCloseReadNothingBack",
     {previewStopped,
      [](DialogDriver &d) {
          d.presetNotice(101);
          EXPECT_EQ(now(d).initialVolumeLeft, 150000) << "the preset stored is what the settings hold";
          d.click(CLOSE);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 2);
         EXPECT_EQ(o.settings.initialVolumeLeft, 150000) << "not the bar's end";
         EXPECT_EQ(o.settings.delayLeft, 272.727) << "not the bar's 272.6";
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 1u);
     },
     2, unusual},

    {"ConfirmsAtOnceWhenTheHostSetsBit31",
     {[](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 1);
         EXPECT_EQ(o.settings.initialVolumeLeft, 150000);
     },
     2, unusual, XFM_FLAG_CONFIRM_AT_ONCE},

    {"TypedDecayAbove100IsTakenAs100",
     {previewStopped,
      [](DialogDriver &d) {
          d.type(DECAY_L, "150");
          EXPECT_EQ(now(d).decayLeft, 15000);
          EXPECT_EQ(d.position(DECAY_L_BAR), 15000) << "the bar's end";
          EXPECT_EQ(d.text(DECAY_L), "150") << "the box keeps what was typed";
          EXPECT_EQ(d.text(DECAY_R), "150") << "under Lock the partner gets the typed text";
          EXPECT_EQ(now(d).decayRight, 15000);
          d.type(DECAY_R, "-5");
      },
      [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.decayRight, -750) << "below the range: stored as converted";
         EXPECT_EQ(o.settings.decayLeft, -750);
     }},

    {"TypedInitialVolumeIsNotLimited",
     {previewStopped, [](DialogDriver &d) { d.type(VOLUME_R, "500.5"); },
      [](DialogDriver &d) {
          EXPECT_EQ(d.position(VOLUME_R_BAR), 15001) << "at its end";
          EXPECT_EQ(d.text(VOLUME_L), "100.0") << "Lock is off";
          d.click(CANCEL);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.initialVolumeRight, 75075);
         EXPECT_EQ(o.settings.initialVolumeLeft, 15000);
     },
     2, unlocked},

    {"ZeroMillisecondsStoresTheShortestDelay",
     {previewStopped,
      [](DialogDriver &d) {
          d.type(MS_L, "0");
          EXPECT_EQ(now(d).delayLeft, 1e-9);
          EXPECT_EQ(d.position(DELAY_L_BAR), 0);
          EXPECT_EQ(d.text(MS_L), "0") << "the box typed into is not rewritten";
          EXPECT_EQ(d.text(MS_R), "0");
          EXPECT_EQ(now(d).delayRight, 1e-9);
          d.click(CANCEL);
      }}},

    {"TypedBeatsPerMinuteUnderLockRecomputeEveryOtherView",
     {previewStopped,
      [](DialogDriver &d) {
          d.instance().calls.clear();
          d.type(BPM_L, "120");
      },
      [](DialogDriver &d) {
          expectDelays(d, {500.0, 2500, "500.0", "120", "2.000"}, {500.0, 2500, "500.0", "120", "2.000"});
          // The typed box is asked about twice; then, each once, the
          // partner's bpm box (the typed text), its ms and Hz boxes, and
          // the own ms and Hz boxes.
          using P = std::pair<int, int>;
          EXPECT_EQ(askedAbout(d.instance()),
                    (std::vector<P>{{BPM_L, EN_SETFOCUS}, {BPM_L, EN_UPDATE}, {BPM_L, EN_CHANGE}, {BPM_L, EN_CHANGE},
                                    {BPM_R, EN_UPDATE}, {BPM_R, EN_CHANGE}, {MS_R, EN_UPDATE}, {MS_R, EN_CHANGE},
                                    {HZ_R, EN_UPDATE}, {HZ_R, EN_CHANGE}, {MS_L, EN_UPDATE}, {MS_L, EN_CHANGE},
                                    {HZ_L, EN_UPDATE}, {HZ_L, EN_CHANGE}}));
          auto asked = d.instance().callsOf(Call::Kind::EditValue);
          EXPECT_EQ(asked[3].low, 1.0);
          EXPECT_EQ(asked[3].high, 6000000.0);
          d.type(HZ_R, "4");
      },
      [](DialogDriver &d) {
          expectDelays(d, {250.0, 1250, "250.0", "240.00", "4"}, {250.0, 1250, "250.0", "240.00", "4"});
          d.type(MS_R, "0123.40");
      },
      [](DialogDriver &d) {
          expectDelays(d, {123.4, 617, "0123.40", "486.22", "8.103"}, {123.4, 617, "0123.40", "486.22", "8.103"});
          d.click(CANCEL);
      }}},

    {"TypingWithLockOffTouchesOneSide",
     {previewStopped, [](DialogDriver &d) { d.type(HZ_R, "10"); },
      [](DialogDriver &d) {
          expectDelays(d, {200.0, 1000, "200.0", "300.00", "5.000"}, {100.0, 500, "100.0", "600.00", "10"});
          d.type(DECAY_R, "12.5");
      },
      [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.decayRight, 1875);
         EXPECT_EQ(o.settings.decayLeft, 9000);
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 0u) << "the preview is not playing";
     },
     2, unlocked},

    // A rate of 0 or below would divide by zero or give a negative delay, and
    // a value far outside the limits would overflow the truncation to a bar
    // position or a whole setting: the delays stay within what the engine
    // uses, whole settings saturate.
    {"ValuesFarOutsideTheLimitsStayUsable",
     {previewStopped,
      [](DialogDriver &d) {
          d.type(BPM_L, "0");
          expectDelays(d, {60000.0, 15001, "60000.0", "0", ".016"}, {200.0, 1000, "200.0", "300.00", "5.000"});
          d.type(HZ_L, "-3");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).delayLeft, 60000.0) << "the longest delay";
          d.type(BPM_L, "0.5");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).delayLeft, 60000.0);
          d.type(MS_L, "1e300");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).delayLeft, 60000.0);
          d.type(HZ_L, "1e300");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).delayLeft, 1e-9) << "the shortest delay";
          EXPECT_EQ(d.position(DELAY_L_BAR), 0);
          d.type(MS_R, "-7");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).delayRight, 1e-9);
          d.type(VOLUME_L, "1e300");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).initialVolumeLeft, INT32_MAX);
          EXPECT_EQ(d.position(VOLUME_L_BAR), 15001);
          d.type(DECAY_L, "-1e300");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).decayLeft, INT32_MIN);
          EXPECT_EQ(d.position(DECAY_L_BAR), 0);
          d.click(CANCEL);
      }},
     [](const Outcome &o) {
         for (const Call &call : o.calls(Call::Kind::EditValue))
             if (LOWORD(call.a) == HZ_L) {
                 EXPECT_EQ(call.low, 1.0 / 60);
                 EXPECT_EQ(call.high, 10000.0);
             }
     },
     2, unlocked},

    {"DelayAbove3000MsPutsTheBarAtItsEndUntilItScrolls",
     {previewStopped,
      [](DialogDriver &d) {
          d.recallPreset("Long,3,9000,9000,5000,4000.5,15000,15000,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0");
          expectDelays(d, {5000.0, 15001, "5000.0", "12.00", ".200"}, {4000.5, 15001, "4000.5", "14.99", ".249"});
          d.scroll(DELAY_L_BAR, SB_LINELEFT);
          expectDelays(d, {3000.0, 15000, "3000.0", "20.00", ".333"}, {4000.5, 15001, "4000.5", "14.99", ".249"});
          d.scroll(DELAY_R_BAR, SB_THUMBPOSITION, 7);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).delayRight, 15001 * 0.2) << "the position as it is: about 3000 ms";
          d.click(CANCEL);
      }}},

    {"InitialVolumeAboveTheBarFromAPreset",
     {previewStopped,
      [](DialogDriver &d) {
          d.recallPreset("NEW! One tap (almost),3,1500,1500,70,80,150000,150000,0,0,0,0,0,6000,6000,0,0,0,0,1,0,0,0,0,0,"
                         "0");
          EXPECT_EQ(d.position(VOLUME_L_BAR), 15001);
          EXPECT_EQ(d.position(VOLUME_R_BAR), 15001);
          EXPECT_EQ(d.text(VOLUME_L), "1000.0");
          EXPECT_EQ(d.text(VOLUME_R), "1000.0");
          EXPECT_EQ(d.text(kBandLabels[5]), "-6.0");
          EXPECT_EQ(d.position(kBandBars[6]), 6000);
          EXPECT_FALSE(d.checked(LOCK));
          d.scroll(VOLUME_R_BAR, SB_PAGELEFT);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).initialVolumeRight, 13501);
          EXPECT_EQ(now(d).initialVolumeLeft, 150000);
          EXPECT_EQ(d.text(VOLUME_R), "90.0");
          d.click(CANCEL);
      }}},

    {"TickingLockCopiesTheExactTexts",
     {previewStopped,
      [](DialogDriver &d) {
          d.type(MS_L, "0123");
          d.type(DECAY_L, "33.33");
          d.type(VOLUME_L, "070");
      },
      [](DialogDriver &d) {
          previewPlaying(d);
          d.click(LOCK);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.text(MS_R), "0123");
          EXPECT_EQ(d.text(BPM_R), "487.80");
          EXPECT_EQ(d.text(HZ_R), "8.130");
          EXPECT_EQ(d.text(DECAY_R), "33.33");
          EXPECT_EQ(d.text(VOLUME_R), "070");
          EXPECT_EQ(d.position(DELAY_R_BAR), 615);
          EXPECT_EQ(d.position(DECAY_R_BAR), 4999);
          EXPECT_EQ(d.position(VOLUME_R_BAR), 10500);
          EXPECT_EQ(previewChanges(d), 1u);
          d.click(LOCK);
          EXPECT_EQ(previewChanges(d), 1u) << "unticking tells nobody";
      },
      previewStopped, [](DialogDriver &d) { d.click(CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.delayRight, 123.0);
         EXPECT_EQ(o.settings.decayRight, 4999);
         EXPECT_EQ(o.settings.initialVolumeRight, 10500);
         EXPECT_EQ(o.settings.lockLeftRight, 0);
     },
     2, unlocked},

    {"BandThumbReaches15001UntilTheScrollEnds",
     {previewStopped,
      [](DialogDriver &d) {
          d.scroll(kBandBars[3], SB_THUMBTRACK, 15001);
          EXPECT_EQ(now(d).eqCut[3], 15001);
          EXPECT_EQ(d.text(kBandLabels[3]), "-15.0");
          d.scroll(kBandBars[3], SB_ENDSCROLL);
          EXPECT_EQ(now(d).eqCut[3], 15000);
          d.dragThumb(DELAY_L_BAR, 15001);
          EXPECT_EQ(now(d).delayLeft, 3000.0) << "a horizontal thumb stops at 15000";
          d.click(CANCEL);
      }}},

    {"EnableEqOffAndOn",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          d.click(ENABLE_EQ);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).enableEq, 0);
          for (int k = 0; k < EQ_BANDS; k++) {
              EXPECT_FALSE(d.enabled(kBandBars[k]));
              EXPECT_EQ(d.text(kBandLabels[k]), "0");
          }
          EXPECT_FALSE(d.enabled(FLAT));
          EXPECT_EQ(now(d).eqCut[0], 4711) << "the cuts stay";
          EchoSettings behind = now(d);  // changed behind the dialog's back
          behind.eqCut[1] = 3000;
          d.instance().setSettings(behind);
          d.click(ENABLE_EQ);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).enableEq, 1);
          EXPECT_TRUE(d.enabled(kBandBars[1]));
          EXPECT_TRUE(d.enabled(FLAT));
          EXPECT_EQ(d.position(kBandBars[1]), 3000) << "the bars take the cuts";
          EXPECT_EQ(d.text(kBandLabels[1]), "-3.0");
          EXPECT_EQ(d.text(kBandLabels[0]), "-4.7");
          EXPECT_EQ(previewChanges(d), 2u);
      },
      previewStopped, [](DialogDriver &d) { d.click(CANCEL); }},
     nullptr, 2, unusual},

    {"FlatDuringPreviewTellsNobody",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          d.click(FLAT);
      },
      [](DialogDriver &d) {
          for (int k = 0; k < EQ_BANDS; k++) {
              EXPECT_EQ(now(d).eqCut[k], 0);
              EXPECT_EQ(d.position(kBandBars[k]), 0);
              EXPECT_EQ(d.text(kBandLabels[k]), "0");
          }
          EXPECT_EQ(previewChanges(d), 0u);
      },
      previewStopped, [](DialogDriver &d) { d.click(CANCEL); }},
     nullptr, 2, unusual},

    {"PreviewHearsOfEveryChangeExactlyOnce",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          auto expectOneMore = [&d, n = previewChanges(d)](const char *what) mutable {
              EXPECT_EQ(previewChanges(d), ++n) << what;
          };
          d.type(DECAY_L, "10");
          expectOneMore("a typed change");
          d.focus(MONO);
          EXPECT_EQ(previewChanges(d), 1u) << "leaving a box";
          d.click(MONO);
          expectOneMore("a switch");
          d.click(BYPASS);
          expectOneMore("Bypass");
          d.scroll(DELAY_R_BAR, SB_LINERIGHT);
          expectOneMore("a delay bar");
          d.scroll(kBandBars[0], SB_LINEDOWN);
          expectOneMore("a band bar");
          sendScroll(d, WM_HSCROLL, SB_LINERIGHT, nullptr);
          expectOneMore("a horizontal message from no bar");
          sendScroll(d, WM_VSCROLL, SB_LINEDOWN, d.item(DECAY_L_BAR));
          expectOneMore("a vertical message from a horizontal bar");
          EXPECT_EQ(now(d).decayLeft, 1500) << "which moves nothing";
          sendScroll(d, WM_HSCROLL, SB_LINERIGHT, d.item(kBandBars[0]));
          expectOneMore("a horizontal message from a band bar");
          EXPECT_EQ(now(d).eqCut[0], 100) << "which moves nothing";
          d.recallPreset("bpm 120,3,9000,9000,500,500,10500,10500,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0");
          expectOneMore("a recalled preset");
      },
      previewStopped, [](DialogDriver &d) { d.click(CANCEL); }}},

    {"RecallingAPresetShowsIt",
     {previewStopped,
      [](DialogDriver &d) {
          d.recallPreset("100ms Bright,3,9000,9000,100,100,12000,12000,4711,4500,4500,4500,4500,4500,3000,1500,0,0,0,1,"
                         "0,1,0,0,0,1");
          expectDelays(d, {100.0, 500, "100.0", "600.00", "10.000"}, {100.0, 500, "100.0", "600.00", "10.000"});
          EXPECT_EQ(d.text(DECAY_R), "60.0");
          EXPECT_EQ(d.text(VOLUME_L), "80.0");
          EXPECT_EQ(d.position(kBandBars[6]), 3000);
          EXPECT_EQ(d.text(kBandLabels[7]), "-1.5");
          EXPECT_TRUE(d.checked(LOCK));
          EXPECT_TRUE(d.checked(INVERT));
          EXPECT_FALSE(d.checked(EFFECT_ONLY));
          EXPECT_FALSE(d.checked(MONO));
          EXPECT_TRUE(d.checked(BYPASS)) << "Bypass is not part of a preset";
          d.recallPreset("100ms Flat,3,9000,9000,100,100,10500,10500,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.position(kBandBars[6]), 3000) << "the equalizer is off: its bars stay";
          EXPECT_EQ(d.text(kBandLabels[7]), "0");
          EXPECT_FALSE(d.enabled(kBandBars[0]));
          EXPECT_FALSE(d.enabled(FLAT));
          EXPECT_FALSE(d.checked(ENABLE_EQ));
          // The labels show the cuts whatever the switch says.
          EchoSettings s = now(d);
          s.eqCut[2] = 7500;
          d.instance().setSettings(s);
          d.presetNotice(106);
          EXPECT_EQ(d.text(kBandLabels[2]), "-7.5");
          EXPECT_EQ(d.position(kBandBars[2]), 4500) << "still the first preset's cut";
          d.click(CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.bypass, 1); }, 2, unusual},

    {"MonoHidesTheRightChannel",
     {previewStopped,
      [](DialogDriver &d) {
          for (int id : {1046, 1049, 1058, 111, 113, 117, 119, 115, 1030, 1031, 1035, 1037, 1059, 1060, 1066, 1061,
                         1062, 1068, 1072, 1074, 1063, 1064, 1070})
              EXPECT_FALSE(d.visible(id)) << id;
          for (int id : {1045, 1048, 1057, 110, 112, 116, 118, 114, 1036, 1033, 1034, 1038, 1056, 1075, 1087, 1029})
              EXPECT_TRUE(d.visible(id)) << id;
          d.type(MS_L, "300");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.text(MS_R), "300") << "Lock is on, though hidden";
          d.click(CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.delayLeft, 300.0); },
     1},
};

class CorvaneDialog : public testing::TestWithParam<Scenario> {};

TEST_P(CorvaneDialog, Scenario)
{
    runDialogScenario("corvane", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, CorvaneDialog, testing::ValuesIn(kScenarios),
                         [](const auto &info) { return std::string(info.param.name); });

// Every request a bar can send, from a position inside the range: the
// delay bar (line 1, page 250) and a band bar (line 100, page 1500).
struct ScrollCase {
    int bar;
    int code, thumb;
    int from, to;
};

const ScrollCase kScrollCases[] = {
    {DELAY_L_BAR, SB_LINELEFT, 0, 1363, 1362},    {DELAY_L_BAR, SB_LINERIGHT, 0, 1363, 1364},
    {DELAY_L_BAR, SB_PAGELEFT, 0, 1363, 1113},    {DELAY_L_BAR, SB_PAGERIGHT, 0, 1363, 1613},
    {DELAY_L_BAR, SB_THUMBPOSITION, 9, 1363, 1363}, {DELAY_L_BAR, SB_THUMBTRACK, 1234, 1363, 1234},
    {DELAY_L_BAR, SB_LEFT, 0, 1363, 1363},        {DELAY_L_BAR, SB_RIGHT, 0, 1363, 1363},
    {DELAY_L_BAR, SB_ENDSCROLL, 0, 1363, 1363},   {DELAY_L_BAR, SB_LINELEFT, 0, 0, 0},
    {DELAY_L_BAR, SB_PAGERIGHT, 0, 14900, 15000}, {DELAY_L_BAR, SB_THUMBTRACK, 15001, 1363, 15000},
    {1075, SB_LINEUP, 0, 4711, 4611},             {1075, SB_LINEDOWN, 0, 4711, 4811},
    {1075, SB_PAGEUP, 0, 4711, 3211},             {1075, SB_PAGEDOWN, 0, 4711, 6211},
    {1075, SB_THUMBPOSITION, 9, 4711, 4711},      {1075, SB_THUMBTRACK, 15001, 4711, 15001},
    {1075, SB_TOP, 0, 4711, 4711},                {1075, SB_BOTTOM, 0, 4711, 4711},
    {1075, SB_ENDSCROLL, 0, 4711, 4711},          {1075, SB_PAGEUP, 0, 100, 0},
    {1075, SB_PAGEDOWN, 0, 14000, 15000},
};

TEST(CorvaneDialogScroll, EveryRequestOnADelayBarAndABandBar)
{
    for (const ScrollCase &c : kScrollCases) {
        SCOPED_TRACE("bar " + std::to_string(c.bar) + " code " + std::to_string(c.code) + " from " +
                     std::to_string(c.from));
        Instance instance(plugin("corvane"));
        ASSERT_EQ(instance.init(), 1);
        auto s = instance.settings<EchoSettings>();
        s.delayLeft = c.bar == DELAY_L_BAR && c.from == 1363 ? 272.727 : c.from * 0.2;
        s.eqCut[0] = c.from;
        s.lockLeftRight = 0;
        instance.setSettings(s);
        DialogDriver driver(instance);
        driver.run({previewStopped, previewPlaying, [&](DialogDriver &d) {
                        EXPECT_EQ(d.position(c.bar), c.from);
                        d.instance().calls.clear();
                        d.scroll(c.bar, c.code, c.thumb);
                        EXPECT_EQ(d.position(c.bar), c.to);
                        EXPECT_EQ(previewChanges(d), 1u);
                    },
                    previewStopped, [](DialogDriver &d) { d.click(CANCEL); }});
        const auto after = instance.settings<EchoSettings>();
        if (c.bar == DELAY_L_BAR) {
            // Even a request that leaves the bar where it is sets the
            // delay from the position.
            EXPECT_EQ(after.delayLeft, c.to ? c.to * 0.2 : 1e-9);
            EXPECT_EQ(after.delayRight, 200.0);
        } else {
            EXPECT_EQ(after.eqCut[0], c.to);
        }
    }
}

using enum ControlKind;
constexpr DWORD kCentred = 0x1;  // SS_CENTER

std::vector<ExpectedControl> expectedControls()
{
    std::vector<ExpectedControl> controls = {
        {1, "OK", DefaultPush, 349, 214, 40, 14}, {8, "Close", Push, 349, 231, 40, 14},
        {2, "Cancel", Push, 349, 248, 40, 14}, {300, "&Help", Push, 349, 265, 40, 14},
        {1056, "&Bypass", Check, 305, 255, 38, 8}, {9, "&Preview", Push, 305, 265, 40, 14},
        {1032, "", Frame, 267, 3, 122, 162},
        {1033, "&Continue echo beyond selection", Check, 267, 174, 118, 8},
        {1034, "E&nable Eq", Check, 267, 184, 49, 8}, {1038, "&Effect Only", Check, 267, 194, 49, 8},
        {0xFFFF, "Echo Characteristics", Group, 3, 3, 256, 162},
        {0xFFFF, "Dec&ay", Label, 22, 13, 35, 8}, {0xFFFF, "&Delay", Label, 22, 50, 35, 8},
        {0xFFFF, "&Initial Echo Volume", Label, 23, 125, 65, 8},
        {1059, "L", Label, 12, 24, 8, 10}, {1045, "", Bar, 22, 23, 141, 10}, {110, "", Edit, 168, 22, 27, 12},
        {0xFFFF, "%", Label, 197, 24, 10, 10},
        {1060, "R", Label, 12, 36, 8, 10}, {1046, "", Bar, 22, 35, 141, 10}, {111, "", Edit, 168, 35, 27, 12},
        {1066, "%", Label, 197, 37, 10, 10},
        {1061, "L", Label, 12, 61, 8, 10}, {1048, "", Bar, 22, 60, 141, 10}, {112, "", Edit, 168, 59, 27, 12},
        {0xFFFF, "ms", Label, 197, 61, 10, 10},
        {1062, "R", Label, 12, 73, 8, 10}, {1049, "", Bar, 22, 72, 141, 10}, {113, "", Edit, 168, 72, 27, 12},
        {1068, "ms", Label, 197, 74, 10, 10},
        {1063, "L", Label, 13, 136, 8, 10}, {1057, "", Bar, 23, 135, 141, 10}, {114, "", Edit, 169, 134, 27, 12},
        {0xFFFF, "%", Label, 198, 136, 10, 10},
        {1064, "R", Label, 13, 148, 8, 10}, {1058, "", Bar, 23, 147, 141, 10}, {115, "", Edit, 169, 147, 27, 12},
        {1070, "%", Label, 198, 149, 10, 10},
        {116, "", Edit, 210, 59, 27, 12}, {0xFFFF, "bpm", Label, 240, 61, 13, 10},
        {117, "", Edit, 210, 72, 27, 12}, {1072, "bpm", Label, 240, 74, 13, 10},
        {118, "", Edit, 210, 87, 27, 12}, {0xFFFF, "Hz", Label, 240, 89, 18, 10},
        {119, "", Edit, 210, 100, 27, 12}, {1074, "Hz", Label, 240, 102, 17, 10},
        {1030, "&Lock Left/Right", Check, 26, 95, 64, 8}, {1035, "&Mono echo", Check, 26, 107, 49, 8},
        {1031, "Echo Bo&unce", Check, 108, 89, 81, 8}, {1037, "S&wap echo channels", Check, 108, 101, 80, 8},
        {1036, "Phase Inver&t", Check, 108, 113, 81, 8},
        {0xFFFF, "Successive Echo Equalization", Group, 3, 170, 257, 108},
        {1029, "F", Push, 233, 196, 12, 11},
    };
    const struct {
        int bar, barX, label, labelX;
        const char *caption;
        short captionX;
    } bands[] = {
        {1075, 33, 1077, 29, "31", 27},   {1076, 53, 1084, 49, "62", 49},   {1078, 73, 1085, 69, "125", 69},
        {1079, 93, 1088, 89, "250", 89},  {1080, 113, 1089, 109, "500", 109}, {1081, 133, 1090, 129, "1k", 129},
        {1082, 153, 1091, 149, "2k", 149}, {1083, 173, 1092, 169, "4k", 169}, {1086, 191, 1093, 187, "8k", 187},
        {1087, 211, 1094, 207, "16k", 207},
    };
    for (const auto &b : bands) {
        controls.push_back({b.bar, "", VerticalBar, short(b.barX), 193, 11, 74});
        controls.push_back({b.label, "0", Label, short(b.labelX), 183, 19, 8, kCentred});
        controls.push_back({0xFFFF, b.caption, Label, b.captionX, 268, 19, 8, kCentred});
    }
    return controls;
}

TEST(CorvaneDialogTemplate, MatchesTheControlTable)
{
    expectTemplate(dialogTemplate("corvane"), "Corvane", 393, 282, expectedControls());
}

TEST(CorvaneDialogStart, EndsCleanlyWhenItsMemoryCannotBeHad)
{
    expectCleanStartFailures("corvane");
}

#ifdef _WIN32
TEST(CorvaneDialogOnScreen, Screenshot)
{
    screenshotDialog("corvane", "100ms Smooth,3,9000,9000,100,100,10500,10500,10500,0,0,0,0,0,1500,3000,7500,12000,0,"
                                "1,0,1,0,0,0,0");
}
#endif

}  // namespace
}  // namespace xfm::test
