/*
 * Turns the selected waypoints, routes, icons and trails of the store into one sequential layout
 * and back. The writer and the reader mirror each other: a version, a reserved word, then four
 * counted sections in a fixed order, so a change on one side needs the same change on the other.
 * The reader runs with keepers to add items, or without them only to check the input; both walks
 * consume the same fields. Items the store already holds are not added twice. Both sides feed one
 * progress helper that turns a place within a section into a percentage of the walk.
 */
#include "userdata/user_data_sections.h"

#include <algorithm>

#include "userdata/point_list.h"

namespace userdata {

namespace {

// Must stay equal to the number of kinds SelectedKinds looks at, or a walk over every kind would
// be scaled wrongly.
constexpr int32_t kAllKindsDivisor = 4;

// Counts the kinds set in flags, from 0 to 4. With 0 the divisor is 0, and tProgressSteps then
// sends no reports instead of dividing by it.
int32_t SelectedKinds(int32_t flags) {
  int32_t n = 0;
  for (int32_t bit : {kSelectWaypoints, kSelectRoutes, kSelectIcons, kSelectTrails}) n += (flags & bit) != 0;
  return n;
}

// Item i of n, in percent. A file's last trail chunk may hold more points
// than the trail counts: the share stops at 100.
int32_t Share(int32_t i, int32_t n) { return n > 0 ? std::min(i, n) * 100 / n : 0; }
// Item k of n inside item j of m, in percent.
int32_t NestedShare(int32_t j, int32_t m, int32_t k, int32_t n) { return m > 0 ? (j * 100 + Share(k, n)) / m : 0; }

// The reports of one walk, kind after kind.
class tProgressSteps {
 public:
  // progress may be null, which silences the reports while the walk itself goes on unchanged.
  tProgressSteps(tTransferProgress* progress, int32_t flags, int32_t divisor)
      : progress_(progress), flags_(flags), divisor_(divisor) {}

  // Reports go out only while a selected kind is walked.
  void Begin(int32_t kind) { active_ = progress_ && (flags_ & kind) && divisor_ > 0; }
  void End(int32_t kind) {
    // Only selected kinds move the place on, so unselected sections leave no gap in the
    // percentages. Call it once per section, after the section's last report.
    if (flags_ & kind) ++place_;
    active_ = false;
  }
  // part: percent done within the kind.
  void Report(int32_t part) {
    // Scales the kind's share to the whole walk. With two kinds selected and the second half done,
    // place_ is 1 and part 50: (100 + 50) / 2 gives 75, while the divisor for all four kinds gives
    // 37.
    if (active_) progress_->Report(static_cast<int16_t>((place_ * 100 + part) / divisor_));
  }

 private:
  tTransferProgress* progress_;
  int32_t flags_;
  int32_t divisor_;
  // Selected kinds finished so far, each worth 100 before the division.
  int32_t place_ = 0;
  bool active_ = false;
};

// The order and widths of these fields are the stored layout, and ReadWaypoint must take them back
// in exactly this order. Refused writes are not looked at here; callers ask the sink's Failed().
void WriteWaypoint(tUserDataSink& out, const tWaypoint& waypoint) {
  out.Int(waypoint.position.northing);
  out.Int(waypoint.position.easting);
  out.Int(waypoint.altitude);
  out.Text(waypoint.name);
  out.Text(waypoint.comment);
  out.Int(waypoint.creationTime);
  out.Int(waypoint.symbol);
  // The flags go out as 16 bits, so a flag above the low 16 would be lost on the way.
  out.Short(static_cast<int16_t>(waypoint.flags));
}

// On false the waypoint may be partly filled. Callers give up the whole walk then and do not use
// it.
bool ReadWaypoint(tUserDataSource& in, tWaypoint& waypoint) {
  int16_t flags = 0;
  if (!in.Int(waypoint.position.northing) || !in.Int(waypoint.position.easting) || !in.Int(waypoint.altitude) ||
      !in.Text(waypoint.name) || !in.Text(waypoint.comment) || !in.Int(waypoint.creationTime) ||
      !in.Int(waypoint.symbol) || !in.Short(flags)) {
    return false;
  }
  waypoint.flags = flags;
  return true;
}

// --- Writing -------------------------------------------------------------------------

class tSectionWriter {
 public:
  // The sink and the keepers are held by reference and must outlive the writer. The store's mutex
  // is expected to be held already, as WriteUserDataSections does.
  tSectionWriter(tUserDataSink& out, int32_t flags, const tPointDataKeepers& keepers, tTransferProgress* progress,
                 int32_t divisor)
      : out_(out), flags_(flags), k_(keepers), steps_(progress, flags, divisor) {}

