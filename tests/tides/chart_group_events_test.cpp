// High and low waters, secondary-port differences and tide curves of
// group-table ports: day lists on made-up curves whose turning points are
// known, the secondary differences on their own, and whole days of a port.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <numbers>
#include <vector>

#include "charts/kernel/chart_values.h"
#include "group_port.h"
#include "tides/chart/tide_calendar.h"
#include "tides/chart/tide_status.h"

namespace group_events_test {

using namespace tides::chart;
using group_port::kHarbour;
using group_port::kMissing;
using group_port::MakePort;
using group_port::MakeSecondary;
using group_port::Packed;
using group_port::Seconds;

// ---- day lists on made-up curves -------------------------------------------------------

// The curve the searches walk in these tests: a height of kernel seconds.
std::function<double(int64_t)> gShape;

ChartStatus ShapeCurve(int64_t t, GlobalTideStruct*, int32_t mode, double* out) {
  *out = mode == kCurveHeight ? gShape(t) : (gShape(t + 420) - gShape(t)) / 420;
  return kChartOk;
}

// A cosine of the period with its high water at `high`.
std::function<double(int64_t)> Cosine(int64_t high, double period, double amplitude = 1) {
  return [=](int64_t t) {
    return amplitude * std::cos(2 * std::numbers::pi * static_cast<double>(t - high) / period);
  };
}

constexpr double kSemidiurnal = 44712;  // 12 h 25 min 12 s
constexpr double kDiurnal = 89424;

int32_t Events(const TideValue list[kDaySlots]) {
  int32_t n = 0;
  for (uint32_t s = 0; s < kDaySlots; ++s) n += list[s].kind != kNoTideEvent;
  return n;
}

// The events a list keeps, in order.
std::vector<TideValue> Kept(const TideValue list[kDaySlots]) {
  std::vector<TideValue> out;
  for (uint32_t s = 0; s < kDaySlots; ++s) {
    if (list[s].kind != kNoTideEvent) out.push_back(list[s]);
  }
  return out;
}

TEST(ChartGroupDayList, SemidiurnalAndDiurnalDays) {
  auto p = MakePort(kHarbour);
  const int32_t date = Packed(10, 3, 2006);
  const int64_t mid0 = Seconds(0, date, 0);
  const struct {
    double period;
    int32_t events;
  } cases[] = {{kSemidiurnal, 4}, {kDiurnal, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    // High water at 03:00.
    gShape = Cosine(mid0 + 3 * 3600, c.period);
    TideValue list[kDaySlots];
    ASSERT_EQ(ListDayHighsAndLows(&p->port, true, date, list, ShapeCurve), kChartOk);
    EXPECT_EQ(Events(list), c.events);
    EXPECT_EQ(list[c.events].kind, kNoTideEvent);
    for (int32_t i = 0; i < c.events; ++i) {
      EXPECT_EQ(list[i].kind, i % 2 == 0 ? kHighWater : kLowWater);
      const double exact = 3 * 3600 + i * c.period / 2;
      EXPECT_NEAR(HhmmssToSeconds(list[i].time), exact, 60) << i;
      EXPECT_NEAR(list[i].height, i % 2 == 0 ? 1 : -1, 1e-4);
    }
  }
}

TEST(ChartGroupDayList, AStandardEventJustBeforeMidnightIsDropped) {
  // A port 20 seconds behind UTC: the high water at a whole minute of UTC,
  // the query date's midnight, is 23:59:40 of the day before on its clock.
  auto p = MakePort(kHarbour, -20);
  const int32_t date = Packed(10, 3, 2006);
  const int64_t utcMidnight = Seconds(0, date, 0);
  gShape = Cosine(utcMidnight, kSemidiurnal);
  TideValue list[kDaySlots];
  ASSERT_EQ(ListDayHighsAndLows(&p->port, true, date, list, ShapeCurve), kChartOk);
  // The dropped high water's slot is kind 6; the date's own events follow.
  EXPECT_EQ(list[0].kind, kNoTideEvent);
  EXPECT_EQ(list[0].time, -20);
  EXPECT_EQ(list[1].kind, kLowWater);
  EXPECT_EQ(list[2].kind, kHighWater);
  EXPECT_EQ(list[3].kind, kLowWater);
  EXPECT_EQ(list[4].kind, kNoTideEvent);
  EXPECT_EQ(Events(list), 3);
}

TEST(ChartGroupDayList, ASecondHighWaterWithinSixHours) {
  auto p = MakePort(kHarbour);
  const int32_t date = Packed(10, 3, 2006);
  const int64_t mid0 = Seconds(0, date, 0);
  const int64_t first = mid0 + 4 * 3600, second = first + 5400;
  for (double later : {0.8, 1.2}) {
    SCOPED_TRACE(later);
    // Two peaks 90 minutes apart: the search, an hour on from the first,
    // meets the second before any low water.
    gShape = [=](int64_t t) {
      const auto bump = [](double d) { return std::exp(-(d / 900) * (d / 900)); };
      return 0.3 * std::cos(2 * std::numbers::pi * static_cast<double>(t - first - 2700) /
                            kSemidiurnal) +
             bump(static_cast<double>(t - first)) + later * bump(static_cast<double>(t - second));
    };
    TideValue list[kDaySlots];
    ASSERT_EQ(ListDayHighsAndLows(&p->port, true, date, list, ShapeCurve), kChartOk);
    int32_t highs = 0;
    for (const TideValue& e : list) {
      if (e.kind != kHighWater) continue;
      const int32_t s = HhmmssToSeconds(e.time);
      if (s < 4 * 3600 - 1800 || s > 6 * 3600) continue;
      ++highs;
      const int64_t expected = later > 1 ? second : first;
      EXPECT_NEAR(s, expected - mid0, 120);
    }
    EXPECT_EQ(highs, 1);
  }
}

// A secondary port of fixed differences: high water 30 minutes later, low
// water an hour earlier; high waters of the standard port at 23:50 of the
// day before and 23:45 of the date.
TEST(ChartGroupDayList, SecondaryEventsMovedIntoAndOutOfTheDay) {
  auto p = MakePort(kHarbour);
  MakeSecondary(p->port, 1800, -3600);
  const int32_t date = Packed(10, 3, 2006);
  const int64_t mid0 = Seconds(0, date, 0);
  gShape = Cosine(mid0 - 600, (86400 - 900 + 600) / 2.0);
  TideValue list[kDaySlots];
  ASSERT_EQ(ListDayHighsAndLows(&p->port, false, date, list, ShapeCurve), kChartOk);
  // 23:50 (-1000) + 30 min: 00:20, kept.
  EXPECT_EQ(list[0].kind, kHighWater);
  EXPECT_EQ(list[0].time, 2000);
  EXPECT_EQ(list[1].kind, kLowWater);
  EXPECT_EQ(list[2].kind, kHighWater);
  EXPECT_EQ(list[3].kind, kLowWater);
  // 23:45 + 30 min: past 23:59:59, dropped.
  EXPECT_EQ(list[4].kind, kNoTideEvent);
  EXPECT_EQ(list[4].time, 1500 + 240000);
}

// ---- the differences on their own ------------------------------------------------------

TideValue Event(uint8_t kind, int32_t time, double height = 2) {
  return TideValue{kind, time, height};
}

TEST(ChartGroupSecondary, InterpolatedTimeDifferences) {
  auto p = MakePort(kHarbour);
  MakeSecondary(p->port, 600, 600);
  p->port.ownSource = 0x80 | kInterpolatedTimes;
  p->port.highWaterTimes[0] = 0;
  p->port.highWaterTimes[1] = 21600;
  p->port.highWaterDifferences[1] = 1800;
  const struct {
    int32_t time, moved;
  } cases[] = {
      {100000, 101640},   // between (21600, D2) and (43200, D1)
      {30000, 32000},     // (0, D1) .. (21600, D2)
      {150000, 152000},   // (43200, D1) .. (64800, D2)
      {200000, 202320},   // (64800, D2) .. (86400, D1)
      {-1000, 33},        // 23:50 of the day before: a day later, then back
      {250000, 251320},   // 01:00 of the next day
  };
  for (const auto& c : cases) {
    TideValue e = Event(kHighWater, c.time);
    ASSERT_EQ(InterpolateTimeDifference(&p->port, &e, true), kChartOk) << c.time;
    EXPECT_EQ(e.kind, kHighWater);
    EXPECT_EQ(e.time, c.moved) << c.time;
  }
}

TEST(ChartGroupSecondary, ReferenceTimesWithoutWindowsGiveNoEvent) {
  const struct {
    double T1, T2;
  } cases[] = {{0, 0}, {30000, 20000}, {0, 43200}, {1000, 50000}};
  for (const auto& c : cases) {
    auto p = MakePort(kHarbour);
    MakeSecondary(p->port, 600, 600);
    p->port.ownSource = 0x80 | kInterpolatedTimes;
    p->port.lowWaterTimes[0] = c.T1;
    p->port.lowWaterTimes[1] = c.T2;
    p->port.lowWaterDifferences[1] = 1200;
    TideValue e = Event(kLowWater, 100000);
    EXPECT_EQ(InterpolateTimeDifference(&p->port, &e, false), kChartOk);
    EXPECT_EQ(e.kind, kNoTideEvent) << c.T1 << " " << c.T2;
  }
}

TEST(ChartGroupSecondary, MissingTimeDifferencesGiveNoEvent) {
  auto p = MakePort(kHarbour);
  MakeSecondary(p->port, kMissing, 900);
  TideValue high = Event(kHighWater, 120000), low = Event(kLowWater, 120000);
  EXPECT_EQ(ApplySecondaryTimeDifference(&p->port, Packed(1, 1, 2007), &high), kChartOk);
  EXPECT_EQ(high.kind, kNoTideEvent);
  EXPECT_EQ(ApplySecondaryTimeDifference(&p->port, Packed(1, 1, 2007), &low), kChartOk);
  EXPECT_EQ(low.kind, kLowWater);
  EXPECT_EQ(low.time, 121500);
  EXPECT_EQ(ApplySecondaryTimeDifference(&p->port, Packed(1, 1, 2007), &high), kTideUnusableData);
  // A difference no packed time can hold.
  p->port.lowWaterDifferences[0] = 1e30;
  low = Event(kLowWater, 120000);
  EXPECT_EQ(ApplySecondaryTimeDifference(&p->port, Packed(1, 1, 2007), &low), kChartOk);
  EXPECT_EQ(low.kind, kNoTideEvent);
}

TEST(ChartGroupSecondary, HeightDifferencesBetweenSpringsAndNeaps) {
  auto p = MakePort(kHarbour);
  MakeSecondary(p->port, 0, 0);
  GlobalTideStruct& g = p->port;
  // dMHWS, dMHWN, dMLWN, dMLWS.
  const double d[4] = {0.5, 0.1, -0.2, 0.2};
  for (int i = 0; i < 4; ++i) g.heightDifferences[i] = d[i];
  g.groupFlags = kSeasonalLevelFlag;
  for (uint32_t m = 0; m < kMonths; ++m) {
    g.seasonalLevel[m] = 0.01 * m;
    g.secondarySeasonalLevel[m] = 0.1 * m;
  }
  // On 31 March the high water at 25:00 belongs to April.
  TideValue high = Event(kHighWater, 250000, 3.5), low = Event(kLowWater, 60000, 0.5);
  ASSERT_EQ(ApplySecondaryHeightDifference(&g, Packed(31, 3, 2006), &high), kChartOk);
  EXPECT_NEAR(high.height, 3.5 + 0.1 + 0.5 * 0.4 - 0.02 + 0.3, 1e-12);
  ASSERT_EQ(ApplySecondaryHeightDifference(&g, Packed(31, 3, 2006), &low), kChartOk);
  EXPECT_NEAR(low.height, 0.5 + 0.2 + 0.5 * -0.4 - 0.02 + 0.2, 1e-12);
  // Equal reference heights of the event's kind.
  g.standardHeights[1] = 4;
  high = Event(kHighWater, 120000, 3.5);
  EXPECT_EQ(ApplySecondaryHeightDifference(&g, Packed(31, 3, 2006), &high), kTideNoTurn);
  low = Event(kLowWater, 60000, 0.5);
  EXPECT_EQ(ApplySecondaryHeightDifference(&g, Packed(31, 3, 2006), &low), kChartOk);
  g.standardHeights[2] = 0;
  EXPECT_EQ(ApplySecondaryHeightDifference(&g, Packed(31, 3, 2006), &low), kTideNoTurn);
  // A missing reference height of the kind: no event.
  g.standardHeights[0] = kMissing;
  high = Event(kHighWater, 120000, 3.5);
  EXPECT_EQ(ApplySecondaryHeightDifference(&g, Packed(31, 3, 2006), &high), kChartOk);
  EXPECT_EQ(high.kind, kNoTideEvent);
}

TEST(ChartGroupSecondary, WhichHeightDifferencesEachKindNeeds) {
  const double x = kMissing;
  const struct {
    double d[4];  // dMHWS, dMHWN, dMLWN, dMLWS
    bool high, low;
  } cases[] = {
      {{1, 1, 1, 1}, true, true},
      {{1, x, 1, 1}, false, true},
      {{1, x, x, x}, false, false},
      {{1, 1, x, 1}, true, false},
      {{1, 1, 1, x}, true, false},
      {{x, 1, 1, 1}, false, true},
      {{x, x, x, x}, false, false},
      {{x, x, x, 1}, false, false},
      {{1, x, x, 1}, true, true},  // springs only: completed
  };
  for (const auto& c : cases) {
    auto p = MakePort(kHarbour);
    MakeSecondary(p->port, 0, 0);
    for (int i = 0; i < 4; ++i) p->port.heightDifferences[i] = c.d[i];
    TideValue high = Event(kHighWater, 10000), low = Event(kLowWater, 10000);
    EXPECT_EQ(CheckSecondaryHeightDifferences(&p->port, &high), kChartOk);
    EXPECT_EQ(CheckSecondaryHeightDifferences(&p->port, &low), kChartOk);
    SCOPED_TRACE(::testing::Message() << IsMissingValue(c.d[0]) << IsMissingValue(c.d[1])
                                      << IsMissingValue(c.d[2]) << IsMissingValue(c.d[3]));
    EXPECT_EQ(high.kind == kHighWater, c.high);
    EXPECT_EQ(low.kind == kLowWater, c.low);
  }
}

TEST(ChartGroupSecondary, OnlySpringsDifferencesFollowTheSpringsLine) {
  auto p = MakePort(kHarbour);
  MakeSecondary(p->port, 0, 0);
  GlobalTideStruct& g = p->port;
  g.heightDifferences[0] = 0.6;   // at MHWS 4
  g.heightDifferences[1] = kMissing;
  g.heightDifferences[2] = kMissing;
  g.heightDifferences[3] = -0.2;  // at MLWS 0
  TideValue high = Event(kHighWater, 120000, 3), low = Event(kLowWater, 60000, 1);
  CheckSecondaryHeightDifferences(&g, &high);
  // Kept in the port record for the rest of the query.
  EXPECT_EQ(g.heightDifferences[1], -0.2);
  EXPECT_EQ(g.heightDifferences[2], 0.6);
  EXPECT_EQ(g.standardHeights[1], 0);
  EXPECT_EQ(g.standardHeights[2], 4);
  CheckSecondaryHeightDifferences(&g, &low);
  ASSERT_EQ(ApplySecondaryHeightDifference(&g, Packed(1, 6, 2006), &high), kChartOk);
  ASSERT_EQ(ApplySecondaryHeightDifference(&g, Packed(1, 6, 2006), &low), kChartOk);
  // The line through (0, -0.2) and (4, 0.6): 0.2 a metre.
  EXPECT_NEAR(high.height, 3 + -0.2 + 0.2 * 3, 1e-12);
  EXPECT_NEAR(low.height, 1 + -0.2 + 0.2 * 1, 1e-12);
}

TEST(ChartGroupSecondary, EqualStandardHeightsGiveNoScale) {
  const TideValue previousP = Event(kHighWater, 0, 2), nextP = Event(kLowWater, 60000, 2);
  const TideValue previousS = Event(kHighWater, 1000, 3), nextS = Event(kLowWater, 61000, 1);
  double h = -7;
  EXPECT_EQ(ScaleSecondaryHeight(2, previousP, nextP, previousS, nextS, &h), kTideNoTurn);
  EXPECT_EQ(h, -7);
  const TideValue lower = Event(kLowWater, 60000, 0);
  ASSERT_EQ(ScaleSecondaryHeight(0.5, previousP, lower, previousS, nextS, &h), kChartOk);
  EXPECT_DOUBLE_EQ(h, 1 + 0.25 * 2);
}

// ---- whole days of a port --------------------------------------------------------------

// The usual tide-table reckoning for a secondary port: time differences
// read off between the standard port's reference times (repeating every
// 12 hours), height differences between its springs and neaps heights,
// the seasonal changes of both ports.
struct TableReckoning {
  double T[2], D[2];
  double springs, neaps, dSprings, dNeaps;

  double TimeDifference(double a) const {
    std::vector<std::pair<double, double>> points;
    for (int k = -1; k <= 2; ++k) {
      for (int i = 0; i < 2; ++i) points.push_back({T[i] + 43200.0 * k, D[i]});
    }
    std::sort(points.begin(), points.end());
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      if (points[i].first <= a && a < points[i + 1].first) {
        const double share = (a - points[i].first) / (points[i + 1].first - points[i].first);
        return points[i].second + share * (points[i + 1].second - points[i].second);
      }
    }
    ADD_FAILURE() << "no reference times around " << a;
    return 0;
  }
  double HeightDifference(double h) const {
    return dNeaps + (h - neaps) / (springs - neaps) * (dSprings - dNeaps);
  }
};

TEST(ChartGroupWholeDay, ASecondaryPortAsATideTableWorksIt) {
  auto p = MakePort(kHarbour);
  GlobalTideStruct& g = p->port;
  MakeSecondary(g, 0, 0);
  g.ownSource = 0x80 | kInterpolatedTimes;
  const TableReckoning high{{0, 21600}, {1200, 2400}, 3.0, 2.2, 0.3, 0.1};
  const TableReckoning low{{10800, 32400}, {-600, -1500}, 0.2, 0.9, -0.1, 0.05};
  const double heights[4] = {high.springs, high.neaps, low.neaps, low.springs};
  const double differences[4] = {high.dSprings, high.dNeaps, low.dNeaps, low.dSprings};
  for (int i = 0; i < 4; ++i) {
    g.standardHeights[i] = heights[i];
    g.heightDifferences[i] = differences[i];
  }
  for (int i = 0; i < 2; ++i) {
    g.highWaterTimes[i] = high.T[i];
    g.highWaterDifferences[i] = high.D[i];
    g.lowWaterTimes[i] = low.T[i];
    g.lowWaterDifferences[i] = low.D[i];
  }
  g.groupFlags = kSeasonalLevelFlag;
  for (uint32_t m = 0; m < kMonths; ++m) {
    g.seasonalLevel[m] = 0.02;
    g.secondarySeasonalLevel[m] = -0.03;
  }
  // The standard port's events of days 1 .. 30 of April.
  std::vector<std::vector<TideValue>> days(31);
  for (int32_t day = 1; day <= 30; ++day) {
    TideStruct d{};
    ASSERT_EQ(LoadTideStructForDate(&g, Packed(day, 4, 2006), 0, &d), kChartOk);
    TideValue list[kDaySlots];
    ASSERT_EQ(ListDayHighsAndLows(&g, true, Packed(day, 4, 2006), list), kChartOk);
    days[day] = Kept(list);
    ASSERT_GE(days[day].size(), 3u);
  }
  // Days whose own and neighbouring events keep an hour from midnight, so
  // that no difference moves one across it.
  const auto clear = [&](int32_t day) {
    return HhmmssToSeconds(days[day].front().time) > 3600 &&
           HhmmssToSeconds(days[day].back().time) < 86400 - 3600;
  };
  int32_t compared = 0;
  for (int32_t day = 2; day <= 29; ++day) {
    if (!clear(day - 1) || !clear(day) || !clear(day + 1)) continue;
    const int32_t date = Packed(day, 4, 2006);
    TideStruct secondaryDay{};
    TideValue slots[kDaySlots];
    ASSERT_EQ(LoadTideStructForDate(&g, date, 0, &secondaryDay), kChartOk);
    ASSERT_EQ(ListDayHighsAndLows(&g, false, date, slots), kChartOk);
    const std::vector<TideValue> secondary = Kept(slots);
    std::vector<TideValue> expected;
    for (const TideValue& e : days[day]) {
      const TableReckoning& r = e.kind == kHighWater ? high : low;
      const double a = HhmmssToSeconds(e.time);
      const double moved = std::trunc(a + r.TimeDifference(a));
      // Only days whose events stay well inside the day are compared.
      ASSERT_GT(moved, 0);
      ASSERT_LT(moved, 86400);
      expected.push_back({e.kind, SecondsToHhmmss(static_cast<int32_t>(moved)),
                          e.height + r.HeightDifference(e.height) - 0.02 - 0.03});
    }
    SCOPED_TRACE(day);
    ASSERT_EQ(secondary.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(secondary[i].kind, expected[i].kind);
      EXPECT_NEAR(HhmmssToSeconds(secondary[i].time), HhmmssToSeconds(expected[i].time), 1);
      EXPECT_NEAR(secondary[i].height, expected[i].height, 1e-9);
      ++compared;
    }
  }
  EXPECT_GE(compared, 20);
}

// The best of the port's minute heights within 30 minutes of a time.
double MinuteExtreme(GlobalTideStruct& g, int64_t t, bool high) {
  double best = high ? -1e9 : 1e9;
  for (int64_t s = t - 1800; s <= t + 1800; s += 60) {
    double h = 0;
    EXPECT_EQ(ComputeTideHeight(s, &g, &h), kChartOk);
    best = high ? std::max(best, h) : std::min(best, h);
  }
  return best;
}

TEST(ChartGroupWholeDay, DaysAcrossThe2038BoundaryGiveFullLists) {
  auto p = MakePort(kHarbour);
  for (int32_t day : {18, 19}) {
    const int32_t date = Packed(day, 1, 2038);
    SCOPED_TRACE(date);
    ASSERT_EQ(LoadTideStructForDate(&p->port, date, 0, &p->day), kChartOk);
    TideValue slots[kDaySlots];
    ASSERT_EQ(ListDayHighsAndLows(&p->port, true, date, slots), kChartOk);
    const std::vector<TideValue> list = Kept(slots);
    const int32_t n = static_cast<int32_t>(list.size());
    EXPECT_GE(n, 3);
    int32_t previous = -1;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t s = HhmmssToSeconds(list[i].time);
      EXPECT_GT(s, previous);
      previous = s;
      if (i > 0) {
        EXPECT_NE(list[i].kind, list[i - 1].kind);
      }
      // Each is the extreme of the port's own curve about it.
      const int64_t t = Seconds(0, date, list[i].time);
      EXPECT_NEAR(list[i].height, MinuteExtreme(p->port, t, list[i].kind == kHighWater), 1e-9);
      EXPECT_GT(t, int64_t{2147483647} - 2 * 86400);
    }
  }
}

