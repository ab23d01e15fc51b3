// Tidal streams of the charts: the event hours and classification of a
// hand-worked table, the spring-neap blend on known moon phases, the
// stream at a time against the rows of the table and the standard port's
// high waters, the day's events and the curve's states. Streams have no
// outside oracle: the expected values are worked from the rows by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "query_chart.h"
#include "tides/chart/chart_queries.h"
#include "tides/chart/constituent_events.h"
#include "tides/chart/group_events.h"
#include "tides/chart/moon_phases.h"
#include "tides/chart/station_decoders.h"
#include "tides/chart/tidal_streams.h"
#include "tides/chart/tide_calendar.h"

namespace chart_streams_test {

using namespace tides::chart;
using query_chart::QueryChart;

// The fixture table's rows (query_chart::Streams) as the decoder leaves
// them.
CurrentStruct TableOf(const chart_fixture::HourlyStreams& s) {
  CurrentStruct t{};
  t.zoneOffset = s.zoneMinutes * 60;
  for (uint32_t i = 0; i < kStreamHours; ++i) {
    const auto& r = s.rows[i];
    t.rows[i] = {static_cast<double>(r.hour), static_cast<double>(r.direction1),
                 static_cast<double>(static_cast<float>(r.rate1)),
                 static_cast<double>(r.direction2),
                 static_cast<double>(static_cast<float>(r.rate2))};
  }
  return t;
}

// The spring rates of query_chart::Streams; neap rates are half of them.
constexpr double kSpring[13] = {0.2, 1.0, 2.0, 3.0, 2.0, 1.0, 0.1, 1.2, 2.2, 3.2, 2.2, 1.2, 0.3};

double Rate(int32_t hour, const SpringNeap& moon) {
  return StreamAtHour(TableOf(query_chart::Streams()), hour, moon).speed;
}

// A group port of the chart decoded as the stream queries' standard port.
class StandardPort {
 public:
  StandardPort(ChartPortContext& c, uint32_t at) {
    port.context = &c;
    StationHeader h{};
    EXPECT_EQ(ChartReadStationHeader(&c, station_charts::kTideService, at, &h), kChartOk);
    EXPECT_EQ(DecodeTideGroups(&port, station_charts::kTideService, at, 0, h.dataLength,
                               h.source),
              kChartOk);
  }

  std::vector<int64_t> HighWaters(int32_t date) {
    TideStruct day{};
    EXPECT_EQ(LoadTideStructForDate(&port, date, 0, &day), kChartOk);
    int32_t count = 0;
    int64_t times[3] = {};
    EXPECT_EQ(ListHighWaterTimes(&port, date, &count, times), kChartOk);
    port.day = nullptr;
    return {times, times + count};
  }

