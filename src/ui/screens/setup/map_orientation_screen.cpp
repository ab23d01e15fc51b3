/*
 * Shows the map orientations as radio buttons and stores a choice as soon as its button is
 * checked. The up and down keys move the focus and then replay the enter key on the newly focused
 * button, so a choice made by moving takes the same route as one made with enter. OnControlChanged
 * then saves it for one pane or both and refreshes the display. It depends on the pane and the
 * options that Init has loaded.
 */
#include "ui/screens/setup/map_orientation_screen.h"

#include <new>

#include "host/model_table.h"
#include "map/map_settings.h"
#include "ui/controls/buttons.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_services.h"
#include "ui/screens/setup/map_setup_texts.h"
#include "ui/screens/setup/setup_common.h"

namespace ui::screens::setup {

namespace {

using namespace map_setup_texts;

constexpr int16_t kWidth = 122;
constexpr int16_t kHeight = 115;
// Without "Heading Up" the window ends this far below "Course Up".
constexpr int16_t kMarginBelow = 5;
// The model feature word of the sensor property.
constexpr int kSensorFeatureWord = 2;

// The first three indexes double as stored orientation values: Init turns the record's value into
// an index and OnControlChanged does the reverse. They must stay equal to the orientation
// constants. The fourth has no stored value of its own.
enum : int16_t {
  kNorthUpChoice = 0,
  kTrackUpChoice = 1,
  kCourseUpChoice = 2,
  kHeadingUpChoice = 3,
};
// Top and height of the "Course Up" row in the template below, which it has to follow. With the
// margin of 5 the shortened window is 89 high instead of 115.
constexpr int16_t kCourseUpBottom = 68 + 16;

constexpr tDialogItem kOrientationTemplate[] = {
    ScreenItem(kKindRadioButton, kNorthUpChoice, 0, 1, kNoLink, kNoLink, 3, 20, 114, 16,
               kNorthUpLabel),
    ScreenItem(kKindRadioButton, kTrackUpChoice, 0, 2, kNoLink, kNoLink, 3, 44, 114, 16,
               kTrackUpLabel),
    ScreenItem(kKindRadioButton, kCourseUpChoice, 1, 3, kNoLink, kNoLink, 3, 68, 114, 16,
               kCourseUpLabel),
    ScreenItem(kKindRadioButton, kHeadingUpChoice, 2, 3, kNoLink, kNoLink, 3, 92, 114, 16,
               kHeadingUpLabel),
    TitleItem(4, kMapOrientationTitle),
};

bool IsChecked(const tDialog& dialog, int16_t index) {
  const tRadioButton* button = dialog.ControlAs<tRadioButton>(index);
  return button && button->IsChecked();
}

// The compass overlay stays only on a map that faces the track.
void Orient(tMapPageOptions& options, int32_t orientation) {
  options.orientation = orientation;
  if (orientation != kTrackUp) options.compassOverlay = false;
}

}  // namespace

tMapOrientationScreen::tMapOrientationScreen(const tWindowArgs& a) : tDialog(a, kWidth, kHeight) {}

void tMapOrientationScreen::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kOrientationTemplate);
}

void tMapOrientationScreen::Init() {
  if (!GetModelFeature(kSensorFeatureWord)) {
    if (tControl* heading = ControlAt(kHeadingUpChoice)) heading->SetVisible(false);
    SetWindowRect(X(), Y(), kWidth, kCourseUpBottom + kMarginBelow);
  }
  pane_ = MenuServices().ActiveMapPane() == 1 ? 1 : 0;
  LoadMapPageOptions(pane_, options_);
  const int32_t orientation = options_.orientation;
  // A stored value outside the three choices checks no button and leaves the focus where it was,
  // so the cast never produces the index of a control that does not belong to an orientation.
  if (orientation >= kNorthUp && orientation <= kCourseUp) {
    const int16_t index = static_cast<int16_t>(orientation);
    if (tRadioButton* button = ControlAs<tRadioButton>(index)) button->SetChecked(true);
    SetFocusIndex(index);
  }
}

void tMapOrientationScreen::ChooseFocused(bool press) {
  // Only the press of a key chooses; its release does nothing, so one keystroke makes one choice.
  if (!press) return;
  tDialog::OnEnter(false);
  tDialog::OnEnter(true);
}

void tMapOrientationScreen::OnUp(bool press) {
  // The base class moves the focus first, and the choice then applies to the new button. In the
  // other order the button being left would be chosen.
  tDialog::OnUp(press);
  ChooseFocused(press);
}

void tMapOrientationScreen::OnDown(bool press) {
  tDialog::OnDown(press);
  ChooseFocused(press);
}

void tMapOrientationScreen::OnControlChanged(int16_t index) {
  // A button that is not checked, or does not exist, saves nothing; only the one now checked does.
  if (!IsChecked(*this, index)) return;
  const int32_t orientation = index == kHeadingUpChoice ? options_.orientation : index;
  uint8_t both = 0;
  map::LoadMapFlag(both);
  if (both) {
    for (int16_t pane = 0; pane < 2; ++pane) {
      tMapPageOptions options;
      // Each pane's own options are loaded and changed, so the two pages keep their other
      // differences.
      LoadMapPageOptions(pane, options);
      Orient(options, orientation);
      SaveMapPageOptions(pane, options);
    }
  } else {
    Orient(options_, orientation);
    SaveMapPageOptions(pane_, options_);
  }
  tGroupManagerClient().Refresh();
}

tDialog* MakeMapOrientationScreen(const tWindowArgs& args) {
  return new (std::nothrow) tMapOrientationScreen(args);
}

}  // namespace ui::screens::setup
