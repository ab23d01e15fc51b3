/*
 * Loads and saves small groups of settings, each as one binary payload in a record with its own
 * id. A load fills the block with defaults, lets LoadGroup read the record over them and, if that
 * record is missing or short, writes the block back, so loading can also write. A save goes
 * through StoreGroup and then, for most groups, hands the new value to a registered owner through
 * TellOwner. The stream operators define the payload layout, so each pair must name its fields in
 * the same order. Owners and the model family query are held in atomics that start out null and
 * are set from outside.
 */
#include "userdata/settings_groups.h"

#include <atomic>

#include "kernel/position.h"
#include "userdata/data_storage_client.h"

namespace userdata {

namespace {

// Plain pointers that this code neither creates nor deletes. An owner has to outlive any save that
// may be calling it, because storing a new pointer does not wait for a call already under way.
std::atomic<tNavigationSettingsOwner*> gNavigationOwner{nullptr};
std::atomic<tTrailRecorderSettingsOwner*> gTrailOwner{nullptr};
std::atomic<tEventGeneratorSettingsOwner*> gEventsOwner{nullptr};
std::atomic<tModelFamilyQuery> gModelFamily{nullptr};

// The single-value groups' stream forms.
struct tFlag {
  bool value;
};
// Wrapping a bare value in a struct gives it the stream operators LoadGroup and StoreGroup expect,
// so single values take the same path as whole blocks.
tStream& operator<<(tStream& s, const tFlag& b) { return s.WriteBool(b.value); }
tStream& operator>>(tStream& s, tFlag& b) { return s.ReadBool(b.value); }
struct tShortValue {
  int16_t value;
};
tStream& operator<<(tStream& s, const tShortValue& b) { return s.WriteShort(b.value); }
tStream& operator>>(tStream& s, tShortValue& b) { return s.ReadShort(b.value); }
struct tIntValue {
  int32_t value;
};
tStream& operator<<(tStream& s, const tIntValue& b) { return s.WriteInt(b.value); }
tStream& operator>>(tStream& s, tIntValue& b) { return s.ReadInt(b.value); }

// Load: block holds the defaults; the stored payload is read over them, and
// stored back from the block when it is missing or ran short.
template <class Block>
void LoadGroup(int32_t id, Block& block) {
  tSettingsClient client;
  tMemoryStream stored;
  // Any result other than kStoreDone counts as a missing record and leads to the write below.
  if (client.LoadSettingsRecord(id, 0, stored) == kStoreDone) {
    stored >> block;
    // Checked once, after the whole block has been read. A short payload is therefore not
    // rejected: the block as it then stands is written back at full length. A payload longer than
    // the block passes this test and is left as it is.
    if (!stored.ReadPastEnd()) return;
  }
  tMemoryStream payload;
  payload << block;
  // The result is not looked at, as the caller already has a usable block either way.
  client.SaveSettingsRecord(id, 0, payload);
}

template <class Block>
void StoreGroup(int32_t id, const Block& block) {
  tSettingsClient client;
  tMemoryStream payload;
  payload << block;
  // No result is returned, so a saver goes on to tell the owner whatever the store answered.
  client.SaveSettingsRecord(id, 0, payload);
}

template <class Owner, class Tell>
void TellOwner(const std::atomic<Owner*>& owner, Tell tell) {
  // The pointer is loaded once into a local, so the null test and the call see the same owner even
  // if another thread changes it in between. With no owner set the save just ends after the store.
  if (Owner* o = owner.load()) tell(*o);
}

}  // namespace

// --- Stream operators ------------------------------------------------------------------

tStream& operator<<(tStream& s, const tNavAlarmSettings& b) {
  // The order here is the stored layout. Moving a field means changing the reader too, and records
  // written before would then load wrongly: two swapped distances have the same size, so the
  // payload would not even run short.
  return s.WriteBool(b.anchorOn)
      .WriteDouble(b.anchorDistance)
      .WriteBool(b.arrivalOn)
      .WriteDouble(b.arrivalDistance)
      .WriteBool(b.offCourseOn)
      .WriteDouble(b.offCourseDistance)
      .WriteBool(b.fourthOn);
}
tStream& operator>>(tStream& s, tNavAlarmSettings& b) {
  return s.ReadBool(b.anchorOn)
      .ReadDouble(b.anchorDistance)
      .ReadBool(b.arrivalOn)
      .ReadDouble(b.arrivalDistance)
      .ReadBool(b.offCourseOn)
      .ReadDouble(b.offCourseDistance)
      .ReadBool(b.fourthOn);
}

tStream& operator<<(tStream& s, const tLastPosition& b) {
  return s.WriteDouble(b.latitude).WriteDouble(b.longitude).WriteDouble(b.altitude).WriteDouble(b.fourth);
}
tStream& operator>>(tStream& s, tLastPosition& b) {
  return s.ReadDouble(b.latitude).ReadDouble(b.longitude).ReadDouble(b.altitude).ReadDouble(b.fourth);
}

// Both timers use this form; only their record ids tell them apart.
tStream& operator<<(tStream& s, const tTimerSettings& b) {
  return s.WriteBool(b.running).WriteBool(b.alarmOn).WriteInt(b.seconds);
}
tStream& operator>>(tStream& s, tTimerSettings& b) {
  return s.ReadBool(b.running).ReadBool(b.alarmOn).ReadInt(b.seconds);
}

tStream& operator<<(tStream& s, const tAlarmClockSettings& b) {
  // The time goes out smallest unit first, so 07:30:15 is written as 15, 30, 7 after the alarm
  // switch.
  return s.WriteBool(b.alarmOn).WriteShort(b.seconds).WriteShort(b.minutes).WriteShort(b.hours);
}
tStream& operator>>(tStream& s, tAlarmClockSettings& b) {
  return s.ReadBool(b.alarmOn).ReadShort(b.seconds).ReadShort(b.minutes).ReadShort(b.hours);
}

tStream& operator<<(tStream& s, const tTripCalculatorSettings& b) {
  return s.WriteBool(b.on).WriteDouble(b.speedThreshold);
}
tStream& operator>>(tStream& s, tTripCalculatorSettings& b) {
  return s.ReadBool(b.on).ReadDouble(b.speedThreshold);
}

tStream& operator<<(tStream& s, const tTripData& b) {
  // The average is stored beside the sample count instead of being worked out again on load, so
  // both come back as they were saved.
  return s.WriteInt(b.secondsMoving)
      .WriteDouble(b.totalDistance)
      .WriteDouble(b.tripDistance)
      .WriteDouble(b.maximumSpeed)
      .WriteInt(b.speedSamples)
      .WriteDouble(b.averageSpeed);
}
tStream& operator>>(tStream& s, tTripData& b) {
  return s.ReadInt(b.secondsMoving)
      .ReadDouble(b.totalDistance)
      .ReadDouble(b.tripDistance)
      .ReadDouble(b.maximumSpeed)
      .ReadInt(b.speedSamples)
      .ReadDouble(b.averageSpeed);
}

tStream& operator<<(tStream& s, const tTrailOptions& b) {
  // Both intervals are written whatever the update mode is, so changing the mode does not lose the
  // other interval.
  return s.WriteBool(b.recording).WriteInt(b.updateMode).WriteInt(b.timeInterval).WriteDouble(b.distanceInterval);
}
tStream& operator>>(tStream& s, tTrailOptions& b) {
  return s.ReadBool(b.recording).ReadInt(b.updateMode).ReadInt(b.timeInterval).ReadDouble(b.distanceInterval);
}

tStream& operator<<(tStream& s, const tNavigationAlarmStates& b) {
  // Off-course stands before arrival here, the other way round from tNavAlarmSettings. All four
  // are flags, so a mix-up of the two orders would load without any sign of it.
  return s.WriteBool(b.anchorRaised).WriteBool(b.offCourseRaised).WriteBool(b.arrivalRaised).WriteBool(b.fourthRaised);
}
tStream& operator>>(tStream& s, tNavigationAlarmStates& b) {
  return s.ReadBool(b.anchorRaised).ReadBool(b.offCourseRaised).ReadBool(b.arrivalRaised).ReadBool(b.fourthRaised);
}

tStream& operator<<(tStream& s, const tDistanceTotals& b) {
  return s.WriteDouble(b.distance).WriteInt(b.operatingCounter);
}
tStream& operator>>(tStream& s, tDistanceTotals& b) {
  return s.ReadDouble(b.distance).ReadInt(b.operatingCounter);
}

tStream& operator<<(tStream& s, const tAviationAlarmSettings& b) {
  // Three switches are each followed by their value; the last one, insideOn, has none.
  return s.WriteBool(b.firstOn)
      .WriteDouble(b.firstValue)
      .WriteBool(b.timeOn)
      .WriteDouble(b.timeHours)
      .WriteBool(b.nearOn)
      .WriteDouble(b.nearDistance)
      .WriteBool(b.insideOn);
}
tStream& operator>>(tStream& s, tAviationAlarmSettings& b) {
  return s.ReadBool(b.firstOn)
      .ReadDouble(b.firstValue)
      .ReadBool(b.timeOn)
      .ReadDouble(b.timeHours)
      .ReadBool(b.nearOn)
      .ReadDouble(b.nearDistance)
      .ReadBool(b.insideOn);
}

tStream& operator<<(tStream& s, const tE6BInputs& b) {
  // The fields are not in numeric order: the second float is field4 and the fourth is field2. All
  // six are floats, so sorting them in only one of the two operators would swap values unnoticed.
  return s.WriteFloat(b.field1)
      .WriteFloat(b.field4)
      .WriteFloat(b.field5)
      .WriteFloat(b.field2)
      .WriteFloat(b.field3)
      .WriteFloat(b.field6);
}
tStream& operator>>(tStream& s, tE6BInputs& b) {
  return s.ReadFloat(b.field1)
      .ReadFloat(b.field4)
      .ReadFloat(b.field5)
      .ReadFloat(b.field2)
      .ReadFloat(b.field3)
      .ReadFloat(b.field6);
}

// --- Loads and saves --------------------------------------------------------------------

void LoadNavAlarmSettings(tNavAlarmSettings& out) {
  // The reset matters because LoadGroup may store this block: without it, whatever the caller had
  // left in out would be saved as the defaults. The other block loads do the same for that reason.
  out = tNavAlarmSettings();
  LoadGroup(kNavAlarmSettingsId, out);
}
void SaveNavAlarmSettings(const tNavAlarmSettings& block) {
  StoreGroup(kNavAlarmSettingsId, block);
  // Told after the store, so an owner that loads the group again from its setter does so after the
  // write was tried.
  TellOwner(gNavigationOwner, [&](tNavigationSettingsOwner& o) { o.SetAlarmSettings(block); });
}

// Gives the position to start from when none is stored, chosen by model family. The field named
// fourth is not set here and keeps its initial value.
tLastPosition DefaultLastPosition(int32_t modelFamily) {
  tLastPosition position;
  tMercatorPos place;
  switch (modelFamily) {
    case 2:
      // This family and the next give their place in Mercator units, which are converted after the
      // switch. Family 2, for example, gets 5298547, -12028945 turned into latitude and longitude,
      // with altitude 5100.
      place = tMercatorPos{5298547, -12028945};
      position.altitude = 5100;
      break;
    case 3:
      place = tMercatorPos{8247139, 1989545};
      position.altitude = 100;
      break;
    // Also taken for family 0, which LoadLastPosition passes when no query is set. Latitude and
    // longitude are given directly, so it returns before the conversion, which would overwrite
    // them from an unset place.
    default:
      position.latitude = 0.63092808884;
      position.longitude = -1.6727756241;
      position.altitude = 700;
      return position;
  }
  const tGeoPos geo = MercatorToGeo(place);
  position.latitude = geo.latitude;
  position.longitude = geo.longitude;
  return position;
}

void LoadLastPosition(tLastPosition& out) {
  // The query should be set before the first load: with no record stored, the default chosen here
  // is written back, and later loads read that record instead of asking for the family again.
  const tModelFamilyQuery family = gModelFamily.load();
  out = DefaultLastPosition(family ? family() : 0);
  LoadGroup(kLastPositionId, out);
}
void SaveLastPosition(const tLastPosition& block) {
  // No owner is told of a new last position; it is only read back through LoadLastPosition.
  StoreGroup(kLastPositionId, block);
}

void LoadActiveTrail(int16_t& slot) {
  // Starts as kNoActiveTrail, so a first load reports no trail and stores that same value.
  tShortValue block{kNoActiveTrail};
  LoadGroup(kActiveTrailId, block);
  slot = block.value;
}
void SaveActiveTrail(int16_t slot) {
  StoreGroup(kActiveTrailId, tShortValue{slot});
  TellOwner(gTrailOwner, [&](tTrailRecorderSettingsOwner& o) { o.SetActiveTrail(slot); });
}

void LoadUpTimerSettings(tTimerSettings& out) {
  out = tTimerSettings();
  LoadGroup(kUpTimerSettingsId, out);
}
void SaveUpTimerSettings(const tTimerSettings& block) {
  StoreGroup(kUpTimerSettingsId, block);
  // The two timers share a type, so the compiler would not catch a swap; the record id and the
  // setter must both belong to the up timer.
  TellOwner(gNavigationOwner, [&](tNavigationSettingsOwner& o) { o.SetUpTimer(block); });
}

void LoadDownTimerSettings(tTimerSettings& out) {
  out = tTimerSettings();
  LoadGroup(kDownTimerSettingsId, out);
}
void SaveDownTimerSettings(const tTimerSettings& block) {
  StoreGroup(kDownTimerSettingsId, block);
  TellOwner(gNavigationOwner, [&](tNavigationSettingsOwner& o) { o.SetDownTimer(block); });
}

void LoadAlarmClockSettings(tAlarmClockSettings& out) {
  out = tAlarmClockSettings();
  LoadGroup(kAlarmClockSettingsId, out);
}
void SaveAlarmClockSettings(const tAlarmClockSettings& block) {
  StoreGroup(kAlarmClockSettingsId, block);
  TellOwner(gNavigationOwner, [&](tNavigationSettingsOwner& o) { o.SetAlarmClock(block); });
}

void LoadTripCalculatorSettings(tTripCalculatorSettings& out) {
  out = tTripCalculatorSettings();
  LoadGroup(kTripCalculatorSettingsId, out);
}
void SaveTripCalculatorSettings(const tTripCalculatorSettings& block) {
  StoreGroup(kTripCalculatorSettingsId, block);
  TellOwner(gNavigationOwner, [&](tNavigationSettingsOwner& o) { o.SetTripCalculator(block); });
}

void LoadTripData(tTripData& out) {
  out = tTripData();
  LoadGroup(kTripDataId, out);
}
void SaveTripData(const tTripData& block) {
  StoreGroup(kTripDataId, block);
  TellOwner(gNavigationOwner, [&](tNavigationSettingsOwner& o) { o.SetTripData(block); });
}

void LoadTrailOptions(tTrailOptions& out) {
  out = tTrailOptions();
  LoadGroup(kTrailOptionsId, out);
}
void SaveTrailOptions(const tTrailOptions& block) {
  StoreGroup(kTrailOptionsId, block);
  TellOwner(gTrailOwner, [&](tTrailRecorderSettingsOwner& o) { o.SetOptions(block); });
}

void LoadRequireDgps(bool& on) {
  // The bool overload pair works on tFlag, so the default goes in through the wrapper and the
  // result is copied out. This setting is off until it has been saved as on.
  tFlag block{false};
  LoadGroup(kRequireDgpsId, block);
  on = block.value;
}
void SaveRequireDgps(bool on) {
  StoreGroup(kRequireDgpsId, tFlag{on});
  TellOwner(gNavigationOwner, [&](tNavigationSettingsOwner& o) { o.SetRequireDgps(on); });
}

void LoadNavigationModeFlags(tNavigationAlarmStates& out) {
  // Despite the function name, the block holds which alarms are raised, and it lives under
  // kNavigationAlarmStatesId, apart from the alarm settings.
  out = tNavigationAlarmStates();
  LoadGroup(kNavigationAlarmStatesId, out);
}
void SaveNavigationModeFlags(const tNavigationAlarmStates& block) {
  StoreGroup(kNavigationAlarmStatesId, block);
  TellOwner(gNavigationOwner, [&](tNavigationSettingsOwner& o) { o.SetAlarmStates(block); });
}

void LoadShowWaasAlarm(bool& on) {
  tFlag block{false};
  LoadGroup(kShowWaasAlarmId, block);
  on = block.value;
}
void SaveShowWaasAlarm(bool on) {
  StoreGroup(kShowWaasAlarmId, tFlag{on});
  TellOwner(gNavigationOwner, [&](tNavigationSettingsOwner& o) { o.SetShowWaasAlarm(on); });
}

void LoadDemoMode(bool& on) {
  tFlag block{false};
  LoadGroup(kDemoModeId, block);
  on = block.value;
}
void SaveDemoMode(bool on) {
  StoreGroup(kDemoModeId, tFlag{on});
  // Demo mode goes to the events owner, not to the navigation owner that the two flags above are
  // passed to.
  TellOwner(gEventsOwner, [&](tEventGeneratorSettingsOwner& o) { o.OnDemoModeSaved(on); });
}

void LoadOdometer(tDistanceTotals& out) {
  out = tDistanceTotals();
  LoadGroup(kDistanceTotalsId, out);
}
void SaveOdometer(const tDistanceTotals& block) {
  // The odometer group is the tDistanceTotals block: a distance and the operating counter are
  // saved together, so a caller changing one must pass the current value of the other.
  StoreGroup(kDistanceTotalsId, block);
  TellOwner(gEventsOwner, [&](tEventGeneratorSettingsOwner& o) { o.OnOdometerSaved(block); });
}

void LoadWaypointSymbol(int32_t& symbol) {
  // On a first load kDefaultWaypointSymbol is both returned and stored, so a later change of that
  // constant does not reach a device that already has the record.
  tIntValue block{kDefaultWaypointSymbol};
  LoadGroup(kWaypointSymbolId, block);
  symbol = block.value;
}
void SaveWaypointSymbol(int32_t symbol) {
  StoreGroup(kWaypointSymbolId, tIntValue{symbol});
  TellOwner(gEventsOwner, [&](tEventGeneratorSettingsOwner& o) { o.SetWaypointSymbol(symbol); });
}

void LoadAviationAlarmSettings(tAviationAlarmSettings& out) {
  out = tAviationAlarmSettings();
  LoadGroup(kAviationAlarmSettingsId, out);
}
void SaveAviationAlarmSettings(const tAviationAlarmSettings& block) {
  StoreGroup(kAviationAlarmSettingsId, block);
  // The aviation alarms have their own record but go to the same navigation owner as the other
  // alarm settings.
  TellOwner(gNavigationOwner, [&](tNavigationSettingsOwner& o) { o.SetAviationAlarms(block); });
}

void LoadE6BSettings(tE6BInputs& out) {
  out = tE6BInputs();
  LoadGroup(kE6BInputsId, out);
}
void SaveE6BSettings(const tE6BInputs& block) {
  // Stored only, with no owner told, so a holder of these inputs sees a change by loading them
  // again. The map page value works the same way.
  StoreGroup(kE6BInputsId, block);
}

void LoadMapPageValue(int32_t& value) {
  tIntValue block{kDefaultMapPageValue};
  LoadGroup(kMapPageValueId, block);
  value = block.value;
}
void SaveMapPageValue(int32_t value) {
  StoreGroup(kMapPageValueId, tIntValue{value});
}

// --- Neighbours -------------------------------------------------------------------------

void SetSettingsGroupOwners(const tSettingsGroupOwners& owners) {
  // Three separate stores, so a save on another thread may see a new owner of one kind beside an
  // old one of another. A null member turns the telling off for its groups, and passing all null
  // before the owners go away detaches them from later saves.
  gNavigationOwner.store(owners.navigation);
  gTrailOwner.store(owners.trails);
  gEventsOwner.store(owners.events);
}

void SetModelFamilyQuery(tModelFamilyQuery query) {
  // Affects only loads of the last position made from now on; a position already stored is not
  // worked out again.
  gModelFamily.store(query);
}

}  // namespace userdata
