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
    "..a###aaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a####aaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a####aaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a#####aaa##aaaa#####aaa##a####aa####aaaaa#####aaaaaaaaaaaaaa..",
    "..a##a##aaa##aaa#######aa##############aaa#######aaaaaaaaaaaaa..",
    "..a##aa##aa##aaaaaaaa##aa###aaa###aaa##aa##aaaaa##aaaaaaaaaaaa..",
    "..a##aa##aa##aaa#######aa##aaaa##aaaa##aa#########aaaaaaaaaaaa..",
    "..a##aaa##a##aa########aa##aaaa##aaaa##aa#########aaaaaaaaaaaa..",
    "..a##aaa#####aa##aaaa##aa##aaaa##aaaa##aa##aaaaaaaaaaaaaaaaaaa..",
    "..a##aaaa####aa##aaa###aa##aaaa##aaaa##aa###aaaaa#aaaaaaaaaaaa..",
    "..a##aaaa####aa########aa##aaaa##aaaa##aaa########aaaaaaaaaaaa..",
    "..a##aaaaa###aaa####a##aa##aaaa##aaaa##aaaa######aaaaaaaaaaaaa..",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2..",
    "..b44444444444444444444444444444444444444444444444444444444482..",
    "..b4...........ccccccccc....................................82..",
    "..b4...........##ccccccc....................................82..",
    "..b4...........##ccccccc....................................82..",
    "..b4...........##ccccccc....................................82..",
    "..b4...#####...##c####cc....................................82..",
    "..b4..#######..########c....................................82..",
    "..b4.......##..###ccc###....................................82..",
    "..b4..#######..##ccccc##....................................82..",
    "..b4.########..##ccccc##....................................82..",
    "..b4.##....##..##ccccc##....................................82..",
    "..b4.##...###..###ccc###....................................82..",
    "..b4.########..########c....................................82..",
    "..b4..####.##..##c####cc....................................82..",
    "..b88888888888888888888888888888888888888888888888888888888882..",
    "..222222222222222222222222222222222222222222222222222222222222..",
    "................................................................",
    "................................................................",
};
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
const tTextRaster kTimeFieldBesideItsLabel = {
    "............................................................................................................................",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".aaaaa####aaaaaaaaaaaaaaaaaaaaaaaaaaaab44444444444444aaaaaaaaaa444444444444444444444444444444444444444444444444444444444482.",
    ".aaaaa####aaaaaaa##aaaaaaaaaaaaaaaaaaab4.............aaaaaaaaaa..........................................................82.",
    ".aaaaa####aaaaaaa##aaaaaaaaaaaaaaaaaaab4.............aaaaaaaaaa..........................................................82.",
    ".aaaa##aa##aaaaa######aaaaaaaaaaaaaaaab4...#####.....#########a........#####.....########..........#####.......#####.....82.",
    ".aaaa##aa##aaaaa######aaaaaaaaaaaaaaaab4..#######....#########a.......#######....########.........#######.....#######....82.",
    ".aaa###aa###aaaaa##aaaaaaaaaaaaaaaaaaab4..##...##....aaaaaa###a.......##...##....##...............##...##.....##...##....82.",
    ".aaa##aaaa##aaaaa##aaaaaaaaaaaaaaaaaaab4.##.....##...aaaaaa##aa..##..##.....##...##..........##..##.....##...##.....##...82.",
    ".aaa########aaaaa##aaaaaaaaaaaaaaaaaaab4.##.....##...aaaaaa##aa..##..##.....##...#######.....##..##.....##...##.....##...82.",
    ".aa##########aaaa##aaaaaaaaaaaaaaaaaaab4.##.....##...aaaaa##aaa..##..##.....##...########....##..##.....##...##.....##...82.",
    ".aa##aaaaaa##aaaa##aaaaaaaaaaaaaaaaaaab4.##.....##...aaaaa##aaa......##.....##...#.....###.......##.....##...##.....##...82.",
    ".aa##aaaaaa##aaaa#####aaaaaaaaaaaaaaaab4.##.....##...aaaa##aaaa......##.....##..........##.......##.....##...##.....##...82.",
    ".a##aaaaaaaa##aaaa####aaaaaaaaaaaaaaaab4.##.....##...aaaa##aaaa......##.....##..........##.......##.....##...##.....##...82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4..##...##....aaa##aaaaa..##...##...##....#.....###...##...##...##.....##...##....82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4..#######....aaa##aaaaa..##...#######....########....##...#######.....#######....82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4...#####.....aa###aaaaa..##....#####......######.....##....#####.......#####.....82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4.............aaaaaaaaaa..........................................................82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4.............aaaaaaaaaa..........................................................82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4.............aaaaaaaaaa..........................................................82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab4.............aaaaaaaaaa..........................................................82.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab888888888888888888888888888888888888888888888888888888888888888888888888888888888882.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2222222222222222222222222222222222222222222222222222222222222222222222222222222222222.",
    "............................................................................................................................",
};
// clang-format on

class EditFieldImageTest : public ControlImageTest {
 protected:
  tEntryCharSetsScope sets_;
};

// The label above the box, the cursor on the second letter.
TEST_F(EditFieldImageTest, TextFieldWithItsLabelAbove) {
  NewCanvas(64, 38);
  tTextField f(PackPoint(2, 2), PackPoint(60, 34), canvas_, true);
  f.SetLabel(Utf8("Name"));
  f.SetText(Utf8("ab"));
  f.SetFocus(true);
  f.SetEditing(true);
  f.OnRight(true);
  DrawClipped(f, true);
  EXPECT_RASTER(Read(), kTextFieldEditing);
}

// The box alone: with the focus it gets a ring just outside the control.
TEST_F(EditFieldImageTest, NumberFieldBoxAlone) {
  NewCanvas(52, 30);
  tNumberField f(PackPoint(3, 3), PackPoint(46, 24), canvas_, false);
  f.SetFormat(0, 999, 0, false);
  f.SetValue(42);
  f.SetFocus(true);
  f.SetEditing(true);
  f.OnRight(true);
  f.OnRight(true);
  DrawClipped(f, true);
  EXPECT_RASTER(Read(), kNumberFieldEditing);
}

// The label beside the box (caption percent on), in an inactive dialog.
TEST_F(EditFieldImageTest, TimeFieldBesideItsLabel) {
  NewCanvas(124, 24);
  tTimeField f(PackPoint(1, 1), PackPoint(122, 22), canvas_, false);
  f.SetValueFont(kControlFont);
  f.SetCaptionPercent(true, 30);
  f.SetLabel(Utf8("At"));
  f.SetText(Utf8("07:05:00"));
  f.SetFocus(true);
  f.SetEditing(true);
  f.OnRight(true);
  DrawClipped(f, false);
  EXPECT_RASTER(Read(), kTimeFieldBesideItsLabel);
}

}  // namespace
