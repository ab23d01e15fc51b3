#pragma once
// PlotterDrawing: the task that draws the Plotter's own layers of a map
// picture, one queued tPlotJob at a time: 1000 the latitude/longitude grid,
// 1100 the user icons, 1200 the waypoints, 1300 the navigation target and
// its route, 1500 the waypoints the map pages ask to show, 2100 the trails.
// Every job gets exactly one layer done (drawn 0), a cancelled one too; the
// icon and waypoint loops stop early when they see the job cancelled.
//
// The point markers and great-circle legs here are also what the map pages
// draw with.
//
// Context: the PlotterDrawing task (priority 30), below the Plotter. It takes
// the Plotter's mutex only to take a job and to pick the shown waypoints;
// it draws outside it into surfaces that only this job's picture uses until
// its layer done is posted.

#include <cstdint>

#include "graphics/canvas.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "map/layer.h"
#include "map/map_view.h"
#include "map/plotter.h"
#include "map/plotter_ports.h"
#include "navigation/nav_target.h"

namespace map {

inline constexpr uint8_t kPlotterDrawingPriority = 30;
inline constexpr int32_t kPlotterDrawingStackBytes = 10240;

// Trails are read in chunks of this many points.
inline constexpr int16_t kTrailChunkPoints = 1000;
// The grid is left out of views wider than an eighth of the world.
inline constexpr int32_t kGridMaxExtentEast = 4992581;

// ---- Markers and legs ---------------------------------------------------------------------

// Which of a point's marks are shown: map option bytes 6, 7 and 8.
struct tMarkerOptions {
  uint8_t names = 0;
  uint8_t symbols = 0;
  uint8_t distances = 0;
};

// The symbol, the name and the distance from the reference of one point,
// one under the other, when the point lies in the view's margin rectangle;
// moved by the pixel offset and into the perspective picture.
void DrawPointMarker(const tMapView& view, tMarkerOptions options, int32_t language,
                     tCanvas& canvas, tPoint offset, const tWaypoint& point, int imageArgument,
                     const tGeoPos& reference, const tUnitsSettings& units);

// The distance unit's short name (0 mi, 1 nm, 2 km, 3 and 4 ft, 5 m) in a
// UI language (English for one outside 0..10); empty for another unit.
tString DistanceUnitName(int32_t unit, int32_t language);

// A leg split into great-circle pieces: shorter than 25 nm it is one
// segment; else g = 1 + 2 trunc(d / 100) (at least 3) segments of d / g,
// drawn as k = g div 2 points from each end along its own bearing and the
// middle segment between the two innermost points.
inline constexpr int32_t kMaxGreatCircleHalf = 112;
struct tGreatCirclePath {
  double distance = 0;  // nautical miles
  double step = 0;
  double bearingA = 0;  // at A towards B
  double bearingB = 0;  // at B towards A
  int32_t k = 0;        // points from each end; 0: one straight segment
  tGeoPos fromA[kMaxGreatCircleHalf];
  tGeoPos fromB[kMaxGreatCircleHalf];
  int32_t Segments() const { return k == 0 ? 1 : 2 * k + 1; }
};
void PlanGreatCircle(const tGeoPos& a, const tGeoPos& b, tGreatCirclePath& path);

void DrawGreatCircleLine(tPlotJob& job, const tMercatorPos& from, const tMercatorPos& to,
                         int32_t style);
// DrawPointMarker with the job's view, options, language and canvas; the
// reference and units are loaded by the first waypoint that needs them.
void DrawWaypointMarker(tPlotJob& job, const tWaypoint& waypoint);
void DrawRoute(tPlotJob& job, int16_t route, int16_t skipLeg, int32_t style);
void DrawNavigationTarget(tPlotJob& job, const navigation::tNavTarget& target);

// ---- Grid arithmetic ----------------------------------------------------------------------

// The spacing (radians) of spacing table row 0..3 for a target spacing.
double GridSpacing(int32_t table, double target);
// Drops the trailing zero decimals of a grid label of system 0..2, then the
// hemisphere letter and the blanks behind it.
void ShortenGridText(int32_t system, tString& text);
// A view rotation (degrees) as the angle of upright-reading labels,
// -89 .. 90 for rotations 0 .. 359.
int16_t GridLabelAngle(int16_t rotation);

// The grid layer (map option 3; not for views wider than kGridMaxExtentEast).
void DrawGridLayer(tPlotJob& job);

// ---- The task -------------------------------------------------------------------------------

// Fills the job's canvas, options, language and home-only byte.
void PrepareJob(tPlotJob& job);
// Draws the job's layer (PrepareJob first).
void DrawJobLayer(tPlotJob& job, tPlotter& plotter);
void PlotterDrawingTask();

// Component 18: two usage figures that stay 0, and two message codes whose
// handlers do nothing. Nothing starts, addresses or asks it.
class tPlotterUsage {
 public:
  static int16_t GetUsageNow() { return 0; }
  static int16_t GetUsagePeak() { return 0; }
  static void OnMessage(const tMessage&) {}
};

}  // namespace map
