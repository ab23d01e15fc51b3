// The display test screen and its test page, the GPS status table and the
// Position and Power pages on the whole unit: the patterns and the keys
// that step them, the display adjustment's tuning with the contrast held,
// the page's reopening; the table's rows against gpsd's decoder of the
// receiver's sentences, its fix state and error, the NMEA GPS input
// switch; the pages' lines, labels, title and battery strip.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/display_settings.h"
#include "host/screen_image.h"
#include "navigation/event_generator.h"
#include "navigation/navigation_results.h"
#include "positioning/comm_settings.h"
#include "positioning/coord_settings.h"
#include "positioning/gpsdecode_oracle.h"
#include "positioning/serial_server.h"
#include "support/pty_peer.h"
#include "system_screens_golden.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/layout_store.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/setup/display_test_screen.h"
#include "ui/screens/setup/gps_status_screen.h"
#include "ui/screens/setup/position_power_pages.h"
#include "ui/screens/setup_screen_steps.h"
#include "unit_windows.h"

namespace system_pages_unit_test {
namespace {

using namespace setup_steps;
using app::testing::tUnitScreen;

// ---- display test -----------------------------------------------------------------

// The pattern of the display test screen on top; 0 for another window.
int32_t Pattern(tUnitRun& unit) {
  int32_t pattern = 0;
  screens_kit::WithTopWindow(unit, [&](ui::framework::tDialog& top) {
    if (const auto* test = dynamic_cast<const ui::screens::setup::tDisplayTestDialog*>(&top)) {
      pattern = test->Pattern();
    }
  });
  return pattern;
}

// Pattern 4: eight black pixels in every 32 of a row.
bool ShowsBand(const tUnitScreen& s) {
  for (int y : {0, 17, 239}) {
    int black = 0;
    for (int x = 0; x < 32; ++x) black += s.At(x, y) == 0;
    if (black != 8) return false;
  }
  return true;
}

// How many rows down the band moved from before to after (-1: it did not
// move as a whole).
int BandShift(const tUnitScreen& before, const tUnitScreen& after) {
  for (int shift = 1; shift < 32; ++shift) {
    bool same = true;
    for (int y = 0; y + shift < tUnitScreen::kHeight && same; ++y) {
      for (int x = 0; x < tUnitScreen::kWidth && same; ++x) {
        same = after.At(x, y) == before.At(x, y + shift);
      }
    }
    if (same) return shift;
  }
  return -1;
}

int16_t DisplayAdjust(tUnitRun& unit) {
  int16_t adjust = -999;
  screens_kit::RunOnUnitTask(unit, [&] { adjust = host::GetDisplayAdjust(); });
  return adjust;
}

TEST(DisplayTestUnit, TheArrowsStepThePatternsAndPatternFourMoves) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  ASSERT_TRUE(unit.Start());
  // A DOWN pressed before the screen opened: its release changes nothing.
  unit.KeyDown(tUnitRun::kDown);
  ASSERT_TRUE(unit.Settle());
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, ui::screens::setup::kDisplayTestWindow));
  ASSERT_EQ(Front(unit).id, ui::screens::setup::kDisplayTestWindow);
  unit.KeyUp(tUnitRun::kDown);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(Pattern(unit), 2);
  EXPECT_TRUE(screens_kit::MatchesGolden(unit.Screen().Coarse(12), screens_kit::kTestPattern2,
                                         "kTestPattern2"));

  Key(unit, tUnitRun::kUp);
  EXPECT_EQ(Pattern(unit), 1);
  // The frame's corner and the cross's middle.
  EXPECT_TRUE(screens_kit::MatchesGolden(screens_kit::ScreenBand(unit, 0, 0, 6, 6),
                                         screens_kit::kTestFrameCorner, "kTestFrameCorner"));
  EXPECT_TRUE(screens_kit::MatchesGolden(screens_kit::ScreenBand(unit, 86, 116, 7, 7),
                                         screens_kit::kTestCrossMiddle, "kTestCrossMiddle"));
  Key(unit, tUnitRun::kUp);
  EXPECT_EQ(Pattern(unit), 4);
  const tUnitScreen band = unit.Screen();
  ASSERT_TRUE(ShowsBand(band));
  ASSERT_TRUE(unit.AdvanceClock(100));
  ASSERT_TRUE(unit.Settle());
  const tUnitScreen moved = unit.Screen();
  EXPECT_TRUE(ShowsBand(moved));
  EXPECT_GT(BandShift(band, moved), 0);

  Key(unit, tUnitRun::kDown);
  EXPECT_EQ(Pattern(unit), 1);
  Key(unit, tUnitRun::kDown);
  Key(unit, tUnitRun::kDown);
  EXPECT_EQ(Pattern(unit), 3);
  const tUnitScreen filled = unit.Screen();
  EXPECT_EQ(std::count(filled.level.begin(), filled.level.end(), filled.level.front()),
            static_cast<long>(filled.level.size()));
  Key(unit, tUnitRun::kMenu);
  EXPECT_EQ(Pattern(unit), 1);
  EXPECT_EQ(Front(unit).id, ui::screens::setup::kDisplayTestWindow);
  Key(unit, tUnitRun::kExit);
  EXPECT_NE(Front(unit).id, ui::screens::setup::kDisplayTestWindow);
  EXPECT_EQ(unit.Close(), 0);
}

