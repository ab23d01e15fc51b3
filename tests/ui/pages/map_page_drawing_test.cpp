// The map page's drawing requests: the pace that follows the drawing time,
// the look-ahead of a moving unit, when a move or a turn keeps the drawing
// shown and when it asks for a new one, the surfaces without margins, the
// hidden page and leaving the drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/system_events.h"
#include "map_page_fixture.h"

namespace ui::pages {
namespace {

class MapPageDrawingTest : public MapPageTest {
 protected:
  // A page of the window with a drawing submitted, its surfaces made while
  // the tracker was idle.
  std::unique_ptr<tMapPage> Submitted(int32_t window = kMapPageWindow) {
    unit_.trackerIdle = true;
    auto page = MakePage(window);
    page->Init();
    page->OnUpdate();
    // The refresh restarted the job it submitted: the tracker is idle again.
    page->OnSystemEvent(kSystemEventPlotIdle);
    return page;
  }
  // The drawing submitted last finished: event 14 (with the tracker
  // listing it), then event 15.
  void Finish(tMapPage& page) {
    services_.completed.insert(page.drawing.requestId);
    page.OnSystemEvent(kSystemEventPlotDone);
  }
  // The drawings asked for: jobs restarted or submitted.
  size_t Asked() const { return services_.restarts.size() + services_.submits.size(); }
  // Moves the wanted centre by (dx, dy) pixels of the shown drawing.
  static void MoveCentre(tMapPage& page, int dx, int dy) {
    const map::tMapView& shown = *page.shownView.mapView;
    tPoint p;
    shown.WorldToScreen(page.settings.centrePos, p);
    tMercatorPos moved;
    shown.ScreenToWorld(tPoint{static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy)}, moved);
    page.settings.centrePos = moved;
  }
};

TEST_F(MapPageDrawingTest, TheDrawDelayFollowsTheDrawingTimeInStepsWithinItsBounds) {
  struct tCase {
    int32_t delay;
    uint32_t took;
    int32_t after;
  };
  const tCase cases[] = {
      {1000, 2500, 1100}, {1000, 500, 900}, {9000, 20000, 9000},
      {100, 0, 100},      {1000, 1000, 1000},
  };
  for (const tCase& c : cases) {
    auto page = Submitted();
    ASSERT_EQ(page->drawing.requestPending, 1);
    page->drawing.drawDelay = c.delay;
    unit_.now += c.took;
    Finish(*page);
    EXPECT_EQ(page->drawing.drawDelay, c.after) << c.delay << " " << c.took;
    EXPECT_EQ(page->drawing.requestPending, 0);
    EXPECT_EQ(page->drawing.mapShown, 1);
    EXPECT_EQ(page->drawing.trackReady, 1);
  }
}

TEST_F(MapPageDrawingTest, OnlyAFinishedJobTheTrackerListsCounts) {
  auto page = Submitted();
  unit_.now += 2500;
  services_.completed.insert(static_cast<int16_t>(page->drawing.requestId + 1));
  page->OnSystemEvent(kSystemEventPlotDone);
  EXPECT_EQ(page->drawing.drawDelay, 1000);
  EXPECT_EQ(page->drawing.requestPending, 1);
  EXPECT_EQ(page->drawing.mapShown, 0);
  // A drawn stage of the page's own job shows the map while it runs.
  page->OnSystemEvent(kSystemEventPlotProgress);
  EXPECT_EQ(page->drawing.mapShown, 0);
  services_.staged.insert(page->drawing.requestId);
  page->OnSystemEvent(kSystemEventPlotProgress);
  EXPECT_EQ(page->drawing.mapShown, 1);
  EXPECT_TRUE(services_.staged.empty());
}

TEST_F(MapPageDrawingTest, TheFinishedDrawingTakesTheTrailsLastPoint) {
  services_.trailPoint = tMercatorPos{123, 456};
  services_.trailContinuing = true;
  services_.trailHave = true;
  auto page = Submitted();
  Finish(*page);
  EXPECT_EQ(page->shownView.lastTrailPoint, (tMercatorPos{123, 456}));
  EXPECT_EQ(page->shownView.lastTrailFixValid, 1);
  EXPECT_EQ(page->shownView.lastTrailPointValid, 1);
}

TEST_F(MapPageDrawingTest, TheSubmittedJobCarriesThePagesSurfacesAndView) {
  auto page = Submitted();
  // The refresh submitted once and restarted; the idle tracker let it
  // submit again.
  ASSERT_EQ(services_.submits.size(), 2u);
  ASSERT_EQ(services_.restarts.size(), 1u);
  const tPlotJob& job = services_.submits[1];
  EXPECT_EQ(job.pane, 0);
  EXPECT_EQ(job.background, 38);
  EXPECT_EQ(job.progressive, 1);
  EXPECT_FALSE(job.perspective);
  EXPECT_EQ(job.width, 180);
  EXPECT_EQ(job.height, 240);
  EXPECT_EQ(job.view.Get(), page->requestView.mapView.Get());
  EXPECT_EQ(job.surface.Get(), page->drawing.mapSurface.Get());
  EXPECT_EQ(job.backSurface.Get(), page->drawing.backSurface.Get());
  ASSERT_EQ(services_.surfaceAsks.size(), 2u);
  EXPECT_EQ(services_.surfaceAsks[0].width, 191);
  EXPECT_EQ(services_.surfaceAsks[0].height, 291);
  EXPECT_EQ(page->drawing.drawingStarted, 1);
  EXPECT_EQ(page->drawing.surfacesReady, 0);
  // The view spans the whole surface about the centre.
  const map::tMapView& view = *page->requestView.mapView;
  tPoint p;
  view.WorldToScreen(page->settings.centrePos, p);
  EXPECT_EQ(p.x, page->requestView.offsetX + page->requestView.referenceX);
  EXPECT_NEAR(p.y, page->requestView.offsetY + page->requestView.referenceY, 1);
}

// 10 m/s with drawDelay 1000: the centre asked for lies 10 / cos(latitude)
// Mercator metres ahead along the heading; none with the cursor up or the
// map centred on the destination.
TEST_F(MapPageDrawingTest, AMovingUnitsViewLooksAheadByTheDrawDelay) {
  const double latitude = 40.0 * M_PI / 180;
  const double heading = 30.0 * M_PI / 180;
  unit_.fix.position = tGeoPos{latitude, -1.9};
  unit_.fix.valid = true;
  unit_.fix.heading = heading;
  unit_.fix.speed = 10.0 / (1.8519999999942989 * 0.2777777777777778);
  struct tCase {
    bool cursorUp;
    bool viewDestination;
    bool ahead;
  };
  const tCase cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const tCase& c : cases) {
    auto page = MakePage();
    page->Init();
    page->OnUpdate();
    page->cursor.SetUp(c.cursorUp);
    page->options.viewDestination = c.viewDestination;
    page->settings.centrePos = GeoToMercator(unit_.fix.position);
    page->RestartDrawing();
    const double d = 10.0 / std::cos(MercatorToGeo(page->settings.centrePos).latitude);
    const tMercatorPos centre = page->settings.centrePos;
    const tMercatorPos asked = page->requestView.viewCentre;
    if (c.ahead) {
      EXPECT_EQ(asked.northing - centre.northing, std::lround(std::cos(heading) * d));
      EXPECT_EQ(asked.easting - centre.easting, std::lround(std::sin(heading) * d));
    } else {
      EXPECT_EQ(asked, centre) << c.cursorUp << c.viewDestination;
    }
  }
}

