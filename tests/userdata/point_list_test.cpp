/*
 * Exercises a list of positions with one connection bit per point, and the stream form of a run of
 * its points. ListOf turns literal points into a list, so most cases can compare whole lists with
 * Equals. The stream cases write a list, compare the result with bytes laid out by hand, and read
 * those bytes back into a second list. That second list has to be given its count first, because
 * reading fills points that exist and does not make room for them.
 */
#include "userdata/point_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "byte_builder.h"

namespace userdata_test {
namespace {

using namespace userdata;

struct tPoint {
  int32_t northing;
  int32_t easting;
  bool connected;
};

// SetCount has to come first: SetAt and SetConnected ignore an index outside the arrays. An empty
// vector fails the expectation, since a count of 0 is refused.
tPointList ListOf(const std::vector<tPoint>& points) {
  tPointList list;
  EXPECT_TRUE(list.SetCount(static_cast<int32_t>(points.size())));
  for (size_t i = 0; i < points.size(); ++i) {
    const int32_t k = static_cast<int32_t>(i);
    list.SetAt(k, {points[i].northing, points[i].easting});
    list.SetConnected(k, points[i].connected);
  }
  return list;
}

TEST(PointList, SetCountTakesOneTo9999Points) {
  const struct {
    int32_t n;
    bool taken;
  } cases[] = {{0, false}, {-1, false}, {10000, false}, {1, true}, {9999, true}};
  for (const auto& c : cases) {
    // Each case starts from a fresh list of two points, so a refused count can be seen to leave
    // count and capacity at 2.
    tPointList list = ListOf({{1, 2, true}, {3, 4, false}});
    EXPECT_EQ(list.SetCount(c.n), c.taken) << c.n;
    EXPECT_EQ(list.Count(), c.taken ? c.n : 2) << c.n;
    EXPECT_EQ(list.Capacity(), c.taken ? c.n : 2) << c.n;
  }
  tPointList list;
  ASSERT_TRUE(list.SetCount(9999));
  list.SetConnected(9998, true);  // the last bit of word 312, the 313th
  EXPECT_TRUE(list.IsConnected(9998));
}

TEST(PointList, SetCapacityKeepsTheCountAndBelowOneReleasesTheArrays) {
  tPointList list = ListOf({{1, 2, true}});
  ASSERT_TRUE(list.SetCapacity(200));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Capacity(), 200);
  // The count may grow in place up to the capacity, here 200, but not past it.
  EXPECT_TRUE(list.SetCountInPlace(200));
  EXPECT_FALSE(list.SetCountInPlace(201));
  ASSERT_TRUE(list.SetCapacity(0));
  EXPECT_EQ(list.Capacity(), 0);
  // Nothing outside the arrays is read or written.
  list.SetAt(0, {5, 5});
  list.SetConnected(0, true);
  EXPECT_FALSE(list.IsConnected(0));
  EXPECT_EQ(list.At(0), (tMercatorPos{0, 0}));
}

TEST(PointList, ConnectionBitsAreOnePerPointAcrossWords) {
  tPointList list;
  ASSERT_TRUE(list.SetCount(70));
  // Every bit gets a known value first, so the test does not depend on what SetCount leaves in
  // them.
  for (int32_t i = 0; i < 70; ++i) list.SetConnected(i, false);
  // 31 and 32, like 63 and 64, are neighbours on either side of a 32-bit word boundary.
  for (int32_t i : {0, 31, 32, 63, 64, 69}) list.SetConnected(i, true);
  for (int32_t i = 0; i < 70; ++i) {
    const bool set = i == 0 || i == 31 || i == 32 || i == 63 || i == 64 || i == 69;
    EXPECT_EQ(list.IsConnected(i), set) << i;
  }
  list.SetConnected(32, false);
  EXPECT_FALSE(list.IsConnected(32));
  EXPECT_TRUE(list.IsConnected(31));
  EXPECT_TRUE(list.IsConnected(63));
}

TEST(PointList, AssignedListsShareTheirArrays) {
  tPointList a = ListOf({{1, 1, false}, {2, 2, true}});
  tPointList b;
  b.Assign(a);
  tPointList c = a;
  a.SetAt(1, {7, 8});
  a.SetConnected(0, true);
  // Both Assign and the copy constructor share: the changes made through a after the copies show
  // up in b and c.
  for (const tPointList* other : {&b, &c}) {
    EXPECT_EQ(other->At(1), (tMercatorPos{7, 8}));
    EXPECT_TRUE(other->IsConnected(0));
    EXPECT_TRUE(other->Equals(a));
  }
}

TEST(PointList, EqualsComparesCountsPositionsAndBitsOfThePointsInUse) {
  const tPointList a = ListOf({{1, 1, false}, {2, 2, true}});
  // The other list is built separately, so equality has to come from the contents and not from
  // shared arrays.
  EXPECT_TRUE(a.Equals(ListOf({{1, 1, false}, {2, 2, true}})));
  EXPECT_FALSE(a.Equals(ListOf({{1, 1, false}, {2, 2, false}})));
  EXPECT_FALSE(a.Equals(ListOf({{1, 1, false}, {2, 3, true}})));
  EXPECT_FALSE(a.Equals(ListOf({{1, 1, false}})));
}

TEST(PointList, CopyRangeCopiesPositionsAndBitsAndRefusesRangesOutside) {
  const tPointList source = ListOf({{1, 1, false}, {2, 2, true}, {3, 3, false}, {4, 4, true}});
  tPointList target;
  ASSERT_TRUE(target.SetCount(5));
  for (int32_t i = 0; i < 5; ++i) target.SetConnected(i, true);
  // Source points 1 to 3 land on target points 2 to 4. All target bits were set before, so the
  // clear bit at 3 shows that clear bits are copied too.
  ASSERT_TRUE(target.CopyRange(2, source, 1, 3));
  EXPECT_EQ(target.At(2), (tMercatorPos{2, 2}));
  EXPECT_EQ(target.At(4), (tMercatorPos{4, 4}));
  EXPECT_TRUE(target.IsConnected(2));
  EXPECT_FALSE(target.IsConnected(3));
  EXPECT_TRUE(target.IsConnected(1));

  // Refused in turn: 3 + 3 passes the target's 5 points, 2 + 3 passes the source's 4, and -1 lies
  // before the start. Nothing is written, not even the part that would fit.
  EXPECT_FALSE(target.CopyRange(3, source, 0, 3));
  EXPECT_FALSE(target.CopyRange(0, source, 2, 3));
  EXPECT_FALSE(target.CopyRange(-1, source, 0, 1));
  EXPECT_EQ(target.At(3), (tMercatorPos{3, 3}));

  // Within one list, both ways.
  tPointList own = ListOf({{0, 0, true}, {1, 1, false}, {2, 2, true}, {3, 3, false}});
  // The ranges overlap. Copying upwards from the front would overwrite point 1 before it is read
  // and spread point 0 through the list; the move down below needs the opposite order.
  ASSERT_TRUE(own.CopyRange(1, own, 0, 3));
  EXPECT_TRUE(own.Equals(ListOf({{0, 0, true}, {0, 0, true}, {1, 1, false}, {2, 2, true}})));
  ASSERT_TRUE(own.CopyRange(0, own, 1, 3));
  EXPECT_TRUE(own.Equals(ListOf({{0, 0, true}, {1, 1, false}, {2, 2, true}, {2, 2, true}})));
}

// The stream form of a run of points, against bytes laid out by hand.
struct tItemsCase {
  const char* what;
  std::vector<tPoint> points;
  tBytes items;
};

TEST(PointItems, DeltasWhereSmallAndJoinedEscapesElsewhere) {
  // An escape takes 12 bytes: -32768, the joined flag, then northing and easting in full. A delta
  // takes 4 and has the easting step first: from (10, 20) to (15, 18) it is -2, 5. A northing step
  // of -32768 is escaped as well, as from 32767 to -1. In the wrap case the plain easting step is
  // -39940640, and one world width of 39940650 added to it gives 10.
  const tItemsCase cases[] = {
      {"the first point is always an escape, joined or not",
       {{10, 20, true}, {15, 18, true}},
       tByteBuilder().I16(-32768).I16(1).I32(10).I32(20).I16(-2).I16(5)},
      {"a new line starts with an escape",
       {{10, 20, false}, {11, 21, false}},
       tByteBuilder().I16(-32768).I16(0).I32(10).I32(20).I16(-32768).I16(0).I32(11).I32(21)},
      {"40000 m apart in easting",
       {{0, 0, false}, {0, 40000, true}},
       tByteBuilder().I16(-32768).I16(0).I32(0).I32(0).I16(-32768).I16(1).I32(0).I32(40000)},
      {"32767 is a delta, -32768 never is",
       {{0, 0, false}, {32767, -32767, true}, {-1, -32767, true}},
       tByteBuilder().I16(-32768).I16(0).I32(0).I32(0).I16(-32767).I16(32767)
           .I16(-32768).I16(1).I32(-1).I32(-32767)},
      {"across the easting wrap the step is small",
       {{5, 19970320, false}, {6, -19970320, true}},
       tByteBuilder().I16(-32768).I16(0).I32(5).I32(19970320).I16(10).I16(1)},
  };
  for (const tItemsCase& c : cases) {
    SCOPED_TRACE(c.what);
    const tPointList list = ListOf(c.points);
    const tBytes bytes = Written([&](tStream& s) { EXPECT_TRUE(WritePointItems(s, list, 0, list.Count())); });
    EXPECT_EQ(bytes, c.items);

    tPointList back;
    ASSERT_TRUE(back.SetCount(list.Count()));
    tReadStream in(bytes);
    EXPECT_TRUE(ReadPointItems(*in, back, 0, list.Count()));
    EXPECT_EQ(in.Left(), 0);
    EXPECT_TRUE(back.Equals(list));
    // Writing what was read gives the same bytes, so a list can pass through the stream again and
    // again unchanged.
    EXPECT_EQ(Written([&](tStream& s) { WritePointItems(s, back, 0, back.Count()); }), bytes);
  }
}

TEST(PointItems, ReadingStopsAtAShortRecordOrAListTooSmall) {
  const tBytes two = tByteBuilder().I16(-32768).I16(1).I32(10).I32(20).I16(3).I16(4);
  tPointList list;
  ASSERT_TRUE(list.SetCount(3));
  {
    tReadStream in(two);
    EXPECT_FALSE(ReadPointItems(*in, list, 0, 3));
    // Points read before the data ran out stay in the list: 10 + 4 and 20 + 3.
    EXPECT_EQ(list.At(1), (tMercatorPos{14, 23}));
  }
  {
    // Ten bytes cut the escape's 12 short, inside the easting.
    tReadStream in(tBytes(two.begin(), two.begin() + 10));
    EXPECT_FALSE(ReadPointItems(*in, list, 0, 1));
  }
  {
    tReadStream in(two);
    // Points 2 and 3 do not fit a list of three, and the call fails before it takes a byte from
    // the stream.
    EXPECT_FALSE(ReadPointItems(*in, list, 2, 2));
    EXPECT_EQ(in.Left(), static_cast<int32_t>(two.size()));
  }
}

TEST(PointItems, DeltasFromExtremePositionsWrapAs32BitValues) {
  // An escape far outside the world followed by deltas: the easting is
  // brought back by one world width, the northing wraps in 32 bits.
  const tBytes items = tByteBuilder().I16(-32768).I16(1).I32(2147483647).I32(2147483647).I16(1).I16(1);
  tPointList list;
  ASSERT_TRUE(list.SetCount(2));
  tReadStream in(items);
  ASSERT_TRUE(ReadPointItems(*in, list, 0, 2));
  EXPECT_EQ(list.At(1).northing, INT32_MIN);
  // The sum 2147483648 does not fit 32 bits, so the world width has to come off before the easting
  // is stored.
  EXPECT_EQ(list.At(1).easting, 2147483648LL - kWorldWidth);
}

}  // namespace
}  // namespace userdata_test
