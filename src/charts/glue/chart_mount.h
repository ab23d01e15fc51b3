#pragma once
// The chart card mount and the kernel start-up: which chart of the card is
// shown, the chart file table, and the three chart kernel contexts prepared
// for it. The map database's reload calls RemountCharts after every map
// reload, so a changed card or chosen chart takes effect then.
//
// Which file: map settings entry 0 (record 32) chooses charts with chart
// choice 4 and names the chart in its chart name (the card file's whole
// name). A chart candidate is a card file of the chart file type not open
// for writing; it is of the second generation when the last part of its
// name, lower-cased, holds "nv2" after its first character. The first
// candidate larger than 512 bytes whose name is the chosen one (or any,
// with no name chosen) is mounted; when the chosen name names none, the
// first candidate larger than 512 bytes.
//
// Context: the Database task (its reload, with every drawing slot taken);
// the tests on a task of their own. RemountCharts takes the glue's
// engine-wide mutex and writes the contexts under it, so queries and
// station replies of other tasks never see a half-made context. Lock order:
// a slot mutex, then the engine mutex, then the user data store's and the
// storage client's own.

#include <cstdint>

#include "charts/chart_context.h"
#include "charts/glue/layer.h"
#include "charts/kernel/chart_status.h"

namespace charts::glue {

// The mount's view sizes of the two generations.
inline constexpr int32_t kChart1MountWidth = 768;
inline constexpr int32_t kChart1MountHeight = 768;
inline constexpr int32_t kChart2MountWidth = 1024;
inline constexpr int32_t kChart2MountHeight = 768;
// Files of this size or less are never charts.
inline constexpr int32_t kSmallestChartBytes = 512;

inline constexpr kernel::ChartStatus kChart1BadViewSize = 0x8010;
inline constexpr kernel::ChartStatus kChart2BadChartCount = 0x8112;
inline constexpr kernel::ChartStatus kChart2BadHandle = 0x8104;

// Map settings entry 0: with chart choice 4 MountChartCard and the chart
// fonts, else ReleaseChartMemory. Under the engine mutex.
void RemountCharts();

// Scans the card and installs the one chart (or none), prepares context 0
// for it and copies context 0 into contexts 1 and 2 with their stream
// slots in every stored handle. With no chart every context is emptied:
// no catalogue, no map, no open chart, flags 0. Needs the storage service.
void MountChartCard();

// The kernel start-up on the installed chart file table (MountChartCard
// after its scan; tests that install byte buffers): every context emptied,
// then, with a chart in the table, context 0 prepared for chart 0 and copied
// into contexts 1 and 2 with their stream slots in every stored handle.
// Makes the workspace. Under the engine mutex.
void StartChartKernel();

// Resets a map context for a view of width x height pixels: no cell, level
// 12, the view size given; every object class enabled in the second
// generation. 0x8010 / 0x8111 for a width or height <= 0 (nothing changed),
// 0x8003 / 0x8103 without a context.
kernel::ChartStatus ChartInitMapContext(ChartKernelContext* context, int32_t width,
                                        int32_t height);
kernel::ChartStatus ChartInitMapContext2(ChartKernelContext* context, int32_t width,
                                         int32_t height);

// Clears the second-generation cell list and reads each chart's cell list
// into it (always from the card). total = 0 first, then the list's count.
// 0x8103 without the list of charts or the total, 0x8112 for a count <= 0;
// the last error of any chart, else the last chart's result.
kernel::ChartStatus ChartReadCatalog2(ChartKernelContext* context, const uint32_t* charts,
                                      int32_t count, int32_t* total);

// No open chart: its file word -1, no language, no text block.
kernel::ChartStatus ChartResetOpenChart(ChartKernelContext* context);

// Opens a chart's texts: 0x8103 without context or languages, 0x8104 for a
// handle that is negative as an int32; the chart already open: success.
// Else the handle is recorded, the language table read and language 0
// selected; languages = the table's count. A chart without a language table
// (0x811C) or whose table cannot be read leaves no chart open (file word -1)
// and answers that error.
kernel::ChartStatus ChartOpenChart(ChartKernelContext* context, uint32_t handle,
                                   int32_t* languages);

// Empties a context: catalogues, map contexts (cell -1), open chart, port
// directory, generation and view flags.
void ClearChartContext(ChartKernelContext* context);

// The chart handle list of the mounted charts (handle i = chart i, slot 0).
int32_t MountedChartHandles(uint32_t* handles, int32_t capacity);

}  // namespace charts::glue
