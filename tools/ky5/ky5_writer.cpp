/*
 * Lays out a complete library file: header, description, data area and record area, in that order.
 * tOut turns values into little-endian and variable-length bytes, and tWriter builds the file from
 * them. The record area is encoded first, because sections of the data area store offsets of its
 * records and features; the data sections follow, then the description that lists where they
 * start. Offsets from map entries to grids in the record area are patched in once the data area
 * has its full size. The first error is kept and encoding runs on, but the result then has no
 * bytes.
 */
#include "ky5_writer.h"

#include <algorithm>
#include <numeric>

namespace ky5 {

// ---- value forms ----------------------------------------------------------

void tOut::U16(uint32_t v) {
  U8(v & 0xFF);
  U8(v >> 8 & 0xFF);
}

void tOut::I32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  U16(u & 0xFFFF);
  U16(u >> 16);
}

void tOut::U24(int32_t v) {
  // Keeps the low three bytes, so -1 is stored as FF FF FF.
  const auto u = static_cast<uint32_t>(v);
  U8(u & 0xFF);
  U8(u >> 8 & 0xFF);
  U8(u >> 16 & 0xFF);
}

void tOut::VarUInt(int32_t v) {
  // The low bits of the first byte tell the length: 1 for one byte, 10 for two, 100 for three and
  // 000 for four. So 5 is 0B, 300 is B2 04 and 20000 is 04 71 02. Four bytes hold 29 value bits; a
  // negative number becomes all ones, F8 FF FF FF, and bits above the 29 would be lost.
  const uint32_t u = v < 0 ? 0x1FFFFFFFu : static_cast<uint32_t>(v);
  if (u < 0x80) {
    U8(u << 1 | 1);
  } else if (u < 0x4000) {
    U16(u << 2 | 2);
  } else if (u < 0x200000) {
    const uint32_t w = u << 3 | 4;
    U8(w & 0xFF);
    U16(w >> 8);
  } else {
    const uint32_t w = u << 3;
    U16(w & 0xFFFF);
    U16(w >> 16);
  }
}

void tOut::VarInt(int32_t v) {
  // Uses the length tags of VarUInt, but the ranges are centred on zero so that the top stored bit
  // is the sign: -3 is FB, and 100 already needs two bytes, 92 01. The four-byte form keeps 29
  // bits, so it can hold -2^28 to 2^28 - 1.
  const auto u = static_cast<uint32_t>(v);
  if (v >= -64 && v < 64) {
    U8((u << 1 | 1) & 0xFF);
  } else if (v >= -8192 && v < 8192) {
    U16((u << 2 | 2) & 0xFFFF);
  } else if (v >= -(1 << 20) && v < (1 << 20)) {
    const uint32_t w = u << 3 | 4;
    U8(w & 0xFF);
    U16(w >> 8 & 0xFFFF);
  } else {
    const uint32_t w = u << 3;
    U16(w & 0xFFFF);
    U16(w >> 16);
  }
}

void tOut::CompactLength(uint32_t n) {
  // 254 is the longest one-byte length, as FF announces the 16-bit form: 255 is stored as FF FF
  // 00.
  if (n < 0xFF) {
    U8(n);
  } else {
    U8(0xFF);
    U16(n);
  }
}

void tOut::CompactShort(int32_t v) {
  // -128 is left to the long form because its byte, 80, is the escape: it becomes 80 80 FF, while
  // -127 is the single byte 81.
  if (v >= -127 && v <= 127) {
    U8(static_cast<uint32_t>(v) & 0xFF);
  } else {
    U8(0x80);
    U16(static_cast<uint32_t>(v) & 0xFFFF);
  }
}

