// Delete Icons (1, 2018) on the whole unit, opened by id as the menu item
// opens it: deleting by symbol (adjacent icons of the symbol both go, the
// notice also when none matched), deleting all after the question, and
// handing the map page over to its icon-deletion mode; every deletion
// announced as "user data changed".

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/system_events.h"
#include "map/map_settings.h"
#include "ui/screens/kit/screen_kit.h"
#include "userdata/data_storage_client.h"

namespace screens_kit {
namespace delete_icons_test {
namespace {

using app::testing::tUnitRun;

constexpr int32_t kDeleteIconsId = 2018;
constexpr int32_t kSelectSymbolId = 2016;
constexpr int32_t kMessageBoxId = 2;
const char kDeletedBySymbol[] = "All icons with the selected symbol have been deleted.";

tMercatorPos Place(int k) {
  return {5000000 + 1000 * k, -13500000};
}

// The unit with a recording opener (that keeps event 35) and Delete Icons
// opened by id over it.
tRecordingOpener* OpenDeleteIcons(tUnitRun& unit) {
  if (!unit.Start()) return nullptr;
  tRecordingOpener* opener = nullptr;
  RunOnUnitTask(unit, [&] { opener = tRecordingOpener::Open({kSystemEventUserData}); });
  unit.Settle();
  if (!opener || !OpenById(unit, 1, kDeleteIconsId)) return nullptr;
  return ProbeFront(unit).id == kDeleteIconsId ? opener : nullptr;
}

// The box's text as one line (the box breaks it to fit).
std::string OneLineBoxText(const tWindowProbe& box) {
  std::string text = box.boxText;
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

int UserDataEvents(tRecordingOpener* opener) {
  int events = 0;
  for (const tRecordedAnswer& a : opener->Answers()) {
    if (a.what == "event" && a.value == kSystemEventUserData) ++events;
  }
  return events;
}

// The symbols of the stored icons, in list order.
std::vector<int32_t> IconSymbols(tUnitRun& unit) {
  std::vector<int32_t> symbols;
  RunOnUnitTask(unit, [&] {
    userdata::tDataStorageClient store;
    int16_t count = 0;
    store.GetIconCount(count);
    for (int16_t i = 0; i < count; ++i) {
      userdata::tIcon icon;
      if (store.GetIcon(i, icon) == 0) symbols.push_back(icon.symbol);
    }
  });
  return symbols;
}

TEST(DeleteIconsUnit, TheScreenAsOpened) {
  tUnitRun unit;
  ASSERT_NE(OpenDeleteIcons(unit), nullptr);
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.title, "Delete Icons");
  EXPECT_EQ(w.width, 164);
  EXPECT_EQ(w.height, 114);
  EXPECT_EQ(w.Control(0)->label, "Delete All Icons");
  EXPECT_EQ(w.Control(1)->label, "Delete By Symbol");
  EXPECT_EQ(w.Control(2)->label, "Delete From Map");
  EXPECT_TRUE(w.Control(2)->enabled);
  ASSERT_EQ(unit.Close(), 0);
}

// Symbol 10005 is five to the right of where Select Symbol starts (10000).
TEST(DeleteIconsUnit, DeleteBySymbolTakesEveryIconOfTheSymbolAndSaysSoAlsoForNone) {
  struct tCase {
    std::vector<int32_t> stored;
    std::vector<int32_t> left;
  };
  const tCase cases[] = {
      {{10005, 10005, 10007, 10005, 10005}, {10007}},  // neighbours, also at the list's end
      {{10007, 10001}, {10007, 10001}},                // nothing matches
      {{}, {}},                                        // no icons at all
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.stored.size());
    tUnitRun unit;
    for (size_t k = 0; k < c.stored.size(); ++k) {
      ASSERT_EQ(SeedIcons(unit, {Place(static_cast<int>(k))}, c.stored[k]).size(), 1u);
    }
    tRecordingOpener* opener = OpenDeleteIcons(unit);
    ASSERT_NE(opener, nullptr);
    PressKeys(unit, {tUnitRun::kDown, tUnitRun::kEnter});
    ASSERT_EQ(ProbeFront(unit).id, kSelectSymbolId);
    PressKeys(unit, {tUnitRun::kRight, tUnitRun::kRight, tUnitRun::kRight, tUnitRun::kRight,
                     tUnitRun::kRight, tUnitRun::kEnter});
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Notice");
    EXPECT_EQ(OneLineBoxText(box), kDeletedBySymbol);
    EXPECT_EQ(box.picture, 70);
    EXPECT_EQ(box.timeoutMs, 5000);
    EXPECT_TRUE(box.buttons.empty());
    EXPECT_EQ(IconSymbols(unit), c.left);
    EXPECT_EQ(UserDataEvents(opener), 1);
    ASSERT_TRUE(unit.AdvanceClock(5100));
    EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId)
        << "Delete Icons closed before the notice";
    ASSERT_EQ(unit.Close(), 0);
  }
}

TEST(DeleteIconsUnit, DeleteAllAsksAndOnlyYesDeletes) {
  struct tCase {
    std::vector<int32_t> keys;  // in the question box
    bool deleted;
  };
  const tCase cases[] = {
      {{tUnitRun::kEnter}, false},                  // "No" is focused first
      {{tUnitRun::kExit}, false},
      {{tUnitRun::kLeft, tUnitRun::kEnter}, true},  // "Yes"
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.deleted);
    tUnitRun unit;
    ASSERT_EQ(SeedIcons(unit, {Place(0), Place(1)}, 10003).size(), 2u);
    ASSERT_EQ(SeedIcons(unit, {Place(2)}, 10020).size(), 1u);
    tRecordingOpener* opener = OpenDeleteIcons(unit);
    ASSERT_NE(opener, nullptr);
    PressKeys(unit, {tUnitRun::kEnter});
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(OneLineBoxText(box), "Delete all the icons?");
    EXPECT_EQ(box.picture, 72);
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(box.focusedButton, 2);
    PressKeys(unit, c.keys);
    EXPECT_EQ(IconSymbols(unit).size(), c.deleted ? 0u : 3u);
    EXPECT_EQ(UserDataEvents(opener), c.deleted ? 1 : 0);
    EXPECT_EQ(ProbeFront(unit).id,
              c.deleted ? tRecordingOpener::kRecordingOpenerId : kDeleteIconsId);
    ASSERT_EQ(unit.Close(), 0);
  }
}

