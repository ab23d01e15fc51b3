/*
 * Turns typed values into bytes and back over a buffer that concrete streams refill or enlarge. A
 * fixed-size read asks Available for a pointer to all its bytes, decodes them and only then calls
 * Advance, so a refused read changes neither target nor position. A write that lacks room goes
 * through Overflow, which calls Flush until there is enough or sets writeFailed_ for good.
 * tMemoryStream supplies the growing case: its Flush copies the contents into a larger array, and
 * its Refill only records that the data ran out.
 */
#include "kernel/stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kernel {

namespace {

uint64_t LittleEndian(const uint8_t* p, int32_t n) {
  uint64_t v = 0;
  for (int32_t i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// One compact signed value at p; returns its length in bytes.
int32_t DecodeCompactShort(const uint8_t* p, int16_t* value) {
  // The marker byte is also the pattern of -128, so -128 itself needs the long form. 0xFF reads as
  // -1, and 80 00 01 as 256.
  if (p[0] == 0x80) {
    *value = static_cast<int16_t>(LittleEndian(p + 1, 2));
    return 3;
  }
  *value = static_cast<int8_t>(p[0]);
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Buffers

int32_t tStream::SetBuffer(void* buffer, int32_t size) {
  buffer_ = static_cast<uint8_t*>(buffer);
  size_ = std::max(size, 0);
  readPos_ = 0;
  writePos_ = 0;
  return 0;
}

void tStream::ReplaceBuffer(void* buffer, int32_t size) {
  // Positions survive when a filled buffer is exchanged for a larger one in the middle of writing;
  // the caller must have copied the contents across first.
  if (size_ == 0) {
    readPos_ = 0;
    writePos_ = 0;
  }
  buffer_ = static_cast<uint8_t*>(buffer);
  size_ = std::max(size, 0);
}

void tStream::InstallOwnBuffer(uint8_t* bytes, int32_t size) {
  // The new array is held before anything changes and the old one is let go last, so buffer_ never
  // points at an array the stream has already released.
  tSharedPtr holder(bytes);
  ReplaceBuffer(bytes, size);
  ownBuffer_ = std::move(holder);
}

bool tStream::Overflow(int32_t needed) {
  if (writeFailed_) return false;
  for (;;) {
    // One Flush may not be enough: with 256 bytes and the write position set to 5000, a memory
    // stream grows to 4096 and then 8192 before there is room. Comparing the room before and after
    // ends the loop when a Flush reports success without gaining any.
    int64_t before = static_cast<int64_t>(size_) - writePos_;
    if (!Flush()) break;
    int64_t room = static_cast<int64_t>(size_) - writePos_;
    if (buffer_ && room >= needed) return true;
    if (room <= before) break;  // Flush made no progress
  }
  // A stream that holds nothing yet gets a buffer of its own. One that holds
  // data keeps it: the write is refused rather than starting the buffer
  // again and losing what was written.
  if (!buffer_ || size_ == 0) {
    auto* bytes = static_cast<uint8_t*>(AllocArrayBlock(256, 1));
    if (bytes) {
      InstallOwnBuffer(bytes, 256);
      readPos_ = 0;
      writePos_ = 0;
      if (needed <= 256) return true;
    }
  }
  writeFailed_ = true;
  return false;
}

// ---------------------------------------------------------------------------
// Readers

const uint8_t* tStream::Available(int32_t n, uint8_t* scratch) {
  if (static_cast<int64_t>(readPos_) + n <= size_) return buffer_ + readPos_;
  // Refill may exchange the buffer or move the position, so both the test and the pointer are
  // worked out afresh. The sum is 64-bit because a position can be set close to the int32_t limit.
  if (Refill() && static_cast<int64_t>(readPos_) + n <= size_) return buffer_ + readPos_;
  if (!lenient_) return nullptr;
  // A lenient stream never refuses: what its buffer lacks reads as zeros.
  std::memset(scratch, 0, static_cast<size_t>(n));
  // SetReadPosition accepts positions past the end, which would make this difference negative;
  // such a read is all zeros.
  int64_t have = std::clamp<int64_t>(static_cast<int64_t>(size_) - readPos_, 0, n);
  if (have > 0) std::memcpy(scratch, buffer_ + readPos_, static_cast<size_t>(have));
  return scratch;
}

void tStream::Advance(int32_t n) {
  // A lenient read can deliver more bytes than exist. With 3 bytes left, reading 4 moves on by 3
  // and stops at the end.
  int64_t left = std::max<int64_t>(static_cast<int64_t>(size_) - readPos_, 0);
  readPos_ += static_cast<int32_t>(std::min<int64_t>(n, left));
}

bool tStream::Take(int32_t n, uint64_t* bits) {
  uint8_t scratch[8];
  // scratch limits n to 8. On failure bits stays unset, so callers may use it only after a true
  // result.
  const uint8_t* p = Available(n, scratch);
  if (!p) return false;
  *bits = LittleEndian(p, n);
  Advance(n);
  return true;
}

tStream& tStream::ReadByte(uint8_t& value) {
  uint64_t b;
  if (Take(1, &b)) value = static_cast<uint8_t>(b);
  return *this;
}

tStream& tStream::ReadChar(char& value) {
  uint64_t b;
  if (Take(1, &b)) value = static_cast<char>(b);
  return *this;
}

tStream& tStream::ReadBool(bool& value) {
  uint64_t b;
  if (Take(1, &b)) value = b != 0;
  return *this;
}

tStream& tStream::ReadShort(int16_t& value) {
  uint64_t b;
  if (Take(2, &b)) value = static_cast<int16_t>(b);
  return *this;
}

tStream& tStream::ReadWord(uint16_t& value) {
  uint64_t b;
  if (Take(2, &b)) value = static_cast<uint16_t>(b);
  return *this;
}

tStream& tStream::ReadInt(int32_t& value) {
  uint64_t b;
  if (Take(4, &b)) value = static_cast<int32_t>(b);
  return *this;
}

tStream& tStream::ReadLong(int32_t& value) {
  return ReadInt(value);
}

tStream& tStream::ReadFloat(float& value) {
  uint64_t b;
  if (Take(4, &b)) value = std::bit_cast<float>(static_cast<uint32_t>(b));
  return *this;
}

tStream& tStream::ReadDouble(double& value) {
  uint64_t b;
  if (Take(8, &b)) value = std::bit_cast<double>(b);
  return *this;
}

tStream& tStream::ReadInt64(int64_t& value) {
  uint64_t b;
  if (Take(8, &b)) value = static_cast<int64_t>(b);
  return *this;
}

tStream& tStream::ReadCompactShort(int16_t& value) {
  uint8_t scratch[3];
  const uint8_t* p = Available(3, scratch);
  if (!p) return *this;
  Advance(DecodeCompactShort(p, &value));
  return *this;
}

tStream& tStream::ReadCompactWord(uint16_t& value) {
  uint8_t scratch[3];
  const uint8_t* p = Available(3, scratch);
  if (!p) return *this;
  // FF 2C 01 reads as 300. The value 255 itself needs this long form, since its single byte is the
  // marker.
  if (p[0] == 0xFF) {
    value = static_cast<uint16_t>(LittleEndian(p + 1, 2));
    Advance(3);
  } else {
    value = p[0];
    Advance(1);
  }
  return *this;
}

tStream& tStream::ReadCompactShortPair(int16_t& first, int16_t& second) {
  uint8_t scratch[6];
  const uint8_t* p = Available(6, scratch);
  if (!p) return *this;
  // The second value starts where the first one ended, and a single Advance covers both, so the
  // pair is read whole or not at all. 05 80 00 01 gives 5 and 256 and takes 4 bytes.
  int32_t n = DecodeCompactShort(p, &first);
  n += DecodeCompactShort(p + n, &second);
  Advance(n);
  return *this;
}

namespace {

// Length and shift of a variable-length integer from its first byte.
void VarLength(uint8_t first, int32_t* length, int* shift) {
  if (first & 1) {
    *length = 1, *shift = 1;
  } else if (first & 2) {
    *length = 2, *shift = 2;
  } else if (first & 4) {
    *length = 3, *shift = 3;
  } else {
    *length = 4, *shift = 3;
  }
}

}  // namespace

tStream& tStream::ReadVarUInt(int32_t& value) {
  uint8_t scratch[4];
  const uint8_t* p = Available(4, scratch);
  if (!p) return *this;
  int32_t length;
  int shift;
  VarLength(p[0], &length, &shift);
  // The shift drops the length bits and leaves 7, 14, 21 or 29 bits of value. 92 04 has bit 1 as
  // its lowest set bit, so it is two bytes long: 0x0492 >> 2 = 292.
  uint32_t v = static_cast<uint32_t>(LittleEndian(p, length)) >> shift;
  value = v == 0x1FFFFFFF ? -1 : static_cast<int32_t>(v);
  Advance(length);
  return *this;
}

tStream& tStream::ReadVarInt(int32_t& value) {
  uint8_t scratch[4];
  const uint8_t* p = Available(4, scratch);
  if (!p) return *this;
  int32_t length;
  int shift;
  VarLength(p[0], &length, &shift);
  uint32_t v = static_cast<uint32_t>(LittleEndian(p, length));
  // Copies the sign bit of the last byte read into the bytes above it, so that the signed shift
  // below keeps it: FB becomes -5, then -3. Four bytes already fill the word, and a shift by 32
  // would be undefined.
  if (length < 4 && (p[length - 1] & 0x80)) v |= ~0u << (8 * length);
  value = static_cast<int32_t>(v) >> shift;
  Advance(length);
  return *this;
}

tStream& tStream::Read(void* buffer, int32_t n) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (n > 0) {
    if (readPos_ >= size_) {
      // Unlike Available, this loop crosses refills piece by piece and never fills in zeros, even
      // when lenient. A caller that needs zeros for missing bytes must clear its buffer first, as
      // ReadString does.
      if (!Refill() && !lenient_) break;
      if (readPos_ >= size_) break;
    }
    int32_t k = std::min(n, size_ - readPos_);
    std::memcpy(out, buffer_ + readPos_, static_cast<size_t>(k));
    out += k;
    readPos_ += k;
    n -= k;
  }
  return *this;
}

tStream& tStream::ReadString(tString& value) {
  int32_t count = 0;
  ReadInt(count);
  if (count <= 0 || count > kMaxStringBytes) {
    value = tString();
    return *this;
  }
  // Bytes a short stream cannot supply stay NUL and are dropped as padding.
  // The text ends at its first NUL, as it does when it is written again:
  // units kept behind a NUL would show now and be lost on the next save.
  char text[kMaxStringBytes] = {};
  Read(text, count);
  // The length limit matters: a text of the full 1024 bytes leaves no NUL in the array to stop at.
  value = tString::FromText(text, static_cast<int32_t>(strnlen(text, static_cast<size_t>(count))));
  return *this;
}

tStream& tStream::ReadMemoryStream(tMemoryStream& value) {
  uint16_t count = 0;
  ReadWord(count);
  value.Grow(count);
  // Grow can fail for lack of memory and leave the target smaller than count, so its real size
  // decides how much is copied.
  int32_t into = std::min<int32_t>(count, value.Size());
  if (into > 0) Read(value.Buffer(), into);
  // Without room for the bytes they are still taken off this stream, so
  // that what follows them reads correctly.
  for (int32_t skip = count - into; skip > 0;) {
    uint8_t discard[64];
    int32_t k = std::min<int32_t>(skip, sizeof discard);
    int32_t before = readPos_;
    Read(discard, k);
    if (readPos_ == before) break;
    skip -= readPos_ - before;
  }
  value.writePos_ = into;
  value.readPastEnd_ = false;
  return *this;
}

// ---------------------------------------------------------------------------
// Writers

tStream& tStream::WriteFixed(uint64_t bits, int32_t n) {
  // The n bytes go in together or not at all, so a refused value leaves no partial bytes. An
  // earlier failure also leads into Overflow, which then refuses at once.
  if (writeFailed_ || static_cast<int64_t>(writePos_) + n > size_) {
    if (!Overflow(n)) return *this;
  }
  for (int32_t i = 0; i < n; ++i) buffer_[writePos_ + i] = static_cast<uint8_t>(bits >> (8 * i));
  writePos_ += n;
  return *this;
}

tStream& tStream::WriteByte(uint8_t value) {
  return WriteFixed(value, 1);
}
tStream& tStream::WriteChar(char value) {
  return WriteFixed(static_cast<uint8_t>(value), 1);
}
tStream& tStream::WriteBool(bool value) {
  return WriteFixed(value ? 1 : 0, 1);
}
tStream& tStream::WriteShort(int16_t value) {
  return WriteFixed(static_cast<uint16_t>(value), 2);
}
tStream& tStream::WriteWord(uint16_t value) {
  return WriteFixed(value, 2);
}
tStream& tStream::WriteInt(int32_t value) {
  return WriteFixed(static_cast<uint32_t>(value), 4);
}
tStream& tStream::WriteLong(int32_t value) {
  return WriteInt(value);
}
tStream& tStream::WriteFloat(float value) {
  return WriteFixed(std::bit_cast<uint32_t>(value), 4);
}
tStream& tStream::WriteDouble(double value) {
  return WriteFixed(std::bit_cast<uint64_t>(value), 8);
}
tStream& tStream::WriteInt64(int64_t value) {
  return WriteFixed(static_cast<uint64_t>(value), 8);
}

tStream& tStream::Write(const void* data, int32_t n) {
  const auto* in = static_cast<const uint8_t*>(data);
  while (n > 0) {
    if (writeFailed_ || writePos_ >= size_) {
      // One free byte is enough to go on, so a long block can be spread over several flushes. If a
      // later one fails, the pieces already copied stay and the stream is marked failed.
      if (!Overflow(1)) break;
    }
    int32_t k = std::min(n, size_ - writePos_);
    std::memcpy(buffer_ + writePos_, in, static_cast<size_t>(k));
    in += k;
    writePos_ += k;
    n -= k;
  }
  return *this;
}

tStream& tStream::WriteString(const tString& value) {
  tSharedPtr text = value.ToText();
  int32_t count = 0;
  if (text) count = static_cast<int32_t>(strnlen(text.AtChar(0), kMaxStringBytes));
  WriteInt(count);
  if (count > 0) Write(text.AtChar(0), count);
  return *this;
}

tStream& tStream::WriteMemoryStream(const tMemoryStream& value) {
  int32_t count = value.WritePosition();
  if (count > 0xFFFF) {
    // Refused before the count is written, so no header is left without its bytes.
    writeFailed_ = true;
    return *this;
  }
  WriteWord(static_cast<uint16_t>(count));
  if (count > 0) Write(value.Buffer(), count);
  return *this;
}

// ---------------------------------------------------------------------------
// Memory stream

bool tMemoryStream::Refill() {
  // Set for lenient streams too, since Available tries a refill before it falls back to zeros;
  // DataLost therefore checks both flags.
  readPastEnd_ = true;
  return false;
}

bool tMemoryStream::Flush() {
  // Small payloads stay small: 256 bytes first, then 4096; past that the
  // buffer doubles, since a fixed ceiling would lose what was written.
  int64_t next = size_ == 0 ? 256 : size_ < 4096 ? 4096 : static_cast<int64_t>(size_) * 2;
  // Doubling in 64 bits cannot overflow. Whether the limit or the allocation fails, the old buffer
  // and its contents stay in place.
  if (next > kHeapRegionBytes) return false;
  auto* bytes = static_cast<uint8_t*>(AllocArrayBlock(static_cast<int32_t>(next), 1));
  if (!bytes) return false;
  if (buffer_ && size_ > 0) std::memcpy(bytes, buffer_, static_cast<size_t>(size_));
  InstallOwnBuffer(bytes, static_cast<int32_t>(next));
  return true;
}

void tMemoryStream::Grow(int32_t n) {
  n = std::max(n, 0);
  if (size_ >= n) {
    // Only size_ drops; the array stays, but its former capacity is not remembered. Growing again
    // allocates a new array and copies just the size_ bytes, so anything beyond the lowered size
    // is lost.
    size_ = n;
    return;
  }
  auto* bytes = static_cast<uint8_t*>(AllocArrayBlock(n, 1));
  if (!bytes) return;
  if (buffer_ && size_ > 0) std::memcpy(bytes, buffer_, static_cast<size_t>(size_));
  InstallOwnBuffer(bytes, n);
}

}  // namespace kernel
