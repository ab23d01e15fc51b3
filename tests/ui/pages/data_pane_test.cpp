// The data pane drawn on a canvas of its own over a navigation state the
// test sets: the off-course value's side letter, the small A or P over M of
// a 12-hour time, the CDI pane's "---" without a destination and its bar
// with one, and the battery pane's title.
#include "ui/pages/data_pane.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data_field_fixture.h"
#include "support/fake_settings_store.h"
#include "ui/controls/control_image_fixture.h"

namespace ui::pages {
namespace {

class DataPaneImage : public ui::controls::ControlImageTest {
 protected:
  DataPaneImage() { SetDataFieldState(&state_); }
  ~DataPaneImage() override { SetDataFieldState(nullptr); }

  ui::controls::tTextRaster Paint(int32_t window, int32_t kind, tString* title = nullptr) {
    params_ = tWindowParams{0, 0, kind};
    tWindowArgs args;
    args.id = tWindowId{kPageWindowKind, window};
    args.width = 90;
    args.height = 44;
    args.params = &params_;
    args.canvas = NewCanvas(90, 44);
    tDataPane pane(args);
    pane.display.timeFormat = kTime12Hour;
    pane.Paint();
    if (title) *title = pane.Title();
    return Read();
  }

  // The columns where two pictures differ: first and last.
  static std::pair<int, int> DiffColumns(const ui::controls::tTextRaster& a,
                                         const ui::controls::tTextRaster& b) {
    int first = 1000, last = -1;
    for (size_t y = 0; y < a.size(); ++y)
      for (size_t x = 0; x < a[y].size(); ++x)
        if (a[y][x] != b[y][x]) {
          first = std::min(first, static_cast<int>(x));
          last = std::max(last, static_cast<int>(x));
        }
    return {first, last};
  }

  void Navigating() {
    state_.navigation.fix = true;
    state_.navigation.navigating = true;
    state_.navigation.timeValid = true;
    state_.navigation.cdiScale = 0.5;
  }

  kernel::tFakeSettingsStore store_;
  tFakeDataFieldState state_;
  tWindowParams params_{};
};

TEST_F(DataPaneImage, ANegativeOffCourseShowsItsMagnitudeAndASeparateL) {
  Navigating();
  state_.navigation.crossTrack = -0.25;
  const auto left = Paint(kValuePaneWindow, kOffCourseField);
  state_.navigation.crossTrack = 0.25;
  const auto right = Paint(kValuePaneWindow, kOffCourseField);
  // The side letter at the right margin differs (the digits may take
  // another size beside a narrower letter).
  const auto [first, last] = DiffColumns(left, right);
  ASSERT_LE(first, last);
  EXPECT_GT(last, 60);
}

TEST_F(DataPaneImage, APmTimeGetsASmallPOverMAtItsRight) {
  Navigating();
  state_.navigation.localTime = 12 * 3600 + 34 * 60 + 56;  // 12:34:56 PM
  const auto pm = Paint(kValuePaneWindow, kLocalTimeField);
  state_.navigation.localTime = 34 * 60 + 56;  // 12:34:56 AM
  const auto am = Paint(kValuePaneWindow, kLocalTimeField);
  const auto [first, last] = DiffColumns(pm, am);
  ASSERT_LE(first, last);
  EXPECT_GT(first, 60);
  // The M below is the same in both: the letters differ in the upper half.
  int lowest = -1;
  for (size_t y = 0; y < pm.size(); ++y)
    if (pm[y] != am[y]) lowest = static_cast<int>(y);
  EXPECT_LT(lowest, 16 + (44 - 16) / 2 + 4);
}

TEST_F(DataPaneImage, TheCdiPaneShowsDashesWithoutADestinationAndTheBarWithOne) {
  tString title;
  const auto idle = Paint(kCdiPaneWindow, kCdiField, &title);
  EXPECT_EQ(title.ToUtf8(), "CDI Graphic");
  Navigating();
  state_.navigation.crossTrack = 0.1;
  const auto bar = Paint(kCdiPaneWindow, kCdiField);
  EXPECT_NE(idle, bar);
  // A scale of 0 is the alarm screen's to give: the bar still draws.
  state_.navigation.cdiScale = 0;
  const auto pinned = Paint(kCdiPaneWindow, kCdiField);
  EXPECT_NE(pinned, bar);
}

tBatteryReading gBattery;
tBatteryReading Battery() {
  return gBattery;
}

TEST_F(DataPaneImage, TheBatteryPaneSaysWhetherItRunsOnExternalPowerAndGaugesTheReading) {
  SetBatteryQuery(&Battery);
  gBattery = {290, true, false};
  tString title;
  const auto full = Paint(kBatteryPaneWindow, kVoltageField, &title);
  EXPECT_EQ(title.ToUtf8().substr(title.ToUtf8().size() - 5), ": EXT");
  gBattery = {200, false, false};
  const auto empty = Paint(kBatteryPaneWindow, kVoltageField, &title);
  EXPECT_EQ(title.ToUtf8().substr(title.ToUtf8().size() - 5), ": BAT");
  EXPECT_NE(full, empty);
  SetBatteryQuery(nullptr);
}

}  // namespace
}  // namespace ui::pages
