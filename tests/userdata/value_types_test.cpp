/*
 * Pins down the byte form of waypoints, icons, layout windows and short fields, and the rules of
 * the waypoint's comment. Most storage tests write a value to memory, compare the bytes with a
 * hand-built sequence and read them back, which shows what the narrow fields lose. Short and
 * oversized input is tried as well. The comment tests work in memory only and go through tables of
 * member pointers, so one loop covers all four parts.
 */
#include "userdata/value_types.h"

#include <gtest/gtest.h>

#include <string>

#include "byte_builder.h"

namespace userdata_test {
namespace value_types_test {
namespace {

using namespace userdata;

tString Text(const std::string& escaped) { return tString::FromText(escaped.c_str()); }

// The values are picked so that loss shows: the symbol needs more than 16 bits, the flags more
// than 8, and the comment is not part of the stored record.
tWaypoint SampleWaypoint(const std::string& name) {
  tWaypoint w;
  w.position = {-5, 123456};
  w.altitude = kUnknownAltitude;
  w.name = Text(name);
  w.comment = Text("kept in memory only");
  w.creationTime = 700000000;
  w.symbol = 0x1234ABCD;
  w.flags = 0x1FF;
  return w;
}

tWaypoint ReadWaypoint(const tBytes& bytes) {
  tReadStream in(bytes);
  tWaypoint w;
  ReadStoredWaypoint(*in, w);
  // Nothing may be left over, so every caller also checks that the reader takes exactly what the
  // writer wrote.
  EXPECT_EQ(in.Left(), 0);
  return w;
}

TEST(StoredWaypoint, FieldsInRecordOrderWithTheNarrowFieldsReadWithoutSign) {
  const tWaypoint w = SampleWaypoint("ABC");
  // Order in the record: name length and text, the two coordinates, altitude, time, then the low
  // 16 bits of the symbol and the low 8 of the flags. 0x1234ABCD is kept as 0xABCD and 0x1FF as
  // 0xFF.
  const tBytes expected = tByteBuilder()
                              .U8(3).Text("ABC")
                              .I32(-5).I32(123456)
                              .I32(-10000).I32(700000000)
                              .I16(0xABCD).U8(0xFF);
  const tBytes bytes = Written([&](tStream& s) { WriteStoredWaypoint(s, w); });
  EXPECT_EQ(bytes, expected);

  const tWaypoint back = ReadWaypoint(bytes);
  EXPECT_EQ(back.position, w.position);
  EXPECT_EQ(back.altitude, kUnknownAltitude);
  EXPECT_EQ(back.name, w.name);
  EXPECT_TRUE(back.comment.IsEmpty());
  EXPECT_EQ(back.creationTime, 700000000);
  // Read without sign: as a signed 16-bit number 0xABCD would come back negative.
  EXPECT_EQ(back.symbol, 0xABCD);
  EXPECT_EQ(back.flags, 0xFF);
  // The narrowing happens once. Writing what was read gives the same bytes again.
  EXPECT_EQ(Written([&](tStream& s) { WriteStoredWaypoint(s, back); }), bytes);
}

// Names as the record keeps them: at most 128 bytes of escaped text, never
// cut inside a bank escape.
struct tNameCase {
  const char* what;
  std::string name;      // escaped 8-bit form
  int32_t storedBytes;   // n in the record
  std::string comesBack; // escaped 8-bit form
};

TEST(StoredWaypoint, NamesAreCutToTheirFirst128BytesOfEscapedText) {
  const std::string a200(200, 'A');
  const std::string x200(200, 'x');
  const std::string a126(126, 'A');
  // "A|1|" takes 4 of the 128 bytes, which leaves 124 for the x characters. After 126 letters, the
  // escape "|1|" and its character would end at byte 130, so both go and 126 bytes remain. After
  // 124 letters they end exactly at 128 and stay.
  const tNameCase cases[] = {
      {"empty", "", 0, ""},
      {"200 characters of bank 0", a200, 128, a200.substr(0, 128)},
      {"escapes take room", "A|1|" + x200, 128, "A|1|" + x200.substr(0, 124)},
      {"an escape that does not fit is dropped whole", a126 + "|1|x", 126, a126},
      {"an escape that just fits stays", a126.substr(0, 124) + "|1|x", 128, a126.substr(0, 124) + "|1|x"},
  };
  for (const tNameCase& c : cases) {
    SCOPED_TRACE(c.what);
    const tWaypoint w = SampleWaypoint(c.name);
    const tBytes bytes = Written([&](tStream& s) { WriteStoredWaypoint(s, w); });
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], c.storedBytes);
    // The fixed part is 20 bytes: 1 for the length, 16 for four 32-bit numbers, 2 for the symbol
    // and 1 for the flags.
    EXPECT_EQ(bytes.size(), static_cast<size_t>(20 + c.storedBytes));
    EXPECT_EQ(ReadWaypoint(bytes).name, Text(c.comesBack));
  }
}

TEST(ShortText, ReadingDecodesEscapesAndDropsTrailingZeros) {
  // The length 8 covers the 5 bytes of text and the three zeros. The byte 0x77 lies behind the
  // name and must still be unread afterwards.
  tReadStream in(tByteBuilder().U8(8).Text("B|1|A").U8(0).U8(0).U8(0).U8(0x77));
  tString text;
  ReadShortText(*in, text);
  EXPECT_EQ(text, Text("B|1|A"));
  EXPECT_EQ(in.Left(), 1);
}

// A name read is what writing it again keeps, unit for unit: the byte
// budget counts the name's units, and must count the same after a restart.
TEST(ShortText, ReadingKeepsWhatWritingAgainWouldKeep) {
  const std::string a200(200, 'A');
  const std::string a126(126, 'A');
  // The first two texts are given with explicit lengths, because a plain literal would end at its
  // first zero byte.
  struct {
    const char* what;
    std::string stored;     // the n bytes of the record
    std::string comesBack;  // escaped 8-bit form
  } cases[] = {
      {"a zero byte ends the name", std::string("\x04\0nine\0\x0a\x15", 9), "\x04"},
      {"a zero byte first", std::string("\0abc", 4), ""},
      {"more than 128 bytes", a200, a200.substr(0, 128)},
      {"an escape across the 128th byte", a126 + "|1|x", a126},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tReadStream in(tByteBuilder().U8(static_cast<uint8_t>(c.stored.size())).Text(c.stored));
    tString text;
    ReadShortText(*in, text);
    EXPECT_EQ(text, Text(c.comesBack));
    // The whole announced length is consumed even when the name is cut, as with 200 bytes of which
    // 128 are kept. Otherwise the next field would start inside the name.
    EXPECT_EQ(in.Left(), 0);
    tWaypoint w = SampleWaypoint("");
    w.name = text;
    const tBytes again = Written([&](tStream& s) { WriteStoredWaypoint(s, w); });
    EXPECT_EQ(ReadWaypoint(again).name.Length(), text.Length());
  }
}

TEST(StoredWaypoint, AShortRecordLeavesTheFieldsItDoesNotReach) {
  tBytes bytes = Written([&](tStream& s) { WriteStoredWaypoint(s, SampleWaypoint("N")); });
  bytes.resize(bytes.size() - 3);  // symbol and flags missing
  tReadStream in(bytes);
  tWaypoint w;
  // Neither value could have come from a record, which holds 16 bits of the symbol and an unsigned
  // byte of flags, so finding them unchanged shows that the fields were not written.
  w.symbol = 0x12345;
  w.flags = -7;
  ReadStoredWaypoint(*in, w);
  EXPECT_EQ(w.name, Text("N"));
  EXPECT_EQ(w.creationTime, 700000000);
  EXPECT_EQ(w.symbol, 0x12345);
  EXPECT_EQ(w.flags, -7);
}

TEST(Icon, TwelveBytesWithTheWholeSymbol) {
  // The symbol -2 comes back whole, unlike a stored waypoint's, which keeps 16 bits without sign.
  const tIcon icon{{kPoleNorthing, -kMaxEasting}, -2};
  const tBytes bytes = Written([&](tStream& s) { WriteIcon(s, icon); });
  EXPECT_EQ(bytes, tBytes(tByteBuilder().I32(kPoleNorthing).I32(-kMaxEasting).I32(-2)));
  tReadStream in(bytes);
  tIcon back;
  ReadIcon(*in, back);
  EXPECT_TRUE(back.Equals(icon));
  // Equality needs both parts: a different symbol at the same place and the same symbol at another
  // place each count as different.
  EXPECT_FALSE(back.Equals(tIcon{icon.position, 3}));
  EXPECT_FALSE(back.Equals(tIcon{{kPoleNorthing, 0}, -2}));
}

TEST(LayoutWindow, NineteenBytesKeepingTheKindsNarrowAndNoContentFlag) {
  tLayoutWindow w;
  w.kind = 0x1FF;
  w.parameter = -123456;
  w.originX = -1;
  w.originY = 2;
  w.width = 180;
  w.height = 240;
  w.contentId = 0x7FFFFFFF;
  w.contentFlag = 255;
  w.contentKind = 70000;
  const tBytes bytes = Written([&](tStream& s) { WriteLayoutWindow(s, w); });
  // 1 byte of kind, 4 of parameter, four 16-bit numbers, 4 of content id and 2 of content kind
  // make 19. The content flag of 255 appears nowhere.
  EXPECT_EQ(bytes, tBytes(tByteBuilder()
                              .U8(0xFF).I32(-123456)
                              .I16(-1).I16(2).I16(180).I16(240)
                              .I32(0x7FFFFFFF).I16(70000)));
  tReadStream in(bytes);
  tLayoutWindow back;
  // The reader must overwrite this 9 with 0 and not leave it as it was.
  back.contentFlag = 9;
  ReadLayoutWindow(*in, back);
  tLayoutWindow expected = w;
  expected.kind = 0xFF;
  expected.contentFlag = 0;
  // 70000 - 65536 = 4464, the low 16 bits of the content kind.
  expected.contentKind = 4464;
  EXPECT_EQ(back, expected);
  EXPECT_EQ(Written([&](tStream& s) { WriteLayoutWindow(s, back); }), bytes);

  EXPECT_EQ(tLayoutWindow::Empty().contentKind, kNoContentKind);
}

TEST(ShortField, SixteenBitsReadBackSignExtended) {
  // 70000 loses its upper bits and gives 4464. 40000 fits in 16 bits but has the top one set, so
  // it returns as 40000 - 65536 = -25536.
  const struct {
    int32_t value;
    int32_t back;
  } cases[] = {{0, 0}, {-1, -1}, {35, 35}, {70000, 4464}, {40000, -25536}, {-32768, -32768}};
  for (const auto& c : cases) {
    const tBytes bytes = Written([&](tStream& s) { WriteShortField(s, c.value); });
    ASSERT_EQ(bytes.size(), 2u);
    tReadStream in(bytes);
    int32_t back = 0;
    ReadShortField(*in, back);
    EXPECT_EQ(back, c.back) << c.value;
  }
  // With nothing to read, the target keeps its value.
  tReadStream empty(tBytes{});
  int32_t kept = 77;
  ReadShortField(*empty, kept);
  EXPECT_EQ(kept, 77);
}

TEST(Waypoint, IdenticalMeansEveryFieldAndClearEmptiesThem) {
  const tWaypoint w = SampleWaypoint("Home");
  tWaypoint copy = w;
  EXPECT_TRUE(copy.IsIdentical(w));
  copy.comment = Text("other");
  EXPECT_FALSE(copy.IsIdentical(w));
  copy.Clear();
  EXPECT_TRUE(copy.IsIdentical(tWaypoint{}));
  // A cleared waypoint has altitude 0, not kUnknownAltitude.
  EXPECT_EQ(copy.altitude, 0);
}

using tPartGetter = void (tWaypoint::*)(tString&) const;
using tPartSetter = void (tWaypoint::*)(const tString&);
// The index is the part number, so the order of entries in both tables matters.
constexpr tPartGetter kGetPart[] = {&tWaypoint::GetCommentPart0, &tWaypoint::GetCommentPart1,
                                    &tWaypoint::GetCommentPart2, &tWaypoint::GetCommentPart3};
constexpr tPartSetter kSetPart[] = {&tWaypoint::SetCommentPart0, &tWaypoint::SetCommentPart1,
                                    &tWaypoint::SetCommentPart2, &tWaypoint::SetCommentPart3};

std::string Part(const tWaypoint& w, int k) {
  // The target starts with text in it, so a getter that leaves it alone for a missing part is
  // caught.
  tString out = Text("stale");
  (w.*kGetPart[k])(out);
  return out.ToUtf8();
}

struct tCommentCase {
  const char* comment;
  const char* parts[4];
};

TEST(WaypointComment, PartsLieBetweenTheSeparators) {
  // Part 1 counts only once a separator closes it, while parts 2 and 3 may run to the end of the
  // comment. Whatever follows a fourth separator belongs to no part.
  const tCommentCase cases[] = {
      {"", {"", "", "", ""}},
      {"Lake", {"Lake", "", "", ""}},
      {"~x", {"", "", "", ""}},
      {"Lake~Pier", {"Lake", "", "", ""}},  // part 1 needs its closing separator
      {"Lake~Pier~", {"Lake", "Pier", "", ""}},
      {"Lake~Pier~Dock", {"Lake", "Pier", "Dock", ""}},
      {"Lake~Pier~Dock~Quay", {"Lake", "Pier", "Dock", "Quay"}},
      {"Lake~Pier~Dock~Quay~Rest", {"Lake", "Pier", "Dock", "Quay"}},
      {"~~~", {"", "", "", ""}},
  };
  for (const tCommentCase& c : cases) {
    tWaypoint w;
    w.comment = Text(c.comment);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Part(w, k), c.parts[k]) << c.comment << " part " << k;
  }
  // Only the "~" of bank 0 separates.
  tWaypoint w;
  // The first "~" stands in bank 1 and is another character, so part 0 runs on to the "~" after B.
  w.comment = Text("A|1|~|0|B~C~");
  EXPECT_EQ(Part(w, 0), Text("A|1|~|0|B").ToUtf8());
  EXPECT_EQ(Part(w, 1), "C");
}

