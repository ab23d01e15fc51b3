#pragma once
// The user data store with the keepers of waypoints, icons, routes and
// trails, over the record store file a fuzz target gives it, for the targets
// of the readers that add to them.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kernel/event_flags.h"
#include "store_file.h"
#include "userdata/data_storage.h"
#include "userdata/point_list.h"
#include "userdata/route_keeper.h"
#include "userdata/trail_keeper.h"
#include "userdata/user_data_sections.h"
#include "userdata/waypoint_keeper.h"

namespace fuzz {

struct tPointDataUnit {
  tPointDataUnit() : store(records, compaction), waypoints(store), icons(store), routes(store), trails(store) {}
  userdata::tPointDataKeepers Keepers() { return userdata::tPointDataKeepers{store, waypoints, icons, routes, trails}; }

  // How many items of each kind, and the bytes they take.
  std::vector<int32_t> Counts() {
    int16_t w = 0, i = 0, r = 0, t = 0;
    waypoints.GetWaypointCount(w);
    icons.GetIconCount(i);
    routes.GetRouteCount(r);
    trails.GetTrailCount(t);
    return {w, i, r, t, store.BytesInUse()};
  }
  // Starts the store over an empty record store file at path.
  bool StartEmpty(const std::string& path) {
    return WriteStoreFile(path, nullptr, 0) && store.Start(path.c_str()) == 0;
  }

  // What every input starts from: a waypoint, a route to it and a trail of
  // three points.
  void Seed() {
    const int16_t home = AddWaypoint("HOME", kernel::tMercatorPos{1000, 2000});
    int16_t route = -1;
    FUZZ_CHECK(routes.AddRoute(0, route) == userdata::kStoreDone);
    routes.SetRouteName(route, kernel::tString::FromText("BACK"));
    routes.InsertRoutePoint(route, 0, home);
    FUZZ_CHECK(routes.CommitRoute(route) == userdata::kStoreDone);
    AddTrail("WALK", 3, 100);
  }
  // More for the seed inputs: a waypoint with a bank escape in its name, a
  // comment and flags beyond 8 bits in a reversed route, an icon, and a
  // trail of three chunks.
  void AddSamples() {
    const int16_t far = AddWaypoint("|1|ABC", kernel::tMercatorPos{-5, 7}, "a comment", 0x8001);
    int16_t route = -1;
    routes.AddRoute(0, route);
    routes.SetRouteName(route, kernel::tString::FromText("THERE"));
    routes.InsertRoutePoint(route, 0, far);
    routes.SetRouteReversed(route, 1);
    routes.CommitRoute(route);
    int16_t index = -1;
    icons.AddIcon(userdata::tIcon{kernel::tMercatorPos{3, 4}, 9}, index);
    AddTrail("", 450, 1000);
  }
  int16_t AddWaypoint(const char* name, kernel::tMercatorPos at, const char* comment = "", int32_t flags = 0) {
    userdata::tWaypoint w;
    w.position = at;
    w.name = kernel::tString::FromText(name);
    w.comment = kernel::tString::FromText(comment);
    w.flags = flags;
    int16_t slot = -1;
    FUZZ_CHECK(waypoints.AddWaypoint(w, slot) == userdata::kStoreDone);
    return slot;
  }
  // Every ninth point starts a new line.
  void AddTrail(const char* name, int32_t count, int16_t maximum) {
    int16_t trail = -1;
    FUZZ_CHECK(trails.AddTrail(trail) == userdata::kStoreDone);
    trails.SetTrailName(trail, kernel::tString::FromText(name));
    trails.SetTrailMaxPoints(trail, maximum);
    userdata::tPointList points;
    points.SetCount(count);
    for (int32_t i = 0; i < count; ++i) {
      points.SetAt(i, kernel::tMercatorPos{i * 3, -i * 5});
      points.SetConnected(i, i % 9 != 0);
    }
    trails.AppendTrailPoints(trail, points);
    FUZZ_CHECK(trails.CommitTrail(trail) == userdata::kStoreDone);
  }

  // Every item refers to a valid record of its own type.
  void CheckLinks() {
    auto check = [&](const userdata::tRecordKey& key, const userdata::tRecordLink& link) {
      int32_t type = -1;
      uint16_t length = 0;
      FUZZ_CHECK(!link.IsStored() ||
                 (records.Read(link.offset, type, length) == userdata::kRecordOk && type == key.type));
    };
    waypoints.VisitRecords(check);
    icons.VisitRecords(check);
    routes.VisitRecords(check);
    trails.VisitRecords(check);
  }

  userdata::tRecordStore records;
  kernel::tEventFlags compaction{1};
  userdata::tDataStorage store;
  userdata::tWaypointKeeper waypoints;
  userdata::tIconKeeper icons;
  userdata::tRouteKeeper routes;
  userdata::tTrailKeeper trails;
};

// Progress must stay within 0..100.
class tCheckedProgress : public userdata::tTransferProgress {
 public:
  void Report(int16_t percent) override { FUZZ_CHECK(percent >= 0 && percent <= 100); }
};

}  // namespace fuzz
