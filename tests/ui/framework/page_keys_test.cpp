// The pages' key actions: ENT short and held (the Home question, the save
// notices, the icon), the zoom-key chord (a click, the nearest airports,
// Man Overboard), the quick save, and the split of two page windows moved
// by the arrows in resize mode.
#include "ui/framework/page_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "support/fake_settings_store.h"
#include "ui/framework/dialog_fixture.h"
#include "ui/framework/layout_store_fake.h"
#include "ui/framework/message_box.h"

namespace ui::framework {
namespace {

// Sends key and timer events to a probe page, or calls the key actions directly, and checks what
// they cause. Fakes stand in for the waypoint store, map and finders, and for the system events,
// while the compositor's mailbox collects the requests; Happened() empties all three into one
// list. Settings and positions are set before a key, since the action chosen depends on them. The
// last part needs no page: it runs the split function on layouts in memory and compares the
// windows before and after.
std::string Pos(const tMercatorPos& p) {
  return std::to_string(p.northing) + "/" + std::to_string(p.easting);
}

// Notes every call in order; answers with the position and results given.
class tRecordingNeighbours : public tPageKeyNeighbours {
 public:
  void ReadPosition(tPagePosition& out) override { out = position; }
  bool BlinkPhase() override { return blink; }
  int32_t AddNewWaypoint(tMailAddress owner, int32_t language, const tMercatorPos& p,
                         int32_t altitude, int16_t& slot, tString& name) override {
    log.push_back("add " + Pos(p) + " alt " + std::to_string(altitude));
    // Slot and name are filled in even when addResult reports a failure, so an action that went on
    // without checking the result would show up as a rename or a Man Overboard call in the log.
    slot = 7;
    name = tString::FromText("007");
    return addResult;
  }
  int32_t RenameWaypoint(int16_t slot, const tString& name, int32_t symbol) override {
    log.push_back("rename " + std::to_string(slot) + " " + name.ToUtf8() + " " +
                  std::to_string(symbol));
    return 0;
  }
  int32_t SaveHomeWaypoint(int32_t language, const tMercatorPos& p, int32_t altitude,
                           int32_t time, int32_t symbol) override {
    log.push_back("home " + Pos(p) + " alt " + std::to_string(altitude) + " time " +
                  std::to_string(time) + " symbol " + std::to_string(symbol));
    return homeResult;
  }
  int32_t AddIcon(const tMercatorPos& p, int32_t symbol) override {
    log.push_back("icon " + Pos(p) + " " + std::to_string(symbol));
    return iconResult;
  }
  void GoToManOverboard(int16_t slot) override { log.push_back("mob " + std::to_string(slot)); }
  void CommitMapPageSettings() override { log.push_back("map settings"); }
  bool OpenSymbolChooser(const tDialogRef& page, int32_t initial,
                         tSymbolChosenFn chosen) override {
    // Opens nothing: the page and the callback are kept so that the test can make the choice
    // itself later by calling the callback with a symbol.
    log.push_back("chooser " + std::to_string(initial));
    chooserPage = page;
    callback = chosen;
    return true;
  }
  bool OpenNearestFinder(const tDialogRef& parent, const tString& category,
                         const tString& group) override {
    log.push_back("nearest " + category.ToUtf8() + " in " + group.ToUtf8());
    return true;
  }

