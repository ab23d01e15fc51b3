/*
 * Answers searches over the user's own data: the icon, waypoint or trail under a cursor, the
 * waypoints nearest a reference, route lengths and uses, and a trail thinned to route points.
 * Records are read through the store reader the caller passes in, while the navigation target and
 * the plotter's shown items come from the surroundings. A point query first starts the shared
 * cancel state, then offers candidates to a pick that holds the best so far, polling for an abort
 * on the way. An aborted query still returns the pick's answer as it then stands. A failed read
 * skips its record or shortens the list, but in a route length it fails the call.
 */
#include "search/user_data_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "kernel/settings_store.h"
#include "map/map_settings.h"
#include "map/plotter.h"
#include "navigation/nav_leg.h"
#include "navigation/segment.h"
#include "search/near_box.h"
#include "search/search_cancel.h"
#include "ui/framework/page_manager.h"
#include "userdata/default_names.h"
#include "userdata/settings_groups.h"

namespace search {

using userdata::tIcon;
using userdata::tPointList;
using userdata::tWaypoint;

// ---- The store ----------------------------------------------------------------------------

int32_t tStoreReader::GetWaypointCount(int16_t& count) {
  // The reader methods pass their arguments straight to the client and return its result
  // unchanged; the searches below take 0 as success and anything else as nothing read.
  return client_.GetWaypointCount(count);
}
int32_t tStoreReader::GetWaypointSlot(int16_t n, int16_t& slot) {
  return client_.GetWaypointSlot(n, slot);
}
int32_t tStoreReader::GetWaypoint(int16_t slot, tWaypoint& waypoint) {
  return client_.GetWaypoint(slot, waypoint);
}
int32_t tStoreReader::FindHomeWaypoint(int32_t language, tWaypoint& waypoint, int16_t& slot) {
  return client_.FindHomeWaypoint(language, waypoint, slot);
}
int32_t tStoreReader::GetIconCount(int16_t& count) {
  return client_.GetIconCount(count);
}
int32_t tStoreReader::GetIcon(int16_t n, tIcon& icon) {
  return client_.GetIcon(n, icon);
}
int32_t tStoreReader::GetRouteCount(int16_t& count) {
  return client_.GetRouteCount(count);
}
int32_t tStoreReader::GetRouteSlot(int16_t n, int16_t& slot) {
  return client_.GetRouteSlot(n, slot);
}
int32_t tStoreReader::GetRoutePointCount(int16_t route, int16_t& count) {
  return client_.GetRoutePointCount(route, count);
}
int32_t tStoreReader::GetRoutePoint(int16_t route, int16_t n, int16_t& waypoint) {
  return client_.GetRoutePoint(route, n, waypoint);
}
int32_t tStoreReader::GetTrailCount(int16_t& count) {
  return client_.GetTrailCount(count);
}
int32_t tStoreReader::GetTrailSlot(int16_t n, int16_t& slot) {
  return client_.GetTrailSlot(n, slot);
}
int32_t tStoreReader::GetTrailVisible(int16_t slot, uint8_t& shown) {
  return client_.GetTrailVisible(slot, shown);
}
int32_t tStoreReader::GetTrailPointCount(int16_t slot, int16_t& count) {
  return client_.GetTrailPointCount(slot, count);
}
int32_t tStoreReader::GetTrailPoints(int16_t slot, int16_t start, int16_t count, tPointList& points) {
  return client_.GetTrailPoints(slot, start, count, points);
}

namespace {

// Waypoint flags: route points the system made, 2 those standing for a map
// item (0 is an ordinary waypoint).
constexpr int32_t kSystemRoutePoint = 1;
constexpr int32_t kMapItemRoutePoint = 2;

// Supplies what the waypoint query needs from outside the store. The searches see only the base
// interface, so they do not depend on where the target and the shown items come from.
class tUnitSurroundings final : public tUserDataSurroundings {
 public:
  // Looking only: a missing record 27 is not written by a search.
  void LoadNavigationTarget(navigation::tNavTarget& target) override { navigation::PeekNavigationTarget(target); }
  void GetShownWaypoints(int16_t& count, tShared<int16_t>& slots) override {
    map::tPlotterClient().GetShownItems(count, slots);
  }
};

// ---- Settings the searches read ---------------------------------------------------------------

bool EasyMode() {
  // The settings start as the defaults, so whatever the record does not supply keeps its default
  // value.
  ui::framework::tPageSettings page = ui::framework::DefaultPageSettings();
  LoadSettingsRecordWith(ui::framework::kPageSettingsRecord,
                         [&](tStream& s) { ui::framework::ReadPageSettings(s, page); });
  return page.easyMode != 0;
}

// Loaded anew for each query, so a change of the page's options takes effect with the next one.
map::tMapOptions MapOptionsOf(int16_t page) {
  map::tMapOptions options;
  map::LoadMapOptions(page, options);
  return options;
}

// Means something only after StartPointQuery, which each point query therefore calls first. The
// loops poll it after a candidate, so the candidate in hand still counts.
bool Aborted() {
  return SearchCancel().PointQueryAborted();
}

// ---- The screen distance rule -----------------------------------------------------------------

// The best candidate so far under the cursor's pixel, the best distance
// starting at the radius squared so that a candidate on the radius counts.
class tScreenPick {
 public:
  // The view is kept by reference, so the request must outlive the pick. The cursor is projected
  // once here and compared with every candidate in pixels.
  explicit tScreenPick(const tPointQueryArgs& request) : view_(request.view) {
    view_.WorldToScreen(request.position, cursor_);
    best_ = static_cast<int64_t>(request.radius) * request.radius;
  }

