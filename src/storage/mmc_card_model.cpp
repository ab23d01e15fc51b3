/*
 * Plays a memory card and the parallel port it is attached to, with a host image file as its
 * storage. tCardModelPort::Write turns port values into clock edges, and after eight bits hands
 * the byte to Take and fetches the next one from NextOut. Take gathers command frames and data
 * blocks for Execute and FinishWrite, which queue their replies in out_ and leave delays in busy_
 * and errors in status_. The constructor fits the geometry to the image once, and an image that
 * cannot be opened leaves no valid block address.
 */
#include "storage/mmc_card_model.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/thread.h"
#include "storage/mmc_card.h"

namespace storage {

namespace {

// Sets bits hi..lo of a 128-bit register (most significant byte first).
void PutBits(uint8_t* reg, int hi, int lo, uint32_t value) {
  for (int bit = lo; bit <= hi; ++bit) {
    const int byte = (127 - bit) / 8;
    const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
    if (value >> (bit - lo) & 1u) {
      reg[byte] |= mask;
    } else {
      reg[byte] &= static_cast<uint8_t>(~mask);
    }
  }
}

// Data error tokens and data responses.
constexpr uint8_t kOutOfRangeToken = 0x08;
constexpr uint8_t kDataAccepted = 0x05;
constexpr uint8_t kDataCrcError = 0x0B;
constexpr uint8_t kDataWriteError = 0x0D;
// SEND_STATUS bits of the second byte.
constexpr uint8_t kStatusWriteProtect = 0x20;
constexpr uint8_t kStatusError = 0x04;
// R1 bits.
constexpr uint8_t kR1IllegalCommand = 0x04;
constexpr uint8_t kR1CommandCrc = 0x08;
constexpr uint8_t kR1AddressError = 0x20;

}  // namespace

tMmcCardModel::tMmcCardModel(const std::string& path, uint8_t selectMask) : selectMask_(selectMask) {
  int64_t bytes = 0;
  {
    platform::NoParkRegion region;
    fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct stat st;
    if (fd_ >= 0 && fstat(fd_, &st) == 0) bytes = st.st_size;
  }
  // The largest block count (C_SIZE + 1) << (C_SIZE_MULT + 2) within the
  // image.
  const int64_t available = bytes / kBlockBytes;
  uint32_t bestSize = 0;
  uint32_t bestMult = 0;
  int64_t best = 0;
  // C_SIZE has 12 bits, hence the cap of 4096 units. An image of 131072 blocks reaches 16384,
  // 32768, 65536 and then 131072 at mult 3, stored as C_SIZE 4095. Mult 4 only ties and is passed
  // over. Blocks of the image beyond the best fit cannot be addressed.
  for (uint32_t mult = 0; mult < 8; ++mult) {
    const int64_t unit = int64_t{1} << (mult + 2);
    int64_t size = available / unit;
    if (size > 4096) size = 4096;
    if (size >= 1 && size * unit > best) {
      best = size * unit;
      bestSize = static_cast<uint32_t>(size - 1);
      bestMult = mult;
    }
  }
  blocks_ = static_cast<int32_t>(best);

  PutBits(csd_, 127, 126, 1);       // CSD structure 1.1
  PutBits(csd_, 125, 122, 2);       // spec version
  PutBits(csd_, 118, 115, 4);       // TAAC 1.5 x
  PutBits(csd_, 114, 112, 6);       //   1 ms
  PutBits(csd_, 111, 104, 1);       // NSAC
  PutBits(csd_, 103, 96, 0x2A);     // 20 MHz
  PutBits(csd_, 95, 84, 0x1F5);     // command classes
  PutBits(csd_, 83, 80, 9);         // READ_BL_LEN 512
  PutBits(csd_, 73, 62, bestSize);  // C_SIZE
  PutBits(csd_, 49, 47, bestMult);  // C_SIZE_MULT
  PutBits(csd_, 28, 26, 4);         // R2W_FACTOR 16
  PutBits(csd_, 25, 22, 9);         // WRITE_BL_LEN 512
  // The CRC covers bytes 0 to 14, so it has to follow the fields above.
  PutBits(csd_, 7, 1, MmcCrc7(csd_, 15));
  PutBits(csd_, 0, 0, 1);

  PutBits(cid_, 127, 104, 0x000015);  // manufacturer
  const char name[] = "EMUCARD";
  for (int i = 0; i < 7; ++i) PutBits(cid_, 103 - 8 * i, 96 - 8 * i, static_cast<uint8_t>(name[i]));
  PutBits(cid_, 47, 44, 1);   // hardware revision
  PutBits(cid_, 43, 40, 2);   // firmware revision
  SetSerial(0x123456);
  PutBits(cid_, 15, 12, 6);   // June
  PutBits(cid_, 11, 8, 8);    // 2005
}

tMmcCardModel::~tMmcCardModel() {
  if (fd_ < 0) return;
  platform::NoParkRegion region;
  close(fd_);
}

void tMmcCardModel::SetSerial(uint32_t serial) {
  PutBits(cid_, 39, 16, serial & 0xFFFFFF);
  PutBits(cid_, 7, 1, MmcCrc7(cid_, 15));
  PutBits(cid_, 0, 0, 1);
}

void tMmcCardModel::SetCsd(const uint8_t (&csd)[16]) {
  // blocks_ is not taken from the new register, so addresses are still checked against the image.
  std::memcpy(csd_, csd, sizeof csd_);
}

void tMmcCardModel::SetWriteProtected(bool on, bool permanent) {
  writeProtected_ = on;
  protectPermanent_ = on && permanent;
}

// ===========================================================================
// The bus

uint8_t tMmcCardModel::NextOut() {
  if (!inserted_) return 0xFF;
  // Queued bytes go out first, then a 0x00 for each byte of busy time, then 0xFF for an idle line.
  if (!out_.empty()) {
    const uint8_t byte = out_.front();
    out_.pop_front();
    return byte;
  }
  if (busy_ > 0) {
    --busy_;
    return 0x00;
  }
  return 0xFF;
}

void tMmcCardModel::Deselect() {
  out_.clear();
  commandBytes_ = 0;
  // A half-received block is dropped, but a wait for the start token outlives the deselect, as do
  // busy_ and status_.
  if (mode_ == tMode::kData) mode_ = tMode::kCommand;
}

void tMmcCardModel::Take(uint8_t in) {
  if (!inserted_) return;
  switch (mode_) {
    case tMode::kCommand:
      // A command starts with the bits 01.
      if (commandBytes_ == 0 && (in & 0xC0) != 0x40) return;
      command_[commandBytes_++] = in;
      if (commandBytes_ == 6) {
        commandBytes_ = 0;
        ++commands_;
        Execute();
      }
      return;
    case tMode::kAwaitToken:
      if (in == tMmcCard::kStartToken) {
        mode_ = tMode::kData;
        dataBytes_ = 0;
      } else if (in != 0xFF) {
        mode_ = tMode::kCommand;  // not a data block after all
      }
      return;
    case tMode::kData:
      data_[dataBytes_++] = in;
      if (dataBytes_ == kBlockBytes + 2) {
        mode_ = tMode::kCommand;
        FinishWrite();
      }
      return;
  }
}

void tMmcCardModel::Answer(uint8_t r1) {
  // A new answer replaces what is left of the last one, so data blocks and status bytes must be
  // queued after this call.
  out_.clear();
  for (int i = 0; i < kAnswerDelay; ++i) out_.push_back(0xFF);
  out_.push_back(r1);
}

void tMmcCardModel::QueueBlock(const uint8_t* data, int n) {
  for (int i = 0; i < kAccessDelay; ++i) out_.push_back(0xFF);
  if (noStartToken_) {
    out_.push_back(kOutOfRangeToken);
    return;
  }
  out_.push_back(tMmcCard::kStartToken);
  for (int i = 0; i < n; ++i) out_.push_back(data[i]);
  uint16_t crc = MmcCrc16(data, n);
  // Flips one bit in each CRC byte, so the comparison in ReceiveDataBlock fails.
  if (corruptReadCrc_) crc ^= 0x0101;
  out_.push_back(static_cast<uint8_t>(crc >> 8));
  out_.push_back(static_cast<uint8_t>(crc));
}

void tMmcCardModel::Execute() {
  const uint8_t command = command_[0] & 0x3F;
  const uint32_t argument = uint32_t{command_[1]} << 24 | uint32_t{command_[2]} << 16 |
                            uint32_t{command_[3]} << 8 | command_[4];
  const bool crcOk = (command_[5] & 1) && (command_[5] >> 1) == MmcCrc7(command_, 5);
  // The reset command is checked even while checking is off. A frame refused here has no effect
  // beyond its answer.
  if ((crcOn_ || command == tMmcCard::kGoIdleState) && !crcOk) {
    Answer(IdleBit() | kR1CommandCrc);
    return;
  }
  switch (command) {
    case tMmcCard::kGoIdleState:
      idle_ = true;
      initPolls_ = kInitPolls;
      crcOn_ = false;
      mode_ = tMode::kCommand;
      Answer(0x01);
      return;
    case tMmcCard::kSendOpCond:
      // The card leaves idle on the poll that brings the count to 0: a count of 3 gives idle,
      // idle, ready.
      if (initPolls_ > 0) --initPolls_;
      idle_ = initPolls_ > 0;
      Answer(IdleBit());
      return;
    case tMmcCard::kCrcOnOff:
      crcOn_ = argument & 1;
      Answer(IdleBit());
      return;
    default:
      break;
  }
  // An idle card takes only the three commands above. MmcR1Result reads this 0x05 as kMmcIdle,
  // because it tests bit 0 first.
  if (idle_) {
    Answer(0x01 | kR1IllegalCommand);
    return;
  }
  // Addresses count bytes: 512 means block 1, while 513 and anything past the last block are
  // refused.
  const bool addressOk = argument % kBlockBytes == 0 && argument / kBlockBytes < static_cast<uint32_t>(blocks_);
  switch (command) {
    case tMmcCard::kSendCsd:
    case tMmcCard::kSendCid:
      Answer(0x00);
      QueueBlock(command == tMmcCard::kSendCsd ? csd_ : cid_, 16);
      return;
    case tMmcCard::kSendStatus:
      Answer(0x00);
      out_.push_back(status_);
      // Reading the status clears it, so an error is reported once and does not count against the
      // next write.
      status_ = 0;
      return;
    case tMmcCard::kReadSingleBlock: {
      if (!addressOk) {
        Answer(kR1AddressError);
        return;
      }
      uint8_t block[kBlockBytes] = {};
      bool read = false;
      {
        platform::NoParkRegion region;
        // A short read passes too, and the rest of the block stays zero from its initialiser.
        read = pread(fd_, block, kBlockBytes, static_cast<off_t>(argument)) >= 0;
      }
      Answer(0x00);
      if (!read) {
        // R1 has already announced a block, so the failure travels as an error token in its place
        // and is also kept in status_.
        for (int i = 0; i < kAccessDelay; ++i) out_.push_back(0xFF);
        out_.push_back(kOutOfRangeToken | 0x01);
        status_ |= kStatusError;
        return;
      }
      QueueBlock(block, kBlockBytes);
      return;
    }
    case tMmcCard::kWriteBlock:
      if (!addressOk) {
        Answer(kR1AddressError);
        return;
      }
      // The block itself arrives later through Take, so the address is kept for FinishWrite.
      writeAddress_ = argument;
      mode_ = tMode::kAwaitToken;
      Answer(0x00);
      return;
    case tMmcCard::kClearWriteProtect:
      if (!protectPermanent_) writeProtected_ = false;
      Answer(0x00);
      busy_ = 8;
      return;
    default:
      Answer(kR1IllegalCommand);
      return;
  }
}

void tMmcCardModel::FinishWrite() {
  out_.clear();
  const uint16_t sent = static_cast<uint16_t>(data_[kBlockBytes] << 8 | data_[kBlockBytes + 1]);
  if (crcOn_ && sent != MmcCrc16(data_, kBlockBytes)) {
    out_.push_back(kDataCrcError);
    return;
  }
  if (failWrites_) {
    out_.push_back(kDataWriteError);
    status_ |= kStatusError;
    return;
  }
  // A protected card takes the data and drops it; the status tells.
  out_.push_back(kDataAccepted);
  busy_ = kBusyBytes;
  if (writeProtected_) {
    status_ |= kStatusWriteProtect;
    return;
  }
  // The accepting response is already queued, so a failed write shows only in status_, which
  // WriteCardBlock asks for afterwards.
  bool written = false;
  {
    platform::NoParkRegion region;
    written = pwrite(fd_, data_, kBlockBytes, static_cast<off_t>(writeAddress_)) == kBlockBytes;
  }
  if (written) {
    ++writes_;
  } else {
    status_ |= kStatusError;
  }
}

// ===========================================================================
// The port

void tCardModelPort::Write(uint8_t value) {
  last_ = value;
  const bool selected = (value & 0x06 & card_->SelectMask()) != 0;
  if (!selected) {
    if (selected_) card_->Deselect();
    selected_ = false;
    // The clock level is followed while deselected too, so that selecting the card with the clock
    // unchanged is not taken for an edge.
    clock_ = (value & tParallelPortMmcCard::kClockBit) != 0;
    bits_ = 0;
    in_ = 0;
    dataOut_ = true;
    return;
  }
  if (!selected_) {
    // A new transaction: the card's first byte is ready.
    selected_ = true;
    bits_ = 0;
    in_ = 0;
    out_ = card_->NextOut();
  }
  const bool clock = (value & tParallelPortMmcCard::kClockBit) != 0;
  if (clock && !clock_) {
    // Rising edge: the card takes the host's bit (sent inverted).
    in_ = static_cast<uint8_t>(in_ << 1 | ((value & 1) ^ 1));
  } else if (!clock && clock_) {
    // Falling edge: the card shows its next bit.
    ++bits_;
    // The first falling edge shows bit 7 and the eighth bit 0: an out_ of 0xFE appears as seven
    // ones and a zero.
    dataOut_ = (out_ >> (8 - bits_)) & 1;
    if (bits_ == 8) {
      // Take comes before NextOut, so that an answer queued by this byte can start with the very
      // next one.
      card_->Take(in_);
      out_ = card_->NextOut();
      bits_ = 0;
      in_ = 0;
    }
  }
  clock_ = clock;
}

uint8_t tCardModelPort::Read() {
  // The data line reads inverted on bit 5; a card that is not selected
  // leaves it high.
  const bool line = selected_ ? dataOut_ : true;
  // The other bits read back as last written.
  return static_cast<uint8_t>((last_ & ~tParallelPortMmcCard::kDataInBit) |
                              (line ? 0 : tParallelPortMmcCard::kDataInBit));
}

}  // namespace storage
