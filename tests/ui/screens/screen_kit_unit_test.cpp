// The screen test kit and the shared screen layer on the whole unit: the
// front-window probe on a menu and on the layer's message boxes, with the
// scripted and the real DataSearch; the scripted search's replies through
// the real find runner; the Database observer; the steered clock; the
// store across a restart; fixes and the snapshots; the map page helpers;
// and the lock order of a window that takes the snapshots while the
// EventGenerator broadcasts.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <new>

#include "host/model_table.h"
#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "kernel/task.h"
#include "ui/screens/kit/screen_kit.h"
#include "map/database_service.h"
#include "map/map_database.h"
#include "navigation/event_generator.h"
#include "search/data_search_messages.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_manager.h"
#include "ui/framework/window_id.h"
#include "map/map_settings.h"
#include "ui/screens/common/map_page_helpers.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/common/snapshots.h"

namespace screens_kit {
namespace {

using app::testing::tUnitRun;
using navigation::tFindChannel;

enum class tSearchOption { kScripted, kReal };

// The libraries put on the card (0 with the scripted search).
int Prepare(tUnitRun& unit, tSearchOption option) {
  if (option == tSearchOption::kScripted) {
    UseScriptedSearch(unit);
    return 0;
  }
  return PutScenariosOnCard(unit, ScreenScenarios());
}

// With the real search the map database has loaded every library of the
// card once the unit is up.
int LoadedLibraries(tUnitRun& unit) {
  int16_t count = -1;
  RunOnUnitTask(unit, [&count] { count = map::gMapDatabase->GetLibraryCount(); });
  return count;
}

// The recording opener over the front window, opened on a task.
tRecordingOpener* OpenRecorder(tUnitRun& unit, std::vector<int32_t> types = {}) {
  tRecordingOpener* opener = nullptr;
  RunOnUnitTask(unit, [&] { opener = tRecordingOpener::Open(types); });
  unit.Settle();
  return opener;
}

bool Answered(tRecordingOpener* opener, const std::string& what, int32_t value) {
  for (const tRecordedAnswer& a : opener->Answers()) {
    if (a.what == what && a.value == value) return true;
  }
  return false;
}

// A unit on the scripted search, started (its navigation running when
// asked for), with the recording opener over its page listening to types.
tRecordingOpener* StartScripted(tUnitRun& unit, std::vector<int32_t> types = {},
                                bool navigation = false) {
  UseScriptedSearch(unit);
  if (!unit.Start()) return nullptr;
  if (navigation && !app::testing::AwaitNavigationStart(unit)) return nullptr;
  return OpenRecorder(unit, std::move(types));
}

// The top window's first control enabled or not, its second shown or not.
bool SetTopButtons(tUnitRun& unit, bool firstEnabled, bool secondShown) {
  return RunOnUnitTask(unit, [=] {
    tMutexGuard ui(ui::framework::gPageManager->UiLock());
    int16_t depth = 0;
    kernel::tHandleTargetPtr hold;
    ui::framework::tDialog* window = app::testing::HoldFrontWindow(depth, hold);
    if (!window || depth == 0) return;
    tMutexGuard own(*window->Lock());
    window->ControlAt(0)->SetEnabled(firstEnabled);
    window->ControlAt(1)->SetVisible(secondShown);
  });
}

class ScreenKitProbe : public ::testing::TestWithParam<tSearchOption> {};

// The Find Menu (a menu window) as the probe reads it.
TEST_P(ScreenKitProbe, ReadsAMenuWindow) {
  tUnitRun unit;
  const int libraries = Prepare(unit, GetParam());
  ASSERT_GE(libraries, 0);
  ASSERT_TRUE(unit.Start());
  EXPECT_TRUE(unit.RunUntil(10, [&] { return LoadedLibraries(unit) == libraries; }));
  unit.Press(tUnitRun::kWaypoint);
  ASSERT_TRUE(unit.Settle());
  const tWindowProbe menu = ProbeFront(unit);
  ASSERT_TRUE(menu.present);
  EXPECT_EQ(menu.kind, ui::framework::kMenuWindowId.kind);
  EXPECT_EQ(menu.id, ui::framework::kMenuWindowId.id);
  EXPECT_EQ(menu.title, "Find Menu");
  EXPECT_EQ(menu.title, app::testing::MenuTitle());
  EXPECT_GE(menu.stackDepth, 1);
  EXPECT_FALSE(menu.messageBox);
  unit.Press(tUnitRun::kExit);
  ASSERT_TRUE(unit.Settle());
  EXPECT_NE(ProbeFront(unit).id, ui::framework::kMenuWindowId.id);
  EXPECT_EQ(unit.Close(), 0);
}

// A question box: its title, picture, buttons and focus; a hidden and a
// disabled button read as such; ENT answers the opener with "Yes" (1) on
// the task the compositor runs the box on.
TEST_P(ScreenKitProbe, ReadsAQuestionBoxAndItsAnswer) {
  tUnitRun unit;
  ASSERT_GE(Prepare(unit, GetParam()), 0);
  ASSERT_TRUE(unit.Start());
  tRecordingOpener* opener = OpenRecorder(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(RunOnUnitTask(unit, [opener] {
    tMutexGuard guard(*opener->Lock());
    ui::screens::common::ShowQuestionBox(*opener, tString::FromText("Delete it?"));
  }));
  ASSERT_TRUE(unit.Settle());
  tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Question");
  EXPECT_EQ(box.boxText, "Delete it?");
  EXPECT_EQ(box.picture, ui::framework::tMessageBox::kQuestionIcon);
  EXPECT_TRUE(box.exitCloses);
  EXPECT_EQ(box.timeoutMs, 0);
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(box.focusedButton, 1);
  ASSERT_EQ(box.controls.size(), 2u);
  EXPECT_TRUE(box.controls[0].focused);
  EXPECT_FALSE(box.controls[1].focused);
  for (const tControlProbe& c : box.controls) {
    EXPECT_EQ(c.kind, ui::controls::kKindButton);
    EXPECT_TRUE(c.visible);
    EXPECT_TRUE(c.enabled);
  }

  // The probe tells hidden and disabled controls apart.
  ASSERT_TRUE(SetTopButtons(unit, false, false));
  box = ProbeFront(unit);
  ASSERT_EQ(box.controls.size(), 2u);
  EXPECT_FALSE(box.controls[0].enabled);
  EXPECT_TRUE(box.controls[0].visible);
  EXPECT_FALSE(box.controls[1].visible);
  ASSERT_TRUE(SetTopButtons(unit, true, true));

  unit.Press(tUnitRun::kEnter);
  ASSERT_TRUE(unit.Settle());
  EXPECT_FALSE(ProbeFront(unit).messageBox);
  const std::vector<tRecordedAnswer> answers = opener->Answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].what, "child");
  EXPECT_EQ(answers[0].value, ui::screens::common::kAnswerYes);
  EXPECT_FALSE(answers[0].task.empty());
  EXPECT_EQ(unit.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothSearches, ScreenKitProbe,
                         ::testing::Values(tSearchOption::kScripted, tSearchOption::kReal));

struct tBoxShapeCase {
  const char* name;
  bool (*show)(ui::framework::tDialog& parent, const tString& text);
  const char* title;
  int32_t picture;
  bool exitCloses;
  std::vector<std::string> buttons;
  int focused;
};

bool ShowError(ui::framework::tDialog& p, const tString& t) {
  return ui::screens::common::ShowErrorBox(p, t);
}
bool ShowNotice(ui::framework::tDialog& p, const tString& t) {
  return ui::screens::common::ShowNoticeBox(p, t, 3000);
}
bool ShowWarning(ui::framework::tDialog& p, const tString& t) {
  return ui::screens::common::ShowWarningBox(p, t);
}
bool ShowWorking(ui::framework::tDialog& p, const tString& t) {
  return ui::screens::common::ShowWorkingBox(p, t);
}

TEST(ScreenKit, TheLayersBoxShapes) {
  const tBoxShapeCase cases[] = {
      {"error", &ShowError, "Error", 71, true, {}, 0},
      {"notice", &ShowNotice, "Notice", 70, true, {}, 0},
      {"warning", &ShowWarning, "Warning", 72, true, {"Yes", "No"}, 2},
      {"working", &ShowWorking, "Working...", 70, false, {}, 0},
  };
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  for (const tBoxShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(RunOnUnitTask(unit, [&c, opener] {
      tMutexGuard guard(*opener->Lock());
      c.show(*opener, tString::FromText("Text"));
    }));
    ASSERT_TRUE(unit.Settle());
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, c.title);
    EXPECT_EQ(box.picture, c.picture);
    EXPECT_EQ(box.exitCloses, c.exitCloses);
    EXPECT_EQ(box.buttons, c.buttons);
    EXPECT_EQ(box.focusedButton, c.focused);
    // The working box does not go on EXIT: its owner takes it down.
    ASSERT_TRUE(RunOnUnitTask(unit, [] { ui::screens::common::CloseWorkingBox(); }));
    ASSERT_TRUE(unit.Settle());
    EXPECT_FALSE(ProbeFront(unit).messageBox);
  }
  EXPECT_EQ(unit.Close(), 0);
}

// The unbound opener entries answer with the click and open nothing.
TEST(ScreenKit, AnUnboundOpenerEntryOpensNothing) {
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  bool opened = true;
  // Every entry unbound for the call: the bound ones open their dialogs.
  ASSERT_TRUE(RunOnUnitTask(unit, [&opened, opener] {
    tMutexGuard guard(*opener->Lock());
    const ui::screens::common::tScreenOpener bound = ui::screens::common::BoundScreenOpener();
    ui::screens::common::BindScreenOpener({});
    opened = ui::screens::common::OpenSelectPoint(*opener, ui::framework::tDialogRequest(), 0);
    ui::screens::common::BindScreenOpener(bound);
  }));
  EXPECT_FALSE(opened);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  EXPECT_EQ(unit.Close(), 0);
}

// The steered clock runs a notice's 5000 ms out without waiting for them.
TEST(ScreenKit, TheSteeredClockClosesATimedNotice) {
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(RunOnUnitTask(unit, [opener] {
    tMutexGuard guard(*opener->Lock());
    ui::screens::common::ShowNoticeBox(*opener, tString::FromText("Saved"), 5000);
  }));
  ASSERT_TRUE(unit.Settle());
  ASSERT_TRUE(ProbeFront(unit).messageBox);
  ASSERT_TRUE(unit.AdvanceClock(4000));
  EXPECT_TRUE(ProbeFront(unit).messageBox);
  ASSERT_TRUE(unit.AdvanceClock(1200));
  EXPECT_TRUE(unit.RunUntil(5, [&] { return !ProbeFront(unit).messageBox; }));
  EXPECT_EQ(unit.Close(), 0);
}

// The scripted DataSearch answers the runner's nearest request: the reply
// reaches a window registered for event 22; a reply under an older sequence
// is dropped; "never" leaves the request pending.
TEST(ScreenKit, ScriptedNearestRepliesGoThroughTheRealFindRunner) {
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit, {kSystemEventNearest}, true);
  ASSERT_NE(opener, nullptr);
  auto ask = [&unit] {
    return RunOnUnitTask(unit, [] {
      auto* arguments = new (std::nothrow) search::tFindNearestWaypointsRequest();
      if (!arguments) return;
      arguments->payload.maxRows = 50;
      navigation::gEventGenerator->Finds().RequestNearest(tSharedObjectRef(arguments));
    });
  };
  auto pending = [&unit] {
    bool out = false;
    RunOnUnitTask(unit, [&out] { out = navigation::gEventGenerator->Finds().IsPending(tFindChannel::kNearest, 0); });
    return out;
  };