void tOut::Text(std::string_view text) {
  // No terminator is stored; the length in front is all that ends the text.
  CompactLength(static_cast<uint32_t>(text.size()));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void tOut::Pos(const tPos& p) {
  I32(p.easting);
  I32(p.northing);
}

void tOut::OffsetTable(const std::vector<tBytes>& items) {
  // Offsets count from the end of the table, where the first item starts. Items of 3 and 5 bytes
  // give the count byte 05, the offsets 0 and 3, and then their 8 bytes.
  VarUInt(static_cast<int32_t>(items.size()));
  int32_t offset = 0;
  for (const tBytes& item : items) {
    I32(offset);
    offset += static_cast<int32_t>(item.size());
  }
  for (const tBytes& item : items) Bytes(item);
}

void tOut::PatchI32(size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  // Overwrites bytes already written; four of them must exist from at on, as the output does not
  // grow here.
  for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

void tOut::PatchU16(size_t at, uint32_t v) {
  bytes_[at] = static_cast<uint8_t>(v);
  bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
}

// ---- names the extra sub-lists sort by -----------------------------------------

namespace {

std::string TextA(const tLibrary& library, int32_t n) {
  // A number outside the table gives an empty text, which then takes part in sorting as such.
  return n >= 0 && static_cast<size_t>(n) < library.textA.size() ? library.textA[n] : "";
}

// A record's name id leads through its name link to a name index entry.
std::string Locality(const tLibrary& library, int32_t id) {
  // Two steps: the id picks a name link, and that link's nameIndexEntry picks the entry whose
  // first text is used. A break at either step gives an empty text.
  if (id < 0 || static_cast<size_t>(id) >= library.nameLinks.size()) return "";
  const int32_t n = library.nameLinks[id].nameIndexEntry;
  return n >= 0 && static_cast<size_t>(n) < library.nameIndex.size() ? library.nameIndex[n].texts[0]
                                                                      : "";
}

}  // namespace

// Gives the text an extra category sorts a record by. Selectors 0 and 0x40 pick texts of the
// record itself; any other, 0x80 in kSelectors, leads to the locality. Records that are not
// airports, places or intersections give an empty text.
std::string SelectorName(const tLibrary& library, const tRecord& record, int selector) {
  if (const auto* a = std::get_if<tAirport>(&record)) {
    if (selector == 0) {
      std::string joined;
      // The space is added once something has been joined, so an empty first text leaves no
      // leading space.
      for (int32_t n : a->names) joined += (joined.empty() ? "" : " ") + TextA(library, n);
      return joined;
    }
    return selector == 0x40 ? TextA(library, a->nameString) : Locality(library, a->nameId);
  }
  if (const auto* p = std::get_if<tPlace>(&record)) {
    if (selector == 0) return TextA(library, p->first);
    return selector == 0x40 ? TextA(library, p->second) : Locality(library, p->nameId);
  }
  if (const auto* i = std::get_if<tIntersection>(&record)) {
    if (selector == 0) return "";
    return selector == 0x40 ? TextA(library, i->first) : Locality(library, i->nameId);
  }
  return "";
}

namespace {

// SortedExtraRecords takes an index into this array, and Extra writes its three lists in the same
// order.
constexpr int32_t kSelectors[3] = {0, 0x40, 0x80};

int Compare(const tLibrary& library, const std::string& a, const std::string& b) {
  // Without a collate function the order is that of the bytes, which puts capital ASCII letters
  // before small ones.
  if (library.collate) return library.collate(a, b);
  return a.compare(b);
}

const tStreet* StreetOf(const tLibrary& library, int32_t index) {
  // Null both for an index out of range and for a record of another kind; SortedList tells the two
  // apart.
  if (index < 0 || static_cast<size_t>(index) >= library.records.size()) return nullptr;
  return std::get_if<tStreet>(&library.records[index]);
}

size_t CompactLengthBytes(size_t n) {
  // Must agree with tOut::CompactLength, or NameIndexEntryOffset would drift from the bytes
  // written.
  return n < 0xFF ? 1 : 3;
}

}  // namespace

std::vector<int32_t> SortedStreets(const tLibrary& library) {
  std::vector<int32_t> order = library.streets;
  // An index that leads to no street compares as a street with default fields.
  const tStreet none;
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const tStreet* x = StreetOf(library, a);
    const tStreet* y = StreetOf(library, b);
    if (!x) x = &none;
    if (!y) y = &none;
    // Name decides, then second, then type; full ties keep the order of library.streets. Second
    // and type count even in version 8, where Street does not store them.
    if (int c = Compare(library, x->name, y->name)) return c < 0;
    if (int c = Compare(library, x->second, y->second)) return c < 0;
    return x->type < y->type;
  });
  return order;
}

std::vector<int32_t> SortedExtraRecords(const tLibrary& library, size_t c, int j) {
  // An unknown category or selector index gives an empty list.
  if (c >= library.extra.size() || j < 0 || j > 2) return {};
  std::vector<int32_t> order = library.extra[c].records;
  const size_t n = library.records.size();
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    // Such an index has no record to take a text from. Extra rejects it before sorting.
    if (a < 0 || b < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n) return false;
    return Compare(library, SelectorName(library, library.records[a], kSelectors[j]),
                   SelectorName(library, library.records[b], kSelectors[j])) < 0;
  });
  return order;
}

int32_t NameIndexEntryOffset(const tLibrary& library, size_t i) {
  size_t offset = 0;
  // Counts from the first entry, not from the start of the table with its offsets. Texts of 5 and
  // 300 bytes add 6 and 303 bytes with their lengths. An i past the end gives the size of all
  // entries.
  for (size_t e = 0; e < i && e < library.nameIndex.size(); ++e) {
    for (const std::string& t : library.nameIndex[e].texts) {
      offset += CompactLengthBytes(t.size()) + t.size();
    }
    // The width of the U24 that NameIndex writes after the texts.
    offset += 3;
  }
  return static_cast<int32_t>(offset);
}

namespace {

constexpr int32_t kLongText = 20000;
constexpr size_t kMostDefinitionBytes = 2048;
// A varuint of this many bytes holds any offset below 2^29; a grid offset
// that is only known once the file is laid out is written in it.
constexpr int32_t kFixedVarUIntBytes = 4;

// Features named by id in a grid's bytes: id, offset from the grid's start.
using tFeaturePlaces = std::vector<std::pair<int32_t, int32_t>>;

// The 4-byte offset of a map entry to its grid in the record area, filled
// in once the file is laid out.
struct tGridPatch {
  // Index into the library's maps and into gridRecords_.
  size_t map = 0;
  int32_t at = 0;            // the offset's bytes, from the start of its table
  int32_t afterOutline = 0;  // what it counts from, the same way
};

// Writes one library and is used once: written_, records_ and the grid lists grow during Write and
// are not reset. It holds a reference to the library, which must outlive it. Records must run
// before the sections, as RecordOffset and FeatureOffset look up what it collected.
class tWriter {
 public:
  explicit tWriter(const tLibrary& library) : lib_(library), v_(library.version) {}

  tWritten Write();

