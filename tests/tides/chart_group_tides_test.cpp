// Group-table tide ports: the group vector operations, the astronomical
// arguments, XDO arguments and nodal terms, the day constants and the height
// at a time; and the group values against the TCD's own constants
// (tools/tides/tcd_reference.py, written by the CTest fixture).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "group_port.h"
#include "station_charts.h"
#include "tide_fixture.h"
#include "tides/chart/moon_phases.h"
#include "tides/chart/station_decoders.h"
#include "tides/chart/tide_calendar.h"
#include "tides/chart/tide_status.h"

namespace group_tides_test {

using namespace tides::chart;
using group_port::kMissing;
using group_port::MakePort;
using group_port::Packed;
using group_port::Seconds;
using tides::tide_test::tCsv;
using tides::tide_test::ReferenceFolder;

// The four elements stand in the order M2, S2, K1, O1, the same order in which the port's
// amplitude and phase rows are indexed below.
GroupVector V(double a, double b, double c, double d) {
  return GroupVector{{a, b, c, d}};
}

// The checks are EXPECT rather than ASSERT, so one run reports each element that differs and not
// just the first.
void ExpectVector(const GroupVector& got, const GroupVector& want) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got.v[i], want.v[i], 1e-9) << "element " << i;
}

// ---- group vector operations ---------------------------------------------------------

TEST(ChartGroupVectors, RoundingTakesWholeDegreesIntoOneTurn) {
  // The expected values match adding a half and dropping the fraction toward zero, not rounding
  // down: -10.7 becomes -10.2, then -10, then 350, where rounding to the nearest degree would give
  // 349. A result of 360 folds to 0, as 359.6 shows.
  ExpectVector(RoundGroupVector(V(-10.7, 359.6, 0.4, 720.5)), V(350, 0, 0, 1));
  // 1e12 does not fit a 32-bit integer, so this element fails if the degrees pass through one
  // before the turns are removed; 1e12 leaves 280 after whole turns.
  ExpectVector(RoundGroupVector(V(-0.4, -359.6, 1e12 + 0.25, 180.5)), V(0, 1, 280, 181));
}

TEST(ChartGroupVectors, DailyAdvanceIsUnwrappedAboveItsSpecies) {
  // M2 and S2 advance about 700 degrees a day, K1 and O1 about 360.
  ExpectVector(UnwrapDailyAdvance(V(-24.4, 720, -25.4, 300)), V(695.6, 720, 334.6, 660));
  // Whole turns are added until the value lies above 600 for M2 and S2 and above 300 for K1 and
  // O1, and a value exactly on the bound is still raised: 600 gives 960, and 300 above gives 660,
  // while 300.5 stays. -2000 needs eight turns, since seven reach only 520.
  ExpectVector(UnwrapDailyAdvance(V(600, -2000, 300.5, -1e6)),
               V(960, 880, 300.5, -1e6 + 360 * 2779));
}

TEST(ChartGroupVectors, ElementwiseOperationsAndSelections) {
  ExpectVector(AddGroupVectors(V(1, 2, 3, 4), V(10, 20, 30, 40)), V(11, 22, 33, 44));
  ExpectVector(SubtractGroupVectors(V(1, 2, 3, 4), V(10, 20, 30, 40)), V(-9, -18, -27, -36));
  ExpectVector(DivideGroupVector(V(2, 4, 6, 8), 4), V(0.5, 1, 1.5, 2));
  ExpectVector(ScaleGroupVector(V(2, 4, 6, 8), -0.5), V(-1, -2, -3, -4));
  ExpectVector(MultiplyGroupVectors(V(1, 2, 3, 4), V(5, 6, 7, 8)), V(5, 12, 21, 32));
  // Eight values hold four pairs, phase at the even index and factor at the odd one.
  // EvaluateTideHarmonics fills its output in the same layout.
  const double values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ExpectVector(GroupPhases(values), V(1, 3, 5, 7));
  ExpectVector(GroupFactors(values), V(2, 4, 6, 8));
  // The turn is written with twelve decimals on purpose of the comparison: it differs from the
  // full double value of two pi by about 1.6e-12, more than the tolerance, so a more exact
  // constant in WrapTwoPi fails here. The sign survives the wrap: -7 becomes about -0.717, not a
  // positive angle.
  EXPECT_NEAR(WrapTwoPi(7.0), 7.0 - 6.283185307178, 1e-12);
  EXPECT_NEAR(WrapTwoPi(-7.0), -7.0 + 6.283185307178, 1e-12);
  // Compared exactly, because a value already within range must come back without any arithmetic
  // done on it.
  EXPECT_EQ(WrapTwoPi(3.0), 3.0);
}

