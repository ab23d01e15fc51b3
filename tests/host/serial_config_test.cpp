/*
 * Checks how the settings text decides which device a serial port opens and whether the key echo
 * and the debug trace are on. The fixture gives each test one temporary file: WriteIni replaces
 * its contents, and the functions under test get its path. The first tests compare returned values
 * only, while the last two open real ports and read the bytes back from a pseudo-terminal peer.
 * The device stem, the system lock and the trace state outlive a single test, so they are set and
 * reset around the code that uses them.
 */
#include "host/serial_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/serial_ports.h"
#include "host/serial_trace_sink.h"
#include "kernel/debug_trace.h"
#include "kernel/system_lock.h"
#include "platform/serial_device.h"
#include "support/pty_peer.h"
#include "support/wait_until.h"

using namespace host;

namespace {

class SerialConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkstemp fills in the X's and creates the file. Only the name is needed, so the descriptor is
    // closed at once and WriteIni opens the file again by path.
    char name[] = "/tmp/serial_config_test_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
    // The usual devices here: every test program's own are missing ones.
    testStem_ = DefaultSerialDeviceStem();
    SetDefaultSerialDeviceStem(nullptr);
  }
  void TearDown() override {
    SetDefaultSerialDeviceStem(testStem_);
    unlink(path_.c_str());
  }

  // Mode "w" empties the file first, so a table of cases can reuse one path. A failed ASSERT here
  // leaves this helper only; the calling test goes on.
  void WriteIni(const std::string& text) {
    FILE* f = std::fopen(path_.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }

  std::string path_;
  // The stem in force before the test, kept as the bare pointer for TearDown to hand back.
  const char* testStem_ = nullptr;
};

TEST_F(SerialConfigTest, DefaultsAreTheNumberedSerialDevices) {
  EXPECT_EQ(DefaultSerialDevicePath(0), "/dev/ttyS0");
  EXPECT_EQ(DefaultSerialDevicePath(3), "/dev/ttyS3");
  EXPECT_EQ(SerialDevicePathFromSettings("/nonexistent/unit.ini", 1), "/dev/ttyS1");
  EXPECT_EQ(SerialDevicePathFromSettings(nullptr, 2), "/dev/ttyS2");
  // The port number is appended to the stem as it stands, so "/missing/line" and 3 give
  // "/missing/line3". Null brings the /dev/ttyS stem back.
  SetDefaultSerialDeviceStem("/missing/line");
  EXPECT_EQ(SerialDevicePathFromSettings(nullptr, 3), "/missing/line3");
  SetDefaultSerialDeviceStem(nullptr);
  EXPECT_EQ(DefaultSerialDevicePath(1), "/dev/ttyS1");
}

