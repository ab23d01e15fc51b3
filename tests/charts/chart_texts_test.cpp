// Chart texts: the language table, the block index of the selected
// language, the lookups (built-in texts, the indexed blocks, the scan in
// file order past them, 16-bit languages, the first language as fallback),
// hostile block chains that must end, and the part markers of coordinate
// lists.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart_files.h"
#include "charts/chart_text_writer.h"
#include "charts/kernel/chart_texts.h"

using namespace charts::kernel;
using namespace chart_fixture;
using chart_files::EndsWithin;
using chart_files::InstalledCharts;
using chart_files::kWalkDeadline;

namespace chart_texts_test {

// Builds one language of a test chart. characterSize 0 stands for one byte per character and 1 for
// two-byte units, as the texts of TwoLanguages show. The id defaults to "en", so a test names it
// only where it matters.
LanguageTexts Language(uint8_t characterSize, std::vector<TextBlock> blocks, uint8_t id0 = 'e',
                       uint8_t id1 = 'n') {
  LanguageTexts l;
  l.entry.id[0] = id0;
  l.entry.id[1] = id1;
  l.entry.characterSize = characterSize;
  l.blocks = std::move(blocks);
  return l;
}

// The range is given apart from the entries and nothing here compares the two, so a test can
// declare 9 to 20 and store only 9, 12 and 20. The lookups for missing texts depend on such gaps.
TextBlock Block(uint16_t first, uint16_t last, std::vector<TextEntry> entries) {
  return {first, last, std::move(entries)};
}

// A text context read from chart 0 with a language selected.
struct Texts {
  // Held by pointer, so the context keeps its address when a Texts is returned or moved.
  std::unique_ptr<TextContext> context = std::make_unique<TextContext>();
  // The status of SelectChartLanguage, kept rather than checked in Read, because some tests expect
  // the selection to report an error and still use the context.
  ChartStatus selected = 0;
};

// Reads the table of chart 0 and then builds the block index, so an InstalledCharts has to be
// alive in the calling test. The check inside is an EXPECT because ASSERT macros return without a
// value and cannot stand in a function that returns one.
Texts Read(uint16_t language = 0) {
  Texts t;
  int32_t count = 0;
  EXPECT_EQ(ReadLanguageTable(0, t.context.get(), &count), kChartOk);
  // Set before the call below, which takes the language to index from this field.
  t.context->selectedLanguage = language;
  t.selected = SelectChartLanguage(t.context.get());
  return t;
}

// The outcome of one GetChartText call: text holds exactly length bytes of the buffer, zero bytes
// included.
struct Lookup {
  ChartStatus status;
  std::string text;
  int32_t length;
};

// Looks up one text in a buffer filled with '#', so bytes that were not written show up in the
// result. The buffer is 8 bytes larger than the size announced to the lookup, and a size of 0
// still gets a valid pointer. When a text is not found the length stays at size, so a size of 3
// gives "###".
Lookup Get(const TextContext& context, int32_t index, int32_t size = 100) {
  std::vector<char> buffer(static_cast<size_t>(std::max(size, 1)) + 8, '#');
  int32_t length = size;
  // The length goes in as the room in the buffer and comes back as the number of bytes copied.
  const ChartStatus status = GetChartText(index, &context, buffer.data(), &length);
  // Built from the length instead of up to a terminating zero: 16-bit texts contain zero bytes,
  // and stored texts may fill the whole size. The lower bound of 0 keeps a negative length from
  // turning into a huge size_t.
  return {status, std::string(buffer.data(), static_cast<size_t>(std::max(length, 0))), length};
}

// Two languages: English (8-bit) in three blocks, the second (16-bit) in one
// that lacks some texts.
tBytes TwoLanguages() {
  // The gaps are deliberate. Text 12 lies inside the second language's range of 9 to 30 but is not
  // stored there, while 41 lies outside it, so both ways of falling back to English can be tried.
  // Text 11 is in neither language, and 30 is in both with different words.
  return WriteTextChart({
      Language(0, {Block(9, 20, {Text8(9, "Harbour"), Text8(12, "Pier"), Text8(20, "Mole")}),
                   Block(21, 40, {Text8(30, "Lighthouse on the point")}),
                   Block(41, 41, {Text8(41, "Wreck")})}),
      Language(1, {Block(9, 30, {Text16(9, u"Hafen"), Text16(30, u"Leuchtturm")})}, 'd', 'e'),
  });
}

TEST(ChartTexts, LanguageTable) {
  InstalledCharts charts({TwoLanguages()});
  auto context = std::make_unique<TextContext>();
  // Starts at a value no table can give, so the 2 expected below must have been written by the
  // call.
  int32_t count = -1;
  EXPECT_EQ(ReadLanguageTable(0, nullptr, &count), kChart2MissingArgument);
  EXPECT_EQ(ReadLanguageTable(0, context.get(), nullptr), kChart2MissingArgument);
  ASSERT_EQ(ReadLanguageTable(0, context.get(), &count), kChartOk);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(context->file, 0u);
  EXPECT_EQ(context->selectedLanguage, 0);
  EXPECT_EQ(context->languages[0].id[0], 'e');
  EXPECT_EQ(context->languages[0].characterSize, 0);
  EXPECT_EQ(context->languages[1].id[1], 'e');
  EXPECT_EQ(context->languages[1].characterSize, 1);
  // The first language's blocks lie before the second's in the file.
  EXPECT_LT(context->languages[0].position, context->languages[1].position);
}

TEST(ChartTexts, OpeningAChartSelectsItsFirstLanguage) {
  InstalledCharts charts({TwoLanguages(), chart_files::OneCellChart({})});
  auto kernel = std::make_unique<charts::ChartKernelContext>();
  // Starts on the second language to make the reset to 0 visible.
  kernel->text.selectedLanguage = 1;
  EXPECT_EQ(OpenChartTexts(0, &kernel->text), kChartOk);
  EXPECT_EQ(kernel->text.selectedLanguage, 0);
  // Three blocks prove that the English index was built. The text "Pier" alone would not, since
  // the second language falls back to it as well.
  EXPECT_EQ(kernel->text.blockCount, 3);
  EXPECT_EQ(Get(kernel->text, 12).text, "Pier");
  EXPECT_EQ(OpenChartTexts(1, &kernel->text), kChart2NoLanguageTable);
  EXPECT_EQ(OpenChartTexts(0, nullptr), kChart2MissingArgument);
}

// Two ways of having no table: chart 0 is a proper chart without texts, chart 1 is just 64 zero
// bytes. They give different errors, and neither call touches the count.
TEST(ChartTexts, LanguageTableMissingOrNotASecondGenerationChart) {
  InstalledCharts charts({chart_files::OneCellChart({}), tBytes(64, 0)});
  auto context = std::make_unique<TextContext>();
  int32_t count = -1;
  EXPECT_EQ(ReadLanguageTable(0, context.get(), &count), kChart2NoLanguageTable);
  EXPECT_EQ(ReadLanguageTable(1, context.get(), &count), kChart2NotSecondGeneration);
  EXPECT_EQ(count, -1);
}

TEST(ChartTexts, AtMostTenLanguagesAreKept) {
  std::vector<LanguageTexts> languages;
  // Each language holds a single letter as its text 9, 'a' for language 0 up to 'l' for language
  // 11, so the letter found tells which language was read.
  for (uint8_t i = 0; i < 12; ++i) {
    languages.push_back(Language(0, {Block(9, 9, {Text8(9, std::string(1, 'a' + i))})}, i, i));
  }
  InstalledCharts charts({WriteTextChart(languages)});
  auto context = std::make_unique<TextContext>();
  int32_t count = 0;
  ASSERT_EQ(ReadLanguageTable(0, context.get(), &count), kChartOk);
  EXPECT_EQ(count, kMaxChartLanguages);
  // The last language kept; its letter is 'a' + 9 = 'j'.
  context->selectedLanguage = 9;
  EXPECT_EQ(SelectChartLanguage(context.get()), kChartOk);
  EXPECT_EQ(Get(*context, 9).text, "j");
  // The file does store a language 10, but it was dropped when the table was read, so selecting it
  // fails like any index past the end.
  context->selectedLanguage = 10;
  EXPECT_EQ(SelectChartLanguage(context.get()), kChart2NoSuchLanguage);
  EXPECT_EQ(SelectChartLanguage(nullptr), kChart2MissingArgument);
}

TEST(ChartTexts, TheBlockIndexOfTheSelectedLanguage) {
  InstalledCharts charts({TwoLanguages()});
  Texts t = Read();
  EXPECT_EQ(t.selected, kChartOk);
  ASSERT_EQ(t.context->blockCount, 3);
  // The ranges as declared in TwoLanguages. The index keeps these and not the numbers of the
  // stored texts: the second block says 21 to 40 though it holds only text 30.
  const uint16_t ranges[3][2] = {{9, 20}, {21, 40}, {41, 41}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.context->blocks[i].firstIndex, ranges[i][0]);
    EXPECT_EQ(t.context->blocks[i].lastIndex, ranges[i][1]);
  }
  // The index covers the selected language only, so the second language has one block and not
  // four.
  Texts second = Read(1);
  EXPECT_EQ(second.context->blockCount, 1);
}

