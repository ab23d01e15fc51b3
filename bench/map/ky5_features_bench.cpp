// Instance records decoded per second from a dense block: streets (a shape of
// 24 vertices with house-number controls, a label and names), tracks (packed
// points) and points of interest (a label, a symbol, one vertex, names),
// written by our own writer and read as the block readers and the drawing
// read them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "kernel/stream.h"
#include "ky5/ky5_features.h"
#include "map/ky5_features.h"

using namespace map;

namespace {

namespace kf = ky5::features;

constexpr int kRecordsEach = 1000;

struct tBlock {
  std::vector<kf::tDefinition> written;
  tKy5Array<tFeatureDefinition> definitions;
  ky5::tBytes bytes;
  struct tRecord {
    int32_t definition;
    int64_t end;
  };
  std::vector<tRecord> records;
};

// A street of n vertices whose house-number controls each serve a run of
// four segments, placed where the run rule reads them.
kf::tShape Street(int n, int seed) {
  kf::tShape shape;
  int32_t run = 0;
  for (int i = 0; i < n; ++i) {
    kf::tVertex v;
    v.position = i == 0 ? ky5::tPos{5000000 + seed, 1000000}
                        : ky5::tPos{(i * 7 + seed) % 60 - 30, 40 - i};
    bool due = i == 0;
    if (i > 0 && i + 1 < n) {
      if (run != 0) --run;
      due = run == 0;
    }
    if (due) {
      kf::tControl c;
      c.kind = 4;
      c.run = 4;
      c.p = {100 + seed, 20, 0, 0, 0, 0};
      v.control = c;
      run = c.run;
    }
    shape.push_back(v);
  }
  return shape;
}

void Load(kernel::tMemoryStream& s, const ky5::tBytes& bytes) {
  s.Grow(static_cast<int32_t>(bytes.size()));
  std::memcpy(s.Buffer(), bytes.data(), bytes.size());
  s.SetLenient(true);
  s.SetVersion(8);
}

tBlock Block() {
  tBlock b;
  kf::tDefinition poi;
  poi.type = 1;
  kf::tPoint point;
  point.masks = {0x1 | 0x2 | 0x10 | 0x400, 0x10};
  point.vertexRecord.masks = {0x1, 0x10};
  poi.prototype = point;

  kf::tDefinition street;
  street.type = 2;
  kf::tLine line;
  line.masks = {0x1 | 0x20 | 0x200, 0x20 | 0x400};
  line.vertexRecord.masks = {0x1 | 0x20, 0x10};
  line.unit = 2;
  street.prototype = line;

  kf::tDefinition track;
  track.type = 2;
  kf::tLine packed;
  packed.masks = {0x1 | 0x100, 0x400};
  track.prototype = packed;
  b.written = {poi, street, track};

  b.definitions.Allocate(3);
  for (int32_t i = 0; i < 3; ++i) {
    const kf::tEncoded e = kf::EncodeDefinition(b.written[static_cast<size_t>(i)], 8);
    kernel::tMemoryStream s;
    Load(s, e.bytes);
    ReadFeatureDefinitionItem(s, b.definitions[i], static_cast<int64_t>(e.bytes.size()));
  }
  ResolveLineNameMasks(b.definitions);

  for (int k = 0; k < kRecordsEach; ++k) {
    kf::tPoint p;
    p.label = "Fuel";
    p.symbol = k % 40;
    p.shape = {kf::tVertex{}};
    p.shape[0].position = {5000000 + k, 1000000 - k};
    p.names = {k, k + 1};
    kf::tLine s;
    s.label = "Main Street";
    s.shape = Street(24, k);
    s.names = {k};
    kf::tLine t;
    t.label = "Track";
    t.oneName = k;
    t.points.push_back({5000000 + k, 1000000});
    for (int i = 1; i < 40; ++i) t.points.push_back({(i * 3 + k) % 15 - 7, i % 2 ? 5 : -300});
    const kf::tEncoded encoded[] = {kf::EncodePointInstance(point, p),
                                    kf::EncodeLineInstance(line, s, b.written),
                                    kf::EncodeLineInstance(packed, t, b.written)};
    for (int32_t d = 0; d < 3; ++d) {
      b.bytes.insert(b.bytes.end(), encoded[d].bytes.begin(), encoded[d].bytes.end());
      b.records.push_back({d, static_cast<int64_t>(b.bytes.size())});
    }
  }
  return b;
}

// Runs step (stream, definition, start, end) over every record of the
// block, once per iteration; the items are the records it took (true).
template <class Step>
void EachRecord(benchmark::State& state, Step step) {
  static const tBlock block = Block();
  kernel::tMemoryStream s;
  Load(s, block.bytes);
  int64_t decoded = 0;
  for (auto _ : state) {
    int64_t at = 0;
    for (const tBlock::tRecord& r : block.records) {
      if (!Ky5Seek(s, at)) state.SkipWithError("a record outside the block");
      if (step(s, block.definitions[r.definition], r.end)) ++decoded;
      at = r.end;
    }
  }
  state.SetItemsProcessed(decoded);
}

// The block readers' step: a copy of the prototype, the instance read into it.
void BM_InstanceRecords(benchmark::State& state) {
  tPointFeature point;
  tLineFeature line;
  EachRecord(state, [&](tStream& s, const tFeatureDefinition& d, int64_t end) {
    const bool ok = d.type == 1 ? ReadPointInstance(s, d, 0, end, point)
                                : ReadLineInstance(s, d, 0, end, line);
    if (!ok) state.SkipWithError("a record did not read");
    benchmark::DoNotOptimize(line.shape.count);
    return true;
  });
}
BENCHMARK(BM_InstanceRecords);

// The drawing's walk over the line instances: no arrays built.
void BM_LineInstanceWalk(benchmark::State& state) {
  int32_t sum = 0;
  EachRecord(state, [&](tStream& s, const tFeatureDefinition& d, int64_t end) {
    if (d.type != 2) return false;
    tLineFeature work = *d.Line();
    tLineInstanceReader reader(s, work);
    if (reader.ReadHead()) {
      tShapeVertex v;
      while (reader.NextPoint(v)) sum += v.position.easting;
      reader.ReadTail();
    }
    benchmark::DoNotOptimize(sum);
    return true;
  });
}
BENCHMARK(BM_LineInstanceWalk);

}  // namespace
