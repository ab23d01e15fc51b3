// The map library's search hooks bound to the category items, over the
// aviation scenario with points on the map standing for its records: the
// query at the cursor gives a categorised airport point as its airport item
// (a place item while unbound), an airspace of a named airport gets the
// airport's details, the drawing labels a categorised point with its item's
// name, command 88 finds them by their category (the drawing, the query and
// the search by what the category scan of the aviation page set allows);
// and command 0 through the DataSearch task over that view: the VOR's
// item, nothing at an empty spot (14 and 11), and a point-query abort left
// from before cleared as the pick starts.
#include "search/map_item_at_point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "category_cards.h"
#include "graphics/canvas.h"
#include "kernel/component_registry.h"
#include "map/database_drawing.h"
#include "map/map_database.h"
#include "map/map_drawing.h"
#include "map/map_features.h"
#include "map/map_query.h"
#include "map/map_renderer.h"
#include "search/category_item_hooks.h"
#include "search/data_search_client.h"
#include "search/data_search_task.h"
#include "search/map_item_searches.h"
#include "search/search_cancel.h"
#include "data_search_running.h"
#include "search_card.h"
#include "support/task_harness.h"
#include "support/wait_until.h"

namespace search {
namespace map_item_at_point_test {
namespace {

using search_test::kLinkedAt;
using search_test::Ref;
using search_test::tSearchCard;

constexpr int16_t kSlot = 0;
constexpr int32_t kAviationPageMode = 2;
constexpr int16_t kPointRadius = 8;
constexpr int16_t kLineRadius = 4;
constexpr int kMostTexts = 64;

std::string Utf8(const tString& s) {
  return s.ToUtf8();
}

tMercatorPos World(const search_test::tPos& p) {
  return {p.northing, p.easting};
}

// 500 world units a pixel round the aviation reference: the linked points
// 20 pixels apart, every airspace area in view.
map::tMapView AviationView() {
  map::tMapView v;
  const search_test::tPos low = Ref(-60000, -45000);
  const search_test::tPos high = Ref(60000, 45000);
  v.Setup({low.northing, low.easting}, {high.northing, high.easting}, {180, 240}, 0,
          World(Ref(0, 0)));
  return v;
}

// The labels a drawing writes.
class tLabelLog : public map::tMapDrawTarget {
 public:
  void SetColor(int, int) override {}
  void SelectImageList(int) override {}
  void DrawLine(int, int, int, int, int, bool, int) override {}
  void BeginPath() override {}
  void ResetPath(int) override {}
  void PathLineTo(int, int) override {}
  void ClosePath() override {}
  void FillPath() override {}
  void DrawText(int, int, const tString& text, int, int) override {
    if (count < kMostTexts) texts[count] = text;
    ++count;
  }
  bool Has(const std::string& text) const {
    for (int i = 0; i < count && i < kMostTexts; ++i) {
      if (Utf8(texts[i]) == text) return true;
    }
    return false;
  }

  int count = 0;
  tString texts[kMostTexts];
};

// What a query found.
struct tFound {
  bool found = false;
  int32_t kind = 0;
  int32_t subtype = 0;
  tString name;
  int32_t north = 0;
  int32_t east = 0;
  int32_t frequencies = 0;
  int32_t runways = 0;
  tString airportName;
};

class MapItemAtPoint : public ::testing::Test {
 protected:
  void SetUp() override {
    card_ = search_test::Build(search_test::AviationWithPoints());
    ASSERT_TRUE(card_.Ok()) << card_.error;
    SearchCancel().Clear();
    // The aviation page set, whose category defaults show the aviation
    // categories: what is drawn and searched is the category scan's.
    run_.emplace(card_, &tSearchCard::PlainDrive, kAviationPageMode);
    library_ = run_->LibraryNumber("aviation_a.ky5");
    ASSERT_GE(library_, 0);
    bool drawn = false;
    run_->OnTask([&] {
      map::tMapDatabase& db = *map::gMapDatabase;
      // The slot's view holds aviation_a's one map, as a draw job's first
      // layer leaves it.
      tMutexGuard slot(db.SlotMutex(kSlot));
      if (!db.drawList[kSlot].Allocate(1)) return;
      db.drawList[kSlot][0].library = library_;
      db.drawList[kSlot][0].mapIndex = 0;
      db.drawCount[kSlot] = 1;
      tCanvas canvas;
      map::tCanvasDrawTarget target(canvas);
      map::tMapRenderer r(db, kSlot, view_, target);
      r.SelectBlocks(false, 0);
      drawn = db.drawList[kSlot][0].blockCount > 0;
    });
    ASSERT_TRUE(drawn);
  }
  void TearDown() override {
    map::SetMapFeatureDrawing(nullptr);
    map::SetRendererSearchHooks(nullptr);
    run_.reset();
    SearchCancel().Clear();
  }

