// Drawing text: placement flags, levels, outlines and shadows, both
// renderers, rotated text in every octant, clipping and selections.
#include <cmath>
#include <set>
#include <utility>

#include "text_fixture.h"

using namespace graphics;

namespace {

// "A" (3 wide) and "B" (2 wide) on capitals of rows 1..3 of a 6-row line;
// "." on the capitals' bottom row. Height 6, gap 1, spacing 1, lead 1,
// cap 3, outline margin 1.
const tPictureFont& SmallFont() {
  static const tPictureFont font(6, 1, 1, 1, 3, 1,
                                 {{'A', 1, {".#.", "#.#", "###"}},
                                  {'B', 1, {"#.", "##", "##"}},
                                  {' ', 0, {}},
                                  {'.', 3, {"#"}}});
  return font;
}

class TextDrawTest : public TextTest {
 protected:
  void SetUp() override { display.overrides[6] = SmallFont().Get(); }
  // A surface of w x h raster pixels (landscape) with the small font.
  tSurface* Small(int w, int h) {
    tSurface* s = Make(h, w);
    s->SelectFont(6);
    return s;
  }
  // Canvas point to the surface point of canvas-upright text.
  static std::pair<int, int> At(const tSurface& s, int cx, int cy) {
    return {s.Raster().width - 1 - cy, cx};
  }
  void DrawCanvas(tSurface* s, int cx, int cy, int flags, int canvasAngle, const tString& t) {
    const auto [x, y] = At(*s, cx, cy);
    s->DrawText(x, y, flags, canvasAngle - 90, t);
  }
};

TEST_F(TextDrawTest, FontElevenOnTheCanvas) {
  struct tCase {
    int flags, cx;
    int x1, x2, y1, y2;
  };
  // AB at (20, 60): its ink, and where each placement flag moves it.
  const tCase cases[] = {
      {0, 20, 20, 42, 63, 74},
      {kTextCentreAlong, 20, 9, 31, 63, 74},
      {kTextCentreAcross, 20, 20, 42, 54, 65},
      {kTextEndAlong, 60, 38, 60, 63, 74},  // the last pixel column on x
      {kTextEndAcross, 20, 20, 42, 46, 57},
      {kTextCapsBottom, 20, 20, 42, 49, 60},
      {kTextCapsCentre, 20, 20, 42, 54, 65},
      {kTextCapsTop, 20, 20, 42, 60, 71},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.flags);
    tSurface* s = Make(180, 240);
    s->SelectFont(11);
    DrawCanvas(s, c.cx, 60, c.flags, 0, Text("AB"));
    const tBox b = CanvasBox(*s);
    EXPECT_EQ(b.x1, c.x1);
    EXPECT_EQ(b.x2, c.x2);
    EXPECT_EQ(b.y1, c.y1);
    EXPECT_EQ(b.y2, c.y2);
    // Plain text is drawn in slot 1 only.
    EXPECT_EQ(CanvasBox(*s, 9).x1, c.x1);
  }
}

TEST_F(TextDrawTest, GlyphPixelsOnTheSmallFont) {
  tSurface* s = Small(16, 20);
  s->DrawText(4, 2, 0, 0, Text("AB.A"));
  // A at 4..6, B at 8..9, "." at 11, A at 13..15 (each glyph's ink where
  // the pen is, one spacing between them); capitals on rows 3..5.
  EXPECT_TRUE(
      RastersEqual({"................", ".....9..9.....9.", "....9.9.99...9.9", "....999.99.9.999"},
                   SurfaceRows(*s, 0, 2, 16, 4)));
  // A second line starts H + g - l = 6 rows lower, at the start x.
  tSurface* t = Small(16, 20);
  t->DrawText(4, 2, 0, 0, Text("B\nA"));
  EXPECT_TRUE(RastersEqual({"....9.....", "....99....", "....99....", "..........", "..........",
                            "..........", ".....9....", "....9.9...", "....999..."},
                           SurfaceRows(*t, 0, 3, 10, 9)));
}

