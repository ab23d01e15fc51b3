/*
 * Tests opening, configuring and closing a serial device against two kinds of target: paths that
 * must be refused, laid out in a scratch directory, and a pseudo-terminal whose far end the test
 * holds as a peer. Exclusive use, line flags and transferred bytes are checked with plain system
 * calls on the descriptors, so they don't rest on the platform code's own reports.
 */
#include "platform/serial_device.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/pty_peer.h"

namespace {

class SerialDeviceRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/serial_device_test_XXXXXX";
    // mkdtemp replaces the X's in place, so the template must be a writable array and is copied to
    // dir_ only afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    file_ = dir_ + "/plain";
    fifo_ = dir_ + "/fifo";
    FILE* f = std::fopen(file_.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a line\n", f);
    std::fclose(f);
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
  }
  void TearDown() override {
    unlink(file_.c_str());
    unlink(fifo_.c_str());
    // rmdir removes only an empty directory, so both entries have to be unlinked first.
    rmdir(dir_.c_str());
  }
  std::string dir_, file_, fifo_;
};

TEST_F(SerialDeviceRefusal, RefusesWhatIsNotASerialTerminal) {
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {dir_ + "/missing", ENOENT},
      {dir_, ENODEV},
      {file_, ENODEV},
      {fifo_, ENODEV},        // never opened, so nobody at its other end wakes
      {"/dev/null", ENOTTY},  // a character device, but no terminal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    int error = 0;
    EXPECT_EQ(platform::OpenSerialDevice(c.path.c_str(), &error), -1);
    EXPECT_EQ(error, c.error);
  }
}

TEST(SerialDevice, HoldsTheDeviceExclusivelyUntilClosed) {
  tPtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  // Starts at -1 so that the 0 expected below proves a successful open writes it.
  int error = -1;
  int fd = platform::OpenSerialDevice(peer.Path().c_str(), &error);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(error, 0);

  // An ordinary user is refused; a privileged one gets in, but the device
  // shows that it is held exclusively.
  int other = open(peer.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (other < 0) {
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(platform::OpenSerialDevice(peer.Path().c_str(), &error), -1);
    EXPECT_EQ(error, EBUSY);
  } else {
    int exclusive = 0;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    close(other);
  }

  platform::CloseSerialDevice(fd);
  other = open(peer.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(other, 0);
  // Starts at the opposite of the expected value, so the 0 must come from the ioctl.
  int exclusive = 1;
  ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  close(other);
}

TEST(SerialDevice, SetsARaw8N1LineAtStandardAndOtherRates) {
  tPtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  int fd = platform::OpenSerialDevice(peer.Path().c_str(), nullptr);
  ASSERT_GE(fd, 0);

  // 250000 and 31250 have no termios speed constant. 4800 comes again at the end to cover the way
  // back from such a rate to a standard one.
  for (int32_t rate : {1200, 4800, 9600, 38400, 115200, 921600, 250000, 31250, 4800}) {
    SCOPED_TRACE(rate);
    ASSERT_TRUE(platform::SetSerialLine(fd, rate));
    EXPECT_EQ(platform::SerialLineRate(fd), rate);
    // Either end of the pair reports the terminal side's setting.
    EXPECT_EQ(platform::SerialLineRate(peer.Master()), rate);
  }
  EXPECT_FALSE(platform::SetSerialLine(fd, 0));
  EXPECT_FALSE(platform::SetSerialLine(fd, -9600));

  termios t;
  ASSERT_EQ(tcgetattr(fd, &t), 0);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);

  // Bytes pass unchanged both ways, line ends and control characters included.
  const uint8_t out[] = {'\r', '\n', 0x00, 0x03, 0x11, 0x13, 0xFF, 0x7F};
  // The bytes are ones a cooked terminal would act on: CR and LF get translated, 0x03 interrupts,
  // 0x11 and 0x13 are flow control and 0x7F erases.
  ASSERT_EQ(write(fd, out, sizeof out), static_cast<ssize_t>(sizeof out));
  EXPECT_EQ(peer.Read(sizeof out, 2000), std::vector<uint8_t>(out, out + sizeof out));
  ASSERT_TRUE(peer.WriteAll(out, sizeof out));
  std::vector<uint8_t> in;
  // A read may bring only part of the bytes or none. Empty reads sleep 5 ms, so 200 tries add up
  // to about one second of waiting.
  for (int i = 0; i < 200 && in.size() < sizeof out; ++i) {
    uint8_t buf[16];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) in.insert(in.end(), buf, buf + n);
    if (n <= 0) usleep(5000);
  }
  EXPECT_EQ(in, std::vector<uint8_t>(out, out + sizeof out));
  EXPECT_EQ(platform::SerialOutputPending(fd), 0);

  platform::CloseSerialDevice(fd);
}

}  // namespace
