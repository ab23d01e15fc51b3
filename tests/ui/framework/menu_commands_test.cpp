// The menu entry window and the menu's commands, on a page manager that
// builds real entries, with the later subsystems played by a recording
// fake of the menu's services.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "page_manager_fixture.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/menu_dialog.h"
#include "ui/framework/menu_entry_dialog.h"
#include "ui/framework/menu_items.h"
#include "ui/framework/menu_services.h"
#include "ui/framework/message_box.h"

using namespace ui::framework;

namespace {

// The later subsystems: flags by (setting, pane), routes and waypoints in
// slots, and a log of what was asked.
class tRecordingServices : public tMenuServices {
 public:
  // The points are waypoint slots in route order, not positions, so a point has to be looked up in
  // waypoints to learn where it lies.
  struct tRoute {
    tString name;
    std::vector<int16_t> points;
  };
  struct tWaypoint {
    tMercatorPos position;
    uint8_t flags = 0;
  };

  bool IsNavigating() override { return navigating; }
  void ReadSelection(tMenuSelection& s) override { s = selection; }
  // A negative targetRoute stands for no route; the slot is written in both cases, so callers must
  // go by the return value.
  bool NavigationTargetRoute(int16_t& slot) override {
    slot = targetRoute;
    return targetRoute >= 0;
  }
  int16_t ActiveMapPane() override { return pane; }
  bool MapCursorShown() override { return cursor; }
  void GoToCursor() override { log.push_back("go to cursor"); }
  void CancelNavigation() override { log.push_back("cancel navigation"); }
  void FollowRoute(int16_t route) override { log.push_back("follow " + std::to_string(route)); }
  void ResetEventGenerator() override { log.push_back("reset events"); }
  void PostSystemEvent(int32_t type) override { log.push_back("event " + std::to_string(type)); }
  void OnRouteDeleted(int16_t) override {}
  void OnWaypointDeleted(int16_t) override {}
  // Only logs the request and says whether it could be made. The points come later, through
  // RouteFromTrailResult, once a test has set result and resultReady.
  bool RequestRouteFromTrail(int16_t trail) override {
    log.push_back("route from trail " + std::to_string(trail));
    return searchAnswers;
  }
  bool RouteFromTrailResult(std::vector<tMercatorPos>& points) override {
    points = result;
    return resultReady;
  }
  // A flag that was never set is inserted as false, so every setting starts out off in both panes.
  bool LoadSetting(tMenuSetting s, int16_t p) override { return flags[{s, p}]; }
  void SaveSetting(tMenuSetting s, int16_t p, bool on) override { flags[{s, p}] = on; }
  void LoadGpsPower(tGpsPowerSettings& s) override { s = power; }
  void SaveGpsPower(const tGpsPowerSettings& s) override { power = s; }
  void DeleteSettingsRecord(int32_t id) override {
    deletedRecords.push_back(id);
    // Drops the record from the fixture's settings store as well, when one is attached, so that
    // later reads find it gone and fall back to defaults.
    if (settings) settings->records.erase({id, 0});
  }
  void DeleteAllMapCategories() override { log.push_back("delete categories"); }
  void ReloadMaps() override { log.push_back("reload maps"); }
  bool OpenScreen(tMenuScreen screen, tDialog&, int32_t value, int32_t, const tString&) override {
    // Logs the screen's number and the value, so "screen 0 12" is screen 0 opened for item 12; the
    // other arguments leave no trace.
    log.push_back("screen " + std::to_string(static_cast<int>(screen)) + " " +
                  std::to_string(value));
    return true;
  }
  int16_t ActiveTrail() override { return activeTrail; }
  void DeleteTrail(int16_t slot) override { log.push_back("delete trail " + std::to_string(slot)); }
  void SaveActiveTrail(int16_t slot) override { activeTrail = slot; }
  int16_t RouteCount() override { return static_cast<int16_t>(routes.size()); }
  int16_t RouteSlotAt(int16_t n) override {
    // The map has no index, so the iterator is walked n steps. n must lie below RouteCount(),
    // since the end of the map has no slot to give.
    auto it = routes.begin();
    std::advance(it, n);
    return it->first;
  }
  tString RouteName(int16_t slot) override { return routes[slot].name; }
  int16_t RoutePointCount(int16_t slot) override {
    return static_cast<int16_t>(routes[slot].points.size());
  }
  bool RoutePointWaypoint(int16_t route, int16_t point, int16_t& waypoint,
                          uint8_t& f) override {
    // The point must lie inside the route: the vector is indexed without a check, and the answer
    // is always true.
    waypoint = routes[route].points[static_cast<size_t>(point)];
    f = waypoints[waypoint].flags;
    return true;
  }
  // Erases the route alone. Its waypoints stay until they are deleted one by one, which is how the
  // trail tests can count what a command left behind.
  void DeleteRoute(int16_t slot) override { routes.erase(slot); }
  void DeleteWaypoint(int16_t slot) override { waypoints.erase(slot); }
  int32_t AddRoute(int16_t& slot) override {
    // Takes the lowest free slot: with slots 0 and 2 in use the new route gets 1. A slot freed by
    // DeleteRoute is thus used again.
    slot = 0;
    while (routes.count(slot)) ++slot;
    // The bare subscript stores an empty route, which is what marks the slot as taken.
    routes[slot];
    return kMenuStoreOk;
  }
  void SetRouteName(int16_t slot, const tString& name) override { routes[slot].name = name; }
  int32_t InsertRoutePoint(int16_t route, int16_t position, int16_t waypoint) override {
    std::vector<int16_t>& points = routes[route].points;
    // A position equal to the size appends. Anything beyond that, or a route already at its limit,
    // is refused with the points unchanged.
    if (position > static_cast<int16_t>(points.size()) ||
        static_cast<int16_t>(points.size()) >= routePointLimit) {
      return kMenuStoreNoSlot;
    }
    points.insert(points.begin() + position, waypoint);
    return kMenuStoreOk;
  }
  int32_t AddWaypoint(const tMercatorPos& position, const tString&, int32_t, uint32_t, int32_t,
                      uint8_t f, int16_t& slot) override {
    // Compares the number stored with the limit, so a limit of 1 lets the first waypoint in and
    // refuses the second, without touching the slot.
    if (static_cast<int32_t>(waypoints.size()) >= waypointLimit) return kMenuStoreNoSlot;
    slot = 0;
    while (waypoints.count(slot)) ++slot;
    waypoints[slot] = tWaypoint{position, f};
    return kMenuStoreOk;
  }
  bool FindHomeWaypoint(int32_t, int16_t& slot) override {
    slot = home;
    return home >= 0;
  }
  int32_t GetLayoutValue(int32_t, int32_t, int16_t& selected) override {
    selected = layoutValue;
    return 0;
  }
  void SetLayoutValue(int32_t, int32_t, int16_t selected) override { layoutValue = selected; }

