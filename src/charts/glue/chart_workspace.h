#pragma once
// The chart workspace: the three chart kernel contexts (0 the mount's
// master and the scale question, 1 queries, 2 drawing), the one-bit work
// raster and the area fill mask of the second-generation drawing, and the
// chart raster (chart_window.h). Made on the first GetChartContext, one
// heap block for the contexts, the raster and the mask; kept until
// ReleaseChartMemory (charts switched off, or the program's end). The
// kernel's sine table is its own static array and is never released.
//
// Context: any task. Making and releasing take the glue's engine-wide mutex;
// the pointers handed out stay valid until ReleaseChartMemory, which runs
// only in the map database's reload (no drawing, no query runs then) or at
// the program's end.

#include <cstdint>

#include "charts/chart_context.h"
#include "charts/kernel/area_fill.h"

namespace charts::glue {

inline constexpr int32_t kChartContextCount = 3;
// The one-bit work raster: one bit per pixel of the largest chart view.
inline constexpr int32_t kChartWorkRasterBytes = kMaxChartViewWidth * kMaxChartViewHeight / 8;

// The contexts, the raster and the mask in one block (zero-filled when made).
struct ChartWorkspace {
  ChartKernelContext contexts[kChartContextCount];
  uint32_t workRaster[kChartWorkRasterBytes / 4];
  kernel::AreaFillMask fillMask;
};

// Context n (0..2); the first call makes the workspace and the chart raster.
// Null for another index, or when the heap cannot hold them.
ChartKernelContext* GetChartContext(int32_t n);
// The workspace without making it; null while there is none.
ChartWorkspace* ChartWorkspaceIfMade();
bool ChartWorkspaceMade();
// The stream slot of a workspace context (its index); 0 for any other.
uint32_t ChartContextSlot(const ChartKernelContext* context);
// Context n's generation flag; 0 without a workspace or for another index.
// Does not make the workspace.
int32_t ChartGenerationFlag(int32_t n);
// Gives the workspace and the chart raster back; the next GetChartContext
// makes them anew (zeroed). The chart file table and the static tables stay.
void ReleaseChartMemory();

}  // namespace charts::glue