TEST_F(TextDrawTest, EveryPlacementFlagOnTheSmallFont) {
  // AB is 6 wide and 6 high; A\nB is 12 high.
  struct tCase {
    int flags;
    const char* text;
    int dx, dy;  // from the unflagged text
  };
  const tCase cases[] = {
      {kTextCentreAlong, "AB", -3, 0},
      {kTextCentreAcross, "AB", 0, -3},
      {kTextEndAlong, "AB", -5, 0},
      {kTextEndAcross, "AB", 0, -5},
      {kTextCapsBottom, "AB", 0, -3},  // H - c - l - h + 1
      {kTextCapsCentre, "AB", 0, -2},  // (c + 2l + h - H) >> 1
      {kTextCapsTop, "AB", 0, -1},     // l
      {kTextCentreAlong | kTextCapsBottom, "AB", -3, -3},
      {kTextCentreAcross, "A\nB", 0, -6},
      {kTextEndAcross, "A\nB", 0, -11},
      {kTextCapsBottom, "A\nB", 0, -9},
      {kTextCapsCentre, "A\nB", 0, -5},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + " " + c.text);
    tSurface* plain = Small(40, 40);
    plain->DrawText(15, 15, 0, 0, Text(c.text));
    tSurface* placed = Small(40, 40);
    placed->DrawText(15 - c.dx, 15 - c.dy, c.flags, 0, Text(c.text));
    EXPECT_TRUE(
        RastersEqual(SurfaceRows(*plain, 0, 0, 40, 40), SurfaceRows(*placed, 0, 0, 40, 40)));
    // The general renderer at a whole turn places the text the same way.
    tSurface* turned = Small(40, 40);
    turned->DrawText(15 - c.dx, 15 - c.dy, c.flags, 360, Text(c.text));
    EXPECT_TRUE(
        RastersEqual(SurfaceRows(*plain, 0, 0, 40, 40), SurfaceRows(*turned, 0, 0, 40, 40)));
  }
}

TEST_F(TextDrawTest, OutlinesAndShadows) {
  tSurface* s = Small(8, 8);
  s->DrawText(2, 2, kTextOutline, 0, Text("A"));
  // The ring of slot 2 around the glyph (one pixel, four neighbours),
  // then the glyph in slot 1.
  EXPECT_TRUE(RastersEqual(
      {"........", "...2....", "..292...", ".29292..", ".29992..", "..222...", "........"},
      SurfaceRows(*s, 0, 1, 8, 7)));
  // A transparent slot 2 draws no outline.
  tSurface* clear = Small(8, 8);
  clear->SetColorValue(kSlotTextBox, 1);
  clear->DrawText(2, 2, kTextOutline, 0, Text("A"));
  EXPECT_TRUE(RastersEqual({"........", "...9....", "..9.9...", "..999...", "........"},
                           SurfaceRows(*clear, 0, 2, 8, 5)));
  // Shadow: slot 4 one pixel further along both axes, slot 3 on top.
  tSurface* shadow = Small(8, 8);
  shadow->DrawText(2, 2, kTextShadow, 0, Text("A"));
  EXPECT_TRUE(RastersEqual({"...3....", "..3.3...", "..3334..", "...444.."},
                           SurfaceRows(*shadow, 0, 3, 8, 4)));
  // Shadow and outline: both outlines first, then shadow and text.
  tSurface* both = Small(9, 9);
  both->DrawText(2, 2, kTextShadow | kTextOutline, 0, Text("A"));
  EXPECT_TRUE(RastersEqual({".........", "...2.....", "..232....", ".23232...", ".233342..",
                            "..24442..", "...222...", "........."},
                           SurfaceRows(*both, 0, 1, 9, 8)));
}

TEST_F(TextDrawTest, EmphasisLevels) {
  struct tCase {
    int flags, level;
  };
  // 0x4 with 0x10 and 0x20: slots 10, 12, 14, 15; no shadow with 0x4.
  const tCase cases[] = {{kTextEmphasis, 10},
                         {kTextEmphasis | kTextAltEmphasis, 12},
                         {kTextEmphasis | kTextShadow, 14},
                         {kTextEmphasis | kTextShadow | kTextAltEmphasis, 15}};
  for (const tCase& c : cases) {
    tSurface* s = Small(8, 8);
    s->DrawText(2, 2, c.flags, 0, Text("A"));
    std::vector<std::string> rows = {"...9....", "..9.9...", "..999..."};
    for (std::string& r : rows)
      for (char& ch : r)
        if (ch == '9') ch = LevelChar(c.level);
    EXPECT_TRUE(RastersEqual(rows, SurfaceRows(*s, 0, 3, 8, 3))) << c.flags;
    EXPECT_TRUE(RastersEqual({"........"}, SurfaceRows(*s, 0, 6, 8, 1))) << c.flags;
  }
}