TEST(ChartTexts, Lookups) {
  InstalledCharts charts({TwoLanguages()});
  Texts english = Read(0);
  Texts german = Read(1);
  struct Case {
    const TextContext* context;
    // size is the room announced to the lookup, and length below is what it must report
    // afterwards.
    int32_t index, size;
    ChartStatus status;
    std::string text;
    int32_t length;
  };
  // Both contexts stay alive side by side, so the cases can switch language without selecting
  // again.
  const TextContext* en = english.context.get();
  const TextContext* de = german.context.get();
  // Built-in texts give up one byte for their terminating zero: a size of 5 leaves "Data", and a
  // size of 1 leaves nothing. Stored texts use the whole size, so 10 bytes hold all of
  // "Lighthouse". For 16-bit texts the size is cut to an even number, 5 to 4. The expected strings
  // with zero bytes need their explicit lengths, as a plain literal would end at the first zero.
  for (const Case& c : std::vector<Case>{
           // The built-in texts, terminated inside the buffer.
           {en, 1, 100, kChart2BuiltinText, "Data not available", 18},
           {en, 3, 100, kChart2BuiltinText, "Stake, pole, perch, post", 24},
           {en, 1, 5, kChart2BuiltinText, "Data", 4},
           {en, 1, 1, kChart2BuiltinText, "", 0},
           {en, 1, 0, kChart2BuiltinText, "", 0},
           // The indexed blocks, each block of the binary search.
           {en, 9, 100, kChartOk, "Harbour", 7},
           {en, 12, 100, kChartOk, "Pier", 4},
           {en, 20, 100, kChartOk, "Mole", 4},
           {en, 30, 100, kChartOk, "Lighthouse on the point", 23},
           {en, 41, 100, kChartOk, "Wreck", 5},
           {en, 30, 10, kChartOk, "Lighthouse", 10},
           {en, 30, 0, kChartOk, "", 0},
           // Not stored: the length stays as it was.
           {en, 10, 100, kChart2TextNotFound, std::string(100, '#'), 100},
           {en, 42, 77, kChart2TextNotFound, std::string(77, '#'), 77},
           {en, 65535, 3, kChart2TextNotFound, "###", 3},
           {en, -1, 3, kChart2TextNotFound, "###", 3},
           // 16-bit units, low byte first, whole units only.
           {de, 9, 100, kChartOk, std::string("H\0a\0f\0e\0n\0", 10), 10},
           {de, 9, 5, kChartOk, std::string("H\0a\0", 4), 4},
           // Missing in the second language: the first language's.
           {de, 12, 100, kChartOk, "Pier", 4},
           {de, 41, 100, kChartOk, "Wreck", 5},
           {de, 30, 100, kChartOk, std::string("L\0e\0u\0c\0h\0t\0t\0u\0r\0m\0", 20), 20},
           {de, 11, 4, kChart2TextNotFound, "####", 4},
       }) {
    // The index is printed with each failure, since the cases share these three checks.
    const Lookup got = Get(*c.context, c.index, c.size);
    EXPECT_EQ(got.status, c.status) << c.index;
    EXPECT_EQ(got.text, c.text) << c.index;
    EXPECT_EQ(got.length, c.length) << c.index;
  }
}

