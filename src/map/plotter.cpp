/*
 * Draws pictures layer by layer into work surfaces and copies the result to the destinations a
 * client named. Plot queues one request per destination surface, and the request at the head of
 * the list is the one being drawn. StartNext gives it a private copy of the layer table, NextLayer
 * mails one layer's owner to draw, and that owner's answer reaches OnLayerDone, which moves on
 * until Finish removes the request and starts the next. Some layers are the plotter's own; their
 * draw messages become jobs that TakeJob hands out. One mutex guards the layers, requests and
 * jobs, and it must allow the same task to lock it again, because NextLayer can call OnLayerDone
 * while it is held.
 */
#include "map/plotter.h"

#include <new>

#include "graphics/display.h"
#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/debug_trace.h"
#include "storage/flash_client.h"

namespace map {

// PlotterTask does not construct this object; it checks Built() and ends if that is false.
tStaticObject<tPlotter> gPlotter;
tMailboxRef gPlotterMailbox;

namespace {

// A destination handle names a surface; two name the same one when both hold
// the same object.
bool SameSurface(const tHandle& a, const tHandle& b) {
  // Two empty handles do not count as the same surface, so a cancel with an empty handle matches
  // no request.
  return a && b && !a.Differs(b);
}

void PostNotice(tMailAddress to, int16_t code, int16_t requestNumber, int16_t pane, uint8_t drawn,
                int16_t layersDone) {
  // The reference owns the message from the start. If memory runs out the notice is dropped and
  // the caller is not told.
  tMessageRef notice(new (std::nothrow) tPlotNotice(code, requestNumber, pane, drawn, layersDone));
  if (notice) PostMail(to, notice, kPlotPostTimeoutMs);
}

void PostNotice(tMailAddress to, int16_t code, const tPlotRequest& r) {
  PostNotice(to, code, r.requestNumber, r.pane, r.drawn, r.layersDone);
}

// Fills the whole surface with the logical colour.
void ClearSurface(const tHandle& surface, int32_t background, tPoint size) {
  // An unattached canvas ends the call quietly, so NextLayer can clear the second work surface
  // even for a request that has none.
  tCanvas canvas(surface);
  if (!canvas.IsAttached()) return;
  canvas.SetColor(kSlotFill, background);
  canvas.DrawRect(0, 0, size.x - 1, size.y - 1, 0, 0);
}

void Blit(const tHandle& destination, const tHandle& source, tPoint size, int mode) {
  tCanvas canvas(destination);
  if (!canvas.IsAttached()) return;
  canvas.SetColorValue(kSlotColor, 2);
  canvas.SetColorValue(kSlotFill, 3);
  canvas.BlitFrom(size.x, size.y, source, 0, 0, 0, 0, mode);
}

}  // namespace

tPlotter::~tPlotter() {
  requests_.Clear();
  jobs_.Clear();
  shownSlots_.Reset();
}

// ---- Layers -----------------------------------------------------------------------------

int32_t tPlotter::RegisterLayer(int16_t number, tMailAddress owner) {
  // The table stays sorted by ascending number, which is the drawing order and what OnLayerDone's
  // stage tests rely on. With layers 10 and 30 present, registering 20 stops at index 1 and moves
  // 30 to index 2. A number already present only changes owner.
  tMutexGuard guard(mutex_);
  int16_t at = 0;
  for (; at < layerCount_; ++at) {
    if (layers_[at].number == number) {
      layers_[at].owner = owner;
      return 0;
    }
    if (layers_[at].number > number) break;
  }
  // Checked after the search, so a known layer can still change owner when the table is full.
  if (layerCount_ >= kMaxPlotLayers) {
    DebugPrintf("Plotter: no room for layer %i", number);
    return 1;
  }
  for (int16_t i = layerCount_; i > at; --i) layers_[i] = layers_[i - 1];
  layers_[at] = {number, owner};
  ++layerCount_;
  return 0;
}

void tPlotter::UnregisterLayer(int16_t number, tMailAddress owner) {
  tMutexGuard guard(mutex_);
  for (int16_t at = 0; at < layerCount_; ++at) {
    if (layers_[at].number != number) continue;
    // Only the current owner may remove a layer: a component whose layer was taken over cannot
    // remove its successor's entry.
    if (layers_[at].owner.IsDifferent(owner)) return;
    for (int16_t i = at; i + 1 < layerCount_; ++i) layers_[i] = layers_[i + 1];
    --layerCount_;
    return;
  }
}

void tPlotter::SetShownItems(int16_t count, const tShared<int16_t>& slots) {
  tMutexGuard guard(mutex_);
  shownCount_ = count;
  shownSlots_ = slots;
}

int32_t tPlotter::GetShownItems(int16_t& count, tShared<int16_t>& slots) {
  tMutexGuard guard(mutex_);
  count = shownCount_;
  slots = shownSlots_;
  return 0;
}

// ---- Requests ---------------------------------------------------------------------------

tPlotRequest* tPlotter::FindByDestination(const tHandle& destination) const {
  for (tPlotRequest* r = requests_.First(); r; r = r->next.Get()) {
    if (SameSurface(r->destinationA, destination)) return r;
  }
  return nullptr;
}

void tPlotter::Plot(const tPlotArgs& args) {
  // Without a destination there is nothing to draw, but the client still gets its done notice,
  // with nothing drawn.
  if (!args.destinationA) {
    PostNotice(args.replyAddress, kPlotDoneCode, args.requestNumber, args.pane, 0, 0);
    return;
  }
  tMutexGuard guard(mutex_);
  tPoint size;
  {
    tCanvas canvas(args.destinationA);
    canvas.GetSize(&size.x, &size.y);
  }
  tMapView view;
  view.Setup(args.firstCorner, args.secondCorner, size, args.rotation, args.reference, 1.0f,
             args.perspective, args.perspectiveSize);
  tMapViewPtr shared = NewSharedMapView(view);

  // A destination has at most one request. Plotting to it again updates that request in place, so
  // the older request number gets no notice of its own.
  tPlotRequest* found = FindByDestination(args.destinationA);
  if (!found) {
    tPlotRequest* r = HeapNew<tPlotRequest>();
    if (!r) return;
    r->clientAddress = args.clientAddress;
    r->destinationA = args.destinationA;
    r->destinationB = args.destinationB;
    r->background = args.background;
    r->pane = args.pane;
    r->view = shared;
    r->requestNumber = args.requestNumber;
    r->progressive = args.progressive;
    r->replyAddress = args.replyAddress;
    requests_.Append(r);
    // Starts drawing only when the list was empty. Otherwise the request waits until the ones
    // ahead of it leave the list and StartNext reaches it.
    if (requests_.Count() == 1) StartNext();
    return;
  }
  if (found->state == tPlotState::kDrawing) PostCancelLayer(*found);
  // A queued request needs no restart, since it has drawn nothing yet. Any other one, even a
  // cancelled one, starts again when the layer now at work answers; until then its job number must
  // stay as it is so that the answer is recognised.
  if (found->state != tPlotState::kQueued) found->state = tPlotState::kRestart;
  found->background = args.background;
  found->pane = args.pane;
  found->view = shared;
  found->progressive = args.progressive;
  found->requestNumber = args.requestNumber;
  found->replyAddress = args.replyAddress;
  // Cleared so that the first copy of the new picture uses mode 0 again.
  found->shown = 0;
  found->drawn = 0;
  found->layersDone = 0;
}

void tPlotter::Cancel(int16_t requestNumber, const tHandle& destinationA) {
  tMutexGuard guard(mutex_);
  for (tPlotRequest* r = requests_.First(); r; r = r->next.Get()) {
    if (!SameSurface(r->destinationA, destinationA) || r->requestNumber != requestNumber) continue;
    // Only marks the request. It stays at the head until the current layer answers, because that
    // layer may still be drawing into the work surfaces; OnLayerDone then removes it.
    if (r->state == tPlotState::kDrawing || r->state == tPlotState::kRestart) {
      PostCancelLayer(*r);
      r->state = tPlotState::kCancelled;
    }
    return;
  }
}

void tPlotter::PostCancelLayer(const tPlotRequest& request) {
  if (!request.HasCurrent()) return;
  tMessageRef m(new (std::nothrow)
                    tCancelLayerMessage(request.jobNumber, request.Current().number));
  if (m) PostMail(request.Current().owner, m, kPlotPostTimeoutMs);
}

// Takes a fresh copy of the registered layers for the request, from the first.
static void CopyLayers(tPlotRequest& r, const tPlotLayer* layers, int16_t count) {
  // The request walks its own copy, so layers registered or removed meanwhile cannot shift the
  // index under it. If the copy cannot be allocated the count stays 0, and the picture finishes as
  // plain background.
  r.layers.Reset();
  r.layerCount = 0;
  r.current = 0;
  if (count > 0) {
    tPlotLayer* copy = HeapNewArray<tPlotLayer>(count);
    if (copy) {
      r.layers.Assign(copy);
      for (int16_t i = 0; i < count; ++i) copy[i] = layers[i];
      r.layerCount = count;
    }
  }
}

void tPlotter::StartNext() {
  tPlotRequest* r = requests_.First();
  if (!r) return;
  r->state = tPlotState::kDrawing;
  CopyLayers(*r, layers_, layerCount_);
  // A surface that cannot be had stays empty: drawing into it does nothing.
  tDisplay& display = TheDisplay();
  const tPoint size = r->view ? r->view->screenSize : tPoint{};
  display.CreateSurface(size.x, size.y, true, 3, r->work);
  // The second work surface is made only for requests with a second destination.
  if (r->destinationB) display.CreateSurface(size.x, size.y, false, 0, r->secondWork);
  NextLayer(*r, false, false);
}

void tPlotter::NextLayer(tPlotRequest& request, bool show, bool copy) {
  // Finish may take the request off the list further down this call; this reference keeps it alive
  // until the return.
  tPlotRequestRef keep(&request);
  const tPoint size = request.view ? request.view->screenSize : tPoint{};
  ++request.layersDone;
  // True on a restart as well, which reuses the work surfaces and must wipe the abandoned picture.
  const bool first = request.current == 0;
  if (first) {
    ClearSurface(request.work, request.background, size);
    ClearSurface(request.secondWork, request.background, size);
  }
  // Must come before the copies below: on the last pass the second destination is filled from
  // secondWork.
  if (copy) Blit(request.secondWork, request.work, size, 0);
  const bool more = request.HasCurrent();
  if (!more || show) {
    const int mode = request.progressive && request.shown ? 1 : 0;
    Blit(request.destinationA, request.work, size, mode);
    // Partial pictures come from the main work surface, as secondWork is filled only once the
    // layers below kSecondWorkLayer are done.
    Blit(request.destinationB, more ? request.work : request.secondWork, size, mode);
    request.shown = 1;
  }
  if (!more) {
    Finish(request, kPlotDoneCode);
    return;
  }
  if (show) PostNotice(request.replyAddress, kPlotProgressCode, request);
  // A fresh number for each layer lets late answers to an earlier job be told apart. Numbers are
  // only compared for equality, so wrapping past 32767 does no harm.
  request.jobNumber = jobCounter_;
  jobCounter_ = static_cast<int16_t>(jobCounter_ + 1);
  if (!PostDrawLayer(request)) {
    DebugPrintf("Plotter: layer %i refused", request.Current().number);
    // A layer that cannot be reached counts as done with nothing drawn, so one missing owner does
    // not stall the picture. The call recurses once for each refused layer in a row.
    OnLayerDone(request.jobNumber, request.Current().number, 0);
  }
}

bool tPlotter::PostDrawLayer(tPlotRequest& r) {
  tDrawLayerMessage* m = new (std::nothrow) tDrawLayerMessage();
  tMessageRef held(m);
  if (!m) return false;
  m->jobNumber = r.jobNumber;
  m->layerNumber = r.Current().number;
  m->clientAddress = r.clientAddress;
  m->pane = r.pane;
  m->work = r.work;
  m->secondWork = r.secondWork;
  if (r.view) m->view = *r.view;
  m->replyAddress = own_;
  m->progressive = r.progressive;
  // Only the first layer is told the background; later ones get 0.
  m->background = r.current == 0 ? r.background : 0;
  return PostMail(r.Current().owner, held, kPlotPostTimeoutMs) == kMailOk;
}

void tPlotter::Finish(tPlotRequest& request, int16_t code) {
  tPlotRequestRef keep(&request);
  PostNotice(request.replyAddress, code, request);
  // The notice is posted before this, while the request is intact. The work surfaces are let go
  // before StartNext creates those of the next request.
  requests_.Remove(&request);
  request.work = tHandle();
  request.secondWork = tHandle();
  StartNext();
}

void tPlotter::OnLayerDone(int16_t jobNumber, int16_t layerNumber, uint8_t drawn) {
  tMutexGuard guard(mutex_);
  tPlotRequest* r = requests_.First();
  for (; r; r = r->next.Get()) {
    // A queued request has not been given a job number yet, so its field could match by accident.
    if (r->state == tPlotState::kQueued) continue;
    if (r->jobNumber == jobNumber && r->HasCurrent() && r->Current().number == layerNumber) break;
  }
  // An answer to a replaced or finished job finds no request and is ignored.
  if (!r) return;
  r->drawn |= drawn;
  switch (r->state) {
    case tPlotState::kDrawing: {
      const int16_t done = r->Current().number;
      ++r->current;
      const bool next = r->HasCurrent();
      const int16_t n = next ? r->Current().number : 0;
      // Shows a partial picture when the step from one layer to the next crosses a stage. Were a
      // stage at 10, going from layer 8 to 12 would show it, but 12 to 14 would not. The last
      // layer needs no show, as NextLayer copies the finished picture anyway.
      const bool show = r->progressive && next &&
                        ((done < kFirstShowStage && kFirstShowStage <= n) ||
                         (done < kSecondShowStage && kSecondShowStage <= n));
      // True once per pass at most, on leaving the layers below kSecondWorkLayer, even if no
      // higher layer follows.
      const bool copy = done < kSecondWorkLayer && (!next || n >= kSecondWorkLayer);
      NextLayer(*r, show, copy);
      break;
    }
    case tPlotState::kRestart:
      // The interrupted layer has now let go of the surfaces, so the new view can start from the
      // first layer with a fresh table.
      r->state = tPlotState::kDrawing;
      CopyLayers(*r, layers_, layerCount_);
      NextLayer(*r, false, false);
      break;
    case tPlotState::kCancelled: {
      tPlotRequestRef keep(r);
      requests_.Remove(r);
      r->work = tHandle();
      r->secondWork = tHandle();
      PostNotice(r->replyAddress, kPlotCancelledCode, r->requestNumber, r->pane, 0, 0);
      StartNext();
      break;
    }
    case tPlotState::kQueued:
      break;
  }
}

// ---- Own layers ---------------------------------------------------------------------------

void tPlotter::OnDrawLayer(const tDrawLayerMessage& m) {
  tPlotJob* job = HeapNew<tPlotJob>();
  tPlotJobRef held(job);
  tMutexGuard guard(mutex_);
  if (!job) {
    // Nothing can draw it; answer so that the picture goes on.
    tMessageRef done(new (std::nothrow) tLayerDoneMessage(m.jobNumber, m.layerNumber, 0));
    if (done) PostMail(m.replyAddress, done, kPlotPostTimeoutMs);
    return;
  }
  // The job takes over what it needs, because PlotterTask releases the message as soon as Dispatch
  // returns.
  job->clientAddress = m.clientAddress;
  job->work = m.work;
  job->secondWork = m.secondWork;
  job->pane = m.pane;
  job->view = m.view;
  job->jobNumber = m.jobNumber;
  job->layerNumber = m.layerNumber;
  job->replyAddress = m.replyAddress;
  jobs_.Append(job);
  jobEvent_.Set(kJobQueuedFlag);
}

void tPlotter::OnCancelLayer(int16_t jobNumber, int16_t layerNumber) {
  tMutexGuard guard(mutex_);
  for (tPlotJob* j = jobs_.First(); j; j = j->next.Get()) {
    if (j->jobNumber == jobNumber && j->layerNumber == layerNumber) {
      // The job is marked and stays in the list, so whoever takes it can see the flag. A job
      // already taken is no longer found here.
      j->cancelled = 1;
      return;
    }
  }
}

tPlotJobRef tPlotter::TakeJob() {
  tMutexGuard guard(mutex_);
  // The reference is taken before the removal so that the job outlives the list. It is empty when
  // no job waits.
  tPlotJobRef job(jobs_.First());
  if (job) jobs_.Remove(job.Get());
  return job;
}

void tPlotter::Dispatch(const tMessage& message) {
  // The code alone decides the casts below, so messages of other components must be turned away
  // first.
  if (message.componentId != kPlotterId) return;
  switch (message.code) {
    case kDrawLayerCode:
      OnDrawLayer(static_cast<const tDrawLayerMessage&>(message));
      break;
    case kCancelLayerCode: {
      const auto& m = static_cast<const tCancelLayerMessage&>(message);
      OnCancelLayer(m.jobNumber, m.layerNumber);
      break;
    }
    case kLayerDoneCode: {
      const auto& m = static_cast<const tLayerDoneMessage&>(message);
      OnLayerDone(m.jobNumber, m.layerNumber, m.drawn);
      break;
    }
    default:
      break;
  }
}

// ---- Inspection and address -----------------------------------------------------------------

void tPlotter::SetOwnAddress(tMailAddress address) {
  tMutexGuard guard(mutex_);
  own_ = address;
}

tMailAddress tPlotter::OwnAddress() {
  tMutexGuard guard(mutex_);
  return own_;
}

int16_t tPlotter::LayerCount() {
  tMutexGuard guard(mutex_);
  return layerCount_;
}

tPlotLayer tPlotter::LayerAt(int16_t i) {
  tMutexGuard guard(mutex_);
  return i >= 0 && i < layerCount_ ? layers_[i] : tPlotLayer{};
}

int16_t tPlotter::RequestCount() {
  tMutexGuard guard(mutex_);
  return requests_.Count();
}

tPlotRequestRef tPlotter::HeadRequest() {
  tMutexGuard guard(mutex_);
  // The counted reference keeps the request usable after it leaves the list, but its fields may
  // change once the lock is released.
  return tPlotRequestRef(requests_.First());
}

int16_t tPlotter::JobCount() {
  tMutexGuard guard(mutex_);
  return jobs_.Count();
}

int16_t tPlotter::JobCounter() {
  tMutexGuard guard(mutex_);
  return jobCounter_;
}

// ---- The task -----------------------------------------------------------------------------

void PlotterTask() {
  gPlotterMailbox.Assign(new (std::nothrow) tMailbox());
  tMailbox* mailbox = gPlotterMailbox.Get();
  // Nothing can reach a mailbox without an address: the task ends.
  if (!mailbox || mailbox->Address().index < 0 || !gPlotter.Built()) return;
  tPlotter& plotter = *gPlotter;
  const tMailAddress address = mailbox->Address();
  // Set before the layers are registered: draw messages carry this address for their answers, and
  // a picture could start as soon as a layer is known.
  plotter.SetOwnAddress(address);
  for (int16_t layer : kOwnLayers) plotter.RegisterLayer(layer, address);
  storage::tFlashClient().AddMediaListener(0, address);
  if (gComponentRegistry.Built()) {
    gComponentRegistry->Register(kPlotterId, kPlotterComponentOrder, address, tComponentInfo());
  }

  tMessageRef message;
  for (;;) {
    if (mailbox->Wait(kNoTimeout) != kMailOk) continue;
    if (mailbox->Take(message) != kMailOk) continue;
    // Media notices (component 8) need nothing here; anything else is
    // released unread.
    plotter.Dispatch(*message);
    // Lets the message go before the next wait, which has no timeout and would otherwise hold on
    // to it, surfaces included.
    message.Reset();
  }
}

}  // namespace map
