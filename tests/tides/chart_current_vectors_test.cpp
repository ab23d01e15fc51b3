// Two-axis chart current ports on synthetic tidal ellipses whose vectors,
// extremes and directions are known by hand, the day's current events
// with their merging, rhythm and slack rules, and secondary stations
// derived from their references.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "constituent_ports.h"
#include "tides/chart/current_vectors.h"
#include "tides/chart/tide_calendar.h"
#include "tides/chart/tide_status.h"

namespace current_vectors_test {

using namespace tides::chart;
using constituent_ports::Port;
using constituent_ports::SteadyTable;
using constituent_ports::Utc;
using chart_fixture::Pair;

constexpr double kTwelveHours = 30.0;  // degrees per hour
constexpr int32_t kDay = 150606;

chart_fixture::ConstituentTableWriter Table(const std::vector<double>& speeds) {
  return SteadyTable(2005, 34, speeds, 0, 0);
}

// A two-axis station: axis 1 (north, or along the flood direction) and
// axis 2 (east, or at right angles clockwise).
chart_fixture::tBytes TwoAxes(const std::vector<Pair>& axis1, const std::vector<Pair>& axis2,
                              double flood = 0, double ebb = 180) {
  chart_fixture::CurrentConstituents c;
  c.floodDirection = flood;
  c.ebbDirection = ebb;
  c.pairs1 = axis1;
  c.mean2 = 0;
  c.pairs2 = axis2;
  return chart_fixture::CurrentConstituentData(c);
}

// The ellipse 2 cos(wt) north, 0.5 sin(wt) east, w a turn in 12 hours:
// maximum flood (north, 2 kn) at 00:00 and 12:00, maximum ebb at 06:00 and
// 18:00, the least speed (0.5 kn, east or west) at 03:00, 09:00, ...
std::unique_ptr<Port> Ellipse(uint16_t source = chart_fixture::kTwoAxes, double flood = 0,
                              double ebb = 180) {
  auto port = std::make_unique<Port>(Table({kTwelveHours}));
  const uint32_t at = port->Add(14, source, TwoAxes({{2, 0}}, {{0.5, 90}}, flood, ebb));
  EXPECT_EQ(port->Decode(14, at, kDay), kChartOk);
  return port;
}

int64_t SecondsOf(int32_t hhmmss) {
  return HhmmssToSeconds(hhmmss);
}

TEST(ChartCurrentVectors, VectorsOfAnEllipse) {
  auto port = Ellipse();
  struct Case {
    int32_t time;
    double speed, direction;
    int kind;
  };
  const double north = 2 * std::cos(M_PI / 4), east = 0.5 * std::sin(M_PI / 4);
  for (const Case& c :
       // Across the flood and ebb line the kind is either (-1: not checked).
       {Case{0, 2, 0, kFlooding}, Case{30000, 0.5, 90, -1}, Case{60000, 2, 180, kEbbing},
        Case{90000, 0.5, 270, -1},
        Case{13000, std::hypot(north, east), std::atan2(east, north) * 180 / M_PI, kFlooding}}) {
    CurrentValue v{};
    ASSERT_EQ(CurrentVector(&port->State(), port->Source(), Utc(kDay, c.time), &v), kChartOk);
    EXPECT_NEAR(v.speed, c.speed, 1e-3) << c.time;
    EXPECT_NEAR(v.direction > 359 ? v.direction - 360 : v.direction, c.direction, 0.02) << c.time;
    if (c.kind >= 0) {
      EXPECT_EQ(v.kind, c.kind) << c.time;
    }
    EXPECT_EQ(v.time, c.time);
  }
  // 0x0C: axis 1 runs along the flood direction, axis 2 clockwise of it.
  auto turned = Ellipse(chart_fixture::kTwoAxesTurned, 30, 210);
  CurrentValue v{};
  ASSERT_EQ(CurrentVector(&turned->State(), turned->Source(), Utc(kDay, 0), &v), kChartOk);
  EXPECT_NEAR(v.direction, 30, 0.02);
  EXPECT_EQ(v.kind, kFlooding);
  ASSERT_EQ(CurrentVector(&turned->State(), turned->Source(), Utc(kDay, 30000), &v), kChartOk);
  EXPECT_NEAR(v.direction, 120, 0.02);
  EXPECT_NEAR(v.speed, 0.5, 1e-3);
}

TEST(ChartCurrentVectors, TheDaysEventsOfAnEllipse) {
  auto port = Ellipse();
  CurrentValue events[kDayEvents];
  ASSERT_EQ(DailyCurrentEvents(&port->State(), port->Source(), kDay, 0, kDayEvents, 0, events),
            kChartOk);
  const int kinds[] = {kMaximumFlood, kSlackBeforeEbb, kMaximumEbb, kSlackBeforeFlood,
                       kMaximumFlood, kSlackBeforeEbb, kMaximumEbb, kSlackBeforeFlood};
  for (int32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(events[k].kind, kinds[k]) << k;
    EXPECT_NEAR(static_cast<double>(SecondsOf(events[k].time)), 3 * 3600.0 * k, 180) << k;
    const bool maximum = k % 2 == 0;
    EXPECT_NEAR(events[k].speed, maximum ? 2 : 0.5, 1e-2) << k;
  }
  EXPECT_NEAR(events[2].direction, 180, 0.1);
  for (int32_t k = 8; k < kDayEvents; ++k) EXPECT_EQ(events[k].kind, kNoCurrentEvent) << k;
}

// One axis carries cos(t) - 0.3 cos(3t) + e sin(2t), t a turn in 12 hours
// with t = 0 at 06:00: each flood has two maxima 160 minutes apart with a
// dip between that stays strong, the later one stronger for e > 0.
std::unique_ptr<Port> TwoPeaks(double e) {
  auto port = std::make_unique<Port>(Table({30, 60, 90}));
  const uint32_t at = port->Add(
      14, chart_fixture::kTwoAxes,
      TwoAxes({{1, 180}, {std::fabs(e), e > 0 ? 90.0 : 270.0}, {0.3, 0}}, {{0.01, 90}, {0, 0}, {0, 0}}));
  EXPECT_EQ(port->Decode(14, at, kDay), kChartOk);
  return port;
}

TEST(ChartCurrentVectors, AMaximumFloodWithinSixHoursOfTheLastReplacesItOnlyWhenStronger) {
  for (double e : {0.1, -0.1}) {
    SCOPED_TRACE(e);
    auto port = TwoPeaks(e);
    // The two peaks of the morning flood, by a scan of the speed.
    int64_t strongest = 0, weaker = 0;
    double best = 0, second = 0;
    for (int64_t t = Utc(kDay, 30000); t <= Utc(kDay, 90000); t += 60) {
      CurrentValue before{}, here{}, after{};
      ASSERT_EQ(CurrentVector(&port->State(), port->Source(), t - 60, &before), kChartOk);
      ASSERT_EQ(CurrentVector(&port->State(), port->Source(), t, &here), kChartOk);
      ASSERT_EQ(CurrentVector(&port->State(), port->Source(), t + 60, &after), kChartOk);
      if (here.speed < before.speed || here.speed < after.speed) continue;
      if (here.speed > best) {
        second = best;
        weaker = strongest;
        best = here.speed;
        strongest = t;
      } else if (here.speed > second) {
        second = here.speed;
        weaker = t;
      }
    }
    ASSERT_GT(std::llabs(strongest - weaker), 7200);
    CurrentValue events[kDayEvents];
    ASSERT_EQ(DailyCurrentEvents(&port->State(), port->Source(), kDay, 0, kDayEvents, 0, events),
              kChartOk);
    int floods = 0;
    for (const CurrentValue& ev : events) {
      const int64_t at = Utc(kDay, 0) + SecondsOf(ev.time);
      if (ev.kind != kMaximumFlood || at > Utc(kDay, 100000)) continue;
      ++floods;
      EXPECT_NEAR(static_cast<double>(at - strongest), 0, 360);
      EXPECT_NEAR(ev.speed, best, 1e-2);
    }
    EXPECT_EQ(floods, 1);
  }
}

CurrentValue Event(uint8_t kind, int32_t time, double speed) {
  return CurrentValue{kind, time, 0, speed};
}

TEST(ChartCurrentVectors, ALastMaximumOutOfRhythmAndNoStrongerIsDropped) {
  struct Case {
    int32_t lastTime;
    double lastSpeed;
    int kind;
  };
  // Maximum floods at 02:00 and 14:00 (13:00 + 1 h after a slack); the
  // last one comes 2:30 after its slack where the earlier came 1:00 after.
  for (const Case& c : {Case{153000, 2.1, kNoCurrentEvent}, Case{153000, 3.0, kMaximumFlood},
                        Case{140000, 2.1, kMaximumFlood}}) {
    CurrentValue events[] = {Event(kSpeedMinimum, 10000, 0.1), Event(kMaximumFlood, 20000, 2.0),
                             Event(kSpeedMinimum, 50000, 0.1), Event(kMaximumEbb, 80000, 2.0),
                             Event(kSpeedMinimum, 130000, 0.1), Event(kMaximumFlood, c.lastTime, c.lastSpeed)};
    DropOutOfRhythmMaximum(events, 6);
    EXPECT_EQ(events[5].kind, c.kind) << c.lastTime << " " << c.lastSpeed;
  }
}

TEST(ChartCurrentVectors, TheEventsBesideAMaximumBecomeItsSlacks) {
  CurrentValue events[] = {Event(kSpeedMinimum, 0, 0), Event(kMaximumFlood, 30000, 1),
                           Event(kSpeedMinimum, 60000, 0), Event(kMaximumEbb, 90000, 1),
                           Event(kNoCurrentEvent, 120000, 0)};
  MarkSlacks(events, 5);
  const int kinds[] = {kSlackBeforeFlood, kMaximumFlood, kSlackBeforeEbb, kMaximumEbb,
                       kNoCurrentEvent};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(events[k].kind, kinds[k]) << k;
}

TEST(ChartCurrentVectors, SecondaryDirections) {
  struct Case {
    double F, E, f, e, z, direction;
  };
  for (const Case& c : {
           Case{30, 200, 50, 250, 30, 50},      // the reference flood is the secondary's
           Case{30, 200, 50, 250, 200, 250},    // and its ebb the secondary's
           Case{0, 180, 90, 270, 90, 180},      // half way round the flood-to-ebb sector
           Case{0, 180, 90, 270, 270, 0},       // half way round the rest
           Case{300, 120, 10, 190, 0, 70},      // a sector across north
           Case{0, 90, 0, 180, 45, 90},         // a sector widened
           Case{0, 90, 0, 180, 180, 240},       // and the rest narrowed
           Case{-1, 180, 90, 270, 90, -1},      // a direction missing
           Case{0, 180, -1, 270, 90, -1},
           Case{0, 180, 90, -1, 90, -1},
           Case{40, 40, 90, 270, 100, -1},      // no sector between flood and ebb
           Case{40, 40, 90, 270, 40, 90},
       }) {
    EXPECT_NEAR(MapSecondaryDirection(c.F, c.E, c.f, c.e, c.z), c.direction, 1e-9)
        << c.F << " " << c.E << " " << c.f << " " << c.e << " " << c.z;
  }
}

TEST(ChartCurrentVectors, FloodAndEbbReferenceFromTheFirstFourEvents) {
  auto port = Ellipse();
  StationCalcState& s = port->State();
  s.secondary.timeA = -600;
  s.secondary.timeB = 900;
  const CurrentValue events[4] = {Event(kMaximumFlood, 20000, 2.0), Event(kSlackBeforeEbb, 50000, 0.1),
                                  Event(kMaximumEbb, 80000, 1.5), Event(kSlackBeforeFlood, 110000, 0.1)};
  struct Case {
    int32_t time;
    int32_t next;
    double slack;
  };
  // Before all four the first event decides.
  for (const Case& c : {Case{0, 20000, 900}, Case{60000, 80000, 900}, Case{90000, 110000, -600},
                        Case{120000, 110000, -600}}) {
    s.slackOffset = 12345;
    ASSERT_EQ(SetFloodEbbReference(&s, kDay, Utc(kDay, c.time), events), kChartOk);
    EXPECT_EQ(s.nextEventTime, Utc(kDay, c.next)) << c.time;
    EXPECT_EQ(s.slackOffset, c.slack) << c.time;
    EXPECT_EQ(s.maximumFloodSpeed, 2.0);
    EXPECT_EQ(s.maximumEbbSpeed, -1.5);
    EXPECT_EQ(s.secondMaximumTime, Utc(kDay, 80000));
  }
  const CurrentValue oneMaximum[4] = {Event(kMaximumFlood, 20000, 2.0), Event(kSlackBeforeEbb, 50000, 0),
                                      Event(kSpeedMinimum, 80000, 0), Event(kNoCurrentEvent, 0, 0)};
  EXPECT_EQ(SetFloodEbbReference(&s, kDay, Utc(kDay, 0), oneMaximum), kTideNoEvent);
}

TEST(ChartCurrentVectors, ACurrentThatNeverTurnsHasAThresholdFromItsOneSense) {
  auto port = std::make_unique<Port>(Table({kTwelveHours}));
  chart_fixture::CurrentConstituents c;
  c.floodDirection = 0;
  c.ebbDirection = 180;
  c.mean1 = 1.0;
  c.pairs1 = {{0.2, 0}};
  c.mean2 = 0;
  c.pairs2 = {{0.01, 90}};
  const uint32_t at = port->Add(14, chart_fixture::kTwoAxes, chart_fixture::CurrentConstituentData(c));
  ASSERT_EQ(port->Decode(14, at, kDay), kChartOk);
  double threshold = 0;
  ASSERT_EQ(MeanMaximumSpeed(&port->State(), port->Source(), Utc(kDay, 0), &threshold), kChartOk);
  EXPECT_NEAR(threshold, 1.0 / 1.25, 0.02);
}

// A secondary of the ellipse: its own directions or none, and every
// correction present.
std::unique_ptr<Port> SecondaryEllipse(std::optional<double> flood, std::optional<double> ebb,
                                       double factor = 1) {
  auto port = std::make_unique<Port>(Table({kTwelveHours}));
  const uint32_t reference =
      port->Add(14, chart_fixture::kTwoAxes, TwoAxes({{2, 0}}, {{0.5, 90}}));
  chart_fixture::SecondaryCurrent s;
  s.factorC = factor;
  s.factorD = factor;
  s.floodDirection = flood;
  s.ebbDirection = ebb;
  const uint32_t at = port->Add(14, 0, chart_fixture::SecondaryCurrentData(s), reference);
  EXPECT_EQ(port->Decode(14, at, kDay), kChartOk);
  return port;
}

TEST(ChartCurrentVectors, ASecondaryWithoutOffsetsFollowsItsReference) {
  auto port = SecondaryEllipse(0, 180, 0.5);
  CurrentValue v{};
  ASSERT_EQ(SecondaryTwoAxisCurrentAt(&port->State(), chart_fixture::kTwoAxes, kDay, 120000, &v),
            kChartOk);
  EXPECT_NEAR(v.speed, 2 * 0.5, 0.02);
  EXPECT_NEAR(v.direction > 359 ? v.direction - 360 : v.direction, 0, 0.1);
  EXPECT_EQ(v.time, 120000);
  // A 24-hour curve of step 1: exactly 480 records, three minutes apart.
  std::vector<CurrentValue> curve(481);
  curve[480].kind = 99;
  ASSERT_EQ(SecondaryTwoAxisCurrentCurve(&port->State(), chart_fixture::kTwoAxes, kDay, 0, 24, 1,
                                         curve.data()),
            kChartOk);
  EXPECT_EQ(curve[480].kind, 99);
  for (int32_t k = 0; k < 480; k += 60) {
    EXPECT_EQ(SecondsOf(curve[k].time), 180 * k) << k;
    // The reference's speed v times v / its maximum 2, times the factor.
    const double turn = M_PI * k / 120.0;
    const double reference = std::hypot(2 * std::cos(turn), 0.5 * std::sin(turn));
    EXPECT_NEAR(curve[k].speed, 0.5 * reference * reference / 2, 0.03) << k;
  }
  std::vector<CurrentValue> plain(481);
  plain[480].kind = 99;
  auto reference = Ellipse();
  ASSERT_EQ(TwoAxisCurrentCurve(&reference->State(), reference->Source(), kDay, 0, 24, 1,
                                plain.data()),
            kChartOk);
  EXPECT_EQ(plain[480].kind, 99);
  EXPECT_EQ(plain[479].time, 235700);
}

TEST(ChartCurrentVectors, ASecondaryWithoutDirectionsHasNone) {
  auto port = SecondaryEllipse(std::nullopt, std::nullopt);
  CurrentValue v{};
  ASSERT_EQ(SecondaryTwoAxisCurrentAt(&port->State(), chart_fixture::kTwoAxes, kDay, 120000, &v),
            kChartOk);
  EXPECT_EQ(v.direction, -1);
  EXPECT_GT(v.speed, 1);
}

TEST(ChartCurrentVectors, AReferenceMaximumOfZeroIsRefused) {
  auto port = SecondaryEllipse(0, 180);
  StationCalcState& s = port->State();
  s.maximumFloodSpeed = 0;
  s.maximumEbbSpeed = -2;
  s.slackOffset = 0;
  CurrentValue v{};
  v.kind = 42;
  EXPECT_EQ(SecondaryCurrentAt(&s, chart_fixture::kTwoAxes, Utc(kDay, 0), &v), kTideNoEvent);
  ASSERT_EQ(SecondaryCurrentAt(&s, chart_fixture::kTwoAxes, Utc(kDay, 60000), &v), kChartOk);
  EXPECT_EQ(v.kind, kEbbing);
}

}  // namespace current_vectors_test
