/*
 * Talks to an MMC card by writing and reading single bits through one port object shared by the
 * whole program, either a real ppdev port or an emulated reader. A card made from the settings
 * opens its port late: OpenResult or IsTransportOpen triggers it, while the transfer methods only
 * check that a port exists and give kMmcPortClosed otherwise. One of those two calls therefore has
 * to come first, unless a port is already in place. Commands, answers and data blocks are all
 * built from SendByte and ReceiveByte, which use the port without checking it.
 */
#include "storage/parallel_port_card.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <linux/ppdev.h>

#include "host/ini_file.h"
#include "host/unit_files.h"
#include "platform/thread.h"
#include "storage/mmc_card_model.h"

namespace storage {

namespace {

// Counts of 0xFF bytes, each worth eight clocks, so 32 bytes give the card 256 clocks. The idle
// before a frame goes out deselected, the other two with the card selected.
constexpr int kIdleBeforeFrame = 32;
constexpr int kIdleBeforeToken = 32;
constexpr int kIdleAfterResponse = 64;

// The Linux parallel-port device, claimed for this program alone.
class tPpdevPort : public tParallelPort {
 public:
  // Takes over fd, which must already be claimed; the destructor gives up the claim and closes it.
  explicit tPpdevPort(int fd) : fd_(fd) {}
  ~tPpdevPort() override {
    platform::NoParkRegion region;
    ioctl(fd_, PPRELEASE);
    close(fd_);
  }
  void Write(uint8_t value) override {
    platform::NoParkRegion region;
    ioctl(fd_, PPWDATA, &value);
  }
  uint8_t Read() override {
    uint8_t value = 0xFF;
    platform::NoParkRegion region;
    ioctl(fd_, PPRDATA, &value);
    return value;
  }

 private:
  int fd_;
};

std::unique_ptr<tParallelPort>& Port() {
  // The first use registers the object's destructor under the C library's
  // exit lock: a task ended in there would leave the process unable to exit.
  platform::NoParkRegion region;
  static std::unique_ptr<tParallelPort> port;
  return port;
}

}  // namespace

int32_t OpenParallelPort(int n) {
  // A bad number returns before the close below, so the current port stays usable.
  if (n != 1 && n != 2) return kPortBadNumber;
  // The old port goes first, so opening the same port again does not collide with this program's
  // own claim. If the new one then fails to open, the program has no port.
  CloseParallelPort();
  const std::string path = "/dev/parport" + std::to_string(n - 1);
  int32_t result = kPortOpened;
  int fd = -1;
  {
    platform::NoParkRegion region;
    fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      result = kPortCannotOpen;
    } else if (ioctl(fd, PPEXCL) != 0 || ioctl(fd, PPCLAIM) != 0) {
      // Another program holds the port.
      result = errno == EBUSY ? kPortInUse : kPortCannotOpen;
      // errno was read above because close may change it.
      close(fd);
      fd = -1;
    }
  }
  if (result == kPortOpened) Port() = std::make_unique<tPpdevPort>(fd);
  return result;
}

void AttachParallelPort(std::unique_ptr<tParallelPort> port) {
  Port() = std::move(port);
}

void CloseParallelPort() {
  Port().reset();
}

bool ParallelPortOpen() {
  return Port() != nullptr;
}

// Without a path or a readable file the defaults stand: port 1, no image, not write protected.
tCardReaderSettings CardReaderSettingsFrom(const char* iniPath) {
  tCardReaderSettings settings;
  host::tIniFile ini;
  if (!iniPath || !*iniPath || !ini.Load(iniPath)) return settings;
  std::string value;
  if (ini.Get(kCardReaderSection, "Port", value)) settings.port = std::atoi(value.c_str());
  if (ini.Get(kCardReaderSection, "Image", value)) {
    // Cuts blanks at both ends and a carriage return at the end: " /a.img \r" has first 1 and last
    // 6, which gives "/a.img". A value of blanks only becomes empty, which selects the real port.
    const size_t first = value.find_first_not_of(" \t");
    const size_t last = value.find_last_not_of(" \t\r");
    settings.image = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
  }
  if (ini.Get(kCardReaderSection, "WriteProtected", value)) settings.writeProtected = std::atoi(value.c_str()) != 0;
  return settings;
}

tParallelPortMmcCard::tParallelPortMmcCard(int16_t instance, int16_t deviceIndex)
    : tParallelPortMmcCard(instance, deviceIndex, false) {
  // The constructor called with false opens nothing; this flag leaves the opening to
  // OpenPortFromSettings.
  portPending_ = true;
}

void tParallelPortMmcCard::OpenPortFromSettings() const {
  if (!portPending_) return;
  // Cleared before the attempt, so a failed opening is not tried again; its result stays in
  // openResult_.
  portPending_ = false;
  tCardReaderSettings settings;
  {
    platform::NoParkRegion region;
    settings = CardReaderSettingsFrom(EmulatorSettingsFileName());
  }
  if (!settings.image.empty()) {
    // The emulated reader: its card answers the select code of instance 0.
    auto card = std::make_unique<tMmcCardModel>(settings.image, 2);
    card->SetWriteProtected(settings.writeProtected, false);
    // An image that cannot be opened ends here with kPortCannotOpen; the real port is not tried in
    // its place.
    openResult_ = card->HasImage() ? kPortOpened : kPortCannotOpen;
    if (openResult_ == kPortOpened) AttachParallelPort(std::make_unique<tCardModelPort>(std::move(card)));
  } else {
    openResult_ = OpenParallelPort(settings.port);
  }
  ownsPort_ = openResult_ == kPortOpened;
}

