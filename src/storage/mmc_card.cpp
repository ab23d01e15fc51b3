/*
 * Runs a memory card in SPI mode over virtual transport operations and offers its blocks as
 * sectors. ProbeMedia powers and resets the card, and IsMediaPresent polls it until it is ready.
 * ReadCsd, run from Mount, sets the block lengths without which GetSectorCount reports nothing and
 * the sector calls refuse. Commands go out through Command, and incoming blocks pass the CRC check
 * in ReceiveDataBlock. Failed sector transfers are repeated, with a restart or a cleared write
 * protection in between, and clock_ and the block buffer are shared by these calls.
 */
#include "storage/mmc_card.h"

#include <cmath>
#include <cstring>

#include "kernel/task.h"
#include "platform/clock.h"
#include "storage/flash_manager.h"

namespace storage {

namespace {

// Failed probes in a row, for all cards of the program.
int32_t gFailedProbes = 0;

constexpr int kFrameBytes = 6;
constexpr int kRegisterBytes = 16;
constexpr int32_t kAnswerPollBytes = 64;
constexpr int32_t kReadyLimit = 10000;
constexpr int kIdleAfterFrame = 8;
constexpr int kIdleToDeselect = 24;
constexpr int kIdleBeforeCommand = 100;
constexpr int kIdleAfterReady = 1024;
constexpr int kInitIdleBytes = 10000;
constexpr int kInitTries = 10;
constexpr int kOpCondPolls = 400;
constexpr int kPresencePolls = 5;
// A transfer longer than this shows the card activity mark.
constexpr int kActivityBytes = 32;

// TAAC's time value, by its code; code 0 is reserved and taken as 1.0.
constexpr double kTaacMantissa[16] = {1.0, 1.0, 1.2, 1.3, 1.5, 2.0, 2.5, 3.0,
                                      3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 7.0, 8.0};

}  // namespace

// Takes the message from the top bit of each byte. When the incoming bit differs from the CRC's
// bit 6, 0x09 (x^3 + 1) is folded in. The single byte 0x01 gives 0x09.
uint8_t MmcCrc7(const uint8_t* bytes, int count) {
  uint8_t crc = 0;
  for (int i = 0; i < count; ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      const uint8_t in = (bytes[i] >> bit) & 1;
      const uint8_t top = (crc >> 6) & 1;
      crc = static_cast<uint8_t>((crc << 1) & 0x7F);
      if (in ^ top) crc ^= 0x09;
    }
  }
  return crc;
}

