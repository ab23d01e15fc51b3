// The reversing current station off Sandy Point at the approach to
// Baltimore Harbor (NOS ACT4996_1) predicted from a map library against an
// independent reference: the NOS constants of xtide-data, restored by
// tcd-utils and summed by tools/tides/tcd_reference.py, whose brute-force
// scan of the minute values finds the slacks (the last minute before the
// sign change) and the maxima (the minute at the top of a rise or the
// bottom of a fall).
//
// The library holds the station as a reversing current (layout 0) of zone
// -5 h, its meridian, so the phase lags are the TCD's epochs in radians;
// written with our own Ky5 writer from the reference's 16.16 values and
// read back through the tide-section locator and record readers.
//
// Tolerances: the same minutes (one minute apart only where the value at
// the other minute lies within 1e-5 kn of the turn), values within 1e-4 kn
// of the sum of the same quantised values and 1e-3 kn of the published
// ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "current_fixture.h"
#include "map/ky5_stream.h"
#include "map/tide_section.h"
#include "reference_fixture.h"
#include "tides/current_day.h"
#include "tides/current_values.h"
#include "tides/reversing_events.h"

namespace tides {
namespace current_reference_test {
namespace {

using namespace current_test;

constexpr double kSameValues = 1e-4;
constexpr double kPublished = 1e-3;
constexpr double kNearTurn = 1e-5;
constexpr int32_t kFirstYear = 2005;
constexpr int32_t kLastYear = 2010;
const char* const kStation = "ACT4996_1";

// The station, behind a current station that uses no constants of its own,
// so that neither its index nor its constants' index is 0.
ky5::tTides SandyPointTides(const tReference& r) {
  ky5::tTides tides;
  tides.currentStations.resize(2);
  tides.currentStations[0].words = {0, 0, 0};
  tides.currentStations[1].kind = 1;
  tides.currentStations[1].words = {25, 190, 1};
  tides.currentConstants.resize(2);
  ky5::tCurrentConstants& c = tides.currentConstants[1];
  c.first = 4996;
  c.second = 1;
  c.third = 0;
  c.fourth = 25;
  c.fifth = 190;
  c.fixed = {std::stoi(r.station.at("mean_q16")), 0};
  for (const auto& [slot, pair] : StandardPairs(r)) c.constituents[slot] = pair;
  tides.years = ReferenceYears(r, kFirstYear, kLastYear);
  return tides;
}

struct tRead {
  bool ok = false;
  map::tCurrentStationRecord station;
  map::tCurrentConstants constants;
  map::tTideYearFactors year;
};

tRead ReadStation(const ky5::tBytes& bytes, int32_t year, int32_t number = 1) {
  tRead r;
  map_test::tFileBytes f(bytes, 7);
  map::tKy5RecordRun tables[map::kTideLists];
  r.ok = map::LocateTideTables(*f, TideSectionOffset(bytes), tables) &&
         map::ReadTideRecord(*f, tables[map::kCurrentStations], number,
                             map::ReadCurrentStationRecord, r.station) &&
         map::ReadTideRecord(*f, tables[map::kCurrentConstants], r.station.words[2],
                             map::ReadCurrentConstants, r.constants) &&
         map::ReadYearFactors(*f, tables[map::kTideYears], year, r.year);
  return r;
}

int32_t KindOf(const std::string& name) {
  if (name == "MaxFlood") return kMaxFlood;
  if (name == "MaxEbb") return kMaxEbb;
  if (name == "SlackBeforeFlood") return kSlackBeforeFlood;
  return kSlackBeforeEbb;
}

using tRow = std::map<std::string, std::string>;

TEST(CurrentReference, SandyPointFromTheLibraryMatchesTheReferenceDay) {
  tReference ref;
  const tCsv values(std::string(kStation) + "/currents.csv");
  const tCsv events(std::string(kStation) + "/current_events.csv");
  ASSERT_REFERENCE(values);
  ASSERT_REFERENCE(events);
  ASSERT_TRUE(ReadReference(kStation, ref));
  ASSERT_EQ(ref.station.at("id"), kStation);
  ASSERT_EQ(ref.station.at("units"), "knots");
  ASSERT_EQ(ref.station.at("meridian_hours"), "-5.0");
  ASSERT_EQ(ref.station.at("zone_hours"), "-5.0");

  const ky5::tBytes bytes = WriteTideLibrary(SandyPointTides(ref));
  ASSERT_FALSE(HasFailure());
  const tRead read = ReadStation(bytes, 2006);
  ASSERT_TRUE(read.ok);
  tCurrentStation station;
  ASSERT_TRUE(SetUpCurrentStation(station, read.station));
  EXPECT_TRUE(station.reference);
  EXPECT_EQ(station.floodDirection, 25);
  EXPECT_EQ(station.ebbDirection, 190);
  tCurrentHarmonics h;
  ASSERT_TRUE(LoadCurrentHarmonics(h, read.constants));
  ASSERT_TRUE(h.Reversing());
  EXPECT_EQ(h.count2, 0);
  EXPECT_EQ(h.floodDirection, 25);
  EXPECT_EQ(h.ebbDirection, 190);
  tTideConstituentTable table;
  ASSERT_TRUE(LoadTideYearFactors(table, 2006, read.year));

  const tDateTime day = Moment(2006, 7, 1);
  const int32_t midnight = day.ToSeconds();
  // The value of every minute, -1 .. 1440.
  std::map<int32_t, const tRow*> valueAt;
  for (const tRow& row : values.Rows()) valueAt[std::stoi(row.at("minute"))] = &row;
  ASSERT_EQ(valueAt.size(), 1442u);
  for (const auto& [minute, row] : valueAt) {
    const tCurrentEventRef v =
        EvaluateReversingCurrentSigned(table, h, AtSeconds(midnight + minute * 60));
    ASSERT_TRUE(v);
    ASSERT_NEAR(v->speed, std::stod(row->at("value_q")), kSameValues) << minute;
    ASSERT_NEAR(v->speed, std::stod(row->at("value")), kPublished) << minute;
  }
  const tCurrentSeries series =
      SampleReversingCurrent(table, h, day, AtSeconds(midnight + kSecondsPerDay));
  ASSERT_EQ(series.count, 1440);
  for (int32_t k = 0; k < series.count; ++k) {
    const double value = std::stod(valueAt[k]->at("value_q"));
    ASSERT_NEAR(series[k].speed, std::fabs(value), kSameValues) << k;
    if (std::fabs(value) > kSameValues) {
      ASSERT_EQ(series[k].kind, value < 0 ? kEbbSample : kFloodSample) << k;
    }
  }

  // The day's slacks and maxima, 00:30 to 21:59.
  const tCurrentEventList list =
      ListReversingEvents(table, h, day, AtSeconds(midnight + kSecondsPerDay - 60));
  const std::vector<tRow>& expected = events.Rows();
  ASSERT_EQ(expected.size(), 8u);
  ASSERT_EQ(list.Count(), 8) << ::testing::PrintToString(EventTexts(list));
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tCurrentEvent& e = *list.Event(i);
    const tRow& row = expected[i];
    SCOPED_TRACE(EventText(&e));
    const int32_t kind = KindOf(row.at("kind"));
    EXPECT_EQ(e.kind, kind);
    EXPECT_EQ((e.time - midnight) % 60, 0);
    const int32_t minute = (e.time - midnight) / 60;
    const int32_t theirs = std::stoi(row.at("minute"));
    if (minute != theirs) {
      // Only a value within a hair of the turn may move the event by a
      // minute: a slack's value next to 0, a maximum's next to the top.
      EXPECT_EQ(std::abs(minute - theirs), 1);
      const double other = std::stod(valueAt[minute]->at("value_q"));
      const double here = std::stod(row.at("value_q"));
      const bool slack = kind == kSlackBeforeEbb || kind == kSlackBeforeFlood;
      EXPECT_NEAR(slack ? other : other - here, 0.0, kNearTurn);
    }
    const bool flood = kind == kMaxFlood || kind == kSlackBeforeFlood;
    EXPECT_EQ(e.direction, flood ? 25.0f : 190.0f);
    if (kind == kMaxFlood || kind == kMaxEbb) {
      EXPECT_NEAR(e.speed, std::fabs(std::stod(row.at("value_q"))), kSameValues);
      EXPECT_NEAR(e.speed, std::fabs(std::stod(row.at("value"))), kPublished);
    } else {
      EXPECT_EQ(e.speed, 0.0f);
    }
    // From ten minutes before, the next event is this one; from ten after,
    // the previous one too, a slack one minute later.
    const tCurrentEventRef next = FindNextReversingEvent(table, h, AtSeconds(e.time - 600));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->kind, e.kind);
    EXPECT_EQ(next->time, e.time);
    const tCurrentEventRef previous =
        FindPreviousReversingEvent(table, h, AtSeconds(e.time + 600));
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->kind, e.kind);
    EXPECT_EQ(previous->time,
              e.time + (kind == kSlackBeforeEbb || kind == kSlackBeforeFlood ? 60 : 0));
  }
}

