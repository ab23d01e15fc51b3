/*
 * Turns plain structs of cells, polylines, seeds and labels into the bytes of a first-generation
 * chart, and writes finished files to a folder. The block encoders give bytes that are stored in a
 * Cell1; WriteChart1 then lays out header, cell table, cell records and cell data in that order,
 * writing zeros for positions and patching them once their targets are reached. The ready-made
 * fixtures send fixed shapes down this same path. WriteTitledChart instead hooks title records
 * into WriteChart, which writes the second generation.
 */
#include "charts/chart1_writer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace chart_fixture {

namespace {

constexpr uint16_t kSignature1 = 0x9753;
constexpr uint32_t kPortBaseAt = 54;
constexpr uint32_t kTitleBlockMin = 58;
constexpr uint32_t kTitleAt = 34;
constexpr size_t kTitleChars = 20;
constexpr uint8_t kTableEnd = 0xFF;
constexpr size_t kMaxDirectoryEntries = 255;
constexpr uint8_t kTitleRecordTag = 7;
constexpr uint16_t kTitlesEnd = 0xFFFF;

constexpr int32_t kLongMax = 127;
constexpr int32_t kShortMax = 7;

// Sign in bit 3 and magnitude below it, so -3 gives 0xB. The result is meaningful only up to
// magnitude 7, which EncodeStep tests before using it.
uint8_t Nibble(int32_t v) {
  return static_cast<uint8_t>((v < 0 ? 8 : 0) | std::abs(v));
}

// The same form in a full byte: -90 gives 0x80 | 0x5A = 0xDA. The clamp in EncodeStep keeps the
// magnitude within 127, clear of the sign bit.
uint8_t Magnitude(int32_t v) {
  return static_cast<uint8_t>((v < 0 ? 0x80 : 0) | std::abs(v));
}

void Push16(tBytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Patch16(tBytes& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Low byte first; bits 24 and up are dropped, so positions must stay below 16 MiB.
void U24(ChartFixtureWriter& w, uint32_t v) {
  w.U16(v & 0xFFFF);
  w.U8(v >> 16);
}

// Overwrites three bytes in the writer's own buffer, which Bytes() refers to. The range is not
// tested, so the place must have been reserved with U24 first.
void Patch24(ChartFixtureWriter& w, uint32_t at, uint32_t v) {
  tBytes& b = const_cast<tBytes&>(w.Bytes());
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
  b[at + 2] = static_cast<uint8_t>(v >> 16);
}

}  // namespace

// An offset beyond 127 is used up over several rounds: (300, 5) becomes the long steps (127, 5),
// (127, 0) and (46, 0), which adds points on the way. The body runs once even for (0, 0), so a
// repeated point still yields one step byte, 0x00.
void EncodeStep(tBytes& out, int32_t dx, int32_t dy) {
  do {
    const int32_t sx = std::clamp(dx, -kLongMax, kLongMax);
    const int32_t sy = std::clamp(dy, -kLongMax, kLongMax);
    const uint8_t shortStep = static_cast<uint8_t>(Nibble(sx) << 4 | Nibble(sy));
    const bool fits = std::abs(sx) <= kShortMax && std::abs(sy) <= kShortMax;
    // The three reserved bytes each contain a nibble of 8, a minus zero that Nibble does not
    // produce. The comparisons keep the rule in force if a reserved value is changed.
    if (fits && shortStep != kPartStart && shortStep != kRecordEnd && shortStep != kLongStep) {
      out.push_back(shortStep);
    } else {
      out.push_back(kLongStep);
      out.push_back(Magnitude(sx));
      out.push_back(Magnitude(sy));
    }
    dx -= sx;
    dy -= sy;
  } while (dx != 0 || dy != 0);
}

tBytes PolylineRecord(const Polyline& line) {
  tBytes out;
  Push16(out, 0);
  for (const std::vector<Point>& part : line.parts) {
    // An empty part has no start point to write. A polyline without points still gives a valid
    // 3-byte record: the length 3 and the end byte.
    if (part.empty()) continue;
    out.push_back(kPartStart);
    // Start points are absolute and keep 16 bits, so they must lie in 0..65535; the later points
    // are stored as differences.
    Push16(out, static_cast<uint32_t>(part[0].x));
    Push16(out, static_cast<uint32_t>(part[0].y));
    for (size_t i = 1; i < part.size(); ++i) {
      EncodeStep(out, part[i].x - part[i - 1].x, part[i].y - part[i - 1].y);
    }
  }
  out.push_back(kRecordEnd);
  if (out.size() > 0xFFFF) throw std::invalid_argument("polyline record over 65535 bytes");
  // The length counts its own two bytes, so it is never 0 and cannot be taken for the word that
  // ends the block.
  Patch16(out, 0, static_cast<uint32_t>(out.size()));
  return out;
}

tBytes PolylineBlock(uint8_t code, const std::vector<Polyline>& lines) {
  tBytes out;
  if (code != kCoastlineCode) out.assign(2, 0);
  for (const Polyline& line : lines) {
    const tBytes record = PolylineRecord(line);
    out.insert(out.end(), record.begin(), record.end());
  }
  Push16(out, 0);
  return out;
}

tBytes SeedBlock(const std::vector<Point>& seeds) {
  tBytes out;
  // Counts u16 values, not seeds: one seed gives 2.
  Push16(out, static_cast<uint32_t>(seeds.size() * 2));
  for (const Point& p : seeds) {
    Push16(out, static_cast<uint32_t>(p.y));
    Push16(out, static_cast<uint32_t>(p.x));
  }
  return out;
}

// The cell keeps the default size of 4096 units, so 2048 is its middle and the 90-unit island is
// about 1.1 km wide. The last ring point repeats the first to close the coastline, and the seed
// must lie inside that ring.
Cell1 IslandCell(int32_t x, int32_t y) {
  Cell1 cell;
  cell.left = x - 25000;
  cell.right = x + 25000;
  cell.bottom = y - 25000;
  cell.top = y + 25000;
  constexpr int32_t kMiddle = 2048, kHalf = 45;
  Polyline ring;
  ring.parts = {{{kMiddle - kHalf, kMiddle - kHalf},
                 {kMiddle + kHalf, kMiddle - kHalf},
                 {kMiddle + kHalf, kMiddle + kHalf},
                 {kMiddle - kHalf, kMiddle + kHalf},
                 {kMiddle - kHalf, kMiddle - kHalf}}};
  cell.blocks.push_back({kCoastlineCode, PolylineBlock(kCoastlineCode, {ring})});
  cell.blocks.push_back({kSeedCode, SeedBlock({{kMiddle, kMiddle}})});
  return cell;
}

tBytes LabelBlock(const std::vector<Label>& labels) {
  tBytes out;
  size_t block = 0;
  for (size_t i = 0; i < labels.size(); ++i) {
    const Label& l = labels[i];
    // The end of a text is marked on its last character, so an empty one would leave nowhere to
    // put the mark.
    if (l.text.empty()) throw std::invalid_argument("a label without text");
    // Labels of another 256-unit square start a block of their own.
    if (i == 0 || (l.x >> 8) != (labels[i - 1].x >> 8) || (l.y >> 8) != (labels[i - 1].y >> 8)) {
      // The size of a block is known only when the next one starts; the last block is patched
      // after the loop.
      if (i > 0) Patch16(out, block, static_cast<uint32_t>(out.size() - block));
      block = out.size();
      Push16(out, 0);
      out.push_back(static_cast<uint8_t>(l.x >> 8));
      out.push_back(static_cast<uint8_t>(l.y >> 8));
    }
    out.push_back(l.flags);
    out.push_back(l.levels);
    out.push_back(static_cast<uint8_t>(l.x));
    out.push_back(static_cast<uint8_t>(l.y));
    out.push_back(static_cast<uint8_t>(l.bold & 3));
    // Offsets are stored in fours: -12 gives 3 with the sign bit, so 0xB for x and 0xB0 for y. The
    // two halves share one byte.
    const uint8_t ox = static_cast<uint8_t>((std::abs(l.offsetX) / 4 & 7) | (l.offsetX < 0 ? 8 : 0));
    const uint8_t oy =
        static_cast<uint8_t>((std::abs(l.offsetY) / 4 & 7) << 4 | (l.offsetY < 0 ? 0x80 : 0));
    out.push_back(static_cast<uint8_t>(ox | oy));
    for (size_t k = 0; k < l.text.size(); ++k) {
      const uint8_t c = static_cast<uint8_t>(l.text[k] & 0x7F);
      out.push_back(k + 1 == l.text.size() ? static_cast<uint8_t>(c | 0x80) : c);
    }
  }
  if (!labels.empty()) Patch16(out, block, static_cast<uint32_t>(out.size() - block));
  Push16(out, 0);
  return out;
}

// Cell records come in one run after the table, and the cell data follows in a second pass, so
// each pass patches positions reserved by the one before. Throws on a lead below 58, on more than
// 255 blocks in a cell, or when the data runs into the title block; the layout is filled only on
// success.
tBytes WriteChart1(const Chart1& chart, Chart1Layout* layout) {
  if (chart.lead < kPortBaseAt + 4) throw std::invalid_argument("N below 58 overlaps B");
  ChartFixtureWriter w;
  Chart1Layout where;
  w.U16(chart.lead);
  // This is the high half of the title offset and the lead is the low half, so 1 puts the title
  // block at 65536 + N.
  w.U16(chart.title == Title1::kTitled ? 1 : 0);
  w.U16(kSignature1);
  w.U16(chart.signature2);
  w.PadTo(kPortBaseAt);
  w.U32(chart.portBase);
  w.PadTo(chart.lead);
  // With a high half of 0 the title offset is N itself. Writing 58 here makes a reader accept it,
  // and the title at N + 34 then starts 30 bytes into the cell table or what follows it.
  w.U16(chart.title == Title1::kNegative ? kTitleBlockMin : 0);
  w.PadTo(chart.lead + 3u);
  w.U8(chart.catalogueTag);
  const uint32_t table = w.At();
  for (size_t i = 0; i < chart.cells.size(); ++i) {
    U24(w, 0);
    w.U8(0);
  }
  U24(w, 0);
  w.U8(kTableEnd);
  for (size_t i = 0; i < chart.cells.size(); ++i) {
    const Cell1& c = chart.cells[i];
    const uint32_t record = w.At();
    Patch24(w, table + 4 * static_cast<uint32_t>(i), record);
    w.Zeros(6);
    for (int32_t bound : {c.left, c.bottom, c.right, c.top}) {
      // The sum is unsigned, so a negative bound wraps to the right value: -20000000 is stored as
      // 13554432.
      w.U32(static_cast<uint32_t>(bound) + kBoundBias);
    }
    w.Zeros(2);
    w.U16(c.size);
    U24(w, 0);
    where.cellRecords.push_back(record);
  }
  for (size_t i = 0; i < chart.cells.size(); ++i) {
    const Cell1& c = chart.cells[i];
    if (c.blocks.size() > kMaxDirectoryEntries) throw std::invalid_argument("over 255 blocks");
    const uint32_t data = w.At();
    // D is the last field of the 29-byte record, at 26, and was left as zeros by the first pass.
    Patch24(w, where.cellRecords[i] + 26, data);
    w.Zeros(4);
    const uint32_t directory = w.At();
    // One round more than there are blocks: the extra entry has position 0 and the code that ends
    // the directory.
    for (size_t b = 0; b <= c.blocks.size(); ++b) {
      U24(w, 0);
      w.U8(b < c.blocks.size() ? c.blocks[b].code : kDirectoryEnd);
    }
    std::vector<uint32_t> blocks;
    for (size_t b = 0; b < c.blocks.size(); ++b) {
      blocks.push_back(w.At());
      Patch24(w, directory + 4 * static_cast<uint32_t>(b), w.At());
      w.Append(c.blocks[b].bytes);
    }
    where.cellData.push_back(data);
    where.blocks.push_back(std::move(blocks));
  }
  if (chart.title == Title1::kTitled) {
    const uint32_t block = 0x10000u + chart.lead;
    // The title block has a fixed place and PadTo cannot move back, so data beyond it would shift
    // the title to a position the header does not name.
    if (w.At() > block) throw std::invalid_argument("the chart reaches past its title block");
    w.PadTo(block);
    w.U16(kTitleBlockMin);
    w.PadTo(block + kTitleAt);
    for (size_t k = 0; k < kTitleChars; ++k) {
      // Text beyond 20 characters is cut and a shorter one is filled with blanks.
      w.U8(k < chart.titleText.size() ? static_cast<uint8_t>(chart.titleText[k]) : ' ');
    }
    where.titleBlock = block;
  }
  w.PadTo(chart.padTo);
  if (layout) *layout = std::move(where);
  return w.Bytes();
}

// The chart is a copy, so the caller's own is unchanged, but an afterCellList set by the caller is
// replaced. Index 1 of words2to8 is word 3. The callback holds the titles by reference, which is
// enough because WriteChart runs it before returning.
tBytes WriteTitledChart(Chart chart, uint16_t wantedTag, const std::vector<TitleRecord>& titles) {
  chart.info.words2to8[1] = wantedTag;
  chart.afterCellList = [&titles](ChartFixtureWriter& w) {
    // Body: 2 unread bytes, P, then the records from P + 7.
    const uint32_t bodyStart = w.At() + 4;
    const uint32_t records = bodyStart + 4;
    if (records - 7 > 0x7FFF) throw std::invalid_argument("title records beyond an int16 P");
    tBytes body(2, 0);
    Push16(body, records - 7);
    for (const TitleRecord& t : titles) {
      Push16(body, t.tag);
      Push16(body, static_cast<uint32_t>(t.bytes.size()));
      body.insert(body.end(), t.bytes.begin(), t.bytes.end());
    }
    Push16(body, kTitlesEnd);
    Push16(body, 0);
    // The word width is forced even for a short body, since the positions above count on a 4-byte
    // header.
    w.Record(TagWord(kTitleRecordTag, LengthWidth::kWord), body);
  };
  return WriteChart(chart);
}

// Existing files of the same name are replaced. A failure throws and leaves the files written
// before it in place.
void PlaceOnCard(const std::string& folder, const std::vector<CardFile>& files) {
  std::filesystem::create_directories(folder);
  for (const CardFile& f : files) {
    std::ofstream out(std::filesystem::path(folder) / f.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
    // One test covers both opening and writing, as a stream that failed to open stays failed
    // through the write.
    if (!out) throw std::runtime_error("cannot write " + f.name);
  }
}

Cell1 PlainCell1() {
  Cell1 c;
  c.left = 1000000;
  c.bottom = 1000000;
  c.right = 1100000;
  c.top = 1100000;
  c.size = 4096;
  return c;
}

// The extern declarations in the header give these const arrays external linkage. The fixtures
// below use their length, 6, as loop bound and modulus.
const char* const kSoundingTexts[6] = {"12.5", "35.2", "-0.4", "7 FMS", "12 M", "12 FT X"};
const char* const kNavAidTexts[6] = {"FL(3)R 10s", "YBY", "BW", "RACON", "TANK", "G"};

namespace {

constexpr uint16_t kCentre = 2048;

Cell1 CellAbout(int32_t x, int32_t y, int32_t half) {
  Cell1 c;
  c.left = x - half;
  c.right = x + half;
  c.bottom = y - half;
  c.top = y + half;
  return c;
}

}  // namespace

tBytes NestedCells1() {
  Chart1 chart;
  for (int32_t half : {200000, 100000, 50000}) chart.cells.push_back(CellAbout(1000000, 1000000, half));
  return WriteChart1(chart);
}

tBytes AcrossMeridian1() {
  Chart1 chart;
  Cell1 c = PlainCell1();
  c.left = 20000000;
  c.right = -19900000;
  chart.cells.push_back(c);
  return WriteChart1(chart);
}

// Sides of 400 units exceed one long step, so each is split into 127, 127, 127 and 19.
Cell1 IslandCell1() {
  Cell1 c = PlainCell1();
  Polyline ring;
  ring.parts = {{{kCentre - 200, kCentre - 200},
                 {kCentre + 200, kCentre - 200},
                 {kCentre + 200, kCentre + 200},
                 {kCentre - 200, kCentre + 200},
                 {kCentre - 200, kCentre - 200}}};
  c.blocks.push_back({kCoastlineCode, PolylineBlock(kCoastlineCode, {ring})});
  c.blocks.push_back({kSeedCode, SeedBlock({{kCentre, kCentre}})});
  return c;
}

// Steps alternate between (5, 3) and (5, -3), coded 0x53 and 0x5B, so each takes one byte. From x
// = 1548, up to 510 points stay within the 4096 units of the cell.
Cell1 LongContourCell1(int points) {
  Cell1 c = PlainCell1();
  Polyline line;
  std::vector<Point> part;
  for (int i = 0; i < points; ++i) {
    part.push_back({kCentre - 500 + 5 * i, kCentre + (i % 2 == 0 ? 0 : 3)});
  }
  line.parts = {part};
  c.blocks.push_back({kContourCode, PolylineBlock(kContourCode, {line})});
  return c;
}

Cell1 StepBytesCell1() {
  Cell1 c = PlainCell1();
  // Steps (7, 7), (1, 1) and (-1, -7): the short steps 0x77, 0x11, 0x9F.
  Polyline line;
  line.parts = {{{kCentre, kCentre}, {kCentre + 7, kCentre + 7}, {kCentre + 8, kCentre + 8},
                 {kCentre + 7, kCentre + 1}}};
  c.blocks.push_back({kCoastlineCode, PolylineBlock(kCoastlineCode, {line})});
  return c;
}

// x runs from 2048 to 2248 and y stays at 2048, so the six labels share one 256-unit square and
// form a single label block.
Cell1 SoundingsCell1() {
  Cell1 c = PlainCell1();
  std::vector<Label> labels;
  for (int i = 0; i < 6; ++i) {
    Label l;
    l.x = static_cast<uint16_t>(kCentre + 40 * i);
    l.y = kCentre;
    l.text = kSoundingTexts[i];
    labels.push_back(l);
  }
  c.blocks.push_back({kNamesCode, LabelBlock(labels)});
  return c;
}

// Rows of 11 start at 1928, and 121 labels fill the square about the centre. The sixth column
// reaches 2048, a new 256-unit square, so a full row is split into two label blocks.
Cell1 NavAidsCell1(int count) {
  Cell1 c = PlainCell1();
  std::vector<Label> labels;
  for (int i = 0; i < count; ++i) {
    Label l;
    l.flags = 0x80;
    l.x = static_cast<uint16_t>(kCentre - 120 + 24 * (i % 11));
    l.y = static_cast<uint16_t>(kCentre - 120 + 24 * (i / 11));
    l.text = kNavAidTexts[i % 6];
    labels.push_back(l);
  }
  c.blocks.push_back({kNavAidTextCode, LabelBlock(labels)});
  return c;
}

tBytes Cells1(int count) {
  Chart1 chart;
  for (int i = 0; i < count; ++i) {
    Cell1 c = PlainCell1();
    // Cells are 100 km wide but start 90 km apart, so neighbours overlap by 10 km.
    c.left = -20000000 + 90000 * i;
    c.right = c.left + 100000;
    chart.cells.push_back(c);
  }
  return WriteChart1(chart);
}

}  // namespace chart_fixture
