#pragma once
// tStream: binary serialisation over a byte buffer. Message payloads,
// settings records, user-data records and the readers of the storage and map
// files all go through it.
//
// All values are little-endian, written field by field (never a struct's
// memory), so the bytes are the same on every host.
//
// A stream has a read position, a write position and one size that is both
// the end of the readable data and the room for writing. When a reader runs
// short it calls Refill, when a writer runs short it calls Flush; concrete
// streams (tMemoryStream here, the file streams of the storage code) say what
// those do.
//
// Readers take a reference to their target and return the stream, so calls
// chain. A reader that cannot get all its bytes leaves the target and the
// read position unchanged: a value read from a short payload keeps the
// default its caller put in it. A lenient stream (the file read stream) reads
// anyway and delivers zero bytes for what is missing.
//
// Writers never write past the buffer and never drop bytes silently: when no
// room can be made the write is refused, the stream is marked failed
// (HasWriteFailed) and every later write is refused too, so a record is
// never stored with a hole in it.
//
// A stream belongs to one task at a time and has no lock.

#include <cstdint>

#include "kernel/heap.h"
#include "kernel/shared_object.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"

namespace kernel {

class tMemoryStream;

class tStream : public tSharedObject {
 public:
  // The longest escaped text a string carries in a stream.
  static constexpr int32_t kMaxStringBytes = 1024;

  tStream() = default;
  virtual ~tStream() = default;
  tStream(const tStream&) = delete;
  tStream& operator=(const tStream&) = delete;

  // Makes more data readable (true) or reports that there is none (false).
  virtual bool Refill() = 0;
  // Makes room for writing (true) or reports that it cannot (false).
  virtual bool Flush() = 0;

  // --- The data behind the buffer ----------------------------------------------
  // A reader of a file format moves about in the whole data it reads, of
  // which a stream may hold only a part: a file read stream holds one block
  // of its file at a time. By default the buffer is the whole data; a stream
  // over a larger source overrides these. They are virtual calls, not type
  // tests, because the map readers ask them around every field they read.
  // Context: the task that owns the stream. Lock: none. Blocks: no.
  //
  // The offset in the data of the next byte a reader gets.
  virtual int64_t DataPosition() const { return readPos_; }
  // The size of the data.
  virtual int64_t DataSize() const { return size_; }
  // Moves to an offset in 0 .. DataSize(); the caller checks the offset.
  virtual void SeekData(int64_t position) { SetReadPosition(static_cast<int32_t>(position)); }
  // True once the data can no longer be read: a file closed or lost, or a
  // memory stream that is not lenient run past its end.
  virtual bool DataLost() const { return false; }
  // Forgets a run past the end (a memory stream reads again once moved); a
  // closed file stays lost.
  virtual void ClearDataLost() {}
  // Gives the data up: a file is closed; any other stream moves to its end.
  virtual void DropData() { SetReadPosition(size_); }

  // Format version of the data being read or written, chosen by the record
  // readers and writers; -1 when not set. The stream never looks at it.
  int32_t Version() const { return version_; }
  void SetVersion(int32_t version) { version_ = version; }
  bool IsLenient() const { return lenient_; }
  void SetLenient(bool lenient) { lenient_ = lenient; }
  // Where the record being read ends, in the record reader's own positions
  // (a file offset for the map readers), so that nested readers bound their
  // counts by it; -1 when no record is bounded. Like the version, chosen by
  // the readers; the stream never looks at it.
  int64_t RecordEnd() const { return recordEnd_; }
  void SetRecordEnd(int64_t end) { recordEnd_ = end; }

  int32_t ReadPosition() const { return readPos_; }
  int32_t WritePosition() const { return writePos_; }
  void SetReadPosition(int32_t pos) { readPos_ = pos < 0 ? 0 : pos; }
  void SetWritePosition(int32_t pos) { writePos_ = pos < 0 ? 0 : pos; }
  int32_t Size() const { return size_; }
  uint8_t* Buffer() const { return buffer_; }
  // True once a write was refused for want of room; later writes are refused too.
  bool HasWriteFailed() const { return writeFailed_; }
  // Set by a reader that finds the data unusable (a count or an offset
  // beyond what the stream holds), for the reader of the whole table to
  // test afterwards; the stream's own reads never set it. A lenient stream
  // reads zeros past its end, so this is the only failure it can show.
  bool HasReadFailed() const { return readFailed_; }
  void MarkReadFailed() { readFailed_ = true; }
  void ClearReadFailed() { readFailed_ = false; }

  // Attaches a caller's buffer (kept by the caller); both positions become 0.
  // Returns 0.
  int32_t SetBuffer(void* buffer, int32_t size);
  // Installs a buffer and size; the positions are reset only when the
  // stream had size 0, otherwise kept.
  void ReplaceBuffer(void* buffer, int32_t size);

  // --- Readers ---------------------------------------------------------------
  tStream& ReadByte(uint8_t& value);
  tStream& ReadChar(char& value);
  tStream& ReadBool(bool& value);  // any non-zero byte is true
  tStream& ReadShort(int16_t& value);
  tStream& ReadWord(uint16_t& value);
  tStream& ReadInt(int32_t& value);
  tStream& ReadLong(int32_t& value);  // the same 4 bytes as ReadInt
  tStream& ReadFloat(float& value);
  tStream& ReadDouble(double& value);
  tStream& ReadInt64(int64_t& value);

