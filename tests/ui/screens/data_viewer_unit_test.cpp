// The Data Viewer on the whole unit: the tree over the data-source table
// (seeded with 0, 1 and 3 sources) and the built-in groups, the overlay
// slots of the page's layout (Position 4, Dest. Arrow none, others 1) with
// the "Overlay Limit" box, the 12 places of the selection, record 66 as
// the screen stores it, and the layout window replaced from window-select
// mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "setup_screen_steps.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/pages/data_field_catalogue.h"
#include "ui/pages/data_field_state.h"
#include "ui/pages/data_layout.h"
#include "ui/screens/setup/data_viewer_screen.h"
#include "userdata/data_storage_client.h"

namespace data_viewer_unit_test {
namespace {

using namespace setup_steps;
using namespace ui::pages;
using ui::screens::setup::kDataViewerOverlaysWindow;
using ui::screens::setup::kDataViewerWindowItemWindow;

constexpr int kTree = 0;
constexpr int32_t kMainGroup = 1;
constexpr int32_t kMapLayout = 0;      // 8 overlays, record 66 entry 0
constexpr int32_t kTwoMapsLayout = 4;  // 4 overlays, entry 2

std::string Name(int32_t kind) {
  return DataFieldName(kind, 0).ToUtf8();
}

// The data-source table replaced by count sources: the first is the GPS
// source (key 0, 0) with altitude, speed and track; the others keys of
// their own with a speed and a "Dest. Arrow" value.
bool SeedSources(tUnitRun& unit, int count) {
  return screens_kit::RunOnUnitTask(unit, [count] {
    tDataFieldState& state = DataFieldState();
    kernel::tMutexGuard guard(state.Lock());
    tDataSourceTable table;
    for (int n = 0; n < count; ++n) {
      tDataSource source(navigation::kGpsDevice,
                         kernel::tString::FromUtf8(n == 0 ? "GPS" : "Sensor " + std::to_string(n)));
      source.id = n == 0 ? 0 : 40 + n;
      source.index = static_cast<uint8_t>(n == 0 ? 0 : n);
      const std::vector<int32_t> kinds =
          n == 0 ? std::vector<int32_t>{kAltitudeField, kSpeedField, kTrackField}
                 : std::vector<int32_t>{kSpeedField, kDestArrowField};
      for (int32_t kind : kinds) source.values.Update(tDataValue(kind));
      table.AddSource(source);
    }
    state.Sources() = table;
  });
}

// Record 66's entry as the data pages store it (through the data pages' own writer), the kinds
// those of source 0.
bool SeedLayout(tUnitRun& unit, int32_t entry, const std::vector<int32_t>& kinds) {
  return screens_kit::RunOnUnitTask(unit, [entry, kinds] {
    tDataLayout layout;
    layout.count = static_cast<int16_t>(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) layout.refs[i] = tDataFieldRef{0, 0, kinds[i]};
    SaveDataLayout(entry, layout);
  });
}

std::vector<int32_t> StoredKinds(tUnitRun& unit, int32_t entry) {
  tDataLayout layout;
  screens_kit::RunOnUnitTask(unit, [&] { LoadDataLayout(entry, layout); });
  std::vector<int32_t> kinds;
  for (int16_t i = 0; i < layout.count && i < kDataLayoutPlaces; ++i) kinds.push_back(layout.refs[i].kind);
  return kinds;
}

bool ShowLayout(tUnitRun& unit, int32_t layout) {
  screens_kit::RunOnUnitTask(unit, [layout] { ui::framework::tGroupManagerClient().ShowPage(kMainGroup, layout); });
  const bool shown = unit.RunUntil(10, [layout] {
    return ui::framework::gGroupManager->CurrentGroup() == kMainGroup &&
           ui::framework::gGroupManager->CurrentLayout() == layout;
  });
  return shown && unit.Settle();
}

tControlProbe Tree(tUnitRun& unit) {
  const tWindowProbe w = Front(unit);
  const tControlProbe* tree = w.Control(kTree);
  return tree ? *tree : tControlProbe();
}

// The occurrence-th item (from 0) of that text, or -1.
int ItemOf(const tControlProbe& tree, const std::string& text, int occurrence = 0) {
  for (size_t i = 0; i < tree.entries.size(); ++i) {
    if (tree.entries[i] == text && occurrence-- == 0) return static_cast<int>(i);
  }
  return -1;
}

// The tree's current line moved to the item with the arrows, then ENT.
bool EnterItem(tUnitRun& unit, int item) {
  if (item < 0) return false;
  for (int step = 0; step < 200; ++step) {
    const int at = Tree(unit).selected;
    if (at == item) break;
    unit.Press(at < item ? tUnitRun::kDown : tUnitRun::kUp);
    if (!unit.Settle()) return false;
  }
  if (Tree(unit).selected != item) return false;
  unit.Press(tUnitRun::kEnter);
  return unit.Settle();
}

// The last item of a kind's name: the built-in groups' one.
bool EnterKind(tUnitRun& unit, int32_t kind) {
  const tControlProbe tree = Tree(unit);
  int last = -1;
  for (int at = 0, n = 0; (at = ItemOf(tree, Name(kind), n)) >= 0; ++n) last = at;
  return EnterItem(unit, last);
}

// The box breaks its text into lines.
bool LimitBoxShown(tUnitRun& unit) {
  const tWindowProbe w = Front(unit);
  std::string text = w.boxText;
  std::replace(text.begin(), text.end(), '\n', ' ');
  return w.messageBox && w.title == "Overlay Limit" && text == "Overlay Limit Exceeded" &&
         w.picture == 69 && w.buttons.empty() && w.timeoutMs == 0;
}

bool OpenOverlays(tUnitRun& unit) {
  return screens_kit::OpenById(unit, 1, kDataViewerOverlaysWindow) &&
         Front(unit).id == kDataViewerOverlaysWindow;
}

// ---- the tree -----------------------------------------------------------------------------

TEST(DataViewerUnit, AnEmptySourceTableShowsNoDevicesWithoutACheckBoxAndEntChangesNothing) {
  tUnitRun unit(screens_kit::ModelWith(0));
  screens_kit::StorePageSettings(unit, false, 0);  // every page of the ring, land mode
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(SeedLayout(unit, 0, {kSpeedField}));
  ASSERT_TRUE(SeedSources(unit, 0));
  ASSERT_TRUE(OpenOverlays(unit));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Data Viewer");
  tControlProbe tree = Tree(unit);
  ASSERT_FALSE(tree.entries.empty());
  EXPECT_EQ(tree.entries[0], "No devices detected...");
  EXPECT_EQ(tree.itemChecks[0], -1);
  ASSERT_TRUE(EnterItem(unit, 0));
  tree = Tree(unit);
  EXPECT_EQ(tree.itemChecks[0], -1);
  EXPECT_FALSE(Front(unit).messageBox);
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(StoredKinds(unit, 0), (std::vector<int32_t>{kSpeedField}));
  EXPECT_EQ(unit.Close(), 0);
}

TEST(DataViewerUnit, EachSourceOfTheTableListsItsValues) {
  tUnitRun unit(screens_kit::ModelWith(0));
  screens_kit::StorePageSettings(unit, false, 0);  // every page of the ring, land mode
  ASSERT_TRUE(unit.Start());
  for (int count : {1, 3}) {
    ASSERT_TRUE(SeedSources(unit, count));
    ASSERT_TRUE(OpenOverlays(unit));
    const tControlProbe tree = Tree(unit);
    ASSERT_GE(tree.entries.size(), 3u);
    EXPECT_EQ(tree.entries[0], Name(kAltitudeField)) << count;
    EXPECT_NE(ItemOf(tree, "No devices detected..."), 0) << count;
    // GPS's three values, then two per further source, then the groups.
    int arrows = 0;
    for (const std::string& e : tree.entries) arrows += e == Name(kDestArrowField);
    EXPECT_EQ(arrows, 1 + (count - 1)) << count;
    Key(unit, tUnitRun::kExit);
  }
  EXPECT_EQ(unit.Close(), 0);
}

// ---- overlay slots -------------------------------------------------------------------------

TEST(DataViewerUnit, OnCapacityFourPositionFitsOnlyAloneAndThenNothingElse) {
  tUnitRun unit(screens_kit::ModelWith(0));
  screens_kit::StorePageSettings(unit, false, 0);  // every page of the ring, land mode
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(SeedLayout(unit, 2, {}));
  ASSERT_TRUE(ShowLayout(unit, kTwoMapsLayout));
  ASSERT_TRUE(OpenOverlays(unit));
  ASSERT_TRUE(EnterKind(unit, kSpeedField));
  const tControlProbe checked = Tree(unit);
  ASSERT_GE(ItemOf(checked, Name(kSpeedField)), 0);
  EXPECT_EQ(checked.itemChecks[ItemOf(checked, Name(kSpeedField))], 1);
  ASSERT_TRUE(EnterKind(unit, kPositionField));
  EXPECT_TRUE(LimitBoxShown(unit));
  Key(unit, tUnitRun::kExit);
  // Unchecking frees the slot at once.
  ASSERT_TRUE(EnterKind(unit, kSpeedField));
  ASSERT_TRUE(EnterKind(unit, kPositionField));
  EXPECT_FALSE(Front(unit).messageBox);
  ASSERT_TRUE(EnterKind(unit, kTrackField));
  EXPECT_TRUE(LimitBoxShown(unit));
  Key(unit, tUnitRun::kExit);
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(StoredKinds(unit, 2), (std::vector<int32_t>{kPositionField}));
  EXPECT_EQ(unit.Close(), 0);
}

TEST(DataViewerUnit, OnCapacityEightTheNinthOverlayIsRefused) {
  tUnitRun unit(screens_kit::ModelWith(0));
  screens_kit::StorePageSettings(unit, false, 0);  // every page of the ring, land mode
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(SeedLayout(unit, 0, {}));
  ASSERT_TRUE(ShowLayout(unit, kMapLayout));
  ASSERT_TRUE(OpenOverlays(unit));
  const std::vector<int32_t> eight = {kSpeedField, kTrackField, kBearingField, kCourseField,
                                      kOffCourseField, kDistanceField, kArrivalField, kTravelTimeField};
  for (int32_t kind : eight) {
    ASSERT_TRUE(EnterKind(unit, kind));
    ASSERT_FALSE(Front(unit).messageBox) << kind;
  }
  ASSERT_TRUE(EnterKind(unit, kOdometerField));
  EXPECT_TRUE(LimitBoxShown(unit));
  Key(unit, tUnitRun::kExit);
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(StoredKinds(unit, 0), eight);
  EXPECT_EQ(unit.Close(), 0);
}

// On layout entry 0 with one overlay, the arrow is added and takes no slot:
// seven more ordinary overlays still fit.
TEST(DataViewerUnit, DestArrowIsAddedOnEntryZeroWithoutTakingASlot) {
  tUnitRun unit(screens_kit::ModelWith(0));
  screens_kit::StorePageSettings(unit, false, 0);  // every page of the ring, land mode
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(SeedLayout(unit, 0, {kSpeedField}));
  ASSERT_TRUE(ShowLayout(unit, kMapLayout));
  ASSERT_TRUE(OpenOverlays(unit));
  ASSERT_TRUE(EnterKind(unit, kDestArrowField));
  EXPECT_FALSE(Front(unit).messageBox);
  for (int32_t kind : {kTrackField, kBearingField, kCourseField, kOffCourseField, kDistanceField,
                       kArrivalField, kTravelTimeField}) {
    ASSERT_TRUE(EnterKind(unit, kind));
    ASSERT_FALSE(Front(unit).messageBox) << kind;
  }
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(StoredKinds(unit, 0),
            (std::vector<int32_t>{kSpeedField, kDestArrowField, kTrackField, kBearingField, kCourseField,
                                  kOffCourseField, kDistanceField, kArrivalField, kTravelTimeField}));
  EXPECT_EQ(unit.Close(), 0);
}

// Twelve entries stored, six of them arrows: the arrow of a further source
// would be a thirteenth entry and is refused like an overlay over the limit.
TEST(DataViewerUnit, AThirteenthEntryIsRefusedWithTheLimitBox) {
  tUnitRun unit(screens_kit::ModelWith(0));
  const std::vector<int32_t> twelve = {kSpeedField, kDestArrowField, kTrackField, kDestArrowField,
                                       kBearingField, kDestArrowField, kCourseField, kDestArrowField,
                                       kDistanceField, kDestArrowField, kArrivalField, kDestArrowField};
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(SeedLayout(unit, 0, twelve));
  ASSERT_TRUE(ShowLayout(unit, kMapLayout));
  ASSERT_TRUE(SeedSources(unit, 3));
  ASSERT_TRUE(OpenOverlays(unit));
  const tControlProbe tree = Tree(unit);
  const int sensorArrow = ItemOf(tree, Name(kDestArrowField), 0);
  ASSERT_GE(sensorArrow, 0);
  EXPECT_EQ(tree.itemChecks[sensorArrow], 0);
  ASSERT_TRUE(EnterItem(unit, sensorArrow));
  EXPECT_TRUE(LimitBoxShown(unit));
  Key(unit, tUnitRun::kExit);
  const tControlProbe after = Tree(unit);
  ASSERT_GT(after.itemChecks.size(), static_cast<size_t>(sensorArrow));
  EXPECT_EQ(after.itemChecks[sensorArrow], 0);
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(StoredKinds(unit, 0), twelve);
  EXPECT_EQ(unit.Close(), 0);
}

// ---- one layout window's item -----------------------------------------------------------

constexpr int32_t kPositionLayout = 1;  // eight value panes

struct tPane {
  int32_t id = -1;
  int16_t width = 0, height = 0;
  int32_t kind = -1;
  int16_t count = 0;  // windows of the layout
};

// The layout window at the origin, as the user data store keeps it.
tPane PaneAt(tUnitRun& unit, int16_t x, int16_t y) {
  tPane pane;
  screens_kit::RunOnUnitTask(unit, [&] {
    userdata::tDataStorageClient store;
    store.GetLayoutWindowCount(kMainGroup, kPositionLayout, pane.count);
    for (int16_t n = 0; n < pane.count; ++n) {
      userdata::tLayoutWindow w;
      if (store.GetLayoutWindow(kMainGroup, kPositionLayout, n, w) != 0) continue;
      if (w.originX != x || w.originY != y) continue;
      pane.id = w.parameter;
      pane.width = w.width;
      pane.height = w.height;
      pane.kind = w.contentKind;
    }
  });
  return pane;
}

// Window-select mode started on the pane at the origin, and ENT on it.
bool EditPane(tUnitRun& unit, int16_t x, int16_t y) {
  screens_kit::RunOnUnitTask(unit, [x, y] { ui::framework::tGroupManagerClient().ConfigureWindowAt(x, y); });
  if (!unit.Settle()) return false;
  unit.Press(tUnitRun::kEnter);
  return unit.Settle() && Front(unit).id == kDataViewerWindowItemWindow;
}

TEST(DataViewerUnit, AChosenItemReplacesTheLayoutWindowByTheDataWindowThatSuitsIt) {
  tUnitRun unit(screens_kit::ModelWith(0));
  screens_kit::StorePageSettings(unit, false, 0);  // every page of the ring, land mode
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(ShowLayout(unit, kPositionLayout));
  const tPane before = PaneAt(unit, 90, 66);
  ASSERT_EQ(before.id, 2000);
  const struct {
    int32_t kind;
    int32_t window;
  } cases[] = {{kCdiField, 2002}, {kVoltageField, 2003}, {kTrackField, 2000}};
  for (const auto& c : cases) {
    ASSERT_TRUE(EditPane(unit, 90, 66)) << c.kind;
    const tControlProbe tree = Tree(unit);
    EXPECT_EQ(ItemOf(tree, "No devices detected..."), -1) << c.kind;
    ASSERT_TRUE(EnterKind(unit, c.kind)) << c.kind;
    Key(unit, tUnitRun::kExit);
    const tPane after = PaneAt(unit, 90, 66);
    EXPECT_EQ(after.id, c.window) << c.kind;
    EXPECT_EQ(after.kind, c.kind);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.count, before.count);
    // The new window is the one chosen: EXIT ends the selection.
    Key(unit, tUnitRun::kExit);
  }
  // Closed untouched, the window keeps its item.
  ASSERT_TRUE(EditPane(unit, 90, 66));
  Key(unit, tUnitRun::kExit);
  const tPane kept = PaneAt(unit, 90, 66);
  EXPECT_EQ(kept.id, 2000);
  EXPECT_EQ(kept.kind, kTrackField);
  EXPECT_EQ(unit.Close(), 0);
}

// ---- the rules as pure functions ------------------------------------------------------------

tDataLayout Selection(const std::vector<int32_t>& kinds) {
  tDataLayout s;
  s.count = static_cast<int16_t>(kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) s.refs[i] = tDataFieldRef{0, 0, kinds[i]};
  return s;
}

TEST(DataViewerRules, WhatMayBeAdded) {
  const struct {
    const char* what;
    int32_t kind, entry, capacity;
    std::vector<int32_t> selected;
    bool may;
  } cases[] = {
      {"ordinary in an empty page", kSpeedField, 0, 8, {}, true},
      {"ninth ordinary", kSpeedField, 0, 8, std::vector<int32_t>(8, kTrackField), false},
      {"position alone on 4", kPositionField, 2, 4, {}, true},
      {"position beside one", kPositionField, 2, 4, {kSpeedField}, false},
      {"ordinary after position on 4", kSpeedField, 2, 4, {kPositionField}, false},
      {"nothing on capacity 0", kSpeedField, 12, 0, {}, false},
      {"position on capacity 0", kPositionField, 12, 0, {}, false},
      {"arrow with one slot left", kDestArrowField, 0, 8, std::vector<int32_t>(7, kTrackField), true},
      {"arrow on entry 6", kDestArrowField, 6, 8, {}, true},
      {"arrow on entry 7", kDestArrowField, 7, 8, {}, true},
      {"arrow on entry 10", kDestArrowField, 10, 8, {}, true},
      {"arrow on entry 12", kDestArrowField, 12, 8, {}, true},
      {"arrow on entry 2", kDestArrowField, 2, 8, {}, false},
      {"arrow on entry 3", kDestArrowField, 3, 8, {}, false},
      {"arrow on entry 4", kDestArrowField, 4, 8, {}, false},
      {"arrow on entry 5", kDestArrowField, 5, 8, {}, false},
      {"arrow on entry 8", kDestArrowField, 8, 8, {}, false},
      {"arrow on entry 9", kDestArrowField, 9, 8, {}, false},
      {"arrow on entry 11", kDestArrowField, 11, 8, {}, false},
      {"thirteenth entry", kDestArrowField, 0, 8, std::vector<int32_t>(12, kDestArrowField), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::screens::setup::MayAddOverlay(c.kind, c.entry, c.capacity, Selection(c.selected)),
              c.may)
        << c.what;
  }
}

TEST(DataViewerRules, SlotsAndRemoval) {
  int32_t used = 0, arrows = 0;
  ui::screens::setup::CountOverlaySlots(
      Selection({kPositionField, kDestArrowField, kSpeedField, kDestArrowField}), used, arrows);
  EXPECT_EQ(used, 5);
  EXPECT_EQ(arrows, 2);
  tDataLayout s = Selection({kSpeedField, kTrackField, kSpeedField});
  ASSERT_TRUE(ui::screens::setup::RemoveOverlay(s, kSpeedField));
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.refs[0].kind, kTrackField);
  EXPECT_EQ(s.refs[1].kind, kSpeedField);
  EXPECT_EQ(s.refs[kDataLayoutPlaces - 1], (tDataFieldRef{0, 0, kEmptyField}));
  EXPECT_FALSE(ui::screens::setup::RemoveOverlay(s, kPositionField));
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(ui::screens::setup::DataWindowFor(kVoltageField), 2003);
  EXPECT_EQ(ui::screens::setup::DataWindowFor(kCdiField), 2002);
  EXPECT_EQ(ui::screens::setup::DataWindowFor(kSpeedField), 2000);
  EXPECT_EQ(ui::screens::setup::DataWindowFor(kEmptyField), 2000);
}

}  // namespace
}  // namespace data_viewer_unit_test
