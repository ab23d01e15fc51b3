#include "map/database_drawing.h"

#include <cmath>
#include <cstring>
#include <new>

#include "kernel/mailbox.h"
#include "kernel/task.h"
#include "map/map_settings.h"
#include "map/plotter.h"
#include "positioning/coord_settings.h"

namespace map {

namespace {

tMapFeatureDrawing* gFeatureDrawing = nullptr;

bool ValidSlot(int32_t slot) {
  return slot >= 0 && slot < kMapSlotCount;
}

}  // namespace

void SetMapFeatureDrawing(tMapFeatureDrawing* drawing) {
  gFeatureDrawing = drawing;
}

tMapFeatureDrawing* MapFeatureDrawing() {
  return gFeatureDrawing;
}

// ---- the draw job ------------------------------------------------------------------

// The renderer starts from its slot's settings: a pane outside the slots
// builds it on slot 0's and keeps the pane, so that nothing reads past the
// slot arrays and the job is answered without drawing.
tDrawJob::tDrawJob(tMapDatabase& database, const tDrawLayerMessage& message)
    : tMapRenderer(database, ValidSlot(message.pane) ? message.pane : int16_t{0}, message.view,
                   canvasTarget),
      surface(message.work),
      jobNumber(message.jobNumber),
      progressive(message.progressive),
      background(message.background),
      replyAddress(message.replyAddress) {
  slot = message.pane;
  mailAddress = message.clientAddress;
  chartIndex = kJobChartContext;
  collectLabels = message.view.perspective;
  layerNumber = message.layerNumber;
  workSurface = message.work;
  onBackground = message.background != 0;
  copyEachPass = message.progressive != 0;
  if (gFeatureDrawing) SetFeatureDrawing(gFeatureDrawing);
}

// ---- the queue ----------------------------------------------------------------------

void tMapDatabase::QueueDrawJob(const tDrawLayerMessage& message) {
  tDrawJob* job = new (std::nothrow) tDrawJob(*this, message);
  tDrawJobRef held(job);
  // Without room for the job the Plotter still gets its answer, or its
  // picture would wait for this layer for ever.
  if (!job) {
    tMessageRef done(new (std::nothrow)
                         tLayerDoneMessage(message.jobNumber, message.layerNumber, 0));
    if (done) PostMail(message.replyAddress, done, kLayerDonePostTimeoutMs);
    return;
  }
  tMutexGuard guard(mutex);
  if (newestJob) {
    newestJob->next = held;
  } else {
    oldestJob = held;
  }
  newestJob = held;
  ++jobCount;
  ++pendingJobs;
  drawWake.Set(kDrawJobQueuedFlag);
}

void tMapDatabase::CancelDrawJobs(int16_t jobNumber, int16_t layerNumber) {
  tMutexGuard guard(mutex);
  for (tQueuedDrawJob* q = oldestJob.Get(); q; q = q->next.Get()) {
    const auto* job = static_cast<const tDrawJob*>(q);
    if (job->jobNumber == jobNumber && job->layerNumber == layerNumber) q->cancelled = true;
  }
}

tDrawJobRef tMapDatabase::TakeOldestDrawJob() {
  tMutexGuard guard(mutex);
  tDrawJobRef job = oldestJob;
  if (!job) return job;
  oldestJob = job->next;
  job->next.Reset();
  if (!oldestJob) newestJob.Reset();
  --jobCount;
  return job;
}

void tMapDatabase::FinishDrawJob(tQueuedDrawJob& queued) {
  auto& job = static_cast<tDrawJob&>(queued);
  tMutexGuard guard(mutex);
  job.canvas = tCanvas();
  job.surface = tHandle();
  const bool valid = ValidSlot(job.slot);
  const uint8_t drawn = valid && overzoom[job.slot] && !extraSection[job.slot] ? 1 : 0;
  tMessageRef done(new (std::nothrow) tLayerDoneMessage(job.jobNumber, job.layerNumber, drawn));
  if (done) PostMail(job.replyAddress, done, kLayerDonePostTimeoutMs);
  --pendingJobs;
}

// ---- the layer handlers ----------------------------------------------------------------

void tDrawLayerHandlers::PrepareView(tDrawJob& job) {
  job.PrepareView();
}

void tDrawLayerHandlers::RunChartPass(tDrawJob& job, int32_t pass) {
  job.RunChartPass(pass);
}

void tDrawLayerHandlers::DrawMapOutlines(tDrawJob& job) {
  job.DrawMapOutlines();
}

void tDrawLayerHandlers::CollectVisibleItems(tDrawJob& job) {
  job.CollectVisibleItems();
}

void tDrawLayerHandlers::DrawShownItems(tDrawJob& job) {
  job.DrawShownItems();
}

void tDrawLayerHandlers::DrawLayer(tDrawJob& job) {
  job.DrawLayer();
}

void tDrawLoopPacing::Rest(int32_t ms) {
  TaskDelay(ms);
}

// ---- the dispatch table -----------------------------------------------------------------

namespace {

// When a layer's handler runs.
enum class tLayerCondition {
  kAlways,
  kCharts,           // chart choice 4
  kChartsFlagClear,  // chart choice 4 and the chart state flag clear
};

struct tLayerRoute {
  int16_t layer;
  tLayerCondition condition;
  void (*run)(tMapDatabase& database, tDrawJob& job, tDrawLayerHandlers& handlers, bool chartFlag);
};

void PrepareSlot(tMapDatabase& database, tDrawJob& job, tDrawLayerHandlers& handlers, bool) {
  handlers.PrepareView(job);
  // The perspective labels of the last picture go with it.
  database.labelCount = 0;
  database.labelCapacity = 0;
  database.labels.Reset();
  database.prepared[job.slot] = true;
}

void ChartSurface(tMapDatabase&, tDrawJob& job, tDrawLayerHandlers& handlers, bool chartFlag) {
  handlers.RunChartPass(job, chartFlag ? kChartFirstBasePass : kChartSecondBasePass);
}

template <int32_t kPass>
void ChartPass(tMapDatabase&, tDrawJob& job, tDrawLayerHandlers& handlers, bool) {
  handlers.RunChartPass(job, kPass);
}

void Outlines(tMapDatabase&, tDrawJob& job, tDrawLayerHandlers& handlers, bool) {
  handlers.DrawMapOutlines(job);
}

void ShownItems(tMapDatabase& database, tDrawJob& job, tDrawLayerHandlers& handlers, bool) {
  {
    tMutexGuard guard(database.mutex);
    handlers.CollectVisibleItems(job);
  }
  handlers.DrawShownItems(job);
}

void FeatureLayer(tMapDatabase& database, tDrawJob& job, tDrawLayerHandlers& handlers, bool) {
  {
    tMutexGuard guard(database.mutex);
    handlers.CollectVisibleItems(job);
  }
  handlers.DrawLayer(job);
}

constexpr tLayerRoute kLayerRoutes[] = {
    {kPrepareViewLayer, tLayerCondition::kAlways, &PrepareSlot},
    {kChartSurfaceLayer, tLayerCondition::kCharts, &ChartSurface},
    {kOutlineLayer, tLayerCondition::kAlways, &Outlines},
    {kChartPass398Layer, tLayerCondition::kChartsFlagClear, &ChartPass<kChartPass398>},
    {kSecondOutlineLayer, tLayerCondition::kAlways, &Outlines},
    {kChartPass900Layer, tLayerCondition::kChartsFlagClear, &ChartPass<kChartPass900>},
    {kChartObjectLayer, tLayerCondition::kCharts, &ChartPass<kChartObjectPass>},
    {kChartPass902Layer, tLayerCondition::kChartsFlagClear, &ChartPass<kChartPass902>},
    {kShownItemsLayer, tLayerCondition::kAlways, &ShownItems},
};

}  // namespace

void RunLayerHandler(tMapDatabase& database, tDrawJob& job, tDrawLayerHandlers& handlers,
                     int32_t chartChoice, bool chartFlag) {
  const bool charts = chartChoice == kChartChoiceCharts;
  for (const tLayerRoute& route : kLayerRoutes) {
    if (route.layer != job.layerNumber) continue;
    const bool runs =
        route.condition == tLayerCondition::kAlways ||
        (route.condition == tLayerCondition::kCharts && charts) ||
        (route.condition == tLayerCondition::kChartsFlagClear && charts && !chartFlag);
    if (runs) route.run(database, job, handlers, chartFlag);
    return;
  }
  FeatureLayer(database, job, handlers, chartFlag);
}

// ---- the loop ------------------------------------------------------------------------------

void DrawQueuedJob(tMapDatabase& database, tDrawJob& job, tDrawLayerHandlers& handlers) {
  // The slot is the pane of the draw-layer message, outside data as far as
  // this task knows: a bad one draws nothing and is answered with drawn 0.
  if (ValidSlot(job.slot)) {
    job.canvas.Attach(job.surface);
    job.language = LoadUiLanguage();
    tMapSettings entry0;
    LoadMapSettings(0, entry0);
    const int32_t chartChoice = entry0.chartChoice;
    tMutexGuard slotGuard(database.slotMutex[job.slot]);
    // The view's settings as its layer 0 left them, read under the slot's
    // mutex (the copy made when the job was queued may predate them).
    job.settings = database.slotSettings[job.slot];
    // A job cancelled while it waited is out of the queue now, so the mark
    // no longer changes: the feature drawing stops at its next check.
    job.cancel = job.cancelled;
    const bool chartFlag = chartChoice == kChartChoiceCharts && database.BoundPorts().ChartStateFlag(job.chartIndex);
    if (!database.prepared[job.slot] && job.layerNumber != kPrepareViewLayer) {
      int16_t width = 0, height = 0;
      if (job.canvas.GetSize(&width, &height) == 0) {
        job.canvas.SetColor(kSlotFill, kUnpreparedSlotColour);
        job.canvas.DrawRect(0, 0, width - 1, height - 1, 0);
      }
    } else {
      RunLayerHandler(database, job, handlers, chartChoice, chartFlag);
    }
  }
  database.FinishDrawJob(job);
}

void DrawLoopTurn(tMapDatabase& database, tDrawLayerHandlers& handlers, tDrawLoopPacing& pacing) {
  pacing.WaitForJobs(database.drawWake);
  for (tDrawJobRef job = database.TakeOldestDrawJob(); job; job = database.TakeOldestDrawJob()) {
    DrawQueuedJob(database, static_cast<tDrawJob&>(*job), handlers);
  }
  pacing.Rest(kEmptyQueueRestMs);
}

void DatabaseDrawingTask() {
  if (!gMapDatabase.Built()) return;
  tDrawLayerHandlers handlers;
  tDrawLoopPacing pacing;
  for (;;) DrawLoopTurn(*gMapDatabase, handlers, pacing);
}

// ---- one item at once ------------------------------------------------------------------

int32_t tMapDatabase::DrawItemNow(tMailAddress client, int16_t pane, const tHandle& surface,
                                  tPoint offset, const tMapView& view, const tHandle& item,
                                  bool flags) {
  // The pane indexes the slot arrays the renderer reads.
  if (!ValidSlot(pane)) return 1;
  tDrawJobCanvas drawing;
  tMapRenderer renderer(*this, pane, view, drawing.canvasTarget);
  renderer.mailAddress = client;
  drawing.canvas.Attach(surface);
  renderer.language = LoadUiLanguage();
  if (gFeatureDrawing)
    gFeatureDrawing->DrawItem(renderer, static_cast<int16_t>(offset.x),
                              static_cast<int16_t>(offset.y), item,
                              flags ? tImageHalo::kRing : tImageHalo::kNone);
  return 0;
}

}  // namespace map
