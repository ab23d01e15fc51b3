#pragma once
// tMmcCard: a MultiMediaCard spoken to in SPI mode, offered to the card block
// device (storage/card_device.h) as sectors. It builds command frames with
// their CRC7, reads R1 and R2 answers and data blocks with their start token
// and CRC16, brings the card out of its idle state, takes the geometry and
// timing from the card's CSD register and its identity from the CID, and
// retries failed transfers with a falling clock.
//
// The byte transport is a subclass's (the parallel-port card reader,
// storage/parallel_port_card.h): the transport operations below.
//
// Every failure is reported: a sector read that never succeeded gives null,
// a write that never succeeded gives false.
//
// Context: called under the device lock only.

#include <cstdint>

#include "storage/card_device.h"

#include "storage/layer.h"

namespace storage {

// CRC7 of a command frame (polynomial x^7 + x^3 + 1), in the low 7 bits.
uint8_t MmcCrc7(const uint8_t* bytes, int count);
// CRC16 of a data block (CCITT polynomial 0x1021, initial value 0).
uint16_t MmcCrc16(const uint8_t* bytes, int count);
// The 6-byte frame of a command: 0x40 + number, the argument most
// significant byte first, CRC7 << 1 | 1.
void MmcCommandFrame(uint8_t command, uint32_t argument, uint8_t (&frame)[6]);
// Bits hi..lo (hi - lo < 32) of a 128-bit register given most significant
// byte first.
uint32_t MmcRegisterBits(const uint8_t* reg, int hi, int lo);

// Results of the MMC layer.
enum tMmcResult : int32_t {
  kMmcOk = 0,
  kMmcDataError = 3,        // data CRC wrong or data not accepted
  kMmcNoStartToken = 4,
  kMmcIdle = 6,             // R1 bit 0
  kMmcParameterError = 7,   // bit 6
  kMmcAddressError = 8,     // bit 5
  kMmcEraseSequence = 9,    // bit 4
  kMmcCommandCrc = 10,      // bit 3
  kMmcIllegalCommand = 11,  // bit 2
  kMmcEraseReset = 12,      // bit 1
  kMmcBusyTimeout = 13,
  kMmcNoResponse = 14,
  kMmcPortClosed = 15,
  // From the second status byte of an R2 answer, bits 1..7.
  kMmcStatusFirst = 16,
  kMmcWriteProtect = 20,  // bit 5
};

// The result of an R1 answer byte: the first set bit from bit 0.
int32_t MmcR1Result(uint8_t r1);
// The result of an R2 status byte: the first set bit from bit 1; 0 when none.
int32_t MmcStatusResult(uint8_t status);

class tMmcCard : public tFatDevice {
 public:
  // Commands the unit sends.
  enum : uint8_t {
    kGoIdleState = 0,
    kSendOpCond = 1,
    kSendCsd = 9,
    kSendCid = 10,
    kSendStatus = 13,
    kReadSingleBlock = 17,
    kWriteBlock = 24,
    kClearWriteProtect = 29,
    kCrcOnOff = 59,
  };
  static constexpr uint8_t kStartToken = 0xFE;
  static constexpr int32_t kTransferClockHz = 20000000;
  static constexpr int32_t kLowestClockHz = 5000000;
  static constexpr int32_t kClockStepHz = 5000000;
  static constexpr int32_t kInitClockHz = 200000;
  static constexpr int kTries = 6;
  static constexpr int kProbesBeforeGivingUp = 10;
  static constexpr uint32_t kWakeMs = 5000;
  static constexpr int32_t kPowerUpMs = 100;

  tMmcCard(int16_t instance, int16_t deviceIndex);

  // --- The device ------------------------------------------------------------
  void Mount() override;
  void ProbeMedia() override;
  bool IsMediaPresent() override;
  int32_t GetMediaId() override;
  void GetCardInfo(tCardInfo& info) override;

