#pragma once
// The GPS service's own settings: the receiver's power settings (record 81's
// values, with their built-in defaults, which the service sends when the test
// flag is set), Position Pinning (record 21), Use WAAS/EGNOSS (record 68),
// Ext Passive Ant (79) and Track Smoothing (80).
//
// Records 21, 68, 79 and 80 are one byte each (0 or 1). Load fills the default, reads
// the record over it and, when the record is missing or short, stores what it
// then holds (not committed). Save stores the record (committing is the
// caller's) and applies it to the GPS service.
//
// Context: tasks. The loads take no GPS lock; the saves take the GPS mutex
// to apply.

#include <cstdint>

#include "positioning/layer.h"

namespace positioning {

class tGpsClient;

inline constexpr int32_t kPositionPinningRecord = 21;
inline constexpr int32_t kUseWaasRecord = 68;
inline constexpr int32_t kExtPassiveAntennaRecord = 79;
inline constexpr int32_t kTrackSmoothingRecord = 80;
// Record 81: int16 mode, uint16 update period, then on time and the three
// receiver values as int32. The mode is read sign-extended, the period into
// the low 16 bits of its field.
inline constexpr int32_t kGpsPowerRecord = 81;

// Six int32, in the order the receiver's power sentence carries them.
struct tGpsPowerSettings {
  int32_t mode = 0;               // 0 full power; others the reduced-power modes
  int32_t updatePeriodMs = 1000;  // between fixes
  int32_t onTimeMs = 400;         // engine on in each period
  int32_t fourth = 30000;         // the receiver's own; passed on unchanged
  int32_t fifth = 120000;
  int32_t sixth = 10;

  bool operator==(const tGpsPowerSettings&) const = default;
};

// The built-in defaults.
inline constexpr tGpsPowerSettings kDefaultGpsPowerSettings{};

// The service's own forms, which need no client.
uint8_t LoadPositionPinningRecord();
uint8_t LoadUseWaasRecord();
void StoreUseWaasRecord(uint8_t on);

void LoadPositionPinning(tGpsClient& client, uint8_t& on);
void SavePositionPinning(tGpsClient& client, uint8_t on);
void LoadUseWaas(tGpsClient& client, uint8_t& on);
void SaveUseWaas(tGpsClient& client, uint8_t on);
// "Ext Passive Ant": stored only.
void LoadExtPassiveAntenna(tGpsClient& client, uint8_t& on);
void SaveExtPassiveAntenna(tGpsClient& client, uint8_t on);
// "Track Smoothing": the course filter's flag.
void LoadTrackSmoothing(tGpsClient& client, uint8_t& on);
void SaveTrackSmoothing(tGpsClient& client, uint8_t on);
void LoadGpsPowerSettings(tGpsClient& client, tGpsPowerSettings& settings);
// Stores record 81, hands the values to the power listener, then posts them
// to the service (code 26).
void SaveGpsPowerSettings(tGpsClient& client, const tGpsPowerSettings& settings);

// The navigation state times its fix watchdog by the power settings; it
// belongs to a later subsystem, so the composition root binds this. Called
// on the saving task without any lock of this subsystem held. Null unbinds.
using tGpsPowerListener = void (*)(const tGpsPowerSettings& settings);
void SetGpsPowerListener(tGpsPowerListener listener);

}  // namespace positioning
