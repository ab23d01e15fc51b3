// The chart passes' surfaces: preparing the chart raster for a pass, the
// copy of the chart picture into the map window's canvas, and a picture
// copied after every pass coming out as one copied once at its end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_symbols.h"
#include "charts/glue/chart_window.h"
#include "charts/kernel/chart_copy.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_fill.h"
#include "charts/kernel/chart_glyphs.h"
#include "graphics/graphics_fixture.h"

using namespace charts::glue;
using charts::kernel::ChartStatus;
using charts::kernel::ChartSurface;
using charts::kernel::kChartOk;
using charts::kernel::kDrawOutsideClip;

namespace chart_window_test {

constexpr int kCanvasWidth = 180, kCanvasHeight = 240;

class ChartWindow : public ::testing::Test {
 public:
  void SetUp() override {
    if (!gChartGlue.Built()) gChartGlue.Build();
    ASSERT_TRUE(AllocateChartRaster());
    ASSERT_EQ(graphics::CreateSurface(display_, kCanvasWidth, kCanvasHeight, false, 0, window_), 0);
    surface_ = static_cast<graphics::tSurface*>(window_.Get());
  }
  void TearDown() override {
    ChartReleaseSurface();
    ReleaseChartRaster();
    gChartGlue->pass = ChartPassSurface{};
    window_ = ::kernel::tHandle();
    charts::kernel::ClearChartDrawTables();
  }

  ChartPassRenderer Renderer(bool background = false, bool progressive = false) {
    return ChartPassRenderer{window_, background, progressive};
  }
  ChartSurface* Chart() { return &gChartGlue->pass.chart; }
  ChartSurface* Window() { return &gChartGlue->pass.window; }
  const uint32_t* Raster() { return gChartGlue->pass.raster.At<uint32_t>(0); }

  // The canvas pixel (x, y): the surface keeps its canvas turned.
  uint8_t Canvas(int x, int y) { return surface_->GetPixel(surface_->Raster().width - 1 - y, x); }
  std::vector<uint8_t> CanvasImage() {
    std::vector<uint8_t> out;
    for (int y = 0; y < kCanvasHeight; ++y)
      for (int x = 0; x < kCanvasWidth; ++x) out.push_back(Canvas(x, y));
    return out;
  }
  void FillCanvas(uint8_t level) {
    surface_->FillBox(0, 0, surface_->Raster().width - 1, surface_->Raster().height - 1, level);
  }
  // The chart's rows 100 .. 339, columns 200 .. 379 into the whole canvas.
  ChartStatus CopyVisible() {
    return charts::kernel::ChartCopySurface(Chart(), 200, 768 - 100 - kCanvasHeight, kCanvasWidth,
                                            kCanvasHeight, Window(), 0, 0);
  }

