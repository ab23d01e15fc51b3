// The chart surface's drawing state: creation, every setter with its
// accepted range and result, the kernel tables, the closed surface, and the
// pen operations in kernel coordinates.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_lines.h"
#include "surface_fixture.h"

using namespace charts::kernel;
using chart_surface_fixture::kDashZero;
using chart_surface_fixture::RegisterDashZero;
using chart_surface_fixture::Rows;
using chart_surface_fixture::TestSurface;

namespace chart_draw_state_test {

// The font, marker and dash tables are reached without a surface, so what one test registers could
// reach the next. Each test therefore starts with cleared tables and dash pattern 0 as the one
// registered entry, then builds its own surfaces. Most checks follow one path: call a setter or
// pen operation, compare the status, then read the surface's fields or its pixels to see what the
// call left behind.
class ChartDrawState : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing has to come first, since registering dash pattern 0 writes into the tables being
    // cleared.
    ClearChartDrawTables();
    RegisterDashZero();
  }
  // The tables keep the addresses they are given, and a test may register a local object, so
  // entries must not outlast the test.
  void TearDown() override { ClearChartDrawTables(); }
};

TEST_F(ChartDrawState, InitFillsEveryField) {
  // A width of 17 at 8 pixels per word takes 3 words a row, so 5 rows need 15 words, which is the
  // 60 bytes expected below.
  std::vector<uint32_t> raster(3 * 5, 0);
  ChartSurface s;
  // A non-zero fill makes a field that the initialiser skips stand out; on zeroed memory the many
  // fields expected to be 0 would pass by chance.
  std::memset(&s, 0x5A, sizeof s);
  ASSERT_EQ(ChartInitDrawState(&s, 17, 5, raster.data()), kChartOk);
  EXPECT_EQ(s.pixels, raster.data());
  EXPECT_EQ(s.pixelsPerWord, 8);
  EXPECT_EQ(s.rasterBytes, 60);
  EXPECT_EQ(s.penX, 0);
  EXPECT_EQ(s.penY, 0);
  EXPECT_EQ(s.rasterOp, kRasterCopy);
  EXPECT_EQ(s.colour, 15);
  EXPECT_EQ(s.width, 17);
  EXPECT_EQ(s.height, 5);
  EXPECT_EQ(s.wordsPerRow, 3);
  EXPECT_EQ(s.rows, 5);
  EXPECT_EQ(s.clipX0, 0);
  EXPECT_EQ(s.clipY0, 0);
  // Clip edges are inclusive, so the right edge is 17 - 1 and the bottom edge 5 - 1.
  EXPECT_EQ(s.clipX1, 16);
  EXPECT_EQ(s.clipY1, 4);
  EXPECT_EQ(s.fontSlot, 0);
  EXPECT_EQ(s.font, nullptr);
  EXPECT_EQ(s.textDirection, 0);
  EXPECT_EQ(s.xScale, 1);
  EXPECT_EQ(s.yScale, 1);
  EXPECT_EQ(s.reserved, 0);
  EXPECT_EQ(s.imageDirection, 0);
  EXPECT_EQ(s.imageXScale, 1);
  EXPECT_EQ(s.imageYScale, 1);
  EXPECT_EQ(s.dashEnabled, 0);
  EXPECT_EQ(s.dashBytes, nullptr);
  EXPECT_EQ(s.closed, 0);
  EXPECT_EQ(s.transparent, 0);
  EXPECT_EQ(s.lineWidth, 1);
  EXPECT_EQ(s.wideLines, 0);
  EXPECT_EQ(s.fontAngle, 0);

  EXPECT_EQ(ChartInitDrawState(nullptr, 17, 5, raster.data()), kDrawMissingArgument);
  EXPECT_EQ(ChartInitDrawState(&s, 0, 5, raster.data()), kDrawBadWidth);
  // Both sizes are bad here and the width is the one reported, which pins the order of the checks.
  EXPECT_EQ(ChartInitDrawState(&s, -3, 0, raster.data()), kDrawBadWidth);
  EXPECT_EQ(ChartInitDrawState(&s, 4, 0, raster.data()), kDrawBadHeight);
  // A surface that only describes a target has no raster: it refuses to
  // draw.
  ASSERT_EQ(ChartInitDrawState(&s, 180, 240, nullptr), kChartOk);
  EXPECT_EQ(ChartLineTo(&s, 5, 5), kDrawMissingArgument);
  // The raster is still null at this point, so the next answer shows that the closed state is
  // tested before the missing raster.
  ChartMarkReadOnly(&s);
  EXPECT_EQ(ChartLineTo(&s, 5, 5), kDrawClosed);
}

