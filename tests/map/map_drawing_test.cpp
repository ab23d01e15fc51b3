#include "map/map_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace map {
namespace map_drawing_test {

// Records the path calls: each ResetPath starts a sub-path.
class tPathRecorder : public tMapDrawTarget {
 public:
  std::vector<std::vector<tPoint32>> paths;
  int closes = 0;
  void SetColor(int, int) override {}
  void SelectImageList(int) override {}
  void DrawLine(int, int, int, int, int, bool, int) override {}
  void BeginPath() override {}
  void ResetPath(int) override { paths.emplace_back(); }
  void PathLineTo(int x, int y) override { paths.back().push_back({x, y}); }
  void ClosePath() override { ++closes; }
  void FillPath() override {}
};

tMapView ScreenView(int w, int h) {
  tMapView v;
  v.screenSize = {static_cast<int16_t>(w), static_cast<int16_t>(h)};
  return v;
}

std::vector<std::vector<tPoint32>> Close(const tMapView& view, const std::vector<tPoint32>& poly) {
  tPathRecorder rec;
  tPolygonCloser closer(view, rec);
  closer.Begin(poly[0], 0);
  for (size_t i = 1; i < poly.size(); ++i) closer.Add(poly[i]);
  closer.Add(poly[0]);
  closer.End(0);
  EXPECT_EQ(rec.closes, static_cast<int>(rec.paths.size()));
  return rec.paths;
}

// Even-odd crossing test of a closed ring at (px, py).
bool InsideRing(const std::vector<tPoint32>& ring, double px, double py) {
  bool in = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const double xi = ring[i].x, yi = ring[i].y, xj = ring[j].x, yj = ring[j].y;
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

double DistanceToRing(const std::vector<tPoint32>& ring, double px, double py) {
  double best = 1e18;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const double ax = ring[j].x, ay = ring[j].y, bx = ring[i].x, by = ring[i].y;
    const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
    double t = len == 0 ? 0 : ((px - ax) * dx + (py - ay) * dy) / len;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(px - (ax + t * dx), py - (ay + t * dy)));
  }
  return best;
}

// Compares the even-odd fill of the closed path with that of the whole
// polygon over the screen's pixel centres, away from the polygon's edges
// (clipped points are truncated to whole pixels). Returns the mismatches.
int Mismatches(const tMapView& view, const std::vector<tPoint32>& poly) {
  const auto paths = Close(view, poly);
  for (const auto& p : paths) {
    for (const tPoint32& q : p) {
      EXPECT_TRUE(q.x >= 0 && q.y >= 0 && q.x < view.screenSize.x && q.y < view.screenSize.y);
    }
  }
  int bad = 0;
  for (int y = 0; y + 1 < view.screenSize.y; ++y) {
    for (int x = 0; x + 1 < view.screenSize.x; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      if (DistanceToRing(poly, px, py) < 1.5) continue;
      bool filled = false;
      for (const auto& p : paths) {
        if (p.size() >= 3 && InsideRing(p, px, py)) filled = !filled;
      }
      if (filled != InsideRing(poly, px, py)) ++bad;
    }
  }
  return bad;
}

TEST(PolygonClosing, AgreesWithEvenOddFillOfRandomSimplePolygons) {
  const tMapView view = ScreenView(40, 30);
  std::mt19937 rng(20261216);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int n = 0; n < 1500; ++n) {
    // Star-shaped polygons are simple: angles in order about a centre.
    const double cx = -60 + 160 * unit(rng), cy = -60 + 150 * unit(rng);
    const double reach = 5 + 150 * unit(rng);
    const int count = 3 + static_cast<int>(unit(rng) * 14);
    std::vector<double> angles;
    for (int i = 0; i < count; ++i) angles.push_back(unit(rng) * 2 * M_PI);
    std::sort(angles.begin(), angles.end());
    if (n % 2) std::reverse(angles.begin(), angles.end());
    std::vector<tPoint32> poly;
    for (double a : angles) {
      const double r = reach * (0.2 + 0.8 * unit(rng));
      poly.push_back({static_cast<int32_t>(std::lround(cx + r * std::cos(a))),
                      static_cast<int32_t>(std::lround(cy + r * std::sin(a)))});
    }
    const int bad = Mismatches(view, poly);
    EXPECT_EQ(bad, 0) << "polygon " << n;
    if (bad) break;
  }
}

