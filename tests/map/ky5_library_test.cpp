// The library object on libraries made by our own writer: every field as
// written, the screen variant, symbol images shared in list 7, definitions
// shared between card libraries, the companion file, the definition cache,
// the name range, the extra section and every way a library is refused.
#include "map/ky5_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "host/model_table.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "ky5_fixture.h"
#include "map/ky5_records.h"
#include "storage/drive_device.h"
#include "storage/flash_client.h"
#include "storage/flash_fixture.h"

namespace map {
namespace ky5_library_test {
namespace {

namespace kf = ky5::features;
using map_test::Text;
using map_test::tFileBytes;
using map_test::Utf8;

// A point kind of the given category names.
ky5::tBytes PointKind(const std::string& major, const std::string& minor, int32_t version,
                      int32_t symbol = 2) {
  // Symbol 2 is the place of CITY in the image list of Basic(), so a kind made with the default
  // draws that image once the library's icon map is applied.
  kf::tDefinition d;
  d.type = 1;
  d.major = major;
  d.minor = minor;
  d.layer = 10;
  kf::tPoint p;
  p.masks = {0, 0x2};
  p.symbol = symbol;
  d.prototype = p;
  // The definition is encoded for one library version, so the version given here has to match the
  // library it is put in. A failed encoding is only recorded as a test failure, and the bytes are
  // still returned.
  const kf::tEncoded e = kf::EncodeDefinition(d, version);
  EXPECT_TRUE(e.Ok()) << e.error;
  return e.bytes;
}

// A line kind whose shape carries segment controls.
ky5::tBytes StreetKind(int32_t version) {
  kf::tDefinition d;
  d.type = 2;
  d.major = "Roads";
  d.minor = "Streets";
  kf::tLine l;
  l.masks = {0x20, 0x20};
  // Both the line and its vertex record carry masks. This kind makes segmentControlLines true,
  // while the point kinds of Basic() leave it false.
  l.vertexRecord.masks = {0x1 | 0x20, 0x10};
  d.prototype = l;
  const kf::tEncoded e = kf::EncodeDefinition(d, version);
  EXPECT_TRUE(e.Ok()) << e.error;
  return e.bytes;
}

// Makes a one-level picture: all w * h pixels hold the same value. The hot spot stays at 3, 4
// whatever the size, so it lies outside the smaller pictures. Tests tell pictures apart by their
// size.
ky5::tImage Image(int16_t w, int16_t h, uint8_t level) {
  ky5::tImage image;
  image.width = w;
  image.height = h;
  image.hotX = 3;
  image.hotY = 4;
  image.pixels.assign(static_cast<size_t>(w * h), level);
  return image;
}

// A small library: two point kinds, three images, one map, one category.
ky5::tLibrary Basic(int32_t version = 8) {
  ky5::tLibrary lib;
  lib.version = version;
  lib.name = "CARD";
  lib.second = "Second";
  lib.third = "3~4~5~2006";
  lib.corner1 = {100, 200};
  lib.corner2 = {300, 400};
  // Libraries before version 6 are left without a number of their own here, and the reader then
  // gives them one by device.
  if (version >= 6) lib.libraryNumber = 42;
  // FILL_TESTS stands in the middle on purpose: it gets no icon, so image numbers and icon numbers
  // differ after it. Images 0, 1 and 2 become icon 0, no symbol and icon 1.
  lib.images = {{"TOWN", {Image(5, 6, 7)}}, {"FILL_TESTS", {Image(1, 1, 1)}},
                {"CITY", {Image(2, 3, 9)}}};
  // The entry name, such as TOWNS, is what libraries are compared by when they share definitions.
  // The major and minor names inside the encoded kind are what categories show.
  lib.definitions = {{"TOWNS", {PointKind("Places", "Towns", version)}},
                     {"CITIES", {PointKind("Places", "Cities", version)}}};
  ky5::tMap m;
  m.flags = 0x09;
  m.corner1 = {10, 20};
  m.corner2 = {30, 40};
  m.unit = 4;
  m.outline = {{1, 2}, {3, 4}, {5, 6}};
  // The stored 512 is read back as 2.0, which is 512 / 256.
  m.scales[0].drawUpper = 512;
  m.scales[0].layers = {{10, 2}};
  m.grid.origin = {7, 8};
  m.grid.blocks = {ky5::tBlock{}};
  lib.maps = {m};
  lib.records = {ky5::tBytes{1, 2, 3, 4}, ky5::tBytes{5, 6}};
  ky5::tCategory cat;
  // These names must not show up after opening. The category lists definition 1, so the reader
  // should give it Places and Cities instead.
  cat.major = "ignored";
  cat.minor = "ignored";
  cat.definitions = {1};
  // The middle value of an item is an index into lib.records: ALPHA points at record 0 and BETA at
  // record 1. The writer turns it into the record's offset.
  cat.items = {{1, 0, "ALPHA"}, {1, 1, "BETA"}};
  lib.categories = {cat};
  ky5::tStreet street;
  street.name = "MAIN";
  // The street is appended after the two raw records and so becomes record 2, the index that
  // lib.streets names. Adding a raw record before it would shift that index.
  lib.records.push_back(street);
  lib.streets = {2};
  // The entry with an empty first text comes first, so the named range starts at entry 1 and holds
  // two of the three entries. Tests that count named entries rely on this order.
  lib.nameIndex = {{{"", "c", "r", "n"}, 1}, {{"Town", "", "", ""}, 2}, {{"Zed", "", "", ""}, 3}};
  // The text tables exist from version 3 on. In an older library the reader leaves their offsets
  // at 0.
  if (version >= 3) {
    lib.textA = {"first", "second"};
    lib.highways = {{1, {{11, 2, 1}}}};
  }
  return lib;
}

// For tests that need just the bytes. A test that also compares offsets calls WriteLibrary itself,
// since the result holds dataBase, recordArea and recordOffsets. EXPECT is used because ASSERT
// cannot return from a function with a value.
ky5::tBytes Write(const ky5::tLibrary& lib) {
  const ky5::tWritten w = ky5::WriteLibrary(lib);
  EXPECT_TRUE(w.Ok()) << w.error;
  return w.bytes;
}

// Symbol names and the icon list outlive a single library, so each test starts and ends with both
// emptied. A test that opens unrelated libraries in turn calls Forget() between them, otherwise
// icon numbers would carry on from the earlier ones.
class Ky5Library : public ::testing::Test {
 protected:
  void SetUp() override { Forget(); }
  void TearDown() override {
    Forget();
    // Undoes UseFamily(), so that the chosen model does not reach the next test.
    host::SetProgramFileName("");
  }
  // The two are cleared together because the shared symbol names stand for positions in the icon
  // list. Clearing one alone would leave names that point at missing or wrong images.
  static void Forget() {
    ResetKy5SharedSymbols();
    graphics::TheDisplay().ClearImageList(kMapIconList);
  }

