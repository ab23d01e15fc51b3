// The search cancels: the stamp test of the map and name searches, the skip
// of the tide and current queries (across the wrap of their sequence), the
// map set change, and the point queries' abort as the map library's own
// stop, apart from the map searches'.
#include "search/search_cancel.h"

#include <gtest/gtest.h>

#include "kernel/containers.h"
#include "map/map_query.h"
#include "search/data_search_client.h"

namespace search {
namespace search_cancel_test {
namespace {

class SearchCancelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SearchCancel().Clear();
    // Stamps far enough from 0 that the cases below stay on their side of it.
    while (Fresh() < 16) {
    }
  }
  void TearDown() override { SearchCancel().Clear(); }
  static uint32_t Fresh() { return static_cast<uint32_t>(NextRequestNumber()); }
};

// After a cancel stamped s, a search numbered r clears the flag only when r
// is later than s, compared without sign.
TEST_F(SearchCancelTest, OnlyASearchNumberedAfterTheCancelClearsIt) {
  enum class tKind { kMap, kName };
  struct tCase {
    tKind kind;
    int64_t offset;  // r - s
    bool stillSet;
  };
  const tCase cases[] = {
      {tKind::kMap, -1, true}, {tKind::kMap, 0, true},   {tKind::kMap, 1, false},
      {tKind::kName, -5, true}, {tKind::kName, 0, true}, {tKind::kName, 2, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.kind == tKind::kMap ? "map " : "name ") << c.offset);
    tSearchCancel& cancel = SearchCancel();
    cancel.Clear();
    if (c.kind == tKind::kMap) {
      tDataSearchClient::CancelMapSearch();
      const uint32_t s = cancel.MapSearchStamp();
      cancel.StartMapSearch(static_cast<uint32_t>(s + c.offset));
      EXPECT_EQ(cancel.MapSearchCancelled(), c.stillSet);
      EXPECT_FALSE(cancel.NameSearchCancelled());
    } else {
      tDataSearchClient::CancelNameSearch();
      const uint32_t s = cancel.NameSearchStamp();
      cancel.StartNameSearch(static_cast<uint32_t>(s + c.offset));
      EXPECT_EQ(cancel.NameSearchCancelled(), c.stillSet);
      EXPECT_FALSE(cancel.MapSearchCancelled());
    }
  }
}

TEST_F(SearchCancelTest, TheStampComparesWithoutSign) {
  tSearchCancel& cancel = SearchCancel();
  cancel.CancelMapSearch();
  const uint32_t s = cancel.MapSearchStamp();
  // A request number with its top bit set is later than a small stamp.
  cancel.StartMapSearch(s | 0x80000000u);
  EXPECT_FALSE(cancel.MapSearchCancelled());
  // Nothing raised: a search's start changes nothing.
  cancel.StartMapSearch(0);
  EXPECT_FALSE(cancel.MapSearchCancelled());
}

TEST_F(SearchCancelTest, EachCancelTakesAFreshStampBeforeItsFlag) {
  tSearchCancel& cancel = SearchCancel();
  const uint32_t before = Fresh();
  tDataSearchClient::CancelMapSearch();
  tDataSearchClient::CancelNameSearch();
  EXPECT_GT(cancel.MapSearchStamp(), before);
  EXPECT_GT(cancel.NameSearchStamp(), cancel.MapSearchStamp());
  EXPECT_TRUE(cancel.MapSearchCancelled());
  EXPECT_TRUE(cancel.NameSearchCancelled());
  EXPECT_FALSE(cancel.PointQueryAborted());
}

