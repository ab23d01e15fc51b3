// The category searches as a requester meets them: commands 24, 88 and 64
// posted through the DataSearch client to the DataSearch task over a card
// loaded by the unit's map database, their replies (25 and 63 of component
// 5) taken from the requester's mailbox. Each answers as its body does when
// called directly; a map search older than the cancel's stamp sends nothing
// while the next one is answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "kernel/component_ids.h"
#include "kernel/containers.h"
#include "kernel/mailbox.h"
#include "search/category_names.h"
#include "search/data_search_client.h"
#include "search/data_search_task.h"
#include "search/map_item_searches.h"
#include "search/search_cancel.h"
#include "data_search_running.h"
#include "search_card.h"
#include "search_maps.h"

namespace search {
namespace category_commands_test {
namespace {

using search_test::tSearchCard;

// What came back, kept in storage made before the task step runs.
constexpr int kMostReplies = 32;
// count goes on rising after the arrays are full, so it can exceed kMostReplies; code that indexes
// by count - 1 has to check the range first.
struct tReplies {
  int count = 0;
  int32_t componentId[kMostReplies] = {};
  int16_t code[kMostReplies] = {};
  tMapItemsAnswer items[kMostReplies];
  tSearchByNameAnswer page;
  bool pageCame = false;
};

// Replies 25 until the final one of the tag (or the page of reply 63),
// or until the waits run out.
void Collect(tMailbox& box, int16_t tag, tReplies& out) {
  // At most 100 waits, so a reply that never comes ends in a failed check and not in a hang. A
  // wait that brings nothing uses up one turn.
  for (int waits = 0; waits < 100; ++waits) {
    if (box.Wait(100) != kMailOk) continue;
    tMessageRef m;
    bool done = false;
    // Empties the box after each wait, since several replies may have arrived by then. done is
    // looked at only after that, so a reply that follows the final one in the box is still counted
    // and fails the check that the last reply is the final one.
    while (box.Take(m) == kMailOk) {
      if (out.count < kMostReplies) {
        out.componentId[out.count] = m->componentId;
        out.code[out.count] = m->code;
      }
      if (const auto* r = dynamic_cast<const tMapItemsReply*>(m.Get())) {
        if (out.count < kMostReplies) out.items[out.count] = r->answer;
        // Only the final reply with the awaited tag ends the collecting; replies with another tag
        // are kept, so a test can see that they came.
        done = done || (r->answer.sequence == tag && r->answer.list.isFinal == 1);
      }
      // A page comes in one piece, so it ends the collecting whatever the tag is.
      if (const auto* r = dynamic_cast<const tSearchByNameReply*>(m.Get())) {
        out.page = r->answer;
        out.pageCame = true;
        done = true;
      }
      ++out.count;
      m.Reset();
    }
    if (done) return;
  }
}

// A global because the body takes a plain function pointer as its reply callback, which cannot
// carry state of its own.
tMapItemsAnswer gDirect;
// Partial answers are dropped, so gDirect holds the complete list that the posted command's last
// reply is compared with.
void KeepDirect(const tMapItemsAnswer& answer, tMailAddress) {
  if (answer.list.isFinal) gDirect = answer;
}
// A clock that stands still, so no time passes for the body while it is called directly.
uint32_t NoClock() { return 0; }

std::vector<std::string> Names(const tMapResultList& list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.count; ++i) names.push_back(list.At(i)->name.ToUtf8());
  return names;
}
std::vector<std::string> Names(const tCategoryResultList& list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.count; ++i) names.push_back(list.At(i)->name.ToUtf8());
  return names;
}

// The cards give positions in Mercator units while the searches take geographic ones.
tGeoPos NearReference() {
  return MercatorToGeo({search_test::kNearReference.northing, search_test::kNearReference.easting});
}

// Start builds the card, loads it and starts the task; Exchange then posts a command and gathers
// its replies. A test has to call Start before it uses run_.
class CategoryCommandsTest : public ::testing::Test {
 protected:
  void Start(const search_test::tCardSpec& spec) {
    card_.emplace(search_test::Build(spec));
    // Returns before run_ is made when the card cannot be built, which is why TearDown tests run_.
    ASSERT_TRUE(card_->Ok()) << card_->error;
    run_.emplace(*card_);
    // Loading the maps cancels the searches with a fresh stamp.
    SearchCancel().Clear();
    ASSERT_TRUE(search_test::StartDataSearchTask());
  }
  void TearDown() override {
    // Replies and gDirect refer to map items, so both are let go while the loaded card still
    // exists. gDirect needs it most, since a global would outlive the fixture. The task's mailbox
    // goes next and run_ last.
    replies_.reset();
    gDirect = tMapItemsAnswer();
    if (run_) ReleaseDataSearchMailbox();
    run_.reset();
    SearchCancel().Clear();
  }

