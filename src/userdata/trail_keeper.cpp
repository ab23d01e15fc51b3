/*
 * Keeps the trails of the user data store in memory and carries them to and from records: one
 * header record per trail and one record per block of up to 200 points. Appended points fill the
 * last block, and a block is written when it becomes full; header changes and a partly filled
 * block only clear their stored mark and wait for CommitTrail. If a write fails there, the trail
 * is reloaded from its records or, if it never had a header record, deleted. At start-up
 * ReplayRecord rebuilds trails from records in whatever order they come, and RepairAfterReplay
 * must then run once to sort blocks and set what the records do not hold. Blocks, names and trails
 * are charged to the store's shared byte budget as they come and go.
 */
#include "userdata/trail_keeper.h"

#include <algorithm>
#include <utility>

#include "userdata/default_names.h"

namespace userdata {

namespace {

constexpr uint8_t kTrailShownBit = 1;
// Says that colour and style follow the flags in the header body. The writer sets it each time, so
// a shown trail has flags 3 and a hidden one 2; the reader also takes bodies without it.
constexpr uint8_t kTrailStyleFollowsBit = 2;
// Maximum points and flags; then colour and style.
constexpr int32_t kHeaderNumberBytes = 2 + 1;
constexpr int32_t kHeaderStyleBytes = 2 + 1;

// What a whole trail without its blocks is charged. CreateTrail charges only the fixed part, as a
// new trail has an empty name; naming it adds the length.
int32_t TrailCost(const tString& name) { return kTrailCost + name.Length(); }

// The block id after id, as the unit's 32-bit counter steps.
int32_t NextBlockId(int32_t id) { return static_cast<int32_t>(static_cast<uint32_t>(id) + 1u); }

// Takes a copy of the part of the trail that goes into the header record. The next block id and
// the dropped count are not in it, so replay has to work them out again.
tTrailHeader HeaderOf(const tTrailEntry& trail) {
  tTrailHeader header;
  header.name = trail.name;
  header.maxPoints = trail.maxPoints;
  header.shown = trail.shown;
  header.colour = trail.colour;
  header.style = trail.style;
  return header;
}

// Leaves the byte budget alone: callers must settle the difference in name length before the old
// name is overwritten.
void TakeHeader(tTrailEntry& trail, const tTrailHeader& header) {
  trail.name = header.name;
  trail.maxPoints = header.maxPoints;
  trail.shown = header.shown;
  trail.colour = header.colour;
  trail.style = header.style;
}

}  // namespace

// --- Record forms --------------------------------------------------------------------------

void WriteTrailHeaderBody(tStream& stream, const tTrailHeader& header) {
  stream.WriteString(header.name);
  stream.WriteShort(header.maxPoints);
  stream.WriteByte(static_cast<uint8_t>((header.shown != 0 ? kTrailShownBit : 0) | kTrailStyleFollowsBit));
  stream.WriteWord(header.colour);
  stream.WriteByte(header.style);
}

// Fills header only when the whole body could be read. On a short body it puts the read position
// back to where it began and leaves header untouched.
bool ReadTrailHeaderBody(tStream& stream, tTrailHeader& header) {
  const int32_t start = stream.ReadPosition();
  tString name;
  if (!ReadWholeString(stream, name) || BytesLeft(stream) < kHeaderNumberBytes) {
    stream.SetReadPosition(start);
    return false;
  }
  int16_t maximum = 0;
  uint8_t flags = 0;
  stream.ReadShort(maximum).ReadByte(flags);
  // These values stand when the flags say that no colour and style follow.
  uint16_t colour = kDefaultTrailColour;
  uint8_t style = 0;
  if (flags & kTrailStyleFollowsBit) {
    if (BytesLeft(stream) < kHeaderStyleBytes) {
      stream.SetReadPosition(start);
      return false;
    }
    stream.ReadWord(colour).ReadByte(style);
  }
  header.name = name;
  // Brings a recorded maximum into 0..10000, the range SetTrailMaxPoints enforces: -5 becomes 0
  // and 20000 becomes 10000.
  header.maxPoints = static_cast<int16_t>(std::clamp<int32_t>(maximum, 0, kMaxTrailPoints));
  header.shown = (flags & kTrailShownBit) != 0 ? 1 : 0;
  header.colour = colour;
  header.style = style;
  return true;
}

// Writes nothing for an empty block or one over 200 points, the same counts that
// ReadTrailBlockBody turns down.
bool WriteTrailBlockBody(tStream& stream, const tPointList& points) {
  const int32_t n = points.Count();
  if (n < 1 || n > kTrailBlockPoints) return false;
  stream.WriteWord(static_cast<uint16_t>(n));
  return WritePointItems(stream, points, 0, n);
}

bool ReadTrailBlockBody(tStream& stream, tPointList& points) {
  if (BytesLeft(stream) < 2) return false;
  uint16_t n = 0;
  stream.ReadWord(n);
  if (n < 1 || n > kTrailBlockPoints) return false;
  // Makes room for a full block even when the record holds fewer points, so that a partly filled
  // block can be appended to later.
  if (points.Capacity() < kTrailBlockPoints && !points.SetCapacity(kTrailBlockPoints)) return false;
  if (!ReadPointItems(stream, points, 0, n)) return false;
  return points.SetCountInPlace(n);
}

// --- The keeper ----------------------------------------------------------------------------

tTrailKeeper::tTrailKeeper(tDataStorage& store) : store_(store), table_(kMaxTrails) {
  store_.BindKeeper(tUserDataKind::kTrails, this);
}

// Unbinds only if this keeper is still the bound one, so that a keeper bound in its place since
// then stays bound.
tTrailKeeper::~tTrailKeeper() {
  if (store_.Keeper(tUserDataKind::kTrails) == this) store_.BindKeeper(tUserDataKind::kTrails, nullptr);
}

// Counts the points in the blocks, including those at the start of the first block that are
// already dropped. Subtract dropped to get the points the trail really has.
int32_t tTrailKeeper::HeldPoints(const tTrailEntry& trail) {
  int32_t held = 0;
  for (int32_t b = 0; b < trail.blockCount; ++b) held += trail.blocks[b]->points.Count();
  return held;
}

// The budget is asked before the table entry is made and charged after, so neither a refusal nor a
// failed creation leaves anything to undo.
tTrailEntry* tTrailKeeper::CreateTrail(int32_t slot) {
  if (!store_.Fits(kTrailCost, kPointDataCeiling)) return nullptr;
  tTrailEntry* trail = table_.Create(slot);
  if (trail) store_.TakeBytes(kTrailCost, kPointDataCeiling);
  return trail;
}

// Adds an empty block at the end and charges for it; the caller sets its id and points. Returns
// null with the trail unchanged at 51 blocks, over the budget or out of memory. 51 is one more
// than 10000 points need in full blocks of 200, because the first block may be partly dropped
// while the last is partly filled.
tTrailBlock* tTrailKeeper::AppendBlock(tTrailEntry& trail) {
  if (trail.blockCount >= kMaxTrailBlocks || !store_.Fits(kTrailBlockCost, kPointDataCeiling)) return nullptr;
  tShared<tTrailBlock> block(HeapNew<tTrailBlock>());
  if (!block || !block->points.SetCapacity(kTrailBlockPoints)) return nullptr;
  trail.blocks[trail.blockCount++] = block;
  store_.TakeBytes(kTrailBlockCost, kPointDataCeiling);
  // The plain pointer stays valid because the trail's array now holds a reference to the block.
  return block.Get();
}

// Closes the gap so that the first blockCount places stay in use, and returns the block's cost. b
// must name a block in use. The block's record is not touched: a caller that wants it gone deletes
// it first, while the link can still be reached.
void tTrailKeeper::RemoveBlock(tTrailEntry& trail, int32_t b) {
  for (int32_t i = b; i + 1 < trail.blockCount; ++i) trail.blocks[i] = std::move(trail.blocks[i + 1]);
  trail.blocks[--trail.blockCount].Reset();
  store_.GiveBytes(kTrailBlockCost);
}

// The key is made of slot and block id, not the block's place in the array, since that place
// shifts whenever the oldest block is removed.
bool tTrailKeeper::WriteBlock(int32_t slot, tTrailBlock& block) {
  const tPointList& points = block.points;
  return store_.StoreItem(block.record, tRecordKey::TrailBlock(slot, block.blockId),
                          [&](tStream& s) { WriteTrailBlockBody(s, points); });
}

// Where a block's id does not directly follow the one before, points are missing between them, so
// its first point is disconnected. With ids 4, 5, 7 only block 7 is changed. Needs the blocks in
// id order. The stored mark is left as it is, so this alone causes no rewrite.
void tTrailKeeper::BreakLinesAtGaps(tTrailEntry& trail) {
  for (int32_t b = 1; b < trail.blockCount; ++b) {
    if (trail.blocks[b]->blockId != NextBlockId(trail.blocks[b - 1]->blockId)) {
      trail.blocks[b]->points.SetConnected(0, false);
    }
  }
}

// Makes room for added new points under the trail's maximum by dropping the oldest. With maximum
// 500, blocks of 200, 200 and 100 and 250 points to add, skip is 250: the first block goes with
// its record and dropped becomes 50, leaving 250 old points beside the 250 new ones.
void tTrailKeeper::DropOldestPoints(tTrailEntry& trail, int32_t added) {
  const int32_t maximum = trail.maxPoints;
  const int32_t held = HeldPoints(trail);
  // A maximum of 0 drops nothing. The early return also keeps dropped as it is when the maximum
  // was raised, so dropped points do not reappear.
  if (maximum <= 0 || trail.blockCount == 0 || maximum >= held - trail.dropped + added) return;
  // Points to skip from the start of the first block, those already
  // dropped included; whole blocks go with their records.
  int32_t skip = added + held - maximum;
  while (trail.blockCount > 0 && skip >= trail.blocks[0]->points.Count()) {
    skip -= trail.blocks[0]->points.Count();
    store_.DeleteItemRecord(trail.blocks[0]->record);
    RemoveBlock(trail, 0);
  }
  // dropped is set, not added to, because skip was counted from the very start of the first block.
  trail.dropped = static_cast<int16_t>(trail.blockCount > 0 ? skip : 0);
}

// --- Trails and their headers ----------------------------------------------------------------

int32_t tTrailKeeper::GetTrailCount(int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  count = table_.Count();
  return kStoreDone;
}

int32_t tTrailKeeper::GetTrailSlot(int16_t n, int16_t& slot) {
  tMutexGuard guard(store_.Mutex());
  return table_.GetSlot(n, slot);
}

int32_t tTrailKeeper::GetTrailListPosition(int16_t slot, int16_t& position) {
  tMutexGuard guard(store_.Mutex());
  return table_.GetListPosition(slot, position);
}

// Uses the first free slot. The new trail has a maximum of 0, so it takes no points until
// SetTrailMaxPoints is called, and no record is written here.
int32_t tTrailKeeper::AddTrail(int16_t& slot) {
  tMutexGuard guard(store_.Mutex());
  slot = 0;
  const int32_t free = table_.FirstFree();
  if (free < 0) return kStoreBadIndex;
  if (!CreateTrail(free)) return kStoreRefused;
  slot = static_cast<int16_t>(free);
  return kStoreDone;
}

int32_t tTrailKeeper::SetTrailName(int16_t slot, const tString& name) {
  tMutexGuard guard(store_.Mutex());
  tTrailEntry* trail = table_.Find(slot);
  if (!trail) return kStoreBadIndex;
  // Only the change in length is charged: going from 5 to 8 units takes 3, and a shorter name
  // takes a negative amount. A refusal keeps the old name.
  if (!store_.TakeBytes(name.Length() - trail->name.Length(), kPointDataCeiling)) return kStoreRefused;
  trail->name = name;
  trail->header.MarkUnstored();
  return kStoreDone;
}

int32_t tTrailKeeper::GetTrailName(int16_t slot, tString& name) {
  tMutexGuard guard(store_.Mutex());
  const tTrailEntry* trail = table_.Find(slot);
  name = trail ? trail->name : tString();
  return trail ? kStoreDone : kStoreRefused;
}

int32_t tTrailKeeper::SetTrailVisible(int16_t slot, uint8_t shown) {
  tMutexGuard guard(store_.Mutex());
  tTrailEntry* trail = table_.Find(slot);
  if (!trail) return kStoreRefused;
  trail->shown = shown != 0 ? 1 : 0;
  trail->header.MarkUnstored();
  return kStoreDone;
}

int32_t tTrailKeeper::GetTrailVisible(int16_t slot, uint8_t& shown) {
  tMutexGuard guard(store_.Mutex());
  const tTrailEntry* trail = table_.Find(slot);
  shown = trail ? trail->shown : 0;
  return trail ? kStoreDone : kStoreRefused;
}

// An empty slot gives kStoreNoSuchItem here, where the name, visibility and maximum getters give
// kStoreRefused, and colour 0, not the default trail colour.
int32_t tTrailKeeper::GetTrailStyle(int16_t slot, uint16_t& colour, uint8_t& style) {
  tMutexGuard guard(store_.Mutex());
  const tTrailEntry* trail = table_.Find(slot);
  colour = trail ? trail->colour : 0;
  style = trail ? trail->style : 0;
  return trail ? kStoreDone : kStoreNoSuchItem;
}

int32_t tTrailKeeper::SetTrailStyle(int16_t slot, uint16_t colour, uint8_t style) {
  tMutexGuard guard(store_.Mutex());
  tTrailEntry* trail = table_.Find(slot);
  if (!trail) return kStoreNoSuchItem;
  trail->colour = colour;
  trail->style = style;
  trail->header.MarkUnstored();
  return kStoreDone;
}

int32_t tTrailKeeper::SetTrailMaxPoints(int16_t slot, int16_t maximum) {
  tMutexGuard guard(store_.Mutex());
  // A negative maximum would make the trail take a negative number of
  // points: refused as out of range.
  if (maximum < 0 || maximum > kMaxTrailPoints) return kStoreBadIndex;
  tTrailEntry* trail = table_.Find(slot);
  if (!trail) return kStoreRefused;
  trail->maxPoints = maximum;
  trail->header.MarkUnstored();
  // Trims at once if the trail has more points than the new maximum. Setting 0 keeps the points
  // held, but AppendTrailPoints then takes no more.
  DropOldestPoints(*trail, 0);
  return kStoreDone;
}

int32_t tTrailKeeper::GetTrailMaxPoints(int16_t slot, int16_t& maximum) {
  tMutexGuard guard(store_.Mutex());
  const tTrailEntry* trail = table_.Find(slot);
  maximum = trail ? trail->maxPoints : 0;
  return trail ? kStoreDone : kStoreRefused;
}

int32_t tTrailKeeper::GetTrailPointCount(int16_t slot, int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  const tTrailEntry* trail = table_.Find(slot);
  // Fits 16 bits: 51 blocks of 200 points are at most 10200.
  count = static_cast<int16_t>(trail ? HeldPoints(*trail) - trail->dropped : 0);
  return trail ? kStoreDone : kStoreRefused;
}

// Does nothing for an empty slot. The cost and the records are settled before the entry leaves the
// table, as both are read from it; pointers to the trail must not be used afterwards.
void tTrailKeeper::DeleteTrail(int16_t slot) {
  tMutexGuard guard(store_.Mutex());
  tTrailEntry* trail = table_.Find(slot);
  if (!trail) return;
  store_.GiveBytes(trail->blockCount * kTrailBlockCost + TrailCost(trail->name));
  store_.DeleteItemRecord(trail->header);
  for (int32_t b = 0; b < trail->blockCount; ++b) store_.DeleteItemRecord(trail->blocks[b]->record);
  table_.Remove(slot);
}

// DeleteTrail takes the store mutex again under this guard, so the mutex has to allow nested
// locking by one thread. Taking the last list position each time works however the list closes up
// after a removal.
void tTrailKeeper::DeleteAllTrails() {
  tMutexGuard guard(store_.Mutex());
  while (table_.Count() > 0) DeleteTrail(static_cast<int16_t>(table_.SlotAt(table_.Count() - 1)));
  table_.Clear();
}

// The name depends only on the trails present now and is not reserved: a second call before a
// trail is added or renamed gives the same one.
int32_t tTrailKeeper::MakeTrailName(int32_t language, tString& name) {
  tMutexGuard guard(store_.Mutex());
  const tString word = TrailNameWord(language);
  tBitSet taken(table_.Count());
  for (int32_t n = 0; n < table_.Count(); ++n) MarkNumberedName(table_.Find(table_.SlotAt(n))->name, word, taken);
  name = NumberedName(word, taken);
  return kStoreDone;
}

// --- Points ------------------------------------------------------------------------------------

int32_t tTrailKeeper::GetTrailPoints(int16_t slot, int16_t start, int16_t count, tPointList& points) {
  tMutexGuard guard(store_.Mutex());
  const tTrailEntry* trail = table_.Find(slot);
  const bool inside = trail && start >= 0 && count >= 0 && count <= tPointList::kMaxPoints &&
                      HeldPoints(*trail) >= start + trail->dropped + count;
  if (!inside || count == 0 || !points.SetCount(count)) {
    points.SetCapacity(0);
    points.SetCountInPlace(0);
    return inside && count == 0 ? kStoreDone : kStoreRefused;
  }
  // With 50 dropped, start 100 and count 100 in blocks of 200, from is 150: the first pass copies
  // 50 points from block 0, the second 50 from the start of block 1.
  int32_t from = start + trail->dropped;
  int32_t b = 0;
  while (from >= trail->blocks[b]->points.Count()) from -= trail->blocks[b++]->points.Count();
  for (int32_t copied = 0; copied < count; from = 0, ++b) {
    const tPointList& block = trail->blocks[b]->points;
    const int32_t n = std::min(block.Count() - from, count - copied);
    points.CopyRange(copied, block, from, n);
    copied += n;
  }
  return kStoreDone;
}

// Adds the points in three steps: drop old ones to make room, top up the last block, then open new
// blocks. With 150 points in the last block and 300 taken, 50 fill it and it is written, 200 go
// into a new block that is written too, and the last 50 wait in a further block for a commit.
int32_t tTrailKeeper::AppendTrailPoints(int16_t slot, const tPointList& points) {
  tMutexGuard guard(store_.Mutex());
  tTrailEntry* trail = table_.Find(slot);
  if (!trail) return kStoreBadIndex;
  const int32_t given = std::min<int32_t>(points.Count(), points.Capacity());
  // Only the last maximum points are taken.
  const int32_t taken = std::min<int32_t>(given, trail->maxPoints);
  if (taken <= 0) return kStoreDone;
  int32_t from = given - taken;
  int32_t left = taken;
  // Has to come before the copying, while the held count is still without the new points. If taken
  // equals the maximum, all old blocks go and only new ones follow.
  DropOldestPoints(*trail, taken);

  if (trail->blockCount > 0) {
    tTrailBlock& last = *trail->blocks[trail->blockCount - 1];
    const int32_t held = last.points.Count();
    const int32_t n = std::min(kTrailBlockPoints - held, left);
    if (n > 0) {
      last.points.CopyRange(held, points, from, n);
      last.points.SetCountInPlace(held + n);
      last.record.MarkUnstored();
      from += n;
      left -= n;
    }
    // Also reached when the block was already full and nothing was copied, which tries again a
    // write that failed earlier.
    if (last.points.Count() == kTrailBlockPoints && !last.record.IsStored() && !WriteBlock(slot, last)) {
      return kStoreRefused;
    }
  }
  while (left > 0) {
    // With 51 blocks (partly filled ones left by an earlier refusal) a
    // 52nd is never made.
    tTrailBlock* block = AppendBlock(*trail);
    if (!block) return kStoreRefused;
    block->blockId = trail->nextBlockId;
    trail->nextBlockId = NextBlockId(trail->nextBlockId);
    const int32_t n = std::min(kTrailBlockPoints, left);
    block->points.CopyRange(0, points, from, n);
    block->points.SetCountInPlace(n);
    from += n;
    left -= n;
    if (n < kTrailBlockPoints) break;
    if (!WriteBlock(slot, *block)) {
      // Takes back the block that could not be written, but not its id. The next block therefore
      // follows a gap in the ids, where BreakLinesAtGaps cuts the line after a reload or replay.
      RemoveBlock(*trail, trail->blockCount - 1);
      return kStoreRefused;
    }
  }
  return kStoreDone;
}

// --- Commit and reload ----------------------------------------------------------------------------

int32_t tTrailKeeper::CommitTrail(int16_t slot) {
  tMutexGuard guard(store_.Mutex());
  tTrailEntry* trail = table_.Find(slot);
  if (!trail) return kStoreBadIndex;
  if (!trail->header.IsStored()) {
    const tTrailHeader header = HeaderOf(*trail);
    if (!store_.StoreItem(trail->header, tRecordKey::TrailHeader(slot),
                          [&](tStream& s) { WriteTrailHeaderBody(s, header); })) {
      if (trail->header.offset < 0) {
        // No header record was ever written, so there is nothing to go back to. trail is dangling
        // after this, hence the return straight after.
        DeleteTrail(slot);
      } else {
        ReloadTrail(slot, *trail);
      }
      return kStoreRefused;
    }
  }
  int32_t result = kStoreDone;
  for (int32_t b = 0; b < trail->blockCount; ++b) {
    tTrailBlock& block = *trail->blocks[b];
    if (block.record.IsStored() || WriteBlock(slot, block)) continue;
    result = kStoreRefused;
    // The blocks from here on are looked at as the reload left them.
    ReloadTrail(slot, *trail);
  }
  return result;
}

// Puts the trail back to what its records say, throwing away uncommitted changes. If the header
// record cannot be read it returns false and changes nothing. Otherwise false means that a block
// which once had a record could not be read back; dropping blocks that were never written still
// counts as whole.
bool tTrailKeeper::ReloadTrail(int32_t slot, tTrailEntry& trail) {
  tTrailHeader header;
  if (!ReadItemRecord(store_.Records(), trail.header.offset, kRecordTrailHeader,
                      [&](const tRecordKey& key, tStream& data) {
                        // The slot in the key is compared as well, so a record of another trail
                        // found at this offset is not taken for this one.
                        return key.index == slot && ReadTrailHeaderBody(data, header);
                      })) {
    return false;
  }
  // Settles the difference between the two names, and so must come before TakeHeader replaces the
  // one in memory.
  store_.GiveBytes(trail.name.Length() - header.name.Length());
  TakeHeader(trail, header);
  trail.header.stored = 1;

  bool whole = true;
  int32_t kept = 0;
  const int32_t count = trail.blockCount;
  for (int32_t b = 0; b < count; ++b) {
    tTrailBlock& block = *trail.blocks[b];
    const bool valid = ReadItemRecord(store_.Records(), block.record.offset, kRecordTrailBlock,
                                      [&](const tRecordKey& key, tStream& data) {
                                        tPointList points;
                                        if (key.index != slot || !ReadTrailBlockBody(data, points)) return false;
                                        // Assigned only after the whole body was read, so a bad
                                        // record does not leave the block half overwritten.
                                        block.points = points;
                                        block.blockId = key.second;
                                        return true;
                                      });
    if (valid) {
      block.record.stored = 1;
      // Readable blocks move down over the ones that go. Of four blocks with the second lost, the
      // third moves to place 1, the fourth to place 2, and kept ends at 3, so the loop below
      // clears place 3.
      if (kept != b) trail.blocks[kept] = std::move(trail.blocks[b]);
      ++kept;
      continue;
    }
    // Never written, or its record is lost: the block goes.
    if (block.record.offset >= 0) whole = false;
    // The dropped count belonged to the first block.
    if (b == 0) trail.dropped = 0;
    store_.GiveBytes(kTrailBlockCost);
  }
  for (int32_t b = kept; b < count; ++b) trail.blocks[b].Reset();
  trail.blockCount = static_cast<int16_t>(kept);
  // As a restart would show them: the records keep the lines the repair
  // breaks.
  BreakLinesAtGaps(trail);
  // The recorded maximum may be lower than the one just discarded, so the points are trimmed
  // against it again.
  DropOldestPoints(trail, 0);
  return whole;
}

// Collects the slots first, because CommitTrail may delete a trail and so change the list being
// walked.
void tTrailKeeper::CommitUnstored() {
  int16_t slots[kMaxTrails];
  const int32_t count = table_.Count();
  for (int32_t n = 0; n < count; ++n) slots[n] = static_cast<int16_t>(table_.SlotAt(n));
  for (int32_t n = 0; n < count; ++n) CommitTrail(slots[n]);
}

// --- Replay, compaction, repair -----------------------------------------------------------------

void tTrailKeeper::ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) {
  tTrailEntry* trail = table_.Find(key.index);
  if (key.type == kRecordTrailHeader) {
    tTrailHeader header;
    if (!ReadTrailHeaderBody(data, header)) return;
    // Checks the full cost with the name before creating, so that no nameless trail is left behind
    // for a header that does not fit.
    if (!trail && !store_.Fits(TrailCost(header.name), kPointDataCeiling)) return;
    if (!trail && !(trail = CreateTrail(key.index))) return;
    // Over the budget the trail keeps the header record it had.
    if (!store_.TakeBytes(header.name.Length() - trail->name.Length(), kPointDataCeiling)) return;
    TakeHeader(*trail, header);
    store_.AdoptReplayed(trail->header, offset);
    return;
  }
  tPointList points;
  if (!ReadTrailBlockBody(data, points)) return;
  if (!trail && !(trail = CreateTrail(key.index))) return;
  tTrailBlock* block = nullptr;
  for (int32_t b = 0; b < trail->blockCount && !block; ++b) {
    if (trail->blocks[b]->blockId == key.second) block = trail->blocks[b].Get();
  }
  if (!block && trail->blockCount >= kMaxTrailBlocks) {
    // A trail holds no more blocks: the record goes.
    store_.DeleteRecord(offset);
    return;
  }
  // Without room for the block the record is passed over but, unlike above, not deleted.
  if (!block && !(block = AppendBlock(*trail))) return;
  block->blockId = key.second;
  block->points = points;
  store_.AdoptReplayed(block->record, offset);
}

