/*
 * Watches for airspaces around and ahead of a moving position, raises their alarms and lists them
 * for display. The task waits, reads the navigation data and, when something changed, runs a pass
 * that tests each airspace boundary edge in the map blocks it selects. The raw hits are then
 * sorted into near, ahead and inside lists, and each list is compared with what the previous pass
 * announced, so that an airspace is not announced again on each pass. The row builder reads the
 * same three lists under a guard on the database's busy object, which the pass holds idle while it
 * changes them.
 */
#include "search/airspace_alerts.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "kernel/alarms.h"
#include "kernel/numeric.h"
#include "kernel/static_object.h"
#include "kernel/task.h"
#include "kernel/tests_service.h"
#include "map/ky5_features.h"
#include "map/ky5_format.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/map_database.h"
#include "map/map_view.h"
#include "navigation/event_generator.h"
#include "navigation/nav_leg.h"
#include "navigation/segment.h"
#include "positioning/coord_settings.h"
#include "search/data_search_client.h"
#include "storage/file_handle.h"
#include "ui/framework/page_manager.h"

namespace search {

namespace {

// Area link kinds of an airspace boundary.
constexpr uint8_t kAirspaceLinkKind = 7;
constexpr uint8_t kSecondAirspaceLinkKind = 8;
// Map index flags of a map searched for airspaces: drawn and fixed scale.
constexpr uint8_t kAirspaceMapFlags = map::kMapDrawable | map::kMapFixedScale;

// Serves each search that was given no neighbours of its own.
tAirspaceNeighbours gLiveNeighbours;

// Great-circle distance in nautical miles from the position to a point.
double DistanceNm(const tGeoPos& from, const tMercatorPos& to) {
  navigation::tNavLeg leg;
  leg.position = from;
  leg.SetDestination(MercatorToGeo(to));
  leg.PrepareTrig();
  leg.ComputeDistance();
  return leg.distance;
}

// Differences in 32 bits, as the boundaries' coordinates wrap.
int32_t Difference(int32_t a, int32_t b) {
  // Going through unsigned makes an overflow wrap instead of being undefined: 2147483647 minus
  // -2147483648 gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Keeps the crossing products in single precision. A product of two 32-bit differences stays far
// below the float range, but values above 16777216 may lose their last digits.
float F(int32_t v) {
  return static_cast<float>(v);
}

// A stored vertex (or step) times the feature's scale, in 32 bits.
tMercatorPos Scaled(const tMercatorPos& v, int64_t scale) {
  // The product is formed in 64 bits and its low 32 bits are kept, so a large coordinate wraps. A
  // step of 3 with scale 100 becomes 300.
  return {static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v.northing * scale))),
          static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v.easting * scale)))};
}

// All four edges count as inside, so a point on the border of two cells is held by both.
bool Contains(const tMercatorRect& r, const tMercatorPos& p) {
  return p.northing >= r.first.northing && p.northing <= r.second.northing &&
         p.easting >= r.first.easting && p.easting <= r.second.easting;
}

// Removes entry i of a hit list; the following entries close up.
void RemoveHit(tAirspaceHitList& list, int32_t i) {
  // Shifting keeps the order by distance. A caller walking forward must look at slot i again
  // afterwards, as the next entry now stands there.
  for (int32_t k = i + 1; k < list.count; ++k) list.hits[k - 1] = list.hits[k];
  --list.count;
}

bool AnySame(const tAirspaceHitList& list, const tAirspaceHit& hit) {
  for (int32_t k = 0; k < list.count; ++k) {
    if (list.hits[k].SameAirspace(hit)) return true;
  }
  return false;
}

// Moves the entries before slot `from` that are not nearer than distance
// one place on, so that an entry at that distance stands before its equals;
// answers the slot left free for it.
int32_t OpenSlotFor(tAirspaceHit* list, int32_t from, float distance) {
  // Slot `from` is overwritten as soon as anything moves, so its entry must be copied or
  // expendable. With 2, 5, 5, 9 in the list and a distance of 5 entering from slot 4, the last
  // three move up and slot 1 is answered.
  int32_t at = from;
  while (at > 0 && !(list[at - 1].nearest < distance)) {
    list[at] = list[at - 1];
    --at;
  }
  return at;
}

}  // namespace

// ---- the lists ---------------------------------------------------------------------