  // A fresh library at list position number, opened from the bytes.
  tKy5LibraryRef Open(const ky5::tBytes& bytes, int16_t number, bool device0 = false,
                      tKy5Libraries before = {}) {
    // The list number is set before the stream is opened. It is the number
    // GetDefinitionOwnerNumber() reports when a later library takes a definition from this one,
    // and it is separate from description.libraryNumber.
    tKy5LibraryRef lib(HeapNew<tKY5Library>());
    lib->libraryNumber = number;
    tFileBytes f(bytes);
    lib->OpenStream(*f, device0, false, 0, before);
    return lib;
  }

  // Emulates a model of the aviation family, or one of another family.
  static void UseFamily(bool aviation) {
    // Takes the first model in the table whose family is 4, or the first whose family is not 4,
    // and selects it by its program name. ASSERT and FAIL leave only this helper, so the calling
    // test runs on after a failure here.
    for (int i = 0; i < host::ModelCount(); ++i) {
      if ((host::kModelTable[i].Family == 4) == aviation) {
        host::SetProgramFileName(host::kModelTable[i].Name);
        ASSERT_EQ(host::SelectModel() == 4, aviation);
        return;
      }
    }
    FAIL() << "no such model";
  }
};

// ---- opening ----------------------------------------------------------------------

TEST_F(Ky5Library, AWriterMadeLibraryOpensWithEveryFieldAsWritten) {
  const ky5::tLibrary spec = Basic(8);
  // The writer's result is kept whole because its dataBase, recordArea and recordOffsets are the
  // expected values further down.
  const ky5::tWritten w = ky5::WriteLibrary(spec);
  ASSERT_TRUE(w.Ok()) << w.error;
  tKy5LibraryRef lib = Open(w.bytes, 0);
  ASSERT_TRUE(lib->IsUsable());
  tFileBytes f(w.bytes, 8);

  EXPECT_EQ(lib->header.version, 8);
  EXPECT_EQ(lib->dataBase, w.dataBase);
  EXPECT_EQ(lib->recordArea, w.recordArea);
  EXPECT_EQ(Utf8(lib->description.name), "CARD");
  EXPECT_EQ(Utf8(lib->description.third), "3~4~5~2006");
  EXPECT_EQ(lib->description.corner1.northing, 100);
  EXPECT_EQ(lib->description.corner2.easting, 400);
  EXPECT_EQ(lib->description.libraryNumber, 42);
  EXPECT_EQ(lib->variant, 0);
  EXPECT_EQ(lib->definitionCount, 2);
  EXPECT_EQ(lib->searchValue, 39);
  EXPECT_FALSE(lib->isBackground);
  EXPECT_FALSE(lib->segmentControlLines);
  EXPECT_EQ(lib->iconLibraryNumber, 0);
  EXPECT_EQ(lib->guidanceRecord, -1);

  // The map index, its block grid offset made absolute.
  ASSERT_EQ(lib->mapIndexCount, 1);
  // The block grid is reached by seeking straight to blockGridOffset, which works only if opening
  // has already added the base to the stored offset. The origin 7, 8 proves that the right place
  // was found.
  const tMapIndexEntry& m = lib->mapIndex[0];
  EXPECT_EQ(m.unit, 4);
  EXPECT_EQ(m.outline.Count(), 3);
  EXPECT_FLOAT_EQ(m.drawUpper, 2.0f);
  ASSERT_EQ(m.layers.Count(), 1);
  EXPECT_EQ(m.layers[0].passes, 2);
  EXPECT_TRUE(lib->markedMaps);
  tBlockArray grid;
  ASSERT_TRUE(Ky5Seek(*f, m.blockGridOffset));
  ReadBlockArray(*f, grid);
  EXPECT_FALSE(Ky5Failed(*f));
  EXPECT_EQ(grid.origin.northing, 7);
  EXPECT_EQ(grid.origin.easting, 8);

  // The category takes its names from its definition; its items follow.
  ASSERT_EQ(lib->categoryCount, 1);
  // The specification calls this category "ignored" twice. Places and Cities come from definition
  // 1, the one it lists.
  const tFeatureCategory& c = lib->categories[0];
  EXPECT_EQ(Utf8(c.major), "Places");
  EXPECT_EQ(Utf8(c.minor), "Cities");
  EXPECT_EQ(c.itemCount, 2);
  EXPECT_EQ(c.subListCount, 1);
  // An ordinary category has a single sub-list with flags 0 and is not marked as airport.
  // Categories from an extra section have three sub-lists with flags of their own.
  EXPECT_EQ(c.subLists[0].flags, 0);
  EXPECT_EQ(c.airport, 0);
  tKy5NameRecord item;
  ASSERT_TRUE(Ky5Seek(*f, c.subLists[0].position));
  ReadKy5NameRecord(*f, item);
  EXPECT_EQ(Utf8(item.name), "ALPHA");
  EXPECT_EQ(item.offset, w.recordOffsets[0]);

  // The sorted list: its count and where its first int32 lies.
  EXPECT_EQ(lib->description.sortedListCount, 2);
  int32_t record = 0;
  // Basic() has one street, yet the count is 2. The int32 that lies 4 bytes into the list is the
  // offset of record 2, the street.
  ASSERT_TRUE(Ky5Seek(*f, lib->description.sortedListOffset + 4));
  f->ReadInt(record);
  EXPECT_EQ(record, w.recordOffsets[2]);

  // The name range starts at the first entry with a first text.
  EXPECT_EQ(lib->namedEntryCount, 2);
  tNameIndexEntry entry;
  // Entries are counted from the start of the named range, not of the whole index. Number 0 is
  // therefore Town, the second entry written, and number 1 is Zed.
  ASSERT_TRUE(lib->ReadNamedEntry(*f, 0, entry));
  EXPECT_EQ(Utf8(entry.texts[0]), "Town");
  ASSERT_TRUE(lib->ReadNamedEntry(*f, 1, entry));
  EXPECT_EQ(Utf8(entry.texts[0]), "Zed");
  EXPECT_EQ(entry.number, 3);

  // Text table A: its offsets, then its texts.
  int32_t offset = 0;
  // The offsets are int32 values, so the one for the second text lies 4 bytes in. It counts from
  // textTableAData, not from the start of the file.
  ASSERT_TRUE(Ky5Seek(*f, lib->description.textTableAOffset + 4));
  f->ReadInt(offset);
  tString text;
  ASSERT_TRUE(Ky5Seek(*f, lib->textTableAData + offset));
  ReadKy5String(*f, text);
  EXPECT_EQ(Utf8(text), "second");
  // Text table B: the highway record after its offsets.
  ASSERT_TRUE(Ky5Seek(*f, lib->textTableBData));
  tKy5HighwayRecord highway;
  ReadKy5HighwayRecord(*f, highway);
  ASSERT_EQ(highway.exits.Count(), 1);
  EXPECT_EQ(highway.exits[0].value, 11);
}

TEST_F(Ky5Library, AStatedSizeThatDoesNotAddUpOpensOnlyWhereTheDeviceToleratesIt) {
  ky5::tWritten w = ky5::WriteLibrary(Basic(8));
  ASSERT_TRUE(w.Ok()) << w.error;
  // One extra byte makes the file longer than the size it states, while everything inside remains
  // as written. The refusal can therefore come only from the size check.
  w.bytes.push_back(0);
  EXPECT_FALSE(Open(w.bytes, 0)->IsUsable());
  tKy5LibraryRef lib(HeapNew<tKY5Library>());
  // The flag has to be set before OpenStream, which does the check. That is why the library is
  // built here by hand and not through Open().
  lib->sizeMismatchTolerated = true;
  tFileBytes f(w.bytes);
  lib->OpenStream(*f, false, false, 0, {});
  ASSERT_TRUE(lib->IsUsable());
  EXPECT_EQ(Utf8(lib->description.name), "CARD");
  EXPECT_EQ(lib->definitionCount, 2);
}

TEST_F(Ky5Library, OlderVersionsNumberTheLibraryByDeviceAndHaveNoTextTablesBelowThree) {
  const ky5::tBytes v5 = Write(Basic(5));
  // Version 5 stores no number, so a card library at list position 0 gets 1000 and the same bytes
  // on device 0 get 100.
  EXPECT_EQ(Open(v5, 0, false)->description.libraryNumber, 1000);
  Forget();
  tKy5LibraryRef rom = Open(v5, 0, true);
  EXPECT_EQ(rom->description.libraryNumber, 100);
  EXPECT_EQ(rom->searchValue, 6);
  Forget();
  tKy5LibraryRef old = Open(Write(Basic(2)), 0);
  ASSERT_TRUE(old->IsUsable());
  EXPECT_EQ(old->searchValue, 8);
  EXPECT_EQ(old->textTableAData, 0);
  EXPECT_EQ(old->textTableBData, 0);
  EXPECT_EQ(old->description.textTableAOffset, 0);
}

TEST_F(Ky5Library, TheBackgroundMapIsKnownByNameOnDeviceZeroOnly) {
  for (const char* name : {"BakRom1", "Vantor-Bak-Rom2"}) {
    ky5::tLibrary spec = Basic();
    spec.name = name;
    // The same bytes are opened both ways, so the device flag alone makes the difference: a
    // matching name on a card does not make a background map.
    const ky5::tBytes bytes = Write(spec);
    EXPECT_TRUE(Open(bytes, 0, true)->isBackground) << name;
    Forget();
    EXPECT_FALSE(Open(bytes, 0, false)->isBackground) << name;
    Forget();
  }
}

TEST_F(Ky5Library, LineKindsWithSegmentControlsAreNoted) {
  ky5::tLibrary spec = Basic();
  // The street kind follows two point kinds, so the check has to look beyond the first definition.
  spec.definitions.push_back({"STREETS", {StreetKind(8)}});
  tKy5LibraryRef lib = Open(Write(spec), 0);
  ASSERT_TRUE(lib->IsUsable());
  EXPECT_TRUE(lib->segmentControlLines);
}

// ---- screen variant ----------------------------------------------------------------

TEST_F(Ky5Library, TheVariantNearestTheScreenWithinSixtyOneIsChosen) {
  struct tCase {
    const char* what;
    std::vector<ky5::tVariant> variants;
    int16_t chosen;
  };
  // The screen is 180 x 240 and each direction is measured on its own. 241 x 301 is 61 off in both
  // and is taken, although the sum is 122; 180 x 302 fits in width but is 62 off in height and is
  // refused. Of the two in one case, 176 x 200 is 4 and 40 off and 182 x 238 is 2 and 2 off, so
  // index 1 wins.
  const tCase cases[] = {
      {"the screen's own size", {{180, 240, 0, 4}}, 0},
      {"nearest 120 x 160 (60 and 80 off)", {{120, 160, 0, 4}}, -1},
      {"61 off both ways", {{241, 301, 0, 4}}, 0},
      {"62 off", {{180, 302, 0, 4}}, -1},
      {"the nearer of two", {{176, 200, 0, 4}, {182, 238, 0, 4}}, 1},
      {"a flagged variant", {{180, 240, 1, 4}}, -1},
      {"a variant of another kind", {{180, 240, 0, 3}}, -1},
  };
  for (const tCase& c : cases) {
    ky5::tLibrary spec = Basic();
    spec.variants = c.variants;
    const size_t n = c.variants.size();
    // Images and definitions hold one item per variant. Without the copies, a definition would
    // lack an item in the chosen variant, and the library would be refused for that reason
    // instead.
    for (ky5::tImageEntry& e : spec.images) e.variants.resize(n, e.variants[0]);
    for (ky5::tDefinitionEntry& e : spec.definitions) e.variants.resize(n, e.variants[0]);
    tKy5LibraryRef lib = Open(Write(spec), 0);
    EXPECT_EQ(lib->variant, c.chosen) << c.what;
    // A library without a fitting variant keeps -1 and is not usable; there is no fallback to the
    // closest one.
    EXPECT_EQ(lib->IsUsable(), c.chosen >= 0) << c.what;
    Forget();
  }
}

// ---- symbol images -----------------------------------------------------------------

TEST_F(Ky5Library, ImagesGoToTheIconListOnceByNameAndFillTestsIsNone) {
  tKy5LibraryRef first = Open(Write(Basic()), 0);
  ASSERT_TRUE(first->IsUsable());
  ASSERT_EQ(first->iconMap.Count(), 3);
  EXPECT_EQ(first->iconMap[0], 0);
  EXPECT_EQ(first->iconMap[1], kNoMapSymbol);  // FILL_TESTS
  EXPECT_EQ(first->iconMap[2], 1);
  // Three images make two shared symbols, because FILL_TESTS takes no place in the icon list.
  EXPECT_EQ(Ky5SymbolCount(), 2);
  int16_t w = 0, h = 0;
  ASSERT_EQ(graphics::TheDisplay().GetImageSize(kMapIconList, 0, &w, &h), 0);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 6);

