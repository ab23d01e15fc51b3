// The first-generation record readers on writer-made cells: the polyline
// decoder's steps, remainders and chunks against the test's own decode of
// the points given to the writer, the walks that must end on damaged
// records, the seed points and texts in the window, and the rotation of
// filled buffers.

#include "charts/glue/chart_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "chart1_cell.h"
#include "charts/kernel/chart_view.h"

namespace chart_records_test {

using namespace chart_fixture;
using namespace charts::glue;
using chart1_cell::Decoded;
using chart1_cell::DecodeLayer;
using chart1_cell::Entry;
using chart1_cell::InstalledCell;
using charts::kernel::ChartStatus;
using charts::kernel::kChartOk;

// A capacity in words, large enough that the long polyline below arrives in a single call and can
// serve as the reference for the chunked reads.
constexpr int32_t kBig = 1 << 16;

// A part's start, given as an absolute position in pixels from the window's corner; the entries
// made by Step are relative to the entry before.
Entry Move(int32_t x, int32_t y) {
  return {true, x, y};
}
Entry Step(int32_t dx, int32_t dy) {
  return {false, dx, dy};
}

// The bytes go in as given, so a test can pass a damaged block that the polyline writer would not
// produce.
Cell1 WithBlock(uint8_t code, tBytes bytes) {
  Cell1 c = PlainCell1();
  c.blocks.push_back({code, std::move(bytes)});
  return c;
}

Cell1 WithLines(uint8_t code, const std::vector<Polyline>& lines) {
  return WithBlock(code, PolylineBlock(code, lines));
}

// A block that is present but empty succeeds with no entries. That differs from a layer whose
// block the cell lacks, which gives kChart1NoBlock in ChecksItsArguments.
TEST(ReadPolylines, AFirstRecordOfLengthZeroIsAnEmptyLayer) {
  InstalledCell cell(WithLines(kCoastlineCode, {}));
  const Decoded d = DecodeLayer(cell.Map(), kCoastlineKind, kChartChunkWords);
  EXPECT_EQ(d.results, std::vector<ChartStatus>{kChartOk});
  EXPECT_TRUE(d.entries.empty());
}

// StepBytesCell1's coastline from (2048, 2048): 0x77 (7, 7), 0x11 (1, 1),
// 0x9F (-1, -7).
TEST(ReadPolylines, ShortStepsByShift) {
  // A positive shift divides by a power of two and a negative one multiplies: 2048 becomes 512 at
  // shift 2 and 4096 at shift -1, where the step (7, 7) becomes (14, 14).
  struct Case {
    int32_t shift;
    std::vector<Entry> entries;
  };
  const Case cases[] = {
      // 7 / 4 gives (1, 1) and leaves 3 each; + 1 reaches 4: the unit step
      // comes one loop later; -1, -7 give (0, -1) and leave -1, -3, whose
      // -3 rounds off to one more pixel at the end.
      {2, {Move(512, 512), Step(1, 1), Step(1, 1), Step(0, -1), Step(0, -1)}},
      {0, {Move(2048, 2048), Step(7, 7), Step(1, 1), Step(-1, -7)}},
      {-1, {Move(4096, 4096), Step(14, 14), Step(2, 2), Step(-2, -14)}},
  };
  InstalledCell cell(StepBytesCell1());
  for (const Case& c : cases) {
    cell.SetView(c.shift, 0, 0, 8192);
    const Decoded d = DecodeLayer(cell.Map(), kCoastlineKind, kChartChunkWords);
    EXPECT_EQ(d.results, std::vector<ChartStatus>{kChartOk}) << c.shift;
    EXPECT_EQ(d.entries, c.entries) << "shift " << c.shift;
  }
}

// At shift 1 a step of 1 gives no whole pixel and leaves a remainder of 1, which is half of 2 and
// so rounds up to a unit step at the end. At shift 0 the step itself is the pixel, and rounding
// there would add a second one.
TEST(ReadPolylines, TheEndCodeRoundsOffOnlyAboveShiftZero) {
  Polyline right, up;
  right.parts = {{{300, 300}, {301, 300}}};
  up.parts = {{{300, 300}, {300, 301}}};
  InstalledCell cell(WithLines(kContourCode, {right, up}));
  cell.SetView(1, 0, 0);
  EXPECT_EQ(DecodeLayer(cell.Map(), kContourCode, kChartChunkWords).entries,
            (std::vector<Entry>{Move(150, 150), Step(1, 0), Move(150, 150), Step(0, 1)}));
  cell.SetView(0, 0, 0);
  EXPECT_EQ(DecodeLayer(cell.Map(), kContourCode, kChartChunkWords).entries,
            (std::vector<Entry>{Move(300, 300), Step(1, 0), Move(300, 300), Step(0, 1)}));
}

TEST(ReadPolylines, ALongPolylineComesInChunksThatJoinIntoOne) {
  InstalledCell cell(LongContourCell1(200));
  cell.SetView(0, 0, 0, 4096);
  const Decoded whole = DecodeLayer(cell.Map(), kContourCode, kBig);
  ASSERT_EQ(whole.results, std::vector<ChartStatus>{kChartOk});
  ASSERT_EQ(whole.entries.size(), 200u);
  // 15 is the smallest capacity the reader accepts, and 16 and 17 leave spare words at the end of
  // a chunk. Shift 2 adds remainders, which must carry over from one call to the next for the
  // joined entries to equal those of a single read.
  for (int32_t capacity : {kChartChunkWords, 15, 16, 17, 40}) {
    for (int32_t shift : {0, 2}) {
      cell.SetView(shift, 0, 0, 4096);
      const Decoded once = DecodeLayer(cell.Map(), kContourCode, kBig);
      const Decoded chunks = DecodeLayer(cell.Map(), kContourCode, capacity);
      ASSERT_GT(chunks.results.size(), 1u) << capacity;
      EXPECT_EQ(chunks.results.front(), kChart1BufferFull);
      EXPECT_EQ(chunks.results.back(), kChartOk);
      EXPECT_EQ(chunks.entries, once.entries) << "capacity " << capacity << " shift " << shift;
    }
  }
}

// The Part's decode, done on the points given to the writer: each step
// split into whole pixels and remainders, the remainders turned into unit
// steps before every code and rounded off at each part's end.
class PointDecoder {
 public:
  // The origin is in chart units and is subtracted before scaling, so starts come out relative to
  // the window's corner.
  PointDecoder(int32_t shift, int32_t ox, int32_t oy) : s_(shift), ox_(ox), oy_(oy) {}

