// The name-index readers' fetch entry points over a whole library file: the
// library opened from it, then the street-name, city-street and highway
// contexts built over a second stream of the same bytes, and every entry
// they offer fetched (up to 64 of each) with the typed and the callback
// forms, the street records with their links too, and indexes taken from
// the input as well.
//
// Input: an options byte (bit 0: the file lies on device 0), three int32
// indexes to fetch whatever the tables say, then the file's bytes.
//
// Checked beyond the sanitizers: a context offers no more entries than its
// table's bytes hold (highways: than the section holds), an index outside
// a context gives false and the empty result, a street entry's type values
// fit their four bits, a highway's street number lies in its library's
// street index when its entry reads, and every block taken from the program
// heap is given back.

#include "fuzz_library.h"
#include "fuzz_support.h"
#include "graphics/display.h"
#include "kernel/heap.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "search/name_index.h"
#include "search_maps.h"

using namespace kernel;
using namespace map;
using namespace search;

namespace {

constexpr int32_t kMostFetches = 64;

void FetchStreets(const tIndexReadContext& c, const int32_t (&probes)[3]) {
  for (int32_t i = 0; i < c.count && i < kMostFetches; ++i) {
    tFindEntry entry;
    if (FetchStreetEntry(c, i, entry)) {
      FUZZ_CHECK(entry.a >= 0 && entry.a <= 15 && entry.b >= 0 && entry.b <= 15);
    } else {
      FUZZ_CHECK(entry == tFindEntry());
    }
    tString name;
    FetchStreetName(static_cast<const void*>(&c), i, name);
    tKy5LinkList record;
    FetchStreetRecord(c, i, record);
  }
  for (int32_t i : probes) {
    tFindEntry entry;
    const bool read = FetchStreetEntry(c, i, entry);
    if (i < 0 || i >= c.count) FUZZ_CHECK(!read && entry == tFindEntry());
  }
}

void FetchPlaces(const tIndexReadContext& c, const int32_t (&probes)[3]) {
  for (int32_t i = 0; i < c.count && i < kMostFetches; ++i) {
    tNameQuad quad;
    if (!FetchCityStreetEntry(c, i, quad)) FUZZ_CHECK(quad == tNameQuad());
    tString name;
    FetchCityStreetName(static_cast<const void*>(&c), i, name);
  }
  for (int32_t i : probes) {
    tNameQuad quad;
    if (i < 0 || i >= c.count) FUZZ_CHECK(!FetchCityStreetEntry(c, i, quad) && quad == tNameQuad());
  }
}

void FetchHighways(const tIndexReadContext& c, const tIndexReadContext& streets,
                   const int32_t (&probes)[3]) {
  tIndexReadContext callback = c;
  for (int32_t i = 0; i < c.count && i < kMostFetches; ++i) {
    tFindEntry entry;
    if (FetchHighwayEntry(c, i, entry)) {
      const int32_t k = FetchHighwayStreet(c, i);
      FUZZ_CHECK(k >= 1 && k <= streets.count);
    }
    tFindEntry again;
    FetchHighwayEntry(static_cast<void*>(&callback), i, again);
    FUZZ_CHECK(again == entry);
    tString name;
    FetchHighwayName(c, i, name);
  }
  for (int32_t i : probes) {
    tString name;
    if (i < 0 || i >= c.count) FUZZ_CHECK(!FetchHighwayName(c, i, name) && name.IsEmpty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const int32_t probes[3] = {in.Int(), in.Int(), in.Int()};
  const fuzz::tBytes file = in.Rest();
  const uint32_t held = GetHeapBytesInUse();
  {
    fuzz::tFuzzLibrary opened(file, (options & 1) != 0);
    tKY5Library* library = &opened.Library();
    tMemoryStream& s = opened.File();
    const int64_t fileSize = Ky5FileSize(s);
    tIndexReadContext streets, places, highways;
    OpenStreetIndex(*library, s, streets);
    OpenCityStreetIndex(*library, s, places);
    OpenHighwayIndex(*library, s, highways);
    for (const tIndexReadContext* c : {&streets, &places, &highways}) {
      FUZZ_CHECK(c->count >= 0 && c->table >= 0);
      FUZZ_CHECK(int64_t{c->table} + int64_t{4} * c->count <= fileSize);
    }
    if (highways.count > 0) {
      const int64_t section = int64_t{library->dataBase} + library->description.textTableBOffset;
      FUZZ_CHECK(int64_t{highways.table} + int64_t{4} * highways.count <=
                 section + library->description.textTableBMarker);
    }
    FetchStreets(streets, probes);
    FetchPlaces(places, probes);
    FetchHighways(highways, streets, probes);
  }
  ResetKy5SharedSymbols();
  graphics::TheDisplay().ClearImageList(kMapIconList);
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

// The libraries of the search fixture kit's six scenarios.
void FuzzSeeds(fuzz::tSeeds& seeds) {
  for (const search_test::tCardSpec& card : search_test::AllScenarios()) {
    const search_test::tBuiltCard built = search_test::Build(card);
    FUZZ_CHECK(built.Ok());
    for (const search_test::tBuiltLibrary& library : built.libraries) {
      fuzz::tBytes seed(13, 0);
      seed[0] = library.spec.onDevice0 ? 1 : 0;
      seed[1] = 0xFF;  // index -1
      seed[2] = 0xFF;
      seed[3] = 0xFF;
      seed[4] = 0xFF;
      seed[5] = 1;     // index 1
      seed[9] = 0xFF;  // a large index
      seed[10] = 0xFF;
      seed[11] = 0xFF;
      seed[12] = 0x7F;
      seed.insert(seed.end(), library.written.bytes.begin(), library.written.bytes.end());
      const std::string name = library.spec.file.substr(0, library.spec.file.find('.'));
      seeds.emplace_back(name, seed);
    }
  }
}
