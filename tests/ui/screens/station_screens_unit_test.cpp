// The tide and current station screens, Object Information and Port
// Information on the whole unit: opened over the recording opener with a
// station or chart item, and from the map page's "Selected Item"; the
// predictions come from the scripted DataSearch (commands 69 and 72), the
// chart details lists from the map database's chart port, scripted for the
// test. The screens are read through the front-window probe and the graphs
// through the screen image: pixel columns where one matters, small golden
// images of the box for the rest. The moon's times are checked against
// PyEphem.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/map_database_binding.h"
#include "kernel/mutex.h"
#include "kernel/time_settings.h"
#include "map/map_database.h"
#include "map/map_items.h"
#include "navigation/magnetic_model.h"
#include "search/data_search_messages.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/kit/screen_kit.h"
#include "ui/screens/tools/chart_item_screens.h"
#include "ui/screens/tools/station_screens.h"

namespace screens_kit {
// Its own namespace: the screen tests build as one unit.
namespace station_screens_test {
namespace {

using app::testing::tUnitRun;
using navigation::tCurrentEvent;
using navigation::tCurrentPrediction;
using navigation::tTideEvent;
using navigation::tTidePrediction;
using ui::screens::tools::tCurrentStationDialog;
using ui::screens::tools::tTideDialog;

// These ids let a test confirm which screen is in front before it reads any control. The control
// numbers (TD, CD and ID below) are separate sets for separate dialogs, so an index read from the
// wrong window would give a misleading text instead of a clear failure.
constexpr int32_t kTideWindow = ui::screens::tools::kTideStationWindow;
constexpr int32_t kCurrentWindow = ui::screens::tools::kCurrentStationWindow;
constexpr int32_t kObjectWindow = ui::screens::tools::kObjectInfoWindow;
constexpr int32_t kPortWindow = ui::screens::tools::kPortInfoWindow;

constexpr double kPi = 3.14159265358979323846;
// Seattle, where the magnetic declination is east: a true direction a few
// degrees east of north comes out negative, magnetic.
constexpr double kLatitude = 47.6;
// In degrees, west negative. StartAtNoon and the magnetic model take the position through
// Radians(), while the moon test writes the same two constants into its command line as plain
// degrees, so a change here moves the expected values along with the unit.
constexpr double kLongitude = -122.33;
// The unit's day: 15 February 2007 at noon, local time as UTC (a hand-set
// zone of 0).
const tDateTime kNoon = Utc(2007, 2, 15, 12, 0);

// Positions go into the unit and into the magnetic model in radians: 47.6 degrees becomes about
// 0.831.
double Radians(double degrees) {
  return degrees * kPi / 180.0;
}

// Seconds for a time of day in February 2007, on the 15th unless another day is given. Event and
// sample times are built from it. With the zone at 0 no shift is applied, so At(3, 12) is shown as
// " 3:12"; it lies 11520 seconds after At(0, 0).
int32_t At(int16_t hours, int16_t minutes, int16_t day = 15) {
  return Utc(2007, 2, day, hours, minutes).ToSeconds();
}

// ---- the unit ---------------------------------------------------------------------------

struct tUnitChoice {
  // The tests fill this struct by position, as in {kTime24Hour, 0, 0, 1} for statute units and
  // magnetic headings, so the order of the fields must stay as it is. Fields left out of the
  // braces keep the defaults given here.
  int32_t timeFormat = kernel::kTime24Hour;
  // The tide tests also use 1 for fathoms and 2 for metres.
  int32_t depth = 0;     // feet
  // 0 selects statute units: the current screen then shows mph instead of kt.
  int32_t distance = 1;  // nautical
  // 1 selects magnetic headings, which makes the current screen take the declination off a true
  // direction.
  int32_t heading = 0;   // true
};

// What a running unit stores, as the units and time screens do.
void StoreChoice(const tUnitChoice& choice) {
  // The stored record is loaded first and only the chosen fields are overwritten, so the other
  // units keep what the unit had. Saving a fresh struct would reset them too.
  kernel::tUnitsSettings units;
  kernel::LoadUnitsSettings(units);
  units.depth = choice.depth;
  // Both distance fields get the same choice, so no mixture of nautical and statute units can
  // arise in these tests.
  units.distance = units.distance2 = choice.distance;
  units.heading = choice.heading;
  kernel::SaveUnitsSettings(units);
  // The same load, change and save as for the units: only the 12- or 24-hour form changes in the
  // stored format.
  kernel::tDateTimeFormat format;
  kernel::LoadDateTimeFormat(format);
  format.timeFormat = choice.timeFormat;
  kernel::SaveDateTimeFormat(format);
}

// The unit at Seattle at noon, on its first page.
bool StartAtNoon(tUnitRun& unit, const tUnitChoice& choice = {}) {
  // The order matters. The scripted search is put in place and the settings and last position are
  // seeded before Start, so the unit comes up with them; the clock is set only once navigation has
  // started. The steps are joined with &&, so the first one that fails skips the rest and the
  // caller gets false.
  UseScriptedSearch(unit);
  // Record 22: a hand-set zone of 0.
  return SeedSettingsRecord(unit, 22, 0, {0, 0, 0, 0, 0}) &&
         SeedLastPosition(unit, {Radians(kLatitude), Radians(kLongitude)}) &&
         StoreSettings(unit, [&] { StoreChoice(choice); }) && unit.Start() &&
         app::testing::AwaitNavigationStart(unit) && SetGpsTime(unit, kNoon);
}

// The same with the recording opener in front.
tRecordingOpener* StartUnit(tUnitRun& unit, const tUnitChoice& choice = {}) {
  // A unit that did not come up gives a null opener. The tests assert on the pointer straight
  // after this call, so they stop there instead of going on with a dead unit.
  if (!StartAtNoon(unit, choice)) return nullptr;
  tRecordingOpener* opener = nullptr;
  // The opener is a window, so it is made on a task of the unit and not on the test's own thread;
  // the pointer is handed back through the captured variable.
  RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open(); });
  unit.Settle();
  return opener;
}

// The time the unit itself displays, read on one of its tasks. Tests compare requests with this
// rather than with kNoon, because the unit's clock may have moved on since it was set.
tDateTime LocalTime(tUnitRun& unit) {
  tDateTime local;
  RunOnUnitTask(unit, [&local] { local = ui::screens::common::ClockSnapshot().display; });
  return local;
}

// Changes the stored choices while the unit runs; a screen opened after
// reads them.
bool ChangeChoice(tUnitRun& unit, const tUnitChoice& choice) {
  return RunOnUnitTask(unit, [&] { StoreChoice(choice); });
}

// A map item of the kind (10, 11, 5, 6), made on a task of the unit.
tHandle MakeItem(tUnitRun& unit, int32_t kind) {
  // The handle is filled on the unit's task and then returned, so the test keeps a reference to
  // the item. The tests use that to check that the very same object reaches a request or the chart
  // port.
  tHandle item;
  RunOnUnitTask(unit, [&] {
    // Kind 10 gives a tide station, 11 a current station and 5 a port; the callers' remaining
    // kind, 6, falls to the default branch and gives the object item. The numbers are the same
    // ones Open passes on as the feature type.
    switch (kind) {
      case 10:
        item.Reset(new map::tStationItem);
        break;
      case 11:
        item.Reset(new map::tChartPointItem(0));
        break;
      case 5:
        item.Reset(new map::tChartObjectItem);
        break;
      default:
        item.Reset(new map::tChartSharedItem);
        break;
    }
  });
  return item;
}

bool Open(tUnitRun& unit, tRecordingOpener* opener, int32_t featureType, const tHandle& item) {
  bool opened = false;
  RunOnUnitTask(unit, [&] {
    // The opener's lock is held while the screen is opened from it, since this runs on a task of
    // the unit and the window is live.
    kernel::tMutexGuard guard(*opener->Lock());
    opened = ui::screens::tools::OpenStationOrChartScreen(*opener, featureType, item);
  });
  // Settle stands first so that the unit comes to rest even when nothing was opened. The result is
  // true only if both the opening and the settling worked.
  return unit.Settle() && opened;
}

// The unit settles after each key, so a run such as sixteen DOWN presses is taken one at a time.
// The function returns void because ASSERT_TRUE needs that; a failed assertion leaves this helper
// only, is recorded against the test, and the calling test continues.
void Press(tUnitRun& unit, int32_t key, int times = 1) {
  for (int i = 0; i < times; ++i) {
    unit.Press(key);
    ASSERT_TRUE(unit.Settle());
  }
}

// A text control's shown text (the probe reads it as the label).
std::string Shown(const tWindowProbe& w, int index) {
  // A missing control reads as "(none)" and not as an empty text. Several tests expect empty rows,
  // and they would pass on a window without those controls if both cases gave "".
  const tControlProbe* c = w.Control(index);
  return c ? c->label : "(none)";
}

// ---- the scripted predictions --------------------------------------------------------------

template <class tReply, class tRecord>
void ScriptStation(int16_t command, const tRecord& record, tReplyMode mode) {
  // The maker keeps its own copy of the record, because it runs later, when the unit sends its
  // request, and the caller's record is often a temporary. It builds a fresh reply for each
  // request, so one script serves a test that asks several times.
  Script().SetMaker(command, [record](const tRecordedCommand&, int16_t sequence, bool) {
    auto* reply = new (std::nothrow) tReply();
    // The reference takes hold of the reply before anything is filled in, so its lifetime is
    // settled from here on. If the allocation gave null, the filling is skipped and the empty
    // reference is returned.
    tMessageRef held(reply);
    if (reply) {
      reply->answer.prediction = record;
      // The sequence number handed to the maker ties the reply to its request.
      // OnlyTheReplyToTheLatestRequestShows depends on this: a reply with an older number must not
      // reach the screen.
      reply->answer.sequence = static_cast<uint16_t>(sequence);
    }
    return held;
  });
  // The mode decides when, or whether, the made reply is delivered: at once for most tests, never
  // for the "Working" picture, or with an older sequence for the stale reply. A later call for the
  // same command replaces the maker and the mode.
  Script().Reply(command, mode);
}

void ScriptTide(const tTidePrediction& p, tReplyMode mode = tReplyMode::kAtOnce) {
  // The reply type and the command must belong together, because the record is stored in that
  // type's answer; the record's own type is deduced from the argument.
  ScriptStation<search::tTideStationsReply>(search::kFindTideStations, p, mode);
}
void ScriptCurrent(const tCurrentPrediction& p, tReplyMode mode = tReplyMode::kAtOnce) {
  ScriptStation<search::tCurrentStationsReply>(search::kFindCurrentStations, p, mode);
}

// A tide day: the events given, samples every 14.7 minutes of a curve
// through height(i).
tTidePrediction Tide(const char* name, const std::vector<tTideEvent>& events, int32_t samples,
                     const std::function<float(int)>& height) {
  tTidePrediction p;
  p.name = tString::FromText(name);
  // The count is taken from the list as given, while the copying below stops at five slots.
  p.eventCount = static_cast<int32_t>(events.size());
  for (size_t i = 0; i < events.size() && i < 5; ++i) p.events[i] = events[i];
  p.sampleCount = samples;
  for (int i = 0; i < samples && i < navigation::kTidePredictionSamples; ++i) {
    // 882 seconds are the 14.7 minutes. With 98 samples the last one, index 97, lies at 97 * 882 =
    // 85554 seconds, which is 23:45:54; one more would fall at 86436, past the end of the day's
    // 86400 seconds.
    p.samples[i] = {navigation::kCurveSample, height(i), At(0, 0) + i * 882};
  }
  return p;
}

// Heights are given in metres whatever unit the screen is set to; the screen converts them.
// High(1.5f, 3, 12) therefore shows as 4.9 ft, 0.8 fa or 1.5 m.
tTideEvent High(float metres, int16_t h, int16_t m) {
  return {navigation::kHighWater, metres, At(h, m)};
}
tTideEvent Low(float metres, int16_t h, int16_t m) {
  return {navigation::kLowWater, metres, At(h, m)};
}

// Five events of a day: two highs and two lows, then a fifth high.
const std::vector<tTideEvent> kFiveEvents = {High(1.5f, 3, 12), Low(-0.2f, 9, 25),
                                             High(1.3f, 15, 40), Low(0.1f, 21, 50),
                                             High(2.4f, 23, 59)};

// A smooth tide between -0.2 and 1.4 metres with a period of 50 samples: 50 * 882 seconds is 12
// hours 15 minutes, so a day holds nearly two waves. Its peak stays below the 1.5 m high of
// kFiveEvents, so there the events set the top of the scale.
float Wave(int i) {
  return static_cast<float>(0.6 + 0.8 * std::sin(i * 2 * kPi / 50.0));
}

tCurrentPrediction Current(const char* name, const std::vector<tCurrentEvent>& events,
                           const std::vector<float>& speeds) {
  // Unlike Tide, this takes the curve as a list of speeds, and the callers all pass 87 of them,
  // the number the screen asks for. Speeds are in knots, negative for an ebb.
  tCurrentPrediction p;
  p.name = tString::FromText(name);
  p.eventCount = static_cast<int32_t>(events.size());
  for (size_t i = 0; i < events.size() && i < 11; ++i) p.events[i] = events[i];
  p.sampleCount = static_cast<int32_t>(speeds.size());
  for (size_t i = 0; i < speeds.size(); ++i) {
    // The sign chooses the kind of sample: below zero is an ebb, and zero counts as a flood.
    // Samples are 993 seconds (16.55 minutes) apart, so 87 of them span 87 * 993 = 86391 seconds,
    // almost exactly one day.
    p.samples[i] = {speeds[i] < 0 ? navigation::kEbbSample : navigation::kFloodSample, speeds[i],
                    0.0f, At(0, 0) + static_cast<int32_t>(i) * 993};
  }
  return p;
}

// The speed keeps its sign, negative for an ebb, and the direction is in degrees true. For slack
// water the tests pass 0 for both, since the screen shows only its time and suffix.
tCurrentEvent CurrentEvent(int32_t kind, float knots, float direction, int16_t h, int16_t m) {
  return {kind, knots, direction, At(h, m)};
}

// ---- the screen image ----------------------------------------------------------------------

// The graph's box as painted, one hex digit per pixel.
std::vector<std::string> BoxImage(tUnitRun& unit, const ui::screens::tools::tGraphBox& box) {
  // The clock moves on before the screen is read, so that drawing which waits for time to pass is
  // in the picture. Without it a test could catch a half-painted graph.
  unit.AdvanceClock(300);
  const app::testing::tUnitScreen screen = unit.Screen();
  std::vector<std::string> rows;
  // Both loops include their end value, so the border lines on all four sides belong to the image.
  // Position 0 of a row is the box's left edge, and the tests subtract box.left from screen
  // columns to match.
  for (int y = box.top; y <= box.bottom; ++y) {
    std::string row;
    // Masking with 15 keeps the index inside the sixteen digits, so a pixel always gives one
    // character and a row's length is the box's width.
    for (int x = box.left; x <= box.right; ++x) row += "0123456789abcdef"[screen.At(x, y) & 15];
    rows.push_back(row);
  }
  return rows;
}

void ExpectBox(tUnitRun& unit, const ui::screens::tools::tGraphBox& box,
               const std::vector<std::string>& golden) {
  const std::vector<std::string> seen = BoxImage(unit, box);
  // With UNIT_PRINT_GOLDENS set, the rows are printed quoted and indented, ready to paste into a
  // golden array. The comparison below still runs, so a changed picture fails the test even while
  // it is being printed.
  if (std::getenv("UNIT_PRINT_GOLDENS")) {
    for (const std::string& row : seen) std::cout << "    \"" << row << "\",\n";
  }
  EXPECT_EQ(seen, golden);
}

// The rows of column x (relative to the box) whose level differs from
// column reference's, between the box's top and bottom lines.
int DifferingRows(const std::vector<std::string>& image, int x, int reference) {
  // Comparing with a nearby column, not with a fixed level, keeps the check free of the
  // background's actual shade. The first and last rows are skipped because the border and its
  // ticks vary from column to column. Writing the bound as y + 1 < size also copes with an empty
  // image, where size - 1 would wrap round.
  int rows = 0;
  for (size_t y = 1; y + 1 < image.size(); ++y) rows += image[y][x] != image[y][reference] ? 1 : 0;
  return rows;
}

// ---- the tide station screen ----------------------------------------------------------------

using TD = tTideDialog;

// The rows' texts from the top: label, time, height.
std::vector<std::vector<std::string>> TideRows(const tWindowProbe& w) {
  // The dialog numbers its rows from the bottom up: row 0, the top one, is first + 3, and row 3 is
  // first + 0. Turning the order round here lets the tests list rows as the user sees them.
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < TD::kRows; ++row) {
    rows.push_back({Shown(w, TD::kFirstLabel + 3 - row), Shown(w, TD::kFirstTime + 3 - row),
                    Shown(w, TD::kFirstHeight + 3 - row)});
  }
  return rows;
}

