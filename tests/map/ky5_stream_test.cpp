// The value forms of the Ky5 libraries: hand-assembled bytes read by the
// unit's readers, and the same values written by our own writer.
#include "map/ky5_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ky5_fixture.h"

namespace map {
namespace {

using map_test::Hex;
using map_test::tBytes;
using map_test::tFileBytes;
using map_test::Text;

// A fresh tOut for the call, so the bytes returned belong to this one value and can be compared
// whole.
tBytes WrittenVarUInt(int32_t v) {
  ky5::tOut o;
  o.VarUInt(v);
  return o.Data();
}

tBytes WrittenVarInt(int32_t v) {
  ky5::tOut o;
  o.VarInt(v);
  return o.Data();
}

// A value and its encoded form as hex text; the unsigned and the signed test both use it.
struct tVarCase {
  int32_t value;
  const char* bytes;
};

// Each length's last value and the next length's first.
const tVarCase kVarUInts[] = {
    {0, "01"},           {127, "FF"},          {128, "02 02"},       {16383, "FE FF"},
    {16384, "04 00 02"}, {2097151, "FC FF FF"}, {2097152, "00 00 00 01"},
    {536870910, "F0 FF FF FF"}, {-1, "F8 FF FF FF"},
};

// The low bits of the first byte give the length: xxx1 is one byte, xx10 two, x100 three and x000
// four. The value is the little-endian number shifted right by 1, 2, 3 and 3 bits: 02 02 is 0x0202
// >> 2 = 128. In four bytes, 29 one bits (F8 FF FF FF) stand for -1, so the largest plain value
// tested is 536870910.
TEST(Ky5VarUInt, ReadsEachLengthAndWritesTheShortestForm) {
  for (const tVarCase& c : kVarUInts) {
    SCOPED_TRACE(c.value);
    const tBytes bytes = Hex(c.bytes);
    EXPECT_EQ(WrittenVarUInt(c.value), bytes);
    tFileBytes in(bytes);
    // No case has this value, so a read that leaves its target alone is caught.
    int32_t v = 12345;
    in->ReadVarUInt(v);
    EXPECT_EQ(v, c.value);
    // The reader must use up exactly the bytes of the form; a wrong length would shift whatever is
    // read next.
    EXPECT_EQ(Ky5Position(*in), static_cast<int64_t>(bytes.size()));
  }
}

// The same length bits as the unsigned form, but the shift keeps the sign: 81 is -127 as a signed
// byte, and >> 1 gives -64. One byte therefore ends at 63, and 64 needs two.
TEST(Ky5VarInt, SignExtendsFromTheLastByteAtEveryLength) {
  const tVarCase cases[] = {
      {-1, "FF"},          {-64, "81"},          {63, "7F"},           {64, "02 01"},
      {-8192, "02 80"},    {8191, "FE 7F"},      {-1048576, "04 00 80"}, {1048575, "FC FF 7F"},
      {1048576, "00 00 80 00"}, {-268435456, "00 00 00 80"},
  };
  for (const tVarCase& c : cases) {
    SCOPED_TRACE(c.value);
    const tBytes bytes = Hex(c.bytes);
    EXPECT_EQ(WrittenVarInt(c.value), bytes);
    tFileBytes in(bytes);
    int32_t v = 12345;
    in->ReadVarInt(v);
    EXPECT_EQ(v, c.value);
  }
}

// FF in the length byte announces a 16-bit length, so 255 itself cannot use the short form. The
// end is at 1 + 2 + 255 = 258.
TEST(Ky5Text, ALengthOf255IsFFFollowedByTheWord) {
  const std::string text(255, 'A');
  ky5::tOut o;
  o.Text(text);
  ASSERT_GE(o.Size(), 3u);
  EXPECT_EQ(tBytes(o.Data().begin(), o.Data().begin() + 3), Hex("FF FF 00"));
  tFileBytes in(o.Data());
  tString s;
  ReadKy5String(*in, s);
  EXPECT_EQ(s.Length(), 255);
  EXPECT_TRUE(s.IsEqual(Text(text)));
  EXPECT_EQ(Ky5Position(*in), 258);
}

TEST(Ky5Text, EmptyLongAndBankEscapedTexts) {
  // An empty text, a length of 20000 whose bytes stay unread, then a text
  // of bank 1 between its escapes.
  tFileBytes in(Hex("00  FF 20 4E  08 7C 31 7C C0 C1 7C 30 7C"));
  // Old contents show that an empty result was really stored.
  tString a = Text("old"), b = Text("old"), c;
  ReadKy5String(*in, a);
  EXPECT_TRUE(a.IsEmpty());
  ReadKy5String(*in, b);
  EXPECT_TRUE(b.IsEmpty());
  // One byte for the empty text and three for FF and 0x4E20 = 20000; the next text starts right
  // here.
  EXPECT_EQ(Ky5Position(*in), 4);
  ReadKy5String(*in, c);
  EXPECT_EQ(c.Length(), 2);
  EXPECT_EQ(c.At(0), MakeUnit(1, 0xC0));
  EXPECT_FALSE(Ky5Failed(*in));
}

// The length says 5 but two bytes follow.
TEST(Ky5Text, ATextRunningPastTheFileFailsTheStreamAndKeepsTheTarget) {
  tFileBytes in(Hex("05 41 42"));
  tString s = Text("kept");
  ReadKy5String(*in, s);
  EXPECT_TRUE(s.IsEqual(Text("kept")));
  EXPECT_TRUE(Ky5Failed(*in));
  EXPECT_EQ(Ky5BytesLeft(*in), 0);
}

TEST(Ky5Values, FixedPointValuesAndWideNumbers) {
  tFileBytes in(Hex("80 01 00 00  81  80 FF  00 00 01 00  00 80 05  00 00 00"
                    "01 02 03  FF FF FF FF 01  0A 00 00 00  01 02 03 04"));
  float f248 = 0, u248 = 0, f88 = 0, f1616 = 0;
  // Starts as a real value, so IsNone below has to come from the three zero bytes.
  tKy5Value168 value, none{5, 1};
  int32_t n24 = 0;
  double n40 = 0;
  tMercatorPos pos;
  ReadKy5Fixed248(*in, f248);
  ReadKy5UnsignedFixed248(*in, u248);
  ReadKy5Fixed88(*in, f88);
  ReadKy5Fixed1616(*in, f1616);
  ReadKy5Value168(*in, value);
  ReadKy5Value168(*in, none);
  ReadKy5Number24(*in, n24);
  ReadKy5Number40(*in, n40);
  ReadKy5Position(*in, pos);
  EXPECT_FLOAT_EQ(f248, 1.5f);
  // This one is a varuint: 81 >> 1 = 64, in 256ths.
  EXPECT_FLOAT_EQ(u248, 64 / 256.0f);
  EXPECT_FLOAT_EQ(f88, -128 / 256.0f);
  EXPECT_FLOAT_EQ(f1616, 1.0f);
  EXPECT_EQ(value.whole, 0x0580);
  EXPECT_EQ(value.fraction, 0);
  EXPECT_TRUE(none.IsNone());
  EXPECT_EQ(n24, 0x030201);
  // Five bytes, 0x1FFFFFFFF, more than 32 bits hold; a double keeps it exactly.
  EXPECT_EQ(n40, 8589934591.0);
  // Easting first in the file, northing first in memory.
  EXPECT_EQ(pos.easting, 10);
  EXPECT_EQ(pos.northing, 0x04030201);
  EXPECT_FALSE(Ky5Failed(*in));
}

// The fraction byte comes first, then the whole part as a word: 0x80 / 256 + 5 = 5.5.
TEST(Ky5Values, A168ValueKeepsItsFraction) {
  tFileBytes in(Hex("80 05 00"));
  tKy5Value168 v;
  ReadKy5Value168(*in, v);
  EXPECT_FALSE(v.IsNone());
  EXPECT_DOUBLE_EQ(v.Value(), 5.5);
}

TEST(Ky5OffsetTable, ItemsAreFoundByTheirOffsetsAndNumbersBeyondTheTableGiveNothing) {
  tFileBytes in(Hex("05  00 00 00 00  02 00 00 00  01 41  01 42"));
  // The count says 2 (varuint 05).
  tKy5OffsetTable table;
  ReadKy5OffsetTable(*in, table);
  ASSERT_EQ(table.count, 2);
  EXPECT_EQ(table.offsets, 1);
  // The count takes one byte and two offsets take eight. Item 1 lies at 9 + 2 = 11.
  EXPECT_EQ(table.data, 9);
  tString s;
  ASSERT_TRUE(SeekKy5TableItem(*in, table, 1));
  ReadKy5String(*in, s);
  EXPECT_TRUE(s.IsEqual(Text("B")));
  // A number outside the table is an ordinary "not there" and leaves the stream usable, unlike a
  // bad offset.
  EXPECT_FALSE(SeekKy5TableItem(*in, table, 2));
  EXPECT_FALSE(SeekKy5TableItem(*in, table, -1));
  EXPECT_FALSE(Ky5Failed(*in));
}

// The data starts at 5, and 5 + 16 = 21 lies past the 7 bytes of the file.
TEST(Ky5OffsetTable, AnItemOutsideTheFileFailsTheStream) {
  tFileBytes in(Hex("03  10 00 00 00  01 41"));
  tKy5OffsetTable table;
  ReadKy5OffsetTable(*in, table);
  ASSERT_EQ(table.count, 1);
  EXPECT_FALSE(SeekKy5TableItem(*in, table, 0));
  EXPECT_TRUE(Ky5Failed(*in));
}

TEST(Ky5Bounds, CountsAndSeeksBeyondTheFileFailTheStream) {
  {
    // 1000 offsets cannot follow in 4 bytes.
    tFileBytes in(Hex("A2 0F 00 00 00 00"));
    tKy5OffsetTable table;
    // A refused table must leave the caller's old count in place.
    table.count = 7;
    ReadKy5OffsetTable(*in, table);
    EXPECT_TRUE(Ky5Failed(*in));
    EXPECT_EQ(table.count, 7);
  }
  {
    // A count read as -1.
    tFileBytes in(Hex("F8 FF FF FF"));
    tKy5RecordRun run;
    ReadKy5RecordRun(*in, run, 1);
    EXPECT_TRUE(Ky5Failed(*in));
  }
  {
    tFileBytes in(Hex("00 00 00 00"));
    // The end of the file is a valid position; one past it is not.
    EXPECT_TRUE(Ky5Seek(*in, 4));
    EXPECT_FALSE(Ky5Failed(*in));
    EXPECT_FALSE(Ky5Seek(*in, 5));
    EXPECT_TRUE(Ky5Failed(*in));
    // A failed stream stays failed.
    EXPECT_FALSE(Ky5Seek(*in, 0));
  }
  {
    tFileBytes in(Hex("00"));
    EXPECT_FALSE(Ky5Seek(*in, -1));
    EXPECT_TRUE(Ky5Failed(*in));
  }
}

// ReadInt wants four bytes and the buffer has two.
TEST(Ky5Bounds, AStreamThatIsNotLenientFailsWhenItRunsOut) {
  tMemoryStream in;
  in.Grow(2);
  std::memset(in.Buffer(), 0, 2);
  int32_t v = 0;
  in.ReadInt(v);
  EXPECT_TRUE(Ky5Failed(in));
}

}  // namespace
}  // namespace map