// The skip runs a query when nothing was given up on, or when it comes after
// the given-up sequence in serial-number order.
TEST_F(SearchCancelTest, TheTideSkipRunsNewerQueriesAcrossTheWrap) {
  struct tCase {
    uint16_t cancelled, sequence;
    bool runs;
  };
  const tCase cases[] = {
      {0, 0, true},     {0, 1, true},         {0, 65535, true},  {0, 40000, true},
      {7, 7, false},    {7, 8, true},         {7, 6, false},     {65535, 0, true},
      {65535, 65535, false}, {65535, 65534, false}, {65534, 1, true}, {300, 200, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "c " << c.cancelled << " q " << c.sequence);
    EXPECT_EQ(QueryRunsAfterCancel(c.sequence, c.cancelled), c.runs);
    SearchCancel().Clear();
    tDataSearchClient::CancelTideQueries(c.cancelled);
    EXPECT_EQ(SearchCancel().TideQueryRuns(c.sequence), c.runs);
    // The current queries keep their own value.
    EXPECT_TRUE(SearchCancel().CurrentQueryRuns(c.sequence));
    tDataSearchClient::CancelCurrentQueries(c.cancelled);
    EXPECT_EQ(SearchCancel().CurrentQueryRuns(c.sequence), c.runs);
  }
}

TEST_F(SearchCancelTest, AMapSetChangeStopsEverySearchMadeBeforeIt) {
  tSearchCancel& cancel = SearchCancel();
  const uint32_t earlier = Fresh();
  cancel.MarkMapSetChanged();
  EXPECT_TRUE(cancel.PointQueryAborted());
  EXPECT_TRUE(cancel.MapSearchCancelled());
  EXPECT_TRUE(cancel.NameSearchCancelled());
  EXPECT_GT(cancel.MapSearchStamp(), earlier);
  EXPECT_GT(cancel.NameSearchStamp(), cancel.MapSearchStamp());
  // A search asked before the change stops; one asked after it runs.
  cancel.StartMapSearch(earlier);
  cancel.StartNameSearch(earlier);
  EXPECT_TRUE(cancel.MapSearchCancelled());
  EXPECT_TRUE(cancel.NameSearchCancelled());
  const uint32_t later = Fresh();
  cancel.StartMapSearch(later);
  EXPECT_FALSE(cancel.MapSearchCancelled());
  EXPECT_TRUE(cancel.NameSearchCancelled());
  cancel.StartNameSearch(later);
  EXPECT_FALSE(cancel.NameSearchCancelled());
}

// The two stops are the map library's: one store each, seen by its walks;
// a point query starting wipes only its own.
TEST_F(SearchCancelTest, APointQueryStartingLeavesAPendingMapSearchCancelSet) {
  tSearchCancel& cancel = SearchCancel();
  cancel.MarkMapSetChanged();
  EXPECT_TRUE(map::PointQueryStopFlag().load());
  EXPECT_TRUE(map::MapSearchStopFlag().load());
  cancel.StartPointQuery(0);
  EXPECT_FALSE(cancel.PointQueryAborted());
  EXPECT_FALSE(map::PointQueryStopFlag().load());
  EXPECT_TRUE(cancel.MapSearchCancelled());
  EXPECT_TRUE(map::MapSearchStopFlag().load());
  tDataSearchClient::AbortPointQueries();
  EXPECT_TRUE(map::PointQueryStopFlag().load());
}

// Two map pages: a page's cursor stops the point query of its own slot
// while it runs, and never the other page's.
TEST_F(SearchCancelTest, APagesAbortStopsOnlyItsOwnRunningPointQuery) {
  struct tCase {
    int16_t running;
    int16_t aborted;
    bool stops;
  };
  const tCase cases[] = {{0, 0, true}, {1, 1, true}, {1, 0, false}, {0, 1, false}};
  tSearchCancel& cancel = SearchCancel();
  for (const tCase& c : cases) {
    cancel.StartPointQuery(c.running);
    tDataSearchClient::AbortPointQuery(c.aborted);
    EXPECT_EQ(cancel.PointQueryAborted(), c.stops) << c.running << " " << c.aborted;
    EXPECT_EQ(map::PointQueryStopFlag().load(), c.stops);
  }
  // Before any query has run there is nothing of a page's to stop.
  cancel.Clear();
  tDataSearchClient::AbortPointQuery(0);
  EXPECT_FALSE(cancel.PointQueryAborted());
}

}  // namespace
}  // namespace search_cancel_test
}  // namespace search
