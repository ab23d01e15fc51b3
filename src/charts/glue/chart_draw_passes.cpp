/*
 * Draws a chart for a map window in passes that share one chart surface and a kernel context.
 * ChartStartDraw has to come first: it picks the cell and level, sets the view transform and turns
 * off layers unsuited to the scale, and the later passes read these from the context and the
 * window. The second generation is then drawn by ChartDrawMainPass alone, the first by the coast,
 * contour, names and symbol passes in turn. Layers are drawn on a raster, from which
 * ChartCopyVisible brings over the part under the window. The engine mutex is held throughout a
 * pass.
 */
#include "charts/glue/chart_draw_passes.h"

#include <algorithm>
#include <cmath>

#include "charts/glue/chart_catalogue.h"
#include "charts/glue/chart_choice.h"
#include "charts/glue/chart_data_port.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_layer_switches.h"
#include "charts/glue/chart_mount.h"
#include "charts/glue/chart_names.h"
#include "charts/glue/chart_nav_aids.h"
#include "charts/glue/chart_port_symbols.h"
#include "charts/glue/chart_strokes.h"
#include "charts/glue/chart_view_setup.h"
#include "charts/glue/chart_window.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/area_fill.h"
#include "charts/kernel/area_fill_budget.h"
#include "charts/kernel/chart_copy.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_fill.h"
#include "charts/kernel/chart_labels.h"
#include "charts/kernel/chart_layer_objects.h"
#include "charts/kernel/chart_layers.h"
#include "charts/kernel/chart_projection.h"
#include "charts/kernel/map_conversions.h"
#include "charts/kernel/point_objects.h"
#include "kernel/position.h"