TEST(ChartGroupVectors, GroupPhaseIsTheAngleTurnedBack) {
  const struct {
    double phi, phase;
  } cases[] = {{0, 360}, {-90, 90}, {90, 270}, {180, 180}, {-179.5, 179.5}, {10, 350}};
  // The result is the negated angle brought into the range above 0 and up to 360. An angle of 0
  // therefore gives 360 and not 0, the same range the reference test further down demands of the
  // group phases.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(GroupPhaseFromAngle(c.phi), c.phase) << c.phi;
}

// ---- arguments -------------------------------------------------------------------------

TEST(ChartGroupArguments, MeanLongitudesOfJ2000) {
  // 2000-01-01 00:00 UTC, half a day before J2000.0: the moon's mean
  // longitude 218.3165 - 6.5882, the sun's 280.4665 - 0.4928, the lunar
  // perigee 83.3532 - 0.0557, the node 125.0445 + 0.0265.
  AstronomicalArguments a;
  ASSERT_EQ(ComputeAstronomicalArguments(Packed(1, 1, 2000), &a), kChartOk);
  EXPECT_NEAR(a.s, 211.7283, 0.05);
  EXPECT_NEAR(a.h, 279.9737, 0.05);
  EXPECT_NEAR(a.p, 83.2975, 0.05);
  EXPECT_NEAR(a.N, 125.0710, 0.05);
  // A[0] is the plain difference of two reduced longitudes and is not itself reduced, so it can be
  // negative whenever s exceeds h.
  EXPECT_NEAR(a.A[0], a.h - a.s, 1e-12);
  EXPECT_EQ(a.A[6], 90);
  // 30 February has the shape of a packed date but does not exist, so it must be refused rather
  // than carried over into March.
  EXPECT_EQ(ComputeAstronomicalArguments(Packed(30, 2, 2006), &a), kTideBadDateTime);
}

TEST(ChartGroupArguments, EveryReducedLongitudeLiesInOneTurn) {
  // The years lie on both sides of 2000, so the day count from that epoch is negative for some and
  // positive for others; a remainder that keeps its sign would leave negative longitudes in the
  // earlier ones. Day 28 exists in each month.
  for (int32_t year : {1970, 1999, 2000, 2038, 2069}) {
    for (int32_t month = 1; month <= 12; month += 5) {
      AstronomicalArguments a;
      ASSERT_EQ(ComputeAstronomicalArguments(Packed(28, month, year), &a), kChartOk);
      for (double v : {a.s, a.h, a.p, a.N, a.p1}) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 360);
      }
    }
  }
}

TEST(ChartGroupArguments, XdoDigitsWeighTheArguments) {
  const double A[7] = {-100.25, 30.5, 12.0, 7.0, 3.0, 1.0, 90};
  // The first digit is the multiple of A[0] as it stands; each later digit is its multiple plus 5,
  // so 5 means none, 4 means -1 and 6 means +1. The sum is then brought into one turn: for M2, 2 x
  // -100.25 is -200.5, which gives 159.5, and the row of nines gives 574 - 360 = 214.
  const struct {
    const char* xdo;
    double v;
  } cases[] = {
      {"2555555", 2 * -100.25 + 360},                      // M2: 2(h - s)
      {"1655556", -100.25 + 30.5 + 90},                    // K1: h - s + s + 90
      {"1455554", -100.25 - 30.5 - 90 + 360},              // O1
      {"2456555", 2 * -100.25 - 30.5 + 7.0 + 360},         // N2
      {"0555555", 0},
      {"0999999", 4 * (30.5 + 12 + 7 + 3 + 1 + 90) - 360},  // each multiple +4
  };
  for (const auto& c : cases) EXPECT_NEAR(ComputeXdoArgument(c.xdo, A), c.v, 1e-9) << c.xdo;
}

