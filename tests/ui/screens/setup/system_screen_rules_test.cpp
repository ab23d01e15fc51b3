// The rules of the system screens that need no unit around them: the
// display test's tuning steps and moving band, the history graph's bars,
// the GPS status table's position error, the battery bar, and the rows of
// the Language and Light Delay lists.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ui/screens/setup/display_test_screen.h"
#include "ui/screens/setup/gps_status_screen.h"
#include "ui/screens/setup/position_power_pages.h"
#include "ui/screens/setup/system_info_screen.h"
#include "ui/screens/setup/system_settings_screens.h"

namespace system_screen_rules_test {
namespace {

using namespace ui::screens::setup;

// ---- display test -----------------------------------------------------------------

TEST(DisplayTuning, AHeldKeyGrowsTheStepAndATurnRestartsIt) {
  struct tPress {
    bool left;
    bool released;  // the key is let go after this press
    int16_t step, adjustment;
  };
  const tPress presses[] = {
      {true, false, 3, -3},  {true, false, 6, -9},   {true, false, 9, -18},  {true, false, 12, -30},
      {true, true, 12, -42}, {false, false, 3, -39}, {false, false, 6, -33}, {true, false, 3, -36},
  };
  tDisplayTuning tuning;
  int16_t adjustment = 0;
  for (const tPress& p : presses) {
    adjustment = TuneDisplayAdjust(tuning, adjustment, p.left);
    EXPECT_EQ(tuning.step, p.step);
    EXPECT_EQ(adjustment, p.adjustment);
    if (p.released) tuning.step = 0;
  }
}

TEST(DisplayTuning, AStepThatWouldReachTheLimitIsNotTaken) {
  tDisplayTuning tuning;
  EXPECT_EQ(TuneDisplayAdjust(tuning, -295, true), -298);
  EXPECT_EQ(TuneDisplayAdjust(tuning, -298, true), -298);  // 6 more would be -304
  EXPECT_EQ(tuning.step, 6);
  tuning = {};
  EXPECT_EQ(TuneDisplayAdjust(tuning, 296, false), 299);
  EXPECT_EQ(TuneDisplayAdjust(tuning, 299, false), 299);
  tuning = {};
  EXPECT_EQ(TuneDisplayAdjust(tuning, -297, true), -297);  // -300 is the limit itself
}

TEST(DisplayTestBand, EightBlackColumnsMoveOneToTheRightPerCountAndRow) {
  EXPECT_EQ(MovingBandMask(0, 0), 0x000000FFu);
  EXPECT_EQ(MovingBandMask(1, 0), 0x8000007Fu);
  EXPECT_EQ(MovingBandMask(0, 1), 0x8000007Fu);
  EXPECT_EQ(MovingBandMask(8, 0), 0xFF000000u);
  EXPECT_EQ(MovingBandMask(30, 2), 0x000000FFu);
  for (uint16_t count : {0, 5, 31, 1000, 65535}) {
    for (int row = 0; row < 32; ++row) {
      EXPECT_EQ(__builtin_popcount(MovingBandMask(count, row)), 8) << count << " " << row;
    }
  }
}

// ---- history graph ------------------------------------------------------------------

std::vector<std::pair<int, int>> Bars(const kernel::tSampleHistory& history, int32_t fullScale) {
  std::vector<std::pair<int, int>> bars;
  // The graph control's rectangle: h = 233 - 166 - 11 = 56.
  ForEachHistoryBar(history, fullScale, 4, 166, 176, 233,
                    [&](int x, int bar) { bars.emplace_back(x, bar); });
  return bars;
}

TEST(HistoryGraph, AnEmptyHistoryDrawsNoBars) {
  kernel::tSampleHistory history;
  history.newest = history.oldest = 37;
  history.samples[37] = 100;
  EXPECT_TRUE(Bars(history, 200).empty());
}

TEST(HistoryGraph, BarsRunFromTheNewestLeftwardsAndSkipWhatDoesNotFit) {
  kernel::tSampleHistory history;
  history.oldest = 177;  // the history wraps: 178, 179, 0, 1, 2
  history.newest = 2;
  history.samples[2] = 200;    // full scale: (12 x 56) / 12 = 56
  history.samples[1] = 100;    // (6 x 56) / 12 = 28
  history.samples[0] = 10;     // 0: no bar
  history.samples[179] = 240;  // (15 x 56) / 12 = 70: above the graph, not drawn
  history.samples[178] = -32;  // negative: unsigned, far above the graph
  history.samples[177] = 200;  // the stop index itself is not part of the history
  EXPECT_EQ(Bars(history, 200), (std::vector<std::pair<int, int>>{{174, 56}, {173, 28}}));
}

TEST(HistoryGraph, TheGraphStopsAtItsLeftEdge) {
  kernel::tSampleHistory history;
  history.oldest = 0;
  history.newest = kernel::kSampleRingSize - 1;
  for (int32_t& s : history.samples) s = 100;
  const auto bars = Bars(history, 100);
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(bars.front().first, 174);
  EXPECT_EQ(bars.back().first, 6);
  EXPECT_EQ(bars.size(), 169u);
  EXPECT_EQ(HistoryFullScale(kernel::kSampleUsageCounter), 200);
  EXPECT_EQ(HistoryFullScale(kernel::kSampleMailboxes), 100);
  EXPECT_EQ(HistoryFullScale(kernel::kSampleHeapBytes),
            static_cast<int32_t>(kernel::kHeapRegionBytes));
}

// ---- GPS status, power page, lists ------------------------------------------------------

TEST(PositionError, OneDecimalUpTo99Point9ThenWholeNumbersThenDashes) {
  const std::pair<double, const char*> cases[] = {
      {99.9, "99.9"},  {100.4, "100"}, {100.5, "101"}, {9999.49, "9999"},
      {9999.5, "---"}, {10000, "---"}, {0, "---"},     {12.34, "12.3"},
  };
  for (const auto& [error, text] : cases) {
    EXPECT_EQ(PositionErrorText(error).ToUtf8(), text) << error;
  }
}

TEST(GpsStatusRows, AChannelWithoutASatelliteEntryShowsDashesAndEmptyChannelsNoRow) {
  navigation::tSatelliteReport report;
  report.channels[0] = {1, 1, 0, 4, 46};
  report.channels[2] = {0, 0, 0, 12, 30};  // tracked, not used, no entry
  report.satellitesInView = 2;
  report.satellites[0] = {9, 1.0, 0.5};
  report.satellites[1] = {4, 83 * M_PI / 180, 40 * M_PI / 180};
  tChannelRow rows[kGpsChannelCount];
  ASSERT_EQ(ChannelRows(report, 0, 0, rows), 2);
  auto text = [&](int r) {
    std::vector<std::string> cells;
    for (const kernel::tString& c : rows[r].cells) cells.push_back(c.ToUtf8());
    return cells;
  };
  EXPECT_EQ(text(0), (std::vector<std::string>{"4", "40°", "83°", "Yes", "46"}));
  EXPECT_EQ(text(1), (std::vector<std::string>{"12", "--°", "---°", "No", "30"}));
  // In aviation mode the degrees have three digits.
  ASSERT_EQ(ChannelRows(report, 2, 0, rows), 2);
  EXPECT_EQ(text(0)[1], "040°");
  EXPECT_EQ(ChannelRows(navigation::tSatelliteReport(), 0, 0, rows), 0);
}

TEST(PowerPageBattery, TheBarIsClampedToTheGaugesRange) {
  const std::pair<int32_t, int16_t> cases[] = {{180, 0},   {200, 0}, {245, 60}, {290, 120},
                                               {300, 120}, {201, 1}, {-5, 0}};
  for (const auto& [reading, bar] : cases) EXPECT_EQ(BatteryBarLength(reading), bar) << reading;
}

TEST(SystemLists, LanguageEightAndUnlistedDelaysHaveNoRow) {
  EXPECT_EQ(LanguageRow(0), 0);
  EXPECT_EQ(LanguageRow(7), 7);
  EXPECT_EQ(LanguageRow(8), -1);
  EXPECT_EQ(LanguageRow(9), 8);
  EXPECT_EQ(LanguageRow(10), 9);
  EXPECT_EQ(LightDelayEntry(30), 4);
  EXPECT_EQ(LightDelayEntry(0), 8);
  EXPECT_EQ(LightDelayEntry(45), -1);
}

}  // namespace
}  // namespace system_screen_rules_test
