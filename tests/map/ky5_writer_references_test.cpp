// Our writer's references into a grid kept in the record area: the map
// index reaches the grid there, and the street links, highway exits and
// category items that name a feature by id carry that feature's record
// offset, where its block holds it. The sorted list in the library's
// collation (name, second text, type byte), and where name index entries
// lie for a link's sides. The writer's refusals of references it cannot
// keep.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ky5_fixture.h"
#include "map/ky5_format.h"
#include "map/ky5_records.h"
#include "map/ky5_tables.h"

namespace map {
namespace ky5_writer_references_test {
namespace {

using map_test::tFileBytes;

// Compares without case, as the unit's collation does for letters.
int NoCase(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int x = std::toupper(static_cast<unsigned char>(a[i]));
    const int y = std::toupper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// The file's layout and description.
void ReadHead(tStream& s, tKy5Layout& layout, tKy5Description& description) {
  tKy5Header header;
  ReadKy5Header(s, header);
  ASSERT_EQ(CheckKy5Header(header, Ky5FileSize(s), layout), tKy5Fault::kNone);
  ASSERT_TRUE(Ky5Seek(s, layout.headerSize));
  ReadKy5Description(s, description);
  ASSERT_FALSE(Ky5Failed(s));
}

ky5::tFeature Feature(int32_t id, uint8_t fill) {
  ky5::tFeature f;
  f.definition = id % 2;
  f.data = ky5::tBytes(5 + id, fill);
  f.id = id;
  return f;
}

// Two maps: one with its grid in the record area (four features, one in a
// sub-block), one with its grid inline.
ky5::tLibrary Referencing() {
  ky5::tLibrary lib;
  lib.version = 8;
  ky5::tMap inRecords;
  inRecords.corner2 = {100, 100};
  inRecords.outline = {{1, 2}, {3, 4}};
  inRecords.gridInRecordArea = true;
  inRecords.grid.columns = 2;
  inRecords.grid.blocks.resize(2);
  inRecords.grid.blocks[0].features = {Feature(1, 0xA1), Feature(2, 0xA2)};
  auto sub = std::make_shared<ky5::tGrid>();
  sub->blocks.resize(1);
  sub->blocks[0].features = {Feature(4, 0xA4)};
  ky5::tFeature holder;
  holder.definition = 3;
  holder.subGrid = sub;
  inRecords.grid.blocks[1].features = {holder, Feature(3, 0xA3)};
  ky5::tMap inline_;
  inline_.grid.blocks.resize(1);
  lib.maps = {inline_, inRecords};
  ky5::tStreet street{"MAIN ST", "", 0, {}};
  ky5::tLink link;
  link.definition = 1;
  link.feature = 3;
  street.links = {link};
  lib.records = {street};
  lib.streets = {0};
  ky5::tNameItem item;
  item.definition = 0;
  item.feature = 4;
  item.name = "ITEM";
  lib.categories = {{"A", "B", {0}, 0, {item}}};
  ky5::tExit exit;
  exit.feature = 2;
  exit.definition = 0;
  lib.highways = {{1, {exit}}};
  lib.textA = {"T"};
  return lib;
}

TEST(Ky5WriterReferences, FeaturesNamedByIdAreWhereTheirRecordOffsetsSay) {
  const ky5::tWritten w = ky5::WriteLibrary(Referencing());
  ASSERT_TRUE(w.Ok()) << w.error;
  ASSERT_EQ(w.featureOffsets.size(), 4u);
  tFileBytes f(w.bytes, 8);
  // Each feature's bytes lie at the record area + its offset.
  for (const auto& [id, offset] : w.featureOffsets) {
    SCOPED_TRACE(id);
    ASSERT_GE(offset, 0);
    const size_t at = static_cast<size_t>(w.recordArea) + offset;
    ASSERT_LE(at + 5 + id, w.bytes.size());
    for (int32_t i = 0; i < 5 + id; ++i) EXPECT_EQ(w.bytes[at + i], 0xA0 + id);
  }

  // The map index reaches the grid in the record area, whose blocks hold
  // the features there.
  tKy5Layout layout;
  tKy5Description d;
  ASSERT_NO_FATAL_FAILURE(ReadHead(*f, layout, d));
  ASSERT_TRUE(Ky5Seek(*f, layout.Section(d.mapIndexOffset)));
  tMapIndexTable table;
  ReadMapIndexTable(*f, table);
  ASSERT_EQ(table.pairs.Count(), 2);
  ASSERT_TRUE(Ky5Seek(*f, table.base + table.pairs[1].offset));
  tMapIndexEntry entry;
  ReadMapIndexEntry(*f, entry);
  ASSERT_FALSE(Ky5Failed(*f));
  const int64_t grid = entry.afterOutline + entry.blockGridOffset;
  EXPECT_GE(grid, layout.recordArea);
  ASSERT_TRUE(Ky5Seek(*f, grid));
  tBlockArray blocks;
  ReadBlockArray(*f, blocks);
  ASSERT_EQ(blocks.count, 2);
  ASSERT_TRUE(Ky5Seek(*f, blocks.BlockStart(0)));
  tBlockDirectory directory;
  ReadBlockDirectory(*f, directory, blocks.BlockEnd(0));
  ASSERT_EQ(directory.entries.Count(), 2);
  EXPECT_EQ(directory.dataStart + directory.entries[0].offset,
            layout.recordArea + w.featureOffsets.at(1));
  EXPECT_EQ(directory.dataStart + directory.entries[1].offset,
            layout.recordArea + w.featureOffsets.at(2));

  // The street link, the category item and the exit carry the offsets.
  ASSERT_TRUE(Ky5Seek(*f, layout.Record(w.recordOffsets[0])));
  tKy5LinkList street;
  ReadKy5LinkList(*f, street);
  ASSERT_EQ(street.links.Count(), 1);
  EXPECT_EQ(street.links[0].featureOffset, w.featureOffsets.at(3));
  ASSERT_TRUE(Ky5Seek(*f, layout.Section(d.categoryTableOffset)));
  tCategoryTable categories;
  ReadCategoryTable(*f, categories);
  ASSERT_EQ(categories.categories.Count(), 1);
  ASSERT_TRUE(Ky5Seek(*f, categories.base + categories.categories[0].itemListOffset));
  tKy5RecordRun items;
  ReadKy5ItemList(*f, items);
  ASSERT_EQ(items.count, 1);
  tKy5NameRecord item;
  ReadKy5NameRecord(*f, item);
  EXPECT_EQ(item.offset, w.featureOffsets.at(4));
  ASSERT_TRUE(Ky5Seek(*f, layout.Section(d.textTableBOffset)));
  tKy5OffsetTable highways;
  ReadKy5OffsetTable(*f, highways);
  ASSERT_TRUE(SeekKy5TableItem(*f, highways, 0));
  tKy5HighwayRecord highway;
  ReadKy5HighwayRecord(*f, highway);
  ASSERT_EQ(highway.exits.Count(), 1);
  EXPECT_EQ(highway.exits[0].value, w.featureOffsets.at(2));
}

TEST(Ky5WriterReferences, TheSortedListFollowsTheCollationByNameSecondTextAndType) {
  ky5::tLibrary lib;
  lib.version = 7;
  lib.maps = {ky5::tMap{}};
  lib.maps[0].grid.blocks.resize(1);
  lib.records = {ky5::tStreet{"main st", "B", 1, {}}, ky5::tStreet{"MAIN ST", "A", 9, {}},
                 ky5::tStreet{"Main St", "A", 2, {}}, ky5::tStreet{"ELM", "", 0, {}}};
  lib.streets = {0, 1, 2, 3};
  // Byte order puts capitals first; the library's collation ignores case.
  EXPECT_EQ(ky5::SortedStreets(lib), (std::vector<int32_t>{3, 1, 2, 0}));
  lib.collate = NoCase;
  EXPECT_EQ(ky5::SortedStreets(lib), (std::vector<int32_t>{3, 2, 1, 0}));
  const ky5::tWritten w = ky5::WriteLibrary(lib);
  ASSERT_TRUE(w.Ok()) << w.error;
  tFileBytes f(w.bytes, 7);
  tKy5Layout layout;
  tKy5Description d;
  ASSERT_NO_FATAL_FAILURE(ReadHead(*f, layout, d));
  ASSERT_TRUE(Ky5Seek(*f, layout.Section(d.sortedListOffset)));
  tKy5RecordRun list;
  ReadKy5SortedList(*f, list);
  ASSERT_EQ(list.count, 5);
  for (int32_t k = 1; k < list.count; ++k) {
    ASSERT_TRUE(Ky5Seek(*f, list.Position(k)));
    int32_t offset = 0;
    f->ReadInt(offset);
    const int32_t order[] = {3, 2, 1, 0};
    EXPECT_EQ(offset, w.recordOffsets[order[k - 1]]);
  }
}

TEST(Ky5WriterReferences, NameIndexEntryOffsetsCountFromTheNameIndexData) {
  ky5::tLibrary lib;
  lib.nameIndex = {{{"", "x", "", ""}, 1},
                   {{"TOWN", std::string(300, 'c'), "R", ""}, 2},
                   {{"VILLE", "", "", ""}, 3}};
  EXPECT_EQ(ky5::NameIndexEntryOffset(lib, 0), 0);
  EXPECT_EQ(ky5::NameIndexEntryOffset(lib, 1), 4 + 1 + 3);
  EXPECT_EQ(ky5::NameIndexEntryOffset(lib, 2), 8 + (1 + 4) + (3 + 300) + (1 + 1) + 1 + 3);
}

TEST(Ky5WriterReferences, ReferencesTheWriterCannotKeepAreRefused) {
  struct tCase {
    const char* what;
    void (*change)(ky5::tLibrary&);
  };
  for (const tCase& c : std::vector<tCase>{
           {"an id no grid holds",
            [](ky5::tLibrary& l) { std::get<ky5::tStreet>(l.records[0]).links[0].feature = 9; }},
           {"two features with one id",
            [](ky5::tLibrary& l) { l.maps[1].grid.blocks[0].features[1].id = 1; }},
           {"an id in an inline grid",
            [](ky5::tLibrary& l) { l.maps[0].grid.blocks[0].features = {Feature(7, 1)}; }}}) {
    SCOPED_TRACE(c.what);
    ky5::tLibrary lib = Referencing();
    c.change(lib);
    EXPECT_FALSE(ky5::WriteLibrary(lib).Ok());
  }
}

}  // namespace
}  // namespace ky5_writer_references_test
}  // namespace map