// Five events show the first four rows; heights in feet with one decimal,
// times without seconds; the scale from the shown events and the curve's
// ends; the request for the day at the time of day, 98 samples.
TEST(TideStationUnitTest, FiveEventsShowFourRowsTheScaleAndTheRequestedDay) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  // Only the last sample is pulled down to -0.4 m; the wave itself goes no lower than about -0.2
  // m. The bottom of the scale can thus reach -0.4 only if the end of the curve is taken into
  // account as well as the events.
  ScriptTide(Tide("Shilshole Bay", kFiveEvents, 98, [](int i) { return i == 97 ? -0.4f : Wave(i); }));
  const tHandle station = MakeItem(unit, 10);
  ASSERT_TRUE(Open(unit, opener, 10, station));

  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kTideWindow);
  EXPECT_EQ(w.title, "Shilshole Bay");
  EXPECT_EQ(TideRows(w), (std::vector<std::vector<std::string>>{{"High:", " 3:12", "4.9 ft"},
                                                                 {"Low:", " 9:25", "-0.7 ft"},
                                                                 {"High:", "15:40", "4.3 ft"},
                                                                 {"Low:", "21:50", "0.3 ft"}}));
  // 1.5 m the highest shown, the curve's last sample -0.4 m the lowest.
  EXPECT_EQ(Shown(w, TD::kScaleTop), "4.9 ft");
  // -0.4 m is -1.31 feet. The top label matters just as much: the fifth event, 2.4 m, would have
  // given 7.9 ft, so 4.9 ft shows that an event without a row does not stretch the scale.
  EXPECT_EQ(Shown(w, TD::kScaleBottom), "-1.3 ft");
  EXPECT_EQ(Shown(w, TD::kTimeAxis), "MN 3 6 9 NN 3 6 9 MN");
  EXPECT_EQ(w.Control(TD::kDayBox)->text, "15");
  EXPECT_EQ(w.Control(TD::kMonthBox)->text, "February");
  EXPECT_EQ(w.Control(TD::kYearBox)->text, "2007");

  // The last request is the one whose reply is on the screen. The test does not fix how many were
  // sent, only what the latest one carried.
  const std::vector<tRecordedCommand> asked = Script().CommandsOf(search::kFindTideStations);
  ASSERT_FALSE(asked.empty());
  const auto* request = dynamic_cast<const search::tFindTideStationsRequest*>(asked.back().request.Get());
  ASSERT_TRUE(request);
  // The pointers are compared, not the contents: the request must carry the very item the screen
  // was opened with.
  EXPECT_EQ(request->payload.station.Get(), station.Get());
  EXPECT_EQ(request->payload.value, 98);
  const tDateTime local = LocalTime(unit);
  // Dividing by 60 drops the seconds, because the unit's clock may tick between the sending of the
  // request and the reading of the local time.
  EXPECT_EQ(request->payload.time / 60, local.ToSeconds() / 60);
  // The tests in this file end by closing the unit and expecting 0, so trouble while it shuts down
  // also counts as a failure.
  EXPECT_EQ(unit.Close(), 0);
}

