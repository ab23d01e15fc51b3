// The find-by-name screen on the whole unit: opened over the recording
// opener with a find request, worked with the unit's keys and read through
// the front-window probe. The street, city and highway lists run on the
// real map database over libraries of the search fixture kit; the map point
// list on the scripted DataSearch, the find runner staying real.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "kernel/position.h"
#include "kernel/stream.h"
#include "navigation/nav_target.h"
#include "search/data_search_messages.h"
#include "search_maps.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/find/find_by_name.h"
#include "ui/screens/find/find_request.h"
#include "ui/screens/kit/screen_kit.h"
#include "userdata/data_storage_client.h"

namespace screens_kit {
// Its own namespace: the screen tests build as one unit.
namespace find_by_name_test {
namespace {

using app::testing::tUnitRun;
using search_test::CollateNames;
using ui::framework::tDialogRef;
using ui::screens::find::tFindKind;
using ui::screens::find::tFindRequest;

constexpr int32_t kFindByNameId = 2039;
constexpr int32_t kFindByNearestId = 2038;
constexpr int32_t kMessageBoxId = 2;
// Places of the two controls in the window probe. Look reads both through these numbers, and a
// front window that lacks either one is reported by its id alone.
constexpr int16_t kField = 0;
constexpr int16_t kList = 1;

// ---- the fixture card: two libraries of interleaved names -------------------------------

search_test::tPos Near(int32_t north, int32_t east) {
  // Offsets are added to the scenario origin in its own northing and easting units, so the fixture
  // roads lie close together around one point.
  return {search_test::kScenarioOrigin.northing + north, search_test::kScenarioOrigin.easting + east};
}

// One straight road per call, 400 long from west to east and 100 north of the road before it,
// because n is the street's index in its library. The segment carries the bare name; the type,
// prefix and suffix go on the street. The prefix and suffix are indexes into kPrefixes and
// kSuffixes, so they must stay within 0 to 8.
search_test::tStreet Road(const std::string& name, int32_t n, const std::string& type = "",
                          uint8_t prefix = 0, uint8_t suffix = 0) {
  search_test::tSegment segment;
  segment.points = {Near(n * 100, 0), Near(n * 100, 400)};
  segment.names = {name};
  search_test::tStreet street;
  street.name = name;
  street.second = type;
  street.a = prefix;
  street.b = suffix;
  street.segments = {segment};
  return street;
}

// The highways are streets of their library with one exit each.
void AddHighways(search_test::tLibrarySpec& library, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // Taken before the push, so n is the index the new street is about to get. The highway record
    // refers to its street by this index; reading the size after the push would point one past it.
    const int32_t n = static_cast<int32_t>(library.streets.size());
    library.streets.push_back(Road(name, n));
    search_test::tExit exit;
    exit.number = "1";
    exit.text = "EXIT 1";
    exit.mile = 1;
    exit.order = 10;
    // Halfway along the road, whose easting runs from 0 to 400.
    exit.position = Near(n * 100, 200);
    // Since the road was also pushed to the streets, every highway shows up in the street list as
    // well. The street tests rely on it: QUEBEC HWY and PAPA HWY are expected there.
    library.highways.push_back({n, {exit}});
  }
}

// Both libraries hold ACORN ST, BIRCH LN, MAIN ST, OAK AVE, BRAVO HWY and the city AUSTIN, TX, so
// the merge has duplicates to fold; the other names alternate between the two, so neither library
// alone gives a run of the whole list. Several tests name neighbours in this order, so adding or
// removing a name can change what they expect.
search_test::tCardSpec InterleavedCard() {
  search_test::tLibrarySpec a;
  a.file = "names_one.ky5";
  a.version = 8;
  a.number = 900;
  for (const char* name : {"ABBEY RD", "ACORN ST", "ASH ST", "BAKER ST", "BAY RD", "BIRCH LN",
                           "CEDAR AVE", "CEDAR CT", "CHURCH ST", "ELM ST", "MAIN ST", "MAPLE AVE",
                           "MILL RD", "OAK", "OAK AVE", "OAKLAND AVE", "PARK AVE", "PINE ST",
                           "QUEEN ST", "RIVER RD", "WALNUT ST"}) {
    a.streets.push_back(Road(name, static_cast<int32_t>(a.streets.size())));
  }
  // 13 highways here and 14 in the second library, BRAVO HWY in both, merge to 26 rows. The walk
  // demands more than 25, so the highway list has no name to spare.
  AddHighways(a, {"ALPHA HWY", "BRAVO HWY", "DELTA HWY", "FOXTROT HWY", "HOTEL HWY", "JULIET HWY",
                  "LIMA HWY", "NOVEMBER HWY", "PAPA HWY", "ROMEO HWY", "TANGO HWY", "VICTOR HWY",
                  "XRAY HWY"});
  // The city list is just as tight: 13 places and 14 in the second library, less the shared
  // AUSTIN, make 26. TORONTO is the one place whose region is longer than two letters, which gives
  // the row text without a region.
  a.places = {{"ALBANY", "ALBANY", "NY", "USA"},     {"AUSTIN", "TRAVIS", "TX", "USA"},
              {"BOSTON", "SUFFOLK", "MA", "USA"},    {"CHICAGO", "COOK", "IL", "USA"},
              {"DALLAS", "DALLAS", "TX", "USA"},     {"DENVER", "DENVER", "CO", "USA"},
              {"HOUSTON", "HARRIS", "TX", "USA"},    {"MIAMI", "DADE", "FL", "USA"},
              {"OMAHA", "DOUGLAS", "NE", "USA"},     {"PHOENIX", "MARICOPA", "AZ", "USA"},
              {"SALEM", "MARION", "OR", "USA"},      {"TORONTO", "YORK", "Ontario", "CANADA"},
              {"TULSA", "TULSA", "OK", "USA"}};

  search_test::tLibrarySpec b;
  b.file = "names_two.ky5";
  b.version = 7;
  b.number = 800;
  b.unit = 4;
  for (const char* name : {"ACORN ST", "ADAMS ST", "BEACH RD", "BIRCH LN", "BROOK ST", "CEDAR LN",
                           "CHESTNUT ST", "DOVER RD", "HILL ST", "MAIN ST", "MARKET ST", "OAK AVE",
                           "OAKMONT DR", "OLIVE ST", "PARK PL", "ROSE LN", "SPRING ST", "WATER ST",
                           "PARK (OLD)"}) {
    b.streets.push_back(Road(name, static_cast<int32_t>(b.streets.size())));
  }
  // A prefix and a type, and a suffix alone.
  b.streets.push_back(Road("ELM", static_cast<int32_t>(b.streets.size()), "ST", 1, 0));
  // Suffix 2 is " NE", so this row reads "HILL NE" and stands apart from "HILL ST", where the type
  // is part of the name.
  b.streets.push_back(Road("HILL", static_cast<int32_t>(b.streets.size()), "", 0, 2));
  AddHighways(b, {"BRAVO HWY", "CHARLIE HWY", "ECHO HWY", "GOLF HWY", "INDIA HWY", "KILO HWY",
                  "MIKE HWY", "OSCAR HWY", "QUEBEC HWY", "SIERRA HWY", "UNIFORM HWY",
                  "WHISKEY HWY", "YANKEE HWY", "ZULU HWY"});
  b.places = {{"AKRON", "SUMMIT", "OH", "USA"},   {"AUSTIN", "TRAVIS", "TX", "USA"},
              {"BANGOR", "PENOBSCOT", "ME", "USA"}, {"BOISE", "ADA", "ID", "USA"},
              {"CAMDEN", "CAMDEN", "NJ", "USA"},  {"DAYTON", "MONTGOMERY", "OH", "USA"},
              {"ERIE", "ERIE", "PA", "USA"},      {"MACON", "BIBB", "GA", "USA"},
              {"OGDEN", "WEBER", "UT", "USA"},    {"PROVO", "UTAH", "UT", "USA"},
              {"SALINA", "SALINE", "KS", "USA"},  {"TOLEDO", "LUCAS", "OH", "USA"},
              {"TOPEKA", "SHAWNEE", "KS", "USA"}, {"WACO", "MCLENNAN", "TX", "USA"}};
  search_test::tCardSpec card;
  card.title = "interleaved";
  card.libraries = {a, b};
  return card;
}

// ---- what the lists must show, computed here --------------------------------------------

struct tRow {
  std::string name;   // what the letters walk over
  std::string shown;  // the row text
  // Compared in order, the first difference deciding. Rows that meet in CompareRows must have the
  // same number of texts, which holds because one list is built for one kind.
  std::vector<std::string> texts;  // the collated key
  std::vector<int32_t> numbers;    // the key's numbers after the texts
};

// Gives a negative, zero or positive result like CollateNames. The numbers count only when all
// texts collate equal, and then lexicographically: {0, 2} comes before {1, 0}. Zero means the same
// list row, which is what Merged uses to drop duplicates.
int CompareRows(const tRow& x, const tRow& y) {
  for (size_t i = 0; i < x.texts.size(); ++i) {
    if (const int c = CollateNames(x.texts[i], y.texts[i]); c != 0) return c;
  }
  return x.numbers < y.numbers ? -1 : x.numbers > y.numbers ? 1 : 0;
}

// Sorted, equal keys of several libraries one row.
std::vector<tRow> Merged(std::vector<tRow> rows) {
  // The sort must come first, since std::unique drops only neighbours. Being stable, it keeps
  // equal keys in library order, so the row that survives is the one from the earlier library.
  // Sorting and dropping share CompareRows; two different ideas of equality would leave duplicates
  // behind.
  std::stable_sort(rows.begin(), rows.end(), [](const tRow& x, const tRow& y) { return CompareRows(x, y) < 0; });
  rows.erase(std::unique(rows.begin(), rows.end(),
                         [](const tRow& x, const tRow& y) { return CompareRows(x, y) == 0; }),
             rows.end());
  return rows;
}

// Indexed by the street's prefix number, 0 being none and 1 to 8 going clockwise from north. The
// blank belongs to the entry, so an empty prefix leaves no stray space; kSuffixes follows the same
// order with the blank in front.
const char* const kPrefixes[] = {"", "N ", "NE ", "E ", "SE ", "S ", "SW ", "W ", "NW "};
const char* const kSuffixes[] = {"", " N", " NE", " E", " SE", " S", " SW", " W", " NW"};

std::string StreetShown(const search_test::tStreet& s) {
  // For ELM with type ST and prefix 1 this gives "N " + "ELM" + " ST" + "" = "N ELM ST".
  std::string text = kPrefixes[s.a] + s.name + (s.second.empty() ? "" : " " + s.second) + kSuffixes[s.b];
  // The hint needs all three conditions: no prefix, no suffix and no bracket in the name. "ELM ST"
  // gets it, while "HILL NE" and "PARK (OLD)" do not. An empty type is not required.
  if (s.a == 0 && s.b == 0 && s.name.find('(') == std::string::npos) text += " (St, Ave, Pl...)";
  return text;
}

// The expected list, computed from the card description without asking the unit. The key decides
// both order and merging: name, type, prefix and suffix for streets and highways; name, country
// and region for cities. A city's county is left out, so it neither orders nor separates rows.
std::vector<tRow> ExpectedRows(const search_test::tCardSpec& card, tFindKind kind) {
  std::vector<tRow> rows;
  for (const search_test::tLibrarySpec& library : card.libraries) {
    auto street = [&](const search_test::tStreet& s) {
      rows.push_back({s.name, StreetShown(s), {s.name, s.second}, {s.a, s.b}});
    };
    if (kind == tFindKind::kStreet) {
      for (const search_test::tStreet& s : library.streets) street(s);
    } else if (kind == tFindKind::kHighway) {
      // The highway's street number is an index into the streets of its own library, so it has to
      // be resolved inside this loop, before the libraries are merged.
      for (const search_test::tHighway& h : library.highways) street(library.streets[h.street]);
    } else {
      for (const search_test::tPlace& p : library.places) {
        // A two-letter region is shown after a comma, as in "TULSA, OK"; a longer one such as
        // "Ontario" is dropped and the row is just "TORONTO".
        const std::string shown = p.region.size() == 2 ? p.name + ", " + p.region : p.name;
        rows.push_back({p.name, shown, {p.name, p.country, p.region}, {}});
      }
    }
  }
  return Merged(rows);
}

// The first row whose name begins with the text (collated).
int FirstWith(const std::vector<tRow>& rows, const std::string& text, size_t longerThan = 0) {
  // The rows are already in collation order, so the first hit is also the lowest. longerThan skips
  // names that end too early: with "OAK" and 3, the street OAK itself is passed over and OAK AVE
  // is found. An empty text matches the first non-empty name; -1 means no name fits.
  for (size_t j = 0; j < rows.size(); ++j) {
    const std::string& name = rows[j].name;
    if (name.size() >= text.size() && name.size() > longerThan &&
        CollateNames(name.substr(0, text.size()), text) == 0) {
      return static_cast<int>(j);
    }
  }
  return -1;
}

// The letter wheel: the letter under the cursor stepped to the next (up)
// or previous letter that continues the fixed beginning, wrapping round;
// the first name of that beginning. The row itself when no other letter
// continues it.
int StepLetter(const std::vector<tRow>& rows, int i, size_t cursor, bool up) {
  // The cursor must not lie beyond the end of the row's name, since substr throws past it.
  // WalkAtRandom keeps this by moving the cursor right only onto a letter the row has.
  const std::string fixed = rows[i].name.substr(0, cursor);
  std::vector<std::string> letters;
  for (const tRow& r : rows) {
    // Names that end at or before the cursor offer no letter there, and those with another
    // beginning do not belong to this wheel.
    if (r.name.size() <= cursor || CollateNames(r.name.substr(0, cursor), fixed) != 0) continue;
    const std::string letter = r.name.substr(cursor, 1);
    // Letters are compared by collation rather than by byte, so two forms that collate alike take
    // one place on the wheel.
    if (std::none_of(letters.begin(), letters.end(),
                     [&](const std::string& l) { return CollateNames(l, letter) == 0; })) {
      letters.push_back(letter);
    }
  }
  std::sort(letters.begin(), letters.end(),
            [](const std::string& x, const std::string& y) { return CollateNames(x, y) < 0; });
  const std::string own = rows[i].name.substr(cursor, 1);
  const auto at = std::find_if(letters.begin(), letters.end(),
                               [&](const std::string& l) { return CollateNames(l, own) == 0; });
  // With a single letter there is nowhere to step, and the row stays, as for the second letter of
  // XRAY HWY.
  if (letters.size() < 2 || at == letters.end()) return i;
  const size_t n = letters.size();
  const size_t k = static_cast<size_t>(at - letters.begin());
  // Adding n before taking 1 away keeps the unsigned index from running below zero: with 3 letters
  // and k = 0, stepping down gives (0 + 3 - 1) % 3 = 2, the last letter. FirstWith then goes to
  // the first name of that beginning, not back to the row the walk came from.
  return FirstWith(rows, fixed + letters[up ? (k + 1) % n : (k + n - 1) % n]);
}

// ---- the unit -----------------------------------------------------------------------------

tRecordingOpener* StartWith(tUnitRun& unit, const std::vector<search_test::tCardSpec>& cards,
                            bool scripted = true) {
  // The card and the scripted search are both set up before the unit starts. An empty card list is
  // a valid request for a unit without maps, so it skips this step instead of failing. With
  // scripted false the unit keeps its own search.
  if (!cards.empty() && PutScenariosOnCard(unit, cards) <= 0) return nullptr;
  if (scripted) UseScriptedSearch(unit);
  if (!unit.Start()) return nullptr;
  tRecordingOpener* opener = nullptr;
  // The opener is created on a task of the unit, not on the test's thread, and the unit settles
  // before the pointer is handed out, so the first probe finds the opener's window finished.
  RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open(); });
  unit.Settle();
  return opener;
}

