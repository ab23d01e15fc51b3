// The container of a Ky5 library read from hand-assembled bytes: headers of
// several versions and their checksums, the description, the tables, and
// the file's bytes that would make a reader allocate, loop or move beyond
// the file.
#include "map/ky5_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ky5_fixture.h"
#include "map/ky5_records.h"
#include "map/ky5_tables.h"

namespace map {
namespace {

using map_test::Concat;
using map_test::Hex;
using map_test::tBytes;
using map_test::tFileBytes;
using map_test::Text;

// ---- header and description ---------------------------------------------------

// A version-3 header: 26 bytes; the checksum word is not tested.
// Record area: from 26 + 0x76 for 1 byte; description 0x76 bytes.
const char* kVersion3Header =
    "55 AA 05 00 03 00 00 00  76 00 00 00  01 00 00 00  00 00 00 00  76 00 00 00  12 34";
// Name "LIB", two empty texts, corners (easting 1, northing 2) and (3, 4),
// then the 24 int32 fields 6 to 28: the variant table at 0x11, text table A
// at 0x22 with marker 0x33, text table B at 0x44 with marker 0x55.
const char* kDescription =
    "03 4C 49 42  00  00  01 00 00 00 02 00 00 00  03 00 00 00 04 00 00 00"
    "11 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
    "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
    "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
    "00 00 00 00  00 00 00 00"
    "22 00 00 00  33 00 00 00  44 00 00 00  55 00 00 00";

TEST(Ky5Header, AVersion3FileHasAShortHeaderNoChecksumAndNoLaterFields) {
  const tBytes file = Concat({Hex(kVersion3Header), Hex(kDescription), Hex("00")});
  ASSERT_EQ(file.size(), 26u + 0x76 + 1);
  tFileBytes in(file);
  tKy5Header header;
  ReadKy5Header(*in, header);
  EXPECT_EQ(in->Version(), 3);
  EXPECT_EQ(header.Size(), 26);
  EXPECT_TRUE(header.ChecksumMatches());
  tKy5Layout layout;
  EXPECT_EQ(CheckKy5Header(header, static_cast<int64_t>(file.size()), layout), tKy5Fault::kNone);
  EXPECT_EQ(layout.dataBase, 26 + 0x76);
  EXPECT_EQ(layout.recordArea, 26 + 0x76);
  EXPECT_EQ(Ky5Position(*in), 26);

  tKy5Description d;
  d.libraryNumber = d.tideSectionOffset = d.extraSectionOffset = 99;
  ReadKy5Description(*in, d);
  EXPECT_EQ(Ky5Position(*in), layout.dataBase);
  EXPECT_TRUE(d.name.IsEqual(Text("LIB")));
  EXPECT_EQ(d.corner1, (tMercatorPos{2, 1}));
  EXPECT_EQ(d.corner2, (tMercatorPos{4, 3}));
  EXPECT_EQ(d.screenVariantOffset, 0x11);
  EXPECT_EQ(d.textTableAOffset, 0x22);
  EXPECT_TRUE(d.HasTextTableA());
  EXPECT_EQ(d.textTableBMarker, 0x55);
  EXPECT_EQ(d.libraryNumber, 0);
  EXPECT_EQ(d.extraSectionOffset, 0);
  EXPECT_EQ(d.tideSectionOffset, 0);
  EXPECT_EQ(Ky5DefaultLibraryNumber(true), 100);
  EXPECT_EQ(Ky5DefaultLibraryNumber(false), 1000);
}

TEST(Ky5Header, BelowVersion3TheTextTableFieldsCountAsZero) {
  tBytes file = Concat({Hex(kVersion3Header), Hex(kDescription), Hex("00")});
  file[4] = 2;
  tFileBytes in(file);
  tKy5Header header;
  tKy5Description d;
  ReadKy5Header(*in, header);
  ReadKy5Description(*in, d);
  EXPECT_EQ(d.screenVariantOffset, 0x11);
  EXPECT_EQ(d.textTableAOffset, 0);
  EXPECT_EQ(d.textTableAMarker, 0);
  EXPECT_EQ(d.textTableBOffset, 0);
  EXPECT_EQ(d.textTableBMarker, 0);
}

// A version-5 header of a 42-byte file: 16 description bytes, no records.
// Byte sum of bytes 0 .. 23: 0x55 + 0xAA + 5 + 5 + 0x10 + 0x10 = 0x129.
std::string Version5Header(const char* checksum) {
  return std::string("55 AA 05 00 05 00 00 00  10 00 00 00  00 00 00 00  00 00 00 00  10 00 00 00 ") +
         checksum;
}

tKy5Fault Check(const tBytes& file) {
  tFileBytes in(file);
  tKy5Header header;
  ReadKy5Header(*in, header);
  tKy5Layout layout;
  return CheckKy5Header(header, static_cast<int64_t>(file.size()), layout);
}

TEST(Ky5Header, AVersion5ChecksumMustBeTheComplementOfTheByteSum) {
  const tBytes description(16, 0);
  EXPECT_EQ(Check(Concat({Hex(Version5Header("D6 FE")), description})), tKy5Fault::kNone);
  EXPECT_EQ(Check(Concat({Hex(Version5Header("D7 FE")), description})), tKy5Fault::kBadChecksum);
  EXPECT_EQ(Check(Concat({Hex(Version5Header("D5 FE")), description})), tKy5Fault::kBadChecksum);
}

TEST(Ky5Header, AVersion6ChecksumMaySumTheExtensionToo) {
  // Bytes 0 .. 23 sum to 0x12A; the extension bytes 26 .. 43 add 6.
  auto file = [](const char* checksum) {
    return Concat({Hex("55 AA 05 00 06 00 00 00  10 00 00 00  00 00 00 00  00 00 00 00  10 00 00 00"),
                   Hex(checksum),
                   Hex("01 02  03 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"),
                   tBytes(16, 0)});
  };
  EXPECT_EQ(Check(file("CF FE")), tKy5Fault::kNone);  // over 44 bytes
  EXPECT_EQ(Check(file("D5 FE")), tKy5Fault::kNone);  // over 24 bytes
  EXPECT_EQ(Check(file("D0 FE")), tKy5Fault::kBadChecksum);
  tFileBytes in(file("CF FE"));
  tKy5Header header;
  ReadKy5Header(*in, header);
  EXPECT_EQ(header.Size(), 44);
  EXPECT_EQ(header.extensionWord, 0x0201);
  EXPECT_EQ(header.extension[0], 3);
  EXPECT_EQ(Ky5Position(*in), 44);
}

TEST(Ky5Header, IdentityAndTheSizeRule) {
  const tBytes description(16, 0);
  const tBytes good = Concat({Hex(Version5Header("D6 FE")), description});
  tBytes kind4 = good;
  kind4[2] = 4;
  tBytes version9 = good;
  version9[4] = 9;
  tBytes longer = good;
  longer.push_back(0);
  // The description (0x20 bytes) runs past the 42-byte file; the sum
  // changes by 0x10.
  tBytes wideDescription = good;
  wideDescription[20] = 0x20;
  wideDescription[24] = 0xC6;
  EXPECT_EQ(Check(kind4), tKy5Fault::kNotALibrary);
  EXPECT_EQ(Check(version9), tKy5Fault::kNotALibrary);
  EXPECT_EQ(Check(longer), tKy5Fault::kSizeMismatch);
  EXPECT_EQ(Check(wideDescription), tKy5Fault::kDescriptionOutside);

  // Devices that keep an image's stated sizes: a file longer than the sum
  // passes, while the record area must still start inside the file.
  tKy5Layout layout;
  auto tolerated = [&](const tBytes& bytes) {
    tFileBytes in(bytes);
    tKy5Header header;
    ReadKy5Header(*in, header);
    return CheckKy5Header(header, static_cast<int64_t>(bytes.size()), layout, true);
  };
  EXPECT_EQ(tolerated(longer), tKy5Fault::kNone);
  EXPECT_EQ(layout.fileSize, static_cast<int64_t>(longer.size()));
  // One byte short, the record area (at 42) would start past the end.
  tBytes shorter = good;
  shorter.pop_back();
  EXPECT_EQ(tolerated(shorter), tKy5Fault::kSizeMismatch);
}

TEST(Ky5Header, TheExtraSectionNumberDecidesItsUse) {
  struct {
    int32_t offset, number;
    bool family4;
    tKy5ExtraSection use;
  } cases[] = {
      {0, 300, true, tKy5ExtraSection::kNone},    {5, 0, false, tKy5ExtraSection::kNone},
      {5, 199, false, tKy5ExtraSection::kNone},   {5, 200, false, tKy5ExtraSection::kPresent},
      {5, 201, false, tKy5ExtraSection::kRefused}, {5, 201, true, tKy5ExtraSection::kPresent},
  };
  for (const auto& c : cases) {
    tKy5Description d;
    d.extraSectionOffset = c.offset;
    d.extraSectionNumber = c.number;
    EXPECT_EQ(Ky5ExtraSectionUse(d, c.family4), c.use) << c.offset << " " << c.number;
  }
  tKy5Layout layout;
  layout.dataBase = 100;
  EXPECT_EQ(layout.OptionalSection(0), 0);
  EXPECT_EQ(layout.OptionalSection(5), 105);
}

// ---- variants, named variant tables, images -------------------------------------------

TEST(Ky5Variants, CountsHeldIn16BitsAndCountsBeyondTheFile) {
  {
    tFileBytes in(Hex("05  B4 00 F0 00 00 04 00  78 00 A0 00 01 04 00"));
    tKy5Array<tScreenVariant> v;
    ReadScreenVariants(*in, v);
    ASSERT_EQ(v.Count(), 2);
    EXPECT_EQ(v[0].width, 180);
    EXPECT_EQ(v[0].height, 240);
    EXPECT_EQ(v[0].kind, 4);
    EXPECT_EQ(v[1].flag, 1);
  }
  {
    // 32768 held in 16 bits is negative: no variants.
    tFileBytes in(Hex("04 00 04"));
    tKy5Array<tScreenVariant> v;
    ReadScreenVariants(*in, v);
    EXPECT_EQ(v.Count(), 0);
    EXPECT_FALSE(Ky5Failed(*in));
  }
  {
    tFileBytes in(Hex("05  B4 00 F0 00 00 04 00"));
    tKy5Array<tScreenVariant> v;
    ReadScreenVariants(*in, v);
    EXPECT_EQ(v.Count(), 0);
    EXPECT_TRUE(Ky5Failed(*in));
  }
}

TEST(Ky5NamedVariantTable, EntriesWithAndWithoutAPairForAVariant) {
  // Entry "A" with one pair (offset 0, size 3), entry "B" with none, then
  // A's item.
  const tBytes table = Hex("00  02 00 00 00  01 41 01 00 00 00 00 00 00 00 03 00 00 00"
                           "01 42 00 00 00 00  0A 0B 0C");
  tFileBytes in(table);
  tNamedVariantTable t;
  ReadNamedVariantTable(*in, t);
  ASSERT_FALSE(Ky5Failed(*in));
  ASSERT_EQ(t.entries.Count(), 2);
  EXPECT_EQ(t.base, static_cast<int64_t>(table.size()) - 3);
  tVariantPair pair;
  EXPECT_TRUE(t.entries[0].PairFor(0, pair));
  EXPECT_EQ(pair.size, 3);
  EXPECT_FALSE(t.entries[0].PairFor(1, pair));
  EXPECT_FALSE(t.entries[1].PairFor(0, pair));
  EXPECT_TRUE(t.entries[1].name.IsEqual(Text("B")));

  // The same table with one byte of the item missing.
  tFileBytes shortFile(tBytes(table.begin(), table.end() - 1));
  tNamedVariantTable u;
  ReadNamedVariantTable(*shortFile, u);
  EXPECT_TRUE(Ky5Failed(*shortFile));
}

TEST(Ky5IconImage, OnlyImagesTheUnitCanShowKeepTheirPixels) {
  struct {
    uint8_t kind;
    int16_t width, height;
    int32_t pixelBytes;  // present after the 10 bytes
    int32_t kept;        // pixels kept
    int16_t keptWidth;
    int64_t after;       // position after the read
  } cases[] = {
      {0, 2, 3, 6, 6, 2, 16},      {0x80, 1, 1, 1, 1, 1, 11},  {0, 60, 80, 4800, 4800, 60, 4810},
      {0, 61, 1, 61, 0, 0, 71},    {0, 1, 81, 81, 0, 0, 91},   {0, 0, 5, 5, 0, 0, 10},
      {0, -1, 5, 5, 0, 0, 10},     {0, 2, 2, 3, 0, 0, 10},     {1, 3, 3, 9, 0, 3, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.width << "x" << c.height);
    tBytes bytes = {c.kind,
                    static_cast<uint8_t>(c.width),
                    static_cast<uint8_t>(c.width >> 8),
                    static_cast<uint8_t>(c.height),
                    static_cast<uint8_t>(c.height >> 8),
                    4, 0, 5, 0, 9};
    for (int32_t i = 0; i < c.pixelBytes; ++i) bytes.push_back(static_cast<uint8_t>(i));
    tFileBytes in(bytes);
    tIconImage image;
    ReadIconImage(*in, image);
    EXPECT_EQ(image.pixels.Count(), c.kept);
    EXPECT_EQ(image.width, c.keptWidth);
    EXPECT_EQ(Ky5Position(*in), c.after);
    EXPECT_EQ(image.hotX, 4);
    EXPECT_EQ(image.hotY, 5);
    EXPECT_FALSE(Ky5Failed(*in));
    if (c.kept) {
      EXPECT_EQ(*image.pixels.At(c.kept - 1), static_cast<uint8_t>(c.kept - 1));
    }
  }
}

// ---- map index ------------------------------------------------------------------

// An entry with one variant pair (offset 0x14 from after the outline), a
// block grid right after the outline, a one-point outline, then two scale
// records: one at +0 (limits 1, 2, 3, 4; layer 10 in 2 passes), one at
// +0x14 (limits 8, 8, 8, 8; no layers).
const char* kMapEntry =
    "09 00 02  01 00 00 00 02 00 00 00  03 00 00 00 04 00 00 00  05 00  02 4D 31"
    "03  14 00 00 00 11 00 00 00  01  01  03 0A 00 00 00 0B 00 00 00"
    "00 01 00 00  00 02 00 00  00 03 00 00  00 04 00 00  03 0A 00 02"
    "00 08 00 00  00 08 00 00  00 08 00 00  00 08 00 00  01";

TEST(Ky5MapIndex, AnEntryWithoutAPairForTheVariantReadsItsScaleRecordAfterTheOutline) {
  tFileBytes in(Hex(kMapEntry));
  tMapIndexEntry entry;
  ReadMapIndexEntry(*in, entry);
  ASSERT_FALSE(Ky5Failed(*in));
  EXPECT_EQ(entry.flags, kMapDrawable | kMapMarked);
  EXPECT_EQ(entry.source, 2);
  EXPECT_EQ(entry.corner1, (tMercatorPos{2, 1}));
  EXPECT_EQ(entry.unit, 5);
  ASSERT_EQ(entry.outline.Count(), 1);
  EXPECT_EQ(entry.outline[0], (tMercatorPos{11, 10}));
  EXPECT_EQ(entry.afterOutline, 44);
  EXPECT_EQ(entry.blockGridOffset, 0);

  int64_t at = 0;
  ASSERT_TRUE(Ky5ScaleRecordPosition(entry, 1, at));
  EXPECT_EQ(at, entry.afterOutline);
  ASSERT_TRUE(Ky5Seek(*in, at));
  ReadScaleRecord(*in, entry);
  EXPECT_FLOAT_EQ(entry.drawUpper, 1);
  EXPECT_FLOAT_EQ(entry.preferUpper, 2);
  EXPECT_FLOAT_EQ(entry.preferLower, 3);
  EXPECT_FLOAT_EQ(entry.drawLower, 4);
  ASSERT_EQ(entry.layers.Count(), 1);
  EXPECT_EQ(entry.layers[0].layer, 10);
  EXPECT_EQ(entry.layers[0].passes, 2);

  ASSERT_TRUE(Ky5ScaleRecordPosition(entry, 0, at));
  EXPECT_EQ(at, entry.afterOutline + 0x14);
  ASSERT_TRUE(Ky5Seek(*in, at));
  ReadScaleRecord(*in, entry);
  EXPECT_FLOAT_EQ(entry.drawUpper, 8);
  EXPECT_EQ(entry.layers.Count(), 0);

  entry.variants[0].offset = kKy5MostScaleOffset + 1;
  EXPECT_FALSE(Ky5ScaleRecordPosition(entry, 0, at));
  entry.variants[0].offset = kKy5MostScaleOffset;
  EXPECT_TRUE(Ky5ScaleRecordPosition(entry, 0, at));
}

TEST(Ky5MapIndex, TheTableAndAnOutlineBeyondTheFile) {
  tFileBytes table(Hex("05  01 15  09 15  AA BB CC DD EE"));
  tMapIndexTable t;
  ReadMapIndexTable(*table, t);
  ASSERT_EQ(t.pairs.Count(), 2);
  EXPECT_EQ(t.pairs[1].offset, 4);
  EXPECT_EQ(t.pairs[1].second, 10);
  EXPECT_EQ(t.base, 5);
  // An entry beyond the file.
  tFileBytes outside(Hex("03  0B 01"));
  ReadMapIndexTable(*outside, t);
  EXPECT_TRUE(Ky5Failed(*outside));
  // An outline of 1000 points in a few bytes.
  const tBytes entry = Hex(kMapEntry);
  tFileBytes big(Concat({tBytes(entry.begin(), entry.begin() + 35), Hex("A2 0F"),
                         tBytes(entry.begin() + 36, entry.end())}));
  tMapIndexEntry e;
  ReadMapIndexEntry(*big, e);
  EXPECT_TRUE(Ky5Failed(*big));
  EXPECT_EQ(e.outline.Count(), 0);
}

// ---- block grids and directories ------------------------------------------------------

// A grid of 2 x 1 blocks: block 0 (4 bytes at 0) is a directory of one
// feature (definition 5, 2 bytes at block end + 0); block 1 is empty.
const char* kGrid =
    "01 00 00 00 02 00 00 00  64 00 00 00  C8 00 00 00  02 00 01 00  05"
    "01 09  0B 01"
    "03 0B 01 05  AA BB";

TEST(Ky5Blocks, AGridAndItsBlocksDirectory) {
  tFileBytes in(Hex(kGrid));
  in->SetVersion(8);
  tBlockArray grid;
  ReadBlockArray(*in, grid);
  ASSERT_FALSE(Ky5Failed(*in));
  EXPECT_EQ(grid.origin, (tMercatorPos{2, 1}));
  EXPECT_EQ(grid.width, 100);
  EXPECT_EQ(grid.height, 200);
  EXPECT_EQ(grid.columns, 2);
  EXPECT_EQ(grid.rows, 1);
  ASSERT_EQ(grid.count, 2);
  EXPECT_EQ(grid.dataStart, 25);
  EXPECT_EQ(grid.BlockStart(0), 25);
  EXPECT_EQ(grid.BlockEnd(0), 29);
  EXPECT_EQ(grid.blocks[1].length, 0);

  ASSERT_TRUE(Ky5Seek(*in, grid.BlockStart(0)));
  tBlockDirectory directory;
  ReadBlockDirectory(*in, directory, grid.BlockEnd(0));
  ASSERT_FALSE(Ky5Failed(*in));
  ASSERT_EQ(directory.entries.Count(), 1);
  EXPECT_EQ(directory.entries[0].definition, 5);
  EXPECT_EQ(directory.entries[0].length, 2);
  EXPECT_EQ(directory.dataStart, 29);

  // The pairs read over: count and data start, no array.
  tFileBytes again(Hex(kGrid));
  tBlockArray bare;
  ReadBlockArray(*again, bare, false);
  EXPECT_EQ(bare.count, 2);
  EXPECT_EQ(bare.dataStart, 25);
  EXPECT_EQ(bare.blocks.Count(), 0);
}

TEST(Ky5Blocks, GridsAndDirectoriesThatReachOutsideFail) {
  auto grid = [](const tBytes& bytes) {
    tFileBytes in(bytes);
    tBlockArray g;
    ReadBlockArray(*in, g);
    return Ky5Failed(*in);
  };
  const tBytes good = Hex(kGrid);
  EXPECT_FALSE(grid(good));
  tBytes tooMany = good;
  tooMany[20] = 0x07;  // three blocks in a 2 x 1 grid
  EXPECT_TRUE(grid(tooMany));
  tBytes noColumns = good;
  noColumns[16] = 0;
  EXPECT_TRUE(grid(noColumns));
  tBytes farBlock = good;
  farBlock[21] = 0x11;  // block 0 at offset 8: its 4 bytes pass the end
  EXPECT_TRUE(grid(farBlock));

  auto directory = [](const char* hex, int32_t version, int64_t blockEnd) {
    tFileBytes in(Hex(hex), version);
    tBlockDirectory d;
    ReadBlockDirectory(*in, d, blockEnd);
    return std::make_pair(Ky5Failed(*in), d);
  };
  EXPECT_FALSE(directory("03 0B 01 05  AA BB", 8, 4).first);
  // Two headers do not fit a 4-byte block.
  EXPECT_TRUE(directory("05 0B 01 05 0B 01 05", 8, 4).first);
  // A feature's data past the end of the file.
  EXPECT_TRUE(directory("03 0B 01 07  AA BB", 8, 4).first);
  // A block end beyond the file.
  EXPECT_TRUE(directory("03 0B 01 05  AA BB", 8, 7).first);
  // Before version 2 the data start after the directory and the counts are
  // 16 bits.
  const auto early = directory("03 0B 01 05  AA BB", 1, 0);
  EXPECT_FALSE(early.first);
  EXPECT_EQ(early.second.dataStart, 4);
  EXPECT_EQ(directory("04 00 04", 1, 0).second.entries.Count(), 0);
}

// ---- categories and the extra section ----------------------------------------------------

TEST(Ky5Categories, ACountAbove1000ReadsAsNone) {
  tFileBytes in(Hex("A6 0F  00 00 01"));
  tCategoryTable table;
  ReadCategoryTable(*in, table);
  EXPECT_FALSE(Ky5Failed(*in));
  EXPECT_EQ(table.categories.Count(), 0);
  EXPECT_EQ(table.base, 2);
}

TEST(Ky5Categories, RecordsKeepTheirFirstDefinitionAndTooManyDefinitionsAreInvalid) {
  tFileBytes in(Hex("05  01 41 01 42 05 07 00 08 00 09 01  00 00 01 0B 01"));
  tCategoryTable table;
  ReadCategoryTable(*in, table);
  ASSERT_EQ(table.categories.Count(), 2);
  const tFeatureCategory& a = table.categories[0];
  EXPECT_TRUE(a.major.IsEqual(Text("A")));
  EXPECT_TRUE(a.minor.IsEqual(Text("B")));
  EXPECT_EQ(a.definition, 7);
  EXPECT_EQ(a.itemListOffset, 4);
  EXPECT_EQ(table.categories[1].definition, -1);
  EXPECT_EQ(table.categories[1].itemListOffset, 5);
  EXPECT_EQ(table.base, 17);
  EXPECT_FALSE(table.HasInvalidRecord());

  tFileBytes invalid(Hex("05  00 00 A6 0F  00 00 01 01 01"));
  tCategoryTable bad;
  ReadCategoryTable(*invalid, bad);
  EXPECT_TRUE(bad.HasInvalidRecord());
  EXPECT_EQ(bad.categories[0].itemCount, -1);
}

TEST(Ky5ExtraSection, BlocksBecomeTheFiveCategoriesWithThreeSortedSubLists) {
  // Six blocks: "Aviation"/"Airports" with 1 item in each sub-list, four
  // empty blocks, and a sixth that is read over.
  tBytes bytes = Concat({Hex("06  08"), tBytes{'A', 'v', 'i', 'a', 't', 'i', 'o', 'n'}, Hex("08"),
                         tBytes{'A', 'i', 'r', 'p', 'o', 'r', 't', 's'}});
  for (int j = 0; j < 3; ++j) {
    bytes = Concat({bytes, Hex("01 00 00 00"), Hex("10 00 00 00 00 00")});
  }
  for (int i = 0; i < 5; ++i) {
    bytes = Concat({bytes, Hex("00 00  00 00 00 00  00 00 00 00  00 00 00 00")});
  }
  tFileBytes in(bytes);
  tCategoryTable table;
  ReadKy5ExtraSection(*in, table);
  ASSERT_FALSE(Ky5Failed(*in));
  EXPECT_EQ(Ky5Position(*in), static_cast<int64_t>(bytes.size()));
  ASSERT_EQ(table.categories.Count(), 5);
  const tFeatureCategory& airports = table.categories[0];
  EXPECT_EQ(airports.airport, 1);
  EXPECT_EQ(airports.itemCount, 1);
  EXPECT_EQ(airports.subListCount, 3);
  EXPECT_EQ(airports.definition, -1);
  EXPECT_EQ(airports.subLists[0].flags, 0x01);
  EXPECT_EQ(airports.subLists[1].flags, 0x41);
  EXPECT_EQ(airports.subLists[2].flags, 0x81);
  EXPECT_EQ(airports.subLists[0].position, 23);
  EXPECT_EQ(airports.subLists[1].position, 33);
  EXPECT_EQ(table.categories[4].subLists[2].flags, 0x85);
  EXPECT_EQ(table.categories[4].subLists[2].position, 0);
  EXPECT_EQ(table.categories[4].itemCount, 0);

  // No blocks at all is a usable section: five empty categories.
  tFileBytes none(Hex("00"));
  tCategoryTable empty;
  ReadKy5ExtraSection(*none, empty);
  EXPECT_FALSE(Ky5Failed(*none));
  EXPECT_EQ(empty.categories.Count(), 5);

  // Items beyond the file.
  tFileBytes far(Hex("01 00 00  40 00 00 00  00 00 00 00"));
  ReadKy5ExtraSection(*far, empty);
  EXPECT_TRUE(Ky5Failed(*far));
}

// ---- counts beyond the file in every counted reader ------------------------------------------

TEST(Ky5Bounds, EveryCountedReaderFailsOnACountTheFileCannotHold) {
  using tRead = std::function<void(tStream&)>;
  struct {
    const char* what;
    const char* bytes;
    int32_t version;
    tRead read;
  } cases[] = {
      {"notices", "C9 00 00", 8,
       [](tStream& s) {
         tKy5Array<tKy5Notice> n;
         ReadKy5Notices(s, n);
       }},
      {"sorted list", "0B 00 00 00 00", 8,
       [](tStream& s) {
         tKy5RecordRun r;
         ReadKy5SortedList(s, r);
       }},
      {"name links", "05 00 00 00 00 00 00", 8,
       [](tStream& s) {
         tKy5RecordRun r;
         ReadKy5NameLinks(s, r);
       }},
      {"item list", "03 00 00 00 00 00 00 00", 4,  // one record of 6 fits, of 8 not
       [](tStream& s) {
         s.SetVersion(3);
         tKy5RecordRun r;
         ReadKy5ItemList(s, r);
       }},
      {"highway exits", "03 05 00 00 00 00 00 00 00 00", 8,
       [](tStream& s) {
         tKy5HighwayRecord r;
         ReadKy5HighwayRecord(s, r);
       }},
      {"airport names", "FF 01", 8,
       [](tStream& s) {
         tKy5AirportRecord r;
         ReadAirportRecord(s, r);
       }},
      {"airport runways",
       "01 01 01  00  00 00 00 00 00 00 00 00  00 00 00 00  00  00 00  01  01  03 00 00", 8,
       [](tStream& s) {
         tKy5AirportRecord r;
         ReadAirportRecord(s, r);
       }},
      {"street links", "01 41 05 01 01 00 00 00 00", 8,
       [](tStream& s) {
         tKy5LinkList l;
         ReadKy5LinkList(s, l);
       }},
      {"tide stations", "03 00 00 00 00 00 00 00 00 00 00 00 00 00 00", 7,
       [](tStream& s) {
         tKy5TideSection t;
         ReadKy5TideSection(s, t);
       }},
      {"category definitions", "03 00 00 0B 07 00", 8,
       [](tStream& s) {
         tCategoryTable t;
         ReadCategoryTable(s, t);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tFileBytes in(Hex(c.bytes), c.version);
    c.read(*in);
    EXPECT_TRUE(Ky5Failed(*in));
  }
}

// ---- records ------------------------------------------------------------------------

TEST(Ky5Records, LinksBeforeAndFromVersion8) {
  struct {
    const char* bytes;
    int32_t version;
    tKy5Link link;
    int64_t after;
  } cases[] = {
      {"0B 15 FF FF FF FF 07 00 00 00 09 00 00 00", 8, {5, 10, 7, 9}, 14},
      {"0B 15 06 00 00 00", 8, {5, 10, 6, 6}, 6},
      {"0B 15 07", 7, {5, 10, -1, -1}, 3},
  };
  for (const auto& c : cases) {
    tFileBytes in(Hex(c.bytes), c.version);
    tKy5Link link;
    ReadKy5Link(*in, link);
    EXPECT_EQ(link.definition, c.link.definition);
    EXPECT_EQ(link.featureOffset, c.link.featureOffset);
    EXPECT_EQ(link.left, c.link.left);
    EXPECT_EQ(link.right, c.link.right);
    EXPECT_EQ(Ky5Position(*in), c.after);
  }
}

TEST(Ky5Records, NameRecordWidthsAndTheirTexts) {
  EXPECT_EQ(Ky5NameRecordWidth(3), 8);
  EXPECT_EQ(Ky5NameRecordWidth(4), 6);
  EXPECT_EQ(Ky5NameRecordWidth(7), 6);
  EXPECT_EQ(Ky5NameRecordWidth(8), 39);
  tFileBytes in(Hex("07 00 10 00 00 00 03 41 42 43"), 8);
  tKy5NameRecord r;
  ReadKy5NameRecord(*in, r);
  EXPECT_EQ(r.definition, 7);
  EXPECT_EQ(r.offset, 16);
  EXPECT_TRUE(r.name.IsEqual(Text("ABC")));
  tFileBytes early(Hex("07 00 10 00 00 00 03 41 42 43"), 7);
  tKy5NameRecord e;
  ReadKy5NameRecord(*early, e);
  EXPECT_TRUE(e.name.IsEmpty());
  EXPECT_EQ(Ky5Position(*early), 6);
}

TEST(Ky5Records, TideConstantsMustHoldTheirFixedNumberOfConstituents) {
  tBytes bytes = Hex("01 00  00 00 01 00  02 00");
  ky5::tOut count;
  count.VarUInt(123);
  bytes = Concat({bytes, count.Data(), tBytes(123 * 8, 0)});
  tFileBytes in(bytes);
  tTideConstants c;
  ReadTideConstants(*in, c);
  EXPECT_TRUE(Ky5Failed(*in));
}

}  // namespace
}  // namespace map