  // The query at a position through features with or without the hooks.
  tFound Query(const tMercatorPos& at, bool bound) {
    tFound f;
    run_->OnTask([&] {
      map::tMapDatabase& db = *map::gMapDatabase;
      tCanvas canvas;
      map::tCanvasDrawTarget target(canvas);
      map::tMapFeatures features(bound ? &hooks_ : nullptr);
      map::tMapRenderer r(db, kSlot, view_, target);
      r.SetFeatureDrawing(&features);
      r.searchHooks = bound ? &hooks_ : nullptr;
      const map::tQueryAnswer a = map::QueryItemAtLocked(r, at, {0, 0}, kPointRadius, kLineRadius);
      f.found = a.found;
      f.kind = a.kind;
      f.subtype = a.subtype;
      f.name = a.name;
      map::tMapItemInfo info;
      if (db.GetItemInfo(a.item, info) != 0) return;
      f.north = info.north;
      f.east = info.east;
      f.frequencies = info.airport.frequencies.Count();
      f.runways = info.airport.runways.Count();
      f.airportName = info.airport.name;
    });
    return f;
  }

  search_test::tBuiltCard card_;
  std::optional<tSearchCard> run_;
  int16_t library_ = -1;
  map::tMapView view_ = AviationView();
  tCategoryItemHooks hooks_;
};

TEST_F(MapItemAtPoint, ACategorisedAirportPointIsTheAirportItemOnceBound) {
  const tFound unbound = Query(World(kLinkedAt[search_test::kAirportPoint]), false);
  EXPECT_TRUE(unbound.found);
  EXPECT_EQ(unbound.kind, map::kMapItemPlace);
  EXPECT_EQ(Utf8(unbound.name), "SITE");

  const tFound bound = Query(World(kLinkedAt[search_test::kAirportPoint]), true);
  EXPECT_TRUE(bound.found);
  EXPECT_EQ(bound.kind, map::kMapItemAirport);
  EXPECT_EQ(bound.subtype, kAirportRecord);
  EXPECT_EQ(Utf8(bound.name), "WICHITA MID-CONTINENT");
  EXPECT_EQ(bound.frequencies, 4);
  EXPECT_EQ(bound.runways, 2);
  // The item lies where the airport is, not where the map point is drawn.
  EXPECT_EQ(bound.north, Ref(0, 0).northing);
  EXPECT_EQ(bound.east, Ref(0, 0).easting);

  search_test::tUnitsStore feet(0);
  const tFound obstacle = Query(World(kLinkedAt[search_test::kObstaclePoint]), true);
  EXPECT_EQ(obstacle.kind, map::kMapItemAirport);
  EXPECT_EQ(obstacle.subtype, kObstacleRecord);
  EXPECT_EQ(Utf8(obstacle.name), "1000");
}

TEST_F(MapItemAtPoint, AnAirspaceOfANamedAirportGetsTheAirportsDetails) {
  const search_test::tPos inside = Ref(10000, -10000);
  const tFound unbound = Query(World(inside), false);
  ASSERT_TRUE(unbound.found);
  EXPECT_EQ(unbound.kind, map::kMapItemAirport);
  EXPECT_EQ(unbound.frequencies, 0);

  const tFound bound = Query(World(inside), true);
  ASSERT_TRUE(bound.found);
  EXPECT_EQ(bound.kind, map::kMapItemAirport);
  EXPECT_EQ(Utf8(bound.name), Utf8(unbound.name));
  EXPECT_EQ(bound.frequencies, 4);
  EXPECT_EQ(bound.runways, 2);
  EXPECT_EQ(Utf8(bound.airportName), "WICHITA MID-CONTINENT");
  // The airspace keeps the query's position.
  EXPECT_EQ(bound.north, inside.northing);
  EXPECT_EQ(bound.east, inside.easting);
}

TEST_F(MapItemAtPoint, TheDrawingLabelsACategorisedPointWithItsItemsName) {
  search_test::tUnitsStore feet(0);
  for (const bool bound : {false, true}) {
    SCOPED_TRACE(bound);
    tLabelLog log;
    run_->OnTask([&] {
      map::tMapDatabase& db = *map::gMapDatabase;
      tMutexGuard slot(db.SlotMutex(kSlot));
      map::tMapFeatures features(bound ? &hooks_ : nullptr);
      map::tMapRenderer r(db, kSlot, view_, log);
      r.SetFeatureDrawing(&features);
      r.ResetBlockCursors();
      r.layerNumber = 50;
      r.DrawLayer();
    });
    // Unbound, a categorised point has no name to show.
    EXPECT_FALSE(log.Has("SITE"));
    EXPECT_FALSE(log.Has("NAV"));
    EXPECT_FALSE(log.Has("OBST"));
    EXPECT_EQ(log.Has("WICHITA MID-CONTINENT"), bound);
    EXPECT_EQ(log.Has("WICHITA"), bound);
    EXPECT_EQ(log.Has("1000"), bound);
  }
}

// The final reply 25 of a search, kept in storage made before the task runs.
tMapItemsAnswer gFinalAnswer;
uint32_t StillClock() {
  return 0;
}
void KeepFinal(const tMapItemsAnswer& answer, tMailAddress) {
  if (answer.list.isFinal) gFinalAnswer = answer;
}

TEST_F(MapItemAtPoint, TheCategorisedPointsAreFoundByTheirCategory) {
  tMapItemsByNameArgs a;
  a.requestNumber = 1;
  a.category = tString::FromText("Aviation");
  a.subcategory = tString::FromText("Points");
  a.reference = MercatorToGeo(World(kLinkedAt[search_test::kAirportPoint]));
  a.maxRows = 10;
  a.radiusNm = 26;  // as the find screens ask
  gFinalAnswer = tMapItemsAnswer();
  run_->OnTask([&] { FindMapItemsByName(a, {&StillClock, &KeepFinal}); });
  std::vector<std::string> names;
  for (int32_t i = 0; i < gFinalAnswer.list.count; ++i) {
    names.push_back(Utf8(gFinalAnswer.list.At(i)->name));
  }
  // Unbound, the points go by their labels; the nearest first.
  EXPECT_EQ(gFinalAnswer.list.isFinal, 1);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "SITE");
  std::sort(names.begin() + 1, names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SITE", "NAV", "OBST"}));
  // The rows hold map items: they go before the map database does.
  gFinalAnswer = tMapItemsAnswer();
}

// ---- command 0 through the task -----------------------------------------------------------------

// One reply 1 as the requester took it.
struct tReply {
  bool came = false;
  int16_t sequence = 0;
  uint8_t found = 0;
  int32_t kind = 0;
  int32_t secondKind = 0;
  tString text1;
  int32_t itemKind = 0;
};

class CommandZero : public MapItemAtPoint {
 protected:
  void SetUp() override {
    MapItemAtPoint::SetUp();
    if (HasFatalFailure()) return;
    // As the static set-up binds them.
    features_.emplace(&hooks_);
    map::SetMapFeatureDrawing(&*features_);
    map::SetRendererSearchHooks(&hooks_);
    ASSERT_TRUE(search_test::StartDataSearchTask());
  }
  void TearDown() override {
    MapItemAtPoint::TearDown();
    ReleaseDataSearchMailbox();
    features_.reset();
  }