TEST(DisplayTestUnit, TuningStopsShortOfTheLimitAndHoldsTheContrastAtTen) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  // Contrast 15: the float (15 - 10) / 10.
  screens_kit::SeedSettingsRecord(unit, graphics::kDisplaySettingsRecord, 0,
                                  {5, 0, 6, 0, 10, 0, 1, 0, 0, 0, 0, 0x3F, 30, 0});
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, ui::screens::setup::kDisplayTestWindow));
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [] { host::SetDisplayAdjust(-295); }));
  unit.KeyDown(tUnitRun::kLeft);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(DisplayAdjust(unit), -298);
  // Held: the repeat's step of 6 would pass the limit.
  ASSERT_TRUE(unit.AdvanceClock(450));
  EXPECT_EQ(DisplayAdjust(unit), -298);
  unit.KeyUp(tUnitRun::kLeft);
  ASSERT_TRUE(unit.Settle());
  // Released: the next press starts at 3 again.
  Key(unit, tUnitRun::kRight);
  EXPECT_EQ(DisplayAdjust(unit), -295);
  graphics::tDisplaySettings display;
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [&] { graphics::LoadDisplaySettings(display); }));
  EXPECT_EQ(display.contrast, 10);
  EXPECT_FALSE(Committed(unit, graphics::kDisplaySettingsRecord));
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [] { host::SetDisplayAdjust(0); }));
  EXPECT_EQ(unit.Close(), 0);
}

// The TEST start shows the test layout, whose page opens the screen, and
// opens it again each time it is left.
TEST(DisplayTestUnit, TheTestPageReopensTheScreenWhenItIsLeft) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  unit.KeepWarning();
  ASSERT_TRUE(unit.Start({"TEST"}));
  ASSERT_TRUE(unit.Settle());
  ASSERT_EQ(Front(unit).id, ui::screens::setup::kDisplayTestWindow);
  EXPECT_EQ(Pattern(unit), 2);
  Key(unit, tUnitRun::kDown);
  EXPECT_EQ(Pattern(unit), 3);
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(Front(unit).id, ui::screens::setup::kDisplayTestWindow);
  EXPECT_EQ(Pattern(unit), 2);
  // The page stored the sound settings of the test.
  EXPECT_EQ(RecordBytes(unit, kernel::kSoundSettingsRecord),
            (std::vector<uint8_t>{1, 1, 0x00, 0x04, 0, 0}));
  EXPECT_EQ(unit.Close(), 0);
}

// ---- GPS status -------------------------------------------------------------------

enum { kChannels = 0, kFixState = 2, kError = 4, kVersion = 6 };

std::vector<std::vector<std::string>> Rows(const tWindowProbe& w) {
  const tControlProbe* c = w.Control(kChannels);
  return c ? c->cells : std::vector<std::vector<std::string>>{};
}

bool Bridged(tUnitRun& unit) {
  bool bridged = true;
  screens_kit::RunOnUnitTask(unit, [&] { bridged = positioning::gSerialServer->Bridged(); });
  return bridged;
}

positioning::tCommSettings StoredComm(tUnitRun& unit) {
  positioning::tCommSettings comm;
  screens_kit::RunOnUnitTask(unit, [&] { positioning::LoadCommSettings(comm); });
  return comm;
}