 private:
  void Fail(const std::string& what) {
    if (written_.error.empty()) written_.error = what;
  }
  bool Failed() const { return !written_.error.empty(); }
  void CheckText(std::string_view text) {
    if (text.size() >= kLongText) Fail("a text of 20000 bytes or more");
  }
  void Text(tOut& o, std::string_view text) {
    CheckText(text);
    o.Text(text);
  }

  void Records();
  void Record(tOut& o, const tRecord& record);
  void Airport(tOut& o, const tAirport& a);
  void Street(tOut& o, const tStreet& s);

  // Counts from the start of the record area. A bad index gives 0, and the error then keeps the
  // bytes back.
  int32_t RecordOffset(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= written_.recordOffsets.size()) {
      Fail("a reference to a record that does not exist");
      return 0;
    }
    return written_.recordOffsets[index];
  }

  int32_t FeatureOffset(int32_t id) {
    const auto found = written_.featureOffsets.find(id);
    if (found == written_.featureOffsets.end()) {
      Fail("a reference to a feature id no record-area grid holds");
      return 0;
    }
    return found->second;
  }
  // A feature id is resolved to the place the writer gave it; with a negative id the caller's own
  // offset is stored as it stands.
  int32_t LinkedOffset(int32_t feature, int32_t offset) {
    return feature >= 0 ? FeatureOffset(feature) : offset;
  }

  tBytes Variants();
  tBytes NamedVariantTable(const std::vector<std::pair<std::string, std::vector<tBytes>>>& entries);
  tBytes Image(const tImage& image);
  tBytes MapIndex();
  tBytes MapEntry(size_t index, const tMap& map, int32_t at);
  tBytes Scale(const tScale& scale);
  tBytes Grid(const tGrid& grid, int depth, tFeaturePlaces& places);
  tBytes Categories();
  tBytes NameRecord(const tNameItem& item);
  tBytes SortedList();
  tBytes NameIndex();
  tBytes NameLinks();
  tBytes Texts(const std::vector<std::string>& texts);
  tBytes Highways();
  tBytes Extra();
  tBytes Notices();
  tBytes Tides(const tTides& tides);

  // An offset table of the items, each written by encode(out, item).
  template <class T, class Encode>
  static tBytes OffsetTableOf(const std::vector<T>& items, Encode encode) {
    // Items are encoded apart first, because the table in front of them needs their sizes.
    std::vector<tBytes> encoded;
    for (const T& item : items) {
      tOut o;
      encode(o, item);
      encoded.push_back(o.Data());
    }
    tOut o;
    o.OffsetTable(encoded);
    return o.Data();
  }

  const tLibrary& lib_;
  const int32_t v_;
  tWritten written_;
  // The record area, built before the data area but placed after it in the file.
  tOut records_;
  // Where each record-area grid starts in the record area (-1: in its map
  // entry), and the offsets to patch.
  std::vector<int32_t> gridRecords_;
  std::vector<tGridPatch> gridPatches_;
};

// ---- record area ----------------------------------------------------------------

void tWriter::Records() {
  // The record-area grids first: the records after them name their
  // features by offset.
  for (const tMap& map : lib_.maps) {
    // One entry a map, also for grids kept in the map entry, so that a map's index finds its own.
    gridRecords_.push_back(-1);
    if (!map.gridInRecordArea) continue;
    gridRecords_.back() = records_.At();
    tFeaturePlaces places;
    records_.Bytes(Grid(map.grid, 0, places));
    // Places are relative to the grid; adding its start makes them offsets in the record area. Ids
    // share one space across all such grids, so a repeated id is an error.
    for (const auto& [id, offset] : places) {
      if (!written_.featureOffsets.emplace(id, gridRecords_.back() + offset).second) {
        Fail("two features with one id");
      }
    }
  }
  for (const tRecord& record : lib_.records) {
    // Taken before the record is written, so it is the offset of its first byte.
    written_.recordOffsets.push_back(records_.At());
    Record(records_, record);
  }
}

void tWriter::Record(tOut& o, const tRecord& record) {
  std::visit(
      [&](const auto& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, tAirport>) {
          Airport(o, r);
        } else if constexpr (std::is_same_v<T, tPlace>) {
          o.VarUInt(r.first);
          o.VarUInt(r.second);
          o.VarUInt(r.nameId);
          Text(o, r.frequency);
          o.Pos(r.position);
          o.VarUInt(r.symbol);
        } else if constexpr (std::is_same_v<T, tIntersection>) {
          o.VarUInt(r.first);
          o.VarUInt(r.nameId);
          o.Pos(r.position);
          o.VarUInt(r.symbol);
        } else if constexpr (std::is_same_v<T, tObstacle>) {
          o.U8(r.type);
          o.I32(r.first);
          o.I32(r.second);
          o.U8(r.lighting);
          o.U8(r.accuracy);
        } else if constexpr (std::is_same_v<T, tStreet>) {
          Street(o, r);
        } else {
          // The remaining kind is given as finished bytes and copied without change.
          o.Bytes(r);
        }
      },
      record);
}

