#pragma once
// tMapPage: the moving-map page, windows (0, 3002) and (0, 3003) of the page
// ring and (0, 2091), the map window the menu opens. It shows the map around
// the present position (cursor down) or around a cursor (cursor up); other
// screens steer it by writing its settings record 29 (a mode, a place to
// show, the window to return to) before they show it.
//
// Window 3002 uses entry 0 of the settings records 29 and 30 (pageIndex 0),
// every other window entry 1. The page keeps its view in the records after
// every change, so cursor, centre and range survive leaving the page and
// restarting the unit.
//
// The page's state is in parts that own it where a part stands on its own
// (the view, the cursor, the north indicator, the drawing requests, the
// arrow keys, the speedometer screen), and otherwise a record its
// operations share; they live in map_page*.cpp:
// - map_page.cpp: construction, Init, the refresh (OnUpdate), the settings
//   reload, the system events and the keys the page keeps to itself;
// - map_page_view.cpp: the range table and the view computation (the
//   range's extents and scale text, the automatic zoom, the rotation, the
//   centre), and where a world point falls in the view;
// - map_page_layout.cpp: the title and the map area's layout;
// - map_page_fix.cpp: the update from the position fix;
// - map_page_drawing.cpp: the drawing requests to the Plotter, the surfaces
//   and the pace of the drawings;
// - map_page_cursor.cpp: the cursor's state (tMapCursor), the searches
//   under the cursor and the cursor's position, distance and bearing texts
//   (on the WindowCalculation task);
// - map_page_keys.cpp: the cursor keys, ENT and EXIT by mode, the double
//   EXIT to the speedometer screen and the zoom keys;
// - map_page_actions.cpp: what ENT does at the cursor in the modes, and
//   the question about the cursor still being up.
// The painting and overlays, the data strip and the page's menu items and
// item key (map_page_menu.cpp) have their own files.
//
// Lock: every operation runs under the page's lock (the page manager's
// drawing lock), in the compositor's and the EventGenerator's tasks, but
// CalculateCursorInfo: it runs on the WindowCalculation task and takes the
// lock itself, only to read its inputs and to write its texts.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "map/map_settings.h"
#include "map/map_view.h"
#include "navigation/nav_leg.h"
#include "positioning/coord_context.h"
#include "ui/controls/dial_gauge.h"
#include "ui/controls/gauge_spec.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/layer.h"
#include "ui/pages/map_page_services.h"
#include "userdata/settings_groups.h"
#include "userdata/value_types.h"

namespace ui::pages {

// The map windows.
inline constexpr int32_t kMapPageWindow = 3002;
inline constexpr int32_t kSecondMapPageWindow = 3003;
inline constexpr int32_t kMenuMapWindow = 2091;

// The latitude limit of the map (about 89.998 degrees), as a northing.
inline constexpr int32_t kMapNorthingLimit = 70803444;

// A northing beyond the latitude limit: no map is drawn there.
inline bool BeyondLatitudeLimit(const tMercatorPos& p) {
  return p.northing > kMapNorthingLimit || p.northing < -kMapNorthingLimit;
}

// The system events the page listens to, in order.
inline constexpr int16_t kMapPageEventCount = 12;
extern const int32_t kMapPageEvents[kMapPageEventCount];

// A rectangle of 16-bit edges, right and bottom inclusive.
struct tAreaRect {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
};

// A dialog's place and size.
struct tDialogRect {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
};

// One of the page's two views: what the page asks the Plotter to draw
// (requestView) and what the shown surface holds (shownView).
struct tMapViewRecord {
  tMercatorPos viewPos;  // the present position when the view was set
  int16_t viewHeadingDegrees = 0;
  double viewHeadingRadians = 0;
  float viewRange = 0;     // metres
  tMercatorPos viewCentre;  // the world point on the reference pixel
  int16_t referenceX = 0;  // the reference pixel in the map area
  int16_t referenceY = 0;
  // requestView: the map area inside the surface; shownView: the scroll
  // offset of the map area inside the shown surface.
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  int16_t viewTrail = -1;  // the trail being recorded
  uint8_t viewTrailVisible = 0;
  uint8_t lastTrailFixValid = 0;
  uint8_t lastTrailPointValid = 0;
  tMercatorPos lastTrailPoint;
  map::tMapViewPtr mapView;
};

// The speedometer screen a double EXIT shows in place of the map
// (map_page_keys.cpp, map_page_paint.cpp): whether it shows, its full scale
// (settings record 100, which the zoom keys step while it shows), the dial
// and the steps of its scale, and the EXIT presses that count towards it.
struct tMapSpeedometer {
  uint8_t shown = 0;
  int32_t scale = userdata::kDefaultMapPageValue;
  int32_t record = userdata::kDefaultMapPageValue;  // record 100 as last loaded or stored
  int16_t minor = 0;
  int16_t step = 0;
  tShared<ui::controls::tDial> dial;
  // EXIT releases counted on the full-screen page, the first at
  // exitPressTime.
  int16_t exitPressCount = 0;
  uint32_t exitPressTime = 0;

