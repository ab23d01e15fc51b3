// The shaded bar: its range, zones and layout arithmetic, the colour of each
// wedge row and block worked out independently, both styles as golden
// rasters, and bars too small for their layout.

#include "ui/controls/shaded_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "control_image_fixture.h"
#include "gauge_golden_rasters.h"

using namespace ui::controls;

namespace {

// Raw colour values through the grey table, as the text raster shows them.
char Shown(int value) {
  switch (value) {
    case 0:
      return '#';
    case 7:
      return 'b';
    case 8:
      return '4';
    case 15:
      return '.';
    default:
      return '?';
  }
}

TEST(ShadedBarTest, ConstructionLaysOutWedgeAndBlocks) {
  tShadedBar bar(PackPoint(1, 1), PackPoint(41, 40), tCanvasRef());
  EXPECT_EQ(bar.GetKind(), kKindShadedBar);
  EXPECT_EQ(bar.Minimum(), 0);
  EXPECT_EQ(bar.Maximum(), 10);
  EXPECT_EQ(bar.GetValue(), 5);
  EXPECT_EQ(bar.Style(), kShadedWedge);
  EXPECT_TRUE(bar.RangeValid());
  EXPECT_TRUE(bar.ZonesValid());
  const int16_t zones[3][2] = {{0, 3}, {3, 6}, {6, 10}};
  for (int z = 0; z < 3; ++z) {
    EXPECT_EQ(bar.ZoneStart(z), zones[z][0]);
    EXPECT_EQ(bar.ZoneEnd(z), zones[z][1]);
  }
  // 41 pixels wide: four blocks.
  EXPECT_EQ(bar.BlockCount(), 4);
  EXPECT_EQ(bar.BlockStep(), 9);
  EXPECT_EQ(bar.FirstBlockExtra(), 5);
  // An even height: the wedge's bottom at y2 - 3.
  EXPECT_EQ(bar.WedgeHeight(), 32);
  EXPECT_EQ(bar.WedgeBottom(), 40 - 3);
  EXPECT_EQ(bar.WedgeTop(), 37 - 32);

  tShadedBar odd(PackPoint(1, 1), PackPoint(41, 41), tCanvasRef());
  EXPECT_EQ(odd.WedgeHeight(), 33);
  EXPECT_EQ(odd.WedgeBottom(), 41 - 4);

  // Fewer than two blocks have no step between them.
  for (int w : {24, 17, 5, 0}) {
    tShadedBar narrow(0, PackPoint(w, 40), tCanvasRef());
    EXPECT_EQ(narrow.BlockStep(), 0) << w;
    EXPECT_EQ(narrow.BlockCount(), (w - 9) / 8) << w;
  }
}

TEST(ShadedBarTest, ValueRangeZonesAndStyle) {
  tShadedBar bar(0, PackPoint(30, 40), tCanvasRef());
  bar.SetValue(20);
  EXPECT_EQ(bar.GetValue(), 10);  // not above the maximum
  bar.SetValue(-5);
  EXPECT_EQ(bar.GetValue(), -5);  // but below the minimum

  bar.SetRange(0, 9);
  const int16_t thirds[3][2] = {{0, 3}, {3, 6}, {6, 9}};
  for (int z = 0; z < 3; ++z) {
    EXPECT_EQ(bar.ZoneStart(z), thirds[z][0]);
    EXPECT_EQ(bar.ZoneEnd(z), thirds[z][1]);
  }
  EXPECT_EQ(bar.CheckRange(), 9);
  EXPECT_TRUE(bar.RangeValid());
  bar.SetRange(5, 2);
  EXPECT_EQ(bar.CheckRange(), 2);
  EXPECT_FALSE(bar.RangeValid());

  bar.SetZones(0, 2, 4, 3, 5, 9);
  EXPECT_FALSE(bar.ZonesValid());
  bar.SetZones(0, 2, 2, 2, 5, 9);
  EXPECT_TRUE(bar.ZonesValid());

  bar.SetStyle(kShadedBlocks);
  EXPECT_EQ(bar.Style(), kShadedBlocks);
  bar.SetStyle(3);
  EXPECT_EQ(bar.Style(), kShadedWedge);
  bar.SetStyle(0);
  EXPECT_EQ(bar.Style(), kShadedWedge);
}

TEST(ShadedBarTest, SetRangeFollowsTheRectangle) {
  tShadedBar bar(0, PackPoint(30, 40), tCanvasRef());
  bar.SetRect(PackPoint(0, 0), PackPoint(29, 20));
  bar.SetRange(0, 10);
  EXPECT_EQ(bar.WedgeHeight(), 13);
  EXPECT_EQ(bar.WedgeBottom(), 20 - 4);
}

class ShadedBarDrawTest : public ControlImageTest {
 protected:
  tTextRaster DrawBar(tShadedBar& bar) {
    DrawClipped(bar, true);
    return Read();
  }
};

// Each wedge row's colour from its level: empty above the value, the pair of
// the zone that holds both the row's level and the value, else the other
// pair; odd rows always take the pairs' first byte, 0.
TEST_F(ShadedBarDrawTest, WedgeRowsLightOnlyTheZoneOfTheValue) {
  const struct {
    int16_t value;
    int zonePair;  // the second byte of the lit zone
  } cases[] = {{5, 7}, {9, 15}, {2, 8}, {0, 8}};
  for (const auto& k : cases) {
    NewCanvas(32, 42);
    tShadedBar bar(PackPoint(1, 1), PackPoint(30, 40), canvas_);
    bar.SetValue(k.value);
    const tTextRaster r = DrawBar(bar);
    // Rows 5..35 (36 lies under the bottom edge's shadow), column x1 + 4.
    for (int y = 5; y <= 35; ++y) {
      const int level = (37 - y) * 10 / 32;
      int second;
      const int zone = level > 6 ? 2 : level > 3 ? 1 : level > 0 ? 0 : -1;
      const int valueZone = k.value > 6 ? 2 : k.value > 3 ? 1 : k.value > 0 ? 0 : -1;
      if (level > k.value)
        second = 0;
      else if (zone >= 0 && zone == valueZone)
        second = k.zonePair;
      else
        second = 8;
      const int colour = (y - 1) % 2 == 1 ? 0 : second;
      ASSERT_EQ(r[y][5], Shown(colour)) << "value " << k.value << " row " << y;
    }
  }
}

TEST_F(ShadedBarDrawTest, InvalidRangeDrawsEveryRowEmpty) {
  NewCanvas(32, 42);
  tShadedBar bar(PackPoint(1, 1), PackPoint(30, 40), canvas_);
  bar.SetRange(10, 0);
  bar.CheckRange();
  bar.SetValue(-20);
  const tTextRaster r = DrawBar(bar);
  for (int y = 5; y <= 35; ++y) ASSERT_EQ(r[y][5], '#') << y;
}

TEST_F(ShadedBarDrawTest, BlocksRiseAndLightTheValuesZone) {
  const struct {
    int16_t value;
    char colours[4];  // blocks 1..4, left to right
  } cases[] = {{5, {'4', 'b', '#', '#'}}, {10, {'4', '4', '.', '.'}}, {0, {'#', '#', '#', '#'}}};
  for (const auto& k : cases) {
    NewCanvas(43, 42);
    tShadedBar bar(PackPoint(1, 1), PackPoint(41, 40), canvas_);
    bar.SetStyle(kShadedBlocks);
    bar.SetValue(k.value);
    const tTextRaster r = DrawBar(bar);
    // Block k spans x = 8k - 1 .. 8k + 7 with its top edge on row 41 - 9k.
    for (int b = 1; b <= 4; ++b) {
      EXPECT_EQ(r[35][8 * b + 3], k.colours[b - 1]) << "value " << k.value << " block " << b;
      EXPECT_EQ(r[41 - 9 * b][8 * b + 3], '#') << "top edge of block " << b;
    }
  }
}

TEST_F(ShadedBarDrawTest, Goldens) {
  NewCanvas(32, 42);
  tShadedBar wedge(PackPoint(1, 1), PackPoint(30, 40), canvas_);
  EXPECT_RASTER(DrawBar(wedge), kShadedWedgeGolden);

  NewCanvas(43, 42);
  tShadedBar blocks(PackPoint(1, 1), PackPoint(41, 40), canvas_);
  blocks.SetStyle(kShadedBlocks);
  blocks.SetValue(8);
  EXPECT_RASTER(DrawBar(blocks), kShadedBlocksGolden);
}

TEST_F(ShadedBarDrawTest, BarsTooSmallForTheirLayout) {
  for (int w : {0, 1, 5, 9, 16, 17, 24, 25}) {
    for (int h : {0, 1, 5, 8, 9, 12}) {
      for (int16_t style : {kShadedWedge, kShadedBlocks}) {
        NewCanvas(40, 30);
        const tTextRaster before = Read();
        tShadedBar bar(PackPoint(5, 5), PackPoint(w, h), canvas_);
        bar.SetStyle(style);
        const tTextRaster after = DrawBar(bar);
        SCOPED_TRACE(::testing::Message() << w << " x " << h << " style " << style);
        for (int y = 0; y < 30; ++y)
          for (int x = 0; x < 40; ++x)
            if (x < 5 || y < 5 || x >= 5 + w || y >= 5 + h) {
              ASSERT_EQ(after[y][x], before[y][x]) << x << "," << y;
            }
      }
    }
  }
}

}  // namespace
