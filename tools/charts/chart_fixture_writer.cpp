/*
 * Builds second-generation chart files in memory as a chain of tagged records. The writer only
 * appends, low byte first, and its record methods return the position where the record starts, so
 * a caller can reserve a position field as 0 and fill it with PatchU32 once the target exists.
 * WriteChart and WriteChartWithLayerList use this to link the cell list to cell records and those
 * to their layer lists. Inside a layer list, skip records are linked past their groups in the same
 * way.
 */
#include "charts/chart_fixture_writer.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace chart_fixture {

namespace {

constexpr uint8_t kJumpTag = 0;
constexpr uint8_t kCellListTag = 4;
constexpr uint8_t kChartInfoTag = 16;
constexpr uint8_t kCellRecordTag = 17;
constexpr uint8_t kLayerTag = 18;
constexpr uint8_t kSkipTag = 19;

constexpr uint32_t kSkipBody = 20;

// Two bytes of tag word plus a length of 1, 2 or 4 bytes. Must agree with what Header writes,
// since patch positions are computed from it.
uint32_t HeaderSize(LengthWidth width) {
  switch (width) {
    case LengthWidth::kByte:
      return 3;
    case LengthWidth::kWord:
      return 4;
    default:
      return 6;
  }
}

// Fills exactly 8 bytes: a shorter name is followed by zeros, a longer one is cut, and one of 8
// characters has no ending zero.
void Name(ChartFixtureWriter& w, const std::string& name) {
  for (size_t i = 0; i < 8; ++i) w.U8(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

// Depth first: a skip record goes out with target 0, its group follows, and the target is then set
// to the position after the group. Nested groups are complete by that time, so an outer skip
// passes over them too.
void WriteItems(ChartFixtureWriter& w, const std::vector<LayerItem>& items) {
  for (const LayerItem& item : items) {
    if (!item.isSkip) {
      w.LayerRecord(item.layer);
      continue;
    }
    const uint32_t skip = w.SkipRecord(item.box, 0);
    WriteItems(w, item.group);
    // The target lies behind the 3-byte header and four box values of 4 bytes: 3 + 16 = 19.
    w.PatchU32(skip + 19, w.At());
  }
}

}  // namespace

LengthWidth WidthFor(uint32_t length) {
  if (length <= 0xFF) return LengthWidth::kByte;
  if (length <= 0xFFFF) return LengthWidth::kWord;
  return LengthWidth::kLong;
}

// Keeps the low 8 bits only; U16 and U32 rely on this when they pass shifted values.
void ChartFixtureWriter::U8(uint32_t v) {
  bytes_.push_back(static_cast<uint8_t>(v));
}

void ChartFixtureWriter::U16(uint32_t v) {
  U8(v);
  U8(v >> 8);
}

void ChartFixtureWriter::U32(uint32_t v) {
  U16(v);
  U16(v >> 16);
}

void ChartFixtureWriter::Zeros(size_t n) {
  bytes_.insert(bytes_.end(), n, 0);
}

void ChartFixtureWriter::Append(const tBytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

// Does nothing when the position is already passed; it never shortens the buffer.
void ChartFixtureWriter::PadTo(uint32_t position) {
  if (position > At()) Zeros(position - At());
}

void ChartFixtureWriter::PatchU32(uint32_t at, uint32_t v) {
  if (at + 4 > bytes_.size()) throw std::out_of_range("chart fixture: patch past the end");
  for (int k = 0; k < 4; ++k) bytes_[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

// Bits 6 and 7 of the tag word choose the length's width: 0 for one byte, 1 for two, otherwise
// four. A length that does not fit throws, with the tag word already appended. The body is left to
// the caller, who must write exactly the announced number of bytes.
uint32_t ChartFixtureWriter::Header(uint16_t tagWord, uint32_t length) {
  const uint32_t at = At();
  U16(tagWord);
  switch ((tagWord >> 6) & 3) {
    case 0:
      if (length > 0xFF) throw std::length_error("chart fixture: body too long for a byte length");
      U8(length);
      break;
    case 1:
      if (length > 0xFFFF)
        throw std::length_error("chart fixture: body too long for a word length");
      U16(length);
      break;
    default:
      U32(length);
      break;
  }
  return at;
}

uint32_t ChartFixtureWriter::Record(uint16_t tagWord, const tBytes& body) {
  const uint32_t at = Header(tagWord, static_cast<uint32_t>(body.size()));
  Append(body);
  return at;
}

uint32_t ChartFixtureWriter::Jump(uint32_t target, uint16_t flags) {
  const uint32_t at = Header(TagWord(kJumpTag, LengthWidth::kByte, flags), 4);
  U32(target);
  return at;
}

// The body is built in a writer of its own, then cut or filled with zeros to bodyLength, so a
// chart can carry a shorter or longer info record. The order of the calls is the file layout.
uint32_t ChartFixtureWriter::ChartInfo(const ChartInfoFields& f, uint32_t bodyLength) {
  ChartFixtureWriter body;
  body.U32(kSignature);
  body.U8(f.byte1);
  body.U16(f.word1);
  body.U32(f.value1);
  for (uint16_t v : f.words2to8) body.U16(v);
  Name(body, f.firstName);
  Name(body, f.secondName);
  body.I32(f.lowerLeftX);
  body.I32(f.lowerLeftY);
  body.I32(f.upperRightX);
  body.I32(f.upperRightY);
  body.U16(f.word9);
  for (uint16_t v : f.words10to19) body.U16(v);
  body.U8(f.byte2);
  body.U16(f.word20);
  body.U16(f.word21);
  body.U8(f.byte3);
  body.U8(f.byte4);
  body.U16(f.word22);
  for (uint32_t v : f.values2to8) body.U32(v);
  body.U16(f.word23);
  body.U32(f.value9);
  body.U16(f.word24);
  tBytes bytes = body.Bytes();
  bytes.resize(bodyLength, 0);
  return Record(TagWord(kChartInfoTag, LengthWidth::kWord), bytes);
}

// The width follows the size: 63 cells take 252 bytes and a one-byte length, 64 take 256 and a
// two-byte one. Code that patches the positions must work out the same header size.
uint32_t ChartFixtureWriter::CellList(const std::vector<uint32_t>& positions) {
  const uint32_t length = static_cast<uint32_t>(positions.size() * 4);
  const uint32_t at = Header(TagWord(kCellListTag, WidthFor(length)), length);
  for (uint32_t p : positions) U32(p);
  return at;
}

// The length is a constant, not counted from the fields, so a change to the fields needs a change
// to kCellRecordBody. The field position4 must stay last, because the chart writers find it 4
// bytes before the body's end.
uint32_t ChartFixtureWriter::CellRecord(const CellRecordFields& f) {
  const uint32_t at = Header(TagWord(kCellRecordTag, LengthWidth::kByte), kCellRecordBody);
  U16(f.word1);
  U16(f.word2);
  I32(f.left);
  I32(f.bottom);
  I32(f.right);
  I32(f.top);
  U16(f.word3);
  U16(f.word4);
  I32(f.width);
  I32(f.height);
  U16(f.word5);
  U16(f.word6);
  U32(f.position1);
  U32(f.position2);
  U32(f.position3);
  U32(f.position4);
  return at;
}

// Gives 19 fixed bytes and 9 for each pair. Up to 26 pairs (253 bytes) therefore fit a one-byte
// length.
tBytes ChartFixtureWriter::LayerBody(const LayerRecordFields& f) {
  ChartFixtureWriter body;
  body.U8(f.layerClass);
  body.U16(f.layerWord);
  body.I32(f.objectsStart);
  body.I32(f.layerValue);
  body.I32(f.valueA);
  body.I32(f.valueB);
  for (const ClassPair& p : f.pairs) {
    body.U8(p.objectClass);
    body.U32(p.a);
    body.U32(p.b);
  }
  return body.Bytes();
}

uint32_t ChartFixtureWriter::LayerRecord(const LayerRecordFields& f) {
  return LayerRecord(f, WidthFor(static_cast<uint32_t>(LayerBody(f).size())));
}

// Lets the caller force a wider length than needed; one too narrow for the body throws in Header.
// The unit is shifted above the tag and width bits of the tag word.
uint32_t ChartFixtureWriter::LayerRecord(const LayerRecordFields& f, LengthWidth width) {
  const uint16_t unit = static_cast<uint16_t>(static_cast<uint16_t>(f.unit) << 8);
  return Record(TagWord(kLayerTag, width, kPrimary | unit), LayerBody(f));
}

uint32_t ChartFixtureWriter::SkipRecord(const Box& box, uint32_t after) {
  const uint32_t at = Header(TagWord(kSkipTag, LengthWidth::kByte), kSkipBody);
  I32(box.x1);
  I32(box.y1);
  I32(box.x2);
  I32(box.y2);
  U32(after);
  return at;
}

LayerItem Layer(LayerRecordFields layer) {
  LayerItem item;
  item.layer = std::move(layer);
  return item;
}

LayerItem Skip(Box box, std::vector<LayerItem> group) {
  LayerItem item;
  item.isSkip = true;
  item.box = box;
  item.group = std::move(group);
  return item;
}

// The closing jump ends the chain. For an empty list the returned position is that of the jump
// itself, so it can still be stored in a cell record.
uint32_t WriteLayerList(ChartFixtureWriter& w, const std::vector<LayerItem>& items) {
  const uint32_t start = w.At();
  WriteItems(w, items);
  w.Jump(kEndOfChain);
  return start;
}

// Writes one cell whose layer bytes come from the callback, which has to end the chain itself, as
// no jump is added after it. Both links are patched last, when the record and layer positions are
// known.
tBytes WriteChartWithLayerList(const CellRecordFields& cell,
                               const std::function<void(ChartFixtureWriter&)>& writeLayers) {
  ChartFixtureWriter w;
  w.ChartInfo({});
  const uint32_t list = w.CellList({0});
  w.Jump(kEndOfChain);
  const uint32_t record = w.CellRecord(cell);
  const uint32_t layers = w.At();
  writeLayers(w);
  w.PatchU32(list + HeaderSize(LengthWidth::kByte), record);
  w.PatchU32(record + 3 + kCellRecordBody - 4, layers);
  return w.Bytes();
}

// Cells are written one after the other, each record directly followed by its layer list, and the
// two links are patched as soon as their targets are known. The layout is handed over only when
// the chart is complete.
tBytes WriteChart(const Chart& chart, ChartLayout* layout) {
  ChartFixtureWriter w;
  ChartLayout where;
  w.ChartInfo(chart.info, chart.infoLength);
  where.cellList = w.CellList(std::vector<uint32_t>(chart.cells.size(), 0));
  // Repeats the width choice of CellList to find the first position behind its header.
  const uint32_t firstPosition =
      where.cellList + HeaderSize(WidthFor(static_cast<uint32_t>(chart.cells.size() * 4)));
  // Records added here stand between the cell list and the jump, so they are still part of the
  // main chain. The callback should only append, as firstPosition is already fixed.
  if (chart.afterCellList) chart.afterCellList(w);
  w.Jump(kEndOfChain);
  for (size_t i = 0; i < chart.cells.size(); ++i) {
    const uint32_t record = w.CellRecord(chart.cells[i].fields);
    w.PatchU32(firstPosition + static_cast<uint32_t>(4 * i), record);
    const uint32_t list = WriteLayerList(w, chart.cells[i].layers);
    // Position 4 is the last field of the record's body.
    w.PatchU32(record + 3 + kCellRecordBody - 4, list);
    where.cellRecords.push_back(record);
    where.layerLists.push_back(list);
  }
  if (layout) *layout = std::move(where);
  return w.Bytes();
}

}  // namespace chart_fixture
