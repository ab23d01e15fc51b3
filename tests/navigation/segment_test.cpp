/*
 * Checks the segment geometry on hand-computed positions: first the foot on an endless line, then
 * the nearest point once the line is cut off at its ends, then the squared and the rounded
 * distance to that point. Positions are written {northing, easting}. The distance functions hand
 * their results back through reference parameters, so a test reuses the same variables from call
 * to call.
 */
#include "navigation/segment.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace navigation {
namespace {

using positioning::tMercatorPos;

TEST(ProjectPointOnLine, FeetOnSlopedHorizontalAndVerticalLines) {
  struct Case {
    tMercatorPos a, b, p, foot;
  } cases[] = {
      {{0, 0}, {0, 100}, {37, 50}, {0, 50}},     // horizontal
      {{0, 0}, {100, 100}, {100, 0}, {50, 50}},  // 45 degrees
      {{0, 0}, {100, 0}, {30, 77}, {30, 0}},     // vertical
      {{-50, 10}, {50, 30}, {0, 20}, {0, 20}},   // on the line
      // Across the antimeridian: the easting difference wraps.
      {{0, 19970000}, {0, -19970000}, {12, 19970300}, {0, 19970300}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProjectPointOnLine(c.a, c.b, c.p), c.foot)
        << c.a.northing << "," << c.a.easting << " " << c.b.northing << "," << c.b.easting;
  }
}

// The eastings -19970325 and 19970325 name the same meridian, so the wrapped easting difference is
// 0 and the line is vertical. The foot keeps the point's northing, 250, and has the easting in b's
// positive form, not a's.
TEST(ProjectPointOnLine, AntimeridianWrittenBothWaysIsVertical) {
  const tMercatorPos a{-1000, -19970325};
  const tMercatorPos b{1000, 19970325};
  const tMercatorPos foot = ProjectPointOnLine(a, b, tMercatorPos{250, 19970000});
  EXPECT_EQ(foot, (tMercatorPos{250, 19970325}));
  EXPECT_NE(foot.northing, INT32_MIN);
}

TEST(NearestPointOnSegment, InsideGivesTheFootOutsideTheNearerEnd) {
  const tMercatorPos a{0, 0};
  const tMercatorPos b{10, 100};  // easting extent larger
  EXPECT_EQ(NearestPointOnSegment(a, b, {5, 50}), (tMercatorPos{5, 50}));
  EXPECT_EQ(NearestPointOnSegment(a, b, {12, 120}), b);
  EXPECT_EQ(NearestPointOnSegment(a, b, {-2, -20}), a);
  const tMercatorPos c{100, 3};  // northing extent larger
  // The exact foot lies 5003/10009 of the way along, at about (49.99, 1.4996), so the easting
  // comes out as 1 and not 2.
  EXPECT_EQ(NearestPointOnSegment(a, c, {50, 1}), (tMercatorPos{50, 1}));
  EXPECT_EQ(NearestPointOnSegment(a, c, {150, 4}), c);
}

TEST(NearestPointOnSegment, EqualExtentsAndTiesGiveAnEnd) {
  const tMercatorPos a{7, 7};
  EXPECT_EQ(NearestPointOnSegment(a, a, {100, -3}), a);
  // Equal extents: an end even for a foot between them.
  const tMercatorPos b{107, 107};
  // The foot {90, 90} is 17 from b and 83 from a on either axis, so b wins; {20, 20} is 13 from a;
  // {57, 57} is 50 from both.
  EXPECT_EQ(NearestPointOnSegment(a, b, {90, 90}), b);
  EXPECT_EQ(NearestPointOnSegment(a, b, {20, 20}), a);
  EXPECT_EQ(NearestPointOnSegment(a, b, {57, 57}), a);  // tie
  // Equal northings: decided on the eastings; a tie goes to a.
  EXPECT_EQ(NearestPointOnSegment({0, 0}, {0, 10}, {0, 5}), (tMercatorPos{0, 5}));
  EXPECT_EQ(NearestPointOnSegment({0, 0}, {0, 0}, {0, 5}), (tMercatorPos{0, 0}));
}

TEST(SegmentDistanceSquared, ShiftsAndSaturates) {
  int32_t squared = 0;
  tMercatorPos nearest;
  // The point is 40000 north of its foot. The square, 1600000000, would still fit in 32 bits, but
  // a difference above 32767 saturates the result; a shift of 2 brings it down to 10000.
  SegmentDistanceSquared(0, {0, 0}, {0, 100000}, {40000, 50000}, squared, nearest);
  EXPECT_EQ(squared, 2147483647);
  EXPECT_EQ(nearest, (tMercatorPos{0, 50000}));
  SegmentDistanceSquared(2, {0, 0}, {0, 100000}, {40000, 50000}, squared, nearest);
  EXPECT_EQ(squared, 10000 * 10000);
  SegmentDistanceSquared(32 + 2, {0, 0}, {0, 100000}, {40000, 50000}, squared, nearest);
  EXPECT_EQ(squared, 10000 * 10000);  // shift taken mod 32
  SegmentDistanceSquared(0, {0, 0}, {0, 100}, {-300, 140}, squared, nearest);
  EXPECT_EQ(nearest, (tMercatorPos{0, 100}));
  EXPECT_EQ(squared, 300 * 300 + 40 * 40);
  // 32767 is the last northing difference that is squared exactly; 32768, just below, gives the
  // saturated value.
  SegmentDistanceSquared(0, {0, 0}, {0, 100}, {32767, 50}, squared, nearest);
  EXPECT_EQ(squared, 32767 * 32767);
  SegmentDistanceSquared(0, {0, 0}, {0, 100}, {32768, 50}, squared, nearest);
  EXPECT_EQ(squared, 2147483647);
}

TEST(SegmentDistance, RoundsAndReportsTheFirstEnd) {
  int32_t distance = 0;
  bool nearestIsA = false;
  SegmentDistance({0, 0}, {0, 100}, {3, 50}, distance, nearestIsA);
  EXPECT_EQ(distance, 3);
  EXPECT_FALSE(nearestIsA);
  SegmentDistance({0, 0}, {0, 100}, {3, -4}, distance, nearestIsA);
  EXPECT_EQ(distance, 5);
  EXPECT_TRUE(nearestIsA);
  SegmentDistance({0, 0}, {0, 100}, {1, 101}, distance, nearestIsA);
  EXPECT_EQ(distance, 1);  // sqrt 2 rounds to 1
  EXPECT_FALSE(nearestIsA);
  // Pole northings do not overflow.
  SegmentDistance({-1073741823, 0}, {-1073741823, 10}, {1073741823, 5}, distance, nearestIsA);
  // Twice 1073741823 is 2147483646, one below the 32-bit maximum, so the distance itself fits
  // although its square is far beyond 32 bits.
  EXPECT_EQ(distance, 2147483646);
}

}  // namespace
}  // namespace navigation
