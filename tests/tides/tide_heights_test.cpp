#include "tides/tide_heights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kernel/heap.h"
#include "tide_fixture.h"

namespace tides {
namespace {

using namespace tide_test;
using tTexts = std::vector<std::string>;

constexpr float kLowMetres = 8.0f * 0.3048f;    // mean 10 ft - 2 ft
constexpr float kHighMetres = 12.0f * 0.3048f;  // mean 10 ft + 2 ft

std::string Text(const tTideEventRef& e) {
  if (!e) return "none";
  return std::string(e->kind == kHighWater ? "HW " : e->kind == kLowWater ? "LW " : "?? ") +
         ClockText(e->time);
}

std::string Text(const tTideEvent& e) {
  tTideEventRef copy(HeapNew<tTideEvent>(e));
  return Text(copy);
}

TEST(TideHeights, TheWorkedExampleDay) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tTideHarmonics h = WorkedExample();
  const tTideEventList day =
      ListTideEvents(table, h, Moment(2006, 1, 1, 0, 1), Moment(2006, 1, 1, 23, 59));
  EXPECT_EQ(EventTexts(day), (tTexts{"LW 06:13", "HW 12:25", "LW 18:38"}));
  ASSERT_EQ(day.Count(), 3);
  EXPECT_NEAR(day.Event(0)->height, kLowMetres, 1e-4);
  EXPECT_NEAR(day.Event(1)->height, kHighMetres, 1e-4);
  EXPECT_NEAR(day.Event(2)->height, kLowMetres, 1e-4);
  // Every event time is a whole minute of the day asked for.
  for (int32_t i = 0; i < day.Count(); ++i) EXPECT_EQ(day.Event(i)->time % 60, 0);
  EXPECT_EQ(day.Event(1)->time, Moment(2006, 1, 1, 12, 25).ToSeconds());

  const tDateTime nine = Moment(2006, 1, 1, 9, 0);
  EXPECT_EQ(Text(FindPreviousTideEvent(table, h, nine)), "LW 06:13");
  EXPECT_EQ(Text(FindNextTideEvent(table, h, nine)), "HW 12:25");
  EXPECT_EQ(FindNextTideEvent(table, h, nine)->time, Moment(2006, 1, 1, 12, 25).ToSeconds());
}

TEST(TideHeights, ADayFromNewYearsMidnightIsComputedWithItsOwnYear) {
  // The minute before the day belongs to the year before; the table's year
  // (with its own arguments) still counts it, as minute -1. After a leap
  // year (2009) as after a common year (2007).
  for (int year : {2007, 2009}) {
    const tTideConstituentTable table = LoadedTable(year);
    const tTideEventList day =
        ListTideEvents(table, WorkedExample(), Moment(year, 1, 1), Moment(year, 1, 1, 23, 59));
    EXPECT_EQ(EventTexts(day), (tTexts{"HW 00:00", "LW 06:13", "HW 12:25", "LW 18:38"})) << year;
    ASSERT_GE(day.Count(), 1);
    EXPECT_EQ(day.Event(0)->time, Moment(year, 1, 1).ToSeconds()) << year;
  }
}

TEST(TideHeights, ARangeAcrossNewYearKeepsCountingTheTablesMinutes) {
  // A table of 2006 lists the first hours of 2007 past minute 525600 on the
  // same curve: M2's high waters keep their 745.2-minute spacing.
  const tTideConstituentTable table = LoadedTable(2006);
  const tTideEventList list = ListTideEvents(table, WorkedExample(), Moment(2006, 12, 31, 12),
                                             Moment(2007, 1, 1, 12));
  ASSERT_GE(list.Count(), 3);
  const int64_t start = TideYearStart(2006);
  for (int32_t i = 0; i < list.Count(); ++i) {
    const int64_t minute = (list.Event(i)->time - start) / 60;
    const double turns = minute / (360.0 / 28.9841042 * 60.0);
    const double offset = list.Event(i)->kind == kHighWater ? 0.0 : 0.5;
    EXPECT_NEAR(turns - std::floor(turns + 0.5 - offset), offset, 1.0 / 745) << Text(list.Ref(i));
  }
}

TEST(TideHeights, StateAndHeightAtAMoment) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tTideHarmonics h = WorkedExample();
  struct tCase {
    tDateTime moment;
    int32_t kind;
  } const cases[] = {
      {Moment(2006, 1, 1, 12, 25), kFallingTide},  // the top of the high water
      {Moment(2006, 1, 1, 12, 24), kRisingTide},
      {Moment(2006, 1, 1, 6, 13), kRisingTide},  // the bottom of the low water
      {Moment(2006, 1, 1, 9, 0), kRisingTide},
      {Moment(2006, 1, 1, 3, 0, 59), kFallingTide},
  };
  for (const tCase& c : cases) {
    // 10 + 2 cos(M2's angle) at the moment's whole minute.
    const int32_t minute = c.moment.hours * 60 + c.moment.minutes;
    const double expected = 10.0 + 2.0 * std::cos(minute * 28.9841042 / 60 * std::numbers::pi / 180);
    tTideEvent state;
    ASSERT_TRUE(GetTideState(table, h, c.moment, state));
    EXPECT_EQ(state.kind, c.kind) << c.moment.hours << ":" << c.moment.minutes;
    EXPECT_EQ(state.time, c.moment.ToSeconds());
    double feet = 0, metres = 0;
    ASSERT_TRUE(EvaluateTideHeight(table, h, c.moment, feet));
    ASSERT_TRUE(TideHeightMetres(table, h, c.moment, metres));
    EXPECT_NEAR(feet, expected, 1e-9) << minute;
    EXPECT_DOUBLE_EQ(metres, feet * 0.3048);
    EXPECT_EQ(state.height, static_cast<float>(metres));
    const tTideEventRef fresh = NewTideState(table, h, c.moment);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->kind, state.kind);
    EXPECT_EQ(fresh->height, state.height);
    EXPECT_EQ(fresh->time, state.time);
  }
}

