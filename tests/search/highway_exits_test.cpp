// The highway exits and the map object lookups on the highways scenario of
// the search fixture kit, loaded by the unit's map database: the exit lists
// and pages against an oracle built here from the builder's own exit lists
// (each taken library's exits of the highway in record order, merged in
// the test), the nearest exit as a table worked out by hand on a straight
// highway, the exit information and the exit of a map object through the
// DataSearch command table (54, 57), the highway at a position and a map
// item found again by its name at its exact position; and the exit readers
// over damaged highway sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/mailbox.h"
#include "map/aviation_fixture.h"
#include "map/map_database.h"
#include "map/map_items.h"
#include "search/data_search_client.h"
#include "search/data_search_messages.h"
#include "search/data_search_task.h"
#include "search/highway_exits.h"
#include "search/search_cancel.h"
#include "opened_library.h"
#include "search_card.h"
#include "search_maps.h"

namespace search {
namespace highway_exits_test {
namespace {

using search_test::tBuiltCard;
using search_test::tBuiltLibrary;
using search_test::tSearchCard;
using Client = tDataSearchClient;

// Hands over the byte length as well as the text, so the conversion gets the whole std::string
// rather than a bare pointer.
tString T(const std::string& text) {
  return tString::FromText(text.c_str(), static_cast<int32_t>(text.size()));
}

// Sets the name alone and leaves the rest of the entry at its defaults; the highways in these
// tests are looked up by that name.
tFindEntry Key(const std::string& name) {
  tFindEntry key;
  key.name = T(name);
  return key;
}

// Offsets from the scenario's origin, north first and east second, so At(6000, 0) lies 6000 units
// north of it. Swapping the two still compiles, since both are plain integers.
tMercatorPos At(int32_t north, int32_t east) {
  return {search_test::kScenarioOrigin.northing + north, search_test::kScenarioOrigin.easting + east};
}

// ---- the oracle ----------------------------------------------------------------------------

struct tExitRow {
  // The first three numbers together address an exit as a tExitRef does: the library's number, the
  // place in that library's highway table and the place in the highway's exit record, each counted
  // from 0.
  int32_t library = 0;
  int32_t highway = 0;
  int32_t exit = 0;
  std::string number;
  std::string second;
  std::string mile;
  // The key the oracle merges by. A row read back from a tExitList has no such value and keeps 0
  // here, so the comparison and the printout below both leave it out.
  uint32_t order = 0;

  bool operator==(const tExitRow& o) const {
    return library == o.library && highway == o.highway && exit == o.exit && number == o.number &&
           second == o.second && mile == o.mile;
  }
};

// GoogleTest finds this by argument lookup and prints rows with it when two lists differ. It shows
// the same six fields that the comparison uses, so a reported difference can be seen in the
// message.
void PrintTo(const tExitRow& r, std::ostream* out) {
  *out << "{" << r.library << "," << r.highway << "," << r.exit << " \"" << r.number << "\" \""
       << r.second << "\" \"" << r.mile << "\"}";
}

// Turns a list from the client into the oracle's row type, so that a whole list can be compared in
// one expectation.
std::vector<tExitRow> Rows(const tExitList& list) {
  std::vector<tExitRow> rows;
  for (int32_t i = 0; i < list.count; ++i) {
    const tExitListEntry& e = *list.At(i);
    tExitRow row;
    row.library = e.exit.library;
    row.highway = e.exit.highway;
    row.exit = e.exit.exit;
    // The entry's fields do not carry the names one would expect: name holds the exit number such
    // as "60-1", while number holds the mile marker. Swapping these two lines would make the rows
    // disagree with the oracle.
    row.number = e.name.ToUtf8();
    row.second = e.second.ToUtf8();
    row.mile = e.number.ToUtf8();
    rows.push_back(row);
  }
  return rows;
}

// Works out the expected lists from the scenario's specification without calling the exit readers
// under test. It keeps references to the card and the running unit, so both have to outlive it.
class tOracle {
 public:
  tOracle(const tBuiltCard& card, const tSearchCard& run) : card_(card), run_(run) {}

  // The exits of the highway in every library the lists take (version 3
  // on, no backup base map while regular libraries offer highways), in
  // library list order; a library that does not hold it gives none.
  std::vector<std::vector<tExitRow>> ByLibrary(const std::string& name) const {
    // One slot for each loaded library, addressed by library number. Libraries that are passed
    // over or lack the highway leave an empty slot, which keeps the slots in library list order
    // for the tie rules in Merge and Page.
    std::vector<std::vector<tExitRow>> out(run_.LibraryCount());
    for (const tBuiltLibrary& l : card_.libraries) {
      const int16_t n = run_.LibraryNumber(l.spec.file);
      // The test on the backup base map is unconditional, so this oracle fits only a scenario in
      // which regular libraries offer highways, as this one does. A negative number means that the
      // unit did not load the file.
      if (n < 0 || l.spec.version < 3 || l.spec.onDevice0) continue;
      for (size_t h = 0; h < l.highwayIndex.size(); ++h) {
        // The index gives, for each place in the written highway table, the highway's place in the
        // specification. References use the table place h, so the two numberings must not be
        // mixed.
        const search_test::tHighway& spec = l.spec.highways[l.highwayIndex[h].highway];
        if (l.spec.streets[spec.street].name != name) continue;
        uint32_t previous = 0;
        for (size_t j = 0; j < l.highwayIndex[h].exits.size(); ++j) {
          // The same indirection for exits: j is the place in the record and goes into the row,
          // while the value stored there picks the exit's specification.
          const search_test::tExit& x = spec.exits[l.highwayIndex[h].exits[j]];
          tExitRow row;
          row.library = n;
          row.highway = static_cast<int32_t>(h);
          row.exit = static_cast<int32_t>(j);
          if (x.withoutDefinition) {
            // Without a definition there is no order value to take, so the exit borrows that of
            // the exit before it and stays right behind it in the merge. As the first exit of a
            // record it would get 0.
            row.order = previous;
          } else {
            row.number = x.number;
            row.second = x.text;
            row.mile = std::to_string(x.mile);
            row.order = x.order;
          }
          previous = row.order;
          out[n].push_back(row);
        }
      }
    }
    return out;
  }

