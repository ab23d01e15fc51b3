// The GPS service behind the SerialServer on pseudo-terminals: sentences a
// peer writes on the receiver's line reach the fix subscribers, and what the
// service sends the receiver arrives on the line byte for byte.
#include <gtest/gtest.h>

#include <cmath>

#include "positioning/gps_service.h"
#include "serial_server_fixture.h"

namespace positioning::testing {
namespace {

class GpsSerialTest : public SerialServerTest {
 protected:
  void SetUp() override {
    SerialServerTest::SetUp();
    gps_ = &gGps.Build();
    subscriber_ = std::make_unique<tMailbox>();
    gps_->Subscribe(tGps::kFixList, 1, subscriber_->Address());
    StartServer();
  }
  void TearDown() override {
    gGps.Destroy();
    subscriber_.reset();
    SerialServerTest::TearDown();
  }

  // Hands the n posts the SerialServer made to the service, as the
  // Initialization task does.
  void DeliverGpsMail(size_t n) {
    ASSERT_TRUE(
        WaitUntil([&] { return static_cast<size_t>(gpsBox_->QueueCount()) >= n; }, kReadMs));
    tMessageRef m;
    while (gpsBox_->Take(m) == kMailOk) gps_->Dispatch(*m);
  }

  std::vector<tGpsFix> Fixes() {
    std::vector<tGpsFix> out;
    tMessageRef m;
    while (subscriber_->Take(m) == kMailOk) {
      if (auto* n = dynamic_cast<tGpsFixNotice*>(m.Get())) out.push_back(n->fix);
    }
    return out;
  }

  tGps* gps_ = nullptr;
  std::unique_ptr<tMailbox> subscriber_;
};

TEST_F(GpsSerialTest, SentencesOnTheReceiversLineReachTheFixSubscribers) {
  ASSERT_TRUE(peer_->Write(
      0, Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
             Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
             Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W")));
  DeliverGpsMail(3);
  const auto fixes = Fixes();
  ASSERT_EQ(fixes.size(), 1u);
  const double degree = 0.017453292519943295;
  EXPECT_EQ(fixes[0].positionValid, 1);
  EXPECT_EQ(fixes[0].altitudeValid, 1);
  EXPECT_NEAR(fixes[0].position.latitude, (48 + 7.038 / 60) * degree, 1e-9);
  EXPECT_NEAR(fixes[0].position.longitude, (11 + 31.0 / 60) * degree, 1e-9);
  EXPECT_NEAR(fixes[0].speed, 22.4, 1e-9);
  // The clock follows the fix time.
  tDateTime fixTime;
  fixTime.year = 2024;
  fixTime.month = 3;
  fixTime.day = 23;
  fixTime.hours = 12;
  fixTime.minutes = 35;
  fixTime.seconds = 19;
  EXPECT_EQ(gps_->ClockSeconds(), fixTime.ToSeconds());
}

TEST_F(GpsSerialTest, AReceiverCommandIsPassedOnOnceUnchangedAndOnlyFromTheReceiversLine) {
  const std::string command = Sentence("PSRF100,1,9600,8,1,0");
  // From the communication port: refused.
  tCommSettings s;
  s.nmeaInput = 1;
  Apply(s);
  ASSERT_TRUE(peer_->Write(1, command));
  DeliverGpsMail(1);
  EXPECT_TRUE(peer_->ReadFor(0, kQuietMs).empty());

  // From the receiver's own line: written back exactly as it came.
  ASSERT_TRUE(peer_->Write(0, command));
  DeliverGpsMail(1);
  const tBytes written = peer_->Read(0, command.size() + 8, kReadMs);
  EXPECT_EQ(std::string(written.begin(), written.end()), command);
}

}  // namespace
}  // namespace positioning::testing
