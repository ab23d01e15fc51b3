// The chart map choice of both generations, one row per result, and the
// chart scale answer of the map database: its retries, its no-chart paths
// and its metres per pixel against PROJ's Mercator on the unit's sphere.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chart_cells.h"
#include "charts/chart1_writer.h"
#include "charts/glue/chart_catalogue.h"
#include "charts/glue/chart_choice.h"
#include "kernel/position.h"
#include "mounted_charts.h"

namespace chart_choice_test {

using namespace charts::glue;
using charts::ChartKernelContext;
using charts::kChartGeneration2;
using namespace charts::kernel;
using chart_cells::Bounds;

// The plain cell (100 km a side near 9°N, 9°E): level-0 scale about
// 0.00082, native (level 12) about 3.4, the whole cell (level 15) about 27.
const Bounds kPlain{1000000, 1000000, 1100000, 1100000};
// The middle of kPlain on both axes, 50000 units from each edge.
const ChartPoint kPlainCentre{1050000, 1050000};

// A first-generation context over cells built in memory.
std::unique_ptr<ChartKernelContext> Context1(const std::vector<Bounds>& cells,
                                             int32_t storedSize = 4096, int32_t width = 768) {
  // Only the first-generation list is filled, and each cell's number is its index in it. The tests
  // rely on this when they compare the chosen cell with a position in their list.
  auto c = std::make_unique<ChartKernelContext>();
  ClearCellCatalogue(&c->cells1);
  for (const Bounds& b : cells) {
    const int32_t i = c->cells1.count++;
    c->cells1.entries[i] = chart_cells::Cell1(b, storedSize, i);
  }
  EXPECT_EQ(ChartInitMapContext(c.get(), width, width), kChartOk);
  return c;
}

// A mounted second-generation chart of the cells; context 0.
struct Mounted2 {
  // Mounts a chart file built from the cells. The context is set up again only for a width other
  // than 1024; at 1024 it stays as mounting left it.
  explicit Mounted2(const std::vector<Bounds>& cells, int32_t storedSize = 4096,
                    int32_t width = 1024)
      : chart(Bytes(cells, storedSize), kSecondGenerationChart), context(GetChartContext(0)) {
    if (width != 1024) {
      EXPECT_EQ(ChartInitMapContext2(context, width, width), kChartOk);
    }
  }
  // The first cell also supplies the corners passed for the chart as a whole, so the list must not
  // be empty. In the nested test the outer cell comes first.
  static chart_fixture::tBytes Bytes(const std::vector<Bounds>& cells, int32_t storedSize) {
    std::vector<mounted_charts::CellBounds> bounds;
    for (const Bounds& b : cells) bounds.push_back({b.left, b.bottom, b.right, b.top});
    return mounted_charts::Chart2(bounds, {cells[0].left, cells[0].bottom},
                                  {cells[0].right, cells[0].top}, true, storedSize);
  }
  // Declared before the context on purpose: members are initialised in this order, and the chart
  // must be mounted before context 0 is fetched.
  mounted_charts::MountedChart chart;
  ChartKernelContext* context;
};

class ChartChoice : public ::testing::Test {
 protected:
  // The glue is global and outlives a single test, so it is built only when an earlier test has
  // not done so.
  void SetUp() override {
    if (!gChartGlue.Built()) gChartGlue.Build();
  }
};

// The chooser of a generation.
ChartStatus Choose(bool second, ChartKernelContext* c, const ChartPoint* points, int32_t n,
                   double scale, int32_t type, int32_t kind, int32_t* out) {
  // Both choosers take the same arguments but work on different halves of the context, so one test
  // body can run for either generation.
  return second ? ChartChooseMap2(c, points, n, scale, type, kind, out)
                : ChartChooseMap(c, points, n, scale, type, kind, out);
}

// The level is not returned by the choosers; it is read from the map they leave in the context.
int32_t LevelOf(bool second, const ChartKernelContext& c) {
  return second ? c.map2.level.level : c.map1.level.level;
}

// One status per outcome, so that a table row can name its result by member pointer and be checked
// against either generation's codes. The initialisers below are positional and must keep this
// order.
struct Codes {
  ChartStatus ok, same, magnified, rescaled, noCell, missing, badType, badKind, noPoints, small;
};
const Codes kCodes1{kChartOk, kChart1SameMap, kChart1MagnifiedCell, kChart1RescaledCell,
                    kChart1NoCell, kChart1MissingArgument, kChart1BadType, kChart1BadKind,
                    kChart1NoPoints, kChart1ScaleTooSmall};
const Codes kCodes2{kChartOk, kChart2SameMap, kChart2MagnifiedCell, kChart2RescaledCell,
                    kChart2NoCell, kChart2MissingArgument, kChart2BadType, kChart2BadKind,
                    kChart2NoPoints, kChart2ScaleTooSmall};

// The rows share one context and run in order. "The same view" succeeds only because the row
// before it has just chosen that very map.
TEST_F(ChartChoice, EveryResultOfBothGenerations) {
  struct Row {
    const char* what;
    ChartPoint point;
    int32_t count;
    double scale;
    int32_t type, kind;
    bool withOut;
    ChartStatus Codes::*result;
    int32_t level;  // -1: not looked at
  };
  const ChartPoint outside{3000000, 3000000};
  // Scale 8 is level 13 of the plain cell; 0.5 is level 9, magnified
  // below its native level 12.
  const std::vector<Row> rows = {
      {"scale below 0.125", kPlainCentre, 1, 0.1, 2, 1, true, &Codes::small, -1},
      {"type 3", kPlainCentre, 1, 8, 3, 1, true, &Codes::badType, -1},
      {"kind 3", kPlainCentre, 1, 8, 2, 3, true, &Codes::badKind, -1},
      {"no points", kPlainCentre, 0, 8, 2, 1, true, &Codes::noPoints, -1},
      {"no out", kPlainCentre, 1, 8, 2, 1, false, &Codes::missing, -1},
      {"exact", kPlainCentre, 1, 8, 2, 1, true, &Codes::ok, 13},
      {"the same view", kPlainCentre, 1, 8, 2, 1, true, &Codes::same, 13},
      {"magnified, kind 1", kPlainCentre, 1, 0.5, 2, 1, true, &Codes::magnified, 9},
      {"magnified, kind 0", kPlainCentre, 1, 0.5, 2, 0, true, &Codes::rescaled, 12},
      {"no cell", outside, 1, 8, 2, 1, true, &Codes::noCell, -1},
  };
  for (const bool second : {false, true}) {
    const Codes& codes = second ? kCodes2 : kCodes1;
    std::unique_ptr<ChartKernelContext> one = Context1({kPlain});
    std::unique_ptr<Mounted2> two = second ? std::make_unique<Mounted2>(std::vector{kPlain})
                                           : nullptr;
    ChartKernelContext* c = second ? two->context : one.get();
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << (second ? "second " : "first ") << row.what);
      // Set again for each row, so that the row without a cell can show whether the chooser
      // cleared it.
      c->viewInitialised = 1;
      // 7 is a marker; when no cell is found the output must be overwritten with 0.
      int32_t out = 7;
      const ChartStatus status = Choose(second, c, &row.point, row.count, row.scale, row.type,
                                        row.kind, row.withOut ? &out : nullptr);
      EXPECT_EQ(status, codes.*row.result) << std::hex << status;
      if (row.level >= 0) {
        EXPECT_EQ(LevelOf(second, *c), row.level);
      }
      if (row.result == &Codes::noCell) {
        EXPECT_EQ(out, 0);
        // The generations differ here: without a cell the second clears the flag, while the first
        // leaves it set.
        EXPECT_EQ(c->viewInitialised, second ? 0 : 1);
      }
    }
  }
}