  tPagePosition position;
  bool blink = true;
  // The stores' answers as the tests use them: 0 is success, 2 brings the message about storage
  // space and 3 the one about the waypoint limit.
  int32_t addResult = 0, homeResult = 0, iconResult = 0;
  tDialogRef chooserPage;
  tSymbolChosenFn callback = nullptr;
  tLog log;
};

class tEventLog : public tSystemEventsPort {
 public:
  void AddEventWindow(tEventWindow*) override {}
  void RemoveEventWindow(tEventWindow*) override {}
  void BroadcastEvent(int32_t type) override { log.push_back("event " + std::to_string(type)); }
  void StartHoldTimer(int32_t ms) override { log.push_back("hold " + std::to_string(ms)); }
  // A notice box's own time-out restarts the timer; not the actions' doing.
  void CancelHoldTimer() override {}
  tLog log;
};

// The compositor's requests, message boxes by title and text.
std::string Describe(const tMessage& m) {
  // A pushed window is described by title and text if it is a message box. Other pushed windows
  // fall through to the general description at the end.
  if (auto* r = dynamic_cast<const tPushWindowMessage*>(&m)) {
    if (auto* box = dynamic_cast<tMessageBox*>(r->ref.window.Get())) {
      return "box " + box->Title().ToUtf8() + ": " + box->Text().ToUtf8();
    }
  }
  if (auto* r = dynamic_cast<const tShowPageMessage*>(&m)) {
    return "show " + std::to_string(r->group) + "," + std::to_string(r->layout);
  }
  if (m.code == kCloseAllWindowsCode) return "close all";
  return DescribeRequest(m);
}

constexpr tMercatorPos kFix{5000000, -800000};
constexpr tMercatorPos kCursor{4000000, 100000};
const char* const kNoPosition = "box Error: The current position has not yet been acquired.";
const char* const kFull =
    "box Error: Out of data storage space. Delete waypoints, routes, icons, or trails to free "
    "storage.";
const char* const kLimit =
    "box Error: No more waypoints are allowed. You must delete an existing waypoint before "
    "another can be added.";

class PageKeysTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetSystemEventsPort(&events_);
    // The key actions get the same neighbours and page manager that the tests change, so a new
    // position or setting takes effect at the next key without rebuilding anything.
    keys_ = std::make_unique<tPageKeys>(neighbours_, pages_);
    page_ = MakeWindow({kPageWindowKind, 3002});
    SetSettings(true, false, kLandMode);
  }
  void TearDown() override {
    // After a chooser test this is a second reference to the page. It is dropped along with page_
    // while the key actions still exist.
    neighbours_.chooserPage.Reset();
    page_.Reset();
    keys_.reset();
    DialogTest::TearDown();
  }
  void SetSettings(bool easy, bool hidden, int32_t mode) {
    tPageSettings s;
    s.easyMode = easy ? 1 : 0;
    s.gpsFeaturesHidden = hidden ? 1 : 0;
    s.operatingMode = mode;
    pages_.SaveSettings(s);
  }
  // The default altitude has a fraction on purpose: 123.9 must arrive at the stores as 123, cut
  // off and not rounded to 124.
  void Fix(double altitude = 123.9) {
    neighbours_.position.fixValid = 1;
    neighbours_.position.fix = kFix;
    neighbours_.position.fixAltitude = altitude;
    neighbours_.position.fixTime = 86400;
  }
  // What happened: the neighbours' calls, the events, then the requests.
  tLog Happened() {
    // The list is grouped by source, not by time: neighbours' calls, then events, then requests.
    // An expected "hold 1000" before "update 1" therefore does not prove which came first, whereas
    // the order within one source is real. Reading empties all three.
    tLog all = std::exchange(neighbours_.log, {});
    for (std::string& s : std::exchange(events_.log, {})) all.push_back(s);
    for (std::string& s : TakeAll(compositor_, Describe)) all.push_back(s);
    return all;
  }

  tFakeSettingsStore settings_;
  tPageManager pages_;
  tRecordingNeighbours neighbours_;
  tEventLog events_;
  std::unique_ptr<tPageKeys> keys_;
  tProbeRef page_;
};