// ---- the day constants -----------------------------------------------------------------

TEST(ChartGroupDay, UndefinedValuesTheDateNeedsRefuseTheDay) {
  const struct {
    const char* name;
    void (*damage)(GlobalTideStruct&);
    ChartStatus status;
  } cases[] = {
      {"fixed level", [](GlobalTideStruct& g) { g.levelBlock[0] = kMissing; }, kTideUnusableData},
      {"H of K1", [](GlobalTideStruct& g) { g.amplitude[0][2] = kMissing; }, kTideUnusableData},
      {"g of S2", [](GlobalTideStruct& g) { g.phase[0][1] = kMissing; }, kTideUnusableData},
      {"g of O1 with H 0",
       [](GlobalTideStruct& g) {
         // With an amplitude of 0 the constituent adds nothing, so its missing phase must not cost
         // the port its day.
         g.amplitude[0][3] = 0;
         g.phase[0][3] = kMissing;
       },
       kChartOk},
      {"F4 with f4 0", [](GlobalTideStruct& g) { g.phase4[0] = kMissing; }, kChartOk},
      {"F4 with f4 in use",
       [](GlobalTideStruct& g) {
         // The phase is needed only once its factor is not 0. The factor itself is needed in any
         // case, since it decides this, which is why a missing f6 below refuses the day.
         g.phase4[0] = kMissing;
         g.factor4[0] = 0.01;
       },
       kTideUnusableData},
      {"F6 with f6 0", [](GlobalTideStruct& g) { g.phase6[0] = kMissing; }, kChartOk},
      {"f6", [](GlobalTideStruct& g) { g.factor6[0] = kMissing; }, kTideUnusableData},
      {"seasonal level of the month",
       [](GlobalTideStruct& g) { g.groupFlags |= kSeasonalLevelFlag; }, kTideUnusableData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = MakePort(group_port::kHarbour);
    c.damage(p->port);
    // The date is in March but the damage above is done in row 0: without the monthly flags, the
    // first row serves the whole year.
    EXPECT_EQ(LoadTideStructForDate(&p->port, Packed(15, 3, 2006), 120000, &p->day), c.status);
    // The port is tied to its day even when the load fails, so that a later evaluation has
    // somewhere to load into.
    EXPECT_EQ(p->port.day, &p->day);
    if (c.status == kChartOk) {
      EXPECT_EQ(p->day.date, Packed(15, 3, 2006));
      // A phase that was skipped is stored as 0, so the missing-value marker cannot reach the
      // height sum.
      EXPECT_EQ(p->day.F4, 0);
      EXPECT_EQ(p->day.F6, 0);
    } else {
      // Not loaded: an evaluation on that date fails again rather than
      // reading what was left half-filled.
      EXPECT_EQ(p->day.date, 0);
      // Two evaluations are needed: the first attempts the load again and fails, and the second
      // proves that this attempt did not mark the date as loaded.
      double h = 0;
      EXPECT_EQ(ComputeTideHeight(Seconds(0, Packed(15, 3, 2006), 130000), &p->port, &h),
                c.status);
      EXPECT_EQ(ComputeTideHeight(Seconds(0, Packed(15, 3, 2006), 140000), &p->port, &h),
                c.status);
    }
  }
}

TEST(ChartGroupDay, MonthlyRowsAreReadByTheirFlags) {
  auto p = MakePort(group_port::kHarbour);
  GlobalTideStruct& g = p->port;
  // M2's H and S2's g by month; the rest from January.
  g.groupFlags = 0x4 | 0x8 | 0x400 | 0x200 | kSeasonalLevelFlag;
  for (uint32_t m = 0; m < kMonths; ++m) {
    g.amplitude[m][0] = 1 + m / 10.0;
    g.phase[m][1] = 100 + m;
    // July, at index 6, pairs a factor of 0 with a missing phase. The first load is for August and
    // does not touch it; the second load is for July.
    g.factor4[m] = m == 6 ? 0 : 0.001 * m;
    g.phase4[m] = m == 6 ? kMissing : 10.0 * m;
    g.seasonalLevel[m] = 0.01 * m;
  }
  // Rows count from 0, so August reads index 7: H of M2 is 1 + 0.7, f4 is 0.007 and F4 is 70.
  ASSERT_EQ(LoadTideStructForDate(&g, Packed(20, 8, 2006), 0, &p->day), kChartOk);
  EXPECT_DOUBLE_EQ(p->day.H[0], 1.7);
  // Flags act on single values, not on a whole constituent: M2 has a monthly H but keeps January's
  // g, and S2 has a monthly g but keeps January's H of 0.21.
  EXPECT_DOUBLE_EQ(p->day.g[0], 109.4);
  EXPECT_DOUBLE_EQ(p->day.g[1], 107);
  EXPECT_DOUBLE_EQ(p->day.H[1], 0.21);
  EXPECT_DOUBLE_EQ(p->day.f4, 0.007);
  EXPECT_DOUBLE_EQ(p->day.F4, 70);
  EXPECT_DOUBLE_EQ(p->day.levelB, 0.07);
  // The fixed level and the seasonal level are kept apart in the day; the height includes both.
  EXPECT_DOUBLE_EQ(p->day.levelA, 1.6);
  // July's f4 is 0, so its missing F4 is never read.
  ASSERT_EQ(LoadTideStructForDate(&g, Packed(20, 7, 2006), 0, &p->day), kChartOk);
  EXPECT_EQ(p->day.F4, 0);
}

TEST(ChartGroupDay, TodayAndTomorrowAreTheDateAndTheNextDate) {
  auto p = MakePort(group_port::kHarbour);
  // The late hour must not matter: today stays 31 December although the load is for 23:00, and
  // tomorrow has to carry over the month and the year together.
  ASSERT_EQ(LoadTideStructForDate(&p->port, Packed(31, 12, 2006), 230000, &p->day), kChartOk);
  double today[8], tomorrow[8], sameYear[8];
  ASSERT_EQ(EvaluateTideHarmonics(Packed(31, 12, 2006), today), kChartOk);
  ASSERT_EQ(EvaluateTideHarmonics(Packed(1, 1, 2007), tomorrow), kChartOk);
  ASSERT_EQ(EvaluateTideHarmonics(Packed(1, 1, 2006), sameYear), kChartOk);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(p->day.today[i], today[i]);
    EXPECT_EQ(p->day.tomorrow[i], tomorrow[i]) << i;
  }
  // The next year's arguments, not those of 1 January of the same year.
  EXPECT_GT(std::fabs(tomorrow[0] - sameYear[0]), 1.0);
}