  graphics::tFakeDisplay display_;
  ::kernel::tHandle window_;
  graphics::tSurface* surface_ = nullptr;
};

TEST_F(ChartWindow, WithoutARendererSurfaceAPassDoesNothing) {
  for (ChartPrepare mode :
       {ChartPrepare::kSurfaceOnly, ChartPrepare::kLayerPass, ChartPrepare::kStartPass})
    EXPECT_FALSE(ChartPrepareSurface(ChartPassRenderer{}, mode));
  EXPECT_FALSE(gChartGlue->pass.current);
  EXPECT_EQ(Chart()->pixels, nullptr);
}

TEST_F(ChartWindow, APassWithoutSetUpTakesTheSurfaceAndTouchesNothing) {
  uint32_t* raster = gChartGlue->pass.raster.At<uint32_t>(0);
  raster[0] = 0x12345678u;
  FillCanvas(9);
  EXPECT_TRUE(ChartPrepareSurface(Renderer(true), ChartPrepare::kSurfaceOnly));
  EXPECT_EQ(gChartGlue->pass.current.Get(), surface_);
  EXPECT_EQ(raster[0], 0x12345678u);
  EXPECT_EQ(raster[1], 0u);
  EXPECT_EQ(Chart()->pixels, nullptr);
  EXPECT_EQ(Canvas(0, 0), 9);
  ChartReleaseSurface();
  EXPECT_FALSE(gChartGlue->pass.current);
}

TEST_F(ChartWindow, TheStartPassClearsByTheBackgroundAndLayerPassesDrawOnTop) {
  struct Case {
    bool background;
    uint32_t word;
  };
  for (const Case& c : {Case{true, 0xFFFFFFFFu}, Case{false, 0x11111111u}}) {
    ASSERT_TRUE(ChartPrepareSurface(Renderer(c.background), ChartPrepare::kStartPass));
    EXPECT_EQ(Chart()->width, 768);
    EXPECT_EQ(Chart()->height, 768);
    EXPECT_EQ(Window()->width, kCanvasWidth);
    EXPECT_EQ(Window()->height, kCanvasHeight);
    EXPECT_TRUE(Window()->closed);
    EXPECT_EQ(Window()->pixels, nullptr);
    EXPECT_EQ(Raster()[0], c.word);
    EXPECT_EQ(Raster()[96 * 768 - 1], c.word);
    charts::kernel::ChartSetColor(Chart(), 4);
    charts::kernel::ChartPlot(Chart(), 10, 767);
    ChartReleaseSurface();
    ASSERT_TRUE(ChartPrepareSurface(Renderer(!c.background), ChartPrepare::kLayerPass));
    EXPECT_EQ(charts::kernel::ChartGetPixel(Chart(), 10, 767), 4);
    ChartReleaseSurface();
  }
}

TEST_F(ChartWindow, ChartPixelsReachTheCanvasAtTheirOffset) {
  ASSERT_TRUE(ChartPrepareSurface(Renderer(), ChartPrepare::kStartPass));
  charts::kernel::ChartSetColor(Chart(), 0);
  charts::kernel::FillSurfaceRect(Chart(), 0, 0, 767, 767);
  struct Pixel {
    int32_t x, row;
    uint8_t level;
  };
  const Pixel pixels[] = {{200, 100, 7}, {379, 100, 3}, {200, 339, 12}, {379, 339, 15},
                          {250, 200, 5}, {199, 150, 9}, {380, 150, 9},  {250, 99, 9}};
  for (const Pixel& p : pixels) {
    charts::kernel::ChartSetColor(Chart(), p.level);
    charts::kernel::PutSurfacePixel(Chart(), p.x, p.row);
  }
  FillCanvas(6);
  EXPECT_EQ(CopyVisible(), kChartOk);
  EXPECT_EQ(Canvas(0, 0), 7);
  EXPECT_EQ(Canvas(179, 0), 3);
  EXPECT_EQ(Canvas(0, 239), 12);
  EXPECT_EQ(Canvas(179, 239), 15);
  EXPECT_EQ(Canvas(50, 100), 5);
  int set = 0;
  for (uint8_t v : CanvasImage()) set += v != 0;
  // The window was cleared first; the 9s lay outside the rectangle.
  EXPECT_EQ(set, 5);
}

TEST_F(ChartWindow, PixelsOffTheCanvasAreSkippedAndACutCopyWarns) {
  ASSERT_TRUE(ChartPrepareSurface(Renderer(true), ChartPrepare::kStartPass));
  // The whole chart row 0 and column 0 .. 767 handed over with an offset
  // that puts most of it off the canvas.
  const charts::kernel::ChartWindowCopy copy{0, 767, 0, 767, -700, -600, Raster(), 96};
  ChartCopyToWindow(copy);
  int set = 0;
  for (uint8_t v : CanvasImage()) set += v == 15;
  EXPECT_EQ(set, 68 * 168);
  EXPECT_EQ(Canvas(67, 167), 15);
  EXPECT_EQ(Canvas(68, 167), 0);
  EXPECT_EQ(Canvas(67, 168), 0);
  // A source reaching past the window's right edge is cut.
  EXPECT_EQ(charts::kernel::ChartCopySurface(Chart(), 0, 0, 200, 10, Window(), 0, 0),
            kDrawOutsideClip);
  EXPECT_EQ(Canvas(179, 239), 15);
  EXPECT_EQ(Canvas(179, 229), 0);
}

// A picture of a start pass and three layer passes: land, its coastline,
// depth contours and a name. With copies after every pass (progressive)
// or one copy at the end.
std::vector<uint8_t> DrawPicture(ChartWindow* t, bool progressive) {
  using namespace charts::kernel;
  const ChartPassRenderer r = t->Renderer(false, progressive);
  ChartPolygon land;
  ChartPolygonInit(&land);
  for (auto [x, y] : {std::pair{210, 420}, {300, 400}, {360, 520}, {260, 600}, {205, 560}})
    ChartPolygonAdd(&land, x, y);
  EXPECT_TRUE(ChartPrepareSurface(r, ChartPrepare::kStartPass));
  ChartReleaseSurface();
  // Coast pass: land and its outline.
  EXPECT_TRUE(ChartPrepareSurface(r, ChartPrepare::kLayerPass));
  ChartSetColor(t->Chart(), 11);
  ChartFillPolygon(t->Chart(), &land);
  ChartSetColor(t->Chart(), 0);
  ChartOutlinePolygon(t->Chart(), &land);
  if (progressive) t->CopyVisible();
  ChartReleaseSurface();
  // Contour pass.
  EXPECT_TRUE(ChartPrepareSurface(r, ChartPrepare::kLayerPass));
  ChartSetColor(t->Chart(), 5);
  ChartMoveTo(t->Chart(), 200, 380);
  ChartLineTo(t->Chart(), 379, 450);
  ChartLineTo(t->Chart(), 330, 660);
  if (progressive) t->CopyVisible();
  ChartReleaseSurface();
  // Names pass, which closes the picture.
  EXPECT_TRUE(ChartPrepareSurface(r, ChartPrepare::kLayerPass));
  EXPECT_TRUE(LoadChartFonts());
  ChartSetFont(t->Chart(), 2);
  ChartSetColor(t->Chart(), 15);
  ChartMoveTo(t->Chart(), 220, 500);
  ChartDrawText(t->Chart(), "Isle");
  t->CopyVisible();
  ChartReleaseSurface();
  return t->CanvasImage();
}

TEST_F(ChartWindow, APictureCopiedAfterEveryPassKeepsEveryPass) {
  const std::vector<uint8_t> once = DrawPicture(this, false);
  // Land, coastline, contour and name all reached the window.
  int levels[16] = {};
  for (uint8_t v : once) ++levels[v];
  EXPECT_GT(levels[11], 1000);
  EXPECT_GT(levels[5], 100);
  EXPECT_GT(levels[15], 10);
  EXPECT_GT(levels[1], 10000);
  const std::vector<uint8_t> progressive = DrawPicture(this, true);
  EXPECT_EQ(progressive, once);
  // And once more without the flag: the same again.
  EXPECT_EQ(DrawPicture(this, false), once);
}

TEST_F(ChartWindow, AfterAClosingCopyThePicturesFirstPassStartsClear) {
  // A picture drawn without a start pass: the previous picture's closing
  // copy makes its first pass clear the raster.
  ASSERT_TRUE(ChartPrepareSurface(Renderer(), ChartPrepare::kStartPass));
  charts::kernel::ChartSetColor(Chart(), 8);
  charts::kernel::ChartPlot(Chart(), 250, 500);
  CopyVisible();
  ChartReleaseSurface();
  ASSERT_TRUE(ChartPrepareSurface(Renderer(true), ChartPrepare::kLayerPass));
  EXPECT_EQ(charts::kernel::ChartGetPixel(Chart(), 250, 500), 15);
  ChartReleaseSurface();
  // With the progressive flag only the start pass clears.
  ASSERT_TRUE(ChartPrepareSurface(Renderer(false, true), ChartPrepare::kLayerPass));
  charts::kernel::ChartSetColor(Chart(), 8);
  charts::kernel::ChartPlot(Chart(), 250, 500);
  CopyVisible();
  ChartReleaseSurface();
  ASSERT_TRUE(ChartPrepareSurface(Renderer(false, true), ChartPrepare::kLayerPass));
  EXPECT_EQ(charts::kernel::ChartGetPixel(Chart(), 250, 500), 8);
  ChartReleaseSurface();
}

TEST_F(ChartWindow, WithoutTheChartRasterNoPassDraws) {
  ReleaseChartRaster();
  EXPECT_FALSE(ChartPrepareSurface(Renderer(), ChartPrepare::kStartPass));
  EXPECT_TRUE(ChartPrepareSurface(Renderer(), ChartPrepare::kSurfaceOnly));
  ChartReleaseSurface();
  ASSERT_TRUE(AllocateChartRaster());
  EXPECT_TRUE(AllocateChartRaster());
  EXPECT_TRUE(ChartPrepareSurface(Renderer(), ChartPrepare::kStartPass));
}

}  // namespace chart_window_test
