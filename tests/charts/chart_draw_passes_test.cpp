// The chart passes of a window's picture on mounted writer-made charts: the
// layer switches from the user's map categories and the scale, the start
// pass's choice, hidden flag and background, the first generation's passes
// on the window, the copy into the window and the cell outlines.

#include "charts/glue/chart_draw_passes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart1_drawing.h"
#include "chart_files.h"
#include "chart_layer_walker.h"
#include "chart_views.h"
#include "charts/chart1_writer.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_layer_switches.h"
#include "charts/glue/chart_nav_aids.h"
#include "charts/glue/chart_view_setup.h"
#include "charts/glue/chart_window.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_object_pen.h"
#include "graphics/graphics_fixture.h"
#include "map/map_renderer.h"
#include "mounted_charts.h"
#include "pass_charts.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"

namespace chart_draw_passes_test {

using namespace charts::glue;
using charts::kernel::ChartPoint;
using chart1_drawing::kWindowHeight;
using chart1_drawing::kWindowWidth;

// The plain first-generation cell (100 km a side near 9°N, 9°E) and its
// centre.
const ChartPoint kCellCentre{1050000, 1050000};

map::tMapView ViewAt(ChartPoint centre, double scale) {
  return chart_views::ViewAt(centre, scale, kWindowWidth, kWindowHeight);
}

void SetChartSwitches(uint8_t category, uint8_t subcategories) {
  userdata::tDataStorageClient store;
  const ::kernel::tString name = ::kernel::tString::FromText(kChartCategoryName);
  store.SetMapCategorySwitch(name, category);
  for (const ChartSwitchName& s : kChartSwitchNames) {
    store.SetMapSubcategorySwitch(name, ::kernel::tString::FromText(s.name), subcategories);
  }
}

class ChartDrawPasses : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gChartGlue.Built()) gChartGlue.Build();
    userdata::gUserData.Build();
    // No store file named: the store runs in memory.
    userdata::StartDataStorage();
    SetChartSwitches(1, 1);
    ASSERT_EQ(graphics::CreateSurface(display_, kWindowWidth, kWindowHeight, false, 0, window_), 0);
  }
  void TearDown() override {
    renderer_.reset();
    window_ = ::kernel::tHandle();
    userdata::gUserData.Destroy();
  }

  // A renderer of slot 0 on the drawing context, drawing into the window.
  map::tMapRenderer& Renderer(const map::tMapView& view, bool grey = false) {
    renderer_ = std::make_unique<map::tMapRenderer>(db_, 0, view, canvas_);
    renderer_->chartIndex = 2;
    renderer_->workSurface = window_;
    renderer_->settings.landShading = grey ? 1 : 0;
    renderer_->settings.chartChoice = map::kChartChoiceCharts;
    renderer_->EditUnits().depth = kDepthMetres;
    return *renderer_;
  }

  // The start pass as the map database runs it, then the first
  // generation's passes in the order of their layers.
  bool DrawFirstGeneration(map::tMapRenderer& r) {
    db_.overzoom[r.slot] = false;
    const bool chart = ChartStartDraw(r);
    if (chart) {
      ChartDrawCoastPass(r);
      ChartDrawContourPass(r);
      ChartDrawNamesPass(r);
      ChartDrawCellOutlines(r);
      ChartDrawSymbolPass(r);
    }
    return chart;
  }

  // The window pixel at canvas (x, y).
  uint8_t At(int x, int y) const {
    auto* surface = static_cast<graphics::tSurface*>(window_.Get());
    return surface->GetPixel(surface->Raster().width - 1 - y, x);
  }
  std::vector<uint8_t> Window() const {
    std::vector<uint8_t> out;
    for (int y = 0; y < kWindowHeight; ++y) {
      for (int x = 0; x < kWindowWidth; ++x) out.push_back(At(x, y));
    }
    return out;
  }

  graphics::tFakeDisplay display_;
  ::kernel::tHandle window_;
  map::tMapDatabase db_;
  chart1_drawing::CanvasRecorder canvas_;
  std::unique_ptr<map::tMapRenderer> renderer_;
};

