/*
 * Reads first-generation cell tables into the context's cell list, hands out the context's lists,
 * maps and open chart, and reads second-generation record bodies as 32-bit values.
 * ReadChartCatalog clears the list and runs ReadChartFileCells for each file, which takes entries
 * from ReadCatalogEntry until the table ends, an error comes or the list is full. The files share
 * that one list, so its count runs on from file to file. A record has to be opened by
 * ChartOpenRecord before ChartReadRecordLong can step through its body.
 */
#include "charts/glue/chart_catalogue.h"

#include <algorithm>
#include <cmath>

#include "charts/kernel/chart_file_helpers.h"

namespace charts::glue {

namespace {

constexpr uint32_t kSignatureAt = 4;
constexpr uint32_t kCellBoundsAt = 6;
constexpr uint32_t kCellSizeAt = 24;

uint32_t ReadU24(ChartContext& cursor) {
  // The reads move the cursor, so the low word is taken in a statement of its own: within one
  // expression the order of the two reads would not be fixed. The bytes 34 12 05 give 0x051234.
  const uint32_t low = ChartStreamReadWord(cursor);
  return low | uint32_t{ChartStreamReadByte(cursor)} << 16;
}

// A stored bound less its bias, wrapping as the 32-bit value it is.
int32_t StoredBound(ChartContext& cursor) {
  // Subtracted as unsigned values, where wrapping is defined: a stored 0x1FFFFFF gives 0xFFFFFFFF,
  // which the cast turns into -1.
  return static_cast<int32_t>(ChartStreamReadLong(cursor) - kStoredBoundBias);
}

ChartStatus CheckRecordSignature(uint32_t file) {
  return CheckChartGeneration(file);
}

}  // namespace

ChartStatus CheckChartFileSignature(uint32_t file) {
  ChartContext cursor{file, kSignatureAt};
  const uint16_t first = ChartStreamReadWord(cursor);
  const uint16_t second = ChartStreamReadWord(cursor);
  return first == kFirstGenerationSignature1 && second == kFirstGenerationSignature2
             ? kChartOk
             : kChart1BadSignature;
}

ChartStatus ReadCatalogEntry(ChartKernelContext* /*context*/, ChartContext* cursor, int32_t i,
                             CatalogueCellRecord* header) {
  if (!cursor || !header || i < 0) return kChart1MissingArgument;
  cursor->offset = 0;
  const uint32_t lead = ChartStreamReadWord(*cursor);
  cursor->offset = lead + 3;
  if (ChartStreamReadByte(*cursor) != kCatalogueTag) return kChart1BadCatalogueTag;
  // With a lead word of 32 the tag lies at 35, the table starts at 36 and entry 2 is at 44.
  cursor->offset = lead + 4 + 4 * static_cast<uint32_t>(i);
  const uint32_t record = ReadU24(*cursor);
  // The end mark is the entry's fourth byte, so the three offset bytes are read first even when
  // the entry turns out to be the end and they go unused.
  if (ChartStreamReadByte(*cursor) == kCatalogueEnd) return kChart1EndOfCatalogue;
  cursor->offset = record + kCellBoundsAt;
  header->left = StoredBound(*cursor);
  header->bottom = StoredBound(*cursor);
  header->right = StoredBound(*cursor);
  header->top = StoredBound(*cursor);
  // The four bounds end before byte 22, so the cursor has to jump two bytes to the size. The data
  // offset follows the size directly and needs no jump.
  cursor->offset = record + kCellSizeAt;
  const int32_t size = ChartStreamReadWord(*cursor);
  header->width = size;
  header->height = size;
  header->dataOffset = static_cast<int32_t>(ReadU24(*cursor));
  header->levelSpan = kCellLevelSpan;
  header->negativeShift = -kCellShift;
  return kChartOk;
}

ChartStatus ReadChartFileCells(ChartKernelContext* context, uint32_t file, CellCatalogue* list,
                               int32_t* total) {
  if (!list || !total) return kChart1MissingArgument;
  const ChartStatus signature = CheckChartFileSignature(file);
  if (signature != kChartOk) return signature;
  ChartContext cursor{file, 0};
  ChartStatus entry = kChartOk;
  for (int32_t i = 0;; ++i) {
    CatalogueCellRecord header{};
    // Read before the list is tested for room: a table that ends just as the list fills then gives
    // the end status and counts as success, not as a full catalogue.
    entry = ReadCatalogEntry(context, &cursor, i, &header);
    // A full list ends the walk: a table cannot make it read on.
    if (entry != kChartOk || list->count >= kCellCatalogueSize || list->count < 0) break;
    ChartCellEntry cell{};
    const ChartStatus built = BuildCellEntry(&cell, i, file, &header);
    if (IsChartError(built)) {
      entry = built;
      break;
    }
    CopyCellEntry(&cell, &list->entries[list->count]);
    ++list->count;
  }
  // The cells read before an error stay in the list, so the total counts
  // them too.
  *total = list->count;
  if (IsChartError(entry)) return entry;
  // The stream reads return bare values without a status, so this second look is what shows
  // whether the file still answered during the walk. It outranks both the full list and the normal
  // end.
  if (CheckChartFileSignature(file) == kChart1BadSignature) return kChart1BadSignature;
  // Success left in entry means that the walk stopped on the list's count with one more readable
  // entry in hand.
  if (entry == kChartOk) return kChart1CatalogueFull;
  if (entry == kChart1EndOfCatalogue) return kChartOk;
  return entry;
}

ChartStatus FindFirstCellBound(ChartFileEntry* record, const CellCatalogue* list, uint32_t file,
                               CellBound bound) {
  if (!record || !list) return kChart1MissingArgument;
  // Only the cells read count: a cleared entry's file word is 0, the word
  // of chart 0 in slot 0.
  const int32_t count = list->count < kCellCatalogueSize ? list->count : kCellCatalogueSize;
  for (int32_t i = 0; i < count; ++i) {
    const ChartCellEntry& e = list->entries[i];
    // The list holds the files' cells in reading order, so the first match is the file's first
    // cell.
    if (e.file != file) continue;
    switch (bound) {
      case CellBound::kRight: record->firstCellRight = e.right; break;
      case CellBound::kTop: record->firstCellTop = e.top; break;
      case CellBound::kLeft: record->firstCellLeft = e.left; break;
      case CellBound::kBottom: record->firstCellBottom = e.bottom; break;
    }
    // Leaves the loop, not the switch: a later cell of the same file must not replace the bound.
    break;
  }
  return kChartOk;
}

ChartStatus ReadChartCatalog(ChartKernelContext* context, const uint32_t* files, int32_t count,
                             int32_t* total) {
  if (total) *total = 0;
  if (!files || !total || !context) return kChart1MissingArgument;
  if (count < 1) return kChart1NoChartFiles;
  CellCatalogue* list = &context->cells1;
  const ChartStatus cleared = ClearCellCatalogue(list);
  if (cleared != kChartOk) return cleared;
  // Every file is read; a file that did not succeed outlives later
  // successes in the result.
  ChartStatus kept = kChartOk;
  for (int32_t n = 0; n < count; ++n) {
    // The total runs over all files: files of 3 and 5 cells set it to 3, then 8. A file refused at
    // its first signature check leaves it as the file before set it.
    const ChartStatus result = ReadChartFileCells(context, files[n], list, total);
    // A file word without a table entry has nowhere to keep its bounds; its cells stay in the list
    // all the same.
    if (ChartFileEntry* entry = ChartFileEntryOf(files[n])) {
      for (CellBound b : {CellBound::kRight, CellBound::kTop, CellBound::kLeft, CellBound::kBottom}) {
        FindFirstCellBound(entry, list, files[n], b);
      }
    }
    if (result != kChartOk) kept = result;
  }
  return kept;
}

// The caller gets a pointer into the context, not a copy: the next ReadChartCatalog clears and
// refills the list it points to.
ChartStatus GetCellList(ChartKernelContext* context, CellCatalogue** out) {
  if (!out || !context) return kChart1MissingArgument;
  if (context->cells1.count <= 0) return kChart1NoCells;
  *out = &context->cells1;
  return kChartOk;
}

ChartStatus GetCellList2(ChartKernelContext* context, CellCatalogue2** out) {
  if (!out || !context) return kChart2MissingArgument;
  if (context->cells2.count <= 0) return kChart2EmptyCellList;
  *out = &context->cells2;
  return kChartOk;
}

ChartStatus GetMapContext(ChartKernelContext* context, MapContext** out) {
  if (!out || !context) return kChart1MissingArgument;
  if (context->map1.cell.cell == -1) return kChart1NoMap;
  *out = &context->map1;
  return kChartOk;
}

ChartStatus GetMapContext2(ChartKernelContext* context, MapContext2** out) {
  if (!out || !context) return kChart2MissingArgument;
  if (context->map2.cell.cell == -1) return kChart2NoMap;
  *out = &context->map2;
  return kChartOk;
}

ChartStatus GetOpenChart(ChartKernelContext* context, TextContext** out) {
  if (!out || !context) return kChart2MissingArgument;
  if (context->text.file == kNoChartFile) return kChart2NoMap;
  *out = &context->text;
  return kChartOk;
}

ChartStatus GetMapRange(ChartKernelContext* context, double* out) {
  if (!out || !context) return kChart1MissingArgument;
  if (context->map1.cell.cell == -1) return kChart1NoMap;
  *out = context->map1.window.displayScale;
  return kChartOk;
}

// Rounds by adding a half before floor: 1.23456 becomes floor(1235.06) / 1000, that is 1.235.
// GetMapRange hands out its scale unrounded.
ChartStatus GetMapScale(ChartKernelContext* context, double* out) {
  if (!out || !context) return kChart2MissingArgument;
  if (context->map2.cell.cell == -1) return kChart2NoMap;
  *out = std::floor(context->map2.window.displayScale * 1000.0 + 0.5) / 1000.0;
  return kChartOk;
}

ChartStatus ChartOpenRecord(const ChartContext& at, ChartRecordSpan* span) {
  if (!span) return kChart2MissingArgument;
  *span = ChartRecordSpan{kNoChartFile, kNoRecordPosition, kNoRecordPosition, kNoRecordPosition};
  // The span is already set to no chart, so after a failed open ChartReadRecordLong refuses it by
  // its file word.
  if (!ChartFileEntryOf(at.file)) return kChart2NoRecord;
  const ChartStatus signature = CheckRecordSignature(at.file);
  if (signature != kChartOk) return signature;
  RecordContext record;
  InitRecordContext(record, at.file, at.offset);
  ReadRecordHeader(record);
  // 3, 4 or 6 bytes, as the tag word gives the length's width.
  const uint32_t headerWidth = record.bodyStart - at.offset;
  // Added in 64 bits: an offset of 0xFFFFFFFE with a 4-byte header would wrap to 2 in 32 bits and
  // pass as inside the file.
  if (uint64_t{at.offset} + headerWidth > ChartFileSize(at.file)) return kChart2NoRecord;
  *span = ChartRecordSpan{at.file, record.bodyStart, record.bodyStart + record.length,
                          kNoRecordPosition};
  return kChartOk;
}

ChartStatus ChartReadRecordLong(ChartRecordSpan* span, uint32_t* value, bool restart) {
  if (!value) return kChart2MissingArgument;
  *value = 0xFFFFFFFFu;
  if (!span || span->file == kNoChartFile) return kChart2NoRecord;
  const ChartStatus before = CheckRecordSignature(span->file);
  if (before != kChartOk) return before;
  // The first read of a newly opened span has to restart. Its current position is still
  // 0xFFFFFFFF, and four bytes on from there lies beyond any end, so reading on would answer
  // kChart2RecordEnded.
  if (restart) span->current = span->start;
  // The end of a body whose length is not a multiple of 4 is not met by
  // stepping 4 at a time: every value must lie wholly inside the body. A
  // body can claim up to 4 GB: it ends at the file's end too.
  const uint64_t end = std::min<uint64_t>(span->end, ChartFileSize(span->file));
  // A 10-byte body at 100 gives values at 100 and 104; the next would need bytes up to 112 and is
  // refused, as the body ends at 110.
  if (uint64_t{span->current} + 4 > end) return kChart2RecordEnded;
  ChartContext cursor{span->file, span->current};
  *value = ChartStreamReadLong(cursor);
  // The position moves on before the second signature check, so a warning from that check comes
  // with the value filled in and the span advanced.
  span->current = cursor.offset;
  const ChartStatus after = CheckRecordSignature(span->file);
  return after != kChartOk ? after : kChartOk;
}

}  // namespace charts::glue
