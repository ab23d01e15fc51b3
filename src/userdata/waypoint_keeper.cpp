/*
 * Holds the user's waypoints in a table of numbered slots and the icons in a list without gaps,
 * and keeps a record of each in the data store, which also counts the bytes they cost. Each keeper
 * binds itself to the store, which hands it records to replay and tells it when a record moves.
 * Adding and changing run through Place or Append, which check the byte budget, fill the entry and
 * write the record, undoing the entry when the write fails. Place, FindHome, Append and the replay
 * and move calls take no lock and rely on their caller's. Locking methods call one another, so the
 * store mutex must allow nested locking by one thread.
 */
#include "userdata/waypoint_keeper.h"

#include "userdata/default_names.h"

namespace userdata {

namespace {

// A waypoint record after its slot: short text (one byte n, n bytes) and
// 19 bytes of numbers.
constexpr int32_t kWaypointNumberBytes = 19;
// An icon record: three int32.
constexpr int32_t kIconRecordBytes = 12;
// The waypoint numbers of MakeWaypointName are three digits, up to 999.
constexpr int32_t kWaypointNumberDigits = 3;
constexpr int32_t kNumberedWaypointLimit = 1000;

// Only the name's units are charged on top of the fixed cost; a longer comment costs nothing.
int32_t WaypointCost(const tWaypoint& waypoint) { return kWaypointCost + waypoint.name.Length(); }

// True when the data holds a whole waypoint (its name's bytes included).
bool IsWholeWaypoint(const tStream& data) {
  const int32_t left = BytesLeft(data);
  // The first test guarantees that the length byte is there before the second reads it. A length
  // byte of 5 asks for 1 + 5 + 19 = 25 bytes.
  return left >= 1 + kWaypointNumberBytes && left >= 1 + data.Buffer()[data.ReadPosition()] + kWaypointNumberBytes;
}

}  // namespace

// --- Waypoints ----------------------------------------------------------------------------

tWaypointKeeper::tWaypointKeeper(tDataStorage& store) : store_(store), table_(kMaxWaypoints) {
  store_.BindKeeper(tUserDataKind::kWaypoints, this);
}

tWaypointKeeper::~tWaypointKeeper() {
  // Unbinds only itself, so a keeper bound later in its place stays bound.
  if (store_.Keeper(tUserDataKind::kWaypoints) == this) store_.BindKeeper(tUserDataKind::kWaypoints, nullptr);
}

int32_t tWaypointKeeper::GetWaypointCount(int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  count = table_.Count();
  return kStoreDone;
}

int32_t tWaypointKeeper::GetWaypointSlot(int16_t n, int16_t& slot) {
  tMutexGuard guard(store_.Mutex());
  return table_.GetSlot(n, slot);
}

int32_t tWaypointKeeper::GetWaypointListPosition(int16_t slot, int16_t& position) {
  tMutexGuard guard(store_.Mutex());
  return table_.GetListPosition(slot, position);
}

int32_t tWaypointKeeper::GetWaypoint(int16_t slot, tWaypoint& waypoint) {
  tMutexGuard guard(store_.Mutex());
  const tWaypointEntry* entry = table_.Find(slot);
  if (!entry) {
    waypoint.Clear();
    return kStoreRefused;
  }
  waypoint = entry->waypoint;
  return kStoreDone;
}

// The slot reads 0 on failure, so the result code, not the slot, tells whether the waypoint was
// added.
int32_t tWaypointKeeper::AddWaypoint(const tWaypoint& waypoint, int16_t& slot) {
  tMutexGuard guard(store_.Mutex());
  slot = 0;
  const int32_t free = table_.FirstFree();
  if (free < 0) return kStoreBadIndex;
  const int32_t placed = Place(free, waypoint, tWrite::kYes);
  if (placed == kStoreDone) slot = static_cast<int16_t>(free);
  return placed;
}

int32_t tWaypointKeeper::SetWaypoint(int16_t slot, const tWaypoint& waypoint) {
  tMutexGuard guard(store_.Mutex());
  return Place(slot, waypoint, tWrite::kYes);
}

// Fills a slot, empty or used. With tWrite::kNo the waypoint comes from a record that exists
// already, so nothing is written and the caller attaches the record's offset. A refusal leaves the
// slot as it was before the call, budget included.
int32_t tWaypointKeeper::Place(int32_t slot, const tWaypoint& waypoint, tWrite write) {
  if (!table_.IsValidSlot(slot)) return kStoreBadIndex;
  tWaypointEntry* entry = table_.Find(slot);
  tWaypoint previous;
  int32_t added = 0;
  if (entry) {
    // A used slot is charged only the difference in name length, which may be negative: "Lake" to
    // "Harbour" adds 3, the reverse adds -3.
    added = waypoint.name.Length() - entry->waypoint.name.Length();
    if (!store_.TakeBytes(added, kPointDataCeiling)) return kStoreRefused;
    if (write == tWrite::kYes) previous = entry->waypoint;
  } else {
    // Room is checked before the slot is created and charged only afterwards, so neither refusal
    // here leaves a slot or a charge to undo.
    if (!store_.Fits(WaypointCost(waypoint), kPointDataCeiling)) return kStoreRefused;
    entry = table_.Create(slot);
    if (!entry) return kStoreRefused;
    store_.TakeBytes(WaypointCost(waypoint), kPointDataCeiling);
  }
  entry->waypoint = waypoint;
  if (write == tWrite::kNo) return kStoreDone;
  const tWaypoint& stored = entry->waypoint;
  if (store_.StoreItem(entry->record, tRecordKey::Waypoint(slot),
                       [&](tStream& s) { WriteStoredWaypoint(s, stored); })) {
    return kStoreDone;
  }
  // Not written: the slot goes back to what the record store still holds.
  if (entry->record.offset < 0) {
    // No record stands behind the entry, so it goes altogether. DeleteWaypoint works out the cost
    // from the new name already in the entry, which is exactly what has been charged for it by
    // now.
    DeleteWaypoint(static_cast<int16_t>(slot));
  } else {
    entry->waypoint = previous;
    // Returns the same signed difference that was taken, so a name that had become shorter is
    // charged its old length again.
    store_.GiveBytes(added);
  }
  return kStoreRefused;
}

void tWaypointKeeper::DeleteWaypoint(int16_t slot) {
  tMutexGuard guard(store_.Mutex());
  tWaypointEntry* entry = table_.Find(slot);
  if (!entry) return;
  // The cost and the record are read from the entry, so both steps must come before the slot is
  // removed.
  store_.GiveBytes(WaypointCost(entry->waypoint));
  store_.DeleteItemRecord(entry->record);
  table_.Remove(slot);
}

// Deletes one by one so that each waypoint's bytes and record are released; clearing the table
// alone would leave both behind.
void tWaypointKeeper::DeleteAllWaypoints() {
  tMutexGuard guard(store_.Mutex());
  while (table_.Count() > 0) DeleteWaypoint(static_cast<int16_t>(table_.SlotAt(table_.Count() - 1)));
  table_.Clear();
}

// Answers the first waypoint in list order whose name is exactly the home name of the language, or
// -1. The caller must hold the mutex.
int32_t tWaypointKeeper::FindHome(int32_t language) const {
  const tString home = HomeWaypointName(language);
  for (int32_t n = 0; n < table_.Count(); ++n) {
    const int32_t slot = table_.SlotAt(n);
    if (table_.Find(slot)->waypoint.name.IsEqual(home)) return slot;
  }
  return -1;
}

// The comment counts too, and replay brings waypoints back without one, so a waypoint saved with a
// comment no longer matches after a restart.
bool tWaypointKeeper::FindIdenticalWaypoint(const tWaypoint& waypoint, int16_t& slot) {
  tMutexGuard guard(store_.Mutex());
  for (int32_t n = 0; n < table_.Count(); ++n) {
    const int32_t used = table_.SlotAt(n);
    if (table_.Find(used)->waypoint.IsIdentical(waypoint)) {
      slot = static_cast<int16_t>(used);
      return true;
    }
  }
  slot = 0;
  return false;
}

int32_t tWaypointKeeper::FindHomeWaypoint(int32_t language, tWaypoint& waypoint, int16_t& slot) {
  tMutexGuard guard(store_.Mutex());
  const int32_t found = FindHome(language);
  if (found < 0) {
    waypoint.Clear();
    slot = 0;
    return kStoreRefused;
  }
  waypoint = table_.Find(found)->waypoint;
  slot = static_cast<int16_t>(found);
  return kStoreDone;
}

// Overwrites the home waypoint found, or adds a new one. The name is stored as given, so the
// caller must set the home name for later searches to find it.
int32_t tWaypointKeeper::SaveHomeWaypoint(int32_t language, const tWaypoint& waypoint, int16_t& slot) {
  tMutexGuard guard(store_.Mutex());
  const int32_t found = FindHome(language);
  if (found < 0) return AddWaypoint(waypoint, slot);
  const int32_t placed = Place(found, waypoint, tWrite::kYes);
  slot = static_cast<int16_t>(placed == kStoreDone ? found : 0);
  return placed;
}

int32_t tWaypointKeeper::FindHomeWaypoint(tWaypoint& waypoint, int16_t& slot) {
  return FindHomeWaypoint(StoredUiLanguage(), waypoint, slot);
}

int32_t tWaypointKeeper::SaveHomeWaypoint(const tWaypoint& waypoint, int16_t& slot) {
  return SaveHomeWaypoint(StoredUiLanguage(), waypoint, slot);
}

// Finds the lowest free number with one bit per waypoint. Numbers above the count can be ignored:
// if 1 to count were all in use, every waypoint would hold one of them and count + 1 would be
// free. With "001", "005" and "Lake" the count is 3, 5 is passed over, and the result is "002".
int32_t tWaypointKeeper::MakeWaypointName(tString& name) {
  tMutexGuard guard(store_.Mutex());
  const int32_t count = table_.Count();
  tBitSet taken(count);
  // A set of the wrong size has no bit for every number, so this must be tested before any bit is
  // set.
  if (taken.Size() != count) {
    name = tString::FromText("Error");
    return kStoreDone;
  }
  for (int32_t n = 0; n < count; ++n) {
    const tString& candidate = table_.Find(table_.SlotAt(n))->waypoint.name;
    // Only names of exactly three units count, so "5" does not keep "005" from being given out.
    if (candidate.Length() != kWaypointNumberDigits) continue;
    const int32_t number = candidate.ToInt();
    if (number >= 1 && number <= count) taken.Set(number - 1);
  }
  // Bit k stands for number k + 1.
  const int32_t number = taken.FindFirstClear() + 1;
  name = tString();
  if (number == kNumberedWaypointLimit) {
    name.AppendInt(number);
  } else {
    name.AppendIntPadded(number, kWaypointNumberDigits, '0');
  }
  return kStoreDone;
}

void tWaypointKeeper::ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) {
  if (!IsWholeWaypoint(data)) return;
  tWaypoint waypoint;
  ReadStoredWaypoint(data, waypoint);
  // The key's index is the slot. A later record for the same slot replaces the earlier waypoint
  // and is charged only the difference.
  if (Place(key.index, waypoint, tWrite::kNo) != kStoreDone) return;
  store_.AdoptReplayed(table_.Find(key.index)->record, offset);
}