  // --- Sectors ---------------------------------------------------------------
  void GetSectorCount(int32_t& count) override;
  int GetMaxReadSectors() const override { return 1; }
  int GetMaxWriteSectors() const override { return 1; }
  const uint8_t* ReadSectors(int32_t first, int count) override;
  bool WriteSectors(int32_t first, const uint8_t* data, int count) override;

  // --- Transport (the subclass's) ------------------------------------------------
  // Sends a command frame and reads its first answer byte (a transport that
  // reads it later gives kMmcOk).
  virtual int32_t SendCommand(const uint8_t* frame, int length) = 0;
  // Clocks bytes of 0xFF with the card selected or not.
  virtual int32_t SendIdle(int bytes, bool select) = 0;
  // Waits up to pollLimit bytes for a byte other than 0xFF, then reads
  // length bytes starting with it.
  virtual int32_t ReceiveBytes(uint8_t* buffer, int length, int32_t pollLimit) = 0;
  // The start token, the data, its CRC16, and the card's data response:
  // kMmcOk when accepted, else kMmcDataError.
  virtual int32_t SendDataBlock(const uint8_t* data, int length) = 0;
  // Waits while the card holds its data line low, counting from start up to
  // limit; kMmcBusyTimeout when it stays low.
  virtual int32_t WaitReady(int32_t start, int32_t limit) = 0;
  virtual void SetClock(int32_t hz) = 0;
  virtual void SetPower(bool on) = 0;
  // False while the transport cannot reach a card at all (a port that could
  // not be opened): the card is then not probed.
  virtual bool IsTransportOpen() const { return true; }

  // READ_SINGLE_BLOCK at a byte address: kMmcOk with data one past the start
  // token in the block buffer.
  int32_t ReadCardBlock(uint32_t address, const uint8_t*& data);
  // WRITE_BLOCK at a byte address, then SEND_STATUS.
  int32_t WriteCardBlock(uint32_t address, const uint8_t* data);
  // Brings the card out of the idle state; false when it does not come.
  bool Initialise();
  // Reads the CSD and takes the card's geometry and timing from it.
  bool ReadCsd();

  // --- State, for tests and diagnostics -------------------------------------------
  int32_t BlockCount() const { return blockCount_; }
  int16_t ReadBlockLength() const { return readBlockLength_; }
  int16_t WriteBlockLength() const { return writeBlockLength_; }
  int32_t ReadTimeout() const { return readTimeout_; }
  int32_t WriteFactor() const { return writeFactor_; }
  bool IsPowered() const { return powered_; }
  bool IsReady() const { return ready_; }
  uint32_t WakeDeadline() const { return wakeDeadline_; }
  int32_t Clock() const { return clock_; }
  // The program-wide count of failed probes.
  static int32_t FailedProbes();
  static void ResetFailedProbes();

 protected:
  // The time and a pause (ms); the subclass or a test may stand in.
  virtual uint32_t NowMs() const;
  virtual void Pause(int32_t ms);

 private:
  // One command exchange: frame, 8 idle bytes selected, `answer` bytes of
  // answer (the first within 64 bytes), the card's busy time, and unless
  // keepSelected 24 idle bytes deselected. The R1 byte's result.
  int32_t Command(uint8_t command, uint32_t argument, uint8_t* answer, int answerBytes,
                  bool keepSelected);
  // A data block of n data bytes after a command's R1 of 0: start token,
  // data, CRC16, into the block buffer (or into out).
  int32_t ReceiveDataBlock(uint8_t* out, int n);
  int32_t SendStatus(uint8_t& status);
  int32_t ReadRegister(uint8_t command, uint8_t (&reg)[16]);
  void LowerClock();

  int32_t blockCount_ = 0;
  int16_t readBlockLength_ = 0;
  int16_t writeBlockLength_ = 0;
  int32_t readTimeout_ = 16000;
  int32_t writeFactor_ = 32;
  bool powered_ = false;
  uint32_t wakeDeadline_ = 0;
  bool ready_ = false;
  int32_t clock_ = kTransferClockHz;
};

}  // namespace storage