  // An EXIT release at now: the second within a second of the first shows
  // the screen.
  void CountExit(uint32_t now);
  // A zoom key pressed while the screen shows: the next full scale, stored
  // in record 100.
  void StepScale(bool zoomIn, bool aviationFamily);
};

// The arrow keys (map_page_keys.cpp): which are held, and the cursor's step
// in eighths of a pixel per key event, which grows from 8 to 56 while the
// arrows repeat and starts again when a move ends; a diagonal move keeps
// its speed while one of its two keys stays down.
struct tMapArrowKeys {
  enum class tArrow { kUp, kDown, kLeft, kRight };
  int16_t cursorStep = 8;
  uint8_t upHeld = 0;
  uint8_t downHeld = 0;
  uint8_t leftHeld = 0;
  uint8_t rightHeld = 0;

  void Press(tArrow arrow) { Held(arrow) = 1; }
  // The step starts again unless a key of the other axis is still held.
  void Release(tArrow arrow);
  // The pixels the cursor moves for this event; the step grows for the
  // next one.
  int16_t NextMove();

 private:
  uint8_t& Held(tArrow arrow);
};

// The view the page computes (map_page_view.cpp): the orientation in
// force and the rotation of the next view, the width and height the
// computation uses (the map area's while the cursor is down) and the
// view's extents, the scale text and whether it is a chart's scale, whether
// the centre lies beyond the latitude limit (no map is drawn there), and
// the automatic zoom's last step and its pause after a zoom key. Used
// under the page's lock in the compositor's and the EventGenerator's tasks.
struct tMapViewState {
  int32_t orientation = kNorthUp;
  int16_t rotation = 0;  // degrees
  int16_t width = 0;
  int16_t height = 0;
  int32_t extent[2] = {0, 0};  // Mercator metres north and east across the area
  tString scaleText;
  uint8_t chartScaleActive = 0;
  uint8_t tooFarNorth = 0;
  int16_t lastAutoZoom = 0;  // +1 after an automatic zoom out, -1 after one in
  // The tick count after which the automatic zoom may act again; 0 none.
  uint32_t autoZoomDeadline = 0;
};

// The drawing requests to the Plotter (map_page_drawing.cpp; the paint
// shows what they brought): the two surfaces the page's job draws into and
// their margins around the map area, the job in flight and what the page
// knows of it (asked for, pending, started, shown, its trail ready, a
// redraw needed, or deferred while the page is hidden), and the pace of
// the drawings: drawDelay follows the time a drawing takes and sets how
// far ahead of a moving unit the next view is centred. Used under the
// page's lock in the compositor's and the EventGenerator's tasks.
struct tMapDrawingRequests {
  int32_t drawDelay = 1000;   // ms, 100 .. 9000
  uint32_t lastDrawTime = 0;  // when the job in flight was submitted
  uint8_t surfacesReady = 0;
  uint8_t drawingStarted = 0;
  uint8_t mapShown = 0;
  uint8_t drawAsked = 1;
  uint8_t requestPending = 0;
  uint8_t trackReady = 0;
  uint8_t redrawNeeded = 0;
  uint8_t redrawDeferred = 0;
  int16_t requestId = 0;
  tHandle mapSurface;
  tHandle backSurface;
  int16_t surfaceMarginX = 10;
  int16_t surfaceMarginY = 50;

