/*
 * Draws the pieces that lie over the map, at once and straight onto the canvas it is given, with
 * places and texts worked out by geometry and unit helpers. The functions keep nothing between
 * calls except the north indicator: its index, places and half of the page stay in the page. The
 * next paint derives the new index from the old one, and DgpsIconPoint reads the same state to
 * keep clear of the arrow, so DrawNorthIndicator has to run before it within a paint. Colours and
 * fonts set here are canvas state and stay in force after a call.
 */
#include "ui/pages/map_page_overlays.h"

#include <algorithm>
#include <cmath>

#include "graphics/surface.h"
#include "graphics/text_layout.h"
#include "kernel/position.h"
#include "ui/pages/data_field_units.h"
#include "ui/pages/map_overlay_geometry.h"
#include "ui/pages/map_position_marker.h"

namespace ui::pages {

namespace {

constexpr int kFrameColour = 3;
constexpr int kFrameStyle = 11;
constexpr int kBannerColour = 38;
constexpr int kDefaultFill = 6;
constexpr int kBannerFont = 9;
constexpr int kLabelFont = 4;
constexpr int kNorthFont = 10;
constexpr int kTextCentred = 3;
constexpr int kTextOnBox = 0x500;
constexpr int kTextAnchoredBelow = 0x601;
constexpr int kLabelText = 7;
constexpr int kLabelBack = 8;
constexpr int kPointerFilled = 2;
// The north arrow's first image; one per 22.5 degrees.
constexpr int32_t kFirstNorthImage = 155;

}  // namespace

tMapNorthIndicator::tMapNorthIndicator() {
  // The images are consecutive: index 0 is image 155, index 4 (4 x 22.5 = 90 degrees) is 159 and
  // index 15 is 170.
  for (int32_t i = 0; i < 16; ++i) images_[i] = kFirstNorthImage + i;
}

// Takes one paint's results together, so that the index, both positions and the half of the page
// belong to the same placement when DgpsIconPoint reads them.
void tMapNorthIndicator::ShowAt(int16_t index, tPoint text, tPoint image, bool upperHalf) {
  index_ = index;
  textPos_ = text;
  imagePos_ = image;
  upperHalf_ = upperHalf ? 1 : 0;
  shown_ = 1;
}

void DrawFrameBand(const tMapPage& page, tCanvas& canvas) {
  if (!page.drawFrame) return;
  canvas.SetColor(kSlotColor, kFrameColour);
  const int left = page.X(), top = page.Y(), right = page.Right();
  // The line lies on the row just above the band, 2 pixels in from either side. The rectangle
  // starts on the next row, 3 pixels in, and ends 2 rows below the map area.
  canvas.DrawLine(left + 2, top + page.frameBand - 1, right - 2, top + page.frameBand - 1, 0, true, 0);
  canvas.DrawRect(left + 3, top + page.frameBand, right - 3, page.areaRect.bottom + 2, kFrameStyle);
}

void DrawLatitudeBanner(tCanvas& canvas, int32_t northing, tPoint point, tPoint size,
                        int32_t language) {
  canvas.SelectFont(kBannerFont);
  canvas.SetColor(kSlotFill, kBannerColour);
  // Right and bottom are inclusive, hence the -1: a width of 100 at x 10 covers columns 10 to 109.
  canvas.DrawRect(point.x, point.y, point.x + size.x - 1, point.y + size.y - 1, 0);
  // The fill colour outlives this call, so it goes back to the default before anything else fills
  // with the banner's colour.
  canvas.SetColor(kSlotFill, kDefaultFill);
  canvas.DrawText(point.x + size.x / 2, point.y + size.y / 2, LatitudeBannerText(northing, language),
                  kTextCentred, 0);
}

void DrawScaleLabel(const tMapPage& page, tCanvas& canvas) {
  tString text = page.viewState.scaleText;
  tUnitsSettings units = page.units;
  // While the chart scale is active the label names distance unit 1 whatever the user chose. The
  // change is made in a local copy, so the page's units stay as set.
  if (page.viewState.chartScaleActive) units.distance = 1;
  text.Append(DistanceUnitText(units, page.Language()));
  int y = page.areaRect.bottom - 2;
  // The strip covers the lowest rows, so the label rises by its height and one more row: a strip
  // of 36 rows puts it at areaRect.bottom - 39. DrawBottomStrip sets the height and therefore has
  // to run first.
  if (page.stripShown) y -= page.stripHeight + 1;
  canvas.SetColor(kSlotText, kLabelText);
  canvas.SetColor(kSlotTextBox, kLabelBack);
  canvas.SelectFont(kLabelFont);
  canvas.DrawText(page.areaRect.left + 2, y, text, kTextOnBox, 0);
}

void DrawNorthIndicator(tMapPage& page, tCanvas& canvas, int16_t raise) {
  const map::tMapView* view = page.shownView.mapView.Get();
  tMapNorthIndicator& north = page.northIndicator;
  // Without a view there is no rotation to show, and a north-up map needs no arrow. The hidden
  // state also lets DgpsIconPoint use the corner.
  if (view == nullptr || page.viewState.orientation == kNorthUp) {
    north.Hide();
    return;
  }
  // The new index depends on the previous one as well as on the rotation, so the stored index has
  // to survive from paint to paint.
  const int16_t index = NextNorthIndex(north.Index(), view->rotation);
  const tNorthIndicatorPlace place = PlaceNorthIndicator(page.areaRect, index, raise);
  // The text's row decides the half: on a page 240 high, y 100 counts as upper (100 < 120) and y
  // 120 does not.
  north.ShowAt(index, place.text, place.image, place.text.y < page.Height() / 2);
  canvas.SelectFont(kNorthFont);
  canvas.DrawText(place.text.x, place.text.y, tString::FromText("N"), kTextAnchoredBelow, 0);
  canvas.DrawImage(place.image.x, place.image.y, north.Image(index), tImagePlace::kAnchor,
                   tImageHalo::kNone);
}

void DrawDestinationBox(const tMapPage& page, tCanvas& canvas, tPoint p, double distanceNm,
                        double bearing, double course) {
  constexpr int kBoxHeight = 38;
  constexpr int kBoxStyle = 21;
  constexpr int kBoxFill = 5;
  constexpr int kBoxFrame = 7;
  constexpr double kDegreesPerRadian = 57.29577951308232;
  canvas.SetColor(kSlotFill, kBoxFill);
  canvas.SetColor(kSlotColor, kBoxFrame);
  canvas.DrawRect(p.x, p.y, page.Right(), p.y + kBoxHeight, kBoxStyle);
  canvas.SelectFont(kNorthFont);
  canvas.DrawText(p.x + 3, p.y, DestinationLabel(page.unitsMode, page.Language()), 0, 0);
  canvas.DrawText(p.x + 3, p.y + 22,
                  DestinationDistanceText(distanceNm, page.units, page.unitsMode, page.Language()), 0, 0);
  // The arrow gets the bearing relative to the course in whole degrees: 1.57 less 0.52 radians is
  // 1.05, or 60 degrees. The difference is passed on as it comes, so it can be negative: 0.1 less
  // 6.2 gives -350.
  DrawDestinationArrow(canvas, static_cast<int32_t>(std::lround((bearing - course) * kDegreesPerRadian)),
                       tPoint{static_cast<int16_t>(p.x + 33), static_cast<int16_t>(p.y + 13)});
}

namespace {

constexpr int kHeadingFont = 2;
constexpr int kMarkLabelFlags = 0x402;
constexpr int kRingLabelFlags = 0x403;
constexpr int kTimeLabelFlags = 0x442;
constexpr int kCompassRadius = 25;
// A step of the line must be this long on one axis for the ring and the
// time marks to be legible.
constexpr int32_t kLegibleStep = 26;

// The sum is formed in 32 bits and then narrowed, so it has to fit a 16-bit coordinate.
tPoint Moved(tPoint p, int32_t dx, int32_t dy) {
  return {static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy)};
}

// One long axis is enough: (26, 0) and (0, -30) pass, while (25, 25) does not, although it is
// about 35 pixels long.
bool Legible(int32_t x, int32_t y) {
  return std::abs(x) >= kLegibleStep || std::abs(y) >= kLegibleStep;
}

void DrawSegment(tCanvas& canvas, tPoint a, tPoint b, int style) {
  canvas.DrawLine(a.x, a.y, b.x, b.y, style, true, 0);
}

}  // namespace