  bool Run() {
    // The version is narrowed to fit the signed write; the reader casts it back to unsigned before
    // comparing, so the high bit survives the round trip.
    out_.Short(static_cast<int16_t>(kUserDataFormatVersion));
    // A reserved word: the reader requires it to be present but ignores its value.
    out_.Short(0);
    // The && chain fixes the order of the sections and stops at the first that fails. The last
    // test also catches a sink that refused the header.
    return Waypoints() && Routes() && Icons() && Trails() && !out_.Failed();
  }

 private:
  bool Waypoints() {
    int16_t count = 0;
    // An unselected kind still writes its count, left at 0, so the four sections are there
    // whatever the flags say.
    if (flags_ & kSelectWaypoints) k_.waypoints.GetWaypointCount(count);
    out_.Short(count);
    steps_.Begin(kSelectWaypoints);
    for (int16_t n = 0; n < count && !out_.Failed(); ++n) {
      int16_t slot = 0;
      tWaypoint waypoint;
      // n runs over the waypoints held, while the store looks items up by slot, so the index is
      // translated first.
      k_.waypoints.GetWaypointSlot(n, slot);
      k_.waypoints.GetWaypoint(slot, waypoint);
      out_.Short(slot);
      WriteWaypoint(out_, waypoint);
      // n is the index before this item is counted: the last of 4 waypoints reports 75, and the
      // next section or the caller's result takes it from there.
      steps_.Report(Share(n, count));
    }
    steps_.End(kSelectWaypoints);
    return !out_.Failed();
  }

  bool Routes() {
    int16_t count = 0;
    if (flags_ & kSelectRoutes) k_.routes.GetRouteCount(count);
    out_.Short(count);
    steps_.Begin(kSelectRoutes);
    for (int16_t j = 0; j < count && !out_.Failed(); ++j) {
      int16_t slot = 0;
      int16_t points = 0;
      uint8_t reversed = 0;
      tString name;
      k_.routes.GetRouteSlot(j, slot);
      k_.routes.GetRouteName(slot, name);
      k_.routes.GetRoutePointCount(slot, points);
      k_.routes.GetRouteReversed(slot, reversed);
      out_.Text(name);
      out_.Short(points);
      out_.Flag(reversed != 0);
      // Points are written as whole waypoints rather than slots, since a slot means nothing in
      // another store. Routes can therefore be exported without the waypoints kind.
      for (int16_t p = 0; p < points && !out_.Failed(); ++p) {
        // A point whose waypoint has been deleted since goes out as the
        // cleared waypoint the lookup gives.
        int16_t waypointSlot = -1;
        tWaypoint waypoint;
        k_.routes.GetRoutePoint(slot, p, waypointSlot);
        k_.waypoints.GetWaypoint(waypointSlot, waypoint);
        WriteWaypoint(out_, waypoint);
        // Each route weighs the same whatever its length. Point 1 of 4 in route 1 of 2 (both from
        // 0) gives (100 + 25) / 2 = 62 percent of the kind.
        steps_.Report(NestedShare(j, count, p, points));
      }
    }
    steps_.End(kSelectRoutes);
    return !out_.Failed();
  }

  bool Icons() {
    int16_t count = 0;
    if (flags_ & kSelectIcons) k_.icons.GetIconCount(count);
    out_.Short(count);
    steps_.Begin(kSelectIcons);
    for (int16_t n = 0; n < count && !out_.Failed(); ++n) {
      tIcon icon;
      k_.icons.GetIcon(n, icon);
      out_.Int(icon.position.northing);
      out_.Int(icon.position.easting);
      out_.Int(icon.symbol);
      steps_.Report(Share(n, count));
    }
    steps_.End(kSelectIcons);
    return !out_.Failed();
  }

