// The tide section of a card library as the station symbols read it: the
// five tables located from the library's tide section offset, a station's
// record, its constants and the year's factors, for tides and currents; and
// a station's records, whatever they hold, predicted with the real
// constituent table: the year loaded, the day's high and low waters (or
// slacks and maxima, or a rotary current's minutes), and the events before
// and after the moment; and a tide station itself, a reference or a
// subordinate of any differences and factors, as the map's gauge and the
// tide station reply predict it; and the same records as the tide and
// current station commands read them.
//
// Input: a station number byte, a year offset byte, then the library file's
// bytes.
//
// Checked beyond the sanitizers: reading a station leaves the file where it
// was and never fails it (the block walk goes on reading it); the
// predictor is only asked with records whose constants index and year lie
// in their tables; only a record of the year asked loads; the day's events
// alternate (a current's in the order maximum flood, slack before ebb,
// maximum ebb, slack before flood), in time order within the day widened by
// a minute; the single searches end within 16 days on the right side of the
// moment; a rotary current's speed is not negative and its direction lies
// in 0 .. 360; every block of the program heap is given back.

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>

#include "fuzz_support.h"
#include "graphics/display.h"
#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/station_symbols.h"
#include "tides/current_station.h"
#include "tides/current_values.h"
#include "tides/reversing_events.h"
#include "tides/station_commands.h"
#include "tides/tide_day.h"
#include "tides/tide_heights.h"
#include "tides/tide_stations.h"

using namespace kernel;
using namespace map;