// Finds the link that belongs to the moved record, the header's or that of the block with the id
// in the key, and has FollowMove update it. False without a call to FollowMove means that no trail
// or block has this key.
bool tTrailKeeper::MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream&) {
  tTrailEntry* trail = table_.Find(key.index);
  if (!trail) return false;
  if (key.type == kRecordTrailHeader) return tDataStorage::FollowMove(trail->header, newOffset, oldOffset);
  for (int32_t b = 0; b < trail->blockCount; ++b) {
    tTrailBlock& block = *trail->blocks[b];
    if (block.blockId == key.second) return tDataStorage::FollowMove(block.record, newOffset, oldOffset);
  }
  return false;
}

// Run after the last record is replayed. Sorting must come first, because the later steps take the
// first block as the oldest and the last as the newest. A trail without blocks needs none of this.
void tTrailKeeper::RepairAfterReplay() {
  for (int32_t n = 0; n < table_.Count(); ++n) {
    tTrailEntry& trail = *table_.Find(table_.SlotAt(n));
    if (trail.blockCount == 0) continue;
    // The log may have wrapped: the blocks came in file order, not in id
    // order.
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (int32_t b = 1; b < trail.blockCount; ++b) {
        if (trail.blocks[b - 1]->blockId > trail.blocks[b]->blockId) {
          std::swap(trail.blocks[b - 1], trail.blocks[b]);
          swapped = true;
        }
      }
    }
    BreakLinesAtGaps(trail);
    if (trail.header.offset < 0) {
      // Without a header record the maximum is still 0 and the trail would take no points. It gets
      // the room of its blocks instead: 3 blocks give 600, while 51 would give 10200 and are held
      // to 10000.
      trail.maxPoints = static_cast<int16_t>(std::min(trail.blockCount * kTrailBlockPoints, kMaxTrailPoints));
    }
    // New blocks go on after the newest id, so they neither repeat a key in use nor leave a gap.
    trail.nextBlockId = NextBlockId(trail.blocks[trail.blockCount - 1]->blockId);
    // Works out dropped afresh, as no record holds it: blocks of 200, 200 and 150 under a maximum
    // of 500 give 50.
    DropOldestPoints(trail, 0);
  }
}

}  // namespace userdata
