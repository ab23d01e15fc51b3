/*
 * Checks the string type as a table of expected results: how text is decoded into 16-bit units,
 * how buffers grow, and how strings are edited, searched, compared and converted. Most cases start
 * from T(), which builds a string from escaped text, and read the result back with Text() or
 * UnitsOf(), so the decoding and encoding tests near the top support the later ones. A unit holds
 * a character byte and a bank byte, and the same character in two banks counts as two different
 * units in equality and exact searches. Capacities are checked as exactly as contents, so changing
 * an allocation rule means changing the expected numbers here. The lock test switches on state
 * shared by the whole process and switches it off again before it ends.
 */
#include "kernel/string.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "kernel/system_lock.h"
#include "kernel/text_helpers.h"

using namespace kernel;

namespace {

// The cast to uint8_t matters where char is signed: '\xFF' would otherwise be widened as -1 rather
// than 255.
constexpr tUnit U0(char c) {
  return MakeUnit(0, static_cast<uint8_t>(c));
}
constexpr tUnit U1(char c) {
  return MakeUnit(1, static_cast<uint8_t>(c));
}

// ---------------------------------------------------------------------------
// Units and bank escapes

TEST(CharacterUnits, SixteenBitFormIsCharacterTimes256PlusBank) {
  // A blank decoded from text is the unit the padding code writes.
  EXPECT_EQ(T(" ").At(0), 0x2000);
  EXPECT_EQ(T(" ").At(0), kBlankUnit);
  EXPECT_EQ(CharUnit('.'), 0x2E00);
  // The character fills the high byte and the bank the low byte: 0xC0 * 256 + 1 = 0xC001.
  EXPECT_EQ(MakeUnit(1, 0xC0), 0xC001);
  // In the buffer the bank byte comes first.
  tString s = T("|1|\xC0");
  // Reading the buffer as bytes pins the memory layout. 0xC001 stored low byte first gives 01 C0,
  // so this expectation holds on a little-endian machine.
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.Units());
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0xC0);
  EXPECT_TRUE(MatchesCharPair(s.Units(), 0xC001));
  // Same character byte but bank 0, so the pair must not match.
  EXPECT_FALSE(MatchesCharPair(s.Units(), 0xC000));
}

// An escape is bar, digit, bar, and it sets the bank for the units after it without producing one
// itself. In "||1|A" the first bar is followed by another bar, so it stays a character and the
// escape starts at the second. Bank digits 2 and 9 in the rows lead to bank 0, even when bank 1
// was active before.
TEST(BankEscapes, Decoding) {
  struct {
    const char* bytes;
    // Number of bytes to read; -1 reads up to the terminating NUL.
    int32_t count;
    std::vector<tUnit> units;
  } rows[] = {
      {"|1|AB|0|C", -1, {U1('A'), U1('B'), U0('C')}},
      {"|2|X", -1, {U0('X')}},
      {"a|1", -1, {U0('a'), U0('|'), U0('1')}},
      {"|1|", -1, {}},
      {"|1|x|", -1, {U1('x'), U1('|')}},
      {"||1|A", -1, {U0('|'), U1('A')}},
      {"|x|", -1, {U0('|'), U0('x'), U0('|')}},
      {"|1|A|9|B", -1, {U1('A'), U0('B')}},
      {"|1|A", 2, {U0('|'), U0('1')}},  // the count cuts the escape: plain characters
      {"AB|1|", 4, {U0('A'), U0('B'), U0('|'), U0('1')}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.bytes);
    EXPECT_EQ(UnitsOf(tString::FromText(r.bytes, r.count)), r.units);
  }
}

// Written plainly, the bank-0 units bar, 7, bar, x would give "|7|x", which decodes as an escape
// followed by a lone x. The encoder therefore puts an escape to the current bank after the first
// bar, "||0|7|x", which leaves no bar, digit, bar sequence except real escapes.
TEST(BankEscapes, EncodingWritesAnEscapeAtEachBankChange) {
  struct {
    std::vector<tUnit> units;
    const char* text;
  } rows[] = {
      {{U1('A'), U1('B'), U0('C')}, "|1|AB|0|C"},
      {{U0('A'), U1('B')}, "A|1|B"},  // no escape back to bank 0 at the end
      {{U1('A')}, "|1|A"},
      {{U0('a'), U0('|'), U0('1')}, "a|1"},
      // A bar, digit, bar of text is kept apart by an escape to its own bank.
      {{U0('|'), U0('7'), U0('|'), U0('x')}, "||0|7|x"},
      {{U1('A'), U1('|'), U1('1'), U1('|')}, "|1|A||1|1|"},
      // The second bar may come from the bank switch after the digit.
      {{U0('|'), U0('7'), U1('\xFF')}, "||0|7|1|\xFF"},
      {{U1('|'), U1('2'), U0('x')}, "|1|||1|2|0|x"},
      // A switch between the bar and the digit keeps them apart already.
      {{U0('|'), U1('7'), U1('|')}, "||1|7|"},
      {{}, ""},
  };
  for (const auto& r : rows) {
    tString s;
    // Units are appended one at a time so that the input does not pass through the decoder under
    // test.
    for (tUnit u : r.units) s.AppendUnit(u);
    EXPECT_EQ(Text(s), r.text);
    // Decoding the expected text must give back the same units, so each row is also a round trip.
    EXPECT_EQ(UnitsOf(T(r.text)), r.units) << r.text;
  }
}

