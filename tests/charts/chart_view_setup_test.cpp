// The second-generation view set-up: the global view's centre and range
// from the chart header's corners in the view's integer arithmetic (across
// the 180° meridian too), the range taken from the chosen map, the work
// raster and fill mask made ready for the 1280 x 1024 view, and the header's
// error ending the set-up.

#include <gtest/gtest.h>

#include <cmath>

#include "charts/glue/chart_catalogue.h"
#include "charts/glue/chart_choice.h"
#include "charts/glue/chart_view_setup.h"
#include "mounted_charts.h"

namespace chart_view_setup_test {

using namespace charts::glue;
using charts::ChartKernelContext;
using charts::kChartGeneration2;
using namespace charts::kernel;
using mounted_charts::ChartPointOf;

// The view keeps its centre in steps of 0.001°, each corner truncated to
// them before the mean.
constexpr double kKept = 0.0015;

class ChartViewSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gChartGlue.Built()) gChartGlue.Build();
    gChartGlue->view = ChartGlobalView{};
  }
  // Degrees of a view value's degrees and minutes.
  static double Degrees(double degrees, double minutes) { return degrees + minutes / 60.0; }
};

TEST_F(ChartViewSetup, TheCentreAndRangeComeFromTheCorners) {
  const ChartPoint lowerLeft = ChartPointOf(10, 20), upperRight = ChartPointOf(12, 23);
  mounted_charts::MountedChart chart(
      mounted_charts::Chart2({{lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y}}, lowerLeft,
                             upperRight),
      kSecondGenerationChart);
  ChartKernelContext* context = GetChartContext(2);
  ASSERT_NE(context, nullptr);
  // No map chosen yet: the range cannot be refreshed, the rest stands.
  EXPECT_EQ(ChartViewInit(context), kChart2NoMap);
  const ChartGlobalView& view = gChartGlue->view;
  EXPECT_NEAR(Degrees(view.latitudeDegrees, view.latitudeMinutes), 11.0, kKept);
  EXPECT_NEAR(Degrees(view.longitudeDegrees, view.longitudeMinutes), 21.5, kKept);
  EXPECT_EQ(view.latitudeSeconds, 0);
  EXPECT_EQ(view.longitudeSeconds, 0);
  EXPECT_EQ(view.range, 60);
  EXPECT_EQ(view.value1, 0);
  EXPECT_EQ(view.value2, 2);
  EXPECT_EQ(gChartGlue->viewTransform.originX, kChartViewOrigin);
  EXPECT_EQ(gChartGlue->viewTransform.originY, kChartViewOrigin);
  EXPECT_EQ(gChartGlue->viewTransform.cosine, 1024);

  // With a map chosen the range is the map's scale and the view's work
  // buffers are set for 1280 x 1024.
  const ChartPoint centre = ChartPointOf(11, 21.5);
  int32_t out = 0;
  ASSERT_FALSE(IsChartError(ChartChooseMap2(context, &centre, 1, 20.0, 2, 1, &out)));
  double scale = 0;
  ASSERT_EQ(GetMapScale(context, &scale), kChartOk);
  EXPECT_EQ(ChartViewInit(context), kChartOk);
  EXPECT_EQ(view.range, scale);
  EXPECT_EQ(context->viewWidth, 1280);
  EXPECT_EQ(context->viewHeight, 1024);
  const AreaFillMask& mask = ChartWorkspaceIfMade()->fillMask;
  EXPECT_EQ(mask.bits, ChartWorkspaceIfMade()->workRaster);
  EXPECT_EQ(mask.x1, 1279);
  EXPECT_EQ(mask.y1, 1023);
  EXPECT_EQ(mask.wordsPerRow, 40);
  EXPECT_EQ(mask.rasterBytes, kChartWorkRasterBytes);
}

TEST_F(ChartViewSetup, AChartAcrossTheDateLineIsCentredOnItsDateLineSide) {
  const ChartPoint lowerLeft = ChartPointOf(-5, 170), upperRight = ChartPointOf(5, -170);
  mounted_charts::MountedChart chart(
      mounted_charts::Chart2({{lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y}}, lowerLeft,
                             upperRight),
      kSecondGenerationChart);
  EXPECT_EQ(ChartViewInit(GetChartContext(1)), kChart2NoMap);
  const ChartGlobalView& view = gChartGlue->view;
  EXPECT_NEAR(std::abs(Degrees(view.longitudeDegrees, view.longitudeMinutes)), 180.0, kKept);
  EXPECT_NEAR(Degrees(view.latitudeDegrees, view.latitudeMinutes), 0.0, kKept);
  EXPECT_EQ(view.range, 300);
}

TEST_F(ChartViewSetup, TheHeadersErrorEndsTheSetUp) {
  chart_fixture::Chart shortHeader;
  shortHeader.infoLength = 100;
  shortHeader.cells.push_back({chart_files::PlainCell(), {chart_files::LayerOf(3)}});
  mounted_charts::MountedChart chart(chart_fixture::WriteChart(shortHeader),
                                     kSecondGenerationChart);
  gChartGlue->view.range = 7;
  EXPECT_EQ(ChartViewInit(GetChartContext(0)), kChart2ShortChartInfo);
  EXPECT_EQ(gChartGlue->view.range, 7);
}

}  // namespace chart_view_setup_test
