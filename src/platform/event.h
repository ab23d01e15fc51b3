#pragma once
// A manual-reset event: once Set it stays set, releasing every waiter, until
// Reset. A Set that happens before a Wait is never lost. Waits are park points
// (see platform/thread.h): they take no lock, so a suspendable thread may be
// parked inside them.

#include <time.h>

#include <atomic>
#include <cstdint>

namespace platform {

class Event {
 public:
  explicit Event(bool initiallySet = false) : state_(initiallySet ? 1 : 0) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  bool IsSet() const { return state_.load() != 0; }
  void Wait();
  // True when the event was set within ms milliseconds.
  bool WaitFor(uint32_t ms);
  // True when the event was set before the absolute CLOCK_MONOTONIC deadline.
  bool WaitUntil(const timespec& deadline);

 private:
  std::atomic<uint32_t> state_;
  std::atomic<uint32_t> waiters_{0};
};

}  // namespace platform