int32_t tAirspaceAlertList::Find(const tAirspaceId& id) const {
  for (int32_t i = 0; i < count; ++i) {
    if (ids[i] == id) return i;
  }
  return -1;
}

// Folds a boundary point into the entry of its airspace, or enters a new airspace. The list stays
// sorted by nearest distance, at most capacity entries long; when it is full, a newcomer must be
// nearer than the last entry, which it pushes out. Distances may be in any unit as long as one
// list keeps to one: the scan uses squared map units for near_ and nautical miles for ahead_.
void AddAirspaceHit(tAirspaceHit* list, int32_t& count, int32_t capacity, int16_t library,
                    const tAirspaceId& id, float distance, const tMercatorPos& point) {
  for (int32_t i = 0; i < count; ++i) {
    tAirspaceHit& h = list[i];
    if (h.library != library || !(h.id == id)) continue;
    // Counted for each point, nearer or not: Pass reads the parity of this count in the ahead
    // list.
    ++h.hitCount;
    if (distance > h.farthest) {
      h.farthest = distance;
      h.farthestPos = point;
    }
    if (distance < h.nearest) {
      h.nearest = distance;
      h.nearestPos = point;
      // The lowered entry moves up before the entries no nearer than it: the
      // trim after a pass stops at the first near-enough entry from the end,
      // and the blocks come in any order.
      const tAirspaceHit lowered = h;
      // The copy is needed because h refers to slot i, which OpenSlotFor overwrites. With 2, 5, 9
      // and the last lowered to 3, the list becomes 2, 3, 5.
      list[OpenSlotFor(list, i, distance)] = lowered;
    }
    return;
  }
  if (count >= capacity && !(distance < list[capacity - 1].nearest)) return;
  // A full list keeps its count, so the slot opened from count - 1 is that of the farthest entry,
  // which is lost.
  if (count < capacity) ++count;
  tAirspaceHit& h = list[OpenSlotFor(list, count - 1, distance)];
  h.library = library;
  h.id = id;
  h.inside = 0;
  h.hitCount = 1;
  h.nearest = h.farthest = distance;
  h.nearestPos = h.farthestPos = point;
}

// Solves a + t(b - a) = c + u(d - c) with cross products; the lines cross within both segments
// when t and u each lie in 0..1. The point is computed along a-b. For a = (0,0), b = (10,10), c =
// (0,10), d = (10,0), den is 200 and nt and nu are 100, so t is 0.5 and the answer is (5,5).
bool IntersectSegments(const tMercatorPos& a, const tMercatorPos& b, const tMercatorPos& c,
                       const tMercatorPos& d, tMercatorPos& out) {
  auto apart = [](int32_t a1, int32_t a2, int32_t c1, int32_t c2) {
    return (a1 < c1 && a1 < c2 && a2 < c1 && a2 < c2) || (a1 > c1 && a1 > c2 && a2 > c1 && a2 > c2);
  };
  // Cheap rejection when the bounding boxes do not meet. Boxes that only touch go on to the full
  // test. The parallel case below also relies on this, since it makes no overlap test of its own.
  if (apart(a.northing, b.northing, c.northing, d.northing) ||
      apart(a.easting, b.easting, c.easting, d.easting)) {
    return false;
  }
  // x: the first coordinate (northing), y: the second (easting).
  const int32_t dcx = Difference(d.northing, c.northing), dcy = Difference(d.easting, c.easting);
  const int32_t bax = Difference(b.northing, a.northing), bay = Difference(b.easting, a.easting);
  const int32_t acx = Difference(a.northing, c.northing), acy = Difference(a.easting, c.easting);
  float den = F(dcx) * F(bay) - F(dcy) * F(bax);
  float nt = F(dcy) * F(acx) - F(dcx) * F(acy);
  float nu = F(bay) * F(acx) - F(acy) * F(bax);
  // Both segments lie on one line, or one of them has no length and the products vanish. That
  // counts as a crossing, with an end of a-b standing for the shared stretch.
  if (den == 0.0f && nt == 0.0f) {
    out = a.northing < c.northing && a.northing < b.northing ? b : a;
    return true;
  }
  // With a positive denominator the range of t and u can be tested as 0..den, before any division.
  if (den < 0.0f) {
    den = -den;
    nt = -nt;
    nu = -nu;
  }
  if (den == 0.0f || nt < 0.0f || nt > den || nu < 0.0f || nu > den) return false;
  const float t = nt / den;
  out.northing = RoundToInt(a.northing + static_cast<double>(t) * bax);
  out.easting = RoundToInt(a.easting + static_cast<double>(t) * bay);
  return true;
}

