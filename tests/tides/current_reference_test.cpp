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

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "current_fixture.h"
#include "map/ky5_stream.h"
#include "map/tide_section.h"
#include "reference_fixture.h"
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

tRead ReadStation(const ky5::tBytes& bytes, int32_t year) {
  tRead r;
  map_test::tFileBytes f(bytes, 7);
  map::tKy5RecordRun tables[map::kTideLists];
  r.ok = map::LocateTideTables(*f, TideSectionOffset(bytes), tables) &&
         map::ReadTideRecord(*f, tables[map::kCurrentStations], 1, map::ReadCurrentStationRecord,
                             r.station) &&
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

}  // namespace
}  // namespace current_reference_test
}  // namespace tides
