// Boston (NOS 8443970) predicted from a map library on the card against an
// independent reference: the NOS constants of xtide-data, restored by
// tcd-utils and summed by tools/tides/tcd_reference.py (the CTest fixture
// tides/reference writes its files).
//
// The library holds Boston as a station of zone -5 h, written with our own
// Ky5 writer from the reference's 16.16 values (phase lags radians(G + w Zb),
// feet, the TCD's node factors and arguments of 2005 .. 2010). It is read
// from the card through its file handle and the tide-section locator, and
// predicted for five local days around new years and a leap day.
//
// Tolerances: against the sum of the same quantised values, 1e-4 ft and the
// same event minutes (one minute apart only where two minutes tie within
// that tolerance); against the sum of the published values, 1e-3 ft.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/tide_section.h"
#include "storage/drive_device.h"
#include "storage/file_handle.h"
#include "storage/flash_client.h"
#include "storage/flash_fixture.h"
#include "reference_fixture.h"
#include "tide_fixture.h"
#include "tides/tide_day.h"
#include "tides/tide_stations.h"

namespace tides {
namespace {

using namespace tide_test;

constexpr double kSameValuesFeet = 1e-4;
constexpr double kPublishedFeet = 1e-3;
constexpr int32_t kFirstYear = 2005;
constexpr int32_t kLastYear = 2010;
constexpr int32_t kYears = kLastYear - kFirstYear + 1;

// The 8.8 value stored for x.
int16_t Fixed88(double x) {
  return static_cast<int16_t>(std::floor(x * 256.0 + 0.5));
}

// Boston as the library holds it, after a subordinate of it.
ky5::tTides BostonTides(const tReference& r,
                        const std::map<std::string, std::string>& subordinate) {
  ky5::tTides tides;
  // A subordinate station of Boston first (Salem), so that Boston's index
  // and its constants' index are not 0: its time differences in signed
  // hours and minutes, its height factors in 8.8 as the record holds them.
  tides.stations.resize(2);
  ky5::tTideStation& salem = tides.stations[0];
  salem.kind = 0;
  salem.constants = 1;
  const int32_t hw = std::stoi(subordinate.at("hw_minutes"));
  const int32_t lw = std::stoi(subordinate.at("lw_minutes"));
  salem.small = {static_cast<int8_t>(hw / 60), static_cast<int8_t>(hw % 60),
                 static_cast<int8_t>(lw / 60), static_cast<int8_t>(lw % 60)};
  salem.fixed = {Fixed88(std::stod(subordinate.at("hw_ratio"))), 0,
                 Fixed88(std::stod(subordinate.at("lw_ratio"))), 0};
  tides.stations[1].kind = 1;
  tides.stations[1].constants = 1;
  tides.constants.resize(2);
  ky5::tTideConstants& c = tides.constants[1];
  c.first = 8443;
  c.second = std::stoi(r.station.at("mean_q16"));
  c.third = 37;
  for (const auto& [slot, pair] : StandardPairs(r)) c.constituents[slot] = pair;
  tides.years = ReferenceYears(r, kFirstYear, kLastYear);
  return tides;
}

// What the runner task read from the card: fixed fields only.
struct tCardRead {
  bool opened = false, located = false, station = false, constants = false;
  int32_t stationsCount = 0, yearsCount = 0;
  map::tTideStationRecord stationRecord;
  bool subordinate = false;
  map::tTideStationRecord subordinateRecord;
  map::tTideConstants constantsRecord;
  bool yearRead[kYears + 2] = {};  // kFirstYear - 1 .. kLastYear + 1
  map::tTideYearFactors yearRecords[kYears + 2];
};

class TideReference : public ::testing::Test {
 protected:
  void SetUp() override {
    const tCsv heights("heights.csv"), events("events.csv"), salem("subordinate.csv");
    ASSERT_REFERENCE(heights);
    ASSERT_REFERENCE(events);
    ASSERT_REFERENCE(salem);
    ASSERT_TRUE(ReadReference("", ref));
    for (const auto& row : salem.Rows()) subordinate[row.at("key")] = row.at("value");
    heightRows = heights.Rows();
    eventRows = events.Rows();
    ASSERT_EQ(ref.station.at("id"), "8443970");
    ASSERT_EQ(std::stoi(ref.station.at("first_year")), kFirstYear);
    ASSERT_EQ(std::stoi(ref.station.at("last_year")), kLastYear);
    ASSERT_EQ(ref.station.at("zone_hours"), "-5.0");
    ASSERT_FALSE(ref.constants.empty());
    ASSERT_EQ(subordinate.at("id"), "8442645");
    ASSERT_EQ(subordinate.at("reference"), ref.station.at("name"));
  }

