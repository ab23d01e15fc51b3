// The events and values of constituent-form chart ports on ports whose
// answers are known by hand: one 12-hour term (30 degrees per hour, whole
// turns every day) gives high waters or maximum floods where its phase
// says, lows six hours later and slacks between.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "constituent_ports.h"
#include "tides/chart/constituent_events.h"
#include "tides/chart/tide_status.h"

namespace constituent_events_test {

using namespace tides::chart;
using constituent_ports::Port;
using constituent_ports::SteadyTable;
using constituent_ports::TideStation;
using constituent_ports::Utc;

constexpr double kTwelveHours = 30.0;  // degrees per hour

// 2005 .. 2039, node factors 1.
chart_fixture::ConstituentTableWriter Table(const std::vector<double>& speeds) {
  return SteadyTable(2005, 34, speeds, 0, 0);
}

// The phase lag that puts a high water (or maximum flood) at the given
// seconds after midnight (and twelve hours later).
double LagFor(int64_t seconds) {
  return std::fmod(kTwelveHours * seconds / 3600.0, 360.0);
}

// A reference tide port of one 12-hour term of amplitude 1 m, mean 0.25 m.
std::unique_ptr<Port> TwelveHourTide(int32_t date, int64_t highWater = 0, int16_t zone = 0,
                                     int32_t localOffset = 0) {
  auto port = std::make_unique<Port>(Table({kTwelveHours}));
  const uint32_t at = port->Add(13, 0, TideStation(zone, 0.25, {{1.0, LagFor(highWater)}}));
  EXPECT_EQ(port->Decode(13, at, date, localOffset), kChartOk);
  return port;
}

struct Event {
  int kind;
  int32_t time;
};

std::vector<Event> Events(const TideValue (&records)[kTideEventCount]) {
  std::vector<Event> out;
  for (const TideValue& r : records) out.push_back({r.kind, r.kind == kNoTideEvent ? 0 : r.time});
  return out;
}

void ExpectEvents(const TideValue (&records)[kTideEventCount], const std::vector<Event>& expected) {
  const std::vector<Event> got = Events(records);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i].kind, expected[i].kind) << "record " << i;
    if (expected[i].kind != kNoTideEvent) {
      EXPECT_EQ(got[i].time, expected[i].time) << "record " << i;
    }
  }
}

TEST(ChartConstituentEvents, FindZeroWithinFifteenSecondsReturnsTheUpperEndAtOnce) {
  auto port = TwelveHourTide(150606);
  // The first derivative falls through 0 at the 06:00 low water's
  // other side: any bracket of 15 s or less is answered by its end.
  const int64_t low = Utc(150606, 55950), high = low + 15;
  int64_t found = 0;
  ASSERT_EQ(FindZero(&port->State(), low, high, FirstDerivative, &found), kChartOk);
  EXPECT_EQ(found, high);
  EXPECT_EQ(FindZero(&port->State(), high, low, FirstDerivative, &found), kTideNoEvent);
  // No sign change between the ends.
  EXPECT_EQ(FindZero(&port->State(), Utc(150606, 10000), Utc(150606, 20000), FirstDerivative,
                     &found),
            kTideNoEvent);
  ASSERT_EQ(FindZero(&port->State(), Utc(150606, 10000), Utc(150606, 80000), FirstDerivative,
                     &found),
            kChartOk);
  EXPECT_NEAR(static_cast<double>(found - Utc(150606, 60000)), 0, 15);
}

TEST(ChartConstituentEvents, ReferenceTideEventsOfADay) {
  auto port = TwelveHourTide(150606);
  TideValue records[kTideEventCount];
  ASSERT_EQ(TideEvents(&port->State(), true, 150606, records), kChartOk);
  ExpectEvents(records, {{kHighWater, 0}, {kLowWater, 60000}, {kHighWater, 120000},
                         {kLowWater, 180000}, {kNoTideEvent, 0}});
  EXPECT_NEAR(records[0].height, 1.25, 1e-3);
  EXPECT_NEAR(records[1].height, -0.75, 1e-3);
}

TEST(ChartConstituentEvents, ALocalTimeOffsetOfAnHourReportsAZoneZeroHighWaterOfNoonAtOne) {
  auto port = TwelveHourTide(150606, 0, 0, 3600);
  TideValue records[kTideEventCount];
  ASSERT_EQ(TideEvents(&port->State(), true, 150606, records), kChartOk);
  ExpectEvents(records, {{kHighWater, 10000}, {kLowWater, 70000}, {kHighWater, 130000},
                         {kLowWater, 190000}, {kNoTideEvent, 0}});
}