TEST(GpsStatusUnit, WithoutSatellitesOneEmptyRowAndWaypointSwitchesTheNmeaGpsInput) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  positioning::tCommSettings seeded;
  seeded.nmeaOutput = 1;
  seeded.starlinkDgps = 1;
  ASSERT_TRUE(screens_kit::StoreSettings(unit, [&] { positioning::SaveCommSettings(seeded); }));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, ui::screens::setup::kGpsStatusWindow));
  tWindowProbe w = Front(unit);
  ASSERT_EQ(w.id, ui::screens::setup::kGpsStatusWindow);
  EXPECT_EQ(w.Control(kChannels)->columnTitles,
            (std::vector<std::string>{"PRN", "Elv", "Azm", "Trk", "SNR"}));
  EXPECT_EQ(Rows(w), (std::vector<std::vector<std::string>>{{"", "", "", "", ""}}));
  EXPECT_EQ(w.Control(kFixState)->label, "No Fix");
  EXPECT_EQ(w.Control(kError)->label, "--- ft");
  EXPECT_EQ(w.Labelled("Err:")->index, 5);
  EXPECT_EQ(w.Labelled("Fix:")->index, 3);

  Key(unit, tUnitRun::kWaypoint);
  positioning::tCommSettings comm = StoredComm(unit);
  EXPECT_EQ(comm.nmeaGpsInput, 1);
  EXPECT_EQ(comm.nmeaInput, 1);
  EXPECT_EQ(comm.nmeaOutput, 0);
  EXPECT_EQ(comm.starlinkDgps, 0);
  EXPECT_TRUE(Bridged(unit));
  Key(unit, tUnitRun::kWaypoint);
  comm = StoredComm(unit);
  EXPECT_EQ(comm.nmeaGpsInput, 0);
  EXPECT_EQ(comm.nmeaInput, 0);
  EXPECT_EQ(comm.nmeaOutput, 0);
  EXPECT_EQ(comm.magnavoxDgps, 0);
  EXPECT_EQ(comm.starlinkDgps, 0);
  EXPECT_FALSE(Bridged(unit));
  EXPECT_FALSE(Committed(unit, positioning::kCommSettingsRecord));

  Key(unit, tUnitRun::kDown);
  EXPECT_NE(Front(unit).id, ui::screens::setup::kGpsStatusWindow);
  EXPECT_EQ(unit.Close(), 0);
}