  // The squared pixel distance of a position, from 16-bit differences. In
  // 64 bits: two differences of -32768 would not fit 32.
  int64_t Distance(const tMercatorPos& at) const {
    tPoint p;
    view_.WorldToScreen(at, p);
    // A cursor at (100, 80) and an item at (97, 84) give 3 and -4, so 25; with a radius of 5 that
    // is exactly the starting best and still counts.
    const int16_t dx = static_cast<int16_t>(cursor_.x - p.x);
    const int16_t dy = static_cast<int16_t>(cursor_.y - p.y);
    return static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy;
  }
  // The later of equal candidates wins.
  void Offer(const tMercatorPos& at, int16_t index) { Take(Distance(at), index, true); }
  // Equal distances go to this candidate only when asked.
  void Take(int64_t d2, int16_t index, bool onTie) {
    // With best at 25, a candidate at 25 replaces the earlier one only if onTie is set, while one
    // at 24 replaces it either way.
    if (d2 < best_ || (d2 == best_ && onTie)) {
      best_ = d2;
      answer.found = 1;
      answer.index = index;
    }
  }

  tPointFoundAnswer answer;

 private:
  const map::tMapView& view_;
  tPoint cursor_;
  int64_t best_ = 0;
};

// The user waypoints of a route, first to last, but those standing for a
// map item; the list ends after the candidate at which the abort is up.
void OfferRoutePoints(int16_t route, tUserDataReader& store, tScreenPick& pick) {
  int16_t count = 0;
  if (store.GetRoutePointCount(route, count) != 0) return;
  for (int16_t i = 0; i < count; ++i) {
    int16_t slot = -1;
    tWaypoint waypoint;
    // The route gives a slot, the slot gives the record, and the slot is what the answer carries,
    // not the place in the route. The chain stops at the first failure, so the -1 is never looked
    // up.
    if (store.GetRoutePoint(route, i, slot) == 0 && store.GetWaypoint(slot, waypoint) == 0 &&
        waypoint.flags != kMapItemRoutePoint) {
      pick.Offer(waypoint.position, slot);
    }
    // Outside the test above, so that unreadable and skipped points reach the poll too. It ends
    // this list only; the caller goes on with its next source.
    if (Aborted()) return;
  }
}

// Waypoints with any flag set are left out here; route points get their chance through the route
// or target the page shows.
void OfferOrdinaryWaypoint(int16_t slot, const tWaypoint& waypoint, tScreenPick& pick) {
  if (waypoint.flags == 0) pick.Offer(waypoint.position, slot);
}

// ---- The trail search's pieces ------------------------------------------------------------------

constexpr int16_t kTrailChunk = 1000;
// The limit for a squared radius before it becomes a 32-bit integer; rounding up by a half still
// leaves it far inside the range.
constexpr float kLargestSquare = 1073741824.0f;  // 2^30
// Beyond this many shifts the coordinates would be shifted out whole.
constexpr int32_t kMostShifts = 31;

// |a - b| >> shift, without overflow for any two coordinates.
int64_t ShiftedDifference(int32_t a, int32_t b, int32_t shift) {
  // Widened before subtracting, since the two ends of the 32-bit range lie 4294967295 apart. The
  // shift follows the absolute value, so both directions round towards zero.
  return std::llabs(static_cast<int64_t>(a) - b) >> shift;
}

// The trail counterpart of the screen pick, working in world units. Both shift and best must be
// set before the first trail is tested: best is a square of shifted lengths, so every distance
// compared with it has to use the same shift.
struct tTrailPick {
  int32_t shift = 0;
  int32_t best = 0;
  tMercatorPos cursor;
  tTrailAtPointAnswer answer;

