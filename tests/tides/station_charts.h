#pragma once
// Charts with tide and current data for the station table tests: the
// constituent table and the data sections written by the station writer,
// placed by the port writer after a port directory whose data class table
// lists class 13 under kTideService and 14 under kCurrentService, with one
// port per station whose data service entry holds its header position.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "charts/chart_station_writer.h"
#include "charts/port_charts.h"
#include "tides/chart/station_data.h"

namespace station_charts {

using chart_fixture::tBytes;

inline constexpr uint16_t kTideService = 4;
inline constexpr uint16_t kCurrentService = 5;

// The kernel's degrees to radians, and degrees per hour to radians per
// second.
inline constexpr double kRad = 0.01745329251994;
inline constexpr double kSpeedUnit = 4.8481368111e-6;

// The double a binary32 field holds.
inline double F(double v) {
  return static_cast<float>(v);
}

// A table of `count` constituents over first .. first + span: constituent
// k has speed 10 k degrees per hour and, in year first + j, argument
// k + j / 10 degrees and factor 1 + k / 100 + j / 1000.
inline chart_fixture::ConstituentTableWriter SimpleTable(int32_t first, int32_t span,
                                                         int32_t count) {
  chart_fixture::ConstituentTableWriter table(first, span);
  for (int32_t k = 1; k <= count; ++k) {
    chart_fixture::Constituent c;
    c.speed = 10.0 * k;
    for (int32_t j = 0; j <= span; ++j) c.years.push_back({k + j / 10.0, 1 + k / 100.0 + j / 1000.0});
    table.Add(c);
  }
  return table;
}

class StationChart {
 public:
  StationChart() : table_(SimpleTable(2005, 5, 4)), tide_(13), current_(14) {}

  chart_fixture::ConstituentTableWriter& Table() { return table_; }
  // Without a constituent table.
  void OmitTable() { omitTable_ = true; }
  // Adds a station to the tide (13) or current (14) data and a port that
  // lists it; returns its header position.
  uint32_t Add(uint16_t dataClass, uint16_t source, const tBytes& data, uint32_t mainPort = 0,
               uint16_t tableCode = 13) {
    chart_fixture::StationDataWriter& w = dataClass == 13 ? tide_ : current_;
    const uint32_t at = w.Add(source, tableCode, mainPort, data);
    chart_fixture::Port port;
    port.name = "Station " + std::to_string(ports_.size() + 1);
    port.kindCode =
        dataClass == 13 ? chart_fixture::kTideStationCode : chart_fixture::kCurrentStationCode;
    port.services = {{dataClass == 13 ? kTideService : kCurrentService, at}};
    ports_.push_back(port);
    return at;
  }

  // Adds a port as given (its services name what they like); returns its
  // number.
  uint32_t AddPort(const chart_fixture::Port& port) {
    ports_.push_back(port);
    return static_cast<uint32_t>(ports_.size());
  }
  // The number of the last port added.
  uint32_t LastPort() const { return static_cast<uint32_t>(ports_.size()); }

  // Writes and installs the chart and opens a context on it.
  charts::glue::ChartPortContext& Open() {
    chart_fixture::PortDirectory d;
    d.dataClasses = {{13, kTideService}, {14, kCurrentService}};
    d.ports = ports_;
    if (!omitTable_) d.extra.push_back(table_.Section());
    d.extra.push_back(tide_.Section());
    d.extra.push_back(current_.Section());
    chart_ = std::make_unique<port_charts::PortChart>(d, 1);
    context_ = std::make_unique<charts::glue::ChartPortContext>();
    charts::glue::ChartInitPortContext(*context_);
    EXPECT_EQ(charts::glue::ChartOpenPortTables(context_.get(), 0), charts::kernel::kChartOk);
    return *context_;
  }

  const port_charts::PortChart& Chart() const { return *chart_; }

 private:
  chart_fixture::ConstituentTableWriter table_;
  chart_fixture::StationDataWriter tide_;
  chart_fixture::StationDataWriter current_;
  std::vector<chart_fixture::Port> ports_;
  bool omitTable_ = false;
  std::unique_ptr<port_charts::PortChart> chart_;
  std::unique_ptr<charts::glue::ChartPortContext> context_;
};

}  // namespace station_charts
