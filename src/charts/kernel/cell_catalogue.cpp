/*
 * Turns stored cell records of both generations into catalogue entries with a grid size, a top
 * level and two ground distances. BuildCellEntry and ReadCellRecord take the same path: store the
 * fields, refuse sizes that do not fit, check the bounds, then derive the level and the distances.
 * The order matters, since the later steps shift, divide and take logarithms of sizes the earlier
 * ones let through. A refused entry may stay partly filled, so only the returned status tells
 * whether it can be used. The other functions copy entries into map contexts or clear whole
 * tables.
 */
#include "charts/kernel/cell_catalogue.h"

#include <algorithm>
#include <cmath>

#include "charts/glue/kernel_calls.h"
#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_numeric.h"
#include "charts/kernel/map_context.h"

namespace charts::kernel {

namespace {

using glue::ChartReadLong;
using glue::ChartReadWord;

// The level at which `units` cell units fit into 512 pixels; the constant is
// the unit's rounded ln 2, the epsilon keeps exact powers of two whole.
int32_t TopLevel(int32_t units) {
  // The logarithm to base 2 of units / 512, rounded down: 65536 gives 7, and so does 100000. Below
  // 512 units the level is negative; units must be above 0.
  return static_cast<int32_t>(
      std::floor(std::log(units / 512.0) / 0.69314718 + 2.220446049250313e-16));
}

// A bound equal to the limit is still accepted.
bool BoundsOutside(int32_t a, int32_t b, int32_t limit) {
  return Magnitude(a) > limit || Magnitude(b) > limit;
}

// The two distances of a cell whose `units` cell units span `height` of the
// `total` cell units between bottom and top: the full distance over the
// part of the height those units cover, and the base distance, that over
// 2^topLevel.
ChartStatus CellDistances(ChartGeneration generation, int32_t bottom, int32_t top, int32_t total,
                          int32_t units, int32_t topLevel, double* full, double* base) {
  // With total 8192 and units 4096 the ratio is 2, so a height of 10001 gives a span of 5000. When
  // units exceed total the ratio is below 1 and the upper end lies beyond the cell's top, hence
  // the saturation.
  const double ratio = static_cast<double>(total) / units;
  const double span = std::trunc((int64_t{top} - int64_t{bottom}) / ratio);
  const int32_t upper = SaturateToInt32(bottom + span);
  ChartStatus status = ChartMeridianDistance(generation, bottom, upper, topLevel, topLevel, full);
  if (status == kChartOk) {
    // The same stretch measured again; only the last argument differs, 0 in place of topLevel.
    status = ChartMeridianDistance(generation, bottom, upper, topLevel, 0, base);
  }
  // A distance of 0 counts as a failure even though the calls succeeded, reported with the
  // generation's own code.
  if (status == kChartOk && (*full == 0 || *base == 0)) {
    status = generation == ChartGeneration::kFirst ? kChart1CellUnusable : kChart2CellUnusable;
  }
  return status;
}

}  // namespace

ChartStatus BuildCellEntry(ChartCellEntry* entry, int32_t cellNumber, uint32_t fileIndex,
                           const CatalogueCellRecord* record) {
  if (!entry || !record) return kChart1MissingArgument;
  entry->cell = cellNumber;
  entry->file = fileIndex;
  entry->left = record->left;
  entry->bottom = record->bottom;
  entry->right = record->right;
  entry->top = record->top;
  entry->levelSpan = record->levelSpan;
  // Only a negative value gives a shift: -12 becomes 12, while 0 and above become 0. It is widened
  // first, so that negating the lowest 32-bit value cannot overflow.
  const int64_t shift = record->negativeShift < 0 ? -int64_t{record->negativeShift} : 0;
  entry->shift = static_cast<int32_t>(std::min<int64_t>(shift, 31));
  entry->dataOffset = static_cast<uint32_t>(record->dataOffset);
  // Both sizes must give cell units inside 32 bits before anything is
  // shifted or divided by them.
  const int32_t larger = std::max(record->width, record->height);
  // The shift is tested before it is used, so the 64-bit shift stays in range. At shift 12 a size
  // of 524287 passes and 524288, giving 2^31, is refused.
  if (record->width < 1 || record->height < 1 || shift > 30 ||
      (int64_t{larger} << shift) > INT32_MAX) {
    return kChart1CellUnusable;
  }
  const int32_t width = static_cast<int32_t>(int64_t{record->width} << shift);
  const int32_t height = static_cast<int32_t>(int64_t{record->height} << shift);
  // The smaller size sets both the top level and the stretch of ground measured.
  entry->extent = std::min(width, height);
  // Eastings are checked first, so a cell wrong in both reports the easting.
  if (BoundsOutside(entry->left, entry->right, kMaxChartX)) return kChart1EastingOutOfRange;
  if (BoundsOutside(entry->bottom, entry->top, kMaxCellY)) return kChart1NorthingOutOfRange;
  entry->topLevel = TopLevel(entry->extent);
  return CellDistances(ChartGeneration::kFirst, entry->bottom, entry->top, height, entry->extent,
                       entry->topLevel, &entry->fullDistance, &entry->baseDistance);
}

ChartStatus ReadCellRecord(RecordContext* context, int32_t cellNumber, ChartImageRange image,
                           ChartCellEntry2* entry) {
  if (!context || !entry) return kChart2MissingArgument;
  // Inside the image the position becomes relative to its start: 1200 in an image from 1000
  // becomes 200. The caller's context is changed here, even if the tag then proves wrong.
  if (image.first <= context->position && context->position <= image.last) {
    context->source = kSourceMemoryImage;
    context->position -= image.first;
  } else {
    context->source = kSourceNew;
  }
  // A wrong tag returns before the entry is touched.
  if (ReadRecordHeader(*context) != kCellRecordTag) return kChart2NotACellRecord;
  entry->file = context->file;
  entry->cell = cellNumber;
  entry->topLevel = 0;
  // The reads follow the record's layout, each going on where the last one stopped, so their order
  // must not change.
  entry->word1 = ChartReadWord(*context);
  entry->word2 = ChartReadWord(*context);
  entry->left = static_cast<int32_t>(ChartReadLong(*context));
  entry->bottom = static_cast<int32_t>(ChartReadLong(*context));
  entry->right = static_cast<int32_t>(ChartReadLong(*context));
  entry->top = static_cast<int32_t>(ChartReadLong(*context));
  entry->word3 = ChartReadWord(*context);
  entry->word4 = ChartReadWord(*context);
  const int32_t storedWidth = static_cast<int32_t>(ChartReadLong(*context));
  const int32_t storedHeight = static_cast<int32_t>(ChartReadLong(*context));
  entry->word5 = ChartReadWord(*context);
  entry->word6 = ChartReadWord(*context);
  entry->position1 = ChartReadLong(*context);
  entry->position2 = ChartReadLong(*context);
  entry->position3 = ChartReadLong(*context);
  entry->position4 = ChartReadLong(*context);
  // Set before the checks, so a refused entry holds these two values unless CellDistances was
  // reached.
  entry->fullDistance = 6.0;
  entry->baseDistance = -12.0;
  entry->levelSpan = kCellLevelSpan;
  entry->shift = kCellShift;
  // The stored sizes stay in the entry if the check below refuses them; only accepted ones become
  // cell units.
  entry->width = storedWidth;
  entry->height = storedHeight;
  if (storedWidth < 1 || storedWidth >= kMaxStoredCellSize || storedHeight < 1 ||
      storedHeight >= kMaxStoredCellSize) {
    return kChart2CellUnusable;
  }
  // A stored 16 becomes 65536; the largest accepted size, 524287, still fits a signed 32-bit
  // value.
  entry->width = storedWidth << kCellShift;
  entry->height = storedHeight << kCellShift;
  if (BoundsOutside(entry->left, entry->right, kMaxChartX)) return kChart2EastingOutOfRange;
  if (BoundsOutside(entry->bottom, entry->top, kMaxCellY)) return kChart2NorthingOutOfRange;
  // The height alone sets the level here, while the width sets the stretch measured; the first
  // generation uses its smaller size for both.
  entry->topLevel = TopLevel(entry->height);
  return CellDistances(ChartGeneration::kSecond, entry->bottom, entry->top, entry->height,
                       entry->width, entry->topLevel, &entry->fullDistance, &entry->baseDistance);
}

ChartStatus CopyCellEntry(const ChartCellEntry* source, ChartCellEntry* destination) {
  if (!source || !destination) return kChart1MissingArgument;
  *destination = *source;
  return kChartOk;
}

ChartStatus CopyCellEntry(MapContext* destination, const ChartCellEntry* source) {
  if (!destination) return kChart1MissingArgument;
  // The destination is checked above because its cell's address is taken here; a missing source is
  // caught by the overload called.
  return CopyCellEntry(source, &destination->cell);
}

ChartStatus LoadCellEntry(MapContext2* destination, const ChartCellEntry2* source) {
  if (!destination || !source) return kChart2MissingArgument;
  destination->cell = *source;
  return kChartOk;
}

ChartStatus ClearCellCatalogue(CellCatalogue* table) {
  if (!table) return kChart1MissingArgument;
  table->count = 0;
  // Goes over all slots, whatever the count was.
  for (ChartCellEntry& e : table->entries) e = ChartCellEntry{};
  return kChartOk;
}

ChartStatus ClearCellCatalogue(CellCatalogue2* table) {
  if (!table) return kChart2MissingArgument;
  table->count = 0;
  // Each entry is rebuilt from zeros and the carried words put back, so a field added to the
  // struct is cleared without a change here.
  for (ChartCellEntry2& e : table->entries) {
    // The six carried words are the only fields a clear leaves.
    ChartCellEntry2 cleared{};
    cleared.word1 = e.word1;
    cleared.word2 = e.word2;
    cleared.word3 = e.word3;
    cleared.word4 = e.word4;
    cleared.word5 = e.word5;
    cleared.word6 = e.word6;
    e = cleared;
  }
  return kChartOk;
}

}  // namespace charts::kernel
