// Stations that must end at once with no prediction: one whose sum never
// turns, and the records of a hostile tide section. CTest runs this suite
// alone as tides/bounded with a time-out of 5 s, so a search without an end
// fails instead of hanging.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "map/ky5_stream.h"
#include "map/tide_section.h"
#include "tide_fixture.h"

namespace tides {
namespace {

using namespace tide_test;

TEST(TideBounds, AStationThatNeverTurnsHasNoEvent) {
  const tTideConstituentTable table = LoadedTable(2006);
  // No constituent at all, and constituents below the negligible amplitude.
  const tTideHarmonics stations[] = {Station(4.0f, {}),
                                     Station(4.0f, {{0, 5e-8f}, {3, -9e-8f, 1.0f}})};
  const tDateTime noon = Moment(2006, 6, 1, 12);
  for (const tTideHarmonics& h : stations) {
    EXPECT_FALSE(FindNextTideEvent(table, h, noon));
    EXPECT_FALSE(FindPreviousTideEvent(table, h, noon));
    EXPECT_EQ(ListTideEvents(table, h, Moment(2006, 1, 1), Moment(2006, 12, 31, 23, 59)).Count(),
              0);
    EXPECT_EQ(ListTideEventsWithNeighbours(table, h, noon, Moment(2006, 6, 2)).Count(), 0);
    tTideEvent state, high, low;
    EXPECT_FALSE(GetTideStateWithHighLow(table, h, noon, state, high, low));
    // Its height is its mean level, and it never rises.
    ASSERT_TRUE(GetTideState(table, h, noon, state));
    EXPECT_EQ(state.kind, kFallingTide);
    EXPECT_FLOAT_EQ(state.height, 4.0f * 0.3048f);
  }
}

// What a station command does with a library's tide section: locate the
// tables, read the station, its constants and the year's factors, load
// them, and list the day.
struct tPrediction {
  bool records = false;
  bool loaded = false;
  int32_t events = 0;
};

tPrediction PredictDay(const ky5::tBytes& bytes, int64_t section, int64_t station,
                       const tDateTime& day) {
  tPrediction out;
  map_test::tFileBytes f(bytes, 7);
  map::tKy5RecordRun tables[map::kTideLists];
  map::tTideStationRecord record;
  map::tTideConstants constants;
  map::tTideYearFactors year;
  out.records = map::LocateTideTables(*f, section, tables) &&
                map::ReadTideRecord(*f, tables[map::kTideStations], station,
                                    map::ReadTideStationRecord, record) &&
                map::ReadTideRecord(*f, tables[map::kTideConstants], record.constants,
                                    map::ReadTideConstants, constants) &&
                map::ReadYearFactors(*f, tables[map::kTideYears], day.year, year);
  tTideConstituentTable table;
  tTideHarmonics h;
  if (out.records) {
    out.loaded = LoadTideYearFactors(table, day.year, year);
    LoadTideHarmonics(h, constants);
  }
  const tTideEventList list =
      ListTideEvents(table, h, day, AtSeconds(day.ToSeconds() + kSecondsPerDay - 60));
  out.events = list.Count();
  return out;
}

// Where the records of a section of one station, one constants record, no
// currents and the years 2006 .. 2008 lie (every count one byte).
struct tLayout {
  int64_t section, station, constants, yearsCount, firstYear;
};

TEST(TideBounds, AHostileTideSectionGivesNoPrediction) {
  ky5::tTides tides;
  tides.stations.resize(1);
  tides.constants.resize(1);
  tides.constants[0].second = Fixed1616(10.0);
  tides.constants[0].third = 1;
  tides.constants[0].constituents[0] = {Fixed1616(2.0), 0};
  for (uint16_t y = 2006; y <= 2008; ++y) {
    ky5::tTideYear year;
    year.year = y;
    for (ky5::tFixedPair& p : year.constituents) p = {Fixed1616(1.0), 0};
    tides.years.push_back(year);
  }
  const ky5::tBytes good = WriteTideLibrary(tides);
  const int64_t section = TideSectionOffset(good);
  ASSERT_GT(section, 0);
  tLayout at;
  at.section = section;
  at.station = section + 1;
  at.constants = at.station + 15 + 1;
  at.yearsCount = at.constants + 1001 + 1 + 1;
  at.firstYear = at.yearsCount + 1;
  ASSERT_EQ(good[at.firstYear] | good[at.firstYear + 1] << 8, 2006);
  const tDateTime day = Moment(2007, 3, 1);
  // The section as written predicts.
  const tPrediction sound = PredictDay(good, section, 0, day);
  ASSERT_TRUE(sound.records);
  ASSERT_TRUE(sound.loaded);
  EXPECT_GE(sound.events, 3);

  struct tCase {
    const char* what;
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> patches;
    int64_t station = 0;
  } const cases[] = {
      {"a station count past the file", {{at.section, {0xFF}}}},
      {"a year count past the file", {{at.yearsCount, {0xFF}}}},
      {"a count of -1", {{at.section, {0xF8, 0xFF, 0xFF, 0xFF}}}},
      {"constants index 65535", {{at.station + 13, {0xFF, 0xFF}}}},
      {"station index 65535", {}, 65535},
      {"a negative station index", {}, -1},
      {"constants pair count 0x1FFFFFFF", {{at.constants + 8, {0xF8, 0xFF, 0xFF, 0xFF}}}},
      // The year 2007 is the second record.
      {"year pair count 0x1FFFFFFF", {{at.firstYear + 1029 + 3, {0xF8, 0xFF, 0xFF, 0xFF}}}},
      {"a year record of 127 pairs", {{at.firstYear + 1029 + 3, {0xFE, 0x01}}}},
      {"years from 2005", {{at.firstYear, {0xD5, 0x07}}}},
  };
  for (const tCase& c : cases) {
    ky5::tBytes bytes = good;
    for (const auto& [offset, patch] : c.patches) {
      ASSERT_LE(offset + static_cast<int64_t>(patch.size()), static_cast<int64_t>(bytes.size()));
      std::memcpy(bytes.data() + offset, patch.data(), patch.size());
    }
    const tPrediction p = PredictDay(bytes, section, c.station, day);
    EXPECT_FALSE(p.records && p.loaded) << c.what;
    EXPECT_EQ(p.events, 0) << c.what;
  }
}

}  // namespace
}  // namespace tides
