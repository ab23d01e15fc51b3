// Real stations on the days of 2026 where the searches once gave wrong
// events, against the reference script's minute scan of the NOS constants
// (tools/tides/tcd_reference.py, run by the CTest fixture tides/reference
// into tides_reference/cases/<station>): slacks in the first or last
// minute of a day, floods shorter than an hour, weakenings within one
// sense, and stands where the tide is level for minutes.
//
// Each day's events must be the scan's, of the same kinds in the same
// order, each within a minute of it, and none of another day; a stand (two
// turns within a quarter of an hour that differ by less than a tenth of a
// millimetre) may be given as its two turns or not at all, but never takes
// another event's place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "chart_reference_ports.h"
#include "current_fixture.h"
#include "map/ky5_stream.h"
#include "map/tide_section.h"
#include "reference_fixture.h"
#include "tides/chart/constituent_events.h"
#include "tides/current_day.h"
#include "tides/reversing_events.h"
#include "tides/station_currents.h"

namespace tides {
namespace harmonic_cases_test {
namespace {

using namespace current_test;
using tRow = std::map<std::string, std::string>;

constexpr int32_t kCaseYear = 2026;
constexpr int32_t kStandMinutes = 15;
constexpr double kStandLevel = 1e-4;

struct tCase {
  const char* station;  // the folder under cases/
  const char* date;
  int32_t zoneHours;    // the station's local standard time
};

// The current stations' days.
const tCase kCurrentCases[] = {
    {"pollock_rip", "2026-06-19", -5},      // slack 00:00:12
    {"pollock_rip", "2026-08-10", -5},      // slack the minute before
    {"pollock_rip", "2026-10-01", -5},      // slack the minute before
    {"charleston", "2026-07-06", -5},       // slack 00:00:27
    {"charleston", "2026-03-29", -5},       // a flood weakening
    {"charleston", "2026-12-04", -5},       // a flat maximum flood
    {"deception_pass", "2026-07-03", -8},   // slack the minute before
    {"admiralty_inlet", "2026-01-14", -8},  // an ebb weakening
    {"admiralty_inlet", "2026-02-14", -8},  // a flood shorter than an hour
    {"admiralty_inlet", "2026-03-20", -8},  // slack the minute before
    {"admiralty_inlet", "2026-04-24", -8},  // a flood shorter than an hour
    {"admiralty_inlet", "2026-07-27", -8},  // a flood shorter than an hour
};

// "pollock_rip_2026_06_19".
std::string CaseName(const ::testing::TestParamInfo<tCase>& info) {
  std::string name = std::string(info.param.station) + "_" + info.param.date;
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name;
}

std::string Folder(const tCase& c) {
  return std::string("cases/") + c.station;
}

int32_t Day(const std::string& iso, int32_t part) {
  return std::stoi(iso.substr(part == 0 ? 0 : part == 1 ? 5 : 8, part == 0 ? 4 : 2));
}

// The rows of a date.
std::vector<tRow> RowsOf(const tCsv& csv, const std::string& date) {
  std::vector<tRow> out;
  for (const tRow& row : csv.Rows()) {
    if (row.at("date") == date) out.push_back(row);
  }
  return out;
}

// An event as compared: its kind's name and the minute of the local day.
struct tEvent {
  std::string kind;
  int32_t minute;
  double value = 0;
  bool optional = false;
};

std::string Text(const std::vector<tEvent>& events) {
  std::string out;
  for (const tEvent& e : events) {
    out += e.kind + " " + std::to_string(e.minute) + (e.optional ? "?" : "") + "; ";
  }
  return out;
}

bool IsMaximum(const std::string& kind) {
  return kind == "MaxFlood" || kind == "MaxEbb" || kind == "HW" || kind == "LW";
}

// The scan's events of the day, and the windows of its stands.
struct tExpected {
  std::vector<tEvent> events;
  std::vector<std::pair<int32_t, int32_t>> stands;
};

// How a predictor takes a flood or ebb of two peaks (a weakening between
// them that does not turn the current): the map library's searches, which
// seek the slack after a maximum, take the first peak alone; the chart
// kernel takes every peak, one of a flat top (a weakening of less than the
// stand level) or both.
enum class tPeaks { kFirst, kEvery };

tExpected Expected(const std::vector<tRow>& rows, const char* valueField,
                   const std::map<int32_t, double>& values, tPeaks peaks) {
  std::vector<tEvent> scan;
  for (const tRow& row : rows) {
    scan.push_back({row.at("kind"), std::stoi(row.at("minute")), std::stod(row.at(valueField))});
  }
  tExpected out;
  for (size_t i = 0; i < scan.size(); ++i) {
    if (IsMaximum(scan[i].kind) && i + 1 < scan.size() && scan[i + 1].kind != scan[i].kind &&
        scan[i + 1].minute - scan[i].minute <= kStandMinutes &&
        std::fabs(scan[i + 1].value - scan[i].value) < kStandLevel) {
      out.stands.push_back({scan[i].minute - 1, scan[i + 1].minute + 1});
      ++i;
      continue;
    }
    tEvent e = scan[i];
    const tEvent* last = out.events.empty() ? nullptr : &out.events.back();
    if (last && last->kind == e.kind && IsMaximum(e.kind)) {
      if (peaks == tPeaks::kFirst) continue;
      double trough = std::fabs(last->value);
      for (int32_t m = last->minute; m <= e.minute; ++m) {
        trough = std::min(trough, std::fabs(values.at(m)));
      }
      e.optional = std::min(std::fabs(e.value), std::fabs(last->value)) - trough < kStandLevel;
    }
    out.events.push_back(e);
  }
  return out;
}

// The events given against the scan's: every one in the local day; those
// outside the stands the scan's, in order, each within a minute.
void ExpectTheScan(const std::vector<tEvent>& given, const tExpected& expected) {
  std::vector<tEvent> kept;
  for (const tEvent& e : given) {
    EXPECT_GE(e.minute, 0) << e.kind << " of the day before";
    EXPECT_LT(e.minute, 1440) << e.kind << " of the day after";
    bool inStand = false;
    for (const auto& [from, to] : expected.stands) inStand |= e.minute >= from && e.minute <= to;
    if (!inStand) kept.push_back(e);
  }
  const std::string texts = "given " + Text(kept) + "\nscan  " + Text(expected.events);
  const std::vector<tEvent>& scan = expected.events;
  size_t j = 0;
  for (const tEvent& e : kept) {
    const auto matches = [&](const tEvent& x) {
      return x.kind == e.kind && std::abs(x.minute - e.minute) <= 1;
    };
    while (j < scan.size() && scan[j].optional && !matches(scan[j])) ++j;
    ASSERT_LT(j, scan.size()) << "more events than the scan's\n" << texts;
    EXPECT_TRUE(matches(scan[j])) << e.kind << " " << e.minute << "\n" << texts;
    ++j;
  }
  for (; j < scan.size(); ++j) {
    EXPECT_TRUE(scan[j].optional) << "missing " << scan[j].kind << " " << scan[j].minute << "\n"
                                  << texts;
  }
}

// ---- the map library's predictor ------------------------------------------------------------

// The station as a map library holds it, written with our own Ky5 writer
// and read back.
struct tLibraryStation {
  bool ok = false;
  tTideConstituentTable table;
  tCurrentHarmonics harmonics;
};

tLibraryStation LibraryStation(const tReference& r, int32_t year) {
  tLibraryStation out;
  ky5::tTides tides;
  tides.currentStations.resize(1);
  tides.currentStations[0].kind = 1;
  tides.currentStations[0].words = {0, 180, 0};
  tides.currentConstants.resize(1);
  ky5::tCurrentConstants& c = tides.currentConstants[0];
  c.fifth = 180;
  c.fixed = {std::stoi(r.station.at("mean_q16")), 0};
  for (const auto& [slot, pair] : StandardPairs(r)) c.constituents[slot] = pair;
  tides.years = ReferenceYears(r, std::stoi(r.station.at("first_year")),
                               std::stoi(r.station.at("last_year")));
  const ky5::tBytes bytes = WriteTideLibrary(tides);
  map_test::tFileBytes f(bytes, 7);
  map::tKy5RecordRun tables[map::kTideLists];
  map::tCurrentConstants constants;
  map::tTideYearFactors factors;
  out.ok = map::LocateTideTables(*f, TideSectionOffset(bytes), tables) &&
           map::ReadTideRecord(*f, tables[map::kCurrentConstants], 0,
                               map::ReadCurrentConstants, constants) &&
           map::ReadYearFactors(*f, tables[map::kTideYears], year, factors) &&
           LoadCurrentHarmonics(out.harmonics, constants) &&
           LoadTideYearFactors(out.table, year, factors);
  return out;
}

std::string KindText(int32_t kind) {
  return KindName(kind);
}

std::vector<tEvent> Local(const tCurrentEventList& list, int32_t midnight) {
  std::vector<tEvent> out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tCurrentEvent* e = list.Event(i);
    out.push_back({KindText(e->kind), static_cast<int32_t>(std::floor((e->time - midnight) / 60.0)),
                   e->speed});
  }
  return out;
}

class CurrentCases : public ::testing::TestWithParam<tCase> {
 protected:
  void SetUp() override {
    const tCase& c = GetParam();
    date_ = c.date;
    events_ = RowsOf(tCsv(Folder(c) + "/current_events.csv"), date_);
    const tCsv values(Folder(c) + "/currents.csv");
    ASSERT_REFERENCE(values);
    for (const tRow& row : RowsOf(values, date_)) {
      value_[std::stoi(row.at("minute"))] = std::stod(row.at("value_q"));
    }
    ASSERT_EQ(value_.size(), 1442u);
    ASSERT_TRUE(ReadReference(Folder(c), ref_));
    ASSERT_EQ(ref_.station.at("zone_hours"), std::to_string(c.zoneHours) + ".0");
    station_ = LibraryStation(ref_, kCaseYear);
    ASSERT_TRUE(station_.ok);
    ASSERT_TRUE(station_.harmonics.Reversing());
    day_ = Moment(Day(date_, 0), Day(date_, 1), Day(date_, 2));
    midnight_ = day_.ToSeconds();
  }

