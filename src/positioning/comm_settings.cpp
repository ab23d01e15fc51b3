/*
 * Converts two port-settings records between structs and byte streams, and hands saved changes to
 * the code that acts on them. Loading resets the struct to its defaults before the record is read
 * over it; saving serialises the struct, stores the record and only then applies it. Each WriteTo
 * and its ReadFrom must go through the fields in the same order, because the stream is read purely
 * by position. Table indexes are checked on reading and again on lookup, so a struct filled in by
 * hand cannot index past a table.
 */
#include "positioning/comm_settings.h"

#include <atomic>
#include <cmath>

#include "kernel/settings_store.h"
#include "positioning/serial_server.h"

namespace positioning {

namespace {

// Null until bound, in which case SaveCommSettings skips the call.
std::atomic<tReceiverDgpsConfigurator> gReceiverDgps{nullptr};

bool InTable(int32_t index, int32_t count) {
  return index >= 0 && index < count;
}

// int16 in the stream, sign-extended into the field; a value outside the
// table becomes the field's default.
void ReadIndex(tStream& stream, int32_t& field, int32_t count, int32_t fallback) {
  // Seeded with the current value so that a short stream leaves it standing; the range check still
  // applies to it. With a count of 11, a stored 11 or -1 becomes the fallback.
  int16_t v = static_cast<int16_t>(field);
  stream.ReadShort(v);
  field = InTable(v, count) ? v : fallback;
}

// The beacon's tune command carries the code in two 6-bit fields.
constexpr int32_t kMaxFrequencyCode = 4095;

}  // namespace

int32_t BaudRateOf(int32_t index, int32_t fallbackIndex) {
  return kBaudRates[InTable(index, kBaudRateCount) ? index : fallbackIndex];
}

void tCommSettings::WriteTo(tStream& stream) const {
  // The order is the record's, not the struct's: the second port's GPS input comes before the
  // first's, and the third spare before the second.
  stream.WriteShort(static_cast<int16_t>(baudIndex));
  stream.WriteByte(nmeaOutput);
  stream.WriteByte(magnavoxDgps);
  stream.WriteByte(starlinkDgps);
  stream.WriteShort(static_cast<int16_t>(secondBaudIndex));
  stream.WriteByte(secondNmeaOutput);
  stream.WriteByte(secondMagnavoxDgps);
  stream.WriteByte(secondStarlinkDgps);
  stream.WriteByte(nmeaInput);
  stream.WriteByte(secondNmeaGpsInput);
  stream.WriteByte(nmeaGpsInput);
  stream.WriteByte(firstSpare);
  stream.WriteByte(thirdSpare);
  stream.WriteByte(secondSpare);
}

void tCommSettings::ReadFrom(tStream& stream) {
  // The second spare is not cleared: a 13-byte record, ending after nmeaGpsInput, leaves it as the
  // caller had it.
  firstSpare = 0;
  thirdSpare = 0;
  ReadIndex(stream, baudIndex, kBaudRateCount, kDefaultBaudIndex);
  stream.ReadByte(nmeaOutput);
  stream.ReadByte(magnavoxDgps);
  stream.ReadByte(starlinkDgps);
  ReadIndex(stream, secondBaudIndex, kBaudRateCount, kDefaultSecondBaudIndex);
  stream.ReadByte(secondNmeaOutput);
  stream.ReadByte(secondMagnavoxDgps);
  stream.ReadByte(secondStarlinkDgps);
  stream.ReadByte(nmeaInput);
  stream.ReadByte(secondNmeaGpsInput);
  stream.ReadByte(nmeaGpsInput);
  stream.ReadByte(firstSpare);
  stream.ReadByte(thirdSpare);
  stream.ReadByte(secondSpare);
}

int32_t BeaconFrequencyCode(float kHz) {
  // 299.0 gives 2990; 283.3, which a float holds slightly low, gives 2832.
  const double tenths = static_cast<double>(kHz) * 10.0;
  if (!(tenths > 0)) return 0;  // also not-a-number
  // Limited before the cast, since converting a double beyond the int32 range is undefined;
  // infinity ends here too.
  if (tenths >= kMaxFrequencyCode) return kMaxFrequencyCode;
  return static_cast<int32_t>(tenths);
}

int32_t tNmeaDgpsSettings::BitRate() const {
  return kBeaconBitRates[InTable(bitRateIndex, kBeaconBitRateCount) ? bitRateIndex
                                                                   : kDefaultBeaconBitRateIndex];
}

int32_t tNmeaDgpsSettings::FrequencyCode() const {
  return BeaconFrequencyCode(frequency);
}

void tNmeaDgpsSettings::WriteTo(tStream& stream) const {
  stream.WriteInt(sentenceMask);
  stream.WriteBool(automaticTuning != 0);
  stream.WriteShort(static_cast<int16_t>(bitRateIndex));
  stream.WriteFloat(frequency);
}

void tNmeaDgpsSettings::ReadFrom(tStream& stream) {
  stream.ReadInt(sentenceMask);
  // Goes through a bool seeded from the field, so the field ends up as exactly 0 or 1.
  bool automatic = automaticTuning != 0;
  stream.ReadBool(automatic);
  automaticTuning = automatic ? 1 : 0;
  ReadIndex(stream, bitRateIndex, kBeaconBitRateCount, kDefaultBeaconBitRateIndex);
  // Not range-checked here; BeaconFrequencyCode limits it on use.
  stream.ReadFloat(frequency);
}

void LoadCommSettings(tCommSettings& settings) {
  // Without this reset, a short record would leave the caller's old values in the fields it lacks.
  settings = tCommSettings{};
  LoadSettingsRecordOrStore(
      kCommSettingsRecord, [&](tStream& s) { settings.ReadFrom(s); },
      [&](tStream& s) { settings.WriteTo(s); });
}

void LoadNmeaDgpsSettings(tNmeaDgpsSettings& settings) {
  settings = tNmeaDgpsSettings{};
  LoadSettingsRecordOrStore(
      kNmeaDgpsSettingsRecord, [&](tStream& s) { settings.ReadFrom(s); },
      [&](tStream& s) { settings.WriteTo(s); });
}

void SetReceiverDgpsConfigurator(tReceiverDgpsConfigurator configure) {
  gReceiverDgps.store(configure);
}

void SaveCommSettings(const tCommSettings& settings) {
  tMemoryStream stream;
  settings.WriteTo(stream);
  SaveSettingsRecord(kCommSettingsRecord, 0, stream);
  // Loaded once, so the pointer tested is the one called even if it is rebound meanwhile.
  if (tReceiverDgpsConfigurator configure = gReceiverDgps.load()) configure(settings);
  if (gSerialServer.Built()) gSerialServer->ApplyCommSettings(settings);
}

void SaveNmeaDgpsSettings(const tNmeaDgpsSettings& settings) {
  tMemoryStream stream;
  settings.WriteTo(stream);
  SaveSettingsRecord(kNmeaDgpsSettingsRecord, 0, stream);
  if (gSerialServer.Built()) gSerialServer->ApplyNmeaDgpsSettings(settings);
}

}  // namespace positioning