TEST(ChartConstituentEvents, AHighWaterAt235940RoundsIntoTheNextDay) {
  auto port = TwelveHourTide(150606, 12 * 3600 - 20);
  TideValue records[kTideEventCount];
  ASSERT_EQ(TideEvents(&port->State(), true, 150606, records), kChartOk);
  // The high water of 23:59:40 the day before rounds to this day's 00:00.
  ExpectEvents(records, {{kHighWater, 0}, {kLowWater, 60000}, {kHighWater, 120000},
                         {kLowWater, 180000}, {kNoTideEvent, 0}});
}

TEST(ChartConstituentEvents, EventTimesRoundToTheNearestMinuteHalfAMinuteDown) {
  struct Case {
    int64_t time, rounded;
  };
  for (const Case& c : {Case{600, 600}, Case{629, 600}, Case{630, 600}, Case{631, 660},
                        Case{659, 660}, Case{-30, -60}, Case{-29, 0}}) {
    EXPECT_EQ(RoundToMinute(c.time), c.rounded) << c.time;
  }
}

TEST(ChartConstituentEvents, SecondaryTideWithoutLowWaterCorrections) {
  Port port(Table({kTwelveHours}));
  const uint32_t reference = port.Add(13, 0, TideStation(0, 0.25, {{1.0, 0}}));
  chart_fixture::SecondaryTide secondary;
  secondary.timeC = 30;
  secondary.factorC = 2;
  secondary.addC = 0.5;
  secondary.timeD = chart_fixture::kMissingValue;
  secondary.factorD = chart_fixture::kMissingValue;
  secondary.addD = chart_fixture::kMissingValue;
  const uint32_t at = port.Add(13, 0, chart_fixture::SecondaryTideData(secondary), reference);
  ASSERT_EQ(port.Decode(13, at, 150606), kChartOk);
  TideValue records[kTideEventCount];
  ASSERT_EQ(TideEvents(&port.State(), false, 150606, records), kChartOk);
  ExpectEvents(records, {{kHighWater, 3000}, {kNoTideEvent, 0}, {kHighWater, 123000},
                         {kNoTideEvent, 0}, {kNoTideEvent, 0}});
  EXPECT_NEAR(records[0].height, 1.25 * 2 + 0.5, 2e-3);
  // A value at a time needs both corrections.
  TideValue value{};
  EXPECT_EQ(TideAtTime(&port.State(), false, 150606, 120000, &value), kTideUnusableData);
}

TEST(ChartConstituentEvents, SecondaryHeightsFollowTheReferenceShiftedAndScaled) {
  // Equal corrections at high and low water: the reference an hour
  // earlier, doubled and raised by 0.5 m.
  Port port(Table({kTwelveHours}));
  const uint32_t reference = port.Add(13, 0, TideStation(0, 0.25, {{1.0, 0}}));
  chart_fixture::SecondaryTide secondary;
  secondary.timeC = secondary.timeD = 60;
  secondary.factorC = secondary.factorD = 2;
  secondary.addC = secondary.addD = 0.5;
  const uint32_t at = port.Add(13, 0, chart_fixture::SecondaryTideData(secondary), reference);
  ASSERT_EQ(port.Decode(13, at, 150606), kChartOk);
  std::vector<TideValue> curve(80);
  ASSERT_EQ(TideCurve(&port.State(), false, 150606, 0, 4, 1, curve.data()), kChartOk);
  for (int32_t k = 0; k < 80; ++k) {
    const double minutes = 3.0 * k - 60;
    const double expected =
        2 * (0.25 + std::cos(kTwelveHours * 0.017453292519943295 * minutes / 60.0)) + 0.5;
    ASSERT_NEAR(curve[k].height, expected, 1e-3) << k;
  }
  // Too near the time origin for the extremes around it.
  double v = 0;
  EXPECT_EQ(SecondaryHeight(&port.State(), 3 * 54000, &v), kTideTooEarly);
}

TEST(ChartConstituentEvents, ASecondarysEarlyLowWaterDoesNotHideItsLateHighWater) {
  // High waters 20 minutes after the reference's, low waters 3 hours
  // before: the reference's high water at 00:00 is the secondary's 00:20.
  Port port(Table({kTwelveHours}));
  const uint32_t reference = port.Add(13, 0, TideStation(0, 0.25, {{1.0, 0}}));
  chart_fixture::SecondaryTide secondary;
  secondary.timeC = 20;
  secondary.timeD = -180;
  const uint32_t at = port.Add(13, 0, chart_fixture::SecondaryTideData(secondary), reference);
  ASSERT_EQ(port.Decode(13, at, 150606), kChartOk);
  TideValue records[kTideEventCount];
  ASSERT_EQ(TideEvents(&port.State(), false, 150606, records), kChartOk);
  ExpectEvents(records, {{kHighWater, 2000}, {kLowWater, 30000}, {kHighWater, 122000},
                         {kLowWater, 150000}, {kNoTideEvent, 0}});
}

