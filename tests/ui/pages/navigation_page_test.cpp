// The navigation page on its own: the CDI scale the zoom keys step (and
// store as the off-course alarm distance), the OBS hold course the arrows
// step and the boxes they open, the snapshot of the navigation state, the
// small map's extent and view, the layout and the plot cycle with a fake
// plot tracker; the map records of its pane.
#include "ui/pages/navigation_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data_field_fixture.h"
#include "kernel/system_events.h"
#include "kernel/unit_factors.h"
#include "map/map_settings.h"
#include "map_page_fixture.h"

namespace ui::pages {
namespace navigation_page_test {
namespace {

// Angles in the navigation state, the snapshot and the OBS course are radians. The tables below
// write whole degrees and multiply by this; the plot view's rotation and trackDegrees are compared
// in degrees directly.
constexpr double kDegree = M_PI / 180;
constexpr double kStatuteMile = 1.15077944802;  // statute miles per nautical mile

// Answers the page's OBS questions from plain fields and records what the page asks for. A test
// sets obsOn and obsCourse before it makes the page, then reads courses and boxes to count the
// calls and see their arguments.
class tFakeNavigationPageServices final : public tNavigationPageServices {
 public:
  void GetObsState(uint8_t& on, double& course) override {
    on = obsOn;
    course = obsCourse;
  }
  // As the Navigation service: OBS on at the course.
  void SetObsCourse(double course) override {
    // Each call is kept, so a test can tell one step from two by the size of the list and not only
    // by the final course.
    courses.push_back(course);
    obsOn = 1;
    obsCourse = course;
  }
  bool OpenObsBox(ui::framework::tDialog&, bool question) override {
    // No dialog opens here. Only the kind of box is noted, true for the question and false for the
    // error, so a test that wants an answer must deliver it through OnChildResult.
    boxes.push_back(question);
    return true;
  }

  uint8_t obsOn = 0;
  double obsCourse = 0;
  std::vector<double> courses;
  std::vector<bool> boxes;
};

// Installs the fake navigation state and OBS services for the whole test. Both are members of the
// fixture handed over by address, so tests change them in place between page calls.
class NavigationPageTest : public MapPageTest {
 protected:
  NavigationPageTest() {
    SetDataFieldState(&state_);
    SetNavigationPageServices(&obs_);
  }
  ~NavigationPageTest() override {
    // The installed pointers lead to obs_ and state_, which are destroyed right after this body,
    // so both are cleared here first.
    SetNavigationPageServices(nullptr);
    SetDataFieldState(nullptr);
  }

  // A page laid out in the presentation of the operating mode.
  std::unique_ptr<tNavigationPage> LaidOut(int32_t mode = ui::framework::kLandMode) {
    // Settings are written before the page is constructed and laid out. A test must likewise set
    // units, map records, OBS state and the tracker's idle flag before calling this if the layout
    // is to see them. Land mode gives the rose, aviation mode the deviation presentation.
    unit_.pageSettings.easyMode = 0;
    unit_.pageSettings.operatingMode = mode;
    ui::framework::tWindowArgs args;
    args.id = ui::framework::tWindowId{ui::framework::kPageWindowKind, kNavigationPageWindow};
    args.width = 180;
    args.height = 240;
    args.params = &params_;
    auto page = std::unique_ptr<tNavigationPage>(new tNavigationPage(args));
    page->Init();
    page->OnUpdate();
    return page;
  }

  void Navigating(double crossTrack, double scale) {
    // Sets a fix and an active destination one unit ahead. Track, course, position and variation
    // stay as they were, so a test that depends on them sets them itself.
    state_.navigation.fix = true;
    state_.navigation.navigating = true;
    state_.navigation.crossTrack = crossTrack;
    state_.navigation.cdiScale = scale;
    state_.navigation.alongTrack = 1;
  }