namespace {

// The tide station's records predicted for the day of the moment.
void PredictWithTheTable(const tTideConstants& constants, const tTideYearFactors& year,
                         const tDateTime& when) {
  tides::tTideConstituentTable table;
  const bool loaded = tides::LoadTideYearFactors(table, when.year, year);
  FUZZ_CHECK(loaded == (year.year == when.year));
  tides::tTideHarmonics h;
  tides::LoadTideHarmonics(h, constants);
  FUZZ_CHECK(h.count <= kKy5TideConstituents);
  // The day's last minute by its fields: from 2069 on the second counts
  // have wrapped negative, and a moment made from one would be 2000.
  tDateTime last = when;
  last.hours = 23;
  last.minutes = 59;
  const int64_t from = when.ToSeconds();
  const int64_t to = last.ToSeconds();
  FUZZ_CHECK(to - from == kSecondsPerDay - 60);
  const tides::tTideEventList day = tides::ListTideEvents(table, h, when, last);
  FUZZ_CHECK(loaded || day.Count() == 0);
  for (int32_t i = 0; i < day.Count(); ++i) {
    const navigation::tTideEvent* e = day.Event(i);
    FUZZ_CHECK(e && (e->kind == navigation::kHighWater || e->kind == navigation::kLowWater));
    FUZZ_CHECK(e->time >= from - 60 && e->time < to + 60);
    if (i > 0) {
      FUZZ_CHECK(e->time > day.Event(i - 1)->time);
      FUZZ_CHECK(e->kind != day.Event(i - 1)->kind);
    }
  }
  constexpr int64_t kSearchSeconds = int64_t{tides::kSearchHours} * 3600;
  const navigation::tTideEventRef next = tides::FindNextTideEvent(table, h, when);
  const navigation::tTideEventRef previous = tides::FindPreviousTideEvent(table, h, when);
  FUZZ_CHECK(loaded || (!next && !previous));
  if (next) FUZZ_CHECK(next->time >= from && next->time - from <= kSearchSeconds);
  if (previous) FUZZ_CHECK(previous->time <= from && from - previous->time <= kSearchSeconds);
  navigation::tTideEvent state, high, low;
  if (tides::GetTideStateWithHighLow(table, h, when, state, high, low)) {
    FUZZ_CHECK(high.kind == navigation::kHighWater && low.kind == navigation::kLowWater);
  }
}

// The station record, whatever its differences and factors, as the map's
// gauge and the tide station reply predict it: the gauge's high water is a
// high water and its low water a low water; the day holds at most one
// event a minute, all in the local day, and its curve the samples asked.
void PredictTheStation(const tTideStationRecord& record, const tTideConstants& constants,
                       const tTideYearFactors& year, const tDateTime& when) {
  tides::tTideConstituentTable table;
  const bool loaded = tides::LoadTideYearFactors(table, when.year, year);
  tides::tTideStation station;
  tides::LoadTideStation(station, record);
  tides::tTideHarmonics h;
  tides::LoadTideHarmonics(h, constants);
  navigation::tTideEvent state, high, low;
  if (tides::GetStationTideStateWithHighLow(table, station, h, when, state, high, low)) {
    FUZZ_CHECK(loaded);
    FUZZ_CHECK(high.kind == navigation::kHighWater && low.kind == navigation::kLowWater);
    FUZZ_CHECK(state.kind == navigation::kRisingTide || state.kind == navigation::kFallingTide);
    FUZZ_CHECK(state.time == when.ToSeconds());
  }
  const uint16_t samples = static_cast<uint16_t>(record.small[0] * 7 + 98);
  const tides::tTideDay day = tides::BuildStationTideDay(table, station, h, when, 3600, samples);
  FUZZ_CHECK(day.samples.Count() <= std::min<int32_t>(samples, tides::kMaxTideDaySamples));
  FUZZ_CHECK(loaded || (day.events.Count() == 0 && day.samples.Count() == 0));
  tDateTime midnight;
  midnight.day = when.day;
  midnight.month = when.month;
  midnight.year = when.year;
  const int64_t start = midnight.ToSeconds();
  FUZZ_CHECK(day.events.Count() <= kSecondsPerDay / 60);
  // Past 2068 the second counts wrap and the day is not that day.
  if (start < 0 || start > INT32_MAX - 2 * kSecondsPerDay) return;
  for (int32_t i = 0; i < day.events.Count(); ++i) {
    const navigation::tTideEvent* e = day.events.Event(i);
    FUZZ_CHECK(e && e->time >= start && e->time < start + kSecondsPerDay);
  }
}

// A current station's records predicted for the day of the moment.
void PredictCurrentWithTheTable(const tCurrentConstants& constants, const tTideYearFactors& year,
                                const tDateTime& when) {
  tides::tTideConstituentTable table;
  const bool loaded = tides::LoadTideYearFactors(table, when.year, year);
  tides::tCurrentHarmonics h;
  FUZZ_CHECK(tides::LoadCurrentHarmonics(h, constants));
  FUZZ_CHECK(h.count1 == tides::kCurrentComponentPairs);
  FUZZ_CHECK(h.count2 == (h.Reversing() ? 0 : tides::kCurrentComponentPairs));
  tDateTime last = when;
  last.hours = 23;
  last.minutes = 59;
  const int64_t from = when.ToSeconds();
  const int64_t to = last.ToSeconds();
  if (!h.Reversing()) {
    const tides::tCurrentSeries hour =
        tides::SampleRotaryCurrent(table, h, last, tDateTime(last.ToSeconds() + 3600));
    FUZZ_CHECK(hour.count == (loaded ? 60 : 0));
    for (int32_t k = 0; k < hour.count; ++k) {
      FUZZ_CHECK(hour[k].kind == navigation::kCurrentSample && hour[k].speed >= 0);
      FUZZ_CHECK(hour[k].direction >= 0 && hour[k].direction <= 360);
    }
    return;
  }
  const tides::tCurrentEventList day = tides::ListReversingEvents(table, h, when, last);
  FUZZ_CHECK(loaded || day.Count() == 0);
  for (int32_t i = 0; i < day.Count(); ++i) {
    const navigation::tCurrentEvent* e = day.Event(i);
    FUZZ_CHECK(e && e->kind >= navigation::kMaxFlood && e->kind <= navigation::kSlackBeforeEbb);
    FUZZ_CHECK(e->time >= from - 60 && e->time <= to + 60);
    if (i > 0) {
      FUZZ_CHECK(e->time > day.Event(i - 1)->time);
      FUZZ_CHECK(e->kind == tides::FollowingReversingKind(day.Event(i - 1)->kind));
    }
  }
  constexpr int64_t kSearchSeconds = int64_t{tides::kSearchHours} * 3600;
  const navigation::tCurrentEventRef next = tides::FindNextReversingEvent(table, h, when);
  const navigation::tCurrentEventRef previous = tides::FindPreviousReversingEvent(table, h, when);
  FUZZ_CHECK(loaded || (!next && !previous));
  if (next) FUZZ_CHECK(next->time > from && next->time - from <= kSearchSeconds);
  if (previous) FUZZ_CHECK(previous->time <= from && from - previous->time <= kSearchSeconds);
}

// Answers every question, and counts them; a station is also predicted with
// the real table.
struct tAnsweringTides : tStationServices {
  bool PredictTide(const tTideStationRecord& record, const tTideConstants& constants,
                   const tTideYearFactors& year, const tDateTime& when,
                   tTidePrediction& out) override {
    ++asked;
    PredictWithTheTable(constants, year, when);
    PredictTheStation(record, constants, year, when);
    out.now = {5, 1};
    return true;
  }
  bool PredictCurrent(const tCurrentStationRecord&, const tCurrentConstants& constants,
                      const tTideYearFactors& year, const tDateTime& when,
                      tCurrentValue& out) override {
    ++asked;
    PredictCurrentWithTheTable(constants, year, when);
    out = {1, 1, 1};
    return true;
  }
  int asked = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const int32_t number = in.Byte();
  const int32_t yearOffset = in.Byte();
  const fuzz::tBytes file = in.Rest();
  const uint32_t held = GetHeapBytesInUse();
  {
    tKy5LibraryRef lib(HeapNew<tKY5Library>());
    FUZZ_CHECK(lib);
    tMemoryStream s;
    fuzz::Load(s, file);
    s.SetLenient(true);
    lib->OpenStream(s, false, false, 0, {});
    s.ClearReadFailed();
    tAnsweringTides tides;
    tStationServices* const found = &StationServices();
    BindStationServices(&tides);
    tDateTime when;
    when.year = static_cast<int16_t>(2000 + yearOffset);
    const int64_t at = Ky5Position(s);
    const bool failed = Ky5Failed(s);
    for (int32_t n : {number, 0, 1, -1}) {
      tTidePrediction tide;
      tCurrentValue current;
      const int asked = tides.asked;
      const bool t = EvaluateTideStation(s, *lib, n, when, tide);
      const bool c = EvaluateCurrentStation(s, *lib, n, when, current);
      FUZZ_CHECK(tides.asked - asked == int{t} + int{c});
      FUZZ_CHECK(n >= 0 || (!t && !c));
      // The station commands read the same records, and only predict a
      // year whose factors loaded.
      tides::tTideStationSource tideSource;
      tides::tCurrentStationSource currentSource;
      const bool ts = tides::ReadTideStationSource(s, *lib, n, when.year, tideSource);
      const bool cs = tides::ReadCurrentStationSource(s, *lib, n, when.year, currentSource);
      FUZZ_CHECK(!ts || (t && tideSource.table.loaded && tideSource.table.year == uint32_t(when.year)));
      FUZZ_CHECK(!cs || (c && currentSource.table.loaded && currentSource.table.year == uint32_t(when.year)));
      Ky5Seek(s, at);
      FUZZ_CHECK(Ky5Position(s) == at);
      FUZZ_CHECK(Ky5Failed(s) == failed);
    }
    BindStationServices(found);
  }
  ResetKy5SharedSymbols();
  graphics::TheDisplay().ClearImageList(kMapIconList);
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  ky5::tLibrary lib;
  lib.name = "TIDES";
  ky5::features::tDefinition kind;
  kind.type = 1;
  kind.major = "Tides";
  ky5::features::tPoint prototype;
  prototype.masks = {0x2000, 0x2000};
  kind.prototype = prototype;
  const ky5::features::tEncoded point = ky5::features::EncodeDefinition(kind, 8);
  FUZZ_CHECK(point.Ok());
  lib.definitions = {{"T", {point.bytes}}};
  ky5::tMap map;
  map.outline = {{0, 0}, {10, 10}};
  map.grid.blocks.resize(1);
  lib.maps = {map};
  ky5::tTides tides;
  tides.stations.resize(2);
  tides.stations[1].constants = 1;
  tides.constants.resize(2);
  tides.currentStations.resize(1);
  tides.currentConstants.resize(1);
  tides.years.resize(3);
  for (size_t i = 0; i < tides.years.size(); ++i) {
    tides.years[i].year = static_cast<uint16_t>(2024 + i);
  }
  lib.tides = {tides};
  const ky5::tWritten written = ky5::WriteLibrary(lib);
  FUZZ_CHECK(written.Ok());
  for (uint8_t year : {24, 26, 27}) {
    fuzz::tBytes seed{1, year};
    seed.insert(seed.end(), written.bytes.begin(), written.bytes.end());
    seeds.emplace_back("tides_" + std::to_string(year), seed);
  }

