// The chart's ports on the map window, on a recording fake behind the port
// queries: harbours by the Ports switch, tide and current stations by Tides
// & Currents and the tide detail (live symbols only where they can show and
// their present values exist), the 512-port calls, the stop flag and the
// hidden chart.

#include "charts/glue/chart_port_symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart1_drawing.h"
#include "chart1_port_fake.h"
#include "charts/glue/chart_nav_aids.h"

namespace chart_port_symbols_test {

using namespace charts::glue;
using chart1_drawing::Stage;
using charts::kernel::ChartPoint;
using charts::kernel::ChartStatus;
using charts::kernel::kChartOk;

using namespace chart1_port_fake;

class PortSymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    gPortFake = &fake;
    BindChartPortQueries(PortQueries());
    fake.renderer = stage.renderer.get();
    stage.db.overzoom[0] = false;
  }
  void TearDown() override {
    BindChartPortQueries({});
    gPortFake = nullptr;
  }

  // A port at map pixel (x, y) of the stage's view.
  FakePort At(int32_t kind, int32_t x, int32_t y) {
    return PortAt(*stage.Cell().Map(), kind, x, y);
  }
  graphics::tPoint32 Screen(int32_t x, int32_t y) { return ChartPixelOnScreen(stage.pass, x, y); }
  static std::string Image(int32_t image, int32_t x, int32_t y) {
    return "image " + std::to_string(image) + " at " + std::to_string(x) + "," + std::to_string(y);
  }
  std::vector<std::string> Images() { return stage.canvas.Images(); }

  Stage stage{PortChart(), 0, 1664, 1664, 11};
  PortFake fake;
};

TEST_F(PortSymbols, HarboursBesideTheirPlaceWhilePortsIsOn) {
  fake.ports = {At(kHarbourPort, 384, 384), At(kHarbourPort, 400, 300)};
  ASSERT_EQ(ChartDrawPorts(stage.pass), kChartOk);
  const auto a = Screen(384, 384), b = Screen(400, 300);
  EXPECT_EQ(Images(),
            (std::vector<std::string>{Image(0, a.x + 12, a.y - 12), Image(0, b.x + 12, b.y - 12)}));
  EXPECT_EQ(fake.calls.front(), "select 7");
  stage.canvas.calls.clear();
  stage.pass.switches.ports = 0;
  ASSERT_EQ(ChartDrawPorts(stage.pass), kChartOk);
  EXPECT_TRUE(Images().empty());
}

TEST_F(PortSymbols, StationsWithoutTheDetailArePlainImages) {
  fake.ports = {At(kTideStationPort, 300, 300), At(kCurrentStationPort, 350, 350),
                At(kTideStationPort, 320, 320), At(kTideStationPort, 330, 330)};
  // No tide data: a value of 0 with the other kind's code; a failing read.
  fake.ports[2].data = 0;
  fake.ports[2].dataStatus = kOtherKind;
  fake.ports[3].dataStatus = kFails;
  stage.pass.switches.tideDetail = 0;
  ASSERT_EQ(ChartDrawPorts(stage.pass), kChartOk);
  const auto t = Screen(300, 300), c = Screen(350, 350);
  EXPECT_EQ(Images(), (std::vector<std::string>{Image(25, t.x, t.y), Image(26, c.x, c.y)}));
  // Tides & Currents off: neither.
  stage.canvas.calls.clear();
  stage.pass.switches.tidesAndCurrents = 0;
  ASSERT_EQ(ChartDrawPorts(stage.pass), kChartOk);
  EXPECT_TRUE(Images().empty());
}

TEST_F(PortSymbols, TheTideDetailDrawsLiveSymbolsWhereTheyCanShow) {
  // On the screen; far off it; on it but without present values.
  fake.ports = {At(kTideStationPort, 384, 384), At(kTideStationPort, 384, 0),
                At(kTideStationPort, 390, 390), At(kCurrentStationPort, 380, 380),
                At(kCurrentStationPort, 384, 0)};
  fake.ports[2].valuesFail = true;
  ASSERT_EQ(ChartDrawPorts(stage.pass), kChartOk);
  // Only the ports that may show are asked for their values.
  const std::vector<std::string> asked(fake.calls.begin() + 2, fake.calls.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"tide 1", "tide 1", "tide 3", "current 4"}));
  // The gauge of port 1 (its images, never the plain 25 or 26) and the arrow
  // of port 4.
  const std::vector<std::string> images = Images();
  ASSERT_FALSE(images.empty());
  for (const std::string& image : images) {
    EXPECT_EQ(image.find("image 25"), std::string::npos);
    EXPECT_EQ(image.find("image 26"), std::string::npos);
  }
  EXPECT_NE(std::find(stage.canvas.calls.begin(), stage.canvas.calls.end(), "triangle"),
            stage.canvas.calls.end());
}

TEST_F(PortSymbols, PortsComeFiveHundredAndTwelveAtATime) {
  for (int32_t i = 0; i < 600; ++i) fake.ports.push_back(At(kHarbourPort, 100 + i % 50, 200));
  ASSERT_EQ(ChartDrawPorts(stage.pass), kChartOk);
  EXPECT_EQ(Images().size(), 600u);
  std::vector<std::string> finds;
  for (const std::string& c : fake.calls) {
    if (c.rfind("find", 0) == 0) finds.push_back(c);
  }
  EXPECT_EQ(finds, (std::vector<std::string>{"find 1 512", "find 0 512"}));
}

TEST_F(PortSymbols, TheStopFlagEndsTheWalk) {
  for (int32_t i = 0; i < 10; ++i) fake.ports.push_back(At(kHarbourPort, 300 + i, 300));
  fake.cancelAt = 3;
  ASSERT_EQ(ChartDrawPorts(stage.pass), kChartOk);
  EXPECT_EQ(Images().size(), 3u);
}

TEST_F(PortSymbols, AHiddenFirstGenerationChartShowsNoPorts) {
  fake.ports = {At(kHarbourPort, 384, 384)};
  stage.db.overzoom[0] = true;
  ASSERT_EQ(ChartDrawPorts(stage.pass), kChartOk);
  EXPECT_TRUE(Images().empty());
  EXPECT_TRUE(fake.calls.empty());
}

}  // namespace chart_port_symbols_test
