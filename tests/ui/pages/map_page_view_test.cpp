// The map page's view computation as tables: the range table's nearest
// entry, a range turned into the view's extents and scale text (the table's
// ends, the widest view, the latitude limit, the chart engine's scale), the
// automatic zoom, where a point falls in the view, the rotation, how far a
// map area sticks out of its surface, and the recentring on the cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "map_page_fixture.h"
#include "navigation/later_ports.h"
#include "ui/pages/map_page_view.h"

namespace ui::pages {
namespace {

constexpr int32_t kStatute = 0;
constexpr int32_t kNautical = 1;
constexpr int32_t kMetric = 2;
constexpr double kMetresPerNm = 1851.9999999942988;
const double kStatuteFactor = 1.15077944802;
const double kMetricFactor = 1.8519999999942989;

tUnitsSettings Units(int32_t distance) {
  tUnitsSettings u;
  u.distance = distance;
  return u;
}

double Metres(double value, int32_t distance) {
  const double k = distance == kStatute ? kStatuteFactor : distance == kMetric ? kMetricFactor : 1.0;
  return value / k * kMetresPerNm;
}

// The northing of a latitude on the unit's sphere.
tMercatorPos AtLatitude(double degrees) {
  return GeoToMercator(tGeoPos{degrees * M_PI / 180.0, 0.0});
}

TEST(MapRangeTable, HoldsFortyOneRangesAndEndsByUnit) {
  EXPECT_DOUBLE_EQ(RangeTableValue(0), 0.02);
  EXPECT_DOUBLE_EQ(RangeTableValue(6), 0.1);
  EXPECT_DOUBLE_EQ(RangeTableValue(39), 4000);
  EXPECT_DOUBLE_EQ(RangeTableValue(40), 8000);
  EXPECT_EQ(HighestRangeIndex(Units(kStatute)), 39);
  EXPECT_EQ(HighestRangeIndex(Units(kNautical)), 39);
  EXPECT_EQ(HighestRangeIndex(Units(kMetric)), 40);
}

TEST(MapRangeTable, RangeIndexFindsTheNearestEntryAndTiesGoToTheSmaller) {
  struct tCase {
    int32_t distance;
    double metres;
    int16_t index;
  };
  const tCase cases[] = {
      // Exact entries.
      {kStatute, Metres(0.02, kStatute), 0},
      {kStatute, Metres(1, kStatute), 13},
      {kNautical, Metres(4000, kNautical), 39},
      {kMetric, Metres(8000, kMetric), 40},
      {kMetric, Metres(0.15, kMetric), 7},
      // Halfway between two entries.
      {kNautical, Metres(1.25, kNautical), 13},
      {kStatute, Metres(150, kStatute), 29},
      {kStatute, Metres(175, kStatute), 29},
      {kMetric, Metres(0.025, kMetric), 0},
      {kMetric, Metres(6000, kMetric), 39},
      // Nearer one side.
      {kNautical, Metres(1.26, kNautical), 14},
      {kNautical, Metres(1.24, kNautical), 13},
      // Beyond either end.
      {kStatute, 0.0, 0},
      {kStatute, Metres(1e6, kStatute), 39},
      {kNautical, Metres(8000, kNautical), 39},
      {kMetric, Metres(1e6, kMetric), 40},
      // 8000 miles: the last statute entry; in kilometres a range of 12875 km.
      {kMetric, Metres(8000, kStatute), 40},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(RangeIndexIn(Units(c.distance), c.metres), c.index)
        << c.distance << " " << c.metres;
  }
  // Every halfway point of every unit, and a hair above it.
  for (int32_t distance : {kStatute, kNautical, kMetric}) {
    const tUnitsSettings u = Units(distance);
    for (int16_t i = 1; i <= HighestRangeIndex(u); ++i) {
      const double half = (RangeMetres(static_cast<int16_t>(i - 1), u) + RangeMetres(i, u)) / 2;
      EXPECT_EQ(RangeIndexIn(u, half), i - 1) << distance << " " << i;
      EXPECT_EQ(RangeIndexIn(u, half * (1 + 1e-6)), i) << distance << " " << i;
    }
  }
}

TEST(MapScaleText, DropsTrailingZerosOfTheDecimals) {
  struct tCase {
    const char* in;
    const char* out;
  };
  const tCase cases[] = {{"1.00", "1"},   {"2.0", "2"},   {"1.50", "1.5"}, {"0.10", "0.1"},
                         {"1000", "1000"}, {"100", "100"}, {"0.02", "0.02"}, {"20.0", "20"}};
  for (const tCase& c : cases) {
    tString text = tString::FromText(c.in);
    TrimScaleText(text);
    EXPECT_EQ(text.ToUtf8(), c.out) << c.in;
  }
}

class MapViewTest : public MapPageTest {
 protected:
  MapViewTest() {
    page_ = MakePage();
    page_->viewState.width = 170;
    page_->viewState.height = 230;
    page_->areaWidth = 170;
    page_->areaHeight = 230;
  }

