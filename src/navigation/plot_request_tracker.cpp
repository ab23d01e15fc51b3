/*
 * Follows map picture requests from submission to their last notice. Submit numbers a request,
 * lists it in pending_ and passes it to the ports; OnPlotterMessage later routes the notices to
 * handlers that look the number up in pending_, move it on to completed_ or progress_, and
 * broadcast events. Pages then ask with IsCompleted or TakeProgress. The flag notify_ mutes done
 * and progress handling after the last user has left, until a notice finds or leaves pending_
 * empty. Handlers collect their decisions in local flags under the lock and broadcast after
 * leaving it.
 */
#include "navigation/plot_request_tracker.h"

#include <algorithm>

#include "navigation/lock_release.h"

namespace navigation {

namespace {
// Equal when both hold the same surface; an empty handle equals nothing.
bool SameDestination(const tHandle& a, const tHandle& b) { return !a.Differs(b); }
}  // namespace

void tPlotRequestTracker::SetOwnAddress(tMailAddress address) {
  tMutexGuard guard(lock_);
  ownAddress_ = address;
}

void tPlotRequestTracker::AddUser() {
  tMutexGuard guard(lock_);
  ++users_;
}

void tPlotRequestTracker::RemoveUser() {
  tMutexGuard guard(lock_);
  // Only the removal that brings the count to exactly zero drops the lists. completed_ is kept, so
  // finished numbers still answer true in IsCompleted.
  if (--users_ != 0) return;
  // Notices for the abandoned requests are ignored until the list is found
  // empty again.
  if (!pending_.empty()) notify_ = false;
  pending_.clear();
  progress_.clear();
}

int16_t tPlotRequestTracker::Submit(tMailAddress client, int16_t pane,
                                    const tHandle& destinationA, const tHandle& destinationB,
                                    const tSharedObjectRef& view, int32_t background,
                                    uint8_t progressive, bool perspective,
                                    int16_t perspectiveWidth, int16_t perspectiveHeight) {
  if (ports_) ports_->PauseTrailDrawing();
  tPlotRequest request;
  {
    tMutexGuard guard(lock_);
    // A newer picture for the same surface makes the older request obsolete. Once its entry is
    // gone, a late notice for the old number no longer matches anything. Requests with an empty
    // destination A never match, so they add up side by side.
    const auto replaced = std::find_if(pending_.begin(), pending_.end(), [&](const tEntry& e) {
      return SameDestination(e.destinationA, destinationA);
    });
    if (replaced != pending_.end()) pending_.erase(replaced);
    std::erase_if(progress_,
                  [&](const tEntry& e) { return SameDestination(e.destinationA, destinationA); });
    request.number = nextNumber_;
    // Counting through uint16_t lets 32767 wrap to -32768 without signed overflow, so negative
    // request numbers are valid.
    nextNumber_ = static_cast<int16_t>(static_cast<uint16_t>(nextNumber_) + 1u);
    // The entry is listed before Plot is called below, so that even an immediate notice finds its
    // number.
    pending_.push_back({request.number, destinationA, destinationB, view});
    request.replyTo = ownAddress_;
  }
  request.client = client;
  request.pane = pane;
  request.destinationA = destinationA;
  request.destinationB = destinationB;
  request.view = view;
  request.background = background;
  request.progressive = progressive;
  request.perspective = perspective;
  request.perspectiveWidth = perspectiveWidth;
  request.perspectiveHeight = perspectiveHeight;
  if (ports_) ports_->Plot(request);
  return request.number;
}

void tPlotRequestTracker::Cancel(int16_t number, const tHandle& destinationA) {
  // This only passes the wish on. The entry stays in pending_ until the cancelled notice, or a
  // done notice that came first, removes it.
  if (ports_) ports_->Cancel(number, destinationA);
}

bool tPlotRequestTracker::IsCompleted(int16_t number) {
  tMutexGuard guard(lock_);
  // Asking does not use the number up. It answers true until newer completions push it out of the
  // short list.
  return std::find(completed_.begin(), completed_.end(), number) != completed_.end();
}

bool tPlotRequestTracker::TakeProgress(int16_t number) {
  tMutexGuard guard(lock_);
  // Several progress notices for one number are taken together: the first call answers true and
  // removes them all, the next answers false until another notice arrives.
  return std::erase_if(progress_, [&](const tEntry& e) { return e.number == number; }) > 0;
}

int32_t tPlotRequestTracker::FindPendingLocked(int16_t number) const {
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i].number == number) return static_cast<int32_t>(i);
  }
  return -1;
}

// A pane outside the arrays has no place to go: the store is skipped.
void tPlotRequestTracker::StorePaneLocked(int16_t pane, uint8_t drawn, int16_t layersDone) {
  if (pane < 0 || pane >= kPlotPaneSlots) return;
  drawnByPane_[pane] = drawn;
  layersByPane_[pane] = layersDone;
}

