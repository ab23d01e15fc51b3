// Fuzz target: the GPS settings records the service reads, record 23 (the
// simulator) and record 81 (the receiver's power settings), the one-byte
// flags Position Pinning (21), Use WAAS/EGNOSS (68) and Track Smoothing
// (80), and the test flag (97), which makes the service send its power
// settings. The first byte gives record 23's length (0..63), then its
// bytes; the next byte record 81's length (0..31), then its bytes; the next
// byte the simulator's seconds to run (0..255); then for records 21, 68, 80
// and 97 in turn a length byte (0..3, 4 for a missing record) and the bytes.
//
// Checked: record 23 loads as finite numbers, and the simulator started
// from it publishes only positions inside the world; record 81 stored again
// loads as the same values; each flag loads as 0 or 1, and a missing or short
// record, stored again by its load, loads as the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "fuzz_support.h"
#include "gps_link.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "kernel/tests_service.h"
#include "positioning/gps_client.h"
#include "positioning/gps_service.h"
#include "positioning/gps_settings.h"
#include "settings_records.h"

namespace {

using namespace positioning;

uint32_t gNow = 0;
uint32_t FuzzTick() {
  return gNow;
}
tGps::tHostTime FuzzHostTime() {
  return {1711184400, 0};
}

// The one-byte flag records, each with its load.
struct tFlagRecord {
  int32_t id;
  uint8_t (*load)();
};

uint8_t LoadPinning() {
  return LoadPositionPinningRecord();
}
uint8_t LoadWaas() {
  return LoadUseWaasRecord();
}
uint8_t LoadSmoothing() {
  tGpsClient client;
  uint8_t on = 0xFF;
  LoadTrackSmoothing(client, on);
  return on;
}
uint8_t LoadTestFlag() {
  bool on = true;
  kernel::tTestsClient().GetTestFlag(on);
  return on ? 1 : 0;
}

constexpr tFlagRecord kFlagRecords[] = {{kPositionPinningRecord, &LoadPinning},
                                        {kUseWaasRecord, &LoadWaas},
                                        {kTrackSmoothingRecord, &LoadSmoothing},
                                        {kernel::kTestFlagRecord, &LoadTestFlag}};
// A length this large stands for a missing record.
constexpr uint8_t kMissingFlagRecord = 4;

bool InsideTheWorld(const tGeoPos& p) {
  return std::fabs(p.latitude) <= std::numbers::pi / 2 &&
         std::fabs(p.longitude) <= std::numbers::pi;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput input(data, size);
  EnableSystemLock(true);
  gMailboxRegistry.Clear();
  fuzz::tSettingsRecords records;
  const fuzz::tBytes record23 = input.Take(input.Byte() % 64);
  const fuzz::tBytes record81 = input.Take(input.Byte() % 32);
  const int seconds = input.Byte();
  records.records.emplace_back(kSimulatorSettingsRecord, record23);
  records.records.emplace_back(kGpsPowerRecord, record81);
  for (const tFlagRecord& flag : kFlagRecords) {
    const uint8_t length = input.Byte() % (kMissingFlagRecord + 1);
    if (length < kMissingFlagRecord) records.records.emplace_back(flag.id, input.Take(length));
  }
  SetSettingsStore(&records);
  for (const tFlagRecord& flag : kFlagRecords) {
    const uint8_t first = flag.load();
    FUZZ_CHECK(first <= 1);
    FUZZ_CHECK(flag.load() == first);
  }
  {
    tGpsClient client;
    tGpsPowerSettings power;
    LoadGpsPowerSettings(client, power);
    SaveGpsPowerSettings(client, power);
    tGpsPowerSettings again;
    LoadGpsPowerSettings(client, again);
    FUZZ_CHECK(again == power);

    tMailbox box;
    tGps& gps = gGps.Build(&FuzzTick, &FuzzHostTime);
    fuzz::tGpsLink link;
    gps.SetReceiverLink(&link);
    gps.Subscribe(tGps::kFixList, 1, box.Address());
    tSimulatorSettings simulator;
    LoadSimulatorSettings(client, simulator);
    FUZZ_CHECK(std::isfinite(simulator.position.latitude) &&
               std::isfinite(simulator.position.longitude) && std::isfinite(simulator.course) &&
               std::isfinite(simulator.speed) && std::isfinite(simulator.altitude));
    simulator.on = 1;
    SaveSimulatorSettings(client, simulator);
    for (int s = 0; s < seconds; ++s) {
      gNow += 1000;
      gps.OnSecond(s);
      tMessageRef m;
      while (box.Take(m) == kMailOk) {
        if (auto* n = dynamic_cast<tGpsFixNotice*>(m.Get())) {
          FUZZ_CHECK(InsideTheWorld(n->fix.position));
        }
      }
    }
    gGps.Destroy();
  }
  SetSettingsStore(nullptr);
  gMailboxRegistry.Clear();
  EnableSystemLock(false);
  return 0;
}

// Seeds: the records as the product writes them.
void FuzzSeeds(fuzz::tSeeds& seeds) {
  EnableSystemLock(true);
  fuzz::tSettingsRecords records;
  SetSettingsStore(&records);
  tGpsClient client;
  tSimulatorSettings simulator;
  simulator.position = {0.7, -0.2};
  simulator.course = 0.5;
  simulator.speed = 600;
  SaveSimulatorSettings(client, simulator);
  tGpsPowerSettings power;
  power.mode = 2;
  power.updatePeriodMs = 5000;
  SaveGpsPowerSettings(client, power);
  SavePositionPinning(client, 1);
  SaveUseWaas(client, 0);
  SaveTrackSmoothing(client, 1);
  {
    // The tests client's own form of the test flag, without the service it
    // also tells.
    kernel::tMemoryStream flag;
    flag.WriteBool(true);
    SaveSettingsRecord(kernel::kTestFlagRecord, 0, flag);
  }
  SetSettingsStore(nullptr);
  EnableSystemLock(false);
  fuzz::tBytes seed;
  for (const int32_t id : {kSimulatorSettingsRecord, kGpsPowerRecord}) {
    for (const auto& [record, bytes] : records.records) {
      if (record != id) continue;
      seed.push_back(static_cast<uint8_t>(bytes.size()));
      seed.insert(seed.end(), bytes.begin(), bytes.end());
    }
  }
  seed.push_back(200);
  fuzz::tBytes flags = seed;
  for (const tFlagRecord& flag : kFlagRecords) {
    for (const auto& [record, bytes] : records.records) {
      if (record != flag.id) continue;
      flags.push_back(static_cast<uint8_t>(bytes.size()));
      flags.insert(flags.end(), bytes.begin(), bytes.end());
    }
  }
  seeds.push_back({"records.bin", seed});
  seeds.push_back({"flag_records.bin", flags});
}
