// Writes a sample card into a card folder, so that a new user sees the unit
// draw a map, a chart and a tide station: two map libraries of filled blocks
// round the place a new unit stands (its default last position), and a
// first-generation chart there, an island with a harbour on its west coast,
// a tide station and a current station in the water east of it. Both are
// made by the writers the tests use (tools/ky5 through the search fixture
// kit, tools/charts); nothing of it is real geography.
//
// Run: sample_card <card folder>    (scripts/sample-card.sh runs it)

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "charts/chart1_writer.h"
#include "charts/chart_port_writer.h"
#include "charts/chart_station_writer.h"
#include "charts/kernel/chart_projection.h"
#include "host/model_table.h"
#include "kernel/position.h"
#include "search_maps.h"
#include "userdata/settings_groups.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr const char* kLibraryFile = "sample.ky5";
constexpr const char* kWideLibraryFile = "samplewide.ky5";
constexpr const char* kChartFile = "sample.nav";

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Filled blocks in rows and columns about the centre, of uneven sizes so
// that the picture moves visibly under the marker: blocks of a few hundred
// metres (world units) within reach of the centre, and blocks of hundreds
// of kilometres out to 2500 km round them, so that every range of the map
// page shows some, the first one (thousands of kilometres across) included.
void AddBlocks(search_test::tLibrarySpec& spec, const kernel::tMercatorPos& centre, int32_t reach,
               int32_t size, int32_t hole) {
  // Corners on the library's coordinate unit.
  const int32_t unit = spec.unit;
  auto on = [unit](int32_t v) { return v - ((v % unit) + unit) % unit; };
  for (int32_t row = 0, south = centre.northing - reach; south < centre.northing + reach; ++row) {
    const int32_t north = south + size + (row * 97) % size;
    for (int32_t column = 0, west = centre.easting - reach; west < centre.easting + reach; ++column) {
      const int32_t east = west + size + ((row + column) * 53) % (2 * size);
      const bool nearCentre = north > centre.northing - hole && south < centre.northing + hole &&
                              east > centre.easting - hole && west < centre.easting + hole;
      if (!nearCentre) {
        spec.areas.push_back({{{on(south), on(west)}, {on(north), on(west)}, {on(north), on(east)},
                               {on(south), on(east)}},
                              search_test::tNaming{0, "00001"}});
      }
      west = east + size * 2 / 3 + (column * 71) % size;
    }
    south = north + size * 2 / 3 + (row * 61) % size;
  }
}

// The fine blocks (unit 1), or the wide ones, in units of 128 world units
// so that their points' steps fit the file's 16 bits.
bool WriteLibrary(const std::string& folder, const kernel::tMercatorPos& centre, bool wide) {
  search_test::tLibrarySpec spec;
  spec.file = wide ? kWideLibraryFile : kLibraryFile;
  spec.name = wide ? "SAMPLE WIDE" : "SAMPLE";
  spec.places = {{"SAMPLE TOWN", "", "", "USA"}};
  if (wide) {
    spec.unit = 128;
    AddBlocks(spec, centre, 2500000, 300000, 40000);
  } else {
    AddBlocks(spec, centre, 12000, 300, 0);
  }
  // A map with its own features, drawn at every range the map page offers.
  spec.mapSource = 0;
  std::string error;
  search_test::tBuiltLibrary built = search_test::BuildLibrary(spec, error);
  if (!error.empty()) {
    std::fprintf(stderr, "sample_card: the map library: %s\n", error.c_str());
    return false;
  }
  ky5::tScale& scale = built.library.maps[0].scales[0];
  scale.drawUpper = 100000 << 8;
  scale.preferUpper = 5000 << 8;
  scale.preferLower = 0;
  const ky5::tWritten written = ky5::WriteLibrary(built.library);
  if (!written.Ok()) {
    std::fprintf(stderr, "sample_card: the map library: %s\n", written.error.c_str());
    return false;
  }
  return WriteFile(folder + "/" + spec.file, written.bytes);
}