  Script().Reply(search::kFindNearestWaypoints, tReplyMode::kAtOnce);
  ASSERT_TRUE(ask());
  ASSERT_TRUE(unit.RunUntil(10, [&] { return Answered(opener, "event", kSystemEventNearest); }));
  EXPECT_FALSE(pending());
  const std::vector<tRecordedCommand> asked = Script().CommandsOf(search::kFindNearestWaypoints);
  ASSERT_EQ(asked.size(), 1u);
  const auto* request = dynamic_cast<const search::tFindNearestWaypointsRequest*>(asked[0].request.Get());
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->payload.maxRows, 50);

  const size_t before = opener->Answers().size();
  Script().Reply(search::kFindNearestWaypoints, tReplyMode::kOlderSequence);
  ASSERT_TRUE(ask());
  ASSERT_TRUE(unit.RunUntil(10, [] { return Script().CommandsOf(search::kFindNearestWaypoints).size() == 2; }));
  ASSERT_TRUE(unit.AdvanceClock(500));
  EXPECT_TRUE(pending());
  EXPECT_EQ(opener->Answers().size(), before);

  Script().Reply(search::kFindNearestWaypoints, tReplyMode::kNever);
  ASSERT_TRUE(ask());
  ASSERT_TRUE(unit.RunUntil(10, [] { return Script().CommandsOf(search::kFindNearestWaypoints).size() == 3; }));
  ASSERT_TRUE(unit.AdvanceClock(500));
  EXPECT_TRUE(pending());
  EXPECT_EQ(opener->Answers().size(), before);
  EXPECT_EQ(unit.Close(), 0);
}