TEST(ChartGroupDay, ADateChangeReloadsTheConstants) {
  auto p = MakePort(group_port::kHarbour, -18000);
  ASSERT_EQ(LoadTideStructForDate(&p->port, Packed(31, 12, 2006), 220000, &p->day), kChartOk);
  double before = 0, after = 0;
  // The port's clock: kernel seconds formed as clock - zone, evaluated on
  // 2 x zone - the local time offset (here 0): 23:30 and 00:30 local.
  p->context.station.localTimeOffset = -18000;
  // With both offsets at -18000, twice the zone less the local offset is the zone again, so the
  // date follows the port's clock. On UTC this moment is already 04:30 on 1 January, and the date
  // check below would fail.
  ASSERT_EQ(ComputeTideHeight(Seconds(-18000, Packed(31, 12, 2006), 233000), &p->port, &before),
            kChartOk);
  EXPECT_EQ(p->day.date, Packed(31, 12, 2006));
  // 3000 is 00:30:00 in the packed hour, minute and second form. No load is called here: the
  // evaluation itself must notice that the date has changed.
  ASSERT_EQ(ComputeTideHeight(Seconds(-18000, Packed(1, 1, 2007), 3000), &p->port, &after),
            kChartOk);
  EXPECT_EQ(p->day.date, Packed(1, 1, 2007));
  double next[8];
  ASSERT_EQ(EvaluateTideHarmonics(Packed(2, 1, 2007), next), kChartOk);
  // Tomorrow's values must be replaced along with the date, or the height would run toward the
  // wrong end value during the new day.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p->day.tomorrow[i], next[i]);
  // An hour apart the height moves by less than the range.
  EXPECT_LT(std::fabs(after - before), 1.0);
}