TEST(ChartGroupWholeDay, HighWaterTimesAndSurroundingEvents) {
  auto p = MakePort(kHarbour, -18000);
  const int32_t date = Packed(5, 9, 2007);
  ASSERT_EQ(LoadTideStructForDate(&p->port, date, 0, &p->day), kChartOk);
  p->context.station.localTimeOffset = -18000;
  TideValue slots[kDaySlots];
  ASSERT_EQ(ListDayHighsAndLows(&p->port, true, date, slots), kChartOk);
  const std::vector<TideValue> list = Kept(slots);
  ASSERT_GE(list.size(), 2u);
  int32_t count = 0;
  int64_t times[3];
  ASSERT_EQ(ListHighWaterTimes(&p->port, date, &count, times), kChartOk);
  int32_t k = 0;
  for (const TideValue& e : list) {
    if (e.kind != kHighWater) continue;
    ASSERT_LT(k, count);
    EXPECT_EQ(times[k++], Seconds(-18000, date, e.time));
  }
  EXPECT_EQ(k, count);
  // Around the time halfway between the day's first two events.
  const int32_t a = HhmmssToSeconds(list[0].time), b = HhmmssToSeconds(list[1].time);
  TideValue previous{}, next{};
  ASSERT_EQ(FindSurroundingExtremes(&p->port, date, SecondsToHhmmss((a + b) / 2), &previous,
                                    &next),
            kChartOk);
  EXPECT_EQ(previous.kind, list[0].kind);
  EXPECT_EQ(previous.time, list[0].time);
  EXPECT_EQ(next.time, list[1].time);
  EXPECT_EQ(next.height, list[1].height);
  // Just after midnight the previous event lies in the day before.
  ASSERT_EQ(FindSurroundingExtremes(&p->port, date, 100, &previous, &next), kChartOk);
  EXPECT_LT(previous.time, 100);
  EXPECT_GE(HhmmssToSeconds(next.time), 60);
}