TEST(ScreenKit, TheObserverSeesARescanServed) {
  tUnitRun unit;
  UseScriptedSearch(unit);
  ASSERT_TRUE(unit.Start());
  tDatabaseWatch watch;
  ASSERT_TRUE(RunOnUnitTask(unit, [] { map::tDatabaseClient().RescanCategories(); }));
  EXPECT_TRUE(unit.RunUntil(10, [&] { return watch.CountOf(map::kRescanCategoriesCode) == 1; }));
  EXPECT_EQ(watch.CountOf(map::kReloadMapsCode), 0);
  EXPECT_EQ(unit.Close(), 0);
}

// Waypoints of the three kinds, an icon, a route and a trail seeded before
// the start are there after a run and a power-off.
TEST(ScreenKit, ASeededStoreSurvivesARestart) {
  tUnitRun unit;
  const std::vector<int16_t> slots =
      SeedWaypoints(unit, {{"CAMP", {4400000, -8000000}, 0}, {"", {4400100, -8000000}, 1},
                           {"EXIT 12", {4400200, -8000000}, 2}});
  ASSERT_EQ(slots.size(), 3u);
  ASSERT_EQ(SeedIcons(unit, {{4400300, -8000000}}, 7).size(), 1u);
  ASSERT_GE(SeedRoute(unit, "TO CAMP", slots), 0);
  ASSERT_GE(SeedTrail(unit, "WALK", {{4400000, -8000000}, {4400050, -8000050}}), 0);
  const tStoreCounts seeded = ReadStoreCounts(unit);
  EXPECT_EQ(seeded.waypoints, 3);
  EXPECT_EQ(seeded.trails, 1);
  ASSERT_TRUE(unit.Start());
  EXPECT_EQ(unit.Close(), 0);
  const tStoreCounts counts = ReadStoreCounts(unit);
  EXPECT_EQ(counts.waypoints, 3);
  EXPECT_EQ(counts.icons, 1);
  EXPECT_EQ(counts.routes, 1);
  // The run adds the trail it records to the one seeded.
  EXPECT_GE(counts.trails, 1);
  const std::vector<std::string> names = ReadWaypointNames(unit);
  EXPECT_NE(std::find(names.begin(), names.end(), "CAMP"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "EXIT 12"), names.end());
}

