// corvane's settings dialog, used as a person and a host would use it. The
// scenario table runs against the platform stand-in on Linux and against
// the real dialog in a window under Wine.
#include "corvane/settings.h"
#include "corvane/dialog_ids.h"
#include "host/dialog.h"
#include "tests/dialog_support.h"

namespace xfm::test {
namespace {

using Outcome = DialogOutcome<EchoSettings>;
using Scenario = DialogScenario<EchoSettings>;

// The bands, 31 Hz to 16 kHz: bar and value label.
constexpr int kBandBars[EQ_BANDS] = {ID_BAND_31_BAR, ID_BAND_62_BAR, ID_BAND_125_BAR, ID_BAND_250_BAR, ID_BAND_500_BAR,
                                     ID_BAND_1K_BAR, ID_BAND_2K_BAR, ID_BAND_4K_BAR, ID_BAND_8K_BAR, ID_BAND_16K_BAR};
// In the same order as kBandBars and EchoSettings::eqCut: one index k picks a band's bar, its
// label and its cut, so the three must be reordered together.
constexpr int kBandLabels[EQ_BANDS] = {ID_BAND_31_LABEL, ID_BAND_62_LABEL, ID_BAND_125_LABEL, ID_BAND_250_LABEL,
                                       ID_BAND_500_LABEL, ID_BAND_1K_LABEL, ID_BAND_2K_LABEL, ID_BAND_4K_LABEL,
                                       ID_BAND_8K_LABEL, ID_BAND_16K_LABEL};

// Returns a copy of the settings as they stand at the call. Changing the copy changes nothing
// until it is handed to setSettings, and a copy taken before an action does not show what the
// action did.
EchoSettings now(DialogDriver &d) { return d.instance().settings<EchoSettings>(); }

// Counts since the instance was made or its calls were last cleared, so a test compares it with a
// known start.
std::size_t previewChanges(DialogDriver &d) { return d.instance().callsOf(Call::Kind::PreviewChanged).size(); }

// The boxes the host was asked about, in order: the control and the notice.
std::vector<std::pair<int, int>> askedAbout(const Instance &instance)
{
    // Each call packs its first number as WM_COMMAND packs wParam: the control in the low word and
    // the edit notice, such as EN_CHANGE, in the high word. Keeping the order lets a test check
    // which box is rewritten first.
    std::vector<std::pair<int, int>> asked;
    for (const Call &call : instance.callsOf(Call::Kind::EditValue))
        asked.emplace_back(LOWORD(call.a), HIWORD(call.a));
    return asked;
}

void sendScroll(DialogDriver &d, UINT message, int code, HWND from)
{
    // Goes past the bar and straight to the dialog, so the sender may be null or a bar of the
    // other direction, which the driver's own scroll would not produce. SendMessage returns after
    // the message is handled, so the caller can check the result on its next line.
    SendMessageA(d.dialog(), message, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(from));
}

// Both delays with their bars and their three boxes, left then right.
struct DelayShown {
    // The delay in the settings, compared exactly. The position is five steps a millisecond, cut
    // to a whole number and held at 15001; the texts are the same delay as 60000 / ms and 1000 /
    // ms, or whatever was typed into that box.
    double ms;
    int position;
    const char *msText, *bpmText, *hzText;
};

void expectDelays(DialogDriver &d, const DelayShown &left, const DelayShown &right)
{
    // Settings, bar and boxes are checked together because they hold different precision: 272.727
    // ms stands at 1363 and reads "272.7". A value read back from the bar or a box would show up
    // here as a changed delay.
    EXPECT_EQ(now(d).delayLeft, left.ms);
    EXPECT_EQ(d.position(ID_DELAY_LEFT_BAR), left.position);
    EXPECT_EQ(d.text(ID_DELAY_LEFT_MS), left.msText);
    EXPECT_EQ(d.text(ID_DELAY_LEFT_BPM), left.bpmText);
    EXPECT_EQ(d.text(ID_DELAY_LEFT_HZ), left.hzText);
    EXPECT_EQ(now(d).delayRight, right.ms);
    EXPECT_EQ(d.position(ID_DELAY_RIGHT_BAR), right.position);
    EXPECT_EQ(d.text(ID_DELAY_RIGHT_MS), right.msText);
    EXPECT_EQ(d.text(ID_DELAY_RIGHT_BPM), right.bpmText);
    EXPECT_EQ(d.text(ID_DELAY_RIGHT_HZ), right.hzText);
}

// Settings no factory preset holds: every box differs from its partner.
void unusual(EchoSettings &s)
{
    // Decay and volume count 150 to the percent, so 11250 is 75 % and 150000 is 1000 %, ten times
    // what the bar can show. The delays fall between bar steps: 272.727 x 5 = 1363.6. Either kind
    // would change if a control were read back.
    s.decayLeft = 11250, s.decayRight = 8250;
    s.delayLeft = 272.727, s.delayRight = 340.001;
    s.initialVolumeLeft = 150000, s.initialVolumeRight = 12000;
    const int32_t cuts[EQ_BANDS] = {4711, 4500, 0, 0, 0, 0, 0, 0, 0, 15000};
    std::copy(std::begin(cuts), std::end(cuts), s.eqCut);
    // Lock has to be off here, since the two sides differ.
    s.continueBeyondSelection = 1, s.enableEq = 1, s.effectOnly = 1, s.lockLeftRight = 0, s.monoEcho = 1;
    s.echoBounce = 0, s.swapEchoChannels = 1, s.phaseInvert = 1, s.bypass = 1;
}

// All else stays at the plugin's defaults, which the scenarios rely on: decay 9000, delay 200 ms
// and volume 15000. Lock is on by default, so scenarios without this or another setup see both
// sides move together.
void unlocked(EchoSettings &s) { s.lockLeftRight = 0; }

// An entry gives the name, the steps run while the dialog is open, the checks on what is left
// after it closes, the number of channels, a function that alters the settings beforehand and the
// host's flags. Trailing parts may be left out, and nullptr stands for no checks where later parts
// follow.
const Scenario kScenarios[] = {
    {"OpensShowingTheSettings",
     {previewStopped,
      [](DialogDriver &d) {
          // Windows lets a bar reach nMax - nPage + 1, here 16500 - 1500 + 1 = 15001. That is one
          // step above the 15000 that stands for 100 % or 3000 ms, which is why values beyond the
          // bar are expected at 15001 throughout the table.
          for (int bar : {ID_DECAY_LEFT_BAR, ID_DECAY_RIGHT_BAR, ID_DELAY_LEFT_BAR, ID_DELAY_RIGHT_BAR,
                          ID_VOLUME_LEFT_BAR, ID_VOLUME_RIGHT_BAR}) {
              SCROLLINFO info = d.scrollInfo(bar);
              EXPECT_EQ(info.nMin, 0) << bar;
              EXPECT_EQ(info.nMax, 16500) << bar;
              EXPECT_EQ(info.nPage, 1500u) << bar;
          }
          // A larger thumb but the same end: 18500 - 3500 + 1 = 15001. The page given here sizes
          // the thumb only; a page request moves a band bar by 1500, as kScrollCases shows.
          for (int bar : kBandBars) {
              SCROLLINFO info = d.scrollInfo(bar);
              EXPECT_EQ(info.nMin, 0) << bar;
              EXPECT_EQ(info.nMax, 18500) << bar;
              EXPECT_EQ(info.nPage, 3500u) << bar;
              EXPECT_TRUE(d.enabled(bar)) << bar;
          }
          EXPECT_EQ(d.position(ID_DECAY_LEFT_BAR), 11250);
          EXPECT_EQ(d.position(ID_DECAY_RIGHT_BAR), 8250);
          EXPECT_EQ(d.position(ID_VOLUME_LEFT_BAR), 15001) << "1000 % puts the bar at its end";
          EXPECT_EQ(d.position(ID_VOLUME_RIGHT_BAR), 12000);
          // The rates are cut, not rounded: 1000 / 272.727 = 3.66667 reads "3.666". Left and right
          // differ in each box, so a swapped pair of controls cannot pass.
          expectDelays(d, {272.727, 1363, "272.7", "220.00", "3.666"}, {340.001, 1700, "340.0", "176.47", "2.941"});
          EXPECT_EQ(d.text(ID_DECAY_LEFT), "75.0");
          EXPECT_EQ(d.text(ID_DECAY_RIGHT), "55.0");
          EXPECT_EQ(d.text(ID_VOLUME_LEFT), "1000.0") << "the true percentage";
          EXPECT_EQ(d.text(ID_VOLUME_RIGHT), "80.0");
          EXPECT_EQ(d.position(kBandBars[0]), 4711);
          EXPECT_EQ(d.position(kBandBars[9]), 15000);
          // A label is the cut divided by -1000 with one decimal, so 4711 reads "-4.7". A cut of
          // zero is a plain "0", without sign or decimals.
          EXPECT_EQ(d.text(kBandLabels[0]), "-4.7");
          EXPECT_EQ(d.text(kBandLabels[1]), "-4.5");
          EXPECT_EQ(d.text(kBandLabels[2]), "0");
          EXPECT_EQ(d.text(kBandLabels[9]), "-15.0");
          EXPECT_TRUE(d.enabled(ID_FLAT));
          for (int box : {ID_CONTINUE, ID_ENABLE_EQ, ID_EFFECT_ONLY, ID_MONO_ECHO, ID_SWAP_ECHO, ID_PHASE_INVERT,
                          ID_BYPASS})
              EXPECT_TRUE(d.checked(box)) << box;
          for (int box : {ID_LOCK, ID_ECHO_BOUNCE})
              EXPECT_FALSE(d.checked(box)) << box;
          EXPECT_TRUE(d.visible(ID_DELAY_RIGHT_BAR));
          EXPECT_TRUE(d.visible(ID_LOCK));
          EXPECT_EQ(d.instance().settingsBlock().lockCount(), 1u) << "held while the dialog is open";
      },
      [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // The result tells how the dialog ended: 0 for Cancel here, 2 for Close and 1 for a
         // confirmation in the scenarios below.
         EXPECT_EQ(o.result, 0);
         ASSERT_TRUE(o.instance.presetPanel.has_value());
         EXPECT_EQ(o.instance.presetPanel->sectionName, "Corvane v1.11");
         EXPECT_EQ(o.instance.presetPanel->commandId, ID_HOST_PRESETS);
         EXPECT_EQ(o.instance.presetPanel->frameId, ID_PRESET_FRAME);
     },
     2, unusual},

    {"OpensWithTheEqualizerOff",
     {previewStopped,
      [](DialogDriver &d) {
          // With the equalizer off the labels show what is in effect, while bars and settings keep
          // the stored cut. Taking the cut from a label would lose it.
          for (int k = 0; k < EQ_BANDS; k++) {
              EXPECT_FALSE(d.enabled(kBandBars[k])) << k;
              EXPECT_EQ(d.text(kBandLabels[k]), "0") << "although the cut is kept";
          }
          EXPECT_EQ(d.position(kBandBars[0]), 4711) << "the bar still has its position";
          EXPECT_FALSE(d.enabled(ID_FLAT));
          EXPECT_FALSE(d.checked(ID_ENABLE_EQ));
          d.click(ID_CANCEL);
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
          // The notice makes the dialog show the settings again. The left volume then stands at
          // 15001 and the left delay at 1363, which would read back as 272.6 ms, so a close that
          // collected the controls' values would fail the checks below.
          d.presetNotice(101);
          EXPECT_EQ(now(d).initialVolumeLeft, 150000) << "the preset stored is what the settings hold";
          d.click(ID_CLOSE);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 2);
         EXPECT_EQ(o.settings.initialVolumeLeft, 150000) << "not the bar's end";
         EXPECT_EQ(o.settings.delayLeft, 272.727) << "not the bar's 272.6";
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 1u);
     },
     2, unusual},

    {"ConfirmsAtOnceWhenTheHostSetsBit31",
     {[](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // The step is there in case the dialog opens after all: its Cancel would end with 0, as
         // in the first scenario, and not with 1.
         EXPECT_EQ(o.result, 1);
         EXPECT_EQ(o.settings.initialVolumeLeft, 150000);
     },
     2, unusual, XFM_FLAG_CONFIRM_AT_ONCE},

    {"TypedDecayAbove100IsTakenAs100",
     {previewStopped,
      [](DialogDriver &d) {
          d.type(ID_DECAY_LEFT, "150");
          // The limit comes before the conversion: 150 becomes 100, and 100 x 150 = 15000. There
          // is no such limit below, so -5 is stored as -5 x 150 = -750.
          EXPECT_EQ(now(d).decayLeft, 15000);
          EXPECT_EQ(d.position(ID_DECAY_LEFT_BAR), 15000) << "the bar's end";
          EXPECT_EQ(d.text(ID_DECAY_LEFT), "150") << "the box keeps what was typed";
          EXPECT_EQ(d.text(ID_DECAY_RIGHT), "150") << "under Lock the partner gets the typed text";
          EXPECT_EQ(now(d).decayRight, 15000);
          // Typed on the right this time, to show that Lock carries a change from either side to
          // the other.
          d.type(ID_DECAY_RIGHT, "-5");
      },
      [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.decayRight, -750) << "below the range: stored as converted";
         EXPECT_EQ(o.settings.decayLeft, -750);
     }},

    {"TypedInitialVolumeIsNotLimited",
     {previewStopped, [](DialogDriver &d) { d.type(ID_VOLUME_RIGHT, "500.5"); },
      [](DialogDriver &d) {
          EXPECT_EQ(d.position(ID_VOLUME_RIGHT_BAR), 15001) << "at its end";
          EXPECT_EQ(d.text(ID_VOLUME_LEFT), "100.0") << "Lock is off";
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) {
         // 500.5 x 150 = 75075, five times the bar's end. Decay, by contrast, is limited to 15000
         // when typed.
         EXPECT_EQ(o.settings.initialVolumeRight, 75075);
         EXPECT_EQ(o.settings.initialVolumeLeft, 15000);
     },
     2, unlocked},

    {"ZeroMillisecondsStoresTheShortestDelay",
     {previewStopped,
      [](DialogDriver &d) {
          d.type(ID_DELAY_LEFT_MS, "0");
          // Zero is raised to 1e-9 because the bpm and Hz boxes divide by the delay. Times five
          // and cut to a whole number, it still puts the bar at 0.
          EXPECT_EQ(now(d).delayLeft, 1e-9);
          EXPECT_EQ(d.position(ID_DELAY_LEFT_BAR), 0);
          EXPECT_EQ(d.text(ID_DELAY_LEFT_MS), "0") << "the box typed into is not rewritten";
          EXPECT_EQ(d.text(ID_DELAY_RIGHT_MS), "0");
          EXPECT_EQ(now(d).delayRight, 1e-9);
          d.click(ID_CANCEL);
      }}},

    {"TypedBeatsPerMinuteUnderLockRecomputeEveryOtherView",
     {previewStopped,
      [](DialogDriver &d) {
          // Drops what was recorded while the dialog opened and filled its boxes, so that the list
          // below begins with the typing.
          d.instance().calls.clear();
          d.type(ID_DELAY_LEFT_BPM, "120");
      },
      [](DialogDriver &d) {
          // 60000 / 120 = 500 ms, which is bar position 2500 and 2 Hz. Both bpm boxes keep the
          // typed "120", where a computed text would be "120.00".
          expectDelays(d, {500.0, 2500, "500.0", "120", "2.000"}, {500.0, 2500, "500.0", "120", "2.000"});
          // The typed box is asked about twice; then, each once, the
          // partner's bpm box (the typed text), its ms and Hz boxes, and
          // the own ms and Hz boxes.
          using P = std::pair<int, int>;
          // Windows sends EN_UPDATE and EN_CHANGE for texts set by the program as well, so the
          // dialog's own rewriting reaches the host too. It must not count as typing: a box
          // showing 3.666 for 272.727 ms would read back as 272.777 ms.
          EXPECT_EQ(askedAbout(d.instance()),
                    (std::vector<P>{{ID_DELAY_LEFT_BPM, EN_SETFOCUS}, {ID_DELAY_LEFT_BPM, EN_UPDATE},
                                    {ID_DELAY_LEFT_BPM, EN_CHANGE}, {ID_DELAY_LEFT_BPM, EN_CHANGE},
                                    {ID_DELAY_RIGHT_BPM, EN_UPDATE}, {ID_DELAY_RIGHT_BPM, EN_CHANGE},
                                    {ID_DELAY_RIGHT_MS, EN_UPDATE}, {ID_DELAY_RIGHT_MS, EN_CHANGE},
                                    {ID_DELAY_RIGHT_HZ, EN_UPDATE}, {ID_DELAY_RIGHT_HZ, EN_CHANGE},
                                    {ID_DELAY_LEFT_MS, EN_UPDATE}, {ID_DELAY_LEFT_MS, EN_CHANGE},
                                    {ID_DELAY_LEFT_HZ, EN_UPDATE}, {ID_DELAY_LEFT_HZ, EN_CHANGE}}));
          auto asked = d.instance().callsOf(Call::Kind::EditValue);
          // The limits travel with the question, here with the typed box's second EN_CHANGE. The
          // lower one, 1 bpm, is 60000 ms, the same longest delay that a rate of zero stands for
          // below.
          EXPECT_EQ(asked[3].low, 1.0);
          EXPECT_EQ(asked[3].high, 6000000.0);
          d.type(ID_DELAY_RIGHT_HZ, "4");
      },
      [](DialogDriver &d) {
          expectDelays(d, {250.0, 1250, "250.0", "240.00", "4"}, {250.0, 1250, "250.0", "240.00", "4"});
          d.type(ID_DELAY_RIGHT_MS, "0123.40");
      },
      [](DialogDriver &d) {
          // Leading and trailing zeros survive in both ms boxes, since the text is copied as
          // typed. The number behind it is 123.4, which gives position 617 and the rates 60000 /
          // 123.4 and 1000 / 123.4.
          expectDelays(d, {123.4, 617, "0123.40", "486.22", "8.103"}, {123.4, 617, "0123.40", "486.22", "8.103"});
          d.click(ID_CANCEL);
      }}},

    {"TypingWithLockOffTouchesOneSide",
     {previewStopped, [](DialogDriver &d) { d.type(ID_DELAY_RIGHT_HZ, "10"); },
      [](DialogDriver &d) {
          // 1000 / 10 = 100 ms on the right; the left keeps the default 200 ms in the settings, on
          // the bar and in its boxes.
          expectDelays(d, {200.0, 1000, "200.0", "300.00", "5.000"}, {100.0, 500, "100.0", "600.00", "10"});
          d.type(ID_DECAY_RIGHT, "12.5");
      },
      [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.decayRight, 1875);
         EXPECT_EQ(o.settings.decayLeft, 9000);
         // Two settings were changed by typing, but previewPlaying never ran, and the host is told
         // of changes only during a preview.
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 0u) << "the preview is not playing";
     },
     2, unlocked},

    // Values outside the limits are stored as converted, a delay longer than
    // the boxes take too (the engine takes it as the longest). But a rate of
    // 0 or below would divide by zero or give a negative delay, so it stands
    // for the longest delay; no delay is shorter than 1e-9 ms; a value far
    // outside the limits saturates a whole setting and the bar's position.
    {"ValuesOutsideTheLimitsAreStoredAsConverted",
     {previewStopped,
      [](DialogDriver &d) {
          d.type(ID_DELAY_LEFT_BPM, "0");
          // The bar would need 60000 x 5 = 300000 and stops at 15001. The Hz text has no zero
          // before the point: 1000 / 60000 = 0.01667 reads ".016".
          expectDelays(d, {60000.0, 15001, "60000.0", "0", ".016"}, {200.0, 1000, "200.0", "300.00", "5.000"});
          d.type(ID_DELAY_LEFT_HZ, "-3");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).delayLeft, 60000.0) << "the longest delay";
          d.type(ID_DELAY_LEFT_BPM, "0.5");
      },
      [](DialogDriver &d) {
          // Only rates of zero or below are replaced by the longest delay. A small positive one is
          // converted as it is, 60000 / 0.5 = 120000, though that is twice the 60000 ms the boxes'
          // limits allow.
          EXPECT_EQ(now(d).delayLeft, 120000.0) << "half a beat per minute";
          EXPECT_EQ(d.position(ID_DELAY_LEFT_BAR), 15001) << "the bar at its end";
          EXPECT_EQ(d.text(ID_DELAY_LEFT_MS), "120000.0");
          d.type(ID_DELAY_LEFT_MS, "60000.5");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).delayLeft, 60000.5);
          d.type(ID_DELAY_LEFT_MS, "1e300");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).delayLeft, 1e300);
          // 1e300 x 5 fits no 32-bit integer, so the position has to saturate before it is given
          // to the bar; the setting is a double and keeps the value.
          EXPECT_EQ(d.position(ID_DELAY_LEFT_BAR), 15001);
          d.type(ID_DELAY_LEFT_HZ, "1e300");
      },
      [](DialogDriver &d) {
          // 1000 / 1e300 is 1e-297, positive but far too short, so the lower limit catches it just
          // as it catches a typed 0 or -7.
          EXPECT_EQ(now(d).delayLeft, 1e-9) << "the shortest delay";
          EXPECT_EQ(d.position(ID_DELAY_LEFT_BAR), 0);
          d.type(ID_DELAY_RIGHT_MS, "-7");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).delayRight, 1e-9);
          d.type(ID_VOLUME_LEFT, "1e300");
      },
      [](DialogDriver &d) {
          // Unlike the delay, this setting is a 32-bit integer, so 1e300 x 150 saturates to its
          // largest value and the decay below to its smallest.
          EXPECT_EQ(now(d).initialVolumeLeft, INT32_MAX);
          EXPECT_EQ(d.position(ID_VOLUME_LEFT_BAR), 15001);
          d.type(ID_DECAY_LEFT, "-1e300");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).decayLeft, INT32_MIN);
          EXPECT_EQ(d.position(ID_DECAY_LEFT_BAR), 0);
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) {
         for (const Call &call : o.calls(Call::Kind::EditValue))
             if (LOWORD(call.a) == ID_DELAY_LEFT_HZ) {
                 // One cycle in 60000 ms, the same longest delay as 1 bpm in the other box.
                 EXPECT_EQ(call.low, 1.0 / 60);
                 EXPECT_EQ(call.high, 10000.0);
             }
     },
     2, unlocked},

    {"DelayAbove3000MsPutsTheBarAtItsEndUntilItScrolls",
     {previewStopped,
      [](DialogDriver &d) {
          // After the name and a 3 come decay, delay and volume, each left then right, then the
          // ten cuts and eight switches in the order in which unusual sets them, without Bypass.
          // The fourth switch is Lock, 0 here, so the two sides can scroll apart.
          d.recallPreset("Long,3,9000,9000,5000,4000.5,15000,15000,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0");
          expectDelays(d, {5000.0, 15001, "5000.0", "12.00", ".200"}, {4000.5, 15001, "4000.5", "14.99", ".249"});
          d.scroll(ID_DELAY_LEFT_BAR, SB_LINELEFT);
          // One line left of 15001 is 15000, so the delay drops from 5000 ms to 15000 x 0.2 = 3000
          // ms at the first scroll. The right side keeps its 4000.5 ms because its bar was not
          // touched.
          expectDelays(d, {3000.0, 15000, "3000.0", "20.00", ".333"}, {4000.5, 15001, "4000.5", "14.99", ".249"});
          d.scroll(ID_DELAY_RIGHT_BAR, SB_THUMBPOSITION, 7);
      },
      [](DialogDriver &d) {
          // SB_THUMBPOSITION moves nothing, so the 7 is ignored, yet the delay is still set from
          // where the bar stands. The product is written out because the comparison is exact.
          EXPECT_EQ(now(d).delayRight, 15001 * 0.2) << "the position as it is: about 3000 ms";
          d.click(ID_CANCEL);
      }}},

    {"InitialVolumeAboveTheBarFromAPreset",
     {previewStopped,
      [](DialogDriver &d) {
          d.recallPreset("NEW! One tap (almost),3,1500,1500,70,80,150000,150000,0,0,0,0,0,6000,6000,0,0,0,0,1,0,0,0,0,0,"
                         "0");
          EXPECT_EQ(d.position(ID_VOLUME_LEFT_BAR), 15001);
          EXPECT_EQ(d.position(ID_VOLUME_RIGHT_BAR), 15001);
          EXPECT_EQ(d.text(ID_VOLUME_LEFT), "1000.0");
          EXPECT_EQ(d.text(ID_VOLUME_RIGHT), "1000.0");
          EXPECT_EQ(d.text(kBandLabels[5]), "-6.0");
          EXPECT_EQ(d.position(kBandBars[6]), 6000);
          EXPECT_FALSE(d.checked(ID_LOCK));
          d.scroll(ID_VOLUME_RIGHT_BAR, SB_PAGELEFT);
      },
      [](DialogDriver &d) {
          // The page is taken from the bar's position, not from the setting: 15001 - 1500 = 13501,
          // or 90.0 %. The left side keeps 150000 since its bar did not move and Lock is off.
          EXPECT_EQ(now(d).initialVolumeRight, 13501);
          EXPECT_EQ(now(d).initialVolumeLeft, 150000);
          EXPECT_EQ(d.text(ID_VOLUME_RIGHT), "90.0");
          d.click(ID_CANCEL);
      }}},

    {"TickingLockCopiesTheExactTexts",
     {previewStopped,
      [](DialogDriver &d) {
          // Texts that no formatting would produce, typed while Lock is off, so the right side
          // does not follow until the tick copies them.
          d.type(ID_DELAY_LEFT_MS, "0123");
          d.type(ID_DECAY_LEFT, "33.33");
          d.type(ID_VOLUME_LEFT, "070");
      },
      [](DialogDriver &d) {
          // Has to come before the click: without a playing preview the host would not be told and
          // there would be nothing to count.
          previewPlaying(d);
          d.click(ID_LOCK);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.text(ID_DELAY_RIGHT_MS), "0123");
          EXPECT_EQ(d.text(ID_DELAY_RIGHT_BPM), "487.80");
          EXPECT_EQ(d.text(ID_DELAY_RIGHT_HZ), "8.130");
          EXPECT_EQ(d.text(ID_DECAY_RIGHT), "33.33");
          EXPECT_EQ(d.text(ID_VOLUME_RIGHT), "070");
          EXPECT_EQ(d.position(ID_DELAY_RIGHT_BAR), 615);
          // 33.33 x 150 = 4999.5 is cut to 4999. The right side gets there by converting the
          // copied text, so it matches the left exactly.
          EXPECT_EQ(d.position(ID_DECAY_RIGHT_BAR), 4999);
          EXPECT_EQ(d.position(ID_VOLUME_RIGHT_BAR), 10500);
          // Three groups of boxes were filled on the right, but the tick counts as one change.
          EXPECT_EQ(previewChanges(d), 1u);
          d.click(ID_LOCK);
          EXPECT_EQ(previewChanges(d), 1u) << "unticking tells nobody";
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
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
          // While the thumb is dragged the band takes the position as sent, even the step past
          // 15000; SB_ENDSCROLL then brings the cut back to 15000. The label shows no difference,
          // as both read "-15.0".
          d.scroll(kBandBars[3], SB_THUMBTRACK, 15001);
          EXPECT_EQ(now(d).eqCut[3], 15001);
          EXPECT_EQ(d.text(kBandLabels[3]), "-15.0");
          d.scroll(kBandBars[3], SB_ENDSCROLL);
          EXPECT_EQ(now(d).eqCut[3], 15000);
          d.dragThumb(ID_DELAY_LEFT_BAR, 15001);
          EXPECT_EQ(now(d).delayLeft, 3000.0) << "a horizontal thumb stops at 15000";
          d.click(ID_CANCEL);
      }}},

    {"EnableEqOffAndOn",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          d.click(ID_ENABLE_EQ);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).enableEq, 0);
          for (int k = 0; k < EQ_BANDS; k++) {
              EXPECT_FALSE(d.enabled(kBandBars[k]));
              EXPECT_EQ(d.text(kBandLabels[k]), "0");
          }
          EXPECT_FALSE(d.enabled(ID_FLAT));
          EXPECT_EQ(now(d).eqCut[0], 4711) << "the cuts stay";
          // Written straight into the instance, so the dialog has had no message about it. The
          // tick that follows must read the settings again: a copy of the cuts kept since opening
          // would put band 1 back at 4500 and not at 3000.
          EchoSettings behind = now(d);  // changed behind the dialog's back
          behind.eqCut[1] = 3000;
          d.instance().setSettings(behind);
          d.click(ID_ENABLE_EQ);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).enableEq, 1);
          EXPECT_TRUE(d.enabled(kBandBars[1]));
          EXPECT_TRUE(d.enabled(ID_FLAT));
          EXPECT_EQ(d.position(kBandBars[1]), 3000) << "the bars take the cuts";
          EXPECT_EQ(d.text(kBandLabels[1]), "-3.0");
          EXPECT_EQ(d.text(kBandLabels[0]), "-4.7");
          // One for switching the equalizer off and one for switching it on. The change behind the
          // dialog's back is not announced.
          EXPECT_EQ(previewChanges(d), 2u);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     nullptr, 2, unusual},

    {"FlatDuringPreviewTellsNobody",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          d.click(ID_FLAT);
      },
      [](DialogDriver &d) {
          for (int k = 0; k < EQ_BANDS; k++) {
              EXPECT_EQ(now(d).eqCut[k], 0);
              EXPECT_EQ(d.position(kBandBars[k]), 0);
              EXPECT_EQ(d.text(kBandLabels[k]), "0");
          }
          // All ten cuts are zero by now and the preview is playing, yet Flat sends no notice.
          // This is the exception to what PreviewHearsOfEveryChangeExactlyOnce expects of the
          // other controls.
          EXPECT_EQ(previewChanges(d), 0u);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     nullptr, 2, unusual},

    {"PreviewHearsOfEveryChangeExactlyOnce",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          // Keeps its own count, taken when it is made and raised by one at each call, so it
          // catches a missing notice as well as a double one. It must be called once after each
          // action: a skipped call makes the ones after it fail too.
          auto expectOneMore = [&d, n = previewChanges(d)](const char *what) mutable {
              EXPECT_EQ(previewChanges(d), ++n) << what;
          };
          d.type(ID_DECAY_LEFT, "10");
          expectOneMore("a typed change");
          // Moving the focus makes the decay box lose it, and that notice must not be taken for
          // another edit.
          d.focus(ID_MONO_ECHO);
          EXPECT_EQ(previewChanges(d), 1u) << "leaving a box";
          d.click(ID_MONO_ECHO);
          expectOneMore("a switch");
          d.click(ID_BYPASS);
          expectOneMore("Bypass");
          // Lock is on by default, so this bar moves the left side too, and still the host hears
          // of it once.
          d.scroll(ID_DELAY_RIGHT_BAR, SB_LINERIGHT);
          expectOneMore("a delay bar");
          d.scroll(kBandBars[0], SB_LINEDOWN);
          expectOneMore("a band bar");
          // With a null sender the message names no bar. The host is told all the same, because
          // the notice depends on the message having come, not on a setting having changed.
          sendScroll(d, WM_HSCROLL, SB_LINERIGHT, nullptr);
          expectOneMore("a horizontal message from no bar");
          sendScroll(d, WM_VSCROLL, SB_LINEDOWN, d.item(ID_DECAY_LEFT_BAR));
          expectOneMore("a vertical message from a horizontal bar");
          EXPECT_EQ(now(d).decayLeft, 1500) << "which moves nothing";
          sendScroll(d, WM_HSCROLL, SB_LINERIGHT, d.item(kBandBars[0]));
          expectOneMore("a horizontal message from a band bar");
          // The 100 is from the SB_LINEDOWN above, one line of a band bar. A horizontal line step
          // added to it would show here.
          EXPECT_EQ(now(d).eqCut[0], 100) << "which moves nothing";
          // A recall sets all the controls anew, but the host must hear of the preset once and not
          // of each control.
          d.recallPreset("bpm 120,3,9000,9000,500,500,10500,10500,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0");
          expectOneMore("a recalled preset");
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }}},

    {"RecallingAPresetShowsIt",
     {previewStopped,
      [](DialogDriver &d) {
          d.recallPreset("100ms Bright,3,9000,9000,100,100,12000,12000,4711,4500,4500,4500,4500,4500,3000,1500,0,0,0,1,"
                         "0,1,0,0,0,1");
          expectDelays(d, {100.0, 500, "100.0", "600.00", "10.000"}, {100.0, 500, "100.0", "600.00", "10.000"});
          EXPECT_EQ(d.text(ID_DECAY_RIGHT), "60.0");
          EXPECT_EQ(d.text(ID_VOLUME_LEFT), "80.0");
          EXPECT_EQ(d.position(kBandBars[6]), 3000);
          EXPECT_EQ(d.text(kBandLabels[7]), "-1.5");
          EXPECT_TRUE(d.checked(ID_LOCK));
          EXPECT_TRUE(d.checked(ID_PHASE_INVERT));
          EXPECT_FALSE(d.checked(ID_EFFECT_ONLY));
          EXPECT_FALSE(d.checked(ID_MONO_ECHO));
          // The tick comes from unusual, which set Bypass before the dialog opened; the preset's
          // last switch is the phase.
          EXPECT_TRUE(d.checked(ID_BYPASS)) << "Bypass is not part of a preset";
          d.recallPreset("100ms Flat,3,9000,9000,100,100,10500,10500,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0");
      },
      [](DialogDriver &d) {
          // Position 3000 is the first preset's cut, while the settings now hold 0 for this band.
          // Bar and setting may differ as long as the equalizer is off; ticking it again sets the
          // bars from the cuts.
          EXPECT_EQ(d.position(kBandBars[6]), 3000) << "the equalizer is off: its bars stay";
          EXPECT_EQ(d.text(kBandLabels[7]), "0");
          EXPECT_FALSE(d.enabled(kBandBars[0]));
          EXPECT_FALSE(d.enabled(ID_FLAT));
          EXPECT_FALSE(d.checked(ID_ENABLE_EQ));
          // The labels show the cuts whatever the switch says.
          EchoSettings s = now(d);
          // Stored directly and followed by a preset notice, so that a cut other than zero meets a
          // switched-off equalizer. The label shows it as -7.5, where opening with the equalizer
          // off shows "0".
          s.eqCut[2] = 7500;
          d.instance().setSettings(s);
          d.presetNotice(106);
          EXPECT_EQ(d.text(kBandLabels[2]), "-7.5");
          EXPECT_EQ(d.position(kBandBars[2]), 4500) << "still the first preset's cut";
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.bypass, 1); }, 2, unusual},

    {"MonoHidesTheRightChannel",
     {previewStopped,
      [](DialogDriver &d) {
          // The letters L and R go on both sides, since one channel needs no telling apart, and so
          // do the switches that concern a pair of channels.
          for (int id : {ID_DECAY_RIGHT_BAR, ID_DELAY_RIGHT_BAR, ID_VOLUME_RIGHT_BAR, ID_DECAY_RIGHT, ID_DELAY_RIGHT_MS,
                         ID_DELAY_RIGHT_BPM, ID_DELAY_RIGHT_HZ, ID_VOLUME_RIGHT, ID_LOCK, ID_ECHO_BOUNCE, ID_MONO_ECHO,
                         ID_SWAP_ECHO, ID_DECAY_LEFT_LETTER, ID_DECAY_RIGHT_LETTER, ID_DECAY_RIGHT_UNIT,
                         ID_DELAY_LEFT_LETTER,
                         ID_DELAY_RIGHT_LETTER, ID_DELAY_RIGHT_MS_UNIT, ID_DELAY_RIGHT_BPM_UNIT, ID_DELAY_RIGHT_HZ_UNIT,
                         ID_VOLUME_LEFT_LETTER, ID_VOLUME_RIGHT_LETTER, ID_VOLUME_RIGHT_UNIT})
              EXPECT_FALSE(d.visible(id)) << id;
          for (int id : {ID_DECAY_LEFT_BAR, ID_DELAY_LEFT_BAR, ID_VOLUME_LEFT_BAR, ID_DECAY_LEFT, ID_DELAY_LEFT_MS,
                         ID_DELAY_LEFT_BPM, ID_DELAY_LEFT_HZ, ID_VOLUME_LEFT, ID_PHASE_INVERT, ID_CONTINUE,
                         ID_ENABLE_EQ, ID_EFFECT_ONLY, ID_BYPASS, ID_BAND_31_BAR, ID_BAND_16K_BAR, ID_FLAT})
              EXPECT_TRUE(d.visible(id)) << id;
          d.type(ID_DELAY_LEFT_MS, "300");
      },
      [](DialogDriver &d) {
          // The hidden box is still filled, so the right-hand settings go on following the left in
          // mono.
          EXPECT_EQ(d.text(ID_DELAY_RIGHT_MS), "300") << "Lock is on, though hidden";
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.delayLeft, 300.0); },
     1},
};

