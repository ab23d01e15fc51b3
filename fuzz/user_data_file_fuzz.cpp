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
#include "userdata/user_data_file.h"

namespace {

using namespace userdata;

using fuzz::tCheckedProgress;
using tMemory = fuzz::tPointDataUnit;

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
  fuzz::tInput input(data, size);
  const uint8_t selection = input.Byte();
  const uint8_t window = input.Byte();
  const int32_t flags = selection & kSelectAllKinds;
  const auto mode = static_cast<uint8_t>(selection >> 4 & 7);
  tMemory unit;
  if (!unit.StartEmpty(fuzz::StoreFilePath("user_data_file_fuzz"))) return 0;
  unit.Seed();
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
  tMemory unit;
  if (!unit.StartEmpty(fuzz::StoreFilePath("user_data_file_fuzz"))) return;
  unit.Seed();
  unit.AddSamples();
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
