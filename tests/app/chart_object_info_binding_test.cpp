// The chart engine's object information behind the map database's ports:
// the map query over a window whose chart has taken over the view answers
// the chart's item with its text, and the database's two chart item
// queries (requests 10010 and 10009) answer the point-object list and a
// harbour's services, or fail with an empty list. Charts of our writers;
// no task runs.
#include <gtest/gtest.h>

#include <memory>

#include "app/map_database_binding.h"
#include "charts/chart1_drawing.h"
#include "charts/chart_views.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_layer_switches.h"
#include "charts/glue/chart_object_info.h"
#include "charts/glue/chart_port_queries.h"
#include "charts/glue/chart_workspace.h"
#include "charts/mounted_charts.h"
#include "charts/picked_charts.h"
#include "charts/port_charts.h"
#include "map/map_items.h"
#include "map/map_query.h"
#include "tides/chart/port_queries.h"

namespace app {
namespace chart_object_info_binding_test {

using charts::glue::kChartQueryContext;

class ChartObjectInfoBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!charts::glue::gChartGlue.Built()) charts::glue::gChartGlue.Build();
    db_.SetPorts(&links_);
    charts::glue::ChartWindow(0).switches = charts::glue::ChartLayerSwitchSet{};
  }
  void TearDown() override {
    renderer_.reset();
    db_.SetPorts(nullptr);
  }

  map::tMapRenderer& Renderer() {
    renderer_ = std::make_unique<map::tMapRenderer>(
        db_, 0, chart_views::ViewAt({1050000, 1050000}, 8), canvas_);
    renderer_->EditUnits().depth = charts::glue::kDepthMetres;
    return *renderer_;
  }
  tMercatorPos Centre() const {
    tMercatorPos world = renderer_->view.reference;
    renderer_->view.ViewToWorld(world);
    return world;
  }

  map::tMapDatabase db_;
  tMapDatabaseLinks links_;
  chart1_drawing::CanvasRecorder canvas_;
  std::unique_ptr<map::tMapRenderer> renderer_;
};

TEST_F(ChartObjectInfoBinding, TheQueryOverAChartAnswersTheChartsItemAndItsList) {
  mounted_charts::MountedChart chart(
      picked_charts::DepthAreaChart({{"DRVAL1", 50}, {"uniqid", 7}}),
      charts::glue::kSecondGenerationChart);
  map::tMapRenderer& r = Renderer();
  // Until the chart has taken over the window, the maps answer (none here).
  map::tQueryAnswer answer = map::QueryItemAt(r, Centre(), {0, 0}, 5, 5);
  EXPECT_FALSE(answer.found);
  db_.chartTakesOver[0] = true;
  answer = map::QueryItemAt(r, Centre(), {0, 0}, 5, 5);
  ASSERT_TRUE(answer.found);
  EXPECT_EQ(answer.kind, map::kMapItemChartShared);
  const map::tMapItem* item = map::MapItemOf(answer.item);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(answer.name == item->name);
  EXPECT_FALSE(answer.name.IsEmpty());
  EXPECT_TRUE(answer.secondLabel.IsEmpty());

  // Request 10010: the objects; request 10009 asks for a harbour's
  // services, which this item is not: an empty list.
  map::tChartDetailsList list;
  EXPECT_EQ(db_.ChartItemList(answer.item, list), 0);
  EXPECT_EQ(list.title.ToUtf8(), "Point Objects");
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.entries[0].lineCount, 2);
  EXPECT_EQ(db_.ChartItemDetails(answer.item, list), 1);
  EXPECT_EQ(list.count, 0);
  EXPECT_TRUE(list.title.IsEmpty());
}

TEST_F(ChartObjectInfoBinding, AHarboursServicesAnswerRequest10009) {
  port_charts::PortChart chart(picked_charts::ServicesDirectory());
  charts::glue::BindChartPortQueries(tides::chart::ChartPortQueryTable());
  tHandle harbour;
  auto* item = new map::tChartObjectItem;
  item->reference[0] = static_cast<int32_t>(charts::glue::ChartFileWord(kChartQueryContext, 0));
  item->reference[1] = 1;
  harbour.Reset(item);
  map::tChartDetailsList list;
  EXPECT_EQ(db_.ChartItemDetails(harbour, list), 0);
  EXPECT_EQ(list.title.ToUtf8(), "North Harbour");
  EXPECT_EQ(list.count, 3);
  // Its lines are no point objects.
  EXPECT_EQ(db_.ChartItemList(harbour, list), 1);
  EXPECT_EQ(list.count, 0);
  EXPECT_TRUE(list.title.IsEmpty());
  charts::glue::ReleaseChartMemory();
  charts::glue::BindChartPortQueries({});
}

}  // namespace chart_object_info_binding_test
}  // namespace app
