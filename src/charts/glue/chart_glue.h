#pragma once
// The chart engine's globals: the chart file table that the card mount
// fills, the three stream slots of the data port, and the engine-wide mutex.
// One object, built by the program's ordered static set-up
// (app/static_setup.cpp) right after the map database; tests, fuzz targets
// and benchmarks that install byte buffers build it for themselves
// (SetChartFileBuffers).
//
// The chart kernel and its glue take no lock of their own: every external
// chart entry takes `engineMutex` (recursive, lends priority) before it
// touches the kernel contexts, the slots or the table.

#include <cstdint>
#include <vector>

#include "charts/glue/chart_data_port.h"
#include "charts/glue/chart_window.h"
#include "charts/glue/layer.h"
#include "charts/kernel/cell_blocks.h"
#include "charts/kernel/chart_view.h"
#include "kernel/mutex.h"
#include "kernel/shared_ptr.h"
#include "kernel/static_object.h"
#include "storage/file_handle.h"

namespace charts::glue {

// The chart generations a table entry's flag byte names.
inline constexpr uint8_t kFirstGenerationChart = 1;
inline constexpr uint8_t kSecondGenerationChart = 2;

// One chart of the card.
struct ChartFileEntry {
  // The storage manager's file id of the chart's card file.
  int32_t fileId;
  // Byte offset of the chart within its file; the mount always sets 0.
  int32_t base;
  uint8_t generation;
  // The bounds of the chart's first cell, recorded by the first-generation
  // catalogue reader (chart coordinates); left as they were for a chart
  // without cells.
  int32_t firstCellRight, firstCellTop, firstCellLeft, firstCellBottom;
  // Tests only: bytes that stand for the file (null for a card file).
  const uint8_t* bytes;
  uint32_t byteCount;
};

// A read stream of the data port. `position` is the absolute file offset
// just after the last byte read through the stream; `openIndex` the chart
// whose file is open in it (-1: none).
struct ChartStreamSlot {
  int32_t position = 0;
  int32_t openIndex = -1;
  storage::tFile file;
  // Where the next byte of a byte-buffer chart comes from.
  uint32_t bufferAt = 0;
};

// The second-generation chart view: the mounted chart's centre and range.
struct ChartGlobalView {
  double latitudeDegrees, latitudeMinutes, latitudeSeconds;
  double longitudeDegrees, longitudeMinutes, longitudeSeconds;
  // Minutes of latitude from the centre to the top.
  double range;
  int32_t value1;
  int32_t value2;
};

struct tChartGlue {
  tChartGlue() = default;
  tChartGlue(const tChartGlue&) = delete;
  tChartGlue& operator=(const tChartGlue&) = delete;

  // The chart file table, replaced whole on each mount, and its count.
  ::kernel::tShared<ChartFileEntry> files;
  int32_t fileCount = 0;
  // What was read of each chart since the table was installed.
  ::kernel::tShared<ChartFileReads> reads;
  ChartStreamSlot slots[kChartStreamSlots];
  ::kernel::tMutex engineMutex;
  // Byte buffers a test installed; the entries point into them.
  std::vector<std::vector<uint8_t>> testBytes;
  // The chart raster and the current pass's surfaces.
  ChartPassSurface pass;
  // The second-generation view and its transform (chart_view_setup.h).
  ChartGlobalView view{};
  kernel::ChartViewTransform viewTransform{};
  // The first-generation text walk of the drawing (ReadMapTexts): one for
  // the engine, whichever context reads.
  struct {
    ChartContext cursor;
    kernel::LabelBlockState state;
  } texts{};
};

extern ::kernel::tStaticObject<tChartGlue> gChartGlue;

// Replaces the chart file table (the card mount's entry): the entries are
// copied into a fresh shared array, every slot is reset and every count
// starts at 0. False when the heap cannot hold the table (the table is then
// empty).
bool SetChartFiles(const ChartFileEntry* entries, int32_t count);

// The entry of a file word's chart index; null outside the table.
ChartFileEntry* ChartFileEntryOf(uint32_t file);

}  // namespace charts::glue