// The request's values as plain text; built into a tFindRequest on the
// unit's task.
struct tAsk {
  // The defaults ask for the street list with no chosen street and any city, which is what an
  // untouched tAsk opens. Plain std::string members let a test fill this on its own thread.
  tFindKind kind = tFindKind::kStreet;
  int32_t findMode = 0;
  std::string category;
  std::string subcategory;
  bool subcategoryFlag = false;
  bool streetChosen = false;
  std::string street, type;
  int32_t prefix = 0, suffix = 0;
  // The tests that start on a certain city clear this flag and fill in the city text as well.
  bool anyCity = true;
  std::string city, county, state, country;
};

// A street request starting at the street given.
tAsk StreetAt(const std::string& name, const std::string& type = "", int32_t prefix = 0,
              int32_t suffix = 0) {
  // The street counts as chosen even when the maps do not hold it; the screen then has to find the
  // nearest name itself.
  tAsk ask;
  ask.streetChosen = true;
  ask.street = name;
  ask.type = type;
  ask.prefix = prefix;
  ask.suffix = suffix;
  return ask;
}

// Records the pick for the test to read back. The cast skips an owner of another type or one that
// is gone, so such a pick leaves no answer and the test's count of answers fails.
void StreetPicked(const tDialogRef& owner, const search::tFindEntry& street) {
  auto* opener = dynamic_cast<tRecordingOpener*>(owner.Get());
  if (!opener) return;
  tRecordedAnswer answer;
  answer.what = "street";
  // Prefix and suffix share one number, the prefix in the upper part: prefix 1 with suffix 0 is
  // 16, prefix 1 with suffix 2 would be 18. A suffix of at most 8 cannot spill into the prefix.
  answer.value = street.a * 16 + street.b;
  answer.text = street.name.ToUtf8() + "|" + street.second.ToUtf8();
  opener->Record(answer);
}

