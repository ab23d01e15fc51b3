/*
 * Checks the path from stored constituent data to a summed harmonic series. A table starts with
 * fixed speeds in radians per hour and no year, and LoadTideYearFactors then gives it one year's
 * node factors and equilibrium arguments. tHarmonicTerms combines that loaded table with a
 * station's amplitude and lag pairs into terms whose cosines are summed at a minute. TideMinute
 * counts that minute from the start of the table's year, so the table must be loaded for a year
 * before terms or minutes are taken from it.
 */
#include "tides/constituent_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tide_fixture.h"

namespace tides {
namespace {

using namespace tide_test;

// The table keeps speeds in radians per hour, while the reference data and the tolerance below are
// in degrees per hour.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Slots past the built-in speeds stay zero.
TEST(TideConstituentTable, HoldsTheBuiltInSpeedsAndNoYear) {
  const tTideConstituentTable table;
  EXPECT_EQ(table.speed[0], 28.9841042 * std::numbers::pi / 180);
  for (int32_t j = kBuiltInSpeeds; j < kTideSlots; ++j) EXPECT_EQ(table.speed[j], 0.0) << j;
  for (int32_t j = 0; j < kBuiltInSpeeds; ++j) EXPECT_GT(table.speed[j], 0.0) << j;
  EXPECT_FALSE(table.loaded);
  for (int32_t j = 0; j < kTideSlots; ++j) {
    EXPECT_EQ(table.nodeFactor[j], 0.0f) << j;
    EXPECT_EQ(table.equilibriumArgument[j], 0.0f) << j;
  }
}

TEST(TideConstituentTable, SpeedsAgreeWithTheTcdConstituents) {
  const tCsv csv("speeds.csv");
  ASSERT_REFERENCE(csv);
  std::vector<std::pair<std::string, double>> tcd;
  for (const auto& row : csv.Rows()) {
    tcd.emplace_back(row.at("name"), std::stod(row.at("speed_deg_per_hour")));
  }
  // The nearest-speed search and the count of identical speeds both depend on which rows the data
  // holds, so a different set of rows has to stop the test here.
  ASSERT_EQ(tcd.size(), 176u);
  const tTideConstituentTable table;
  constexpr double kTolerance = 1.5e-7;  // degrees per hour
  int32_t identical = 0;
  for (int32_t j = 0; j < kBuiltInSpeeds; ++j) {
    const double ours = table.speed[j] * kDegreesPerRadian;
    // The standard set by name, the others by the nearest speed.
    double theirs = -1;
    std::string name;
    // Matching by name is the stricter check: a wrong speed that happened to lie near another
    // constituent would pass a nearest-speed search.
    if (j < 37) {
      for (const auto& [n, speed] : tcd) {
        if (n == StandardSlotNames()[j]) theirs = speed, name = n;
      }
      ASSERT_GE(theirs, 0) << StandardSlotNames()[j] << " is not in the TCD data";
    } else {
      for (const auto& [n, speed] : tcd) {
        // The negative start value makes the first row the initial candidate; later rows replace
        // it only when strictly nearer.
        if (theirs < 0 || std::fabs(speed - ours) < std::fabs(theirs - ours)) theirs = speed, name = n;
      }
    }
    // This slot must stay unmatched, so the expectation is reversed, and the continue keeps it out
    // of the identical count.
    if (j == 123) {
      // 12.8450026 deg/h has no counterpart in the data.
      EXPECT_GT(std::fabs(theirs - ours), kTolerance) << "slot 123 matches " << name;
      continue;
    }
    EXPECT_NEAR(ours, theirs, kTolerance) << "slot " << j << " against " << name;
    // Compares the degree constant itself, because a speed converted to radians and back may
    // differ in its last bits.
    if (kConstituentSpeedsDegrees[j] == theirs) ++identical;
  }
  EXPECT_EQ(identical, 103);
}

// The low 16 bits hold the year and the byte above them the flag, which is set only for the value
// 1: a 2 there reads as false, and 0x101 reads as 1 because its upper bit falls outside the byte.
TEST(TideYearFactors, TheYearWordGivesYearAndFlag) {
  struct tCase {
    uint32_t word;
    int32_t year;
    bool flag;
  } const cases[] = {
      {2006 | 1u << 16, 2006, true},
      {2006 | 2u << 16, 2006, false},
      {2006, 2006, false},
      {2010 | 0x101u << 16, 2010, true},  // bits above the flag byte are not the flag
  };
  for (const tCase& c : cases) {
    tYearPairs pairs;
    pairs.pairs[0] = {1.25f, 0.5f};
    pairs.pairs[127] = {0.75f, 6.0f};
    tTideConstituentTable table;
    ASSERT_TRUE(LoadTideYearFactors(table, c.year, c.word, pairs.pairs, kTideSlots)) << c.word;
    EXPECT_TRUE(table.loaded);
    EXPECT_EQ(table.year, static_cast<uint32_t>(c.year));
    EXPECT_EQ(table.flag, c.flag) << c.word;
    EXPECT_EQ(table.nodeFactor[0], 1.25f);
    EXPECT_EQ(table.equilibriumArgument[0], 0.5f);
    EXPECT_EQ(table.nodeFactor[127], 0.75f);
    EXPECT_EQ(table.equilibriumArgument[127], 6.0f);
    // A pair the test leaves untouched carries a node factor of 1.
    EXPECT_EQ(table.nodeFactor[1], 1.0f);
  }
}

// The year in the word must equal the year asked for, and the count must be exactly kTideSlots:
// one pair fewer or more is refused, as is a null pointer.
TEST(TideYearFactors, OnlyAWholeRecordOfTheYearAskedLoads) {
  const tYearPairs pairs;
  struct tCase {
    const char* what;
    int32_t asked;
    uint32_t word;
    const map::tTidePair* pairs;
    int32_t count;
  } const cases[] = {
      {"another year", 2007, 2006, pairs.pairs, kTideSlots},
      {"127 pairs", 2006, 2006, pairs.pairs, 127},
      {"129 pairs", 2006, 2006, pairs.pairs, 129},
      {"no pairs", 2006, 2006, nullptr, kTideSlots},
  };
  for (const tCase& c : cases) {
    // A table that held a year before holds none after a refused load.
    tTideConstituentTable table = LoadedTable(2005);
    EXPECT_FALSE(LoadTideYearFactors(table, c.asked, c.word, c.pairs, c.count)) << c.what;
    EXPECT_FALSE(table.loaded) << c.what;
  }
}

TEST(TideYearFactors, TakesTheReadersRecord) {
  map::tTideYearFactors record;
  record.year = 2008;
  record.flag = 1;
  record.constituents[3] = {0.875f, 3.5f};
  tTideConstituentTable table;
  ASSERT_TRUE(LoadTideYearFactors(table, 2008, record));
  EXPECT_EQ(table.year, 2008u);
  EXPECT_TRUE(table.flag);
  EXPECT_EQ(table.nodeFactor[3], 0.875f);
  EXPECT_EQ(table.equilibriumArgument[3], 3.5f);
  // The same record asked for under another year is refused and also unloads the year just taken.
  EXPECT_FALSE(LoadTideYearFactors(table, 2009, record));
  EXPECT_FALSE(table.loaded);
}

// The sign does not matter to the threshold, and a NaN amplitude is dropped rather than carried
// into the sum.
TEST(HarmonicTerms, NegligibleAmplitudesAreSkipped) {
  struct tCase {
    float amplitude;
    bool kept;
  } const cases[] = {
      {0.0f, false}, {5e-8f, false}, {-5e-8f, false}, {2e-7f, true},
      {-2e-7f, true}, {1e-7f, true},  // the float nearest 1e-7 lies above it
      {-1e-7f, true}, {NAN, false},
  };
  const tTideConstituentTable table = LoadedTable(2006);
  for (const tCase& c : cases) {
    const tHarmonicPair pair{c.amplitude, 0.0f};
    const tHarmonicTerms terms(table, &pair, 1);
    EXPECT_EQ(terms.Count(), c.kept ? 1 : 0) << c.amplitude;
  }
  // Terms keep the slot order; a skipped slot leaves no gap.
  const tHarmonicPair pairs[4] = {{1.0f, 0}, {0.0f, 0}, {3.0f, 0}, {-4.0f, 0}};
  const tHarmonicTerms terms(table, pairs, 4);
  ASSERT_EQ(terms.Count(), 3);
  // Slots 0, 2 and 3 become terms 0, 1 and 2, with rates converted from per hour to per minute.
  EXPECT_EQ(terms.Term(0).rate, table.speed[0] * kHoursPerMinute);
  EXPECT_EQ(terms.Term(1).rate, table.speed[2] * kHoursPerMinute);
  EXPECT_EQ(terms.Term(2).amplitude, -4.0);
}

// The term's amplitude is factor times amplitude, as in 1.5 x -2 = -3, keeping its sign. Its phase
// is argument minus lag, with one turn added if negative: 0.5 - 1 becomes about 5.78, but 0 - 8
// becomes about -1.72 and stays negative. A difference of exactly 0 gets no turn.
TEST(HarmonicTerms, TermsTakeTheYearsFactorAndArgument) {
  struct tCase {
    float factor, argument, amplitude, lag;
    double amplitudeTerm, phase;
  } const cases[] = {
      {1.0f, 0.5f, 1.0f, 1.0f, 1.0, 0.5 - 1.0 + 6.283185307179586},
      {1.0f, 0.75f, 1.0f, 0.75f, 1.0, 0.0},
      {1.5f, 2.0f, -2.0f, 0.5f, -3.0, 1.5},
      {0.5f, 0.0f, 4.0f, 8.0f, 2.0, -8.0 + 6.283185307179586},  // 2 pi added only once
  };
  for (const tCase& c : cases) {
    tYearPairs year;
    year.pairs[5] = {c.factor, c.argument};
    const tTideConstituentTable table = LoadedTable(2006, year);
    tHarmonicPair pairs[6];
    pairs[5] = {c.amplitude, c.lag};
    const tHarmonicTerms terms(table, pairs, 6);
    ASSERT_EQ(terms.Count(), 1);
    EXPECT_EQ(terms.Term(0).amplitude, c.amplitudeTerm);
    EXPECT_EQ(terms.Term(0).phase, c.phase) << c.argument << " - " << c.lag;
    EXPECT_EQ(terms.Term(0).rate, table.speed[5] * 0.016666666666666666);
  }
}

// At half a degree a minute a turn takes 720 minutes, so minute 720 * 1000 + 120 is a thousand
// whole turns plus 60 degrees. Dropping the whole turns keeps such late minutes accurate.
TEST(HarmonicTerms, SumsCosinesOfTheMinutesFractionOfATurn) {
  tYearPairs year;
  year.pairs[1] = {1.0f, 0.0f};
  const tTideConstituentTable table = LoadedTable(2006, year);
  // S2: 30 deg/h, half a degree a minute; amplitude 2, phase 0.
  const tHarmonicPair pairs[2] = {{0.0f, 0.0f}, {2.0f, 0.0f}};
  const tHarmonicTerms terms(table, pairs, 2);
  struct tCase {
    int64_t minute;
    double degrees;
  } const cases[] = {
      {0, 0}, {180, 90}, {360, 180}, {720, 0}, {-180, -90}, {720 * 1000 + 120, 60},
  };
  for (const tCase& c : cases) {
    EXPECT_NEAR(terms.Sum(c.minute), 2.0 * std::cos(c.degrees / kDegreesPerRadian), 1e-9)
        << c.minute;
  }
  // A run of minutes adds the rates to the first minute's angles.
  double angles[kTideSlots];
  // StartRun sets the angles for the first minute, so each sum must be read before AdvanceRun
  // moves them on. The loop takes 1470 steps to show that the rounding added at each one stays
  // within the tolerance.
  terms.StartRun(-30, angles);
  for (int64_t m = -30; m < 1440; ++m) {
    ASSERT_NEAR(terms.SumOfRun(angles), terms.Sum(m), 1e-9) << m;
    terms.AdvanceRun(angles);
  }
}

// Seconds are rounded down, also before New Year: 30 seconds before it is minute -1, not 0, and 61
// seconds before it is -2. Moments outside the table's year still count from its start, so the end
// of 2007 gives 365 * 1440 = 525600.
TEST(TideMinute, CountsWholeMinutesFromNewYearOfTheLoadedYear) {
  struct tCase {
    int32_t tableYear;
    tDateTime moment;
    int64_t minute;
  } const cases[] = {
      {2006, Moment(2006, 1, 1, 0, 0, 59), 0},
      {2006, Moment(2006, 1, 1, 0, 1, 0), 1},
      {2008, Moment(2008, 12, 31, 23, 59, 0), 366 * 1440 - 1},
      {2008, Moment(2008, 12, 31, 23, 59, 59), 527039},
      {2007, Moment(2006, 12, 31, 23, 59, 0), -1},
      {2007, Moment(2006, 12, 31, 23, 59, 30), -1},
      {2007, Moment(2006, 12, 31, 23, 58, 59), -2},
      {2007, Moment(2008, 1, 1, 0, 0, 0), 525600},
      {2009, Moment(2009, 1, 1, 0, 0, 0), 0},
  };
  for (const tCase& c : cases) {
    const tTideConstituentTable table = LoadedTable(c.tableYear);
    EXPECT_EQ(TideMinute(table, c.moment), c.minute)
        << c.moment.year << "-" << c.moment.month << "-" << c.moment.day << " "
        << c.moment.hours << ":" << c.moment.minutes << ":" << c.moment.seconds;
  }
}

}  // namespace
}  // namespace tides
