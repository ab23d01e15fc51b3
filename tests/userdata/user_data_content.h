/*
 * Builds test data through a unit's own add, set and commit calls, and reads it back through its
 * getters into plain vectors that can be compared with ==. FillStore puts together a fixed mix
 * from the smaller Add helpers, and ContentsOf takes the snapshot that SameItems compares between
 * two units. The Add helpers return the slots the store gave, and routes are built from those
 * slots, so waypoints must go in before the routes that name them. Failed store calls in the Add
 * helpers are reported as test failures, but the helper runs on. The card tests make these calls
 * on a kernel task, since the store's mutex belongs to the kernel.
 */
#pragma once
// A unit's waypoints, routes, icons and trails for the user data file and
// transfer tests: a known store to fill, everything it holds taken out as
// plain values to compare (route points as the waypoints they name), and
// progress recorded as it is reported.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "point_data_fixture.h"
#include "usr_layout.h"
#include "userdata/point_list.h"
#include "userdata/user_data_sections.h"

namespace userdata_test {

// Filled by position: icons come before routes here, unlike the order used in the rest of the
// helpers.
inline tPointDataKeepers KeepersOf(tPointData& unit) {
  return tPointDataKeepers{unit.store, unit.waypoints, unit.icons, unit.routes, unit.trails};
}

// The cast keeps the low 16 bits of the flags as a signed value, so 0x8001 compares as -32767.
inline tUsrWaypoint Plain(const tWaypoint& w) {
  return tUsrWaypoint{w.position.northing, w.position.easting, w.altitude, w.name.ToUtf8(), w.comment.ToUtf8(),
                      w.creationTime, w.symbol, static_cast<int16_t>(w.flags)};
}

// Everything the store holds of the four kinds, in its own order.
struct tStoreContents {
  std::vector<int16_t> slots;
  std::vector<tUsrWaypoint> waypoints;
  struct tRoute {
    std::string name;
    uint8_t reversed = 0;
    std::vector<int16_t> slots;
    std::vector<tUsrWaypoint> points;
    // Compares the slots too, so two units' routes can differ here and still pass SameItems.
    bool operator==(const tRoute&) const = default;
  };
  std::vector<tRoute> routes;
  std::vector<tUsrIcon> icons;
  struct tTrail {
    std::string name;
    uint8_t shown = 0;
    int16_t maximum = 0;
    std::vector<tUsrPoint> points;
    bool operator==(const tTrail&) const = default;
  };
  std::vector<tTrail> trails;

  // The same items, whatever slots they took.
  bool SameItems(const tStoreContents& other) const {
    // Takes the routes by value, so clearing the slots leaves both snapshots as they were. Order
    // still counts: the same items listed in another order are not equal.
    auto routesWithoutSlots = [](std::vector<tRoute> routes) {
      for (tRoute& r : routes) r.slots.clear();
      return routes;
    };
    return waypoints == other.waypoints && routesWithoutSlots(routes) == routesWithoutSlots(other.routes) &&
           icons == other.icons && trails == other.trails;
  }
};

// Waypoints, routes and trails are reached in two steps, list position to slot and slot to item;
// icons are read by position alone. The one count variable is refilled before each loop.
inline tStoreContents ContentsOf(tPointData& unit) {
  tStoreContents c;
  int16_t count = 0;
  unit.waypoints.GetWaypointCount(count);
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = 0;
    tWaypoint w;
    unit.waypoints.GetWaypointSlot(n, slot);
    unit.waypoints.GetWaypoint(slot, w);
    c.slots.push_back(slot);
    c.waypoints.push_back(Plain(w));
  }
  unit.routes.GetRouteCount(count);
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = 0;
    int16_t points = 0;
    tString name;
    tStoreContents::tRoute route;
    unit.routes.GetRouteSlot(n, slot);
    unit.routes.GetRouteName(slot, name);
    unit.routes.GetRouteReversed(slot, route.reversed);
    unit.routes.GetRoutePointCount(slot, points);
    route.name = name.ToUtf8();
    for (int16_t p = 0; p < points; ++p) {
      int16_t at = -1;
      tWaypoint w;
      unit.routes.GetRoutePoint(slot, p, at);
      // The slot is resolved to the waypoint's values, so a route through slots 0 and 1 can match
      // one through slots 4 and 5 in another unit.
      unit.waypoints.GetWaypoint(at, w);
      route.slots.push_back(at);
      route.points.push_back(Plain(w));
    }
    c.routes.push_back(route);
  }
  unit.icons.GetIconCount(count);
  for (int16_t n = 0; n < count; ++n) {
    tIcon icon;
    unit.icons.GetIcon(n, icon);
    c.icons.push_back({icon.position.northing, icon.position.easting, icon.symbol});
  }
  unit.trails.GetTrailCount(count);
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = 0;
    int16_t points = 0;
    tString name;
    tStoreContents::tTrail trail;
    unit.trails.GetTrailSlot(n, slot);
    unit.trails.GetTrailName(slot, name);
    unit.trails.GetTrailVisible(slot, trail.shown);
    unit.trails.GetTrailMaxPoints(slot, trail.maximum);
    unit.trails.GetTrailPointCount(slot, points);
    trail.name = name.ToUtf8();
    tPointList list;
    if (points > 0) {
      EXPECT_EQ(unit.trails.GetTrailPoints(slot, 0, points, list), kStoreDone);
    }
    for (int16_t i = 0; i < list.Count(); ++i) {
      trail.points.push_back({list.At(i).northing, list.At(i).easting, static_cast<uint8_t>(list.IsConnected(i))});
    }
    c.trails.push_back(trail);
  }
  return c;
}