// Times in the 12- and 24-hour forms, with the seconds cut; heights and the
// scale labels in the depth unit: fathoms 0.5468 per metre, metres as they
// are; no event leaves the scale at 0.0.
TEST(TideStationUnitTest, TimesAndHeightsFollowTheUnitsAndNoEventGivesAScaleOfNought) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  const tHandle station = MakeItem(unit, 10);
  // A case gives the choice to store, the events to answer with, and the texts expected from them.
  // The first row shows a morning time and the third an afternoon one, so 15:40 against " 3:40 PM"
  // checks both halves of the 12-hour clock.
  struct tCase {
    tUnitChoice choice;
    std::vector<tTideEvent> events;
    std::vector<std::string> firstRow, thirdRow;
    std::string top, bottom;
  };
  const tCase cases[] = {
      {{kernel::kTime12Hour, 0}, kFiveEvents, {"High:", " 3:12 AM", "4.9 ft"},
       {"High:", " 3:40 PM", "4.3 ft"}, "4.9 ft", "-0.7 ft"},
      {{kernel::kTime24Hour, 1}, kFiveEvents, {"High:", " 3:12", "0.8 fa"},
       {"High:", "15:40", "0.7 fa"}, "0.8 fa", "-0.1 fa"},
      {{kernel::kTime24Hour, 2}, kFiveEvents, {"High:", " 3:12", "1.5 m"},
       {"High:", "15:40", "1.3 m"}, "1.5 m", "-0.2 m"},
      {{kernel::kTime24Hour, 0}, {}, {"", "", ""}, {"", "", ""}, "0.0 ft", "0.0 ft"},
  };
  for (const tCase& c : cases) {
    // The choice is stored while no station screen is open, because a screen picks up its units
    // when it opens. Each round closes its screen with EXIT for that reason.
    ASSERT_TRUE(ChangeChoice(unit, c.choice));
    // The flat curve at 0.5 m lies between the lowest and the highest event, so the events alone
    // decide the scale labels. In the case without events both labels read 0.0 ft although the
    // curve stands at 0.5 m, so the curve does not set a scale by itself.
    ScriptTide(Tide("Elliott Bay", c.events, 98, [](int) { return 0.5f; }));
    ASSERT_TRUE(Open(unit, opener, 10, station));
    const tWindowProbe w = ProbeFront(unit);
    ASSERT_EQ(w.id, kTideWindow);
    const auto rows = TideRows(w);
    // The expected top label is added to the message to tell which case failed, as the cases run
    // in one loop.
    EXPECT_EQ(rows[0], c.firstRow) << c.top;
    EXPECT_EQ(rows[2], c.thirdRow) << c.top;
    EXPECT_EQ(Shown(w, TD::kScaleTop), c.top);
    EXPECT_EQ(Shown(w, TD::kScaleBottom), c.bottom);
    Press(unit, tUnitRun::kExit);
  }
  EXPECT_EQ(unit.Close(), 0);
}

// The present-time mark at 12:00 stands in column 22 + 49 = 71, dotted over
// the box; no bar rises where the curve is at its lowest.
TEST(TideStationUnitTest, ThePresentTimeMarkAtNoonIsInColumn71) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  const tDateTime local = LocalTime(unit);
  // The column below holds only for 12:00 exactly, so the displayed time is checked first. A clock
  // that came up differently then fails here, not as a puzzling pixel count.
  ASSERT_EQ(local.hours, 12);
  ASSERT_EQ(local.minutes, 0);
  // The high at 2.0 m opens the range upwards while the curve stays at its lowest value, -1.0 m,
  // all day. No bars are drawn, so any difference between neighbouring columns comes from the
  // mark.
  ScriptTide(Tide("Edmonds", {High(2.0f, 6, 0)}, 98, [](int) { return -1.0f; }));
  ASSERT_TRUE(Open(unit, opener, 10, MakeItem(unit, 10)));
  const std::vector<std::string> image = BoxImage(unit, ui::screens::tools::kTideGraph);
  // Noon is half the day and so half of the 98 columns, which is 49. Subtracting the box's left
  // edge turns the screen column into an index into the image rows.
  const int mark = 71 - ui::screens::tools::kTideGraph.left;
  // The mark is dotted, so it cannot differ in all rows; more than ten is enough to tell it from
  // nothing. The next two checks find the columns on either side equal to the plain background,
  // which proves that the mark is a single pixel wide.
  EXPECT_GT(DifferingRows(image, mark, mark - 1), 10);
  EXPECT_EQ(DifferingRows(image, mark - 1, mark - 2), 0);
  EXPECT_EQ(DifferingRows(image, mark + 1, mark - 1), 0);
  EXPECT_EQ(unit.Close(), 0);
}