TEST(ScreenKit, FullStores) {
  tUnitRun unit;
  FillWaypoints(unit);
  FillRoutes(unit);
  FillTrails(unit);
  const tStoreCounts counts = ReadStoreCounts(unit);
  EXPECT_EQ(counts.waypoints, 1000);
  EXPECT_EQ(counts.routes, 100);
  EXPECT_EQ(counts.trails, 100);
}

// The model a test asks for is the one the unit picks by that name.
TEST(ScreenKit, ModelsByFamilyAndFeatureWords) {
  for (int32_t family = 0; family <= 4; ++family) {
    const std::string name = ModelWith(family);
    if (name.empty()) continue;
    const int row = host::FindModelRow(host::kModelTable, host::ModelCount(), name.c_str());
    ASSERT_GE(row, 0) << name;
    EXPECT_EQ(host::kModelTable[row].Family, family) << name;
  }
  EXPECT_FALSE(ModelWith(4).empty());
  EXPECT_EQ(ModelWith(99), "");
}

// On a model whose page ring sits in layout group 2 the helpers show the
// map page there; elsewhere in group 1.
TEST(ScreenKit, TheMapPageGroupFollowsTheModel) {
  std::string ringInGroup2;
  std::string ringInGroup1;
  for (int32_t family = 0; family <= 4; ++family) {
    if (ringInGroup2.empty()) ringInGroup2 = ModelWith(family, -1, 1);
    if (ringInGroup1.empty()) ringInGroup1 = ModelWith(family, -1, 0);
  }
  ASSERT_FALSE(ringInGroup2.empty());
  ASSERT_FALSE(ringInGroup1.empty());
  host::SetProgramFileName(ringInGroup2.c_str());
  EXPECT_EQ(ui::screens::common::MapPageIdPair().group, 2);
  EXPECT_EQ(ui::screens::common::MapPageIdPair().layout, 0);
  host::SetProgramFileName(ringInGroup1.c_str());
  EXPECT_EQ(ui::screens::common::MapPageIdPair().group, 1);
  host::SetProgramFileName("");
}