bool tWaypointKeeper::MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream&) {
  tWaypointEntry* entry = table_.Find(key.index);
  return entry && tDataStorage::FollowMove(entry->record, newOffset, oldOffset);
}

// --- Icons -----------------------------------------------------------------------------------

tIconKeeper::tIconKeeper(tDataStorage& store) : store_(store) {
  store_.BindKeeper(tUserDataKind::kIcons, this);
}

tIconKeeper::~tIconKeeper() {
  if (store_.Keeper(tUserDataKind::kIcons) == this) store_.BindKeeper(tUserDataKind::kIcons, nullptr);
}

int32_t tIconKeeper::GetIconCount(int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  count = static_cast<int16_t>(icons_.Count());
  return kStoreDone;
}

int32_t tIconKeeper::GetIcon(int16_t n, tIcon& icon) {
  tMutexGuard guard(store_.Mutex());
  const tIconEntry* entry = icons_.Get(n);
  icon = entry ? entry->icon : tIcon{};
  return entry ? kStoreDone : kStoreRefused;
}

int32_t tIconKeeper::AddIcon(const tIcon& icon, int16_t& index) {
  tMutexGuard guard(store_.Mutex());
  return Append(icon, -1, index);
}

// A negative offset asks for a new record, and the write leaves its place in offset; replay passes
// the offset of a record that exists, and nothing is written.
int32_t tIconKeeper::Append(const tIcon& icon, int32_t offset, int16_t& index) {
  index = 0;
  if (icons_.Count() >= kMaxIcons) return kStoreBadIndex;
  if (!store_.Fits(kIconCost, kPointDataCeiling)) return kStoreRefused;
  // The entry is allocated before the record is written, so running out of memory here leaves no
  // record without an icon.
  tShared<tIconEntry> entry(HeapNew<tIconEntry>());
  if (!entry) return kStoreRefused;
  entry->icon = icon;
  if (offset < 0 && !store_.WriteRecord(tRecordKey::Icon(), [&](tStream& s) { WriteIcon(s, icon); }, offset)) {
    return kStoreRefused;
  }
  const int32_t n = icons_.Count();
  if (!icons_.SetAt(n, entry.Get())) {
    // Without room in the list a record just written must not outlive it;
    // a replayed one stays for the next start-up.
    if (!store_.IsReplaying()) store_.DeleteRecord(offset);
    return kStoreRefused;
  }
  entry->record.offset = offset;
  entry->record.stored = 1;
  // Charged last, when no step can fail any more; the check above still holds because the mutex is
  // held throughout.
  store_.TakeBytes(kIconCost, kPointDataCeiling);
  index = static_cast<int16_t>(n);
  return kStoreDone;
}