uint16_t MmcCrc16(const uint8_t* bytes, int count) {
  uint16_t crc = 0;
  for (int i = 0; i < count; ++i) {
    crc ^= static_cast<uint16_t>(bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
  }
  return crc;
}

void MmcCommandFrame(uint8_t command, uint32_t argument, uint8_t (&frame)[6]) {
  frame[0] = static_cast<uint8_t>(0x40 | (command & 0x3F));
  frame[1] = static_cast<uint8_t>(argument >> 24);
  frame[2] = static_cast<uint8_t>(argument >> 16);
  frame[3] = static_cast<uint8_t>(argument >> 8);
  frame[4] = static_cast<uint8_t>(argument);
  // Comes last because it covers the five bytes above. Command 0 with argument 0 has the CRC7
  // 0x4A, and 0x4A << 1 | 1 gives the final byte 0x95.
  frame[5] = static_cast<uint8_t>(MmcCrc7(frame, 5) << 1 | 1);
}

uint32_t MmcRegisterBits(const uint8_t* reg, int hi, int lo) {
  uint32_t value = 0;
  for (int bit = hi; bit >= lo; --bit) {
    // Bit 127 is the top bit of reg[0]. Bits 83..80 fall in byte (127 - 83) / 8 = 5 with shifts 3
    // to 0, the low half of reg[5].
    const int byte = (127 - bit) / 8;
    const int shift = bit % 8;
    value = value << 1 | ((reg[byte] >> shift) & 1u);
  }
  return value;
}

int32_t MmcR1Result(uint8_t r1) {
  // Bits 0..6 in the order they are tested.
  static constexpr int32_t kByBit[7] = {kMmcIdle,          kMmcEraseReset,   kMmcIllegalCommand,
                                        kMmcCommandCrc,    kMmcEraseSequence, kMmcAddressError,
                                        kMmcParameterError};
  // The lowest set bit wins: 0x05 gives kMmcIdle although the illegal-command bit is set too, so
  // the polling loops go on while a card is idle.
  for (int bit = 0; bit < 7; ++bit) {
    if (r1 & (1 << bit)) return kByBit[bit];
  }
  return kMmcOk;
}

int32_t MmcStatusResult(uint8_t status) {
  for (int bit = 1; bit < 8; ++bit) {
    if (status & (1 << bit)) return kMmcStatusFirst + bit - 1;
  }
  return kMmcOk;
}

int32_t tMmcCard::FailedProbes() {
  return gFailedProbes;
}

void tMmcCard::ResetFailedProbes() {
  gFailedProbes = 0;
}

tMmcCard::tMmcCard(int16_t instance, int16_t deviceIndex)
    : tFatDevice(instance, deviceIndex, kCardKind) {}

uint32_t tMmcCard::NowMs() const {
  return platform::TickCount();
}

void tMmcCard::Pause(int32_t ms) {
  // On a task the others run meanwhile; elsewhere (start-up, tools) the
  // thread waits.
  if (CurrentTask()) {
    TaskDelay(ms);
  } else {
    platform::SleepMs(static_cast<uint32_t>(ms));
  }
}

// ===========================================================================
// Exchanges

int32_t tMmcCard::Command(uint8_t command, uint32_t argument, uint8_t* answer, int answerBytes,
                          bool keepSelected) {
  uint8_t frame[kFrameBytes];
  MmcCommandFrame(command, argument, frame);
  int32_t result = SendCommand(frame, kFrameBytes);
  if (result == kMmcOk) {
    SendIdle(kIdleAfterFrame, true);
    result = ReceiveBytes(answer, answerBytes, kAnswerPollBytes);
    if (result == kMmcPortClosed) {
      // nothing more can be said
    } else if (result != kMmcOk) {
      result = kMmcNoResponse;
    } else {
      // The R1 byte is judged once the card's busy time is over, and a busy timeout outranks it.
      result = WaitReady(0, kReadyLimit) == kMmcBusyTimeout ? kMmcBusyTimeout : MmcR1Result(answer[0]);
    }
  }
  // keepSelected holds only for kMmcOk. With any other result, idle included, the card is
  // deselected here, so a caller can return at once on an error.
  if (!keepSelected || result != kMmcOk) SendIdle(kIdleToDeselect, false);
  return result;
}

int32_t tMmcCard::ReceiveDataBlock(uint8_t* out, int n) {
  if (n > kActivityBytes && gFlash.Built()) gFlash->ShowCardIcon(tFlashManager::kCardActivityImage);
  // One token byte, n data bytes and two CRC bytes: n = 512 makes 515, with the CRC in out[513]
  // and out[514]. The caller's buffer must hold them all.
  const int total = n + 3;
  int32_t result = ReceiveBytes(out, total, readTimeout_);
  if (result == kMmcPortClosed) {
    SendIdle(kIdleToDeselect, false);
    return result;
  }
  // The card is deselected before the data is judged, so that SendStatus below starts a
  // transaction of its own.
  WaitReady(0, kReadyLimit);
  SendIdle(kIdleToDeselect, false);
  if (result == kMmcOk && out[0] == kStartToken) {
    const uint16_t sent = static_cast<uint16_t>(out[n + 1] << 8 | out[n + 2]);
    return MmcCrc16(out + 1, n) == sent ? kMmcOk : kMmcDataError;
  }
  // An error token (or nothing) in place of the data: the card tells why.
  uint8_t status = 0;
  SendStatus(status);
  return kMmcNoStartToken;
}

int32_t tMmcCard::SendStatus(uint8_t& status) {
  uint8_t answer[2] = {0xFF, 0xFF};
  const int32_t result = Command(kSendStatus, 0, answer, 2, false);
  status = answer[1];
  return result;
}

int32_t tMmcCard::ReadRegister(uint8_t command, uint8_t (&reg)[16]) {
  uint8_t r1 = 0xFF;
  int32_t result = Command(command, 0, &r1, 1, true);
  if (result != kMmcOk) return result;
  uint8_t block[kRegisterBytes + 3];
  result = ReceiveDataBlock(block, kRegisterBytes);
  if (result == kMmcOk) std::memcpy(reg, block + 1, kRegisterBytes);
  return result;
}

int32_t tMmcCard::ReadCardBlock(uint32_t address, const uint8_t*& data) {
  data = nullptr;
  uint8_t* buffer = BlockBuffer();
  // GetSectorCount sizes the buffer. Without room for the block and its 3 framing bytes no command
  // is sent.
  if (readBlockLength_ <= 0 || !buffer || BlockBufferBytes() < readBlockLength_ + 3) {
    return kMmcParameterError;
  }
  uint8_t r1 = 0xFF;
  int32_t result = Command(kReadSingleBlock, address, &r1, 1, true);
  if (result != kMmcOk) return result;
  result = ReceiveDataBlock(buffer, readBlockLength_);
  if (result == kMmcOk) data = buffer + 1;
  return result;
}

int32_t tMmcCard::WriteCardBlock(uint32_t address, const uint8_t* data) {
  uint8_t r1 = 0xFF;
  int32_t result = Command(kWriteBlock, address, &r1, 1, true);
  if (result != kMmcOk) return result;
  SendIdle(kIdleAfterFrame, true);
  result = SendDataBlock(data, writeBlockLength_);
  SendIdle(kIdleToDeselect, false);
  uint8_t status = 0;
  // A card may accept the block and still report a failure, such as write protection, only in its
  // status. The transfer's own error is returned first, then a failed status command, then the
  // status bits.
  const int32_t asked = SendStatus(status);
  if (result != kMmcOk) return result;
  if (asked != kMmcOk) return asked;
  return MmcStatusResult(status);
}

void tMmcCard::LowerClock() {
  // From 20 MHz the steps are 15, 10 and 5 MHz, where it stays. clock_ keeps the lowered value for
  // later sectors until ReadCsd sets it back.
  clock_ = clock_ - kClockStepHz < kLowestClockHz ? kLowestClockHz : clock_ - kClockStepHz;
  SetClock(clock_);
}

// ===========================================================================
// Card start-up

bool tMmcCard::Initialise() {
  SetClock(kInitClockHz);
  SendIdle(kInitIdleBytes, true);
  uint8_t r1 = 0xFF;
  for (int i = 0; i < kInitTries; ++i) {
    SendIdle(kIdleBeforeCommand, false);
    int32_t result = Command(kGoIdleState, 0, &r1, 1, false);
    // Only the idle answer shows that the reset took. A card that then answers with an error, or
    // is still idle after 400 polls, is reset again. The transfer clock returns only on success.
    if (result != kMmcIdle) continue;
    for (int poll = 0; poll < kOpCondPolls && result == kMmcIdle; ++poll) {
      result = Command(kSendOpCond, 0, &r1, 1, false);
    }
    if (result == kMmcOk) {
      SetClock(clock_);
      return true;
    }
  }
  return false;
}

void tMmcCard::ProbeMedia() {
  // A reader that cannot be reached is not woken every second.
  if (!IsTransportOpen()) return;
  SetClock(kInitClockHz);
  if (powered_) return;
  SetPower(true);
  Pause(kPowerUpMs);
  SendIdle(kIdleBeforeCommand, false);
  uint8_t r1 = 0xFF;
  const int32_t result = Command(kGoIdleState, 0, &r1, 1, false);
  // Idle is the normal answer to a reset, so it passes beside kMmcOk. The first ten failures in a
  // row leave powered_ false. The next one falls through to the code below, and IsMediaPresent
  // gives the verdict.
  if (result != kMmcOk && result != kMmcIdle && gFailedProbes < kProbesBeforeGivingUp) {
    ++gFailedProbes;
    return;
  }
  gFailedProbes = 0;
  powered_ = true;
  wakeDeadline_ = NowMs() + kWakeMs;
}

bool tMmcCard::IsMediaPresent() {
  if (!powered_) return false;
  uint8_t r1 = 0xFF;
  int32_t result = kMmcNoResponse;
  for (int i = 0; i < kPresencePolls; ++i) {
    SendIdle(kIdleBeforeCommand, false);
    result = Command(kSendOpCond, 0, &r1, 1, false);
    if (result != kMmcIdle) break;
  }
  if (result == kMmcOk || result == kMmcIdle) {
    // The signed difference stays right when the millisecond count wraps: a deadline of 0x10 and a
    // time of 0xFFFFFFF0 give -32, not yet due.
    if (static_cast<int32_t>(NowMs() - wakeDeadline_) >= 0) powered_ = false;
  } else {
    powered_ = false;
  }
  if (result == kMmcOk) {
    SendIdle(kIdleAfterReady, false);
    ready_ = true;
    return true;
  }
  // A card still idle before its deadline keeps its power, so that later calls can go on polling
  // it.
  if (!powered_) SetPower(false);
  ready_ = false;
  return false;
}

bool tMmcCard::ReadCsd() {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (attempt > 0) Initialise();
    // Cleared first, so that a failed attempt leaves no earlier geometry behind and GetSectorCount
    // reports 0.
    blockCount_ = 0;
    readBlockLength_ = 0;
    writeBlockLength_ = 0;
    uint8_t r1 = 0xFF;
    if (Command(kCrcOnOff, 1, &r1, 1, false) != kMmcOk) continue;
    uint8_t csd[kRegisterBytes];
    if (ReadRegister(kSendCsd, csd) != kMmcOk) continue;

    const uint32_t readBits = MmcRegisterBits(csd, 83, 80);
    const uint32_t writeBits = MmcRegisterBits(csd, 25, 22);
    // Block lengths the card block device can use: 32 to 2048 bytes.
    if (readBits < 5 || readBits > 11 || writeBits > 11) continue;
    const int32_t readLength = 1 << readBits;
    const int32_t writeLength = 1 << writeBits;
    const uint32_t cSize = MmcRegisterBits(csd, 73, 62);
    const uint32_t cSizeMult = MmcRegisterBits(csd, 49, 47);
    const uint32_t nsac = MmcRegisterBits(csd, 111, 104);
    const double taac = kTaacMantissa[MmcRegisterBits(csd, 118, 115)] *
                        std::pow(10.0, static_cast<int>(MmcRegisterBits(csd, 114, 112)) - 9);
    // A write length code of 0 gives 1 and is taken as the read length below. Any other mismatch
    // fails the attempt.
    if (writeLength != readLength && writeLength != 1) continue;

    readBlockLength_ = static_cast<int16_t>(readLength);
    writeBlockLength_ = static_cast<int16_t>(writeLength == 1 ? readLength : writeLength);
    blockCount_ = static_cast<int32_t>((cSize + 1) << (cSizeMult + 2));
    // This is the poll limit for the start of a data block. A TAAC of 1.5 ms with NSAC 1 gives
    // 1000 + 10 * 3000 = 31000.
    readTimeout_ = static_cast<int32_t>(nsac * 1000 + 10 * std::lround(taac * 2000000.0));
    writeFactor_ = 1 << MmcRegisterBits(csd, 28, 26);
    clock_ = kTransferClockHz;
    SetClock(clock_);
    return true;
  }
  SetPower(false);
  Pause(kPowerUpMs);
  return false;
}