void SetPageMode(tUnitRun& unit, int32_t mode) {
  RunOnUnitTask(unit, [mode] {
    map::tMapPageSettings s;
    map::LoadMapPageSettings(0, s);
    s.mode = mode;
    map::SaveMapPageSettings(0, s, false);
  });
}

int32_t PageMode(tUnitRun& unit) {
  int32_t mode = -1;
  RunOnUnitTask(unit, [&mode] {
    map::tMapPageSettings s;
    map::LoadMapPageSettings(0, s);
    mode = s.mode;
  });
  return mode;
}

TEST(DeleteIconsUnit, DeleteFromMapIsGreyedInTheRouteAndFindModes) {
  for (int32_t mode = 0; mode <= 8; ++mode) {
    SCOPED_TRACE(mode);
    tUnitRun unit;
    ASSERT_TRUE(unit.Start());
    SetPageMode(unit, mode);
    ASSERT_TRUE(OpenById(unit, 1, kDeleteIconsId));
    const tWindowProbe w = ProbeFront(unit);
    ASSERT_EQ(w.id, kDeleteIconsId);
    EXPECT_EQ(w.Control(2)->enabled, mode < 4);
    ASSERT_EQ(unit.Close(), 0);
  }
}

// Opened over the page's menu, as "Delete My Icons" opens it: the screen
// and the menu go, and the map page is left in front.
TEST(DeleteIconsUnit, DeleteFromMapPutsTheMapPageIntoIconDeletion) {
  tUnitRun unit;
  ASSERT_TRUE(unit.Start());
  PressKeys(unit, {tUnitRun::kMenu});
  const int32_t menuKind = ProbeFront(unit).kind;
  ASSERT_NE(menuKind, 0) << "a menu is up";
  ASSERT_TRUE(OpenById(unit, 1, kDeleteIconsId));
  ASSERT_EQ(ProbeFront(unit).id, kDeleteIconsId);
  PressKeys(unit, {tUnitRun::kUp, tUnitRun::kEnter});
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Instructions");
  EXPECT_EQ(OneLineBoxText(box), "Move the cursor over an icon and press the ENT key to delete it.");
  EXPECT_EQ(box.picture, 70);
  EXPECT_EQ(box.timeoutMs, 5000);
  EXPECT_EQ(PageMode(unit), map::kMapModeDeleteIcon);
  ASSERT_TRUE(unit.AdvanceClock(5100));
  EXPECT_EQ(ProbeFront(unit).kind, 0) << "the map page, no menu";
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace delete_icons_test
}  // namespace screens_kit
