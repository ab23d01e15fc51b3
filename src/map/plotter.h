#pragma once
// The Plotter (component 17): every moving-map picture is built here, layer
// by layer, by the services that own the layers.
//
// A requester asks for a picture of a view on one or two destination
// surfaces (tPlotterClient::Plot). The Plotter draws one request at a time,
// the head of its request queue: it makes a work surface (and a second one
// when there is a destination B), takes its own copy of the registered
// layers and, for each layer in ascending number, posts a draw-layer message
// to the layer's owner and waits for that owner's layer-done message. Between
// layers it copies the work to the destinations, so that the picture builds
// up in stages, and it tells the requester of progress, completion and
// cancellation (codes 7, 6, 8).
//
// Request states: queued -> drawing when it reaches the head; drawing or
// cancelled -> restart on a new Plot for the same destination; drawing or
// restart -> cancelled on Cancel; restart -> drawing, from the first layer
// again, when the outstanding layer answers; drawing -> gone after the last
// layer (plot done); cancelled -> gone when the outstanding layer answers
// (plot cancelled).
//
// A draw-layer post that the owner's mailbox refuses (full, or the owner is
// gone) is taken as that layer's answer with drawn 0: the layer done it would
// have sent never comes, and every later picture would queue behind it.
//
// The Plotter's own six layers are drawn by the PlotterDrawing task
// (plotter_drawing.h) from the job queue kept here.
//
// Context: the client methods run in the caller's task, the message handlers
// in the Plotter task; every one takes the object's mutex (recursive), and
// none waits for an answer. Posting under the mutex may switch to a woken
// task of higher priority, which then waits for the mutex if it needs it.

#include <cstdint>

#include "graphics/canvas.h"
#include "kernel/component_ids.h"
#include "kernel/event_flags.h"
#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/mutex.h"
#include "kernel/position.h"
#include "kernel/shared_object.h"
#include "kernel/shared_ptr.h"
#include "kernel/static_object.h"
#include "kernel/time_settings.h"
#include "map/layer.h"
#include "map/map_view.h"

namespace map {

inline constexpr uint8_t kPlotterPriority = 125;
inline constexpr int32_t kPlotterStackBytes = 4096;
inline constexpr uint8_t kPlotterComponentOrder = 128;
inline constexpr int32_t kPlotPostTimeoutMs = 12000;

// Message codes of component 17.
enum : int16_t {
  kPlotDoneCode = 6,
  kPlotProgressCode = 7,
  kPlotCancelledCode = 8,
  kDrawLayerCode = 9,
  kCancelLayerCode = 10,
  kLayerDoneCode = 11,
};

// The Plotter's own layers.
enum : int16_t {
  kGridLayer = 1000,
  kIconLayer = 1100,
  kWaypointLayer = 1200,
  kNavigationLayer = 1300,
  kShownWaypointLayer = 1500,
  kTrailLayer = 2100,
};
inline constexpr int16_t kOwnLayers[] = {kGridLayer,       kIconLayer,          kWaypointLayer,
                                         kNavigationLayer, kShownWaypointLayer, kTrailLayer};

// Stages of a progressive picture: it reaches the destinations once the
// layers below each of these are done; the work is saved into the second
// work surface just before the first layer from kSecondWorkLayer up (the
// trails), so destination B may get the picture without them.
inline constexpr int16_t kFirstShowStage = 280;
inline constexpr int16_t kSecondShowStage = 400;
inline constexpr int16_t kSecondWorkLayer = 2000;

// The most layers that can be registered at once: the map database's fixed
// and library layers and the Plotter's own fit several times over.
inline constexpr int16_t kMaxPlotLayers = 160;

// PlotterDrawing waits on the job event for this flag.
inline constexpr int32_t kJobQueuedFlag = 1;

// ---- Messages ------------------------------------------------------------------------

// Codes 6 and 7 (all four fields) and 8 (request number and pane).
class tPlotNotice : public tMessage {
 public:
  tPlotNotice(int16_t code, int16_t requestNumber, int16_t pane, uint8_t drawn, int16_t layersDone)
      : tMessage(kPlotterId, code),
        requestNumber(requestNumber),
        pane(pane),
        drawn(drawn),
        layersDone(layersDone) {}
  int16_t requestNumber = 0;
  int16_t pane = 0;
  uint8_t drawn = 0;
  int16_t layersDone = 0;
};

// Code 9, to a layer's owner: draw layer `layerNumber` of the view into the
// work surfaces and answer with a tLayerDoneMessage carrying the job and
// layer numbers, exactly once.
class tDrawLayerMessage : public tMessage {
 public:
  tDrawLayerMessage() : tMessage(kPlotterId, kDrawLayerCode) {}
  int16_t jobNumber = 0;
  int16_t layerNumber = 0;
  tMailAddress clientAddress;
  int16_t pane = 0;
  tHandle work;
  tHandle secondWork;
  tMapView view;
  tMailAddress replyAddress;
  uint8_t progressive = 0;
  // The request's background on its first layer, else 0.
  int32_t background = 0;
};

// Code 10, to a layer's owner: the job's picture is no longer wanted (the
// owner still answers it).
class tCancelLayerMessage : public tMessage {
 public:
  tCancelLayerMessage(int16_t jobNumber, int16_t layerNumber)
      : tMessage(kPlotterId, kCancelLayerCode), jobNumber(jobNumber), layerNumber(layerNumber) {}
  int16_t jobNumber = 0;
  int16_t layerNumber = 0;
  tHandle surface;  // always empty
};

// Code 11, from a layer's owner.
class tLayerDoneMessage : public tMessage {
 public:
  tLayerDoneMessage(int16_t jobNumber, int16_t layerNumber, uint8_t drawn)
      : tMessage(kPlotterId, kLayerDoneCode),
        jobNumber(jobNumber),
        layerNumber(layerNumber),
        drawn(drawn) {}
  int16_t jobNumber = 0;
  int16_t layerNumber = 0;
  uint8_t drawn = 0;
};

// ---- State ---------------------------------------------------------------------------

struct tPlotLayer {
  int16_t number = 0;
  tMailAddress owner;
};
using tPlotLayerArray = tShared<tPlotLayer>;

enum class tPlotState : int32_t {
  kQueued = 0,
  kDrawing = 1,
  kRestart = 2,
  kCancelled = 3,
};

// What a requester asks for.
struct tPlotArgs {
  int16_t requestNumber = 0;
  tMailAddress clientAddress;
  int16_t pane = 0;
  tHandle destinationA;
  tHandle destinationB;  // may be empty
  tMercatorPos firstCorner;
  tMercatorPos secondCorner;
  int16_t rotation = 0;
  tMercatorPos reference;  // absolute
  int32_t background = 0;  // logical colour
  uint8_t progressive = 0;
  bool perspective = false;
  tPoint perspectiveSize;
  tMailAddress replyAddress;
};

// Requests and jobs are shared objects linked through references of their
// own kind; the release deletes through the virtual destructor.
class tPlotRequest;
class tPlotJob;
using tPlotRequestRef = tShared<tPlotRequest, &DeleteSharedObject>;
using tPlotJobRef = tShared<tPlotJob, &DeleteSharedObject>;

class tPlotRequest : public tSharedObject {
 public:
  tPlotState state = tPlotState::kQueued;
  tMailAddress clientAddress;
  tHandle destinationA;
  tHandle destinationB;
  tHandle work;
  tHandle secondWork;
  int32_t background = 0;
  int16_t pane = 0;
  tMapViewPtr view;
  int16_t requestNumber = 0;
  // The request's own copy of the layers, taken when drawing starts, and
  // the index of the one now drawn (layerCount when all are done).
  tPlotLayerArray layers;
  int16_t layerCount = 0;
  int16_t current = 0;
  int16_t jobNumber = 0;
  uint8_t progressive = 0;
  uint8_t shown = 0;
  tMailAddress replyAddress;
  uint8_t drawn = 0;
  int16_t layersDone = 0;

