#pragma once
// A writer-made library held in memory as the one library of a map
// database: what the map benchmarks draw and query.

#include <algorithm>
#include <cstdint>

#include "kernel/heap.h"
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

}  // namespace map::bench_support