TEST(ChartConstituentEvents, CurvesWriteExactlyTheRecordsTheyPromise) {
  auto port = TwelveHourTide(150606);
  std::vector<TideValue> tide(481);
  tide[480].kind = 99;
  ASSERT_EQ(TideCurve(&port->State(), true, 150606, 0, 24, 1, tide.data()), kChartOk);
  EXPECT_EQ(tide[480].kind, 99);
  for (int32_t k = 0; k < 480; ++k) {
    const int32_t minutes = 3 * k;
    ASSERT_EQ(tide[k].time, minutes / 60 * 10000 + minutes % 60 * 100) << k;
    const double expected = 0.25 + std::cos(kTwelveHours * 0.017453292519943295 * minutes / 60.0);
    ASSERT_NEAR(tide[k].height, expected, 2e-4) << k;
    ASSERT_EQ(tide[k].kind, expected >= 0 ? kTideAtOrAboveZero : kTideBelowZero) << k;
  }
  std::vector<TideValue> coarse(11);
  coarse[10].kind = 99;
  ASSERT_EQ(TideCurve(&port->State(), true, 150606, 10000, 25, 50, coarse.data()), kChartOk);
  EXPECT_EQ(coarse[9].time, 233000);  // nine steps of 2:30 from 01:00
  EXPECT_EQ(coarse[10].kind, 99);
  EXPECT_EQ(TideCurve(&port->State(), true, 150606, 0, 24, 0, tide.data()), kTideZeroStep);
}

// A reference current port of one 12-hour term: maximum flood at 00:00 and
// 12:00, slacks at 03:00 and 09:00, floods towards 45 and ebbs towards 225.
std::unique_ptr<Port> TwelveHourCurrent(int32_t date, uint16_t source = 0, double amplitude = 2) {
  auto port = std::make_unique<Port>(Table({kTwelveHours}));
  chart_fixture::CurrentConstituents c;
  c.floodDirection = 45;
  c.ebbDirection = 225;
  c.pairs1 = {{amplitude, 0}};
  const uint32_t at = port->Add(14, source, chart_fixture::CurrentConstituentData(c));
  EXPECT_EQ(port->Decode(14, at, date), kChartOk);
  return port;
}

TEST(ChartConstituentEvents, ReferenceCurrentEventsOfADay) {
  auto port = TwelveHourCurrent(180138);
  CurrentValue records[kCurrentEventCount];
  ASSERT_EQ(CurrentEvents(&port->State(), true, 180138, records), kChartOk);
  const int kinds[] = {kMaximumFlood, kSlackBeforeEbb, kMaximumEbb, kSlackBeforeFlood,
                       kMaximumFlood, kSlackBeforeEbb, kMaximumEbb, kSlackBeforeFlood,
                       kNoCurrentEvent, kNoCurrentEvent, kNoCurrentEvent};
  for (int32_t k = 0; k < kCurrentEventCount; ++k) {
    EXPECT_EQ(records[k].kind, kinds[k]) << k;
    EXPECT_EQ(records[k].time, 3 * k * 10000) << k;
  }
  EXPECT_NEAR(records[0].speed, 2, 1e-3);
  EXPECT_EQ(records[0].direction, 45);
  EXPECT_NEAR(records[2].speed, -2, 1e-3);
  EXPECT_EQ(records[2].direction, 225);
  EXPECT_EQ(records[1].direction, 0);
  // 19 January 2038, past the 32-bit seconds, is a day like any other.
  auto late = TwelveHourCurrent(190138);
  ASSERT_EQ(CurrentEvents(&late->State(), true, 190138, records), kChartOk);
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(records[k].kind, kinds[k]) << k;
  for (int32_t date : {180138, 190138}) {
    auto tide = TwelveHourTide(date);
    TideValue tides[kTideEventCount];
    ASSERT_EQ(TideEvents(&tide->State(), true, date, tides), kChartOk);
    ExpectEvents(tides, {{kHighWater, 0}, {kLowWater, 60000}, {kHighWater, 120000},
                         {kLowWater, 180000}, {kNoTideEvent, 0}});
  }
}