  // Writes the library onto the card and reads Boston's records through a
  // file handle and the locator, on a task.
  void ReadFromCard() {
    const ky5::tBytes bytes = WriteTideLibrary(BostonTides(ref, subordinate));
    ASSERT_FALSE(HasFailure());
    storage_test::tUnitHome home;
    home.Write("Maps0/boston.ky5", bytes);
    std::optional<storage_test::tFlashKernel> k;
    k.emplace([] {
      storage::tStorageDeviceRef devices[] = {
          storage::tStorageDeviceRef(new storage::tDriveDevice(0, 0))};
      storage::gFlash.Build(devices, 1);
    });
    k->StartFlash();
    tCardRead& r = card;
    k->OnTask([&r] {
      storage::tFileInfo info;
      storage::tFlashClient().GetFileInfo(0, info);
      map::tKy5LibraryRef lib(HeapNew<map::tKY5Library>());
      lib->Open(info.fileId, info.name, false, 0, {});
      storage::tFile file;
      r.opened = file.Open(info.fileId, true);
      if (!r.opened) return;
      map::tKy5RecordRun tables[map::kTideLists];
      r.located = map::LocateTideTables(file, *lib, tables);
      if (!r.located) return;
      r.stationsCount = tables[map::kTideStations].count;
      r.yearsCount = tables[map::kTideYears].count;
      r.station = map::ReadTideRecord(file, tables[map::kTideStations], 1,
                                      map::ReadTideStationRecord, r.stationRecord);
      r.subordinate = map::ReadTideRecord(file, tables[map::kTideStations], 0,
                                          map::ReadTideStationRecord, r.subordinateRecord);
      r.constants = r.station && map::ReadTideRecord(file, tables[map::kTideConstants],
                                                     r.stationRecord.constants,
                                                     map::ReadTideConstants, r.constantsRecord);
      for (int32_t i = 0; i < kYears + 2; ++i) {
        r.yearRead[i] = map::ReadYearFactors(file, tables[map::kTideYears], kFirstYear - 1 + i,
                                             r.yearRecords[i]);
      }
    });
    k.reset();
    map::ResetKy5SharedSymbols();
  }

  tReference ref;
  std::map<std::string, std::string> subordinate;  // Salem's differences
  std::vector<std::map<std::string, std::string>> heightRows, eventRows;
  tCardRead card;
};

TEST_F(TideReference, BostonFromTheCardMatchesTheReferenceOnFiveDays) {
  ReadFromCard();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(card.opened);
  ASSERT_TRUE(card.located);
  EXPECT_EQ(card.stationsCount, 2);
  EXPECT_EQ(card.yearsCount, kYears);
  ASSERT_TRUE(card.station);
  ASSERT_TRUE(card.constants);
  EXPECT_EQ(card.stationRecord.kind, 1);
  // Years before the first and N5 after it are not in the table.
  EXPECT_FALSE(card.yearRead[0]);
  EXPECT_FALSE(card.yearRead[kYears + 1]);
  for (int32_t i = 1; i <= kYears; ++i) EXPECT_TRUE(card.yearRead[i]) << kFirstYear - 1 + i;

  tTideHarmonics h;
  ASSERT_TRUE(LoadTideHarmonics(h, card.constantsRecord));
  EXPECT_EQ(h.count, 37);

  std::map<std::string, std::vector<const std::map<std::string, std::string>*>> eventsOf,
      heightsOf;
  for (const auto& row : eventRows) eventsOf[row.at("date")].push_back(&row);
  for (const auto& row : heightRows) heightsOf[row.at("date")].push_back(&row);
  ASSERT_EQ(heightsOf.size(), 5u);

  for (const auto& [date, heights] : heightsOf) {
    SCOPED_TRACE(date);
    const int year = std::stoi(date.substr(0, 4));
    const tDateTime day =
        Moment(year, std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2)));
    const int64_t midnight = day.ToSeconds();
    // The caller loads the year of the day; nothing else does.
    tTideConstituentTable table;
    EXPECT_FALSE(LoadTideYearFactors(table, year, card.yearRecords[year - kFirstYear]));
    ASSERT_TRUE(LoadTideYearFactors(table, year, card.yearRecords[year - kFirstYear + 1]));
    EXPECT_TRUE(table.flag);

