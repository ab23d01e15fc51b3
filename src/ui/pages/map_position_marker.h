#pragma once
// The present-position marker and the destination box's small arrow: the
// map page, the navigation page and the map dialogs of the window system
// draw their markers with these.
//
// Callers hold the canvas; no lock of their own.

#include <cstdint>

#include "graphics/canvas.h"
#include "map/map_view.h"
#include "ui/pages/layer.h"

namespace ui::pages {

// The marker's shapes: triangles of three points about the marker's
// centre, y upwards negative.
enum class tMarkerShape { kArrow, kArrowWithStem, kAircraft };
struct tMarkerTriangles {
  const tPoint (*triangles)[3];
  int count;
};
tMarkerTriangles MarkerShape(tMarkerShape shape);

// The operating mode whose marker is the aircraft.
inline constexpr int32_t kAviationOperatingMode = 2;

// The marker at origin + position, turned by angleDegrees (straight up
// within 5 degrees of north), in colour value colour with a white halo.
// operatingMode is the page manager's operating mode (the aircraft in
// aviation). In a perspective view (view not null and perspective) every
// point is scaled by scale / 3, turned, projected and drawn unturned;
// nothing is drawn when a point cannot be projected. circle adds a ring of
// radius 10 about a flat view's marker.
void DrawPositionMarker(tCanvas& canvas, tPoint origin, tPoint position, int32_t angleDegrees,
                        bool circle, const map::tMapView* view, int32_t scale, int32_t colour,
                        int32_t operatingMode);

// The arrow with stem, black with a white halo, turned by angleDegrees
// about centre.
void DrawDestinationArrow(tCanvas& canvas, int32_t angleDegrees, tPoint centre);

}  // namespace ui::pages
