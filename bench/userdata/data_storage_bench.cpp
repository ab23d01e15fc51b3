// The store core at start-up: a file of 1000 waypoint records replayed
// through the dispatch into a keeper that reads each with the value types
// (the start-up of a unit full of waypoints); and a trail block's 200 points
// written and read in their stream form.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/event_flags.h"
#include "userdata/data_storage.h"
#include "userdata/point_list.h"
#include "userdata/temp_folder.h"
#include "userdata/value_types.h"

namespace {

using namespace userdata;
using userdata_test::tTempFolder;

// Binds itself to the store for its whole lifetime, so it must be built before Start, whose replay
// it receives, and destroyed before the store its destructor still calls.
class tWaypointReader : public tKindKeeper {
 public:
  explicit tWaypointReader(tDataStorage& store) : store_(store), links_(kMaxWaypoints) {
    store_.BindKeeper(tUserDataKind::kWaypoints, this);
  }
  ~tWaypointReader() override { store_.BindKeeper(tUserDataKind::kWaypoints, nullptr); }

  // Every record is decoded into the same waypoint_, overwriting the last one; only the offset is
  // kept, in the link of the record's slot. The index is not range checked, so it must lie in 0 to
  // kMaxWaypoints - 1.
  void ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) override {
    ReadStoredWaypoint(data, waypoint_);
    store_.AdoptReplayed(links_[static_cast<size_t>(key.index)], offset);
  }
  bool MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream&) override {
    return tDataStorage::FollowMove(links_[static_cast<size_t>(key.index)], newOffset, oldOffset);
  }
  void DeleteAll() override {}

 private:
  tDataStorage& store_;
  std::vector<tRecordLink> links_;
  tWaypoint waypoint_;
};

void BM_StartWithAThousandWaypoints(benchmark::State& state) {
  tTempFolder folder;
  const std::string path = folder.File("unit.dat");
  {
    // This scope closes the writing store before the timed loop opens the same file.
    tRecordStore records;
    tEventFlags compaction{1};
    tDataStorage store(records, compaction);
    store.Start(path.c_str());
    tWaypoint waypoint;
    waypoint.name = tString::FromText("Waypoint 0001");
    for (int32_t slot = 0; slot < kMaxWaypoints; ++slot) {
      // Each slot gets its own position under a shared name: slot 3 is at 3000, -2100.
      waypoint.position = {slot * 1000, -slot * 700};
      int32_t offset = -1;
      store.WriteRecord(tRecordKey::Waypoint(slot), [&](tStream& s) { WriteStoredWaypoint(s, waypoint); }, offset);
    }
  }
  for (auto _ : state) {
    auto records = std::make_unique<tRecordStore>();
    tEventFlags compaction{1};
    tDataStorage store(*records, compaction);
    // Declared after the store, so it is bound before Start and unbound before the store goes.
    // Building and tearing down all of these objects is timed too.
    tWaypointReader reader(store);
    store.Start(path.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kMaxWaypoints);
}
BENCHMARK(BM_StartWithAThousandWaypoints)->Unit(benchmark::kMillisecond);

void BM_TrailBlockPointsWrittenAndRead(benchmark::State& state) {
  tPointList points;
  points.SetCount(kTrailBlockPoints);
  for (int32_t i = 0; i < kTrailBlockPoints; ++i) {
    points.SetAt(i, {5000000 + i * 37, 19970000 + i * 11});  // crosses the easting wrap
    // Breaks the line at every 50th point: 0, 50, 100 and 150 are unconnected.
    points.SetConnected(i, i % 50 != 0);
  }
  tPointList back;
  back.SetCount(kTrailBlockPoints);
  tMemoryStream out;
  tMemoryStream in;
  for (auto _ : state) {
    // Rewinding makes each pass overwrite the previous bytes instead of appending to them.
    out.SetWritePosition(0);
    WritePointItems(out, points, 0, kTrailBlockPoints);
    // The write position is now the encoded length, so this must follow the write.
    in.SetBuffer(out.Buffer(), out.WritePosition());
    ReadPointItems(in, back, 0, kTrailBlockPoints);
    benchmark::DoNotOptimize(back.At(kTrailBlockPoints - 1));
  }
  state.SetItemsProcessed(state.iterations() * kTrailBlockPoints);
}
BENCHMARK(BM_TrailBlockPointsWrittenAndRead);

}  // namespace
