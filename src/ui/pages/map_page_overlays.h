#pragma once
// The map page's overlays drawn with the page's canvas over the map: the
// frame band, the latitude banner that replaces the map near the poles,
// the scale label and the north indicator of a rotated map. The page's
// paint calls them in its order; each sets the colours and font it needs.
//
// Lock: the page's, as its paint holds it.

#include <cstdint>

#include "graphics/canvas.h"
#include "ui/pages/layer.h"
#include "ui/pages/map_page.h"

namespace ui::pages {

// The band below the title and the frame around the map area (only when
// the page draws a frame).
void DrawFrameBand(const tMapPage& page, tCanvas& canvas);
// "Too far north." or "Too far south." and "Map not available." centred in
// a light box of size at point.
void DrawLatitudeBanner(tCanvas& canvas, int32_t northing, tPoint point, tPoint size,
                        int32_t language);
// The scale text and the distance unit's name at the map area's bottom
// left, above the cursor strip when it is shown.
void DrawScaleLabel(const tMapPage& page, tCanvas& canvas);
// The "N" and the arrow towards north on a map that is not north up;
// raise lifts the pair above the cursor strip and the destination box.
// Keeps its direction, place and whether it shows in page.northIndicator.
void DrawNorthIndicator(tMapPage& page, tCanvas& canvas, int16_t raise);

// The destination box at p, as far as the dialog's right edge: "Go:" (or
// "To:") and the distance, with the small arrow turned by the bearing to
// the destination less the course (radians). The caller reads the
// navigation state and draws the box only while there is a destination.
void DrawDestinationBox(const tMapPage& page, tCanvas& canvas, tPoint p, double distanceNm,
                        double bearing, double course);

// The heading line from position over the options' heading line length
// (in the user's distance unit) along heading (radians, true), with its
// distance marks, the compass ring of a north-up view and the time marks
// at speedKnots; origin moves the view's pixels onto the canvas. Nothing
// when no part of the line is in the view.
void DrawHeadingLine(tCanvas& canvas, tPoint origin, const tMercatorPos& position,
                     double speedKnots, double heading, const tMapPageOptions& options,
                     const tUnitsSettings& units, int32_t language, const map::tMapView& view);

// Where the DGPS icon goes: in the title bar when the page shows a title,
// else left of a north indicator in the upper half, else at the map
// area's top-right corner.
tPoint DgpsIconPoint(const tMapPage& page);

// A label box with a pointer to p for a point item's text in font, drawn
// in boxColour (a colour value) with the text in colour; nothing when less
// than 3 pixels of the box would stay on the screen.
void DrawCallout(tCanvas& canvas, tPoint p, const tString& text, int32_t font, int32_t colour,
                 int32_t boxColour);

}  // namespace ui::pages