// One row per (call, argument): the result and the field it leaves.
TEST_F(ChartDrawState, SettersAcceptTheirRangesAndLeaveTheStateOnErrors) {
  using Call = std::function<ChartStatus(ChartSurface*)>;
  using Field = std::function<int64_t(const ChartSurface&)>;
  const Field rasterOp = [](const ChartSurface& s) { return s.rasterOp; };
  const Field wide = [](const ChartSurface& s) { return s.wideLines; };
  const Field width = [](const ChartSurface& s) { return s.lineWidth; };
  const Field colour = [](const ChartSurface& s) { return s.colour; };
  const Field font = [](const ChartSurface& s) { return s.fontSlot; };
  const Field pattern = [](const ChartSurface& s) { return s.dashPattern; };
  const Field sub = [](const ChartSurface& s) { return s.dashSubPattern; };
  // Measures how far the phase has moved the start of the dash. The subtraction has meaning only
  // while dashBytes points into kDashZero, so the rows using it select pattern 0 first.
  const Field dashOffset = [](const ChartSurface& s) { return s.dashBytes - kDashZero; };
  const Field dashOn = [](const ChartSurface& s) { return s.dashEnabled; };
  // Packs two fields into one number. Accepted colours stay below 16, so flag and colour cannot
  // overlap: on with colour 4 reads as 20, and off with colour 0 as 0.
  const Field transparent = [](const ChartSurface& s) { return s.transparent * 16 + s.transparentColour; };
  const Field angle = [](const ChartSurface& s) { return s.fontAngle; };
  const Field imageSet = [](const ChartSurface& s) { return s.imageSet; };
  // Static because the marker table stores the pointer and not the bytes, and the entry stays in
  // the table after the row that made it.
  static const uint8_t kImage[6] = {0, 0, 0x0F, 0, 0, 0};
  struct Case {
    const char* call;
    int32_t argument;
    Call run;
    ChartStatus result;
    Field field;
    // For a refused call this is the value a new surface starts with, such as 15 for the colour
    // and 1 for the line width.
    int64_t after;
  };
  // These makers capture the argument by value, so a row's call can run twice: once on a real
  // surface and once on null.
  auto op = [](int32_t v) { return [v](ChartSurface* s) { return ChartSetRasterOp(s, v); }; };
  auto thick = [](int32_t v) { return [v](ChartSurface* s) { return ChartSetThickLines(s, v); }; };
  auto lineWidth = [](int32_t v) { return [v](ChartSurface* s) { return ChartSetLineWidth(s, v); }; };
  auto setColour = [](int32_t v) { return [v](ChartSurface* s) { return ChartSetColor(s, v); }; };
  auto setFont = [](int32_t v) { return [v](ChartSurface* s) { return ChartSetFont(s, v); }; };
  auto setPattern = [](int32_t v) { return [v](ChartSurface* s) { return ChartSetPattern(s, v); }; };
  auto phase = [](int32_t v) {
    return [v](ChartSurface* s) {
      // A new surface has no dash bytes, so a pattern must be selected before a phase can move
      // them. Its status is dropped; the row judges the phase call alone.
      ChartSetPattern(s, 0);
      return ChartSetPatternPhase(s, v);
    };
  };
  auto patternOn = [](int32_t v) { return [v](ChartSurface* s) { return ChartSetPatternOn(s, v); }; };
  auto background = [](int32_t on, int32_t c) {
    return [on, c](ChartSurface* s) { return ChartSetTextBackground(s, on, c); };
  };
  auto textAngle = [](int32_t v) { return [v](ChartSurface* s) { return ChartSetTextAngle(s, v); }; };
  auto marker = [](int32_t v) {
    return [v](ChartSurface* s) {
      return ChartRegisterMarkerSet(s, kImage, sizeof kImage, v, 3, 3, 6, nullptr, 0);
    };
  };
  auto selectMarker = [](int32_t v) { return [v](ChartSurface* s) { return ChartSelectMarkerSet(s, v); }; };
  // Rows sit on both sides of each limit, such as font slot 49 against 50. Phases 0 to 5 move the
  // dash start, while 6 leaves it at 0. Phase 261 lands on 5, its low byte (261 - 256); a
  // remainder by the pattern's length of 6 would have given 3. Selecting font slot 49 or marker
  // set 7 succeeds although nothing is registered there.
  const Case cases[] = {
      {"ChartSetRasterOp", 8, op(8), kChartOk, rasterOp, 8},
      {"ChartSetRasterOp", 16, op(16), kChartOk, rasterOp, 16},
      {"ChartSetRasterOp", 24, op(24), kChartOk, rasterOp, 24},
      {"ChartSetRasterOp", 3, op(3), kDrawBadRasterOp, rasterOp, 0},
      {"ChartSetRasterOp", -8, op(-8), kDrawBadRasterOp, rasterOp, 0},
      {"ChartSetThickLines", 1, thick(1), kChartOk, wide, 1},
      {"ChartSetThickLines", 2, thick(2), kDrawBadWideLines, wide, 0},
      {"ChartSetLineWidth", 3, lineWidth(3), kChartOk, width, 3},
      {"ChartSetLineWidth", 0, lineWidth(0), kDrawBadLineWidth, width, 1},
      {"ChartSetLineWidth", -1, lineWidth(-1), kDrawBadLineWidth, width, 1},
      {"ChartSetColor", 0, setColour(0), kChartOk, colour, 0},
      {"ChartSetColor", 16, setColour(16), kDrawBadColour, colour, 15},
      {"ChartSetColor", -1, setColour(-1), kDrawBadColour, colour, 15},
      {"ChartSetFont", 49, setFont(49), kChartOk, font, 49},
      {"ChartSetFont", 50, setFont(50), kDrawBadFontSlot, font, 0},
      {"ChartSetPattern", 4, setPattern(4), kChartOk, pattern, 4},
      {"ChartSetPattern", 5, setPattern(5), kDrawBadDashPattern, pattern, 0},
      {"ChartSetPatternPhase", 3, phase(3), kChartOk, dashOffset, 3},
      {"ChartSetPatternPhase", 5, phase(5), kChartOk, dashOffset, 5},
      {"ChartSetPatternPhase", 6, phase(6), kChartOk, dashOffset, 0},
      {"ChartSetPatternPhase", 15, phase(15), kChartOk, sub, 15},
      {"ChartSetPatternPhase", 261, phase(261), kChartOk, dashOffset, 5},
      {"ChartSetPatternOn", 1, patternOn(1), kChartOk, dashOn, 1},
      {"ChartSetPatternOn", 2, patternOn(2), kDrawBadDashSwitch, dashOn, 0},
      {"ChartSetTextBackground", 1, background(1, 4), kChartOk, transparent, 16 + 4},
      {"ChartSetTextBackground", 2, background(2, 4), kDrawBadTransparency, transparent, 0},
      {"ChartSetTextBackground", 16, background(1, 16), kDrawBadTransparentColour, transparent, 0},
      {"ChartSetTextAngle", 359, textAngle(359), kChartOk, angle, 359},
      {"ChartSetTextAngle", 360, textAngle(360), kDrawBadFontAngle, angle, 0},
      {"ChartSetTextAngle", -1, textAngle(-1), kDrawBadFontAngle, angle, 0},
      {"ChartRegisterMarkerSet", 29, marker(29), kChartOk, imageSet, 29},
      {"ChartRegisterMarkerSet", 30, marker(30), kDrawBadImageSet, imageSet, 0},
      {"ChartSelectMarkerSet", 7, selectMarker(7), kChartOk, imageSet, 7},
      {"ChartSelectMarkerSet", 30, selectMarker(30), kDrawBadImageSet, imageSet, 0},
  };
  for (const Case& c : cases) {
    // A new surface for each row keeps one row's setting from passing as the untouched default of
    // the next.
    TestSurface t(16, 16);
    EXPECT_EQ(c.run(t.get()), c.result) << c.call << "(" << c.argument << ")";
    EXPECT_EQ(c.field(t.s), c.after) << c.call << "(" << c.argument << ")";
    // This runs for refused arguments too, so the null check must come before the range check:
    // raster operation 3 on null answers with the missing argument, not the bad operation.
    EXPECT_EQ(c.run(nullptr), kDrawMissingArgument) << c.call;
  }
}