mounted_charts::MountedChart Island() {
  return mounted_charts::MountedChart(pass_charts::IslandChart1(), kFirstGenerationChart);
}

// ---- the switches ------------------------------------------------------------------------

TEST_F(ChartDrawPasses, SwitchesAreTheCategoryAndTheSubcategoryBoth) {
  EXPECT_EQ(ReadChartLayerSwitches(*std::make_unique<userdata::tDataStorageClient>()).coastline, 1);
  userdata::tDataStorageClient store;
  store.SetMapSubcategorySwitch(::kernel::tString::FromText(kChartCategoryName),
                                ::kernel::tString::FromText("Ports"), 0);
  ChartLayerSwitchSet set = ReadChartLayerSwitches(store);
  EXPECT_EQ(set.ports, 0);
  EXPECT_EQ(set.tidesAndCurrents, 1);
  EXPECT_EQ(set.tideDetail, 1);
  EXPECT_EQ(set.spotSoundings, 1);

  SetChartSwitches(0, 1);
  set = ReadChartLayerSwitches(store);
  for (const ChartSwitchName& s : kChartSwitchNames) EXPECT_EQ(set.*s.member, 0) << s.name;

  // A store without the category at all.
  store.DeleteMapCategory(::kernel::tString::FromText(kChartCategoryName));
  set = ReadChartLayerSwitches(store);
  for (const ChartSwitchName& s : kChartSwitchNames) EXPECT_EQ(set.*s.member, 0) << s.name;
}

TEST_F(ChartDrawPasses, TheScaleTurnsOffPortsTidesAndTheTideDetail) {
  mounted_charts::MountedChart chart = Island();
  struct Row {
    double scale;
    uint8_t ports, tides, detail;
  };
  for (const Row& row : {Row{0.5, 1, 1, 1}, Row{0.8, 1, 1, 0}, Row{4, 0, 1, 0}, Row{13, 0, 0, 0}}) {
    map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, row.scale));
    EXPECT_TRUE(ChartStartDraw(r)) << row.scale;
    const ChartLayerSwitchSet& s = ChartWindow(0).switches;
    EXPECT_EQ(s.ports, row.ports) << row.scale;
    EXPECT_EQ(s.tidesAndCurrents, row.tides) << row.scale;
    EXPECT_EQ(s.tideDetail, row.detail) << row.scale;
    EXPECT_EQ(s.coastline, 1) << row.scale;
  }
}

// ---- the first generation ----------------------------------------------------------------

TEST_F(ChartDrawPasses, GreyLandSwapsTheLandAndWaterColoursTheCoastlineStaysBlack) {
  mounted_charts::MountedChart chart = Island();
  for (const bool grey : {false, true}) {
    map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 8), grey);
    ASSERT_TRUE(DrawFirstGeneration(r));
    EXPECT_FALSE(db_.overzoom[0]);
    const int land = grey ? kGreyLandColour : kWhiteLandColour;
    const int water = grey ? kWhiteLandColour : kGreyLandColour;
    EXPECT_EQ(At(kWindowWidth / 2, kWindowHeight / 2), land) << grey;
    EXPECT_EQ(At(2, 2), water) << grey;
    const std::vector<uint8_t> w = Window();
    EXPECT_NE(std::count(w.begin(), w.end(), kCoastlineColour), 0) << grey;
  }
}

