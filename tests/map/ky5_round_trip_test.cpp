// Libraries written by our own writer, of every version, read back by the
// unit's readers field for field: every table the description names, the
// map data down to nested sub-block grids, and the records the category
// lists, the sorted list and the extra section point at.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>

#include "ky5_fixture.h"
#include "map/ky5_format.h"
#include "map/ky5_records.h"
#include "map/ky5_tables.h"

namespace map {
namespace ky5_round_trip_test {
namespace {

using map_test::tBytes;
using map_test::tFileBytes;
using map_test::Text;

// ---- the library -----------------------------------------------------------------

ky5::tImage Image(int16_t w, int16_t h, uint8_t seed) {
  // Pixel values count up from the seed and wrap at 256 through the cast: Image(2, 2, 10) holds
  // 10, 11, 12, 13, while the 4800 pixels of Image(60, 80, 30) run through all byte values
  // repeatedly. hotY is -1 so that a reader dropping the sign would be noticed.
  ky5::tImage image;
  image.width = w;
  image.height = h;
  image.hotX = static_cast<int16_t>(w / 2);
  image.hotY = static_cast<int16_t>(-1);
  image.last = seed;
  for (int i = 0; i < w * h; ++i) image.pixels.push_back(static_cast<uint8_t>(seed + i));
  return image;
}

// subGrid stays unset here, and that is what makes ExpectGrid compare the feature as plain bytes
// instead of descending into another grid.
ky5::tFeature Feature(int32_t definition, tBytes data) {
  ky5::tFeature f;
  f.definition = definition;
  f.data = std::move(data);
  return f;
}

// The grid gathers the shapes a block can take: block 0 mixes a nested grid with plain data, block
// 1 has no features, block 2 has a feature with no bytes, and block 3 has one of 300 bytes, more
// than a single length byte could count.
ky5::tGrid Grid() {
  auto nested = std::make_shared<ky5::tGrid>();
  nested->origin = {500, 600};
  nested->blocks.resize(1);
  nested->blocks[0].features.push_back(Feature(4, {0x44, 0x45}));
  ky5::tFeature sub;
  sub.definition = 3;
  sub.subGrid = nested;

  ky5::tGrid grid;
  grid.origin = {-1000, 2000};
  grid.width = 5000;
  grid.height = 4000;
  grid.columns = 2;
  grid.rows = 2;
  // The writer wants one block for each cell, here 2 columns times 2 rows. The refusal test at the
  // end removes the last block and expects the write to fail. Block 1 is left empty on purpose.
  grid.blocks.resize(4);
  grid.blocks[0].features = {sub, Feature(1, {9, 9})};
  grid.blocks[2].features = {Feature(2, {})};
  grid.blocks[3].features = {Feature(1, tBytes(300, 7)), Feature(2, {1})};
  return grid;
}

// Record indexes of the sample library.
enum : int32_t {
  // The values are positions in lib.records, so their order must be the order in which Sample
  // fills that vector. Inserting a record in the middle of one without the other makes the
  // categories, streets and extra lists point at the wrong records.
  kAirport,
  kVor,
  kNdb,
  kIntersection,
  kObstacle,
  kMainStreet,
  kElmStreet,
  kRaw,
  kSecondAirport
};

// Builds the library that all the tests share. Parts a version can't store are added only from the
// version that has them, because the writer refuses a library holding something its version has no
// place for. Changing a value here usually means changing a number in the tests below.
ky5::tLibrary Sample(int32_t version) {
  ky5::tLibrary lib;
  lib.version = version;
  lib.fourthWord = 0x1234;
  lib.kept16 = -5;
  // These two are set for all versions, but the header test looks for them from version 6 on,
  // where the header is long enough to carry them.
  lib.extensionWord = 0xBEEF;
  lib.extension = {1, -2, 3, 0x7FFFFFFF};
  lib.name = "SAMPLE MAP";
  lib.second = "second";
  lib.third = "3~12~25~2004";
  lib.corner1 = {100, -200};
  lib.corner2 = {300000, 400000};
  // Most values repeat the number in the name of the field they land in, such as 7 for section7
  // and 24 for field24, so a value read from the wrong place shows up directly in the failure
  // message.
  lib.kept = {7, 9, 11, 13, 14, 15, 18, 20, 22, 24, 33, 35};
  lib.libraryNumber = 42;
  lib.variants = {ky5::tVariant{}, ky5::tVariant{120, 160, 1, 4}};
  // SYM1 has an image for both screen variants and the other two entries have one, which exercises
  // the lookup of a variant that isn't there. The 60 wide image is accepted, while the refusal
  // test shows that 61 is too wide.
  lib.images = {{"SYM1", {Image(2, 2, 10), Image(3, 1, 20)}},
                {"FILL_TESTS", {Image(1, 1, 0)}},
                {"SYM2", {Image(60, 80, 30)}}};
  // DEF1 sits exactly at the limit: 2048 bytes must be written, and the refusal test expects 2049
  // to fail.
  lib.definitions = {{"DEF0", {{1, 2, 3}, {4, 5}}}, {"DEF1", {tBytes(2048, 0x5A)}}};

  ky5::tMap a;
  a.flags = 0x09;
  a.source = 1;
  a.corner1 = {10, 20};
  a.corner2 = {30, 40};
  a.unit = 2;
  a.name = "MAP A";
  ky5::tScale near;
  // Scale limits are stored in 1/256 steps, so 256 * 1000 reads back as 1000.0 and 128 as 0.5.
  near.drawUpper = 256 * 1000;
  near.preferUpper = 256 * 500;
  near.preferLower = 128;
  near.drawLower = 0;
  // The layers are given in descending order on purpose. The map test expects them back in
  // ascending order, 10 before 20.
  near.layers = {{20, 1}, {10, 3}};
  ky5::tScale far;
  far.drawUpper = -256;
  far.layers = {{1, 1}};
  a.scales = {near, far};
  a.dropped = 7;
  a.outline = {{1, 2}, {3, 4}, {5, -6}};
  a.grid = Grid();
  ky5::tMap b;
  b.flags = 0x03;
  b.overlay = 1;
  b.name = "MAP B";
  // A single block without features gives the smallest grid in the sample. No scales are set for
  // this map, so it relies on tMap supplying one by default; the map test can't index an empty
  // list.
  b.grid.blocks.resize(1);
  lib.maps = {a, b};

  ky5::tAirport airport;
  // Names are indexes into textA: 0 and 2 give KXYZ and ABC, and nameString 1 gives XYZ FIELD. The
  // second airport has ABC and ZED. These texts decide the orders checked in the extra section
  // test, so changing textA or the indexes can change the expected order. Version 2 has no textA,
  // and there the indexes are compared merely as numbers.
  airport.names = {0, 2};
  airport.nameString = 1;
  airport.nameId = 1;
  airport.carried1 = 3;
  airport.position = {1000, -2000};
  airport.elevation = 1234;
  airport.carried2 = 4;
  airport.services = 0xA5A5;
  airport.symbol = 17;
  // The second frequency has two empty texts, so a reader that mishandles an empty string would
  // lose its place before the runways.
  airport.frequencies = {{1, "TWR", 11810, 32767, "tower"}, {2, "", 0, 5, ""}};
  airport.runways = {{"09", "27", 8000, 150, {1, 2}, 0x21, {3, 4}, 0xE2}};
  airport.airspaces = {{7, 3, 4, 100, 0x0F, 18000, -10000}, {8, 0, 1, 2, 3, 4, 5}};
  ky5::tAirport second;
  second.names = {2};
  second.nameString = 5;
  second.nameId = 0;
  lib.records = {airport,
                 ky5::tPlace{3, 3, 1, "113.90", {5, 6}, 200},
                 ky5::tPlace{4, 4, 2, "350", {7, 8}, 201},
                 ky5::tIntersection{5, 1, {9, 10}, 202},
                 ky5::tObstacle{1, 500, 600, 'L', 2},
                 ky5::tStreet{"MAIN ST", "Main", 3, {{1, 100, 7, 9}, {2, 200, 5, 5}, {1, 300}}},
                 ky5::tStreet{"ELM ST", "", 0, {}},
                 tBytes{0xAB, 0xCD},
                 second};
  // ExpectRecord compares left and right in all versions, so for older versions the sample must
  // hold what the reader reports when a link has no sides, which is -1. The value 77 goes into the
  // old third slot and is not compared afterwards.
  if (version < 8) {
    for (int32_t street : {kMainStreet, kElmStreet}) {
      // Sides exist from version 8 on; before, a dropped third value.
      for (ky5::tLink& l : std::get<ky5::tStreet>(lib.records[street]).links) {
        l.left = l.right = -1;
        l.dropped = 77;
      }
    }
  }
  // Roads lists MAIN ST before ELM ST, the opposite of the order expected in the file, which shows
  // that the writer sorts items by name. Points has no definitions, the case that reads back as
  // -1.
  lib.categories = {
      {"Roads", "Streets", {1, 2}, 3, {{1, kMainStreet, "MAIN ST"}, {1, kElmStreet, "ELM ST"}}},
      {"Points", "Raw", {}, 0, {{0, kRaw, "RAW"}}},
  };
  // Given unsorted as well: the sorted list in the file must have ELM ST first.
  lib.streets = {kMainStreet, kElmStreet};
  // The first entry must have an empty first text; swapping it with TOWN is one of the cases the
  // writer refuses. The number 0x123456 needs three bytes, and \xC0\xC1 puts bytes outside ASCII
  // through the text comparison.
  lib.nameIndex = {{{"", "x", "", ""}, 1},
                   {{"TOWN", "COUNTY", "REGION", "COUNTRY"}, 0x123456},
                   {{"AVILLE", "", "", "|1|\xC0\xC1|0|"}, 0}};
  lib.nameLinks = {{1, 0}, {2, 1}};
  lib.featureNames = {"MAIN", "ELM"};
  if (version >= 3) {
    lib.textA = {"KXYZ", "XYZ FIELD", "ABC", "VOR ONE", "NDB TWO", "ZED"};
    // The second highway has no exits, so an empty exit list is read back too.
    lib.highways = {{1, {{100, 1, 2}, {-1, 0xFFFF, 0}}}, {2, {}}};
  }
  if (version >= 6) {
    lib.extra = {{"Aviation", "Airports", {kAirport, kSecondAirport}},
                 {"Aviation", "VOR", {kVor}},
                 {"Aviation", "NDB", {kNdb}},
                 {"Aviation", "Intersections", {kIntersection}},
                 {"Aviation", "Obstacles", {kObstacle}}};
    // A text of 300 characters can't have its length held in one byte, so it tests the longer form
    // of the length.
    lib.notices = {{5, "Notice one"}, {1, std::string(300, 'n')}};
  }
  if (version >= 7) {
    ky5::tTides t;
    // The tide values use two scales. Station values are in 1/256 steps, so 256 reads as 1.0 and
    // -256 as -1.0. The constants and yearly factors are in 1/65536 steps, so 65536 * 3 reads as
    // 3.0.
    t.stations = {{1, {1, -2, 3, -4}, {256, -256, 1, 2}, 0}, {2, {}, {}, 1}};
    ky5::tTideConstants c;
    c.first = 9;
    c.second = 65536 * 3;
    c.third = 11;
    c.constituents[0] = {65536, -65536};
    // A value far into the array, besides the one at index 0, would be found in the wrong place if
    // the reader took a wrong width for any constituent before it.
    c.constituents[123] = {5, 6};
    t.constants = {c};
    t.currentStations = {{3, {1, 2, 3, 4, 5, 6, 7, -8}, {512, -512}, {1, 2, 0}}};
    ky5::tCurrentConstants cc;
    cc.first = 1;
    cc.second = 2;
    cc.third = 3;
    cc.fourth = 4;
    cc.fifth = 5;
    cc.fixed = {65536, 32768};
    cc.constituents[73] = {7, 8};
    t.currentConstants = {cc};
    ky5::tTideYear y1, y2;
    // Years must follow one another without a gap. The refusal test sets the second to 2030 and
    // expects no file.
    y1.year = 2024;
    y2.year = 2025;
    y2.flag = 1;
    y2.constituents[127] = {65536 * 2, 9};
    t.years = {y1, y2};
    lib.tides = {t};
  }
  return lib;
}

// ---- comparisons -------------------------------------------------------------------

void ExpectText(const tString& read, const std::string& written) {
  EXPECT_TRUE(read.IsEqual(Text(written))) << read.ToUtf8() << " / " << written;
}

void ExpectPos(const tMercatorPos& read, const ky5::tPos& written) {
  EXPECT_EQ(read.northing, written.northing);
  EXPECT_EQ(read.easting, written.easting);
}

// Uses EXPECT because a function that returns a value can't contain ASSERT. The read is skipped
// for n equal to 0, when data() of the empty vector may be null. n must not be negative, since the
// cast would turn it into an enormous size.
tBytes ReadBytes(tStream& s, int64_t at, int32_t n) {
  tBytes out(static_cast<size_t>(n));
  EXPECT_TRUE(Ky5Seek(s, at));
  if (n) s.Read(out.data(), n);
  return out;
}

// The position is absolute in the file. A failing ASSERT leaves this function alone, and the
// caller carries on with its next record. The counts are asserted before each loop so that the
// indexing into the written vectors stays in range.
void ExpectAirport(tStream& s, int64_t at, const ky5::tAirport& w) {
  SCOPED_TRACE("airport");
  ASSERT_TRUE(Ky5Seek(s, at));
  tKy5AirportRecord r;
  ReadAirportRecord(s, r);
  ASSERT_FALSE(Ky5Failed(s));
  ASSERT_EQ(r.names.Count(), static_cast<int32_t>(w.names.size()));
  for (int32_t i = 0; i < r.names.Count(); ++i) EXPECT_EQ(r.names[i], w.names[i]);
  EXPECT_EQ(r.nameString, w.nameString);
  EXPECT_EQ(r.nameId, w.nameId);
  EXPECT_EQ(r.carried1, w.carried1);
  ExpectPos(r.position, w.position);
  EXPECT_EQ(r.elevation, w.elevation);
  EXPECT_EQ(r.carried2, w.carried2);
  EXPECT_EQ(r.services, w.services);
  // The symbol comes back with its top bit set: 17, which is 0x11, is read as 0x8011. The place
  // and intersection records below follow the same rule.
  EXPECT_EQ(r.symbol, w.symbol | 0x8000);
  ASSERT_EQ(r.frequencies.Count(), static_cast<int32_t>(w.frequencies.size()));
  for (int32_t i = 0; i < r.frequencies.Count(); ++i) {
    const tKy5Frequency& f = r.frequencies[i];
    EXPECT_EQ(f.kind, w.frequencies[i].kind);
    // The sample has no counterpart for this field, so the file must hold 0 there. The kept1 and
    // kept2 fields of a runway are treated the same way.
    EXPECT_EQ(f.carried, 0);
    ExpectText(f.text, w.frequencies[i].text);
    EXPECT_EQ(f.first, w.frequencies[i].first);
    EXPECT_EQ(f.second, w.frequencies[i].second);
    ExpectText(f.secondText, w.frequencies[i].secondText);
  }
  ASSERT_EQ(r.runways.Count(), static_cast<int32_t>(w.runways.size()));
  for (int32_t i = 0; i < r.runways.Count(); ++i) {
    const tKy5Runway& rw = r.runways[i];
    const ky5::tRunway& ww = w.runways[i];
    ExpectText(rw.end1, ww.end1);
    ExpectText(rw.end2, ww.end2);
    EXPECT_EQ(rw.length, ww.length);
    EXPECT_EQ(rw.width, ww.width);
    ExpectPos(rw.position1, ww.position1);
    ExpectPos(rw.position2, ww.position2);
    EXPECT_EQ(rw.code1, ww.code1);
    EXPECT_EQ(rw.code2, ww.code2);
    EXPECT_EQ(rw.kept1, 0);
    EXPECT_EQ(rw.kept2, 0);
  }
  ASSERT_EQ(r.airspaces.Count(), static_cast<int32_t>(w.airspaces.size()));
  for (int32_t i = 0; i < r.airspaces.Count(); ++i) {
    const tKy5AirspacePart& a = r.airspaces[i];
    const ky5::tAirspacePart& b = w.airspaces[i];
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.nameId, b.nameId);
    EXPECT_EQ(a.third, b.third);
    EXPECT_EQ(a.priority, b.priority);
    EXPECT_EQ(a.limitFlags, b.limitFlags);
    EXPECT_EQ(a.upper, b.upper);
    EXPECT_EQ(a.lower, b.lower);
  }
}

// Chooses the reader by the type the sample holds, since the position alone doesn't say what kind
// of record lies there. The last branch takes raw bytes for granted: a new record type without a
// branch of its own would make std::get throw.
void ExpectRecord(tStream& s, int64_t at, const ky5::tRecord& record) {
  if (const auto* a = std::get_if<ky5::tAirport>(&record)) {
    ExpectAirport(s, at, *a);
  } else if (const auto* p = std::get_if<ky5::tPlace>(&record)) {
    ASSERT_TRUE(Ky5Seek(s, at));
    tKy5PlaceRecord r;
    ReadKy5PlaceRecord(s, r);
    EXPECT_EQ(r.first, p->first);
    EXPECT_EQ(r.second, p->second);
    EXPECT_EQ(r.nameId, p->nameId);
    ExpectText(r.frequency, p->frequency);
    ExpectPos(r.position, p->position);
    EXPECT_EQ(r.symbol, p->symbol | 0x8000);
  } else if (const auto* i = std::get_if<ky5::tIntersection>(&record)) {
    ASSERT_TRUE(Ky5Seek(s, at));
    tKy5ShortPlaceRecord r;
    ReadKy5ShortPlaceRecord(s, r);
    EXPECT_EQ(r.first, i->first);
    EXPECT_EQ(r.nameId, i->nameId);
    ExpectPos(r.position, i->position);
    EXPECT_EQ(r.symbol, i->symbol | 0x8000);
  } else if (const auto* o = std::get_if<ky5::tObstacle>(&record)) {
    ASSERT_TRUE(Ky5Seek(s, at));
    tKy5SmallPlaceRecord r;
    ReadKy5SmallPlaceRecord(s, r);
    EXPECT_EQ(r.type, o->type);
    EXPECT_EQ(r.first, o->first);
    EXPECT_EQ(r.second, o->second);
    EXPECT_EQ(r.lighting, o->lighting);
    EXPECT_EQ(r.accuracy, o->accuracy);
  } else if (const auto* st = std::get_if<ky5::tStreet>(&record)) {
    ASSERT_TRUE(Ky5Seek(s, at));
    tKy5LinkList r;
    ReadKy5LinkList(s, r);
    ExpectText(r.name, st->name);
    // From version 8 on a street no longer carries its second text and type, so they must read as
    // empty and 0. MAIN ST therefore gives "Main" and 3 in version 7, but "" and 0 in version 8.
    ExpectText(r.second, s.Version() < 8 ? st->second : "");
    EXPECT_EQ(r.type, s.Version() < 8 ? st->type : 0);
    ASSERT_EQ(r.links.Count(), static_cast<int32_t>(st->links.size()));
    for (int32_t k = 0; k < r.links.Count(); ++k) {
      EXPECT_EQ(r.links[k].definition, st->links[k].definition);
      EXPECT_EQ(r.links[k].featureOffset, st->links[k].featureOffset);
      EXPECT_EQ(r.links[k].left, st->links[k].left);
      EXPECT_EQ(r.links[k].right, st->links[k].right);
    }
  } else {
    const tBytes& raw = std::get<tBytes>(record);
    EXPECT_EQ(ReadBytes(s, at, static_cast<int32_t>(raw.size())), raw);
  }
}

// Checks a grid and, through recursion, the grids nested in its features. The depth serves the
// trace message alone. A fatal failure inside a nested grid ends that call, and the outer grid
// continues with its next feature.
void ExpectGrid(tStream& s, int64_t at, const ky5::tGrid& w, int depth = 0) {
  SCOPED_TRACE(testing::Message() << "grid at " << at << ", depth " << depth);
  ASSERT_TRUE(Ky5Seek(s, at));
  tBlockArray g;
  ReadBlockArray(s, g);
  ASSERT_FALSE(Ky5Failed(s));
  ExpectPos(g.origin, w.origin);
  EXPECT_EQ(g.width, w.width);
  EXPECT_EQ(g.height, w.height);
  EXPECT_EQ(g.columns, w.columns);
  EXPECT_EQ(g.rows, w.rows);
  ASSERT_EQ(g.count, static_cast<int32_t>(w.blocks.size()));
  for (int32_t k = 0; k < g.count; ++k) {
    const std::vector<ky5::tFeature>& features = w.blocks[k].features;
    // A block without features takes no room at all, not even an empty directory, so there is
    // nothing to seek to or read.
    if (features.empty()) {
      EXPECT_EQ(g.blocks[k].length, 0);
      continue;
    }
    ASSERT_TRUE(Ky5Seek(s, g.BlockStart(k)));
    tBlockDirectory d;
    ReadBlockDirectory(s, d, g.BlockEnd(k));
    ASSERT_FALSE(Ky5Failed(s));
    // The block is exactly its directory.
    EXPECT_EQ(Ky5Position(s), g.BlockEnd(k));
    ASSERT_EQ(d.entries.Count(), static_cast<int32_t>(features.size()));
    for (int32_t i = 0; i < d.entries.Count(); ++i) {
      const tBlockDirectoryEntry& e = d.entries[i];
      EXPECT_EQ(e.definition, features[i].definition);
      // Feature offsets count from the dataStart of the directory, not from the start of the
      // block. Where the sample has a nested grid, the same position is read as a grid header
      // instead of bytes.
      if (features[i].subGrid) {
        ExpectGrid(s, d.dataStart + e.offset, *features[i].subGrid, depth + 1);
      } else {
        EXPECT_EQ(ReadBytes(s, d.dataStart + e.offset, e.length), features[i].data);
      }
    }
  }
}

void ExpectTexts(tStream& s, int64_t at, const std::vector<std::string>& texts) {
  ASSERT_TRUE(Ky5Seek(s, at));
  tKy5OffsetTable table;
  ReadKy5OffsetTable(s, table);
  ASSERT_EQ(table.count, static_cast<int32_t>(texts.size()));
  for (int32_t i = 0; i < table.count; ++i) {
    ASSERT_TRUE(SeekKy5TableItem(s, table, i));
    tString t;
    ReadKy5String(s, t);
    ExpectText(t, texts[i]);
  }
}

// ---- the round trip -----------------------------------------------------------------

class Ky5RoundTrip : public testing::TestWithParam<int32_t> {
 protected:
  // The order matters: the header gives the layout its bases, and the description is read without
  // a seek, straight from where the header ended. If an assertion fails here, GoogleTest skips the
  // test body, so the tests can rely on layout and d being filled.
  void SetUp() override {
    lib = Sample(GetParam());
    written = ky5::WriteLibrary(lib);
    ASSERT_TRUE(written.Ok()) << written.error;
    file = std::make_unique<tFileBytes>(written.bytes);
    // Borrowed from file, so it is valid as long as file lives.
    s = &**file;
    ReadKy5Header(*s, header);
    ASSERT_EQ(CheckKy5Header(header, static_cast<int64_t>(written.bytes.size()), layout),
              tKy5Fault::kNone);
    ReadKy5Description(*s, d);
    ASSERT_FALSE(Ky5Failed(*s));
  }

