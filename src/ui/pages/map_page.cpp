/*
 * Runs the life of a map page, from construction through refresh and system events to hiding. Init
 * fixes what depends on the window's size and identity: the map area, the surface sizes, the
 * speedometer dial and the aviation flags. OnUpdate then reloads settings and units, rebuilds the
 * data strip and the view, and restarts the drawing; it relies on Init having run. Later events
 * mostly mark work in the flags of drawing and request a draw instead of painting at once. The
 * page counts as a plot user from its constructor until OnHide.
 */
#include "ui/pages/map_page.h"

#include <cmath>
#include <new>

#include "kernel/system_events.h"
#include "platform/clock.h"
#include "positioning/coord_settings.h"
#include "ui/controls/gauge_spec.h"
#include "ui/framework/group_manager_client.h"
#include "ui/pages/data_field_units.h"
#include "ui/pages/map_page_neighbours.h"

namespace ui::pages {

// kMapPageEventCount has to match this list: more entries would not compile, and fewer would leave
// zeros at the end that SetEventTypes also receives.
const int32_t kMapPageEvents[kMapPageEventCount] = {
    kSystemEventPeriodicData, kSystemEventBlink,     kSystemEventPositionFix,
    kSystemEventPlotDone,     kSystemEventPlotProgress, kSystemEventPlotIdle,
    kSystemEventPointQuery1,  kSystemEventPointQuery2, kSystemEventPointQuery3,
    kSystemEventObjectInfo,   kSystemEventUserData,  kSystemEventTarget,
};

namespace {

constexpr int16_t kScreenWidth = 180;
constexpr int16_t kScreenHeight = 240;
// Surface margins around the map area, and the narrower ones of a narrow
// area.
constexpr int16_t kMarginX = 10;
constexpr int16_t kMarginY = 50;
constexpr int16_t kNarrowMarginX = 5;
constexpr int16_t kNarrowMarginY = 25;
constexpr int16_t kNarrowArea = 90;
// The cursor keeps this far from the left and top edges, and this far
// (plus one) from the right and bottom ones.
constexpr int16_t kCursorEdge = 20;
constexpr int32_t kDialFont = 11;
// Key repeat intervals: the arrows and the zoom keys.
constexpr int32_t kArrowRepeatIntervalMs = 50;
constexpr int32_t kZoomRepeatIntervalMs = 200;
constexpr int32_t kZoomInKeyRow = 9;
constexpr int32_t kZoomOutKeyRow = 10;
// The current layout whose data strip the two map pages share (and the
// second page's bottom stays free of it).
constexpr int32_t kTwoMapsLayout = 4;
// Where the data strip goes: the bottom, or a side column on the shorter
// aviation map.
constexpr int32_t kStripAtBottom = 1;
constexpr int32_t kStripInSideColumn = 2;

// The tick has reached the deadline.
bool Reached(uint32_t now, uint32_t deadline) {
  return platform::TickDiff(now, deadline) >= 0;
}

bool IsFullScreen(const tDialog& d) {
  return d.Width() == kScreenWidth && d.Height() == kScreenHeight;
}

}  // namespace

tDialog* MakeMapPage(const tWindowArgs& args) {
  return new (std::nothrow) tMapPage(args);
}

// ---- construction ---------------------------------------------------------------

tMapPage::tMapPage(const tWindowArgs& a) : tDialog(a) {
  SetEventTypes(kMapPageEvents, kMapPageEventCount);
  // The keys of the map windows go to the one the user chose.
  SetFocusable(true);
  cursor.RestartQuestion(MapPageNeighbours().Now());
  // The whole window stands in as the map area until Init computes the layout.
  areaRect = tAreaRect{X(), Y(), Right(), Bottom()};
  // Paired with RemovePlotUser in OnHide, not in the destructor.
  MapPageNeighbours().AddPlotUser();
}

// The plot request tracker counted this page out at OnHide.
tMapPage::~tMapPage() = default;

// ---- the window's operations --------------------------------------------------------

void tMapPage::OnChildResult(int16_t result) {
  // The callback is taken out and cleared before it runs, so it can ask a further question;
  // clearing afterwards would wipe the new callback.
  tMapQuestionCallback callback = questionCallback;
  questionCallback = nullptr;
  SetChildResults(false);
  if (callback) callback(*this, result);
}

// With both info box values at zero, the next call of InfoBoxDue starts a fresh display time.
void tMapPage::ClearKeyState() {
  speedometer.exitPressCount = 0;
  infoBoxExpired = 0;
  infoBoxStart = 0;
}

void tMapPage::OnPagesKey(bool press) {
  ClearKeyState();
  // While a mode note is shown, the release ends here with a click and does not reach the base
  // class; the press still does.
  if (!press && modeTextShown) {
    PlayKeyClick();
    return;
  }
  tDialog::OnPagesKey(press);
}

void tMapPage::OnMenuKey(bool press) {
  ClearKeyState();
  tDialog::OnMenuKey(press);
}

void tMapPage::SetupKeyRepeat() {
  tGroupManagerClient client;
  for (int32_t key = 0; key < 4; ++key) client.SetKeyRepeat(Id(), key, true, kArrowRepeatIntervalMs);
  client.SetKeyRepeat(Id(), kZoomInKeyRow, true, kZoomRepeatIntervalMs);
  client.SetKeyRepeat(Id(), kZoomOutKeyRow, true, kZoomRepeatIntervalMs);
  client.SetMultiKey(Id(), true);
}

void tMapPage::CopyPageSettings() {
  const tPageSettings pages = MapPageNeighbours().PageSettings();
  // Packs two settings into one word: easyMode in the low byte, which OnUpdate tests with 0xFF,
  // and gpsFeaturesHidden from bit 8 up. Both set to 1 give 0x101.
  unitsModeWord0 = pages.easyMode | (pages.gpsFeaturesHidden << 8);
  unitsMode = pages.operatingMode;
}

void tMapPage::Init() {
  tMapPageNeighbours& unit = MapPageNeighbours();
  // Kept because OnUpdate puts the window back to this rectangle at the start of each refresh.
  savedRect = tDialogRect{X(), Y(), Width(), Height()};
  unit.ReadLayout(layoutGroup, layoutIndex);
  CopyPageSettings();
  pageIndex = Id().id == kMapPageWindow ? 0 : 1;
  LoadMapPageSettings(static_cast<int16_t>(pageIndex), settings);
  cursor.SetUp(settings.cursorUp);
  drawFrame = IsFullScreen(*this) ? 0 : 1;
  stripShown = cursor.Up() ? 1 : 0;
  northIndicator.ForgetImagePos();
  layoutSpare = 0;
  arrows.cursorStep = 8;
  areaTopOffset = 0;
  mapWindowCount = unit.ShownWindowCount();
  userdata::LoadMapPageValue(speedometer.record);
  speedometer.scale = speedometer.record;

  ComputeLayout();
  areaWidth = static_cast<int16_t>(areaRect.right - areaRect.left + 1);
  areaHeight = static_cast<int16_t>(areaRect.bottom - areaRect.top + 1);
  viewState.width = areaWidth;
  viewState.height = areaHeight;
  const bool narrow = areaWidth < kNarrowArea;
  drawing.surfaceMarginX = narrow ? kNarrowMarginX : kMarginX;
  drawing.surfaceMarginY = narrow ? kNarrowMarginY : kMarginY;
  // The | 1 makes both sizes odd: an area of 180 x 240 with margins 10 and 50 gives 190 and 290,
  // raised to 191 and 291.
  surfaceWidth = static_cast<int16_t>((areaWidth + drawing.surfaceMarginX) | 1);
  surfaceHeight = static_cast<int16_t>((areaHeight + drawing.surfaceMarginY) | 1);

  if (settings.mode == kMapModeRoute || settings.mode == kMapModeViewRoute) {
    unit.RefreshFindResult();
    UpdateRouteEndItems();
  }

  // The dial needs the display's surfaces: a page without a canvas has none.
  if (CanvasRef()) {
    // Width in the low 16 bits, height in the high ones: 180 x 240 becomes 0x00F000B4.
    const uint32_t size = static_cast<uint16_t>(Width()) | (static_cast<uint32_t>(Height()) << 16);
    speedometer.dial = tShared<ui::controls::tDial>(new (std::nothrow)
                                                        ui::controls::tDial(size, CanvasRef()));
    // Null when the allocation failed; the page then goes on without a dial.
    if (ui::controls::tDial* dial = speedometer.dial.Get()) {
      dial->SetText(tString());
      dial->SetFont(kDialFont);
      dial->CreateCanvases(SpeedometerGauge(tString()));
    }
  }

  aviationLayout = 0;
  aviationSplit = 0;
  // At most one of the two flags is set: the first map page takes the layout flag when it is
  // shorter than the screen, and the other page takes the split flag.
  if (unitsMode == kAviationMode) {
    aviationLayout = Id().id == kMapPageWindow && Height() != kScreenHeight ? 1 : 0;
    aviationSplit = Id().id != kMapPageWindow ? 1 : 0;
  }
}

// ---- the refresh --------------------------------------------------------------------

void tMapPage::OnUpdate() {
  tMapPageNeighbours& unit = MapPageNeighbours();
  CopyPageSettings();
  SetWindowRect(savedRect.x, savedRect.y, savedRect.width, savedRect.height);

  // The aviation pages need a valid find result. Without one the page switches away and the rest
  // of the refresh, including the save, is skipped; ReloadSettings relies on this check when it
  // reads the result's extents.
  if ((aviationLayout || aviationSplit) && !unit.FindResult().valid) {
    unit.ShowPage(unit.SecondPageRing() ? 2 : 1, 0);
    return;
  }

  cursor.ForgetLines();
  northIndicator.Forget();
  LoadUnitsSettings(units);
  const bool changed = ReloadSettings();

  // Easy mode drops the data strip and shows the destination box, except in the two-map layout,
  // where the box flag keeps its value.
  if (unitsModeWord0 & 0xFF) {
    dataWindow.Reset();
    if (layoutIndex != kTwoMapsLayout) destinationBoxShown = 1;
  } else {
    dataWindow = CreateDataStrip(aviationLayout ? kStripInSideColumn : kStripAtBottom);
    if (aviationSplit) destinationBoxShown = 0;
    // A strip that could be made has the last word on the destination box, overriding the 0 set
    // for the split page; without a strip the earlier value stands.
    if (tDialog* strip = dataWindow.Get()) {
      strip->HandleEvent(kEventOpen);
      destinationBoxShown = DataStripHasArrow() ? 1 : 0;
    }
  }

  UpdateTitle();
  SetModeNote();
  LoadCoordContext(positionFormat);
  positionFormat.language = Language();

  if (!cursor.Up()) FollowPresentPosition();
  viewState.tooFarNorth = BeyondLatitudeLimit(settings.centrePos) ? 1 : 0;
  RecomputeView();

  ClearCursorTexts();
  distanceUnitText = DistanceUnitText(units, Language());

  UpdateFromFix();
  if (changed) ChooseMapRotation();
  // While plots are still running the surfaces have to wait; the plot idle event then calls
  // CreateSurfaces.
  if (unit.PlotTrackerIdle()) CreateSurfaces();
  drawing.trackReady = 0;
  drawing.drawingStarted = 0;
  drawing.requestPending = 0;
  drawing.redrawNeeded = 1;
  RestartDrawing();

  // A stored mode needs a raised cursor. Beyond the latitude limit there is no map to point at, so
  // the mode is ended instead.
  if (!cursor.Up() && settings.mode != kMapModeNone) {
    if (viewState.tooFarNorth) {
      EndModeByExit();
    } else {
      RaiseCursor();
    }
  }
  if (cursor.Up() && !viewState.tooFarNorth) PlaceRaisedCursor();

  SaveSettings();
}

void tMapPage::PlaceRaisedCursor() {
  tPoint p;
  const map::tMapView* view = requestView.mapView.Get();
  const bool inView = view && view->WorldToScreenClipped(settings.cursorPos, p);
  cursor.MoveTo(static_cast<int16_t>(p.x - requestView.offsetX),
                static_cast<int16_t>(p.y - requestView.offsetY));
  // For an area 180 wide, x from 20 to 159 is accepted; outside that, or with no view to place the
  // position in, the map is recentred.
  const bool nearEdge = cursor.X() < kCursorEdge || cursor.Y() < kCursorEdge ||
                        cursor.X() > areaWidth - (kCursorEdge + 1) ||
                        cursor.Y() > areaHeight - (kCursorEdge + 1);
  if (!inView || nearEdge) {
    // Recentring moves the map's centre, so the view has to be recomputed before the drawing
    // restarts from it.
    RecentreOnCursor();
    RecomputeView();
    RestartDrawing();
  }
  // The cursor stands on the stored position itself, not on the world point
  // of its pixel: a place another screen gave (a find shown on the map)
  // keeps its exact position.
  RefreshCursorTarget();
}

void tMapPage::SetModeNote() {
  const tString note = MapModeNote(settings.mode, Language());
  // OnPagesKey reads this flag to decide whether the key's release is swallowed.
  modeTextShown = note.IsEmpty() ? 0 : 1;
  MapPageNeighbours().SetMenuHint(!modeTextShown, note);
}

void tMapPage::SaveSettings() {
  SaveMapPageSettings(static_cast<int16_t>(pageIndex), settings, options.autoZoom);
}

// Returns whether the stored page settings replaced the page's own; OnUpdate chooses the map
// rotation anew only then. The options are reloaded either way, and the overrides below must
// follow that load or it would undo them.
bool tMapPage::ReloadSettings() {
  tMapPageNeighbours& unit = MapPageNeighbours();
  const auto entry = static_cast<int16_t>(pageIndex);
  tMapPageSettings stored;
  LoadMapPageSettings(entry, stored);
  bool changed = false;
  // While the cursor is up in the same mode the page's own view stands:
  // the stored one may be older than the page's last moves.
  if (!(cursor.Up() && stored.mode == settings.mode)) {
    settings = stored;
    cursor.SetUp(settings.cursorUp);
    cursor.RestartQuestion(unit.Now());
    changed = true;
  }
  LoadMapPageOptions(entry, options);
  viewState.orientation = options.orientation;
  if (aviationLayout) {
    viewState.orientation = kTrackUp;
    options.autoZoom = true;
    cursor.TakeDown();
  }
  if (aviationSplit) {
    viewState.orientation = kTrackUp;
    const tMapFindResult found = unit.FindResult();
    const double before = settings.range;
    const double larger = found.extentNorth > found.extentEast ? found.extentNorth : found.extentEast;
    // Mercator stretches lengths by 1 / cos(latitude), so the larger extent is scaled to match: at
    // latitude 60 an extent of 1000 gives a range of 2000.
    settings.range = larger / std::cos(MercatorToGeo(settings.centrePos).latitude);
    if (!cursor.Up()) FollowPresentPosition();
    RecomputeView();
    if (settings.range != before) RestartDrawing();
  }
  // Comes last so that it wins over track up from the options and from the aviation pages: a mode
  // other than the find distance one shows north up.
  if (settings.mode != kMapModeNone && settings.mode != kMapModeFindDistance) {
    viewState.orientation = kNorthUp;
  }
  map::LoadMapSettings(entry, mapSettings);
  map::LoadMapOptions(entry, mapOptions);
  userdata::LoadTrailOptions(trailOptions);
  return changed;
}

// ---- system events ------------------------------------------------------------------

void tMapPage::OnUserDataChanged(bool navigationChanged) {
  // Any change asks for a redraw and drops the pending request mark. A navigation change also
  // clears the started and track marks, so that neither is taken as done for the old data.
  drawing.redrawNeeded = 1;
  drawing.requestPending = 0;
  if (navigationChanged) {
    drawing.drawingStarted = 0;
    drawing.trackReady = 0;
  }
  if (!drawing.surfacesReady) RestartJob();
  RequestDraw();
}

void tMapPage::OnSystemEvent(int32_t type) {
  switch (type) {
    case kSystemEventBlink:
      // A deadline of 0 means none is set. The blink event serves as the timer, and clearing the
      // deadline first makes it fire once.
      if (viewState.autoZoomDeadline != 0 &&
          Reached(MapPageNeighbours().Now(), viewState.autoZoomDeadline)) {
        viewState.autoZoomDeadline = 0;
        OnUserDataChanged(false);
      }
      break;
    case kSystemEventPositionFix:
      UpdateFromFix();
      // A raised cursor holds the view still, so a fix then moves only the position data. With the
      // cursor down, a hidden page notes the redraw for later instead of computing a view.
      if (!cursor.Up()) {
        if (IsHidden()) {
          drawing.redrawDeferred = 1;
        } else {
          RecomputeView();
          RequestDraw();
        }
      }
      break;
    case kSystemEventPlotProgress:
      OnOwnRequestFinished();
      break;
    case kSystemEventPlotDone:
      OnDrawFinished();
      break;
    case kSystemEventPlotIdle:
      CreateSurfaces();
      break;
    case kSystemEventObjectInfo:
    case kSystemEventPointQuery1:
    case kSystemEventPointQuery2:
    case kSystemEventPointQuery3:
      OnSearchResult(type);
      break;
    case kSystemEventUserData:
      OnUserDataChanged(false);
      break;
    case kSystemEventTarget:
      OnUserDataChanged(true);
      break;
    default:
      // 40, the periodic data tick, and anything else: nothing.
      break;
  }
}

void tMapPage::OnHide() {
  // The drawing is given up before the page stops counting as a plot user, so the tracker still
  // counts it while it lets go.
  LeaveDrawing();
  MapPageNeighbours().RemovePlotUser();
}

}  // namespace ui::pages
