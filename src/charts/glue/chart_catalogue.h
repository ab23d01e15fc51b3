#pragma once
// The first-generation cell catalogue, the kernel context's look-ups and the
// second-generation record cursor.
//
// A first-generation chart file (little-endian, offsets from the chart's
// start): u16 N at 0; the signature words 0x9753 and 0x8642 at 4 and 6; the
// catalogue tag 0xED at N + 3; from N + 4 the cell table, four bytes per
// cell: a u24 offset of the cell record and a byte that is 0xFF in the entry
// ending the table. A cell record: from its byte 6 the u32 left, bottom,
// right and top, each stored + 0x2000000; at 24 the u16 cell size in stored
// units; at 26 the u24 offset of the cell's data.
//
// Chart files are outside input. N and the cell and data offsets are only
// read positions: the port gives zeros past a file's end, and the signature
// check after each walk turns a walk past the end into a failure. The
// 400-cell bound ends every table walk, whatever the table says; nothing is
// sized from a value of the file.

#include <cstdint>

#include "charts/chart_context.h"
#include "charts/glue/chart_data_port.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/layer.h"
#include "charts/kernel/chart_status.h"

namespace charts::glue {

inline constexpr ChartStatus kChart1BadCatalogueTag = 0x8001;
inline constexpr ChartStatus kChart1NoCells = 0x8009;
inline constexpr ChartStatus kChart1NoMap = 0x800E;
inline constexpr ChartStatus kChart1NoChartFiles = 0x8011;
inline constexpr ChartStatus kChart1CatalogueFull = 0x10008007;
inline constexpr ChartStatus kChart1EndOfCatalogue = 0x10008008;
inline constexpr ChartStatus kChart1BadSignature = 0x10008010;
inline constexpr ChartStatus kChart2EmptyCellList = 0x810A;
inline constexpr ChartStatus kChart2NoMap = 0x810F;
inline constexpr ChartStatus kChart2NoRecord = 0x10008126;
inline constexpr ChartStatus kChart2RecordEnded = 0x10008127;

inline constexpr uint8_t kCatalogueTag = 0xED;
inline constexpr uint8_t kCatalogueEnd = 0xFF;
inline constexpr uint32_t kStoredBoundBias = 0x2000000;

// 0x80000000 when the chart's u16 at 4 and 6 are 0x9753 and 0x8642, else
// 0x10008010.
ChartStatus CheckChartFileSignature(uint32_t file);

// Reads the cells of every listed first-generation chart file (file words
// carrying the context's slot) into the context's first-generation cell
// list, which is cleared first, and records each file's first-cell bounds in
// its chart file table entry. 0x8003 without the list or the total (the
// total is 0 first), 0x8011 for a count below 1. Every file is read; the
// result is the last error of any file, else the last file's result.
ChartStatus ReadChartCatalog(ChartKernelContext* context, const uint32_t* files, int32_t count,
                             int32_t* total);

// Appends one file's cells to the list (never beyond 400). The signature's
// 0x10008010 before or after the walk; a catalogue entry's error; 0x10008007
// when the list filled with cells left; else success. The total is the
// list's count.
ChartStatus ReadChartFileCells(ChartKernelContext* context, uint32_t file, CellCatalogue* list,
                               int32_t* total);

// Catalogue entry i of the cursor's chart into the header: 0x8001 for a tag
// other than 0xED, 0x10008008 for the entry ending the table, else success.
ChartStatus ReadCatalogEntry(ChartKernelContext* context, ChartContext* cursor, int32_t i,
                             CatalogueCellRecord* header);

enum class CellBound { kRight, kTop, kLeft, kBottom };

// Records a bound of the file's first cell in the list into the record; a
// file without cells leaves it. 0x8003 without record or list.
ChartStatus FindFirstCellBound(ChartFileEntry* record, const CellCatalogue* list, uint32_t file,
                               CellBound bound);

// The context's first-generation cell list: 0x8003 without out, 0x8009 when
// it holds no cell.
ChartStatus GetCellList(ChartKernelContext* context, CellCatalogue** out);
// The second-generation cell list: 0x8103 without out, 0x810A when empty.
ChartStatus GetCellList2(ChartKernelContext* context, CellCatalogue2** out);
// The current map context: 0x8003 / 0x8103 without out, 0x800E / 0x810F
// while no cell is chosen (cell -1).
ChartStatus GetMapContext(ChartKernelContext* context, MapContext** out);
ChartStatus GetMapContext2(ChartKernelContext* context, MapContext2** out);
// The open chart's text context: 0x8103 without out, 0x810F while no chart
// is open (its file word is -1).
ChartStatus GetOpenChart(ChartKernelContext* context, TextContext** out);
// The current first-generation map's display scale: 0x8003 without out,
// 0x800E without a current map.
ChartStatus GetMapRange(ChartKernelContext* context, double* out);
// The current second-generation map's display scale to three decimals:
// 0x8103 without out, 0x810F without a current map.
ChartStatus GetMapScale(ChartKernelContext* context, double* out);

// A second-generation record opened for 32-bit reads of its body.
inline constexpr uint32_t kNoRecordPosition = 0xFFFFFFFFu;
struct ChartRecordSpan {
  uint32_t file;
  // The body's first byte and the byte after its last.
  uint32_t start;
  uint32_t end;
  // The next value's position; kNoRecordPosition before the first read.
  uint32_t current;
};

// Opens the record whose header lies at the cursor. The second-generation
// signature's warning first; 0x8103 without out; 0x10008126 with the span
// all -1 when the chart index lies outside the table or the header would
// end beyond the file.
ChartStatus ChartOpenRecord(const ChartContext& at, ChartRecordSpan* span);

// The next u32 of the body (restart: the first); value -1 first. 0x8103
// without value; 0x10008126 for a span without a chart; 0x10008127 when the
// next four bytes do not all lie in the body and in the file; the
// signature's warning before or after the read.
ChartStatus ChartReadRecordLong(ChartRecordSpan* span, uint32_t* value, bool restart);

}  // namespace charts::glue