void tIconKeeper::DeleteIcon(int16_t n) {
  tMutexGuard guard(store_.Mutex());
  tIconEntry* entry = icons_.Get(n);
  if (!entry) return;
  store_.GiveBytes(kIconCost);
  store_.DeleteItemRecord(entry->record);
  // The last icon moves into the gap, so its index changes to n; an index kept from before a
  // deletion may name another icon.
  icons_.RemoveMovingLast(n);
}

void tIconKeeper::DeleteAllIcons() {
  tMutexGuard guard(store_.Mutex());
  while (icons_.Count() > 0) DeleteIcon(static_cast<int16_t>(icons_.Count() - 1));
  icons_.Clear();
}

void tIconKeeper::ReplayRecord(const tRecordKey&, int32_t offset, tStream& data) {
  if (BytesLeft(data) < kIconRecordBytes) return;
  tIcon icon;
  ReadIcon(data, icon);
  // At most one copy of an icon survives: the last in file order.
  for (int32_t n = icons_.Count() - 1; n >= 0; --n) {
    // Going downwards keeps the search complete: the icon that a deletion moves into place n comes
    // from the end and has been compared already.
    if (icons_.Get(n)->icon == icon) DeleteIcon(static_cast<int16_t>(n));
  }
  int16_t index = 0;
  Append(icon, offset, index);
}

// An icon's key carries no index, unlike a waypoint's, so the entry is found by trying the move on
// each icon in turn.
bool tIconKeeper::MoveRecord(const tRecordKey&, int32_t newOffset, int32_t oldOffset, tStream&) {
  for (int32_t n = 0; n < icons_.Count(); ++n) {
    if (tDataStorage::FollowMove(icons_.Get(n)->record, newOffset, oldOffset)) return true;
  }
  return false;
}

}  // namespace userdata
