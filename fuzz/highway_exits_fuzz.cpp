// The highway exit readers over a whole library file: the library opened
// from it, its highway index over a second stream of the same bytes, every
// highway record (up to 64) and every exit of each (up to 64) read with its
// feature and made into the exit's map item, and an exit number taken from
// the input as well.
//
// Input: an options byte (bit 0: the file lies on device 0), an int32 exit
// number to read whatever the record says, then the file's bytes.
//
// Checked beyond the sanitizers: a highway record's exit entries lie within
// the highway section, an exit that reads has its feature inside the file
// and its map item carries the feature's position and the exit class, a
// negative exit number is refused, and every block taken from the program
// heap is given back.

#include "fuzz_library.h"
#include "fuzz_support.h"
#include "graphics/display.h"
#include "kernel/heap.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/map_items.h"
#include "search/highway_exits.h"
#include "search_maps.h"

using namespace kernel;
using namespace map;
using namespace search;

namespace {

constexpr int32_t kMostReads = 64;

void ReadExits(tKY5Library& library, const tIndexReadContext& highways, int32_t probe) {
  tStream& s = *highways.file;
  const int64_t sectionEnd = int64_t{library.dataBase} + library.description.textTableBOffset +
                             library.description.textTableBMarker;
  for (int32_t h = 0; h < highways.count && h < kMostReads; ++h) {
    tHighwayRecord record;
    if (!ReadHighwayRecord(highways, h, record)) continue;
    FUZZ_CHECK(record.exitCount >= 0);
    FUZZ_CHECK(record.exitTable + int64_t{8} * record.exitCount <= sectionEnd);
    FUZZ_CHECK(record.exitTable + int64_t{8} * record.exitCount <= Ky5FileSize(s));
    for (int32_t j = 0; j < record.exitCount && j < kMostReads; ++j) {
      tExitFeature exit;
      if (ReadExitFeature(s, library, record.exitTable, j, exit) != tExitRead::kRead) continue;
      FUZZ_CHECK(exit.position >= 0 && exit.position < Ky5FileSize(s));
      FUZZ_CHECK(exit.definition >= 0 && exit.definition < library.definitionCount);
      const tHandle item = MakeExitMapItem(library, s, exit, 0);
      const auto* point = static_cast<const tMapPointItem*>(MapItemOf(item));
      FUZZ_CHECK(point && point->Kind() == kMapItemPoint && point->subtype == kExitItemClass);
      FUZZ_CHECK(point->recordPosition == exit.position && point->number == exit.point.number40);
    }
    if (probe < 0) {
      tExitFeature exit;
      FUZZ_CHECK(ReadExitFeature(s, library, record.exitTable, probe, exit) == tExitRead::kFailed);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const int32_t probe = in.Int();
  const fuzz::tBytes file = in.Rest();
  const uint32_t held = GetHeapBytesInUse();
  {
    fuzz::tFuzzLibrary opened(file, (options & 1) != 0);
    tIndexReadContext highways;
    if (OpenHighwayIndex(opened.Library(), opened.File(), highways)) {
      ReadExits(opened.Library(), highways, probe);
    }
  }
  ResetKy5SharedSymbols();
  graphics::TheDisplay().ClearImageList(kMapIconList);
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

// The highways scenario's libraries of the search fixture kit.
void FuzzSeeds(fuzz::tSeeds& seeds) {
  const search_test::tBuiltCard built = search_test::Build(search_test::HighwaysScenario());
  FUZZ_CHECK(built.Ok());
  for (const search_test::tBuiltLibrary& library : built.libraries) {
    fuzz::tBytes seed(5, 0);
    seed[0] = library.spec.onDevice0 ? 1 : 0;
    seed[1] = 0xFF;  // exit -1
    seed[2] = 0xFF;
    seed[3] = 0xFF;
    seed[4] = 0xFF;
    seed.insert(seed.end(), library.written.bytes.begin(), library.written.bytes.end());
    const std::string name = library.spec.file.substr(0, library.spec.file.find('.'));
    seeds.emplace_back(name, seed);
  }
}
