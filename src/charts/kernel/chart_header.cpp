/*
 * Reads two kinds of record from a chart file: the header, field by field into a struct, and the
 * cell list, whose entries lead to cell records that are appended to a catalogue shared by several
 * charts. Both functions check the file's generation first and then work through a record context
 * that keeps the reading position, so the order of the reads is the file's layout.
 */
#include "charts/kernel/chart_header.h"

#include <cstddef>

#include "charts/glue/kernel_calls.h"
#include "charts/kernel/record_stream.h"

namespace charts::kernel {

namespace {

using glue::ChartReadByte;
using glue::ChartReadLong;
using glue::ChartReadWord;

// The stored name need not end in a zero, so the array has one byte more for it.
void ReadName(RecordContext& context, char (&name)[kChartNameBytes + 1]) {
  for (int i = 0; i < kChartNameBytes; ++i) name[i] = static_cast<char>(ChartReadByte(context));
  name[kChartNameBytes] = 0;
}

int32_t ReadInt(RecordContext& context) {
  return static_cast<int32_t>(ChartReadLong(context));
}

// The size of the field itself sets how many words are taken from the record.
template <size_t N>
void ReadWords(RecordContext& context, uint16_t (&words)[N]) {
  for (uint16_t& w : words) w = ChartReadWord(context);
}

template <size_t N>
void ReadLongs(RecordContext& context, uint32_t (&values)[N]) {
  for (uint32_t& v : values) v = ChartReadLong(context);
}

}  // namespace

ChartStatus ReadChartInfo(uint32_t file, ChartInfo* info) {
  if (!info) return kChart2MissingArgument;
  const ChartStatus generation = CheckChartGeneration(file);
  if (generation != kChartOk) return generation;
  RecordContext context;
  InitRecordContext(context, file, 0);
  uint32_t tag = ReadRecordHeader(context);
  // When the first record only continues another, the search restarts at position 0 to find the
  // header record itself.
  if (IsContinuationRecord(context)) {
    SetRecordPosition(context, 0);
    tag = FindRecord(context, kChartInfoTag);
  }
  if (tag != kChartInfoTag) return kChart2NoChartInfo;
  // The skipped signature and the reads below take 124 bytes together, so a body of this length
  // covers them all.
  if (context.length < kChartInfoMinLength) return kChart2ShortChartInfo;
  AdvanceRecord(context, 4);
  info->byte1 = ChartReadByte(context);
  info->word1 = ChartReadWord(context);
  info->value1 = ChartReadLong(context);
  ReadWords(context, info->words2to8);
  ReadName(context, info->firstName);
  ReadName(context, info->secondName);
  info->lowerLeftX = ReadInt(context);
  info->lowerLeftY = ReadInt(context);
  info->upperRightX = ReadInt(context);
  info->upperRightY = ReadInt(context);
  info->word9 = ChartReadWord(context);
  ReadWords(context, info->words10to19);
  info->byte2 = ChartReadByte(context);
  info->word20 = ChartReadWord(context);
  info->word21 = ChartReadWord(context);
  info->byte3 = ChartReadByte(context);
  info->byte4 = ChartReadByte(context);
  info->word22 = ChartReadWord(context);
  ReadLongs(context, info->values2to8);
  info->word23 = ChartReadWord(context);
  info->value9 = ChartReadLong(context);
  info->word24 = ChartReadWord(context);
  return kChartOk;
}

ChartStatus ReadCellList(uint32_t file, ChartImageRange image, CellCatalogue2* table,
                         int32_t* count) {
  if (!table || !count) return kChart2MissingArgument;
  ChartStatus status = CheckChartGeneration(file);
  if (status != kChartOk) return status;
  RecordContext list;
  InitRecordContext(list, file, 0);
  if (FindRecord(list, kCellListTag) != kCellListTag) return kChart2NoCellList;
  // Each entry is a 4-byte file position; a remainder is ignored, so 18 bytes give 4 cells.
  const uint32_t cells = list.length / 4;
  ChartStatus result = kChartOk;
  for (uint32_t i = 0; i < cells; ++i) {
    // A table filled by an earlier chart takes no more: checked before a
    // cell is read into the slot past its end.
    if (table->count < 0 || table->count >= kCellCatalogue2Size) {
      result = kChart2CatalogueFull;
      break;
    }
    // A context of its own for each cell leaves the list's reading position alone.
    RecordContext cell;
    InitRecordContext(cell, file, ChartReadLong(list));
    status = ReadCellRecord(&cell, static_cast<int32_t>(i), image, &table->entries[table->count]);
    if (status != kChartOk) return status;
    // The slot is counted only after a successful read. Filling the last slot reports a full table
    // even when the list ends there too.
    if (++table->count == kCellCatalogue2Size) {
      result = kChart2CatalogueFull;
      break;
    }
  }
  *count = table->count;
  // Checked again after the walk; a failure here takes precedence over a full table.
  status = CheckChartGeneration(file);
  return status != kChartOk ? status : result;
}

}  // namespace charts::kernel
