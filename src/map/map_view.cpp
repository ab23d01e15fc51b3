/*
 * Converts points, segments and rectangles between world positions and the pixels of one map
 * picture. Setup derives the extents, scales, rotation and two bounding boxes that the other
 * methods only read, so it has to run first. A point goes through subtracting the origin, turning
 * about the reference and scaling; ScreenToWorld undoes these steps in reverse. Segments take the
 * same path but are clipped to the extents before scaling, while rectangles are compared unrotated
 * with boxes that were turned back once in Setup.
 */
#include "map/map_view.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/heap.h"
#include "kernel/numeric.h"
#include "map/view_arithmetic.h"

namespace map {

using namespace view_arithmetic;

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The shift rounds down for negative values too, where a division would round towards 0: -3 gives
// -2, not -1.
int32_t Half(int32_t v) {
  return v >> 1;
}

// A divisor of the view below 1 counts as 1.
int32_t Divisor(int32_t v) {
  return v < 1 ? 1 : v;
}

}  // namespace

// ---- set-up -------------------------------------------------------------------

tMapView& tMapView::Setup(const tMercatorPos& first, const tMercatorPos& second, tPoint size,
                          int16_t rotationDegrees, const tMercatorPos& referencePoint,
                          float unitFactor, bool withPerspective, tPoint perspectivePicture) {
  origin = first;
  farCorner = second;
  screenSize = size;
  rotation = rotationDegrees;
  reference = referencePoint;
  perspective = withPerspective;
  perspectiveSize = perspectivePicture;
  // The depth is worked out from the perspective fields, so both must be set before this call.
  if (perspective && PerspectiveDepth() < 1) perspective = false;

  extentNorth = SubtractWrapping(farCorner.northing, origin.northing);
  // Wrapping keeps the width positive across the date line: from 19900000 to -19900000 the plain
  // difference is -39800000, which wraps to roughly 140000.
  extentEast = WrapEasting(SubtractWrapping(farCorner.easting, origin.easting));

  const int32_t widthSteps = Divisor(screenSize.x - 1);
  // One less than the width, so that the far corner falls on the last pixel. With 101 pixels over
  // 1000 units the scale is 0.1 and unitsPerPixel is 10, the latter cut to a whole number.
  scaleX = static_cast<float>(screenSize.x - 1) / static_cast<float>(Divisor(extentEast));
  unitsPerPixel = extentEast / widthSteps;
  scaleY = static_cast<float>(screenSize.y - 1) / static_cast<float>(Divisor(extentNorth));

  const double radians = rotation * kRadiansPerDegree;
  rotationCos = static_cast<float>(CachedCos(radians));
  rotationSin = static_cast<float>(CachedSin(radians));

  // From here on the reference is view-relative. Rotate and Unrotate expect it so, and the
  // RotateRect calls below depend on it.
  WorldToView(reference);

  // Half the extent is added to the origin instead of averaging the corners: across the date line
  // the average of 19900000 and -19900000 would be 0, on the other side of the world.
  tMercatorPos centre{AddWrapping(origin.northing, Half(extentNorth)),
                      AddWrapping(origin.easting, Half(extentEast))};
  WrapMercatorX(centre);
  const double latitude = MercatorToGeo(centre).latitude;
  // The cosine of the latitude undoes the Mercator stretch. At 60 degrees, 40000 units over 400
  // pixels with a unit factor of 1 give 0.5 * 40000 / 400 = 50.
  groundPerPixel =
      static_cast<float>(CachedCos(latitude) * extentEast / Divisor(screenSize.x) / unitFactor);

  // Turning the screen back once here lets later tests compare unrotated coordinates with a plain
  // box. This needs the sine and cosine set above.
  viewRect = {0, 0, extentNorth, extentEast};
  RotateRect(viewRect, true);
  // Half an extent is added on each side, so an extent of 1000 gives a margin from -500 to 1500
  // before it is turned back.
  marginRect = {-Half(extentNorth), -Half(extentEast), AddWrapping(extentNorth, Half(extentNorth)),
                AddWrapping(extentEast, Half(extentEast))};
  RotateRect(marginRect, true);
  return *this;
}