TEST_F(PageKeysTest, AShortEnterInEasyModeAsksForHomeAndYesSavesItAtTheFix) {
  // The press alone decides nothing. It shows the waypoint notice and starts the 1000 ms hold
  // timer; the release before that timer's expiry takes the notice away and asks the question.
  page_->HandleEvent(kEventEnterPress);
  EXPECT_TRUE(page_->HasSaveWaypointNotice());
  EXPECT_EQ(Happened(), (tLog{"hold 1000", "update 1"}));
  page_->HandleEvent(kEventEnterRelease);
  EXPECT_FALSE(page_->HasSaveWaypointNotice());
  EXPECT_EQ(Happened(), (tLog{"box Question: Save as Home waypoint?"}));

  // "Yes" without a fix and without the cursor: nothing to save.
  page_->OnMessageBoxResult(1);
  EXPECT_EQ(Happened(), (tLog{kNoPosition}));
  // "No" does nothing.
  Fix();
  page_->OnMessageBoxResult(2);
  EXPECT_EQ(Happened(), tLog{});

  struct tCase {
    int32_t result;
    tLog after;
  };
  const std::string home = "home " + Pos(kFix) + " alt 123 time 86400 symbol 10003";
  // Success is announced with event 35. Results 2 and 3 show their own error boxes and announce
  // nothing, and a result the code has no message for, 9 here, ends silently after the attempt.
  for (const tCase& c : {tCase{0, {home, "event 35"}}, tCase{2, {home, kFull}},
                         tCase{3, {home, kLimit}}, tCase{9, {home}}}) {
    neighbours_.homeResult = c.result;
    page_->OnMessageBoxResult(1);
    EXPECT_EQ(Happened(), c.after) << c.result;
  }

  // The map cursor wins over the fix, with no altitude.
  neighbours_.homeResult = 0;
  // The fix is still valid here, which shows that the cursor takes precedence. The altitude
  // becomes -10000 because the fix's altitude does not belong to the cursor's place, while the
  // time is still the fix's 86400.
  neighbours_.position.cursorActive = 1;
  neighbours_.position.cursor = kCursor;
  page_->OnMessageBoxResult(1);
  EXPECT_EQ(Happened(),
            (tLog{"home " + Pos(kCursor) + " alt -10000 time 86400 symbol 10003", "event 35"}));
}

TEST_F(PageKeysTest, AShortEnterWithoutEasyModeOpensCreateWaypoint) {
  SetSettings(false, false, kLandMode);
  page_->HandleEvent(kEventEnterPress);
  Happened();
  // With easy mode off the same release skips the Home question and requests window 2003 directly.
  page_->HandleEvent(kEventEnterRelease);
  EXPECT_EQ(Happened(), (tLog{"open 1,2003"}));
}

TEST_F(PageKeysTest, EnterHeldASecondChoosesAnIconSymbolThatIsOfferedFirstNextTime) {
  neighbours_.position.cursorActive = 1;
  neighbours_.position.cursor = kCursor;
  page_->HandleEvent(kEventOpen);
  page_->HandleEvent(kEventEnterPress);
  // The hold timer's expiry, as the event generator delivers it.
  page_->DeliverSystemEvent(kSystemEventHoldTimer);
  EXPECT_FALSE(page_->HasSaveWaypointNotice());
  EXPECT_TRUE(page_->HasSaveIconNotice());
  Happened();
  page_->HandleEvent(kEventEnterRelease);
  EXPECT_FALSE(page_->HasSaveIconNotice());
  // The chosen place is stored on the page, whereas the chooser's answer brings just the page and
  // a symbol.
  EXPECT_EQ(page_->IconPosition().northing, kCursor.northing);
  EXPECT_EQ(Happened(), (tLog{"chooser 10000", "update 1"}));

  ASSERT_NE(neighbours_.callback, nullptr);
  neighbours_.callback(neighbours_.chooserPage, 10042);
  EXPECT_EQ(keys_->LastIconSymbol(), 10042);
  EXPECT_EQ(Happened(), (tLog{"icon " + Pos(kCursor) + " 10042", "event 35"}));
  // A full store says so and tells nobody of a change.
  neighbours_.iconResult = 2;
  // The symbol is remembered even though storing the icon fails: the next chooser below starts at
  // 10043, not at 10042.
  neighbours_.callback(neighbours_.chooserPage, 10043);
  EXPECT_EQ(Happened(), (tLog{"icon " + Pos(kCursor) + " 10043", kFull}));

  page_->HandleEvent(kEventEnterPress);
  page_->DeliverSystemEvent(kSystemEventHoldTimer);
  page_->HandleEvent(kEventEnterRelease);
  // The log was not read between the three steps, so it holds the whole cycle: one timer start,
  // and an update each for press, expiry and release.
  EXPECT_EQ(Happened(), (tLog{"chooser 10043", "hold 1000", "update 1", "update 1", "update 1"}));

  // Without the cursor and without a fix there is no place for an icon.
  neighbours_.position = tPagePosition();
  page_->HandleEvent(kEventEnterPress);
  page_->DeliverSystemEvent(kSystemEventHoldTimer);
  Happened();
  page_->HandleEvent(kEventEnterRelease);
  EXPECT_EQ(Happened(), (tLog{kNoPosition, "update 1"}));
}

