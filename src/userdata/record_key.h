#pragma once
// The key at the front of a user data record: the numbers that name the
// item the record belongs to. Every record type keeps its key in its first
// bytes, little-endian:
//
//   type                  key                                    range
//   0  waypoint           int16 slot                             0..999
//   1  icon               (none)
//   2  route              int16 slot                             0..99
//   3  trail header       int16 slot                             0..99
//   4  trail point block  int16 trail slot, int32 block id       0..99, any
//   5  layout group       int16 group                            0..14
//   6  window layout      int16 group, int16 layout              0..14, 0..19
//   7  settings entry     int16 record id, int16 entry           0..199, 0..16
//   8  layout index       (none)
//   10 map categories     (none)
//   9, 11                 written by nothing
//
// The store's dispatch reads the key to find the item a record belongs to; a
// record whose key is cut short or out of range belongs to no item. The
// writers of each kind put the key in front through WriteRecordKey, so that
// its layout lives in this one place.

#include <cstdint>

#include "userdata/layer.h"

namespace kernel {
class tStream;
}

namespace userdata {

struct tRecordKey {
  int32_t type = -1;
  // Slot, group or record id; 0 for the types without a key.
  int32_t index = 0;
  // Block id, layout or entry; 0 for the types with one number.
  int32_t second = 0;

  bool operator==(const tRecordKey&) const = default;

  static tRecordKey Waypoint(int32_t slot);
  static tRecordKey Icon();
  static tRecordKey Route(int32_t slot);
  static tRecordKey TrailHeader(int32_t slot);
  static tRecordKey TrailBlock(int32_t slot, int32_t blockId);
  static tRecordKey LayoutGroup(int32_t group);
  static tRecordKey Layout(int32_t group, int32_t layout);
  static tRecordKey Settings(int32_t id, int32_t entry);
  static tRecordKey LayoutIndex();
  static tRecordKey MapCategories();
};

// Bytes of the type's key; -1 for a type the store does not keep (9, 11 and
// anything outside 0..11).
int32_t RecordKeyBytes(int32_t type);
// True when the key's numbers lie in the type's ranges.
bool IsKeyInRange(const tRecordKey& key);

// Writes the key's fields as its type lays them out.
void WriteRecordKey(tStream& stream, const tRecordKey& key);
// Reads the key of a record of the type from the front of its data, which
// the stream holds whole in its buffer. False, with the key's numbers
// untouched, when the data is too short for it; a key read but out of
// range is answered true (IsKeyInRange tells).
bool ReadRecordKey(tStream& stream, int32_t type, tRecordKey& key);

}  // namespace userdata
