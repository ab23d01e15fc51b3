// A whole station's current: the dispatch by layout, a subordinate
// station's events from its reference's, the current between two events
// and the windows of the day tables.

#include "tides/station_currents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "current_fixture.h"
#include "tides/current_values.h"
#include "tides/reversing_events.h"
#include "tides/rotary_events.h"

namespace tides {
namespace station_currents_test {
namespace {

using namespace current_test;

constexpr double kPi = std::numbers::pi;

// The tests share one table of constituents and one simple reference current, so every expected
// event can be derived from a single M2 wave. The reference's bearings, 25 and 190, differ from
// the 30 and 200 given to the subordinate stations, which shows whose bearing a result carries.
class StationCurrents : public ::testing::Test {
 protected:
  const tTideConstituentTable table = LoadedTable(2006);
  // M2 of 1 kn: flood 25, ebb 190.
  const tCurrentHarmonics m2 = Reversing(0.0f, {{0, 1.0f}});
  // A window of 24 hours. M2 has a period of about 12.4 hours with four events in each, so some
  // seven or eight events fall into it.
  const tDateTime from = Moment(2006, 5, 3, 6);
  const tDateTime to = Moment(2006, 5, 4, 6);
};

TEST_F(StationCurrents, AnOffsetCarriesItsSignInBothParts) {
  struct tCase {
    int32_t hours, minutes, seconds;
  };
  // Hours and minutes are added with their own signs: -1 h and 30 min give -3600 + 1800 = -1800 s,
  // while -1 h and -30 min give -5400 s.
  const tCase cases[] = {{-1, -30, -5400}, {-1, 30, -1800}, {0, -45, -2700},
                         {1, 0, 3600},     {0, 0, 0},       {2, 15, 8100}};
  for (const tCase& c : cases) {
    EXPECT_EQ(CurrentOffsetSeconds(c.hours, c.minutes), c.seconds) << c.hours << " " << c.minutes;
    // Each maximum flood of the station moves so much from its reference's.
    const tCurrentStation s =
        Subordinate({0, 0, c.hours, c.minutes, 0, 0, 0, 0}, 1.0f, 1.0f, 30, 200);
    const tCurrentEventList ref = ListCurrentEvents(table, m2, from, to);
    const tCurrentEventList sub = ConvertSubordinateEvents(table, s, m2, from, to);
    // Makes sure the loop below has events to look at, and more than one full cycle of them.
    ASSERT_GT(ref.Count(), 6);
    ASSERT_EQ(sub.Count(), ref.Count());
    for (int32_t i = 0; i < ref.Count(); ++i) {
      // The station's four offsets stand in the order slack before flood, maximum flood, slack
      // before ebb, maximum ebb. Only the second is set here, so the other three kinds must keep
      // their times.
      const int32_t shift = ref.Event(i)->kind == kMaxFlood ? c.seconds : 0;
      EXPECT_EQ(sub.Event(i)->kind, ref.Event(i)->kind);
      EXPECT_EQ(sub.Event(i)->time, ref.Event(i)->time + shift);
    }
  }
}

TEST_F(StationCurrents, ASubordinateStationScalesItsMaximaAndSetsThemAlongItsOwnBearings) {
  const tCurrentStation s = Subordinate({0, 10, 0, 20, 0, 30, 0, 40}, 1.25f, 0.5f, 30, 200);
  const tCurrentEventList ref = ListCurrentEvents(table, m2, from, to);
  const tCurrentEventList sub = ConvertSubordinateEvents(table, s, m2, from, to);
  ASSERT_EQ(sub.Count(), ref.Count());
  for (int32_t i = 0; i < ref.Count(); ++i) {
    const tCurrentEvent& r = *ref.Event(i);
    const tCurrentEvent& e = *sub.Event(i);
    SCOPED_TRACE(EventText(&r));
    switch (r.kind) {
      case kMaxFlood:
        EXPECT_FLOAT_EQ(e.speed, r.speed * 1.25f);
        EXPECT_EQ(e.direction, 30.0f);
        EXPECT_EQ(e.time, r.time + 1200);
        break;
      case kMaxEbb:
        // An event holds the magnitude of its speed for an ebb too; the sign comes only with the
        // current at an instant.
        EXPECT_FLOAT_EQ(e.speed, r.speed * 0.5f);
        EXPECT_EQ(e.direction, 200.0f);
        EXPECT_EQ(e.time, r.time + 2400);
        break;
      default:
        // A slack takes neither a factor nor a bearing from the station, only its offset: 600 s
        // before the flood, 1800 s before the ebb.
        EXPECT_EQ(e.speed, 0.0f);
        EXPECT_EQ(e.direction, 0.0f);
        EXPECT_EQ(e.time, r.time + (r.kind == kSlackBeforeFlood ? 600 : 1800));
        break;
    }
  }
  // A reference station keeps its reference's events.
  const tCurrentEventList same =
      ConvertSubordinateEvents(table, ReferenceCurrentStation(), m2, from, to);
  EXPECT_EQ(EventTexts(same), EventTexts(ref));
}

TEST_F(StationCurrents, TheWindowIsWidenedByTheLargestOffsetAndHasItsNeighbours) {
  // Offsets 1 h, -2 h, 0 and 30 min: 7200 s on each side.
  const tCurrentStation s = Subordinate({1, 0, -2, 0, 0, 0, 0, 30}, 1.0f, 1.0f, 30, 200);
  // The magnitude counts, so -2 h wins over 1 h. The reference must be searched this far beyond
  // both ends, since one of its events up to 7200 s outside may be moved into the station's
  // window.
  EXPECT_EQ(LargestCurrentOffset(s), 7200);
  const tDateTime t = Moment(2006, 5, 3, 12, 7);
  const tCurrentEventList around = FindCurrentEventsAround(
      table, m2, AtSeconds(t.ToSeconds() - 7200), AtSeconds(t.ToSeconds() + 7200));
  // The window asked for is a single instant; the width of four hours comes from the offsets
  // alone.
  const tCurrentEventList sub = FindSubordinateEvents(table, s, m2, t, t);
  // Events of M2 follow each other about 3.1 hours apart, so a window of four hours holds at least
  // one, and a neighbour on each side makes three.
  ASSERT_GE(around.Count(), 3);
  ASSERT_EQ(sub.Count(), around.Count());
  for (int32_t i = 0; i < around.Count(); ++i) {
    EXPECT_EQ(sub.Event(i)->kind, around.Event(i)->kind) << i;
  }
  // The neighbours lie outside the widened window, the others inside.
  EXPECT_LE(around.Event(0)->time, t.ToSeconds() - 7200);
  EXPECT_GE(around.Event(around.Count() - 1)->time, t.ToSeconds() + 7200);
  // The station's events before and at or after an instant.
  const tCurrentEventRef previous = FindPreviousStationEvent(table, s, m2, t);
  const tCurrentEventRef next = FindNextStationEvent(table, s, m2, t);
  ASSERT_TRUE(previous && next);
  // An event exactly at the instant belongs to the next ones, so no event can be found on both
  // sides.
  EXPECT_LT(previous->time, t.ToSeconds());
  EXPECT_GE(next->time, t.ToSeconds());
}

TEST(CurrentInterpolation, HalfACosineWaveBetweenTheFramingEvents) {
  constexpr int32_t kT = 7200000;
  struct tCase {
    const char* what;
    std::vector<tCurrentEvent> events;
    int32_t at;
    tCurrentEvent expected;
  };
  // The speed goes from a to b as a + (b - a) * (1 - cos(pi * x)) / 2, with x the part of the
  // interval gone by. At 900 of 3600 s x is 0.25, and from 2.0 to 0 this gives 2.0 - 0.146 * 2.0 =
  // 1.707. An ebb comes out negative although its events hold magnitudes, and the direction is
  // that of the maximum in the pair, as a slack has none.
  const tCase cases[] = {
      {"at an event: the magnitude of its speed",
       {{kSlackBeforeFlood, 0, 0, kT}, {kMaxFlood, 2.0f, 30, kT + 3600}},
       kT + 3600,
       {kFloodSample, 2.0f, 30, kT + 3600}},
      {"halfway: the magnitude of the mean",
       {{kSlackBeforeFlood, 0, 0, kT}, {kMaxFlood, 2.0f, 30, kT + 3600}},
       kT + 1800,
       {kFloodSample, 1.0f, 30, kT + 1800}},
      {"a quarter: 1 - cos(45 deg) of the way",
       {{kMaxFlood, 2.0f, 30, kT}, {kSlackBeforeEbb, 0, 0, kT + 3600}},
       kT + 900,
       {kFloodSample, static_cast<float>(2.0 - (1 - std::cos(kPi / 4)) * 0.5 * 2.0), 30, kT + 900}},
      {"after a maximum ebb of 2.0 and before a slack: ebbing, the maximum's direction",
       {{kMaxEbb, 2.0f, 200, kT}, {kSlackBeforeFlood, 0, 0, kT + 3600}},
       kT + 1800,
       {kEbbSample, -1.0f, 200, kT + 1800}},
      {"after a slack before ebb: ebbing along the next event's direction",
       {{kSlackBeforeEbb, 0, 0, kT}, {kMaxEbb, 3.0f, 200, kT + 3600}},
       kT + 1800,
       {kEbbSample, -1.5f, 200, kT + 1800}},
      {"the later pair frames a later instant",
       {{kSlackBeforeFlood, 0, 0, kT},
        {kMaxFlood, 2.0f, 30, kT + 3600},
        {kSlackBeforeEbb, 0, 0, kT + 7200}},
       kT + 5400,
       {kFloodSample, 1.0f, 30, kT + 5400}},
      {"two events at one time: the later one's speed, nothing divided by 0",
       {{kMaxFlood, 2.0f, 30, kT}, {kSlackBeforeEbb, 0.0f, 0, kT}},
       kT,
       {kFloodSample, 0.0f, 30, kT}},
      {"the same with a maximum after a slack",
       {{kSlackBeforeEbb, 0, 0, kT}, {kMaxEbb, 1.5f, 200, kT}},
       kT,
       {kEbbSample, -1.5f, 200, kT}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    const tCurrentEventRef r = InterpolateCurrent(List(c.events), AtSeconds(c.at));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, c.expected.kind);
    // The cosine is not exact in floating point, hence the tolerance; kind, direction and time are
    // taken over or chosen and must match exactly.
    EXPECT_NEAR(r->speed, c.expected.speed, 1e-6);
    EXPECT_FALSE(std::isnan(r->speed));
    EXPECT_EQ(r->direction, c.expected.direction);
    EXPECT_EQ(r->time, c.expected.time);
  }
  // A single event frames nothing, not even its own instant, so there is no result.
  EXPECT_FALSE(InterpolateCurrent(List({{kMaxFlood, 2.0f, 30, kT}}), AtSeconds(kT)));
}

TEST_F(StationCurrents, TheCurrentAtAnInstantByLayoutAndStation) {
  const tDateTime t = Moment(2006, 5, 3, 13, 21);
  // A reversing reference: the signed value.
  tCurrentEvent out;
  ASSERT_TRUE(GetStationCurrentAt(table, ReferenceCurrentStation(), m2, t, out));
  const tCurrentEventRef signedValue = EvaluateReversingCurrentSigned(table, m2, t);
  EXPECT_EQ(out.kind, signedValue->kind);
  // Exact equality is meant: for a reference station the call must hand on the signed value and
  // not interpolate between events.
  EXPECT_EQ(out.speed, signedValue->speed);
  tCurrentEvent plain;
  ASSERT_TRUE(GetCurrentAt(table, m2, t, plain));
  EXPECT_EQ(plain.speed, out.speed);
  // EvaluateCurrent gives the magnitude only, so the sign is taken off before comparing.
  EXPECT_EQ(EvaluateCurrent(table, m2, t)->speed, std::fabs(out.speed));

  // A subordinate: at each of its events, the event's speed with its sign.
  const tCurrentStation s = Subordinate({0, 10, 0, 20, 0, 30, 0, 40}, 1.25f, 0.5f, 30, 200);
  const tCurrentEventList events = ConvertSubordinateEvents(table, s, m2, from, to);
  // The first and last events are left out, so each one tested has a neighbour on both sides in
  // the list.
  for (int32_t i = 1; i + 1 < events.Count(); ++i) {
    const tCurrentEvent& e = *events.Event(i);
    SCOPED_TRACE(EventText(&e));
    ASSERT_TRUE(GetStationCurrentAt(table, s, m2, AtSeconds(e.time), out));
    // Magnitudes are compared because the sample is signed and the event is not. The sign is
    // checked separately for the maxima below, as a slack of 0 has none.
    EXPECT_NEAR(std::fabs(out.speed), e.speed, 1e-6);
    if (e.kind == kMaxEbb) {
      EXPECT_LT(out.speed, 0.0f);
    }
    if (e.kind == kMaxFlood) {
      EXPECT_GT(out.speed, 0.0f);
    }
    EXPECT_EQ(out.time, e.time);
  }
}

TEST_F(StationCurrents, ARotaryCurrentIsLabelledByTheEventsAroundIt) {
  // North 1 x cos, east 0.3 x sin, flood north, ebb south.
  const tCurrentHarmonics h = Ellipse(1.0f, 0.0f, 0.3f, kPi / 2, 0, 180);
  const int64_t year = TideYearStart(2006);
  struct tCase {
    const char* what;
    double angle;
    int32_t kind;
  };
  // The north part is cos(angle) and changes sign at pi/2 and 3 pi/2, which are the slacks. At 5
  // pi/4 it is -0.71, still on the ebb although the next event is the slack before flood; at 7
  // pi/4 it is 0.71 and already flooding.
  const tCase cases[] = {
      {"towards a slack before flood: ebbing", 5 * kPi / 4, kEbbSample},
      {"towards a maximum ebb: ebbing", 3 * kPi / 4, kEbbSample},
      {"towards a maximum flood: flooding", 7 * kPi / 4, kFloodSample},
      {"towards a slack before ebb: flooding", kPi / 4, kFloodSample},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The wave's angle is turned into a minute of the tide year and cut to a whole one, so the
    // sample lies near the angle and well away from the slacks, where the label changes.
    const tDateTime t = AtSeconds(year + 60 * static_cast<int64_t>(M2Minute(c.angle)));
    const tCurrentEventRef plain = EvaluateRotaryCurrent(table, h, t);
    const tCurrentEventRef r = EvaluateCurrentAt(table, h, t);
    ASSERT_TRUE(plain && r);
    EXPECT_EQ(r->kind, c.kind);
    // The rotary evaluation gives a speed without a sign. The label from the surrounding events
    // adds it, and the direction stays as evaluated.
    EXPECT_EQ(r->speed, c.kind == kEbbSample ? -plain->speed : plain->speed);
    EXPECT_EQ(r->direction, plain->direction);
    tCurrentEvent out;
    ASSERT_TRUE(GetStationCurrentAt(table, ReferenceCurrentStation(), h, t, out));
    EXPECT_EQ(out.kind, c.kind);
  }
}

TEST_F(StationCurrents, AMissingNeighbourIsLeftOutAndTheInstantOutsideHasNoCurrent) {
  // Mean 2 kn with M2 of 1 kn floods always: its maxima are found, a slack
  // never. At minute 1 the flood weakens: the next event would be a slack.
  const tCurrentHarmonics never = Reversing(2.0f, {{0, 1.0f}});
  // The current swings between 2 - 1 = 1 kn and 2 + 1 = 3 kn and never reaches 0, so no slack
  // exists to be found. One minute into the year the maximum at 00:00 is already past.
  const tDateTime t = AtSeconds(TideYearStart(2006) + 60);
  EXPECT_EQ(EventTexts(FindCurrentEventsAround(table, never, t, t)),
            std::vector<std::string>{"MaxFlood 00:00"});
  // A subordinate of it has one event: no current known at the instant.
  const tCurrentStation s = Subordinate({0, 0, 0, 30, 0, 0, 0, 0}, 1.0f, 1.0f, 30, 200);
  // Filled with values that cannot be the answer, so a call that left the record untouched would
  // be noticed.
  tCurrentEvent out{kMaxEbb, 9.0f, 9.0f, 9};
  // An unknown current is not a failure: the call returns true and the sample is unlabelled, with
  // speed, direction and time all 0.
  ASSERT_TRUE(GetStationCurrentAt(table, s, never, t, out));
  EXPECT_EQ(out.kind, kCurrentSample);
  EXPECT_EQ(out.speed, 0.0f);
  EXPECT_EQ(out.direction, 0.0f);
  EXPECT_EQ(out.time, 0);
  // Its maxima moved 7 hours on: around 03:20 the reference has no event
  // before 23:20 the day before (a slack never comes) and its maxima at
  // 00:00 and 12:25, the station's at 07:00 and 19:25. They start after
  // the instant: no current known, nothing extrapolated.
  const tCurrentStation late = Subordinate({0, 0, 7, 0, 0, 0, 0, 0}, 1.0f, 1.0f, 30, 200);
  // 200 minutes after the start of the year is 03:20. Moved by 7 hours, the maxima of 00:00 and
  // 12:25 come to 07:00 and 19:25, so two events are found but both lie on the same side of the
  // instant.
  const tDateTime early = AtSeconds(TideYearStart(2006) + 200 * 60);
  EXPECT_EQ(EventTexts(FindSubordinateEvents(table, late, never, early, early)),
            (std::vector<std::string>{"MaxFlood 07:00", "MaxFlood 19:25"}));
  out = {kMaxEbb, 9.0f, 9.0f, 9};
  ASSERT_TRUE(GetStationCurrentAt(table, late, never, early, out));
  EXPECT_EQ(out.kind, kCurrentSample);
  EXPECT_EQ(out.speed, 0.0f);
  EXPECT_EQ(out.time, 0);
  // A steady rotary current has no events: its sample stays unlabelled.
  const tCurrentHarmonics steady = Rotary(1, 2.0f, {}, 0.0f, {});
  tCurrentEvent r;
  ASSERT_TRUE(GetCurrentAt(table, steady, t, r));
  // The sample still has its speed of 2 kn here, unlike the unknown current above, which has the
  // same kind but only zeros.
  EXPECT_EQ(r.kind, kCurrentSample);
  EXPECT_FLOAT_EQ(r.speed, 2.0f);
  // Without a table there is nothing to say.
  EXPECT_FALSE(GetCurrentAt(tTideConstituentTable(), m2, t, r));
  EXPECT_FALSE(GetStationCurrentAt(tTideConstituentTable(), ReferenceCurrentStation(), m2, t, r));
}

TEST(CurrentWindows, EventsAndSamplesFromTheFirstAtOrAfterTheStart) {
  constexpr int32_t kT = 7200000;
  const tCurrentEventList events = List({{kMaxFlood, 1, 0, kT},
                                         {kSlackBeforeEbb, 0, 0, kT + 300},
                                         {kMaxEbb, 1, 0, kT + 600},
                                         {kSlackBeforeFlood, 0, 0, kT + 900}});
  struct tCase {
    int32_t from, to;
    std::vector<int32_t> times;  // seconds after kT
  };
  // The end is not part of the window, so 300 to 900 leaves out the event at 900. Less than a
  // whole minute holds nothing: from 300 an end at 359 selects no event, while an end at 360
  // selects the one at 300.
  const tCase cases[] = {
      {kT + 300, kT + 900, {300, 600}},
      {kT - 60, kT + 1000, {0, 300, 600, 900}},
      {kT, kT + 120, {0}},
      {kT + 1, kT + 300, {}},
      {kT + 300, kT + 359, {}},
      {kT + 1000, kT + 9000, {}},
      {kT + 300, kT + 360, {300}},
  };
  for (const tCase& c : cases) {
    const tCurrentEventList selected =
        SelectEventsInWindow(events, AtSeconds(c.from), AtSeconds(c.to));
    std::vector<int32_t> times;
    for (int32_t i = 0; i < selected.Count(); ++i) times.push_back(selected.Event(i)->time - kT);
    EXPECT_EQ(times, c.times) << c.from - kT << " .. " << c.to - kT;
    // The records are the list's own.
    if (selected.Count() > 0) {
      // The events stand 300 s apart, so the first time divided by 300 is its index in the list.
      // Comparing addresses shows that the selection shares the records.
      EXPECT_EQ(selected.Event(0), events.Event((c.times[0]) / 300));
    }
  }

  std::vector<tCurrentEvent> records;
  // Ten samples one minute apart, at 0 to 540 s after kT.
  for (int32_t k = 0; k < 10; ++k) records.push_back({kFloodSample, 0.1f * k, 5, kT + 60 * k});
  const tCurrentSeries series = Series(records);
  const tCurrentSeries part =
      SelectSamplesInWindow(series, AtSeconds(kT + 90), AtSeconds(kT + 300));
  // The first sample at or after 90 s is the one at 120 s. From there to 300 s are 180 s, three
  // minutes, which gives the samples at 120, 180 and 240 s; the one at 300 s stays out.
  ASSERT_EQ(part.count, 3);  // from minute 2, three whole minutes
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(part[k].time, kT + 60 * (k + 2));
  part[0].speed = 9;
  // part[0] was taken from series[2]. Unlike the selected events, samples may be changed without
  // touching their source.
  EXPECT_NE(series[2].speed, 9.0f);  // copied
  // The last sample is at 540 s, so a start at 600 s finds none. A start at 540 s leaves room for
  // six minutes but gets only the one sample that exists.
  EXPECT_EQ(SelectSamplesInWindow(series, AtSeconds(kT + 600), AtSeconds(kT + 900)).count, 0);
  EXPECT_EQ(SelectSamplesInWindow(series, AtSeconds(kT + 540), AtSeconds(kT + 900)).count, 1);
}

}  // namespace
}  // namespace station_currents_test
}  // namespace tides