    // Heights, minute -1 to 1440 of the day.
    ASSERT_EQ(heights.size(), 1442u);
    for (const auto* row : heights) {
      const int minute = std::stoi(row->at("minute"));
      double feet = 0;
      ASSERT_TRUE(EvaluateTideHeight(table, h, AtSeconds(midnight + minute * 60), feet));
      ASSERT_NEAR(feet, std::stod(row->at("height_q_ft")), kSameValuesFeet) << minute;
      ASSERT_NEAR(feet, std::stod(row->at("height_ft")), kPublishedFeet) << minute;
    }
    const tTideHeightSeries series =
        SampleTideHeights(table, h, day, AtSeconds(midnight + kSecondsPerDay));
    ASSERT_EQ(series.count, 1440);
    for (int32_t k = 0; k < series.count; ++k) {
      ASSERT_NEAR(series.At(k), std::stod(heights[k + 1]->at("height_q_ft")), kSameValuesFeet)
          << k;
    }

    // The day's high and low waters.
    const tTideEventList list =
        ListTideEvents(table, h, day, AtSeconds(midnight + kSecondsPerDay - 60));
    const auto& expected = eventsOf[date];
    ASSERT_EQ(list.Count(), static_cast<int32_t>(expected.size())) << ::testing::PrintToString(EventTexts(list));
    for (int32_t i = 0; i < list.Count(); ++i) {
      const tTideEvent& e = *list.Event(i);
      const auto& row = *expected[i];
      EXPECT_EQ(e.kind, row.at("kind") == "HW" ? kHighWater : kLowWater) << i;
      const int32_t minute = static_cast<int32_t>((e.time - midnight) / 60);
      const int32_t theirs = std::stoi(row.at("minute"));
      const double here = std::stod(row.at("height_q_ft"));
      if (minute != theirs) {
        // Only a tie on a flat top may move the event by a minute.
        const char* side = minute < theirs ? "before_q_ft" : "after_q_ft";
        EXPECT_EQ(std::abs(minute - theirs), 1) << i;
        EXPECT_NEAR(std::stod(row.at(side)), here, kSameValuesFeet) << i << " at " << minute;
      }
      EXPECT_EQ((e.time - midnight) % 60, 0);
      EXPECT_NEAR(e.height / 0.3048, here, kSameValuesFeet) << i;
      EXPECT_NEAR(e.height / 0.3048, std::stod(row.at("height_ft")), kPublishedFeet) << i;
    }
    // The searches from the day's edges find its first and last event.
    ASSERT_FALSE(expected.empty());
    const tTideEventRef first = FindNextTideEvent(table, h, day);
    const tTideEventRef last =
        FindPreviousTideEvent(table, h, AtSeconds(midnight + kSecondsPerDay - 60));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->time, list.Event(0)->time);
    EXPECT_EQ(last->time, list.Event(list.Count() - 1)->time);
    EXPECT_EQ(first->height, list.Event(0)->height);
  }
}