// Feeds the receiver the bodies each second until the table's fix state
// reads state; the table then.
tWindowProbe FeedUntil(tUnitRun& unit, tPtyPeer& receiver, const std::vector<std::string>& bodies,
                       const std::string& state) {
  tWindowProbe w;
  for (int second = 0; second < 30; ++second) {
    for (const std::string& body : bodies) {
      std::string line = body;
      const size_t at = line.find("%T");
      char time[16];
      std::snprintf(time, sizeof time, "1200%02d", second);
      if (at != std::string::npos) line.replace(at, 2, time);
      const std::string finished = positioning::gpsdecode_oracle::Finished(line);
      receiver.WriteAll(finished.data(), finished.size());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    unit.Settle();
    // The prompt for the time the receiver now gives is not this test's.
    if (Front(unit).id == navigation::kTimePromptWindow) Key(unit, tUnitRun::kExit);
    w = Front(unit);
    if (w.id == ui::screens::setup::kGpsStatusWindow && w.Control(kFixState)->label == state &&
        Rows(w).size() > 1)
      return w;
  }
  return w;
}

// A unit whose port 0 is the receiver's end of the pty, the table open.
bool OpenWithReceiver(tUnitRun& unit, tPtyPeer& receiver) {
  if (!receiver.Ok()) return false;
  screens_kit::StorePageSettings(unit, false, 0);
  std::ofstream(unit.SettingsFile()) << "[SERIAL PORTS]\nPort0=" << receiver.Path() << "\n";
  return unit.Start() && screens_kit::OpenById(unit, 1, ui::screens::setup::kGpsStatusWindow);
}

const std::vector<std::string> k3dFix = {
    "GPGGA,%T.00,3608.000,N,09550.000,W,1,06,0.9,200.0,M,-26.0,M,,",
    "GPGSA,A,3,04,05,09,12,24,,,,,,,,2.5,1.3,2.1",
    "GPGSV,2,1,07,04,40,083,46,05,17,308,41,09,07,344,39,12,22,228,45",
    "GPGSV,2,2,07,24,10,010,30,25,20,020,,29,30,030,40",
    "GPRMC,%T.00,A,3608.000,N,09550.000,W,000.0,000.0,171226,,",
};

TEST(GpsStatusUnit, RowsFollowTheReceiverAsGpsdecodeReadsIt) {
  tPtyPeer receiver;
  tUnitRun unit;
  ASSERT_TRUE(OpenWithReceiver(unit, receiver));
  const tWindowProbe w = FeedUntil(unit, receiver, k3dFix, "3D Fix");
  ASSERT_EQ(w.id, ui::screens::setup::kGpsStatusWindow);
  EXPECT_EQ(w.Control(kFixState)->label, "3D Fix");

  std::string log;
  for (int second = 0; second < 2; ++second) {
    for (std::string body : k3dFix) {
      const size_t at = body.find("%T");
      if (at != std::string::npos) body.replace(at, 2, "120000");
      log += positioning::gpsdecode_oracle::Finished(body);
    }
  }
  const auto oracle = positioning::gpsdecode_oracle::Gpsdecode(log);
  ASSERT_TRUE(oracle.hasSky);
  std::vector<std::vector<std::string>> expected;
  for (const auto& sat : oracle.satellites) {
    auto whole = [](double v) { return std::to_string(static_cast<int>(std::lround(v))); };
    expected.push_back({whole(sat.prn), whole(sat.elevation) + "°", whole(sat.azimuth) + "°",
                        sat.used ? "Yes" : "No", std::isnan(sat.snr) ? "0" : whole(sat.snr)});
  }
  auto rows = Rows(w);
  std::sort(rows.begin(), rows.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(unit.Close(), 0);
}

// A differential fix in two dimensions; PRN 12 is tracked without a place
// in the sky, which the receiver's intake reads as 0 and 0.
const std::vector<std::string> kDifferential2dFix = {
    "GPGGA,%T.00,3608.000,N,09550.000,W,2,04,1.9,,,,,3,0101",
    "GPGSA,A,2,04,05,09,12,,,,,,,,,3.5,2.9,2.1",
    "GPGSV,1,1,04,04,40,083,46,05,17,308,41,09,07,344,39,12,,,30",
    "GPRMC,%T.00,A,3608.000,N,09550.000,W,000.0,000.0,171226,,,D",
};

TEST(GpsStatusUnit, ADifferential2dFixShowsDgps) {
  tPtyPeer receiver;
  tUnitRun unit;
  ASSERT_TRUE(OpenWithReceiver(unit, receiver));
  const tWindowProbe w = FeedUntil(unit, receiver, kDifferential2dFix, "DGPS");
  EXPECT_EQ(w.Control(kFixState)->label, "DGPS");
  EXPECT_EQ(Rows(w), (std::vector<std::vector<std::string>>{{"4", "40°", "83°", "Yes", "46"},
                                                            {"5", "17°", "308°", "Yes", "41"},
                                                            {"9", "7°", "344°", "Yes", "39"},
                                                            {"12", "0°", "0°", "Yes", "30"}}));
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Position and Power pages ----------------------------------------------------------

bool ShowLayout(tUnitRun& unit, int32_t layout) {
  return screens_kit::RunOnUnitTask(unit,
                                    [&] {
                                      ui::framework::tGroupManagerClient().ShowPage(
                                          ui::framework::kMainLayoutGroup, layout);
                                    }) &&
         unit.Settle();
}

// The title of the shown layout's window id.
std::string LayoutTitle(tUnitRun& unit, int32_t id) {
  std::string title = "(none)";
  screens_kit::RunOnUnitTask(unit, [&] {
    const ui::framework::tGroupManager& manager = *ui::framework::gGroupManager;
    for (int16_t i = 0; i < manager.LayoutCount(); ++i) {
      kernel::tHandleTargetPtr hold;
      ui::framework::tDialog* window = nullptr;
      {
        kernel::tSystemLockGuard system;
        if (manager.LayoutWindow(i).id.id != id) continue;
        window =
            app::testing::HoldEntryLocked<ui::framework::tDialog>(manager.LayoutWindow(i), hold);
      }
      if (window) {
        kernel::tMutexGuard own(*window->Lock());
        title = window->Title().ToUtf8();
      }
    }
  });
  return title;
}

bool AnyBlack(const tUnitScreen& s, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (s.At(x, y) == 0) return true;
    }
  }
  return false;
}

// The inside of the Power page's battery bar in a 45-row strip from y 195.
std::vector<std::string> WithoutBarFill(std::vector<std::string> rows) {
  for (size_t r = 19; r <= 40 && r < rows.size(); ++r) {
    for (size_t c = 20; c <= 141 && c < rows[r].size(); ++c) rows[r][c] = '.';
  }
  return rows;
}

constexpr int32_t kStatusLayout = 3;
constexpr int32_t kPositionLayout = 1;

TEST(PowerPageUnit, TheTitleNamesTheUpdatePeriodOfAReducedPowerMode) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  // Record 81: mode 1, 2500 ms, then the on time and the receiver's three.
  screens_kit::SeedSettingsRecord(
      unit, 81, 0, {1, 0, 0xC4, 0x09, 0x90, 1, 0, 0, 0x30, 0x75, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0});
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(ShowLayout(unit, kStatusLayout));
  EXPECT_EQ(LayoutTitle(unit, ui::screens::setup::kPowerPageWindow), "Power - 2 second updates");
  // The bar's length follows the battery filter, which settles on the unit's
  // own clock and so on how busy the machine is: the strip is compared with
  // the bar's inside masked, and a bar must show. Its lengths are checked on
  // their own, with the drawing rule.
  // A picture taken while the page repaints its bar is taken again.
  std::vector<std::string> strip;
  unit.RunUntil(10, [&] {
    strip = screens_kit::ScreenBand(unit, 0, 195, 180, 45);
    return strip.size() == 45u && strip[30][20] == '0' &&
           WithoutBarFill(strip) == WithoutBarFill(screens_kit::kPowerStrip);
  });
  ASSERT_EQ(strip.size(), 45u);
  EXPECT_EQ(strip[30][20], '0');
  EXPECT_TRUE(screens_kit::MatchesGolden(WithoutBarFill(strip),
                                         WithoutBarFill(screens_kit::kPowerStrip), "kPowerStrip"));
  EXPECT_EQ(unit.Close(), 0);
}

