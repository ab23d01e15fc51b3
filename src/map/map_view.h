#pragma once
// tMapView: the transform between world positions (tMercatorPos) and the
// pixels of one map picture. Every map picture is drawn through one: the map
// database, the renderer, the plotter and the pages convert points, segments
// and rectangles with it, and the perspective ("3D") picture is warped from
// the flat one with it.
//
// A view is a plain value: Setup fills it from two world corners, the
// screen size, a rotation and a reference point; after that it never
// changes, so any number of tasks may read one copy at once. It takes no
// lock of its own (Setup's trigonometry goes through the kernel's memo
// cache, which takes the system lock briefly) and allocates nothing. Share
// a view between tasks as a copy or through tMapViewPtr.
//
// Coordinates:
// - a view-relative point is a world point minus `origin`, the easting
//   brought into the world (-19970325 .. 19970325) by WrapMercatorX;
// - a rotated view-relative point has been turned about `reference` by
//   Rotate;
// - screen points have x to the right and y downward; x runs from 0 at
//   origin.easting to width - 1 at farCorner.easting, y from 0 at
//   farCorner.northing to height - 1 at origin.northing.
//
// Conversions saturate: a point so far off the picture that its pixel does
// not fit an int32 gets the nearest int32 (and, in the int16 results, that
// value's low 16 bits, as every caller has always received them).

#include <cstdint>

#include "graphics/canvas.h"
#include "graphics/surface.h"
#include "kernel/handle.h"
#include "kernel/shared_ptr.h"
#include "map/layer.h"
#include "kernel/position.h"

namespace map {

// A rectangle of view-relative coordinates; bounds inclusive.
struct tViewRect {
  int32_t northMin = 0;
  int32_t eastMin = 0;
  int32_t northMax = 0;
  int32_t eastMax = 0;
  bool operator==(const tViewRect&) const = default;
};

// One copy of a segment on the screen; the ends are written only when some
// of it is visible.
struct tScreenSegment {
  bool visible = false;
  tPoint from;
  tPoint to;
};

// Rows of the perspective picture above the flat map's bottom row.
inline constexpr int32_t kPerspectiveEyeRows = 70;

struct tMapView {
  // ---- the record, in its stored order ------------------------------------
  tMercatorPos origin;     // south-west corner
  tMercatorPos farCorner;  // north-east corner
  int32_t extentNorth = 0;
  int32_t extentEast = 0;  // wrapped into the world: positive across the date line
  tPoint screenSize;
  int16_t rotation = 0;  // whole degrees; 0 = north up
  float rotationCos = 1.0f;
  float rotationSin = 0.0f;
  tMercatorPos reference;  // the rotation centre, view-relative
  float scaleX = 0.0f;     // pixels per easting unit
  float scaleY = 0.0f;     // pixels per northing unit
  int32_t unitsPerPixel = 0;
  float groundPerPixel = 0.0f;  // ground metres per pixel at the centre
  tViewRect viewRect;    // the screen turned back by the rotation
  tViewRect marginRect;  // the same for the screen grown by half its extents
  bool perspective = false;
  tPoint perspectiveSize;  // W x H of the perspective picture

  // Fills every field. The reference point is absolute. A screen one pixel
  // wide and an empty or inverted extent give a view whose scales divide by
  // 1 instead of by nothing; a perspective picture too low to have a depth
  // (PerspectiveDepth below 1) is flat.
  tMapView& Setup(const tMercatorPos& first, const tMercatorPos& second, tPoint size,
                  int16_t rotationDegrees, const tMercatorPos& referencePoint,
                  float unitFactor = 1.0f, bool withPerspective = false,
                  tPoint perspectivePicture = {});

  // ---- points ---------------------------------------------------------------
  // Subtract / add origin, the easting wrapped.
  void WorldToView(tMercatorPos& p) const;
  void ViewToWorld(tMercatorPos& p) const;
  // Subtract origin without wrapping (for polylines that cross the date
  // line in one piece).
  void SubtractOrigin(tMercatorPos& p) const;
  // Turn a view-relative point about reference by the rotation / back.
  void Rotate(tMercatorPos& p) const;
  void Unrotate(tMercatorPos& p) const;
  // A rotated view-relative point to its pixel.
  void ViewToScreen(const tMercatorPos& p, tPoint& out) const;
  void WorldToScreen(const tMercatorPos& p, tPoint& out) const;
  // False, with out untouched, outside marginRect (edges belong to it).
  bool WorldToScreenClipped(const tMercatorPos& p, tPoint& out) const;
  void ScreenToWorld(tPoint p, tMercatorPos& out) const;

