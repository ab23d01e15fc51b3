// The Ky5 library object opening a whole library file: header and
// description, screen variant, symbol images into the shared icon list,
// feature definitions (a second library sharing the first one's), map index,
// categories or the extra section, sorted list, name range and text tables;
// then every definition decoded and symbols mapped, the airport list read
// and the runway-guidance lookup run over it, feature names read, and the
// rings linked to a record collected from the map's blocks.
//
// Input: an options byte (bit 0: the file lies on device 0; bit 1: a unit of
// model family 4; bit 2: the file opened a second time as its own
// companion's library file), then the file's bytes.
//
// Checked beyond the sanitizers: a usable library's arrays hold its
// definition count, every icon index names a loaded image or no symbol,
// positions the library keeps lie in the file, and every block taken from
// the program heap is given back.

#include <cstring>

#include "fuzz_support.h"
#include "graphics/display.h"
#include "host/model_table.h"
#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "map/airport_cache.h"
#include "map/ky5_library.h"
#include "map/map_query.h"
#include "map/runway_guidance.h"

using namespace kernel;
using namespace map;

namespace {

// The model rows of the aviation family and of another one.
const char* ModelOf(bool aviation) {
  for (int i = 0; i < host::ModelCount(); ++i) {
    if ((host::kModelTable[i].Family == 4) == aviation) return host::kModelTable[i].Name;
  }
  return "";
}

// The library's file: the stream the input is in.
class tInputFile : public tMapLibraryFiles {
 public:
  explicit tInputFile(tStream& s) : s_(s) {}
  tStream* Open(const tKY5Library&) override {
    s_.ClearReadFailed();
    return &s_;
  }
  void Close(tStream*) override {}

