// The moving-map page on the whole unit: the two map pages of "Two Maps"
// keep their settings entries apart and frame themselves; a split squeezed
// by the resize gets the narrow surface margins; a refresh with the cursor
// up keeps the page's own view while another screen's record with a new
// mode is taken, and the mode's note reaches the MenuServer; the view
// survives a restart; the blink after the automatic zoom's deadline asks
// for a redraw once, and the periodic data event asks for nothing.
//
// What the unit had stored before a start (Advanced Mode, the page shown, a
// view, a split the user resized) is written into its memory file with the
// unit stopped; what another screen does while the unit runs (a record 29
// written, then a refresh) is done by a task of the unit.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/layout_store_binding.h"
#include "kernel/handle.h"
#include "kernel/interrupt.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "platform/clock.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/page_keys.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/map_page.h"
#include "map/map_settings.h"
#include "unit_fixture.h"
#include "unit_map_page.h"
#include "unit_pages.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"

using namespace kernel;

namespace app::testing {
namespace map_page_unit_test {

using ui::framework::gGroupManager;
using ui::pages::tMapPage;
using map::tMapPageOptions;
using map::tMapPageSettings;

constexpr double kOneMile = 1609.344;
constexpr double kFiveMiles = 8046.72;
constexpr double kTenMiles = 16093.44;
constexpr int32_t kMapLayout = 0;
constexpr int32_t kTwoMapsLayout = 4;

// ---- the unit stopped ------------------------------------------------------------

void StoreMapPage(const tUnitRun& unit, int16_t entry, const tMapPageSettings& settings) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  map::SaveMapPageSettings(entry, settings, false);
}

tMapPageSettings StoredMapPage(const tUnitRun& unit, int16_t entry) {
  tOpenStore store(unit.MemoryFile());
  EXPECT_TRUE(store.started);
  tMapPageSettings s;
  map::LoadMapPageSettings(entry, s);
  return s;
}

tMapPageOptions StoredMapOptions(const tUnitRun& unit, int16_t entry) {
  tOpenStore store(unit.MemoryFile());
  EXPECT_TRUE(store.started);
  tMapPageOptions o;
  map::LoadMapPageOptions(entry, o);
  return o;
}

// A view with the cursor up.
tMapPageSettings CursorView(double range, const tMercatorPos& cursor, const tMercatorPos& centre) {
  tMapPageSettings s = map::DefaultMapPageSettings(0, 0);
  s.range = range;
  s.cursorUp = true;
  s.cursorPos = cursor;
  s.centrePos = centre;
  return s;
}

// ---- the unit running ----------------------------------------------------------------

// A map page's state, copied with the unit's tasks parked.
struct tPageSeen {
  bool found = false;
  uint16_t pageIndex = 0;
  uint8_t drawFrame = 0;
  int16_t areaWidth = 0;
  int16_t areaHeight = 0;
  int16_t marginX = 0;
  int16_t marginY = 0;
  tMapPageSettings settings;
  tMapPageOptions options;
  uint8_t cursorUp = 0;
  uint8_t modeNote = 0;
  bool titled = false;
};

tPageSeen SeePage(int32_t window) {
  tPageSeen seen;
  seen.found = WithMapPage(window, [&](tMapPage& p) {
    seen.pageIndex = p.pageIndex;
    seen.drawFrame = p.drawFrame;
    seen.areaWidth = p.areaWidth;
    seen.areaHeight = p.areaHeight;
    seen.marginX = p.drawing.surfaceMarginX;
    seen.marginY = p.drawing.surfaceMarginY;
    seen.settings.range = p.settings.range;
    seen.settings.cursorPos = p.settings.cursorPos;
    seen.settings.centrePos = p.settings.centrePos;
    seen.settings.mode = p.settings.mode;
    seen.options = p.options;
    seen.cursorUp = p.cursor.Up() ? 1 : 0;
    seen.modeNote = p.modeTextShown;
    seen.titled = p.titleShown != 0;
  });
  return seen;
}

// Runs the window for ms milliseconds.
void StepUnitFor(tUnitRun& unit, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  unit.RunUntil(20, [&] { return std::chrono::steady_clock::now() >= end; });
}

// Another screen, each step on a task of the unit: map page 0's record 29
// written and the screen refreshed, as the screens that open the map for a
// purpose do; the record read back; the MenuServer's pair read.
tMapPageSettings gScreenRecord;
tMapPageSettings gScreenSeen;
bool gMainMenuAllowed = true;
bool gRouteNoteShown = false;

void WriteRecordAndRefresh() {
  map::SaveMapPageSettings(0, gScreenRecord, false);
  ui::framework::tGroupManagerClient().Refresh();
}

void ReadRecord() {
  map::LoadMapPageSettings(0, gScreenSeen);
}

void ReadMenuHint() {
  bool allowed = true;
  tString note;
  ui::framework::gMenuServer->GetMenuHint(allowed, note);
  gMainMenuAllowed = allowed;
  gRouteNoteShown = note == tString::FromText("Exit route mode to\naccess the main menu.");
}

bool Near(const tMercatorPos& a, const tMercatorPos& b) {
  return a.northing == b.northing && a.easting == b.easting;
}

// ---- the tests ------------------------------------------------------------------------

TEST(MapPageUnit, TheTwoMapPagesKeepTheirSettingsEntriesApart) {
  tUnitRun unit;
  StoreAdvancedMode(unit);
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kTwoMapsLayout));
  StoreMapPage(unit, 0, CursorView(kOneMile, {4000000, 1000000}, {4000000, 1000000}));
  StoreMapPage(unit, 1, CursorView(kFiveMiles, {-3000000, 200000}, {-3000000, 200000}));

  ASSERT_TRUE(unit.Start());
  ASSERT_EQ(gGroupManager->CurrentLayout(), kTwoMapsLayout);
  const tPageSeen first = SeePage(ui::pages::kMapPageWindow);
  const tPageSeen second = SeePage(ui::pages::kSecondMapPageWindow);
  ASSERT_TRUE(first.found);
  ASSERT_TRUE(second.found);
  EXPECT_EQ(first.pageIndex, 0);
  EXPECT_EQ(second.pageIndex, 1);
  EXPECT_DOUBLE_EQ(first.settings.range, kOneMile);
  EXPECT_DOUBLE_EQ(second.settings.range, kFiveMiles);
  EXPECT_TRUE(Near(first.settings.cursorPos, {4000000, 1000000}));
  EXPECT_TRUE(Near(second.settings.cursorPos, {-3000000, 200000}));
  // Record 30: entry 1 starts track up with the automatic zoom, entry 0
  // north up without.
  EXPECT_EQ(first.options, map::DefaultMapPageOptions(0));
  EXPECT_EQ(second.options, map::DefaultMapPageOptions(1));
  // 180 x 120 each: framed, the map area inside the frame.
  EXPECT_EQ(first.drawFrame, 1);
  EXPECT_EQ(second.drawFrame, 1);
  EXPECT_EQ(first.areaWidth, 170);
  // The first page's data strip (four boxes, one row of 28) and, with the
  // cursor up, the frame band below it: 110 - 26.
  EXPECT_EQ(first.areaHeight, 84);
  ASSERT_EQ(unit.Close(), 0);

  EXPECT_DOUBLE_EQ(StoredMapPage(unit, 0).range, kOneMile);
  EXPECT_DOUBLE_EQ(StoredMapPage(unit, 1).range, kFiveMiles);
  EXPECT_EQ(StoredMapOptions(unit, 1), map::DefaultMapPageOptions(1));
  EXPECT_EQ(StoredMapOptions(unit, 0), map::DefaultMapPageOptions(0));
}