TEST(TideHeights, HighAndLowAroundAMoment) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tTideHarmonics h = WorkedExample();
  struct tCase {
    tDateTime moment;
    const char* state;
    const char* high;
    const char* low;
  } const cases[] = {
      {Moment(2006, 1, 1, 9, 0), "rising", "HW 12:25", "LW 06:13"},
      // At the very minute of an event, it is the one before.
      {Moment(2006, 1, 1, 12, 25), "falling", "HW 12:25", "LW 18:38"},
      {Moment(2006, 1, 1, 12, 25, 30), "falling", "HW 12:25", "LW 18:38"},
      {Moment(2006, 1, 1, 12, 24), "rising", "HW 12:25", "LW 06:13"},
      {Moment(2006, 1, 1, 6, 13), "rising", "HW 12:25", "LW 06:13"},
      {Moment(2006, 1, 1, 15, 0), "falling", "HW 12:25", "LW 18:38"},
  };
  for (const tCase& c : cases) {
    tTideEvent state, high, low;
    ASSERT_TRUE(GetTideStateWithHighLow(table, h, c.moment, state, high, low));
    EXPECT_EQ(state.kind == kRisingTide ? "rising" : "falling", std::string(c.state));
    EXPECT_EQ(Text(high), c.high) << c.moment.hours << ":" << c.moment.minutes;
    EXPECT_EQ(Text(low), c.low) << c.moment.hours << ":" << c.moment.minutes;
  }
}

TEST(TideHeights, TheSearchesNeverPassTheMoment) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tTideHarmonics h = WorkedExample();
  // Rising, the high water 30 minutes ahead: the event before is the low
  // water, the one after the high water.
  const tDateTime before = Moment(2006, 1, 1, 11, 55);
  EXPECT_EQ(Text(FindPreviousTideEvent(table, h, before)), "LW 06:13");
  EXPECT_EQ(Text(FindNextTideEvent(table, h, before)), "HW 12:25");
  // Every minute of the day: previous <= moment < next.
  for (int32_t minute = 0; minute < 1440; minute += 7) {
    const tDateTime at = AtSeconds(Moment(2006, 1, 2).ToSeconds() + minute * 60);
    const tTideEventRef p = FindPreviousTideEvent(table, h, at);
    const tTideEventRef n = FindNextTideEvent(table, h, at);
    ASSERT_TRUE(p && n) << minute;
    EXPECT_LE(p->time, at.ToSeconds()) << minute;
    EXPECT_GT(n->time, at.ToSeconds()) << minute;
    EXPECT_NE(p->kind, n->kind) << minute;
    EXPECT_LT(n->time - p->time, 380 * 60) << minute;
  }
}

