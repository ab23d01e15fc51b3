/*
 * Draws one Plotter layer at a time in a task of its own and answers each job with a layer-done
 * message. The task drains the job queue, and for each job attaches the canvas to the work
 * surface, loads the options and runs the one drawer its layer number selects. The drawers share
 * the job as their state: its view, canvas, options and cached reference position. Stored
 * waypoints, routes and trails are read through one data port, while map and page settings come
 * from the settings store. Routes and the active leg are cut into great-circle pieces, and
 * waypoints on several layers go through one marker routine.
 */
#include "map/plotter_drawing.h"

#include <algorithm>
#include <cmath>

#include "kernel/settings_store.h"
#include "kernel/unit_factors.h"
#include "map/map_settings.h"
#include "navigation/nav_leg.h"
#include "positioning/coord_settings.h"
#include "ui/framework/page_manager.h"

namespace map {

namespace {

// Colours of the layers (logical colours of the scheme) and raw slot values.
enum : int {
  kMarkerTextColour = 65,
  kMarkerBoxColour = 66,
  kRouteColour = 44,
  kActiveLegColour = 43,
  // Passed to SetColorValue as a raw slot value, whereas the colours above go through SetColor as
  // logical colours.
  kOpaqueGap = 255,
};
inline constexpr int kMarkerFont = 10;
inline constexpr int kLineStyleRoute = 1;
inline constexpr int kLineStyleSolid = 2;
inline constexpr int kLineStyleDashed = 5;
inline constexpr int kLineStylePattern = 6;
inline constexpr int kOriginImage = 120;
inline constexpr int kTrailCircleRadius = 3;
inline constexpr int kTrailCircleStyle = 2;
inline constexpr int kMarkerRowPixels = 12;
inline constexpr uint16_t kSolidTrail = 0xFFFF;

tPlotterPorts gPorts;

// The port is looked up on each call, so ports set later take effect at the next read. With no
// data port set, the stored data is used.
tPlotterData& Data() {
  return gPorts.data ? *gPorts.data : StorePlotterData();
}

// DrawPointMarker selects just its font, so a layer that draws waypoint markers calls this first
// to set the text colours and the image list.
void MarkerColours(tCanvas& canvas) {
  canvas.SetColor(kSlotText, kMarkerTextColour);
  canvas.SetColor(kSlotTextBox, kMarkerBoxColour);
  canvas.SelectImageList(0);
}

// The screen point of a world point inside the margin rectangle.
bool InView(const tMapView& view, const tMercatorPos& p, tPoint& out) {
  return view.WorldToScreenClipped(p, out);
}

// The clipped ends in sa and sb are used only when LineToScreen succeeds; otherwise the segment is
// dropped.
void DrawSegment(tPlotJob& job, const tMercatorPos& a, const tMercatorPos& b, int32_t style) {
  tPoint sa, sb;
  if (job.view.LineToScreen(a, b, sa, sb))
    job.canvas.DrawLine(sa.x, sa.y, sb.x, sb.y, style, false, 0);
}

void DrawImageAtWorld(tPlotJob& job, const tMercatorPos& p, int image) {
  tPoint s;
  if (InView(job.view, p, s)) {
    job.canvas.DrawImage(s.x, s.y, image, tImagePlace::kAnchor, tImageHalo::kNone);
  }
}

// A route point's waypoint, unless it stands for a map item; a temporary
// route's points are drawn without names.
void DrawRoutePoint(tPlotJob& job, tWaypoint& waypoint, bool temporary) {
  if (waypoint.flags == 2) return;
  // The name is cleared in the caller's copy, not in the stored waypoint, so callers must not need
  // the name afterwards.
  if (temporary) waypoint.name.Clear();
  DrawWaypointMarker(job, waypoint);
}

// Goes from route point to waypoint slot to waypoint. If the first lookup fails the second is not
// tried, so the starting slot of -1 is not looked up.
bool RouteWaypoint(int16_t route, int16_t n, tWaypoint& waypoint) {
  int16_t slot = -1;
  return Data().GetRoutePoint(route, n, slot) == 0 && Data().GetWaypoint(slot, waypoint) == 0;
}

// ---- the layers -------------------------------------------------------------------------

void DrawIcons(tPlotJob& job) {
  if (!job.options[kShowIcons]) return;
  job.canvas.SelectImageList(0);
  int16_t count = 0;
  if (Data().GetIconCount(count) != 0) return;
  // A job cancelled part way stops here before its next icon; the task still posts its layer done.
  // An icon that cannot be read is skipped and the rest are drawn.
  for (int16_t n = 0; n < count && !job.cancelled; ++n) {
    tIcon icon;
    if (Data().GetIcon(n, icon) == 0) DrawImageAtWorld(job, icon.position, icon.symbol);
  }
}

void DrawWaypoints(tPlotJob& job) {
  if (!job.options[kShowWaypoints]) return;
  MarkerColours(job.canvas);
  tWaypoint waypoint;
  // In home-only mode the home waypoint is the whole layer, and the stored list is not walked.
  if (job.homeOnly) {
    if (Data().FindHomeWaypoint(job.language, waypoint) == 0) DrawWaypointMarker(job, waypoint);
    return;
  }
  int16_t count = 0;
  if (Data().GetWaypointCount(count) != 0) return;
  for (int16_t n = 0; n < count && !job.cancelled; ++n) {
    int16_t slot = -1;
    if (Data().GetWaypointSlot(n, slot) != 0 || Data().GetWaypoint(slot, waypoint) != 0) continue;
    // Waypoints that stand for map items are the map database's to draw.
    if (waypoint.flags == 0) DrawWaypointMarker(job, waypoint);
  }
}

void DrawNavigation(tPlotJob& job) {
  if (!job.options[kShowNavigation]) return;
  tMapPageSettings page;
  LoadMapPageSettings(job.pane, page);
  // A window opened to find something shows it without the navigation.
  if (page.mode == kMapModeFind) return;
  MarkerColours(job.canvas);
  // A window editing or viewing a route shows that route; while editing,
  // without the leg that the next point goes into.
  if (page.mode == kMapModeRoute || page.mode == kMapModeViewRoute) {
    job.canvas.SetColor(kSlotColor, kRouteColour);
    // Leg i joins point i - 1 to point i, so an insert index of 2 leaves out the line from point 1
    // to point 2. Legs start at 1, so -1 leaves out none.
    const int16_t skipLeg = page.mode == kMapModeRoute ? page.routeInsertIndex : int16_t{-1};
    DrawRoute(job, page.routeIndex, skipLeg, kLineStyleRoute);
    return;
  }
  // Record 27 through the settings seam, as the map's own records: the
  // drawing only looks, nothing is stored back.
  navigation::tNavTarget target;
  LoadSettingsRecordWith(navigation::kNavTargetRecord,
                         [&](tStream& s) { navigation::ReadNavTarget(s, target); });
  if (!target.navigating) return;
  if (target.following) {
    job.canvas.SetLinePattern(0x1F1F1F1F, 32);
    job.canvas.SetColor(kSlotColor, kRouteColour);
    job.canvas.SetColorValue(kSlotGap, kOpaqueGap);
    // With the first-leg flag the active leg starts at the from position,
    // not at a route point: no route leg is its double.
    DrawRoute(job, target.route, target.firstLeg ? int16_t{-1} : target.leg, kLineStyleDashed);
  }
  // Comes after the route so that the active leg and its end markers lie on top of it.
  DrawNavigationTarget(job, target);
}

void DrawShownWaypoints(tPlotJob& job, tPlotter& plotter) {
  {
    // SetShownItems may replace the list from another task, so the slots in view are copied under
    // the mutex. Drawing then works from the copy with the mutex free, and does not hold up the
    // Plotter or its clients.
    tMutexGuard guard(plotter.Mutex());
    const int16_t count = plotter.ShownCountLocked();
    const tShared<int16_t>& slots = plotter.ShownSlotsLocked();
    job.shownCount = 0;
    job.shownSlots.Reset();
    if (count > 0 && slots) {
      job.shownSlots.Assign(HeapNewArray<int16_t>(count));
      // If the allocation fails, shownCount stays 0 and the layer draws nothing.
      if (job.shownSlots) {
        const tViewRect& m = job.view.marginRect;
        for (int16_t i = 0; i < count; ++i) {
          tWaypoint waypoint;
          if (Data().GetWaypoint(slots[i], waypoint) != 0) continue;
          tMercatorPos p = waypoint.position;
          // The margin rectangle is in view coordinates, so a copy of the position is converted
          // before the comparison. Points exactly on the edge are kept.
          job.view.WorldToView(p);
          if (p.northing < m.northMin || p.northing > m.northMax || p.easting < m.eastMin ||
              p.easting > m.eastMax) {
            continue;
          }
          // shownCount grows by at most one per slot read, so it cannot pass the count the array
          // was allocated for.
          job.shownSlots[job.shownCount++] = slots[i];
        }
      }
    }
  }
  MarkerColours(job.canvas);
  for (int16_t i = 0; i < job.shownCount; ++i) {
    tWaypoint waypoint;
    // Only slots were kept, so the waypoint is read again; one that can no longer be read is
    // skipped.
    if (Data().GetWaypoint(job.shownSlots[i], waypoint) == 0) DrawWaypointMarker(job, waypoint);
  }
}

void Circle(tPlotJob& job, const tMercatorPos& p) {
  tPoint s;
  if (InView(job.view, p, s))
    job.canvas.DrawCircle(s.x, s.y, kTrailCircleRadius, kTrailCircleStyle);
}

// Lines join connected points and circles mark the ends of each unbroken run. With five points and
// a break before point 3, lines run 0-1, 1-2 and 3-4, and circles go on 0, 2 and 3, plus 4 unless
// the trail is active.
void DrawTrail(tPlotJob& job, int16_t slot, bool active) {
  uint8_t shown = 0;
  if (Data().GetTrailVisible(slot, shown) != 0 || !shown) return;
  uint16_t pattern = kSolidTrail;
  uint8_t colour = 0;
  Data().GetTrailStyle(slot, pattern, colour);
  int32_t style = kLineStyleSolid;
  // A pattern with all 16 bits set takes the plain solid style; any other is loaded into the
  // canvas and needs the pattern style.
  if (pattern != kSolidTrail) {
    job.canvas.SetLinePattern(pattern, 16);
    style = kLineStylePattern;
  }
  job.canvas.SetColorValue(kSlotColor, colour);
  job.canvas.SetColorValue(kSlotFill, colour);
  job.canvas.SetColorValue(kSlotGap, kOpaqueGap);
  int16_t total = 0;
  if (Data().GetTrailPointCount(slot, total) != 0) return;
  tPointList chunk;
  tMercatorPos last;
  bool any = false;
  // The 32-bit start lets the last step go beyond the 16-bit range without overflowing. It stays
  // below total inside the loop, so narrowing it for the call loses nothing.
  for (int32_t start = 0; start < total; start += kTrailChunkPoints) {
    const int16_t want = static_cast<int16_t>(std::min<int32_t>(kTrailChunkPoints, total - start));
    if (Data().GetTrailPoints(slot, static_cast<int16_t>(start), want, chunk) != 0) break;
    const int16_t n = chunk.Count();
    if (n <= 0) break;
    const tMercatorPos first = chunk.At(0);
    if (!any) {
      Circle(job, first);
    } else if (chunk.IsConnected(0)) {
      tPoint a, b;
      // A joining line whose ends fall on the same pixel is left out.
      if (job.view.LineToScreen(last, first, a, b) && (a.x != b.x || a.y != b.y)) {
        job.canvas.DrawLine(a.x, a.y, b.x, b.y, style, false, 0);
      }
    } else {
      Circle(job, first);
      Circle(job, last);
    }
    for (int16_t i = 1; i < n; ++i) {
      if (chunk.IsConnected(i)) {
        DrawSegment(job, chunk.At(i - 1), chunk.At(i), style);
      } else {
        Circle(job, chunk.At(i));
        Circle(job, chunk.At(i - 1));
      }
    }
    last = chunk.At(n - 1);
    any = true;
  }
  // An active trail gets no circle at its last point, so its end stays open.
  if (!active && any) Circle(job, last);
}

void DrawTrails(tPlotJob& job) {
  if (!job.options[kShowTrails]) return;
  int16_t active = -1;
  Data().LoadActiveTrail(active);
  int16_t count = 0;
  // A failed count is treated as no trails instead of returning, so the active trail can still be
  // drawn below.
  if (Data().GetTrailCount(count) != 0) count = 0;
  // Without a second destination that surface is empty and nothing is drawn.
  if (job.options[kTrailsOnSecondWork]) job.canvas.Attach(job.secondWork);
  // Home-only mode and pane 2 show no trail but the active one. The loop passes over the active
  // trail because it is drawn last, on top of the others.
  if (!job.homeOnly && job.pane != 2) {
    for (int16_t n = 0; n < count; ++n) {
      int16_t slot = -1;
      if (Data().GetTrailSlot(n, slot) != 0 || slot == active) continue;
      DrawTrail(job, slot, false);
    }
  }
  if (active >= 0) DrawTrail(job, active, true);
}

}  // namespace

// ---- ports ------------------------------------------------------------------------------

void SetPlotterPorts(const tPlotterPorts& ports) {
  gPorts = ports;
}

tPlotterPorts GetPlotterPorts() {
  return gPorts;
}

// ---- markers ----------------------------------------------------------------------------

tString DistanceUnitName(int32_t unit, int32_t language) {
  // Rows: the units; columns: English and the languages that differ.
  static const char* const kEnglish[] = {"mi", "nm", "km", "ft", "ft", "m"};
  // The eighth language's: ми, мм, км, фт, фт, м.
  static const char* const kEighth[] = {"|1|\xEC\xE8", "|1|\xEC\xEC", "|1|\xEA\xEC",
                                        "|1|\xF4\xF2", "|1|\xF4\xF2", "|1|\xEC"};
  // Both tables have exactly six rows, so this check keeps the index inside them; any other unit
  // gives an empty name.
  if (unit < 0 || unit > 5) return tString();
  const char* text = kEnglish[unit];
  if (language == 7) {
    text = kEighth[unit];
  } else if (unit == 1) {
    // Languages not tested here keep the English text. Language 5, for example, gets "sm" for unit
    // 1 and "fod" for units 3 and 4, but still "km" for unit 2.
    if (language == 1) text = "Nm";
    if (language == 2 || language == 9) text = "zm";
    if (language == 5) text = "sm";
  } else if (unit == 3 || unit == 4) {
    if (language == 5) text = "fod";
    if (language == 9) text = "vt";
  }
  return tString::FromText(text);
}

// Stacks the parts that are switched on downwards from the point. With all three on, the symbol is
// at y, the name at y + 12 and the distance at y + 24; without the symbol the name is at y and the
// distance at y + 12. Clipping tests the point itself, before the offset is added.
void DrawPointMarker(const tMapView& view, tMarkerOptions options, int32_t language,
                     tCanvas& canvas, tPoint offset, const tWaypoint& point, int imageArgument,
                     const tGeoPos& reference, const tUnitsSettings& units) {
  tPoint p;
  if (!view.WorldToScreenClipped(point.position, p)) return;
  p.x = static_cast<int16_t>(p.x + offset.x);
  p.y = static_cast<int16_t>(p.y + offset.y);
  view.ProjectScreenPoint(p);
  int flags = 0x403;
  if (options.symbols) {
    canvas.DrawImage(p.x, p.y, point.symbol, tImagePlace::kAnchor,
                     imageArgument ? tImageHalo::kRing : tImageHalo::kNone);
    p.y = static_cast<int16_t>(p.y + kMarkerRowPixels);
    flags = 0xC01;
  }
  if (options.names) {
    canvas.SelectFont(kMarkerFont);
    canvas.DrawText(p.x, p.y, point.name, flags, 0);
    p.y = static_cast<int16_t>(p.y + kMarkerRowPixels);
  }
  if (options.distances) {
    const tGeoPos at = MercatorToGeo(point.position);
    const double nm = navigation::GreatCircleDistanceNm(reference.latitude, reference.longitude,
                                                        at.latitude, at.longitude);
    // The great-circle distance is in nautical miles, and the unit factor turns it into the user's
    // unit before the unit name is added.
    tString text = FormatNumber(nm * UnitFactor(units.distance), 4, 2);
    text.Append(DistanceUnitName(units.distance, language));
    canvas.SelectFont(kMarkerFont);
    canvas.DrawText(p.x, p.y, text, flags, 0);
  }
}

void DrawWaypointMarker(tPlotJob& job, const tWaypoint& waypoint) {
  // Reference position and units are loaded at the first marker that needs them and kept in the
  // job. Later markers of the layer reuse them, and a layer without distances never reads them.
  if (job.options[kShowDistances] && !job.referenceLoaded) {
    Data().LoadLastPosition(job.reference);
    LoadUnitsSettings(job.units);
    job.referenceLoaded = 1;
  }
  const tMarkerOptions options{job.options[kShowNames], job.options[kShowSymbols],
                               job.options[kShowDistances]};
  DrawPointMarker(job.view, options, job.language, job.canvas, tPoint{}, waypoint, 0, job.reference,
                  job.units);
}

// ---- legs and routes ------------------------------------------------------------------------

void PlanGreatCircle(const tGeoPos& a, const tGeoPos& b, tGreatCirclePath& path) {
  navigation::tNavLeg leg;
  leg.position = a;
  leg.SetDestination(b);
  leg.PrepareTrig();
  leg.ComputeDistance();
  leg.ComputeBearing();
  leg.ComputeReverseBearing();
  path.distance = leg.distance;
  path.bearingA = leg.bearingToDestination;
  path.bearingB = leg.bearingFromDestination;
  path.k = 0;
  path.step = path.distance;
  // Written as a negated test so that a NaN distance also leaves k at 0, which callers draw as one
  // straight segment.
  if (!(path.distance >= 25.0)) return;
  int32_t g = 1 + 2 * static_cast<int32_t>(std::trunc(path.distance / 100.0));
  // At least 3 pieces, so 60 miles gives steps of 20 with k of 1. The upper bound keeps k within
  // kMaxGreatCircleHalf, and both bounds are odd, so g stays odd.
  g = std::clamp<int32_t>(g, 3, 2 * kMaxGreatCircleHalf + 1);
  path.step = path.distance / g;
  path.k = g / 2;
  for (int32_t i = 0; i < path.k; ++i) {
    path.fromA[i] = a;
    // ProjectGeo moves the point in place, so each one starts as a fresh copy of the end.
    // Projecting from the end each time keeps that end's bearing valid and does not add up errors
    // from point to point.
    ProjectGeo(path.fromA[i], (i + 1) * path.step, path.bearingA);
    path.fromB[i] = b;
    ProjectGeo(path.fromB[i], (i + 1) * path.step, path.bearingB);
  }
}

void DrawGreatCircleLine(tPlotJob& job, const tMercatorPos& from, const tMercatorPos& to,
                         int32_t style) {
  tGreatCirclePath path;
  PlanGreatCircle(MercatorToGeo(from), MercatorToGeo(to), path);
  if (path.k == 0) {
    DrawSegment(job, from, to, style);
    return;
  }
  tMercatorPos previousA = from;
  tMercatorPos previousB = to;
  // Works inwards from both ends at once, then the last segment joins the two halves. With k of 2
  // that makes five segments, and the outer ones start exactly at the given positions.
  for (int32_t i = 0; i < path.k; ++i) {
    const tMercatorPos pa = GeoToMercator(path.fromA[i]);
    const tMercatorPos pb = GeoToMercator(path.fromB[i]);
    DrawSegment(job, previousA, pa, style);
    DrawSegment(job, previousB, pb, style);
    previousA = pa;
    previousB = pb;
  }
  DrawSegment(job, previousA, previousB, style);
}

void DrawRoute(tPlotJob& job, int16_t route, int16_t skipLeg, int32_t style) {
  int16_t count = 0;
  uint8_t temporary = 0;
  if (Data().GetRoutePointCount(route, count) != 0 || count <= 0) return;
  Data().IsRouteTemporary(route, temporary);
  tWaypoint previous;
  if (!RouteWaypoint(route, 0, previous)) return;
  for (int16_t i = 1; i < count; ++i) {
    tWaypoint current;
    // An unreadable point ends the route here; the last point that was read still gets its marker.
    if (!RouteWaypoint(route, i, current)) break;
    if (i != skipLeg) DrawGreatCircleLine(job, previous.position, current.position, style);
    // The marker of a point is drawn after both legs that meet there, so the lines do not cover
    // it. The last point has no leg after it and gets its marker after the loop.
    DrawRoutePoint(job, previous, temporary != 0);
    previous = current;
  }
  DrawRoutePoint(job, previous, temporary != 0);
}

void DrawNavigationTarget(tPlotJob& job, const navigation::tNavTarget& target) {
  const tMercatorPos from = GeoToMercator(target.from);
  const tMercatorPos to = GeoToMercator(target.to);
  uint8_t temporary = 0;
  if (target.following) Data().IsRouteTemporary(target.route, temporary);
  const bool manOverboard = target.goToPoint && target.kind == 0 && target.noSteering;
  // With an anchor target or the man-overboard combination, the leg line and its origin are left
  // out and only the destination is drawn.
  if (!target.anchor && !manOverboard) {
    job.canvas.SetLinePattern(0x33333333, 32);
    job.canvas.SetColor(kSlotColor, kActiveLegColour);
    job.canvas.SetColorValue(kSlotGap, kOpaqueGap);
    DrawGreatCircleLine(job, from, to, kLineStyleDashed);
    tWaypoint origin;
    // The leg starts at route point leg - 1 only when there is such a point and the first-leg flag
    // is clear; otherwise the origin image goes at the from position. For a followed route this
    // repeats a marker that the leg line has just crossed.
    if (target.following && target.leg != 0 && !target.firstLeg) {
      if (RouteWaypoint(target.route, static_cast<int16_t>(target.leg - 1), origin)) {
        DrawRoutePoint(job, origin, temporary != 0);
      }
    } else {
      DrawImageAtWorld(job, from, kOriginImage);
    }
  }
  tWaypoint destination;
  if (target.following) {
    if (RouteWaypoint(target.route, target.leg, destination)) {
      DrawRoutePoint(job, destination, temporary != 0);
    }
  } else if (!target.goToPoint) {
    // A target that is not a go-to point has no waypoint to read, so its own symbol is drawn at
    // the to position.
    DrawImageAtWorld(job, to, target.symbol);
  } else if (target.kind == 0) {
    if (Data().GetWaypoint(target.waypointSlot, destination) == 0) {
      DrawWaypointMarker(job, destination);
    }
  }
}

// ---- the task -------------------------------------------------------------------------------

void PrepareJob(tPlotJob& job) {
  job.canvas.Attach(job.work);
  tMapOptions options;
  LoadMapOptions(job.pane, options);
  // job.options holds nine bytes, so options.bytes must not grow beyond that without widening the
  // job's array too.
  std::copy(std::begin(options.bytes), std::end(options.bytes), job.options);
  job.language = LoadUiLanguage();
  // Starting from the defaults gives a defined easyMode even where the record does not supply one.
  ui::framework::tPageSettings page = ui::framework::DefaultPageSettings();
  LoadSettingsRecordWith(ui::framework::kPageSettingsRecord,
                         [&](tStream& s) { ui::framework::ReadPageSettings(s, page); });
  job.homeOnly = page.easyMode;
}

void DrawJobLayer(tPlotJob& job, tPlotter& plotter) {
  switch (job.layerNumber) {
    case kGridLayer:
      DrawGridLayer(job);
      break;
    case kIconLayer:
      DrawIcons(job);
      break;
    case kWaypointLayer:
      DrawWaypoints(job);
      break;
    case kNavigationLayer:
      DrawNavigation(job);
      break;
    case kShownWaypointLayer:
      DrawShownWaypoints(job, plotter);
      break;
    case kTrailLayer:
      DrawTrails(job);
      break;
    // An unknown layer number draws nothing, but the task still answers for it, so the Plotter is
    // not left waiting.
    default:
      break;
  }
}

void PlotterDrawingTask() {
  if (!gPlotter.Built()) return;
  tPlotter& plotter = *gPlotter;
  for (;;) {
    plotter.JobEvent().Wait();
    // One wake may stand for several queued jobs, so the queue is emptied before waiting again.
    for (tPlotJobRef job = plotter.TakeJob(); job; job = plotter.TakeJob()) {
      PrepareJob(*job);
      DrawJobLayer(*job, plotter);
      // The canvas and both surface handles are let go before the answer is posted, because the
      // Plotter goes on with the picture as soon as the layer is done.
      job->canvas = tCanvas();
      job->work = tHandle();
      job->secondWork = tHandle();
      tMessageRef done(new (std::nothrow) tLayerDoneMessage(job->jobNumber, job->layerNumber, 0));
      if (done) PostMail(job->replyAddress, done, kPlotPostTimeoutMs);
    }
  }
}

}  // namespace map