TEST(FromText, ExplicitCountDropsNulPaddingAndKeepsTheCapacity) {
  // The explicit count is what lets the reader go past the first NUL. The capacity stays at the 6
  // bytes asked for although only 2 units remain.
  tString s = tString::FromText("AB\0\0\0\0", 6);
  EXPECT_EQ(Text(s), "AB");
  EXPECT_EQ(s.Length(), 2);
  EXPECT_EQ(s.Capacity(), 6);
  // Only trailing NULs go.
  EXPECT_EQ(UnitsOf(tString::FromText("A\0B\0", 4)), (std::vector<tUnit>{U0('A'), 0, U0('B')}));
  // Without a count the capacity is the byte count, escapes included.
  EXPECT_EQ(T("|1|AB").Capacity(), 5);
  EXPECT_TRUE(tString::FromText(nullptr).IsEmpty());
  // A count of 0 reads nothing even though the text is not empty, and leaves a capacity of 0.
  EXPECT_EQ(tString::FromText("abc", 0).Capacity(), 0);
}

TEST(StringBuffer, IsAHeapBlockWithOneHolder) {
  tString s = T("abc");
  ASSERT_NE(SharedCountWord(s.Units()), nullptr);
  // A buffer with a single holder carries -2 in its count word, not 1.
  EXPECT_EQ(*SharedCountWord(s.Units()), -2);
  tString copy(s);
  // Copying allocates a second buffer, so a change to one string cannot show up in the other.
  EXPECT_NE(copy.Units(), s.Units());
  EXPECT_EQ(copy, s);
  // A default string owns no buffer at all; code that reads Units() has to allow for null.
  EXPECT_EQ(tString().Units(), nullptr);
}

TEST(StringBuffer, EveryLockTakenIsLeftAgain) {
  EnableSystemLock(true);
  {
    // The inner scope destroys both strings before the check below, so a lock taken while a buffer
    // is released is covered too.
    tString s = T("abc");
    tString copy(s);
    copy += s;
    copy = s;
    s.SetCapacity(1);
    s = tString::FromInt(5);
  }
  // The lock nests, so a single missing leave in any operation above would still show here as held
  // by this thread.
  EXPECT_FALSE(SystemLockHeldByMe());
  EnableSystemLock(false);
}

TEST(StringArray, ReleaseDestroysEveryString) {
  tString* strings = HeapNewArray<tString>(3);
  // ASSERT rather than EXPECT, because the lines below write through the pointer.
  ASSERT_NE(strings, nullptr);
  // The holder gets only the pointer, yet Count() reports the 3 elements asked for.
  // DeleteStringArray is its release function and has to destroy each element, since every string
  // owns a separate buffer.
  tShared<tString, &DeleteStringArray> array(strings);
  array[0] = T("one");
  array[1] = T("two");
  array[2] = T("three");
  EXPECT_EQ(array.Count(), 3);
  EXPECT_EQ(Text(array[2]), "three");
  // Leak checking of the sanitizer build catches buffers left behind.
}

// ---------------------------------------------------------------------------
// Growth rules

struct tGrowthRow {
  const char* name;
  // Must return its string without copying it. A copy is allocated at its length, so "abcde" would
  // report capacity 5 instead of the 8 that Append left.
  std::function<tString()> build;
  const char* text;
  // Capacity in units, not in bytes or in characters of the escaped text: "|1|A" needs just 1.
  int capacity;
};