TEST_F(PageKeysTest, TheZoomChordClicksFindsAirportsOrRaisesManOverboard) {
  // The fix altitude of -12.7 is cut towards zero, giving -12 and not -13.
  const std::string add = "add " + Pos(kFix) + " alt -12";
  const char* const commit[] = {"map settings", "close all"};
  struct tCase {
    const char* name;
    bool hidden;
    int32_t mode;
    bool fix;
    int32_t addResult;
    tLog happened;
  };
  // With the features hidden, the chord gives a click and nothing else, even with a fix. Otherwise
  // the map settings are committed and the windows closed whatever follows, also when the save
  // fails. Man Overboard uses the slot the store returned, 7, for the rename and for the
  // navigation call; with result 2 or 3 neither is made and no page is shown.
  const tCase cases[] = {
      {"hidden", true, kLandMode, true, 0, {"click"}},
      {"aviation", false, kAviationMode, true, 0,
       {commit[0], "nearest Airports in Aviation", commit[1]}},
      {"no fix", false, kLandMode, false, 0, {commit[0], commit[1], kNoPosition}},
      {"man overboard", false, kLandMode, true, 0,
       {commit[0], add, "rename 7 Man Overboard 10019", "mob 7", commit[1], "show 1,2",
        "box Notice: Man Overboard Activated"}},
      {"full", false, kLandMode, true, 2, {commit[0], add, commit[1], kFull}},
      {"waypoint limit", false, kLandMode, true, 3, {commit[0], add, commit[1], kLimit}},
  };
  for (const tCase& c : cases) {
    SetSettings(true, c.hidden, c.mode);
    neighbours_.position = tPagePosition();
    if (c.fix) Fix(-12.7);
    neighbours_.addResult = c.addResult;
    page_->HandleEvent(kEventZoomChordPress);
    EXPECT_EQ(Happened(), c.happened) << c.name;
    // The chord acts on its press, so the release must add nothing to the log.
    page_->HandleEvent(kEventZoomChordRelease);
    EXPECT_EQ(Happened(), tLog{}) << c.name;
  }
}

TEST_F(PageKeysTest, QuickSaveNamesTheSavedWaypointAndRefusesInDemoMode) {
  keys_->QuickSaveWaypoint(*page_);
  EXPECT_EQ(Happened(), (tLog{kNoPosition}));

  Fix();
  // The fix stays valid, so the refusal comes from demo mode alone, and the missing "add" shows
  // that the store is not even asked.
  neighbours_.position.demoMode = 1;
  keys_->QuickSaveWaypoint(*page_);
  EXPECT_EQ(Happened(), (tLog{"box Error: Cannot create waypoints in Demo Mode.\n\nTo exit Demo "
                              "Mode, connect a GPS module to the unit."}));

  neighbours_.position.demoMode = 0;
  keys_->QuickSaveWaypoint(*page_);
  // The name in the notice is the one the store handed back, "007", not one made from slot 7. The
  // change is announced with event 35 as well, which the failing save at the end leaves out.
  EXPECT_EQ(Happened(), (tLog{"add " + Pos(kFix) + " alt 123", "event 35",
                              "box Notice: The current position has been saved as 007."}));
  neighbours_.position.cursorActive = 1;
  neighbours_.position.cursor = kCursor;
  keys_->QuickSaveWaypoint(*page_);
  EXPECT_EQ(Happened(), (tLog{"add " + Pos(kCursor) + " alt -10000", "event 35",
                              "box Notice: The cursor position has been saved as 007."}));
  neighbours_.addResult = 3;
  keys_->QuickSaveWaypoint(*page_);
  EXPECT_EQ(Happened(), (tLog{"add " + Pos(kCursor) + " alt -10000", kLimit}));
}