TEST(ChartGroupWholeDay, SecondaryHeightsRunThroughTheSecondaryEvents) {
  auto p = MakePort(kHarbour);
  MakeSecondary(p->port, 1500, -900);
  p->port.heightDifferences[0] = p->port.heightDifferences[1] = 0.4;
  p->port.heightDifferences[2] = p->port.heightDifferences[3] = -0.1;
  const int32_t date = Packed(12, 5, 2006);
  ASSERT_EQ(LoadTideStructForDate(&p->port, date, 0, &p->day), kChartOk);
  TideValue slots[kDaySlots];
  ASSERT_EQ(ListDayHighsAndLows(&p->port, false, date, slots), kChartOk);
  const std::vector<TideValue> list = Kept(slots);
  ASSERT_GE(list.size(), 3u);
  for (size_t i = 0; i < list.size(); ++i) {
    TideValue at{};
    ASSERT_EQ(GroupTideAtTime(&p->port, false, date, list[i].time, &at), kChartOk);
    EXPECT_EQ(at.time, list[i].time);
    // Within what whole-degree phases give over a few minutes.
    EXPECT_NEAR(at.height, list[i].height, 0.02) << i;
  }
  // Halfway between a high and a low water, halfway between their heights.
  const int32_t mid = (HhmmssToSeconds(list[0].time) + HhmmssToSeconds(list[1].time)) / 2;
  TideValue half{};
  ASSERT_EQ(SecondaryTideAtTime(&p->port, date, SecondsToHhmmss(mid), &half), kChartOk);
  EXPECT_NEAR(half.height, (list[0].height + list[1].height) / 2, 0.15);
  // Without its differences the port has no secondary height.
  p->port.highWaterDifferences[0] = kMissing;
  EXPECT_EQ(SecondaryTideAtTime(&p->port, date, SecondsToHhmmss(mid), &half), kTideUnusableData);
}

