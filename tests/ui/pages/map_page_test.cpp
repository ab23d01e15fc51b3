// The map page on its own: which settings entry each window uses, the frame,
// title and map area by page size, mode and simulation, the margins of the
// drawing surfaces, the refresh that keeps the page's own view while the
// cursor is up, the mode's note for the MenuServer, the update from the fix
// and the system events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/stream.h"
#include "kernel/system_events.h"
#include "map_page_fixture.h"
#include "ui/pages/map_page_view.h"
#include "userdata/settings_groups.h"

namespace ui::pages {
namespace {

using Bytes = std::vector<uint8_t>;

// Serialises settings with the page's own writer, so a test stores bytes in the form the page
// reads. The copy ends at the write position, because bytes of the buffer beyond it are not part
// of the record.
Bytes Record(const tMapPageSettings& s) {
  kernel::tMemoryStream stream;
  WriteMapPageSettings(stream, s);
  return Bytes(stream.Buffer(), stream.Buffer() + stream.WritePosition());
}

// The reverse of Record, used to look at what a page stored. An empty image is not written at all,
// so the reader then works on an empty stream.
tMapPageSettings Read(const Bytes& image) {
  tMapPageSettings s;
  kernel::tMemoryStream stream;
  if (!image.empty()) stream.Write(image.data(), static_cast<int32_t>(image.size()));
  ReadMapPageSettings(stream, s);
  return s;
}

// The centre is set away from the origin and the range given by the caller, so a page that loaded
// such a record can be told from one left at its defaults.
tMapPageSettings WithRange(double range) {
  tMapPageSettings s = DefaultMapPageSettings(0, 4);
  s.range = range;
  s.centrePos = tMercatorPos{1000000, 2000000};
  return s;
}

TEST_F(MapPageTest, EachWindowReadsAndWritesItsOwnEntry) {
  // Both entries are stored before a page exists, since Init already loads the settings. The
  // second range is twice the first, so a window that reads the wrong entry fails the comparison.
  Put(kMapPageSettingsRecord, 0, Record(WithRange(1609.344)));
  Put(kMapPageSettingsRecord, 1, Record(WithRange(3218.688)));
  struct tCase {
    int32_t window;
    uint16_t index;
    double range;
  };
  // Two windows share entry 1: the second map page and the menu's map. What one of them stores is
  // what the other loads.
  const tCase cases[] = {{kMapPageWindow, 0, 1609.344},
                         {kSecondMapPageWindow, 1, 3218.688},
                         {kMenuMapWindow, 1, 3218.688}};
  for (const tCase& c : cases) {
    auto page = MakePage(c.window, 180, 120);
    page->Init();
    EXPECT_EQ(page->pageIndex, c.index) << c.window;
    EXPECT_DOUBLE_EQ(page->settings.range, c.range) << c.window;
    page->OnUpdate();
    // No options record is put in this test, so the refresh has to end with the defaults belonging
    // to the entry's index, not those of entry 0.
    EXPECT_EQ(page->options, DefaultMapPageOptions(static_cast<int16_t>(c.index))) << c.window;
  }
  // A refresh of the second page stores its entry and leaves the first's.
  auto second = MakePage(kSecondMapPageWindow, 180, 120);
  second->Init();
  second->OnUpdate();
  // Reads the stored bytes rather than a page's copy, so a refresh of the second page that wrote
  // into entry 0 would show here.
  EXPECT_DOUBLE_EQ(Read(Get(kMapPageSettingsRecord, 0)).range, 1609.344);
  EXPECT_EQ(second->options, DefaultMapPageOptions(1));
  EXPECT_EQ(second->options.orientation, kTrackUp);
}

TEST_F(MapPageTest, FrameAreaAndSurfaceMarginsFollowThePageSize) {
  struct tCase {
    int16_t width, height;
    uint8_t frame;
    int16_t areaWidth, areaHeight;  // after the first refresh
    int16_t marginX, marginY;
  };
  // Only the full 180 x 240 page goes without a frame; one row less, 180 x 239, brings it back.
  // The frame takes 5 pixels on each side, so 180 x 120 leaves an area of 170 x 110. Widths 99 and
  // 100 stand on both sides of the step where the surface margins double from 5 and 25 to 10 and
  // 50.
  const tCase cases[] = {
      {180, 240, 0, 180, 240, 10, 50},
      {180, 120, 1, 170, 110, 10, 50},
      {90, 240, 1, 80, 230, 5, 25},
      {99, 240, 1, 89, 230, 5, 25},
      {100, 240, 1, 90, 230, 10, 50},
      {180, 239, 1, 170, 229, 10, 50},
  };
  for (const tCase& c : cases) {
    auto page = MakePage(kMapPageWindow, c.width, c.height);
    page->Init();
    EXPECT_EQ(page->drawFrame, c.frame) << c.width << "x" << c.height;
    EXPECT_EQ(page->drawing.surfaceMarginX, c.marginX) << c.width;
    EXPECT_EQ(page->drawing.surfaceMarginY, c.marginY) << c.width;
    // Setting the lowest bit makes the surface size odd: an area 180 wide with a margin of 10
    // gives 190, hence 191. The page's own area is used because the table's area sizes hold only
    // after the refresh below.
    EXPECT_EQ(page->surfaceWidth, (page->areaWidth + c.marginX) | 1);
    EXPECT_EQ(page->surfaceHeight, (page->areaHeight + c.marginY) | 1);
    page->OnUpdate();
    EXPECT_EQ(page->drawFrame, c.frame) << c.width << "x" << c.height;
    EXPECT_EQ(page->areaWidth, c.areaWidth) << c.width << "x" << c.height;
    EXPECT_EQ(page->areaHeight, c.areaHeight) << c.width << "x" << c.height;
    EXPECT_EQ(page->viewState.width, c.areaWidth);
    EXPECT_EQ(page->viewState.height, c.areaHeight);
  }
}

// The data strip of the layout's entry takes its rows at the page's foot:
// four boxes one row, five two; with the cursor up on a page of at least
// 180 x 180 the page keeps its whole area; Easy Mode shows no strip.
TEST_F(MapPageTest, TheDataStripTakesItsRowsAtTheFoot) {
  struct tCase {
    int32_t layout;
    int16_t height;
    int boxes;
    bool easy;
    int16_t areaHeight;
  };
  // One row of boxes takes 28 pixels and two take 56. On the 120 high page the strip stands in for
  // the lower frame margin: 120 - 5 - 28 = 87, where the same page without a strip keeps 120 - 10
  // = 110.
  const tCase cases[] = {
      {0, 240, 4, false, 240 - 28}, {0, 240, 5, false, 240 - 56}, {0, 240, 0, false, 240},
      {0, 240, 4, true, 240},       {4, 120, 4, false, 120 - 5 - 28},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layout << "/" << c.boxes << (c.easy ? " easy" : ""));
    unit_.layoutIndex = c.layout;
    unit_.pageSettings.easyMode = c.easy ? 1 : 0;
    tDataLayout boxes;
    for (int i = 0; i < c.boxes; ++i) boxes.refs[boxes.count++] = tDataFieldRef{0, 0, 1};
    // The boxes are stored under the entry of this layout and operating mode before the page is
    // made; saved under another entry they would not be the ones this page looks up.
    SaveDataLayout(DataLayoutEntry(c.layout, ui::framework::kLandMode), boxes);
    auto page = MakePage(kMapPageWindow, 180, c.height);
    page->Init();
    page->OnUpdate();
    EXPECT_EQ(page->areaHeight, c.areaHeight);
    // The window's existence depends on Easy Mode and not on the number of boxes: the row with no
    // boxes still has a data window, though it takes no rows from the area.
    EXPECT_EQ(page->dataWindow.Get() != nullptr, !c.easy);
  }
  unit_.pageSettings.easyMode = 0;
}

TEST_F(MapPageTest, TheTitleShowsTheModeAndSimulation) {
  struct tCase {
    int32_t mode;
    bool simulating;
    int16_t height;
    const char* title;
    int16_t topOffset, band, areaTop, areaHeight;
  };
  // A title moves the area's top to 18 and leaves 5 pixels at the foot, so the full page becomes
  // framed: 240 - 18 - 5 = 217, and the half page has 120 - 18 - 5 = 97. Without a title the half
  // page starts at 5 and the full page at 0. The half page puts "Map - " before a mode that stands
  // alone, but not before one joined with the simulation text.
  const tCase cases[] = {
      {3, true, 240, "Finding Distance - Simulating", 13, 16, 18, 217},
      {0, true, 240, "Simulating", 13, 16, 18, 217},
      {0, false, 240, "", 0, 0, 0, 240},
      {0, false, 120, "", 0, 3, 5, 110},
      {4, false, 240, "Planning Route", 13, 16, 18, 217},
      {8, false, 120, "Map - Planning Voder", 13, 16, 18, 97},
      {2, true, 120, "Deleting Icons - Simulating", 13, 16, 18, 97},
  };
  for (const tCase& c : cases) {
    tMapPageSettings s = DefaultMapPageSettings(0, 4);
    s.mode = c.mode;
    // A mode is taken with the cursor up, as a screen leaves it.
    s.cursorUp = c.mode != 0;
    Put(kMapPageSettingsRecord, 0, Record(s));
    unit_.fix.simulating = c.simulating;
    auto page = MakePage(kMapPageWindow, 180, c.height);
    page->Init();
    page->OnUpdate();
    EXPECT_EQ(page->Title().ToUtf8(), c.title) << c.mode << c.simulating;
    EXPECT_EQ(page->titleShown, c.title[0] != 0 ? 1 : 0);
    EXPECT_EQ(page->areaTopOffset, c.topOffset) << c.title;
    EXPECT_EQ(page->frameBand, c.band) << c.title;
    EXPECT_EQ(page->areaRect.top, c.areaTop) << c.title;
    // The rectangle's bottom row belongs to the area, hence the added one: rows 18 to 234 are 217
    // rows.
    EXPECT_EQ(page->areaRect.bottom - page->areaRect.top + 1, c.areaHeight) << c.title;
  }
}

TEST(MapPageTexts, EveryModeHasItsLabelInEveryLanguage) {
  // Mode 0 has no label, and a mode below or above the table gives an empty text too, so a caller
  // can pass a stored mode without checking it first.
  EXPECT_TRUE(MapModeLabel(0, 0).IsEmpty());
  EXPECT_TRUE(MapModeLabel(9, 0).IsEmpty());
  EXPECT_TRUE(MapModeLabel(-1, 0).IsEmpty());
  EXPECT_EQ(MapModeLabel(1, 0).ToUtf8(), "Initializing GPS");
  EXPECT_EQ(MapModeLabel(7, 0).ToUtf8(), "Viewing Voder");
  for (int32_t language = 0; language < 11; ++language) {
    for (int32_t mode = 1; mode < kMapModeCount; ++mode) {
      EXPECT_FALSE(MapModeLabel(mode, language).IsEmpty()) << mode << " " << language;
    }
    EXPECT_FALSE(MapSimulatingText(language).IsEmpty());
  }
  // The eighth language is written in character bank 1.
  EXPECT_EQ(MapSimulatingText(7).ToUtf8(), "Имитация");
  EXPECT_EQ(MapModeNote(4, 0).ToUtf8(), "Exit route mode to\naccess the main menu.");
}

TEST_F(MapPageTest, AModeWithANoteKeepsMenuFromTheMainMenu) {
  struct tCase {
    int32_t mode;
    const char* note;
  };
  // Modes 2, 3, 7 and 8 have a title but no note, and leave MENU working. As unit_ is not reset
  // between the rows, the row after a mode with a note also shows that the old note is cleared and
  // the main menu allowed again.
  const tCase cases[] = {{0, ""},
                         {1, "Exit GPS init to\naccess the main menu."},
                         {2, ""},
                         {3, ""},
                         {4, "Exit route mode to\naccess the main menu."},
                         {5, "Exit view mode to\naccess the main menu."},
                         {6, "Exit find mode to\naccess the main menu."},
                         {7, ""},
                         {8, ""}};
  for (const tCase& c : cases) {
    tMapPageSettings s = DefaultMapPageSettings(0, 4);
    s.mode = c.mode;
    s.cursorUp = true;
    Put(kMapPageSettingsRecord, 0, Record(s));
    auto page = MakePage();
    page->Init();
    page->OnUpdate();
    EXPECT_EQ(unit_.menuNote, c.note) << c.mode;
    EXPECT_EQ(unit_.menuAllowed, c.note[0] == 0) << c.mode;
    EXPECT_EQ(page->modeTextShown, c.note[0] != 0 ? 1 : 0);
  }
}

// With the cursor up and the stored mode unchanged, a refresh keeps what the
// page holds (its cursor may have moved since the record was stored); a
// change of mode, or the cursor down, takes the stored record.
TEST_F(MapPageTest, ARefreshWithTheCursorUpInTheSameModeKeepsThePagesView) {
  tMapPageSettings s = DefaultMapPageSettings(0, 4);
  s.cursorUp = true;
  s.range = 1609.344;
  s.cursorPos = tMercatorPos{500000, 600000};
  s.centrePos = s.cursorPos;
  Put(kMapPageSettingsRecord, 0, Record(s));
  auto page = MakePage();
  page->Init();
  page->OnUpdate();
  ASSERT_TRUE(page->cursor.Up());
  // The page's values are changed without being stored, so from here on the page and its record
  // differ and the reload has to choose between them.
  page->settings.range = 3218.688;
  page->settings.cursorPos = tMercatorPos{510000, 610000};
  page->settings.centrePos = page->settings.cursorPos;
  // The clock moves on so that a restarted question time would differ from the one noted here.
  // Without this step the later comparison would hold either way.
  unit_.now += 1000;
  const uint32_t question = page->cursor.QuestionTime();

  // False means the page kept its own view; true, as below, means the stored record was taken.
  EXPECT_FALSE(page->ReloadSettings());
  EXPECT_DOUBLE_EQ(page->settings.range, 3218.688);
  EXPECT_EQ(page->settings.cursorPos, (tMercatorPos{510000, 610000}));
  EXPECT_EQ(page->cursor.QuestionTime(), question);

  // Only the mode changes in the record; its range and cursor are still the first ones. Their
  // return to the page therefore shows that the whole record was loaded, not just the mode.
  s.mode = kMapModeFindDistance;
  Put(kMapPageSettingsRecord, 0, Record(s));
  EXPECT_TRUE(page->ReloadSettings());
  EXPECT_DOUBLE_EQ(page->settings.range, 1609.344);
  EXPECT_EQ(page->settings.cursorPos, (tMercatorPos{500000, 600000}));
  // Taking the record also restarts the question time, at 300000 ms after the present clock.
  EXPECT_EQ(page->cursor.QuestionTime(), unit_.now + 300000);

  // The cursor down: the stored record stands.
  page->cursor.TakeDown();
  // The page and the record now have the same mode, so the cursor being down is the only reason
  // left for the reload to overwrite this range.
  page->settings.range = 99;
  EXPECT_TRUE(page->ReloadSettings());
  EXPECT_DOUBLE_EQ(page->settings.range, 1609.344);
}

TEST_F(MapPageTest, TheOrientationInForceFollowsTheModeAndTheAviationWindows) {
  struct tCase {
    int32_t mode;
    int32_t stored;
    int32_t window;
    int32_t operating;
    int32_t inForce;
  };
  // Modes 0 and 3 keep the stored orientation, while modes 4 and 1 force north up over whatever is
  // stored. On an aviation window track up wins even over a stored north up.
  const tCase cases[] = {
      {0, kCourseUp, kMapPageWindow, ui::framework::kLandMode, kCourseUp},
      {3, kCourseUp, kMapPageWindow, ui::framework::kLandMode, kCourseUp},
      {4, kCourseUp, kMapPageWindow, ui::framework::kLandMode, kNorthUp},
      {1, kTrackUp, kMapPageWindow, ui::framework::kLandMode, kNorthUp},
      {0, kNorthUp, kMapPageWindow, ui::framework::kAviationMode, kTrackUp},  // shorter 3002
  };
  for (const tCase& c : cases) {
    tMapPageSettings s = DefaultMapPageSettings(0, 4);
    s.mode = c.mode;
    Put(kMapPageSettingsRecord, 0, Record(s));
    tMapPageOptions o;
    o.orientation = c.stored;
    kernel::tMemoryStream stream;
    WriteMapPageOptions(stream, o);
    Put(kMapPageOptionsRecord, 0, Bytes(stream.Buffer(), stream.Buffer() + stream.WritePosition()));
    unit_.pageSettings.operatingMode = c.operating;
    auto page = MakePage(c.window, 180, 200);
    page->Init();
    // The result is read from viewState, which holds the orientation in force; the stored choice
    // lives in the options record. Init and this reload are enough to settle it, without a full
    // refresh.
    page->ReloadSettings();
    EXPECT_EQ(page->viewState.orientation, c.inForce) << c.mode << " " << c.operating;
  }
}

// The aviation windows need the find runner's airport; without it the
// pages' first layout is shown instead.
TEST_F(MapPageTest, AnAviationWindowWithoutAnAirportShowsTheFirstPage) {
  unit_.pageSettings.operatingMode = ui::framework::kAviationMode;
  for (bool secondRing : {false, true}) {
    unit_.secondRing = secondRing;
    unit_.shownPages.clear();
    auto page = MakePage(kSecondMapPageWindow, 180, 120);
    page->Init();
    EXPECT_EQ(page->aviationSplit, 1);
    EXPECT_EQ(page->aviationLayout, 0);
    // Cleared after Init, so that the count below comes from the refresh alone.
    unit_.menuHints = 0;
    page->OnUpdate();
    ASSERT_EQ(unit_.shownPages.size(), 1u);
    // The pair is the ring, 1 or 2, and the index of the page shown in it.
    EXPECT_EQ(unit_.shownPages[0], (std::pair<int32_t, int32_t>{secondRing ? 2 : 1, 0}));
    EXPECT_EQ(unit_.menuHints, 0);  // stopped before the title and the note
  }
  // With the airport: its extents make the range.
  unit_.found = tMapFindResult{true, tMercatorPos{0, 0}, 4000, 6000};
  unit_.shownPages.clear();
  auto page = MakePage(kSecondMapPageWindow, 180, 120);
  page->Init();
  page->OnUpdate();
  EXPECT_TRUE(unit_.shownPages.empty());
  EXPECT_EQ(page->viewState.orientation, kTrackUp);
  // The range comes from 6000, the larger of the two extents, and goes through the range table:
  // first to an index, then back to metres. It need not be 6000 itself.
  EXPECT_DOUBLE_EQ(page->settings.range, RangeMetres(RangeIndexIn(page->units, 6000.0), page->units));
}

TEST_F(MapPageTest, TheFixMovesTheCentreWhileTheCursorIsDown) {
  auto page = MakePage();
  page->Init();
  page->OnUpdate();
  unit_.fix.position = tGeoPos{0.5, 0.25};
  unit_.fix.heading = M_PI / 2;
  unit_.fix.valid = true;
  unit_.fix.speed = 19.438444924406;  // 10 m/s
  unit_.fix.course = M_PI;
  unit_.fix.courseValid = true;
  page->OnSystemEvent(kSystemEventPositionFix);
  const tMercatorPos here = GeoToMercator(unit_.fix.position);
  EXPECT_EQ(page->presentPos, here);
  EXPECT_EQ(page->settings.centrePos, here);
  EXPECT_EQ(page->headingDegrees, 90);
  EXPECT_EQ(page->courseDegrees, 180);
  EXPECT_EQ(page->fixValid, 1);
  // Mercator stretches lengths by 1 / cos(latitude), and the latitude here is 0.5 radians: 10 /
  // 0.8776 is about 11.39 Mercator metres per second.
  EXPECT_NEAR(page->speedMercator, 10.0 / std::cos(0.5), 1e-3);
  EXPECT_EQ(page->requestView.viewPos, here);
  EXPECT_EQ(page->shownView.viewHeadingDegrees, 90);
  // The course value itself stays at half a turn; only its validity goes, and the page must then
  // show 0 rather than the stale 180.
  unit_.fix.courseValid = false;
  page->UpdateFromFix();
  EXPECT_EQ(page->courseDegrees, 0);

  // With the destination view on and navigating, the destination is the
  // centre.
  page->options.viewDestination = true;
  // The option alone does not move the centre: the unit must be navigating as well, so both are
  // set before the update.
  unit_.fix.navigating = true;
  unit_.fix.destination = tGeoPos{0.1, 0.2};
  page->UpdateFromFix();
  EXPECT_EQ(page->settings.centrePos, GeoToMercator(unit_.fix.destination));

  // The cursor up: the centre stays.
  page->cursor.SetUp(true);
  // The centre held at this point is the destination. The position changes and navigation stops
  // next, so with the cursor down the update would move the centre to the new position.
  const tMercatorPos centre = page->settings.centrePos;
  unit_.fix.position = tGeoPos{0.2, 0.2};
  unit_.fix.navigating = false;
  page->UpdateFromFix();
  EXPECT_EQ(page->settings.centrePos, centre);
}

TEST_F(MapPageTest, SimulationStartingRetitlesThePage) {
  auto page = MakePage();
  page->Init();
  page->OnUpdate();
  EXPECT_TRUE(page->Title().IsEmpty());
  unit_.fix.simulating = true;
  // No refresh follows the change: the update from the fix has to notice it, set the title and
  // make room for it by itself.
  page->UpdateFromFix();
  EXPECT_EQ(page->Title().ToUtf8(), "Simulating");
  EXPECT_EQ(page->areaTopOffset, 13);
}

// Event 1 acts as event 35 once the automatic zoom's deadline has passed,
// once; event 40 and the blink before the deadline change nothing.
TEST_F(MapPageTest, TheBlinkAfterTheAutoZoomDeadlineRedrawsOnce) {
  auto page = MakePage();
  page->Init();
  page->OnUpdate();
  // Puts the page in the state of a drawing under way with nothing to redo. Each flag starts at
  // the value opposite to what a redraw leaves, so an event that does nothing and one that acts
  // can be told apart.
  auto quiet = [&] {
    page->drawing.redrawNeeded = 0;
    page->drawing.requestPending = 1;
    page->drawing.drawingStarted = 1;
  };
  quiet();
  page->viewState.autoZoomDeadline = unit_.now + 5000;
  page->OnSystemEvent(kSystemEventBlink);
  EXPECT_EQ(page->drawing.redrawNeeded, 0);
  page->OnSystemEvent(kSystemEventPeriodicData);
  EXPECT_EQ(page->drawing.redrawNeeded, 0);
  EXPECT_EQ(page->drawing.requestPending, 1);

  // The clock now stands exactly at the deadline, which already counts as passed.
  unit_.now += 5000;
  page->OnSystemEvent(kSystemEventBlink);
  EXPECT_EQ(page->drawing.redrawNeeded, 1);
  EXPECT_EQ(page->drawing.requestPending, 0);
  EXPECT_EQ(page->drawing.drawingStarted, 1);  // as 35, not 36
  // Zero means no deadline is set. This is what makes the redraw happen once: the blink a second
  // later finds nothing to wait for.
  EXPECT_EQ(page->viewState.autoZoomDeadline, 0u);

  quiet();
  unit_.now += 1000;
  page->OnSystemEvent(kSystemEventBlink);
  EXPECT_EQ(page->drawing.redrawNeeded, 0);
  EXPECT_EQ(page->drawing.requestPending, 1);

  // The target event goes further than the zoom's redraw: it also drops the drawing already
  // started and the track, where the blink left drawingStarted at 1.
  page->OnSystemEvent(kSystemEventTarget);
  EXPECT_EQ(page->drawing.redrawNeeded, 1);
  EXPECT_EQ(page->drawing.drawingStarted, 0);
  EXPECT_EQ(page->drawing.trackReady, 0);
}

TEST_F(MapPageTest, APageCountsItselfAtThePlotTrackerUntilItIsHidden) {
  {
    auto page = MakePage();
    // The page is counted when it is made, before any Init, so a page that is never initialised
    // still has to be hidden for the count to come down.
    EXPECT_EQ(unit_.plotUsers, 1);
    EXPECT_EQ(page->drawing.drawDelay, 1000);
    EXPECT_EQ(page->drawing.drawAsked, 1);
    EXPECT_EQ(page->cursor.QuestionTime(), unit_.now + 300000);
    // The indicator's pictures follow one another, 155 plus the index, so index 15 gives 170.
    EXPECT_EQ(page->northIndicator.Image(0), 155);
    EXPECT_EQ(page->northIndicator.Image(15), 170);
    EXPECT_EQ(page->EventTypeCount(), kMapPageEventCount);
    EXPECT_EQ(page->EventTypeAt(0), kSystemEventPeriodicData);
    EXPECT_EQ(page->EventTypeAt(11), kSystemEventTarget);
    page->OnHide();
    // Checked while the page still exists: hiding lowers the count, not the destructor.
    EXPECT_EQ(unit_.plotUsers, 0);
  }
}

TEST_F(MapPageTest, TheAnswerOfAQuestionGoesToItsCallbackOnce) {
  auto page = MakePage();
  // Static because the callback below captures nothing and could not reach ordinary locals. They
  // are set again before use, since statics keep their values if the test runs twice in one
  // process.
  static int answers = 0;
  static int16_t last = -1;
  answers = 0;
  page->questionCallback = [](tMapPage&, int16_t answer) {
    ++answers;
    last = answer;
  };
  page->SetChildResults(true);
  page->OnChildResult(1);
  // The first answer has already cleared the callback, so this one finds none: the count stays at
  // 1 and the last answer is not overwritten with 0.
  page->OnChildResult(0);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(page->questionCallback, nullptr);
}

TEST_F(MapPageTest, InitLoadsTheSpeedometersFullScale) {
  auto page = MakePage();
  page->Init();
  EXPECT_EQ(page->speedometer.record, 120);
  EXPECT_EQ(page->speedometer.scale, 120);
  // Stored after the first Init, which found no value and took 120. A second Init on the same page
  // must read the value again rather than keep what it loaded.
  userdata::SaveMapPageValue(300);
  page->Init();
  EXPECT_EQ(page->speedometer.scale, 300);
}

TEST_F(MapPageTest, EasyModeMarksTheDestinationBoxOutsideTheTwoMapsLayout) {
  struct tCase {
    uint8_t easy;
    int32_t layout;
    uint8_t box;
  };
  // The box needs both conditions: Easy Mode on, and a layout other than 4, the one with two maps.
  const tCase cases[] = {{1, 0, 1}, {1, 4, 0}, {0, 0, 0}};
  for (const tCase& c : cases) {
    unit_.pageSettings.easyMode = c.easy;
    unit_.layoutIndex = c.layout;
    auto page = MakePage();
    page->Init();
    page->OnUpdate();
    // Only the low byte carries the Easy Mode flag, so the rest of the word is masked off before
    // comparing.
    EXPECT_EQ(page->unitsModeWord0 & 0xFF, c.easy);
    EXPECT_EQ(page->destinationBoxShown, c.box) << int(c.easy) << " " << c.layout;
    EXPECT_EQ(page->layoutIndex, c.layout);
  }
}

}  // namespace
}  // namespace ui::pages