// The resize turns the two maps side by side and moves the split 5 pixels
// a step: three steps leave the first map 75 pixels wide, its map area 65,
// whose surfaces get the narrow margins; the second's area is 95.
TEST(MapPageUnit, AMapSqueezedBelowNinetyPixelsGetsTheNarrowMargins) {
  tUnitRun unit;
  StoreAdvancedMode(unit);
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kTwoMapsLayout));
  {
    tOpenStore store(unit.MemoryFile());
    ASSERT_TRUE(store.started);
    tStoreLayouts layouts;
    for (int step = 0; step < 3; ++step) {
      ASSERT_TRUE(ui::framework::ResizeLayoutSplit(layouts, ui::framework::kMainLayoutGroup,
                                                   kTwoMapsLayout, -5, 45, true));
    }
  }
  ASSERT_TRUE(unit.Start());
  const tPageSeen narrow = SeePage(ui::pages::kMapPageWindow);
  const tPageSeen wide = SeePage(ui::pages::kSecondMapPageWindow);
  ASSERT_TRUE(narrow.found);
  ASSERT_TRUE(wide.found);
  EXPECT_EQ(narrow.areaWidth, 65);
  EXPECT_EQ(narrow.marginX, 5);
  EXPECT_EQ(narrow.marginY, 25);
  EXPECT_EQ(wide.areaWidth, 95);
  EXPECT_EQ(wide.marginX, 10);
  EXPECT_EQ(wide.marginY, 50);
  EXPECT_EQ(narrow.drawFrame, 1);
  ASSERT_EQ(unit.Close(), 0);
}