  void Take(int32_t d2, int16_t trail, const tMercatorPos& at) {
    best = d2;
    answer.found = 1;
    answer.index = trail;
    answer.nearest = at;
  }
  void Segment(const tMercatorPos& from, const tMercatorPos& to, int16_t trail) {
    int32_t d2 = 0;
    tMercatorPos nearest;
    navigation::SegmentDistanceSquared(shift, from, to, cursor, d2, nearest);
    // Equal distances go to the later segment, and across trails to the later trail.
    if (d2 <= best) Take(d2, trail, nearest);
  }
  void Point(const tMercatorPos& p, int16_t trail) {
    const int64_t ax = ShiftedDifference(p.northing, cursor.northing, shift);
    const int64_t ay = ShiftedDifference(p.easting, cursor.easting, shift);
    // Rejects before squaring: a whole difference that reaches best has a square at least as
    // large. The 32768 limit keeps the sum in 32 bits, as 2 * 32767 * 32767 is 2147352578. Once
    // best is 0, no single point passes.
    if (ax >= best || ay >= best || ax >= 32768 || ay >= 32768) return;
    const int32_t d2 = static_cast<int32_t>(ax * ax + ay * ay);
    if (d2 <= best) Take(d2, trail, p);
  }
  // Every point of the trail in chunks; a joined point is tested as the
  // segment from its predecessor, which may close the previous chunk.
  void Trail(int16_t trail, tUserDataReader& store) {
    int16_t count = 0;
    if (store.GetTrailPointCount(trail, count) != 0) return;
    tMercatorPos previous;
    bool hasPrevious = false;
    int32_t t = 0;
    while (t < count) {
      tPointList chunk;
      // The store takes no range past the trail's end.
      const int32_t ask = std::min<int32_t>(kTrailChunk, count - t);
      // A trail of 2500 points is asked for as 1000, 1000 and 500. A failed read ends this trail
      // but keeps what its earlier chunks already won.
      if (store.GetTrailPoints(trail, static_cast<int16_t>(t), static_cast<int16_t>(ask), chunk) != 0) return;
      const int16_t n = chunk.Count();
      // An empty chunk would leave t where it is, and the loop would never end.
      if (n <= 0) return;
      for (int16_t j = 0; j < n; ++j) {
        const tMercatorPos p = chunk.At(j);
        // The trail's first point has no predecessor and is tested as a point even if it is marked
        // as connected. An unconnected point later on starts a new piece, so no segment spans the
        // gap.
        if (hasPrevious && chunk.IsConnected(j)) {
          Segment(previous, p, trail);
        } else {
          Point(p, trail);
        }
        previous = p;
        hasPrevious = true;
      }
      // Moves on by the points received, not those asked for, so a short chunk leaves no hole.
      t += n;
    }
  }
};

// ---- Distances -----------------------------------------------------------------------------------

double LegNm(navigation::tNavLeg& leg, const tMercatorPos& from, const tMercatorPos& to) {
  // The leg is scratch space the caller can reuse. Both ends must be set before PrepareTrig, and
  // PrepareTrig must run before the distance is computed.
  leg.position = MercatorToGeo(from);
  leg.SetDestination(MercatorToGeo(to));
  leg.PrepareTrig();
  leg.ComputeDistance();
  return leg.distance;
}

// The route point's waypoint; false when either cannot be read.
bool RouteWaypoint(tUserDataReader& store, int16_t route, int16_t n, tWaypoint& waypoint) {
  int16_t slot = -1;
  return store.GetRoutePoint(route, n, slot) == 0 && store.GetWaypoint(slot, waypoint) == 0;
}


// ---- Trail to route points ------------------------------------------------------------------------

constexpr int32_t kRoutePointRoom = 30;
// A pass that reaches this many points is detailed enough, and Run stops refining.
constexpr int32_t kFewPoints = 20;

// A distance in metres as world units at the latitude, truncated; saturated
// where the latitude's cosine is near nothing.
int64_t WorldUnits(double metres, double latitude) {
  // World units stretch with latitude by one over its cosine: at 60 degrees, 50 metres become
  // about 100 units. The latitude is in radians.
  const double units = metres / std::cos(latitude);
  // Written as negated comparisons so that a value that is not a number also lands here, and gives
  // the positive limit, instead of reaching the integer cast.
  if (!(units < 2147483647.0) || !(units > -2147483647.0)) {
    return units < 0 ? -2147483647 : 2147483647;
  }
  return static_cast<int64_t>(units);
}

// How far p lies off the chord through E with gradient q (its reciprocal
// once per chord), in whichever axis the chord runs more along.
int64_t Deviation(const tMercatorPos& end, const tMercatorPos& p, double q, double inverse) {
  const int64_t dn = static_cast<int64_t>(end.northing) - p.northing;
  int64_t de = static_cast<int64_t>(end.easting) - p.easting;
  // Takes the short way round where eastings wrap; otherwise two neighbouring points on either
  // side of the seam would seem a world apart.
  if (de > kMaxEasting) {
    de -= kWorldWidth;
  } else if (de < -kMaxEasting) {
    de += kWorldWidth;
  }
  // The offset is measured along one axis, not at right angles to the chord. With q = 2 the
  // inverse is 0.5, so dn = 100 and de = 60 give |50 - 60| = 10. Using the reciprocal on steep
  // chords keeps the factor at 1 or below.
  if (std::fabs(q) > 1.0) return std::llabs(static_cast<int64_t>(std::trunc(dn * inverse)) - de);
  return std::llabs(static_cast<int64_t>(std::trunc(de * q)) - dn);
}

// Thins a trail by repeated passes, each with a lower tolerance than the last, and keeps the
// result of the last pass that fitted. It only points at the trail, which must stay alive and hold
// at least one point.
class tChordSplitter {
 public:
  tChordSplitter(const tMercatorPos* trail, int32_t n) : trail_(trail), n_(n) {
    const double latitude = MercatorToGeo(trail[0]).latitude;
    // near_ is how far a split must lie from the chord's anchor, floor_ the finest tolerance used.
    // Both are scaled at the first point's latitude and then serve the whole trail.
    near_ = WorldUnits(50.0, latitude);
    floor_ = WorldUnits(20.0, latitude);
    // The two ends are the fallback result if even the first pass runs out of room.
    result_[0] = trail[0];
    result_[1] = trail[n_ - 1];
    resultCount_ = 2;
  }

