// The numbers behind the map page's overlays as tables: the durations of
// the heading line's time marks, which time marks a line gets, the
// marker's angle near north, the north indicator's steps and hysteresis,
// the destination box's distance and label, callout placement and
// clipping, the exit box's service icons and the speedometer's steps.
#include "ui/pages/map_overlay_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ui::pages {
namespace {

std::string Utf8(const tString& s) { return s.ToUtf8(); }

TEST(MapOverlayGeometry, DurationsShowHoursOnlyWhenThereAreAny) {
  const struct {
    int32_t seconds;
    const char* text;
  } cases[] = {
      {5400, "1:30:00"}, {240, "4:00"},  {3725, "1:02:05"}, {0, "0:00"},
      {30, "0:30"},      {60, "1:00"},   {90, "1:30"},      {28800, "8:00:00"},
      {14400, "4:00:00"}, {599, "9:59"}, {3600, "1:00:00"}, {43200, "12:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(FormatDuration(c.seconds)), c.text) << c.seconds;
}

TEST(MapOverlayGeometry, TimeMarksHalveFromEightHoursUntilTheyFitTheLine) {
  const struct {
    double knots;
    double lineNm;
    int32_t seconds;
    double distance;
    bool oneAndHalf;
  } cases[] = {
      // 60 kn over one nautical mile: 225 s turns into 240 s (4 nm), then
      // two halvings reach one minute on exactly the whole line; the mark
      // at one and a half minutes would lie beyond it.
      {60, 1.0, 60, 1.0, false},
      // 60 kn over three miles: two minutes, and the 3:00 mark fits.
      {60, 3.0, 120, 2.0, true},
      // 2 kn over 8 nm: 16 nm in 8 h is too long, 8 nm in 4 h is the line.
      {2, 8.0, 14400, 8.0, false},
      // 1 kn over 8 nm: 8 hours fit at once; 12 hours do not.
      {1, 8.0, 28800, 8.0, false},
      // 1 kn over 12 nm: the 12-hour mark fits.
      {1, 12.0, 28800, 8.0, true},
      // 10 kn over 2 nm: halved down to 450 s, never through 225 s.
      {10, 2.0, 450, 1.25, true},
      // 16 kn over 1 nm: through 225 s -> 240 s (1.07 nm), then 120 s.
      {16, 1.0, 120, 16 * 0.06666667f / 2, true},
  };
  for (const auto& c : cases) {
    const tHeadingTimeMarks m = ChooseTimeMarks(c.knots, c.lineNm);
    EXPECT_EQ(m.seconds, c.seconds) << c.knots << " kn over " << c.lineNm;
    EXPECT_NEAR(m.distance, c.distance, 1e-5) << c.knots << " kn over " << c.lineNm;
    EXPECT_EQ(m.oneAndHalf, c.oneAndHalf) << c.knots << " kn over " << c.lineNm;
  }
}

TEST(MapOverlayGeometry, HeadingMarksStandOnOneSideAndGrowEveryFourth) {
  // The normal of a line turned right or left of north points right.
  const tPoint east = HeadingMarkNormal(0);
  EXPECT_EQ(east.x, 10);
  EXPECT_EQ(east.y, 0);
  const tPoint west = HeadingMarkNormal(M_PI);
  EXPECT_EQ(west.x, 10);
  EXPECT_EQ(west.y, 0);
  const tPoint down = HeadingMarkNormal(M_PI / 2);
  EXPECT_EQ(down.x, 0);
  EXPECT_EQ(down.y, 10);
  const tPoint slant = HeadingMarkNormal(3 * M_PI / 4);  // (-7, 7) turned round
  EXPECT_EQ(slant.x, 7);
  EXPECT_EQ(slant.y, -7);

  tHeadingMark marks[kHeadingMarkCount];
  // A line 160 pixels up from (90, 200), the normal to the right.
  ASSERT_EQ(HeadingDistanceMarks(tPoint{90, 200}, tPoint{0, -160}, tPoint{10, 0}, marks), 16);
  const struct {
    int index;
    int16_t y;
    int16_t length;
    int16_t width;
    bool labelled;
  } expected[] = {{1, 190, 3, 0, false}, {3, 170, 3, 0, false}, {4, 160, 5, 1, false},
                  {8, 120, 10, 1, true}, {12, 80, 5, 1, false}, {16, 40, 10, 1, true}};
  for (const auto& e : expected) {
    const tHeadingMark& m = marks[e.index - 1];
    EXPECT_EQ(m.index, e.index);
    EXPECT_EQ(m.from.x, 90) << e.index;
    EXPECT_EQ(m.from.y, e.y) << e.index;
    EXPECT_EQ(m.to.x - m.from.x, e.length) << e.index;
    EXPECT_EQ(m.to.y, m.from.y) << e.index;
    EXPECT_EQ(m.width, e.width) << e.index;
    EXPECT_EQ(m.labelled, e.labelled) << e.index;
  }
  // A line running far off the screen keeps only the marks within bounds.
  const int kept = HeadingDistanceMarks(tPoint{90, 100}, tPoint{3200, 0}, tPoint{0, 10}, marks);
  EXPECT_EQ(kept, 5);  // 90 + i * 200 up to 1179: i = 1..5
  EXPECT_EQ(marks[kept - 1].from.x, 1090);
}

TEST(MapOverlayGeometry, TheMarkerStandsStraightUpWithinFiveDegreesOfNorth) {
  const struct {
    int32_t in;
    int32_t out;
  } cases[] = {{357, 0}, {354, 354}, {356, 0}, {355, 355}, {364, 0}, {365, 365},
               {4, 0},   {5, 5},     {-4, 0},  {-5, -5},   {0, 0},   {180, 180}};
  for (const auto& c : cases) EXPECT_EQ(MarkerAngle(c.in), c.out) << c.in;
}

TEST(MapOverlayGeometry, TheNorthArrowKeepsItsStepUntilTwelveDegreesPast) {
  const struct {
    int16_t current;
    int32_t rotation;
    int16_t next;
  } cases[] = {
      {0, 0, 0},
      {0, 10, 0},
      // A rotation of 12.1 degrees is carried as 12 by the view.
      {0, static_cast<int32_t>(12.1), 0},
      {0, 13, 15},   // north at 347: nearest step 15 (337.5)
      {0, -13, 1},   // north at 13: step 1 (22.5)
      {0, 350, 0},
      {0, 338, 1},   // north at 22: nearest step 1
      {1, 0, 0},     // 22.5 away from step 1: back to 0
      {1, 350, 1},   // north at 10, 12.5 from step 1 but the integer step is 22
      {8, 180, 8},
      {8, 170, 8},
      {8, 200, 7},   // north at 160: step 7 (157.5)
      {15, 5, 0},    // north at 355, 17.5 from step 15 (integer 337): nearest 0
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextNorthIndex(c.current, c.rotation), c.next) << c.current << " at " << c.rotation;
}

TEST(MapOverlayGeometry, TheNorthStepStaysAnImageIndexForAnyRotation) {
  for (int32_t rotation = -1080; rotation <= 1080; rotation += 7) {
    for (int16_t current = 0; current < 16; ++current) {
      const int16_t next = NextNorthIndex(current, rotation);
      ASSERT_GE(next, 0) << rotation;
      ASSERT_LE(next, 15) << rotation;
    }
  }
  // The same north whichever way round the view's rotation is carried.
  EXPECT_EQ(NextNorthIndex(0, -270), NextNorthIndex(0, 90));
  EXPECT_EQ(NextNorthIndex(0, 450), NextNorthIndex(0, 90));
}

TEST(MapOverlayGeometry, TheNorthIndicatorEndsSevenPixelsFromTheTopRightCorner) {
  const tAreaRect area{5, 18, 174, 234};
  const struct {
    int16_t index;
    int16_t raise;
    tPoint text;
    tPoint image;
  } cases[] = {
      // North up: the arrow straight above the "N", the arrow at the top.
      {0, 0, {167, 43}, {167, 25}},
      {0, 36, {167, 43}, {167, 25}},
      // East: the arrow right of the "N", the "N" at the top.
      {4, 0, {149, 25}, {167, 25}},
      // South: the "N" above the arrow.
      {8, 0, {167, 25}, {167, 43}},
      // West: the arrow left of the "N", which keeps to the right edge.
      {12, 0, {167, 25}, {149, 25}},
      // 22.5 degrees (sine of 22 degrees): the arrow 6 right, 17 up.
      {1, 0, {161, 42}, {167, 25}},
  };
  for (const auto& c : cases) {
    const tNorthIndicatorPlace p = PlaceNorthIndicator(area, c.index, c.raise);
    EXPECT_EQ(p.text.x, c.text.x) << c.index;
    EXPECT_EQ(p.text.y, c.text.y) << c.index;
    EXPECT_EQ(p.image.x, c.image.x) << c.index;
    EXPECT_EQ(p.image.y, c.image.y) << c.index;
  }
  // An area too small to move in keeps the starting points: 28 pixels in
  // from the bottom-right corner, raised by the strip.
  const tAreaRect small{0, 0, 30, 30};
  const tNorthIndicatorPlace p = PlaceNorthIndicator(small, 0, 0);
  EXPECT_EQ(p.text.x, 23);  // moved right to 7 from the edge
  EXPECT_EQ(p.text.y, 2);
  EXPECT_EQ(p.image.y, -16);
}

tUnitsSettings Distance(int32_t choice) {
  tUnitsSettings u;
  u.distance = choice;
  return u;
}

constexpr double kStatutePerNm = 1.15077944802;
constexpr double kKmPerNm = 1.8519999999942989;

TEST(MapOverlayGeometry, TheDestinationDistanceTurnsSmallBelowATenth) {
  const struct {
    double nm;
    int32_t units;
    int32_t mode;
    const char* text;
  } cases[] = {
      {0.05 / kStatutePerNm, 0, 0, "264ft"},
      {0.05 / kKmPerNm, 2, 0, "50m"},
      {0.05, 1, 0, "304ft"},
      // The aviation units mode keeps the large unit.
      {0.05, 1, 2, "0.1nm"},
      {0.05 / kKmPerNm, 2, 2, "0.1km"},
      {12.34 / kStatutePerNm, 0, 0, "12.3mi"},
      {250.0, 1, 0, "250nm"},
      // Above 999 the number stands alone.
      {1500.0, 1, 0, "1500"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(DestinationDistanceText(c.nm, Distance(c.units), c.mode, 0)), c.text) << c.nm;
}

TEST(MapOverlayGeometry, RangeRingsAreLabelledInQuartersOfTheRange) {
  const struct {
    double metres;
    int32_t units;
    const char* labels[4];
  } cases[] = {
      {1852.0 * 2, 1, {"0.5", "1.0", "1.5", "2.0"}},
      {1609.344 * 8, 0, {"2.0", "4.0", "6.0", "8.0"}},
      {5000.0, 2, {"1.3", "2.5", "3.8", "5.0"}},
      {1852.0 * 0.3, 1, {"0.1", "0.2", "0.2", "0.3"}},
  };
  for (const auto& c : cases)
    for (int32_t ring = 1; ring <= 4; ++ring)
      EXPECT_EQ(Utf8(RangeRingLabel(c.metres, Distance(c.units), ring)), c.labels[ring - 1])
          << c.metres << " ring " << ring;
}

TEST(MapOverlayGeometry, TheGoToLabelIsCutToItsFirstWord) {
  const struct {
    const char* full;
    const char* label;
  } cases[] = {{"Go to:", "Go:"}, {"Gehe zu:", "Gehe"}, {"Aller:", "Alle"}, {"Ir", "Ir"}, {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(ShortGoToLabel(tString::FromText(c.full))), c.label) << c.full;
}

TEST(MapOverlayGeometry, TheOverlayTextsComeInEveryLanguage) {
  EXPECT_EQ(Utf8(MapActiveMapText(0)), "Active Map");
  EXPECT_EQ(Utf8(MapOverZoomedText(0)), "Over Zoomed");
  EXPECT_EQ(Utf8(LatitudeBannerText(1, 0)), "Too far north.\nMap not available.");
  EXPECT_EQ(Utf8(LatitudeBannerText(0, 0)), "Too far south.\nMap not available.");
  EXPECT_EQ(Utf8(LatitudeBannerText(-70803445, 0)), "Too far south.\nMap not available.");
  EXPECT_EQ(Utf8(DestinationLabel(0, 0)), "Go:");
  EXPECT_EQ(Utf8(DestinationLabel(2, 0)), "To:");
  EXPECT_EQ(Utf8(DestinationLabel(0, 2)), "Gehe");
  EXPECT_EQ(Utf8(MapActiveMapText(7)), "Активная карта");
  EXPECT_EQ(Utf8(LatitudeBannerText(5, 7)), "Слишком далеко на север.\nКарта недоступна.");
  for (int32_t language = 0; language < 11; ++language) {
    EXPECT_GT(MapOverZoomedText(language).Length(), 0) << language;
    EXPECT_GT(DestinationLabel(0, language).Length(), 0) << language;
    EXPECT_GT(DestinationLabel(2, language).Length(), 0) << language;
  }
}

TEST(MapOverlayGeometry, TheInformationBoxGoesThreeSecondsAfterTheLastKey) {
  const struct {
    int32_t mode;
    bool popup;
    // Drawn at 1000 (the first paint after the key), 2500, 4000, 4001,
    // 4500 and then at 9000.
    bool drawn[6];
  } cases[] = {
      {0, true, {true, true, true, true, false, false}},
      {3, true, {true, true, true, true, true, true}},
      {0, false, {false, false, false, false, false, false}},
      {3, false, {true, true, true, true, true, true}},
  };
  const uint32_t ticks[6] = {1000, 2500, 4000, 4001, 4500, 9000};
  for (const auto& c : cases) {
    uint8_t expired = 0;
    uint32_t start = 0;
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(InfoBoxDue(expired, start, ticks[i], c.mode, c.popup), c.drawn[i])
          << "mode " << c.mode << " popup " << c.popup << " at " << ticks[i];
    EXPECT_EQ(start, 1000u);
    // A key clears both: the box comes back for three more seconds.
    expired = 0;
    start = 0;
    EXPECT_EQ(InfoBoxDue(expired, start, 10000, c.mode, c.popup), c.popup || c.mode == 3);
    EXPECT_EQ(start, 10000u);
  }
  // The tick count wrapping round does not end the box early.
  uint8_t expired = 0;
  uint32_t start = 0xFFFFFF00u;
  EXPECT_TRUE(InfoBoxDue(expired, start, 0x100u, 0, true));
  EXPECT_EQ(expired, 0);
}

TEST(MapOverlayGeometry, RectanglesIntersectAndEmptyOnesKeepTheirCorner) {
  const struct {
    tAreaRect in;
    tAreaRect out;
    uint32_t flags;
  } cases[] = {
      {{-10, -5, 50, 60}, {0, 0, 50, 60}, 0},
      {{170, 230, 200, 260}, {170, 230, 179, 239}, 0},
      {{-20, 10, -5, 20}, {0, 10, 0, 20}, kIntersectEmptyX},
      {{10, 250, 20, 260}, {10, 250, 20, 250}, kIntersectEmptyY},
      {{200, -30, 210, -10}, {200, 0, 200, 0}, kIntersectEmptyX | kIntersectEmptyY},
  };
  for (const auto& c : cases) {
    tAreaRect r = c.in;
    EXPECT_EQ(IntersectRect(r, tPoint{0, 0}, tPoint{179, 239}), c.flags) << c.in.left;
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(r.bottom, c.out.bottom);
  }
}

TEST(MapOverlayGeometry, CalloutsGoLeftInTheLeftHalfAndVanishWhenClippedAway) {
  const struct {
    int16_t x;
    int16_t y;
    int16_t w;
    int16_t left;
    int16_t right;
    bool drawn;
  } cases[] = {
      {50, 100, 30, 8, 42, true},     // wholly on the screen, left of the point
      {50, 100, 60, -22, 42, true},   // clipped at the left edge, still drawn
      {10, 100, 20, -22, 2, true},    // three columns remain
      {9, 100, 20, -23, 1, false},    // two remain: dropped
      {92, 15, 30, 100, 134, true},   // right of the point, three rows remain
      {92, 14, 30, 100, 134, false},  // two rows remain
      {160, 100, 30, 168, 202, true},  // clipped at the right edge
      {176, 100, 30, 184, 218, false},
  };
  for (const auto& c : cases) {
    const tCalloutPlacement p = PlaceCallout(tPoint{c.x, c.y}, c.w, 10);
    EXPECT_EQ(p.box.left, c.left) << c.x;
    EXPECT_EQ(p.box.right, c.right) << c.x;
    EXPECT_EQ(p.box.top, c.y - 27) << c.x;
    EXPECT_EQ(p.box.bottom, c.y - 13) << c.x;
    EXPECT_EQ(p.drawn, c.drawn) << c.x << "," << c.y;
    // The pointer meets the box on the side facing the point.
    const int16_t near = c.x - 2 < 90 ? p.box.right : p.box.left;
    EXPECT_EQ(p.nearTop.x, near);
    EXPECT_EQ(p.nearBottom.x, near);
    EXPECT_EQ(p.tip.x, c.x);
  }
}

TEST(MapOverlayGeometry, AnExitShowsAtMostFiveDistinctServices) {
  const struct {
    std::vector<int32_t> services;
    std::vector<int32_t> icons;
    bool more;
  } cases[] = {
      {{}, {}, false},
      {{3, 3, 3}, {3}, false},
      {{1, 2, 1, 3, 2, 4, 5}, {1, 2, 3, 4, 5}, false},
      {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5}, true},
      {{7, 6, 5, 4, 3, 3, 3, 2}, {7, 6, 5, 4, 3}, true},
      // Repeats after five distinct ones do not count as more.
      {{1, 2, 3, 4, 5, 5, 1}, {1, 2, 3, 4, 5}, false},
  };
  for (const auto& c : cases) {
    const tExitServiceIcons icons =
        CollectExitServices(c.services.data(), static_cast<int32_t>(c.services.size()));
    ASSERT_EQ(icons.count, static_cast<int16_t>(c.icons.size()));
    for (size_t i = 0; i < c.icons.size(); ++i) EXPECT_EQ(icons.symbols[i], c.icons[i]);
    EXPECT_EQ(icons.more, c.more);
  }
}

TEST(MapOverlayGeometry, TheExitBoxIsTitledByNumberOrMile) {
  EXPECT_EQ(Utf8(ExitBoxTitle(tString::FromText("12A"), tString::FromText("140"), 0)), "Exit 12A");
  EXPECT_EQ(Utf8(ExitBoxTitle(tString(), tString::FromText("140"), 0)), "Mile 140");
}

TEST(MapOverlayGeometry, TheExitBoxStaysOnTheScreenBesideTheCursor) {
  const struct {
    tPoint cursor;
    int16_t w;
    int16_t h;
    bool placed;
    tAreaRect box;
  } cases[] = {
      {{50, 100}, 40, 30, true, {71, 46, 114, 79}},      // right of and above
      {{150, 100}, 40, 30, true, {136, 46, 179, 79}},    // moved to end at the edge
      {{50, 20}, 40, 30, true, {71, 41, 114, 74}},       // no room above: below
      {{50, 20}, 40, 200, false, {}},                    // reaches the bottom
      {{50, 100}, 178, 30, false, {}},                   // wider than the screen
      {{0, 100}, 176, 30, true, {0, 46, 179, 79}},
  };
  for (const auto& c : cases) {
    tAreaRect box;
    ASSERT_EQ(PlaceExitBox(c.cursor, c.w, c.h, box), c.placed) << c.cursor.x << "," << c.cursor.y;
    if (!c.placed) continue;
    EXPECT_EQ(box.left, c.box.left) << c.cursor.x;
    EXPECT_EQ(box.top, c.box.top) << c.cursor.x;
    EXPECT_EQ(box.right, c.box.right) << c.cursor.x;
    EXPECT_EQ(box.bottom, c.box.bottom) << c.cursor.x;
  }
}

TEST(MapOverlayGeometry, SpeedometerStepsFollowTheScalesHundreds) {
  const struct {
    int32_t scale;
    int16_t step;
    int16_t minor;
  } cases[] = {{120, 10, 2}, {1500, 150, 30}, {50, 10, 2}, {0, 10, 2}, {199, 10, 2}, {250, 20, 4}};
  for (const auto& c : cases) {
    const tSpeedometerSteps s = SpeedometerSteps(c.scale);
    EXPECT_EQ(s.step, c.step) << c.scale;
    EXPECT_EQ(s.minor, c.minor) << c.scale;
  }
}

}  // namespace
}  // namespace ui::pages