  // Nothing of the shown drawing serves any longer: none is pending,
  // started or shown, and its trail is gone with it.
  void DropShown();
  // A drawing took `took` ms: the pace moves a step towards it.
  void FollowDrawTime(uint32_t took);
};

// The north indicator the overlays draw on a map that is not north up
// (map_page_overlays.cpp): its sixteen images, the direction it points in
// (22.5 degree steps; it follows the map's rotation a step per paint),
// whether it shows, and where its "N" and its arrow stand, which the DGPS
// icon keeps clear of. Used under the page's lock, as the paint holds it.
class tMapNorthIndicator {
 public:
  tMapNorthIndicator();

  int32_t Image(int16_t index) const { return images_[index]; }
  int16_t Index() const { return index_; }
  bool Shown() const { return shown_ != 0; }
  bool InUpperHalf() const { return upperHalf_ != 0; }
  tPoint TextPos() const { return textPos_; }
  tPoint ImagePos() const { return imagePos_; }

  // Drawn pointing at index, its "N" at text and its arrow at image.
  void ShowAt(int16_t index, tPoint text, tPoint image, bool upperHalf);
  // Not drawn (a north-up map or no view); the places are kept.
  void Hide() { shown_ = 0; }
  // A page starting afresh: not shown, nowhere in the upper half.
  void Forget() {
    shown_ = 0;
    upperHalf_ = 0;
  }
  // The arrow's place, which the layout clears at Init.
  void ForgetImagePos() { imagePos_ = tPoint(); }

 private:
  int32_t images_[16] = {};
  int16_t index_ = 0;
  tPoint textPos_;
  tPoint imagePos_;
  uint8_t shown_ = 0;
  uint8_t upperHalf_ = 0;
};

// The cursor: whether it is up (the page's working copy of
// settings.cursorUp, which is what the page stores), its pixel in the map
// area, where its lines were last drawn, whether it was just raised, and when
// the question about it still being up is due and whether that was asked.
// map_page_keys.cpp raises, moves and takes it down, map_page_paint.cpp
// draws it, map_page_actions.cpp asks the question; its world position
// stays in settings.cursorPos. Used under the page's lock like the rest of
// the page, CalculateCursorInfo (WindowCalculation task) included.
class tMapCursor {
 public:
  bool Up() const { return up_ != 0; }
  // Takes the stored flag as it is, the question's time untouched.
  void SetUp(bool up) { up_ = up ? 1 : 0; }
  // Goes up at now: its lines are drawn afresh, the question is five
  // minutes away, and a heading-up view keeps the unit low until the
  // cursor first moves (Settle).
  void Raise(uint32_t now);
  void TakeDown() { up_ = 0; }
  // The cursor moved or the view moved under it: a view no longer keeps
  // the unit low for it.
  void Settle() { justRaised_ = 0; }
  bool JustRaised() const { return justRaised_ != 0; }

  // The pixel in the map area.
  int16_t X() const { return x_; }
  int16_t Y() const { return y_; }
  void MoveTo(int16_t x, int16_t y) {
    x_ = x;
    y_ = y;
  }
  void MoveBy(int16_t dx, int16_t dy) {
    MoveTo(static_cast<int16_t>(x_ + dx), static_cast<int16_t>(y_ + dy));
  }

  // The lines last drawn: a paint erases them where the cursor left them.
  // A new view or a raise forgets them, as the picture under them is new.
  void ForgetLines() { linesDrawn_ = 0; }
  bool LinesDrawn() const { return linesDrawn_ != 0; }
  bool LinesMoved() const { return linesDrawn_ && (lastX_ != x_ || lastY_ != y_); }
  int16_t LinesX() const { return lastX_; }
  int16_t LinesY() const { return lastY_; }
  void LinesDrawnHere() {
    lastX_ = x_;
    lastY_ = y_;
    linesDrawn_ = 1;
  }

  // The question about the cursor still being up: due five minutes after
  // the cursor was last raised or the page took its stored state; asked
  // once for the page's life.
  void RestartQuestion(uint32_t now);
  bool QuestionDue(uint32_t now) const;
  uint32_t QuestionTime() const { return questionTime_; }
  bool QuestionAsked() const { return questionAsked_ != 0; }
  void MarkQuestionAsked() { questionAsked_ = 1; }

