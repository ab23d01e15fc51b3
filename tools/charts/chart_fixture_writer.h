#pragma once
// chart_fixture_writer: writes second-generation chart files for the chart
// tests, benchmarks and fuzz seeds. It is written from the file format alone
// and shares nothing with the chart kernel's readers (nothing of the unit's
// libraries is used here), so the tests check the readers against it.
//
// The format (little-endian; positions are file offsets):
// - A record: u16 tag word, then its body length in 1, 2 or 4 bytes, then
//   the body. Tag word: bits 0..5 the tag, bits 6..7 the length's width
//   (0 one byte, 1 two, 2 and 3 four), bits 8..10 per tag (a layer's depth
//   unit: 0 m, 1 ft, 2 fm), bit 14 the object flag, bit 15 primary.
// - The chain from 0: the chart header (tag 16, word 0x8050, a two-byte
//   length of at least 130; its body's first u32 is 0x081273AB, so the
//   signature sits at position 4), the cell list (tag 4: a u32 position per
//   cell record), and a jump (tag 0) to 0xFFFFFFFF that ends it. A jump's
//   body is the u32 position of the next record.
// - Cell record, tag 17, 52-byte body: u16 w1, w2; s32 left, bottom, right,
//   top; u16 w3, w4; s32 width, height (stored units); u16 w5, w6; u32
//   positions 1..3; u32 position 4 = the cell's first layer record.
// - Layer list: layer records (tag 18: u8 class, u16 layer word, s32
//   objects start, s32 layer value, s32 value A, s32 value B, then {u8 class,
//   u32 A, u32 B} pairs to the body's end), skip records (tag 19: s32 x1, y1,
//   x2, y2, u32 the position after the group that follows) and a tag 0 that
//   ends it.
//
// Every record written is primary unless its tag word says otherwise; every
// byte no field defines is 0.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace chart_fixture {

using tBytes = std::vector<uint8_t>;

inline constexpr uint16_t kPrimary = 0x8000;
inline constexpr uint16_t kObjectFlag = 0x4000;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFFu;
inline constexpr uint32_t kSignature = 0x081273ABu;

// Widths of a record's length field, as bits 6..7 of its tag word code them.
enum class LengthWidth : uint16_t { kByte = 0, kWord = 1, kLong = 2, kLongAlso = 3 };

// A tag word: the tag, the length's width and the flags (bits 8..15).
constexpr uint16_t TagWord(uint8_t tag, LengthWidth width, uint16_t flags = kPrimary) {
  return static_cast<uint16_t>(flags | static_cast<uint16_t>(width) << 6 | (tag & 0x3F));
}

// The narrowest length field that holds a body length.
LengthWidth WidthFor(uint32_t length);

// The chart header's fields, in their order.
struct ChartInfoFields {
  uint8_t byte1 = 0;
  uint16_t word1 = 0;
  uint32_t value1 = 0;
  uint16_t words2to8[7] = {};
  std::string firstName;   // up to 8 bytes, zero-padded
  std::string secondName;  // up to 8 bytes, zero-padded
  int32_t lowerLeftX = 0, lowerLeftY = 0;
  int32_t upperRightX = 0, upperRightY = 0;
  uint16_t word9 = 0;
  uint16_t words10to19[10] = {};
  uint8_t byte2 = 0;
  uint16_t word20 = 0, word21 = 0;
  uint8_t byte3 = 0, byte4 = 0;
  uint16_t word22 = 0;
  uint32_t values2to8[7] = {};
  uint16_t word23 = 0;
  uint32_t value9 = 0;
  uint16_t word24 = 0;
};

// Bytes of a chart header's body that its fields fill; the rest is spare.
inline constexpr uint32_t kChartInfoFieldBytes = 124;

struct CellRecordFields {
  uint16_t word1 = 0, word2 = 0;
  int32_t left = 0, bottom = 0, right = 0, top = 0;
  uint16_t word3 = 0, word4 = 0;
  // Stored units.
  int32_t width = 0, height = 0;
  uint16_t word5 = 0, word6 = 0;
  uint32_t position1 = 0, position2 = 0, position3 = 0;
  uint32_t position4 = 0;
};

inline constexpr uint32_t kCellRecordBody = 52;