  void Run() {
    for (;;) {
      int64_t m = 0;
      // A pass that fills the room exactly is dropped like one that overflows it, so the earlier
      // result stands and a result has at most 29 points.
      if (!Pass(m) || pass_.count == kRoutePointRoom) return;
      std::copy(pass_.points, pass_.points + pass_.count, result_);
      resultCount_ = pass_.count;
      if (m <= floor_ || pass_.count >= kFewPoints) return;
      const int64_t half = m >> 1;
      // With a floor of 20, m = 200 gives a tolerance of 100, while m = 70 gives 35, less than
      // twice the floor, and goes straight to 20. As m was below the old tolerance, the new one is
      // lower, and the passes come to an end.
      tolerance_ = half < 2 * floor_ ? floor_ : half;
    }
  }

  tPositionList Result() const {
    tPositionList list;
    if (!list.Allocate(resultCount_)) return list;
    for (int32_t i = 0; i < resultCount_; ++i) *list.At(i) = result_[i];
    return list;
  }

 private:
  struct tPassList {
    tMercatorPos points[kRoutePointRoom];
    int32_t count = 0;
  };

  // One pass over the trail; false when it ran out of room (abandoned).
  // m: the largest deviation kept below the tolerance.
  bool Pass(int64_t& m) {
    pass_.count = 0;
    pass_.points[pass_.count++] = trail_[0];
    tMercatorPos anchor = trail_[0];
    int32_t start = 0;
    if (n_ - 1 <= 0) return true;
    for (;;) {
      // A chord is first tried from the anchor to the trail's last point. The inner loop pulls its
      // end back to the point farthest off until the chord fits or may not be split.
      int32_t j = n_ - 1;
      tMercatorPos end = trail_[j];
      int64_t d = 0;
      for (;;) {
        const int64_t de = static_cast<int64_t>(end.easting) - anchor.easting;
        // A vertical chord gets a huge gradient, so the deviation is taken in easting; northing
        // times the reciprocal truncates to 0 for any two coordinates.
        const double q = de == 0 ? 1e10 : static_cast<double>(static_cast<int64_t>(end.northing) - anchor.northing) /
                                              static_cast<double>(de);
        const double inverse = std::fabs(q) > 1.0 ? 1.0 / q : 0.0;
        d = 0;
        int32_t f = start;
        for (int32_t i = j - 1; i >= start; --i) {
          const int64_t deviation = Deviation(end, trail_[i], q, inverse);
          // Scanning backwards with >= gives equal deviations to the point nearest the anchor. If
          // every point lies on the chord, f ends at start, which means there is nothing to split.
          if (deviation >= d) {
            d = deviation;
            f = i;
          }
        }
        if (!toleranceSet_) {
          // Set once, from the first chord of the first pass: a largest deviation of 500 starts at
          // 250. Later passes use what Run has chosen.
          tolerance_ = std::max(d >> 1, floor_);
          toleranceSet_ = true;
        }
        const tMercatorPos split = trail_[f];
        const bool farEnough = std::llabs(static_cast<int64_t>(anchor.northing) - split.northing) >= near_ ||
                               std::llabs(static_cast<int64_t>(anchor.easting) - split.easting) >= near_;
        // The split always lies after start and before j, so the chord gets shorter on each turn
        // and the loop ends. The distance condition keeps route points from crowding round the
        // anchor.
        if (d > tolerance_ && f != start && farEnough) {
          end = split;
          j = f;
          continue;
        }
        break;
      }
      // A chord that stayed above the tolerance because it could not be split is left out;
      // counting it could raise the next tolerance instead of lowering it.
      if (d < tolerance_) m = std::max(m, d);
      if (pass_.count == kRoutePointRoom) return false;
      tMercatorPos kept = end;
      // Only the stored copy is wrapped. The anchor keeps the trail's own coordinates, from which
      // the next chord's gradient is computed.
      WrapMercatorX(kept);
      pass_.points[pass_.count++] = kept;
      anchor = end;
      start = j;
      if (j >= n_ - 1) return true;
    }
  }

