// A chart port's tide and current data: arbitrary station data blocks (a
// station and its reference) and an arbitrary constituent table section
// inside a chart the port and station writers make, through the section
// readers, the loaded years, the weights and all four decoders whatever the
// station's table form.
//
// Input: u8 options (bit 0: current data, else tide data; bit 1: the
// station is a secondary of the reference), u16 source code, u16 the
// reference's source code, u8 table code, u8 loaded year - 2000, u8
// evaluated year - 2000, u16 constituent table record count, u16 n1, n1
// bytes of station data, u16 n2, n2 bytes of reference data, then the
// constituent table's body (records and blocks).
//
// A station a constituent decoder accepts is then predicted for a day of
// its year (events and a short curve), so that hostile constituents meet
// the searches too.
//
// Checked beyond the sanitizers: the cache never claims more than it
// holds, a station never has more than 150 constituents, group flags name
// only the fourteen groups; a decoded group port's day list and curve stay
// in their bounds.

#include <memory>
#include <vector>

#include "charts/chart_port_writer.h"
#include "charts/glue/chart_data_port.h"
#include "charts/chart_station_writer.h"
#include "fuzz_support.h"
#include "tides/chart/current_vectors.h"
#include "tides/chart/group_events.h"
#include "tides/chart/station_decoders.h"

using namespace tides::chart;