  bool Trails() {
    int16_t count = 0;
    if (flags_ & kSelectTrails) k_.trails.GetTrailCount(count);
    out_.Short(count);
    steps_.Begin(kSelectTrails);
    for (int16_t j = 0; j < count && !out_.Failed(); ++j) {
      int16_t slot = 0;
      int16_t points = 0;
      int16_t maximum = 0;
      uint8_t shown = 0;
      tString name;
      k_.trails.GetTrailSlot(j, slot);
      k_.trails.GetTrailName(slot, name);
      k_.trails.GetTrailVisible(slot, shown);
      k_.trails.GetTrailPointCount(slot, points);
      k_.trails.GetTrailMaxPoints(slot, maximum);
      out_.Text(name);
      out_.Flag(shown != 0);
      out_.Short(points);
      out_.Short(maximum);
      // Points go out in chunks, each led by its own count. A trail of two full chunks and 3
      // points more writes three chunks, the last with n = 3; an empty trail writes none, and the
      // reader expects none.
      for (int32_t first = 0; first < points && !out_.Failed();) {
        const auto n = static_cast<int16_t>(std::min(kUserDataChunkPoints, points - first));
        tPointList chunk;
        // The count is written already: a trail that cannot give all its
        // points would leave the output unreadable past it.
        if (k_.trails.GetTrailPoints(slot, static_cast<int16_t>(first), n, chunk) != kStoreDone ||
            chunk.Count() != n) {
          return false;
        }
        out_.Short(n);
        for (int32_t i = 0; i < n; ++i) {
          const tMercatorPos at = chunk.At(i);
          out_.Int(at.northing);
          out_.Int(at.easting);
          out_.Flag(chunk.IsConnected(i));
        }
        steps_.Report(NestedShare(j, count, first, points));
        first += n;
      }
    }
    steps_.End(kSelectTrails);
    return !out_.Failed();
  }

  // Failure is kept by the sink, so the loops need only ask Failed() to stop early.
  tUserDataSink& out_;
  int32_t flags_;
  const tPointDataKeepers& k_;
  tProgressSteps steps_;
};

// --- Reading -------------------------------------------------------------------------

class tSectionReader {
 public:
  // Null keepers make this a checking walk: the store is not touched and progress is dropped, so
  // only the importing walk reports.
  tSectionReader(tUserDataSource& in, int32_t flags, const tPointDataKeepers* keepers, tTransferProgress* progress)
      : in_(in), flags_(flags), k_(keepers), steps_(keepers ? progress : nullptr, flags, SelectedKinds(flags)) {}

  int32_t Run() {
    int16_t version = 0;
    int16_t reserved = 0;
    // The version is tested before anything further is read, so input of another version is turned
    // away at its first word.
    if (!in_.Short(version) || static_cast<uint16_t>(version) != kUserDataFormatVersion || !in_.Short(reserved)) {
      return kUserDataInvalid;
    }
    // The order must match the writer's Run. The first section that does not load ends the walk,
    // and its result is the answer.
    for (int32_t (tSectionReader::*section)() :
         {&tSectionReader::Waypoints, &tSectionReader::Routes, &tSectionReader::Icons, &tSectionReader::Trails}) {
      const int32_t result = (this->*section)();
      if (result != kUserDataLoaded) return result;
    }
    return kUserDataLoaded;
  }

 private:
  // False throughout a checking walk, so code behind this test may use k_ without testing it.
  bool Selected(int32_t kind) const { return k_ && (flags_ & kind); }

  // The slot of a waypoint identical to this one, added when the store
  // holds none; false when the store refused it.
  bool PlaceWaypoint(const tWaypoint& waypoint, int16_t& slot) {
    // One lock spans the search and the addition, so no other holder of the mutex can add the same
    // waypoint between them.
    tMutexGuard guard(k_->store.Mutex());
    return k_->waypoints.FindIdenticalWaypoint(waypoint, slot) ||
           k_->waypoints.AddWaypoint(waypoint, slot) == kStoreDone;
  }

