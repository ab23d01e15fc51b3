// The search records: their stream forms byte for byte, the index orders,
// and the copy rules of rows and lists (rows shared by lists, strings copied
// and handles counted by rows, every row destroyed once by the last holder).
#include "search/search_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/heap.h"
#include "kernel/stream.h"

namespace search {
namespace {

using tBytes = std::vector<uint8_t>;

tString T(const char* text) {
  return tString::FromText(text);
}

tFindEntry Entry(const char* name, const char* second, int32_t a, int32_t b) {
  return tFindEntry{T(name), T(second), a, b};
}

tNameQuad Quad(const char* t1, const char* t2, const char* t3, const char* t4) {
  return tNameQuad{T(t1), T(t2), T(t3), T(t4)};
}

// Runs a writer on an empty memory stream and returns the bytes it left. If nothing was written,
// an empty vector is returned without touching the buffer.
template <class Write>
tBytes Written(Write write) {
  tMemoryStream s;
  write(s);
  return s.WritePosition() ? tBytes(s.Buffer(), s.Buffer() + s.WritePosition()) : tBytes();
}

// A memory stream holding just the bytes, read from their start.
struct tReading {
  explicit tReading(const tBytes& bytes) {
    const auto n = static_cast<int32_t>(bytes.size());
    // Room has to be made before the copy, which goes straight into the buffer. The stream does
    // not notice such a copy, so the write position is set by hand; without it there would be
    // nothing to read.
    s.Grow(n);
    // An empty vector may give a null data pointer, which memcpy must not be handed even for zero
    // bytes.
    if (n > 0) std::memcpy(s.Buffer(), bytes.data(), bytes.size());
    s.SetWritePosition(n);
  }
  // Zero after a read shows that the reader took the whole form; a positive number is what it left
  // behind.
  int32_t Left() const { return s.WritePosition() - s.ReadPosition(); }
  tMemoryStream s;
};

// ---- stream forms -------------------------------------------------------------

TEST(FindEntryStream, NameSecondTextAndTheLowBytesOfAAndB) {
  // A text is a four-byte count, low byte first, then its characters without a terminator. The
  // empty second text is thus four zero bytes, and a and b follow with one byte each.
  const tBytes golden{0x04, 0, 0, 0, 'M', 'A', 'I', 'N', 0, 0, 0, 0, 0x01, 0x02};
  EXPECT_EQ(Written([](tStream& s) { WriteFindEntry(s, Entry("MAIN", "", 1, 2)); }), golden);

  tReading in(golden);
  // The old values differ from the stored ones in every member, so a member the reader failed to
  // replace would show.
  tFindEntry back = Entry("old", "old", 9, 9);
  ReadFindEntry(in.s, back);
  EXPECT_TRUE(back == Entry("MAIN", "", 1, 2));
  EXPECT_EQ(in.Left(), 0);
}

TEST(FindEntryStream, AAndBComeBackAsOneByteZeroExtended) {
  const struct {
    int32_t a, b;
    int32_t backA, backB;
  } cases[] = {{300, -1, 44, 255}, {255, 256, 255, 0}, {-128, 127, 128, 127}, {0, 0, 0, 0}};
  // 300 is 0x12C, and its low byte 0x2C is 44; -1 gives 255, 256 gives 0 and -128 gives 128.
  // Values from 0 to 255 are thus the ones that survive a round trip.
  for (const auto& c : cases) {
    const tBytes bytes = Written([&](tStream& s) { WriteFindEntry(s, Entry("X", "Y", c.a, c.b)); });
    // Two texts of one character with their counts, then the two number bytes: 12 bytes, however
    // large a and b are.
    ASSERT_EQ(bytes.size(), 4u + 1 + 4 + 1 + 2) << c.a;
    tReading in(bytes);
    tFindEntry back;
    ReadFindEntry(in.s, back);
    EXPECT_EQ(back.a, c.backA) << c.a;
    EXPECT_EQ(back.b, c.backB) << c.b;
  }
}

// A bad string count reads as an empty string; what follows is read from
// just after the count.
TEST(FindEntryStream, ACountOutsideTheLimitsReadsAsAnEmptyName) {
  const uint8_t counts[][4] = {{0x01, 0x04, 0, 0},  // 1025
                               {0, 0, 0, 0},
                               {0xFF, 0xFF, 0xFF, 0xFF}};
  for (const auto& count : counts) {
    tBytes bytes(count, count + 4);
    // With the name's count refused, the next four bytes are the second text's count of 2, so XY,
    // 7 and 8 must follow. The int{} around the letters gives the list a single element type,
    // which the loop needs to deduce it.
    for (uint8_t b : {2, 0, 0, 0, int{'X'}, int{'Y'}, 7, 8})
      bytes.push_back(static_cast<uint8_t>(b));
    tReading in(bytes);
    tFindEntry back = Entry("old", "", 0, 0);
    ReadFindEntry(in.s, back);
    EXPECT_TRUE(back == Entry("", "XY", 7, 8)) << back.name.ToUtf8() << "/" << back.second.ToUtf8();
    EXPECT_EQ(in.Left(), 0);
  }
  // A count of exactly 1024 is a text.
  tBytes longest{0x00, 0x04, 0, 0};
  // The count bytes 0x00, 0x04 are 1024, and the resize appends as many letters. That a and b come
  // back as 1 and 2 proves that exactly this many were taken, neither one more nor one less.
  longest.resize(4 + 1024, 'n');
  for (uint8_t b : {0, 0, 0, 0, 1, 2}) longest.push_back(b);
  tReading in(longest);
  tFindEntry back;
  ReadFindEntry(in.s, back);
  EXPECT_EQ(back.name.Length(), 1024);
  EXPECT_EQ(back.a, 1);
  EXPECT_EQ(back.b, 2);
}

TEST(FindEntryStream, AShortStreamLeavesTheNumbersItCannotGive) {
  tBytes bytes = Written([](tStream& s) { WriteFindEntry(s, Entry("AB", "C", 5, 6)); });
  // Drops the last byte, which is b.
  bytes.pop_back();
  tReading in(bytes);
  // The 77 must survive, since the stream ends before b, while the texts and a are read as usual.
  // A caller that needs a known value after a short stream has to set it beforehand.
  tFindEntry back = Entry("", "", 0, 77);
  ReadFindEntry(in.s, back);
  EXPECT_EQ(back.name.ToUtf8(), "AB");
  EXPECT_EQ(back.a, 5);
  EXPECT_EQ(back.b, 77);
}

TEST(NameQuadStream, TheFourTextsInOrder) {
  // An empty text still takes up its four-byte count; without it the texts after it would move up
  // into its place.
  const tBytes golden{1, 0, 0, 0, 'A', 0, 0, 0, 0, 2, 0, 0, 0, 'C', 'c', 1, 0, 0, 0, 'D'};
  EXPECT_EQ(Written([](tStream& s) { WriteNameQuad(s, Quad("A", "", "Cc", "D")); }), golden);
  tReading in(golden);
  tNameQuad back = Quad("w", "x", "y", "z");
  ReadNameQuad(in.s, back);
  EXPECT_TRUE(back == Quad("A", "", "Cc", "D"));
  EXPECT_EQ(in.Left(), 0);
}

TEST(IntersectionChoiceStream, FlagFourTextsFlagText) {
  tIntersectionChoice choice;
  choice.kind = 1;
  choice.place = Quad("Town", "", "", "US");
  choice.flag = 0;
  choice.text = T("12345");
  const tBytes golden{1,                               // kind
                      4, 0, 0, 0, 'T', 'o', 'w', 'n',  // text 1
                      0, 0, 0, 0, 0,   0,   0,   0,    // texts 2 and 3
                      2, 0, 0, 0, 'U', 'S',            // text 4
                      0,                               // flag
                      5, 0, 0, 0, '1', '2', '3', '4', '5'};
  EXPECT_EQ(Written([&](tStream& s) { WriteIntersectionChoice(s, choice); }), golden);

  tReading in(golden);
  tIntersectionChoice back;
  // The stored flag is 0, which is also what a new choice holds. Setting 1 first shows that the
  // reader really stores the 0.
  back.flag = 1;
  ReadIntersectionChoice(in.s, back);
  EXPECT_EQ(back.kind, 1);
  EXPECT_TRUE(back.place == choice.place);
  EXPECT_EQ(back.flag, 0);
  EXPECT_EQ(back.text.ToUtf8(), "12345");
  EXPECT_EQ(in.Left(), 0);

  // A flag is one byte, 0 or 1, whatever the member holds.
  choice.kind = 0x102;
  choice.flag = -1;
  const tBytes flags = Written([&](tStream& s) { WriteIntersectionChoice(s, choice); });
  EXPECT_EQ(flags.front(), 1);
  // The closing text takes 4 bytes of count and 5 of characters, so the flag is the tenth byte
  // from the end.
  EXPECT_EQ(flags[flags.size() - 10], 1);
}

// ---- orders and equality -----------------------------------------------------

struct tOrderCase {
  const char* name;
  tFindEntry x, y;
  int order;
  bool equal;
};

TEST(FindEntryOrder, NameThenSecondTextByCollationThenAThenBSigned) {
  // Where one key has to decide, the later keys mostly point the other way: Elm with Z, 9, 9 must
  // still come before Main with A, 0, 0. Taken as unsigned, -1 would be the largest a and its case
  // would turn round.
  const tOrderCase cases[] = {
      {"same", Entry("Main", "St", 1, 2), Entry("Main", "St", 1, 2), 0, true},
      {"case does not order", Entry("Main", "st", 1, 2), Entry("MAIN", "ST", 1, 2), 0, false},
      {"name first", Entry("Elm", "Z", 9, 9), Entry("Main", "A", 0, 0), -1, false},
      {"a prefix comes first", Entry("Main", "", 0, 0), Entry("Main St", "", 0, 0), -1, false},
      {"then the second text", Entry("Main", "Ave", 9, 9), Entry("Main", "St", 0, 0), -1, false},
      {"then a", Entry("Main", "St", 1, 9), Entry("Main", "St", 2, 0), -1, false},
      {"a is signed", Entry("Main", "St", -1, 0), Entry("Main", "St", 0, 0), -1, false},
      {"then b, signed", Entry("Main", "St", 3, -5), Entry("Main", "St", 3, 4), -1, false},
  };
  for (const tOrderCase& c : cases) {
    EXPECT_EQ(CompareFindEntries(c.x, c.y), c.order) << c.name;
    // Swapping the sides must turn the sign, as sorting needs. The results are compared exactly,
    // so the function has to return -1, 0 or 1 and not just any negative or positive number.
    EXPECT_EQ(CompareFindEntries(c.y, c.x), -c.order) << c.name;
    EXPECT_EQ(c.x == c.y, c.equal) << c.name;
    EXPECT_EQ(c.x != c.y, !c.equal) << c.name;
  }
}

struct tQuadCase {
  const char* name;
  tNameQuad x, y;
  int order;
  bool equal;
};

TEST(NameQuadOrder, TextOneThenFourThenThreeAndNeverTwo) {
  // Text 2 does not order but does count for equality, so quads that differ there alone are
  // neither before nor after each other and still unequal. The cases for text 1 and text 4 give x
  // the larger later texts, so a wrong key order turns the result round.
  const tQuadCase cases[] = {
      {"same", Quad("A", "B", "C", "D"), Quad("A", "B", "C", "D"), 0, true},
      {"text 2 takes no part", Quad("A", "x", "C", "D"), Quad("A", "y", "C", "D"), 0, false},
      {"text 1 first", Quad("A", "", "Z", "Z"), Quad("B", "", "A", "A"), -1, false},
      {"then text 4", Quad("A", "", "Z", "C"), Quad("A", "", "A", "D"), -1, false},
      {"then text 3", Quad("A", "", "C", "D"), Quad("A", "", "E", "D"), -1, false},
      {"by collation", Quad("paris", "", "", "fr"), Quad("PARIS", "", "", "FR"), 0, false},
  };
  for (const tQuadCase& c : cases) {
    EXPECT_EQ(CompareNameQuads(c.x, c.y), c.order) << c.name;
    EXPECT_EQ(CompareNameQuads(c.y, c.x), -c.order) << c.name;
    EXPECT_EQ(c.x == c.y, c.equal) << c.name;
    EXPECT_EQ(c.x != c.y, !c.equal) << c.name;
  }
}

// ---- records and lists -----------------------------------------------------

// A map object that counts its handles going and itself being destroyed.
class tItemProbe : public tHandleTarget {
 public:
  // The counters belong to the test and are reached by pointer, so they can still be read once the
  // probe is gone. They must outlive it.
  tItemProbe(int* lastHandles, int* destroyed) : lastHandles_(lastHandles), destroyed_(destroyed) {}
  ~tItemProbe() override { ++*destroyed_; }
  // Counts and does not delete the object; the destructor has a counter of its own, so the tests
  // can tell the two events apart.
  void OnLastHandle() override { ++*lastHandles_; }