  const tMercatorPos* trail_;
  int32_t n_;
  int64_t near_ = 0;
  int64_t floor_ = 0;
  int64_t tolerance_ = 0;
  bool toleranceSet_ = false;
  tPassList pass_;
  tMercatorPos result_[kRoutePointRoom];
  int32_t resultCount_ = 0;
};

// At namespace scope, built before any task runs: a function-local static
// first reached on the DataSearch task would register its destructor there,
// and a task ended in that registration leaves the C library's exit lock held.
tUnitSurroundings gUnitSurroundings;

}  // namespace

// The one shared instance; the caller must not delete it.
tUserDataSurroundings& UnitSurroundings() {
  return gUnitSurroundings;
}

// ---- Point queries ----------------------------------------------------------------------------

tPointFoundAnswer FindIconAtPoint(const tPointQueryArgs& request, tUserDataReader& store) {
  SearchCancel().StartPointQuery(request.mapOptionsEntry);
  tScreenPick pick(request);
  pick.answer.sequence = request.sequence;
  if (!MapOptionsOf(request.mapOptionsEntry).On(map::kShowIcons)) return pick.answer;
  int16_t count = 0;
  if (store.GetIconCount(count) != 0) count = 0;
  for (int16_t i = 0; i < count; ++i) {
    tIcon icon;
    // The answer's index is the icon's place in the list, whereas the waypoint query answers with
    // a slot.
    if (store.GetIcon(i, icon) == 0) pick.Offer(icon.position, i);
    if (Aborted()) break;
  }
  return pick.answer;
}

// Three sources feed one pick: the stored waypoints, then the page's route or the navigation
// target, then the plotter's shown items. Their order decides ties, since a later candidate at the
// same distance normally wins. An abort leaves only the loop it is noticed in.
tPointFoundAnswer FindWaypointAtPoint(const tPointQueryArgs& request, tUserDataReader& store,
                                      tUserDataSurroundings& surroundings) {
  SearchCancel().StartPointQuery(request.mapOptionsEntry);
  tScreenPick pick(request);
  pick.answer.sequence = request.sequence;
  const map::tMapOptions options = MapOptionsOf(request.mapOptionsEntry);
  int16_t shownCount = 0;
  tShared<int16_t> shown;
  surroundings.GetShownWaypoints(shownCount, shown);
  const int32_t language = userdata::StoredUiLanguage();

  // The stored waypoints, or in Easy Mode the Home waypoint alone.
  if (options.On(map::kShowWaypoints)) {
    tWaypoint waypoint;
    if (EasyMode()) {
      int16_t slot = 0;
      if (store.FindHomeWaypoint(language, waypoint, slot) == 0) OfferOrdinaryWaypoint(slot, waypoint, pick);
    } else {
      int16_t count = 0;
      if (store.GetWaypointCount(count) != 0) count = 0;
      for (int16_t n = 0; n < count; ++n) {
        int16_t slot = -1;
        if (store.GetWaypointSlot(n, slot) == 0 && store.GetWaypoint(slot, waypoint) == 0) {
          OfferOrdinaryWaypoint(slot, waypoint, pick);
        }
        if (Aborted()) break;
      }
    }
  }

  // What the page shows of a route, or the navigation target.
  map::tMapPageSettings page;
  map::LoadMapPageSettings(request.mapOptionsEntry, page);
  if (page.mode == map::kMapModeRoute || page.mode == map::kMapModeViewRoute) {
    OfferRoutePoints(page.routeIndex, store, pick);
  } else if (page.mode != map::kMapModeFind) {
    navigation::tNavTarget target;
    surroundings.LoadNavigationTarget(target);
    if (target.navigating) {
      // When following a route its points are the candidates; otherwise only a go-to target that
      // is a stored waypoint has a slot to offer.
      if (target.following) {
        OfferRoutePoints(target.route, store, pick);
      } else if (target.goToPoint && target.kind == navigation::kTargetWaypoint) {
        tWaypoint waypoint;
        if (store.GetWaypoint(target.waypointSlot, waypoint) == 0) {
          // A route point the system made loses a tie.
          pick.Take(pick.Distance(waypoint.position), target.waypointSlot,
                    waypoint.flags != kSystemRoutePoint);
        }
      }
    }
  }

  // The Plotter's shown waypoints, whatever their flags.
  for (int16_t i = 0; i < shownCount && shown; ++i) {
    const int16_t slot = shown.Get()[i];
    tWaypoint waypoint;
    if (store.GetWaypoint(slot, waypoint) == 0) pick.Offer(waypoint.position, slot);
    if (Aborted()) break;
  }
  return pick.answer;
}

tTrailAtPointAnswer FindTrailAtPoint(const tPointQueryArgs& request, tUserDataReader& store) {
  SearchCancel().StartPointQuery(request.mapOptionsEntry);
  tTrailPick pick;
  pick.answer.sequence = request.sequence;
  pick.cursor = request.position;

  // The radius squared in world units, brought within 2^30 by quarters.
  const float e = request.view.scaleX;
  const float radius = static_cast<float>(request.radius);
  // Pixels become world units through the scale: a radius of 10 at scale 0.5 gives 100 / 0.25 =
  // 400, a reach of 20 units. A zero or non-finite scale is caught on the next line.
  float f = radius * radius / (e * e);
  if (!(e > 0.0f) || !std::isfinite(e) || !std::isfinite(f)) return pick.answer;
  while (f > kLargestSquare) {
    // A quarter of the square is half the length, hence one shift per turn: 2^34 becomes 2^30
    // after two turns, with shift 2.
    f *= 0.25f;
    if (++pick.shift > kMostShifts) return pick.answer;
  }
  pick.best = static_cast<int32_t>(f + 0.5f);

  if (!MapOptionsOf(request.mapOptionsEntry).On(map::kShowTrails)) return pick.answer;
  // A trail whose visibility cannot be read counts as hidden.
  const auto visible = [&](int16_t slot) {
    uint8_t shown = 0;
    return store.GetTrailVisible(slot, shown) == 0 && shown != 0;
  };
  if (EasyMode()) {
    int16_t active = userdata::kNoActiveTrail;
    userdata::LoadActiveTrail(active);
    // Easy Mode searches the active trail alone; a negative slot means there is none.
    if (active >= 0 && visible(active)) pick.Trail(active, store);
    return pick.answer;
  }
  int16_t count = 0;
  if (store.GetTrailCount(count) != 0) count = 0;
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = -1;
    if (store.GetTrailSlot(n, slot) == 0 && visible(slot)) pick.Trail(slot, store);
    if (Aborted()) break;
  }
  return pick.answer;
}

