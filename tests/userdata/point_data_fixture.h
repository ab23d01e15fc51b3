#pragma once
// A unit's memory with the keepers of waypoints, icons, routes and trails
// bound to the store, over one record store file per test; restarted as the
// unit is switched off and on, and filled on purpose to make writes fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kernel/event_flags.h"
#include "log_image.h"
#include "temp_folder.h"
#include "userdata/data_storage.h"
#include "userdata/route_keeper.h"
#include "userdata/trail_keeper.h"
#include "userdata/waypoint_keeper.h"

namespace userdata_test {

using namespace userdata;

struct tPointData {
  tPointData() : store(records, compaction), waypoints(store), icons(store), routes(store), trails(store) {}

  // Record type 9 belongs to no kind: records of it only take room.
  // Writes them until about free bytes of the record store are left.
  void LeaveFree(int32_t free) {
    for (;;) {
      const int32_t size = std::min(records.FreeCount() - free, kMaxRecordBytes);
      if (size < kRecordOverheadBytes) return;
      int32_t offset = -1;
      const std::vector<uint8_t> filler(static_cast<size_t>(size - kRecordOverheadBytes), 0x33);
      const bool written = store.WriteRecord(
          tRecordKey{kRecordUnused9, 0, 0},
          [&](tStream& s) { s.Write(filler.data(), static_cast<int32_t>(filler.size())); }, offset);
      if (!written) return;
    }
  }
  // Takes bytes of the budget so that only left bytes of it remain for
  // waypoints, icons, routes and trails.
  void LeaveBudget(int32_t left) {
    ASSERT_TRUE(store.TakeBytes(kPointDataCeiling - left - store.BytesInUse(), kPointDataCeiling));
  }

  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store;
  tWaypointKeeper waypoints;
  tIconKeeper icons;
  tRouteKeeper routes;
  tTrailKeeper trails;
};

// Every item counted as stored refers to a valid record of its own type.
inline void ExpectItemsReferToTheirRecords(tPointData& unit) {
  auto check = [&](const tRecordKey& key, const tRecordLink& link) {
    if (!link.IsStored()) return;
    int32_t type = -1;
    uint16_t length = 0;
    EXPECT_EQ(unit.records.Read(link.offset, type, length), kRecordOk) << "type " << key.type;
    EXPECT_EQ(type, key.type);
  };
  unit.waypoints.VisitRecords(check);
  unit.icons.VisitRecords(check);
  unit.routes.VisitRecords(check);
  unit.trails.VisitRecords(check);
}

// The data of the item's current record, its key included; empty when it
// has none.
inline tBytes RecordData(tPointData& unit, const tRecordKey& key) {
  tBytes data;
  auto find = [&](const tRecordKey& item, const tRecordLink& link) {
    int32_t type = -1;
    uint16_t length = 0;
    if (!(item == key) || unit.records.Read(link.offset, type, length) != kRecordOk) return;
    data.resize(length);
    if (length > 0) unit.records.Read(data.data(), length);
  };
  unit.waypoints.VisitRecords(find);
  unit.routes.VisitRecords(find);
  unit.trails.VisitRecords(find);
  return data;
}

class tPointDataTest : public ::testing::Test {
 protected:
  tPointDataTest() : path_(folder_.File("unit.dat")) {}

  // A new unit over the same file, as after switching the unit off and on.
  tPointData& Restart() {
    unit_.reset();
    unit_ = std::make_unique<tPointData>();
    EXPECT_EQ(unit_->store.Start(path_.c_str()), 0);
    return *unit_;
  }
  // A unit whose record store cannot be had: every write is refused.
  tPointData& StartWithoutFile() {
    unit_.reset();
    unit_ = std::make_unique<tPointData>();
    EXPECT_EQ(unit_->store.Start(folder_.File("missing/unit.dat").c_str()), 1);
    return *unit_;
  }
  tTempFolder folder_;
  std::string path_;
  std::unique_ptr<tPointData> unit_;
};

}  // namespace userdata_test
