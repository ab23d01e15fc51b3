#pragma once
// tParallelPortMmcCard: the MMC card (storage/mmc_card.h) in a card reader on
// the PC's parallel port, the device in slot 0 of the device table. The
// reader is driven bit by bit through the port's data register:
//   bit 0    data to the card, inverted;
//   bits 1-2 the card's select code (2 for instance 0, 4 for the others);
//   bit 7    the clock: each bit is written with bit 7 set, then clear;
//   data in  bit 5 of the register read back, inverted;
// bytes most significant bit first.
//
// The port is one for the program (tParallelPort). On Linux it is the
// parallel-port device "/dev/parport<n-1>" for port n, claimed exclusively
// through the kernel's ppdev interface under the user's own permissions; a
// port another program holds is "in use". Nothing is started or installed
// to reach it. In its place an emulated card reader may hold an image file
// as its card (storage/mmc_card_model.h), set in the emulator settings file:
//
//   [CARD READER]
//   Port=1
//   Image=/home/me/card.img
//   WriteProtected=0
//
// Context: transfers run under the device lock only.

#include <cstdint>
#include <memory>
#include <string>

#include "storage/mmc_card.h"

#include "storage/layer.h"

namespace storage {

inline constexpr const char* kCardReaderSection = "CARD READER";

// A parallel port's data register.
class tParallelPort {
 public:
  virtual ~tParallelPort() = default;
  virtual void Write(uint8_t value) = 0;
  virtual uint8_t Read() = 0;
};

// Results of opening the port.
enum tPortOpenResult : int32_t {
  kPortOpened = 0,
  kPortBadNumber = 1,
  kPortInUse = 2,
  kPortCannotOpen = 3,
};

// Opens port n (1 or 2) as the program's port, closing any other first.
int32_t OpenParallelPort(int n);
// Puts a port of the caller's (an emulated reader) in the program's place.
void AttachParallelPort(std::unique_ptr<tParallelPort> port);
void CloseParallelPort();
bool ParallelPortOpen();

struct tCardReaderSettings {
  int port = 1;
  std::string image;
  bool writeProtected = false;
};
tCardReaderSettings CardReaderSettingsFrom(const char* iniPath);

class tParallelPortMmcCard : public tMmcCard {
 public:
  static constexpr uint8_t kClockBit = 0x80;
  static constexpr uint8_t kDataInBit = 0x20;

  // Opens the port the program's settings name (or the emulated reader's)
  // at its first use: the device table is built before the program knows
  // its settings file.
  tParallelPortMmcCard(int16_t instance, int16_t deviceIndex);
  // Leaves the program's port as it is (tests attach their own).
  tParallelPortMmcCard(int16_t instance, int16_t deviceIndex, bool openPort);
  ~tParallelPortMmcCard() override;

  uint8_t SelectCode() const { return selectCode_; }
  // What opening the port gave at construction.
  int32_t OpenResult() const {
    OpenPortFromSettings();
    return openResult_;
  }

  int32_t SendCommand(const uint8_t* frame, int length) override;
  int32_t SendIdle(int bytes, bool select) override;
  int32_t ReceiveBytes(uint8_t* buffer, int length, int32_t pollLimit) override;
  int32_t SendDataBlock(const uint8_t* data, int length) override;
  int32_t WaitReady(int32_t start, int32_t limit) override;
  void SetClock(int32_t hz) override {}
  void SetPower(bool on) override {}
  bool IsTransportOpen() const override {
    OpenPortFromSettings();
    return ParallelPortOpen();
  }

 private:
  // Once: the port (or the emulated reader) the settings file names.
  void OpenPortFromSettings() const;

  void SendByte(uint8_t byte, bool select);
  uint8_t ReceiveByte();
  bool DataIn();

  uint8_t selectCode_;
  mutable bool portPending_ = false;
  mutable int32_t openResult_ = kPortCannotOpen;
  mutable bool ownsPort_ = false;
};

}  // namespace storage
