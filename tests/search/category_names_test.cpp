// The category name pages over the names scenario's card, loaded by the
// unit's map database: the page around a typed text and its selected row
// (exact text, before all names, after all, equal shared prefixes), a chain
// name of several libraries as one row whose count and one-place flag agree
// with a count over the card's description, long runs of one name counted
// like one by one and with fewer record reads (a card whose drive counts its
// reads), the scroll by 0, by a page and past the end, a search older than
// the name cancel's stamp, and a map set change arriving in the middle of a
// search.
#include "search/category_names.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "search/data_search_client.h"
#include "search/search_cancel.h"
#include "counting_drive.h"
#include "search_card.h"
#include "search_maps.h"

namespace search {
namespace category_names_test {
namespace {

using search_test::tBuiltCard;
using search_test::tCardSpec;
using search_test::tSearchCard;

tSearchByNameAnswer gAnswer;
tCategoryResultList gPage;
tCategoryResultList gScrolled;
int16_t gMoved = 0;

std::string Blanked(std::string name) {
  for (char& c : name) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return name;
}

// How many points of the category carry each name, over every library.
std::map<std::string, int32_t> CountsOf(const tCardSpec& card) {
  std::map<std::string, int32_t> counts;
  for (const auto& library : card.libraries) {
    for (const auto& category : library.categories) {
      if (category.major != "Food" || category.minor != "Fast Food") continue;
      for (const auto& point : category.points) ++counts[Blanked(point.name)];
    }
  }
  return counts;
}

std::vector<std::string> Names(const tCategoryResultList& list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.count; ++i) names.push_back(list.At(i)->name.ToUtf8());
  return names;
}

tSearchByNameArgs Request(const char* text, int16_t rows, int16_t before) {
  tSearchByNameArgs a;
  a.requestNumber = 1;
  a.category = tString::FromText("Food");
  a.subcategory = tString::FromText("Fast Food");
  a.useSubcategory = 1;
  a.name = tString::FromText(text);
  a.pageSize = rows;
  a.rowsBefore = before;
  return a;
}

tCategoryChoice FastFood() {
  return tCategoryChoice{0, tString::FromText("Food"), tString::FromText("Fast Food"), true};
}

class CategoryNamesTest : public ::testing::Test {
 protected:
  void Load(const tCardSpec& spec,
            tSearchCard::tDriveMaker drive = &tSearchCard::PlainDrive) {
    spec_ = spec;
    card_.emplace(search_test::Build(spec_));
    ASSERT_TRUE(card_->Ok()) << card_->error;
    run_.emplace(*card_, drive);
    // Loading the maps cancels the name search with a fresh stamp.
    SearchCancel().Clear();
  }
  void TearDown() override {
    search_test::gOnBlockRead = nullptr;
    gAnswer = tSearchByNameAnswer();
    gPage = tCategoryResultList();
    gScrolled = tCategoryResultList();
    run_.reset();
    SearchCancel().Clear();
  }
  void Search(const tSearchByNameArgs& a) {
    run_->OnTask([&] { SearchByName(a, gAnswer); });
  }

