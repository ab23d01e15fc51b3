// The menu's Destination through the composition root's menu services: the
// navigation target resolved over the highways card of the search fixture
// kit, a go-to to a map item becoming that map item when the search
// service finds it by its name (line breaks as blanks) at its position,
// and a place no map item stands at staying a place with its anchor flag.
#include <gtest/gtest.h>

#include <string>

#include "app/menu_services_binding.h"
#include "kernel/position.h"
#include "navigation/event_generator.h"
#include "navigation/nav_target.h"
#include "search_card.h"
#include "search_maps.h"
#include "userdata/data_storage_task.h"
#include "userdata/temp_folder.h"

namespace app {
namespace {

using ui::framework::tMenuDestination;

tMercatorPos At(int32_t north, int32_t east) {
  return {search_test::kScenarioOrigin.northing + north, search_test::kScenarioOrigin.easting + east};
}

class MenuDestination : public ::testing::Test {
 protected:
  MenuDestination() : card_(search_test::Build(search_test::HighwaysScenario())), run_(card_) {
    // The go-tos store the target: the store is started on a memory file
    // of its own.
    const std::string path = folder_.File("unit.dat");
    int32_t opened = -1;
    run_.OnTask([&] { opened = userdata::gUserData->store.Start(path.c_str()); });
    EXPECT_EQ(opened, 0);
    navigation::gEventGenerator.Build();
  }
  ~MenuDestination() override { navigation::gEventGenerator.Destroy(); }

  // The destination after the go-to the step makes, resolved on a task.
  template <class GoTo>
  tMenuDestination After(GoTo goTo) {
    tMenuDestination destination;
    run_.OnTask([&] {
      goTo(navigation::gEventGenerator->Navigation().Route());
      binding_.ResolveDestination(destination);
    });
    return destination;
  }

  userdata_test::tTempFolder folder_;
  search_test::tBuiltCard card_;
  search_test::tSearchCard run_;
  tMenuServicesBinding binding_;
};

TEST_F(MenuDestination, NothingIsResolvedWhileNotNavigating) {
  tMenuDestination destination;
  destination.kind = tMenuDestination::kPlace;
  run_.OnTask([&] { binding_.ResolveDestination(destination); });
  EXPECT_EQ(destination.kind, tMenuDestination::kNone);
}

TEST_F(MenuDestination, AGoToAMapItemIsThatItemFoundByItsNameAtItsPosition) {
  ASSERT_TRUE(card_.Ok()) << card_.error;
  const tGeoPos diner = MercatorToGeo(At(3000, 500));
  const tMenuDestination destination = After([&](navigation::tRouteNavigation& route) {
    route.GoToMapItem(navigation::kTargetMapItem, diner, diner, tString::FromText("DINER\nNORTH"),
                      navigation::kMapItemSymbol);
  });
  EXPECT_EQ(destination.kind, tMenuDestination::kMapItem);
  EXPECT_EQ(destination.name.ToUtf8(), "DINER NORTH");
}

TEST_F(MenuDestination, APlaceWithoutAMapItemStaysAPlace) {
  ASSERT_TRUE(card_.Ok()) << card_.error;
  const tGeoPos away = MercatorToGeo(At(3000, 700));
  const tMenuDestination destination = After([&](navigation::tRouteNavigation& route) {
    route.GoToPosition(away, away, tString::FromText("DINER NORTH"), navigation::kAnchorSymbol, 1);
  });
  EXPECT_EQ(destination.kind, tMenuDestination::kPlace);
  EXPECT_EQ(destination.name.ToUtf8(), "DINER NORTH");
  EXPECT_TRUE(destination.anchor);
  EXPECT_EQ(destination.position.northing, At(3000, 700).northing);
  EXPECT_EQ(destination.position.easting, At(3000, 700).easting);
}

}  // namespace
}  // namespace app