  // Entries gather in out_, which is not cleared here, so an instance serves for one call. The
  // remainders restart at zero with each part, because a new start leaves no earlier error to make
  // good.
  std::vector<Entry> Decode(const std::vector<Polyline>& lines) {
    for (const Polyline& line : lines) {
      for (const std::vector<Point>& part : line.parts) {
        out_.push_back(Move(Scale(part[0].x - ox_), Scale(part[0].y - oy_)));
        rx_ = ry_ = 0;
        for (size_t i = 1; i < part.size(); ++i) {
          // Remainders left by earlier steps are paid out before the next step is split. Doing it
          // after the split would bring the unit step one entry too early and change the expected
          // order.
          Units();
          Add(Split(part[i].x - part[i - 1].x, rx_), Split(part[i].y - part[i - 1].y, ry_));
        }
        // Without this last payment a remainder could still exceed a pixel. At shift 2 a remainder
        // of 6 gives one unit step here and leaves 2, which Half rounds to another; Half alone
        // would yield just one.
        Units();
        Add(Half(rx_), Half(ry_));
      }
    }
    return out_;
  }

 private:
  // Positions round down, so -1 at shift 2 becomes -1 and not 0, while Split cuts steps toward
  // zero. The two must not be exchanged. Negative shifts multiply, which avoids shifting a
  // negative number.
  int32_t Scale(int32_t v) const {
    return s_ >= 0 ? static_cast<int32_t>(std::floor(v / std::ldexp(1.0, s_))) : v * (1 << -s_);
  }
  // Works on the magnitude and puts the sign back, so quotient and remainder share the sign of d.
  // At shift 2, -7 gives -1 and adds -3 to r; an arithmetic right shift would give -2 with a
  // remainder of 1.
  int32_t Split(int32_t d, int32_t& r) const {
    if (s_ < 0) return d * (1 << -s_);
    const int32_t m = std::abs(d), q = m >> s_, rest = m % (1 << s_);
    r += d < 0 ? -rest : rest;
    return d < 0 ? -q : q;
  }
  // One unit for each axis is enough. With p = 1 << s_, a remainder is at most p - 1 after this
  // call and a split adds at most p - 1, so the next call meets at most 2p - 2 and leaves less
  // than p again. Both axes share one step, so (1, 1) is a single entry.
  void Units() {
    if (s_ <= 0) return;
    auto unit = [this](int32_t& r) {
      const int32_t p = 1 << s_;
      return r >= p ? (r -= p, 1) : r <= -p ? (r += p, -1) : 0;
    };
    const int32_t ux = unit(rx_);
    Add(ux, unit(ry_));
  }
  // Exactly half a pixel rounds away from zero. The guard is needed at shift 0, where h would be 0
  // and a remainder of 0 would wrongly return 1.
  int32_t Half(int32_t r) const {
    if (s_ <= 0) return 0;
    const int32_t h = (1 << s_) / 2;
    return r >= h ? 1 : r <= -h ? -1 : 0;
  }
  // Steps of (0, 0) are dropped. In the buffers of the rotation tests a start is written as 0, 0,
  // 0, x, y, so a zero step would look like the beginning of one.
  void Add(int32_t dx, int32_t dy) {
    if (dx != 0 || dy != 0) out_.push_back(Step(dx, dy));
  }

