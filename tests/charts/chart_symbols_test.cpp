// The built-in drawing data: the nine chart fonts against their sizes and
// ranges and through the kernel's text drawing, the sounding dot, the
// symbol image sets with their anchors in both variants, the view's fonts
// and the fill patterns.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "charts/glue/chart_symbols.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_glyphs.h"
#include "surface_fixture.h"

using namespace charts::kernel;
using chart_surface_fixture::Rows;
using chart_surface_fixture::TestSurface;
using charts::glue::ChartFontRecord;
using charts::glue::LoadChartFonts;
using charts::glue::RegisterChartViewData;

namespace chart_symbols_test {

// Checks the built-in fonts, symbol images and fill patterns both as table records and as pixels
// drawn from them. The fixture empties the kernel's shared tables around every test, so each test
// first calls LoadChartFonts or RegisterChartViewData and then looks at the slots these fill.
// Offset decodes the little-endian offset table at the head of a font's glyph data, which the
// layout test uses to find each glyph. Registration takes a surface and a mode, and the mode
// selects which variant of the symbol sets the tables point to.
uint32_t Offset(const ChartFont& f, int32_t index) {
  const uint8_t* at = f.glyphs + 4 * index;
  // The top byte is widened first because shifting a promoted int by 24 could reach the sign bit.
  // Bytes 00 04 00 00 give 1024, the first glyph's offset in a font of 256 glyphs.
  return at[0] | (at[1] << 8) | (at[2] << 16) | (uint32_t{at[3]} << 24);
}

// The tables outlive a single test, so they are cleared on both sides: before, to drop what others
// left, and after, to leave nothing behind.
class ChartSymbols : public ::testing::Test {
 protected:
  void SetUp() override { ClearChartDrawTables(); }
  void TearDown() override { ClearChartDrawTables(); }
};

TEST_F(ChartSymbols, TheNineFontsHaveTheirSizesRangesAndGlyphLayout) {
  struct Row {
    const char* name;
    int32_t width, height, glyphBytes, rowBytes, first, last;
  };
  // The sizes hang together: a row takes four bits per pixel, padded to 4 bytes, and a glyph is
  // one byte plus its rows. For 9 by 15 that is 8 bytes a row and 1 + 15 * 8 = 121 bytes.
  const Row rows[] = {
      {"Chart06x09", 6, 9, 37, 4, 0, 255},      {"Chart06x11", 6, 11, 45, 4, 0, 255},
      {"Chart07x13", 7, 13, 53, 4, 0, 255},     {"Chart09x15", 9, 15, 121, 8, 0, 255},
      {"Chart11x18", 11, 18, 145, 8, 0, 255},   {"Chart18x31", 18, 31, 373, 12, 0, 255},
      {"Chart19x25", 19, 25, 301, 12, 32, 127}, {"Chart25x38", 25, 38, 609, 16, 0, 255},
      {"Chart36x45", 36, 45, 901, 20, 32, 127},
  };
  ASSERT_TRUE(LoadChartFonts());
  for (int32_t slot = 0; slot < 9; ++slot) {
    const Row& r = rows[slot];
    const ChartFont* f = ChartBitmapFontTable()[slot];
    ASSERT_NE(f, nullptr) << slot;
    // The same pointer is expected, not just equal contents: the kernel's table refers to the
    // built-in record itself.
    EXPECT_EQ(f, ChartFontRecord(slot));
    EXPECT_STREQ(f->name, r.name);
    EXPECT_EQ(f->cellWidth, r.width);
    EXPECT_EQ(f->cellHeight, r.height);
    EXPECT_EQ(f->glyphBytes, r.glyphBytes);
    EXPECT_EQ(f->rowBytes, r.rowBytes);
    EXPECT_EQ(f->firstChar, r.first);
    EXPECT_EQ(f->lastChar, r.last);
    EXPECT_EQ(f->spacing, r.height);
    // The range includes both ends, so 32 to 127 is 96 glyphs.
    const int32_t glyphs = r.last - r.first + 1;
    int inked = 0;
    for (int32_t g = 0; g < glyphs; ++g) {
      const uint32_t offset = Offset(*f, g);
      // Glyphs follow the table of 4-byte offsets without gaps. With 256 glyphs of 37 bytes, glyph
      // 0 is at 1024 and glyph 1 at 1061.
      EXPECT_EQ(offset, static_cast<uint32_t>(4 * glyphs + g * r.glyphBytes)) << r.name << g;
      const uint8_t* glyph = f->glyphs + offset;
      // The first byte of a glyph is not pixel data. It has to lie between 1 and the cell width,
      // and the ink loop below therefore starts at byte 1.
      EXPECT_GE(glyph[0], 1) << r.name << " code " << g + r.first;
      EXPECT_LE(glyph[0], r.width) << r.name << " code " << g + r.first;
      bool ink = false;
      for (int32_t b = 1; b < r.glyphBytes; ++b) {
        // Every nibble is 0 or 15.
        EXPECT_TRUE((glyph[b] & 0x0F) == 0 || (glyph[b] & 0x0F) == 0x0F);
        EXPECT_TRUE((glyph[b] & 0xF0) == 0 || (glyph[b] & 0xF0) == 0xF0);
        ink = ink || glyph[b] != 0;
      }
      inked += ink;
      const int32_t code = g + r.first;
      // Codes 33 to 126 are the visible ASCII characters and must have ink, while the space must
      // have none. Other codes may be blank.
      if (code > 32 && code < 127) {
        EXPECT_TRUE(ink) << r.name << " code " << code;
      }
      if (code == 32) {
        EXPECT_FALSE(ink) << r.name;
      }
    }
    // 94 is the number of codes from 33 to 126, which both character ranges contain.
    EXPECT_GE(inked, 94) << r.name;
  }
  // Loading again puts the same records back.
  const ChartFont* first = ChartBitmapFontTable()[4];
  ASSERT_TRUE(LoadChartFonts());
  EXPECT_EQ(ChartBitmapFontTable()[4], first);
  EXPECT_EQ(ChartFontRecord(12), nullptr);
  EXPECT_EQ(ChartFontRecord(-1), nullptr);
}

TEST_F(ChartSymbols, TextInTheSmallFontThroughTheKernelsTextDrawing) {
  ASSERT_TRUE(LoadChartFonts());
  // Just large enough for four full cells of 6 by 11.
  TestSurface t(24, 11);
  ASSERT_EQ(ChartSetFont(t.get(), 1), kChartOk);
  ChartMoveTo(t.get(), 0, 0);
  EXPECT_EQ(ChartDrawText(t.get(), "AB12"), kChartOk);
  EXPECT_EQ(
      t.Picture(),
      Rows({"........................", "........................", "..F....FF.....F...FF....",
            "..FF...F.FF..FF.....F...", ".F.F...F..F...F.....F...", ".F.F...FFF....F.....F...",
            ".F..F..F..F...F....F....", "F.FFF..F..F...F...F.....", "F...F..FFF...FFF..FFF...",
            "........................", "........................"}));
  // Four full cells would end at 24. The pen stops at 22, so the advance depends on the glyph and
  // not on the cell width.
  EXPECT_EQ(t.s.penX, 22);
}

TEST_F(ChartSymbols, TheSoundingMarkerSetsExactlyItsCentrePixel) {
  ASSERT_TRUE(LoadChartFonts());
  const ChartImageSet& dot = ChartFontTable()[0];
  EXPECT_EQ(dot.imageWidth, 3);
  EXPECT_EQ(dot.imageHeight, 3);
  // Three pixels of four bits need 12 bits, so 2 bytes a row and 6 for the image.
  EXPECT_EQ(dot.bytesPerImage, 6);
  EXPECT_EQ(dot.bytesPerRow, 2);
  TestSurface t(9, 9);
  ChartMoveTo(t.get(), 4, 4);
  EXPECT_EQ(ChartDrawMarker(t.get(), 0), kChartOk);
  EXPECT_EQ(t.CountSet(), 1);
  // With its lower left corner on the pen at (4, 4), the image covers x 4 to 6 and rows 2 to 4,
  // and its centre is (5, 3).
  EXPECT_EQ(t.At(5, 3), 15);
}

// One expected symbol set: bytes counts a single image, and glyphs is the number of images as well
// as of anchors.
struct SetSize {
  int32_t slot, width, height, bytes, glyphs;
};
// The Part's sizes and the glyph numbers the kernel's rules reach.
constexpr SetSize kSets[] = {
    {20, 32, 28, 448, 101}, {22, 29, 33, 528, 52}, {23, 14, 12, 96, 12},  {24, 18, 18, 216, 8},
    {25, 28, 21, 336, 13},  {26, 30, 29, 464, 26}, {27, 24, 15, 180, 81},
};

TEST_F(ChartSymbols, EverySetHoldsItsGlyphsAndAnchorsInBothVariants) {
  for (int32_t mode : {0, 1}) {
    TestSurface t(64, 64);
    // The second round registers over the first without clearing, so the slots must be replaced by
    // the other variant.
    ASSERT_EQ(RegisterChartViewData(t.get(), mode), kChartOk);
    for (const SetSize& s : kSets) {
      const ChartImageSet& set = ChartFontTable()[s.slot];
      EXPECT_EQ(set.imageWidth, s.width) << s.slot;
      EXPECT_EQ(set.imageHeight, s.height) << s.slot;
      EXPECT_EQ(set.bytesPerImage, s.bytes) << s.slot;
      EXPECT_EQ(set.bytesPerRow * s.height, s.bytes) << s.slot;
      // The images are stored back to back, so slot 20 holds 448 * 101 = 45248 bytes.
      EXPECT_EQ(set.dataBytes, s.bytes * s.glyphs) << s.slot;
      EXPECT_EQ(set.anchorCount, s.glyphs) << s.slot;
      ASSERT_NE(set.anchors, nullptr);
      const charts::glue::ChartSymbolSet* source = charts::glue::ChartSymbolSetOf(s.slot, mode);
      ASSERT_NE(source, nullptr);
      // Equal pointers show that the slot uses the image data of the requested mode.
      EXPECT_EQ(set.data, source->images);
      // Every glyph draws, each with some ink, inside an image-sized box
      // at the pen.
      for (int32_t g = 0; g < s.glyphs; ++g) {
        // A new surface for each glyph, so the ink counted below is that glyph's alone.
        TestSurface img(s.width + 2, s.height + 2);
        ChartMoveTo(img.get(), 1, 1);
        EXPECT_EQ(DrawSetImage(img.get(), s.slot, g), kChartOk) << s.slot << " " << g;
        EXPECT_GT(img.CountSet(), 0) << s.slot << " glyph " << g;
      }
    }
    // Slot 21 has no symbol set in either mode, although the slots on both sides of it do.
    EXPECT_EQ(charts::glue::ChartSymbolSetOf(21, mode), nullptr);
  }
}

TEST_F(ChartSymbols, TheAnchorsTheRulesName) {
  struct Anchor {
    int32_t slot, glyph, dx, dy;
  };
  const Anchor anchors[] = {
      {20, 37, 7, 12}, {20, 1, 5, 11}, {27, 33, 7, 2}, {22, 17, 4, 28}, {22, 10, 3, 30},
      {24, 0, 5, 11},  {24, 1, 2, 16}, {24, 2, 2, 16}, {24, 3, 4, 13},  {24, 4, 4, 13},
      {24, 5, 8, 12},  {24, 6, 6, 13}, {24, 7, 6, 13},
  };
  // Serves only as the argument for registration; nothing is drawn on it.
  TestSurface t(8, 8);
  ASSERT_EQ(RegisterChartViewData(t.get(), 0), kChartOk);
  for (const Anchor& a : anchors) {
    const ChartImageAnchor& got = ChartFontTable()[a.slot].anchors[a.glyph];
    EXPECT_EQ(got.dx, a.dx) << a.slot << "/" << a.glyph;
    EXPECT_EQ(got.dy, a.dy) << a.slot << "/" << a.glyph;
  }
  // Every anchor lies within its image.
  for (const SetSize& s : kSets)
    for (int32_t g = 0; g < s.glyphs; ++g) {
      const ChartImageAnchor& a = ChartFontTable()[s.slot].anchors[g];
      // The upper limits are exclusive, since an anchor is a pixel position in the image: in an 18
      // by 18 set the largest is 17.
      EXPECT_TRUE(a.dx >= 0 && a.dx < s.width && a.dy >= 0 && a.dy < s.height)
          << s.slot << "/" << g;
    }
}

TEST_F(ChartSymbols, TheViewRegistersItsFontsAndFillPatterns) {
  TestSurface t(8, 8);
  ASSERT_EQ(RegisterChartViewData(t.get(), 0), kChartOk);
  const char* names[] = {"Chart06x09", "Chart06x11", "Chart09x15"};
  for (int32_t k = 0; k < 3; ++k) {
    // The view's fonts take slots 9 to 11, after the nine that LoadChartFonts fills.
    const ChartFont* f = ChartBitmapFontTable()[9 + k];
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->name, names[k]);
  }
  // The view's slots share glyph data with the built-in fonts: slot 9 with font 0 and slot 11 with
  // font 3.
  EXPECT_EQ(ChartBitmapFontTable()[9]->glyphs, ChartFontRecord(0)->glyphs);
  EXPECT_EQ(ChartBitmapFontTable()[11]->glyphs, ChartFontRecord(3)->glyphs);
  struct Pattern {
    int32_t slot, width, height, bytes;
  };
  for (const Pattern& p :
       {Pattern{1, 16, 16, 32}, Pattern{2, 16, 20, 40}, Pattern{3, 105, 105, 1470}}) {
    const ChartDashPattern& d = ChartDashPatternTable()[p.slot];
    EXPECT_EQ(d.width, p.width);
    EXPECT_EQ(d.height, p.height);
    // Patterns hold one bit per pixel in whole bytes per row: 105 pixels take 14 bytes, and 105
    // rows make 1470.
    EXPECT_EQ(d.length, p.bytes);
    ASSERT_NE(d.bytes, nullptr);
    int bits = 0;
    for (int32_t i = 0; i < p.bytes; ++i) bits += __builtin_popcount(d.bytes[i]);
    // A pattern without a single set bit would have the right size and still fill nothing.
    EXPECT_GT(bits, 0);
  }
  EXPECT_EQ(RegisterChartViewData(nullptr, 0), kDrawMissingArgument);
}

}  // namespace chart_symbols_test