// A published fix reaches the navigation state: event 9 comes and the
// snapshots give it back.
TEST(ScreenKit, APublishedFixArrivesAsEventNineAndInTheSnapshots) {
  tUnitRun unit;
  const double latitude = 0.7;
  const double longitude = -1.2;
  ASSERT_TRUE(SeedLastPosition(unit, {latitude, longitude}));
  tRecordingOpener* opener = StartScripted(unit, {kSystemEventPositionFix}, true);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(PublishFix(unit, latitude, longitude, 1234.0));
  ASSERT_TRUE(unit.RunUntil(10, [&] { return Answered(opener, "event", kSystemEventPositionFix); }));
  ui::screens::common::tFixSnapshot fix;
  ASSERT_TRUE(RunOnUnitTask(unit, [&fix] { fix = ui::screens::common::FixSnapshot(); }));
  EXPECT_TRUE(fix.valid);
  EXPECT_TRUE(fix.altitudeValid);
  EXPECT_NEAR(fix.latitude, latitude, 1e-6);
  EXPECT_NEAR(fix.longitude, longitude, 1e-6);

  ASSERT_TRUE(SetMapCursor(unit, true, {4400000, -8000000}, 1));
  ui::screens::common::tMapCursorSnapshot cursor;
  ASSERT_TRUE(
      RunOnUnitTask(unit, [&cursor] { cursor = ui::screens::common::MapCursorSnapshot(); }));
  EXPECT_TRUE(cursor.active);
  EXPECT_EQ(cursor.position, (tMercatorPos{4400000, -8000000}));
  EXPECT_EQ(cursor.page, 1);
  EXPECT_EQ(unit.Close(), 0);
}

// The map page helpers write record 29 as the map page reads it.
TEST(ScreenKit, TheMapPageHelpersSetRecord29) {
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit, {kSystemEventUserData});
  ASSERT_NE(opener, nullptr);
  const tMercatorPos place{4400000, -8000000};
  map::tMapPageSettings shown;
  ASSERT_TRUE(RunOnUnitTask(unit, [&] {
    ui::screens::common::ShowPositionOnMapPage(1, place, true);
    map::LoadMapPageSettings(1, shown);
  }));
  EXPECT_TRUE(unit.RunUntil(10, [&] { return Answered(opener, "event", kSystemEventUserData); }));
  EXPECT_TRUE(shown.cursorUp);
  EXPECT_EQ(shown.cursorPos, place);
  EXPECT_EQ(shown.centrePos, place);
  EXPECT_LE(shown.range, ui::screens::common::kShowPositionRange);

  map::tMapPageSettings before;
  map::tMapPageSettings mode;
  const tMercatorPos centre{4401000, -8001000};
  ASSERT_TRUE(RunOnUnitTask(unit, [&] {
    map::LoadMapPageSettings(0, before);
    ui::screens::common::EnterMapMode(map::kMapModeRoute, 3, 2, &centre);
    map::LoadMapPageSettings(0, mode);
  }));
  EXPECT_EQ(mode.mode, map::kMapModeRoute);
  EXPECT_EQ(mode.routeIndex, 3);
  EXPECT_EQ(mode.routeInsertIndex, 2);
  EXPECT_EQ(mode.savedRange, before.range);
  EXPECT_EQ(mode.savedCursorPos, before.cursorPos);
  EXPECT_EQ(mode.savedCentrePos, before.centrePos);
  EXPECT_EQ(mode.centrePos, centre);
  EXPECT_EQ(mode.returnWindow[0], 1);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(ui::screens::common::MapPageIdPair().group, 1);
  EXPECT_EQ(unit.Close(), 0);
}

// A window that holds its own lock and takes every snapshot, again and
// again, while the EventGenerator broadcasts to it (the blink clock and
// fixes): no deadlock, and the lock-order record sees no inversion.
TEST(ScreenKit, SnapshotsUnderTheWindowLockDuringBroadcastsNeverDeadlock) {
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit, {kSystemEventBlink, kSystemEventPositionFix}, true);
  ASSERT_NE(opener, nullptr);
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(PublishFix(unit, 0.7, -1.2 + round * 1e-4, 100.0));
    ASSERT_TRUE(RunOnUnitTask(unit, [opener] {
      for (int i = 0; i < 10; ++i) {
        tMutexGuard guard(*opener->Lock());
        ui::screens::common::MapCursorSnapshot();
        ui::screens::common::FixSnapshot();
        ui::screens::common::ClockSnapshot();
        ui::screens::common::RouteTimingSnapshot();
        ui::screens::common::NavigationTargetSnapshot();
        TaskDelay(100);
      }
    }));
  }
  EXPECT_TRUE(unit.RunUntil(10, [&] { return Answered(opener, "event", kSystemEventBlink); }));
  EXPECT_TRUE(Answered(opener, "event", kSystemEventPositionFix));
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace screens_kit