// ---- curves ----------------------------------------------------------------------------

TEST(ChartGroupCurve, SamplesEveryStepAndNoMoreThanPromised) {
  auto p = MakePort(kHarbour);
  TideStruct callers{};
  p->port.day = &callers;
  const int32_t date = Packed(2, 2, 2006);
  const struct {
    int32_t hours;
    uint16_t step;
    int32_t samples;
  } cases[] = {{25, 1, 500}, {1, 7, 2}, {3, 20, 3}, {2, 3, 13}, {0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hours << " h step " << c.step);
    p->port.day = &callers;
    std::vector<TideValue> out(c.samples + 2, TideValue{9, -1, -1});
    ASSERT_EQ(GroupTideCurve(&p->port, true, date, 60000, c.hours, c.step, out.data()),
              kChartOk);
    EXPECT_EQ(out[c.samples].kind, 9);
    EXPECT_EQ(p->port.day, &callers);
    TideStruct day{};
    for (int32_t i = 0; i < c.samples; ++i) {
      int32_t d = 0, t = 0;
      ASSERT_EQ(ChartSecondsToDateTime(0, &d, &t, Seconds(0, date, 60000) + i * c.step * 180), 0);
      ASSERT_EQ(LoadTideStructForDate(&p->port, d, t, &day), kChartOk);
      TideValue v{};
      ASSERT_EQ(GroupTideAtTime(&p->port, true, d, t, &v), kChartOk);
      EXPECT_EQ(out[i].time, t);
      EXPECT_EQ(out[i].kind, v.kind);
      EXPECT_DOUBLE_EQ(out[i].height, v.height);
    }
  }
  TideValue one{};
  EXPECT_EQ(GroupTideCurve(&p->port, true, date, 0, 1, 0, &one), kTideZeroStep);
}