// The chart: one cell of 50 km a side about the centre (in the chart's own
// coordinates), an island of about a kilometre in its middle, and a port
// directory with the harbour, a one-metre M2 tide about a 1 m mean and a
// two-knot M2 current setting east and west, over the years 2020 to 2040.
bool WriteChart(const std::string& folder, const kernel::tGeoPos& geo) {
  charts::kernel::ChartGeoPoint place{geo.latitude * kDegreesPerRadian, geo.longitude * kDegreesPerRadian};
  charts::kernel::ChartPoint middle{};
  if (charts::kernel::ChartGeoToMercator(&place, &middle) != charts::kernel::kChartOk) {
    std::fprintf(stderr, "sample_card: the unit's position has no chart point\n");
    return false;
  }
  chart_fixture::Chart1 chart;
  chart.cells.push_back(chart_fixture::IslandCell(middle.x, middle.y));

  constexpr uint16_t kTideData = 13, kCurrentData = 14;
  constexpr uint16_t kTideService = 1, kCurrentService = 2;
  constexpr int32_t kFirstYear = 2020, kYears = 20;
  constexpr double kM2Speed = 28.9841042;
  chart_fixture::ConstituentTableWriter table(kFirstYear, kYears);
  chart_fixture::Constituent m2;
  m2.speed = kM2Speed;
  m2.years.assign(kYears + 1, {});
  table.Add(m2);

  chart_fixture::TideConstituents tide;
  tide.mean = 1.0;
  tide.pairs = {{1.0, 0.0}};
  chart_fixture::StationDataWriter tides(kTideData);
  const uint32_t tideAt =
      tides.Add(chart_fixture::kConstituentTable, kTideData, 0, chart_fixture::TideConstituentData(tide));
  chart_fixture::CurrentConstituents current;
  current.floodDirection = 90;
  current.ebbDirection = 270;
  current.pairs1 = {{2.0, 0.0}};
  chart_fixture::StationDataWriter currents(kCurrentData);
  const uint32_t currentAt = currents.Add(chart_fixture::kConstituentTable, kTideData, 0,
                                          chart_fixture::CurrentConstituentData(current));

  // The island is 90 stored units of 4096 across the cell's 50000: the
  // harbour lies on its west coast, the stations some 800 east.
  chart_fixture::Port harbour;
  harbour.name = "SAMPLE HARBOUR";
  harbour.x = middle.x - 550;
  harbour.y = middle.y;
  chart_fixture::Port tideStation;
  tideStation.name = "SAMPLE TIDE";
  tideStation.kindCode = chart_fixture::kTideStationCode;
  tideStation.x = middle.x + 800;
  tideStation.y = middle.y - 400;
  tideStation.services = {{kTideService, tideAt}};
  chart_fixture::Port currentStation;
  currentStation.name = "SAMPLE CURRENT";
  currentStation.kindCode = chart_fixture::kCurrentStationCode;
  currentStation.x = middle.x + 800;
  currentStation.y = middle.y + 400;
  currentStation.services = {{kCurrentService, currentAt}};

  chart_fixture::PortDirectory ports;
  ports.ports = {harbour, tideStation, currentStation};
  ports.services = {{}};
  ports.dataClasses = {{kTideData, kTideService}, {kCurrentData, kCurrentService}};
  ports.extra = {table.Section(), tides.Section(), currents.Section()};
  return WriteFile(folder + "/" + kChartFile, chart_fixture::WriteChart1WithPorts(chart, ports));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sample_card <card folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  if (failed) {
    std::fprintf(stderr, "sample_card: cannot make %s: %s\n", folder.c_str(), failed.message().c_str());
    return 1;
  }
  const userdata::tLastPosition start = userdata::DefaultLastPosition(host::kDefaultModelFamily);
  const kernel::tGeoPos geo{start.latitude, start.longitude};
  const kernel::tMercatorPos centre = kernel::GeoToMercator(geo);
  if (!WriteLibrary(folder, centre, false) || !WriteLibrary(folder, centre, true) || !WriteChart(folder, geo)) {
    return 1;
  }
  std::printf("sample_card: wrote %s, %s and %s in %s\n", kLibraryFile, kWideLibraryFile, kChartFile,
              folder.c_str());
  return 0;
}
