// Fuzz target: the VNAV settings record (93) the Navigation service loads.
// The first byte gives the record's length (0..63), then its bytes; then
// up to 16 fixes of four bytes each: the distance east along the equator
// (tenths of a nm, signed 16 bits), the speed (knots) and the course (east
// when even, west when odd).
//
// Checked: the record as loaded, stored and loaded again stores the same bytes; applied, the
// profile runs over the fixes with its state in 0..3 and a time to start
// that is a whole number of seconds between 0 and 360000.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "fuzz_support.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "navigation/navigation_service.h"
#include "settings_records.h"

namespace {

using namespace navigation;

void NoAlarm(int32_t) {}

fuzz::tBytes Stored(const fuzz::tSettingsRecords& records) {
  for (const auto& [record, bytes] : records.records) {
    if (record == kVnavSettingsRecord) return bytes;
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput input(data, size);
  EnableSystemLock(true);
  gMailboxRegistry.Clear();
  fuzz::tSettingsRecords records;
  records.records.emplace_back(kVnavSettingsRecord, input.Take(input.Byte() % 64));
  SetSettingsStore(&records);
  {
    tNavigationClient client;
    tVnavSettings settings;
    client.LoadVnavSettings(settings);
    client.SaveVnavSettings(settings);
    const fuzz::tBytes first = Stored(records);
    FUZZ_CHECK(first.size() == 26);
    tVnavSettings again;
    client.LoadVnavSettings(again);
    client.SaveVnavSettings(again);
    FUZZ_CHECK(Stored(records) == first);

    tNavigation& nav = gNavigation.Build();
    nav.SetAlarmSink(&NoAlarm);
    nav.NavigateLeg({0, 0}, {0, 100 / kNmPerRadian}, 1);
    settings.enabled = 1;
    nav.ApplyVnavSettings(settings);
    for (int i = 0; i < 16 && input.RestSize() >= 4; ++i) {
      positioning::tGpsFix fix;
      fix.positionValid = 1;
      fix.position.longitude = static_cast<int16_t>(input.Word()) / 10.0 / kNmPerRadian;
      fix.speed = input.Byte();
      fix.course = input.Byte() % 2 ? 3 * std::numbers::pi / 2 : std::numbers::pi / 2;
      nav.OnGpsFix(0, fix);
      const tNavigation::tVnavView v = nav.Vnav();
      FUZZ_CHECK(v.state >= kVnavWaiting && v.state <= kVnavFinished);
      FUZZ_CHECK(v.timeToStart >= 0 && v.timeToStart <= kVnavMaxTimeToStart);
      FUZZ_CHECK(v.timeToStart == std::trunc(v.timeToStart));
    }
    gNavigation.Destroy();
  }
  SetSettingsStore(nullptr);
  gMailboxRegistry.Clear();
  EnableSystemLock(false);
  return 0;
}

// Seeds: the defaults and an enabled profile as the client stores them, each
// followed by an approach that starts and ends the descent.
void FuzzSeeds(fuzz::tSeeds& seeds) {
  EnableSystemLock(true);
  gMailboxRegistry.Clear();
  tVnavSettings profiles[2];
  profiles[1].rate = 1500;
  profiles[1].offset = 2;
  profiles[1].enabled = 1;
  const char* names[2] = {"defaults.bin", "profile.bin"};
  for (int p = 0; p < 2; ++p) {
    fuzz::tSettingsRecords records;
    SetSettingsStore(&records);
    tNavigationClient().SaveVnavSettings(profiles[p]);
    SetSettingsStore(nullptr);
    const fuzz::tBytes record = Stored(records);
    fuzz::tBytes seed{static_cast<uint8_t>(record.size())};
    seed.insert(seed.end(), record.begin(), record.end());
    for (int tenths : {900, 950, 970, 985, 995, 1005}) {
      seed.push_back(static_cast<uint8_t>(tenths & 0xFF));
      seed.push_back(static_cast<uint8_t>(tenths >> 8));
      seed.push_back(120);
      seed.push_back(0);
    }
    seeds.push_back({names[p], seed});
  }
  gMailboxRegistry.Clear();
  EnableSystemLock(false);
}