  int32_t Waypoints() {
    int16_t count = 0;
    if (!in_.Short(count)) return kUserDataInvalid;
    steps_.Begin(kSelectWaypoints);
    for (int16_t n = 0; n < count; ++n) {
      int16_t slot = 0;
      tWaypoint waypoint;
      // The fields are read even when the kind is not selected, because the next section can only
      // be found by walking through this one.
      if (!in_.Short(slot) || !ReadWaypoint(in_, waypoint)) return kUserDataInvalid;
      if (Selected(kSelectWaypoints) && !PlaceWaypoint(waypoint, slot)) return kUserDataRefused;
      steps_.Report(Share(n, count));
    }
    steps_.End(kSelectWaypoints);
    return kUserDataLoaded;
  }

  int32_t Routes() {
    int16_t count = 0;
    if (!in_.Short(count)) return kUserDataInvalid;
    steps_.Begin(kSelectRoutes);
    for (int16_t j = 0; j < count; ++j) {
      tString name;
      int16_t points = 0;
      bool reversed = false;
      if (!in_.Text(name) || !in_.Short(points) || !in_.Flag(reversed)) return kUserDataInvalid;
      // Stays -1 when checking or when routes are not selected. The rest of the loop uses that to
      // read on without storing, and DropRoute to know there is nothing to delete.
      int16_t route = -1;
      if (Selected(kSelectRoutes)) {
        // The route is made before its points are read, so from here each failure up to the commit
        // has to take it away again.
        if (k_->routes.AddRoute(0, route) != kStoreDone) return kUserDataRefused;
        if (k_->routes.SetRouteName(route, name) != kStoreDone ||
            k_->routes.SetRouteReversed(route, reversed ? 1 : 0) != kStoreDone) {
          return DropRoute(route, kUserDataRefused);
        }
      }
      for (int16_t p = 0; p < points; ++p) {
        tWaypoint waypoint;
        if (!ReadWaypoint(in_, waypoint)) return DropRoute(route, kUserDataInvalid);
        // The skip comes after the read, so that the input still moves on by one waypoint.
        if (route < 0) continue;
        int16_t slot = 0;
        // A point's waypoint is placed in the store even when the waypoints kind is not selected,
        // because a route point refers to a slot. DropRoute does not take such waypoints back.
        if (!PlaceWaypoint(waypoint, slot) || k_->routes.InsertRoutePoint(route, p, slot) != kStoreDone) {
          return DropRoute(route, kUserDataRefused);
        }
        steps_.Report(NestedShare(j, count, p, points));
      }
      if (route < 0) continue;
      // Twins can be judged only once all points are in. A route already held is dropped without
      // an error, so importing the same file twice leaves one copy.
      if (HasTwinRoute(route)) {
        k_->routes.DeleteRoute(route);
      } else if (k_->routes.CommitRoute(route) != kStoreDone) {
        // The refused commit took the never-stored route away itself.
        return kUserDataRefused;
      }
    }
    steps_.End(kSelectRoutes);
    return kUserDataLoaded;
  }

  // A route left half built is not kept.
  int32_t DropRoute(int16_t route, int32_t result) {
    if (route >= 0) k_->routes.DeleteRoute(route);
    return result;
  }

  // Different slots can hold identical waypoints, so the contents decide when the slots differ.
  bool SameWaypoint(int16_t a, int16_t b) {
    if (a == b) return true;
    tWaypoint first;
    tWaypoint second;
    k_->waypoints.GetWaypoint(a, first);
    k_->waypoints.GetWaypoint(b, second);
    return first.IsIdentical(second);
  }

  // Another route with the same name, reversed flag and point by point
  // identical waypoints.
  bool HasTwinRoute(int16_t route) {
    tMutexGuard guard(k_->store.Mutex());
    tString name;
    int16_t points = 0;
    uint8_t reversed = 0;
    k_->routes.GetRouteName(route, name);
    k_->routes.GetRoutePointCount(route, points);
    k_->routes.GetRouteReversed(route, reversed);
    int16_t count = 0;
    k_->routes.GetRouteCount(count);
    for (int16_t n = 0; n < count; ++n) {
      int16_t other = 0;
      tString otherName;
      int16_t otherPoints = 0;
      uint8_t otherReversed = 0;
      k_->routes.GetRouteSlot(n, other);
      // The new route may itself be among those listed and would otherwise match itself.
      if (other == route) continue;
      k_->routes.GetRouteName(other, otherName);
      k_->routes.GetRoutePointCount(other, otherPoints);
      k_->routes.GetRouteReversed(other, otherReversed);
      // The cheap tests come first. Equal point counts also let the loop below use one index for
      // both routes; two routes without points pass as twins here.
      if (otherPoints != points || otherReversed != reversed || !otherName.IsEqual(name)) continue;
      bool same = true;
      for (int16_t p = 0; p < points && same; ++p) {
        int16_t a = -1;
        int16_t b = -1;
        k_->routes.GetRoutePoint(route, p, a);
        k_->routes.GetRoutePoint(other, p, b);
        same = SameWaypoint(a, b);
      }
      if (same) return true;
    }
    return false;
  }

