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

}  // namespace
}  // namespace map_query_test
}  // namespace map
