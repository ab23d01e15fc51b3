/*
 * Finds a text by its index in a chart file and copies its bytes out. ReadLanguageTable notes in
 * the context where the languages start, SelectChartLanguage then walks one language's blocks to
 * index them there, and GetChartText only reads the result. An index the block table reaches is
 * looked up by bisection, a higher one by walking on from walkEnd, and a text still missing is
 * sought in the first language. Blocks and walkEnd describe a single language, so a changed
 * selectedLanguage needs a new SelectChartLanguage. A separate helper moves part markers between
 * coordinate lists.
 */
#include "charts/kernel/chart_texts.h"

#include <algorithm>
#include <cstring>

#include "charts/glue/kernel_calls.h"
#include "charts/kernel/chart_values.h"
#include "charts/kernel/object_catalogue.h"
#include "charts/kernel/record_stream.h"

namespace charts::kernel {

using glue::ChartReadByte;
using glue::ChartReadLong;
using glue::ChartReadWord;

namespace {

constexpr uint32_t kLanguageEntryBytes = 7;
constexpr uint32_t kEntryHeaderBytes = 4;

// Where a text's bytes lie.
struct FoundText {
  uint32_t position;
  // Counts bytes in 16-bit texts too: 3 units have length 6.
  uint32_t length;
};

// The end of the current record's body, held to the chart's size: past it
// every byte reads 0, and a scan of zeros up to a huge stored end would take
// for ever.
uint32_t BodyEndInFile(const RecordContext& r) {
  return std::min(r.bodyEnd, glue::ChartFileSize(r.file));
}

// Scans a block's entries for index t.
bool FindInBlock(RecordContext& r, uint32_t firstEntry, uint32_t end, uint32_t t,
                 FoundText& found) {
  // Held in 64 bits, as a position near the top of the 32-bit range plus a header and a length
  // would wrap and pass the end check. Each step moves on by at least the 4 header bytes, so
  // zero-length entries cannot stall the scan.
  uint64_t position = firstEntry;
  while (position + kEntryHeaderBytes <= end) {
    SetRecordPosition(r, static_cast<uint32_t>(position));
    const uint32_t index = ChartReadWord(r);
    const uint32_t length = ChartReadWord(r);
    const uint64_t entryEnd = position + kEntryHeaderBytes + length;
    // An entry may end exactly at `end`. With position 100 and length 6 the text lies at 104 and
    // the next entry at 110.
    if (entryEnd > end) return false;
    if (index == t) {
      found = {static_cast<uint32_t>(position + kEntryHeaderBytes), length};
      return true;
    }
    position = entryEnd;
  }
  return false;
}

// Steps 3 and 5 of a lookup: the blocks in file order from `start` until a
// tag 0; only the first block whose range holds t is scanned.
bool ScanBlocksInFileOrder(uint32_t file, uint32_t start, uint32_t t, FoundText& found) {
  RecordContext r;
  InitRecordContext(r, file, start);
  const uint32_t limit = RecordWalkLimit(file);
  for (uint32_t visited = 1; visited <= limit; ++visited) {
    const uint32_t tag = ReadRecordHeader(r);
    if (tag == kJumpTag) return false;
    if (tag == kTextBlockTag) {
      const uint32_t first = ChartReadWord(r);
      const uint32_t last = ChartReadWord(r);
      if (first <= t && t <= last) return FindInBlock(r, r.position, BodyEndInFile(r), t, found);
    }
    SkipRecordBody(r);
  }
  return false;
}

// Step 2: the indexed block whose range holds t.
bool SearchIndexedBlocks(const TextContext& c, uint32_t t, FoundText& found) {
  // Relies on block ranges that rise in file order without overlapping. The middle rounds up, so 4
  // blocks start at block 2; both branches leave the middle out, which makes the range shrink
  // until the loop ends.
  int32_t lower = 0;
  int32_t upper = c.blockCount - 1;
  while (lower <= upper) {
    const int32_t middle = (lower + upper + 1) / 2;
    const TextBlockEntry& block = c.blocks[middle];
    if (t < block.firstIndex) {
      upper = middle - 1;
    } else if (t > block.lastIndex) {
      lower = middle + 1;
    } else {
      RecordContext r;
      InitRecordContext(r, c.file, block.firstEntry);
      return FindInBlock(r, block.firstEntry, block.end, t, found);
    }
  }
  return false;
}

// With texts up to 500 indexed, text 300 is decided by the index alone and 501 is sought from
// walkEnd on. If the indexing walk stopped at a tag 0, that scan meets the tag again and ends at
// once.
bool FindSelectedText(const TextContext& c, uint32_t t, FoundText& found) {
  if (c.blockCount > 0 && t <= c.blocks[c.blockCount - 1].lastIndex) {
    return SearchIndexedBlocks(c, t, found);
  }
  const uint32_t start = c.blockCount > 0 ? c.walkEnd : c.languages[c.selectedLanguage].position;
  return ScanBlocksInFileOrder(c.file, start, t, found);
}

// Copies min(stored, size) bytes; a 16-bit language's in whole units, low
// byte first. Returns the bytes copied.
int32_t CopyFoundText(uint32_t file, const FoundText& found, bool wide, char* buffer,
                      int32_t size) {
  // A negative size becomes 0 before the cast, which would turn it into a huge count.
  const uint32_t n = std::min<uint32_t>(found.length, static_cast<uint32_t>(std::max(size, 0)));
  RecordContext r;
  InitRecordContext(r, file, found.position);
  if (wide) {
    // Halving drops an odd last byte: 7 stored bytes and a size of 5 give n = 5, 2 units and a
    // result of 4.
    const uint32_t units = n / 2;
    for (uint32_t i = 0; i < units; ++i) {
      const uint16_t unit = ChartReadWord(r);
      buffer[2 * i] = static_cast<char>(unit & 0xFF);
      buffer[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    return static_cast<int32_t>(units * 2);
  }
  for (uint32_t i = 0; i < n; ++i) buffer[i] = static_cast<char>(ChartReadByte(r));
  return static_cast<int32_t>(n);
}

}  // namespace

ChartStatus ReadLanguageTable(uint32_t file, TextContext* context, int32_t* count) {
  if (!context || !count) return kChart2MissingArgument;
  const ChartStatus generation = CheckChartGeneration(file);
  if (generation != kChartOk) return generation;
  RecordContext r;
  InitRecordContext(r, file, 0);
  // Up to here neither the context nor the count is written, so a failed read leaves both as they
  // were.
  if (FindRecord(r, kLanguageTableTag) != kLanguageTableTag) return kChart2NoLanguageTable;
  // Bytes that do not fill an entry are dropped, and the cap keeps the writes inside languages[]:
  // a body of 80 bytes holds 11 entries, of which 10 are kept.
  const uint32_t kept =
      std::min<uint32_t>(r.length / kLanguageEntryBytes, kMaxChartLanguages);
  for (uint32_t i = 0; i < kept; ++i) {
    ChartLanguage& language = context->languages[i];
    language.id[0] = ChartReadByte(r);
    language.id[1] = ChartReadByte(r);
    language.characterSize = ChartReadByte(r);
    language.position = ChartReadLong(r);
  }
  context->file = file;
  context->selectedLanguage = 0;
  context->languageCount = static_cast<uint16_t>(kept);
  // With an empty index, lookups walk from the language's own position and ignore walkEnd.
  context->blockCount = 0;
  context->walkEnd = 0;
  *count = static_cast<int32_t>(kept);
  return kChartOk;
}

ChartStatus SelectChartLanguage(TextContext* context) {
  if (!context) return kChart2MissingArgument;
  TextContext& c = *context;
  if (c.selectedLanguage >= c.languageCount) return kChart2NoSuchLanguage;
  c.blockCount = 0;
  RecordContext r;
  InitRecordContext(r, c.file, c.languages[c.selectedLanguage].position);
  const uint32_t limit = RecordWalkLimit(c.file);
  for (uint32_t visited = 1;; ++visited) {
    // Noted before the header is read, so that at each return below it names the start of a
    // record; FindSelectedText resumes there and needs the whole header.
    c.walkEnd = r.position;
    if (visited > limit) return kChart2Damaged;
    const uint32_t tag = ReadRecordHeader(r);
    if (tag == kJumpTag) return kChartOk;
    if (tag == kTextBlockTag) {
      // Tested before the count grows: the block that does not fit stays at walkEnd, where the
      // later scan picks it up.
      if (c.blockCount == kMaxTextBlocks) return kChart2TooManyTextBlocks;
      TextBlockEntry& block = c.blocks[c.blockCount++];
      block.firstIndex = ChartReadWord(r);
      block.lastIndex = ChartReadWord(r);
      block.firstEntry = r.position;
      block.end = BodyEndInFile(r);
    }
    SkipRecordBody(r);
  }
}

ChartStatus OpenChartTexts(uint32_t file, TextContext* context) {
  int32_t count = 0;
  const ChartStatus read = ReadLanguageTable(file, context, &count);
  if (read != kChartOk) return read;
  context->selectedLanguage = 0;
  // A table without one whole entry reads as a success with count 0; this call then returns
  // kChart2NoSuchLanguage.
  return SelectChartLanguage(context);
}

ChartStatus GetChartText(int32_t index, const TextContext* context, char* buffer,
                         int32_t* length) {
  if (!context || !buffer || !length) return kChart2MissingArgument;
  if (index < 0) return kChart2TextNotFound;
  if (index < kBuiltinTextLimit) {
    // The zero stays inside the buffer; the length excludes it.
    if (*length <= 0) {
      *length = 0;
    } else {
      // With *length 10, at most 9 characters are copied and the zero lands no later than
      // buffer[9].
      ChartCopyText(buffer, GetChartBuiltinText(index), *length - 1);
      *length = static_cast<int32_t>(std::strlen(buffer));
    }
    return kChart2BuiltinText;
  }
  const TextContext& c = *context;
  if (c.languageCount == 0 || c.selectedLanguage >= c.languageCount) return kChart2TextNotFound;
  // Stays 32 bits wide when compared with the stored 16-bit indices, so 65541 finds nothing
  // instead of text 5.
  const auto t = static_cast<uint32_t>(index);
  FoundText found{};
  uint32_t language = c.selectedLanguage;
  bool present = FindSelectedText(c, t, found);
  // The block index covers the selected language alone, so the first one is walked in the file.
  // `language` follows along because its character size decides how the bytes are copied.
  if (!present && language != 0) {
    language = 0;
    present = ScanBlocksInFileOrder(c.file, c.languages[0].position, t, found);
  }
  if (!present) return kChart2TextNotFound;
  *length = CopyFoundText(c.file, found, c.languages[language].characterSize == 1, buffer,
                          *length);
  return kChartOk;
}

int CopyPartMarker(const int32_t** source, int32_t** destination, const int32_t* end) {
  if (!source || !*source || !destination || !*destination || !end) return 0;
  const int32_t* s = *source;
  // `end` bounds the source only; the caller provides room for three values at *destination.
  if (s >= end || end - s < 3 || s[0] != 0 || s[1] != 0) return 0;
  std::copy(s, s + 3, *destination);
  *source += 3;
  *destination += 3;
  return 1;
}

}  // namespace charts::kernel