  static double StoredScale() {
    // Loads the record afresh from the settings store, so the tests see what was saved and not a
    // value the page merely holds.
    userdata::tNavAlarmSettings alarms;
    userdata::LoadNavAlarmSettings(alarms);
    return alarms.offCourseDistance;
  }

  static void UseUnits(int32_t distance, int32_t heading = 0) {
    // Saves a whole units record, so the fields not named here return to their defaults. In these
    // tests distance 1 is nautical and 0 statute miles; heading 1 takes the magnetic reference and
    // 0 the true one.
    tUnitsSettings units;
    units.distance = distance;
    units.distance2 = distance;
    units.heading = heading;
    SaveUnitsSettings(units);
  }

  tFakeDataFieldState state_;
  tFakeNavigationPageServices obs_;
};

// ---- the CDI scale ----------------------------------------------------------------------

TEST(NavigationPageScale, TheZoomKeysStepThroughTheTableAndClickAtItsEnds) {
  // Values off the table go to the neighbour on the asked side: 2.5 gives 2 or 3, and 12, beyond
  // the last entry, gives 9 and counts as a change. 1.999999 is taken as 2 and steps to 1.5, so
  // the rounding of a unit conversion does not cost a key press.
  const struct {
    double shown;
    bool zoomIn;
    bool changed;
    double value;
  } cases[] = {
      {2.0, true, true, 1.5},    {2.0, false, true, 3},     {0.01, true, false, 0.01},
      {9, false, false, 9},      {12, true, true, 9},       {9, true, true, 8},
      {0.01, false, true, 0.02}, {0.2, true, true, 0.15},   {0.2, false, true, 0.3},
      {2.5, true, true, 2},      {2.5, false, true, 3},     {0, false, true, 0.01},
      {0, true, false, 0.01},    {1.999999, true, true, 1.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << (c.zoomIn ? " in" : " out"));
    const tCdiScaleStep step = StepCdiScale(c.shown, c.zoomIn);
    EXPECT_EQ(step.changed, c.changed);
    EXPECT_DOUBLE_EQ(step.value, c.value);
    // The index must fit the value even when nothing changed: 0 zoomed in reports no change, yet
    // gives 0.01 and the index of that entry.
    EXPECT_DOUBLE_EQ(kCdiScaleTable[step.index], c.value);
  }
  EXPECT_EQ(kCdiScaleTable[kCdiScaleCount - 1], 9);
}

TEST_F(NavigationPageTest, ZoomKeysStoreTheNewOffCourseDistanceInNauticalMiles) {
  UseUnits(1);
  const struct {
    double before;
    bool zoomIn;
    double after;
  } cases[] = {{2.0, true, 1.5}, {2.0, false, 3}, {12, true, 9}, {0.01, true, 0.01}, {9, false, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << (c.zoomIn ? " in" : " out"));
    userdata::tNavAlarmSettings alarms;
    // The stored distance and the scale in the navigation state start out equal, so at the ends of
    // the table an unchanged record shows up as the same number.
    alarms.offCourseDistance = c.before;
    userdata::SaveNavAlarmSettings(alarms);
    state_.navigation.cdiScale = c.before;
    auto page = LaidOut();
    if (c.zoomIn) {
      // Press and release are both sent, but only one step is expected: from 2.0 the store must
      // hold 1.5. A release that stepped as well would go past it.
      page->OnZoomInKey(true);
      page->OnZoomInKey(false);
    } else {
      page->OnZoomOutKey(true);
      page->OnZoomOutKey(false);
    }
    EXPECT_DOUBLE_EQ(StoredScale(), c.after);
    page->OnHide();
  }
}

TEST_F(NavigationPageTest, InStatuteMilesTheShownValuesStepAndTheirNauticalEquivalentIsStored) {
  UseUnits(0);
  // The state holds nautical miles, so 0.2 mi is about 0.1738. The step is taken on the shown 0.2,
  // giving 0.3 mi, and about 0.2607 is stored. Stepping the nautical value itself would land on
  // another table entry.
  state_.navigation.cdiScale = 0.2 / kStatuteMile;  // 0.2 mi
  auto page = LaidOut();
  page->OnZoomOutKey(true);
  EXPECT_NEAR(StoredScale(), 0.3 / kStatuteMile, 1e-12);
  page->OnZoomOutKey(false);
  // The fake state still reports 0.2 mi, because the saved distance is not copied back into it.
  // The zoom in therefore starts from 0.2 again and gives 0.15, not the 0.2 that a step down from
  // 0.3 would give.
  page->OnZoomInKey(true);
  EXPECT_NEAR(StoredScale(), 0.15 / kStatuteMile, 1e-12);
  page->OnHide();
}

// ---- OBS ------------------------------------------------------------------------------------

TEST(NavigationPageObs, OneDegreeStepsWrapAtNorth) {
  // The result lies from 0 up to but not including a full turn, so 359 plus one must come back as
  // 0 and not as 360. Half degrees survive: 0.5 to the left is 359.5, with no rounding to a whole
  // degree.
  const struct {
    double from;  // degrees
    bool right;
    double to;
  } cases[] = {{0, false, 359}, {359, true, 0}, {10, true, 11}, {10, false, 9}, {0.5, false, 359.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.right ? " right" : " left"));
    const double after = StepObsCourse(c.from * kDegree, c.right);
    EXPECT_NEAR(after, c.to * kDegree, 1e-9);
    EXPECT_GE(after, 0);
    EXPECT_LT(after, 2 * M_PI);
  }
}

TEST_F(NavigationPageTest, WithObsHoldTheArrowsTurnTheCourseAtTheNavigationService) {
  obs_.obsOn = 1;
  obs_.obsCourse = 0;
  Navigating(0, 2);
  auto page = LaidOut(ui::framework::kAviationMode);
  ASSERT_EQ(page->obsOn, 1);
  page->OnLeft(true);
  page->OnLeft(false);
  // One entry after a press and a release: the release sends no course of its own.
  ASSERT_EQ(obs_.courses.size(), 1u);
  EXPECT_NEAR(obs_.courses[0], 359 * kDegree, 1e-9);
  // Each step builds on the course the service now holds: 359 goes to 0 with the first press and
  // to 1 with the repeat, without a release between them.
  page->OnRight(true);
  page->OnRight(true);  // held: the repeat
  ASSERT_EQ(obs_.courses.size(), 3u);
  EXPECT_NEAR(obs_.courses[2], 1 * kDegree, 1e-9);
  EXPECT_TRUE(obs_.boxes.empty());
  page->OnHide();
}

TEST_F(NavigationPageTest, WithoutObsHoldTheArrowsAskOrWithoutADestinationReportTheError) {
  Navigating(0, 2);
  state_.navigation.course = 1.25;
  auto page = LaidOut(ui::framework::kAviationMode);
  page->OnRight(true);
  ASSERT_EQ(obs_.boxes, std::vector<bool>{true});
  EXPECT_EQ(page->questionOpen, 1);
  // A second press while the question is open asks nothing more.
  page->OnRight(true);
  EXPECT_EQ(obs_.boxes.size(), 1u);
  // The answer 1 starts the hold at the navigation state's course, 1.25 radians. The arrow press
  // that opened the question adds no degree of its own.
  page->OnChildResult(1);
  EXPECT_EQ(page->questionOpen, 0);
  ASSERT_EQ(obs_.courses.size(), 1u);
  EXPECT_DOUBLE_EQ(obs_.courses[0], 1.25);
  EXPECT_EQ(page->obsOn, 1);
  page->OnHide();

  // The accepted question left the fake with OBS on, and the lists still hold the first page's
  // calls. All three are reset so that the second page starts without a hold.
  obs_.boxes.clear();
  obs_.courses.clear();
  obs_.obsOn = 0;
  state_.navigation.navigating = false;
  auto idle = LaidOut(ui::framework::kAviationMode);
  idle->OnLeft(true);
  EXPECT_EQ(obs_.boxes, std::vector<bool>{false});
  // The error box is no question, so no answer is awaited and the flag stays 0.
  EXPECT_EQ(idle->questionOpen, 0);
  EXPECT_TRUE(obs_.courses.empty());
  idle->OnHide();
}

TEST_F(NavigationPageTest, InTheRoseTheArrowsOnlyClick) {
  // OBS is on and a destination is active, so the presentation alone is what keeps the arrows from
  // turning the course or opening a box.
  obs_.obsOn = 1;
  Navigating(0, 2);
  auto page = LaidOut(ui::framework::kLandMode);
  page->OnLeft(true);
  page->OnRight(true);
  EXPECT_TRUE(obs_.courses.empty());
  EXPECT_TRUE(obs_.boxes.empty());
  page->OnHide();
}

// ---- the snapshot ---------------------------------------------------------------------------

tSnapshotInput Input(bool deviationPresentation) {
  tSnapshotInput in;
  in.reading.fix = true;
  in.reading.navigating = true;
  in.reading.cdiScale = 2;
  in.reading.alongTrack = 1;
  in.deviationPresentation = deviationPresentation;
  in.cardDiameter = 101;
  // About 67.3, two thirds of the card's diameter. It is computed in float as in the expected
  // values below, so the two agree within the tolerance.
  in.deviationLimit = 2.0f * 101 * 0.33333334f;
  return in;
}

TEST(NavigationPageSnapshot, RelativeAnglesLieInOneTurn) {
  // Track 6.0 and bearing 0.1 differ by -5.9, which becomes about 0.383 after one turn is added.
  // The last case gives whole turns either way, which must come out as 0 and never as a full turn.
  const struct {
    double track, bearing, course, relBearing, relCourse;
  } cases[] = {
      {6.0, 0.1, 0.2, 0.1 - 6.0 + 2 * M_PI, 0.2 - 6.0 + 2 * M_PI},
      {0.5, 0.25, 3.0, 2 * M_PI - 0.25, 2.5},
      {1.0, 1.0, 1.0, 0, 0},
      {0.0, 2 * M_PI, -2 * M_PI, 0, 0},
  };
  for (const auto& c : cases) {
    tSnapshotInput in = Input(true);
    in.reading.track = c.track;
    // The card's track is an input of its own beside the track of the reading. Equal values keep
    // the magnetic reference out of this test.
    in.cardTrack = c.track;
    in.reading.bearing = c.bearing;
    in.reading.course = c.course;
    tNavSnapshot s;
    FillNavSnapshot(in, s);
    EXPECT_NEAR(s.relBearing, c.relBearing, 1e-12) << c.track;
    EXPECT_NEAR(s.relCourse, c.relCourse, 1e-12) << c.track;
    EXPECT_GE(s.relBearing, 0);
    EXPECT_LT(s.relBearing, 2 * M_PI);
    EXPECT_GE(s.relCourse, 0);
    EXPECT_LT(s.relCourse, 2 * M_PI);
  }
  // An angle that is not finite has no place in a turn and becomes 0.
  EXPECT_EQ(NormaliseAngle(NAN), 0);
  EXPECT_EQ(NormaliseAngle(INFINITY), 0);
}

TEST(NavigationPageSnapshot, TheDeviationIsHeldToTheLimitWithItsSign) {
  const float limit = 2.0f * 101 * 0.33333334f;
  // The sign is opposite to the cross-track error. The deviation presentation counts in scales: -1
  // at scale 2 gives 0.5. The other counts in pixels, with four scales across the card: 1 at scale
  // 2 gives -(1 / 2) * 101 / 4 = -12.625. Its full scale for a scale of 0 is a whole 25, because
  // 101 / 4 is cut. An error that is not a number gives 0.
  const struct {
    bool deviationPresentation;
    double crossTrack, scale, deviation;
  } cases[] = {
      {true, -1, 2, 0.5},
      {true, 3, 2, -1.5},
      {true, 0, 2, 0},
      {true, -1000, 2, limit},
      {false, 1, 2, -101.0 / 8},
      {false, 100, 2, -limit},
      {false, -100, 2, limit},
      // An alarm distance of 0: full scale on the error's side, never a
      // division by 0.
      {true, -0.5, 0, 1},
      {true, 0.5, 0, -1},
      {true, 0, 0, 0},
      {false, 0.5, 0, -25},
      {true, NAN, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.crossTrack << " / " << c.scale);
    tSnapshotInput in = Input(c.deviationPresentation);
    in.reading.crossTrack = c.crossTrack;
    in.reading.cdiScale = c.scale;
    tNavSnapshot s;
    FillNavSnapshot(in, s);
    EXPECT_NEAR(s.deviation, c.deviation, 1e-4);
  }
}

TEST(NavigationPageSnapshot, TheWaypointMarkStaysWithinFourScalesAndTheNameWithinTwenty) {
  // One scale is 101 / 4 = 25.25 pixels, so 8 at scale 2 is four scales and gives 101, still
  // drawn. 8.01 is past the limit and takes the far value, as does any distance when the scale is
  // 0.
  const struct {
    double along, scale, px;
  } cases[] = {{1, 2, 101.0 / 8}, {8, 2, 101}, {8.01, 2, kFarAlongTrack},
               {-8.01, 2, kFarAlongTrack}, {-4, 2, -50.5}, {0, 0, kFarAlongTrack}};
  for (const auto& c : cases) {
    tSnapshotInput in = Input(false);
    in.reading.alongTrack = c.along;
    in.reading.cdiScale = c.scale;
    tNavSnapshot s;
    FillNavSnapshot(in, s);
    EXPECT_DOUBLE_EQ(s.toWaypointPx, c.px) << c.along << " / " << c.scale;
  }
  tSnapshotInput in = Input(false);
  // The name has 24 characters and the snapshot keeps the first 20. With a unit factor of 1 the
  // scale text shows the scale itself, with two decimals at 2 and one at 12.345.
  in.destinationName = tString::FromText("A Name Of Twenty-Four Ch");
  in.unitFactor = 1;
  tNavSnapshot s;
  FillNavSnapshot(in, s);
  EXPECT_EQ(s.destinationName.ToUtf8(), "A Name Of Twenty-Fou");
  EXPECT_EQ(s.scaleText.ToUtf8(), "2.00");
  in.reading.cdiScale = 12.345;
  FillNavSnapshot(in, s);
  EXPECT_EQ(s.scaleText.ToUtf8(), "12.3");
  // The same snapshot is filled again, so the name and the mark left from the last fill must be
  // overwritten. The reading's distance would still be within four scales; only the missing
  // destination makes the mark far.
  in.reading.navigating = false;
  FillNavSnapshot(in, s);
  EXPECT_TRUE(s.destinationName.IsEmpty());
  EXPECT_EQ(s.toWaypointPx, kFarAlongTrack);
}

TEST_F(NavigationPageTest, TheCardTurnsByTheMagneticTrackWithTheMagneticReference) {
  Navigating(0, 2);
  state_.navigation.track = 90 * kDegree;
  state_.variation = 10 * kDegree;
  UseUnits(1, 1);
  auto page = LaidOut();
  page->TakeSnapshot();
  // A true track of 90 less a variation of 10 is 80 magnetic, and the card turns the other way, to
  // 280 degrees. The track in degrees stays the true 90.
  EXPECT_NEAR(page->pending.cardRotation, 2 * M_PI - 80 * kDegree, 1e-12);
  EXPECT_EQ(page->pending.trackDegrees, 90);
  page->OnHide();
  UseUnits(1, 0);
  auto truePage = LaidOut();
  truePage->TakeSnapshot();
  EXPECT_NEAR(truePage->pending.cardRotation, 2 * M_PI - 90 * kDegree, 1e-12);
  truePage->OnHide();
}

// ---- the small map and the layout -------------------------------------------------------

TEST(NavigationPageMap, TheExtentSpansFourScalesAcrossAndStopsAtTheLatitudeLimit) {
  // An east or north of -1 means that value is not compared. Four scales of 2 are 8 nautical
  // miles, or 14816 m, which comes out as 14815. The height of 51 gives 7407, fitting 14815 * 50 /
  // 100: the steps between pixels count, not the pixels. The northing limit itself still plots and
  // one unit beyond does not. Cases off the plot still give an extent, 185 across.
  const struct {
    int32_t northing;
    double scale;
    int16_t width, height;
    bool offPlot;
    int32_t east, north;
  } cases[] = {
      {0, 2, 101, 101, false, 14815, 14815},
      {0, 2, 101, 51, false, 14815, 7407},
      {kMapNorthingLimit, 0.01, 101, 101, false, -1, -1},
      {kMapNorthingLimit + 1, 2, 101, 101, true, 185, 185},
      {-kMapNorthingLimit - 1, 2, 101, 101, true, 185, 185},
      {0, 0, 101, 101, true, 185, 185},
      {0, NAN, 101, 101, true, 185, 185},
      {0, 2, 1, 1, true, 185, 0},
      {0, 2, -1, -1, true, 185, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.northing << " " << c.scale << " " << c.width);
    const tSmallMapExtent e = SmallMapExtent(tMercatorPos{c.northing, 0}, c.scale, c.width, c.height);
    EXPECT_EQ(e.offPlot, c.offPlot);
    if (c.east >= 0) {
      EXPECT_EQ(e.east, c.east);
    }
    if (c.north >= 0) {
      EXPECT_EQ(e.north, c.north);
    }
    EXPECT_GE(e.east, 0);
  }
  // At the limit a large scale stops at one world width.
  const tSmallMapExtent wide = SmallMapExtent(tMercatorPos{kMapNorthingLimit, 0}, 12, 101, 101);
  EXPECT_FALSE(wide.offPlot);
  EXPECT_EQ(wide.east, 39940650);
}

TEST(NavigationPageLayout, TheCardFitsThePresentation) {
  // Without a destination the radius, the centre and the text line all move up or shrink by 3: 58,
  // 98 and 207 become 55, 95 and 204.
  const struct {
    bool deviation, navigating;
    int16_t width, height, h11;
    int16_t radius, centre, textY;
  } cases[] = {
      {true, true, 180, 240, 13, 89, 133, 239},
      {false, true, 180, 212, 13, 58, 98, 207},
      {false, false, 180, 212, 13, 55, 95, 204},
      {true, true, 90, 120, 13, 34, 70, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deviation << c.navigating << " " << c.width);
    const tNavLayout l = ComputeNavLayout(c.deviation, c.navigating, 0, 0, c.width, c.height, c.h11);
    EXPECT_EQ(l.radius, c.radius);
    EXPECT_EQ(l.centreOffsetY, c.centre);
    EXPECT_EQ(l.destinationTextY, c.textY);
    EXPECT_EQ(l.cardDiameter, 2 * c.radius - 1);
    // For a radius of 89 the map is 177 wide, starts at x 90 - 89 = 1 and at y 133 - 89 = 44.
    EXPECT_EQ(l.mapRect.width, (2 * c.radius - 1) | 1);
    EXPECT_EQ(l.mapRect.left, c.width / 2 - c.radius);
    EXPECT_EQ(l.mapRect.top, c.centre - c.radius);
    // The marks sit 3 pixels outside the card in the deviation presentation and 27 in the other.
    // With a radius of 89 that is 92, and the slanting mark's x is 92 * 73 / 100 = 67 in whole
    // numbers.
    const int m = c.deviation ? c.radius + 3 : c.radius + 27;
    EXPECT_EQ(l.markOffsets[0].y, m);
    EXPECT_EQ(l.markOffsets[2].x, (m * (c.deviation ? 73 : 74)) / 100);
  }
  // A page too small for a card has no map to plot.
  const tNavLayout tiny = ComputeNavLayout(false, true, 0, 0, 40, 40, 13);
  EXPECT_EQ(tiny.radius, 0);
  // By the width rule above a radius of 0 gives -1, one of the sizes the extent table lists as off
  // the plot.
  EXPECT_TRUE(SmallMapExtent(tMercatorPos{}, 2, tiny.mapRect.width, tiny.mapRect.height).offPlot);
}

TEST_F(NavigationPageTest, TheLayoutSetsThePaneTwoMapRecords) {
  map::tMapOptions options;
  // Options start opposite to most of what is expected, so the layout must have written them: 1 to
  // 4 and 6 go from 1 to 0, and 5 goes from 0 to 1. For 0, 7 and 8 the test shows only that they
  // end as 1.
  for (uint8_t& b : options.bytes) b = 1;
  options.bytes[5] = 0;
  map::SaveMapOptions(kNavigationMapPane, options);
  auto page = LaidOut();
  map::tMapOptions after;
  map::LoadMapOptions(kNavigationMapPane, after);
  const uint8_t expected[map::kMapOptionCount] = {1, 0, 0, 0, 0, 1, 0, 1, 1};
  for (int i = 0; i < map::kMapOptionCount; ++i) EXPECT_EQ(after.bytes[i], expected[i]) << i;
  map::tMapSettings settings;
  map::LoadMapSettings(kNavigationMapPane, settings);
  EXPECT_EQ(settings.detailLevel, 0);
  EXPECT_EQ(settings.outlines, 0);
  page->OnHide();
}

// ---- the plot cycle ---------------------------------------------------------------------------

TEST_F(NavigationPageTest, OnePlotIsOutAtATimeAndLaterUpdatesFoldIntoOne) {
  Navigating(0, 2);
  state_.navigation.track = 30 * kDegree;
  auto page = LaidOut();
  // The tracker is not idle yet, so the layout alone asks for no plot.
  EXPECT_TRUE(services_.submits.empty());
  // The tracker accepts plots: the surface is made and the plot asked.
  page->OnSystemEvent(kSystemEventPlotIdle);
  ASSERT_EQ(services_.surfaceAsks.size(), 1u);
  EXPECT_EQ(services_.surfaceAsks[0].width, page->mapRect.width);
  ASSERT_EQ(services_.submits.size(), 1u);
  const tPlotJob& job = services_.submits[0];
  EXPECT_EQ(job.pane, kNavigationMapPane);
  EXPECT_EQ(job.progressive, 1);
  ASSERT_TRUE(job.view);
  EXPECT_EQ(job.view->rotation, 30);
  EXPECT_EQ(page->plotOutstanding, 1);
  EXPECT_EQ(page->mapReady, 0);

  // A drawn stage: the surface holds a picture.
  services_.staged.insert(static_cast<int16_t>(page->plotRequestId));
  page->OnSystemEvent(kSystemEventPlotProgress);
  EXPECT_EQ(page->mapReady, 1);
  EXPECT_EQ(page->mapShown, 0);

  // Fixes while the plot is out only mark.
  state_.navigation.position = tGeoPos{0.001, 0.002};
  page->OnSystemEvent(kSystemEventPositionFix);
  page->OnSystemEvent(kSystemEventPositionFix);
  EXPECT_EQ(services_.submits.size(), 1u);
  // Two fixes leave one mark, so they cost one later plot between them. What is shown stays at its
  // default until a plot finishes.
  EXPECT_EQ(page->updateRequested, 1);
  EXPECT_EQ(page->shown.position, tMercatorPos{});

  // The plot finishes: shown replaced, the trail point taken, the deferred
  // update run.
  services_.trailPoint = tMercatorPos{5, 6};
  services_.trailHave = true;
  services_.trailContinuing = true;
  services_.completed.insert(static_cast<int16_t>(page->plotRequestId));
  page->OnSystemEvent(kSystemEventPlotDone);
  EXPECT_EQ(page->mapShown, 1);
  EXPECT_EQ(page->plotOutstanding, 0);
  EXPECT_EQ(page->shown.trailStart, (tMercatorPos{5, 6}));
  EXPECT_EQ(page->shown.trailPointValid, 1);
  EXPECT_EQ(page->shown.trailOn, 1);
  // Finishing does not submit the deferred update by itself; the next plot waits for the tracker's
  // idle event.
  EXPECT_EQ(services_.submits.size(), 1u);

  // The tracker is idle again: the next plot, not the first.
  page->OnSystemEvent(kSystemEventPlotIdle);
  ASSERT_EQ(services_.submits.size(), 2u);
  EXPECT_EQ(services_.submits[1].progressive, 0);
  // The surface made for the first plot is used again. Only that first plot was progressive.
  EXPECT_EQ(services_.surfaceAsks.size(), 1u);
  EXPECT_NE(page->pending.position, tMercatorPos{});

  // A finish of another request changes nothing.
  page->OnSystemEvent(kSystemEventPlotDone);
  EXPECT_EQ(page->plotOutstanding, 1);

  page->OnHide();
  ASSERT_FALSE(services_.restarts.empty());
  // Hiding with a plot still out restarts the tracker with that request's id and lets go of the
  // surface.
  EXPECT_EQ(services_.restarts.back(), static_cast<int16_t>(page->plotRequestId));
  EXPECT_FALSE(page->mapSurface);
}

// A layout while the tracker takes plots asks for one: that plot is the one
// in flight, and its end shows the map.
TEST_F(NavigationPageTest, TheLayoutsOwnPlotIsKeptInFlightAndItsEndShowsTheMap) {
  Navigating(0, 2);
  // Set before the layout, so the page submits during LaidOut and no idle event is needed.
  unit_.trackerIdle = true;
  auto page = LaidOut();
  ASSERT_EQ(services_.submits.size(), 1u);
  EXPECT_EQ(services_.submits[0].progressive, 1);
  EXPECT_EQ(page->plotOutstanding, 1);
  services_.completed.insert(static_cast<int16_t>(page->plotRequestId));
  page->OnSystemEvent(kSystemEventPlotDone);
  // No stage was reported here, so the end of the plot must itself mark the surface ready as well
  // as shown.
  EXPECT_EQ(page->mapReady, 1);
  EXPECT_EQ(page->mapShown, 1);
  EXPECT_EQ(page->plotOutstanding, 0);
  EXPECT_EQ(services_.submits.size(), 1u);
  page->OnHide();
}

TEST_F(NavigationPageTest, NoScaleOrAPositionBeyondTheLimitPlotsNoMap) {
  Navigating(0, 0);
  auto page = LaidOut();
  page->OnSystemEvent(kSystemEventPlotIdle);
  EXPECT_EQ(page->offPlot, 1);
  EXPECT_TRUE(services_.submits.empty());
  EXPECT_FALSE(page->pending.mapView);
  page->OnHide();

  // A valid scale is put back first, so that the position just short of the pole is the only cause
  // left for plotting nothing.
  state_.navigation.cdiScale = 2;
  state_.navigation.position = tGeoPos{89.9999 * kDegree, 0};
  auto polar = LaidOut();
  polar->OnSystemEvent(kSystemEventPlotIdle);
  EXPECT_EQ(polar->offPlot, 1);
  EXPECT_TRUE(services_.submits.empty());
  polar->OnHide();
}

}  // namespace
}  // namespace navigation_page_test
}  // namespace ui::pages