  bool& Flag(tMenuSetting s, int16_t p) { return flags[{s, p}]; }

  // A stored route of the given name over new waypoints of the flags.
  int16_t StoreRoute(const char* name, const std::vector<uint8_t>& pointFlags) {
    int16_t route = -1;
    AddRoute(route);
    routes[route].name = tString::FromText(name);
    for (uint8_t f : pointFlags) {
      int16_t w = -1;
      AddWaypoint(tMercatorPos{}, tString(), 0, 0, 0, f, w);
      // Appended directly and not through InsertRoutePoint, so routePointLimit does not hold for
      // routes a test sets up this way.
      routes[route].points.push_back(w);
    }
    return route;
  }

  bool navigating = false;
  int16_t targetRoute = -1;
  int16_t pane = 0;
  bool cursor = false;
  int16_t home = -1;
  int16_t layoutValue = 0;
  // Any trail but 0 would do to show that commands pass on this slot; it turns up in the logs as
  // "delete trail 3" and "route from trail 3".
  int16_t activeTrail = 3;
  tMenuSelection selection;
  std::map<std::pair<tMenuSetting, int16_t>, bool> flags;
  tGpsPowerSettings power;
  std::vector<int32_t> deletedRecords;
  // Not owned. Assigning a fresh tRecordingServices to the member sets it back to null, so tests
  // that need it must attach the store again.
  tFakeSettingsStore* settings = nullptr;
  std::vector<std::string> log;
  std::map<int16_t, tRoute> routes;
  std::map<int16_t, tWaypoint> waypoints;
  // The two limits are far above what the tests store; a test lowers one of them to make the store
  // refuse at a chosen point.
  int32_t waypointLimit = 1000;
  int16_t routePointLimit = 100;
  std::vector<tMercatorPos> result;
  bool resultReady = false;
  bool searchAnswers = true;
};

// Easting and northing differ in sign, so a point is known by its easting alone and swapped
// coordinates would show.
tMercatorPos At(int32_t x) {
  tMercatorPos p;
  p.easting = x;
  p.northing = -x;
  return p;
}

// Puts the recording services behind the menu's commands for the length of one test. Tests drive
// entries with events, then compare three things: the compositor's requests from Seen(), the
// services' log, and the state of the stores.
class MenuCommandsTest : public PageManagerTest {
 protected:
  void SetUp() override {
    PageManagerTest::SetUp();
    // Real entries: the built-in factory.
    manager_ = std::make_unique<tPageManager>();
    BindMenuItems();
    SetMenuServices(&services_);
    // The services and the page manager must share one settings store, or a record deleted by a
    // command would still be read by the manager.
    services_.settings = &settings_;
    UseModel("Trail200", tPageSettings{0, 0, 0, 0, kLandMode});
  }
  void TearDown() override {
    // The global pointer leads to a member of this fixture, so it is cleared before the fixture
    // goes away.
    SetMenuServices(nullptr);
    PageManagerTest::TearDown();
  }
  void UseModel(const char* model, const tPageSettings& settings) {
    // The name comes first because the model is read from it: the default layouts built below
    // depend on both the model and the saved settings.
    host::SetProgramFileName(model);
    manager_->SaveSettings(settings);
    manager_->BuildDefaultLayouts(true);
    layouts_.SetCurrentLayout(kMainLayoutGroup, 0);
    // Takes the requests that the rebuild caused, so they do not mix with those of the command
    // under test.
    Requests();
  }
  // An entry made as the menu window makes its rows, and opened.
  tWindowRef Entry(int32_t id) {
    tWindowRef ref;
    tWindowFlags flags;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(manager_->CreateWindow(surface_, {kMenuEntryWindowKind, id}, kMenuRowX, 16,
                                     kMenuRowWidth, kMenuRowHeight, 0, tMailAddress{3, 1},
                                     kPageMenuEntryParams, ref, flags),
              kCreateOk);
    manager_->DispatchEvent(ref, kEventOpen);
    return ref;
  }
  static tMenuEntryDialog& E(const tWindowRef& ref) { return As<tMenuEntryDialog>(ref); }
  // The compositor's requests, message boxes opened and described by their
  // title and text.
  tLog Seen() {
    tLog seen = SeenWithRepeats();
    // An opened box has the compositor repeat its arrows.
    std::erase(seen, "repeat");
    return seen;
  }
  tLog SeenWithRepeats() {
    return TakeAll(compositor_, [this](const tMessage& m) {
      // Every pushed window is taken to be a message box. Opening it here is part of the
      // description, as the title and text are read from the opened box.
      if (auto* push = dynamic_cast<const tPushWindowMessage*>(&m)) {
        manager_->DispatchEvent(push->ref, kEventOpen);
        auto& box = As<tMessageBox>(push->ref);
        std::string text = box.Text().ToUtf8();
        // Line breaks in the text become spaces, so the expected strings can be written as one
        // line.
        for (char& c : text) {
          if (c == '\n') c = ' ';
        }
        return "box " + box.Title().ToUtf8() + ": " + text;
      }
      if (auto* r = dynamic_cast<const tSaveLanguageSettingMessage*>(&m)) {
        return "language " + std::to_string(r->value);
      }
      if (m.code == kRefreshCode) return std::string("refresh");
      if (m.code == kSetKeyRepeatCode) return std::string("repeat");
      if (m.code == kSavePopupHelpSettingCode) return std::string("popup help");
      return DescribePageRequest(m);
    });
  }
  // A command chosen with ENT as the menu window passes it on.
  void Choose(const tWindowRef& ref) {
    // The release comes before the press, the reverse of a real keystroke. The entry is therefore
    // left with its key held down, which matters to a test that sends another press right after.
    manager_->DispatchEvent(ref, kEventEnterRelease);
    manager_->DispatchEvent(ref, kEventEnterPress);
  }
  bool PopupHelpStored() {
    bool on = false;
    // Reads the stored setting through a client of its own, not from the check box, so tests can
    // compare what is stored with what is shown.
    tGroupManagerClient().LoadPopupHelpSetting(on);
    return on;
  }