// The graph in feet (839/256) and in fathoms (139/256) on one curve, each
// in the steps of its unit; a flat
// curve draws with a range of one unit (no bar, the zero line at the
// bottom); "Working" while the answer is out and "No Data" for a station
// without a curve.
// clang-format off
const std::vector<std::string> kFeetGraph = {
    "04bb44bb44004400440044bb44bb44bb44bb44bb44bb44bb40bb44bb44bb44bb44bb44004400440044bb44bb44bb44bb440",
    "0bbbbbbbbb00000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbb00000000000bbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbb00000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00000000000bbbbbbbbbbbbbbbbb0",
    "0bbbbbbbb0000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0000000000000bbbbbbbbbbbbbbbb0",
    "0bbbbbbb000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbb000000000000000bbbbbbbbbbbbbbb0",
    "0bbbbbb00000000000000000bbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbb00000000000000000bbbbbbbbbbbbbb0",
    "0bbbbbb00000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00000000000000000bbbbbbbbbbbbbb0",
    "0bbbbb0000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0000000000000000000bbbbbbbbbbbbb0",
    "0bbbbb0000000000000000000bbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbb0000000000000000000bbbbbbbbbbbbb0",
    "0bbbb000000000000000000000bbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbb000000000000000000000bbbbbbbbbbbb0",
    "0bbbb000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000000000bbbbbbbbbbbb0",
    "0bbbb000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000000000bbbbbbbbbbbb0",
    "0bbb00000000000000000000000bbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbb00000000000000000000000bbbbbbbbbbb0",
    "0bbb00000000000000000000000bbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbb00000000000000000000000bbbbbbbbbbb0",
    "0bb0000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0000000000000000000000000bbbbbbbbbb0",
    "0bb0000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0000000000000000000000000bbbbbbbbbb0",
    "0b000000000000000000000000000bbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbb000000000000000000000000000bbbbbbbbb0",
    "0b000000000000000000000000000bbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbb000000000000000000000000000bbbbbbbbb0",
    "000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00000000000000000000000000000bbbbbbbb0",
    "000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00000000000000000000000000000bbbbbbbb0",
    "000000000000000000000000000000bbbbbbbbbbbbbbbbbbb0bbbbbbbbbbb00000000000000000000000000000bbbbbbbb0",
    "0000000000000000000000000000000bbbbbbbbbbbbbbbbbb0bbbbbbbbbb0000000000000000000000000000000bbbbbbb0",
    "0000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbb0000000000000000000000000000000bbbbbbb0",
    "0000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbb0000000000000000000000000000000bbbbbbb0",
    "00000000000000000000000000000000bbbbbbbbbbbbbbbbb0bbbbbbbbb000000000000000000000000000000000bbbbbb0",
    "00000000000000000000000000000000bbbbbbbbbbbbbbbbb0bbbbbbbbb000000000000000000000000000000000bbbbbb0",
    "000000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbb00000000000000000000000000000000000bbbbb0",
    "000000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbb00000000000000000000000000000000000bbbbb0",
    "0000000000000000000000000000000000bbbbbbbbbbbbbbb0bbbbbbb0000000000000000000000000000000000000bbbb0",
    "0000000000000000000000000000000000bbbbbbbbbbbbbbb0bbbbbbb0000000000000000000000000000000000000bbbb0",
    "00000000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbb000000000000000000000000000000000000000bbb0",
    "00000000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbb000000000000000000000000000000000000000bbb0",
    "000000000000000000000000000000000000bbbbbbbbbbbbb0bbbbb00000000000000000000000000000000000000000bb0",
    "000000000000000000000000000000000000bbbbbbbbbbbbb0bbbbb00000000000000000000000000000000000000000bb0",
    "000000000000000000000000000000000000bbbbbbbbbbbbbbbbbbb00000000000000000000000000000000000000000bb0",
    "0000000000000000000000000000000000000bbbbbbbbbbbbbbbbb0000000000000000000000000000000000000000000b0",
    "0000000000000000000000000000000000000bbbbbbbbbbbb0bbbb0000000000000000000000000000000000000000000b0",
    "00000000000000000000000000000000000000bbbbbbbbbbb0bbb0000000000000000000000000000000000000000000000",
    "000000000000000000000000000000000000000bbbbbbbbbbbbb00000000000000000000000000000000000000000000000",
    "0000000000000000000000000000000000000000bbbbbbbbbbb000000000000000000000000000000000000000000000000",
    "0000000000000000000000000000000000000000bbbbbbbbb0b000000000000000000000000000000000000000000000000",
    "00000000000000000000000000000000000000000bbbbbbbb00000000000000000000000000000000000000000000000000",
    "0b00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb0bbbbbbb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb0",
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
};
// clang-format on
// clang-format off
const std::vector<std::string> kFathomsGraph = {
    "04bb44bb440044004400440b44bb44bb44bb44bb44bb44bb40bb44bb44bb44bb44bb440044004400440b44bb44bb44bb440",
    "0bbbbbbb000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbb000000000000000bbbbbbbbbbbbbbb0",
    "0bbbbbbb000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000bbbbbbbbbbbbbbb0",
    "0bbbbbbb000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000bbbbbbbbbbbbbbb0",
    "0bbbbbbb000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbb000000000000000bbbbbbbbbbbbbbb0",
    "0bbbbbbb000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbb000000000000000bbbbbbbbbbbbbbb0",
    "0bbbbbbb000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000bbbbbbbbbbbbbbb0",
    "0bbbbbbb000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000bbbbbbbbbbbbbbb0",
    "0bbbb000000000000000000000bbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbb000000000000000000000bbbbbbbbbbbb0",
    "0bbbb000000000000000000000bbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbb000000000000000000000bbbbbbbbbbbb0",
    "0bbbb000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000000000bbbbbbbbbbbb0",
    "0bbbb000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000000000bbbbbbbbbbbb0",
    "0bbbb000000000000000000000bbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbb000000000000000000000bbbbbbbbbbbb0",
    "0bbbb000000000000000000000bbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbb000000000000000000000bbbbbbbbbbbb0",
    "0bbbb000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000000000bbbbbbbbbbbb0",
    "0b000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000000000000000bbbbbbbbb0",
    "0b000000000000000000000000000bbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbb000000000000000000000000000bbbbbbbbb0",
    "0b000000000000000000000000000bbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbb000000000000000000000000000bbbbbbbbb0",
    "0b000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000000000000000bbbbbbbbb0",
    "0b000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000000000000000bbbbbbbbb0",
    "0b000000000000000000000000000bbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbb000000000000000000000000000bbbbbbbbb0",
    "0b000000000000000000000000000bbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbb000000000000000000000000000bbbbbbbbb0",
    "00000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000000000000000000000bbbbbb0",
    "00000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000000000000000000000bbbbbb0",
    "00000000000000000000000000000000bbbbbbbbbbbbbbbbb0bbbbbbbbb000000000000000000000000000000000bbbbbb0",
    "00000000000000000000000000000000bbbbbbbbbbbbbbbbb0bbbbbbbbb000000000000000000000000000000000bbbbbb0",
    "00000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000000000000000000000bbbbbb0",
    "00000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbbbbbbbb000000000000000000000000000000000bbbbbb0",
    "00000000000000000000000000000000bbbbbbbbbbbbbbbbb0bbbbbbbbb000000000000000000000000000000000bbbbbb0",
    "00000000000000000000000000000000000bbbbbbbbbbbbbb0bbbbbb000000000000000000000000000000000000000bbb0",
    "00000000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbb000000000000000000000000000000000000000bbb0",
    "00000000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbb000000000000000000000000000000000000000bbb0",
    "00000000000000000000000000000000000bbbbbbbbbbbbbb0bbbbbb000000000000000000000000000000000000000bbb0",
    "00000000000000000000000000000000000bbbbbbbbbbbbbb0bbbbbb000000000000000000000000000000000000000bbb0",
    "00000000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbb000000000000000000000000000000000000000bbb0",
    "00000000000000000000000000000000000bbbbbbbbbbbbbbbbbbbbb000000000000000000000000000000000000000bbb0",
    "00000000000000000000000000000000000000bbbbbbbbbbb0bbb0000000000000000000000000000000000000000000000",
    "00000000000000000000000000000000000000bbbbbbbbbbb0bbb0000000000000000000000000000000000000000000000",
    "00000000000000000000000000000000000000bbbbbbbbbbbbbbb0000000000000000000000000000000000000000000000",
    "00000000000000000000000000000000000000bbbbbbbbbbbbbbb0000000000000000000000000000000000000000000000",
    "00000000000000000000000000000000000000bbbbbbbbbbb0bbb0000000000000000000000000000000000000000000000",
    "00000000000000000000000000000000000000bbbbbbbbbbb0bbb0000000000000000000000000000000000000000000000",
    "0b00bb00bb00bb00bb00bb00bb00bb00bb00bbbbbbbbbbbbbbbbbb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb0",
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
};
// clang-format on
// clang-format off
const std::vector<std::string> kFlatGraph = {
    "04bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb40bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb440",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0b00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb00bb0",
};
// clang-format on
// clang-format off
const std::vector<std::string> kWorkingGraph = {
    "04bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb440",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb000bbbb00bbbb00bbbbbbbbbbbbbbbbb00bbbbbb00bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbb00bbb000bbbb00bbbbbbbbbbbbbbbbb00bbbbbb00bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbb00bbb0000bb000bbbbbbbbbbbbbbbbb00bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbb000bb0000bb000bbbb000bbbb00b0bb00bb00bb00bb00b00bbbbb00b00bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbb000bb0000bb000bbb00000bbb0000bb00b00bbb00bb000000bbb000000bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbb00bb0b00bb00bbbb00bb00bb000bbb00000bbb00bb00bb00bbb00b000bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbb00b00bb00b00bbbb00bb00bb00bbbb0000bbbb00bb00bb00bbb00bb00bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbb00000bb00000bbb00bbb00bb00bbbb000bbbbb00bb00bb00bb00bbb00bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbb00000bb00000bbbb0bbb00bb00bbbb0000bbbb00bb00bb00bbb00bb00bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbb00000bb0000bbbbb00bb00bb00bbbb00b00bbb00bb00bb00bbb00b000bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbb000bbbb000bbbbb00000bbb00bbbb00b00bbb00bb00bb00bbb000000bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbb000bbbb000bbbbbb0000bbb00bbbb00bb00bb00bb00bb00bbbb00b00bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0bb00bbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00000bbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
};
// clang-format on
// clang-format off
const std::vector<std::string> kNoDataGraph = {
    "04bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb44bb440",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb000bbbb000bbbbbbbbbbbbbb00000000bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb0000bbb000bbbbbbbbbbbbbb0000000000bbbbbbbbbbbbb00bbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb0000bbb000bbbbbbbbbbbbbb00000000000bbbbbbbbbbbb00bbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb00000bb000bbbb000bbbbbbb000bbbbbb000bbb0000bbb00000bbb0000bbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb00000bb000bbb00000bbbbbb000bbbbbb000bbb00000bb00000bbb00000bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb000b00b000bbb00bb00bbbbb000bbbbbb000bbbbbb00bbb00bbbbbbbb00bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb000b00b000bbb00bb00bbbbb000bbbbbb000bbbb0000bbb00bbbbbb0000bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb000bb00000bb00bbb00bbbbb000bbbbbb000bbb00000bbb00bbbbb00000bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb000bb00000bbb0bbb00bbbbb000bbbbbb000bbb00bb0bbb00bbbbb00bb0bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb000bbb0000bbb00bb00bbbbb000bbbb0000bbb00bb00bbb00bbbb00bb00bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb000bbb0000bbb00000bbbbbb00000000000bbbb00000bbb0000bbb00000bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbb000bbb0000bbbb0000bbbbbb000000000bbbbbb000b0bbbb000bbb000b0bbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "0bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
};
// clang-format on

