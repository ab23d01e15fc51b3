#pragma once
// The chart record stream: the object data of a chart file is a chain of
// tagged records, and every reader of the chart kernel walks it through a
// `RecordContext`, a position in one chart file plus the header of the record
// last read. All bytes come from the glue's data port; every multi-byte value
// is little-endian; positions are byte offsets from the chart's base and are
// compared as unsigned values.
//
// A record is a u16 tag word, a length of 1, 2 or 4 bytes and a body of that
// many bytes. Tag word: bits 0..5 the tag; bits 6..7 the width of the length
// (0: one byte, 1: two, 2 and 3: four); bits 8..10 depend on the tag; bit 14
// the object flag; bit 15 set on a primary record (clear: a continuation,
// which the searches pass over).
//
// Chart files are outside input: every walk along the chain counts the
// records it visits and gives up once it has visited more than the chart
// can hold (`RecordWalkLimit`), so jumps that go round in a circle, a jump to
// itself or a file of zeros end the walk instead of hanging it. Backward
// jumps are allowed: only the count decides.

#include <cstdint>

#include "charts/kernel/chart_status.h"

namespace charts::kernel {

// Tags of the records the chart kernel reads.
inline constexpr uint32_t kJumpTag = 0;
inline constexpr uint32_t kCellListTag = 4;
inline constexpr uint32_t kLanguageTableTag = 5;
inline constexpr uint32_t kObjectDataTag = 6;
inline constexpr uint32_t kChartInfoTag = 16;
inline constexpr uint32_t kCellRecordTag = 17;
inline constexpr uint32_t kLayerTag = 18;
inline constexpr uint32_t kSkipTag = 19;

// A jump to this position ends the chain.
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFFu;

inline constexpr uint16_t kPrimaryRecordBit = 0x8000;
inline constexpr uint16_t kObjectFlagBit = 0x4000;

// The u32 at position 4 of a second-generation chart file.
inline constexpr uint32_t kSecondGenerationSignature = 0x081273ABu;

// Where a context reads from: the chart's memory image (records the cell
// reader finds inside it), or the card file. The kernel sets the others by
// what it walks.
enum RecordSource : uint32_t {
  kSourceNew = 0,
  kSourceMemoryImage = 1,
  kSourceLayers = 2,
  kSourceObjects = 3,
  kSourceCoordinates = 4,
};

// The cursor over a chart file.
struct RecordContext {
  // Bits 0..15: index of the chart in the chart file table; bits 16..31: the
  // data port's stream slot.
  uint32_t file;
  // Byte position from the chart's base; every read advances it.
  uint32_t position;
  uint32_t source;
  // The header of the record last read.
  uint16_t tagWord;
  uint32_t length;
  uint8_t lengthWidth;
  uint32_t bodyStart;
  uint32_t bodyEnd;
};

// A fresh context on a file at a position, source 0.
void InitRecordContext(RecordContext& context, uint32_t file, uint32_t position);
void SetRecordPosition(RecordContext& context, uint32_t position);
void SetRecordSource(RecordContext& context, uint32_t source);
void AdvanceRecord(RecordContext& context, uint32_t n);
// Reads a u16 n and passes n bytes more.
void SkipCountedBytes(RecordContext& context);
bool RecordBodyEnded(const RecordContext& context);
bool InRecordBody(const RecordContext& context);
bool IsContinuationRecord(const RecordContext& context);

// Reads the header at the position; the position ends at the body's start.
// Returns the tag.
uint32_t ReadRecordHeader(RecordContext& context);
// Goes to the end of the current body and reads the header there.
uint32_t NextRecord(RecordContext& context);
void SkipRecordBody(RecordContext& context);

// Walks from the position to the next primary record of the tag, following
// jumps (tag 0: the body's u32 is the next position) and passing over every
// other record, continuations of the tag included. Returns the tag, with the
// context at its body; 0 at the end of the chain (a jump to 0xFFFFFFFF) and
// when the walk exceeds `RecordWalkLimit`.
uint32_t FindRecord(RecordContext& context, uint32_t tag);

// The most records a walk over the file may visit: the chart's size / 3 + 1
// (no record is shorter than its 3-byte header, so a longer walk has visited
// one record twice).
uint32_t RecordWalkLimit(uint32_t file);

// 0x80000000 when the u32 at position 4 is the second-generation signature,
// else 0x1000810D.
ChartStatus CheckChartGeneration(uint32_t file);

}  // namespace charts::kernel