TEST(ChartGroupDay, APortWithoutAmplitudesStaysAtItsLevels) {
  auto p = MakePort({{0, 0, 0, 0}, {10, 20, 30, 40}, 1.25});
  p->port.groupFlags = kSeasonalLevelFlag;
  // May is index 4, so its seasonal level is 0.1 x 4 - 0.3 = 0.1, added to the fixed 1.25.
  for (uint32_t m = 0; m < kMonths; ++m) p->port.seasonalLevel[m] = 0.1 * m - 0.3;
  ASSERT_EQ(LoadTideStructForDate(&p->port, Packed(1, 5, 2010), 0, &p->day), kChartOk);
  // The two days cross a midnight, so the constants are reloaded on the way. The step is a little
  // under an hour, which keeps the samples from falling at the same minute of each hour.
  for (int64_t t = Seconds(0, Packed(1, 5, 2010), 0); t < Seconds(0, Packed(3, 5, 2010), 0);
       t += 3541) {
    double h = 0;
    ASSERT_EQ(ComputeTideHeight(t, &p->port, &h), kChartOk);
    EXPECT_DOUBLE_EQ(h, 1.25 + 0.1);
    ASSERT_EQ(TideCurveFunction(t, &p->port, kCurveRate, &h), kChartOk);
    // Two equal heights subtract to exactly 0, so no tolerance is needed.
    EXPECT_EQ(h, 0);
  }
}

TEST(ChartGroupDay, RateIsTheRiseOverSevenMinutes) {
  auto p = MakePort(group_port::kHarbour);
  ASSERT_EQ(LoadTideStructForDate(&p->port, Packed(2, 7, 2006), 0, &p->day), kChartOk);
  const int64_t t = Seconds(0, Packed(2, 7, 2006), 41500);
  double h0 = 0, h1 = 0, rate = 0, height = 0;
  ASSERT_EQ(ComputeTideHeight(t, &p->port, &h0), kChartOk);
  ASSERT_EQ(ComputeTideHeight(t + 420, &p->port, &h1), kChartOk);
  ASSERT_EQ(TideCurveFunction(t, &p->port, kCurveRate, &rate), kChartOk);
  ASSERT_EQ(TideCurveFunction(t, &p->port, kCurveHeight, &height), kChartOk);
  // The rate is in height units per second, the seven minutes being 420 seconds.
  EXPECT_DOUBLE_EQ(rate, (h1 - h0) / 420);
  EXPECT_DOUBLE_EQ(height, h0);
  TideValue v{};
  ASSERT_EQ(GroupTideAtTime(&p->port, true, Packed(2, 7, 2006), 41500, &v), kChartOk);
  EXPECT_DOUBLE_EQ(v.height, h0);
  EXPECT_EQ(v.time, 41500);
  EXPECT_EQ(v.kind, h0 < 0 ? 3 : 2);
  // Below the datum: kind 3.
  p->port.levelBlock[0] = -5;
  // The level was changed behind the loaded day. The date is still the same, so an evaluation
  // would go on using the level kept in the day; only an explicit load picks up the new one.
  ASSERT_EQ(LoadTideStructForDate(&p->port, Packed(2, 7, 2006), 0, &p->day), kChartOk);
  ASSERT_EQ(GroupTideAtTime(&p->port, true, Packed(2, 7, 2006), 41500, &v), kChartOk);
  EXPECT_EQ(v.kind, 3);
  // The level drops from 1.6 to -5, so the whole curve shifts by 6.6.
  EXPECT_DOUBLE_EQ(v.height, h0 - 6.6);
}

// ---- the mean level by the age of the tide -----------------------------------------