TEST_F(TextDrawTest, CanvasShadowLiesRightAndUp) {
  tSurface* plain = Make(180, 240);
  plain->SelectFont(11);
  DrawCanvas(plain, 30, 40, 0, 0, Text("Fix"));
  tSurface* s = Make(180, 240);
  s->SelectFont(11);
  DrawCanvas(s, 30, 40, kTextShadow, 0, Text("Fix"));
  std::set<std::pair<int, int>> text, drawn;
  for (int cy = 0; cy < 240; ++cy)
    for (int cx = 0; cx < 180; ++cx) {
      const auto [x, y] = At(*s, cx, cy);
      if (plain->GetPixel(x, y)) text.insert({cx, cy});
      const int v = s->GetPixel(x, y);
      if (v) drawn.insert({cx, cy});
      if (plain->GetPixel(x, y)) {
        EXPECT_EQ(v, 3);
      }
    }
  ASSERT_FALSE(text.empty());
  std::set<std::pair<int, int>> expected = text;
  for (const auto& [cx, cy] : text) expected.insert({cx + 1, cy - 1});
  EXPECT_EQ(drawn, expected);
}

// Draws H (and HH) at each canvas octant and checks where the ink lies
// along and across the text.
void CheckOctants(TextTest& test, tFontDisplay& display, int font) {
  const tFont& f = *FontEntry(font);
  const int adv = f.Glyph(CharUnit('H')).advance;
  for (int a = 0; a < 360; a += 45) {
    SCOPED_TRACE("font " + std::to_string(font) + " at " + std::to_string(a));
    tHandle h;
    ASSERT_EQ(CreateSurface(display, 120, 120, false, 0, h), 0);
    tSurface* s = static_cast<tSurface*>(h.Get());
    s->SetColorValue(kSlotText, 9);
    s->SelectFont(font);
    const int x = 60, y = 60;  // surface point
    s->DrawText(x, y, 0, a - 90, Text("H"));
    // Surface direction of the text and of its lines.
    const double phi = (90 - a) * M_PI / 180;
    const double dx = std::cos(phi), dy = std::sin(phi);
    const bool diagonalGlyphs = (a % 90 != 0) && f.HasDiagonalSet();
    double alongMin = 1e9, alongMax = -1e9, acrossMin = 1e9, acrossMax = -1e9;
    int inkX1 = 999, inkX2 = -999, inkY1 = 999, inkY2 = -999;
    for (int py = 0; py < 120; ++py)
      for (int px = 0; px < 120; ++px) {
        if (!s->GetPixel(px, py)) continue;
        const double rx = px - x, ry = py - y;
        alongMin = std::min(alongMin, rx * dx + ry * dy);
        alongMax = std::max(alongMax, rx * dx + ry * dy);
        acrossMin = std::min(acrossMin, -rx * dy + ry * dx);
        acrossMax = std::max(acrossMax, -rx * dy + ry * dx);
        inkX1 = std::min(inkX1, px);
        inkX2 = std::max(inkX2, px);
        inkY1 = std::min(inkY1, py);
        inkY2 = std::max(inkY2, py);
      }
    ASSERT_LT(inkX1, 999);
    if (a % 90 == 0 || diagonalGlyphs) {
      // Upright in the text's own frame: along 0..advance - 1, across on the
      // capitals' rows lead..lead + cap - 1 (a pixel of slack for the
      // drawn-at-45-degrees glyphs).
      const double slack = diagonalGlyphs ? 1.5 : 0.01;
      EXPECT_GE(alongMin, -slack);
      EXPECT_LE(alongMax, adv - 1 + slack);
      EXPECT_GE(acrossMin, f.lead - slack);
      EXPECT_LE(acrossMax, f.lead + f.capHeight - 1 + slack);
      EXPECT_GE(alongMax - alongMin, adv - 1 - slack);
      EXPECT_GE(acrossMax - acrossMin, f.capHeight - 1 - slack);
    } else {
      // Without a diagonal set the glyph keeps a quarter turn: unturned for
      // canvas 45 and 135, rows along +x for 225, along -x for 315.
      const int w = inkX2 - inkX1 + 1, hgt = inkY2 - inkY1 + 1;
      if (a == 45 || a == 135) {
        EXPECT_EQ(inkX1, x);
        EXPECT_EQ(w, adv);
        EXPECT_EQ(inkY1, y + f.lead);
        EXPECT_EQ(hgt, f.capHeight);
      } else if (a == 225) {
        EXPECT_EQ(inkY2, y);
        EXPECT_EQ(hgt, adv);
        EXPECT_EQ(inkX1, x + f.lead);
        EXPECT_EQ(w, f.capHeight);
      } else {
        EXPECT_EQ(inkY1, y);
        EXPECT_EQ(hgt, adv);
        EXPECT_EQ(inkX2, x - f.lead);
        EXPECT_EQ(w, f.capHeight);
      }
    }
    // The pen moves along the text: the second H lies one advance and one
    // spacing further along.
    tHandle h2;
    ASSERT_EQ(CreateSurface(display, 120, 120, false, 0, h2), 0);
    tSurface* s2 = static_cast<tSurface*>(h2.Get());
    s2->SetColorValue(kSlotText, 9);
    s2->SelectFont(font);
    s2->DrawText(x, y, 0, a - 90, Text("HH"));
    double sumX = 0, sumY = 0, n = 0, sumX1 = 0, sumY1 = 0, n1 = 0;
    for (int py = 0; py < 120; ++py)
      for (int px = 0; px < 120; ++px) {
        if (s2->GetPixel(px, py)) {
          sumX += px;
          sumY += py;
          ++n;
        }
        if (s->GetPixel(px, py)) {
          sumX1 += px;
          sumY1 += py;
          ++n1;
        }
      }
    // The pair's centre lies half a step further along than one H's.
    const double step = diagonalGlyphs ? std::lround(adv / std::sqrt(2.0)) * 1.4142 + f.diagSpacing
                                       : adv + f.spacing;
    EXPECT_NEAR(sumX / n - sumX1 / n1, step / 2 * dx, 1.0);
    EXPECT_NEAR(sumY / n - sumY1 / n1, step / 2 * dy, 1.0);
  }
}