// ---- Nearest waypoints -----------------------------------------------------------------------------

tNearestWaypointsAnswer FindNearestWaypoints(const tNearestWaypointsArgs& request, tUserDataReader& store,
                                             int32_t* boxRejected) {
  tNearestWaypointsAnswer answer;
  answer.sequence = request.sequence;
  int32_t rejected = 0;
  // A negative row count is taken as 0 and gives an empty answer that still carries the sequence.
  const int32_t n = std::max<int32_t>(request.maxRows, 0);
  tNearestList rows;
  if (n > 0 && rows.Allocate(n)) {
    navigation::tNavLeg leg;
    leg.position = request.reference;
    const tMercatorPos reference = GeoToMercator(request.reference);
    tNearBox box;
    int32_t filled = 0;
    const auto offer = [&](int16_t slot, const tWaypoint& waypoint) {
      if (waypoint.flags != 0) return;
      // Once the list is full, a box round the reference reaching as far as the last row spares
      // the distance computation for waypoints outside it. Before that there is no box to ask.
      if (filled == n && !box.Holds(waypoint.position, reference)) {
        ++rejected;
        return;
      }
      leg.SetDestination(MercatorToGeo(waypoint.position));
      leg.PrepareTrig();
      leg.ComputeDistance();
      const float d = static_cast<float>(leg.distance);
      // Finds the first row strictly farther away, so a waypoint at an equal distance goes behind
      // the earlier one, and drops out if the list is full.
      int32_t k = 0;
      while (k < filled && !(rows.At(k)->distanceNm > d)) ++k;
      if (k >= n) return;
      // Moves rows down from the end so none is overwritten before it is copied. In a full list of
      // 3 with k = 1, row 1 moves to row 2 and the old row 2 is lost.
      for (int32_t i = std::min(filled, n - 1); i > k; --i) *rows.At(i) = *rows.At(i - 1);
      rows.At(k)->waypoint = slot;
      rows.At(k)->distanceNm = d;
      if (filled < n) ++filled;
      // Renewed after each insertion, as the last row may now be nearer and the box smaller.
      if (filled == n) box.Around(request.reference, rows.At(n - 1)->distanceNm);
    };
    tWaypoint waypoint;
    if (EasyMode()) {
      int16_t slot = 0;
      if (store.FindHomeWaypoint(userdata::StoredUiLanguage(), waypoint, slot) == 0) offer(slot, waypoint);
    } else {
      int16_t count = 0;
      if (store.GetWaypointCount(count) != 0) count = 0;
      for (int16_t i = 0; i < count; ++i) {
        int16_t slot = -1;
        if (store.GetWaypointSlot(i, slot) == 0 && store.GetWaypoint(slot, waypoint) == 0) offer(slot, waypoint);
      }
    }
    // Names, symbols and bearings of the rows kept only.
    for (int32_t i = 0; i < filled; ++i) {
      tNearestItem& row = *rows.At(i);
      // A row whose waypoint no longer reads keeps its slot and distance but gets no name, symbol
      // or bearing.
      if (store.GetWaypoint(row.waypoint, waypoint) != 0) continue;
      row.name = waypoint.name;
      row.symbol = waypoint.symbol;
      leg.SetDestination(MercatorToGeo(waypoint.position));
      leg.PrepareTrig();
      leg.ComputeBearing();
      row.bearing = static_cast<float>(leg.bearingToDestination);
    }
    answer.list.rows = rows.rows;
    answer.list.count = static_cast<int16_t>(filled);
  }
  if (boxRejected) *boxRejected = rejected;
  return answer;
}

