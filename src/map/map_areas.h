#pragma once
// The area features of a layer: fills collected into canvas paths and
// borders drawn over them.
//
// A layer's areas are drawn in two sweeps (tMapRenderer::DrawLayer). In the
// first, each area with a fill adds its rings to the open fill path, and
// consecutive areas of one definition, fill colour and pattern share that
// path: a lake next to a lake is one fill. An area of another look fills
// the open path first and begins its own. Once the passes are done the
// renderer fills the last path and runs them again: the second sweep draws
// every border over all the fills. An area without a fill draws its border
// in the first sweep unless a fill path is open, which would cover it.
//
// Rings are decoded straight from the stream as screen sub-pixel deltas
// summed in 64 bits: a delta is emitted once it reaches a pixel, at a break
// (a zero delta) and at the last point, so a ring of thousands of points
// adds only the vertices that move the outline on the screen.
//
// Runs in the drawing job's task on its renderer; takes no lock.

#include <cstdint>

#include "kernel/stream.h"
#include "map/ky5_features.h"
#include "map/layer.h"
#include "map/map_renderer.h"

namespace map {

// The link kind of an area that belongs to a record of the library's linked
// table. No linked pair is ever selected, so such areas are not drawn.
inline constexpr uint8_t kLinkedTableArea = 10;
// A fill colour and a pattern that mean none.
inline constexpr uint8_t kNoFillColour = 255;
inline constexpr int32_t kNoFillPattern = -1;

// The area features of one feature header (start .. end of the stream) of
// the renderer's current library: chooses the style for the scale and pass
// and fills or borders them by the sweep.
void DrawAreaFeatures(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                      int32_t definition, int64_t start, int64_t end);

// The rings of the areas up to end added to the fill path, joining the
// open path when definition, colour and pattern match.
void DrawAreaFill(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                  const tAreaStyle& style, int32_t definition, int64_t end);

// The borders of the areas up to end in the style's border pen.
void DrawAreaBorders(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                     const tAreaStyle& style, int64_t end);

}  // namespace map