TEST_F(ChartChoice, ASecondGenerationScaleAbove300IsNoChartWithoutReading) {
  Mounted2 m({kPlain});
  // Taken after mounting, which may itself read the file. From here on the chooser must not add a
  // single byte.
  const uint64_t before = ChartFileReadCounts(0).bytes;
  m.context->viewInitialised = 1;
  int32_t out = 5;
  EXPECT_EQ(ChartChooseMap2(m.context, &kPlainCentre, 1, 301, 2, 1, &out), kChart2NoCell);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(m.context->viewInitialised, 0);
  EXPECT_EQ(ChartFileReadCounts(0).bytes, before);
  // -1 means the context has no map; the refused request has not chosen a cell.
  EXPECT_EQ(m.context->map2.cell.cell, -1);
}

TEST_F(ChartChoice, KindTwoDividesByWhatTheSurfaceWidthAllows) {
  // Native 3.4 over a request of 0.5: n = 7, 1792 pixels. A 2048-pixel
  // surface takes the request (level 9); a 768-pixel one divides the native
  // range by 3 (level 10); a 256-pixel one by 1 (the native level 12).
  struct Row {
    int32_t width;
    int32_t level;
  };
  // 3.4 / 0.5 is 6.8, rounded up to 7, and 7 * 256 = 1792 pixels fit only the 2048 surface. At 768
  // pixels the divisor is 768 / 256 = 3: 3.4 / 3 is about 1.13, between level 10 (0.84) and level
  // 11 (1.68).
  for (const Row row : {Row{2048, 9}, Row{768, 10}, Row{256, 12}}) {
    SCOPED_TRACE(row.width);
    for (const bool second : {false, true}) {
      std::unique_ptr<ChartKernelContext> one = Context1({kPlain}, 4096, row.width);
      std::unique_ptr<Mounted2> two =
          second ? std::make_unique<Mounted2>(std::vector{kPlain}, 4096, row.width) : nullptr;
      ChartKernelContext* c = second ? two->context : one.get();
      int32_t out = 0;
      // The status stays "magnified" for each width, even at 256 pixels, where the level ends up
      // at the native 12. Kind 0 reports the same level as rescaled.
      EXPECT_EQ(Choose(second, c, &kPlainCentre, 1, 0.5, 2, 2, &out),
                second ? kChart2MagnifiedCell : kChart1MagnifiedCell);
      EXPECT_EQ(LevelOf(second, *c), row.level) << second;
    }
  }
}