 private:
  int* lastHandles_;
  int* destroyed_;
};

TEST(SearchRecords, EveryRecordIsBuiltEmpty) {
  // The objects are declared without braces or values, so the zeros checked here have to come from
  // the types themselves. Code that fills in just some members relies on that.
  const tMapResult map;
  EXPECT_TRUE(map.name.IsEmpty());
  EXPECT_FALSE(map.item);
  EXPECT_EQ(map.value + map.itemClass + map.icon, 0);
  EXPECT_EQ(map.distanceNm, 0.0f);
  const tCategoryResult category;
  EXPECT_FALSE(category.item);
  EXPECT_EQ(category.library + category.record + category.count + category.onePlace, 0);
  const tExitInfo exit;
  EXPECT_TRUE(exit.text1.IsEmpty() && exit.text2.IsEmpty() && exit.text3.IsEmpty());
  EXPECT_FALSE(exit.item);
  EXPECT_FALSE(exit.services);
  EXPECT_EQ(exit.serviceCount, 0);
  EXPECT_EQ(exit.position, tMercatorPos{});
  const tExitEntry service;
  EXPECT_FALSE(service.extras);
  EXPECT_EQ(service.kind, 0);
  const tAirspaceAlert alert;
  EXPECT_EQ(alert.seconds, 0);
  EXPECT_EQ(alert.distance, 0.0);
  EXPECT_TRUE(alert.text4.IsEmpty());
  const tMapResultList results;
  EXPECT_EQ(results.isFinal, 0);
  EXPECT_EQ(results.count, 0);
  EXPECT_FALSE(results.rows);
  const tAddressResultList addresses;
  EXPECT_EQ(addresses.more, 0);
  EXPECT_FALSE(addresses.rows);
  const tExitList exits;
  EXPECT_EQ(exits.count, 0);
  const tTransferBuffer buffer;
  EXPECT_FALSE(buffer.bytes);
  EXPECT_EQ(buffer.length + buffer.kind, 0);
  const tIntersectionChoice choice;
  EXPECT_EQ(choice.kind + choice.flag, 0);
  EXPECT_TRUE(choice.place == tNameQuad{});
}

TEST(SearchLists, CopiesShareTheRowsAndTheLastHolderDestroysThemOnce) {
  const uint32_t heapBefore = GetHeapBytesInUse();
  // The counters and the heap figure lie outside the inner block. All lists, rows and handles end
  // with that block, so the checks after it see the final state.
  int lastHandles = 0, destroyed = 0;
  {
    tHandle item;
    ASSERT_EQ(item.Reset(new tItemProbe(&lastHandles, &destroyed)), 0);
    tMapResultList list;
    ASSERT_TRUE(list.Allocate(3));
    EXPECT_EQ(list.rows.Size(), 3);
    // Each of the three rows takes a handle to the same item; with the test's own handle that
    // makes 4.
    for (int32_t i = 0; i < list.count; ++i) {
      list.At(i)->name = T(("row" + std::to_string(i)).c_str());
      list.At(i)->item = item;
    }
    list.isFinal = 1;
    EXPECT_EQ(item.Count(), 4);

    tMapResultList copy = list;
    tMapResultList assigned;
    assigned = copy;
    EXPECT_EQ(copy.At(0), list.At(0));
    EXPECT_EQ(assigned.At(2), list.At(2));
    EXPECT_EQ(assigned.isFinal, 1);
    EXPECT_EQ(item.Count(), 4);  // shared rows: no row was copied

    // Assigning a list to itself must keep its rows. An assignment that let go of the old rows
    // before taking the new ones could destroy them when no other list holds them.
    const tMapResultList& same = list;
    list = same;
    EXPECT_EQ(list.At(1)->name.ToUtf8(), "row1");
    EXPECT_EQ(list.count, 3);

    // A copied row has its own string buffer and one more handle.
    tMapResult row = *list.At(1);
    EXPECT_NE(row.name.Units(), list.At(1)->name.Units());
    EXPECT_EQ(row.name.ToUtf8(), "row1");
    EXPECT_EQ(item.Count(), 5);

    // Another list's rows in place of these: the old rows stay with their
    // other holders.
    tMapResultList other;
    ASSERT_TRUE(other.Allocate(1));
    // The three old rows lose one holder, but copy and assigned still have them, so they stay
    // alive and readable.
    list = other;
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(copy.At(2)->name.ToUtf8(), "row2");
    copy.Clear();
    // Still 5, because assigned holds the rows after copy has let go. Clearing that one too
    // destroys them and takes away three handles, which leaves 2: the test's own and that of the
    // copied row.
    EXPECT_EQ(item.Count(), 5);
    assigned.Clear();  // the last holder: the three rows go
    EXPECT_EQ(item.Count(), 2);
    EXPECT_EQ(lastHandles, 0);
  }
  // The last two handles went at the end of the block: one notice, one destruction, and the heap
  // back at its earlier size.
  EXPECT_EQ(lastHandles, 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(GetHeapBytesInUse(), heapBefore);
}

// A row that counts the live rows, to show each is built and destroyed once.
struct tCountedRow {
  static inline int live = 0;
  static inline int built = 0;
  tCountedRow() {
    ++live;
    ++built;
  }
  tCountedRow(const tCountedRow& other) : text(other.text) {
    ++live;
    ++built;
  }
  tCountedRow& operator=(const tCountedRow&) = default;
  ~tCountedRow() { --live; }
  tString text;
};

TEST(SearchLists, RowsAreBuiltByTheAllocationAndDestroyedWithTheBlock) {
  const uint32_t heapBefore = GetHeapBytesInUse();
  // The counters are static and keep their values between uses, so they start from zero here.
  tCountedRow::live = tCountedRow::built = 0;
  {
    tRowList<tCountedRow> a;
    ASSERT_TRUE(a.Allocate(5));
    for (int32_t i = 0; i < 5; ++i) a.At(i)->text = T("a string of some length");
    tRowList<tCountedRow> b = a;
    tRowList<tCountedRow> c;
    c = b;
    const tRowList<tCountedRow>& same = c;
    c = same;
    EXPECT_EQ(c.At(4)->text.ToUtf8(), "a string of some length");
    // Three lists and still five rows: copying, assigning and assigning to itself built none.
    EXPECT_EQ(tCountedRow::live, 5);
    // Five old rows and two new ones make 7 alive.
    ASSERT_TRUE(a.Allocate(2));  // a new block for a; b and c keep the old
    EXPECT_EQ(tCountedRow::live, 7);
    b.Clear();
    // c still holds the old block, so nothing is destroyed yet; the assignment below takes that
    // last holder away and leaves the two new rows.
    EXPECT_EQ(tCountedRow::live, 7);
    c = a;  // the old block's last holder goes
    EXPECT_EQ(tCountedRow::live, 2);
  }
  EXPECT_EQ(tCountedRow::live, 0);
  // Five rows and two rows were built in all, so no list operation copied one. With live at 0,
  // each was also destroyed exactly once.
  EXPECT_EQ(tCountedRow::built, 7);
  EXPECT_EQ(GetHeapBytesInUse(), heapBefore);
}

TEST(SearchLists, CountsTheListCannotHoldAreRefused) {
  tNearestList list;
  ASSERT_TRUE(list.Allocate(2));
  // Kept to show that a refused Allocate leaves the list as it was, with the same rows and the
  // same count, and does not empty it first.
  tNearestItem* rows = list.At(0);
  EXPECT_FALSE(list.Allocate(0));
  EXPECT_FALSE(list.Allocate(-3));
  EXPECT_FALSE(list.Allocate(40000));  // beyond an int16 count
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.At(0), rows);
  tExitList exits;  // the one list counted in 32 bits
  // 33000 is above 32767, the largest int16, so the wider count is needed for it.
  EXPECT_TRUE(exits.Allocate(33000));
  EXPECT_EQ(exits.count, 33000);
}

TEST(SearchRecords, SharedArraysInsideRecordsAreSharedByCopies) {
  const uint32_t heapBefore = GetHeapBytesInUse();
  int lastHandles = 0, destroyed = 0;
  {
    tExitInfo info;
    info.text1 = T("Exit 12");
    ASSERT_EQ(info.item.Reset(new tItemProbe(&lastHandles, &destroyed)), 0);
    // The record's count is a member apart from the array, and Allocate on the array does not
    // touch the record. Whoever fills in a record has to keep the two in step.
    info.serviceCount = 2;
    ASSERT_TRUE(info.services.Allocate(2));
    tExitEntry& fuel = *info.services.At(0);
    fuel.name = T("Fuel");
    fuel.extraCount = 2;
    ASSERT_TRUE(fuel.extras.Allocate(2));
    *fuel.extras.At(1) = T("24 h");

    // Copying a record treats its members differently: the texts get buffers of their own, the
    // item gets one more handle, and the services stay one shared block. A change to a service
    // through one copy is therefore seen through the other.
    tExitInfo copy = info;
    EXPECT_EQ(copy.services.At(0), info.services.At(0));
    EXPECT_NE(copy.text1.Units(), info.text1.Units());
    EXPECT_EQ(info.item.Count(), 2);
    // The same rule one level down: a copied service still shares its extras with the original.
    tExitEntry service = *info.services.At(0);
    EXPECT_EQ(service.extras.At(1), fuel.extras.At(1));
    EXPECT_EQ(service.extras.At(1)->ToUtf8(), "24 h");

    tPositionList points;
    ASSERT_TRUE(points.Allocate(3));
    *points.At(2) = tMercatorPos{7, 8};
    tPositionList sharing;
    sharing = points;
    EXPECT_EQ(sharing.At(2), points.At(2));

    tTransferBuffer received;
    // This array is given a ready block instead of allocating one, and length and kind are set by
    // hand. A copy then carries the same block and both numbers.
    received.bytes.Assign(AllocArrayBlock(16, 1));
    received.length = 16;
    received.kind = 3;
    const tTransferBuffer passed = received;
    EXPECT_EQ(passed.bytes.Get(), received.bytes.Get());
    EXPECT_EQ(passed.length, 16);
  }
  // Two records held the item and several holders shared the arrays, yet the item is destroyed
  // once and the heap returns to its earlier size.
  EXPECT_EQ(lastHandles, 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(GetHeapBytesInUse(), heapBefore);
}

}  // namespace
}  // namespace search