  bool HasCurrent() const { return current < layerCount; }
  const tPlotLayer& Current() const { return layers[current]; }

  tPlotRequestRef next;
  tPlotRequest* previous = nullptr;
};

// One of the Plotter's own layers for PlotterDrawing to draw.
class tPlotJob : public tSharedObject {
 public:
  tMailAddress clientAddress;
  tHandle work;
  tHandle secondWork;
  int16_t pane = 0;
  tMapView view;
  int16_t jobNumber = 0;
  int16_t layerNumber = 0;
  tMailAddress replyAddress;
  uint8_t cancelled = 0;
  // Filled by PlotterDrawing.
  int32_t language = 0;
  uint8_t homeOnly = 0;
  tCanvas canvas;
  uint8_t options[9] = {};
  int16_t shownCount = 0;
  tShared<int16_t> shownSlots;
  uint8_t referenceLoaded = 0;
  tGeoPos reference;
  tUnitsSettings units;

  tPlotJobRef next;
  tPlotJob* previous = nullptr;
};

// A doubly linked queue of shared items linked through their own next and
// previous fields; the queue holds one reference to each item.
template <class T>
class tPlotQueue {
 public:
  tPlotQueue() = default;
  ~tPlotQueue() { Clear(); }
  tPlotQueue(const tPlotQueue&) = delete;
  tPlotQueue& operator=(const tPlotQueue&) = delete;

  int16_t Count() const { return count_; }
  T* First() const { return first_.Get(); }
  void Append(T* item) {
    tShared<T, &DeleteSharedObject> held(item);
    item->previous = last_;
    if (last_) {
      last_->next = held;
    } else {
      first_ = held;
    }
    last_ = item;
    ++count_;
  }
  // The item must be on this queue.
  void Remove(T* item) {
    tShared<T, &DeleteSharedObject> keep(item);
    if (item->previous) {
      item->previous->next = item->next;
    } else {
      first_ = item->next;
    }
    if (item->next) {
      item->next->previous = item->previous;
    } else {
      last_ = item->previous;
    }
    item->next.Reset();
    item->previous = nullptr;
    --count_;
  }
  void Clear() {
    while (first_) Remove(first_.Get());
  }