  tRecordingServices services_;
};

// ---- the entry window ---------------------------------------------------------------

TEST_F(MenuCommandsTest, EntriesAreOfferedByModelFamilyFeatureWordsModeAndNavigation) {
  const int32_t watched[] = {2046, 2047, 2061, 2062, 2064, 2066, 2071, 2072, 2086, 2088, 2002};
  struct {
    const char* model;
    int32_t mode;
    bool navigating;
    int16_t routeTarget;
    std::set<int32_t> offered;
  } cases[] = {
      {"Trail200", kLandMode, false, -1, {2046, 2047, 2002}},
      {"Trail270", kLandMode, false, -1, {2002}},  // the main-group flag
      {"Aero600", kLandMode, false, -1, {2061, 2002}},
      {"Aero600", kAviationMode, false, -1, {2062, 2072, 2086, 2088, 2002}},
      {"Trail200", kAviationMode, true, -1, {2046, 2047, 2064, 2002}},
      {"Trail200", kLandMode, true, 4, {2046, 2047, 2064, 2071, 2002}},
  };
  // The rows differ so that causes can be told apart: navigating adds 2064 to the Trail200 set,
  // and following route 4 adds 2071 on top. On Aero600 aviation mode swaps 2061 for four other
  // items. Comparing whole sets catches an extra item as well as a missing one.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.mode));
    // IsMenuItemOffered is given no model, so the program's file name has to be set before each
    // case.
    host::SetProgramFileName(c.model);
    services_.navigating = c.navigating;
    services_.targetRoute = c.routeTarget;
    std::set<int32_t> offered;
    tPageSettings settings;
    settings.operatingMode = c.mode;
    for (int32_t id : watched) {
      if (IsMenuItemOffered(id, settings)) offered.insert(id);
    }
    EXPECT_EQ(offered, c.offered);
  }
  // A hidden entry is refused by the page manager, and so shows no row.
  host::SetProgramFileName("Trail200");
  tWindowRef ref;
  tWindowFlags flags;
  // Item 2066 is in none of the sets above, which makes it a fitting entry to be refused.
  EXPECT_EQ(manager_->CreateWindow(surface_, {kMenuEntryWindowKind, 2066}, 0, 0, 10, 10, 0,
                                   tMailAddress{3, 1}, kOpenWindowParams, ref, flags),
            kCreateNoWindow);
  EXPECT_FALSE(ref.HasWindow());
}

TEST_F(MenuCommandsTest, TheMainMenusShowTheRowsTheirModelAndModeAllow) {
  struct {
    const char* model;
    tPageSettings settings;
    int16_t rows;
  } cases[] = {
      {"Trail200", {0, 0, 0, 0, kLandMode}, 11},
      {"Aero600", {0, 0, 0, 0, kAviationMode}, 12},
      {"Aero600", {0, 0, 0, 0, kLandMode}, 11},
      {"Trail200", {1, 0, 0, 0, kLandMode}, 13},
  };
  // The first and last rows differ only in the first settings field, which brings two more rows,
  // 13 instead of 11. The Aero600 rows differ only in the mode, worth one row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    UseModel(c.model, c.settings);
    // The window is opened by its id alone, so the menu it is to show must already be on top of
    // the menu server's stack.
    gMenuServer->PushMenu(kMainMenu);
    tWindowRef menu = Open(kMenuWindowId);
    EXPECT_EQ(As<tMenuDialog>(menu).RowCount(), c.rows);
    // Empties the stack, so that the next case again begins with no menu open.
    gMenuServer->CloseAllMenus();
    Requests();
  }
}