TEST_F(ChartDrawState, XorAndWideLinesWarnInEitherOrderWithBothInForce) {
  TestSurface first(4, 4), second(4, 4);
  EXPECT_EQ(ChartSetThickLines(first.get(), 1), kChartOk);
  // The second call of the pair gives the warning, and its code tells which setting arrived last.
  EXPECT_EQ(ChartSetRasterOp(first.get(), kRasterXor), kDrawXorMeetsWideLines);
  EXPECT_EQ(ChartSetRasterOp(second.get(), kRasterXor), kChartOk);
  EXPECT_EQ(ChartSetThickLines(second.get(), 1), kDrawWideLinesMeetXor);
  // These statuses are warnings, not refusals: both settings are stored whichever came first.
  for (TestSurface* t : {&first, &second}) {
    EXPECT_EQ((*t)->rasterOp, kRasterXor);
    EXPECT_EQ((*t)->wideLines, 1);
  }
  // Turning them off, or another op, says nothing.
  EXPECT_EQ(ChartSetThickLines(first.get(), 0), kChartOk);
  // Wide lines were already on here, so the warning depends on the combination in force and not on
  // a change of value.
  EXPECT_EQ(ChartSetThickLines(second.get(), 1), kDrawWideLinesMeetXor);
  EXPECT_EQ(ChartSetRasterOp(second.get(), kRasterOr), kChartOk);
}

