// Current stations whose searches must end at once with no event: CTest
// runs this suite with the tide bounds as tides/bounded, with a time-out of
// 5 s, so a search without an end fails instead of hanging.

#include <gtest/gtest.h>

#include "current_fixture.h"
#include "tides/current_day.h"
#include "tides/reversing_events.h"
#include "tides/rotary_events.h"
#include "tides/station_currents.h"

namespace tides {
namespace current_bounds_test {
namespace {

using namespace current_test;

TEST(CurrentBounds, ACurrentThatNeverSlacksHasNoSlack) {
  // Mean 2 kn, M2 1 kn: always flooding, between 1 and 3 kn. Its maxima
  // are found; a slack never is.
  const tTideConstituentTable table = LoadedTable(2006);
  const tCurrentHarmonics h = Reversing(2.0f, {{0, 1.0f}});
  const int64_t year = TideYearStart(2006);
  // At minute 1 the flood weakens (a slack before ebb is sought next); at
  // minute 560 it strengthens (a slack before flood was the last).
  EXPECT_FALSE(FindNextReversingEvent(table, h, AtSeconds(year + 60)));
  EXPECT_FALSE(FindPreviousReversingEvent(table, h, AtSeconds(year + 560 * 60)));
  // The other way round the maxima are there.
  const tCurrentEventRef top = FindNextReversingEvent(table, h, AtSeconds(year + 560 * 60));
  ASSERT_TRUE(top);
  EXPECT_EQ(top->kind, kMaxFlood);
  EXPECT_NEAR(top->speed, 3.0f, 1e-4);
  const tCurrentEventRef before = FindPreviousReversingEvent(table, h, AtSeconds(year + 60));
  ASSERT_TRUE(before);
  EXPECT_EQ(before->kind, kMaxFlood);
  // The list ends with its interval: the first maximum, then no slack.
  const tCurrentEventList list =
      ListReversingEvents(table, h, Moment(2006, 1, 1), Moment(2006, 12, 31, 23, 59));
  EXPECT_EQ(EventTexts(list), std::vector<std::string>{"MaxFlood 00:00"});
}

TEST(CurrentBounds, ASteadyCurrentHasNoEvent) {
  // No constituent above the negligible amplitude: never a maximum, never
  // a slack, flooding or ebbing.
  const tTideConstituentTable table = LoadedTable(2006);
  const tDateTime noon = Moment(2006, 6, 1, 12);
  for (float mean : {1.5f, 0.0f, -1.5f}) {
    const tCurrentHarmonics h = Reversing(mean, {{0, 5e-8f}});
    EXPECT_FALSE(FindNextReversingEvent(table, h, noon)) << mean;
    EXPECT_FALSE(FindPreviousReversingEvent(table, h, noon)) << mean;
    EXPECT_EQ(ListReversingEvents(table, h, Moment(2006, 1, 1), Moment(2006, 12, 31)).Count(), 0)
        << mean;
  }
}

TEST(CurrentBounds, ARotaryCurrentThatNeverChangesHasNoEvent) {
  // Steady at 2 kn north, and standing still: the slack sought never comes,
  // and a list that starts in a slack never leaves it.
  const tTideConstituentTable table = LoadedTable(2006);
  const tDateTime noon = Moment(2006, 6, 1, 12);
  for (float mean : {2.0f, 0.0f}) {
    const tCurrentHarmonics h = Rotary(1, mean, {}, 0.0f, {});
    EXPECT_FALSE(FindNextRotaryEvent(table, h, noon)) << mean;
    EXPECT_FALSE(FindPreviousRotaryEvent(table, h, noon)) << mean;
    EXPECT_EQ(ListRotaryEvents(table, h, Moment(2006, 1, 1), Moment(2006, 12, 31)).Count(), 0)
        << mean;
    EXPECT_EQ(ListRotaryEventsBasic(table, h, Moment(2006, 1, 1), Moment(2006, 12, 31)).Count(), 0)
        << mean;
  }
}

TEST(CurrentBounds, AConstantCurrentHasAFlatDayWithoutEvents) {
  // Mean 2 kn, no terms: a flat flood of 2 kn, reversing or rotary; a
  // subordinate station of it has no events to interpolate between.
  const tTideConstituentTable table = LoadedTable(2006);
  const tDateTime date = Moment(2006, 6, 1);
  const tCurrentStation sub = Subordinate({0, 10, 1, 0, 0, 20, -1, 0}, 1.0f, 1.0f, 25, 190);
  for (const tCurrentHarmonics& h : {Reversing(2.0f, {}), Rotary(1, 2.0f, {}, 0.0f, {})}) {
    SCOPED_TRACE(h.Reversing() ? "reversing" : "rotary");
    const tCurrentDay day = ComputeReferenceCurrentDay(table, h, date, 3600, 87);
    EXPECT_EQ(day.events.Count(), 0);
    ASSERT_EQ(day.samples.Count(), 87);
    for (int32_t i = 0; i < 87; ++i) EXPECT_FLOAT_EQ(day.samples.Event(i)->speed, 2.0f) << i;
    const tCurrentDay empty = ComputeCurrentDay(table, sub, h, date, 3600, 87);
    EXPECT_EQ(empty.events.Count(), 0);
    EXPECT_EQ(empty.samples.Count(), 0);
    tCurrentEvent now;
    ASSERT_TRUE(GetStationCurrentAt(table, ReferenceCurrentStation(), h, date, now));
    EXPECT_FLOAT_EQ(now.speed, 2.0f);
    EXPECT_EQ(now.kind, h.Reversing() ? kFloodSample : kCurrentSample);
    ASSERT_TRUE(GetStationCurrentAt(table, sub, h, date, now));
    EXPECT_EQ(now.kind, kCurrentSample);
    EXPECT_EQ(now.speed, 0.0f);
  }
}

}  // namespace
}  // namespace current_bounds_test
}  // namespace tides