void tMmcCard::Mount() {
  ReadCsd();
  tFatDevice::Mount();
}

void tMmcCard::GetSectorCount(int32_t& count) {
  sectorSize_ = readBlockLength_;
  count = readBlockLength_ > 0 ? blockCount_ : 0;
  // The buffer is replaced only when its size differs, and a failed allocation shows as a device
  // without sectors.
  if (count > 0 && BlockBufferBytes() != readBlockLength_ + 3 &&
      !AllocateBlockBuffer(readBlockLength_ + 3)) {
    count = 0;
  }
  sectorCount_ = count;
}

// ===========================================================================
// Sectors

const uint8_t* tMmcCard::ReadSectors(int32_t first, int count) {
  if (count != 1 || first < 0 || readBlockLength_ <= 0) return nullptr;
  // The card takes a 32-bit byte address. With 512-byte blocks sector 8388607 is the last that
  // fits, and the 64-bit product lets 8388608 be refused instead of wrapping to 0.
  const uint64_t address = uint64_t{static_cast<uint32_t>(first)} * static_cast<uint32_t>(readBlockLength_);
  if (address > 0xFFFFFFFFu) return nullptr;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const uint8_t* data = nullptr;
    const int32_t result = ReadCardBlock(static_cast<uint32_t>(address), data);
    if (result == kMmcOk) return data;
    // The clock is lowered before Initialise, which then returns to the new clock_. Starting at 20
    // MHz, the six tries run at 20, 15, 15, 10, 10 and 5 MHz.
    if (attempt % 2 == 0) LowerClock();
    if (attempt + 1 < kTries && !Initialise()) return nullptr;
  }
  // Never zeros in place of data: the reader is told the read failed.
  return nullptr;
}

