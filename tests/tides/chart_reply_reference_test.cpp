// The chart ports' station replies on the real chart queries, bound to the
// glue's port as the static set-up binds them: Boston and Anchorage
// against the reference script's minute scans and sums
// (tools/tides/tcd_reference.py, run by the CTest fixture tides/reference),
// a port on UTC under a unit in summer time, and a tidal-stream port asked
// for fewer than 25 samples.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "chart_reference_ports.h"
#include "charts/glue/chart_port_queries.h"
#include "charts/glue/chart_station_replies.h"
#include "charts/glue/chart_station_values.h"
#include "charts/glue/chart_workspace.h"
#include "kernel/date_time.h"
#include "kernel/mailbox.h"
#include "map/map_items.h"
#include "query_chart.h"
#include "search/data_search_messages.h"
#include "tides/chart/port_queries.h"

namespace chart_reply_reference_test {

using namespace chart_reference_ports;
using ::kernel::tHandle;
using ::kernel::tMailbox;
using ::kernel::tMessageRef;

int32_t gUnitOffset = 0;

// The real queries behind the glue's port and the unit's offset, for one
// test.
class tBoundQueries {
 public:
  explicit tBoundQueries(int32_t unitOffset) {
    gUnitOffset = unitOffset;
    charts::glue::BindChartPortQueries(tides::chart::ChartPortQueryTable());
    charts::glue::SetUnitTimeOffsetSource([] { return gUnitOffset; });
  }
  ~tBoundQueries() {
    charts::glue::BindChartPortQueries({});
    charts::glue::SetUnitTimeOffsetSource(nullptr);
    charts::glue::ReleaseChartMemory();
  }
  tBoundQueries(const tBoundQueries&) = delete;
  tBoundQueries& operator=(const tBoundQueries&) = delete;
};

int32_t LocalMidnight(int32_t year, int32_t month, int32_t day) {
  return ::kernel::DaysFromDate(year, month, day) * 86400;
}
int32_t LocalMidnight(const std::string& iso) {
  return LocalMidnight(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)),
                       std::stoi(iso.substr(8, 2)));
}

// A chart tide or current station item of chart 0.
tHandle StationItem(bool tide, uint32_t port) {
  tHandle h;
  if (tide) {
    auto* item = new map::tStationItem;
    item->source[1] = static_cast<int32_t>(port);
    h.Reset(item);
  } else {
    auto* item = new map::tChartPointItem(0);
    item->object = static_cast<int32_t>(port);
    h.Reset(item);
  }
  return h;
}

template <class tReply>
typename tReply::tAnswer Answer(tMailbox& box) {
  typename tReply::tAnswer answer;
  tMessageRef m;
  int32_t messages = 0;
  while (box.Take(m) == 0) {
    ++messages;
    if (const auto* reply = dynamic_cast<const tReply*>(m.Get())) answer = reply->answer;
  }
  EXPECT_EQ(messages, 1);
  return answer;
}

navigation::tTidePrediction TideDay(uint32_t port, int32_t day, int32_t samples) {
  tMailbox box;
  EXPECT_TRUE(charts::glue::ChartTideStationReply(StationItem(true, port), day + 7200, samples, 1,
                                                  box.Address()));
  return Answer<search::tTideStationsReply>(box).prediction;
}

// Minute -> value of one date's rows, without those the script marks as
// near the new year.
std::map<int32_t, double> MinuteValues(
    const std::vector<std::map<std::string, std::string>>& rows) {
  std::map<int32_t, double> out;
  for (const auto& row : rows) {
    if (row.at("near_new_year") != "1")
      out[std::stoi(row.at("minute"))] = std::stod(row.at("value"));
  }
  return out;
}

