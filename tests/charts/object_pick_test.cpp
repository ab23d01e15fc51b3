// The hit tests of the object pick on charts written with the fixture
// writer: point distances and the point kind, class and uniqid filters,
// lines by their nearest point, areas with holes, the batches of ten with
// objects at equal distance spread over several batches, the state's
// checks, and the rhumb distance between chart and view positions.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "charts/kernel/object_pick.h"
#include "pick_fixture.h"

using namespace charts::kernel;
using namespace pick_fixture;
using chart_files::InstalledCharts;

namespace object_pick_test {

// The uniqid test passes this one number to EncodeAttributes, to the point records and to the
// layer's class pair, so the three agree on which class the encoded blocks belong to.
constexpr uint8_t kBeaconLateral = 7;

using HitTestCall = std::function<ChartStatus(MapContext2*, FeatureContext*, PickState*, int32_t)>;

// The settings are captured by value, so the returned call outlives this function. RunSearch
// varies only the restart flag.
HitTestCall Points(int32_t allClasses = 0, uint8_t layerClass = 0) {
  return [=](MapContext2* m, FeatureContext* f, PickState* s, int32_t restart) {
    return PickPointObjects(m, layerClass, f, s, restart, 1, allClasses);
  };
}
// With firstOnly at 0 the nearest point may lie anywhere on a segment; with 1 only vertices are
// measured, and lines whose box misses the cursor come too.
HitTestCall Lines(int32_t firstOnly = 0) {
  return [=](MapContext2* m, FeatureContext* f, PickState* s, int32_t restart) {
    return PickLineObjects(m, 0, f, s, restart, 1, 0, firstOnly);
  };
}
HitTestCall Areas(int32_t firstOnly = 0) {
  return [=](MapContext2* m, FeatureContext* f, PickState* s, int32_t restart) {
    return PickAreaObjects(m, 0, f, s, restart, 1, 0, firstOnly);
  };
}

// Every object a search hands out, and the status that ended it.
struct Search {
  std::vector<FeatureContext> found;
  // Stays 0 when RunSearch stops at its limit of 200 objects without having met an ending status.
  ChartStatus end = 0;
  // The objects handed out by each batch.
  std::vector<int> batches;