void tWriter::Airport(tOut& o, const tAirport& a) {
  o.VarUInt(static_cast<int32_t>(a.names.size()));
  for (int32_t n : a.names) o.VarUInt(n);
  o.VarUInt(a.nameString);
  o.VarUInt(a.nameId);
  o.U8(a.carried1);
  o.Pos(a.position);
  o.I32(a.elevation);
  o.U8(a.carried2);
  o.U16(a.services);
  o.VarUInt(a.symbol);
  o.VarUInt(static_cast<int32_t>(a.frequencies.size()));
  for (const tFrequency& f : a.frequencies) {
    if (f.second > 32767) Fail("a frequency's second value above 32767");
    o.U8(f.kind);
    // A fixed zero is part of the entry; without it everything after would shift by one byte.
    o.U8(0);
    Text(o, f.text);
    o.U16(f.first);
    o.U16(f.second);
    Text(o, f.secondText);
  }
  o.VarUInt(static_cast<int32_t>(a.runways.size()));
  for (const tRunway& r : a.runways) {
    Text(o, r.end1);
    Text(o, r.end2);
    o.I32(r.length);
    o.U16(static_cast<uint16_t>(r.width));
    o.Pos(r.position1);
    o.I32(0);
    o.U8(r.code1);
    o.Pos(r.position2);
    o.I32(0);
    o.U8(r.code2);
  }
  o.VarUInt(static_cast<int32_t>(a.airspaces.size()));
  for (const tAirspacePart& p : a.airspaces) {
    o.U8(p.type);
    o.VarUInt(p.nameId);
    o.VarUInt(p.third);
    o.U16(p.priority);
    o.U8(p.limitFlags);
    o.I32(p.upper);
    o.I32(p.lower);
  }
}

void tWriter::Street(tOut& o, const tStreet& s) {
  Text(o, s.name);
  // From version 8 on a street stores neither its second text nor its type.
  if (v_ < 8) {
    Text(o, s.second);
    o.U8(s.type);
  }
  if (s.links.size() > 32767) Fail("more than 32767 links in a street");
  o.VarUInt(static_cast<int32_t>(s.links.size()));
  for (const tLink& l : s.links) {
    o.VarUInt(l.definition);
    // The record-area grids were written before the records, so the feature's offset is known by
    // now.
    o.VarUInt(LinkedOffset(l.feature, l.featureOffset));
    if (v_ >= 8) {
      // One number serves when both sides agree, and -1 in its place says that left and right
      // follow. Sides 7 and 7 are stored as 7, and 7 and 9 as -1, 7, 9. Two sides of -1 need the
      // long form, -1, -1, -1, as a single -1 would be taken for the mark.
      if (l.left == l.right && l.left != -1) {
        o.I32(l.left);
      } else {
        o.I32(-1);
        o.I32(l.left);
        o.I32(l.right);
      }
    } else {
      o.VarUInt(l.dropped);
    }
  }
}

// ---- data area ----------------------------------------------------------------------

tBytes tWriter::Variants() {
  tOut o;
  o.VarUInt(static_cast<int32_t>(lib_.variants.size()));
  for (const tVariant& v : lib_.variants) {
    o.U16(v.width);
    o.U16(v.height);
    o.U8(v.flag);
    o.U16(v.kind);
  }
  return o.Data();
}

tBytes tWriter::NamedVariantTable(
    const std::vector<std::pair<std::string, std::vector<tBytes>>>& entries) {
  // The names with their lists of offsets and sizes come first, then all the items. Offsets run on
  // across entries and count from the first item: an entry with items of 10 and 4 bytes, then one
  // with a single item of 6, get the offsets 0, 10 and 14.
  tOut table;
  table.U8(0);
  table.I32(static_cast<int32_t>(entries.size()));
  int32_t offset = 0;
  for (const auto& [name, items] : entries) {
    Text(table, name);
    table.I32(static_cast<int32_t>(items.size()));
    for (const tBytes& item : items) {
      table.I32(offset);
      table.I32(static_cast<int32_t>(item.size()));
      offset += static_cast<int32_t>(item.size());
    }
  }
  // Must visit the items in the order used for the offsets above.
  for (const auto& entry : entries) {
    for (const tBytes& item : entry.second) table.Bytes(item);
  }
  return table.Data();
}

tBytes tWriter::Image(const tImage& image) {
  // The pixels are stored without a count, so their number must follow from width times height.
  if (image.width < 1 || image.width > 60 || image.height < 1 || image.height > 80 ||
      image.pixels.size() != static_cast<size_t>(image.width * image.height)) {
    Fail("an image not 1..60 x 1..80 with one byte a pixel");
  }
  tOut o;
  o.U8(0);
  o.U16(static_cast<uint16_t>(image.width));
  o.U16(static_cast<uint16_t>(image.height));
  o.U16(static_cast<uint16_t>(image.hotX));
  o.U16(static_cast<uint16_t>(image.hotY));
  o.U8(image.last);
  o.Bytes(image.pixels);
  return o.Data();
}

tBytes tWriter::Scale(const tScale& scale) {
  tOut o;
  o.I32(scale.drawUpper);
  o.I32(scale.preferUpper);
  o.I32(scale.preferLower);
  o.I32(scale.drawLower);
  // Sorted on a copy, as the library is const. Layers of equal number keep their given order.
  std::vector<tLayer> layers = scale.layers;
  std::stable_sort(layers.begin(), layers.end(),
                   [](const tLayer& a, const tLayer& b) { return a.layer < b.layer; });
  o.VarUInt(static_cast<int32_t>(layers.size()));
  for (const tLayer& l : layers) {
    o.U16(l.layer);
    o.U8(l.passes);
  }
  return o.Data();
}