void CityPicked(const tDialogRef& owner, const search::tNameQuad& city) {
  auto* opener = dynamic_cast<tRecordingOpener*>(owner.Get());
  if (!opener) return;
  tRecordedAnswer answer;
  answer.what = "city";
  // The name and the state, joined by a bar so that it cannot be confused with the row text:
  // "ALBANY|NY" against "ALBANY, NY".
  answer.text = city.text1.ToUtf8() + "|" + city.text3.ToUtf8();
  opener->Record(answer);
}

// Turns the plain texts into a tFindRequest and opens the screen over the opener. It returns true
// when the call reported success and the unit settled; it does not say which window is in front,
// so callers still probe for the screen or a message box.
bool OpenFinder(tUnitRun& unit, tRecordingOpener* opener, const tAsk& ask) {
  bool opened = false;
  RunOnUnitTask(unit, [&] {
    tFindRequest find;
    find.kind = ask.kind;
    find.findMode = ask.findMode;
    find.category = tString::FromText(ask.category.c_str());
    find.subcategory = tString::FromText(ask.subcategory.c_str());
    find.subcategoryFlag = ask.subcategoryFlag ? 1 : 0;
    find.streetPick = &StreetPicked;
    find.streetChosen = ask.streetChosen ? 1 : 0;
    find.street.name = tString::FromText(ask.street.c_str());
    find.street.second = tString::FromText(ask.type.c_str());
    find.street.a = ask.prefix;
    find.street.b = ask.suffix;
    find.cityPick = &CityPicked;
    find.anyCity = ask.anyCity ? 1 : 0;
    find.city.text1 = tString::FromText(ask.city.c_str());
    find.city.text2 = tString::FromText(ask.county.c_str());
    find.city.text3 = tString::FromText(ask.state.c_str());
    find.city.text4 = tString::FromText(ask.country.c_str());
    // The opener is locked for the opening alone. The guard ends with the lambda, before Settle
    // lets the unit go on working with the opener.
    kernel::tMutexGuard guard(*opener->Lock());
    opened = ui::screens::find::OpenFindByName(*opener, find);
  });
  return unit.Settle() && opened;
}

// Settles after each key, so the next one meets the screen in its finished state. Keys pressed
// without the pause could reach a list that is still being filled.
void Keys(tUnitRun& unit, const std::vector<int32_t>& keys) {
  for (int32_t key : keys) {
    unit.Press(key);
    unit.Settle();
  }
}

// A flat copy of what the tests compare. The defaults of -1 and the empty texts are what remains
// when the front window has no field or list.
struct tSeen {
  int32_t id = -1;
  std::vector<std::string> rows;  // the rows on the page
  int32_t highlighted = -1;       // its place among them
  int32_t selected = -1;          // the list's row
  int32_t top = -1;
  int32_t rowCount = 0;
  std::string field;
  std::string label;
  bool listFocused = false;
};

tSeen Look(tUnitRun& unit) {
  // Everything is copied from one probe, so the rows, the selection and the field text belong to
  // the same moment.
  const tWindowProbe w = ProbeFront(unit);
  tSeen seen;
  seen.id = w.id;
  const tControlProbe* field = w.Control(kField);
  const tControlProbe* list = w.Control(kList);
  // A message box or the opener ends here with just its id, which lets a failed id check report
  // the window that really was in front.
  if (!field || !list) return seen;
  seen.rows = list->shownRows;
  seen.selected = list->selected;
  seen.top = list->firstVisible;
  // The list counts rows from its own start, the page from its first visible row: selected 102
  // with top 100 is place 2 on the page.
  seen.highlighted = list->selected - list->firstVisible;
  seen.rowCount = list->rowCount;
  seen.field = field->text;
  seen.label = field->label;
  seen.listFocused = list->focused;
  return seen;
}

// A box's text with its line breaks back to blanks.
std::string Flowed(std::string s) {
  for (char& c : s) c = c == '\n' ? ' ' : c;
  return s;
}

std::string Highlighted(const tSeen& seen) {
  return seen.highlighted >= 0 && seen.highlighted < static_cast<int32_t>(seen.rows.size())
             ? seen.rows[static_cast<size_t>(seen.highlighted)]
             : std::string("<none>");
}

