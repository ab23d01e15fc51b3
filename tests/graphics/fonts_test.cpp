// The font table and the generated glyph data: every font keeps the unit's
// metrics and character sets, and every glyph record agrees with its
// bitmaps (margins, rows inside the line, outlines that are exactly the
// ring around the glyph).
#include <set>
#include <string>

#include "text_fixture.h"

using namespace graphics;

namespace {

// One expected row per font number. glyphs0 and glyphs1 are record counts for bank 0 and bank 1
// with the missing glyph included, so a bank that maps nothing counts 1.
struct tFontRow {
  int font, height, gap, spacing, lead, cap, margin, diagSpacing, glyphs0, glyphs1;
};

// The unit's font table.
constexpr tFontRow kFontRows[] = {
    {1, 9, 1, 1, 2, 5, 1, 0, 160, 1},     {2, 11, 1, 1, 2, 7, 2, 1, 160, 68},
    {3, 13, 1, 1, 3, 8, 2, 0, 160, 68},   {4, 16, 2, 2, 3, 10, 2, 0, 160, 68},
    {5, 18, 2, 2, 3, 12, 2, 0, 160, 68},  {8, 12, 1, 1, 3, 7, 2, 0, 160, 68},
    {9, 13, 1, 1, 3, 8, 2, 1, 160, 68},   {10, 16, 2, 1, 3, 10, 2, 1, 166, 68},
    {11, 18, 2, 2, 3, 12, 2, 2, 166, 68}, {12, 23, 2, 2, 4, 15, 2, 0, 160, 68},
    {13, 23, 2, 2, 4, 15, 2, 2, 160, 68}, {18, 13, 1, 1, 3, 8, 2, 0, 71, 35},
    {19, 16, 2, 1, 3, 10, 2, 0, 71, 35},  {20, 18, 2, 2, 3, 12, 2, 0, 70, 35},
    {21, 23, 2, 2, 4, 15, 2, 0, 70, 35},  {22, 22, 2, 2, 0, 22, 2, 0, 17, 1},
    {23, 29, 2, 3, 0, 29, 2, 0, 17, 1},   {30, 5, 1, 1, 0, 5, 0, 0, 15, 1},
    {31, 5, 1, 1, 0, 5, 2, 0, 60, 1},     {32, 5, 1, 1, 0, 5, 2, 0, 63, 1},
    {33, 12, 1, 1, 3, 7, 2, 0, 41, 1},
};

// The map holds glyph indices, so the highest index plus one is the number of records in use.
// Index 0 is the missing glyph and is also what an unmapped code holds, which makes the result at
// least 1.
int GlyphCount(const tFont& f, int bank) {
  int n = 0;
  for (int c = 0; c < 256; ++c) n = std::max<int>(n, f.map[bank][c]);
  return n + 1;
}

// Collects the codes that lead to a real glyph. Several codes may share one glyph, so this set can
// be larger than GlyphCount suggests.
std::set<int> MappedCodes(const tFont& f, int bank) {
  std::set<int> codes;
  for (int c = 0; c < 256; ++c)
    if (f.map[bank][c]) codes.insert(c);
  return codes;
}

TEST(FontTableTest, EntriesAndMetricsAreTheUnits) {
  std::set<int> present;
  for (const tFontRow& r : kFontRows) {
    SCOPED_TRACE(r.font);
    present.insert(r.font);
    const tFont* f = FontEntry(r.font);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->height, r.height);
    EXPECT_EQ(f->lineGap, r.gap);
    EXPECT_EQ(f->spacing, r.spacing);
    EXPECT_EQ(f->lead, r.lead);
    EXPECT_EQ(f->capHeight, r.cap);
    EXPECT_EQ(f->outlineMargin, r.margin);
    EXPECT_EQ(f->diagSpacing, r.diagSpacing);
    EXPECT_EQ(f->end, 0);
    EXPECT_EQ(GlyphCount(*f, 0), r.glyphs0);
    EXPECT_EQ(GlyphCount(*f, 1), r.glyphs1);
    // The missing glyph takes no room.
    EXPECT_EQ(f->glyphs[0][0].advance, -r.spacing);
    // The negative advance cancels the font's spacing: with a spacing of 2 the record has -2, and
    // the two add up to 0.
    EXPECT_EQ(f->glyphs[1][0].advance, -r.spacing);
  }
  // Runs one number past both ends of the table, so -1 and kFontTableSize must give null, as must
  // the gaps between the listed numbers, such as 6 and 7.
  for (int i = -1; i <= kFontTableSize; ++i)
    EXPECT_EQ(FontEntry(i) != nullptr, present.count(i) == 1) << i;
}