// ---- neighbours --------------------------------------------------------------------

void tAirspaceNeighbours::GetPart(int16_t library, const tAirspaceId& id, tAirspacePart& out) {
  // The record reference ends with this call; the caller keeps only the part. AppendRows fetches
  // its parts directly because it needs the record too.
  map::tAirportRecordRef record;
  GetAirspacePart(library, id.record, id.part, record, out);
}

tString tAirspaceNeighbours::Name(int16_t library, const tAirspacePart& part) {
  return GetAirspaceName(library, part);
}

void tAirspaceNeighbours::RaiseAlarm(int32_t kind, const tString& text) {
  kernel::RaiseAlarmWithText(kind, text);
}

void tAirspaceNeighbours::ClearAlarm(int32_t kind) {
  kernel::tAlarmsClient().ClearAlarm(kind);
}

// ---- the search --------------------------------------------------------------------

void tAirspaceSearch::SetNeighbours(tAirspaceNeighbours* neighbours) {
  // The pointer is kept, not owned, so the object must outlive its use here. Null goes back to the
  // live neighbours.
  neighbours_ = neighbours;
}

tAirspaceNeighbours& tAirspaceSearch::Neighbours() {
  return neighbours_ ? *neighbours_ : gLiveNeighbours;
}

// Tells whether a pass is needed, and on true also stores the inputs as the last ones searched. A
// true answer must therefore be followed by Pass, or that change is never searched. A position
// with either coordinate exactly 0 is treated as no position.
bool tAirspaceSearch::PassDue(const tAirspaceInputs& in, int32_t reloadNumber) {
  if (!in.fix || in.position.latitude == 0.0 || in.position.longitude == 0.0) return false;
  // Exact comparison is enough: any change at all calls for a new pass. The reload number is
  // included because the same position can meet other libraries after a reload.
  if (passed_ && reloadNumber == reload_ && in.position == last_.position &&
      in.track == last_.track && in.speed == last_.speed &&
      in.alarms.nearDistance == last_.alarms.nearDistance &&
      in.LookAhead() == last_.LookAhead() && in.altitude == last_.altitude) {
    return false;
  }
  passed_ = true;
  last_ = in;
  reload_ = reloadNumber;
  return true;
}