// ---- points -------------------------------------------------------------------

void tMapView::WorldToView(tMercatorPos& p) const {
  p -= origin;
  WrapMercatorX(p);
}

void tMapView::ViewToWorld(tMercatorPos& p) const {
  p += origin;
  WrapMercatorX(p);
}

void tMapView::SubtractOrigin(tMercatorPos& p) const {
  p -= origin;
}

void tMapView::Rotate(tMercatorPos& p) const {
  // Leaving early keeps north-up points exact, as the float arithmetic below can lose low digits
  // of large offsets.
  if (rotation == 0) return;
  const float dn = static_cast<float>(SubtractWrapping(p.northing, reference.northing));
  const float de = static_cast<float>(SubtractWrapping(p.easting, reference.easting));
  // At 90 degrees the cosine is 0 and the sine 1, so a point 100 east of the reference ends 100
  // north of it: east is up.
  const float n = dn * rotationCos + de * rotationSin;
  const float e = de * rotationCos - dn * rotationSin;
  p.northing = AddWrapping(reference.northing, TruncateSaturated(n));
  p.easting = AddWrapping(reference.easting, TruncateSaturated(e));
}

void tMapView::Unrotate(tMercatorPos& p) const {
  if (rotation == 0) return;
  const float dn = static_cast<float>(SubtractWrapping(p.northing, reference.northing));
  const float de = static_cast<float>(SubtractWrapping(p.easting, reference.easting));
  // The same matrix with the sine's sign swapped. Since both directions truncate, a point turned
  // and turned back can differ slightly from where it began.
  const float n = dn * rotationCos - de * rotationSin;
  const float e = dn * rotationSin + de * rotationCos;
  p.northing = AddWrapping(reference.northing, TruncateSaturated(n));
  p.easting = AddWrapping(reference.easting, TruncateSaturated(e));
}

void tMapView::ViewToScreen(const tMercatorPos& p, tPoint& out) const {
  const float x = static_cast<float>(p.easting) * scaleX;
  // Subtracting from the extent flips the axis, as northing grows upward and y downward: with
  // extent 1000 and scale 0.1, northing 250 gives y 75.
  const float y = static_cast<float>(SubtractWrapping(extentNorth, p.northing)) * scaleY;
  out.x = RoundSaturatedShort(x);
  out.y = RoundSaturatedShort(y);
}

void tMapView::WorldToScreen(const tMercatorPos& p, tPoint& out) const {
  tMercatorPos v = p;
  WorldToView(v);
  Rotate(v);
  ViewToScreen(v, out);
}

// A coarse filter: in a turned view the box is larger than the margin it encloses, so a point that
// passes may still land beyond the margin.
bool tMapView::WorldToScreenClipped(const tMercatorPos& p, tPoint& out) const {
  tMercatorPos v = p;
  WorldToView(v);
  // The margin is tested on the unrotated point: marginRect is already the
  // box of the turned-back margin.
  if (v.northing < marginRect.northMin || v.northing > marginRect.northMax ||
      v.easting < marginRect.eastMin || v.easting > marginRect.eastMax) {
    return false;
  }
  Rotate(v);
  ViewToScreen(v, out);
  return true;
}

void tMapView::ScreenToWorld(tPoint p, tMercatorPos& out) const {
  tMercatorPos v;
  // Undoes the scaling and the flip first. Unrotate needs view-relative units, and the origin may
  // be added only after the turn.
  v.easting = RoundSaturated(Quotient(static_cast<float>(p.x), scaleX));
  v.northing =
      SubtractWrapping(extentNorth, RoundSaturated(Quotient(static_cast<float>(p.y), scaleY)));
  Unrotate(v);
  ViewToWorld(v);
  out = v;
}

// ---- segments -------------------------------------------------------------------