 private:
  uint8_t up_ = 0;
  int16_t x_ = 0;
  int16_t y_ = 0;
  int16_t lastX_ = 0;
  int16_t lastY_ = 0;
  uint8_t linesDrawn_ = 0;
  uint8_t justRaised_ = 0;
  uint32_t questionTime_ = 0;
  uint8_t questionAsked_ = 0;
};

class tMapPage;
// Receives the answer of the question box the page opened.
using tMapQuestionCallback = void (*)(tMapPage& page, int16_t answer);

class tMapPage : public ui::framework::tDialog {
 public:
  explicit tMapPage(const ui::framework::tWindowArgs& args);
  ~tMapPage() override;

  // ---- the window's operations -------------------------------------------------
  void OnChildResult(int16_t result) override;
  // PAGES: with a mode note shown, only a click.
  void OnPagesKey(bool press) override;
  void OnMenuKey(bool press) override;
  // The cursor keys, ENT and EXIT by mode, and the zoom keys
  // (map_page_keys.cpp).
  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;
  void OnEnter(bool press) override;
  void OnExit(bool press) override;
  void OnZoomInKey(bool press) override;
  void OnZoomOutKey(bool press) override;
  void OnWaypointKey(bool press) override;
  // Became the active page: the page's menu entries.
  void OnActivate() override { AddMenuItems(); }
  // The key repeat of the arrows (50 ms) and the zoom keys (200 ms).
  void SetupKeyRepeat() override;
  void Init() override;
  // The full refresh.
  void OnUpdate() override;
  void OnHide() override;
  void OnSystemEvent(int32_t type) override;
  // The map area, the cursor, the frame, the overlays and the information
  // boxes (map_page_paint.cpp); the speedometer screen instead while it is
  // shown. On top, publishes the cursor for the other screens.
  void Paint() override;

  // ---- operations of the page's parts ------------------------------------------
  // Loads records 29 and 30 (and 31, 32, 43) as the page keeps them; true
  // when the page took the stored settings (its mode or cursor changed).
  bool ReloadSettings();
  void UpdateFromFix();
  // The title (the mode, "Simulating"), the frame and the layout.
  void UpdateTitle();
  // The map area inside the dialog.
  void ComputeLayout();
  // Saves settings as the page keeps them: the range the automatic zoom
  // chose is not kept while the cursor is down.
  void SaveSettings();

  // The view computation (map_page_view.cpp).
  // Index of the table range nearest to range (metres) in the user's unit;
  // a tie goes to the smaller range.
  int16_t RangeIndex(double range) const;
  // step 0 the range nearest to requested, 1 one smaller, 2 one larger;
  // writes the range into out and the view's extents; true when the range
  // differs from the requested one. A map area under 2 pixels either way
  // computes nothing (false, nothing written).
  bool ComputeMapView(int32_t step, const tMercatorPos& centre, double requested,
                      tMapPageSettings& out, int32_t (&extent)[2]);
  // The view for settings.range about settings.centrePos.
  bool RecomputeView();
  // One check of the automatic zoom; false when it changed the range.
  bool AutoZoomStep();
  // 1 in the outer sixteenth of the view, -1 well inside, 0 between or
  // without a view.
  int16_t ClassifyPointInView(const tMercatorPos& point) const;
  void ChooseMapRotation();
  void FollowPresentPosition();
  void ReadPresentPosition(tMercatorPos& position, double& heading, uint8_t& flag);
  void RecentreOnCursor();
  int32_t OffViewCost(int16_t x, int16_t y) const;
  bool AlignShownView();
  // The map area has at least 2 pixels each way: a view can be computed
  // and drawn for it.
  bool MapAreaUsable() const { return viewState.width >= 2 && viewState.height >= 2; }

  // The drawing requests (map_page_drawing.cpp).
  // Computes requestView and submits the page's job, or restarts it; a
  // hidden page asks again at its next paint.
  void RequestDraw();
  // Drops the shown drawing and the cursor searches' results, then asks.
  void RestartDrawing();
  // Cancels the running job at the Plotter: event 15 follows once nothing
  // is pending, and the next request submits anew.
  void RestartJob();
  // Before a redraw the cursor keys, the zoom and EXIT ask for.
  void RestartBeforeRedraw();
  // Event 15 (and the refresh while the tracker is idle).
  void CreateSurfaces();
  // Event 14.
  void OnDrawFinished();
  // Event 13.
  void OnOwnRequestFinished();
  // The page goes: its calculation, cursor flag, job, surfaces and searches.
  void LeaveDrawing();