  // A second library with one of the names and a new one.
  ky5::tLibrary spec = Basic();
  // CITY has another size here, 9 x 9 against 2 x 3, so the width read at the end shows whose
  // picture was kept. The first library's stays, and NEW takes the next free icon, 2.
  spec.images = {{"NEW", {Image(4, 4, 1)}}, {"CITY", {Image(9, 9, 9)}}};
  tKy5LibraryRef second = Open(Write(spec), 1);
  ASSERT_EQ(second->iconMap.Count(), 2);
  EXPECT_EQ(second->iconMap[0], 2);
  EXPECT_EQ(second->iconMap[1], 1);  // CITY of the first library
  EXPECT_EQ(Ky5SymbolCount(), 3);
  ASSERT_EQ(graphics::TheDisplay().GetImageSize(kMapIconList, 1, &w, &h), 0);
  EXPECT_EQ(w, 2);
}

TEST_F(Ky5Library, ImagesWithoutAPictureOrAPairDrawNothing) {
  ky5::tLibrary spec = Basic();
  // The second variant is 80 and 140 off the screen, so variant 0 is chosen. It is there to make
  // each image entry need two pictures.
  spec.variants = {{180, 240, 0, 4}, {100, 100, 0, 4}};
  // ONLY has no picture at all. It maps to no symbol and uses up no icon number, so BOTH still
  // gets icon 0. Unlike a definition without an item, this does not make the library unusable.
  spec.images = {{"ONLY", {}}, {"BOTH", {Image(2, 2, 1), Image(1, 1, 1)}}};
  for (ky5::tDefinitionEntry& e : spec.definitions) e.variants.resize(2, e.variants[0]);
  tKy5LibraryRef lib = Open(Write(spec), 0);
  ASSERT_TRUE(lib->IsUsable());
  EXPECT_EQ(lib->iconMap[0], kNoMapSymbol);
  EXPECT_EQ(lib->iconMap[1], 0);
}

TEST_F(Ky5Library, SymbolsMapThroughTheIconMapsAndOutsideThemToNone) {
  tKy5LibraryRef lib = Open(Write(Basic()), 0);
  ASSERT_TRUE(lib->IsUsable());
  EXPECT_EQ(lib->MapSymbol(-1, 0), kNoMapSymbol);
  // Bit 15 is not part of the image index: 0x8002 means image 2, which is CITY with icon 1, and
  // 0x8001 means FILL_TESTS, which has none. The casts are needed because symbols are signed
  // 16-bit numbers.
  EXPECT_EQ(lib->MapSymbol(static_cast<int16_t>(0x8002), 0), 1);
  EXPECT_EQ(lib->MapSymbol(static_cast<int16_t>(0x8001), 0), kNoMapSymbol);
  EXPECT_EQ(lib->MapSymbol(static_cast<int16_t>(0x8003), 0), kNoMapSymbol);  // past the map
  EXPECT_EQ(lib->MapSymbol(static_cast<int16_t>(0xFFFE), 0), kNoMapSymbol);
  EXPECT_EQ(lib->MapSymbol(0, 1), 0);
  EXPECT_EQ(lib->MapSymbol(3, 1), kNoMapSymbol);
  // Without a definition there is no map: the number itself.
  EXPECT_EQ(lib->MapSymbol(7, 5), 7);
}

// ---- definitions ---------------------------------------------------------------------

TEST_F(Ky5Library, CardLibrariesShareADefinitionOfTheSameName) {
  tKy5LibraryRef first = Open(Write(Basic()), 0);
  ky5::tLibrary spec = Basic();
  // With a single image of its own, the second library could not resolve symbol 2. The check
  // further down therefore succeeds only through the owner's icon map.
  spec.images = {{"OWN", {Image(1, 1, 1)}}};
  spec.definitions = {{"OTHER", {PointKind("A", "B", 8)}},
                      {"CITIES", {PointKind("Places", "Cities", 8)}}};
  const tKy5LibraryRef list[] = {first};
  tKy5LibraryRef second = Open(Write(spec), 1, false, list);
  ASSERT_TRUE(second->IsUsable());
  // OTHER is the library's own definition and keeps its hash. CITIES was found in the first
  // library, so its hash becomes 0 and the entry refers to the first library's bytes.
  EXPECT_NE(second->definitionHashes[0], 0);
  EXPECT_EQ(second->definitionHashes[1], 0);
  // At(0) is compared as an address: both entries point at the same memory, not at equal copies.
  EXPECT_EQ(second->definitionData[1].At(0), first->definitionData[1].At(0));
  EXPECT_EQ(second->GetDefinitionOwnerNumber(1), 0);
  EXPECT_EQ(second->GetDefinitionOwnerNumber(0), 1);
  // Its symbols resolve through the owner's images.
  EXPECT_EQ(second->MapSymbol(2, 1), first->iconMap[2]);
  EXPECT_EQ(second->MapSymbol(0, 0), second->iconMap[0]);
  EXPECT_EQ(first->definitionHashes[1], Ky5NameHash("CITIES", 6));

  // A nameless definition hashes to 0, the mark of a shared entry: it takes
  // nothing from one.
  ky5::tLibrary nameless = Basic();
  nameless.definitions = {{"", {PointKind("Own", "Kind", 8)}}};
  // The second library's CITIES entry has hash 0 because it is shared, the same value a nameless
  // definition gets. If 0 counted as a match, the third library would take that entry and show
  // Cities instead of Kind.
  const tKy5LibraryRef both[] = {first, second};
  tKy5LibraryRef third = Open(Write(nameless), 2, false, both);
  ASSERT_TRUE(third->IsUsable());
  EXPECT_EQ(third->GetDefinitionOwnerNumber(0), 2);
  EXPECT_EQ(Utf8(third->GetFeatureDefinition(0)->minor), "Kind");
}

TEST_F(Ky5Library, ADeviceZeroLibraryNeverShares) {
  const ky5::tBytes bytes = Write(Basic());
  struct tCase {
    const char* what;
    bool firstOnDevice0, secondOnDevice0;
  };
  for (const tCase c : {tCase{"card after device 0", true, false},
                        tCase{"device 0 after card", false, true}}) {
    tKy5LibraryRef first = Open(bytes, 0, c.firstOnDevice0);
    const tKy5LibraryRef list[] = {first};
    // Both libraries come from the same bytes, so every definition name matches and only the
    // device can keep them apart. Different data addresses show that each holds its own copy.
    tKy5LibraryRef second = Open(bytes, 1, c.secondOnDevice0, list);
    ASSERT_TRUE(second->IsUsable()) << c.what;
    EXPECT_NE(second->definitionHashes[0], 0) << c.what;
    EXPECT_NE(second->definitionData[0].At(0), first->definitionData[0].At(0)) << c.what;
    Forget();
  }
  // Bit 7 of the first character makes a device-0 hash differ.
  tKy5LibraryRef rom = Open(bytes, 0, true);
  // The array has no terminating zero, so the length 5 is passed with it. The cast is needed
  // because 'T' | 0x80 is an int that does not fit a signed char.
  const char marked[] = {static_cast<char>('T' | 0x80), 'O', 'W', 'N', 'S'};
  EXPECT_EQ(rom->definitionHashes[0], Ky5NameHash(marked, 5));
}

TEST_F(Ky5Library, OnlyLibrariesOfTheSameFormatAgeShare) {
  tKy5LibraryRef old = Open(Write(Basic(2)), 0);
  // The dividing line lies between versions 2 and 3. Version 2 shares with neither 8 nor 3, while
  // version 5 does take a definition from version 8.
  const tKy5LibraryRef list[] = {old};
  tKy5LibraryRef newer = Open(Write(Basic(8)), 1, false, list);
  ASSERT_TRUE(newer->IsUsable());
  EXPECT_NE(newer->definitionHashes[0], 0);
  tKy5LibraryRef v3 = Open(Write(Basic(3)), 2, false, std::span(list));
  EXPECT_NE(v3->definitionHashes[0], 0);
  const tKy5LibraryRef list2[] = {newer};
  tKy5LibraryRef v5 = Open(Write(Basic(5)), 1, false, list2);
  EXPECT_EQ(v5->definitionHashes[0], 0);
  // A shared entry keeps the version of the library it came from. The bytes are in that library's
  // layout, so decoding them as version 5 would misread them.
  EXPECT_EQ(v5->definitionVersions[0], 8);
}

TEST_F(Ky5Library, DefinitionsAreDecodedOnDemandThroughAOneEntryCache) {
  tKy5LibraryRef lib = Open(Write(Basic()), 3);
  // There are two definitions, so 0x8005 and 77 both name none of them, with or without bit 15.
  // Such numbers give definition 0, not an empty reference.
  tKy5DefinitionRef zero = lib->GetFeatureDefinition(0x8005);
  ASSERT_TRUE(zero);
  EXPECT_EQ(Utf8(zero->minor), "Towns");
  EXPECT_EQ(lib->GetFeatureDefinition(0).Get(), zero.Get());
  EXPECT_EQ(lib->GetFeatureDefinition(77).Get(), zero.Get());
  // Decoding definition 1 pushes definition 0 out of the cache, so asking for 0 again builds a new
  // object. The reference still held in zero keeps the old object alive, so its address cannot be
  // used again and the comparison is reliable.
  tKy5DefinitionRef one = lib->GetFeatureDefinition(1);
  ASSERT_TRUE(one);
  EXPECT_EQ(Utf8(one->minor), "Cities");
  EXPECT_NE(lib->GetFeatureDefinition(0).Get(), zero.Get());

  // Another library of the same number does not get this one's definition.
  ky5::tLibrary spec = Basic();
  spec.definitions = {{"X", {PointKind("Other", "Kind", 8)}}};
  // The first library has just had its definition 0 decoded. Here the same list number 3 and the
  // same index 0 are asked of another object, so a cache that compared only those two would return
  // Towns.
  tKy5LibraryRef again = Open(Write(spec), 3);
  tKy5DefinitionRef other = again->GetFeatureDefinition(0);
  ASSERT_TRUE(other);
  EXPECT_EQ(Utf8(other->minor), "Kind");
}

TEST_F(Ky5Library, ADefinitionLongerThanItsReadableBytesKeepsOnlyThose) {
  ky5::tLibrary spec = Basic();
  // Makes the file longer than the 4000 bytes claimed below, so the limit that applies is
  // kKy5MostDefinitionBytes and not the end of the file.
  spec.records.push_back(ky5::tBytes(5000, 0));
  const ky5::tWritten w = ky5::WriteLibrary(spec);
  ASSERT_TRUE(w.Ok()) << w.error;
  ky5::tBytes bytes = w.bytes;
  // The size of the first definition's pair becomes 4000.
  tFileBytes f(bytes, 8);
  tKy5Description d;
  ASSERT_TRUE(Ky5Seek(*f, 44));
  ReadKy5Description(*f, d);
  // The size lies 19 bytes into the definition table: 5 bytes, then a length byte and the 5
  // characters of TOWNS, then 8 more. The table offset is relative to dataBase. A change to the
  // first definition's name in Basic() moves this position.
  const size_t pairSize = static_cast<size_t>(w.dataBase + d.definitionTableOffset) + 1 + 4 +
                          1 + std::strlen("TOWNS") + 4 + 4;
  const int32_t size = 4000;
  std::memcpy(&bytes[pairSize], &size, 4);

  tKy5LibraryRef lib = Open(bytes, 0);
  ASSERT_TRUE(lib->IsUsable());
  EXPECT_EQ(lib->definitionData[0].Count(), kKy5MostDefinitionBytes);
  // The kind still decodes, because its real bytes come first and the surplus after them is not
  // needed.
  tKy5DefinitionRef zero = lib->GetFeatureDefinition(0);
  ASSERT_TRUE(zero);
  EXPECT_EQ(Utf8(zero->minor), "Towns");
}

// ---- companion -----------------------------------------------------------------------

TEST_F(Ky5Library, ACompanionGivesVariantsImagesDefinitionsAndMapIndex) {
  ky5::tLibrary companion = Basic();
  companion.images = {{"HDR", {Image(1, 1, 1)}}};
  companion.definitions = {{"HDR", {PointKind("From", "Companion", 8)}}};
  companion.maps[0].unit = 9;
  // With no categories in the companion, the one found after both steps must come from the library
  // itself.
  companion.categories.clear();
  ky5::tLibrary main = Basic();
  const ky5::tWritten hdr = ky5::WriteLibrary(companion);
  ASSERT_TRUE(hdr.Ok());

  tKy5LibraryRef lib(HeapNew<tKY5Library>());
  tFileBytes first(hdr.bytes);
  // A companion takes two calls on the same object: first its own stream, with 1 as the fourth
  // argument, then the library's stream, with true as the third. What the first call read is kept
  // if the two belong together.
  lib->OpenStream(*first, false, false, 1, {});
  ASSERT_TRUE(lib->IsUsable());
  // A companion's block grid offset is used as read.
  const int32_t asRead = lib->mapIndex[0].blockGridOffset;
  // The stored offset counts from a base, so it is smaller than afterOutline, a position in the
  // file. Once made absolute it is the larger of the two, which is how the next test tells them
  // apart.
  EXPECT_LT(asRead, lib->mapIndex[0].afterOutline);
  tFileBytes second(Write(main));
  lib->OpenStream(*second, false, true, 0, {});
  ASSERT_TRUE(lib->IsUsable());
  // The library itself has two definitions and three images. One of each shows that the
  // companion's were kept, as does the unit 9 in the map index.
  EXPECT_EQ(lib->definitionCount, 1);
  EXPECT_EQ(lib->iconMap.Count(), 1);
  EXPECT_EQ(lib->mapIndex[0].unit, 9);
  EXPECT_EQ(lib->mapIndex[0].blockGridOffset, asRead);
  // The categories are the library's, named by the companion's definitions.
  ASSERT_EQ(lib->categoryCount, 1);
  // The library's category lists definition 1, but the companion has only definition 0. The number
  // falls outside the range and gives definition 0, hence the name Companion.
  EXPECT_EQ(Utf8(lib->categories[0].minor), "Companion");
  EXPECT_EQ(lib->categories[0].itemCount, 2);
  EXPECT_EQ(lib->namedEntryCount, 2);
  EXPECT_NE(lib->textTableAData, 0);
}

TEST_F(Ky5Library, ACompanionOfOtherTextsIsNotUsed) {
  ky5::tLibrary companion = Basic();
  // One differing description text is enough to set the companion aside. The library then supplies
  // its own two definitions and its own map index, with the block grid offset made absolute.
  companion.third = "other";
  companion.definitions = {{"HDR", {PointKind("From", "Companion", 8)}}};
  tKy5LibraryRef lib(HeapNew<tKY5Library>());
  tFileBytes first(Write(companion));
  lib->OpenStream(*first, false, false, 1, {});
  tFileBytes second(Write(Basic()));
  lib->OpenStream(*second, false, true, 0, {});
  ASSERT_TRUE(lib->IsUsable());
  EXPECT_EQ(lib->definitionCount, 2);
  EXPECT_EQ(Utf8(lib->categories[0].minor), "Cities");
  EXPECT_GT(lib->mapIndex[0].blockGridOffset, lib->mapIndex[0].afterOutline);
}

// ---- name index ---------------------------------------------------------------------

TEST_F(Ky5Library, TheNameRangeOfEmptyAndUnnamedIndexesIsEmpty) {
  ky5::tLibrary none = Basic();
  none.nameIndex.clear();
  tKy5LibraryRef lib = Open(Write(none), 0);
  ASSERT_TRUE(lib->IsUsable());
  EXPECT_EQ(lib->namedEntryCount, 0);
  EXPECT_EQ(lib->namedEntryOffsets, 0);

  ky5::tLibrary unnamed = Basic();
  // The index has entries, but none with a first text, so it gives the same empty range as an
  // index without entries: count 0 and offset 0.
  unnamed.nameIndex = {{{"", "a", "", ""}, 1}, {{"", "b", "", ""}, 2}};
  lib = Open(Write(unnamed), 0);
  EXPECT_EQ(lib->namedEntryCount, 0);
  EXPECT_EQ(lib->namedEntryOffsets, 0);

  ky5::tLibrary named = Basic();
  // With no unnamed entry in front, the range covers the index from its first entry.
  named.nameIndex = {{{"A", "", "", ""}, 1}, {{"B", "", "", ""}, 2}};
  lib = Open(Write(named), 0);
  EXPECT_EQ(lib->namedEntryCount, 2);
}

// ---- extra section --------------------------------------------------------------------

// A library whose categories come from its extra section of n blocks.
ky5::tLibrary Aviation(int32_t blocks) {
  ky5::tLibrary spec = Basic();
  spec.categories.clear();
  // Makes the writer put out the section even when there are no blocks, which the case of 0 blocks
  // needs.
  spec.emptyExtraSection = true;
  for (int32_t i = 0; i < blocks; ++i) {
    ky5::tExtraCategory c;
    c.major = i == 0 ? "Aviation" : "Group";
    c.minor = i == 0 ? "Airports" : std::to_string(i);
    // Block 1 stays without records, so that an empty block between filled ones is covered too.
    if (i != 1) c.records = {0, 1};
    spec.extra.push_back(c);
  }
  return spec;
}

TEST_F(Ky5Library, ExtraSectionsOfNoneSomeAndMoreThanFiveBlocks) {
  UseFamily(true);
  // There are five categories whatever the section holds: with 0 or 3 blocks the rest stay empty,
  // and with 7 the last two are dropped.
  for (int32_t blocks : {0, 3, 7}) {
    const ky5::tWritten w = ky5::WriteLibrary(Aviation(blocks));
    ASSERT_TRUE(w.Ok()) << w.error;
    tKy5LibraryRef lib = Open(w.bytes, 0);
    ASSERT_TRUE(lib->IsUsable()) << blocks;
    ASSERT_EQ(lib->categoryCount, 5) << blocks;
    for (int32_t i = 0; i < 5; ++i) {
      const tFeatureCategory& c = lib->categories[i];
      EXPECT_EQ(c.definition, -1);
      if (i >= blocks) {
        EXPECT_TRUE(c.major.IsEmpty() && c.minor.IsEmpty()) << blocks << " " << i;
        EXPECT_EQ(c.itemCount, 0);
        EXPECT_EQ(c.subListCount, 0);
        continue;
      }
      EXPECT_EQ(c.subListCount, 3);
      EXPECT_EQ(c.itemCount, i == 1 ? 0 : 2) << blocks << " " << i;
      EXPECT_EQ(c.airport, i == 0 ? 1 : 0);
      for (int32_t j = 0; j < 3; ++j) {
        // The low bits hold the block's number counted from 1, and the high bits tell the three
        // sub-lists apart. The third sub-list of block 2 has 0x80 | 3 = 0x83.
        EXPECT_EQ(c.subLists[j].flags, (j == 0 ? 0 : j == 1 ? 0x40 : 0x80) | (i + 1));
        if (i == 1) {
          EXPECT_EQ(c.subLists[j].position, 0);
          continue;
        }
        // The sub-list's first item is the record its order puts first.
        tFileBytes f(w.bytes);
        tKy5LongShort item;
        ASSERT_TRUE(Ky5Seek(*f, c.subLists[j].position));
        ReadKy5LongShort(*f, item);
        // Each sub-list has an order of its own. extraOrder gives the record that the writer put
        // first in sub-list j of block i, and recordOffsets turns it into the offset stored in the
        // file.
        EXPECT_EQ(item.value, w.recordOffsets[w.extraOrder[i][j][0]]);
      }
    }
    Forget();
  }
}

TEST_F(Ky5Library, ExtraSectionNumberTwoHundredServesEveryModel) {
  for (bool aviation : {true, false}) {
    UseFamily(aviation);
    for (int32_t number : {199, 200, 201}) {
      ky5::tLibrary spec = Aviation(1);
      spec.extraSectionNumber = number;
      tKy5LibraryRef lib = Open(Write(spec), 0);
      // A number above 200 needs a model of the aviation family, 200 opens on both, and 199 opens
      // on both but with its section left out.
      const bool refused = number == 201 && !aviation;
      EXPECT_EQ(lib->IsUsable(), !refused) << aviation << " " << number;
      if (refused) continue;
      // Below 200 there is no extra section, so no categories either.
      EXPECT_EQ(lib->categoryCount, number < 200 ? 0 : 5) << number;
      EXPECT_EQ(lib->description.extraSectionNumber, number < 200 ? 0 : number);
      Forget();
    }
  }
}

TEST_F(Ky5Library, NoticesAndTideSectionBecomeAbsoluteEachOnItsOwn) {
  ky5::tLibrary spec = Basic();
  spec.notices = {{3, "Notice"}};
  const ky5::tWritten w = ky5::WriteLibrary(spec);
  ASSERT_TRUE(w.Ok());
  tKy5LibraryRef lib = Open(w.bytes, 0);
  ASSERT_TRUE(lib->IsUsable());
  // This library has notices but neither an extra nor a tide section. A missing section must keep
  // offset 0: adding the base to it would make it look present.
  EXPECT_EQ(lib->description.extraSectionOffset, 0);
  EXPECT_EQ(lib->description.tideSectionOffset, 0);
  tFileBytes f(w.bytes);
  tKy5Array<tKy5Notice> notices;
  ASSERT_TRUE(Ky5Seek(*f, lib->description.noticesOffset));
  ReadKy5Notices(*f, notices);
  ASSERT_EQ(notices.Count(), 1);
  EXPECT_EQ(Utf8(notices[0].text), "Notice");
}

// ---- refusals ---------------------------------------------------------------------------

TEST_F(Ky5Library, EveryFailingStepLeavesNoDefinitions) {
  // The case numbered 201 is refused only on a model outside the aviation family, so the family is
  // set before the cases run.
  UseFamily(false);
  struct tCase {
    const char* what;
    std::function<ky5::tBytes()> make;
  };
  const tCase cases[] = {
      {"a header checksum off by one",
       [] {
         ky5::tBytes b = Write(Basic());
         b[24] ^= 1;
         return b;
       }},
      {"an extra section numbered 201 on a unit of another family",
       [] {
         ky5::tLibrary spec = Aviation(1);
         spec.extraSectionNumber = 201;
         return Write(spec);
       }},
      {"no screen variant",
       [] {
         ky5::tLibrary spec = Basic();
         spec.variants = {{120, 160, 0, 4}};
         return Write(spec);
       }},
      {"a definition without an item in the variant",
       [] {
         ky5::tLibrary spec = Basic();
         // The writer accepts an entry without an item, so it is the reader that has to refuse it.
         spec.definitions.push_back({"EMPTY", {}});
         return Write(spec);
       }},
      {"no definitions",
       [] {
         ky5::tLibrary spec = Basic();
         spec.definitions.clear();
         // The category refers to a definition, so it goes along with the definitions and only
         // their absence is tested.
         spec.categories.clear();
         return Write(spec);
       }},
      {"a line naming definitions before version 6",
       [] {
         kf::tDefinition d;
         d.type = 2;
         kf::tLine l;
         l.masks = {0, 0x800};
         l.nameDefinitions = {0};
         d.prototype = l;
         // Our writer refuses it before version 6: the version-6 item
         // without its flags C byte (after 20 bytes of empty names).
         ky5::tBytes item = kf::EncodeDefinition(d, 6).bytes;
         item.erase(item.begin() + 20);
         ky5::tLibrary spec = Basic(5);
         spec.definitions.push_back({"NAMED", {item}});
         return Write(spec);
       }},
      {"a category of more than 1000 definitions",
       [] {
         ky5::tLibrary spec = Basic();
         // All 1001 entries name definition 0, which exists, so the number of entries is the only
         // thing wrong.
         spec.categories[0].definitions.assign(1001, 0);
         return Write(spec);
       }},
      {"a category table beyond the file",
       [] {
         const ky5::tWritten w = ky5::WriteLibrary(Basic());
         ky5::tBytes b = w.bytes;
         // Description field 17 (the category table's offset).
         tFileBytes f(b, 8);
         Ky5Seek(*f, 44);
         tKy5Description d;
         ReadKy5Description(*f, d);
         // The description starts at 44. Three texts follow, each a length byte and its characters
         // (4, 6 and 10), then 16 bytes of corners and twelve int32 fields, which gives 131. The
         // comparison below fails if the texts in Basic() or the layout change.
         const size_t at = 44 + 1 + 4 + 1 + 6 + 1 + 10 + 16 + 4 * 12;
         int32_t stored = 0;
         std::memcpy(&stored, &b[at], 4);
         EXPECT_EQ(stored, d.categoryTableOffset);
         // The file's length is already one past its last byte, so the table cannot lie inside the
         // file.
         const int32_t beyond = static_cast<int32_t>(b.size());
         std::memcpy(&b[at], &beyond, 4);
         return b;
       }},
  };
  for (const tCase& c : cases) {
    const ky5::tBytes bytes = c.make();
    ASSERT_FALSE(bytes.empty()) << c.what;
    tKy5LibraryRef lib = Open(bytes, 0);
    EXPECT_EQ(lib->definitionCount, 0) << c.what;
    EXPECT_FALSE(lib->IsUsable()) << c.what;
    Forget();
  }
  // A file that cannot be opened.
  tKy5LibraryRef lib(HeapNew<tKY5Library>());
  lib->Open(12345, Text("missing.ky5"), false, 0, {});
  EXPECT_EQ(lib->definitionCount, 0);
  // The file's id and name are kept even though opening failed.
  EXPECT_EQ(lib->fileId, 12345);
  EXPECT_EQ(Utf8(lib->fileName), "missing.ky5");
}

// ---- through the card's file handle --------------------------------------------------------

TEST_F(Ky5Library, ALibraryOnDeviceZeroOpensThroughItsFileReference) {
  ky5::tLibrary spec = Basic();
  spec.name = "BakRom1";
  storage_test::tUnitHome home;
  // The file is put in place before the kernel starts, so the drive device finds it when the flash
  // is built.
  home.Write("Maps0/rom.ky5", Write(spec));
  std::optional<storage_test::tFlashKernel> k;
  k.emplace([] {
    storage::tStorageDeviceRef devices[] = {
        storage::tStorageDeviceRef(new storage::tDriveDevice(0, 0))};
    storage::gFlash.Build(devices, 1);
  });
  k->StartFlash();
  // Results are gathered on the task and checked after the kernel has ended. A fileId of -2 means
  // the task did not run, -1 that the id differs and 0 that it matches.
  struct {
    bool usable = false, device0 = false, background = false;
    int32_t fileId = -2, categories = 0, named = 0;
  } r;
  k->OnTask([&] {
    storage::tFileInfo info;
    storage::tFlashClient().GetFileInfo(0, info);
    // The library lives only inside the task, so it is released while the flash is still running.
    tKy5LibraryRef lib(HeapNew<tKY5Library>());
    // No device is passed here, unlike with OpenStream: device 0 has to be worked out from the
    // file itself. The background flag depends on it, since the name alone is not enough.
    lib->Open(info.fileId, info.name, false, 0, {});
    r.usable = lib->IsUsable();
    r.device0 = lib->onDevice0;
    r.background = lib->isBackground;
    r.fileId = lib->fileId == info.fileId ? 0 : -1;
    r.categories = lib->categoryCount;
    r.named = lib->namedEntryCount;
  });
  k.reset();
  EXPECT_TRUE(r.usable);
  EXPECT_TRUE(r.device0);
  EXPECT_TRUE(r.background);
  EXPECT_EQ(r.fileId, 0);
  EXPECT_EQ(r.categories, 1);
  EXPECT_EQ(r.named, 2);
}

}  // namespace
}  // namespace ky5_library_test
}  // namespace map