void tMapView::SegmentToScreenVector(const tMercatorPos& a, const tMercatorPos& b, int32_t& dx,
                                     int32_t& dy, tPoint32& start) const {
  tMercatorPos va = a, vb = b;
  WorldToView(va);
  Rotate(va);
  WorldToView(vb);
  Rotate(vb);
  // The vector is rounded from the difference, not taken between two rounded pixels, so start plus
  // vector can be a pixel away from b's own position. The northings are swapped because y runs
  // downward.
  dx = RoundSaturated(static_cast<float>(SubtractWrapping(vb.easting, va.easting)) * scaleX);
  dy = RoundSaturated(static_cast<float>(SubtractWrapping(va.northing, vb.northing)) * scaleY);
  start.x = RoundSaturated(static_cast<float>(va.easting) * scaleX);
  start.y = RoundSaturated(static_cast<float>(SubtractWrapping(extentNorth, va.northing)) * scaleY);
}

bool tMapView::LineToScreen(const tMercatorPos& a, const tMercatorPos& b, tPoint& outA,
                            tPoint& outB) const {
  tMercatorPos va = a, vb = b;
  WorldToView(va);
  WorldToView(vb);
  const int64_t e1 = va.easting, e2 = vb.easting;
  if (std::llabs(e1 - e2) > kMaxEasting) {
    // The ends lie on either side of the meridian opposite the view: the
    // one farther from the view's middle goes round the world to the other.
    const int64_t middle = Half(extentEast);
    // With the middle at 500000, ends at 19000000 and -19000000 lie 18500000 and 19500000 from it,
    // so the second is moved east by one world width and lands east of the first.
    tMercatorPos& moved = std::llabs(e1 - middle) > std::llabs(e2 - middle) ? va : vb;
    const tMercatorPos& other = &moved == &va ? vb : va;
    moved.easting = moved.easting > other.easting ? SubtractWrapping(moved.easting, kWorldWidth)
                                                  : AddWrapping(moved.easting, kWorldWidth);
  }
  // The move round the world is along the easting axis, so it has to be done before the points are
  // turned.
  Rotate(va);
  Rotate(vb);
  return ViewSegmentToScreen(va, vb, outA, outB);
}

void tMapView::LineToScreenTwice(const tMercatorPos& a, const tMercatorPos& b,
                                 tScreenSegment& first, tScreenSegment& second) const {
  tMercatorPos ra = a, rb = b;
  SubtractOrigin(ra);
  SubtractOrigin(rb);
  // The copies are turned and clipped while ra and rb stay unrotated, because the second pass must
  // shift them along the easting axis first.
  tMercatorPos va = ra, vb = rb;
  Rotate(va);
  Rotate(vb);
  first.visible = ViewSegmentToScreen(va, vb, first.from, first.to);

  int32_t shift;
  // An end west of the origin calls for a copy further east: ends at -200 and 300 are tried again
  // one world width up. This test comes first, so a segment that sticks out on both sides gets
  // only the eastward copy.
  if (ra.easting < 0 || rb.easting < 0) {
    shift = kWorldWidth;
  } else if (ra.easting <= extentEast && rb.easting <= extentEast) {
    second.visible = false;
    return;
  } else {
    shift = -kWorldWidth;
  }
  ra.easting = AddWrapping(ra.easting, shift);
  rb.easting = AddWrapping(rb.easting, shift);
  Rotate(ra);
  Rotate(rb);
  second.visible = ViewSegmentToScreen(ra, rb, second.from, second.to);
}

bool tMapView::ViewSegmentToScreen(tMercatorPos& a, tMercatorPos& b, tPoint& outA,
                                   tPoint& outB) const {
  // Touching an edge counts as outside, so a segment that runs exactly along northing 0 is not
  // drawn.
  if ((a.northing <= 0 && b.northing <= 0) ||
      (a.northing >= extentNorth && b.northing >= extentNorth) ||
      (a.easting <= 0 && b.easting <= 0) || (a.easting >= extentEast && b.easting >= extentEast)) {
    return false;
  }
  if (!ClipToExtents(a, b)) return false;
  ViewToScreen(a, outA);
  ViewToScreen(b, outB);
  return true;
}

