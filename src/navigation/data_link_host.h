#pragma once
// The data link's unit side on the real ports: port 1 of the host's serial
// ports, the SerialServer's reservation, the find runner's serial transfers.
// The window system binds the update page and canvas when it has them.

#include <cstdint>

#include "host/serial_ports.h"
#include "navigation/data_link.h"
#include "navigation/find_runner.h"
#include "navigation/layer.h"
#include "positioning/serial_server.h"

namespace navigation {

class tSerialLinkHost : public tDataLinkHost {
 public:
  using tClock = uint32_t (*)();
  using tTestMode = int32_t (*)();
  using tShowPage = void (*)();

  tSerialLinkHost(host::tSerialPorts& ports, tSerialServer* server, tFindRunner* finds, tClock clock,
                  tTestMode testMode)
      : ports_(ports), server_(server), finds_(finds), clock_(clock), testMode_(testMode) {}

  void BindUpdatePage(tShowPage show, tLinkScreen* screen) {
    showPage_ = show;
    screen_ = screen;
  }

  void SetPortsReserved(bool reserved) override;
  bool OpenLinkPort(int32_t baud, host::tSerialReceiveFn receive, void* context) override;
  void CloseLinkPort() override;
  bool WriteLink(const uint8_t* bytes, int32_t count) override;
  void ConfigureLink(int32_t baud) override;
  uint32_t NowMs() override { return clock_ ? clock_() : 0; }
  bool TestMode() override { return testMode_ && testMode_() != 0; }
  void SendUserData() override;
  void ReceiveUserData(const uint8_t* bytes, int32_t count) override;
  void ShowUpdatePage() override {
    if (showPage_) showPage_();
  }
  tLinkScreen* UpdateScreen() override { return screen_; }

 private:
  host::tSerialPorts& ports_;
  tSerialServer* server_;
  tFindRunner* finds_;
  tClock clock_;
  tTestMode testMode_;
  tShowPage showPage_ = nullptr;
  tLinkScreen* screen_ = nullptr;
};

}  // namespace navigation
