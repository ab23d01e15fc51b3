#include "charts/glue/chart_object_pass.h"

#include "charts/kernel/chart_numeric.h"

namespace charts::glue {

using kernel::ChartStatus;
using kernel::kChartOk;

int32_t ChartObjectPass::SurfaceX(int32_t x) const {
  return kernel::SaturateToInt32(int64_t{x} - (context ? context->view.tileOriginX : 0));
}

int32_t ChartObjectPass::SurfaceY(int32_t y) const {
  return kernel::SaturateToInt32(int64_t{y} - (context ? context->view.tileOriginY : 0));
}

ChartStatus ForEachTextRecord(const ChartObjectPass& pass, int32_t kind,
                              const std::function<bool(const TextRecord&)>& each) {
  if (!pass.context) return kernel::kChart1MissingArgument;
  const bool turned = ChartViewTurned(pass.context->view);
  int32_t buffer[kChartChunkWords];
  for (int32_t start = 1; !pass.Stopped(); start = 0) {
    const ChartStatus status = ReadMapTexts(pass.context, start, kind, buffer, kChartChunkWords);
    if (status != kChartOk && status != kChart1BufferFull) return status;
    if (turned) RotateTexts(buffer, &pass.context->view);
    TextRecordWalk walk(buffer);
    TextRecord record;
    while (walk.Next(&record)) {
      if (pass.Stopped() || !each(record)) return kChartOk;
    }
    if (status == kChartOk) return kChartOk;
  }
  return kChartOk;
}

}  // namespace charts::glue