tBytes tWriter::Grid(const tGrid& grid, int depth, tFeaturePlaces& places) {
  // The outer grid has depth 0, so nine levels pass in all.
  if (depth > 8) {
    Fail("sub-blocks nested too deep");
    return {};
  }
  if (grid.columns < 0 || grid.rows < 0 ||
      grid.blocks.size() != static_cast<size_t>(grid.columns * grid.rows)) {
    Fail("a grid whose block count is not its columns x rows");
  }
  // The blocks, each its directory (count and headers) followed by its
  // features' data, which count from the end of the directory.
  tOut data;
  // For each block, its offset in data and the length of its directory, in the order of
  // grid.blocks.
  std::vector<std::pair<int32_t, int32_t>> pairs;
  tFeaturePlaces inData;  // from the start of data
  for (const tBlock& block : grid.blocks) {
    if (block.features.empty()) {
      // An empty block adds no data. It still needs a pair, with length 0, so that later blocks
      // keep their place in the table.
      pairs.emplace_back(data.At(), 0);
      continue;
    }
    tOut directory;
    tOut features;
    tFeaturePlaces inFeatures;
    directory.VarUInt(static_cast<int32_t>(block.features.size()));
    bool plainSeen = false;
    for (const tFeature& f : block.features) {
      // Sub-blocks must come before plain features in a block; plainSeen stays true from the first
      // plain feature on.
      if (f.subGrid && plainSeen) Fail("a sub-block after a block's other features");
      plainSeen = plainSeen || !f.subGrid;
      tFeaturePlaces inner;
      const tBytes bytes = f.subGrid ? Grid(*f.subGrid, depth + 1, inner) : f.data;
      const int32_t at = features.At();
      if (f.id >= 0) inFeatures.emplace_back(f.id, at);
      // Places inside a sub-block count from its own start, so a feature at 10 in a sub-block that
      // starts at 40 is at 50 here.
      for (const auto& [id, offset] : inner) inFeatures.emplace_back(id, at + offset);
      directory.VarUInt(f.definition);
      directory.VarUInt(at);
      directory.VarUInt(static_cast<int32_t>(bytes.size()));
      features.Bytes(bytes);
    }
    for (const auto& [id, offset] : inFeatures) {
      // Done after the feature loop, because the directory lies in front of the features and has
      // its final length only then.
      inData.emplace_back(id, data.At() + directory.At() + offset);
    }
    // The length covers the directory alone; the sizes of the features stand inside it.
    pairs.emplace_back(data.At(), directory.At());
    data.Bytes(directory.Data());
    data.Bytes(features.Data());
  }
  tOut o;
  o.Pos(grid.origin);
  o.I32(grid.width);
  o.I32(grid.height);
  o.U16(static_cast<uint16_t>(grid.columns));
  o.U16(static_cast<uint16_t>(grid.rows));
  o.VarUInt(static_cast<int32_t>(pairs.size()));
  for (const auto& [offset, length] : pairs) {
    o.VarUInt(offset);
    o.VarUInt(length);
  }
  // The header and block table have their final size here, so with it added the places count from
  // the grid's first byte.
  for (const auto& [id, offset] : inData) places.emplace_back(id, o.At() + offset);
  o.Bytes(data.Data());
  return o.Data();
}

// at: where the entry will stand in the map index table.
tBytes tWriter::MapEntry(size_t index, const tMap& map, int32_t at) {
  if (map.scales.empty()) Fail("a map without a scale record");
  std::vector<tBytes> scales;
  for (const tScale& s : map.scales) scales.push_back(Scale(s));
  tOut o;
  o.U8(map.flags);
  o.U8(map.overlay);
  o.U8(map.source);
  o.Pos(map.corner1);
  o.Pos(map.corner2);
  o.U16(map.unit);
  Text(o, map.name);
  o.VarUInt(static_cast<int32_t>(scales.size()));
  int32_t offset = 0;
  for (const tBytes& s : scales) {
    o.I32(offset);
    o.I32(static_cast<int32_t>(s.size()));
    offset += static_cast<int32_t>(s.size());
  }
  // The grid follows the scale records, which follow the outline, unless
  // it lies in the record area.
  tGridPatch patch;
  patch.map = index;
  if (map.gridInRecordArea) {
    patch.at = at + o.At();
    // Filled in by Write. The fixed width keeps the entry the same size before and after.
    o.Zeros(kFixedVarUIntBytes);
  } else {
    // After the loop, offset is the size of all scale records, which is where the grid starts.
    o.VarUInt(offset);
  }
  o.VarUInt(map.dropped);
  o.VarUInt(static_cast<int32_t>(map.outline.size()));
  for (const tPos& p : map.outline) o.Pos(p);
  patch.afterOutline = at + o.At();
  for (const tBytes& s : scales) o.Bytes(s);
  if (map.gridInRecordArea) {
    gridPatches_.push_back(patch);
  } else {
    tFeaturePlaces places;
    o.Bytes(Grid(map.grid, 0, places));
    // Ids resolve to offsets in the record area, so a grid that lies elsewhere cannot supply one.
    if (!places.empty()) Fail("a feature id in a grid outside the record area");
  }
  return o.Data();
}