  // Posts what ask posts (given the reply address) and collects the replies.
  template <class Ask>
  tReplies& Exchange(int16_t tag, Ask ask) {
    // Fresh storage made outside the task step. It destroys the replies of the previous call, so a
    // reference returned earlier must not be used after this.
    replies_.emplace();
    tReplies& out = *replies_;
    run_->OnTask([&] {
      // Made inside the step, so the box belongs to the requesting task and lives until all
      // waiting is over.
      tMailboxRef box(new tMailbox());
      ask(box->Address());
      Collect(*box, tag, out);
    });
    return out;
  }

  // Every reply is component 5's with the code, the last one final.
  static void ExpectItemReplies(const tReplies& r, int16_t tag) {
    // An assertion here only leaves this helper, not the test that called it, so callers check the
    // count again before they index.
    ASSERT_GE(r.count, 1);
    for (int i = 0; i < r.count && i < kMostReplies; ++i) {
      EXPECT_EQ(r.componentId[i], kDataSearchId) << i;
      EXPECT_EQ(r.code[i], kMapItemsReply) << i;
      EXPECT_EQ(r.items[i].sequence, tag) << i;
      // Of three replies the flags must read 0, 0, 1.
      EXPECT_EQ(r.items[i].list.isFinal, i + 1 == r.count ? 1 : 0) << i;
    }
  }

  // run_ is built from card_, so card_ is declared first and destroyed last.
  std::optional<search_test::tBuiltCard> card_;
  std::optional<tSearchCard> run_;
  std::optional<tReplies> replies_;
};

TEST_F(CategoryCommandsTest, Command24AnswersAsItsBodyOnBothPaths) {
  Start(search_test::NearestScenario());
  const tGeoPos at = NearReference();
  struct tCase {
    const char* major;
    const char* minor;
    const char* name;
    int16_t rows;
  } cases[] = {{"Fuel", "Gas Stations", nullptr, 5},
               {"Food", "Restaurants", nullptr, 7},
               {"Fuel", "Gas Stations", "SHELL", 3}};
  int16_t tag = 40;
  for (const tCase& c : cases) {
    // Each case gets its own tag, 41 to 43, so a late reply to one case cannot pass as the answer
    // to the next.
    ++tag;
    tMapItemsNearArgs a;
    a.requestNumber = static_cast<int32_t>(NextRequestNumber());
    a.sequence = tag;
    a.category = tString::FromText(c.major);
    a.subcategory = tString::FromText(c.minor);
    a.useSubcategory = 1;
    a.name = tString::FromText(c.name ? c.name : "");
    a.useName = c.name ? 1 : 0;
    a.reference = at;
    a.maxRows = c.rows;
    run_->OnTask([&] { FindMapItemsNear(a, {&NoClock, &KeepDirect}); });
    // Two empty lists would compare equal and prove nothing, so the direct call must find
    // something first.
    ASSERT_GT(gDirect.list.count, 0) << c.major;
    // The posted command is a request of its own, with a newer number than the direct call.
    a.requestNumber = static_cast<int32_t>(NextRequestNumber());
    const tReplies& r = Exchange(tag, [&](tMailAddress to) {
      tDataSearchClient().FindMapItemsNear(a.requestNumber, a.sequence, 0, a.category, a.subcategory,
                                           true, a.name, a.useName != 0, at, a.maxRows, to);
    });
    ExpectItemReplies(r, tag);
    // The last reply is read by index, so it must be one of those that were stored.
    if (r.count < 1 || r.count > kMostReplies) continue;
    const tMapResultList& got = r.items[r.count - 1].list;
    EXPECT_EQ(Names(got), Names(gDirect.list)) << c.major;
    // Stops at the shorter list; a difference in length has already failed in the comparison of
    // the names.
    for (int32_t i = 0; i < got.count && i < gDirect.list.count; ++i) {
      EXPECT_FLOAT_EQ(got.At(i)->distanceNm, gDirect.list.At(i)->distanceNm) << i;
      EXPECT_FLOAT_EQ(got.At(i)->bearing, gDirect.list.At(i)->bearing) << i;
      EXPECT_TRUE(static_cast<bool>(got.At(i)->item)) << i;
    }
  }
}

TEST_F(CategoryCommandsTest, TheAviationCategoriesOfTheExtraSectionAreFound) {
  Start(search_test::AviationScenario());
  const tGeoPos at = MercatorToGeo(
      {search_test::kAviationReference.northing, search_test::kAviationReference.easting});
  tMapItemsNearArgs a;
  a.requestNumber = static_cast<int32_t>(NextRequestNumber());
  a.sequence = 7;
  a.category = tString::FromText("Aviation");
  a.subcategory = tString::FromText("Airports");
  a.useSubcategory = 1;
  a.reference = at;
  a.maxRows = 10;
  run_->OnTask([&] { FindMapItemsNear(a, {&NoClock, &KeepDirect}); });
  std::vector<std::string> names = Names(gDirect.list);
  // front() below needs at least one name.
  ASSERT_FALSE(names.empty());
  // The airport at the reference comes first; both libraries' airports are
  // listed.
  EXPECT_EQ(names.front(), "WICHITA MID-CONTINENT");
  // The nearest airport is checked above; sorting leaves only the question of which airports were
  // found.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"AUGUSTA MUNI", "COLONEL JAMES JABARA",
                                             "NEWTON CITY-COUNTY", "WICHITA MID-CONTINENT"}));

  a.requestNumber = static_cast<int32_t>(NextRequestNumber());
  // The tag 9 plays no part here, because the page reply ends the collecting by itself.
  const tReplies& r = Exchange(9, [&](tMailAddress to) {
    tDataSearchClient().SearchByName(a.requestNumber, 0, a.category, a.subcategory, true,
                                     tString::FromText("K"), 10, 2, to);
  });
  ASSERT_TRUE(r.pageCame);
  EXPECT_GT(r.page.list.count, 0);
}

