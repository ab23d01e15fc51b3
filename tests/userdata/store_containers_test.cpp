/*
 * Checks the in-memory building blocks of the record store one by one: a bit set, a vector of
 * plain values, a vector and a list that share ownership of their elements, the loading of a
 * stream, and the defaults of new entries. The ownership tests use element types that raise a
 * global counter when constructed and lower it when destroyed, so a leaked or early release shows
 * as a wrong number. Each such test zeroes its counter first and keeps the container in an inner
 * scope, so the last check runs after the container's destructor. Small helpers copy a container
 * into a standard vector or string for comparison.
 */
#include "userdata/store_containers.h"

#include "userdata/store_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace userdata_test {
namespace {

using namespace userdata;

TEST(BitSet, FindFirstClearSkipsFullWords) {
  const struct {
    const char* what;
    int32_t size;
    int32_t setFrom;
    int32_t setTo;  // exclusive
    int32_t firstClear;
  } cases[] = {
      {"none set", 1000, 0, 0, 0},
      {"the first word full", 1000, 0, 32, 32},
      {"all set", 1000, 0, 1000, 1000},
      {"all but the last", 1000, 0, 999, 999},
      {"a gap after a full word", 70, 0, 33, 33},
      {"set beyond the start", 40, 1, 40, 0},
      {"exactly one word, full", 32, 0, 32, 32},
      {"no bits", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    tBitSet bits(c.size);
    for (int32_t i = c.setFrom; i < c.setTo; ++i) bits.Set(i);
    EXPECT_EQ(bits.FindFirstClear(), c.firstClear) << c.what;
  }
  tBitSet bits(10);
  // Valid indexes for ten bits are 0 to 9. Setting one outside that range must change nothing, and
  // reading it gives false.
  bits.Set(10);
  bits.Set(-1);
  EXPECT_FALSE(bits.IsSet(10));
  EXPECT_EQ(bits.FindFirstClear(), 0);
}

std::vector<int32_t> Elements(const tIntVector& v) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < v.Count(); ++i) out.push_back(v.Get(i));
  return out;
}

TEST(ValueVector, StoringBeyondTheCountGrowsByHalfPlusTwo) {
  const struct {
    int32_t index;
    int32_t capacity;
    // Capacity grows only when the index doesn't fit, to index + index / 2 + 2: 10 + 5 + 2 = 17,
    // later 17 + 8 + 2 = 27. Index 16 still fits in 17. The count is the highest index stored so
    // far plus one.
    int32_t count;
  } steps[] = {{10, 17, 11}, {3, 17, 11}, {16, 17, 17}, {17, 27, 18}, {0, 27, 18}};
  // One vector goes through all the steps, so each row depends on those before it and their order
  // matters.
  tShortVector v;
  for (const auto& s : steps) {
    ASSERT_TRUE(v.SetAt(s.index, static_cast<int16_t>(s.index + 100)));
    EXPECT_EQ(v.Capacity(), s.capacity) << s.index;
    EXPECT_EQ(v.Count(), s.count) << s.index;
  }
  // The value stored first has survived the growth from 17 to 27, and a slot that was skipped over
  // reads as zero.
  EXPECT_EQ(v.Get(10), 110);
  EXPECT_EQ(v.Get(5), 0);
  EXPECT_FALSE(v.SetAt(-1, 1));
  EXPECT_EQ(v.At(-1), nullptr);
}

TEST(ValueVector, AscendingInsertRemoveAndShrink) {
  tIntVector v;
  // A duplicate is kept as a second element, and the result is the position taken, so it is not
  // negative on success.
  for (int32_t x : {9, 2, 5, 7, 0, 5}) EXPECT_GE(v.InsertAscending(x), 0);
  EXPECT_EQ(Elements(v), (std::vector<int32_t>{0, 2, 5, 5, 7, 9}));
  // The lower bound is the first position whose value is not below the argument: 2 for the first
  // of the two fives, and the count, 6, when all values are smaller.
  EXPECT_EQ(v.LowerBound(5), 2);
  EXPECT_EQ(v.LowerBound(10), 6);
  EXPECT_EQ(v.Find(7), 4);
  EXPECT_EQ(v.Find(8), -1);
  v.RemoveAt(0);
  // Positions shift after each removal: once 0 is gone, index 4 holds the 9. Index 9 is then out
  // of range and is ignored.
  v.RemoveAt(4);
  v.RemoveAt(9);
  EXPECT_EQ(Elements(v), (std::vector<int32_t>{2, 5, 5, 7}));

  ASSERT_TRUE(v.Reserve(40));
  v.ShrinkIfSparse();  // 4 * 2 + 1 < 40: down to 4 + 2 + 1
  EXPECT_EQ(v.Capacity(), 7);
  v.ShrinkIfSparse();  // 9 is not below 7
  EXPECT_EQ(v.Capacity(), 7);
  EXPECT_EQ(Elements(v), (std::vector<int32_t>{2, 5, 5, 7}));
  // Reserving less than the count succeeds and cuts the elements that no longer fit.
  ASSERT_TRUE(v.Reserve(2));
  EXPECT_EQ(Elements(v), (std::vector<int32_t>{2, 5}));
  v.Clear();
  EXPECT_EQ(v.Count(), 0);
  EXPECT_EQ(v.Capacity(), 0);
  // Insertion is allowed up to the count and leaves no gap, unlike SetAt: in an empty vector only
  // position 0 works.
  EXPECT_FALSE(v.InsertAt(1, 3));
  EXPECT_TRUE(v.InsertAt(0, 3));
}