void tAirspaceSearch::Pass(const tAirspaceInputs& in, map::tMapDatabase& database) {
  // Kept for UpdateAlarms, which takes its switches from here.
  enables_ = in.alarms;
  // Speed in knots times hours gives nautical miles: 120 knots and 0.1 hours look 12 miles ahead.
  const double lookAheadNm = in.speed * in.LookAhead();
  tGeoPos end = in.position;
  // The lower limit keeps a course line when the speed is zero. With a line shrunk to a point,
  // IntersectSegments would report each edge whose bounding box holds the position.
  ProjectGeo(end, std::max(lookAheadNm, kShortestCourseLineNm), in.track);
  const tMercatorPos e = GeoToMercator(end);
  const tMercatorPos p = GeoToMercator(in.position);
  // Mercator stretches lengths by 1 / cos(latitude), so the same ground distance takes twice as
  // many units at 60 degrees as at the equator.
  const int32_t r =
      RoundToInt(in.alarms.nearDistance * kAirspaceRadiusFactor / std::cos(in.position.latitude));
  // Squared in double, as the square of a 32-bit radius can exceed 32 bits.
  const double r2 = static_cast<double>(r) * r;

  // The extra unit gives the box some extent even when the course runs exactly along one axis. It
  // is added in 64 bits and saturated, so a corner at the top of the range does not wrap.
  const tMercatorRect box = {
      {std::min(p.northing, e.northing), std::min(p.easting, e.easting)},
      {SaturateToInt(int64_t{std::max(p.northing, e.northing)} + 1),
       SaturateToInt(int64_t{std::max(p.easting, e.easting)} + 1)}};
  map::tMapView view;
  view.Setup(box.first, box.second, {3, 3}, 0, p, 1.0f);

  // The lists and alarms are changed between here and ReleaseIdle at the end. The loops leave by
  // continue and break only; an early return would keep the database held.
  database.Busy().WaitIdle();
  // Read inside the held section, so it belongs to the libraries whose numbers the hits carry.
  // BuildRows compares it before using them.
  hitsReload_ = database.ReloadNumber();
  near_.count = 0;
  ahead_.count = 0;
  for (int16_t l = 0; l < database.libraryCount; ++l) {
    const map::tKy5LibraryRef lib = database.Library(l);
    if (!lib.Get()) continue;
    map::tKY5Library& library = *lib.Get();
    if (!view.RectInViewWrapped({library.description.corner1, library.description.corner2})) {
      continue;
    }
    storage::tFile file;
    bool open = false;
    for (int32_t m = 0; m < library.mapIndex.Count(); ++m) {
      const map::tMapIndexEntry& entry = library.mapIndex[m];
      if ((entry.flags & kAirspaceMapFlags) != kAirspaceMapFlags) continue;
      if (!view.RectContainsReference({entry.corner1, entry.corner2})) continue;
      // The file is opened at the first map that qualifies, so a library without one costs no file
      // access. If opening fails, the rest of the library is skipped.
      if (!open) {
        open = file.Open(library.fileId, true);
        if (!open) break;
        file.SetVersion(library.header.version);
      }
      map::tBlockArray grid;
      if (!map::Ky5Seek(file, entry.blockGridOffset)) continue;
      map::ReadBlockArray(file, grid);
      if (map::Ky5Failed(file)) continue;
      for (int32_t row = 0; row < grid.rows; ++row) {
        const int64_t north = grid.origin.northing + int64_t{row} * grid.height;
        // Rows run northward, so once one starts beyond the box no later row can reach it. The
        // sums are 64-bit because an origin plus many cells may leave 32 bits.
        if (north > box.second.northing) break;
        for (int32_t column = 0; column < grid.columns; ++column) {
          const int32_t k = row * grid.columns + column;
          // Blocks are stored row by row; a grid may hold fewer of them than rows times columns.
          if (k >= grid.count) break;
          const int64_t east = grid.origin.easting + int64_t{column} * grid.width;
          const tMercatorRect cell = {{SaturateToInt(north), SaturateToInt(east)},
                                      {SaturateToInt(north + grid.height),
                                       SaturateToInt(east + grid.width)}};
          if (!view.RectInView(cell) || grid.blocks[k].length == 0) continue;
          const bool startCell = Contains(cell, p);
          if (!map::Ky5Seek(file, grid.BlockStart(k))) continue;
          ScanBlock(file, library, l, grid.BlockEnd(k), in.position, p, e, r, r2);
          // Even-odd test: an odd number of crossings in the cell holding the position marks the
          // airspace as inside. Crossings from other cells are set back to zero so they cannot
          // disturb the parity, whatever the order of the blocks. One crossing in the start cell
          // sets inside; two more in the next cell make 3, which is cleared, and the inside mark
          // stays.
          for (int32_t i = 0; i < ahead_.count; ++i) {
            tAirspaceHit& h = ahead_.hits[i];
            if (!startCell) {
              h.hitCount = 0;
            } else if ((h.hitCount & 1) != 0) {
              h.inside = 1;
            }
          }
        }
      }
    }
    if (open) file.Close();
  }
  // This must precede the alarm updates: it reads the alert lists of the previous pass, which
  // UpdateAlarms then replaces.
  SortOutHits(in.position, lookAheadNm);
  UpdateAlarms(nearAlerts_, near_, kNearAirspaceAlarm, in.altitude);
  UpdateAlarms(insideAlerts_, inside_, kInsideAirspaceAlarm, in.altitude);
  UpdateAlarms(approachingAlerts_, ahead_, kApproachingAirspaceAlarm, in.altitude);
  database.Busy().ReleaseIdle();
}

