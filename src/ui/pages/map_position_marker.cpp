/*
 * Draws small turned symbols as sets of triangles: a fixed table gives the points about the
 * symbol's centre, and two passes paint first the haloes and then the fills. On a flat view the
 * canvas does the turning, while in perspective the points are turned and projected here before
 * anything is drawn. Both drawing functions load their colours into shared canvas slots and set
 * the fill and halo slots again before returning, so a new way out must do the same.
 */
#include "ui/pages/map_position_marker.h"

#include "kernel/numeric.h"
#include "ui/pages/map_overlay_geometry.h"

namespace ui::pages {

namespace {

// Two halves that meet on the line x = 0, with the tip at (0, -10) and the notch of the tail at
// (0, 4).
constexpr tPoint kArrow[][3] = {
    {{0, -10}, {8, 7}, {0, 4}},
    {{0, 4}, {-8, 7}, {0, -10}},
};
// The same arrow, with two more triangles that form a stem from (-2, 0) to (2, 10).
constexpr tPoint kArrowWithStem[][3] = {
    {{0, -10}, {8, 7}, {0, 4}},
    {{0, 4}, {-8, 7}, {0, -10}},
    {{-2, 0}, {2, 10}, {-2, 10}},
    {{-2, 0}, {2, 0}, {2, 10}},
};
// Three bars of two triangles each: the body from top to bottom, the wide wing at -4 to -1 and the
// short tail at 5 to 8.
constexpr tPoint kAircraft[][3] = {
    {{-1, -8}, {2, 8}, {-1, 8}},   {{-1, -8}, {2, -8}, {2, 8}},  {{-8, -4}, {9, -4}, {-8, -1}},
    {{-8, -1}, {9, -4}, {9, -1}},  {{-4, 5}, {5, 5}, {5, 8}},    {{-4, 5}, {5, 8}, {-4, 8}},
};

// Slots: 0 the outline, 5 the fill, 7 the halo.
constexpr int kSlotOutline = 0;
constexpr int kSlotFill = 5;
constexpr int kSlotHalo = 7;
constexpr int kWhite = 15;
// Polygon modes: filled with a halo, then filled and outlined.
constexpr int kModeHaloed = 5;
constexpr int kModeFilledOutlined = 3;
constexpr int kMarkerCircleRadius = 10;

// Fill with a halo first, so that no triangle's halo covers another's fill.
void DrawTurnedShape(tCanvas& canvas, tMarkerTriangles shape, int32_t angle, tPoint centre) {
  for (int mode : {kModeHaloed, kModeFilledOutlined})
    for (int i = 0; i < shape.count; ++i) canvas.DrawPolygon(shape.triangles[i], mode, angle, centre, 1, 0);
}

void RestoreMarkerColours(tCanvas& canvas) {
  canvas.SetColor(kSlotFill, 6);
  canvas.SetColor(kSlotHalo, 1);
}

}  // namespace

// The counts must match the tables above, since the drawing loops rely on them alone. A value
// without a case of its own gets the plain arrow.
tMarkerTriangles MarkerShape(tMarkerShape shape) {
  switch (shape) {
    case tMarkerShape::kArrowWithStem:
      return {kArrowWithStem, 4};
    case tMarkerShape::kAircraft:
      return {kAircraft, 6};
    case tMarkerShape::kArrow:
      break;
  }
  return {kArrow, 2};
}

void DrawPositionMarker(tCanvas& canvas, tPoint origin, tPoint position, int32_t angleDegrees,
                        bool circle, const map::tMapView* view, int32_t scale, int32_t colour,
                        int32_t operatingMode) {
  const int32_t angle = MarkerAngle(angleDegrees);
  const tMarkerTriangles shape = MarkerShape(operatingMode == kAviationOperatingMode
                                                 ? tMarkerShape::kAircraft
                                                 : tMarkerShape::kArrow);
  const bool perspective = view != nullptr && view->perspective;
  canvas.SetColorValue(kSlotFill, colour);
  canvas.SetColorValue(kSlotOutline, colour);
  canvas.SetColorValue(kSlotHalo, kWhite);
  const tPoint centre{static_cast<int16_t>(origin.x + position.x), static_cast<int16_t>(origin.y + position.y)};
  if (perspective) {
    // The shape is turned on the flat map and then projected, so that it
    // lies down with the map.
    constexpr int kMaxTriangles = 6;
    // Six is the count of the aircraft, the largest shape; a larger one needs a larger array.
    tPoint projected[kMaxTriangles][3];
    // Sine and cosine carry 16 fraction bits, which the shift by 16 removes again. The products
    // are formed in 64 bits.
    const int64_t cosA = IntCosDeg(angle), sinA = IntSinDeg(angle);
    // Whole-number division: a scale of 7 gives 2, and one below 3 gives 0, which shrinks the
    // shape to a point.
    const int32_t factor = scale / 3;
    for (int i = 0; i < shape.count; ++i) {
      for (int j = 0; j < 3; ++j) {
        const int64_t x = int64_t{shape.triangles[i][j].x} * factor;
        const int64_t y = int64_t{shape.triangles[i][j].y} * factor;
        // At 90 degrees the tip (0, -10) goes to (10, 0) with factor 1, so growing angles turn
        // clockwise on the screen.
        tPoint p{static_cast<int16_t>(((x * cosA - y * sinA) >> 16) + position.x),
                 static_cast<int16_t>(((x * sinA + y * cosA) >> 16) + position.y)};
        // The view projects its own pixels, so origin is added afterwards. The points are all
        // collected before the first is drawn, so a failure here leaves no half marker behind.
        if (!view->ProjectScreenPoint(p)) {
          RestoreMarkerColours(canvas);
          return;
        }
        projected[i][j] = {static_cast<int16_t>(p.x + origin.x), static_cast<int16_t>(p.y + origin.y)};
      }
    }
    for (int mode : {kModeHaloed, kModeFilledOutlined})
      for (int i = 0; i < shape.count; ++i) canvas.DrawPolygon(projected[i], mode, 0, tPoint{}, 0, 0);
  } else {
    DrawTurnedShape(canvas, shape, angle, centre);
    if (circle) canvas.DrawCircle(centre.x, centre.y, kMarkerCircleRadius, 0);
  }
  RestoreMarkerColours(canvas);
}

void DrawDestinationArrow(tCanvas& canvas, int32_t angleDegrees, tPoint centre) {
  int32_t angle = angleDegrees;
  // One turn is added or taken off, which is enough for -360 to 719: 365 becomes 5 and -90 becomes
  // 270.
  if (angle >= 360) angle -= 360;
  if (angle < 0) angle += 360;
  canvas.SetColorValue(kSlotFill, 0);
  canvas.SetColorValue(kSlotOutline, 0);
  canvas.SetColorValue(kSlotHalo, kWhite);
  DrawTurnedShape(canvas, MarkerShape(tMarkerShape::kArrowWithStem), angle, centre);
  canvas.SetColor(kSlotHalo, 1);
  canvas.SetColor(kSlotFill, 6);
}

}  // namespace ui::pages
