/*
 * Moves a reader through a library file by byte position and decodes the value forms its tables
 * are made of. Failure is held on the stream: a bad count in Ky5Fits or a bad offset in Ky5Seek
 * ends in Ky5Fail, and Ky5Failed shows it to whoever asks next. A tKy5Bound narrows this shared
 * state to one record by setting the stream's record end, which Ky5BytesLeft and Ky5Fail consult.
 */
#include "map/ky5_stream.h"

#include <algorithm>

namespace map {

namespace {

// A read that the stream could not serve leaves the position where it was.
bool Took(const tStream& s, int64_t before) {
  return Ky5Position(s) != before;
}

}  // namespace

// ---- where a reader is ----------------------------------------------------

int64_t Ky5BytesLeft(const tStream& s) {
  if (Ky5Failed(s)) return 0;
  int64_t end = Ky5FileSize(s);
  if (s.RecordEnd() >= 0) end = std::min(end, s.RecordEnd());
  // The position can lie past the record end, since Ky5Seek checks only against the file size, so
  // the difference is held at 0.
  return std::max<int64_t>(end - Ky5Position(s), 0);
}

bool Ky5Seek(tStream& s, int64_t position) {
  if (Ky5Failed(s)) return false;
  if (position < 0 || position > Ky5FileSize(s)) {
    Ky5Fail(s);
    return false;
  }
  s.SeekData(position);
  return true;
}

void Ky5Fail(tStream& s) {
  s.MarkReadFailed();
  // Inside a bounded record the record alone fails (tKy5Bound::Finish).
  if (s.RecordEnd() >= 0) return;
  s.DropData();
}

bool Ky5Fits(tStream& s, int64_t count, int64_t bytesEach) {
  // A negative product would pass the comparison, hence the test of count. A count of 0 fits even
  // on a failed stream, where 0 bytes are left, so a true result does not replace a test of
  // Ky5Failed.
  if (count >= 0 && count * bytesEach <= Ky5BytesLeft(s)) return true;
  Ky5Fail(s);
  return false;
}

// ---- bounded records ---------------------------------------------------------

tKy5Bound::tKy5Bound(tStream& s, int64_t end)
    : s_(s), end_(end), outer_(s.RecordEnd()), failedBefore_(Ky5Failed(s)) {
  // With the position at 100 and a file of 5000 bytes, an end of 90 becomes 100 and one of 9000
  // becomes 5000; an outer bound at 400 then cuts the latter to 400.
  end_ = std::min(std::max(end_, Ky5Position(s)), Ky5FileSize(s));
  if (outer_ >= 0) end_ = std::min(end_, outer_);
  s_.SetRecordEnd(end_);
}

tKy5Bound::~tKy5Bound() {
  s_.SetRecordEnd(outer_);
}

bool tKy5Bound::Finish() {
  // An overrun fails the record even when no read failed. On success the position stays where
  // reading stopped, which may be short of end_.
  if (!Ky5Failed(s_) && Ky5Position(s_) <= end_) return true;
  if (failedBefore_) return false;
  // Both marks are cleared before the seek, because Ky5Seek refuses a failed stream.
  s_.ClearReadFailed();
  s_.ClearDataLost();
  // A file closed under the reader stays failed; the seek then fails too.
  Ky5Seek(s_, end_);
  return false;
}

// ---- value forms ----------------------------------------------------------

tStream& ReadKy5String(tStream& s, tString& value) {
  const int64_t before = Ky5Position(s);
  uint16_t n = 0;
  s.ReadCompactWord(n);
  if (!Took(s, before)) return s;
  if (n == 0 || n >= kKy5LongText) {
    value = tString();
    return s;
  }
  if (!Ky5Fits(s, n, 1)) return s;
  // Most texts are names: a small buffer on the stack; long notices and
  // descriptions go to the heap.
  char local[256] = {};
  tSharedPtr heap;
  char* text = local;
  if (n > static_cast<int32_t>(sizeof local)) {
    heap = tSharedPtr(AllocArrayBlock(n, 1));
    if (!heap) {
      Ky5Fail(s);
      return s;
    }
    text = heap.AtChar(0);
  }
  s.Read(text, n);
  value = tString::FromText(text, n);
  return s;
}

tStream& ReadKy5Position(tStream& s, tMercatorPos& value) {
  return s.ReadInt(value.easting).ReadInt(value.northing);
}

namespace {

// A fixed-point value: the raw integer read by the stream's reader, over
// its divisor; the target unchanged when the stream could not serve it.
template <class Raw>
tStream& ReadScaled(tStream& s, float& value, tStream& (tStream::*read)(Raw&), float divisor) {
  const int64_t before = Ky5Position(s);
  Raw raw = 0;
  (s.*read)(raw);
  // A raw 384 over 256 gives 1.5. A float holds 24 significant bits, so raw values beyond 16777216
  // can lose their lowest bits.
  if (Took(s, before)) value = static_cast<float>(raw) / divisor;
  return s;
}

}  // namespace

tStream& ReadKy5Fixed248(tStream& s, float& value) {
  return ReadScaled<int32_t>(s, value, &tStream::ReadInt, 256.0f);
}

tStream& ReadKy5UnsignedFixed248(tStream& s, float& value) {
  return ReadScaled<int32_t>(s, value, &tStream::ReadVarUInt, 256.0f);
}

tStream& ReadKy5Fixed88(tStream& s, float& value) {
  return ReadScaled<int16_t>(s, value, &tStream::ReadShort, 256.0f);
}

tStream& ReadKy5Fixed1616(tStream& s, float& value) {
  return ReadScaled<int32_t>(s, value, &tStream::ReadInt, 65536.0f);
}

tStream& ReadKy5Value168(tStream& s, tKy5Value168& value) {
  const int64_t before = Ky5Position(s);
  uint8_t fraction = 0;
  int16_t whole = 0;
  s.ReadByte(fraction).ReadShort(whole);
  if (Ky5Position(s) - before != 3) return s;
  if (fraction == 0 && whole == 0) whole = kKy5NoValue;
  value = {whole, fraction};
  return s;
}

tStream& ReadKy5Number24(tStream& s, int32_t& value) {
  const int64_t before = Ky5Position(s);
  uint8_t b[3] = {};
  s.ReadByte(b[0]).ReadByte(b[1]).ReadByte(b[2]);
  if (Ky5Position(s) - before == 3) value = b[0] | b[1] << 8 | b[2] << 16;
  return s;
}

tStream& ReadKy5Number40(tStream& s, double& value) {
  const int64_t before = Ky5Position(s);
  int32_t low = 0;
  uint8_t high = 0;
  s.ReadInt(low).ReadByte(high);
  if (Ky5Position(s) - before == 5) {
    // The low part is taken as unsigned, or a set top bit would subtract: bytes FF FF FF FF 01
    // give 4294967296 + 4294967295 = 8589934591.
    value = high * 4294967296.0 + static_cast<uint32_t>(low);
  }
  return s;
}

// ---- offset tables ---------------------------------------------------------

tStream& ReadKy5OffsetTable(tStream& s, tKy5OffsetTable& table) {
  int32_t n = 0;
  s.ReadVarUInt(n);
  if (!Ky5Fits(s, n, 4)) return s;
  table.count = n;
  table.offsets = Ky5Position(s);
  table.data = table.offsets + int64_t{4} * n;
  return s;
}

bool SeekKy5TableItem(tStream& s, const tKy5OffsetTable& table, int32_t i) {
  if (i < 0 || i >= table.count) return false;
  // With 3 offsets from position 101, data is 113; item 1 has its offset at 105, and an offset of
  // 20 puts the item at 133.
  if (!Ky5Seek(s, table.offsets + int64_t{4} * i)) return false;
  int32_t offset = -1;
  s.ReadInt(offset);
  if (offset < 0) {
    Ky5Fail(s);
    return false;
  }
  return Ky5Seek(s, table.data + offset);
}

tStream& ReadKy5RecordRun(tStream& s, tKy5RecordRun& run, int32_t width) {
  int32_t n = 0;
  s.ReadVarUInt(n);
  if (!Ky5Fits(s, n, width)) return s;
  run.count = n;
  run.first = Ky5Position(s);
  run.width = width;
  return s;
}

}  // namespace map