void tAirspaceSearch::ScanBlock(tStream& s, map::tKY5Library& library, int16_t libraryNumber,
                                int64_t blockEnd, const tGeoPos& position, const tMercatorPos& p,
                                const tMercatorPos& e, int32_t r, double r2) {
  map::tBlockDirectory directory;
  map::ReadBlockDirectory(s, directory, blockEnd);
  if (map::Ky5Failed(s)) return;
  for (int32_t k = 0; k < directory.entries.Count(); ++k) {
    const map::tBlockDirectoryEntry& d = directory.entries[k];
    // A definition number read from the card is checked before it is used to fetch anything.
    if (d.definition < 0 || d.definition >= library.definitionCount) continue;
    const map::tKy5DefinitionRef definition = library.GetFeatureDefinition(d.definition);
    if (!definition.Get() || definition->type != static_cast<uint16_t>(map::tFeatureType::kArea) ||
        !definition->Area()) {
      continue;
    }
    const int64_t start = directory.dataStart + d.offset;
    const int64_t end = start + d.length;
    if (!map::Ky5Seek(s, start)) continue;
    while (map::Ky5Position(s) < end) {
      const int64_t before = map::Ky5Position(s);
      map::tAreaFeature area;
      const bool read = map::ReadAreaInstance(s, *definition, end, area);
      // A record that takes no bytes would never end the entry.
      if (map::Ky5Failed(s) || map::Ky5Position(s) <= before) break;
      // The record was consumed but gave no usable area; the next one can still be read.
      if (!read) continue;
      if ((area.link.kind != kAirspaceLinkKind && area.link.kind != kSecondAirspaceLinkKind) ||
          area.link.first < 0 || area.rings.Count() < 1) {
        continue;
      }
      const tAirspaceId id{area.link.first, area.link.second};
      // The unit of the first ring scales all rings of the feature.
      const int64_t scale = area.rings.rings[0].unit;
      for (int32_t ringIndex = 0; ringIndex < area.rings.Count(); ++ringIndex) {
        const map::tFeatureShape& ring = area.rings.rings[ringIndex];
        const tMercatorPos* first = ring.PositionAt(0);
        if (!first) continue;
        // The first stored vertex is absolute and the following ones are steps, so each edge
        // starts where the last one ended. A missing step ends the ring, since later vertices
        // could not be placed without it.
        tMercatorPos a = Scaled(*first, scale);
        for (int32_t v = 1; v < ring.count; ++v) {
          const tMercatorPos* step = ring.PositionAt(v);
          if (!step) break;
          // A step of no length is no edge. If its vertex lay on the course line it would count as
          // a crossing of its own and upset the parity.
          if (step->northing == 0 && step->easting == 0) continue;
          const tMercatorPos b = a + Scaled(*step, scale);
          // Near: the foot of the perpendicular from the position, held to
          // the segment; a box test before any square is formed.
          const tMercatorPos f =
              navigation::NearestPointOnSegment(a, b, navigation::ProjectPointOnLine(a, b, p));
          // 64-bit differences, so that points on opposite sides of the map do not overflow.
          const int64_t dx = std::llabs(int64_t{f.northing} - p.northing);
          const int64_t dy = std::llabs(int64_t{f.easting} - p.easting);
          // Outside the box the value is set to r2, which fails the test below. With r = 1000,
          // offsets of 600 and 900 pass the box but give 1170000, above 1000000, and are no hit
          // either.
          const double squared = dx < r && dy < r
                                     ? static_cast<double>(dx) * dx + static_cast<double>(dy) * dy
                                     : r2;
          // near_ holds squared map units during the scan, which saves a great-circle distance for
          // each edge; SortOutHits converts them.
          if (squared < r2 && (near_.count < kAirspaceListCapacity ||
                               squared < near_.hits[kAirspaceListCapacity - 1].nearest)) {
            AddAirspaceHit(near_.hits, near_.count, kAirspaceListCapacity, libraryNumber, id,
                           static_cast<float>(squared), f);
          }
          tMercatorPos crossing;
          // Each edge that meets the course line adds to the hit count that Pass tests for parity.
          if (IntersectSegments(a, b, p, e, crossing)) {
            AddAirspaceHit(ahead_.hits, ahead_.count, kAirspaceListCapacity, libraryNumber, id,
                           static_cast<float>(DistanceNm(position, crossing)), crossing);
          }
          a = b;
        }
      }
    }
  }
}