// The view is asked twice: LineToScreen gives the two ends of the line to draw,
// SegmentToScreenVector a start and a step from which the marks are placed. Both answers are in
// the view's pixels and need origin added.
void DrawHeadingLine(tCanvas& canvas, tPoint origin, const tMercatorPos& position,
                     double speedKnots, double heading, const tMapPageOptions& options,
                     const tUnitsSettings& units, int32_t language, const map::tMapView& view) {
  // The option is in the user's unit and the projection wants nautical miles, so the unit's factor
  // is divided out: a length of 5 at a factor of 1.852 is about 2.7.
  const double lineNm = options.headingLineLength / DistanceFactor(units);
  tGeoPos far = MercatorToGeo(position);
  ProjectGeo(far, lineNm, heading);
  const tMercatorPos end = GeoToMercator(far);
  tPoint a, b;
  if (!view.LineToScreen(position, end, a, b)) return;
  a = Moved(a, origin.x, origin.y);
  b = Moved(b, origin.x, origin.y);
  // A dashed light line under a solid dark one keeps it visible on any map.
  canvas.SetColor(kSlotColor, 8);
  DrawSegment(canvas, a, b, 2);
  canvas.SetColor(kSlotColor, 7);
  DrawSegment(canvas, a, b, 0);
  canvas.SelectFont(kHeadingFont);

  int32_t vx = 0, vy = 0;
  tPoint32 start;
  view.SegmentToScreenVector(position, end, vx, vy, start);
  const tPoint s{static_cast<int16_t>(start.x + origin.x), static_cast<int16_t>(start.y + origin.y)};
  // The heading is in radians and the view's rotation in degrees, so the rotation is converted
  // first: a heading of pi / 2 on a view rotated by 90 gives 0.
  const double screenAngle = heading - view.rotation * kPi / 180.0;
  const tPoint n = HeadingMarkNormal(screenAngle);

  if (options.headingLineMarks) {
    canvas.SetColorValue(kSlotColor, 0);
    tHeadingMark marks[kHeadingMarkCount];
    const int count = HeadingDistanceMarks(s, tPoint{static_cast<int16_t>(vx), static_cast<int16_t>(vy)}, n, marks);
    const tString unit = DistanceUnitText(units, language);
    for (int i = 0; i < count; ++i) {
      DrawSegment(canvas, marks[i].from, marks[i].to, 0);
      if (!marks[i].labelled) continue;
      // A mark's label is its share of the option's length in the user's unit; an index equal to
      // kHeadingMarkCount would read the full length.
      tString label = tString::FromDouble(marks[i].index * options.headingLineLength / kHeadingMarkCount, 1);
      label.Append(unit);
      canvas.DrawText(marks[i].to.x, marks[i].to.y, label, kMarkLabelFlags, 0);
    }
  }

  // The ring's labels are fixed with 0 at the top, which is right only on a view that is not
  // rotated.
  if (view.rotation == 0 && Legible(vx, vy) && HeadingMarkInBounds(s.x, s.y)) {
    canvas.DrawCircle(s.x, s.y, kCompassRadius, 0);
    const struct {
      int dx, dy;
      const char* text;
    } ring[] = {{kCompassRadius, 0, "90"}, {-kCompassRadius, 0, "270"}, {0, -kCompassRadius, "0"},
                {0, kCompassRadius, "180"}};
    for (const auto& r : ring)
      canvas.DrawText(s.x + r.dx, s.y + r.dy, tString::FromText(r.text), kRingLabelFlags, 0);
  }

  if (speedKnots > 0 && options.headingLineTimes && lineNm > 0) {
    const tHeadingTimeMarks times = ChooseTimeMarks(speedKnots, lineNm);
    // Scales the whole line's screen vector down to the marked distance: vx 120 for a line of 6
    // with a mark at 2 gives 40.
    const int32_t wx = static_cast<int32_t>(std::lround(vx * times.distance / lineNm));
    const int32_t wy = static_cast<int32_t>(std::lround(vy * times.distance / lineNm));
    // The time marks are the last thing drawn, so returning here drops nothing else.
    if (!Legible(wx, wy)) return;
    canvas.SetColorValue(kSlotColor, 0);
    // The marks stand at the full time, half of it and one and a half times it: wx 40 and 600
    // seconds give 40, 20 and 60 pixels for 600, 300 and 900 seconds. The third appears only when
    // ChooseTimeMarks allows it.
    const struct {
      int32_t x, y, seconds;
      bool shown;
    } marks[] = {{wx, wy, times.seconds, true},
                 {wx / 2, wy / 2, times.seconds / 2, true},
                 {wx + wx / 2, wy + wy / 2, times.seconds + times.seconds / 2, times.oneAndHalf}};
    for (const auto& m : marks) {
      const int32_t mx = s.x + m.x, my = s.y + m.y;
      // The bounds are checked on the 32-bit sums, before the casts below narrow them to 16 bits.
      if (!m.shown || !HeadingMarkInBounds(mx, my)) continue;
      const tPoint at{static_cast<int16_t>(mx), static_cast<int16_t>(my)};
      const tPoint tip = Moved(at, -n.x, -n.y);
      DrawSegment(canvas, at, tip, 0);
      canvas.DrawText(tip.x, tip.y, FormatDuration(m.seconds), kTimeLabelFlags, 0);
    }
  }
}