TEST(Growth, EachOperationAllocatesAsRuled) {
  const tGrowthRow rows[] = {
      {"Append grows by 3 spare",
       [] {
         tString s = T("abc");
         // Length 3 plus 2 appended plus 3 spare gives 8.
         s.Append(T("de"));
         return s;
       },
       "abcde", 8},
      {"Append within capacity",
       [] {
         tString s = T("abc");
         s.Append(T("de"));
         // Length 5 plus 3 is exactly 8, so the existing buffer is filled to the end without a new
         // allocation.
         s.Append(T("fgh"));
         return s;
       },
       "abcdefgh", 8},
      {"Append past it again",
       [] {
         tString s = T("abc");
         s += T("de");
         s += T("fgh");
         // The buffer is full at 8, so one more unit reallocates to 8 + 1 + 3 = 12.
         s += T("i");
         return s;
       },
       "abcdefghi", 12},
      {"Concat exact", [] { return T("ab") + T("cde"); }, "abcde", 5},
      {"InsertUnit by one",
       [] {
         tString s = T("ac");
         s.InsertUnit(1, U0('b'));
         return s;
       },
       "abc", 3},
      {"Insert exact",
       [] {
         tString s = T("ad");
         s.Insert(1, T("bc"));
         return s;
       },
       "abcd", 4},
      {"Insert within capacity",
       [] {
         tString s = T("ad");
         s.SetCapacity(10);
         s.Insert(0, T("x"));
         return s;
       },
       "xad", 10},
      {"InsertRepeated exact",
       [] {
         tString s = T("ab");
         // The arguments are count, unit and index: three dashes in front of index 1.
         s.InsertRepeated(3, U0('-'), 1);
         return s;
       },
       "a---b", 5},
      {"InsertRepeated none",
       [] {
         tString s = T("ab");
         s.InsertRepeated(0, U0('-'), 1);
         return s;
       },
       "ab", 2},
      {"PadLeft to width",
       [] {
         tString s = T("7");
         s.PadLeft(3, '0');
         return s;
       },
       "007", 3},
      {"PadLeft cuts",
       [] {
         tString s = T("12345");
         // A string wider than the field loses units at its right end, and the buffer of 5 is
         // kept.
         s.PadLeft(3, ' ');
         return s;
       },
       "123", 5},
      {"AppendInt reserves 14",
       [] {
         tString s = T("n=");
         // Reserves 14 units beyond the present length whatever the number needs: 2 + 14 = 16. The
         // longest 32-bit text, "-2,147,483,648", has 14 characters.
         s.AppendInt(-12);
         return s;
       },
       "n=-12", 16},
      {"AppendIntPadded reserves 14",
       [] {
         tString s;
         s.AppendIntPadded(-5, 4, '0');
         return s;
       },
       "-005", 14},
      {"AppendIntPadded reserves width",
       [] {
         tString s = T("x");
         // The larger of 14 and the width is reserved, here 1 + 20 = 21.
         s.AppendIntPadded(7, 20, ' ');
         return s;
       },
       "x                   7", 21},
      {"Assign keeps a larger capacity",
       [] {
         tString s = T("abcdef"), src = T("xy");
         s = src;
         return s;
       },
       "xy", 6},
      {"Assign grows exactly",
       [] {
         tString s = T("ab"), src = T("0123456789");
         s = src;
         return s;
       },
       "0123456789", 10},
      {"Assign from a temporary takes its buffer",
       [] {
         tString s = T("abcdef");
         // Unlike assignment from a named string, which keeps a larger buffer, a temporary hands
         // over its own, so the capacity drops from 6 to 2.
         s = T("xy");
         return s;
       },
       "xy", 2},
      {"Assign empty releases",
       [] {
         tString s = T("ab");
         // Releases the buffer and brings the capacity to 0, whereas Clear only sets the length to
         // 0 and keeps the capacity.
         s = tString();
         return s;
       },
       "", 0},
      {"Copy takes the length",
       [] {
         tString s = T("abc");
         s.SetCapacity(10);
         tString c(s);
         return c;
       },
       "abc", 3},
      {"Mid exact", [] { return T("abcdef").Mid(1, 3); }, "bcd", 3},
      {"Mid empty", [] { return T("abcdef").Mid(3, 1); }, "", 0},
      {"SetCapacity cuts",
       [] {
         tString s = T("abcd");
         s.SetCapacity(2);
         return s;
       },
       "ab", 2},
      {"SetCapacity 0 releases",
       [] {
         tString s = T("abcd");
         s.SetCapacity(0);
         return s;
       },
       "", 0},
      {"Clear keeps the buffer",
       [] {
         tString s = T("abcd");
         s.Clear();
         return s;
       },
       "", 4},
      {"FromUnit", [] { return tString::FromUnit(U1('A')); }, "|1|A", 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    tString s = r.build();
    EXPECT_EQ(Text(s), r.text);
    EXPECT_EQ(s.Capacity(), r.capacity);
  }
}

// A full buffer grows to its capacity plus half of it plus 1, with the half rounded down: 4
// becomes 4 + 2 + 1 = 7, and 7 becomes 7 + 3 + 1 = 11. This differs from Append, which adds a
// fixed 3 spare.
TEST(Growth, AppendUnitGrowsByHalfAgain) {
  tString s;
  std::vector<int> capacities;
  for (int i = 0; i < 8; ++i) {
    s.AppendChar(static_cast<char>('a' + i));
    // Records a capacity only when it changes, so the list shows reallocations rather than
    // appends.
    if (capacities.empty() || capacities.back() != s.Capacity()) capacities.push_back(s.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 7, 11}));
  EXPECT_EQ(Text(s), "abcdefgh");
}