tBytes tWriter::MapIndex() {
  // The entries' places depend on the table's varuints, which depend on the
  // entries' sizes; a record-area grid's patch offset is fixed-width, so
  // the sizes are known from a first encoding.
  std::vector<tBytes> entries;
  // The first pass encodes as if each entry stood at 0, so the patches it adds are thrown away and
  // the second pass adds the ones that count.
  const std::vector<tGridPatch> before = gridPatches_;
  for (size_t i = 0; i < lib_.maps.size(); ++i) entries.push_back(MapEntry(i, lib_.maps[i], 0));
  gridPatches_ = before;
  tOut table;
  table.VarUInt(static_cast<int32_t>(entries.size()));
  int32_t offset = 0;
  for (const tBytes& e : entries) {
    table.VarUInt(offset);
    table.VarUInt(static_cast<int32_t>(e.size()));
    offset += static_cast<int32_t>(e.size());
  }
  tOut o = table;
  // o.At() is the entry's true start, since the entries before it are already in place. The sizes
  // must match those of the first pass, or the table's offsets would not fit.
  for (size_t i = 0; i < lib_.maps.size(); ++i) o.Bytes(MapEntry(i, lib_.maps[i], o.At()));
  return o.Data();
}

tBytes tWriter::NameRecord(const tNameItem& item) {
  tOut o;
  o.U16(item.definition);
  // A feature id, if given, wins over the record index.
  o.I32(item.feature >= 0 ? FeatureOffset(item.feature) : RecordOffset(item.record));
  // The size depends on the version: 8 bytes below 4, 6 bytes from 4 to 7, and 39 in version 8.
  if (v_ < 4) {
    o.Zeros(2);
  } else if (v_ >= 8) {
    if (item.name.size() > 32) Fail("a category item name longer than 32 bytes");
    Text(o, item.name);
    // Six bytes, one for the length and up to 32 for the name make 39. A name of 5 bytes has used
    // 12 and gets 27 zeros.
    o.Zeros(39 - o.Size());
  }
  return o.Data();
}

tBytes tWriter::Categories() {
  tOut lists;
  tOut table;
  table.VarUInt(static_cast<int32_t>(lib_.categories.size()));
  for (const tCategory& c : lib_.categories) {
    Text(table, c.major);
    Text(table, c.minor);
    table.VarUInt(static_cast<int32_t>(c.definitions.size()));
    for (uint16_t d : c.definitions) table.U16(d);
    // Counts from the start of the lists, which follow the finished table.
    table.VarUInt(lists.At());
    table.VarUInt(c.dropped);
    std::vector<tNameItem> items = c.items;
    // Sorted by name in all versions, though the names themselves are stored from version 8 on.
    std::stable_sort(items.begin(), items.end(), [&](const tNameItem& a, const tNameItem& b) {
      return Compare(lib_, a.name, b.name) < 0;
    });
    lists.VarUInt(static_cast<int32_t>(items.size()));
    for (const tNameItem& item : items) lists.Bytes(NameRecord(item));
  }
  table.Bytes(lists.Data());
  return table.Data();
}

tBytes tWriter::SortedList() {
  tOut o;
  // An empty list is a bare count of 0, without the leading zero entry used below.
  if (lib_.streets.empty()) {
    o.VarUInt(0);
    return o.Data();
  }
  for (int32_t index : lib_.streets) {
    // Reports records of another kind; an index out of range is left to RecordOffset.
    if (index >= 0 && static_cast<size_t>(index) < lib_.records.size() && !StreetOf(lib_, index)) {
      Fail("a sorted-list entry that is not a street record");
    }
  }
  const std::vector<int32_t> order = SortedStreets(lib_);
  // The count includes the zero entry in front: three streets give a count of 4, then 0 and three
  // offsets.
  o.VarUInt(static_cast<int32_t>(order.size() + 1));
  o.I32(0);
  for (int32_t index : order) o.I32(RecordOffset(index));
  return o.Data();
}

tBytes tWriter::NameIndex() {
  bool named = false;
  return OffsetTableOf(lib_.nameIndex, [&](tOut& o, const tNameIndexEntry& e) {
    // named lasts across entries, so entries without a first text must come before all those with
    // one.
    if (e.texts[0].empty() && named) Fail("a name index entry of empty first text after named ones");
    named = named || !e.texts[0].empty();
    for (const std::string& t : e.texts) Text(o, t);
    o.U24(e.number);
  });
}

tBytes tWriter::NameLinks() {
  tOut o;
  o.VarUInt(static_cast<int32_t>(lib_.nameLinks.size()));
  for (const tNameLink& l : lib_.nameLinks) {
    o.U24(l.nameIndexEntry);
    o.U24(l.nameText);
  }
  return o.Data();
}

tBytes tWriter::Texts(const std::vector<std::string>& texts) {
  return OffsetTableOf(texts, [&](tOut& o, const std::string& t) { Text(o, t); });
}

tBytes tWriter::Highways() {
  return OffsetTableOf(lib_.highways, [&](tOut& o, const tHighway& h) {
    o.VarUInt(h.street);
    o.VarUInt(static_cast<int32_t>(h.exits.size()));
    for (const tExit& e : h.exits) {
      // Four fixed bytes here, where Street stores the same kind of offset as a varuint.
      o.I32(LinkedOffset(e.feature, e.featureOffset));
      o.U16(e.first);
      o.U16(e.definition);
    }
  });
}

