/*
 * Checks how currents are evaluated from harmonics and a loaded year table, for one moment and for
 * a series of minutes. A component is its mean plus the sum of its constituent terms at a whole
 * minute of the table's year; a reversing station gives one signed value, a rotary one a vector of
 * two components. The year table must be loaded first, or there is no result. Expected values come
 * from closed forms such as a single M2 cosine, and series records are compared with single
 * evaluations for exact equality.
 */
#include "tides/current_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "current_fixture.h"

namespace tides {
namespace current_values_test {
namespace {

using namespace current_test;

// x points north and y east, so the bearing is atan2(y, x) in degrees, brought above 0 and up to
// 360. North is thus 360, and 0 is kept for no current. For (-2, -0.0) atan2 gives -180, and
// adding 360 gives 180.
TEST(CurrentDirection, FollowsTheQuadrantsAndTheAxes) {
  struct tCase {
    double x, y;
    float direction;
  } const cases[] = {
      {1, 0, 360},   {0, 0, 0},     {0, -1, 270}, {0, 1, 90},     {-1, 0, 180},
      {1, 1, 45},    {-1, 1, 135},  {-1, -1, 225}, {1, -1, 315},  {-2, -0.0, 180},
      {1e-300, 1, 90},
  };
  for (const tCase& c : cases) {
    EXPECT_FLOAT_EQ(CurrentDirection(c.x, c.y), c.direction) << c.x << ", " << c.y;
  }
}

TEST(CurrentValues, ARotaryStationsVectorFromItsComponents) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tDateTime noon = Moment(2006, 3, 1, 12);
  struct tCase {
    const char* what;
    int32_t layout, flood;
    float x, y;
    float speed, direction;
  } const cases[] = {
      {"north and east", 1, 0, 3, 4, 5, 53.130102f},
      {"due north", 1, 90, 1, 0, 1, 360},
      {"along the flood axis of 90", 2, 90, 1, 0, 1, 90},
      {"across the flood axis of 90", 2, 90, 0, 1, 1, 180},
      {"along the flood axis of 0", 2, 0, 1, 0, 1, 360},
      {"along the flood axis of 200", 2, 200, 2, 0, 2, 200},
      {"no current", 2, 45, 0, 0, 0, 0},
  };
  for (const tCase& c : cases) {
    // With no constituents the means alone make the vector. Layout 1 takes them as north and east
    // and ignores the flood direction: 3 and 4 give speed 5 towards 53.13. In layout 2 the first
    // lies along the flood axis and the second 90 degrees clockwise from it, so 0 and 1 on an axis
    // of 90 point to 180.
    const tCurrentHarmonics h = Rotary(c.layout, c.x, {}, c.y, {}, c.flood);
    const tCurrentEventRef e = EvaluateRotaryCurrent(table, h, noon);
    ASSERT_TRUE(e) << c.what;
    EXPECT_EQ(e->kind, kCurrentSample) << c.what;
    EXPECT_NEAR(e->speed, c.speed, 1e-6) << c.what;
    EXPECT_NEAR(e->direction, c.direction, 1e-4) << c.what;
    EXPECT_EQ(e->time, noon.ToSeconds());
  }
}

TEST(CurrentValues, AReversingValueOfZeroIsAFloodSample) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tDateTime noon = Moment(2006, 3, 1, 12);
  struct tCase {
    float mean;
    int32_t kind;
    float speed, signedSpeed, direction;
  } const cases[] = {
      {0.0f, kFloodSample, 0.0f, 0.0f, 25},
      {1.5f, kFloodSample, 1.5f, 1.5f, 25},
      {-1.5f, kEbbSample, 1.5f, -1.5f, 190},
      {-1e-30f, kEbbSample, 1e-30f, -1e-30f, 190},
  };
  for (const tCase& c : cases) {
    // The sign alone picks kind and direction: even -1e-30 is an ebb, while exactly 0 counts as
    // flood. The two evaluations differ only in speed, one giving the magnitude and the other the
    // signed value.
    const tCurrentHarmonics h = Reversing(c.mean, {});
    const tCurrentEventRef e = EvaluateReversingCurrent(table, h, noon);
    const tCurrentEventRef s = EvaluateReversingCurrentSigned(table, h, noon);
    ASSERT_TRUE(e && s);
    EXPECT_EQ(e->kind, c.kind) << c.mean;
    EXPECT_EQ(s->kind, c.kind) << c.mean;
    EXPECT_EQ(e->speed, c.speed) << c.mean;
    EXPECT_EQ(s->speed, c.signedSpeed) << c.mean;
    EXPECT_EQ(e->direction, c.direction) << c.mean;
    EXPECT_EQ(s->direction, c.direction) << c.mean;
  }
}

TEST(CurrentValues, TheMomentsMinuteIsEvaluatedAndItsOwnSecondsKept) {
  // M2 of 1 kn with lag 0 and argument 0: cos(M2 x minute).
  const tTideConstituentTable table = LoadedTable(2006);
  const tCurrentHarmonics h = Reversing(0, {{0, 1.0f}});
  const tDateTime moment = Moment(2006, 1, 1, 0, 0, 30);
  const tCurrentEventRef e = EvaluateReversingCurrentSigned(table, h, moment);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->time, moment.ToSeconds());
  EXPECT_EQ(e->time % 60, 30);
  EXPECT_FLOAT_EQ(e->speed, 1.0f);  // minute 0
  // The 59 seconds must be cut off, not rounded up: at minute 1 the next minute's value differs by
  // about 1e-4, well above the tolerance of 2e-6. 525599 is the last minute of a 365-day year.
  for (int32_t minute : {1, 200, 525599}) {
    const tCurrentEventRef at =
        EvaluateReversingCurrentSigned(table, h, AtSeconds(TideYearStart(2006) + minute * 60 + 59));
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->speed, std::cos(minute * M2PerMinute()), 2e-6) << minute;
  }
}

