// pulsane's settings dialog, used as a person and a host would use it. The
// scenario table runs against the platform stand-in on Linux and against
// the real dialog in a window under Wine.
#include <cmath>
#include <cstring>
#include <limits>

#include "pulsane/dialog_ids.h"
#include "host/dialog.h"
#include "pulsane/settings.h"
#include "tests/dialog_support.h"

#ifndef _WIN32
#  include "platform/dialog_testing.h"
#endif

namespace xfm::test {
namespace {

using Outcome = DialogOutcome<ModulationSettings>;
using Scenario = DialogScenario<ModulationSettings>;

// The waveform buttons of each column in code order (1 Sine ... 6 Beat).
const int kLeftWaves[] = {ID_SINE_LEFT, ID_TRIANGLE_LEFT, ID_SQUARE_LEFT, ID_SAW_UP_LEFT, ID_SAW_DOWN_LEFT,
                          ID_BEAT_LEFT};
const int kRightWaves[] = {ID_SINE_RIGHT, ID_TRIANGLE_RIGHT, ID_SQUARE_RIGHT, ID_SAW_UP_RIGHT, ID_SAW_DOWN_RIGHT,
                           ID_BEAT_RIGHT};

// Returns a copy of the settings block as it stands, so a value kept across a later click or
// scroll is stale. The steps call it afresh after each action.
ModulationSettings now(const DialogDriver &d) { return d.instance().settings<ModulationSettings>(); }

// Reads the control's own position rather than the stored setting, because the two can differ:
// after the End key the trackbar stands at 50 while the setting is still 11.
int trackbar(const DialogDriver &d, int id) { return int(SendMessageA(d.item(id), TBM_GETPOS, 0, 0)); }

// The code whose button is checked in a column, 0 for none (-1 for more).
int checkedCode(const DialogDriver &d, const int (&column)[6])
{
    // The first checked button gives i + 1, and a further one turns the code into -1. As -1 is not
    // zero, it stays -1 however many follow. With the third and fifth buttons checked the code
    // goes 0, 3, -1, so a column with two checked buttons cannot pass for a valid one.
    int code = 0;
    for (int i = 0; i < 6; i++)
        if (d.checked(column[i]))
            code = code ? -1 : i + 1;
    return code;
}

// A key pressed or released on the focused control, on its own.
void keyDown(int key) { PostMessageA(GetFocus(), WM_KEYDOWN, WPARAM(key), 1); }
// Posting only queues the message, so nothing has happened yet when the call returns, and the
// effect is checked in a later step. Down and up are separate because the trackbar reports them
// with different codes.
void keyUp(int key) { PostMessageA(GetFocus(), WM_KEYUP, WPARAM(key), LPARAM(0xC0000001u)); }

// The boxes the host was asked about for text changes, in order.
std::vector<int> changedBoxes(const Instance &instance)
{
    // The call's a holds the notification code in its high word and the box's ID in its low word.
    // Notifications other than EN_CHANGE are left out, and a box that changed twice is listed
    // twice.
    std::vector<int> boxes;
    for (const Call &call : instance.callsOf(Call::Kind::EditValue))
        if (HIWORD(call.a) == EN_CHANGE)
            boxes.push_back(LOWORD(call.a));
    return boxes;
}

// A host whose editValue hands back whatever this holds, limits or not.
double gHostValue = 0.0;
// A plain function pointer cannot capture a value, so this reads the global that a step sets just
// before typing. Ignoring both limits lets NaN, infinities and huge numbers reach the dialog's own
// conversion.
void XFM_CALL lenientEditValue(XfmContext *, HWND, WPARAM, double, double, double *value)
{
    *value = gHostValue;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The order is absolute and lock, then left and right of amplitude, frequency, phase, waveform,
// negative and smooth, with bypass last. The sides differ in each pair, so a control tied to the
// wrong side shows up. 12345 and 120003 lie between two displayed values, which shows how the
// texts are cut.
const ModulationSettings kMixed = {1, 0, 30000, 12345, 120003, 600000, 9000, 36000, 4, 6, 1, 0, 10, 50, 0, 1};

// Each entry has a name, the steps run in order while the dialog is open, and a check made after
// it has closed. Then may follow the channel count, a function that changes the settings
// beforehand, and host flags. What was typed, or posted as a key, is checked in a later step, so
// such steps cannot simply be merged.
const Scenario kScenarios[] = {
    {"OpensShowingTheSettings",
     {previewStopped,
      [](DialogDriver &d) {
          // A scroll bar's thumb stops at nMax - nPage + 1, so the maximum is the setting's limit
          // plus a page: 50000 + 5000 = 55000 for amplitude. Frequency bars count in steps of 10
          // units, so 120003 stands at 12000 and 600000 at 60000. Their minimum is 1 because a
          // rate is never 0.
          struct {
              int bar, min, max;
              UINT page;
              int position;
          } bars[] = {{ID_AMPLITUDE_LEFT_BAR, 0, 55000, 5000, 30000},  {ID_AMPLITUDE_RIGHT_BAR, 0, 55000, 5000, 12345},
                      {ID_FREQUENCY_LEFT_BAR, 1, 66000, 6000, 12000}, {ID_FREQUENCY_RIGHT_BAR, 1, 66000, 6000, 60000},
                      {ID_PHASE_LEFT_BAR, 0, 39600, 3600, 9000}, {ID_PHASE_RIGHT_BAR, 0, 39600, 3600, 36000}};
          for (const auto &b : bars) {
              SCROLLINFO info = d.scrollInfo(b.bar);
              EXPECT_EQ(info.nMin, b.min) << b.bar;
              EXPECT_EQ(info.nMax, b.max) << b.bar;
              EXPECT_EQ(info.nPage, b.page) << b.bar;
              EXPECT_EQ(info.nPos, b.position) << b.bar;
          }
          // Texts are cut, not rounded. Amplitude has 500 units to a percent, so 12345 is 24.69
          // and shows as 24.6. Frequency has 30000 units to a hertz and 500 to a bpm, so 120003
          // shows as 4.00 and 240.00. Phase has 100 units to a degree.
          const std::pair<int, const char *> texts[] = {
              {ID_AMPLITUDE_LEFT, "60.0"},   {ID_AMPLITUDE_RIGHT, "24.6"},    {ID_FREQUENCY_LEFT_HZ, "4.00"},
              {ID_FREQUENCY_RIGHT_HZ, "20.00"},
              {ID_FREQUENCY_LEFT_BPM, "240.00"}, {ID_FREQUENCY_RIGHT_BPM, "1200.00"}, {ID_PHASE_LEFT, "90.0"},
              {ID_PHASE_RIGHT, "360.0"}};
          for (const auto &[box, text] : texts)
              EXPECT_EQ(d.text(box), text) << box;
          // The trackbars have the same range as the smooth settings, so their position is the
          // stored value without scaling.
          for (int id : {ID_SMOOTH_LEFT, ID_SMOOTH_RIGHT}) {
              EXPECT_EQ(SendMessageA(d.item(id), TBM_GETRANGEMIN, 0, 0), 0);
              EXPECT_EQ(SendMessageA(d.item(id), TBM_GETRANGEMAX, 0, 0), 50);
          }
          EXPECT_EQ(trackbar(d, ID_SMOOTH_LEFT), 10);
          EXPECT_EQ(trackbar(d, ID_SMOOTH_RIGHT), 50);
          EXPECT_EQ(checkedCode(d, kLeftWaves), 4) << "Saw Up, button 1241";
          EXPECT_TRUE(d.checked(ID_SAW_UP_LEFT));
          EXPECT_EQ(checkedCode(d, kRightWaves), 6);
          EXPECT_TRUE(d.checked(ID_ABSOLUTE));
          EXPECT_FALSE(d.checked(ID_LOCK));
          EXPECT_TRUE(d.checked(ID_NEGATIVE_LEFT));
          EXPECT_FALSE(d.checked(ID_NEGATIVE_RIGHT));
          EXPECT_TRUE(d.checked(ID_BYPASS));
          EXPECT_EQ(d.text(ID_PREVIEW), "&Preview");
          for (int id : {ID_AMPLITUDE_RIGHT_BAR, ID_FREQUENCY_RIGHT_BAR, ID_PHASE_RIGHT_BAR, ID_FREQUENCY_RIGHT_HZ,
                         ID_FREQUENCY_RIGHT_BPM, ID_SMOOTH_RIGHT, ID_SINE_RIGHT, ID_NEGATIVE_RIGHT, ID_LOCK,
                         ID_RIGHT_HEADING})
              EXPECT_TRUE(d.visible(id)) << id;
          EXPECT_EQ(d.instance().settingsBlock().lockCount(), 1u) << "held while the dialog is open";
      },
      [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // Cancel gives 0, OK gives 1 and Close gives 2; the other scenarios tell the endings
         // apart by these numbers.
         EXPECT_EQ(o.result, 0);
         // This must be an ASSERT: the lines below dereference the optional, which is undefined
         // when it is empty.
         ASSERT_TRUE(o.instance.presetPanel.has_value());
         EXPECT_EQ(o.instance.presetPanel->sectionName, "Pulsane v1.0");
         EXPECT_EQ(o.instance.presetPanel->commandId, ID_HOST_PRESETS);
         EXPECT_EQ(o.instance.presetPanel->frameId, ID_PRESET_FRAME);
         // The settings-to-controls routine and then the start-up write the
         // eight texts, each time in the same order.
         std::vector<int> order = {ID_AMPLITUDE_LEFT, ID_AMPLITUDE_RIGHT, ID_FREQUENCY_LEFT_HZ, ID_FREQUENCY_RIGHT_HZ,
                                   ID_FREQUENCY_LEFT_BPM, ID_FREQUENCY_RIGHT_BPM, ID_PHASE_LEFT, ID_PHASE_RIGHT};
         std::vector<int> twice = order;
         twice.insert(twice.end(), order.begin(), order.end());
         // Writing a text raises EN_CHANGE just as typing does, so the recorded calls reveal the
         // order of writing: sixteen in all, eight from each pass.
         EXPECT_EQ(changedBoxes(o.instance), twice);
         // Comparing the bytes covers the members without a check of their own too. 120003
         // survives although the box shows 240.00, which holds only while neither opening nor
         // Cancel reads the controls back.
         EXPECT_EQ(std::memcmp(&o.settings, &kMixed, sizeof kMixed), 0) << "opening changes nothing";
     },
     2, [](ModulationSettings &s) { s = kMixed; }},

    {"OkReadsTheControlsBackAndTheFrequencyFromTheBpmBox",
     {previewStopped, [](DialogDriver &d) { d.click(ID_OK); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 1);
         EXPECT_EQ(o.count(Call::Kind::StopPreview), 1u);
         // The bpm box is the source, not the bar or the hertz box: 240.00 times 500 is 120000.
         // The right side starts at 700000, which shows as 1400.00, and is limited to 1200 before
         // the conversion.
         EXPECT_EQ(o.settings.frequencyLeft, 120000) << "120003 shows as 240.00 bpm";
         EXPECT_EQ(o.settings.frequencyRight, 600000) << "1400.00 bpm is taken as 1200";
         // 70000 lies past the end of the bar, whose last position is 55000 - 5000 + 1 = 50001,
         // one above the amplitude limit, while -40 ends at 0. Phase goes the same way: 99999
         // becomes 39600 - 3600 + 1 = 36001.
         EXPECT_EQ(o.settings.amplitudeLeft, 50001) << "the bar's last position";
         EXPECT_EQ(o.settings.amplitudeRight, 0);
         EXPECT_EQ(o.settings.phaseLeft, 36001);
         EXPECT_EQ(o.settings.smoothLeft, 50) << "the trackbar's end";
         EXPECT_EQ(o.settings.smoothRight, 0);
         // Code 9 has no button, so there is nothing to read from the column, and the stored code
         // is kept instead of being replaced by 0.
         EXPECT_EQ(o.settings.waveformLeft, 9) << "no button checked: unchanged";
         EXPECT_EQ(o.settings.waveformRight, 2);
         // A check box knows only on and off, so the starting 5, 5 and 3 of these three switches
         // come back as 1.
         EXPECT_EQ(o.settings.negativeLeft, 1);
         EXPECT_EQ(o.settings.absoluteAmplitude, 1);
         EXPECT_EQ(o.settings.lockLeftRight, 1);
         EXPECT_EQ(o.settings.bypass, 7) << "not read back";
     },
     2,
     [](ModulationSettings &s) {
         s = {5, 3, 70000, -40, 120003, 700000, 99999, -1, 9, 2, 5, 0, 70, -3, 0, 7};
     }},

    {"ConfirmsAtOnceWhenTheHostSetsBit31",
     {[](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // The step asks for Cancel, which would give 0. A result of 1 shows that the dialog
         // confirmed by itself.
         EXPECT_EQ(o.result, 1);
         EXPECT_FALSE(o.driver.leftOpen());
         // 120003 turning into 120000 is the mark of a rate read back from the text 240.00, so
         // confirming at once takes the same path as OK.
         EXPECT_EQ(o.settings.frequencyLeft, 120000) << "the controls were stored";
     },
     2, [](ModulationSettings &s) { s.frequencyLeft = 120003; }, XFM_FLAG_CONFIRM_AT_ONCE},

    {"NoEffectKeepsTheLowestRateThroughClose",
     {previewStopped, [](DialogDriver &d) { d.recallPreset("No Effect,3,0,1,0,0,1,1,0,0,1,1,0,0,0,0"); },
      [](DialogDriver &d) {
          // A rate of 1 is 1/500 bpm or 1/30000 Hz, so both texts are cut to .00, written without
          // a leading zero. An amplitude of exactly 0 shows as a bare 0.
          EXPECT_EQ(d.text(ID_FREQUENCY_LEFT_BPM), ".00");
          EXPECT_EQ(d.text(ID_FREQUENCY_RIGHT_HZ), ".00");
          EXPECT_EQ(d.text(ID_AMPLITUDE_LEFT), "0");
          EXPECT_EQ(d.position(ID_FREQUENCY_LEFT_BAR), 1) << "the bar's lowest position";
          d.click(ID_CLOSE);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.result, 2);
         // Close reads the rate back from the bpm text .00, which is 0, and raises it to 1.
         // Without that lower limit, merely opening and closing the dialog would turn this
         // preset's rate into 0.
         EXPECT_EQ(o.settings.frequencyLeft, 1);
         EXPECT_EQ(o.settings.frequencyRight, 1);
         EXPECT_EQ(o.settings.amplitudeLeft, 0);
     }},

    {"TypedValuesAboveTheMaximumAreTheMaximum",
     {previewStopped, [](DialogDriver &d) { d.type(ID_AMPLITUDE_LEFT, "150"); },
      [](DialogDriver &d) {
          // 150 percent would be 75000 units, so setting and bar stop at 50000. The typed text is
          // left alone, and the box may therefore show more than the setting holds.
          EXPECT_EQ(now(d).amplitudeLeft, 50000);
          EXPECT_EQ(d.position(ID_AMPLITUDE_LEFT_BAR), 50000);
          EXPECT_EQ(d.text(ID_AMPLITUDE_LEFT), "150") << "the box keeps what was typed";
          EXPECT_EQ(d.text(ID_AMPLITUDE_RIGHT), "150") << "locked: the partner gets the typed text";
          EXPECT_EQ(now(d).amplitudeRight, 50000);
          d.type(ID_PHASE_RIGHT, "400");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).phaseRight, 36000);
          EXPECT_EQ(now(d).phaseLeft, 36000);
          // Which of the two phase boxes asked last does not matter, because both have the limits
          // 0 and 360.
          auto asked = d.instance().callsOf(Call::Kind::EditValue).back();
          EXPECT_EQ(asked.low, 0.0);
          EXPECT_EQ(asked.high, 360.0);
          // The preview was stopped all along, so the host is told of neither typed change, though
          // both were stored.
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 0u); }},

    {"TypingHertzRewritesBpmOnBothSidesWhenLocked",
     {previewStopped,
      [](DialogDriver &d) {
          // Changes are reported only while a preview plays, so this has to come before the first
          // typed value for the count at the end to be right.
          previewPlaying(d);
          d.type(ID_FREQUENCY_LEFT_HZ, "2");
      },
      [](DialogDriver &d) {
          // 2 Hz is 2 times 30000 = 60000 units, which is bar step 6000 and 60000 / 500 = 120.00
          // bpm. The partner's hertz box receives the typed 2 as it is, while both bpm boxes are
          // written in the full format.
          EXPECT_EQ(now(d).frequencyLeft, 60000);
          EXPECT_EQ(d.position(ID_FREQUENCY_LEFT_BAR), 6000);
          EXPECT_EQ(d.text(ID_FREQUENCY_LEFT_BPM), "120.00");
          EXPECT_EQ(d.text(ID_FREQUENCY_RIGHT_HZ), "2");
          EXPECT_EQ(d.text(ID_FREQUENCY_RIGHT_BPM), "120.00");
          EXPECT_EQ(now(d).frequencyRight, 60000);
          EXPECT_EQ(d.position(ID_FREQUENCY_RIGHT_BAR), 6000);
          auto asked = d.instance().callsOf(Call::Kind::EditValue);
          // Searched from the end and by box, because rewriting the other boxes makes the dialog
          // ask the host about them too, so the last call of all may belong to another box.
          auto last = std::find_if(asked.rbegin(), asked.rend(),
                                   [](const Call &c) { return LOWORD(c.a) == ID_FREQUENCY_LEFT_HZ; });
          // Leaves the step before the missing call would be dereferenced. The 0 below is then
          // never typed, so the next step fails as well.
          ASSERT_NE(last, asked.rend());
          EXPECT_EQ(last->high, 20.0);
          d.type(ID_FREQUENCY_LEFT_BPM, "0");
      },
      [](DialogDriver &d) {
          // 0 bpm would be a rate of 0, so it is raised to 1. The partner's bpm box still gets the
          // typed 0, while both hertz boxes are worked out from the rate of 1 and show .00.
          EXPECT_EQ(now(d).frequencyLeft, 1) << "the lowest rate";
          EXPECT_EQ(d.position(ID_FREQUENCY_LEFT_BAR), 1);
          EXPECT_EQ(d.text(ID_FREQUENCY_LEFT_HZ), ".00");
          EXPECT_EQ(now(d).frequencyRight, 1);
          EXPECT_EQ(d.text(ID_FREQUENCY_RIGHT_BPM), "0");
          EXPECT_EQ(d.text(ID_FREQUENCY_RIGHT_HZ), ".00");
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) { EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 2u) << "one per typed change"; }},

    {"HertzAndBpmRecomputeEachOther",
     {previewStopped, [](DialogDriver &d) { d.type(ID_FREQUENCY_RIGHT_HZ, "1.5"); },
      [](DialogDriver &d) {
          // 1.5 times 30000 is 45000 units, which gives 45000 / 500 = 90.00 bpm and bar step 4500.
          EXPECT_EQ(now(d).frequencyRight, 45000);
          EXPECT_EQ(d.text(ID_FREQUENCY_RIGHT_BPM), "90.00");
          EXPECT_EQ(d.position(ID_FREQUENCY_RIGHT_BAR), 4500);
          EXPECT_EQ(d.text(ID_FREQUENCY_LEFT_HZ), "4.00") << "unlocked: the left side stays";
          EXPECT_EQ(now(d).frequencyLeft, 120000);
          d.type(ID_FREQUENCY_RIGHT_BPM, "90.5");
      },
      [](DialogDriver &d) {
          // 90.5 times 500 is 45250 units, or 1.508 Hz, cut to 1.50. The rewritten box is less
          // exact than the setting, so the rate must come from the box that was typed in and not
          // be read again from the other.
          EXPECT_EQ(now(d).frequencyRight, 45250);
          EXPECT_EQ(d.text(ID_FREQUENCY_RIGHT_HZ), "1.50");
          EXPECT_EQ(d.position(ID_FREQUENCY_RIGHT_BAR), 4525);
          d.type(ID_FREQUENCY_LEFT_HZ, "0.00001");
      },
      [](DialogDriver &d) {
          // The product 0.3 is cut to 0 and then raised to 1, so the order matters: a limit
          // applied before cutting would have to use another bound.
          EXPECT_EQ(now(d).frequencyLeft, 1) << "0.3 units are no rate";
          EXPECT_EQ(d.text(ID_FREQUENCY_LEFT_BPM), ".00");
          d.type(ID_FREQUENCY_LEFT_BPM, "1199.999");
      },
      [](DialogDriver &d) {
          // 1199.999 times 500 is 599999.5, which is cut to 599999 and not rounded up to the
          // maximum. The hertz text and the bar step are cut the same way.
          EXPECT_EQ(now(d).frequencyLeft, 599999);
          EXPECT_EQ(d.text(ID_FREQUENCY_LEFT_HZ), "19.99");
          EXPECT_EQ(d.position(ID_FREQUENCY_LEFT_BAR), 59999);
          // Edits go into the settings block as they are made, and Cancel does not take them back:
          // the check after closing still finds 45250.
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.frequencyRight, 45250); },
     2, [](ModulationSettings &s) { s.lockLeftRight = 0; }},

    // Below the limits a value is stored as converted (a negative depth or
    // phase is the engine's to take), above them it is the maximum; NaN and
    // the infinities are taken as the limit on their side; the rate is never
    // below its least step.
    {"NumbersBeyondTheLimitsAreStoredAsConverted",
     {previewStopped,
      [](DialogDriver &d) {
          // Swapped only now, so that opening runs with the usual callback. It takes effect
          // because the dialog calls through the context at each change.
          d.instance().context().editValue = lenientEditValue;
          gHostValue = -1e300;
          // The x is never read as a number. It only raises the change that makes the dialog ask
          // the host, which answers with gHostValue.
          d.type(ID_AMPLITUDE_LEFT, "x");
      },
      [](DialogDriver &d) {
          // -1e300 times 500 is far outside int32, where a plain cast is undefined, so the
          // conversion has to saturate. The bar cannot follow and stops at its minimum.
          EXPECT_EQ(now(d).amplitudeLeft, INT32_MIN) << "converted, saturating";
          EXPECT_EQ(d.position(ID_AMPLITUDE_LEFT_BAR), 0);
          gHostValue = -12.5;
          d.type(ID_PHASE_LEFT, "x");
      },
      [](DialogDriver &d) {
          // -12.5 times 100 is -1250, stored with its sign; only the bar is held at 0.
          EXPECT_EQ(now(d).phaseLeft, -1250);
          EXPECT_EQ(d.position(ID_PHASE_LEFT_BAR), 0);
          gHostValue = kNaN;
          d.type(ID_AMPLITUDE_RIGHT, "x");
      },
      [](DialogDriver &d) {
          // NaN compares false with any number, so a test such as value > maximum lets it through.
          // It needs handling of its own and ends as 0.
          EXPECT_EQ(now(d).amplitudeRight, 0);
          gHostValue = kInf;
          d.type(ID_PHASE_LEFT, "x");
      },
      [](DialogDriver &d) {
          // Infinity becomes the maximum of 360 degrees. Minus infinity, typed next, becomes 0,
          // unlike the finite -1e300 above, which was stored as INT32_MIN.
          EXPECT_EQ(now(d).phaseLeft, 36000);
          gHostValue = -kInf;
          d.type(ID_PHASE_RIGHT, "x");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).phaseRight, 0);
          gHostValue = 1e300;
          d.type(ID_FREQUENCY_LEFT_HZ, "x");
      },
      [](DialogDriver &d) {
          // The rate is limited to 20 Hz, and the bpm text is worked out from the limited rate,
          // not from the 1e300.
          EXPECT_EQ(now(d).frequencyLeft, 600000);
          EXPECT_EQ(d.text(ID_FREQUENCY_LEFT_BPM), "1200.00");
          gHostValue = kNaN;
          d.type(ID_FREQUENCY_RIGHT_BPM, "x");
      },
      [](DialogDriver &d) {
          // NaN gave 0 for the amplitude, but the lowest rate is 1. The -5 Hz typed next also ends
          // at 1, whereas a negative phase keeps its sign.
          EXPECT_EQ(now(d).frequencyRight, 1) << "never a rate of 0";
          gHostValue = -5.0;
          d.type(ID_FREQUENCY_RIGHT_HZ, "x");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).frequencyRight, 1);
          EXPECT_EQ(d.position(ID_FREQUENCY_RIGHT_BAR), 1);
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.amplitudeLeft, INT32_MIN); },
     2, [](ModulationSettings &s) { s.lockLeftRight = 0; }},

    {"ThePartnerBoxGetsTheWholeTypedText",
     {previewStopped, [](DialogDriver &d) { d.type(ID_FREQUENCY_RIGHT_HZ, "4.00000001"); },
      [](DialogDriver &d) {
          // The partner gets the text itself, not its value formatted anew, which would read 4.00.
          // The setting is 4.00000001 times 30000, cut to 120000.
          EXPECT_EQ(d.text(ID_FREQUENCY_LEFT_HZ), "4.00000001") << "ten characters, all of them";
          EXPECT_EQ(now(d).frequencyLeft, 120000);
          EXPECT_EQ(d.text(ID_FREQUENCY_LEFT_BPM), "240.00");
          d.type(ID_PHASE_RIGHT, "123.456789012");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.text(ID_PHASE_LEFT), "123.456789012");
          // 123.456789012 times 100 is 12345.6789012, cut to 12345.
          EXPECT_EQ(now(d).phaseLeft, 12345);
          d.type(ID_AMPLITUDE_LEFT, "0000000000000000000000050");
      },
      [](DialogDriver &d) {
          // Leading zeros make the text long without changing its value, 50 times 500 = 25000. If
          // the end were cut off, only zeros would remain and the partner would be 0.
          EXPECT_EQ(d.text(ID_AMPLITUDE_RIGHT), "0000000000000000000000050");
          EXPECT_EQ(now(d).amplitudeRight, 25000);
          d.click(ID_LOCK);  // off
          // With Lock off the right box keeps its own text, so the copy made by ticking Lock again
          // can be told from earlier mirroring.
          d.type(ID_FREQUENCY_LEFT_BPM, "000000000000000000000000000000000000000000000000000000000000000000000120");
      },
      [](DialogDriver &d) {
          d.click(ID_LOCK);  // on: the left texts go right whole
          // The value sits in the last three digits, 120 times 500 = 60000; a shortened copy would
          // be all zeros and give a rate of 1.
          EXPECT_EQ(d.text(ID_FREQUENCY_RIGHT_BPM), d.text(ID_FREQUENCY_LEFT_BPM));
          EXPECT_EQ(now(d).frequencyRight, 60000);
          d.click(ID_OK);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.frequencyLeft, 60000) << "read back from the whole bpm text";
         EXPECT_EQ(o.settings.frequencyRight, 60000);
         EXPECT_EQ(o.settings.amplitudeLeft, 25000);
     }},

    {"EveryScrollCodeOnTheBars",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          // A scroll has been handled when the call returns, so it is checked in the same step.
          // One line is 50 units, a tenth of a percent: 20000 - 50 = 19950, shown as 39.9.
          d.scroll(ID_AMPLITUDE_LEFT_BAR, SB_LINELEFT);
          EXPECT_EQ(now(d).amplitudeLeft, 19950);
          EXPECT_EQ(d.text(ID_AMPLITUDE_LEFT), "39.9");
          EXPECT_EQ(now(d).amplitudeRight, 19950) << "locked";
          EXPECT_EQ(d.position(ID_AMPLITUDE_RIGHT_BAR), 19950);
          EXPECT_EQ(d.text(ID_AMPLITUDE_RIGHT), "39.9");
          d.scroll(ID_AMPLITUDE_LEFT_BAR, SB_LINERIGHT);
          EXPECT_EQ(now(d).amplitudeLeft, 20000);
          // A page is 5000 units, or 10 percent.
          d.scroll(ID_AMPLITUDE_LEFT_BAR, SB_PAGELEFT);
          EXPECT_EQ(now(d).amplitudeLeft, 15000);
          d.scroll(ID_AMPLITUDE_LEFT_BAR, SB_PAGERIGHT);
          EXPECT_EQ(now(d).amplitudeLeft, 20000);
          // 50001 is the last position the bar allows, one above the limit. Dragging stores it
          // unchanged, and the end-of-scroll message brings it back to 50000. The text does not
          // show the difference, as 50001 / 500 = 100.002 is cut to 100.0.
          d.scroll(ID_AMPLITUDE_LEFT_BAR, SB_THUMBTRACK, 50001);
          EXPECT_EQ(now(d).amplitudeLeft, 50001) << "a dragged thumb is taken as it comes";
          EXPECT_EQ(d.text(ID_AMPLITUDE_LEFT), "100.0");
          d.scroll(ID_AMPLITUDE_LEFT_BAR, SB_ENDSCROLL);
          EXPECT_EQ(now(d).amplitudeLeft, 50000);
          // These codes leave the setting alone even though a position of 7 comes with them, but
          // the host is still told of each.
          for (int code : {SB_THUMBPOSITION, SB_LEFT, SB_RIGHT, 9}) {
              d.scroll(ID_AMPLITUDE_LEFT_BAR, code, 7);
              EXPECT_EQ(now(d).amplitudeLeft, 50000) << code;
          }
          // Lock has already taken the right bar to 50000, so another page of 5000 has nowhere to
          // go.
          d.scroll(ID_AMPLITUDE_RIGHT_BAR, SB_PAGERIGHT);
          EXPECT_EQ(now(d).amplitudeRight, 50000) << "no further than the step maximum";
      },
      [](DialogDriver &d) {
          d.scroll(ID_PHASE_LEFT_BAR, SB_PAGERIGHT);
          // A page moves phase by 1000 units, not by the nPage of 3600, which only shapes the
          // thumb and the bar's range.
          EXPECT_EQ(now(d).phaseLeft, 1000) << "10 degrees, though the page is 36";
          EXPECT_EQ(d.text(ID_PHASE_RIGHT), "10.0");
          d.scroll(ID_PHASE_RIGHT_BAR, SB_LINERIGHT);
          // The right bar stands at 1000 through Lock, goes one line of 10 units further and takes
          // the left side along. The next two messages then give 1010 - 1000 - 10 = 0.
          EXPECT_EQ(now(d).phaseLeft, 1010);
          d.scroll(ID_PHASE_LEFT_BAR, SB_PAGELEFT);
          d.scroll(ID_PHASE_LEFT_BAR, SB_LINELEFT);
          EXPECT_EQ(now(d).phaseLeft, 0);
      },
      [](DialogDriver &d) {
          // Position 40000 does not fit a signed 16-bit number and would read as -25536. Taken
          // whole it is 40000 times 10 = 400000 units, which is 13.33 Hz and 800.00 bpm.
          d.scroll(ID_FREQUENCY_LEFT_BAR, SB_THUMBTRACK, 40000);
          EXPECT_EQ(now(d).frequencyLeft, 400000);
          EXPECT_EQ(d.position(ID_FREQUENCY_LEFT_BAR), 40000);
          EXPECT_EQ(d.text(ID_FREQUENCY_LEFT_HZ), "13.33");
          EXPECT_EQ(d.text(ID_FREQUENCY_LEFT_BPM), "800.00");
          EXPECT_EQ(now(d).frequencyRight, 400000);
          EXPECT_EQ(d.position(ID_FREQUENCY_RIGHT_BAR), 40000);
          EXPECT_EQ(d.text(ID_FREQUENCY_RIGHT_BPM), "800.00");
          d.scroll(ID_FREQUENCY_LEFT_BAR, SB_LINERIGHT);
          EXPECT_EQ(now(d).frequencyLeft, 400010) << "positions above 32767 are whole";
          // A line is one bar step, 10 units, and a page is 6000 steps, 60000 units: 400010 +
          // 60000 = 460010.
          d.scroll(ID_FREQUENCY_RIGHT_BAR, SB_PAGERIGHT);
          EXPECT_EQ(now(d).frequencyLeft, 460010);
          // The last position of this bar is 66000 - 6000 + 1 = 60001. It is stored as 600010,
          // above the limit, until the end-of-scroll message corrects it.
          d.scroll(ID_FREQUENCY_LEFT_BAR, SB_THUMBTRACK, 60001);
          EXPECT_EQ(now(d).frequencyLeft, 600010);
          d.scroll(ID_FREQUENCY_LEFT_BAR, SB_ENDSCROLL);
          EXPECT_EQ(now(d).frequencyLeft, 600000);
      },
      [](DialogDriver &d) {
          // Step 3 is 30 units. A page to the left stops at step 0, which would be no rate, so 1
          // is stored and the bar stays at its minimum of 1.
          d.scroll(ID_FREQUENCY_LEFT_BAR, SB_THUMBTRACK, 3);
          EXPECT_EQ(now(d).frequencyLeft, 30);
          d.scroll(ID_FREQUENCY_LEFT_BAR, SB_PAGELEFT);
          EXPECT_EQ(now(d).frequencyLeft, 1) << "step 0 is the lowest rate";
          EXPECT_EQ(d.position(ID_FREQUENCY_LEFT_BAR), 1);
          EXPECT_EQ(d.text(ID_FREQUENCY_LEFT_BPM), ".00");
          // Stepping starts from the bar's position and not from the rate: position 1 plus 1 is 2,
          // so the rate is 20 and not 11. Two lines to the left then give step 1, which is 10
          // units, and step 0, stored as 1.
          d.scroll(ID_FREQUENCY_LEFT_BAR, SB_LINERIGHT);
          EXPECT_EQ(now(d).frequencyLeft, 20);
          d.scroll(ID_FREQUENCY_LEFT_BAR, SB_LINELEFT);
          d.scroll(ID_FREQUENCY_LEFT_BAR, SB_LINELEFT);
          EXPECT_EQ(now(d).frequencyLeft, 1);
          EXPECT_EQ(now(d).frequencyRight, 1);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // Eleven messages on the amplitude bars, four on the phase bars and ten on the frequency
         // bars make 25, counting the ignored codes and those that met a limit.
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 25u) << "one per scroll message";
         EXPECT_EQ(o.settings.amplitudeLeft, 50000);
     }},

    {"EveryTrackbarCode",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          // Posted keys go to the control that has the focus, so this must come before the first
          // of them.
          d.focus(ID_SMOOTH_LEFT);
          keyDown(VK_RIGHT);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).smoothLeft, 1);
          EXPECT_EQ(now(d).smoothRight, 1) << "the Lock box is ticked";
          EXPECT_EQ(trackbar(d, ID_SMOOTH_RIGHT), 1);
          keyUp(VK_RIGHT);
          keyDown(VK_NEXT);
          keyUp(VK_NEXT);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).smoothLeft, 11) << "a page is a fifth of 0 to 50";
          keyDown(VK_END);
      },
      [](DialogDriver &d) {
          // End moves the trackbar to 50 by itself, but its code is not acted on, so control and
          // setting differ until the key is released and the partner stays at 11.
          EXPECT_EQ(trackbar(d, ID_SMOOTH_LEFT), 50);
          EXPECT_EQ(now(d).smoothLeft, 11) << "the bottom code changes nothing";
          EXPECT_EQ(trackbar(d, ID_SMOOTH_RIGHT), 11);
          keyUp(VK_END);
      },
      [](DialogDriver &d) {
          // Releasing the key sends the end-of-track code, at which the position of 50 is read and
          // mirrored.
          EXPECT_EQ(now(d).smoothLeft, 50) << "the end of the track does";
          EXPECT_EQ(now(d).smoothRight, 50);
          keyDown(VK_HOME);
      },
      [](DialogDriver &d) {
          // Home works the same way in the other direction: the setting stays at 50 until the key
          // is released and the position 0 is read.
          EXPECT_EQ(now(d).smoothLeft, 50) << "nor does the top code";
          keyUp(VK_HOME);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).smoothLeft, 0);
          d.dragThumb(ID_SMOOTH_LEFT, 30);
          EXPECT_EQ(now(d).smoothLeft, 30);
          // From 30, a page back gives 20, and the line back in the next step gives 19.
          d.pressKey(VK_PRIOR);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).smoothLeft, 20);
          d.pressKey(VK_LEFT);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).smoothLeft, 19);
          EXPECT_EQ(now(d).smoothRight, 19);
          d.dragThumb(ID_SMOOTH_RIGHT, 7);
          EXPECT_EQ(now(d).smoothLeft, 7) << "the right trackbar leads just as well";
          EXPECT_EQ(trackbar(d, ID_SMOOTH_LEFT), 7);
          // Both sides are at 7 when Lock goes off, so a right side that still followed would show
          // 40 after the next drag.
          d.click(ID_LOCK);
          d.dragThumb(ID_SMOOTH_LEFT, 40);
          EXPECT_EQ(now(d).smoothRight, 7) << "unlocked";
          EXPECT_EQ(trackbar(d, ID_SMOOTH_RIGHT), 7);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_OK); }},
     [](const Outcome &o) {
         // The six keys give two codes each, one down and one up, and the three drags account for
         // the other nine.
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 21u) << "every trackbar code, not unticking Lock";
         EXPECT_EQ(o.settings.smoothLeft, 40);
         EXPECT_EQ(o.settings.smoothRight, 7);
     }},

    {"TickingLockCopiesLeftToRightButNotWaveformsOrSwitches",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          // The sides start out different in each pair, so a copied value can be told from one
          // left alone. The left side is the source.
          d.click(ID_LOCK);
      },
      [](DialogDriver &d) {
          ModulationSettings s = now(d);
          EXPECT_EQ(s.lockLeftRight, 1);
          EXPECT_EQ(s.amplitudeRight, 30000);
          EXPECT_EQ(s.frequencyRight, 60065);
          EXPECT_EQ(s.phaseRight, 4590);
          EXPECT_EQ(s.smoothRight, 20);
          EXPECT_EQ(s.waveformRight, 3) << "Square stays Square";
          EXPECT_EQ(s.negativeRight, 1);
          EXPECT_EQ(d.position(ID_AMPLITUDE_RIGHT_BAR), 30000);
          // The stored 60065 is copied whole, but the bar only knows steps of 10 and stands at
          // 6006. The texts follow from the setting: 60065 / 30000 = 2.002 and 60065 / 500 =
          // 120.13.
          EXPECT_EQ(d.position(ID_FREQUENCY_RIGHT_BAR), 6006);
          EXPECT_EQ(d.position(ID_PHASE_RIGHT_BAR), 4590);
          EXPECT_EQ(trackbar(d, ID_SMOOTH_RIGHT), 20);
          EXPECT_EQ(d.text(ID_AMPLITUDE_RIGHT), "60.0");
          EXPECT_EQ(d.text(ID_FREQUENCY_RIGHT_HZ), "2.00");
          EXPECT_EQ(d.text(ID_FREQUENCY_RIGHT_BPM), "120.13");
          EXPECT_EQ(d.text(ID_PHASE_RIGHT), "45.9");
          EXPECT_EQ(checkedCode(d, kRightWaves), 3);
          EXPECT_TRUE(d.checked(ID_NEGATIVE_RIGHT));
          d.click(ID_TRIANGLE_LEFT);
      },
      [](DialogDriver &d) {
          // Ticking Lock left the waveforms apart; it is this later click that brings the right
          // column from 3 to 2.
          EXPECT_EQ(now(d).waveformLeft, 2);
          EXPECT_EQ(now(d).waveformRight, 2) << "mirrored while locked";
          EXPECT_EQ(checkedCode(d, kRightWaves), 2);
          d.click(ID_NEGATIVE_LEFT);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).negativeLeft, 1);
          EXPECT_EQ(now(d).negativeRight, 1);
          // The box was just set by mirroring, so this click turns it off, and the left one
          // follows: either side can lead.
          d.click(ID_NEGATIVE_RIGHT);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).negativeLeft, 0);
          EXPECT_FALSE(d.checked(ID_NEGATIVE_LEFT));
          d.click(ID_LOCK);  // off
      },
      [](DialogDriver &d) {
          d.click(ID_BEAT_RIGHT);
          d.click(ID_NEGATIVE_RIGHT);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).waveformRight, 6);
          EXPECT_EQ(now(d).waveformLeft, 2) << "no longer mirrored";
          EXPECT_EQ(checkedCode(d, kLeftWaves), 2);
          EXPECT_EQ(now(d).negativeRight, 1);
          EXPECT_EQ(now(d).negativeLeft, 0);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.lockLeftRight, 0);
         // Ticking Lock, Triangle, the two negative clicks under Lock, then Beat and the negative
         // click after it make six.
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 6u) << "ticking Lock tells, unticking does not";
     },
     2,
     [](ModulationSettings &s) {
         s = {0, 0, 30000, 100, 60065, 300000, 4590, 100, 1, 3, 0, 1, 20, 0, 0, 0};
     }},

    {"EachColumnKeepsOneCheckedButtonOfItsOwn",
     {previewStopped, [](DialogDriver &d) { d.click(ID_SQUARE_LEFT); },
      [](DialogDriver &d) {
          // All twelve buttons share one dialog, so a click on the left must clear only its own
          // column. Had it cleared both, the right code would be 0 here; had it cleared none, the
          // left code would be -1.
          EXPECT_EQ(checkedCode(d, kLeftWaves), 3);
          EXPECT_EQ(checkedCode(d, kRightWaves), 1);
          d.click(ID_SAW_DOWN_RIGHT);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(checkedCode(d, kLeftWaves), 3);
          EXPECT_EQ(checkedCode(d, kRightWaves), 5);
          d.click(ID_SAW_UP_LEFT);
      },
      [](DialogDriver &d) { d.click(ID_OK); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.waveformLeft, 4) << "Saw Up is button 1241";
         EXPECT_EQ(o.settings.waveformRight, 5);
     },
     2, [](ModulationSettings &s) { s.lockLeftRight = 0; }},

    {"RecallingAPresetShowsIt",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          d.recallPreset("Stereo Motion,3,0,0,12725,9100,19200,58800,0,18000,2,2,0,0,0,0");
      },
      [](DialogDriver &d) {
          // 12725 / 500 is 25.45, cut to 25.4. 19200 units are .64 Hz and 38.40 bpm, and 58800
          // units are 1.96 Hz and 117.60 bpm. The sides differ, so a mix-up would show.
          const std::pair<int, const char *> texts[] = {
              {ID_AMPLITUDE_LEFT, "25.4"},  {ID_AMPLITUDE_RIGHT, "18.2"},    {ID_FREQUENCY_LEFT_HZ, ".64"},
              {ID_FREQUENCY_RIGHT_HZ, "1.96"},
              {ID_FREQUENCY_LEFT_BPM, "38.40"}, {ID_FREQUENCY_RIGHT_BPM, "117.60"}, {ID_PHASE_LEFT, "0"},
              {ID_PHASE_RIGHT, "180.0"}};
          for (const auto &[box, text] : texts)
              EXPECT_EQ(d.text(box), text) << box;
          EXPECT_EQ(d.position(ID_FREQUENCY_LEFT_BAR), 1920);
          EXPECT_EQ(d.position(ID_FREQUENCY_RIGHT_BAR), 5880);
          EXPECT_EQ(d.position(ID_PHASE_RIGHT_BAR), 18000);
          EXPECT_FALSE(d.checked(ID_LOCK));
          EXPECT_FALSE(d.checked(ID_ABSOLUTE));
          EXPECT_EQ(checkedCode(d, kLeftWaves), 2);
          EXPECT_EQ(checkedCode(d, kRightWaves), 2);
          EXPECT_TRUE(d.checked(ID_BYPASS)) << "not part of a preset";
          d.recallPreset("Neg Tremolo,3,0,1,25000,25000,120000,120000,0,0,1,1,1,1,0,0");
      },
      [](DialogDriver &d) {
          EXPECT_TRUE(d.checked(ID_NEGATIVE_LEFT));
          EXPECT_TRUE(d.checked(ID_NEGATIVE_RIGHT));
          EXPECT_TRUE(d.checked(ID_LOCK));
          d.recallPreset("Odd,3,0,1,25000,25000,120000,120000,0,0,9,0,1,1,7,7");
      },
      [](DialogDriver &d) {
          // 9 lies beyond the six buttons and 0 before the first. The buttons checked by the
          // previous preset must be cleared, or they would show a waveform that is not set.
          EXPECT_EQ(checkedCode(d, kLeftWaves), 0) << "a code without a button checks none";
          EXPECT_EQ(checkedCode(d, kRightWaves), 0);
          EXPECT_EQ(trackbar(d, ID_SMOOTH_LEFT), 7);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // One for each recall, however many controls it rewrites.
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 3u);
         EXPECT_EQ(o.settings.bypass, 1);
     },
     2, [](ModulationSettings &s) { s.bypass = 1; }},

    {"StoringAPresetReadsTheControlsBack",
     {previewStopped,
      [](DialogDriver &d) {
          // The controls keep showing the start values, so the ones set below remain in the block
          // only if the controls are not read back.
          ModulationSettings s = now(d);
          // Written behind the dialog's back.
          s.absoluteAmplitude = 1;
          s.amplitudeLeft = 12345;
          s.frequencyLeft = 777;
          s.phaseRight = 5;
          s.smoothLeft = 33;
          s.waveformLeft = 5;
          s.negativeLeft = 1;
          s.lockLeftRight = 0;
          d.instance().setSettings(s);
          previewPlaying(d);
          // The notice makes the dialog write its controls over the block, replacing the values
          // just set. Without it a stored preset could differ from what is on screen.
          d.presetNotice(101);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // These are the values the scenario started with, because no control was touched:
         // amplitude 20000, rate 120000 and Lock on.
         ModulationSettings expected = {0, 1, 20000, 20000, 120000, 120000, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
         EXPECT_EQ(std::memcmp(&o.settings, &expected, sizeof expected), 0);
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 0u) << "the host reads; nothing changed for it";
     }},

    {"SwitchesTellAPlayingPreviewOnly",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          d.click(ID_ABSOLUTE);
          d.click(ID_BYPASS);
      },
      [](DialogDriver &d) {
          EXPECT_EQ(now(d).absoluteAmplitude, 1);
          EXPECT_EQ(now(d).bypass, 1);
          // The two clicks before this were reported. The two after it are stored but not
          // reported, and Absolute is back at 0 by the end.
          previewStopped(d);
          d.click(ID_ABSOLUTE);
          d.click(ID_SINE_RIGHT);
      },
      [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 2u);
         EXPECT_EQ(o.settings.absoluteAmplitude, 0);
     }},

    {"MonoShowsTheLeftColumnOnly",
     {previewStopped,
      [](DialogDriver &d) {
          // Besides the right column, the L letters and the Left heading go too, since with one
          // channel there are no sides to tell apart.
          for (int id : {ID_AMPLITUDE_RIGHT_BAR, ID_FREQUENCY_RIGHT_BAR, ID_PHASE_RIGHT_BAR, ID_AMPLITUDE_RIGHT,
                         ID_FREQUENCY_RIGHT_HZ, ID_FREQUENCY_RIGHT_BPM, ID_PHASE_RIGHT, ID_FREQUENCY_RIGHT_BPM_UNIT,
                         ID_AMPLITUDE_LEFT_LETTER, ID_FREQUENCY_LEFT_LETTER, ID_PHASE_LEFT_LETTER,
                         ID_AMPLITUDE_RIGHT_LETTER, ID_FREQUENCY_RIGHT_LETTER, ID_PHASE_RIGHT_LETTER,
                         ID_AMPLITUDE_RIGHT_UNIT,
                         ID_FREQUENCY_RIGHT_HZ_UNIT, ID_PHASE_RIGHT_UNIT, ID_LEFT_HEADING, ID_RIGHT_HEADING,
                         ID_SMOOTH_RIGHT_LABEL, ID_SINE_RIGHT, ID_TRIANGLE_RIGHT, ID_SQUARE_RIGHT, ID_SAW_UP_RIGHT,
                         ID_SAW_DOWN_RIGHT, ID_BEAT_RIGHT, ID_NEGATIVE_RIGHT, ID_SMOOTH_RIGHT, ID_LOCK})
              EXPECT_FALSE(d.visible(id)) << id;
          for (int id : {ID_AMPLITUDE_LEFT_BAR, ID_FREQUENCY_LEFT_BAR, ID_PHASE_LEFT_BAR, ID_AMPLITUDE_LEFT,
                         ID_FREQUENCY_LEFT_HZ, ID_FREQUENCY_LEFT_BPM, ID_PHASE_LEFT, ID_AMPLITUDE_LEFT_UNIT,
                         ID_FREQUENCY_LEFT_HZ_UNIT, ID_FREQUENCY_LEFT_BPM_UNIT, ID_PHASE_LEFT_UNIT, ID_SINE_LEFT,
                         ID_SAW_UP_LEFT, ID_TRIANGLE_LEFT, ID_SQUARE_LEFT, ID_SAW_DOWN_LEFT,
                         ID_BEAT_LEFT, ID_NEGATIVE_LEFT, ID_SMOOTH_LEFT, ID_ABSOLUTE, ID_PRESET_FRAME, ID_BYPASS,
                         ID_PREVIEW, ID_OK, ID_CLOSE, ID_CANCEL, ID_HELP})
              EXPECT_TRUE(d.visible(id)) << id;
          for (int id : {ID_AMPLITUDE_RIGHT_BAR, ID_AMPLITUDE_RIGHT, ID_SMOOTH_RIGHT, ID_SINE_RIGHT, ID_LOCK})
              EXPECT_TRUE(d.enabled(id)) << "hidden, not disabled: " << id;
          d.click(ID_LOCK);
          // The driver records a click on a hidden control as refused, so the count proves the
          // click was tried.
          EXPECT_EQ(d.refused.size(), 1u) << "nobody can tick a hidden box";
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.result, 0); },
     1},

    {"AnyOtherChannelCountShowsTheRightColumn",
     {previewStopped,
      [](DialogDriver &d) {
          // Three channels show that the dialog asks whether there is exactly one channel, not
          // whether there are two.
          for (int id : {ID_AMPLITUDE_RIGHT_BAR, ID_FREQUENCY_RIGHT_BAR, ID_PHASE_RIGHT_BAR, ID_FREQUENCY_RIGHT_BPM,
                         ID_RIGHT_HEADING, ID_BEAT_RIGHT, ID_SMOOTH_RIGHT, ID_LOCK})
              EXPECT_TRUE(d.visible(id)) << id;
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.result, 0); },
     3},
};

