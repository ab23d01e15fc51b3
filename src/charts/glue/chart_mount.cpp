/*
 * Finds at most one chart file on the card, installs it as the chart file table and prepares the
 * kernel contexts for it. RemountCharts chooses by the map settings between mounting and releasing
 * the chart memory. A mount scans the card, replaces the table and only then starts the kernel,
 * because the start takes its chart from table entry 0. The start reads the catalogue into context
 * 0 and copies that context to the others, giving each copy its own stream slot. These steps nest
 * under the engine-wide mutex, which they can take again because it is recursive.
 */
#include "charts/glue/chart_mount.h"

#include <cstring>

#include "charts/glue/chart_catalogue.h"
#include "charts/glue/chart_data_port.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_port_context.h"
#include "charts/glue/chart_symbols.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/chart_header.h"
#include "charts/kernel/chart_layers.h"
#include "charts/kernel/map_window.h"
#include "kernel/char_bank.h"
#include "kernel/mutex.h"
#include "map/map_database.h"
#include "map/map_settings.h"
#include "storage/file_types.h"
#include "storage/flash_client.h"

namespace charts::glue {

using namespace charts::kernel;

namespace {

constexpr uint32_t kSlotMask = 0xFFFFu;

// The generation of a candidate's name: "nv2" in the lower-cased last part
// of the host path, after its first character.
uint8_t GenerationOfName(const ::kernel::tString& name) {
  int from = 0;
  for (int i = 0; i < name.Length(); ++i) {
    const uint8_t c = ::kernel::UnitChar(name.At(i));
    if (c == '/' || c == '\\') from = i + 1;
  }
  // The search starts one past the first character of the last part: in "a/xnv2" from is 2 and the
  // match at 3 counts, while in "a/nv2x" the match at 2 is passed over and the chart is first
  // generation.
  for (int i = from + 1; i + 2 < name.Length(); ++i) {
    const auto lower = [&](int k) {
      const uint8_t c = ::kernel::UnitChar(name.At(k));
      return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c;
    };
    if (lower(i) == 'n' && lower(i + 1) == 'v' && lower(i + 2) == '2') {
      return kSecondGenerationChart;
    }
  }
  return kFirstGenerationChart;
}

// A file still open for writing is left out, since its contents may yet change.
bool IsCandidate(const storage::tFileInfo& info) {
  return info.type == storage::kChartFileType && !info.openForWriting;
}

// The card's chart by the two scans; false when there is none.
bool FindCardChart(const ::kernel::tString& chosen, ChartFileEntry& found) {
  storage::tFlashClient flash;
  int16_t count = 0;
  if (flash.GetFileCount(count) != 0) return false;
  const auto take = [&](const storage::tFileInfo& info) {
    // Clearing the whole entry leaves bytes null, which marks the chart as a card file and not a
    // test buffer.
    found = ChartFileEntry{};
    found.fileId = info.fileId;
    found.base = 0;
    found.generation = GenerationOfName(info.name);
    return true;
  };
  int32_t candidates = 0;
  storage::tFileInfo info;
  for (int16_t j = 0; j < count; ++j) {
    if (flash.GetFileInfo(j, info) != 0 || !IsCandidate(info)) continue;
    ++candidates;
    // The count above comes before this name test, so a chosen name that matches nothing still
    // leads to the second scan. With no name chosen, the first candidate above the size limit
    // wins.
    if (chosen.Length() > 0 && !chosen.IsEqual(info.name)) continue;
    if (info.size > kSmallestChartBytes) return take(info);
  }
  if (candidates == 0) return false;
  // The fallback ignores the chosen name and takes the first large enough chart, so a chosen chart
  // that is gone or too small does not leave the window without one.
  for (int16_t j = 0; j < count; ++j) {
    if (flash.GetFileInfo(j, info) != 0 || !IsCandidate(info)) continue;
    if (info.size > kSmallestChartBytes) return take(info);
  }
  return false;
}

// Keeps the low 16 bits and replaces everything above them: handle 0x00010000 with slot 2 becomes
// 0x00020000.
uint32_t WithSlot(uint32_t handle, uint32_t slot) {
  return (handle & kSlotMask) | slot << 16;
}

// Puts the stream slot into every handle a copy of context 0 stores.
void MoveToSlot(ChartKernelContext& c, uint32_t slot) {
  if (c.generation == kChartGeneration2) {
    const int32_t n = c.cells2.count < kCellCatalogue2Size ? c.cells2.count : kCellCatalogue2Size;
    for (int32_t i = 0; i < n; ++i) c.cells2.entries[i].file = WithSlot(c.cells2.entries[i].file, slot);
    // The no-file mark must stay whole; with a slot written into it, it would no longer compare
    // equal to kNoChartFile.
    if (c.text.file != kNoChartFile) c.text.file = WithSlot(c.text.file, slot);
    if (c.map2.cell.file != kNoChartFile) c.map2.cell.file = WithSlot(c.map2.cell.file, slot);
  } else {
    const int32_t n = c.cells1.count < kCellCatalogueSize ? c.cells1.count : kCellCatalogueSize;
    for (int32_t i = 0; i < n; ++i) c.cells1.entries[i].file = WithSlot(c.cells1.entries[i].file, slot);
    c.map1.cell.file = WithSlot(c.map1.cell.file, slot);
  }
}

}  // namespace

ChartStatus ChartInitMapContext(ChartKernelContext* context, int32_t width, int32_t height) {
  if (!context) return kChart1MissingArgument;
  if (width <= 0 || height <= 0) return kChart1BadViewSize;
  MapContext& map = context->map1;
  ResetMapCell(&map);
  ResetMapLevel(&map);
  ResetMapWindow(&map);
  // Shift and level are set after the resets, so both start at kCellShift whatever the resets
  // leave there.
  map.cell.shift = kCellShift;
  map.level.level = kCellShift;
  context->pixelWidth1 = width;
  context->pixelHeight1 = height;
  return SetMapViewSize(&map, width, height);
}

ChartStatus ChartInitMapContext2(ChartKernelContext* context, int32_t width, int32_t height) {
  if (!context) return kChart2MissingArgument;
  if (width <= 0 || height <= 0) return kChart2BadViewSize;
  MapContext2& map = context->map2;
  ResetMapCell(&map);
  ResetMapLevel(&map);
  ResetMapWindow(&map);
  ResetChartViewWindow(&map);
  std::memset(&map.record, 0, sizeof map.record);
  map.cell.shift = kCellShift;
  map.level.level = kCellShift;
  map.pixelWidth = width;
  map.pixelHeight = height;
  EnableAllObjectClasses(&map);
  return SetMapViewSize(&map, width, height);
}

ChartStatus ChartReadCatalog2(ChartKernelContext* context, const uint32_t* charts, int32_t count,
                              int32_t* total) {
  if (total) *total = 0;
  if (!context || !charts || !total) return kChart2MissingArgument;
  if (count <= 0) return kChart2BadChartCount;
  ClearCellCatalogue(&context->cells2);
  ChartStatus result = kChartOk;
  ChartStatus lastError = kChartOk;
  for (int32_t i = 0; i < count; ++i) {
    int32_t read = 0;
    result = ReadCellList(charts[i], kNoChartImage, &context->cells2, &read);
    if (IsChartError(result)) lastError = result;
  }
  *total = context->cells2.count;
  // An error does not stop the loop. If the second of three charts fails, the third is still read,
  // total counts the cells gathered, and the second's error is returned; without errors the last
  // chart's status is.
  return lastError != kChartOk ? lastError : result;
}

ChartStatus ChartResetOpenChart(ChartKernelContext* context) {
  if (!context) return kChart2MissingArgument;
  TextContext& text = context->text;
  text.file = kNoChartFile;
  text.selectedLanguage = 0;
  text.languageCount = 0;
  std::memset(text.languages, 0, sizeof text.languages);
  text.blockCount = 0;
  text.walkEnd = 0;
  return kChartOk;
}

ChartStatus ChartOpenChart(ChartKernelContext* context, uint32_t handle, int32_t* languages) {
  if (!context || !languages) return kChart2MissingArgument;
  if (static_cast<int32_t>(handle) < 0) return kChart2BadHandle;
  // Opening the chart that is already open reads nothing and leaves *languages as the caller set
  // it, so the caller should give it a value first.
  if (context->text.file == handle) return kChartOk;
  TextContext& text = context->text;
  ChartResetOpenChart(context);
  text.file = handle;
  int32_t count = 0;
  ChartStatus status = ReadLanguageTable(handle, &text, &count);
  if (status == kChartOk) {
    text.selectedLanguage = 0;
    status = SelectChartLanguage(&text);
  }
  // The wrong-generation status is tested by name as well, so that it undoes the open whether or
  // not IsChartError counts it.
  if (IsChartError(status) || status == kChart2NotSecondGeneration) {
    // Without its languages the chart has no texts: nothing counts as open.
    ChartResetOpenChart(context);
    *languages = 0;
    return status;
  }
  *languages = count;
  return status;
}

// Clears the state of both generations, because the next chart may be of the other one and must
// not find cells of the last.
void ClearChartContext(ChartKernelContext* context) {
  ClearCellCatalogue(&context->cells1);
  ClearCellCatalogue(&context->cells2);
  ResetMapCell(&context->map1);
  context->map1.cell.file = 0;
  ResetMapLevel(&context->map1);
  ResetMapWindow(&context->map1);
  ResetMapCell(&context->map2);
  ResetMapLevel(&context->map2);
  ResetMapWindow(&context->map2);
  ResetChartViewWindow(&context->map2);
  ChartResetOpenChart(context);
  ChartInitPortContext(context->port);
  context->generation = 0;
  context->viewInitialised = 0;
}

int32_t MountedChartHandles(uint32_t* handles, int32_t capacity) {
  if (!gChartGlue.Built() || !handles) return 0;
  const int32_t count = gChartGlue->fileCount < capacity ? gChartGlue->fileCount : capacity;
  for (int32_t i = 0; i < count; ++i) handles[i] = ChartFileWord(0, static_cast<uint32_t>(i));
  return count;
}

void StartChartKernel() {
  if (!gChartGlue.Built()) return;
  ::kernel::tMutexGuard guard(gChartGlue->engineMutex);
  // This call must come before the workspace is fetched: the pointer from ChartWorkspaceIfMade is
  // used without a test of its own.
  if (GetChartContext(0) == nullptr) return;
  ChartWorkspace& w = *ChartWorkspaceIfMade();
  // Every context starts afresh: with no chart, nothing of the previous one
  // may still cover a view.
  for (ChartKernelContext& c : w.contexts) ClearChartContext(&c);
  const ChartFileEntry* chart = ChartFileEntryOf(0);
  if (chart == nullptr) return;
  ChartKernelContext& c0 = w.contexts[0];
  uint32_t handles[1] = {ChartFileWord(0, 0)};
  if (chart->generation == kSecondGenerationChart) {
    c0.generation = kChartGeneration2;
    int32_t total = 0, languages = 0;
    // Each step runs only if the one before gave no error, so the languages are opened last, over
    // a catalogue that was read. After a failure the copying below still runs, and all contexts
    // hold the same state.
    if (!IsChartError(ChartInitMapContext2(&c0, kChart2MountWidth, kChart2MountHeight)) &&
        !IsChartError(ChartReadCatalog2(&c0, handles, 1, &total)) &&
        !IsChartError(ChartResetOpenChart(&c0))) {
      ChartOpenChart(&c0, handles[0], &languages);
    }
  } else {
    int32_t total = 0;
    ChartInitMapContext(&c0, kChart1MountWidth, kChart1MountHeight);
    ReadChartCatalog(&c0, handles, 1, &total);
  }
  // Copying after the read means the catalogue is read from the card once for all contexts.
  // Context n then reads through slot n, so its reads do not move the stream position of context
  // 0.
  for (uint32_t n = 1; n < kChartContextCount; ++n) {
    w.contexts[n] = c0;
    MoveToSlot(w.contexts[n], n);
  }
}

void MountChartCard() {
  if (!gChartGlue.Built()) return;
  ::kernel::tMutexGuard guard(gChartGlue->engineMutex);
  ChartStreamResetAll();
  map::tMapSettings settings;
  map::LoadMapSettings(0, settings);
  ChartFileEntry chart{};
  const bool found = FindCardChart(settings.chartName, chart);
  // Without a chart the table is emptied, and the kernel start then clears the contexts and stops.
  // The same happens when the heap cannot hold the table, so the result needs no test here.
  SetChartFiles(found ? &chart : nullptr, found ? 1 : 0);
  StartChartKernel();
  // The catalogue reads went through the stream slots, so these are reset again before the first
  // drawing.
  ChartStreamResetAll();
}

void RemountCharts() {
  if (!gChartGlue.Built()) return;
  ::kernel::tMutexGuard guard(gChartGlue->engineMutex);
  map::tMapSettings settings;
  map::LoadMapSettings(0, settings);
  // The mutex is held across the mount and the font loading, so no other chart entry that takes it
  // can run between the two.
  if (settings.chartChoice == map::kChartChoiceCharts) {
    MountChartCard();
    LoadChartFonts();
  } else {
    ReleaseChartMemory();
  }
}

}  // namespace charts::glue