TEST_F(ChartDrawPasses, ACancelledJobEndsItsWalksAndTheNextDrawsTheWhole) {
  mounted_charts::MountedChart chart = Island();
  map::tMapRenderer& cancelled = Renderer(ViewAt(kCellCentre, 8));
  cancelled.cancel = true;
  ASSERT_TRUE(DrawFirstGeneration(cancelled));
  std::vector<uint8_t> w = Window();
  // The background stands; no coastline was stroked, no land filled.
  EXPECT_EQ(std::count(w.begin(), w.end(), kCoastlineColour), 0);
  EXPECT_EQ(At(kWindowWidth / 2, kWindowHeight / 2), kGreyLandColour);

  map::tMapRenderer& next = Renderer(ViewAt(kCellCentre, 8));
  ASSERT_TRUE(DrawFirstGeneration(next));
  w = Window();
  EXPECT_NE(std::count(w.begin(), w.end(), kCoastlineColour), 0);
  EXPECT_EQ(At(kWindowWidth / 2, kWindowHeight / 2), kWhiteLandColour);
}

// A progressive job copies the raster into the window after each pass, so
// that the picture grows as it is drawn; the finished picture is the same.
TEST_F(ChartDrawPasses, TheProgressivePictureEndsAsThePlainOne) {
  mounted_charts::MountedChart chart = Island();
  std::vector<uint8_t> pictures[2];
  for (const bool progressive : {false, true}) {
    map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 8));
    r.copyEachPass = progressive;
    ASSERT_TRUE(DrawFirstGeneration(r));
    pictures[progressive] = Window();
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  EXPECT_NE(std::count(pictures[1].begin(), pictures[1].end(), kCoastlineColour), 0);

  // After the coast pass alone, only the progressive window shows the land.
  for (const bool progressive : {false, true}) {
    ASSERT_EQ(graphics::CreateSurface(display_, kWindowWidth, kWindowHeight, false, 0, window_), 0);
    map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 8));
    r.copyEachPass = progressive;
    db_.overzoom[0] = false;
    ASSERT_TRUE(ChartStartDraw(r));
    ChartDrawCoastPass(r);
    EXPECT_EQ(At(kWindowWidth / 2, kWindowHeight / 2) == kWhiteLandColour, progressive);
  }
}

TEST_F(ChartDrawPasses, AMagnifiedCellIsHiddenButStillTakesTheWindow) {
  mounted_charts::MountedChart chart = Island();
  map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 0.2));
  ASSERT_TRUE(DrawFirstGeneration(r));
  EXPECT_TRUE(db_.overzoom[0]);
  // Only the cleared raster reaches the window: no background, no land.
  const std::vector<uint8_t> w = Window();
  EXPECT_EQ(std::count(w.begin(), w.end(), w[0]), static_cast<long>(w.size()));
  EXPECT_NE(w[0], kWhiteLandColour);
  EXPECT_NE(w[0], kGreyLandColour);
}

TEST_F(ChartDrawPasses, NoCellForTheViewAnswersNoChart) {
  mounted_charts::MountedChart chart = Island();
  map::tMapRenderer& r = Renderer(ViewAt({-5000000, 3000000}, 8));
  EXPECT_FALSE(ChartStartDraw(r));
}

TEST_F(ChartDrawPasses, AViewLessThanAPixelHighHasNoScale) {
  map::tMapView view = ViewAt(kCellCentre, 8);
  double scale = -1;
  EXPECT_TRUE(ChartViewScale(view, &scale));
  EXPECT_NEAR(scale, 8, 0.01);
  view.screenSize.y = 0;
  EXPECT_FALSE(ChartViewScale(view, &scale));
  mounted_charts::MountedChart chart = Island();
  EXPECT_FALSE(ChartStartDraw(Renderer(view)));
}

TEST(ChartTileOrigin, RoundsDownToWholeTilesOnBothSidesOfZero) {
  struct Row {
    int64_t value;
    int32_t floor;
  };
  for (const Row& row : {Row{0, 0}, Row{255, 0}, Row{256, 256}, Row{700, 512}, Row{-1, -256},
                         Row{-256, -256}, Row{-257, -512}}) {
    EXPECT_EQ(ChartTileFloor(row.value), row.floor) << row.value;
  }
}