  int32_t Icons() {
    int16_t count = 0;
    if (!in_.Short(count)) return kUserDataInvalid;
    steps_.Begin(kSelectIcons);
    for (int16_t n = 0; n < count; ++n) {
      tIcon icon;
      if (!in_.Int(icon.position.northing) || !in_.Int(icon.position.easting) || !in_.Int(icon.symbol)) {
        return kUserDataInvalid;
      }
      if (Selected(kSelectIcons) && !PlaceIcon(icon)) return kUserDataRefused;
      steps_.Report(Share(n, count));
    }
    steps_.End(kSelectIcons);
    return kUserDataLoaded;
  }

  // Added unless the store holds the same icon; false when it refused it.
  bool PlaceIcon(const tIcon& icon) {
    // Held over the search and the addition, as in PlaceWaypoint. The search goes through the held
    // icons one by one, so its cost grows with their number.
    tMutexGuard guard(k_->store.Mutex());
    int16_t count = 0;
    k_->icons.GetIconCount(count);
    for (int16_t n = 0; n < count; ++n) {
      tIcon held;
      k_->icons.GetIcon(n, held);
      if (held.Equals(icon)) return true;
    }
    int16_t index = 0;
    return k_->icons.AddIcon(icon, index) == kStoreDone;
  }

  int32_t Trails() {
    int16_t count = 0;
    if (!in_.Short(count)) return kUserDataInvalid;
    steps_.Begin(kSelectTrails);
    for (int16_t j = 0; j < count; ++j) {
      tString name;
      bool shown = false;
      int16_t points = 0;
      int16_t maximum = 0;
      if (!in_.Text(name) || !in_.Flag(shown) || !in_.Short(points) || !in_.Short(maximum)) return kUserDataInvalid;
      // Works as route does in Routes: -1 means read on without storing.
      int16_t trail = -1;
      if (Selected(kSelectTrails)) {
        if (k_->trails.AddTrail(trail) != kStoreDone) return kUserDataRefused;
        if (k_->trails.SetTrailName(trail, name) != kStoreDone ||
            k_->trails.SetTrailVisible(trail, shown ? 1 : 0) != kStoreDone ||
            k_->trails.SetTrailMaxPoints(trail, maximum) != kStoreDone) {
          return DropTrail(trail, kUserDataRefused);
        }
      }
      // Chunk sizes come from the input, not from kUserDataChunkPoints. With 100 points counted
      // and chunks of 60 and 60, held goes 0, 60, 120 and all 120 points are read and appended.
      // held is 32 bits wide so that such a sum cannot overflow.
      for (int32_t held = 0; held < points;) {
        int16_t n = 0;
        // A chunk must hold points, and no more than a point list takes.
        if (!in_.Short(n) || n <= 0 || n > tPointList::kMaxPoints) return DropTrail(trail, kUserDataInvalid);
        tPointList chunk;
        // The list is sized before its points are set. A checking walk skips this and needs no
        // room for points.
        if (trail >= 0 && !chunk.SetCount(n)) return DropTrail(trail, kUserDataRefused);
        for (int32_t i = 0; i < n; ++i) {
          tMercatorPos at;
          bool connected = false;
          if (!in_.Int(at.northing) || !in_.Int(at.easting) || !in_.Flag(connected)) {
            return DropTrail(trail, kUserDataInvalid);
          }
          if (trail < 0) continue;
          chunk.SetAt(i, at);
          chunk.SetConnected(i, connected);
        }
        // Counted before the skip below, or a walk that stores nothing would read on past the
        // trail's last chunk.
        held += n;
        if (trail < 0) continue;
        if (k_->trails.AppendTrailPoints(trail, chunk) != kStoreDone) return DropTrail(trail, kUserDataRefused);
        // held already includes this chunk, so a trail's last report reaches its full share, and
        // an overshoot such as 120 of 100 is cut to 100.
        steps_.Report(NestedShare(j, count, held, points));
      }
      if (trail < 0) continue;
      if (HasTwinTrail(trail)) {
        k_->trails.DeleteTrail(trail);
      } else if (k_->trails.CommitTrail(trail) != kStoreDone) {
        // A refused commit deleted the never-stored trail itself.
        return kUserDataRefused;
      }
    }
    steps_.End(kSelectTrails);
    return kUserDataLoaded;
  }

