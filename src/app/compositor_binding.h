#pragma once
// The window compositor's seams, bound by the static set-up:
//
// - tCompositorPort: the EventGenerator's timers and blink phase, the user
//   data store's CommitAll, the storage manager's media notices, the demo
//   mode and the serial settings, all of later subsystems than the
//   compositor's;
// - tWindowManagerPort: the Alarms service's way to the compositor (its
//   ready flag, the UI language, opening and closing alarm windows);
// - host::tUnitControl: the emulator window's way into the unit (closing the
//   window powers the unit off, a screen copy asks for a redraw);
// - navigation::tWindowUpdatePort: the EventGenerator's update requests
//   after a broadcast;
// - tPagesWindowPort: the pages window's count of focusable windows and the
//   navigation state's map item;
// - userdata::tTransferModePort: the end of the data transfer mode after a
//   user data image came in over a serial port.

#include "app/layer.h"
#include "host/unit_link.h"
#include "kernel/service_ports.h"
#include "navigation/event_generator.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/pages_dialog.h"
#include "userdata/transfer_image.h"

namespace app {

class tCompositorBinding final : public ui::framework::tCompositorPort,
                                 public tWindowManagerPort,
                                 public host::tUnitControl,
                                 public navigation::tWindowUpdatePort,
                                 public ui::framework::tPagesWindowPort,
                                 public userdata::tTransferModePort {
 public:
  // tCompositorPort
  void StartOneShotTimer(int32_t delayMs, int16_t tag, tMailAddress address) override;
  void StartPeriodicTimer(int32_t periodMs, tMailAddress address) override;
  bool BlinkPhase() override;
  void PowerDown() override;
  void CommitAll() override;
  void ListenForMedia(tMailAddress address) override;
  bool DemoMode() override;
  void StoreTestSerialSettings(int32_t sentenceMask, bool commit) override;
  void ClearCardIconShown() override;
  bool TakeCardIcon(int16_t& image, int16_t& x, int16_t& y) override;
  void EraseRecordStore() override;
  // The storage manager's card icon drawer.
  static void DrawCardIcon(int16_t image);

  // tWindowManagerPort
  bool Ready() override;
  int32_t LanguageIndex() override;
  void OpenWindow(int32_t kind, int32_t id) override;
  void CloseWindow(int32_t kind, int32_t id) override;

  // host::tUnitControl, on the window thread: both post a request, which
  // needs the system lock only (no task switch inside the window thread's
  // own bracket).
  void RequestPowerOff() override;
  void RequestRedraw(int32_t level) override;

  // navigation::tWindowUpdatePort
  void RequestUpdate(tMailAddress from, int16_t kind) override;

  // ui::framework::tPagesWindowPort: the navigation state's map item.
  bool HasMapItem() override;
  int16_t CountFocusableWindows() override;

  // userdata::tTransferModePort: test mode 0 (the command line's too),
  // alarms on, the tests flag cleared and committed, the model's page group
  // active with its first layout current, and the compositor started again.
  void LeaveTransferMode() override;
};

}  // namespace app