  // The highway's exits merged by order value, equal values of several
  // libraries as one row from the first.
  std::vector<tExitRow> Merged(const std::string& name) const {
    // INT32_MAX stands for no limit, so the merge runs until every library's exits are used up.
    return Merge(ByLibrary(name), false, INT32_MAX);
  }

  struct tPage {
    std::vector<tExitRow> rows;
    int16_t keyRow = 0;
    int32_t total = 0;
  };
  // The page round a reference on a highway whose order values differ
  // within each library: up to a exits below its order value (nearest last),
  // the reference's row from the last library holding its order value, up
  // to b exits above it.
  tPage Page(const std::string& name, const tExitRow& reference, int a, int b) const {
    // For US 60 with the exit of order 20 as reference and two rows asked on each side, highways_a
    // (10, 20, 30) gives 10 and 30, and highways_b (20, 40) gives 40. The page is 10, 20, 30, 40
    // with key row 1 and a total of 5.
    const auto libraries = ByLibrary(name);
    std::vector<std::vector<tExitRow>> below(libraries.size()), above(libraries.size());
    tPage page;
    const tExitRow* key = nullptr;
    for (size_t n = 0; n < libraries.size(); ++n) {
      // Counts the exits of each library before any merging, so a value held by two libraries
      // counts twice: US 60 gives 3 + 2 = 5 although its merged list has four rows.
      page.total += static_cast<int32_t>(libraries[n].size());
      for (const tExitRow& r : libraries[n]) {
        // Inserting at the front turns ascending record order into descending, which puts the
        // nearest exit first, as the descending merge below needs.
        if (r.order < reference.order) below[n].insert(below[n].begin(), r);
        if (r.order > reference.order) above[n].push_back(r);
        // Later libraries overwrite the pointer, so the reference's row comes from the last
        // library with that order value. This is the opposite of the full list, where the first
        // library wins. The pointer stays valid because libraries lives until the return.
        if (r.order == reference.order) key = &r;
      }
      // Cutting each library to the requested number before merging loses nothing: a merged row
      // uses up at most one exit of each library, so a rows never need more than a exits from one
      // of them.
      if (below[n].size() > static_cast<size_t>(a)) below[n].resize(a);
      if (above[n].size() > static_cast<size_t>(b)) above[n].resize(b);
    }
    // Merged from the reference outwards so that the limit drops the farthest exits, then reversed
    // so that the page reads in ascending order.
    std::vector<tExitRow> before = Merge(below, true, a);
    std::reverse(before.begin(), before.end());
    page.rows = before;
    // Taken before the reference's row is added, so the number of rows before it is also its
    // index. It is smaller than the requested count when the highway starts sooner.
    page.keyRow = static_cast<int16_t>(before.size());
    if (key) page.rows.push_back(*key);
    for (const tExitRow& r : Merge(above, false, b)) page.rows.push_back(r);
    return page;
  }

 private:
  // Merges lists that are already sorted, descending if greatest is set and ascending otherwise.
  // One cursor per library marks its next exit, and each round takes the best of those heads; a
  // limit of 0 gives no rows.
  static std::vector<tExitRow> Merge(std::vector<std::vector<tExitRow>> lists, bool greatest,
                                     int limit) {
    std::vector<size_t> cursor(lists.size(), 0);
    std::vector<tExitRow> out;
    while (static_cast<int>(out.size()) < limit) {
      const tExitRow* best = nullptr;
      for (size_t n = 0; n < lists.size(); ++n) {
        if (cursor[n] >= lists[n].size()) continue;
        const tExitRow& r = lists[n][cursor[n]];
        // The comparison is strict, so on equal order values the library met first keeps its
        // place.
        if (!best || (greatest ? r.order > best->order : r.order < best->order)) best = &r;
      }
      if (!best) break;
      const tExitRow taken = *best;
      out.push_back(taken);
      // Each library whose head has the taken value moves on by one, which folds equal values of
      // several libraries into one row. It is a single step per round, so two equal values within
      // one library, as on SR 9, still give two rows.
      for (size_t n = 0; n < lists.size(); ++n) {
        if (cursor[n] < lists[n].size() && lists[n][cursor[n]].order == taken.order) ++cursor[n];
      }
    }
    return out;
  }

  const tBuiltCard& card_;
  const tSearchCard& run_;
};

// ---- the card ------------------------------------------------------------------------------

class HighwayExits : public ::testing::Test {
 protected:
  HighwayExits() : card_(search_test::Build(search_test::HighwaysScenario())), run_(card_), oracle_(card_, run_) {}

  // A fatal assertion needs a function returning void, so the build result of the constructor is
  // checked here, before any test body uses the card.
  void SetUp() override { ASSERT_TRUE(card_.Ok()) << card_.error; }