bool tMapView::ClipToExtents(tMercatorPos& a, tMercatorPos& b) const {
  // ClipLine works on x and y, so easting goes into x and northing into y, and they are swapped
  // back below. The ends are written back even on failure, perhaps partly clipped.
  tPoint32 pa{a.easting, a.northing}, pb{b.easting, b.northing};
  const bool inside = ClipLine(pa, pb, {extentEast, extentNorth});
  a = {pa.y, pa.x};
  b = {pb.y, pb.x};
  return inside;
}

bool tMapView::ClipToScreen(tPoint32& a, tPoint32& b) const {
  return ClipLine(a, b, {screenSize.x - 1, screenSize.y - 1});
}

bool tMapView::ClipToWideScreen(tPoint32& a, tPoint32& b) const {
  const int32_t halfW = Half(screenSize.x), halfH = Half(screenSize.y);
  auto shift = [](tPoint32& p, int32_t dx, int32_t dy) {
    p.x = AddWrapping(p.x, dx);
    p.y = AddWrapping(p.y, dy);
  };
  // ClipLine's box starts at 0, so the segment is moved into it and back. A screen 240 wide uses 0
  // to 479, which stands for -120 to 359.
  shift(a, halfW, halfH);
  shift(b, halfW, halfH);
  const bool inside = ClipLine(a, b, {screenSize.x + 2 * halfW - 1, screenSize.y + 2 * halfH - 1});
  shift(a, -halfW, -halfH);
  shift(b, -halfW, -halfH);
  return inside;
}

bool ClipLine(tPoint32& a, tPoint32& b, tPoint32 max) {
  auto outside = [](int32_t u, int32_t v, int32_t limit) {
    return (u <= 0 && v <= 0) || (u >= limit && v >= limit);
  };
  if (outside(a.x, b.x, max.x) || outside(a.y, b.y, max.y)) return false;

  // Moves p onto the edge `edge` of its axis along the segment p-q; the
  // other coordinate is interpolated in floating point and truncated.
  auto onX = [](tPoint32& p, const tPoint32& q, int32_t edge) {
    // Differences are taken in 64 bits because two int32 ends can lie further apart than an int32
    // holds. From (-100, 0) to (100, 100) with edge 0, t is 100 * 100 / 200 = 50, giving (0, 50).
    const double t = static_cast<double>(static_cast<int64_t>(q.y) - p.y) *
                     (static_cast<int64_t>(edge) - p.x) /
                     static_cast<double>(static_cast<int64_t>(q.x) - p.x);
    p.y = SaturateInt(p.y + static_cast<int64_t>(TruncateSaturated(t)));
    p.x = edge;
  };
  auto onY = [](tPoint32& p, const tPoint32& q, int32_t edge) {
    const double t = static_cast<double>(static_cast<int64_t>(q.x) - p.x) *
                     (static_cast<int64_t>(edge) - p.y) /
                     static_cast<double>(static_cast<int64_t>(q.y) - p.y);
    p.x = SaturateInt(p.x + static_cast<int64_t>(TruncateSaturated(t)));
    p.y = edge;
  };

  // The ends cannot share the x (y) of an edge they lie beyond: the test
  // above rejected that, so no interpolation divides by 0.
  if (a.x < 0) {
    onX(a, b, 0);
    // Moving an end can put the whole segment beyond another edge: (-100, 100) to (100, -300)
    // becomes (0, -100) to (100, -300), entirely above the box. The retest also keeps the later
    // divisions from meeting 0.
    if (outside(a.y, b.y, max.y)) return false;
  }
  if (b.x < 0) {
    onX(b, a, 0);
    if (outside(a.y, b.y, max.y)) return false;
  }
  if (a.x > max.x) {
    onX(a, b, max.x);
    if (outside(a.y, b.y, max.y)) return false;
  }
  if (b.x > max.x) {
    onX(b, a, max.x);
    if (outside(a.y, b.y, max.y)) return false;
  }
  // Both x values are within the box by now, and a point moved between them stays there, so the x
  // edges need no second pass.
  if (a.y < 0) {
    onY(a, b, 0);
    if (outside(a.x, b.x, max.x)) return false;
  }
  if (b.y < 0) {
    onY(b, a, 0);
    if (outside(a.x, b.x, max.x)) return false;
  }
  if (a.y > max.y) {
    onY(a, b, max.y);
    if (outside(a.x, b.x, max.x)) return false;
  }
  if (b.y > max.y) {
    onY(b, a, max.y);
    if (outside(a.x, b.x, max.x)) return false;
  }
  return true;
}