namespace {

constexpr uint16_t kTideService = 4;
constexpr uint16_t kCurrentService = 5;

struct Input {
  uint8_t options = 0;
  uint16_t source = 0;
  uint16_t referenceSource = 0;
  uint8_t tableCode = 13;
  uint8_t loadedYear = 6;
  uint8_t evaluatedYear = 6;
  uint16_t tableRecords = 0;
  fuzz::tBytes station, reference, table;
};

Input Read(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  Input i;
  i.options = in.Byte();
  i.source = in.Word();
  i.referenceSource = in.Word();
  i.tableCode = in.Byte();
  i.loadedYear = in.Byte();
  i.evaluatedYear = in.Byte();
  i.tableRecords = in.Word();
  i.station = in.Take(in.Word());
  i.reference = in.Take(in.Word());
  i.table = in.Rest();
  return i;
}

fuzz::tBytes Write(const Input& i) {
  fuzz::tBytes seed{i.options};
  auto word = [&](uint32_t v) {
    seed.push_back(static_cast<uint8_t>(v));
    seed.push_back(static_cast<uint8_t>(v >> 8));
  };
  word(i.source);
  word(i.referenceSource);
  for (uint8_t b : {i.tableCode, i.loadedYear, i.evaluatedYear}) seed.push_back(b);
  word(i.tableRecords);
  for (const fuzz::tBytes* b : {&i.station, &i.reference}) {
    word(static_cast<uint32_t>(b->size()));
    seed.insert(seed.end(), b->begin(), b->end());
  }
  seed.insert(seed.end(), i.table.begin(), i.table.end());
  return seed;
}

// The chart: the reference first, the station after it, both in the data
// class the options name (a stream table's reference is tide data).
fuzz::tBytes Chart(const Input& i, uint32_t& at, uint32_t& mainPort) {
  using namespace chart_fixture;
  const bool current = i.options & 1;
  StationDataWriter tide(13), currents(14);
  StationDataWriter& own = current ? currents : tide;
  StationDataWriter& referenceData = current && (i.source & 0xF0) == 0x20 ? tide : own;
  mainPort = referenceData.Add(i.referenceSource, 13, 0, i.reference);
  if (!(i.options & 2)) mainPort = 0;
  at = own.Add(i.source, i.tableCode, mainPort, i.station);
  PortDirectory d;
  d.dataClasses = {{13, kTideService}, {14, kCurrentService}};
  d.extra.push_back({12, 0, 8, i.tableRecords, i.table});
  d.extra.push_back(tide.Section());
  d.extra.push_back(currents.Section());
  return WriteFirstGenerationPortChart(d);
}

// A decoded group port's day, whatever values its data hold: the list
// holds only events or empty slots, a standard port's kept events lie in
// the day, and a curve writes no more samples than it promises.
void PredictGroupDay(GlobalTideStruct& port, bool standard) {
  constexpr int32_t kDate = 150306;
  TideStruct day{};
  if (LoadTideStructForDate(&port, kDate, 0, &day) != kChartOk) return;
  TideValue list[kDaySlots];
  if (ListDayHighsAndLows(&port, standard, kDate, list) == kChartOk) {
    for (const TideValue& e : list) {
      FUZZ_CHECK(e.kind == kHighWater || e.kind == kLowWater || e.kind == kNoTideEvent);
      if (e.kind != kNoTideEvent) FUZZ_CHECK(e.time >= 0 && e.time <= 235959);
    }
  }
  TideValue curve[4] = {};
  curve[3].kind = 9;
  GroupTideCurve(&port, standard, kDate, 120000, 1, 7, curve);
  FUZZ_CHECK(curve[2].kind == 0 && curve[3].kind == 9);
}

void CheckContext(const ChartPortContext& context) {
  FUZZ_CHECK(context.station.cache.count <= charts::glue::kStationCacheBytes);
  FUZZ_CHECK(context.station.stationConstituents <= 150);
}

// The predictor on a station a constituent decoder accepted, for a day of
// the year being evaluated: every search ends, whatever the constituents.
void Predict(StationCalcState& state, const StationHeader& h, bool current, int32_t year) {
  const int32_t date = 150600 + year % 100;
  const bool reference = h.mainPort == 0;
  if (!current) {
    TideValue events[kTideEventCount], curve[20];
    TideEvents(&state, reference, date, events);
    TideCurve(&state, reference, date, 0, 1, 1, curve);
    return;
  }
  CurrentValue events[kCurrentEventCount], curve[20];
  if ((h.source & kAxisBits) == 0) {
    CurrentEvents(&state, reference, date, events);
    CurrentCurve(&state, reference, date, 0, 1, 1, curve);
  } else if (reference) {
    DailyCurrentEvents(&state, h.source, date, 0, kDayEvents, 0, events);
    TwoAxisCurrentCurve(&state, h.source, date, 0, 1, 1, curve);
  } else {
    SecondaryTwoAxisCurrentAt(&state, h.source, date, 120000, curve);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Input input = Read(data, size);
  uint32_t at = 0, mainPort = 0;
  charts::glue::SetChartFileBuffers({Chart(input, at, mainPort)});
  charts::glue::ChartSetPortGeneration(1, 0);
  auto context = std::make_unique<ChartPortContext>();
  charts::glue::ChartInitPortContext(*context);
  if (charts::glue::ChartOpenPortTables(context.get(), 0) == kChartOk) {
    ChartStationTables& tables = context->station;
    tables.loadedYear = 2000 + input.loadedYear;
    tables.evaluatedYear = 2000 + input.evaluatedYear;
    const uint32_t service = (input.options & 1) ? kCurrentService : kTideService;
    StationHeader h{};
    ChartReadStationHeader(context.get(), service, at, &h);
    auto state = std::make_unique<StationCalcState>();
    auto port = std::make_unique<GlobalTideStruct>();
    auto streams = std::make_unique<CurrentStruct>();
    state->context = port->context = streams->context = context.get();

    const int32_t year = tables.evaluatedYear;
    if (DecodeTideConstituents(state.get(), service, at, h.mainPort, h.dataLength, h.source) ==
        kChartOk) {
      Predict(*state, h, false, year);
    }
    CheckContext(*context);
    *state = StationCalcState{};
    state->context = context.get();
    tables.evaluatedYear = year;
    if (DecodeCurrentConstituents(state.get(), service, at, h.tableCode, h.mainPort,
                                  h.dataLength, h.source) == kChartOk) {
      Predict(*state, h, true, year);
    }
    CheckContext(*context);
    if (DecodeTideGroups(port.get(), service, at, h.mainPort, h.dataLength, h.source) ==
        kChartOk) {
      PredictGroupDay(*port, h.mainPort == 0);
    }
    FUZZ_CHECK(port->groupFlags < (1u << 14));
    DecodeHourlyStreams(port.get(), streams.get(), service, at, h.tableCode, h.mainPort,
                        h.dataLength, h.source);
    FUZZ_CHECK(port->groupFlags < (1u << 14));
    CheckContext(*context);

    // The table on its own, for as many constituents as it claims.
    tables.stationConstituents = 150;
    LoadConstituentYears(state.get());
    ComputeWeights(state.get(), 1);
    ComputeWeights(state.get(), 0);
    uint8_t block[64];
    uint32_t count = 0;
    for (uint32_t id = 0; id <= 3; ++id) {
      ChartReadConstituentBlockPart(context.get(), id, 4, sizeof block, block, &count);
      FUZZ_CHECK(count <= sizeof block);
    }
  }
  charts::glue::SetChartFileBuffers({});
  return 0;
}

namespace {

// A table of three constituents over 2005 .. 2010.
fuzz::tBytes TableBody(uint16_t& records) {
  chart_fixture::ConstituentTableWriter table(2005, 5);
  for (int k = 1; k <= 3; ++k) {
    chart_fixture::Constituent c{14.0 * k, {}};
    for (int y = 0; y <= 5; ++y) c.years.push_back({10.0 * k + y, 1 + 0.01 * y});
    table.Add(c);
  }
  const chart_fixture::RawSection s = table.Section();
  records = s.recordCount;
  return s.body;
}

Input Station(uint8_t options, uint16_t source, fuzz::tBytes data, uint16_t referenceSource = 0,
              fuzz::tBytes reference = {}, uint8_t tableCode = 13) {
  Input i;
  i.options = options;
  i.source = source;
  i.referenceSource = referenceSource;
  i.tableCode = tableCode;
  i.station = std::move(data);
  i.reference = std::move(reference);
  i.table = TableBody(i.tableRecords);
  return i;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  TideConstituents tide;
  tide.zoneMinutes = -300;
  tide.mean = 1.5;
  tide.pairs = {{1, 90}, {0.5, 180}, {0.25, 45}};
  const fuzz::tBytes tideData = TideConstituentData(tide);
  SecondaryTide secondary;
  secondary.timeC = 30;
  secondary.timeD = kMissingValue;
  CurrentConstituents current;
  current.floodDirection = 25;
  current.ebbDirection = 190;
  current.pairs1 = {{2, 45}, {1, 90}};
  current.mean2 = 0.5;
  current.pairs2 = {{1, 30}, {0.5, 60}};
  SecondaryCurrent secondaryCurrent;
  secondaryCurrent.floodDirection = 100;
  GroupTable groups;
  for (int i = 0; i < 9; ++i) groups.groups[i] = 10 + i;
  groups.seasonalLevel = std::vector<double>(12, 0.25);
  MonthlyGroupTable monthly;
  for (uint8_t k = 0; k < 14; ++k) {
    const uint8_t n = k == 1 || k == 13 ? 12 : 1;
    monthly.groups.push_back({n, std::vector<double>(n, 1.0 + k)});
  }
  SecondaryGroup secondaryGroup;
  secondaryGroup.seasonalLevel = std::vector<double>(12, 0.5);
  HourlyStreams streams;
  for (int h = 0; h < 13; ++h) streams.rows[h] = {static_cast<int8_t>(h - 6), 90, 1.5, 270, 0.5};

  const fuzz::tBytes groupData = GroupTableData(groups);
  const fuzz::tBytes monthlyData = MonthlyGroupTableData(monthly);
  seeds.emplace_back("tide", Write(Station(0, 0x01, tideData)));
  seeds.emplace_back("secondary_tide",
                     Write(Station(2, 0x00, SecondaryTideData(secondary), 0x01, tideData)));
  seeds.emplace_back("two_axis_current", Write(Station(1, 0x0A, CurrentConstituentData(current))));
  seeds.emplace_back("secondary_current",
                     Write(Station(3, 0x00, SecondaryCurrentData(secondaryCurrent), 0x00,
                                   CurrentConstituentData(current), 14)));
  seeds.emplace_back("group_table", Write(Station(0, 0x81, groupData)));
  seeds.emplace_back("monthly_groups", Write(Station(0, 0x90, monthlyData)));
  seeds.emplace_back("secondary_group",
                     Write(Station(2, 0x80, SecondaryGroupData(secondaryGroup), 0x90, monthlyData)));
  seeds.emplace_back("streams",
                     Write(Station(3, 0x20, HourlyStreamData(streams), 0x80, groupData, 13)));
}
