#pragma once
// The chart kernel context: everything the chart kernel keeps about the
// mounted chart for one of its users (the glue keeps one for drawing, one
// for queries and one more for drawing). A plain record: a chart choice
// works on a copy and copies it back whole. Its users take turns under the
// glue's engine-wide mutex.

#include <cstdint>

#include "charts/glue/chart_port_context.h"
#include "charts/kernel/cell_catalogue.h"
#include "charts/kernel/chart_texts.h"
#include "charts/kernel/chart_view.h"
#include "charts/kernel/map_context.h"
#include "charts/layer.h"

namespace charts {

// The chart view is never larger than this.
inline constexpr int32_t kMaxChartViewWidth = 1280;
inline constexpr int32_t kMaxChartViewHeight = 1024;

// The user's depth display units.
inline constexpr int32_t kDepthUnitMetres = 2;
inline constexpr int32_t kDepthUnitFeet = 3;
inline constexpr int32_t kDepthUnitFathoms = 4;

// The context's generation flag for a second-generation chart.
inline constexpr int32_t kChartGeneration2 = 1;

struct ChartKernelContext {
  // First generation: the view, its catalogue and the view's pixel size.
  kernel::MapContext map1;
  kernel::CellCatalogue cells1;
  int32_t pixelWidth1;
  int32_t pixelHeight1;
  // Second generation: the view (holding its own pixel size) and its
  // catalogue.
  kernel::MapContext2 map2;
  kernel::CellCatalogue2 cells2;
  // The chart view's size in pixels.
  int32_t viewWidth;
  int32_t viewHeight;
  // Set by the glue before a pick: kDepthUnitMetres, kDepthUnitFeet or
  // kDepthUnitFathoms.
  int32_t depthUnit;
  // The mount's: kChartGeneration2 while the mounted chart is of the second
  // generation, else 0 (also with nothing mounted). The drawing reads it as
  // the chart state flag.
  int32_t generation;
  // 1 once the second-generation view was set up for this context's
  // drawing; cleared by the mount and by a choice that finds no chart.
  int32_t viewInitialised;
  // How drawn points are rotated, with the surface's tile origin.
  kernel::ChartViewTransform view;
  // The open chart's languages and the selected language's text blocks.
  kernel::TextContext text;
  // The chart's port directory, for the port and tide queries.
  glue::ChartPortContext port;
};

}  // namespace charts
