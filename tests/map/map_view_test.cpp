/*
 * Checks tMapView, which turns world positions given as northing and easting into screen pixels
 * and back, together with ClipLine and the shared, reference-counted form of a view. Most tests
 * build a view through View, DateLineView or PlainView, send points, segments or boxes through it,
 * and compare the results with numbers worked out by hand. MapViewProperties does the same over
 * seeded random views, checking round trips and a double-precision model. The degenerate tests
 * feed Setup empty, inverted, pixelless and int32-limit input. Setup must come first in each case,
 * because the extents, scales, rectangles and rotation that the conversions read are filled there.
 */
#include "map/map_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kernel/heap.h"

namespace map {
namespace map_view_test {
namespace {

// Narrows explicitly because brace initialisation refuses an int variable for an int16_t member.
// Values outside -32768 .. 32767 would be cut to their low 16 bits, so the tests stay within that
// range.
tPoint Screen(int x, int y) {
  return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// The first corner becomes the origin and the second the far corner. The reference is passed as an
// absolute world position; Setup stores it relative to the origin.
tMapView View(tMercatorPos first, tMercatorPos second, int width, int height, int rotation = 0,
              tMercatorPos reference = {}) {
  tMapView view;
  view.Setup(first, second, Screen(width, height), static_cast<int16_t>(rotation), reference);
  return view;
}

// A view across the date line: its far corner's easting lies west of its
// origin's.
tMapView DateLineView() {
  // The eastward extent is 19970325 - 19900000 on one side of the date line plus the same 70325 on
  // the other, 140650 units. With 141 columns there are 140 steps between the first and last pixel
  // centres, about 1004.6 units each.
  return View({5000000, 19900000}, {5100000, -19900000}, 141, 101);
}

// 201 x 101 pixels over 200000 x 100000 units: 1000 units a pixel.
tMapView PlainView(int rotation = 0) {
  // The pixel counts are one more than the steps: 200 steps over 200000 units and 100 steps over
  // 100000. The reference is the centre of the view, so a turned PlainView spins about its middle.
  return View({1000000, 2000000}, {1100000, 2200000}, 201, 101, rotation, {1050000, 2100000});
}

void ExpectPoint(tPoint p, int x, int y) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
}

// ---- set-up ---------------------------------------------------------------------

TEST(MapViewSetup, FillsExtentsScalesAndRectangles) {
  const tMapView v = PlainView();
  EXPECT_EQ(v.extentNorth, 100000);
  EXPECT_EQ(v.extentEast, 200000);
  EXPECT_FLOAT_EQ(v.scaleX, 0.001f);
  EXPECT_FLOAT_EQ(v.scaleY, 0.001f);
  EXPECT_EQ(v.unitsPerPixel, 1000);
  // Stored relative to the origin: 1050000 - 1000000 north and 2100000 - 2000000 east.
  EXPECT_EQ(v.reference, (tMercatorPos{50000, 100000}));
  EXPECT_EQ(v.viewRect, (tViewRect{0, 0, 100000, 200000}));
  // The margin widens the view box by half its size on each side: 100000 / 2 = 50000 to the north
  // and south, 200000 / 2 = 100000 to the east and west.
  EXPECT_EQ(v.marginRect, (tViewRect{-50000, -100000, 150000, 300000}));
  // The centre's latitude: northing 1050000 on the unit's sphere.
  const double latitude = 2 * std::atan(std::exp(1050000 / kMercatorRadius)) - kHalfPi;
  // The ground distance is shared among the 201 pixels, not the 200 steps that the scales use. The
  // cosine of the latitude turns stretched Mercator units back into true ground length.
  EXPECT_NEAR(v.groundPerPixel, std::cos(latitude) * 200000 / 201, 1e-3);
  EXPECT_FLOAT_EQ(v.rotationCos, 1.0f);
  EXPECT_FLOAT_EQ(v.rotationSin, 0.0f);
}

// Screen rows count downward while northing counts upward, so the origin lands in the bottom row,
// 100, and the far corner in row 0.
TEST(MapViewSetup, CornersLandOnTheScreenCorners) {
  const tMapView v = PlainView();
  tPoint p;
  v.WorldToScreen(v.origin, p);
  ExpectPoint(p, 0, 100);
  v.WorldToScreen(v.farCorner, p);
  ExpectPoint(p, 200, 0);
}

// Same extents and pixels as a plain view, but with a factor of 2, so the ground distance per
// pixel comes out halved. The mid latitude is now taken at northing 50000, the middle of 0 ..
// 100000.
TEST(MapViewSetup, UnitFactorDividesTheGroundDistance) {
  tMapView v;
  v.Setup({0, 0}, {100000, 200000}, Screen(201, 101), 0, {}, 2.0f);
  const double latitude = 2 * std::atan(std::exp(50000 / kMercatorRadius)) - kHalfPi;
  EXPECT_NEAR(v.groundPerPixel, std::cos(latitude) * 200000 / 201 / 2, 1e-3);
}

// With a turned screen, viewRect holds the area that must be looked at before the turn. The corner
// (100, 200) goes back to (-200, 100), so the box spans northing -200 .. 0 and easting 0 .. 100.
// The margin then adds half of that box, 100 north and south and 50 east and west, not half of the
// original extents.
TEST(MapViewSetup, TurnedViewRectIsTheBoxOfTheTurnedBackScreen) {
  tMapView v;
  v.Setup({0, 0}, {100, 200}, Screen(201, 101), 90, {0, 0});
  // Unrotate by 90 degrees about the origin: (n, e) -> (-e, n).
  EXPECT_EQ(v.viewRect, (tViewRect{-200, 0, 0, 100}));
  EXPECT_EQ(v.marginRect, (tViewRect{-300, -50, 100, 150}));
}

// ---- the edge cases, as a table ----------------------------------------------------

struct tEdgeCase {
  const char* name;
  std::function<void()> check;
};

// Each entry is a self-contained check that builds its own view; the loop at the end runs them in
// order and names the entry in a failure.
TEST(MapViewEdgeCases, Table) {
  const std::vector<tEdgeCase> cases = {
      {"a view across the date line has a positive extent and shows a point east of it",
       [] {
         const tMapView v = DateLineView();
         EXPECT_EQ(v.extentEast, 140650);
         tPoint p;
         v.WorldToScreen({5050000, -19950000}, p);
         // 19970325 - 19900000 + 19970325 - 19950000 = 90650 units from the origin.
         EXPECT_EQ(p.x, std::lround(90650 * 140.0 / 140650));
         // 50000 of 100000 units north is halfway up the 100 steps, row 50.
         EXPECT_EQ(p.y, 50);
       }},
      {"the margin's edge is inside, one unit beyond it is not",
       [] {
         // The margin is compared before the turn, in view-relative units, so the same corner test
         // must hold at 30 degrees as well as at 0.
         for (int rotation : {0, 30}) {
           SCOPED_TRACE(rotation);
           const tMapView v = PlainView(rotation);
           const tViewRect m = v.marginRect;
           const tMercatorPos corners[2] = {{m.northMin, m.eastMin}, {m.northMax, m.eastMax}};
           for (const tMercatorPos& c : corners) {
             tMercatorPos world = c;
             // The corners come from marginRect and are relative to the origin;
             // WorldToScreenClipped expects a world position, so they are converted first.
             v.ViewToWorld(world);
             tPoint p{77, 77};
             EXPECT_TRUE(v.WorldToScreenClipped(world, p));
             for (tMercatorPos out : {tMercatorPos{world.northing - 1, world.easting},
                                      tMercatorPos{world.northing + 1, world.easting},
                                      tMercatorPos{world.northing, world.easting - 1},
                                      tMercatorPos{world.northing, world.easting + 1}}) {
               tMercatorPos rel = out;
               v.WorldToView(rel);
               const bool outside = rel.northing < m.northMin || rel.northing > m.northMax ||
                                    rel.easting < m.eastMin || rel.easting > m.eastMax;
               // Around a corner two of the four neighbours step inward or along the edge and are
               // still inside. At the minimum corner, for example, northing + 1 and easting + 1
               // stay within the margin, so they are passed over.
               if (!outside) continue;
               tPoint q{77, 77};
               EXPECT_FALSE(v.WorldToScreenClipped(out, q));
               // A refused point must leave the output as it was; 77 is a marker that would show a
               // partial write.
               ExpectPoint(q, 77, 77);
             }
           }
         }
       }},
      {"a segment from easting 19970325 to -19970325 is the short piece at the date line",
       [] {
         // The two eastings name the same meridian, so both ends lie 70325 units east of the
         // origin, in column 70. Taken as plain numbers they would be a whole world apart. The
         // rows follow from northings 20000 and 80000 above the origin: 100 - 20 and 100 - 80.
         const tMapView v = DateLineView();
         tPoint a, b;
         ASSERT_TRUE(v.LineToScreen({5020000, 19970325}, {5080000, -19970325}, a, b));
         // Both ends on the date line's column, 70325 units from the origin.
         const int column = std::lround(70325 * 140.0 / 140650);
         ExpectPoint(a, column, 80);
         ExpectPoint(b, column, 20);
       }},
      {"rotation 0 leaves points alone and the view box is the extents",
       [] {
         // The int32 limits are included because subtracting the reference easting, 100000, from
         // INT32_MIN would leave the int32 range. With no rotation the values must come through
         // unchanged.
         const tMapView v = PlainView(0);
         for (tMercatorPos p : {tMercatorPos{-5, 7}, tMercatorPos{123456, -98765},
                                tMercatorPos{INT32_MAX, INT32_MIN}}) {
           tMercatorPos q = p;
           v.Rotate(q);
           EXPECT_EQ(q, p);
           v.Unrotate(q);
           EXPECT_EQ(q, p);
         }
         EXPECT_EQ(v.viewRect, (tViewRect{0, 0, v.extentNorth, v.extentEast}));
       }},
      {"ClipLine rejects a segment on the line x = 0",
       [] {
         // Both ends sit exactly on the box's edge, which counts as outside for a whole segment.
         // An end that is clipped onto the edge is still accepted, as ClipLineTable shows.
         tPoint32 a{0, 5}, b{0, 50};
         EXPECT_FALSE(ClipLine(a, b, {100, 100}));
       }},
      {"perspective: flat row r = 249 projects, 250 does not; angle 0 stays 0",
       [] {
         // The flat row r counts upward, so r = 249 is y = -79 and r = 250 is y = -80: rows above
         // the top of the screen can still project into the picture. PerspectiveProject converts a
         // point and an angle in place, and a refused point keeps its coordinates.
         tMapView v;
         v.Setup({0, 0}, {100000, 100000}, Screen(180, 240), 0, {}, 1.0f, true, Screen(180, 240));
         // r = H - y - 70.
         tPoint p = Screen(90, 240 - 70 - 249);
         int32_t angle = 0;
         EXPECT_TRUE(v.PerspectiveProject(p, angle));
         EXPECT_EQ(angle, 0);
         tPoint q = Screen(90, 240 - 70 - 250);
         EXPECT_FALSE(v.PerspectiveProject(q, angle));
         ExpectPoint(q, 90, 240 - 70 - 250);
       }},
      {"perspective: the flat point of a projected point is within a pixel of it",
       [] {
         tMapView v;
         v.Setup({0, 0}, {100000, 100000}, Screen(180, 240), 0, {}, 1.0f, true, Screen(180, 240));
         // For H = 240 the depth d is round(0.28 x 240) = 67. It sets how quickly flat rows are
         // squeezed together towards the horizon.
         const int h = 240, d = v.PerspectiveDepth();
         int checked = 0;
         for (int r = -19; r <= 249; ++r) {
           // Towards the horizon one picture row shows (r + d)^2 / (H d)
           // flat rows: the way back can only find one of them.
           const int rowsPerPixel = (r + d) * (r + d) / (h * d);
           // With H d = 16080, the row r = 249 gives 316 x 316 / 16080 = 6, so the point may come
           // back up to 7 pixels off. Up to r = 59 the quotient is 126 x 126 / 16080 = 0 and the
           // allowance is a single pixel.
           const int tolerance = 1 + rowsPerPixel;
           const int y = h - kPerspectiveEyeRows - r;
           for (int x = 0; x < 180; x += 7) {
             tPoint p = Screen(x, y);
             // Points that do not project have no picture position to bring back, so they are left
             // out; the count after the loop makes sure that enough points were really tested.
             if (!v.ProjectScreenPoint(p)) continue;
             ASSERT_TRUE(v.PerspectiveToFlat(p));
             ASSERT_LE(std::abs(p.x - x), tolerance) << x << "," << y;
             ASSERT_LE(std::abs(p.y - y), tolerance) << x << "," << y;
             if (rowsPerPixel == 0) ++checked;
           }
         }
         // The rows near the viewer, shown magnified, all come back within one.
         EXPECT_GT(checked, 60 * 25);
       }},
      {"perspective: row -1 has no flat point",
       [] {
         tMapView v;
         v.Setup({0, 0}, {100000, 100000}, Screen(180, 240), 0, {}, 1.0f, true, Screen(180, 240));
         // A flat row r is drawn f = H r / (r + d) rows up, and f nears H only as r grows without
         // end. Row -1 is where f equals H, so no flat row belongs to it. Unlike the other
         // refusals here, this one overwrites the point, with (-1000, -1000).
         tPoint p = Screen(50, -1);
         EXPECT_FALSE(v.PerspectiveToFlat(p));
         ExpectPoint(p, -1000, -1000);
       }},
  };
  for (const tEdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.check();
  }
}

// ---- points --------------------------------------------------------------------

TEST(MapViewPoints, WorldToViewWrapsAndSubtractOriginDoesNot) {
  // The raw difference -19950000 - 19900000 is -39850000. WorldToView adds one world, 2 x 19970325
  // = 39940650, and gets 90650; SubtractOrigin keeps the raw value, which matters to callers that
  // compare unwrapped positions.
  const tMapView v = DateLineView();
  tMercatorPos p{5010000, -19950000};
  tMercatorPos q = p;
  v.WorldToView(p);
  EXPECT_EQ(p, (tMercatorPos{10000, 90650}));
  v.ViewToWorld(p);
  EXPECT_EQ(p, (tMercatorPos{5010000, -19950000}));
  v.SubtractOrigin(q);
  EXPECT_EQ(q, (tMercatorPos{10000, -39850000}));
}

// A positive angle moves a point east of the reference to the north of it. Here the offset (0,
// 100) becomes (100, 0), and the reference itself, (500, 500), is added back.
TEST(MapViewPoints, RotateTurnsAboutTheReference) {
  tMapView v;
  v.Setup({0, 0}, {1000, 1000}, Screen(101, 101), 90, {500, 500});
  tMercatorPos p{500, 600};  // 100 east of the reference
  v.Rotate(p);
  EXPECT_EQ(p, (tMercatorPos{600, 500}));
  v.Unrotate(p);
  EXPECT_EQ(p, (tMercatorPos{500, 600}));
}

TEST(MapViewPoints, ScreenToWorldInvertsTheCornersAndCentre) {
  const tMapView v = PlainView();
  tMercatorPos w;
  v.ScreenToWorld(Screen(0, 100), w);
  EXPECT_EQ(w, v.origin);
  v.ScreenToWorld(Screen(200, 0), w);
  EXPECT_EQ(w, v.farCorner);
  // The middle pixel is 100 steps of 1000 units east of the origin and 50 steps above the bottom
  // row.
  v.ScreenToWorld(Screen(100, 50), w);
  EXPECT_EQ(w, (tMercatorPos{1050000, 2100000}));
}

TEST(MapViewPoints, ScreenDistanceSquaredMeasuresFromTheMovedPoint) {
  const tMapView v = PlainView();
  // The second argument shifts the projected pixel before measuring: (53, 60) becomes (55, 59),
  // which is 5 and 4 pixels from (50, 55).
  int32_t d = -1;
  // (2050000 + 3000 east, 1000000 + 40000 north): pixel (53, 60), moved by (2, -1).
  ASSERT_TRUE(v.ScreenDistanceSquared({1040000, 2053000}, Screen(2, -1), Screen(50, 55), d));
  EXPECT_EQ(d, 5 * 5 + 4 * 4);
  // The relative northing is -150001, well below the margin's lower limit of -50000, so nothing is
  // measured.
  EXPECT_FALSE(v.ScreenDistanceSquared({900000 - 50001, 2053000}, Screen(0, 0), Screen(0, 0), d));
  // Two squares of 65535 pass the int32 range: the nearest int32.
  ASSERT_TRUE(v.ScreenDistanceSquared({1100000, 2000000}, Screen(-32768, -32768),
                                      Screen(32767, 32767), d));
  // The point projects to (0, 0) and is moved to (-32768, -32768). Each difference is 65535 and
  // its square, 4294836225, is already beyond INT32_MAX, so the sum has to be formed in a wider
  // type before it is limited.
  EXPECT_EQ(d, INT32_MAX);
}

// Far points: a product beyond the int32 range saturates, and the int16
// results keep its low 16 bits; in-range values are the plain ones.
TEST(MapViewPoints, FarPointsSaturateBeforeTheShortForm) {
  // One unit spans 400 pixels.
  const tMapView v = View({0, 0}, {1, 1}, 401, 401);
  tPoint p;
  v.ViewToScreen({0, 10000000}, p);  // 4e9 pixels east
  // Saturation comes first and the cut to 16 bits second: INT32_MAX ends in 0xFFFF, which reads as
  // -1, and INT32_MIN ends in 0, which reads as 0.
  EXPECT_EQ(p.x, static_cast<int16_t>(INT32_MAX & 0xFFFF));
  v.ViewToScreen({0, -10000000}, p);
  EXPECT_EQ(p.x, static_cast<int16_t>(static_cast<uint32_t>(INT32_MIN) & 0xFFFF));
  v.ViewToScreen({0, 175}, p);  // 70000 pixels: the short form's low 16 bits
  // 70000 fits an int32, so nothing saturates, and the cut leaves 70000 - 65536 = 4464.
  EXPECT_EQ(p.x, static_cast<int16_t>(70000 & 0xFFFF));

  int32_t dx, dy;
  tPoint32 start;
  // The end is 10000000 x 400 pixels east and 20000000 x 400 pixels south. Screen rows grow
  // southward, so both steps saturate at the positive limit. The start is the origin, in the
  // bottom row, 400.
  v.SegmentToScreenVector({0, 0}, {-20000000, 10000000}, dx, dy, start);
  EXPECT_EQ(dx, INT32_MAX);
  EXPECT_EQ(dy, INT32_MAX);
  EXPECT_EQ(start.x, 0);
  EXPECT_EQ(start.y, 400);
}

// ---- segments ------------------------------------------------------------------

TEST(MapViewSegments, SegmentToScreenVectorGivesTheFirstPixelAndTheStep) {
  // The start is 20000 units east and 10000 north of the origin, pixel (20, 90); the end is pixel
  // (50, 70). The step is their difference, negative in y because the segment climbs.
  const tMapView v = PlainView();
  int32_t dx = 0, dy = 0;
  tPoint32 start;
  v.SegmentToScreenVector({1010000, 2020000}, {1030000, 2050000}, dx, dy, start);
  EXPECT_EQ(start.x, 20);
  EXPECT_EQ(start.y, 90);
  EXPECT_EQ(dx, 30);
  EXPECT_EQ(dy, -20);
}

TEST(MapViewSegments, LineToScreenClipsToTheExtents) {
  // The first segment begins 100000 units west of the origin. That is still on the margin's edge,
  // yet it is cut at column 0: lines are clipped to the extents, while WorldToScreenClipped
  // accepts points out to the margin. The second segment lies north of the view and leaves its
  // outputs alone.
  const tMapView v = PlainView();
  tPoint a{-7, -7}, b{-7, -7};
  ASSERT_TRUE(v.LineToScreen({1050000, 1900000}, {1050000, 2100000}, a, b));
  ExpectPoint(a, 0, 50);
  ExpectPoint(b, 100, 50);
  tPoint c{-7, -7}, d{-7, -7};
  EXPECT_FALSE(v.LineToScreen({1200000, 1900000}, {1300000, 2100000}, c, d));
  ExpectPoint(c, -7, -7);
}

// A view half a world wide puts the meridian opposite its origin on its
// east edge: a segment across that meridian is drawn the short way.
TEST(MapViewSegments, LineToScreenTakesEndsHalfAWorldApartTheShortWay) {
  // The extent is 9985163 + 9985162 = 19970325, exactly half the 39940650 units around the world.
  const tMapView v = View({0, -9985162}, {1000000, 9985163}, 1001, 101);
  ASSERT_EQ(v.extentEast, kMaxEasting);
  // Relative eastings 19960000 and 19980000, which wraps to -19960650.
  tPoint a, b;
  ASSERT_TRUE(v.LineToScreen({500000, 9974838}, {500000, 9994838}, a, b));
  EXPECT_EQ(a.x, std::lround(19960000.0 * 1000 / kMaxEasting));
  // The second end is cut at the east edge, column 1000. Joining the wrapped values as they stand
  // would run the line back across the whole view and end it at column 0.
  EXPECT_EQ(b.x, 1000);
  EXPECT_EQ(a.y, 50);
  EXPECT_EQ(b.y, 50);
}

// Both copies are tried separately: the first uses the eastings as given, the second shifts the
// segment by a whole world. For instance 59890650 is 39990650 east of the origin, and one world
// less is 50000, inside the view. An end past the east edge, such as 20050000 at 150000, is simply
// clipped.
TEST(MapViewSegments, LineToScreenTwiceDrawsTheCopyThatReachesTheView) {
  const tMapView v = DateLineView();  // relative eastings 0 .. 140650
  struct tCase {
    const char* name;
    int32_t eastA, eastB;
    bool first, second;
  } cases[] = {
      {"inside as it stands", 19950000, 20000000, true, false},
      {"west of the origin: one world east", -19950000, -19900000, false, true},
      {"a world east of the view: one world west", 59890650, 59950650, false, true},
      {"leaving the view eastward", 19950000, 20050000, true, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tScreenSegment first, second;
    // Set beforehand so that a false result proves the method cleared the flag itself.
    second.visible = true;
    v.LineToScreenTwice({5050000, c.eastA}, {5050000, c.eastB}, first, second);
    EXPECT_EQ(first.visible, c.first);
    EXPECT_EQ(second.visible, c.second);
  }
  tScreenSegment first, second;
  v.LineToScreenTwice({5050000, -19950000}, {5050000, -19900000}, first, second);
  // -19950000 is 90650 units east of the origin, -19900000 is 140650.
  EXPECT_EQ(second.from.x, std::lround(90650 * 140.0 / 140650));
  EXPECT_EQ(second.to.x, 140);
}

// Each case is clipped to the box 0 .. 100 on both axes, and the ends are compared even when the
// segment is refused. In "past a corner" the first end has already been moved to (0, -40) before
// the refusal, so a caller that needs the original ends must keep its own copies.
TEST(MapViewSegments, ClipLineTable) {
  struct tCase {
    const char* name;
    tPoint32 a, b;
    bool inside;
    tPoint32 clippedA, clippedB;
  } cases[] = {
      {"inside", {10, 10}, {90, 90}, true, {10, 10}, {90, 90}},
      {"on x = max", {100, 5}, {100, 50}, false, {100, 5}, {100, 50}},
      {"on y = 0", {5, 0}, {50, 0}, false, {5, 0}, {50, 0}},
      {"across the left edge", {-50, 50}, {50, 50}, true, {0, 50}, {50, 50}},
      {"across both corners", {-10, -10}, {110, 110}, true, {0, 0}, {100, 100}},
      {"across a corner's edges", {-10, 50}, {50, -10}, true, {0, 40}, {40, 0}},
      {"past a corner", {-50, 10}, {10, -50}, false, {0, -40}, {10, -50}},
      // 10 + (-10 x 1 / 3) truncates the step: 10 - 3.
      {"steps truncate toward zero", {-1, 10}, {2, 0}, true, {0, 7}, {2, 0}},
      {"both ends beyond the right", {150, 10}, {120, 90}, false, {150, 10}, {120, 90}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // ClipLine changes its arguments in place, so it works on copies of the table row.
    tPoint32 a = c.a, b = c.b;
    EXPECT_EQ(ClipLine(a, b, {100, 100}), c.inside);
    EXPECT_EQ(a.x, c.clippedA.x);
    EXPECT_EQ(a.y, c.clippedA.y);
    EXPECT_EQ(b.x, c.clippedB.x);
    EXPECT_EQ(b.y, c.clippedB.y);
  }
}

TEST(MapViewSegments, ScreenBoxes) {
  // The screen box runs over pixel indices, 0 .. 200 and 0 .. 100. The wide box adds half the
  // size, rounded down, on every side: -100 .. 300 across and -50 .. 150 down.
  const tMapView v = PlainView();  // 201 x 101
  tPoint32 a{-100, 50}, b{300, 50};
  ASSERT_TRUE(v.ClipToScreen(a, b));
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(b.x, 200);
  // Grown by 100 and 50 pixels on every side.
  tPoint32 c{-300, 50}, d{500, 50};
  ASSERT_TRUE(v.ClipToWideScreen(c, d));
  EXPECT_EQ(c.x, -100);
  EXPECT_EQ(d.x, 300);
  // The first end lies on the wide box's top edge, y = -50, and the second above it, so the
  // segment is refused by the same edge rule as in ClipLine.
  tPoint32 e{0, -50}, f{0, -80};
  EXPECT_FALSE(v.ClipToWideScreen(e, f));
}

// ---- rectangles ------------------------------------------------------------------

TEST(MapViewRects, RectInViewOverlapsInclusively) {
  // Sharing one edge line is enough to count as visible: easting 2200000 is the view's east edge,
  // and 2200001 misses it. A box that surrounds the view counts too, although none of its corners
  // lies inside.
  const tMapView v = PlainView();
  struct tCase {
    const char* name;
    tMercatorRect r;
    bool in;
  } cases[] = {
      {"inside", {{1010000, 2010000}, {1020000, 2020000}}, true},
      {"around the view", {{0, 0}, {2000000, 3000000}}, true},
      {"touching the east edge", {{1010000, 2200000}, {1020000, 2300000}}, true},
      {"one unit east of it", {{1010000, 2200001}, {1020000, 2300000}}, false},
      {"south of the view", {{900000, 2010000}, {999999, 2020000}}, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(v.RectInView(c.r), c.in);
  }
  // Wrapped corners of a box across the date line.
  const tMapView d = DateLineView();
  // The corners wrap to 50000 and 80650 units east of the origin. Compared unwrapped, the second
  // would be -39860000 and the box would seem inverted.
  EXPECT_TRUE(d.RectInView({{5010000, 19950000}, {5020000, -19960000}}));
}

TEST(MapViewRects, RectInViewWrappedTriesOneWorldEastAndWest) {
  // Relative eastings 0 .. 160000, the view west of the date line.
  const tMapView west = View({0, 19800000}, {100000, 19960000}, 161, 101);
  // Stored with unwrapped eastings beyond -19970325: one world east.
  EXPECT_TRUE(west.RectInViewWrapped({{10000, -20100000}, {20000, -19990000}}));
  // One world east, this box spans 19740650 .. 19790650 and ends 9350 units short of the view's
  // west edge.
  EXPECT_FALSE(west.RectInViewWrapped({{10000, -20200000}, {20000, -20150000}}));
  // East of the date line, a box stored beyond +19970325: one world west.
  const tMapView east = View({0, -19960000}, {100000, -19800000}, 161, 101);
  // One world west, the box spans -20040650 .. -19930650, or -80650 .. 29350 relative to the
  // origin, and so reaches over the west edge.
  EXPECT_TRUE(east.RectInViewWrapped({{10000, 19900000}, {20000, 20010000}}));
  EXPECT_TRUE(east.RectInViewWrapped({{10000, -19900000}, {20000, -19850000}}));
  // The eastings overlap after the shift, but the box starts at northing 200000, above the view's
  // 100000; shifting by a world must not bypass the northing test.
  EXPECT_FALSE(east.RectInViewWrapped({{200000, 19900000}, {300000, 20010000}}));
}

// The reference is held relative to the origin while the boxes are absolute, so both must be
// brought to the same terms. The second box is the first one a whole world away: 19985650 -
// 39940650 = -19955000. The refused boxes miss in one direction each, the last by a single unit of
// northing.
TEST(MapViewRects, RectContainsReference) {
  // Reference at the absolute easting -19950000: 10000 units into the view.
  const tMapView v =
      View({0, -19960000}, {100000, -19800000}, 161, 101, 0, {50000, -19950000});
  EXPECT_TRUE(v.RectContainsReference({{40000, -19955000}, {60000, -19945000}}));
  // The same box stored one world west.
  EXPECT_TRUE(v.RectContainsReference({{40000, 19985650}, {60000, 19995650}}));
  EXPECT_FALSE(v.RectContainsReference({{40000, -19940000}, {60000, -19930000}}));
  EXPECT_FALSE(v.RectContainsReference({{50001, -19955000}, {60000, -19945000}}));
}

// The flag picks the direction: false turns like Rotate, true like Unrotate. At 90 degrees (n, e)
// goes to (e, -n), so the corner (100, 200) lands on (200, -100). The way back is exact for a
// quarter turn; at a slanted angle, boxing a box twice would make it grow.
TEST(MapViewRects, RotateRectBoxesTheTurnedCorners) {
  tMapView v;
  v.Setup({0, 0}, {1000, 1000}, Screen(101, 101), 90, {0, 0});
  tViewRect r{0, 0, 100, 200};
  v.RotateRect(r, false);
  EXPECT_EQ(r, (tViewRect{0, -100, 200, 0}));
  v.RotateRect(r, true);
  EXPECT_EQ(r, (tViewRect{0, 0, 100, 200}));
}

// ---- properties over random views --------------------------------------------------

struct tRandomView {
  // Keeps the pixel size next to the view so that the affine model can work out its scales
  // independently of those the view stores.
  tMapView view;
  int width, height;
};

// Supplies random but repeatable views and points. googletest builds a fresh fixture for each
// test, so each one starts from the same seed whatever ran before it.
class MapViewProperties : public ::testing::Test {
 protected:
  tRandomView NextView() {
    std::uniform_int_distribution<int32_t> north(-15000000, 15000000);
    std::uniform_int_distribution<int32_t> east(-kMaxEasting, kMaxEasting);
    // The extent is drawn on a logarithmic scale, so that small views of a few thousand units turn
    // up as often as ones of a similar ratio near 3000000.
    std::uniform_real_distribution<double> logExtent(std::log(2000.0), std::log(3000000.0));
    std::uniform_int_distribution<int> size(20, 400);
    std::uniform_int_distribution<int> turn(-180, 180);
    // Pixels about as wide as they are high, as on every map page.
    std::uniform_real_distribution<double> aspect(0.8, 1.25);
    const int w = size(rng_), h = size(rng_);
    const int32_t en = static_cast<int32_t>(std::exp(logExtent(rng_)));
    // The width follows from the height, the aspect and the pixel counts, so a pixel's two sides
    // differ by at most a quarter unless the cap applies. The cap of 15000000 stays below half a
    // world, 19970325, so that a relative easting inside the view never wraps to the other side.
    const int32_t ee =
        static_cast<int32_t>(std::min(en * aspect(rng_) * (w - 1) / (h - 1), 15000000.0));
    tMercatorPos first{north(rng_), east(rng_)};
    // A view may start close to the date line, so the far corner and the reference are wrapped
    // back into the valid range.
    tMercatorPos second{first.northing + en, WrapEasting(first.easting + ee)};
    tMercatorPos reference{first.northing + en / 2, WrapEasting(first.easting + ee / 3)};
    tRandomView r;
    // The random bit multiplies the angle by 0 or 1, so about half of the views are not turned.
    r.view.Setup(first, second, Screen(w, h), static_cast<int16_t>(turn(rng_) * (rng_() % 2)),
                 reference);
    r.width = w;
    r.height = h;
    return r;
  }
  // A world point whose view-relative position lies within the extents.
  tMercatorPos PointIn(const tMapView& v) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    tMercatorPos p{static_cast<int32_t>(u(rng_) * v.extentNorth),
                   static_cast<int32_t>(u(rng_) * v.extentEast)};
    v.ViewToWorld(p);
    return p;
  }

  // A fixed seed lets a failure reported as "view n" be reproduced by running the test again.
  std::mt19937 rng_{20240611};
};

TEST_F(MapViewProperties, ScreenToWorldReturnsWithinOnePixel) {
  for (int n = 0; n < 300; ++n) {
    const tRandomView r = NextView();
    const tMapView& v = r.view;
    // The diagonal of one pixel in world units: a screen point stands for the whole pixel, so the
    // way back cannot be more exact than that.
    const double pixel = std::hypot(1.0 / v.scaleX, 1.0 / v.scaleY);
    for (int k = 0; k < 20; ++k) {
      const tMercatorPos p = PointIn(v);
      tPoint s;
      v.WorldToScreen(p, s);
      tMercatorPos back;
      v.ScreenToWorld(s, back);
      const double dn = static_cast<double>(back.northing) - p.northing;
      // Wrapping the difference keeps two positions on either side of the date line from counting
      // as almost a world apart.
      const double de = WrapEasting(back.easting - p.easting);
      // The 4 extra units leave room for rounding to whole units in the turn and the scaling.
      ASSERT_LE(std::hypot(dn, de), pixel + 4)
          << "view " << n << " rotation " << v.rotation << " point " << p.northing << ","
          << p.easting;
    }
  }
}

// Each turn rounds to whole units, so the round trip is allowed a small error. WorldToView is
// applied first because Rotate works on view-relative positions.
TEST_F(MapViewProperties, UnrotateUndoesRotateWithinTwoUnits) {
  for (int n = 0; n < 300; ++n) {
    const tMapView v = NextView().view;
    for (int k = 0; k < 20; ++k) {
      tMercatorPos p = PointIn(v);
      v.WorldToView(p);
      tMercatorPos q = p;
      v.Rotate(q);
      v.Unrotate(q);
      ASSERT_LE(std::abs(q.northing - p.northing), 2) << "rotation " << v.rotation;
      ASSERT_LE(std::abs(q.easting - p.easting), 2) << "rotation " << v.rotation;
    }
  }
}

// The transform as an affine map in double precision: translate, turn
// about the reference, scale.
TEST_F(MapViewProperties, WorldToScreenFollowsTheAffineModel) {
  for (int n = 0; n < 300; ++n) {
    const tRandomView r = NextView();
    const tMapView& v = r.view;
    const double a = v.rotation * kPi / 180.0;
    for (int k = 0; k < 20; ++k) {
      const tMercatorPos p = PointIn(v);
      // Computed in double, so that neither the difference nor the products below are rounded
      // before the comparison.
      const double rn = p.northing - static_cast<double>(v.origin.northing);
      const double re = WrapEasting(p.easting - v.origin.easting);
      const double dn = rn - v.reference.northing, de = re - v.reference.easting;
      // At 90 degrees an offset de = 100 adds 100 to the northing and nothing to the easting,
      // matching the quarter turn in RotateTurnsAboutTheReference.
      const double tn = v.reference.northing + dn * std::cos(a) + de * std::sin(a);
      const double te = v.reference.easting + de * std::cos(a) - dn * std::sin(a);
      const double x = te * (r.width - 1) / v.extentEast;
      // Row 0 belongs to the north edge, hence the distance from extentNorth rather than from the
      // origin. The allowance of one pixel covers the rounding to whole pixels.
      const double y = (v.extentNorth - tn) * (r.height - 1) / v.extentNorth;
      tPoint s;
      v.WorldToScreen(p, s);
      ASSERT_LE(std::abs(s.x - x), 1.0) << "view " << n;
      ASSERT_LE(std::abs(s.y - y), 1.0) << "view " << n;
    }
  }
}

// ---- degenerate views ----------------------------------------------------------------

// Views the unit can be handed by mistake: nothing may divide by zero or
// overflow, and every operation keeps its promises there too: a refused
// conversion leaves its outputs as they were, a clipped segment ends inside
// its box, a point converts alike with and without the margin test, and a
// flat view's perspective operations leave points alone.
TEST(MapViewDegenerate, EveryOperationAnswers) {
  struct tSetup {
    const char* name;
    tMercatorPos first, second;
    int width, height, rotation;
    bool perspective;
    int pw, ph;
  } setups[] = {
      {"one pixel wide", {0, 0}, {1000, 1000}, 1, 1, 0, false, 0, 0},
      {"no pixels", {0, 0}, {1000, 1000}, 0, 0, 45, false, 0, 0},
      {"negative size", {0, 0}, {1000, 1000}, -5, -9, 45, false, 0, 0},
      {"empty extents", {500, 500}, {500, 500}, 180, 240, 30, false, 0, 0},
      {"inverted corners", {1000, 1000}, {0, 0}, 180, 240, 0, false, 0, 0},
      {"pole to pole", {-kPoleNorthing, -kMaxEasting}, {kPoleNorthing, kMaxEasting}, 180, 240,
       10, false, 0, 0},
      {"int32 corners", {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, 32767, 32767, 359,
       true, 32767, 32767},
      {"perspective of no height", {0, 0}, {1000, 1000}, 180, 240, 0, true, 180, 0},
      {"perspective one row high", {0, 0}, {1000, 1000}, 180, 240, 0, true, 180, 1},
      {"perspective two rows high", {0, 0}, {1000, 1000}, 180, 240, 0, true, 2, 2},
      {"perspective of negative size", {0, 0}, {1000, 1000}, 180, 240, 0, true, -180, -240},
  };
  const tMercatorPos points[] = {{0, 0},
                                 {500, 500},
                                 {INT32_MAX, INT32_MAX},
                                 {INT32_MIN, INT32_MIN},
                                 {kPoleNorthing, kMaxEasting},
                                 {-kPoleNorthing, -kMaxEasting}};
  // Outputs start from this marker; finding it afterwards shows that a refused call wrote nothing.
  const tPoint kUntouched = Screen(-7777, 7777);
  auto same = [](tPoint a, tPoint b) { return a.x == b.x && a.y == b.y; };
  // Both ends inside the box lo .. hi on both axes.
  auto inside = [](const tPoint32& a, const tPoint32& b, tPoint32 lo, tPoint32 hi) {
    for (const tPoint32& p : {a, b}) {
      if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y) return false;
    }
    return true;
  };
  for (const tSetup& s : setups) {
    SCOPED_TRACE(s.name);
    tMapView v;
    v.Setup(s.first, s.second, Screen(s.width, s.height), static_cast<int16_t>(s.rotation),
            s.first, 1.0f, s.perspective, Screen(s.pw, s.ph));
    // Taken from the view after Setup, not from the table, since the view's own size is what its
    // clipping boxes depend on.
    const int32_t w = v.screenSize.x, h = v.screenSize.y;
    const bool hasPixels = w >= 1 && h >= 1;
    for (const tMercatorPos& p : points) {
      tPoint plain;
      v.WorldToScreen(p, plain);
      tPoint clipped = kUntouched;
      const bool inMargin = v.WorldToScreenClipped(p, clipped);
      // The margin test may only decide whether a result is written; it must not change the pixel.
      EXPECT_TRUE(same(clipped, inMargin ? plain : kUntouched));

      tMercatorPos relative = p;
      v.WorldToView(relative);
      const bool inViewRect =
          relative.northing >= v.viewRect.northMin && relative.northing <= v.viewRect.northMax &&
          relative.easting >= v.viewRect.eastMin && relative.easting <= v.viewRect.eastMax;
      // A box whose two corners are the same point reduces RectInView to a point test with
      // inclusive edges.
      EXPECT_EQ(v.RectInView({p, p}), inViewRect);

      int32_t distance = -1;
      // The shift and the target lie at opposite int16 limits, which makes the differences as
      // large as possible. A sum that overflowed would show up as a negative distance.
      const bool measured =
          v.ScreenDistanceSquared(p, Screen(-32768, 32767), Screen(32767, -32768), distance);
      EXPECT_TRUE(inMargin || !measured) << "measured off the margin";
      EXPECT_TRUE(!measured || distance >= 0) << distance;

      for (const tMercatorPos& q : points) {
        tPoint a = kUntouched, b = kUntouched;
        const bool drawn = v.LineToScreen(p, q, a, b);
        EXPECT_TRUE(drawn || (same(a, kUntouched) && same(b, kUntouched)));
        tScreenSegment first{false, kUntouched, kUntouched};
        tScreenSegment second{false, kUntouched, kUntouched};
        v.LineToScreenTwice(p, q, first, second);
        for (const tScreenSegment& seg : {first, second}) {
          EXPECT_TRUE(seg.visible || (same(seg.from, kUntouched) && same(seg.to, kUntouched)));
        }

        int32_t dx, dy;
        tPoint32 start;
        // Takes the unclipped route in int32, so its start can be checked against the
        // WorldToScreen result for the same point.
        v.SegmentToScreenVector(p, q, dx, dy, start);
        // The int16 pixel is the low half of the int32 one.
        EXPECT_EQ(static_cast<int16_t>(start.x), plain.x);
        EXPECT_EQ(static_cast<int16_t>(start.y), plain.y);
        // The addresses are equal when both loops stand on the same table entry, a segment without
        // length, whose step must be zero.
        EXPECT_TRUE(&p != &q || (dx == 0 && dy == 0));

        // Without pixels the box 0 .. w - 1 would be empty, and no clipped end could lie inside
        // it.
        if (!hasPixels) continue;
        // The coordinates serve here as raw screen values, unconverted, to drive the clipping with
        // int32 limits.
        tPoint32 c{p.easting, p.northing}, d{q.easting, q.northing};
        const bool onScreen = v.ClipToScreen(c, d);
        EXPECT_TRUE(!onScreen || inside(c, d, {0, 0}, {w - 1, h - 1}));
        c = {p.easting, p.northing};
        d = {q.easting, q.northing};
        const bool onWideScreen = v.ClipToWideScreen(c, d);
        EXPECT_TRUE(!onWideScreen ||
                    inside(c, d, {-(w / 2), -(h / 2)}, {w + w / 2 - 1, h + h / 2 - 1}));
      }
    }
    // Read from the view because Setup can turn the perspective off, as it does for a picture
    // without depth.
    const bool flat = !v.perspective;
    for (int y = -300; y <= 300; ++y) {
      for (int x : {-32768, -1, 0, 90, 32767}) {
        tPoint p = Screen(x, y);
        int32_t angle = 45;
        // A flat view reports success and changes neither the point nor the angle; a perspective
        // view may alter the point only when it succeeds.
        const bool projected = v.PerspectiveProject(p, angle);
        EXPECT_TRUE(!flat || (projected && angle == 45));
        EXPECT_TRUE((projected && !flat) || same(p, Screen(x, y)));

        p = Screen(x, y);
        const bool unprojected = v.PerspectiveToFlat(p);
        if (flat) {
          EXPECT_TRUE(unprojected && same(p, Screen(x, y)));
        } else if (y == -1) {
          EXPECT_TRUE(!unprojected && same(p, Screen(-1000, -1000)));
        }

        // ProjectPoint takes int32 coordinates. In perspective it must refuse x outside -1999 ..
        // 1999, and a refusal leaves the point as it was; inside that range either answer is
        // accepted here.
        tPoint32 q{x, y};
        const bool refused = !v.ProjectPoint(q);
        EXPECT_TRUE(!flat || !refused);
        EXPECT_TRUE(flat || (x >= -1999 && x <= 1999) || refused);
        EXPECT_TRUE((!refused && !flat) || (q.x == x && q.y == y));
      }
    }
  }
}

TEST(MapViewDegenerate, ScalesDivideByOneForAOnePixelScreenOrAnEmptyExtent) {
  // One column leaves zero steps. The scale becomes 0 / 2000 = 0, and unitsPerPixel divides by 1
  // instead of 0, giving 2000.
  const tMapView narrow = View({0, 0}, {1000, 2000}, 1, 101);
  EXPECT_EQ(narrow.unitsPerPixel, 2000);
  EXPECT_EQ(narrow.scaleX, 0.0f);
  tMercatorPos w;
  narrow.ScreenToWorld(Screen(0, 50), w);
  // Row 50 is 50 steps of 10 units above the bottom row; with a single column the easting can only
  // be the origin's.
  EXPECT_EQ(w, (tMercatorPos{500, 0}));

  // An extent of zero is replaced by 1 as the divisor, so the scales equal the step counts, 180
  // and 240.
  const tMapView empty = View({500, 500}, {500, 500}, 181, 241);
  EXPECT_FLOAT_EQ(empty.scaleX, 180.0f);
  EXPECT_FLOAT_EQ(empty.scaleY, 240.0f);
  EXPECT_EQ(empty.unitsPerPixel, 0);
  tPoint p;
  empty.WorldToScreen({500, 500}, p);
  // Rows are measured down from extentNorth, which is 0 here, so the origin falls in the top row
  // instead of the bottom one.
  ExpectPoint(p, 0, 0);
}

TEST(MapViewPerspective, RefusedWhenThePictureHasNoDepth) {
  tMapView v;
  // round(0.28 x 1) = 0.
  v.Setup({0, 0}, {1000, 1000}, Screen(180, 240), 0, {}, 1.0f, true, Screen(180, 1));
  EXPECT_FALSE(v.perspective);
  EXPECT_EQ(v.PerspectiveDepth(), 0);
  tPoint p = Screen(40, 50);
  EXPECT_TRUE(v.ProjectScreenPoint(p));
  ExpectPoint(p, 40, 50);
}

TEST(MapViewPerspective, APointWhoseDivisorWouldBeZeroIsRefused) {
  tMapView v;
  // H = 60: d = round(16.8) = 17, so r = -17 puts r + d at 0.
  v.Setup({0, 0}, {1000, 1000}, Screen(180, 240), 0, {}, 1.0f, true, Screen(180, 60));
  ASSERT_EQ(v.PerspectiveDepth(), 17);
  // The row is chosen from r = H - y - 70: y = 7 gives 60 - 7 - 70 = -17, which cancels the depth.
  tPoint p = Screen(40, 60 + 17 - 70);
  int32_t angle = 0;
  EXPECT_FALSE(v.PerspectiveProject(p, angle));
  ExpectPoint(p, 40, 7);

  // H = 2: d = 1; r = -4 gives f = -8 / -3 = 2 = H, and H - f divides the angle.
  v.Setup({0, 0}, {1000, 1000}, Screen(180, 240), 0, {}, 1.0f, true, Screen(4, 2));
  ASSERT_EQ(v.PerspectiveDepth(), 1);
  tPoint q = Screen(1, 2 + 4 - 70);
  angle = 30;
  EXPECT_FALSE(v.PerspectiveProject(q, angle));
  EXPECT_EQ(angle, 30);
  ExpectPoint(q, 1, -64);
  // Without an angle nothing divides by H - f.
  angle = 0;
  // The same point now succeeds and lands in row H - 1 - f = 2 - 1 - 2 = -1, so the refusal above
  // came from the angle alone.
  EXPECT_TRUE(v.PerspectiveProject(q, angle));
  ExpectPoint(q, 2, -1);
}

// ---- the shared form -------------------------------------------------------------------

TEST(MapViewShared, TheLastHolderFreesTheBlock) {
  // The heap's byte count is taken before anything is shared; comparing with it later shows
  // whether the block is still held.
  const uint32_t before = GetHeapBytesInUse();
  {
    tMapViewPtr shared = NewSharedMapView(PlainView(30));
    ASSERT_TRUE(shared);
    EXPECT_GT(GetHeapBytesInUse(), before);
    const tMapViewPtr copy = shared;
    // Drops one of the two holders. The copy must keep the view readable and the memory in use.
    shared.Reset();
    EXPECT_EQ(copy->rotation, 30);
    EXPECT_EQ(copy->extentEast, 200000);
    EXPECT_GT(GetHeapBytesInUse(), before);
  }
  // The inner scope has ended and destroyed the copy, the last holder, so the count must be back
  // at its starting value.
  EXPECT_EQ(GetHeapBytesInUse(), before);
}

}  // namespace
}  // namespace map_view_test
}  // namespace map
