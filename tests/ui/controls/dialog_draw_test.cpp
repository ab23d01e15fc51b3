// The test dialog drawing its controls: each clipped to its rectangle, the
// focused one's help beside it when help is shown.

#include <gtest/gtest.h>

#include "control_image_fixture.h"
#include "dialog_harness.h"
#include "ui/controls/buttons.h"

using namespace ui::controls;

namespace {

// Pixels outside the rectangle that are not background.
int InkOutside(const tTextRaster& r, const tRect& rect) {
  int n = 0;
  for (int y = 0; y < static_cast<int>(r.size()); ++y)
    for (int x = 0; x < static_cast<int>(r[y].size()); ++x)
      if (r[y][x] != '.' && (x < rect.x1 || x > rect.x2 || y < rect.y1 || y > rect.y2)) ++n;
  return n;
}

TEST_F(ControlImageTest, HelpIsDrawnBesideTheFocusedControlOnly) {
  for (bool withHelp : {false, true}) {
    NewCanvas(180, 240);
    tTestDialog dialog(canvas_);
    auto* box = dialog.Add(new tCheckBox(PackPoint(10, 100), PackPoint(60, 16), canvas_));
    box->SetText(tString::FromText("On"));
    if (withHelp) box->SetHelpText(tString::FromText("Shows the track"));
    dialog.SetShowHelp(true);
    dialog.Draw();
    const int outside = InkOutside(Read(), box->GetRect());
    if (withHelp) {
      EXPECT_GT(outside, 0);
    } else {
      EXPECT_EQ(outside, 0) << "an empty help text draws no box";
    }
  }
}

TEST_F(ControlImageTest, ControlsDrawOnlyInsideTheirRectangles) {
  // A caption far wider than its box is clipped at the box's edge.
  NewCanvas(100, 30);
  tTestDialog dialog(canvas_);
  auto* box = dialog.Add(new tCheckBox(PackPoint(2, 2), PackPoint(30, 16), canvas_));
  box->SetText(tString::FromText("Overlong caption"));
  dialog.Draw();
  EXPECT_EQ(InkOutside(Read(), box->GetRect()), 0);
}

}  // namespace
