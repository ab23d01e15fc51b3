#pragma once
// "Transfer My Data" (tTransferDataDialog, window (1, 2045)): all user data
// (waypoints, routes, icons and trails) saved to a ".usr" file on the card
// or loaded back from one, through the find runner's export and import
// (DataSearch commands 61 and 62), with their progress in a gauge and their
// result in a box.
//
// The screen asks the direction first (and draws nothing of its own until
// answered); without a card it says so and closes. A save name is refused
// before anything is asked of the card when it is empty, holds a blank, or
// the card's own rule refuses it. Overwriting an existing file asks first;
// "Yes" does not erase it, since the export replaces the file only once the
// new one is whole, so a failed save keeps the old file. A load reads the
// file from the device it was listed on. A transfer whose start could not be
// posted is reported at once and leaves the screen free; while one runs EXIT
// cannot leave the screen.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock; the find runner's values are read under its lock.

#include <cstdint>
#include <vector>

#include "kernel/string.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/system/card_dialog.h"
#include "ui/screens/system/layer.h"

namespace ui::screens::system {

inline constexpr int32_t kTransferDataWindow = 2045;
// Waypoints 1, routes 2, icons 4, trails 8.
inline constexpr int16_t kTransferSections = 15;
inline constexpr int32_t kTransferNoticeMs = 5000;

// Whether a typed save name (without ".usr") may go to the card: not empty,
// no blank, and legal on the device with its extension.
bool IsSaveNameAllowed(int16_t device, const tString& name);

class tTransferDataDialog : public tTemplateDialog<6> {
 public:
  enum : int16_t { kFileList = 0, kFileName = 1, kLoad = 2, kSave = 3, kTitle = 4, kGauge = 5 };

  explicit tTransferDataDialog(const tWindowArgs& args);

  void Init() override;
  void Paint() override;
  void OnUpdate() override;
  void OnButtonPressed(int16_t index) override;
  void OnChildResult(int16_t result) override;
  void OnSystemEvent(int32_t type) override;
  void OnExit(bool press) override;

 private:
  void ChooseDirection(bool load);
  void StartSave();
  void StartLoad(const tString& name, int16_t device);
  void ShowGauge(tUiText label);
  void TransferEnded();
  void EnableButtons();

  bool questionPending_ = true;
  bool load_ = false;
  bool busy_ = false;
  bool overwritePending_ = false;
  int16_t cardFound_ = 0;
  int16_t listed_ = 0;
  int16_t device_ = -1;
  int32_t existingFile_ = -1;
  tString fileName_;
  int16_t saveSections_ = kTransferSections;
  int16_t saveDevice_ = -1;
  // The device of each listed file.
  std::vector<int16_t> listDevices_;
};

tDialog* MakeTransferData(const tWindowArgs& args);

}  // namespace ui::screens::system
