/*
 * Stores pictures in the display's image lists and checks the resulting entries, from conversion
 * through sharing to drawing on a surface. SetImage takes colour values and keeps only the raster;
 * SetSchemeImage takes logical colours and also keeps the source pixels, so that a change of
 * scheme can convert them again. Equal pictures of the same kind share one raster across lists,
 * which the tests prove by comparing raster pointers. The fixture sizes the lists first, because
 * storing into an index beyond the list is refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "graphics/display.h"
#include "graphics/display_settings.h"
#include "graphics/pixel_buffer.h"

using namespace graphics;

namespace {

// Packs a width and height, or an anchor's x and y, with the first in the low half.
uint32_t Packed(int lo, int hi) {
  return PackSize(static_cast<int16_t>(lo), static_cast<int16_t>(hi));
}

// A picture of w x h bytes, rows top first.
tPixelBuffer Picture(int w, int h, const std::vector<uint8_t>& bytes) {
  // The buffer is sized from w and h but filled from the vector, so the vector must not hold more
  // than w * h bytes.
  tPixelBuffer b(Packed(w, h));
  std::memcpy(b.Pixels(), bytes.data(), bytes.size());
  return b;
}

// An entry without a raster gives no rows, so it cannot compare equal to a drawn picture.
std::vector<std::string> Rows(const tImage& image) {
  std::vector<std::string> rows;
  if (!image.raster) return rows;
  const tRaster& r = image.raster[0];
  for (int y = 0; y < r.height; ++y) {
    std::string row;
    for (int x = 0; x < r.width; ++x) row += LevelChar(r.Get(x, y));
    rows.push_back(row);
  }
  return rows;
}

class ImageStoreTest : public DisplayTest {
 protected:
  // The base fixture goes first, as the lists belong to its display. Each of the three lists gets
  // 8 images and 2 symbols, so index 8 is the first bad one.
  void SetUp() override {
    DisplayTest::SetUp();
    for (int list : {0, 1, 2}) ASSERT_EQ(display.SetImageListSize(list, 8, 2), 0);
  }
  const tImage& Entry(int list, int index) { return *display.ImageList(list)->At(index); }
  // Applies otherwise default settings; a changed scheme makes the display convert its scheme
  // pictures on the spot.
  void UseScheme(int scheme) {
    tDisplaySettings s;
    s.colorScheme = scheme;
    display.ApplySettings(s);
  }
};

TEST_F(ImageStoreTest, ResultsForBadNumbersAndEmptyPictures) {
  const tPixelBuffer p = Picture(1, 1, {16});
  // 2 stands for a bad list number and 1 for a bad index, for both ways of storing.
  EXPECT_EQ(display.SetImage(100, 0, p, 0), 2);
  EXPECT_EQ(display.SetImage(0, 8, p, 0), 1);
  EXPECT_EQ(display.SetImage(0, -1, p, 0), 1);
  EXPECT_EQ(display.SetSchemeImage(-1, 0, p, 0), 2);
  EXPECT_EQ(display.SetSchemeImage(0, 8, p, 0), 1);
  ASSERT_EQ(display.SetImage(0, 0, p, 0), 0);
  // A picture of no width stores nothing, even into a bad list.
  const tPixelBuffer empty(Packed(0, 4));
  // The empty picture is recognised before the list number is checked, so even list 100 gives 0,
  // and the picture stored above stays.
  EXPECT_EQ(display.SetImage(0, 0, empty, 0), 0);
  EXPECT_EQ(display.SetImage(100, 0, empty, 0), 0);
  EXPECT_FALSE(Entry(0, 0).IsEmpty());
}

TEST_F(ImageStoreTest, ColourValuePictureGoesStraightThroughTheGreyTable) {
  // Colour values 26..31 are levels 10..15.
  ASSERT_EQ(display.SetImage(0, 3, Picture(3, 2, {26, 27, 28, 29, 30, 31}), Packed(1, 2)), 0);
  const tImage& e = Entry(0, 3);
  // The left column holds 26 over 29; read from the bottom that is levels 13 and 10, hence "da".
  EXPECT_TRUE(RastersEqual({"da", "eb", "fc"}, Rows(e)));
  EXPECT_FALSE(e.HasSource());
  EXPECT_EQ(e.anchorX, 1);
  EXPECT_EQ(e.anchorY, 2);
  EXPECT_EQ(e.substituteLevel, 2);
  // Without kept pixels the checksum can only cover the raster; for scheme pictures it covers the
  // source instead.
  EXPECT_EQ(e.checksum, 0xDA + 0xEB + 0xFC);  // the raster's bytes
  int16_t w = 0, h = 0;
  // The size is reported as the picture was given, 3 x 2, although the raster is 2 wide and 3
  // high.
  EXPECT_EQ(display.GetImageSize(0, 3, &w, &h), 0);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  tPixelBuffer out;
  EXPECT_EQ(display.GetImage(0, 3, out), 1);  // no pixels kept
  EXPECT_EQ(display.GetImage(100, 3, out), 2);
}

TEST_F(ImageStoreTest, SchemePictureGoesThroughTheSchemeAndKeepsItsPixels) {
  // Logical 0 transparent, 1 white, 3 grey, 4 dark grey, 5 white, 100 none.
  const tPixelBuffer p = Picture(6, 1, {0, 1, 3, 4, 5, 100});
  ASSERT_EQ(display.SetSchemeImage(1, 0, p, 0), 0);
  const tImage& e = Entry(1, 0);
  // A picture one pixel high becomes a raster one pixel wide, so each row here is one source pixel
  // in order.
  EXPECT_TRUE(RastersEqual({"1", "f", "b", "4", "f", "."}, Rows(e)));
  EXPECT_EQ(e.checksum, 0 + 1 + 3 + 4 + 5 + 100);  // the source's bytes
  tPixelBuffer out;
  ASSERT_EQ(display.GetImage(1, 0, out), 0);
  EXPECT_EQ(out.Pixels(), p.Pixels());  // shared, not copied
  int16_t w = 0, h = 0;
  out.GetSize(w, h);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 1);
}

TEST_F(ImageStoreTest, EqualPicturesShareOneRasterAndTakeTheNewAnchor) {
  ASSERT_EQ(display.SetImage(0, 5, Picture(2, 2, {16, 17, 18, 19}), Packed(1, 1)), 0);
  // The same bytes in another buffer, in another list.
  ASSERT_EQ(display.SetImage(2, 0, Picture(2, 2, {16, 17, 18, 19}), Packed(0, 0)), 0);
  EXPECT_EQ(Entry(0, 5).raster.Get(), Entry(2, 0).raster.Get());
  // The earlier entry's anchor moves from 1 to 0 as well: storing an equal picture updates the
  // entries that share it.
  EXPECT_EQ(Entry(0, 5).anchorX, 0);
  // Same checksum, other bytes: a picture of its own.
  ASSERT_EQ(display.SetImage(2, 1, Picture(2, 2, {17, 16, 18, 19}), 0), 0);
  EXPECT_EQ(Entry(2, 1).checksum, Entry(2, 0).checksum);
  EXPECT_NE(Entry(2, 1).raster.Get(), Entry(2, 0).raster.Get());
  // Other size, same bytes.
  ASSERT_EQ(display.SetImage(2, 2, Picture(4, 1, {16, 17, 18, 19}), 0), 0);
  EXPECT_NE(Entry(2, 2).raster.Get(), Entry(2, 0).raster.Get());
}

TEST_F(ImageStoreTest, SchemeAndColourValuePicturesWithEqualBytesStayApart) {
  ASSERT_EQ(display.SetSchemeImage(0, 0, Picture(2, 1, {1, 2}), 0), 0);
  ASSERT_EQ(display.SetImage(0, 1, Picture(2, 1, {1, 2}), 0), 0);
  // Only one of the two has a source and must follow a scheme change; a shared raster would alter
  // the other one too.
  EXPECT_TRUE(Entry(0, 0).HasSource());
  EXPECT_FALSE(Entry(0, 1).HasSource());
  EXPECT_NE(Entry(0, 0).raster.Get(), Entry(0, 1).raster.Get());
}

TEST_F(ImageStoreTest, EqualEntriesGetTheNewRasterNotTheOneItReplaced) {
  const std::vector<uint8_t> p = {1, 3, 4, 5};
  ASSERT_EQ(display.SetSchemeImage(0, 0, Picture(2, 2, p), 0), 0);
  // The entry that gets the equal picture held another one before.
  ASSERT_EQ(display.SetSchemeImage(1, 0, Picture(2, 2, {2, 2, 2, 2}), 0), 0);
  // Taken before the second store, because the fault guarded against would overwrite entry (0, 0)
  // with the picture of 2s that entry (1, 0) is giving up.
  const std::vector<std::string> expected = Rows(Entry(0, 0));
  ASSERT_EQ(display.SetSchemeImage(1, 0, Picture(2, 2, p), 0), 0);
  EXPECT_TRUE(RastersEqual(expected, Rows(Entry(1, 0))));
  EXPECT_TRUE(RastersEqual(expected, Rows(Entry(0, 0))));
  EXPECT_EQ(Entry(0, 0).raster.Get(), Entry(1, 0).raster.Get());
}

TEST_F(ImageStoreTest, SchemeChangeConvertsSchemePicturesAgainAndKeepsThemShared) {
  // Logical colour 5 is white in scheme 0 and black in scheme 2.
  ASSERT_EQ(display.SetSchemeImage(0, 0, Picture(1, 1, {5}), 0), 0);
  ASSERT_EQ(display.SetSchemeImage(2, 0, Picture(1, 1, {5}), 0), 0);
  ASSERT_EQ(display.SetImage(0, 1, Picture(1, 1, {31}), 0), 0);
  const tRaster* colourValueRaster = Entry(0, 1).raster.Get();
  EXPECT_TRUE(RastersEqual({"f"}, Rows(Entry(0, 0))));

  UseScheme(2);
  EXPECT_TRUE(RastersEqual({"."}, Rows(Entry(0, 0))));
  EXPECT_TRUE(RastersEqual({"."}, Rows(Entry(2, 0))));
  // Converting again must not split twins into separate rasters.
  EXPECT_EQ(Entry(0, 0).raster.Get(), Entry(2, 0).raster.Get());
  // Colour values do not depend on the scheme, so this raster is not even replaced by an equal
  // one.
  EXPECT_EQ(Entry(0, 1).raster.Get(), colourValueRaster);

  // The same scheme again converts nothing.
  const tRaster* converted = Entry(0, 0).raster.Get();
  UseScheme(2);
  EXPECT_EQ(Entry(0, 0).raster.Get(), converted);
}

TEST_F(ImageStoreTest, UserColoursShowAtTheNextConversion) {
  UseScheme(3);
  ASSERT_EQ(display.SetSchemeImage(0, 0, Picture(1, 1, {1}), 0), 0);
  EXPECT_TRUE(RastersEqual({"f"}, Rows(Entry(0, 0))));
  tColorTable t;
  // Two entries of one byte each, matching count; the values are indexed by logical colour.
  t.count = 2;
  t.values.Assign(AllocArrayBlock(2, 1));
  *t.values.AtByte(0) = 255;
  *t.values.AtByte(1) = 8;  // dark grey
  SaveColorTable(t, display);
  // Saving the table alone converts nothing.
  EXPECT_TRUE(RastersEqual({"f"}, Rows(Entry(0, 0))));
  // Applying scheme 3 again would be no change and skip the conversion, so the test leaves it and
  // returns. Logical 1 then reads 8 from the table and becomes level 4.
  UseScheme(0);
  UseScheme(3);
  EXPECT_TRUE(RastersEqual({"4"}, Rows(Entry(0, 0))));
}

TEST_F(ImageStoreTest, ReplacingAPictureLeavesItsFormerTwinsAlone) {
  ASSERT_EQ(display.SetImage(0, 0, Picture(1, 1, {20}), 0), 0);
  ASSERT_EQ(display.SetImage(1, 0, Picture(1, 1, {20}), 0), 0);
  // The entry must get a new raster, not have the shared one rewritten, or the twin in list 1
  // would change too.
  ASSERT_EQ(display.SetImage(0, 0, Picture(1, 1, {21}), 0), 0);
  EXPECT_TRUE(RastersEqual({"5"}, Rows(Entry(0, 0))));
  EXPECT_TRUE(RastersEqual({"4"}, Rows(Entry(1, 0))));
}

TEST_F(ImageStoreTest, SurfacesDrawStoredPicturesBySymbolOrIndex) {
  // A 2 x 3 picture of level 9 with a transparent middle, anchored at (1, 1).
  ASSERT_EQ(display.SetImage(0, 6, Picture(2, 3, {25, 25, 255, 255, 25, 25}), Packed(1, 1)), 0);
  ASSERT_EQ(display.SetSymbolImage(0, 6, 10001), 0);
  tImageEntry entry;
  {
    // Held just for the queries in this block and released before surfaces are created and drawn
    // on.
    tDisplayLock lock(display);
    const tImageList* list = display.ImageList(0);
    EXPECT_EQ(display.SymbolCount(list), 2);
    // Symbol slot 1 was set through 10001. Slot 2 is past the two slots of the list and gives -1.
    EXPECT_EQ(display.SymbolImage(list, 1), 6);
    EXPECT_EQ(display.SymbolImage(list, 2), -1);
    ASSERT_TRUE(display.GetImageEntry(list, 6, &entry));
    EXPECT_FALSE(display.GetImageEntry(list, 0, &entry) && entry.planes);
  }
  EXPECT_EQ(entry.anchorX, 1);
  EXPECT_EQ(entry.anchorY, 1);
  EXPECT_EQ(entry.level, 2);

  tSurface* bySymbol = static_cast<tSurface*>(Surface(10, 10).Get());
  tSurface* byIndex = static_cast<tSurface*>(Surface(10, 10).Get());
  // The list must be selected before drawing, since DrawImage gets only a number: 10001 is
  // resolved through the symbol table, 6 is taken as an index.
  bySymbol->SelectImageList(0);
  byIndex->SelectImageList(0);
  bySymbol->DrawImage(6, 4, 10001, tImagePlace::kCorner, tImageHalo::kNone);
  byIndex->DrawImage(6, 4, 6, tImagePlace::kCorner, tImageHalo::kNone);
  const std::vector<std::string> drawn = SurfaceRows(*byIndex, 0, 0, 10, 10);
  EXPECT_TRUE(RastersEqual(drawn, SurfaceRows(*bySymbol, 0, 0, 10, 10)));
  // The four opaque pixels, and nothing of the transparent ones.
  int nines = 0, others = 0;
  for (const std::string& row : drawn) {
    for (char c : row) {
      nines += c == '9';
      others += c != '9' && c != '.';
    }
  }
  // Four of the six pixels have level 9. A transparent pixel that was drawn would show up in
  // others.
  EXPECT_EQ(nines, 4);
  EXPECT_EQ(others, 0);
  // The surfaces take an image's planes as a fill pattern.
  byIndex->SelectFillPattern(6);
  // The same pointer shows that the pattern refers to the stored raster instead of a copy.
  EXPECT_EQ(byIndex->Attributes().fillPattern.Get(), Entry(0, 6).raster.Get());
}

}  // namespace
