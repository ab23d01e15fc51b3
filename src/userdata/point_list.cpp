/*
 * Keeps a list's points in two parallel shared arrays, positions and packed connection bits, and
 * converts ranges of them to and from a compact stream form. Single-point access passes through
 * one bounds check against the capacity, so the count can be changed separately without letting an
 * index leave the arrays. The writer stores a nearby connected point as a difference from its
 * predecessor and anything else as an absolute position; the reader rebuilds each point by
 * carrying the last one along. Each written range starts with an absolute position, so it decodes
 * without the points before it.
 */
#include "userdata/point_list.h"

#include <cstdint>
#include <cstring>

#include "kernel/stream.h"

namespace userdata {

namespace {

constexpr int32_t kBitsPerWord = 32;
// Deltas stop at -32767, so an easting difference can never be mistaken for this marker.
constexpr int16_t kEscapeMarker = -32768;
constexpr int32_t kMaxDelta = 32767;
constexpr int32_t kDeltaItemBytes = 4;
constexpr int32_t kEscapeItemBytes = 12;

// Rounds up to whole words: 32 points need 63 / 32 = 1 word, 33 points need 64 / 32 = 2.
int32_t WordsFor(int32_t points) { return (points + kBitsPerWord - 1) / kBitsPerWord; }

// One step into -kMaxEasting .. kMaxEasting, in 64 bits so that nothing
// overflows whatever a record held.
int64_t WrapOnce(int64_t easting) {
  if (easting > kMaxEasting) return easting - kWorldWidth;
  if (easting < -kMaxEasting) return easting + kWorldWidth;
  return easting;
}

// The low 32 bits, as the unit's 32-bit arithmetic leaves them.
int32_t Low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

int32_t Remaining(const tStream& stream) { return stream.Size() - stream.ReadPosition(); }

}  // namespace

int32_t tPointList::Capacity() const {
  // Measured on the positions alone; this covers the bits too, because SetCapacity replaces both
  // arrays or neither.
  return positions_ ? positions_.Count() : 0;
}

bool tPointList::SetCount(int32_t n) {
  if (n < 1 || n > kMaxPoints) return false;
  if (!SetCapacity(n)) return false;
  count_ = static_cast<int16_t>(n);
  return true;
}

bool tPointList::SetCapacity(int32_t n) {
  if (n < 1) {
    positions_.Reset();
    bits_.Reset();
    return true;
  }
  // Both arrays are held in locals first, so a failed allocation leaves the members as they were.
  // Lists sharing the old arrays keep them.
  tShared<tMercatorPos> positions(HeapNewArray<tMercatorPos>(n));
  tShared<uint32_t> bits(static_cast<uint32_t*>(AllocArrayBlock(WordsFor(n), sizeof(uint32_t))));
  if (!positions || !bits) return false;
  positions_ = std::move(positions);
  bits_ = std::move(bits);
  return true;
}

bool tPointList::SetCountInPlace(int32_t n) {
  // SetCapacity has no upper limit, so the capacity alone would not guarantee that n fits the
  // 16-bit count.
  if (n < 0 || n > Capacity() || n > INT16_MAX) return false;
  count_ = static_cast<int16_t>(n);
  return true;
}

void tPointList::Assign(const tPointList& other) {
  if (&other == this) return;
  count_ = other.count_;
  positions_ = other.positions_;
  bits_ = other.bits_;
}

tMercatorPos tPointList::At(int32_t i) const {
  return Inside(i) ? positions_[i] : tMercatorPos{};
}

void tPointList::SetAt(int32_t i, const tMercatorPos& position) {
  if (Inside(i)) positions_[i] = position;
}

bool tPointList::IsConnected(int32_t i) const {
  if (!Inside(i)) return false;
  // Point 40 is word 1, bit 8. The shift binds tighter than the mask, so the wanted bit is brought
  // down to bit 0 first.
  return (bits_[i / kBitsPerWord] >> (i % kBitsPerWord) & 1u) != 0;
}

void tPointList::SetConnected(int32_t i, bool connected) {
  if (!Inside(i)) return;
  const uint32_t mask = 1u << (i % kBitsPerWord);
  uint32_t& word = bits_[i / kBitsPerWord];
  word = connected ? word | mask : word & ~mask;
}

bool tPointList::CopyRange(int32_t targetIndex, const tPointList& source, int32_t sourceIndex, int32_t n) {
  if (n <= 0) return n == 0;
  if (targetIndex < 0 || sourceIndex < 0) return false;
  // Summed in 64 bits, so that a large index plus n cannot overflow and pass the check.
  if (int64_t{targetIndex} + n > Capacity() || int64_t{sourceIndex} + n > source.Capacity()) return false;
  std::memmove(&positions_[targetIndex], &source.positions_[sourceIndex],
               static_cast<size_t>(n) * sizeof(tMercatorPos));
  // Bit by bit; backwards when the target lies behind the source in the
  // same words, so that no bit is overwritten before it is copied.
  const bool backwards = bits_.Get() == source.bits_.Get() && targetIndex > sourceIndex;
  // Moving three points from 0 to 1 copies i = 2, 1, 0; going forward, bit 1 would be overwritten
  // before it was read for bit 2.
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = backwards ? n - 1 - k : k;
    SetConnected(targetIndex + i, source.IsConnected(sourceIndex + i));
  }
  return true;
}

