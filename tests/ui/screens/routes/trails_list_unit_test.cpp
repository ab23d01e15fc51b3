// The Trails list on the whole unit: opened as "My Trails" opens it (window
// (1, 2019) through the page manager) over trails seeded in the store, read
// through the front-window probe and worked with the unit's keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/system_events.h"
#include "map/map_settings.h"
#include "ui/screens/routes/trails_kit.h"
#include "userdata/data_storage_client.h"

namespace screens_kit {
// Its own namespace: the screen tests build as one unit.
namespace trails_list_test {
namespace {

using namespace trails_kit;

constexpr int kActionField = 0, kList = 1;
constexpr int32_t kRecordingMark = 167, kNoImage = 20000;
constexpr int kNameField = 0;

std::vector<int32_t> ImageColumn(const tWindowProbe& w, int column) {
  std::vector<int32_t> out;
  if (const tControlProbe* c = w.Control(kList)) {
    for (const auto& row : c->cellImages) out.push_back(column < static_cast<int>(row.size()) ? row[column] : -1);
  }
  return out;
}

TEST(TrailsListUnit, ListsTrailsByNameWithShownMarkPointCountAndRecordingMark) {
  tUnitRun unit;
  ASSERT_GE(SeedTrailOf(unit, "T10", TrailPoints(1)), 0);
  // T2 is recorded and not drawn on the map.
  const int16_t five = SeedTrailOf(unit, "T2", TrailPoints(5), false);
  ASSERT_GE(five, 0);
  ASSERT_TRUE(StoreTrailState(unit, five));
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenTrails(unit));

  const tWindowProbe t = ProbeFront(unit);
  EXPECT_FALSE(t.messageBox);
  EXPECT_EQ(t.title, "Trails");
  EXPECT_EQ(t.Control(kActionField)->entries,
            (std::vector<std::string>{"Trail Options", "New Trail", "Delete All"}));
  EXPECT_EQ(Column(t, kList, 1), (std::vector<std::string>{"T2", "T10"}));
  EXPECT_EQ(Column(t, kList, 2), (std::vector<std::string>{"5 Pts", "1 Pt"}));
  const std::vector<std::string> shown = Column(t, kList, 0);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "");
  EXPECT_NE(shown[1], "");
  EXPECT_EQ(ImageColumn(t, 3), (std::vector<int32_t>{kRecordingMark, kNoImage}));
  // The screen opens with the action field active.
  EXPECT_EQ(t.focusIndex, kActionField);
  EXPECT_TRUE(t.Control(kActionField)->editing);
  // The recorded trail is the one highlighted.
  EXPECT_EQ(t.Control(kList)->selected, 0);
  ASSERT_EQ(unit.Close(), 0);
}

// The recorder makes a trail at start when none is recorded: the trails go
// through "Delete All" (with recording off nothing makes a new one).
TEST(TrailsListUnit, WithoutTrailsTheListShowsNoTrailsAndTheActionFieldStaysActive) {
  tUnitRun unit;
  const int16_t a = SeedTrailOf(unit, "A", TrailPoints(2));
  ASSERT_TRUE(StoreTrailState(unit, a));
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenTrails(unit));
  ChooseAction(unit, 2);
  PressKeys(unit, {tUnitRun::kLeft, tUnitRun::kEnter, tUnitRun::kExit});
  ASSERT_TRUE(unit.RunUntil(5, [&] { return ProbeFront(unit).id != kTrailsId; }));
  ASSERT_TRUE(OpenTrails(unit));
  tWindowProbe t = ProbeFront(unit);
  EXPECT_EQ(Column(t, kList, 0), (std::vector<std::string>{"(No trails)"}));
  EXPECT_EQ(t.focusIndex, kActionField);
  EXPECT_TRUE(t.Control(kActionField)->editing);
  PressKeys(unit, {tUnitRun::kDown});
  t = ProbeFront(unit);
  EXPECT_EQ(t.focusIndex, kActionField);
  EXPECT_FALSE(t.Control(kList)->editing);
  ASSERT_EQ(unit.Close(), 0);
}