// For checks where the row must be on the page but need not be the highlighted one.
bool Shows(const tSeen& seen, const std::string& row) {
  return std::find(seen.rows.begin(), seen.rows.end(), row) != seen.rows.end();
}

// ---- the merged lists: a random walk against the computed merge ----------------------------

// After every key the page shows consecutive rows of the merge with the
// expected entry highlighted, and the field its name.
void WalkAtRandom(tFindKind kind, uint32_t seed) {
  // A model of the screen runs beside the unit: i is the expected row in the merge, cursor the
  // letter position and inList the focus. Each step first compares the page with the model, then
  // presses one random key and moves the model in the same way. A failure prints trail, the keys
  // pressed so far.
  const search_test::tCardSpec card = InterleavedCard();
  const std::vector<tRow> rows = ExpectedRows(card, kind);
  // Guards the fixture: the list has to be clearly longer than a page, or the walk would not make
  // it scroll.
  ASSERT_GT(rows.size(), 25u);
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {card});
  ASSERT_NE(opener, nullptr);
  tAsk ask;
  ask.kind = kind;
  ASSERT_TRUE(OpenFinder(unit, opener, ask));

  int i = 0;
  size_t cursor = 0;
  bool inList = false;
  // The tallest page seen so far. It is learned from the unit, and any later page that shows fewer
  // rows fails the check below.
  size_t pageRows = 0;
  std::mt19937 random(seed);
  std::string trail;
  for (int step = 0; step < 70; ++step) {
    const tSeen seen = Look(unit);
    ASSERT_EQ(seen.id, kFindByNameId) << trail;
    ASSERT_EQ(Highlighted(seen), rows[static_cast<size_t>(i)].shown) << trail;
    pageRows = std::max(pageRows, seen.rows.size());
    ASSERT_GE(pageRows, 5u);
    EXPECT_EQ(seen.rows.size(), std::min(pageRows, rows.size())) << trail;
    // The merge index of the page's top row: with the model on row 12 highlighted at place 1, the
    // page must start at row 11. A negative value would mean rows shown before the start of the
    // list.
    const int from = i - seen.highlighted;
    ASSERT_GE(from, 0) << trail;
    for (size_t r = 0; r < seen.rows.size(); ++r) {
      ASSERT_LT(from + r, rows.size()) << trail;
      ASSERT_EQ(seen.rows[r], rows[from + r].shown) << "row " << r << trail;
    }
    EXPECT_EQ(seen.field, rows[static_cast<size_t>(i)].name) << trail;
    EXPECT_EQ(seen.listFocused, inList) << trail;

    const int n = static_cast<int>(rows.size());
    // One draw per step, reduced by hand. The standard fixes what std::mt19937 produces for a seed
    // but not what its distributions make of it, so this repeats the same keys on each platform.
    const uint32_t roll = random() % 20;
    if (inList) {
      // In the list, 2 of 20 rolls leave it; the other 18 split evenly, 9 down and 9 up.
      if (roll < 2) {
        Keys(unit, {tUnitRun::kExit});
        trail += " EXIT";
        inList = false;
        // Leaving the list puts the cursor back on the first letter, while the row stays.
        cursor = 0;
      } else {
        const bool down = roll % 2 == 0;
        Keys(unit, {down ? tUnitRun::kDown : tUnitRun::kUp});
        trail += down ? " v" : " ^";
        // The list stops at both ends, unlike the letter wheel, which wraps.
        i = std::clamp(i + (down ? 1 : -1), 0, n - 1);
      }
      continue;
    }
    if (roll < 2) {
      Keys(unit, {tUnitRun::kEnter});
      trail += " ENT";
      inList = true;
    } else if (roll < 8) {
      // Rolls 2 to 4 step up and 5 to 7 step down; 8 to 13 go right and 14 to 19 left.
      const bool up = roll < 5;
      Keys(unit, {up ? tUnitRun::kUp : tUnitRun::kDown});
      trail += up ? " up" : " down";
      i = StepLetter(rows, i, cursor, up);
    } else if (roll < 14) {
      Keys(unit, {tUnitRun::kRight});
      trail += " right";
      const std::string& name = rows[static_cast<size_t>(i)].name;
      // Right has three outcomes. Inside the name the cursor alone moves. On the last letter, the
      // first longer name with the same beginning is taken: OAK with the cursor on K goes to OAK
      // AVE and the cursor lands on the blank. If no name goes on, nothing changes.
      if (name.size() > cursor + 1) {
        ++cursor;
      } else if (const int longer = FirstWith(rows, name.substr(0, cursor + 1), cursor + 1); longer >= 0) {
        i = longer;
        ++cursor;
      }
    } else {
      Keys(unit, {tUnitRun::kLeft});
      trail += " left";
      if (cursor == 0) {
        // Left on the first letter restarts the list: at row 0 for highways, at the first name
        // with "A" for the others. std::max turns FirstWith's -1 for no match into row 0.
        i = kind == tFindKind::kHighway ? 0 : std::max(FirstWith(rows, "A"), 0);
      } else {
        // Elsewhere Left moves the cursor back and keeps the row, even when Right had switched to
        // a longer name on the way.
        --cursor;
      }
    }
  }
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNameUnit, StreetListFollowsTheMergedOrderThroughLettersAndPages) {
  // The number fixes the sequence of keys, so a failing walk can be repeated as it was.
  WalkAtRandom(tFindKind::kStreet, 11);
}

TEST(FindByNameUnit, CityListFollowsTheMergedOrderThroughLettersAndPages) {
  WalkAtRandom(tFindKind::kCity, 23);
}

TEST(FindByNameUnit, HighwayListFollowsTheMergedOrderThroughLettersAndPages) {
  WalkAtRandom(tFindKind::kHighway, 37);
}

// Paging down the whole street list one row at a time reaches the last
// name, which ends the list; back up it reaches the first at row 0.
TEST(FindByNameUnit, ListWalksEveryStreetDownAndUp) {
  const search_test::tCardSpec card = InterleavedCard();
  const std::vector<tRow> rows = ExpectedRows(card, tFindKind::kStreet);
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {card});
  ASSERT_NE(opener, nullptr);
  // An untouched tAsk opens on the first row, so the loop below starts with row 1.
  ASSERT_TRUE(OpenFinder(unit, opener, tAsk()));
  Keys(unit, {tUnitRun::kEnter});
  for (size_t i = 1; i < rows.size(); ++i) {
    Keys(unit, {tUnitRun::kDown});
    ASSERT_EQ(Highlighted(Look(unit)), rows[i].shown) << i;
  }
  // One Down more than there are rows: the highlight must stay on the last name.
  Keys(unit, {tUnitRun::kDown});
  tSeen last = Look(unit);
  EXPECT_EQ(Highlighted(last), rows.back().shown);
  EXPECT_EQ(last.selected, last.rowCount - 1) << "the last name is the list's last row";
  EXPECT_EQ(last.rows.back(), rows.back().shown);
  // Counts down without the unsigned index passing below zero: for 3 rows i starts at 2, and the
  // body sees 1 and then 0.
  for (size_t i = rows.size() - 1; i-- > 0;) {
    Keys(unit, {tUnitRun::kUp});
    ASSERT_EQ(Highlighted(Look(unit)), rows[i].shown) << i;
  }
  EXPECT_EQ(Look(unit).selected, 0);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- letter stepping and the start ---------------------------------------------------------

