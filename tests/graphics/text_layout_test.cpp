// Measuring, wrapping and fitting texts, and the display's text operations
// over the font table.
#include "text_fixture.h"

using namespace graphics;

namespace {

const tFont* F(int n) {
  return FontEntry(n);
}

TEST(TextLayoutTest, FontMetrics) {
  int16_t h = -1, lead = -1, cap = -1, margin = -1;
  EXPECT_EQ(GetFontMetrics(11, &h, &lead, &cap, &margin), 0);
  EXPECT_EQ(h, 18);
  EXPECT_EQ(lead, 3);
  EXPECT_EQ(cap, 12);
  EXPECT_EQ(margin, 2);
  for (int bad : {6, 34, -1, 0, 29}) {
    h = lead = cap = margin = -1;
    EXPECT_EQ(GetFontMetrics(bad, &h, &lead, &cap, &margin), 1) << bad;
    EXPECT_EQ(h | lead | cap | margin, 0) << bad;
  }
}

TEST(TextLayoutTest, MeasuringInFontEleven) {
  // Each unit counts its advance + 2, a text its widest line less 2.
  EXPECT_EQ(MeasureText(F(11), Text("AB")).width, 23);
  EXPECT_EQ(MeasureText(F(11), Text("CD")).width, 25);
  const tTextSize one = MeasureText(F(11), Text("AB CD"));
  EXPECT_EQ(one.width, 53);
  EXPECT_EQ(one.height, 18);
  // Two lines: 18 + (18 + 2 - 3).
  const tTextSize two = MeasureText(F(11), Text("AB\nC"));
  EXPECT_EQ(two.height, 35);
  EXPECT_EQ(two.width, 23);
  // An empty text measures minus one spacing by the height; no font 0 x 0.
  const tTextSize empty = MeasureText(F(11), tString());
  EXPECT_EQ(empty.width, -2);
  EXPECT_EQ(empty.height, 18);
  const tTextSize none = MeasureText(nullptr, Text("AB"));
  EXPECT_EQ(none.width, 0);
  EXPECT_EQ(none.height, 0);
  // Unmapped units and units of other banks take no room; a line feed of
  // bank 1 ends a line too.
  tString odd = Text("AB");
  odd.InsertUnit(1, MakeUnit(0, 0x83));
  odd.AppendUnit(MakeUnit(2, 'C'));
  EXPECT_EQ(MeasureText(F(11), odd).width, 23);
  tString lines = Text("A");
  lines.AppendUnit(MakeUnit(1, 10));
  lines.AppendChar('B');
  EXPECT_EQ(MeasureText(F(11), lines).height, 35);

  tTextSize size;
  EXPECT_EQ(GetTextExtent(11, Text("AB CD"), &size), 0);
  EXPECT_EQ(size.width, 53);
  EXPECT_EQ(GetTextExtent(7, Text("AB CD"), &size), 1);
  EXPECT_EQ(size.width | size.height, 0);
}

TEST(TextLayoutTest, MeasuringARange) {
  const tFont& f = *F(11);
  const int a = f.Glyph(CharUnit('A')).advance, b = f.Glyph(CharUnit('B')).advance;
  const int blank = f.Glyph(kBlankUnit).advance, c = f.Glyph(CharUnit('C')).advance;
  tTextRange r = MeasureTextRange(&f, Text("AB CD"), 2, 3);
  EXPECT_EQ(r.size.width, 53);
  EXPECT_EQ(r.offsetX, a + b + 4);
  EXPECT_EQ(r.offsetY, 0);
  EXPECT_EQ(r.width, blank + 2 + c);
  EXPECT_EQ(r.height, 18);
  // On the second line; the range stops at its line's end.
  r = MeasureTextRange(&f, Text("AB\nCD\nX"), 4, 10);
  EXPECT_EQ(r.offsetX, c + 2);
  EXPECT_EQ(r.offsetY, 17);
  EXPECT_EQ(r.width, f.Glyph(CharUnit('D')).advance);
  r = MeasureTextRange(&f, Text("AB"), 1, 0);
  EXPECT_EQ(r.width, 0);

  tTextSize size, offset, range;
  EXPECT_EQ(GetTextExtentWrapped(11, Text("AB CD"), 3, 4, &size, &offset, &range), 0);
  EXPECT_EQ(offset.width, a + b + blank + 6);
  EXPECT_EQ(range.width, 25);
  EXPECT_EQ(GetTextExtentWrapped(0, Text("AB CD"), 3, 4, &size, &offset, &range), 1);
  EXPECT_EQ(size.width | size.height | offset.width | offset.height | range.width | range.height,
            0);
}

struct tWrapCase {
  const char* text;
  int width;
  const char* lines;  // "|" for a line feed
  int w, h;           // output size; -1: not checked
};

TEST(TextLayoutTest, WrappingInFontEleven) {
  const tWrapCase cases[] = {
      {"AB CD", 200, "AB CD", 53, 18},
      {"AB CD", 53, "AB|CD", 25, 35},
      {"AB CD", 30, "AB|CD", 25, 35},
      {"ABCDEFGHIJ", 40, "ABC|DEF|GHIJ", -1, 52},
      {"AB-CD", 30, "AB-|CD", -1, 35},
      {"AB-CD", 200, "AB-CD", -1, 18},
      {"AB  CD", 30, "AB| CD", 28, 35},
      {"AB  CD", 200, "AB  CD", -1, 18},
      {"A", 5, "|A", -1, 35},
      {"", 40, "", 0, 18},
      // Line feeds of the text are kept.
      {"AB\nCD", 200, "AB|CD", 25, 35},
      // A blank with nothing after it that fits starts the next line.
      {"AB ", 25, "AB|", 23, 35},
      // A hyphen that ends the text stays on its line.
      {"AB-", 25, "AB-", -1, 18},
      {"AB- CD", 30, "AB-| CD", -1, 35},
  };
  for (const tWrapCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
    tString out = Text("stale");
    const tTextSize size = WrapText(F(11), Text(c.text), c.width, &out);
    EXPECT_EQ(Lines(out), c.lines);
    if (c.w >= 0) {
      EXPECT_EQ(size.width, c.w);
    }
    EXPECT_EQ(size.height, c.h);
  }
  // A blank followed by AB at 30: the blank and AB (28 pixels with the
  // separator) fit one line in this font, so no empty line comes first.
  tString out;
  WrapText(F(11), Text(" AB"), 30, &out);
  EXPECT_EQ(Lines(out), " AB");
}

TEST(TextLayoutTest, WrappingCutsLongWordsAndKeepsEveryUnit) {
  const tString text = Text("Waypoints, routes and tracks-of-the-day in one list");
  for (int width : {1, 20, 45, 70, 120, 176}) {
    tString out;
    const tTextSize size = WrapText(F(10), text, width, &out);
    // Only line feeds are added; the units are kept in order.
    tString back;
    for (int i = 0; i < out.Length(); ++i)
      if (UnitChar(out.At(i)) != 10) back.AppendUnit(out.At(i));
    tString expected;
    for (int i = 0; i < text.Length(); ++i)
      if (UnitChar(text.At(i)) != 32) expected.AppendUnit(text.At(i));
    tString backNoBlanks;
    for (int i = 0; i < back.Length(); ++i)
      if (UnitChar(back.At(i)) != 32) backNoBlanks.AppendUnit(back.At(i));
    EXPECT_EQ(Lines(backNoBlanks), Lines(expected)) << width;
    // Every line fits (with its last spacing) unless it is a single unit,
    // or but for the hyphen that stays at its end.
    int start = 0;
    for (int i = 0; i <= out.Length(); ++i) {
      if (i < out.Length() && UnitChar(out.At(i)) != 10) continue;
      tString line = out.Mid(start, i - 1);
      if (line.Length() > 0 && UnitChar(line.At(line.Length() - 1)) == '-')
        line = line.Mid(0, line.Length() - 2);
      if (line.Length() > 1) {
        EXPECT_LE(MeasureText(F(10), line).width + 1, width) << Lines(out);
      }
      start = i + 1;
    }
    EXPECT_EQ(size.height, MeasureText(F(10), out).height);
  }
  tString out = Text("x");
  EXPECT_EQ(WrapText(nullptr, Text("AB"), 100, &out).width, 0);
  EXPECT_TRUE(out.IsEmpty());
  tTextSize size;
  EXPECT_EQ(WrapText(11, Text("AB CD"), 30, &out, &size), 0);
  EXPECT_EQ(Lines(out), "AB|CD");
  EXPECT_EQ(WrapText(14, Text("AB CD"), 30, &out, &size), 1);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(size.width | size.height, 0);
}

TEST(TextLayoutTest, TheOutputMayBeTheTextItself) {
  tString t = Text("AB CD");
  EXPECT_EQ(WrapText(F(11), t, 30, &t).height, 35);
  EXPECT_EQ(Lines(t), "AB|CD");
  int font = 0;
  tTextSize size;
  t = Text("AB CD EF GH AB CD EF GH");
  const int w = MeasureText(F(11), t).width / 4;
  tString expected;
  WrapText(F(11), t, w, &expected);
  FitText(11, t, w, 200, &font, &t, &size);
  EXPECT_EQ(Lines(t), Lines(expected));
  t = Text("Track log full");
  WrapTextToFit(11, t, 5, 5, &font, &t, &size);
  EXPECT_EQ(Lines(t), "Track log full");
}

TEST(TextLayoutTest, ChoosingAFontForAHeight) {
  // From 11 (cap 12) to target 10: past 10 (cap 10, not below 10) to 9.
  EXPECT_EQ(ChooseFontForHeight(Text("12"), 11, 10, 200), 9);
  // From 9 to target 12: 10 and 11 are at most 12, 12's capitals are above.
  EXPECT_EQ(ChooseFontForHeight(Text("12"), 9, 12, 200), 11);
  // Target at a family's end.
  EXPECT_EQ(ChooseFontForHeight(Text("12"), 8, 40, 200), 13);
  EXPECT_EQ(ChooseFontForHeight(Text("12"), 13, 2, 200), 8);
  // Too wide: smaller fonts of the family until it fits or the family ends.
  const tString wide = Text("1234567890");
  const int w11 = MeasureText(F(11), wide).width, w9 = MeasureText(F(9), wide).width;
  EXPECT_EQ(ChooseFontForHeight(wide, 9, 12, w11), 11);
  EXPECT_EQ(ChooseFontForHeight(wide, 9, 12, w11 - 1), 10);
  EXPECT_EQ(ChooseFontForHeight(wide, 9, 12, w9 - 1), 8);
  EXPECT_EQ(ChooseFontForHeight(wide, 22, 40, 10), 18);
  EXPECT_EQ(ChooseFontForHeight(wide, 6, 12, 10), 6);
}

TEST(TextLayoutTest, FittingText) {
  int font = -1;
  tString out;
  tTextSize size;
  // Fonts 27..33 keep their font and text whatever the width.
  const tString long30 = Text("123456789012345678901234567890");
  FitText(30, long30, 5, 5, &font, &out, &size);
  EXPECT_EQ(font, 30);
  EXPECT_EQ(Lines(out), Lines(long30));
  EXPECT_EQ(size.width, MeasureText(F(30), long30).width);
  // A little too wide: the family's next smaller font that fits.
  const tString t = Text("Satellite status");
  const int w11 = MeasureText(F(11), t).width, w10 = MeasureText(F(10), t).width;
  ASSERT_LT(w10, w11);
  FitText(11, t, w10, 18, &font, &out, &size);
  EXPECT_EQ(font, 10);
  EXPECT_EQ(Lines(out), "Satellite status");
  EXPECT_EQ(size.width, w10);
  // Fits at once: unchanged.
  FitText(11, t, w11, 18, &font, &out, &size);
  EXPECT_EQ(font, 11);
  // Four times too wide: no stepping down first; wrapped in the given font
  // when the lines fit the height.
  const tString words = Text("AB CD EF GH AB CD EF GH");
  const int w = MeasureText(F(11), words).width;
  FitText(11, words, w / 4, 200, &font, &out, &size);
  EXPECT_EQ(font, 11);
  tString expected;
  WrapText(F(11), words, w / 4, &expected);
  EXPECT_EQ(Lines(out), Lines(expected));
  EXPECT_EQ(Lines(out).find("AB CD"), std::string::npos);
  EXPECT_GT(size.height, 18 + 2 * 17);
  EXPECT_LE(size.width, w / 4);
  // Wrapped but too high: smaller fonts until it fits or the family ends.
  FitText(11, words, w / 4, 60, &font, &out, &size);
  EXPECT_LT(font, 11);
  EXPECT_GE(font, 8);
  EXPECT_LE(size.height, 60);
  EXPECT_LE(size.width, w / 4);
  FitText(11, words, w / 4, 1, &font, &out, &size);
  EXPECT_EQ(font, 8);
  // The family's smallest font: nothing smaller to step to.
  FitText(1, t, 10, 9, &font, &out, &size);
  EXPECT_EQ(font, 1);
}

TEST(TextLayoutTest, WrappingToFitAHeight) {
  int font = -1;
  tString out;
  tTextSize size;
  const tString t = Text("Track log full");
  WrapTextToFit(11, t, 400, 19, &font, &out, &size);
  EXPECT_EQ(font, 11);
  EXPECT_EQ(size.height, 18);
  // Two lines of font 11 are 35 high: the limit must be above that. A line
  // fits a width with its last spacing.
  const int w = MeasureText(F(11), Text("Track log")).width + 2;
  WrapTextToFit(11, t, w, 36, &font, &out, &size);
  EXPECT_EQ(font, 11);
  EXPECT_EQ(Lines(out), "Track log|full");
  WrapTextToFit(11, t, w, 35, &font, &out, &size);
  EXPECT_LT(font, 11);
  EXPECT_LT(size.height, 35);
  // Nothing fits: the given font, the text unwrapped.
  WrapTextToFit(11, t, w, 5, &font, &out, &size);
  EXPECT_EQ(font, 11);
  EXPECT_EQ(Lines(out), "Track log full");
  EXPECT_EQ(size.width, MeasureText(F(11), t).width);
}

}  // namespace
