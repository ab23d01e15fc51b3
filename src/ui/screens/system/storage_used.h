#pragma once
// The storage used gauge (tStorageUsedDialog, window (1, 18), "Check Free
// Storage"): a small pop-up with a bar gauge of how full the unit's record
// store is, in whole percent, halves rounded away from zero. No control
// takes the focus; EXIT closes it.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock.

#include <cstdint>

#include "ui/framework/page_manager.h"
#include "ui/screens/system/card_dialog.h"
#include "ui/screens/system/layer.h"

namespace ui::screens::system {

inline constexpr int32_t kStorageUsedWindow = 18;

// The gauge's percent of a used fraction (capped to 0 .. 1).
int16_t StorageUsedPercent(float fraction);

class tStorageUsedDialog : public tTemplateDialog<4> {
 public:
  enum : int16_t { kTitle = 0, kGauge = 1, kEmpty = 2, kFull = 3 };
  static constexpr int16_t kWidth = 160;
  static constexpr int16_t kHeight = 67;

  explicit tStorageUsedDialog(const tWindowArgs& args);
  void Init() override;
};

tDialog* MakeStorageUsed(const tWindowArgs& args);

}  // namespace ui::screens::system