  // The cursor searches and information (map_page_cursor.cpp).
  void StartCursorSearches();
  // Events 16 .. 19.
  void OnSearchResult(int32_t type);
  void OnWaypointSearchDone();
  void OnTrailSearchDone();
  void OnMapItemSearchDone();
  void OnIconSearchDone();
  // Hands the page to the WindowCalculation task.
  void PostCalculation();
  // On the WindowCalculation task: the position, distance and bearing
  // texts of the cursor target.
  void CalculateCursorInfo();
  void Calculate() override { CalculateCursorInfo(); }
  // Clears the six cursor texts; a calculation running meanwhile writes
  // none of its old cursor's back.
  void ClearCursorTexts();
  // Painting and overlays (map_page_paint.cpp).
  // The question about the cursor still being up, asked at a paint once
  // the cursor has stood for five minutes (map_page_actions.cpp).
  void AskCursorStillUp();
  void DrawMapSurface(tCanvas& c);
  // The newest piece of the recorded trail, into the shown surface: a line
  // from the last trail point, or a small circle there without a fix.
  void DrawTrailPiece();
  void DrawCursor(tCanvas& c);
  void DrawRouteRubberBand(tCanvas& c);
  // The map items of the waypoints beside the route's insertion point.
  void UpdateRouteEndItems();
  // The leg just inserted, into surface, with its two ends marked.
  void DrawNewRouteLeg(const tHandle& surface);
  void DrawPresentPosition(tCanvas& c);
  // The point of the map area a position lies at, for a position at most
  // one view's extent beyond the view on any side.
  bool ProjectNearView(const tMercatorPos& position, tPoint& out) const;
  void DrawRangeRings(tCanvas& c);
  // The cursor strip with the cursor up on a full-width page; else the data
  // strip and the destination box.
  void DrawBottomStrip(tCanvas& c);
  void DrawBacklightIcon(tCanvas& c);
  void DrawDgpsIcon(tCanvas& c);
  void DrawCursorInfoBox(tCanvas& c);
  void DrawExitBox(tCanvas& c);
  void DrawSpeedometer();
  // The cursor and the modes (map_page_keys.cpp).
  // Raises the cursor at the present position (the destination's view
  // centre when the view shows that).
  void RaiseCursor();
  // Raises the cursor again where it last stood, the map centred on it.
  void ReraiseCursor();
  // The cursor's world position from its pixel, then its searches.
  void UpdateCursor();
  // The cursor's texts and searches for settings.cursorPos.
  void RefreshCursorTarget();
  // EXIT released: what the mode does, then the mode ends.
  void EndModeByExit() { OnExit(false); }
  // One range smaller or larger about the cursor (or the centre); a click
  // at the end of the table.
  void ZoomIn();
  void ZoomOut();
  // The actions of ENT in the modes (map_page_actions.cpp).
  void InitReceiverAtCursor();
  void DeleteIconAtCursor();
  void FixDistanceStart();
  void AddCursorPointToRoute();
  static void OnCursorQuestionAnswer(tMapPage& page, int16_t answer);
  // The data strip (map_page_strip.cpp): the child strip of the current
  // window layout's entry, whether it shows a "Dest. Arrow", whether it is
  // a bar (not a side column), and the strip drawn at the page's redraw.
  tDialogRef CreateDataStrip(int32_t placement);
  bool DataStripHasArrow() const;
  bool DataStripIsBar() const;
  void DrawDataStrip();
  // The page's menu items and its item key (map_page_menu.cpp): the
  // entries the page adds to the menu, and WAYPOINT, which opens the menu
  // of the item under the cursor or, while a mode note shows, the point
  // information screen of that item.
  void AddMenuItems();
  void OnItemKey(bool press);

  // ---- the page's parts -----------------------------------------------------------
  tMapViewState viewState;
  tMapCursor cursor;
  tMapDrawingRequests drawing;
  tMapNorthIndicator northIndicator;
  tMapArrowKeys arrows;
  tMapSpeedometer speedometer;