namespace charts::glue {

using kernel::ChartPoint;
using kernel::ChartStatus;
using kernel::IsChartError;
using kernel::kChartOk;

namespace {

// Dash pattern 0: its first byte dashes four pixels on, four off; the pen's
// sub-patterns 1..5 select the bytes after it.
constexpr uint8_t kDashPattern0[] = {0x0F, 0x99, 0x49, 0xCC, 0x0F, 0x00};
constexpr int32_t kDashPatternWidth = 8;
constexpr int32_t kDashPatternHeight = 1;
constexpr int32_t kDashPatternBytes = 1;

// First generation: the chart's water and its frame; the second
// generation's background.
constexpr int32_t kChart2Background = 15;
constexpr int32_t kContourColour = 4;
constexpr int32_t kNamesColour = 0;
constexpr int32_t kNamesBackground = 15;

bool SecondGeneration(const ChartKernelContext* c) {
  return c->generation == kChartGeneration2;
}

// The slot indexes the per-window tables, such as the overzoom flags and the layer switches, so it
// is checked before they are touched.
bool ValidSlot(int32_t slot) {
  return slot >= 0 && slot < map::kMapSlotCount;
}

ChartPassRenderer PassRendererOf(const map::tMapRenderer& r) {
  return ChartPassRenderer{r.workSurface, r.onBackground, r.copyEachPass};
}

// The flag is set by ChartSetUpView when the cell's shift exceeds the chosen level. The background
// and the first-generation layers are then left undrawn; ChartDrawMainPass does not ask.
bool Hidden(const ChartObjectPass& pass) {
  return pass.renderer->Database().overzoom[pass.renderer->slot];
}

// A chart point as a pixel of the context's map.
bool ChartToPixel(const ChartKernelContext* c, ChartPoint point, ChartPoint* pixel) {
  // A failed first conversion skips the second, so the pixel may be used only when the result is
  // true.
  ChartPoint cell{};
  if (SecondGeneration(c)) {
    return !IsChartError(kernel::MapChartToCell2(&c->map2, &point, &cell)) &&
           !IsChartError(kernel::MapCellToPixel2(&c->map2, &cell, pixel));
  }
  return !IsChartError(kernel::MapChartToCell(&c->map1, &point, &cell)) &&
         !IsChartError(kernel::MapCellToPixel(&c->map1, &cell, pixel));
}

// Where the view's rotation centre lies on the screen, y from the bottom.
ChartPoint ViewOriginOnScreen(const map::tMapView& view) {
  const graphics::tPoint32 s = ChartViewOriginOnScreen(view);
  // The screen counts rows from the top, the chart raster from the bottom: on a screen of 240
  // rows, row 0 becomes 239 and row 239 becomes 0.
  return ChartPoint{s.x, view.screenSize.y - s.y - 1};
}

// One pass for a renderer: the engine mutex, the slot's switches, the
// renderer's context and the chart surface; the surface is released and the
// context's stream slot reset when it ends. `body` runs only once the
// surface is prepared.
template <class Body>
void RunPass(map::tMapRenderer& r, ChartPrepare mode, Body body) {
  // Tested before the lock, because the mutex itself lives in the glue object.
  if (!gChartGlue.Built() || !ValidSlot(r.slot)) return;
  ::kernel::tMutexGuard guard(gChartGlue->engineMutex);
  ChartKernelContext* c = GetChartContext(r.chartIndex);
  if (c == nullptr) return;
  ChartObjectPass pass;
  pass.renderer = &r;
  pass.context = c;
  pass.surface = &gChartGlue->pass.chart;
  // These already lack the layers that ChartSetUpView turned off for the scale, so ChartStartDraw
  // must have run for the picture.
  pass.switches = ChartWindow(r.slot).switches;
  if (ChartPrepareSurface(PassRendererOf(r), mode)) {
    body(pass);
    ChartReleaseSurface();
  }
  // Reached even when the surface could not be prepared, so the slot's chart file does not stay
  // open between passes.
  ChartStreamReset(static_cast<int16_t>(ChartContextSlot(c)));
}

bool SkippedLayerClass(int32_t layerClass) {
  for (const auto& range : kSkippedLayerClasses) {
    // Both ends of a range belong to it.
    if (layerClass >= range[0] && layerClass <= range[1]) return true;
  }
  return false;
}

// The corner of a chart cell as a world position.
bool CornerToWorld(int32_t x, int32_t y, ::kernel::tMercatorPos* world) {
  // The chart conversion gives degrees and the world conversion takes radians, hence the factor
  // kDegree. On failure the world position is left as it was.
  const ChartPoint point{x, y};
  kernel::ChartGeoPoint geo{};
  if (IsChartError(kernel::ChartMercatorToGeo(&point, &geo))) return false;
  *world = ::kernel::GeoToMercator(
      {geo.latitude * ::kernel::kDegree, geo.longitude * ::kernel::kDegree});
  return true;
}

void DrawCellOutline(map::tMapRenderer& r, int32_t left, int32_t bottom, int32_t right,
                     int32_t top) {
  ::kernel::tMercatorPos lowerLeft, upperRight;
  // Both corners have to convert, or the cell gets no outline at all.
  if (!CornerToWorld(left, bottom, &lowerLeft) || !CornerToWorld(right, top, &upperRight)) return;
  // A cell across the 180° meridian: its east side lies a world further
  // east, and the view's second copy draws the part beyond the line.
  if (upperRight.easting < lowerLeft.easting) upperRight.easting += map::kWorldWidth;
  // The corners run round the cell from the upper left through the lower left, so joining each to
  // the next, and the last to the first by the modulo, closes the outline.
  const ::kernel::tMercatorPos corners[] = {
      {upperRight.northing, lowerLeft.easting},
      {lowerLeft.northing, lowerLeft.easting},
      {lowerLeft.northing, upperRight.easting},
      {upperRight.northing, upperRight.easting},
  };
  for (int32_t i = 0; i < 4; ++i) {
    map::tScreenSegment first, second;
    // The view can show the world twice, so an edge yields two segments, either of which may be
    // out of sight.
    r.view.LineToScreenTwice(corners[i], corners[(i + 1) % 4], first, second);
    for (const map::tScreenSegment* seg : {&first, &second}) {
      if (seg->visible)
        r.Target().DrawLine(seg->from.x, seg->from.y, seg->to.x, seg->to.y, 0, false, 0);
    }
  }
}

// The area fill mask paints its rows as the rows of the surface it fills:
// a mask of the chart view's 1024 rows would put every area 256 rows below
// its place on the 768-row chart raster. The mask is made for the raster.
bool FitFillMaskToRaster() {
  // The workspace is only looked up here, not made; without one the result is false and
  // ChartDrawMainPass leaves the view marked as not set up.
  ChartWorkspace* w = ChartWorkspaceIfMade();
  return w != nullptr && !IsChartError(kernel::InitAreaFillMask(&w->fillMask, kChartRasterSize,
                                                                kChartRasterSize, w->workRaster));
}

// Area fills are scanned and painted only where the window will show them,
// for the scope: the raster outside that part is never copied.
class FillShownPart {
 public:
  // A null mask is allowed and makes the whole object do nothing. The mask has to outlive the
  // object, which uses it again when it is destroyed.
  FillShownPart(const ChartObjectPass& pass, kernel::AreaFillMask* mask) : mask_(mask) {
    if (mask_ == nullptr) return;
    ChartVisibleRect part{};
    // Nothing visible: a box beyond the raster leaves no part shown.
    const kernel::AreaBox box = ChartVisiblePart(pass, &part)
                                    ? kernel::AreaBox{part.x, part.y, part.x + part.width - 1,
                                                      part.y + part.height - 1}
                                    : kernel::AreaBox{-1, -1, -1, -1};
    // The box includes its last column and row: a part at x 10 with width 100 covers 10 to 109.
    kernel::ShowAreaMaskPart(mask_, &box);
  }
  // Lifts the limit on every way out of ChartDrawLayers, error returns included, because the mask
  // belongs to the workspace and outlives the pass.
  ~FillShownPart() {
    if (mask_ != nullptr) kernel::ShowAreaMaskPart(mask_, nullptr);
  }
  // A copy would lift the limit when it was destroyed, while the original still relied on it.
  FillShownPart(const FillShownPart&) = delete;
  FillShownPart& operator=(const FillShownPart&) = delete;

