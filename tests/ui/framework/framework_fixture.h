#pragma once
// What the framework's tests share: the system lock on and an empty mailbox
// registry for the life of a fixture (built before any member mailbox), a
// component registry, and a reader that turns the mail a mailbox holds into
// text lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"

namespace ui::framework {

struct tKernelState {
  tKernelState() {
    kernel::EnableSystemLock(true);
    kernel::gMailboxRegistry.Clear();
    kernel::gComponentRegistry.Build();
  }
  ~tKernelState() {
    kernel::gComponentRegistry.Destroy();
    kernel::gMailboxRegistry.Clear();
    kernel::EnableSystemLock(false);
  }
  tKernelState(const tKernelState&) = delete;
  tKernelState& operator=(const tKernelState&) = delete;
};

// Takes every message the mailbox holds, oldest first, each described by
// describe(message).
template <class tDescribe>
std::vector<std::string> TakeAll(kernel::tMailbox& box, tDescribe describe) {
  std::vector<std::string> lines;
  kernel::tMessageRef message;
  while (box.Take(message) == kernel::kMailOk) lines.push_back(describe(*message));
  return lines;
}

}  // namespace ui::framework