  tReply Ask(int16_t sequence, const tMercatorPos& at) {
    tReply reply;
    run_->OnTask([&] {
      tMailboxRef box(new tMailbox());
      tDataSearchClient().FindMapItemAtPoint(sequence, box->Address(), kSlot, at, view_, 0, 0,
                                             kPointRadius, kLineRadius, box->Address());
      for (int waits = 0; waits < 200 && !reply.came; ++waits) {
        if (box->Wait(100) != kMailOk) continue;
        tMessageRef m;
        while (box->Take(m) == kMailOk) {
          const auto* r = dynamic_cast<const tFindMapItemAtPointReply*>(m.Get());
          if (r) {
            reply.came = true;
            reply.sequence = r->answer.sequence;
            reply.found = r->answer.found;
            reply.kind = r->answer.kind;
            reply.secondKind = r->answer.secondKind;
            reply.text1 = r->answer.text1;
            reply.itemKind = map::MapItemKind(r->answer.item);
          }
          m.Reset();
        }
      }
    });
    return reply;
  }

  std::optional<map::tMapFeatures> features_;
};

TEST_F(CommandZero, TheCursorOnAVorGivesItsAviationItem) {
  const tReply r = Ask(17, World(kLinkedAt[search_test::kVorPoint]));
  ASSERT_TRUE(r.came);
  EXPECT_EQ(r.sequence, 17);
  EXPECT_EQ(r.found, 1);
  EXPECT_EQ(r.kind, map::kMapItemAirport);
  EXPECT_EQ(r.secondKind, kVorRecord);
  EXPECT_EQ(r.itemKind, map::kMapItemAirport);
  EXPECT_EQ(Utf8(r.text1), "WICHITA");
}

TEST_F(CommandZero, AnEmptySpotFindsNothing) {
  const tReply r = Ask(18, World(Ref(-30000, -30000)));
  ASSERT_TRUE(r.came);
  EXPECT_EQ(r.sequence, 18);
  EXPECT_EQ(r.found, 0);
  EXPECT_EQ(r.kind, 14);
  EXPECT_EQ(r.secondKind, 11);
  EXPECT_EQ(r.itemKind, 0);
}

TEST_F(CommandZero, AnAbortLeftFromBeforeIsClearedAsThePickStarts) {
  SearchCancel().AbortPointQueries();
  ASSERT_TRUE(SearchCancel().PointQueryAborted());
  const tReply r = Ask(19, World(kLinkedAt[search_test::kAirportPoint]));
  ASSERT_TRUE(r.came);
  EXPECT_EQ(r.found, 1);
  EXPECT_EQ(Utf8(r.text1), "WICHITA MID-CONTINENT");
  EXPECT_FALSE(SearchCancel().PointQueryAborted());
}

}  // namespace
}  // namespace map_item_at_point_test
}  // namespace search
