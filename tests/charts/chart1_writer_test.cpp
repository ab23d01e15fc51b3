// The first-generation writer's encoders against golden bytes, its steps
// against an independent decoder, its title variants, and its files read by
// the catalogue.

#include "charts/chart1_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart_files.h"
#include "charts/glue/chart_catalogue.h"

namespace chart1_writer_test {

using namespace chart_fixture;

// Little-endian: bytes 0x3A 0x00 give 58. There is no bounds check, so the caller must know that
// at + 1 lies inside the file.
uint32_t U16At(const tBytes& b, size_t at) {
  return b[at] | uint32_t{b[at + 1]} << 8;
}
// The cast to int16_t keeps the sign, so bytes 0xFF 0xFF give -1 instead of 65535.
int32_t I16At(const tBytes& b, size_t at) {
  return static_cast<int16_t>(U16At(b, at));
}

TEST(Chart1Writer, OneCellFileIsItsGoldenBytes) {
  Chart1 chart;
  chart.padTo = 0;
  chart.cells.push_back(PlainCell1());
  // Only the nonzero stretches are listed below. Every other one of the 107 bytes must therefore
  // be zero, and a stray value from the writer fails the comparison.
  tBytes golden(107, 0);
  const std::vector<std::pair<size_t, std::vector<uint8_t>>> pieces = {
      {0, {0x3A, 0x00, 0x00, 0x00, 0x53, 0x97, 0x42, 0x86}},
      {54, {0x3A, 0x00, 0x00, 0x00}},
      {61, {0xED, 0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}},
      {76, {0x40, 0x42, 0x0F, 0x02, 0x40, 0x42, 0x0F, 0x02}},
      {84, {0xE0, 0xC8, 0x10, 0x02, 0xE0, 0xC8, 0x10, 0x02}},
      {94, {0x00, 0x10, 0x63, 0x00, 0x00}},
      {103, {0x00, 0x00, 0x00, 0xFF}},
  };
  for (const auto& [at, bytes] : pieces) {
    for (size_t k = 0; k < bytes.size(); ++k) golden[at + k] = bytes[k];
  }
  EXPECT_EQ(WriteChart1(chart), golden);
  // Card fixtures are padded past 512 bytes with zeros.
  chart.padTo = 513;
  // The padding may not move or change what comes before it: cut back to 107 bytes, the padded
  // file must equal the unpadded one.
  tBytes padded = WriteChart1(chart);
  ASSERT_EQ(padded.size(), 513u);
  padded.resize(107);
  EXPECT_EQ(padded, golden);
}

// Follows the offsets as a reader would: cell record to cell data, cell data to directory,
// directory to block. Directory entries start 4 bytes into the cell data and take 4 bytes each, a
// three-byte offset and then the block's code.
TEST(Chart1Writer, BlocksAreListedInTheCellsDirectory) {
  Chart1 chart;
  chart.padTo = 0;
  chart_fixture::Cell1 cell = PlainCell1();
  cell.blocks.push_back({kSeedCode, SeedBlock({{5, 6}})});
  cell.blocks.push_back({kCoastlineCode, PolylineBlock(kCoastlineCode, {})});
  chart.cells.push_back(cell);
  Chart1Layout layout;
  const tBytes b = WriteChart1(chart, &layout);
  ASSERT_EQ(layout.cellData.size(), 1u);
  const uint32_t d = layout.cellData[0];
  // The cell data's offset is three bytes wide, so the third byte is added above the 16-bit word.
  EXPECT_EQ(U16At(b, layout.cellRecords[0] + 26) | uint32_t{b[layout.cellRecords[0] + 28]} << 16, d);
  const uint32_t first = U16At(b, d + 4) | uint32_t{b[d + 6]} << 16;
  EXPECT_EQ(first, layout.blocks[0][0]);
  EXPECT_EQ(b[d + 7], kSeedCode);
  EXPECT_EQ(b[d + 11], kCoastlineCode);
  // Two blocks fill the entries at d + 4 and d + 8. The entry at d + 12 ends the list with 0xFF in
  // its code byte, which puts the first block directly behind it at d + 16.
  EXPECT_EQ(b[d + 15], 0xFF);
  EXPECT_EQ(first, d + 16);
  // A seed block opens with its number of 16-bit coordinates, not of bytes or points: one seed
  // gives 2.
  EXPECT_EQ(U16At(b, first), 2u);
}

TEST(Chart1Writer, PolylineSeedAndLabelBlocksAreTheirGoldenBytes) {
  Polyline line;
  line.parts = {{{10, 20}, {13, 18}, {213, 18}}};
  // The size word, 15, counts itself. 0x88 starts a part with its absolute x and y, and 0x89 ends
  // the line. The step (3, -2) fits one byte, 0x3A. The step of 200 is too long for one code and
  // is split into 127 (0x7F) and 73 (0x49), each behind 0x98.
  EXPECT_EQ(PolylineRecord(line), (tBytes{0x0F, 0x00, 0x88, 0x0A, 0x00, 0x14, 0x00, 0x3A, 0x98,
                                          0x7F, 0x00, 0x98, 0x49, 0x00, 0x89}));
  Polyline twoParts;
  twoParts.parts = {{{1, 1}, {0, 2}}, {{300, 2}}};
  // Contour blocks carry a two-byte word before the first record, which coastline blocks lack. The
  // second part opens with its own 0x88 and absolute point, with no 0x89 between parts. A zero
  // size word closes the block.
  EXPECT_EQ(PolylineBlock(kContourCode, {twoParts}),
            (tBytes{0x00, 0x00, 0x0E, 0x00, 0x88, 0x01, 0x00, 0x01, 0x00, 0x91, 0x88, 0x2C,
                    0x01, 0x02, 0x00, 0x89, 0x00, 0x00}));
  EXPECT_EQ(PolylineBlock(kCoastlineCode, {}), (tBytes{0x00, 0x00}));
  // Each seed is stored y first: (5, 6) becomes 06 00 05 00.
  EXPECT_EQ(SeedBlock({{5, 6}, {7, 8}}),
            (tBytes{0x04, 0x00, 0x06, 0x00, 0x05, 0x00, 0x08, 0x00, 0x07, 0x00}));
  Label label;
  label.flags = 0x80;
  label.x = 0x1234;
  label.y = 0x0567;
  label.bold = 1;
  label.offsetX = -8;
  label.offsetY = 12;
  label.text = "AB";
  // The high bytes of x and y (0x12, 0x05) stand once in the block's head, and the label holds
  // only the low bytes 0x34 and 0x67. The text has no length: its last character has the high bit
  // set, so 'B' (0x42) is written as 0xC2.
  EXPECT_EQ(LabelBlock({label}), (tBytes{0x0C, 0x00, 0x12, 0x05, 0x80, 0xFF, 0x34, 0x67, 0x01,
                                         0x3A, 0x41, 0xC2, 0x00, 0x00}));
}

// Decodes step codes as the chart reader does; false on a reserved byte
// where a step should start.
bool DecodeSteps(const tBytes& codes, int32_t& x, int32_t& y) {
  // Steps are added to x and y, so the caller sets both to the starting point first.
  for (size_t i = 0; i < codes.size();) {
    const uint8_t b = codes[i];
    // Read as nibbles, 0x89 would be (-0, -1). The encoder must write a zero with its sign bit
    // clear, 0x09 for the step (0, -1), or the step would be taken for the end of the line.
    if (b == 0x88 || b == 0x89) return false;
    if (b == 0x98) {
      if (i + 2 >= codes.size()) return false;
      // Sign and magnitude, not two's complement: 0x81 is -1, and one long step reaches at most
      // 127 either way.
      const auto mag = [](uint8_t v) { return (v & 0x80) ? -(v & 0x7F) : (v & 0x7F); };
      x += mag(codes[i + 1]);
      y += mag(codes[i + 2]);
      i += 3;
    } else {
      // The nibbles work the same way with a range of -7 to 7: 0x3A is x + 3 and y - 2.
      const auto nib = [](uint8_t v) { return (v & 8) ? -(v & 7) : (v & 7); };
      x += nib(static_cast<uint8_t>(b >> 4));
      y += nib(static_cast<uint8_t>(b & 0xF));
      i += 1;
    }
  }
  return true;
}

TEST(Chart1Writer, EveryStepUpTo300IsEncodedWithoutAReservedShortStep) {
  int failures = 0;
  tBytes codes;
  // Both loops stop after five failures, so a broken encoder does not flood the log with up to
  // 361,201 messages.
  for (int32_t dx = -300; dx <= 300 && failures < 5; ++dx) {
    for (int32_t dy = -300; dy <= 300 && failures < 5; ++dy) {
      codes.clear();
      EncodeStep(codes, dx, dy);
      int32_t x = 0, y = 0;
      const bool clean = DecodeSteps(codes, x, y);
      if (!clean || x != dx || y != dy) {
        ++failures;
        ADD_FAILURE() << "step " << dx << ", " << dy;
      }
    }
  }
}

TEST(Chart1Writer, FirstGenerationTitleVariants) {
  Chart1 chart;
  for (int i = 0; i < 8; ++i) {
    chart_fixture::Cell1 c = PlainCell1();
    // A different left edge for each cell lets the catalogue check at the end tell the eighth cell
    // from the others.
    c.left += i;
    chart.cells.push_back(c);
  }
  chart.titleText = "Test Harbour";
  chart.title = Title1::kTitled;
  Chart1Layout layout;
  const tBytes titled = WriteChart1(chart, &layout);
  const uint32_t offset = U16At(titled, 0) | U16At(titled, 2) << 16;
  // The high word of this offset is 1 here and 0 in the other two variants, which is how the
  // checks below tell them apart.
  EXPECT_EQ(offset, 65536u + 58);
  EXPECT_EQ(layout.titleBlock, offset);
  ASSERT_GE(titled.size(), offset + 54);
  EXPECT_GE(I16At(titled, offset), 58);
  // The title field is 20 bytes wide: 12 characters of text and 8 spaces.
  EXPECT_EQ(std::string(titled.begin() + offset + 34, titled.begin() + offset + 54),
            "Test Harbour        ");

  chart.title = Title1::kUntitled;
  const tBytes untitled = WriteChart1(chart);
  EXPECT_EQ(U16At(untitled, 2), 0u);
  EXPECT_EQ(I16At(untitled, 58), 0);

  chart.title = Title1::kNegative;
  const tBytes negative = WriteChart1(chart, &layout);
  EXPECT_EQ(U16At(negative, 2), 0u);
  EXPECT_GE(I16At(negative, 58), 58);
  // The "title" is 20 bytes of the cell table.
  ASSERT_GE(negative.size(), 58u + 54);
  EXPECT_LT(58u + 34, layout.cellRecords[0]);

  // All three are the same catalogue.
  for (const tBytes* file : {&titled, &untitled, &negative}) {
    chart_files::InstalledCharts installed({*file});
    auto context = std::make_unique<charts::ChartKernelContext>();
    const uint32_t files[] = {0};
    int32_t total = 0;
    EXPECT_EQ(charts::glue::ReadChartCatalog(context.get(), files, 1, &total), charts::kernel::kChartOk);
    EXPECT_EQ(total, 8);
    EXPECT_EQ(context->cells1.entries[7].left, 1000007);
  }
}

// The title of a second-generation chart as the Map Data screen finds it.
std::string SecondGenerationTitle(const tBytes& b) {
  // The file names the tag of its title record in the word at 17. The rest of the walk searches
  // for that tag.
  const uint32_t wanted = U16At(b, 17);
  size_t at = 4 + static_cast<size_t>(I16At(b, 2));
  const uint32_t marker = U16At(b, at);
  at += 2;
  int32_t length = 0;
  // The marker decides the width of the length that follows: one byte after 0x8004, otherwise two.
  if (marker == 0x8004) {
    length = b[at];
    at += 1;
  } else {
    length = I16At(b, at);
    at += 2;
  }
  at += static_cast<size_t>(length) + 6;
  // The word read here is an offset from the start of the file, so it replaces the position
  // instead of adding to it.
  at = static_cast<size_t>(I16At(b, at)) + 7;
  for (int guard = 0; guard < 100; ++guard) {
    const uint32_t tag = U16At(b, at);
    const int32_t len = I16At(b, at + 2);
    at += 4;
    // The wanted tag is compared before the limits below, so those limits apply only to records
    // being passed over.
    if (tag == wanted) return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + len);
    if (len > 20 || tag > 11) return "";
    at += static_cast<size_t>(len);
  }
  // Differs from the empty string, so a walk that never stops cannot pass for a chart without a
  // title.
  return "<no end>";
}