TEST(TideHeights, PlateausAreTheFirstMinuteForwardAndTheLastBackward) {
  // SA alone, its top half a minute before new year: the minutes -1 and 0
  // hold the same sum. Amplitude 1 gives a high water, -1 a low water.
  tYearPairs year;
  const tTideConstituentTable plain;
  year.pairs[21] = {1.0f, static_cast<float>(plain.speed[21] * kHoursPerMinute / 2)};
  const tTideConstituentTable table = LoadedTable(2006, year);
  for (float amplitude : {1.0f, -1.0f}) {
    const tTideHarmonics h = Station(0.0f, {{21, amplitude, 0.0f}});
    double top = 0, next = 0, before = 0, after = 0;
    ASSERT_TRUE(EvaluateTideHeight(table, h, Moment(2005, 12, 31, 23, 59), top));
    ASSERT_TRUE(EvaluateTideHeight(table, h, Moment(2006, 1, 1), next));
    ASSERT_TRUE(EvaluateTideHeight(table, h, Moment(2005, 12, 31, 23, 58), before));
    ASSERT_TRUE(EvaluateTideHeight(table, h, Moment(2006, 1, 1, 0, 1), after));
    ASSERT_EQ(top, next) << "no plateau to test";
    ASSERT_NE(before, top);
    ASSERT_NE(after, next);
    const char* kind = amplitude > 0 ? "HW " : "LW ";
    EXPECT_EQ(Text(FindNextTideEvent(table, h, Moment(2005, 12, 31, 19))),
              std::string(kind) + "23:59");
    EXPECT_EQ(Text(FindPreviousTideEvent(table, h, Moment(2006, 1, 1, 5))),
              std::string(kind) + "00:00");
    const tTideEventList list =
        ListTideEvents(table, h, Moment(2005, 12, 31, 20), Moment(2006, 1, 1, 4));
    EXPECT_EQ(EventTexts(list), (tTexts{std::string(kind) + "23:59"}));
  }
}

TEST(TideHeights, ATurnSoonAfterAnEventIsListedAfterIt) {
  // M2 with a strong 174 deg/h constituent: the tide turns again 16
  // minutes after the low water at 00:59. The quarter-hour points after an
  // event start before it; the turn found there must still come after it.
  const tTideConstituentTable table = LoadedTable(2006);
  const tTideHarmonics h = Station(10.0f, {{0, 2.0f}, {110, 0.2f, -1.05f}});
  const tDateTime day = Moment(2006, 1, 1);
  const tTideEventList list = ListTideEvents(table, h, day, Moment(2006, 1, 1, 23, 59));
  // The turns of the minute heights.
  tTexts turns;
  double before = 0, here = 0, after = 0;
  ASSERT_TRUE(EvaluateTideHeight(table, h, AtSeconds(day.ToSeconds() - 60), before));
  ASSERT_TRUE(EvaluateTideHeight(table, h, day, here));
  for (int32_t m = 0; m < 1440; ++m) {
    ASSERT_TRUE(EvaluateTideHeight(table, h, AtSeconds(day.ToSeconds() + (m + 1) * 60), after));
    const int32_t at = day.ToSeconds() + m * 60;
    if (here > before && here >= after) turns.push_back("HW " + ClockText(at));
    if (here < before && here <= after) turns.push_back("LW " + ClockText(at));
    before = here;
    here = after;
  }
  ASSERT_GE(turns.size(), 3u);
  EXPECT_EQ(turns[0], "LW 00:59");
  EXPECT_EQ(turns[1], "HW 01:15");
  EXPECT_EQ(EventTexts(list), turns);
  for (int32_t i = 1; i < list.Count(); ++i) {
    EXPECT_GT(list.Event(i)->time, list.Event(i - 1)->time) << i;
  }
}