// ---- the day's table ----------------------------------------------------------------

// The library of the reference station and its subordinate off Sandy Point
// (NOS ACT4986_1, station 2): offsets in whole minutes, the ratios as the
// 8.8 values and the bearings as the reference script gives them.
ky5::tTides SandyPointWithSubordinate(const tReference& r,
                                      const std::map<std::string, std::string>& sub) {
  ky5::tTides tides = SandyPointTides(r);
  ky5::tCurrentStation s;
  s.kind = 0;
  const auto minutes = [&sub](const char* key) {
    const int32_t m = std::stoi(sub.at(key));
    EXPECT_LT(std::abs(m), 60) << key;
    return static_cast<int8_t>(m);
  };
  s.small = {0, minutes("flood_begins_minutes"), 0, minutes("hw_minutes"),
             0, minutes("ebb_begins_minutes"),   0, minutes("lw_minutes")};
  s.fixed = {static_cast<int16_t>(std::stoi(sub.at("hw_ratio_q8"))),
             static_cast<int16_t>(std::stoi(sub.at("lw_ratio_q8")))};
  s.words = {static_cast<uint16_t>(std::stoi(sub.at("max_direction"))),
             static_cast<uint16_t>(std::stoi(sub.at("min_direction"))), 1};
  tides.currentStations.push_back(s);
  return tides;
}