// A moment 9 days (rounded up) after a new or full moon and 6 before the
// next, on UTC.
bool NineAfterSixBefore(ChartDateTime* moment) {
  ChartDateTime from{Packed(1, 1, 2006), 0};
  for (int i = 0; i < 40; ++i) {
    ChartDateTime phase = from;
    int32_t type = 0;
    if (NextMoonPhase(0, &phase, &type) != kChartOk) return false;
    // Advanced before the quarter phases are skipped; otherwise the search would find the same
    // quarter again on each pass.
    from = phase;
    if (type != kNewMoon && type != kFullMoon) continue;
    ChartDateTime m = phase;
    // The shift counts backwards, so -9 moves the moment nine days later. The minute taken off
    // below keeps it clear of the exact nine-day boundary, and the day count still rounds up to 9.
    if (ChartShiftDays(0, &m.date, &m.time, -9) != kChartOk) return false;
    // Just under nine days on.
    int64_t s = 0;
    ChartDateTimeToSeconds(0, m.date, m.time, &s);
    ChartSecondsToDateTime(0, &m.date, &m.time, s - 60);
    ChartDateTime next = m;
    int32_t nextType = 0;
    // Quarter phases are stepped over here too, so that next ends at the following new or full
    // moon.
    do {
      if (NextMoonPhase(0, &next, &nextType) != kChartOk) return false;
    } while (nextType != kNewMoon && nextType != kFullMoon);
    int32_t since = 0, until = 0;
    ChartDaysBetween(0, m.date, m.time, phase.date, phase.time, &since);
    ChartDaysBetween(0, next.date, next.time, m.date, m.time, &until);
    // New and full moon lie about 14.8 days apart on average, which leaves about 5.8 days, rounded
    // up to 6. The interval varies, so some phases fail this test and the search goes on to the
    // next.
    if (since == 9 && until == 6) {
      *moment = m;
      return true;
    }
  }
  return false;
}

TEST(ChartGroupSpringCycle, TheAgeOfTheTidePicksTheLevel) {
  ChartDateTime m;
  ASSERT_TRUE(NineAfterSixBefore(&m));
  double block[kLevelBlockValues];
  // Each entry encodes its own index, so the level returned tells which entry was read.
  for (uint32_t i = 0; i < kLevelBlockValues; ++i) block[i] = 100 + i;
  const struct {
    double age;
    double level;
  } cases[] = {
      {0, 108},     // u = 6
      {3, 108},     // since 6, until 9: u = 6
      {2.9, 109},   // the age truncated: since 7, until 8
      {-1, 107},    // until 5
      {20, 101},    // since -11, until 26: u = 11, further than 7 days
      {-8, 101},    // until -2: not the age value at block[0]
      {-6, 102},    // until 0
  };
  // The age moves both counts: since is 9 less the age and until is 6 plus it. With u the nearer
  // count, from 0 to 7, the level is at index u + 2: age 0 gives 6 and so block[8], while age 2.9
  // counts as 2, gives 7 and 8, and so block[9]. Counts outside the table fall to block[1].
  for (const auto& c : cases) {
    block[0] = c.age;
    double level = 0;
    ASSERT_EQ(LookUpSpringCycleLevel(0, m.date, m.time, block, &level), kChartOk) << c.age;
    EXPECT_EQ(level, c.level) << "age " << c.age;
  }
  block[0] = 0;
  // Age 0 reads index 8, as in the first case above, so this is the one entry whose loss must be
  // noticed.
  block[8] = kMissing;
  double level = 0;
  EXPECT_EQ(LookUpSpringCycleLevel(0, m.date, m.time, block, &level), kTideUnusableData);
  EXPECT_EQ(LookUpSpringCycleLevel(0, Packed(31, 4, 2006), 0, block, &level), kTideBadDateTime);
}

TEST(ChartGroupSpringCycle, APortWithTheTableUsesItForItsMeanLevel) {
  ChartDateTime m;
  ASSERT_TRUE(NineAfterSixBefore(&m));
  auto p = MakePort(group_port::kHarbour);
  p->port.groupFlags = 0x1;
  // Entry 0 is the age of the tide and the others are levels. At this moment age 0 selects index
  // 8, and 2 + 8 gives the 10 expected below.
  for (uint32_t i = 0; i < kLevelBlockValues; ++i) p->port.levelBlock[i] = i == 0 ? 0 : 2 + i;
  ASSERT_EQ(LoadTideStructForDate(&p->port, m.date, m.time, &p->day), kChartOk);
  EXPECT_EQ(p->day.levelA, 10);
}

