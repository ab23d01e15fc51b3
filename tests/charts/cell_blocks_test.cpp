// A first-generation cell's blocks: the level window, the block directory
// and the label blocks, on cells written byte by byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/chart_engine.h"
#include "charts/chart_files.h"

namespace {

using namespace charts::kernel;
using charts::glue::ChartContext;
using chart_fixture::ChartFixtureWriter;
using chart_fixture::tBytes;

// The cell's shift of 12 turns window values into stored units: 0x123456 >> 12 is 0x123 and
// 0x200000 >> 12 is 0x200. The level difference is the map's level less the shift, 14 - 12 = 2.
TEST(ChartViewWindow, TheWindowInStoredUnits) {
  MapContext map{};
  map.cell.shift = 12;
  map.level.level = 14;
  map.window.originX = 0x123456;
  map.window.originY = -0x5000;
  map.level.viewWidth = 0x200000;
  map.level.viewHeight = 0x180000;
  ChartView view{};
  ASSERT_EQ(ChartViewWindow(&map, &view), kChartOk);
  EXPECT_EQ(view.levelDifference, 2);
  EXPECT_EQ(view.x, 0x123);
  EXPECT_EQ(view.y, -5);  // shifted arithmetically
  EXPECT_EQ(view.width, 0x200);
  EXPECT_EQ(view.height, 0x180);
  // A level below the shift gives a negative difference, 3 - 12 = -9, which is handed on as it is
  // and not clamped to 0.
  map.level.level = 3;
  ASSERT_EQ(ChartViewWindow(&map, &view), kChartOk);
  EXPECT_EQ(view.levelDifference, -9);
  EXPECT_EQ(ChartViewWindow(nullptr, &view), kChart1MissingArgument);
  EXPECT_EQ(ChartViewWindow(&map, nullptr), kChart1MissingArgument);
}

// A cell whose data starts at 100: its block directory at 104.
MapContext CellAt100() {
  MapContext map{};
  map.cell.file = 0;
  map.cell.dataOffset = 100;
  return map;
}

// An entry holds the code in its top byte and a position in the 24 bits below, so 0x05032010 is
// code 5 at 0x032010. Code 7 stands twice to show that the first entry wins, and the top byte 0xFF
// ends the directory before code 9 is reached.
TEST(ChartFindLayerBlock, TheFirstEntryWithTheCode) {
  ChartFixtureWriter w;
  w.PadTo(104);
  for (uint32_t entry : {0x05032010u, 0x07000001u, 0x07000002u, 0xFF000099u, 0x09000003u}) {
    w.U32(entry);
  }
  chart_files::InstalledCharts charts({w.Bytes()});
  const MapContext map = CellAt100();
  struct Case {
    uint32_t code;
    ChartStatus status;
    uint32_t position;
  };
  const Case cases[] = {
      {5, kChartOk, 0x032010},
      {7, kChartOk, 1},
      {9, kChart1BlockNotListed, 0},  // after the end mark
      {8, kChart1BlockNotListed, 0},
  };
  for (const Case& c : cases) {
    // The cursor starts with values no case expects, so the checks prove that a failed search
    // writes it too, with file 0 and offset 0.
    ChartContext cursor{99, 99};
    EXPECT_EQ(ChartFindLayerBlock(&cursor, &map, c.code), c.status) << c.code;
    EXPECT_EQ(cursor.file, 0u);
    EXPECT_EQ(cursor.offset, c.position) << c.code;
  }
  ChartContext cursor{};
  EXPECT_EQ(ChartFindLayerBlock(nullptr, &map, 5), kChart1MissingArgument);
  EXPECT_EQ(ChartFindLayerBlock(&cursor, nullptr, 5), kChart1MissingArgument);
}

// The search stops after 255 entries, which bounds it on a directory without an end mark: code 2
// sits in entry 256 and is not found. Code 1 is found at position 0, so only the status tells that
// result from a failed search.
TEST(ChartFindLayerBlock, ReadsAt255Entries) {
  ChartFixtureWriter w;
  w.PadTo(104);
  for (int i = 0; i < 255; ++i) w.U32(0x01000000u | static_cast<uint32_t>(i));
  w.U32(0x02000123u);
  chart_files::InstalledCharts charts({w.Bytes()});
  const MapContext map = CellAt100();
  ChartContext cursor{};
  EXPECT_EQ(ChartFindLayerBlock(&cursor, &map, 1), kChartOk);
  EXPECT_EQ(cursor.offset, 0u);
  EXPECT_EQ(ChartFindLayerBlock(&cursor, &map, 2), kChart1BlockNotListed);
}

// A label as stored: six header bytes, then the text with bit 7 set on its last character as the
// end mark. The default `levels` of 1 sets bit 0, which level differences of 0 and below select.
struct LabelBytes {
  uint8_t flags = 0;
  uint8_t levels = 1;
  uint8_t x = 0, y = 0;
  uint8_t placement = 0;
  uint8_t offsets = 0;
  std::string text;
  bool terminated = true;
};

void WriteLabel(ChartFixtureWriter& w, const LabelBytes& l) {
  for (uint8_t b : {l.flags, l.levels, l.x, l.y, l.placement, l.offsets}) w.U8(b);
  for (size_t i = 0; i < l.text.size(); ++i) {
    // The end mark needs a character to sit on. An empty text writes no byte and so no mark, which
    // is why the tests give each label a text.
    const bool last = l.terminated && i + 1 == l.text.size();
    w.U8(static_cast<uint8_t>(l.text[i]) | (last ? 0x80 : 0));
  }
}

// A label block; its size word covers the block, or is `size` when given.
void WriteBlock(ChartFixtureWriter& w, uint8_t baseX, uint8_t baseY,
                const std::vector<LabelBytes>& labels, uint32_t size = 0) {
  const uint32_t at = w.At();
  w.U16(0);
  w.U8(baseX);
  w.U8(baseY);
  for (const LabelBytes& l : labels) WriteLabel(w, l);
  // The size counts from the size word itself: a block with the one label "IN" covers 4 + 6 + 2 =
  // 12 bytes.
  const uint32_t covered = size != 0 ? size : w.At() - at;
  // The size is known only after the labels are written, so it is patched into a copy, low byte
  // first. Refilling the writer from the whole copy keeps the earlier blocks in front of this one.
  tBytes bytes = w.Bytes();
  w = ChartFixtureWriter();
  bytes[at] = static_cast<uint8_t>(covered);
  bytes[at + 1] = static_cast<uint8_t>(covered >> 8);
  w.Append(bytes);
}

// Everything from 0 to 0xFFFF at level difference 0.
ChartView WholeView() {
  // A base byte counts steps of 0x100 and a label adds up to 255, so the highest position is 255 *
  // 256 + 255 = 0xFFFF and every label falls inside.
  return ChartView{0, 0, 0, 0x10000, 0x10000};
}

// Text words of a text as the list packs them.
std::vector<uint32_t> Packed(const std::string& text, bool terminated = true) {
  // Rounded up to whole words: the 7 characters of "Harbour" take (7 + 3) / 4 = 2.
  std::vector<uint32_t> words((text.size() + 3) / 4, 0);
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = static_cast<uint8_t>(text[i]);
    if (terminated && i + 1 == text.size()) c |= 0x80;
    // The first character goes into the lowest byte: "ABC" without an end mark packs to
    // 0x00434241, with one to 0x00C34241.
    words[i / 4] |= c << (8 * (i % 4));
  }
  return words;
}