TEST_F(ChartChoice, BelowTheCellsLevelZeroTheViewShowsLevelZeroAtItsScale) {
  // 16 stored units over 100 km: level 0 is about 0.21, coarser than 0.125.
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second);
    std::unique_ptr<ChartKernelContext> one = Context1({kPlain}, 16);
    std::unique_ptr<Mounted2> two = second ? std::make_unique<Mounted2>(std::vector{kPlain}, 16)
                                           : nullptr;
    ChartKernelContext* c = second ? two->context : one.get();
    int32_t out = 0;
    // 0.125 is the smallest scale accepted, so the request passes the argument check. Only the
    // absence of an error is tested here; the level and the scale are checked below.
    EXPECT_FALSE(IsChartError(Choose(second, c, &kPlainCentre, 1, 0.125, 2, 1, &out)));
    EXPECT_EQ(LevelOf(second, *c), 0);
    const double levelZero =
        (second ? c->map2.cell.baseDistance : c->map1.cell.baseDistance) / 3704.54;
    EXPECT_GT(levelZero, 0.125);
    double range = 0;
    ASSERT_EQ(second ? GetMapScale(c, &range) : GetMapRange(c, &range), kChartOk);
    // GetMapScale rounds to three decimals, an error of up to 0.0005, so the tolerance must not be
    // tighter than that.
    EXPECT_NEAR(range, levelZero, 0.001);
  }
}

