#pragma once
// DatabaseDrawing: the task that draws the map database's layers of a map
// picture. The Database task turns each of the Plotter's draw-layer
// messages for a map layer into a tDrawJob and queues it in the map
// database (tMapDatabase::QueueDrawJob); this task takes the jobs oldest
// first, draws each into its work surface while holding the job's
// drawing-slot mutex and answers the Plotter with exactly one layer done
// (tMapDatabase::FinishDrawJob), a cancelled job and a job for a bad slot
// too.
//
// Which renderer step a layer number runs is the dispatch table in
// database_drawing.cpp, run through tDrawLayerHandlers: the default handlers
// run the renderer, tests record. Layer 0 prepares the slot's view; until
// it has run since the last reload the slot's other layers draw a plain
// picture (colour 38) instead of stale data. The chart passes run only
// while map settings entry 0 chooses the vector charts (chart choice 4).
//
// Locks (see map_database.h for the order): the database mutex covers the
// queue, pendingJobs, the shown-item collection and the answer, and is
// never held while a slot mutex is waited for; a job holds only its slot
// mutex while it draws, so a reload (which takes every slot mutex) waits
// for the running job and blocks the next.
//
// Also here: DrawItemNow, one map item drawn at once in the caller's task,
// and the chart workspace that the draw loop and the chart engine share.

#include <cstdint>

#include "graphics/canvas.h"
#include "kernel/event_flags.h"
#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "map/layer.h"
#include "map/map_database.h"
#include "map/map_drawing.h"
#include "map/map_renderer.h"
#include "map/map_view.h"

namespace map {

class tDrawLayerMessage;

inline constexpr uint8_t kDatabaseDrawingPriority = 30;
inline constexpr int32_t kDatabaseDrawingStackBytes = 33000;

// drawWake's flag: a job was queued.
inline constexpr int32_t kDrawJobQueuedFlag = 1;
// Every queued job draws with chart context 2.
inline constexpr int16_t kJobChartContext = 2;
// The plain picture of an unprepared slot.
inline constexpr int kUnpreparedSlotColour = 38;
// An empty queue after a wake-up: the loop rests before waiting again.
inline constexpr int32_t kEmptyQueueRestMs = 100;
inline constexpr int32_t kLayerDonePostTimeoutMs = 12000;

// The map database's layers that the dispatch table treats specially.
enum : int16_t {
  kPrepareViewLayer = 0,
  kChartSurfaceLayer = 278,
  kOutlineLayer = 279,
  kChartPass398Layer = 398,
  kSecondOutlineLayer = 399,
  kChartPass900Layer = 900,
  kChartObjectLayer = 901,
  kChartPass902Layer = 902,
  kShownItemsLayer = 1400,
};

// ---- the draw job ------------------------------------------------------------------

// The canvas a job draws on, made before the renderer that draws through it.
struct tDrawJobCanvas {
  tCanvas canvas;
  tCanvasDrawTarget canvasTarget{canvas};
};

// One layer of one picture for the map database to draw: a renderer with
// the draw-layer message's fields. Shared: the queue holds it until the
// draw loop takes it.
// The renderer's mailAddress is the window that asked the Plotter,
// chartIndex kJobChartContext, collectLabels the view's perspective flag;
// its language is loaded before drawing. slot is the message's pane, which
// may lie outside the slots (the job then draws nothing).
class tDrawJob final : public tQueuedDrawJob, public tDrawJobCanvas, public tMapRenderer {
 public:
  tDrawJob(tMapDatabase& database, const tDrawLayerMessage& message);

  tHandle surface;  // the first work surface
  int16_t jobNumber = 0;
  uint8_t progressive = 0;
  int32_t background = 0;
  tMailAddress replyAddress;
};
using tDrawJobPtr = tShared<tDrawJob, &DeleteSharedObject>;

// ---- the layer handlers --------------------------------------------------------------

// The renderer steps the dispatch table runs. Each default runs the job's
// renderer; CollectVisibleItems is called with the database mutex held.
class tDrawLayerHandlers {
 public:
  virtual ~tDrawLayerHandlers() = default;
  virtual void PrepareView(tDrawJob& job);
  // pass: one of the renderer's kChart... hooks.
  virtual void RunChartPass(tDrawJob& job, int32_t pass);
  virtual void DrawMapOutlines(tDrawJob& job);
  virtual void CollectVisibleItems(tDrawJob& job);
  virtual void DrawShownItems(tDrawJob& job);
  virtual void DrawLayer(tDrawJob& job);
};

// How the loop waits: the wake-up event and the rest after an empty pass.
// The default waits on the event and delays the task; tests record.
class tDrawLoopPacing {
 public:
  virtual ~tDrawLoopPacing() = default;
  virtual void WaitForJobs(tEventFlags& wake) { wake.Wait(); }
  virtual void Rest(int32_t ms);
};

// Runs the handler of the job's layer: the dispatch table. The job's slot
// mutex is held by the caller; chartChoice is map settings entry 0's,
// chartFlag the chart state flag of the job's chart context.
void RunLayerHandler(tMapDatabase& database, tDrawJob& job, tDrawLayerHandlers& handlers,
                     int32_t chartChoice, bool chartFlag);

// Draws one job: canvas, language and map settings, the slot mutex, the
// plain picture or the layer handler; then answers it. A slot outside
// 0..4 draws nothing.
void DrawQueuedJob(tMapDatabase& database, tDrawJob& job, tDrawLayerHandlers& handlers);

// One turn of the loop: wait for a wake-up, draw every queued job oldest
// first, then rest.
void DrawLoopTurn(tMapDatabase& database, tDrawLayerHandlers& handlers, tDrawLoopPacing& pacing);

// The task entry: the draw loop on gMapDatabase with the renderer's
// handlers; never returns (returns at once when there is no database).
void DatabaseDrawingTask();

// The features seam the jobs and DrawItemNow draw through (null: the
// renderer's own, which reads features and draws none).
void SetMapFeatureDrawing(tMapFeatureDrawing* drawing);
tMapFeatureDrawing* MapFeatureDrawing();

}  // namespace map