  // A station that never turns (a mean level and no constituent), and a
  // live one: M2 of 2 ft about 10 ft; the years' factors 1.
  constexpr int32_t kOne = 65536;
  ky5::tTides flat;
  flat.stations.resize(1);
  flat.constants.resize(1);
  flat.constants[0].second = 5 * kOne;
  flat.constants[0].third = 124;
  flat.years.resize(2);
  for (size_t i = 0; i < flat.years.size(); ++i) {
    flat.years[i].year = static_cast<uint16_t>(2024 + i);
    flat.years[i].flag = 1;
    for (ky5::tFixedPair& p : flat.years[i].constituents) p = {kOne, 0};
  }
  ky5::tTides live = flat;
  live.constants[0].second = 10 * kOne;
  live.constants[0].constituents[0] = {2 * kOne, 0};
  const auto write = [&](const ky5::tTides& t) {
    lib.tides = {t};
    const ky5::tWritten w = ky5::WriteLibrary(lib);
    FUZZ_CHECK(w.Ok());
    return w.bytes;
  };
  const auto seed = [&](const std::string& name, uint8_t year, const fuzz::tBytes& bytes) {
    fuzz::tBytes s{0, year};
    s.insert(s.end(), bytes.begin(), bytes.end());
    seeds.emplace_back(name, s);
  };
  seed("flat_station", 25, write(flat));
  const fuzz::tBytes m2 = write(live);
  seed("m2_station", 25, m2);
  // The 2025 record with 127 pairs: the count 128 (two bytes, 0x0202) after
  // its year and flag becomes 127 (0x01FE); its reader refuses it.
  const uint8_t record[] = {0xE9, 0x07, 0x01, 0x02, 0x02};
  const auto at = std::search(m2.begin(), m2.end(), std::begin(record), std::end(record));
  FUZZ_CHECK(at != m2.end());
  FUZZ_CHECK(std::search(at + 1, m2.end(), std::begin(record), std::end(record)) == m2.end());
  fuzz::tBytes short127 = m2;
  const size_t count = static_cast<size_t>(at - m2.begin()) + 3;
  short127[count] = 0xFE;
  short127[count + 1] = 0x01;
  seed("year_127_pairs", 25, short127);
  // From 2069 on the 32-bit second counts of the moments and events have
  // wrapped: predicted all the same, without a fault.
  ky5::tTides late = live;
  for (size_t i = 0; i < late.years.size(); ++i) {
    late.years[i].year = static_cast<uint16_t>(2068 + i);
  }
  seed("m2_station_2069", 69, write(late));
  // Subordinates of the live station (number 1): high waters 2 h earlier at
  // 0.75 plus 0.25 m, low waters 30 min later; and high waters 6 h 13 min
  // later, onto the low water after them.
  const auto subordinate = [&](const std::string& name, std::array<int8_t, 4> differences) {
    ky5::tTides t = live;
    t.stations.resize(2);
    t.stations[1].kind = 0;
    t.stations[1].small = differences;
    t.stations[1].fixed = {192, 64, 256, 0};
    const fuzz::tBytes bytes = write(t);
    fuzz::tBytes s{1, 25};
    s.insert(s.end(), bytes.begin(), bytes.end());
    seeds.emplace_back(name, s);
  };
  subordinate("m2_subordinate", {-2, 0, 0, 30});
  subordinate("m2_subordinate_onto_low_water", {6, 13, 0, 0});

  // Current stations: a reversing M2 of 1 kn, one that always floods (mean
  // 2 kn: no slack), and a rotary ellipse (north M2 1 kn, east 0.3 kn a
  // quarter turn later) turned by a flood direction of 30 degrees.
  ky5::tTides current = flat;
  current.currentStations.resize(1);
  current.currentConstants.resize(1);
  ky5::tCurrentConstants& c = current.currentConstants[0];
  c.fourth = 25;
  c.fifth = 190;
  c.constituents[0] = {kOne, 0};
  seed("current_reversing", 25, write(current));
  c.fixed[0] = 2 * kOne;
  seed("current_never_slack", 25, write(current));
  c.fixed[0] = 0;
  c.third = 2;
  c.fourth = 30;
  c.constituents[37] = {kOne * 3 / 10, 102944};  // pi / 2
  seed("current_rotary", 25, write(current));
}