TEST_F(ChartChoice, PointsInNestedCellsZoomOutUntilOneCellShowsBoth) {
  // A 400 km cell about a 100 km one; one point in each, 150 km apart.
  const Bounds outer{900000, 900000, 1300000, 1300000};
  // The second point lies outside kPlain, whose right and top edges are at 1100000, so only the
  // outer cell, number 0, can hold both.
  const ChartPoint points[2] = {{1050000, 1050000}, {1200000, 1200000}};
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second);
    std::unique_ptr<ChartKernelContext> one = Context1({outer, kPlain});
    std::unique_ptr<Mounted2> two =
        second ? std::make_unique<Mounted2>(std::vector{outer, kPlain}) : nullptr;
    ChartKernelContext* c = second ? two->context : one.get();
    int32_t out = 0;
    const ChartStatus status = Choose(second, c, points, 2, 0.5, 2, 1, &out);
    EXPECT_FALSE(IsChartError(status)) << std::hex << status;
    EXPECT_NE(status, second ? kChart2NoCell : kChart1NoCell);
    EXPECT_EQ(second ? c->map2.cell.cell : c->map1.cell.cell, 0);
    double range = 0;
    ASSERT_EQ(second ? GetMapScale(c, &range) : GetMapRange(c, &range), kChartOk);
    // The request was 0.5. A view at that scale is too small for points 150 km apart, so the
    // chooser must have more than doubled it.
    EXPECT_GT(range, 1.0);
    for (const ChartPoint& p : points) {
      ChartPoint cell{};
      int32_t inside = 0;
      if (second) {
        // The window test works in cell coordinates, so each point is first converted with the map
        // that was just chosen.
        MapChartToCell2(&c->map2, &p, &cell);
        IsPointInMapWindow(&c->map2, &cell, 0, &inside);
      } else {
        MapChartToCell(&c->map1, &p, &cell);
        IsPointInMapWindow(&c->map1, &cell, 0, &inside);
      }
      EXPECT_EQ(inside, 1);
    }
  }
}

// The two cells are separated by a gap from 1100000 to 1200000 and each holds one point. Zooming
// out never brings both into one cell, so the search has to give up by itself, within the
// deadline.
TEST_F(ChartChoice, PointsNoCellShowsTogetherEndWithNoChart) {
  const Bounds east{1200000, 1000000, 1300000, 1100000};
  const ChartPoint points[2] = {kPlainCentre, {1250000, 1050000}};
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second);
    std::unique_ptr<ChartKernelContext> one = Context1({kPlain, east});
    std::unique_ptr<Mounted2> two =
        second ? std::make_unique<Mounted2>(std::vector{kPlain, east}) : nullptr;
    ChartKernelContext* c = second ? two->context : one.get();
    const ChartStatus status = chart_files::EndsWithin(chart_files::kWalkDeadline, [&] {
      int32_t out = 0;
      return Choose(second, c, points, 2, 0.125, 0, 1, &out);
    });
    EXPECT_EQ(status, second ? kChart2NoCell : kChart1NoCell);
  }
}

// ---- the chart scale answer ----

// What PROJ gives for the northings of latitude +- r (radians) on the
// unit's sphere.
struct Northings {
  double north = 0, south = 0;
};
// Runs PROJ through Python as an independent check of the projection, so the machine needs
// /usr/bin/python3 with pyproj. The angles are printed with 17 significant digits, enough to carry
// a double over unchanged.
Northings ProjNorthings(double latitude, double r) {
  char command[512];
  std::snprintf(command, sizeof command,
                "/usr/bin/python3 -c \"import pyproj, math; p = pyproj.Proj('+proj=merc "
                "+R=6356752.3142'); print(p(0, math.degrees(%.17g))[1], p(0, "
                "math.degrees(%.17g))[1])\" 2>&1",
                latitude + r, latitude - r);
  Northings n;
  FILE* pipe = popen(command, "r");
  EXPECT_NE(pipe, nullptr);
  if (pipe == nullptr) return n;
  // The command sends its error output into the same pipe, so a Python failure gives text that
  // does not parse as two numbers and fails here.
  EXPECT_EQ(std::fscanf(pipe, "%lf %lf", &n.north, &n.south), 2);
  pclose(pipe);
  return n;
}

