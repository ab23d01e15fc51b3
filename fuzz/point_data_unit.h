#pragma once
// The user data store with the keepers of waypoints, icons, routes and
// trails, over the record store file a fuzz target gives it, for the targets
// of the readers that add to them.

#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "kernel/event_flags.h"
#include "userdata/data_storage.h"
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
