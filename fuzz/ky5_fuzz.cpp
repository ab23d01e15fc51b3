// A whole Ky5 map library file: the header and description, then every
// table the description names, each read on its own (a failed table does not
// stop the others), down to the map blocks, the nested sub-block grids and
// the records the category lists, the sorted list and the extra section
// point at.
//
// Input: an options byte (bits 0-1: the screen variant; bit 2: a unit of
// model family 4; bit 3: a stream that is not lenient, else one that reads
// zeros past the end as a card file does), then the file's bytes.
//
// Checked beyond the sanitizers: what a reader accepts lies within the file
// (arrays, blocks, feature data, item lists), an image kept has the pixels
// its size says and fits the screen, and every block taken from the program
// heap is given back.

#include <cstring>
#include <functional>
#include <memory>

#include "fuzz_support.h"
#include "kernel/heap.h"
#include "ky5/ky5_writer.h"
#include "map/ky5_format.h"
#include "map/ky5_records.h"
#include "map/ky5_tables.h"

using namespace kernel;
using namespace map;

namespace {

// Enough entries of every list to reach each kind of record; the rest of a
// long list adds nothing but time.
constexpr int32_t kMostVisited = 64;
// The outermost grid has depth 0 and depth 4 is still read, so at most five levels are walked.
// This bounds the recursion in Grid whatever nesting the file claims.
constexpr int kMostGridDepth = 4;

// Walks one library file through a single stream. Run reads the header and description first,
// because every later step finds its table through layout_, version_ and d_. The steps share the
// stream but not its position: each one seeks for itself through At, so one that fails leaves
// nothing for the next to trip over. Definitions has to come before Maps, since Grid looks up what
// it recorded in subBlock_.
class tWalk {
 public:
  tWalk(const fuzz::tBytes& file, int32_t variant, bool family4, bool lenient)
      : variant_(variant), family4_(family4) {
    // The stream must be loaded before its size is taken; size_ is the limit for all the later
    // bounds checks.
    fuzz::Load(s_, file);
    s_.SetLenient(lenient);
    size_ = Ky5FileSize(s_);
  }

  void Run();

 private:
  // Starts a table: the stream clean again, at a position; false when the
  // position is outside the file.
  bool At(int64_t position) {
    // Failure and past-end marks stay on the stream from the table before. Without clearing them,
    // one damaged table would make Ok false for all those after it.
    s_.ClearReadFailed();
    s_.ClearReadPastEnd();
    s_.SetVersion(version_);
    return Ky5Seek(s_, position);
  }
  bool Ok() const { return !Ky5Failed(s_); }
  // An empty range may lie right at the end of the file. With size_ 100, a start of 90 and a
  // length of 10 pass, while a length of 11 fails. The sums are 64-bit, so adding 32-bit offsets
  // and lengths does not wrap.
  void CheckInside(int64_t from, int64_t length) const {
    FUZZ_CHECK(from >= 0 && length >= 0 && from + length <= size_);
  }

  void Images();
  void Definitions();
  void Maps();
  void Grid(int64_t at, int depth);
  void Categories();
  void Extra();
  void SortedList();
  void Names();
  void Texts(int64_t at);
  void Highways();
  // Reads the offset table at the position, then read() at each item.
  void EachItem(const std::function<void()>& read);
  void Tides();

