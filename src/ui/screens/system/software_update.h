#pragma once
// The software update page (tSoftwareUpdateDialog, page (0, 2), the page of
// layout 0 of group 5 that the serial data link shows when a transfer
// starts): the state of the link's receiver in texts and a gauge, and the
// user data request to the PC. It alone draws the update screen: the link
// is bound without a canvas of its own.
//
// In loader mode (made over Browse Files for the chipset's firmware) it runs
// the two-stage download on serial port 1 instead: the loader at 38400
// baud, then the image at 115200 in packets of at most 65536 bytes, each
// answered "Y" by the chipset within 20 s (compared by signed tick
// difference, so the tick's wrap does not matter). It polls at every
// repaint, and repaints on a 100 ms EventGenerator timer of its own. The
// port's receive routine only stores the byte. At the end, or on the
// time-out, the serial ports go back to the user's settings and the screen
// closes.
//
// ENT sends the request packet AA 55 07 00 00 00 00 00 and its CRC-8 to
// serial port 1 once; EXIT clears that latch (and leaves the page open).
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock; the link's state is a copy taken under the system lock, the
// find runner's progress is read under its lock.

#include <array>
#include <cstdint>
#include <vector>

#include "kernel/string.h"
#include "navigation/data_link.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/system/card_dialog.h"
#include "ui/screens/system/image_sending.h"
#include "ui/screens/system/layer.h"

namespace ui::screens::system {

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

// The loader download's packets: "$$$$?", the bytes, and the two low bytes
// of their 32-bit sum, low byte first.
inline constexpr int32_t kLoaderPacketBytes = 65536;
inline constexpr int32_t kLoaderPacketTimeoutMs = 20000;
inline constexpr int32_t kLoaderPollMs = 100;
std::vector<uint8_t> LoaderPacket(const uint8_t* bytes, int32_t size);
// The first stage: "S", 0, the loader's size (big-endian), its bytes, four
// zero bytes.
std::vector<uint8_t> LoaderStage(const uint8_t* bytes, int32_t size);

class tSoftwareUpdateDialog : public tTemplateDialog<4> {
 public:
  enum : int16_t { kTitle = 0, kLine1 = 1, kLine2 = 2, kGauge = 3 };

  explicit tSoftwareUpdateDialog(const tWindowArgs& args);
  // Loader mode.
  tSoftwareUpdateDialog(const tDialogRef& parent, tWholeFile loader, tWholeFile image);
  void Close() override;
  // Taken down by others (all windows closed): the download ends there.
  void OnHide() override;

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

  void StartDownload();
  void SendPacket();
  void PollLoader();
  // Ends the download: the ports back, the timer stopped, the screen closed.
  void EndDownload();

  bool loaderMode_ = false;
  tWholeFile loader_;
  tWholeFile image_;
  int32_t sent_ = 0;
  int32_t packetSize_ = 0;
  uint32_t lastPoll_ = 0;
  uint32_t deadline_ = 0;
  bool timerStarted_ = false;
  bool ended_ = false;
  bool requestSent_ = false;
  bool dataSeen_ = false;
  bool writing_ = false;
  bool loading_ = false;
};

tDialog* MakeSoftwareUpdate(const tWindowArgs& args);
// The loader-mode screen over parent; it starts the download at once.
void OpenLoaderScreen(tDialog& parent, tWholeFile loader, tWholeFile image);

}  // namespace ui::screens::system
