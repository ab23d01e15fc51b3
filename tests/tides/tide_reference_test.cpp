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

namespace tides {
namespace {

using namespace tide_test;

constexpr double kSameValuesFeet = 1e-4;
constexpr double kPublishedFeet = 1e-3;
constexpr int32_t kFirstYear = 2005;
constexpr int32_t kLastYear = 2010;
constexpr int32_t kYears = kLastYear - kFirstYear + 1;

// Boston as the library holds it.
ky5::tTides BostonTides(const tReference& r) {
  ky5::tTides tides;
  // A subordinate station first, so that Boston's index and its constants'
  // index are not 0.
  tides.stations.resize(2);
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
  map::tTideConstants constantsRecord;
  bool yearRead[kYears + 2] = {};  // kFirstYear - 1 .. kLastYear + 1
  map::tTideYearFactors yearRecords[kYears + 2];
};

class TideReference : public ::testing::Test {
 protected:
  void SetUp() override {
    const tCsv heights("heights.csv"), events("events.csv");
    ASSERT_REFERENCE(heights);
    ASSERT_REFERENCE(events);
    ASSERT_TRUE(ReadReference("", ref));
    heightRows = heights.Rows();
    eventRows = events.Rows();
    ASSERT_EQ(ref.station.at("id"), "8443970");
    ASSERT_EQ(std::stoi(ref.station.at("first_year")), kFirstYear);
    ASSERT_EQ(std::stoi(ref.station.at("last_year")), kLastYear);
    ASSERT_EQ(ref.station.at("zone_hours"), "-5.0");
    ASSERT_FALSE(ref.constants.empty());
  }

  // Writes the library onto the card and reads Boston's records through a
  // file handle and the locator, on a task.
  void ReadFromCard() {
    const ky5::tBytes bytes = WriteTideLibrary(BostonTides(ref));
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

}  // namespace
}  // namespace tides