// The page's view with the cursor up stands against a record written
// behind its back in the same mode; a record with a mode of its own is
// taken, and the mode's note keeps MENU from the main menu.
TEST(MapPageUnit, ARefreshKeepsThePagesViewUntilAnotherScreenAsksForAMode) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  const tMercatorPos here{5000000, -1000000};
  StoreMapPage(unit, 0, CursorView(kOneMile, here, here));

  ASSERT_TRUE(unit.Start());
  tPageSeen seen = SeePage(ui::pages::kMapPageWindow);
  ASSERT_TRUE(seen.found);
  ASSERT_EQ(seen.cursorUp, 1);
  const tMercatorPos there{5100000, -1100000};
  const tMapPageSettings behind = CursorView(kTenMiles, there, there);
  gScreenRecord = behind;
  ASSERT_TRUE(unit.RunOnTask(&WriteRecordAndRefresh));
  // The refresh stores the page's own view over the record again.
  bool restored = false;
  for (int i = 0; i < 100 && !restored; ++i) {
    ASSERT_TRUE(unit.RunOnTask(&ReadRecord));
    restored = gScreenSeen.range == kOneMile;
  }
  EXPECT_TRUE(restored);
  seen = SeePage(ui::pages::kMapPageWindow);
  EXPECT_DOUBLE_EQ(seen.settings.range, kOneMile);
  EXPECT_TRUE(Near(seen.settings.cursorPos, here));
  EXPECT_TRUE(Near(seen.settings.centrePos, here));
  EXPECT_EQ(seen.settings.mode, 0);

  gScreenRecord = behind;
  gScreenRecord.mode = map::kMapModeRoute;
  ASSERT_TRUE(unit.RunOnTask(&WriteRecordAndRefresh));
  ASSERT_TRUE(unit.RunUntil(20, [] {
    int32_t mode = 0;
    WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) { mode = p.settings.mode; });
    return mode == map::kMapModeRoute;
  }));
  seen = SeePage(ui::pages::kMapPageWindow);
  EXPECT_DOUBLE_EQ(seen.settings.range, kTenMiles);
  EXPECT_TRUE(Near(seen.settings.cursorPos, there));
  EXPECT_EQ(seen.modeNote, 1);
  EXPECT_TRUE(seen.titled);
  ASSERT_TRUE(unit.RunOnTask(&ReadMenuHint));
  EXPECT_FALSE(gMainMenuAllowed);
  EXPECT_TRUE(gRouteNoteShown);
  ASSERT_EQ(unit.Close(), 0);
}

// A range between the table's entries is taken as the nearest entry and a
// centre away from the raised cursor moves onto it; both are stored, and
// the next start shows them.
TEST(MapPageUnit, CursorCentreAndRangeSurviveARestart) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  const tMercatorPos cursor{6000000, 2000000};
  StoreMapPage(unit, 0, CursorView(1700.0, cursor, {6100000, 2100000}));

  ASSERT_TRUE(unit.Start());
  tPageSeen seen = SeePage(ui::pages::kMapPageWindow);
  ASSERT_TRUE(seen.found);
  EXPECT_DOUBLE_EQ(seen.settings.range, kOneMile);
  EXPECT_TRUE(Near(seen.settings.centrePos, cursor));
  ASSERT_EQ(unit.Close(), 0);

  const tMapPageSettings stored = StoredMapPage(unit, 0);
  EXPECT_DOUBLE_EQ(stored.range, kOneMile);
  EXPECT_TRUE(stored.cursorUp);
  EXPECT_TRUE(Near(stored.cursorPos, cursor));
  EXPECT_TRUE(Near(stored.centrePos, cursor));

  ASSERT_TRUE(unit.Start());
  seen = SeePage(ui::pages::kMapPageWindow);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.cursorUp, 1);
  EXPECT_DOUBLE_EQ(seen.settings.range, kOneMile);
  EXPECT_TRUE(Near(seen.settings.cursorPos, cursor));
  EXPECT_TRUE(Near(seen.settings.centrePos, cursor));
  ASSERT_EQ(unit.Close(), 0);
}

// The zoom keys set the automatic zoom's deadline; the EventGenerator's
// blink after it asks the page for one redraw, as a change of user data
// does, and the deadline is gone. The periodic data event (every 500 ms)
// and later blinks ask for nothing: no drawing is submitted after that one.
TEST(MapPageUnit, TheBlinkAfterTheAutoZoomDeadlineRedrawsOnceAndThePeriodicEventNever) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.Settle());

  // The page's drawing is done and nothing more is asked: the id of its
  // last submission.
  int16_t submitted = 0;
  const auto drawnAndQuiet = [&] {
    bool quiet = false;
    WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) {
      quiet = p.drawing.drawingStarted && !p.drawing.requestPending && !p.drawing.redrawNeeded &&
              p.drawing.surfacesReady;
      submitted = p.drawing.requestId;
    });
    return quiet;
  };
  ASSERT_TRUE(unit.RunUntil(20, drawnAndQuiet));
  const int16_t before = submitted;

  ASSERT_TRUE(WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) {
    p.viewState.autoZoomDeadline = platform::TickCount() + 300;
  }));
  ASSERT_TRUE(unit.RunUntil(20, [] {
    uint32_t deadline = 1;
    WithMapPage(ui::pages::kMapPageWindow,
                [&](tMapPage& p) { deadline = p.viewState.autoZoomDeadline; });
    return deadline == 0;
  }));
  ASSERT_TRUE(unit.RunUntil(20, [&] { return drawnAndQuiet() && submitted != before; }));
  const int16_t redrawn = submitted;

  StepUnitFor(unit, 2500);
  EXPECT_TRUE(drawnAndQuiet());
  EXPECT_EQ(submitted, redrawn);
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace map_page_unit_test
}  // namespace app::testing
