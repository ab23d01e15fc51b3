// The chart station tables on real stations: the constituent table of the
// 37 NOAA constituents and three NOS stations written as chart ports from
// the TCD's numbers (tools/tides/tcd_reference.py, run by the CTest fixture
// tides/reference): Boston as a tide port in metres and in feet, the
// current off Sandy Point (one axis) and Hell Gate (squared speed). What
// the decoders give must be the numbers written, in the kernel's units.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "station_charts.h"
#include "tide_fixture.h"
#include "tides/chart/station_decoders.h"

namespace station_reference_test {

using namespace tides::chart;
using namespace chart_fixture;
using tides::tide_test::tCsv;

using station_charts::F;
using station_charts::kRad;
using station_charts::kSpeedUnit;
// Both ends count: the writer takes the first year and the span, 2010 - 2005 = 5, so each
// constituent carries six years of values.
constexpr int32_t kFirstYear = 2005;
constexpr int32_t kLastYear = 2010;
constexpr int32_t kConstituents = 37;

// The CSV cells stay as text and are converted where they are used. A missing key throws from
// at(), and Station() throws as well on a value that does not start with a number, such as
// "units".
struct TcdPort {
  std::map<std::string, std::string> station;
  std::vector<std::map<std::string, std::string>> table, constants;

