// The whole unit binds the search service's category items to the map
// library for its run: every renderer made (draw jobs, queries, searches)
// starts with the hooks, and the tear-down takes them back.
#include <gtest/gtest.h>

#include "graphics/canvas.h"
#include "map/map_database.h"
#include "map/map_drawing.h"
#include "map/map_renderer.h"
#include "search/category_item_hooks.h"
#include "unit_fixture.h"

namespace app::testing {
namespace {

TEST(CategoryHooksUnit, EveryRendererOfTheRunStartsWithTheSearchServicesHooks) {
  tUnitRun unit;
  ASSERT_TRUE(unit.Start());
  map::tPointFeatureHooks* hooks = map::RendererSearchHooks();
  EXPECT_NE(dynamic_cast<search::tCategoryItemHooks*>(hooks), nullptr);
  ASSERT_TRUE(map::gMapDatabase.Built());
  graphics::tCanvas canvas;
  map::tCanvasDrawTarget target(canvas);
  const map::tMapRenderer renderer(*map::gMapDatabase, 0, map::tMapView(), target);
  EXPECT_EQ(renderer.searchHooks, hooks);
  EXPECT_EQ(unit.Close(), 0);
  EXPECT_EQ(map::RendererSearchHooks(), nullptr);
}

}  // namespace
}  // namespace app::testing
