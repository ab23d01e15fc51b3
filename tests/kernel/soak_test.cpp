// A few seconds of the kernel soak (the long run is BM_KernelSoak in
// bench_kernel).
#include <gtest/gtest.h>

#include "../bench/kernel/soak_scenario.h"

using namespace kernel;

namespace {

TEST(KernelSoak, ShortRunKeepsOneRunnerAndEveryTaskMoving) {
  const tSoakResult r = RunKernelSoak(3);
  PrintSoakResult(r, stdout);
  EXPECT_EQ(r.exclusivityViolations, 0u);
  EXPECT_GT(r.pingRoundTrips, 0u);
  EXPECT_GT(r.spinA, 0u);
  EXPECT_GT(r.spinB, 0u);
  EXPECT_GT(r.delays, 0u);
  EXPECT_GT(r.tickWakes, 0u);
  EXPECT_GT(r.readerWakes, 0u);
  EXPECT_GT(r.raises, 0u);
  EXPECT_GE(r.kernelTicks, 10u);
  EXPECT_LE(r.kernelTicks, static_cast<uint64_t>(r.seconds * 10) + 2);
  // Generous: a broken delay ends at once or never.
  EXPECT_GE(r.minDelayMs, 50u);
  EXPECT_LE(r.maxDelayMs, 1000u);
  EXPECT_LT(r.worstTickWakeUs, 500000u);
}

}  // namespace