struct ClassPair {
  uint8_t objectClass = 0;
  uint32_t a = 0, b = 0;
};

// Depth units of a layer record.
enum class DepthUnit : uint8_t { kMetres = 0, kFeet = 1, kFathoms = 2 };

struct LayerRecordFields {
  uint8_t layerClass = 0;
  uint16_t layerWord = 0;
  int32_t objectsStart = 0;
  int32_t layerValue = 0;
  int32_t valueA = 0, valueB = 0;
  DepthUnit unit = DepthUnit::kMetres;
  std::vector<ClassPair> pairs;
};

struct Box {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A growing chart file with the format's value forms and records.
class ChartFixtureWriter {
 public:
  // ---- little-endian values ----
  void U8(uint32_t v);
  void U16(uint32_t v);
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Zeros(size_t n);
  void Append(const tBytes& bytes);
  // Zeros up to a position (nothing when already past it).
  void PadTo(uint32_t position);
  void PatchU32(uint32_t at, uint32_t v);

  uint32_t At() const { return static_cast<uint32_t>(bytes_.size()); }
  const tBytes& Bytes() const { return bytes_; }

  // ---- records; each returns the position of its header ----
  // A header for a body of `length` bytes, the length in the width the tag
  // word's bits 6..7 give.
  uint32_t Header(uint16_t tagWord, uint32_t length);
  uint32_t Record(uint16_t tagWord, const tBytes& body);
  // A tag 0 record whose body is the next position; the target sits at the
  // returned position + 3, for patching.
  uint32_t Jump(uint32_t target, uint16_t flags = kPrimary);
  // The chart header with a body of `bodyLength` bytes (130 unless a test
  // wants another); a body shorter than its fields is cut off.
  uint32_t ChartInfo(const ChartInfoFields& fields, uint32_t bodyLength = 130);
  // The cell list in the narrowest header that holds it; the positions sit
  // from the returned position + the header's size.
  uint32_t CellList(const std::vector<uint32_t>& positions);
  uint32_t CellRecord(const CellRecordFields& fields);
  // A layer record in the narrowest header that holds it, unless `width`
  // names one.
  uint32_t LayerRecord(const LayerRecordFields& fields);
  uint32_t LayerRecord(const LayerRecordFields& fields, LengthWidth width);
  // A skip record; the position after its group sits at the returned
  // position + 19.
  uint32_t SkipRecord(const Box& box, uint32_t after);

  static tBytes LayerBody(const LayerRecordFields& fields);

 private:
  tBytes bytes_;
};

// ---- whole charts ----

// An item of a layer list: a layer record, or a skip record with the group
// of items it stands for.
struct LayerItem {
  bool isSkip = false;
  LayerRecordFields layer;
  Box box;
  std::vector<LayerItem> group;
};

LayerItem Layer(LayerRecordFields layer);
LayerItem Skip(Box box, std::vector<LayerItem> group);

struct Cell {
  // position4 is set by the writer.
  CellRecordFields fields;
  std::vector<LayerItem> layers;
};

struct Chart {
  ChartInfoFields info;
  uint32_t infoLength = 130;
  std::vector<Cell> cells;
  // Writes records right after the cell list, before the jump that ends the
  // chain (the title records of chart1_writer.h).
  std::function<void(ChartFixtureWriter&)> afterCellList;
};

// Where WriteChart put things.
struct ChartLayout {
  uint32_t cellList = 0;
  std::vector<uint32_t> cellRecords;
  std::vector<uint32_t> layerLists;
};

// The chain (header, cell list, end), then each cell record followed by its
// layer list ended by a tag 0.
tBytes WriteChart(const Chart& chart, ChartLayout* layout = nullptr);

// Writes a layer list at the writer's end, ended by a tag 0; returns its
// start.
uint32_t WriteLayerList(ChartFixtureWriter& w, const std::vector<LayerItem>& items);

// A chart of one cell whose layer list `writeLayers` writes record by record
// from where the writer stands (broken lists included: nothing is added
// after it).
tBytes WriteChartWithLayerList(const CellRecordFields& cell,
                               const std::function<void(ChartFixtureWriter&)>& writeLayers);

}  // namespace chart_fixture
