// The trail recorder's load on the store: one point appended at a time to a
// trail at its 10000-point maximum (every 200th point writes a block and
// drops the oldest); and the start-up of a unit whose store holds full
// trails, replayed and repaired by the trail keeper.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "kernel/event_flags.h"
#include "userdata/data_storage.h"
#include "userdata/temp_folder.h"
#include "userdata/trail_keeper.h"

namespace {

using namespace userdata;
using userdata_test::tTempFolder;

struct tUnit {
  tUnit() : store(records, compaction), trails(store) {}
  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store;
  tTrailKeeper trails;
};

tPointList OnePoint(int32_t i) {
  tPointList point;
  point.SetCount(1);
  point.SetAt(0, {i * 3, WrapEasting(19970000 + i * 7)});
  point.SetConnected(0, true);
  return point;
}

void BM_RecordAFullTrailPointByPoint(benchmark::State& state) {
  tTempFolder folder;
  auto unit = std::make_unique<tUnit>();
  unit->store.Start(folder.File("unit.dat").c_str());
  int16_t slot = 0;
  unit->trails.AddTrail(slot);
  unit->trails.SetTrailMaxPoints(slot, kMaxTrailPoints);
  int32_t i = 0;
  for (; i < kMaxTrailPoints; ++i) unit->trails.AppendTrailPoints(slot, OnePoint(i));
  for (auto _ : state) {
    unit->trails.AppendTrailPoints(slot, OnePoint(i++));
    // The compaction task keeps up with the deleted blocks.
    if (i % kTrailBlockPoints == 0) unit->store.CompactAll();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordAFullTrailPointByPoint);

void BM_StartWithFullTrails(benchmark::State& state) {
  tTempFolder folder;
  const std::string path = folder.File("unit.dat");
  const int32_t trails = static_cast<int32_t>(state.range(0));
  {
    tUnit unit;
    unit.store.Start(path.c_str());
    tPointList points;
    points.SetCount(2000);
    for (int32_t i = 0; i < points.Count(); ++i) {
      points.SetAt(i, {i * 3, i * 5});
      points.SetConnected(i, true);
    }
    for (int32_t t = 0; t < trails; ++t) {
      int16_t slot = 0;
      unit.trails.AddTrail(slot);
      unit.trails.SetTrailMaxPoints(slot, 2000);
      unit.trails.AppendTrailPoints(slot, points);
    }
    unit.store.CommitAll();
  }
  for (auto _ : state) {
    auto unit = std::make_unique<tUnit>();
    unit->store.Start(path.c_str());
  }
  state.SetItemsProcessed(state.iterations() * trails * 2000);
}
BENCHMARK(BM_StartWithFullTrails)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
