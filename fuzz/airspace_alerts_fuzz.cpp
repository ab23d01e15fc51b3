// The airspace pass's block reader over a whole library file: the library
// opened from it, every map's block grid read over a second stream of the
// same bytes, and every block (up to 64 a map) scanned for airspace
// boundaries near and ahead of a position taken from the input, as a pass
// scans the blocks around the aircraft.
//
// Input: an options byte (bit 0: the file lies on device 0), int32 northing
// and easting offsets of the position from the first map's south-west
// corner, uint16 track in tenths of a degree, uint16 near distance in
// tenths of a nautical mile, then the file's bytes.
//
// Checked beyond the sanitizers: both hit lists keep at most 50 entries in
// ascending order of distance, every near hit lies within the near radius,
// and every block taken from the program heap is given back.

#include <cmath>

#include "fuzz_library.h"
#include "fuzz_support.h"
#include "graphics/display.h"
#include "kernel/heap.h"
#include "kernel/numeric.h"
#include "map/ky5_format.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "search/airspace_alerts.h"
#include "search_maps.h"

using namespace kernel;
using namespace map;
using namespace search;

namespace {

constexpr int32_t kMostBlocks = 64;

void CheckList(const tAirspaceHitList& list) {
  FUZZ_CHECK(list.count >= 0 && list.count <= kAirspaceListCapacity);
  for (int32_t i = 1; i < list.count; ++i) {
    FUZZ_CHECK(!(list.hits[i].nearest < list.hits[i - 1].nearest));
  }
}

void Scan(tKY5Library& library, tStream& s, int32_t north, int32_t east, uint16_t track,
          uint16_t near) {
  if (library.mapIndex.Count() == 0) return;
  const tMapIndexEntry& first = library.mapIndex[0];
  const tMercatorPos p{static_cast<int32_t>(static_cast<uint32_t>(first.corner1.northing) +
                                            static_cast<uint32_t>(north)),
                       static_cast<int32_t>(static_cast<uint32_t>(first.corner1.easting) +
                                            static_cast<uint32_t>(east))};
  const tGeoPos position = MercatorToGeo(p);
  tGeoPos end = position;
  ProjectGeo(end, kShortestCourseLineNm, track * 0.1 * kDegree);
  const tMercatorPos e = GeoToMercator(end);
  const int32_t r = RoundToInt(near * 0.1 * kAirspaceRadiusFactor / std::cos(position.latitude));
  const double r2 = static_cast<double>(r) * r;
  tAirspaceSearch search;
  for (int32_t m = 0; m < library.mapIndex.Count(); ++m) {
    tBlockArray grid;
    if (!Ky5Seek(s, library.mapIndex[m].blockGridOffset)) continue;
    ReadBlockArray(s, grid);
    if (Ky5Failed(s)) continue;
    for (int32_t k = 0; k < grid.count && k < kMostBlocks; ++k) {
      if (grid.blocks[k].length == 0 || !Ky5Seek(s, grid.BlockStart(k))) continue;
      search.ScanBlock(s, library, 0, grid.BlockEnd(k), position, p, e, r, r2);
    }
  }
  CheckList(search.NearHits());
  CheckList(search.AheadHits());
  for (int32_t i = 0; i < search.NearHits().count; ++i) {
    FUZZ_CHECK(search.NearHits().hits[i].nearest <= static_cast<float>(r2));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const int32_t north = in.Int();
  const int32_t east = in.Int();
  const uint16_t track = in.Word();
  const uint16_t near = in.Word();
  const fuzz::tBytes file = in.Rest();
  const uint32_t held = GetHeapBytesInUse();
  {
    fuzz::tFuzzLibrary opened(file, (options & 1) != 0);
    Scan(opened.Library(), opened.File(), north, east, track, near);
  }
  ResetKy5SharedSymbols();
  graphics::TheDisplay().ClearImageList(kMapIconList);
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

// The aviation scenario's libraries of the search fixture kit, the position
// a little inside the first map, heading north-east, 30 nm near distance.
void FuzzSeeds(fuzz::tSeeds& seeds) {
  const search_test::tBuiltCard built = search_test::Build(search_test::AviationScenario());
  FUZZ_CHECK(built.Ok());
  for (const search_test::tBuiltLibrary& library : built.libraries) {
    fuzz::tBytes seed = {static_cast<uint8_t>(library.spec.onDevice0 ? 1 : 0),
                         0x20, 0x4E, 0, 0,  // 20000 north
                         0x20, 0x4E, 0, 0,  // 20000 east
                         0xC2, 0x01,        // 45.0 degrees
                         0x2C, 0x01};       // 30.0 nm
    seed.insert(seed.end(), library.written.bytes.begin(), library.written.bytes.end());
    const std::string name = library.spec.file.substr(0, library.spec.file.find('.'));
    seeds.emplace_back(name, seed);
  }
}
