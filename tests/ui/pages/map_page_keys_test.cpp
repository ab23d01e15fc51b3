// The map page's keys on the page alone, its clock in the test's hand: the
// arrows' acceleration and the recentring at the edges, EXIT's cursor toggle
// and the double EXIT that shows the speedometer, EXIT and ENT by mode, the
// refresh that raises the cursor or ends the mode, the zoom keys and the
// latitude limit, and the speedometer's full-scale steps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "map_page_fixture.h"
#include "ui/pages/map_page_keys.h"
#include "ui/pages/map_page_view.h"
#include "userdata/settings_groups.h"

namespace ui::pages {
namespace map_page_keys_test {

// Drives a map page by calling its key handlers directly and checks the result in the page's
// fields, in the settings read back from storage and in what the fixture's unit_ records. A test
// that needs a certain mode, stored view or position fix sets it first, then builds a page that is
// initialised and refreshed once, and only then sends keys. The clock unit_.now moves only when a
// test adds to it, so keys sent in a row share one moment. Both unit_ and the stored settings
// outlive a single page, so the loops over cases store or clear what the previous case may have
// left. The full-scale table needs no page and calls its function directly.
constexpr double kOneMile = 1609.344;

// Adds to the page fixture the two setups most of these tests start from: a page that has had its
// first refresh, and a stored mode for such a page to pick up.
class MapPageKeysTest : public MapPageTest {
 protected:
  // A shown page, its cursor down at the present position.
  std::unique_ptr<tMapPage> ShownPage(int16_t width = 180, int16_t height = 240) {
    // The page takes up the stored settings and acts on the fix by the end of this sequence, so
    // StoreMode and changes to unit_.fix must come before it. With a mode stored, the refresh may
    // already have raised the cursor or ended the mode when the page is returned.
    auto page = MakePage(kMapPageWindow, width, height);
    page->Init();
    page->OnUpdate();
    return page;
  }

  // Press (with its repeats) and release of a key, as the compositor sends
  // them.
  static void Tap(tMapPage& page, void (tMapPage::*key)(bool)) {
    (page.*key)(true);
    (page.*key)(false);
  }