  tCardSpec spec_;
  std::optional<tBuiltCard> card_;
  std::optional<tSearchCard> run_;
};

TEST_F(CategoryNamesTest, APageStandsAroundTheTextAndMarksTheBestRow) {
  Load(search_test::NamesScenario());
  const std::string burger = "BURGER PALACE", cafe = "CAFE NOIR", pizza = "PIZZA CORNER EXPRESS",
                    longest = "THE LONGEST NAMED RESTAURANT OF THE TOWN";
  struct tCase {
    const char* text;
    int16_t rows, before;
    std::vector<std::string> page;
    int16_t selected;
  } cases[] = {
      {"BURGER PALACE", 3, 1, {burger, cafe, pizza}, 0},
      {"PIZZA CORNER EXPRESS", 3, 1, {cafe, pizza, longest}, 1},
      {"A", 3, 1, {burger, cafe, pizza}, 0},
      {"ZZZ", 3, 1, {cafe, pizza, longest}, 2},
      // Nothing shared with either neighbour: the name before wins.
      {"D", 2, 1, {burger, cafe}, 1},
      {"CAFE", 4, 2, {burger, cafe, pizza, longest}, 1},
      {"BURGER", 10, 2, {burger, cafe, pizza, longest}, 0},
      {"BURGER", 0, 2, {}, -1},
  };
  for (const tCase& c : cases) {
    Search(Request(c.text, c.rows, c.before));
    EXPECT_EQ(gAnswer.status, 0) << c.text;
    EXPECT_EQ(Names(gAnswer.list), c.page) << c.text;
    EXPECT_EQ(gAnswer.rowCount, static_cast<int16_t>(c.page.size())) << c.text;
    EXPECT_EQ(gAnswer.matchRow, c.selected) << c.text;
  }
}

TEST_F(CategoryNamesTest, AChainNameIsOneRowCountingEveryLibrary) {
  Load(search_test::NamesScenario());
  Search(Request("BURGER PALACE", 2, 0));
  ASSERT_GE(gAnswer.list.count, 1);
  const tCategoryResult& row = *gAnswer.list.At(0);
  EXPECT_EQ(row.name.ToUtf8(), "BURGER PALACE");
  EXPECT_EQ(row.count, CountsOf(spec_)["BURGER PALACE"]);
  // The branches lie kilometres apart.
  EXPECT_EQ(row.onePlace, 0);
  EXPECT_TRUE(static_cast<bool>(row.item));
}

TEST_F(CategoryNamesTest, BranchesWithinTwoUnitsAreOnePlace) {
  tCardSpec spec = search_test::NamesScenario();
  auto& points = spec.libraries[0].categories[0].points;
  points.resize(2);  // the two branches 1 and 2 units apart
  for (size_t l = 1; l < spec.libraries.size(); ++l) spec.libraries[l].categories.clear();
  Load(spec);
  Search(Request("BURGER PALACE", 1, 0));
  ASSERT_EQ(gAnswer.list.count, 1);
  EXPECT_EQ(gAnswer.list.At(0)->count, 2);
  EXPECT_EQ(gAnswer.list.At(0)->onePlace, 1);
}

// The names scenario with a run of places named "MID RUN" in the first
// library, 10 units apart.
tCardSpec WithRun(int32_t run) {
  tCardSpec spec = search_test::NamesScenario();
  auto& points = spec.libraries[0].categories[0].points;
  for (int32_t i = 0; i < run; ++i) {
    search_test::tCategoryPoint point;
    point.name = "MID RUN";
    point.position = {search_test::kScenarioOrigin.northing + 10 * i,
                      search_test::kScenarioOrigin.easting + 7000};
    points.push_back(point);
  }
  return spec;
}

TEST_F(CategoryNamesTest, LongRunsOfOneNameCountLikeOneByOne) {
  for (const int32_t run : {3, 4, 5, 17, 300}) {
    Load(WithRun(run));
    const std::map<std::string, int32_t> counts = CountsOf(spec_);
    Search(Request("A", 8, 0));
    ASSERT_EQ(gAnswer.status, 0) << run;
    ASSERT_EQ(gAnswer.list.count, static_cast<int16_t>(counts.size())) << run;
    for (int32_t i = 0; i < gAnswer.list.count; ++i) {
      const tCategoryResult& row = *gAnswer.list.At(i);
      EXPECT_EQ(row.count, counts.at(row.name.ToUtf8())) << run << " " << row.name.ToUtf8();
    }
    TearDown();
  }
}

// The block reads of a page that holds the run: one by one a run of 300
// would take at least 300 reads more than a run of 3; probes and bisection
// take a few per doubling.
TEST_F(CategoryNamesTest, ALongRunIsCountedWithFewRecordReads) {
  struct tCase {
    int32_t run;
    int64_t reads = 0;
    int32_t count = 0;
  } cases[] = {{3}, {17}, {300}};
  for (tCase& c : cases) {
    Load(WithRun(c.run), &search_test::CountingDrive);
    const int64_t before = search_test::gBlockReads.load();
    Search(Request("MID RUN", 1, 0));
    c.reads = search_test::gBlockReads.load() - before;
    ASSERT_EQ(gAnswer.status, 0) << c.run;
    ASSERT_EQ(gAnswer.list.count, 1) << c.run;
    EXPECT_EQ(gAnswer.list.At(0)->name.ToUtf8(), "MID RUN");
    c.count = gAnswer.list.At(0)->count;
    TearDown();
  }
  for (const tCase& c : cases) {
    EXPECT_EQ(c.count, c.run);
    EXPECT_GT(c.reads, 0) << c.run;
  }
  EXPECT_LT(cases[2].reads - cases[0].reads, 60)
      << cases[0].reads << " " << cases[1].reads << " " << cases[2].reads;
  EXPECT_LT(cases[2].reads - cases[1].reads, 30)
      << cases[0].reads << " " << cases[1].reads << " " << cases[2].reads;
}

TEST_F(CategoryNamesTest, ScrollingMovesThePageByNames) {
  Load(search_test::NamesScenario());
  Search(Request("BURGER", 2, 0));
  ASSERT_EQ(Names(gAnswer.list), (std::vector<std::string>{"BURGER PALACE", "CAFE NOIR"}));
  gPage = gAnswer.list;
  struct tCase {
    int16_t amount;
    std::vector<std::string> page;
    int16_t moved;
  } cases[] = {
      {0, {"BURGER PALACE", "CAFE NOIR"}, 0},
      {2, {"PIZZA CORNER EXPRESS", "THE LONGEST NAMED RESTAURANT OF THE TOWN"}, 2},
      {1, {"CAFE NOIR", "PIZZA CORNER EXPRESS"}, 1},
      {5, {"PIZZA CORNER EXPRESS", "THE LONGEST NAMED RESTAURANT OF THE TOWN"}, 2},
      {-1, {"BURGER PALACE", "CAFE NOIR"}, 0},
  };
  for (const tCase& c : cases) {
    run_->OnTask([&] {
      tDataSearchClient::ScrollSearchResults(0, tString::FromText("Food"),
                                             tString::FromText("Fast Food"), true, gPage, c.amount,
                                             gScrolled, gMoved);
    });
    EXPECT_EQ(Names(gScrolled), c.page) << c.amount;
    EXPECT_EQ(gMoved, c.moved) << c.amount;
  }
  // To the end and back, onto the same list.
  run_->OnTask([&] { ScrollSearchResults(FastFood(), gPage, 2, gPage, gMoved); });
  EXPECT_EQ(Names(gPage), (std::vector<std::string>{"PIZZA CORNER EXPRESS",
                                                    "THE LONGEST NAMED RESTAURANT OF THE TOWN"}));
  run_->OnTask([&] { ScrollSearchResults(FastFood(), gPage, -3, gPage, gMoved); });
  EXPECT_EQ(Names(gPage), (std::vector<std::string>{"BURGER PALACE", "CAFE NOIR"}));
  EXPECT_EQ(gMoved, -2);
}

TEST_F(CategoryNamesTest, ASearchOlderThanTheCancelGivesStatusOneAndNoRows) {
  Load(search_test::NamesScenario());
  SearchCancel().MarkMapSetChanged();
  tSearchByNameArgs a = Request("BURGER", 3, 1);
  a.requestNumber = static_cast<int32_t>(SearchCancel().NameSearchStamp());
  Search(a);
  EXPECT_EQ(gAnswer.status, 1);
  EXPECT_EQ(gAnswer.list.count, 0);
  a.requestNumber += 1;
  Search(a);
  EXPECT_EQ(gAnswer.status, 0);
  EXPECT_EQ(gAnswer.list.count, 3);
}

// A reload of the maps raises the name cancel while the search reads: at
// the start (opening the cursors) or in the middle of the steps, the reply
// says failed and carries no rows; the next search runs whole.
int64_t gChangeAt = 0;
void ChangeMapSetAt(int64_t reads) {
  if (reads == gChangeAt) SearchCancel().MarkMapSetChanged();
}

TEST_F(CategoryNamesTest, AMapSetChangeDuringTheSearchGivesStatusOneAndNoRows) {
  Load(search_test::NamesScenario(), &search_test::CountingDrive);
  tSearchByNameArgs a = Request("CAFE", 4, 2);
  int64_t before = search_test::gBlockReads.load();
  Search(a);
  const int64_t whole = search_test::gBlockReads.load() - before;
  ASSERT_EQ(gAnswer.status, 0);
  ASSERT_EQ(gAnswer.list.count, 4);
  ASSERT_GT(whole, 4);
  for (const int64_t at : {int64_t{1}, whole / 4, whole / 2, whole - 2}) {
    a.requestNumber = static_cast<int32_t>(SearchCancel().NameSearchStamp()) + 1;
    gAnswer = tSearchByNameAnswer();
    before = search_test::gBlockReads.load();
    gChangeAt = before + at;
    search_test::gOnBlockRead = &ChangeMapSetAt;
    Search(a);
    search_test::gOnBlockRead = nullptr;
    EXPECT_TRUE(SearchCancel().NameSearchCancelled()) << at;
    EXPECT_EQ(gAnswer.status, 1) << at << " of " << whole;
    EXPECT_EQ(gAnswer.list.count, 0) << at;
    EXPECT_EQ(gAnswer.rowCount, 0) << at;
  }
  a.requestNumber = static_cast<int32_t>(SearchCancel().NameSearchStamp()) + 1;
  Search(a);
  EXPECT_EQ(gAnswer.status, 0);
  EXPECT_EQ(gAnswer.list.count, 4);
}

}  // namespace
}  // namespace category_names_test
}  // namespace search