TEST(Chart1Writer, SecondGenerationTitleRecordsFollowTheCellList) {
  Chart chart;
  chart.cells.push_back({chart_files::PlainCell(), {chart_files::LayerOf(3)}});
  const tBytes bytes = WriteTitledChart(
      chart, 5, {{3, tBytes(10, 'x')}, {5, tBytes{'H', 'A', 'R', 'B', 'O', 'U', 'R'}}});
  EXPECT_EQ(SecondGenerationTitle(bytes), "HARBOUR");
  EXPECT_EQ(SecondGenerationTitle(WriteTitledChart(chart, 6, {{3, tBytes(4, 'x')}})), "");
  // Record 9 exists, but the record before it is 21 bytes long, over the limit of 20, so the walk
  // gives up before reaching it.
  EXPECT_EQ(SecondGenerationTitle(WriteTitledChart(chart, 9, {{3, tBytes(21, 'x')}, {9, {'A'}}})), "");
  // The chart's own readers pass over the title record.
  chart_files::InstalledCharts installed({bytes});
  auto table = std::make_unique<charts::kernel::CellCatalogue2>();
  charts::kernel::ClearCellCatalogue(table.get());
  int32_t count = 0;
  EXPECT_EQ(charts::kernel::ReadCellList(0, charts::kernel::kNoChartImage, table.get(), &count),
            charts::kernel::kChartOk);
  EXPECT_EQ(count, 1);
}

