// A strip of twelve data fields looked up and formatted, as a data box strip
// does at every redraw: DataFieldValue and FormatDataFieldValue per field,
// over the real EventGenerator (its lock, navigation state, data-source table
// and internal-sensor source) and the GPS object's key. Reported per second:
// look-ups (fields) and whole strips.
//
// Warm: the GPS source is found through its key's cache slot and every kind
// through its list's kind index. Stale: every cache misses. The GPS key names
// no cache slot, so every look-up searches the table (the GPS source behind
// seven others), and the value lists are built afresh before every strip
// (outside the timing), so every kind's look-up in the strip searches its
// list.
#include <benchmark/benchmark.h>

#include "kernel/mutex.h"
#include "kernel/system_lock.h"
#include "navigation/event_generator.h"
#include "positioning/gps_client.h"
#include "positioning/gps_service.h"
#include "ui/pages/data_field_format.h"
#include "ui/pages/data_field_sources.h"

using namespace ui::pages;

namespace {

constexpr int32_t kStripFields = 12;
// A strip of the default layouts' fields and the other kinds of value.
constexpr int32_t kStrip[kStripFields] = {kOffCourseField, kCourseField,    kTrackField,
                                          kSpeedField,     kDistanceField,  kTravelTimeField,
                                          kBearingField,   kAltitudeField,  kArrivalField,
                                          kVoltageField,   kLocalTimeField, kOdometerField};
constexpr int32_t kOtherSources = 7;

navigation::tEventGenerator& Events() {
  return *navigation::gEventGenerator;
}

// The table: seven other sources, then the GPS source (id 0) with its six
// values; the internal source with its three. No cache filled yet.
void FreshSources() {
  tMutexGuard guard(Events().Lock());
  navigation::tDataSourceTable table;
  for (int32_t id = 1; id <= kOtherSources + 1; ++id) {
    navigation::tDataSource source(navigation::kGpsDevice,
                                   tString::FromText(id <= kOtherSources ? "Other" : "GPS"));
    source.id = id <= kOtherSources ? id : 0;
    source.index = 255;
    table.AddSource(source);
  }
  for (int32_t kind : {0, 1, 3, 4, 5, 6})
    table.UpdateSourceValue({0, 255}, tDataValue(kind, 1, 1.5 * kind));
  Events().Results().Sources() = table;
  navigation::tDataSource internal(navigation::kInternalSensorsDevice,
                                   tString::FromText("Internal Sensors"));
  for (int32_t kind : {31, 32}) internal.values.Update(tDataValue(kind));
  internal.values.Update(tDataValue(kVoltageField, 1, 287));
  Events().InternalSensors().Source() = internal;
}

void RunStrip(const tDataFieldDisplay& display, tDataFieldText& text) {
  for (int32_t kind : kStrip) {
    tDataValue value = DataFieldValue({0, 0, kind});
    FormatDataFieldValue(text, display, 0, value, true);
  }
}

void Report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kStripFields);
  state.counters["lookups_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kStripFields), benchmark::Counter::kIsRate);
  state.counters["strips_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

class tUnit {
 public:
  explicit tUnit(uint8_t gpsIndex) {
    EnableSystemLock(true);
    navigation::gEventGenerator.Build();
    positioning::gGps.Build();
    positioning::tGpsClient().SetFixState(0, gpsIndex);
    FreshSources();
  }
  ~tUnit() {
    positioning::gGps.Destroy();
    navigation::gEventGenerator.Destroy();
    EnableSystemLock(false);
  }
};

void BM_StripWithWarmCaches(benchmark::State& state) {
  tUnit unit(0);
  const tDataFieldDisplay display;
  tDataFieldText text;
  RunStrip(display, text);
  for (auto _ : state) {
    RunStrip(display, text);
    benchmark::DoNotOptimize(text);
  }
  Report(state);
}
BENCHMARK(BM_StripWithWarmCaches);

void BM_StripWithEveryCacheStale(benchmark::State& state) {
  tUnit unit(255);
  const tDataFieldDisplay display;
  tDataFieldText text;
  for (auto _ : state) {
    state.PauseTiming();
    FreshSources();
    state.ResumeTiming();
    RunStrip(display, text);
    benchmark::DoNotOptimize(text);
  }
  Report(state);
}
BENCHMARK(BM_StripWithEveryCacheStale);

}  // namespace