  int32_t Version() const { return GetParam(); }
  int64_t Record(int32_t index) const { return layout.Record(written.recordOffsets[index]); }

  ky5::tLibrary lib;
  ky5::tWritten written;
  std::unique_ptr<tFileBytes> file;
  tStream* s = nullptr;
  tKy5Header header;
  tKy5Layout layout;
  tKy5Description d;
};

TEST_P(Ky5RoundTrip, HeaderAndDescription) {
  EXPECT_EQ(header.version, Version());
  EXPECT_EQ(s->Version(), Version());
  EXPECT_EQ(header.fourthWord, 0x1234);
  EXPECT_EQ(header.kept16, -5);
  // The longer header has 18 bytes more, which fits a 2-byte extension word followed by four
  // 4-byte values.
  EXPECT_EQ(header.Size(), Version() >= 6 ? 44 : 26);
  if (Version() >= 6) {
    EXPECT_EQ(header.extensionWord, 0xBEEF);
    EXPECT_EQ(header.extension[3], 0x7FFFFFFF);
  }
  EXPECT_EQ(layout.dataBase, written.dataBase);
  EXPECT_EQ(layout.recordArea, written.recordArea);
  ExpectText(d.name, lib.name);
  ExpectText(d.second, lib.second);
  ExpectText(d.third, lib.third);
  ExpectPos(d.corner1, lib.corner1);
  ExpectPos(d.corner2, lib.corner2);
  EXPECT_EQ(d.section7, 7);
  EXPECT_EQ(d.section13, 13);
  EXPECT_EQ(d.field18, 18);
  EXPECT_EQ(d.field24, 24);
  // The description holds 0 although the list has entries; its count is read from the list itself,
  // as the sorted streets test does.
  EXPECT_EQ(d.sortedListCount, 0);
  // A field that the version doesn't have must read as 0, not as leftover bytes: 42 in version 5
  // gives 0.
  EXPECT_EQ(d.libraryNumber, Version() >= 6 ? 42 : 0);
  EXPECT_EQ(d.field33, Version() >= 6 ? 33 : 0);
  EXPECT_EQ(d.field35, Version() >= 7 ? 35 : 0);
  EXPECT_EQ(d.HasTextTableA(), Version() >= 3);
  EXPECT_EQ(Ky5ExtraSectionUse(d, false),
            Version() >= 6 ? tKy5ExtraSection::kPresent : tKy5ExtraSection::kNone);
  EXPECT_EQ(d.tideSectionOffset != 0, Version() >= 7);
  // The record area starts after every byte of the data area.
  EXPECT_EQ(layout.recordArea, Ky5FileSize(*s) - header.recordAreaSize);
}

TEST_P(Ky5RoundTrip, VariantsImagesAndDefinitions) {
  ASSERT_TRUE(Ky5Seek(*s, layout.Section(d.screenVariantOffset)));
  tKy5Array<tScreenVariant> variants;
  ReadScreenVariants(*s, variants);
  ASSERT_EQ(variants.Count(), 2);
  EXPECT_EQ(variants[1].width, 120);
  EXPECT_EQ(variants[1].height, 160);
  EXPECT_EQ(variants[1].flag, 1);
  EXPECT_EQ(variants[1].kind, 4);

  ASSERT_TRUE(Ky5Seek(*s, layout.Section(d.imageTableOffset)));
  tNamedVariantTable images;
  ReadNamedVariantTable(*s, images);
  ASSERT_FALSE(Ky5Failed(*s));
  ASSERT_EQ(images.entries.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    const ky5::tImageEntry& w = lib.images[i];
    ExpectText(images.entries[i].name, w.name);
    ASSERT_EQ(images.entries[i].pairs.Count(), static_cast<int32_t>(w.variants.size()));
    // Both screen variants are asked for. SYM2 has one image, so variant 1 is not found and the
    // check 1 >= 1 holds; if variant 0 were missing, 0 >= 1 would fail.
    for (int32_t v = 0; v < 2; ++v) {
      tVariantPair pair;
      if (!images.entries[i].PairFor(v, pair)) {
        EXPECT_GE(v, static_cast<int32_t>(w.variants.size()));
        continue;
      }
      ASSERT_TRUE(Ky5Seek(*s, images.base + pair.offset));
      tIconImage image;
      ReadIconImage(*s, image);
      const ky5::tImage& wi = w.variants[v];
      EXPECT_EQ(image.kind, 0);
      EXPECT_EQ(image.width, wi.width);
      EXPECT_EQ(image.height, wi.height);
      EXPECT_EQ(image.hotX, wi.hotX);
      EXPECT_EQ(image.hotY, wi.hotY);
      EXPECT_EQ(image.last, wi.last);
      ASSERT_EQ(image.pixels.Count(), static_cast<int32_t>(wi.pixels.size()));
      // This form of std::equal doesn't know the length of the second range, so the count asserted
      // just before keeps it from running past the pixels.
      EXPECT_TRUE(std::equal(wi.pixels.begin(), wi.pixels.end(), image.pixels.At(0)));
      // The stored size must cover the image exactly, its header as well as its pixels.
      EXPECT_EQ(Ky5Position(*s), images.base + pair.offset + pair.size);
    }
  }

  ASSERT_TRUE(Ky5Seek(*s, layout.Section(d.definitionTableOffset)));
  tNamedVariantTable definitions;
  ReadNamedVariantTable(*s, definitions);
  ASSERT_EQ(definitions.entries.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    const ky5::tDefinitionEntry& w = lib.definitions[i];
    ExpectText(definitions.entries[i].name, w.name);
    ASSERT_EQ(definitions.entries[i].pairs.Count(), static_cast<int32_t>(w.variants.size()));
    for (int32_t v = 0; v < definitions.entries[i].pairs.Count(); ++v) {
      const tVariantPair& pair = definitions.entries[i].pairs[v];
      EXPECT_LE(pair.size, kKy5MostDefinitionBytes);
      EXPECT_EQ(ReadBytes(*s, definitions.base + pair.offset, pair.size), w.variants[v]);
    }
  }
}

TEST_P(Ky5RoundTrip, MapIndexScaleRecordsAndMapData) {
  ASSERT_TRUE(Ky5Seek(*s, layout.Section(d.mapIndexOffset)));
  tMapIndexTable table;
  ReadMapIndexTable(*s, table);
  ASSERT_EQ(table.pairs.Count(), 2);
  for (int32_t m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    const ky5::tMap& w = lib.maps[m];
    ASSERT_TRUE(Ky5Seek(*s, table.base + table.pairs[m].offset));
    tMapIndexEntry e;
    ReadMapIndexEntry(*s, e);
    ASSERT_FALSE(Ky5Failed(*s));
    EXPECT_EQ(e.flags, w.flags);
    EXPECT_EQ(e.overlay, w.overlay);
    EXPECT_EQ(e.source, w.source);
    ExpectPos(e.corner1, w.corner1);
    ExpectPos(e.corner2, w.corner2);
    EXPECT_EQ(e.unit, w.unit);
    ASSERT_EQ(e.outline.Count(), static_cast<int32_t>(w.outline.size()));
    for (int32_t i = 0; i < e.outline.Count(); ++i) ExpectPos(e.outline[i], w.outline[i]);
    EXPECT_EQ(e.variants.Count(), static_cast<int32_t>(w.scales.size()));
    // Both screen variants: a map with one scale record serves the second
    // with its first.
    for (int32_t v = 0; v < 2; ++v) {
      // MAP A uses its own record for each variant, while MAP B has index 0 for both. The list
      // must not be empty: size() - 1 would wrap around and the index would fall outside it.
      const ky5::tScale& ws = w.scales[std::min<size_t>(v, w.scales.size() - 1)];
      int64_t at = 0;
      ASSERT_TRUE(Ky5ScaleRecordPosition(e, v, at));
      ASSERT_TRUE(Ky5Seek(*s, at));
      // The scale record is read into the same entry on both passes, so the reader has to replace
      // the layers of the previous pass. For MAP A the count must go from 2 to 1, not to 3.
      ReadScaleRecord(*s, e);
      EXPECT_FLOAT_EQ(e.drawUpper, ws.drawUpper / 256.0f);
      EXPECT_FLOAT_EQ(e.preferUpper, ws.preferUpper / 256.0f);
      EXPECT_FLOAT_EQ(e.preferLower, ws.preferLower / 256.0f);
      EXPECT_FLOAT_EQ(e.drawLower, ws.drawLower / 256.0f);
      ASSERT_EQ(e.layers.Count(), static_cast<int32_t>(ws.layers.size()));
      for (int32_t i = 1; i < e.layers.Count(); ++i) {
        EXPECT_LT(e.layers[i - 1].layer, e.layers[i].layer);
      }
    }
    if (m == 0) {
      // After the loop the entry still holds the scale record read last, the far one with its
      // single layer.
      EXPECT_EQ(e.layers.Count(), 1);
      EXPECT_EQ(e.layers[0].layer, 1);
    }
    // The grid offset counts from afterOutline in this entry, not from the base of the index table
    // used above.
    ExpectGrid(*s, e.afterOutline + e.blockGridOffset, w.grid);
  }
}

TEST_P(Ky5RoundTrip, CategoriesTheirItemsAndRecords) {
  ASSERT_TRUE(Ky5Seek(*s, layout.Section(d.categoryTableOffset)));
  tCategoryTable table;
  ReadCategoryTable(*s, table);
  ASSERT_FALSE(Ky5Failed(*s));
  ASSERT_EQ(table.categories.Count(), 2);
  EXPECT_FALSE(table.HasInvalidRecord());
  const tFeatureCategory& roads = table.categories[0];
  ExpectText(roads.major, "Roads");
  ExpectText(roads.minor, "Streets");
  // The sample lists definitions 1 and 2 for this category, and the first is the one reported.
  EXPECT_EQ(roads.definition, 1);
  EXPECT_EQ(table.categories[1].definition, -1);
  // Items by name: ELM ST before MAIN ST.
  const int32_t order[2][2] = {{kElmStreet, kMainStreet}, {kRaw, -1}};
  for (int32_t c = 0; c < 2; ++c) {
    ASSERT_TRUE(Ky5Seek(*s, table.base + table.categories[c].itemListOffset));
    tKy5RecordRun items;
    ReadKy5ItemList(*s, items);
    ASSERT_EQ(items.count, static_cast<int32_t>(lib.categories[c].items.size()));
    EXPECT_EQ(items.width, Ky5NameRecordWidth(Version()));
    for (int32_t i = 0; i < items.count; ++i) {
      ASSERT_TRUE(Ky5Seek(*s, items.Position(i)));
      tKy5NameRecord item;
      ReadKy5NameRecord(*s, item);
      const int32_t record = order[c][i];
      EXPECT_EQ(item.offset, written.recordOffsets[record]);
      EXPECT_EQ(item.definition, c == 0 ? 1 : 0);
      if (Version() >= 8) {
        // Items have a fixed width, so a short name may end before the next item begins but must
        // never run into it. For the last item, Position(i + 1) is the end of the list.
        EXPECT_LE(Ky5Position(*s), items.Position(i + 1));
        ExpectText(item.name, c == 0 ? (i == 0 ? "ELM ST" : "MAIN ST") : "RAW");
      }
      ExpectRecord(*s, layout.Record(item.offset), lib.records[record]);
    }
  }
}

TEST_P(Ky5RoundTrip, SortedStreetsNameIndexLinksAndTexts) {
  ASSERT_TRUE(Ky5Seek(*s, layout.Section(d.sortedListOffset)));
  tKy5RecordRun sorted;
  ReadKy5SortedList(*s, sorted);
  // Two streets give three entries. The first is not a street of the sample, so the loop starts at
  // 1 and compares entry i with street i - 1.
  ASSERT_EQ(sorted.count, 3);
  const int32_t streets[] = {kElmStreet, kMainStreet};
  for (int32_t i = 1; i < sorted.count; ++i) {
    ASSERT_TRUE(Ky5Seek(*s, sorted.Position(i)));
    int32_t offset = -1;
    ReadKy5Long(*s, offset);
    EXPECT_EQ(offset, written.recordOffsets[streets[i - 1]]);
    ExpectRecord(*s, layout.Record(offset), lib.records[streets[i - 1]]);
  }

  ASSERT_TRUE(Ky5Seek(*s, layout.Section(d.nameIndexOffset)));
  tKy5OffsetTable names;
  ReadKy5OffsetTable(*s, names);
  ASSERT_EQ(names.count, 3);
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(SeekKy5TableItem(*s, names, i));
    tNameIndexEntry e;
    ReadNameIndexEntry(*s, e);
    for (int32_t t = 0; t < 4; ++t) ExpectText(e.texts[t], lib.nameIndex[i].texts[t]);
    EXPECT_EQ(e.number, lib.nameIndex[i].number);
  }

