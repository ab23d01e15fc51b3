#pragma once
// tKy5Record: the base of the feature records of a Ky5 library (features,
// their style entries, links and vertex records), and the prototype and
// instance forms every one of them is read in.
//
// A feature kind is described once, in its feature definition, by a
// prototype record; each feature of that kind in the map blocks is an
// instance record that stores only the fields in which it differs. Both
// forms are read by ReadFrom, chosen by bit 15 of the record's stored mask:
// - bit 15 clear (a fresh record): the prototype form, int32 A, int32 B,
//   then the fields B names. A's low 16 bits become the stored mask (the
//   fields every instance of the kind carries), and bit 15 is set.
// - bit 15 set (a record fixed by an earlier prototype read, or a copy of
//   one): the instance form, exactly the fields of the stored mask.
// A block reader copies the prototype into a work record and reads the
// instance into it; fields the instance does not carry keep the prototype's
// values. Arrays inside a record are never written in place: a read puts a
// new array in place of the shared one (tKy5Array), so an instance read
// never disturbs the prototype whose arrays it shares.
//
// Records are read between the container's offsets: see tKy5Bound
// (map/ky5_stream.h) and ReadKy5Record below. Readers, conventions and
// failure: map/ky5_stream.h.

#include <cstdint>

#include "kernel/heap.h"
#include "kernel/stream.h"
#include "map/ky5_array.h"
#include "map/ky5_stream.h"
#include "map/layer.h"

namespace map {

// Bit 15 of a stored mask: the record is fixed (has been read as a
// prototype, or copied from one).
inline constexpr int32_t kKy5Fixed = 0x8000;
// The mask bits that name fields.
inline constexpr int32_t kKy5FieldBits = 0x7FFF;

// Records are shared between tasks by reference (a definition holds its
// prototype), so they come from the program heap (tHeapObject).
class tKy5Record : public tHeapObject {
 public:
  tKy5Record() = default;
  tKy5Record(const tKy5Record&) = default;
  tKy5Record& operator=(const tKy5Record&) = default;
  virtual ~tKy5Record() = default;

  // The only way records are read: the prototype form for a fresh record,
  // the instance form for a fixed one. Returns the stream.
  static tStream& ReadFrom(tStream& s, tKy5Record& record);

  // The fields of mask, in the class's order; an instance read when the
  // record is already fixed.
  virtual void Read(tStream& s, int32_t mask) = 0;

  int16_t StoredMask() const { return storedMask_; }
  bool IsFixed() const { return (storedMask_ & kKy5Fixed) != 0; }
  // The fields an instance of the kind carries.
  int32_t InstanceFields() const { return storedMask_ & kKy5FieldBits; }

 protected:
  int16_t storedMask_ = 0;
};

// Reads one record whose bytes end at end (tKy5Bound): true when it was read
// whole within them. Otherwise the record is not to be used, and the stream
// is at the record's end, usable for the next record unless it had failed
// before.
bool ReadKy5Record(tStream& s, tKy5Record& record, int64_t end);

// A list of numbers: varuint count, then count varuints. A count of 0 keeps
// the array and only empties the count (the arrays' rule, map/ky5_array.h).
using tIntList = tKy5Array<int32_t>;

tStream& ReadIntList(tStream& s, tIntList& list);
// A list of one number (the single-name fields): a new array of one.
void SetSingleNumber(tStream& s, tIntList& list, int32_t number);

// A count that the readers keep in 16 bits: one that does not fit fails the
// stream (the unit's 16-bit count would wrap and misread what follows).
bool Ky5ShortCount(tStream& s, int32_t count);

}  // namespace map
