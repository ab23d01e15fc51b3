#pragma once
// chart1_writer: first-generation chart files, the title blocks of both
// generations and their placement on a card folder, for the chart tests,
// benchmarks and fuzz seeds. Written from the file format alone; nothing of
// the unit's libraries is used.
//
// First-generation file (little-endian, file offsets):
// - Header: 0 u16 N (58 with port tables); 2 u16 the high half of the title
//   offset; 4 u16 0x9753; 6 u16 0x8642; 54 u32 B >= 58, the port-section
//   base; N + 3 u8 0xED; from N + 4 the cell table, entries {u24 cell-record
//   offset, byte 3}, ended by an entry whose byte 3 is 0xFF.
// - Cell record (29 bytes): 6, 10, 14, 18 u32 left, bottom, right, top, each
//   + 0x2000000 (chart metres); 24 u16 S, the cell's size in stored units
//   (its extent is S << 12); 26 u24 D, the cell's data.
// - Cell data: at D + 4 up to 255 directory entries {u24 absolute position,
//   u8 code}, ended by code 0xFF; the blocks follow.
// - Polyline block (codes 1, 17, 18, 19, 52..63; all but 1 begin with 2
//   bytes): records {u16 length from the record's start (0 ends the block),
//   136, u16 x, u16 y, step codes, 137}; 136 u16 x u16 y starts a further
//   part; 152 dx dy a long step (sign bit 7, magnitude bits 0..6); any
//   other byte a short step (high nibble dx, low nibble dy; sign bit 3,
//   magnitude bits 0..2). Coordinates: u16 stored units from the cell's
//   lower-left corner.
// - Seed block (code 4): u16 n, the number of u16 values, then n / 2 pairs
//   {y, x}.
// - Label block (codes 2, 3, 5..13, 30, 31, 100..110): blocks {u16 size
//   from the size word (0 ends), u8 base x / 256, u8 base y / 256, labels};
//   a label: flags, level bits, low bytes of x and y, style (bits 0..1
//   bold), offset (x: bits 0..2 x 4, sign bit 3; y: bits 4..6 x 4, sign
//   bit 7), 7-bit text with bit 7 set on its last character.
//
// Bytes no reader defines are written as zeros: header 8..53 and 58..N + 2,
// byte 3 of a cell table entry, cell record 0..5 and 22..23, cell data
// D..D + 3, the first 2 bytes of a polyline block of a code other than 1,
// bit 7 of a label's style byte.
//
// Titles (read only by the Map Data screen):
// - First generation: O = u16@0 | u16@2 << 16; an int16 at O of at least 58
//   gives the 20 bytes at O + 34 as the title. The title block may overlap
//   the cell table, so three variants are written: titled (u16@2 = 1, the
//   block at 65536 + N), untitled (u16@2 = 0, int16@N = 0) and negative
//   (u16@2 = 0, int16@N = 58: the "title" is 20 bytes of the cell table).
// - Second generation: the chart header's word 3 (offset 17) names the
//   wanted tag (at most 11); a tag-7 record with a two-byte length right
//   after the cell list holds P in its body bytes 2..3, and from P + 7
//   title records {u16 tag, int16 length, bytes}, always ended by
//   {0xFFFF, 0}.

#include <cstdint>
#include <string>
#include <vector>

#include "charts/chart_fixture_writer.h"

