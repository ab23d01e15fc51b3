#pragma once
// The settings groups of the navigation state, the EventGenerator, the trail
// recorder and their screens: for each, its settings record id (entry 0), the
// block it holds, the order and width in which the block is written, its
// defaults, and whom a save tells.
//
// Load fills the block with the defaults, then reads the stored payload over
// them; a field the payload does not reach keeps its default. When the
// record is missing or ran short, the block as it now stands is stored, so
// a payload of an older, shorter form is extended with the defaults of the
// fields it lacks. The block is always valid afterwards.
//
// Save stores the block in the user data store and tells its owner; it does
// not commit: a caller that needs the value to survive a restart commits the
// record (tDataStorageClient::CommitSettingsRecord).
//
// Fields are written one after the other, little-endian: a bool one byte 0
// or 1 (read back as byte != 0), int16 two bytes, int32 four, float and
// double as IEEE values. Units: distances in nautical miles, speeds in knots,
// times in seconds, latitude and longitude in radians.
//
// Owners. The navigation state, the trail recorder and the EventGenerator
// are told through the narrow interfaces below, which the static set-up binds
// for the owners that exist; an unbound owner is not told. Each owner takes
// the value under its own lock.
//
// Context: tasks (and tests without a kernel). Each call makes a
// tSettingsClient for its run.

#include <cstdint>

#include "kernel/stream.h"
#include "userdata/layer.h"

