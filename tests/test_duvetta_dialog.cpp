// duvetta's settings dialog, used as a person and a host would use it. The
// scenario table runs against the platform stand-in on Linux and against
// the real dialog in a window under Wine.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "duvetta/settings.h"
#include "duvetta/dialog_ids.h"
#include "host/dialog.h"
#include "tests/dialog_support.h"

namespace xfm::test {
namespace {

using Outcome = DialogOutcome<MixerSettings>;
using Scenario = DialogScenario<MixerSettings>;

const int kBars[] = {ID_LEVEL_LEFT_BAR, ID_LEVEL_RIGHT_BAR, ID_LEVEL_MID_BAR, ID_LEVEL_SIDE_BAR, ID_GAIN_MID_BAR,
                     ID_GAIN_SIDE_BAR,
                     ID_FREQ_MID_BAR, ID_FREQ_SIDE_BAR, ID_Q_MID_BAR, ID_Q_SIDE_BAR};
// The equalizers' bars and boxes, which Enable Eq enables.
const int kEqualizerControls[] = {ID_GAIN_MID_BAR, ID_FREQ_MID_BAR, ID_Q_MID_BAR, ID_GAIN_SIDE_BAR, ID_FREQ_SIDE_BAR,
                                  ID_Q_SIDE_BAR,
                                  ID_GAIN_MID, ID_FREQ_MID, ID_Q_MID, ID_GAIN_SIDE, ID_FREQ_SIDE, ID_Q_SIDE};

// Returns a copy: changing it does nothing to the dialog's settings until it is handed back
// through setSettings.
MixerSettings settingsOf(const DialogDriver &d) { return d.instance().settings<MixerSettings>(); }

// The setting a bar stands for.
double settingOf(const MixerSettings &s, int bar)
{
    // The integer settings widen to double without loss, so callers can compare levels, gains,
    // frequencies and Qs in the same way. The side Q is the default branch, so an id that is no
    // bar would read it too.
    switch (bar) {
    case ID_LEVEL_LEFT_BAR: return s.levelLeft;
    case ID_LEVEL_RIGHT_BAR: return s.levelRight;
    case ID_LEVEL_MID_BAR: return s.levelMid;
    case ID_LEVEL_SIDE_BAR: return s.levelSide;
    case ID_GAIN_MID_BAR: return s.gainMid;
    case ID_GAIN_SIDE_BAR: return s.gainSide;
    case ID_FREQ_MID_BAR: return s.freqMid;
    case ID_FREQ_SIDE_BAR: return s.freqSide;
    case ID_Q_MID_BAR: return s.qMid;
    default: return s.qSide;
    }
}

// Each box with its bar and the limits the dialog hands the host.
struct BoxRow {
    int bar, box;
    // In the units shown in the box, not on the stored scale: the mid level's -100 to 100 stands
    // for 0 to 20000 in its setting. Both ends count as inside.
    double low, high;
};
const BoxRow kBoxes[] = {
    {ID_LEVEL_LEFT_BAR, ID_LEVEL_LEFT, 0, 200},     {ID_LEVEL_RIGHT_BAR, ID_LEVEL_RIGHT, 0, 200},
    {ID_LEVEL_MID_BAR, ID_LEVEL_MID, -100, 100},    {ID_LEVEL_SIDE_BAR, ID_LEVEL_SIDE, -100, 100},
    {ID_GAIN_MID_BAR, ID_GAIN_MID, -12, 12},        {ID_GAIN_SIDE_BAR, ID_GAIN_SIDE, -12, 12},
    {ID_FREQ_MID_BAR, ID_FREQ_MID, 20, 20480},      {ID_FREQ_SIDE_BAR, ID_FREQ_SIDE, 20, 20480},
    {ID_Q_MID_BAR, ID_Q_MID, 1, 7},                 {ID_Q_SIDE_BAR, ID_Q_SIDE, 1, 7},
};

// Finds the row from either id. An id in no row throws, so a mistyped one ends the test instead of
// being checked against some other row. The reference points into kBoxes and stays valid.
const BoxRow &rowOf(int id)
{
    for (const BoxRow &row : kBoxes)
        if (row.bar == id || row.box == id)
            return row;
    throw std::invalid_argument("no such box or bar");
}

int boxOf(int bar) { return rowOf(bar).box; }

// A scroll request on a bar whose thumb was first dragged to start: where
// the bar ends, what its setting becomes, what its box shows.
struct ScrollCase {
    // thumb counts for SB_THUMBTRACK alone: the SB_THUMBPOSITION rows pass 5, 0 or 3 there and the
    // bar keeps the place it was dragged to.
    int bar, start, code, thumb;
    // Position and setting are separate because they can differ: a gain bar dragged to 241 stores
    // 240, and a frequency is stored in hertz.
    int position;
    double setting;
    // Digits beyond those shown are cut off, not rounded: 999.80 Hz shows as 999.
    const char *text;
};

// How a row works out: a mid level at 1000 goes one line left to 990, and (990 - 10000) / 100 is
// -90.1 %. Gain position 131 is (131 - 120) / 10 = 1.1 dB, and Q position 40 is 1 + 40 / 100 =
// 1.4. Code 9 is no scroll code and leaves the bar alone, as do SB_LEFT and SB_RIGHT.
const ScrollCase kScrollCases[] = {
    // A level: line 10, page 2000, 0 to 20000; the thumb reaches 20001.
    {ID_LEVEL_MID_BAR, 5, SB_LINELEFT, 0, 0, 0, "-100.0"},
    {ID_LEVEL_MID_BAR, 1000, SB_LINELEFT, 0, 990, 990, "-90.1"},
    {ID_LEVEL_MID_BAR, 19995, SB_LINERIGHT, 0, 20000, 20000, "100.0"},
    {ID_LEVEL_MID_BAR, 1500, SB_PAGELEFT, 0, 0, 0, "-100.0"},
    {ID_LEVEL_MID_BAR, 1000, SB_PAGERIGHT, 0, 3000, 3000, "-70.0"},
    {ID_LEVEL_MID_BAR, 19000, SB_PAGERIGHT, 0, 20000, 20000, "100.0"},
    {ID_LEVEL_MID_BAR, 0, SB_THUMBTRACK, 20001, 20001, 20001, "100.0"},
    {ID_LEVEL_MID_BAR, 20001, SB_THUMBPOSITION, 5, 20001, 20001, "100.0"},
    {ID_LEVEL_MID_BAR, 7000, SB_LEFT, 0, 7000, 7000, "-30.0"},
    {ID_LEVEL_MID_BAR, 7000, SB_RIGHT, 0, 7000, 7000, "-30.0"},
    {ID_LEVEL_MID_BAR, 20001, SB_ENDSCROLL, 0, 20000, 20000, "100.0"},
    {ID_LEVEL_MID_BAR, 10000, 9, 0, 10000, 10000, "0"},
    {ID_LEVEL_MID_BAR, 500, SB_THUMBTRACK, -300, 0, 0, "-100.0"},  // no thumb goes there
    // A gain: line 1, page 10, 0 to 240; the thumb's extra position stores 240.
    {ID_GAIN_MID_BAR, 0, SB_LINELEFT, 0, 0, 0, "-12.0"},
    {ID_GAIN_MID_BAR, 130, SB_LINERIGHT, 0, 131, 131, "1.1"},
    {ID_GAIN_MID_BAR, 5, SB_PAGELEFT, 0, 0, 0, "-12.0"},
    {ID_GAIN_MID_BAR, 235, SB_PAGERIGHT, 0, 240, 240, "12.0"},
    {ID_GAIN_MID_BAR, 0, SB_THUMBTRACK, 241, 241, 240, "12.0"},
    {ID_GAIN_MID_BAR, 241, SB_THUMBPOSITION, 0, 241, 240, "12.0"},
    {ID_GAIN_MID_BAR, 241, SB_LINERIGHT, 0, 240, 240, "12.0"},
    {ID_GAIN_MID_BAR, 241, SB_ENDSCROLL, 0, 240, 240, "12.0"},
    // A Q: line 10, page 100, 0 to 600; the thumb reaches 601.
    {ID_Q_SIDE_BAR, 50, SB_LINELEFT, 0, 40, 40, "1.4"},
    {ID_Q_SIDE_BAR, 595, SB_PAGERIGHT, 0, 600, 600, "7.0"},
    {ID_Q_SIDE_BAR, 0, SB_THUMBTRACK, 601, 601, 601, "7.0"},
    {ID_Q_SIDE_BAR, 200, SB_THUMBTRACK, -100, 0, 0, "1.0"},  // would be Q 0: no band-pass
    // A frequency: 2800 positions per octave above 20 Hz, line 20, page 1400,
    // 0 to 28000; a frequency is 20 x 2^(position / 2800), at most 20480.
    {ID_FREQ_MID_BAR, 0, SB_THUMBTRACK, 15802, 15802, 999.802638053235, "999"},
    {ID_FREQ_MID_BAR, 15802, SB_THUMBPOSITION, 3, 15802, 999.802638053235, "999"},
    {ID_FREQ_MID_BAR, 15802, SB_PAGERIGHT, 0, 17202, 1413.9344504312837, "1413"},
    {ID_FREQ_MID_BAR, 1000, SB_PAGELEFT, 0, 0, 20.0, "20"},
    {ID_FREQ_MID_BAR, 0, SB_LINERIGHT, 0, 20, 20.099266559933142, "20"},
    {ID_FREQ_MID_BAR, 28000, SB_LINELEFT, 0, 27980, 20378.853068027711, "20378"},
    {ID_FREQ_MID_BAR, 0, SB_THUMBTRACK, 28001, 28001, 20480.0, "20480"},
    {ID_FREQ_MID_BAR, 28001, SB_ENDSCROLL, 0, 28000, 20480.0, "20480"},
    {ID_FREQ_MID_BAR, 28000, SB_LEFT, 0, 28000, 20480.0, "20480"},
    {ID_FREQ_MID_BAR, 9000, SB_THUMBTRACK, -2800, 0, 20.0, "20"},  // no thumb goes there
};

// What the host's editValue hands the dialog in the scenario that stands in
// for a host passing on anything: not every host keeps to the limits.
double handedOver = 0;
// Has the signature of the host's editValue so that it can take its place in the context. It looks
// at neither the limits nor the box, so handedOver must be set before the typing that leads to the
// call.
void XFM_CALL passAnything(XfmContext *, HWND, WPARAM, double, double, double *value)
{
    *value = handedOver;
}

// A row holds its name, the steps run on the open dialog and the check made on the outcome. Some
// add a number, a function that changes the settings before the dialog opens, and flags. The table
// is passed to ValuesIn below, so each row becomes a test of its own.
const Scenario kScenarios[] = {
    {"OpensShowingTheSettings",
     {previewStopped,
      [](DialogDriver &d) {
          // A thumb can reach maximum - page + 1, which is one past the last regular position:
          // 22000 - 2000 + 1 = 20001 for a level, 264 - 24 + 1 = 241 for a gain, 28001 for a
          // frequency and 601 for a Q. This page is the thumb's size; the distance a page request
          // moves can differ, as with the gains' 10.
          const struct {
              int bar, maximum, page, position;
          } bars[] = {
              {ID_LEVEL_LEFT_BAR, 22000, 2000, 14000}, {ID_LEVEL_RIGHT_BAR, 22000, 2000, 10000},
              {ID_LEVEL_MID_BAR, 22000, 2000, 0},
              {ID_LEVEL_SIDE_BAR, 22000, 2000, 10000}, {ID_GAIN_MID_BAR, 264, 24, 60}, {ID_GAIN_SIDE_BAR, 264, 24, 240},
              {ID_FREQ_MID_BAR, 30800, 2800, 15802}, {ID_FREQ_SIDE_BAR, 30800, 2800, 23301},
              {ID_Q_MID_BAR, 660, 60, 0}, {ID_Q_SIDE_BAR, 660, 60, 600},
          };
          for (const auto &b : bars) {
              SCROLLINFO info = d.scrollInfo(b.bar);
              EXPECT_EQ(info.nMin, 0) << b.bar;
              EXPECT_EQ(info.nMax, b.maximum) << b.bar;
              EXPECT_EQ(info.nPage, UINT(b.page)) << b.bar;
              EXPECT_EQ(info.nPos, b.position) << b.bar;
          }
          // The texts follow from the settings: left 14000 / 200 = 70.00, mid (0 - 10000) / 100 =
          // -100.0, gain (60 - 120) / 10 = -6.0. The side frequency 6399.37 loses its fraction,
          // and a side level of exactly 0 % shows without decimals.
          const std::pair<int, const char *> texts[] = {
              {ID_LEVEL_LEFT, "70.00"}, {ID_LEVEL_RIGHT, "50.00"}, {ID_LEVEL_MID, "-100.0"}, {ID_LEVEL_SIDE, "0"},
              {ID_GAIN_MID, "-6.0"},
              {ID_GAIN_SIDE, "12.0"}, {ID_FREQ_MID, "1000"}, {ID_FREQ_SIDE, "6399"}, {ID_Q_MID, "1.0"},
              {ID_Q_SIDE, "7.0"},
          };
          for (auto [box, text] : texts)
              EXPECT_EQ(d.text(box), text) << box;
          // The lock is ticked although left stands at 14000 and right at 10000: opening shows the
          // levels as stored and does not make them equal.
          EXPECT_TRUE(d.checked(ID_LOCK));
          EXPECT_TRUE(d.checked(ID_ENABLE_EQ));
          EXPECT_TRUE(d.checked(ID_BYPASS));
          EXPECT_FALSE(d.checked(ID_MUTE_LEFT));
          EXPECT_TRUE(d.checked(ID_MUTE_MID));
          EXPECT_FALSE(d.checked(ID_MUTE_SIDE));
          EXPECT_TRUE(d.checked(ID_MUTE_RIGHT));
          for (int id : kEqualizerControls)
              EXPECT_TRUE(d.enabled(id)) << id;
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) {
         // Cancel gives the result 0; OK gives 1, as the scenario that ends with ID_OK shows.
         EXPECT_EQ(o.result, 0);
         // ASSERT because the next line reads through the optional.
         ASSERT_TRUE(o.instance.presetPanel.has_value());
         EXPECT_EQ(o.instance.presetPanel->sectionName, "Duvetta v1.0");
         // The boxes are written in the order of their rows, by the step
         // that shows the settings and again by the start-up's own: the
         // host is asked about each change with the box's limits.
         std::vector<int> boxes;
         // The low word of a is the box's id. Calls in a row for the same box are folded into one,
         // so the check holds the order of the boxes and not how many calls each one takes.
         for (const Call &call : o.calls(Call::Kind::EditValue))
             if (boxes.empty() || boxes.back() != LOWORD(call.a))
                 boxes.push_back(LOWORD(call.a));
         const std::vector<int> rows = {ID_LEVEL_LEFT, ID_LEVEL_RIGHT, ID_LEVEL_MID, ID_LEVEL_SIDE, ID_GAIN_MID,
                                        ID_GAIN_SIDE, ID_FREQ_MID, ID_FREQ_SIDE, ID_Q_MID, ID_Q_SIDE};
         std::vector<int> twice = rows;
         twice.insert(twice.end(), rows.begin(), rows.end());
         EXPECT_EQ(boxes, twice);
         // These are the limits in the units of the boxes, and they must reach the host unchanged
         // with each call for that box, whichever of the two rounds it comes from.
         const struct {
             int box;
             double low, high;
         } limits[] = {{ID_LEVEL_LEFT, 0, 200}, {ID_LEVEL_RIGHT, 0, 200}, {ID_LEVEL_MID, -100, 100},
                       {ID_LEVEL_SIDE, -100, 100}, {ID_GAIN_MID, -12, 12},
                       {ID_GAIN_SIDE, -12, 12}, {ID_FREQ_MID, 20, 20480}, {ID_FREQ_SIDE, 20, 20480}, {ID_Q_MID, 1, 7},
                       {ID_Q_SIDE, 1, 7}};
         for (const Call &call : o.calls(Call::Kind::EditValue))
             for (const auto &l : limits)
                 if (LOWORD(call.a) == l.box) {
                     EXPECT_EQ(call.low, l.low) << l.box;
                     EXPECT_EQ(call.high, l.high) << l.box;
                 }
     },
     2,
     [](MixerSettings &s) {
         // Filled by position, so this list must keep to the order in which MixerSettings declares
         // its fields; a field added in the middle would shift the values after it.
         s = {14000, 10000, 0, 10000, 60, 240, 1000.0, 6399.37, 0, 600, 1, 1, 0, 1, 1, 0, 0, 1};
     }},

    {"MonoShowsAndUsesEveryControl",
     {previewStopped,
      [](DialogDriver &d) {
          // Tries ids from 1 to 1099 and skips those with no control behind them. The host panel's
          // focus item is left out of the check.
          for (int id = 1; id < 1100; id++)
              if (d.item(id) && id != ID_HOST_PANEL_FOCUS) {
                  EXPECT_TRUE(d.visible(id)) << id;
                  EXPECT_TRUE(d.enabled(id)) << id;
              }
          // 80 % is stored as 80 x 200 = 16000, and the check below expects it on the left as
          // well, since the lock is on. The page step takes the side level from 10000 to 12000.
          d.type(ID_LEVEL_RIGHT, "80");
          d.scroll(ID_LEVEL_SIDE_BAR, SB_PAGERIGHT);
          d.click(ID_MUTE_RIGHT);
      },
      [](DialogDriver &d) {
          // The driver notes actions on controls a person could not use; an empty list means that
          // all three above went through.
          EXPECT_TRUE(d.refused.empty());
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.levelRight, 16000);
         EXPECT_EQ(o.settings.levelLeft, 16000);
         EXPECT_EQ(o.settings.levelSide, 12000);
         EXPECT_EQ(o.settings.muteRight, 1);
     },
     1},

    {"EveryScrollCodeWithItsStepsAndLimits",
     {previewStopped,
      [](DialogDriver &d) {
          for (const ScrollCase &c : kScrollCases) {
              SCOPED_TRACE(std::to_string(c.bar) + " from " + std::to_string(c.start) + " code " +
                           std::to_string(c.code));
              // Dragging the thumb first makes a row independent of where the row before left the
              // bar. If the bar does not get there the step ends, as the numbers that follow would
              // mean nothing.
              d.scroll(c.bar, SB_THUMBTRACK, c.start);
              ASSERT_EQ(d.position(c.bar), c.start);
              // Forgets the calls made while dragging to the start, so the count below covers the
              // one request under test.
              d.instance().calls.clear();
              d.scroll(c.bar, c.code, c.thumb);
              EXPECT_EQ(d.position(c.bar), c.position);
              // Compared exactly, also for frequencies: 20 x 2^(position / 2800) has to come out
              // as the very double in the table.
              EXPECT_EQ(settingOf(settingsOf(d), c.bar), c.setting);
              EXPECT_EQ(d.text(boxOf(c.bar)), c.text);
              EXPECT_EQ(d.instance().callsOf(Call::Kind::PreviewChanged).size(), 0u) << "not playing";
          }
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.levelLeft, 10000) << "mid is never coupled";
         // The settings no row touches keep their defaults: 10000 is 50 % on the left and right
         // scale, 120 is 0 dB, 1000 is in hertz and a stored Q of 0 stands for 1.
         EXPECT_EQ(o.settings.levelRight, 10000);
         EXPECT_EQ(o.settings.gainSide, 120);
         EXPECT_EQ(o.settings.freqSide, 1000.0);
         EXPECT_EQ(o.settings.qMid, 0);
     }},

    {"APlayingPreviewHearsOfEveryScrollMessage",
     {previewStopped, previewPlaying,
      [](DialogDriver &d) {
          // SB_LEFT and SB_RIGHT do not move the bar, and yet the preview is told of them: nine
          // codes, nine calls.
          for (int code : {SB_LINELEFT, SB_LINERIGHT, SB_PAGELEFT, SB_PAGERIGHT, SB_THUMBPOSITION, SB_THUMBTRACK,
                           SB_LEFT, SB_RIGHT, SB_ENDSCROLL})
              d.scroll(ID_FREQ_SIDE_BAR, code, 100);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         auto changed = o.calls(Call::Kind::PreviewChanged);
         ASSERT_EQ(changed.size(), 9u);
         for (const Call &call : changed)
             EXPECT_EQ(call.a, 1);
     }},

    {"LockMovesLeftAndRightTogether",
     {previewStopped,
      [](DialogDriver &d) {
          // 12000 / 200 is 60 %. With the lock on, the right bar, its box and its setting follow,
          // and the next scroll shows the same from right to left: one page of 2000 brings both
          // back to 10000.
          d.scroll(ID_LEVEL_LEFT_BAR, SB_THUMBTRACK, 12000);
          EXPECT_EQ(d.position(ID_LEVEL_RIGHT_BAR), 12000);
          EXPECT_EQ(d.text(ID_LEVEL_LEFT), "60.00");
          EXPECT_EQ(d.text(ID_LEVEL_RIGHT), "60.00");
          d.scroll(ID_LEVEL_RIGHT_BAR, SB_PAGELEFT);
          EXPECT_EQ(d.position(ID_LEVEL_LEFT_BAR), 10000);
          EXPECT_EQ(d.text(ID_LEVEL_LEFT), "50.00");
          // Mid goes from 10000 to 8000 and side to 12000, each on its own, while left and right
          // stay.
          d.scroll(ID_LEVEL_MID_BAR, SB_PAGELEFT);
          d.scroll(ID_LEVEL_SIDE_BAR, SB_PAGERIGHT);
          EXPECT_EQ(d.position(ID_LEVEL_LEFT_BAR), 10000) << "mid and side are never coupled";
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.levelLeft, 10000);
         EXPECT_EQ(o.settings.levelRight, 10000);
         EXPECT_EQ(o.settings.levelMid, 8000);
         EXPECT_EQ(o.settings.levelSide, 12000);
     }},

    {"TypedValuesAreStoredOnTheirScales",
     {previewStopped,
      [](DialogDriver &d) {
          // 150 % becomes 150 x 200 = 30000. The bar cannot show that and stops at 20001, but the
          // setting keeps the full value, as the check after the dialog has closed confirms.
          d.type(ID_LEVEL_LEFT, "150");
          EXPECT_EQ(d.position(ID_LEVEL_LEFT_BAR), 20001) << "the bar at its end";
          EXPECT_EQ(d.position(ID_LEVEL_RIGHT_BAR), 20001);
          EXPECT_EQ(d.text(ID_LEVEL_RIGHT), "150") << "the very text typed";
          EXPECT_EQ(d.text(ID_LEVEL_LEFT), "150");
          // Gains are stored as dB x 10 + 120, so -6 gives 60 and the 3.3 below gives 153.
          d.type(ID_GAIN_MID, "-6");
          EXPECT_EQ(d.position(ID_GAIN_MID_BAR), 60);
          // Mid and side are stored as percent x 100 + 10000: -12.5 gives 8750, and 0.07 gives
          // 10007.
          d.type(ID_LEVEL_MID, "-12.5");
          d.type(ID_LEVEL_SIDE, "0.07");
          d.type(ID_GAIN_SIDE, "3.3");
          // A Q is stored as (Q - 1) x 100: 2.5 gives 150 and 7 gives 600.
          d.type(ID_Q_MID, "2.5");
          d.type(ID_Q_SIDE, "7");
          EXPECT_EQ(d.position(ID_Q_SIDE_BAR), 600);
      },
      [](DialogDriver &d) {
          // A frequency is stored as typed; the bar shows the octave position
          // below it, and the bar's own position stores what it stands for.
          d.type(ID_FREQ_MID, "440.25");
          EXPECT_EQ(settingsOf(d).freqMid, 440.25);
          // 2800 x log2(440.25 / 20) is about 12488.7, and the bar takes the whole position below.
          EXPECT_EQ(d.position(ID_FREQ_MID_BAR), 12488);
          EXPECT_EQ(d.text(ID_FREQ_MID), "440.25") << "not rewritten while typed into";
          d.type(ID_FREQ_SIDE, "1234.5678");
          EXPECT_EQ(settingsOf(d).freqSide, 1234.5678);
          EXPECT_EQ(d.position(ID_FREQ_SIDE_BAR), 16654);
          // Ending a scroll stores what the bar stands for even though nothing moved: position
          // 12488 is 440.17 Hz, so the typed 440.25 is replaced and the box is rewritten.
          d.scroll(ID_FREQ_MID_BAR, SB_ENDSCROLL);
          EXPECT_EQ(settingsOf(d).freqMid, 440.17338180471825);
          EXPECT_EQ(d.text(ID_FREQ_MID), "440");
          // 20480 is 20 x 2^10, ten octaves up, so the bar stands at 10 x 2800 = 28000 and not at
          // the extra position 28001.
          d.type(ID_FREQ_MID, "20480");
          EXPECT_EQ(d.position(ID_FREQ_MID_BAR), 28000);
          d.type(ID_FREQ_MID, "20");
          EXPECT_EQ(d.position(ID_FREQ_MID_BAR), 0);
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.levelLeft, 30000);
         EXPECT_EQ(o.settings.levelRight, 30000);
         EXPECT_EQ(o.settings.gainMid, 60);
         EXPECT_EQ(o.settings.levelMid, 8750);
         EXPECT_EQ(o.settings.levelSide, 10007);
         EXPECT_EQ(o.settings.gainSide, 153);
         EXPECT_EQ(o.settings.qMid, 150);
         EXPECT_EQ(o.settings.qSide, 600);
         // The last of the three values typed into this box counts.
         EXPECT_EQ(o.settings.freqMid, 20.0);
         EXPECT_EQ(o.settings.freqSide, 1234.5678);
         // The preview was stopped throughout, so neither the typing nor the scroll is reported to
         // it.
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 0u);
     }},

    {"ValuesBeyondTheLimitsAreStoredAsConverted",
     {previewStopped,
      [](DialogDriver &d) {
          // The limits are the host's to show and to enforce: whatever
          // finite number it returns is converted, and the bar stands at
          // its end. What the equalizer cannot take never reaches it: a Q
          // at or below zero, a frequency's logarithm of a number at or
          // below zero; integers saturate. A number that is no finite one
          // is taken as the limit on its side, NaN as the lower.
          const double nan = std::numeric_limits<double>::quiet_NaN(), inf = INFINITY;
          // What a product too large for an integer becomes: 1e30 % x 200 is stored as INT32_MAX
          // and not wrapped round.
          const int32_t most = INT32_MAX, least = INT32_MIN;
          const struct {
              int box;
              const char *typed; // nullptr: the host hands over `handed`
              // Read only where typed is nullptr; the other rows leave it at 0.
              double handed;
              // The bar is held to its range while the setting beside it is not: 12.5 dB stores
              // 12.5 x 10 + 120 = 245 with the bar at 241. An infinite gain counts as the limit 12
              // dB, so it stores 240 and the bar stands at 240.
              int position;
              double setting;
          } cases[] = {
              // Left level, 0..200 %, x 200; under Lock the right follows.
              {ID_LEVEL_LEFT, "37.5", 0, 7500, 7500},
              {ID_LEVEL_LEFT, "0", 0, 0, 0},
              {ID_LEVEL_LEFT, "200", 0, 20001, 40000},
              {ID_LEVEL_LEFT, "-0.5", 0, 0, -100},
              {ID_LEVEL_LEFT, "200.5", 0, 20001, 40100},
              {ID_LEVEL_LEFT, "250", 0, 20001, 50000},
              {ID_LEVEL_LEFT, "1e30", 0, 20001, most},
              {ID_LEVEL_LEFT, "-1e30", 0, 0, least},
              {ID_LEVEL_LEFT, nullptr, nan, 0, 0},
              {ID_LEVEL_LEFT, nullptr, inf, 20001, 40000},
              {ID_LEVEL_LEFT, nullptr, -inf, 0, 0},
              // Mid level, -100..100 %, x 100 + 10000.
              {ID_LEVEL_MID, "12.5", 0, 11250, 11250},
              {ID_LEVEL_MID, "-100", 0, 0, 0},
              {ID_LEVEL_MID, "100", 0, 20000, 20000},
              {ID_LEVEL_MID, "-100.5", 0, 0, -50},
              {ID_LEVEL_MID, "100.5", 0, 20001, 20050},
              {ID_LEVEL_MID, "-150", 0, 0, -5000},
              {ID_LEVEL_SIDE, "-1e30", 0, 0, least},
              {ID_LEVEL_MID, nullptr, nan, 0, 0},
              {ID_LEVEL_SIDE, nullptr, inf, 20000, 20000},
              {ID_LEVEL_SIDE, nullptr, -inf, 0, 0},
              // Gain, -12..12 dB, x 10 + 120.
              {ID_GAIN_MID, "-6", 0, 60, 60},
              {ID_GAIN_MID, "-12", 0, 0, 0},
              {ID_GAIN_MID, "12", 0, 240, 240},
              {ID_GAIN_MID, "-12.5", 0, 0, -5},
              {ID_GAIN_SIDE, "12.5", 0, 241, 245},
              {ID_GAIN_SIDE, "20", 0, 241, 320},
              {ID_GAIN_SIDE, nullptr, 1e300, 241, most},
              {ID_GAIN_MID, nullptr, nan, 0, 0},
              {ID_GAIN_MID, nullptr, inf, 240, 240},
              {ID_GAIN_SIDE, nullptr, -inf, 0, 0},
              // Frequency, 20..20480 Hz, stored as typed.
              {ID_FREQ_MID, "440.25", 0, 12488, 440.25},
              {ID_FREQ_MID, "20", 0, 0, 20.0},
              {ID_FREQ_MID, "20480", 0, 28000, 20480.0},
              {ID_FREQ_MID, "19.99", 0, 0, 19.99},
              {ID_FREQ_MID, "20500", 0, 28001, 20500.0},
              {ID_FREQ_SIDE, "1e9", 0, 28001, 1e9},
              {ID_FREQ_SIDE, "0", 0, 0, 0.0},
              {ID_FREQ_SIDE, "-100", 0, 0, -100.0},
              {ID_FREQ_MID, nullptr, nan, 0, 20.0},
              {ID_FREQ_MID, nullptr, inf, 28000, 20480.0},
              {ID_FREQ_SIDE, nullptr, -inf, 0, 20.0},
              // Q, 1..7, (v - 1) x 100; at or below zero the least Q above
              // zero, 0.01.
              {ID_Q_MID, "2.5", 0, 150, 150},
              {ID_Q_MID, "1", 0, 0, 0},
              {ID_Q_MID, "7", 0, 600, 600},
              {ID_Q_MID, "0.95", 0, 0, -5},
              {ID_Q_MID, "7.5", 0, 601, 650},
              {ID_Q_SIDE, "9", 0, 601, 800},
              {ID_Q_SIDE, "0.5", 0, 0, -50},
              {ID_Q_SIDE, "0", 0, 0, -99},
              {ID_Q_SIDE, "-3", 0, 0, -99},
              {ID_Q_SIDE, nullptr, -1e300, 0, -99},
              {ID_Q_MID, nullptr, nan, 0, 0},
              {ID_Q_MID, nullptr, inf, 600, 600},
              {ID_Q_MID, nullptr, -inf, 0, 0},
          };
          // Kept because the rows without a text put passAnything in its place; rows of both kinds
          // alternate, so a typed row puts this one back first.
          const auto hostsOwn = d.instance().context().editValue;
          for (const auto &c : cases) {
              SCOPED_TRACE((c.typed ? std::string(c.typed) : std::to_string(c.handed)) + " into " +
                           std::to_string(c.box));
              const int bar = rowOf(c.box).bar;
              if (c.typed) {
                  d.instance().context().editValue = hostsOwn;
                  d.type(c.box, c.typed);
                  EXPECT_EQ(d.text(c.box), c.typed) << "the box keeps what was typed";
                  // The host marks a value beyond the limits; under Lock it
                  // hears of the right box last.
                  const double v = std::strtod(c.typed, nullptr);
                  // The limits themselves are inside: 200 in a left level is not marked, 200.5 is.
                  const bool outside = v < rowOf(c.box).low || v > rowOf(c.box).high;
                  // No mark means id 0. For the left level the marked box is the right one, since
                  // the lock passes the value on and the right box is written after it.
                  EXPECT_EQ(d.instance().context().highlightEditId,
                            !outside ? 0 : c.box == ID_LEVEL_LEFT ? ID_LEVEL_RIGHT : c.box);
              } else {
                  d.instance().context().editValue = passAnything;
                  // Must be set before the typing below, which makes the dialog ask for the value.
                  // The text 5 is just there to cause a change; the number the dialog receives is
                  // this one.
                  handedOver = c.handed;
                  d.type(c.box, "5");
              }
              EXPECT_EQ(d.position(bar), c.position);
              EXPECT_EQ(settingOf(settingsOf(d), bar), c.setting);
              // The lock is on by default and stays on through the table, so a left level has to
              // arrive on the right in full, also where it lies beyond the bar.
              if (c.box == ID_LEVEL_LEFT) {
                  EXPECT_EQ(settingsOf(d).levelRight, c.setting) << "the lock takes the value across";
                  EXPECT_EQ(d.position(ID_LEVEL_RIGHT_BAR), c.position);
              }
          }
          d.click(ID_CANCEL);
      }},
     [](const Outcome &) {}},

    {"MuteBoxesFollowEachOtherUnderLock",
     {previewStopped, previewPlaying,
      [](DialogDriver &d) {
          // Under the lock the other box takes over the new state in both directions: left on sets
          // right, then right off clears left.
          d.click(ID_MUTE_LEFT);
          EXPECT_TRUE(d.checked(ID_MUTE_RIGHT));
          EXPECT_EQ(settingsOf(d).muteRight, 1);
          d.click(ID_MUTE_RIGHT);
          EXPECT_FALSE(d.checked(ID_MUTE_LEFT));
          EXPECT_EQ(settingsOf(d).muteLeft, 0);
          d.click(ID_MUTE_MID);
          EXPECT_FALSE(d.checked(ID_MUTE_SIDE)) << "mid and side are never coupled";
          // Clears the lock. The right mute clicked next is therefore set alone, which leaves the
          // two boxes different for the step after this one.
          d.click(ID_LOCK);
          d.click(ID_MUTE_RIGHT);
          EXPECT_FALSE(d.checked(ID_MUTE_LEFT)) << "independent without the lock";
          d.click(ID_MUTE_SIDE);
      },
      [](DialogDriver &d) {
          // Ticking the lock again copies the levels, never the mutes.
          d.click(ID_LOCK);
          // Left is clear and right is set at this point, so copying the mutes either way would
          // show in one of these two lines.
          EXPECT_FALSE(d.checked(ID_MUTE_LEFT));
          EXPECT_TRUE(d.checked(ID_MUTE_RIGHT));
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // Left was set and then cleared through the lock; right was set, cleared and set again
         // after the lock was off.
         EXPECT_EQ(o.settings.muteLeft, 0);
         EXPECT_EQ(o.settings.muteRight, 1);
         EXPECT_EQ(o.settings.muteMid, 1);
         EXPECT_EQ(o.settings.muteSide, 1);
         // One per mute click and one for ticking the lock; none for
         // clearing it.
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 6u);
     }},

    {"TickingLockCopiesTheLeftLevelOnly",
     {previewStopped, previewPlaying,
      [](DialogDriver &d) {
          // The right level drops from 9000 to the left one's 3000, and 3000 / 200 shows as 15.00.
          // The side level stays as it was.
          d.click(ID_LOCK);
          EXPECT_EQ(d.position(ID_LEVEL_RIGHT_BAR), 3000);
          EXPECT_EQ(d.text(ID_LEVEL_RIGHT), "15.00");
          EXPECT_EQ(d.position(ID_LEVEL_SIDE_BAR), 4000);
          // Clears the lock again: the copied right level stays, and the preview hears nothing of
          // it.
          d.click(ID_LOCK);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.levelRight, 3000);
         EXPECT_EQ(o.settings.levelMid, 5000);
         EXPECT_EQ(o.settings.levelSide, 4000);
         EXPECT_EQ(o.settings.muteLeft, 1);
         EXPECT_EQ(o.settings.muteRight, 0);
         EXPECT_EQ(o.settings.lockLeftRight, 0);
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 1u) << "ticking tells the preview, clearing does not";
     },
     2,
     [](MixerSettings &s) {
         // The lock is off and the pairs are unequal, so that any copying is visible: levels 3000
         // and 9000, and a mute on the left alone.
         s.levelLeft = 3000, s.levelRight = 9000, s.levelMid = 5000, s.levelSide = 4000;
         s.muteLeft = 1, s.lockLeftRight = 0;
     }},

    {"EnableEqSwitchesTheEqualizerControls",
     {previewStopped,
      [](DialogDriver &d) {
          // The dialog opens with the equalizer off, so its bars and boxes have to be disabled
          // from the start and not just after a click.
          for (int id : kEqualizerControls)
              EXPECT_FALSE(d.enabled(id)) << id;
          // The unit labels of the equalizer stay enabled, as do the mixer's own controls.
          for (int id : {ID_GAIN_MID_UNIT, ID_FREQ_MID_UNIT, ID_GAIN_SIDE_UNIT, ID_FREQ_SIDE_UNIT,
                         int(ID_LEVEL_LEFT_BAR), int(ID_LEVEL_MID), int(ID_MUTE_SIDE), int(ID_LOCK)})
              EXPECT_TRUE(d.enabled(id)) << id;
          // From here on changes are counted by the preview, which the check at the end relies on.
          previewPlaying(d);
          d.click(ID_ENABLE_EQ);
          for (int id : kEqualizerControls)
              EXPECT_TRUE(d.enabled(id)) << id;
          d.type(ID_FREQ_SIDE, "8000");
          d.click(ID_ENABLE_EQ);
          for (int id : kEqualizerControls)
              EXPECT_FALSE(d.enabled(id)) << id;
          // The driver refuses the scroll as a person would be refused and notes it. The bar does
          // not move and the preview is not told, so the count at the end stays at four.
          d.scroll(ID_GAIN_MID_BAR, SB_LINERIGHT);
          EXPECT_EQ(d.refused.size(), 1u) << "nobody can move a disabled bar";
          // Drops the refusal that was expected here, so that the list starts empty again.
          d.refused.clear();
          d.click(ID_ENABLE_EQ);
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         EXPECT_EQ(o.settings.enableEq, 1);
         // The frequency typed while the equalizer was on outlives switching it off and on again.
         EXPECT_EQ(o.settings.freqSide, 8000.0);
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 4u) << "three clicks and the frequency typed";
     },
     2, [](MixerSettings &s) { s.enableEq = 0; }},

    {"APresetRecalledWhileOpenShowsAllButTheMutes",
     {previewStopped,
      [](DialogDriver &d) {
          previewPlaying(d);
          // Behind the dialog's back: mutes and bypass change, then the host
          // writes a preset (which carries neither) and tells the dialog.
          MixerSettings s = settingsOf(d);
          // Written straight into the settings, so the check box on screen still shows the old
          // state, and the step after the recall expects it to stay like that.
          s.muteMid = 1;
          s.bypass = 1;
          d.instance().setSettings(s);
          d.recallPreset("Vocal off (too bad no bass),3,20000,20000,0,10000,180,120,50,800,0,0,0,1");
      },
      [](DialogDriver &d) {
          // Levels and gains follow the usual scales: 20000 / 200 is 100 %, and a gain of 180 is
          // (180 - 120) / 10 = 6 dB.
          EXPECT_EQ(d.text(ID_LEVEL_LEFT), "100.00");
          EXPECT_EQ(d.text(ID_LEVEL_MID), "-100.0");
          EXPECT_EQ(d.text(ID_GAIN_MID), "6.0");
          EXPECT_EQ(d.text(ID_FREQ_MID), "50");
          EXPECT_EQ(d.text(ID_FREQ_SIDE), "800");
          // 2800 x log2(50 / 20) is about 3701.4 and 2800 x log2(800 / 20) about 14901.4; both are
          // cut to the whole position below.
          EXPECT_EQ(d.position(ID_FREQ_MID_BAR), 3701);
          EXPECT_EQ(d.position(ID_FREQ_SIDE_BAR), 14901);
          EXPECT_EQ(d.position(ID_LEVEL_LEFT_BAR), 20000);
          EXPECT_EQ(d.scrollInfo(ID_FREQ_MID_BAR).nMax, 30800) << "ranges stay";
          EXPECT_TRUE(d.checked(ID_LOCK));
          EXPECT_FALSE(d.checked(ID_ENABLE_EQ));
          // Bypass is read again on the recall, unlike the mutes: the change made behind the
          // dialog's back now shows.
          EXPECT_TRUE(d.checked(ID_BYPASS));
          EXPECT_FALSE(d.checked(ID_MUTE_MID)) << "the mutes are left as they are";
          // Ticked since the dialog opened, because the scenario sets this mute beforehand; the
          // recall has not cleared it.
          EXPECT_TRUE(d.checked(ID_MUTE_SIDE));
          for (int id : kEqualizerControls)
              EXPECT_FALSE(d.enabled(id)) << id;
          // The second preset has the equalizer on, so the controls the first one disabled must
          // come back.
          d.recallPreset("Stereo reconstruction,3,12684,12684,6586,9391,240,170,50,6399.37,0,0,1,1");
      },
      [](DialogDriver &d) {
          EXPECT_EQ(d.text(ID_FREQ_SIDE), "6399");
          // 9391 is -6.09 %, shown as -6.0 because the second decimal is cut off; rounding would
          // give -6.1.
          EXPECT_EQ(d.text(ID_LEVEL_SIDE), "-6.0");
          EXPECT_EQ(d.text(ID_LEVEL_LEFT), "63.42");
          for (int id : kEqualizerControls)
              EXPECT_TRUE(d.enabled(id)) << id;
      },
      previewStopped, [](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // One for each preset recalled. Writing the mute and the bypass straight into the
         // settings tells the preview nothing.
         EXPECT_EQ(o.count(Call::Kind::PreviewChanged), 2u);
         EXPECT_EQ(o.settings.freqSide, 6399.37);
         EXPECT_EQ(o.settings.muteMid, 1) << "the dialog wrote no mute";
         EXPECT_EQ(o.settings.muteSide, 1);
     },
     2, [](MixerSettings &s) { s.muteSide = 1; }},

    {"NothingIsReadBackEveryControlWroteAlready",
     {previewStopped,
      [](DialogDriver &d) {
          MixerSettings s = settingsOf(d);
          // Lies between two bar positions, so reading it back from the bar would change it a
          // little.
          s.freqMid = 123.456;  // written behind the dialog's back
          s.muteLeft = 1;
          // Beyond the bar's last position 20001, so a value taken from the bar would come back
          // smaller.
          s.levelMid = 25000;
          d.instance().setSettings(s);
          // A notice has the dialog show settings; the line after it makes sure that nothing is
          // written into them on the way.
          d.presetNotice(101);
          EXPECT_EQ(settingsOf(d).freqMid, 123.456);
          d.click(ID_OK);
      }},
     [](const Outcome &o) {
         // OK confirms the settings as they stand. All three values written from outside survive,
         // so closing does not collect the controls' contents.
         EXPECT_EQ(o.result, 1);
         EXPECT_EQ(o.settings.freqMid, 123.456);
         EXPECT_EQ(o.settings.muteLeft, 1);
         EXPECT_EQ(o.settings.levelMid, 25000);
     }},

    {"ConfirmsAtOnceWithTheSettingsAsTheyAre",
     {[](DialogDriver &d) { d.click(ID_CANCEL); }},
     [](const Outcome &o) {
         // The result is 1 although the one step clicks Cancel: with this flag the dialog confirms
         // by itself.
         EXPECT_EQ(o.result, 1);
         EXPECT_EQ(o.settings.levelLeft, 25000) << "the bar's end is not stored back";
         EXPECT_EQ(o.settings.freqSide, 1000.0);
     },
     2, [](MixerSettings &s) { s.levelLeft = 25000; }, XFM_FLAG_CONFIRM_AT_ONCE},

    {"SettingsNoDialogProducesAreShownWithoutHarm",
     {previewStopped,
      [](DialogDriver &d) {
          // The bar's position comes from a logarithm, which has no finite value at 0 Hz; the bar
          // has to rest at its lower end, and so it does for NaN.
          EXPECT_EQ(d.position(ID_FREQ_MID_BAR), 0) << "no octave below 0 Hz";
          EXPECT_EQ(d.text(ID_FREQ_MID), "0");
          EXPECT_EQ(d.position(ID_FREQ_SIDE_BAR), 0);
          EXPECT_EQ(d.text(ID_FREQ_SIDE), "nan");
          // Stored values far outside a range are held to the nearer end of the bar: INT32_MAX at
          // 20001, INT32_MIN at 0, and a gain of 1000000 at 241.
          EXPECT_EQ(d.position(ID_LEVEL_LEFT_BAR), 20001);
          EXPECT_EQ(d.position(ID_Q_MID_BAR), 0);
          EXPECT_EQ(d.position(ID_GAIN_SIDE_BAR), 241);
      },
      [](DialogDriver &d) {
          MixerSettings s = settingsOf(d);
          s.freqMid = -1e300;
          s.freqSide = INFINITY;
          d.instance().setSettings(s);
          // Has the dialog show the values just written: a negative frequency puts the bar at 0,
          // an infinite one at its last position.
          d.presetNotice(106);
          EXPECT_EQ(d.position(ID_FREQ_MID_BAR), 0);
          EXPECT_EQ(d.position(ID_FREQ_SIDE_BAR), 28001);
          d.click(ID_CANCEL);
      }},
     [](const Outcome &o) { EXPECT_EQ(o.settings.freqMid, -1e300) << "only shown"; },
     2,
     [](MixerSettings &s) {
         // In place before the dialog opens, so the start-up itself has to show them.
         s.freqMid = 0.0;
         s.freqSide = std::numeric_limits<double>::quiet_NaN();
         s.levelLeft = INT32_MAX;
         s.qMid = INT32_MIN;
         s.gainSide = 1000000;
     }},
};

class DuvettaDialog : public testing::TestWithParam<Scenario> {};

// Runs one row of kScenarios, so a failure in one scenario does not keep the others from running.
TEST_P(DuvettaDialog, Scenario)
{
    runDialogScenario("duvetta", GetParam());
}

// The scenario's name becomes part of the test's name, so it must be unique in the table and made
// of letters, digits and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Scenarios, DuvettaDialog, testing::ValuesIn(kScenarios),
                         [](const auto &info) { return std::string(info.param.name); });

constexpr auto PUSH = ControlKind::Push, DEFAULT_PUSH = ControlKind::DefaultPush, CHECK = ControlKind::Check,
               GROUP = ControlKind::Group, LABEL = ControlKind::Label, FRAME = ControlKind::Frame,
               BAR = ControlKind::Bar, EDIT = ControlKind::Edit;
// Extra window styles for the rows below. BOX is a bordered edit field with its text to the right;
// MUTE is a check box drawn as a button that stays pressed while ticked.
constexpr DWORD TAB = WS_TABSTOP, BOX = ES_RIGHT | WS_BORDER | WS_TABSTOP, MUTE = BS_PUSHLIKE | WS_TABSTOP;

// A row gives id, text, kind, then x, y, width and height in dialog units, and further styles
// where there are any. Labels and groups that no code addresses have the id 0xFFFF, the 16-bit
// form of -1. In a Windows dialog template the order of the controls is also the order in which
// Tab visits them.
const std::vector<ExpectedControl> kControls = {
    {0xFFFF, "&Duvetta", GROUP, 4, 3, 245, 96}, {0xFFFF, "Mute", LABEL, 222, 15, 19, 10},
    {0xFFFF, "L", LABEL, 22, 25, 8, 10}, {ID_LEVEL_LEFT_BAR, "", BAR, 32, 25, 141, 10, TAB},
    {ID_LEVEL_LEFT, "", EDIT, 180, 24, 27, 12, BOX},
    {ID_LEVEL_LEFT_UNIT, "%", LABEL, 209, 25, 10, 10}, {ID_MUTE_LEFT, "", CHECK, 225, 25, 12, 9, MUTE},
    {0xFFFF, "M", LABEL, 22, 38, 8, 10}, {ID_LEVEL_MID_BAR, "", BAR, 32, 38, 141, 10, TAB},
    {ID_LEVEL_MID, "", EDIT, 180, 37, 27, 12, BOX},
    {ID_LEVEL_MID_UNIT, "%", LABEL, 209, 38, 10, 10}, {ID_MUTE_MID, "", CHECK, 225, 38, 12, 9, MUTE},
    {0xFFFF, "S", LABEL, 22, 67, 8, 10}, {ID_LEVEL_SIDE_BAR, "", BAR, 32, 65, 141, 10, TAB},
    {ID_LEVEL_SIDE, "", EDIT, 180, 65, 27, 12, BOX},
    {ID_LEVEL_SIDE_UNIT, "%", LABEL, 209, 67, 10, 10}, {ID_MUTE_SIDE, "", CHECK, 225, 66, 12, 9, MUTE},
    {0xFFFF, "R", LABEL, 22, 78, 8, 10}, {ID_LEVEL_RIGHT_BAR, "", BAR, 32, 78, 141, 10, TAB},
    {ID_LEVEL_RIGHT, "", EDIT, 180, 78, 27, 12, BOX},
    {ID_LEVEL_RIGHT_UNIT, "%", LABEL, 209, 80, 10, 10}, {ID_MUTE_RIGHT, "", CHECK, 225, 79, 12, 9, MUTE},
    {ID_LOCK, "&Lock Left/Right", CHECK, 86, 53, 64, 8},
    {0xFFFF, "MS Pa&rametric Eq", GROUP, 4, 104, 245, 115},
    {0xFFFF, "Gain", LABEL, 7, 117, 19, 10, SS_RIGHT}, {ID_GAIN_MID_BAR, "", BAR, 32, 117, 141, 10, TAB},
    {ID_GAIN_MID, "", EDIT, 180, 116, 27, 12, BOX}, {ID_GAIN_MID_UNIT, "dB", LABEL, 209, 118, 0, 0},
    {0xFFFF, "Freq", LABEL, 7, 129, 19, 10, SS_RIGHT}, {ID_FREQ_MID_BAR, "", BAR, 32, 130, 141, 10, TAB},
    {ID_FREQ_MID, "", EDIT, 180, 129, 27, 12, BOX}, {ID_FREQ_MID_UNIT, "Hz", LABEL, 209, 131, 0, 0},
    {0xFFFF, "Q", LABEL, 7, 142, 19, 10, SS_RIGHT}, {ID_Q_MID_BAR, "", BAR, 32, 143, 141, 10, TAB},
    {ID_Q_MID, "", EDIT, 180, 142, 27, 13, BOX},
    {ID_ENABLE_EQ, "&Enable Eq", CHECK, 86, 159, 64, 8},
    {0xFFFF, "Gain", LABEL, 8, 173, 19, 10, SS_RIGHT}, {ID_GAIN_SIDE_BAR, "", BAR, 33, 173, 141, 10, TAB},
    {ID_GAIN_SIDE, "", EDIT, 180, 172, 27, 12, BOX}, {ID_GAIN_SIDE_UNIT, "dB", LABEL, 209, 174, 0, 0},
    {0xFFFF, "Freq", LABEL, 8, 186, 19, 10, SS_RIGHT}, {ID_FREQ_SIDE_BAR, "", BAR, 33, 186, 141, 10, TAB},
    {ID_FREQ_SIDE, "", EDIT, 180, 184, 27, 12, BOX}, {ID_FREQ_SIDE_UNIT, "Hz", LABEL, 209, 186, 0, 0},
    {0xFFFF, "Q", LABEL, 8, 199, 19, 10, SS_RIGHT}, {ID_Q_SIDE_BAR, "", BAR, 33, 199, 141, 10, TAB},
    {ID_Q_SIDE, "", EDIT, 180, 196, 27, 12, BOX},
    {0xFFFF, "M", LABEL, 230, 131, 8, 10}, {0xFFFF, "S", LABEL, 230, 186, 8, 10},
    {ID_PRESET_FRAME, "", FRAME, 257, 3, 102, 133}, {ID_BYPASS, "&Bypass", CHECK, 274, 195, 38, 8},
    {ID_PREVIEW, "&Preview", PUSH, 273, 205, 40, 14, WS_GROUP}, {ID_OK, "OK", DEFAULT_PUSH, 319, 154, 40, 14, WS_GROUP},
    {ID_CLOSE, "Close", PUSH, 319, 171, 40, 14, WS_GROUP}, {ID_CANCEL, "Cancel", PUSH, 319, 188, 40, 14},
    {ID_HELP, "&Help", PUSH, 319, 205, 40, 14},
};

TEST(DuvettaDialogTemplate, MatchesTheControlTable)
{
    // Compares the template with the table above, with the caption and with its size of 363 by 223
    // dialog units, so a change to the template needs the same change here.
    expectTemplate(dialogTemplate("duvetta"), "Duvetta", 363, 223, kControls);
}

TEST(DuvettaDialogStart, EndsCleanlyWhenItsMemoryCannotBeHad)
{
    expectCleanStartFailures("duvetta");
}

#ifdef _WIN32
TEST(DuvettaDialogOnScreen, Screenshot)
{
    // The same preset as the second one in the recall scenario; it has the equalizer on, so its
    // bars and boxes are enabled in the picture.
    screenshotDialog("duvetta", "Stereo reconstruction,3,12684,12684,6586,9391,240,170,50,6399.37,0,0,1,1");
}
#endif

}  // namespace
}  // namespace xfm::test