TEST(ChartGroupCurve, SecondaryCurveFollowsItsEvents) {
  auto p = MakePort(kHarbour);
  MakeSecondary(p->port, 1500, -900);
  const int32_t date = Packed(12, 5, 2006);
  std::vector<TideValue> curve(500 + 1, TideValue{9, -1, -1});
  ASSERT_EQ(GroupTideCurve(&p->port, false, date, 0, 25, 1, curve.data()), kChartOk);
  EXPECT_EQ(curve[500].kind, 9);
  EXPECT_EQ(p->port.day, nullptr);
  TideStruct day{};
  ASSERT_EQ(LoadTideStructForDate(&p->port, date, 0, &day), kChartOk);
  TideValue slots[kDaySlots];
  ASSERT_EQ(ListDayHighsAndLows(&p->port, false, date, slots), kChartOk);
  const std::vector<TideValue> list = Kept(slots);
  ASSERT_GE(list.size(), 3u);
  for (int32_t i = 0; i < 480; ++i) {
    EXPECT_EQ(HhmmssToSeconds(curve[i].time), i * 180) << i;
    EXPECT_EQ(curve[i].kind, curve[i].height < 0 ? 3 : 2);
  }
  // Near each of the day's events the curve passes close to its height.
  for (size_t e = 0; e < list.size(); ++e) {
    const int32_t i = HhmmssToSeconds(list[e].time) / 180;
    EXPECT_NEAR(curve[i].height, list[e].height, 0.03) << e;
  }
}