// Salem, Salem Harbor (NOS 8442645), a subordinate of Boston (high waters
// 2 min earlier at 0.940 of Boston's height, low waters 5 min earlier at
// 0.970), and Boston itself, as the tide station reply computes their days
// from the card's records: against Boston's brute-force extremes of the
// reference with the same differences applied (the ratios as the record
// stores them), event minutes equal and heights within 1e-4 m.
TEST_F(TideReference, SalemAndBostonDaysMatchTheReferenceExtremes) {
  constexpr double kSameMetres = 1e-4;
  ReadFromCard();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(card.station && card.subordinate && card.constants);
  tTideStation boston, salem;
  ASSERT_TRUE(LoadTideStation(boston, card.stationRecord));
  ASSERT_TRUE(LoadTideStation(salem, card.subordinateRecord));
  EXPECT_TRUE(boston.isReference);
  EXPECT_FALSE(salem.isReference);
  const int32_t hw = std::stoi(subordinate.at("hw_minutes"));
  const int32_t lw = std::stoi(subordinate.at("lw_minutes"));
  EXPECT_EQ(salem.HighShift(), hw * 60);
  EXPECT_EQ(salem.LowShift(), lw * 60);
  EXPECT_EQ(salem.highWaterRatio, Fixed88(std::stod(subordinate.at("hw_ratio"))) / 256.0f);
  EXPECT_EQ(salem.highWaterRatio, 241.0f / 256.0f);
  EXPECT_EQ(salem.lowWaterRatio, Fixed88(std::stod(subordinate.at("lw_ratio"))) / 256.0f);
  tTideHarmonics h;
  ASSERT_TRUE(LoadTideHarmonics(h, card.constantsRecord));

  // Every reference extreme at its minute since 2000 (local standard time).
  struct tExtreme {
    int64_t minute;
    int32_t kind;
    double metres;
  };
  std::vector<tExtreme> extremes;
  std::map<int64_t, std::string> days;  // midnight minute -> date
  for (const auto& row : eventRows) {
    const std::string& date = row.at("date");
    const int64_t midnight =
        Moment(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)),
               std::stoi(date.substr(8, 2)))
            .ToSeconds() /
        60;
    days[midnight] = date;
    extremes.push_back({midnight + std::stoi(row.at("minute")),
                        row.at("kind") == "HW" ? kHighWater : kLowWater,
                        std::stod(row.at("height_q_ft")) * 0.3048});
  }
  ASSERT_EQ(days.size(), 5u);
  std::map<std::string, std::map<int32_t, double>> heightsOf;  // date -> minute -> feet
  for (const auto& row : heightRows) {
    heightsOf[row.at("date")][std::stoi(row.at("minute"))] = std::stod(row.at("height_q_ft"));
  }

  for (const auto& [midnight, date] : days) {
    const int year = std::stoi(date.substr(0, 4));
    tTideConstituentTable table;
    ASSERT_TRUE(LoadTideYearFactors(table, year, card.yearRecords[year - kFirstYear + 1]));
    const tDateTime day = AtSeconds(midnight * 60);
    // Extremes of the next day shift into this one only when it is known.
    const bool nextKnown = days.count(midnight + 1440) > 0;
    struct tCase {
      const char* name;
      const tTideStation& station;
      int32_t highMinutes, lowMinutes;
      double highRatio, lowRatio;
    } const cases[] = {
        {"Boston", boston, 0, 0, 1.0, 1.0},
        {"Salem", salem, hw, lw, salem.highWaterRatio, salem.lowWaterRatio},
    };
    for (const tCase& c : cases) {
      SCOPED_TRACE(date + " " + c.name);
      const int64_t unknownFrom = nextKnown ? midnight + 1440 : midnight + 1440 - 5;
      std::vector<tExtreme> expected;
      for (const tExtreme& e : extremes) {
        const bool high = e.kind == kHighWater;
        const tExtreme moved{e.minute + (high ? c.highMinutes : c.lowMinutes), e.kind,
                             e.metres * (high ? c.highRatio : c.lowRatio)};
        if (moved.minute >= midnight && moved.minute < unknownFrom) expected.push_back(moved);
      }
      const tTideDay computed = BuildStationTideDay(table, c.station, h, day, 0, 98);
      std::vector<const tTideEvent*> ours;
      for (int32_t i = 0; i < computed.events.Count(); ++i) {
        const tTideEvent* e = computed.events.Event(i);
        if (e->time / 60 < unknownFrom) ours.push_back(e);
      }
      ASSERT_EQ(ours.size(), expected.size()) << ::testing::PrintToString(EventTexts(computed.events));
      for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i]->kind, expected[i].kind) << i;
        EXPECT_EQ(ours[i]->time % 60, 0) << i;
        EXPECT_EQ(ours[i]->time / 60, expected[i].minute) << i;
        EXPECT_NEAR(ours[i]->height, expected[i].metres, kSameMetres) << i;
      }
      ASSERT_EQ(computed.samples.Count(), 98);
      const auto& heights = heightsOf[date];
      for (int32_t i = 0; i < 98; ++i) {
        const tTideEvent& sample = *computed.samples.Event(i);
        EXPECT_EQ(sample.time, midnight * 60 + i * 900);
        // Boston's curve is its heights (Salem's half cosine has no outside
        // oracle; its formula is checked on its own).
        if (c.station.isReference && heights.count(i * 15)) {
          EXPECT_NEAR(sample.height, heights.at(i * 15) * 0.3048, kSameMetres) << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tides
