// The street searches' reading of one library file: the library opened from
// it, its street index over a second stream of the same bytes, and for the
// first street names of the index the occurrences of the name (command
// 37's part of a library), its intersections with itself and with the next
// name (command 35's, the library paired with itself), and the addresses of
// a house number on it (command 45's): street records, their segments'
// point lists, house-number ranges and name records, all from the file.
//
// Input: an options byte (bit 0: the file lies on device 0), an int32 house
// number, then the file's bytes.
//
// Checked beyond the sanitizers: no list grows past its rows, every
// intersection's postal code has at least five characters, and every block
// taken from the program heap is given back.

#include "fuzz_library.h"
#include "fuzz_support.h"
#include "graphics/display.h"
#include "kernel/heap.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "search/address_search.h"
#include "search/name_index.h"
#include "search/street_crossings.h"
#include "search/street_lines.h"
#include "search_maps.h"

using namespace kernel;
using namespace map;
using namespace search;

namespace {

constexpr int32_t kMostNames = 8;

void Search(const tIndexReadContext& c, int32_t i, int32_t house) {
  tFindEntry entry;
  FetchStreetEntry(c, i, entry);
  tFindEntry next;
  FetchStreetEntry(c, i + 1 < c.count ? i + 1 : 0, next);

  tCrossingStreetsArgs occurrences;
  occurrences.street = entry;
  occurrences.choice.kind = 1;
  occurrences.choice.flag = 1;
  tCrossingStreetList streets;
  FUZZ_CHECK(StartRows(streets, kMostCrossingStreets));
  AddStreetOccurrences(c, occurrences, streets);
  FUZZ_CHECK(streets.count >= 0 && streets.count <= kMostCrossingStreets);

  for (const tFindEntry* second : {&entry, &next}) {
    tStreetIntersectionsArgs crossings;
    crossings.first = entry.name;
    crossings.second = second->name;
    crossings.choice.kind = 1;
    crossings.choice.flag = 1;
    tStreetIntersectionList list;
    FUZZ_CHECK(StartRows(list, kMostStreetIntersections));
    AddStreetIntersections(c, c, crossings, list);
    FUZZ_CHECK(list.count >= 0 && list.count <= kMostStreetIntersections);
    for (int32_t r = 0; r < list.count; ++r) FUZZ_CHECK(list.At(r)->postalCode.Length() >= 5);
  }

  tAddressArgs address;
  address.houseNumber = house;
  address.street = entry;
  tAddressResultList rows;
  FUZZ_CHECK(StartRows(rows, kAddressRowSlots));
  AddAddresses(c, address, rows);
  FUZZ_CHECK(rows.count >= 0 && rows.count <= kAddressRowSlots);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const int32_t house = in.Int();
  const fuzz::tBytes file = in.Rest();
  const uint32_t held = GetHeapBytesInUse();
  {
    fuzz::tFuzzLibrary opened(file, (options & 1) != 0);
    tMemoryStream& s = opened.File();
    tIndexReadContext streets;
    if (OpenStreetIndex(opened.Library(), s, streets)) {
      for (int32_t i = 0; i < streets.count && i < kMostNames; ++i) Search(streets, i, house);
    }
  }
  ResetKy5SharedSymbols();
  graphics::TheDisplay().ClearImageList(kMapIconList);
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

// The libraries of the address and intersections scenarios of the search
// fixture kit, each with a house number that its streets place.
void FuzzSeeds(fuzz::tSeeds& seeds) {
  for (const search_test::tCardSpec& card :
       {search_test::AddressScenario(), search_test::IntersectionsScenario()}) {
    const search_test::tBuiltCard built = search_test::Build(card);
    FUZZ_CHECK(built.Ok());
    for (const search_test::tBuiltLibrary& library : built.libraries) {
      fuzz::tBytes seed = {static_cast<uint8_t>(library.spec.onDevice0 ? 1 : 0), 151, 0, 0, 0};
      seed.insert(seed.end(), library.written.bytes.begin(), library.written.bytes.end());
      const std::string name = library.spec.file.substr(0, library.spec.file.find('.'));
      seeds.emplace_back(name, seed);
    }
  }
}