// ---- a port whose height never turns ---------------------------------------------------
// CTest runs these alone as tides/bounded with a time-out of 5 s.

TEST(ChartGroupBounds, APortThatNeverTurnsEndsEverySearch) {
  auto p = MakePort({{0, 0, 0, 0}, {0, 0, 0, 0}, 2.0});
  const int32_t date = Packed(6, 6, 2006);
  ASSERT_EQ(LoadTideStructForDate(&p->port, date, 0, &p->day), kChartOk);
  double h = 0;
  int32_t kind = 0;
  int64_t t = 0;
  EXPECT_EQ(FindNextExtreme(Seconds(0, date, 0), &p->port, TideCurveFunction, &h, &kind, &t),
            kTideNoTurn);
  TideValue list[kDaySlots];
  EXPECT_EQ(ListDayHighsAndLows(&p->port, true, date, list), kTideNoTurn);
  int32_t count = 0;
  int64_t times[3];
  EXPECT_EQ(ListHighWaterTimes(&p->port, date, &count, times), kTideNoTurn);
  TideValue previous{}, next{};
  EXPECT_EQ(FindSurroundingExtremes(&p->port, date, 120000, &previous, &next), kTideNoTurn);
  MakeSecondary(p->port, 600, 600);
  EXPECT_EQ(ListDayHighsAndLows(&p->port, false, date, list), kTideNoTurn);
  std::vector<TideValue> curve(500);
  EXPECT_EQ(GroupTideCurve(&p->port, false, date, 0, 25, 1, curve.data()), kTideNoTurn);
  ASSERT_EQ(LoadTideStructForDate(&p->port, date, 0, &p->day), kChartOk);
  EXPECT_EQ(SecondaryTideCurve(&p->port, date, 0, 25, 1, curve.data()), kTideNoTurn);
  TideValue value{};
  EXPECT_EQ(SecondaryTideAtTime(&p->port, date, 0, &value), kTideNoTurn);
  // The standard curve needs no turning point: it is the level throughout.
  ASSERT_EQ(GroupTideCurve(&p->port, true, date, 0, 25, 5, curve.data()), kChartOk);
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(curve[i].height, 2.0);
}

}  // namespace group_events_test