// Entries that count themselves, to see every reference released.
int gLiveEntries = 0;
struct tCountedEntry {
  explicit tCountedEntry(int v) : value(v) { ++gLiveEntries; }
  ~tCountedEntry() { --gLiveEntries; }
  int value;
};

// An empty slot shows as -1, which keeps it apart from the values the tests store.
std::vector<int> Values(const tSharedVector<tCountedEntry>& v) {
  std::vector<int> out;
  for (int32_t i = 0; i < v.Count(); ++i) out.push_back(v.Get(i) ? v.Get(i)->value : -1);
  return out;
}

TEST(SharedVector, RemovingMovesTheLastIntoThePlaceAndReleases) {
  gLiveEntries = 0;
  {
    tSharedVector<tCountedEntry> icons;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(icons.SetAt(i, HeapNew<tCountedEntry>(i)));
    EXPECT_EQ(gLiveEntries, 3);
    // The last element fills the hole, so {0, 1, 2} becomes {2, 1}. Order is not kept, and an
    // index remembered for the last element is no longer right.
    icons.RemoveMovingLast(0);
    EXPECT_EQ(Values(icons), (std::vector<int>{2, 1}));
    EXPECT_EQ(gLiveEntries, 2);
    // Here the removed element is itself the last, so nothing is left to move and it must simply
    // be released.
    icons.RemoveMovingLast(1);
    EXPECT_EQ(Values(icons), (std::vector<int>{2}));
    EXPECT_EQ(gLiveEntries, 1);
    icons.RemoveMovingLast(5);
    EXPECT_EQ(gLiveEntries, 1);
  }
  EXPECT_EQ(gLiveEntries, 0);
}

TEST(SharedVector, SlotsGrowEmptyAndReplacingReleasesTheOld) {
  gLiveEntries = 0;
  {
    tSharedVector<tCountedEntry> table;
    ASSERT_TRUE(table.SetAt(10, HeapNew<tCountedEntry>(10)));
    EXPECT_EQ(table.Count(), 11);
    EXPECT_EQ(table.Capacity(), 17);
    EXPECT_EQ(table.Get(3), nullptr);
    // A second reference is made from the plain pointer and joins the one the table holds, so
    // replacing the slot can't destroy the entry yet.
    tShared<tCountedEntry> held(table.Get(10));
    ASSERT_TRUE(table.SetAt(10, HeapNew<tCountedEntry>(11)));
    EXPECT_EQ(gLiveEntries, 2);  // the old one is still held here
    held.Reset();
    EXPECT_EQ(gLiveEntries, 1);
    ASSERT_TRUE(table.SetAt(10, nullptr));
    EXPECT_EQ(gLiveEntries, 0);
    ASSERT_TRUE(table.SetAt(2, HeapNew<tCountedEntry>(2)));
    ASSERT_TRUE(table.Reserve(2));  // cuts element 2
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(gLiveEntries, 0);
    ASSERT_TRUE(table.SetAt(1, HeapNew<tCountedEntry>(1)));
    table.Clear();
    EXPECT_EQ(gLiveEntries, 0);
  }
}

int gLiveNodes = 0;
// The links and the reference type come from the base class, so a node carries its own neighbours.
struct tNode : tListNode<tNode> {
  explicit tNode(char n) : name(n) { ++gLiveNodes; }
  ~tNode() { --gLiveNodes; }
  char name;
};

// Passing null to Next gives the first node, which lets one call both start and continue the walk.
std::string Forward(const tSharedList<tNode>& list) {
  std::string s;
  for (tNode* n = list.Next(nullptr); n; n = list.Next(n)) s += n->name;
  return s;
}
// Follows the backward links from the end, so comparing both directions catches a link mended on
// one side only.
std::string Backward(const tSharedList<tNode>& list) {
  std::string s;
  for (tNode* n = list.Last(); n; n = n->Previous()) s += n->name;
  return s;
}

