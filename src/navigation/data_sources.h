#pragma once
// Data sources: named devices that carry one value per data-field kind, the
// keyed table that holds them, and the internal-sensor source.
//
// The navigation state registers the "GPS" source in its table at start-up
// and refreshes it on every navigation result; the data pages read values by
// a source key and a kind. Look-ups run for every data box on every redraw,
// so both the table (by the key's index byte) and each value list (by kind)
// keep a position cache; every cached byte is checked before it is used, so
// a stale one only costs a linear search.
//
// Copying a tDataSourceValues or a tDataSource shares the value array (the
// array goes with its last holder); counts and caches are the copy's own.
//
// Lock: none of their own. Every access happens under the EventGenerator's
// lock (the table is the navigation state's; tInternalSensors takes the lock
// itself where it says so).

#include <cstdint>

#include "kernel/mail_address.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "navigation/layer.h"

namespace navigation {

// Data-field kinds supplied by this subsystem.
enum : int32_t {
  kAltitudeKind = 0,    // feet
  kSpeedKind = 1,       // knots
  kLatitudeKind = 3,    // radians
  kLongitudeKind = 4,   // radians
  kPosErrorKind = 5,    // feet
  kTrackKind = 6,       // radians
  kInternalTempKind = 31,
  kThermistorKind = 32,
  kVoltageKind = 33,
  // The kind of the value answered for a position outside a list.
  kNoDataKind = 35,
};

// Device kinds of a source.
enum : int32_t {
  kGpsDevice = 0,
  kInternalSensorsDevice = 5,
  kUnknownDevice = 7,
};

// The host tick (milliseconds) the sources are stamped with; tests give
// their own clock, null restores the host's.
using tDataSourceClock = uint32_t (*)();
void SetDataSourceClock(tDataSourceClock clock);
uint32_t DataSourceNow();

struct tDataValue {
  tDataValue() = default;
  // Not valid, number 0: the default value of a kind, as kinds are
  // registered.
  explicit tDataValue(int32_t kind) : kind(kind) {}
  tDataValue(int32_t kind, uint8_t valid, double number) : number(number), valid(valid), kind(kind) {}

  // The default value of its kind: number 0, not valid.
  bool IsDefault() const { return valid == 0 && number == 0.0; }

  double number = 0.0;  // in the unit of the kind
  uint8_t valid = 0;
  tString text;         // empty for every value made in this subsystem
  uint8_t hasText = 0;
  int32_t kind = kNoDataKind;
};

// A growable byte array whose bytes are guessed positions; unset bytes read
// 0. Grows to at least n + 1 bytes, its capacity to n + n/2 + 2.
class tPositionCache {
 public:
  bool Get(int32_t slot, int32_t& position) const;
  void Put(int32_t slot, int32_t position);
  int32_t Length() const { return length_; }

 private:
  bool Grow(int32_t slot);
  tSharedPtr bytes_;
  int32_t length_ = 0;
  int32_t capacity_ = 0;
};

// The value list of a source, in the order in which kinds were added.
class tDataSourceValues {
 public:
  // Counts and capacities are bytes and a list grows by half plus one: it
  // holds at most this many values, so its counts can never wrap.
  static constexpr int32_t kMaxValues = 200;
  // Kinds above this are searched, not indexed: a damaged layout's kind must
  // not make the index grow without bound.
  static constexpr int32_t kMaxIndexedKind = 255;

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  // Through the kind index first; a hit in the search repairs the index.
  bool Find(int32_t kind, int32_t& position);
  // The value at a position; the default value (kind kNoDataKind) outside.
  tDataValue At(int32_t position) const;
  // The value of the kind; its default value when the list has none.
  tDataValue OfKind(int32_t kind);
  // Overwrites the number and valid flag of the value of v's kind (its text
  // stays). A kind not in the list is appended when v is valid or is the
  // default value of its kind; any other value of a new kind is dropped.
  void Update(const tDataValue& v);
  // False when the list is full (kMaxValues) or memory is short.
  bool Append(const tDataValue& v);
  // Grows the array to capacity places (at most kMaxValues); never shrinks.
  bool Reserve(int32_t capacity);