TEST(Growth, NothingGrowsPastTheMaximumLength) {
  std::string big(40000, 'x');
  tString s = tString::FromText(big.c_str());
  EXPECT_EQ(s.Length(), tString::kMaxUnits);
  s.AppendChar('y');
  s.Append(T("zz"));
  s.AppendInt(5);
  EXPECT_EQ(s.Length(), tString::kMaxUnits);
  // The last unit is still an x: appending to a full string drops the new units instead of
  // overwriting old ones.
  EXPECT_EQ(s.At(tString::kMaxUnits - 1), U0('x'));
  tString half = tString::FromText(big.c_str(), 20000);
  // 20000 + 20000 units reach the limit through concatenation, while the insert below stays under
  // it and must not be cut.
  tString joined = half + half;
  EXPECT_EQ(joined.Length(), tString::kMaxUnits);
  half.Insert(0, T("ab"));
  EXPECT_EQ(half.Length(), 20002);
}

// ---------------------------------------------------------------------------
// Editing

TEST(Editing, DeleteInsertAndReplace) {
  tString s = T("abcdef");
  // Delete takes the first and last index, both included: 1 to 2 removes "bc". A last index below
  // the first removes nothing.
  s.Delete(1, 2);
  EXPECT_EQ(Text(s), "adef");
  s.Delete(3, 1);
  EXPECT_EQ(Text(s), "adef");
  // An index equal to the length is valid and appends.
  s.Insert(4, T("gh"));
  EXPECT_EQ(Text(s), "adefgh");
  s.InsertRepeated(2, U1('Z'), 6);
  EXPECT_EQ(Text(s), "adefgh|1|ZZ");
  s.Delete(0, s.Length() - 1);
  EXPECT_TRUE(s.IsEmpty());

  tString dots = T("a.b.c|1|.");
  dots.ReplaceUnit(U0('.'), U0(','));
  EXPECT_EQ(Text(dots), "a,b,c|1|.");  // the bank-1 unit is another unit
}

TEST(Editing, AStringCanBeAddedToItself) {
  tString s = T("ab");
  // Source and target share one buffer that is full at 2 units, so the old units must still be
  // readable while the larger buffer is filled.
  s += s;
  EXPECT_EQ(Text(s), "abab");
  tString t = T("ab");
  // Inserting also moves the tail "b" of the string being read. The inserted text must be the old
  // "ab", giving a + ab + b.
  t.Insert(1, t);
  EXPECT_EQ(Text(t), "aabb");
}

TEST(Editing, IndexesOutsideTheStringAreClampedNotWrittenThrough) {
  tString s = T("abc");
  // An index past the end is treated as the length, and a negative one as 0.
  s.Insert(99, T("d"));
  EXPECT_EQ(Text(s), "abcd");
  s.InsertUnit(-3, U0('>'));
  EXPECT_EQ(Text(s), ">abcd");
  EXPECT_EQ(Text(s.Mid(-2, 99)), ">abcd");
  // In ">abcd" the range 3 to 99 is cut to 3 to 4, which removes "cd".
  s.Delete(3, 99);
  EXPECT_EQ(Text(s), ">ab");
}

// Words are numbered from 1. Blanks, dots and tabs separate them, and a run of separators counts
// as one. Inside double quotes separators belong to the word, and the quotes stay in the result. A
// number of 0 or past the last word gives an empty string.
TEST(Editing, GetWord) {
  tString s = T("one two.three  \"four five.six\" seven\tlast");
  const char* words[] = {"one", "two", "three", "\"four five.six\"", "seven", "last", ""};
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(Text(s.GetWord(n)), words[n - 1]) << n;
  EXPECT_TRUE(s.GetWord(0).IsEmpty());
  EXPECT_TRUE(T("  ..  ").GetWord(1).IsEmpty());
}