// The smallest rectangle holding every pixel that differs between two
// pictures (or, without a second one, every pixel that is not background).
struct tBox {
  // The start values are inverted, beyond the 180 x 240 screen on one side and below zero on the
  // other, so the first differing pixel sets all four edges. If none differs, x2 stays at -1,
  // which is what Empty() looks for.
  int x1 = 1000, y1 = 1000, x2 = -1, y2 = -1;
  bool Empty() const { return x2 < 0; }
};
tBox Changed(const tTextRaster& now, const tTextRaster* before = nullptr) {
  tBox b;
  for (int y = 0; y < static_cast<int>(now.size()); ++y) {
    for (int x = 0; x < static_cast<int>(now[y].size()); ++x) {
      // With a second picture the same row and column are read from it unchecked, so it must be at
      // least as large as the first. Without one, '.' counts as background.
      if (before ? now[y][x] == (*before)[y][x] : now[y][x] == '.') continue;
      b.x1 = std::min(b.x1, x);
      b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x);
      b.y2 = std::max(b.y2, y);
    }
  }
  return b;
}

TEST_F(PageKeysTest, TheSaveNoticesAreBoxedAroundTheScreensMiddle) {
  page_->SetSaveIconNotice(true);
  keys_->DrawSaveNotice(*page_);
  const tBox icon = Changed(Read());
  page_->SetSaveIconNotice(false);
  page_->SetSaveWaypointNotice(true);
  // Drawn over the icon notice without clearing the screen. The second box must therefore be wider
  // than the first, as checked below, for its measured edges to be its own.
  keys_->DrawSaveNotice(*page_);
  const tBox waypoint = Changed(Read());
  ASSERT_FALSE(icon.Empty());
  EXPECT_LT(icon.x2 - icon.x1, waypoint.x2 - waypoint.x1);
  for (const tBox& b : {icon, waypoint}) {
    EXPECT_NEAR((b.x1 + b.x2) / 2.0, 90, 1);
    EXPECT_NEAR((b.y1 + b.y2) / 2.0, 120, 1);
  }
}

TEST_F(PageKeysTest, ResizeMarkersShowBesideTheSplitOnlyInTheBlinksOnHalf) {
  // The left one of two windows side by side: the markers sit on its right
  // edge (x 89), halfway down, one arrow to each side.
  tProbeRef left = MakeWindow({kPageWindowKind, 3002}, 0, 0, 90, 240);
  SetResizeMode(true);
  neighbours_.blink = false;
  left->HandleEvent(kEventRedraw);
  const tTextRaster off = Read();
  neighbours_.blink = true;
  left->HandleEvent(kEventRedraw);
  const tTextRaster on = Read();
  // The two pictures differ in the blink phase alone, so their difference is the markers. They
  // must reach past 82 and 96, on both sides of the edge at 89, yet stay within 66 to 112 across
  // and 111 to 129 down.
  const tBox markers = Changed(on, &off);
  ASSERT_FALSE(markers.Empty());
  EXPECT_LT(markers.x1, 89 - 7);
  EXPECT_GT(markers.x2, 89 + 7);
  EXPECT_GE(markers.x1, 89 - 14 - 9);
  EXPECT_LE(markers.x2, 89 + 14 + 9);
  EXPECT_GE(markers.y1, 120 - 9);
  EXPECT_LE(markers.y2, 120 + 9);
  // Out of resize mode the page is drawn as with the blink off (both after
  // the markers have left their colour slots as the compositor keeps them).
  neighbours_.blink = false;
  left->HandleEvent(kEventRedraw);
  const tTextRaster offAgain = Read();
  // The blink is put back to its on half before resize mode ends, so an unchanged picture shows
  // that the mode, and not the blink, keeps the markers away.
  neighbours_.blink = true;
  SetResizeMode(false);
  left->HandleEvent(kEventRedraw);
  EXPECT_TRUE(Changed(Read(), &offAgain).Empty());
}

