/*
 * Checks linked lists of sound parameters through the three ways they are built: direct calls,
 * static tables and binary streams. Most tests flatten a list into plain kinds and values, so one
 * comparison covers order, types and fields together. Others look at the links, the heap use after
 * release, and where reading stops when a stream is short or holds an unknown kind.
 */
#include "kernel/param_list.h"

#include "kernel/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kernel;

namespace {

struct ItemValues {
  int32_t kind;
  std::vector<int16_t> values;
  bool operator==(const ItemValues&) const = default;
};

// Passing null to Next yields the head, and passing the tail yields an empty ref, which ends the
// loop. The kind decides the cast, so each case must name the matching item type; kinds without a
// case give an empty value list.
std::vector<ItemValues> Contents(const tParamList& list) {
  std::vector<ItemValues> out;
  tParamItemRef item;
  list.Next(nullptr, item);
  while (item) {
    ItemValues v{item->kind, {}};
    switch (item->kind) {
      case kParamTone: {
        auto& t = static_cast<tToneItem&>(*item);
        v.values = {t.frequency, t.duration};
        break;
      }
      case kParamRepeat:
        v.values = {static_cast<tRepeatItem&>(*item).count};
        break;
      case kParamEnvelope: {
        auto& e = static_cast<tEnvelopeItem&>(*item);
        v.values = {e.attackTime, e.attackLevel, e.decayTime, e.sustainLevel, e.releaseTime};
        break;
      }
      case kParamSweep: {
        auto& s = static_cast<tSweepItem&>(*item);
        v.values = {s.startFrequency, s.endFrequency, s.duration};
        break;
      }
      default:
        break;
    }
    out.push_back(v);
    // Next receives the current item as a raw pointer, so the result goes into a second ref and
    // the current item stays held until the call is over.
    tParamItemRef next;
    list.Next(item.Get(), next);
    item = std::move(next);
  }
  return out;
}

TEST(ParamList, PushBackLinksBothWaysAndNextWalksFromTheHead) {
  tParamListRef list(new tParamList());
  ASSERT_TRUE(list->AddLoop());
  ASSERT_TRUE(list->AddTone(1024, 150));
  ASSERT_TRUE(list->AddRepeat(kRepeatForever));
  EXPECT_EQ(list->Count(), 3);

  tParamItem* head = list->Head();
  tParamItem* tail = list->Tail();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->prev.Get(), nullptr);
  EXPECT_EQ(tail->next.Get(), nullptr);
  tParamItem* middle = head->next.Get();
  EXPECT_EQ(middle->prev.Get(), head);
  EXPECT_EQ(middle->next.Get(), tail);
  EXPECT_EQ(tail->prev.Get(), middle);

  // Stepping on from the tail must leave the ref empty, because walkers use that as their end
  // condition.
  tParamItemRef after;
  list->Next(tail, after);
  EXPECT_FALSE(after);
  EXPECT_EQ(
      Contents(*list),
      (std::vector<ItemValues>{{kParamLoop, {}}, {kParamTone, {1024, 150}}, {kParamRepeat, {-1}}}));
}

TEST(ParamList, PushBackOfANullItemIsSkipped) {
  tParamListRef list(new tParamList());
  list->PushBack(tParamItemRef());
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->Head(), nullptr);
}