// One walk over the label blocks. The cursor and the state live on between calls to Read, so a
// call with `first` 0 goes on where the last one stopped, while `first` 1 starts the walk. The
// fill value shows which words were never written.
struct LabelWalk {
  ChartContext cursor{0, 0};
  LabelBlockState state{};
  std::vector<uint32_t> list;
  explicit LabelWalk(uint32_t capacity) : list(capacity, 0xDEADBEEF) {}
  ChartStatus Read(const ChartView& view, int32_t first) {
    return ReadChartLabels(&view, &cursor, &state, first, list.data(),
                           static_cast<uint32_t>(list.size()));
  }
  // The first word of the list is the number of words in use after it, not counting itself.
  std::vector<uint32_t> Words() const {
    return std::vector<uint32_t>(list.begin() + 1, list.begin() + 1 + list[0]);
  }
};

TEST(ReadChartLabels, ALabelsWordsFlagsAndOffsets) {
  ChartFixtureWriter w;
  LabelBytes l;
  l.flags = 0x81;
  l.levels = 0x02;
  l.x = 0x10;
  l.y = 0x20;
  l.placement = 0x83;
  // Each half byte is a sign bit and three bits of size, not two's complement: 0xB is -3 and 0x9
  // is -1. The low half comes out first.
  l.offsets = 0x9B;
  l.text = "Harbour";
  WriteBlock(w, 1, 2, {l});
  // A size word of 0 in place of a further block closes the blocks.
  w.U16(0);
  chart_files::InstalledCharts charts({w.Bytes()});
  LabelWalk walk(64);
  // Level difference 1: mask 2, positions halved.
  const ChartView view{1, 0x80, 0x100, 0x400, 0x400};
  ASSERT_EQ(walk.Read(view, 1), kChartOk);
  std::vector<uint32_t> expected = Packed("Harbour");
  // (0x110 - 0x80) / 2, (0x220 - 0x100) / 2; flags 0x80 | 1 | 3 << 1;
  // offsets -3 x 4 and -1 x 4.
  for (uint32_t v : {0x48u, 0x90u, 0x87u, static_cast<uint32_t>(-12), static_cast<uint32_t>(-4)})
    expected.push_back(v);
  EXPECT_EQ(walk.Words(), expected);
}

