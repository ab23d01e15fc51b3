#pragma once
// The places the user has recently gone to: a most-recent-first list of at
// most 20 named positions, kept as settings record 102 (entry 0). Every way
// the navigation state starts navigating to a place or along a route adds
// the place (load, add, save); the point-information screen takes one out
// again; the find screens show the list.
//
// The list lives only for one such operation, as a local value of the
// calling task: two tasks that add at once each save their own copy and the
// later save wins. Saving commits the record at once, so that a go-to made
// just before the unit is switched off is still there at the next start.
//
// Stored form: int16 n (at most 20), then n times the name (tStream string)
// and the position as int32 northing, int32 easting.

#include <cstdint>
#include <vector>

#include "kernel/position.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "navigation/layer.h"

namespace navigation {

inline constexpr int32_t kRecentFindsRecord = 102;
inline constexpr int32_t kMaxRecentFinds = 20;

struct tRecentFind {
  tString name;
  tMercatorPos position;
};

class tRecentFindList {
 public:
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  // Entry 0 is the most recent; 0 <= i < Count().
  const tRecentFind& At(int32_t i) const { return entries_[static_cast<size_t>(i)]; }

  // Entry `from` goes to index `to`; the entries between shift one place
  // towards `from`.
  void Move(int32_t from, int32_t to);
  // The following entries move down one place.
  void RemoveAt(int32_t i);
  // 0 <= i <= Count(); a full list grows to count + count / 2 + 1 first.
  void InsertAt(int32_t i, const tRecentFind& find);
  // Never below the count.
  void SetCapacity(int32_t capacity);
  // Count and capacity 0, the entries released.
  void Clear();

 private:
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  std::vector<tRecentFind> entries_;
};

// Puts the place at the front: an entry of equal position and name (unit by
// unit) moves there; otherwise a new entry goes in, the oldest dropped from a
// list of 20.
void AddRecentFind(tRecentFindList& list, const tMercatorPos& position, const tString& name);
// Takes out the first entry of equal position and name; none, no change.
void RemoveRecentFind(tRecentFindList& list, const tMercatorPos& position, const tString& name);

// The stored form. Reading empties the list first (a count of 0 or less
// leaves it empty) and reads at most 20 entries. A record cut short or
// damaged keeps the whole entries before the first one the stream could not
// give (its error flag: a memory stream read past its end, or a reader's
// mark); a stream that has already failed gives none.
void ReadRecentFinds(tStream& s, tRecentFindList& list);
void WriteRecentFinds(tStream& s, const tRecentFindList& list);

// Reads record 102 into the list; a missing record leaves the list as it
// was. A stored count above 20 loads the first 20, a negative one nothing.
void LoadRecentFinds(tRecentFindList& list);
// Stores the first 20 entries as record 102 and commits it. Returns 0, or
// the store's code when it refused the record (2: over its budget, longer
// than a record carries, or no memory for the payload) or could not write
// it; the stored list then stays as it was.
int32_t SaveRecentFinds(const tRecentFindList& list);

// Load, add, save: how navigation to a place records it. Returns what the
// save returned.
int32_t RememberRecentFind(const tMercatorPos& position, const tString& name);

}  // namespace navigation