namespace chart_fixture {

// Directory codes of the cell data.
inline constexpr uint8_t kCoastlineCode = 1;
inline constexpr uint8_t kNamesCode = 2;
inline constexpr uint8_t kNavAidTextCode = 3;
inline constexpr uint8_t kSeedCode = 4;
inline constexpr uint8_t kContourCode = 17;
inline constexpr uint8_t kDashedContourCode = 19;
inline constexpr uint8_t kDirectoryEnd = 0xFF;

inline constexpr uint16_t kPortTablesLead = 58;
inline constexpr uint32_t kCellRecordBytes = 29;
inline constexpr uint32_t kBoundBias = 0x2000000;

// Reserved bytes of a polyline record.
inline constexpr uint8_t kPartStart = 136;
inline constexpr uint8_t kRecordEnd = 137;
inline constexpr uint8_t kLongStep = 152;

struct Point {
  int32_t x = 0, y = 0;
};

// A polyline record: its parts, each a run of points in stored units (the
// first point of the first part starts the record).
struct Polyline {
  std::vector<std::vector<Point>> parts;
};

// The step codes from one point to the next: short steps where both
// offsets fit, long steps else, split where an offset is beyond 127. Never
// a short step that reads as 136, 137 or 152.
void EncodeStep(tBytes& out, int32_t dx, int32_t dy);
// A record as the block holds it, with its length word.
tBytes PolylineRecord(const Polyline& line);
// A polyline block of a code: the 2 leading bytes unless it is the
// coastline, the records, and the 0 that ends the block.
tBytes PolylineBlock(uint8_t code, const std::vector<Polyline>& lines);

// A seed block: the points given as {x, y}, stored as {y, x}.
tBytes SeedBlock(const std::vector<Point>& seeds);

struct Label {
  uint8_t flags = 0;
  uint8_t levels = 0xFF;
  // Stored units; the block's base is taken from the first label.
  uint16_t x = 0, y = 0;
  uint8_t bold = 0;
  // Multiples of 4 from -28 to 28.
  int32_t offsetX = 0, offsetY = 0;
  std::string text;  // 7-bit characters, at least one
};
// Label blocks, a new one wherever a label's x / 256 or y / 256 differs
// from the label before it, and the 0 that ends the blocks.
tBytes LabelBlock(const std::vector<Label>& labels);

struct Block1 {
  uint8_t code = 0;
  tBytes bytes;
};

struct Cell1 {
  int32_t left = 0, bottom = 0, right = 0, top = 0;
  uint16_t size = 4096;
  std::vector<Block1> blocks;
};

// A cell 50 km square about the chart point (x, y) holding one small square
// island in its middle: the coastline ring and the seed that fills it.
Cell1 IslandCell(int32_t x, int32_t y);

enum class Title1 { kUntitled, kTitled, kNegative };

struct Chart1 {
  uint16_t lead = kPortTablesLead;
  uint32_t portBase = kPortTablesLead;
  uint16_t signature2 = 0x8642;
  uint8_t catalogueTag = 0xED;
  Title1 title = Title1::kUntitled;
  std::string titleText;  // up to 20 characters, blank-padded
  std::vector<Cell1> cells;
  // Zeros after the last block up to this size: card fixtures are over 512
  // bytes, as the chart files they stand for.
  uint32_t padTo = 513;
};

struct Chart1Layout {
  std::vector<uint32_t> cellRecords;
  std::vector<uint32_t> cellData;
  // Position of each block, by cell.
  std::vector<std::vector<uint32_t>> blocks;
  uint32_t titleBlock = 0;
};

tBytes WriteChart1(const Chart1& chart, Chart1Layout* layout = nullptr);

// Second-generation title records.
struct TitleRecord {
  uint16_t tag = 0;
  tBytes bytes;
};
// A second-generation chart whose header wants `wantedTag` and whose
// title records follow its cell list (ended by {0xFFFF, 0}).
tBytes WriteTitledChart(Chart chart, uint16_t wantedTag, const std::vector<TitleRecord>& titles);

// Card placement: files written into a folder as a card's root, each by
// its name. Names holding "nv2" after their first character are read as
// second-generation charts, "*.nav" and "*.001" as first-generation ones.
struct CardFile {
  std::string name;
  tBytes bytes;
};
void PlaceOnCard(const std::string& folder, const std::vector<CardFile>& files);

// ---- ready-made fixtures (first generation) ----
// A first-generation chart of `count` cells in a row along the equator.
tBytes Cells1(int count);
// A plain cell: 4096 stored units over 100 km at 1000 km east, north.
Cell1 PlainCell1();
// Three cells nested about one centre (400, 200 and 100 km a side, the
// largest first), and a cell across the 180° meridian (right < left).
tBytes NestedCells1();
tBytes AcrossMeridian1();
// A plain cell holding an island: a coastline ring (its first point
// repeated) about the cell's centre and a seed inside it.
Cell1 IslandCell1();
// A plain cell with a contour of `points` points, one short step each (a
// long polyline: its decoded words fill several chunks of 128).
Cell1 LongContourCell1(int points);
// A plain cell whose coastline holds the steps coded 0x77, 0x11 and 0x9F.
Cell1 StepBytesCell1();
// Soundings and names (code 2): "12.5", "35.2", "-0.4", "7 FMS", "12 M",
// "12 FT X", in a row at the cell's centre.
Cell1 SoundingsCell1();
// `count` nav-aid texts (code 3), cycling through "FL(3)R 10s", "YBY",
// "BW", "RACON", "TANK", "G", in a grid about the cell's centre.
Cell1 NavAidsCell1(int count);
// The texts of those fixtures, in their order.
extern const char* const kSoundingTexts[6];
extern const char* const kNavAidTexts[6];

}  // namespace chart_fixture
