#pragma once
// The map context: a chart view of one chart generation. The chosen cell (a
// copy of its catalogue entry), the level it is shown at, the view window in
// the cell's grid with its geographic centre, display scale and grid and,
// in the second generation, the record context of the layer walk, the chart
// view of the object decoder, the layer walk and the class switches.
//
// Levels: a view of w pixels spans w * 2^level cell units. Display scale:
// nautical miles across 256 pixels (3704.54 m per two nautical miles).
// Plain records: a chart choice builds a scratch copy and copies it back
// whole.

#include <cstdint>

#include "charts/kernel/cell_catalogue.h"
#include "charts/kernel/record_stream.h"

namespace charts::kernel {

inline constexpr int32_t kClassSwitchWords = 8;
inline constexpr int32_t kKeptDepths = 4;
// A depth value not set yet.
inline constexpr int32_t kNoDepth = 0x7FFFFFFE;

// The level part, the same in both generations.
struct MapLevel {
  int32_t level;
  // 256 << shift.
  int32_t levelBlock;
  // The view in cell units.
  int32_t viewWidth;
  int32_t viewHeight;
  double xMetresPerUnit;
  double yMetresPerUnit;
  // 2^level: cell units per pixel.
  double levelFactor;
  double leftDegrees;
  double degreesPerUnit;
  double rightDegrees;
};

// The window part of the first generation, in cell units.
struct MapWindow {
  // The view's lower-left corner.
  int32_t originX, originY;
  int32_t innerLowerLeftX, innerLowerLeftY;
  int32_t innerUpperRightX, innerUpperRightY;
  int32_t centreX, centreY;
  double displayScale;
  // Minutes of arc.
  double gridOriginLatitude, gridOriginLongitude;
  double gridStep;
  // Nautical miles of a minute of longitude at the centre.
  double minuteLength;
};

// The window part of the second generation: as the first, and the inner
// corners in chart coordinates too, the view rectangle the layer walk tests
// its boxes against (right below left: a view across the 180° meridian).
struct MapWindow2 {
  int32_t originX, originY;
  int32_t innerLowerLeftX, innerLowerLeftY;
  int32_t innerUpperRightX, innerUpperRightY;
  int32_t centreX, centreY;
  int32_t viewLeft, viewBottom;
  int32_t viewRight, viewTop;
  double displayScale;
  double gridOriginLatitude, gridOriginLongitude;
  double gridStep;
  double minuteLength;
};

// The view as the object decoder sees it: in stored units, and the level
// relative to the native one.
struct ChartView {
  int32_t levelDifference;
  int32_t x, y;
  int32_t width, height;
};

// The layer walk of the second generation and what it keeps.
struct LayerWalk {
  uint16_t layerCount;
  uint16_t layerCounter;
  uint32_t nextLayerPosition;
  // Bit c of word c / 32: objects of class code c are drawn and picked.
  uint32_t classSwitches[kClassSwitchWords];
  // Tenths of a metre, most recent first; kNoDepth when unset.
  int32_t depthValues[kKeptDepths];
  // The records the walk has passed since its first layer: a walk that
  // passes more than the chart holds is going round in a circle.
  uint32_t recordsPassed;
};

struct MapContext {
  ChartCellEntry cell;
  MapLevel level;
  MapWindow window;
};

struct MapContext2 {
  RecordContext record;
  ChartCellEntry2 cell;
  MapLevel level;
  MapWindow2 window;
  int32_t scaleIndex;
  ChartView view;
  LayerWalk walk;
  // The view's size in pixels.
  int32_t pixelWidth;
  int32_t pixelHeight;
};

}  // namespace charts::kernel
