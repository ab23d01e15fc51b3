/*
 * Exercises mail addresses, subscriber lists, shared objects, blobs and request numbers on the
 * test thread, without a running kernel. Lifetimes are observed in two ways: probe objects append
 * their id to a vector when destroyed, and heap use is compared with a figure taken before the
 * allocation. Stream forms are checked by writing into a memory stream and comparing raw bytes, or
 * by loading raw bytes and reading them back. The subscriber list tests rely on the order of
 * removals, since removing an entry rearranges the rest.
 */
#include "kernel/containers.h"

#include <gtest/gtest.h>

#include "kernel/stream.h"

#include <cstring>
#include <set>
#include <vector>

using namespace kernel;

namespace {

using tBytes = std::vector<uint8_t>;

// Copies from the start of the buffer to the write position, whatever has already been read.
tBytes Written(const tStream& s) {
  return tBytes(s.Buffer(), s.Buffer() + s.WritePosition());
}

// A memory stream whose readable data is exactly these bytes.
void Load(tMemoryStream& m, const tBytes& bytes) {
  m.Grow(static_cast<int32_t>(bytes.size()));
  // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(m.Buffer(), bytes.data(), bytes.size());
  // The copy went straight into the buffer, past the stream's own writing, so the end of the
  // readable data has to be set by hand.
  m.SetWritePosition(static_cast<int32_t>(bytes.size()));
}

// A subscriber object that records its destruction.
struct tProbe : tSharedObject {
  // The vector is held by plain pointer and written in the destructor, so it must outlive every
  // holder of the probe.
  explicit tProbe(int id, std::vector<int>* destroyed) : id(id), destroyed(destroyed) {}
  ~tProbe() override { destroyed->push_back(id); }
  int id;
  std::vector<int>* destroyed;
};

tMailAddress Address(int16_t index, int16_t sequence) {
  return tMailAddress{index, sequence};
}

class SubscriberListTest : public ::testing::Test {
 protected:
  // The returned reference is the probe's only holder. Passed as a temporary to a list that
  // refuses it, the probe is destroyed by the end of that statement.
  tSharedObjectRef Probe(int id) { return tSharedObjectRef(new tProbe(id, &destroyed)); }
  static int IdAt(const tSubscriberList& list, int i) {
    // The cast holds only for entries whose object came from Probe(); an entry added by address
    // alone has no object to look at.
    return static_cast<tProbe*>(list.At(i).object.Get())->id;
  }
  // A fixture member, so it outlives the lists and references local to a test body, whose
  // destructors still write to it.
  std::vector<int> destroyed;
};

TEST(MailAddress, EmptyByDefaultAndComparedByIndexAndSequence) {
  tMailAddress a;
  EXPECT_TRUE(a.IsEqual(kEmptyMailAddress));
  EXPECT_EQ(a.index, -1);
  EXPECT_EQ(a.sequence, 0);
  EXPECT_TRUE(Address(5, 7).IsEqual(Address(5, 7)));
  EXPECT_TRUE(Address(5, 7).IsDifferent(Address(5, 8)));
  EXPECT_TRUE(Address(5, 7).IsDifferent(Address(6, 7)));
}

TEST(MailAddress, StreamFormIsIndexThenSequence) {
  tMemoryStream out;
  // Both fields are 16 bits, low byte first: 0x0102 gives 02 01, and -2, which is 0xFFFE, gives FE
  // FF.
  Address(0x0102, -2).Write(out);
  EXPECT_EQ(Written(out), (tBytes{0x02, 0x01, 0xFE, 0xFF}));
  tMailAddress back;
  back.Read(out);
  EXPECT_TRUE(back.IsEqual(Address(0x0102, -2)));

  // A short stream keeps what it cannot read.
  tMemoryStream shortStream;
  // The bytes 7, 0 make a whole index, but the lone 9 is half a sequence, so the sequence keeps
  // its earlier value of 1.
  Load(shortStream, {7, 0, 9});
  tMailAddress partial{1, 1};
  partial.Read(shortStream);
  EXPECT_EQ(partial.index, 7);
  EXPECT_EQ(partial.sequence, 1);
}

TEST_F(SubscriberListTest, FullListRefusesAndDropsTheObject) {
  {
    tSubscriberList list(2);
    EXPECT_TRUE(list.Add(1, Address(1, 1), Probe(1)));
    EXPECT_TRUE(list.Add(2, Address(2, 1), Probe(2)));
    EXPECT_FALSE(list.Add(3, Address(3, 1), Probe(3)));
    EXPECT_EQ(destroyed, std::vector<int>{3});
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(IdAt(list, 0), 1);
    EXPECT_EQ(IdAt(list, 1), 2);
    EXPECT_TRUE(list.At(1).address.IsEqual(Address(2, 1)));
    EXPECT_EQ(list.At(1).tag, 2);
  }
  // The list's destruction releases what it still holds.
  EXPECT_EQ(std::multiset<int>(destroyed.begin(), destroyed.end()), (std::multiset<int>{1, 2, 3}));
}

TEST_F(SubscriberListTest, RemovalMovesTheLastEntryIntoTheHoleAndStepsTheIndexBack) {
  tSubscriberList list(2);
  list.Add(1, Address(1, 1), Probe(1));
  list.Add(2, Address(2, 1), Probe(2));
  // RemoveAt takes the index by reference and lowers it by one, so that a loop's own increment
  // returns to the slot the last entry was moved into.
  int32_t index = 0;
  list.RemoveAt(index);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(destroyed, std::vector<int>{1});
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(IdAt(list, 0), 2);
  EXPECT_EQ(list.At(0).tag, 2);
  EXPECT_TRUE(list.At(0).address.IsEqual(Address(2, 1)));
  // The freed slot no longer holds the moved object: removing it once more
  // destroys it exactly once.
  index = 0;
  list.RemoveAt(index);
  EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(SubscriberListTest, RemovingWhileIteratingVisitsEveryEntryOnce) {
  tSubscriberList list(8);
  for (int id = 0; id < 7; ++id) list.Add(id, Address(static_cast<int16_t>(id), 1), Probe(id));
  std::multiset<int> visited;
  // Count() must be read afresh on each pass. Tag 0 goes first and 6 takes slot 0, then 6 goes and
  // 5 takes it and stays; further on, 2 goes, 4 takes its slot and goes too, and 3 ends up there.
  for (int32_t i = 0; i < list.Count(); ++i) {
    const int tag = list.At(i).tag;
    visited.insert(tag);
    if (tag % 2 == 0) list.RemoveAt(i);
  }
  EXPECT_EQ(visited, (std::multiset<int>{0, 1, 2, 3, 4, 5, 6}));
  std::set<int> left;
  for (int i = 0; i < list.Count(); ++i) left.insert(list.At(i).tag);
  EXPECT_EQ(left, (std::set<int>{1, 3, 5}));
  EXPECT_EQ(std::set<int>(destroyed.begin(), destroyed.end()), (std::set<int>{0, 2, 4, 6}));
}

TEST_F(SubscriberListTest, IndexOutsideTheEntriesChangesNothing) {
  tSubscriberList list(4);
  list.Add(1, Address(1, 1), Probe(1));
  // With one entry in four slots, 1 is just past the entries, 3 is the last free slot and 4 is
  // past the capacity. A refused index is not stepped back either.
  for (int32_t bad : {1, 3, 4, -1, -5}) {
    int32_t index = bad;
    list.RemoveAt(index);
    EXPECT_EQ(index, bad);
    EXPECT_EQ(list.Count(), 1);
  }
  EXPECT_TRUE(destroyed.empty());
}

TEST_F(SubscriberListTest, RemoveNeedsBothAddressAndTag) {
  tSubscriberList list(4);
  list.Add(1, Address(1, 1), Probe(1));
  // Same address as the first entry, so only the tag tells the two apart.
  list.Add(2, Address(1, 1), Probe(2));
  EXPECT_FALSE(list.Remove(3, Address(1, 1)));
  EXPECT_FALSE(list.Remove(1, Address(1, 2)));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Remove(2, Address(1, 1)));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0).tag, 1);
  EXPECT_EQ(destroyed, std::vector<int>{2});
}

