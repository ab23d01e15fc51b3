#pragma once
// The runways of an airport as a small diagram, and the box around their
// ends. The point information screen draws the diagram beside an airport's
// description, the runways screen with one runway end marked and named; the
// find runner measures the box to frame an airport on the map.
//
// A runway whose four coordinates are all 0 has no position data: it takes
// no part in the box. Pure functions over the airport record; the diagram
// draws with the canvas's colours and line-end size as the caller set them.

#include <cstdint>

#include "kernel/position.h"
#include "map/map_items.h"
#include "ui/controls/control.h"
#include "ui/pages/layer.h"

namespace ui::pages {

// extent = (northing span, easting span) and minimum = (smallest northing,
// smallest easting) over both ends of every runway with position data; both
// 0 when no runway has any. With fillInLone, a lone runway without position
// data is given a second end 65536 units from (0, 0) in the direction of
// its number (10 x the number in its first end's name, degrees), so that it
// still shows its heading. The record is not changed: its runway list is
// shared with the map item it came from.
void GetRunwayBounds(const map::tAirportDetails& airport, tMercatorPos& extent,
                     tMercatorPos& minimum, bool fillInLone);

// The diagram scaled into the box at origin of the given size, centred;
// a marked runway (markedRunway 0 .. count - 1, end 0 or 1) shrinks the
// drawing to three quarters and names the marked end beside it. Nothing
// when the runways have no extent. The canvas reference is released.
void DrawAirportDiagram(tCanvasRef canvas, tPoint origin, tPoint size,
                        const map::tAirportDetails& airport, int32_t markedRunway,
                        int32_t markedEnd);

}  // namespace ui::pages