namespace userdata {

// The record ids of the groups.
enum : int32_t {
  kNavAlarmSettingsId = 24,
  kLastPositionId = 25,
  kActiveTrailId = 33,
  kUpTimerSettingsId = 38,
  kDownTimerSettingsId = 39,
  kAlarmClockSettingsId = 40,
  kTripCalculatorSettingsId = 41,
  kTripDataId = 42,
  kTrailOptionsId = 43,
  kRequireDgpsId = 65,
  kNavigationAlarmStatesId = 76,
  kShowWaasAlarmId = 83,
  kDemoModeId = 85,
  kDistanceTotalsId = 86,
  kWaypointSymbolId = 89,
  kAviationAlarmSettingsId = 90,
  kE6BInputsId = 92,
  kMapPageValueId = 100,
};

// --- Blocks, with their defaults -------------------------------------------------------

// 24; 28 bytes. While the anchor alarm is on, only it is watched.
struct tNavAlarmSettings {
  bool anchorOn = false;
  double anchorDistance = 0.1737952483806646;  // 0.2 statute mile
  bool arrivalOn = true;
  double arrivalDistance = 0.1;
  bool offCourseOn = true;
  double offCourseDistance = 2.0;
  // The alarm raised as system event 16, not shown in the alarm dialog.
  bool fourthOn = true;
};

// 25; 32 bytes. The defaults depend on the model family (LoadLastPosition).
struct tLastPosition {
  double latitude = 0.0;
  double longitude = 0.0;
  double altitude = 0.0;
  double fourth = 0.0;
};

// 38 (up timer: the alarm time) and 39 (down timer: the start time); 6 bytes.
struct tTimerSettings {
  bool running = false;
  bool alarmOn = true;
  int32_t seconds = 60;
};

// 40; 7 bytes. The alarm time as the fields of a tDateTime of 0 seconds.
struct tAlarmClockSettings {
  bool alarmOn = false;
  int16_t seconds = 0;
  int16_t minutes = 0;
  int16_t hours = 0;
};

// 41; 9 bytes.
struct tTripCalculatorSettings {
  bool on = true;
  double speedThreshold = 4.344881209516615;  // 5 statute miles per hour
};

// 42; 40 bytes. A trip reset clears all but the total distance.
struct tTripData {
  int32_t secondsMoving = 0;
  double totalDistance = 0.0;
  double tripDistance = 0.0;
  double maximumSpeed = 0.0;
  int32_t speedSamples = 0;
  double averageSpeed = 0.0;
};

// 43; 17 bytes.
struct tTrailOptions {
  bool recording = true;
  int32_t updateMode = 0;    // 0 "Auto", 1 "Time", 2 "Distance"
  int32_t timeInterval = 3;  // 0..9999 s
  double distanceInterval = 0.0868976241903323;  // 0.1 statute mile
};

// 76; 4 bytes.
struct tNavigationAlarmStates {
  bool anchorRaised = false;
  bool offCourseRaised = false;
  bool arrivalRaised = false;
  bool fourthRaised = false;
};

// 86; 12 bytes.
struct tDistanceTotals {
  double distance = 0.0;         // the odometer data field
  int32_t operatingCounter = 0;  // advanced by the EventGenerator
};

// 90; 28 bytes.
struct tAviationAlarmSettings {
  bool firstOn = true;
  double firstValue = 2.0;
  bool timeOn = true;
  double timeHours = 0.16666666666666666;  // 10 minutes
  bool nearOn = true;
  double nearDistance = 0.5;
  bool insideOn = true;
};

// 92; 24 bytes, written in the order of fields 1, 4, 5, 2, 3, 6. Fields 1 to
// 4 are the altitude and airspeed calculator's inputs, 5 and 6 the wind
// calculator's.
struct tE6BInputs {
  float field1 = 0.0f;
  float field2 = 0.0f;
  float field3 = 0.0f;
  float field4 = 0.0f;
  float field5 = 0.0f;
  float field6 = 0.0f;
};

// Defaults of the single values.
inline constexpr int16_t kNoActiveTrail = -1;             // 33
inline constexpr int32_t kDefaultWaypointSymbol = 10000;  // 89
inline constexpr int32_t kDefaultMapPageValue = 120;      // 100

// --- The stream operators, one writer and one reader per block --------------------------

tStream& operator<<(tStream& s, const tNavAlarmSettings& b);
tStream& operator>>(tStream& s, tNavAlarmSettings& b);
tStream& operator<<(tStream& s, const tLastPosition& b);
tStream& operator>>(tStream& s, tLastPosition& b);
tStream& operator<<(tStream& s, const tTimerSettings& b);
tStream& operator>>(tStream& s, tTimerSettings& b);
tStream& operator<<(tStream& s, const tAlarmClockSettings& b);
tStream& operator>>(tStream& s, tAlarmClockSettings& b);
tStream& operator<<(tStream& s, const tTripCalculatorSettings& b);
tStream& operator>>(tStream& s, tTripCalculatorSettings& b);
tStream& operator<<(tStream& s, const tTripData& b);
tStream& operator>>(tStream& s, tTripData& b);
tStream& operator<<(tStream& s, const tTrailOptions& b);
tStream& operator>>(tStream& s, tTrailOptions& b);
tStream& operator<<(tStream& s, const tNavigationAlarmStates& b);
tStream& operator>>(tStream& s, tNavigationAlarmStates& b);
tStream& operator<<(tStream& s, const tDistanceTotals& b);
tStream& operator>>(tStream& s, tDistanceTotals& b);
tStream& operator<<(tStream& s, const tAviationAlarmSettings& b);
tStream& operator>>(tStream& s, tAviationAlarmSettings& b);
tStream& operator<<(tStream& s, const tE6BInputs& b);
tStream& operator>>(tStream& s, tE6BInputs& b);

// --- Loads and saves ---------------------------------------------------------------------

void LoadNavAlarmSettings(tNavAlarmSettings& out);
void SaveNavAlarmSettings(const tNavAlarmSettings& block);
void LoadLastPosition(tLastPosition& out);
void SaveLastPosition(const tLastPosition& block);
void LoadActiveTrail(int16_t& slot);
void SaveActiveTrail(int16_t slot);
void LoadUpTimerSettings(tTimerSettings& out);
void SaveUpTimerSettings(const tTimerSettings& block);
void LoadDownTimerSettings(tTimerSettings& out);
void SaveDownTimerSettings(const tTimerSettings& block);
void LoadAlarmClockSettings(tAlarmClockSettings& out);
void SaveAlarmClockSettings(const tAlarmClockSettings& block);
void LoadTripCalculatorSettings(tTripCalculatorSettings& out);
void SaveTripCalculatorSettings(const tTripCalculatorSettings& block);
void LoadTripData(tTripData& out);
void SaveTripData(const tTripData& block);
void LoadTrailOptions(tTrailOptions& out);
void SaveTrailOptions(const tTrailOptions& block);
void LoadRequireDgps(bool& on);
void SaveRequireDgps(bool on);
void LoadNavigationModeFlags(tNavigationAlarmStates& out);
void SaveNavigationModeFlags(const tNavigationAlarmStates& block);
void LoadShowWaasAlarm(bool& on);
void SaveShowWaasAlarm(bool on);
// A stored flag other than 0 makes every start-up clear the user data
// (data_storage.h, repair flags). A save tells the EventGenerator, which
// switches demo mode.
void LoadDemoMode(bool& on);
void SaveDemoMode(bool on);
void LoadOdometer(tDistanceTotals& out);
void SaveOdometer(const tDistanceTotals& block);
void LoadWaypointSymbol(int32_t& symbol);
void SaveWaypointSymbol(int32_t symbol);
void LoadAviationAlarmSettings(tAviationAlarmSettings& out);
void SaveAviationAlarmSettings(const tAviationAlarmSettings& block);
void LoadE6BSettings(tE6BInputs& out);
void SaveE6BSettings(const tE6BInputs& block);
void LoadMapPageValue(int32_t& value);
void SaveMapPageValue(int32_t value);

// The defaults of the last position for a model family: family 2 and 3 each
// a place of their own, any other family a third.
tLastPosition DefaultLastPosition(int32_t modelFamily);

// --- Neighbours -------------------------------------------------------------------------

// The navigation state's side: it takes each saved block.
class tNavigationSettingsOwner {
 public:
  virtual ~tNavigationSettingsOwner() = default;
  // Switching the anchor alarm off while it was on also stops the current
  // navigation: the owner's part.
  virtual void SetAlarmSettings(const tNavAlarmSettings& block) = 0;
  virtual void SetUpTimer(const tTimerSettings& block) = 0;
  virtual void SetDownTimer(const tTimerSettings& block) = 0;
  virtual void SetAlarmClock(const tAlarmClockSettings& block) = 0;
  virtual void SetTripCalculator(const tTripCalculatorSettings& block) = 0;
  virtual void SetTripData(const tTripData& block) = 0;
  virtual void SetRequireDgps(bool on) = 0;
  virtual void SetAlarmStates(const tNavigationAlarmStates& block) = 0;
  virtual void SetShowWaasAlarm(bool on) = 0;
  virtual void SetAviationAlarms(const tAviationAlarmSettings& block) = 0;
};

// The trail recorder's side.
class tTrailRecorderSettingsOwner {
 public:
  virtual ~tTrailRecorderSettingsOwner() = default;
  // Records into that trail from now on (kNoActiveTrail: none).
  virtual void SetActiveTrail(int16_t slot) = 0;
  // Switching recording off first stores the points not yet stored.
  virtual void SetOptions(const tTrailOptions& block) = 0;
};

// The EventGenerator's side.
class tEventGeneratorSettingsOwner {
 public:
  virtual ~tEventGeneratorSettingsOwner() = default;
  virtual void OnOdometerSaved(const tDistanceTotals& block) = 0;
  virtual void SetWaypointSymbol(int32_t symbol) = 0;
  virtual void OnDemoModeSaved(bool on) = 0;
};

struct tSettingsGroupOwners {
  tNavigationSettingsOwner* navigation = nullptr;
  tTrailRecorderSettingsOwner* trails = nullptr;
  tEventGeneratorSettingsOwner* events = nullptr;
};

// Bound by the static set-up before any task runs (all null unbinds).
void SetSettingsGroupOwners(const tSettingsGroupOwners& owners);

// The emulated model's family, for the defaults of the last position; bound
// by the static set-up to the host's model choice. Unbound: family 0.
using tModelFamilyQuery = int32_t (*)();
void SetModelFamilyQuery(tModelFamilyQuery query);

}  // namespace userdata