TEST(ReadChartLabels, TheLevelMaskPassesOverLabelsOfOtherLevels) {
  ChartFixtureWriter w;
  LabelBytes hidden;
  hidden.levels = 0x01;
  hidden.text = "HIDDEN";
  LabelBytes shown;
  shown.levels = 0x04;
  shown.x = 3;
  shown.text = "SHOWN";
  WriteBlock(w, 0, 0, {hidden, shown});
  w.U16(0);
  chart_files::InstalledCharts charts({w.Bytes()});
  struct Case {
    int32_t d;
    std::vector<std::string> texts;
  };
  // d = 2: mask 4; d <= 0: mask 1; d = 40: no level bit.
  const Case cases[] = {{2, {"SHOWN"}}, {0, {"HIDDEN"}}, {-1, {"HIDDEN"}}, {40, {}}};
  for (const Case& c : cases) {
    LabelWalk walk(64);
    ASSERT_EQ(walk.Read(ChartView{c.d, 0, 0, 0x10000, 0x10000}, 1), kChartOk);
    std::vector<uint32_t> expected;
    for (const std::string& t : c.texts) {
      const std::vector<uint32_t> words = Packed(t);
      expected.insert(expected.end(), words.begin(), words.end());
      // Positions are scaled by the level difference too: 3 >> 2 is 0, so SHOWN also lands on 0.
      const uint32_t x = t == "SHOWN" ? 3u >> c.d : 0u;
      for (uint32_t v : {x, 0u, 0u, 0u, 0u}) expected.push_back(v);
    }
    EXPECT_EQ(walk.Words(), expected) << c.d;
  }
}

TEST(ReadChartLabels, ABlockJustOutsideTheWindowIsSkippedWhole) {
  ChartFixtureWriter w;
  LabelBytes a;
  a.text = "LEFT";
  LabelBytes b;
  b.text = "IN";
  LabelBytes c;
  c.text = "RIGHT";
  LabelBytes d;
  d.text = "ABOVE";
  WriteBlock(w, 0, 1, {a});  // base x 0: left of the window
  WriteBlock(w, 2, 1, {b});  // base x 0x200: the window's last block column
  WriteBlock(w, 3, 1, {c});  // base x 0x300 = x + width
  WriteBlock(w, 2, 3, {d});  // base y 0x300 = y + height
  w.U16(0);
  chart_files::InstalledCharts charts({w.Bytes()});
  LabelWalk walk(64);
  ASSERT_EQ(walk.Read(ChartView{0, 0x100, 0x100, 0x200, 0x200}, 1), kChartOk);
  std::vector<uint32_t> expected = Packed("IN");
  // The lower edges belong to the window: 0x200 - 0x100 leaves 0x100 for x, and base y 0x100 less
  // the window's 0x100 leaves 0.
  for (uint32_t v : {0x100u, 0u, 0u, 0u, 0u}) expected.push_back(v);
  EXPECT_EQ(walk.Words(), expected);
}

TEST(ReadChartLabels, AFullListGoesOnWithTheNextLabel) {
  ChartFixtureWriter w;
  std::vector<LabelBytes> labels(3);
  const char* texts[] = {"ONE_ONE_", "TWO_TWO_", "THREE_33"};
  for (int i = 0; i < 3; ++i) {
    labels[i].text = texts[i];
    labels[i].x = static_cast<uint8_t>(i);
  }
  WriteBlock(w, 0, 0, {labels[0], labels[1]});
  WriteBlock(w, 0, 0, {labels[2]});
  w.U16(0);
  chart_files::InstalledCharts charts({w.Bytes()});
  // Two text words and five more a label: after the second label 14 words
  // lie above 20 - 10.
  LabelWalk walk(20);
  // After one label the 7 words in use are not above 10, so the walk takes a second before it
  // reports a full list.
  ASSERT_EQ(walk.Read(WholeView(), 1), kChart1LabelsFull);
  ASSERT_EQ(walk.list[0], 14u);
  EXPECT_EQ(walk.list[1], Packed(texts[0])[0]);
  EXPECT_EQ(walk.list[8], Packed(texts[1])[0]);
  // The next call fills the list from its start again and crosses into the second block for the
  // label still unread.
  ASSERT_EQ(walk.Read(WholeView(), 0), kChartOk);
  ASSERT_EQ(walk.list[0], 7u);
  EXPECT_EQ(walk.list[1], Packed(texts[2])[0]);
  EXPECT_EQ(walk.list[2], Packed(texts[2])[1]);
  EXPECT_EQ(walk.list[3], 2u);
}

