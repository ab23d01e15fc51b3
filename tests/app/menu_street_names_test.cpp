// The Find Menu's "Find Streets" entry through the composition root's menu
// services: it is offered while the loaded map libraries hold street names
// and disabled when they hold none (only a library too old for the name
// lists and a backup base map), the count being the search service's merged
// street-name list.
#include <gtest/gtest.h>

#include <string>

#include "app/menu_services_binding.h"
#include "search_card.h"
#include "search_maps.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/menu_entry_dialog.h"
#include "ui/framework/menu_items.h"
#include "ui/framework/page_manager.h"

namespace app {
namespace {

constexpr int32_t kFindStreetsItem = 2038;

struct tMenuState {
  int32_t count = -1;
  bool disabled = false;
};

// The entry as the Find Menu builds it, initialised on a task of the unit.
tMenuState FindStreetsEntry(search_test::tSearchCard& run, tMenuServicesBinding& binding) {
  ui::framework::tWindowArgs args;
  args.id = ui::framework::tWindowId{ui::framework::kMenuEntryWindowKind, kFindStreetsItem};
  args.width = 100;
  args.height = 16;
  ui::framework::tMenuEntryDialog entry(args);
  tMenuState state;
  run.OnTask([&] {
    state.count = binding.CountStreetNames();
    entry.Init();
    state.disabled = entry.IsDisabled();
  });
  return state;
}

class MenuStreetNames : public ::testing::Test {
 protected:
  MenuStreetNames() {
    ui::framework::BindMenuItems();
    ui::framework::SetMenuServices(&binding_);
  }
  ~MenuStreetNames() override { ui::framework::SetMenuServices(nullptr); }

  tMenuServicesBinding binding_;
};

TEST_F(MenuStreetNames, FindStreetsIsOfferedWhileTheMapsHoldStreetNames) {
  const search_test::tBuiltCard card = search_test::Build(search_test::NamesScenario());
  ASSERT_TRUE(card.Ok()) << card.error;
  search_test::tSearchCard run(card);
  // names_a's seven street names and names_b's three; names_c (version 2)
  // and the backup base map give none.
  const tMenuState state = FindStreetsEntry(run, binding_);
  EXPECT_EQ(state.count, 10);
  EXPECT_FALSE(state.disabled);
}

TEST_F(MenuStreetNames, FindStreetsIsDisabledWhenNoLibraryHoldsStreetNames) {
  search_test::tCardSpec spec = search_test::NamesScenario();
  // Left: names_c (version 2) and the backup copy of names_a.
  std::erase_if(spec.libraries, [](const search_test::tLibrarySpec& l) {
    return l.file == "names_a.ky5" || l.file == "names_b.ky5";
  });
  const search_test::tBuiltCard card = search_test::Build(spec);
  ASSERT_TRUE(card.Ok()) << card.error;
  search_test::tSearchCard run(card);
  ASSERT_EQ(run.LibraryCount(), 2);
  const tMenuState state = FindStreetsEntry(run, binding_);
  EXPECT_EQ(state.count, 0);
  EXPECT_TRUE(state.disabled);
}

}  // namespace
}  // namespace app
