#include "host/serial_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kernel/system_lock.h"
#include "platform/serial_device.h"
#include "support/pty_peer.h"

using namespace host;

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Collects what a port's callback hands over. Storage is reserved up front:
// the callback runs inside the interrupt bracket and must not allocate.
struct tReceiver {
  explicit tReceiver(size_t capacity) : bytes(capacity) {}

  std::vector<uint8_t> bytes;
  std::atomic<size_t> size{0};
  std::atomic<int> calls{0};
  std::atomic<bool> countsInRange{true};
  std::atomic<bool> overflow{false};
  std::atomic<bool> outsideLock{false};
  char threadName[16] = {};
  tSharedPtr firstBuffer;
  int32_t firstCount = 0;

  std::vector<uint8_t> Received() const {
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + size.load());
  }
};

void Receive(tSharedPtr buffer, int32_t count, void* context) {
  tReceiver& r = *static_cast<tReceiver*>(context);
  if (count < 1 || count > kSerialReadBytes) r.countsInRange = false;
  if (!SystemLockHeldByMe()) r.outsideLock = true;
  size_t at = r.size.load();
  if (at + static_cast<size_t>(count) > r.bytes.size()) {
    r.overflow = true;
    return;
  }
  std::memcpy(r.bytes.data() + at, buffer.AtByte(0), static_cast<size_t>(count));
  if (r.calls.fetch_add(1) == 0) {
    pthread_getname_np(pthread_self(), r.threadName, sizeof r.threadName);
    r.firstCount = count;
    r.firstBuffer = std::move(buffer);  // kept: the port must not reuse it
  }
  r.size.store(at + static_cast<size_t>(count));
}

template <class Pred>
bool WaitFor(Pred pred, int timeoutMs) {
  auto deadline = steady_clock::now() + milliseconds(timeoutMs);
  while (!pred()) {
    if (steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(2));
  }
  return true;
}

std::vector<uint8_t> Zeros(size_t n) {
  return std::vector<uint8_t>(n, 0);
}

class SerialPortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnableSystemLock(true);
    ports_ = std::make_unique<tSerialPorts>();
  }
  void TearDown() override {
    ports_.reset();
    EnableSystemLock(false);
  }

  // Opens port on peer's line and waits until its thread has the device.
  void OpenOn(tPtyPeer& peer, int16_t port, int32_t rate, tReceiver* receiver) {
    ASSERT_TRUE(peer.Ok());
    ASSERT_TRUE(ports_->SetDevicePath(port, peer.Path().c_str()));
    ASSERT_EQ(ports_->OpenPort(port, rate, receiver ? &Receive : nullptr, receiver),
              tSerialOpenResult::kOpened);
    ASSERT_TRUE(WaitFor([&] { return ports_->IsOpen(port); }, 5000));
  }

  std::unique_ptr<tSerialPorts> ports_;
};

// A port whose device cannot be opened says so on standard error once, not
// at every retry; a new path, or the device opening after all, starts over.
TEST_F(SerialPortsTest, ADeviceThatCannotBeOpenedIsToldOnce) {
  char file[] = "/tmp/serial_ports_test_XXXXXX";
  const int fd = mkstemp(file);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string missing = std::string(file) + ".missing";
  auto notices = [](const std::string& err) {
    return std::count(err.begin(), err.end(), '\n');
  };

  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(ports_->SetDevicePath(2, file));
  EXPECT_EQ(ports_->OpenPort(2, 4800, nullptr, nullptr), tSerialOpenResult::kFailed);
  EXPECT_EQ(ports_->OpenPort(2, 4800, nullptr, nullptr), tSerialOpenResult::kFailed);
  EXPECT_FALSE(ports_->Write(2, "x", 1));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(notices(err), 1) << err;
  EXPECT_NE(err.find(std::string("serial port 2: cannot open ") + file + " (not a device)"),
            std::string::npos)
      << err;

  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(ports_->SetDevicePath(2, missing.c_str()));
  EXPECT_EQ(ports_->OpenPort(2, 4800, nullptr, nullptr), tSerialOpenResult::kFailed);
  EXPECT_EQ(ports_->OpenPort(2, 4800, nullptr, nullptr), tSerialOpenResult::kFailed);
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(notices(err), 1) << err;
  EXPECT_NE(err.find(missing + " (No such file or directory)"), std::string::npos) << err;

  // One path whose device comes and goes (a link, as a USB adapter's name
  // is): after it opened, a failure is told again.
  tPtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  const std::string link = std::string(file) + ".link";
  ASSERT_EQ(symlink(file, link.c_str()), 0);
  ASSERT_TRUE(ports_->SetDevicePath(2, link.c_str()));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ports_->OpenPort(2, 4800, nullptr, nullptr), tSerialOpenResult::kFailed);
  unlink(link.c_str());
  ASSERT_EQ(symlink(peer.Path().c_str(), link.c_str()), 0);
  EXPECT_EQ(ports_->OpenPort(2, 4800, nullptr, nullptr), tSerialOpenResult::kOpened);
  ports_->Close(2);
  unlink(link.c_str());
  ASSERT_EQ(symlink(file, link.c_str()), 0);
  EXPECT_EQ(ports_->OpenPort(2, 4800, nullptr, nullptr), tSerialOpenResult::kFailed);
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(notices(err), 2) << err;
  unlink(link.c_str());
  unlink(file);
}