TEST_F(TextDrawTest, RotatedTextInEveryOctant) {
  CheckOctants(*this, display, 11);  // with a diagonal set
  CheckOctants(*this, display, 12);  // without
  CheckOctants(*this, display, 2);   // a small font with a diagonal set
}

TEST_F(TextDrawTest, FoldedAnglesDrawAlike) {
  // Surface angles that differ by whole turns draw the same pixels.
  for (int a : {-90, -45, 30, 135}) {
    tSurface* s1 = Make(80, 80);
    tSurface* s2 = Make(80, 80);
    s1->SelectFont(11);
    s2->SelectFont(11);
    s1->DrawText(40, 40, kTextCentreAlong | kTextCapsCentre, a, Text("N 45"));
    s2->DrawText(40, 40, kTextCentreAlong | kTextCapsCentre, a - 720, Text("N 45"));
    EXPECT_TRUE(RastersEqual(SurfaceRows(*s1, 0, 0, 80, 80), SurfaceRows(*s2, 0, 0, 80, 80))) << a;
    EXPECT_FALSE(CanvasBox(*s1).Empty());
  }
}

TEST_F(TextDrawTest, OutlinesOfRotatedAndDiagonalText) {
  // The general renderer lays the outline bitmaps exactly round the
  // glyphs: the text keeps its pixels, and the outline is every other pixel
  // within two pixels of them.
  for (int a : {-90, -45, 0, 30, 160}) {
    SCOPED_TRACE(a);
    const int flags = kTextCentreAlong | kTextCentreAcross;
    tSurface* plain = Make(80, 80);
    plain->SelectFont(11);
    plain->DrawText(40, 40, flags, a, Text("Ok"));
    tSurface* s = Make(80, 80);
    s->SelectFont(11);
    s->DrawText(40, 40, flags | kTextOutline, a, Text("Ok"));
    int text = 0, ring = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        const int v = s->GetPixel(x, y);
        text += v == 9;
        ring += v == 2;
        if (plain->GetPixel(x, y)) {
          EXPECT_EQ(v, 9) << x << "," << y;
          continue;
        }
        bool near = false;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx)
            if (dx * dx + dy * dy <= 4 && plain->GetPixel(x + dx, y + dy)) near = true;
        EXPECT_EQ(v, near ? 2 : 0) << x << "," << y;
      }
    EXPECT_GT(text, 20);
    EXPECT_GT(ring, text);
  }
}