TEST_F(ChartDrawPasses, CopyWithANegativeSourceOriginMovesTheTargetAndShrinks) {
  mounted_charts::MountedChart chart = Island();
  map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 8));
  charts::ChartKernelContext* c = GetChartContext(2);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(ChartPrepareSurface({window_, false, false}, ChartPrepare::kStartPass));
  charts::kernel::ChartSurface* s = &gChartGlue->pass.chart;
  charts::kernel::ChartSetColor(s, 5);
  charts::kernel::FillChartRect(s, 0, 0, kChartRasterSize, kChartRasterSize);
  // The view origin lies at screen (90, 120): map pixel (30, 40) puts the
  // source's corner 60 columns left and 79 rows below the raster.
  charts::kernel::ChartInitViewTransform(&c->view);
  charts::kernel::ChartSetViewOrigin(&c->view, 30, 40);
  ChartObjectPass pass;
  pass.renderer = &r;
  pass.context = c;
  pass.surface = s;
  ChartCopyVisible(pass);
  ChartReleaseSurface();
  const graphics::tPoint32 o = ChartViewOriginOnScreen(r.view);
  const int32_t left = o.x - 30;
  const int32_t bottom = kWindowHeight - 1 - o.y - 40;
  ASSERT_GT(left, 0);
  ASSERT_GT(bottom, 0);
  for (int y = 0; y < kWindowHeight; ++y) {
    for (int x = 0; x < kWindowWidth; ++x) {
      const bool copied = x >= left && kWindowHeight - 1 - y >= bottom;
      ASSERT_EQ(At(x, y) == 5, copied) << x << "," << y;
    }
  }

  // A source wholly beyond the raster's right edge copies nothing (a size
  // cut below 1 is no copy).
  ASSERT_TRUE(ChartPrepareSurface({window_, false, false}, ChartPrepare::kLayerPass));
  charts::kernel::ChartSetColor(s, 6);
  charts::kernel::FillChartRect(s, 0, 0, kChartRasterSize, kChartRasterSize);
  charts::kernel::ChartSetViewOrigin(&c->view, kChartRasterSize + 200, 40);
  ChartCopyVisible(pass);
  ChartReleaseSurface();
  const std::vector<uint8_t> w = Window();
  EXPECT_EQ(std::count(w.begin(), w.end(), 6), 0);
}

// ---- the second generation ---------------------------------------------------------------

TEST_F(ChartDrawPasses, TheSecondGenerationSetsItsViewUpOncePerChoice) {
  mounted_charts::MountedChart chart(mounted_charts::PlainChart2(), kSecondGenerationChart);
  charts::ChartKernelContext* c = GetChartContext(2);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->viewInitialised, 0);
  map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 8));
  ASSERT_TRUE(ChartStartDraw(r));
  ChartDrawMainPass(r);
  EXPECT_EQ(c->viewInitialised, 1);
  EXPECT_EQ(gChartGlue->view.value2, kChartViewValue2);
  // The set-up leaves its mark on the global view; a second picture of the
  // same chart only refreshes the range and keeps it.
  gChartGlue->view.value1 = 77;
  ASSERT_TRUE(ChartStartDraw(r));
  ChartDrawMainPass(r);
  EXPECT_EQ(gChartGlue->view.value1, 77);

  // A view without a chart clears the mark: the next chart view sets it up
  // again.
  map::tMapRenderer& away = Renderer(ViewAt({-5000000, 3000000}, 8));
  EXPECT_FALSE(ChartStartDraw(away));
  EXPECT_EQ(c->viewInitialised, 0);
  map::tMapRenderer& back = Renderer(ViewAt(kCellCentre, 8));
  ASSERT_TRUE(ChartStartDraw(back));
  ChartDrawMainPass(back);
  EXPECT_EQ(c->viewInitialised, 1);
  EXPECT_EQ(gChartGlue->view.value1, 0);
}

