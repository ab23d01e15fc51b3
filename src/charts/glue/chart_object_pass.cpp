/*
 * Maps pixels to the chart surface, finds the pass's current map, and walks text records by giving
 * ForEachChunk a read and a draw step that share one end flag.
 */
#include "charts/glue/chart_object_pass.h"

#include "charts/glue/chart_catalogue.h"
#include "charts/kernel/chart_numeric.h"

namespace charts::glue {

using kernel::ChartStatus;
using kernel::kChartOk;

int32_t ChartObjectPass::SurfaceX(int32_t x) const {
  // The subtraction is done in 64 bits because x minus a negative origin can exceed 32 bits;
  // without a context the origin counts as 0.
  return kernel::SaturateToInt32(int64_t{x} - (context ? context->view.tileOriginX : 0));
}

int32_t ChartObjectPass::SurfaceY(int32_t y) const {
  return kernel::SaturateToInt32(int64_t{y} - (context ? context->view.tileOriginY : 0));
}

kernel::MapContext* PassMap(const ChartObjectPass& pass, ChartStatus* status) {
  kernel::MapContext* map = nullptr;
  *status = pass.context && pass.surface ? GetMapContext(pass.context, &map)
                                         : kernel::kChart1MissingArgument;
  return *status == kChartOk ? map : nullptr;
}

ChartStatus ForEachTextRecord(const ChartObjectPass& pass, int32_t kind,
                              const std::function<bool(const TextRecord&)>& each) {
  if (!pass.context) return kernel::kChart1MissingArgument;
  const bool turned = ChartViewTurned(pass.context->view);
  bool ended = false;
  return ForEachChunk(
      pass,
      [&](int32_t start, int32_t* buffer) {
        // A walk its handler ended reads no further.
        if (ended) {
          // ForEachChunk still hands this buffer to the draw step, so its first word is cleared;
          // kChartOk, unlike kChart1BufferFull, then ends the loop.
          buffer[0] = 0;
          return kChartOk;
        }
        return ReadMapTexts(pass.context, start, kind, buffer, kChartChunkWords);
      },
      [&](int32_t* buffer) {
        if (turned) RotateTexts(buffer, &pass.context->view);
        TextRecordWalk walk(buffer);
        TextRecord record;
        while (!ended && walk.Next(&record)) ended = pass.Stopped() || !each(record);
        // An end asked for by `each` is no error, so the caller still gets kChartOk.
        return kChartOk;
      });
}

}  // namespace charts::glue
