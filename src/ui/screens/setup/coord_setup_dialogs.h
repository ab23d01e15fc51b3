#pragma once
// The two set-up screens the Coordinate System screen opens over itself for
// the systems that need parameters: Configure Loran TD (window (1, 2034))
// and Configure Map Fix (window (1, 2030)). Each saves record 17 in memory
// and refreshes every window when it closes; the Coordinate System screen
// commits the record when it closes.
//
// Configure Loran TD chooses the chain (by GRI) and two secondaries. A
// close checks them: the same letter twice, or a letter the chain does not
// have, keeps the screen open behind an error box whose "Cancel" leaves
// without storing anything.
//
// Configure Map Fix sets the map scale and the origin, chosen through
// Select Point with the request "Set As Origin"; a new origin shows at once
// and is stored only on the close. While it is open a primary "Map Fix"
// system is replaced by Degrees/Minutes (the origin is shown in it); the
// primary system is put back exactly once, however the screen goes: its
// close, a "Cancel" answer, or its window taken down with the others.
//
// Context: the windows' event handling, on the compositor's task, under
// the window's lock; the origin callback on the task that runs the chosen
// action, under this screen's lock.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "positioning/coord_context.h"
#include "positioning/coord_settings.h"
#include "ui/framework/dialog.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kLoranWindow = 2034;
inline constexpr int32_t kMapFixWindow = 2030;

// The Map Fix scale field's largest value.
inline constexpr int32_t kMaximumMapFixScale = 999999;

class tLoranDialog : public tDialog {
 public:
  explicit tLoranDialog(const tDialogRef& parent);

  void Create() override;
  void Init() override;
  void OnChildResult(int16_t answer) override;
  void Close() override;

 private:
  // The error of the lists' choice, empty when it is valid.
  tString ChoiceError() const;

  tDialogControls<4> controls_;
  tCoordSettings settings_;
};

class tMapFixDialog : public tDialog {
 public:
  explicit tMapFixDialog(const tDialogRef& parent);

  void Create() override;
  void Init() override;
  void OnChildResult(int16_t answer) override;
  void OnButtonPressed(int16_t index) override;
  void Close() override;
  void OnHide() override;

  // The request's point callback: the chosen position becomes the origin
  // shown (the name is not used).
  static void TakeOrigin(tHandleTargetPtr owner, tMercatorPos position, tString name);

 private:
  void ShowOrigin(const tMercatorPos& origin);
  // Puts the remembered primary system back into the record as it stands,
  // unless that happened already.
  void RestorePrimary();

  tDialogControls<7> controls_;
  tCoordSettings settings_;
  tCoordContext working_;
  int32_t primary_ = 0;
  bool restored_ = false;
};

}  // namespace ui::screens::setup