TEST(ReadChartLabels, ALabelThatDoesNotFitWaitsForTheNextCall) {
  ChartFixtureWriter w;
  LabelBytes small;
  small.text = "A";
  LabelBytes big;
  big.text = std::string(60, 'B');
  WriteBlock(w, 0, 0, {small, big});
  w.U16(0);
  chart_files::InstalledCharts charts({w.Bytes()});
  // 1 + 6 words used; the long label needs 15 + 5 more than the 20 hold.
  LabelWalk walk(20);
  ASSERT_EQ(walk.Read(WholeView(), 1), kChart1LabelsFull);
  EXPECT_EQ(walk.list[0], 6u);
  // Word 7 follows the small label's 6 words and keeps the fill value, so no part of the long
  // label was written before it was turned away.
  EXPECT_EQ(walk.list[7], 0xDEADBEEFu);
  // Alone in the list it still does not fit: it is passed over.
  ASSERT_EQ(walk.Read(WholeView(), 0), kChartOk);
  EXPECT_EQ(walk.list[0], 0u);
  // With room it is read whole.
  LabelWalk wide(40);
  ASSERT_EQ(wide.Read(WholeView(), 1), kChartOk);
  EXPECT_EQ(wide.list[0], 6u + 20u);
}

TEST(ReadChartLabels, ALongTextKeeps255Characters) {
  ChartFixtureWriter w;
  LabelBytes l;
  l.text = std::string(300, 'x');
  WriteBlock(w, 0, 0, {l});
  w.U16(0);
  chart_files::InstalledCharts charts({w.Bytes()});
  LabelWalk walk(200);
  ASSERT_EQ(walk.Read(WholeView(), 1), kChartOk);
  // 255 characters: 64 words, the last one holding three.
  ASSERT_EQ(walk.list[0], 64u + 5u);
  // The text starts at word 1, so word 64 is its last: 255 - 63 * 4 = 3 characters. The end mark
  // on character 300 is cut off with the rest, so no byte here has bit 7 set.
  EXPECT_EQ(walk.list[64], 0x00787878u);
}

TEST(ReadChartLabels, AnUnterminatedTextAtTheFilesEndEnds) {
  ChartFixtureWriter w;
  LabelBytes l;
  l.text = "ABC";
  l.terminated = false;
  // The block claims far more than the file holds.
  WriteBlock(w, 0, 0, {l}, 0xFFFF);
  chart_files::InstalledCharts charts({w.Bytes()});
  const ChartStatus status = chart_files::EndsWithin(chart_files::kWalkDeadline, [] {
    LabelWalk walk(200);
    const ChartStatus s = walk.Read(WholeView(), 1);
    EXPECT_EQ(walk.list[1], 0x00434241u);
    return s;
  });
  EXPECT_EQ(status, kChartOk);
}

TEST(ReadChartLabels, MissingArguments) {
  const ChartView view = WholeView();
  ChartContext cursor{};
  LabelBlockState state{};
  uint32_t list[8];
  EXPECT_EQ(ReadChartLabels(nullptr, &cursor, &state, 1, list, 8), kChart1MissingArgument);
  EXPECT_EQ(ReadChartLabels(&view, nullptr, &state, 1, list, 8), kChart1MissingArgument);
  EXPECT_EQ(ReadChartLabels(&view, &cursor, nullptr, 1, list, 8), kChart1MissingArgument);
  EXPECT_EQ(ReadChartLabels(&view, &cursor, &state, 1, nullptr, 8), kChart1MissingArgument);
  // A capacity of 0 counts as a missing list, since even the count word would have no room.
  EXPECT_EQ(ReadChartLabels(&view, &cursor, &state, 1, list, 0), kChart1MissingArgument);
}

}  // namespace
