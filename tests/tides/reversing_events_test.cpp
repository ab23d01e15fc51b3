#include "tides/reversing_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "current_fixture.h"

namespace tides {
namespace reversing_events_test {
namespace {

using namespace current_test;
using tTexts = std::vector<std::string>;

TEST(ReversingKinds, TheFirstKindFollowsTheValueAndItsTrend) {
  struct tCase {
    const char* what;
    double a, b;
    int32_t kind;
  } const next[] = {
      {"strengthening flood", 0.5, 0.6, kMaxFlood},
      {"weakening flood", 0.6, 0.5, kSlackBeforeEbb},
      {"strengthening ebb", -0.5, -0.6, kMaxEbb},
      {"weakening ebb", -0.6, -0.5, kSlackBeforeFlood},
      {"steady flood", 0.5, 0.5, kMaxFlood},
      {"steady ebb", -0.5, -0.5, kSlackBeforeFlood},
      {"slack", 0, 0, kSlackBeforeFlood},
      // A turn between the two minutes is the slack at the first.
      {"turning to ebb", 0.1, -0.1, kSlackBeforeEbb},
      {"turning to flood", -0.1, 0.1, kSlackBeforeFlood},
      {"turning to ebb from 0", 0, -0.1, kSlackBeforeEbb},
      {"turning to flood from 0", 0, 0.1, kSlackBeforeFlood},
  };
  for (const tCase& c : next) EXPECT_EQ(NextReversingKind(c.a, c.b), c.kind) << c.what;
  // Backwards b is the minute before: a rising flood came from its slack.
  const tCase previous[] = {
      {"strengthening flood", 0.6, 0.5, kSlackBeforeFlood},
      {"weakening flood", 0.5, 0.6, kMaxFlood},
      {"strengthening ebb", -0.6, -0.5, kSlackBeforeEbb},
      {"weakening ebb", -0.5, -0.6, kMaxEbb},
      {"steady flood", 0.5, 0.5, kMaxFlood},
      {"steady ebb", -0.5, -0.5, kSlackBeforeEbb},
      // A turn in the minute before is the slack at the moment.
      {"turned to flood", 0.1, -0.1, kSlackBeforeFlood},
      {"turned to ebb", -0.1, 0.1, kSlackBeforeEbb},
      {"turned to flood at 0", 0, -0.1, kSlackBeforeFlood},
      {"turned to ebb at 0", 0, 0.1, kSlackBeforeEbb},
  };
  for (const tCase& c : previous) EXPECT_EQ(PreviousReversingKind(c.a, c.b), c.kind) << c.what;
  EXPECT_EQ(FollowingReversingKind(kMaxFlood), kSlackBeforeEbb);
  EXPECT_EQ(FollowingReversingKind(kSlackBeforeEbb), kMaxEbb);
  EXPECT_EQ(FollowingReversingKind(kMaxEbb), kSlackBeforeFlood);
  EXPECT_EQ(FollowingReversingKind(kSlackBeforeFlood), kMaxFlood);
}

// M2 of 1 kn, lag 0: V(m) = cos(M2 x m) in 2006. Its events, a quarter of
// a period (186.3 minutes) apart from the maximum flood at minute 0: a
// maximum lies on the nearest minute, a slack found forwards on the minute
// before the sign change.
struct tM2Event {
  int32_t kind;
  double minute;  // exact
};

std::vector<tM2Event> M2Events(double from, double to) {
  const double quarter = std::numbers::pi / 2 / M2PerMinute();
  const int32_t kinds[] = {kMaxFlood, kSlackBeforeEbb, kMaxEbb, kSlackBeforeFlood};
  std::vector<tM2Event> out;
  for (int32_t q = static_cast<int32_t>(std::floor(from / quarter)) - 1; q * quarter <= to + 1;
       ++q) {
    const double t = q * quarter;
    if (t >= from - 1 && t <= to + 1) out.push_back({kinds[((q % 4) + 4) % 4], t});
  }
  return out;
}

int64_t ForwardMinute(const tM2Event& e) {
  const bool slack = e.kind == kSlackBeforeEbb || e.kind == kSlackBeforeFlood;
  return slack ? static_cast<int64_t>(std::floor(e.minute)) : std::lround(e.minute);
}

TEST(ReversingEvents, AnM2DayMatchesItsAnalyticTurningPoints) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tCurrentHarmonics h = Reversing(0, {{0, 1.0f}});
  for (int32_t day = 1; day <= 40; day += 13) {
    SCOPED_TRACE(day);
    const tDateTime from = Moment(2006, 1, day);
    const int64_t first = (from.ToSeconds() - TideYearStart(2006)) / 60;
    const tCurrentEventList list =
        ListReversingEvents(table, h, from, AtSeconds(from.ToSeconds() + kSecondsPerDay - 60));
    // Minutes first - 1 .. first + 1440.
    std::vector<tM2Event> expected;
    for (const tM2Event& e : M2Events(first - 1, first + 1440)) {
      const int64_t m = ForwardMinute(e);
      if (m >= first - 1 && m <= first + 1440) expected.push_back(e);
    }
    ASSERT_EQ(list.Count(), static_cast<int32_t>(expected.size()))
        << ::testing::PrintToString(EventTexts(list));
    for (int32_t i = 0; i < list.Count(); ++i) {
      const tCurrentEvent& e = *list.Event(i);
      EXPECT_EQ(e.kind, expected[i].kind) << i;
      EXPECT_EQ(e.time, from.ToSeconds() + (ForwardMinute(expected[i]) - first) * 60) << i;
      const bool flood = e.kind == kMaxFlood || e.kind == kSlackBeforeFlood;
      EXPECT_EQ(e.direction, flood ? 25.0f : 190.0f) << i;
      if (e.kind == kMaxFlood || e.kind == kMaxEbb) {
        EXPECT_NEAR(e.speed, 1.0f, 1e-4) << i;
      } else {
        EXPECT_EQ(e.speed, 0.0f) << i;
      }
      // The single searches agree: the next one from just before the
      // event, the previous one from just after it (a slack one minute
      // later, where the value has changed sign).
      const tDateTime before = AtSeconds(e.time - 60 * (1 + i % 50));
      const tCurrentEventRef next = FindNextReversingEvent(table, h, before);
      ASSERT_TRUE(next) << i;
      EXPECT_EQ(EventText(next), EventText(&e)) << i;
      EXPECT_EQ(next->time, e.time);
      EXPECT_EQ(next->speed, e.speed);
      const bool slack = e.kind == kSlackBeforeEbb || e.kind == kSlackBeforeFlood;
      const tDateTime after = AtSeconds(e.time + 60 * (2 + i % 50));
      const tCurrentEventRef previous = FindPreviousReversingEvent(table, h, after);
      ASSERT_TRUE(previous) << i;
      EXPECT_EQ(previous->kind, e.kind) << i;
      EXPECT_EQ(previous->time, e.time + (slack ? 60 : 0)) << i;
      EXPECT_EQ(previous->direction, e.direction) << i;
    }
  }
}

TEST(ReversingEvents, TheSearchesKeepTheMomentsSeconds) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tCurrentHarmonics h = Reversing(0, {{0, 1.0f}});
  // 00:30:45: the flood weakens towards the slack at minute 186.
  const tDateTime moment = Moment(2006, 1, 1, 0, 30, 45);
  const tCurrentEventRef next = FindNextReversingEvent(table, h, moment);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->kind, kSlackBeforeEbb);
  EXPECT_EQ(next->time, Moment(2006, 1, 1, 3, 6, 45).ToSeconds());
  const tCurrentEventRef previous = FindPreviousReversingEvent(table, h, moment);
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->kind, kMaxFlood);
  EXPECT_EQ(previous->time, Moment(2006, 1, 1, 0, 0, 45).ToSeconds());
  EXPECT_FLOAT_EQ(previous->speed, 1.0f);
}