TEST_F(SerialPortsTest, CarriesBytesBothWaysAndClosesTheLine) {
  tPtyPeer peer;
  tReceiver receiver(64);
  OpenOn(peer, 1, 4800, &receiver);
  EXPECT_TRUE(ports_->IsOpen(1));
  EXPECT_EQ(platform::SerialLineRate(peer.Master()), 4800);

  // Opening puts nothing on the line: the peer's first byte is the first
  // block's.
  EXPECT_TRUE(ports_->Write(1, "ABC", 3));
  EXPECT_TRUE(ports_->Write(1, "DEF", 3));
  EXPECT_EQ(peer.Read(6, 2000), Bytes("ABCDEF"));

  ASSERT_TRUE(peer.WriteAll("$GPRMC\r\n", 8));
  ASSERT_TRUE(WaitFor([&] { return receiver.size == 8; }, 5000));
  EXPECT_EQ(receiver.Received(), Bytes("$GPRMC\r\n"));
  EXPECT_STREQ(receiver.threadName, "ComPort 1");
  EXPECT_FALSE(receiver.outsideLock);

  ports_->Close(1);
  EXPECT_FALSE(ports_->IsOpen(1));
  EXPECT_EQ(ports_->QueuedBlocks(1), -1);
  EXPECT_FALSE(ports_->Write(1, "X", 1));
  EXPECT_TRUE(peer.ReadFor(50).empty());

  // The device is given back: nobody holds it exclusively any more.
  int fd = open(peer.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  int exclusive = 1;
  ASSERT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  close(fd);

  // And the port opens again.
  OpenOn(peer, 1, 9600, &receiver);
  EXPECT_EQ(platform::SerialLineRate(peer.Master()), 9600);
}

TEST_F(SerialPortsTest, RateChangeGoesOutBetweenZeroBytesAfterItsDelay) {
  tPtyPeer peer;
  tReceiver receiver(64);
  OpenOn(peer, 0, 4800, &receiver);

  // Opening an open port only changes its rate; its callback stays.
  EXPECT_FALSE(ports_->Open(0, 9600, nullptr, nullptr));
  EXPECT_TRUE(ports_->Write(0, "X", 1));

  // 17 zero bytes at the old rate; the new rate's block waits for the poll.
  EXPECT_EQ(peer.Read(17, 2000), Zeros(17));
  EXPECT_TRUE(peer.ReadFor(150).empty());
  EXPECT_EQ(platform::SerialLineRate(peer.Master()), 4800);
  EXPECT_EQ(ports_->QueuedBlocks(0), 2);

  ports_->Poll();  // 20 -> 10
  ports_->Poll();  // 10 -> 0
  EXPECT_TRUE(peer.ReadFor(100).empty());
  ports_->Poll();  // run out: the block goes
  // The rate change's own zero byte, the queued zero byte, then the data.
  EXPECT_EQ(peer.Read(3, 2000), (std::vector<uint8_t>{0, 0, 'X'}));
  EXPECT_EQ(platform::SerialLineRate(peer.Master()), 9600);
  EXPECT_TRUE(peer.ReadFor(50).empty());

  // The same rate again changes nothing.
  EXPECT_EQ(ports_->OpenPort(0, 9600, nullptr, nullptr), tSerialOpenResult::kAlreadyOpen);
  ports_->Configure(0, 9600);
  EXPECT_TRUE(ports_->Write(0, "Y", 1));
  EXPECT_EQ(peer.Read(1, 2000), Bytes("Y"));
  EXPECT_TRUE(peer.ReadFor(50).empty());

  ASSERT_TRUE(peer.WriteAll("in", 2));
  ASSERT_TRUE(WaitFor([&] { return receiver.size == 2; }, 5000));
  EXPECT_EQ(receiver.Received(), Bytes("in"));
}

TEST_F(SerialPortsTest, QueueHoldsFortyBlocksAndSendsThemInOrder) {
  tPtyPeer peer;
  OpenOn(peer, 3, 4800, nullptr);

  // A rate change leaves its delayed block at the head until the poll runs,
  // which holds everything queued behind it.
  ports_->Configure(3, 2400);
  EXPECT_EQ(peer.Read(17, 2000), Zeros(17));
  ASSERT_TRUE(WaitFor([&] { return ports_->QueuedBlocks(3) == 1; }, 2000));

  std::vector<uint8_t> expected = {0, 0};
  for (int i = 1; i < kSerialMaxQueuedBlocks; ++i) {
    std::string block = "<" + std::to_string(i) + ">";
    ASSERT_TRUE(ports_->Write(3, block.data(), static_cast<int32_t>(block.size()))) << i;
    expected.insert(expected.end(), block.begin(), block.end());
  }
  EXPECT_EQ(ports_->QueuedBlocks(3), kSerialMaxQueuedBlocks);
  EXPECT_FALSE(ports_->Write(3, "41st", 4));
  // A rate change on a full queue drops its zero bytes but takes the rate.
  ports_->Configure(3, 19200);
  EXPECT_EQ(ports_->QueuedBlocks(3), kSerialMaxQueuedBlocks);

  for (int i = 0; i < 3; ++i) ports_->Poll();
  EXPECT_EQ(peer.Read(expected.size(), 5000), expected);
  EXPECT_TRUE(peer.ReadFor(50).empty());
  ASSERT_TRUE(WaitFor([&] { return ports_->QueuedBlocks(3) == 0; }, 2000));
  EXPECT_EQ(platform::SerialLineRate(peer.Master()), 2400);

  // Room again; the next block carries the rate set meanwhile.
  EXPECT_TRUE(ports_->Write(3, "Z", 1));
  EXPECT_EQ(peer.Read(2, 2000), (std::vector<uint8_t>{0, 'Z'}));
  EXPECT_EQ(platform::SerialLineRate(peer.Master()), 19200);
}

TEST_F(SerialPortsTest, BlockLargerThanTheLineBuffersGoesOutWhole) {
  tPtyPeer peer;
  OpenOn(peer, 1, 115200, nullptr);

  // Far more than a pseudo-terminal buffers: every write is partial.
  std::vector<uint8_t> big(200000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + i / 251);
  ASSERT_TRUE(ports_->Write(1, big.data(), static_cast<int32_t>(big.size())));
  ASSERT_TRUE(ports_->Write(1, "END", 3));

  std::vector<uint8_t> expected = big;
  expected.insert(expected.end(), {'E', 'N', 'D'});
  std::vector<uint8_t> got = peer.Read(expected.size(), 20000);
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  ASSERT_TRUE(WaitFor([&] { return ports_->QueuedBlocks(1) == 0; }, 2000));
}

// A caller that gives its port up after a transfer waits for the queue to
// empty: a block counts until all of it has left, and a Close then drops
// none of it, not even what the peer has yet to read.
TEST_F(SerialPortsTest, CloseOnceTheQueueIsEmptyDropsNothing) {
  tPtyPeer peer;
  peer.HoldTerminal(true);
  OpenOn(peer, 1, 115200, nullptr);
  // More than the peer's line discipline takes in, less than the
  // pseudo-terminal holds: part of it waits in the terminal's own buffers.
  std::vector<uint8_t> block(6000);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 13 + i / 509);
  ASSERT_TRUE(ports_->Write(1, block.data(), static_cast<int32_t>(block.size())));
  ASSERT_TRUE(WaitFor([&] { return ports_->QueuedBlocks(1) == 0; }, 20000));
  ports_->Close(1);
  const std::vector<uint8_t> got = peer.Read(block.size(), 5000);
  ASSERT_EQ(got.size(), block.size());
  EXPECT_TRUE(got == block);
}