 private:
  int16_t count_ = 0;
  tShared<T, &DeleteSharedObject> first_;
  T* last_ = nullptr;
};

class tPlotter {
 public:
  tPlotter() = default;
  ~tPlotter();
  tPlotter(const tPlotter&) = delete;
  tPlotter& operator=(const tPlotter&) = delete;

  // ---- client side (tPlotterClient) -------------------------------------------------
  void Plot(const tPlotArgs& args);
  void Cancel(int16_t requestNumber, const tHandle& destinationA);
  // 0; 1 when the layer table is full (nothing changes).
  int32_t RegisterLayer(int16_t number, tMailAddress owner);
  void UnregisterLayer(int16_t number, tMailAddress owner);
  void SetShownItems(int16_t count, const tShared<int16_t>& slots);
  int32_t GetShownItems(int16_t& count, tShared<int16_t>& slots);

  // ---- the Plotter task ---------------------------------------------------------------
  void SetOwnAddress(tMailAddress address);
  tMailAddress OwnAddress();
  // Codes 9, 10 and 11 of component 17; anything else is left alone.
  void Dispatch(const tMessage& message);
  void OnDrawLayer(const tDrawLayerMessage& message);
  void OnCancelLayer(int16_t jobNumber, int16_t layerNumber);
  void OnLayerDone(int16_t jobNumber, int16_t layerNumber, uint8_t drawn);

  // ---- PlotterDrawing -----------------------------------------------------------------
  tMutex& Mutex() { return mutex_; }
  tEventFlags& JobEvent() { return jobEvent_; }
  // The first queued job, taken off the queue; empty when there is none.
  tPlotJobRef TakeJob();
  // The shown waypoints as they stand (mutex held by the caller).
  int16_t ShownCountLocked() const { return shownCount_; }
  const tShared<int16_t>& ShownSlotsLocked() const { return shownSlots_; }

  // ---- inspection (tests, the status screen) ------------------------------------------
  int16_t LayerCount();
  tPlotLayer LayerAt(int16_t i);
  int16_t RequestCount();
  // A reference to the head request (empty when none).
  tPlotRequestRef HeadRequest();
  int16_t JobCount();
  int16_t JobCounter();

 private:
  tPlotRequest* FindByDestination(const tHandle& destination) const;
  void StartNext();
  void NextLayer(tPlotRequest& request, bool show, bool copy);
  // Posts the draw-layer message of the request's current layer; false when
  // the owner's mailbox refused it.
  bool PostDrawLayer(tPlotRequest& request);
  void PostCancelLayer(const tPlotRequest& request);
  void Finish(tPlotRequest& request, int16_t code);

  tPlotLayer layers_[kMaxPlotLayers] = {};
  int16_t layerCount_ = 0;
  tPlotQueue<tPlotRequest> requests_;
  tPlotQueue<tPlotJob> jobs_;
  tMailAddress own_;
  tMutex mutex_;
  int16_t jobCounter_ = 0;
  tEventFlags jobEvent_{kJobQueuedFlag};
  int16_t shownCount_ = 0;
  tShared<int16_t> shownSlots_;
};

extern tStaticObject<tPlotter> gPlotter;
extern tMailboxRef gPlotterMailbox;

// The Plotter's client: every method calls the one tPlotter directly, in the
// caller's task, under its mutex; none posts to the Plotter task. It keeps no
// mailbox of its own (nothing it does waits for an answer).
class tPlotterClient {
 public:
  tPlotterClient() : plotter_(gPlotter.Built() ? &*gPlotter : nullptr) {}
  explicit tPlotterClient(tPlotter& plotter) : plotter_(&plotter) {}

  // Queues a picture, or gives the request for the same destination the new
  // view (see tPlotter). An empty destination A answers plot done at once.
  void Plot(const tPlotArgs& args) {
    if (plotter_) plotter_->Plot(args);
  }
  void Cancel(int16_t requestNumber, const tHandle& destinationA) {
    if (plotter_) plotter_->Cancel(requestNumber, destinationA);
  }
  int32_t RegisterLayer(int16_t number, tMailAddress owner) {
    return plotter_ ? plotter_->RegisterLayer(number, owner) : 1;
  }
  void UnregisterLayer(int16_t number, tMailAddress owner) {
    if (plotter_) plotter_->UnregisterLayer(number, owner);
  }
  // The array is shared, not copied.
  void SetShownItems(int16_t count, const tShared<int16_t>& slots) {
    if (plotter_) plotter_->SetShownItems(count, slots);
  }
  int32_t GetShownItems(int16_t& count, tShared<int16_t>& slots) {
    if (!plotter_) {
      count = 0;
      slots.Reset();
      return 0;
    }
    return plotter_->GetShownItems(count, slots);
  }

 private:
  tPlotter* plotter_;
};

// Task "Plotter": makes its mailbox, registers the own layers, listens to
// media changes and serves codes 9, 10 and 11.
void PlotterTask();

}  // namespace map
