/*
 * Hands features and shown items to the drawing code for their kind. Points and lines are read
 * from the stream's current position, so it is moved to start first, and a failed seek draws
 * nothing. Areas are given start and end instead, along with a pen callback left on the renderer.
 */
#include "map/map_features.h"

#include "map/ky5_stream.h"
#include "map/map_areas.h"
#include "map/map_item_drawing.h"
#include "map/map_lines.h"

namespace map {

namespace {

// Area borders take the pen of their line style.
bool BorderPen(tMapRenderer& r, const tLineStyle& style, int32_t& lineKind) {
  tLinePen pen;
  // False leaves lineKind as it was, so the caller must test the result before using it.
  if (!SetLineStyle(r, style, pen)) return false;
  lineKind = pen.kind;
  return true;
}

}  // namespace

void tMapFeatures::DrawPoints(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                              int32_t definition, int64_t start, int64_t end) {
  if (Ky5Seek(s, start)) DrawPointFeatures(r, s, def, definition, end, *hooks_);
}

void tMapFeatures::DrawLines(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                             int32_t definition, int64_t start, int64_t end) {
  if (Ky5Seek(s, start)) DrawLineFeatures(r, s, def, definition, end);
}

void tMapFeatures::DrawAreas(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                             int32_t definition, int64_t start, int64_t end) {
  r.borderPen = &BorderPen;
  DrawAreaFeatures(r, s, def, definition, start, end);
}

void tMapFeatures::DrawCollectedPoints(tMapRenderer& r) {
  map::DrawCollectedPoints(r);
}

void tMapFeatures::DrawItem(tMapRenderer& r, int16_t x, int16_t y, const tHandle& item,
                            tImageHalo halo) {
  DrawMapItem(r, x, y, item, halo);
}

}  // namespace map
