/*
 * Prints what three setup windows, and two fields of the first, show on a running unit, for
 * someone to read in the test log. The printed values are not checked: the test fails only when
 * seeding, starting, opening, entering or the final close does.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "positioning/coord_settings.h"
#include "ui/screens/kit/screen_kit.h"
#include "ui/screens/setup_screen_steps.h"

namespace position_setup_unit_test {
namespace {

using namespace setup_steps;

void Dump(const tWindowProbe& w) {
  std::printf("window %d title '%s' focus %d box %d '%s'\n", w.id, w.title.c_str(), w.focusIndex,
              w.messageBox, w.boxText.c_str());
  for (const auto& c : w.controls) {
    std::printf("  %d kind %d label '%s' text '%s' value %d vis %d sel %d first %d rows %d\n", c.index,
                c.kind, c.label.c_str(), c.text.c_str(), c.value, c.visible, c.selected,
                c.firstVisible, c.rowCount);
  }
}

TEST(PositionSetupExplore, Dump) {
  tUnitRun unit;
  // Latitude and longitude go in as radians, so 36.1333 degrees becomes about 0.6306; seeded
  // before the start.
  ASSERT_TRUE(screens_kit::SeedLastPosition(unit, {36.1333 * 3.14159265358979 / 180, -95.8333 * 3.14159265358979 / 180}));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, 2002));
  Dump(Front(unit));
  ASSERT_TRUE(Enter(unit, 1));
  Dump(Front(unit));
  Key(unit, tUnitRun::kExit);
  ASSERT_TRUE(Enter(unit, 2));
  Dump(Front(unit));
  Key(unit, tUnitRun::kExit);
  // The exit above pairs with entering field 2, this one with opening 2002.
  Key(unit, tUnitRun::kExit);
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, 2032));
  Dump(Front(unit));
  Key(unit, tUnitRun::kExit);
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, 2005));
  Dump(Front(unit));
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace position_setup_unit_test