// Margins 10 and 50 on a 180 x 240 area: the area sits at (5, 25) of the
// 191 x 291 surface and may move until it comes nearer than a quarter
// margin (2 columns, 12 rows) to an edge before a drawing is asked; 135 columns or 180 rows beyond the surface
// still keep the shown drawing, one more drops it.
TEST_F(MapPageDrawingTest, AMoveKeepsTheShownDrawingUntilItLeavesTheSurface) {
  struct tCase {
    int dx, dy;
    bool asks;
    bool keepsShown;
  };
  const tCase cases[] = {
      {4, 0, false, true},    {5, 0, true, true},     {-3, 0, false, true},
      {-4, 0, true, true},    {0, 14, false, true},   {0, 15, true, true},
      {0, -13, false, true},  {0, -14, true, true},
      {141, 0, true, true},   {142, 0, true, false},  {0, 206, true, true},
      {0, 207, true, false},
  };
  for (const tCase& c : cases) {
    auto page = Submitted();
    Finish(*page);
    ASSERT_EQ(page->shownView.offsetX, 5);
    ASSERT_EQ(page->shownView.offsetY, 25);
    const size_t asked = Asked();
    MoveCentre(*page, c.dx, c.dy);
    page->RequestDraw();
    EXPECT_EQ(Asked() > asked, c.asks) << c.dx << " " << c.dy;
    EXPECT_EQ(page->drawing.drawingStarted == 1, c.keepsShown) << c.dx << " " << c.dy;
    EXPECT_EQ(page->drawing.mapShown == 1, c.keepsShown) << c.dx << " " << c.dy;
  }
}

TEST_F(MapPageDrawingTest, ATurnOfThreeDegreesInTrackUpAsksForANewDrawing) {
  struct tCase {
    int16_t rotation;
    bool asks;
  };
  const tCase cases[] = {{2, false}, {3, true}, {-2, false}, {-3, true}};
  for (const tCase& c : cases) {
    auto page = Submitted(kSecondMapPageWindow);
    ASSERT_EQ(page->viewState.orientation, kTrackUp);
    Finish(*page);
    const size_t asked = Asked();
    page->viewState.rotation = static_cast<int16_t>(page->shownView.mapView->rotation + c.rotation);
    page->RequestDraw();
    EXPECT_EQ(Asked() > asked, c.asks) << c.rotation;
    EXPECT_EQ(page->drawing.drawingStarted, 1);
  }
}

