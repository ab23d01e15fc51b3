// Linked into every test binary: a test case during which two kernel mutexes
// were first seen taken in both orders fails, with the places of both
// orders (kernel/lock_order.h). The record keeps its orders for the whole
// binary, so the two orders may come from different test cases; the case
// that completes the pair is the one that fails.
#include <gtest/gtest.h>

#include <string>

#include "kernel/lock_order.h"

namespace {

class tLockOrderListener : public ::testing::EmptyTestEventListener {
 public:
  // A failure added here still counts for the case that just ended.
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (const std::string& inversion : kernel::TakeLockOrderInversions()) {
      ADD_FAILURE() << inversion;
    }
  }
};

[[maybe_unused]] const bool gLockOrderListenerAdded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new tLockOrderListener);
  return true;
}();

}  // namespace