TEST(TideStationUnitTest, GraphsAsPainted) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  const tHandle station = MakeItem(unit, 10);
  // A case names the depth unit, the prediction, the way it is answered and the picture expected.
  // The golden image is held by reference; the arrays are at namespace scope and outlive the
  // table.
  struct tCase {
    int32_t depth;
    tTidePrediction prediction;
    tReplyMode mode;
    const std::vector<std::string>& golden;
  };
  // A ripple of five centimetres: each unit's own steps show in the bars.
  const tTidePrediction curve =
      Tide("Kingston", {High(0.05f, 5, 0), Low(0.0f, 11, 0)}, 98,
           [](int i) { return static_cast<float>(0.025 + 0.025 * std::sin(i * 2 * kPi / 60.0)); });
  // The first two cases share a curve, so their pictures differ through the unit alone, the fathom
  // one climbing in coarser steps. The flat case has its event and curve at the same 1.0 m, which
  // leaves no natural range. The "Working" case has a good curve that is never delivered, while
  // "Dry" is answered at once with no samples.
  const tCase cases[] = {
      {0, curve, tReplyMode::kAtOnce, kFeetGraph},
      {1, curve, tReplyMode::kAtOnce, kFathomsGraph},
      {0, Tide("Flat", {High(1.0f, 6, 0)}, 98, [](int) { return 1.0f; }), tReplyMode::kAtOnce,
       kFlatGraph},
      {0, curve, tReplyMode::kNever, kWorkingGraph},
      {0, Tide("Dry", {}, 0, Wave), tReplyMode::kAtOnce, kNoDataGraph},
  };
  for (const tCase& c : cases) {
    ASSERT_TRUE(ChangeChoice(unit, {kernel::kTime24Hour, c.depth}));
    // The answer is scripted before the screen opens, because opening it sends the request.
    ScriptTide(c.prediction, c.mode);
    ASSERT_TRUE(Open(unit, opener, 10, station));
    ExpectBox(unit, ui::screens::tools::kTideGraph, c.golden);
    // Closing the screen brings the opener back to the front for the next case. It also ends the
    // unanswered request's screen, so the "Working" case leaves nothing over "Dry".
    Press(unit, tUnitRun::kExit);
  }
  EXPECT_EQ(unit.Close(), 0);
}

// A reply claiming 300 samples and 20 events draws 98 columns and reads the
// five event slots: the screen is the one of a reply that claims what it
// holds.
TEST(TideStationUnitTest, AReplyClaimingMoreThanItsSlotsIsReadToTheSlotsAndTheColumns) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  const tHandle station = MakeItem(unit, 10);
  // Only the fifth slot holds an event; the curve beyond the graph's 98
  // columns is higher than any in it.
  tTidePrediction held = Tide("Port Madison", {{}, {}, {}, {}, High(2.0f, 13, 0)}, 180,
                              [](int i) { return i < 98 ? Wave(i) : 3.0f; });
  // The copy has the same slots and differs only in its two counts, so any difference on the
  // screen would come from trusting a count. The samples after the 98th stand at 3.0 m, above the
  // 2.0 m event: using them would show in the scale or the bars.
  tTidePrediction claiming = held;
  claiming.eventCount = 20;
  claiming.sampleCount = 300;
  std::vector<std::vector<std::string>> rows;
  std::vector<app::testing::tUnitScreen> screens;
  for (const tTidePrediction& p : {held, claiming}) {
    ScriptTide(p);
    ASSERT_TRUE(Open(unit, opener, 10, station));
    unit.AdvanceClock(300);
    screens.push_back(unit.Screen());
    rows.push_back({});
    // Only the labels are collected here; times, heights and graph are covered by the comparison
    // of the whole screens.
    for (const auto& row : TideRows(ProbeFront(unit))) rows.back().push_back(row[0]);
    Press(unit, tUnitRun::kExit);
  }
  // The four empty slots are passed over and the fifth slot's event moves up into the top row,
  // which shows that all five slots are read even though there are only four rows.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"High:", "", "", ""}));
  EXPECT_EQ(rows[1], rows[0]);
  EXPECT_TRUE(screens[1] == screens[0]);
  // Right of the box the screen stays as it is.
  const ui::screens::tools::tGraphBox& box = ui::screens::tools::kTideGraph;
  // Two equal screens could both have drawn too far, so a strip ten pixels wide to the right of
  // the box is checked on its own. Its pixels are compared with one a column further out, and any
  // that differ count as drawn.
  int drawn = 0;
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.right + 1; x <= box.right + 10; ++x) {
      drawn += screens[1].At(x, y) != screens[1].At(box.right + 11, box.top) ? 1 : 0;
    }
  }
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(unit.Close(), 0);
}

// Day 31 of February is not refused: the request carries 3 March's
// seconds while the boxes show the February date.
TEST(TideStationUnitTest, ThirtyFirstOfFebruaryAsksForTheThirdOfMarch) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  ScriptTide(Tide("Blakely Rock", kFiveEvents, 98, Wave));
  ASSERT_TRUE(Open(unit, opener, 10, MakeItem(unit, 10)));
  // The keys below work on whatever has the focus, so the test makes sure that it starts on the
  // day box.
  ASSERT_EQ(ProbeFront(unit).focusIndex, TD::kDayBox);
  // ENT opens the list at the present day, 15, sixteen DOWN presses reach 15 + 16 = 31, and the
  // second ENT takes it. Taking a new day is what sends the next request.
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kDown, 16);
  Press(unit, tUnitRun::kEnter);
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.Control(TD::kDayBox)->text, "31");
  EXPECT_EQ(w.Control(TD::kMonthBox)->text, "February");
  const auto asked = Script().CommandsOf(search::kFindTideStations);
  ASSERT_FALSE(asked.empty());
  const auto* request = dynamic_cast<const search::tFindTideStationsRequest*>(asked.back().request.Get());
  ASSERT_TRUE(request);
  // February 2007 has 28 days, so day 31 runs on by 31 - 28 = 3 days into March. The time of day
  // is kept, hence 12 for the hours.
  const tDateTime day(request->payload.time);
  EXPECT_EQ(day.year, 2007);
  EXPECT_EQ(day.month, 3);
  EXPECT_EQ(day.day, 3);
  EXPECT_EQ(day.hours, 12);
  EXPECT_EQ(unit.Close(), 0);
}

// A reply to a day the user has left never shows: the screen stays on
// "Working" with empty rows until the reply to the day chosen last, which
// replaces everything.
TEST(TideStationUnitTest, OnlyTheReplyToTheLatestRequestShows) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  // A first answer has to be on the screen before the stale one, so that the test can tell an
  // emptied row from one that was never filled.
  ScriptTide(Tide("First", kFiveEvents, 98, Wave));
  ASSERT_TRUE(Open(unit, opener, 10, MakeItem(unit, 10)));
  ASSERT_EQ(ProbeFront(unit).title, "First");

  // From here on requests are answered with an older sequence number, as a late reply to an
  // earlier day would be. The title "Stale" and the 9 m high are easy to recognise should they
  // slip through.
  ScriptTide(Tide("Stale", {High(9.0f, 1, 0)}, 98, Wave), tReplyMode::kOlderSequence);
  // These three keys move the day from 15 to 16 and so send a new request.
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kDown);
  Press(unit, tUnitRun::kEnter);
  unit.AdvanceClock(300);
  tWindowProbe w = ProbeFront(unit);
  // The title stays "First" because only an accepted reply replaces it, whereas the rows are
  // emptied as soon as another day is asked for.
  EXPECT_EQ(w.title, "First");
  EXPECT_EQ(TideRows(w)[0], (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(BoxImage(unit, ui::screens::tools::kTideGraph), kWorkingGraph);

  // The script is replaced before the day moves on to 17, so the request for that day gets a reply
  // with its own sequence number. The new title, event and height of 0.3 m (0.98, shown as 1.0 ft)
  // must then all appear.
  ScriptTide(Tide("Latest", {Low(0.3f, 4, 30)}, 98, Wave));
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kDown);
  Press(unit, tUnitRun::kEnter);
  w = ProbeFront(unit);
  EXPECT_EQ(w.title, "Latest");
  EXPECT_EQ(TideRows(w)[0], (std::vector<std::string>{"Low:", " 4:30", "1.0 ft"}));
  EXPECT_EQ(unit.Close(), 0);
}