// The day's high and low waters are the scan's, each within a minute and
// at its height, and none of another day, whatever the curve's step:
// Boston, and Anchorage (zone -9 h), whose tides are large enough that a
// curve's step reads a high water centimetres low.
TEST(ChartReplyReference, TheDaysHighsAndLowsAreTheScansToTheMinute) {
  struct tCase {
    const char* folder;
    int32_t zone;
  };
  for (const tCase c : {tCase{"", kEst}, tCase{"cases/anchorage", -9 * 3600}}) {
    SCOPED_TRACE(c.folder);
    LOAD(c.folder, 0, port);
    const tCsv events(port.prefix + "chart_events.csv");
    ASSERT_TRUE(events.Ok());
    port.port->Context();
    tBoundQueries bound(c.zone);
    int compared = 0;
    for (const auto& [date, rows] : ByDate(events)) {
      SCOPED_TRACE(date);
      const int32_t day = LocalMidnight(date);
      for (int32_t samples : {179, 98}) {
        const navigation::tTidePrediction p = TideDay(1, day, samples);
        ASSERT_EQ(p.sampleCount, samples);
        std::vector<const navigation::tTideEvent*> replied;
        for (const navigation::tTideEvent& e : p.events) {
          if (e.kind == navigation::kTideNone) continue;
          EXPECT_GE(e.time, day) << e.kind;
          EXPECT_LT(e.time, day + 86400) << e.kind;
          replied.push_back(&e);
        }
        ASSERT_EQ(replied.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
          const int32_t kind =
              rows[i].at("kind") == "HW" ? navigation::kHighWater : navigation::kLowWater;
          EXPECT_EQ(replied[i]->kind, kind) << i;
          EXPECT_NEAR((replied[i]->time - day) / 60.0, std::stoi(rows[i].at("minute")), 1) << i;
          EXPECT_NEAR(replied[i]->height, std::stod(rows[i].at("value")), 1e-3) << i;
          ++compared;
        }
      }
    }
    EXPECT_GT(compared, 20);
  }
}

// 100 samples: one a curve value, 15 minutes apart, each the reference's sum.
TEST(ChartReplyReference, BostonsHundredSamplesAreTheSumsEveryQuarterHour) {
  LOAD("", 0, boston);
  const tCsv values(boston.prefix + "chart_values.csv");
  ASSERT_TRUE(values.Ok());
  boston.port->Context();
  tBoundQueries bound(kEst);
  int compared = 0;
  for (const auto& [date, rows] : ByDate(values)) {
    SCOPED_TRACE(date);
    const int32_t day = LocalMidnight(date);
    const navigation::tTidePrediction p = TideDay(1, day, 100);
    ASSERT_EQ(p.sampleCount, 100);
    const std::map<int32_t, double> sums = MinuteValues(rows);
    for (int32_t k = 0; k < 96; ++k) {
      ASSERT_EQ(p.samples[k].time, day + k * 900);
      if (!sums.count(15 * k)) continue;
      ASSERT_NEAR(p.samples[k].height, sums.at(15 * k), 5e-4) << k;
      ++compared;
    }
  }
  EXPECT_GT(compared, 300);
}

// The port's high water is at 00:00 and 12:00 UTC; the unit is on UTC with
// an hour of daylight saving, so its local day shows them at 01:00 and
// 13:00.
TEST(ChartReplyReference, AUtcPortUnderSummerTimeIsAnHourLater) {
  query_chart::QueryChart chart;
  tBoundQueries bound(0 + 3600);
  const int32_t day = LocalMidnight(2024, 7, 10);
  const navigation::tTidePrediction p = TideDay(chart.tide, day, 100);
  const int32_t expected[4][2] = {{navigation::kHighWater, 1},
                                  {navigation::kLowWater, 7},
                                  {navigation::kHighWater, 13},
                                  {navigation::kLowWater, 19}};
  for (int32_t e = 0; e < 4; ++e) {
    EXPECT_EQ(p.events[e].kind, expected[e][0]) << e;
    EXPECT_EQ(p.events[e].time, day + expected[e][1] * 3600) << e;
  }
  // The table's node factor grows by 0.001 a year from 2000.
  const double high = query_chart::kMean + 1.024;
  EXPECT_NEAR(p.events[2].height, high, 1e-3);
  // The symbol's value at 13:00 is the high water, falling.
  charts::glue::ChartPortContext& c = charts::glue::GetChartContext(1)->port;
  navigation::tTideEvent now;
  ASSERT_TRUE(charts::glue::ChartTideNow(&c, chart.tide, day + 13 * 3600, &now));
  EXPECT_EQ(now.kind, navigation::kFallingTide);
  EXPECT_NEAR(now.height, high, 1e-3);
}

// Fewer than 25 samples would ask for a step of 25; the tidal-stream
// tables take only steps that divide 20, so the curve comes with 20.
TEST(ChartReplyReference, ATidalStreamPortAnswersFewerThan25Samples) {
  query_chart::QueryChart chart;
  tBoundQueries bound(0);
  for (int32_t n : {24, 1}) {
    tMailbox box;
    EXPECT_TRUE(charts::glue::ChartCurrentStationReply(
        StationItem(false, chart.streams), LocalMidnight(2024, 7, 10), n, 2, box.Address()));
    const navigation::tCurrentPrediction p = Answer<search::tCurrentStationsReply>(box).prediction;
    EXPECT_EQ(p.sampleCount, n);
    EXPECT_GT(p.eventCount, 0);
    EXPECT_NE(p.samples[0].kind, 0);
  }
}

}  // namespace chart_reply_reference_test