TEST(ChartTexts, MissingArguments) {
  InstalledCharts charts({TwoLanguages()});
  Texts t = Read();
  char buffer[8];
  int32_t length = 8;
  EXPECT_EQ(GetChartText(9, nullptr, buffer, &length), kChart2MissingArgument);
  EXPECT_EQ(GetChartText(9, t.context.get(), nullptr, &length), kChart2MissingArgument);
  EXPECT_EQ(GetChartText(9, t.context.get(), buffer, nullptr), kChart2MissingArgument);
  // Text 1 is built in and needs nothing from a chart, yet the missing context is still refused.
  EXPECT_EQ(GetChartText(1, nullptr, buffer, &length), kChart2MissingArgument);
}

// A 16-bit text stored with an odd length: the last byte is no whole unit.
TEST(ChartTexts, SixteenBitTextOfOddStoredLengthCopiesWholeUnits) {
  // "Kai" takes 3 units, or 6 bytes. The extra byte and the length of 7 go together, so the entry
  // is consistent and only its last unit is incomplete; the lookup must return 6.
  TextEntry odd = Text16(9, u"Kai");
  odd.lengthOverride = 7;
  odd.bytes.push_back('!');
  InstalledCharts charts({WriteTextChart({Language(1, {Block(9, 9, {odd})})})});
  Texts t = Read();
  const Lookup got = Get(*t.context, 9, 100);
  EXPECT_EQ(got.status, kChartOk);
  EXPECT_EQ(got.length, 6);
  EXPECT_EQ(got.text, std::string("K\0a\0i\0", 6));
}

