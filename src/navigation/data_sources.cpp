/*
 * Keeps a growing table of sources, each with its own list of values by kind, and finds both by
 * linear search with byte-sized position caches in front. A cached position is only a guess,
 * checked against the count and the entry itself before use, so a stale one costs a search and not
 * a wrong answer. An update looks up the source, stamps its time and then stores the value. Growth
 * copies into a new array before the old one goes, so a failed allocation leaves the data intact.
 */
#include "navigation/data_sources.h"

#include <atomic>
#include <cstring>

#include "kernel/mutex.h"
#include "navigation/event_generator.h"
#include "platform/clock.h"

namespace navigation {

namespace {

std::atomic<tDataSourceClock> gClock{nullptr};

// Both arrays grow by half plus one, as the stored layouts of these lists
// were sized.
int32_t GrownCapacity(int32_t count) {
  // The extra one lets an empty list grow: 0 gives 1, 1 gives 2, 4 gives 7.
  return count + count / 2 + 1;
}

}  // namespace

void SetDataSourceClock(tDataSourceClock clock) {
  gClock = clock;
}

uint32_t DataSourceNow() {
  // Loaded once, so the null test and the call see the same pointer even if the clock is changed
  // in between.
  const tDataSourceClock clock = gClock.load();
  return clock ? clock() : platform::TickCount();
}

// --- tPositionCache ------------------------------------------------------------------------

bool tPositionCache::Get(int32_t slot, int32_t& position) const {
  // True means only that the slot lies within the used length. Slots that Grow skipped over count
  // as well, so callers must check the position they get.
  if (slot < 0 || slot >= length_) return false;
  position = *bytes_.AtByte(slot);
  return true;
}

bool tPositionCache::Grow(int32_t slot) {
  if (slot < length_) return true;
  if (slot >= capacity_) {
    // Sized from the slot, not the old capacity, so one step is enough for any jump: slot 10 gives
    // 17 bytes.
    const int32_t capacity = slot + slot / 2 + 2;
    tSharedPtr bytes(AllocArrayBlock(capacity, 1));
    if (!bytes) return false;
    if (length_ > 0) std::memcpy(bytes.AtByte(0), bytes_.AtByte(0), static_cast<size_t>(length_));
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }
  length_ = slot + 1;
  return true;
}

void tPositionCache::Put(int32_t slot, int32_t position) {
  // A position that does not fit the byte is simply not cached.
  if (slot < 0 || position < 0 || position > 255 || !Grow(slot)) return;
  *bytes_.AtByte(slot) = static_cast<uint8_t>(position);
}

// --- tDataSourceValues ---------------------------------------------------------------------

bool tDataSourceValues::Find(int32_t kind, int32_t& position) {
  const bool indexed = kind >= 0 && kind <= kMaxIndexedKind;
  int32_t guess;
  // The bound test must come before the array access, since the cached byte may exceed the count.
  if (indexed && kindIndex_.Get(kind, guess) && guess < count_ && values_[guess].kind == kind) {
    position = guess;
    return true;
  }
  for (int32_t i = 0; i < count_; ++i) {
    if (values_[i].kind != kind) continue;
    if (indexed) kindIndex_.Put(kind, i);
    position = i;
    return true;
  }
  return false;
}

tDataValue tDataSourceValues::At(int32_t position) const {
  if (position < 0 || position >= count_) return tDataValue();
  return values_[position];
}

tDataValue tDataSourceValues::OfKind(int32_t kind) {
  int32_t position;
  if (Find(kind, position)) return values_[position];
  return tDataValue(kind);
}

// A known kind is overwritten in place, even by an invalid value. An absent kind is added only if
// the value is valid or IsDefault() holds, so other invalid readings take up no room.
void tDataSourceValues::Update(const tDataValue& v) {
  int32_t position;
  if (Find(v.kind, position)) {
    values_[position].number = v.number;
    values_[position].valid = v.valid;
    return;
  }
  if (v.valid != 0 || v.IsDefault()) Append(v);
}

bool tDataSourceValues::Append(const tDataValue& v) {
  if (count_ >= capacity_ && !Reserve(GrownCapacity(count_))) return false;
  values_[count_] = v;
  ++count_;
  return true;
}

bool tDataSourceValues::Reserve(int32_t capacity) {
  if (capacity > kMaxValues) capacity = kMaxValues;
  // Reached when the limit leaves nothing to grow; the result then tells Append whether a free
  // place remains.
  if (capacity <= capacity_) return capacity_ > count_;
  tShared<tDataValue> values(HeapNewArray<tDataValue>(capacity));
  if (!values) return false;
  for (int32_t i = 0; i < count_; ++i) values[i] = values_[i];
  values_ = std::move(values);
  capacity_ = static_cast<uint8_t>(capacity);
  return true;
}

// --- tDataSource ------------------------------------------------------------------------

tDataSource::tDataSource() : lastUpdate(DataSourceNow()) {}

tDataSource::tDataSource(int32_t kind, const tString& name)
    : kind(kind), id(0), index(0), name(name), lastUpdate(DataSourceNow()) {}

// --- tDataSourceTable -------------------------------------------------------------------

int32_t tDataSourceTable::Lookup(tDataSourceKey key, int32_t& position) {
  // An empty table has its own result code, so callers can tell it from an unknown id.
  if (!entries_) return kNoSourceTable;
  if (key == kLastFoundKey) {
    if (lastFound_ >= count_) return kNoSuchSource;
    position = lastFound_;
    return kSourceFound;
  }
  const bool cached = (key.index & 0x80) == 0;
  // Bits 5 and 6 of the index choose one of four caches and the low five bits the slot: index 69
  // uses cache 2, slot 5. Only the id decides a match, because keys with different ids can share a
  // slot.
  tPositionCache& cache = slotCaches_[(key.index >> 5) & 3];
  const int32_t slot = key.index & 31;
  int32_t guess;
  if (cached && cache.Get(slot, guess) && guess < count_ && entries_[guess].id == key.id) {
    lastFound_ = guess;
    position = guess;
    return kSourceFound;
  }
  for (int32_t i = 0; i < count_; ++i) {
    if (entries_[i].id != key.id) continue;
    if (key.index != 255) cache.Put(slot, i);
    lastFound_ = i;
    position = i;
    return kSourceFound;
  }
  return kNoSuchSource;
}

// Ids are not checked for duplicates; Lookup's scan stops at the first match, so a later entry
// with the same id stays hidden behind it.
bool tDataSourceTable::AddSource(const tDataSource& source) {
  if (count_ >= capacity_) {
    const int32_t capacity = GrownCapacity(count_);
    tShared<tDataSource> entries(HeapNewArray<tDataSource>(capacity));
    if (!entries) return false;
    for (int32_t i = 0; i < count_; ++i) entries[i] = entries_[i];
    entries_ = std::move(entries);
    capacity_ = capacity;
  }
  entries_[count_] = source;
  ++count_;
  return true;
}

int32_t tDataSourceTable::UpdateSourceValue(tDataSourceKey key, const tDataValue& value) {
  int32_t position;
  const int32_t result = Lookup(key, position);
  if (result != kSourceFound) return result;
  tDataSource& entry = entries_[position];
  // The time is stamped before the value is stored, and even when Update keeps nothing of it.
  entry.lastUpdate = DataSourceNow();
  entry.values.Update(value);
  return kSourceFound;
}

tDataSourceKey tDataSourceTable::SourceKeyAt(int32_t n) const {
  // Lookup resolves this key to the last found source, so a caller walking the table must stop at
  // the count and not wait for a failed lookup.
  if (n < 0 || n >= count_) return kLastFoundKey;
  return entries_[n].Key();
}

tString tDataSourceTable::SourceNameAt(int32_t n) const {
  if (n < 0 || n >= count_) return tString();
  return entries_[n].name;
}

int32_t tDataSourceTable::ValueCountAt(int32_t n) const {
  if (n < 0 || n >= count_) return 0;
  return entries_[n].values.Count();
}

tDataValue tDataSourceTable::ValueAt(int32_t n, int32_t position) const {
  if (n < 0 || n >= count_) return tDataValue();
  return entries_[n].values.At(position);
}

// A missing source and a missing kind look alike to the caller: both give a fresh value of that
// kind. A successful call also moves the last found position.
tDataValue tDataSourceTable::ValueOfKind(tDataSourceKey key, int32_t kind) {
  int32_t position;
  if (Lookup(key, position) != kSourceFound) return tDataValue(kind);
  return entries_[position].values.OfKind(kind);
}

// --- tInternalSensors ------------------------------------------------------------------

tInternalSensors::tInternalSensors(tEventGenerator& owner)
    : owner_(owner), source_(kInternalSensorsDevice, tString::FromText("Internal Sensors")) {
  for (int32_t kind : {kInternalTempKind, kThermistorKind, kVoltageKind}) source_.values.Update(tDataValue(kind));
}

void tInternalSensors::SetOwnAddress(tMailAddress address) {
  tMutexGuard guard(owner_.Lock());
  ownAddress_ = address;
}

tMailAddress tInternalSensors::OwnAddress() {
  tMutexGuard guard(owner_.Lock());
  // The copy is made before the guard releases the lock, so a reader cannot see a half-written
  // address.
  return ownAddress_;
}

}  // namespace navigation