  int16_t Library(const std::string& file) const { return run_.LibraryNumber(file); }
  // The highway's number in the library's highway table.
  int32_t Highway(const std::string& file, const std::string& name) const {
    // The file has to be part of the card, since the result of Find is dereferenced unchecked. A
    // highway that the file lacks gives -1, which the exit calls refuse as a reference.
    const tBuiltLibrary& l = *card_.Find(file);
    for (size_t h = 0; h < l.highwayIndex.size(); ++h) {
      if (l.spec.streets[l.spec.highways[l.highwayIndex[h].highway].street].name == name) {
        return static_cast<int32_t>(h);
      }
    }
    return -1;
  }
  // Goes from the place in the specification to the number the built library gave the street, the
  // number that map items carry. An unknown name gives 0.
  int32_t StreetNumber(const std::string& file, const std::string& name) const {
    const tBuiltLibrary& l = *card_.Find(file);
    for (size_t s = 0; s < l.spec.streets.size(); ++s) {
      if (l.spec.streets[s].name == name) return l.StreetNumber(static_cast<int32_t>(s));
    }
    return 0;
  }

  // A command through the DataSearch command table, as the task hands it
  // on; the reply that came to a mailbox of the step's own.
  template <class tReply, class tRequest>
  bool Dispatch(typename tRequest::tPayload payload, typename tReply::tAnswer& answer) {
    // Stays false unless exactly one reply of the expected type arrives, and the answer is then
    // left as it was. The locals are captured by reference and read right after OnTask, so this
    // relies on the step being finished when OnTask returns.
    bool replied = false;
    run_.OnTask([&] {
      tMailbox box;
      auto* request = new tRequest();
      // The reference holds the request while it is dispatched and lets go of it at the end of the
      // step, which is why there is no delete here.
      const tMessageRef held(request);
      request->payload = payload;
      // Overwrites the reply address in the payload, so callers can pass an empty tMailAddress;
      // the mailbox does not exist until this step runs.
      request->payload.replyTo = box.Address();
      DispatchDataSearchMessage(*request);
      tMessageRef got;
      // This return leaves only the lambda. The queue is examined straight after the dispatch, so
      // the handler has to reply before it returns, and a second reply counts as a failure too.
      if (box.QueueCount() != 1 || box.Take(got) != kMailOk) return;
      if (const auto* reply = dynamic_cast<const tReply*>(got.Get())) {
        answer = reply->answer;
        replied = true;
      }
    });
    return replied;
  }

  // The order of these members matters: they are constructed as declared, the unit is started from
  // the card, and the oracle refers to both. Destruction runs the other way round.
  tBuiltCard card_;
  tSearchCard run_;
  tOracle oracle_;
};

const char* const kHighways[] = {"I-95", "US 1", "SR 9", "US 60", "US 70", "ROUTE 66", "I-35", "SR 7"};

// ---- the lists --------------------------------------------------------------------------------

TEST_F(HighwayExits, EveryHighwaysExitsMergeByOrderValueWithEqualValuesFromTheFirstLibrary) {
  for (const char* name : kHighways) {
    SCOPED_TRACE(name);
    tExitList list;
    // Starts at a value that is not expected, so a call that never ran cannot pass for a success.
    int32_t result = -1;
    const tFindEntry key = Key(name);
    run_.OnTask([&] { result = Client::GetHighwayExits(key, list); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Rows(list), oracle_.Merged(name));
  }
  // US 60: 10, 20, 30 in highways_a and 20, 40 in highways_b.
  tExitList list;
  const tFindEntry key = Key("US 60");
  run_.OnTask([&] { Client::GetHighwayExits(key, list); });
  const std::vector<tExitRow> rows = Rows(list);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].number, "60-1");
  EXPECT_EQ(rows[1].number, "60-2");
  EXPECT_EQ(rows[1].library, Library("highways_a.ky5"));
  EXPECT_EQ(rows[2].number, "60-3");
  EXPECT_EQ(rows[3].number, "60-4");

  // SR 9's exit without a definition keeps its place with empty texts.
  const tFindEntry sr9 = Key("SR 9");
  // The list still holds the four rows of US 60 here, so the count of 2 also shows that a call
  // replaces the earlier contents.
  run_.OnTask([&] { Client::GetHighwayExits(sr9, list); });
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.At(0)->name.ToUtf8(), "9A");
  EXPECT_TRUE(list.At(1)->name.IsEmpty() && list.At(1)->number.IsEmpty());
  // The exit without a definition keeps its own number in the record, so it can still be used as a
  // reference.
  EXPECT_EQ(list.At(1)->exit.exit, 1);

