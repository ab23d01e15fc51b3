// The airport record cache as the airspace passes use it: the same few
// dozen airports asked for again and again (hits, no file read), and a
// cache too small for the pass (every lookup a miss read from a
// writer-made library in memory); and the runway-guidance lookup, a halving
// search by identifier over a library of 2000 airports.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

#include "graphics/display.h"
#include "kernel/stream.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "map/airport_cache.h"
#include "map/runway_guidance.h"

using namespace map;

namespace {

constexpr int kAirports = 2000;

struct tAviation {
  ky5::tBytes bytes;
  tKy5LibraryRef library;
};

// kAirports airports "A0000" .. with one runway each.
const tAviation& Aviation() {
  static tAviation a = [] {
    ky5::tLibrary lib;
    lib.name = "BENCH";
    ky5::features::tDefinition d;
    d.type = 1;
    d.major = "Places";
    ky5::features::tPoint p;
    p.masks = {0, 0x2};
    d.prototype = p;
    lib.definitions = {{"P", {ky5::features::EncodeDefinition(d, 8).bytes}}};
    ky5::tMap m;
    m.outline = {{0, 0}, {10, 10}};
    m.grid.blocks.resize(1);
    lib.maps = {m};
    ky5::tExtraCategory airports{"Aviation", "Airports", {}};
    for (int i = 0; i < kAirports; ++i) {
      char id[8];
      std::snprintf(id, sizeof id, "A%04d", i);
      lib.textA.push_back(id);
      ky5::tAirport airport;
      airport.names = {i};
      airport.position = {i * 100, i * 50};
      airport.runways = {{"09", "27", 3000, 45, {i * 100, 0}, 0x22, {i * 100, 900}, 0x3}};
      lib.records.push_back(airport);
      airports.records.push_back(i);
    }
    lib.extra = {airports};
    tAviation out;
    out.bytes = ky5::WriteLibrary(lib).bytes;
    out.library = tKy5LibraryRef(HeapNew<tKY5Library>());
    tMemoryStream s;
    s.Grow(static_cast<int32_t>(out.bytes.size()));
    std::memcpy(s.Buffer(), out.bytes.data(), out.bytes.size());
    s.SetLenient(true);
    out.library->OpenStream(s, false, false, 0, {});
    return out;
  }();
  return a;
}

// Misses read from the library's bytes.
class tMemoryAirports : public tAirportRecordSource {
 public:
  tMemoryAirports() {
    const ky5::tBytes& bytes = Aviation().bytes;
    stream_.Grow(static_cast<int32_t>(bytes.size()));
    std::memcpy(stream_.Buffer(), bytes.data(), bytes.size());
    stream_.SetLenient(true);
  }
  bool ReadAirportRecord(int16_t, int32_t record, tKy5AirportRecord& out) override {
    return ReadListedAirportRecord(stream_, *Aviation().library, record, out);
  }
  tMemoryStream& Stream() { return stream_; }

 private:
  tMemoryStream stream_;
};

void BM_AirspacePassHits(benchmark::State& state) {
  tAirportRecordCache cache;
  tMemoryAirports source;
  const int32_t inPass = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    for (int32_t n = 0; n < inPass; ++n) benchmark::DoNotOptimize(cache.Get(0, n * 7, source));
  }
  state.SetItemsProcessed(state.iterations() * inPass);
}
BENCHMARK(BM_AirspacePassHits)->Arg(16)->Arg(128);

void BM_AirspacePassMisses(benchmark::State& state) {
  tAirportRecordCache cache;
  tMemoryAirports source;
  int32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.Get(0, n, source));
    n = (n + 1) % kAirports;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AirspacePassMisses);

void BM_GuidanceLookup(benchmark::State& state) {
  tMemoryAirports source;
  tKY5Library& lib = *Aviation().library;
  const tGuidanceChoice choice{tString::FromText("A1234"), tString::FromText("27")};
  for (auto _ : state) {
    tAirportRecordCache cache;
    tGuidanceRunway runway;
    benchmark::DoNotOptimize(FindGuidanceRunway(lib, source.Stream(), choice, cache, runway));
  }
}
BENCHMARK(BM_GuidanceLookup);

}  // namespace
