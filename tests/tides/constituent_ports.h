#pragma once
// Constituent-form ports for the prediction tests and benchmarks: a chart
// written with our own writer (station_charts.h) from a table and stations
// given here, decoded as a chart query does it for a date (the state reset,
// the year being evaluated the date's year, the loaded year the one before
// on 1 January, the local time offset set).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "station_charts.h"
#include "tides/chart/station_decoders.h"
#include "tides/chart/tide_calendar.h"

namespace constituent_ports {

using namespace tides::chart;

// A constituent table over first .. first + span whose constituents keep
// their phase across every year boundary (each year's argument is the
// last one's advanced by the year's length), plus `drift` degrees a year;
// node factors grow by `factorStep` a year.
inline chart_fixture::ConstituentTableWriter SteadyTable(int32_t first, int32_t span,
                                                         const std::vector<double>& speeds,
                                                         double drift = 0,
                                                         double factorStep = 0.001) {
  chart_fixture::ConstituentTableWriter table(first, span);
  for (double speed : speeds) {
    chart_fixture::Constituent c;
    c.speed = speed;
    double argument = 0;
    for (int32_t y = first; y <= first + span; ++y) {
      c.years.push_back({argument, 1 + (y - first) * factorStep});
      const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
      argument = std::fmod(argument + speed * 24 * (leap ? 366 : 365) + drift, 360.0);
    }
    table.Add(c);
  }
  return table;
}

// A chart, its context and the state of one station decoded for a date.
class Port {
 public:
  explicit Port(chart_fixture::ConstituentTableWriter table) { chart_.Table() = table; }

  // Adds a station; returns its header position.
  uint32_t Add(uint16_t dataClass, uint16_t source, const chart_fixture::tBytes& data,
               uint32_t mainPort = 0, uint16_t tableCode = 14) {
    return chart_.Add(dataClass, source, data, mainPort, tableCode);
  }

  // Decodes the station at `at` for the date DDMMYY with the local time
  // offset in seconds; the state is then ready for the predictors.
  ChartStatus Decode(uint16_t dataClass, uint32_t at, int32_t date, int32_t localOffset = 0) {
    if (!context_) context_ = &chart_.Open();
    const uint32_t service =
        dataClass == 13 ? station_charts::kTideService : station_charts::kCurrentService;
    StationHeader h{};
    ChartStatus s = ChartReadStationHeader(context_, service, at, &h);
    if (s != kChartOk) return s;
    source_ = h.source;
    reference_ = h.mainPort == 0;
    state_ = std::make_unique<StationCalcState>();
    state_->context = context_;
    state_->refine = dataClass == 14;
    const int32_t yy = date % 100;
    const int32_t year = yy < 70 ? 2000 + yy : 1900 + yy;
    const bool newYear = date / 100 == 101;
    context_->station.localTimeOffset = localOffset;
    context_->station.evaluatedYear = year;
    context_->station.loadedYear = newYear ? year - 1 : year;
    return dataClass == 13
               ? DecodeTideConstituents(state_.get(), service, at, h.mainPort, h.dataLength,
                                        h.source)
               : DecodeCurrentConstituents(state_.get(), service, at, h.tableCode, h.mainPort,
                                           h.dataLength, h.source);
  }

  // The chart, opened on first use; the stations' ports are numbered from
  // 1 in the order they were added.
  charts::glue::ChartPortContext& Context() {
    if (!context_) context_ = &chart_.Open();
    return *context_;
  }
  station_charts::StationChart& Chart() { return chart_; }

  StationCalcState& State() { return *state_; }
  StationCalcState* operator->() { return state_.get(); }
  uint32_t Source() const { return source_; }
  bool Reference() const { return reference_; }

 private:
  station_charts::StationChart chart_;
  charts::glue::ChartPortContext* context_ = nullptr;
  std::unique_ptr<StationCalcState> state_;
  uint32_t source_ = 0;
  bool reference_ = true;
};

// A tide station of one term per speed of the table: amplitude, phase lag.
inline chart_fixture::tBytes TideStation(int16_t zoneMinutes, double mean,
                                         const std::vector<chart_fixture::Pair>& pairs) {
  chart_fixture::TideConstituents s;
  s.zoneMinutes = zoneMinutes;
  s.mean = mean;
  s.pairs = pairs;
  return chart_fixture::TideConstituentData(s);
}

// Kernel seconds of a UTC date and time.
inline int64_t Utc(int32_t date, int32_t time) {
  int64_t seconds = 0;
  EXPECT_EQ(ChartDateTimeToSeconds(0, date, time, &seconds), 0);
  return seconds;
}

}  // namespace constituent_ports
