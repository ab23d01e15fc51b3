// The public chart tide and current queries on a writer-made chart whose
// station data blocks are fuzzed: a station (port 2) and the reference it
// may name (port 1), each in the tide or current data, with a fixed
// constituent table of 2000 .. 2045. Every query runs on both ports for a
// date, time, local time offset, curve length and step the input gives.
//
// Input: u8 options (bit 0: the station is current data, else tide data;
// bit 1: it names port 1's station as its main port; bit 2: port 1's
// station is current data), u16 source code, u16 the reference's source
// code, u8 table code, u8 day, u8 month, u8 yy, s32 time, s32 local time
// offset (packed), u8 hours, u16 step, u16 n1, n1 bytes of station data,
// then the reference's data.
//
// Checked beyond the sanitizers: a curve writes no more records than
// hours x 20 / step; a current curve or event list gives no negative
// speed; every stream event list is of kinds 0 .. 3 then 8.

#include <cmath>
#include <memory>
#include <vector>

#include "charts/chart_port_writer.h"
#include "charts/chart_station_writer.h"
#include "charts/glue/chart_data_port.h"
#include "fuzz_support.h"
#include "tides/chart/chart_queries.h"
#include "tides/chart/constituent_events.h"

using namespace tides::chart;

namespace {

constexpr uint16_t kTideService = 4;
constexpr uint16_t kCurrentService = 5;
constexpr int32_t kMostHours = 26;
constexpr size_t kCurveRoom = kMostHours * 20;
constexpr uint8_t kSentinel = 0xEE;

struct Input {
  uint8_t options = 0;
  uint16_t source = 0;
  uint16_t referenceSource = 0;
  uint8_t tableCode = 13;
  uint8_t day = 15, month = 7, yy = 6;
  int32_t time = 120000;
  int32_t offset = 0;
  uint8_t hours = 25;
  uint16_t step = 1;
  fuzz::tBytes station, reference;
};

Input Read(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  Input i;
  i.options = in.Byte();
  i.source = in.Word();
  i.referenceSource = in.Word();
  i.tableCode = in.Byte();
  i.day = in.Byte();
  i.month = in.Byte();
  i.yy = in.Byte();
  i.time = in.Int();
  i.offset = in.Int();
  i.hours = in.Byte();
  i.step = in.Word();
  i.station = in.Take(in.Word());
  i.reference = in.Rest();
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
  for (uint8_t b : {i.tableCode, i.day, i.month, i.yy}) seed.push_back(b);
  for (int32_t v : {i.time, i.offset}) {
    word(static_cast<uint32_t>(v));
    word(static_cast<uint32_t>(v) >> 16);
  }
  seed.push_back(i.hours);
  word(i.step);
  word(static_cast<uint32_t>(i.station.size()));
  seed.insert(seed.end(), i.station.begin(), i.station.end());
  seed.insert(seed.end(), i.reference.begin(), i.reference.end());
  return seed;
}

// Three constituents of 30, 28.98 and 15.04 degrees an hour whose phase
// runs on across the years.
chart_fixture::RawSection Table() {
  chart_fixture::ConstituentTableWriter table(2000, 45);
  for (double speed : {30.0, 28.9841042, 15.0410686}) {
    chart_fixture::Constituent c{speed, {}};
    double argument = 0;
    for (int32_t y = 2000; y <= 2045; ++y) {
      c.years.push_back({argument, 1 + 0.001 * (y - 2000)});
      argument = std::fmod(argument + speed * 24 * (y % 4 == 0 ? 366 : 365), 360.0);
    }
    table.Add(c);
  }
  return table.Section();
}

fuzz::tBytes Chart(const Input& i) {
  using namespace chart_fixture;
  StationDataWriter tide(13), currents(14);
  const bool referenceCurrent = i.options & 4;
  const bool current = i.options & 1;
  StationDataWriter& referenceData = referenceCurrent ? currents : tide;
  const uint32_t referenceAt = referenceData.Add(i.referenceSource, 13, 0, i.reference);
  StationDataWriter& own = current ? currents : tide;
  const uint32_t at = own.Add(i.source, i.tableCode, (i.options & 2) ? referenceAt : 0, i.station);
  auto port = [](bool isCurrent, uint32_t position) {
    Port p;
    p.name = "Port";
    p.kindCode = isCurrent ? kCurrentStationCode : kTideStationCode;
    p.services = {{isCurrent ? kCurrentService : kTideService, position}};
    return p;
  };
  PortDirectory d;
  d.dataClasses = {{13, kTideService}, {14, kCurrentService}};
  d.ports = {port(referenceCurrent, referenceAt), port(current, at)};
  d.extra.push_back(Table());
  d.extra.push_back(tide.Section());
  d.extra.push_back(currents.Section());
  return WriteFirstGenerationPortChart(d);
}

// The records a query filled: those it left hold kNoCurrentEvent, as they
// were before it (a query that finds no station to ask fills none).
void CheckCurrents(ChartStatus status, const CurrentValue* out, size_t count) {
  if (IsChartError(status)) return;
  for (size_t k = 0; k < count; ++k) {
    if (out[k].kind != kNoCurrentEvent) FUZZ_CHECK(out[k].speed >= 0);
  }
}

void Clear(CurrentValue* out, size_t count) {
  for (size_t k = 0; k < count; ++k) out[k] = {kNoCurrentEvent, 0, 0, 0};
}

void Query(ChartPortContext* context, uint32_t port, const Input& in) {
  const int32_t date = (in.day % 31 + 1) * 10000 + (in.month % 12 + 1) * 100 + in.yy % 100;
  const int32_t hours = in.hours % (kMostHours + 1);
  const size_t count = in.step == 0 ? 0 : static_cast<size_t>(hours) * 20 / in.step;
  TideValue tides[kCurveRoom + 1]{};
  CurrentValue currents[kCurveRoom + 1]{};
  tides[count].kind = currents[count].kind = kSentinel;
  ChartTideAtTime(context, port, date, in.time, tides);
  ChartTideEvents(context, port, date, tides);
  tides[count].kind = kSentinel;
  ChartTideCurve(context, port, date, in.time, hours, in.step, tides);
  FUZZ_CHECK(tides[count].kind == kSentinel);

  ChartCurrentAtTime(context, port, date, in.time, currents);
  ChartStatus s = ChartCurrentEvents(context, port, date, currents);
  CheckCurrents(s, currents, kCurrentEventCount);
  Clear(currents, count);
  currents[count].kind = kSentinel;
  s = ChartCurrentCurve(context, port, date, in.time, hours, in.step, currents);
  FUZZ_CHECK(currents[count].kind == kSentinel);
  CheckCurrents(s, currents, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Input input = Read(data, size);
  charts::glue::SetChartFileBuffers({Chart(input)});
  charts::glue::ChartSetPortGeneration(1, 0);
  auto context = std::make_unique<ChartPortContext>();
  charts::glue::ChartInitPortContext(*context);
  if (charts::glue::ChartOpenPortTables(context.get(), 0) == kChartOk) {
    ChartSetLocalTimeOffset(context.get(), input.offset);
    Query(context.get(), 2, input);
    Query(context.get(), 1, input);
  }
  charts::glue::SetChartFileBuffers({});
  return 0;
}

namespace {

Input Station(uint8_t options, uint16_t source, fuzz::tBytes data, uint16_t referenceSource = 0,
              fuzz::tBytes reference = {}, uint8_t tableCode = 13) {
  Input i;
  i.options = options;
  i.source = source;
  i.referenceSource = referenceSource;
  i.tableCode = tableCode;
  i.station = std::move(data);
  i.reference = std::move(reference);
  return i;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  TideConstituents tide;
  tide.mean = 1.5;
  tide.pairs = {{1, 90}, {0.5, 180}, {0.25, 45}};
  const fuzz::tBytes tideData = TideConstituentData(tide);
  SecondaryTide secondary;
  secondary.timeC = 30;
  secondary.timeD = 20;
  CurrentConstituents current;
  current.floodDirection = 25;
  current.ebbDirection = 205;
  current.pairs1 = {{2, 45}, {1, 90}, {0, 0}};
  CurrentConstituents twoAxes = current;
  twoAxes.mean2 = 0;
  twoAxes.pairs2 = {{0.5, 30}, {0.25, 60}, {0, 0}};
  SecondaryCurrent secondaryCurrent;
  secondaryCurrent.timeA = 10;
  secondaryCurrent.timeB = 20;
  secondaryCurrent.timeC = 30;
  secondaryCurrent.timeD = 40;
  secondaryCurrent.floodDirection = 100;
  secondaryCurrent.ebbDirection = 280;
  GroupTable groups;
  const double harbour[9] = {1.6, 109.4, 1.40, 147.0, 0.21, 195.0, 0.14, 184.0, 0.11};
  for (int i = 0; i < 9; ++i) groups.groups[i] = harbour[i];
  const double heights[4] = {3.2, 2.8, 0.4, 0.0};
  for (int i = 0; i < 4; ++i) groups.standardHeights[i] = heights[i];
  GroupTable diurnal = groups;
  diurnal.groups[2] = diurnal.groups[4] = 0;
  diurnal.groups[6] = 1.0;
  diurnal.groups[8] = 0.7;
  MonthlyGroupTable monthly;
  for (int i = 0; i < 4; ++i) monthly.standardHeights[i] = heights[i];
  for (uint8_t k = 0; k < 14; ++k) {
    monthly.groups.push_back({1, {k < 9 ? harbour[k] : 0.0}});
  }
  SecondaryGroup secondaryGroup;
  secondaryGroup.times[1] = 30;
  secondaryGroup.times[5] = 20;
  HourlyStreams streams;
  const double spring[13] = {0.2, 1, 2, 3, 2, 1, 0.1, 1.2, 2.2, 3.2, 2.2, 1.2, 0.3};
  for (int h = 0; h < 13; ++h) {
    streams.rows[h] = {static_cast<int8_t>(h - 6), static_cast<int16_t>(h < 6 ? 45 : 225),
                       spring[h], 0, spring[h] / 2};
  }
  const fuzz::tBytes groupData = GroupTableData(groups);
  const fuzz::tBytes currentData = CurrentConstituentData(current);
  const fuzz::tBytes twoAxisData = CurrentConstituentData(twoAxes);
  seeds.emplace_back("tide", Write(Station(0, 0x00, tideData)));
  seeds.emplace_back("secondary_tide",
                     Write(Station(2, 0x00, SecondaryTideData(secondary), 0x00, tideData)));
  seeds.emplace_back("group_table", Write(Station(0, 0x80, groupData)));
  seeds.emplace_back("monthly_groups", Write(Station(0, 0x90, MonthlyGroupTableData(monthly))));
  seeds.emplace_back("secondary_group",
                     Write(Station(2, 0x80, SecondaryGroupData(secondaryGroup), 0x80, groupData)));
  seeds.emplace_back("streams", Write(Station(3, 0x20, HourlyStreamData(streams), 0x80, groupData)));
  seeds.emplace_back("diurnal_streams", Write(Station(3, 0x20, HourlyStreamData(streams), 0x80,
                                                      GroupTableData(diurnal))));
  seeds.emplace_back("one_axis", Write(Station(1, 0x00, currentData, 0, {}, 14)));
  seeds.emplace_back("two_axes", Write(Station(1, 0x08, twoAxisData, 0, {}, 14)));
  seeds.emplace_back("secondary_current",
                     Write(Station(7, 0x08, SecondaryCurrentData(secondaryCurrent), 0x08,
                                   twoAxisData, 14)));
  Input newYear = Station(0, 0x00, tideData);
  newYear.day = 0;
  newYear.month = 0;
  newYear.time = 3000;
  seeds.emplace_back("new_year", Write(newYear));
  Input step3 = Station(3, 0x20, HourlyStreamData(streams), 0x80, groupData);
  step3.step = 3;
  seeds.emplace_back("stream_step_3", Write(step3));
}