TEST(ChartConstituentEvents, CurrentValuesCurvesAndTheSquaredSpeedRoot) {
  auto port = TwelveHourCurrent(150606);
  CurrentValue value{};
  ASSERT_EQ(CurrentAtTime(&port->State(), true, 150606, 60000, &value), kChartOk);
  EXPECT_EQ(value.kind, kEbbing);
  EXPECT_EQ(value.direction, 225);
  EXPECT_NEAR(value.speed, -2, 1e-3);
  EXPECT_EQ(value.time, 60000);
  std::vector<CurrentValue> curve(481);
  curve[480].kind = 99;
  ASSERT_EQ(CurrentCurve(&port->State(), true, 150606, 0, 24, 1, curve.data()), kChartOk);
  EXPECT_EQ(curve[479].time, 235700);
  EXPECT_EQ(curve[480].kind, 99);

  // Squared speed: a sum S gives sign(S) sqrt(|S| x normaliser).
  auto squared = TwelveHourCurrent(150606, chart_fixture::kSquaredSpeed, 4);
  ASSERT_EQ(CurrentAtTime(&squared->State(), true, 150606, 60000, &value), kChartOk);
  EXPECT_NEAR(value.speed, -2, 1e-3);
  ASSERT_EQ(CurrentAtTime(&squared->State(), true, 150606, 10000, &value), kChartOk);
  EXPECT_NEAR(value.speed, std::sqrt(4 * std::cos(0.5235987755982988)), 1e-3);
}

TEST(ChartConstituentEvents, SecondaryCurrentEventsTakeTheirOffsetsFactorsAndDirections) {
  Port port(Table({kTwelveHours}));
  chart_fixture::CurrentConstituents c;
  c.floodDirection = 45;
  c.ebbDirection = 225;
  c.pairs1 = {{2, 0}};
  const uint32_t reference = port.Add(14, 0, chart_fixture::CurrentConstituentData(c));
  chart_fixture::SecondaryCurrent s;
  s.timeA = -30;
  s.timeB = 15;
  s.timeC = 60;
  s.timeD = chart_fixture::kMissingValue;
  s.factorC = 0.5;
  s.factorD = 0.25;
  s.floodDirection = 90;
  s.ebbDirection = 270;
  const uint32_t at = port.Add(14, 0, chart_fixture::SecondaryCurrentData(s), reference);
  ASSERT_EQ(port.Decode(14, at, 150606), kChartOk);
  CurrentValue records[kCurrentEventCount];
  ASSERT_EQ(CurrentEvents(&port.State(), false, 150606, records), kChartOk);
  // The reference's 00:00 maximum flood is the secondary's 01:00; its
  // slack before ebb 03:15; maximum ebbs have no time offset.
  bool sawFlood = false, sawSlack = false;
  for (const CurrentValue& r : records) {
    if (r.kind == kMaximumFlood && r.time == 10000) {
      sawFlood = true;
      EXPECT_NEAR(r.speed, 1, 1e-3);
      EXPECT_EQ(r.direction, 90);
    }
    if (r.kind == kSlackBeforeEbb && r.time == 31500) {
      sawSlack = true;
      EXPECT_EQ(r.direction, -1);
    }
    EXPECT_NE(r.kind, kMaximumEbb);
  }
  EXPECT_TRUE(sawFlood);
  EXPECT_TRUE(sawSlack);
  // Only event kinds move; a value's kind is refused.
  CurrentValue values[kCurrentEventCount];
  for (CurrentValue& v : values) v = {kNoCurrentEvent, 0, 0, 0};
  values[3] = {kFlooding, 120000, 45, 1};
  EXPECT_EQ(ApplySecondaryCurrentEvents(&port.State(), 150606, values), kTideNoEvent);
}

// A port whose one constituent has speed 0: its sum never turns.
TEST(ChartBounds, AFlatConstituentPortEndsItsSearchesWithNoEvent) {
  Port port(Table({0.0}));
  const uint32_t tide = port.Add(13, 0, TideStation(0, 0.25, {{1.0, 0}}));
  chart_fixture::CurrentConstituents c;
  c.pairs1 = {{1.0, 0}};
  const uint32_t current = port.Add(14, 0, chart_fixture::CurrentConstituentData(c));
  ASSERT_EQ(port.Decode(13, tide, 150606), kChartOk);
  TideValue tides[kTideEventCount];
  EXPECT_EQ(TideEvents(&port.State(), true, 150606, tides), kTideNoEvent);
  int64_t t = Utc(150606, 0);
  uint8_t kind = 0;
  EXPECT_EQ(NextHighLow(&port.State(), &t, &kind), kTideNoEvent);
  ASSERT_EQ(port.Decode(14, current, 150606), kChartOk);
  CurrentValue currents[kCurrentEventCount];
  EXPECT_EQ(CurrentEvents(&port.State(), true, 150606, currents), kTideNoEvent);
}

}  // namespace constituent_events_test