  GlobalTideStruct port{};
};

int64_t Seconds(int32_t date) {
  int64_t s = 0;
  EXPECT_EQ(ChartDateTimeToSeconds(0, date, 0, &s), 0);
  return s;
}

int32_t Clock(int64_t seconds) {
  int32_t date = 0, time = 0;
  EXPECT_EQ(ChartSecondsToDateTime(0, &date, &time, seconds), 0);
  return time;
}

TEST(ChartStreamHours, TheFixtureTableHasItsSlacksAndMaximaWhereItsRatesTurn) {
  const CurrentStruct t = TableOf(query_chart::Streams());
  StreamEventHours h;
  for (double ratio : {0.0, 0.5, 1.0}) {
    ASSERT_EQ(FindStreamEventHours(t, {kFullMoon, ratio}, &h), kChartOk);
    EXPECT_EQ(h.slackBeforeFlood, -6);
    EXPECT_EQ(h.flood, -3);
    EXPECT_EQ(h.slackBeforeEbb, 0);
    EXPECT_EQ(h.ebb, 3);
  }
  // Rates that never turn put two events on one hour.
  CurrentStruct rising = t;
  for (int i = 0; i < 13; ++i) rising.rows[i].rate1 = rising.rows[i].rate2 = i;
  EXPECT_EQ(FindStreamEventHours(rising, {kFullMoon, 1}, &h), kStreamEventsCoincide);
}

TEST(ChartStreamHours, RowChecks) {
  CurrentStruct t = TableOf(query_chart::Streams());
  EXPECT_EQ(CheckStreamTable(t), kChartOk);
  CurrentStruct flat = t;
  for (auto& row : flat.rows) row.rate1 = 1.5;
  EXPECT_EQ(CheckStreamTable(flat), kStreamFlatTable);
  t.rows[7].direction1 = -1;
  EXPECT_EQ(CheckStreamTable(t), kTideUnusableData);
}

TEST(ChartStreamHours, RecordsAreClassifiedByTheirHour) {
  const StreamEventHours hours{-6, -3, 0, 3};
  struct Case {
    int32_t hour;
    uint8_t kind;
  };
  for (const Case& k : {Case{-3, kMaximumFlood}, Case{0, kSlackBeforeEbb}, Case{3, kMaximumEbb},
                        Case{1, kStreamValue}, Case{-6, kSlackBeforeFlood},
                        Case{6, kSlackBeforeFlood}}) {
    CurrentValue r{};
    r.kind = static_cast<uint8_t>(static_cast<int8_t>(k.hour));
    ClassifyStreamRecord(&r, nullptr, hours);
    EXPECT_EQ(r.kind, k.kind) << k.hour;
  }
}

TEST(ChartStreamHours, TheSameEventAtBothEndsOfTwoCyclesIsKeptOnce) {
  auto record = [](int32_t hour, double speed) {
    CurrentValue r{};
    r.kind = static_cast<uint8_t>(static_cast<int8_t>(hour));
    r.speed = speed;
    return r;
  };
  struct Case {
    const char* what;
    StreamEventHours hours;
    double previous, next;
    uint8_t keptPrevious, keptNext;
  };
  const Case cases[] = {
      {"slack: the weaker, later", {-6, -3, 0, 3}, 0.3, 0.2, kStreamValue, kSlackBeforeFlood},
      {"slack: the weaker, earlier", {-6, -3, 0, 3}, 0.2, 0.3, kSlackBeforeFlood, kStreamValue},
      {"slack: equal, the later", {-6, -3, 0, 3}, 0.2, 0.2, kStreamValue, kSlackBeforeFlood},
      {"maximum: the stronger, later", {-3, 6, 0, 3}, 2.0, 3.0, kStreamValue, kMaximumFlood},
      {"maximum: the stronger, earlier", {-3, 6, 0, 3}, 3.0, 2.0, kMaximumFlood, kStreamValue},
  };
  for (const Case& k : cases) {
    CurrentValue previous = record(6, k.previous), next = record(-6, k.next);
    ClassifyStreamRecord(&previous, nullptr, k.hours);
    ClassifyStreamRecord(&next, &previous, k.hours);
    EXPECT_EQ(previous.kind, k.keptPrevious) << k.what;
    EXPECT_EQ(next.kind, k.keptNext) << k.what;
  }
}

TEST(ChartStreamHours, DirectionsTurnTheShortWayOnlyAcrossNorth) {
  struct Case {
    double a, b, f, expected;
  };
  const Case cases[] = {{350, 10, 0.5, 0},   {10, 350, 0.5, 0},   {350, 10, 0.25, 355},
                        {340, 20, 0.75, 10}, {10, 50, 0.5, 30},   {45, 225, 0.5, 135},
                        {225, 45, 0.25, 180}, {300, 20, 0.5, 340}, {280, 20, 0.5, 150},
                        {0, 360, 0.5, 0}};
  for (const Case& k : cases) {
    EXPECT_NEAR(InterpolateStreamDirection(k.a, k.b, k.f), k.expected, 1e-9)
        << k.a << " " << k.b << " " << k.f;
  }
}

TEST(ChartStreamMoon, RatesAreSpringRatesAfterAFullMoonAndNearlyNeapBeforeTheQuarter) {
  // July 2006: full moon on the 11th at 03:02 UTC, last quarter on the
  // 17th at 19:12.
  const CurrentStruct t = TableOf(query_chart::Streams());
  struct Case {
    int32_t date;
    double ratio;
  };
  for (const Case& k : {Case{110706, 7.0 / 8}, Case{160706, 2.0 / 8}}) {
    SpringNeap moon;
    ASSERT_EQ(ComputeSpringNeapRatio(t, k.date, 120000, &moon), kChartOk);
    EXPECT_EQ(moon.phase, kLastQuarter) << k.date;
    EXPECT_DOUBLE_EQ(moon.ratio, k.ratio) << k.date;
    // Neaps coming: ratio x spring + the rest x neap (half the spring).
    const double rate = Rate(-3, moon);
    EXPECT_NEAR(rate, k.ratio * 3.0 + (1 - k.ratio) * 1.5, 1e-6) << k.date;
  }
  // Springs coming blend the other way.
  const SpringNeap toFull{kFullMoon, 0.25};
  EXPECT_NEAR(Rate(-3, toFull), 0.75 * 3.0 + 0.25 * 1.5, 1e-6);
}

class ChartStreams : public ::testing::Test {
 protected:
  QueryChart chart;
  ChartPortContext& c = chart.Context();
  StandardPort standard{c, chart.groupAt};
  const CurrentStruct table = TableOf(query_chart::Streams());

