// The map searches without a screen: an item found again by its name at its
// position, the points of a category in widening circles, and the street
// line nearest a position. They walk the libraries' block grids themselves
// and test points through the query's point routine.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "kernel/numeric.h"
#include "map/ky5_format.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/map_points.h"
#include "map/map_query.h"
#include "map/map_search.h"

namespace map {

namespace {

// A map index entry that is searched.
constexpr uint8_t kSearchedMap = 0x1;
// Maps of street data (the nearest-line search's).
constexpr uint8_t kStreetSource = 2;
// Definition flag byte: lines the nearest-line search measures.
constexpr uint8_t kMeasuredLines = 0x4;
constexpr int32_t kLineReferenceField = 0x2;
constexpr int32_t kLineListField = 0x4;
// Nesting of sub-block grids followed at most (old files nest them without
// a bound of their own).
constexpr int32_t kMostSearchDepth = 8;
constexpr int32_t kSearchWidth = 181, kSearchHeight = 241;
// The empty box of the first sweep.
constexpr tMercatorRect kEmptyBox = {{1073741823, 19970325}, {1073741823, 19970325}};

// Edges count as inside, so a point on the border shared by two blocks is looked for in both.
bool Contains(const tMercatorRect& r, const tMercatorPos& p) {
  return p.northing >= r.first.northing && p.northing <= r.second.northing &&
         p.easting >= r.first.easting && p.easting <= r.second.easting;
}

// Rectangles that merely touch overlap as well; a block along the edge of a box is therefore read
// rather than missed.
bool Overlaps(const tMercatorRect& a, const tMercatorRect& b) {
  return a.first.northing <= b.second.northing && b.first.northing <= a.second.northing &&
         a.first.easting <= b.second.easting && b.first.easting <= a.second.easting;
}

bool Inside(const tMercatorRect& inner, const tMercatorRect& outer) {
  return inner.first.northing >= outer.first.northing &&
         inner.second.northing <= outer.second.northing &&
         inner.first.easting >= outer.first.easting && inner.second.easting <= outer.second.easting;
}

// Saturates instead of wrapping round: 3000000000 becomes 2147483647, so a rectangle that runs off
// the number range keeps its corners in order.
int32_t Clamped(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Block k of the grid as a world rectangle (row by row from the origin).
tMercatorRect BlockRect(const tBlockArray& grid, int32_t k) {
  // With 4 columns, block 6 lies in row 1, column 2. The division relies on ReadGrid having
  // refused a grid of zero columns.
  const int64_t row = k / grid.columns, column = k % grid.columns;
  const int64_t north = grid.origin.northing + row * grid.height;
  const int64_t east = grid.origin.easting + column * grid.width;
  return {{Clamped(north), Clamped(east)},
          {Clamped(north + grid.height), Clamped(east + grid.width)}};
}

// The 64-bit offsets make the sums 64-bit too, so a position near the limits is clamped and does
// not overflow.
tMercatorRect Box(const tMercatorPos& p, int64_t dn, int64_t de) {
  return {{Clamped(p.northing - dn), Clamped(p.easting - de)},
          {Clamped(p.northing + dn), Clamped(p.easting + de)}};
}

// Reads the grid at the stream's position; false when it holds no blocks.
bool ReadGrid(tStream& s, tBlockArray& grid) {
  ReadBlockArray(s, grid);
  // The walks index blocks up to count and BlockRect divides by columns, so both are settled here,
  // before a grid is used.
  return !Ky5Failed(s) && grid.count > 0 && grid.columns > 0 && grid.blocks.Count() >= grid.count;
}

// Declared ahead because the two functions call each other: a grid reads directories, and a
// directory entry may open a further grid one level deeper.
void QueryGrid(tMapRenderer& r, tKY5Library& library, int16_t libraryIndex, tStream& s,
               uint8_t mapFlags, tPointFeatureHooks& hooks, int32_t depth);

// The point entries of one block directory, and its sub-block grids.
void QueryDirectory(tMapRenderer& r, tKY5Library& library, int16_t libraryIndex, tStream& s,
                    uint8_t mapFlags, tPointFeatureHooks& hooks, int32_t depth,
                    const tBlockDirectory& directory, bool metBefore) {
  tMapDatabase& db = r.Database();
  // A library without enable flags leaves this null. Its flags then read as 0, which no category
  // search accepts, while a search by position does not look at them.
  const tKy5Array<uint8_t>* enable =
      libraryIndex < db.enableFlags.Count() ? db.enableFlags.At(libraryIndex) : nullptr;
  for (int32_t i = 0; i < directory.entries.Count() && !r.queryFound; ++i) {
    const tBlockDirectoryEntry& e = directory.entries[i];
    const tKy5DefinitionRef def = library.GetFeatureDefinition(e.definition);
    if (!def.Get()) continue;
    // Entry offsets count from the directory's data start. Each entry is sought by its absolute
    // place, so it does not matter where the entry before, or a nested grid, left the stream.
    const int64_t start = directory.dataStart + e.offset;
    const int64_t end = start + e.length;
    const auto type = static_cast<tFeatureType>(def->type);
    if (type == tFeatureType::kSubBlock) {
      // Sub-block grids are followed even when this block met the previous box, since their
      // smaller blocks are compared with that box one by one.
      if (Ky5Seek(s, start)) QueryGrid(r, library, libraryIndex, s, mapFlags, hooks, depth + 1);
    } else if (type == tFeatureType::kPoint && !(r.categorySearch && metBefore)) {
      // Reached in a category search only for blocks clear of the previous box, which keeps a
      // wider sweep from offering the points of a block met before. The definition number comes
      // from the file and is checked against both ends of the flag array.
      const uint8_t flags = enable && e.definition >= 0 && e.definition < enable->Count()
                                ? (*enable)[e.definition]
                                : 0;
      // Stays true for a search by position: there every point definition goes to the point
      // routine, whatever its category.
      bool wanted = true;
      if (r.categorySearch) {
        // Linked-hidden definitions are left out only while no minor category is given; naming
        // their minor category brings them in.
        wanted = (flags & kEnableSearchable) &&
                 !(r.minorCategory.IsEmpty() && (flags & kEnableLinkedHidden)) &&
                 def->major == r.majorCategory &&
                 (r.minorCategory.IsEmpty() || def->minor == r.minorCategory);
      }
      if (wanted && Ky5Seek(s, start)) {
        r.featureLibrary = &library;
        r.libraryIndex = libraryIndex;
        r.featureMapFlags = mapFlags;
        QueryPointFeatures(r, s, *def, e.definition, end, hooks);
      }
    }
    // A stop request borrows queryFound, which ends the loops here, in QueryGrid and in SearchMaps
    // alike. It leaves found alone, so stopping does not pass for a hit.
    if (r.categorySearch && MapSearchStopFlag().load(std::memory_order_acquire)) r.queryFound = true;
  }
}

void QueryGrid(tMapRenderer& r, tKY5Library& library, int16_t libraryIndex, tStream& s,
               uint8_t mapFlags, tPointFeatureHooks& hooks, int32_t depth) {
  // The outermost grid has depth 0, so grids at depths 0 to 8 are read and one at depth 9 is
  // dropped.
  if (depth > kMostSearchDepth) return;
  tBlockArray grid;
  if (!ReadGrid(s, grid)) return;
  for (int32_t k = 0; k < grid.count && !r.queryFound; ++k) {
    // An empty block still takes its place in the numbering, so the rectangles of the blocks after
    // it stay right.
    if (grid.blocks[k].length == 0) continue;
    const tMercatorRect rect = BlockRect(grid, k);
    bool metBefore = false;
    if (r.categorySearch) {
      // A block wholly within the previous box is dropped with everything nested in it. One that
      // only overlaps that box is still opened for its sub-block grids, and metBefore holds back
      // its own points.
      if (!r.view.RectInViewWrapped(rect) || Inside(rect, r.previousBox)) continue;
      metBefore = Overlaps(rect, r.previousBox);
    } else if (!Contains(rect, r.queryWorld)) {
      continue;
    }
    if (!Ky5Seek(s, grid.BlockStart(k))) continue;
    tBlockDirectory directory;
    ReadBlockDirectory(s, directory, grid.BlockEnd(k));
    if (Ky5Failed(s)) continue;
    QueryDirectory(r, library, libraryIndex, s, mapFlags, hooks, depth, directory, metBefore);
  }
}

// ---- nearest line ---------------------------------------------------------------------

struct tNearest {
  tMercatorPos point;
  tMercatorRect box;
  // The distance to beat. It starts at the search radius, so a line farther away than that is not
  // a hit.
  int64_t best = 0;
  bool found = false;
  // Stays -1 until a line is found.
  int16_t library = -1;
  // Name ids of the best line so far; empty when that line carries neither a reference nor a list.
  tKy5Array<int32_t> ids;
};

// The distance the nearest-line search measures from p to the segment.
int64_t LineDistance(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t px, int64_t py) {
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const bool betweenY = (py >= std::min(y1, y2) && py <= std::max(y1, y2));
  const bool betweenX = (px >= std::min(x1, x2) && px <= std::max(x1, x2));
  if (std::llabs(dx) < std::llabs(dy) && betweenY) {
    // A steep segment is measured along the easting at the point's northing. From (0,0) to
    // (10,100) with the point at (20,50), the line is at 5 there and the distance is 15. dy cannot
    // be 0 here, being larger in size than dx.
    return std::llabs(px - x1 - (py - y1) * dx / dy);
  }
  // The test of dx keeps a segment of zero length, which passes the comparison with dy, from
  // dividing by zero.
  if (std::llabs(dx) >= std::llabs(dy) && dx != 0 && betweenX) {
    return std::llabs(py - y1 - (px - x1) * dy / dx);
  }
  // Beside neither span, the largest coordinate difference to either end counts: for (0,0) to
  // (100,10) and the point (130,20) that is 130.
  return std::max(
      {std::llabs(py - y1), std::llabs(py - y2), std::llabs(px - x2), std::llabs(px - x1)});
}

void MeasureLines(tNearest& n, tStream& s, const tFeatureDefinition& def, int16_t libraryIndex,
                  int64_t end) {
  const tLineFeature* prototype = def.Line();
  if (!prototype) return;
  tKy5Bound bound(s, end);
  while (Ky5Position(s) < bound.End() && !Ky5Failed(s)) {
    // Every record starts from a fresh copy of the definition's line, so values read for one line
    // do not carry over to the next.
    tLineFeature work = *prototype;
    tLineInstanceReader reader(s, work);
    if (!reader.ReadHead()) break;
    // A unit of zero or less counts as 1. Vertices after the first are offsets in this unit, added
    // up in 64 bits.
    const int64_t unit = work.shape.unit > 0 ? work.shape.unit : 1;
    int64_t x = reader.FirstPoint().easting * unit, y = reader.FirstPoint().northing * unit;
    bool hit = false, broken = false;
    tShapeVertex v;
    while (reader.NextPoint(v)) {
      // A zero offset marks a gap. For A, gap, B, C the stretch from A to B only moves the
      // position, and measuring resumes with B to C.
      if (v.position.easting == 0 && v.position.northing == 0) {
        broken = true;
        continue;
      }
      const int64_t nx = x + v.position.easting * unit, ny = y + v.position.northing * unit;
      if (!broken) {
        const int64_t d = LineDistance(x, y, nx, ny, n.point.easting, n.point.northing);
        // Equality counts, so a line exactly at the radius is a hit, and of two equally near lines
        // the later one wins.
        if (d <= n.best) {
          n.best = d;
          hit = true;
        }
      }
      broken = false;
      x = nx;
      y = ny;
    }
    // The tail is read for lines that missed too, because the next record begins behind it.
    if (!reader.ReadTail()) break;
    if (!hit) continue;
    n.found = true;
    n.library = libraryIndex;
    // Cleared first, so a winner without ids does not inherit those of the line it replaces.
    n.ids.Reset();
    const int32_t fields = work.InstanceFields() | work.readMask;
    if (fields & kLineReferenceField) {
      // The reference goes before the list when both are present. If the allocation fails, the ids
      // stay empty though the line still counts as found.
      if (n.ids.Allocate(1)) n.ids[0] = work.first;
    } else if ((fields & kLineListField) && work.list.Count() > 0) {
      if (n.ids.Allocate(work.list.Count())) {
        for (int32_t i = 0; i < work.list.Count(); ++i) n.ids[i] = work.list[i];
      }
    }
  }
  bound.Finish();
}

void NearestInGrid(tNearest& n, tKY5Library& library, int16_t libraryIndex, tStream& s,
                   int32_t depth) {
  if (depth > kMostSearchDepth) return;
  tBlockArray grid;
  if (!ReadGrid(s, grid)) return;
  for (int32_t k = 0; k < grid.count; ++k) {
    // The box keeps its first size while best shrinks, and there is no early end, since a later
    // block may hold a nearer line.
    if (grid.blocks[k].length == 0 || !Overlaps(BlockRect(grid, k), n.box)) continue;
    if (!Ky5Seek(s, grid.BlockStart(k))) continue;
    tBlockDirectory directory;
    ReadBlockDirectory(s, directory, grid.BlockEnd(k));
    if (Ky5Failed(s)) continue;
    for (int32_t i = 0; i < directory.entries.Count(); ++i) {
      const tBlockDirectoryEntry& e = directory.entries[i];
      const tKy5DefinitionRef def = library.GetFeatureDefinition(e.definition);
      // The flag is asked of sub-block definitions as well, so a nested grid is entered only if
      // its own definition carries it.
      if (!def.Get() || !(def->flagsB & kMeasuredLines)) continue;
      const int64_t start = directory.dataStart + e.offset;
      if (!Ky5Seek(s, start)) continue;
      if (def->type == static_cast<uint16_t>(tFeatureType::kLine)) {
        MeasureLines(n, s, *def, libraryIndex, start + e.length);
      } else if (def->type == static_cast<uint16_t>(tFeatureType::kSubBlock)) {
        NearestInGrid(n, library, libraryIndex, s, depth + 1);
      }
    }
  }
}

}  // namespace

void SearchMaps(tMapRenderer& r) {
  tPointFeatureHooks unbound;
  tPointFeatureHooks& hooks = r.searchHooks ? *r.searchHooks : unbound;
  // The search replaces the renderer's view, so it is put back at the end; the loops have no
  // return that would skip this.
  const tMapView saved = r.view;
  r.view.Setup(r.searchBox.first, r.searchBox.second, {kSearchWidth, kSearchHeight}, 0,
               r.queryWorld);
  tMapDatabase& db = r.Database();
  // The same test is put to the library's extent and then to each map's, so files are opened only
  // for maps that can matter.
  auto wanted = [&](const tMercatorRect& rect) {
    return r.categorySearch ? r.view.RectInViewWrapped(rect) : Contains(rect, r.queryWorld);
  };
  for (int16_t l = 0; l < db.libraryCount && !r.queryFound; ++l) {
    const tKy5LibraryRef lib = db.Library(l);
    if (!lib.Get() || !wanted({lib->description.corner1, lib->description.corner2})) continue;
    for (int32_t m = 0; m < lib->mapIndex.Count() && !r.queryFound; ++m) {
      const tMapIndexEntry& e = lib->mapIndex[m];
      if (!(e.flags & kSearchedMap) || !wanted({e.corner1, e.corner2})) continue;
      tStream* s = r.Files().Open(*lib);
      if (!s) continue;
      s->SetVersion(lib->header.version);
      // Taken in 64 bits because two corners may lie further apart than 32 bits hold: -1500000000
      // to 1500000000 gives 3000000000, and such a map is passed over.
      const int64_t extent = int64_t{e.corner2.northing} - e.corner1.northing;
      if (extent > 0 && extent <= INT32_MAX &&
          r.transform.Set(r.view, static_cast<int32_t>(extent), e.unit) &&
          Ky5Seek(*s, e.blockGridOffset)) {
        QueryBlockGrid(r, *lib, l, *s, e.flags, hooks);
      }
      // Reached whether or not the map was searched, so each opened stream is closed before the
      // next map.
      r.Files().Close(s);
    }
  }
  r.view = saved;
}

void QueryBlockGrid(tMapRenderer& r, tKY5Library& library, int16_t libraryIndex, tStream& s,
                    uint8_t mapFlags, tPointFeatureHooks& hooks) {
  // The stream must already stand at the grid, and in a category search the view and previousBox
  // must be set.
  QueryGrid(r, library, libraryIndex, s, mapFlags, hooks, 0);
}

bool FindItemByNameAt(tMapRenderer& r, const tMercatorPos& point, const tString& name,
                      tHandle& item) {
  r.queryMode = true;
  r.categorySearch = false;
  // Both are cleared, as a queryFound left from an earlier search would end the walk before its
  // first library.
  r.found = r.queryFound = false;
  r.current = tHandle();
  r.nameAtPosition = true;
  r.queryWorld = point;
  r.wantedName = name;
  // The box only shapes the temporary view; libraries, maps and blocks are chosen by whether they
  // contain the point itself.
  r.searchBox = Box(point, 500, 500);
  SearchMaps(r);
  r.nameAtPosition = false;
  r.queryMode = false;
  item = r.found ? r.current : tHandle();
  return r.found;
}

void SearchAround(tMapRenderer& r, const tGeoPos& position, const tMercatorPos& point,
                  const tString& major, const tString& minor, const tString& wantedName,
                  int32_t nameFilter, double (*collector)(void*, const tHandle&), void* context,
                  double upper) {
  r.queryMode = true;
  r.categorySearch = true;
  r.nameAtPosition = false;
  r.found = r.queryFound = false;
  r.nameFilter = nameFilter;
  r.wantedName = wantedName;
  r.majorCategory = major;
  r.minorCategory = minor;
  r.queryWorld = point;
  r.collector = collector;
  r.collectorContext = context;
  // Looked at again after each sweep, so a limit lowered while points are collected ends the
  // widening.
  r.searchLimit = kMostSearchRadius;
  r.previousBox = kEmptyBox;
  // Half the first radius, as the loop doubles before it searches. Sweep 17 reaches 19660.8 and
  // sweep 18 is cut to the widest radius, which ends the loop at the latest.
  double radius = 0.15;
  do {
    radius = std::min(2 * radius, kMostSearchRadius);
    tGeoPos east = position;
    // Mercator units per mile change with latitude, so the half side of the box is measured at the
    // position itself, from a point one radius due east.
    ProjectGeo(east, radius, M_PI / 2);
    tMercatorPos projected = GeoToMercator(east);
    int64_t c = int64_t{projected.easting} - point.easting;
    // The eastern point may lie past the seam of the world. From 10 units before it to 20 beyond,
    // the difference is 30 - kWorldWidth, and adding the width gives 30.
    if (c < 0) c += kWorldWidth;
    tMercatorRect box = Box(point, c, c);
    WrapMercatorX(box.first);
    WrapMercatorX(box.second);
    r.searchBox = box;
    r.queryFound = false;
    SearchMaps(r);
    // Set only after the sweep; set earlier, the sweep would take its own blocks for ones already
    // met.
    r.previousBox = box;
  } while (!MapSearchStopFlag().load(std::memory_order_acquire) && radius < r.searchLimit &&
           radius < upper);
  r.categorySearch = false;
  r.queryMode = false;
}

bool FindNearestLine(tMapRenderer& r, const tMercatorPos& point, int32_t radius, int16_t& library,
                     tKy5Array<int32_t>& ids) {
  tNearest n;
  n.point = point;
  n.box = Box(point, radius, radius);
  // Together with the box this holds the search to the radius: the box picks the blocks, best
  // judges the lines in them.
  n.best = radius;
  tMapDatabase& db = r.Database();
  // A backup base map that a full base map stands in for is not searched: its
  // copy of a road would tie with the full map's and, coming later, win, and
  // the searches that take the result refuse that library.
  const bool skipBackup = db.FullBaseMapLoaded();
  for (int16_t l = 0; l < db.libraryCount; ++l) {
    const tKy5LibraryRef lib = db.Library(l);
    if (!lib.Get() || lib->header.version < 3 || (lib->isBackground && skipBackup) ||
        !Overlaps({lib->description.corner1, lib->description.corner2}, n.box)) {
      continue;
    }
    for (int32_t m = 0; m < lib->mapIndex.Count(); ++m) {
      const tMapIndexEntry& e = lib->mapIndex[m];
      if (!(e.flags & kSearchedMap) || e.source != kStreetSource ||
          !Overlaps({e.corner1, e.corner2}, n.box)) {
        continue;
      }
      tStream* s = r.Files().Open(*lib);
      if (!s) continue;
      s->SetVersion(lib->header.version);
      if (Ky5Seek(*s, e.blockGridOffset)) NearestInGrid(n, *lib, l, *s, 0);
      r.Files().Close(s);
    }
  }
  // With no line found this hands back -1 and an empty id list, replacing whatever the caller had
  // there.
  library = n.library;
  ids = n.ids;
  return n.found;
}

}  // namespace map