TEST_F(MenuCommandsTest, AnEntryTakesItsTitleKindAndCheckBoxFromItsRecord) {
  struct {
    int32_t id;
    const char* row;
    bool checkBox;
  } cases[] = {
      {2, "Screen...", false},
      {5, "System Setup", false},
      {6, "Popup Help", true},
      {2052, "Use Indoors...", true},
      {2022, "Go To Cursor", false},
  };
  for (const auto& c : cases) {
    tWindowRef ref = Entry(c.id);
    tMenuEntryDialog& e = E(ref);
    EXPECT_EQ(e.RowTitle().ToUtf8(), c.row);
    // An entry without a check box returns null. The assertion is fatal because the lines below
    // rely on the presence being as expected.
    ASSERT_EQ(e.CheckBox() != nullptr, c.checkBox) << c.id;
    if (e.CheckBox()) {
      EXPECT_EQ(e.CheckBox()->Text().ToUtf8(), FindMenuItem(c.id)->text->title[0]);
    }
    EXPECT_EQ(e.Help().ToUtf8(), FindMenuItem(c.id)->text->help[0]);
  }
  // In the eighth language the texts come from bank 1.
  tWindowRef ref;
  tWindowFlags flags;
  // The language index counts from 0, so 7 is the eighth language. Entry() passes 0, which is why
  // this window is made by hand.
  ASSERT_EQ(manager_->CreateWindow(surface_, {kMenuEntryWindowKind, 2}, 0, 0, 170, 17, 7,
                                   tMailAddress{3, 1}, kOpenWindowParams, ref, flags),
            kCreateOk);
  manager_->DispatchEvent(ref, kEventOpen);
  EXPECT_EQ(E(ref).RowTitle().ToUtf8(),
            UiTextIn(FindMenuItem(2)->text->title, 7).ToUtf8() + "...");
}

TEST_F(MenuCommandsTest, ACheckBoxTogglesWithEnterOnlyAndLeftAndRightJustClick) {
  tWindowRef ref = Entry(6);
  tMenuEntryDialog& e = E(ref);
  ASSERT_TRUE(PopupHelpStored());  // the default
  ASSERT_TRUE(e.CheckBox()->IsChecked());
  Seen();
  // The steps share one entry, so each starts from the state the last one left: stored on, on,
  // off, then on again.
  struct {
    int32_t press;
    bool stored;
    tLog seen;
  } steps[] = {
      {kEventLeftPress, true, {"click"}},
      {kEventRightPress, true, {"click"}},
      {kEventEnterRelease, false, {"popup help", "update"}},  // ENT as the menu passes it
      {kEventEnterRelease, true, {"popup help", "update"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.press);
    manager_->DispatchEvent(ref, s.press);
    // For left and right the release code is taken to be the press code plus one. The ENT steps
    // start with the release, so their second half is the press.
    manager_->DispatchEvent(ref, s.press == kEventEnterRelease ? kEventEnterPress : s.press + 1);
    EXPECT_EQ(PopupHelpStored(), s.stored);
    EXPECT_EQ(Seen(), s.seen);
    // The check box is compared only after this event, on which the entry reads the stored setting
    // again.
    manager_->DispatchEvent(ref, kEventSettingsChanged);
    EXPECT_EQ(e.CheckBox()->IsChecked(), s.stored);
  }
  // Each toggle committed record 44.
  int commits = 0;
  // The comparison adds 1 for each match. Two ENT steps toggled the setting and the arrow steps
  // did not, hence two commits.
  for (const auto& call : settings_.calls) {
    commits += call.op == tFakeSettingsStore::tOp::kCommit && call.record == kPopupHelpRecord;
  }
  EXPECT_EQ(commits, 2);
}

TEST_F(MenuCommandsTest, ADisabledEntryOnlyClicksAndActionsRunOnTheirKeysHalf) {
  // Nothing is being navigated yet, so there is nothing to cancel and the entry opens disabled.
  tWindowRef cancel = Entry(2021);
  EXPECT_TRUE(E(cancel).IsDisabled());
  Choose(cancel);
  manager_->DispatchEvent(cancel, kEventLeftPress);
  EXPECT_EQ(Seen(), tLog{"click"});  // once per press: the key was not let go in between

  // Navigating now: the settings-changed event looks again.
  services_.navigating = true;
  manager_->DispatchEvent(cancel, kEventSettingsChanged);
  EXPECT_FALSE(E(cancel).IsDisabled());
  Choose(cancel);
  EXPECT_EQ(Seen(), (tLog{"box Warning: Are you sure you want to cancel navigation?", "update"}));

  services_.cursor = true;
  tWindowRef go = Entry(2022);
  manager_->DispatchEvent(go, kEventLeftPress);
  // The log holds this one line and no "cancel navigation": the warning above was only shown, and
  // without an answer its command does not run.
  EXPECT_EQ(services_.log, tLog{"go to cursor"});
  manager_->DispatchEvent(go, kEventLeftRelease);
  // Left acts on its press and right on its release. The count stays at 1 after this press and
  // reaches 2 only with the release below.
  manager_->DispatchEvent(go, kEventRightPress);
  EXPECT_EQ(services_.log.size(), 1u);
  manager_->DispatchEvent(go, kEventRightRelease);
  EXPECT_EQ(services_.log.size(), 2u);
}

TEST_F(MenuCommandsTest, OpeningAnEntryEndsResizeMode) {
  SetResizeMode(true);
  // Creating and opening the entry is enough; its command is not chosen.
  Entry(2);
  EXPECT_FALSE(IsResizeMode());
}

// The keys pressed on the emulator's (headless) window reach a Main Menu of
// real entries: up to "System Setup", into it, down to "Popup Help", whose
// check box ENT turns off and on again.
TEST_F(MenuCommandsTest, AMenuWalkedFromTheWindowsKeysTogglesACheckBox) {
  using namespace host;
  const auto notices = KeysFromWindow({kPcKeyF2, kPcKeyUp, kPcKeyUp, kPcKeyUp, kPcKeyUp,
                                       kPcKeyEnter, kPcKeyDown, kPcKeyDown, kPcKeyDown,
                                       kPcKeyDown, kPcKeyDown, kPcKeyEnter, kPcKeyEnter});
  std::vector<tWindowRef> stack{Open({kPageWindowKind, 0})};
  Requests();
  std::vector<bool> popupHelp;
  // The observer runs as each request is delivered and reads the store at that moment. Read after
  // all the keys, the store would show only the final state and not the off in between.
  DeliverKeys(notices, stack, [&](const std::string& request) {
    if (request == "code " + std::to_string(kSavePopupHelpSettingCode)) {
      popupHelp.push_back(PopupHelpStored());
    }
  });
  // Fatal, because the lines below take the top of the stack to be the setup menu.
  ASSERT_EQ(stack.size(), 3u);  // the page, the Main Menu, the System Setup Menu
  tMenuDialog& setup = As<tMenuDialog>(stack.back());
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kSystemSetupMenu);
  const tMenuEntryDialog& row = E(setup.RowAt(setup.Selected()));
  EXPECT_EQ(row.ItemId(), 6);
  EXPECT_EQ(popupHelp, (std::vector<bool>{false, true}));
  manager_->DispatchEvent(stack.back(), kEventSettingsChanged);
  EXPECT_TRUE(row.CheckBox()->IsChecked());
}

