#include <benchmark/benchmark.h>

#include <cstring>

#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "map/ky5_library.h"

using namespace map;

namespace {

// A line kind as a road map holds it: names, a style list of three ranges.
ky5::tBytes RoadKind(const char* minor) {
  ky5::features::tDefinition d;
  d.type = 2;
  d.major = "Roads";
  d.minor = minor;
  ky5::features::tLine line;
  line.masks = {0x1, 0x11};
  line.label = "ROAD";
  for (int i = 0; i < 3; ++i) {
    ky5::features::tStyle<ky5::features::tLineStyle> style;
    style.masks = {0xF, 0xF};
    style.upper = (i + 1) * 1000 * 256;
    style.style.masks = {0x13, 0x13};
    style.style.width = static_cast<uint16_t>(i + 1);
    line.styles.push_back(style);
  }
  d.prototype = line;
  return ky5::features::EncodeDefinition(d, 8).bytes;
}

tKy5LibraryRef RoadLibrary() {
  ky5::tLibrary spec;
  spec.definitions = {{"MAJOR", {RoadKind("Major")}}, {"MINOR", {RoadKind("Minor")}}};
  const ky5::tWritten written = ky5::WriteLibrary(spec);
  tMemoryStream s;
  s.Grow(static_cast<int32_t>(written.bytes.size()));
  std::memcpy(s.Buffer(), written.bytes.data(), written.bytes.size());
  s.SetLenient(true);
  tKy5LibraryRef lib(HeapNew<tKY5Library>());
  lib->OpenStream(s, false, false, 0, {});
  return lib;
}

// Drawing asks for the definition of feature after feature; features of one
// kind come in a row, so most asks are served by the cache.
void BM_DefinitionOfTheSameKind(benchmark::State& state) {
  tKy5LibraryRef lib = RoadLibrary();
  if (!lib->IsUsable()) state.SkipWithError("library not usable");
  for (auto _ : state) benchmark::DoNotOptimize(lib->GetFeatureDefinition(0).Get());
}
BENCHMARK(BM_DefinitionOfTheSameKind);

// Kinds taking turns: every ask decodes the definition from its bytes.
void BM_DefinitionOfAlternatingKinds(benchmark::State& state) {
  tKy5LibraryRef lib = RoadLibrary();
  if (!lib->IsUsable()) state.SkipWithError("library not usable");
  int32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lib->GetFeatureDefinition(n).Get());
    n ^= 1;
  }
}
BENCHMARK(BM_DefinitionOfAlternatingKinds);

}  // namespace
