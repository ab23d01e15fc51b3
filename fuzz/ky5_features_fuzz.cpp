// The feature records of a Ky5 library: definitions with their prototypes
// (of any masks the bytes give), then instance records of those definitions
// as a block holds them, each bounded by its own length, plus the shape,
// ring, control, style and name-record readers on their own with masks from
// the input.
//
// Input: an options byte (bit 0: a lenient stream; the rest: the library's
// format version, 2 + options / 2 % 7), a definition count byte (1 + n % 8),
// each definition as a uint16 length and its bytes, then records until the
// input ends: a definition index byte, a uint16 length and the record's
// bytes. An index from 0xF0 on names a reader instead (index & 0xF), whose
// record begins with a uint16 mask.
//
// Checked beyond the sanitizers: a record read whole lies within its bytes,
// a failed one leaves the stream at its end and usable, what a reader keeps
// agrees with its counts, and every block taken from the program heap is
// given back.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "map/ky5_features.h"

using namespace kernel;
using namespace map;

namespace {

namespace kf = ky5::features;

constexpr int32_t kMostDefinitions = 8;

class tNoStrings : public tMapStrings {
 public:
  tString GetMapString(int16_t library, int32_t text) const override {
    FUZZ_CHECK(library >= -1);
    return tString::FromInt(text);
  }
};

// A shape read whole agrees with its arrays: every vertex keeps the data
// its mask asks for, and controls only where the mask has them.
void CheckShape(const tFeatureShape& shape) {
  FUZZ_CHECK(shape.count >= 0);
  const int32_t mask = shape.vertexMask;
  if (shape.count == 0 || (mask & kVertexNothingKept)) return;
  const bool controls = (mask & kVertexControl) && !(mask & kVertexControlsDropped);
  for (int32_t i = 0; i < shape.count; ++i) {
    FUZZ_CHECK(((mask & kVertexPosition) != 0) == (shape.PositionAt(i) != nullptr));
    FUZZ_CHECK(((mask & kVertexValue) != 0) == (shape.ValueAt(i) != nullptr));
    FUZZ_CHECK(((mask & kVertexLevel) != 0) == (shape.LevelAt(i) != nullptr));
    FUZZ_CHECK(((mask & kVertexVisibility) != 0) == (shape.VisibilityAt(i) != nullptr));
    if (const tSegmentControl* c = shape.ControlAt(i)) FUZZ_CHECK(controls && c->kind < 16);
  }
  // A control is read at vertex 0 whenever the shape has them.
  if (controls) FUZZ_CHECK(shape.ControlAt(0) != nullptr);
}

// A walk along a street's controls, as the address lookup makes it.
void WalkRanges(const tFeatureShape& shape) {
  tAddressRange range;
  for (int32_t i = 0; i < shape.count; ++i) {
    if (const tSegmentControl* c = shape.ControlAt(i)) range.Apply(*c);
  }
}

void UseLine(tLineFeature& line) {
  CheckShape(line.shape);
  WalkRanges(line.shape);
  tNoStrings strings;
  line.GetLabel(strings, 0);
  FUZZ_CHECK(line.nameRecords.Count() == 0 ||
             line.nameRecords.Count() == line.nameDefinitions.Count());
}

void UsePoint(tPointFeature& point) {
  CheckShape(point.shape);
  tNoStrings strings;
  point.GetLabel(strings);
  point.GetSecondLabel(strings);
  FUZZ_CHECK(point.styles.Count() <= 32767);
}

void UseArea(const tAreaFeature& area) {
  // Rings are read only by a fixed prototype ring, and share its mask.
  for (int32_t i = 0; i < area.rings.Count(); ++i) {
    const tFeatureShape& ring = area.rings.rings[i];
    CheckShape(ring);
    FUZZ_CHECK(area.rings.prototype.IsFixed());
    FUZZ_CHECK(ring.vertexMask == area.rings.prototype.vertexMask);
  }
}

class tRun {
 public:
  tRun(const uint8_t* data, size_t size) : in_(data, size), bytes_(data, data + size) {}