  // ---- the page's state, in the order of the page's record ------------------------
  // 1. the question box's answer
  tMapQuestionCallback questionCallback = nullptr;
  // 3. the speed as received, knots
  float speedKnots = 0;
  // 6.
  tUnitsSettings units;
  // 7. record 29 and 8. record 30 of entry pageIndex
  tMapPageSettings settings;
  tMapPageOptions options;
  // 9. record 32
  map::tMapSettings mapSettings;
  // 10. how positions are written
  positioning::tCoordContext positionFormat;
  // 11. records 31 and 43
  map::tMapOptions mapOptions;
  userdata::tTrailOptions trailOptions;
  // 13. the fix
  tMercatorPos presentPos;
  uint8_t fixValid = 0;
  int16_t headingDegrees = 0;
  double headingRadians = 0;
  int16_t courseDegrees = 0;
  float headingFloat = 0;
  float speedMercator = 0;  // Mercator metres per second
  // 15. the cursor information
  tString positionLine1;
  tString positionLine2;
  tString spareLine;
  tString distanceText;
  tString distanceUnitText;
  tString bearingText;
  // 16. the views asked for and shown
  tMapViewRecord requestView;
  tMapViewRecord shownView;
  // 17. the map area
  int16_t areaWidth = 0;
  int16_t areaHeight = 0;
  tAreaRect areaRect;
  int16_t surfaceWidth = 0;
  int16_t surfaceHeight = 0;
  // A layout value the drawing keeps, cleared at Init.
  int16_t layoutSpare = 0;
  // 19. the entry of records 29 and 30
  uint16_t pageIndex = 0;
  // 20.
  uint8_t blinkPhase = 0;
  // 22. the searches around the cursor
  uint8_t cursorSearchDue = 0;
  uint8_t cursorSearchRunning = 0;
  uint8_t iconFound = 0;
  int16_t iconIndex = -1;
  userdata::tIcon iconRecord;
  uint8_t waypointFound = 0;
  int16_t waypointIndex = -1;
  userdata::tWaypoint foundWaypoint;
  uint8_t trailFound = 0;
  int16_t trailIndex = -1;
  tString trailName;
  tMercatorPos trailPointPos;
  uint8_t itemFound = 0;
  uint8_t itemHasText = 0;
  int32_t itemKind = 0;
  tMercatorPos itemPos;
  tHandle foundItem;
  tString itemText1;
  tString itemText2;
  tString itemText3;
  tString itemInfoText;
  // A highway exit under the cursor: three values and the exit's two texts
  // (its information record joins them with the cursor searches), and
  // what its box shows.
  float exitValues[3] = {0, 0, 0};
  tString exitTexts[2];
  tExitAnswer exitDetails;
  // 23. the map items beside the route's insertion point
  tHandle routeEndItems[2];
  // 24.
  uint8_t positionTextStale = 0;
  uint8_t bearingTextStale = 0;
  // 25.
  uint8_t modeTextShown = 0;
  // 26. the data strip
  tDialogRef dataWindow;
  uint8_t destinationBoxShown = 0;
  // 27. set by UpdateTitle: the frame band, the frame's top and the rows
  // at the top of the map area the cursor stays below
  int16_t frameBand = 0;
  int16_t frameTop = 0;
  int16_t areaTopOffset = 0;
  // 28. the information box's expiry, cleared by every key
  uint8_t infoBoxExpired = 0;
  uint32_t infoBoxStart = 0;
  // 29. reference point to the cursor target
  navigation::tNavLeg cursorLeg;
  double cursorDistance = 0;  // nautical miles
  double cursorBearing = 0;
  // 30.
  uint8_t lastSimulating = 0;
  // 33. layout flags
  uint8_t aviationLayout = 0;
  uint8_t aviationSplit = 0;
  uint8_t itemIsAirport = 0;
  uint8_t stripShown = 0;
  uint8_t drawFrame = 0;
  uint8_t titleShown = 0;
  // 34. the page manager's settings: the first value (Easy Mode in its
  // lowest byte) and the operating mode
  int32_t unitsModeWord0 = 0;
  int32_t unitsMode = 0;
  // 35.
  int32_t layoutGroup = 0;
  int32_t layoutIndex = 0;
  int16_t mapWindowCount = 0;
  // 36. the dialog rectangle as Init found it, and the layout's insets
  tDialogRect savedRect;
  int16_t topInset = 0;
  int16_t bottomInset = 0;
  int16_t leftInset = 0;
  int16_t rightInset = 0;
  int16_t stripHeight = 0;