TEST(FontTableTest, CharacterSets) {
  // Full sets: blank to "~" and 64 (fonts 10 and 11: 67, and the switch
  // lists' on mark at 0x80 and the Morse dash and dot at 0x81 and 0x82)
  // Latin-1 codes in bank 0; the Russian letters with Yo and the blank in
  // bank 1.
  for (int font : {2, 3, 4, 5, 8, 9, 10, 11, 12, 13}) {
    SCOPED_TRACE(font);
    const tFont& f = *FontEntry(font);
    const std::set<int> codes = MappedCodes(f, 0);
    const bool signs = font == 10 || font == 11;
    // 0x20 to 0x7E are 95 codes; with 64 more that makes 159, and with 67 and the three signs 165.
    // Each is one less than glyphs0 in kFontRows, which also counts the missing glyph.
    EXPECT_EQ(codes.size(), signs ? 165u : 159u);
    for (int c : {0x80, 0x81, 0x82}) EXPECT_EQ(codes.count(c) == 1, signs) << c;
    for (int c = 0x20; c <= 0x7E; ++c) EXPECT_TRUE(codes.count(c)) << c;
    EXPECT_TRUE(codes.count(0xB0));  // degree sign
    for (int c : {0xC4, 0xD6, 0xDC, 0xDF, 0xE4, 0xE9, 0xF1, 0xF6, 0xFC, 0xE5, 0xF8})
      EXPECT_TRUE(codes.count(c)) << c;
    const std::set<int> russian = MappedCodes(f, 1);
    // The 64 codes from 0xC0 to 0xFF plus 0x21, 0x31 and 0x20 make 67, so the exact size rules out
    // further codes.
    EXPECT_EQ(russian.size(), 67u);
    for (int c = 0xC0; c <= 0xFF; ++c) EXPECT_TRUE(russian.count(c)) << c;
    EXPECT_TRUE(russian.count(0x21) && russian.count(0x31) && russian.count(0x20));
  }
  EXPECT_EQ(MappedCodes(*FontEntry(1), 0).size(), 159u);
  EXPECT_TRUE(MappedCodes(*FontEntry(1), 1).empty());
  // Capitals-only fonts draw small letters with the capitals' glyphs.
  for (int font : {18, 19, 20, 21}) {
    const tFont& f = *FontEntry(font);
    // Equal map entries mean one shared glyph record, not two that look alike.
    EXPECT_EQ(f.map[0]['q'], f.map[0]['Q']) << font;
    EXPECT_EQ(f.map[1][0xE0], f.map[1][0xC0]) << font;
    EXPECT_EQ(f.map[1][0x31], f.map[1][0x21]) << font;
    EXPECT_NE(f.map[0][0xB0], 0) << font;
  }
  // The grave accent is where these sets differ, in line with 71 records for font 18 and 70 for
  // font 20.
  EXPECT_NE(FontEntry(18)->map[0]['`'], 0);
  EXPECT_EQ(FontEntry(20)->map[0]['`'], 0);
  const std::string numbers = " -./0123456789:";
  for (int font : {22, 23}) {
    // The 15 characters and the degree sign are 16 codes, which with the missing glyph give the 17
    // records of fonts 22 and 23. Comparing whole sets also catches a surplus code.
    std::set<int> expected(numbers.begin(), numbers.end());
    expected.insert(0xB0);
    EXPECT_EQ(MappedCodes(*FontEntry(font), 0), expected) << font;
  }
  std::set<int> small = {' ', '-', '.', 0xB0};
  for (int c = '0'; c <= '9'; ++c) small.insert(c);
  EXPECT_EQ(MappedCodes(*FontEntry(30), 0), small);
  // The set grows in place from font 30's 14 codes to font 33's 66. Font 33 still has only 41
  // records (14 + 26 + the missing glyph), because small letters reuse the capitals.
  for (int c = 'A'; c <= 'Z'; ++c) small.insert(c), small.insert(c + 32);
  EXPECT_EQ(MappedCodes(*FontEntry(33), 0), small);
  EXPECT_EQ(FontEntry(33)->map[0]['k'], FontEntry(33)->map[0]['K']);
  // 32 is 31 with three more signs.
  const std::set<int> c31 = MappedCodes(*FontEntry(31), 0), c32 = MappedCodes(*FontEntry(32), 0);
  // std::includes needs both ranges sorted, which std::set guarantees.
  EXPECT_TRUE(std::includes(c32.begin(), c32.end(), c31.begin(), c31.end()));
  EXPECT_EQ(c32.size(), c31.size() + 3);
}