// Byte 4 of record 31 entry 0 is the map's trail category switch.
TEST(TrailsListUnit, TheNoticeShowsWhileTheTrailCategoryIsOff) {
  for (const bool categoryOn : {false, true}) {
    SCOPED_TRACE(categoryOn ? "category on" : "category off");
    tUnitRun unit;
    ASSERT_TRUE(StoreTrailState(unit, -1));
    ASSERT_TRUE(StoreSettings(unit, [categoryOn] {
      map::tMapOptions options = map::DefaultMapOptions();
      options.bytes[map::kShowTrails] = categoryOn ? 1 : 0;
      map::SaveMapOptions(0, options);
    }));
    ASSERT_TRUE(StartUnit(unit));
    ASSERT_TRUE(OpenById(unit, 1, kTrailsId));
    const tWindowProbe box = ProbeFront(unit);
    if (categoryOn) {
      EXPECT_EQ(box.id, kTrailsId);
      EXPECT_FALSE(box.messageBox);
    } else {
      ASSERT_TRUE(box.messageBox);
      EXPECT_EQ(box.title, "Notice");
      EXPECT_EQ(OneLine(box.boxText),
                "The trail category is turned off on the map. To see any trails on the map, you "
                "must turn on the category in the Map Categories menu.");
      EXPECT_EQ(box.picture, 70);
      EXPECT_TRUE(box.buttons.empty());
      // The notice does not stop the screen.
      PressKeys(unit, {tUnitRun::kExit});
      EXPECT_EQ(ProbeFront(unit).id, kTrailsId);
    }
    ASSERT_EQ(unit.Close(), 0);
  }
}

// "Delete all trails?": Yes deletes every trail, leaves nothing recorded
// (record 33 at -1, kept over a restart) and tells the other windows (event
// 35); No changes nothing.
TEST(TrailsListUnit, DeleteAllAnsweredYesOrNo) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    tUnitRun unit;
    const int16_t a = SeedTrailOf(unit, "A", TrailPoints(3));
    ASSERT_GE(SeedTrailOf(unit, "B", TrailPoints(2)), 0);
    ASSERT_TRUE(StoreTrailState(unit, a));
    ASSERT_TRUE(StartUnit(unit));
    ASSERT_EQ(RecorderTrail(unit), a);
    tRecordingOpener* opener = nullptr;
    ASSERT_TRUE(RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open({kSystemEventUserData}); }));
    ASSERT_NE(opener, nullptr);
    unit.Settle();
    ASSERT_TRUE(OpenTrails(unit));
    ChooseAction(unit, 2);
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.boxText, "Delete all trails?");
    EXPECT_EQ(box.picture, 72);
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(box.focusedButton, 2);
    if (yes) PressKeys(unit, {tUnitRun::kLeft});
    PressKeys(unit, {tUnitRun::kEnter});
    const tWindowProbe t = ProbeFront(unit);
    ASSERT_EQ(t.id, kTrailsId);
    bool told = false;
    for (const tRecordedAnswer& answer : opener->Answers()) {
      told = told || (answer.what == "event" && answer.value == kSystemEventUserData);
    }
    if (yes) {
      EXPECT_EQ(Column(t, kList, 0), (std::vector<std::string>{"(No trails)"}));
      EXPECT_EQ(RecorderTrail(unit), -1);
      EXPECT_TRUE(told);
    } else {
      EXPECT_EQ(Column(t, kList, 1), (std::vector<std::string>{"A", "B"}));
      EXPECT_EQ(RecorderTrail(unit), a);
      EXPECT_FALSE(told);
    }
    ASSERT_EQ(unit.Close(), 0);
    EXPECT_EQ(ReadStoreCounts(unit).trails, yes ? 0 : 2);
    EXPECT_EQ(StoredActiveTrail(unit), yes ? -1 : a);
  }
}

// Trail Properties hands the trail it closes on back to the list, which
// highlights it even when a new name moved it.
TEST(TrailsListUnit, TheListComesBackFromTrailPropertiesOnThatTrail) {
  tUnitRun unit;
  const int16_t b = SeedTrailOf(unit, "B", TrailPoints(2));
  ASSERT_GE(SeedTrailOf(unit, "C", TrailPoints(2)), 0);
  ASSERT_GE(SeedTrailOf(unit, "D", TrailPoints(2)), 0);
  ASSERT_TRUE(StoreTrailState(unit, b));
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenTrails(unit));
  // Down to the list (on the recorded "B"), then to "D".
  PressKeys(unit, {tUnitRun::kDown, tUnitRun::kDown, tUnitRun::kDown});
  ASSERT_EQ(ProbeFront(unit).Control(kList)->selected, 2);
  PressKeys(unit, {tUnitRun::kEnter});
  tWindowProbe p = ProbeFront(unit);
  ASSERT_EQ(p.id, kTrailPropertiesId);
  EXPECT_EQ(p.Control(kNameField)->text, "D");
  ASSERT_TRUE(WriteField(unit, kNameField, "A"));
  PressKeys(unit, {tUnitRun::kExit});
  ASSERT_TRUE(unit.RunUntil(5, [&] { return ProbeFront(unit).id == kTrailsId; }));
  unit.Settle();
  const tWindowProbe t = ProbeFront(unit);
  EXPECT_EQ(Column(t, kList, 1), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(t.Control(kList)->selected, 0);
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace trails_list_test
}  // namespace screens_kit
