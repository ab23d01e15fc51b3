/*
 * Makes the chart contexts on demand and gives them back. One shared reference holds the block,
 * and whether it is empty is the only record of a workspace existing. The block and the chart
 * raster are made and released together under the engine mutex, while the plain look-ups take no
 * lock.
 */
#include "charts/glue/chart_workspace.h"

#include <new>

#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_window.h"
#include "kernel/mutex.h"
#include "kernel/shared_ptr.h"

namespace charts::glue {

namespace {

// The block's one reference; empty while there is no workspace.
::kernel::tSharedPtr gWorkspaceBlock;

ChartWorkspace* Workspace() {
  return gWorkspaceBlock ? gWorkspaceBlock.At<ChartWorkspace>(0) : nullptr;
}

}  // namespace

ChartKernelContext* GetChartContext(int32_t n) {
  if (n < 0 || n >= kChartContextCount || !gChartGlue.Built()) return nullptr;
  ::kernel::tMutexGuard guard(gChartGlue->engineMutex);
  // Tested under the mutex, so two tasks asking at once cannot both make a workspace.
  if (!gWorkspaceBlock) {
    void* block = ::kernel::AllocArrayBlock(1, sizeof(ChartWorkspace));
    if (block == nullptr) return nullptr;
    // The block comes zero-filled, which is the contexts' start state; the
    // placement new only begins the object's life without touching a byte.
    new (block) ChartWorkspace;
    ::kernel::tSharedPtr made(block);
    // The block is published only once the raster stands too; on failure the local reference lets
    // it go and a later call tries again.
    if (!AllocateChartRaster()) return nullptr;
    gWorkspaceBlock = made;
  }
  return &Workspace()->contexts[n];
}

ChartWorkspace* ChartWorkspaceIfMade() {
  return Workspace();
}

bool ChartWorkspaceMade() {
  return static_cast<bool>(gWorkspaceBlock);
}

uint32_t ChartContextSlot(const ChartKernelContext* context) {
  const ChartWorkspace* w = Workspace();
  if (w == nullptr) return 0;
  for (int32_t n = 0; n < kChartContextCount; ++n) {
    // Only addresses are compared, so a null or foreign pointer is never read through.
    if (context == &w->contexts[n]) return static_cast<uint32_t>(n);
  }
  return 0;
}

int32_t ChartGenerationFlag(int32_t n) {
  if (n < 0 || n >= kChartContextCount || !gChartGlue.Built()) return 0;
  ::kernel::tMutexGuard guard(gChartGlue->engineMutex);
  const ChartWorkspace* w = Workspace();
  return w ? w->contexts[n].generation : 0;
}

void ReleaseChartMemory() {
  // Without the glue there is no mutex to take and no pass record holding a raster.
  if (!gChartGlue.Built()) {
    gWorkspaceBlock.Reset();
    return;
  }
  ::kernel::tMutexGuard guard(gChartGlue->engineMutex);
  gWorkspaceBlock.Reset();
  ReleaseChartRaster();
}

}  // namespace charts::glue