TEST(CurrentValues, NegligibleAmplitudesAreDropped) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tDateTime moment = Moment(2006, 1, 1);  // minute 0: cos = 1
  struct tCase {
    float amplitude;
    bool counts;
  } const cases[] = {{0.0f, false},   {9.9e-8f, false}, {-9.9e-8f, false},
                     {2e-7f, true},    {-2e-7f, true},
                     // The float nearest 1e-7 lies just above it.
                     {1e-7f, true}};
  for (const tCase& c : cases) {
    const tCurrentEventRef e =
        EvaluateReversingCurrentSigned(table, Reversing(1.0f, {{0, c.amplitude}}), moment);
    ASSERT_TRUE(e);
    // A term of 9.9e-8 wrongly kept would be visible: floats just above 1 are about 1.2e-7 apart,
    // so the sum would round to the next one and fail the exact comparison.
    const double expected = 1.0 + (c.counts ? double{c.amplitude} : 0.0);
    EXPECT_EQ(e->speed, static_cast<float>(expected)) << c.amplitude;
    // A count of 1 shows that the other 36 pairs are dropped too. The pairs pointer comes from a
    // temporary, so the terms must be built within this expression.
    EXPECT_EQ(tHarmonicTerms(table, Reversing(1.0f, {{0, c.amplitude}}).pairs1.Get(), 37).Count(),
              c.counts ? 1 : 0);
  }
}

TEST(CurrentValues, WithoutALoadedYearThereIsNoPrediction) {
  // A table without a year gives a null reference for a single value and a count of 0 for a
  // series, so callers must test for either.
  const tTideConstituentTable table;
  const tDateTime noon = Moment(2006, 3, 1, 12);
  const tCurrentHarmonics h = Reversing(1, {{0, 1.0f}});
  EXPECT_FALSE(EvaluateReversingCurrent(table, h, noon));
  EXPECT_FALSE(EvaluateReversingCurrentSigned(table, h, noon));
  EXPECT_FALSE(EvaluateRotaryCurrent(table, h, noon));
  EXPECT_EQ(SampleReversingCurrent(table, h, noon, Moment(2006, 3, 1, 13)).count, 0);
  EXPECT_EQ(SampleRotaryCurrent(table, h, noon, Moment(2006, 3, 1, 13)).count, 0);
}

