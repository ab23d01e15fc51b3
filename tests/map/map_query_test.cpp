// The standalone pieces of the map query: the pixel distance from the query
// point to a drawn segment with its quadrant, and the feature names read
// through a writer-made library's name links.
#include "map/map_query.h"

#include <gtest/gtest.h>

#include "aviation_fixture.h"

namespace map {
namespace map_query_test {
namespace {

using map_test::Utf8;

TEST(SegmentPixelDistance, BesideBeyondAndUnderThePen) {
  struct tCase {
    tPoint a, b, q;
    int32_t pen;
    int32_t squared;
    int32_t quadrant;
  };
  const tCase cases[] = {
      // Beside a horizontal segment: perpendicular distance less half the pen.
      {{0, 0}, {10, 0}, {5, 3}, 1, 6, kQuadrantUpperRight},  // 2.5 squared
      {{0, 0}, {10, 0}, {5, -4}, 2, 9, kQuadrantLowerRight},
      {{10, 0}, {0, 0}, {2, 3}, 0, 9, kQuadrantUpperRight},
      // Under the pen: 0.
      {{0, 0}, {10, 0}, {5, 1}, 3, 0, kQuadrantUpperRight},
      // Beyond an end: each component less half the pen.
      {{0, 0}, {10, 0}, {13, 4}, 2, 13, kQuadrantUpperLeft},
      {{0, 0}, {10, 0}, {-3, -4}, 0, 25, kQuadrantLowerRight},
      {{0, 0}, {0, 10}, {-2, 12}, 2, 2, kQuadrantUpperRight},
      // A diagonal: 3-4-5.
      {{0, 0}, {8, 6}, {4, 8}, 0, 16, kQuadrantUpperRight},
      {{0, 0}, {8, 6}, {4, -2}, 0, 16, kQuadrantLowerLeft},
      // A point segment measures to its end.
      {{4, 4}, {4, 4}, {1, 0}, 0, 25, kQuadrantLowerRight},
  };
  for (const tCase& c : cases) {
    int32_t quadrant = -1;
    EXPECT_EQ(SegmentPixelDistance(c.a, c.b, c.q, c.pen, quadrant), c.squared)
        << c.q.x << "," << c.q.y;
    EXPECT_EQ(quadrant, c.quadrant) << c.q.x << "," << c.q.y;
  }
}

using FeatureNames = map_test::tLibraryTest;

TEST_F(FeatureNames, NameIdsIndexTheLinksAndOutOfRangeNumbersGiveEmptyOutputs) {
  ky5::tLibrary spec = map_test::AviationLibrary({}, {});
  spec.extra.clear();
  spec.nameIndex = {{{"", "", "", ""}, 0},
                    {{"Springfield", "Greene", "Missouri", "USA"}, 65801},
                    {{"Shelbyville", "", "", ""}, 2}};
  spec.featureNames = {"Main Street", "Elm Street"};
  // Id 0: record 1, text 1; id 1: record 2, text 7 (none); id 2: record 9
  // (none), text 0.
  spec.nameLinks = {{1, 1}, {2, 7}, {9, 0}};
  const ky5::tWritten w = ky5::WriteLibrary(spec);
  ASSERT_TRUE(w.Ok()) << w.error;
  const auto lib = map_test::OpenAviation(w.bytes, 0);
  ASSERT_TRUE(lib->IsUsable());

  struct tCase {
    int32_t index;
    const char* name;
    const char* locality;
    const char* country;
    int32_t number;
  };
  const tCase cases[] = {{0, "Elm Street", "Springfield", "USA", 65801},
                         {1, "", "Shelbyville", "", 2},
                         {2, "Main Street", "", "", 0},
                         {3, "", "", "", 0},
                         {-1, "", "", "", 0}};
  for (const tCase& c : cases) {
    map_test::tFileBytes f(w.bytes, 8);
    tString name = map_test::Text("old");
    tNameIndexEntry record;
    record.number = 99;
    ReadFeatureNames(*lib, *f, c.index, name, record);
    EXPECT_EQ(Utf8(name), c.name) << c.index;
    EXPECT_EQ(Utf8(record.texts[0]), c.locality) << c.index;
    EXPECT_EQ(Utf8(record.texts[3]), c.country) << c.index;
    EXPECT_EQ(record.number, c.number) << c.index;
  }
}

// ---- linked rings ---------------------------------------------------------------

namespace kf = ky5::features;

constexpr uint16_t kRunwayKind = 1;

// A runway outline of `points` vertices linked to (record, part).
kf::tArea LinkedArea(int32_t record, int32_t part, int points) {
  kf::tArea a;
  a.masks = {0x4 | 0x80, 0x4 | 0x80};
  a.ringRecord.masks = {0x1, 0};
  a.link.masks = {0x6, 0x7};
  a.link.kind = 10;
  a.link.first = record;
  a.link.second = part;
  kf::tShape ring;
  for (int i = 0; i < points; ++i) {
    kf::tVertex v;
    v.position = i == 0 ? ky5::tPos{500, 700} : ky5::tPos{10, 3};
    ring.push_back(v);
  }
  a.rings = {ring};
  return a;
}

// A library of a point kind and the runway area kind, one map of two
// blocks: block 0 holds runways of records 3 and 4, block 1 one of record 3
// and a point.
ky5::tWritten RunwayLibrary() {
  ky5::tLibrary spec = map_test::AviationLibrary({}, {});
  spec.extra.clear();
  kf::tDefinition d;
  d.type = 3;
  d.major = "Aviation";
  d.minor = "Runways";
  d.layer = 10;
  d.flagsB = 2;
  d.prototype = LinkedArea(-1, -1, 0);
  const kf::tEncoded e = kf::EncodeDefinition(d, 8);
  EXPECT_TRUE(e.Ok()) << e.error;
  spec.definitions.push_back({"RWY", {e.bytes}});
  const kf::tArea proto = std::get<kf::tArea>(d.prototype);
  auto areas = [&](std::initializer_list<kf::tArea> list) {
    ky5::tFeature entry;
    entry.definition = kRunwayKind;
    for (const kf::tArea& a : list) {
      const kf::tEncoded encoded = kf::EncodeAreaInstance(proto, a);
      EXPECT_TRUE(encoded.Ok()) << encoded.error;
      entry.data.insert(entry.data.end(), encoded.bytes.begin(), encoded.bytes.end());
    }
    return ky5::tBlock{{entry}};
  };
  ky5::tMap& m = spec.maps[0];
  m.unit = 4;
  m.grid.columns = 2;
  m.grid.blocks = {areas({LinkedArea(3, 1, 4), LinkedArea(4, 1, 5), LinkedArea(3, 0, 6)}),
                   areas({LinkedArea(3, 1, 7)})};
  const ky5::tWritten w = ky5::WriteLibrary(spec);
  EXPECT_TRUE(w.Ok()) << w.error;
  return w;
}

using LinkedRings = map_test::tLibraryTest;

TEST_F(LinkedRings, EveryAreaLinkedToTheItemsRecordGivesItsRings) {
  const ky5::tWritten w = RunwayLibrary();
  const auto lib = map_test::OpenAviation(w.bytes, 2);
  ASSERT_TRUE(lib->IsUsable());
  lib->fileId = 9;
  map_test::tMemoryLibraryFiles files;
  files.files[9] = w.bytes;
  tMapDrawEntry maps[2];
  maps[0].library = 2;
  maps[1].library = 5;  // another library's map: its links are not this record's

  struct tCase {
    int32_t definition, record, part;
    std::vector<int32_t> counts;  // each linked ring's vertices, in file order
  };
  const tCase cases[] = {{kRunwayKind, 3, 1, {4, 7}},
                         {kRunwayKind, 4, 1, {5}},
                         {kRunwayKind, 3, 0, {6}},
                         {kRunwayKind, 5, 1, {}},
                         // Not an area kind, and no kind at all.
                         {0, 3, 1, {}},
                         {9, 3, 1, {}}};
  for (const tCase& c : cases) {
    tAirportItem item;
    item.library = 2;
    item.definition = c.definition;
    item.link[0] = c.record;
    item.link[1] = c.part;
    CollectLinkedRings(*lib, maps, files, item);
    ASSERT_EQ(item.rings.Count(), static_cast<int32_t>(c.counts.size())) << c.record << " " << c.part;
    for (int32_t i = 0; i < item.rings.Count(); ++i) {
      ASSERT_EQ(item.rings[i].Count(), 1);
      EXPECT_EQ(item.rings[i].rings[0].count, c.counts[i]);
      EXPECT_EQ(item.rings[i].rings[0].positions[0], (tMercatorPos{500, 700}));
    }
    if (c.definition == kRunwayKind) {
      EXPECT_EQ(item.ringUnit, 4);
    }
  }
  // Only the map of the item's library was opened, once per area query.
  EXPECT_EQ(files.opened, 4);
}

}  // namespace
}  // namespace map_query_test
}  // namespace map
