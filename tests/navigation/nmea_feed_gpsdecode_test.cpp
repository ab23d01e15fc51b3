// The feed as it leaves the unit: several seconds of the navigation state's
// output sentences, through the SerialServer onto a pseudo-terminal, read
// back and decoded by gpsd's gpsdecode (which drops any sentence whose
// checksum is wrong). Its position report and sky view must be the
// navigation state's current data.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/serial_ports.h"
#include "kernel/settings_store.h"
#include "kernel/system_lock.h"
#include "nav_fixture.h"
#include "positioning/gpsdecode_oracle.h"
#include "positioning/serial_server.h"
#include "support/pty_peer.h"
#include "support/wait_until.h"

namespace navigation {
namespace {

using positioning::gpsdecode_oracle::Gpsdecode;
using positioning::gpsdecode_oracle::tOracle;

// The report is in metres and metres per second while the state keeps knots and feet, so the
// expected side is converted: a speed of 8.5 becomes about 4.37, an altitude of 250 about 76.2.
constexpr double kMetresPerSecondPerKnot = 0.514444;
constexpr double kFeetPerMetre = 3.2808398950131235;

class NmeaFeedOnTheLine : public NavigationFixture {
 protected:
  void SetUp() override {
    EnableSystemLock(true);
    SetSettingsStore(&userdata::gUserData->settingsSeam);
    gEventGenerator->Results().SetPorts(&ports_);
    ASSERT_TRUE(pty_.Ok());
    serialPorts_ = std::make_unique<host::tSerialPorts>();
    serialPorts_->SetDevicePath(kCommPort, pty_.Path().c_str());
    gSerialServer.Build(*serialPorts_);
  }
  void TearDown() override {
    serialPorts_.reset();
    gSerialServer.Destroy();
    SetSettingsStore(nullptr);
    EnableSystemLock(false);
  }

  tQuietResultsPorts ports_;
  tPtyPeer pty_;
  std::unique_ptr<host::tSerialPorts> serialPorts_;
};

TEST_F(NmeaFeedOnTheLine, GpsdecodeReadsTheCurrentDataFromSeveralSeconds) {
  tCommSettings comm;
  comm.nmeaOutput = 1;
  comm.baudIndex = 3;  // 9600: every second
  SaveCommSettings(comm);
  // Saving the settings is what gets the port opened, but not necessarily before the call returns.
  // Sentences sent while it is still closed would be missing from the log.
  ASSERT_TRUE(kernel::WaitUntil([&] { return serialPorts_->IsOpen(kCommPort); }));

  tNavigationResults& results = gEventGenerator->Results();
  tSatelliteReport sky;
  sky.satellitesInView = 5;
  const int16_t prns[5] = {4, 9, 17, 23, 31};
  for (int i = 0; i < 5; ++i) {
    // The first angle falls from 60 to 20 degrees and the second climbs from 10 to 290, so no two
    // satellites are alike. The channel at the same index repeats the PRN and carries strengths 35
    // to 39, which the last loop compares by index.
    sky.satellites[i] = {prns[i], (60.0 - 10 * i) * kDegree, (70.0 * i + 10) * kDegree};
    sky.channels[i] = {1, 1, 0, prns[i], int16_t(35 + i)};
  }
  sky.precision.pdop = 1.9f;
  sky.precision.hdop = 1.1f;
  sky.precision.vdop = 1.4f;
  results.OnSatelliteReport(sky);

  int32_t utc = DaysFromDate(2024, 6, 14) * kSecondsPerDay + 9 * 3600;
  tNavigationResult p;
  p.present = p.positionValid = p.altitudeValid = 1;
  p.position = {-33.8568 * kDegree, 151.2153 * kDegree};
  p.altitude = 250;
  p.speed = 8.5;
  p.track = 47.3 * kDegree;
  // Each tick uses the position given just before it. The step of 0.00001 radian is about 0.00057
  // degree, far more than the 1e-6 tolerance below, so a report left over from an earlier second
  // fails on latitude.
  for (int second = 0; second < 4; ++second) {
    results.OnNavigationData(p, Follower().From(), Follower().To());
    ++utc;
    results.OnSecondTick(tDateTime(utc), tDateTime(utc));
    p.position.latitude += 0.00001;
  }
  std::string log;
  for (uint8_t b : pty_.ReadFor(1500)) log += static_cast<char>(b);
  // Tells an empty or silent line apart from sentences that arrived but did not decode.
  ASSERT_NE(log.find("$GPRMC"), std::string::npos) << log;

  const tOracle o = Gpsdecode(log);
  ASSERT_TRUE(o.hasTpv);
  ASSERT_TRUE(o.hasSky);
  // The expected values come from the results and not from p, whose latitude was moved once more
  // after the last tick.
  const tNavigationResult c = results.CurrentData();
  // Mode 3 is gpsd's three-dimensional fix, so the altitude must have been accepted as well.
  EXPECT_EQ(o.mode, 3);
  EXPECT_NEAR(o.lat, c.position.latitude / kDegree, 1e-6);
  EXPECT_NEAR(o.lon, c.position.longitude / kDegree, 1e-6);
  EXPECT_NEAR(o.speed, c.speed * kMetresPerSecondPerKnot, 0.06);
  EXPECT_NEAR(o.track, c.track / kDegree, 0.06);
  EXPECT_NEAR(o.alt, c.altitude / kFeetPerMetre, 1.0);
  EXPECT_NEAR(o.magvar, results.MagneticVariation() / kDegree, 0.06);
  // The clock starts at 09:00:00 and is raised before each of the four ticks, so the last report
  // must say 09:00:04.
  EXPECT_EQ(o.time, utc);
  EXPECT_NEAR(o.hdop, 1.1, 1e-3);
  ASSERT_EQ(o.satellites.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(o.satellites[i].prn, prns[i]);
    EXPECT_EQ(o.satellites[i].snr, 35 + static_cast<int>(i));
  }
}

}  // namespace
}  // namespace navigation