// The parameter is a whole table entry, so a new scenario needs only a row in the table and no
// test of its own.
class PulsaneDialog : public testing::TestWithParam<Scenario> {};

TEST_P(PulsaneDialog, Scenario)
{
    runDialogScenario("pulsane", GetParam());
}

// The scenario's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Scenarios, PulsaneDialog, testing::ValuesIn(kScenarios),
                         [](const auto &info) { return std::string(info.param.name); });

// One auto declaration works here because all the values have the same enum type. The short names
// keep a control to a single row where they can.
constexpr auto PUSH = ControlKind::Push, DEFAULT_PUSH = ControlKind::DefaultPush, CHECK = ControlKind::Check,
               RADIO = ControlKind::Radio, GROUP = ControlKind::Group, LABEL = ControlKind::Label,
               FRAME = ControlKind::Frame, BAR = ControlKind::Bar, EDIT = ControlKind::Edit,
               TRACK = ControlKind::Trackbar;
// Only styles beyond those implied by the kind are named, so a row without them, such as a unit
// label, lists none.
constexpr DWORD WAVE = BS_PUSHLIKE | WS_TABSTOP, BOX = ES_RIGHT | WS_BORDER | WS_TABSTOP,
                SLIDER = TBS_BOTH | TBS_NOTICKS | WS_TABSTOP;