  // One computation at the equator unless told; the range's metres, the
  // extents and the result.
  struct tResult {
    bool changed;
    double range;
    int32_t north;
    int32_t east;
  };
  tResult Compute(int32_t distance, int32_t step, double requested,
                  tMercatorPos centre = tMercatorPos()) {
    page_->units = Units(distance);
    tMapPageSettings out;
    int32_t extent[2] = {-1, -1};
    const bool changed = page_->ComputeMapView(step, centre, requested, out, extent);
    return {changed, out.range, extent[0], extent[1]};
  }

  std::unique_ptr<tMapPage> page_;
};

TEST_F(MapViewTest, StepsThroughTheTableAndStopsAtItsEnds) {
  struct tCase {
    int32_t distance;
    int32_t step;
    double from;     // in the unit
    double to;       // in the unit
    bool changed;
  };
  const tCase cases[] = {
      {kNautical, 2, 4000, 4000, false},  // ZOUT at the top: nothing
      {kStatute, 2, 4000, 4000, false},
      {kMetric, 2, 4000, 8000, true},  // kilometres go one further
      {kMetric, 2, 8000, 8000, false},
      {kStatute, 1, 0.02, 0.02, false},  // ZIN at the bottom
      {kNautical, 1, 1, 0.8, true},
      {kNautical, 2, 1, 1.5, true},
      {kNautical, 0, 1.1, 1, true},  // the nearest entry
      {kNautical, 0, 1, 1, false},
  };
  for (const tCase& c : cases) {
    const tResult r = Compute(c.distance, c.step, Metres(c.from, c.distance));
    EXPECT_EQ(r.changed, c.changed) << c.distance << " " << c.step << " " << c.from;
    EXPECT_DOUBLE_EQ(r.range, Metres(c.to, c.distance)) << c.distance << " " << c.from;
  }
}

TEST_F(MapViewTest, ExtentsFollowTheRangeAndTheLatitudeAndAreEven) {
  for (double latitude : {0.0, 30.0, 60.0, -45.0}) {
    const double c = std::cos(MercatorToGeo(AtLatitude(latitude)).latitude);
    const tResult r = Compute(kStatute, 0, Metres(10, kStatute), AtLatitude(latitude));
    const int32_t east = static_cast<int32_t>(r.range / c) & ~1;
    EXPECT_EQ(r.east, east) << latitude;
    const double north = std::round(229.0 * static_cast<int32_t>(r.range / c) / 169.0);
    EXPECT_EQ(r.north, static_cast<int32_t>(north) & ~1) << latitude;
    EXPECT_EQ(r.north % 2, 0);
    EXPECT_EQ(r.east % 2, 0);
  }
}

// 2000 nm at 80 degrees is more than 9985162 Mercator metres across: the
// range steps down until the view fits.
TEST_F(MapViewTest, TheWidestViewStepsTheRangeDown) {
  const tResult r = Compute(kNautical, 0, Metres(2000, kNautical), AtLatitude(80));
  EXPECT_TRUE(r.changed);
  EXPECT_DOUBLE_EQ(r.range, Metres(800, kNautical));
  EXPECT_LT(r.east, 9985162);
  const double c = std::cos(MercatorToGeo(AtLatitude(80)).latitude);
  EXPECT_GE(Metres(1000, kNautical) / c, 9985162.0);
}

// 20 metres at the equator is narrower than 22.5 Mercator metres: the
// range steps up to 30 metres.
TEST_F(MapViewTest, TheNarrowestViewStepsTheRangeUp) {
  const tResult r = Compute(kMetric, 0, Metres(0.02, kMetric));
  EXPECT_TRUE(r.changed);
  EXPECT_DOUBLE_EQ(r.range, Metres(0.03, kMetric));
  // Truncated, then made even.
  EXPECT_EQ(r.east, static_cast<int32_t>(Metres(0.03, kMetric)) & ~1);
}

TEST_F(MapViewTest, TheLatitudeLimitGivesTheSmallestRangeAndKeepsTheExtents) {
  page_->units = Units(kStatute);
  tMapPageSettings out;
  int32_t extent[2] = {1234, 5678};
  EXPECT_TRUE(page_->ComputeMapView(2, tMercatorPos{70803445, 0}, Metres(100, kStatute), out,
                                    extent));
  EXPECT_DOUBLE_EQ(out.range, Metres(0.02, kStatute));
  EXPECT_EQ(extent[0], 1234);
  EXPECT_EQ(extent[1], 5678);
  EXPECT_EQ(page_->viewState.tooFarNorth, 1);
  EXPECT_EQ(page_->viewState.scaleText.ToUtf8(), "0.02");
  Compute(kStatute, 0, Metres(1, kStatute), tMercatorPos{70803444, 0});
  EXPECT_EQ(page_->viewState.tooFarNorth, 0);
  Compute(kStatute, 0, Metres(1, kStatute), tMercatorPos{-70803445, 0});
  EXPECT_EQ(page_->viewState.tooFarNorth, 1);
}

TEST_F(MapViewTest, ScaleTextShowsTheRangeInTheUnitWithoutTrailingZeros) {
  struct tCase {
    int32_t distance;
    double range;
    const char* text;
  };
  const tCase cases[] = {{kStatute, 0.1, "0.1"},    {kStatute, 1.5, "1.5"},
                         {kStatute, 2, "2"},        {kStatute, 1000, "1000"},
                         {kNautical, 0.02, "0.02"}, {kMetric, 8000, "8000"},
                         {kNautical, 10, "10"},     {kMetric, 0.15, "0.15"}};
  for (const tCase& c : cases) {
    Compute(c.distance, 0, Metres(c.range, c.distance));
    EXPECT_EQ(page_->viewState.scaleText.ToUtf8(), c.text) << c.range;
  }
}

// With vector charts the chart engine's scale (metres per pixel) makes the
// view; its scale number below 0.6 is written as a fraction.
TEST_F(MapViewTest, AChartScaleMakesTheViewAndItsScaleText) {
  page_->mapSettings.chartChoice = navigation::kVectorChartChoice;
  unit_.chartScale = 1.0;  // f = 169 m x 0.000794 = 0.134
  tResult r = Compute(kNautical, 0, Metres(1, kNautical));
  EXPECT_DOUBLE_EQ(r.range, 169.0);
  EXPECT_EQ(r.east, 168);  // 169, made even
  EXPECT_EQ(page_->viewState.chartScaleActive, 1);
  EXPECT_EQ(page_->viewState.scaleText.ToUtf8(), "1/7");
  ASSERT_EQ(unit_.chartAsks.size(), 1u);
  EXPECT_DOUBLE_EQ(unit_.chartAsks[0].metresPerPixel, Metres(1, kNautical) / 169.0);
  EXPECT_EQ(unit_.chartAsks[0].step, 0);

  unit_.chartScale = 10.0;  // f = 1690 m x 0.000794 = 1.34
  Compute(kNautical, 2, 1690.0);
  EXPECT_EQ(page_->viewState.scaleText.ToUtf8(), "1");

  // No answer: the table, and the chart scale is off again.
  unit_.chartScale = 0;
  r = Compute(kNautical, 0, Metres(1, kNautical));
  EXPECT_DOUBLE_EQ(r.range, Metres(1, kNautical));
  EXPECT_EQ(page_->viewState.chartScaleActive, 0);
  EXPECT_EQ(page_->viewState.scaleText.ToUtf8(), "1");
}

// Zooming in from the table asks the chart engine for nothing coarser than
// halfway between the two entries below, over the view's diagonal.
TEST_F(MapViewTest, ZoomingInAsksTheChartEngineWithALowerLimit) {
  page_->mapSettings.chartChoice = navigation::kVectorChartChoice;
  unit_.chartScale = 0;
  Compute(kNautical, 1, Metres(1, kNautical));
  ASSERT_EQ(unit_.chartAsks.size(), 1u);
  const double middle = Metres(0.6, kNautical) + (Metres(0.8, kNautical) - Metres(0.6, kNautical)) * 0.5;
  EXPECT_DOUBLE_EQ(unit_.chartAsks[0].lowerLimit, middle / (169.0 * 1.414213562));
  EXPECT_EQ(unit_.chartAsks[0].step, 1);
}

// A map area squeezed under 2 pixels has no span to divide by: nothing is
// computed and nothing written.
TEST_F(MapViewTest, ASqueezedAreaComputesNoView) {
  for (int16_t w : {int16_t{1}, int16_t{0}, int16_t{-3}, int16_t{170}}) {
    for (int16_t h : {int16_t{1}, int16_t{0}, int16_t{230}}) {
      if (w == 170 && h == 230) continue;
      page_->viewState.width = w;
      page_->viewState.height = h;
      page_->viewState.scaleText = tString::FromText("x");
      tMapPageSettings out;
      out.range = 77;
      int32_t extent[2] = {11, 13};
      EXPECT_FALSE(page_->ComputeMapView(0, tMercatorPos(), Metres(1, kNautical), out, extent));
      EXPECT_DOUBLE_EQ(out.range, 77);
      EXPECT_EQ(extent[0], 11);
      EXPECT_EQ(extent[1], 13);
      EXPECT_EQ(page_->viewState.scaleText.ToUtf8(), "x");
    }
  }
}

class MapPointTest : public MapPageTest {
 protected:
  MapPointTest() {
    page_ = MakePage();
    page_->areaWidth = kWidth;
    page_->areaHeight = kHeight;
    page_->viewState.width = kWidth;
    page_->viewState.height = kHeight;
    page_->requestView.mapView = PixelView(kWidth, kHeight);
  }
  // The world point shown at (x, y) of the map area.
  static tMercatorPos At(int32_t x, int32_t y) { return tMercatorPos{kHeight - 1 - y, x}; }

