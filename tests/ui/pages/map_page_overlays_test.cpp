// The map page's overlays on a surface: the frame band around the map
// area, the latitude banner's box and text, and the north indicator's
// state and place on a rotated map.
#include "ui/pages/map_page_overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/surface.h"
#include "map_page_fixture.h"
#include "support/geo_oracle.h"
#include "ui/pages/map_overlay_geometry.h"

namespace ui::pages {
namespace {

struct tBox {
  int x1 = 1000, y1 = 1000, x2 = -1, y2 = -1;
};

class MapOverlaysTest : public MapPageTest {
 protected:
  ~MapOverlaysTest() override { canvas_.Attach(tHandle()); }

  void Attach() {
    EXPECT_EQ(TheDisplay().CreateSurface(180, 240, false, 0, surface_), 0);
    canvas_.Attach(surface_);
  }
  // The box of the pixels that are not 0, and how many there are.
  tBox Ink(int* count = nullptr) const {
    const tSurface& s = *static_cast<tSurface*>(surface_.Get());
    const int sw = s.Raster().width;
    tBox b;
    int n = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 180; ++x) {
        if (s.GetPixel(sw - 1 - y, x) == 0) continue;
        ++n;
        b.x1 = std::min(b.x1, x);
        b.x2 = std::max(b.x2, x);
        b.y1 = std::min(b.y1, y);
        b.y2 = std::max(b.y2, y);
      }
    if (count) *count = n;
    return b;
  }