// A row holds ID, text, kind, position and size in dialog units, then extra styles. 0xFFFF marks
// labels and a group that the code never addresses. That is why only the right Smooth label has an
// ID of its own: it must be hidden for one channel. The degree sign is written as a byte escape,
// so it does not depend on how the source is encoded.
const std::vector<ExpectedControl> kControls = {
    {ID_OK, "OK", DEFAULT_PUSH, 284, 153, 40, 14, WS_TABSTOP | WS_GROUP},
    {ID_CLOSE, "Close", PUSH, 284, 170, 40, 14, WS_TABSTOP | WS_GROUP},
    {ID_CANCEL, "Cancel", PUSH, 284, 187, 40, 14, WS_TABSTOP},
    {ID_HELP, "&Help", PUSH, 284, 204, 40, 14, WS_TABSTOP},
    {0xFFFF, "Wa&veform", GROUP, 4, 3, 194, 99},
    {ID_LEFT_HEADING, "Left", LABEL, 45, 12, 35, 8},
    {ID_SINE_LEFT, "Sine", RADIO, 44, 21, 55, 13, WAVE}, {ID_TRIANGLE_LEFT, "Triangle", RADIO, 44, 34, 55, 13, WAVE},
    {ID_SQUARE_LEFT, "Square", RADIO, 44, 47, 55, 13, WAVE}, {ID_SAW_UP_LEFT, "Saw Up", RADIO, 44, 60, 55, 13, WAVE},
    {ID_SAW_DOWN_LEFT, "Saw Down", RADIO, 44, 73, 55, 13, WAVE}, {ID_BEAT_LEFT, "Beat", RADIO, 44, 87, 55, 13, WAVE},
    {ID_NEGATIVE_LEFT, "-", CHECK, 19, 30, 11, 11, BS_PUSHLIKE | WS_TABSTOP},
    {0xFFFF, "Smooth", LABEL, 13, 54, 27, 8, WS_GROUP},
    {ID_SMOOTH_LEFT, "Slider1", TRACK, 9, 63, 33, 11, SLIDER},
    {ID_RIGHT_HEADING, "Right", LABEL, 118, 12, 35, 8},
    {ID_SINE_RIGHT, "Sine", RADIO, 100, 21, 55, 13, WAVE},
    {ID_TRIANGLE_RIGHT, "Triangle", RADIO, 100, 34, 55, 13, WAVE},
    {ID_SQUARE_RIGHT, "Square", RADIO, 100, 47, 55, 13, WAVE},
    {ID_SAW_UP_RIGHT, "Saw Up", RADIO, 100, 60, 55, 13, WAVE},
    {ID_SAW_DOWN_RIGHT, "Saw Down", RADIO, 100, 73, 55, 13, WAVE},
    {ID_BEAT_RIGHT, "Beat", RADIO, 100, 87, 55, 13, WAVE},
    {ID_NEGATIVE_RIGHT, "-", CHECK, 169, 30, 11, 11, BS_PUSHLIKE | WS_TABSTOP},
    {ID_SMOOTH_RIGHT_LABEL, "Smooth", LABEL, 161, 54, 27, 8, WS_GROUP},
    {ID_SMOOTH_RIGHT, "Slider1", TRACK, 158, 63, 33, 11, SLIDER},
    {0xFFFF, "A&mplitude", LABEL, 14, 106, 35, 8, WS_GROUP},
    {ID_AMPLITUDE_LEFT_LETTER, "L", LABEL, 4, 116, 8, 10, WS_GROUP},
    {ID_AMPLITUDE_LEFT_BAR, "", BAR, 14, 115, 141, 10, WS_TABSTOP},
    {ID_AMPLITUDE_LEFT, "", EDIT, 160, 114, 27, 12, BOX}, {ID_AMPLITUDE_LEFT_UNIT, "%", LABEL, 189, 116, 10, 10},
    {ID_AMPLITUDE_RIGHT_LETTER, "R", LABEL, 4, 128, 8, 10, WS_GROUP},
    {ID_AMPLITUDE_RIGHT_BAR, "", BAR, 14, 127, 141, 10, WS_TABSTOP},
    {ID_AMPLITUDE_RIGHT, "", EDIT, 160, 127, 27, 12, BOX}, {ID_AMPLITUDE_RIGHT_UNIT, "%", LABEL, 189, 129, 10, 10},
    {ID_ABSOLUTE, "Absolute Amplitu&de", CHECK, 78, 142, 81, 8, WS_TABSTOP},
    {0xFFFF, "F&requency", LABEL, 14, 146, 35, 8, WS_GROUP},
    {ID_FREQUENCY_LEFT_LETTER, "L", LABEL, 4, 156, 8, 10, WS_GROUP},
    {ID_FREQUENCY_LEFT_BAR, "", BAR, 14, 155, 141, 10, WS_TABSTOP},
    {ID_FREQUENCY_LEFT_HZ, "", EDIT, 160, 154, 27, 12, BOX}, {ID_FREQUENCY_LEFT_HZ_UNIT, "Hz", LABEL, 189, 156, 10, 10},
    {ID_FREQUENCY_LEFT_BPM, "", EDIT, 204, 154, 27, 12, BOX},
    {ID_FREQUENCY_LEFT_BPM_UNIT, "bpm", LABEL, 233, 156, 17, 10},
    {ID_FREQUENCY_RIGHT_LETTER, "R", LABEL, 4, 168, 8, 10, WS_GROUP},
    {ID_FREQUENCY_RIGHT_BAR, "", BAR, 14, 167, 141, 10, WS_TABSTOP},
    {ID_FREQUENCY_RIGHT_HZ, "", EDIT, 160, 167, 27, 12, BOX},
    {ID_FREQUENCY_RIGHT_HZ_UNIT, "Hz", LABEL, 189, 169, 10, 10},
    {ID_FREQUENCY_RIGHT_BPM, "", EDIT, 204, 167, 27, 12, BOX},
    {ID_FREQUENCY_RIGHT_BPM_UNIT, "bpm", LABEL, 233, 169, 16, 10},
    {ID_LOCK, "L&ock Left/Right", CHECK, 78, 182, 64, 8, WS_TABSTOP},
    {0xFFFF, "Ph&ase", LABEL, 14, 186, 35, 8, WS_GROUP},
    {ID_PHASE_LEFT_LETTER, "L", LABEL, 4, 196, 8, 10, WS_GROUP},
    {ID_PHASE_LEFT_BAR, "", BAR, 14, 195, 141, 10, WS_TABSTOP},
    {ID_PHASE_LEFT, "", EDIT, 160, 194, 27, 12, BOX}, {ID_PHASE_LEFT_UNIT, "\xB0", LABEL, 189, 197, 10, 10},
    {ID_PHASE_RIGHT_LETTER, "R", LABEL, 4, 208, 8, 10, WS_GROUP},
    {ID_PHASE_RIGHT_BAR, "", BAR, 14, 207, 141, 10, WS_TABSTOP},
    {ID_PHASE_RIGHT, "", EDIT, 160, 207, 27, 12, BOX}, {ID_PHASE_RIGHT_UNIT, "\xB0", LABEL, 189, 209, 10, 10},
    {ID_PRESET_FRAME, "", FRAME, 206, 3, 118, 134},
    {ID_PREVIEW, "&Preview", PUSH, 239, 204, 40, 14, WS_TABSTOP | WS_GROUP},
    {ID_BYPASS, "&Bypass", CHECK, 239, 194, 38, 8, WS_TABSTOP},
};