void tAirspaceSearch::SortOutHits(const tGeoPos& position, double lookAheadNm) {
  // Squared map units become nautical miles, measured anew from the stored points. This comes
  // first because the snap test below compares miles.
  for (int32_t i = 0; i < near_.count; ++i) {
    tAirspaceHit& h = near_.hits[i];
    h.nearest = static_cast<float>(DistanceNm(position, h.nearestPos));
    h.farthest = static_cast<float>(DistanceNm(position, h.farthestPos));
  }
  // An approaching airspace whose boundary is this close is entered.
  for (int32_t i = near_.count - 1; i >= 0 && ahead_.count < kAirspaceListCapacity; --i) {
    const tAirspaceHit& h = near_.hits[i];
    if (!(h.nearest < kAirspaceSnapNm) || approachingAlerts_.Find(h.id) < 0) continue;
    tAirspaceHit& moved = ahead_.hits[ahead_.count++];
    moved = h;
    moved.inside = 1;
    // The last entry fills the gap. The loop runs backward, so that entry was already looked at,
    // but near_ is no longer strictly in order of distance.
    near_.hits[i] = near_.hits[near_.count - 1];
    --near_.count;
  }
  // No near alarm for an airspace already announced as approaching or
  // inside: it is carried into the near list as announced, under its own
  // key.
  for (int32_t i = 0; i < near_.count && nearAlerts_.count < kAirspaceListCapacity; ++i) {
    const tAirspaceHit& h = near_.hits[i];
    if (approachingAlerts_.Find(h.id) < 0 && insideAlerts_.Find(h.id) < 0) continue;
    // An id already listed as not announced gets a second entry here. UpdateAlarms then finds the
    // unannounced one by id, but still meets this one through its key and stays silent.
    const int32_t n = nearAlerts_.count++;
    nearAlerts_.ids[n] = h.id;
    nearAlerts_.alerted[n] = 1;
    nearAlerts_.keys[n] = KeyOf(h.library, h.id);
  }
  inside_.count = 0;
  // Inside airspaces leave ahead_ before the look-ahead trim, so a boundary far along the course
  // does not drop an airspace the position is in. The index stays put after a removal because the
  // next entry has moved into its slot.
  for (int32_t i = 0; i < ahead_.count;) {
    if (ahead_.hits[i].inside) {
      inside_.hits[inside_.count++] = ahead_.hits[i];
      RemoveHit(ahead_, i);
    } else {
      ++i;
    }
  }
  while (ahead_.count > 0 && ahead_.hits[ahead_.count - 1].nearest > lookAheadNm) --ahead_.count;
  // Runs after the trim, so an airspace just cut from ahead_ can remain as near. Afterwards no
  // near entry is also listed as ahead or inside.
  for (int32_t i = near_.count - 1; i >= 0; --i) {
    if (AnySame(ahead_, near_.hits[i]) || AnySame(inside_, near_.hits[i])) RemoveHit(near_, i);
  }
}

tString tAirspaceSearch::KeyOf(int16_t library, const tAirspaceId& id) {
  tAirspacePart part;
  Neighbours().GetPart(library, id, part);
  return AirspaceKey(part);
}

// Identifies an airspace by its content and not by its record, so copies under different airports
// compare equal. Values 120, 4 and 0 give "120 4 0"; the blanks keep 12 and 3 apart from 1 and 23.
tString AirspaceKey(const tAirspacePart& part) {
  tString key = tString::FromInt(static_cast<int32_t>(static_cast<uint32_t>(part.nameId)));
  key.AppendChar(' ');
  key.Append(tString::FromInt(part.type));
  key.AppendChar(' ');
  key.Append(tString::FromInt(part.third));
  return key;
}

