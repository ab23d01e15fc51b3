#pragma once
// tPointList: a run of trail points. A count, a shared array of positions
// and a shared array of 32-bit words of connection bits: bit i (word i / 32,
// bit i % 32) set joins point i to point i - 1 by a line; clear, a new line
// starts at point i.
//
// Copies share: copying or assigning a list takes one more reference to
// each array, so two lists joined that way see each other's later changes of
// positions and bits. The arrays come from the program heap; a list belongs
// to one task at a time (the store serialises its own under its lock).
//
// The arrays hold Capacity() points; the count says how many are in use.
// Indexes are checked against the capacity: an access outside it reads as
// nothing and writes nothing, since counts reach here from stored records.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/shared_ptr.h"
#include "userdata/layer.h"

namespace kernel {
class tStream;
}

namespace userdata {

class tPointList {
 public:
  // The most points SetCount accepts.
  static constexpr int32_t kMaxPoints = 9999;

  tPointList() = default;
  tPointList(const tPointList& other) { Assign(other); }
  tPointList& operator=(const tPointList& other) {
    Assign(other);
    return *this;
  }
  ~tPointList() = default;

  int16_t Count() const { return count_; }
  // Points the arrays hold (0 without arrays).
  int32_t Capacity() const;

  // For 1 <= n <= 9999: new arrays of n points (SetCapacity) and count n;
  // the old contents are dropped. Any other n, or no memory for the arrays,
  // changes nothing and answers false.
  bool SetCount(int32_t n);
  // New arrays of n points and (n + 31) / 32 words, without touching the
  // count; nothing is copied and whoever fills the list sets every bit it
  // uses. n below 1 releases both arrays. No memory: nothing changes, false.
  bool SetCapacity(int32_t n);
  // The count alone, keeping the arrays: 0 <= n <= Capacity(), else false.
  bool SetCountInPlace(int32_t n);
  // Takes over the other list's count and shares its arrays.
  void Assign(const tPointList& other);

  // Position i (0 <= i < Capacity(); outside it, the origin).
  tMercatorPos At(int32_t i) const;
  void SetAt(int32_t i, const tMercatorPos& position);
  bool IsConnected(int32_t i) const;
  void SetConnected(int32_t i, bool connected);

  // Copies n positions of source from sourceIndex into this list at
  // targetIndex, with their connection bits one by one. The source may be
  // this list, the ranges may overlap. False, and nothing copied, when
  // either range leaves its list's capacity.
  bool CopyRange(int32_t targetIndex, const tPointList& source, int32_t sourceIndex, int32_t n);

  // Equal counts, and equal positions and connection bits for every point
  // in use.
  bool Equals(const tPointList& other) const;

 private:
  bool Inside(int32_t i) const { return i >= 0 && i < Capacity(); }

  int16_t count_ = 0;
  tShared<tMercatorPos> positions_;
  tShared<uint32_t> bits_;
};

// --- Stream form ---------------------------------------------------------------
//
// The points of a trail block record, one item per point, each relative to
// the point before it:
// - delta item (4 bytes): int16 easting difference, int16 northing
//   difference;
// - escape item (12 bytes): int16 -32768, int16 connected (1 joined to the
//   point before, 0 a new line starts), then the absolute position, int32
//   northing and int32 easting.
// A point that starts a new line, the first point, and a point further than
// 32767 units in either coordinate (the easting difference taken the short
// way round the world) are escape items.

// Writes points first .. first + n - 1 of the list; false, and nothing
// written, when they are not all inside its capacity.
bool WritePointItems(tStream& stream, const tPointList& list, int32_t first, int32_t n);
// Reads n items into points first .. first + n - 1 of the list (which must
// hold them; the count is not touched). The stream holds the whole record in
// its buffer (a record or memory stream). False when the range leaves the
// list's capacity or the stream runs out of items; the points read so far
// stay.
bool ReadPointItems(tStream& stream, tPointList& list, int32_t first, int32_t n);

}  // namespace userdata
