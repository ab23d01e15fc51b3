// The map pages' settings as the navigation side reaches them: its port
// (route display, settings reload, demo view, one option byte), and the page
// keys' write of every page's record, over the unit's real user data store.
#include "app/map_page_binding.h"

#include <gtest/gtest.h>

#include "app/page_keys_binding.h"
#include "kernel/settings_store.h"
#include "map/map_settings.h"
#include "unit_store.h"
#include "userdata/temp_folder.h"

namespace app {
namespace {

using map::tMapPageOptions;
using map::tMapPageSettings;

// The store and the settings on a memory file of their own; no task runs.
class MapPageBinding : public ::testing::Test {
 protected:
  // A constructor cannot hold a fatal assertion, so a store that failed to start is only recorded
  // as a failure here.
  MapPageBinding() { EXPECT_TRUE(store_.started); }

  // Loads the record anew on each call, so a check sees what the store holds and not the object
  // the test changed.
  static tMapPageSettings Page(int16_t entry) {
    tMapPageSettings s;
    map::LoadMapPageSettings(entry, s);
    return s;
  }
  static tMapPageOptions Options(int16_t entry) {
    tMapPageOptions o;
    map::LoadMapPageOptions(entry, o);
    return o;
  }

  // The order of these members matters: the store's path comes from the folder, which must be
  // built first, and the store is destroyed before its folder.
  userdata_test::tTempFolder folder_;
  testing::tOpenStore store_{folder_.File("unit.dat")};
  tMapPageSettingsLinks links_;
};

TEST_F(MapPageBinding, TheRouteDisplayComesFromTheModeOfRecord29) {
  struct tCase {
    int32_t mode;
    navigation::tRouteDisplay display;
  };
  // Both route modes show the page's own route and the find mode hides it; the other two modes
  // listed give the target.
  const tCase cases[] = {
      {map::kMapModeViewRoute, navigation::tRouteDisplay::kPageRoute},
      {map::kMapModeRoute, navigation::tRouteDisplay::kPageRoute},
      {map::kMapModeFind, navigation::tRouteDisplay::kHidden},
      {map::kMapModeNone, navigation::tRouteDisplay::kTarget},
      {map::kMapModeFindDistance, navigation::tRouteDisplay::kTarget},
  };
  for (const tCase& c : cases) {
    // Starts from the stored record, so only the three fields set below differ from it.
    tMapPageSettings s = Page(2);
    s.mode = c.mode;
    s.routeIndex = 7;
    s.routeInsertIndex = 3;
    map::SaveMapPageSettings(2, s, false);
    // The route starts at -1, so the 7 expected below must come from the call. It is routeIndex,
    // not the insert index 3, and it is handed back in every mode, even when the display is
    // hidden.
    navigation::tRouteDisplay display = navigation::tRouteDisplay::kTarget;
    int16_t route = -1;
    EXPECT_TRUE(links_.LoadRouteDisplay(2, display, route));
    EXPECT_EQ(display, c.display) << c.mode;
    EXPECT_EQ(route, 7);
  }
  tSharedObjectRef info;
  tMercatorPos corner, size;
  // The object reference is empty here, and the answer is false.
  EXPECT_FALSE(links_.MeasureRunwayBox(info, corner, size));
}

TEST_F(MapPageBinding, TheSettingsReloadClearsTheModeAndOnRequestThePick) {
  // Each pass sets the mode and the pick again, so the second does not depend on what the first
  // cleared. With false the pick survives the reload, with true it is dropped; the mode goes to 0
  // both times.
  for (bool clearFlag : {false, true}) {
    tMapPageSettings s = Page(1);
    s.mode = map::kMapModeFind;
    s.itemChosen = true;
    s.range = 1234.0;
    map::SaveMapPageSettings(1, s, false);
    links_.ResetOnReload(1, clearFlag);
    const tMapPageSettings after = Page(1);
    EXPECT_EQ(after.mode, 0);
    EXPECT_EQ(after.itemChosen, !clearFlag);
    EXPECT_DOUBLE_EQ(after.range, 1234.0);
  }
}

TEST_F(MapPageBinding, TheDemoViewSetsRangeCentreAndTakesTheCursorDown) {
  tMapPageSettings s = Page(0);
  // The cursor is put up first, so that finding it down shows the call's work; its position must
  // survive.
  s.cursorUp = true;
  s.cursorPos = {7, 8};
  map::SaveMapPageSettings(0, s, false);
  EXPECT_TRUE(links_.SaveMapPageView(0, 12874.752, {4500000, -1300000}));
  const tMapPageSettings after = Page(0);
  EXPECT_DOUBLE_EQ(after.range, 12874.752);
  EXPECT_FALSE(after.cursorUp);
  EXPECT_EQ(after.centrePos, (tMercatorPos{4500000, -1300000}));
  EXPECT_EQ(after.cursorPos, (tMercatorPos{7, 8}));
}

// The option bytes are counted as a 32-bit unit lays the options out: the
// demo's sixth byte of page 1 is its automatic zoom.
TEST_F(MapPageBinding, OneOptionByteIsSetAndCommitted) {
  struct tCase {
    int16_t byte;
    uint8_t value;
    bool accepted;
    // Null for the refused bytes, where only the return value is tested.
    bool (*check)(const tMapPageOptions&);
  };
  // Bytes 8 to 11 hold the float headingLineLength, lowest byte first. Writing 0x40 to byte 11
  // gives 0x40000000, which is 2.0, provided bytes 8 to 10 are zero. Byte 7 is the gap between the
  // flag at 6 and that float, and -1 and 16 lie outside the options, so all three are refused.
  const tCase cases[] = {
      {5, 0, true, [](const tMapPageOptions& o) { return !o.autoZoom; }},
      {5, 1, true, [](const tMapPageOptions& o) { return o.autoZoom; }},
      {4, 1, true, [](const tMapPageOptions& o) { return o.rangeRings; }},
      {6, 0, true, [](const tMapPageOptions& o) { return !o.viewDestination; }},
      {15, 1, true, [](const tMapPageOptions& o) { return o.compassOverlay; }},
      {12, 0, true, [](const tMapPageOptions& o) { return !o.headingLineMarks; }},
      {13, 0, true, [](const tMapPageOptions& o) { return !o.headingLineTimes; }},
      {14, 1, true, [](const tMapPageOptions& o) { return o.spare; }},
      {0, 2, true, [](const tMapPageOptions& o) { return o.orientation == 2; }},
      {11, 0x40, true, [](const tMapPageOptions& o) { return o.headingLineLength == 2.0f; }},
      {7, 1, false, nullptr},
      {16, 1, false, nullptr},
      {-1, 1, false, nullptr},
  };
  // The cases share page 1's record and run in order: byte 5 is cleared, then set, so the second
  // case proves a real change.
  for (const tCase& c : cases) {
    EXPECT_EQ(links_.SaveMapPageOption(1, c.byte, c.value), c.accepted) << c.byte;
    if (c.check) {
      EXPECT_TRUE(c.check(Options(1))) << c.byte;
    }
  }
}

TEST_F(MapPageBinding, ThePageKeysWriteEveryMapPagesRecord) {
  tPageKeysBinding keys;
  // No page was saved by this test beforehand, so the records looked for below do not depend on an
  // earlier save here.
  keys.CommitMapPageSettings();
  for (int16_t entry = 0; entry < map::kMapPageEntries; ++entry) {
    // A fresh stream for each entry; a result of 0 means the record was loaded, and its contents
    // are not compared.
    tMemoryStream stream;
    EXPECT_EQ(LoadSettingsRecord(map::kMapPageSettingsRecord, entry, stream), 0) << entry;
  }
}

}  // namespace
}  // namespace app
