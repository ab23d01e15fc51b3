// The map page's paint on a screen surface: the cursor it publishes for the
// other screens, the map surface or the back surface by the blink phase, the
// cursor lines at the new and the old position, the found item marked with
// the cursor outside the area, the information box's three seconds, the
// trail piece, "Over Zoomed" below "Active Map", the "?" of a marker without
// a fix, the exit box and the speedometer screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "graphics/display.h"
#include "graphics/surface.h"
#include "map_page_fixture.h"
#include "ui/controls/control.h"
#include "ui/pages/map_overlay_geometry.h"
#include "ui/pages/page_search_port.h"
#include "userdata/data_storage_client.h"
#include "map_page_paint_golden.h"

namespace ui::pages {
namespace {

struct tInk {
  int count = 0;
  int top = 1000, bottom = -1, left = 1000, right = -1;
};

class MapPaintTest : public MapPageTest {
 protected:
  ~MapPaintTest() override {
    page_.reset();
    canvas_ = tCanvasRef();
  }

  // A map page of the window on a screen surface of its own, refreshed as
  // the page ring shows it; its map area plain until a test gives it a map.
  tMapPage& Page(int32_t window = kMapPageWindow, int16_t width = 180, int16_t height = 240) {
    EXPECT_EQ(TheDisplay().CreateSurface(180, 240, false, 0, screen_), 0);
    canvas_ = MakeSharedCanvas(screen_);
    ui::framework::tWindowArgs args;
    args.id = ui::framework::tWindowId{ui::framework::kPageWindowKind, window};
    args.width = width;
    args.height = height;
    args.params = &params_;
    args.canvas = canvas_;
    page_.reset(new tMapPage(args));
    unit_.trackerIdle = true;
    page_->Init();
    page_->OnUpdate();
    // The first paint asks for the drawing the hidden refresh left.
    PaintOnTop();
    return *page_;
  }

  // A surface of the page's surface size in one colour value.
  tHandle Surface(int value) {
    tHandle s;
    EXPECT_EQ(TheDisplay().CreateSurface(page_->surfaceWidth, page_->surfaceHeight, false, 0, s), 0);
    tCanvas c(s);
    c.SetColorValue(5, value);
    c.DrawRect(0, 0, page_->surfaceWidth - 1, page_->surfaceHeight - 1, 0);
    return s;
  }

  // The compositor's redraw of the window on top, or of one under others.
  void PaintOnTop() { page_->HandleEvent(kEventRedraw); }
  void PaintNotOnTop() { page_->HandleEvent(kEventRedrawNotOnTop); }

  static uint8_t Pixel(const tHandle& surface, int x, int y) {
    const tSurface& s = *static_cast<const tSurface*>(surface.Get());
    return s.GetPixel(s.Raster().width - 1 - y, x);
  }
  uint8_t Screen(int x, int y) const { return Pixel(screen_, x, y); }