TEST(Case, UpperLowerAndCapitalize) {
  // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
  // and the "e" would be one.
  tString s =
      T("Stra\xDF"
        "e |1|\xC0\xE1|0| \xFF");
  s.ToUpper();
  EXPECT_EQ(Text(s),
            "STRA\xDF"
            "E |1|\xC0\xC1|0| Y");
  // The way back is not exact: 0xFF was turned into a plain Y above, so lowering gives y and not
  // 0xFF. Sharp s is left alone in both directions.
  s.ToLower();
  EXPECT_EQ(Text(s),
            "stra\xDF"
            "e |1|\xE0\xE1|0| y");

  struct {
    const char* in;
    const char* out;
  } rows[] = {
      {"nEW yORK-cITY", "New York-City"},
      {"\xE9lan vital", "\xC9lan Vital"},
      {"o'neil mcdonald", "O'Neil Mcdonald"},
      {"STRA\xDF"
       "E",
       "Stra\xDF"
       "e"},  // sharp s is a letter inside a word
      {"\xDEINGVELLIR", "\xDEingvellir"},
      {"2nd street", "2Nd Street"},  // a digit is no letter: the word starts after it
  };
  for (const auto& r : rows) {
    tString c = T(r.in);
    c.Capitalize();
    EXPECT_EQ(Text(c), r.out) << r.in;
  }
  // The Cyrillic letters lie in bank 1 and the hyphen in bank 0, so this covers a word start right
  // after a bank change.
  tString russian = tString::FromUtf8("мОСКВА-рЕКА");
  russian.Capitalize();
  EXPECT_EQ(russian.ToUtf8(), "Москва-Река");
}

// ---------------------------------------------------------------------------
// Search

TEST(Search, UnitsAndTexts) {
  // The escape takes no index: the dots are at 1, 3 and, in bank 1, at 5.
  tString s = T("a.b.c|1|.");
  EXPECT_EQ(s.Find(U0('.')), 1);
  // Occurrences are counted from 1, so asking for number 0 finds nothing.
  EXPECT_EQ(s.FindNth(U0('.'), 2), 3);
  EXPECT_EQ(s.FindNth(U0('.'), 3), -1);  // the bank-1 "." is another unit
  EXPECT_EQ(s.FindNth(U1('.'), 1), 5);
  EXPECT_EQ(s.FindNth(U0('.'), 0), -1);
  EXPECT_EQ(s.Find(U0('z')), -1);
  EXPECT_EQ(s.FindLastChar('.'), 5);  // any bank
  EXPECT_EQ(s.FindLastChar('z'), -1);

  tString t = T("abcabc");
  EXPECT_EQ(t.FindText(T("bc")), 1);
  EXPECT_EQ(t.FindText(T("bc"), 2), 4);
  // "bc" last starts at index 4, so from 5 on there is no match left.
  EXPECT_EQ(t.FindText(T("bc"), 5), -1);
  EXPECT_EQ(t.FindText(T("abcd")), -1);
  // An empty text is found at the start index as long as that is not past the length: 6 is
  // accepted, 7 is not.
  EXPECT_EQ(t.FindText(T(""), 6), 6);
  EXPECT_EQ(t.FindText(T(""), 7), -1);
  EXPECT_EQ(t.FindText(T("|1|bc")), -1);
}

// ---------------------------------------------------------------------------
// Comparison

TEST(Compare, EqualityIsExactAndRawOrderTakesTheBankFirst) {
  EXPECT_TRUE(T("abc").IsEqual(T("abc")));
  EXPECT_TRUE(T("A").IsDifferent(T("|1|A")));
  EXPECT_TRUE(T("A").IsDifferent(T("a")));
  // Comparing units as 16-bit numbers would fail here, because A in bank 1 is 0x4101 and B in bank
  // 0 is 0x4200. The bank has to be compared before the character.
  EXPECT_TRUE(T("|1|A") > T("B"));
  EXPECT_TRUE(T("a") > T("B"));
  EXPECT_TRUE(T("ab") < T("abc"));
  EXPECT_TRUE(T("ab") <= T("ab"));
  EXPECT_TRUE(T("ab") >= T("ab"));
  EXPECT_FALSE(T("ab") < T("ab"));
  EXPECT_EQ(T("abcd").CommonPrefixLength(T("abXd")), 2);
  EXPECT_EQ(T("abc").CommonPrefixLength(T("ab|1|c")), 2);
}