bool tPointList::Equals(const tPointList& other) const {
  if (count_ != other.count_) return false;
  for (int32_t i = 0; i < count_; ++i) {
    if (!At(i).Equals(other.At(i)) || IsConnected(i) != other.IsConnected(i)) return false;
  }
  return true;
}

bool WritePointItems(tStream& stream, const tPointList& list, int32_t first, int32_t n) {
  if (first < 0 || n < 0 || int64_t{first} + n > list.Capacity()) return false;
  tMercatorPos previous;
  for (int32_t i = 0; i < n; ++i) {
    const tMercatorPos point = list.At(first + i);
    const bool connected = list.IsConnected(first + i);
    const int64_t northingStep = int64_t{point.northing} - previous.northing;
    const int64_t eastingStep = WrapOnce(int64_t{point.easting} - previous.easting);
    const bool small = northingStep >= -kMaxDelta && northingStep <= kMaxDelta && eastingStep >= -kMaxDelta &&
                       eastingStep <= kMaxDelta;
    // A delta item has no field for the connection, so it implies a connected point; a step of
    // 32768 already needs an escape item.
    if (connected && i > 0 && small) {
      stream.WriteShort(static_cast<int16_t>(eastingStep)).WriteShort(static_cast<int16_t>(northingStep));
    } else {
      // The escape item puts northing before easting, the reverse of the delta item;
      // ReadPointItems relies on both orders.
      stream.WriteShort(kEscapeMarker).WriteShort(connected ? 1 : 0);
      stream.WriteInt(point.northing).WriteInt(point.easting);
    }
    previous = point;
  }
  return true;
}

bool ReadPointItems(tStream& stream, tPointList& list, int32_t first, int32_t n) {
  if (first < 0 || n < 0 || int64_t{first} + n > list.Capacity()) return false;
  tMercatorPos point;
  for (int32_t i = 0; i < n; ++i) {
    if (Remaining(stream) < kDeltaItemBytes) return false;
    int16_t head = 0;
    int16_t second = 0;
    stream.ReadShort(head).ReadShort(second);
    bool connected = true;
    if (head == kEscapeMarker) {
      // Four of the item's twelve bytes are already read, so eight must remain for the two
      // coordinates.
      if (Remaining(stream) < kEscapeItemBytes - kDeltaItemBytes) return false;
      connected = second == 1;
      stream.ReadInt(point.northing).ReadInt(point.easting);
    } else {
      // Undoes the writer's wrapping: a step past kMaxEasting comes back in from the other side.
      // Stored positions may hold any int32, so sums are taken in 64 bits and cut back; northing
      // 2147483647 plus 1 becomes -2147483648.
      point.easting = Low32(WrapOnce(int64_t{point.easting} + head));
      point.northing = Low32(int64_t{point.northing} + second);
    }
    list.SetAt(first + i, point);
    list.SetConnected(first + i, connected);
  }
  return true;
}

}  // namespace userdata