tBytes tWriter::Extra() {
  if (lib_.extra.size() > 255) Fail("more than 255 extra categories");
  tOut o;
  o.U8(static_cast<uint32_t>(lib_.extra.size()));
  for (const tExtraCategory& c : lib_.extra) {
    Text(o, c.major);
    Text(o, c.minor);
    for (int32_t index : c.records) {
      // Checked before the sort, which has nothing to compare for such an index; the section is
      // then given up.
      if (index < 0 || static_cast<size_t>(index) >= lib_.records.size()) {
        Fail("a reference to a record that does not exist");
        return {};
      }
    }
    std::array<std::vector<int32_t>, 3> order;
    for (int j = 0; j < 3; ++j) {
      // c refers into lib_.extra, so the pointer difference is its index. Each of the three lists
      // holds all the category's records, ordered by one selector.
      order[j] = SortedExtraRecords(lib_, static_cast<size_t>(&c - lib_.extra.data()), j);
      o.I32(static_cast<int32_t>(order[j].size()));
      for (int32_t index : order[j]) {
        o.I32(RecordOffset(index));
        o.U16(0);
      }
    }
    // The result carries the orders as written, so a caller can find a record's position in a
    // list.
    written_.extraOrder.push_back(order);
  }
  return o.Data();
}

tBytes tWriter::Notices() {
  tOut o;
  o.VarUInt(static_cast<int32_t>(lib_.notices.size()));
  for (const tNotice& n : lib_.notices) {
    o.U16(n.priority);
    Text(o, n.text);
  }
  return o.Data();
}

tBytes tWriter::Tides(const tTides& t) {
  // Shared by constants, current constants and years: a count, then two 32-bit numbers a pair.
  auto pairs = [](tOut& o, const auto& constituents) {
    o.VarUInt(static_cast<int32_t>(constituents.size()));
    for (const tFixedPair& p : constituents) {
      o.I32(p.first);
      o.I32(p.second);
    }
  };
  tOut o;
  o.VarUInt(static_cast<int32_t>(t.stations.size()));
  for (const tTideStation& s : t.stations) {
    o.U8(s.kind);
    for (int8_t b : s.small) o.U8(static_cast<uint8_t>(b));
    for (int16_t f : s.fixed) o.U16(static_cast<uint16_t>(f));
    o.U16(s.constants);
  }
  o.VarUInt(static_cast<int32_t>(t.constants.size()));
  for (const tTideConstants& c : t.constants) {
    o.U16(c.first);
    o.I32(c.second);
    o.U16(c.third);
    pairs(o, c.constituents);
  }
  o.VarUInt(static_cast<int32_t>(t.currentStations.size()));
  for (const tCurrentStation& s : t.currentStations) {
    o.U8(s.kind);
    for (int8_t b : s.small) o.U8(static_cast<uint8_t>(b));
    for (int16_t f : s.fixed) o.U16(static_cast<uint16_t>(f));
    for (uint16_t w : s.words) o.U16(w);
  }
  o.VarUInt(static_cast<int32_t>(t.currentConstants.size()));
  for (const tCurrentConstants& c : t.currentConstants) {
    o.U16(c.first);
    o.U8(c.second);
    o.U8(c.third);
    o.U16(c.fourth);
    o.U16(c.fifth);
    for (int32_t f : c.fixed) o.I32(f);
    pairs(o, c.constituents);
  }
  // Starts at the second year, so an empty list or a single year passes; 2001 right after 1999
  // would fail.
  for (size_t i = 1; i < t.years.size(); ++i) {
    if (t.years[i].year != t.years[i - 1].year + 1) Fail("tide years that do not follow one another");
  }
  o.VarUInt(static_cast<int32_t>(t.years.size()));
  for (const tTideYear& y : t.years) {
    o.U16(y.year);
    o.U8(y.flag);
    pairs(o, y.constituents);
  }
  return o.Data();
}

// ---- the file ----------------------------------------------------------------------