tPoint DgpsIconPoint(const tMapPage& page) {
  constexpr int kCornerGap = 7;
  if (page.titleShown) {
    return {static_cast<int16_t>(page.X() + page.Width() - 10), static_cast<int16_t>(page.Y() + 9)};
  }
  const int16_t top = static_cast<int16_t>(page.areaRect.top + kCornerGap);
  const tMapNorthIndicator& north = page.northIndicator;
  if (north.Shown() && north.InUpperHalf()) {
    // The smaller x is the left end of the text and arrow pair, and the icon goes 14 pixels left
    // of it: text at 150 and arrow at 140 put it at 126.
    const int16_t x = std::min(north.TextPos().x, north.ImagePos().x);
    return {static_cast<int16_t>(x - 14), top};
  }
  return {static_cast<int16_t>(page.areaRect.right - kCornerGap), top};
}

void DrawCallout(tCanvas& canvas, tPoint p, const tString& text, int32_t font, int32_t colour,
                 int32_t boxColour) {
  tTextSize size{};
  // Measured in the font that is selected for drawing further down, because PlaceCallout sizes the
  // box from this extent; another font would not fit the box.
  GetTextExtent(font, text, &size);
  const tCalloutPlacement place = PlaceCallout(p, static_cast<int16_t>(size.width),
                                               static_cast<int16_t>(size.height));
  if (!place.drawn) return;
  // The fill and text colours are left changed on return, so a caller that goes on drawing has to
  // set its own.
  canvas.SetColorValue(kSlotFill, boxColour);
  canvas.DrawRect(place.box.left, place.box.top, place.box.right, place.box.bottom, 0);
  const tPoint pointer[3] = {place.tip, place.nearTop, place.nearBottom};
  canvas.DrawPolygon(pointer, kPointerFilled, 0, tPoint{}, 0, 0);
  canvas.SetColorValue(kSlotText, colour);
  canvas.SelectFont(font);
  canvas.DrawText(place.box.left + 2, place.box.top + 2, text, 0, 0);
}

}  // namespace ui::pages
