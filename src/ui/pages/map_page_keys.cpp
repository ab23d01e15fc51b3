// The map page's keys: the arrows that move the cursor (with their
// acceleration and the recentring near the edges), ENT and EXIT by the mode
// another screen opened the page in, the double EXIT that shows the
// speedometer screen, and the zoom keys (the map's range, or the
// speedometer's full scale while that screen is shown).
#include "platform/clock.h"
#include "ui/framework/group_manager_client.h"
#include "ui/pages/data_field_units.h"
#include "ui/pages/map_overlay_geometry.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_keys.h"
#include "ui/pages/map_page_neighbours.h"
#include "userdata/settings_groups.h"

namespace ui::pages {

namespace {

constexpr int16_t kScreenWidth = 180;
constexpr int16_t kScreenHeight = 240;
// A page at least this large each way keeps the cursor further from its
// bottom edge: the cursor strip covers the foot of the map.
constexpr int16_t kLargePage = 180;
// The cursor keeps this far from the left and top edges, this far plus one
// from the right and bottom ones, and this far plus one from the bottom of
// a large page.
constexpr int16_t kCursorEdge = 20;
constexpr int16_t kLargePageBottomEdge = 52;
// The arrows' acceleration: the step counts events in eighths of a pixel.
constexpr int16_t kFirstCursorStep = 8;
constexpr int16_t kLastCursorStep = 56;
constexpr int16_t kCursorStepUnit = 8;
constexpr uint32_t kAutoZoomPauseMs = 5000;
// Two EXITs within this time show the speedometer screen.
constexpr int32_t kDoubleExitMs = 1000;
// ComputeMapView's steps.
constexpr int32_t kSmallerRange = 1;
constexpr int32_t kLargerRange = 2;
// The speedometer's full scale: zooming out stops here (higher on the
// aviation family), and above a thousand zooming in takes a tenth of the
// thousands.
constexpr int32_t kSpeedometerOutLimit = 300;
constexpr int32_t kAviationSpeedometerOutLimit = 1500;
constexpr int32_t kSpeedometerThousands = 1000;
constexpr int32_t kSpeedometerLowest = 10;
constexpr int32_t kAviationFamily = 4;

bool IsFullScreen(const tDialog& d) {
  return d.Width() == kScreenWidth && d.Height() == kScreenHeight;
}

int32_t DownToHundreds(int32_t value) {
  return value - value % 100;
}

tMercatorPos ClampedNorthing(tMercatorPos p) {
  if (p.northing > kMapNorthingLimit) p.northing = kMapNorthingLimit;
  if (p.northing < -kMapNorthingLimit) p.northing = -kMapNorthingLimit;
  return p;
}

}  // namespace

int32_t NextSpeedometerScale(int32_t scale, bool zoomIn, bool aviationFamily) {
  const int32_t step = SpeedometerSteps(scale).step;
  if (zoomIn) {
    if (scale > kSpeedometerThousands) return scale - (scale - scale % kSpeedometerThousands) / 10;
    if (scale <= kSpeedometerLowest) return scale;
    int32_t c = DownToHundreds(scale - step);
    const int32_t r = DownToHundreds(scale);
    if (r > c && scale > 100) {
      // Below 100 the tenth is nothing and the walk would never reach r:
      // such a scale takes the plain step.
      const int32_t d = c / 10;
      if (d == 0) return scale - step;
      while (r > c + d) c += d;
      return c;
    }
    return scale - step;
  }
  const int32_t limit = aviationFamily ? kAviationSpeedometerOutLimit : kSpeedometerOutLimit;
  if (scale >= limit) return scale;
  const int32_t u = DownToHundreds(scale + step);
  return u > DownToHundreds(scale) ? u : scale + step;
}

// ---- the cursor ----------------------------------------------------------------------

void tMapPage::ResetCursorTexts() {
  ClearCursorTexts();
  distanceUnitText = DistanceUnitText(units, Language());
}

void tMapPage::RaiseCursor() {
  settings.cursorUp = true;
  cursor.Raise(MapPageNeighbours().Now());
  const tMercatorPos at =
      aviationSplit || options.viewDestination ? requestView.viewCentre : presentPos;
  const map::tMapView* view = shownView.mapView.Get();
  tPoint p;
  const bool onView = view && view->WorldToScreenClipped(at, p);
  const int32_t x = p.x - shownView.offsetX;
  const int32_t y = p.y - shownView.offsetY;
  if (onView && x >= 0 && y >= 0 && x < areaWidth && y < areaHeight) {
    cursor.MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
  } else {
    cursor.MoveTo(requestView.referenceX, requestView.referenceY);
  }
  UpdateCursor();
  ComputeLayout();
  ResetCursorTexts();
}

void tMapPage::ReraiseCursor() {
  settings.cursorUp = true;
  cursor.Raise(MapPageNeighbours().Now());
  RecentreOnCursor();
  // Raised where it stood, the cursor is no new one to keep the unit low
  // for.
  cursor.Settle();
  RedrawForCursor();
}

void tMapPage::TakeCursorDown() {
  settings.cursorUp = false;
  cursor.TakeDown();
  stripShown = 0;
  // With the cursor down the centre follows the present position again and
  // the searches only drop their results.
  RedrawForCursor();
}

void tMapPage::RedrawForCursor() {
  ComputeLayout();
  ResetCursorTexts();
  UpdateFromFix();
  StartCursorSearches();
  RecomputeView();
  requestView.viewCentre = settings.centrePos;
  RestartBeforeRedraw();
}

void tMapPage::UpdateCursor() {
  if (!cursor.Up()) return;
  if (const map::tMapView* view = shownView.mapView.Get()) {
    // The pixel of a perspective picture is taken back to the flat map; the
    // cursor itself stays where the user put it.
    tPoint p{cursor.X(), cursor.Y()};
    view->PerspectiveToFlat(p);
    p.x = static_cast<int16_t>(p.x + shownView.offsetX);
    p.y = static_cast<int16_t>(p.y + shownView.offsetY);
    view->ScreenToWorld(p, settings.cursorPos);
  }
  RefreshCursorTarget();
}

void tMapPage::RefreshCursorTarget() {
  PostCalculation();
  StartCursorSearches();
}

// ---- the arrows -------------------------------------------------------------------------

void tMapPage::OnUp(bool press) {
  OnArrow(tArrow::kUp, press);
}
void tMapPage::OnDown(bool press) {
  OnArrow(tArrow::kDown, press);
}
void tMapPage::OnLeft(bool press) {
  OnArrow(tArrow::kLeft, press);
}
void tMapPage::OnRight(bool press) {
  OnArrow(tArrow::kRight, press);
}

bool tMapPage::CursorNearEdge(tArrow arrow) const {
  switch (arrow) {
    case tArrow::kUp:
      return cursor.Y() < areaTopOffset + kCursorEdge;
    case tArrow::kDown: {
      const bool large = Width() >= kLargePage && Height() >= kLargePage;
      return cursor.Y() > areaHeight - ((large ? kLargePageBottomEdge : kCursorEdge) + 1);
    }
    case tArrow::kLeft:
      return cursor.X() < kCursorEdge;
    case tArrow::kRight:
      return cursor.X() > areaWidth - (kCursorEdge + 1);
  }
  return false;
}

uint8_t& tMapArrowKeys::Held(tArrow arrow) {
  switch (arrow) {
    case tArrow::kUp:
      return upHeld;
    case tArrow::kDown:
      return downHeld;
    case tArrow::kLeft:
      return leftHeld;
    case tArrow::kRight:
      break;
  }
  return rightHeld;
}

void tMapArrowKeys::Release(tArrow arrow) {
  Held(arrow) = 0;
  const bool vertical = arrow == tArrow::kUp || arrow == tArrow::kDown;
  const bool otherAxisHeld = vertical ? (leftHeld || rightHeld) : (upHeld || downHeld);
  if (!otherAxisHeld) cursorStep = kFirstCursorStep;
}

int16_t tMapArrowKeys::NextMove() {
  const auto pixels = static_cast<int16_t>(cursorStep / kCursorStepUnit);
  if (cursorStep < kLastCursorStep) ++cursorStep;
  return pixels;
}

void tMapPage::OnArrow(tArrow arrow, bool press) {
  ClearKeyState();
  if (!press) {
    arrows.Release(arrow);
    ClearKeyClicked();
    return;
  }
  arrows.Press(arrow);
  if (viewState.tooFarNorth) {
    PlayKeyClickOnce();
    return;
  }
  if (!cursor.Up()) RaiseCursor();
  const int16_t pixels = arrows.NextMove();
  switch (arrow) {
    case tArrow::kUp:
      cursor.MoveBy(0, static_cast<int16_t>(-pixels));
      break;
    case tArrow::kDown:
      cursor.MoveBy(0, pixels);
      break;
    case tArrow::kLeft:
      cursor.MoveBy(static_cast<int16_t>(-pixels), 0);
      break;
    case tArrow::kRight:
      cursor.MoveBy(pixels, 0);
      break;
  }
  UpdateCursor();
  if (CursorNearEdge(arrow)) {
    RecentreOnCursor();
    RecomputeView();
    cursor.Settle();
    RestartBeforeRedraw();
  }
  SaveSettings();
  UpdateWindow();
}

// ---- ENT ------------------------------------------------------------------------------------

void tMapPage::OnEnter(bool press) {
  ClearKeyState();
  if (press) {
    if (settings.mode == kMapModeNone || settings.mode == kMapModeFind) tDialog::OnEnter(true);
    return;
  }
  switch (settings.mode) {
    case kMapModeGpsInit:
      InitReceiverAtCursor();
      break;
    case kMapModeDeleteIcon:
      DeleteIconAtCursor();
      break;
    case kMapModeFindDistance:
      FixDistanceStart();
      break;
    case kMapModeRoute:
      AddCursorPointToRoute();
      break;
    case kMapModeViewRoute:
      PlayKeyClick();
      break;
    default:
      tDialog::OnEnter(false);
      break;
  }
}

// ---- EXIT -----------------------------------------------------------------------------------

void tMapSpeedometer::CountExit(uint32_t now) {
  if (exitPressCount == 0 || platform::TickDiff(now, exitPressTime) > kDoubleExitMs) {
    exitPressCount = 0;
    exitPressTime = now;
  }
  ++exitPressCount;
  if (exitPressCount >= 2) {
    shown = 1;
    exitPressCount = 0;
  }
}

void tMapPage::CountExitForSpeedometer() {
  speedometer.shown = 0;
  if (!IsFullScreen(*this)) return;
  speedometer.CountExit(MapPageNeighbours().Now());
}

void tMapPage::ShowReturnWindow(bool windowsFlag) {
  MapPageNeighbours().ShowPage(settings.returnWindow[0], settings.returnWindow[1]);
  if (windowsFlag) {
    ui::framework::tGroupManagerClient compositor;
    compositor.SetWindowsFlag(true);
    compositor.Refresh();
  }
}

void tMapPage::RestoreSavedView() {
  settings.range = settings.savedRange;
  settings.cursorUp = settings.savedCursorUp;
  cursor.SetUp(settings.savedCursorUp);
  settings.cursorPos = settings.savedCursorPos;
  settings.centrePos = settings.savedCentrePos;
  cursor.RestartQuestion(MapPageNeighbours().Now());
  RecomputeView();
}

void tMapPage::OnExit(bool press) {
  infoBoxExpired = 0;
  infoBoxStart = 0;
  if (press) {
    ClearKeyClicked();
    return;
  }
  const int32_t mode = settings.mode;
  switch (mode) {
    case kMapModeNone:
    case kMapModeDeleteIcon:
      if (cursor.Up()) {
        TakeCursorDown();
        // The speedometer screen, shown while the cursor was up, is left
        // by this EXIT as by any other.
        speedometer.shown = 0;
        break;
      }
      if (settings.cursorPos.northing == 0 && settings.cursorPos.easting == 0) {
        // No cursor was ever stored: there is nowhere to raise it again.
        PlayKeyClick();
      } else {
        ReraiseCursor();
        SaveSettings();
      }
      CountExitForSpeedometer();
      break;
    case kMapModeGpsInit:
      ShowReturnWindow(false);
      RestoreSavedView();
      speedometer.exitPressCount = 0;
      break;
    case kMapModeFind:
      ShowReturnWindow(true);
      speedometer.exitPressCount = 0;
      break;
    case kMapModeRoute:
    case kMapModeViewRoute:
    case kMapModeViewVoder:
    case kMapModePlanVoder:
      ShowReturnWindow(true);
      RestoreSavedView();
      speedometer.exitPressCount = 0;
      break;
    default:
      speedometer.exitPressCount = 0;
      break;
  }

  settings.mode = kMapModeNone;
  SetModeNote();
  SaveMapPageOptions(static_cast<int16_t>(pageIndex), options);
  SaveSettings();
  ReloadSettings();
  UpdateTitle();
  UpdateWindow();
  if (mode >= kMapModeRoute) MapPageNeighbours().RefreshFindResult();
}

// ---- the other keys --------------------------------------------------------------------------

void tMapPage::OnWaypointKey(bool press) {
  ClearKeyState();
  OnItemKey(press);
}

// ---- the zoom keys ----------------------------------------------------------------------------

void tMapPage::OnZoomInKey(bool press) {
  OnZoomKey(press, true);
}

void tMapPage::OnZoomOutKey(bool press) {
  OnZoomKey(press, false);
}

void tMapSpeedometer::StepScale(bool zoomIn, bool aviationFamily) {
  scale = NextSpeedometerScale(scale, zoomIn, aviationFamily);
  record = scale;
  userdata::SaveMapPageValue(scale);
}

void tMapPage::OnZoomKey(bool press, bool zoomIn) {
  speedometer.exitPressCount = 0;
  if (speedometer.shown) {
    if (!press) return;
    speedometer.StepScale(zoomIn, MapModelFamily() == kAviationFamily);
    UpdateWindow();
    return;
  }
  infoBoxExpired = 0;
  infoBoxStart = 0;
  if (!press) {
    ClearKeyClicked();
    return;
  }
  if (viewState.tooFarNorth) {
    PlayKeyClick();
    return;
  }
  if (options.autoZoom) {
    viewState.autoZoomDeadline = MapPageNeighbours().Now() + kAutoZoomPauseMs;
    // 0 means no deadline.
    if (viewState.autoZoomDeadline == 0) viewState.autoZoomDeadline = 1;
  }
  if (zoomIn) {
    ZoomIn();
  } else {
    ZoomOut();
  }
}

void tMapPage::ZoomIn() {
  Zoom(kSmallerRange);
}

void tMapPage::ZoomOut() {
  Zoom(kLargerRange);
}

void tMapPage::Zoom(int32_t step) {
  cursor.ForgetLines();
  const tMercatorPos about = ClampedNorthing(cursor.Up() ? settings.cursorPos : settings.centrePos);
  if (ComputeMapView(step, about, settings.range, settings, viewState.extent)) {
    if (cursor.Up()) {
      settings.cursorPos = about;
      RecentreOnCursor();
    }
    cursor.Settle();
    ChooseMapRotation();
    RestartDrawing();
    UpdateCursor();
    UpdateWindow();
  } else {
    PlayKeyClickOnce();
  }
  SaveSettings();
}

}  // namespace ui::pages
