#pragma once
// The software update page (tSoftwareUpdateDialog, page (0, 2), the page of
// layout 0 of group 5 that the serial data link shows when a transfer
// starts): the state of the link's receiver in texts and a gauge, and the
// user data request to the PC. It alone draws the update screen: the link
// is bound without a canvas of its own.
//
// ENT sends the request packet AA 55 07 00 00 00 00 00 and its CRC-8 to
// serial port 1 once; EXIT clears that latch (and leaves the page open).
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock; the link's state is a copy taken under the system lock, the
// find runner's progress is read under its lock.

#include <array>
#include <cstdint>

#include "kernel/string.h"
#include "navigation/data_link.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/system/card_dialog.h"
#include "ui/screens/system/layer.h"

namespace ui::screens {

inline constexpr int32_t kSoftwareUpdatePage = 2;
inline constexpr int16_t kUpdateRequestPort = 1;
inline constexpr int32_t kUpdateRequestNoticeMs = 3000;

// The 9-byte user data request packet.
std::array<uint8_t, 9> UserDataRequestPacket();

// What the page shows for a receiver state (the first rule that holds).
struct tUpdateLines {
  tString main;
  tString second;
  int32_t mainFont = 10;
  bool receiving = false;
  // -1: the gauge keeps its value.
  int32_t gauge = -1;
};
// dataSeen, writing and loading are the page's flags.
tUpdateLines UpdateLinesFor(const navigation::tLinkStatus& status, bool dataSeen, bool writing,
                            bool loading);

class tSoftwareUpdateDialog : public tCardDialog<4> {
 public:
  enum : int16_t { kTitle = 0, kLine1 = 1, kLine2 = 2, kGauge = 3 };

  explicit tSoftwareUpdateDialog(const tWindowArgs& args);

  void Init() override;
  void Paint() override;
  void OnSystemEvent(int32_t type) override;
  void OnEnter(bool press) override;
  void OnExit(bool press) override;
  void OnUp(bool press) override { Click(press); }
  void OnDown(bool press) override { Click(press); }
  void OnLeft(bool press) override { Click(press); }
  void OnRight(bool press) override { Click(press); }
  void OnPagesKey(bool press) override { Click(press); }
  void OnMenuKey(bool press) override { Click(press); }
  void OnWaypointKey(bool press) override { Click(press); }
  void OnZoomInKey(bool press) override { Click(press); }
  void OnZoomOutKey(bool press) override { Click(press); }

 private:
  void Click(bool press) {
    if (press) PlayKeyClick();
  }

  bool requestSent_ = false;
  bool dataSeen_ = false;
  bool writing_ = false;
  bool loading_ = false;
};

tDialog* MakeSoftwareUpdate(const tWindowArgs& args);

}  // namespace ui::screens
