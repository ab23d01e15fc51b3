/*
 * Checks how received waypoint sentences and distress calls are turned into a tWaypoint. Each test
 * starts from the preset waypoint of Filled, so a field the parser skips keeps a recognisable old
 * value. Sentences are built with a valid checksum, and the current time is passed in as a fixed
 * value. ParseNmeaWaypoint returns true for a refusal, while the two DSC parsers return codes. An
 * expansion sentence refines the waypoint a distress call has filled, so the call must be parsed
 * first.
 */
#include "positioning/nmea_waypoints.h"

#include <gtest/gtest.h>

#include <string>

#include "nmea_text.h"

namespace positioning {
namespace {

using nmea_text::Bytes;
using nmea_text::Sentence;

tDateTime Now() {
  tDateTime t;
  t.year = 2024;
  t.month = 3;
  t.day = 23;
  t.hours = 12;
  t.minutes = 35;
  t.seconds = 19;
  return t;
}

// What a caller holds before a parse: every field set, so that untouched
// fields show.
tWaypoint Filled() {
  tWaypoint w;
  w.position = tMercatorPos{111, 222};
  w.altitude = 55;
  w.name = tString::FromText("OLD");
  w.comment = tString::FromText("old comment");
  w.creationTime = 7;
  w.symbol = 3;
  w.flags = 1;
  return w;
}

TEST(NmeaWaypoint, ReceivedWaypoint) {
  tWaypoint w = Filled();
  EXPECT_FALSE(ParseNmeaWaypoint(w, Sentence("GPWPL,4917.16,N,12310.64,W,003"), Now()));
  EXPECT_EQ(w.position,
            GeoToMercator({(49 + 17.16 / 60) * kDegree, -(123 + 10.64 / 60) * kDegree}));
  // The sentence carries no altitude, comment or flags, so success must clear the old ones rather
  // than keep them.
  EXPECT_EQ(w.altitude, 0);
  EXPECT_EQ(Bytes(w.name), "003");
  EXPECT_TRUE(w.comment.IsEmpty());
  EXPECT_EQ(w.symbol, kReceivedWaypointSymbol);
  EXPECT_EQ(w.flags, 0);
  EXPECT_EQ(w.creationTime, Now().ToSeconds());

  // A longitude just past 180 degrees comes back into the world.
  EXPECT_FALSE(ParseNmeaWaypoint(w, Sentence("GPWPL,0100.00,N,18030.00,E,DATELINE"), Now()));
  EXPECT_LE(w.position.easting, kMaxEasting);
  // 180 degrees 30 minutes east wraps to 179.5 west, hence a negative easting.
  EXPECT_LT(w.position.easting, 0);
}

TEST(NmeaWaypoint, AnInvalidPositionIsRejectedAndChangesNothing) {
  // A latitude above 90 degrees, empty fields, and exactly 0, 0, which is refused although it is
  // in range.
  for (const char* body :
       {"GPWPL,9017.16,N,12310.64,W,003", "GPWPL,,,,,003", "GPWPL,0000.00,N,00000.00,E,ZERO"}) {
    tWaypoint w = Filled();
    EXPECT_TRUE(ParseNmeaWaypoint(w, Sentence(body), Now())) << body;
    EXPECT_TRUE(w.IsIdentical(Filled())) << body;
  }
}

TEST(DscDistress, FillsTheDistressWaypoint) {
  tWaypoint w = Filled();
  EXPECT_EQ(
      ParseDscDistress(w, Sentence("CDDSC,12,3380400790,12,06,00,1423108312,2019,,,S,E"), Now()),
      kDscExpansionFollows);
  EXPECT_EQ(Bytes(w.name), "3380400790");
  EXPECT_EQ(w.symbol, kDistressSymbol);
  EXPECT_EQ(w.altitude, 0);
  EXPECT_EQ(w.flags, 0);
  EXPECT_EQ(w.position, GeoToMercator({(42 + 31 / 60.0) * kDegree, -(83 + 12 / 60.0) * kDegree}));
  // The call gives only 2019, so the date comes from Now and the seconds become 0.
  tDateTime at = Now();
  at.hours = 20;
  at.minutes = 19;
  at.seconds = 0;
  EXPECT_EQ(w.creationTime, at.ToSeconds());
  EXPECT_EQ(Bytes(w.comment), "Disabled and adrift");
}

TEST(DscDistress, WhatTheCallDoesNotGiveStaysAsItWas) {
  tWaypoint w = Filled();
  EXPECT_EQ(
      ParseDscDistress(w, Sentence("CDDSC,12,3380400790,08,7,00,9999999999,8888,,,S,"), Now()),
      kDscComplete);
  // Nature code 08 still sets a symbol, but the all-nines position and the time 8888 hold no
  // values, so those fields stay.
  EXPECT_EQ(w.symbol, kOtherCallSymbol);
  EXPECT_EQ(w.position, Filled().position);
  EXPECT_EQ(w.creationTime, Filled().creationTime);
  EXPECT_EQ(Bytes(w.comment), "old comment");

  tWaypoint rejected = Filled();
  // Latitude 48 degrees 61 minutes is malformed, unlike the all-nines position, and refuses the
  // whole call.
  EXPECT_EQ(ParseDscDistress(rejected,
                             Sentence("CDDSC,12,3380400790,12,07,00,0486100312,2019,,,S,"), Now()),
            kDscRejected);
  EXPECT_TRUE(rejected.IsIdentical(Filled()));
}

TEST(DscExpansion, CompletesOnlyItsOwnCall) {
  tWaypoint pending = Filled();
  ASSERT_EQ(ParseDscDistress(pending,
                             Sentence("CDDSC,12,3380400790,12,06,00,0423108312,2019,,,S,E"), Now()),
            kDscExpansionFollows);
  const tWaypoint before = pending;

  // The identity 2110400790 differs from the pending 3380400790, so the result is 0 and nothing
  // changes.
  EXPECT_EQ(ParseDscExpansion(pending, Sentence("CDDSE,1,1,A,2110400790,00,45894494,06,0007")), 0);
  EXPECT_TRUE(pending.IsIdentical(before));

  EXPECT_EQ(ParseDscExpansion(pending, Sentence("CDDSE,1,1,A,3380400790,00,45894494,06,0007")),
            kDseLast);
  const tGeoPos was = MercatorToGeo(before.position);
  const tGeoPos now = MercatorToGeo(pending.position);
  // 45894494 splits into 0.4589 and 0.4494 minutes, added to the whole minutes; 2e-7 radian is
  // about 1.3 m.
  EXPECT_NEAR(now.latitude - was.latitude, 0.4589 / 60 * kDegree, 2e-7);  // north-east: both grow
  EXPECT_NEAR(now.longitude - was.longitude, 0.4494 / 60 * kDegree, 2e-7);
  EXPECT_EQ(Bytes(pending.comment), "Disabled and adrift\nNumber of People on vessel:  0007");
}

}  // namespace
}  // namespace positioning
