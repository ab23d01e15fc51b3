// The unit started with the "TEST" switch, as a test rig starts it, with its
// two serial ports on pseudo-terminals: test mode stores the communication
// port's settings for the rig (4800 bd, NMEA output and NMEA input, no
// beacon) in the record's own fields, so the communication port is never
// given a beacon's commands.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "host/serial_ports.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "positioning/comm_settings.h"
#include "support/pty_peer.h"
#include "unit_fixture.h"
#include "unit_store.h"

namespace app::testing {
namespace test_mode_unit_test {
namespace {

TEST(TestModeUnit, TheRigsPortGetsNmeaInAndOutAndNoBeacon) {
  tPtyPeer receiver;
  tPtyPeer comm;
  ASSERT_TRUE(receiver.Ok() && comm.Ok());
  tUnitRun unit;
  std::ofstream(unit.Folder() + "/Trail200.ini")
      << "[SERIAL PORTS]\nPort0=" << receiver.Path() << "\nPort1=" << comm.Path() << "\n";
  ASSERT_TRUE(unit.Start({"TEST"}));

  // The communication port opens (putting nothing on the line); a beacon
  // would be tuned and asked for its status once a second from then on.
  std::string heard;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(3500);
  while (std::chrono::steady_clock::now() < end) {
    const auto step = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    unit.StepUntil([&] { return std::chrono::steady_clock::now() >= step; });
    const std::vector<uint8_t> got = comm.ReadFor(10);
    heard.append(got.begin(), got.end());
  }
  const bool commOpen = host::gSerialPorts->IsOpen(1);
  ASSERT_EQ(unit.Close(), 0);
  EXPECT_TRUE(commOpen);
  EXPECT_EQ(heard.find('\0'), std::string::npos) << heard;
  EXPECT_EQ(heard.find("$PSLIB"), std::string::npos) << heard;

  // The stored record, field by field in its stream order: baud index 2,
  // NMEA output, no Magnavox, no Starlink, the second port's baud index as
  // it was (its default, 3), its output and beacons off, NMEA input on, no
  // NMEA GPS input on either port, the spare flags clear.
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  kernel::tMemoryStream stream;
  ASSERT_EQ(kernel::LoadSettingsRecord(positioning::kCommSettingsRecord, 0, stream),
            kernel::kSettingsOk);
  std::vector<int> bytes;
  for (int32_t i = stream.ReadPosition(); i < stream.WritePosition(); ++i) {
    bytes.push_back(stream.Buffer()[i]);
  }
  EXPECT_EQ(bytes, (std::vector<int>{2, 0, 1, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  positioning::tCommSettings settings;
  positioning::LoadCommSettings(settings);
  EXPECT_EQ(settings.baudIndex, 2);
  EXPECT_EQ(settings.nmeaOutput, 1);
  EXPECT_EQ(settings.nmeaGpsInput, 0);
  EXPECT_EQ(settings.nmeaInput, 1);
  EXPECT_EQ(settings.magnavoxDgps, 0);
  EXPECT_EQ(settings.starlinkDgps, 0);
  EXPECT_EQ(settings.secondBaudIndex, 3);
}

}  // namespace
}  // namespace test_mode_unit_test
}  // namespace app::testing
