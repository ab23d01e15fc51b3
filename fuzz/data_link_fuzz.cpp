// The serial data link's receive side: byte streams of any cut, interleaved
// with the 100 ms tick and a moving clock.
//
// Input: byte 0 bit 0 = test mode; then commands: c % 4 == 0 runs the tick
// after advancing the clock by the next word in ms; otherwise the next byte
// gives a chunk length (1..256) of bytes handed to the receive handler.

#include <cstring>

#include "fuzz_support.h"
#include "kernel/checksum.h"
#include "navigation/data_link.h"

namespace {

using navigation::tDataLink;

// Stands in for the unit around the link: ports open and writes succeed without hardware, while
// writes, rate changes and received user data are checked on the way. The clock is a plain field,
// so time moves only when the target moves it.
class tFuzzLinkHost : public navigation::tDataLinkHost {
 public:
  void SetPortsReserved(bool) override {}
  bool OpenLinkPort(int32_t, host::tSerialReceiveFn, void*) override { return true; }
  void CloseLinkPort() override {}
  bool WriteLink(const uint8_t* bytes, int32_t count) override {
    FUZZ_CHECK(bytes != nullptr && count > 0 && count <= 64);
    return true;
  }
  void ConfigureLink(int32_t baud) override {
    bool known = false;
    for (int32_t rate : navigation::kLinkRates) known = known || rate == baud;
    FUZZ_CHECK(known);
  }
  uint32_t NowMs() override { return now; }
  bool TestMode() override { return testMode; }
  void SendUserData() override {}
  void ReceiveUserData(const uint8_t* bytes, int32_t count) override {
    FUZZ_CHECK(count > 0 && count <= navigation::kLinkMaxUserData);
    // Touch every byte handed over, so that a bad range shows under ASan.
    uint8_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    (void)sum;
  }
  void ShowUpdatePage() override {}
  navigation::tLinkScreen* UpdateScreen() override { return nullptr; }