bool tMmcCard::WriteSectors(int32_t first, const uint8_t* data, int count) {
  if (count != 1 || first < 0 || !data || writeBlockLength_ <= 0) return false;
  const uint64_t address = uint64_t{static_cast<uint32_t>(first)} * static_cast<uint32_t>(readBlockLength_);
  if (address > 0xFFFFFFFFu) return false;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const int32_t result = WriteCardBlock(static_cast<uint32_t>(address), data);
    if (result == kMmcOk) return true;
    // Protection is no transfer fault, so it is cleared and the block sent again without a
    // restart. If the card goes on refusing, the tries run out.
    if (result == kMmcWriteProtect) {
      uint8_t r1 = 0xFF;
      Command(kClearWriteProtect, static_cast<uint32_t>(address), &r1, 1, false);
    } else if (!Initialise()) {
      return false;
    }
  }
  return false;
}

// ===========================================================================
// Identity

int32_t tMmcCard::GetMediaId() {
  if (!IsTransportOpen()) return -1;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (attempt > 0) Initialise();
    uint8_t cid[kRegisterBytes];
    if (ReadRegister(kSendCid, cid) != kMmcOk) continue;
    const int32_t serial = static_cast<int32_t>(MmcRegisterBits(cid, 39, 16));
    return serial == -1 ? 0 : serial;
  }
  // No serial could be read; one that was read is not returned as -1.
  return -1;
}