class CurrentReferenceDay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_REFERENCE(values);
    ASSERT_REFERENCE(events);
    ASSERT_REFERENCE(subordinateEvents);
    ASSERT_TRUE(ReadReference(kStation, ref));
    const tCsv subordinate(std::string(kStation) + "/subordinate.csv");
    ASSERT_REFERENCE(subordinate);
    for (const auto& row : subordinate.Rows()) sub[row.at("key")] = row.at("value");
    ASSERT_EQ(sub.at("id"), "ACT4986_1");
    ASSERT_EQ(sub.at("hw_ratio_q8"), "282");
    ASSERT_EQ(sub.at("lw_ratio_q8"), "230");
    const ky5::tBytes bytes = WriteTideLibrary(SandyPointWithSubordinate(ref, sub));
    ASSERT_FALSE(HasFailure());
    for (int32_t number : {1, 2}) {
      const tRead read = ReadStation(bytes, 2006, number);
      ASSERT_TRUE(read.ok) << number;
      ASSERT_TRUE(SetUpCurrentStation(stations[number - 1], read.station));
      ASSERT_TRUE(LoadCurrentHarmonics(harmonics[number - 1], read.constants));
      ASSERT_TRUE(LoadTideYearFactors(table, 2006, read.year));
    }
    for (const tRow& row : values.Rows()) valueAt[std::stoi(row.at("minute"))] = &row;
  }

  double ValueAt(int32_t minute) const { return std::stod(valueAt.at(minute)->at("value_q")); }

  // The event is the reference's within the minute the reference scan may
  // place it otherwise (a value within a hair of the turn).
  void ExpectSameMinute(const tCurrentEvent& e, int32_t minute, int32_t theirs,
                        int32_t moved = 0) const {
    if (minute == theirs) return;
    EXPECT_EQ(std::abs(minute - theirs), 1);
    const int32_t ours = minute - moved, at = theirs - moved;
    const bool slack = e.kind == kSlackBeforeEbb || e.kind == kSlackBeforeFlood;
    EXPECT_NEAR(slack ? ValueAt(ours) : ValueAt(ours) - ValueAt(at), 0.0, kNearTurn);
  }

  const tCsv values{std::string(kStation) + "/currents.csv"};
  const tCsv events{std::string(kStation) + "/current_events.csv"};
  const tCsv subordinateEvents{std::string(kStation) + "/subordinate_events.csv"};
  tReference ref;
  std::map<std::string, std::string> sub;
  tCurrentStation stations[2];
  tCurrentHarmonics harmonics[2];
  tTideConstituentTable table;
  std::map<int32_t, const tRow*> valueAt;
  const tDateTime day = Moment(2006, 7, 1);
  const int32_t midnight = Moment(2006, 7, 1).ToSeconds();
};

