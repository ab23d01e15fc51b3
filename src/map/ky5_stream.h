#pragma once
// The ground every Ky5 library reader stands on: where a reader is in the
// library file, moving within it, failing it, and the value forms the
// library's tables are built from.
//
// A library is read from its file (storage::tFile: positions are file
// offsets; the stream is lenient and reads zeros past the end, so it never
// reports a short file by itself) or from a stream that holds the whole file
// in its buffer (a memory stream in tests and tools: positions are buffer
// offsets, Size() is the file's size). The stream itself says where the
// reader is in the file (tStream::DataPosition and the calls beside it), so
// nothing here asks which kind of stream it is. Either way the file's bytes
// choose counts, offsets and sizes, so a reader bounds every count by the
// bytes left before it allocates or loops, and checks every position it
// moves to against the file's size. When a check fails the reader fails the stream
// (Ky5Fail) and leaves its target as it was; the caller of a table tests
// Ky5Failed afterwards and fails the table, and with it the library.
//
// Every reader takes the stream and its target and returns the stream, so
// reads chain; the library's format version is on the stream (set by
// ReadKy5Header).
//
// Value forms (little-endian throughout):
// - varuint / varint: tStream::ReadVarUInt / ReadVarInt (1 to 4 bytes).
// - compact length: 0..254, or 0xFF and a uint16.
// - Ky5 text: a compact length n, then n bytes of 8-bit text with the
//   character-bank escapes. n = 0 is empty; n >= 20000 is empty too and the
//   n bytes are not taken.
// - position: int32 easting, int32 northing (a tMercatorPos in memory).
// - fixed 24.8: int32 / 256; unsigned 24.8: varuint / 256; fixed 8.8:
//   int16 / 256; fixed 16.16: int32 / 65536 (all held as floats).
// - value 16.8: uint8 fraction, then int16 whole; 0 and 0 mean no value.
// - 24-bit number: three bytes, low first. 40-bit number: uint32, then the
//   uint8 above it (held as a double).
//
// A stream belongs to one task at a time; nothing here takes a lock.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/layer.h"

namespace map {

// A text length from this on gives an empty text and its bytes stay unread.
inline constexpr int32_t kKy5LongText = 20000;
// The whole field of a 16.8 value that means "no value".
inline constexpr int16_t kKy5NoValue = -10000;

// ---- where a reader is ----------------------------------------------------

// The file offset of the next byte a reader gets.
inline int64_t Ky5Position(const tStream& s) {
  return s.DataPosition();
}
// The file's size (a memory stream's: its size).
inline int64_t Ky5FileSize(const tStream& s) {
  return s.DataSize();
}
// Bytes from the position to the end of the file; 0 once the stream failed.
int64_t Ky5BytesLeft(const tStream& s);
// Moves to a file offset in 0 .. file size; any other offset fails the
// stream and leaves it where it was. False when the stream has failed.
bool Ky5Seek(tStream& s, int64_t position);
// Fails the stream: it is marked (tStream::MarkReadFailed), a file is
// closed, and the reads that follow get nothing from the file.
void Ky5Fail(tStream& s);
// True once a reader failed the stream, the file was closed (also when its
// device lost it), or a stream that is not lenient ran out of data.
inline bool Ky5Failed(const tStream& s) {
  return s.HasReadFailed() || s.DataLost();
}
// True when count items of at least bytesEach bytes can still be in the
// file (or the bounded record, below) after the position; otherwise (a
// negative count too) fails the stream and returns false.
bool Ky5Fits(tStream& s, int64_t count, int64_t bytesEach);

// ---- bounded records ---------------------------------------------------------

// The feature records (definitions, instances in a block) are read one at a
// time between the container's offsets: a record's bytes end at its
// header's length, its block's end or its definition item's end. While a
// bound is in force, Ky5BytesLeft counts only up to that end, so every count
// a record reader checks with Ky5Fits is bounded by the record's own bytes,
// and a failure only marks the stream (a file stays open): one damaged
// record fails alone, and the reader of the next one goes on.
class tKy5Bound {
 public:
  // Bounds the record that starts at the position and ends at end (kept
  // within the file, never beyond an enclosing bound).
  tKy5Bound(tStream& s, int64_t end);
  ~tKy5Bound();
  tKy5Bound(const tKy5Bound&) = delete;
  tKy5Bound& operator=(const tKy5Bound&) = delete;

  int64_t End() const { return end_; }
  // True when the record was read whole within its end. Otherwise the
  // stream is made usable again (unless it had failed before the record,
  // or its file was lost), placed at the record's end, and false returned.
  bool Finish();

 private:
  tStream& s_;
  int64_t end_;
  int64_t outer_;
  bool failedBefore_;
};

// ---- value forms ----------------------------------------------------------

struct tKy5Value168 {
  int16_t whole = kKy5NoValue;
  uint8_t fraction = 0;
  bool IsNone() const { return whole == kKy5NoValue && fraction == 0; }
  double Value() const { return whole + fraction / 256.0; }
  bool operator==(const tKy5Value168&) const = default;
};

tStream& ReadKy5String(tStream& s, tString& value);
tStream& ReadKy5Position(tStream& s, tMercatorPos& value);
tStream& ReadKy5Fixed248(tStream& s, float& value);
tStream& ReadKy5UnsignedFixed248(tStream& s, float& value);
tStream& ReadKy5Fixed88(tStream& s, float& value);
tStream& ReadKy5Fixed1616(tStream& s, float& value);
tStream& ReadKy5Value168(tStream& s, tKy5Value168& value);
tStream& ReadKy5Number24(tStream& s, int32_t& value);
tStream& ReadKy5Number40(tStream& s, double& value);

// ---- offset tables ---------------------------------------------------------

// A varuint count n, then n int32 offsets, then the items: item i lies at
// data + offset i.
struct tKy5OffsetTable {
  int32_t count = 0;
  int64_t offsets = 0;  // position of offset 0, right after the count
  int64_t data = 0;     // offsets + 4 n
};

// Reads the count; the offsets must lie in the file.
tStream& ReadKy5OffsetTable(tStream& s, tKy5OffsetTable& table);
// Moves to item i (reading its offset); false, and the stream failed, when
// the item lies outside the file. False without failing when i is not in
// the table (a number that names nothing).
bool SeekKy5TableItem(tStream& s, const tKy5OffsetTable& table, int32_t i);

// A counted list of records of one size lying one after another (the
// category item lists, the sorted record list, the name links): the count
// and where record 0 lies.
struct tKy5RecordRun {
  int32_t count = 0;
  int64_t first = 0;
  int32_t width = 0;
  int64_t Position(int32_t i) const { return first + int64_t{i} * width; }
};

// A varuint count of records of width bytes each, which must lie in the file.
tStream& ReadKy5RecordRun(tStream& s, tKy5RecordRun& run, int32_t width);

}  // namespace map
