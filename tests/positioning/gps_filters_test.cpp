// The GPS service's fix filters: the course filter's rings and hold, turn
// rate and vertical speed, the jump check, the first-fix power command and
// the EPE average.
#include <gtest/gtest.h>

#include <cmath>

#include "gps_fixture.h"

namespace positioning::testing {
namespace {

constexpr double kDegree = 0.017453292519943295;
// Somewhere with room to move, not (0, 0).
const tMercatorPos kHere{5000000, 1000000};

class GpsFilterTest : public GpsServiceTest {
 protected:
  struct tRings {
    int8_t cosines[kHeadingRingSize];
    int8_t sines[kHeadingRingSize];
  };
  tRings Rings() {
    tRings r;
    gps_->HeadingRings(r.cosines, r.sines);
    return r;
  }
  // Every place of both rings holds one course's samples.
  void ExpectRingsAt(const tRings& r, int first, int end, int cosine, int sine) {
    for (int i = first; i < end; ++i) {
      EXPECT_EQ(r.cosines[i], cosine) << "place " << i;
      EXPECT_EQ(r.sines[i], sine) << "place " << i;
    }
  }
  static tGpsFix FixAt(double latitude, double longitude) {
    tGpsFix f;
    f.positionValid = 1;
    f.position = tGeoPos(latitude, longitude);
    return f;
  }
};

TEST_F(GpsFilterTest, SlowSpeedsAverageTheRingsAndAddMoreSamplesTheFasterTheUnitMoves) {
  // 5 knots: no smoothing; the rings fill with east.
  EXPECT_EQ(gps_->FilterHeading(5.0, 90 * kDegree, kHere, 1), 90 * kDegree);
  ExpectRingsAt(Rings(), 0, kHeadingRingSize, 0, 100);

  // 0.3 knots: the rings' course, and the rings stay.
  EXPECT_NEAR(gps_->FilterHeading(0.3, 0, kHere, 1), 90 * kDegree, 1e-12);
  ExpectRingsAt(Rings(), 0, kHeadingRingSize, 0, 100);

  // 2.05 knots: ten samples of north come in front.
  EXPECT_NEAR(gps_->FilterHeading(2.05, 0, kHere, 1), 45 * kDegree, 1e-12);
  const tRings r = Rings();
  ExpectRingsAt(r, 0, 10, 100, 0);
  ExpectRingsAt(r, 10, kHeadingRingSize, 0, 100);
}

TEST_F(GpsFilterTest, RingsThatCancelOutKeepTheLastHeading) {
  gps_->FilterHeading(5.0, 0, kHere, 1);
  // 10 of 20 samples south against 10 north.
  gps_->FilterHeading(2.05, 180 * kDegree, kHere, 1);
  EXPECT_EQ(gps_->FilterHeading(0.3, 0, kHere, 1), 0.0);
  EXPECT_EQ(gps_->LastHeading(), 0.0);
}

TEST_F(GpsFilterTest, AboveTenKnotsTheRingsAreRefilledAndHeldForTwentySeconds) {
  const double course = 0.5236;
  EXPECT_EQ(gps_->FilterHeading(12.0, course, kHere, 1), course);
  ExpectRingsAt(Rings(), 0, kHeadingRingSize, 86, 50);
  EXPECT_EQ(gps_->LastHeading(), course);

  Advance(19999);
  EXPECT_NEAR(gps_->FilterHeading(2.05, 0, kHere, 1), 30 * kDegree, 1e-12);
  ExpectRingsAt(Rings(), 0, kHeadingRingSize, 86, 50);

  Advance(1);
  gps_->FilterHeading(2.05, 0, kHere, 1);
  ExpectRingsAt(Rings(), 0, 10, 100, 0);
}

TEST_F(GpsFilterTest, TheHoldSurvivesTheTickWrap) {
  gGpsTestNow = 0xFFFFF000u;
  gps_->FilterHeading(12.0, 0.5236, kHere, 1);
  Advance(10000);  // past the wrap, inside the hold
  gps_->FilterHeading(2.05, 0, kHere, 1);
  ExpectRingsAt(Rings(), 0, kHeadingRingSize, 86, 50);
}

TEST_F(GpsFilterTest, TheCourseOfTravelReplacesADisagreeingCourseUnlessTheFlagIsSet) {
  struct tCase {
    int32_t dN, dE;
    uint8_t flag;
    int cosine, sine;  // the samples the rings take
  } const cases[] = {
      {10, 0, 0, 100, 0},    // north, reported east: north
      {-10, 0, 0, -100, 0},  // south: south
      {0, -10, 0, 0, -100},  // west: west
      {0, 10, 0, 0, 100},    // east agrees with the report
      {2, 2, 0, 0, 100},     // 2 m is no move
      {10, 0, 1, 0, 100},    // the flag holds the report in every direction
      {-10, 0, 1, 0, 100},  {0, -10, 1, 0, 100},
  };
  for (const tCase& c : cases) {
    Make();
    gps_->FilterHeading(5.0, 90 * kDegree, kHere, 1);
    const tMercatorPos moved{kHere.northing + c.dN, kHere.easting + c.dE};
    gps_->FilterHeading(5.0, 90 * kDegree, moved, c.flag);
    SCOPED_TRACE(::testing::Message() << c.dN << "," << c.dE << " flag " << int(c.flag));
    ExpectRingsAt(Rings(), 0, kHeadingRingSize, c.cosine, c.sine);
  }
}

TEST_F(GpsFilterTest, TurnRateAndVerticalSpeedComeFromFixesLessThanTwoSecondsApart) {
  tGpsFix f;
  f.course = 0;
  f.altitude = 100;
  gps_->UpdateTurnRate(f, 1000);
  gps_->UpdateVerticalSpeed(f, 1000);
  EXPECT_EQ(f.turnRate, 0);
  EXPECT_EQ(f.verticalSpeed, 0);

  // 10 degrees and 10 feet in one second: the first sample beside the reset's 0.
  f.course = 10 * kDegree;
  f.altitude = 110;
  gps_->UpdateTurnRate(f, 2000);
  gps_->UpdateVerticalSpeed(f, 2000);
  EXPECT_NEAR(f.turnRate, 5.0, 0.011);
  EXPECT_DOUBLE_EQ(f.verticalSpeed, (600 * 100 / 7) / 100.0);

  // Across north: 350 degrees to 10 is +20.
  f.course = 350 * kDegree;
  gps_->UpdateTurnRate(f, 4500);  // 2.5 s: reset
  EXPECT_EQ(f.turnRate, 0);
  f.course = 10 * kDegree;
  gps_->UpdateTurnRate(f, 5500);
  EXPECT_NEAR(f.turnRate, 10.0, 0.011);

  f.altitude = 500;
  gps_->UpdateVerticalSpeed(f, 4500);
  EXPECT_EQ(f.verticalSpeed, 0);

  // Across the tick's wrap the same.
  f.course = 0;
  gps_->UpdateTurnRate(f, 0xFFFFFC00u);
  f.course = 10 * kDegree;
  gps_->UpdateTurnRate(f, 0xFFFFFC00u + 1000);
  EXPECT_NEAR(f.turnRate, 5.0, 0.011);
}

TEST_F(GpsFilterTest, AJumpOfThreeKilometresInOneSecondIsPublishedNotValidOnce) {
  const double lat = 0.5;
  const double step = 3000.0 / 6356752.3142;  // 3 km of arc
  gps_->PublishFix(FixAt(lat, 0.2), 0);
  gps_->PublishFix(FixAt(lat + step, 0.2), 0);
  gps_->PublishFix(FixAt(lat + step + 1e-6, 0.2), 0);
  // Eastward across the date line is no jump at all.
  gps_->PublishFix(FixAt(lat, 3.14159265), 0);
  gps_->PublishFix(FixAt(lat, -3.14159265), 0);
  const auto fixes = Fixes();
  ASSERT_EQ(fixes.size(), 5u);
  EXPECT_EQ(fixes[0].positionValid, 1);
  EXPECT_EQ(fixes[1].positionValid, 0);
  EXPECT_EQ(fixes[2].positionValid, 1);
  EXPECT_EQ(fixes[4].positionValid, 1);
}

TEST_F(GpsFilterTest, APositionOfExactlyZeroIsNeverPublished) {
  gps_->PublishFix(FixAt(0, 0), 5);
  EXPECT_TRUE(Fixes().empty());
  EXPECT_TRUE(link_.receiver.empty());
}

TEST_F(GpsFilterTest, TheFirstValidFixSendsThePowerCommandOnce) {
  tGpsFix notValid = FixAt(0.5, 0.2);
  notValid.positionValid = 0;
  gps_->PublishFix(notValid, 0);
  EXPECT_TRUE(link_.receiver.empty());
  gps_->PublishFix(FixAt(0.5, 0.2), 0);
  gps_->PublishFix(FixAt(0.5, 0.2), 0);
  ASSERT_EQ(link_.receiver.size(), 1u);
  EXPECT_EQ(link_.receiver[0].rfind("$PBVNPWR,0,1000,400,30000,120000,10*", 0), 0u);
}

TEST_F(GpsFilterTest, TheEpeAverageSkipsTinyAndSimulatedValues) {
  const tGpsFix f = FixAt(0.5, 0.2);
  gps_->PublishFix(f, 10.0);
  gps_->PublishFix(f, 0.0005);
  tGpsFix simulated = f;
  simulated.simulated = 1;
  gps_->PublishFix(simulated, 100.0);
  gps_->PublishFix(f, 25.0);
  const auto fixes = Fixes();
  ASSERT_EQ(fixes.size(), 4u);
  const double feet = 32.8;  // 10 m, in every slot, in hundredths
  EXPECT_DOUBLE_EQ(fixes[0].epe, feet);
  EXPECT_DOUBLE_EQ(fixes[1].epe, feet);
  EXPECT_DOUBLE_EQ(fixes[2].epe, feet);
  EXPECT_DOUBLE_EQ(fixes[3].epe, ((14 * 3280 + 8202) / 15) / 100.0);
}

TEST_F(GpsFilterTest, TheUserDataStoreSeedsTheCourseFilterFromTheLastPosition) {
  gGpsTestLastPosition.fourth = 1.0;
  gps_->OnComponentNotice(kDataStorageId);
  EXPECT_EQ(gps_->LastHeading(), 1.0);
  // 57 degrees.
  ExpectRingsAt(Rings(), 0, kHeadingRingSize, 54, 83);
}

}  // namespace
}  // namespace positioning::testing