// A chart whose header corners lie beyond the projection: its view cannot
// be set up. No pass draws on a half-made view; each tries again.
TEST_F(ChartDrawPasses, AViewThatCannotBeSetUpIsTriedAgainByTheNextPass) {
  const chart_fixture::CellRecordFields cell = chart_files::PlainCell();
  mounted_charts::MountedChart chart(
      mounted_charts::Chart2({{cell.left, cell.bottom, cell.right, cell.top}},
                             {cell.left, INT32_MIN + 1}, {cell.right, INT32_MAX}),
      kSecondGenerationChart);
  charts::ChartKernelContext* c = GetChartContext(2);
  ASSERT_NE(c, nullptr);
  for (int pass = 0; pass < 2; ++pass) {
    map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 8));
    ASSERT_TRUE(ChartStartDraw(r));
    ChartDrawMainPass(r);
    EXPECT_EQ(c->viewInitialised, 0) << pass;
  }
}

using pass_charts::SquaresChart2;

TEST_F(ChartDrawPasses, ADredgedAreaIsRepaintedOverTheAreasDrawnAfterIt) {
  // Layer class bytes of solid fills: 62 in colour 7, 34 in colour 15.
  constexpr uint8_t kGreyFillLayer = 62, kWhiteFillLayer = 34;
  constexpr uint8_t kDredged = 46, kLand = 74;
  struct Row {
    uint8_t firstObject;
    uint8_t middle;
  };
  // The dredged square's fill goes over the later white square again; any
  // other object's stays under it.
  for (const Row& row : {Row{kDredged, 7}, Row{kLand, 15}}) {
    mounted_charts::MountedChart chart(
        SquaresChart2({{kGreyFillLayer, row.firstObject}, {kWhiteFillLayer, kLand}}),
        kSecondGenerationChart);
    map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 8));
    ASSERT_TRUE(ChartStartDraw(r));
    ChartDrawMainPass(r);
    EXPECT_EQ(At(kWindowWidth / 2, kWindowHeight / 2), row.middle) << int{row.firstObject};
  }
  // Alone, the grey square shows in the window's middle.
  mounted_charts::MountedChart chart(SquaresChart2({{kGreyFillLayer, kLand}}),
                                     kSecondGenerationChart);
  map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 8));
  ASSERT_TRUE(ChartStartDraw(r));
  ChartDrawMainPass(r);
  EXPECT_EQ(At(kWindowWidth / 2, kWindowHeight / 2), 7);
}

TEST_F(ChartDrawPasses, AMagnifiedSecondGenerationCellIsStillDrawn) {
  constexpr uint8_t kGreyFillLayer = 62, kLand = 74;
  mounted_charts::MountedChart chart(SquaresChart2({{kGreyFillLayer, kLand, 1000, 3000}}),
                                     kSecondGenerationChart);
  map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 0.2));
  db_.overzoom[0] = false;
  ASSERT_TRUE(ChartStartDraw(r));
  EXPECT_TRUE(db_.overzoom[0]);
  ChartDrawMainPass(r);
  EXPECT_EQ(At(kWindowWidth / 2, kWindowHeight / 2), 7);
}

TEST_F(ChartDrawPasses, AreaFillsArePaintedOnlyWhereTheWindowShowsThem) {
  // A grey square larger than the chart raster: the whole window shows it,
  // and the rest of the raster keeps the background.
  constexpr uint8_t kGreyFillLayer = 62, kLand = 74;
  constexpr uint8_t kGrey = 7;
  mounted_charts::MountedChart chart(SquaresChart2({{kGreyFillLayer, kLand, 100, 4000}}),
                                     kSecondGenerationChart);
  map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 8));
  ASSERT_TRUE(ChartStartDraw(r));
  ChartDrawMainPass(r);
  const std::vector<uint8_t> w = Window();
  EXPECT_EQ(std::count(w.begin(), w.end(), kGrey), static_cast<long>(w.size()));
  const charts::kernel::ChartSurface* s = &gChartGlue->pass.chart;
  long grey = 0, background = 0;
  for (int32_t y = 0; y < kChartRasterSize; ++y) {
    for (int32_t x = 0; x < kChartRasterSize; ++x) {
      const uint8_t v = charts::kernel::ChartGetPixel(s, x, y);
      grey += v == kGrey;
      background += v == 15;
    }
  }
  EXPECT_EQ(grey, kWindowWidth * kWindowHeight);
  EXPECT_EQ(grey + background, kChartRasterSize * kChartRasterSize);
}