// ---- against the TCD -------------------------------------------------------------------

struct TcdYears {
  // (year, name) -> (node factor, V0 + u at 1 January 00:00 UTC)
  std::map<std::pair<int32_t, std::string>, std::pair<double, double>> values;
};

bool ReadYears(TcdYears* years) {
  const tCsv csv("group_years.csv");
  if (!csv.Ok()) return false;
  for (const auto& row : csv.Rows()) {
    years->values[{std::stoi(row.at("year")), row.at("name")}] = {
        std::stod(row.at("node_factor")), std::stod(row.at("argument_deg"))};
  }
  return true;
}

double AngleDifference(double a, double b) {
  // The remainder lies between -180 and 180, so 359.9 against 0.1 counts as -0.2 degrees and not
  // as 359.8.
  return std::remainder(a - b, 360.0);
}

// Day 182 of the year (1 July in a leap year, else 2 July).
int32_t MidYear(int32_t year) {
  // Days count from 0 on 1 January: the first six months of a leap year have 182 days, which makes
  // 1 July day 182; other years have 181, which makes it 2 July.
  return Packed(ChartIsLeapYear(year) ? 1 : 2, 7, year);
}

TEST(ChartGroupReference, NodalTermsAndArgumentsAgreeWithTheTcd) {
  TcdYears tcd;
  ASSERT_TRUE(ReadYears(&tcd)) << "no reference in " << tides::tide_test::ReferenceFolder()
                               << ": run the tests through CTest (ctest -L tides)";
  const struct {
    const char* name;
    const char* xdo;
    NodalConstituent nodal;
    double factorTolerance, argumentTolerance;
  } cases[] = {
      {"M2", "2555555", kNodalM2, 0.002, 0.15}, {"K1", "1655556", kNodalK1, 0.002, 0.15},
      {"O1", "1455554", kNodalO1, 0.002, 0.15}, {"J1", "1754556", kNodalJ1, 0.002, 0.15},
      {"K2", "2755555", kNodalK2, 0.002, 0.15},
      // L2's argument: 0.735 degrees off in 2037 (the same with exact
      // trigonometry: the formula's own error).
      {"L2", "2654557", kNodalL2, 0.015, 0.8},
  };
  for (int32_t year : {2006, 2020, 2037, 2038, 2060}) {
    AstronomicalArguments mid, newYear;
    ASSERT_EQ(ComputeAstronomicalArguments(MidYear(year), &mid), kChartOk);
    ASSERT_EQ(ComputeAstronomicalArguments(Packed(1, 1, year), &newYear), kChartOk);
    // The nodal terms are taken at mid-year and the arguments at new year, because the reference
    // gives one node factor for the year but V0 + u for 1 January.
    const NodalTerms nodal = ComputeNodalTerms(mid.N, mid.p);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(year));
      const auto found = tcd.values.find({year, c.name});
      ASSERT_NE(found, tcd.values.end());
      EXPECT_NEAR(nodal.f[c.nodal], found->second.first, c.factorTolerance);
      // The nodal angle u is in radians and the argument in degrees, hence the factor.
      const double ours = ComputeXdoArgument(c.xdo, newYear.A) + nodal.u[c.nodal] * 57.2957795130823;
      EXPECT_NEAR(AngleDifference(ours, found->second.second), 0, c.argumentTolerance);
    }
  }
}

