#pragma once
// Whole charts for the chart pass tests, benchmarks and the whole-unit
// pictures, written by our own writers: the first generation's island cell
// (also a finer one with a harbour and a tide station), and second-generation charts of the plain cell whose layers each hold one
// square object.

#include <cstdint>
#include <utility>
#include <vector>

#include "chart_files.h"
#include "chart_layer_walker.h"
#include "charts/chart1_writer.h"
#include "charts/chart_port_writer.h"
#include "charts/chart_station_writer.h"
#include "charts/chart_text_writer.h"
#include "charts/glue/chart_layer_switches.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"

namespace pass_charts {

// The user data store started in memory (no store file named) with the
// chart category and every chart switch on, as the passes read them.
inline void StartStoreWithChartSwitchesOn() {
  userdata::gUserData.Build();
  userdata::StartDataStorage();
  userdata::tDataStorageClient store;
  const ::kernel::tString category = ::kernel::tString::FromText(charts::glue::kChartCategoryName);
  store.SetMapCategorySwitch(category, 1);
  for (const charts::glue::ChartSwitchName& s : charts::glue::kChartSwitchNames) {
    store.SetMapSubcategorySwitch(category, ::kernel::tString::FromText(s.name), 1);
  }
}

// The plain cell (100 km a side near 9°N, 9°E) of either generation holds
// stored units 0..4096 a side; these squares lie about its middle.
struct Square {
  uint8_t layerClass;
  uint8_t objectClass;
  uint16_t low = 1900;
  uint16_t high = 2200;
  // The object's attribute values (none: no attributes).
  std::vector<chart_fixture::AttributeValue> attributes = {};
};

inline chart_fixture::tBytes IslandChart1() {
  chart_fixture::Chart1 chart;
  chart.cells.push_back(chart_fixture::IslandCell1());
  return chart_fixture::WriteChart1(chart);
}

// A first-generation chart finer than the island's: a cell of 50 km a side
// about the same middle (native near scale 1.7, where ports are drawn), an
// island of 90 stored units (some 1.1 km) a side in its middle, and a port
// directory with a harbour on the island's west coast and a tide station
// with tide data in the water east of it.
inline constexpr int32_t kHarbourCellMiddle = 1050000;
inline constexpr chart_fixture::Point kHarbourPlace{kHarbourCellMiddle - 550, kHarbourCellMiddle};
inline constexpr chart_fixture::Point kTideStationPlace{kHarbourCellMiddle + 800,
                                                        kHarbourCellMiddle - 400};
inline chart_fixture::tBytes HarbourChart1() {
  chart_fixture::Chart1 chart;
  chart.cells.push_back(chart_fixture::IslandCell(kHarbourCellMiddle, kHarbourCellMiddle));

  // Tide data (data class 13) is service 1; the station's value of it is
  // its data's header: a one-metre M2 tide about a 1 m mean, over the
  // years 2020 to 2040.
  constexpr uint16_t kTideData = 13, kTideService = 1;
  constexpr int32_t kFirstYear = 2020, kYears = 20;
  chart_fixture::ConstituentTableWriter table(kFirstYear, kYears);
  chart_fixture::Constituent m2;
  m2.speed = 28.9841042;
  m2.years.assign(kYears + 1, {});
  table.Add(m2);
  chart_fixture::TideConstituents data;
  data.mean = 1.0;
  data.pairs = {{1.0, 0.0}};
  chart_fixture::StationDataWriter tides(kTideData);
  const uint32_t stationData =
      tides.Add(chart_fixture::kConstituentTable, kTideData, 0, chart_fixture::TideConstituentData(data));
  chart_fixture::PortDirectory ports;
  chart_fixture::Port harbour;
  harbour.name = "HARBOUR";
  harbour.x = kHarbourPlace.x;
  harbour.y = kHarbourPlace.y;
  chart_fixture::Port station;
  station.name = "TIDE STATION";
  station.kindCode = chart_fixture::kTideStationCode;
  station.x = kTideStationPlace.x;
  station.y = kTideStationPlace.y;
  station.services = {{kTideService, stationData}};
  ports.ports = {harbour, station};
  ports.services = {{}};
  ports.dataClasses = {{kTideData, kTideService}};
  ports.extra = {table.Section(), tides.Section()};
  return chart_fixture::WriteChart1WithPorts(chart, ports);
}

// One layer per square, in order.
inline chart_fixture::tBytes SquaresChart2(const std::vector<Square>& squares) {
  std::vector<chart_layer_walker::LayerObjects> list;
  for (const Square& s : squares) {
    chart_fixture::PartSpec square;
    square.points = {{s.low, s.low}, {s.high, s.low}, {s.high, s.high}, {s.low, s.high}, {s.low, s.low}};
    chart_layer_walker::LayerObjects l;
    l.layer.layerClass = s.layerClass;
    chart_fixture::EncodedAttributes a;
    if (!s.attributes.empty()) {
      a = chart_fixture::EncodeAttributes(s.objectClass, s.attributes);
      l.layer.pairs = {{s.objectClass, a.presence, 0}};
    }
    l.objects = {chart_layer_walker::ObjectRecord(s.objectClass, {square}, a.block)};
    list.push_back(std::move(l));
  }
  chart_fixture::tBytes bytes = chart_layer_walker::ChartOfLayers(chart_files::PlainCell(), list);
  // The mount passes over chart files of 512 bytes or fewer.
  if (bytes.size() <= 600) bytes.resize(600, 0);
  return bytes;
}

}  // namespace pass_charts