// The fields used depend on the kind: a tone takes the first and third values after the kind, a
// sweep the first three, and a repeat the last one. The 9s sit in fields that must be ignored.
// Envelope rows and the unknown kind 7 are skipped without ending the table, but nothing after the
// end row is read.
TEST(ParamList, StaticRowsGiveTheirValuesAndSkipOtherKinds) {
  const tParamRow rows[] = {
      {kParamLoop, 0, 0, 0, 0},
      {kParamTone, 683, 9, 100, 9},
      {kParamEnvelope, 1, 2, 3, 4},
      {kParamSweep, 512, 683, 200, 9},
      {7, 1, 1, 1, 1},
      {kParamTone, 0, 0, 200, 0},
      {kParamRepeat, 9, 9, 9, -1},
      {kParamEnd, 0, 0, 0, 0},
      {kParamTone, 1, 1, 1, 1},
  };
  tParamListRef list;
  MakeParamList(rows, list);
  ASSERT_TRUE(list);
  EXPECT_EQ(Contents(*list), (std::vector<ItemValues>{{kParamLoop, {}},
                                                      {kParamTone, {683, 100}},
                                                      {kParamSweep, {512, 683, 200}},
                                                      {kParamTone, {0, 200}},
                                                      {kParamRepeat, {-1}}}));
  EXPECT_EQ(list->Count(), 5);
}

// An empty table still yields a list object, so callers can tell an empty list from an unset ref.
TEST(ParamList, StaticTableStartingWithTheEndRowGivesAnEmptyList) {
  const tParamRow rows[] = {{kParamEnd, 0, 0, 0, 0}, {kParamTone, 1, 1, 1, 1}};
  tParamListRef list;
  MakeParamList(rows, list);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->Head(), nullptr);
}

TEST(ParamList, ReleasingTheListFreesEveryItemEvenWhenOneIsStillHeld) {
  // The byte count taken here is compared again at the end, once list and held item are gone. It
  // matches only if no links between neighbours keep items alive.
  const uint32_t before = GetHeapBytesInUse();
  tParamItemRef held;
  {
    tParamListRef list(new tParamList());
    for (int i = 0; i < 400; ++i) list->AddTone(static_cast<int16_t>(100 + i), 10);
    // Tail()->prev is the second to last item, so Next returns the last of the 400, whose
    // frequency is 100 + 399 = 499.
    list->Next(list->Tail()->prev.Get(), held);  // the last item, as a player keeps it
  }
  // Only the held item is left, with no neighbours hanging on it.
  ASSERT_TRUE(held);
  EXPECT_EQ(held->next.Get(), nullptr);
  EXPECT_EQ(held->prev.Get(), nullptr);
  EXPECT_EQ(static_cast<tToneItem&>(*held).frequency, 499);
  held.Reset();
  EXPECT_EQ(GetHeapBytesInUse(), before);
}

TEST(ParamList, ClearEmptiesTheListAndItCanBeFilledAgain) {
  tParamListRef list(new tParamList());
  list->AddTone(1, 2);
  list->AddTone(3, 4);
  // Clear must reset both ends. A stale tail would make the next item link to one that is no
  // longer in the list.
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->Head(), nullptr);
  EXPECT_EQ(list->Tail(), nullptr);
  list->AddSweep(5, 6, 7);
  EXPECT_EQ(Contents(*list), (std::vector<ItemValues>{{kParamSweep, {5, 6, 7}}}));
}

}  // namespace

namespace {

// Copies up to the write position, since the buffer itself may be larger than what was written.
std::vector<uint8_t> Bytes(const tMemoryStream& s) {
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.WritePosition());
}

// Each record is a 16-bit kind followed by its 16-bit values, low byte first, with no length
// field: 900 is 0x0384 and appears as 0x84, 3. Kind 5 closes the list.
TEST(ParamListStream, EveryKindWritesItsValuesAndReadsBackTheSame) {
  tParamListRef list(new tParamList());
  list->AddLoop();
  list->AddTone(1024, 150);
  list->AddEnvelope(10, 900, 20, 500, 30);
  list->AddSweep(512, 2048, 100);
  list->AddTone(0, 200);
  list->AddRepeat(kRepeatForever);
  tMemoryStream s;
  WriteParamList(s, *list);
  EXPECT_EQ(Bytes(s),
            (std::vector<uint8_t>{1, 0,                                               // loop
                                  0, 0, 0x00, 0x04, 150,  0,                          // tone
                                  3, 0, 10,   0,    0x84, 3, 20,  0, 0xF4, 1, 30, 0,  // env
                                  4, 0, 0,    2,    0,    8, 100, 0,                  // sweep
                                  0, 0, 0,    0,    200,  0,                          // rest
                                  2, 0, 0xFF, 0xFF,                                   // repeat
                                  5, 0}));
  tParamListRef back;
  ReadParamList(s, back);
  ASSERT_TRUE(back);
  EXPECT_EQ(Contents(*back), Contents(*list));
  EXPECT_EQ(static_cast<tRepeatItem*>(back->Tail())->count, -1);
  // The reader must stop at the end mark itself, so data stored after a list in the same stream
  // would remain unread.
  EXPECT_FALSE(s.ReadPastEnd());
}

