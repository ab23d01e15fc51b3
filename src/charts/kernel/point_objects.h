#pragma once
// The drawing of a chart cell's point layers: buoys and beacons with their
// lights, landmarks, rocks, wrecks, soundings, seabed notes, names and the
// like. Each object gets a symbol (an image of one of the kernel's image
// sets, placed by the image's anchor) by its layer's class byte, its class
// code and its attributes, perhaps a text beside it; soundings are drawn as
// digits, names at the placement their display attribute gives, and the
// sectors of lights as dotted arcs with dashed limit legs.
//
// Aid groups: the buoys, beacons and lights of a class byte 88 layer are
// collected over consecutive objects (at most kPointGroupCapacity of each;
// more get no symbol), so that a light's symbol can show that it stands on a
// floating aid. An object whose object flag (bit 14 of its record's tag
// word) is clear ends its group: the group's light sectors are drawn at its
// position and both tables emptied.
//
// The symbol sets: symbol set 2 (the settings' symbol-set switch on) gives
// the full rules, symbol set 1 the simple ones. Large scale is the
// context's display scale (GetMapScale) of at most 2; a scale that cannot
// be had counts as small.
//
// Context: the task that draws the cell, under the glue's engine-wide
// mutex (the image set and font tables and the label list are the kernel's
// single instances).
// Returns: kChartOk once the layer's objects are all drawn;
// kChart2MissingArgument for a missing argument; else the first error of
// the decoder, the attribute reader, the label list or the drawing
// (warnings count as success).

#include <cstdint>

#include "charts/kernel/aid_symbols.h"
#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_layers.h"
#include "charts/kernel/chart_object_pen.h"
#include "charts/kernel/chart_objects.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/chart_surface.h"
#include "charts/kernel/map_context.h"

namespace charts {
struct ChartKernelContext;
}

namespace charts::kernel {

// An object's text: at most this many bytes with the terminating zero.
inline constexpr int32_t kPointTextChars = 1024;
inline constexpr int32_t kPointGroupCapacity = 30;

// Point layer class bytes with drawing of their own.
inline constexpr uint8_t kNameClass = 16;
inline constexpr uint8_t kAidClass = 88;
inline constexpr uint8_t kSoundingClass = 140;

// The symbol choice for one object: the symbol's four bytes (image set,
// glyph, kNoGlyph for none, scales 1 and 1), the text drawn beside it
// (empty: none) and the offset from the object's position to the image's
// drawing origin.
struct PointLayerData {
  PointSymbol head;
  char text[kPointTextChars];
  ChartImageAnchor anchor;
};

// One entry of the point class table: kind 1 classes have a fixed glyph of
// the general point symbols (set 22), used by the default rule.
struct PointClassEntry {
  uint8_t kind;
  uint8_t glyph;
};
const PointClassEntry& PointClassEntryOf(uint8_t classByte);

// The lights and aids of the current group; last is the index of the last
// entry, -1 when empty.
struct LightTable {
  LightEntry lights[kPointGroupCapacity];
  int32_t last;
};
struct AidTable {
  AidEntry aids[kPointGroupCapacity];
  int32_t last;
};
void ResetLightTable(LightTable* table);
void ResetAidTable(AidTable* table);

// What the point drawing keeps for one layer: where it draws, the settings
// the rules read and the group's tables.
struct PointDrawContext {
  ChartKernelContext* chart;
  ChartSurface* surface;
  const ChartViewTransform* view;
  // Radians.
  double rotation;
  // 1 or 2.
  int32_t symbolSet;
  // 2: lights take their sector limits.
  int32_t sectorSwitch;
  int32_t palette;
  // The layer's road code (its layer word): names of class code 201 have a
  // symbol only in a layer of road code 208.
  uint16_t roadCode;
  LightTable lights;
  AidTable aids;
};

// Keeps the settings and the layer's road code, and empties both tables.
void BeginPointLayer(PointDrawContext* context, ChartKernelContext* chart, ChartSurface* surface,
                     const ChartDrawSettings& settings, const LayerContext& layer);

// The object's pixel position turned by the view (when its rotation in
// whole degrees is not 0).
ChartPoint RotatedObjectPosition(const ChartViewTransform* view, const FeatureContext& feature);

// Draws every object of a point layer (read by ReadNextLayer).
ChartStatus DrawPointObjects(ChartKernelContext* chart, ChartSurface* surface,
                             const ChartDrawSettings* settings, MapContext2* map,
                             LayerContext* layer);

// The symbol rules: records the object's label, then chooses by the class
// byte. For class byte 88 it collects the light or aid and, at the end of
// a group, draws the group's sectors on the context's surface.
ChartStatus ChoosePointSymbol(PointDrawContext* context, MapContext2* map, FeatureContext* feature,
                              uint8_t classByte, PointLayerData* out);

// Where and how a name is drawn: read from the object's display record of
// the level shown.
struct TextPlacement {
  // Chart units: the object's position plus the record's offsets.
  int32_t x, y;
  // PlaceText's code 0..11.
  int32_t code;
  // 1: the large font (slot 3), else slot 1.
  int32_t sizeFlag;
  // Set: nothing is drawn.
  int32_t hidden;
};

// The placement of a 5-byte display record for an object at chart (x, y).
TextPlacement PlacementOfDisplayRecord(const uint8_t* record, int32_t x, int32_t y);

// The name at its placement: the position turned into pixels and by the
// view, the text origin by PlaceText, then the text.
ChartStatus DrawObjectName(PointDrawContext* context, const MapContext2* map, const char* text,
                           const TextPlacement& placement);

}  // namespace charts::kernel