tWritten tWriter::Write() {
  // These tests do not end the function; the rest is still encoded, and the error holds back the
  // bytes at the end.
  if (v_ < 2 || v_ > 8) Fail("a version outside 2..8");
  if (v_ < 3 && (!lib_.textA.empty() || !lib_.highways.empty())) {
    Fail("text tables before version 3");
  }
  if (v_ < 6 && (!lib_.extra.empty() || !lib_.notices.empty())) {
    Fail("an extra section or notices before version 6");
  }
  // The description has one field for the tide section, hence at most one.
  if (!lib_.tides.empty() && (v_ < 7 || lib_.tides.size() > 1)) {
    Fail("a tide section before version 7, or two");
  }
  Records();

  // The data area, and each section's offset from its start.
  tOut data;
  // Returns where the section starts, so the order of the calls below fixes both the layout and
  // the offsets in the description.
  auto place = [&](const tBytes& bytes) {
    const int32_t at = data.At();
    data.Bytes(bytes);
    return at;
  };
  std::vector<std::pair<std::string, std::vector<tBytes>>> images;
  for (const tImageEntry& e : lib_.images) {
    std::vector<tBytes> items;
    for (const tImage& image : e.variants) items.push_back(Image(image));
    images.emplace_back(e.name, items);
  }
  std::vector<std::pair<std::string, std::vector<tBytes>>> definitions;
  for (const tDefinitionEntry& e : lib_.definitions) {
    for (const tBytes& item : e.variants) {
      // Applies to each variant by itself, as definitions arrive already encoded.
      if (item.size() > kMostDefinitionBytes) Fail("a definition longer than 2048 bytes");
    }
    definitions.emplace_back(e.name, e.variants);
  }
  // Takes offset 0 and has at least its count byte. No later section can therefore start at 0,
  // which leaves 0 free to mean that an optional section is absent.
  const int32_t variants = place(Variants());
  const int32_t imageTable = place(NamedVariantTable(images));
  const int32_t definitionTable = place(NamedVariantTable(definitions));
  // Also fills gridPatches_, whose places count from the start of this table.
  const int32_t mapIndex = place(MapIndex());
  const int32_t categoryTable = place(Categories());
  const int32_t sortedList = place(SortedList());
  const int32_t nameIndex = place(NameIndex());
  const int32_t nameLinks = place(NameLinks());
  const int32_t nameTexts = place(Texts(lib_.featureNames));
  int32_t textA = 0, textAMarker = 0, textB = 0, textBMarker = 0;
  if (!lib_.textA.empty()) {
    const tBytes bytes = Texts(lib_.textA);
    textA = place(bytes);
    // The marker is the table's size in bytes, not its number of texts.
    textAMarker = static_cast<int32_t>(bytes.size());
  }
  if (!lib_.highways.empty()) {
    const tBytes bytes = Highways();
    textB = place(bytes);
    textBMarker = static_cast<int32_t>(bytes.size());
  }
  // emptyExtraSection asks for a section with a count of 0; otherwise no categories means no
  // section.
  const int32_t extra = lib_.extra.empty() && !lib_.emptyExtraSection ? 0 : place(Extra());
  const int32_t notices = lib_.notices.empty() ? 0 : place(Notices());
  const int32_t tides = lib_.tides.empty() ? 0 : place(Tides(lib_.tides[0]));

  tOut description;
  Text(description, lib_.name);
  Text(description, lib_.second);
  Text(description, lib_.third);
  description.Pos(lib_.corner1);
  description.Pos(lib_.corner2);
  const tKeptFields& k = lib_.kept;
  // The order is the order of fields in the file. The literal 0 and the kept fields fill places
  // between the sections' offsets, so none can be left out.
  for (int32_t field : {variants, k.section7, definitionTable, k.section9, imageTable, k.section11,
                        mapIndex, k.section13, k.dropped14a, k.dropped14b, sortedList, 0,
                        categoryTable, k.field18, nameIndex, k.field20, nameLinks, k.field22,
                        nameTexts, k.field24, textA, textAMarker, textB, textBMarker}) {
    description.I32(field);
  }
  if (v_ >= 6) {
    for (int32_t field : {lib_.libraryNumber, extra, extra ? lib_.extraSectionNumber : 0, notices,
                          k.field33}) {
      description.I32(field);
    }
  }
  if (v_ >= 7) {
    description.I32(tides);
    description.I32(k.field35);
  }

  // Must equal what is written to file before the description: four words, four 32-bit numbers and
  // the checksum word make 26, and from version 6 on another word and the extension make 44.
  const int32_t headerSize = v_ >= 6 ? 44 : 26;
  const int32_t descriptionSize = description.At();
  const int64_t dataBase = int64_t{headerSize} + descriptionSize;
  for (const tGridPatch& patch : gridPatches_) {
    // The record area begins right after the data area. With 1000 bytes of data, a map index at
    // 200, an outline ending 50 into it and a grid at 0, the offset is 1000 - 250 = 750; dataBase
    // cancels out.
    const int64_t grid = dataBase + data.At() + gridRecords_[patch.map];
    const int64_t offset = grid - (dataBase + mapIndex + patch.afterOutline);
    if (offset < 0 || offset >= (int64_t{1} << 29)) Fail("a grid beyond a varuint's reach");
    // Shifting by 3 leaves the tag 000 of the four-byte varuint, so 750 is stored as 70 17 00 00,
    // although VarUInt would pick two bytes for it. The limit of 2^29 keeps the shifted value
    // within 32 bits.
    data.PatchI32(static_cast<size_t>(mapIndex + patch.at), static_cast<int32_t>(offset << 3));
  }
  tOut file;
  file.U16(0xAA55);
  file.U16(5);
  file.U16(static_cast<uint32_t>(v_));
  file.U16(lib_.fourthWord);
  file.I32(descriptionSize + data.At());  // the record area, from the end of the header
  file.I32(records_.At());
  file.I32(lib_.kept16);
  file.I32(descriptionSize);
  // Room for the checksum at byte 24; it stays 0 below version 4.
  file.U16(0);
  if (v_ >= 6) {
    file.U16(lib_.extensionWord);
    for (int32_t e : lib_.extension) file.I32(e);
  }
  if (v_ >= 4) {
    const tBytes& h = file.Data();
    // The checksum's own two bytes, 24 and 25, are left out of the sum in both cases.
    const size_t summed = v_ >= 6 && lib_.checksumOverExtension ? h.size() : 24;
    uint32_t sum = std::accumulate(h.begin(), h.begin() + 24, 0u);
    if (summed > 24) sum = std::accumulate(h.begin() + 26, h.end(), sum);
    // The low 16 bits of the inverted sum: a sum of 0x0123 is stored as 0xFEDC.
    file.PatchU16(24, ~sum & 0xFFFF);
  }
  file.Bytes(description.Data());
  file.Bytes(data.Data());
  file.Bytes(records_.Data());

  written_.dataBase = headerSize + descriptionSize;
  written_.recordArea = written_.dataBase + data.At();
  // The offsets in the result are filled in even after a failure, but its bytes stay empty.
  if (!Failed()) written_.bytes = file.Data();
  return written_;
}

}  // namespace

tWritten WriteLibrary(const tLibrary& library) {
  return tWriter(library).Write();
}

}  // namespace ky5