TEST(PulsaneDialogTemplate, MatchesTheControlTable)
{
    // 328 by 222 is the dialog's size in the same units as the rows, so the buttons, which end at
    // 284 + 40 = 324, keep 4 units to the right edge.
    expectTemplate(dialogTemplate("pulsane"), "Pulsane", 328, 222, kControls);
}

TEST(PulsaneDialogStart, EndsCleanlyWhenItsMemoryCannotBeHad)
{
    expectCleanStartFailures("pulsane");
}

TEST(PulsaneDialogStart, NoDialogWithoutTheLibrarysOwnModule)
{
    Instance instance(plugin("pulsane"));
    instance.init();
    // Called directly instead of through instance.setup(), so that null can be passed for the
    // first two arguments. The failure comes before the host is called at all, which the empty
    // call list shows.
    EXPECT_EQ(instance.library().setup(nullptr, nullptr, &instance.context()), -1);
    EXPECT_TRUE(instance.calls.empty());
}

#ifndef _WIN32
TEST(PulsaneDialogStart, NoDialogWhereTheHostNeverRegisteredTheTrackbar)
{
    Instance instance(plugin("pulsane"));
    instance.init();
    // The registration is shared by the whole process, so it must be restored at the end. The
    // checks between are EXPECTs, which do not return early and leave it undone.
    xfmUnregisterCommonControls();
    EXPECT_EQ(instance.setup(), -1);
    EXPECT_TRUE(instance.calls.empty());
    registerCommonControls();
}