TEST(FindByNameUnit, LettersStepOnlyToBeginningsThatExist) {
  const search_test::tCardSpec card = InterleavedCard();
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {card});
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenFinder(unit, opener, StreetAt("PARK AVE")));
  EXPECT_EQ(Look(unit).field, "PARK AVE");
  // P -> Q -> R, each to the first name of the letter; back down to the
  // first name of P.
  Keys(unit, {tUnitRun::kUp});
  // QUEBEC HWY is from the second library and sorts before QUEEN ST of the first, so the step has
  // to look across both.
  EXPECT_EQ(Look(unit).field, "QUEBEC HWY");
  Keys(unit, {tUnitRun::kUp});
  EXPECT_EQ(Look(unit).field, "RIVER RD");
  Keys(unit, {tUnitRun::kDown, tUnitRun::kDown});
  // The walk began on PARK AVE but returns to PAPA HWY, because a step takes the first name of the
  // letter.
  EXPECT_EQ(Look(unit).field, "PAPA HWY");
  // The second letter after "P": A (PAPA, PARK), then I (PINE ST); no
  // name goes on with the letters between.
  Keys(unit, {tUnitRun::kRight, tUnitRun::kUp});
  tSeen seen = Look(unit);
  EXPECT_EQ(seen.field, "PINE ST");
  EXPECT_EQ(seen.highlighted, 1) << "a stepped name is the second visible row";
  Keys(unit, {tUnitRun::kUp});
  EXPECT_EQ(Look(unit).field, "PAPA HWY") << "the wheel wraps round within P";
  // The focus is still in the field, so a single EXIT closes the screen and frees the opener for
  // the next request.
  Keys(unit, {tUnitRun::kExit});

  // "X" begins XRAY HWY alone: its second letter has no other, and only the
  // key click sounds.
  ASSERT_TRUE(OpenFinder(unit, opener, StreetAt("XRAY HWY")));
  Keys(unit, {tUnitRun::kRight});
  for (int32_t key : {tUnitRun::kUp, tUnitRun::kDown}) {
    Keys(unit, {key});
    seen = Look(unit);
    EXPECT_EQ(seen.field, "XRAY HWY");
    EXPECT_EQ(Highlighted(seen), "XRAY HWY (St, Ave, Pl...)");
  }
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNameUnit, RightPastTheNameTakesTheNextNameThatGoesOn) {
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {InterleavedCard()});
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenFinder(unit, opener, StreetAt("OAK")));
  EXPECT_EQ(Look(unit).field, "OAK");
  // The first two Rights move from O to K within "OAK"; the third finds no letter left and takes
  // the next longer name.
  Keys(unit, {tUnitRun::kRight, tUnitRun::kRight, tUnitRun::kRight});
  EXPECT_EQ(Look(unit).field, "OAK AVE");
  // The fixed "OAK" and the letter after it: blank, L, M.
  Keys(unit, {tUnitRun::kUp});
  EXPECT_EQ(Look(unit).field, "OAKLAND AVE");
  Keys(unit, {tUnitRun::kUp});
  EXPECT_EQ(Look(unit).field, "OAKMONT DR");
  Keys(unit, {tUnitRun::kUp});
  EXPECT_EQ(Look(unit).field, "OAK AVE") << "the wheel wraps round";
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNameUnit, StartsOnTheRequestedStreetAndLeftAtTheFirstLetterRestartsAtA) {
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {search_test::NamesScenario()});
  ASSERT_NE(opener, nullptr);
  // Prefix 1 is "N " and suffix 2 is " NE". All four parts are given, so the screen can start on
  // this very row among streets of the same name.
  ASSERT_TRUE(OpenFinder(unit, opener, StreetAt("OAK AVE", "NORTH", 1, 2)));
  tSeen seen = Look(unit);
  EXPECT_EQ(Highlighted(seen), "N OAK AVE NORTH NE");
  EXPECT_EQ(seen.field, "OAK AVE");
  // The names before "A" (the digits) are left behind.
  Keys(unit, {tUnitRun::kLeft});
  seen = Look(unit);
  // Restarting at "A" lands on the first name that is not before it, which on these maps is ELM
  // ST.
  EXPECT_EQ(seen.field, "ELM ST");
  EXPECT_EQ(Highlighted(seen), "ELM ST N");
  Keys(unit, {tUnitRun::kExit});
  ASSERT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);

  // A street the maps do not hold: the first name after its text.
  ASSERT_TRUE(OpenFinder(unit, opener, StreetAt("MAPLE")));
  EXPECT_EQ(Look(unit).field, "OAK AVE");
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNameUnit, CityStartsOnTheRequestedCityAndLeftRestartsAtA) {
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {InterleavedCard()});
  ASSERT_NE(opener, nullptr);
  tAsk ask;
  ask.kind = tFindKind::kCity;
  ask.anyCity = false;
  ask.city = "TULSA";
  ask.county = "TULSA";
  ask.state = "OK";
  ask.country = "USA";
  ASSERT_TRUE(OpenFinder(unit, opener, ask));
  EXPECT_EQ(Highlighted(Look(unit)), "TULSA, OK");
  Keys(unit, {tUnitRun::kLeft});
  // AKRON stands in the second library and comes before ALBANY of the first, so the restart also
  // works on the merged order.
  EXPECT_EQ(Highlighted(Look(unit)), "AKRON, OH");
  // ENT takes the list, ENT picks the city for the opener and closes.
  Keys(unit, {tUnitRun::kEnter, tUnitRun::kDown, tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  const std::vector<tRecordedAnswer> answers = opener->Answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].what, "city");
  // One Down from AKRON, OH. The answer carries the city's own texts, not the row's wording.
  EXPECT_EQ(answers[0].text, "ALBANY|NY");
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNameUnit, RowTextsOfStreetsAndCities) {
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {InterleavedCard()});
  ASSERT_NE(opener, nullptr);
  // The start text serves as street or as city, whichever the kind calls for.
  struct tCase {
    tFindKind kind;
    const char* start;
    const char* shown;
  } const cases[] = {
      // Neither prefix nor suffix, no "(": the street kinds are hinted.
      {tFindKind::kStreet, "ELM ST", "ELM ST (St, Ave, Pl...)"},
      {tFindKind::kStreet, "PARK (OLD)", "PARK (OLD)"},
      // A prefix, the name and the type.
      {tFindKind::kStreet, "ELM", "N ELM ST"},
      {tFindKind::kStreet, "HILL", "HILL NE"},
      {tFindKind::kHighway, "ZULU HWY", "ZULU HWY (St, Ave, Pl...)"},
      {tFindKind::kCity, "TULSA", "TULSA, OK"},
      {tFindKind::kCity, "TORONTO", "TORONTO"},
  };
  for (const tCase& c : cases) {
    // The same text is put into both halves of the request, and the kind decides which half
    // matters.
    tAsk ask = StreetAt(c.start);
    ask.kind = c.kind;
    ask.anyCity = false;
    ask.city = c.start;
    ASSERT_TRUE(OpenFinder(unit, opener, ask));
    const tSeen seen = Look(unit);
    // Starts such as "ELM" leave out the type and prefix that belong to the wanted row's key, so
    // the row is looked for on the whole page and not required to be highlighted.
    EXPECT_TRUE(Shows(seen, c.shown)) << c.shown << " in " << ::testing::PrintToString(seen.rows);
    Keys(unit, {tUnitRun::kExit});
  }
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNameUnit, StreetPickGoesToTheOpener) {
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {InterleavedCard()});
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenFinder(unit, opener, StreetAt("ELM", "ST", 1)));
  // The first ENT moves the focus into the list, the second picks the highlighted row.
  Keys(unit, {tUnitRun::kEnter, tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  const std::vector<tRecordedAnswer> answers = opener->Answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].what, "street");
  EXPECT_EQ(answers[0].text, "ELM|ST");
  // Prefix 1 in the upper part, no suffix: 16.
  EXPECT_EQ(answers[0].value, 1 * 16 + 0);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNameUnit, WithoutMapsTheMergedListsEndWithTheirMessages) {
  tUnitRun unit;
  // No cards at all, so the merged lists have no library to read from.
  tRecordingOpener* opener = StartWith(unit, {});
  ASSERT_NE(opener, nullptr);
  const struct {
    tFindKind kind;
    const char* text;
  } cases[] = {
      {tFindKind::kStreet, "No street data is present."},
      {tFindKind::kHighway, "No street data is present."},
      {tFindKind::kCity,
       "You must load a map with city streets to search for streets in specific cities."},
  };
  for (const auto& c : cases) {
    tAsk ask;
    ask.kind = c.kind;
    // Opening still succeeds without data; the failure shows as the message box in front.
    ASSERT_TRUE(OpenFinder(unit, opener, ask));
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_EQ(box.id, kMessageBoxId);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(Flowed(box.boxText), c.text);
    // One EXIT has to take away both the box and the finder beneath it, leaving the opener in
    // front for the next case.
    Keys(unit, {tUnitRun::kExit});
    EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId) << "the screen closed";
  }
  ASSERT_EQ(unit.Close(), 0);
}

