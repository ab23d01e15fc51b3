// A whole first-generation picture of one writer-made cell drawn by the
// object drawing on the chart raster and copied into a 180 x 240 map
// window: island, coastline, depth contours 17, 18 and 19 (dashed), names,
// soundings written in metres, feet and fathoms, and on the window's
// canvas the nav aids, a harbour, a tide and a current station (a fake
// predictor behind the port queries). Golden pictures with Fill Land With
// Gray off and on: the window's pixels, then the canvas calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart1_drawing.h"
#include "chart1_port_fake.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_names.h"
#include "charts/glue/chart_nav_aids.h"
#include "charts/glue/chart_port_symbols.h"
#include "charts/glue/chart_strokes.h"
#include "charts/glue/chart_window.h"
#include "charts/kernel/chart_copy.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_fill.h"
#include "graphics/graphics_fixture.h"

namespace chart1_picture_test {

using namespace chart_fixture;
using namespace charts::glue;
using namespace chart1_port_fake;
using chart1_drawing::kWindowHeight;
using chart1_drawing::kWindowWidth;
using charts::kernel::ChartSurface;

// The window shows stored units x 1958 .. 2137, y 1929 .. 2168 (the cell's
// window starts at 1664; the view's origin is map pixel 384, 384).
Polyline Ring(std::vector<Point> corners) {
  corners.push_back(corners.front());
  Polyline line;
  line.parts = {corners};
  return line;
}

Polyline Around(int32_t margin) {
  return Ring({{1990 - margin, 2000 - margin},
               {2070 + margin, 2000 - margin},
               {2070 + margin, 2090 + margin},
               {1990 - margin, 2090 + margin}});
}

Label Text(const char* text, uint16_t x, uint16_t y, uint8_t flags = 0) {
  Label l;
  l.text = text;
  l.x = x;
  l.y = y;
  l.flags = flags;
  return l;
}

chart_fixture::Cell1 PictureCell() {
  chart_fixture::Cell1 c = PlainCell1();
  c.blocks.push_back(
      {kCoastlineCode,
       PolylineBlock(
           kCoastlineCode,
           {Ring({{1990, 2000}, {2060, 2005}, {2070, 2080}, {2030, 2095}, {1995, 2070}})})});
  c.blocks.push_back({kSeedCode, SeedBlock({{2030, 2040}})});
  c.blocks.push_back({kContourCode, PolylineBlock(kContourCode, {Around(12)})});
  c.blocks.push_back({18, PolylineBlock(18, {Around(24)})});
  c.blocks.push_back({kDashedContourCode, PolylineBlock(kDashedContourCode, {Around(36)})});
  c.blocks.push_back(
      {kNamesCode, LabelBlock({Text("ISLE", 2010, 2050, 0x80), Text("12.5", 1970, 1945),
                               Text("40 FT", 2085, 1950), Text("7 FMS", 2080, 2150),
                               Text("-0.4", 1962, 2145), Text("BAY", 2100, 2010, 0x82)})});
  c.blocks.push_back({kNavAidTextCode,
                      LabelBlock({Text("FL(3)R 10s", 2110, 2000, 0x80),
                                  Text("YBY", 1968, 2060, 0x80), Text("G FL G", 2030, 2050, 0x80),
                                  Text("G", 2020, 2020, 0x80), Text("RACON", 2100, 2120, 0x80)})});
  return c;
}

class Chart1Picture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gChartGlue.Built()) gChartGlue.Build();
    ASSERT_TRUE(AllocateChartRaster());
    ASSERT_EQ(graphics::CreateSurface(display_, kWindowWidth, kWindowHeight, false, 0, window_), 0);
    gPortFake = &fake_;
    BindChartPortQueries(PortQueries());
  }
  void TearDown() override {
    BindChartPortQueries({});
    gPortFake = nullptr;
    ChartReleaseSurface();
    ReleaseChartRaster();
    gChartGlue->pass = ChartPassSurface{};
    window_ = ::kernel::tHandle();
  }

  // The passes' work in their order, on the chart raster; the window's
  // pixels and the canvas calls as text.
  std::string Draw(bool grey) {
    chart1_drawing::Stage stage(PortChart(PictureCell()), 0, 1664, 1664);
    stage.FillLandWithGray(grey);
    fake_.renderer = stage.renderer.get();
    const charts::kernel::MapContext& map = *stage.Cell().Map();
    fake_.ports = {PortAt(map, kHarbourPort, 420, 300), PortAt(map, kTideStationPort, 330, 470),
                   PortAt(map, kCurrentStationPort, 450, 420)};
    EXPECT_TRUE(ChartPrepareSurface({window_, grey, false}, ChartPrepare::kStartPass));
    ChartSurface* s = &gChartGlue->pass.chart;
    stage.pass.surface = s;
    // The background: water in the land colour's opposite.
    charts::kernel::ChartSetColor(s, grey ? kWhiteLandColour : kGreyLandColour);
    charts::kernel::ChartPolygon whole;
    charts::kernel::ChartPolygonInit(&whole);
    for (auto [x, y] : {std::pair{0, 0}, {767, 0}, {767, 767}, {0, 767}}) {
      charts::kernel::ChartPolygonAdd(&whole, x, y);
    }
    charts::kernel::ChartFillPolygon(s, &whole);
    // The coast pass.
    charts::kernel::ChartSetColor(s, stage.pass.LandColour());
    EXPECT_EQ(ChartStrokeLayer(stage.pass, kCoastlineKind), charts::kernel::kChartOk);
    EXPECT_EQ(ChartFillLand(stage.pass), charts::kernel::kChartOk);
    charts::kernel::ChartSetColor(s, kCoastlineColour);
    EXPECT_EQ(ChartStrokeLayer(stage.pass, kCoastlineKind), charts::kernel::kChartOk);
    EXPECT_EQ(CollectNavAidLabels(stage.pass), charts::kernel::kChartOk);
    // The contour pass.
    chart_surface_fixture::RegisterDashZero();
    charts::kernel::ChartSetPattern(s, 0);
    charts::kernel::ChartSetColor(s, 4);
    for (int32_t kind : {kContourKind, kShallowContourKind, kDashedContourKind}) {
      charts::kernel::ChartSetPatternOn(s, kind == kDashedContourKind ? 1 : 0);
      EXPECT_EQ(ChartStrokeLayer(stage.pass, kind), charts::kernel::kChartOk);
    }
    charts::kernel::ChartSetPatternOn(s, 0);
    // The names pass.
    charts::kernel::ChartSetColor(s, 0);
    charts::kernel::ChartSetTextBackground(s, 1, 15);
    charts::kernel::ChartSelectMarkerSet(s, kSoundingMarkerSlot);
    EXPECT_EQ(ChartDrawNames(stage.pass, kNamesKind), charts::kernel::kChartOk);
    charts::kernel::ChartSetTextBackground(s, 0, 15);
    // The copy: the window's bottom-left pixel is the view origin's screen
    // place away from the origin.
    const graphics::tPoint32 o = ChartViewOriginOnScreen(stage.view);
    charts::kernel::ChartCopySurface(s, 384 - o.x, 384 - (kWindowHeight - 1 - o.y), kWindowWidth,
                                     kWindowHeight, &gChartGlue->pass.window, 0, 0);
    // The symbol pass on the canvas.
    DrawNavAidLabels(stage.pass);
    EXPECT_EQ(ChartDrawPorts(stage.pass), charts::kernel::kChartOk);

    std::string picture;
    auto* surface = static_cast<graphics::tSurface*>(window_.Get());
    for (int y = 0; y < kWindowHeight; ++y) {
      for (int x = 0; x < kWindowWidth; ++x) {
        const uint8_t v = surface->GetPixel(surface->Raster().width - 1 - y, x);
        picture += v == 0 ? '.' : "0123456789ABCDEF"[v & 15];
      }
      picture += '\n';
    }
    for (const std::string& call : stage.canvas.calls) picture += call + '\n';
    ChartReleaseSurface();
    return picture;
  }

  graphics::tFakeDisplay display_;
  ::kernel::tHandle window_;
  PortFake fake_;
};

TEST_F(Chart1Picture, WhiteLandAndGreyLand) {
  for (bool grey : {false, true}) {
    const std::string name = grey ? "chart1_picture_grey.txt" : "chart1_picture.txt";
    const std::string picture = Draw(grey);
    if (chart_surface_fixture::WriteGoldenIfAsked(name, picture)) continue;
    EXPECT_EQ(picture, chart_surface_fixture::ReadGolden(name)) << name;
  }
}

}  // namespace chart1_picture_test