  tMemoryStream s_;
  int64_t size_ = 0;
  // Stays -1 until Run has accepted the header; At hands it to the stream at each start.
  int32_t version_ = -1;
  const int32_t variant_;
  const bool family4_;
  tKy5Layout layout_;
  tKy5Description d_;
  // Whether feature definition i (of the chosen variant) is a sub-block.
  std::unique_ptr<bool[]> subBlock_;
  // Stays 0 when the definition table cannot be read. Grid compares against it before touching
  // subBlock_, which is null in that case.
  int32_t definitions_ = 0;
};

void tWalk::Run() {
  tKy5Header header;
  ReadKy5Header(s_, header);
  // CheckKy5Header also fills layout_, so without an accepted header there are no positions to
  // walk and the run ends here.
  if (CheckKy5Header(header, size_, layout_) != tKy5Fault::kNone) return;
  version_ = header.version;
  CheckInside(0, layout_.dataBase);
  CheckInside(layout_.recordArea, header.recordAreaSize);
  ReadKy5Description(s_, d_);
  if (!Ok()) return;

  if (At(layout_.Section(d_.screenVariantOffset))) {
    tKy5Array<tScreenVariant> variants;
    ReadScreenVariants(s_, variants);
    // Bounds the count by the file's size at seven bytes an entry: a file of 70 bytes may give at
    // most 10 variants. Ok is not asked first, so the limit holds for a failed read too. The
    // similar checks further down work the same way with their own entry sizes.
    FUZZ_CHECK(int64_t{variants.Count()} * 7 <= size_);
  }
  Images();
  Definitions();
  Maps();
  Categories();
  Extra();
  // The section is looked for from version 6 on, and an offset of 0 means that the library has
  // none.
  if (version_ >= 6 && d_.noticesOffset && At(layout_.Section(d_.noticesOffset))) {
    tKy5Array<tKy5Notice> notices;
    ReadKy5Notices(s_, notices);
    FUZZ_CHECK(int64_t{notices.Count()} * 3 <= size_);
  }
  SortedList();
  Names();
  Texts(layout_.Section(d_.nameTextOffset));
  if (d_.HasTextTableA()) Texts(layout_.Section(d_.textTableAOffset));
  Highways();
  Tides();
}

void tWalk::Images() {
  if (!At(layout_.Section(d_.imageTableOffset))) return;
  tNamedVariantTable table;
  ReadNamedVariantTable(s_, table);
  if (!Ok()) return;
  for (int32_t i = 0; i < table.entries.Count() && i < kMostVisited; ++i) {
    tVariantPair pair;
    // An entry without a pair for the chosen variant is skipped, not counted as an error.
    if (!table.entries[i].PairFor(variant_, pair)) continue;
    // The table was accepted, so its pairs must already lie within the file. This is checked
    // before the seek, which would otherwise just skip a bad one.
    CheckInside(table.base + pair.offset, pair.size);
    if (!At(table.base + pair.offset)) continue;
    tIconImage image;
    ReadIconImage(s_, image);
    // Checked whether or not the read succeeded: pixels that are kept must match the size exactly,
    // so a 2 by 2 image has 4 of them.
    if (image.HasPixels()) {
      FUZZ_CHECK(image.width >= 1 && image.width <= kKy5MostImageWidth);
      FUZZ_CHECK(image.height >= 1 && image.height <= kKy5MostImageHeight);
      FUZZ_CHECK(image.pixels.Count() == image.width * image.height);
    } else if (image.kind == 0 || image.kind == 0x80) {
      FUZZ_CHECK(image.width == 0 && image.height == 0);
    }
  }
}

void tWalk::Definitions() {
  if (!At(layout_.Section(d_.definitionTableOffset))) return;
  tNamedVariantTable table;
  ReadNamedVariantTable(s_, table);
  if (!Ok()) return;
  // All definitions are visited here, not just the first kMostVisited, because a block's directory
  // may name any of them.
  definitions_ = table.entries.Count();
  // make_unique sets every element to false, so a definition skipped below counts as no sub-block.
  // The extra element keeps the array from being empty when the table has no entries.
  subBlock_ = std::make_unique<bool[]>(static_cast<size_t>(definitions_) + 1);
  for (int32_t i = 0; i < definitions_; ++i) {
    tVariantPair pair;
    if (!table.entries[i].PairFor(variant_, pair)) continue;
    CheckInside(table.base + pair.offset, pair.size);
    // A definition record starts with its type; 4 is a sub-block.
    uint16_t type = 0;
    // A record shorter than two bytes cannot hold the type, which then stays 0 and marks no
    // sub-block.
    if (pair.size >= 2 && At(table.base + pair.offset)) s_.ReadWord(type);
    subBlock_[i] = type == 4;
  }
}

void tWalk::Maps() {
  if (!At(layout_.Section(d_.mapIndexOffset))) return;
  tMapIndexTable table;
  ReadMapIndexTable(s_, table);
  if (!Ok()) return;
  for (int32_t m = 0; m < table.pairs.Count() && m < kMostVisited; ++m) {
    // The index gives no length for an entry, so only its start is checked.
    CheckInside(table.base + table.pairs[m].offset, 0);
    if (!At(table.base + table.pairs[m].offset)) continue;
    tMapIndexEntry entry;
    ReadMapIndexEntry(s_, entry);
    if (!Ok()) continue;
    FUZZ_CHECK(int64_t{entry.outline.Count()} * 8 <= size_);
    int64_t scale = 0;
    // The scale record depends on the variant. When there is none, or it fails to read, the grid
    // is still walked, because Grid starts with a clean stream.
    if (Ky5ScaleRecordPosition(entry, variant_, scale) && At(scale)) {
      ReadScaleRecord(s_, entry);
      FUZZ_CHECK(int64_t{entry.layers.Count()} * 3 <= size_);
    }
    Grid(entry.afterOutline + entry.blockGridOffset, 0);
  }
}

void tWalk::Grid(int64_t at, int depth) {
  // Also the end of the recursion: a grid too deep or outside the file is dropped without an
  // error.
  if (depth > kMostGridDepth || !At(at)) return;
  tBlockArray grid;
  ReadBlockArray(s_, grid);
  if (!Ok()) return;
  // The count may not exceed the cells, so 2 columns by 1 row allow 2 blocks. An empty grid passes
  // whatever its dimensions say.
  FUZZ_CHECK(grid.count <= int32_t{grid.columns} * grid.rows || grid.count == 0);
  for (int32_t k = 0; k < grid.count && k < kMostVisited; ++k) {
    CheckInside(grid.BlockStart(k), grid.blocks[k].length);
    // A block of length 0 has no directory to read. The bounds check above still covers its start.
    if (grid.blocks[k].length == 0 || !At(grid.BlockStart(k))) continue;
    tBlockDirectory directory;
    // The block's end is passed along to limit the directory to its own block. A directory that
    // fails skips only this block.
    ReadBlockDirectory(s_, directory, grid.BlockEnd(k));
    if (!Ok()) continue;
    for (int32_t i = 0; i < directory.entries.Count() && i < kMostVisited; ++i) {
      const tBlockDirectoryEntry& e = directory.entries[i];
      CheckInside(directory.dataStart + e.offset, e.length);
      // The definition number comes from the file, so its range is tested before it indexes
      // subBlock_.
      if (e.definition >= 0 && e.definition < definitions_ && subBlock_[e.definition]) {
        // The nested walk moves the shared stream. That does no harm here, as the grid and
        // directory are already in memory and each block is sought afresh.
        Grid(directory.dataStart + e.offset, depth + 1);
      }
    }
  }
}

void tWalk::Categories() {
  if (!At(layout_.Section(d_.categoryTableOffset))) return;
  tCategoryTable table;
  ReadCategoryTable(s_, table);
  if (!Ok() || table.HasInvalidRecord()) return;
  const int64_t base = table.base;
  for (int32_t c = 0; c < table.categories.Count() && c < kMostVisited; ++c) {
    // ReadCategoryTable leaves the count at 0, and the real one comes from the item list read
    // below. The extra section differs: its categories carry their counts in itemCount.
    FUZZ_CHECK(table.categories[c].itemCount == 0);
    if (!At(base + table.categories[c].itemListOffset)) continue;
    tKy5RecordRun items;
    ReadKy5ItemList(s_, items);
    if (!Ok()) continue;
    // Count times width is worked out in 64 bits, so a large count cannot wrap round to a small
    // length and pass.
    CheckInside(items.first, int64_t{items.count} * items.width);
    for (int32_t i = 0; i < items.count && i < kMostVisited; ++i) {
      if (!At(items.Position(i))) break;
      tKy5NameRecord item;
      ReadKy5NameRecord(s_, item);
    }
  }
}

void tWalk::Extra() {
  // Whether the section is present depends on the unit's family as well as the description, which
  // is why the options byte can choose family 4.
  if (version_ < 6 || Ky5ExtraSectionUse(d_, family4_) != tKy5ExtraSection::kPresent) return;
  if (!At(layout_.OptionalSection(d_.extraSectionOffset))) return;
  tCategoryTable table;
  ReadKy5ExtraSection(s_, table);
  if (!Ok()) return;
  // The loop below indexes the categories up to this constant, so a table read without failure
  // must hold exactly that many.
  FUZZ_CHECK(table.categories.Count() == kKy5ExtraCategories);
  for (int32_t c = 0; c < kKy5ExtraCategories; ++c) {
    const tFeatureCategory& category = table.categories[c];
    for (int32_t j = 0; j < 3; ++j) {
      const tCategorySubList& list = category.subLists[j];
      // A position of 0 marks a sub-list that is not there.
      if (!list.position) continue;
      // The low six bits of the flags repeat the category's number, counted from 1: the sub-lists
      // of the third category (c = 2) must carry 3.
      FUZZ_CHECK((list.flags & 0x3F) == c + 1);
      for (int32_t n = 0; n < category.itemCount && n < kMostVisited; ++n) {
        // Positions rise with n, so once one lies outside the file the later ones do too, and the
        // loop can stop.
        if (!At(list.position + int64_t{n} * kKy5ExtraItemBytes)) break;
        tKy5LongShort item;
        ReadKy5LongShort(s_, item);
        // The item's value is an offset into the record area, not a file position. A negative one
        // names no record.
        if (item.value < 0 || !At(layout_.Record(item.value))) continue;
        // The category's number decides the record's form, as the records are read here without a
        // type of their own. Categories 2 and 3 share one form.
        switch (c + 1) {
          case 1: {
            tKy5AirportRecord r;
            ReadAirportRecord(s_, r);
            FUZZ_CHECK(int64_t{r.runways.Count()} * 34 <= size_);
            break;
          }
          case 2:
          case 3: {
            tKy5PlaceRecord r;
            ReadKy5PlaceRecord(s_, r);
            break;
          }
          case 4: {
            tKy5ShortPlaceRecord r;
            ReadKy5ShortPlaceRecord(s_, r);
            break;
          }
          default: {
            tKy5SmallPlaceRecord r;
            ReadKy5SmallPlaceRecord(s_, r);
            break;
          }
        }
      }
    }
  }
}

void tWalk::SortedList() {
  if (!At(layout_.Section(d_.sortedListOffset))) return;
  tKy5RecordRun list;
  ReadKy5SortedList(s_, list);
  if (!Ok()) return;
  // Each entry of the list is a four-byte offset into the record area.
  CheckInside(list.first, int64_t{list.count} * 4);
  for (int32_t i = 1; i < list.count && i < kMostVisited; ++i) {
    if (!At(list.Position(i))) break;
    // Starts at -1, so if the read leaves it untouched the entry is skipped instead of being taken
    // for offset 0.
    int32_t offset = -1;
    ReadKy5Long(s_, offset);
    if (offset < 0 || !At(layout_.Record(offset))) continue;
    tKy5LinkList street;
    ReadKy5LinkList(s_, street);
    if (Ok()) FUZZ_CHECK(int64_t{street.links.Count()} * 3 <= size_);
  }
}

// Reads the name index first and keeps it in memory, then goes through the links and looks up the
// entry each one names. Both tables are needed, so a failure in either ends the step.
void tWalk::Names() {
  if (!At(layout_.Section(d_.nameIndexOffset))) return;
  tKy5OffsetTable index;
  ReadKy5OffsetTable(s_, index);
  if (!Ok()) return;
  if (!At(layout_.Section(d_.nameLinksOffset))) return;
  tKy5RecordRun links;
  ReadKy5NameLinks(s_, links);
  if (!Ok()) return;
  for (int32_t i = 0; i < links.count && i < kMostVisited; ++i) {
    if (!At(links.Position(i))) break;
    tKy5NameLink link;
    ReadKy5NameLink(s_, link);
    // A link that failed to read must not spoil the lookup after it. The lookup is made even then,
    // so SeekKy5TableItem has to cope with whatever number the link holds.
    s_.ClearReadFailed();
    if (SeekKy5TableItem(s_, index, link.nameIndexEntry)) {
      tNameIndexEntry entry;
      ReadNameIndexEntry(s_, entry);
    }
  }
}

void tWalk::Texts(int64_t at) {
  if (!At(at)) return;
  EachItem([&] {
    tString text;
    ReadKy5String(s_, text);
  });
}

void tWalk::Highways() {
  if (version_ < 3 || !d_.textTableBOffset || !At(layout_.Section(d_.textTableBOffset))) return;
  // One reader serves both layouts below: a table of offsets with many records, or a single record
  // right at the section's start.
  auto read = [&] {
    tKy5HighwayRecord record;
    ReadKy5HighwayRecord(s_, record);
    if (Ok()) FUZZ_CHECK(int64_t{record.exits.Count()} * 8 <= size_);
  };
  if (d_.HasTextTableBOffsets()) {
    EachItem(read);
  } else {
    read();
  }
}

// The offset table stays in memory while read moves the stream, so each item is sought from the
// table and not from where the last one ended. The callback may fail freely, as the mark is
// cleared before the next item.
void tWalk::EachItem(const std::function<void()>& read) {
  tKy5OffsetTable table;
  ReadKy5OffsetTable(s_, table);
  if (!Ok()) return;
  for (int32_t i = 0; i < table.count && i < kMostVisited; ++i) {
    s_.ClearReadFailed();
    if (SeekKy5TableItem(s_, table, i)) read();
  }
}

void tWalk::Tides() {
  if (version_ < 7 || !d_.tideSectionOffset) return;
  if (!At(layout_.OptionalSection(d_.tideSectionOffset))) return;
  tKy5TideSection section;
  ReadKy5TideSection(s_, section);
  if (!Ok()) return;
  // All lists are checked, including those whose records are not read below.
  for (const tKy5RecordRun& list : section.lists) {
    CheckInside(list.first, int64_t{list.count} * list.width);
  }
  // The records are large: the first of each list, off the stack.
  auto first = [&](int32_t list, auto read, auto record) {
    // An empty list has no first record, so its reader is not called. The record itself is freed
    // when this call returns, so just one of these large objects is held at a time.
    if (section.lists[list].count > 0 && At(section.lists[list].first)) read(s_, *record);
  };
  first(kTideStations, ReadTideStationRecord, std::make_unique<tTideStationRecord>());
  first(kTideConstants, ReadTideConstants, std::make_unique<tTideConstants>());
  first(kCurrentStations, ReadCurrentStationRecord, std::make_unique<tCurrentStationRecord>());
  first(kCurrentConstants, ReadCurrentConstants, std::make_unique<tCurrentConstants>());
  first(kTideYears, ReadTideYearFactors, std::make_unique<tTideYearFactors>());
}

// ---- seeds ---------------------------------------------------------------------------

// A small library of the version with some of everything the walk reads.
ky5::tLibrary SeedLibrary(int32_t version) {
  ky5::tLibrary lib;
  lib.version = version;
  lib.name = "SEED";
  lib.third = "1~2~3~2004";
  ky5::tImage image;
  image.width = 2;
  image.height = 2;
  image.pixels = {1, 2, 3, 4};
  // Each image entry has one variant here, which suits the variant 0 that the seeds' options bytes
  // choose.
  lib.images = {{"SYM", {image}}, {"FILL_TESTS", {image}}};
  // Definition 0 a point (type 1), definition 1 a sub-block (type 4).
  lib.definitions = {{"P", {{1, 0, 9}}}, {"S", {{4, 0}}}};
  auto nested = std::make_shared<ky5::tGrid>();
  nested->blocks.resize(1);
  nested->blocks[0].features = {{0, {5, 6}, nullptr}};
  ky5::tMap map;
  map.outline = {{0, 0}, {10, 10}};
  map.scales[0].layers = {{5, 1}};
  map.grid.columns = 2;
  map.grid.blocks.resize(2);
  // The first block holds a sub-block (definition 1) with the nested grid, next to a plain feature
  // of definition 0, so the seed reaches the recursion in Grid. The second block has no features.
  map.grid.blocks[0].features = {{1, {}, nested}, {0, {7}, nullptr}};
  lib.maps = {map};
  ky5::tAirport airport;
  airport.names = {0};
  airport.runways = {{"01", "19", 3000, 75, {1, 1}, 0x20, {2, 2}, 0x20}};
  airport.airspaces = {{7, 0, 0, 1, 0, 1000, 0}};
  airport.frequencies = {{1, "TWR", 1, 2, "x"}};
  // The order matters, since the lists below refer to records by index: 0 the airport, 1 the
  // place, 2 the intersection, 3 the obstacle, 4 the street. A record inserted before these would
  // shift the numbers.
  lib.records = {airport,
                 ky5::tPlace{0, 0, 0, "110.0", {3, 3}, 1},
                 ky5::tIntersection{0, 0, {4, 4}, 2},
                 ky5::tObstacle{},
                 ky5::tStreet{"A ST", "", 0, {{0, 0, 1, 2}, {0, 3, 4, 4}}},
                 fuzz::tBytes{1, 2, 3}};
  lib.categories = {{"Roads", "Streets", {0}, 0, {{0, 4, "A ST"}}}};
  lib.streets = {4};
  lib.nameIndex = {{{"", "", "", ""}, 0}, {{"TOWN", "", "", ""}, 7}};
  lib.nameLinks = {{1, 0}};
  lib.featureNames = {"A"};
  // The version limits here and below match those the walk tests before it reads the same
  // sections.
  if (version >= 3) {
    lib.textA = {"ID"};
    lib.highways = {{1, {{0, 1, 0}}}};
  }
  if (version >= 6) {
    lib.extra = {{"Aviation", "Airports", {0}},
                 {"Aviation", "VOR", {1}},
                 {"Aviation", "NDB", {1}},
                 {"Aviation", "Int", {2}},
                 {"Aviation", "Obst", {3}}};
    lib.notices = {{1, "notice"}};
  }
  if (version >= 7) {
    ky5::tTides tides;
    tides.stations.resize(1);
    tides.constants.resize(1);
    tides.currentStations.resize(1);
    tides.currentConstants.resize(1);
    tides.years.resize(1);
    lib.tides = {tides};
  }
  return lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  // Taken before the walk exists and compared after its inner scope has closed, so that blocks
  // held by the walk's own members are given back first.
  const uint32_t held = GetHeapBytesInUse();
  {
    // The strict bit is inverted, so a zero byte means variant 0, no family 4 and a lenient
    // stream. A byte of 13 (8 + 4 + 1) means variant 1, family 4 and a strict stream.
    tWalk walk(in.Rest(), options & 3, (options & 4) != 0, (options & 8) == 0);
    walk.Run();
  }
  // Everything a reader took from the program heap went back.
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  for (int32_t version = 2; version <= 8; ++version) {
    const ky5::tWritten written = ky5::WriteLibrary(SeedLibrary(version));
    // A seed the writer rejects stops the run at once, instead of leaving the corpus without that
    // version.
    FUZZ_CHECK(written.Ok());
    fuzz::tBytes seed{0};
    seed.insert(seed.end(), written.bytes.begin(), written.bytes.end());
    seeds.emplace_back("library_v" + std::to_string(version), seed);
    // Only version 8 gets the extra option bytes, as its seed has all the optional sections, among
    // them the extra section that depends on the family.
    if (version == 8) {
      // The same file on a unit of family 4, and through a strict stream.
      seed[0] = 4;
      seeds.emplace_back("library_v8_family4", seed);
      seed[0] = 8;
      seeds.emplace_back("library_v8_strict", seed);
    }
  }
}