// ---- kind 0: the user's waypoints ----------------------------------------------------------

TEST(FindByNameUnit, WaypointsAreTheOrdinaryOnesInCollationOrderAndWptGoesToOne) {
  tUnitRun unit;
  // The waypoints may share one position, because this list is ordered by name.
  const tMercatorPos here{5000000, -13500000};
  const std::vector<int16_t> slots =
      SeedWaypoints(unit, {{"Zulu", here}, {"alpha", {here.northing + 100, here.easting}},
                           {"RTE", here, 1}, {"Mike", here}, {"ITEM", here, 2}, {"CAMP", here}});
  ASSERT_EQ(slots.size(), 6u);
  tRecordingOpener* opener = StartWith(unit, {});
  ASSERT_NE(opener, nullptr);
  // WPT further down starts navigation, so the test waits until that part of the unit is up.
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  tAsk ask;
  ask.kind = tFindKind::kUserWaypoints;
  ASSERT_TRUE(OpenFinder(unit, opener, ask));
  tSeen seen = Look(unit);
  // RTE and ITEM, seeded with 1 and 2 as their third value, are missing. "alpha" comes before
  // "CAMP" because collation does not put lower case after the capitals, as plain byte order
  // would.
  EXPECT_EQ(seen.rows, (std::vector<std::string>{"alpha", "CAMP", "Mike", "Zulu"}));
  EXPECT_EQ(seen.field, "alpha");
  // Letters: a -> C -> M; Down goes back.
  Keys(unit, {tUnitRun::kUp});
  EXPECT_EQ(Look(unit).field, "CAMP");
  Keys(unit, {tUnitRun::kUp, tUnitRun::kDown});
  // Up reaches Mike and Down returns, which leaves CAMP highlighted for the WPT key.
  EXPECT_EQ(Look(unit).field, "CAMP");
  // WPT: navigation to the highlighted waypoint, every window closed.
  Keys(unit, {tUnitRun::kWaypoint});
  EXPECT_NE(ProbeFront(unit).id, kFindByNameId);
  navigation::tNavTarget target;
  // The snapshot is taken on a task of the unit, where the navigation state is at home, and copied
  // out.
  RunOnUnitTask(unit, [&target] { target = ui::screens::common::NavigationTargetSnapshot(); });
  EXPECT_TRUE(target.navigating);
  EXPECT_EQ(target.name.ToUtf8(), "CAMP");
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNameUnit, WaypointListOfRoutePointsOnlyClosesAtOnce) {
  tUnitRun unit;
  const tMercatorPos here{5000000, -13500000};
  ASSERT_EQ(SeedWaypoints(unit, {{"R1", here, 1}, {"R2", here, 1}, {"M", here, 2}}).size(), 3u);
  tRecordingOpener* opener = StartWith(unit, {});
  ASSERT_NE(opener, nullptr);
  tAsk ask;
  ask.kind = tFindKind::kUserWaypoints;
  // The result is deliberately not checked: the screen closes by itself, and what counts is that
  // the opener is in front afterwards.
  OpenFinder(unit, opener, ask);
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId) << "no screen, no message";
  ASSERT_EQ(unit.Close(), 0);
}

// ---- kind 1: the map points of a category --------------------------------------------------

struct tScriptedRow {
  std::string name;
  // How many items share the name. A single one is shown as the bare name, several as "NAME (3
  // items)".
  int32_t count = 1;
};

// The category search answers with the rows given (none: an empty
// answer), the best match at match.
void AnswerNameSearch(const std::vector<tScriptedRow>& rows, int16_t match,
                      tReplyMode mode = tReplyMode::kAtOnce, int32_t delayMs = 0) {
  // The maker runs later, once for each search, so it holds copies of rows and match; references
  // to the parameters would be dead by then. Each run builds a new reply, so no two searches share
  // one.
  Script().SetMaker(search::kSearchByName, [rows, match](const tRecordedCommand&, int16_t, bool) {
    auto* reply = new (std::nothrow) search::tSearchByNameReply();
    // The reference is taken before the null check, so every return hands back the same holder,
    // empty when the allocation failed.
    tMessageRef held(reply);
    if (!reply) return held;
    search::tSearchByNameAnswer& answer = reply->answer;
    if (!rows.empty() && answer.list.Allocate(static_cast<int32_t>(rows.size()))) {
      for (size_t i = 0; i < rows.size(); ++i) {
        search::tCategoryResult& row = *answer.list.At(static_cast<int32_t>(i));
        row.name = tString::FromText(rows[i].name.c_str());
        row.count = rows[i].count;
      }
    }
    // Taken from the list rather than from rows, so the count agrees with what the reply really
    // holds. With no rows the list is not allocated and the search answers without names.
    answer.rowCount = answer.list.count;
    answer.matchRow = match;
    return held;
  });
  Script().Reply(search::kSearchByName, mode, delayMs);
}

std::vector<tScriptedRow> Names(int n, const std::string& stem = "PLACE ") {
  std::vector<tScriptedRow> rows;
  // Letters from A onward give names that are already in list order; n must stay within 26 to
  // remain in the alphabet. Names(3) is PLACE A, PLACE B, PLACE C.
  for (int i = 0; i < n; ++i) rows.push_back({stem + static_cast<char>('A' + i)});
  return rows;
}

std::string SearchedText(const tRecordedCommand& command) {
  const auto* request = dynamic_cast<const search::tSearchByNameRequest*>(command.request.Get());
  return request ? request->payload.name.ToUtf8() : "<none>";
}

