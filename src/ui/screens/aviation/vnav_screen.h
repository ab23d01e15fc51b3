#pragma once
// Vertical Navigation Calculator (window (1, 3005), menu item "Vertical
// Nav"): where to begin a climb or descent towards the destination being
// navigated, at a rate, from one altitude to another, reaching the second a
// distance before or after the destination. The settings are record 93,
// kept by the Navigation service; the status lines follow the profile the
// navigation state last heard of.
//
// It opens only while a destination is navigated: otherwise an error and
// the screen closes, storing nothing. "Off" pressed (or "On", through the
// same radio group) stores the switch and applies it at once; the fields
// can be changed only while VNAV is off and are stored, and committed, on
// EXIT. A profile that has ended switches the screen off.
//
// Context: the window's event handling, on the compositor's task, under its
// lock; the navigation state is read under the EventGenerator's lock, taken
// inside the window's.

#include <cstdint>

#include "kernel/time_settings.h"
#include "navigation/navigation_client.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/aviation/layer.h"

namespace ui::screens::aviation {

inline constexpr int32_t kVnavWindow = 3005;

class tVnavDialog : public tDialog {
 public:
  enum : int16_t {
    kOn = 0,
    kOff = 1,
    kRate = 2,
    kFrom = 3,
    kTo = 4,
    kBy = 5,
    kBeforeAfter = 6,
    kSwitchCaption = 7,
    kStatusLine1 = 8,
    kStatusLine2 = 9,
    kTitle = 10,
    kDestination = 12,
    kRateUnit = 13,
    kFromUnit = 14,
    kToUnit = 15,
    kByUnit = 16,
    kCount = 17,
  };
  // Entries of the Before/After field.
  enum : int16_t { kBefore = 0, kAfter = 1 };

  explicit tVnavDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnEnter(bool press) override;
  void OnUpdate() override;
  void OnControlChanged(int16_t index) override;
  void OnSystemEvent(int32_t type) override;
  void Close() override;

 private:
  void LoadUnits();
  void LoadAndShow();
  void SetFieldsEditable(bool on);
  bool OffChecked() const;
  void ReadFields();
  void ShowStatus();
  // The UP and DOWN rules of the Before/After field; false leaves the key
  // to the base.
  bool ArrowOnBeforeAfter(bool press, bool up);

  tDialogControls<kCount> controls_;
  tUnitsSettings units_;
  navigation::tVnavSettings settings_;
  bool loaded_ = false;
};

tDialog* MakeVnavDialog(const tWindowArgs& args);

}  // namespace ui::screens::aviation
