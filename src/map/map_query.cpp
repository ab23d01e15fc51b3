/*
 * Measures how far the query point lies from a drawn segment, and looks up names and area outlines
 * in a library's file. ReadFeatureNames goes from a name id through the link table to two further
 * tables, seeking before each read. CollectLinkedRings walks from the maps of the draw list
 * through blocks and directories down to single areas, which CollectEntryRings compares with the
 * item's link. The file readers share the position and failure state of one stream, so each step
 * checks for failure before its result is used. The two stop flags are only kept here and handed
 * out by reference.
 */
#include "map/map_query.h"

#include <cmath>

#include "kernel/numeric.h"
#include "map/ky5_library.h"
#include "map/ky5_format.h"
#include "map/ky5_stream.h"

namespace map {

namespace {

std::atomic<bool> gPointQueryStop{false};
std::atomic<bool> gMapSearchStop{false};

int32_t Quadrant(double dx, double dy) {
  // Ties go up and to the right: (-3, 0) is upper left, (0, 5) lower right and (0, 0) upper right.
  if (dy <= 0) return dx >= 0 ? kQuadrantUpperRight : kQuadrantUpperLeft;
  return dx >= 0 ? kQuadrantLowerRight : kQuadrantLowerLeft;
}

// An offset table of the data area; false when the library has none there.
bool SeekTable(tStream& s, const tKY5Library& library, int32_t offset, tKy5OffsetTable& table) {
  // Offsets count from the library's data base, and zero marks a table the library does not have.
  if (offset == 0 || !Ky5Seek(s, int64_t{library.dataBase} + offset)) return false;
  ReadKy5OffsetTable(s, table);
  return !Ky5Failed(s);
}

// The areas of one directory entry, those linked to the item's record
// appended to its rings.
void CollectEntryRings(tStream& s, const tFeatureDefinition& definition, int64_t start,
                       int64_t end, tAirportItem& item) {
  if (!Ky5Seek(s, start)) return;
  while (Ky5Position(s) < end) {
    const int64_t before = Ky5Position(s);
    tAreaFeature area;
    const bool read = ReadAreaInstance(s, definition, end, area);
    // A record that takes no bytes would never end the entry.
    if (Ky5Failed(s) || Ky5Position(s) <= before) return;
    // Both halves of the link must agree. An area that could not be used, without the stream
    // failing, is passed over and the walk goes on.
    if (read && area.link.first == item.link[0] && area.link.second == item.link[1]) {
      item.rings.Append(area.rings);
    }
  }
}

}  // namespace

std::atomic<bool>& PointQueryStopFlag() {
  return gPointQueryStop;
}

std::atomic<bool>& MapSearchStopFlag() {
  return gMapSearchStop;
}

int32_t SegmentPixelDistance(tPoint a, tPoint b, tPoint q, int32_t penWidth,
                             int32_t& quadrant) {
  const double half = penWidth / 2.0;
  const double ex = static_cast<double>(b.x) - a.x;
  const double ey = static_cast<double>(b.y) - a.y;
  const double px = static_cast<double>(q.x) - a.x;
  const double py = static_cast<double>(q.y) - a.y;
  const double lengthSquared = ex * ex + ey * ey;
  // t is the foot of the perpendicular from q, as a fraction of the way from a to b. A segment of
  // no length gets -1, which avoids dividing by zero and sends it to the end-point case with a.
  const double t = lengthSquared > 0 ? (px * ex + py * ey) / lengthSquared : -1;
  double squared;
  if (t >= 0 && t <= 1) {
    // For a (0, 0), b (10, 0), q (4, 5) and a pen of 4, t is 0.4 and the distance across is 5;
    // less half the pen that is 3, so the result is 9.
    const double across = std::fabs(px * ey - py * ex) / std::sqrt(lengthSquared);
    const double d = std::fmax(0.0, across - half);
    squared = d * d;
    // The quadrant is taken from the centre line, not the pen's edge, so it keeps its meaning when
    // the distance is 0.
    quadrant = Quadrant(a.x + t * ex - q.x, a.y + t * ey - q.y);
  } else {
    const tPoint end = t < 0 ? a : b;
    // With the same segment and pen, q (13, 4) has t 1.3 and is measured from b: 3 - 2 = 1 and 4 -
    // 2 = 2 give 1 + 4 = 5.
    const double dx = std::fmax(0.0, std::fabs(static_cast<double>(q.x) - end.x) - half);
    const double dy = std::fmax(0.0, std::fabs(static_cast<double>(q.y) - end.y) - half);
    squared = dx * dx + dy * dy;
    quadrant = Quadrant(static_cast<double>(end.x) - q.x, static_cast<double>(end.y) - q.y);
  }
  return RoundToInt(squared);
}

void ReadFeatureNames(const tKY5Library& library, tStream& s, int32_t index, tString& name,
                      tNameIndexEntry& record) {
  // Both outputs are emptied first, so no early return below can leave the caller with the names
  // of an earlier feature.
  name.Clear();
  record = tNameIndexEntry();
  const tKy5Description& d = library.description;
  if (index < 0 || d.nameLinksOffset == 0) return;
  if (!Ky5Seek(s, int64_t{library.dataBase} + d.nameLinksOffset)) return;
  tKy5RecordRun links;
  ReadKy5NameLinks(s, links);
  if (Ky5Failed(s) || index >= links.count || !Ky5Seek(s, links.Position(index))) return;
  tKy5NameLink link;
  ReadKy5NameLink(s, link);
  if (Ky5Failed(s)) return;
  tKy5OffsetTable texts;
  if (SeekTable(s, library, d.nameTextOffset, texts) &&
      SeekKy5TableItem(s, texts, link.nameText)) {
    ReadKy5String(s, name);
    // A text that broke off is dropped whole rather than returned in part.
    if (Ky5Failed(s)) name.Clear();
  }
  tKy5OffsetTable records;
  // The record is looked up on its own through a new seek, so a feature without a name text can
  // still get its locality.
  if (SeekTable(s, library, d.nameIndexOffset, records) &&
      SeekKy5TableItem(s, records, link.nameIndexEntry)) {
    ReadNameIndexEntry(s, record);
    if (Ky5Failed(s)) record = tNameIndexEntry();
  }
}

void CollectLinkedRings(tKY5Library& library, std::span<const tMapDrawEntry> maps,
                        tMapLibraryFiles& files, tAirportItem& item) {
  if (item.definition < 0 || item.definition >= library.definitionCount) return;
  const tKy5DefinitionRef definition = library.GetFeatureDefinition(item.definition);
  // The type number and the area part are both checked, because the definition is later used to
  // read area records.
  if (!definition || definition->type != static_cast<uint16_t>(tFeatureType::kArea) ||
      !definition->Area()) {
    return;
  }
  for (const tMapDrawEntry& entry : maps) {
    // Link numbers name records of one library only.
    if (entry.library != item.library || entry.mapIndex < 0 ||
        entry.mapIndex >= library.mapIndexCount) {
      continue;
    }
    const tMapIndexEntry& map = library.mapIndex[entry.mapIndex];
    tStream* s = files.Open(library);
    if (!s) continue;
    s->SetVersion(library.header.version);
    tBlockArray grid;
    if (Ky5Seek(*s, map.blockGridOffset)) ReadBlockArray(*s, grid);
    for (int32_t k = 0; k < grid.count && !Ky5Failed(*s); ++k) {
      // Empty blocks are passed over before any seek.
      if (grid.blocks[k].length == 0 || !Ky5Seek(*s, grid.BlockStart(k))) continue;
      tBlockDirectory directory;
      ReadBlockDirectory(*s, directory, grid.BlockEnd(k));
      for (int32_t i = 0; i < directory.entries.Count() && !Ky5Failed(*s); ++i) {
        const tBlockDirectoryEntry& e = directory.entries[i];
        if (e.definition != item.definition) continue;
        // Entry offsets count from the directory's data start, not from the start of the block or
        // file: an entry with offset 40 and length 100 covers bytes 40 to 139 from there.
        const int64_t start = directory.dataStart + e.offset;
        CollectEntryRings(*s, *definition, start, start + e.length, item);
      }
    }
    item.ringUnit = map.unit;
    // Nothing between the open and this line returns from the function, so each opened stream is
    // closed; an early exit added above must close it too.
    files.Close(s);
  }
}

}  // namespace map