// ---- the commands -----------------------------------------------------------------------

TEST_F(MenuCommandsTest, ResetOptionsDeletesEveryListedRecordOnYesAndNothingOnNo) {
  tWindowRef ref = Entry(4);
  Choose(ref);
  EXPECT_EQ(Seen(), (tLog{"box Warning: Reset all the options?", "update"}));
  // The answers are handed to the entry directly: 1 is yes and 2 is no. The box itself is not
  // operated.
  E(ref).OnMessageBoxResult(2);
  EXPECT_TRUE(services_.deletedRecords.empty());
  EXPECT_TRUE(Seen().empty());

  // A changed page settings record, which the reset writes back as the
  // defaults.
  manager_->SaveSettings(tPageSettings{0, 1, 0, 0, kLandMode});
  // A menu is put on the stack so that the depth of 0 checked below shows that the reset closed
  // it.
  gMenuServer->PushMenu(kMainMenu);
  Requests();
  E(ref).OnMessageBoxResult(1);
  std::vector<int32_t> expected;
  // Of the 109 ids from 1 to 109 nine are kept: 25, the four from 33 to 36, 85, 86, 96 and 102.
  // That leaves the 100 checked below, in ascending order.
  for (int32_t id = 1; id < 110; ++id) {
    if (id != 25 && (id < 33 || id > 36) && id != 85 && id != 86 && id != 96 && id != 102) {
      expected.push_back(id);
    }
  }
  EXPECT_EQ(expected.size(), 100u);
  EXPECT_EQ(services_.deletedRecords, expected);
  EXPECT_EQ(services_.log, (tLog{"reset events", "delete categories", "reload maps"}));
  EXPECT_EQ(gMenuServer->GetDepth(), 0);
  const tLog seen = Seen();
  // The language must be set back exactly once, and the restart must come last, after everything
  // else has been asked for.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "language 0"), 1);
  EXPECT_EQ(seen.back(), "start");
  EXPECT_EQ(manager_->Settings().gpsFeaturesHidden, 0);
}

TEST_F(MenuCommandsTest, MapPaneTogglesFollowTheActivePaneAndChangeBothMaps) {
  using S = tMenuSetting;
  // The panes start with opposite flags, so the check box shows which of them the entry reads.
  services_.pane = 1;
  services_.Flag(S::kRangeRings, 0) = true;
  services_.Flag(S::kRangeRings, 1) = false;
  tWindowRef rings = Entry(2029);
  EXPECT_FALSE(E(rings).CheckBox()->IsChecked());  // the active pane's flag
  Choose(rings);
  EXPECT_TRUE(services_.Flag(S::kRangeRings, 1));
  EXPECT_TRUE(services_.Flag(S::kRangeRings, 0));  // left as it was

  // Both maps: pane 1's negation goes to both, whatever pane 0 held.
  services_.Flag(S::kChangeBothMaps, 0) = true;
  // Pane 1 is on from the step before, so its negation is off. Toggling each pane by itself would
  // have turned pane 0 on, which the checks below would catch.
  services_.Flag(S::kRangeRings, 0) = false;
  Choose(rings);
  EXPECT_FALSE(services_.Flag(S::kRangeRings, 0));
  EXPECT_FALSE(services_.Flag(S::kRangeRings, 1));

  // Popup map information always changes both panes, and commits them.
  services_.Flag(S::kChangeBothMaps, 0) = false;
  // Pane 1 was never set and so is off, while pane 0 is on. The negation of the active pane, on,
  // goes to both, though changing both maps is switched off.
  services_.Flag(S::kPopupMapInformation, 0) = true;
  Choose(Entry(2040));
  EXPECT_TRUE(services_.Flag(S::kPopupMapInformation, 0));
  EXPECT_TRUE(services_.Flag(S::kPopupMapInformation, 1));
  // The flags themselves live in the recording services, so the settings store sees the commit of
  // record 29 as its last call.
  EXPECT_EQ(settings_.calls.back().record, 29);
  EXPECT_EQ(settings_.calls.back().op, tFakeSettingsStore::tOp::kCommit);
}