void tMmcCard::GetCardInfo(tCardInfo& info) {
  info.valid = false;
  uint8_t cid[kRegisterBytes];
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (attempt > 0 && !Initialise()) return;
    if (ReadRegister(kSendCid, cid) != kMmcOk) continue;
    info.manufacturer = static_cast<int32_t>(MmcRegisterBits(cid, 127, 104));
    tString name;
    for (int i = 0; i < 7; ++i) name.AppendChar(static_cast<char>(MmcRegisterBits(cid, 103 - 8 * i, 96 - 8 * i)));
    info.productName = name;
    info.hardwareRevision = static_cast<int16_t>(MmcRegisterBits(cid, 47, 44));
    info.firmwareRevision = static_cast<int16_t>(MmcRegisterBits(cid, 43, 40));
    const int32_t serial = static_cast<int32_t>(MmcRegisterBits(cid, 39, 16));
    info.serialNumber = serial == -1 ? 0 : serial;
    info.manufacturingMonth = static_cast<int16_t>(MmcRegisterBits(cid, 15, 12));
    // The four-bit year counts from 1997: code 8 is 2005, and the highest, 15, is 2012.
    info.manufacturingYear = static_cast<int16_t>(MmcRegisterBits(cid, 11, 8) + 1997);
    info.valid = true;
    return;
  }
}

}  // namespace storage
