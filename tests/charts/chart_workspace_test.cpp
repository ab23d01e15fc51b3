// The chart workspace: made on first use, three zeroed contexts with the
// work raster, the fill mask and the chart raster; given back whole by the
// release, after which the next use makes it afresh. The sine table is the
// kernel's own and outlives every release.

#include <gtest/gtest.h>

#include <cmath>

#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/chart_trig.h"

namespace chart_workspace_test {

using namespace charts::glue;
using charts::ChartKernelContext;
using charts::kChartGeneration2;

class ChartWorkspaceUse : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gChartGlue.Built()) gChartGlue.Build();
    ReleaseChartMemory();
  }
  void TearDown() override { ReleaseChartMemory(); }
};

TEST_F(ChartWorkspaceUse, TheFirstUseMakesThreeZeroedContextsAndTheRasters) {
  EXPECT_FALSE(ChartWorkspaceMade());
  // Asking for the flag does not make the workspace.
  EXPECT_EQ(ChartGenerationFlag(0), 0);
  EXPECT_FALSE(ChartWorkspaceMade());
  EXPECT_EQ(GetChartContext(3), nullptr);
  EXPECT_EQ(GetChartContext(-1), nullptr);
  EXPECT_FALSE(ChartWorkspaceMade());

  ChartKernelContext* c0 = GetChartContext(0);
  ASSERT_NE(c0, nullptr);
  ChartWorkspace* w = ChartWorkspaceIfMade();
  ASSERT_NE(w, nullptr);
  for (int32_t n = 0; n < kChartContextCount; ++n) {
    EXPECT_EQ(GetChartContext(n), &w->contexts[n]) << n;
    EXPECT_EQ(ChartContextSlot(GetChartContext(n)), static_cast<uint32_t>(n));
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(w);
  for (size_t i = 0; i < sizeof(ChartWorkspace); i += 997) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_TRUE(static_cast<bool>(gChartGlue->pass.raster));
  // A context outside the workspace reads through slot 0.
  ChartKernelContext* other = nullptr;
  EXPECT_EQ(ChartContextSlot(other), 0u);

  w->contexts[2].generation = kChartGeneration2;
  EXPECT_EQ(ChartGenerationFlag(2), kChartGeneration2);
  EXPECT_EQ(ChartGenerationFlag(1), 0);
  EXPECT_EQ(ChartGenerationFlag(3), 0);
}

TEST_F(ChartWorkspaceUse, TheReleaseGivesEverythingBackButTheSineTable) {
  ChartKernelContext* c1 = GetChartContext(1);
  ASSERT_NE(c1, nullptr);
  c1->generation = kChartGeneration2;
  c1->cells2.count = 7;
  const double before = charts::kernel::ChartSin(0.5);

  ReleaseChartMemory();
  EXPECT_FALSE(ChartWorkspaceMade());
  EXPECT_EQ(ChartWorkspaceIfMade(), nullptr);
  EXPECT_FALSE(static_cast<bool>(gChartGlue->pass.raster));
  EXPECT_EQ(ChartGenerationFlag(1), 0);
  // The table is still there and filled.
  ASSERT_NE(charts::kernel::ChartSineTable(), nullptr);
  EXPECT_EQ(charts::kernel::ChartSin(0.5), before);
  EXPECT_NEAR(charts::kernel::ChartSineTable()[5000], std::sin(0.5), 1e-12);

  // Made afresh: nothing of the released contexts is left.
  c1 = GetChartContext(1);
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(c1->generation, 0);
  EXPECT_EQ(c1->cells2.count, 0);
  EXPECT_TRUE(static_cast<bool>(gChartGlue->pass.raster));
}

}  // namespace chart_workspace_test