TEST_F(SerialConfigTest, ReadsThePortsSectionBesideTheWindowPosition) {
  // Letter case, outer blanks and a carriage return do not matter, and quotes come off while the
  // blank inside them stays. The first of two equal keys wins. Port10 does not match Port1, and a
  // Port1 line without an equals sign counts as missing.
  struct Case {
    const char* ini;
    int16_t port;
    const char* expected;
  } cases[] = {
      {"[WINDOW POSITION]\nX=10\nY=20\n[SERIAL PORTS]\nPort0=/dev/ttyUSB0\nPort1=/dev/ttyACM0\n", 1,
       "/dev/ttyACM0"},
      {"[SERIAL PORTS]\r\nPort0=/dev/ttyUSB0\r\n", 0, "/dev/ttyUSB0"},
      {"[serial ports]\nport2 = /dev/ttyUSB2  \n", 2, "/dev/ttyUSB2"},
      {"[ SERIAL PORTS ]\n  Port3=\"/dev/serial/by-id/usb 1\"\n", 3, "/dev/serial/by-id/usb 1"},
      {"[SERIAL PORTS]\n;Port0=/dev/ttyUSB9\nPort0=/dev/ttyUSB0\nPort0=/dev/ttyUSB1\n", 0,
       "/dev/ttyUSB0"},
      // Another section's key, an empty value, a missing key: the default.
      {"[WINDOW POSITION]\nPort0=/dev/ttyUSB0\n", 0, "/dev/ttyS0"},
      {"[SERIAL PORTS]\nPort1=\n", 1, "/dev/ttyS1"},
      {"[SERIAL PORTS]\nPort1=/dev/ttyUSB1\n", 2, "/dev/ttyS2"},
      {"[SERIAL PORTS]\nPort10=/dev/ttyUSB1\nPort1\n", 1, "/dev/ttyS1"},
      {"", 0, "/dev/ttyS0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    WriteIni(c.ini);
    EXPECT_EQ(SerialDevicePathFromSettings(path_.c_str(), c.port), c.expected);
  }
}

// The key echo and the debug trace are switched alike, each by its own key.
TEST_F(SerialConfigTest, TheKeyEchoAndTheTraceAreOnOnlyWhenThePortsSectionSaysOne) {
  // Only the value 1, quoted or not, switches a key on: 0, yes and on leave it off.
  struct Case {
    const char* ini;
    bool keyEcho;
    bool debugTrace;
  } cases[] = {
      {"[SERIAL PORTS]\nPort1=/dev/pts/3\nKeyEcho=1\n", true, false},
      {"[serial ports]\n keyecho = \"1\" \n", true, false},
      {"[SERIAL PORTS]\nKeyEcho=0\n", false, false},
      {"[SERIAL PORTS]\nKeyEcho=yes\n", false, false},
      {"[SERIAL PORTS]\n;KeyEcho=1\n", false, false},
      {"[WINDOW POSITION]\nKeyEcho=1\n", false, false},
      // A bracket never closed starts no section, for these readers as for
      // the settings file's others.
      {"[SERIAL PORTS]\n[note about the ports\nKeyEcho=1\n", true, false},
      {"[SERIAL PORTS]\n[WINDOW POSITION]\nKeyEcho=1\n", false, false},
      {"", false, false},
      {"[SERIAL PORTS]\nDebugTrace=1\n", false, true},
      {"[serial ports]\n debugtrace = \"1\" \nKeyEcho=1\n", true, true},
      {"[SERIAL PORTS]\nDebugTrace=0\n", false, false},
      {"[SERIAL PORTS]\nDebugTrace=on\n", false, false},
      {"[SERIAL PORTS]\n;DebugTrace=1\n", false, false},
      {"[WINDOW POSITION]\nDebugTrace=1\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    WriteIni(c.ini);
    // Both readers run on every case, so each row also shows that one key does not switch the
    // other.
    EXPECT_EQ(KeyEchoFromSettings(path_.c_str()), c.keyEcho);
    EXPECT_EQ(DebugTraceFromSettings(path_.c_str()), c.debugTrace);
  }
  EXPECT_FALSE(KeyEchoFromSettings(nullptr));
  EXPECT_FALSE(KeyEchoFromSettings("/nonexistent/unit.ini"));
  EXPECT_FALSE(DebugTraceFromSettings(nullptr));
  EXPECT_FALSE(DebugTraceFromSettings("/nonexistent/unit.ini"));
}

TEST_F(SerialConfigTest, PortsOpenTheDevicesTheSettingsName) {
  EnableSystemLock(true);
  {
    tPtyPeer peer;
    ASSERT_TRUE(peer.Ok());
    WriteIni("[WINDOW POSITION]\nX=1\nY=2\n\n[SERIAL PORTS]\nPort2=" + peer.Path() + "\n");
    tSerialPorts ports;
    // The path has to be set before the port opens, since it decides which device Open takes.
    ApplySerialSettings(ports, path_.c_str());
    ASSERT_TRUE(ports.Open(2, 4800, nullptr, nullptr));
    EXPECT_TRUE(ports.Write(2, "hi", 2));
    EXPECT_EQ(peer.Read(2, 2000), (std::vector<uint8_t>{'h', 'i'}));
  }
  EnableSystemLock(false);
}

// Until the unit's communication set-up exists, the settings file switches
// the debug trace on: port 1 opens for it and the flushed lines go out there.
TEST_F(SerialConfigTest, TheSettingsFileSwitchesTheDebugTraceOnPortOne) {
  EnableSystemLock(true);
  // Starts from a known trace state, whatever ran earlier in this process.
  ResetDebugTrace();
  {
    tPtyPeer peer;
    ASSERT_TRUE(peer.Ok());
    tSerialPorts ports;
    tSerialTraceSink sink(ports);
    SetDebugTraceSink(&sink);
    WriteIni("[SERIAL PORTS]\nDebugTrace=0\nPort1=" + peer.Path() + "\n");
    ApplySerialSettings(ports, path_.c_str());
    // With DebugTrace=0 the call answers false and leaves port 1 closed, even though Port1 names a
    // usable device.
    EXPECT_FALSE(StartDebugTraceOutput(ports, path_.c_str()));
    EXPECT_FALSE(GetDebugOutput());
    EXPECT_FALSE(ports.IsOpen(1));

    WriteIni("[SERIAL PORTS]\nDebugTrace=1\nPort1=" + peer.Path() + "\n");
    ASSERT_TRUE(StartDebugTraceOutput(ports, path_.c_str()));
    EXPECT_TRUE(GetDebugOutput());
    // The port's own thread opens the device, so the line rate means nothing until IsOpen says
    // true.
    ASSERT_TRUE(kernel::WaitUntil([&] { return ports.IsOpen(1); }));
    EXPECT_EQ(platform::SerialLineRate(peer.Master()), kDebugTraceRate);
    DebugPrintf("hello %d\n", 42);
    FlushDebugLog();
    // "hello 42" and its newline make the 9 bytes asked for.
    EXPECT_EQ(peer.Read(9, 2000), Bytes("hello 42\n"));
    // The sink is a local of this block, so the trace must drop its address before the block ends.
    SetDebugTraceSink(nullptr);
  }
  ResetDebugTrace();
  EnableSystemLock(false);
}

}  // namespace
