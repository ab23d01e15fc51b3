#pragma once
// The chart label list: the abbreviated texts (attribute abrchr) of the
// point objects a drawing has passed, with their positions, for placing
// labels after the drawing. A kernel-wide table of kChartLabelCapacity
// entries; each label keeps the first kChartLabelChars characters of its
// text, zero-terminated only when shorter.
//
// The list is only ever appended to while a drawing runs; the glue's
// drawing pass empties it at its start, so that it holds the labels of one
// drawing.
//
// Context: the task that draws the point layer, under the glue's engine-wide
// mutex (the list is the kernel's single instance).

#include <cstdint>

#include "charts/kernel/chart_objects.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/map_context.h"

namespace charts {
struct ChartKernelContext;
}

namespace charts::kernel {

inline constexpr int32_t kChartLabelCapacity = 501;
inline constexpr int32_t kChartLabelChars = 20;
// The text buffer of a label's lookup, in characters; longer texts are cut
// one short of it.
inline constexpr int32_t kChartLabelTextBuffer = 256;
// The attribute that holds an object's abbreviated text.
inline constexpr int32_t kAbbreviatedTextAttribute = 152;

struct ChartLabel {
  int32_t x;
  int32_t y;
  char text[kChartLabelChars];
};

struct ChartLabelList {
  int32_t count;
  ChartLabel labels[kChartLabelCapacity];
};

// The kernel's label list, as recorded so far.
const ChartLabelList& GetChartLabelList();
// Empties the list.
void ResetChartLabelList();

// Records the object's abbreviated text at (x, y). kChartOk when a label
// was recorded, when the list is full, and when the chart has no texts (no
// language table) to look the text up in; kChart2MissingArgument without a
// context, map or object; else, with nothing recorded, the status of the
// attribute read (a warning when the object has no abbreviated text) or of
// the text lookup (a warning for a built-in or missing text).
ChartStatus RecordObjectLabel(ChartKernelContext* context, MapContext2* map,
                              FeatureContext* feature, int32_t x, int32_t y);

}  // namespace charts::kernel
