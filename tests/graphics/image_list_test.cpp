/*
 * Checks the parts that image storage is built from: turning byte pictures into packed rasters,
 * the tables that map bytes to grey levels, the checksum, symbol numbers in streams, and the image
 * lists. Pictures come in as one byte per pixel, top row first, and leave as 4-bit rasters turned
 * a quarter round. The list tests use the fixture's display and pin down its result codes and how
 * lists grow.
 */
#include "graphics/image_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_fixture.h"
#include "kernel/stream.h"

using namespace graphics;

namespace {

// Byte v gives level v & 15.
struct tIdentityLevels {
  // Used as a temporary in the calls below; it lives until the full expression ends, so the table
  // stays valid during the conversion.
  uint8_t levels[256];
  tIdentityLevels() {
    for (int v = 0; v < 256; ++v) levels[v] = static_cast<uint8_t>(v & 15);
  }
};

std::vector<std::string> RasterRows(const tRaster& r) {
  std::vector<std::string> rows;
  for (int y = 0; y < r.height; ++y) {
    std::string row;
    for (int x = 0; x < r.width; ++x) row += LevelChar(r.Get(x, y));
    rows.push_back(row);
  }
  return rows;
}

// ---- conversion -------------------------------------------------------------

TEST(ConvertPixels, CanvasColumnsBecomeRasterRowsReadFromTheBottom) {
  // Top row a, b, c; bottom row d, e, f.
  const uint8_t pixels[] = {0xA, 0xB, 0xC, 0xD, 0xE, 0xF};
  // The picture is 3 wide and 2 high, so the raster is 2 wide and 3 high. Row 0 is the left column
  // from the bottom, d then a, with the first pixel in the high half: 0xDA.
  tRasterArray planes = ConvertPixels(pixels, 3, 2, tIdentityLevels().levels);
  ASSERT_TRUE(planes);
  const tRaster& r = planes[0];
  EXPECT_EQ(r.width, 2);
  EXPECT_EQ(r.height, 3);
  EXPECT_EQ(r.stride, 1);
  EXPECT_EQ(r.Bytes()[0], 0xDA);
  EXPECT_EQ(r.Bytes()[1], 0xEB);
  EXPECT_EQ(r.Bytes()[2], 0xFC);
}

TEST(ConvertPixels, OddHeightLeavesTheLastHalfByteZero) {
  // One column, top to bottom 5, 6, 7.
  const uint8_t pixels[] = {5, 6, 7};
  tRasterArray planes = ConvertPixels(pixels, 1, 3, tIdentityLevels().levels);
  ASSERT_TRUE(planes);
  const tRaster& r = planes[0];
  EXPECT_EQ(r.width, 3);
  EXPECT_EQ(r.height, 1);
  // Three pixels of half a byte need 1.5 bytes, rounded up to 2. Read from the bottom they are 7,
  // 6, 5, which packs to 0x76 and 0x50.
  EXPECT_EQ(r.stride, 2);
  EXPECT_EQ(r.Bytes()[0], 0x76);
  EXPECT_EQ(r.Bytes()[1], 0x50);
}

TEST(ConvertPixels, LargerPictureTurnsAQuarterRound) {
  // An L in canvas orientation: the left column and the bottom row.
  const uint8_t pixels[] = {
      9, 0, 0, 0,  //
      9, 0, 0, 0,  //
      9, 0, 0, 0,  //
      9, 9, 9, 9,  //
      0, 0, 0, 0,  //
  };
  tRasterArray planes = ConvertPixels(pixels, 4, 5, tIdentityLevels().levels);
  ASSERT_TRUE(planes);
  // Row i is canvas column i from the bottom up.
  EXPECT_TRUE(RastersEqual({".9999", ".9...", ".9...", ".9..."}, RasterRows(planes[0])));
}

// A zero width, a zero height or null pixels each give an empty array, which callers must test
// before using planes[0].
TEST(ConvertPixels, NothingForAnEmptyPicture) {
  const uint8_t pixels[] = {1};
  EXPECT_FALSE(ConvertPixels(pixels, 0, 1, tIdentityLevels().levels));
  EXPECT_FALSE(ConvertPixels(pixels, 1, 0, tIdentityLevels().levels));
  EXPECT_FALSE(ConvertPixels(nullptr, 1, 1, tIdentityLevels().levels));
}

TEST(ConvertPixels, LevelTablesOfColourValuesAndLogicalColours) {
  uint8_t grey[kGreyTableSize];
  InitialGreyTable(grey);
  uint8_t levels[256];
  ColorValueLevels(grey, levels);
  EXPECT_EQ(levels[7], 11);
  EXPECT_EQ(levels[255], 1);
  EXPECT_EQ(levels[20], 4);
  // Two lookups in a row: the scheme turns the logical colour into a colour value, and the grey
  // table turns that into a level. Logical 3 becomes 7 and then 11.
  LogicalColorLevels(grey, ColorScheme(0), levels);
  EXPECT_EQ(levels[0], 1);    // logical 0: colour value 255, transparent
  EXPECT_EQ(levels[1], 15);   // white
  EXPECT_EQ(levels[3], 11);   // grey (colour value 7)
  EXPECT_EQ(levels[4], 4);    // dark grey (colour value 8)
  EXPECT_EQ(levels[100], 0);  // beyond the scheme: colour value 0
  EXPECT_EQ(levels[255], 0);
}

TEST(ByteSum, SixteenBitsOfTheSum) {
  std::vector<uint8_t> bytes(300, 255);  // 76500 = 0x12AD4
  // The carry past 16 bits is dropped: 76500 - 65536 = 10964 = 0x2AD4.
  EXPECT_EQ(static_cast<uint16_t>(ByteSum(bytes.data(), 300)), 0x2AD4);
  EXPECT_EQ(ByteSum(bytes.data(), 0), 0);
}

// ---- symbols in streams -----------------------------------------------------

TEST(SymbolStream, FourBytesLittleEndian) {
  tMemoryStream s;
  // 10043 is 0x273B, so the low byte 0x3B comes first.
  WriteSymbol(s, 10043);
  ASSERT_EQ(s.WritePosition(), 4);
  EXPECT_EQ(s.Buffer()[0], 0x3B);
  EXPECT_EQ(s.Buffer()[1], 0x27);
  EXPECT_EQ(s.Buffer()[2], 0);
  EXPECT_EQ(s.Buffer()[3], 0);
  int32_t symbol = 0;
  ReadSymbol(s, symbol);
  EXPECT_EQ(symbol, 10043);
}

TEST(SymbolStream, ShortStreamLeavesTheSymbol) {
  tMemoryStream s;
  // A short and a byte make three bytes, one too few for a symbol, so ReadSymbol must leave the
  // caller's value as it was.
  s.WriteShort(5).WriteByte(1);
  s.Grow(3);  // readable only as far as written
  int32_t symbol = 10007;
  ReadSymbol(s, symbol);
  EXPECT_EQ(symbol, 10007);
}

// ---- lists ------------------------------------------------------------------

TEST_F(DisplayTest, ListsGrowKeepingTheirEntriesAndNeverShrink) {
  // Valid list numbers are 0 to 99; both neighbours are refused with 1.
  EXPECT_EQ(display.SetImageListSize(100, 5, 5), 1);
  EXPECT_EQ(display.SetImageListSize(-1, 5, 5), 1);
  ASSERT_EQ(display.SetImageListSize(0, 261, 44), 0);
  tImageList* list = display.ImageList(0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->imageCount, 261);
  EXPECT_EQ(list->symbolCount, 44);
  // Symbol 10000 + k is slot k of the list's symbol table, so 10000 fills slot 0 and 10043 slot
  // 43.
  ASSERT_EQ(display.SetSymbolImage(0, 76, 10000), 0);
  ASSERT_EQ(display.SetSymbolImage(0, 119, 10043), 0);
  const tImage* before = list->At(0);

  EXPECT_EQ(display.SetImageListSize(0, 262, 44), 0);
  EXPECT_EQ(list->imageCount, 262);
  // Growing moves the images, so a pointer from At must not be kept across SetImageListSize.
  EXPECT_NE(list->At(0), before);  // a new array
  EXPECT_EQ(*list->symbols.AtInt(0), 76);
  EXPECT_EQ(*list->symbols.AtInt(43), 119);

  // Smaller counts are ignored but still report success.
  EXPECT_EQ(display.SetImageListSize(0, 10, 2), 0);
  EXPECT_EQ(list->imageCount, 262);
  EXPECT_EQ(list->symbolCount, 44);
  // Either count can grow alone; old slots keep their image and new ones start at 0.
  EXPECT_EQ(display.SetImageListSize(0, 262, 50), 0);
  EXPECT_EQ(list->symbolCount, 50);
  EXPECT_EQ(*list->symbols.AtInt(43), 119);
  EXPECT_EQ(*list->symbols.AtInt(49), 0);

  // Clearing, unlike a smaller size, does drop the images and symbols.
  EXPECT_EQ(display.ClearImageList(0), 0);
  EXPECT_EQ(list->imageCount, 0);
  EXPECT_EQ(list->symbolCount, 0);
  EXPECT_FALSE(list->images);
  EXPECT_EQ(display.ClearImageList(100), 1);
}

TEST_F(DisplayTest, SymbolIdsAreCheckedAgainstTheSymbolTable) {
  ASSERT_EQ(display.SetImageListSize(0, 261, 44), 0);
  struct tCase {
    int list, image;
    int32_t symbol;
    int result;
  };
  // Result 1 is a symbol outside the table (here 10000 to 10043), 2 an image index outside the
  // list, 3 a bad list number. The last case names a list that was not sized, so image 0 is
  // already out of range and the result is 2.
  const tCase cases[] = {
      {0, 119, 10043, 0}, {0, 119, 10044, 1}, {0, 119, 9999, 1}, {0, 261, 10000, 2},
      {0, -1, 10000, 2},  {100, 0, 10000, 3}, {-1, 0, 10000, 3}, {1, 0, 10000, 2},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(display.SetSymbolImage(c.list, c.image, c.symbol), c.result)
        << "list " << c.list << " image " << c.image << " symbol " << c.symbol;
  }
}

TEST_F(DisplayTest, ImageSizeOfEmptyEntriesAndBadNumbers) {
  ASSERT_EQ(display.SetImageListSize(3, 4, 0), 0);
  // Starting from 9 shows that the call writes zeros for an empty entry instead of leaving the
  // outputs alone.
  int16_t w = 9, h = 9;
  EXPECT_EQ(display.GetImageSize(100, 0, &w, &h), 2);
  EXPECT_EQ(display.GetImageSize(3, 4, &w, &h), 1);
  EXPECT_EQ(display.GetImageSize(3, 0, &w, &h), 1);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // The lock is held to the end of the test, covering the list queries below.
  tDisplayLock lock(display);
  tImageEntry entry;
  EXPECT_FALSE(display.GetImageEntry(display.ImageList(3), 0, &entry));
  EXPECT_FALSE(display.GetImageEntry(display.ImageList(3), 4, &entry));
  EXPECT_EQ(display.SymbolCount(display.ImageList(3)), 0);
  EXPECT_EQ(display.SymbolImage(display.ImageList(3), 0), -1);
}

}  // namespace
