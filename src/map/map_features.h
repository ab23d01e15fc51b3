#pragma once
// tMapFeatures: the feature drawing the renderer's block walk hands each
// feature header to: points, lines, areas and, after a layer's passes, the
// label pass of the collected points; and the shown user items.

#include <cstdint>

#include "map/layer.h"
#include "map/map_points.h"
#include "map/map_renderer.h"

namespace map {

class tMapFeatures : public tMapFeatureDrawing {
 public:
  // hooks: the category items (null: unbound).
  explicit tMapFeatures(tPointFeatureHooks* hooks = nullptr) : hooks_(hooks ? hooks : &unbound_) {}

  void DrawPoints(tMapRenderer& r, tStream& s, const tFeatureDefinition& def, int32_t definition,
                  int64_t start, int64_t end) override;
  void DrawLines(tMapRenderer& r, tStream& s, const tFeatureDefinition& def, int32_t definition,
                 int64_t start, int64_t end) override;
  void DrawAreas(tMapRenderer& r, tStream& s, const tFeatureDefinition& def, int32_t definition,
                 int64_t start, int64_t end) override;
  void DrawCollectedPoints(tMapRenderer& r) override;
  void DrawItem(tMapRenderer& r, int16_t x, int16_t y, const tHandle& item,
                tImageHalo halo) override;

 private:
  tPointFeatureHooks unbound_;
  tPointFeatureHooks* hooks_;
};

}  // namespace map