// The fraction is cut towards zero, so -0.5 becomes 0. Values beyond int32_t are held at its
// limits and NaN becomes kNoAltitude, since converting such a double directly is undefined in C++.
TEST(PageKeys, AFixAltitudeKeepsItsWholeFeetAndNothingOutsideInt32) {
  EXPECT_EQ(WholeAltitude(123.9), 123);
  EXPECT_EQ(WholeAltitude(-12.7), -12);
  EXPECT_EQ(WholeAltitude(-0.5), 0);
  EXPECT_EQ(WholeAltitude(1e12), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(WholeAltitude(-1e12), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(WholeAltitude(std::nan("")), kNoAltitude);
}

// ---- the split ---------------------------------------------------------------------

struct tWin {
  int32_t id;
  int16_t x, y, w, h;
};
// Windows are written in list order, so a comparison also fails if the function reorders the
// layout's entries.
std::string Text(const std::vector<tWin>& windows) {
  std::string s;
  for (const tWin& w : windows) {
    s += std::to_string(w.id) + ":" + std::to_string(w.x) + "," + std::to_string(w.y) + " " +
         std::to_string(w.w) + "x" + std::to_string(w.h) + ";";
  }
  return s;
}

// The sign moves the split: negative for LEFT and UP, positive for RIGHT and DOWN. The horizontal
// flag of a case tells the two pairs apart.
constexpr int16_t kLeft = -5, kRight = 5;
struct tSplitCase {
  const char* name;
  std::vector<tWin> before;
  int16_t step;
  bool horizontal;  // LEFT and RIGHT
  bool changed;
  std::vector<tWin> after;  // when changed
};

TEST(ResizeLayoutSplit, ArrowPressesMoveTheSplitOrTurnTwoMapPages) {
  // Two equal halves of the 180 x 240 screen. A step of 5 makes the left one 95 wide and moves the
  // right one to x 95 with width 85, so the sum stays 180.
  const tWin leftMap{3002, 0, 0, 90, 240}, rightMap{3003, 90, 0, 90, 240};
  // The limit is inclusive: a 50 wide window may shrink to 45, but at 45 the next step is refused
  // and the layout stays as it was. Turning two map pages first halves the other dimension and
  // then applies the step in the same press, so DOWN gives heights 120 + 5 = 125 and 120 - 5 =
  // 115.
  const std::vector<tSplitCase> cases = {
      {"RIGHT", {leftMap, rightMap}, kRight, true, true, {{3002, 0, 0, 95, 240}, {3003, 95, 0, 85, 240}}},
      {"LEFT", {leftMap, rightMap}, kLeft, true, true, {{3002, 0, 0, 85, 240}, {3003, 85, 0, 95, 240}}},
      {"listed right to left", {rightMap, leftMap}, kRight, true, true,
       {{3003, 95, 0, 85, 240}, {3002, 0, 0, 95, 240}}},
      {"LEFT to 45", {{3002, 0, 0, 50, 240}, {3003, 50, 0, 130, 240}}, kLeft, true, true,
       {{3002, 0, 0, 45, 240}, {3003, 45, 0, 135, 240}}},
      {"LEFT at 45", {{3002, 0, 0, 45, 240}, {3003, 45, 0, 135, 240}}, kLeft, true, false, {}},
      {"RIGHT to 45 left", {{3002, 0, 0, 130, 240}, {3003, 130, 0, 50, 240}}, kRight, true, true,
       {{3002, 0, 0, 135, 240}, {3003, 135, 0, 45, 240}}},
      {"RIGHT at 45 left", {{3002, 0, 0, 135, 240}, {3003, 135, 0, 45, 240}}, kRight, true, false,
       {}},
      // Two map pages side by side: DOWN stacks them, then moves the split.
      {"DOWN turns", {leftMap, rightMap}, kRight, false, true,
       {{3002, 0, 0, 180, 125}, {3003, 0, 125, 180, 115}}},
      {"RIGHT turns stacked", {{3002, 0, 0, 180, 120}, {3003, 0, 120, 180, 120}}, kRight, true,
       true, {{3002, 0, 0, 95, 240}, {3003, 95, 0, 85, 240}}},
      // Other pages are not turned: LEFT on stacked ones acts as UP.
      {"LEFT on stacked", {{3005, 0, 0, 180, 120}, {1000, 0, 120, 180, 120}}, kLeft, true, true,
       {{3005, 0, 0, 180, 115}, {1000, 0, 115, 180, 125}}},
      {"DOWN side by side", {{3005, 0, 0, 90, 240}, {1002, 90, 0, 90, 240}}, kRight, false, true,
       {{3005, 0, 0, 95, 240}, {1002, 95, 0, 85, 240}}},
      // A window that takes no part keeps its place in the layout.
      {"uncounted kept", {leftMap, {3006, 0, 220, 180, 20}, rightMap}, kRight, true, true,
       {{3002, 0, 0, 95, 240}, {3006, 0, 220, 180, 20}, {3003, 95, 0, 85, 240}}},
      {"one window", {leftMap}, kRight, true, false, {}},
      {"three counted", {leftMap, rightMap, {3005, 0, 0, 10, 10}}, kRight, true, false, {}},
      {"eleven windows",
       {leftMap, rightMap, {1, 0, 0, 1, 1}, {1, 0, 0, 1, 1}, {1, 0, 0, 1, 1}, {1, 0, 0, 1, 1},
        {1, 0, 0, 1, 1}, {1, 0, 0, 1, 1}, {1, 0, 0, 1, 1}, {1, 0, 0, 1, 1}, {1, 0, 0, 1, 1}},
       kRight, true, false, {}},
      // One window over the whole screen, one inside it: no split to move.
      {"nested", {{3002, 0, 0, 180, 240}, {3003, 10, 10, 50, 50}}, kRight, true, false, {}},
  };
  for (const tSplitCase& c : cases) {
    tFakeLayoutStore store;
    tFakeLayoutStore::tLayout& layout = store.groups[1].layouts[3];
    // Name and value have nothing to do with the split. They are set to recognisable values and
    // checked at the end, because the changed layout must carry them along.
    layout.name = tString::FromText("Two Maps");
    layout.value = 17;
    for (const tWin& w : c.before) {
      tLayoutWindowEntry e;
      e.window = {kPageWindowKind, w.id};
      e.x = w.x;
      e.y = w.y;
      e.width = w.w;
      e.height = w.h;
      // The content id repeats the window id, so the loop below notices if a window's parameters
      // end up with another window.
      e.params = {w.id, 1, 20};
      layout.windows.push_back(e);
    }
    EXPECT_EQ(ResizeLayoutSplit(store, 1, 3, c.step, 45, c.horizontal), c.changed) << c.name;
    std::vector<tWin> now;
    for (const tLayoutWindowEntry& e : store.groups[1].layouts[3].windows) {
      now.push_back({e.window.id, e.x, e.y, e.width, e.height});
      EXPECT_EQ(e.params.contentId, e.window.id) << c.name;
    }
    EXPECT_EQ(Text(now), Text(c.changed ? c.after : c.before)) << c.name;
    // A refused press must not write to the store, and a successful one writes once, although two
    // windows change.
    EXPECT_EQ(store.commits.size(), c.changed ? 1u : 0u) << c.name;
    EXPECT_EQ(store.groups[1].layouts[3].name.ToUtf8(), "Two Maps") << c.name;
    EXPECT_EQ(store.groups[1].layouts[3].value, 17) << c.name;
  }
}

}  // namespace
}  // namespace ui::framework
