// The map page's drawing requests: the view the page asks the Plotter to
// draw (with the look-ahead of a moving unit), whether the drawing shown
// still serves a new view, the submission and restart of the page's job,
// the surfaces, the pace of the drawings and leaving the drawing when the
// page goes.
#include <cmath>

#include "kernel/system_lock.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_neighbours.h"
#include "ui/pages/map_page_services.h"
#include "ui/pages/map_page_view.h"

namespace ui::pages {

namespace {

// The map's background: scheme colour 38 in colour slot 5.
constexpr int32_t kBackgroundColour = 38;
constexpr int kBackgroundSlot = 5;
// A filled rectangle with a frame in slot 0 (slot 0 is set alike).
constexpr int kFilledRectStyle = 21;
// The drawing pace: steps of 100 ms between 100 and 9000.
constexpr int32_t kDelayStep = 100;
constexpr int32_t kShortestDelay = 100;
constexpr int32_t kLongestDelay = 9000;
// Beyond this the shown drawing is dropped at once (135 pixel columns at
// 240 each, or 180 rows at 180 each).
constexpr int32_t kDropShownCost = 32400;
// A turn of the map by this many degrees asks for a new drawing.
constexpr int16_t kRedrawTurnDegrees = 3;
// The automatic zoom steps through at most the range table.
constexpr int32_t kMostAutoZoomSteps = kRangeTableSize;
// The units mode whose map keeps the range the user chose.
constexpr int32_t kModeWithoutAutoZoom = 1;
constexpr int32_t kWorldEastLimit = 19970325;
constexpr int32_t kWorldWidth = 39940650;

int32_t Round(double value) {
  return static_cast<int32_t>(value < 0 ? value - 0.5 : value + 0.5);
}

int32_t WrapEasting(int32_t east) {
  // Taken wide: the sum of an easting and a half surface may pass 2^31.
  int64_t e = east;
  if (e > kWorldEastLimit) e -= kWorldWidth;
  if (e < -kWorldEastLimit) e += kWorldWidth;
  return static_cast<int32_t>(e);
}

int16_t TurnBetween(int16_t a, int16_t b) {
  int32_t d = (static_cast<int32_t>(a) - b) % 360;
  if (d < 0) d += 360;
  return static_cast<int16_t>(d > 180 ? 360 - d : d);
}

}  // namespace

void tMapDrawingRequests::DropShown() {
  requestPending = 0;
  drawingStarted = 0;
  mapShown = 0;
  trackReady = 0;
}

void tMapDrawingRequests::FollowDrawTime(uint32_t took) {
  if (took > static_cast<uint32_t>(drawDelay) && drawDelay < kLongestDelay) {
    drawDelay += kDelayStep;
  } else if (took < static_cast<uint32_t>(drawDelay) && drawDelay > kShortestDelay) {
    drawDelay -= kDelayStep;
  }
}

// The map area at (x, y) of a surface stays at least a quarter of a margin
// inside it on every side.
bool tMapPage::AreaWellInside(int32_t x, int32_t y) const {
  const int32_t qx = drawing.surfaceMarginX / 4;
  const int32_t qy = drawing.surfaceMarginY / 4;
  return x >= qx && y >= qy && x + areaWidth + qx <= surfaceWidth &&
         y + areaHeight + qy <= surfaceHeight;
}

void tMapPage::ComputeRequestView(int32_t n, int32_t s) {
  requestView.offsetX = static_cast<int16_t>(surfaceWidth / 2 - areaWidth / 2);
  requestView.offsetY =
      static_cast<int16_t>(((surfaceHeight * n) >> s) - ((areaHeight * n) >> s));
  int32_t north = settings.centrePos.northing;
  int32_t east = settings.centrePos.easting;
  // Look ahead by the time a drawing takes: a moving unit is near the
  // reference pixel when the drawing is shown.
  if (!cursor.Up() && !aviationSplit && !options.viewDestination && fixValid) {
    const double d = drawing.drawDelay * static_cast<double>(speedMercator) * 0.001;
    north += Round(std::cos(headingFloat) * d);
    east = WrapEasting(east + Round(std::sin(headingFloat) * d));
  }
  requestView.viewCentre = tMercatorPos{north, east};
  const int32_t xr = requestView.offsetX + requestView.referenceX;
  const int32_t yr = requestView.offsetY + requestView.referenceY;
  const int32_t a =
      areaWidth > 1 ? Round(xr * static_cast<double>(viewState.extent[1]) / (areaWidth - 1)) : 0;
  const int32_t b =
      requestView.referenceY > 0
          ? Round(yr * static_cast<double>(viewState.extent[0]) / requestView.referenceY)
          : 0;
  const int64_t top = north + ((static_cast<int64_t>(n) * b) >> s);
  const int64_t bottom = north - ((static_cast<int64_t>((1 << s) - n) * b) >> s);
  const tMercatorPos first{static_cast<int32_t>(bottom), WrapEasting(east - a)};
  const tMercatorPos second{static_cast<int32_t>(top), WrapEasting(east + a)};
  map::tMapView view;
  view.Setup(first, second, tPoint{surfaceWidth, surfaceHeight}, viewState.rotation,
             tMercatorPos{north, east}, 1.0f, viewState.orientation == kPerspective,
             tPoint{areaWidth, areaHeight});
  // The move releases the old view under the system lock: a drawing in
  // progress holds its own reference and keeps the view it started with.
  requestView.mapView = map::NewSharedMapView(view);
}

void tMapPage::RequestDraw() {
  if (IsHidden()) {
    drawing.redrawDeferred = 1;
    return;
  }
  if (viewState.tooFarNorth) return;
  drawing.drawAsked = 1;
  requestView.referenceX = static_cast<int16_t>(areaWidth / 2);
  // Heading up, the unit sits low in the map to show more ahead of it.
  const bool headingUp = viewState.orientation == kTrackUp || viewState.orientation == kPerspective;
  const bool low = headingUp && (!cursor.Up() || cursor.JustRaised()) && !aviationSplit &&
                   !options.viewDestination;
  const int32_t n = low ? 6 : 1;
  const int32_t s = low ? 3 : 1;
  requestView.referenceY = static_cast<int16_t>((areaHeight * n) >> s);
  requestView.viewRange = static_cast<float>(settings.range);
  requestView.viewCentre = settings.centrePos;

  if (!drawing.requestPending && (drawing.surfacesReady || !drawing.drawingStarted)) {
    requestView.viewHeadingDegrees = headingDegrees;
    requestView.viewHeadingRadians = headingRadians;
    viewState.lastAutoZoom = 0;
    const int32_t eastBefore = viewState.extent[1];
    for (int32_t step = 0; step < kMostAutoZoomSteps; ++step) {
      ComputeRequestView(n, s);
      if (unitsMode == kModeWithoutAutoZoom || AutoZoomStep()) break;
    }
    requestView.viewRange = static_cast<float>(settings.range);
    if (viewState.extent[1] != eastBefore) drawing.redrawNeeded = 1;
    if (!drawing.drawingStarted) {
      shownView = requestView;
      AlignShownView();
    }
  }

  if (drawing.drawingStarted && !ShownDrawingNeedsRequest()) return;

  if (drawing.requestPending) return;
  // Without a surface there is nothing to draw into: the map area stays in
  // the background colour.
  if (drawing.surfacesReady && drawing.mapSurface) {
    drawing.surfacesReady = 0;
    drawing.drawAsked = 0;
    drawing.redrawNeeded = 0;
    drawing.lastDrawTime = MapPageNeighbours().Now();
    tPlotJob job;
    job.client = Owner();
    job.pane = static_cast<int16_t>(pageIndex);
    job.surface = drawing.mapSurface;
    job.backSurface = drawing.backSurface;
    job.view = requestView.mapView;
    job.background = kBackgroundColour;
    job.progressive = drawing.drawingStarted ? 0 : 1;
    job.perspective = viewState.orientation == kPerspective;
    job.width = areaWidth;
    job.height = areaHeight;
    drawing.requestId = MapPageServices().SubmitPlot(job);
    MapPageServices().ClearCursorAnswers(static_cast<int16_t>(pageIndex));
    drawing.requestPending = 1;
    drawing.drawingStarted = 1;
  } else {
    RestartJob();
  }
}

// False when the shown drawing (or the one in progress) still serves.
bool tMapPage::ShownDrawingNeedsRequest() {
  if (!AlignShownView()) {
    // Nothing of the wanted view is on the shown surface.
    shownView = requestView;
    AlignShownView();
    drawing.DropShown();
    return true;
  }
  const bool turns = viewState.orientation == kTrackUp || viewState.orientation == kCourseUp ||
                     viewState.orientation == kPerspective;
  const map::tMapView* shown = shownView.mapView.Get();
  if (turns && shown && TurnBetween(viewState.rotation, shown->rotation) >= kRedrawTurnDegrees) {
    drawing.redrawNeeded = 1;
  }
  if (AreaWellInside(shownView.offsetX, shownView.offsetY)) return drawing.redrawNeeded != 0;

  if (cursor.Up()) drawing.requestPending = 0;
  if (drawing.requestPending && !drawing.redrawNeeded) {
    // The drawing in progress will cover the wanted view.
    const map::tMapView* asked = requestView.mapView.Get();
    tPoint p;
    if (asked && asked->WorldToScreenClipped(requestView.viewCentre, p) &&
        AreaWellInside(p.x - requestView.referenceX, p.y - requestView.referenceY)) {
      return false;
    }
  }
  if (OffViewCost(shownView.offsetX, shownView.offsetY) > kDropShownCost) {
    shownView = requestView;
    AlignShownView();
    drawing.DropShown();
  }
  drawing.redrawNeeded = 1;
  return true;
}

void tMapPage::RestartJob() {
  MapPageServices().RestartPlot(drawing.requestId, drawing.mapSurface);
}

void tMapPage::RestartBeforeRedraw() {
  if (!drawing.surfacesReady) {
    drawing.redrawNeeded = 1;
    drawing.requestPending = 0;
    RestartJob();
  }
  RequestDraw();
}

void tMapPage::ClearSearchResults() {
  MapPageServices().ClearCursorAnswers(static_cast<int16_t>(pageIndex));
  iconFound = 0;
  waypointFound = 0;
  trailFound = 0;
  itemFound = 0;
  itemHasText = 0;
  cursorSearchRunning = 0;
}

void tMapPage::RestartDrawing() {
  drawing.redrawNeeded = 1;
  drawing.DropShown();
  ClearSearchResults();
  RequestDraw();
}

void tMapPage::CreateSurfaces() {
  tMapPageServices& services = MapPageServices();
  if (!drawing.mapSurface) {
    if (services.CreateSurface(surfaceWidth, surfaceHeight, drawing.mapSurface) != 0) {
      // No room for the margins: the surface is the map area itself, and
      // every move asks for a new drawing.
      drawing.surfaceMarginX = 0;
      drawing.surfaceMarginY = 0;
      surfaceWidth = static_cast<int16_t>(areaWidth | 1);
      surfaceHeight = static_cast<int16_t>(areaHeight | 1);
      const bool made =
          services.CreateSurface(surfaceWidth, surfaceHeight, drawing.mapSurface) == 0;
      if (tCanvas* canvas = Canvas()) {
        canvas->SetColor(kSlotColor, kBackgroundColour);
        canvas->SetColor(kBackgroundSlot, kBackgroundColour);
        canvas->DrawRect(0, 0, surfaceWidth - 1, surfaceHeight - 1, kFilledRectStyle);
      }
      if (made) services.RequestFullRefresh();
    }
    services.CreateSurface(surfaceWidth, surfaceHeight, drawing.backSurface);
  }
  drawing.surfacesReady = 1;
  if (drawing.mapSurface && drawing.drawAsked) RequestDraw();
}

void tMapPage::OnDrawFinished() {
  tMapPageServices& services = MapPageServices();
  if (!drawing.requestPending || !services.PlotCompleted(drawing.requestId)) return;
  drawing.FollowDrawTime(MapPageNeighbours().Now() - drawing.lastDrawTime);
  shownView = requestView;
  if (AlignShownView()) {
    drawing.mapShown = 1;
    drawing.trackReady = 1;
    bool continuing = false;
    bool have = false;
    services.LastTrailPoint(shownView.lastTrailPoint, continuing, have);
    shownView.lastTrailFixValid = continuing ? 1 : 0;
    shownView.lastTrailPointValid = have ? 1 : 0;
  } else {
    drawing.drawingStarted = 0;
    drawing.mapShown = 0;
    drawing.trackReady = 0;
  }
  drawing.requestPending = 0;
  if (cursor.Up()) StartCursorSearches();
  if (drawing.drawAsked) RequestDraw();
}

void tMapPage::OnOwnRequestFinished() {
  if (drawing.requestPending && MapPageServices().TakePlotProgress(drawing.requestId)) {
    drawing.mapShown = 1;
    AlignShownView();
  }
}

void tMapPage::LeaveDrawing() {
  tMapPageServices& services = MapPageServices();
  services.WithdrawCalculation(static_cast<int16_t>(pageIndex));
  services.ClearCursorFlag();
  RestartJob();
  drawing.mapSurface = tHandle();
  drawing.backSurface = tHandle();
  ClearSearchResults();
}

}  // namespace ui::pages