TEST(PolygonClosing, SurroundingPolygonFillsTheScreenBesideNothing) {
  const tMapView view = ScreenView(40, 30);
  for (bool reverse : {false, true}) {
    std::vector<tPoint32> around = {{-10, -10}, {60, -10}, {60, 50}, {-10, 50}};
    if (reverse) std::reverse(around.begin(), around.end());
    const auto paths = Close(view, around);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_TRUE(paths[0].empty());
    const std::vector<tPoint32> screen = {{0, 0}, {39, 0}, {39, 29}, {0, 29}, {0, 0}};
    ASSERT_EQ(paths[1].size(), screen.size());
    for (size_t i = 0; i < screen.size(); ++i) {
      EXPECT_EQ(paths[1][i].x, screen[i].x);
      EXPECT_EQ(paths[1][i].y, screen[i].y);
    }
  }
  // Beside the screen: one empty sub-path.
  const auto beside = Close(view, {{50, 5}, {70, 5}, {70, 20}, {50, 20}});
  ASSERT_EQ(beside.size(), 1u);
  EXPECT_TRUE(beside[0].empty());
}

TEST(PolygonClosing, TopOutLeftInClockwiseGetsThreeCorners) {
  const tMapView view = ScreenView(40, 30);
  // In at the left, out through the top, round clockwise outside, back in
  // through the left edge.
  const auto paths =
      Close(view, {{10, 10}, {10, -10}, {60, -10}, {60, 50}, {-10, 50}, {-10, 20}, {10, 20}});
  ASSERT_EQ(paths.size(), 1u);
  const std::vector<tPoint32> want = {{10, 10}, {10, 0}, {39, 0},  {39, 29},
                                      {0, 29},  {0, 20}, {10, 20}, {10, 10}};
  ASSERT_EQ(paths[0].size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(paths[0][i].x, want[i].x) << i;
    EXPECT_EQ(paths[0][i].y, want[i].y) << i;
  }
}

TEST(PolygonClosing, BorderPointsAreOutsideAndOnAnEdge) {
  struct tCase {
    tPoint32 p;
    int region;
    int edge;
  } cases[] = {
      {{0, 0}, 0, 0},   {{5, 0}, 1, 0},   {{39, 0}, 2, 0},  {{39, 5}, 3, 1}, {{39, 29}, 4, 1},
      {{5, 29}, 5, 2},  {{0, 29}, 6, 2},  {{0, 5}, 7, 3},   {{5, 5}, 8, 4},  {{1, 1}, 8, 4},
      {{38, 28}, 8, 4}, {{-3, 50}, 6, 4}, {{99, -9}, 2, 4},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(ScreenRegion(c.p, 40, 30), c.region) << c.p.x << "," << c.p.y;
    EXPECT_EQ(ScreenEdge(c.p, 40, 30), c.edge) << c.p.x << "," << c.p.y;
  }
}

TEST(MapScale, EffectiveScaleFollowsTheDetailSetting) {
  struct tCase {
    uint8_t flags;
    int32_t detail;
    bool keepFine;
    float want;
  } cases[] = {
      {0, 0, false, 100}, {0, 1, false, 200}, {0, 2, false, 100},
      {0, 3, false, 50},  {0, 3, true, 100},  {0, 7, false, 100},
      {2, 1, false, 100}, {2, 3, false, 100}, {1, 1, false, 200},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(EffectiveScale(100.0f, c.flags, c.detail, c.keepFine), c.want) << c.detail;
  }
}

tMapView TransformView(int rotation) {
  tMapView v;
  v.Setup({1000000, 2000000}, {1100000, 2200000}, {201, 101}, static_cast<int16_t>(rotation),
          {1050000, 2100000});
  return v;
}