// The moon's times come with event 21, in the unit's time format, and agree
// with PyEphem's within four minutes; a day the moon does not set on shows
// no time.
TEST(TideStationUnitTest, MoonTimesAgreeWithEphem) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  ScriptTide(Tide("Alki Point", kFiveEvents, 98, Wave));
  ASSERT_TRUE(Open(unit, opener, 10, MakeItem(unit, 10)));
  // Rise and set by PyEphem, as seconds of the day: the 15th has both, the
  // 16th no moonset.
  const std::string command = "printf '" + std::to_string(kLatitude) + " " + std::to_string(kLongitude) +
                              " 0 2007 2 15\n" + std::to_string(kLatitude) + " " +
                              std::to_string(kLongitude) + " 0 2007 2 16\n' | /usr/bin/python3 " +
                              std::string(UNIT_SOURCE_DIR) + "/tests/navigation/oracles/ephem_sun_moon.py";
  // The shell feeds the script two lines, one for each day, with the position in degrees, a 0 and
  // the date. One run of the script therefore answers for both days.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  // One row for each day, four numbers in each. Only the last two are used below, moonrise at
  // index 2 and moonset at index 3.
  double events[2][4] = {};
  char rest[128];
  int read = 0;
  for (auto& day : events) {
    // An event that does not happen arrives as "nan", which %lf reads as a number, so it still
    // counts towards the total. Both lines in full give 8; a script that failed to run or a line
    // cut short gives less, and the assertion below stops the test.
    read += std::fscanf(pipe, "%lf %lf %lf %lf", &day[0], &day[1], &day[2], &day[3]);
    // Whatever follows the four numbers on the line is dropped, so the next fscanf starts with the
    // next day. If there is no more to read, the loop ends and the count stays short.
    if (!std::fgets(rest, sizeof rest, pipe)) break;
  }
  pclose(pipe);
  ASSERT_EQ(read, 8);
  // "hh:mm" on the 24-hour clock, as minutes of the day.
  auto minutes = [](const std::string& text) {
    // Starting from -1 makes a text without a time, such as "--:--", come out as -61, which cannot
    // pass for any time of day. A leading blank, as in " 3:12", is skipped by %d.
    int h = -1, m = -1;
    std::sscanf(text.c_str(), "%d:%d", &h, &m);
    return h * 60 + m;
  };
  // The first round checks the day the screen opened on; the second moves the day box on by one
  // before it looks.
  for (int16_t day = 15; day <= 16; ++day) {
    if (day == 16) {
      Press(unit, tUnitRun::kEnter);
      Press(unit, tUnitRun::kDown);
      Press(unit, tUnitRun::kEnter);
    }
    // The moon's times are not there as soon as the screen opens; they arrive with a later event.
    // The test therefore runs the unit until the field is filled and does not read it after a
    // fixed pause.
    ASSERT_TRUE(unit.RunUntil(10, [&] { return !Shown(ProbeFront(unit), TD::kRisesTime).empty(); }));
    const tWindowProbe w = ProbeFront(unit);
    EXPECT_EQ(Shown(w, TD::kRisesLabel), "Rises:");
    EXPECT_EQ(Shown(w, TD::kSetsLabel), "Sets:");
    // The script's values are on the same scale as At(), so taking off that day's midnight and
    // dividing by 60 gives minutes of the day, which is what the lambda makes of the shown text.
    const double midnight = At(0, 0, day);
    const double moonrise = events[day - 15][2], moonset = events[day - 15][3];
    // This must hold before the subtraction, as both days are expected to have a moonrise. A
    // missing one would otherwise fail as a comparison with nan, which is harder to read.
    ASSERT_FALSE(std::isnan(moonrise));
    EXPECT_NEAR(minutes(Shown(w, TD::kRisesTime)), (moonrise - midnight) / 60.0, 4.0) << day;
    // The script decides which form is expected: a day without a moonset must show dashes, and any
    // other day a time within the four minutes.
    if (std::isnan(moonset)) {
      EXPECT_EQ(Shown(w, TD::kSetsTime), "--:--") << day;
    } else {
      EXPECT_NEAR(minutes(Shown(w, TD::kSetsTime)), (moonset - midnight) / 60.0, 4.0) << day;
    }
  }
  EXPECT_EQ(unit.Close(), 0);
}

// ---- the current station screen -------------------------------------------------------------

using CD = tCurrentStationDialog;

// A row's texts: time, speed, direction, label.
std::vector<std::string> CurrentRow(const tWindowProbe& w, int row) {
  // The top row has numbers of its own, and its fields run the other way: the label comes first at
  // kRow0 and the time last at kRow0 + 3. They are turned round here so that all rows read alike.
  if (row == 0) {
    return {Shown(w, CD::kRow0 + 3), Shown(w, CD::kRow0 + 2), Shown(w, CD::kRow0 + 1),
            Shown(w, CD::kRow0)};
  }
  // The other rows go down by four from kRow1: row 1 starts at kRow1, row 2 at kRow1 - 4 and row 3
  // at kRow1 - 8. Within a row the fields are in reading order.
  const int first = CD::kRow1 - (row - 1) * 4;
  return {Shown(w, first), Shown(w, first + 1), Shown(w, first + 2), Shown(w, first + 3)};
}

// The slack list as shown: left column top and bottom, then the right.
std::vector<std::string> Slacks(const tWindowProbe& w) {
  return {Shown(w, CD::kSlack0), Shown(w, CD::kSlack1), Shown(w, CD::kSlack2), Shown(w, CD::kSlack3)};
}

// Five maxima show the first four in order, an ebb by its magnitude; the
// slacks with their suffixes; the scale from the fastest maximum; one
// request at Init for the day with 87 samples, none on a data update.
TEST(CurrentStationUnitTest, MaximaSlacksAndScale) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  // Maxima and slacks are mixed in time order, as in a real day, so the screen has to sort them
  // into its two lists. The fifth maximum, at 21:15, finds no row. The last event carries the kind
  // of a curve sample with 2.9 knots; were it taken for a maximum, the scale would read 2.9 kt and
  // not 2.3 kt.
  ScriptCurrent(Current("Admiralty Inlet",
                        {CurrentEvent(navigation::kSlackBeforeFlood, 0, 0, 0, 40),
                         CurrentEvent(navigation::kMaxFlood, 1.8f, 10, 2, 10),
                         CurrentEvent(navigation::kSlackBeforeEbb, 0, 0, 5, 5),
                         CurrentEvent(navigation::kMaxEbb, -2.3f, 190, 8, 20),
                         CurrentEvent(navigation::kMaxFlood, 1.2f, 12, 11, 0),
                         CurrentEvent(3, 0, 0, 13, 30),
                         CurrentEvent(navigation::kMaxEbb, -1.9f, 195, 17, 45),
                         CurrentEvent(navigation::kMaxFlood, 2.0f, 8, 21, 15),
                         CurrentEvent(navigation::kFloodSample, 2.9f, 8, 22, 0)},
                        std::vector<float>(87, 0.5f)));
  const tHandle station = MakeItem(unit, 11);
  ASSERT_TRUE(Open(unit, opener, 11, station));

  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kCurrentWindow);
  EXPECT_EQ(w.title, "Admiralty Inlet");
  EXPECT_EQ(CurrentRow(w, 0), (std::vector<std::string>{" 2:10", "1.8 kt", "10°", "Fld"}));
  EXPECT_EQ(CurrentRow(w, 1), (std::vector<std::string>{" 8:20", "2.3 kt", "190°", "Ebb"}));
  EXPECT_EQ(CurrentRow(w, 2), (std::vector<std::string>{"11:00", "1.2 kt", "12°", "Fld"}));
  EXPECT_EQ(CurrentRow(w, 3), (std::vector<std::string>{"17:45", "1.9 kt", "195°", "Ebb"}));
  // The slack of kind 3 shows its time without a suffix, and with only three slacks the fourth
  // place stays empty.
  EXPECT_EQ(Slacks(w), (std::vector<std::string>{" 0:40 Fld", " 5:05 Ebb", "13:30", ""}));
  // The graph reaches equally far above and below the slack line, so both ends carry the speed of
  // the fastest maximum. Here that is the ebb of -2.3 knots, which wins by its size in spite of
  // its sign.
  EXPECT_EQ(Shown(w, CD::kScaleTop), " 2.3 kt");
  EXPECT_EQ(Shown(w, CD::kScaleBottom), " 2.3 kt");
  EXPECT_EQ(Shown(w, CD::kSlackLine), "  SWL");
  EXPECT_EQ(Shown(w, CD::kTimeAxis), "MN 3 6 9 NN 3 6 9 MN");

  auto asked = Script().CommandsOf(search::kFindCurrentStations);
  // The exact number matters here: opening the screen must ask once and no more, and the same
  // count is taken again after the refresh.
  ASSERT_EQ(asked.size(), 1u);
  const auto* request = dynamic_cast<const search::tFindCurrentStationsRequest*>(asked[0].request.Get());
  ASSERT_TRUE(request);
  EXPECT_EQ(request->payload.station.Get(), station.Get());
  EXPECT_EQ(request->payload.value, 87);
  EXPECT_EQ(request->payload.time / 60, LocalTime(unit).ToSeconds() / 60);
  // A settings change refreshes every window: no new request.
  RunOnUnitTask(unit, [] { ui::framework::tGroupManagerClient().Refresh(); });
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(Script().CommandsOf(search::kFindCurrentStations).size(), 1u);
  EXPECT_EQ(unit.Close(), 0);
}

// Nine slacks: eight are kept and the first four shown, a slack before a
// flood or an ebb with its suffix.
TEST(CurrentStationUnitTest, NineSlacksShowTheFirstFour) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  std::vector<tCurrentEvent> slacks;
  const int32_t kinds[] = {navigation::kSlackBeforeFlood, navigation::kSlackBeforeEbb, 3};
  // The kinds repeat in threes and the times go up by two hours: 1:30 before a flood, 3:30 before
  // an ebb, 5:30 of kind 3, 7:30 before a flood again, and so on to the ninth at 17:30.
  for (int16_t i = 0; i < 9; ++i) slacks.push_back(CurrentEvent(kinds[i % 3], 0, 0, 1 + 2 * i, 30));
  ScriptCurrent(Current("Rich Passage", slacks, std::vector<float>(87, 0.5f)));
  ASSERT_TRUE(Open(unit, opener, 11, MakeItem(unit, 11)));
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(Slacks(w), (std::vector<std::string>{" 1:30 Fld", " 3:30 Ebb", " 5:30", " 7:30 Fld"}));
  // There is no maximum among the events, so the four rows must stay empty; a slack must not turn
  // up there with a speed of 0.
  for (int row = 0; row < CD::kRows; ++row) {
    EXPECT_EQ(CurrentRow(w, row), (std::vector<std::string>{"", "", "", ""}));
  }
  EXPECT_EQ(unit.Close(), 0);
}