TEST(Chart1Writer, ReadyMadeChartsReadAsTheyShould) {
  Chart1 wrongTag;
  wrongTag.catalogueTag = 0xEC;
  wrongTag.cells.push_back(PlainCell1());
  Chart1 wrongSignature;
  wrongSignature.signature2 = 0x8643;
  wrongSignature.cells.push_back(PlainCell1());
  chart_files::InstalledCharts installed(
      {Cells1(0), Cells1(1), Cells1(401), WriteChart1(wrongTag), WriteChart1(wrongSignature)});
  struct {
    uint32_t file;
    charts::kernel::ChartStatus result;
    // The expected total matters on failure too: a full catalogue keeps its first 400 cells, while
    // a bad tag or signature leaves none.
    int32_t total;
  } cases[] = {{0, charts::kernel::kChartOk, 0},
               {1, charts::kernel::kChartOk, 1},
               {2, charts::glue::kChart1CatalogueFull, 400},
               {3, charts::glue::kChart1BadCatalogueTag, 0},
               {4, charts::glue::kChart1BadSignature, 0}};
  for (const auto& k : cases) {
    auto context = std::make_unique<charts::ChartKernelContext>();
    const uint32_t files[] = {k.file};
    // Starting at -1 shows that the reader sets the total itself, also when it fails.
    int32_t total = -1;
    EXPECT_EQ(charts::glue::ReadChartCatalog(context.get(), files, 1, &total), k.result) << k.file;
    EXPECT_EQ(total, k.total) << k.file;
  }
}