TEST(CurrentSeries, CountsTheWholeMinutesFromFrom) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tCurrentHarmonics h = Reversing(0, {{0, 1.0f, 0.5f}});
  // The count is (to - from) / 60 rounded down and never below 0: 10:00:30 to 11:00:29 is 3599 s,
  // hence 59. The minute at to itself is left out.
  struct tCase {
    tDateTime from, to;
    int32_t count;
  } const cases[] = {
      {Moment(2006, 5, 1, 10), Moment(2006, 5, 1, 10, 0, 59), 0},
      {Moment(2006, 5, 1, 10), Moment(2006, 5, 1, 11), 60},
      {Moment(2006, 5, 1, 10, 0, 30), Moment(2006, 5, 1, 11, 0, 29), 59},
      {Moment(2006, 5, 1, 10), Moment(2006, 5, 1, 10), 0},
      {Moment(2006, 5, 1, 11), Moment(2006, 5, 1, 10), 0},  // to before from
      {Moment(2006, 5, 1), Moment(2006, 5, 2), 1440},
  };
  for (const tCase& c : cases) {
    const tCurrentSeries reversing = SampleReversingCurrent(table, h, c.from, c.to);
    const tCurrentSeries rotary = SampleRotaryCurrent(table, h, c.from, c.to);
    EXPECT_EQ(reversing.count, c.count);
    EXPECT_EQ(rotary.count, c.count);
    // An empty series has no buffer, so the count must be checked before a record is read.
    EXPECT_EQ(static_cast<bool>(reversing.buffer), c.count > 0);
    for (int32_t k = 0; k < reversing.count; ++k) {
      // Record k is the current at from + k minutes, as a single value has it.
      const tDateTime at = AtSeconds(c.from.ToSeconds() + 60 * k);
      const tCurrentEventRef one = EvaluateReversingCurrent(table, h, at);
      ASSERT_EQ(reversing[k].time, at.ToSeconds()) << k;
      ASSERT_EQ(reversing[k].kind, one->kind) << k;
      ASSERT_EQ(reversing[k].speed, one->speed) << k;
      ASSERT_EQ(reversing[k].direction, one->direction) << k;
      ASSERT_EQ(rotary[k].kind, kCurrentSample);
      ASSERT_EQ(rotary[k].time, at.ToSeconds());
    }
  }
  const tCurrentSeries hour = SampleReversingCurrent(table, h, Moment(2006, 5, 1, 10),
                                                     Moment(2006, 5, 1, 11));
  ASSERT_EQ(hour.count, 60);
  EXPECT_EQ(hour[59].time, Moment(2006, 5, 1, 10, 59).ToSeconds());
  // Magnitudes, each with its kind's direction.
  const tCurrentSeries day =
      SampleReversingCurrent(table, h, Moment(2006, 5, 1), Moment(2006, 5, 2));
  int32_t ebbs = 0;
  for (int32_t k = 0; k < day.count; ++k) {
    ASSERT_GE(day[k].speed, 0.0f);
    ASSERT_EQ(day[k].direction, day[k].kind == kEbbSample ? 190.0f : 25.0f);
    ebbs += day[k].kind == kEbbSample;
  }
  // With no mean, half of each M2 period ebbs. The day is about 50 minutes short of two periods of
  // 745.2 minutes, so the count can lie some 25 to either side of 720.
  EXPECT_NEAR(ebbs, 720, 30);
}

TEST(CurrentSeries, ADayBeforeTheYearKeepsTheLoadedYearsMinutes) {
  // A table of 2007 counts 31 December 2006 as negative minutes: the
  // series goes on into the new year without a jump.
  const tTideConstituentTable table = LoadedTable(2007);
  const tCurrentHarmonics h = Reversing(0, {{0, 1.0f}});
  const tCurrentSeries series =
      SampleReversingCurrent(table, h, Moment(2006, 12, 31, 23), Moment(2007, 1, 1, 1));
  ASSERT_EQ(series.count, 120);
  for (int32_t k = 0; k < series.count; ++k) {
    // Record 0 is minute -60 of 2007 and record 60 is minute 0, where the cosine is 1.
    const double v = std::cos((k - 60) * M2PerMinute());
    ASSERT_NEAR(series[k].speed, std::fabs(v), 2e-6) << k;
    ASSERT_EQ(series[k].kind, v < 0 ? kEbbSample : kFloodSample) << k;
  }
  EXPECT_EQ(series[60].time, Moment(2007, 1, 1).ToSeconds());
  EXPECT_FLOAT_EQ(series[60].speed, 1.0f);
}

// The ellipse of the synthetic rotary station: north 1.0 cos(M2 term), east
// 0.3 sin(M2 term) (component 2 lags a quarter turn).
tCurrentHarmonics Ellipse() {
  return Rotary(1, 0, {{0, 1.0f}}, 0, {{0, 0.3f, static_cast<float>(std::numbers::pi / 2)}});
}

