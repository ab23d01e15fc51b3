#pragma once
// A chart with one tide or current port of every table form the chart
// queries answer, written with our own writers (station_charts.h), for the
// query tests and benchmarks. Its constituent table spans 2000 .. 2045 and
// keeps every constituent's phase across year boundaries.
//
// The constituent tide reference has one term of 30 degrees an hour and
// phase 0 on zone 0: high water (mean + 1 m) at 00:00 and 12:00 UTC every
// day. The group ports have roughly Boston's four main constituents; the
// diurnal group port only K1 and O1 (one high water a day).

#include <cstdint>
#include <vector>

#include "constituent_ports.h"
#include "group_port.h"
#include "station_charts.h"

namespace query_chart {

using namespace chart_fixture;

inline constexpr int32_t kFirstYear = 2000;
inline constexpr int32_t kSpan = 45;
inline constexpr double kMean = 1.0;

// Rows: hour, direction 1 and spring rate, direction 2, neap rate; the
// spring rates of a table with its slack before flood at -6 and +6, its
// maximum flood at -3, slack before ebb at 0 and maximum ebb at +3.
inline HourlyStreams Streams(int16_t zoneMinutes = 0) {
  HourlyStreams s;
  s.zoneMinutes = zoneMinutes;
  const double spring[13] = {0.2, 1.0, 2.0, 3.0, 2.0, 1.0, 0.1, 1.2, 2.2, 3.2, 2.2, 1.2, 0.3};
  for (int i = 0; i < 13; ++i) {
    s.rows[i] = {static_cast<int8_t>(i - 6), static_cast<int16_t>(i < 6 ? 45 : 225), spring[i],
                 0, spring[i] / 2};
  }
  return s;
}

inline tBytes GroupData(const group_port::Constants& c) {
  GroupTable g;
  g.standardHeights[0] = c.mean + c.H[0] + c.H[1];
  g.standardHeights[1] = c.mean + c.H[0] - c.H[1];
  g.standardHeights[2] = c.mean - c.H[0] + c.H[1];
  g.standardHeights[3] = c.mean - c.H[0] - c.H[1];
  g.groups[0] = c.mean;
  for (int k = 0; k < 4; ++k) {
    g.groups[1 + 2 * k] = c.g[k];
    g.groups[2 + 2 * k] = c.H[k];
  }
  return GroupTableData(g);
}

inline tBytes MonthlyGroupData(const group_port::Constants& c) {
  MonthlyGroupTable m;
  m.standardHeights[0] = c.mean + c.H[0] + c.H[1];
  m.standardHeights[1] = c.mean + c.H[0] - c.H[1];
  m.standardHeights[2] = c.mean - c.H[0] + c.H[1];
  m.standardHeights[3] = c.mean - c.H[0] - c.H[1];
  m.groups.push_back({1, {c.mean}});
  for (int k = 0; k < 4; ++k) {
    m.groups.push_back({1, {c.g[k]}});
    m.groups.push_back({1, {c.H[k]}});
  }
  for (int k = 0; k < 5; ++k) m.groups.push_back({1, {0.0}});
  return MonthlyGroupTableData(m);
}

inline constexpr group_port::Constants kDiurnal{{0, 0, 1.0, 0.7}, {0, 0, 195.0, 184.0}, 1.6};

class QueryChart {
 public:
  QueryChart()
      : port_(constituent_ports::SteadyTable(kFirstYear, kSpan, {30.0, 28.9841042, 15.0410686})) {
    build();
  }

  charts::glue::ChartPortContext& Context() { return *context_; }

  // Port numbers.
  uint32_t tide = 0, secondaryTide = 0, group = 0, monthly = 0, secondaryGroup = 0;
  uint32_t streams = 0, oneAxis = 0, twoAxis = 0, secondaryCurrent = 0;
  uint32_t unknownTideForm = 0, turnedOneAxis = 0, zeroPosition = 0;
  uint32_t diurnalStreams = 0, flatStreams = 0, streamsWithoutMain = 0;
  // Header positions of the tide stations the stream tables refer to.
  uint32_t groupAt = 0, diurnalAt = 0;