TEST_F(ChartDrawState, SelectingAPatternOrPhaseRestartsTheDash) {
  TestSurface t(4, 4);
  // Gives every dash counter a value that differs from its restart value, so a counter the call
  // leaves alone is visible.
  auto scramble = [&] {
    t->dashByteIndex = 3;
    t->dashBitIndex = 5;
    t->dashRepeatCounter = 2;
    t->dashRepeat = 7;
    t->dashCounterA = 9;
    t->dashCounterB = 9;
  };
  // A full restart is not all zeros: dashRepeat and dashCounterA begin at 1, the other four at 0.
  auto restarted = [&](const char* after) {
    EXPECT_EQ(t->dashByteIndex, 0) << after;
    EXPECT_EQ(t->dashBitIndex, 0) << after;
    EXPECT_EQ(t->dashRepeatCounter, 0) << after;
    EXPECT_EQ(t->dashRepeat, 1) << after;
    EXPECT_EQ(t->dashCounterA, 1) << after;
    EXPECT_EQ(t->dashCounterB, 0) << after;
  };
  scramble();
  ChartSetPattern(t.get(), 0);
  restarted("pattern");
  EXPECT_EQ(t->dashBytes, kDashZero);
  EXPECT_EQ(t->dashSubPattern, 0);
  scramble();
  ChartSetPatternPhase(t.get(), 2);
  restarted("phase");
  // Dash on or off and the public reset go back to the first bit only.
  scramble();
  // This is the smaller reset. It clears the bit and byte positions and dashCounterB, but
  // dashRepeat keeps its scrambled 7.
  ChartSetPatternOn(t.get(), 1);
  EXPECT_EQ(t->dashBitIndex, 0);
  EXPECT_EQ(t->dashByteIndex, 0);
  EXPECT_EQ(t->dashCounterB, 0);
  EXPECT_EQ(t->dashRepeat, 7);
  scramble();
  EXPECT_EQ(ChartResetDash(t.get()), kChartOk);
  EXPECT_EQ(t->dashBitIndex, 0);
  EXPECT_EQ(t->dashCounterA, 9);
  // The phase is stored even where it cannot move the bytes.
  ChartSetPatternPhase(t.get(), 9);
  // The earlier phase 2 had moved the bytes to offset 2. Phase 9 lies past the pattern's length of
  // 6, so the number is stored while the pointer stays where phase 2 put it, not back at the
  // pattern's start.
  EXPECT_EQ(t->dashSubPattern, 9);
  EXPECT_EQ(t->dashBytes, kDashZero + 2);
}