  // The current and the saved view differ on purpose: a range of one mile against four. A test can
  // then tell from the range alone whether ending a mode brought the saved view back.
  void StoreMode(int32_t mode, bool cursorUp = false) {
    tMapPageSettings s = DefaultMapPageSettings(0, 0);
    s.mode = mode;
    s.range = kOneMile;
    s.cursorUp = cursorUp;
    // These two numbers are the window that the end of a mode shows again; the fixture records it
    // as the pair (1, 3).
    s.returnWindow[0] = 1;
    s.returnWindow[1] = 3;
    s.savedRange = 4 * kOneMile;
    s.savedCursorUp = false;
    s.savedCentrePos = tMercatorPos{1000, 2000};
    SaveMapPageSettings(0, s, false);
  }
};

// The pixels a held arrow moves the cursor at its n-th event (from 0).
int16_t StepOfEvent(int n) {
  // The speed is kept in eighths of a pixel, starts at 8 and gains 1 with each event up to 56.
  // Events 0 to 7 give 8/8 to 15/8, one whole pixel each; event 8 gives 16/8 = 2, and from event
  // 48 on it stays at 56/8 = 7.
  return static_cast<int16_t>((8 + (n < 48 ? n : 48)) / 8);
}

// ---- the arrows --------------------------------------------------------------------

TEST_F(MapPageKeysTest, AHeldArrowSpeedsUpFromOneToSevenPixelsAndRecentresNearTheEdge) {
  auto page = ShownPage();
  const int16_t middleX = static_cast<int16_t>(page->viewState.width / 2);
  ASSERT_FALSE(page->cursor.Up());
  page->OnLeft(true);
  ASSERT_TRUE(page->cursor.Up());
  // The press that raises the cursor also moves it, so it already stands one pixel left of the
  // view's reference point.
  int16_t expected = static_cast<int16_t>(page->requestView.referenceX - 1);
  EXPECT_EQ(page->cursor.X(), expected);
  std::vector<int16_t> steps{1};
  int recentred = 0;
  for (int n = 1; n < 70; ++n) {
    const int16_t before = page->cursor.X();
    page->OnLeft(true);
    // The speed follows the number of events alone and carries on through a recentring, so n is
    // not reset when the cursor jumps to the middle.
    expected = static_cast<int16_t>(before - StepOfEvent(n));
    // Column 20 itself is still allowed; a step that would land on 19 or less puts the cursor in
    // the middle instead.
    if (expected < 20) {
      expected = middleX;
      ++recentred;
    } else {
      // Recentring events are left out because their jump is no step. The indices checked below
      // still match the event numbers, as the first nine events cover only 8 + 2 = 10 pixels, too
      // few to reach the edge.
      steps.push_back(static_cast<int16_t>(before - page->cursor.X()));
    }
    ASSERT_EQ(page->cursor.X(), expected) << "event " << n;
  }
  EXPECT_GE(recentred, 2);
  // 8 + 48 eighths: the 70 events are more than the 48 needed to reach the top speed.
  EXPECT_EQ(page->arrows.cursorStep, 56);
  // The first eight events one pixel, the next eight two.
  for (int n = 0; n < 8; ++n) EXPECT_EQ(steps[static_cast<size_t>(n)], 1);
  EXPECT_EQ(steps[8], 2);
  // Released with no key of the other axis held: back to one pixel.
  page->OnLeft(false);
  EXPECT_EQ(page->arrows.cursorStep, 8);
  const int16_t x = page->cursor.X();
  page->OnRight(true);
  EXPECT_EQ(page->cursor.X(), x + 1);
}

TEST_F(MapPageKeysTest, UpAndLeftTogetherMoveDiagonallyAndKeepTheirSpeedWhileOneIsHeld) {
  auto page = ShownPage();
  page->OnUp(true);
  page->OnLeft(true);
  const int16_t x0 = page->cursor.X();
  const int16_t y0 = page->cursor.Y();
  for (int i = 0; i < 5; ++i) {
    page->OnUp(true);
    page->OnLeft(true);
  }
  EXPECT_LT(page->cursor.X(), x0);
  EXPECT_LT(page->cursor.Y(), y0);
  // Both keys draw on one speed, so up gets the even events and left the odd ones. In the loop up
  // moves by 10, 12, 14, 16 and 18 eighths and left by 11, 13, 15, 17 and 19, which both round
  // down to 1, 1, 1, 2 and 2 pixels, 7 in all.
  EXPECT_EQ(x0 - page->cursor.X(), y0 - page->cursor.Y());
  // Twelve events of either key count together: 8 + 12 = 20.
  EXPECT_EQ(page->arrows.cursorStep, 20);
  // Up released while left is held: the speed stays.
  page->OnUp(false);
  EXPECT_EQ(page->arrows.cursorStep, 20);
  const int16_t x = page->cursor.X();
  page->OnLeft(true);
  // 20 eighths round down to 2 pixels, so the left arrow goes on at the speed it shared with up.
  EXPECT_EQ(page->cursor.X(), x - 20 / 8);
  page->OnLeft(false);
  EXPECT_EQ(page->arrows.cursorStep, 8);
}

// One edge of the map area with the key that moves towards it. The start function gives either the
// last place from which a one-pixel step stays, or the place one pixel nearer the edge, from which
// the same step recentres.
struct tEdgeCase {
  const char* name;
  int16_t width, height;
  void (tMapPage::*key)(bool);
  bool vertical;
  // The cursor's place before the key, from the edge's own measure.
  int16_t (*start)(const tMapPage&, bool recentres);
};

int16_t TopStart(const tMapPage& p, bool recentres) {
  // From offset + 21 the step lands on offset + 20 and stays; from offset + 20 it lands on offset
  // + 19 and recentres.
  return static_cast<int16_t>(p.areaTopOffset + (recentres ? 20 : 21));
}
int16_t FullBottomStart(const tMapPage& p, bool recentres) {
  // The full page recentres 32 pixels earlier at the bottom than a smaller one: the last row that
  // stays is areaHeight - 53, against areaHeight - 21.
  return static_cast<int16_t>(p.areaHeight - (recentres ? 53 : 54));
}
int16_t SmallBottomStart(const tMapPage& p, bool recentres) {
  return static_cast<int16_t>(p.areaHeight - (recentres ? 21 : 22));
}
int16_t LeftStart(const tMapPage&, bool recentres) {
  return recentres ? 20 : 21;
}
int16_t RightStart(const tMapPage& p, bool recentres) {
  // Mirrors the left edge: with columns counted from 0, areaWidth - 21 lies 20 columns before the
  // last one, just as column 20 lies 20 after the first.
  return static_cast<int16_t>(p.areaWidth - (recentres ? 21 : 22));
}

TEST_F(MapPageKeysTest, TheCursorRecentresOnlyOncePastItsEdgeDistance) {
  const tEdgeCase cases[] = {
      {"top", 180, 240, &tMapPage::OnUp, true, &TopStart},
      {"bottom of the full page", 180, 240, &tMapPage::OnDown, true, &FullBottomStart},
      {"bottom of a smaller page", 180, 120, &tMapPage::OnDown, true, &SmallBottomStart},
      {"left", 180, 240, &tMapPage::OnLeft, false, &LeftStart},
      {"right", 180, 240, &tMapPage::OnRight, false, &RightStart},
  };
  for (const tEdgeCase& c : cases) {
    for (const bool recentres : {false, true}) {
      SCOPED_TRACE(c.name);
      auto page = ShownPage(c.width, c.height);
      // The cursor must be up before it is placed, because an arrow that raises it starts from the
      // reference point and would ignore the place set here.
      page->RaiseCursor();
      const int16_t start = c.start(*page, recentres);
      if (c.vertical) {
        page->cursor.MoveTo(page->cursor.X(), start);
      } else {
        page->cursor.MoveTo(start, page->cursor.Y());
      }
      // A copy taken before the key, so that a moved map can be told from one that stayed.
      const tMercatorPos centre = page->settings.centrePos;
      (page.get()->*c.key)(true);
      const int16_t moved = c.vertical ? page->cursor.Y() : page->cursor.X();
      if (recentres) {
        EXPECT_EQ(moved, c.vertical ? page->viewState.height / 2 : page->viewState.width / 2);
        // Recentring moves the map under the cursor: the cursor's own map position becomes the new
        // centre, and on the screen it jumps to the middle.
        EXPECT_EQ(page->settings.centrePos, page->settings.cursorPos);
        EXPECT_NE(page->settings.centrePos, centre);
      } else {
        EXPECT_EQ(std::abs(moved - start), 1);
        EXPECT_EQ(page->settings.centrePos, centre);
      }
    }
  }
}

TEST_F(MapPageKeysTest, UnderATitleTheTopEdgeIsBelowTheTitlesRows) {
  auto page = ShownPage();
  page->RaiseCursor();
  page->areaTopOffset = 13;
  // 34 is 13 + 21, the last row from which one step up stays. The first press reaches 33 = 13 +
  // 20, and the next would reach 32, so it recentres.
  page->cursor.MoveTo(page->cursor.X(), 34);
  page->OnUp(true);
  EXPECT_EQ(page->cursor.Y(), 33);
  page->OnUp(false);
  page->OnUp(true);
  EXPECT_EQ(page->cursor.Y(), page->viewState.height / 2);
}

TEST_F(MapPageKeysTest, EveryArrowMoveIsStored) {
  auto page = ShownPage();
  page->OnRight(true);
  page->OnRight(false);
  tMapPageSettings stored;
  LoadMapPageSettings(0, stored);
  EXPECT_TRUE(stored.cursorUp);
  EXPECT_EQ(stored.cursorPos, page->settings.cursorPos);
}

// ---- EXIT in mode 0 ------------------------------------------------------------------

TEST_F(MapPageKeysTest, ExitTakesTheCursorDownAndRaisesItAgainWhereItStood) {
  auto page = ShownPage();
  // Ten events move the cursor 8 * 1 + 2 * 2 = 12 pixels, so its position differs clearly from the
  // present position that EXIT returns the map to.
  for (int i = 0; i < 10; ++i) page->OnRight(true);
  page->OnRight(false);
  const tMercatorPos cursor = page->settings.cursorPos;
  Tap(*page, &tMapPage::OnExit);
  EXPECT_FALSE(page->cursor.Up());
  EXPECT_FALSE(page->settings.cursorUp);
  EXPECT_EQ(page->settings.centrePos, page->presentPos);
  // The EXIT that takes the cursor down is not counted, so the second one below, though sent at
  // the same moment, cannot make a double EXIT.
  EXPECT_EQ(page->speedometer.shown, 0);

  Tap(*page, &tMapPage::OnExit);
  EXPECT_TRUE(page->cursor.Up());
  EXPECT_EQ(page->settings.cursorPos, cursor);
  EXPECT_EQ(page->settings.centrePos, cursor);
  EXPECT_EQ(page->cursor.X(), page->viewState.width / 2);
  // The clock counts milliseconds, so this is five minutes after the cursor was raised.
  EXPECT_EQ(page->cursor.QuestionTime(), unit_.now + 300000);
  tMapPageSettings stored;
  LoadMapPageSettings(0, stored);
  EXPECT_TRUE(stored.cursorUp);
}

TEST_F(MapPageKeysTest, ExitBeforeAnyCursorWasRaisedOnlyCounts) {
  auto page = ShownPage();
  // A default position stands for a cursor that was never raised, which leaves EXIT nothing to
  // bring back.
  ASSERT_EQ(page->settings.cursorPos, tMercatorPos());
  Tap(*page, &tMapPage::OnExit);
  EXPECT_FALSE(page->cursor.Up());
  EXPECT_EQ(page->speedometer.exitPressCount, 1);
  EXPECT_EQ(page->speedometer.shown, 0);
}

// The gap is measured on the test's clock, and exactly 1000 ms still counts as a double EXIT.
struct tDoubleExitCase {
  const char* name;
  uint32_t gapMs;
  bool shown;
};

TEST_F(MapPageKeysTest, TwoExitsWithinASecondOnTheFullPageShowTheSpeedometer) {
  const tDoubleExitCase cases[] = {
      {"0.9 s apart", 900, true},
      {"1.0 s apart", 1000, true},
      {"1.1 s apart", 1100, false},
  };
  for (const tDoubleExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Stores a fresh view without a cursor position for each case; with one, the first EXIT would
    // raise the cursor and the second would take it down without being counted.
    StoreMode(kMapModeNone);
    auto page = ShownPage();
    Tap(*page, &tMapPage::OnExit);
    unit_.now += c.gapMs;
    Tap(*page, &tMapPage::OnExit);
    EXPECT_EQ(page->speedometer.shown, c.shown ? 1 : 0);
    if (c.shown) {
      // The next EXIT leaves it.
      Tap(*page, &tMapPage::OnExit);
      EXPECT_EQ(page->speedometer.shown, 0);
    }
  }
}

TEST_F(MapPageKeysTest, OnASmallerPageNoExitCounts) {
  auto page = ShownPage(180, 120);
  Tap(*page, &tMapPage::OnExit);
  Tap(*page, &tMapPage::OnExit);
  EXPECT_EQ(page->speedometer.shown, 0);
  EXPECT_EQ(page->speedometer.exitPressCount, 0);
}

TEST_F(MapPageKeysTest, EveryOtherKeyBreaksTheCountOfExits) {
  struct tKey {
    const char* name;
    void (tMapPage::*key)(bool);
  };
  const tKey keys[] = {
      {"ENT", &tMapPage::OnEnter},     {"ZIN", &tMapPage::OnZoomInKey},
      {"ZOUT", &tMapPage::OnZoomOutKey}, {"left", &tMapPage::OnLeft},
      {"MENU", &tMapPage::OnMenuKey},  {"PAGES", &tMapPage::OnPagesKey},
      {"WAYPOINT", &tMapPage::OnWaypointKey},
  };
  for (const tKey& k : keys) {
    SCOPED_TRACE(k.name);
    StoreMode(kMapModeNone);
    auto page = ShownPage();
    Tap(*page, &tMapPage::OnExit);
    ASSERT_EQ(page->speedometer.exitPressCount, 1);
    (page.get()->*k.key)(true);
    EXPECT_EQ(page->speedometer.exitPressCount, 0);
  }
}

// With a stored cursor the first EXIT raises it (counted), the second takes
// it down (not counted), the third within a second of the first shows the
// speedometer.
TEST_F(MapPageKeysTest, WithAStoredCursorTheThirdExitWithinASecondShowsTheSpeedometer) {
  for (const uint32_t last : {900u, 1100u}) {
    StoreMode(kMapModeNone);
    auto page = ShownPage();
    // Any position other than the default will do: it is what makes the first EXIT raise the
    // cursor.
    page->settings.cursorPos = tMercatorPos{5000, 6000};
    Tap(*page, &tMapPage::OnExit);
    EXPECT_TRUE(page->cursor.Up());
    EXPECT_EQ(page->speedometer.exitPressCount, 1);
    unit_.now += 300;
    Tap(*page, &tMapPage::OnExit);
    EXPECT_FALSE(page->cursor.Up());
    EXPECT_EQ(page->speedometer.exitPressCount, 1);
    // Brings the third EXIT to exactly `last` ms after the first. At 1100 it comes only 800 ms
    // after the second, yet shows nothing, so the second is measured from the first, counted EXIT
    // and not from the one before.
    unit_.now += last - 300;
    Tap(*page, &tMapPage::OnExit);
    EXPECT_EQ(page->speedometer.shown, last <= 1000 ? 1 : 0) << last;
  }
}

// ---- the modes ------------------------------------------------------------------------

TEST_F(MapPageKeysTest, ARefreshWithAModeRaisesTheCursor) {
  StoreMode(kMapModeRoute);
  auto page = ShownPage();
  EXPECT_EQ(page->settings.mode, kMapModeRoute);
  EXPECT_TRUE(page->cursor.Up());
  // A window is shown only when a mode ends, so a refresh that keeps the mode must leave this list
  // empty.
  EXPECT_TRUE(unit_.shownPages.empty());
}

TEST_F(MapPageKeysTest, ARefreshWithAModeAtTheLatitudeLimitEndsTheMode) {
  StoreMode(kMapModeRoute);
  // North of the limit: the centre follows the fix there.
  unit_.fix.position = MercatorToGeo(tMercatorPos{kMapNorthingLimit + 2000, 0});
  auto page = ShownPage();
  EXPECT_EQ(page->settings.mode, kMapModeNone);
  EXPECT_FALSE(page->cursor.Up());
  ASSERT_EQ(unit_.shownPages.size(), 1u);
  EXPECT_EQ(unit_.shownPages[0], std::make_pair(1, 3));
  tMapPageSettings stored;
  LoadMapPageSettings(0, stored);
  EXPECT_EQ(stored.mode, kMapModeNone);
}

// What EXIT does besides ending the mode: show the return window, bring back the saved range and
// cursor state, and refresh the find pages. Finding distances does none of the three, and the find
// mode shows its window but keeps the current range.
struct tModeExitCase {
  int32_t mode;
  bool showsReturnWindow;
  bool restoresView;
  bool refreshesFind;
};

TEST_F(MapPageKeysTest, ExitEndsEveryModeAsItsRowSays) {
  const tModeExitCase cases[] = {
      {kMapModeGpsInit, true, true, false},    {kMapModeFindDistance, false, false, false},
      {kMapModeRoute, true, true, true},       {kMapModeViewRoute, true, true, true},
      {kMapModeFind, true, false, true},       {kMapModeViewVoder, true, true, true},
      {kMapModePlanVoder, true, true, true},
  };
  for (const tModeExitCase& c : cases) {
    SCOPED_TRACE(c.mode);
    StoreMode(c.mode);
    unit_.shownPages.clear();
    auto page = ShownPage();
    ASSERT_EQ(page->settings.mode, c.mode);
    // Counted after the page's first refresh and compared as a difference, since the count runs on
    // through all the cases.
    const int refreshes = unit_.findRefreshes;
    // Starts from a count of one, so the zero below proves that an EXIT which ends a mode clears
    // the count rather than merely not adding to it.
    page->speedometer.exitPressCount = 1;
    Tap(*page, &tMapPage::OnExit);
    EXPECT_EQ(page->settings.mode, kMapModeNone);
    EXPECT_EQ(page->speedometer.exitPressCount, 0);
    EXPECT_EQ(page->modeTextShown, 0);
    EXPECT_TRUE(unit_.menuAllowed);
    EXPECT_EQ(unit_.shownPages.size(), c.showsReturnWindow ? 1u : 0u);
    if (c.restoresView) {
      EXPECT_DOUBLE_EQ(page->settings.range, 4 * kOneMile);
      // The refresh had raised the cursor for the mode; the saved state has it down, so it goes
      // down with the restored view.
      EXPECT_FALSE(page->cursor.Up());
    } else {
      EXPECT_DOUBLE_EQ(page->settings.range, kOneMile);
    }
    EXPECT_EQ(unit_.findRefreshes > refreshes, c.refreshesFind);
    tMapPageSettings stored;
    LoadMapPageSettings(0, stored);
    EXPECT_EQ(stored.mode, kMapModeNone);
  }
}

TEST_F(MapPageKeysTest, ExitInTheDeleteIconModeTogglesTheCursorAndEndsTheMode) {
  StoreMode(kMapModeDeleteIcon);
  auto page = ShownPage();
  ASSERT_TRUE(page->cursor.Up());
  Tap(*page, &tMapPage::OnExit);
  EXPECT_FALSE(page->cursor.Up());
  EXPECT_EQ(page->settings.mode, kMapModeNone);
  // Although a return window is stored, this mode ends without showing it.
  EXPECT_TRUE(unit_.shownPages.empty());
}

TEST_F(MapPageKeysTest, EnterInTheViewModeChangesNothing) {
  StoreMode(kMapModeViewRoute);
  auto page = ShownPage();
  const tMapPageSettings before = page->settings;
  Tap(*page, &tMapPage::OnEnter);
  EXPECT_EQ(page->settings, before);
  EXPECT_TRUE(unit_.shownPages.empty());
}

// What lies under the cursor when ENT is released. A waypoint wins over an item, an item over a
// trail point, and the cursor's own position is the last resort. Of the kinds tried, 1, 8 and 9
// can be a start; kind 2 is passed over, so the trail point behind it is taken.
struct tDistanceStartCase {
  const char* name;
  bool waypoint, item, trail;
  int32_t itemKind;
  int expected;  // 0 cursor, 1 waypoint, 2 item, 3 trail
};

TEST_F(MapPageKeysTest, EnterWhileFindingDistancesFixesTheStartAtWhatIsUnderTheCursor) {
  const tDistanceStartCase cases[] = {
      {"a waypoint first", true, true, true, 1, 1},
      {"a city", false, true, true, 1, 2},
      {"an exit", false, true, false, 8, 2},
      {"an airport", false, true, false, 9, 2},
      {"a road is no start", false, true, true, 2, 3},
      {"a trail point", false, false, true, 0, 3},
      {"nothing: the cursor", false, false, false, 0, 0},
  };
  for (const tDistanceStartCase& c : cases) {
    SCOPED_TRACE(c.name);
    StoreMode(kMapModeFindDistance);
    auto page = ShownPage();
    page->settings.cursorPos = tMercatorPos{10, 20};
    page->waypointFound = c.waypoint;
    page->foundWaypoint.position = tMercatorPos{30, 40};
    page->itemFound = c.item;
    page->itemKind = c.itemKind;
    page->itemPos = tMercatorPos{50, 60};
    page->trailFound = c.trail;
    page->trailPointPos = tMercatorPos{70, 80};
    page->OnEnter(true);
    // The start is fixed on release; the press must leave it open.
    EXPECT_FALSE(page->settings.itemChosen);
    page->OnEnter(false);
    const tMercatorPos expected[] = {{10, 20}, {30, 40}, {50, 60}, {70, 80}};
    EXPECT_TRUE(page->settings.itemChosen);
    EXPECT_EQ(page->settings.chosenPos, expected[c.expected]);
    EXPECT_EQ(page->settings.mode, kMapModeFindDistance);
  }
}

// ---- the zoom keys ------------------------------------------------------------------------

TEST_F(MapPageKeysTest, TheZoomKeysStepTheRangeAboutTheCursor) {
  auto page = ShownPage();
  page->settings.range = kOneMile;
  // The range was written straight into the settings, so the view has to be worked out again
  // before the keys use it.
  page->RecomputeView();
  for (int i = 0; i < 5; ++i) page->OnUp(true);
  page->OnUp(false);
  const tMercatorPos cursor = page->settings.cursorPos;
  Tap(*page, &tMapPage::OnZoomInKey);
  EXPECT_LT(page->settings.range, kOneMile);
  EXPECT_EQ(page->settings.centrePos, cursor);
  EXPECT_EQ(page->cursor.Y(), page->viewState.height / 2);
  // With automatic zoom off, a zoom key sets no deadline; with it on, as below, the deadline lies
  // five seconds ahead.
  EXPECT_EQ(page->viewState.autoZoomDeadline, 0u);
  tMapPageSettings stored;
  LoadMapPageSettings(0, stored);
  EXPECT_DOUBLE_EQ(stored.range, page->settings.range);

  page->options.autoZoom = true;
  Tap(*page, &tMapPage::OnZoomOutKey);
  // One step in and one step out must give back exactly the same range, so both keys walk the same
  // table.
  EXPECT_DOUBLE_EQ(page->settings.range, kOneMile);
  EXPECT_EQ(page->viewState.autoZoomDeadline, unit_.now + 5000);
}

TEST_F(MapPageKeysTest, AtTheEndOfTheRangeTableTheRangeStays) {
  auto page = ShownPage();
  // Entry 0 is the smallest range, where ZIN has no further step.
  page->settings.range = RangeMetres(0, page->units);
  page->RecomputeView();
  Tap(*page, &tMapPage::OnZoomInKey);
  EXPECT_DOUBLE_EQ(page->settings.range, RangeMetres(0, page->units));
}

TEST_F(MapPageKeysTest, BeyondTheLatitudeLimitTheArrowsAndZoomKeysMoveNothing) {
  // One unit past the limit is enough. The fix must be set before the page is built, as the first
  // refresh centres the map on it.
  unit_.fix.position = MercatorToGeo(tMercatorPos{kMapNorthingLimit + 1, 0});
  auto page = ShownPage();
  ASSERT_EQ(page->viewState.tooFarNorth, 1);
  const double range = page->settings.range;
  for (auto key : {&tMapPage::OnUp, &tMapPage::OnDown, &tMapPage::OnLeft, &tMapPage::OnRight,
                   &tMapPage::OnZoomInKey, &tMapPage::OnZoomOutKey}) {
    Tap(*page, key);
  }
  EXPECT_FALSE(page->cursor.Up());
  EXPECT_DOUBLE_EQ(page->settings.range, range);
}

// ---- the speedometer's full scale -----------------------------------------------------------

struct tScaleCase {
  // The rows fix where the steps stop. Without aviation ZOUT goes from 290 to 300 and then stays,
  // while with aviation 300 goes on to 330. ZIN leaves 10 and 5 alone but still takes 11 down to
  // 1.
  int32_t scale;
  bool zoomIn;
  bool aviation;
  int32_t expected;
};

TEST(MapPageSpeedometerScale, ZinAndZoutStepTheFullScale) {
  const tScaleCase cases[] = {
      {120, true, false, 110},   {120, false, false, 130},  {200, true, false, 190},
      {200, false, false, 220},  {1000, true, false, 990},  {290, false, false, 300},
      {300, false, false, 300},  {300, false, true, 330},   {1490, false, true, 1600},
      {1500, false, true, 1500}, {1500, false, false, 1500}, {2500, true, false, 2300},
      {10, true, false, 10},     {11, true, false, 1},      {5, true, false, 5},
      {105, true, false, 95},    {101, true, false, 91},    {109, true, false, 99},
      {110, true, false, 100},   {100, true, false, 90},
  };
  for (const tScaleCase& c : cases) {
    EXPECT_EQ(NextSpeedometerScale(c.scale, c.zoomIn, c.aviation), c.expected)
        << c.scale << (c.zoomIn ? " ZIN" : " ZOUT") << (c.aviation ? " aviation" : "");
  }
}

TEST_F(MapPageKeysTest, OnTheSpeedometerScreenTheZoomKeysChangeTheStoredFullScale) {
  auto page = ShownPage();
  page->speedometer.shown = 1;
  page->speedometer.scale = 120;
  const double range = page->settings.range;
  Tap(*page, &tMapPage::OnZoomInKey);
  EXPECT_EQ(page->speedometer.scale, 110);
  int32_t stored = 0;
  userdata::LoadMapPageValue(stored);
  EXPECT_EQ(stored, 110);
  // Two steps out from 110 pass 120 and end at 130.
  Tap(*page, &tMapPage::OnZoomOutKey);
  Tap(*page, &tMapPage::OnZoomOutKey);
  EXPECT_EQ(page->speedometer.scale, 130);
  // While the speedometer is shown the zoom keys serve its scale alone, so the map's range must
  // not move.
  EXPECT_DOUBLE_EQ(page->settings.range, range);
}

}  // namespace map_page_keys_test
}  // namespace ui::pages