  const std::vector<uint32_t>& TidePorts() const { return tidePorts_; }
  const std::vector<uint32_t>& CurrentPorts() const { return currentPorts_; }

 private:
  uint32_t add(uint16_t dataClass, uint16_t source, const tBytes& data, uint32_t mainPort = 0,
               uint16_t tableCode = 13) {
    port_.Add(dataClass, source, data, mainPort, tableCode);
    return chart().LastPort();
  }
  station_charts::StationChart& chart() { return port_.Chart(); }

  void build() {
    const uint32_t tideAt = port_.Add(
        13, 0, constituent_ports::TideStation(0, kMean, {{1.0, 0}, {0, 0}, {0, 0}}));
    tide = chart().LastPort();
    SecondaryTide sec;
    sec.timeC = 30;
    sec.timeD = 30;
    secondaryTide = add(13, 0, SecondaryTideData(sec), tideAt);
    groupAt = port_.Add(13, kGroupTable, GroupData(group_port::kHarbour));
    group = chart().LastPort();
    monthly = add(13, kMonthlyGroupTable, MonthlyGroupData(group_port::kHarbour));
    SecondaryGroup sg;
    sg.times[1] = 30;
    sg.times[5] = 20;
    secondaryGroup = add(13, kGroupTable, SecondaryGroupData(sg), groupAt);
    streams = add(14, kHourlyStreamTable, HourlyStreamData(Streams()), groupAt);

    CurrentConstituents one;
    one.floodDirection = 90;
    one.ebbDirection = 270;
    one.pairs1 = {{2.0, 0}, {0, 0}, {0, 0}};
    const uint32_t oneAt = port_.Add(14, 0, CurrentConstituentData(one), 0, 14);
    oneAxis = chart().LastPort();
    CurrentConstituents two = one;
    two.mean2 = 0;
    two.pairs2 = {{0.5, 90}, {0, 0}, {0, 0}};
    const uint32_t twoAt = port_.Add(14, kTwoAxes, CurrentConstituentData(two), 0, 14);
    twoAxis = chart().LastPort();
    (void)oneAt;
    SecondaryCurrent sc;
    sc.timeA = 10;
    sc.timeB = 20;
    sc.timeC = 30;
    sc.timeD = 40;
    sc.factorC = 0.5;
    sc.factorD = 0.5;
    sc.floodDirection = 80;
    sc.ebbDirection = 260;
    secondaryCurrent = add(14, kTwoAxes, SecondaryCurrentData(sc), twoAt, 14);

    unknownTideForm = add(13, 0xA0, constituent_ports::TideStation(0, kMean, {{1.0, 0}}));
    turnedOneAxis = add(14, 0x04, CurrentConstituentData(one), 0, 14);
    Port p;
    p.name = "No data";
    p.kindCode = kTideStationCode;
    p.services = {{station_charts::kTideService, 0}};
    zeroPosition = chart().AddPort(p);
    diurnalAt = port_.Add(13, kGroupTable, GroupData(kDiurnal));
    diurnalStreams = add(14, kHourlyStreamTable, HourlyStreamData(Streams()), diurnalAt);
    HourlyStreams flat = Streams();
    for (auto& row : flat.rows) row.rate1 = 1.5;
    flatStreams = add(14, kHourlyStreamTable, HourlyStreamData(flat), groupAt);
    streamsWithoutMain = add(14, kHourlyStreamTable, HourlyStreamData(Streams()), 0);

    tidePorts_ = {tide, secondaryTide, group, monthly, secondaryGroup};
    currentPorts_ = {streams, oneAxis, twoAxis, secondaryCurrent};
    context_ = &chart().Open();
  }

  constituent_ports::Port port_;
  charts::glue::ChartPortContext* context_ = nullptr;
  std::vector<uint32_t> tidePorts_, currentPorts_;
};

}  // namespace query_chart
