/*
 * Moves a RecordContext through a chain of tagged records, using the glue's read calls for the
 * bytes. The position is the shared state: reads advance it, and the skip and search functions set
 * it outright. ReadRecordHeader must run before the body tests, NextRecord or SkipRecordBody,
 * because they rely on the bodyEnd it stores.
 */
#include "charts/kernel/record_stream.h"

#include "charts/glue/kernel_calls.h"

namespace charts::kernel {

using glue::ChartReadByte;
using glue::ChartReadLong;
using glue::ChartReadWord;

void InitRecordContext(RecordContext& context, uint32_t file, uint32_t position) {
  context = RecordContext{};
  context.file = file;
  context.position = position;
  context.source = kSourceNew;
}

void SetRecordPosition(RecordContext& context, uint32_t position) {
  context.position = position;
}

void SetRecordSource(RecordContext& context, uint32_t source) {
  context.source = source;
}

void AdvanceRecord(RecordContext& context, uint32_t n) {
  context.position += n;
}

// The count's own two bytes are passed by the read, so a count of 5 moves the position by 7 in
// all.
void SkipCountedBytes(RecordContext& context) {
  const uint32_t n = ChartReadWord(context);
  context.position += n;
}

bool RecordBodyEnded(const RecordContext& context) {
  return context.position >= context.bodyEnd;
}

bool InRecordBody(const RecordContext& context) {
  return context.position < context.bodyEnd;
}

bool IsContinuationRecord(const RecordContext& context) {
  return (context.tagWord & kPrimaryRecordBit) == 0;
}

uint32_t ReadRecordHeader(RecordContext& context) {
  context.tagWord = ChartReadWord(context);
  // Tag word 0x8052 at position 100 has width code 1 and tag 18: the length is a u16, and the body
  // starts at 104.
  switch ((context.tagWord >> 6) & 3) {
    case 0:
      context.length = ChartReadByte(context);
      context.lengthWidth = 1;
      break;
    case 1:
      context.length = ChartReadWord(context);
      context.lengthWidth = 2;
      break;
    default:
      context.length = ChartReadLong(context);
      context.lengthWidth = 4;
      break;
  }
  context.bodyStart = context.position;
  context.bodyEnd = context.bodyStart + context.length;
  return context.tagWord & 0x3F;
}

uint32_t NextRecord(RecordContext& context) {
  context.position = context.bodyEnd;
  return ReadRecordHeader(context);
}

void SkipRecordBody(RecordContext& context) {
  context.position = context.bodyEnd;
}

uint32_t FindRecord(RecordContext& context, uint32_t tag) {
  const uint32_t limit = RecordWalkLimit(context.file);
  for (uint32_t visited = 1; visited <= limit; ++visited) {
    const uint32_t found = ReadRecordHeader(context);
    // Tested before the jump case, so a search for tag 0 stops at a primary jump record instead of
    // following it.
    if (found == tag && !IsContinuationRecord(context)) return found;
    // The primary bit is not consulted here, so continuation jumps are followed too.
    if (found == kJumpTag) {
      const uint32_t next = ChartReadLong(context);
      if (next == kEndOfChain) return 0;
      context.position = next;
    } else {
      context.position = context.bodyEnd;
    }
  }
  return 0;
}

// The added 1 covers the division's remainder and lets even an empty file's walk read one header.
uint32_t RecordWalkLimit(uint32_t file) {
  return glue::ChartFileSize(file) / 3 + 1;
}

ChartStatus CheckChartGeneration(uint32_t file) {
  // A context of its own leaves any caller's cursor where it was.
  RecordContext context;
  InitRecordContext(context, file, 4);
  return ChartReadLong(context) == kSecondGenerationSignature ? kChartOk
                                                              : kChart2NotSecondGeneration;
}

}  // namespace charts::kernel