// ---- Routes ------------------------------------------------------------------------------------------

bool GetRouteLength(const tRouteLengthArgs& request, tUserDataReader& store, tRouteLengthAnswer& out) {
  int16_t count = 0;
  tWaypoint previous;
  if (store.GetRoutePointCount(request.route, count) != 0 || !RouteWaypoint(store, request.route, 0, previous)) {
    return false;
  }
  navigation::tNavLeg leg;
  double total = 0;
  for (int16_t i = 1; i < count; ++i) {
    tWaypoint next;
    // One unreadable point fails the whole length, and out is written only after the loop, so a
    // failure leaves it untouched. A route of a single point has length 0.
    if (!RouteWaypoint(store, request.route, i, next)) return false;
    total += LegNm(leg, previous.position, next.position);
    previous = next;
  }
  out.sequence = request.sequence;
  out.length = total;
  return true;
}

bool GetRouteLegLength(const tRouteLegLengthArgs& request, tUserDataReader& store, tRouteLegLengthAnswer& out) {
  // The leg is named by its end point, counted from 0: 3 means from point 2 to point 3. Point 0
  // ends no leg.
  if (request.endPoint <= 0) return false;
  tWaypoint from;
  tWaypoint to;
  if (!RouteWaypoint(store, request.route, static_cast<int16_t>(request.endPoint - 1), from) ||
      !RouteWaypoint(store, request.route, request.endPoint, to)) {
    return false;
  }
  navigation::tNavLeg leg;
  out.length = LegNm(leg, from.position, to.position);
  return true;
}