TEST_F(SerialPortsTest, ReceivesAMegabyteInOrderAndInFull) {
  tPtyPeer peer;
  constexpr size_t kBytes = 1 << 20;
  tReceiver receiver(kBytes);
  OpenOn(peer, 2, 115200, &receiver);

  std::vector<uint8_t> sent(kBytes);
  std::mt19937 random(12345);
  for (uint8_t& b : sent) b = static_cast<uint8_t>(random());
  std::thread writer([&] { EXPECT_TRUE(peer.WriteAll(sent.data(), sent.size())); });
  bool all = WaitFor([&] { return receiver.size == kBytes || receiver.overflow; }, 60000);
  writer.join();
  ASSERT_TRUE(all) << receiver.size << " of " << kBytes;
  EXPECT_FALSE(receiver.overflow);
  EXPECT_TRUE(receiver.countsInRange);
  EXPECT_FALSE(receiver.outsideLock);
  EXPECT_TRUE(receiver.Received() == sent);
  EXPECT_STREQ(receiver.threadName, "ComPort 2");

  // Each read had a buffer of its own: the one kept still holds the first bytes.
  ASSERT_TRUE(receiver.firstBuffer);
  EXPECT_EQ(std::memcmp(receiver.firstBuffer.AtByte(0), sent.data(), receiver.firstCount), 0);
  receiver.firstBuffer.Reset();
}

