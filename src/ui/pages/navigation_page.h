#pragma once
// tNavigationPage: the page of the page ring that steers the user to the
// active destination, window (0, 3005). Two presentations, chosen by the
// page manager's operating mode at every layout:
// - aviation (mode 2): the course deviation presentation, a compass card
//   turning with the track, the course arrow with its deviation bar and
//   dots, the TO/FROM mark, the bearing pointer, the course and
//   cross-track boxes and the destination line; the left and right arrows
//   set an OBS hold course;
// - any other mode: the rose, two rings turning with the track over a
//   small track-up map of the surroundings drawn by the Plotter (pane 2),
//   with the course line, its scale lines, the bearing pointer, the
//   "Track" and "Bearing" values on top and the "Going To" line.
// Both carry the child data strip and step the CDI scale (the off-course
// alarm distance, settings record 24) with the zoom keys.
//
// The page copies what it shows from the navigation state in one pass
// under the EventGenerator's lock (tNavSnapshot). The small map is drawn
// asynchronously: at most one plot of the page is out at a time, and the
// updates that come meanwhile fold into one that runs when it finishes.
//
// Files: navigation_page.cpp (layout, update, keys, events),
// navigation_page_paint.cpp (the two presentations and the track segment).
//
// Lock: every operation runs under the page's lock (the page manager's
// drawing lock), in the compositor's and the EventGenerator's tasks. The
// navigation state is read under the EventGenerator's recursive lock, held
// only for the copy.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "map/map_view.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/data_field_state.h"
#include "ui/pages/layer.h"
#include "userdata/settings_groups.h"

namespace ui::pages {

inline constexpr int32_t kNavigationPageWindow = 3005;
// The pane of the plot requests and of map records 31 and 32.
inline constexpr int16_t kNavigationMapPane = 2;

// ---- the CDI scale --------------------------------------------------------------------

inline constexpr int kCdiScaleCount = 24;
// In the user's distance unit; the last entry is 9.
extern const double kCdiScaleTable[kCdiScaleCount];

// One zoom key on a scale of shown (the off-course alarm distance in the
// user's unit): the table entry it leads to, or changed false when the
// scale is at that end already (the key only clicks).
struct tCdiScaleStep {
  bool changed = false;
  int16_t index = 0;
  double value = 0;
};
tCdiScaleStep StepCdiScale(double shown, bool zoomIn);

// ---- angles -------------------------------------------------------------------------

// Brought into [0, 2 pi) by whole turns.
double NormaliseAngle(double radians);
// One degree less (left) or more (right), wrapped into [0, 2 pi).
double StepObsCourse(double course, bool right);

// ---- the snapshot ----------------------------------------------------------------------

inline constexpr double kFarAlongTrack = 999999;

struct tNavSnapshot {
  double relBearing = 0;
  double relCourse = 0;
  double deviation = 0;
  double cardRotation = 0;
  double toWaypointPx = kFarAlongTrack;
  double alongTrack = 0;
  tString scaleText;
  tString destinationName;
  uint8_t navigating = 0;
  uint8_t anchorAlarmOn = 0;
  uint8_t manOverboard = 0;
  uint8_t fixValid = 0;
  uint16_t trackDegrees = 0;
  tMercatorPos position;
  uint8_t trailVisible = 0;
  uint8_t trailPointValid = 0;
  uint8_t trailOn = 0;
  tMercatorPos trailStart;
  map::tMapViewPtr mapView;
};

// What a snapshot is taken from: the reading, the destination's name, the
// track converted for the card (magnetic with the magnetic reference).
struct tSnapshotInput {
  tNavigationReading reading;
  tString destinationName;
  double cardTrack = 0;  // radians
  bool deviationPresentation = false;
  int16_t cardDiameter = 0;
  float deviationLimit = 0;
  double unitFactor = 1;
};
// The snapshot's navigation values (its map view and trail fields stay).
void FillNavSnapshot(const tSnapshotInput& in, tNavSnapshot& out);

// ---- the small map ----------------------------------------------------------------------

struct tSmallMapExtent {
  bool offPlot = false;
  int32_t east = 185;  // Mercator metres across the map
  int32_t north = 0;   // and down it
};
// The extents of a map of width x height pixels showing 4 x scale
// nautical miles across about position. A position beyond the map's
// latitude limit (the map page's), a scale of 0 (or one that is not a
// number) and a map under 2 pixels either way draw no map.
tSmallMapExtent SmallMapExtent(const tMercatorPos& position, double scale, int16_t width,
                               int16_t height);

// ---- the layout -------------------------------------------------------------------------

struct tNavRect {
  int16_t left = 0;
  int16_t top = 0;
  int16_t width = 0;
  int16_t height = 0;
};
struct tNavLayout {
  int16_t radius = 0;
  int16_t centreOffsetY = 0;
  int16_t destinationTextY = 0;
  int16_t cardDiameter = 0;
  float deviationLimit = 0;
  tPoint markOffsets[3];  // top, side, diagonal
  tNavRect mapRect;
};
// Steps 3 to 7 of the layout for a page of width x height at (left, top)
// (height already the strip's top in the rose), with font 11 h11 high.
tNavLayout ComputeNavLayout(bool deviationPresentation, bool navigating, int16_t left,
                            int16_t top, int16_t width, int16_t height, int16_t h11);

// ---- what the page asks of the unit ------------------------------------------------------

// The OBS state and course at the Navigation service, and the two message
// boxes of the OBS hold. The unit's services answer unless a test binds
// its own.
class tNavigationPageServices {
 public:
  virtual void GetObsState(uint8_t& on, double& course) = 0;
  virtual void SetObsCourse(double course) = 0;
  // The question whether to turn OBS hold on (its answer comes through the
  // page's OnChildResult), or without a destination the error; false when
  // no box could be shown.
  virtual bool OpenObsBox(ui::framework::tDialog& page, bool question) = 0;