TEST(PositionPageUnit, WithoutAFixTheLinesShowOnlyInTheBlinksOnPhase) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(ShowLayout(unit, kPositionLayout));
  EXPECT_EQ(LayoutTitle(unit, ui::screens::setup::kPositionPageWindow), "Position");
  bool seen[2] = {false, false};
  for (int step = 0; step < 12; ++step) {
    ASSERT_TRUE(unit.AdvanceClock(100));
    ASSERT_TRUE(unit.Settle());
    bool on = false;
    bool fix = true;
    ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [&] {
      on = navigation::gEventGenerator->BlinkPhase();
      fix = ui::screens::common::FixSnapshot().valid;
    }));
    ASSERT_FALSE(fix);
    const tUnitScreen s = unit.Screen();
    // The label stays; the two lines of the short page (below the label's
    // descenders) blink.
    EXPECT_TRUE(AnyBlack(s, 7, 20, 170, 30));
    EXPECT_EQ(AnyBlack(s, 7, 38, 170, 62), on) << step;
    seen[on] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
  // Its page menu offers the position set-up screens.
  Key(unit, tUnitRun::kMenu);
  const std::vector<int32_t> rows = app::testing::MenuRows();
  for (int32_t item : {2007, 2011, 2012, 2036}) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), item), rows.end()) << item;
  }
  EXPECT_EQ(unit.Close(), 0);
}

TEST(PositionPageUnit, AFullPageNamesTheSecondSystemOnlyWhenOneIsSet) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(screens_kit::OpenById(unit, 0, ui::screens::setup::kPositionPageWindow));
  ASSERT_EQ(Front(unit).height, 240);
  EXPECT_TRUE(AnyBlack(unit.Screen(), 7, 66, 170, 76));  // UTM, the fresh unit's second
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [] {
    positioning::tCoordSettings coord;
    positioning::LoadCoordSettings(coord);
    coord.secondSystem = -1;
    positioning::SaveCoordSettings(coord);
    ui::framework::tGroupManagerClient().Refresh();
  }));
  ASSERT_TRUE(unit.Settle());
  EXPECT_TRUE(AnyBlack(unit.Screen(), 7, 20, 170, 30));
  EXPECT_FALSE(AnyBlack(unit.Screen(), 7, 66, 170, 76));
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace system_pages_unit_test