  int32_t s_, ox_, oy_;
  int32_t rx_ = 0, ry_ = 0;
  std::vector<Entry> out_;
};

TEST(ReadPolylines, WriterRoundTripsAtEveryShift) {
  // The seed is fixed, but the standard leaves the distributions' algorithm to the library, so the
  // points may differ between platforms. The test does not mind, as its expectation is computed
  // from the same points.
  std::mt19937 random(126);
  std::uniform_int_distribution<int32_t> shortStep(-7, 7), longStep(-127, 127), place(256, 480);
  std::vector<Polyline> lines;
  for (int32_t n = 0; n < 6; ++n) {
    Polyline line;
    for (int32_t p = 0; p < 1 + n % 3; ++p) {
      std::vector<Point> part{{place(random), place(random)}};
      for (int32_t i = 0; i < 25; ++i) {
        // Every fourth step may reach 127 in either direction. The others stay within 7, the range
        // that a sign and three bits hold, as in the byte 0x9F for (-1, -7) above.
        const bool wide = i % 4 == 3;
        Point next{part.back().x + (wide ? longStep(random) : shortStep(random)),
                   part.back().y + (wide ? longStep(random) : shortStep(random))};
        // A repeated point is left out, so the writer is never handed a step of (0, 0) and a part
        // may hold fewer than 26 points.
        if (next.x == part.back().x && next.y == part.back().y) continue;
        part.push_back(next);
      }
      line.parts.push_back(part);
    }
    lines.push_back(line);
  }
  InstalledCell cell(WithLines(kCoastlineCode, lines));
  // 6 is the highest shift used because 7 is refused. The negative shifts need the 4096 given to
  // SetView: without that argument, -2 ends in kChart1NarrowView in ChecksItsArguments.
  for (int32_t shift = -3; shift <= 6; ++shift) {
    cell.SetView(shift, 0, 0, 4096);
    const Decoded d = DecodeLayer(cell.Map(), kCoastlineKind, kChartChunkWords);
    EXPECT_EQ(d.results.back(), kChartOk) << shift;
    EXPECT_EQ(d.entries, PointDecoder(shift, 0, 0).Decode(lines)) << "shift " << shift;
  }
}

// The leading outside record shows that the skip lands exactly on the next record, and the
// trailing one that the walk still finds the layer's end. The kept start is 600 - 512 = 88.
TEST(ReadPolylines, RecordsOutsideTheWindowAreSkippedByTheirLength) {
  Polyline inside, outside;
  inside.parts = {{{600, 600}, {601, 601}}};
  outside.parts = {{{100, 100}, {101, 101}}};
  InstalledCell cell(WithLines(kCoastlineCode, {outside, inside, outside}));
  cell.SetView(0, 512, 512);
  EXPECT_EQ(DecodeLayer(cell.Map(), kCoastlineKind, kChartChunkWords).entries,
            (std::vector<Entry>{Move(88, 88), Step(1, 1)}));
}

// A record without its end code, and one that runs past the file's end:
// each ends at its length (these are also run alone under a short time-out).
TEST(ReadPolylinesEnds, ARecordWithoutItsEndCodeEndsAtItsLength) {
  // {length 9, 136, x 300, y 300, 0x11, 0x11} then the layer's end.
  tBytes block = {9, 0, 136, 0x2C, 0x01, 0x2C, 0x01, 0x11, 0x11, 0, 0};
  // The length counts its own two bytes: 2 for the length, 1 for the code, 4 for the position and
  // 2 for the steps make 9. Reading on beyond it would take the layer's end mark for step data.
  InstalledCell cell(WithBlock(kCoastlineCode, block));
  const Decoded d = chart_files::EndsWithin(chart_files::kWalkDeadline, [&] {
    return DecodeLayer(cell.Map(), kCoastlineKind, kChartChunkWords);
  });
  EXPECT_EQ(d.results, std::vector<ChartStatus>{kChartOk});
  EXPECT_EQ(d.entries, (std::vector<Entry>{Move(300, 300), Step(1, 1), Step(1, 1)}));
}

TEST(ReadPolylinesEnds, AFileCutInsideARecordEnds) {
  // A record of 4000 bytes of which the file holds a few.
  tBytes block = {0xA0, 0x0F, 136, 0x2C, 0x01, 0x2C, 0x01, 0x11, 0x22};
  // The length 0x0FA0 promises 4000 bytes but 9 are there, so the record's length cannot bound the
  // walk and the file's end must. The steps read before the cut are kept, and the result is still
  // kChartOk.
  InstalledCell cell(WithBlock(kCoastlineCode, block), 0);
  const Decoded d = chart_files::EndsWithin(chart_files::kWalkDeadline, [&] {
    return DecodeLayer(cell.Map(), kCoastlineKind, kChartChunkWords);
  });
  EXPECT_EQ(d.results, std::vector<ChartStatus>{kChartOk});
  EXPECT_EQ(d.entries, (std::vector<Entry>{Move(300, 300), Step(1, 1), Step(2, 2)}));
}

TEST(ReadPolylines, ChecksItsArguments) {
  InstalledCell cell(StepBytesCell1());
  ChartContext cursor{};
  PolylineReadState state{};
  int32_t buffer[kChartChunkWords];
  // Varies the kind and the capacity and keeps the other arguments valid, so that each refusal has
  // a single cause.
  auto read = [&](int32_t kind, int32_t capacity) {
    return ReadPolylines(cell.Map(), &cursor, &state, 1, kind, buffer, capacity);
  };
  EXPECT_EQ(ReadPolylines(nullptr, &cursor, &state, 1, 1, buffer, 128), 0x8003u);
  EXPECT_EQ(ReadPolylines(cell.Map(), &cursor, &state, 1, 1, nullptr, 128), 0x8003u);
  // The two failures differ: 2 is refused as a kind, while 17 is accepted as one but has no block
  // in this cell. A capacity of 14 is one word below the smallest accepted.
  EXPECT_EQ(read(2, 128), kChart1BadLayerKind);
  EXPECT_EQ(read(17, 128), kChart1NoBlock);
  EXPECT_EQ(read(1, 14), kChart1BadCapacity);
  cell.SetView(7, 0, 0);
  EXPECT_EQ(read(1, 128), kChart1BadShift);
  cell.SetView(-2, 0, 0);
  EXPECT_EQ(read(1, 128), kChart1NarrowView);
  // A damaged signature fails the call.
  cell.SetView(0, 0, 0);
  // The view is first set back to a valid one, as the narrow view would otherwise still be
  // refused. This check comes last because it spoils the cell for further reads.
  cell.Map()->cell.file = 5;
  EXPECT_EQ(read(1, 128), 0x10008010u);
}

TEST(ReadSeedPoints, OnlyPointsStrictlyInsideTheWindowAreTaken) {
  // The points sit on and one unit inside the edges of a window 768 units wide, from 512 to 1280.
  // Of the six, 513, 1279 and the inner point (700, 1200) remain, which makes the count 6 words
  // for three pairs.
  InstalledCell cell(WithBlock(
      kSeedCode,
      SeedBlock({{512, 600}, {513, 600}, {600, 512}, {1279, 700}, {1280, 700}, {700, 1200}})));
  cell.SetView(0, 512, 512);
  ChartContext cursor{};
  uint32_t end = 0;
  int32_t buffer[kChartChunkWords];
  ASSERT_EQ(ReadSeedPoints(cell.Map(), &cursor, &end, 1, buffer, kChartChunkWords), kChartOk);
  // {y, x} from the window's corner: the left edge (x 512) and the bottom
  // edge (y 512) are outside, as are x 1280 and anything beyond.
  EXPECT_EQ(std::vector<int32_t>(buffer, buffer + 1 + buffer[0]),
            (std::vector<int32_t>{6, 88, 1, 188, 767, 688, 188}));
}

TEST(ReadSeedPoints, AFullBufferGoesOnInTheNextCall) {
  std::vector<Point> seeds;
  for (int32_t i = 1; i <= 7; ++i) seeds.push_back({100 + i, 200 + i});
  InstalledCell cell(WithBlock(kSeedCode, SeedBlock(seeds)));
  ChartContext cursor{};
  uint32_t end = 0;
  // One count word and two pairs take 5 of the 6 words, since a pair is not split. The seven seeds
  // therefore need several calls.
  int32_t buffer[6];
  std::vector<int32_t> xs;
  ChartStatus s = kChart1BufferFull;
  // The start flag is 1 for the first call and 0 afterwards, while cursor and end keep the place
  // between calls. Setting s to kChart1BufferFull beforehand lets the loop run at least once.
  for (int32_t start = 1; s == kChart1BufferFull; start = 0) {
    s = ReadSeedPoints(cell.Map(), &cursor, &end, start, buffer, 6);
    // Checked before the inner loop, which trusts the count and would otherwise read past the six
    // words.
    ASSERT_LE(buffer[0], 4);
    for (int32_t i = 1; i < 1 + buffer[0]; i += 2) xs.push_back(buffer[i + 1]);
  }
  EXPECT_EQ(s, kChartOk);
  EXPECT_EQ(xs, (std::vector<int32_t>{101, 102, 103, 104, 105, 106, 107}));
}

TEST(ReadTexts, NamesOfTheWindowWithTheirPlaces) {
  InstalledCell cell(SoundingsCell1());
  cell.SetView(1, 1024, 1024);
  ChartContext cursor{};
  charts::kernel::LabelBlockState end{};
  int32_t buffer[kChartChunkWords];
  ASSERT_EQ(ReadTexts(cell.Map(), &cursor, &end, 1, kNamesKind, buffer, kChartChunkWords),
            kChartOk);
  TextRecordWalk walk(buffer);
  TextRecord r;
  std::vector<std::string> texts;
  // The number of texts found so far gives the expected x, so order and position are checked
  // together: the first lies at (2048 - 1024) / 2 = 512 and the second, 40 units further on, at
  // 532.
  while (walk.Next(&r)) {
    EXPECT_EQ(r.y, (2048 - 1024) / 2);
    EXPECT_EQ(r.x, (2048 + 40 * static_cast<int32_t>(texts.size()) - 1024) / 2);
    texts.push_back(r.text);
  }
  EXPECT_EQ(texts, std::vector<std::string>(std::begin(kSoundingTexts), std::end(kSoundingTexts)));
  // A coastline is not a text layer and is refused as a kind; the navigation aid texts are a valid
  // kind that this cell has no block for.
  EXPECT_EQ(ReadTexts(cell.Map(), &cursor, &end, 1, kCoastlineKind, buffer, 128),
            kChart1BadLayerKind);
  EXPECT_EQ(ReadTexts(cell.Map(), &cursor, &end, 1, kNavAidTextKind, buffer, 128), kChart1NoBlock);
}

TEST(ReadMapTexts, NeedsABufferACapacityAndAMap) {
  InstalledCell cell(SoundingsCell1());
  cell.SetView(0, 1792, 1792);
  int32_t buffer[kChartChunkWords];
  EXPECT_EQ(ReadMapTexts(cell.context.get(), 1, kNamesKind, nullptr, 128), 0x8003u);
  EXPECT_EQ(ReadMapTexts(cell.context.get(), 1, kNamesKind, buffer, 0), kChart1BadCapacity);
  EXPECT_EQ(ReadMapTexts(cell.context.get(), 1, kNamesKind, buffer, 128), kChartOk);
  EXPECT_GT(buffer[0], 0);
  // With the cell number negative the context has no map to read. The same call succeeded just
  // before, so the new status comes from this change alone.
  cell.context->map1.cell.cell = -1;
  EXPECT_EQ(ReadMapTexts(cell.context.get(), 1, kNamesKind, buffer, 128), 0x800Eu);
}

charts::kernel::ChartViewTransform Turned(double degrees, int32_t ox = 0, int32_t oy = 0) {
  charts::kernel::ChartViewTransform v{};
  charts::kernel::ChartInitViewTransform(&v);
  charts::kernel::ChartSetViewRotation(&v, degrees);
  charts::kernel::ChartSetViewOrigin(&v, ox, oy);
  return v;
}

TEST(RotatePolylines, ASquareTurnsAQuarter) {
  const auto view = Turned(90, 100, 100);
  int32_t sx, sy;
  charts::kernel::ChartRotatePoint(view, 10, 0, sx, sy);
  // The sense of the turn is the view's: (10, 0) goes to (0, +-10).
  ASSERT_EQ(sx, 0);
  // The sign of the turn is taken from the view, so the test holds for either sense: (10, 0)
  // becomes (0, 10t), and (0, 10) must then become (-10t, 0). The start lies on the origin (100,
  // 100) and stays put.
  const int32_t t = sy / 10;
  std::vector<int32_t> buffer = {13, 0, 0, 0, 100, 100, 10, 0, 0, 10, -10, 0, 0, -10};
  ASSERT_EQ(RotatePolylines(buffer.data(), &view), kChartOk);
  EXPECT_EQ(buffer, (std::vector<int32_t>{13, 0, 0, 0, 100, 100, 0, 10 * t, -10 * t, 0, 0, -10 * t,
                                          10 * t, 0}));
}

TEST(RotatePolylines, AStepThatTurnsToNothingIsDropped) {
  const auto view = Turned(45);
  // Find a unit step whose two ends turn to the same pixel.
  for (int32_t x = 0; x < 20; ++x) {
    // At 45 degrees a unit step moves about 0.7 on each axis, so both ends can fall on one pixel.
    // Where that happens depends on the rounding, hence a search instead of a fixed point.
    for (int32_t y = 0; y < 20; ++y) {
      int32_t ax, ay, bx, by;
      charts::kernel::ChartRotatePoint(view, x, y, ax, ay);
      charts::kernel::ChartRotatePoint(view, x + 1, y, bx, by);
      if (ax != bx || ay != by) continue;
      std::vector<int32_t> buffer = {9, 0, 0, 0, x, y, 1, 0, 0, 3};
      ASSERT_EQ(RotatePolylines(buffer.data(), &view), kChartOk);
      // The dropped step takes its two words with it, so the count falls from 9 to 7 and the later
      // step moves down to indices 6 and 7.
      EXPECT_EQ(buffer[0], 7);
      // The step after it still ends where the whole polyline ends.
      int32_t ex, ey;
      // The end is turned as a position, from the unturned sum of start and steps. Turning each
      // step by itself would lose the dropped step's share and let rounding errors add up.
      charts::kernel::ChartRotatePoint(view, x + 1, y + 3, ex, ey);
      EXPECT_EQ(buffer[3 + 1] + buffer[6], ex);
      EXPECT_EQ(buffer[4 + 1] + buffer[7], ey);
      return;
    }
  }
  // Without this the test would pass without having checked anything if the search found no such
  // step.
  FAIL() << "no step turns to nothing at 45 degrees";
}

TEST(RotatePolylines, ChunksTurnAsTheWholeBuffer) {
  const auto view = Turned(30, 50, 60);
  std::vector<int32_t> whole = {15, 0, 0, 0, 70, 90, 3, 1, 5, -2, 1, 7, -4, 2, 6, 6};
  std::vector<int32_t> first = {9, 0, 0, 0, 70, 90, 3, 1, 5, -2};
  std::vector<int32_t> second = {6, 1, 7, -4, 2, 6, 6};
  // The second chunk has no start of its own, so the carry must bring over where the first ended:
  // (70 + 3 + 5, 90 + 1 - 2) = (78, 89). The same carry has to go through the chunks in order.
  RotationCarry carry{};
  ASSERT_EQ(RotatePolylines(whole.data(), &view), kChartOk);
  RotatePolylines(first.data(), &view, &carry);
  RotatePolylines(second.data(), &view, &carry);
  // The leading count words are left out of the comparison, since two chunks have two of them and
  // the whole buffer has one.
  std::vector<int32_t> joined(first.begin() + 1, first.begin() + 1 + first[0]);
  joined.insert(joined.end(), second.begin() + 1, second.begin() + 1 + second[0]);
  EXPECT_EQ(joined, std::vector<int32_t>(whole.begin() + 1, whole.begin() + 1 + whole[0]));
}

TEST(Rotate, NothingBelowAWholeDegreeAndNothingWithoutArguments) {
  const auto slight = Turned(0.9);
  std::vector<int32_t> buffer = {7, 0, 0, 0, 70, 90, 3, 1};
  const std::vector<int32_t> before = buffer;
  EXPECT_EQ(RotatePolylines(buffer.data(), &slight), kChartOk);
  EXPECT_EQ(RotateSeedPoints(buffer.data(), &slight), kChartOk);
  EXPECT_EQ(buffer, before);
  // The missing buffer is reported even though this view would turn nothing, so the arguments are
  // checked before the angle.
  EXPECT_EQ(RotatePolylines(nullptr, &slight), kRotateMissingArgument);
  EXPECT_EQ(RotateSeedPoints(buffer.data(), nullptr), kRotateMissingArgument);
  EXPECT_EQ(RotateTexts(nullptr, &slight), kRotateMissingArgument);
}

TEST(Rotate, SeedsAndTextsTurnAboutTheOrigin) {
  const auto view = Turned(90, 100, 100);
  int32_t ex, ey;
  charts::kernel::ChartRotateViewPoint(&view, 130, 110, &ex, &ey);
  std::vector<int32_t> seeds = {2, 110, 130};
  RotateSeedPoints(seeds.data(), &view);
  // Seed points are stored y first, so the turned pair goes back as ey, ex; the text record below
  // holds x first.
  EXPECT_EQ(seeds, (std::vector<int32_t>{2, ey, ex}));
  // "AB" then x, y, flags, dx, dy.
  std::vector<int32_t> texts = {6, 0x0000C241, 130, 110, 0x80, 8, 0};
  // The text's place turns about the origin (100, 100), but its dx, dy is a direction and turns
  // without the origin. The packed text and the flags must stay as they were. In 0x0000C241 the
  // low byte is "A", and 0xC2 is "B" with its top bit set as the end mark.
  RotateTexts(texts.data(), &view);
  int32_t vx, vy;
  charts::kernel::ChartRotatePoint(view, 8, 0, vx, vy);
  EXPECT_EQ(texts, (std::vector<int32_t>{6, 0x0000C241, ex, ey, 0x80, vx, vy}));
}

TEST(TextRecordWalk, EndsAtTheMarkOrAZeroAndNeverPastTheCount) {
  // "AB" (marked), "C" cut without its mark (ends at the zero padding), and
  // a record whose tail is not all in the buffer.
  const std::vector<int32_t> buffer = {15, 0x0000C241, 1, 2, 0, 3,    4, 0x43,
                                       5,  6,          7, 8, 9, 0x44, 1, 2};
  // Each record here takes six words: one of text, then x, y, flags, dx and dy. Two fill 12 of the
  // 15 counted words, and the third has 3 left where it needs 6, so Next must return false without
  // reading beyond the count.
  TextRecordWalk walk(buffer.data());
  TextRecord r;
  ASSERT_TRUE(walk.Next(&r));
  EXPECT_STREQ(r.text, "AB");
  EXPECT_EQ(r.dy, 4);
  ASSERT_TRUE(walk.Next(&r));
  EXPECT_STREQ(r.text, "C");
  EXPECT_EQ(r.x, 5);
  EXPECT_FALSE(walk.Next(&r));
}

}  // namespace chart_records_test
