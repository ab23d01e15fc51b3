// The kinds every subsystem reaches while the unit runs: a settings block
// saved and loaded (the trip data is saved on every fix), and a map
// category's switch asked by its name among 500 (the map drawing asks for
// the switch of each kind of feature it draws).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "kernel/event_flags.h"
#include "userdata/data_storage.h"
#include "userdata/map_categories.h"
#include "userdata/settings_records.h"

namespace {

using namespace userdata;

struct tMemoryOnly {
  tMemoryOnly() : store(records, compaction) {}
  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store;
};

void BM_SettingsBlockSavedAndLoaded(benchmark::State& state) {
  tMemoryOnly unit;
  tSettingsRecords settings(unit.store);
  uint8_t block[40] = {};
  tMemoryStream out;
  tMemoryStream in;
  for (auto _ : state) {
    ++block[0];
    out.SetWritePosition(0);
    out.Write(block, sizeof block);
    settings.SaveSettingsRecord(42, 0, out);
    settings.LoadSettingsRecord(42, 0, in);
    benchmark::DoNotOptimize(in.Buffer()[0]);
  }
}
BENCHMARK(BM_SettingsBlockSavedAndLoaded);

void BM_MapCategorySwitchByName(benchmark::State& state) {
  tMemoryOnly unit;
  tMapCategorySwitches categories(unit.store);
  std::vector<tString> names;
  for (int32_t i = 0; i < 500; ++i) {
    const char text[] = {static_cast<char>('a' + i / 26 % 26), 'x', ' ', static_cast<char>('a' + i % 26), 'y', 0};
    names.push_back(tString::FromText(text).Concat(tString::FromText(" Features")));
    categories.SetMapCategorySwitch(names.back(), static_cast<uint8_t>(i & 1));
  }
  size_t next = 0;
  for (auto _ : state) {
    uint8_t on = 0, flagA = 0, flagB = 0, missing = 0;
    categories.GetMapCategorySwitch(names[next], on, flagA, flagB, missing);
    benchmark::DoNotOptimize(on);
    next = (next + 97) % names.size();
  }
}
BENCHMARK(BM_MapCategorySwitchByName);

}  // namespace