  tHandle surface_;
  tCanvas canvas_;
};

TEST_F(MapOverlaysTest, TheFrameBandRunsUnderTheTitleAndAroundTheArea) {
  auto page = MakePage();
  Attach();
  page->drawFrame = 0;
  page->frameBand = 16;
  page->areaRect = tAreaRect{5, 18, 174, 230};
  DrawFrameBand(*page, canvas_);
  EXPECT_EQ(Ink().x2, -1) << "no frame without drawFrame";
  page->drawFrame = 1;
  // The frame's bevel takes slots 6 to 9: greys that show.
  for (int slot = 6; slot <= 9; ++slot) canvas_.SetColorValue(slot, 16 + 10);
  DrawFrameBand(*page, canvas_);
  const tBox b = Ink();
  EXPECT_EQ(b.x1, 2);
  EXPECT_EQ(b.x2, 177);
  EXPECT_EQ(b.y1, 15);
  EXPECT_EQ(b.y2, 232);
}

TEST_F(MapOverlaysTest, TheLatitudeBannerFillsTheAreaAndWritesInIt) {
  Attach();
  DrawLatitudeBanner(canvas_, 70803445, tPoint{5, 18}, tPoint{170, 200}, 0);
  const tBox b = Ink();
  EXPECT_EQ(b.x1, 5);
  EXPECT_EQ(b.y1, 18);
  EXPECT_EQ(b.x2, 174);
  EXPECT_EQ(b.y2, 217);
  // The text is written over the box's grey, in its middle.
  const tSurface& s = *static_cast<tSurface*>(surface_.Get());
  const int sw = s.Raster().width;
  const uint8_t grey = s.GetPixel(sw - 1 - 18, 5);
  EXPECT_NE(grey, 0);
  tBox text;
  int textPixels = 0;
  for (int y = 18; y <= 217; ++y)
    for (int x = 5; x <= 174; ++x) {
      if (s.GetPixel(sw - 1 - y, x) == grey) continue;
      ++textPixels;
      text.x1 = std::min(text.x1, x);
      text.x2 = std::max(text.x2, x);
      text.y1 = std::min(text.y1, y);
      text.y2 = std::max(text.y2, y);
    }
  EXPECT_GT(textPixels, 100);
  // Two lines about the middle (89, 117).
  EXPECT_LT(text.y1, 117);
  EXPECT_GT(text.y2, 117);
  EXPECT_LT(text.x1, 89);
  EXPECT_GT(text.x2, 89);
  EXPECT_GT(text.y2 - text.y1, 15) << "two lines";
}

TEST_F(MapOverlaysTest, TheNorthIndicatorShowsOnlyOnARotatedMap) {
  auto page = MakePage();
  Attach();
  page->areaRect = tAreaRect{0, 0, 179, 239};
  page->viewState.orientation = kNorthUp;
  page->northIndicator.ShowAt(0, tPoint{}, tPoint{}, false);
  DrawNorthIndicator(*page, canvas_, 0);
  EXPECT_FALSE(page->northIndicator.Shown());

  map::tMapView view;
  view.Setup(tMercatorPos{0, 0}, tMercatorPos{239, 179}, tPoint{180, 240}, 13,
             tMercatorPos{120, 90});
  page->shownView.mapView = map::NewSharedMapView(view);
  page->viewState.orientation = kNorthUp + 1;
  ASSERT_EQ(page->northIndicator.Index(), 0);
  DrawNorthIndicator(*page, canvas_, 0);
  const tMapNorthIndicator& north = page->northIndicator;
  EXPECT_TRUE(north.Shown());
  EXPECT_EQ(north.Index(), 15);
  EXPECT_TRUE(north.InUpperHalf());
  const tNorthIndicatorPlace place = PlaceNorthIndicator(page->areaRect, 15, 0);
  EXPECT_EQ(north.TextPos().x, place.text.x);
  EXPECT_EQ(north.TextPos().y, place.text.y);
  EXPECT_EQ(north.ImagePos().x, place.image.x);
  EXPECT_EQ(north.ImagePos().y, place.image.y);
  // The "N" is drawn near the top right corner.
  const tBox b = Ink();
  EXPECT_GE(b.x1, 140);
  EXPECT_LE(b.y2, 60);
}

TEST_F(MapOverlaysTest, TheDestinationBoxRunsToTheDialogsRightEdge) {
  auto page = MakePage();
  Attach();
  DrawDestinationBox(*page, canvas_, tPoint{100, 150}, 0.05, 0.0, 0.0);
  const tBox b = Ink();
  // The box spans (100, 150) to (179, 188); its outer ring is black, the
  // blank surface's level, so the ink starts one pixel inside it.
  EXPECT_EQ(b.x1, 101);
  EXPECT_EQ(b.x2, 178);
  EXPECT_EQ(b.y1, 151);
  EXPECT_EQ(b.y2, 187);
  // The arrow turns with the bearing less the course: a quarter turn right
  // of north differs from north, and a full turn does not.
  auto arrowPixels = [&](double bearing, double course) {
    canvas_.Attach(tHandle());
    surface_ = tHandle();
    Attach();
    DrawDestinationBox(*page, canvas_, tPoint{100, 150}, 0.05, bearing, course);
    const tSurface& s = *static_cast<tSurface*>(surface_.Get());
    const int sw = s.Raster().width;
    std::vector<uint8_t> pixels;
    for (int y = 150; y <= 188; ++y)
      for (int x = 120; x <= 146; ++x) pixels.push_back(s.GetPixel(sw - 1 - y, x));
    return pixels;
  };
  const auto north = arrowPixels(0.0, 0.0);
  EXPECT_NE(arrowPixels(M_PI / 2, 0.0), north);
  EXPECT_EQ(arrowPixels(M_PI / 2, M_PI / 2), north);
  EXPECT_EQ(arrowPixels(2 * M_PI, 0.0), north);
}

TEST_F(MapOverlaysTest, TheScaleLabelSitsAtTheBottomLeftAboveTheStrip) {
  auto page = MakePage();
  page->areaRect = tAreaRect{5, 18, 174, 230};
  page->viewState.scaleText = tString::FromText("2.5");
  page->stripHeight = 36;
  const struct {
    uint8_t strip;
    int bottom;
  } cases[] = {{0, 230}, {1, 230 - 37}};  // the text's box reaches 2 below its point
  int widths[2] = {};
  for (int i = 0; i < 2; ++i) {
    canvas_.Attach(tHandle());
    surface_ = tHandle();
    Attach();
    page->stripShown = cases[i].strip;
    DrawScaleLabel(*page, canvas_);
    const tBox b = Ink();
    EXPECT_GE(b.x1, 5) << i;
    EXPECT_LE(b.x1, 8) << i;
    EXPECT_EQ(b.y2, cases[i].bottom) << i;
    widths[i] = b.x2 - b.x1;
  }
  EXPECT_EQ(widths[0], widths[1]);
  // The chart engine's scale reads in nautical miles: a longer unit name.
  canvas_.Attach(tHandle());
  surface_ = tHandle();
  Attach();
  page->stripShown = 0;
  page->units.distance = 2;  // "km"
  DrawScaleLabel(*page, canvas_);
  const int kmWidth = Ink().x2;
  canvas_.Attach(tHandle());
  surface_ = tHandle();
  Attach();
  page->viewState.chartScaleActive = 1;
  DrawScaleLabel(*page, canvas_);
  EXPECT_NE(Ink().x2, kmWidth) << "nm instead of km";
}

// The heading line ends where GeodSolve's direct problem on the sphere of
// one arc minute to the nautical mile puts its far end, mapped through a
// view of one Mercator metre to the pixel.
TEST_F(MapOverlaysTest, TheHeadingLineEndsWhereGeodSolvePutsItsFarEnd) {
  struct tCase {
    double lat, lon, headingDegrees, lengthNm;
  };
  const tCase cases[] = {
      {40, -70, 45, 0.03}, {0, 0, 90, 0.04},   {-33.9, 151.2, 200, 0.03},
      {60, 10, 330, 0.03}, {10, 179.99, 100, 0.04}, {-12, -77, 270, 0.04},
  };
  std::vector<std::string> input;
  for (const tCase& c : cases) {
    char line[128];
    std::snprintf(line, sizeof line, "%.9f %.9f %.9f %.9f", c.lat, c.lon, c.headingDegrees,
                  c.lengthNm * 1852.0);
    input.push_back(line);
  }
  const std::vector<std::string> out = geo_oracle::Run("GeodSolve -e 6366707.0195 0", input);
  ASSERT_EQ(out.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const tCase& c = cases[i];
    const std::vector<std::string> f = geo_oracle::Fields(out[i]);
    ASSERT_GE(f.size(), 2u) << out[i];
    const tMercatorPos position = GeoToMercator(tGeoPos{c.lat * kDegree, c.lon * kDegree});
    const tMercatorPos farEnd = GeoToMercator(tGeoPos{std::stod(f[0]) * kDegree, std::stod(f[1]) * kDegree});
    // The position in the middle of a 180 x 240 view.
    map::tMapView view;
    view.Setup(tMercatorPos{position.northing - 120, position.easting - 90},
               tMercatorPos{position.northing + 119, position.easting + 89}, tPoint{180, 240}, 0,
               position);
    tPoint expected;
    view.WorldToScreen(farEnd, expected);
    tPoint start;
    view.WorldToScreen(position, start);
    tPoint la, lb;
    ASSERT_TRUE(view.LineToScreen(position, farEnd, la, lb)) << i;

    canvas_.Attach(tHandle());
    surface_ = tHandle();
    Attach();
    tMapPageOptions options;
    options.headingLineLength = static_cast<float>(c.lengthNm);
    options.headingLineMarks = false;
    options.headingLineTimes = false;
    tUnitsSettings nautical;
    nautical.distance = 1;
    // Black on the blank surface would not show: the solid line in a grey.
    DrawHeadingLine(canvas_, tPoint{0, 0}, position, 0, c.headingDegrees * kDegree, options, nautical,
                    0, view);
    // The ink farthest from the start is the line's end (the compass ring
    // and its labels stay within 40 pixels).
    const tSurface& s = *static_cast<tSurface*>(surface_.Get());
    const int sw = s.Raster().width;
    int best = -1;
    tPoint end{};
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 180; ++x) {
        if (s.GetPixel(sw - 1 - y, x) == 0) continue;
        const int d = (x - start.x) * (x - start.x) + (y - start.y) * (y - start.y);
        if (d > best) {
          best = d;
          end = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
        }
      }
    ASSERT_GT(best, 45 * 45) << i;
    EXPECT_NEAR(end.x, expected.x, 1) << i;
    EXPECT_NEAR(end.y, expected.y, 1) << i;
  }
}