TEST(ChartGroupReference, GroupValuesAgreeWithTheTcdRecomputation) {
  const tCsv csv("group_values.csv");
  ASSERT_REFERENCE(csv);
  const std::vector<std::string> groups = {"M2", "S2", "K1", "O1"};
  int32_t compared = 0;
  for (const auto& row : csv.Rows()) {
    const std::string date = row.at("date");
    const int32_t year = std::stoi(date.substr(0, 4)), month = std::stoi(date.substr(5, 2)),
                  day = std::stoi(date.substr(8, 2));
    double out[8];
    ASSERT_EQ(EvaluateTideHarmonics(Packed(day, month, year), out), kChartOk);
    const size_t k = std::find(groups.begin(), groups.end(), row.at("group")) - groups.begin();
    // A group name not in the list gives k = 4, which would index past the end of both groups and
    // out; the test must stop here.
    ASSERT_LT(k, groups.size());
    SCOPED_TRACE(date + " " + groups[k]);
    EXPECT_NEAR(out[2 * k + 1], std::stod(row.at("factor")), 0.005);
    EXPECT_NEAR(AngleDifference(out[2 * k], std::stod(row.at("phase_deg"))), 0, 0.5);
    EXPECT_GT(out[2 * k], 0);
    EXPECT_LE(out[2 * k], 360);
    ++compared;
  }
  // Without the count, a file with no rows would pass, as the loop would have compared nothing.
  EXPECT_EQ(compared, 13 * 4);
}

// Boston's M2, S2, K1 and O1 as a chart port of the group form (zone 0,
// metres, no shallow-water terms), against the TCD's full sum.
TEST(ChartGroupReference, BostonFromFourGroupsIsPlausible) {
  const tCsv port("group_port.csv"), heights("group_heights.csv");
  ASSERT_REFERENCE(port);
  ASSERT_REFERENCE(heights);
  std::map<std::string, double> v;
  for (const auto& row : port.Rows()) v[row.at("key")] = std::stod(row.at("value"));
  chart_fixture::GroupTable table;
  table.zoneMinutes = 0;
  table.groups[0] = v.at("mean_m");
  const char* names[4] = {"M2", "S2", "K1", "O1"};
  for (int k = 0; k < 4; ++k) {
    // After the mean level at index 0 come pairs, phase first and amplitude second: K1, with k =
    // 2, takes indices 5 and 6.
    table.groups[1 + 2 * k] = v.at(std::string(names[k]) + "_g_deg");
    table.groups[2 + 2 * k] = v.at(std::string(names[k]) + "_H_m");
  }
  station_charts::StationChart chart;
  const uint32_t at = chart.Add(13, 0x80, chart_fixture::GroupTableData(table));
  charts::glue::ChartPortContext& context = chart.Open();
  context.station.localTimeOffset = 0;
  StationHeader header{};
  ASSERT_EQ(ChartReadStationHeader(&context, station_charts::kTideService, at, &header), kChartOk);
  GlobalTideStruct boston{};
  boston.context = &context;
  ASSERT_EQ(DecodeTideGroups(&boston, station_charts::kTideService, at, header.mainPort,
                             header.dataLength, header.source),
            kChartOk);
  // The load stores a pointer to this day in the port, so it must live as long as heights are
  // computed.
  TideStruct day{};
  ASSERT_EQ(LoadTideStructForDate(&boston, Packed(1, 7, 2006), 0, &day), kChartOk);
  double sum = 0, largest = 0;
  int32_t n = 0;
  for (const auto& row : heights.Rows()) {
    const std::string date = row.at("date");
    const int32_t packed = Packed(std::stoi(date.substr(8, 2)), 7, 2006);
    const int32_t minute = std::stoi(row.at("minute"));
    double h = 0;
    // Minutes of the day become packed clock time: 754 is 12 hours and 34 minutes, so 123400.
    ASSERT_EQ(ComputeTideHeight(Seconds(0, packed, minute / 60 * 10000 + minute % 60 * 100),
                                &boston, &h),
              kChartOk);
    const double d = h - std::stod(row.at("height_m"));
    sum += d * d;
    largest = std::max(largest, std::fabs(d));
    ++n;
  }
  // Checked before the division below, and it also shows that no sample is lacking.
  ASSERT_EQ(n, 720);
  const double feet = 0.3048;
  // The limits are in feet and the heights in metres: 0.2 feet is about 0.061 m. They are this
  // wide because four groups stand in for the full sum of constituents.
  EXPECT_LE(std::sqrt(sum / n), 0.2 * feet);
  EXPECT_LE(largest, 0.5 * feet);
}

}  // namespace group_tides_test