tParallelPortMmcCard::tParallelPortMmcCard(int16_t instance, int16_t deviceIndex, bool openPort)
    : tMmcCard(instance, deviceIndex), selectCode_(instance == 0 ? 2 : 4) {
  if (openPort) {
    openResult_ = OpenParallelPort(1);
    ownsPort_ = openResult_ == kPortOpened;
  }
}

tParallelPortMmcCard::~tParallelPortMmcCard() {
  // Only a card that opened or attached the port itself closes it; a port attached by someone else
  // stays.
  if (ownsPort_) CloseParallelPort();
}

// Each bit is written twice, with the clock high and then low, while data and select lines stay
// the same. With select code 2, a 1 bit goes out as 0x82, 0x02 and a 0 bit as 0x83, 0x03, since
// the data line is inverted.
void tParallelPortMmcCard::SendByte(uint8_t byte, bool select) {
  tParallelPort& port = *Port();
  const uint8_t lines = select ? selectCode_ : 0;
  for (int bit = 7; bit >= 0; --bit) {
    const uint8_t value = static_cast<uint8_t>(lines | (((byte >> bit) & 1) ^ 1));
    port.Write(value | kClockBit);
    port.Write(value);
  }
}

bool tParallelPortMmcCard::DataIn() {
  return (Port()->Read() & kDataInBit) == 0;
}

uint8_t tParallelPortMmcCard::ReceiveByte() {
  tParallelPort& port = *Port();
  // The data-out line held at 1 (written inverted).
  const uint8_t value = selectCode_;
  uint8_t byte = 0;
  for (int bit = 0; bit < 8; ++bit) {
    port.Write(value | kClockBit);
    port.Write(value);
    // The line is sampled after the clock has fallen, and the first bit read ends up as the
    // highest.
    byte = static_cast<uint8_t>(byte << 1 | (DataIn() ? 1 : 0));
  }
  return byte;
}

// kMmcOk says only that the frame was clocked out; the card's answer has to be fetched with
// ReceiveBytes.
int32_t tParallelPortMmcCard::SendCommand(const uint8_t* frame, int length) {
  if (!ParallelPortOpen()) return kMmcPortClosed;
  SendIdle(kIdleBeforeFrame, false);
  for (int i = 0; i < length; ++i) SendByte(frame[i], true);
  return kMmcOk;
}

int32_t tParallelPortMmcCard::SendIdle(int bytes, bool select) {
  if (!ParallelPortOpen()) return kMmcPortClosed;
  for (int i = 0; i < bytes; ++i) SendByte(0xFF, select);
  return kMmcOk;
}

// Skips 0xFF bytes until another value comes, which becomes buffer[0], so an answer cannot begin
// with 0xFF. With pollLimit 3 the bytes FF FF 01 still succeed on the third poll. After a timeout
// the buffer is filled all the same, so the result must be checked before its contents are used.
int32_t tParallelPortMmcCard::ReceiveBytes(uint8_t* buffer, int length, int32_t pollLimit) {
  if (!ParallelPortOpen()) return kMmcPortClosed;
  if (length <= 0) return kMmcOk;
  for (int32_t poll = 0; poll < pollLimit; ++poll) {
    const uint8_t byte = ReceiveByte();
    if (byte == 0xFF) continue;
    buffer[0] = byte;
    for (int i = 1; i < length; ++i) buffer[i] = ReceiveByte();
    return kMmcOk;
  }
  // Nothing came: the bytes are clocked all the same.
  for (int i = 0; i < length; ++i) buffer[i] = ReceiveByte();
  return 1;
}

int32_t tParallelPortMmcCard::SendDataBlock(const uint8_t* data, int length) {
  if (!ParallelPortOpen()) return kMmcPortClosed;
  SendIdle(kIdleBeforeToken, true);
  SendByte(kStartToken, true);
  for (int i = 0; i < length; ++i) SendByte(data[i], true);
  const uint16_t crc = MmcCrc16(data, length);
  SendByte(static_cast<uint8_t>(crc >> 8), true);
  SendByte(static_cast<uint8_t>(crc), true);
  const uint8_t response = ReceiveByte();
  SendIdle(kIdleAfterResponse, true);
  WaitReady(0, WriteFactor() * ReadTimeout());
  // Only the low four bits count: 0xE5 gives 5, data accepted, while 0xEB gives 0x0B, a CRC error.
  return (response & 0x0F) == 0x05 ? kMmcOk : kMmcDataError;
}

// The card holds its data line at 0 while busy. The line is sampled without a clock, then eight
// clocks are given before the next look. With start 0 and limit 3, three bytes are clocked and a
// fourth busy sample gives the timeout.
int32_t tParallelPortMmcCard::WaitReady(int32_t start, int32_t limit) {
  if (!ParallelPortOpen()) return kMmcPortClosed;
  for (int32_t count = start; !DataIn(); ++count) {
    if (count >= limit) return kMmcBusyTimeout;
    ReceiveByte();
  }
  return kMmcOk;
}

}  // namespace storage