TEST(ReversingEvents, TheNextKindFollowsThePhaseOfTheCurrent) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tCurrentHarmonics h = Reversing(0, {{0, 1.0f}});
  // A minute after each turning point of the first period.
  struct tCase {
    const char* what;
    int32_t minute;
    int32_t next, previous;
  } const cases[] = {
      {"weakening flood", 1, kSlackBeforeEbb, kMaxFlood},
      {"strengthening ebb", 188, kMaxEbb, kSlackBeforeEbb},
      {"weakening ebb", 374, kSlackBeforeFlood, kMaxEbb},
      {"strengthening flood", 560, kMaxFlood, kSlackBeforeFlood},
  };
  for (const tCase& c : cases) {
    const tDateTime at = AtSeconds(TideYearStart(2006) + c.minute * 60);
    const tCurrentEventRef next = FindNextReversingEvent(table, h, at);
    const tCurrentEventRef previous = FindPreviousReversingEvent(table, h, at);
    ASSERT_TRUE(next && previous) << c.what;
    EXPECT_EQ(next->kind, c.next) << c.what;
    EXPECT_EQ(previous->kind, c.previous) << c.what;
    EXPECT_GT(next->time, at.ToSeconds()) << c.what;
    EXPECT_LE(previous->time, at.ToSeconds()) << c.what;
  }
  // A maximum ebb carries its magnitude and the ebb direction.
  const tCurrentEventRef ebb = FindNextReversingEvent(table, h, AtSeconds(TideYearStart(2006) + 188 * 60));
  EXPECT_NEAR(ebb->speed, 1.0f, 1e-4);
  EXPECT_EQ(ebb->direction, 190.0f);
}