 private:
  tShared<tDataValue> values_;
  tPositionCache kindIndex_;
  uint8_t count_ = 0;
  uint8_t capacity_ = 0;
};

// A source's key. Only id identifies an entry; index picks one of 128
// look-up cache slots (bit 7 clear: bits 5-6 the cache, bits 0-4 the slot).
struct tDataSourceKey {
  int32_t id = -1;
  uint8_t index = 255;
  bool operator==(const tDataSourceKey&) const = default;
};
// Looking up exactly this key answers the entry found last.
inline constexpr tDataSourceKey kLastFoundKey{-1, 255};

class tDataSource {
 public:
  // Kind 7, key (-1, 255), no name.
  tDataSource();
  // Key (0, 0).
  tDataSource(int32_t kind, const tString& name);

  tDataSourceKey Key() const { return {id, index}; }

  int32_t kind = kUnknownDevice;
  tDataSourceValues values;
  int32_t id = -1;
  uint8_t index = 255;
  tString name;
  uint32_t lastUpdate = 0;  // DataSourceNow() of the creation or last change
  // Carried with the entry for the pages that own their meaning.
  int16_t tag16 = 0;
  uint8_t tag8 = 255;
  int32_t status = 5;
};

// Results of tDataSourceTable::Lookup.
enum : int32_t {
  kSourceFound = 0,
  kNoSourceTable = 1,  // nothing was ever added
  kNoSuchSource = 2,
};

class tDataSourceTable {
 public:
  int32_t Count() const { return count_; }
  // kSourceFound with the entry's position, or why not.
  int32_t Lookup(tDataSourceKey key, int32_t& position);
  // Appends a copy; grows by half plus one when full. False when memory is
  // short.
  bool AddSource(const tDataSource& source);
  // Restamps the entry and updates its value list (tDataSourceValues::
  // Update). kSourceFound, or the look-up's answer with nothing changed.
  int32_t UpdateSourceValue(tDataSourceKey key, const tDataValue& value);

  // Outside the table: key (-1, 255), an empty name, no values, kind
  // kNoDataKind.
  tDataSourceKey SourceKeyAt(int32_t n) const;
  tString SourceNameAt(int32_t n) const;
  int32_t ValueCountAt(int32_t n) const;
  tDataValue ValueAt(int32_t n, int32_t position) const;
  // The keyed source's value of the kind; the kind's default value when the
  // source or the kind is missing.
  tDataValue ValueOfKind(tDataSourceKey key, int32_t kind);
  // Diagnostics: the entry (n < Count()).
  const tDataSource& At(int32_t n) const { return entries_[n]; }

 private:
  static constexpr int32_t kSlotCaches = 4;
  tShared<tDataSource> entries_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  int32_t lastFound_ = 0;
  tPositionCache slotCaches_[kSlotCaches];
};

class tEventGenerator;

// The unit's own sensors: kinds 31 and 32 (never fed) and 33, the battery
// voltage the EventGenerator's power check stores. Kept beside the table,
// never in it.
class tInternalSensors {
 public:
  explicit tInternalSensors(tEventGenerator& owner);

  // Once, at the task's start; under the EventGenerator's lock.
  void SetOwnAddress(tMailAddress address);
  tMailAddress OwnAddress();
  // First on every 100 ms tick. The sensors are read by the power check,
  // so there is nothing to do here.
  void OnTick() {}
  // Requests of the pages: nothing to answer.
  int32_t Query(int32_t request) { return static_cast<void>(request), 0; }

  // The caller holds the EventGenerator's lock.
  tDataSource& Source() { return source_; }

 private:
  tEventGenerator& owner_;
  tDataSource source_;
  tMailAddress ownAddress_ = kEmptyMailAddress;
};

}  // namespace navigation