TEST_F(MenuCommandsTest, RequireDgpsTurnsWaasOnButTurningItOffLeavesWaas) {
  using S = tMenuSetting;
  tWindowRef dgps = Entry(2034);
  // WAAS off: turned on with its power settings.
  Choose(dgps);
  EXPECT_TRUE(services_.Flag(S::kRequireDgps, 0));
  EXPECT_TRUE(services_.Flag(S::kUseWaas, 0));
  // Turning WAAS on from off gives mode 0 with a fix every 400 ms; the case further down, where
  // WAAS is already on, gives 1000 ms.
  EXPECT_EQ(services_.power.mode, 0);
  EXPECT_EQ(services_.power.updatePeriodMs, 400);
  Choose(dgps);
  EXPECT_FALSE(services_.Flag(S::kRequireDgps, 0));
  EXPECT_TRUE(services_.Flag(S::kUseWaas, 0));

  // WAAS on in a reduced-power mode: full power, one fix a second.
  services_.power.mode = 2;
  services_.power.updatePeriodMs = 4000;
  Choose(dgps);
  EXPECT_TRUE(services_.Flag(S::kUseWaas, 0));
  EXPECT_EQ(services_.power.mode, 0);
  EXPECT_EQ(services_.power.updatePeriodMs, 1000);

  // WAAS off: the power settings of a receiver without it.
  Choose(Entry(2009));
  EXPECT_FALSE(services_.Flag(S::kUseWaas, 0));
  EXPECT_EQ(services_.power.mode, 2);
  EXPECT_EQ(services_.power.updatePeriodMs, 1000);
  // Two billion milliseconds are about 23 days.
  EXPECT_EQ(services_.power.searchTimeMs, 2000000000);
}

TEST_F(MenuCommandsTest, CommandsOnTheStoreAndTheWindowStack) {
  struct tCase {
    const char* what;
    int32_t item;
    int16_t answer;  // 0: none asked
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing. It changes the fresh services before the entry is made.
    void (*prepare)(tRecordingServices&);
    tLog seen;
    tLog log;
    // The main menu is pushed before each case: 1 means it stayed open, 0 that the command closed
    // it, and 2 that the command pushed another on top.
    int16_t menuDepth;
  };
  const tCase cases[] = {
      {"go home without a home waypoint", 2048, 0, [](tRecordingServices&) {},
       {"box Error: You have not yet saved a Home waypoint to which you can navigate.",
        "update"},
       {},
       1},
      {"go home", 2048, 0, [](tRecordingServices& s) { s.home = 7; },
       {"close 1,0", "refresh", "update"}, {}, 0},
      {"clear trail, no", 2053, 2, [](tRecordingServices&) {},
       {"box Warning: Clear all trail points?", "update"}, {}, 1},
      {"clear trail, yes", 2053, 1, [](tRecordingServices&) {},
       {"box Warning: Clear all trail points?", "update"}, {"delete trail 3", "event 35"}, 1},
      {"toggle active map without an upper window", 2060, 0, [](tRecordingServices&) {},
       {"close 1,0", "update"}, {}, 0},
      {"selected item with nothing selected", 2050, 0, [](tRecordingServices&) {},
       {"close 1,0", "update"}, {}, 0},
      {"a dialog the factory does not build", 11, 0, [](tRecordingServices&) {},
       {"open 1,21", "update"}, {}, 1},
      {"help does nothing", 0, 0, [](tRecordingServices&) {}, {"update"}, {}, 1},
      {"alarms pushes the empty menu 4", 2000, 0, [](tRecordingServices&) {},
       {"open 1,0", "update"}, {}, 2},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the log, flags and home waypoint of the case before. The object stays in place, so
    // the menu's pointer to it still holds, but the settings store has to be attached again.
    services_ = tRecordingServices();
    services_.settings = &settings_;
    c.prepare(services_);
    // The page on screen shows one map at (0, 20): no upper window.
    layouts_.groups[kMainLayoutGroup].layouts[0].windows = {tLayoutWindowEntry{{0, 3002}, 0, 20}};
    gMenuServer->PushMenu(kMainMenu);
    Requests();
    tWindowRef ref = Entry(c.item);
    // Drops what opening the entry asked for, leaving only the requests of the command.
    Seen();
    Choose(ref);
    // Answer 0 means the case asks no question, so the entry is sent no result.
    if (c.answer) E(ref).OnMessageBoxResult(c.answer);
    EXPECT_EQ(Seen(), c.seen);
    EXPECT_EQ(services_.log, c.log);
    EXPECT_EQ(gMenuServer->GetDepth(), c.menuDepth);
    gMenuServer->CloseAllMenus();
    Requests();
  }
  EXPECT_EQ(services_.activeTrail, 3);
}