// Collation ignores case and orders by weight, not by byte value. The limit is the number of units
// compared: "ab" and "abc" are equal within 2, but within 3 the shorter one comes first. A limit
// of 0 makes any two texts equal.
TEST(Compare, Collated) {
  struct {
    const char *a, *b;
    int32_t limit;
    int result;
  } rows[] = {
      {"\xC4rger", "Arzt", tString::kNoLimit, 1},  // A-umlaut weighs 476, A 470
      {"apple", "APPLE", tString::kNoLimit, 0},
      {"abcX", "abcY", 3, 0},
      {"ab", "abc", 2, 0},
      {"ab", "abc", 3, -1},
      {"abc", "ab", tString::kNoLimit, 1},
      {"abc", "xyz", 0, 0},
      {"Zoo", "\xC6sir", tString::kNoLimit, -1},  // AE sorts after Z
      {"|1|A", "z", tString::kNoLimit, 1},        // bank-1 letters after bank 0
      {"|1|A", "\xD0", tString::kNoLimit, 1},
      {"|1|A", "\x01", tString::kNoLimit, -1},  // only 0x01 is above them
      {"a b", "a\rb", tString::kNoLimit, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " / " + r.b);
    EXPECT_EQ(T(r.a).CompareCollated(T(r.b), r.limit), r.result);
  }
  tString a = T("abc"), b = T("ABD");
  // The function on raw units gets no lengths, so the count must not exceed either buffer.
  EXPECT_EQ(CompareCollatedUnits(a.Units(), b.Units(), 2), 0);
  EXPECT_EQ(CompareCollatedUnits(a.Units(), b.Units(), 3), -1);
  EXPECT_EQ(CompareCollatedUnits(b.Units(), a.Units(), 3), 1);
}

// Digit runs compare by value, so 9 comes before 10 and leading zeros make no difference. Letters
// sort before digits and ignore case, and a text that ends first is the smaller one.
TEST(Compare, Natural) {
  struct {
    const char *a, *b;
    int result;
  } rows[] = {
      {"a10", "a9", 1},
      {"abc", "ABC", 0},
      {"x", "x1", -1},
      {"Track 9", "Track 10", -1},
      {"007", "7", 0},
      {"000", "0", 0},
      {"a", "1", -1},
      {"1", "a", 1},
      {"0", "", 1},
      {"x2y", "x2z", -1},
      {"x02y", "x2y", 0},
      {"1.5", "1.10", -1},
      {"file12b", "file12a", 1},
      {"", "", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " / " + r.b);
    EXPECT_EQ(T(r.a).NaturalCompare(T(r.b)), r.result);
    // Swapping the operands must flip the sign, which a sort relies on for a consistent order.
    EXPECT_EQ(T(r.b).NaturalCompare(T(r.a)), -r.result);
  }
}

// ---------------------------------------------------------------------------
// Conversions

TEST(Convert, ToInt) {
  struct {
    const char* text;
    int32_t value;
  } rows[] = {
      {"1,234", 1234},
      {" -42", 42},  // the minus is not the first unit
      {"-42", -42},
      {"12-3", 12},
      {"+7", 7},
      {"", 0},
      {"abc", 0},
      {"12.5", 12},
      {"1 2", 1},
      {"- 5", -5},
      {" 0042", 42},
      {"12|1|3", 12},  // a bank-1 unit ends the number
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MIN},  // 32-bit wrap-around
      {"-2147483648", INT32_MIN},
      {"3000000000", 0},  // a ten-digit number above 2999999999 drops its first digit
      {"4294967295", 294967295},
      {"1,2,3,4,5,6,7,8", 1234567},  // at most 14 units are looked at
  };
  for (const auto& r : rows) {
    EXPECT_EQ(T(r.text).ToInt(), r.value) << r.text;
    // ToLong is held to the same 32-bit results, wrap-around included.
    EXPECT_EQ(T(r.text).ToLong(), r.value) << r.text;
  }
}