// Label texts of label blocks, decoded as the chart reader does: with the
// block's base added to each label's low bytes.
struct DecodedLabel {
  uint32_t x, y;
  std::string text;
};
std::vector<DecodedLabel> DecodeLabels(const tBytes& b) {
  std::vector<DecodedLabel> out;
  size_t at = 0;
  // The size counts its own two bytes, so adding it to the block's start gives the next block; a
  // size of zero ends the list.
  for (uint32_t size = U16At(b, at); size != 0; size = U16At(b, at)) {
    const size_t end = at + size;
    const uint32_t baseX = uint32_t{b[at + 2]} << 8, baseY = uint32_t{b[at + 3]} << 8;
    for (size_t p = at + 4; p < end;) {
      DecodedLabel l{baseX | b[p + 2], baseY | b[p + 3], ""};
      // Six bytes of fixed fields precede the text, the low bytes of x and y being the third and
      // fourth.
      p += 6;
      while (p < end) {
        l.text.push_back(static_cast<char>(b[p] & 0x7F));
        if (b[p++] & 0x80) break;
      }
      out.push_back(l);
    }
    at = end;
  }
  return out;
}

TEST(Chart1Writer, LabelsOfAnotherSquareStartABlock) {
  Label a, b, c;
  a.x = 0x01FF;
  a.y = 0x0100;
  a.text = "A";
  b.x = 0x0200;
  b.y = 0x0100;
  b.text = "BC";
  c.x = 0x0210;
  c.y = 0x0101;
  c.text = "D";
  const tBytes block = LabelBlock({a, b, c});
  // The high byte of x changes from 1 to 2 between the first two labels, so the first is alone in
  // its block: 4 bytes of head, 6 of fields and 1 of text make 11. The other two share high bytes
  // 2 and 1, and so share the second block.
  EXPECT_EQ(U16At(block, 0), 11u);
  EXPECT_EQ(U16At(block, 11), 4u + 2 * 6 + 3);
  const std::vector<DecodedLabel> labels = DecodeLabels(block);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].x, 0x01FFu);
  EXPECT_EQ(labels[1].x, 0x0200u);
  EXPECT_EQ(labels[1].text, "BC");
  EXPECT_EQ(labels[2].y, 0x0101u);
}