  // Keeps the order in which the objects were handed out, so comparing the result with a list
  // checks the order as well as the members.
  std::vector<int> Classes() const {
    std::vector<int> out;
    for (const FeatureContext& f : found) out.push_back(f.objectClass);
    return out;
  }
};

// Drives a hit test as a caller would, one object a call, until a status other than kChartOk. A
// state can be used for several searches in turn, because the first call of each one restarts it.
Search RunSearch(MapContext2& map, PickState& state, const HitTestCall& test) {
  Search s;
  FeatureContext f{};
  // Only the first call restarts; later ones must pass 0 or the search would begin again at its
  // first object. The limit of 200 keeps a test that never reports an end from looping forever.
  for (int32_t restart = 1; s.found.size() < 200; restart = 0) {
    const ChartStatus status = test(&map, &f, &state, restart);
    if (status != kChartOk) {
      s.end = status;
      break;
    }
    // state.next counts the objects handed out of the current batch, so a 1 after a call means
    // that a new batch has just begun. Twelve objects give 1 to 10, then 1 and 2, which is counted
    // as {10, 2}. The first object must open an entry, since back() needs one.
    if (state.next == 1) s.batches.push_back(0);
    ++s.batches.back();
    s.found.push_back(f);
  }
  return s;
}

// The pairs are needed only when records carry attribute blocks; plain points leave them empty.
LayerSpec PointLayer(std::vector<ObjectRecordSpec> objects, std::vector<ClassPair> pairs = {}) {
  return {kPointLayer, std::move(objects), std::move(pairs)};
}

// ---- points ----

TEST(PickPoints, NearestFirstWithTheirPixelPositions) {
  // Written at distances 12, 1 and 5 from the cursor, so the expected order 1, 2, 3 cannot come
  // from the order of the layer.
  InstalledCharts charts({PickChart({PointLayer(
      {PointAt(3, 140, 128), PointAt(1, 129, 128), PointAt(2, 128, 133)})})});
  auto context = PickContext();
  auto state = StateAt(128, 128);
  const Search s = RunSearch(context->map2, *state, Points());
  EXPECT_EQ(s.Classes(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.end, kChart2EndOfObjects);
  ASSERT_EQ(s.found.size(), 3u);
  EXPECT_EQ(s.found[0].pixelX, 129);
  EXPECT_EQ(s.found[0].pixelY, 128);
  EXPECT_EQ(s.found[2].pixelX, 140);
  // A search over keeps saying so.
  FeatureContext f{};
  EXPECT_EQ(PickPointObjects(&context->map2, 0, &f, state.get(), 0, 1, 0), kChart2EndOfObjects);
}

TEST(PickPoints, ThePointKindChoosesPointObjectsSoundingsOrBoth) {
  // Classes 2 and 4 carry the extra value 44 and are the ones expected as soundings. The distances
  // 2 to 5 all differ, which fixes the order when both kinds are picked.
  InstalledCharts charts({PickChart({PointLayer({PointAt(1, 130, 128),
                                                 PointAt(2, 131, 128, {}, 44),
                                                 PointAt(3, 132, 128),
                                                 PointAt(4, 133, 128, {}, 44)})})});
  auto context = PickContext();
  struct Case {
    uint32_t kind;
    std::vector<int> classes;
  };
  for (const Case& c : {Case{kPickPointObjects, {1, 3}}, Case{kPickSoundings, {2, 4}},
                        Case{kPickPointsAndSoundings, {1, 2, 3, 4}}}) {
    auto state = StateAt(128, 128, c.kind);
    EXPECT_EQ(RunSearch(context->map2, *state, Points()).Classes(), c.classes) << c.kind;
  }
}

TEST(PickPoints, TheClassAndUniqueIdentifierFilters) {
  using chart_fixture::EncodeAttributes;
  // The two identifiers differ only in their last byte, so a filter that compared less than the
  // whole value would let both points through.
  const EncodedAttributes a = EncodeAttributes(kBeaconLateral, {{"uniqid", 0x01020304}});
  const EncodedAttributes b = EncodeAttributes(kBeaconLateral, {{"uniqid", 0x01020305}});
  // The layer has a single class pair for this class, so one presence value has to describe both
  // blocks.
  ASSERT_EQ(a.presence, b.presence);
  InstalledCharts charts({PickChart({PointLayer(
      {PointAt(kBeaconLateral, 130, 128, a.block), PointAt(kBeaconLateral, 131, 128, b.block),
       PointAt(9, 129, 128)},
      {{kBeaconLateral, a.presence, 0}})})});
  auto context = PickContext();
  struct Case {
    uint8_t objectClass;
    uint32_t uniqueId;
    // Two of the points share a class, so the results are told apart by their x positions.
    std::vector<int> pixels;
  };
  // A filter of 0 lets everything pass, and two filters set together must both match. Class 9 with
  // an identifier finds nothing, because that point has no attribute block to hold one.
  for (const Case& c : {Case{0, 0, {129, 130, 131}}, Case{kBeaconLateral, 0, {130, 131}},
                        Case{9, 0, {129}}, Case{0, 0x01020305, {131}},
                        Case{kBeaconLateral, 0x01020304, {130}}, Case{9, 0x01020304, {}},
                        Case{0, 0x0102FFFF, {}}}) {
    auto state = StateAt(128, 128);
    state->filterClass = c.objectClass;
    state->uniqueId = c.uniqueId;
    const Search s = RunSearch(context->map2, *state, Points());
    std::vector<int> pixels;
    for (const FeatureContext& f : s.found) pixels.push_back(f.pixelX);
    // The class is widened to int because a uint8_t would be printed as a character.
    EXPECT_EQ(pixels, c.pixels) << int{c.objectClass} << " " << c.uniqueId;
    EXPECT_EQ(s.end, kChart2EndOfObjects);
  }
}

TEST(PickPoints, TheLayerFilterAndTheClassSwitches) {
  InstalledCharts charts({PickChart({PointLayer({PointAt(1, 130, 128)}),
                                     {kPointLayer + 4, {PointAt(2, 131, 128)}, {}},
                                     {kLineLayer, {PointAt(3, 129, 128)}, {}}})});
  auto context = PickContext();
  auto state = StateAt(128, 128);
  // A point record in a line layer is not a point of the point test.
  EXPECT_EQ(RunSearch(context->map2, *state, Points()).Classes(), (std::vector<int>{1, 2}));
  // A layer class other than 0 limits the search to layers of exactly that class.
  EXPECT_EQ(RunSearch(context->map2, *state, Points(0, kPointLayer + 4)).Classes(),
            (std::vector<int>{2}));
  // The view's switch of layer class 40 off: all classes still sees it.
  context->map2.walk.classSwitches[kPointLayer / 32] &= ~(1u << (kPointLayer % 32));
  // For class 40 the cleared switch is bit 8 of word 1. The layer four classes higher has bit 12
  // of the same word and stays visible.
  EXPECT_EQ(RunSearch(context->map2, *state, Points()).Classes(), (std::vector<int>{2}));
  EXPECT_EQ(RunSearch(context->map2, *state, Points(1)).Classes(), (std::vector<int>{1, 2}));
}

// ---- batches ----

TEST(PickBatches, TwelveEquallyDistantPointsComeAsTenThenTwo) {
  std::vector<ObjectRecordSpec> points;
  for (int i = 1; i <= 12; ++i) points.push_back(PointAt(static_cast<uint8_t>(i), 131, 128));
  InstalledCharts charts({PickChart({PointLayer(points)})});
  auto context = PickContext();
  auto state = StateAt(128, 128);
  const Search s = RunSearch(context->map2, *state, Points());
  // All twelve lie 3 pixels away, so the boundary between the batches falls inside the tie and
  // distance alone cannot tell which objects have already been handed out.
  EXPECT_EQ(s.batches, (std::vector<int>{10, 2}));
  EXPECT_EQ(s.end, kChart2EndOfObjects);
  // In the order of the layer, each once.
  std::vector<int> expected;
  for (int i = 1; i <= 12; ++i) expected.push_back(i);
  EXPECT_EQ(s.Classes(), expected);
}

struct TieCase {
  const char* name;
  // Points nearer than the tie, then points at the tie, then farther ones.
  int nearer, tied, farther;
  // The expected sizes follow from cutting the sorted objects into tens. With 3 nearer, 12 tied
  // and 6 farther, the first batch takes 3 and 7 tied, the second 5 tied and 5 farther, and the
  // third the last one.
  std::vector<int> batches;
};

TEST(PickBatches, ObjectsAtEqualDistanceSpreadOverSeveralBatchesComeOnceEach) {
  const std::vector<TieCase> cases = {
      {"ten then two", 0, 12, 0, {10, 2}},
      {"exactly ten", 0, 10, 0, {10}},
      {"three batches of one distance", 0, 25, 0, {10, 10, 5}},
      {"the tie begins inside the first batch", 4, 13, 0, {10, 7}},
      {"the tie fills the second batch whole", 5, 15, 3, {10, 10, 3}},
      {"farther objects after the tie", 3, 12, 6, {10, 10, 1}},
      {"twenty at one distance", 0, 20, 0, {10, 10}},
  };
  for (const TieCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ObjectRecordSpec> points;
    // Numbered on through all three groups, so each object has a class of its own and a repeated
    // one shows up as a repeated class.
    uint8_t id = 1;
    // Written farthest first, so that the layer's order is not the answer.
    for (int i = 0; i < c.farther; ++i) points.push_back(PointAt(id++, 160 + i, 128));
    // The tie lies 12 pixels from the cursor. The nearer points lie 1 to 5 pixels away and the
    // farther ones 32 or more, so the groups never mix.
    for (int i = 0; i < c.tied; ++i) points.push_back(PointAt(id++, 140, 128));
    for (int i = 0; i < c.nearer; ++i) points.push_back(PointAt(id++, 129 + i, 128));
    InstalledCharts charts({PickChart({PointLayer(points)})});
    auto context = PickContext();
    auto state = StateAt(128, 128);
    const Search s = RunSearch(context->map2, *state, Points());
    EXPECT_EQ(s.batches, c.batches);
    EXPECT_EQ(s.end, kChart2EndOfObjects);
    const std::vector<int> classes = s.Classes();
    // A set drops duplicates, so equal sizes mean that no object came twice. Together with the
    // total below, none can be missing either.
    EXPECT_EQ(std::set<int>(classes.begin(), classes.end()).size(), classes.size());
    EXPECT_EQ(static_cast<int>(classes.size()), c.nearer + c.tied + c.farther);
    // Nearest first across the batches.
    for (size_t i = 1; i < s.found.size(); ++i)
      EXPECT_LE(std::abs(s.found[i - 1].pixelX - 128), std::abs(s.found[i].pixelX - 128));
  }
}

TEST(PickBatches, MoreThanTenAreasAtTheCursorArePagedToTheEnd) {
  // Every containing area lies at distance 0; a third batch of them must
  // still pass over the twenty handed out before.
  std::vector<ObjectRecordSpec> areas;
  // The rectangles widen with i, from x 99 to 151 up to x 75 to 175, and every one of them holds
  // the cursor at (128, 128).
  for (int i = 1; i <= 25; ++i)
    areas.push_back(AreaOf(static_cast<uint8_t>(i), RectangleRing(100 - i, 100, 150 + i, 150)));
  InstalledCharts charts({PickChart({{kAreaLayer, areas, {}}})});
  auto context = PickContext();
  auto state = StateAt(128, 128);
  const Search s = RunSearch(context->map2, *state, Areas());
  EXPECT_EQ(s.batches, (std::vector<int>{10, 10, 5}));
  EXPECT_EQ(s.end, kChart2EndOfObjects);
  const std::vector<int> classes = s.Classes();
  EXPECT_EQ(std::set<int>(classes.begin(), classes.end()).size(), 25u);
}

TEST(PickBatches, StateChecks) {
  InstalledCharts charts({PickChart({PointLayer({PointAt(1, 130, 128)})})});
  auto context = PickContext();
  auto state = StateAt(128, 128);
  FeatureContext f{};
  MapContext2* map = &context->map2;
  // A state fresh from StateAt has not been through a restart, so all three tests refuse to
  // continue with it.
  EXPECT_EQ(PickPointObjects(map, 0, &f, state.get(), 0, 1, 0), kPickStateNotValid);
  EXPECT_EQ(PickLineObjects(map, 0, &f, state.get(), 0, 1, 0, 0), kPickStateNotValid);
  EXPECT_EQ(PickAreaObjects(map, 0, &f, state.get(), 0, 1, 0, 0), kPickStateNotValid);
  // The restart makes the state valid. The refusals that follow are therefore due to the null
  // argument alone.
  EXPECT_EQ(PickPointObjects(map, 0, &f, state.get(), 1, 1, 0), kChartOk);
  EXPECT_EQ(std::string(state->marker), "VALID");
  EXPECT_EQ(PickPointObjects(nullptr, 0, &f, state.get(), 1, 1, 0), kChart2MissingArgument);
  EXPECT_EQ(PickPointObjects(map, 0, nullptr, state.get(), 1, 1, 0), kChart2MissingArgument);
  EXPECT_EQ(PickLineObjects(map, 0, &f, nullptr, 1, 1, 0, 0), kChart2MissingArgument);
  EXPECT_EQ(PickAreaObjects(map, 0, &f, nullptr, 1, 1, 0, 0), kChart2MissingArgument);
  // Nothing passes the filter.
  state->filterClass = 99;
  EXPECT_EQ(PickPointObjects(map, 0, &f, state.get(), 1, 1, 0), kChart2EndOfObjects);
  // A search that found nothing still leaves a valid state: going on with it reports the end, not
  // kPickStateNotValid.
  EXPECT_EQ(PickPointObjects(map, 0, &f, state.get(), 0, 1, 0), kChart2EndOfObjects);
}

// ---- lines ----

TEST(PickLines, TheNearestPointOnTheLineBecomesItsPixelPosition) {
  InstalledCharts charts({PickChart({{kLineLayer,
                                      {LineThrough(1, {{100, 104}, {160, 164}}),
                                       LineThrough(2, {{120, 100}, {128, 110}, {200, 110}, {200, 140}}),
                                       LineThrough(3, {{10, 10}, {20, 20}})},
                                      {}}})});
  auto context = PickContext();
  auto state = StateAt(128, 128);
  const Search s = RunSearch(context->map2, *state, Lines());
  // Line 1: the foot (126, 130), 2.83 pixels away. Line 2: its vertex
  // (128, 110), 18 away. Line 3's box misses the cursor.
  ASSERT_EQ(s.Classes(), (std::vector<int>{1, 2}));
  EXPECT_EQ(s.found[0].pixelX, 126);
  EXPECT_EQ(s.found[0].pixelY, 130);
  // Both lines fit in one batch, so after the search the state still holds their distances in the
  // order of the results. Here the offsets are 2 and 2, and 4 + 4 = 8.
  EXPECT_NEAR(state->distances[0], std::sqrt(8.0), 1e-9);
  EXPECT_EQ(s.found[1].pixelX, 128);
  EXPECT_EQ(s.found[1].pixelY, 110);
  EXPECT_NEAR(state->distances[1], 18.0, 1e-9);
}

TEST(PickLines, FirstOnlyMeasuresVerticesOfEveryLine) {
  InstalledCharts charts({PickChart({{kLineLayer,
                                      {LineThrough(1, {{100, 104}, {160, 164}}),
                                       LineThrough(3, {{10, 10}, {20, 20}})},
                                      {}}})});
  auto context = PickContext();
  auto state = StateAt(128, 128);
  const Search s = RunSearch(context->map2, *state, Lines(1));
  ASSERT_EQ(s.Classes(), (std::vector<int>{1, 3}));
  // Vertices only: (100, 104), not the foot (126, 130).
  EXPECT_EQ(s.found[0].pixelX, 100);
  // The other vertex, (160, 164), is farther: its squared distance is 1024 + 1296 = 2320, against
  // 784 + 576 = 1360 for this one.
  EXPECT_EQ(s.found[0].pixelY, 104);
  EXPECT_EQ(s.found[1].pixelX, 20);
}

TEST(PickLines, ASegmentOfNoLengthCountsByItsVertex) {
  InstalledCharts charts({PickChart(
      {{kLineLayer, {LineThrough(1, {{130, 130}, {130, 130}, {130, 130}})}, {}}})});
  auto context = PickContext();
  // The cursor sits on the repeated vertex. Finding the foot on such a segment would divide by a
  // squared length of 0, so the vertex itself has to count.
  auto state = StateAt(130, 130);
  const Search s = RunSearch(context->map2, *state, Lines());
  ASSERT_EQ(s.Classes(), (std::vector<int>{1}));
  EXPECT_EQ(s.found[0].pixelX, 130);
  EXPECT_EQ(s.found[0].pixelY, 130);
  EXPECT_EQ(state->distances[0], 0.0);
}

// ---- areas ----

// The projection's latitude of a northing, from its definition.
double LatitudeOf(int32_t y) {
  // Undoes the Mercator northing on a sphere of radius 6378388 m, giving radians. Northing 0 gives
  // 2 x pi/4 - pi/2 = 0, the equator.
  const double geocentric = 2 * std::atan(std::exp(y / 6378388.0)) - M_PI / 2;
  // The factor stretches the tangent of the sphere's latitude before the result is turned into
  // degrees. Callers multiply by 60 for minutes, or by pi/180 for a cosine.
  return std::atan(1.0067642927 * std::tan(geocentric)) * 180 / M_PI;
}

// Minutes of arc (nautical miles on the equator) per metre of easting.
constexpr double kMinutesPerMetre = 60 * 180 / M_PI / 6378388.0;


TEST(PickAreas, AnAreaWithAHoleHoldsTheCursorOnlyInItsRing) {
  InstalledCharts charts({PickChart(
      {{kAreaLayer,
        {AreaOf(1, RectangleRing(50, 50, 200, 200), {RectangleRing(100, 100, 150, 150)}),
         AreaOf(2, RectangleRing(10, 10, 40, 40))},
        {}}})});
  auto context = PickContext();
  struct Case {
    int32_t x, y;
    std::vector<int> classes;
  };
  // The first cursor is in the hole and the next two are in the ring around it. (45, 45) falls in
  // the gap between area 2, which ends at 40, and area 1, which begins at 50.
  for (const Case& c : {Case{128, 128, {}}, Case{70, 70, {1}}, Case{170, 120, {1}},
                        Case{20, 30, {2}}, Case{45, 45, {}}, Case{220, 120, {}}}) {
    auto state = StateAt(c.x, c.y);
    const Search s = RunSearch(context->map2, *state, Areas());
    EXPECT_EQ(s.Classes(), c.classes) << c.x << "," << c.y;
    EXPECT_EQ(s.end, kChart2EndOfObjects);
  }
}

TEST(PickAreas, FirstOnlyTakesTheFirstAreaAtTheDistanceToItsBox) {
  InstalledCharts charts({PickChart({{kAreaLayer,
                                      {AreaOf(1, RectangleRing(150, 100, 200, 150)),
                                       AreaOf(2, RectangleRing(100, 100, 140, 150))},
                                      {}}})});
  auto context = PickContext();
  auto state = StateAt(128, 128);
  // Area 2 holds the cursor but is written second, so it is never handed out: in this mode the
  // order of the layer decides, not the distance.
  const Search s = RunSearch(context->map2, *state, Areas(1));
  // The first area taken ends the batch: area 1, whose box lies 22 pixels
  // (220 m of the projection) east.
  ASSERT_EQ(s.Classes(), (std::vector<int>{1}));
  // A metre of easting in the projection covers less ground away from the equator, so the distance
  // is scaled by the cosine of the cursor's latitude.
  const double latitude = LatitudeOf(ChartAt(128, 128).y) * M_PI / 180;
  EXPECT_NEAR(state->distances[0], 220 * kMinutesPerMetre * std::cos(latitude), 1e-6);
  // The cursor inside the box: distance 0.
  auto inside = StateAt(120, 120);
  const Search t = RunSearch(context->map2, *inside, Areas(1));
  EXPECT_EQ(t.Classes(), (std::vector<int>{1}));
  // This cursor lies in the box of area 2, but area 1 is still the one taken, and its box begins
  // 30 pixels to the east.
  EXPECT_GT(inside->distances[0], 0.0);
  auto inBox = StateAt(160, 120);
  ASSERT_EQ(RunSearch(context->map2, *inBox, Areas(1)).Classes(), (std::vector<int>{1}));
  EXPECT_EQ(inBox->distances[0], 0.0);
}

// ---- distances ----

TEST(ChartDistances, RhumbDistancesInChartAndViewCoordinates) {
  MapContext2 map{};
  map.cell.left = 1000000;
  map.cell.bottom = 1000000;
  map.cell.right = 1100000;
  map.cell.width = 4096;
  map.cell.height = 4096;
  // One view unit is 10 m, counted from the cell's left and bottom edges. A view point 1000 units
  // up thus has the northing 1000000 + 10000 = 1010000.
  map.level.xMetresPerUnit = 10;
  map.level.yMetresPerUnit = 10;
  const double minutesPerMetre = kMinutesPerMetre;
  struct Case {
    const char* name;
    ChartPoint a, b;
    // 1 takes the points as chart coordinates in metres, 0 as view units that the map's cell and
    // level convert.
    int32_t chartUnits;
    double expected;
  };
  // Both ends of the eastward case in view units lie on the cell's bottom edge, so the mean is
  // simply the latitude of that edge.
  const double midLatitude = (LatitudeOf(1000000) + LatitudeOf(1000000)) / 2;
  const std::vector<Case> cases = {
      {"east along the equator", {0, 0}, {100000, 0}, 1, 100000 * minutesPerMetre},
      {"west along the equator", {100000, 0}, {0, 0}, 1, 100000 * minutesPerMetre},
      {"north", {0, 0}, {0, 500000}, 1, LatitudeOf(500000) * 60},
      {"south", {0, 500000}, {0, -300000}, 1, (LatitudeOf(500000) - LatitudeOf(-300000)) * 60},
      {"the same point", {5000, 5000}, {5000, 5000}, 1, 0},
      {"east in view units", {0, 0}, {1000, 0}, 0,
       10000 * minutesPerMetre * std::cos(midLatitude * M_PI / 180)},
      {"north in view units", {0, 0}, {0, 1000}, 0,
       (LatitudeOf(1010000) - LatitudeOf(1000000)) * 60},
  };
  for (const Case& c : cases) {
    // Starts at a value no distance can have, so a call that returned kChartOk without writing a
    // result would fail even for the same point, where 0 is expected.
    double d = -1;
    EXPECT_EQ(ChartDistance(&map, &c.a, &c.b, c.chartUnits, &d), kChartOk) << c.name;
    EXPECT_NEAR(d, c.expected, 1e-5) << c.name;
  }
  // By LatitudeOf this northing lies at about 80.8 degrees, and ChartDistance must refuse it with
  // a status of its own.
  const ChartPoint a{0, 0}, outside{0, 16000000};
  double d = 0;
  EXPECT_EQ(ChartDistance(&map, &a, &outside, 1, &d), kGeoPointOutOfRange);
  EXPECT_EQ(ChartDistance(nullptr, &a, &a, 1, &d), kChart2MissingArgument);
  EXPECT_EQ(ChartDistance(&map, &a, &a, 1, nullptr), kChart2MissingArgument);
}

}  // namespace object_pick_test
