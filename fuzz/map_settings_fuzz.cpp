// The map settings records as stored in the user data store: the map flag,
// the nine map option bytes and the map settings, each read over its
// defaults.
//
// Input: mode and window bytes (fuzz_support.h), a record code, then the
// record's stream form.

#include "fuzz_support.h"
#include "map/map_settings.h"

using namespace map;

namespace {

struct tFlag {
  uint8_t value = 0;
};

void Run(int code, tStream& in) {
  switch (code % 3) {
    case 0:
      fuzz::CheckRecord<tFlag>(
          in, [](tStream& s, tFlag& f) { s.ReadByte(f.value); },
          [](tStream& s, const tFlag& f) { s.WriteByte(f.value); });
      break;
    case 1:
      fuzz::CheckRecord<tMapOptions>(in, ReadMapOptions, WriteMapOptions);
      break;
    default:
      fuzz::CheckRecord<tMapSettings>(in, ReadMapSettings, WriteMapSettings);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunRecord(data, size, Run);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  tMemoryStream flag;
  flag.WriteByte(1);
  fuzz::AddRecordSeed(seeds, "map_flag", 0, flag);
  tMemoryStream options;
  WriteMapOptions(options, tMapOptions{{1, 1, 1, 0, 1, 1, 1, 1, 0}});
  fuzz::AddRecordSeed(seeds, "map_options", 1, options);
  tMapSettings m;
  m.chartChoice = 4;
  m.chartName = tString::FromText("Chart");
  m.guidanceAirport = tString::FromText("EGLL");
  tMemoryStream settings;
  WriteMapSettings(settings, m);
  fuzz::AddRecordSeed(seeds, "map_settings", 2, settings);
}