TEST_F(SubscriberListTest, AddressOnlyEntriesCarryNoTagAndNoObject) {
  tSubscriberList list(1);
  EXPECT_TRUE(list.AddAddress(Address(4, 9)));
  EXPECT_FALSE(list.AddAddress(Address(5, 9)));
  EXPECT_EQ(list.At(0).tag, kNoSubscriberTag);
  EXPECT_FALSE(list.At(0).object);
  EXPECT_FALSE(list.RemoveAddress(Address(5, 9)));
  EXPECT_TRUE(list.RemoveAddress(Address(4, 9)));
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(SubscriberListTest, RemoveAllReleasesEveryObject) {
  tSubscriberList list(3);
  list.Add(1, Address(1, 1), Probe(1));
  list.Add(2, Address(2, 1), Probe(2));
  list.Add(3, Address(3, 1), Probe(3));
  list.RemoveAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(std::set<int>(destroyed.begin(), destroyed.end()), (std::set<int>{1, 2, 3}));
  // The list is usable again.
  EXPECT_TRUE(list.Add(4, Address(4, 1), Probe(4)));
}

TEST_F(SubscriberListTest, ObjectHeldElsewhereOutlivesItsEntry) {
  tSharedObjectRef mine = Probe(1);
  tSubscriberList list(2);
  list.Add(1, Address(1, 1), mine);
  // The word counts down from -1: two holders, this reference and the list's entry, read -3, and
  // one holder reads -2.
  EXPECT_EQ(*SharedCountWord(mine.Get()), -3);
  list.RemoveAll();
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(*SharedCountWord(mine.Get()), -2);
  mine.Reset();
  EXPECT_EQ(destroyed, std::vector<int>{1});
}

TEST_F(SubscriberListTest, ClearKeepsObjectsUntilTheSlotIsOverwritten) {
  {
    tSubscriberList list(2);
    list.Add(1, Address(1, 1), Probe(1));
    list.Add(2, Address(2, 1), Probe(2));
    // Clear only resets the count, unlike RemoveAll. The next Add reuses slot 0 and so releases
    // probe 1, while probe 2 stays in slot 1 until the list is destroyed.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(destroyed.empty());
    list.Add(3, Address(3, 1), Probe(3));
    EXPECT_EQ(destroyed, std::vector<int>{1});
  }
  EXPECT_EQ(std::set<int>(destroyed.begin(), destroyed.end()), (std::set<int>{1, 2, 3}));
}

TEST_F(SubscriberListTest, ZeroCapacityRefusesEverything) {
  tSubscriberList list(0);
  EXPECT_FALSE(list.Add(1, Address(1, 1), Probe(1)));
  EXPECT_EQ(destroyed, std::vector<int>{1});
  tSubscriberList negative(-3);
  // A negative capacity is treated as 0.
  EXPECT_EQ(negative.Capacity(), 0);
  EXPECT_FALSE(negative.AddAddress(Address(1, 1)));
}

TEST(SharedObject, EmptyArrayBlockIsOnlyFreed) {
  const uint32_t before = GetHeapBytesInUse();
  void* empty = AllocArrayBlock(0, sizeof(tSharedObject));
  // Even with no elements the block is a real allocation, which somebody has to free.
  ASSERT_NE(empty, nullptr);
  EXPECT_GT(GetHeapBytesInUse(), before);
  DeleteSharedObject(empty);
  EXPECT_EQ(GetHeapBytesInUse(), before);
}

TEST(SharedObject, EmptyArrayGoesWithItsLastHolder) {
  const uint32_t before = GetHeapBytesInUse();
  {
    // No element is ever constructed here, so dropping the last reference must free the block
    // without running a destructor on it.
    tSharedObjectRef ref(static_cast<tSharedObject*>(AllocArrayBlock(0, sizeof(tSharedObject))));
    EXPECT_GT(GetHeapBytesInUse(), before);
  }
  EXPECT_EQ(GetHeapBytesInUse(), before);
}

TEST(SharedObject, ArrayOfPlainSharedObjectsIsDestroyedAndFreed) {
  const uint32_t before = GetHeapBytesInUse();
  {
    auto* first = static_cast<tSharedObject*>(AllocArrayBlock(3, sizeof(tSharedObject)));
    // The block is raw storage, so each element is constructed in place before a reference takes
    // over; the reference to the first element then owns all three.
    for (int i = 0; i < 3; ++i) ::new (&first[i]) tSharedObject();
    tSharedObjectRef ref(first);
    EXPECT_EQ(SharedArrayCount(ref.Get()), 3);
  }
  EXPECT_EQ(GetHeapBytesInUse(), before);
}

TEST(SharedObject, SingleObjectGoesWithItsLastHolder) {
  std::vector<int> destroyed;
  {
    tSharedObjectRef a(new tProbe(1, &destroyed));
    tSharedObjectRef b = a;
    a.Reset();
    EXPECT_TRUE(destroyed.empty());
  }
  EXPECT_EQ(destroyed, std::vector<int>{1});
}

TEST(Blob, CopiesAreDeepAndCompareByContent) {
  const uint8_t bytes[] = {1, 2, 3, 0, 255};
  tBlob a = tBlob::FromBytes(bytes, 5);
  ASSERT_EQ(a.Size(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.At(i), bytes[i]);
  tBlob b(a);
  EXPECT_NE(a.Data(), b.Data());
  EXPECT_TRUE(a.IsEqual(b));
  tBlob c;
  c = a;
  EXPECT_NE(c.Data(), a.Data());
  EXPECT_TRUE(c.IsEqual(a));
  // Replacing the content of one leaves the other alone.
  c = tBlob::FromBytes(bytes, 2);
  EXPECT_EQ(c.Size(), 2);
  EXPECT_EQ(a.Size(), 5);
  EXPECT_EQ(a.At(4), 255);
}

TEST(Blob, AssigningToItselfKeepsTheBytes) {
  const uint8_t bytes[] = {9, 8, 7};
  tBlob a = tBlob::FromBytes(bytes, 3);
  const uint8_t* data = a.Data();
  a.Assign(a);
  // An unchanged pointer shows that the buffer was not freed and replaced while it was also the
  // source.
  EXPECT_EQ(a.Data(), data);
  EXPECT_EQ(a.Size(), 3);
  EXPECT_EQ(a.At(2), 7);
}

TEST(Blob, Equality) {
  const uint8_t x[] = {1, 2, 3};
  const uint8_t y[] = {1, 2, 4};
  // A size of 0 or -4 gives an empty blob, equal to a default one, even though the source pointer
  // is valid.
  struct Case {
    tBlob a, b;
    bool equal;
  } cases[] = {
      {tBlob(), tBlob(), true},
      {tBlob::FromBytes(x, 3), tBlob::FromBytes(x, 3), true},
      {tBlob::FromBytes(x, 3), tBlob::FromBytes(y, 3), false},
      {tBlob::FromBytes(x, 3), tBlob::FromBytes(x, 2), false},
      {tBlob::FromBytes(x, 0), tBlob(), true},
      {tBlob::FromBytes(x, -4), tBlob(), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.IsEqual(c.b), c.equal);
    EXPECT_EQ(c.a.IsDifferent(c.b), !c.equal);
  }
}

TEST(Blob, ReleasesItsBytes) {
  const uint32_t before = GetHeapBytesInUse();
  {
    uint8_t bytes[100] = {};
    tBlob a = tBlob::FromBytes(bytes, 100);
    tBlob b = a;
    // Two separate copies of 100 bytes; the comparison is a lower bound because the heap may add
    // its own overhead to each block.
    EXPECT_GE(GetHeapBytesInUse(), before + 200);
  }
  EXPECT_EQ(GetHeapBytesInUse(), before);
}

TEST(Blob, StreamFormIsSizeThenBytes) {
  const uint8_t bytes[] = {0xAA, 0x00, 0x55};
  tMemoryStream out;
  tBlob::FromBytes(bytes, 3).Write(out);
  tBlob().Write(out);
  // The size takes four bytes, low byte first, so an empty blob is written as four zeros.
  EXPECT_EQ(Written(out), (tBytes{3, 0, 0, 0, 0xAA, 0x00, 0x55, 0, 0, 0, 0}));
  // Both start with other content, so the reads also show that it is replaced, by a longer blob
  // and by an empty one.
  tBlob a = tBlob::FromBytes(bytes, 1), b = tBlob::FromBytes(bytes, 2);
  a.Read(out);
  b.Read(out);
  EXPECT_TRUE(a.IsEqual(tBlob::FromBytes(bytes, 3)));
  EXPECT_EQ(b.Size(), 0);
}

TEST(Blob, ShortOrBadStreamReadsSafely) {
  struct Case {
    tBytes stream;
    tBytes expected;
  } cases[] = {
      {{4, 0, 0, 0, 1, 2}, {1, 2, 0, 0}},    // missing bytes read as 0
      {{0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, {}},  // negative size
      {{2, 0}, {}},                          // no size at all
      {{0, 0, 0, 0x7F}, {}},                 // more than the heap holds
  };
  for (const Case& c : cases) {
    tMemoryStream in;
    Load(in, c.stream);
    // The blob starts out filled, so an empty result proves that a failed read drops the old bytes
    // instead of keeping them, unlike a mail address.
    const uint8_t old[] = {9, 9};
    tBlob blob = tBlob::FromBytes(old, 2);
    blob.Read(in);
    ASSERT_EQ(blob.Size(), static_cast<int32_t>(c.expected.size()));
    for (int32_t i = 0; i < blob.Size(); ++i) EXPECT_EQ(blob.At(i), c.expected[i]);
  }
}

TEST(RequestNumber, CountsUpInCallOrder) {
  // Earlier calls in the same process may have moved the counter on, so only the distance from the
  // first number is checked.
  const int32_t first = NextRequestNumber();
  EXPECT_GE(first, 0);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(NextRequestNumber(), first + i);
}

}  // namespace
