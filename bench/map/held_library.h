#pragma once
// A writer-made library held in memory as the one library of a map
// database: what the map benchmarks draw and query.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "map/map_renderer.h"

namespace map::bench_support {

class tHeldFile : public tMapLibraryFiles {
 public:
  tMemoryStream stream;
  tStream* Open(const tKY5Library&) override { return &stream; }
  void Close(tStream*) override {}
};

// The bytes go into file, which becomes the database's only library, with
// its first `definitions` feature definitions enabled by `enable`.
inline void HoldLibrary(tMapDatabase& db, tHeldFile& file, const ky5::tBytes& bytes,
                        int32_t definitions, uint8_t enable) {
  file.stream.Grow(static_cast<int32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), file.stream.Buffer());
  file.stream.SetLenient(true);
  tKy5LibraryRef lib(HeapNew<tKY5Library>());
  lib->OpenStream(file.stream, false, false, 0, {});
  file.stream.SetVersion(lib->header.version);
  db.libraries.Allocate(1);
  db.libraries[0] = lib;
  db.libraryCount = 1;
  db.enableFlags.Allocate(1);
  db.enableFlags[0].Allocate(definitions);
  for (int32_t i = 0; i < definitions; ++i) db.enableFlags[0][i] = enable;
}

// A library of kRows x kColumns blocks of kBlock units, each holding three
// places of kinds[placeKind] and four zig-zag roads of kinds[roadKind],
// named by nameRoad; scale 0 draws everything with the layers given.
inline constexpr int32_t kPixel = 1024;
inline constexpr int16_t kColumns = 12, kRows = 16;
inline constexpr int32_t kBlock = 15 * kPixel;

inline ky5::tBytes DenseGridLibrary(const std::vector<ky5::features::tDefinition>& kinds,
                                    int placeKind, int roadKind, const ky5::tScale& scale,
                                    void (*nameRoad)(ky5::features::tLine&)) {
  namespace kf = ky5::features;
  ky5::tLibrary spec;
  spec.corner1 = {0, 0};
  spec.corner2 = {kRows * kBlock, kColumns * kBlock};
  for (const kf::tDefinition& k : kinds) {
    spec.definitions.push_back({k.major, {kf::EncodeDefinition(k, 8).bytes}});
  }
  ky5::tMap m;
  m.corner1 = spec.corner1;
  m.corner2 = spec.corner2;
  m.outline = {{0, 0}, {1, 1}};
  m.scales[0] = scale;
  m.grid.width = m.grid.height = kBlock;
  m.grid.columns = kColumns;
  m.grid.rows = kRows;
  for (int16_t row = 0; row < kRows; ++row) {
    for (int16_t column = 0; column < kColumns; ++column) {
      const ky5::tPos corner{row * kBlock, column * kBlock};
      ky5::tBytes places, roads;
      for (int i = 0; i < 3; ++i) {
        kf::tPoint p;
        p.label = "Place";
        kf::tVertex v;
        v.position = {corner.northing + (3 + 4 * i) * kPixel, corner.easting + 5 * i * kPixel};
        p.shape = {v};
        const ky5::tBytes b =
            kf::EncodePointInstance(std::get<kf::tPoint>(kinds[placeKind].prototype), p).bytes;
        places.insert(places.end(), b.begin(), b.end());
      }
      for (int i = 0; i < 4; ++i) {
        kf::tLine l;
        nameRoad(l);
        l.points = {{corner.northing + 3 * i * kPixel, corner.easting}};
        for (int k = 0; k < 8; ++k) l.points.push_back({(k % 2 ? 1 : -1) * kPixel / 2, 2 * kPixel});
        const ky5::tBytes b =
            kf::EncodeLineInstance(std::get<kf::tLine>(kinds[roadKind].prototype), l, kinds).bytes;
        roads.insert(roads.end(), b.begin(), b.end());
      }
      m.grid.blocks.push_back(ky5::tBlock{{{placeKind, places, nullptr}, {roadKind, roads, nullptr}}});
    }
  }
  spec.maps = {m};
  return ky5::WriteLibrary(spec).bytes;
}

}  // namespace map::bench_support