// Statute units: 1.1508 per knot in the texts, 294/256 in the graph; with
// magnetic headings a direction that comes out negative gets 360 added.
TEST(CurrentStationUnitTest, StatuteSpeedsAndMagneticDirections) {
  tUnitRun unit;
  // The last two choices are 0 for statute distances and 1 for magnetic headings.
  tRecordingOpener* opener = StartUnit(unit, {kernel::kTime24Hour, 0, 0, 1});
  ASSERT_TRUE(opener);
  // The true direction 8 degrees west of magnetic north here and now.
  navigation::tMagneticModel model;
  // The test's own model is given the unit's time and position, so its declination is the one the
  // screen should work with. Writing a fixed number here would tie the test to one state of the
  // model.
  model.SetTime(LocalTime(unit).ToSeconds());
  model.SetPosition({Radians(kLatitude), Radians(kLongitude)});
  const double declination = model.Declination() * 180.0 / kPi;
  // The declination is east and must exceed 8 degrees, so that the true direction below is
  // positive and only its magnetic form is negative. With 17 degrees, for example, the true
  // direction is 9, the magnetic one 9 - 17 = -8, and adding 360 gives 352.
  ASSERT_GT(declination, 8.0);
  ScriptCurrent(Current("Point No Point",
                        {CurrentEvent(navigation::kMaxEbb, -2.3f, static_cast<float>(declination - 8.0),
                                      6, 0)},
                        std::vector<float>(87, 0.5f)));
  ASSERT_TRUE(Open(unit, opener, 11, MakeItem(unit, 11)));
  const tWindowProbe w = ProbeFront(unit);
  // 2.3 knots times 1.1508 is 2.65, shown as 2.6 mph, and the minus sign of the ebb is dropped.
  EXPECT_EQ(CurrentRow(w, 0), (std::vector<std::string>{" 6:00", "2.6 mph", "352°", "Ebb"}));
  EXPECT_EQ(Shown(w, CD::kScaleTop), " 2.6 mph");
  EXPECT_EQ(unit.Close(), 0);
}

// The rows of column x (relative to the box) from first to last that
// differ from column reference's.
int Differing(const std::vector<std::string>& image, int x, int reference, int first, int last) {
  // Unlike DifferingRows, this takes the range of rows, both ends included, so that the halves
  // above and below the slack line can be counted apart.
  int rows = 0;
  for (int y = first; y <= last; ++y) rows += image[y][x] != image[y][reference] ? 1 : 0;
  return rows;
}

// The graph about the slack line in statute units: a flood of 2.3 knots
// fills the column up to the top, an ebb of -2.3 down to the bottom, an
// invalid sample leaves its column empty, and the present-time mark at noon
// stands in column 71 + 43 = 114.
TEST(CurrentStationUnitTest, TheGraphAboutTheSlackLine) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit, {kernel::kTime24Hour, 0, 0, 0});
  ASSERT_TRUE(opener);
  ASSERT_EQ(LocalTime(unit).hours, 12);
  ASSERT_EQ(LocalTime(unit).minutes, 0);
  // The only maximum is 2.3 knots, so that speed is the full height of the graph in either
  // direction, and samples of that size must reach the edges.
  tCurrentPrediction p = Current("Agate Passage",
                                 {CurrentEvent(navigation::kMaxEbb, -2.3f, 200, 6, 0)},
                                 std::vector<float>(87, 0.0f));
  // Clearing the kind makes all samples invalid, over the whole array and not just the 87 counted.
  // The two set below are then the only bars, and any other column, such as 4, can serve as
  // background.
  for (tCurrentEvent& sample : p.samples) sample.kind = 0;
  // The times of these two samples are 0, yet they are expected in columns 2 and 6: a sample's
  // place in the graph comes from its index.
  p.samples[2] = {navigation::kFloodSample, 2.3f, 0, 0};
  p.samples[6] = {navigation::kEbbSample, -2.3f, 0, 0};
  ScriptCurrent(p);
  ASSERT_TRUE(Open(unit, opener, 11, MakeItem(unit, 11)));
  const std::vector<std::string> image = BoxImage(unit, ui::screens::tools::kCurrentGraph);
  const ui::screens::tools::tGraphBox& box = ui::screens::tools::kCurrentGraph;
  const int centre = 18;  // the slack line, box-relative
  const int bottom = box.Height() - 1;
  // Column 4 is empty: the reference.
  EXPECT_EQ(Differing(image, 2, 4, 1, centre - 1), centre - 1);
  EXPECT_EQ(Differing(image, 2, 4, centre + 1, bottom), 0);
  EXPECT_EQ(Differing(image, 6, 4, 1, centre - 1), 0);
  // The ebb is the mirror image: nothing above the line, and all rows from 19 down to the last one
  // filled, which is bottom - centre rows.
  EXPECT_EQ(Differing(image, 6, 4, centre + 1, bottom), bottom - centre);
  // Column 3 lies right beside the flood bar and has an invalid sample, so a bar that is too wide,
  // or an invalid sample drawn as one, would show here.
  EXPECT_EQ(Differing(image, 3, 4, 1, centre - 1) + Differing(image, 3, 4, centre + 1, bottom), 0);
  // Noon is half of the 87 columns, 43.5, cut to 43. That column is far from the two bars, so its
  // neighbours are plain background.
  const int mark = 114 - box.left;
  EXPECT_GT(Differing(image, mark, mark - 1, 1, bottom), 10);
  EXPECT_EQ(Differing(image, mark + 1, mark - 1, 1, bottom), 0);
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Object Information and Port Information ------------------------------------------------

// The chart engine's details lists as the map database's chart port answers
// them, bound for the test in place of the unit's.
class tScriptedChartPort : public app::tMapDatabaseLinks {
 public:
  // The two requests have lists of their own: details answer with ports and the item list with
  // objects. A screen that asked the wrong question would get the empty list and not the one the
  // test filled.
  int32_t ChartItemDetails(const tHandle& item, map::tChartDetailsList& out) override {
    return Answer(item, ports, out);
  }
  int32_t ChartItemList(const tHandle& item, map::tChartDetailsList& out) override {
    return Answer(item, objects, out);
  }
  // Set to false, both requests fail and the caller's list is left untouched.
  bool answers = true;
  map::tChartDetailsList objects, ports;
  // The item of the latest request. It is a handle and so keeps that item alive, which is why
  // Unbind empties it along with the lists.
  tHandle asked;

 private:
  int32_t Answer(const tHandle& item, const map::tChartDetailsList& list, map::tChartDetailsList& out) {
    // The item is noted before the answer is decided, so that a test of a failed request can still
    // check what was asked for. The function then returns 1 for a failure and 0 for success.
    asked = item;
    if (!answers) return 1;
    out = list;
    return 0;
  }
};

// Binds the port until Unbind, which lets go of the lists on a task of the
// unit: call it before the unit closes.
class tChartPortBinding {
 public:
  // The database's own ports are remembered before the scripted one is set. Both happen on a task
  // of the unit, as the database belongs to the running unit. From here until Unbind the database
  // points into this object.
  explicit tChartPortBinding(tUnitRun& unit) : unit_(unit) {
    RunOnUnitTask(unit_, [this] {
      original_ = &map::gMapDatabase->BoundPorts();
      map::gMapDatabase->SetPorts(&port);
    });
  }
  ~tChartPortBinding() {
    // This covers a test that leaves early on a failed assertion: the binding is declared after
    // the unit and so is destroyed first, while the unit still runs. After the usual Unbind and
    // Close the unit is no longer running, and nothing is done.
    if (unit_.Running()) Unbind();
  }
  void Unbind() {
    RunOnUnitTask(unit_, [this] {
      // The original ports go back before the lists are emptied, so the database has let go of the
      // scripted port by the time its contents are released. A second call would do no harm, since
      // it sets the same ports again.
      map::gMapDatabase->SetPorts(original_);
      port.objects = {};
      port.ports = {};
      port.asked = tHandle();
    });
  }
  tScriptedChartPort port;

 private:
  // Held by reference, so the unit must outlive the binding.
  tUnitRun& unit_;
  map::tMapDatabasePorts* original_ = nullptr;
};

struct tEntrySpec {
  const char* heading;
  // May be empty, which stands for a category that has no services.
  std::vector<const char*> lines;
};

// A details list, made on a task of the unit; count as given (-1: the
// entries').
map::tChartDetailsList DetailsList(tUnitRun& unit, const char* title,
                                   const std::vector<tEntrySpec>& entries, int16_t count = -1) {
  map::tChartDetailsList list;
  RunOnUnitTask(unit, [&] {
    list.title = tString::FromText(title);
    // A count of 0 or more overrides the true number, so a list can claim more entries than it
    // holds. The point objects test claims 5 with two entries.
    list.count = count >= 0 ? count : static_cast<int16_t>(entries.size());
    // With no entries, or when the allocation fails, the list keeps its title and count but holds
    // no entries.
    if (entries.empty() || !list.entries.Allocate(static_cast<int32_t>(entries.size()))) return;
    for (size_t i = 0; i < entries.size(); ++i) {
      map::tChartDetailsEntry& e = list.entries[static_cast<int32_t>(i)];
      e.heading = tString::FromText(entries[i].heading);
      // The line count is set first because Allocate below takes its size from it. An entry
      // without lines goes no further than this: it keeps its heading and a count of 0, with
      // nothing allocated.
      e.lineCount = static_cast<int16_t>(entries[i].lines.size());
      if (entries[i].lines.empty() || !e.lines.Allocate(e.lineCount)) continue;
      for (int16_t l = 0; l < e.lineCount; ++l) e.lines[l] = tString::FromText(entries[i].lines[l]);
    }
  });
  return list;
}

using ID = ui::screens::tools::tChartItemDialog;

