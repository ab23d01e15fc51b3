#pragma once
// The first-generation line layers and the land: polylines read in chunks
// and stroked on the chart surface with its pen (colour, pattern, width),
// and land filled from the cell's seed points in the surface's colour.
//
// Positions are the buffers' map pixels taken relative to the context's
// surface tile origin. On a turned view the buffers are turned first; the
// coastline is then stroked three times, on its path and one pixel aside in
// x and in y, with three more pixels at each polyline's ends, so that the
// turned outline stays closed and the land fill cannot leak through it.
//
// Context: the drawing task, under the glue's engine-wide mutex.

#include <cstdint>

#include "charts/glue/chart_object_pass.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/chart_surface.h"

namespace charts::glue {

// The pen of a stroked layer from one chunk to the next: a chunk may go on
// with the steps of the polyline the one before it left off.
struct StrokePen {
  int32_t x = 0, y = 0;
  // The last step (the coastline's closing pixels take its signs).
  int32_t lastDx = 0, lastDy = 0;
};

// Strokes a polyline buffer of an unturned view: a step draws a line from
// the pen (the dash pattern restarting at each step); a move-to plots the
// point before it (unless it is the buffer's first entry) and moves; the
// last point is plotted. The first error of the surface ends it.
kernel::ChartStatus ChartStrokePolylines(kernel::ChartSurface* s, const int32_t* buffer,
                                         int32_t tileX, int32_t tileY, StrokePen* pen);
// The same for a turned buffer: a move-to also plots its own point; the
// coastline (kind 1) as above.
kernel::ChartStatus ChartStrokePolylinesRotated(kernel::ChartSurface* s, const int32_t* buffer,
                                                int32_t kind, int32_t tileX, int32_t tileY,
                                                StrokePen* pen);

// Reads and strokes the layer of a kind (1, 17, 18, 19, 52..63) of the
// context's current map in chunks of 128 words, until the layer's end, the
// renderer's stop flag or an error (answered). A cell without the layer
// answers 0x10008003.
kernel::ChartStatus ChartStrokeLayer(const ChartObjectPass& pass, int32_t kind);

// Fills land from each seed point of the cell in the surface's colour
// (ChartFill; ChartFillGuarded on a turned view, whose seeds may land on
// the outline). Stops with the renderer's stop flag or an error.
kernel::ChartStatus ChartFillLand(const ChartObjectPass& pass);

}  // namespace charts::glue