  uint32_t now = 0;
  bool testMode = false;
};

// Building the link calls this first, so the host is complete before the link and is destroyed
// after it.
tFuzzLinkHost& Host() {
  static tFuzzLinkHost host;
  return host;
}

// One link for every input: its buffers are made once; each input reopens it.
tDataLink& Link() {
  static tDataLink link{&Host()};
  return link;
}

// Runs after each command, so a broken bound shows at the step that caused it.
void CheckBounds(const tDataLink& link) {
  const navigation::tLinkStatus s = link.Status();
  FUZZ_CHECK(s.staged >= 0 && s.staged <= navigation::kLinkStagingBytes);
  FUZZ_CHECK(s.overflowBytes >= 0);
  FUZZ_CHECK(link.LineLength() <= navigation::kLinkLineChars);
  FUZZ_CHECK(s.blocksReceived >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  tFuzzLinkHost& host = Host();
  // The host outlives each input, so mode and clock are set again before the link opens; otherwise
  // they would carry over from the input before.
  host.testMode = (in.Byte() & 1) != 0;
  // 4096 ms remain before the count returns to zero, so one advance of 0x1000 ms or more crosses
  // it.
  host.now = 0xFFFFF000u;  // close to the clock's wrap
  tDataLink& link = Link();
  FUZZ_CHECK(link.OpenDataLink(navigation::kLinkDefaultBaud));
  while (in.RestSize() > 0) {
    const uint8_t command = in.Byte();
    if (command % 4 == 0) {
      host.now += in.Word();
      link.LinkTick();
    } else {
      const size_t want = static_cast<size_t>(in.Byte()) + 1;
      const size_t n = std::min(want, in.RestSize());
      // The chunk is passed straight from the input, so the reader moves past it only afterwards.
      // An input that ends at the length byte gives a count of 0.
      link.OnLinkData(in.RestData(), static_cast<int32_t>(n));
      for (size_t i = 0; i < n; ++i) in.Byte();
    }
    CheckBounds(link);
  }
  // The clock stands still here; bytes of a last chunk get a tick even when the input ends without
  // one.
  link.LinkTick();
  CheckBounds(link);
  return 0;
}

namespace {

// Nine bytes: AA 55, the command, the length in 24 bits high byte first, two parameters, and a
// Crc8 over the eight bytes before it.
fuzz::tBytes LinkFrame(uint8_t command, uint32_t length, uint8_t p1, uint8_t p2) {
  fuzz::tBytes f{0xAA, 0x55, command, uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), p1, p2};
  f.push_back(kernel::Crc8(f.data(), 8));
  return f;
}

// The checksum is taken before anything is appended, so it covers the data alone; it follows high
// byte first.
fuzz::tBytes LinkPayload(fuzz::tBytes payload) {
  const uint32_t crc = kernel::Crc16(payload.data(), static_cast<int32_t>(payload.size()));
  payload.push_back(uint8_t(crc >> 8));
  payload.push_back(uint8_t(crc));
  return payload;
}

// Appends bytes in chunks of up to 256 (command 1).
void AddLinkBytes(fuzz::tBytes& seed, const fuzz::tBytes& bytes) {
  // 1028 bytes become four chunks of 256 and one of 4. The length byte holds n - 1, because the
  // target adds one: 256 is stored as 255.
  for (size_t at = 0; at < bytes.size(); at += 256) {
    const size_t n = std::min<size_t>(256, bytes.size() - at);
    seed.push_back(1);
    seed.push_back(static_cast<uint8_t>(n - 1));
    seed.insert(seed.end(), bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
  }
}

void AddLinkTick(fuzz::tBytes& seed, uint16_t ms) {
  seed.push_back(0);
  seed.push_back(static_cast<uint8_t>(ms));
  seed.push_back(static_cast<uint8_t>(ms >> 8));
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  fuzz::tBytes check{0};
  // A stray byte and a lone AA 55 come before the first whole frame, so its own AA 55 arrives just
  // after another.
  AddLinkBytes(check, {0x13, 0xAA, 0x55});
  AddLinkBytes(check, LinkFrame(4, 0, 0xBA, 0xBE));
  fuzz::tBytes baud = LinkFrame(5, 3, 0, 0);
  // 00 E1 00 is 57600, high byte first. The frame's length of 3 leaves out the two checksum bytes.
  const fuzz::tBytes rate = LinkPayload({0x00, 0xE1, 0x00});
  baud.insert(baud.end(), rate.begin(), rate.end());
  AddLinkBytes(check, baud);
  AddLinkTick(check, 100);
  seeds.emplace_back("link_check_baud", check);

  fuzz::tBytes serial{1};
  // The first number is already too large for 32 bits, the second line has no number, and the
  // third number is too large for 64 bits.
  const std::string lines = "$PBVNSNUM,13,12345678901\r$PBVNSNUM,12\r$PBVNSNUM,13,99999999999999999999999\r";
  AddLinkBytes(serial, fuzz::tBytes(lines.begin(), lines.end()));
  seeds.emplace_back("serial_number", serial);

  fuzz::tBytes user{0};
  fuzz::tBytes upload = LinkFrame(8, 40, 0, 0);
  const fuzz::tBytes data = LinkPayload(fuzz::tBytes(40, 0x33));
  upload.insert(upload.end(), data.begin(), data.end());
  AddLinkBytes(user, upload);
  AddLinkTick(user, 100);
  AddLinkBytes(user, LinkFrame(7, 0, 0, 0));
  AddLinkTick(user, 100);
  seeds.emplace_back("user_data", user);

  fuzz::tBytes blocks{0};
  // The length field carries two values here, 3 above bit 16 and 3 below, sent as 03 00 03.
  AddLinkBytes(blocks, LinkFrame(9, uint32_t{3} << 16 | 3, 2, 63));
  // The block numbers skip ahead to 5 and then go back to 1.
  for (uint16_t n : {0, 5, 1, 2}) {
    fuzz::tBytes block{uint8_t(n >> 8), uint8_t(n)};
    block.resize(1026, static_cast<uint8_t>(n + 7));
    block = LinkPayload(block);
    // Flipped after the checksum was added, so the last block no longer matches it.
    if (n == 2) block[100] ^= 1;
    AddLinkBytes(blocks, block);
    AddLinkTick(blocks, 100);
  }
  AddLinkTick(blocks, 2100);
  seeds.emplace_back("blocks", blocks);

  fuzz::tBytes image{0};
  AddLinkBytes(image, LinkFrame(2, 300, 2, 63));
  AddLinkBytes(image, LinkPayload(fuzz::tBytes(300, 0x77)));
  AddLinkTick(image, 100);
  // Announces 10 bytes that do not follow, so the input ends with the payload outstanding.
  AddLinkBytes(image, LinkFrame(2, 10, 2, 62));
  AddLinkTick(image, 100);
  seeds.emplace_back("image", image);
}