  tExpected Scan() const { return Expected(events_, "value_q", value_, tPeaks::kFirst); }

  std::string date_;
  std::vector<tRow> events_;
  std::map<int32_t, double> value_;
  tReference ref_;
  tLibraryStation station_;
  tDateTime day_;
  int32_t midnight_ = 0;
};

TEST_P(CurrentCases, TheListSearchFindsTheScansEventsOfTheDay) {
  const tCurrentEventList list = ListReversingEvents(station_.table, station_.harmonics, day_,
                                                     AtSeconds(midnight_ + kSecondsPerDay - 60));
  // The list reaches a minute past each end of the day.
  std::vector<tEvent> day;
  for (const tEvent& e : Local(list, midnight_)) {
    if (e.minute >= 0 && e.minute < 1440) day.push_back(e);
  }
  ExpectTheScan(day, Scan());
}

TEST_P(CurrentCases, TheDayTableIsTheScansDay) {
  const tCurrentDay day =
      ComputeReferenceCurrentDay(station_.table, station_.harmonics, day_, 0, 96);
  ExpectTheScan(Local(day.events, midnight_), Scan());
}

// A subordinate station of no offsets and ratios 1 has its reference's
// events, and its half-cosine curve runs on the side of the zero line the
// current sets to wherever it runs at speed.
TEST_P(CurrentCases, ASubordinateOfItselfHasTheDaysEventsAndItsSense) {
  const tCurrentStation self = Subordinate({}, 1.0f, 1.0f, 0, 180);
  const tCurrentDay day = ComputeCurrentDay(station_.table, self, station_.harmonics, day_, 0, 96);
  ExpectTheScan(Local(day.events, midnight_), Scan());
  ASSERT_EQ(day.samples.Count(), 96);
  for (int32_t i = 0; i < day.samples.Count(); ++i) {
    const tCurrentEvent& s = *day.samples.Event(i);
    const int32_t minute = (s.time - midnight_) / 60;
    const double truth = value_.at(minute);
    if (std::fabs(truth) < 0.25) continue;
    EXPECT_EQ(s.speed > 0, truth > 0) << minute << ": " << s.speed << " where the current runs "
                                      << truth;
  }
}

// From the minute of a slack and the minute after it, the single searches
// find that slack: the next-event search at the last minute before the
// turn, the previous-event search at the first after it; and a
// subordinate station's current sets the new way from then on.
TEST_P(CurrentCases, TheSingleSearchesFindASlackFromItsOwnMinutes) {
  for (const tEvent& e : Scan().events) {
    if (e.kind.rfind("Slack", 0) != 0) continue;
    SCOPED_TRACE(e.kind + " " + std::to_string(e.minute));
    const int32_t at = midnight_ + e.minute * 60;
    const tCurrentEventRef next =
        FindNextCurrentEvent(station_.table, station_.harmonics, AtSeconds(at));
    ASSERT_TRUE(next);
    EXPECT_EQ(KindText(next->kind), e.kind);
    EXPECT_EQ(next->time, at);
    const tCurrentEventRef previous =
        FindPreviousCurrentEvent(station_.table, station_.harmonics, AtSeconds(at + 60));
    ASSERT_TRUE(previous);
    EXPECT_EQ(KindText(previous->kind), e.kind);
    EXPECT_EQ(previous->time, at + 60);
    // A subordinate station's current now, in the minute after the slack
    // and minutes on, sets the new way.
    const tCurrentStation self = Subordinate({}, 1.0f, 1.0f, 0, 180);
    const int32_t sense = e.kind == "SlackBeforeFlood" ? kFloodSample : kEbbSample;
    for (int32_t after : {60, 90, 300}) {
      tCurrentEvent now;
      ASSERT_TRUE(GetStationCurrentAt(station_.table, self, station_.harmonics,
                                      AtSeconds(at + after), now));
      EXPECT_EQ(now.kind, sense) << after << " s after";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stations, CurrentCases, ::testing::ValuesIn(kCurrentCases),
                         CaseName);

// ---- the chart kernel's constituent form -----------------------------------------------------

const tCase kChartCases[] = {
    {"charleston", "2026-03-29", -5},
    {"charleston", "2026-12-04", -5},
    {"admiralty_inlet", "2026-01-14", -8},
    {"admiralty_inlet", "2026-02-14", -8},
    {"galveston", "2026-09-17", -6},
};

std::string ChartKind(uint8_t kind, bool tide) {
  using namespace tides::chart;
  if (tide) return kind == kHighWater ? "HW" : "LW";
  switch (kind) {
    case kMaximumFlood:
      return "MaxFlood";
    case kMaximumEbb:
      return "MaxEbb";
    case kSlackBeforeFlood:
      return "SlackBeforeFlood";
    default:
      return "SlackBeforeEbb";
  }
}

class ChartCases : public ::testing::TestWithParam<tCase> {};

TEST_P(ChartCases, TheDaysEventsAreTheScans) {
  using namespace chart_reference_ports;
  const tCase& c = GetParam();
  LOAD(Folder(c), 0, port);
  const bool tide = port.station.at("units") == "feet";
  const tCsv events(port.prefix + "chart_events.csv"), values(port.prefix + "chart_values.csv");
  ASSERT_REFERENCE(events);
  ASSERT_REFERENCE(values);
  std::map<int32_t, double> value;
  for (const tRow& row : RowsOf(values, c.date)) {
    value[std::stoi(row.at("minute"))] = std::stod(row.at("value"));
  }
  const int32_t date = Packed(c.date);
  ASSERT_EQ(port.port->Decode(tide ? 13 : 14, port.at, date, c.zoneHours * 3600), kChartOk);
  std::vector<tEvent> given;
  if (tide) {
    TideValue records[kTideEventCount];
    ASSERT_EQ(TideEvents(&port.port->State(), true, date, records), kChartOk);
    for (const TideValue& r : records) {
      if (r.kind != kNoTideEvent) given.push_back({ChartKind(r.kind, true), Minutes(r.time)});
    }
  } else {
    CurrentValue records[kCurrentEventCount];
    ASSERT_EQ(CurrentEvents(&port.port->State(), true, date, records), kChartOk);
    for (const CurrentValue& r : records) {
      if (r.kind == kNoCurrentEvent) continue;
      given.push_back({ChartKind(r.kind, false), Minutes(r.time)});
      // A maximum is one of the sense it is named for.
      if (r.kind == kMaximumFlood) {
        EXPECT_GT(r.speed, 0) << Minutes(r.time);
      } else if (r.kind == kMaximumEbb) {
        EXPECT_LT(r.speed, 0) << Minutes(r.time);
      }
    }
  }
  ExpectTheScan(given, Expected(RowsOf(events, c.date), "value", value, tPeaks::kEvery));
}

INSTANTIATE_TEST_SUITE_P(Stations, ChartCases, ::testing::ValuesIn(kChartCases),
                         CaseName);

}  // namespace
}  // namespace harmonic_cases_test
}  // namespace tides