TEST_F(TextDrawTest, ClippingAndNothingToDraw) {
  tSurface* s = Small(30, 30);
  s->SetClipRect(0, 0, 29, 29);  // canvas: the whole surface
  tSurface* clipped = Small(30, 30);
  // Surface clip x 6..20, y 3..10 (canvas y = W - 1 - x).
  clipped->SetClipRect(3, 30 - 1 - 20, 10, 30 - 1 - 6);
  const tString many = Text("AB.A\nAB\nBBBB\nA.A\nAB");
  s->DrawText(4, 2, 0, 0, many);
  clipped->DrawText(4, 2, 0, 0, many);
  for (int angle : {0, 360}) {
    tSurface* c2 = Small(30, 30);
    c2->SetClipRect(3, 30 - 1 - 20, 10, 30 - 1 - 6);
    c2->DrawText(4, 2, 0, angle, many);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        const bool inside = x >= 6 && x <= 20 && y >= 3 && y <= 10;
        EXPECT_EQ(c2->GetPixel(x, y), inside ? s->GetPixel(x, y) : 0)
            << angle << " " << x << "," << y;
      }
  }
  // Text wholly outside the clip, no font, an empty text: nothing.
  tSurface* none = Small(30, 30);
  none->SetClipRect(0, 0, 5, 5);
  none->DrawText(20, 20, kTextOutline, 0, many);
  none->DrawText(20, 20, kTextOutline, 90, many);
  none->DrawText(0, 0, 0, 0, tString());
  EXPECT_TRUE(CanvasBox(*none).Empty());
  tSurface* noFont = Make(30, 30);
  noFont->DrawText(4, 4, 0, 0, many);
  noFont->DrawText(4, 4, 0, -90, many);
  EXPECT_TRUE(CanvasBox(*noFont).Empty());
  // Unmapped units are not drawn and take no room.
  tSurface* odd = Small(16, 12);
  tString t = Text("AB");
  t.InsertUnit(1, MakeUnit(0, 'Z'));
  t.InsertUnit(1, MakeUnit(3, 'A'));
  odd->DrawText(4, 2, 0, 0, t);
  tSurface* plain = Small(16, 12);
  plain->DrawText(4, 2, 0, 0, Text("AB"));
  EXPECT_TRUE(RastersEqual(SurfaceRows(*plain, 0, 0, 16, 12), SurfaceRows(*odd, 0, 0, 16, 12)));
}

TEST_F(TextDrawTest, SelectedUnitsOnTheirBox) {
  // Canvas-upright text; units 1..2 (B and C) on a box from 2 pixels before
  // B to 3 pixels beyond C, across the line's height.
  const tFont& f = *FontEntry(11);
  const int a = f.Glyph(CharUnit('A')).advance, b = f.Glyph(CharUnit('B')).advance;
  const int c = f.Glyph(CharUnit('C')).advance;
  for (int flags : {0, int{kTextAltEmphasis}}) {
    tSurface* s = Make(180, 240);
    s->SelectFont(11);
    const auto [x, y] = At(*s, 10, 30);
    s->DrawTextSelected(x, y, flags, Text("ABCD"), 1, 2, 2, 3);
    const int boxLevel = flags ? 13 : 11, emphasis = flags ? 12 : 10;
    const tBox box = CanvasBox(*s, boxLevel);
    EXPECT_EQ(box.x1, 10 + a + 2 - 2);
    EXPECT_EQ(box.x2, 10 + a + 2 + b + 2 + c - 1 + 3);
    EXPECT_EQ(box.y1, 30);
    EXPECT_EQ(box.y2, 30 + 17);
    // B and C in the emphasised level, A and D in slot 1.
    const tBox sel = CanvasBox(*s, emphasis);
    EXPECT_EQ(sel.x1, 10 + a + 2);
    EXPECT_EQ(sel.x2, 10 + a + 2 + b + 2 + c - 1);
    const tBox rest = CanvasBox(*s, 9);
    EXPECT_EQ(rest.x1, 10);
    EXPECT_EQ(rest.x2, 10 + MeasureText(&f, Text("ABCD")).width - 1);
    EXPECT_EQ(CanvasBox(*s).y1, 30);
  }
  // Nothing selected: no box, every unit in slot 1.
  tSurface* s = Make(180, 240);
  s->SelectFont(11);
  const auto [x, y] = At(*s, 10, 30);
  s->DrawTextSelected(x, y, 0, Text("ABCD"), 2, 1, 2, 3);
  EXPECT_TRUE(CanvasBox(*s, 11).Empty());
  EXPECT_TRUE(CanvasBox(*s, 10).Empty());
  EXPECT_FALSE(CanvasBox(*s, 9).Empty());
}

TEST_F(TextDrawTest, FitTextStepsThroughTheDisplaysFonts) {
  tSurface* s = Make(30, 30);
  int font = -1;
  tString out;
  tTextSize size;
  const tString t = Text("Satellite status");
  const int w10 = MeasureText(FontEntry(10), t).width;
  s->FitText(11, t, w10, 18, &font, &out, &size);
  EXPECT_EQ(font, 10);
  // A table entry the display leaves empty ends the family.
  struct tGap : tFontDisplay {
    const tFont* Font(int index) override { return index == 10 ? nullptr : FontEntry(index); }
  };
  tGap gap;
  tHandle h;
  ASSERT_EQ(CreateSurface(gap, 30, 30, false, 0, h), 0);
  static_cast<tSurface*>(h.Get())->FitText(11, t, w10, 18, &font, &out, &size);
  EXPECT_EQ(font, 11);
  EXPECT_EQ(Lines(out), "Satellite|status");
  h = tHandle();
}

}  // namespace