// A chart whose one point layer, of the class byte given, holds an object
// of a class no special symbol rule names at the cell's middle.
chart_fixture::tBytes PointChart2(uint8_t layerClass) {
  constexpr uint8_t kBridge = 17;
  chart_layer_walker::LayerObjects l;
  l.layer.layerClass = layerClass;
  l.layer.pairs = {{kBridge, 0, 0}};
  chart_fixture::ObjectRecordSpec r;
  r.tag = 40;
  chart_fixture::ObjectSpec o;
  o.objectClass = kBridge;
  o.x = kCellCentre.x;
  o.y = kCellCentre.y;
  r.objects = {o};
  l.objects = {r};
  chart_fixture::tBytes bytes = chart_layer_walker::ChartOfLayers(chart_files::PlainCell(), {l});
  if (bytes.size() <= 600) bytes.resize(600, 0);
  return bytes;
}

TEST_F(ChartDrawPasses, PointLayersOfTheSkippedClassesDrawNothing) {
  struct Row {
    uint8_t layerClass;
    bool drawn;
  };
  for (const Row& row : {Row{48, true}, Row{52, false}, Row{76, false}, Row{80, true}}) {
    mounted_charts::MountedChart chart(PointChart2(row.layerClass), kSecondGenerationChart);
    map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 8));
    ASSERT_TRUE(ChartStartDraw(r));
    ChartDrawMainPass(r);
    const std::vector<uint8_t> w = Window();
    const long ink = static_cast<long>(w.size()) - std::count(w.begin(), w.end(), w[0]);
    EXPECT_EQ(ink > 0, row.drawn) << int{row.layerClass};
  }
}

// ---- the cell outlines -------------------------------------------------------------------

int LinesDrawn(const chart1_drawing::CanvasRecorder& canvas) {
  return static_cast<int>(std::count(canvas.calls.begin(), canvas.calls.end(), "line"));
}

TEST_F(ChartDrawPasses, OutlinesNeedDetailAndDrawBoundaries) {
  mounted_charts::MountedChart chart = Island();
  // The whole cell in view.
  map::tMapRenderer& r = Renderer(ViewAt(kCellCentre, 100));
  r.settings.outlines = 1;
  r.settings.detailLevel = 0;
  ChartDrawCellOutlines(r);
  EXPECT_EQ(LinesDrawn(canvas_), 0);
  r.settings.outlines = 0;
  r.settings.detailLevel = 2;
  ChartDrawCellOutlines(r);
  EXPECT_EQ(LinesDrawn(canvas_), 0);
  r.settings.outlines = 1;
  ChartDrawCellOutlines(r);
  EXPECT_EQ(LinesDrawn(canvas_), 4);
}

TEST_F(ChartDrawPasses, ACellAcrossTheDateLineIsOutlinedWholeFromEitherSide) {
  mounted_charts::MountedChart chart(chart_fixture::AcrossMeridian1(), kFirstGenerationChart);
  // Views centred just west and just east of the 180° meridian, each
  // showing the whole cell: its bottom and top sides cross the line.
  for (const int32_t x : {20030000, -20030000}) {
    canvas_.calls.clear();
    map::tMapRenderer& r = Renderer(ViewAt({x, 1050000}, 250));
    r.settings.outlines = 1;
    ChartDrawCellOutlines(r);
    EXPECT_EQ(LinesDrawn(canvas_), 4) << x;
  }
}

}  // namespace chart_draw_passes_test
