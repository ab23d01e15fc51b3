#pragma once
// The WindowCalculation task and its board: where windows leave work that is
// too slow for the compositor's task and the key handling (the moving-map
// pages' calculation, the route editor's legs).
//
// A window posts itself: under the board's lock it puts a reference to
// itself into its slot (the route job, or the map page slot of its page
// index 0..4), replacing what was there, then sets bit 1 of the signal. The
// task wakes, copies the slots under the lock and, without the lock, calls
// the route job's Calculate and then each map page's in slot order. The
// board is not emptied by a pass: a posted window is calculated again at
// every later signal until it withdraws (empties its slot) or another window
// replaces it. Signals that arrive while a pass runs lead to one more pass.
//
// The snapshot's references keep a window alive until its calculation has
// returned, even when it withdrew and closed meanwhile; so a window may post
// or withdraw while its own calculation runs. A calculation does its own
// locking (the window's lock) for what it shares with its window.
//
// Context: posting, withdrawing and taking a snapshot are for tasks (and the
// static set-up, and tests without a kernel). Lock: the board's mutex, held
// only while slots are changed or copied, never during a calculation.

#include <cstdint>

#include "kernel/event_flags.h"
#include "kernel/mutex.h"
#include "kernel/static_object.h"
#include "ui/framework/dialog.h"
#include "ui/framework/layer.h"

namespace ui::framework {

// Below the compositor (100), above the map database (55) and the drawing
// tasks (30).
inline constexpr uint8_t kWindowCalculationPriority = 62;
inline constexpr int32_t kWindowCalculationStackBytes = 10240;
inline constexpr int16_t kCalculationPageSlots = 5;
inline constexpr int32_t kCalculationSignalBit = 1;

// What one pass works on: references of its own to the posted windows.
struct tCalculationSnapshot {
  tDialogRef routeJob;
  tDialogRef mapPages[kCalculationPageSlots];

  // The route job first, then the map pages in slot order; the references
  // are dropped afterwards.
  void Run();
};

class tCalculationBoard {
 public:
  // No job, five empty slots, the signal clear.
  tCalculationBoard() = default;
  // Releases the job and the slots.
  ~tCalculationBoard();
  tCalculationBoard(const tCalculationBoard&) = delete;
  tCalculationBoard& operator=(const tCalculationBoard&) = delete;

  // Replaces the route job, then signals.
  void PostRouteJob(const tDialogRef& window);
  void WithdrawRouteJob();
  // Replaces slot index (0..4; others are ignored), then signals.
  void PostMapPage(int16_t index, const tDialogRef& page);
  void WithdrawMapPage(int16_t index);

  // Copies the job and the slots; the board keeps its own references.
  void TakeSnapshot(tCalculationSnapshot& out);
  // Blocks the calling task until a window has posted (tasks only). Posts
  // made between the wake-up and the return are taken with it: the
  // snapshot that follows holds them, so they ask for no further pass.
  void WaitForWork();

  // For tests.
  const tEventFlags& Signal() const { return signal_; }

 private:
  tEventFlags signal_{kCalculationSignalBit};
  tDialogRef routeJob_;
  tDialogRef mapPages_[kCalculationPageSlots];
  tMutex lock_;
};

// The one board, built by the static set-up before the tasks start.
extern tStaticObject<tCalculationBoard> gCalculationBoard;

// Entry of the task "WindowCalculation": wait, snapshot, calculate, for ever.
void WindowCalculationTask();

}  // namespace ui::framework
