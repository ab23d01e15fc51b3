/*
 * Serves a serial link that brings program images and user data into the unit. Received bytes
 * reach OnLinkData in the interrupt bracket, which looks for nine-byte frames or a text line in a
 * sliding window and, once a frame has started a transfer, only stores payload. LinkTick does the
 * slow part from a task: it checks the payload, programs an image and sends status frames. Both
 * sides share the flags and buffers, so the task side changes them under the system lock, but
 * shows the page and hands over user data outside it.
 */
#include "navigation/data_link.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "kernel/checksum.h"
#include "kernel/system_lock.h"

namespace navigation {

namespace {

constexpr uint8_t kSync0 = 0xAA;
constexpr uint8_t kSync1 = 0x55;
constexpr uint8_t kProgramKind = 2;
constexpr char kSerialSentence[] = "$PBVNSNUM";
constexpr int32_t kSerialSentenceChars = 9;
// At most 20 digits, and the value must fit 64 bits.
constexpr int32_t kSerialDigitsMax = 20;

uint32_t Be16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }

bool PayloadCrcMatches(const uint8_t* bytes, int32_t count) {
  // The last two bytes are the CRC of all before them, high byte first; fewer than two would give
  // a negative length.
  if (count < 2) return false;
  return kernel::Crc16(bytes, count - 2) == Be16(bytes + count - 2);
}

void PutCrc16(uint8_t* at, const uint8_t* bytes, int32_t count) {
  const uint32_t crc = kernel::Crc16(bytes, count);
  at[0] = static_cast<uint8_t>(crc >> 8);
  at[1] = static_cast<uint8_t>(crc);
}

// Parses a plain decimal of 1..20 digits that fits 64 bits, ending at the
// line's end or at a sentence checksum ('*').
bool ParseSerialNumber(const char* text, uint64_t& out) {
  uint64_t value = 0;
  int32_t digits = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    const uint64_t digit = static_cast<uint64_t>(*text - '0');
    // Tests before multiplying, so value never wraps: 1844674407370955161 followed by 5 is the
    // largest 64-bit number and passes, followed by 6 it is refused. Leading zeros count as
    // digits.
    if (++digits > kSerialDigitsMax || value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  if (digits == 0 || (*text != '\0' && *text != '*')) return false;
  out = value;
  return true;
}

uint8_t* AllocateBytes(int32_t n) { return static_cast<uint8_t*>(std::malloc(static_cast<size_t>(n))); }

}  // namespace

void tDataLink::tFreeBytes::operator()(uint8_t* p) const { std::free(p); }

// ---- Open and close ----------------------------------------------------------

tDataLink::~tDataLink() {
  // Receive is registered with this object as its context, so the port must be closed before the
  // object goes.
  if (open_ && host_) host_->CloseLinkPort();
}

bool tDataLink::OpenDataLink(int32_t baud) {
  if (!host_) return false;
  // The buffers are allocated at the first opening and kept over later closings. If one fails, all
  // are released, so that a non-null blockBuffer_ means all three are there. The two extra bytes
  // hold a payload's CRC.
  if (!blockBuffer_) {
    blockBuffer_.reset(AllocateBytes(kLinkMaxImage + 2));
    staging_.reset(AllocateBytes(kLinkStagingBytes));
    userData_.reset(AllocateBytes(kLinkMaxUserData + 2));
    if (!blockBuffer_ || !staging_ || !userData_) {
      blockBuffer_.reset();
      staging_.reset();
      userData_.reset();
      return false;
    }
  }
  host_->SetPortsReserved(true);
  host_->CloseLinkPort();
  {
    kernel::tSystemLockGuard guard;
    ResetLocked();
    baud_ = baud;
    // Set before the port opens, since OnLinkData drops what arrives while open_ is false; taken
    // back if the opening fails.
    open_ = true;
  }
  if (host_->OpenLinkPort(baud, &Receive, this)) return true;
  kernel::tSystemLockGuard guard;
  open_ = false;
  return false;
}

void tDataLink::CloseDataLink() {
  if (!host_) return;
  host_->CloseLinkPort();
  host_->SetPortsReserved(false);
  kernel::tSystemLockGuard guard;
  ResetLocked();
  open_ = false;
}

// The caller holds the system lock. baud_, open_ and the unit's serial number are left alone, so a
// reopening keeps the number.
void tDataLink::ResetLocked() {
  std::memset(window_, 0, sizeof window_);
  lineMode_ = false;
  std::memset(lineBuffer_, 0, sizeof lineBuffer_);
  linePos_ = 0;
  baudCapture_ = false;
  baudCountdown_ = 0;
  linkConnected_ = false;
  EndTransferLocked();
  rejected_ = screenShown_ = done_ = failed_ = false;
  transferCommand_ = headerByte6_ = headerByte7_ = 0;
  overflowBytes_ = 0;
  totalBlocks_ = blocksReceived_ = bytesWritten_ = statusCount_ = 0;
  statusDeadline_ = 0;
  userDataReceiving_ = userDataComplete_ = userDataDone_ = sendUserDataPending_ = false;
  userDataFill_ = userDataLength_ = 0;
  userDataRefused_ = 0;
  serialNumberChanged_ = false;
}

// Clears the reception state only. Results such as done_, rejected_ and the block counts stay for
// Status to report.
void tDataLink::EndTransferLocked() {
  transferActive_ = false;
  multiBlock_ = false;
  blockReady_ = false;
  blockFill_ = 0;
  expectedLength_ = 0;
  staged_ = 0;
}

// ---- Receive side (interrupt bracket) ------------------------------------------

void tDataLink::Receive(tSharedPtr buffer, int32_t count, void* context) {
  static_cast<tDataLink*>(context)->OnLinkData(buffer.AtByte(0), count);
}

void tDataLink::OnLinkData(const uint8_t* bytes, int32_t count) {
  if (!bytes || !open_) return;
  for (int32_t i = 0; i < count; ++i) {
    // A running payload takes the whole rest of the delivery; frames are looked for again only in
    // deliveries after the transfer has ended.
    if (transferActive_ || userDataReceiving_) {
      TakePayload(bytes + i, count - i);
      return;
    }
    const uint8_t b = bytes[i];
    if (lineMode_) {
      // A carriage return is replaced by the terminator; a line that fills up keeps its last
      // character and runs as if it had ended. The terminator then lands at index kLinkLineChars,
      // so the buffer needs one place more than that.
      lineBuffer_[linePos_] = static_cast<char>(b);
      if (b == 13 || linePos_ + 1 >= kLinkLineChars) {
        lineBuffer_[b == 13 ? linePos_ : linePos_ + 1] = '\0';
        lineMode_ = false;
        RunLine();
        linePos_ = 0;
      } else {
        ++linePos_;
      }
    } else if (baudCapture_) {
      std::memmove(baudBytes_, baudBytes_ + 1, sizeof baudBytes_ - 1);
      baudBytes_[sizeof baudBytes_ - 1] = b;
      if (--baudCountdown_ <= 0) {
        baudCapture_ = false;
        ApplyBaudCapture();
      }
    } else {
      TakeFrameByte(b);
    }
  }
}

void tDataLink::TakeFrameByte(uint8_t b) {
  std::memmove(window_, window_ + 1, kLinkFrameBytes - 1);
  window_[kLinkFrameBytes - 1] = b;
  // When '$' has reached the oldest place, the window holds the first nine characters of the
  // sentence. Line mode stops shifting it, so RunLine can still compare the name there, and
  // lineBuffer_ starts with the character after it.
  if (window_[0] == '$' && window_[1] == 'P' && window_[2] == 'B') {
    lineMode_ = true;
    linePos_ = 0;
    return;
  }
  if (FrameComplete()) OnFrame();
}

bool tDataLink::FrameComplete() const {
  // A frame is two sync bytes, the command, three bytes of length, two parameters and a CRC-8 over
  // those eight. The test runs after each byte, so a frame is found at any offset in the stream.
  return window_[0] == kSync0 && window_[1] == kSync1 && kernel::Crc8(window_, 8) == window_[8];
}

void tDataLink::OnFrame() {
  const uint8_t command = window_[2];
  const int32_t length = int32_t{window_[3]} << 16 | int32_t{window_[4]} << 8 | window_[5];
  const uint8_t p1 = window_[6];
  const uint8_t p2 = window_[7];
  switch (command) {
    case 5:
      if (length == 3) {
        baudCapture_ = true;
        baudCountdown_ = 5;
      }
      break;
    case 2:
      StartSingleImage(length, p1, p2);
      break;
    case 9:
    case 10:
      // These commands use the length field otherwise: byte 3 is an index into kLinkRates, bytes 4
      // and 5 are the number of blocks.
      StartBlocks(window_[3], static_cast<int32_t>(Be16(window_ + 4)), command, p1, p2);
      break;
    case 4:
      if (length == 0 && p1 == 0xBA && p2 == 0xBE) {
        linkConnected_ = true;
        SendAck();
      }
      break;
    case 7:
    case 8:
      EndTransferLocked();
      // With a length, user data comes in; command 7 without one asks the unit for its own, which
      // is only noted here and sent by LinkTick from the task.
      if (length > 0) {
        StartUserData(length);
      } else if (command == 7) {
        sendUserDataPending_ = true;
        userDataReceiving_ = false;
        userDataDone_ = false;
      }
      break;
    default:
      break;
  }
}

void tDataLink::StartUserData(int32_t length) {
  // Too long for the buffer: counted and not received, so its bytes go on through the frame
  // window.
  if (length > kLinkMaxUserData) {
    ++userDataRefused_;
    return;
  }
  expectedLength_ = length + 2;
  userDataFill_ = 0;
  userDataLength_ = 0;
  userDataComplete_ = false;
  userDataDone_ = false;
  userDataReceiving_ = true;
}

void tDataLink::StartSingleImage(int32_t length, uint8_t p1, uint8_t p2) {
  EndTransferLocked();
  rejected_ = screenShown_ = done_ = failed_ = false;
  userDataReceiving_ = false;
  blocksReceived_ = bytesWritten_ = statusCount_ = totalBlocks_ = 0;
  overflowBytes_ = 0;
  // Active even when rejected: LinkTick then shows the update page once and ends the transfer, and
  // until that the payload is dropped.
  transferActive_ = true;
  if (p1 == kProgramKind && p2 == kLinkProductCode && length <= kLinkMaxImage) {
    headerByte6_ = p1;
    headerByte7_ = p2;
    expectedLength_ = length + 2;
    imageBytes_ = length;
  } else {
    rejected_ = true;
  }
}

void tDataLink::StartBlocks(uint8_t baudIndex, int32_t blocks, uint8_t command, uint8_t p1, uint8_t p2) {
  EndTransferLocked();
  rejected_ = screenShown_ = done_ = failed_ = false;
  userDataReceiving_ = false;
  blocksReceived_ = statusCount_ = 0;
  overflowBytes_ = 0;
  if (p1 == kProgramKind && p2 == kLinkProductCode) {
    headerByte6_ = p1;
    headerByte7_ = p2;
    totalBlocks_ = blocks;
    expectedLength_ = kLinkBlockBytes;
    // An index past the table leaves the rate as it is.
    if (baudIndex < std::size(kLinkRates) && host_) {
      baud_ = kLinkRates[baudIndex];
      host_->ConfigureLink(baud_);
    }
  } else {
    rejected_ = true;
  }
  transferCommand_ = command;
  bytesWritten_ = 0;
  transferActive_ = true;
  multiBlock_ = true;
  statusDeadline_ = (host_ ? host_->NowMs() : 0) + kLinkStatusPeriodMs;
}

int32_t tDataLink::TakePayload(const uint8_t* bytes, int32_t count) {
  if (userDataReceiving_) {
    if (userDataComplete_) return 0;
    const int32_t n = std::min(count, expectedLength_ - userDataFill_);
    std::memcpy(userData_.get() + userDataFill_, bytes, static_cast<size_t>(n));
    userDataFill_ += n;
    if (userDataFill_ >= expectedLength_) {
      userDataLength_ = userDataFill_;
      userDataComplete_ = true;
    }
    return n;
  }
  if (!transferActive_ || rejected_) return 0;
  if (!multiBlock_) {
    if (blockReady_) return 0;
    const int32_t n = std::min(count, expectedLength_ - blockFill_);
    std::memcpy(blockBuffer_.get() + blockFill_, bytes, static_cast<size_t>(n));
    blockFill_ += n;
    if (blockFill_ >= expectedLength_) {
      blockReady_ = true;
      bytesWritten_ = 0;
    }
    return n;
  }
  // Blocks only pile up here; LinkTick cuts them out. What does not fit is lost and counted, and
  // the check of the block numbers later finds the gap.
  const int32_t n = std::min(count, kLinkStagingBytes - staged_);
  std::memcpy(staging_.get() + staged_, bytes, static_cast<size_t>(n));
  staged_ += n;
  overflowBytes_ += count - n;
  return n;
}

void tDataLink::ApplyBaudCapture() {
  if (!PayloadCrcMatches(baudBytes_, 5)) return;
  // Three bytes, high first: 01 C2 00 is 115200. A rate that kLinkRates does not list is ignored
  // even with a good CRC.
  const int32_t rate = int32_t{baudBytes_[0]} << 16 | int32_t{baudBytes_[1]} << 8 | baudBytes_[2];
  if (std::find(std::begin(kLinkRates), std::end(kLinkRates), rate) == std::end(kLinkRates)) return;
  baud_ = rate;
  if (host_) host_->ConfigureLink(rate);
}

void tDataLink::RunLine() {
  if (std::memcmp(window_, kSerialSentence, kSerialSentenceChars) != 0) return;
  if (std::strncmp(lineBuffer_, ",12", 3) == 0) {
    ReplySerialNumber();
  } else if (std::strncmp(lineBuffer_, ",13", 3) == 0) {
    // Setting the number is a factory step: only a unit in test mode takes it.
    uint64_t number = 0;
    if (host_ && host_->TestMode() && lineBuffer_[3] == ',' && ParseSerialNumber(lineBuffer_ + 4, number)) {
      unitSerialNumber_ = number;
      serialNumberChanged_ = true;
    }
    // Answers also when the new number was refused, then with the one still in force.
    ReplySerialNumber();
  }
}

void tDataLink::ReplySerialNumber() {
  // "$PBVNSNUM,<n>*HH\r\n", built without the C library: this runs inside
  // the interrupt bracket.
  char reply[kSerialSentenceChars + 1 + kSerialDigitsMax + 5];
  int32_t n = 0;
  for (int32_t i = 0; i < kSerialSentenceChars; ++i) reply[n++] = kSerialSentence[i];
  reply[n++] = ',';
  char digits[kSerialDigitsMax];
  int32_t d = 0;
  uint64_t value = unitSerialNumber_;
  // Digits come lowest first and are copied back to front; the do loop gives one digit even for 0.
  do {
    digits[d++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (d > 0) reply[n++] = digits[--d];
  uint8_t sum = 0;
  // XOR of everything between '$' and '*'. For the number 7 the text $PBVNSNUM,7 gives hexadecimal
  // 14, so the reply ends in *14 and CR LF.
  for (int32_t i = 1; i < n; ++i) sum ^= static_cast<uint8_t>(reply[i]);
  static constexpr char kHex[] = "0123456789ABCDEF";
  reply[n++] = '*';
  reply[n++] = kHex[sum >> 4];
  reply[n++] = kHex[sum & 15];
  reply[n++] = '\r';
  reply[n++] = '\n';
  if (host_) host_->WriteLink(reinterpret_cast<const uint8_t*>(reply), n);
}

void tDataLink::SendAck() {
  uint8_t frame[12] = {kSync0, kSync1, 0x04, 0x00, 0x00, 0x01, 0xBA, 0xBE, 0, 0x01, 0, 0};
  frame[8] = kernel::Crc8(frame, 8);
  PutCrc16(frame + 10, frame + 9, 1);
  if (host_) host_->WriteLink(frame, sizeof frame);
}

void tDataLink::SendStatusLocked() {
  uint8_t frame[13] = {kSync0, kSync1, transferCommand_, 0x00, 0x00, 0x02, 0x00, 0x00, 0, 0, 0, 0, 0};
  frame[8] = kernel::Crc8(frame, 8);
  // The count of blocks received is also the number of the block expected next, as blocks are
  // numbered from 0.
  frame[9] = static_cast<uint8_t>(blocksReceived_ >> 8);
  frame[10] = static_cast<uint8_t>(blocksReceived_);
  PutCrc16(frame + 11, frame + 9, 2);
  if (host_) host_->WriteLink(frame, sizeof frame);
}

// ---- Tick side (task) -------------------------------------------------------------

void tDataLink::ResynchroniseLocked() {
  const uint8_t* block = blockBuffer_.get();
  const uint8_t hi = static_cast<uint8_t>(blocksReceived_ >> 8);
  const uint8_t lo = static_cast<uint8_t>(blocksReceived_);
  // Looks past the block's start for the two bytes of the expected block number. Found at 3, say,
  // the first 3 bytes are dropped and the other kLinkBlockBytes - 3 go back in front of the staged
  // ones, so the next block is cut there. A chance match inside the data still has to pass the CRC
  // in LinkTick. Without a match, or without room, the whole block is dropped.
  for (int32_t at = 1; at + 1 < kLinkBlockBytes; ++at) {
    if (block[at] != hi || block[at + 1] != lo) continue;
    const int32_t tail = kLinkBlockBytes - at;
    if (staged_ + tail > kLinkStagingBytes) return;
    std::memmove(staging_.get() + tail, staging_.get(), static_cast<size_t>(staged_));
    std::memcpy(staging_.get(), block + at, static_cast<size_t>(tail));
    staged_ += tail;
    return;
  }
}

void tDataLink::LinkTick() {
  if (!host_ || !open_) return;
  bool showPage = false;
  bool handUserData = false;
  bool sendUserData = false;
  int32_t userBytes = 0;
  {
    kernel::tSystemLockGuard guard;
    if (transferActive_ && !screenShown_) {
      screenShown_ = true;
      showPage = true;
      if (rejected_) EndTransferLocked();
    }
    // A complete buffer is not written by the receive side until its flags
    // are cleared below, so it is read without the lock.
    handUserData = userDataComplete_;
    userBytes = userDataLength_;
    sendUserData = sendUserDataPending_;
    sendUserDataPending_ = false;
  }
  if (showPage) host_->ShowUpdatePage();
  if (sendUserData) host_->SendUserData();
  if (handUserData) {
    if (userBytes > 2 && PayloadCrcMatches(userData_.get(), userBytes)) {
      host_->ReceiveUserData(userData_.get(), userBytes - 2);
    }
    kernel::tSystemLockGuard guard;
    userDataDone_ = true;
    userDataComplete_ = false;
    userDataReceiving_ = false;
    userDataFill_ = userDataLength_ = 0;
  }

  int32_t drawImage = -1;
  bool reopen = false;
  {
    kernel::tSystemLockGuard guard;
    while (transferActive_ && !rejected_) {
      if (multiBlock_ && !blockReady_) {
        if (staged_ < kLinkBlockBytes) break;
        // Done under the lock, because the receive side appends at staged_.
        std::memcpy(blockBuffer_.get(), staging_.get(), kLinkBlockBytes);
        staged_ -= kLinkBlockBytes;
        std::memmove(staging_.get(), staging_.get() + kLinkBlockBytes, static_cast<size_t>(staged_));
        blockReady_ = true;
      }
      if (!blockReady_) break;
      const uint8_t* block = blockBuffer_.get();
      const bool crcGood = PayloadCrcMatches(block, expectedLength_);
      // A wrong number means the stream is out of step, whatever the CRC says. Only the low 16
      // bits are sent, hence the mask.
      if (multiBlock_ && Be16(block) != (static_cast<uint32_t>(blocksReceived_) & 0xFFFF)) {
        ResynchroniseLocked();
        blockReady_ = false;
        continue;
      }
      if (crcGood && multiBlock_) {
        statusDeadline_ = host_->NowMs() + kLinkStatusPeriodMs;
        bytesWritten_ += kLinkBlockDataBytes;
        ++blocksReceived_;
        blockReady_ = false;
        if (blocksReceived_ >= totalBlocks_) {
          EndTransferLocked();
          done_ = true;
          // The transfer may have changed the rate in StartBlocks, so the link goes back to the
          // default.
          baud_ = kLinkDefaultBaud;
          host_->ConfigureLink(kLinkDefaultBaud);
        }
        continue;
      }
      if (crcGood) {
        host_->ProgramImage(block, imageBytes_);
        drawImage = imageBytes_;
        done_ = true;
      } else if (multiBlock_ && statusCount_ <= kLinkMaxStatusFrames) {
        ResynchroniseLocked();
        blockReady_ = false;
        continue;
      } else {
        reopen = true;
      }
      EndTransferLocked();
      break;
    }
    // Each good block pushes the deadline on, so a status goes out only when good blocks stop
    // coming. The signed difference keeps the test right when the millisecond counter wraps.
    if (transferActive_ && multiBlock_ && static_cast<int32_t>(host_->NowMs() - statusDeadline_) > 0) {
      statusDeadline_ = host_->NowMs() + kLinkStatusPeriodMs;
      ++statusCount_;
      SendStatusLocked();
    }
  }
  if (drawImage >= 0) DrawUpdateScreen(drawImage);
  if (reopen) {
    // OpenDataLink clears failed_ and takes the lock itself, so the flag is set afterwards and the
    // lock is not held here.
    OpenDataLink(kLinkDefaultBaud);
    kernel::tSystemLockGuard guard;
    failed_ = true;
  }
}

void tDataLink::DrawUpdateScreen(int32_t imageBytes) {
  tLinkScreen* screen = host_->UpdateScreen();
  if (!screen) return;
  screen->SetColour(5, 15);
  screen->SetColour(1, 0);
  screen->SetFont(9);
  screen->Rectangle(0, 0, 179, 239, 0);
  screen->Text(10, 10, "Flash programming status");
  screen->Text(10, 30, "DO NOT disconnect power!");
  screen->SetColour(5, 0);
  screen->SetColour(0, 0);
  screen->Rectangle(18, 192, 162, 216, 14);
  // The bar grows by the end of each chunk, so the last one reaches the
  // frame's right edge.
  int16_t x = 18;
  for (int64_t done = 0; done < imageBytes;) {
    done = std::min<int64_t>(done + kLinkBarChunkBytes, imageBytes);
    // The bar runs from 18 to 162: half the image gives 18 + 72 = 90, the whole gives 162. The
    // product is 64 bits wide and cannot overflow, and an image of 0 bytes never enters the loop,
    // so nothing is divided by 0.
    const auto next = static_cast<int16_t>(18 + done * 144 / imageBytes);
    screen->Rectangle(x, 193, next, 215, 0);
    x = next;
  }
}

// ---- Status ------------------------------------------------------------------

tLinkStatus tDataLink::Status() const {
  // Held for the whole copy, so that the fields belong to one moment.
  kernel::tSystemLockGuard guard;
  tLinkStatus s;
  s.linkConnected = linkConnected_;
  s.transferActive = transferActive_;
  s.multiBlock = multiBlock_;
  s.rejected = rejected_;
  s.screenShown = screenShown_;
  s.done = done_;
  s.failed = failed_;
  s.userDataReceiving = userDataReceiving_;
  s.userDataDone = userDataDone_;
  s.serialNumberChanged = serialNumberChanged_;
  s.lineMode = lineMode_;
  s.baud = baud_;
  s.totalBlocks = totalBlocks_;
  s.blocksReceived = blocksReceived_;
  s.bytesWritten = bytesWritten_;
  s.statusCount = statusCount_;
  s.staged = staged_;
  s.overflowBytes = overflowBytes_;
  s.userDataRefused = userDataRefused_;
  s.serialNumber = unitSerialNumber_;
  s.expectedLength = expectedLength_;
  // Counts for whichever payload is being received; in a block transfer these are the bytes still
  // staged, not the total.
  s.bytesReceived = userDataReceiving_ ? userDataFill_ : multiBlock_ ? staged_ : blockFill_;
  s.headerByte6 = headerByte6_;
  s.headerByte7 = headerByte7_;
  return s;
}

int32_t tDataLink::LineLength() const {
  kernel::tSystemLockGuard guard;
  return static_cast<int32_t>(std::strlen(lineBuffer_));
}

}  // namespace navigation