::kernel::tMercatorPos PositionOf(double latitudeDegrees, double longitudeDegrees) {
  // The conversion takes radians, while the tests give their positions in degrees.
  return ::kernel::GeoToMercator(
      {latitudeDegrees * ::kernel::kDegree, longitudeDegrees * ::kernel::kDegree});
}

struct Answer {
  // Neither default is a possible answer (found is 0 or 1, metres is not negative), so an output
  // that was not written is noticed.
  uint8_t found = 9;
  double metres = -1;
};
// Asks for the scale and checks, after each call, that slot 0 holds no open chart. A path that
// returned early without closing it would fail here even if its answer were right.
Answer FindScale(const ::kernel::tMercatorPos& p, double mpp, double limit, int32_t type) {
  Answer a;
  ChartFindScale(p, mpp, limit, type, &a.found, &a.metres);
  // Every path closes slot 0.
  EXPECT_EQ(gChartGlue->slots[0].openIndex, -1);
  return a;
}

TEST_F(ChartChoice, TheScaleAnswerMatchesProjAndTheMinuteOfLatitude) {
  // A cell about the equator and one about 40°N, 3° of longitude wide.
  const ChartPoint sw = mounted_charts::ChartPointOf(-1, 10), ne = mounted_charts::ChartPointOf(1, 13);
  const ChartPoint sw40 = mounted_charts::ChartPointOf(39, 10);
  const ChartPoint ne40 = mounted_charts::ChartPointOf(41, 13);
  Mounted2 m({{sw.x, sw.y, ne.x, ne.y}, {sw40.x, sw40.y, ne40.x, ne40.y}});
  struct Row {
    double latitude;
    int32_t cell;
  };
  for (const Row row : {Row{0.0, 0}, Row{39.5, 1}}) {
    SCOPED_TRACE(row.latitude);
    const Answer a = FindScale(PositionOf(row.latitude, 11.5), 50.0, 0, kScaleAtMap);
    ASSERT_EQ(a.found, 1);
    ASSERT_EQ(m.context->map2.cell.cell, row.cell);
    // The range is read from the context after the answer: the chosen map stays there although the
    // slot is closed.
    double range = 0;
    ASSERT_EQ(GetMapScale(m.context, &range), kChartOk);
    const double latitude = row.latitude * ::kernel::kDegree;
    // The factor is one and a half minutes of arc in radians, so a range of 1 spans 3 minutes from
    // south to north, about 5556 m.
    const double r = range * 0.00043633231299858234;
    const Northings n = ProjNorthings(latitude, r);
    // The latitude of the middle northing, which is not the mean of the two edge latitudes,
    // because Mercator northings grow faster than latitude.
    const double centre = ChartNorthingLatitude(
        (m.context->map2.cell.bottom + m.context->map2.cell.top) / 2) * ::kernel::kDegree;
    // Mercator stretches lengths by 1 / cos(latitude). The first cosine takes that out at the
    // position, and dividing by the second puts it back for the cell's middle latitude. On the
    // equator both are 1.
    const double expected =
        (n.north - n.south) / 767.0 * std::cos(latitude) / std::cos(centre);
    // The unit's northings are whole metres.
    EXPECT_NEAR(a.metres, expected, 2.0 / 767.0 + expected * 1e-9);
    if (row.latitude == 0.0) {
      // A minute of latitude is about 1852 m.
      EXPECT_NEAR(a.metres, range * 1852 / 256, range * 1852 / 256 * 0.005);
    }
  }
}