// Rows are whole bytes with the leftmost pixel in the top bit: x = 10 is byte 1, bit 5. There is
// no range check, so callers must keep x and y inside the bitmap.
bool Bit(const uint8_t* bits, int rowBytes, int x, int y) {
  return (bits[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
}

// The pixels within m of a bitmap's ink that are not ink, as the outline
// bitmap holds them (m more rows above and below).
void ExpectOutlineMatches(const uint8_t* bits, const uint8_t* outline, int rowBytes, int cols,
                          int rows, int m, const std::string& what) {
  // Mismatches are counted and reported once, so a bad glyph gives one failure instead of one for
  // each pixel.
  int wrong = 0;
  for (int y = -m; y < rows + m; ++y)
    for (int x = 0; x < rowBytes * 8; ++x) {
      // Positions outside the bitmap count as blank, because the search around an edge pixel
      // reaches up to m beyond it and Bit must not be called there.
      auto ink = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < rowBytes * 8 && py < rows && Bit(bits, rowBytes, px, py);
      };
      // The neighbourhood is a disc, not a square. With m = 2 the offset (1, 1) counts, as 2 <= 4,
      // but (2, 1) does not, as 5 > 4. With m = 0 no pixel qualifies and the outline must be
      // empty.
      bool near = false;
      if (!ink(x, y))
        for (int dy = -m; dy <= m; ++dy)
          for (int dx = -m; dx <= m; ++dx)
            if (dx * dx + dy * dy <= m * m && ink(x + dx, y + dy)) near = true;
      // Outline row 0 lies m rows above the glyph, hence y + m. Ink pixels keep near false, so the
      // outline must be clear under the glyph itself.
      if (near != Bit(outline, rowBytes, x, y + m)) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << what;
  (void)cols;
}

TEST(FontTableTest, GlyphRecordsAgreeWithTheirBitmaps) {
  for (const tFontRow& r : kFontRows) {
    const tFont& f = *FontEntry(r.font);
    const int m = f.outlineMargin;
    for (int bank = 0; bank < 2; ++bank) {
      // Starts at 1 because record 0, the missing glyph, has a negative advance and would fail the
      // checks below.
      for (int i = 1; i < GlyphCount(f, bank); ++i) {
        const tGlyph& g = f.glyphs[bank][i];
        const std::string what = "font " + std::to_string(r.font) + " bank " +
                                 std::to_string(bank) + " glyph " + std::to_string(i);
        ASSERT_GE(g.advance, 0) << what;
        ASSERT_EQ(g.rowBits % 8, 0) << what;
        // A row has to hold the margin on both sides: an advance of 5 with a margin of 2 needs 9
        // bits, so at least 16 after rounding to bytes. These checks are ASSERTs because the loops
        // below read the bitmap through these sizes.
        ASSERT_GE(g.rowBits, g.advance + 2 * m) << what;
        ASSERT_NE(g.bitmap, nullptr) << what;
        // Inside the line, ink only within the glyph's own columns, and only
        // the blank without ink.
        EXPECT_GE(g.top, 0) << what;
        EXPECT_LE(g.top + g.rows, f.height) << what;
        int ink = 0, outside = 0;
        for (int y = 0; y < g.rows; ++y)
          for (int x = 0; x < g.rowBits; ++x)
            if (Bit(g.bitmap, g.RowBytes(), x, y)) {
              ++ink;
              // With a margin of 2 and an advance of 5, ink may stand in columns 2 to 6.
              if (x < m || x >= m + g.advance) ++outside;
            }
        EXPECT_EQ(outside, 0) << what;
        EXPECT_EQ(ink == 0, g.rows == 0) << what;
        ExpectOutlineMatches(g.bitmap, g.Outline(), g.RowBytes(), g.advance + 2 * m, g.rows, m,
                             what);
        // A blank has no rows and therefore no diagonal bitmap to compare.
        if (!f.HasDiagonalSet() || g.rows == 0) continue;
        ASSERT_NE(g.diagBitmap, nullptr) << what;
        EXPECT_EQ(g.diagRowBits % 8, 0) << what;
        EXPECT_LE(g.diagColumns, g.diagRowBits) << what;
        // A diagonal step is about 1.4142 pixels long, so the advance shrinks by that factor. For
        // an advance of 10, 7 steps pass (9.9), while 6 (8.5) and 8 (11.3) do not.
        EXPECT_NEAR(g.diagAdvance * 1.4142, g.advance, 0.75) << what;
        ExpectOutlineMatches(g.diagBitmap, g.DiagOutline(), g.DiagRowBytes(), g.diagColumns,
                             g.diagRows, m, what + " (diagonal)");
      }
    }
  }
}

// Equal advances keep a number's width the same when its digits change.
TEST(FontTableTest, DigitsShareOneAdvance) {
  for (const tFontRow& r : kFontRows) {
    const tFont& f = *FontEntry(r.font);
    for (char c = '1'; c <= '9'; ++c)
      EXPECT_EQ(f.Glyph(CharUnit(c)).advance, f.Glyph(CharUnit('0')).advance) << r.font << c;
  }
}

TEST(FontTableTest, FontElevenIsSizedForTheLayoutFigures) {
  const tFont& f = *FontEntry(11);
  auto adv = [&](char c) { return f.Glyph(CharUnit(c)).advance; };
  // These are sums of bare advances; the font's spacing of 2 is not in them.
  EXPECT_EQ(adv('A') + adv('B'), 21);
  EXPECT_EQ(adv('C') + adv('D'), 23);
  EXPECT_EQ(adv(' '), 1);
}

TEST(FontTableTest, UnitsOfOtherBanksShowTheMissingGlyph) {
  const tFont& f = *FontEntry(11);
  // Comparing addresses proves that the lookup returned the missing glyph's record itself. Unknown
  // banks fall back to bank 0's record.
  EXPECT_EQ(&f.Glyph(MakeUnit(2, 'A')), &f.glyphs[0][0]);
  EXPECT_EQ(&f.Glyph(MakeUnit(0, 0x83)), &f.glyphs[0][0]);
  EXPECT_NE(&f.Glyph(MakeUnit(1, 0xC0)), &f.glyphs[1][0]);
}

}  // namespace