// Texts before the selection of a language scan the blocks in file order.
TEST(ChartTexts, WithoutABlockIndexTheBlocksAreScanned) {
  InstalledCharts charts({TwoLanguages()});
  // SelectChartLanguage is left out on purpose, so there is no block index and the lookups have to
  // walk the file.
  auto context = std::make_unique<TextContext>();
  int32_t count = 0;
  ASSERT_EQ(ReadLanguageTable(0, context.get(), &count), kChartOk);
  // The last block is asked for before the first, so a scan that went on from where the previous
  // one stopped would miss "Pier".
  EXPECT_EQ(Get(*context, 41).text, "Wreck");
  EXPECT_EQ(Get(*context, 12).text, "Pier");
  // 13 lies in the range of the block 9 to 20 but has no entry.
  EXPECT_EQ(Get(*context, 13).status, kChart2TextNotFound);
}

TEST(ChartTexts, BlocksBeyondTheIndexAreFoundByTheScan) {
  std::vector<TextBlock> blocks;
  // One block more than the index can hold. Block i covers 9 + 2i and the number after it but
  // stores only the first: 9 to 10 with "t9", then 11 to 12 with "t11".
  for (uint16_t i = 0; i < kMaxTextBlocks + 1; ++i) {
    const uint16_t index = static_cast<uint16_t>(9 + 2 * i);
    blocks.push_back(Block(index, index + 1, {Text8(index, "t" + std::to_string(index))}));
  }
  InstalledCharts charts({WriteTextChart({Language(0, blocks)})});
  Texts t = Read();
  // The selection reports the overflow yet leaves a full index, which the lookups below go on
  // using.
  EXPECT_EQ(t.selected, kChart2TooManyTextBlocks);
  EXPECT_EQ(t.context->blockCount, kMaxTextBlocks);
  const uint16_t lastIndexed = 9 + 2 * (kMaxTextBlocks - 1);
  // The first number of the one block left out of the index, 9 + 2 * kMaxTextBlocks.
  const uint16_t beyond = lastIndexed + 2;
  EXPECT_EQ(Get(*t.context, 9).text, "t9");
  EXPECT_EQ(Get(*t.context, lastIndexed).text, "t" + std::to_string(lastIndexed));
  const Lookup got = Get(*t.context, beyond);
  EXPECT_EQ(got.status, kChartOk);
  EXPECT_EQ(got.text, "t" + std::to_string(beyond));
  // beyond + 1 is in the last block's range but not stored; beyond + 2 is past all the blocks.
  // Both searches must end without a text.
  EXPECT_EQ(Get(*t.context, beyond + 1).status, kChart2TextNotFound);
  EXPECT_EQ(Get(*t.context, beyond + 2).status, kChart2TextNotFound);
}

// An entry whose length runs past its block: the scan ends there instead of
// copying the bytes of the records after it.
TEST(ChartTexts, AnEntryRunningPastItsBlockEndsTheScan) {
  // Three bytes are stored under a length of 40, more than the rest of the block holds.
  TextEntry tooLong = Text8(12, "abc");
  tooLong.lengthOverride = 40;
  InstalledCharts charts({WriteTextChart(
      {Language(0, {Block(9, 20, {Text8(9, "ok"), tooLong, Text8(20, "after")}),
                    Block(21, 30, {Text8(21, "next block")})})})});
  Texts t = Read();
  EXPECT_EQ(Get(*t.context, 9).text, "ok");
  EXPECT_EQ(Get(*t.context, 12).status, kChart2TextNotFound);
  // Text 20 is stored, but it can only be reached by stepping over the damaged entry, so it is
  // lost with it. The next block has its own place in the index and is still found.
  EXPECT_EQ(Get(*t.context, 20).status, kChart2TextNotFound);
  EXPECT_EQ(Get(*t.context, 21).text, "next block");
}

