#pragma once
// The windows of the running unit, looked at from one of its tasks.
//
// The compositor closes windows on its own task, without the UI lock, and
// the last reference to a closed window frees it. A test therefore looks at
// a window only from a task of the unit (tUnitRun::RunOnTask), holding the
// window for as long as it looks, and drops the hold on that task: the last
// drop runs the window's destructor, which needs a task.
//
//   kernel::tHandleTargetPtr hold;
//   if (tDialog* front = HoldFrontWindow(depth, hold)) {
//     tMutexGuard own(*front->Lock());
//     ...
//   }

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/system_lock.h"
#include "ui/framework/dialog.h"
#include "ui/framework/group_manager.h"

namespace app::testing {

// The window of entry, held in hold (which must be empty), as a T. Called
// with the system lock held, which no task switch passes: the compositor
// cannot empty the entry and free its window between the read and the count.
template <class T>
T* HoldEntryLocked(const ui::framework::tWindowEntry& entry, kernel::tHandleTargetPtr& hold) {
  entry.ref.window.GetObject(hold);
  return dynamic_cast<T*>(hold.Get());
}

// The front window (the top of the window stack, else the active layout
// window), held in hold, which must be empty; null for none. depth is the
// stack's count.
inline ui::framework::tDialog* HoldFrontWindow(int16_t& depth, kernel::tHandleTargetPtr& hold) {
  using ui::framework::tDialog;
  depth = 0;
  if (!ui::framework::gGroupManager.Built()) return nullptr;
  const ui::framework::tGroupManager& manager = *ui::framework::gGroupManager;
  kernel::tSystemLockGuard system;
  depth = manager.StackCount();
  if (depth > 0) return HoldEntryLocked<tDialog>(manager.StackWindow(depth - 1), hold);
  const int16_t active = manager.GetActiveWindow();
  if (active < 0 || active >= manager.LayoutCount()) return nullptr;
  return HoldEntryLocked<tDialog>(manager.LayoutWindow(active), hold);
}

// The topmost stack window with id, as a T, held in hold, which must be
// empty; null when there is none or it is not a T.
template <class T = ui::framework::tDialog>
T* HoldStackWindow(const ui::framework::tWindowId& id, kernel::tHandleTargetPtr& hold) {
  if (!ui::framework::gGroupManager.Built()) return nullptr;
  const ui::framework::tGroupManager& manager = *ui::framework::gGroupManager;
  kernel::tSystemLockGuard system;
  for (int16_t i = static_cast<int16_t>(manager.StackCount() - 1); i >= 0; --i) {
    const ui::framework::tWindowEntry& entry = manager.StackWindow(i);
    if (entry.id == id) return HoldEntryLocked<T>(entry, hold);
  }
  return nullptr;
}

}  // namespace app::testing