// Carries the announced state from the previous pass over to this pass's hits, and raises an alarm
// for each enabled hit not yet announced whose altitude limits fit. An airspace missing from the
// hits is forgotten, so meeting it again announces it again.
void tAirspaceSearch::UpdateAlarms(tAirspaceAlertList& list, const tAirspaceHitList& hits,
                                   int32_t kind, int32_t altitude) {
  bool enabled = false;
  switch (kind) {
    case kNearAirspaceAlarm:
      enabled = enables_.nearOn;
      break;
    case kInsideAirspaceAlarm:
      enabled = enables_.insideOn;
      break;
    case kApproachingAirspaceAlarm:
      enabled = enables_.firstOn || enables_.timeHours != 0.0;
      break;
    default:
      break;
  }
  // Collected aside because the old list is still searched while the new order is being worked
  // out.
  uint8_t flags[kAirspaceListCapacity] = {};
  tString keys[kAirspaceListCapacity];
  // While the kind is off, its entries are stored as not announced, so switching it on can still
  // raise alarms for airspaces already listed.
  if (enabled) {
    for (int32_t j = 0; j < hits.count; ++j) {
      const tAirspaceHit& h = hits.hits[j];
      const int32_t i = list.Find(h.id);
      if (i >= 0) {
        flags[j] = list.alerted[i];
        keys[j] = list.keys[i];
      }
      // A listed airspace that was not announced goes on to the altitude test again in each pass,
      // so climbing or descending into it later still raises the alarm.
      if (flags[j]) continue;
      tAirspacePart part;
      Neighbours().GetPart(h.library, h.id, part);
      keys[j] = AirspaceKey(part);
      // The same airspace under another airport record was announced.
      for (int32_t k = 0; k < list.count; ++k) {
        if (list.alerted[k] && list.keys[k] == keys[j]) {
          flags[j] = 1;
          break;
        }
      }
      if (flags[j]) continue;
      const int32_t lowerKind = part.limitFlags & 0x03;
      const int32_t upperKind = (part.limitFlags >> 4) & 0x03;
      // A limit counts as a number only when its two kind bits and its extra bit are all clear;
      // otherwise that side is open. Flags of 0x10 test the lower limit and leave the upper one
      // open. The margin is applied in 64 bits so that extreme limits do not overflow.
      const int64_t lo = lowerKind != 0 || (part.limitFlags & 0x08) != 0
                             ? INT32_MIN
                             : int64_t{part.lower} - kAirspaceAltitudeMargin;
      const int64_t hi = upperKind != 0 || (part.limitFlags & 0x80) != 0
                             ? INT32_MAX
                             : int64_t{part.upper} + kAirspaceAltitudeMargin;
      if (lo <= altitude && altitude <= hi) {
        tString text = tString::FromText(" ");
        text.Append(Neighbours().Name(h.library, part));
        Neighbours().RaiseAlarm(kind, text);
        flags[j] = 1;
      }
    }
  }
  // The alarm is cleared only when no airspace of this kind is left, and this happens even while
  // the kind is switched off.
  if (hits.count == 0) Neighbours().ClearAlarm(kind);
  list.count = hits.count;
  for (int32_t j = 0; j < hits.count; ++j) {
    list.ids[j] = hits.hits[j].id;
    list.alerted[j] = flags[j];
    list.keys[j] = keys[j];
  }
}

void tAirspaceSearch::AppendRows(tAirspaceAlertRowList& rows, int32_t& row, int16_t kind,
                                 const tAirspaceHitList& hits, float speed, int32_t language,
                                 int16_t libraryCount) {
  for (int32_t i = 0; i < hits.count; ++i) {
    const tAirspaceHit& h = hits.hits[i];
    // A skipped hit uses no row, so fewer rows may be filled than were allocated.
    if (h.library < 0 || h.library >= libraryCount) continue;
    map::tAirportRecordRef record;
    tAirspacePart part;
    GetAirspacePart(h.library, h.id.record, h.id.part, record, part);
    tAirspaceAlert& out = *rows.At(row);
    // At a crawl the time would leave 32 bits: it reads as never reached.
    const double seconds = speed > 0 ? static_cast<double>(h.nearest) / speed * 3600.0
                                     : static_cast<double>(kAirspaceNeverReached);
    // Compared before the cast, since converting a double beyond 32 bits is undefined. At 120
    // knots, 12 miles give 360 seconds.
    out.seconds = seconds < kAirspaceNeverReached ? static_cast<int32_t>(seconds)
                                                  : kAirspaceNeverReached;
    out.distance = h.nearest;
    out.kind = kind;
    out.text1 = GetAirspaceName(h.library, part);
    if (record.Get()) out.text1.Append(AirspaceFrequencyLine(*record.Get(), language));
    const tAirspaceDescription d = DescribeAirspacePart(part, language);
    out.text2 = d.type;
    out.text3 = d.upper;
    out.text4 = d.lower;
    ++row;
  }
}