 private:
  // The drawing requests' parts.
  bool AreaWellInside(int32_t x, int32_t y) const;
  void ComputeRequestView(int32_t n, int32_t s);
  bool ShownDrawingNeedsRequest();
  void ClearSearchResults();
  // The cursor searches' parts.
  bool TakeDueSearch();
  tCursorQuery CursorQuery(int16_t radius) const;
  void StartSearch(tCursorSearch search, const tCursorQuery& query);
  void AppendItemDetails(const tHandle& item);
  // Copies the page manager's settings.
  void CopyPageSettings();
  // The mode's note for MENU, and whether there is one.
  void SetModeNote();
  // PAGES, MENU and the other keys start from a clean key state.
  void ClearKeyState();
  void OnUserDataChanged(bool navigationChanged);
  // The keys' parts (map_page_keys.cpp).
  using tArrow = tMapArrowKeys::tArrow;
  void OnArrow(tArrow arrow, bool press);
  bool CursorNearEdge(tArrow arrow) const;
  void OnZoomKey(bool press, bool zoomIn);
  void Zoom(int32_t step);
  void TakeCursorDown();
  // After the cursor went up or down: the layout, its texts, the fix, its
  // searches and the view, and a new drawing.
  void RedrawForCursor();
  // Counts EXIT releases on the full-screen page: two within a second show
  // the speedometer screen.
  void CountExitForSpeedometer();
  void ShowReturnWindow(bool windowsFlag);
  void RestoreSavedView();
  // The stored cursor's texts cleared, the unit's name in place.
  void ResetCursorTexts();
  // The route action's parts (map_page_actions.cpp).
  bool ChooseRouteWaypoint(tWaypoint& waypoint, int16_t& slot);
  void ShowRouteStoreError(int32_t result);
  void OnRoutePointAdded();
  // Places the cursor on the cursor position of the settings, recentring
  // the map when it would lie too near an edge.
  void PlaceRaisedCursor();
  // The paint's parts.
  // Where the shown surface's pixel (0, 0) lies on the canvas.
  tPoint MapOrigin() const;
  int16_t NorthIndicatorRaise() const;
  void ClearFrameMargins(tCanvas& c);
  // The top-left corner of the layout's active window; false when there is
  // none.
  bool ActiveLayoutWindow(tPoint& topLeft) const;
  void DrawActiveMapLabel(tCanvas& c);
  tMercatorPos CursorTarget() const;
  void DrawViewLine(tCanvas& c, const tMercatorPos& from, const tMercatorPos& to, int style);
  void DrawCursorLines(tCanvas& c, int x, int y);
  void MarkFoundItem(tCanvas& c);
  void DrawWaypointMark(tCanvas& c, const tWaypoint& waypoint);
  void DrawItemHighlighted(tCanvas& c, const tHandle& item);
  // The waypoint of route point n of the edited route; false when there is
  // none.
  bool RouteNeighbour(int16_t point, tWaypoint& waypoint) const;
  void MarkRoutePoint(tCanvas& c, const tWaypoint& waypoint, const tHandle& item);
};

// The speedometer's dial: the scale from 230 to 130 degrees, 0 to 100 in
// steps of 2, a number every 10, and the speed unit's name below.
inline constexpr int32_t kSpeedometerStartAngle = 230;
inline constexpr int32_t kSpeedometerEndAngle = 130;
inline constexpr int32_t kSpeedometerMaximum = 100;
inline constexpr int32_t kSpeedometerTickStep = 2;
inline constexpr int32_t kSpeedometerMajorInterval = 10;
tGaugeSpec SpeedometerGauge(const tString& unitName);

// The factory's maker of the three map windows.
ui::framework::tDialog* MakeMapPage(const ui::framework::tWindowArgs& args);

// The mode's title ("Finding Distance"), empty for mode 0 and a mode
// outside the table.
tString MapModeLabel(int32_t mode, int32_t language);
// "Simulating".
tString MapSimulatingText(int32_t language);
// The note MENU shows instead of the main menu in modes 1, 4, 5 and 6;
// empty in the others.
tString MapModeNote(int32_t mode, int32_t language);

}  // namespace ui::pages
