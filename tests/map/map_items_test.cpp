// Map items held by handles, the copy rule of the records inside them, and
// the growable arrays. Leaks and double releases show under the sanitizers.
#include "map/map_items.h"

#include <gtest/gtest.h>

#include <vector>

#include "ky5_fixture.h"

namespace map {
namespace {

using map_test::Text;
using map_test::Utf8;

// The holders of a shared block (its count word is -1 - holders).
int32_t Holders(const void* block) {
  // The word goes down as holders are added: -2 reads as 1 holder and -5 as 4.
  return -1 - *SharedCountWord(block);
}

// The handle takes over the raw item, so callers pass a fresh one and don't delete it. Reset
// answers 0 on success. The check is EXPECT because ASSERT can't be used in a function that
// returns a value.
tHandle Hold(tMapItem* item) {
  tHandle h;
  EXPECT_EQ(h.Reset(item), 0);
  return h;
}

// The returned array is its block's sole holder once the local is gone, so the counts in the tests
// start from 1.
tKy5Array<tMercatorPos> Positions(int32_t n) {
  tKy5Array<tMercatorPos> a;
  EXPECT_TRUE(a.Allocate(n));
  return a;
}

TEST(MapItems, EveryKindIsMadeWithItsDefaults) {
  struct tCase {
    tMapItem* item;
    int32_t kind;
  };
  const tCase cases[] = {
      {new tMapItem, 0},          {new tPlaceItem, 1},       {new tLineItem, 2},
      {new tAreaItem, 3},         {new tChartImageItem, 4},  {new tChartObjectItem, 5},
      {new tChartSharedItem, 6},  {new tMapPointItem, 8},    {new tAirportItem, 9},
      {new tStationItem, 10},     {new tChartPointItem(1), 11},
  };
  for (const tCase& c : cases) {
    // The handle lives for one pass, so the item is released before the next case starts.
    tHandle h = Hold(c.item);
    EXPECT_EQ(MapItemKind(h), c.kind);
    const tMapItem* item = MapItemOf(h);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->subtype, 0);
    EXPECT_TRUE(item->name.IsEmpty() && item->sourceName.IsEmpty() && item->sourceText.IsEmpty());
  }
  // An empty handle gives kind 0, the same as a plain tMapItem. The null item pointer is what
  // tells the two apart.
  EXPECT_EQ(MapItemKind(tHandle()), 0);
  EXPECT_EQ(MapItemOf(tHandle()), nullptr);