TEST_F(MapOverlaysTest, TheDgpsIconKeepsClearOfTitleAndNorthArrow) {
  auto page = MakePage();
  page->areaRect = tAreaRect{5, 18, 174, 230};
  const tPoint northText{167, 43};
  const tPoint northImage{160, 25};
  const struct {
    uint8_t title;
    uint8_t north;
    uint8_t upper;
    int16_t x;
    int16_t y;
  } cases[] = {
      {1, 1, 1, 170, 9},   // in the title bar
      {0, 1, 1, 146, 25},  // left of the north arrow
      {0, 1, 0, 167, 25},  // the arrow is low: the corner
      {0, 0, 1, 167, 25},  // no arrow: the corner
  };
  for (const auto& c : cases) {
    page->titleShown = c.title;
    if (c.north) {
      page->northIndicator.ShowAt(0, northText, northImage, c.upper != 0);
    } else {
      page->northIndicator.Hide();
    }
    const tPoint p = DgpsIconPoint(*page);
    EXPECT_EQ(p.x, c.x) << int(c.title) << int(c.north) << int(c.upper);
    EXPECT_EQ(p.y, c.y) << int(c.title) << int(c.north) << int(c.upper);
  }
}

TEST_F(MapOverlaysTest, ACalloutStandsLeftOfAPointInTheLeftHalf) {
  constexpr int32_t kFont = 11;
  constexpr int32_t kBoxGrey = 16 + 8;
  constexpr int32_t kTextGrey = 16 + 15;
  const tString text = tString::FromText("Marina");
  Attach();
  DrawCallout(canvas_, tPoint{50, 100}, text, kFont, kTextGrey, kBoxGrey);
  tBox left = Ink();
  // The pointer reaches the point; the box ends 8 pixels left of it and 13
  // above it.
  EXPECT_EQ(left.x2, 50);
  EXPECT_EQ(left.y2, 100);
  EXPECT_LT(left.x1, 40);
  EXPECT_LE(left.y1, 100 - 17);

  canvas_.Attach(tHandle());
  surface_ = tHandle();
  Attach();
  DrawCallout(canvas_, tPoint{120, 100}, text, kFont, kTextGrey, kBoxGrey);
  const tBox right = Ink();
  EXPECT_EQ(right.x1, 120);
  EXPECT_GT(right.x2, 130);

  // Too near the left edge for three columns of the box: nothing.
  canvas_.Attach(tHandle());
  surface_ = tHandle();
  Attach();
  DrawCallout(canvas_, tPoint{9, 100}, text, kFont, kTextGrey, kBoxGrey);
  EXPECT_EQ(Ink().x2, -1);
}

}  // namespace
}  // namespace ui::pages