 private:
  kernel::AreaFillMask* mask_;
};

}  // namespace

// Divides the latitude the view spans from bottom to top by its height in pixels and turns that
// into the unit of the map choice. A view 384 pixels high that spans 3 minutes gives 3 / 384 x 256
// = 2.
bool ChartViewScale(const map::tMapView& view, double* scale) {
  if (view.screenSize.y < 1) return false;
  const double span = ::kernel::MercatorToGeo(view.farCorner).latitude -
                      ::kernel::MercatorToGeo(view.origin).latitude;
  const double s = span * kScalePerRadianPixel / view.screenSize.y;
  // This test has to precede std::max, which would pass a NaN in s straight through to the caller.
  if (!std::isfinite(s)) return false;
  *scale = std::max(s, kLeastChoiceScale);
  return true;
}

// Rounds down to a multiple of the tile, below zero as well. With a tile of T pixels, T - 1 gives
// 0, -1 gives -T, and -T stays -T.
int32_t ChartTileFloor(int64_t value) {
  // Integer division cuts towards zero, which would round a negative value up; the negative branch
  // therefore rounds its magnitude up and puts the sign back.
  const int64_t floored = value >= 0 ? value / kChartTile * kChartTile
                                     : -((-value + kChartTile - 1) / kChartTile) * kChartTile;
  // Callers pass a 64-bit difference of two pixel positions, which need not fit 32 bits. A clamped
  // result may not be a multiple of the tile.
  return static_cast<int32_t>(std::clamp<int64_t>(floored, INT32_MIN, INT32_MAX));
}

// Undoes what an earlier pass left on the shared surface: dashes, raster op and line width. Colour
// and text background are not touched, so a caller sets those itself afterwards.
void ChartResetPen(kernel::ChartSurface* surface) {
  kernel::ChartRegisterPattern(kDashPattern0, 0, kDashPatternWidth, kDashPatternHeight,
                               kDashPatternBytes, static_cast<int32_t>(sizeof kDashPattern0));
  kernel::ChartSetPatternOn(surface, 0);
  kernel::ChartSetRasterOp(surface, kernel::kRasterCopy);
  kernel::ChartSetThickLines(surface, 0);
  kernel::ChartSetLineWidth(surface, 1);
}

// ---- the start pass ---------------------------------------------------------------------

bool ChartCentreViewAt(ChartKernelContext* c, ChartPoint centre, double scale, int16_t rotation,
                       ChartPoint* pixel) {
  // The choice requires somewhere to store this answer; nothing here depends on it.
  int32_t centred = 0;
  // Type 2 keeps the cell selector from substituting a cell's whole-cell or native scale, and kind
  // 1 gives a magnified cell the requested scale, so the chart matches the view's scale.
  const ChartStatus chosen = SecondGeneration(c)
                                 ? ChartChooseMap2(c, &centre, 1, scale, 2, 1, &centred)
                                 : ChartChooseMap(c, &centre, 1, scale, 2, 1, &centred);
  // Finding no chart is not an error status, so it needs a test of its own.
  if (IsChartError(chosen) || chosen == kernel::kChart1NoCell || chosen == kernel::kChart2NoCell) {
    return false;
  }
  // The pixel is measured on the map just chosen, so this cannot move ahead of the choice.
  if (!ChartToPixel(c, centre, pixel)) return false;
  kernel::ChartInitViewTransform(&c->view);
  kernel::ChartSetViewOrigin(&c->view, pixel->x, pixel->y);
  kernel::ChartSetViewRotation(&c->view, rotation);
  return true;
}

// Each step feeds the next: the map context is initialised, the view's centre and scale are worked
// out, the map is chosen from them, and the transform's tile origin is derived from the resulting
// pixel. False means there is no view to draw on.
bool ChartSetUpView(ChartObjectPass& pass) {
  map::tMapRenderer& r = *pass.renderer;
  ChartKernelContext* c = pass.context;
  const bool second = SecondGeneration(c);
  // The picture starts with a new, empty label table; the second generation has its label list
  // reset in ChartDrawMainPass instead.
  if (!second) r.Database().chartLabelTable[r.slot] = map::NewLabelTable();
  const ChartStatus init = second ? ChartInitMapContext2(c, kChartPassViewSize, kChartPassViewSize)
                                  : ChartInitMapContext(c, kChartPassViewSize, kChartPassViewSize);
  if (IsChartError(init)) return false;

  ::kernel::tMercatorPos world = r.view.reference;
  // Converts in place: the view's reference point goes in and its world position comes out.
  r.view.ViewToWorld(world);
  const ::kernel::tGeoPos geo = ::kernel::MercatorToGeo(world);
  const kernel::ChartGeoPoint degrees{geo.latitude / ::kernel::kDegree,
                                      geo.longitude / ::kernel::kDegree};
  ChartPoint centre{};
  if (IsChartError(kernel::ChartGeoToMercator(&degrees, &centre))) return false;
  double scale = 0;
  if (!ChartViewScale(r.view, &scale)) return false;

  // A reference, not a copy: what is turned off below stays off in the window's set, from which
  // RunPass fills the later passes.
  ChartLayerSwitchSet& switches = ChartWindow(r.slot).switches;
  // A larger scale value means a view zoomed further out, so these are upper limits.
  if (scale > kMostPortScale) switches.ports = 0;
  if (scale > kMostTideScale) switches.tidesAndCurrents = 0;
  if (scale > kMostTideDetailScale) switches.tideDetail = 0;
  pass.switches = switches;

  ChartPoint pixel{};
  if (!ChartCentreViewAt(c, centre, scale, r.view.rotation, &pixel)) return false;

  const int32_t cellShift = second ? c->map2.cell.shift : c->map1.cell.shift;
  const int32_t level = second ? c->map2.level.level : c->map1.level.level;
  // A shift of 3 at level 2 sets the flag; equal values do not.
  if (cellShift > level) r.Database().overzoom[r.slot] = true;

  if (second) {
    kernel::ChartSetTileOrigin(&c->view, 0, 0);
  } else {
    const ChartPoint screen = ViewOriginOnScreen(r.view);
    // The difference is the map pixel at the window's left or bottom edge. Rounding it down to a
    // tile puts the raster's origin at or below that edge by less than one tile, and
    // ChartVisiblePart recovers the remainder as its x and y. The widening to 64 bits keeps the
    // subtraction from overflowing.
    kernel::ChartSetTileOrigin(&c->view, ChartTileFloor(int64_t{pixel.x} - screen.x),
                               ChartTileFloor(int64_t{pixel.y} - screen.y));
  }
  ChartResetPen(pass.surface);
  return true;
}

void ChartDrawBackground(const ChartObjectPass& pass) {
  if (Hidden(pass)) return;
  kernel::ChartSurface* s = pass.surface;
  const ChartKernelContext* c = pass.context;
  const bool second = SecondGeneration(c);
  ChartResetPen(s);
  // With grey land, the first generation starts from colour 15 inside a grey frame; otherwise it
  // starts from grey inside a frame of kWhiteLandColour. The second generation starts from 15
  // either way and gets no frame.
  const int32_t fill = second || pass.FillLandWithGray() ? kChart2Background : kGreyLandColour;
  const int32_t frame = pass.FillLandWithGray() ? kGreyLandColour : kWhiteLandColour;

  ChartPoint lowerLeft{}, upperRight{};
  const ChartPoint chartLowerLeft = second ? ChartPoint{c->map2.cell.left, c->map2.cell.bottom}
                                           : ChartPoint{c->map1.cell.left, c->map1.cell.bottom};
  const ChartPoint chartUpperRight = second ? ChartPoint{c->map2.cell.right, c->map2.cell.top}
                                            : ChartPoint{c->map1.cell.right, c->map1.cell.top};
  if (!ChartToPixel(c, chartLowerLeft, &lowerLeft) ||
      !ChartToPixel(c, chartUpperRight, &upperRight)) {
    return;
  }
  // The limits apply to map pixels, before rotation; the upper ones are for the first generation
  // alone.
  lowerLeft.x = std::max(lowerLeft.x, 0);
  lowerLeft.y = std::max(lowerLeft.y, 0);
  if (!second) {
    upperRight.x = std::min(upperRight.x, kChartRasterSize - 1);
    upperRight.y = std::min(upperRight.y, kChartRasterSize - 1);
  }
  const ChartPoint corners[] = {{lowerLeft.x, lowerLeft.y},
                                {upperRight.x, lowerLeft.y},
                                {upperRight.x, upperRight.y},
                                {lowerLeft.x, upperRight.y}};
  // A rotated view turns the cell's rectangle, so it is filled as a polygon of four separately
  // rotated corners.
  kernel::ChartPolygon polygon{};
  kernel::ChartPolygonInit(&polygon);
  for (const ChartPoint& p : corners) {
    int32_t x = 0, y = 0;
    kernel::ChartRotateViewPoint(&c->view, p.x, p.y, &x, &y);
    kernel::ChartPolygonAdd(&polygon, pass.SurfaceX(x), pass.SurfaceY(y));
  }
  kernel::ChartSetColor(s, fill);
  kernel::ChartFillPolygon(s, &polygon);
  if (!second) {
    kernel::ChartSetThickLines(s, 1);
    kernel::ChartSetLineWidth(s, 1);
    kernel::ChartSetColor(s, frame);
    kernel::ChartOutlinePolygon(s, &polygon);
    // Thick lines are turned off again so that later drawing on the surface does not inherit them.
    kernel::ChartSetThickLines(s, 0);
  }
}

bool ChartStartDraw(map::tMapRenderer& r) {
  if (!gChartGlue.Built() || !ValidSlot(r.slot)) return false;
  ::kernel::tMutexGuard guard(gChartGlue->engineMutex);
  ChartKernelContext* c = GetChartContext(r.chartIndex);
  if (c == nullptr) return false;
  ChartLayerSwitches(r.slot);
  ChartObjectPass pass;
  pass.renderer = &r;
  pass.context = c;
  pass.surface = &gChartGlue->pass.chart;
  pass.switches = ChartWindow(r.slot).switches;
  // The view comes before the surface, so nothing is painted when no chart covers the centre.
  const bool chart = ChartSetUpView(pass);
  if (chart && ChartPrepareSurface(PassRendererOf(r), ChartPrepare::kStartPass)) {
    ChartDrawBackground(pass);
    ChartReleaseSurface();
  }
  ChartStreamReset(static_cast<int16_t>(ChartContextSlot(c)));
  // Tells whether the view was set up. A surface that could not be prepared leaves the background
  // undrawn but does not turn the answer to false.
  return chart;
}

// ---- the second generation -------------------------------------------------------------

kernel::ChartDrawSettings ChartMainPassSettings(const ChartObjectPass& pass) {
  const map::tMapRenderer& r = *pass.renderer;
  const ChartLayerSwitchSet& on = pass.switches;
  auto choice = [](uint8_t sw) { return sw ? kernel::kPointSwitchOn : kernel::kLineFilterOmit; };
  kernel::ChartDrawSettings s{};
  switch (pass.DepthUnit()) {
    case kDepthFeet:
      s.unitCode = 2;
      break;
    case kDepthFathoms:
      s.unitCode = 3;
      break;
    // Any unit other than feet or fathoms gets code 1.
    default:
      s.unitCode = 1;
      break;
  }
  s.safetyDepth = 0xFF;
  const int16_t shading = r.settings.extraShort;
  // A setting outside 1 to 3 turns depth shading off.
  s.depthShading = shading >= 1 && shading <= 3 ? static_cast<uint8_t>(shading) : 0;
  // The settings point into the context and the workspace rather than copy them, so they must not
  // be kept beyond the pass.
  s.view = &pass.context->view;
  ChartWorkspace* w = ChartWorkspaceIfMade();
  s.areaMask = w ? &w->fillMask : nullptr;
  s.lineFilterColour8 = choice(on.depthContours);
  s.lineFilterColour0 = choice(on.coastline);
  s.lineFilterColours9And13 = kernel::kPointSwitchOn;
  s.aidSwitch = choice(on.navAids);
  // A stored 0 stands for switched on; any other value is passed on as it is.
  s.symbolSetSwitch = r.settings.extraByte == 0 ? kernel::kPointSwitchOn : r.settings.extraByte;
  s.nameSwitch = choice(on.text);
  s.soundingSwitch = choice(on.spotSoundings);
  s.palette = 1;
  return s;
}

ChartStatus ChartDrawLayers(const ChartObjectPass& pass,
                            const kernel::ChartDrawSettings& settings) {
  kernel::MapContext2* map = nullptr;
  ChartStatus status = GetMapContext2(pass.context, &map);
  if (IsChartError(status)) return status;
  // Without a fill mask the areas are outlined only.
  const bool areaFilling = settings.areaMask != nullptr;
  // Named so that it lives to the end of the function and covers both walks.
  const FillShownPart shown(pass, settings.areaMask);
  kernel::LayerContext layer{};
  // Cleared before the walk because the flag is read after it, to decide on the second one.
  kernel::ClearDrawPassFlag();
  // One object spans both walks. It takes the chart's size in bytes from its base.
  const kernel::AreaFillPass fillPass(ChartFileSize(map->record.file));
  // The first read starts the layer list from its beginning and later ones continue it. A stop
  // request is looked at before each layer, and a stopped walk still ends in kChartOk.
  for (bool first = true; !pass.Stopped(); first = false) {
    status = kernel::ReadNextLayer(map, &layer, first);
    // The end of the list arrives as a status, so it is tested ahead of the errors.
    if (status == kernel::kChart2EndOfLayers) break;
    if (IsChartError(status)) return status;
    if (SkippedLayerClass(layer.layerClass)) continue;
    // Any answer but 1, an error included, leaves the layer out.
    if (kernel::IsObjectClassEnabled(map, layer.layerClass) != 1) continue;
    // The low two bits of the class tell the kind of object: 0 points, 1 lines, 2 areas. Class 46
    // is 44 + 2 and so an area; a remainder of 3 is passed over.
    switch (layer.layerClass & 3) {
      case 0:
        status = kernel::DrawPointObjects(pass.context, pass.surface, &settings, map, &layer);
        break;
      case 1:
        status = kernel::DrawLineObjects(pass.surface, &settings, map, &layer);
        break;
      case 2:
        status = areaFilling ? kernel::DrawCellObjects(pass.surface, &settings, map, &layer)
                             : kernel::DrawLineObjects(pass.surface, &settings, map, &layer);
        break;
      default:
        continue;
    }
    if (IsChartError(status)) return status;
  }
  if (!kernel::DrawPassFlag() || !areaFilling) return kChartOk;
  // An area of class 46 met on the way: its fills go over the areas drawn
  // after it.
  for (bool first = true; !pass.Stopped(); first = false) {
    // Starts the list over, with the same filters as before but narrowed to areas.
    status = kernel::ReadNextLayer(map, &layer, first);
    if (status == kernel::kChart2EndOfLayers) break;
    if (IsChartError(status)) return status;
    if ((layer.layerClass & 3) != 2 || SkippedLayerClass(layer.layerClass) ||
        kernel::IsObjectClassEnabled(map, layer.layerClass) != 1) {
      continue;
    }
    status = kernel::DrawCellObjectFills(pass.surface, &settings, map, &layer);
    if (IsChartError(status)) return status;
  }
  return kChartOk;
}

ChartStatus ChartUpdateView(const ChartObjectPass& pass,
                            const kernel::ChartDrawSettings& settings) {
  kernel::ChartSetThickLines(pass.surface, 0);
  kernel::ChartSetLineWidth(pass.surface, 1);
  kernel::ChartSetTextBackground(pass.surface, 0, 0);
  const ChartStatus status = ChartViewRefreshScale(pass.context);
  // Without a cell there is nothing to draw, although the status is not an error; the caller gets
  // it back unchanged.
  if (IsChartError(status) || status == kernel::kChart2NoCell) return status;
  return ChartDrawLayers(pass, settings);
}

bool ChartVisiblePart(const ChartObjectPass& pass, ChartVisibleRect* part) {
  const map::tMapView& view = pass.renderer->view;
  const kernel::ChartViewTransform& t = pass.context->view;
  const ChartPoint screen = ViewOriginOnScreen(view);
  // The raster position under the window's lower left corner, negative when the window reaches
  // beyond the raster's left or bottom edge.
  int64_t x = int64_t{t.originX} - t.tileOriginX - screen.x;
  int64_t y = int64_t{t.originY} - t.tileOriginY - screen.y;
  int64_t width = view.screenSize.x, height = view.screenSize.y;
  int64_t targetX = 0, targetY = 0;
  // What hangs over the edge is cut from the width and becomes the offset in the window: x = -100
  // with width 640 gives x 0, width 540 and targetX 100.
  if (x < 0) {
    targetX = -x;
    width += x;
    x = 0;
  }
  if (y < 0) {
    targetY = -y;
    height += y;
    y = 0;
  }
  // Cuts the far side too: on the 768-pixel raster, x = 300 leaves 468 of a width of 640.
  width = std::min<int64_t>(width, kChartRasterSize - x);
  height = std::min<int64_t>(height, kChartRasterSize - y);
  // The part is written only on success, so a caller must not read it after false.
  if (width <= 0 || height <= 0) return false;
  *part = {static_cast<int32_t>(x),       static_cast<int32_t>(y),
           static_cast<int32_t>(width),   static_cast<int32_t>(height),
           static_cast<int32_t>(targetX), static_cast<int32_t>(targetY)};
  return true;
}

void ChartCopyVisible(const ChartObjectPass& pass) {
  ChartVisibleRect part{};
  if (!ChartVisiblePart(pass, &part)) return;
  kernel::ChartCopySurface(&gChartGlue->pass.chart, part.x, part.y, part.width, part.height,
                           &gChartGlue->pass.window, part.targetX, part.targetY);
}

void ChartDrawMainPass(map::tMapRenderer& r) {
  RunPass(r, ChartPrepare::kLayerPass, [&](ChartObjectPass& pass) {
    // Each picture records its own object labels.
    kernel::ResetChartLabelList();
    const kernel::ChartDrawSettings settings = ChartMainPassSettings(pass);
    ChartKernelContext* c = pass.context;
    // The flag separates the first pass after a reset, which builds the view and its fill mask,
    // from later ones, which only refresh the scale and draw.
    if (c->viewInitialised) {
      ChartUpdateView(pass, settings);
    } else {
      c->viewInitialised = 1;
      if (IsChartError(ChartViewInit(c)) || !FitFillMaskToRaster()) {
        // A view that could not be set up is set up again by the next pass
        // rather than drawn on with a half-made fill mask.
        c->viewInitialised = 0;
      } else {
        ChartDrawLayers(pass, settings);
      }
    }
    // Runs after a failed or stopped drawing too, so the window gets whatever the raster holds by
    // then.
    ChartCopyVisible(pass);
    if (pass.switches.ports || pass.switches.tidesAndCurrents) ChartDrawPorts(pass);
  });
}

// ---- the first generation --------------------------------------------------------------

void ChartDrawCoastPass(map::tMapRenderer& r) {
  RunPass(r, ChartPrepare::kLayerPass, [&](ChartObjectPass& pass) {
    if (!Hidden(pass)) {
      if (pass.switches.coastline) {
        kernel::ChartSurface* s = pass.surface;
        ChartResetPen(s);
        // The coastline is stroked twice: in the land colour ahead of the fill, then in its own
        // colour, so that the line lies on top of the filled land.
        kernel::ChartSetColor(s, pass.LandColour());
        ChartStrokeLayer(pass, kCoastlineKind);
        ChartFillLand(pass);
        kernel::ChartSetColor(s, kCoastlineColour);
        ChartStrokeLayer(pass, kCoastlineKind);
        kernel::ChartSetThickLines(s, 0);
        kernel::ChartSetLineWidth(s, 1);
      }
      // Does not depend on the coastline switch. ChartDrawSymbolPass draws these labels later, so
      // this pass has to run before it.
      CollectNavAidLabels(pass);
    }
    // Done for a hidden chart as well. Otherwise the raster reaches the window with the copy in
    // ChartDrawNamesPass.
    if (r.copyEachPass) ChartCopyVisible(pass);
  });
}

void ChartDrawContourPass(map::tMapRenderer& r) {
  RunPass(r, ChartPrepare::kLayerPass, [&](ChartObjectPass& pass) {
    if (!Hidden(pass) && pass.switches.depthContours) {
      kernel::ChartSurface* s = pass.surface;
      ChartResetPen(s);
      // The dashed kind comes last, and the pattern is selected before it is turned on; the two
      // plain kinds are stroked with it off.
      for (const int32_t kind : {kContourKind, kShallowContourKind, kDashedContourKind}) {
        kernel::ChartSetColor(s, kContourColour);
        if (kind == kDashedContourKind) kernel::ChartSetPattern(s, 0);
        kernel::ChartSetPatternOn(s, kind == kDashedContourKind ? 1 : 0);
        ChartStrokeLayer(pass, kind);
      }
      // Without this the next drawing on the shared surface could come out dashed.
      kernel::ChartSetPatternOn(s, 0);
    }
    if (r.copyEachPass) ChartCopyVisible(pass);
  });
}

void ChartDrawNamesPass(map::tMapRenderer& r) {
  RunPass(r, ChartPrepare::kLayerPass, [&](ChartObjectPass& pass) {
    if (!Hidden(pass) && pass.switches.text) {
      kernel::ChartSurface* s = pass.surface;
      ChartResetPen(s);
      kernel::ChartSetColor(s, kNamesColour);
      kernel::ChartSetTextBackground(s, 1, kNamesBackground);
      kernel::ChartSelectMarkerSet(s, 0);
      ChartDrawNames(pass, kNamesKind);
      // The text background is on for the names alone.
      kernel::ChartSetTextBackground(s, 0, kNamesBackground);
    }
    // Not tied to copyEachPass or to the text switch: this copy also brings over the coast and
    // contours when the earlier passes did not copy.
    ChartCopyVisible(pass);
  });
}

void ChartDrawSymbolPass(map::tMapRenderer& r) {
  // No copy follows here, unlike in the layer passes, so what the window already shows is not
  // painted over by the raster.
  RunPass(r, ChartPrepare::kSurfaceOnly, [&](ChartObjectPass& pass) {
    if (Hidden(pass)) return;
    if (pass.switches.navAids) DrawNavAidLabels(pass);
    if (pass.switches.ports || pass.switches.tidesAndCurrents) ChartDrawPorts(pass);
  });
}

// Does without RunPass, since the outlines go straight to the renderer's target and need neither
// the chart surface nor a file stream.
void ChartDrawCellOutlines(map::tMapRenderer& r) {
  if (!gChartGlue.Built()) return;
  if (r.settings.detailLevel == map::kDetailOff || !r.settings.outlines) return;
  ::kernel::tMutexGuard guard(gChartGlue->engineMutex);
  ChartKernelContext* c = GetChartContext(r.chartIndex);
  if (c == nullptr) return;
  const bool second = SecondGeneration(c);
  if (!second && gChartGlue->fileCount == 0) return;
  r.Target().SetColor(0, kCellOutlineColour);
  if (second) {
    // The count is held to the size of the entry array, so a bad one cannot lead the loop outside
    // it.
    const int32_t n = std::clamp(c->cells2.count, 0, kernel::kCellCatalogue2Size);
    for (int32_t i = 0; i < n; ++i) {
      const kernel::ChartCellEntry2& e = c->cells2.entries[i];
      DrawCellOutline(r, e.left, e.bottom, e.right, e.top);
    }
  } else {
    const int32_t n = std::clamp(c->cells1.count, 0, kernel::kCellCatalogueSize);
    for (int32_t i = 0; i < n; ++i) {
      const kernel::ChartCellEntry& e = c->cells1.entries[i];
      DrawCellOutline(r, e.left, e.bottom, e.right, e.top);
    }
  }
}

}  // namespace charts::glue
