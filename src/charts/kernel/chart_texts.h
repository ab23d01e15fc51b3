#pragma once
// The texts stored in a chart file (names and notes of objects) in one or
// more languages, and the built-in texts below index 9.
//
// The language table record (tag 5) holds 7-byte entries: two identification
// bytes, a character size byte (1: the language's texts are 16-bit units,
// low byte first) and the u32 position of the language's first text block.
// From there text blocks (tag 48) follow until a tag 0: u16 first index, u16
// last index, then entries {u16 text index, u16 length in bytes, the bytes}
// in increasing index order. Texts carry no terminating zero.
//
// Chart files are outside input: the block walks are bounded by the
// records the chart can hold (`RecordWalkLimit`), and an entry whose length
// runs past its block's end ends that block's scan.
//
// Context: the task that uses the chart kernel context holding the
// `TextContext`, under the glue's engine-wide mutex.

#include <cstdint>

#include "charts/kernel/chart_status.h"

namespace charts::kernel {

inline constexpr ChartStatus kChart2TextNotFound = 0x10008114;
inline constexpr ChartStatus kChart2BuiltinText = 0x10008115;
inline constexpr ChartStatus kChart2NoLanguageTable = 0x811C;
inline constexpr ChartStatus kChart2NoSuchLanguage = 0x8126;
inline constexpr ChartStatus kChart2TooManyTextBlocks = 0x10008128;

inline constexpr uint32_t kTextBlockTag = 48;
// The language table keeps at most this many languages, the block index at
// most this many blocks of the selected language.
inline constexpr int kMaxChartLanguages = 10;
inline constexpr int kMaxTextBlocks = 1500;
// Indices below this are the built-in texts.
inline constexpr int32_t kBuiltinTextLimit = 9;

struct ChartLanguage {
  uint8_t id[2];
  // 1: texts are stored as 16-bit units.
  uint8_t characterSize;
  // The language's first text block.
  uint32_t position;
};

struct TextBlockEntry {
  // The block's first entry and the end of its body.
  uint32_t firstEntry;
  uint32_t end;
  uint16_t firstIndex;
  uint16_t lastIndex;
};

struct TextContext {
  uint32_t file;
  uint16_t selectedLanguage;
  uint16_t languageCount;
  ChartLanguage languages[kMaxChartLanguages];
  // The selected language's blocks: the first kMaxTextBlocks are indexed;
  // `walkEnd` is where the indexing walk stopped (the first block it did not
  // index, or the tag 0).
  uint16_t blockCount;
  uint32_t walkEnd;
  TextBlockEntry blocks[kMaxTextBlocks];
};

// Reads the language table of a chart file into the context (at most
// kMaxChartLanguages entries; the first language is selected and no block is
// indexed yet). 0x8103 for a missing argument; 0x1000810D for a file that is
// not a second-generation chart; 0x811C when the file has no language table
// record; else 0x80000000 with the count kept.
ChartStatus ReadLanguageTable(uint32_t file, TextContext* context, int32_t* count);

// Builds the block index of the selected language. 0x8103 without a
// context; 0x8126 when the selected language is not below the count;
// 0x10008128 when the language has more blocks than the index holds (the
// first kMaxTextBlocks are indexed, the rest are scanned); 0x8121 when the
// walk passes more records than the chart holds (the blocks found stay
// indexed).
ChartStatus SelectChartLanguage(TextContext* context);

// What opening a chart does for its texts: reads the language table and
// selects the first language. The result of ReadLanguageTable when it is not
// 0x80000000, else that of SelectChartLanguage.
ChartStatus OpenChartTexts(uint32_t file, TextContext* context);

// Copies text `index` into the buffer; *length is the buffer's size in bytes
// on the way in and the bytes copied on the way out. Indices below 9 are the
// built-in texts, copied with a terminating zero inside the buffer (the
// length excludes it): 0x10008115. Chart texts are copied without a zero, a
// 16-bit language's in whole units: 0x80000000. A text the selected language
// lacks is looked up in the first language; 0x10008114 when none has it
// (nothing copied, the length unchanged). 0x8103 for a missing argument.
ChartStatus GetChartText(int32_t index, const TextContext* context, char* buffer,
                         int32_t* length);

// In a list of coordinate values, a pair (0, 0) followed by one value marks
// the start of a new part. When *source stands on such a marker with its
// three values before `end`, copies them to *destination, moves both past
// them and returns 1; else changes nothing and returns 0.
int CopyPartMarker(const int32_t** source, int32_t** destination, const int32_t* end);

}  // namespace charts::kernel