// A text block whose four-byte length wraps round to its own header: the
// walks come back to it for ever unless bounded.
tBytes BlockChainInACircle() {
  // The tag word and the length take 2 + 4 = 6 bytes. Adding 0xFFFFFFFA to 6 gives 2^32, which is
  // 0 in 32 bits, so the step to the next block goes nowhere.
  ChartFixtureWriter w;
  w.ChartInfo({});
  const uint32_t table = WriteLanguageTable(w, {LanguageEntry{{'e', 'n'}, 0, 0}});
  w.Jump(chart_fixture::kEndOfChain);
  const uint32_t block = w.At();
  // The language entry was written before the block's position was known; it is filled in here.
  w.PatchU32(table + 2 + 1 + 3, block);
  w.U16(TagWord(chart_fixture::kTextBlockTag, LengthWidth::kLong));
  w.U32(0xFFFFFFFAu);
  // The range 9 to 60 decides which path the test's lookups take: 50 falls inside the block and 70
  // outside it. Zeros follow in place of entries, so neither text is stored.
  w.U16(9);
  w.U16(60);
  w.Zeros(200);
  return w.Bytes();
}

TEST(ChartTexts, ABlockChainInACircleEnds) {
  InstalledCharts charts({BlockChainInACircle()});
  auto context = std::make_unique<TextContext>();
  int32_t count = 0;
  ASSERT_EQ(ReadLanguageTable(0, context.get(), &count), kChartOk);
  // The scan in file order, before any index, passes over the block again
  // and again.
  EXPECT_EQ(EndsWithin(kWalkDeadline, [&] { return Get(*context, 70).status; }),
            kChart2TextNotFound);
  EXPECT_EQ(EndsWithin(kWalkDeadline, [&] { return SelectChartLanguage(context.get()); }),
            kChart2Damaged);
  // The blocks entered before the damage was noticed stay in the index, so the next two lookups
  // run against a partly built one.
  EXPECT_GT(context->blockCount, 0);
  // 50 is inside the indexed range, so this lookup goes into the block itself, whereas 70 below
  // matches no indexed block.
  EXPECT_EQ(EndsWithin(kWalkDeadline, [&] { return Get(*context, 50).status; }),
            kChart2TextNotFound);
  EXPECT_EQ(EndsWithin(kWalkDeadline, [&] { return Get(*context, 70).status; }),
            kChart2TextNotFound);
}

// A marker is two zeros and a third value. CopyPartMarker copies it only when it starts exactly at
// the source cursor, and then moves both cursors on by 3; otherwise it returns 0 and moves
// neither.
TEST(ChartTexts, PartMarkers) {
  struct Case {
    std::vector<int32_t> source;
    // Where the source cursor starts. The same list with its marker at 2 is tried from 2 and from
    // 0, which shows that the marker is not searched for.
    size_t at;
    int result;
    size_t destinationAfter;
  };
  for (const Case& c : std::vector<Case>{
           {{0, 0, 7, 5, 6}, 0, 1, 3},
           {{5, 6, 0, 0, 7}, 2, 1, 3},
           {{5, 6, 0, 0, 7}, 0, 0, 0},
           {{0, 1, 7}, 0, 0, 0},
           // The marker's third value lies past the end.
           {{3, 0, 0}, 1, 0, 0},
           {{0, 0}, 0, 0, 0},
           {{}, 0, 0, 0},
       }) {
    // One value longer than a marker, and filled with -9, which no source contains, so a copy that
    // should not happen is noticed.
    std::vector<int32_t> destination(4, -9);
    const int32_t* s = c.source.data() + c.at;
    int32_t* d = destination.data();
    EXPECT_EQ(CopyPartMarker(&s, &d, c.source.data() + c.source.size()), c.result);
    // The cursor must stand still on failure, so that a caller can read the same values as
    // coordinates.
    EXPECT_EQ(static_cast<size_t>(s - c.source.data()), c.result ? c.at + 3 : c.at);
    EXPECT_EQ(static_cast<size_t>(d - destination.data()), c.destinationAfter);
    if (c.result) {
      EXPECT_EQ(destination[0], 0);
      EXPECT_EQ(destination[1], 0);
      EXPECT_EQ(destination[2], c.source[c.at + 2]);
    } else {
      EXPECT_EQ(destination[0], -9);
    }
  }
  int32_t value = 0;
  int32_t* d = &value;
  // First a cursor that is itself null, then no cursor at all; both count as no marker.
  const int32_t* s = nullptr;
  EXPECT_EQ(CopyPartMarker(&s, &d, &value), 0);
  EXPECT_EQ(CopyPartMarker(nullptr, &d, &value), 0);
}

}  // namespace chart_texts_test
