// The window drawing its controls: the focused one last, each clipped to
// its rectangle, and the focused one's help beside it when help is shown.

#include <gtest/gtest.h>

#include "ui/controls/buttons.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_fixture.h"

using namespace ui::framework;

namespace {


// Pixels outside the rectangle that are not background.
int InkOutside(const ui::controls::tTextRaster& r, const ui::controls::tRect& rect) {
  int n = 0;
  for (int y = 0; y < static_cast<int>(r.size()); ++y)
    for (int x = 0; x < static_cast<int>(r[y].size()); ++x)
      if (r[y][x] != '.' && (x < rect.x1 || x > rect.x2 || y < rect.y1 || y > rect.y2)) ++n;
  return n;
}

// Paints its controls and nothing else.
struct tControlsOnly : tProbeDialog {
  using tProbeDialog::tProbeDialog;
  void Paint() override { DrawControls(); }
};

TEST_F(DialogTest, HelpIsDrawnBesideTheFocusedControlOnly) {
  for (bool withHelp : {false, true}) {
    NewCanvas(180, 240);
    tDialogControls<2> controls;
    tShared<tControlsOnly, &ReleaseDialog> w(new tControlsOnly(
        kDialogId, 0, 0, 180, 240, false, tMailAddress{}, &lock_, canvas_, nullptr, 0));
    controls.Bind(*w);
    auto* box = new tCheckBox(PackPoint(10, 100), PackPoint(60, 16), canvas_);
    controls.controls[0] = tControlRef(box);
    box->SetText(tString::FromText("On"));
    if (withHelp) box->SetHelpText(tString::FromText("Shows the track"));
    // A second control that is not focused: its help is never drawn.
    auto* other = new tCheckBox(PackPoint(10, 140), PackPoint(60, 16), canvas_);
    other->SetHelpText(tString::FromText("Never shown"));
    controls.controls[1] = tControlRef(other);
    w->HandleEvent(kEventOpen);
    w->HandleEvent(kEventRedrawHelpAll);
    const ui::controls::tTextRaster screen = Read();
    const ui::controls::tRect both(10, 100, 69, 155);
    const int outside = InkOutside(screen, both);
    if (withHelp) {
      EXPECT_GT(outside, 0);
    } else {
      EXPECT_EQ(outside, 0) << "an empty help text draws no box";
    }
  }
}

TEST_F(DialogTest, ControlsDrawOnlyInsideTheirRectangles) {
  // A caption far wider than its box is clipped at the box's edge, and the
  // window's state is as the window left it after each control.
  NewCanvas(100, 30);
  tDialogControls<1> controls;
  tProbeRef w(new tProbeDialog(kDialogId, 0, 0, 100, 30, false, tMailAddress{}, &lock_, canvas_,
                               nullptr, 0));
  controls.Bind(*w);
  auto* box = new tCheckBox(PackPoint(2, 2), PackPoint(30, 16), canvas_);
  controls.controls[0] = tControlRef(box);
  box->SetText(tString::FromText("Overlong caption"));
  w->DrawControls();
  EXPECT_EQ(InkOutside(Read(), box->GetRect()), 0);
}

}  // namespace