void tPlotRequestTracker::OnPlotDone(int16_t number, int16_t pane, uint8_t drawn,
                                     int16_t layersDone) {
  bool done = false;
  bool idle = false;
  tEntry finished;
  {
    tMutexGuard guard(lock_);
    const int32_t at = FindPendingLocked(number);
    if (at >= 0) {
      StorePaneLocked(pane, drawn, layersDone);
      // Copied before the erase, because the trail drawing below still needs the view and surfaces
      // after the entry is gone.
      finished = pending_[at];
      pending_.erase(pending_.begin() + at);
      if (notify_) {
        completed_.push_back(number);
        // With a limit of 5, the sixth completion drops the oldest number.
        if (completed_.size() > static_cast<size_t>(kCompletedPlotLimit)) {
          completed_.erase(completed_.begin());
        }
        done = true;
      }
      if (pending_.empty()) {
        notify_ = true;
        idle = true;
        if (ports_) {
          // Other tasks may change the lists during this block, so the index found above must not
          // be used after it. The code that follows reads only locals and ports_.
          tLockFullRelease release(lock_);
          bool showTrails = false;
          bool onB = false;
          ports_->LoadMapOptions(pane, showTrails, onB);
          if (showTrails) {
            ports_->DrawTrailsOnto(finished.view,
                                   onB ? finished.destinationB : finished.destinationA);
          }
        }
      }
    } else if (pending_.empty()) {
      // Reached by notices for replaced or abandoned requests. After RemoveUser has cleared two
      // requests, the first late notice finds the list empty and switches notify_ on again.
      notify_ = true;
      idle = true;
    }
  }
  if (!ports_) return;
  if (done) ports_->BroadcastEvent(kPlotDoneEvent);
  if (idle) ports_->BroadcastEvent(kPlotIdleEvent);
}

void tPlotRequestTracker::OnPlotProgress(int16_t number, int16_t pane, uint8_t drawn,
                                         int16_t layersDone) {
  bool due = false;
  {
    tMutexGuard guard(lock_);
    const int32_t at = FindPendingLocked(number);
    if (at < 0) return;
    StorePaneLocked(pane, drawn, layersDone);
    if (notify_) {
      // The request stays pending, and a copy is queued for each notice until TakeProgress, a new
      // Submit for the same surface or the last RemoveUser removes it.
      progress_.push_back(pending_[at]);
      due = true;
    }
  }
  if (due && ports_) ports_->BroadcastEvent(kPlotProgressEvent);
}

void tPlotRequestTracker::OnPlotCancelled(int16_t number, int16_t) {
  bool idle = false;
  bool endPause = false;
  {
    tMutexGuard guard(lock_);
    const int32_t at = FindPendingLocked(number);
    if (at >= 0) {
      pending_.erase(pending_.begin() + at);
      if (pending_.empty()) {
        notify_ = true;
        idle = true;
        endPause = true;
      }
    } else if (pending_.empty()) {
      notify_ = true;
      idle = true;
    }
  }
  if (!ports_) return;
  // The empty view and surface end the trail pause that Submit began, without drawing. This
  // happens only when the cancellation itself emptied the list.
  if (endPause) ports_->DrawTrailsOnto(tSharedObjectRef(), tHandle());
  if (idle) ports_->BroadcastEvent(kPlotIdleEvent);
}

void tPlotRequestTracker::OnPlotterMessage(const tMessage& message) {
  int16_t number = 0;
  int16_t pane = 0;
  uint8_t drawn = 0;
  int16_t layers = 0;
  if (!ports_ || !ports_->ReadNotice(message, number, pane, drawn, layers)) return;
  switch (message.code) {
    case kPlotDoneNoticeCode:
      OnPlotDone(number, pane, drawn, layers);
      break;
    case kPlotProgressNoticeCode:
      OnPlotProgress(number, pane, drawn, layers);
      break;
    case kPlotCancelledNoticeCode:
      OnPlotCancelled(number, pane);
      break;
    default:
      break;
  }
}

int16_t tPlotRequestTracker::PendingCount() {
  tMutexGuard guard(lock_);
  return static_cast<int16_t>(pending_.size());
}
int16_t tPlotRequestTracker::ProgressCount() {
  tMutexGuard guard(lock_);
  return static_cast<int16_t>(progress_.size());
}
bool tPlotRequestTracker::Notify() {
  tMutexGuard guard(lock_);
  return notify_;
}
uint8_t tPlotRequestTracker::DrawnByPane(int16_t pane) {
  tMutexGuard guard(lock_);
  // A pane out of range reads as 0, the same as a pane with nothing stored yet.
  return pane >= 0 && pane < kPlotPaneSlots ? drawnByPane_[pane] : 0;
}
int16_t tPlotRequestTracker::LayersByPane(int16_t pane) {
  tMutexGuard guard(lock_);
  return pane >= 0 && pane < kPlotPaneSlots ? layersByPane_[pane] : 0;
}

}  // namespace navigation
