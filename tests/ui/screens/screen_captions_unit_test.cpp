// Titles and the captions of first controls as a person sees them, on the
// whole unit: each screen's title band and the caption of its focused first
// control read black on white (the highlight reversed), also on a screen
// opened after the Screen settings, whose swatches borrow the colour of
// those bands; lists without a caption show no empty band above their rows;
// one-line number fields carry their label beside the box, not over it.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "kernel/position.h"
#include "screen_captions_golden.h"
#include "ui/screens/aviation/aviation_options.h"
#include "ui/screens/aviation/e6b_screens.h"
#include "ui/screens/aviation/vnav_screen.h"
#include "ui/screens/kit/screen_kit.h"
#include "ui/screens/setup/data_viewer_screen.h"
#include "ui/screens/setup/gps_alarms_screen.h"
#include "ui/screens/setup/system_screens_golden.h"
#include "ui/screens/setup/system_settings_screens.h"
#include "ui/screens/setup_screen_steps.h"
#include "unit_pictures.h"

namespace screen_captions_unit_test {
namespace {

using app::testing::tUnitRun;
using namespace setup_steps;

constexpr int32_t kScreenItem = 2;  // of the Main Menu
constexpr int32_t kSoundsItem = 3;
constexpr int32_t kAviationFamily = 4;
constexpr int32_t kAviationMode = 2;

struct tBand {
  int x, y, width, height;
};

struct tCaptionCase {
  const char* name;
  int32_t family;  // the model (screens_kit::ModelWith)
  int32_t mode;    // the page manager's unit mode
  bool afterScreen;
  // Dialog ids of the page manager; Screen and Sounds open from the Main
  // Menu.
  int32_t window;
  tBand band;
  const std::vector<std::string>* golden;
};

const tCaptionCase kCases[] = {
    // "Contrast", the focused slider's caption, drawn after the swatches.
    {"ScreenContrast",
     0,
     0,
     false,
     ui::screens::setup::kScreenSettingsWindow,
     {60, 22, 62, 13},
     &kScreenContrastCaption},
    // Under the Main Menu's rows: the title band and "Key Press Sounds".
    {"SoundsAfterScreen",
     0,
     0,
     true,
     ui::screens::setup::kSoundsWindow,
     {3, 43, 62, 34},
     &kSoundsTitleAndFirstBox},
    // No title of its own: the first box's caption.
    {"GpsAlarmsAfterScreen",
     0,
     0,
     true,
     ui::screens::setup::kGpsAlarmsWindow,
     {9, 13, 62, 16},
     &kGpsAlarmsFirstBox},
    {"AviationAlarmsAfterScreen",
     kAviationFamily,
     kAviationMode,
     true,
     ui::screens::aviation::kAviationAlarmsWindow,
     {3, 3, 62, 34},
     &kAviationAlarmsTitleAndFirstBox},
    // The first rows right under the title, without an empty band.
    {"Language",
     0,
     0,
     false,
     ui::screens::setup::kLanguageWindow,
     {8, 16, 62, 20},
     &kLanguageFirstRow},
    {"DataViewer",
     0,
     0,
     false,
     ui::screens::setup::kDataViewerOverlaysWindow,
     {4, 20, 62, 20},
     &kDataViewerFirstRow},
    // "Heading:" beside its box.
    {"WindHeading",
     kAviationFamily,
     kAviationMode,
     false,
     ui::screens::aviation::kWindWindow,
     {4, 20, 80, 21},
     &kWindHeadingField},
};

void PrintTo(const tCaptionCase& c, std::ostream* out) {
  *out << c.name;
}

bool Open(tUnitRun& unit, int32_t window) {
  if (window == ui::screens::setup::kScreenSettingsWindow)
    return ChooseFromMainMenu(unit, {kScreenItem});
  if (window == ui::screens::setup::kSoundsWindow) return ChooseFromMainMenu(unit, {kSoundsItem});
  return screens_kit::OpenById(unit, 1, window);
}

// EXIT until only the page is left.
void BackToPage(tUnitRun& unit) {
  for (int i = 0; i < 4 && Front(unit).id != 0 && unit.Running(); ++i) Key(unit, tUnitRun::kExit);
}

class ScreenCaptionsUnit : public ::testing::TestWithParam<tCaptionCase> {};

TEST_P(ScreenCaptionsUnit, TitleAndFirstCaptionReadAsTheyShould) {
  const tCaptionCase& c = GetParam();
  tUnitRun unit(screens_kit::ModelWith(c.family));
  screens_kit::StorePageSettings(unit, false, c.mode);
  ASSERT_TRUE(unit.Start());
  if (c.afterScreen) {
    ASSERT_TRUE(Open(unit, ui::screens::setup::kScreenSettingsWindow));
    BackToPage(unit);
  }
  ASSERT_TRUE(Open(unit, c.window));
  ASSERT_EQ(Front(unit).id, c.window);
  app::testing::SteadyScreen(unit);
  EXPECT_TRUE(screens_kit::MatchesGolden(
      screens_kit::ScreenBand(unit, c.band.x, c.band.y, c.band.width, c.band.height), *c.golden,
      c.name));
  EXPECT_EQ(unit.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenCaptionsUnit, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<tCaptionCase>& info) {
                           return info.param.name;
                         });

// The calculator's one-line fields need a destination to be editable: the
// labels stand beside their boxes and the Before/After field shows its
// arrows and value without a caption band over them.
TEST(ScreenCaptionsUnit, TheVerticalNavigationFieldsCarryTheirLabelsBeside) {
  tUnitRun unit(screens_kit::ModelWith(kAviationFamily));
  screens_kit::StorePageSettings(unit, false, kAviationMode);
  const std::vector<int16_t> slots =
      screens_kit::SeedWaypoints(unit, {{"DEST", kernel::GeoToMercator({0.7, -1.5})}});
  ASSERT_EQ(slots.size(), 1u);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  ASSERT_TRUE(screens_kit::GoToWaypointSlot(unit, slots[0]));
  ASSERT_TRUE(unit.Settle());
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, ui::screens::aviation::kVnavWindow));
  ASSERT_EQ(Front(unit).id, ui::screens::aviation::kVnavWindow);
  app::testing::SteadyScreen(unit);
  EXPECT_TRUE(screens_kit::MatchesGolden(screens_kit::ScreenBand(unit, 12, 92, 70, 21),
                                         kVnavRateField, "kVnavRateField"));
  EXPECT_TRUE(screens_kit::MatchesGolden(screens_kit::ScreenBand(unit, 12, 192, 70, 21),
                                         kVnavBeforeAfterField, "kVnavBeforeAfterField"));
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace screen_captions_unit_test