class CorvaneDialog : public testing::TestWithParam<Scenario> {};

// One test for each entry of kScenarios, all run by the shared code, so a new scenario needs only
// a new entry.
TEST_P(CorvaneDialog, Scenario)
{
    runDialogScenario("corvane", GetParam());
}

// GoogleTest takes the scenario's name as the test's name, so names must be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Scenarios, CorvaneDialog, testing::ValuesIn(kScenarios),
                         [](const auto &info) { return std::string(info.param.name); });

// Every request a bar can send, from a position inside the range: the
// delay bar (line 1, page 250) and a band bar (line 100, page 1500).
struct ScrollCase {
    int bar;
    // The thumb's position matters for SB_THUMBTRACK alone; entries with SB_THUMBPOSITION give a 9
    // to show that it is ignored.
    int code, thumb;
    int from, to;
};

// Steps stop at 0 and 15000: 14900 + 250 gives 15000 and 100 - 1500 gives 0. A dragged thumb
// differs by bar: sent 15001, the delay bar stops at 15000 and the band bar takes 15001. Requests
// for either end and the end of a scroll move neither bar.
const ScrollCase kScrollCases[] = {
    {ID_DELAY_LEFT_BAR, SB_LINELEFT, 0, 1363, 1362},    {ID_DELAY_LEFT_BAR, SB_LINERIGHT, 0, 1363, 1364},
    {ID_DELAY_LEFT_BAR, SB_PAGELEFT, 0, 1363, 1113},    {ID_DELAY_LEFT_BAR, SB_PAGERIGHT, 0, 1363, 1613},
    {ID_DELAY_LEFT_BAR, SB_THUMBPOSITION, 9, 1363, 1363}, {ID_DELAY_LEFT_BAR, SB_THUMBTRACK, 1234, 1363, 1234},
    {ID_DELAY_LEFT_BAR, SB_LEFT, 0, 1363, 1363},        {ID_DELAY_LEFT_BAR, SB_RIGHT, 0, 1363, 1363},
    {ID_DELAY_LEFT_BAR, SB_ENDSCROLL, 0, 1363, 1363},   {ID_DELAY_LEFT_BAR, SB_LINELEFT, 0, 0, 0},
    {ID_DELAY_LEFT_BAR, SB_PAGERIGHT, 0, 14900, 15000}, {ID_DELAY_LEFT_BAR, SB_THUMBTRACK, 15001, 1363, 15000},
    {ID_BAND_31_BAR, SB_LINEUP, 0, 4711, 4611},             {ID_BAND_31_BAR, SB_LINEDOWN, 0, 4711, 4811},
    {ID_BAND_31_BAR, SB_PAGEUP, 0, 4711, 3211},             {ID_BAND_31_BAR, SB_PAGEDOWN, 0, 4711, 6211},
    {ID_BAND_31_BAR, SB_THUMBPOSITION, 9, 4711, 4711},      {ID_BAND_31_BAR, SB_THUMBTRACK, 15001, 4711, 15001},
    {ID_BAND_31_BAR, SB_TOP, 0, 4711, 4711},                {ID_BAND_31_BAR, SB_BOTTOM, 0, 4711, 4711},
    {ID_BAND_31_BAR, SB_ENDSCROLL, 0, 4711, 4711},          {ID_BAND_31_BAR, SB_PAGEUP, 0, 100, 0},
    {ID_BAND_31_BAR, SB_PAGEDOWN, 0, 14000, 15000},
};

