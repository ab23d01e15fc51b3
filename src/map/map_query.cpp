#include "map/map_query.h"

#include <cmath>

#include "kernel/numeric.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"

namespace map {

namespace {

std::atomic<bool> gSearchStop{false};

int32_t Quadrant(double dx, double dy) {
  if (dy <= 0) return dx >= 0 ? kQuadrantUpperRight : kQuadrantUpperLeft;
  return dx >= 0 ? kQuadrantLowerRight : kQuadrantLowerLeft;
}

// An offset table of the data area; false when the library has none there.
bool SeekTable(tStream& s, const tKY5Library& library, int32_t offset, tKy5OffsetTable& table) {
  if (offset == 0 || !Ky5Seek(s, int64_t{library.dataBase} + offset)) return false;
  ReadKy5OffsetTable(s, table);
  return !Ky5Failed(s);
}

}  // namespace

std::atomic<bool>& SearchStopFlag() {
  return gSearchStop;
}

int32_t SegmentPixelDistance(tPoint a, tPoint b, tPoint q, int32_t penWidth,
                             int32_t& quadrant) {
  const double half = penWidth / 2.0;
  const double ex = static_cast<double>(b.x) - a.x;
  const double ey = static_cast<double>(b.y) - a.y;
  const double px = static_cast<double>(q.x) - a.x;
  const double py = static_cast<double>(q.y) - a.y;
  const double lengthSquared = ex * ex + ey * ey;
  const double t = lengthSquared > 0 ? (px * ex + py * ey) / lengthSquared : -1;
  double squared;
  if (t >= 0 && t <= 1) {
    const double across = std::fabs(px * ey - py * ex) / std::sqrt(lengthSquared);
    const double d = std::fmax(0.0, across - half);
    squared = d * d;
    quadrant = Quadrant(a.x + t * ex - q.x, a.y + t * ey - q.y);
  } else {
    const tPoint end = t < 0 ? a : b;
    const double dx = std::fmax(0.0, std::fabs(static_cast<double>(q.x) - end.x) - half);
    const double dy = std::fmax(0.0, std::fabs(static_cast<double>(q.y) - end.y) - half);
    squared = dx * dx + dy * dy;
    quadrant = Quadrant(static_cast<double>(end.x) - q.x, static_cast<double>(end.y) - q.y);
  }
  return RoundToInt(squared);
}

void ReadFeatureNames(const tKY5Library& library, tStream& s, int32_t index, tString& name,
                      tNameIndexEntry& record) {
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
    if (Ky5Failed(s)) name.Clear();
  }
  tKy5OffsetTable records;
  if (SeekTable(s, library, d.nameIndexOffset, records) &&
      SeekKy5TableItem(s, records, link.nameIndexEntry)) {
    ReadNameIndexEntry(s, record);
    if (Ky5Failed(s)) record = tNameIndexEntry();
  }
}

}  // namespace map