  // Compact 16-bit values of the map files: one byte for small values, or a
  // marker byte and the value in two bytes. Need 3 readable bytes even for
  // the one-byte form. Signed: 0x80 + int16, else the byte as -127..127.
  // Unsigned: 0xFF + uint16, else 0..254.
  tStream& ReadCompactShort(int16_t& value);
  tStream& ReadCompactWord(uint16_t& value);
  // Two compact signed values; needs 6 readable bytes.
  tStream& ReadCompactShortPair(int16_t& first, int16_t& second);
  // Variable-length integers of the map files, 1 to 4 bytes; the low bits of
  // the first byte give the length (bit 0: 1 byte, bit 1: 2, bit 2: 3, none:
  // 4). Need 4 readable bytes even for shorter values. ReadVarUInt reads the
  // all-ones 29-bit value as -1; ReadVarInt is sign-extended.
  tStream& ReadVarUInt(int32_t& value);
  tStream& ReadVarInt(int32_t& value);

  // Up to n bytes into buffer; stops when no more can be had (the bytes not
  // read keep their values).
  tStream& Read(void* buffer, int32_t n);

  // A string as a 32-bit byte count and that many bytes of escaped 8-bit
  // text. A count outside 0..1024 (or none) gives an empty string; the bytes
  // after a bad count are not consumed.
  tStream& ReadString(tString& value);

  // A memory stream carried inside this one: a 16-bit byte count and that
  // many bytes. The target's buffer is sized to the count, its write
  // position set to the count and its read-past-end flag cleared.
  tStream& ReadMemoryStream(tMemoryStream& value);

  // --- Writers ---------------------------------------------------------------
  tStream& WriteByte(uint8_t value);
  tStream& WriteChar(char value);
  tStream& WriteBool(bool value);  // 0 or 1
  tStream& WriteShort(int16_t value);
  tStream& WriteWord(uint16_t value);
  tStream& WriteInt(int32_t value);
  tStream& WriteLong(int32_t value);
  tStream& WriteFloat(float value);
  tStream& WriteDouble(double value);
  tStream& WriteInt64(int64_t value);
  // n bytes as they are.
  tStream& Write(const void* data, int32_t n);
  // The escaped text of the string, cut after 1024 bytes, with its 32-bit
  // count in front.
  tStream& WriteString(const tString& value);
  // A memory stream's written bytes with a 16-bit count in front. One of
  // more than 65535 bytes cannot be carried: the write fails.
  tStream& WriteMemoryStream(const tMemoryStream& value);

 protected:
  // Called by writers when fewer than `needed` bytes of room are left: asks
  // Flush for room; a stream without any buffer gets an own buffer of 256
  // bytes. Returns false, and marks the stream failed, when no room can be
  // made.
  bool Overflow(int32_t needed);
  // Installs an own buffer (a shared byte array) by ReplaceBuffer.
  void InstallOwnBuffer(uint8_t* bytes, int32_t size);

  int32_t version_ = -1;
  int64_t recordEnd_ = -1;
  bool lenient_ = false;
  bool writeFailed_ = false;
  bool readFailed_ = false;
  int32_t readPos_ = 0;
  int32_t writePos_ = 0;
  int32_t size_ = 0;
  uint8_t* buffer_ = nullptr;
  tSharedPtr ownBuffer_;

 private:
  // Where n bytes can be read, after a refill when needed. In lenient mode
  // missing bytes come as zeros in scratch. Null when they cannot be had.
  const uint8_t* Available(int32_t n, uint8_t* scratch);
  // Moves the read position on by n, never past the readable data.
  void Advance(int32_t n);
  // Takes n (at most 8) bytes as a little-endian value; false when they
  // cannot be had.
  bool Take(int32_t n, uint64_t* bits);
  // Stores the low n bytes of bits, little-endian.
  tStream& WriteFixed(uint64_t bits, int32_t n);
};

// A growable in-memory stream: message payloads and settings blocks. Starts
// without a buffer; its first write makes one of 256 bytes, the next growth
// 4096 bytes, and beyond that the buffer doubles, keeping what was written.
class tMemoryStream : public tStream {
 public:
  tMemoryStream() = default;

  // A memory stream has nothing to refill from: marks read-past-end.
  bool Refill() override;
  // Grows the buffer one step, keeping its contents and the positions; false
  // only when no memory is left.
  bool Flush() override;
  // Sizes the stream to n bytes: a smaller n only lowers the size; a larger
  // one moves the contents into a new buffer of n bytes.
  void Grow(int32_t n);

  // True when a read ran beyond the data.
  bool ReadPastEnd() const { return readPastEnd_; }
  void ClearReadPastEnd() { readPastEnd_ = false; }

  // A lenient memory stream reads zeros past its end and so never loses
  // its data; any other loses it by reading past the end.
  bool DataLost() const override { return !lenient_ && readPastEnd_; }
  void ClearDataLost() override { readPastEnd_ = false; }

 private:
  friend class tStream;
  bool readPastEnd_ = false;
};

}  // namespace kernel