  // ---- segments ---------------------------------------------------------------
  // The pixel of a and the pixel vector from it to b, in int32.
  void SegmentToScreenVector(const tMercatorPos& a, const tMercatorPos& b, int32_t& dx,
                             int32_t& dy, tPoint32& start) const;
  // Whether any of the segment is on the screen, and its clipped ends. Ends
  // more than half the world apart are taken as the short way round.
  bool LineToScreen(const tMercatorPos& a, const tMercatorPos& b, tPoint& outA,
                    tPoint& outB) const;
  // For ends whose eastings were not wrapped: the segment as it stands and,
  // when it leaves the view's east-west span, once more shifted by one
  // world width.
  void LineToScreenTwice(const tMercatorPos& a, const tMercatorPos& b, tScreenSegment& first,
                         tScreenSegment& second) const;
  // Rotated view-relative ends, clipped in place to the extents; false
  // (outputs untouched) when nothing of it is inside.
  bool ViewSegmentToScreen(tMercatorPos& a, tMercatorPos& b, tPoint& outA, tPoint& outB) const;
  // ClipLine in the boxes of the extents (easting, northing), of the screen
  // and of the screen grown by half its size on every side.
  bool ClipToExtents(tMercatorPos& a, tMercatorPos& b) const;
  bool ClipToScreen(tPoint32& a, tPoint32& b) const;
  bool ClipToWideScreen(tPoint32& a, tPoint32& b) const;

  // ---- rectangles -----------------------------------------------------------
  // World rectangles: first corner (smaller northing and easting), second
  // corner.
  bool RectInView(const tMercatorRect& r) const;
  // Also tried one world width east or west.
  bool RectInViewWrapped(const tMercatorRect& r) const;
  bool RectContainsReference(const tMercatorRect& r) const;
  // Replaced by the box around its four corners turned by Rotate (inverse
  // false) or Unrotate (inverse true).
  void RotateRect(tViewRect& r, bool inverse) const;

  // ---- perspective ------------------------------------------------------------
  // Every perspective operation leaves points alone and succeeds when the
  // view is flat.
  //
  // The depth d = round(0.28 H) of the perspective picture; 0 when flat.
  int32_t PerspectiveDepth() const;
  // A flat screen point to the perspective picture; angle (degrees, 0 =
  // none) is turned with it, written even when the point then fails. False,
  // the point unchanged, outside the drawable band.
  bool PerspectiveProject(tPoint& p, int32_t& angle) const;
  bool ProjectScreenPoint(tPoint& p) const;
  // Refuses coordinates outside -1999 .. 1999.
  bool ProjectPoint(tPoint32& p) const;
  // The flat point shown at a perspective pixel; the row just above the
  // picture (y = -1) has none: (-1000, -1000) and false.
  bool PerspectiveToFlat(tPoint& p) const;
  // The squared pixel distance from a world point, moved by a pixel offset
  // and projected, to a screen point; false when the point is off the
  // margin or the perspective band.
  bool ScreenDistanceSquared(const tMercatorPos& p, tPoint offset, tPoint screen,
                             int32_t& out) const;
  // Draws the perspective picture (W x H at destOrigin of the canvas) from
  // the flat picture on source, whose point srcOrigin is the flat picture's
  // top-left corner. Smooth interpolates in quarter pixels and averages the
  // rows that one picture row covers near the horizon. Rows above the
  // source's top are 15 (sky), rows below its bottom 0; columns beyond its
  // sides repeat its edge pixels. Nothing happens without both surfaces.
  void WarpPerspective(tCanvas& destination, tPoint destOrigin, tPoint destSize,
                       tPoint srcOrigin, const tHandle& source, bool smooth) const;
};

// Cuts the segment a-b to the box 0 .. max.x by 0 .. max.y, moving each end
// that lies beyond an edge onto it. False as soon as nothing of it can lie
// inside (a segment along an edge included); the ends are then as clipped
// so far.
bool ClipLine(tPoint32& a, tPoint32& b, tPoint32 max);

// Fills rows of a byte raster: width bytes of each of rows rows, stride
// bytes apart.
void FillRows(uint8_t* raster, uint8_t value, int32_t width, int32_t rows, int32_t stride);

// A view shared between tasks: a heap block held by tMapViewPtr; the last
// release runs ReleaseMapView.
void ReleaseMapView(void* block);
using tMapViewPtr = tShared<tMapView, &ReleaseMapView>;
// A shared copy of a view; empty when the heap has no room.
tMapViewPtr NewSharedMapView(const tMapView& view);

}  // namespace map
