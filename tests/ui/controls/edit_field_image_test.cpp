// Entry fields drawn in editing mode, compared with golden rasters ('#' ink,
// '.' background, hex digits the other grey levels; the fixture gives every
// colour slot its own level, and the value box takes its ground from the
// colour scheme).

#include <gtest/gtest.h>

#include "control_image_fixture.h"
#include "entry_field_support.h"
#include "ui/controls/entry_fields.h"

using namespace ui::controls;

namespace {

// clang-format off
const tTextRaster kTextFieldEditing = {
    "................................................................",
    "................................................................",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaaa###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a####aaa###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a####aaa###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a#####aa###aaa####aaa#####a###aaaa###aaaaaaaaaaaaaaaaaaaaaaa..",
    "..a#####aa###aaa#####aa#########aaa#####aaaaaaaaaaaaaaaaaaaaaa..",
    "..a###a##a###aaaaaa##aa##aa##a##aaa##aa##aaaaaaaaaaaaaaaaaaaaa..",
    "..a###a##a###aaaa####aa##aa##aa#aaa#aaa##aaaaaaaaaaaaaaaaaaaaa..",
    "..a###aa#####aaa#####aa##aa##a##aa#######aaaaaaaaaaaaaaaaaaaaa..",
    "..a###aa#####aaa##aa#aa##aa##a##aaa#aaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaa####aa##aa##aa##aa##a##aaa##aaa#aaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaa####aaa#####aa##aa##a##aaa######aaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaa####aaa###a#aa##aa##a##aaaa####aaaaaaaaaaaaaaaaaaaaaa..",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2..",
    "..b44444444444444444444444444444444444444444444444444444444482..",
    "..b4.........cccccc.........................................82..",
    "..b4.........##cccc.........................................82..",
    "..b4.........##cccc.........................................82..",
    "..b4.........##cccc.........................................82..",
    "..b4..####...##c##c.........................................82..",
    "..b4..#####..######.........................................82..",
    "..b4.....##..##cc##.........................................82..",
    "..b4...####..##cc##.........................................82..",
    "..b4..#####..##cc##.........................................82..",
    "..b4..##..#..##cc##.........................................82..",
    "..b4.##..##..##cc##.........................................82..",
    "..b4..#####..######.........................................82..",
    "..b4..###.#..#####c.........................................82..",
    "..b88888888888888888888888888888888888888888888888888888888882..",
    "..222222222222222222222222222222222222222222222222222222222222..",
    "................................................................",
    "................................................................",
};
// The value 42 is drawn as 042, because editing shows the leading zero. The cursor is the bar of
// level c behind the 2, in columns 26 to 33. The ring has the same level and is three pixels
// thick: two lie outside the control and the third covers the control's own edge, which starts at
// column and row 3.
const tTextRaster kNumberFieldEditing = {
    "....................................................",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".ccc............................................ccc.",
    ".ccc......................cccccccc..............ccc.",
    ".ccc......................cccccccc..............ccc.",
    ".ccc......................cccccccc..............ccc.",
    ".ccc......................cccccccc..............ccc.",
    ".ccc....####........###...c#####cc..............ccc.",
    ".ccc...######......####...#######c..............ccc.",
    ".ccc..###..###.....####...##cc####..............ccc.",
    ".ccc..###..###....#####...ccccc###..............ccc.",
    ".ccc..##....##...##.###...ccccc###..............ccc.",
    ".ccc..##....##...##.###...cccc###c..............ccc.",
    ".ccc..##....##..##..###...ccc###cc..............ccc.",
    ".ccc..##....##..#...###...cc###ccc..............ccc.",
    ".ccc..###..###..########..c###cccc..............ccc.",
    ".ccc..###..###..########..###ccccc..............ccc.",
    ".ccc...######.......###...########..............ccc.",
    ".ccc....####........###...########..............ccc.",
    ".ccc......................cccccccc..............ccc.",
    ".ccc......................cccccccc..............ccc.",
    ".ccc......................cccccccc..............ccc.",
    ".ccc......................cccccccc..............ccc.",
    ".ccc............................................ccc.",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccc.",
    "....................................................",
};
// The label's ground takes about 30 percent of the 122 pixel width and the framed box takes the
// rest. The cursor bar behind the 7 has level a here, not the c of the other two rasters, since
// the dialog is drawn as inactive.
const tTextRaster kTimeFieldBesideItsLabel = {
    "............................................................................................................................",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".aaaaa###aaaaaaaaaaaaaaaaaaaaaaaaaaaaab44444444444aaaaaaa444444444444444444444444444444444444444444444444444444444444444482.",
    ".aaaaa####aaaaaa##aaaaaaaaaaaaaaaaaaaab4..........aaaaaaa................................................................82.",
    ".aaaa#####aaaaaa##aaaaaaaaaaaaaaaaaaaab4..........aaaaaaa................................................................82.",
    ".aaaa##a##aaaaa#####aaaaaaaaaaaaaaaaaab4..###.....######a.......###.....#####.........###......###.......................82.",
    ".aaaa##a###aaaa#####aaaaaaaaaaaaaaaaaab4.#####....######a......#####....#####........#####....#####......................82.",
    ".aaa###a###aaaaa##aaaaaaaaaaaaaaaaaaaab4.##.###...######a......##.###...#####........##.###...##.###.....................82.",
    ".aaa###aa##aaaaa##aaaaaaaaaaaaaaaaaaaab4.##..##...aaa##aa..##..##..##...##.......##..##..##...##..##.....................82.",
    ".aaa##aaa###aaaa##aaaaaaaaaaaaaaaaaaaab4.##..##...aaa##aa..##..##..##...####.....##..##..##...##..##.....................82.",
    ".aa#########aaaa##aaaaaaaaaaaaaaaaaaaab4.##..##...aaa##aa..##..##..##...#####....##..##..##...##..##.....................82.",
    ".aa#########aaaa##aaaaaaaaaaaaaaaaaaaab4.##..##...aa##aaa......##..##...#..###.......##..##...##..##.....................82.",
    ".aa##aaaaa###aaa####aaaaaaaaaaaaaaaaaab4.##..##...aa##aaa......##..##.......##.......##..##...##..##.....................82.",
    ".a###aaaaa###aaaa###aaaaaaaaaaaaaaaaaab4.##..##...aa##aaa......##..##.......##.......##..##...##..##.....................82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4.##..##...a##aaaa..##..##..##......###...##..##..##...##..##.....................82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4.#####....a##aaaa..##..#####....#####....##..#####....#####......................82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4..####....a##aaaa..##...####....#####....##...####.....####......................82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4..........aaaaaaa................................................................82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4..........aaaaaaa................................................................82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4..........aaaaaaa................................................................82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4..........aaaaaaa................................................................82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab888888888888888888888888888888888888888888888888888888888888888888888888888888888882.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2222222222222222222222222222222222222222222222222222222222222222222222222222222222222.",
    "............................................................................................................................",
};
// clang-format on

class EditFieldImageTest : public ControlImageTest {
 protected:
  // As a fixture member the scope exists before a test body makes its field, and ends only after
  // that local field is gone. GoogleTest builds a new fixture for each test, so nothing set up
  // here carries over to the next one.
  tEntryCharSetsScope sets_;
};

// The label above the box, the cursor on the second letter.
TEST_F(EditFieldImageTest, TextFieldWithItsLabelAbove) {
  // The 60 by 34 control at (2, 2) leaves two pixels of canvas free on each side. They must stay
  // '.', so a stroke that leaves the control fails the comparison.
  NewCanvas(64, 38);
  tTextField f(PackPoint(2, 2), PackPoint(60, 34), canvas_, true);
  f.SetLabel(Utf8("Name"));
  f.SetText(Utf8("ab"));
  // The text is set first, then focus, then editing. Editing puts the cursor on the first editable
  // position, so the single Right below has a known start and ends at index 1, the b.
  f.SetFocus(true);
  f.SetEditing(true);
  f.OnRight(true);
  // The second argument tells whether the dialog is active. With true the cursor bar comes out in
  // level c; the time field test passes false and gets level a.
  DrawClipped(f, true);
  EXPECT_RASTER(Read(), kTextFieldEditing);
}

// The box alone: with the focus it gets a ring just outside the control.
TEST_F(EditFieldImageTest, NumberFieldBoxAlone) {
  // Three pixels stay free around the 46 by 24 control. The focus ring uses two of them, and the
  // outermost row and column must keep the ground, which pins the ring's outer edge. A tighter
  // canvas would cut the ring off.
  NewCanvas(52, 30);
  // The last argument, false, means that the label does not stand above the box. No label or
  // caption share is set either, so the box fills the control, and the raster has the ring but
  // none of the frame levels b, 4, 8 and 2.
  tNumberField f(PackPoint(3, 3), PackPoint(46, 24), canvas_, false);
  // The limits 0 and 999 give three digit positions. The value therefore occupies indexes 0 to 2,
  // and the cursor can reach the 2 of 042.
  f.SetFormat(0, 999, 0, false);
  f.SetValue(42);
  f.SetFocus(true);
  f.SetEditing(true);
  // Two presses take the cursor from index 0 over 1 to 2. No release is needed between them, since
  // a repeated Right moves just as a first one does.
  f.OnRight(true);
  f.OnRight(true);
  DrawClipped(f, true);
  EXPECT_RASTER(Read(), kNumberFieldEditing);
}

// The label beside the box (caption percent on), in an inactive dialog.
TEST_F(EditFieldImageTest, TimeFieldBesideItsLabel) {
  // One free pixel on each side is enough here: with the label beside it, the focused box keeps
  // its frame inside the control and draws no ring outside.
  NewCanvas(124, 24);
  tTimeField f(PackPoint(1, 1), PackPoint(122, 22), canvas_, false);
  f.SetValueFont(kControlFont);
  // The label gets 30 percent of the width, so of 122 pixels about 36 go to the label and the box
  // begins right after them. The constructor's false alone would not reserve this share.
  f.SetCaptionPercent(true, 30);
  f.SetLabel(Utf8("At"));
  // Each pair of digits shows its leading zero, as in 07 and 05, so the raster also pins the
  // spacing of eight units with two colons.
  f.SetText(Utf8("07:05:00"));
  f.SetFocus(true);
  f.SetEditing(true);
  // One Right moves from the 0 to the 7, still within the hours, so the bar stands before the
  // first colon and no literal is crossed.
  f.OnRight(true);
  DrawClipped(f, false);
  EXPECT_RASTER(Read(), kTimeFieldBesideItsLabel);
}

}  // namespace