TEST(ParamListStream, OnlyTheEndMarkGivesAnEmptyList) {
  tMemoryStream s;
  s.WriteShort(kParamEnd);
  tParamListRef list;
  list.Assign(new tParamList());
  list->AddLoop();  // the holder's old list is replaced
  ReadParamList(s, list);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->Head(), nullptr);
}

// The sweep has its two frequencies but no duration, so it is dropped whole and not added with a
// made-up value. The complete tone before it stays.
TEST(ParamListStream, RecordCutShortGivesTheWholeItemsReadSoFar) {
  tMemoryStream s;
  s.WriteShort(kParamTone).WriteShort(440).WriteShort(100);
  s.WriteShort(kParamSweep).WriteShort(100).WriteShort(200);  // duration missing
  s.Grow(s.WritePosition());
  tParamListRef list;
  ReadParamList(s, list);
  EXPECT_EQ(Contents(*list), (std::vector<ItemValues>{{kParamTone, {440, 100}}}));
}

// Records carry no length, so a reader cannot step over an unknown kind and has to stop there,
// losing the tone that follows. Static tables differ: their rows have a fixed size and unknown
// ones are skipped.
TEST(ParamListStream, UnknownKindEndsTheList) {
  tMemoryStream s;
  s.WriteShort(kParamLoop).WriteShort(9).WriteShort(kParamTone).WriteShort(1).WriteShort(2);
  s.WriteShort(kParamEnd);
  tParamListRef list;
  ReadParamList(s, list);
  EXPECT_EQ(Contents(*list), (std::vector<ItemValues>{{kParamLoop, {}}}));
}

// A lenient stream reads zeros past its end; a list read from one ends where
// the real bytes end, whatever kind of stream it is.
class tFixedBufferStream : public tStream {
 public:
  // With nothing to refill from, the stream holds just the bytes given to SetBuffer.
  bool Refill() override { return false; }
  bool Flush() override { return false; }
};

// A tone's kind is 0, so zeros supplied past the end would look like an endless run of silent
// tones. The reader therefore has to notice the real end and cannot rely on meeting an end mark.
TEST(ParamListStream, LenientStreamsEndWhereTheirBytesEnd) {
  uint8_t bytes[8] = {};
  tMemoryStream source;
  source.WriteShort(kParamTone).WriteShort(440).WriteShort(100).WriteShort(kParamTone);
  std::memcpy(bytes, source.Buffer(), 8);
  // Six bytes hold one whole tone. Eight add the kind of a second tone without its values, which
  // must not count as an item.
  for (int32_t size : {0, 6, 8}) {
    tFixedBufferStream s;
    s.SetBuffer(bytes, size);
    s.SetLenient(true);
    tParamListRef list;
    ReadParamList(s, list);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), size >= 6 ? 1 : 0) << size;
  }
  // A lenient memory stream already read past its end.
  tMemoryStream m;
  m.SetLenient(true);
  int16_t unused;
  // This read on an empty stream puts it past its end before the list reader starts, so the reader
  // must honour that state and add nothing.
  m.ReadShort(unused);
  tParamListRef list;
  ReadParamList(m, list);
  EXPECT_EQ(list->Count(), 0);
}

}  // namespace
