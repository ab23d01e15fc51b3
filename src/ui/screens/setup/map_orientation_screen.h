#pragma once
// The Map Orientation pop-up (window (1, 2017), from the menu items "Map
// Orientation" and "Compass Orientation"): which way the active map page
// faces, the orientation of its map page options (record 30). Moving the
// focus to a choice chooses it at once.
//
// Each choice is saved (and so committed) at once: for the active page, or
// for both pages while "Change Both Maps" (record 28) is set; the compass
// overlay is switched off unless the map faces the track. "Heading Up",
// offered only by models with the sensor property, has no orientation of
// its own: choosing it keeps the stored one (and still saves it).
//
// Context: the window's event handling, on the compositor's task, under
// its lock.

#include <cstdint>

#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "map/map_settings.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kMapOrientationWindow = 2017;

class tMapOrientationScreen : public tDialog {
 public:
  explicit tMapOrientationScreen(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnControlChanged(int16_t index) override;

 private:
  // The focused choice, taken as ENT takes it.
  void ChooseFocused(bool press);

  tDialogControls<5> controls_;
  int16_t pane_ = 0;
  tMapPageOptions options_;
};

tDialog* MakeMapOrientationScreen(const tWindowArgs& args);

}  // namespace ui::screens::setup
