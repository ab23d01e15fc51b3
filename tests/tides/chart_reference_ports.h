#pragma once
// The reference script's stations (tools/tides/tcd_reference.py, run by the
// CTest fixture tides/reference) written as chart ports with our own
// writer: a station's folder read into a constituent-form port, and the
// small helpers of its CSV files.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "constituent_ports.h"
#include "tide_fixture.h"
#include "tides/chart/tide_calendar.h"

namespace chart_reference_ports {

using namespace tides::chart;
using constituent_ports::Port;
using tides::tide_test::tCsv;

constexpr int32_t kEst = -18000;

// The chart files of a station's folder ("" the tide station's), as a
// port with the station in it.
struct ReferencePort {
  std::unique_ptr<Port> port;
  uint32_t at = 0;
  std::map<std::string, std::string> station;
  std::string prefix;

  double Station(const std::string& key) const { return std::stod(station.at(key)); }
};

inline bool Load(const std::string& folder, uint16_t source, ReferencePort& out) {
  out.prefix = folder.empty() ? "" : folder + "/";
  const tCsv station(out.prefix + "chart_station.csv"), table(out.prefix + "chart_table.csv"),
      constants(out.prefix + "chart_constants.csv");
  if (!station.Ok() || !table.Ok() || !constants.Ok()) return false;
  for (const auto& row : station.Rows()) out.station[row.at("key")] = row.at("value");
  std::vector<chart_fixture::Constituent> constituents(constants.Rows().size());
  // The table's years are those the folder was written for (2005 .. 2010
  // unless its run named others), in order.
  int32_t first = INT32_MAX, last = INT32_MIN;
  for (const auto& row : table.Rows()) {
    chart_fixture::Constituent& c = constituents.at(std::stoi(row.at("index")) - 1);
    c.speed = std::stod(row.at("speed_deg_per_hour"));
    c.years.push_back({std::stod(row.at("argument_deg")), std::stod(row.at("node_factor"))});
    first = std::min(first, std::stoi(row.at("year")));
    last = std::max(last, std::stoi(row.at("year")));
  }
  if (first > last) return false;
  chart_fixture::ConstituentTableWriter writer(first, last - first);
  for (const auto& c : constituents) writer.Add(c);
  out.port = std::make_unique<Port>(writer);
  const bool tide = out.station.at("units") == "feet";
  std::vector<chart_fixture::Pair> pairs;
  for (const auto& row : constants.Rows()) {
    pairs.push_back(
        {std::stod(row.at(tide ? "amplitude_m" : "amplitude")), std::stod(row.at("phase_deg"))});
  }
  const auto zone = static_cast<int16_t>(out.Station("zone_minutes"));
  if (tide) {
    out.at = out.port->Add(13, source,
                           constituent_ports::TideStation(zone, out.Station("mean_m"), pairs));
  } else {
    chart_fixture::CurrentConstituents c;
    c.zoneMinutes = zone;
    c.floodDirection = out.Station("flood_direction");
    c.ebbDirection = out.Station("ebb_direction");
    c.mean1 = out.Station("mean");
    c.pairs1 = pairs;
    out.at = out.port->Add(14, source, chart_fixture::CurrentConstituentData(c));
  }
  return true;
}

#define LOAD(folder, source, port)                                                        \
  ReferencePort port;                                                                     \
  ASSERT_TRUE(Load(folder, source, port))                                                 \
      << "no chart reference in " << tides::tide_test::ReferenceFolder() << "/" << folder \
      << ": run the tests through CTest (ctest -L tides), whose fixture tides/reference " \
         "writes it"

// "2006-07-01" as DDMMYY.
inline int32_t Packed(const std::string& iso) {
  return std::stoi(iso.substr(8, 2)) * 10000 + std::stoi(iso.substr(5, 2)) * 100 +
         std::stoi(iso.substr(2, 2));
}

// Minutes of a packed time of day (times of the next day count on).
inline int32_t Minutes(int32_t hhmmss) {
  return HhmmssToSeconds(hhmmss) / 60;
}

using tRowsByDate = std::map<std::string, std::vector<std::map<std::string, std::string>>>;

inline tRowsByDate ByDate(const tCsv& csv) {
  tRowsByDate out;
  for (const auto& row : csv.Rows()) out[row.at("date")].push_back(row);
  return out;
}

}  // namespace chart_reference_ports