TEST_F(CategoryCommandsTest, Command88TakesTheNamesHoldingTheText) {
  Start(search_test::NearestScenario());
  const tGeoPos at = NearReference();
  const tReplies& r = Exchange(7, [&](tMailAddress to) {
    tDataSearchClient().FindMapItemsByName(static_cast<int32_t>(NextRequestNumber()), 7, 0,
                                           tString::FromText("Fuel"),
                                           tString::FromText("Gas Stations"), false,
                                           tString::FromText("shel"), at, 1000, 26, to);
  });
  ExpectItemReplies(r, 7);
  if (r.count < 1 || r.count > kMostReplies) return;
  // The lower-case "shel" must find upper-case names, also in the middle as in "BEST SHELF".
  // Sorting takes the distance order out of the comparison.
  std::vector<std::string> names = Names(r.items[r.count - 1].list);
  std::sort(names.begin(), names.end());
  // "SHE LL" holds the letters only with a blank between them.
  EXPECT_EQ(names, (std::vector<std::string>{"BEST SHELF", "SHELL", "SHELL WEST", "SHELLY'S"}));
}

TEST_F(CategoryCommandsTest, Command64AnswersWithThePageOfItsBody) {
  Start(search_test::NamesScenario());
  tSearchByNameArgs a;
  a.requestNumber = static_cast<int32_t>(NextRequestNumber());
  a.category = tString::FromText("Food");
  a.subcategory = tString::FromText("Fast Food");
  a.useSubcategory = 1;
  a.name = tString::FromText("CAFE");
  a.pageSize = 4;
  a.rowsBefore = 2;
  tSearchByNameAnswer direct;
  run_->OnTask([&] { SearchByName(a, direct); });
  ASSERT_EQ(direct.status, 0);
  ASSERT_EQ(direct.list.count, 4);
  const tReplies& r = Exchange(0, [&](tMailAddress to) {
    // The same arguments as the direct call but a new request number.
    tDataSearchClient().SearchByName(static_cast<int32_t>(NextRequestNumber()), 0, a.category,
                                     a.subcategory, true, a.name, a.pageSize, a.rowsBefore, to);
  });
  ASSERT_TRUE(r.pageCame);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.componentId[0], kDataSearchId);
  EXPECT_EQ(r.code[0], kSearchByNameReply);
  EXPECT_EQ(r.page.status, 0);
  EXPECT_EQ(r.page.rowCount, direct.rowCount);
  EXPECT_EQ(r.page.matchRow, direct.matchRow);
  EXPECT_EQ(Names(r.page.list), Names(direct.list));
  // matchRow indexes the rows of this page, not those of the whole list.
  EXPECT_EQ(r.page.list.At(r.page.matchRow)->name.ToUtf8(), "CAFE NOIR");
}

TEST_F(CategoryCommandsTest, AMapSearchOlderThanTheCancelSendsNothingAndTheNextIsAnswered) {
  Start(search_test::NearestScenario());
  const tGeoPos at = NearReference();
  // Taken before the cancel below, so this number is older than the cancel's stamp.
  const int32_t old = static_cast<int32_t>(NextRequestNumber());
  run_->OnTask([] { tDataSearchClient::CancelMapSearch(); });
  const tReplies& r = Exchange(12, [&](tMailAddress to) {
    tDataSearchClient client;
    // Posted first and with tag 11. Since the check below wants tag 12 on each reply, a single
    // answer to this request would fail it.
    client.FindMapItemsNear(old, 11, 0, tString::FromText("Fuel"), tString::FromText("Gas Stations"),
                            true, tString(), false, at, 4, to);
    client.FindMapItemsNear(static_cast<int32_t>(NextRequestNumber()), 12, 0,
                            tString::FromText("Fuel"), tString::FromText("Gas Stations"), true,
                            tString(), false, at, 4, to);
  });
  ExpectItemReplies(r, 12);
  if (r.count >= 1 && r.count <= kMostReplies) {
    EXPECT_EQ(r.items[r.count - 1].list.count, 4);
  }
}

}  // namespace
}  // namespace category_commands_test
}  // namespace search