TEST(CorvaneDialogScroll, EveryRequestOnADelayBarAndABandBar)
{
    for (const ScrollCase &c : kScrollCases) {
        SCOPED_TRACE("bar " + std::to_string(c.bar) + " code " + std::to_string(c.code) + " from " +
                     std::to_string(c.from));
        // A new instance for each entry, so no settings or recorded calls carry over from the one
        // before.
        Instance instance(plugin("corvane"));
        ASSERT_EQ(instance.init(), 1);
        auto s = instance.settings<EchoSettings>();
        // 272.727 x 5 = 1363.6 also stands at 1363 but is not 1363 x 0.2 = 272.6. Starting between
        // two steps shows whether a request that leaves the bar in place still rewrites the delay.
        s.delayLeft = c.bar == ID_DELAY_LEFT_BAR && c.from == 1363 ? 272.727 : c.from * 0.2;
        s.eqCut[0] = c.from;
        // Keeps the right delay at its default of 200 ms, which is checked at the end.
        s.lockLeftRight = 0;
        instance.setSettings(s);
        DialogDriver driver(instance);
        driver.run({previewStopped, previewPlaying, [&](DialogDriver &d) {
                        EXPECT_EQ(d.position(c.bar), c.from);
                        // Cleared after opening and the start of the preview, so the one notice
                        // expected below can only come from the scroll.
                        d.instance().calls.clear();
                        d.scroll(c.bar, c.code, c.thumb);
                        EXPECT_EQ(d.position(c.bar), c.to);
                        // Expected even where from and to are equal, since the host is told of the
                        // request and not of a movement.
                        EXPECT_EQ(previewChanges(d), 1u);
                    },
                    previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }});
        const auto after = instance.settings<EchoSettings>();
        if (c.bar == ID_DELAY_LEFT_BAR) {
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
    // Places and sizes are in dialog units, not pixels, and an ampersand marks the letter that
    // follows it as the shortcut. 0xFFFF is the number of controls that the program never
    // addresses, so it may occur many times while the others are unique.
    std::vector<ExpectedControl> controls = {
        {ID_OK, "OK", DefaultPush, 349, 214, 40, 14}, {ID_CLOSE, "Close", Push, 349, 231, 40, 14},
        {ID_CANCEL, "Cancel", Push, 349, 248, 40, 14}, {ID_HELP, "&Help", Push, 349, 265, 40, 14},
        {ID_BYPASS, "&Bypass", Check, 305, 255, 38, 8}, {ID_PREVIEW, "&Preview", Push, 305, 265, 40, 14},
        {ID_PRESET_FRAME, "", Frame, 267, 3, 122, 162},
        {ID_CONTINUE, "&Continue echo beyond selection", Check, 267, 174, 118, 8},
        {ID_ENABLE_EQ, "E&nable Eq", Check, 267, 184, 49, 8}, {ID_EFFECT_ONLY, "&Effect Only", Check, 267, 194, 49, 8},
        {0xFFFF, "Echo Characteristics", Group, 3, 3, 256, 162},
        {0xFFFF, "Dec&ay", Label, 22, 13, 35, 8}, {0xFFFF, "&Delay", Label, 22, 50, 35, 8},
        {0xFFFF, "&Initial Echo Volume", Label, 23, 125, 65, 8},
        {ID_DECAY_LEFT_LETTER, "L", Label, 12, 24, 8, 10}, {ID_DECAY_LEFT_BAR, "", Bar, 22, 23, 141, 10},
        {ID_DECAY_LEFT, "", Edit, 168, 22, 27, 12},
        {0xFFFF, "%", Label, 197, 24, 10, 10},
        {ID_DECAY_RIGHT_LETTER, "R", Label, 12, 36, 8, 10}, {ID_DECAY_RIGHT_BAR, "", Bar, 22, 35, 141, 10},
        {ID_DECAY_RIGHT, "", Edit, 168, 35, 27, 12},
        {ID_DECAY_RIGHT_UNIT, "%", Label, 197, 37, 10, 10},
        {ID_DELAY_LEFT_LETTER, "L", Label, 12, 61, 8, 10}, {ID_DELAY_LEFT_BAR, "", Bar, 22, 60, 141, 10},
        {ID_DELAY_LEFT_MS, "", Edit, 168, 59, 27, 12},
        {0xFFFF, "ms", Label, 197, 61, 10, 10},
        {ID_DELAY_RIGHT_LETTER, "R", Label, 12, 73, 8, 10}, {ID_DELAY_RIGHT_BAR, "", Bar, 22, 72, 141, 10},
        {ID_DELAY_RIGHT_MS, "", Edit, 168, 72, 27, 12},
        {ID_DELAY_RIGHT_MS_UNIT, "ms", Label, 197, 74, 10, 10},
        {ID_VOLUME_LEFT_LETTER, "L", Label, 13, 136, 8, 10}, {ID_VOLUME_LEFT_BAR, "", Bar, 23, 135, 141, 10},
        {ID_VOLUME_LEFT, "", Edit, 169, 134, 27, 12},
        {0xFFFF, "%", Label, 198, 136, 10, 10},
        {ID_VOLUME_RIGHT_LETTER, "R", Label, 13, 148, 8, 10}, {ID_VOLUME_RIGHT_BAR, "", Bar, 23, 147, 141, 10},
        {ID_VOLUME_RIGHT, "", Edit, 169, 147, 27, 12},
        {ID_VOLUME_RIGHT_UNIT, "%", Label, 198, 149, 10, 10},
        {ID_DELAY_LEFT_BPM, "", Edit, 210, 59, 27, 12}, {0xFFFF, "bpm", Label, 240, 61, 13, 10},
        {ID_DELAY_RIGHT_BPM, "", Edit, 210, 72, 27, 12}, {ID_DELAY_RIGHT_BPM_UNIT, "bpm", Label, 240, 74, 13, 10},
        {ID_DELAY_LEFT_HZ, "", Edit, 210, 87, 27, 12}, {0xFFFF, "Hz", Label, 240, 89, 18, 10},
        {ID_DELAY_RIGHT_HZ, "", Edit, 210, 100, 27, 12}, {ID_DELAY_RIGHT_HZ_UNIT, "Hz", Label, 240, 102, 17, 10},
        {ID_LOCK, "&Lock Left/Right", Check, 26, 95, 64, 8}, {ID_MONO_ECHO, "&Mono echo", Check, 26, 107, 49, 8},
        {ID_ECHO_BOUNCE, "Echo Bo&unce", Check, 108, 89, 81, 8},
        {ID_SWAP_ECHO, "S&wap echo channels", Check, 108, 101, 80, 8},
        {ID_PHASE_INVERT, "Phase Inver&t", Check, 108, 113, 81, 8},
        {0xFFFF, "Successive Echo Equalization", Group, 3, 170, 257, 108},
        {ID_FLAT, "F", Push, 233, 196, 12, 11},
    };
    // Written out rather than computed, because the spacing is not even: the bars stand 20 units
    // apart up to 4k at 173, but 8k is at 191. The captions do not follow the value labels either;
    // 31 has its label at 29 and its caption at 27.
    const struct {
        int bar, barX, label, labelX;
        const char *caption;
        short captionX;
    } bands[] = {
        {ID_BAND_31_BAR, 33, ID_BAND_31_LABEL, 29, "31", 27},   {ID_BAND_62_BAR, 53, ID_BAND_62_LABEL, 49, "62", 49},
        {ID_BAND_125_BAR, 73, ID_BAND_125_LABEL, 69, "125", 69},
        {ID_BAND_250_BAR, 93, ID_BAND_250_LABEL, 89, "250", 89},
        {ID_BAND_500_BAR, 113, ID_BAND_500_LABEL, 109, "500", 109},
        {ID_BAND_1K_BAR, 133, ID_BAND_1K_LABEL, 129, "1k", 129},
        {ID_BAND_2K_BAR, 153, ID_BAND_2K_LABEL, 149, "2k", 149},
        {ID_BAND_4K_BAR, 173, ID_BAND_4K_LABEL, 169, "4k", 169},
        {ID_BAND_8K_BAR, 191, ID_BAND_8K_LABEL, 187, "8k", 187},
        {ID_BAND_16K_BAR, 211, ID_BAND_16K_LABEL, 207, "16k", 207},
    };
    // Each band adds its bar, then its value label, then its caption. The casts are needed because
    // a braced list does not let an int variable narrow to a short.
    for (const auto &b : bands) {
        controls.push_back({b.bar, "", VerticalBar, short(b.barX), 193, 11, 74});
        controls.push_back({b.label, "0", Label, short(b.labelX), 183, 19, 8, kCentred});
        controls.push_back({0xFFFF, b.caption, Label, b.captionX, 268, 19, 8, kCentred});
    }
    return controls;
}

TEST(CorvaneDialogTemplate, MatchesTheControlTable)
{
    // 393 by 282 is the size of the dialog itself, in the same units as the controls.
    expectTemplate(dialogTemplate("corvane"), "Corvane", 393, 282, expectedControls());
}

TEST(CorvaneDialogStart, EndsCleanlyWhenItsMemoryCannotBeHad)
{
    expectCleanStartFailures("corvane");
}

#ifdef _WIN32
// Built on Windows only, where there is a real window to capture. The preset has the equalizer and
// Lock on and cuts at both ends of the range, so bars, labels and switches show more than their
// empty state.
TEST(CorvaneDialogOnScreen, Screenshot)
{
    screenshotDialog("corvane", "100ms Smooth,3,9000,9000,100,100,10500,10500,10500,0,0,0,0,0,1500,3000,7500,12000,0,"
                                "1,0,1,0,0,0,0");
}
#endif

}  // namespace
}  // namespace xfm::test