  void Go() {
    const uint8_t options = in_.Byte();
    fuzz::Load(s_, bytes_);
    s_.SetLenient((options & 1) != 0);
    s_.SetVersion(2 + (options >> 1) % 7);
    size_ = Ky5FileSize(s_);
    const int32_t n = 1 + in_.Byte() % kMostDefinitions;
    if (!definitions_.Allocate(n)) return;
    for (int32_t i = 0; i < n; ++i) {
      int64_t end = 0;
      const int64_t at = Take(end);
      if (!Start(at)) return;
      const tFeatureDefinition& d = definitions_[i];
      if (ReadFeatureDefinitionItem(s_, definitions_[i], end)) {
        FUZZ_CHECK(Ky5Position(s_) <= end);
        FUZZ_CHECK((d.prototype.Get() != nullptr) == (d.type >= 1 && d.type <= 3));
      } else {
        FUZZ_CHECK(Ky5Position(s_) == end && d.prototype.Get() == nullptr);
      }
    }
    ResolveLineNameMasks(definitions_);
    while (in_.RestSize() > 0) {
      const uint8_t which = in_.Byte();
      int64_t end = 0;
      const int64_t at = Take(end);
      if (!Start(at)) return;
      if (which >= 0xF0) {
        Reader(which & 0xF, end);
      } else {
        Instance(definitions_[which % n], end);
      }
    }
  }

 private:
  // The next framed item: its position in the stream and its end.
  int64_t Take(int64_t& end) {
    const int64_t length = in_.Word();
    const int64_t at = static_cast<int64_t>(bytes_.size() - in_.RestSize());
    const size_t skip = std::min<size_t>(static_cast<size_t>(length), in_.RestSize());
    for (size_t i = 0; i < skip; ++i) in_.Byte();
    end = std::min(at + length, size_);
    return at;
  }

  bool Start(int64_t at) {
    s_.ClearReadFailed();
    s_.ClearReadPastEnd();
    return at <= size_ && Ky5Seek(s_, at);
  }

  // The reader took its data whole within the record (a failed read leaves
  // what it filled in part, which no one uses).
  bool Whole(int64_t end) const { return !Ky5Failed(s_) && Ky5Position(s_) <= end; }

  void Instance(const tFeatureDefinition& d, int64_t end) {
    if (!d.prototype.Get()) return;
    bool ok = false;
    switch (d.type) {
      case 1: {
        tPointFeature point;
        ok = ReadPointInstance(s_, d, 0, end, point);
        if (ok) UsePoint(point);
        break;
      }
      case 2: {
        const int64_t at = Ky5Position(s_);
        tLineFeature line;
        ok = ReadLineInstance(s_, d, 0, end, line);
        if (ok) UseLine(line);
        // The drawing's walk over the same bytes.
        if (d.Line() && Start(at)) {
          tLineFeature work = *d.Line();
          tKy5Bound bound(s_, end);
          tLineInstanceReader reader(s_, work);
          if (reader.ReadHead()) {
            tShapeVertex v;
            int32_t taken = 1;
            while (reader.NextPoint(v)) ++taken;
            FUZZ_CHECK(taken <= reader.PointCount() || reader.PointCount() == 0);
            reader.ReadTail();
          }
          bound.Finish();
        }
        break;
      }
      case 3: {
        tAreaFeature area;
        ok = ReadAreaInstance(s_, d, end, area);
        if (ok) UseArea(area);
        break;
      }
      default:
        return;
    }
    // A record that does not fit fails alone: the next one starts at its end.
    FUZZ_CHECK(ok ? Ky5Position(s_) <= end : Ky5Position(s_) == end && !Ky5Failed(s_));
  }

