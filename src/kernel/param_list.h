#pragma once
// Parameter lists: the unit's description of a sound, a short program of
// steps (tones, sweeps, loop marks, repeat counts, envelope changes) that the
// Audio service plays. A list is built by one task and then only read; every
// link and reference change runs under the system lock.

#include <cstdint>

#include "kernel/heap.h"
#include "kernel/shared_object.h"
#include "kernel/shared_ptr.h"

namespace kernel {

class tStream;

// Item kinds; the numbers are those of the stream and static forms.
enum : int32_t {
  kParamTone = 0,
  kParamLoop = 1,
  kParamRepeat = 2,
  kParamEnvelope = 3,
  kParamSweep = 4,
  // End mark of the stream and static forms; no item has this kind.
  kParamEnd = 5,
};

// A repeat count that repeats the loop body for ever.
inline constexpr int16_t kRepeatForever = -1;

class tParamItem;
// Release routine of items: deletes through the virtual destructor.
void ReleaseParamItem(void* item);
using tParamItemRef = tShared<tParamItem, &ReleaseParamItem>;

class tParamItem : public tSharedObject {
 public:
  virtual ~tParamItem();
  tParamItem(const tParamItem&) = delete;
  tParamItem& operator=(const tParamItem&) = delete;

  tParamItemRef next;  // null at the tail
  tParamItemRef prev;  // null at the head
  int32_t kind;

 protected:
  explicit tParamItem(int32_t k) : kind(k) {}
};

// A tone of a frequency (Hz) and a length (ms); frequency 0 is a rest.
class tToneItem : public tParamItem {
 public:
  tToneItem(int16_t f, int16_t d) : tParamItem(kParamTone), frequency(f), duration(d) {}
  int16_t frequency;
  int16_t duration;
};

// Start of the loop body that the next repeat item jumps back to.
class tLoopItem : public tParamItem {
 public:
  tLoopItem() : tParamItem(kParamLoop) {}
};

// Plays the loop body count times in all; kRepeatForever for ever.
class tRepeatItem : public tParamItem {
 public:
  explicit tRepeatItem(int16_t n) : tParamItem(kParamRepeat), count(n) {}
  int16_t count;
};

// Replaces the envelope of the tones that follow; levels on the scale 0..1024.
class tEnvelopeItem : public tParamItem {
 public:
  tEnvelopeItem(int16_t at, int16_t al, int16_t dt, int16_t sl, int16_t rt)
      : tParamItem(kParamEnvelope),
        attackTime(at),
        attackLevel(al),
        decayTime(dt),
        sustainLevel(sl),
        releaseTime(rt) {}
  int16_t attackTime;
  int16_t attackLevel;
  int16_t decayTime;
  int16_t sustainLevel;
  int16_t releaseTime;
};

// A tone whose frequency moves linearly from start to end (Hz) over duration (ms).
class tSweepItem : public tParamItem {
 public:
  tSweepItem(int16_t s, int16_t e, int16_t d)
      : tParamItem(kParamSweep), startFrequency(s), endFrequency(e), duration(d) {}
  int16_t startFrequency;
  int16_t endFrequency;
  int16_t duration;
};

// Row of the static form of the built-in sound tables, ended by a row of
// kind kParamEnd. Tone: (frequency a, duration c); loop: nothing; repeat:
// (count d); sweep: (start a, end b, duration c). Rows of any other kind
// (envelopes included) are skipped.
struct tParamRow {
  int32_t kind;
  int16_t a, b, c, d;
};
static_assert(sizeof(tParamRow) == 12);

class tParamList : public tHeapObject {
 public:
  tParamList() = default;
  ~tParamList();
  tParamList(const tParamList&) = delete;
  tParamList& operator=(const tParamList&) = delete;

  // Links the item behind the tail; a null item is skipped.
  void PushBack(const tParamItemRef& item);
  // The item after the given one, or the head when item is null; null at the end.
  void Next(const tParamItem* item, tParamItemRef& out) const;
  // Unlinks every item, so that no chain of references remains.
  void Clear();

  int16_t Count() const { return count_; }
  tParamItem* Head() const { return head_.Get(); }
  tParamItem* Tail() const { return tail_.Get(); }

  // Builders: append one new item; false when memory is exhausted.
  bool AddTone(int16_t frequency, int16_t duration);
  bool AddRest(int16_t duration) { return AddTone(0, duration); }
  bool AddLoop();
  bool AddRepeat(int16_t count);
  bool AddEnvelope(int16_t attackTime, int16_t attackLevel, int16_t decayTime, int16_t sustainLevel,
                   int16_t releaseTime);
  bool AddSweep(int16_t startFrequency, int16_t endFrequency, int16_t duration);

  // Appends the rows of a static table up to its end row.
  void AppendRows(const tParamRow* rows);

 private:
  bool Add(tParamItem* item);

  int16_t count_ = 0;
  tParamItemRef head_;
  tParamItemRef tail_;
};

using tParamListRef = tShared<tParamList>;

// Makes a new list from a static table and puts it into the holder (null
// when memory is exhausted).
void MakeParamList(const tParamRow* rows, tParamListRef& out);
// Drops the holder's list.
void ReleaseParamList(tParamListRef& list);

// Stream form: item after item an int16 kind and the kind's values as
// 16-bit integers in the order of their fields, then the int16 end mark.
// Reading makes a new list in the holder and appends the items read; it
// stops at the end mark, where the stream runs out, or at a kind that is not
// an item kind (the rest of the record is skipped).
void ReadParamList(tStream& stream, tParamListRef& out);
void WriteParamList(tStream& stream, const tParamList& list);

}  // namespace kernel