  // A July 2006 day whose first high water lies after 06:00 and whose
  // second follows it by more than 12.2 hours.
  int32_t WideDay(std::vector<int64_t>* hw) {
    for (int32_t day = 1; day <= 31; ++day) {
      const int32_t date = day * 10000 + 706;
      *hw = standard.HighWaters(date);
      if (hw->size() >= 2 && Clock((*hw)[0]) > 60000 && (*hw)[1] - (*hw)[0] > 43920) return date;
    }
    ADD_FAILURE() << "no such day";
    return 0;
  }

  CurrentValue At(const CurrentStruct& t, int32_t date, int64_t seconds, ChartStatus expect) {
    CurrentValue v{};
    EXPECT_EQ(HourlyStreamAtTime(&standard.port, t, date, Clock(seconds), &v), expect);
    return v;
  }

  SpringNeap Moon(int32_t date, int64_t seconds) {
    SpringNeap moon;
    EXPECT_EQ(ComputeSpringNeapRatio(table, date, Clock(seconds), &moon), kChartOk);
    return moon;
  }
};

TEST_F(ChartStreams, FiveHoursBeforeTheFirstHighWaterOnlyItCounts) {
  std::vector<int64_t> hw;
  const int32_t date = WideDay(&hw);
  const int64_t t1 = hw[0];
  // Exactly five hours before: row -5 alone.
  CurrentValue v = At(table, date, t1 - 18000, kChartOk);
  SpringNeap moon = Moon(date, t1 - 18000);
  EXPECT_EQ(v.kind, kStreamValue);
  EXPECT_EQ(v.time, Clock(t1 - 18000));
  EXPECT_DOUBLE_EQ(v.direction, 45);
  EXPECT_NEAR(v.speed, Rate(-5, moon), 1e-12);
  // A second earlier the previous day's last high water comes in: from it
  // the hour is beyond +6, so the rows are -6 and -5 counted from t1, at
  // 3599/3600 of the way.
  v = At(table, date, t1 - 18001, kChartOk);
  moon = Moon(date, t1 - 18001);
  const double f = 3599.0 / 3600;
  EXPECT_NEAR(v.speed, (1 - f) * Rate(-6, moon) + f * Rate(-5, moon), 1e-12);
  EXPECT_NE(v.speed, Rate(-5, moon));
}

TEST_F(ChartStreams, BetweenTwoCyclesTheLastAndFirstRowsAreBlended) {
  std::vector<int64_t> hw;
  const int32_t date = WideDay(&hw);
  // 6.2 h after a high water that the next follows by more than 12.2 h:
  // rows +6 and -6, a fifth of the way.
  const int64_t ts = hw[0] + 22320;
  const CurrentValue v = At(table, date, ts, kChartOk);
  const SpringNeap moon = Moon(date, ts);
  EXPECT_NEAR(v.speed, 0.8 * Rate(6, moon) + 0.2 * Rate(-6, moon), 1e-9);
  EXPECT_NEAR(v.direction, 0.8 * 225 + 0.2 * 45, 1e-9);
}

TEST_F(ChartStreams, RowsAcrossNorthTurnTheShortWayAtATime) {
  std::vector<int64_t> hw;
  const int32_t date = WideDay(&hw);
  CurrentStruct t = table;
  t.rows[1].direction1 = 350;  // hour -5
  t.rows[2].direction1 = 10;   // hour -4
  t.rows[3].direction1 = 10;   // hour -3
  t.rows[4].direction1 = 50;   // hour -2
  EXPECT_NEAR(At(t, date, hw[0] - 16200, kChartOk).direction, 0, 1e-9);
  EXPECT_NEAR(At(t, date, hw[0] - 9000, kChartOk).direction, 30, 1e-9);
}

TEST_F(ChartStreams, AFlatTableGivesValuesButNoEvents) {
  std::vector<int64_t> hw;
  const int32_t date = WideDay(&hw);
  CurrentStruct flat = table;
  for (auto& row : flat.rows) row.rate1 = 1.5;
  const CurrentValue v = At(flat, date, hw[0], kStreamFlatTable);
  EXPECT_EQ(v.kind, kStreamValue);
  CurrentValue events[kStreamEventSlots];
  EXPECT_EQ(HourlyStreamEvents(&standard.port, flat, date, events), kStreamFlatTable);
  CurrentValue now{};
  EXPECT_EQ(ChartCurrentAtTime(&c, chart.flatStreams, date, 120000, &now), kStreamFlatTable);
  EXPECT_EQ(now.kind, kStreamValue);
  EXPECT_EQ(ChartCurrentEvents(&c, chart.flatStreams, date, events), kStreamFlatTable);
}

TEST_F(ChartStreams, TheDaysEventsFollowTheHighWatersAndNeverRepeatAKind) {
  for (int32_t date : {10706, 150706, 311206, 10107, 180138}) {
    SCOPED_TRACE(date);
    CurrentValue events[kStreamEventSlots];
    ASSERT_EQ(HourlyStreamEvents(&standard.port, table, date, events), kChartOk);
    std::vector<int64_t> hw = standard.HighWaters(date);
    const SpringNeap moon = Moon(date, Seconds(date));
    int32_t n = 0;
    for (int32_t i = 0; i < kStreamEventSlots; ++i) {
      const CurrentValue& e = events[i];
      if (e.kind == kNoCurrentEvent) {
        for (int32_t j = i; j < kStreamEventSlots; ++j) EXPECT_EQ(events[j].kind, kNoCurrentEvent);
        break;
      }
      ++n;
      ASSERT_LE(e.kind, kSlackBeforeEbb);
      if (i > 0) {
        EXPECT_NE(e.kind, events[i - 1].kind) << i;
        EXPECT_GT(e.time, events[i - 1].time) << i;
      }
      EXPECT_GE(e.time, 0);
      EXPECT_LE(e.time, 235959);
      // The table puts a maximum flood 3 h before the slack before ebb
      // at high water, and the maximum ebb 3 h after it.
      if (i > 0 && ((events[i - 1].kind == kMaximumFlood && e.kind == kSlackBeforeEbb) ||
                    (events[i - 1].kind == kSlackBeforeEbb && e.kind == kMaximumEbb))) {
        EXPECT_EQ(HhmmssToSeconds(e.time) - HhmmssToSeconds(events[i - 1].time), 10800) << i;
      }
      if (e.kind == kSlackBeforeEbb) {
        EXPECT_NEAR(e.speed, Rate(0, moon), 1e-9) << i;
      }
    }
    EXPECT_GE(n, 7);
    EXPECT_LE(n, 11);
    // Each of the day's high waters has its slack before ebb in the list.
    for (int64_t t : hw) {
      bool found = false;
      for (const CurrentValue& e : events) found |= e.kind == kSlackBeforeEbb && e.time == Clock(t);
      EXPECT_TRUE(found) << Clock(t);
    }
  }
}

TEST_F(ChartStreams, TheCurveRunsFloodBeforeHighWaterAndEbbAfterIt) {
  const int32_t date = 150706;
  std::vector<CurrentValue> curve(501);
  ASSERT_EQ(HourlyStreamCurve(&standard.port, table, date, 0, 25, 1, curve.data()), kChartOk);
  // Slots are 3 minutes apart from 00:00; a whole hour from high water
  // keeps its own time, within a slot of the grid.
  EXPECT_EQ(curve[0].time, 0);
  for (int32_t k = 0; k < 500; ++k) {
    ASSERT_GE(HhmmssToSeconds(curve[k].time), 180 * k) << k;
    ASSERT_LT(HhmmssToSeconds(curve[k].time), 180 * k + 180) << k;
    if (k > 0) {
      ASSERT_GT(HhmmssToSeconds(curve[k].time), HhmmssToSeconds(curve[k - 1].time));
    }
    ASSERT_TRUE(curve[k].kind == kFlooding || curve[k].kind == kEbbing) << k;
  }
  int64_t midnight = 0;
  ASSERT_EQ(ChartDateTimeToSeconds(0, date, 0, &midnight), 0);
  for (int64_t t : standard.HighWaters(date)) {
    // Whole hours from the high water are the rows themselves.
    const int64_t slot = (t - midnight) / 180;
    for (int32_t hour : {-5, -2, 2, 5}) {
      const int64_t k = slot + hour * 20;
      if (k < 0 || k >= 500) continue;
      EXPECT_EQ(curve[k].kind, hour < 0 ? kFlooding : kEbbing) << hour;
    }
  }
}

TEST_F(ChartStreams, ADiurnalStandardPortIsRefusedNotReadPastTheTable) {
  StandardPort diurnal(c, chart.diurnalAt);
  const int32_t date = 150706;
  const std::vector<int64_t> hw = diurnal.HighWaters(date);
  ASSERT_EQ(hw.size(), 1u);
  // Nine hours after its one high water no row of the table is near.
  CurrentValue v{};
  const int64_t late = hw[0] + 9 * 3600;
  int32_t lateDate = 0, lateTime = 0;
  ASSERT_EQ(ChartSecondsToDateTime(0, &lateDate, &lateTime, late), 0);
  EXPECT_EQ(HourlyStreamAtTime(&diurnal.port, table, lateDate, lateTime, &v),
            kStreamHourOutsideTable);
  CurrentValue events[kStreamEventSlots];
  EXPECT_EQ(HourlyStreamEvents(&diurnal.port, table, date, events), kStreamHourOutsideTable);
  std::vector<CurrentValue> curve(500);
  EXPECT_EQ(HourlyStreamCurve(&diurnal.port, table, date, 0, 25, 1, curve.data()),
            kStreamHourOutsideTable);
  EXPECT_EQ(ChartCurrentEvents(&c, chart.diurnalStreams, date, events), kStreamHourOutsideTable);
  EXPECT_EQ(ChartCurrentCurve(&c, chart.diurnalStreams, date, 0, 25, 1, curve.data()),
            kStreamHourOutsideTable);
  EXPECT_EQ(ChartCurrentAtTime(&c, chart.diurnalStreams, lateDate, lateTime, &v),
            kStreamHourOutsideTable);
}

TEST_F(ChartStreams, CoincidingEventHoursListOnlyTheFloodSideAndCurveStatesSix) {
  CurrentStruct rising = table;
  for (int i = 0; i < 13; ++i) rising.rows[i].rate1 = rising.rows[i].rate2 = i;
  CurrentValue events[kStreamEventSlots];
  ASSERT_EQ(HourlyStreamEvents(&standard.port, rising, 150706, events), kStreamEventsCoincide);
  for (const CurrentValue& e : events) {
    EXPECT_TRUE(e.kind == kMaximumFlood || e.kind == kSlackBeforeFlood ||
                e.kind == kNoCurrentEvent);
  }
  std::vector<CurrentValue> curve(100);
  ASSERT_EQ(HourlyStreamCurve(&standard.port, rising, 150706, 0, 5, 1, curve.data()),
            kStreamEventsCoincide);
  for (const CurrentValue& v : curve) EXPECT_EQ(v.kind, kStreamValue);
}

TEST_F(ChartStreams, ACurveStartingInTheGapBetweenCyclesStaysInTheTable) {
  // A day whose last high water comes before 17:00 and the next day's
  // first more than 12 h 6 min later: 6 h 5 min after the last one the
  // hour counted back from the next is -7, which the table has no row for.
  for (int32_t month = 7; month <= 12; ++month) {
    for (int32_t day = 1; day <= 27; ++day) {
      const int32_t date = day * 10000 + month * 100 + 6;
      const std::vector<int64_t> hw = standard.HighWaters(date);
      const std::vector<int64_t> next = standard.HighWaters(date + 10000);
      const int64_t last = hw.back();
      if (Clock(last) >= 170000 || next.front() - last <= 43560) continue;
      const int64_t start = last + 6 * 3600 + 300;
      std::vector<CurrentValue> curve(21);
      curve[20].kind = 99;
      ASSERT_EQ(
          HourlyStreamCurve(&standard.port, table, date, Clock(start), 1, 1, curve.data()),
          kChartOk);
      EXPECT_EQ(curve[20].kind, 99);
      EXPECT_EQ(curve[0].time, Clock(start));
      for (int32_t k = 0; k < 20; ++k) {
        EXPECT_TRUE(curve[k].kind == kFlooding || curve[k].kind == kEbbing) << k;
        EXPECT_TRUE(std::isfinite(curve[k].speed) && curve[k].speed >= 0) << k;
      }
      return;
    }
  }
  FAIL() << "no such day";
}

TEST_F(ChartStreams, EventsMoveWithTheUnitsLocalTime) {
  // The standard port's high waters, and the streams with them, come an
  // hour later on a clock an hour ahead of UTC.
  CurrentValue utc[kStreamEventSlots], local[kStreamEventSlots];
  ASSERT_EQ(ChartSetLocalTimeOffset(&c, 0), kChartOk);
  ASSERT_EQ(ChartCurrentEvents(&c, chart.streams, 150706, utc), kChartOk);
  ASSERT_EQ(ChartSetLocalTimeOffset(&c, 10000), kChartOk);
  ASSERT_EQ(ChartCurrentEvents(&c, chart.streams, 150706, local), kChartOk);
  int compared = 0;
  for (const CurrentValue& u : utc) {
    if (u.kind != kSlackBeforeEbb) continue;
    for (const CurrentValue& l : local) {
      if (l.kind != kSlackBeforeEbb) continue;
      const int32_t shift = HhmmssToSeconds(l.time) - HhmmssToSeconds(u.time);
      if (std::abs(shift - 3600) <= 120) ++compared;
    }
  }
  EXPECT_GE(compared, 1);
}

}  // namespace chart_streams_test
