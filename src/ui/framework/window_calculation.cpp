#include "ui/framework/window_calculation.h"

#include "kernel/system_lock.h"

namespace ui::framework {

tStaticObject<tCalculationBoard> gCalculationBoard;

void tCalculationSnapshot::Run() {
  if (tDialog* job = routeJob.Get()) job->Calculate();
  for (tDialogRef& page : mapPages) {
    if (tDialog* p = page.Get()) p->Calculate();
  }
  routeJob.Reset();
  for (tDialogRef& page : mapPages) page.Reset();
}

tCalculationBoard::~tCalculationBoard() {
  routeJob_.Reset();
  for (tDialogRef& page : mapPages_) page.Reset();
}

void tCalculationBoard::PostRouteJob(const tDialogRef& window) {
  tDialogRef old;
  lock_.Lock();
  old = static_cast<tDialogRef&&>(routeJob_);
  routeJob_ = window;
  lock_.Unlock();
  signal_.Set(kCalculationSignalBit);
}

// A replaced or withdrawn reference is dropped after the lock: a last
// release destroys a window, which must not happen under the board's lock.
void tCalculationBoard::WithdrawRouteJob() {
  tDialogRef old;
  lock_.Lock();
  old = static_cast<tDialogRef&&>(routeJob_);
  lock_.Unlock();
}

void tCalculationBoard::PostMapPage(int16_t index, const tDialogRef& page) {
  if (index < 0 || index >= kCalculationPageSlots) return;
  tDialogRef old;
  lock_.Lock();
  old = static_cast<tDialogRef&&>(mapPages_[index]);
  mapPages_[index] = page;
  lock_.Unlock();
  signal_.Set(kCalculationSignalBit);
}

void tCalculationBoard::WithdrawMapPage(int16_t index) {
  if (index < 0 || index >= kCalculationPageSlots) return;
  tDialogRef old;
  lock_.Lock();
  old = static_cast<tDialogRef&&>(mapPages_[index]);
  lock_.Unlock();
}

void tCalculationBoard::WaitForWork() {
  signal_.Wait();
  // The wake-up cleared the flags, but the task runs only once every
  // higher task has had its turn: a window may have posted again by then.
  EnterSystemLock();
  const bool again = (signal_.Flags() & kCalculationSignalBit) != 0;
  LeaveSystemLock();
  // Complete flags make this Wait return at once, clearing them.
  if (again) signal_.Wait();
}

void tCalculationBoard::TakeSnapshot(tCalculationSnapshot& out) {
  lock_.Lock();
  out.routeJob = routeJob_;
  for (int16_t i = 0; i < kCalculationPageSlots; ++i) out.mapPages[i] = mapPages_[i];
  lock_.Unlock();
}

void WindowCalculationTask() {
  tCalculationBoard& board = *gCalculationBoard;
  for (;;) {
    board.WaitForWork();
    tCalculationSnapshot snapshot;
    board.TakeSnapshot(snapshot);
    snapshot.Run();
  }
}

}  // namespace ui::framework
