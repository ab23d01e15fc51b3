#pragma once
// Drawing one map item into a renderer's target: the shown user items of a
// view and the single items a page has drawn at once (the item under the
// cursor). An item draws what it carries: its symbol and label, a chart
// object's image, an airport's runways as pulsing lines, or a station's
// live symbol.

#include <cstdint>

#include "graphics/surface.h"
#include "kernel/handle.h"
#include "map/layer.h"
#include "map/map_renderer.h"

namespace map {

// The runways' line end size: each draw steps it 4, 5, 6, 5, 4, 3, 4, ...
// One pulse for the whole program, whichever task draws.
int32_t NextRunwayPulse();
// Back to the start of the pulse (for tests).
void ResetRunwayPulse();

// Draws the item moved by (x, y) pixels; an empty handle draws nothing.
// halo: the ring drawn around the item's image (tImageHalo::kNone: none).
void DrawMapItem(tMapRenderer& r, int16_t x, int16_t y, const tHandle& item,
                 tImageHalo halo = tImageHalo::kNone);

}  // namespace map