TEST_F(CurrentReferenceDay, TheReferenceStationsReplyHoldsTheDaysEightEvents) {
  EXPECT_TRUE(stations[0].reference);
  const std::vector<tRow>& expected = events.Rows();
  ASSERT_EQ(expected.size(), 8u);
  for (const int32_t offset : {0, 3600}) {
    SCOPED_TRACE(::testing::Message() << "offset " << offset);
    const tCurrentReceived r = PostCurrent(table, stations[0], harmonics[0],
                                           "BALTIMORE HARBOR APPROACH", day, offset, 87, 9);
    ASSERT_EQ(r.messages, 1);
    EXPECT_EQ(r.serial, 9);
    ASSERT_EQ(r.prediction.eventCount, 8);
    for (int32_t i = 0; i < 8; ++i) {
      const tCurrentEvent& e = r.prediction.events[i];
      const tRow& row = expected[i];
      SCOPED_TRACE(EventText(&e));
      EXPECT_EQ(e.kind, KindOf(row.at("kind")));
      EXPECT_EQ((e.time - midnight) % 60, 0);
      // Local time: an hour later with the offset.
      const int32_t minute = (e.time - midnight - offset) / 60;
      ExpectSameMinute(e, minute, std::stoi(row.at("minute")));
      const bool flood = e.kind == kMaxFlood || e.kind == kSlackBeforeEbb;
      EXPECT_EQ(e.direction, flood ? 25.0f : 190.0f);
      if (e.kind == kMaxFlood || e.kind == kMaxEbb) {
        EXPECT_NEAR(e.speed, std::fabs(std::stod(row.at("value_q"))), kSameValues);
        EXPECT_NEAR(e.speed, std::fabs(std::stod(row.at("value"))), kPublished);
      } else {
        // The slack's own small value, the last before the turn.
        EXPECT_NEAR(e.speed, std::fabs(ValueAt(minute)), kSameValues);
        EXPECT_LT(e.speed, 0.01f);
      }
    }
    // The curve: 87 signed values, 17 and 16 minutes apart.
    ASSERT_EQ(r.prediction.sampleCount, 87);
    int32_t minute = 0;
    for (int32_t k = 0; k < 87; ++k) {
      const tCurrentEvent& s = r.prediction.samples[k];
      EXPECT_EQ(s.kind, kFloodSample);
      EXPECT_EQ(s.direction, 0.0f);
      // Local times of the local day, whatever the offset.
      EXPECT_EQ(s.time, midnight + 60 * minute) << k;
      if (offset == 0) {
        EXPECT_NEAR(s.speed, ValueAt(minute), kSameValues) << k;
      }
      minute += k % 2 ? 16 : 17;
    }
    EXPECT_EQ(r.prediction.samples[86].time, midnight + 1419 * 60);
  }
}

