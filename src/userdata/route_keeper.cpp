/*
 * Edits routes in a slot table in memory and keeps them in step with their records and with the
 * store's byte budget. An edit finds the entry by slot, charges the budget when the name changes
 * length, and marks the record unstored; CommitRoute later writes the entry through
 * WriteRouteBody. On the way back, ReplayRecord and a refused commit both parse with ReadRouteBody
 * into a scratch route and copy it over with TakeStored, so a broken record cannot half-fill an
 * entry. Deletions end in Forget, which returns the entry's cost and empties the slot.
 */
#include "userdata/route_keeper.h"

#include <algorithm>

#include "userdata/default_names.h"

namespace userdata {

namespace {

// A mask, not a bit index: it is and-ed and xor-ed directly with the flag word.
constexpr int32_t kRouteFlagBit = 1;
// The reversed byte, the point count and the flag word.
constexpr int32_t kRouteNumberBytes = 1 + 2 + 4;

// AddRoute charges kRouteCost alone and SetRouteName adds the difference in name length, so a
// route whose name has length 5 has been charged kRouteCost + 5, the same sum Forget gives back.
int32_t RouteCost(const tRoute& route) { return kRouteCost + route.name.Length(); }

}  // namespace

void WriteRouteBody(tStream& stream, const tRoute& route) {
  stream.WriteString(route.name);
  stream.WriteByte(route.reversed);
  stream.WriteShort(route.pointCount);
  for (int32_t i = 0; i < route.pointCount; ++i) stream.WriteShort(route.points[i]);
  stream.WriteInt(route.flagWord);
}

bool ReadRouteBody(tStream& stream, tRoute& route) {
  tString name;
  // The 7 fixed bytes are checked before the count is read, as the count itself is among them.
  if (!ReadWholeString(stream, name) || BytesLeft(stream) < kRouteNumberBytes) return false;
  uint8_t reversed = 0;
  int16_t count = 0;
  stream.ReadByte(reversed).ReadShort(count);
  // The count is checked before it sizes anything: it bounds the writes into points, and the rest
  // must hold that many shorts plus the flag word. A count of 3 needs 2 * 3 + 4 = 10 more bytes.
  if (count < 0 || count > kMaxRoutePoints || BytesLeft(stream) < 2 * count + 4) return false;
  route.name = name;
  // Kept to 0 or 1 because SetRouteReversed compares against those values; a stored 2 would look
  // like a change when set to 1 and turn the points round again.
  route.reversed = reversed != 0 ? 1 : 0;
  route.pointCount = count;
  for (int32_t i = 0; i < count; ++i) stream.ReadShort(route.points[i]);
  stream.ReadInt(route.flagWord);
  return true;
}

tRouteKeeper::tRouteKeeper(tDataStorage& store) : store_(store), table_(kMaxRoutes) {
  store_.BindKeeper(tUserDataKind::kRoutes, this);
}

tRouteKeeper::~tRouteKeeper() {
  // Unbinds only while this keeper is still the bound one, so that a keeper bound in its place
  // meanwhile stays bound.
  if (store_.Keeper(tUserDataKind::kRoutes) == this) store_.BindKeeper(tUserDataKind::kRoutes, nullptr);
}

int32_t tRouteKeeper::GetRouteCount(int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  count = table_.Count();
  return kStoreDone;
}

int32_t tRouteKeeper::GetRouteSlot(int16_t n, int16_t& slot) {
  tMutexGuard guard(store_.Mutex());
  return table_.GetSlot(n, slot);
}

int32_t tRouteKeeper::GetRouteListPosition(int16_t slot, int16_t& position) {
  tMutexGuard guard(store_.Mutex());
  return table_.GetListPosition(slot, position);
}

int32_t tRouteKeeper::AddRoute(uint8_t temporary, int16_t& slot) {
  tMutexGuard guard(store_.Mutex());
  slot = 0;
  const int32_t free = table_.FirstFree();
  if (free < 0) return kStoreBadIndex;
  // The budget is tested first but charged only after Create has succeeded, so a failed Create
  // leaves nothing to give back.
  if (!store_.Fits(kRouteCost, kPointDataCeiling)) return kStoreRefused;
  tRouteEntry* entry = table_.Create(free);
  if (!entry) return kStoreRefused;
  store_.TakeBytes(kRouteCost, kPointDataCeiling);
  entry->temporary = temporary;
  slot = static_cast<int16_t>(free);
  return kStoreDone;
}

int32_t tRouteKeeper::SetRouteName(int16_t slot, const tString& name) {
  tMutexGuard guard(store_.Mutex());
  tRouteEntry* entry = table_.Find(slot);
  if (!entry) return kStoreBadIndex;
  // Only the difference is charged: from a name of length 4 to one of length 7 takes 3, and a
  // shorter name passes a negative amount. The charge comes before the assignment, so a refusal
  // leaves the old name in place.
  if (!store_.TakeBytes(name.Length() - entry->name.Length(), kPointDataCeiling)) return kStoreRefused;
  if (name.IsDifferent(entry->name)) {
    entry->name = name;
    entry->record.MarkUnstored();
  }
  return kStoreDone;
}

int32_t tRouteKeeper::GetRouteName(int16_t slot, tString& name) {
  tMutexGuard guard(store_.Mutex());
  const tRouteEntry* entry = table_.Find(slot);
  name = entry ? entry->name : tString();
  return entry ? kStoreDone : kStoreRefused;
}

int32_t tRouteKeeper::GetRouteFlag(int16_t slot, bool& flag) {
  tMutexGuard guard(store_.Mutex());
  const tRouteEntry* entry = table_.Find(slot);
  flag = entry && (entry->flagWord & kRouteFlagBit) != 0;
  return entry ? kStoreDone : kStoreRefused;
}

int32_t tRouteKeeper::SetRouteFlag(int16_t slot, bool flag) {
  tMutexGuard guard(store_.Mutex());
  tRouteEntry* entry = table_.Find(slot);
  if (!entry) return kStoreRefused;
  if (((entry->flagWord & kRouteFlagBit) != 0) != flag) {
    // The bit is known to differ here, so the xor sets it to the wanted value and keeps the other
    // bits: 6 becomes 7 for true, 7 becomes 6 for false.
    entry->flagWord ^= kRouteFlagBit;
    entry->record.MarkUnstored();
  }
  return kStoreDone;
}

int32_t tRouteKeeper::IsRouteTemporary(int16_t slot, uint8_t& temporary) {
  tMutexGuard guard(store_.Mutex());
  const tRouteEntry* entry = table_.Find(slot);
  temporary = entry ? entry->temporary : 0;
  return kStoreDone;
}

int32_t tRouteKeeper::SetRouteReversed(int16_t slot, uint8_t reversed) {
  tMutexGuard guard(store_.Mutex());
  tRouteEntry* entry = table_.Find(slot);
  if (!entry) return kStoreRefused;
  const uint8_t value = reversed != 0 ? 1 : 0;
  if (value != entry->reversed) {
    entry->reversed = value;
    entry->record.MarkUnstored();
    // The points are held in the order that goes with the flag, so 4, 7, 9 becomes 9, 7, 4.
    // WriteRouteBody and TakeStored carry flag and points as they stand and must not reverse
    // again.
    std::reverse(entry->points, entry->points + entry->pointCount);
  }
  return kStoreDone;
}

int32_t tRouteKeeper::GetRouteReversed(int16_t slot, uint8_t& reversed) {
  tMutexGuard guard(store_.Mutex());
  const tRouteEntry* entry = table_.Find(slot);
  reversed = entry ? entry->reversed : 0;
  return entry ? kStoreDone : kStoreRefused;
}

void tRouteKeeper::Forget(int32_t slot) {
  // The slot must be occupied, as the entry is used unchecked. The cost is worked out before
  // Remove because it depends on the entry's name.
  store_.GiveBytes(RouteCost(*table_.Find(slot)));
  table_.Remove(slot);
}

void tRouteKeeper::DeleteRoute(int16_t slot) {
  tMutexGuard guard(store_.Mutex());
  tRouteEntry* entry = table_.Find(slot);
  if (!entry) return;
  // The record goes first, while the entry that describes it still exists; entry must not be used
  // after Forget.
  store_.DeleteItemRecord(entry->record);
  Forget(slot);
}

void tRouteKeeper::DeleteTemporaryRoutes() {
  tMutexGuard guard(store_.Mutex());
  // Each route is looked at once, whatever the removals before it did to
  // the list: the slots are taken first.
  int16_t slots[kMaxRoutes];
  const int32_t count = table_.Count();
  for (int32_t n = 0; n < count; ++n) slots[n] = static_cast<int16_t>(table_.SlotAt(n));
  for (int32_t n = 0; n < count; ++n) {
    tRouteEntry* entry = table_.Find(slots[n]);
    // A temporary route was never written: it has no record to delete.
    if (entry && entry->temporary) Forget(slots[n]);
  }
}

void tRouteKeeper::DeleteAllRoutes() {
  // Held over the whole loop while DeleteRoute locks again on the same thread, so the store mutex
  // has to allow nested locking. CommitRoute relies on the same when it deletes a route.
  tMutexGuard guard(store_.Mutex());
  while (table_.Count() > 0) DeleteRoute(static_cast<int16_t>(table_.SlotAt(table_.Count() - 1)));
  table_.Clear();
}

int32_t tRouteKeeper::GetRoutePointCount(int16_t slot, int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  const tRouteEntry* entry = table_.Find(slot);
  count = entry ? entry->pointCount : 0;
  return entry ? kStoreDone : kStoreRefused;
}

int32_t tRouteKeeper::GetRoutePoint(int16_t slot, int16_t n, int16_t& waypoint) {
  tMutexGuard guard(store_.Mutex());
  const tRouteEntry* entry = table_.Find(slot);
  if (!entry || n < 0 || n >= entry->pointCount) {
    waypoint = -1;
    return kStoreRefused;
  }
  waypoint = entry->points[n];
  return kStoreDone;
}

int32_t tRouteKeeper::InsertRoutePoint(int16_t slot, int16_t n, int16_t waypoint) {
  tMutexGuard guard(store_.Mutex());
  tRouteEntry* entry = table_.Find(slot);
  if (!entry) return kStoreRefused;
  if (n < 0 || n > entry->pointCount) return kStoreBadIndex;
  if (entry->pointCount >= kMaxRoutePoints) return kStoreBadSecondIndex;
  // Copied from the back because the ranges overlap. Inserting 5 at n = 1 into 4, 7, 9 first moves
  // 9, then 7, and gives 4, 5, 7, 9. With n equal to the count nothing moves.
  std::copy_backward(entry->points + n, entry->points + entry->pointCount, entry->points + entry->pointCount + 1);
  entry->points[n] = waypoint;
  ++entry->pointCount;
  entry->record.MarkUnstored();
  return kStoreDone;
}

void tRouteKeeper::RemoveRoutePoint(int16_t slot, int16_t n) {
  tMutexGuard guard(store_.Mutex());
  tRouteEntry* entry = table_.Find(slot);
  if (!entry || n < 0 || n >= entry->pointCount) return;
  // Closes the gap from the front: removing n = 1 from 4, 7, 9 moves 9 down and leaves 4, 9. The
  // last point has no tail to move.
  std::copy(entry->points + n + 1, entry->points + entry->pointCount, entry->points + n);
  --entry->pointCount;
  entry->record.MarkUnstored();
}

void tRouteKeeper::TakeStored(tRouteEntry& entry, const tRoute& stored) {
  entry.name = stored.name;
  entry.reversed = stored.reversed;
  entry.pointCount = stored.pointCount;
  std::copy(stored.points, stored.points + stored.pointCount, entry.points);
  entry.flagWord = stored.flagWord;
}

int32_t tRouteKeeper::CommitRoute(int16_t slot) {
  tMutexGuard guard(store_.Mutex());
  tRouteEntry* entry = table_.Find(slot);
  if (!entry) return kStoreBadIndex;
  if (entry->record.IsStored()) return kStoreDone;
  if (entry->temporary) {
    // Only the mark is set and the offset is left alone, so the route passes for stored until the
    // next edit marks it again.
    entry->record.stored = 1;
    return kStoreDone;
  }
  // Seen as a plain tRoute, so the temporary mark and the record link stay out of what is written.
  const tRoute& route = *entry;
  if (store_.StoreItem(entry->record, tRecordKey::Route(slot), [&](tStream& s) { WriteRouteBody(s, route); })) {
    return kStoreDone;
  }
  // A negative offset means that no record was ever written, so there is nothing to go back to.
  if (entry->record.offset < 0) {
    DeleteRoute(slot);
    return kStoreRefused;
  }
  // The route goes back to its stored record, flag word included, so that
  // a route counted as stored is what a restart brings back.
  ReadItemRecord(store_.Records(), entry->record.offset, kRecordRoute, [&](const tRecordKey& key, tStream& data) {
    tRoute stored;
    if (key.index != slot || !ReadRouteBody(data, stored)) return false;
    // The budget was charged for the edited name, so the difference is returned before the name is
    // replaced: edited length 9 against stored length 6 gives 3 back. A longer stored name makes
    // the amount negative.
    store_.GiveBytes(entry->name.Length() - stored.name.Length());
    TakeStored(*entry, stored);
    entry->record.stored = 1;
    return true;
  });
  return kStoreRefused;
}

int32_t tRouteKeeper::MakeRouteName(int32_t language, tString& name) {
  tMutexGuard guard(store_.Mutex());
  const tString word = RouteNameWord(language);
  // As many routes as there are can take at most that many numbers, so one mark per route is
  // enough to find the lowest free one.
  tBitSet taken(table_.Count());
  for (int32_t n = 0; n < table_.Count(); ++n) MarkNumberedName(table_.Find(table_.SlotAt(n))->name, word, taken);
  name = NumberedName(word, taken);
  return kStoreDone;
}

void tRouteKeeper::CommitUnstored() {
  int16_t slots[kMaxRoutes];
  const int32_t count = table_.Count();
  // The slots are copied out first because a refused commit can delete its route and shift the
  // list positions behind it.
  for (int32_t n = 0; n < count; ++n) slots[n] = static_cast<int16_t>(table_.SlotAt(n));
  for (int32_t n = 0; n < count; ++n) CommitRoute(slots[n]);
}

void tRouteKeeper::ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) {
  tRoute stored;
  if (!ReadRouteBody(data, stored)) return;
  tRouteEntry* entry = table_.Find(key.index);
  if (!entry) {
    // Tested for the full cost before a slot is taken, so a route that does not fit leaves no
    // empty entry behind. The cost is then charged in two parts, kRouteCost here and the name
    // below.
    if (!store_.Fits(RouteCost(stored), kPointDataCeiling)) return;
    entry = table_.Create(key.index);
    if (!entry) return;
    store_.TakeBytes(kRouteCost, kPointDataCeiling);
  }
  // Over the budget the item keeps the record it had.
  if (!store_.TakeBytes(stored.name.Length() - entry->name.Length(), kPointDataCeiling)) return;
  TakeStored(*entry, stored);
  // Comes last, so the entry is tied to the new offset only once its contents match that record. A
  // later record for the same slot simply replaces the earlier contents.
  store_.AdoptReplayed(entry->record, offset);
}

bool tRouteKeeper::MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream&) {
  tRouteEntry* entry = table_.Find(key.index);
  // An empty slot answers false, as no entry is there to follow the move.
  return entry && tDataStorage::FollowMove(entry->record, newOffset, oldOffset);
}

}  // namespace userdata