// Without memory for the whole of a long text, the partner box shows its
// own setting rather than a shortened text.
TEST(PulsaneDialogText, ALongTextWithoutMemoryLeavesThePartnerShowingItsSetting)
{
    Instance instance(plugin("pulsane"));
    instance.init();
    DialogDriver driver(instance);
    // 80 zeros and then 30 give 82 characters with the value 30, long enough to need memory of its
    // own.
    std::string longText(80, '0');
    longText += "30";
    driver.run({previewStopped,
                [&](DialogDriver &d) {
                    // Set just before typing, so that the failure hits the first allocation this
                    // change causes and none made while the dialog was opening.
                    xfmFailAllocation(1);
                    d.type(ID_AMPLITUDE_LEFT, longText);
                    // Cancels the failure if it has not fired, so it cannot hit a later
                    // allocation. The change must therefore be handled before type returns.
                    xfmFailAllocation(0);
                    // The setting is mirrored all the same, 30 times 500 = 15000. Only the text
                    // falls back to the formatted 30.0 instead of the long original.
                    EXPECT_EQ(now(d).amplitudeRight, 15000);
                    EXPECT_EQ(d.text(ID_AMPLITUDE_RIGHT), "30.0");
                },
                [](DialogDriver &d) { d.click(ID_CANCEL); }});
    // The settings block is locked while the dialog is open, and that lock must be released even
    // after a failed allocation.
    EXPECT_EQ(xfmLockedBlocks(), 0);
}
#endif

#ifdef _WIN32
TEST(PulsaneDialogOnScreen, Screenshot)
{
    // The preset has Lock off and different values on the two sides, so the picture shows both
    // columns independently, with amplitudes of 100.0 and 82.3 percent.
    screenshotDialog("pulsane",
                     "Challenge: Support 1min,3,0,0,50000,41150,173400,128400,12176,24714,3,2,0,0,0,0");
}
#endif

}  // namespace
}  // namespace xfm::test