TEST_F(MenuCommandsTest, ModeCommandsRebuildTheMenusAndRestartTheCompositor) {
  tWindowRef easy = Entry(2046);
  Choose(easy);
  EXPECT_EQ(Seen(), (tLog{"box Warning: Are you sure you want to turn on easy mode?", "update"}));
  // The mode changes only with this yes; up to here the command has just shown its warning.
  E(easy).OnMessageBoxResult(1);
  EXPECT_EQ(manager_->Settings().easyMode, 1);
  EXPECT_EQ(layouts_.LayoutCount(kMenuLayoutGroup), 2);  // the easy set
  EXPECT_EQ(Seen().back(), "start");

  UseModel("Aero600", tPageSettings{0, 0, 0, 0, kLandMode});
  tWindowRef sky = Entry(2061);
  Choose(sky);
  EXPECT_EQ(Seen(),
            (tLog{"box Warning: Are you sure you want to turn on aviation mode?", "update"}));
  E(sky).OnMessageBoxResult(1);
  EXPECT_EQ(manager_->Settings().operatingMode, kAviationMode);
  // The services were not reset after the easy mode step. A list with 31 alone therefore also
  // shows that easy mode deleted no record, and the log below that it touched no maps.
  EXPECT_EQ(services_.deletedRecords, std::vector<int32_t>{31});
  EXPECT_EQ(services_.log, (tLog{"delete categories", "reload maps"}));
  EXPECT_EQ(Seen().back(), "start");
}

// ---- the trail commands ------------------------------------------------------------------

// The old home routes stay while the new route is asked for, and go, with
// their hidden waypoints, once its points have arrived.
TEST_F(MenuCommandsTest, NavigateTrailReplacesEveryHomeRouteOnceTheNewPointsHaveArrived) {
  // Flag 1 marks a hidden waypoint. The home routes take route slots 0 and 2 with waypoints 0, 1,
  // 3 and 4, and "Lake" takes slot 1 with waypoint 2. Waypoints 0, 3 and 4 are hidden.
  services_.StoreRoute("(Home)", {1, 0});
  services_.StoreRoute("Lake", {0});
  services_.StoreRoute("(Home)", {1, 1});
  ASSERT_EQ(services_.waypoints.size(), 5u);
  gMenuServer->PushMenu(kMainMenu);
  tWindowRef ref = Entry(kNavigateTrailItem);
  Seen();
  Choose(ref);
  EXPECT_EQ(Seen(), (tLog{"box Working...: Creating a route from the trail. Please wait.",
                          "update"}));
  EXPECT_EQ(services_.routes.size(), 3u);
  EXPECT_EQ(services_.waypoints.size(), 5u);
  EXPECT_EQ(services_.log, tLog{"route from trail 3"});

  // An event before the answer changes nothing.
  E(ref).OnSystemEvent(kRouteFromTrailEvent);
  EXPECT_EQ(services_.routes.size(), 3u);
  EXPECT_EQ(services_.waypoints.size(), 5u);

  // The trail runs from At(1), its start, to At(3), its newest point; the route is expected the
  // other way round, leading back.
  services_.result = {At(1), At(2), At(3)};
  services_.resultReady = true;
  services_.log.clear();
  E(ref).OnSystemEvent(kRouteFromTrailEvent);
  EXPECT_EQ(gMenuServer->GetDepth(), 0);
  // "Lake" and the new home route; of the old waypoints only the user
  // waypoints of the home routes are left.
  ASSERT_EQ(services_.routes.size(), 2u);
  // Removing hidden waypoints 0, 3 and 4 leaves 1 and 2, and the new route brings three of its
  // own.
  EXPECT_EQ(services_.waypoints.size(), 2u + 3u);
  // The lowest slot holds the new route only because the old ones went first: slot 0 was free
  // again. Added before the deletion, it would have got slot 3, and "Lake" would be first here.
  const auto& [slot, home] = *services_.routes.begin();
  EXPECT_EQ(home.name.ToUtf8(), "(Home)");
  ASSERT_EQ(home.points.size(), 3u);
  // The newest trail point first, the trail's start last.
  EXPECT_EQ(services_.waypoints[home.points[0]].position.easting, 3);
  EXPECT_EQ(services_.waypoints[home.points[2]].position.easting, 1);
  EXPECT_EQ(services_.waypoints[home.points[1]].flags, 1);
  EXPECT_EQ(services_.log, tLog{"follow " + std::to_string(slot)});
  // The menu window closes first and then the waiting box, window 2, before the page is refreshed.
  EXPECT_EQ(Seen(), (tLog{"close 1,0", "close 1,2", "refresh"}));
}

// Nothing answers a request that could not be made: the box that waits for
// the answer goes at once, an error says so, and the old home route stays.
TEST_F(MenuCommandsTest, NavigateTrailWithoutASearchToAnswerClosesItsBoxAndKeepsTheHomeRoute) {
  services_.StoreRoute("(Home)", {1, 1});
  // The request is still logged but returns false, so no event will ever come to close the box.
  services_.searchAnswers = false;
  gMenuServer->PushMenu(kMainMenu);
  tWindowRef ref = Entry(kNavigateTrailItem);
  Seen();
  Choose(ref);
  // The waiting box is shown before the request is made, which is why it appears and is closed
  // again ahead of the error.
  EXPECT_EQ(Seen(), (tLog{"box Working...: Creating a route from the trail. Please wait.",
                          "close 1,2",
                          "box Error: The route could not be created from the trail.", "update"}));
  EXPECT_EQ(services_.routes.size(), 1u);
  EXPECT_EQ(services_.waypoints.size(), 2u);
  EXPECT_EQ(gMenuServer->GetDepth(), 1) << "the menu stays for another choice";
}