TEST_F(CurrentReferenceDay, ItsSubordinateOffSandyPointShiftsAndScalesTheEvents) {
  const tCurrentStation& s = stations[1];
  EXPECT_FALSE(s.reference);
  EXPECT_EQ(s.floodDirection, 20);
  EXPECT_EQ(s.ebbDirection, 199);
  EXPECT_EQ(s.floodRatio, 282 / 256.0f);
  EXPECT_EQ(s.ebbRatio, 230 / 256.0f);
  const std::vector<tRow>& expected = subordinateEvents.Rows();
  ASSERT_EQ(expected.size(), 8u);
  const tCurrentReceived r = PostCurrent(
      table, s, harmonics[1], "SANDY POINT, 2.3 N.MI. EAST OF (DEPTH 15FT)", day, 0, 87, 10);
  ASSERT_EQ(r.prediction.eventCount, 8);
  const std::map<std::string, int32_t> moved = {
      {"MaxFlood", std::stoi(sub.at("hw_minutes"))},
      {"MaxEbb", std::stoi(sub.at("lw_minutes"))},
      {"SlackBeforeFlood", std::stoi(sub.at("flood_begins_minutes"))},
      {"SlackBeforeEbb", std::stoi(sub.at("ebb_begins_minutes"))}};
  for (int32_t i = 0; i < 8; ++i) {
    const tCurrentEvent& e = r.prediction.events[i];
    const tRow& row = expected[i];
    SCOPED_TRACE(EventText(&e));
    EXPECT_EQ(e.kind, KindOf(row.at("kind")));
    ExpectSameMinute(e, (e.time - midnight) / 60, std::stoi(row.at("minute")),
                     moved.at(row.at("kind")));
    EXPECT_EQ(e.direction, std::stof(row.at("direction")));
    EXPECT_NEAR(e.speed, std::stod(row.at("value_q")), 1e-3);
  }
  // The curve runs between the events: never beyond the strongest
  // maximum, ebbing (negative) from a maximum ebb to the next event and
  // flooding from a maximum flood to the next.
  ASSERT_EQ(r.prediction.sampleCount, 87);
  double strongest = 0;
  for (const tRow& row : expected) strongest = std::max(strongest, std::stod(row.at("value_q")));
  int32_t signs = 0;
  for (int32_t k = 0; k < 87; ++k) {
    const tCurrentEvent& sample = r.prediction.samples[k];
    EXPECT_LE(std::fabs(sample.speed), strongest + 1e-3) << k;
    const int32_t minute = (sample.time - midnight) / 60;
    for (size_t i = 0; i + 1 < expected.size(); ++i) {
      const int32_t begin = std::stoi(expected[i].at("minute"));
      const int32_t end = std::stoi(expected[i + 1].at("minute"));
      if (minute <= begin + 1 || minute >= end - 1) continue;
      if (expected[i].at("kind") == "MaxEbb") {
        EXPECT_LT(sample.speed, 0.0f) << k;
        ++signs;
      }
      if (expected[i].at("kind") == "MaxFlood") {
        EXPECT_GT(sample.speed, 0.0f) << k;
        ++signs;
      }
    }
  }
  EXPECT_GT(signs, 20);
}

}  // namespace
}  // namespace current_reference_test
}  // namespace tides