// Counts routes, not visits: a route passing the waypoint twice adds 1, as the inner loop stops at
// the first match. Unreadable routes are skipped, and the result is 0 even when the route count
// cannot be read, with count then 0.
int32_t CountRoutesWithWaypoint(int16_t waypoint, int16_t& count, tUserDataReader& store) {
  count = 0;
  int16_t routes = 0;
  if (store.GetRouteCount(routes) != 0) return 0;
  for (int16_t n = static_cast<int16_t>(routes - 1); n >= 0; --n) {
    int16_t route = -1;
    int16_t points = 0;
    if (store.GetRouteSlot(n, route) != 0 || store.GetRoutePointCount(route, points) != 0) continue;
    for (int16_t i = static_cast<int16_t>(points - 1); i >= 0; --i) {
      int16_t slot = -1;
      if (store.GetRoutePoint(route, i, slot) == 0 && slot == waypoint) {
        ++count;
        break;
      }
    }
  }
  return 0;
}

// ---- Trail to route points -------------------------------------------------------------------------------

tPositionList SimplifyTrail(const tMercatorPos* trail, int32_t n) {
  // The splitter reads the first and last points at once, so an empty trail must not reach it.
  if (n <= 0) return tPositionList();
  tChordSplitter splitter(trail, n);
  splitter.Run();
  return splitter.Result();
}

tTrailToRouteAnswer TrailToRoutePoints(const tTrailToRouteArgs& request, tUserDataReader& store) {
  tTrailToRouteAnswer answer;
  answer.sequence = request.sequence;
  int16_t count = 0;
  if (store.GetTrailPointCount(request.trail, count) != 0 || count <= 0) return answer;
  // A full trail has more points than one point list holds: read in chunks.
  tShared<tMercatorPos> points(HeapNewArray<tMercatorPos>(count));
  // Without memory for the points the answer goes back with its sequence and no route points.
  if (!points) return answer;
  for (int32_t t = 0; t < count;) {
    tPointList chunk;
    const int32_t ask = std::min<int32_t>(kTrailChunk, count - t);
    if (store.GetTrailPoints(request.trail, static_cast<int16_t>(t), static_cast<int16_t>(ask), chunk) != 0 ||
        chunk.Count() <= 0) {
      // Only the points read so far.
      count = static_cast<int16_t>(t);
      // The lowered count keeps the unfilled rest of the array out of the simplification. If the
      // very first read fails it is 0, and the answer has no points.
      break;
    }
    // The bound on t keeps a chunk longer than asked for from writing past the array.
    for (int16_t j = 0; j < chunk.Count() && t < count; ++j) points[t++] = chunk.At(j);
  }
  answer.points = SimplifyTrail(points.Get(), count);
  return answer;
}

}  // namespace search
