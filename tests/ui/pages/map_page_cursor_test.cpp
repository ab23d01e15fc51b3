// The map page's cursor information: the cycle of searches under the
// cursor, the map item's texts, and the position, distance and bearing
// texts of the cursor target, checked against GeodSolve on the sphere on
// which one nautical mile is one arc minute.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "kernel/stream.h"
#include "kernel/system_events.h"
#include "map_page_fixture.h"
#include "support/geo_oracle.h"
#include "navigation/magnetic_model.h"
#include "userdata/data_storage_client.h"

namespace ui::pages {
namespace {

constexpr double kRadiansPerDegree = M_PI / 180;
constexpr int16_t kNauticalMiles = 1;

tGeoPos Degrees(double latitude, double longitude) {
  return tGeoPos{latitude * kRadiansPerDegree, longitude * kRadiansPerDegree};
}

// distance nm due north of p.
tGeoPos North(const tGeoPos& p, double nm) {
  // A minute of latitude is taken as one nautical mile, so the miles become degrees by dividing by
  // 60: 3 nm adds 0.05 degrees. The longitude is kept, which makes the true bearing from p to the
  // result 0.
  return tGeoPos{p.latitude + nm / 60.0 * kRadiansPerDegree, p.longitude};
}

// The target holds nothing of use; what counts is that the handle is not empty. The fake services
// answer kind -1 and no item info for an empty handle.
tHandle SomeItem() {
  tHandle item;
  item.Reset(new tHandleTarget());
  return item;
}

// Two ways to prepare a page: CursorUp drives it by stored settings and system events until the
// search cycle runs, while Measuring writes the page's fields directly and leaves the call of
// CalculateCursorInfo to the test.
class MapPageCursorTest : public MapPageTest {
 protected:
  // A page with the cursor up and a finished drawing: the first search of
  // the cycle has been asked.
  std::unique_ptr<tMapPage> CursorUp(int32_t mode = kMapModeNone) {
    tMapPageSettings s = DefaultMapPageSettings(0, 4);
    s.cursorUp = true;
    s.mode = mode;
    s.centrePos = GeoToMercator(Degrees(40, -105));
    s.cursorPos = s.centrePos;
    kernel::tMemoryStream stream;
    WriteMapPageSettings(stream, s);
    tBytes bytes(stream.Buffer(), stream.Buffer() + stream.WritePosition());
    // The settings are stored before the page is made, because they reach it only through this
    // record; nothing sets them on the page afterwards.
    Put(kMapPageSettingsRecord, 0, bytes);
    unit_.trackerIdle = true;
    auto page = MakePage();
    page->Init();
    page->OnUpdate();
    page->OnSystemEvent(kSystemEventPlotIdle);
    // The number must be listed before the event is sent: the fake's PlotCompleted answers from
    // this set, and the page does not count a drawing as finished without it.
    services_.completed.insert(page->drawing.requestId);
    page->OnSystemEvent(kSystemEventPlotDone);
    return page;
  }
  // Files the answer under slot 0, where it waits for the event that makes the page take it.
  // Taking removes it, so each answer serves one event.
  void Answer(tCursorSearch search, bool found, int16_t index = 0) {
    tCursorAnswer a;
    a.found = found;
    a.index = index;
    // A map item found needs a handle as well, since its kind and info are asked for by that
    // handle.
    if (search == tCursorSearch::kMapItem && found) a.item = SomeItem();
    services_.answers[{search, 0}] = a;
  }
  // A page whose cursor target is a waypoint, set up for CalculateCursorInfo.
  std::unique_ptr<tMapPage> Measuring(const tGeoPos& from, const tGeoPos& to) {
    auto page = MakePage();
    page->Init();
    page->OnUpdate();
    // These fields are written after Init and OnUpdate so that neither can replace them.
    page->cursor.SetUp(true);
    page->presentPos = GeoToMercator(from);
    page->settings.cursorPos = GeoToMercator(to);
    page->waypointFound = 1;
    // The waypoint and the cursor lie at the same place, so the expected distance does not depend
    // on which of the two is read.
    page->foundWaypoint.position = GeoToMercator(to);
    page->units.distance = kNauticalMiles;
    // 0 gives true bearings; the declination test sets 1 for magnetic ones.
    page->units.heading = 0;
    return page;
  }
};

// Each step: the event that comes, the answer it brings, and the search
// asked next (kNone: none; the cycle ends).
TEST_F(MapPageCursorTest, TheSearchCycleGoesFromWaypointToTrailToMapItemUntilOneIsFound) {
  enum tNext { kNone = -1 };
  struct tStep {
    int32_t event;
    tCursorSearch answers;
    bool found;
    int next;  // a tCursorSearch, or kNone
    // The radius expected of the next search; with kNone it is not read and the table holds 0.
    int16_t radius;
  };
  struct tCase {
    const char* name;
    int32_t mode;
    int first;
    std::vector<tStep> steps;
    // Calculations posted during the steps alone, without those from preparing the page.
    int posts;
  };
  // The searches are held as int so that kNone, which is no tCursorSearch, fits the same field.
  const auto W = static_cast<int>(tCursorSearch::kWaypoint);
  const auto T = static_cast<int>(tCursorSearch::kTrail);
  const auto M = static_cast<int>(tCursorSearch::kMapItem);
  const auto I = static_cast<int>(tCursorSearch::kIcon);
  const tCase cases[] = {
      {"waypoint found", kMapModeNone, W,
       {{kSystemEventPointQuery1, tCursorSearch::kWaypoint, true, kNone, 0}}, 1},
      {"trail found", kMapModeNone, W,
       {{kSystemEventPointQuery1, tCursorSearch::kWaypoint, false, T, 4},
        {kSystemEventPointQuery2, tCursorSearch::kTrail, true, kNone, 0}}, 1},
      {"map item", kMapModeNone, W,
       {{kSystemEventPointQuery1, tCursorSearch::kWaypoint, false, T, 4},
        {kSystemEventPointQuery2, tCursorSearch::kTrail, false, M, 8},
        {kSystemEventObjectInfo, tCursorSearch::kMapItem, false, kNone, 0}}, 1},
      {"icons only", kMapModeDeleteIcon, I,
       {{kSystemEventPointQuery3, tCursorSearch::kIcon, false, kNone, 0}}, 0},
  };
  for (const tCase& c : cases) {
    // Assigning over the fake drops the records and answers of the case before, while the object
    // the page is bound to stays in place.
    services_ = tFakeMapPageServices();
    auto page = CursorUp(c.mode);
    ASSERT_EQ(services_.searches.size(), 1u) << c.name;
    EXPECT_EQ(static_cast<int>(services_.searches[0].search), c.first) << c.name;
    EXPECT_EQ(services_.searches[0].query.radius, 8) << c.name;
    EXPECT_EQ(services_.searches[0].query.position, page->settings.cursorPos) << c.name;
    EXPECT_EQ(page->cursorSearchRunning, 1) << c.name;
    // Counted after CursorUp, so that the check after the steps sees only what the steps posted.
    const size_t posts = services_.posts.size();
    for (const tStep& s : c.steps) {
      const size_t asked = services_.searches.size();
      // The answer has to be filed before its event, since the page looks for it while handling
      // that event.
      Answer(s.answers, s.found, 3);
      page->OnSystemEvent(s.event);
      if (s.next == kNone) {
        // The end of a cycle looks the same whether the last search found something or not:
        // nothing more is asked and the running flag is cleared.
        EXPECT_EQ(services_.searches.size(), asked) << c.name;
        EXPECT_EQ(page->cursorSearchRunning, 0) << c.name;
        continue;
      }
      ASSERT_EQ(services_.searches.size(), asked + 1) << c.name;
      const tFakeMapPageServices::tSearch& next = services_.searches.back();
      EXPECT_EQ(static_cast<int>(next.search), s.next) << c.name;
      EXPECT_EQ(next.query.radius, s.radius) << c.name;
      if (next.search == tCursorSearch::kMapItem) {
        EXPECT_EQ(next.query.secondRadius, 4);
        // The offset takes the area's place on the screen to that of the drawing's surface, which
        // begins before the area by the view's offset: with an offsetX of 5 it is the area's left
        // less 5.
        EXPECT_EQ(next.query.offset.x, page->areaRect.left - page->shownView.offsetX);
        EXPECT_EQ(next.query.offset.y, page->areaRect.top - page->shownView.offsetY);
      }
    }
    // A cycle posts one calculation whichever search ends it, even when the map item is not found
    // either; the search for icons alone posts none.
    EXPECT_EQ(static_cast<int>(services_.posts.size() - posts), c.posts) << c.name;
  }
}

TEST_F(MapPageCursorTest, ACursorMoveAbandonsTheRunningSearchForOneAtTheNewCursor) {
  auto page = CursorUp();
  ASSERT_EQ(services_.searches.size(), 1u);
  const tMercatorPos before = page->settings.cursorPos;
  // Both coordinates change, so a query still made at the old cursor would fail the position
  // checks below.
  page->settings.cursorPos = tMercatorPos{before.northing + 500, before.easting + 500};
  page->StartCursorSearches();
  // Slot 0 is cleared before the new search, so an answer left by the old one cannot be taken for
  // the new cursor.
  EXPECT_EQ(services_.clears.back(), 0);
  ASSERT_EQ(services_.searches.size(), 2u);
  EXPECT_EQ(services_.searches[1].search, tCursorSearch::kWaypoint);
  EXPECT_EQ(services_.searches[1].query.position, page->settings.cursorPos);
  // Another page's answer reads nothing of this page's and asks nothing.
  page->OnSystemEvent(kSystemEventPointQuery1);
  EXPECT_EQ(services_.searches.size(), 2u);
  // The new search's answer goes on with the cycle at the new cursor.
  Answer(tCursorSearch::kWaypoint, false);
  page->OnSystemEvent(kSystemEventPointQuery1);
  ASSERT_EQ(services_.searches.size(), 3u);
  EXPECT_EQ(services_.searches[2].search, tCursorSearch::kTrail);
  EXPECT_EQ(services_.searches[2].query.position, page->settings.cursorPos);
}

TEST_F(MapPageCursorTest, ASearchAskedBeforeTheDrawingFinishedStartsWhenItHas) {
  auto page = CursorUp();
  page->OnSystemEvent(kSystemEventPlotIdle);
  page->drawing.redrawNeeded = 1;
  page->RequestDraw();  // a new drawing is submitted
  // The search is put off only while a drawing is pending; without this state the rest would test
  // nothing.
  ASSERT_EQ(page->drawing.requestPending, 1);
  const size_t asked = services_.searches.size();
  page->StartCursorSearches();
  EXPECT_EQ(page->cursorSearchDue, 1);
  // The number is read after RequestDraw because each submitted drawing gets a new one.
  services_.completed.insert(page->drawing.requestId);
  page->OnSystemEvent(kSystemEventPlotDone);
  EXPECT_EQ(page->cursorSearchDue, 0);
  EXPECT_GT(services_.searches.size(), asked);
}

// A region of exactly two letters follows the name; "Tex" has three, so the country "USA" takes
// its place. An elevation goes on a second line, before the region, and kMapItemNoValue leaves it
// out.
TEST_F(MapPageCursorTest, ACityShowsItsTwoLetterRegionElseItsCountry) {
  struct tCase {
    const char* region;
    float elevation;
    // 1 shows metres and 0 feet. The value is in feet: 1000 ft is 304.8 m, shown as 304, so the
    // fraction is cut and not rounded.
    int16_t altitudeUnit;
    std::string text;
  };
  const tCase cases[] = {
      {"TX", kMapItemNoValue, 0, "Austin, TX"},
      {"Tex", kMapItemNoValue, 0, "Austin, USA"},
      {"TX", 1000.0f, 1, "Austin\nElevation 304 m, TX"},
      {"TX", 1000.0f, 0, "Austin\nElevation 1000 ft, TX"},
  };
  for (const tCase& c : cases) {
    services_ = tFakeMapPageServices();
    auto page = CursorUp();
    page->units.altitude = c.altitudeUnit;
    tCursorAnswer a;
    a.found = true;
    a.item = SomeItem();
    // The order is not that of the page's fields: text 1 is the name that begins itemInfoText,
    // text 0 goes to itemText3 and text 2 to itemText2.
    a.texts[0] = tString::FromText("third");
    a.texts[1] = tString::FromText("Austin");
    a.texts[2] = tString::FromText("second");
    services_.answers[{tCursorSearch::kMapItem, 0}] = a;
    services_.itemKind = 1;
    services_.itemInfo.sourceName = tString::FromText("Cities");
    services_.itemInfo.names[2] = tString::FromText(c.region);
    services_.itemInfo.names[3] = tString::FromText("USA");
    services_.itemInfo.value = c.elevation;
    services_.itemInfo.north = 7;
    services_.itemInfo.east = 9;
    const size_t posts = services_.posts.size();
    // The event is sent straight after the first search was asked; the page takes a map item's
    // answer without the waypoint and trail answers having come.
    page->OnSystemEvent(kSystemEventObjectInfo);
    EXPECT_EQ(page->itemInfoText.ToUtf8(), c.text);
    EXPECT_EQ(page->itemText3.ToUtf8(), "third");
    EXPECT_EQ(page->itemText2.ToUtf8(), "second");
    EXPECT_EQ(page->itemHasText, 1);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(page->itemPos, (tMercatorPos{7, 9}));
    EXPECT_EQ(services_.posts.size(), posts + 1);
  }
}

// Kind 8 is an exit, whose texts come from ReadExit. When that reports it unknown, the item counts
// as not found and its kind returns to 0, though the texts have been copied all the same.
TEST_F(MapPageCursorTest, AnExitOfNoLoadedMapIsNoItem) {
  for (bool known : {true, false}) {
    services_ = tFakeMapPageServices();
    auto page = CursorUp();
    Answer(tCursorSearch::kMapItem, true);
    services_.itemKind = 8;
    services_.exit.known = known;
    services_.exit.texts[0] = tString::FromText("Exit 12");
    page->OnSystemEvent(kSystemEventObjectInfo);
    EXPECT_EQ(page->itemFound, known ? 1 : 0);
    EXPECT_EQ(page->itemKind, known ? 8 : 0);
    EXPECT_EQ(page->exitTexts[0].ToUtf8(), "Exit 12");
  }
}

// 0.08 nm and 0.3 nm to the target, by units mode.
TEST_F(MapPageCursorTest, SmallDistancesAreShownInTheSmallUnitByUnitsMode) {
  // A whole number of feet, within the metre the Mercator positions are
  // kept to; or the nautical miles with two decimals.
  struct tCase {
    double nm;
    int32_t unitsMode;
    std::string distance;
    std::string unit;
  };
  // 0.08 nm is 486 ft and 0.3 nm is 1823 ft. Mode 3 shows feet for both and mode 2 miles for both,
  // while mode 0 changes from feet to miles somewhere between the two.
  const tCase cases[] = {
      {0.08, 0, "486", "ft"}, {0.08, 2, "0.08", "nm"}, {0.08, 3, "486", "ft"},
      {0.3, 0, "0.30", "nm"}, {0.3, 3, "1823", "ft"},  {0.3, 2, "0.30", "nm"},
  };
  const tGeoPos from = Degrees(40, -105);
  for (const tCase& c : cases) {
    auto page = Measuring(from, North(from, c.nm));
    page->unitsMode = c.unitsMode;
    page->CalculateCursorInfo();
    const std::string shown = page->distanceText.ToUtf8();
    if (c.unit == "ft") {
      EXPECT_EQ(shown.find('.'), std::string::npos) << shown;
      // A metre is 3.28 ft and rounding to a whole foot adds up to 0.5, together 3.78, hence the
      // 4.
      EXPECT_NEAR(std::stoi(shown), std::stoi(c.distance), 4) << c.nm << " " << c.unitsMode;
    } else {
      EXPECT_EQ(shown, c.distance) << c.nm << " " << c.unitsMode;
    }
    EXPECT_EQ(page->distanceUnitText.ToUtf8(), c.unit) << c.nm << " " << c.unitsMode;
    EXPECT_EQ(page->positionTextStale, 0);
    EXPECT_FALSE(page->positionLine1.IsEmpty());
  }
}

// What is dropped is a blank as the second character: "N 40" becomes "N40" only if the other line
// has one there too. Otherwise both lines stay as they are.
TEST_F(MapPageCursorTest, TheSecondBlankGoesOnlyWhenBothPositionLinesHaveIt) {
  struct tCase {
    std::string line1, line2, out1, out2;
  };
  const tCase cases[] = {
      {"N 40", "W 105", "N40", "W105"},
      {"N 40", "W105", "N 40", "W105"},
      {"N40", "W 105", "N40", "W 105"},
  };
  const tGeoPos from = Degrees(40, -105);
  for (const tCase& c : cases) {
    // With a first line set, the fake returns these texts in place of the real position format.
    services_.lines = {c.line1, c.line2};
    auto page = Measuring(from, North(from, 1));
    page->CalculateCursorInfo();
    EXPECT_EQ(page->positionLine1.ToUtf8(), c.out1);
    EXPECT_EQ(page->positionLine2.ToUtf8(), c.out2);
  }
}

// The route point before the insertion index is the reference; a point
// edited away leaves the present position, not (0, 0).
TEST_F(MapPageCursorTest, InRouteModeTheDistanceIsFromThePointBeforeTheInsertion) {
  const tGeoPos present = Degrees(40, -105);
  userdata::tDataStorageClient store;
  tWaypoint a;
  // A lies 0.5 nm, the target 1 nm and B 3 nm north of the present position. The distances 0.50,
  // 2.00 and 1.00 therefore tell which reference was used.
  a.position = GeoToMercator(North(present, 0.5));
  a.name = tString::FromText("A");
  tWaypoint b;
  b.position = GeoToMercator(North(present, 3));
  b.name = tString::FromText("B");
  int16_t slotA = -1;
  int16_t slotB = -1;
  ASSERT_EQ(store.AddWaypoint(a, slotA), 0);
  ASSERT_EQ(store.AddWaypoint(b, slotB), 0);
  int16_t route = -1;
  ASSERT_EQ(store.AddRoute(0, route), 0);
  // The route holds slots and not copies of a and b, so both waypoints must be in the store first.
  ASSERT_EQ(store.InsertRoutePoint(route, 0, slotA), 0);
  ASSERT_EQ(store.InsertRoutePoint(route, 1, slotB), 0);
  struct tCase {
    int32_t mode;
    int16_t insertIndex;
    std::string distance;
  };
  const tCase cases[] = {
      {kMapModeRoute, 1, "0.50"},  // from A
      {kMapModeRoute, 2, "2.00"},  // from B, beyond the target
      {kMapModeRoute, 0, "1.00"},  // no point before: the present position
      {kMapModeRoute, 5, "1.00"},  // no such point
      {kMapModeNone, 1, "1.00"},
  };
  for (const tCase& c : cases) {
    auto page = Measuring(present, North(present, 1));
    page->settings.mode = c.mode;
    page->settings.routeIndex = route;
    page->settings.routeInsertIndex = c.insertIndex;
    page->CalculateCursorInfo();
    EXPECT_EQ(page->distanceText.ToUtf8(), c.distance) << c.insertIndex;
  }
}

TEST_F(MapPageCursorTest, AFindDistanceMeasuresFromTheChosenPlace) {
  const tGeoPos present = Degrees(40, -105);
  auto page = Measuring(present, North(present, 1));
  page->settings.mode = kMapModeFindDistance;
  page->settings.itemChosen = true;
  // The chosen place lies on the way to the target: 1 - 0.25 leaves 0.75 nm, where the present
  // position would give 1.00.
  page->settings.chosenPos = GeoToMercator(North(present, 0.25));
  page->CalculateCursorInfo();
  EXPECT_EQ(page->distanceText.ToUtf8(), "0.75");
}

// The distance (nm) and the initial bearing from the present position to
// the cursor target agree with GeodSolve on the sphere of one arc minute to
// the nautical mile, to their printed precision.
TEST_F(MapPageCursorTest, DistanceAndBearingAgreeWithGeodSolve) {
  struct tPair {
    double lat1, lon1, lat2, lon2;
  };
  // The pairs cover both hemispheres and the equator, and one crosses the 180th meridian, where
  // 179.8 to -179.7 is half a degree and not 359.5.
  const tPair pairs[] = {
      {40, -105, 40.5, -104},   {40, -105, 39.2, -106.3}, {-33.9, 151.2, -34.1, 150.8},
      {51.5, -0.1, 52.3, 1.4},  {10, 179.8, 10.3, -179.7}, {0, 0, 0.02, 0.03},
      {60, 5, 59.4, 4.2},       {-12, -77, -11.8, -77.5},
  };
  std::vector<std::string> input;
  for (const tPair& p : pairs) {
    char line[128];
    std::snprintf(line, sizeof line, "%.9f %.9f %.9f %.9f", p.lat1, p.lon1, p.lat2, p.lon2);
    input.push_back(line);
  }
  // The radius is 1852 m times 10800 / pi, the sphere on which an arc minute is 1852 m; the
  // flattening is 0. All the lines go in one run, and out[i] answers input[i].
  const std::vector<std::string> out = geo_oracle::Run("GeodSolve -i -e 6366707.0195 0", input);
  for (size_t i = 0; i < std::size(pairs); ++i) {
    const tPair& p = pairs[i];
    const std::vector<std::string> f = geo_oracle::Fields(out[i]);
    ASSERT_EQ(f.size(), 3u) << out[i];
    // For the inverse problem the fields are the azimuth at the start, the azimuth at the end and
    // the distance in metres. A western azimuth comes negative, so -108 becomes 252 to compare
    // with the page's bearing.
    double azimuth = std::stod(f[0]);
    if (azimuth < 0) azimuth += 360;
    const double nm = std::stod(f[2]) / 1852.0;
    // The page works on Mercator positions: the test's ends are the ones
    // the page holds.
    const tGeoPos from = MercatorToGeo(GeoToMercator(Degrees(p.lat1, p.lon1)));
    const tGeoPos to = MercatorToGeo(GeoToMercator(Degrees(p.lat2, p.lon2)));
    ASSERT_NEAR(from.latitude / kRadiansPerDegree, p.lat1, 1e-4);
    ASSERT_NEAR(to.longitude / kRadiansPerDegree, p.lon2, 1e-4);
    auto page = Measuring(from, to);
    page->unitsMode = 0;
    page->CalculateCursorInfo();
    const double shownNm = std::stod(page->distanceText.ToUtf8());
    const std::string bearing = page->bearingText.ToUtf8();
    const double shownDegrees = std::stod(bearing);
    if (page->distanceUnitText.ToUtf8() == "ft") {
      EXPECT_NEAR(shownNm, nm * 6076.1154855456, 0.5 + 1.0) << i;
    } else {
      EXPECT_EQ(page->distanceUnitText.ToUtf8(), "nm");
      // Half of the last decimal shown, plus a thousandth of a mile (1.85 m) for ends kept to the
      // metre.
      EXPECT_NEAR(shownNm, nm, 0.005 + 1e-3) << i;
    }
    double diff = std::fabs(shownDegrees - azimuth);
    // Bearings on either side of north are close: 0 shown against 359.7 differs by 0.3 degrees,
    // not 359.7.
    if (diff > 180) diff = 360 - diff;
    EXPECT_LE(diff, 0.5 + 0.01) << i << " " << bearing << " vs " << azimuth;
  }
}

TEST_F(MapPageCursorTest, AMagneticBearingIsTurnedByTheDeclination) {
  const tGeoPos present = Degrees(40, -105);
  auto page = Measuring(present, North(present, 1));
  page->CalculateCursorInfo();
  EXPECT_EQ(std::stoi(page->bearingText.ToUtf8()), 0);
  page->units.heading = 1;
  // Ten years of 365 days in seconds, 315360000, which fits the int32_t clock. It is set before
  // the second calculation, as the declination depends on the time.
  services_.utc = 10 * 365 * 86400;
  page->CalculateCursorInfo();
  navigation::tMagneticModel model;
  model.SetTime(services_.utc);
  model.SetPosition(present);
  // The target is due north, so the expected text is true bearing 0 turned to magnetic at the
  // present position. The remainder turns a value rounded up to 360 into 0.
  const int expected = static_cast<int>(std::lround(model.ToMagnetic(0) / kRadiansPerDegree)) % 360;
  // With no declination here, a page that ignored the heading setting would pass too.
  EXPECT_NE(expected, 0);
  EXPECT_EQ(std::stoi(page->bearingText.ToUtf8()), expected);
}

}  // namespace
}  // namespace ui::pages
