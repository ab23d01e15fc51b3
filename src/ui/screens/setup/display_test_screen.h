#pragma once
// The display test (tDisplayTestDialog, window (1, 14), which the LCDTEST
// start opens) and the display test page (tDisplayTestPage, window (0, 1),
// the one window of the test layout): a factory screen that fills the
// display with one of four test patterns (UP and DOWN step through them,
// MENU goes back to the first), switches the backlight (ENT) and tunes the
// LCD's display adjustment with LEFT and RIGHT while the contrast setting is
// held at 10. The page opens the screen over itself, and again each time it
// is left.
//
// Context: the windows' event handling, on the compositor's task, under the
// window's lock. The tuning step and the key latches are shared by every
// display test screen of the program's run.

#include <cstdint>

#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kDisplayTestWindow = 14;
inline constexpr int32_t kDisplayTestPage = 1;
inline constexpr int32_t kFirstTestPattern = 1;
inline constexpr int32_t kLastTestPattern = 4;
// The display adjustment stays strictly inside +-300.
inline constexpr int16_t kDisplayAdjustLimit = 300;

// Pattern 4's 32 x 32 tile at animation count: row r's mask is 0xFF turned
// right by (count + r) mod 32 within 32 bits; a set bit k is black at column
// k, the rest white.
uint32_t MovingBandMask(uint16_t count, int row);

// The tuning shared by all display test screens: the step of the arrow keys
// (3, 6, 9, 12 while a key is held) and the direction of the last one.
struct tDisplayTuning {
  int16_t step = 0;
  int16_t direction = 0;  // 1 LEFT, -1 RIGHT, 0 none
};
// One arrow press: the step grows (or restarts at 3 after a turn) and the
// adjustment moves by it unless that would reach the limit. The new
// adjustment.
int16_t TuneDisplayAdjust(tDisplayTuning& tuning, int16_t adjustment, bool left);

class tDisplayTestDialog : public tDialog {
 public:
  // Dialog 14, from the page manager.
  explicit tDisplayTestDialog(const tWindowArgs& args);
  // Over the test page, which is told when the screen is left.
  explicit tDisplayTestDialog(const tDialogRef& page);

  void Create() override;
  void Init() override;
  void Refresh() override;
  void OnSystemEvent(int32_t type) override;
  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;
  void OnEnter(bool press) override;
  void OnExit(bool press) override;
  void OnMenuKey(bool press) override;
  void OnPagesKey(bool) override {}
  void OnZoomInKey(bool) override {}
  void OnZoomOutKey(bool) override {}
  void Paint() override;

  int32_t Pattern() const { return pattern_; }

 private:
  void Start();
  void ShowPattern(int32_t pattern);
  void Tune(bool press, bool left);
  void PaintPattern(tCanvas& canvas);
  void PaintMovingBand(tCanvas& canvas);

  tDialogControls<1> controls_;
  int32_t pattern_ = 2;
  bool notifyParent_ = false;
  uint16_t counter_ = 0;
  bool backlight_ = true;
};

class tDisplayTestPage : public tDialog {
 public:
  explicit tDisplayTestPage(const tWindowArgs& args);

  void Init() override;
  // Media polling resumed, and a display test screen opened over the page.
  void Reopen();

 private:
  int16_t counter_ = 0;
};

tDialog* MakeDisplayTestDialog(const tWindowArgs& args);
tDialog* MakeDisplayTestPage(const tWindowArgs& args);

}  // namespace ui::screens::setup