  tPlaceItem place;
  EXPECT_EQ(place.pointSymbol.icon, 0xFFFF);
  EXPECT_EQ(place.hasSecondLabel, 0);
  tLineItem line;
  EXPECT_EQ(line.style.colour, 255);
  EXPECT_EQ(line.shape.count, 0);
  tAreaItem area;
  EXPECT_EQ(area.style.fill, 255);
  EXPECT_EQ(area.style.border.colour, 255);
  EXPECT_EQ(area.style.pattern, -1);
  EXPECT_EQ(area.rings.Count(), 0);
  tAirportItem airport;
  EXPECT_EQ(airport.areaStyle.fill, 255);
  EXPECT_EQ(airport.areaStyle.border.colour, 255);
  EXPECT_EQ(airport.areaStyle.pattern, -1);
  EXPECT_EQ(airport.rings.Count(), 0);
  EXPECT_EQ(airport.details.runways.Count(), 0);
  tChartPointItem current(0);
  EXPECT_EQ(current.origin, 0);
  EXPECT_EQ(current.current.valid, 0);
  tStationItem station;
  EXPECT_EQ(station.now.valid, 0);
  EXPECT_EQ(station.lowest.height, 0.0f);
}

TEST(MapItems, AirportItemsOfClassOneToFiveAreDrawnAsPoints) {
  tAirportItem item;
  // The values lie on both sides of each limit: 0 and 6 are just outside, 1 and 5 just inside.
  // int{c} makes a failure print a number, as a uint8_t would be streamed as a character.
  for (uint8_t c : {0, 1, 5, 6, 7}) {
    item.aviationClass = c;
    EXPECT_EQ(item.IsDrawnAsPoint(), c >= 1 && c <= 5) << int{c};
  }
}

TEST(MapItems, SharedItemsReleaseTheirMembersOnceWithTheLastReference) {
  // These three stay outside the inner block and keep one reference each, so the counts can still
  // be read after the items are gone.
  tSharedPtr member(AllocArrayBlock(4, 1));
  tKy5Array<tMercatorPos> positions = Positions(3);
  tKy5Array<tRunway> runways;
  ASSERT_TRUE(runways.Allocate(2));
  {
    auto* chart = new tChartSharedItem;
    chart->member = member;
    auto* line = new tLineItem;
    line->name = Text("Main street");
    line->shape.count = 3;
    line->shape.positions = positions;
    auto* airport = new tAirportItem;
    airport->details.name = Text("Field");
    airport->details.runways = runways;
    airport->runwayText = Text("4000 ft");
    tRingList ring;
    ring.prototype.positions = positions;
    // Append stores a copy, which takes its own reference to the positions, while the local ring
    // keeps its reference until the block ends.
    ASSERT_TRUE(airport->rings.Append(ring));

    std::vector<tHandle> list = {Hold(chart), Hold(line), Hold(airport)};
    // Copying the vector copies handles, not items. Each item's count rises to 2, while the arrays
    // inside the items gain no holder.
    std::vector<tHandle> copy = list;
    EXPECT_EQ(list[0].Count(), 2);
    EXPECT_EQ(Holders(member.Get()), 2);
    EXPECT_EQ(Holders(positions.At(0)), 4);  // the test, the line, the ring and its copy
    EXPECT_EQ(Holders(runways.At(0)), 2);
    // This drops one of the two references to each item. The items live on through the copy, so
    // their members must still be held.
    list.clear();
    EXPECT_EQ(Holders(member.Get()), 2);
    EXPECT_EQ(Utf8(static_cast<const tLineItem*>(MapItemOf(copy[1]))->name), "Main street");
  }
  // The copied handles and the local ring are gone here, leaving the test's own references. A
  // missed release would show as a count above 1.
  EXPECT_EQ(Holders(member.Get()), 1);
  EXPECT_EQ(Holders(positions.At(0)), 1);
  EXPECT_EQ(Holders(runways.At(0)), 1);
}

// ---- the copy rule ----------------------------------------------------------------------

TEST(MapItems, RecordsCopyStringsAndShareArraysKeepingCountsOnSelfAssignment) {
  tFeatureShape shape;
  shape.count = 2;
  shape.unit = 5;
  shape.positions = Positions(2);
  const void* block = shape.positions.At(0);
  tFeatureShape& same = shape;
  // With a single holder, releasing the old block before sharing the new one would free the very
  // block being assigned.
  shape = same;
  EXPECT_EQ(Holders(block), 1);
  tFeatureShape other(shape);
  EXPECT_EQ(Holders(block), 2);
  // One reference is given up and one taken on the same block, so the count must stay at 2.
  other = shape;  // both hold the block already
  EXPECT_EQ(Holders(block), 2);
  EXPECT_EQ(other.unit, 5);

  tRingList rings;
  ASSERT_TRUE(rings.rings.Allocate(2));
  rings.prototype = shape;
  const tRingList& sameRings = rings;
  rings = sameRings;
  EXPECT_EQ(Holders(rings.rings.At(0)), 1);
  // The three holders are shape, other and the prototype inside rings; copying rings below adds
  // the fourth.
  EXPECT_EQ(Holders(block), 3);
  tRingList copy = rings;
  EXPECT_EQ(Holders(rings.rings.At(0)), 2);
  EXPECT_EQ(Holders(block), 4);

  tAirportDetails details;
  details.name = Text("Field");
  ASSERT_TRUE(details.frequencies.Allocate(1));
  details.frequencies[0] = Text("118.1");
  const tAirportDetails& sameDetails = details;
  details = sameDetails;
  EXPECT_EQ(Holders(details.frequencies.At(0)), 1);
  tAirportDetails shown;
  shown = details;
  EXPECT_EQ(Holders(details.frequencies.At(0)), 2);
  // The second assignment replaces a reference to the same block, so the count must not climb to
  // 3.
  shown = details;
  EXPECT_EQ(Holders(details.frequencies.At(0)), 2);
  // The name is a copy of its own; the lines are the same.
  details.name = Text("Other");
  EXPECT_EQ(Utf8(shown.name), "Field");
  EXPECT_EQ(shown.frequencies.At(0), details.frequencies.At(0));

  tLineFeature line;
  line.label = Text("A1");
  ASSERT_TRUE(line.styles.Allocate(1));
  const tLineFeature& sameLine = line;
  line = sameLine;
  EXPECT_EQ(Holders(line.styles.At(0)), 1);
  tLineFeature work = line;
  EXPECT_EQ(Holders(line.styles.At(0)), 2);
  EXPECT_EQ(Utf8(work.label), "A1");
}

// ---- growable arrays --------------------------------------------------------------------

TEST(MapItems, GrowableArraysGrowByHalfPlusOneAndWritesPastTheEnd) {
  struct tCase {
    const char* what;
    int32_t appends;      // first appended
    int32_t writeAt;      // then written at (-1: none)
    int32_t capacity;
    int32_t count;
  };
  // An append to a full array grows from its capacity c to c + c/2 + 1, giving 1, 2, 4, 7. A write
  // past the capacity grows from the count it needs: index 4 needs 5, so 5 + 2 + 1 = 8. A write
  // within the capacity leaves it alone and raises the count only when the index lies beyond it.
  const tCase cases[] = {
      {"one append to an empty array", 1, -1, 1, 1},
      {"two appends", 2, -1, 2, 2},
      {"three appends", 3, -1, 4, 3},
      {"five appends", 5, -1, 7, 5},
      {"write at 4 with capacity 2", 2, 4, 8, 5},
      {"write inside the capacity", 3, 3, 4, 4},
      {"write inside the count", 3, 1, 4, 3},
  };
  for (const tCase& c : cases) {
    tGrowableArray<int32_t> a;
    for (int32_t i = 0; i < c.appends; ++i) ASSERT_TRUE(a.Append(i * 10));
    if (c.writeAt >= 0) {
      ASSERT_TRUE(a.WriteAt(c.writeAt, 99));
    }
    EXPECT_EQ(a.Capacity(), c.capacity) << c.what;
    EXPECT_EQ(a.Count(), c.count) << c.what;
    for (int32_t i = 0; i < c.appends; ++i) {
      // The written index may replace an appended value, as index 1 does in the last case, so it
      // is checked separately below.
      if (i != c.writeAt) {
        EXPECT_EQ(a[i], i * 10) << c.what;
      }
    }
    if (c.writeAt >= 0) {
      EXPECT_EQ(a[c.writeAt], 99) << c.what;
    }
  }
}

TEST(MapItems, GrowingRingListsKeepsTheirSharedArrays) {
  tKy5Array<tMercatorPos> positions = Positions(4);
  tGrowableArray<tRingList> rings;
  for (int32_t i = 0; i < 3; ++i) {
    tRingList ring;
    ring.prototype.count = i;
    ring.prototype.positions = positions;
    ASSERT_TRUE(rings.Append(ring));
  }
  // The appended copies' references are gone; the array holds one each.
  EXPECT_EQ(Holders(positions.At(0)), 4);
  // Index 6 needs 7 elements and the capacity is 4, so it becomes 7 + 3 + 1 = 11. The move to the
  // larger block must leave the three rings' references balanced, and the added elements hold no
  // positions, so the count stays at 4.
  ASSERT_TRUE(rings.WriteAt(6, tRingList{}));
  EXPECT_EQ(rings.Capacity(), 11);
  EXPECT_EQ(rings.Count(), 7);
  EXPECT_EQ(rings[2].prototype.count, 2);
  EXPECT_EQ(Holders(positions.At(0)), 4);
  // Clear must release what the elements hold, not just reset the count: the holders fall from 4
  // to the test's own 1.
  rings.Clear();
  EXPECT_EQ(Holders(positions.At(0)), 1);
}

}  // namespace
}  // namespace map