TEST(SharedList, InsertRemoveAndClearReleaseEveryNode) {
  gLiveNodes = 0;
  {
    tSharedList<tNode> list;
    tNode* b = HeapNew<tNode>('b');
    // A null position appends at the end. The calls build b, bd, abd and then abcd, the last by
    // inserting before the final node.
    list.InsertBefore(b, nullptr);
    list.InsertBefore(HeapNew<tNode>('d'), nullptr);
    list.InsertBefore(HeapNew<tNode>('a'), b);
    list.InsertBefore(HeapNew<tNode>('c'), list.Last());
    EXPECT_EQ(Forward(list), "abcd");
    EXPECT_EQ(Backward(list), "dcba");
    EXPECT_EQ(list.Count(), 4);

    list.Remove(list.First());
    list.Remove(list.Last());
    EXPECT_EQ(Forward(list), "bc");
    EXPECT_EQ(Backward(list), "cb");
    EXPECT_EQ(gLiveNodes, 2);
    // The plain pointer b is valid until here only because the list still owns the node; after
    // this call it must not be used.
    list.Remove(b);
    EXPECT_EQ(Forward(list), "c");
    EXPECT_EQ(list.First(), list.Last());
    list.Remove(list.First());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(gLiveNodes, 0);

    for (char c = 'a'; c <= 'z'; ++c) list.InsertBefore(HeapNew<tNode>(c), nullptr);
    // Holds 'b', a node from the middle with neighbours on both sides. Clear must cut its links,
    // or the survivor would point at destroyed nodes.
    tNode::tRef kept(list.First()->Next());
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(gLiveNodes, 1);  // the one still held here
    EXPECT_EQ(kept->Next(), nullptr);
    EXPECT_EQ(kept->Previous(), nullptr);
    kept.Reset();
    EXPECT_EQ(gLiveNodes, 0);

    // These nodes are left for the list's destructor, so that path is tested as well as Clear.
    for (int i = 0; i < 20000; ++i) list.InsertBefore(HeapNew<tNode>('x'), nullptr);
  }
  // A long list goes without a chain of releases as deep as the list.
  EXPECT_EQ(gLiveNodes, 0);
}

TEST(StreamContents, AStoredPayloadBecomesReadableFromTheStart) {
  const uint8_t payload[] = {1, 2, 3, 4, 5};
  tMemoryStream stream;
  // Earlier content must be replaced, not appended to: the size afterwards is 5, the payload
  // alone.
  stream.WriteInt(77);
  ASSERT_TRUE(SetStreamContents(stream, payload, 5));
  EXPECT_EQ(stream.WritePosition(), 5);
  EXPECT_EQ(stream.Size(), 5);
  uint8_t bytes[6] = {};
  // Asks for one byte more than there is: the five stored bytes arrive, the last stays zero and
  // the stream reports the overrun.
  stream.Read(bytes, 6);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0}));
  EXPECT_TRUE(stream.ReadPastEnd());
  // A length of zero is a valid payload and leaves the stream empty.
  ASSERT_TRUE(SetStreamContents(stream, payload, 0));
  EXPECT_EQ(stream.Size(), 0);
}

// What the entry constructors leave: never stored, no list position, and
// the defaults a new item shows.
TEST(StoreEntries, NewEntriesAreUnstoredWithTheirDefaults) {
  // A const object without an initialiser compiles only if its type supplies a constructor or
  // member defaults, so these declarations also guard against dropping them.
  const tWaypointEntry waypoint;
  EXPECT_TRUE(waypoint.waypoint.name.IsEmpty() && waypoint.waypoint.comment.IsEmpty());
  EXPECT_EQ(waypoint.record.offset, -1);

  const tRouteEntry route;
  EXPECT_TRUE(route.name.IsEmpty());
  EXPECT_EQ(route.reversed + route.pointCount + route.flagWord + route.temporary + route.record.stored, 0);
  EXPECT_EQ(route.record.offset, -1);

  const tTrailEntry trail;
  EXPECT_EQ(trail.colour, 0xFFFF);
  EXPECT_EQ(trail.style + trail.maxPoints + trail.nextBlockId + trail.dropped + trail.blockCount, 0);
  EXPECT_EQ(trail.shown, 1);
  // An offset of -1 goes together with IsStored being false, here and in the window layout below.
  EXPECT_FALSE(trail.header.IsStored());
  EXPECT_EQ(trail.header.offset, -1);
  for (const auto& block : trail.blocks) EXPECT_FALSE(block);

  const tWindowLayout layout;
  EXPECT_EQ(layout.listPosition, -1);
  EXPECT_EQ(layout.selectedWindow, -1);
  EXPECT_EQ(layout.windowCount, 0);
  EXPECT_EQ(layout.tag, -1);
  EXPECT_EQ(layout.record.offset, -1);
  EXPECT_FALSE(layout.record.IsStored());
  for (const auto& window : layout.windows) EXPECT_FALSE(window);

  const tLayoutGroup group;
  EXPECT_EQ(group.listPosition, -1);
  EXPECT_EQ(group.currentLayout, kNoLayout);
  EXPECT_EQ(group.layoutCount + group.layouts.Count() + group.layoutOrder.Count(), 0);
  EXPECT_EQ(group.tag, -1);
  EXPECT_EQ(group.record.offset, -1);
}

}  // namespace
}  // namespace userdata_test