TEST(CurrentSeries, ARotaryEllipseTurnsClockwiseThroughItsAxes) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tCurrentHarmonics h = Ellipse();
  // One M2 period (745.2 minutes) and a little more, from 1 January 00:00.
  const tDateTime from = Moment(2006, 1, 1);
  // 750 minutes reach just past the period of 745.2, so the second passage through north falls
  // inside the series.
  const tCurrentSeries series = SampleRotaryCurrent(table, h, from, Moment(2006, 1, 1, 12, 30));
  ASSERT_EQ(series.count, 750);
  float fastest = 0, slowest = 10;
  int32_t turns = 0;
  for (int32_t k = 0; k < series.count; ++k) {
    const double theta = k * M2PerMinute();
    const double north = std::cos(theta), east = 0.3 * std::sin(theta);
    double expected = std::atan2(east, north) * 180 / std::numbers::pi;
    // atan2 gives negative angles for the western half; raising 0 as well makes north 360, as
    // CurrentDirection has it.
    if (expected <= 0) expected += 360;
    ASSERT_NEAR(series[k].speed, std::hypot(north, east), 2e-6) << k;
    ASSERT_NEAR(series[k].direction, expected, 2e-4) << k;
    fastest = std::max(fastest, series[k].speed);
    slowest = std::min(slowest, series[k].speed);
    // The bearing drops only between two records that straddle north: from 360 to about 0.14 at
    // minute 1, and again from minute 745 to 746.
    if (k > 0 && series[k].direction < series[k - 1].direction) ++turns;
  }
  // Speed 1.0 towards 360 and 180, 0.3 towards 90 and 270; the direction
  // only grows but where it passes north again.
  EXPECT_NEAR(fastest, 1.0f, 1e-6);
  EXPECT_NEAR(slowest, 0.3f, 1e-4);
  EXPECT_EQ(series[0].direction, 360.0f);
  EXPECT_EQ(turns, 2);  // 360 -> small at minute 1, and a period later
  struct tAxis {
    double fraction;  // of an M2 period
    float speed, direction;
  } const axes[] = {{0.25, 0.3f, 90}, {0.5, 1.0f, 180}, {0.75, 0.3f, 270}};
  const double period = 2 * std::numbers::pi / M2PerMinute();
  for (const tAxis& a : axes) {
    // A quarter period of 186.3 minutes is rounded to 186. Near the short axis the bearing turns
    // fast, about half a degree in those 0.3 minutes, which the tolerance of 1 degree covers.
    const int32_t k = static_cast<int32_t>(std::lround(a.fraction * period));
    EXPECT_NEAR(series[k].speed, a.speed, 1e-3) << a.fraction;
    EXPECT_NEAR(series[k].direction, a.direction, 1.0) << a.fraction;
  }
}

TEST(CurrentValues, ARotarySearchEvaluatesWithItsOwnTerms) {
  const tTideConstituentTable table = LoadedTable(2006);
  const tCurrentHarmonics h = Ellipse();
  const tCurrentTerms terms(table, h);
  const tDateTime moment = Moment(2006, 4, 2, 7, 13, 20);
  // base is the moment's minute as the table counts it, and the offsets are minutes from there.
  // The terms are built once and reused for each offset, so a search need not rebuild them.
  const int64_t base = TideMinute(table, moment);
  const tCurrentSeries series =
      SampleRotaryCurrent(table, h, moment, AtSeconds(moment.ToSeconds() + 600 * 60));
  for (int64_t offset : {0, 1, 17, 599}) {
    const tCurrentEvent e = EvaluateRotaryCurrentAt(moment, base, offset, h, terms);
    EXPECT_EQ(e.kind, kCurrentSample);
    // The moment's 20 seconds stay in each time, although the value is that of the whole minute.
    EXPECT_EQ(e.time, moment.ToSeconds() + 60 * offset);
    EXPECT_EQ(e.speed, series[static_cast<int32_t>(offset)].speed) << offset;
    EXPECT_EQ(e.direction, series[static_cast<int32_t>(offset)].direction) << offset;
  }
  const tCurrentEventRef now = EvaluateRotaryCurrent(table, h, moment);
  EXPECT_EQ(now->speed, series[0].speed);
}

}  // namespace
}  // namespace current_values_test
}  // namespace tides
