// Each control drawn focused and unfocused, compared with small golden
// rasters ('#' ink, '.' background, hex digits the other grey levels; the
// fixture gives every colour slot its own level).

#include <gtest/gtest.h>

#include "control_image_fixture.h"
#include "golden_rasters.h"
#include "ui/controls/buttons.h"
#include "ui/controls/frames.h"
#include "ui/controls/scroll_bar.h"

using namespace ui::controls;

namespace control_image_test {
namespace {

// Each control sits one pixel inside its canvas, so that drawing outside its
// rectangle would show.
const uint32_t kAt = PackPoint(1, 1);

// The two flags travel separately: focus is set on the control, active is handed to Draw. A
// focused button therefore has two different pictures.
struct tLook {
  bool focus;
  bool active;
};

// The pressed case is also focused and active, so its picture is to be compared with
// kButtonFocused to see what pressing alone changes.
TEST_F(ControlImageTest, Button) {
  const struct {
    tLook look;
    bool pressed;
    const tTextRaster& golden;
  } cases[] = {{{false, true}, false, kButtonPlain},
               {{true, true}, false, kButtonFocused},
               {{true, false}, false, kButtonFocusedInactive},
               {{true, true}, true, kButtonPressed}};
  for (const auto& k : cases) {
    // A new canvas for each case, since otherwise the pixels of the case before would remain under
    // the next one.
    NewCanvas(38, 22);
    tButton b(kAt, PackPoint(36, 20), canvas_);
    b.SetText(Text("OK"));
    b.SetFocus(k.look.focus);
    b.Press(k.pressed);
    DrawClipped(b, k.look.active);
    EXPECT_RASTER(Read(), k.golden);
  }
}

TEST_F(ControlImageTest, CheckBoxAndRadioButton) {
  for (bool radio : {false, true}) {
    for (bool focus : {false, true}) {
      NewCanvas(46, 18);
      // Holding both kinds through their common base lets the same calls and the same drawing run
      // for each.
      std::unique_ptr<tBoxControl> c;
      if (radio) {
        c.reset(new tRadioButton(kAt, PackPoint(44, 16), canvas_));
      } else {
        c.reset(new tCheckBox(kAt, PackPoint(44, 16), canvas_));
      }
      c->SetText(Text("On"));
      // Checked is tied to the opposite of focus, so two pictures for each kind show both values
      // of both flags.
      c->SetChecked(!focus);
      c->SetFocus(focus);
      DrawClipped(*c, true);
      SCOPED_TRACE(radio ? "radio button" : "check box");
      SCOPED_TRACE(focus ? "focused, unchecked" : "unfocused, checked");
      EXPECT_RASTER(Read(), radio ? (focus ? kRadioFocused : kRadioChecked)
                                  : (focus ? kCheckFocused : kCheckChecked));
    }
  }
}

TEST_F(ControlImageTest, DisabledCheckBoxDrawsItsCaptionGreyed) {
  NewCanvas(46, 18);
  tCheckBox c(kAt, PackPoint(44, 16), canvas_);
  c.SetText(Text("On"));
  c.SetEnabled(false);
  DrawClipped(c, true);
  EXPECT_RASTER(Read(), kCheckDisabled);
}

// Draws the same range and visible part upright and lying. The last constructor argument picks the
// direction, and the sizes are swapped to match: 11 by 40, then 40 by 11.
TEST_F(ControlImageTest, ScrollBars) {
  NewCanvas(13, 42);
  tScrollBar v(kAt, PackPoint(11, 40), canvas_, true);
  v.SetRange(0, 9);
  v.SetVisibleRange(3, 5);
  DrawClipped(v, true);
  EXPECT_RASTER(Read(), kScrollVertical);

  NewCanvas(42, 13);
  tScrollBar h(kAt, PackPoint(40, 11), canvas_, false);
  h.SetRange(0, 9);
  h.SetVisibleRange(3, 5);
  // Only the lying bar is highlighted, so its golden raster differs from the upright one in more
  // than direction.
  h.SetThumbHighlight(true);
  DrawClipped(h, true);
  EXPECT_RASTER(Read(), kScrollHorizontalHighlighted);
}

TEST_F(ControlImageTest, ScrollBarWithoutRoomDrawsNothing) {
  NewCanvas(13, 22);
  tScrollBar v(kAt, PackPoint(11, 20), canvas_, true);
  DrawClipped(v, true);
  // The expected raster is built from the canvas size, 22 rows of 13 background pixels, so a
  // single stray pixel fails the test.
  const tTextRaster blank(22, std::string(13, '.'));
  EXPECT_RASTER(Read(), blank);
}

TEST_F(ControlImageTest, GroupBoxWithAndWithoutCaption) {
  NewCanvas(42, 24);
  tPictureCtrl box(kAt, PackPoint(40, 22), canvas_);
  DrawClipped(box, true);
  EXPECT_RASTER(Read(), kGroupBoxPlain);

  NewCanvas(42, 24);
  tPictureCtrl titled(kAt, PackPoint(40, 22), canvas_);
  titled.SetText(Text("Map"));
  DrawClipped(titled, true);
  EXPECT_RASTER(Read(), kGroupBoxCaption);
}

// Drawing has a lasting effect here: a caption too wide for the frame has its stored width cut to
// the box width less 6, 24 - 6 = 18, and later calls see that width.
TEST_F(ControlImageTest, GroupBoxCutsAWideCaptionForGood) {
  NewCanvas(42, 24);
  tPictureCtrl box(kAt, PackPoint(24, 22), canvas_);
  box.SetText(Text("Wide"));
  // Has to run before the drawing. The caption must measure at least 19 to be cut at all, and
  // afterwards the sum is only 18 + 5 = 23, below the width of 24.
  ASSERT_GE(box.TextWidth() + 5, box.Width());
  DrawClipped(box, true);
  EXPECT_EQ(box.TextWidth(), 24 - 6);
  box.SetFont(box.Font());  // the same font: no measuring again
  EXPECT_EQ(box.TextWidth(), 24 - 6);
  EXPECT_RASTER(Read(), kGroupBoxCut);
}

TEST_F(ControlImageTest, TextAlignments) {
  const struct {
    int32_t alignment;
    const tTextRaster& golden;
  } cases[] = {{kAlignLeft, kTextLeft}, {kAlignCentre, kTextCentre}, {kAlignRight, kTextRight}};
  // The text and the rectangle stay the same for all three cases, so the pictures differ by the
  // alignment alone.
  for (const auto& k : cases) {
    NewCanvas(42, 16);
    tTextCtrl t(kAt, PackPoint(40, 14), canvas_);
    t.SetText(Text("Go"));
    t.SetAlignment(k.alignment);
    DrawClipped(t, true);
    EXPECT_RASTER(Read(), k.golden);
  }
}

}  // namespace

}  // namespace control_image_test