TEST(Chart1Writer, ReadyMadeCellsHoldWhatTheirNamesSay) {
  const chart_fixture::Cell1 island = IslandCell1();
  ASSERT_EQ(island.blocks.size(), 2u);
  const tBytes& ring = island.blocks[0].bytes;
  // The ring returns to its first point: its steps add up to nothing.
  int32_t x = 0, y = 0;
  // The steps lie between the 7 bytes of size, start code and first point and the single end code,
  // which is the record's last byte.
  const size_t stepsEnd = U16At(ring, 0) - 1;
  tBytes steps(ring.begin() + 7, ring.begin() + static_cast<long>(stepsEnd));
  EXPECT_TRUE(DecodeSteps(steps, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(island.blocks[1].bytes, SeedBlock({{2048, 2048}}));

  const tBytes stepBytes = StepBytesCell1().blocks[0].bytes;
  // These are the steps (7, 7), (1, 1) and (-1, -7), the first and last at the limit of the
  // one-byte form.
  EXPECT_EQ(tBytes(stepBytes.begin() + 7, stepBytes.begin() + 10), (tBytes{0x77, 0x11, 0x9F}));

  const tBytes contour = LongContourCell1(200).blocks[0].bytes;
  // The record starts at 2, behind the contour block's leading word. 200 points need 199 one-byte
  // steps, so its size is 2 + 5 + 199 + 1 = 207.
  EXPECT_EQ(U16At(contour, 2), 2u + 5 + 199 + 1);

  const std::vector<DecodedLabel> soundings = DecodeLabels(SoundingsCell1().blocks[0].bytes);
  ASSERT_EQ(soundings.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(soundings[i].text, kSoundingTexts[i]);
  const std::vector<DecodedLabel> aids = DecodeLabels(NavAidsCell1(101).blocks[0].bytes);
  ASSERT_EQ(aids.size(), 101u);
  EXPECT_EQ(aids[100].text, kNavAidTexts[100 % 6]);
  EXPECT_EQ(aids[12].x, 2048u - 120 + 24);
  EXPECT_EQ(aids[12].y, 2048u - 120 + 24);
}

TEST(Chart1Writer, NestedAndAcrossTheMeridianCellsReadIntoTheCatalogue) {
  chart_files::InstalledCharts installed({NestedCells1(), AcrossMeridian1()});
  auto context = std::make_unique<charts::ChartKernelContext>();
  const uint32_t files[] = {0, 1};
  int32_t total = 0;
  EXPECT_EQ(charts::glue::ReadChartCatalog(context.get(), files, 2, &total), charts::kernel::kChartOk);
  // The total runs over both files, whose cells share one table in file order.
  ASSERT_EQ(total, 4);
  EXPECT_EQ(context->cells1.entries[0].left, 800000);
  EXPECT_EQ(context->cells1.entries[2].right, 1050000);
  // A cell across the meridian keeps its left edge greater than its right, so code that takes a
  // width as right - left must allow for that.
  EXPECT_GT(context->cells1.entries[3].left, context->cells1.entries[3].right);
}

}  // namespace chart1_writer_test
