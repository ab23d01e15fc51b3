// The map settings records as stored in the user data store: the map flag,
// the nine map option bytes, the map settings, and each map window's page
// settings (record 29) and page options (record 30), each read over its
// defaults; and record 29 loaded as the map page loads it, whose mode must
// come out as one the page's tables hold.
//
// Input: mode and window bytes (fuzz_support.h), a record code, then the
// record's stream form.

#include "fuzz_support.h"
#include "map/map_settings.h"
#include "settings_records.h"

using namespace map;

namespace {

struct tFlag {
  uint8_t value = 0;
};

// Record 29 entry 0 in a store of its own, loaded as the page loads it.
void LoadPageSettings(tStream& in) {
  fuzz::tBytes bytes;
  uint8_t b = 0;
  for (int32_t before = in.ReadPosition(); in.ReadByte(b).ReadPosition() != before;
       before = in.ReadPosition()) {
    bytes.push_back(b);
  }
  fuzz::tSettingsRecords store;
  store.records.emplace_back(map::kMapPageSettingsRecord, bytes);
  SetSettingsStore(&store);
  tMapPageSettings loaded;
  map::LoadMapPageSettings(0, loaded);
  tMapPageSettings again;
  map::LoadMapPageSettings(0, again);
  SetSettingsStore(nullptr);
  FUZZ_CHECK(loaded.mode >= map::kMapModeNone && loaded.mode < map::kMapModeCount);
  // What a short record wrote back reads back the same.
  FUZZ_CHECK(again.mode == loaded.mode && again.cursorPos == loaded.cursorPos &&
             again.routeIndex == loaded.routeIndex && again.popupInfo == loaded.popupInfo);
}

void Run(int code, tStream& in) {
  switch (code % 6) {
    case 0:
      fuzz::CheckRecord<tFlag>(
          in, [](tStream& s, tFlag& f) { s.ReadByte(f.value); },
          [](tStream& s, const tFlag& f) { s.WriteByte(f.value); });
      break;
    case 1:
      fuzz::CheckRecord<tMapOptions>(in, ReadMapOptions, WriteMapOptions);
      break;
    case 2:
      fuzz::CheckRecord<tMapSettings>(in, ReadMapSettings, WriteMapSettings);
      break;
    case 3:
      fuzz::CheckRecord<tMapPageSettings>(in, map::ReadMapPageSettings,
                                          map::WriteMapPageSettings);
      break;
    case 4:
      fuzz::CheckRecord<tMapPageOptions>(in, map::ReadMapPageOptions,
                                         map::WriteMapPageOptions);
      break;
    default:
      LoadPageSettings(in);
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

  tMapPageSettings page = map::DefaultMapPageSettings(0, 4);
  page.cursorUp = true;
  page.cursorPos = {5000000, -1200000};
  page.centrePos = {5000100, -1200100};
  page.mode = map::kMapModeRoute;
  page.routeIndex = 3;
  page.routeInsertIndex = 2;
  page.returnWindow[0] = 1;
  page.returnWindow[1] = 4;
  tMemoryStream pageSettings;
  map::WriteMapPageSettings(pageSettings, page);
  fuzz::AddRecordSeed(seeds, "map_page_settings", 3, pageSettings);
  fuzz::AddRecordSeed(seeds, "map_page_settings_load", 5, pageSettings);
  tMemoryStream pageOptions;
  map::WriteMapPageOptions(pageOptions, map::DefaultMapPageOptions(1));
  fuzz::AddRecordSeed(seeds, "map_page_options", 4, pageOptions);
}