TEST_F(ChartDrawState, TablesHoldWhatIsRegistered) {
  const ChartFont font{"Chart06x11", nullptr, 6, 11, 45, 4, 0, 255, 1};
  EXPECT_EQ(ChartRegisterFont(&font, 49), kChartOk);
  EXPECT_EQ(ChartRegisterFont(&font, 50), kDrawBadFontSlot);
  EXPECT_EQ(ChartRegisterFont(nullptr, 2), kDrawMissingArgument);
  // The table holds the caller's address, not a copy, so a font must live as long as its slot is
  // in use.
  EXPECT_EQ(ChartBitmapFontTable()[49], &font);
  TestSurface t(4, 4);
  ChartSetFont(t.get(), 49);
  EXPECT_EQ(t->font, &font);

  static const uint8_t kSymbols[2 * 12] = {};
  const ChartImageAnchor anchors[2] = {{1, 2}, {-3, 4}};
  // Two images of 12 bytes make up the 24 data bytes. The negative anchor offset checks that the
  // sign survives.
  ASSERT_EQ(ChartRegisterMarkerSet(t.get(), kSymbols, sizeof kSymbols, 22, 4, 3, 12, anchors, 2),
            kChartOk);
  const ChartImageSet& set = ChartFontTable()[22];
  EXPECT_EQ(set.data, kSymbols);
  EXPECT_EQ(set.imageWidth, 4);
  EXPECT_EQ(set.imageHeight, 3);
  EXPECT_EQ(set.bytesPerImage, 12);
  // 12 bytes per image over 3 rows give 4 bytes per row; the caller does not pass this value.
  EXPECT_EQ(set.bytesPerRow, 4);
  EXPECT_EQ(set.dataBytes, 24);
  EXPECT_EQ(set.anchors[1].dx, -3);
  EXPECT_EQ(set.anchorCount, 2);
  // Registering a set also selects it on the surface, with no separate select call.
  EXPECT_EQ(t->imageSet, 22);
  EXPECT_EQ(t->imageData, kSymbols);
  // A count of 5 comes with no anchor array; the stored count must become 0 so that nobody walks a
  // null pointer.
  ASSERT_EQ(ChartRegisterMarkerSet(t.get(), kSymbols, sizeof kSymbols, 0, 3, 3, 6, nullptr, 5),
            kChartOk);
  EXPECT_EQ(ChartFontTable()[0].anchors, nullptr);
  EXPECT_EQ(ChartFontTable()[0].anchorCount, 0);
  EXPECT_EQ(ChartRegisterMarkerSet(t.get(), nullptr, 0, 1, 3, 3, 6, nullptr, 0),
            kDrawMissingArgument);
  ChartSelectMarkerSet(t.get(), 22);
  EXPECT_EQ(t->imageData, kSymbols);

  // Pattern slots run from 0 to 4. The refused call must leave slot 0 as the set-up registered it,
  // which the checks below read back.
  EXPECT_EQ(ChartRegisterPattern(kDashZero, 5, 8, 1, 1, 6), kDrawBadDashPattern);
  const ChartDashPattern& zero = ChartDashPatternTable()[0];
  EXPECT_EQ(zero.bytes, kDashZero);
  EXPECT_EQ(zero.width, 8);
  EXPECT_EQ(zero.height, 1);
  EXPECT_EQ(zero.byteCount, 1);
  EXPECT_EQ(zero.length, 6);
  EXPECT_EQ(ChartDashPatternTable()[4].bytes, nullptr);
}