  void Reader(int32_t which, int64_t end) {
    tKy5Bound bound(s_, end);
    uint16_t mask = 0;
    s_.ReadWord(mask);
    switch (which % 7) {
      case 0: {
        tFeatureShape shape;
        ReadShapeVertices(s_, mask | kKy5Fixed, shape, true);
        if (Whole(end)) CheckShape(shape);
        WalkRanges(shape);
        break;
      }
      case 1: {
        tRingList rings;
        ReadRingList(s_, rings);
        ReadRingList(s_, rings);
        for (int32_t i = 0; Whole(end) && i < rings.Count(); ++i) CheckShape(rings.rings[i]);
        break;
      }
      case 2: {
        tSegmentControl c;
        tAddressRange range;
        for (int i = 0; i < 64 && Ky5BytesLeft(s_) > 0; ++i) {
          ReadSegmentControl(s_, c);
          FUZZ_CHECK(c.kind < 16);
          range.Apply(c);
        }
        break;
      }
      case 3: {
        tLineNameRecord record;
        ReadLineNameRecord(s_, mask, record);
        break;
      }
      case 4: {
        tKy5Array<tPointStyle> points;
        tKy5Array<tLineStyleEntry> lines;
        tKy5Array<tAreaStyleEntry> areas;
        ReadPointStyles(s_, points);
        ReadLineStyles(s_, lines);
        ReadAreaStyles(s_, areas);
        break;
      }
      case 5: {
        tVertexRecord record;
        record.ReadInstance(s_, mask);
        break;
      }
      default: {
        tFeatureShape shape;
        shape.vertexMask = static_cast<int16_t>(mask | kKy5Fixed);
        if (!AllocateShapeArrays(s_, shape.vertexMask, 4, shape)) break;
        shape.count = 4;
        int32_t run = 0;
        float value = 0;
        for (int32_t i = 0; i < 4 && !Ky5Failed(s_); ++i) {
          ReadShapeVertex(s_, mask | kKy5Fixed, shape, i, value, run, i < 3);
        }
        break;
      }
    }
    const bool whole = bound.Finish();
    FUZZ_CHECK(whole ? Ky5Position(s_) <= end : Ky5Position(s_) == end && !Ky5Failed(s_));
  }

