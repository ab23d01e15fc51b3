#include <gtest/gtest.h>

#include "graphics/surface.h"
#include "graphics_fixture.h"

using namespace graphics;

namespace {

// Rectangles are given in surface corners and described in canvas terms;
// these tests draw canvas rectangles and read the canvas back.
class RectsTest : public GraphicsTest {
 protected:
  void SetUp() override {
    s = Make(kW, kH);
    // Distinct levels for the slots rectangles use.
    const int levels[] = {0xF, 0, 0, 0, 0, 0x5, 0x6, 0x7, 0x8, 0x9, 0, 0xB, 0, 0xD};
    for (int slot = 0; slot < 14; ++slot) s->SetColorValue(slot, levels[slot]);
  }
  // Canvas columns l..r, rows t..b.
  void Rect(int l, int t, int r, int b, int style) {
    const int w = s->Raster().width;
    s->DrawRect(w - 1 - b, l, w - 1 - t, r, style, 0);
  }
  static constexpr int kW = 70, kH = 150;
  tSurface* s = nullptr;
};

TEST_F(RectsTest, GroovedBarExample) {
  // Canvas rectangle 20..60 x 109..139: w = 41, h = 31, e = 13.
  Rect(20, 109, 60, 139, 22);
  auto rows = CanvasRows(*s, 0, 0, kW, kH);
  auto rowIs = [&](int y, char c) {
    for (int x = 21; x <= 59; ++x)
      if (rows[y][x] != c) return false;
    return true;
  };
  EXPECT_TRUE(rowIs(109, '8'));
  for (int y = 110; y <= 122; ++y) {
    EXPECT_TRUE(rowIs(y, '8')) << y;
    EXPECT_EQ(rows[y][20], '8') << y;
    EXPECT_EQ(rows[y][60], '8') << y;
  }
  EXPECT_TRUE(rowIs(123, '6'));
  EXPECT_TRUE(rowIs(124, '9'));
  for (int y = 125; y <= 138; ++y) EXPECT_TRUE(rowIs(y, '7')) << y;
  EXPECT_TRUE(rowIs(139, '7'));
  // Corner pixels of the groove rows, and the rounded corners.
  EXPECT_EQ(rows[123][20], '8');
  EXPECT_EQ(rows[124][60], '7');
  EXPECT_EQ(rows[109][20], '.');
  EXPECT_EQ(rows[139][60], '.');
  EXPECT_EQ(rows[108][30], '.');
  EXPECT_EQ(rows[140][30], '.');
}

TEST_F(RectsTest, SmallGoldens) {
  Rect(1, 1, 8, 9, 22);    // w 8, h 9, e 2
  Rect(11, 1, 18, 6, 4);   // raised, filled with slot 5
  Rect(21, 1, 28, 6, 12);  // etched
  Rect(31, 1, 36, 6, 25);
  Rect(41, 1, 46, 6, 23);  // w 6, e 1
  EXPECT_TRUE(RastersEqual({"...............................................",
                            "..888888...99999996...88888.7..777777.....8877.",
                            ".88888888..97777786..87777787..766667....886977",
                            ".88888888..97555586..87....87..765567....886977",
                            ".86666668..97555586..87....87..765567....886977",
                            ".79999997..98888886..88888887..766667....886977",
                            ".77777777..66666666..8.777787..777777.....8877.",
                            ".77777777......................................",
                            ".77777777......................................",
                            "..777777.......................................",
                            "..............................................."},
                           CanvasRows(*s, 0, 0, 47, 11)));
}

TEST_F(RectsTest, SizeConditionsAndInsides) {
  // Style 5 frames without touching the inside.
  s->FillBox(0, 0, s->Raster().width - 1, s->Raster().height - 1, 0x3);
  Rect(1, 1, 6, 6, 5);
  auto rows = CanvasRows(*s, 0, 0, 8, 8);
  EXPECT_EQ(rows[3].substr(3, 2), "33");
  EXPECT_EQ(rows[1][1], '9');
  // Too narrow: nothing.
  s->FillBox(0, 0, s->Raster().width - 1, s->Raster().height - 1, 0);
  Rect(1, 1, 3, 20, 25);    // w 3 < 4
  Rect(5, 1, 13, 20, 24);   // w 9 < 10
  Rect(15, 1, 15, 20, 15);  // w 1 < 2
  Rect(17, 1, 30, 3, 22);   // h 3 < 4
  Rect(32, 1, 40, 20, 1);
  Rect(42, 1, 50, 20, 26);
  for (auto& row : CanvasRows(*s, 0, 0, kW, 25)) EXPECT_EQ(row, std::string(kW, '.'));
  // Wide enough.
  Rect(1, 1, 10, 20, 24);
  // Canvas row 6 crosses the five nested frames of style 24 on both sides.
  EXPECT_EQ(CanvasRows(*s, 0, 0, 12, 8)[6], ".9798697986.");
}

TEST_F(RectsTest, NoStyleDrawsOutsideItsRectangle) {
  for (int style = -1; style <= 28; ++style) {
    s->FillBox(0, 0, s->Raster().width - 1, s->Raster().height - 1, 0);
    Rect(10, 20, 29, 44, style);
    auto rows = CanvasRows(*s, 0, 0, kW, kH);
    int inside = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const bool in = x >= 10 && x <= 29 && y >= 20 && y <= 44;
        if (!in) {
          ASSERT_EQ(rows[y][x], '.') << "style " << style << " at " << x << "," << y;
        }
        inside += in && rows[y][x] != '.';
      }
    }
    const bool empty = style == 1 || style == 26 || style == 13;  // 13: no pattern selected
    EXPECT_EQ(inside == 0, empty) << style;
  }
}

TEST_F(RectsTest, PatternTilesStartAtTheCorner) {
  display.lists[5].images.push_back(MakePattern({"123", "456"}));
  s->SelectImageList(5);
  s->SelectFillPattern(0);
  s->DrawRect(2, 1, 8, 3, 13, 0);  // surface corners
  EXPECT_TRUE(RastersEqual({"..........", "..1231231.", "..4564564.", "..1231231.", ".........."},
                           SurfaceRows(*s, 0, 0, 10, 5)));
}

TEST_F(RectsTest, AttributesAreLeftAsTheyWere) {
  const tDrawAttributes before = s->Attributes();
  for (int style = 1; style <= 26; ++style) Rect(1, 1, 30, 30, style);
  EXPECT_TRUE(std::equal(before.slots, before.slots + kColorSlots, s->Attributes().slots));
  EXPECT_EQ(s->StackDepth(), 0);
}

}  // namespace