TEST_F(ChartDrawState, EveryDrawingCallOnAClosedSurfaceAnswers403) {
  const std::vector<std::pair<std::string, std::function<ChartStatus(ChartSurface*)>>> calls = {
      {"ChartMoveTo", [](ChartSurface* s) { return ChartMoveTo(s, 1, 1); }},
      {"ChartLineTo", [](ChartSurface* s) { return ChartLineTo(s, 3, 3); }},
      {"ChartPlot", [](ChartSurface* s) { return ChartPlot(s, 1, 1); }},
      {"ChartMoveBy", [](ChartSurface* s) { return ChartMoveBy(s, 1, 1); }},
      {"ChartLineBy", [](ChartSurface* s) { return ChartLineBy(s, 2, 2); }},
      {"DrawChartArc", [](ChartSurface* s) { return DrawChartArc(s, 0, 0, 0, 3, 2); }},
      {"DrawSurfaceSegment",
       [](ChartSurface* s) {
         // The surface travels inside the segment, so the null run below hands over a valid
         // segment whose surface is null.
         const ChartSegment segment{s, 1, 0, 0, 5, 3};
         return DrawSurfaceSegment(&segment);
       }},
  };
  for (const auto& [name, call] : calls) {
    TestSurface t(8, 8);
    // The pen is placed by hand before closing, away from its default of 0, so that even a move by
    // (1, 1) would show.
    t->penX = 4;
    t->penY = 4;
    ASSERT_EQ(ChartMarkReadOnly(t.get()), kChartOk);
    EXPECT_EQ(call(t.get()), kDrawClosed) << name;
    EXPECT_EQ(t.CountSet(), 0) << name;
    EXPECT_EQ(t->penX, 4) << name;
    EXPECT_EQ(call(nullptr), kDrawMissingArgument) << name;
  }
  EXPECT_EQ(ChartMarkReadOnly(nullptr), kDrawMissingArgument);
}

TEST_F(ChartDrawState, AMoveOutsideWarnsAndTheNextLineStartsThere) {
  TestSurface t(10, 6);
  EXPECT_EQ(ChartMoveTo(t.get(), -4, 3), kDrawOutsideClip);
  EXPECT_EQ(t->penX, -4);
  // Kernel y counts up from the bottom while penY is a raster row counted from the top: on 6 rows,
  // y 3 becomes row 5 - 3 = 2.
  EXPECT_EQ(t->penY, 2);
  // The line runs from x -4 to 5 and shows pixels 0 to 4. Its end pixel stays blank although the
  // pen moves there, so a following line can start on it without drawing it twice.
  EXPECT_EQ(ChartLineTo(t.get(), 5, 3), kChartOk);
  EXPECT_EQ(t.Picture(), Rows({"..........", "..........", "FFFFF.....", "..........",
                               "..........", ".........."}));
  EXPECT_EQ(t->penX, 5);
  EXPECT_EQ(t->penY, 2);
  EXPECT_EQ(ChartMoveTo(t.get(), 9, 0), kChartOk);
  EXPECT_EQ(t->penY, 5);
}

TEST_F(ChartDrawState, PlotTakesYUpFollowsTheDashAndUsesTheWideDot) {
  TestSurface t(9, 7);
  EXPECT_EQ(ChartPlot(t.get(), 1, 0), kChartOk);
  EXPECT_EQ(t.At(1, 6), 15);
  // Columns end at 8. The pen still moves to 9, but no pixel is set, so the count stays at 1.
  EXPECT_EQ(ChartPlot(t.get(), 9, 0), kDrawOutsideClip);
  EXPECT_EQ(t->penX, 9);
  EXPECT_EQ(t.CountSet(), 1);

  // Sub-pattern 0 after a reset: pixels 1..3 on, 4..7 off.
  TestSurface dashed(9, 7);
  ChartSetPattern(dashed.get(), 0);
  ChartSetPatternOn(dashed.get(), 1);
  // Each plot uses up one dash bit. Three on and four off repeat after 7 plots, so x 7 and 8 are
  // on again.
  for (int32_t x = 0; x < 9; ++x) ChartPlot(dashed.get(), x, 3);
  EXPECT_EQ(dashed.Picture(0, 3, 8, 3), "FFF....FF\n");

  TestSurface wide(9, 7);
  ChartSetThickLines(wide.get(), 1);
  ChartSetLineWidth(wide.get(), 2);
  ChartSetColor(wide.get(), 6);
  // With width 2 the dot covers 2 by 2 pixels, growing right and up from the plotted point:
  // columns 0 and 1, rows 5 and 6.
  EXPECT_EQ(ChartPlot(wide.get(), 0, 0), kChartOk);
  EXPECT_EQ(wide.Picture(0, 4, 2, 6), Rows({"...", "66.", "66."}));
  // The line width of 2 stays set but has no effect once wide lines are off: one more pixel joins
  // the four, making 5.
  ChartSetThickLines(wide.get(), 0);
  ChartPlot(wide.get(), 5, 3);
  EXPECT_EQ(wide.CountSet(), 5);
}

}  // namespace chart_draw_state_test