TEST_F(ChartChoice, TheScaleAnswerRetriesAndRaisesItsScale) {
  Mounted2 m({kPlain});
  const ChartGeoPoint geo{9.0, 9.0};
  ChartGeoPoint centre{};
  // The position is derived from the cell's centre in chart coordinates, so it lies well inside
  // the only cell of the chart.
  ASSERT_EQ(ChartMercatorToGeo(&kPlainCentre, &centre), kChartOk);
  const ::kernel::tMercatorPos p = PositionOf(centre.latitude, centre.longitude);
  (void)geo;
  // A map scale below 0.125 (0.01 m a pixel) is raised: a chart is found.
  const Answer fine = FindScale(p, 0.01, 0, kScaleAtMap);
  EXPECT_EQ(fine.found, 1);
  EXPECT_GT(fine.metres, 0);
  // Type 1 asks for a finer chart: its answer is below type 0's; with a
  // limit above it, type 0's answer is given.
  const Answer atMap = FindScale(p, 40, 0, kScaleAtMap);
  const Answer finer = FindScale(p, 40, 0, kScaleFiner);
  ASSERT_EQ(atMap.found, 1);
  ASSERT_EQ(finer.found, 1);
  EXPECT_LT(finer.metres, atMap.metres);
  // The limit is one metre above the finer answer, so that answer is rejected. The result must
  // then equal type 0's exactly, with no tolerance.
  const Answer limited = FindScale(p, 40, finer.metres + 1, kScaleFiner);
  EXPECT_EQ(limited.found, 1);
  EXPECT_EQ(limited.metres, atMap.metres);
  // Far from the chart nothing is found, whatever the type.
  for (const int32_t type : {kScaleAtMap, kScaleFiner, kScaleCoarser}) {
    const Answer none = FindScale(PositionOf(-40, -60), 40, 0, type);
    EXPECT_EQ(none.found, 0);
    // Metres has to be written as 0 when nothing is found; the default of -1 would show that it
    // was skipped.
    EXPECT_EQ(none.metres, 0);
  }
}

TEST_F(ChartChoice, TheScaleAnswerNeedsAMountedChart) {
  // Drops whatever earlier tests left mounted, so the first question is asked with no chart at
  // all.
  ReleaseChartMemory();
  const ::kernel::tMercatorPos p = PositionOf(9.4, 9.4);
  EXPECT_EQ(FindScale(p, 40, 0, kScaleAtMap).found, 0);
  // A first-generation chart counts only while context 1 has it mounted.
  chart_files::InstalledCharts installed({chart_fixture::Cells1(1)});
  // Must come after the installation: starting the kernel is what mounts the installed chart in
  // context 1.
  StartChartKernel();
  ChartKernelContext* c1 = GetChartContext(1);
  ASSERT_NE(c1, nullptr);
  // The upper half of the file word is 1 while the chart is mounted. The second part of the test
  // clears it.
  ASSERT_EQ(c1->map1.cell.file >> 16, 1u);
  // The cell's bounds come from context 0's list, while the mounted state is looked up in context
  // 1, so both contexts are needed for an answer.
  ChartCellEntry& cell = GetChartContext(0)->cells1.entries[0];
  // The sum is formed in 64 bits because two 32-bit bounds could overflow; the halved result fits
  // again.
  ChartPoint middle{static_cast<int32_t>((int64_t{cell.left} + cell.right) / 2),
                    static_cast<int32_t>((int64_t{cell.bottom} + cell.top) / 2)};
  ChartGeoPoint geo{};
  ASSERT_EQ(ChartMercatorToGeo(&middle, &geo), kChartOk);
  const ::kernel::tMercatorPos inCell = PositionOf(geo.latitude, geo.longitude);
  EXPECT_EQ(FindScale(inCell, 40, 0, kScaleAtMap).found, 1);
  // The file is still installed and its cell still listed. Only context 1's claim to the chart is
  // removed, and that alone must turn the answer into "not found".
  c1->map1.cell.file = 0;
  const Answer notInOne = FindScale(inCell, 40, 0, kScaleAtMap);
  EXPECT_EQ(notInOne.found, 0);
  EXPECT_EQ(notInOne.metres, 0);
  // Releases the charts while the installed file still exists, and leaves nothing mounted for a
  // later test.
  ReleaseChartMemory();
}

}  // namespace chart_choice_test
