#pragma once
// Polling for tests whose tasks run on host threads.

#include <chrono>
#include <thread>

namespace kernel {

// Polls until the condition holds; false after a generous time.
template <class Pred>
bool WaitUntil(Pred pred, int ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return pred();
}

}  // namespace kernel
