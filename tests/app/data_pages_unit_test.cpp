// The data box strip, the data panes and the satellite status page on the
// whole unit: the map page with four, five and eight boxes, a pane of each
// data window and the battery pane at three readings as golden images; the
// satellite page reads the navigation state without changing it.
//
// What the unit had stored before a start (Advanced Mode, the page shown,
// the boxes of record 66, a layout of data panes) is written into its memory file with the unit stopped.
//
// Set UNIT_PRINT_GOLDENS=1 to print the pictures a test takes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/layout_store_binding.h"
#include "data_pages_golden.h"
#include "kernel/handle.h"
#include "kernel/interrupt.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "navigation/event_generator.h"
#include "navigation/nmea_feed.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/data_layout.h"
#include "ui/pages/data_pane.h"
#include "ui/pages/satellite_page.h"
#include "unit_fixture.h"
#include "unit_pages.h"
#include "unit_pictures.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"

using namespace kernel;

namespace app::testing {
namespace data_pages_unit_test {

using navigation::gEventGenerator;
using ui::framework::gGroupManager;

constexpr int32_t kMapLayout = 0;
constexpr int32_t kPositionLayout = 1;
constexpr int32_t kStatusLayout = 3;

// ---- the unit stopped --------------------------------------------------------------

void StoreBoxes(const tUnitRun& unit, int32_t entry, std::initializer_list<int32_t> kinds) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  ui::pages::tDataLayout layout;
  for (int32_t kind : kinds) layout.refs[layout.count++] = ui::pages::tDataFieldRef{0, 0, kind};
  ui::pages::SaveDataLayout(entry, layout);
}

// Replaces the Position page with four panes, one of each data window.
void StorePaneLayout(const tUnitRun& unit) {
  ReplaceLayout(unit, kPositionLayout,
                {{ui::pages::kValuePaneWindow, 0, 60, ui::pages::kOffCourseField},
                 {ui::pages::kPlainValuePaneWindow, 60, 60, ui::pages::kOdometerField},
                 {ui::pages::kCdiPaneWindow, 120, 60, ui::pages::kCdiField},
                 {ui::pages::kBatteryPaneWindow, 180, 60, ui::pages::kVoltageField}});
}

// ---- pictures ----------------------------------------------------------------------

// Rows first..last (inclusive) of the screen's coarse picture in cells of 2.
tPicture Rows(const tUnitScreen& screen, int first, int last) {
  const tPicture all = screen.Coarse(2);
  return tPicture(all.begin() + first / 2, all.begin() + last / 2 + 1);
}

// ---- the map page's strip ------------------------------------------------------------

// Boxes whose values stay put while nothing navigates: placeholders that do
// not blink, and the odometer's steady 0.
TEST(DataPagesUnit, TheMapPageShowsFourFiveAndEightBoxes) {
  struct tCase {
    const char* name;
    std::initializer_list<int32_t> kinds;
    const tPicture& golden;
  };
  const tCase cases[] = {
      {"kMapFourBoxes", {11, 10, 7, 13}, kMapFourBoxes},
      {"kMapFiveBoxes", {11, 10, 7, 13, 22}, kMapFiveBoxes},
      {"kMapEightBoxes", {11, 10, 7, 13, 22, 16, 19, 21}, kMapEightBoxes},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tUnitRun unit;
    StoreAdvancedMode(unit);
    ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
    ASSERT_NO_FATAL_FAILURE(StoreBoxes(unit, 0, c.kinds));
    ASSERT_TRUE(unit.Start());
    ASSERT_EQ(gGroupManager->CurrentLayout(), kMapLayout);
    ExpectPicture(c.name, Rows(SteadyScreen(unit), 170, 239), c.golden);
    ASSERT_EQ(unit.Close(), 0);
  }
}

// ---- the data panes ------------------------------------------------------------------

int32_t gBattery = 245;
ui::pages::tBatteryReading Battery() {
  return ui::pages::tBatteryReading{gBattery, false, false};
}

TEST(DataPagesUnit, APaneOfEachDataWindowAndTheBatteryAtThreeReadings) {
  ui::pages::SetBatteryQuery(&Battery);
  tUnitRun unit;
  StoreAdvancedMode(unit);
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kPositionLayout));
  ASSERT_NO_FATAL_FAILURE(StorePaneLayout(unit));
  ASSERT_TRUE(unit.Start());
  ASSERT_EQ(gGroupManager->CurrentLayout(), kPositionLayout);
  // Off course and the CDI without a destination: "---"; the odometer's 0.
  ExpectPicture("kPanes", Rows(SteadyScreen(unit), 0, 179), kPanes);
  const struct {
    int32_t reading;
    const char* name;
    const tPicture& golden;
  } batteries[] = {{200, "kBattery200", kBattery200},
                   {245, "kBattery245", kBattery245},
                   {290, "kBattery290", kBattery290}};
  for (const auto& b : batteries) {
    gBattery = b.reading;
    ui::framework::tGroupManagerClient().RequestUpdate(1);
    ExpectPicture(b.name, Rows(SteadyScreen(unit), 180, 239), b.golden);
  }
  ASSERT_EQ(unit.Close(), 0);
  ui::pages::SetBatteryQuery(nullptr);
}

// ---- the satellite page --------------------------------------------------------------

navigation::tSatelliteReport gReport;
std::vector<std::string> gGsv;

class tCollect final : public navigation::tSentenceOutput {
 public:
  bool OutputSentence(const tString& sentence) override {
    gGsv.push_back(sentence.ToUtf8());
    return true;
  }
};

void ReadSatelliteState() {
  gReport = gEventGenerator->Results().SatelliteReport();
  gGsv.clear();
  tCollect out;
  gEventGenerator->Results().BuildNmeaOutput(navigation::kNmeaGsvBit, out);
}

bool SameReport(const navigation::tSatelliteReport& a, const navigation::tSatelliteReport& b) {
  for (int i = 0; i < positioning::kGpsChannelCount; ++i) {
    if (!(a.channels[i] == b.channels[i]) || !(a.satellites[i] == b.satellites[i])) return false;
  }
  return a.satellitesInView == b.satellitesInView && a.precision == b.precision;
}

TEST(DataPagesUnit, TheSatellitePageLeavesTheNavigationStateAsItIs) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kStatusLayout));
  ASSERT_TRUE(unit.Start());
  ASSERT_EQ(gGroupManager->CurrentLayout(), kStatusLayout);
  ASSERT_TRUE(unit.Settle());
  ASSERT_TRUE(unit.RunOnTask(&ReadSatelliteState));
  const navigation::tSatelliteReport before = gReport;
  const std::vector<std::string> gsvBefore = gGsv;
  for (int i = 0; i < 10; ++i) {
    ui::framework::tGroupManagerClient().RequestUpdate(1);
    ASSERT_TRUE(unit.Settle());
  }
  ASSERT_TRUE(unit.RunOnTask(&ReadSatelliteState));
  EXPECT_TRUE(SameReport(gReport, before));
  EXPECT_EQ(gGsv, gsvBefore);
  // No receiver: no satellites, "No Fix" and twelve empty bar frames.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(gReport.satellites[i].prn, 0) << i;
  ExpectPicture("kSatellitesNoFix", Rows(SteadyScreen(unit), 14, 194), kSatellitesNoFix);
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace data_pages_unit_test
}  // namespace app::testing