int16_t AskedPageSize() {
  const std::vector<tRecordedCommand> asked = Script().CommandsOf(search::kSearchByName);
  if (asked.empty()) return -1;
  // The latest search counts, since one test may open the screen several times; -1 stands for no
  // search or a request of another type.
  const auto* request = dynamic_cast<const search::tSearchByNameRequest*>(asked.back().request.Get());
  return request ? request->payload.pageSize : -1;
}

tAsk MapPoints(int32_t findMode = 0, const std::string& category = "Food") {
  tAsk ask;
  ask.kind = tFindKind::kMapPoints;
  ask.findMode = findMode;
  ask.category = category;
  return ask;
}

// The page size the screen asks for: its visible rows and one. A search
// answered late shows "Working..." meanwhile.
int16_t PageSizeOfTheUnit(tUnitRun& unit, tRecordingOpener* opener) {
  // The answer is held back for 60 seconds of the unit's clock, long enough to look at the screen
  // while its search is still running. The tests take the page size from here, so their row counts
  // follow the height of the list.
  AnswerNameSearch(Names(3), 0, tReplyMode::kAfter, 60000);
  if (!OpenFinder(unit, opener, MapPoints())) return -1;
  const tSeen seen = Look(unit);
  const int16_t pageSize = AskedPageSize();
  // The order of the conditions matters: begin() + 1 is valid only once the page is known to have
  // a row.
  const bool working = !seen.rows.empty() && seen.rows[0] == "Working..." &&
                       std::all_of(seen.rows.begin() + 1, seen.rows.end(),
                                   [](const std::string& r) { return r.empty(); });
  EXPECT_TRUE(working) << ::testing::PrintToString(seen.rows);
  EXPECT_EQ(static_cast<size_t>(pageSize), seen.rows.size() + 1) << "the visible rows and one";
  // One second beyond the delay makes the answer due without any real waiting.
  unit.AdvanceClock(61000);
  unit.Settle();
  EXPECT_EQ(Look(unit).rowCount, 3);
  Keys(unit, {tUnitRun::kExit});
  return pageSize;
}

TEST(FindByNameUnit, MapPointsShowWorkingUntilRowsComeAndShortAnswersFromTheTop) {
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {});
  ASSERT_NE(opener, nullptr);
  const int16_t pageSize = PageSizeOfTheUnit(unit, opener);
  // Leaves room for a best match on the third row with further rows below it.
  ASSERT_GT(pageSize, 4);
  // page size - 1 rows at most: the list is those rows, from the top.
  AnswerNameSearch(Names(pageSize - 1), 1);
  ASSERT_TRUE(OpenFinder(unit, opener, MapPoints()));
  const tSeen seen = Look(unit);
  EXPECT_EQ(seen.rowCount, pageSize - 1);
  EXPECT_EQ(seen.top, 0);
  // The best match is row 1 of the answer, and with the list starting at 0 it keeps that number.
  EXPECT_EQ(seen.selected, 1);
  EXPECT_EQ(seen.rows.front(), "PLACE A");
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNameUnit, MapPointPagesSitAtRow100OrAtTheEnd) {
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {});
  ASSERT_NE(opener, nullptr);
  const int16_t pageSize = PageSizeOfTheUnit(unit, opener);
  ASSERT_GT(pageSize, 4);

  AnswerNameSearch(Names(pageSize), 2);
  ASSERT_TRUE(OpenFinder(unit, opener, MapPoints()));
  tSeen seen = Look(unit);
  // A full page means there may be more names on either side, so the list claims a fixed number of
  // rows and the page is placed in the middle of them. The row numbers are positions in that
  // range, not counts of names.
  EXPECT_EQ(seen.rowCount, ui::screens::find::kMapPointRows);
  EXPECT_EQ(seen.top, 100);
  // The page starts at row 100 and the best match is its row 2.
  EXPECT_EQ(seen.selected, 102);
  EXPECT_EQ(Highlighted(seen), "PLACE C");
  // Up past the page's top asks for the names before it; there are none
  // (no maps): the page is the start of the list, from row 0.
  Keys(unit, {tUnitRun::kEnter, tUnitRun::kUp, tUnitRun::kUp});
  seen = Look(unit);
  EXPECT_EQ(seen.selected, 0);
  EXPECT_EQ(seen.top, 0);
  // PLACE A was row 100 when the page was placed; once nothing is found before it, the same name
  // becomes row 0.
  EXPECT_EQ(Highlighted(seen), "PLACE A");
  EXPECT_EQ(seen.field, "PLACE A");
  Keys(unit, {tUnitRun::kUp});
  EXPECT_EQ(Look(unit).selected, 0);
  // The first EXIT leaves the list for the field, the second closes the screen.
  Keys(unit, {tUnitRun::kExit, tUnitRun::kExit});

  // A best match below the third row: the names end there; the last shows.
  AnswerNameSearch(Names(pageSize), 5);
  ASSERT_TRUE(OpenFinder(unit, opener, MapPoints()));
  seen = Look(unit);
  // Match 5 counts from 0, so it is the sixth name.
  EXPECT_EQ(Highlighted(seen), "PLACE F");
  EXPECT_EQ(seen.rows.back(), std::string("PLACE ") + static_cast<char>('A' + pageSize - 1));
  // The top row plus the rows shown equals the total, so the page sits flush with the end of the
  // list.
  EXPECT_EQ(seen.top + static_cast<int32_t>(seen.rows.size()), ui::screens::find::kMapPointRows);
  // At the end Down stays on the last row.
  Keys(unit, {tUnitRun::kEnter});
  // There are fewer than a page of rows below the match, so the last presses hit the end and must
  // change nothing.
  for (int i = 0; i < pageSize; ++i) Keys(unit, {tUnitRun::kDown});
  seen = Look(unit);
  EXPECT_EQ(seen.selected, ui::screens::find::kMapPointRows - 1);
  EXPECT_EQ(Highlighted(seen), seen.rows.back());
  EXPECT_EQ(seen.field, seen.rows.back()) << "the field shows the highlighted name";
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNameUnit, MapPointRowOfSeveralItemsCountsThemAndOpensFindByNearestForTheName) {
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {});
  ASSERT_NE(opener, nullptr);
  // CAFE keeps the default count of 1 and so shows no number.
  AnswerNameSearch({{"BURGER PALACE", 3}, {"CAFE"}}, 0);
  ASSERT_TRUE(OpenFinder(unit, opener, MapPoints()));
  tSeen seen = Look(unit);
  ASSERT_GE(seen.rows.size(), 2u);
  EXPECT_EQ(seen.rows[0], "BURGER PALACE (3 items)");
  EXPECT_EQ(seen.rows[1], "CAFE");
  // ENT enters the list and ENT again takes the row. As it stands for three places, it opens the
  // nearest list for that name instead of a single item.
  Keys(unit, {tUnitRun::kEnter, tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).id, kFindByNearestId);
  // Its search is for exactly that name, by either form of the map search.
  std::string searched;
  for (const tRecordedCommand& c : Script().Commands()) {
    if (const auto* near = dynamic_cast<const search::tFindMapItemsNearRequest*>(c.request.Get())) {
      // The near search carries a name field in either case; it limits the search only when
      // useName is set, so an unset flag must not count as a match here.
      if (near->payload.useName) searched = near->payload.name.ToUtf8();
    } else if (const auto* named = dynamic_cast<const search::tFindMapItemsByNameRequest*>(c.request.Get())) {
      searched = named->payload.name.ToUtf8();
    }
  }
  EXPECT_EQ(searched, "BURGER PALACE");
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNameUnit, MapPointSearchWithoutRowsGivesTheMessageOfItsFindMode) {
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {});
  ASSERT_NE(opener, nullptr);
  // An answer without rows, which has to end in a message and not in an empty list.
  AnswerNameSearch({}, 0);
  const struct {
    int32_t findMode;
    const char* text;
  } cases[] = {
      {0, "No map with the required data."},
      {1, "No items found in the Aviation category."},
      {2, "No items found in the Aviation category."},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(OpenFinder(unit, opener, MapPoints(c.findMode, "Aviation")));
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_EQ(box.id, kMessageBoxId) << c.findMode;
    EXPECT_EQ(Flowed(box.boxText), c.text);
    // EXIT closes the box and the screen together, so the next find mode starts from the opener.
    Keys(unit, {tUnitRun::kExit});
    EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  }
  ASSERT_EQ(unit.Close(), 0);
}