TEST(TideHeights, ListsLeaveOutEventsAtOrPastTheEnd) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tTideHarmonics h = WorkedExample();
  struct tCase {
    tDateTime from, to;
    tTexts events;
  } const cases[] = {
      // The end is widened to 12:26 and the minute 12:25 lies before it;
      // ending at 12:24, the end is 12:25 itself.
      {Moment(2006, 1, 1, 7), Moment(2006, 1, 1, 12, 25), {"HW 12:25"}},
      {Moment(2006, 1, 1, 7), Moment(2006, 1, 1, 12, 24), {}},
      // A single instant still looks at the minutes around it.
      {Moment(2006, 1, 1, 12, 25), Moment(2006, 1, 1, 12, 25), {"HW 12:25"}},
      {Moment(2006, 1, 1, 12, 24), Moment(2006, 1, 1, 12, 24), {}},
      {Moment(2006, 1, 1, 12, 26), Moment(2006, 1, 1, 12, 26), {}},
      {Moment(2006, 1, 1, 13), Moment(2006, 1, 1, 12), {}},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(EventTexts(ListTideEvents(table, h, c.from, c.to)), c.events)
        << c.from.hours << ":" << c.from.minutes << " - " << c.to.hours << ":" << c.to.minutes;
  }
}

TEST(TideHeights, NeighboursSurroundTheRange) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tTideEventList list = ListTideEventsWithNeighbours(
      table, WorkedExample(), Moment(2006, 1, 1, 7), Moment(2006, 1, 1, 17));
  EXPECT_EQ(EventTexts(list), (tTexts{"LW 06:13", "HW 12:25", "LW 18:38"}));
  EXPECT_GE(list.Capacity(), 4);
}

TEST(TideHeights, MinuteSeries) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tTideHarmonics h = Station(5.0f, {{0, 2.0f, 0.3f}, {3, 0.5f, 1.1f}, {21, 0.25f, 2.0f}});
  struct tCase {
    tDateTime from, to;
    int32_t count;
  } const cases[] = {
      {Moment(2006, 3, 1, 10), Moment(2006, 3, 1, 10, 0, 59), 0},
      {Moment(2006, 3, 1), Moment(2006, 3, 1, 23, 59, 59), 1439},
      {Moment(2006, 3, 1, 10, 0, 30), Moment(2006, 3, 1, 11, 0, 29), 59},
      {Moment(2006, 3, 1, 11), Moment(2006, 3, 1, 10), 0},  // to before from
      {Moment(2006, 12, 31, 23), Moment(2007, 1, 1, 1), 120},
  };
  for (const tCase& c : cases) {
    const tTideHeightSeries series = SampleTideHeights(table, h, c.from, c.to);
    ASSERT_EQ(series.count, c.count) << c.from.hours << " - " << c.to.hours;
    for (int32_t k = 0; k < series.count; ++k) {
      double feet = 0;
      ASSERT_TRUE(
          EvaluateTideHeight(table, h, AtSeconds(c.from.ToSeconds() + int64_t{k} * 60), feet));
      ASSERT_NEAR(series.At(k), feet, 1e-9) << k;
    }
  }
}

TEST(TideHeights, NothingIsPredictedWithoutAYear) {
  tTideConstituentTable table;
  const tTideHarmonics h = WorkedExample();
  const tDateTime at = Moment(2006, 1, 1, 9);
  double value = 0;
  tTideEvent state, high, low;
  EXPECT_FALSE(EvaluateTideHeight(table, h, at, value));
  EXPECT_FALSE(TideHeightMetres(table, h, at, value));
  EXPECT_FALSE(GetTideState(table, h, at, state));
  EXPECT_FALSE(NewTideState(table, h, at));
  EXPECT_EQ(SampleTideHeights(table, h, at, Moment(2006, 1, 2)).count, 0);
  EXPECT_EQ(ListTideEvents(table, h, at, Moment(2006, 1, 2)).Count(), 0);
  EXPECT_FALSE(FindNextTideEvent(table, h, at));
  EXPECT_FALSE(FindPreviousTideEvent(table, h, at));
  EXPECT_EQ(ListTideEventsWithNeighbours(table, h, at, Moment(2006, 1, 2)).Count(), 0);
  EXPECT_FALSE(GetTideStateWithHighLow(table, h, at, state, high, low));
  // A refused year leaves the table without one too.
  table = LoadedTable(2006);
  const tYearPairs pairs;
  EXPECT_FALSE(LoadTideYearFactors(table, 2006, 2007, pairs.pairs, kTideSlots));
  EXPECT_FALSE(FindNextTideEvent(table, h, at));
}