TEST_F(MapPageDrawingTest, AfterARestartTheIdleTrackerLetsTheNextRequestSubmitAnew) {
  auto page = Submitted();
  Finish(*page);
  MoveCentre(*page, 20, 0);
  const size_t submits = services_.submits.size();
  page->RequestDraw();
  ASSERT_EQ(services_.restarts.back(), page->drawing.requestId);
  ASSERT_EQ(services_.submits.size(), submits);
  page->OnSystemEvent(kSystemEventPlotIdle);
  ASSERT_EQ(services_.submits.size(), submits + 1);
  EXPECT_EQ(services_.submits.back().progressive, 0);
  EXPECT_EQ(page->drawing.requestPending, 1);
  EXPECT_EQ(page->drawing.drawAsked, 0);
  EXPECT_EQ(page->drawing.redrawNeeded, 0);
  // The surfaces are made once.
  EXPECT_EQ(services_.surfaceAsks.size(), 2u);
}

TEST_F(MapPageDrawingTest, WithoutRoomForMarginsEveryMoveAsksForADrawing) {
  services_.failingSurfaces.insert({191, 291});
  auto page = Submitted();
  EXPECT_EQ(page->drawing.surfaceMarginX, 0);
  EXPECT_EQ(page->drawing.surfaceMarginY, 0);
  EXPECT_EQ(page->surfaceWidth, 181);
  EXPECT_EQ(page->surfaceHeight, 241);
  EXPECT_EQ(services_.fullRefreshes, 1);
  ASSERT_EQ(services_.surfaceAsks.size(), 3u);
  EXPECT_EQ(services_.surfaceAsks[2].width, 181);
  ASSERT_TRUE(page->drawing.mapSurface);
  ASSERT_TRUE(page->drawing.backSurface);
  const int moves[][2] = {{0, -1}, {-1, 0}, {2, 0}, {0, 2}};
  for (const auto& m : moves) {
    auto moved = Submitted();
    Finish(*moved);
    const size_t asked = Asked();
    MoveCentre(*moved, m[0], m[1]);
    moved->RequestDraw();
    EXPECT_GT(Asked(), asked) << m[0] << " " << m[1];
  }
}

TEST_F(MapPageDrawingTest, NeitherSurfaceLeavesTheMapAreaUndrawnButTheDrawingStops) {
  services_.failingSurfaces.insert({191, 291});
  services_.failingSurfaces.insert({181, 241});
  auto page = Submitted();
  EXPECT_EQ(services_.fullRefreshes, 0);
  EXPECT_FALSE(page->drawing.mapSurface);
  EXPECT_TRUE(services_.submits.empty());
  EXPECT_EQ(page->drawing.surfacesReady, 1);
}

TEST_F(MapPageDrawingTest, AHiddenPageDrawsAtItsNextPaint) {
  unit_.trackerIdle = true;
  auto page = MakePage();
  page->Init();
  page->HandleEvent(ui::framework::kEventHidden);
  ASSERT_TRUE(page->IsHidden());
  page->OnUpdate();
  EXPECT_EQ(page->drawing.redrawDeferred, 1);
  EXPECT_TRUE(services_.submits.empty());
  page->HandleEvent(ui::framework::kEventRedraw);
  EXPECT_EQ(page->drawing.redrawDeferred, 0);
  EXPECT_EQ(services_.submits.size(), 1u);
}

TEST_F(MapPageDrawingTest, LeavingTheDrawingClearsTrackerBoardFlagAndSearches) {
  auto page = Submitted();
  page->waypointFound = 1;
  page->itemFound = 1;
  page->cursorSearchRunning = 1;
  const int16_t running = page->drawing.requestId;
  const size_t clears = services_.clears.size();
  page->OnHide();
  EXPECT_EQ(unit_.plotUsers, 0);
  EXPECT_EQ(services_.withdrawals, std::vector<int16_t>{0});
  EXPECT_EQ(services_.flagClears, 1);
  ASSERT_FALSE(services_.restarts.empty());
  EXPECT_EQ(services_.restarts.back(), running);
  EXPECT_FALSE(page->drawing.mapSurface);
  EXPECT_FALSE(page->drawing.backSurface);
  EXPECT_GT(services_.clears.size(), clears);
  EXPECT_EQ(page->waypointFound, 0);
  EXPECT_EQ(page->itemFound, 0);
  EXPECT_EQ(page->cursorSearchRunning, 0);
}

}  // namespace
}  // namespace ui::pages