// Each change of the text is a new search; one asked while another runs
// replaces the one waiting, and the last text comes back at the next
// opening.
TEST(FindByNameUnit, MapPointTextSearchesAgainAndIsRememberedForTheNextOpening) {
  tUnitRun unit;
  tRecordingOpener* opener = StartWith(unit, {});
  ASSERT_NE(opener, nullptr);
  // Three seconds keep the first search running while two more texts are entered.
  AnswerNameSearch(Names(3), 0, tReplyMode::kAfter, 3000);
  ASSERT_TRUE(OpenFinder(unit, opener, MapPoints()));
  ASSERT_EQ(AwaitCommands(unit, search::kSearchByName, 1).size(), 1u);
  Keys(unit, {tUnitRun::kUp});
  // The text after the first Up. Its search has to wait, and the second Up replaces it before it
  // can go out.
  const std::string queued = Look(unit).field;
  Keys(unit, {tUnitRun::kUp});
  const std::string typed = Look(unit).field;
  EXPECT_NE(queued, typed);
  // The first search answers after 3 s; the one queued then goes out.
  unit.AdvanceClock(4000);
  ASSERT_EQ(AwaitCommands(unit, search::kSearchByName, 2).size(), 2u);
  // Time for the second search to answer as well. A third one, had the replaced text been kept,
  // would have shown up by now.
  unit.AdvanceClock(4000);
  unit.Settle();
  const std::vector<tRecordedCommand> asked = Script().CommandsOf(search::kSearchByName);
  ASSERT_EQ(asked.size(), 2u) << "the text typed in between was replaced";
  EXPECT_EQ(SearchedText(asked[1]), typed);

  Keys(unit, {tUnitRun::kExit});
  ASSERT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  // Clears the record, so the one command awaited below belongs to the new opening.
  Script().Reset();
  // Without an answer the names cannot change the field, so the text seen next must be the
  // remembered one.
  Script().Reply(search::kSearchByName, tReplyMode::kNever);
  ASSERT_TRUE(OpenFinder(unit, opener, MapPoints()));
  EXPECT_EQ(Look(unit).field, typed);
  // The search of the first opening answers that it stopped before the new
  // one goes out.
  const std::vector<tRecordedCommand> again = AwaitCommands(unit, search::kSearchByName, 1);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(SearchedText(again[0]), typed);
  ASSERT_EQ(unit.Close(), 0);
}

// On the real search over the names scenario's maps: the category's
// distinct names from the start, a chain once with its count of branches,
// which opens Find By Nearest.
TEST(FindByNameUnit, MapPointsComeFromTheScenarioMaps) {
  tUnitRun unit;
  // The last argument keeps the unit's own search, so the rows come from the maps on the card and
  // not from a script.
  tRecordingOpener* opener = StartWith(unit, {search_test::NamesScenario()}, false);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  tAsk ask = MapPoints();
  ask.subcategory = "Fast Food";
  ask.subcategoryFlag = true;
  ASSERT_TRUE(OpenFinder(unit, opener, ask));
  std::vector<std::string> rows;
  // The real search finishes in its own time, so the page is read again and again until the first
  // row is no longer "Working...". The last reading stays in rows for the checks below.
  unit.RunUntil(20, [&] {
    rows = Look(unit).rows;
    return !rows.empty() && rows[0] != "Working...";
  });
  ASSERT_EQ(rows.size(), 4u) << "four names: the list is those rows";
  EXPECT_EQ(rows[0], "BURGER PALACE (7 items)");
  EXPECT_EQ(rows[2], "PIZZA CORNER EXPRESS");
  EXPECT_EQ(rows[3], "THE LONGEST NAMED RESTAURANT OF THE TOWN");
  Keys(unit, {tUnitRun::kEnter, tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).id, kFindByNearestId);
  ASSERT_EQ(unit.Close(), 0);
}

// Aviation identifiers are entered in capitals; other texts capitalise
// words only.
TEST(FindByNameUnit, AviationIdentifiersAreEnteredInCapitals) {
  tUnitRun unit;
  // Stored before the start, so the first opening already finds "K" as its last text: a length of
  // 1 and then the letter.
  ASSERT_TRUE(
      SeedSettingsRecord(unit, ui::screens::find::kLastFindTextRecord, 0, {1, 0, 0, 0, 'K'}));
  tRecordingOpener* opener = StartWith(unit, {});
  ASSERT_NE(opener, nullptr);
  AnswerNameSearch(Names(3), 0);
  // Find mode 1 asks by identifier and 0 by name. Both rounds make the same key presses, so the
  // case of the typed letter is the difference under test.
  for (const bool identifier : {true, false}) {
    ASSERT_TRUE(OpenFinder(unit, opener, MapPoints(identifier ? 1 : 0, "Aviation")));
    tSeen seen = Look(unit);
    EXPECT_EQ(seen.label, identifier ? "Find By Identifier" : "Find By Name");
    // Moves past the K to the still empty second place.
    Keys(unit, {tUnitRun::kRight});
    std::string text;
    for (int i = 0; i < 40; ++i) {
      Keys(unit, {tUnitRun::kUp});
      text = Look(unit).field;
      // Up may pass through digits or signs before it reaches a letter, and the text may still
      // have one character. The cast is needed because isalpha is undefined for negative values.
      if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[1]))) break;
    }
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text[0], 'K');
    // As an identifier the letter after K is a capital; as a name it continues a word and stays
    // small.
    EXPECT_EQ(std::isupper(static_cast<unsigned char>(text[1])) != 0, identifier) << text;
    // The last search asked for exactly the text on the screen, case included.
    EXPECT_EQ(SearchedText(Script().CommandsOf(search::kSearchByName).back()), text);
    Keys(unit, {tUnitRun::kExit});
    // The next opening starts from "K" again.
    RunOnUnitTask(unit, [] {
      // Written after the screen has closed, so it replaces the longer text this round left
      // behind. Without it the second round would begin with two characters and Right would not
      // reach an empty place.
      tMemoryStream k;
      k.WriteString(tString::FromText("K"));
      userdata::tDataStorageClient().SaveSettingsRecord(ui::screens::find::kLastFindTextRecord, 0,
                                                        k);
    });
  }
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace find_by_name_test
}  // namespace screens_kit