  double Station(const std::string& key) const { return std::stod(station.at(key)); }
};

// The chart files of a station's folder (empty: the reference folder).
bool ReadPort(const std::string& folder, TcdPort& port) {
  const std::string prefix = folder.empty() ? "" : folder + "/";
  const tCsv station(prefix + "chart_station.csv"), table(prefix + "chart_table.csv"),
      constants(prefix + "chart_constants.csv");
  // Checked before anything is copied, so a false return leaves the caller's port as it was.
  if (!station.Ok() || !table.Ok() || !constants.Ok()) return false;
  for (const auto& row : station.Rows()) port.station[row.at("key")] = row.at("value");
  port.table = table.Rows();
  port.constants = constants.Rows();
  return true;
}

// The CSV index counts from 1 and the vector from 0; an index above 37 throws from at(). Years are
// appended in row order without looking at the year column, so each constituent's rows must run
// from 2005 upward.
ConstituentTableWriter Table(const TcdPort& port) {
  ConstituentTableWriter table(kFirstYear, kLastYear - kFirstYear);
  std::vector<Constituent> constituents(kConstituents);
  for (const auto& row : port.table) {
    Constituent& c = constituents.at(std::stoi(row.at("index")) - 1);
    c.speed = std::stod(row.at("speed_deg_per_hour"));
    c.years.push_back({std::stod(row.at("argument_deg")), std::stod(row.at("node_factor"))});
  }
  for (const Constituent& c : constituents) table.Add(c);
  return table;
}

// The pairs keep the order of the rows. ExpectDecoded looks them up by index - 1, so the constants
// must be listed in index order without gaps.
std::vector<Pair> Pairs(const TcdPort& port, const char* amplitude) {
  std::vector<Pair> pairs;
  for (const auto& row : port.constants) {
    pairs.push_back({std::stod(row.at(amplitude)), std::stod(row.at("phase_deg"))});
  }
  return pairs;
}

// The factors and arguments of a year, by constituent index.
std::vector<std::pair<double, double>> Year(const TcdPort& port, int32_t year) {
  // Each entry is factor first, then argument, the reverse of the order Table() gives the writer.
  // A constituent without a row for the year stays at {0, 0}.
  std::vector<std::pair<double, double>> out(kConstituents);
  for (const auto& row : port.table) {
    if (std::stoi(row.at("year")) != year) continue;
    out.at(std::stoi(row.at("index")) - 1) = {std::stod(row.at("node_factor")),
                                              std::stod(row.at("argument_deg"))};
  }
  return out;
}

// Decodes the chart's one station with Y1 = 2006 and checks the table's
// values and the station's pairs (in the given amplitude column, times
// `unit`) against what the decoder gave.
void ExpectDecoded(const TcdPort& port, uint16_t dataClass, uint16_t source, const tBytes& data,
                   const char* amplitude, double unit, StationCalcState& state,
                   station_charts::StationChart& chart) {
  // The table and the station are written first, then Open() gives the context that the decoder
  // works on.
  chart.Table() = Table(port);
  const uint32_t at = chart.Add(dataClass, source, data);
  ChartPortContext& context = chart.Open();
  // With 2006 set here, the checks below expect factor1 and argument1 from 2006 and factor2 and
  // argument2 from 2007.
  context.station.loadedYear = 2006;
  context.station.evaluatedYear = 2006;
  // The state keeps this pointer after the function returns, which is why the chart belongs to the
  // caller and is declared before the state.
  state.context = &context;
  StationHeader h{};
  const uint32_t service =
      dataClass == 13 ? station_charts::kTideService : station_charts::kCurrentService;
  // A failed ASSERT returns from this helper only; the calling test goes on to its own checks.
  ASSERT_EQ(ChartReadStationHeader(&context, service, at, &h), kChartOk);
  const ChartStatus status =
      dataClass == 13
          ? DecodeTideConstituents(&state, service, at, h.mainPort, h.dataLength, h.source)
          : DecodeCurrentConstituents(&state, service, at, h.tableCode, h.mainPort, h.dataLength,
                                      h.source);
  ASSERT_EQ(status, kChartOk);
  const ChartStationTables& t = context.station;
  ASSERT_EQ(t.stationConstituents, kConstituents);
  EXPECT_EQ(t.firstYear, kFirstYear);
  EXPECT_EQ(t.yearSpan, kLastYear - kFirstYear);
  // Minutes in the file, seconds in the state: a zone of -300 must come out as -18000.
  EXPECT_EQ(state.referenceZoneOffset, port.Station("zone_minutes") * 60);
  const auto y1 = Year(port, 2006);
  const auto y2 = Year(port, 2007);
  const std::vector<Pair> pairs = Pairs(port, amplitude);
  for (const auto& row : port.constants) {
    const int32_t i = std::stoi(row.at("index")) - 1;
    SCOPED_TRACE(row.at("name"));
    // The table lists six rows for each constituent, so constituent i starts at row 6 * i: i = 2
    // reads row 12. F is applied to the written number before the unit factor, because the stored
    // fields are binary32 and EXPECT_DOUBLE_EQ allows a difference of only 4 ULPs.
    EXPECT_DOUBLE_EQ(t.speed[i], F(std::stod(port.table.at(6 * i).at("speed_deg_per_hour"))) *
                                     kSpeedUnit);
    EXPECT_DOUBLE_EQ(t.factor1[i], F(y1[i].first));
    EXPECT_DOUBLE_EQ(t.argument1[i], F(y1[i].second) * kRad);
    EXPECT_DOUBLE_EQ(t.factor2[i], F(y2[i].first));
    EXPECT_DOUBLE_EQ(t.argument2[i], F(y2[i].second) * kRad);
    EXPECT_DOUBLE_EQ(t.amplitude[i], F(pairs[i].amplitude) * unit);
    EXPECT_DOUBLE_EQ(t.phase[i], F(pairs[i].phase) * kRad);
  }
}

// Declares the port in the caller's scope, so it cannot be wrapped in a block of its own. The
// ASSERT makes it usable only in functions returning void, and a failure inside a loop ends the
// whole test.
#define READ_PORT(folder, port)                                                          \
  TcdPort port;                                                                          \
  ASSERT_TRUE(ReadPort(folder, port))                                                    \
      << "no chart reference in " << tides::tide_test::ReferenceFolder() << "/" << folder \
      << ": run the tests through CTest (ctest -L tides), whose fixture tides/reference " \
         "writes it"

TEST(ChartStationReference, BostonInMetresAndInFeet) {
  READ_PORT("", boston);
  // The factor 0.3048 below holds only if the "amplitude" and "mean" columns are in feet.
  ASSERT_EQ(boston.station.at("units"), "feet");
  // ExpectDecoded indexes the pairs without a bounds check, so all 37 must be there.
  ASSERT_EQ(boston.constants.size(), static_cast<size_t>(kConstituents));
  for (bool feet : {false, true}) {
    SCOPED_TRACE(feet ? "feet" : "metres");
    TideConstituents s;
    s.zoneMinutes = static_cast<int16_t>(boston.Station("zone_minutes"));
    s.mean = feet ? boston.Station("mean") : boston.Station("mean_m");
    s.pairs = Pairs(boston, feet ? "amplitude" : "amplitude_m");
    station_charts::StationChart chart;
    auto state = std::make_unique<StationCalcState>();
    // Column, source flag and unit have to change together: kFeet goes with "amplitude" and
    // 0.3048, source 0 with "amplitude_m" and 1.0.
    ExpectDecoded(boston, 13, feet ? kFeet : 0, TideConstituentData(s),
                  feet ? "amplitude" : "amplitude_m", feet ? 0.3048 : 1.0, *state, chart);
    EXPECT_DOUBLE_EQ(state->mean1, F(s.mean) * (feet ? 0.3048 : 1.0));
    // The feet port comes out in metres, as the metre port does (to the
    // rounding of their binary32 fields).
    EXPECT_NEAR(state->mean1, boston.Station("mean_m"), 1e-6);
  }
}

TEST(ChartStationReference, CurrentPorts) {
  struct Station {
    const char* folder;
    const char* units;
    uint16_t source;
  };
  // The units are checked against the file so that kSquaredSpeed is set just for the station whose
  // constants are in knots^2.
  for (const Station& c : {Station{"ACT4996_1", "knots", 0x00},
                           Station{"hell_gate", "knots^2", kSquaredSpeed}}) {
    SCOPED_TRACE(c.folder);
    READ_PORT(c.folder, port);
    ASSERT_EQ(port.station.at("units"), c.units);
    CurrentConstituents s;
    s.zoneMinutes = static_cast<int16_t>(port.Station("zone_minutes"));
    s.floodDirection = port.Station("flood_direction");
    s.ebbDirection = port.Station("ebb_direction");
    s.mean1 = port.Station("mean");
    s.pairs1 = Pairs(port, "amplitude");
    station_charts::StationChart chart;
    auto state = std::make_unique<StationCalcState>();
    // The unit is 1.0 for both stations: amplitudes must come back as written, and squared speed
    // shows only in the state's flag.
    ExpectDecoded(port, 14, c.source, CurrentConstituentData(s), "amplitude", 1.0, *state, chart);
    EXPECT_EQ(state->squaredSpeed, c.source == kSquaredSpeed);
    EXPECT_EQ(state->mean1, 0);
    // Compared without F, unlike the table values, so the directions must survive storage without
    // rounding.
    EXPECT_DOUBLE_EQ(state->referenceFloodDirection, s.floodDirection);
    EXPECT_DOUBLE_EQ(state->referenceEbbDirection, s.ebbDirection);
  }
}

}  // namespace station_reference_test