 protected:
  ~tNavigationPageServices() = default;
};
void SetNavigationPageServices(tNavigationPageServices* services);
tNavigationPageServices& NavigationPageServices();

// The fixed texts of the OBS boxes.
inline constexpr const char* kObsQuestionText = "Do you want to turn on the OBS hold feature?";
inline constexpr const char* kObsErrorText =
    "You must setup navigation before using the OBS hold feature.";

// The page's UI texts.
enum class tNavText { kGoingTo, kGoingHome, kTrack, kBearing, kCourse, kObs, kCrossTrack };
tString NavigationPageText(tNavText text, int32_t language);

// The card's label i (0 .. 35, every 10 degrees from north) in the
// language; empty between the labels.
tString CompassLabel(int i, int32_t language);

class tNavigationPage final : public ui::framework::tDialog {
 public:
  explicit tNavigationPage(const ui::framework::tWindowArgs& args);
  ~tNavigationPage() override;

  // The OBS question's answer.
  void OnChildResult(int16_t result) override;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;
  void OnZoomInKey(bool press) override;
  void OnZoomOutKey(bool press) override;
  // The page menu's entries, then the strip's.
  void OnActivate() override;
  // The layout and the reload (also event 51 and Refresh).
  void OnUpdate() override;
  // The zoom keys repeat every 200 ms, left and right every 100 ms.
  void SetupKeyRepeat() override;
  void Init() override;
  // Gives up the plot and the surface and leaves the plot tracker.
  void OnHide() override;
  void Paint() override;
  void OnSystemEvent(int32_t type) override;

  // ---- the page's parts -------------------------------------------------------
  void Layout();
  void Update();
  // Under the EventGenerator's lock: the snapshot into pending and the
  // scale (nautical miles).
  double TakeSnapshot();
  // The surface made when missing; the next update submits a plot.
  void WantPlot();
  void OnPlotIdle();
  void OnPlotProgress();
  void OnPlotDone();
  void StepScale(bool zoomIn);
  void StepObs(bool right, bool press);
  void ReadObsState();
  bool DeviationPresentation() const { return operatingMode == ui::framework::kAviationMode; }
  // The presentations (navigation_page_paint.cpp).
  void PaintDeviation(tCanvas& c);
  void PaintRose(tCanvas& c);
  void DrawCentre(tCanvas& c, int cx, int cy);
  void DrawTrackSegment();

  // ---- the page's state, in order ----------------------------------------------
  uint8_t obsOn = 0;
  double obsCourse = 0;
  uint8_t landscape = 0;
  int16_t scaleIndex = 0;
  tUnitsSettings units;
  userdata::tTrailOptions trailOptions;
  uint8_t newPlotWanted = 0;
  uint8_t plotSubmitted = 0;
  uint8_t mapReady = 0;
  uint8_t updateRequested = 0;
  uint8_t plotOutstanding = 0;
  uint8_t mapShown = 0;
  uint16_t plotRequestId = 0;
  tHandle mapSurface;
  tNavSnapshot pending;
  tNavSnapshot shown;
  tNavRect mapRect;
  tDialogRef dataStrip;
  int16_t cardRadiusX = 0;
  int16_t cardRadiusY = 0;
  int16_t cardDiameter = 0;
  int16_t cardDiameterY = 0;
  int16_t centreOffsetY = 0;
  float deviationLimit = 0;
  tPoint markOffsets[3];
  int16_t destinationTextY = 0;
  uint8_t offPlot = 0;
  // The CDI scale (nautical miles) of the last snapshot.
  double scaleNm = 0;
  int16_t savedWidth = 0;
  int16_t savedHeight = 0;
  // The page manager's settings, read at every layout.
  int32_t operatingMode = ui::framework::kLandMode;
  uint8_t easyMode = 0;
  // The OBS question box is open.
  uint8_t questionOpen = 0;
};

// The factory's maker of window (0, 3005).
ui::framework::tDialog* MakeNavigationPage(const ui::framework::tWindowArgs& args);

}  // namespace ui::pages