  static constexpr int16_t kWidth = 160;   // W/16 = 10, W/8 = 20
  static constexpr int16_t kHeight = 240;  // H/16 = 15, H/8 = 30
  std::unique_ptr<tMapPage> page_;
};

TEST_F(MapPointTest, ClassifiesAPointByTheBandsOfTheView) {
  struct tCase {
    int32_t x, y;
    int16_t expected;
  };
  const tCase cases[] = {
      {9, 120, 1},     // x = W/16 - 1: the outer sixteenth, zoom out
      {151, 120, 1},   // x > W - W/16
      {80, 14, 1},     // y < H/16
      {80, 12, 1},     // (W/2, H/20) lies in the outer sixteenth too
      {80, 226, 1},    // y > H - H/16
      {10, 120, -1},   // out of the outer band, well inside vertically
      {80, 20, -1},    // well inside horizontally: the horizontal test decides
      {80, 15, -1},
      {15, 20, 0},     // in neither inner band
      {145, 225, 0},
      {80, 120, -1},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(page_->ClassifyPointInView(At(c.x, c.y)), c.expected) << c.x << "," << c.y;
  }
  // The map area's place in the surface counts.
  page_->requestView.offsetX = 5;
  EXPECT_EQ(page_->ClassifyPointInView(At(14, 120)), 1);
}

TEST_F(MapPointTest, WithoutAViewOrAUsableAreaNothingIsClassified) {
  page_->viewState.width = 1;
  EXPECT_EQ(page_->ClassifyPointInView(At(9, 120)), 0);
  page_->viewState.width = kWidth;
  page_->requestView.mapView.Reset();
  EXPECT_EQ(page_->ClassifyPointInView(At(9, 120)), 0);
}

// The automatic zoom: out when the point to keep in view nears the edge,
// in when it is well inside, but never below 0.1 of the unit and not in
// again after a zoom out until the next draw request.
TEST_F(MapPointTest, AutomaticZoomKeepsTheDestinationInView) {
  page_->units = Units(kStatute);
  page_->options.autoZoom = true;
  unit_.hasTarget = true;
  page_->settings.range = Metres(1, kStatute);

  unit_.target = At(5, 120);
  EXPECT_FALSE(page_->AutoZoomStep());
  EXPECT_DOUBLE_EQ(page_->settings.range, Metres(1.5, kStatute));
  EXPECT_EQ(page_->viewState.lastAutoZoom, 1);

  unit_.target = At(80, 120);
  EXPECT_TRUE(page_->AutoZoomStep());
  EXPECT_DOUBLE_EQ(page_->settings.range, Metres(1.5, kStatute));

  page_->viewState.lastAutoZoom = 0;  // the next draw request
  EXPECT_FALSE(page_->AutoZoomStep());
  EXPECT_DOUBLE_EQ(page_->settings.range, Metres(1, kStatute));
  EXPECT_EQ(page_->viewState.lastAutoZoom, -1);
  EXPECT_EQ(page_->viewState.scaleText.ToUtf8(), "1");

  // In from 0.15 to 0.1, then no further.
  page_->settings.range = Metres(0.15, kStatute);
  EXPECT_FALSE(page_->AutoZoomStep());
  EXPECT_DOUBLE_EQ(page_->settings.range, Metres(0.1, kStatute));
  EXPECT_TRUE(page_->AutoZoomStep());
  EXPECT_DOUBLE_EQ(page_->settings.range, Metres(0.1, kStatute));
  EXPECT_EQ(page_->viewState.scaleText.ToUtf8(), "0.1");
}

TEST_F(MapPointTest, AutomaticZoomWaitsForItsConditions) {
  page_->units = Units(kNautical);
  page_->options.autoZoom = true;
  unit_.hasTarget = true;
  unit_.target = At(5, 120);
  const double range = Metres(1, kNautical);
  struct tCase {
    const char* what;
    bool autoZoom, cursorUp, split, target;
    int32_t deadlineFromNow;  // 0: none
    bool acts;
  };
  const tCase cases[] = {
      {"all met", true, false, false, true, 0, true},
      {"deadline passed", true, false, false, true, -1, true},
      {"off", false, false, false, true, 0, false},
      {"cursor up", true, true, false, true, 0, false},
      {"split window", true, false, true, true, 0, false},
      {"no target", true, false, false, false, 0, false},
      {"deadline ahead", true, false, false, true, 4000, false},
  };
  for (const tCase& c : cases) {
    page_->settings.range = range;
    page_->options.autoZoom = c.autoZoom;
    page_->cursor.SetUp(c.cursorUp);
    page_->aviationSplit = c.split;
    unit_.hasTarget = c.target;
    page_->viewState.autoZoomDeadline = c.deadlineFromNow == 0 ? 0 : unit_.now + c.deadlineFromNow;
    EXPECT_EQ(page_->AutoZoomStep(), !c.acts) << c.what;
    EXPECT_EQ(page_->settings.range != range, c.acts) << c.what;
  }
}

TEST_F(MapPointTest, WithTheDestinationInViewThePresentPositionMustStayIn) {
  page_->units = Units(kNautical);
  page_->options.autoZoom = true;
  page_->options.viewDestination = true;
  unit_.hasTarget = true;
  unit_.target = At(80, 120);
  unit_.fix.navigating = true;
  page_->presentPos = At(2, 2);
  page_->settings.range = Metres(1, kNautical);
  EXPECT_FALSE(page_->AutoZoomStep());
  EXPECT_DOUBLE_EQ(page_->settings.range, Metres(1.5, kNautical));
}

TEST_F(MapPointTest, TheMapTurnsNorthUpAboveFourHundredMilesUnlessTheCompassIsShown) {
  page_->headingDegrees = 45;
  page_->courseDegrees = 90;
  struct tCase {
    double range;
    bool compass;
    int32_t orientation;
    int16_t rotation;
  };
  const tCase cases[] = {
      {643737.7, false, kTrackUp, 0},       {643737.7, false, kCourseUp, 0},
      {643737.7, false, kPerspective, 0},   {643737.7, false, kKeepRotation, 0},
      {643737.7, true, kTrackUp, 45},       {643737.7, true, kCourseUp, 90},
      {643737.6, false, kTrackUp, 45},      {643737.6, false, kPerspective, 45},
      {643737.6, false, kCourseUp, 90},     {643737.6, false, kNorthUp, 0},
      {643737.6, false, kKeepRotation, 17}, {643737.6, false, 9, 17},
  };
  for (const tCase& c : cases) {
    page_->viewState.rotation = 17;
    page_->settings.range = c.range;
    page_->options.compassOverlay = c.compass;
    page_->viewState.orientation = c.orientation;
    page_->ChooseMapRotation();
    EXPECT_EQ(page_->viewState.rotation, c.rotation)
        << c.range << " " << c.compass << " " << c.orientation;
  }
}

TEST_F(MapPointTest, OffViewCostWeighsColumnsAndRowsOutsideTheSurface) {
  page_->areaWidth = 170;
  page_->areaHeight = 230;
  page_->surfaceWidth = 181;
  page_->surfaceHeight = 281;
  struct tCase {
    int16_t x, y;
    int32_t cost;
  };
  const tCase cases[] = {{0, 0, 0},           {11, 51, 0},           {-1, 0, 240},
                         {0, -2, 360},        {12, 0, 240},          {0, 53, 360},
                         {-135, 0, 32400},    {-136, 0, 32640},      {0, -181, 32580},
                         {-10, -10, 4200},    {146, 100, 240 * 135 + 180 * 49}};
  for (const tCase& c : cases) {
    EXPECT_EQ(page_->OffViewCost(c.x, c.y), c.cost) << c.x << "," << c.y;
  }
}

TEST_F(MapPointTest, RecentringOnTheCursorClampsTheNorthingButNotTheRequestedCentre) {
  page_->settings.cursorPos = tMercatorPos{70803500, 123};
  page_->RecentreOnCursor();
  EXPECT_EQ(page_->settings.centrePos, (tMercatorPos{70803444, 123}));
  EXPECT_EQ(page_->settings.cursorPos, (tMercatorPos{70803444, 123}));
  EXPECT_EQ(page_->requestView.viewCentre, (tMercatorPos{70803500, 123}));
  EXPECT_EQ(page_->cursor.X(), kWidth / 2);
  EXPECT_EQ(page_->cursor.Y(), kHeight / 2);
  page_->settings.cursorPos = tMercatorPos{-70803500, 5};
  page_->RecentreOnCursor();
  EXPECT_EQ(page_->settings.centrePos.northing, -70803444);
  page_->settings.cursorPos = tMercatorPos{1000, 5};
  page_->RecentreOnCursor();
  EXPECT_EQ(page_->settings.centrePos, (tMercatorPos{1000, 5}));
}

TEST_F(MapPointTest, TheShownViewScrollsToTheRequestedCentre) {
  page_->shownView.mapView = PixelView(kWidth, kHeight);
  page_->requestView.referenceX = 80;
  page_->requestView.referenceY = 180;
  page_->requestView.viewCentre = At(90, 170);
  EXPECT_TRUE(page_->AlignShownView());
  EXPECT_EQ(page_->shownView.offsetX, 10);
  EXPECT_EQ(page_->shownView.offsetY, -10);
  EXPECT_EQ(page_->shownView.referenceX, 80);
  EXPECT_EQ(page_->shownView.referenceY, 180);
  // Far outside the shown view's margins: not aligned.
  page_->requestView.viewCentre = At(5000, 170);
  EXPECT_FALSE(page_->AlignShownView());
  page_->shownView.mapView.Reset();
  EXPECT_FALSE(page_->AlignShownView());
}

}  // namespace
}  // namespace ui::pages