TEST(ReversingEvents, TheListEndsAtTheWidenedEnd) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tCurrentHarmonics h = Reversing(0, {{0, 1.0f}});
  // The maximum flood at 00:00 and the slack before ebb at 03:06.
  struct tCase {
    const char* what;
    tDateTime from, to;
    tTexts events;
  } const cases[] = {
      {"an event at the end is listed", Moment(2006, 1, 1), Moment(2006, 1, 1, 3, 5),
       {"MaxFlood 00:00", "SlackBeforeEbb 03:06"}},
      {"one a minute after it is not", Moment(2006, 1, 1), Moment(2006, 1, 1, 3, 4),
       {"MaxFlood 00:00"}},
      {"the start is a minute early", Moment(2006, 1, 1), Moment(2006, 1, 1, 1),
       {"MaxFlood 00:00"}},
      // From minute 0 on, the flood is already weakening.
      {"but no more", Moment(2006, 1, 1, 0, 1), Moment(2006, 1, 1, 1), {}},
      {"from = to looks two minutes", Moment(2006, 1, 1, 3, 6), Moment(2006, 1, 1, 3, 6),
       {"SlackBeforeEbb 03:06"}},
      {"from = to without an event", Moment(2006, 1, 1, 10), Moment(2006, 1, 1, 10), {}},
      {"to before from", Moment(2006, 1, 1, 10), Moment(2006, 1, 1, 9), {}},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(EventTexts(ListReversingEvents(table, h, c.from, c.to)), c.events) << c.what;
  }
}

TEST(ReversingEvents, TheListStopsWithin46MinutesOfItsEnd) {
  // A flood that only just reaches above 0 around each M2 top: slack before
  // flood, maximum flood and slack before ebb within 11 minutes (at 12:19,
  // 12:25 and 12:30 on 1 January 2006). From 11:26 the first hour point
  // (12:25) lies in the flood.
  const tTideConstituentTable table = LoadedTable(2006);
  const tCurrentHarmonics h = Reversing(-0.999f, {{0, 1.0f}});
  const tDateTime from = Moment(2006, 1, 1, 11, 26);
  const tTexts all = {"SlackBeforeFlood 12:19", "MaxFlood 12:25", "SlackBeforeEbb 12:30"};
  struct tCase {
    tDateTime to;
    tTexts events;
  } const cases[] = {
      {Moment(2006, 1, 1, 12, 40), {all[0]}},
      // End 13:05: 46 minutes after 12:19 is not before it.
      {Moment(2006, 1, 1, 13, 4), {all[0]}},
      {Moment(2006, 1, 1, 13, 5), {all[0], all[1]}},
      {Moment(2006, 1, 1, 13, 10), {all[0], all[1]}},
      {Moment(2006, 1, 1, 13, 11), all},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(EventTexts(ListReversingEvents(table, h, from, c.to)), c.events)
        << ClockText(c.to.ToSeconds());
  }
}

TEST(ReversingEvents, ARangeAcrossNewYearKeepsTheLoadedYearsMinutes) {
  // A table of 2006 lists into 2007 on the same curve: the events keep
  // M2's spacing across midnight.
  const tTideConstituentTable table = LoadedTable(2006);
  const tCurrentHarmonics h = Reversing(0, {{0, 1.0f}});
  const tCurrentEventList list =
      ListReversingEvents(table, h, Moment(2006, 12, 31, 18), Moment(2007, 1, 1, 6));
  ASSERT_GE(list.Count(), 4);
  const int64_t start = TideYearStart(2006);
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tCurrentEvent& e = *list.Event(i);
    const int64_t minute = (e.time - start) / 60;
    const double quarter = std::numbers::pi / 2 / M2PerMinute();
    const double q = std::round(minute / quarter);
    const int32_t kinds[] = {kMaxFlood, kSlackBeforeEbb, kMaxEbb, kSlackBeforeFlood};
    EXPECT_EQ(e.kind, kinds[static_cast<int64_t>(q) % 4]) << EventText(&e);
    EXPECT_EQ(minute, ForwardMinute({e.kind, q * quarter})) << EventText(&e);
  }
}

TEST(ReversingEvents, WithoutALoadedYearThereIsNoEvent) {
  const tTideConstituentTable table;
  const tCurrentHarmonics h = Reversing(0, {{0, 1.0f}});
  EXPECT_FALSE(FindNextReversingEvent(table, h, Moment(2006, 1, 1)));
  EXPECT_FALSE(FindPreviousReversingEvent(table, h, Moment(2006, 1, 1)));
  EXPECT_EQ(ListReversingEvents(table, h, Moment(2006, 1, 1), Moment(2006, 1, 2)).Count(), 0);
}

}  // namespace
}  // namespace reversing_events_test
}  // namespace tides