  // The pixels of the screen box that are not the level.
  tInk InkOtherThan(uint8_t level, int x1, int y1, int x2, int y2) const {
    tInk ink;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) {
        if (Screen(x, y) == level) continue;
        ++ink.count;
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
      }
    return ink;
  }
  // The screen's pixels in the box, row by row.
  std::vector<uint8_t> Snapshot(int x1, int y1, int x2, int y2) const {
    std::vector<uint8_t> out;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) out.push_back(Screen(x, y));
    return out;
  }
  // The screen in cells of 3 x 3, each its most common level ('0'..'f').
  std::vector<std::string> Coarse() const {
    std::vector<std::string> rows;
    for (int y0 = 0; y0 < 240; y0 += 3) {
      std::string row;
      for (int x0 = 0; x0 < 180; x0 += 3) {
        int counts[16] = {};
        for (int y = y0; y < y0 + 3; ++y)
          for (int x = x0; x < x0 + 3; ++x) ++counts[Screen(x, y) & 15];
        int best = 0;
        for (int i = 1; i < 16; ++i) best = counts[i] > counts[best] ? i : best;
        row += "0123456789abcdef"[best];
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Set UNIT_PRINT_GOLDENS=1 to print the picture.
  void ExpectPicture(const char* name, const std::vector<std::string>& golden) const {
    const std::vector<std::string> seen = Coarse();
    if (std::getenv("UNIT_PRINT_GOLDENS")) {
      std::cout << "inline const std::vector<std::string> " << name << " = {\n";
      for (const std::string& row : seen) std::cout << "    \"" << row << "\",\n";
      std::cout << "};\n";
    }
    EXPECT_EQ(seen, golden) << name;
  }
  // The plain map area's colour.
  uint8_t Background() const { return Screen(page_->areaRect.left + 1, page_->areaRect.top + 1); }

  void RaiseCursor(int16_t x, int16_t y) {
    page_->cursor.SetUp(true);
    page_->settings.cursorUp = true;
    page_->cursor.MoveTo(x, y);
  }

  tHandle screen_;
  tCanvasRef canvas_;
  std::unique_ptr<tMapPage> page_;
};

TEST_F(MapPaintTest, OnTopThePaintPublishesTheCursorFlagPositionAndPage) {
  struct tCase {
    int32_t window;
    bool cursorUp;
    int16_t pageIndex;
  };
  for (const tCase& c : {tCase{kMapPageWindow, true, 0}, tCase{kSecondMapPageWindow, true, 1},
                         tCase{kMapPageWindow, false, 0}}) {
    tMapPage& page = Page(c.window);
    page.settings.cursorPos = tMercatorPos{5000123, -2000456};
    if (c.cursorUp) RaiseCursor(40, 50);
    unit_.published.clear();
    PaintOnTop();
    ASSERT_EQ(unit_.published.size(), 1u) << c.window;
    EXPECT_EQ(unit_.published[0].cursorUp, c.cursorUp);
    EXPECT_EQ(unit_.published[0].cursor.northing, 5000123);
    EXPECT_EQ(unit_.published[0].cursor.easting, -2000456);
    EXPECT_EQ(unit_.published[0].pageIndex, c.pageIndex);
    // Under another window nothing is published and the double EXIT
    // starts again.
    page.speedometer.exitPressCount = 1;
    PaintNotOnTop();
    EXPECT_EQ(unit_.published.size(), 1u);
    EXPECT_EQ(page.speedometer.exitPressCount, 0);
  }
}

TEST_F(MapPaintTest, WithTheBlinkOptionTheBackSurfaceShowsInOneBlinkPhase) {
  tMapPage& page = Page();
  const tHandle front = Surface(0);
  const tHandle back = Surface(255);
  page.drawing.mapSurface = front;
  page.drawing.backSurface = back;
  page.drawing.mapShown = 1;
  const int x = page.areaRect.left + 10, y = page.areaRect.top + 10;
  const uint8_t frontLevel = Pixel(front, 0, 0), backLevel = Pixel(back, 0, 0);
  ASSERT_NE(frontLevel, backLevel);
  struct tCase {
    bool option, blink;
    bool showsBack;
  };
  for (const tCase& c : {tCase{true, true, true}, tCase{true, false, false}, tCase{false, true, false}}) {
    page.mapOptions.bytes[5] = c.option ? 1 : 0;
    unit_.blink = c.blink;
    PaintOnTop();
    EXPECT_EQ(page.blinkPhase, c.blink ? 1 : 0);
    EXPECT_EQ(Screen(x, y), c.showsBack ? backLevel : frontLevel) << c.option << c.blink;
  }
  // Without a drawing the area is plain.
  page.drawing.mapShown = 0;
  PaintOnTop();
  EXPECT_NE(Screen(x, y), frontLevel);
}

TEST_F(MapPaintTest, AfterAMoveTheCursorLinesAreDrawnOnceMoreAtTheOldPlace) {
  tMapPage& page = Page();
  RaiseCursor(100, 120);
  PaintOnTop();
  const uint8_t plain = Background();
  const int newX = page.areaRect.left + 100, oldX = page.areaRect.left + 40;
  const int rows[2] = {page.areaRect.top + 20, page.areaRect.top + 100};
  EXPECT_TRUE(page.cursor.LinesDrawn());
  EXPECT_GT(InkOtherThan(plain, newX, rows[0], newX, rows[1]).count, 0);
  EXPECT_EQ(InkOtherThan(plain, oldX, rows[0], oldX, rows[1]).count, 0);

  // Moved: the first paint draws at both places, the next at the new one.
  page.cursor.MoveTo(40, 60);
  PaintOnTop();
  EXPECT_GT(InkOtherThan(plain, oldX, rows[0], oldX, rows[1]).count, 0);
  EXPECT_GT(InkOtherThan(plain, newX, rows[0], newX, rows[1]).count, 0);
  EXPECT_EQ(page.cursor.LinesX(), 40);
  EXPECT_EQ(page.cursor.LinesY(), 60);
  PaintOnTop();
  EXPECT_GT(InkOtherThan(plain, oldX, rows[0], oldX, rows[1]).count, 0);
  EXPECT_EQ(InkOtherThan(plain, newX, rows[0], newX, rows[1]).count, 0);
}

TEST_F(MapPaintTest, ACursorOutsideTheAreaDrawsNoLinesButMarksTheFoundItem) {
  tMapPage& page = Page();
  RaiseCursor(static_cast<int16_t>(page.areaWidth + 5), 60);
  page.itemFound = 1;
  page.itemKind = 1;
  page.foundItem.Reset(new tHandleTarget());
  PaintOnTop();
  EXPECT_FALSE(page.cursor.LinesDrawn());
  const uint8_t plain = Background();
  EXPECT_EQ(InkOtherThan(plain, page.areaRect.left, page.areaRect.top + 60, page.areaRect.right,
                         page.areaRect.top + 60)
                .count,
            0);
  ASSERT_EQ(unit_.drawnItems.size(), 1u);
  EXPECT_EQ(unit_.drawnItems[0].pane, 0);
  EXPECT_EQ(unit_.drawnItems[0].item.Get(), page.foundItem.Get());
  // The item is drawn where the shown surface lies on the screen.
  EXPECT_EQ(unit_.drawnItems[0].offset.x, page.areaRect.left - page.shownView.offsetX);
  EXPECT_EQ(unit_.drawnItems[0].offset.y, page.areaRect.top - page.shownView.offsetY);
}

TEST_F(MapPaintTest, TheInformationBoxGoesThreeSecondsAfterTheKeyExceptInTheDistanceMode) {
  tMapPage& page = Page();
  RaiseCursor(100, 60);
  page.trailFound = 1;
  page.trailPointPos = page.settings.cursorPos;
  struct tCase {
    int32_t mode;
    bool popup;
    bool shownAtOnce, shownLater;
  };
  const tCase cases[] = {
      {kMapModeNone, true, true, false},
      {kMapModeFindDistance, true, true, true},
      {kMapModeNone, false, false, false},
      {kMapModeFindDistance, false, true, true},
  };
  for (const tCase& c : cases) {
    page.settings.mode = c.mode;
    page.settings.popupInfo = c.popup;
    // A trail without a name gives the box no text.
    page.trailName = tString();
    PaintOnTop();
    const std::vector<uint8_t> without = Snapshot(0, 0, 179, 239);
    page.trailName = tString::FromText("HARBOUR");
    // A key clears the box's clock.
    page.infoBoxStart = 0;
    page.infoBoxExpired = 0;
    PaintOnTop();
    EXPECT_EQ(Snapshot(0, 0, 179, 239) != without, c.shownAtOnce) << c.mode << c.popup;
    unit_.now += kInfoBoxShowMs + 1;
    PaintOnTop();
    EXPECT_EQ(Snapshot(0, 0, 179, 239) != without, c.shownAtOnce) << "drawn once more when it expires";
    PaintOnTop();
    EXPECT_EQ(Snapshot(0, 0, 179, 239) != without, c.shownLater) << c.mode << c.popup;
  }
}

TEST_F(MapPaintTest, InTheDistanceModeTheInformationBoxStandsAtTheTop) {
  tMapPage& page = Page();
  RaiseCursor(100, 60);
  page.trailFound = 1;
  page.trailPointPos = page.settings.cursorPos;
  page.settings.mode = kMapModeFindDistance;
  PaintOnTop();
  const std::vector<uint8_t> without = Snapshot(0, 0, 179, 239);
  page.trailName = tString::FromText("HARBOUR");
  PaintOnTop();
  EXPECT_NE(Snapshot(0, 11, 179, 40), std::vector<uint8_t>(without.begin() + 11 * 180,
                                                            without.begin() + 41 * 180));
  EXPECT_EQ(Snapshot(0, 150, 179, 239), std::vector<uint8_t>(without.begin() + 150 * 180, without.end()));
}

TEST_F(MapPaintTest, WithoutAFixTheTrailPieceIsASmallCircleAndWithOneALine) {
  tMapPage& page = Page();
  const tHandle surface = Surface(255);
  page.drawing.mapSurface = surface;
  page.drawing.mapShown = 1;
  page.drawing.trackReady = 1;
  page.mapOptions.bytes[4] = 1;
  // Without the blink option the piece goes into the map surface.
  page.mapOptions.bytes[5] = 0;
  page.trailOptions.recording = true;
  unit_.trailColour = 128;
  page.shownView.viewTrail = 0;
  page.shownView.viewTrailVisible = 1;
  page.shownView.lastTrailPointValid = 1;
  const map::tMapView& view = *page.shownView.mapView;
  view.ScreenToWorld(tPoint{60, 90}, page.shownView.lastTrailPoint);
  tMercatorPos present;
  view.ScreenToWorld(tPoint{120, 90}, present);
  unit_.fix.position = MercatorToGeo(present);
  unit_.fix.valid = false;
  const uint8_t paper = Pixel(surface, 0, 0);
  // Not while a drawing into the surface runs.
  page.drawing.requestPending = 1;
  PaintOnTop();
  EXPECT_EQ(Pixel(surface, 60, 90), paper);
  page.drawing.requestPending = 0;
  PaintOnTop();
  EXPECT_NE(Pixel(surface, 63, 90), paper) << "the circle's right edge";
  EXPECT_NE(Pixel(surface, 57, 90), paper);
  EXPECT_NE(Pixel(surface, 60, 90), paper);
  EXPECT_EQ(Pixel(surface, 65, 90), paper) << "of radius 3";
  EXPECT_EQ(Pixel(surface, 90, 90), paper);
  EXPECT_EQ(page.shownView.lastTrailFixValid, 0);

  // With a fix the piece runs from the point the circle marks to the
  // present position, which becomes the last trail point.
  view.ScreenToWorld(tPoint{60, 90}, page.shownView.lastTrailPoint);
  unit_.fix.valid = true;
  PaintOnTop();
  EXPECT_NE(Pixel(surface, 90, 90), paper);
  EXPECT_EQ(Pixel(surface, 90, 100), paper);
  EXPECT_EQ(page.shownView.lastTrailFixValid, 1);
  tPoint last;
  view.WorldToScreen(page.shownView.lastTrailPoint, last);
  EXPECT_NEAR(last.x, 120, 1);
  EXPECT_NEAR(last.y, 90, 1);
}

TEST_F(MapPaintTest, OverZoomedStandsBelowActiveMapOnlyOnTheActiveSplitWindow) {
  unit_.shownWindows = 2;
  tMapPage& page = Page(kMapPageWindow, 180, 120);
  const tHandle map = Surface(255);
  page.drawing.mapSurface = map;
  page.drawing.mapShown = 1;
  ASSERT_EQ(page.mapWindowCount, 2);
  ASSERT_EQ(page.titleShown, 0);
  const int x1 = page.X(), x2 = page.Right(), y1 = page.Y(), y2 = page.areaRect.top + 40;
  PaintOnTop();
  const std::vector<uint8_t> plain = Snapshot(x1, y1, x2, y2);
  // The box of the pixels that differ from the plain picture.
  auto changed = [&] {
    const std::vector<uint8_t> now = Snapshot(x1, y1, x2, y2);
    tInk ink;
    for (size_t i = 0; i < now.size(); ++i) {
      if (now[i] == plain[i]) continue;
      const int x = x1 + static_cast<int>(i) % (x2 - x1 + 1), y = y1 + static_cast<int>(i) / (x2 - x1 + 1);
      ++ink.count;
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ink.left = std::min(ink.left, x);
    }
    return ink;
  };

  unit_.overZoomedPanes = {0};
  PaintOnTop();
  const tInk alone = changed();
  ASSERT_GT(alone.count, 0) << "Over Zoomed at the area's top";
  EXPECT_LT(alone.left, page.areaRect.left + 8);

  unit_.hasActiveWindow = true;
  unit_.activeWindow = tPoint{page.X(), page.Y()};
  ASSERT_EQ(page.areaRect.left - 5, page.X());
  PaintOnTop();
  const tInk both = changed();
  tTextSize label{};
  GetTextExtent(9, MapActiveMapText(0), &label);
  EXPECT_EQ(both.bottom, alone.bottom + label.height) << "moved down by the label's height";
  EXPECT_LT(both.top, alone.top + label.height) << "Active Map above it";

  // One map alone shows neither.
  page.mapWindowCount = 1;
  PaintOnTop();
  EXPECT_EQ(changed().count, 0);
  // Nor does an over-zoomed map that shows a title.
  page.mapWindowCount = 2;
  page.titleShown = 1;
  unit_.hasActiveWindow = false;
  unit_.overZoomedPanes.clear();
  PaintOnTop();
  const std::vector<uint8_t> titled = Snapshot(x1, y1, x2, y2);
  unit_.overZoomedPanes = {0};
  PaintOnTop();
  EXPECT_EQ(Snapshot(x1, y1, x2, y2), titled);
}

TEST_F(MapPaintTest, WithoutAFixTheMarkerCarriesAQuestionMarkInOneBlinkPhase) {
  tMapPage& page = Page();
  unit_.fix.valid = false;
  const int cx = page.areaRect.left + page.shownView.referenceX;
  const int cy = page.areaRect.top + page.shownView.referenceY;
  unit_.blink = false;
  PaintOnTop();
  const std::vector<uint8_t> off = Snapshot(cx - 15, cy - 30, cx + 15, cy + 30);
  unit_.blink = true;
  PaintOnTop();
  EXPECT_NE(Snapshot(cx - 15, cy - 30, cx + 15, cy + 30), off);
  unit_.fix.valid = true;
  PaintOnTop();
  EXPECT_EQ(Snapshot(cx - 15, cy - 30, cx + 15, cy + 30), off);
}

TEST_F(MapPaintTest, AnExitUnderTheCursorShowsItsBoxBesideTheCursor) {
  tMapPage& page = Page();
  RaiseCursor(40, 120);
  PaintOnTop();
  const int cx = page.areaRect.left + 40, cy = page.areaRect.top + 120;
  const std::vector<uint8_t> without = Snapshot(cx + 21, 0, 179, cy - 21);
  page.itemFound = 1;
  page.itemKind = 8;
  page.foundItem.Reset(new tHandleTarget());
  page.exitDetails.number = tString::FromText("12A");
  PaintOnTop();
  const tInk box = InkOtherThan(Background(), cx + 21, 0, 179, cy - 21);
  EXPECT_NE(Snapshot(cx + 21, 0, 179, cy - 21), without);
  EXPECT_EQ(box.left, cx + 21);
  EXPECT_EQ(box.bottom, cy - 21);
}

// The search port as the route's ends ask it: the item of a name near a
// position.
class tNamedItems final : public tPageSearchPort {
 public:
  int32_t CountRoutesWithWaypoint(int16_t) override { return -1; }
  int32_t FindMapItemByName(const tMercatorPos&, const tString& name, tHandle& item) override {
    asked.push_back(name.ToUtf8());
    item = found;
    return found ? 0 : 1;
  }
  std::vector<std::string> asked;
  tHandle found;
};

TEST_F(MapPaintTest, InTheRouteModeTheLegsRunFromTheInsertionPointsNeighboursToTheCursor) {
  tMapPage& page = Page();
  const map::tMapView& view = *page.shownView.mapView;
  // Two route points, the first made from a map item (kind 2); the cursor
  // goes between them.
  userdata::tDataStorageClient store;
  int16_t route = 0;
  ASSERT_EQ(store.AddRoute(0, route), 0);
  const tPoint at[2] = {{20, 40}, {150, 40}};
  for (int16_t i = 0; i < 2; ++i) {
    tWaypoint w;
    view.ScreenToWorld(tPoint{static_cast<int16_t>(at[i].x + page.shownView.offsetX),
                              static_cast<int16_t>(at[i].y + page.shownView.offsetY)},
                       w.position);
    w.name = tString::FromText(i == 0 ? "PIER" : "BUOY");
    w.flags = i == 0 ? 2 : 0;
    int16_t slot = 0;
    ASSERT_EQ(store.AddWaypoint(w, slot), 0);
    ASSERT_EQ(store.InsertRoutePoint(route, i, slot), 0);
  }
  page.settings.mode = kMapModeRoute;
  page.settings.routeIndex = route;
  page.settings.routeInsertIndex = 1;
  tNamedItems items;
  items.found.Reset(new tHandleTarget());
  BindPageSearchPort(&items);
  page.UpdateRouteEndItems();
  BindPageSearchPort(nullptr);
  EXPECT_EQ(items.asked, std::vector<std::string>{"PIER"}) << "only the point made from a map item";
  EXPECT_EQ(page.routeEndItems[0].Get(), items.found.Get());
  EXPECT_FALSE(page.routeEndItems[1]);

  RaiseCursor(85, 160);
  view.ScreenToWorld(tPoint{static_cast<int16_t>(85 + page.shownView.offsetX),
                            static_cast<int16_t>(160 + page.shownView.offsetY)},
                     page.settings.cursorPos);
  page.drawing.trackReady = 1;
  PaintOnTop();
  const uint8_t plain = Background();
  const int left = page.areaRect.left, top = page.areaRect.top;
  // Halfway along each leg from its route point to the cursor.
  auto inkNear = [&](int x, int y) { return InkOtherThan(plain, x - 1, y - 1, x + 1, y + 1).count; };
  EXPECT_GT(inkNear(left + (20 + 85) / 2, top + (40 + 160) / 2), 0);
  EXPECT_GT(inkNear(left + (150 + 85) / 2, top + (40 + 160) / 2), 0);
  EXPECT_EQ(inkNear(left + 110, top + 40), 0) << "no leg between the two points";
  // The point made from a map item is drawn by the map database.
  ASSERT_EQ(unit_.drawnItems.size(), 1u);
  EXPECT_EQ(unit_.drawnItems[0].item.Get(), items.found.Get());

  // A point inserted: the new leg goes into the surface at once, between
  // the points before and at the insertion index, in the surface's pixels.
  const tHandle surface = Surface(255);
  const uint8_t paper = Pixel(surface, 0, 0);
  page.DrawNewRouteLeg(surface);
  const int ox = page.shownView.offsetX, oy = page.shownView.offsetY;
  EXPECT_NE(Pixel(surface, ox + 85, oy + 40), paper);
  EXPECT_EQ(Pixel(surface, ox + 85, oy + 100), paper);
  EXPECT_EQ(unit_.drawnItems.size(), 2u) << "the map item's point drawn again";
}

TEST_F(MapPaintTest, TheSpeedometerReplacesTheMapWithTheDialAndTheOdometer) {
  tMapPage& page = Page();
  page.speedometer.shown = 1;
  page.speedometer.scale = 1500;
  page.speedKnots = 20;
  unit_.fix.odometer = 1234.5;
  unit_.published.clear();
  PaintOnTop();
  EXPECT_EQ(page.speedometer.step, 150);
  EXPECT_EQ(page.speedometer.minor, 30);
  EXPECT_TRUE(unit_.published.empty()) << "the speedometer screen publishes nothing";
  // The seven odometer boxes on row 214.
  int edges = 0;
  for (int x = 1; x < 180; ++x) edges += Screen(x, 214) != Screen(x - 1, 214) ? 1 : 0;
  EXPECT_GE(edges, 14);
  ASSERT_TRUE(page.speedometer.dial.Get());
  EXPECT_FLOAT_EQ(page.speedometer.dial->Value(), 20.0f * 1.15077944802f);
  ExpectPicture("kSpeedometer", kSpeedometer);
}

}  // namespace
}  // namespace ui::pages