struct tSetPartCase {
  const char* before;
  int part;
  const char* text;
  const char* after;
};

TEST(WaypointComment, SettingAPartReplacesItAndKeepsEveryOtherPart) {
  // Missing parts before the target are filled in as empty: "Lake" with part 2 set to "Dock"
  // becomes "Lake~~Dock~". Text behind the replaced part stays, such as the "e" after the fourth
  // separator.
  const tSetPartCase cases[] = {
      {"Lake", 2, "Dock", "Lake~~Dock~"},
      {"Lake~~Dock~", 1, "Pier", "Lake~Pier~Dock~"},
      {"", 3, "Quay", "~~~Quay~"},
      {"a~b~c~d~e", 3, "X", "a~b~c~X~e"},
      {"a~b~c~d~e", 1, "", "a~~c~d~e"},
      {"a~b", 1, "Pier", "a~Pier~"},  // "b" was part 1, unclosed
      {"Lake~Pier~", 0, "New", "New~Pier~"},
      {"~Pier", 0, "New", "New~Pier"},
      {"Lake", 0, "New", "New~Lake"},  // the old text becomes part 1, unclosed
  };
  for (const tSetPartCase& c : cases) {
    tWaypoint w;
    w.comment = Text(c.before);
    (w.*kSetPart[c.part])(Text(c.text));
    EXPECT_EQ(w.comment.ToUtf8(), c.after) << c.before << " part " << c.part;
    EXPECT_EQ(Part(w, c.part), c.text) << c.before << " part " << c.part;
  }
}

TEST(WaypointComment, ANumberIsTheWholeCommentInDecimal) {
  tWaypoint w;
  w.comment = Text("Lake~Pier~");
  // Setting a number discards all parts, while getting one reads the digits at the front, so
  // "42~Dock~" gives 42.
  w.SetCommentNumber(-1234);
  EXPECT_EQ(w.comment.ToUtf8(), "-1234");
  EXPECT_EQ(w.GetCommentNumber(), -1234);
  w.comment = Text("42~Dock~");
  EXPECT_EQ(w.GetCommentNumber(), 42);
  w.comment = Text("Dock");
  // Text without a leading number gives 0, the same as a stored 0.
  EXPECT_EQ(w.GetCommentNumber(), 0);
}

}  // namespace
}  // namespace value_types_test
}  // namespace userdata_test