 private:
  tStream& s_;
};

void Check(tKY5Library& lib, tStream& s, int64_t size) {
  if (!lib.IsUsable()) return;
  const int32_t n = lib.definitionCount;
  FUZZ_CHECK(lib.definitionData.Count() == n && lib.definitionHashes.Count() == n &&
             lib.definitionOwners.Count() == n && lib.definitionIconMaps.Count() == n &&
             lib.definitionVersions.Count() == n);
  const int16_t symbols = Ky5SymbolCount();
  for (int32_t i = 0; i < lib.iconMap.Count(); ++i) {
    FUZZ_CHECK(lib.iconMap[i] == kNoMapSymbol || (lib.iconMap[i] >= 0 && lib.iconMap[i] < symbols));
  }
  for (int32_t d = 0; d < n && d < 64; ++d) {
    FUZZ_CHECK(lib.definitionData[d].Count() <= kKy5MostDefinitionBytes);
    lib.GetFeatureDefinition(d);
    for (int16_t symbol : {int16_t{-1}, int16_t{0}, int16_t{3}, int16_t{0x7FFF}, int16_t(0x8001)}) {
      const int32_t mapped = lib.MapSymbol(symbol, d);
      FUZZ_CHECK(mapped == kNoMapSymbol || mapped == symbol || (mapped >= 0 && mapped < symbols));
    }
  }
  FUZZ_CHECK(lib.mapIndex.Count() >= lib.mapIndexCount);
  FUZZ_CHECK(lib.categories.Count() == lib.categoryCount);
  for (int32_t c = 0; c < lib.categoryCount; ++c) {
    const tFeatureCategory& category = lib.categories[c];
    FUZZ_CHECK(category.itemCount >= 0 && category.subListCount >= 0 && category.subListCount <= 3);
    for (int32_t j = 0; j < category.subListCount; ++j) {
      FUZZ_CHECK(category.subLists[j].position >= 0 && category.subLists[j].position <= size);
    }
  }
  s.ClearReadFailed();
  for (int32_t k = 0; k < lib.namedEntryCount && k < 8; ++k) {
    tNameIndexEntry entry;
    lib.ReadNamedEntry(s, k, entry);
  }
  // The airport list and the runway lookup over it; the cache goes before
  // the heap is checked.
  {
    tAirportRecordCache cache;
    tGuidanceRunway runway;
    for (const char* airport : {"ID", "ZZ"}) {
      s.ClearReadFailed();
      const tGuidanceChoice choice{tString::FromText(airport), tString::FromText("09")};
      if (FindGuidanceRunway(lib, s, choice, cache, runway)) {
        FUZZ_CHECK(lib.guidanceRecord >= 0 && lib.guidanceRecord < lib.categories[0].itemCount);
      } else {
        FUZZ_CHECK(lib.guidanceRecord == -1 && lib.guidanceRunway == 0);
      }
    }
    for (int32_t n = 0; n < 4; ++n) {
      s.ClearReadFailed();
      tKy5AirportRecord record;
      ReadListedAirportRecord(s, lib, n, record);
    }
  }
  for (int32_t k = -1; k < 4; ++k) {
    s.ClearReadFailed();
    tString name;
    tNameIndexEntry names;
    ReadFeatureNames(lib, s, k, name, names);
  }
  tMapDrawEntry maps[2];
  maps[1].mapIndex = 1;
  tInputFile file(s);
  for (int32_t d = 0; d < n && d < 8; ++d) {
    tAirportItem item;
    item.library = 0;
    item.definition = d;
    CollectLinkedRings(lib, maps, file, item);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const fuzz::tBytes file = in.Rest();
  host::SetProgramFileName(ModelOf((options & 2) != 0));
  const uint32_t held = GetHeapBytesInUse();
  {
    tKy5LibraryRef first(HeapNew<tKY5Library>());
    tKy5LibraryRef second(HeapNew<tKY5Library>());
    FUZZ_CHECK(first && second);
    tMemoryStream s;
    fuzz::Load(s, file);
    s.SetLenient(true);
    const int64_t fileSize = Ky5FileSize(s);
    const bool device0 = (options & 1) != 0;
    first->OpenStream(s, device0, false, 1, {});
    s.ClearReadFailed();
    if (options & 4) first->OpenStream(s, device0, true, 0, {});
    Check(*first, s, fileSize);
    // A second library after it, which may share its definitions.
    const tKy5LibraryRef before[] = {first};
    second->libraryNumber = 1;
    s.ClearReadFailed();
    second->OpenStream(s, device0, false, 0, before);
    Check(*second, s, fileSize);
  }
  ResetKy5SharedSymbols();
  graphics::TheDisplay().ClearImageList(kMapIconList);
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  for (int32_t version : {2, 5, 8}) {
    ky5::tLibrary lib;
    lib.version = version;
    lib.name = "SEED";
    ky5::tImage image;
    image.width = 2;
    image.height = 2;
    image.pixels = {1, 2, 3, 4};
    lib.images = {{"SYM", {image}}, {"FILL_TESTS", {image}}};
    // A point kind with its symbol.
    ky5::features::tDefinition kind;
    kind.type = 1;
    kind.major = "Places";
    ky5::features::tPoint prototype;
    prototype.masks = {0x2, 0x2};
    prototype.symbol = 0;
    kind.prototype = prototype;
    const ky5::features::tEncoded point = ky5::features::EncodeDefinition(kind, version);
    FUZZ_CHECK(point.Ok());
    lib.definitions = {{"P", {point.bytes}}};
    ky5::tMap map;
    map.outline = {{0, 0}, {10, 10}};
    map.grid.blocks.resize(1);
    lib.maps = {map};
    lib.records = {fuzz::tBytes{1, 2, 3}, ky5::tStreet{"A ST", "", 0, {}}};
    lib.categories = {{"Roads", "Streets", {0}, 0, {{0, 0, "A"}}}};
    lib.streets = {1};
    lib.nameIndex = {{{"", "", "", ""}, 0}, {{"TOWN", "", "", ""}, 7}};
    if (version >= 3) lib.textA = {"ID"};
    if (version >= 6) {
      lib.categories.clear();
      lib.extra = {{"Aviation", "Airports", {0}}};
      lib.notices = {{1, "N"}};
    }
    const ky5::tWritten written = ky5::WriteLibrary(lib);
    FUZZ_CHECK(written.Ok());
    fuzz::tBytes seed{0};
    seed.insert(seed.end(), written.bytes.begin(), written.bytes.end());
    seeds.emplace_back("library_v" + std::to_string(version), seed);
    if (version == 8) {
      seed[0] = 7;  // on device 0, family 4, opened again as its companion's
      seeds.emplace_back("library_v8_rom_companion", seed);
      // Two airports with a runway each, feature names and their links.
      ky5::tAirport airport;
      airport.names = {0};
      airport.runways = {{"09", "27", 3000, 45, {1, 2}, 0x22, {1, 50}, 0x3}};
      airport.airspaces = {{1, 0, 0, 0, 0x80, 5000, 1500}};
      lib.records = {airport, airport};
      std::get<ky5::tAirport>(lib.records[1]).names = {1};
      lib.textA = {"ID", "ZZ"};
      lib.extra = {{"Aviation", "Airports", {0, 1}}};
      lib.featureNames = {"MAIN"};
      lib.nameLinks = {{1, 0}, {5, 5}};
      const ky5::tWritten airports = ky5::WriteLibrary(lib);
      FUZZ_CHECK(airports.Ok());
      fuzz::tBytes aviation{2};
      aviation.insert(aviation.end(), airports.bytes.begin(), airports.bytes.end());
      seeds.emplace_back("library_v8_airports", aviation);
    }
  }
}
