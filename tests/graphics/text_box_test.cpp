#include "graphics/text_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "canvas_fixture.h"
#include "graphics/text_layout.h"
#include "text_fixture.h"

using namespace graphics;

namespace {

class TextBoxTest : public CanvasTest {
 protected:
  // The screen (or a surface of w x h), filled with level 7 so that the
  // box's black frame shows.
  tSurface& Screen(int w = 180, int h = 240) {
    tSurface& s = Attach(w, h);
    canvas.SetColorValue(kSlotFill11, GreyValue(7));
    canvas.DrawRect(0, 0, w - 1, h - 1, 2);
    return s;
  }
  // The box around the pixels that are no longer level 7.
  static tCanvasBox Drawn(const tSurface& s) {
    int16_t w, h;
    s.GetCanvasSize(&w, &h);
    tCanvasBox b;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (s.GetPixel(s.Raster().width - 1 - y, x) != 7) {
          b.x1 = std::min(b.x1, x);
          b.x2 = std::max(b.x2, x);
          b.y1 = std::min(b.y1, y);
          b.y2 = std::max(b.y2, y);
        }
    return b;
  }
  static tTextSize Laid(int font, const char* text) {
    tString out;
    tTextSize size;
    EXPECT_EQ(WrapText(font, Text(text), 176, &out, &size), 0);
    return size;
  }
};

TEST_F(TextBoxTest, BoxGoesRightOfAndAboveTheControl) {
  const tSurface& s = Screen();
  const tTextSize t = Laid(11, "Help");
  tPoint corner{-1, -1};
  ASSERT_TRUE(DrawTextBoxCorner(canvas, Text("Help"), {20, 100, 60, 120}, &corner));
  const int x1 = 61, y1 = 100 - t.height - 4;
  EXPECT_EQ(corner.x, x1);
  EXPECT_EQ(corner.y, y1);
  EXPECT_EQ(Drawn(s), (tCanvasBox{x1, y1, 60 + t.width + 4, y1 + t.height + 3}));
  // Black frame, white inside, black text.
  const int sw = s.Raster().width;
  EXPECT_EQ(s.GetPixel(sw - 1 - y1, x1), 0);
  EXPECT_EQ(s.GetPixel(sw - 1 - (y1 + 1), x1 + 1), 15);
  // The text is in the box, two pixels in.
  bool ink = false;
  for (int x = x1 + 2; x < x1 + 2 + t.width; ++x)
    for (int y = y1 + 2; y < y1 + 2 + t.height; ++y) ink |= s.GetPixel(sw - 1 - y, x) == 0;
  EXPECT_TRUE(ink);
}

// Each box is drawn whatever clip the caller had, and the caller's clip,
// colours and font are back afterwards, so what the window draws next is
// neither clipped to the box nor drawn in its colours.
TEST_F(TextBoxTest, BoxesLeaveTheDrawingStateAsTheyFoundIt) {
  struct tCase {
    const char* what;
    std::function<bool()> draw;
  };
  const tCase cases[] = {
      {"beside",
       [&] {
         return DrawTextBox(canvas, Text("Help"), {20, 100, 60, 120}, 10);
       }},
      {"corner",
       [&] {
         tPoint corner;
         return DrawTextBoxCorner(canvas, Text("Help"), {20, 100, 60, 120}, &corner);
       }},
      {"centred",
       [&] {
         return DrawCentredTextBox(canvas, Text("Hint"), {90, 100});
       }},
  };
  for (const tCase& c : cases) {
    const tSurface& s = Screen();
    // A clip away from the box, and colours and a font of the caller's.
    canvas.SetClipRect(0, 0, 10, 10);
    canvas.SetColorValue(kSlotColor, GreyValue(3));
    canvas.SetColorValue(kSlotText, GreyValue(4));
    canvas.SetColorValue(kSlotFill, GreyValue(9));
    canvas.SelectFont(1);
    const tDrawAttributes before = s.Attributes();
    ASSERT_TRUE(c.draw()) << c.what;
    EXPECT_NE(Drawn(s), tCanvasBox{}) << c.what;
    const tDrawAttributes& after = s.Attributes();
    EXPECT_EQ(after.font, before.font) << c.what;
    EXPECT_EQ(after.clip.x1, before.clip.x1) << c.what;
    EXPECT_EQ(after.clip.y1, before.clip.y1) << c.what;
    EXPECT_EQ(after.clip.x2, before.clip.x2) << c.what;
    EXPECT_EQ(after.clip.y2, before.clip.y2) << c.what;
    EXPECT_TRUE(std::equal(after.slots, after.slots + kColorSlots, before.slots)) << c.what;
  }
}

TEST_F(TextBoxTest, BoxKeepsToTheScreen) {
  const tTextSize t = Laid(11, "Help");
  struct tCase {
    const char* what;
    tTextBoxRect rect;
    tCanvasBox box;
  };
  const tCase cases[] = {
      // At the right edge the box is moved left to end at the last column.
      {"right edge", {150, 100, 175, 120}, {180 - t.width - 4, 100 - t.height - 4, 179, 99}},
      // At the top it goes below the control.
      {"top", {20, 5, 60, 20}, {61, 21, 64 + t.width, 24 + t.height}},
  };
  for (const tCase& c : cases) {
    const tSurface& s = Screen();
    EXPECT_TRUE(DrawTextBox(canvas, Text("Help"), c.rect, 11)) << c.what;
    EXPECT_EQ(Drawn(s), c.box) << c.what;
  }
}

TEST_F(TextBoxTest, RefusedBoxesDrawNothing) {
  struct tCase {
    const char* what;
    tTextBoxRect rect;
  };
  const tCase cases[] = {
      {"right beyond the screen", {10, 10, 180, 20}},
      {"bottom beyond the screen", {10, 10, 20, 240}},
      {"negative left", {-1, 10, 20, 20}},
      {"left after right", {30, 10, 20, 20}},
      {"top after bottom", {10, 30, 20, 20}},
      // No room above, and below it would end past the last row.
      {"no room", {10, 10, 20, 235}},
  };
  for (const tCase& c : cases) {
    const tSurface& s = Screen();
    EXPECT_FALSE(DrawTextBox(canvas, Text("Help"), c.rect, 11)) << c.what;
    EXPECT_EQ(Drawn(s), tCanvasBox{}) << c.what;
  }
  // A box wider than a narrow surface does not fit even moved left.
  const tSurface& narrow = Screen(60, 240);
  EXPECT_FALSE(DrawTextBox(canvas, Text("ABCDEFGHIJ"), {10, 100, 20, 110}, 11));
  EXPECT_EQ(Drawn(narrow), tCanvasBox{});
}

TEST_F(TextBoxTest, EmptyTextIsDoneAndNoSurfaceFails) {
  const tSurface& s = Screen();
  EXPECT_TRUE(DrawTextBox(canvas, tString(), {10, 10, 20, 20}, 11));
  EXPECT_TRUE(DrawCentredTextBox(canvas, tString(), {90, 100}));
  EXPECT_EQ(Drawn(s), tCanvasBox{});
  // The rectangle is looked at before the text.
  EXPECT_FALSE(DrawTextBox(canvas, tString(), {10, 10, 180, 20}, 11));
  tCanvas none;
  EXPECT_TRUE(DrawTextBox(none, tString(), {10, 10, 20, 20}, 11));
  EXPECT_FALSE(DrawTextBox(none, Text("Help"), {10, 10, 20, 20}, 11));
  EXPECT_FALSE(DrawCentredTextBox(none, Text("Help"), {90, 100}));
  // A font that is not there cannot lay the text out.
  EXPECT_FALSE(DrawTextBox(canvas, Text("Help"), {20, 100, 60, 120}, 6));
}

TEST_F(TextBoxTest, LongTextIsWrappedToTheScreenWidth) {
  const char* text = "A help text far too long for one line of the screen";
  const tTextSize t = Laid(10, text);
  ASSERT_GT(t.height, 16);
  const tSurface& s = Screen();
  ASSERT_TRUE(DrawTextBox(canvas, Text(text), {10, 150, 40, 170}, 10));
  const tCanvasBox b = Drawn(s);
  EXPECT_EQ(b.x2, 179);
  EXPECT_EQ(b.x2 - b.x1, t.width + 3);
  EXPECT_EQ(b.y2 - b.y1, t.height + 3);
  EXPECT_EQ(b.y2, 149);
}

TEST_F(TextBoxTest, CentredBoxHangsFromThePoint) {
  const tTextSize t = Laid(11, "Hint");
  struct tCase {
    const char* what;
    tPoint point;
    tCanvasBox box;
  };
  const tCase cases[] = {
      {"middle",
       {90, 100},
       {90 - (t.width + 4) / 2, 100, 90 - (t.width + 4) / 2 + t.width + 3, 103 + t.height}},
      {"left edge", {0, 50}, {0, 50, t.width + 3, 53 + t.height}},
      {"bottom",
       {90, 230},
       {90 - (t.width + 4) / 2, 236 - t.height, 90 - (t.width + 4) / 2 + t.width + 3, 239}},
  };
  for (const tCase& c : cases) {
    const tSurface& s = Screen();
    canvas.SelectFont(1);
    EXPECT_TRUE(DrawCentredTextBox(canvas, Text("Hint"), c.point)) << c.what;
    EXPECT_EQ(Drawn(s), c.box) << c.what;
  }
  // Taller than the surface: refused.
  const tSurface& low = Screen(180, 12);
  EXPECT_FALSE(DrawCentredTextBox(canvas, Text("Hint"), {90, 0}));
  EXPECT_EQ(Drawn(low), tCanvasBox{});
}

}  // namespace
