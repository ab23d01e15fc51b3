// The map page's view computation: the range table the zoom keys step
// through, a range turned into the extents of the view and its scale text,
// the automatic zoom, the rotation and the placing of the centre.
#include <cmath>

#include "kernel/unit_factors.h"
#include "navigation/later_ports.h"
#include "platform/clock.h"
#include "ui/pages/data_field_units.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_neighbours.h"
#include "ui/pages/map_page_view.h"

namespace ui::pages {

namespace {

// In the user's distance unit.
constexpr double kRangeTable[kRangeTableSize] = {
    0.02, 0.03, 0.04, 0.05, 0.06, 0.08, 0.1,  0.15, 0.2,  0.3,  0.4,  0.6,  0.8,  1,
    1.5,  2,    3,    4,    5,    6,    8,    10,   15,   20,   30,   40,   60,   80,
    100,  150,  200,  300,  400,  600,  800,  1000, 1500, 2000, 3000, 4000, 8000};
// The value of units.distance that opens the one extra entry at the top of the table.
constexpr int16_t kKilometres = 2;
constexpr int16_t kHighestMilesIndex = 39;
constexpr int16_t kHighestKilometresIndex = 40;
// The entry of 0.1 in the unit: no automatic zoom goes below it.
constexpr int16_t kAutoZoomFloorIndex = 6;
constexpr double kMetresPerNm = 1851.9999999942988;
// Taken as a share of the range, so it works alike at 20 metres and at 8000 kilometres.
constexpr double kTieTolerance = 1e-9;
constexpr double kNmPerMetre = 0.0005399568034573858;
constexpr double kSqrt2 = 1.414213562;
// The widest view the map draws, and the narrowest, in Mercator metres.
constexpr double kWidestExtent = 9985162.0;
constexpr double kNarrowestExtent = 22.5;
// A chart scale as the chart's own scale number, per metre of range.
constexpr double kChartScaleFactor = 0.0007944192050867285;
// At the factor above, 0.6 is reached at a range of about 755 m; shorter ranges are written as
// "1/...".
constexpr float kChartFractionBelow = 0.6f;
// Above 400 statute miles the map turns north up.
constexpr double kNorthUpAbove = 643737.6;

// Halves away from zero.
int32_t Round(double value) {
  // The cast cuts towards zero, so half is added on the value's own side: 2.5 gives 3 and -2.5
  // gives -3.
  return static_cast<int32_t>(value < 0 ? value - 0.5 : value + 0.5);
}

}  // namespace

// ---- the range table ------------------------------------------------------------------

double RangeTableValue(int16_t index) {
  if (index < 0) index = 0;
  if (index >= kRangeTableSize) index = kRangeTableSize - 1;
  return kRangeTable[index];
}

int16_t HighestRangeIndex(const tUnitsSettings& units) {
  return units.distance == kKilometres ? kHighestKilometresIndex : kHighestMilesIndex;
}

double RangeMetres(int16_t index, const tUnitsSettings& units) {
  // DistanceFactor is the number of user units in a nautical mile: dividing by it gives nautical
  // miles, which are then turned into metres. ScaleText goes the opposite way.
  return RangeTableValue(index) / DistanceFactor(units) * kMetresPerNm;
}

// Walks up to the first entry that is not below range, then lets that entry and the one before it
// compete. In kilometres, 1400 m stops at 1.5 (100 m above, 400 m below) and takes it, while 1250
// m is a tie and gives 1. A range that is not a number fails the first comparison and gives index
// 0.
int16_t RangeIndexIn(const tUnitsSettings& units, double range) {
  const int16_t highest = HighestRangeIndex(units);
  for (int16_t i = 0; i <= highest; ++i) {
    const double metres = RangeMetres(i, units);
    if (metres < range) continue;
    if (i == 0) return 0;
    // A range halfway between two entries in the user's unit is a tie, and
    // ties go to the smaller range: a difference within the rounding of the
    // conversion to metres counts as none.
    const double above = metres - range;
    const double below = range - RangeMetres(static_cast<int16_t>(i - 1), units);
    return below - above > range * kTieTolerance ? i : static_cast<int16_t>(i - 1);
  }
  return highest;
}

// Works on a text with at most two decimals: two closing zeros are taken to follow the point
// directly, so three characters go at once. The second index of Delete is included in the cut.
void TrimScaleText(tString& text) {
  const int n = text.Length();
  // Without the test for a point, a whole number such as "100" would lose its own zeros.
  if (n < 2 || text.Find(CharUnit('.')) < 0 || text.At(n - 1) != CharUnit('0')) return;
  if (text.At(n - 2) == CharUnit('0')) {
    text.Delete(n - 3, n - 1);
  } else if (text.At(n - 2) == CharUnit('.')) {
    text.Delete(n - 2, n - 1);
  } else {
    text.Delete(n - 1, n - 1);
  }
}

tString ScaleText(double range, bool chartScale, const tUnitsSettings& units) {
  tString text;
  if (chartScale) {
    // A range of 500 m gives about 0.397, which is below 0.6, so the text is "1/" followed by the
    // formatted reciprocal of about 2.5.
    const float f = static_cast<float>(range * kChartScaleFactor);
    if (f < kChartFractionBelow) {
      text = tString::FromText("1/");
      text.Append(FormatNumber(1.0 / f, 3, 0));
    } else {
      text = FormatNumber(f, 4, 0);
    }
  } else {
    text = FormatNumber(range * DistanceFactor(units) * kNmPerMetre, 4, 2);
  }
  TrimScaleText(text);
  return text;
}

// ---- the page's view operations --------------------------------------------------------

int16_t tMapPage::RangeIndex(double range) const {
  return RangeIndexIn(units, range);
}

// step 0 keeps the range, 1 goes one step in to a smaller range and 2 one step out. The range and
// the extents go to out and extent, but the latitude flag, the chart flag and the scale text are
// written straight to viewState, so a caller that only tries a step must restore them. The result
// says whether the range differs from requested; it is also false, with nothing written, when the
// area is unusable.
bool tMapPage::ComputeMapView(int32_t step, const tMercatorPos& centre, double requested,
                              tMapPageSettings& out, int32_t (&extent)[2]) {
  // A squeezed area has no pixel span to divide the extents by.
  if (!MapAreaUsable()) return false;
  // Ranges are metres on the ground and extents are Mercator metres, which are longer by 1 /
  // cos(latitude): at 60 degrees, 1000 m of range needs an extent of 2000.
  const double c = std::cos(MercatorToGeo(centre).latitude);
  viewState.tooFarNorth = BeyondLatitudeLimit(centre) ? 1 : 0;
  const int16_t highest = HighestRangeIndex(units);
  const double across = viewState.width - 1;

  if (viewState.tooFarNorth) {
    // The extents stay: the page shows the latitude banner instead.
    out.range = RangeMetres(0, units);
  } else {
    double east = 0;
    bool fromChart = false;
    if (mapSettings.chartChoice == navigation::kVectorChartChoice) {
      const double metresPerPixel = requested / (across * c);
      double lower = 0;
      // Zooming in from a table range also hands over a lower bound, from halfway between the two
      // entries below the current one. In kilometres, 1000 m gives entries 800 and 600, so middle
      // is 700 m. Near the bottom both indices stop at 0 and middle is the smallest entry.
      if (!viewState.chartScaleActive && step == 1) {
        int16_t j = RangeIndex(requested);
        if (j > 0) --j;
        int16_t i0 = j;
        if (i0 > 0) --i0;
        const double middle =
            RangeMetres(i0, units) + (RangeMetres(j, units) - RangeMetres(i0, units)) * 0.5;
        lower = middle / (across * c * kSqrt2);
      }
      double scale = 0;
      // When no chart scale is found, fromChart stays false and the range table below takes over.
      if (MapPageNeighbours().ChartScale(centre, metresPerPixel, lower, step, scale)) {
        east = across * scale;
        extent[1] = static_cast<int32_t>(east);
        // A range taken from a chart scale need not be a table entry, so even step 0 can report a
        // change here.
        out.range = across * scale * c;
        viewState.chartScaleActive = 1;
        fromChart = true;
      }
    }
    if (!fromChart) {
      int16_t b;
      // Zooming out of a chart scale starts from a range enlarged by the square root of 2. In
      // kilometres, 1000 m becomes 1414 m, whose nearest entry is 1.5, and the step then gives 2.
      if (viewState.chartScaleActive && step == 2) {
        b = RangeIndex(requested * kSqrt2);
        if (b < highest) ++b;
      } else {
        // The request is first moved to its nearest entry and then stepped. At either end of the
        // table the index stays, so a range already there comes back unchanged and the result is
        // false.
        b = RangeIndex(requested);
        if (step == 1 && b > 0) --b;
        if (step == 2 && b < highest) ++b;
      }
      out.range = RangeMetres(b, units);
      east = out.range / c;
      // At latitude 60, 8000 km would need an extent of 16,000,000, which is too wide, so the
      // index drops to 4000 km with 8,000,000.
      while (east >= kWidestExtent && b > 0) {
        out.range = RangeMetres(--b, units);
        east = out.range / c;
      }
      // The opposite limit: at the equator 0.02 km is an extent of 20, below 22.5, so 0.03 km is
      // taken.
      while (east < kNarrowestExtent && b < highest) {
        out.range = RangeMetres(++b, units);
        east = out.range / c;
      }
      extent[1] = static_cast<int32_t>(east);
      viewState.chartScaleActive = 0;
    }
    // The north extent follows from the pixel spans, so that a pixel covers the same distance both
    // ways: 241 by 321 pixels and 3000 across give 320 * 3000 / 240 = 4000.
    extent[0] = Round((viewState.height - 1) * static_cast<double>(extent[1]) / across);
    // Clearing the lowest bit makes both extents even, so half an extent is a whole number. This
    // comes after the ratio, which uses the extent before it is cut.
    extent[0] &= ~1;
    extent[1] &= ~1;
  }
  viewState.scaleText = ScaleText(out.range, viewState.chartScaleActive != 0, units);
  return out.range != requested;
}

bool tMapPage::RecomputeView() {
  // The centre and the range are read from the same settings that are written. That works because
  // the range is passed by value and ComputeMapView writes nothing but the range in out.
  return ComputeMapView(0, settings.centrePos, settings.range, settings, viewState.extent);
}

// Takes at most one step per call. False means that the range and the extents have changed; true
// means that the view can stay as it is.
bool tMapPage::AutoZoomStep() {
  tMapPageNeighbours& unit = MapPageNeighbours();
  if (!options.autoZoom || cursor.Up() || aviationSplit) return true;
  // A deadline of 0 stands for no pause; otherwise the difference is negative as long as the
  // deadline lies ahead.
  const uint32_t pauseEnd = viewState.autoZoomDeadline;
  if (pauseEnd != 0 && platform::TickDiff(unit.Now(), pauseEnd) < 0) return true;
  tMercatorPos destination;
  if (!unit.NavigationTarget(destination)) return true;
  tMercatorPos point = destination;
  if (options.viewDestination && unit.ReadFix().navigating) {
    // The map is centred on the destination: the unit itself must stay in.
    point = presentPos;
  } else if (aviationLayout) {
    point = unit.FindResult().position;
  }
  const int16_t where = ClassifyPointInView(point);
  // The point is in the margin or outside, so one step out is taken directly on the live settings.
  // At the widest range nothing changes and the answer is true.
  if (where == 1) {
    if (ComputeMapView(2, settings.centrePos, settings.range, settings, viewState.extent)) {
      viewState.lastAutoZoom = 1;
      return false;
    }
    return true;
  }
  // A step out leaves 1 in lastAutoZoom, which blocks steps in. Otherwise a point near the margin
  // could send the range back and forth between two entries.
  if (where == -1 && viewState.lastAutoZoom <= 0) {
    // Tried on a copy: a step below the floor is not taken, and the scale
    // text must go on showing the range that stays.
    tMapPageSettings trial = settings;
    int32_t extent[2] = {viewState.extent[0], viewState.extent[1]};
    // ComputeMapView writes these three fields to viewState even when it works on the trial. A
    // further field it writes there must be kept and restored here too.
    const tString keptText = viewState.scaleText;
    const uint8_t keptChart = viewState.chartScaleActive;
    const uint8_t keptNorth = viewState.tooFarNorth;
    // In kilometres, a step from 0.15 to 0.1 is taken, while one from 0.1 to 0.08 is refused.
    if (ComputeMapView(1, settings.centrePos, settings.range, trial, extent) &&
        trial.range >= RangeMetres(kAutoZoomFloorIndex, units)) {
      settings.range = trial.range;
      viewState.extent[0] = extent[0];
      viewState.extent[1] = extent[1];
      viewState.lastAutoZoom = -1;
      return false;
    }
    viewState.scaleText = keptText;
    viewState.chartScaleActive = keptChart;
    viewState.tooFarNorth = keptNorth;
  }
  return true;
}

// 1 is a point outside or in the outer sixteenth of the area, -1 one well inside, and 0 one
// between the two or no view to judge by. With a width of 160, x below 10 or above 150 gives 1,
// and x from 21 to 139 gives -1.
int16_t tMapPage::ClassifyPointInView(const tMercatorPos& point) const {
  const map::tMapView* view = requestView.mapView.Get();
  if (!view || !MapAreaUsable()) return 0;
  tPoint p;
  view->WorldToScreen(point, p);
  // The offsets lead from the pixels of the view to those of the visible area.
  const int32_t x = p.x - requestView.offsetX;
  const int32_t y = p.y - requestView.offsetY;
  const int32_t w = areaWidth;
  const int32_t h = areaHeight;
  if (x < (w >> 4) || x > w - (w >> 4) || y < (h >> 4) || y > h - (h >> 4)) return 1;
  // One coordinate in the middle is enough for -1. The test above has already made sure that the
  // other is not in the outer margin.
  if ((w >> 3) < x && x < w - (w >> 3)) return -1;
  if ((h >> 3) < y && y < h - (h >> 3)) return -1;
  return 0;
}

void tMapPage::ChooseMapRotation() {
  // The orientation itself is not touched, so the map turns again as soon as the range drops.
  if (settings.range > kNorthUpAbove && !options.compassOverlay && !titleShown) {
    viewState.rotation = 0;
    return;
  }
  switch (viewState.orientation) {
    case kNorthUp:
      viewState.rotation = 0;
      break;
    case kTrackUp:
    case kPerspective:
      viewState.rotation = headingDegrees;
      break;
    case kCourseUp:
      viewState.rotation = courseDegrees;
      break;
    default:
      // Kept as it is.
      break;
  }
}

void tMapPage::FollowPresentPosition() {
  tMapPageNeighbours& unit = MapPageNeighbours();
  const tMapPageFix fix = unit.ReadFix();
  if (options.viewDestination && fix.navigating) {
    // headingRadians keeps its value on this path; it is read anew when the map follows the
    // present position.
    settings.centrePos = GeoToMercator(fix.destination);
    if (aviationSplit) {
      const tMapFindResult found = unit.FindResult();
      if (found.valid) settings.centrePos = found.position;
    }
    return;
  }
  double heading = 0;
  uint8_t flag = 0;
  ReadPresentPosition(settings.centrePos, heading, flag);
  headingRadians = heading;
}

void tMapPage::ReadPresentPosition(tMercatorPos& position, double& heading, uint8_t& flag) {
  const tMapPageFix fix = MapPageNeighbours().ReadFix();
  position = GeoToMercator(fix.position);
  heading = fix.heading;
  flag = 0;
}

void tMapPage::RecentreOnCursor() {
  settings.centrePos = settings.cursorPos;
  requestView.viewCentre = settings.centrePos;
  // The cursor's place has become the centre of the map, so the cursor moves to the middle pixel
  // to stay on the same spot.
  cursor.MoveTo(static_cast<int16_t>(viewState.width / 2),
                static_cast<int16_t>(viewState.height / 2));
  // Centre and cursor position are limited together, so that they remain the same point.
  if (settings.centrePos.northing > kMapNorthingLimit) {
    settings.centrePos.northing = kMapNorthingLimit;
    settings.cursorPos.northing = kMapNorthingLimit;
  } else if (settings.centrePos.northing < -kMapNorthingLimit) {
    settings.centrePos.northing = -kMapNorthingLimit;
    settings.cursorPos.northing = -kMapNorthingLimit;
  }
}

// Weighs how much of the area would lie off the surface with its corner at (x, y); 0 means that it
// is fully covered. With a surface 200 wide, an area 180 wide and x = 30, ten columns are missing
// and cost 2400; y = -5 adds 900.
int32_t tMapPage::OffViewCost(int16_t x, int16_t y) const {
  constexpr int32_t kColumnCost = 240;
  constexpr int32_t kRowCost = 180;
  int32_t cost = 0;
  if (x < 0) {
    cost += kColumnCost * -x;
  } else if (areaWidth + x > surfaceWidth) {
    cost += kColumnCost * (areaWidth + x - surfaceWidth);
  }
  if (y < 0) {
    cost += kRowCost * -y;
  } else if (areaHeight + y > surfaceHeight) {
    cost += kRowCost * (areaHeight + y - surfaceHeight);
  }
  return cost;
}

// Shifts the picture already shown so that the newly requested centre falls on the request's
// reference point. With the centre at (130, 100) in the old picture and the reference at (90, 80),
// the offset becomes (40, 20). When it returns false, shownView is unchanged.
bool tMapPage::AlignShownView() {
  const map::tMapView* shown = shownView.mapView.Get();
  tPoint p;
  if (!shown || !shown->WorldToScreenClipped(requestView.viewCentre, p)) return false;
  shownView.offsetX = static_cast<int16_t>(p.x - requestView.referenceX);
  shownView.offsetY = static_cast<int16_t>(p.y - requestView.referenceY);
  shownView.referenceX = requestView.referenceX;
  shownView.referenceY = requestView.referenceY;
  return true;
}

}  // namespace ui::pages
