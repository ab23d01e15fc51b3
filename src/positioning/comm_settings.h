#pragma once
// The serial ports' settings: the communication ports (settings record 20)
// and the NMEA output mask with the DGPS beacon's tuning (record 19).
//
// Record 20, 16 bytes little-endian: int16 baud index, NMEA output, Magnavox
// DGPS, Starlink DGPS, int16 second baud index, second NMEA output, second
// Magnavox DGPS, second Starlink DGPS, NMEA input, second NMEA GPS input,
// NMEA GPS input, first spare, third spare, second spare (one byte each).
// The flag bytes are kept as stored, so a record reads back byte for byte;
// any non-zero byte counts as on.
//
// Record 19, 11 bytes: int32 sentence mask, a byte for automatic tuning,
// int16 bit-rate index, float frequency in kHz.
//
// Context: any task. The load functions run under the store's lock only;
// the save functions also apply the settings (see each).

#include <cstdint>

#include "kernel/stream.h"
#include "positioning/layer.h"

namespace positioning {

inline constexpr int32_t kNmeaDgpsSettingsRecord = 19;
inline constexpr int32_t kCommSettingsRecord = 20;

// Bits per second by baud index; the set-up screen offers 0..7.
inline constexpr int32_t kBaudRateCount = 11;
inline constexpr int32_t kBaudRates[kBaudRateCount] = {1200,  2400,   4800,   9600,
                                                       19200, 38400,  57600,  115200,
                                                       230400, 460800, 921600};
inline constexpr int32_t kDefaultBaudIndex = 2;        // 4800: the communication port
inline constexpr int32_t kDefaultSecondBaudIndex = 3;  // 9600: the second port

// The rate of a baud index; an index outside the table gives the rate of
// fallbackIndex (which must be inside it).
int32_t BaudRateOf(int32_t index, int32_t fallbackIndex = kDefaultBaudIndex);

struct tCommSettings {
  // The communication port (unit port 1).
  int32_t baudIndex = kDefaultBaudIndex;
  uint8_t nmeaOutput = 0;    // output sentences go out on it
  uint8_t nmeaGpsInput = 0;  // position sentences come in on it; the receiver port closes
  uint8_t nmeaInput = 0;     // waypoint and DSC sentences come in on it
  uint8_t magnavoxDgps = 0;  // a Magnavox (binary) beacon receiver sits on it
  uint8_t starlinkDgps = 0;  // a Starlink (NMEA) beacon receiver sits on it
  uint8_t firstSpare = 0;
  uint8_t secondSpare = 0;
  // The second port: only its NMEA GPS input and beacon flags have an
  // effect; the rest is kept for whoever stored it.
  int32_t secondBaudIndex = kDefaultSecondBaudIndex;
  uint8_t secondNmeaOutput = 0;
  uint8_t secondNmeaGpsInput = 0;
  uint8_t secondMagnavoxDgps = 0;
  uint8_t secondStarlinkDgps = 0;
  uint8_t thirdSpare = 0;

  bool operator==(const tCommSettings&) const = default;

  // NMEA GPS input on either port.
  bool AnyNmeaGpsInput() const { return nmeaGpsInput != 0 || secondNmeaGpsInput != 0; }
  // A beacon receiver on the communication port.
  bool BeaconOnCommPort() const { return magnavoxDgps != 0 || starlinkDgps != 0; }
  // A beacon receiver configured on either port.
  bool AnyBeacon() const {
    return BeaconOnCommPort() || secondMagnavoxDgps != 0 || secondStarlinkDgps != 0;
  }
  // The communication port's rate.
  int32_t BaudRate() const { return BaudRateOf(baudIndex, kDefaultBaudIndex); }

  void WriteTo(tStream& stream) const;
  // Clears the first and third spare flags, then reads over the fields; a
  // short stream leaves the fields it lacks as they were. A baud index
  // outside the table (an old or damaged record) becomes its field's
  // default, since the ports are opened by it.
  void ReadFrom(tStream& stream);
};

// Beacon bit rates by bit-rate index.
inline constexpr int32_t kBeaconBitRateCount = 4;
inline constexpr int32_t kBeaconBitRates[kBeaconBitRateCount] = {25, 50, 100, 200};
inline constexpr int32_t kDefaultBeaconBitRateIndex = 3;
inline constexpr float kDefaultBeaconFrequency = 299.0f;  // kHz

struct tNmeaDgpsSettings {
  int32_t sentenceMask = -1;  // the output sentences the navigation feed sends
  int32_t automaticTuning = 0;  // the Starlink beacon tunes itself
  int32_t bitRateIndex = kDefaultBeaconBitRateIndex;
  float frequency = kDefaultBeaconFrequency;  // kHz

  bool operator==(const tNmeaDgpsSettings&) const = default;

  // Bits per second of the bit-rate index (the default's for an index
  // outside the table).
  int32_t BitRate() const;
  // The frequency in 0.1 kHz, truncated: what the beacon is tuned with and
  // reports. Limited to the 12 bits the beacon's tune command carries.
  int32_t FrequencyCode() const;

  void WriteTo(tStream& stream) const;
  // A short stream leaves the fields it lacks as they were; a bit-rate index
  // outside the table becomes the default.
  void ReadFrom(tStream& stream);
};

// The frequency code (0.1 kHz) of a frequency in kHz, truncated and limited
// to 0..4095; not-a-number gives 0.
int32_t BeaconFrequencyCode(float kHz);

// Fill the defaults and load the record over them; a missing or short record
// is stored with what the settings then hold (not committed).
void LoadCommSettings(tCommSettings& settings);
void LoadNmeaDgpsSettings(tNmeaDgpsSettings& settings);

// Store the record (not committed: the caller commits), then apply it.
// Record 20 goes to the GPS service's receiver set-up first (see
// SetReceiverDgpsConfigurator) and then to the SerialServer, which reopens
// its ports; record 19 goes to the SerialServer.
void SaveCommSettings(const tCommSettings& settings);
void SaveNmeaDgpsSettings(const tNmeaDgpsSettings& settings);

// The GPS service tells its receiver whether a beacon feeds it corrections
// from the whole record 20, before the ports change. The GPS service binds
// this when it starts; unbound, nothing is told.
using tReceiverDgpsConfigurator = void (*)(const tCommSettings& settings);
void SetReceiverDgpsConfigurator(tReceiverDgpsConfigurator configure);

}  // namespace positioning
