// Fuzz target: a user data file (".usr") imported into a store that already
// holds a waypoint, a route and a trail, through any kind of stream.
//
// Input: a selection byte (bits 0-3: the kinds selected; bits 4-6: the
// stream's mode, see tAnyStream), a window byte, then the file's bytes.
//
// Checked: the result is 0, 2 or 3; progress stays within 0..100; every item
// refers to a valid record of its own type; a file refused as broken through
// a stream that can go back to its start adds nothing; and once a file was
// imported whole, exporting the store and importing that twice adds nothing
// the second time.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "point_data_unit.h"
#include "kernel/stream.h"
#include "store_file.h"
#include "userdata/point_list.h"
#include "userdata/user_data_file.h"

namespace {

using namespace userdata;

using fuzz::tCheckedProgress;
using tMemory = fuzz::tPointDataUnit;

// What every input starts from.
void Seed(tMemory& unit) {
  tWaypoint w;
  w.position = tMercatorPos{1000, 2000};
  w.name = tString::FromText("HOME");
  int16_t slot = -1;
  FUZZ_CHECK(unit.waypoints.AddWaypoint(w, slot) == kStoreDone);
  int16_t route = -1;
  FUZZ_CHECK(unit.routes.AddRoute(0, route) == kStoreDone);
  unit.routes.SetRouteName(route, tString::FromText("BACK"));
  unit.routes.InsertRoutePoint(route, 0, slot);
  FUZZ_CHECK(unit.routes.CommitRoute(route) == kStoreDone);
  int16_t trail = -1;
  FUZZ_CHECK(unit.trails.AddTrail(trail) == kStoreDone);
  unit.trails.SetTrailName(trail, tString::FromText("WALK"));
  unit.trails.SetTrailMaxPoints(trail, 100);
  tPointList points;
  points.SetCount(3);
  for (int32_t i = 0; i < 3; ++i) points.SetAt(i, tMercatorPos{i, -i});
  unit.trails.AppendTrailPoints(trail, points);
  FUZZ_CHECK(unit.trails.CommitTrail(trail) == kStoreDone);
}

fuzz::tBytes Exported(tMemory& unit) {
  tMemoryStream out;
  FUZZ_CHECK(ExportUserDataBody(kSelectAllKinds, out, unit.Keepers(), nullptr) == kUserDataSaved);
  return fuzz::Written(out);
}

int32_t Import(tMemory& unit, const fuzz::tBytes& bytes) {
  tMemoryStream in;
  fuzz::Load(in, bytes);
  return ImportUserDataBody(kSelectAllKinds, in, static_cast<int64_t>(bytes.size()), unit.Keepers(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 200000) return 0;
  const std::string& path = fuzz::StoreFilePath("user_data_file_fuzz");
  if (!fuzz::WriteStoreFile(path, nullptr, 0)) return 0;
  fuzz::tInput input(data, size);
  const uint8_t selection = input.Byte();
  const uint8_t window = input.Byte();
  const int32_t flags = selection & kSelectAllKinds;
  const auto mode = static_cast<uint8_t>(selection >> 4 & 7);
  tMemory unit;
  FUZZ_CHECK(unit.store.Start(path.c_str()) == 0);
  Seed(unit);
  const std::vector<int32_t> before = unit.Counts();

  fuzz::tAnyStream stream(mode, window, input.Rest());
  tCheckedProgress progress;
  const int32_t result =
      ImportUserDataBody(flags, stream.Get(), static_cast<int64_t>(input.RestSize()), unit.Keepers(), &progress);
  FUZZ_CHECK(result == kUserDataLoaded || result == kUserDataInvalid || result == kUserDataRefused);
  unit.CheckLinks();
  // A memory stream (mode 0 or 1) goes back to its start: checked whole first.
  if (result == kUserDataInvalid && (mode >> 1 & 3) == 0) FUZZ_CHECK(unit.Counts() == before);
  if (result != kUserDataLoaded) return 0;

  const fuzz::tBytes file = Exported(unit);
  const int32_t first = Import(unit, file);
  FUZZ_CHECK(first == kUserDataLoaded || first == kUserDataRefused);
  if (first != kUserDataLoaded) return 0;
  const std::vector<int32_t> once = unit.Counts();
  FUZZ_CHECK(Import(unit, file) == kUserDataLoaded);
  FUZZ_CHECK(unit.Counts() == once);
  unit.CheckLinks();
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  const std::string& path = fuzz::StoreFilePath("user_data_file_seeds");
  if (!fuzz::WriteStoreFile(path, nullptr, 0)) return;
  tMemory unit;
  if (unit.store.Start(path.c_str()) != 0) return;
  Seed(unit);
  tWaypoint w;
  w.position = tMercatorPos{-5, 7};
  w.name = tString::FromText("|1|ABC");
  w.comment = tString::FromText("a comment");
  w.flags = 0x8001;
  int16_t slot = -1;
  unit.waypoints.AddWaypoint(w, slot);
  int16_t index = -1;
  unit.icons.AddIcon(tIcon{tMercatorPos{3, 4}, 9}, index);
  int16_t trail = -1;
  unit.trails.AddTrail(trail);
  unit.trails.SetTrailMaxPoints(trail, 1000);
  tPointList points;
  points.SetCount(450);
  for (int32_t i = 0; i < 450; ++i) {
    points.SetAt(i, tMercatorPos{i * 3, i * 5});
    points.SetConnected(i, i % 9 != 0);
  }
  unit.trails.AppendTrailPoints(trail, points);
  unit.trails.CommitTrail(trail);
  const fuzz::tBytes file = Exported(unit);
  // Every kind, through a memory stream, a fixed buffer and a refilling one.
  for (const auto& [name, selection] : {std::pair{"all_memory", 0x0F}, std::pair{"all_fixed", 0x2F},
                                        std::pair{"all_refilling", 0x4F}, std::pair{"trails_only", 0x08}}) {
    fuzz::tBytes seed = {static_cast<uint8_t>(selection), 5};
    seed.insert(seed.end(), file.begin(), file.end());
    seeds.emplace_back(name, seed);
  }
  fuzz::tBytes empty = {0x0F, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  seeds.emplace_back("nothing_selected", empty);
}
