#pragma once
// The records the chart port and tide queries hand out, declared with the
// glue because the glue holds their callers (the port symbols, the object
// information and the station replies) below the tide code that fills
// them (tides/chart, reached through chart_port_queries.h).

#include <cstdint>

#include "charts/glue/layer.h"

namespace charts::glue {

// A rectangle in chart coordinates, edges included. x max below x min: a
// rectangle across the 180° meridian.
struct ChartPortRect {
  int32_t xMin, yMin, xMax, yMax;
};

// Position index records first .. last; empty when first > last.
struct ChartPortRun {
  int32_t first;
  int32_t last;
};

// The range cursor of a port search: the runs of position index records
// whose x lies in the rectangle's x range, walked in order. A rectangle
// across the 180° meridian has two (x min to the east end, and the west end
// to x max), any other one.
struct ChartPortRange {
  ChartPortRun runs[2];
};

// A node of a service tree in a caller's array. Node 0 is the header (all
// fields 0; its firstChild starts the top-level list); node references are
// array indices, 0 for none (no node refers to the header).
struct ServiceTreeNode {
  uint32_t id;
  // 1 a service, 0 a category.
  uint32_t isService;
  uint32_t firstChild;
  uint32_t nextSibling;
};

// A tide value or event: kind (0 high water, 1 low water, 2 a height >= 0,
// 3 below 0, 6 none), the time of day HHMMSS (negative or past 235959 when
// counted from the query date's midnight), the height in metres.
struct TideValue {
  uint8_t kind;
  int32_t time;
  double height;
};

// A current value or event: kind (0 maximum flood, 1 maximum ebb, 2 slack
// before flood, 3 slack before ebb, 4 flooding, 5 ebbing, 6 none, 8 an
// empty slot), the time of day HHMMSS, direction in degrees and speed.
struct CurrentValue {
  uint8_t kind;
  int32_t time;
  double direction;
  double speed;
};

// The kinds that mark an empty record.
inline constexpr uint8_t kTideValueNone = 6;
inline constexpr uint8_t kCurrentValueNone = 8;

}  // namespace charts::glue