// ---- rectangles -------------------------------------------------------------------

namespace {

// Expects a to be the corner with the smaller coordinates. Rectangles that merely touch count as
// overlapping.
bool Overlaps(const tMercatorPos& a, const tMercatorPos& b, const tViewRect& r) {
  return b.northing >= r.northMin && a.northing <= r.northMax && b.easting >= r.eastMin &&
         a.easting <= r.eastMax;
}

bool Contains(const tMercatorPos& a, const tMercatorPos& b, const tMercatorPos& p) {
  return a.northing <= p.northing && p.northing <= b.northing && a.easting <= p.easting &&
         p.easting <= b.easting;
}

// Tries the rectangle relative to the origin as it stands, then moved one
// world width towards the view.
template <class tTest>
bool TestWrapped(const tMapView& view, const tMercatorRect& r, tTest test) {
  tMercatorPos a = r.first, b = r.second;
  // The corners are not wrapped, since wrapping each alone could put the second one west of the
  // first and turn the rectangle inside out.
  view.SubtractOrigin(a);
  view.SubtractOrigin(b);
  if (test(a, b)) return true;
  // Both corners move by the same amount, which keeps the rectangle's width. The sign of the first
  // easting picks the direction.
  const int32_t shift = a.easting > 0 ? -kWorldWidth : kWorldWidth;
  a.easting = AddWrapping(a.easting, shift);
  b.easting = AddWrapping(b.easting, shift);
  return test(a, b);
}

}  // namespace

bool tMapView::RectInView(const tMercatorRect& r) const {
  tMercatorPos a = r.first, b = r.second;
  WorldToView(a);
  WorldToView(b);
  // In a turned view the box also covers ground beyond the picture's corners, so true means
  // possibly visible.
  return Overlaps(a, b, viewRect);
}

bool tMapView::RectInViewWrapped(const tMercatorRect& r) const {
  return TestWrapped(*this, r, [this](const tMercatorPos& a, const tMercatorPos& b) {
    return Overlaps(a, b, viewRect);
  });
}

bool tMapView::RectContainsReference(const tMercatorRect& r) const {
  return TestWrapped(*this, r, [this](const tMercatorPos& a, const tMercatorPos& b) {
    // The reference can be compared directly because Setup has already made it relative to the
    // same origin.
    return Contains(a, b, reference);
  });
}

void tMapView::RotateRect(tViewRect& r, bool inverse) const {
  if (rotation == 0) return;
  tMercatorPos corners[4] = {{r.northMin, r.eastMin},
                             {r.northMin, r.eastMax},
                             {r.northMax, r.eastMin},
                             {r.northMax, r.eastMax}};
  // All corners are turned before r is overwritten. The new box encloses them, so it usually
  // grows: a square of side 100 turned by 45 degrees needs one of about 141, and turning that back
  // does not restore the first.
  for (tMercatorPos& c : corners) inverse ? Unrotate(c) : Rotate(c);
  r = {corners[0].northing, corners[0].easting, corners[0].northing, corners[0].easting};
  for (const tMercatorPos& c : corners) {
    r.northMin = std::min(r.northMin, c.northing);
    r.northMax = std::max(r.northMax, c.northing);
    r.eastMin = std::min(r.eastMin, c.easting);
    r.eastMax = std::max(r.eastMax, c.easting);
  }
}

// ---- the shared form ----------------------------------------------------------------

void ReleaseMapView(void* block) {
  // Only the memory is given back and no destructor is called here, so tMapView should go on
  // holding plain values.
  MemFree(block);
}

tMapViewPtr NewSharedMapView(const tMapView& view) {
  // The heap copy is independent of the argument, so the caller may change or discard its own view
  // afterwards.
  return tMapViewPtr(HeapNew<tMapView>(view));
}

}  // namespace map