// Commas are skipped before the decimal point, so "3,5" is 35, but after it a comma ends the
// number, as does a second point. "2.5,1" is therefore 2.5.
TEST(Convert, ToDouble) {
  struct {
    const char* text;
    double value;
  } rows[] = {
      {"1,234.5", 1234.5},
      {"1.2.3", 1.2},
      {"-.5", -0.5},
      {"3,5", 35},
      {"", 0},
      {"12.25", 12.25},
      {" +3", 3},
      {"1 2", 1},
      {"0.125", 0.125},
      {"-1,5.5", -15.5},
      {"2.5,1", 2.5},
      {"7|1|1", 7},
      {"x1", 0},
      {"000000000000000000000000123", 1},  // 25 units looked at
  };
  for (const auto& r : rows) {
    EXPECT_DOUBLE_EQ(T(r.text).ToDouble(), r.value) << r.text;
  }
  EXPECT_FLOAT_EQ(T("0.75").ToFloat(), 0.75f);
}

// The capacity follows the type and not the value: 14 fits "-2,147,483,648" and 7 fits "-32,768".
// INT32_MIN is listed because its magnitude does not fit in an int32_t.
TEST(Convert, IntegerTexts) {
  struct {
    tString s;
    const char* text;
    int capacity;
  } rows[] = {
      {tString::FromInt(-1234567, true), "-1,234,567", 14},
      {tString::FromShort(-32768, true), "-32,768", 7},
      {tString::FromShort(32767), "32767", 7},
      {tString::FromInt(0, true), "0", 14},
      {tString::FromInt(999, true), "999", 14},
      {tString::FromInt(1000, true), "1,000", 14},
      {tString::FromInt(INT32_MIN, true), "-2,147,483,648", 14},
      {tString::FromInt(INT32_MIN), "-2147483648", 14},
      {tString::FromChar('q'), "q", 1},
  };
  // The reference matters: copying a row would copy its string and shrink the capacity to the
  // length, 1 instead of 14 for "0".
  for (const auto& r : rows) {
    EXPECT_EQ(Text(r.s), r.text);
    EXPECT_EQ(r.s.Capacity(), r.capacity) << r.text;
  }
}

// Halves round away from zero, so -7.25 with one decimal gives -7.3. A negative value that rounds
// to zero keeps its minus, as -0.04 does, but negative zero is written without one. Negative
// decimals count as 0.
TEST(Convert, FixedPointTexts) {
  struct {
    double value;
    int decimals;
    const char* text;
  } rows[] = {
      {2.5, 0, "3"},      {-2.5, 0, "-3"},           {0.05, 2, "0.05"},
      {-0.04, 1, "-0.0"}, {1234.5678, 2, "1234.57"}, {0.0, 3, "0.000"},
      {-0.0, 1, "0.0"},   {12.0, 1, "12.0"},         {0.001, 3, "0.001"},
      {-7.25, 1, "-7.3"}, {3.14159, -2, "3"},
  };
  for (const auto& r : rows) {
    tString s = tString::FromDouble(r.value, r.decimals);
    EXPECT_EQ(Text(s), r.text) << r.value << " " << r.decimals;
    EXPECT_EQ(s.Capacity(), std::max(r.decimals, 0) + 15);
  }
  EXPECT_EQ(Text(tString::FromFloat(1.5f, 2)), "1.50");
}

TEST(Convert, Utf8) {
  EXPECT_EQ(Text(tString::FromUtf8("Caf\u00E9")), "Caf\xE9");
  EXPECT_EQ(Text(tString::FromUtf8("\u041C\u043E\u0441\u043A\u0432\u0430 1")),
            "|1|\xCC\xEE\xF1\xEA\xE2\xE0|0| 1");
  // The euro sign is in neither bank and becomes one question mark for the whole character. In
  // malformed input below, each bad byte gives its own.
  EXPECT_EQ(Text(tString::FromUtf8("\u20AC5")), "?5");
  EXPECT_EQ(Text(tString::FromUtf8("a\xC3")), "a?");
  EXPECT_EQ(Text(tString::FromUtf8("\xE2\x82")), "??");
  EXPECT_EQ(Text(tString::FromUtf8("\xC0\x80")), "??");  // overlong
  EXPECT_EQ(tString::FromUtf8("Ёлка, café").ToUtf8(), "Ёлка, café");
}

TEST(Convert, StringCrcAndByteSumCoverBankAndCharacterBytes) {
  // CRC-16/ARC of the bytes 00 41 00 42 and 00 41 01 C0, computed bit by bit.
  EXPECT_EQ(T("AB").Crc16(), 0x25D0u);
  EXPECT_EQ(T("A|1|\xC0").Crc16(), 0xD451u);
  EXPECT_EQ(T("").Crc16(), 0u);
  // Bank 0 adds nothing to the sum, while each bank-1 unit adds 1 on top of its character.
  EXPECT_EQ(T("AB").ByteSum(), 0x41 + 0x42);
  EXPECT_EQ(T("A|1|\xC0").ByteSum(), 0x41 + 1 + 0xC0);
}