TEST(MapTransform, ResolutionShiftFollowsTheMapSize) {
  const tMapView v = TransformView(0);  // 1000 units a pixel
  tMapTransform t;
  // 2^31 / 1 / 0.001 / extent: a small map gets the finest sub-pixels.
  ASSERT_TRUE(t.Set(v, 1000, 1));
  EXPECT_EQ(t.resolutionShift, 16);
  EXPECT_EQ(t.subPixel, 65536);
  ASSERT_TRUE(t.Set(v, 200000000, 64));  // v = 167: 2^7
  EXPECT_EQ(t.resolutionShift, 7);
  ASSERT_TRUE(t.Set(v, 200000000, 1024));  // v = 10: the coarsest, 2^4
  EXPECT_EQ(t.resolutionShift, 4);
  EXPECT_EQ(t.subPixel, 16);
  // 2^31 / 8 / 0.001 / 2^23 = 32000: 2^14.
  ASSERT_TRUE(t.Set(v, 1 << 23, 8));
  EXPECT_EQ(t.resolutionShift, 14);
  // Unit or extent not positive: refused, the transform kept.
  EXPECT_FALSE(t.Set(v, 1000, 0));
  EXPECT_FALSE(t.Set(v, 0, 8));
  EXPECT_FALSE(t.Set(v, -5, 8));
  EXPECT_EQ(t.mapUnit, 8);
}

TEST(MapTransform, MapsLikeTheViewWithinSubPixels) {
  std::mt19937 rng(7);
  for (int rotation : {0, 30, 90, 135, 180, 271}) {
    const tMapView v = TransformView(rotation);
    for (int32_t unit : {1, 4, 16, 100}) {
      tMapTransform t;
      ASSERT_TRUE(t.Set(v, 400000, unit));
      std::uniform_int_distribution<int32_t> d(-100000, 300000);
      for (int i = 0; i < 200; ++i) {
        const int32_t north = d(rng), east = d(rng);
        int32_t x, y;
        t.ToScreen(v, north, east, x, y);
        // The same in real numbers with the coefficients' exact values.
        const double n = north - static_cast<double>(v.reference.northing);
        const double e = east - static_cast<double>(v.reference.easting);
        const double N = t.subPixel;
        const double cs = v.rotationCos, sn = v.rotationSin;
        const double wantX = v.reference.easting * v.scaleX * N + N * v.scaleX * (e * cs - n * sn);
        const double wantY = (v.extentNorth - v.reference.northing) * v.scaleY * N -
                             N * v.scaleY * (n * cs + e * sn);
        // Coefficients are rounded (a truncation of v + 0.5, up to 1.5 off
        // for negative ones) to whole sub-pixels per map unit; beyond the
        // limits the remainder below one map unit is dropped first. Compared
        // where the coefficients are large enough for that to be small.
        const bool far = std::fabs(n) >= t.northLimit || std::fabs(e) >= t.eastLimit;
        const double scaleUnit = t.subPixel * unit * v.scaleX;
        if (scaleUnit >= 64) {
          const double slack =
              2 + 1.5 * (std::fabs(n) + std::fabs(e)) / unit + (far ? 4 * scaleUnit : 0);
          EXPECT_NEAR(x, wantX, slack) << rotation << " " << unit;
          EXPECT_NEAR(y, wantY, slack) << rotation << " " << unit;
        }
        if (far) continue;
        // With the integer coefficients the model holds to 2 sub-pixels.
        const double exactX = t.originX + e * t.eastToX / unit - n * t.northToX / unit;
        const double exactY = t.originY - n * t.northToY / unit - e * t.eastToY / unit;
        EXPECT_NEAR(x, exactX, 2.0);
        EXPECT_NEAR(y, exactY, 2.0);
      }
    }
  }
}

TEST(MapTransform, FarPointsDivideFirstAndSaturate) {
  const tMapView v = TransformView(30);
  tMapTransform t;
  ASSERT_TRUE(t.Set(v, 1000, 1));  // shift 16: large coefficients
  const int32_t big = std::numeric_limits<int32_t>::max();
  int32_t x, y;
  t.ToScreen(v, big, 0, x, y);
  EXPECT_EQ(y, std::numeric_limits<int32_t>::min());  // far north: far above
  t.ToScreen(v, -big, 0, x, y);
  EXPECT_EQ(y, big);
  // Just beyond the limit the divided form still matches the model.
  const int32_t n = t.northLimit + 5;
  t.ToScreen(v, v.reference.northing + n, v.reference.easting, x, y);
  EXPECT_NEAR(y, t.originY - static_cast<double>(n) * t.northToY, 1.0);
  // A tiny coefficient: the limit is not a division by zero.
  tMapView far = TransformView(0);
  far.scaleY = 1e-12f;
  far.scaleX = 1e-12f;
  tMapTransform small;
  ASSERT_TRUE(small.Set(far, 1000, 1));
  EXPECT_EQ(small.northLimit, big);
  EXPECT_EQ(small.eastLimit, big);
}

}  // namespace map_drawing_test
}  // namespace map