TEST_F(SerialPortsTest, PortNumbersOutsideZeroToThreeAreRefused) {
  tPtyPeer peer;
  for (int16_t port :
       {int16_t{-1}, int16_t{4}, int16_t{100}, int16_t{SHRT_MIN}, int16_t{SHRT_MAX}}) {
    SCOPED_TRACE(port);
    EXPECT_FALSE(ports_->SetDevicePath(port, peer.Path().c_str()));
    EXPECT_EQ(ports_->OpenPort(port, 4800, nullptr, nullptr), tSerialOpenResult::kBadPort);
    EXPECT_FALSE(ports_->Open(port, 4800, nullptr, nullptr));
    EXPECT_FALSE(ports_->Write(port, "x", 1));
    ports_->Configure(port, 9600);
    ports_->Close(port);
    EXPECT_FALSE(ports_->IsOpen(port));
    EXPECT_EQ(ports_->QueuedBlocks(port), -1);
  }
  // A port that was never opened takes nothing either.
  EXPECT_FALSE(ports_->Write(0, "x", 1));
  EXPECT_EQ(ports_->QueuedBlocks(0), -1);
  EXPECT_TRUE(peer.ReadFor(50).empty());
}

TEST_F(SerialPortsTest, DeviceThatCannotBeOpenedIsReportedAndLeavesThePortFree) {
  char file[] = "/tmp/serial_ports_test_XXXXXX";
  int fd = mkstemp(file);
  ASSERT_GE(fd, 0);
  close(fd);
  for (const char* path : {"/nonexistent/ttyS9", static_cast<const char*>(file), "/dev/null"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(ports_->SetDevicePath(0, path));
    EXPECT_EQ(ports_->OpenPort(0, 4800, nullptr, nullptr), tSerialOpenResult::kFailed);
    EXPECT_FALSE(ports_->Open(0, 4800, nullptr, nullptr));
    EXPECT_FALSE(ports_->IsOpen(0));
    EXPECT_EQ(ports_->QueuedBlocks(0), -1);
    EXPECT_FALSE(ports_->Write(0, "x", 1));
  }
  unlink(file);

  tPtyPeer peer;
  OpenOn(peer, 0, 4800, nullptr);
  EXPECT_TRUE(ports_->Write(0, "ok", 2));
  EXPECT_EQ(peer.Read(2, 2000), Bytes("ok"));
}

TEST_F(SerialPortsTest, LineThatGoesAwayWhileOpenEndsThePort) {
  tPtyPeer peer;
  OpenOn(peer, 1, 4800, nullptr);
  // Output stuck on the line when it goes.
  std::vector<uint8_t> block(30000, 'x');
  ASSERT_TRUE(ports_->Write(1, block.data(), static_cast<int32_t>(block.size())));

  peer.CloseMaster();
  ASSERT_TRUE(WaitFor([&] { return ports_->QueuedBlocks(1) == -1; }, 5000));
  EXPECT_FALSE(ports_->IsOpen(1));
  EXPECT_FALSE(ports_->Write(1, "x", 1));
  ports_->Close(1);

  tPtyPeer other;
  OpenOn(other, 1, 4800, nullptr);
  EXPECT_TRUE(ports_->Write(1, "again", 5));
  EXPECT_EQ(other.Read(5, 2000), Bytes("again"));
}

TEST_F(SerialPortsTest, CloseReturnsWithinItsBoundWhileOutputIsStuck) {
  tPtyPeer peer;
  tPtyPeer second;
  OpenOn(peer, 0, 4800, nullptr);
  OpenOn(second, 2, 4800, nullptr);
  // Nobody reads: the line fills up and the port waits to write.
  std::vector<uint8_t> block(1000, 'y');
  for (int i = 0; i < kSerialMaxQueuedBlocks; ++i) {
    ASSERT_TRUE(ports_->Write(0, block.data(), static_cast<int32_t>(block.size())));
  }
  ASSERT_TRUE(WaitFor([&] { return ports_->QueuedBlocks(0) < kSerialMaxQueuedBlocks; }, 2000));
  std::this_thread::sleep_for(milliseconds(50));

  auto start = steady_clock::now();
  ports_->Close(0);
  EXPECT_LT(steady_clock::now() - start, milliseconds(2000));
  EXPECT_FALSE(ports_->IsOpen(0));
  EXPECT_TRUE(ports_->IsOpen(2));

  // Dropping the manager closes what is still open.
  start = steady_clock::now();
  ports_.reset();
  EXPECT_LT(steady_clock::now() - start, milliseconds(2000));
  int fd = open(second.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  int exclusive = 1;
  ASSERT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  close(fd);
}

}  // namespace