  const tFindEntry nowhere = Key("NOWHERE");
  // SR 9's two rows are still in the list, so a count of 0 means that an unknown highway empties
  // it.
  run_.OnTask([&] { Client::GetHighwayExits(nowhere, list); });
  EXPECT_EQ(list.count, 0);
}

TEST_F(HighwayExits, PagesAroundAnExitHoldTheNearestExitsBeforeAndAfterIt) {
  const int16_t a = Library("highways_a.ky5");
  struct tCase {
    const char* what;
    tExitRef reference;
    int16_t before;
    int16_t after;
    std::vector<std::string> numbers;
    int16_t keyRow;
    int32_t total;
  };
  // The total counts the whole highway whatever the page size: asking for no rows round 70-2 gives
  // one row but a total of 3. The exit of US 1 has no number, only a mile marker, hence the empty
  // text for a row that does exist.
  const tCase cases[] = {
      {"the middle of three", {a, Highway("highways_a.ky5", "US 70"), 1}, 2, 2, {"70-1", "70-2", "70-3"}, 1, 3},
      {"the first as reference", {a, Highway("highways_a.ky5", "US 70"), 0}, 2, 2, {"70-1", "70-2", "70-3"}, 0, 3},
      {"a single exit", {a, Highway("highways_a.ky5", "US 1"), 0}, 2, 2, {""}, 0, 1},
      {"no rows asked round it", {a, Highway("highways_a.ky5", "US 70"), 1}, 0, 0, {"70-2"}, 0, 3},
      {"an exit without a definition after it", {a, Highway("highways_a.ky5", "SR 9"), 0}, 2, 2, {"9A", ""}, 0, 2},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    tExitList page;
    int16_t keyRow = -1;
    int32_t total = -1, result = -1;
    run_.OnTask([&] { result = Client::GetExitPage(c.reference, c.before, c.after, page, keyRow, total); });
    ASSERT_EQ(result, 0);
    std::vector<std::string> numbers;
    for (const tExitRow& r : Rows(page)) numbers.push_back(r.number);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(keyRow, c.keyRow);
    EXPECT_EQ(total, c.total);
  }
}

TEST_F(HighwayExits, EveryReferenceAndPageSizeGivesTheOraclesPage) {
  // SR 9 is left out because its exit without a definition borrows the order value of 9A. The
  // oracle's page finds its key by order value and would take the later row for 9A; the table test
  // above covers that case by hand.
  const char* const unique[] = {"I-95", "US 1", "US 60", "US 70", "ROUTE 66", "I-35"};
  for (const char* name : unique) {
    for (const auto& library : oracle_.ByLibrary(name)) {
      for (const tExitRow& reference : library) {
        // Sizes from 0 to 3 on each side give 16 pages for each reference. They include pages that
        // end inside the six exits of I-35 and pages that run past the end of a highway.
        for (int16_t before = 0; before <= 3; ++before) {
          for (int16_t after = 0; after <= 3; ++after) {
            SCOPED_TRACE(::testing::Message() << name << " exit " << reference.number << " in library "
                                              << reference.library << ", " << before << " before, "
                                              << after << " after");
            const tExitRef ref{reference.library, reference.highway, reference.exit};
            tExitList page;
            int16_t keyRow = -1;
            int32_t total = -1, result = -1;
            run_.OnTask([&] { result = Client::GetExitPage(ref, before, after, page, keyRow, total); });
            const tOracle::tPage expected = oracle_.Page(name, reference, before, after);
            ASSERT_EQ(result, 0);
            EXPECT_EQ(Rows(page), expected.rows);
            EXPECT_EQ(keyRow, expected.keyRow);
            EXPECT_EQ(total, expected.total);
          }
        }
      }
    }
  }
}

TEST_F(HighwayExits, AReferenceTheListsDoNotHoldGivesAnEmptyPage) {
  const int16_t a = Library("highways_a.ky5");
  const int32_t i95 = Highway("highways_a.ky5", "I-95");
  // The numbers just outside each range: one below zero and one past the last library, highway and
  // exit. I-95 has three exits in highways_a, so exit 3 is the first one missing.
  const tExitRef refused[] = {
      {-1, i95, 0},
      {run_.LibraryCount(), i95, 0},
      {Library("highways_c.ky5"), 0, 0},    // version 2: no highways
      {Library("highways_bak.ky5"), 0, 0},  // a backup base map
      {a, -1, 0},
      {a, static_cast<int32_t>(card_.Find("highways_a.ky5")->highwayIndex.size()), 0},
      {a, i95, -1},
      {a, i95, 3},
  };
  for (const tExitRef& ref : refused) {
    SCOPED_TRACE(::testing::Message() << ref.library << " " << ref.highway << " " << ref.exit);
    tExitList page;
    int16_t keyRow = 5;
    int32_t total = 5, result = -1;
    run_.OnTask([&] {
      // A good page fills the same variables first, so the refused call has to clear the rows, the
      // key row and the total itself rather than leave them alone.
      Client::GetExitPage({a, i95, 1}, 1, 1, page, keyRow, total);
      result = Client::GetExitPage(ref, 1, 1, page, keyRow, total);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(page.count, 0);
    EXPECT_EQ(keyRow, 0);
    EXPECT_EQ(total, 0);
  }
}

// ---- the nearest exit ---------------------------------------------------------------------

TEST_F(HighwayExits, TheNearestExitFollowsTheHeadingAlongAStraightHighway) {
  // I-35 in highways_b: exits "1" .. "6" (numbers 0 .. 5) at northings 1000
  // .. 6000, easting 12000; the positions lie on it or 30 m east of it.
  const int16_t b = Library("highways_b.ky5");
  const int32_t i35 = Highway("highways_b.ky5", "I-35");
  // Headings are in radians, so south is half a turn.
  constexpr double kNorth = 0, kSouth = M_PI;
  struct tCase {
    const char* what;
    int32_t north;
    int32_t east;
    bool useHeading;
    double heading;
    int32_t exit;
    uint8_t reverse;
  };
  // With a heading the nearest exit still ahead is wanted: northbound at 3100, exit 3 is only 100
  // behind, yet exit 4 at 4000 is the answer. With nothing ahead, as southbound at 900 or
  // northbound at 6100, the end exit is kept. Without a heading distance alone decides, and
  // reverse stays 0 even when the unused heading points south.
  const tCase cases[] = {
      {"north, just before exit 3", 2900, 12030, true, kNorth, 2, 0},
      {"north, just past exit 3", 3100, 12030, true, kNorth, 3, 0},
      {"south, just before exit 3", 3100, 12030, true, kSouth, 2, 1},
      {"south, just past exit 3", 2900, 12030, true, kSouth, 1, 1},
      {"south, at exit 1", 1000, 12000, true, kSouth, 0, 1},
      {"south, just past exit 1", 900, 12030, true, kSouth, 0, 1},
      {"north, at the last exit", 6000, 12000, true, kNorth, 5, 0},
      {"north, just past the last exit", 6100, 12030, true, kNorth, 5, 0},
      {"heading not used, past exit 3", 3100, 12030, false, kNorth, 2, 0},
      {"heading not used, before exit 3", 2900, 12030, false, kSouth, 2, 0},
  };
  const tFindEntry key = Key("I-35");
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    tExitRef exit;
    tString number, second, mile;
    // Neither 0 nor 1, so the comparison fails if the call leaves it unwritten.
    uint8_t reverse = 9;
    int32_t result = -1;
    const tMercatorPos at = At(c.north, c.east);
    run_.OnTask([&] {
      result = Client::FindNearestExit(at, c.useHeading, c.heading, key, exit, number, second, mile, reverse);
    });
    ASSERT_EQ(result, 0);
    EXPECT_EQ(exit.library, b);
    EXPECT_EQ(exit.highway, i35);
    EXPECT_EQ(exit.exit, c.exit);
    EXPECT_EQ(reverse, c.reverse);
    // The case holds the place in the record, counted from 0, while the texts on this highway
    // count from 1: place 2 reads "3" and "EXIT 3".
    EXPECT_EQ(number.ToUtf8(), std::to_string(c.exit + 1));
    EXPECT_EQ(mile.ToUtf8(), std::to_string(c.exit + 1));
    EXPECT_EQ(second.ToUtf8(), "EXIT " + std::to_string(c.exit + 1));
  }
}

TEST_F(HighwayExits, EqualDistancesKeepTheExitMetFirstAndMissingHighwaysAreReported) {
  struct tCase {
    const char* what;
    const char* highway;
    tMercatorPos at;
    int32_t result;
    const char* file;
    int32_t exit;
  };
  // The results tell three outcomes apart: 0 for an exit found, 1 when no library holds the
  // highway, and 2 when the highway exists but none of its exits can be read. The file and the
  // exit are compared only for 0.
  const tCase cases[] = {
      // Exits 3 and 4 of I-35 500 m away on either side.
      {"two exits of one library", "I-35", At(3500, 12000), 0, "highways_b.ky5", 2},
      // I-95's exit 3 in highways_a and exit 4 in highways_b, 1000 m away.
      {"two libraries", "I-95", At(7000, 0), 0, "highways_a.ky5", 1},
      {"a highway no library holds", "NOWHERE", At(0, 0), 1, nullptr, 0},
      {"a highway without a readable exit", "SR 7", At(7000, 14000), 2, nullptr, 0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every output starts with a value other than its empty one, so the two failing cases also
    // show that the call resets them.
    tExitRef exit{7, 7, 7};
    tString number = T("x"), second = T("x"), mile = T("x");
    uint8_t reverse = 1;
    int32_t result = -1;
    const tFindEntry key = Key(c.highway);
    run_.OnTask([&] {
      result = Client::FindNearestExit(c.at, false, 0, key, exit, number, second, mile, reverse);
    });
    EXPECT_EQ(result, c.result);
    if (c.result == 0) {
      EXPECT_EQ(exit.library, Library(c.file));
      EXPECT_EQ(exit.exit, c.exit);
    } else {
      // Zeros are not a mark of failure in themselves, since 0 is a valid library, highway and
      // exit number. A caller has to go by the result.
      EXPECT_EQ(exit.library, 0);
      EXPECT_EQ(exit.highway, 0);
      EXPECT_EQ(exit.exit, 0);
      EXPECT_TRUE(number.IsEmpty() && second.IsEmpty() && mile.IsEmpty());
      EXPECT_EQ(reverse, 0);
    }
  }
}

// ---- exit information (command 54) -----------------------------------------------------------

TEST_F(HighwayExits, ExitInformationGivesTheTextsTheMapItemAndTheServices) {
  const int16_t a = Library("highways_a.ky5");
  // Place 1 in the record is the second exit, whose number text is "3"; the place and the printed
  // number are unrelated.
  const tExitRef exit3{a, Highway("highways_a.ky5", "I-95"), 1};
  tExitInfoAnswer answer;
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  ASSERT_TRUE((Dispatch<tGetExitInfoReply, tGetExitInfoRequest>({41, exit3, tMailAddress()}, answer)));
  EXPECT_EQ(answer.sequence, 41);
  const tExitInfo& info = answer.info;
  EXPECT_EQ(info.text1.ToUtf8(), "3");
  EXPECT_EQ(info.text2.ToUtf8(), "EXIT 3");
  EXPECT_EQ(info.text3.ToUtf8(), "3");
  EXPECT_EQ(info.position.northing, At(6000, 0).northing);
  EXPECT_EQ(info.position.easting, At(6000, 0).easting);
  EXPECT_EQ(info.value, 7);
  const auto* item = dynamic_cast<const map::tMapPointItem*>(map::MapItemOf(info.item));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->name.ToUtf8(), "Exit 3");
  EXPECT_EQ(item->subtype, 7);
  EXPECT_EQ(item->library, a);
  EXPECT_EQ(item->number, StreetNumber("highways_a.ky5", "I-95"));
  // No symbol of its own and no image for the variant's: no icon.
  EXPECT_EQ(item->symbol, map::kNoMapSymbol);
  ASSERT_EQ(info.serviceCount, 2);
  const tExitEntry& gas = *info.services.At(0);
  EXPECT_EQ(gas.name.ToUtf8(), "SHELL");
  EXPECT_EQ(gas.kind, 'F');
  EXPECT_EQ(gas.text.ToUtf8(), "Gas");
  ASSERT_EQ(gas.extraCount, 2);
  EXPECT_EQ(gas.extras.At(0)->ToUtf8(), "24 HOURS");
  EXPECT_EQ(gas.extras.At(1)->ToUtf8(), "DIESEL");
  const tExitEntry& lodging = *info.services.At(1);
  EXPECT_EQ(lodging.name.ToUtf8(), "MOTEL 6 SUPER 8");
  EXPECT_EQ(lodging.kind, 'L');
  EXPECT_EQ(lodging.text.ToUtf8(), "Lodging");
  EXPECT_EQ(lodging.extraCount, 0);

  // The bit-15 symbol names image 3 ("GAS") of the library, through the
  // icon list the libraries share.
  int32_t gasIcon = -1;
  run_.OnTask([&] {
    const map::tKy5LibraryRef library = map::gMapDatabase->Library(a);
    if (library && library->iconMap.Count() > 3) gasIcon = library->iconMap[3];
  });
  // Rules out the value for no icon and the untouched -1 first; otherwise the comparison with the
  // service's symbol could hold merely because both lack an icon.
  EXPECT_NE(gasIcon, map::kNoMapSymbol);
  EXPECT_GE(gasIcon, 0);
  EXPECT_EQ(gas.symbol, gasIcon);

  // An exit without a number: "Mile" and its mile marker.
  tExitInfoAnswer mile;
  ASSERT_TRUE((Dispatch<tGetExitInfoReply, tGetExitInfoRequest>({42, {a, Highway("highways_a.ky5", "US 1"), 0}, tMailAddress()}, mile)));
  EXPECT_TRUE(mile.info.text1.IsEmpty());
  EXPECT_EQ(mile.info.text3.ToUtf8(), "12");
  ASSERT_NE(map::MapItemOf(mile.info.item), nullptr);
  EXPECT_EQ(map::MapItemOf(mile.info.item)->name.ToUtf8(), "Mile 12");
}

TEST_F(HighwayExits, ExitInformationOnAnExitThatCannotBeReadIsEmpty) {
  const int16_t a = Library("highways_a.ky5");
  const int32_t i95 = Highway("highways_a.ky5", "I-95");
  // 70000 does not fit into 16 bits and would become 4464 if it were narrowed. The last entry
  // differs from the others: the exit is listed by the list calls, but it has no definition to
  // take any information from.
  const tExitRef refs[] = {
      {-1, i95, 0},
      {run_.LibraryCount(), i95, 0},
      {70000, i95, 0},
      {Library("highways_c.ky5"), 0, 0},
      {a, -1, 0},
      {a, 99, 0},
      {a, i95, -1},
      {a, i95, 3},
      {a, Highway("highways_a.ky5", "SR 9"), 1},  // no definition
  };
  int16_t sequence = 100;
  for (const tExitRef& ref : refs) {
    SCOPED_TRACE(::testing::Message() << ref.library << " " << ref.highway << " " << ref.exit);
    tExitInfoAnswer answer;
    // A reply is expected even for an exit that cannot be read, so a client waiting for the answer
    // gets an empty one instead of none.
    ASSERT_TRUE((Dispatch<tGetExitInfoReply, tGetExitInfoRequest>({sequence, ref, tMailAddress()}, answer)));
    // The number rises with each reference, which ties every reply to its own request. The
    // increment has to come after the dispatch that sends the number.
    EXPECT_EQ(answer.sequence, sequence++);
    EXPECT_TRUE(answer.info.text1.IsEmpty() && answer.info.text2.IsEmpty() && answer.info.text3.IsEmpty());
    EXPECT_EQ(answer.info.item.Get(), nullptr);
    EXPECT_EQ(answer.info.serviceCount, 0);
    EXPECT_EQ(answer.info.value, 0);
  }
}

// ---- the exit of a map object (command 57) and the lookups by position ----------------------------

TEST_F(HighwayExits, TheExitOfAMapItemFoundByItsNameIsItsExitAndHighway) {
  struct tCase {
    const char* file;
    const char* highway;
    tMercatorPos at;
    const char* name;
    int32_t exit;
  };
  // One item named by its exit number, one by its mile marker for want of a number, and one from
  // the second library.
  const tCase cases[] = {
      {"highways_a.ky5", "I-95", At(6000, 0), "Exit 3", 1},
      {"highways_a.ky5", "US 1", At(12000, 1000), "Mile 12", 0},
      {"highways_b.ky5", "ROUTE 66", At(8000, 8000), "Exit 66B", 1},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Found in one step and passed to command 57 in a later one, so the handle has to keep the
    // item usable between the two.
    tHandle item;
    int32_t found = -1;
    const tString name = T(c.name);
    run_.OnTask([&] { found = Client::FindMapItemByName(c.at, name, item); });
    ASSERT_EQ(found, 0);
    const auto* point = dynamic_cast<const map::tMapPointItem*>(map::MapItemOf(item));
    ASSERT_NE(point, nullptr);
    // The map query's exit item carries its highway's street number.
    EXPECT_EQ(point->number, StreetNumber(c.file, c.highway));
    // Closes a circle: the item gives the exit, the exit gives its information, and the item made
    // for that information has to point at the same record as the first.
    tExitOfItemAnswer answer;
    ASSERT_TRUE((Dispatch<tGetExitOfItemReply, tGetExitOfItemRequest>({9, item, tMailAddress()}, answer)));
    EXPECT_EQ(answer.sequence, 9);
    EXPECT_EQ(answer.exit.library, Library(c.file));
    EXPECT_EQ(answer.exit.highway, Highway(c.file, c.highway));
    EXPECT_EQ(answer.exit.exit, c.exit);
    EXPECT_EQ(answer.highway.name.ToUtf8(), c.highway);

    // The information on that exit has the same map item position.
    tExitInfoAnswer info;
    ASSERT_TRUE((Dispatch<tGetExitInfoReply, tGetExitInfoRequest>({10, answer.exit, tMailAddress()}, info)));
    const auto* made = dynamic_cast<const map::tMapPointItem*>(map::MapItemOf(info.info.item));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->recordPosition, point->recordPosition);
    EXPECT_EQ(made->name.ToUtf8(), c.name);
    // In world units in a library of coordinate unit 4 too, as the map
    // query's item.
    EXPECT_EQ(made->north * made->unit, c.at.northing);
    EXPECT_EQ(made->east * made->unit, c.at.easting);
    EXPECT_EQ(info.info.position.northing, c.at.northing);
    EXPECT_EQ(info.info.position.easting, c.at.easting);
  }

  // A place item, and no item at all.
  tHandle diner;
  const tString dinerName = T("DINER NORTH");
  const tMercatorPos dinerAt = At(3000, 500);
  run_.OnTask([&] { Client::FindMapItemByName(dinerAt, dinerName, diner); });
  // The result of the lookup is not kept, so this check is what shows that the place was found
  // before its handle is used.
  ASSERT_EQ(map::MapItemKind(diner), map::kMapItemPlace);
  // Both handles must still bring a reply with the right sequence. As exit 0 of highway 0 in
  // library 0 is a valid address, the empty highway name is what tells a caller that there is no
  // exit.
  for (const tHandle& item : {diner, tHandle()}) {
    tExitOfItemAnswer answer;
    ASSERT_TRUE((Dispatch<tGetExitOfItemReply, tGetExitOfItemRequest>({11, item, tMailAddress()}, answer)));
    EXPECT_EQ(answer.sequence, 11);
    EXPECT_EQ(answer.exit.library, 0);
    EXPECT_EQ(answer.exit.highway, 0);
    EXPECT_EQ(answer.exit.exit, 0);
    EXPECT_TRUE(answer.highway.name.IsEmpty() && answer.highway.second.IsEmpty());
  }
}

TEST_F(HighwayExits, AMapItemIsFoundOnlyAtItsExactPosition) {
  struct tCase {
    const char* what;
    tMercatorPos at;
    const char* name;
    int32_t result;
  };
  // Position and name both have to match in full: a single unit off fails, and so does "DINER",
  // although the label begins with it.
  const tCase cases[] = {
      {"a line feed in the label, a blank in the name", At(3000, 500), "DINER NORTH", 0},
      {"one unit east", At(3000, 501), "DINER NORTH", 1},
      {"one unit south", At(2999, 500), "DINER NORTH", 1},
      {"another name", At(3000, 500), "DINER", 1},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    tHandle item;
    int32_t result = -1;
    const tString name = T(c.name);
    run_.OnTask([&] {
      // Puts a found item into the handle first, so a lookup that fails has to clear it to pass
      // the check below.
      Client::FindMapItemByName(At(6000, 0), T("Exit 3"), item);
      result = Client::FindMapItemByName(c.at, name, item);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(item.Get() != nullptr, c.result == 0);
  }
}

TEST_F(HighwayExits, AMapItemIsFoundAfterTheMapsWereReloaded) {
  // A reload raises the category searches' stop, which stays raised until
  // the next category search starts.
  SearchCancel().MarkMapSetChanged();
  tHandle item;
  int32_t result = -1;
  const tString name = T("DINER NORTH");
  run_.OnTask([&] { result = Client::FindMapItemByName(At(3000, 500), name, item); });
  EXPECT_EQ(result, 0);
  // The lookup must neither obey the stop nor lower it, since the stop belongs to the category
  // searches.
  EXPECT_TRUE(SearchCancel().MapSearchCancelled());
  // The stop is reached through a global accessor and would otherwise stay raised for later tests.
  // The checks above are non-fatal, so this line runs even when they fail.
  SearchCancel().Clear();
}

TEST_F(HighwayExits, TheHighwayAtAPositionIsTheNearestRoadsHighway) {
  struct tCase {
    const char* what;
    tMercatorPos at;
    int32_t result;
    const char* highway;
  };
  // Each position lies 20 units east of its road. In the last case the nearest road is a plain
  // street, and the call reports that rather than looking for a highway farther away.
  const tCase cases[] = {
      {"beside a highway", At(5000, 12020), 0, "I-35"},
      // highways_a's I-95 has copies in highways_b and in the backup base
      // map, which the full base maps leave untaken.
      {"beside a highway the backup base map duplicates", At(5000, 20), 0, "I-95"},
      {"beside a street that is no highway", At(5000, 16020), 1, ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled in beforehand so that the checks show the whole entry being reset, also when no
    // highway is found.
    tFindEntry highway = Key("x");
    highway.a = 3;
    int32_t result = -1;
    run_.OnTask([&] { result = Client::GetHighwayAtPosition(c.at, highway); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(highway.name.ToUtf8(), c.highway);
    EXPECT_EQ(highway.a, 0);
  }
}

// ---- damaged highway sections ---------------------------------------------------------------

class DamagedHighwaySections : public map_test::tLibraryTest {
 protected:
  DamagedHighwaySections() {
    const tBuiltCard card = search_test::Build(search_test::HighwaysScenario());
    EXPECT_TRUE(card.Ok()) << card.error;
    // A copy, because the card is local to this constructor while the tests need the library's
    // bytes later.
    built_ = *card.Find("highways_b.ky5");
    // I-35's record, with its six exits.
    for (size_t h = 0; h < built_.highwayIndex.size(); ++h) {
      // Recognises I-35 by its six exits, which holds only while no other highway of highways_b
      // has that many; the last match would win.
      if (built_.highwayIndex[h].exits.size() == 6) i35_ = static_cast<int32_t>(h);
    }
    search_test::tOpenedLibrary opened(built_.written.bytes);
    tIndexReadContext c;
    EXPECT_TRUE(OpenHighwayIndex(opened.Library(), opened.File(), c));
    // Reads the undamaged record once. The tests take the positions of the bytes to patch from it,
    // so a failure here makes them meaningless.
    EXPECT_TRUE(ReadHighwayRecord(c, i35_, record_));
    // The end of the section as a position in the file. The first term is widened so that the
    // whole sum is done in 64 bits.
    sectionEnd_ = int64_t{opened.Library().dataBase} + opened.Library().description.textTableBOffset +
                  opened.Library().description.textTableBMarker;
  }

  // The exits of I-35 in the library as patched: how many the record
  // gives, and how each reads.
  std::vector<tExitRead> Read(const std::vector<uint8_t>& bytes, tHighwayRecord& record) {
    // Opens the patched bytes afresh on each call, so nothing read from the undamaged library
    // carries over. An empty result means that the index or the record itself could not be read.
    search_test::tOpenedLibrary opened(bytes);
    tIndexReadContext c;
    std::vector<tExitRead> reads;
    if (!OpenHighwayIndex(opened.Library(), opened.File(), c) || !ReadHighwayRecord(c, i35_, record)) {
      return reads;
    }
    // Runs to the count the record reader gives, not the one stored in the file, so a count that
    // was cut also limits the reads.
    for (int32_t j = 0; j < record.exitCount; ++j) {
      tExitFeature exit;
      reads.push_back(ReadExitFeature(opened.File(), opened.Library(), record.exitTable, j, exit));
    }
    return reads;
  }

  // Writes the lowest byte first: 0x0100 in two bytes becomes 00 01. The checked access throws if
  // a wrong position falls outside the file, instead of damaging memory.
  static void PatchInt(std::vector<uint8_t>& bytes, int64_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.at(static_cast<size_t>(at + i)) = static_cast<uint8_t>(value >> (8 * i));
  }

  tBuiltLibrary built_;
  int32_t i35_ = -1;
  tHighwayRecord record_;
  int64_t sectionEnd_ = 0;
};

TEST_F(DamagedHighwaySections, AnExitCountBeyondTheSectionIsCutToTheEntriesItHolds) {
  ASSERT_EQ(record_.exitCount, 6);
  std::vector<uint8_t> bytes = built_.written.bytes;
  // The count is the one-byte varuint just before the entries.
  PatchInt(bytes, record_.exitTable - 1, 0x7F, 1);
  tHighwayRecord record;
  const std::vector<tExitRead> reads = Read(bytes, record);
  // The reader cannot know the true count, only how many entries fit before the section ends.
  // Bytes behind the sixth entry are therefore taken as entries too, and the count lands between 6
  // and 127.
  EXPECT_GT(record.exitCount, 6);
  EXPECT_LT(record.exitCount, 0x7F);
  EXPECT_LE(record.exitTable + 8 * int64_t{record.exitCount}, sectionEnd_);
  // Fatal, because the loop below indexes the first six results, which must read as before in
  // spite of the wrong count.
  ASSERT_GE(reads.size(), 6u);
  for (int j = 0; j < 6; ++j) EXPECT_EQ(reads[j], tExitRead::kRead) << j;
}

TEST_F(DamagedHighwaySections, AFeatureOutsideTheFileOrAMissingDefinitionIsNotRead) {
  std::vector<uint8_t> bytes = built_.written.bytes;
  // Exit 0's feature offset far past the end, exit 1's just past it, exit
  // 2's definition beyond the library's, exit 3's with bit 15.
  PatchInt(bytes, record_.exitTable, 0x7FFFFFF0u, 4);
  PatchInt(bytes, record_.exitTable + 8, static_cast<uint32_t>(bytes.size()), 4);
  PatchInt(bytes, record_.exitTable + 16 + 6, 0x0100, 2);
  // With bit 15 dropped this would be definition 3; the expected result shows that the bit is not
  // simply masked away.
  PatchInt(bytes, record_.exitTable + 24 + 6, 0x8003, 2);
  tHighwayRecord record;
  const std::vector<tExitRead> reads = Read(bytes, record);
  // A bad offset and a missing definition are told apart, and neither stops the reading: exits 4
  // and 5 behind the damaged ones still read.
  const std::vector<tExitRead> expected = {tExitRead::kFailed,       tExitRead::kFailed,
                                           tExitRead::kNoDefinition, tExitRead::kNoDefinition,
                                           tExitRead::kRead,         tExitRead::kRead};
  EXPECT_EQ(reads, expected);
}

}  // namespace
}  // namespace highway_exits_test
}  // namespace search
