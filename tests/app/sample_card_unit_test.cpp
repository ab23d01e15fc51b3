// The sample card a new user starts with (scripts/sample-card.sh): the
// script writes its card into the unit's folder, and the unit started as
// the README says draws the card's map on the map page where a unit
// without the card draws none.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/pages/map_page.h"
#include "unit_fixture.h"
#include "unit_map_page.h"
#include "unit_pages.h"

namespace app::testing {
namespace sample_card_unit_test {

using ui::pages::tMapPage;

// The layout whose page is the map page.
constexpr int32_t kMapLayout = 0;

// The dark pixels of the picture once the map page has drawn its map (its
// card maps, or the plain background without them); -1 before.
int DarkPixelsOfTheMapPage(tUnitRun& unit) {
  bool shown = false;
  WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) { shown = p.drawing.mapShown != 0; });
  if (!shown) return -1;
  const tUnitScreen screen = unit.Screen();
  int dark = 0;
  for (uint8_t level : screen.level) dark += level < 8;
  return dark;
}

TEST(SampleCard, TheScriptWritesACardWhoseMapTheMapPageDraws) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_TRUE(unit.Start());
  int withoutCard = -1;
  ASSERT_TRUE(unit.RunUntil(40, [&] {
    withoutCard = DarkPixelsOfTheMapPage(unit);
    return withoutCard >= 0;
  }));
  ASSERT_EQ(unit.Close(), 0);

  // The writer the build made, in place of the script's own build.
  const std::string command = std::string("SAMPLE_CARD_TOOL='") + UNIT_BINARY_DIR + "/sample_card' '" +
                              UNIT_SOURCE_DIR + "/scripts/sample-card.sh' '" + unit.Folder() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  namespace fs = std::filesystem;
  EXPECT_GT(fs::file_size(unit.Folder() + "/Maps0/sample.ky5"), 512u);
  EXPECT_GT(fs::file_size(unit.Folder() + "/Maps0/sample.nav"), 512u);

  ASSERT_TRUE(unit.Start());
  // The blocks cover a good part of the map: far more than the page's own
  // marks, which both pictures have.
  constexpr int kMapPixels = 1500;
  int withCard = -1;
  EXPECT_TRUE(unit.RunUntil(60, [&] {
    withCard = DarkPixelsOfTheMapPage(unit);
    return withCard >= withoutCard + kMapPixels;
  })) << "dark pixels without the card " << withoutCard << ", with it " << withCard;
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace sample_card_unit_test
}  // namespace app::testing
