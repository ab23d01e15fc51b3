#pragma once
// tPagesDialog: the pages window, window id (1, 1), opened by PAGES on a
// page. It shows the ModeServer's modes as tabs and the pages of the
// current mode as a list; UP and DOWN show the previous and next page of the
// mode, LEFT and RIGHT switch mode, each at once (the compositor shows the
// page). With one mode it acts as DOWN and closes before it is drawn, so
// PAGES simply steps through the page ring; with several on a model of the
// main-group flag it acts as LEFT and closes. PAGES inside it moves the
// active window of a page with several focusable windows.
//
// What it needs of later subsystems comes through tPagesWindowPort; unbound,
// no map item is selected and the page has no focusable window.

#include <cstdint>

#include "ui/framework/dialog.h"
#include "ui/framework/layer.h"
#include "ui/framework/mode_server.h"
#include "ui/framework/page_manager.h"

namespace ui::framework {

// The window the hidden key sequence asks for; the factory builds nothing
// for it.
inline constexpr tWindowId kHiddenSequenceWindowId{kDialogWindowKind, 1014};
// The page DOWN passes over while no map item is selected ("Two Maps").
inline constexpr int32_t kTwoMapsLayout = 4;

class tPagesWindowPort {
 public:
  virtual ~tPagesWindowPort() = default;
  // The navigation state holds a map item.
  virtual bool HasMapItem() = 0;
  // The compositor's count of focusable windows on the page shown.
  virtual int16_t CountFocusableWindows() = 0;
};
void SetPagesWindowPort(tPagesWindowPort* port);

class tPagesDialog : public tDialog {
 public:
  static constexpr int16_t kTop = 68;
  static constexpr int16_t kExtraHeight = 36;
  static constexpr int16_t kTabHeight = 31;

  // 1 x 1 at (0, 0) until Init places it; focusable; ends resize mode.
  explicit tPagesDialog(const tWindowArgs& args);

  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;
  void OnEnter(bool press) override;
  void OnExit(bool press) override;
  void OnPagesKey(bool press) override;
  void OnZoomInKey(bool press) override;
  void OnZoomOutKey(bool press) override;
  void OnWaypointKey(bool press) override;
  void SetupKeyRepeat() override;
  void Init() override;
  void Paint() override;

  int16_t CurrentMode() const { return mode_; }
  int16_t CurrentPage() const { return page_; }
  int32_t KeySequenceState() const { return keyState_; }
  bool SeveralWindows() const { return severalWindows_ != 0; }

 private:
  enum class tSequenceKey { kWaypoint, kZoomIn, kZoomOut };

  const tMode* Mode() const;
  // The page that is the group's current layout, or the first; then the
  // window placed for the mode.
  void SelectStoredPage();
  void Place();
  void ShowSelectedPage();
  void StepPage(int16_t step, bool passOverTwoMaps);
  void StepMode(int16_t step);
  void SequenceKey(bool press, tSequenceKey key);

  int16_t mode_ = -1;
  int16_t page_ = -1;
  uint8_t severalWindows_ = 0;
  int32_t keyState_ = 0;
};

}  // namespace ui::framework
