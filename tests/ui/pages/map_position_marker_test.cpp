// The position marker and the destination arrow on a surface: straight up
// within five degrees of north, the aircraft in the aviation mode, the ring
// only when asked, the halo around the shape and the colours put back.
#include "ui/pages/map_position_marker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/display.h"
#include "graphics/surface.h"

namespace ui::pages {
namespace {

constexpr int kSize = 60;
const tPoint kOrigin{10, 5};
const tPoint kPosition{20, 25};  // the marker's centre at (30, 30)

struct tInk {
  int x1 = 1000, y1 = 1000, x2 = -1, y2 = -1;
  std::vector<uint8_t> pixels;
  bool operator==(const tInk&) const = default;
};

class PositionMarkerTest : public ::testing::Test {
 protected:
  ~PositionMarkerTest() override { canvas_.Attach(tHandle()); }

  tSurface& Fresh() {
    surface_ = tHandle();
    EXPECT_EQ(TheDisplay().CreateSurface(kSize, kSize, false, 0, surface_), 0);
    canvas_.Attach(surface_);
    return *static_cast<tSurface*>(surface_.Get());
  }
  // Every pixel in canvas order, and the box of the pixels that are not 0.
  tInk Ink() {
    const tSurface& s = *static_cast<tSurface*>(surface_.Get());
    const int sw = s.Raster().width;
    tInk ink;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t v = s.GetPixel(sw - 1 - y, x);
        ink.pixels.push_back(v);
        if (v == 0) continue;
        ink.x1 = std::min(ink.x1, x);
        ink.x2 = std::max(ink.x2, x);
        ink.y1 = std::min(ink.y1, y);
        ink.y2 = std::max(ink.y2, y);
      }
    return ink;
  }
  tInk Marker(int32_t angle, int32_t mode = 0, bool circle = false, int32_t colour = 0) {
    Fresh();
    DrawPositionMarker(canvas_, kOrigin, kPosition, angle, circle, nullptr, 2, colour, mode);
    return Ink();
  }

  tHandle surface_;
  tCanvas canvas_;
};

TEST_F(PositionMarkerTest, WithinFiveDegreesOfNorthTheMarkerStandsStraightUp) {
  const tInk up = Marker(0);
  // The arrow spans x -8..8 and y -10..7 about its centre; the halo adds a
  // pixel all round.
  EXPECT_EQ(up.x1, 30 - 9);
  EXPECT_EQ(up.x2, 30 + 9);
  EXPECT_EQ(up.y1, 30 - 11);
  EXPECT_EQ(up.y2, 30 + 8);
  for (int32_t angle : {357, 356, 4, -4, 364}) EXPECT_EQ(Marker(angle), up) << angle;
  for (int32_t angle : {354, 355, 5, 6}) EXPECT_NE(Marker(angle).pixels, up.pixels) << angle;
}

TEST_F(PositionMarkerTest, TheAviationModeDrawsTheAircraft) {
  const tInk aircraft = Marker(0, kAviationOperatingMode);
  // Wings from x -8 to 9, body from y -8 to 8, with the halo.
  EXPECT_EQ(aircraft.x1, 30 - 9);
  EXPECT_EQ(aircraft.x2, 30 + 10);
  EXPECT_EQ(aircraft.y1, 30 - 9);
  EXPECT_EQ(aircraft.y2, 30 + 9);
  EXPECT_NE(aircraft.pixels, Marker(0).pixels);
}

TEST_F(PositionMarkerTest, TheRingIsDrawnOnlyWhenAsked) {
  // Drawn in a grey that shows on the blank surface (values from 16 name
  // the grey levels).
  constexpr int32_t kDarkGrey = 16 + 12;
  EXPECT_EQ(Marker(0, 0, false, kDarkGrey).x1, 30 - 9);
  const tInk ring = Marker(0, 0, true, kDarkGrey);
  EXPECT_EQ(ring.x1, 30 - 10);
  EXPECT_EQ(ring.x2, 30 + 10);
  EXPECT_EQ(ring.y1, 30 - 11);  // the halo of the tip stands above the ring
  EXPECT_EQ(ring.y2, 30 + 10);
}

TEST_F(PositionMarkerTest, TheDestinationArrowTakesAnyTurnOfTheCircle) {
  Fresh();
  DrawDestinationArrow(canvas_, 90, tPoint{30, 30});
  const tInk east = Ink();
  Fresh();
  DrawDestinationArrow(canvas_, 450, tPoint{30, 30});
  EXPECT_EQ(Ink(), east);
  Fresh();
  DrawDestinationArrow(canvas_, -270, tPoint{30, 30});
  EXPECT_EQ(Ink(), east);
  // Pointing east the arrow lies on its side: 16 pixels tall and the halo.
  EXPECT_EQ(east.y2 - east.y1, 16 + 2);
  Fresh();
  DrawDestinationArrow(canvas_, 0, tPoint{30, 30});
  const tInk north = Ink();
  EXPECT_EQ(north.y1, 30 - 11);
  EXPECT_EQ(north.y2, 30 + 11);
}

}  // namespace
}  // namespace ui::pages
