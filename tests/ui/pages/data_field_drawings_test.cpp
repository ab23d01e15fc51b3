// The data fields' drawings: the course deviation bar and the steering arrow
// on a painter that records their calls, the battery gauge as golden
// rasters, and the needle's deflection.
#include "ui/pages/data_field_drawings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data_field_golden.h"
#include "ui/controls/control_image_fixture.h"

namespace ui::pages {
namespace {

std::string Str(int a, int b) {
  return std::to_string(a) + "," + std::to_string(b);
}

// The tCanvas calls the drawings make, as text.
class tRecordingPainter {
 public:
  void SetColor(int slot, int colour) {
    log.push_back("slot" + std::to_string(slot) + "=" + std::to_string(colour));
  }
  void SetColorValue(int slot, int value) {
    log.push_back("slot" + std::to_string(slot) + "=raw" + std::to_string(value));
  }
  void DrawCircle(int x, int y, int radius, int style) {
    log.push_back("circle " + Str(x, y) + " r" + std::to_string(radius) + " s" +
                  std::to_string(style));
  }
  void DrawLine(int x1, int y1, int x2, int y2, int style, bool clip, int extra) {
    EXPECT_TRUE(clip);
    EXPECT_EQ(extra, 0);
    log.push_back("line " + Str(x1, y1) + " " + Str(x2, y2) + " s" + std::to_string(style));
  }
  void DrawImage(int x, int y, int index, tImagePlace place, tImageHalo halo) {
    EXPECT_EQ(place, tImagePlace::kAnchor);
    EXPECT_EQ(halo, tImageHalo::kNone);
    log.push_back("image " + std::to_string(index) + " " + Str(x, y));
  }
  void DrawPolygon(const tPoint p[3], int mode, int angle, tPoint centre, int scale, int extra) {
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(extra, 0);
    std::string s = "polygon m" + std::to_string(mode) + " a" + std::to_string(angle) + " c" +
                    Str(centre.x, centre.y) + ":";
    for (int i = 0; i < 3; ++i) s += " " + Str(p[i].x, p[i].y);
    log.push_back(s);
  }

  // The entries that start with the prefix.
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : log)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  std::vector<std::string> log;
};

using tLog = std::vector<std::string>;

// ---- Course deviation bar ------------------------------------------------------------------

TEST(CdiBar, ACentredNeedleDrawsEverythingInOrder) {
  tRecordingPainter p;
  PaintCdiBar(p, 50, 20, 34, 11, 0, false);
  EXPECT_EQ(p.log,
            (tLog{"slot0=7", "circle 55,25 r3 s3", "circle 45,25 r3 s3", "circle 61,25 r3 s3",
                  "circle 39,25 r3 s3", "circle 67,25 r3 s3", "circle 33,25 r3 s3", "slot5=7",
                  "circle 50,25 r3 s2", "slot5=6", "slot0=7", "line 50,20 50,30 s2", "slot0=7"}));
}

struct tNeedleCase {
  int w, d;
  tLog needle;     // lines and images
  tLog outerDots;  // the dots at the bar's ends
};

TEST(CdiBar, TheNeedleInRangeAndOffScaleOnEachSide) {
  // x = 50, y = 20, h = 11: the centre line is y = 25. w = 34: q = 17;
  // w = 35: q = 17 too, but one more pixel on the left.
  // clang-format off
  const std::vector<tNeedleCase> cases = {
      {34, 0, {"line 50,20 50,30 s2"}, {"circle 67,25 r3 s3", "circle 33,25 r3 s3"}},
      {34, 17, {"line 67,20 67,30 s2"}, {"circle 67,25 r3 s3", "circle 33,25 r3 s3"}},
      {34, 18, {"line 61,25 67,25 s2", "image 10 68,25"}, {"circle 33,25 r3 s3"}},
      {34, -17, {"line 33,20 33,30 s2"}, {"circle 67,25 r3 s3", "circle 33,25 r3 s3"}},
      {34, -18, {"line 39,25 33,25 s2", "image 11 32,25"}, {"circle 67,25 r3 s3"}},
      {35, 17, {"line 67,20 67,30 s2"}, {"circle 67,25 r3 s3", "circle 33,25 r3 s3"}},
      {35, 18, {"line 61,25 67,25 s2", "image 10 68,25"}, {"circle 33,25 r3 s3"}},
      {35, -18, {"line 32,20 32,30 s2"}, {"circle 67,25 r3 s3", "circle 33,25 r3 s3"}},
      {35, -19, {"line 39,25 33,25 s2", "image 11 32,25"}, {"circle 67,25 r3 s3"}},
  };
  // clang-format on
  for (const tNeedleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "w " << c.w << " d " << c.d);
    tRecordingPainter p;
    PaintCdiBar(p, 50, 20, c.w, 11, c.d, false);
    tLog needle = p.Only("line");
    for (const std::string& image : p.Only("image")) needle.push_back(image);
    EXPECT_EQ(needle, c.needle);
    tLog outer;
    for (const std::string& dot : p.Only("circle")) {
      if (dot.rfind("circle 67,", 0) == 0 || dot.rfind("circle 33,", 0) == 0) outer.push_back(dot);
    }
    EXPECT_EQ(outer, c.outerDots);
    EXPECT_EQ(p.Only("circle").size(), c.outerDots.size() + 5);
    EXPECT_EQ(p.log.back(), "slot0=7");
  }
}