  ASSERT_TRUE(Ky5Seek(*s, layout.Section(d.nameLinksOffset)));
  tKy5RecordRun links;
  ReadKy5NameLinks(*s, links);
  ASSERT_EQ(links.count, 2);
  for (int32_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(Ky5Seek(*s, links.Position(i)));
    tKy5NameLink link;
    ReadKy5NameLink(*s, link);
    EXPECT_EQ(link.nameIndexEntry, lib.nameLinks[i].nameIndexEntry);
    EXPECT_EQ(link.nameText, lib.nameLinks[i].nameText);
  }

  ExpectTexts(*s, layout.Section(d.nameTextOffset), lib.featureNames);
  // Version 2 ends here, since it has neither the text table nor the highways.
  if (Version() < 3) {
    EXPECT_FALSE(d.HasTextTableA());
    EXPECT_FALSE(d.HasTextTableBOffsets());
    return;
  }
  ExpectTexts(*s, layout.Section(d.textTableAOffset), lib.textA);
  ASSERT_TRUE(d.HasTextTableBOffsets());
  ASSERT_TRUE(Ky5Seek(*s, layout.Section(d.textTableBOffset)));
  tKy5OffsetTable highways;
  ReadKy5OffsetTable(*s, highways);
  ASSERT_EQ(highways.count, 2);
  for (int32_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(SeekKy5TableItem(*s, highways, i));
    tKy5HighwayRecord h;
    ReadKy5HighwayRecord(*s, h);
    EXPECT_EQ(h.street, lib.highways[i].street);
    ASSERT_EQ(h.exits.Count(), static_cast<int32_t>(lib.highways[i].exits.size()));
    for (int32_t k = 0; k < h.exits.Count(); ++k) {
      // The reader and the writer name these differently: value is the written featureOffset, and
      // second is the written definition.
      EXPECT_EQ(h.exits[k].value, lib.highways[i].exits[k].featureOffset);
      EXPECT_EQ(h.exits[k].first, lib.highways[i].exits[k].first);
      EXPECT_EQ(h.exits[k].second, lib.highways[i].exits[k].definition);
    }
  }
}

TEST_P(Ky5RoundTrip, ExtraSectionAndNotices) {
  if (Version() < 6) {
    EXPECT_EQ(d.extraSectionOffset, 0);
    EXPECT_EQ(d.noticesOffset, 0);
    return;
  }
  EXPECT_EQ(d.extraSectionNumber, kKy5ExtraSectionNumber);
  ASSERT_TRUE(Ky5Seek(*s, layout.OptionalSection(d.extraSectionOffset)));
  tCategoryTable extra;
  ReadKy5ExtraSection(*s, extra);
  ASSERT_FALSE(Ky5Failed(*s));
  ASSERT_EQ(extra.categories.Count(), 5);
  for (int32_t c = 0; c < 5; ++c) {
    SCOPED_TRACE(c);
    const tFeatureCategory& category = extra.categories[c];
    ExpectText(category.major, lib.extra[c].major);
    ExpectText(category.minor, lib.extra[c].minor);
    EXPECT_EQ(category.airport, c == 0 ? 1 : 0);
    EXPECT_EQ(category.itemCount, static_cast<int32_t>(lib.extra[c].records.size()));
    // Each category stores its items three times, in three orders. The writer reports the orders
    // it chose, and the file is compared with them; a category with one record has the same list
    // three times.
    for (int32_t j = 0; j < 3; ++j) {
      const std::vector<int32_t>& order = written.extraOrder[c][j];
      for (int32_t n = 0; n < category.itemCount; ++n) {
        // The multiplication is done in 64 bits, so the position can't overflow the 32-bit index
        // type.
        ASSERT_TRUE(Ky5Seek(*s, category.subLists[j].position + int64_t{n} * kKy5ExtraItemBytes));
        tKy5LongShort item;
        ReadKy5LongShort(*s, item);
        EXPECT_EQ(item.value, written.recordOffsets[order[n]]);
        EXPECT_EQ(item.first, 0);
        ExpectRecord(*s, layout.Record(item.value), lib.records[order[n]]);
      }
    }
  }
  // The airports sorted three ways: by their identifiers ("ABC" < "KXYZ
  // ABC"), by name ("XYZ FIELD" vs "ZED"), by locality ("AVILLE" < "TOWN").
  EXPECT_EQ(written.extraOrder[0][0], (std::vector<int32_t>{kSecondAirport, kAirport}));
  // By name, XYZ FIELD comes before ZED, so the first airport leads here although it comes second
  // by identifier.
  EXPECT_EQ(written.extraOrder[0][1], (std::vector<int32_t>{kAirport, kSecondAirport}));
  EXPECT_EQ(written.extraOrder[0][2], (std::vector<int32_t>{kAirport, kSecondAirport}));

  ASSERT_TRUE(Ky5Seek(*s, layout.OptionalSection(d.noticesOffset)));
  tKy5Array<tKy5Notice> notices;
  ReadKy5Notices(*s, notices);
  ASSERT_EQ(notices.Count(), 2);
  EXPECT_EQ(notices[0].priority, 5);
  ExpectText(notices[0].text, "Notice one");
  EXPECT_EQ(notices[1].text.Length(), 300);
}

TEST_P(Ky5RoundTrip, TideSection) {
  if (Version() < 7) return;
  ASSERT_TRUE(Ky5Seek(*s, layout.OptionalSection(d.tideSectionOffset)));
  tKy5TideSection section;
  ReadKy5TideSection(*s, section);
  ASSERT_FALSE(Ky5Failed(*s));
  const ky5::tTides& t = lib.tides[0];
  // Nothing may seek between reading the section and the end check below, because that check uses
  // the position at which the reader stopped.
  EXPECT_EQ(section.lists[kTideStations].count, 2);
  EXPECT_EQ(section.lists[kTideConstants].count, 1);
  EXPECT_EQ(section.lists[kCurrentStations].count, 1);
  EXPECT_EQ(section.lists[kCurrentConstants].count, 1);
  EXPECT_EQ(section.lists[kTideYears].count, 2);
  // The section ends with its last record.
  EXPECT_EQ(section.lists[kTideYears].Position(2), Ky5Position(*s));

  ASSERT_TRUE(Ky5Seek(*s, section.lists[kTideStations].Position(0)));
  tTideStationRecord station;
  ReadTideStationRecord(*s, station);
  EXPECT_EQ(station.kind, 1);
  EXPECT_EQ(station.small[3], -4);
  EXPECT_FLOAT_EQ(station.fixed[0], 1.0f);
  EXPECT_FLOAT_EQ(station.fixed[1], -1.0f);
  EXPECT_EQ(Ky5Position(*s), section.lists[kTideStations].Position(1));
  // Read without a seek: the check before it has shown that the first station ended exactly where
  // the second begins.
  ReadTideStationRecord(*s, station);
  EXPECT_EQ(station.constants, 1);

  ASSERT_TRUE(Ky5Seek(*s, section.lists[kTideConstants].Position(0)));
  tTideConstants constants;
  ReadTideConstants(*s, constants);
  EXPECT_EQ(constants.first, 9);
  EXPECT_FLOAT_EQ(constants.second, 3.0f);
  EXPECT_EQ(constants.third, 11);
  EXPECT_FLOAT_EQ(constants.constituents[0].first, 1.0f);
  EXPECT_FLOAT_EQ(constants.constituents[0].second, -1.0f);
  EXPECT_FLOAT_EQ(constants.constituents[123].second, 6 / 65536.0f);
  EXPECT_EQ(Ky5Position(*s), section.lists[kTideConstants].Position(1));

  ASSERT_TRUE(Ky5Seek(*s, section.lists[kCurrentStations].Position(0)));
  tCurrentStationRecord current;
  ReadCurrentStationRecord(*s, current);
  EXPECT_EQ(current.small[7], -8);
  EXPECT_FLOAT_EQ(current.fixed[1], -2.0f);
  EXPECT_EQ(current.words[1], t.currentStations[0].words[1]);
  EXPECT_EQ(Ky5Position(*s), section.lists[kCurrentStations].Position(1));

  ASSERT_TRUE(Ky5Seek(*s, section.lists[kCurrentConstants].Position(0)));
  tCurrentConstants cc;
  ReadCurrentConstants(*s, cc);
  EXPECT_EQ(cc.fifth, 5);
  EXPECT_FLOAT_EQ(cc.fixed[1], 0.5f);
  EXPECT_FLOAT_EQ(cc.constituents[73].second, 8 / 65536.0f);
  EXPECT_EQ(Ky5Position(*s), section.lists[kCurrentConstants].Position(1));

  // Position(1) is the second year, 2025, the one whose flag and last constituent were set in the
  // sample; 65536 * 2 must read as 2.0.
  ASSERT_TRUE(Ky5Seek(*s, section.lists[kTideYears].Position(1)));
  tTideYearFactors year;
  ReadTideYearFactors(*s, year);
  EXPECT_EQ(year.year, 2025);
  EXPECT_EQ(year.flag, 1);
  EXPECT_FLOAT_EQ(year.constituents[127].first, 2.0f);
  EXPECT_FALSE(Ky5Failed(*s));
}

INSTANTIATE_TEST_SUITE_P(Versions, Ky5RoundTrip, testing::Values(2, 3, 4, 5, 6, 7, 8),
                         [](const testing::TestParamInfo<int32_t>& info) {
                           // Becomes the suffix of the test name, as in Version2. GoogleTest
                           // requires these suffixes to be unique and made of letters, digits and
                           // underscores.
                           return "Version" + std::to_string(info.param);
                         });

// ---- the writer's own rules --------------------------------------------------------------

TEST(Ky5Writer, RefusesWhatTheFormatCannotHold) {
  struct {
    const char* what;
    std::function<void(ky5::tLibrary&)> spoil;
  } cases[] = {
      {"version 9", [](ky5::tLibrary& l) { l.version = 9; }},
      {"a wide image", [](ky5::tLibrary& l) { l.images[0].variants[0] = Image(61, 1, 0); }},
      {"a definition of 2049 bytes",
       [](ky5::tLibrary& l) { l.definitions[0].variants[0] = tBytes(2049, 0); }},
      {"a long text", [](ky5::tLibrary& l) { l.name = std::string(20000, 'x'); }},
      {"a named name index entry first",
       [](ky5::tLibrary& l) { std::swap(l.nameIndex[0], l.nameIndex[1]); }},
      {"a grid with a missing block", [](ky5::tLibrary& l) { l.maps[0].grid.blocks.pop_back(); }},
      {"an item naming no record", [](ky5::tLibrary& l) { l.categories[0].items[0].record = 99; }},
      {"notices in version 5",
       [](ky5::tLibrary& l) {
         l.version = 5;
         l.notices = {{1, "n"}};
       }},
      {"tide years with a gap", [](ky5::tLibrary& l) { l.tides[0].years[1].year = 2030; }},
  };
  for (const auto& c : cases) {
    // A fresh sample for each case keeps the change made by one from causing the refusal of the
    // next.
    ky5::tLibrary lib = Sample(8);
    c.spoil(lib);
    const ky5::tWritten w = ky5::WriteLibrary(lib);
    EXPECT_FALSE(w.Ok()) << c.what;
    // A refused library must leave no bytes behind, not a partly written file.
    EXPECT_TRUE(w.bytes.empty()) << c.what;
  }
}

}  // namespace
}  // namespace ky5_round_trip_test
}  // namespace map