// The number n makes waypoints distinct and repeatable: n = 1 gives position 1007919, -1895271,
// altitude 11 and symbol 19. Multiples of 3, zero included, get the unknown altitude.
inline tWaypoint MakeWaypoint(const std::string& name, int32_t n, const std::string& comment = "") {
  tWaypoint w;
  w.position = tMercatorPos{1000000 + n * 7919, -2000000 + n * 104729};
  w.altitude = n % 3 == 0 ? kUnknownAltitude : n * 11;
  w.name = tString::FromUtf8(name);
  w.comment = tString::FromUtf8(comment);
  w.creationTime = 600000000 + n;
  w.symbol = 18 + n;
  // Bit 15 set on some: read back sign-extended.
  w.flags = n % 2 ? -32768 + n : n;
  return w;
}

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value. On
// failure the slot may still be -1.
inline int16_t AddWaypoint(tPointData& unit, const tWaypoint& w) {
  int16_t slot = -1;
  EXPECT_EQ(unit.waypoints.AddWaypoint(w, slot), kStoreDone);
  return slot;
}

// The points are waypoint slots in this unit, not list positions, and may repeat. They are
// inserted at 0, 1, 2 and so on, which keeps the given order; the commit comes last.
inline int16_t AddRoute(tPointData& unit, const std::string& name, const std::vector<int16_t>& points,
                        uint8_t reversed = 0) {
  int16_t slot = -1;
  EXPECT_EQ(unit.routes.AddRoute(0, slot), kStoreDone);
  EXPECT_EQ(unit.routes.SetRouteName(slot, tString::FromUtf8(name)), kStoreDone);
  for (size_t p = 0; p < points.size(); ++p) {
    EXPECT_EQ(unit.routes.InsertRoutePoint(slot, static_cast<int16_t>(p), points[p]), kStoreDone);
  }
  EXPECT_EQ(unit.routes.SetRouteReversed(slot, reversed), kStoreDone);
  EXPECT_EQ(unit.routes.CommitRoute(slot), kStoreDone);
  return slot;
}

inline void AddIcon(tPointData& unit, int32_t n) {
  int16_t index = -1;
  EXPECT_EQ(unit.icons.AddIcon(tIcon{tMercatorPos{n * 1000, -n * 3000}, 100 + n}, index), kStoreDone);
}

// A trail of the given points; every seventh point starts a new line.
inline int16_t AddTrail(tPointData& unit, const std::string& name, int32_t points, uint8_t shown = 1,
                        int16_t maximum = 2000) {
  int16_t slot = -1;
  EXPECT_EQ(unit.trails.AddTrail(slot), kStoreDone);
  EXPECT_EQ(unit.trails.SetTrailName(slot, tString::FromUtf8(name)), kStoreDone);
  EXPECT_EQ(unit.trails.SetTrailVisible(slot, shown), kStoreDone);
  EXPECT_EQ(unit.trails.SetTrailMaxPoints(slot, maximum), kStoreDone);
  tPointList list;
  EXPECT_TRUE(list.SetCount(points));
  for (int32_t i = 0; i < points; ++i) {
    list.SetAt(i, tMercatorPos{5000000 + i * 37, 7000000 - i * 53});
    // Points 0, 7, 14 and so on are not connected to the one before: 450 points make 65 lines, the
    // last of them two points long.
    list.SetConnected(i, i % 7 != 0);
  }
  if (points > 0) {
    EXPECT_EQ(unit.trails.AppendTrailPoints(slot, list), kStoreDone);
  }
  EXPECT_EQ(unit.trails.CommitTrail(slot), kStoreDone);
  return slot;
}

// Waypoints (one in a gap of the slots, one with a bank-1 letter and a
// comment), two routes (one reversed, one that names a waypoint twice),
// icons, and trails of 450 and 3 points.
inline void FillStore(tPointData& unit) {
  // The card tests count progress messages from these amounts (6 waypoints, 3 + 4 route points, 4
  // icons), so a change here changes their expected numbers.
  std::vector<int16_t> slots;
  for (int32_t n = 0; n < 6; ++n) slots.push_back(AddWaypoint(unit, MakeWaypoint("WPT" + std::to_string(n), n)));
  unit.waypoints.DeleteWaypoint(slots[2]);
  // The hex escape ends at U, which is no hex digit; a letter from A to F there would be read as
  // part of it.
  tWaypoint cyrillic = MakeWaypoint("\xD0\x96UK", 9, "a comment, long enough to tell");
  // The returned slot replaces the deleted one, so the first route names a live waypoint wherever
  // the store put it.
  slots[2] = AddWaypoint(unit, cyrillic);
  AddRoute(unit, "TO HARBOUR", {slots[0], slots[1], slots[2]});
  AddRoute(unit, "LOOP", {slots[3], slots[4], slots[3], slots[5]}, 1);
  for (int32_t n = 1; n <= 4; ++n) AddIcon(unit, n);
  AddTrail(unit, "LONG WALK", 450);
  AddTrail(unit, "SHORT", 3, 0, 50);
}

// Progress as it was reported.
class tProgressLog : public tTransferProgress {
 public:
  // Repeated values are kept, so both the number and the order of reports can be checked.
  void Report(int16_t percent) override { values.push_back(percent); }
  std::vector<int16_t> values;
};

}  // namespace userdata_test