TEST(TideHarmonics, LoadTheConstantsRecord) {
  map::tTideConstants record;
  record.second = 10.5f;
  record.third = 2;
  record.constituents[0] = {2.0f, 0.25f};
  record.constituents[1] = {0.5f, 3.0f};
  record.constituents[2] = {9.0f, 1.0f};  // past the count: not used
  tTideHarmonics h;
  ASSERT_TRUE(LoadTideHarmonics(h, record));
  EXPECT_EQ(h.meanLevel, 10.5f);
  ASSERT_EQ(h.count, 2);
  EXPECT_EQ(h.pairs.Count(), 2);
  EXPECT_EQ(h.pairs[0].amplitude, 2.0f);
  EXPECT_EQ(h.pairs[0].phaseLag, 0.25f);
  EXPECT_EQ(h.pairs[1].phaseLag, 3.0f);
  // A count past the pairs the record holds is cut to them.
  record.third = 0xFFFF;
  ASSERT_TRUE(LoadTideHarmonics(h, record));
  EXPECT_EQ(h.count, map::kKy5TideConstituents);
  EXPECT_EQ(h.pairs.Count(), map::kKy5TideConstituents);
  // None: a flat station, at its mean level.
  record.third = 0;
  ASSERT_TRUE(LoadTideHarmonics(h, record));
  EXPECT_EQ(h.count, 0);
  const tTideConstituentTable table = LoadedTable(2006);
  double feet = 0;
  ASSERT_TRUE(EvaluateTideHeight(table, h, Moment(2006, 5, 5), feet));
  EXPECT_EQ(feet, 10.5);
}

TEST(TideEventList, GrowsAsItsSlotsAreFilled) {
  tTideEventList list;
  EXPECT_EQ(list.Capacity(), 0);
  // Append grows to count + count / 2 + 1.
  const int32_t capacities[] = {1, 2, 4, 4, 7, 7, 7, 11};
  for (int32_t i = 0; i < 8; ++i) {
    tTideEventRef e(HeapNew<tTideEvent>());
    e->time = i;
    ASSERT_TRUE(list.Append(e));
    EXPECT_EQ(list.Count(), i + 1);
    EXPECT_EQ(list.Capacity(), capacities[i]) << i;
  }
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(list.Event(i)->time, i);
  EXPECT_EQ(list.Event(8), nullptr);
  EXPECT_EQ(list.Event(-1), nullptr);
  // At past the count lengthens the list with empty slots, growing to
  // i + i / 2 + 2 when that exceeds the capacity.
  tTideEventRef* slot = list.At(12);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(list.Count(), 13);
  EXPECT_EQ(list.Capacity(), 20);
  EXPECT_FALSE(*slot);
  EXPECT_EQ(list.Event(9), nullptr);
  slot->Assign(HeapNew<tTideEvent>());
  EXPECT_NE(list.Event(12), nullptr);
  EXPECT_EQ(list.At(-1), nullptr);
  EXPECT_EQ(list.At(0x7FFFFFF0), nullptr);  // beyond any heap
  EXPECT_EQ(list.Count(), 13);
  // Reserve never drops events.
  ASSERT_TRUE(list.Reserve(2));
  EXPECT_EQ(list.Capacity(), 13);
  EXPECT_EQ(list.Event(7)->time, 7);
}

TEST(TideEventList, CopiesShareTheArrayAndTheLastReleaseDropsTheEvents) {
  const uint32_t held = GetHeapBytesInUse();
  {
    tTideEventList list;
    list.Reserve(4);
    tTideEvent* raw = HeapNew<tTideEvent>();
    list.Append(tTideEventRef(raw));
    const tTideEventList copy = list;
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.Event(0), raw);
    // The copy keeps its own count, and reads what the list puts in the
    // array it shares.
    list.Append(tTideEventRef(HeapNew<tTideEvent>()));
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_EQ(list.Count(), 2);
    {
      tTideEventList last = copy;
      list = tTideEventList();
      EXPECT_EQ(last.Event(0), raw);
    }
    EXPECT_EQ(copy.Event(0), raw);
  }
  EXPECT_EQ(GetHeapBytesInUse(), held);
}

}  // namespace
}  // namespace tides