TEST_F(MenuCommandsTest, NavigateTrailSkipsPointsTheStoreRefusesAndLeavesNoOrphans) {
  // The event is sent to the entry without choosing it first, so no waiting box and no home route
  // are involved.
  tWindowRef ref = Entry(kNavigateTrailItem);
  services_.result = {At(1), At(2), At(3)};
  services_.resultReady = true;
  // Room for one more waypoint only: two error boxes, a one-point route.
  services_.waypointLimit = 1;
  E(ref).OnSystemEvent(kRouteFromTrailEvent);
  ASSERT_EQ(services_.routes.size(), 1u);
  EXPECT_EQ(services_.routes.begin()->second.points.size(), 1u);
  const std::string full =
      "box Error: No more waypoints are allowed. You must delete an existing waypoint before "
      "another can be added.";
  const tLog seen = Seen();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), full), 2);

  // A route that takes two points: the third waypoint is removed again, and
  // the points the route took stay in order.
  services_ = tRecordingServices();
  services_.result = {At(1), At(2), At(3)};
  services_.resultReady = true;
  // At(3) and At(2) fill the route. At(1) gets a waypoint, but the route refuses it, so that
  // waypoint has to be deleted again for the count to be 2.
  services_.routePointLimit = 2;
  E(ref).OnSystemEvent(kRouteFromTrailEvent);
  const auto& route = services_.routes.begin()->second;
  ASSERT_EQ(route.points.size(), 2u);
  EXPECT_EQ(services_.waypoints.size(), 2u);
  EXPECT_EQ(services_.waypoints[route.points[0]].position.easting, 3);
  EXPECT_EQ(services_.waypoints[route.points[1]].position.easting, 2);
}

TEST_F(MenuCommandsTest, ShowItemAsWaypointReportsAStoreFailureInsteadOfShowingAnotherPoint) {
  tWindowRef ref = Entry(2050);
  Seen();
  EXPECT_EQ(ShowItemAsWaypoint(E(ref), At(5), true, tString::FromText("Dock"), 0, -10000, 0),
            kMenuStoreOk);
  // Screen 0 is opened for slot 0, where the new waypoint was stored.
  EXPECT_EQ(services_.log, tLog{"screen 0 0"});
  // One waypoint is already stored, so this limit makes the next one fail.
  services_.waypointLimit = 1;
  EXPECT_EQ(ShowItemAsWaypoint(E(ref), At(6), false, tString::FromText("Dock"), 0, -10000, 0),
            kMenuStoreNoSlot);
  EXPECT_EQ(services_.log.size(), 1u);  // no screen
  const tLog seen = Seen();
  ASSERT_EQ(seen.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix without spelling out the whole text.
  EXPECT_EQ(seen[0].rfind("box Error: No more waypoints are allowed.", 0), 0u);
}

TEST_F(MenuCommandsTest, ToggleActiveMapSelectsTheOtherOfTheTwoMaps) {
  // Two maps, each 120 high, one at the top and one starting at 120, give the page the upper and
  // lower window that the command needs.
  layouts_.groups[kMainLayoutGroup].layouts[0].windows = {
      tLayoutWindowEntry{{0, 3002}, 0, 0, 180, 120}, tLayoutWindowEntry{{0, 3003}, 0, 120, 180, 120}};
  layouts_.active = kMainLayoutGroup;
  tWindowRef ref = Entry(2060);
  Seen();
  struct {
    int16_t value;
    int16_t next;
    const char* notice;
  } steps[] = {
      {0, 1, "box Notice: The lower window is now the selected window."},
      {1, 0, "box Notice: The upper window is now the selected window."},
  };
  for (const auto& step : steps) {
    // Set anew for each step, so the second does not depend on what the first one stored.
    services_.layoutValue = step.value;
    Choose(ref);
    EXPECT_EQ(services_.layoutValue, step.next);
    EXPECT_EQ(Seen(), (tLog{"show 1/0", step.notice, "update"}));
  }
}

TEST_F(MenuCommandsTest, SelectedItemOpensTheScreenOfWhatTheActivePaneHasSelected) {
  // Each case drops the choice that won in the case before, which shows the order of preference:
  // first the waypoint, then the second pair, then the third. In the third pair 9 opens a screen
  // and 3 does not.
  struct {
    tMenuSelection selection;
    tLog log;
  } cases[] = {
      {{true, 12, false, -1, true, 9}, {"screen 0 12"}},  // a stored waypoint comes first
      {{false, -1, true, 2, true, 9}, {"screen 4 2"}},
      {{false, -1, false, -1, true, 9}, {"screen 5 9"}},
      {{false, -1, false, -1, true, 3}, {}},  // only the debug trace hears of it
      {{false, -1, false, -1, false, 9}, {}},
  };
  tWindowRef ref = Entry(2050);
  for (const auto& c : cases) {
    // One entry serves every case, because the selection is read when the command is chosen and
    // not when the entry opens.
    services_.selection = c.selection;
    services_.log.clear();
    Choose(ref);
    EXPECT_EQ(services_.log, c.log);
  }
}

}  // namespace
