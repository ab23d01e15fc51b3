/*
 * Fills the display's image list 0 from the built-in picture table, then checks the result against
 * that same table. FindStaticImage gives the expected picture for an index, while List() gives the
 * entry stored there. The tests cover sizes and anchors, symbol ids, transparent pixels and a
 * change of colour scheme.
 */
#include "graphics/system_image_list.h"

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "graphics/display_settings.h"
#include "graphics/static_images.h"

using namespace graphics;

namespace {

class SystemImageListTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // The base SetUp must run first, as the fill works on the display it prepares.
    FillSystemImageList(display);
  }
  const tImageList& List() { return *display.ImageList(0); }
};

TEST_F(SystemImageListTest, EveryBuiltInPictureOfTheListIsInPlace) {
  ASSERT_EQ(List().imageCount, 261);
  ASSERT_EQ(List().symbolCount, 44);
  int stored = 0, scheme = 0;
  for (int16_t i = 0; i < List().imageCount; ++i) {
    const tStaticImage* picture = FindStaticImage(0, i);
    const tImage& e = *List().At(i);
    // Gaps in the table must stay gaps in the list: 261 indexes less 124 pictures leaves 137 empty
    // entries.
    ASSERT_EQ(e.IsEmpty(), picture == nullptr) << "index " << i;
    if (!picture) continue;
    ++stored;
    int16_t w = 0, h = 0;
    ASSERT_EQ(display.GetImageSize(0, i, &w, &h), 0);
    EXPECT_EQ(w, picture->buffer.Width()) << "index " << i;
    EXPECT_EQ(h, picture->buffer.Height()) << "index " << i;
    // The anchor is the centre, rounded down: a width of 9 gives 4.
    EXPECT_EQ(e.anchorX, w / 2);
    EXPECT_EQ(e.anchorY, h / 2);
    EXPECT_EQ(e.HasSource(), picture->kind == tImageKind::kScheme) << "index " << i;
    if (e.HasSource()) ++scheme;
  }
  EXPECT_EQ(stored, 124);
  EXPECT_EQ(scheme, 26);
  EXPECT_TRUE(List().At(260)->IsEmpty());
}

TEST_F(SystemImageListTest, WaypointSymbolsNameImagesFrom76On) {
  {
    // The inner block releases the lock before the drawing below starts.
    tDisplayLock lock(display);
    for (int i = 0; i < 44; ++i) EXPECT_EQ(display.SymbolImage(&List(), i), 76 + i);
  }
  // Drawn by symbol id or by index, a waypoint symbol is the same picture.
  for (int i : {0, 17, 43}) {
    tSurface* bySymbol = static_cast<tSurface*>(Surface(30, 30).Get());
    tSurface* byIndex = static_cast<tSurface*>(Surface(30, 30).Get());
    bySymbol->SelectImageList(0);
    byIndex->SelectImageList(0);
    // Ids from 10000 on name symbols: 10017 is symbol 17, which is image 93.
    bySymbol->DrawImage(25, 2, 10000 + i, tImagePlace::kCorner, tImageHalo::kNone);
    byIndex->DrawImage(25, 2, 76 + i, tImagePlace::kCorner, tImageHalo::kNone);
    const auto drawn = SurfaceRows(*byIndex, 0, 0, 30, 30);
    EXPECT_TRUE(RastersEqual(drawn, SurfaceRows(*bySymbol, 0, 0, 30, 30))) << "symbol " << i;
    // Two blank surfaces would also match, so the picture must differ from an untouched one.
    EXPECT_NE(drawn, SurfaceRows(*static_cast<tSurface*>(Surface(30, 30).Get()), 0, 0, 30, 30));
  }
}

TEST_F(SystemImageListTest, PixelsOfTransparentValueDrawTransparent) {
  // The check box (32, logical colours) and the plus box (44, colour values):
  // the transparent byte of each kind, and no other byte, becomes level 1.
  for (int index : {32, 44}) {
    const tStaticImage* picture = FindStaticImage(0, static_cast<int16_t>(index));
    ASSERT_NE(picture, nullptr);
    const tPixelBuffer& b = picture->buffer;
    const uint8_t transparent = picture->kind == tImageKind::kScheme ? 0 : 255;
    const tRaster& r = List().At(index)->raster[0];
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) {
        // Bytes run row by row: at width 10, x 3 and y 2 is byte 23.
        const bool clear = b.Pixels()[y * b.Width() + x] == transparent;
        // Canvas (x, y) of the picture is raster row x, pixel h - 1 - y.
        EXPECT_EQ(r.Get(b.Height() - 1 - y, x) == kTransparentLevel, clear)
            << "image " << index << " at " << x << ", " << y;
      }
    }
  }
}

TEST_F(SystemImageListTest, SchemePicturesFollowTheScheme) {
  // Copies are needed, since a reference would show the entry after the change and compare it with
  // itself.
  const tImage before = *List().At(8);  // arrow up, a scheme picture
  const tImage colourValue = *List().At(44);
  tDisplaySettings s;
  s.colorScheme = 2;
  display.ApplySettings(s);
  EXPECT_NE(List().At(8)->raster.Get(), before.raster.Get());
  // Comparing pointers shows that the raster was kept, not rebuilt with equal pixels.
  EXPECT_EQ(List().At(44)->raster.Get(), colourValue.raster.Get());
}

}  // namespace