// A failed request leaves an empty title and the one entry that cannot be
// chosen: "No Objects Available" over one empty, unselectable detail line;
// "No Services Available" over one empty line.
TEST(ChartItemUnitTest, AFailedRequestShowsTheEntryThatCannotBeChosen) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  tChartPortBinding binding(unit);
  // Both kinds of request fail from here on, so the two screens are tested against the same
  // refusal.
  binding.port.answers = false;
  struct tCase {
    int32_t type;
    int32_t window;
    std::string entry;
    bool detailsSelectable;
  };
  // The two screens differ in one point on a failure: the object screen's detail line cannot be
  // selected, while the port screen's can. The cases carry that as their last value.
  for (const tCase& c : {tCase{6, kObjectWindow, "No Objects Available", false},
                         tCase{5, kPortWindow, "No Services Available", true}}) {
    const tHandle item = MakeItem(unit, c.type);
    ASSERT_TRUE(Open(unit, opener, c.type, item));
    const tWindowProbe w = ProbeFront(unit);
    ASSERT_EQ(w.id, c.window);
    EXPECT_EQ(w.title, "");
    EXPECT_EQ(binding.port.asked.Get(), item.Get());
    EXPECT_EQ(w.Control(ID::kList)->entries, std::vector<std::string>{c.entry});
    EXPECT_FALSE(w.Control(ID::kList)->enabled);
    // A failed request gives one empty line here, not an empty list of lines; a category without
    // services, tested below, gives no line at all.
    EXPECT_EQ(w.Control(ID::kDetails)->lines, std::vector<std::string>{""});
    EXPECT_EQ(w.Control(ID::kDetails)->enabled, c.detailsSelectable);
    Press(unit, tUnitRun::kExit);
  }
  // The scripted lists have to be released while the unit still has a task to do it on, so this
  // comes before Close.
  binding.Unbind();
  EXPECT_EQ(unit.Close(), 0);
}

// The point objects: the title "Point Objects", one entry per object (as
// many as the list holds, whatever its count claims) and the first
// object's lines at once; moving the highlight shows the next one's.
TEST(ChartItemUnitTest, PointObjectsShowTheHighlightedObjectsLines) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  tChartPortBinding binding(unit);
  // The list claims five objects but holds two. The screen must show "Buoy" and "Light" and not
  // read on into entries that are not there.
  binding.port.objects = DetailsList(
      unit, "Point Objects", {{"Buoy", {"Colour: Red", "Shape: Can"}}, {"Light", {"Period: 4 s"}}}, 5);
  ASSERT_TRUE(Open(unit, opener, 6, MakeItem(unit, 6)));
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kObjectWindow);
  EXPECT_EQ(w.title, "Point Objects");
  EXPECT_EQ(w.Control(ID::kList)->entries, (std::vector<std::string>{"Buoy", "Light"}));
  EXPECT_TRUE(w.Control(ID::kList)->enabled);
  // No key has been pressed yet: the first object's lines must be there as soon as the screen
  // opens.
  EXPECT_EQ(w.Control(ID::kDetails)->lines, (std::vector<std::string>{"Colour: Red", "Shape: Can"}));
  EXPECT_TRUE(w.Control(ID::kDetails)->enabled);
  // ENT starts work in the list and DOWN moves the highlight. There is no second ENT, so the
  // details must follow the highlight and not wait for a choice.
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kDown);
  w = ProbeFront(unit);
  EXPECT_EQ(w.Control(ID::kList)->selected, 1);
  EXPECT_EQ(w.Control(ID::kDetails)->lines, std::vector<std::string>{"Period: 4 s"});
  binding.Unbind();
  EXPECT_EQ(unit.Close(), 0);
}

// A port's categories: a category without services leaves the details
// empty but selectable.
TEST(ChartItemUnitTest, ACategoryWithoutServicesLeavesTheDetailsEmptyButSelectable) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_TRUE(opener);
  tChartPortBinding binding(unit);
  // "Repairs" has a heading but no lines, so moving to it must clear away the fuel lines left from
  // the first entry.
  binding.port.ports = DetailsList(unit, "Harbour", {{"Fuel", {"Diesel", "Petrol"}}, {"Repairs", {}}});
  ASSERT_TRUE(Open(unit, opener, 5, MakeItem(unit, 5)));
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kPortWindow);
  EXPECT_EQ(w.title, "Harbour");
  EXPECT_EQ(w.Control(ID::kList)->entries, (std::vector<std::string>{"Fuel", "Repairs"}));
  EXPECT_EQ(w.Control(ID::kDetails)->lines, (std::vector<std::string>{"Diesel", "Petrol"}));
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kDown);
  w = ProbeFront(unit);
  // Here there are no lines at all, and the control stays enabled, so the user can still move the
  // focus to it.
  EXPECT_TRUE(w.Control(ID::kDetails)->lines.empty());
  EXPECT_TRUE(w.Control(ID::kDetails)->enabled);
  binding.Unbind();
  EXPECT_EQ(unit.Close(), 0);
}

// ---- from the map page ----------------------------------------------------------------------

// The map item search at the cursor finds an item of the kind: "Selected
// Item" of the map page's item menu opens its screen with that item.
TEST(StationScreensUnitTest, SelectedItemOpensTheScreenOfTheItemUnderTheCursor) {
  tUnitRun unit;
  // No recording opener is used in this test: the unit stays on its first page, and the screens
  // are reached with the keys alone.
  ASSERT_TRUE(StartAtNoon(unit));
  ScriptTide(Tide("Duwamish Head", kFiveEvents, 98, Wave));
  ScriptCurrent(Current("Tacoma Narrows", {}, std::vector<float>(87, 0.5f)));
  // Neither a waypoint nor a trail lies at the cursor.
  Script().Reply(search::kFindWaypointAtPoint, tReplyMode::kAtOnce);
  Script().Reply(search::kFindTrailAtPoint, tReplyMode::kAtOnce);
  // The id of "Selected Item" in the item menu, as ChooseMenuItem expects it.
  constexpr int32_t kSelectedItem = 2050;
  const std::pair<int32_t, int32_t> kinds[] = {
      {10, kTideWindow}, {11, kCurrentWindow}, {5, kPortWindow}, {6, kObjectWindow}};
  for (const auto& [kind, window] : kinds) {
    // The maker is replaced in each round and captures that round's kind, so the same cursor
    // search finds a tide station first, then a current station, a port and an object.
    Script().SetMaker(search::kFindMapItemAtPoint,
                      [kind](const tRecordedCommand& command, int16_t sequence, bool) {
                        auto* reply = new (std::nothrow) search::tFindMapItemAtPointReply();
                        tMessageRef held(reply);
                        if (!reply) return held;
                        // The reply must carry the number of the request it answers, as the
                        // station replies do. The item is made afresh for each reply, with the
                        // kind and the item's type chosen to match.
                        reply->answer.sequence = sequence;
                        reply->answer.found = 1;
                        reply->answer.kind = kind;
                        switch (kind) {
                          case 10:
                            reply->answer.item.Reset(new map::tStationItem);
                            break;
                          case 11:
                            reply->answer.item.Reset(new map::tChartPointItem(0));
                            break;
                          case 5:
                            reply->answer.item.Reset(new map::tChartObjectItem);
                            break;
                          default:
                            reply->answer.item.Reset(new map::tChartSharedItem);
                            break;
                        }
                        return held;
                      });
    Script().Reply(search::kFindMapItemAtPoint, tReplyMode::kAtOnce);
    // The count is taken before the cursor moves. Earlier searches, including those of the
    // previous round, then cannot be mistaken for the one this key sets off.
    const size_t asked = Script().CommandsOf(search::kFindMapItemAtPoint).size();
    // The cursor moves: the page asks what lies under it.
    Press(unit, tUnitRun::kRight);
    ASSERT_TRUE(unit.RunUntil(10, [&] {
      // The page does not ask at once when the cursor moves; the clock has to go on for it.
      // Advancing it inside the condition lets time pass between one look at the count and the
      // next.
      unit.AdvanceClock(500);
      return Script().CommandsOf(search::kFindMapItemAtPoint).size() > asked;
    })) << kind;
    // A further stretch of time lets the page take in the reply. The menu opened next offers the
    // item found, so it must be known by then.
    ASSERT_TRUE(unit.AdvanceClock(500));
    // This key opens the item menu on the map page, from which "Selected Item" is chosen.
    Press(unit, tUnitRun::kWaypoint);
    ASSERT_TRUE(app::testing::ChooseMenuItem(unit, kSelectedItem)) << kind;
    ASSERT_TRUE(unit.Settle());
    const tWindowProbe w = ProbeFront(unit);
    EXPECT_EQ(w.id, window) << kind;
    // EXIT closes the screen so that the next round starts from the map page again.
    Press(unit, tUnitRun::kExit);
  }
  const auto asked = Script().CommandsOf(search::kFindTideStations);
  // Four screens were opened, but only the tide station's may have asked for tides, and only once.
  ASSERT_EQ(asked.size(), 1u);
  const auto* request = dynamic_cast<const search::tFindTideStationsRequest*>(asked[0].request.Get());
  ASSERT_TRUE(request);
  // The item was made inside the search reply, so the test has no handle to compare with. Its kind
  // shows that the station found under the cursor is the one that reached the request.
  EXPECT_EQ(map::MapItemKind(request->payload.station), 10);
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace station_screens_test
}  // namespace screens_kit