void tAirspaceSearch::BuildRows(float speed, int32_t language, int16_t libraryCount,
                                int32_t reloadNumber, tAirspaceAlertRowList& out) {
  out.Clear();
  // Hits of an older reload name other libraries' records.
  if (hitsReload_ != reloadNumber) return;
  const int32_t n = inside_.count + ahead_.count + near_.count;
  if (n < 1 || !out.Allocate(n)) {
    out.Clear();
    return;
  }
  // One running index goes through all three calls, which puts inside first, then ahead, then
  // near.
  int32_t row = 0;
  AppendRows(out, row, kInsideAirspaceRow, inside_, speed, language, libraryCount);
  AppendRows(out, row, kAheadAirspaceRow, ahead_, speed, language, libraryCount);
  AppendRows(out, row, kNearAirspaceRow, near_, speed, language, libraryCount);
  // The rows actually written, which may be fewer than n.
  out.count = static_cast<int16_t>(row);
}

kernel::tStaticObject<tAirspaceSearch> gAirspaceSearch;

void tDataSearchClient::GetAirspaceAlerts(float speed, tAirspaceAlertRowList& out) {
  out.Clear();
  if (!map::gMapDatabase.Built() || !gAirspaceSearch.Built()) return;
  map::tMapDatabase& database = *map::gMapDatabase;
  // Taken before the library count and reload number are read, and held until the rows are built,
  // so both match the hit lists.
  map::tBusyGuard readers(database.Busy());
  const int32_t language = positioning::LoadUiLanguage();
  gAirspaceSearch->BuildRows(speed, language, database.libraryCount,
                                    database.ReloadNumber(), out);
}

// ---- the task ----------------------------------------------------------------------

int32_t tAirspaceTaskInputs::PageMode() {
  if (!ui::framework::gPageManager.Built()) return 0;
  ui::framework::tPageSettings settings;
  ui::framework::tPageManagerClient().LoadSettings(settings);
  return settings.operatingMode;
}

tAirspaceInputs tAirspaceTaskInputs::Read() {
  tAirspaceInputs in;
  if (!navigation::gEventGenerator.Built()) return in;
  navigation::tEventGenerator& events = *navigation::gEventGenerator;
  // Held until the function returns, so that the position data and the alarm settings are read
  // under one lock. The search itself works on the returned copy, without this lock.
  tMutexGuard guard(events.Lock());
  const navigation::tNavigationResult data = events.Results().CurrentData();
  in.fix = data.positionValid != 0;
  if (!in.fix) return in;
  in.position = data.position;
  in.track = data.track;
  in.speed = data.speed;
  // Truncated toward zero; a value that is no number reads as sea level.
  in.altitude = std::isnan(data.altitude)
                    ? 0
                    : static_cast<int32_t>(std::clamp(data.altitude, -2147483648.0, 2147483647.0));
  in.alarms = events.Results().AviationAlarms();
  return in;
}

bool tAirspaceTaskInputs::BatteryNotRead() {
  if (!kernel::gTests.Built()) return false;
  int32_t reading = 0;
  bool notRead = false;
  kernel::tTestsClient().GetBatteryReading(reading, notRead);
  return notRead;
}

// Does one round and answers how many milliseconds to wait before the next. The page mode is
// tested first, so on other pages neither the navigation data nor the map is touched. The short
// wait is given only after a pass, while the battery reading is still missing.
int32_t AirspaceSearchRound(tAirspaceSearch& search, tAirspaceTaskInputs& inputs,
                            map::tMapDatabase& database) {
  if (inputs.PageMode() != kAirspacePageMode) return kAirspaceWaitMs;
  const tAirspaceInputs in = inputs.Read();
  if (!search.PassDue(in, database.ReloadNumber())) return kAirspaceWaitMs;
  search.Pass(in, database);
  return inputs.BatteryNotRead() ? kAirspaceQuickWaitMs : kAirspaceWaitMs;
}

void AirspaceSearchingTask() {
  tAirspaceTaskInputs inputs;
  int32_t wait = kAirspaceWaitMs;
  for (;;) {
    // The wait comes first: at power-on there is no fix yet, and the
    // services this task reads are still starting.
    TaskDelay(wait);
    // Both objects are tested in each round, as either may be built only after this task has
    // started.
    wait = map::gMapDatabase.Built() && gAirspaceSearch.Built()
               ? AirspaceSearchRound(*gAirspaceSearch, inputs, *map::gMapDatabase)
               : kAirspaceWaitMs;
  }
}

}  // namespace search