// ---------------------------------------------------------------------------
// Number formatters

TEST(Format, IntAndDoublePadded) {
  // Here the fill goes in front of the sign, "00-5", whereas AppendIntPadded puts it between sign
  // and digits, "-005". The two are not interchangeable with a '0' fill.
  EXPECT_EQ(Text(FormatIntPadded(-5, 4, '0')), "00-5");
  EXPECT_EQ(Text(FormatIntPadded(12345, 3, ' ')), "123");
  EXPECT_EQ(Text(FormatIntPadded(42, 5, ' ')), "   42");
  EXPECT_EQ(Text(FormatDoublePadded(3.14159, 6, 2, ' ')), "   3.14");
  EXPECT_EQ(Text(FormatDoublePadded(2.5, 3, 0, '0')), "003");

  struct {
    int32_t value;
    int width;
    char fill;
    const char* text;
  } rows[] = {
      {-5, 4, '0', "-005"}, {12345, 3, ' ', "123"}, {42, 5, ' ', "   42"},
      {7, 0, ' ', ""},      {-123, 4, '0', "-123"}, {INT32_MIN, 12, '0', "-02147483648"},
  };
  for (const auto& r : rows) {
    // The leading ">" shows that the width applies to the number alone and that cutting never
    // reaches text already in the string.
    tString s = T(">");
    s.AppendIntPadded(r.value, r.width, r.fill);
    EXPECT_EQ(Text(s), std::string(">") + r.text) << r.value << " " << r.width;
  }
}

// The budget limits digits, and the point is free. Decimals go first: 12.345 in 3 places is 12.3.
// A whole part that is still too long becomes nines, and a minus then takes a place: 1500 gives
// 999, -150 gives -99. The row -0.5 keeps three digits beside its minus, and a budget of 2 leaves
// 123.456 with both its decimals.
TEST(Format, NumberWithinBudget) {
  struct {
    double value;
    int budget, decimals;
    const char* text;
  } rows[] = {
      {123.456, 3, 2, "123"},   {12.345, 3, 2, "12.3"},  {1500, 3, 0, "999"},
      {-150, 3, 1, "-99"},      {1.234, 3, 2, "1.23"},   {-0.5, 3, 2, "-0.50"},
      {-1.5, 3, 2, "-1.5"},     {-9.5, 3, 1, "-9.5"},    {99.9, 3, 1, "99.9"},
      {9999.5, 4, 1, "9999"},   {150.25, 4, 2, "150.3"}, {99.99, 4, 2, "99.99"},
      {-1000.5, 5, 2, "-1001"}, {-99.5, 5, 2, "-99.50"}, {123456.7, 6, 1, "123457"},
      {5e6, 6, 0, "999999"},    {-1e6, 6, 2, "-99999"},  {123.456, 2, 2, "123.46"},
      {123.456, 7, 1, "123.5"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Text(FormatNumber(r.value, r.budget, r.decimals)), r.text)
        << r.value << " budget " << r.budget << " decimals " << r.decimals;
  }
}

TEST(Format, ByteSize) {
  // The suffixes bring their own leading blank; the formatter adds none.
  tString mb = T(" MB"), kb = T(" KB"), b = T(" B");
  struct {
    // Unsigned 64-bit, since the last row, 2 to the power of 63, does not fit in a signed one.
    uint64_t bytes;
    const char* text;
  } rows[] = {
      {500, "500 B"},
      {1024, "1,024 B"},
      {1536, "1.5 KB"},
      {1048576, "1,024 KB"},
      {10485760, "10 MB"},
      {0, "0 B"},
      {5, "5 B"},
      {1025, "1 KB"},
      {2048, "2 KB"},
      {15872, "15.5 KB"},
      {51200, "50 KB"},
      {104857600, "100 MB"},
      {1073741824, "1,024 MB"},
      {1ull << 40, "1,048,576 MB"},
      {1ull << 63, "9,223,372,036,854,775,808 B"},
  };
  // A larger unit starts only above 1024 of the smaller: 1024 stays in bytes, 1025 becomes KB. One
  // decimal is shown unless it is zero, so 15872 / 1024 gives 15.5 and 1025 gives 1. MB is the
  // largest unit, and the last row comes out in plain bytes.
  for (const auto& r : rows) {
    EXPECT_EQ(Text(FormatByteSize(r.bytes, mb, kb, b)), r.text) << r.bytes;
  }
}

}  // namespace