  fuzz::tInput in_;
  fuzz::tBytes bytes_;
  tMemoryStream s_;
  int64_t size_ = 0;
  tKy5Array<tFeatureDefinition> definitions_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint32_t held = GetHeapBytesInUse();
  {
    tRun run(data, size);
    run.Go();
  }
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

// ---- seeds ------------------------------------------------------------------------

namespace {

kf::tVertexRecord Record(int32_t instance, int32_t present, uint16_t unit) {
  kf::tVertexRecord r;
  r.masks = {instance, present};
  r.unit = unit;
  return r;
}

kf::tShape Street(int n) {
  kf::tShape shape;
  for (int i = 0; i < n; ++i) {
    kf::tVertex v;
    v.position = i == 0 ? ky5::tPos{4000000, -1000000} : ky5::tPos{i * 3, -i * 200};
    v.value = 256 * i + 1;
    if (i + 1 < n) {
      kf::tControl c;
      c.kind = static_cast<uint8_t>(i % 2 ? 2 : 4);
      c.run = 1;
      c.p = {100, 10, 2, 10, 2, 8};
      v.control = c;
    }
    shape.push_back(v);
  }
  return shape;
}

struct tSample {
  std::vector<kf::tDefinition> definitions;
  kf::tPoint point;
  kf::tLine line;
  kf::tLine packed;
  kf::tArea area;
};

tSample Sample() {
  tSample s;
  kf::tPoint point;
  point.masks = {0x1 | 0x2 | 0x10 | 0x100 | 0x400 | 0x800, 0x7FFF};
  point.label = "Exit";
  point.symbol = 3;
  kf::tStyle<kf::tPointSymbol> symbol;
  symbol.masks = {0xF, 0xF};
  symbol.style.masks = {0x1FFF, 0x1FFF};
  point.styles = {symbol};
  point.vertexRecord = Record(0x1 | 0x8, 0x10, 2);
  point.details = {{{1, 2}, -1, 7, {3}, 9}};
  point.names = {1, 2};
  point.link.masks = {0x7, 0x7};
  point.secondNames = {5};
  s.definitions.push_back({1, "Points", "Exits", 100 * 256, 0, 3, 1, 0, 1, 1, 0, point});

  kf::tLine line;
  line.masks = {0x1 | 0x8 | 0x10 | 0x20 | 0x80 | 0x200 | 0x800, 0x1FBF};
  line.label = "Main";
  kf::tStyle<kf::tLineStyle> style;
  style.masks = {0xF, 0xF};
  style.style.masks = {0x3FF, 0x3FF};
  line.styles = {style};
  line.vertexRecord = Record(0x1 | 0x2 | 0x20, 0x10, 1);
  line.names = {4};
  line.nameDefinitions = {0};
  s.definitions.push_back({2, "Roads", "Streets", 50 * 256, 0, 4, 2, 0, 2, 3, 0x21, line});

  kf::tLine packed = line;
  packed.masks = {0x1 | 0x100 | 0x400, 0x1 | 0x20};
  s.definitions.push_back({2, "Roads", "Tracks", 50 * 256, 0, 4, 2, 0, 1, 0, 0, packed});

  kf::tArea area;
  area.masks = {0x1 | 0x2 | 0x4 | 0x8 | 0x80, 0xFF};
  kf::tStyle<kf::tAreaStyle> fill;
  fill.masks = {0xF, 0xF};
  fill.style.masks = {0xF, 0xF};
  fill.style.border.masks = {0x21, 0x21};
  area.styles = {fill};
  area.ringRecord = Record(0x1 | 0x20, 0x10, 4);
  area.link.masks = {0x6, 0x7};
  s.definitions.push_back({3, "Air", "Space", 200 * 256, 0, 5, 0, 0, 1, 2, 0, area});
  s.definitions.push_back({4, "Grid", "", 0, 0, 0, 0, 0, 0, 0, 0, std::monostate{}});

  s.point = point;
  s.point.shape = Street(1);
  s.line = line;
  s.line.shape = Street(6);
  s.line.nameRecords = {{"Route 9", 4, 0, {7, 8}}};
  s.packed = packed;
  s.packed.points = {{100, 200}, {1, 1}, {-8, -8}, {0, 0}, {900, -900}, {40, 3}};
  s.area = area;
  s.area.rings = {Street(5), Street(3)};
  return s;
}

void Frame(fuzz::tBytes& out, const ky5::tBytes& item) {
  out.push_back(static_cast<uint8_t>(item.size()));
  out.push_back(static_cast<uint8_t>(item.size() >> 8));
  out.insert(out.end(), item.begin(), item.end());
}

ky5::tBytes Ok(const kf::tEncoded& e) {
  FUZZ_CHECK(e.Ok());
  return e.bytes;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  const tSample s = Sample();
  for (int32_t version : {5, 6, 8}) {
    std::vector<kf::tDefinition> defs = s.definitions;
    // Line name definitions came with version 6.
    if (version < 6) {
      for (kf::tDefinition& d : defs) {
        d.flagsC = 0;
        if (auto* line = std::get_if<kf::tLine>(&d.prototype)) line->masks.present &= ~0x800;
      }
    }
    fuzz::tBytes seed{static_cast<uint8_t>(((version - 2) << 1) | 1),
                      static_cast<uint8_t>(defs.size() - 1)};
    for (const kf::tDefinition& d : defs) Frame(seed, Ok(kf::EncodeDefinition(d, version)));
    const auto& point = std::get<kf::tPoint>(defs[0].prototype);
    const auto& line = std::get<kf::tLine>(defs[1].prototype);
    const auto& packed = std::get<kf::tLine>(defs[2].prototype);
    const auto& area = std::get<kf::tArea>(defs[3].prototype);
    kf::tLine named = s.line;
    if (version < 6) named.nameRecords.clear();
    auto record = [&](uint8_t which, const ky5::tBytes& bytes) {
      seed.push_back(which);
      Frame(seed, bytes);
    };
    record(0, Ok(kf::EncodePointInstance(point, s.point)));
    if (version >= 6) record(1, Ok(kf::EncodeLineInstance(line, named, defs)));
    record(2, Ok(kf::EncodeLineInstance(packed, s.packed, defs)));
    record(3, Ok(kf::EncodeAreaInstance(area, s.area)));
    // The readers on their own: a shape, a control run, styles, a name record.
    kf::tLine shapeOnly = s.line;
    shapeOnly.masks.instance = 0x20;
    shapeOnly.nameRecords.clear();
    ky5::tBytes shape{0x23, 0x00};
    const ky5::tBytes vertices = Ok(kf::EncodeLineInstance(shapeOnly, shapeOnly, defs));
    shape.insert(shape.end(), vertices.begin(), vertices.end());
    record(0xF0, shape);
    record(0xF2, {0, 0, 0x41, 0x15, 0x0D, 0x21, 0x05, 0x05, 0x05, 0x05, 0x00});
    record(0xF3, {0x03, 0x06, 0x02, 0x41, 0x42, 0x05, 0x05, 0x05, 0x07, 0x09});
    seeds.emplace_back("library_v" + std::to_string(version), seed);
  }
}