TEST(CdiBar, RingedDotsGetARingInSlotEight) {
  tRecordingPainter p;
  PaintCdiBar(p, 50, 20, 34, 11, 40, true);
  const tLog rings = p.Only("circle");
  // Five dots (the outer right one left out) and the centre, each ringed.
  EXPECT_EQ(rings.size(), 12u);
  EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "slot0=8"), 6);
  EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "circle 55,25 r5 s1"), 1);
  EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "circle 50,25 r5 s1"), 1);
  EXPECT_EQ(p.log.back(), "slot0=7");
}

TEST(CdiBar, DeflectionIsTheCrossTrackErrorOverTheScale) {
  const struct {
    double xte, scale, pixels;
    int32_t d;
  } cases[] = {
      {0, 2, 17, 0},
      {-1, 2, 17, 9},  // left of the line: needle right, 8.5 rounded away from zero
      {1, 2, 17, -9},
      {2, 2, 17, -17},    // at full scale
      {3, 2, 17, -26},    // off scale
      {100, 2, 17, -34},  // held at twice full scale
      {-1e300, 1e-300, 17, 34},
      {0.5, 0, 17, -17},  // no scale: full scale on its side
      {-0.5, 0, 17, 17},
      {0, 0, 17, 0},
      {std::numeric_limits<double>::infinity(), 2, 17, -34},
      {-std::numeric_limits<double>::infinity(), 0, 17, 17},
      {1, std::numeric_limits<double>::infinity(), 17, 0},
      {std::nan(""), 2, 17, 0},
      {1, std::nan(""), 17, 0},
      {1, 2, std::nan(""), 0},
      {1, 2, std::numeric_limits<double>::infinity(), 0},
      {-0.25, 0.5, 70.5, 35},  // the data pane's half width
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CdiDeflection(c.xte, c.scale, c.pixels), c.d)
        << c.xte << " " << c.scale << " " << c.pixels;
  }
}

// ---- Steering arrow ----------------------------------------------------------------------

TEST(SteeringArrow, TwoHalvesHaloedThenFilledAtTheAngle) {
  const struct {
    int angle, drawn;
  } angles[] = {{0, 0}, {90, 90}, {359, 359}, {-1, 359}, {360, 0}, {450, 90}, {-90, 270}};
  for (const auto& a : angles) {
    SCOPED_TRACE(a.angle);
    tRecordingPainter p;
    // Size 40: q = trunc(40 x 0.894427191) / 2 = 17, the centre 17 / 8 = 2 lower.
    PaintSteeringArrow(p, a.angle, 60, 100, 40);
    const std::string at = " a" + std::to_string(a.drawn) + " c60,102:";
    const std::string right = " 0,-20 17,14 0,7";
    const std::string left = " 0,7 -17,14 0,-20";
    EXPECT_EQ(p.log, (tLog{"slot5=raw0", "slot0=raw0", "slot7=raw15", "polygon m5" + at + right,
                           "polygon m5" + at + left, "polygon m3" + at + right,
                           "polygon m3" + at + left, "slot7=1", "slot5=6"}));
  }
}

class SteeringArrowImage : public ui::controls::ControlImageTest {
 protected:
  // Size 24 centred in a 25 x 25 canvas: q = 10, the centre 1 below (12, 11).
  ui::controls::tTextRaster Draw(int angle) {
    tCanvas& c = *NewCanvas(25, 25);
    DrawSteeringArrow(c, angle, 12, 11, 24);
    return Read();
  }
};

TEST_F(SteeringArrowImage, Goldens) {
  EXPECT_RASTER(Draw(0), kArrowAt0);
  EXPECT_RASTER(Draw(90), kArrowAt90);
  EXPECT_RASTER(Draw(359), kArrowAt359);
  EXPECT_EQ(Draw(360), Draw(0));
  EXPECT_EQ(Draw(-1), Draw(359));
}

// ---- Battery gauge -----------------------------------------------------------------------

class BatteryGauge : public ui::controls::ControlImageTest {
 protected:
  ui::controls::tTextRaster Draw(int32_t reading, int w, int h) {
    tCanvas& c = *NewCanvas(w, h);
    DrawBatteryGauge(c, reading, 0, 0, w - 1, h - 1);
    return Read();
  }
};

TEST_F(BatteryGauge, LyingAndUprightGoldens) {
  const struct {
    int32_t reading;
    const ui::controls::tTextRaster& lying;
    const ui::controls::tTextRaster& upright;
  } cases[] = {{200, kBatteryEmptyLying, kBatteryEmptyUpright},
               {245, kBatteryHalfLying, kBatteryHalfUpright},
               {290, kBatteryFullLying, kBatteryFullUpright},
               {300, kBatteryOverLying, kBatteryOverUpright}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reading);
    EXPECT_RASTER(Draw(c.reading, 40, 16), c.lying);
    EXPECT_RASTER(Draw(c.reading, 16, 40), c.upright);
  }
  // Below empty no bar; far above full the same as full with the filled terminal.
  EXPECT_EQ(Draw(150, 40, 16), kBatteryEmptyLying);
  EXPECT_EQ(Draw(INT32_MAX, 40, 16), kBatteryOverLying);
  EXPECT_EQ(Draw(INT32_MIN, 16, 40), kBatteryEmptyUpright);
}

}  // namespace
}  // namespace ui::pages
