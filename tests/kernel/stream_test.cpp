/*
 * Tests binary streams at the byte level: values are written little-endian into a buffer and read
 * back from a separate read position. Tables of fixtures pin down the encodings; two small stream
 * classes stand in for a fixed buffer and for a source that is loaded in pieces. Reading is
 * limited by the stream's size, not by its write position, so tests that write and then read trim
 * the size with Grow first. Failed reads and writes are recorded in the stream, which lets calls
 * be chained and checked afterwards.
 */
#include "kernel/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel/text_helpers.h"

using namespace kernel;

namespace {

using tBytes = std::vector<uint8_t>;

// Takes the bytes up to the write position; the buffer itself is usually larger.
tBytes Written(const tStream& s) {
  return tBytes(s.Buffer(), s.Buffer() + s.WritePosition());
}

// A memory stream whose readable data is exactly these bytes.
void Load(tMemoryStream& m, const tBytes& bytes) {
  // Grow comes first, because it may allocate the buffer that the copy goes to. It also sets the
  // size to exactly the data, so reads end where the bytes end.
  m.Grow(static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(m.Buffer(), bytes.data(), bytes.size());
  m.SetWritePosition(static_cast<int32_t>(bytes.size()));
}

// A stream over a fixed caller buffer that can neither refill nor flush,
// like a record slot of fixed size.
class tFixedStream : public tStream {
 public:
  // With both calls returning false, reads stop at the given size and writes at the end of the
  // buffer.
  bool Refill() override { return false; }
  bool Flush() override { return false; }
};

// Serves a source through a 6-byte window refilled on demand, keeping the
// unread bytes as a file stream does when it re-reads from the read position.
class tChunkStream : public tStream {
 public:
  tChunkStream(tBytes source, bool lenient) : source_(std::move(source)) {
    // A size of 0 makes the first read call Refill; nothing is loaded here.
    SetBuffer(window_, 0);
    SetLenient(lenient);
  }
  // Moves the unread bytes to the front, fills the room behind them from the source and restarts
  // reading at 0. Returns false once the source has nothing to add, even if unread bytes remain.
  bool Refill() override {
    ++refills;
    int32_t keep = std::max(size_ - readPos_, 0);
    // Source and target can overlap inside the 6 bytes, so memcpy would not do.
    std::memmove(window_, window_ + readPos_, static_cast<size_t>(keep));
    size_t add = std::min<size_t>(source_.size() - next_, sizeof window_ - keep);
    std::memcpy(window_ + keep, source_.data() + next_, add);
    next_ += add;
    readPos_ = 0;
    size_ = keep + static_cast<int32_t>(add);
    return add > 0;
  }
  bool Flush() override { return false; }
  int refills = 0;

 private:
  tBytes source_;
  size_t next_ = 0;
  uint8_t window_[6] = {};
};

// ---------------------------------------------------------------------------
// Writers

TEST(StreamWriters, ByteFixtures) {
  struct {
    const char* name;
    std::function<void(tStream&)> write;
    tBytes bytes;
  } rows[] = {
      {"WriteByte", [](tStream& s) { s.WriteByte(0xAB); }, {0xAB}},
      {"WriteChar", [](tStream& s) { s.WriteChar('x'); }, {0x78}},
      {"WriteBool", [](tStream& s) { s.WriteBool(true).WriteBool(false); }, {1, 0}},
      {"WriteShort", [](tStream& s) { s.WriteShort(-2); }, {0xFE, 0xFF}},
      {"WriteWord", [](tStream& s) { s.WriteWord(0x1234); }, {0x34, 0x12}},
      {"WriteInt", [](tStream& s) { s.WriteInt(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
      {"WriteLong", [](tStream& s) { s.WriteLong(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"WriteFloat",
       [](tStream& s) { s.WriteFloat(1.0f).WriteFloat(-2.5f); },
       {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0}},
      {"WriteDouble", [](tStream& s) { s.WriteDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"WriteInt64",
       [](tStream& s) { s.WriteInt64(0x0102030405060708); },
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"Write", [](tStream& s) { s.Write("ab", 2); }, {'a', 'b'}},
      {"WriteString",
       [](tStream& s) { s.WriteString(T("|1|AB|0|C")); },
       {9, 0, 0, 0, '|', '1', '|', 'A', 'B', '|', '0', '|', 'C'}},
      {"WriteString empty", [](tStream& s) { s.WriteString(tString()); }, {0, 0, 0, 0}},
      {"WriteMemoryStream",
       [](tStream& s) {
         // A nested stream is preceded by a 16-bit byte count, unlike the 32-bit count of a
         // string. The inner stream holds 1, then 0x0302 as 2, 3.
         tMemoryStream inner;
         inner.WriteByte(1).WriteShort(0x0302);
         s.WriteMemoryStream(inner);
       },
       {3, 0, 1, 2, 3}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    tMemoryStream m;
    r.write(m);
    EXPECT_EQ(Written(m), r.bytes);
    EXPECT_FALSE(m.HasWriteFailed());
  }
}

// ---------------------------------------------------------------------------
// Readers

struct tReaderRow {
  const char* name;
  // Reads into a target that starts as the sentinel 99 (false for a flag)
  // and gives the target back (floating-point values as their bit patterns).
  std::function<int64_t(tStream&)> read;
  // Can be larger than consumed: a variable-length read asks for its longest form before it looks
  // at the first byte, so a value in one byte may still need four.
  int needs;  // bytes that must be readable
  tBytes bytes;
  int64_t value;
  int consumed;
};

// Wraps a read method so that methods with different target types fit one table; T is deduced from
// the method's parameter.
template <class T>
std::function<int64_t(tStream&)> Reader(tStream& (tStream::*read)(T&)) {
  return [read](tStream& s) -> int64_t {
    // A bool cannot hold 99: the cast would give true, the value that the flag row expects, so it
    // starts as false.
    T v = std::is_same_v<T, bool> ? T{} : static_cast<T>(99);
    (s.*read)(v);
    // Bit patterns make the comparison exact and let floating-point results share the integer
    // column.
    if constexpr (std::is_same_v<T, float>) {
      return std::bit_cast<int32_t>(v);
    } else if constexpr (std::is_same_v<T, double>) {
      return std::bit_cast<int64_t>(v);
    } else {
      return static_cast<int64_t>(v);
    }
  };
}

std::vector<tReaderRow> ReaderRows() {
  auto byte = Reader(&tStream::ReadByte);
  auto shortR = Reader(&tStream::ReadShort);
  // One signed byte covers -127 to 127. The byte 0x80 announces a 16-bit value in the next two, so
  // -128 and beyond take three bytes.
  auto cshort = Reader(&tStream::ReadCompactShort);
  // The unsigned form has its marker at 0xFF, so 0 to 254 fit in one byte.
  auto cword = Reader(&tStream::ReadCompactWord);
  // The low bits of the first byte give the length: 1 means one byte, 10 two, 100 three and 000
  // four. The value is what remains above them: 0x0B >> 1 = 5, and 06 01 is 0x0106 >> 2 = 65. In
  // the four-byte form, 29 one bits are read as -1.
  auto varu = Reader(&tStream::ReadVarUInt);
  // The same length marks, but the remaining bits are signed: 0x81 as a signed byte is -127, and
  // shifted right by one it gives -64.
  auto vari = Reader(&tStream::ReadVarInt);
  return {
      {"ReadByte", byte, 1, {0xAB}, 0xAB, 1},
      {"ReadChar", Reader(&tStream::ReadChar), 1, {0x78}, 'x', 1},
      {"ReadBool set", Reader(&tStream::ReadBool), 1, {0x02}, 1, 1},
      {"ReadShort", shortR, 2, {0xFE, 0xFF}, -2, 2},
      {"ReadWord", Reader(&tStream::ReadWord), 2, {0xFE, 0xFF}, 65534, 2},
      {"ReadInt", Reader(&tStream::ReadInt), 4, {0x78, 0x56, 0x34, 0x12}, 0x12345678, 4},
      {"ReadLong", Reader(&tStream::ReadLong), 4, {0xFF, 0xFF, 0xFF, 0xFF}, -1, 4},
      {"ReadFloat",
       Reader(&tStream::ReadFloat),
       4,
       {0x00, 0x00, 0x20, 0xC0},
       std::bit_cast<int32_t>(-2.5f),
       4},
      {"ReadDouble",
       Reader(&tStream::ReadDouble),
       8,
       {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
       std::bit_cast<int64_t>(1.0),
       8},
      {"ReadInt64",
       Reader(&tStream::ReadInt64),
       8,
       {8, 7, 6, 5, 4, 3, 2, 0x81},
       static_cast<int64_t>(0x8102030405060708ull),
       8},
      {"ReadCompactShort long", cshort, 3, {0x80, 0x34, 0x12}, 0x1234, 3},
      {"ReadCompactShort -1", cshort, 3, {0xFF, 0, 0}, -1, 1},
      {"ReadCompactShort 127", cshort, 3, {0x7F, 0, 0}, 127, 1},
      {"ReadCompactShort -127", cshort, 3, {0x81, 0, 0}, -127, 1},
      {"ReadCompactShort negative long", cshort, 3, {0x80, 0x00, 0x80}, -32768, 3},
      {"ReadCompactWord long", cword, 3, {0xFF, 0x00, 0x01}, 256, 3},
      {"ReadCompactWord 254", cword, 3, {0xFE, 0, 0}, 254, 1},
      {"ReadVarUInt 1 byte", varu, 4, {0x0B, 0, 0, 0}, 5, 1},
      {"ReadVarUInt 2 bytes", varu, 4, {0x06, 0x01, 0, 0}, 65, 2},
      {"ReadVarUInt all ones", varu, 4, {0xF8, 0xFF, 0xFF, 0xFF}, -1, 4},
      {"ReadVarUInt 3 bytes", varu, 4, {0xFC, 0xFF, 0xFF, 0}, 2097151, 3},
      {"ReadVarUInt 3 bytes zero", varu, 4, {0x04, 0x00, 0x00, 0x55}, 0, 3},
      {"ReadVarUInt 4 bytes", varu, 4, {0x08, 0, 0, 0x80}, 0x10000001, 4},
      {"ReadVarInt -1", vari, 4, {0xFF, 0, 0, 0}, -1, 1},
      {"ReadVarInt -64", vari, 4, {0x81, 0, 0, 0}, -64, 1},
      {"ReadVarInt 1", vari, 4, {0x03, 0, 0, 0}, 1, 1},
      {"ReadVarInt -8192", vari, 4, {0x02, 0x80, 0, 0}, -8192, 2},
      {"ReadVarInt 2 bytes positive", vari, 4, {0x7E, 0, 0, 0}, 31, 2},
      {"ReadVarInt 3 bytes", vari, 4, {0xFC, 0xFF, 0x7F, 0}, 1048575, 3},
      {"ReadVarInt 4 bytes", vari, 4, {0x08, 0, 0, 0x80}, -268435455, 4},
  };
}

TEST(StreamReaders, ByteFixtures) {
  for (const tReaderRow& r : ReaderRows()) {
    SCOPED_TRACE(r.name);
    tMemoryStream m;
    Load(m, r.bytes);
    EXPECT_EQ(r.read(m), r.value);
    EXPECT_EQ(m.ReadPosition(), r.consumed);
    EXPECT_FALSE(m.ReadPastEnd());
  }
}

TEST(StreamReaders, ShortDataLeavesTargetAndPositionUnchanged) {
  for (const tReaderRow& r : ReaderRows()) {
    SCOPED_TRACE(r.name);
    // What the target holds when nothing was read: the sentinel 99.
    tMemoryStream empty;
    int64_t untouched = r.read(empty);
    // If a row expected the sentinel itself, an unchanged target could not be told from a
    // successful read.
    ASSERT_NE(untouched, r.value);

    tBytes bytes = r.bytes;
    // One byte short of what the method asks for. The one-byte ReadVarUInt row still has its whole
    // value here, yet the read must be refused.
    bytes.resize(static_cast<size_t>(r.needs - 1));
    tMemoryStream m;
    Load(m, bytes);
    EXPECT_EQ(r.read(m), untouched);
    EXPECT_EQ(m.ReadPosition(), 0);
    EXPECT_TRUE(m.ReadPastEnd());
  }
}

TEST(StreamReaders, CompactPairNeedsSixBytes) {
  tMemoryStream m;
  // 0x05 is the short form of 5; 0x80 00 01 is the long form of 0x0100 = 256. Six bytes, twice the
  // longest form, must be readable although four are used.
  Load(m, {0x05, 0x80, 0x00, 0x01, 0, 0});
  int16_t a = 0, b = 0;
  m.ReadCompactShortPair(a, b);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 256);
  EXPECT_EQ(m.ReadPosition(), 4);

  tMemoryStream shortStream;
  // Two short forms would fit, but five bytes are below the required six, so neither target is
  // set.
  Load(shortStream, {0x05, 0x06, 0, 0, 0});
  a = 7, b = 8;
  shortStream.ReadCompactShortPair(a, b);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 8);
  EXPECT_EQ(shortStream.ReadPosition(), 0);
}

TEST(StreamReaders, BlockReadStopsAtTheEnd) {
  tMemoryStream m;
  Load(m, {1, 2, 3});
  uint8_t out[5] = {9, 9, 9, 9, 9};
  // A block read takes what is there and marks the end, whereas the typed reads take all of a
  // value or nothing.
  m.Read(out, 5);
  EXPECT_EQ(tBytes(out, out + 5), (tBytes{1, 2, 3, 9, 9}));
  EXPECT_EQ(m.ReadPosition(), 3);
  EXPECT_TRUE(m.ReadPastEnd());
}

TEST(StreamReaders, ChainedCallsReadInOrder) {
  tMemoryStream m;
  m.WriteInt(-7).WriteShort(300).WriteBool(true).WriteDouble(0.25);
  // Trims the size from the allocated 256 to the 15 bytes written, so that reading beyond them
  // would count as past the end.
  m.Grow(m.WritePosition());
  int32_t i = 0;
  int16_t s = 0;
  bool b = false;
  double d = 0;
  m.ReadInt(i).ReadShort(s).ReadBool(b).ReadDouble(d);
  // Starts as true so that the false that is read can be seen. The write before it has to grow the
  // trimmed stream, which must keep the read position.
  bool clear = true;
  m.WriteBool(false);
  m.Grow(m.WritePosition());
  m.ReadBool(clear);
  EXPECT_FALSE(clear);
  EXPECT_EQ(i, -7);
  EXPECT_EQ(s, 300);
  EXPECT_TRUE(b);
  EXPECT_EQ(d, 0.25);
  EXPECT_FALSE(m.ReadPastEnd());
}

TEST(StreamReaders, RefillKeepsUnreadBytesSoValuesStraddleLoads) {
  // The window first loads six bytes and three are read. ReadInt keeps 78 56 34 and loads 12 0B
  // AA; ReadVarUInt keeps 0B AA and loads the last three.
  tChunkStream s({0xA1, 0xA2, 0xA3, 0x78, 0x56, 0x34, 0x12, 0x0B, 0xAA, 0xBB, 0xCC, 0x01}, false);
  uint8_t b = 0;
  s.ReadByte(b).ReadByte(b).ReadByte(b);
  EXPECT_EQ(b, 0xA3);
  int32_t v = 0;
  s.ReadInt(v);  // three bytes in the first load, one in the second
  EXPECT_EQ(v, 0x12345678);
  int32_t var = 0;
  s.ReadVarUInt(var);  // needs 4 bytes although the value has one
  EXPECT_EQ(var, 5);
  uint8_t block[4] = {};
  s.Read(block, 4);
  EXPECT_EQ(tBytes(block, block + 4), (tBytes{0xAA, 0xBB, 0xCC, 0x01}));
  int32_t past = 42;
  s.ReadInt(past);
  EXPECT_EQ(past, 42);
  // Three loads that brought data and the last one, which found the source empty and left past
  // untouched.
  EXPECT_EQ(s.refills, 4);
}

TEST(StreamReaders, LenientStreamReadsZerosPastTheEnd) {
  // In lenient mode missing bytes count as zero: the first read combines the two real bytes with
  // two zeros, and the later ones are all zeros.
  tChunkStream s({0x01, 0x02}, true);
  int32_t v = 42;
  s.ReadInt(v);
  EXPECT_EQ(v, 0x0201);
  v = 42;
  s.ReadInt(v);
  EXPECT_EQ(v, 0);
  int16_t c = 42;
  s.ReadCompactShort(c);
  EXPECT_EQ(c, 0);
}

// A stream's data is its buffer unless it says otherwise: positions, size
// and moves are the buffer's, and only a memory stream that is not lenient
// loses its data, by reading past its end, until it is told to forget it.
TEST(StreamData, ABufferIsTheWholeDataAndOnlyAStrictMemoryStreamLosesIt) {
  // The same steps run for both modes; just the outcome after reading past the end differs.
  struct tCase {
    const char* what;
    bool lenient;
    bool lostPastTheEnd;
  };
  for (const tCase& c : {tCase{"strict", false, true}, tCase{"lenient", true, false}}) {
    SCOPED_TRACE(c.what);
    tMemoryStream m;
    Load(m, {1, 2, 3, 4, 5, 6});
    m.SetLenient(c.lenient);
    EXPECT_EQ(m.DataSize(), m.Size());
    // Leaves two of the six bytes, too few for the ReadInt below.
    m.SeekData(4);
    EXPECT_EQ(m.DataPosition(), 4);
    EXPECT_FALSE(m.DataLost());
    int32_t v = 0;
    m.ReadInt(v);
    EXPECT_EQ(m.DataLost(), c.lostPastTheEnd);
    m.ClearDataLost();
    EXPECT_FALSE(m.DataLost());
    m.SeekData(1);
    // Dropping the data moves the position to the end, so nothing is left to read.
    m.DropData();
    EXPECT_EQ(m.DataPosition(), m.Size());
  }
  // A stream over a fixed buffer never loses it.
  uint8_t bytes[2] = {};
  tFixedStream f;
  f.SetBuffer(bytes, 2);
  int32_t v = 0;
  f.ReadInt(v);
  EXPECT_FALSE(f.DataLost());
  EXPECT_EQ(f.DataSize(), 2);
}

// ---------------------------------------------------------------------------
// Strings

TEST(StreamStrings, LongTextIsCutAt1024Bytes) {
  std::string text(2000, 'q');
  // Index 1023 is the last character that is kept; finding it after reading shows that the cut is
  // neither early nor late.
  text[1023] = 'L';
  tMemoryStream m;
  m.WriteString(T(text.c_str()));
  ASSERT_EQ(m.WritePosition(), 4 + 1024);
  EXPECT_EQ(Written(m).front(), 0x00);
  EXPECT_EQ((tBytes(m.Buffer(), m.Buffer() + 4)), (tBytes{0x00, 0x04, 0, 0}));
  m.Grow(m.WritePosition());
  tString back;
  m.ReadString(back);
  EXPECT_EQ(back.Length(), 1024);
  EXPECT_EQ(back.At(1023), CharUnit('L'));
}

TEST(StreamStrings, BadCountsGiveAnEmptyStringAndLeaveTheBytes) {
  // One count far too large, one negative and one just above the limit of 1024.
  for (int32_t count : {5000, -1, 1025}) {
    SCOPED_TRACE(count);
    tMemoryStream m;
    m.WriteInt(count).WriteInt(0x11223344);
    m.Grow(m.WritePosition());
    tString s = T("old");
    m.ReadString(s);
    EXPECT_TRUE(s.IsEmpty());
    // Only the count was consumed, so the value that follows can still be read.
    EXPECT_EQ(m.ReadPosition(), 4);
    int32_t next = 0;
    m.ReadInt(next);
    EXPECT_EQ(next, 0x11223344);
  }
  tMemoryStream none;
  tString s = T("old");
  // With no count to read at all, the old text is cleared as well.
  none.ReadString(s);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(StreamStrings, RoundTripAndShortData) {
  tMemoryStream m;
  m.WriteString(tString::FromUtf8("Москва 1")).WriteString(T("tail"));
  m.Grow(m.WritePosition());
  tString a, b;
  m.ReadString(a).ReadString(b);
  EXPECT_EQ(a.ToUtf8(), "Москва 1");
  EXPECT_EQ(Text(b), "tail");

  // A count larger than the data: the bytes that are there.
  tMemoryStream cut;
  Load(cut, {10, 0, 0, 0, 'a', 'b', 'c'});
  tString c;
  cut.ReadString(c);
  EXPECT_EQ(Text(c), "abc");
}

// A text ends at its first NUL: what follows would show after reading but
// be lost when the string is written again.
TEST(StreamStrings, TextEndsAtItsFirstNul) {
  tMemoryStream m;
  Load(m, {9, 0, 0, 0, 'a', 'b', 0, 'c', 'd', '|', '1', '|', 0xC0});
  tString s;
  m.ReadString(s);
  EXPECT_EQ(Text(s), "ab");
  // All nine counted bytes are consumed, 4 + 9 = 13, although the text ends after two. What
  // follows in the stream therefore stays aligned.
  EXPECT_EQ(m.ReadPosition(), 13);
  tMemoryStream again;
  again.WriteString(s);
  EXPECT_EQ(Written(again), (tBytes{2, 0, 0, 0, 'a', 'b'}));
}

TEST(StreamStrings, MemoryStreamCarriedInsideAnother) {
  tMemoryStream inner;
  inner.WriteInt(0x01020304).WriteByte(5);
  tMemoryStream outer;
  outer.WriteByte(0xEE).WriteMemoryStream(inner).WriteByte(0xFF);
  EXPECT_EQ(Written(outer), (tBytes{0xEE, 5, 0, 4, 3, 2, 1, 5, 0xFF}));
  outer.Grow(outer.WritePosition());

  uint8_t first = 0, last = 0;
  tMemoryStream back;
  back.Refill();  // sets read-past-end, which reading clears
  outer.ReadByte(first).ReadMemoryStream(back).ReadByte(last);
  EXPECT_EQ(first, 0xEE);
  EXPECT_EQ(last, 0xFF);
  EXPECT_EQ(back.Size(), 5);
  // The write position stands at the end, so further writes would append to the bytes received.
  EXPECT_EQ(back.WritePosition(), 5);
  EXPECT_FALSE(back.ReadPastEnd());
  int32_t v = 0;
  back.ReadInt(v);
  EXPECT_EQ(v, 0x01020304);

  tMemoryStream huge;
  // 70000 does not fit the 16-bit count, whose limit is 65535. The write is refused before the
  // count goes out, so the carrier stays empty.
  huge.Grow(70000);
  huge.SetWritePosition(70000);
  tMemoryStream carrier;
  carrier.WriteMemoryStream(huge);
  EXPECT_TRUE(carrier.HasWriteFailed());
  EXPECT_EQ(carrier.WritePosition(), 0);
}

// ---------------------------------------------------------------------------
// Buffers and growth

TEST(MemoryStream, StartsEmptyAndGrowsTo256ThenTo4096KeepingTheBytes) {
  tMemoryStream m;
  EXPECT_EQ(m.Version(), -1);
  EXPECT_FALSE(m.IsLenient());
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Buffer(), nullptr);
  std::vector<int32_t> sizes;
  for (int i = 0; i < 300; ++i) {
    m.WriteByte(static_cast<uint8_t>(i));
    // Samples the size after the first byte, after the 256th, which still fits, and after the
    // 257th, which forces growth.
    if (i == 0 || i == 255 || i == 256) sizes.push_back(m.Size());
  }
  EXPECT_EQ(sizes, (std::vector<int32_t>{256, 256, 4096}));
  for (int i = 0; i < 300; ++i) ASSERT_EQ(m.Buffer()[i], static_cast<uint8_t>(i)) << i;
}

TEST(MemoryStream, KeepsGrowingPast4096WithoutLosingData) {
  tMemoryStream m;
  std::vector<int32_t> sizes;
  for (int32_t i = 0; i < 5000; ++i) {
    m.WriteInt(i * 7);
    if (sizes.empty() || sizes.back() != m.Size()) sizes.push_back(m.Size());
  }
  // Above 4096 the size doubles; 5000 values of 4 bytes need 20000, which first fits into 32768.
  EXPECT_EQ(sizes, (std::vector<int32_t>{256, 4096, 8192, 16384, 32768}));
  EXPECT_FALSE(m.HasWriteFailed());
  EXPECT_EQ(m.WritePosition(), 20000);
  m.Grow(m.WritePosition());
  for (int32_t i = 0; i < 5000; ++i) {
    int32_t v = -1;
    m.ReadInt(v);
    ASSERT_EQ(v, i * 7) << i;
  }
  // Explicitly grown streams go on from their own size.
  tMemoryStream g;
  g.Grow(5000);
  g.SetWritePosition(5000);
  g.WriteByte(1);
  // Doubled from 5000, so growth follows the current size and not the fixed steps 256 and 4096.
  EXPECT_EQ(g.Size(), 10000);
}

TEST(MemoryStream, GrowAndReplaceBuffer) {
  tMemoryStream m;
  m.WriteInt(0x04030201);
  m.Grow(2);  // only lowers the size
  EXPECT_EQ(m.Size(), 2);
  // Lowering the size keeps the buffer, so bytes beyond the new size are still in place.
  EXPECT_EQ(m.Buffer()[3], 4);
  m.Grow(10);  // a new buffer with the old size's bytes
  EXPECT_EQ(m.Size(), 10);
  // Just the two bytes inside the old size were carried over; 3 and 4 are gone and the new room is
  // zero.
  EXPECT_EQ(tBytes(m.Buffer(), m.Buffer() + 4), (tBytes{1, 2, 0, 0}));

  uint8_t other[16] = {};
  m.SetReadPosition(1);
  m.ReplaceBuffer(other, 16);  // size was non-zero: positions kept
  EXPECT_EQ(m.ReadPosition(), 1);
  EXPECT_EQ(m.WritePosition(), 4);
  // Unlike ReplaceBuffer, SetBuffer puts both positions back to 0 even when the size was not zero.
  EXPECT_EQ(m.SetBuffer(other, 16), 0);
  EXPECT_EQ(m.ReadPosition(), 0);
  EXPECT_EQ(m.WritePosition(), 0);

  tFixedStream f;
  f.SetBuffer(other, 0);
  f.SetWritePosition(3);
  f.SetReadPosition(2);
  f.ReplaceBuffer(other, 16);  // size was 0: positions reset
  EXPECT_EQ(f.ReadPosition(), 0);
  EXPECT_EQ(f.WritePosition(), 0);
}

TEST(StreamWriters, FullFixedBufferRefusesTheWriteAndKeepsWhatWasWritten) {
  uint8_t slot[10];
  std::memset(slot, 0xEE, sizeof slot);
  tFixedStream s;
  s.SetBuffer(slot, 10);
  // Two values fill 8 of the 10 bytes. The third needs 4 and is refused whole, leaving the last
  // two bytes at 0xEE.
  s.WriteInt(0x11111111).WriteInt(0x22222222).WriteInt(0x33333333);
  EXPECT_TRUE(s.HasWriteFailed());
  EXPECT_EQ(s.WritePosition(), 8);
  EXPECT_EQ(s.Buffer(), slot);  // not swapped for a fresh buffer
  EXPECT_EQ(tBytes(slot, slot + 10),
            (tBytes{0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0xEE, 0xEE}));
  // Later writes are refused too, even those that would fit, so the record
  // has no hole.
  s.WriteByte(0x44);
  s.Write("xy", 2);
  EXPECT_EQ(s.WritePosition(), 8);
  EXPECT_EQ(slot[8], 0xEE);
}

TEST(StreamWriters, AStreamWithoutBufferGetsOneOfItsOwn) {
  tFixedStream s;
  s.WriteInt(5).WriteByte(6);
  EXPECT_FALSE(s.HasWriteFailed());
  // No buffer is not the same as a full one: the first write allocates 256 bytes even though Flush
  // returns false.
  EXPECT_EQ(s.Size(), 256);
  EXPECT_EQ(Written(s), (tBytes{5, 0, 0, 0, 6}));
}

TEST(StreamWriters, BlockWritesGrowAMemoryStream) {
  std::vector<uint8_t> data(6000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31);
  tMemoryStream m;
  // A single block larger than 4096, written behind one byte so that the old content has to
  // survive the growth. The pattern i * 31 changes from byte to byte, so shifted data would not
  // match.
  m.WriteByte(0xAA).Write(data.data(), static_cast<int32_t>(data.size()));
  ASSERT_EQ(m.WritePosition(), 6001);
  EXPECT_EQ(m.Buffer()[0], 0xAA);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), m.Buffer() + 1));
}

TEST(MemoryStream, IsASharedObjectReleasedByItsLastHolder) {
  tShared<tMemoryStream> holder(new tMemoryStream);  // class-level new: the program heap
  ASSERT_TRUE(holder);
  holder->WriteInt(1);
  tShared<tMemoryStream> second = holder;
  // The second holder keeps the object alive, so its write position can still be read afterwards.
  holder.Reset();
  EXPECT_EQ(second->WritePosition(), 4);
  // The last release deletes stream and buffer; the leak check sees it.
}

}  // namespace