  int32_t DropTrail(int16_t trail, int32_t result) {
    if (trail >= 0) k_->trails.DeleteTrail(trail);
    return result;
  }

  // Another trail with the same name, shown flag, point count, maximum and
  // points (positions and connection marks). Points that cannot be read
  // make the trails different: the new one is then kept.
  bool HasTwinTrail(int16_t trail) {
    // Keeps other holders of the mutex out while the trails are compared piece by piece.
    tMutexGuard guard(k_->store.Mutex());
    tString name;
    uint8_t shown = 0;
    int16_t points = 0;
    int16_t maximum = 0;
    k_->trails.GetTrailName(trail, name);
    k_->trails.GetTrailVisible(trail, shown);
    k_->trails.GetTrailPointCount(trail, points);
    k_->trails.GetTrailMaxPoints(trail, maximum);
    int16_t count = 0;
    k_->trails.GetTrailCount(count);
    for (int16_t n = 0; n < count; ++n) {
      int16_t other = 0;
      tString otherName;
      uint8_t otherShown = 0;
      int16_t otherPoints = 0;
      int16_t otherMaximum = 0;
      k_->trails.GetTrailSlot(n, other);
      if (other == trail) continue;
      k_->trails.GetTrailName(other, otherName);
      k_->trails.GetTrailVisible(other, otherShown);
      k_->trails.GetTrailPointCount(other, otherPoints);
      k_->trails.GetTrailMaxPoints(other, otherMaximum);
      if (otherShown != shown || otherPoints != points || otherMaximum != maximum || !otherName.IsEqual(name)) {
        continue;
      }
      bool same = true;
      // Compares a chunk at a time, so no more than two chunks are in memory. Trails without
      // points skip the loop and count as twins when the rest agrees.
      for (int32_t first = 0; first < points && same; first += kUserDataChunkPoints) {
        const auto n = static_cast<int16_t>(std::min(kUserDataChunkPoints, points - first));
        tPointList mine;
        tPointList theirs;
        same = k_->trails.GetTrailPoints(trail, static_cast<int16_t>(first), n, mine) == kStoreDone &&
               k_->trails.GetTrailPoints(other, static_cast<int16_t>(first), n, theirs) == kStoreDone &&
               mine.Equals(theirs);
      }
      if (same) return true;
    }
    return false;
  }

  tUserDataSource& in_;
  int32_t flags_;
  // Not owned; null in a checking walk.
  const tPointDataKeepers* k_;
  tProgressSteps steps_;
};

}  // namespace

bool WriteUserDataSections(tUserDataSink& out, int32_t flags, const tPointDataKeepers& keepers,
                           tTransferProgress* progress, tProgressDivisor divisor) {
  // Held for the whole export, because counts are written ahead of their items and must still be
  // true when the items follow.
  tMutexGuard guard(keepers.store.Mutex());
  // The divisor for all kinds keeps the scale at four kinds even when fewer are selected: with one
  // kind, the reports stay at 25 or below.
  const int32_t by = divisor == tProgressDivisor::kAllKinds ? kAllKindsDivisor : SelectedKinds(flags);
  return tSectionWriter(out, flags, keepers, progress, by).Run();
}

int32_t ReadUserDataSections(tUserDataSource& in, int32_t flags, const tPointDataKeepers* keepers,
                             tTransferProgress* progress) {
  // No lock is taken for the whole walk; the reader locks around its own searches. Input that
  // breaks part way leaves the items added before it in place, so a caller that wants all or
  // nothing runs a walk with null keepers first.
  return tSectionReader(in, flags, keepers, progress).Run();
}

}  // namespace userdata
