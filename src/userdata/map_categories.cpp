/*
 * Keeps a sorted two-level tree of on/off switches in memory and saves it as one record. A name is
 * turned into a key, and the key finds the entry or the place to insert it; each insertion is
 * charged to the store's budget and each removal gives the same cost back. Changes only mark the
 * record link as unstored, and CommitMapCategories later writes the whole tree. At start-up the
 * replay hook rebuilds the tree from the record, without names. Public operations take the store
 * mutex, while the private helpers rely on their caller holding it.
 */
#include "userdata/map_categories.h"

#include "kernel/stream.h"

namespace userdata {

namespace {

constexpr int32_t kKeyLetters = 3;

bool IsLetter(tUnit unit) {
  const uint8_t c = UnitChar(unit);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The apostrophe keeps "John's" one word, so its s does not count as an initial.
bool IsWordCharacter(tUnit unit) {
  const uint8_t c = UnitChar(unit);
  return IsLetter(unit) || c == '/' || c == '\'';
}

// The entry of a list in key order with the key; null when none.
template <class T>
T* FindByKey(const tSharedList<T>& list, int32_t key) {
  for (T* node = list.First(); node; node = node->Next()) {
    if (node->key == key) return node;
    // The list is ascending, so the first greater key ends the search; an entry inserted out of
    // order could be missed.
    if (node->key > key) break;
  }
  return nullptr;
}

// The first name asked for stays: a later name with the same key finds the entry but does not
// rename it.
template <class T>
void AttachName(T& entry, const tString& name) {
  if (entry.nameKnown) return;
  entry.name = name;
  entry.nameKnown = 1;
}

// A new entry with the key, put before the first entry with a greater key;
// null when the heap has no room for it.
template <class T>
T* InsertByKey(tSharedList<T>& list, int32_t key) {
  typename tSharedList<T>::tRef entry(HeapNew<T>());
  if (!entry) return nullptr;
  entry->key = key;
  // The walk also passes equal keys, so it would accept a duplicate; callers look the key up first
  // to keep keys unique.
  T* before = list.First();
  while (before && before->key <= key) before = before->Next();
  list.InsertBefore(entry.Get(), before);
  return entry.Get();
}

void Zero(uint8_t& on, uint8_t& flagA, uint8_t& flagB) {
  on = 0;
  flagA = 0;
  flagB = 0;
}

void Report(const tMapSwitch& entry, uint8_t& on, uint8_t& flagA, uint8_t& flagB) {
  on = entry.on;
  flagA = entry.flagA;
  flagB = entry.flagB;
}

// Walks from the head, so listing a whole tree by index costs more with each step; null for n
// outside the list.
template <class T>
T* NthOf(const tSharedList<T>& list, int16_t n) {
  if (n < 0 || n >= list.Count()) return nullptr;
  T* node = list.First();
  for (int16_t i = 0; i < n; ++i) node = node->Next();
  return node;
}

tString ShownName(const tMapSwitch& entry) {
  return entry.nameKnown ? entry.name : tString::FromText("<Unknown name>");
}

int32_t Left(const tStream& data) { return data.Size() - data.ReadPosition(); }

}  // namespace

int32_t MapCategoryKey(const tString& name) {
  tUnit initials[kKeyLetters];
  int32_t count = 0;
  bool inWord = false;
  for (int i = 0; i < name.Length() && count < kKeyLetters; ++i) {
    const bool word = IsWordCharacter(name.At(i));
    // Only the first character of each word is taken: "Big Lakes" gives B and L, one short of
    // three, and goes on to the second pass.
    if (word && !inWord) initials[count++] = name.At(i);
    inWord = word;
  }
  if (count < kKeyLetters) {
    // Too few words: the first letters of the first word fill the rest.
    int32_t taken = count - 1;
    count = 0;
    bool inRun = false;
    for (int i = 0; i < name.Length() && count < kKeyLetters; ++i) {
      const bool letter = IsLetter(name.At(i));
      // The start of a letter run is taken in any case, a later letter only while taken is below
      // 3. For "Big Lakes" taken starts at 1: B makes it 2, i makes it 3, g is passed over, and L
      // starts a new run, giving "BiL".
      if (letter && (!inRun || taken < kKeyLetters)) {
        initials[count++] = name.At(i);
        ++taken;
      }
      inRun = letter;
    }
  }
  // Computed as the 32-bit unit did, wrapping where a "/" or "'" among the
  // initials takes the letter code below zero.
  uint32_t letters = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t c = UnitChar(initials[i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
    // For "lak" the codes 11, 0 and 10 give 11 * 1024 + 0 * 32 + 10 = 11274. Three plain letters
    // stay below 32768, so after the shift the key is not negative. A name without letters leaves
    // 0 here and its key is the CRC alone.
    letters = letters * 32 + static_cast<uint32_t>(static_cast<int32_t>(c) - 'a');
  }
  return static_cast<int32_t>((letters << 16) + name.Crc16());
}

tMapCategorySwitches::tMapCategorySwitches(tDataStorage& store) : store_(store) {
  // No record and nothing in memory: the two are equal.
  record_.stored = 1;
  store_.BindKeeper(tUserDataKind::kMapCategories, this);
}

tMapCategorySwitches::~tMapCategorySwitches() {
  // Another keeper may have been bound since, and its binding must stay.
  if (store_.Keeper(tUserDataKind::kMapCategories) == this) {
    store_.BindKeeper(tUserDataKind::kMapCategories, nullptr);
  }
}

// --- Lookup ------------------------------------------------------------------------------------

tMapCategory* tMapCategorySwitches::FindCategory(const tString& name) {
  // A lookup also gives a replayed entry its name back. That is no change to commit, since the
  // record holds keys only.
  tMapCategory* found = FindByKey(categories_, MapCategoryKey(name));
  if (found) AttachName(*found, name);
  return found;
}

tMapCategory* tMapCategorySwitches::FindOrAddCategory(const tString& name) {
  if (tMapCategory* found = FindCategory(name)) return found;
  // The budget is asked before the insertion and charged after it, so a failed allocation leaves
  // the account untouched. The new entry starts switched on, with flag A set and flag B clear.
  if (!store_.Fits(kMapCategoryCost, kSettingsCeiling)) return nullptr;
  tMapCategory* added = InsertByKey(categories_, MapCategoryKey(name));
  if (!added) return nullptr;
  AttachName(*added, name);
  store_.TakeBytes(kMapCategoryCost, kSettingsCeiling);
  MarkChanged();
  return added;
}

tMapSubcategory* tMapCategorySwitches::FindOrAddSubcategory(tMapCategory& category, const tString& item) {
  const int32_t key = MapCategoryKey(item);
  tMapSubcategory* found = FindByKey(category.subcategories, key);
  if (!found) {
    // Same order as for a category: ask, insert, then charge, so that a refusal at either step
    // changes nothing.
    if (!store_.Fits(kMapSubcategoryCost, kSettingsCeiling)) return nullptr;
    found = InsertByKey(category.subcategories, key);
    if (!found) return nullptr;
    store_.TakeBytes(kMapSubcategoryCost, kSettingsCeiling);
    MarkChanged();
  }
  AttachName(*found, item);
  return found;
}

// --- Categories --------------------------------------------------------------------------------

int32_t tMapCategorySwitches::GetMapCategoryCount(int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  count = categories_.Count();
  return kStoreDone;
}

int32_t tMapCategorySwitches::GetMapCategoryAt(int16_t n, tString& name, uint8_t& on, uint8_t& flagA,
                                               uint8_t& flagB) {
  tMutexGuard guard(store_.Mutex());
  const tMapCategory* found = NthOf(categories_, n);
  if (!found) {
    name = tString();
    Zero(on, flagA, flagB);
    return kStoreRefused;
  }
  name = ShownName(*found);
  Report(*found, on, flagA, flagB);
  return kStoreDone;
}

int32_t tMapCategorySwitches::GetMapCategorySwitch(const tString& name, uint8_t& on, uint8_t& flagA,
                                                   uint8_t& flagB, uint8_t& missing) {
  tMutexGuard guard(store_.Mutex());
  const tMapCategory* found = FindCategory(name);
  missing = found ? 0 : 1;
  if (!found) {
    Zero(on, flagA, flagB);
    return kStoreRefused;
  }
  Report(*found, on, flagA, flagB);
  return kStoreDone;
}

int32_t tMapCategorySwitches::SetMapCategorySwitch(const tString& name, uint8_t on) {
  tMutexGuard guard(store_.Mutex());
  tMapCategory* found = FindOrAddCategory(name);
  if (!found) return kStoreRefused;
  // The value is kept as given; the commit writes nonzero as 1. Setting the value it already has
  // still marks the tree changed.
  found->on = on;
  MarkChanged();
  return kStoreDone;
}

int32_t tMapCategorySwitches::SetMapCategoryFlags(const tString& name, bool a, bool b) {
  tMutexGuard guard(store_.Mutex());
  tMapCategory* found = FindOrAddCategory(name);
  if (!found) return kStoreRefused;
  // The flags are not in the record, so setting them marks nothing; if the category was just
  // added, FindOrAddCategory has already marked the change.
  if (a) found->flagA = 1;
  if (b) found->flagB = 1;
  return kStoreDone;
}

void tMapCategorySwitches::DeleteMapCategory(const tString& name) {
  tMutexGuard guard(store_.Mutex());
  tMapCategory* found = FindCategory(name);
  if (!found) return;
  // The cost is worked out before Remove, while the entry and its count can still be read. A
  // category with 3 subcategories gives back 70 + 3 * 58 = 244.
  store_.GiveBytes(kMapCategoryCost + found->subcategories.Count() * kMapSubcategoryCost);
  categories_.Remove(found);
  MarkChanged();
}

// --- Subcategories -----------------------------------------------------------------------------

int32_t tMapCategorySwitches::GetMapSubcategoryCount(const tString& category, int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  const tMapCategory* found = FindCategory(category);
  count = found ? found->subcategories.Count() : 0;
  return kStoreDone;
}

int32_t tMapCategorySwitches::GetMapSubcategoryAt(const tString& category, int16_t n, tString& name, uint8_t& on,
                                                  uint8_t& flagA, uint8_t& flagB) {
  tMutexGuard guard(store_.Mutex());
  // The results are emptied first, so that both refusals below leave no old values with the
  // caller.
  name = tString();
  Zero(on, flagA, flagB);
  const tMapCategory* found = FindCategory(category);
  if (!found) return kStoreRefused;
  const tMapSubcategory* item = NthOf(found->subcategories, n);
  if (!item) return kStoreBadIndex;
  name = ShownName(*item);
  Report(*item, on, flagA, flagB);
  return kStoreDone;
}

int32_t tMapCategorySwitches::GetMapSubcategorySwitch(const tString& category, const tString& item, uint8_t& on,
                                                      uint8_t& flagA, uint8_t& flagB, uint8_t& missing) {
  tMutexGuard guard(store_.Mutex());
  Zero(on, flagA, flagB);
  // Stays 1 until both levels are found, so either early return reports the item as missing.
  missing = 1;
  const tMapCategory* found = FindCategory(category);
  if (!found) return kStoreRefused;
  tMapSubcategory* entry = FindByKey(found->subcategories, MapCategoryKey(item));
  if (!entry) return kStoreBadIndex;
  AttachName(*entry, item);
  missing = 0;
  Report(*entry, on, flagA, flagB);
  return kStoreDone;
}

int32_t tMapCategorySwitches::SetMapSubcategorySwitch(const tString& category, const tString& item, uint8_t on) {
  tMutexGuard guard(store_.Mutex());
  tMapCategory* owner = FindOrAddCategory(category);
  // The category is added before the item, so when the item is refused a newly added category
  // stays in the tree.
  tMapSubcategory* entry = owner ? FindOrAddSubcategory(*owner, item) : nullptr;
  if (!entry) return kStoreRefused;
  entry->on = on;
  MarkChanged();
  return kStoreDone;
}

int32_t tMapCategorySwitches::SetMapSubcategoryFlags(const tString& category, const tString& item, bool a, bool b) {
  tMutexGuard guard(store_.Mutex());
  tMapCategory* owner = FindOrAddCategory(category);
  tMapSubcategory* entry = owner ? FindOrAddSubcategory(*owner, item) : nullptr;
  if (!entry) return kStoreRefused;
  // Has to be read before flag A is overwritten. With A and B both set, a call with false, false
  // leaves A 0 and B 1; a second such call finds A clear and clears B too.
  const bool hadBoth = entry->flagA && entry->flagB;
  entry->flagA = a ? 1 : 0;
  entry->flagB = b || hadBoth ? 1 : 0;
  // The category's flags are only raised here, never lowered, because other subcategories may have
  // set them.
  if (a) owner->flagA = 1;
  if (entry->flagB) owner->flagB = 1;
  return kStoreDone;
}

void tMapCategorySwitches::DeleteMapSubcategory(const tString& category, const tString& item) {
  tMutexGuard guard(store_.Mutex());
  tMapCategory* owner = FindCategory(category);
  tMapSubcategory* entry = owner ? FindByKey(owner->subcategories, MapCategoryKey(item)) : nullptr;
  if (!entry) return;
  // Only the item goes; its category stays, even with no subcategory left.
  store_.GiveBytes(kMapSubcategoryCost);
  owner->subcategories.Remove(entry);
  MarkChanged();
}

// --- The whole tree ----------------------------------------------------------------------------

void tMapCategorySwitches::Clear() {
  // The costs are given back before the list is emptied, while the counts still exist. The record
  // link is left alone: each caller sets its state to suit.
  for (const tMapCategory* c = categories_.First(); c; c = c->Next()) {
    store_.GiveBytes(kMapCategoryCost + c->subcategories.Count() * kMapSubcategoryCost);
  }
  categories_.Clear();
}

void tMapCategorySwitches::DeleteAllMapCategories() {
  tMutexGuard guard(store_.Mutex());
  Clear();
  // The old record stays until the next commit, which writes a tree of zero categories; DeleteAll
  // removes the record itself.
  MarkChanged();
}

void tMapCategorySwitches::ClearMapCategoryFlags() {
  tMutexGuard guard(store_.Mutex());
  for (tMapCategory* c = categories_.First(); c; c = c->Next()) {
    c->flagA = 0;
    c->flagB = 0;
    for (tMapSubcategory* s = c->subcategories.First(); s; s = s->Next()) {
      s->flagA = 0;
      s->flagB = 0;
    }
  }
  MarkChanged();
}

int32_t tMapCategorySwitches::CommitMapCategories() {
  tMutexGuard guard(store_.Mutex());
  // This also keeps a fresh, empty tree from writing a record, as the constructor sets the link to
  // stored.
  if (record_.IsStored()) return kStoreDone;
  // The size is 2 + 7 per category + 5 per subcategory: 10 categories of 20 subcategories each
  // take 2 + 70 + 1000 = 1072 bytes.
  const bool stored = store_.StoreItem(record_, tRecordKey::MapCategories(), [&](tStream& s) {
    s.WriteShort(categories_.Count());
    for (const tMapCategory* c = categories_.First(); c; c = c->Next()) {
      s.WriteInt(c->key).WriteByte(c->on ? 1 : 0).WriteShort(c->subcategories.Count());
      for (const tMapSubcategory* i = c->subcategories.First(); i; i = i->Next()) {
        s.WriteInt(i->key).WriteByte(i->on ? 1 : 0);
      }
    }
  });
  // A refused record leaves the switches marked changed, so that the change
  // is not lost: the next commit writes it.
  return stored ? kStoreDone : kStoreRefused;
}

// --- Keeper hooks ------------------------------------------------------------------------------

void tMapCategorySwitches::ReadMapCategoryRecord(tStream& data) {
  // A record holds the whole tree, so a later one replaces what an earlier one left instead of
  // adding to it.
  Clear();
  int16_t categories = 0;
  if (Left(data) >= 2) data.ReadShort(categories);
  // Seven bytes are the fixed part of a category (4 + 1 + 2). A record cut short ends the loop
  // with the entries read so far, and a negative count runs no turn.
  for (int16_t c = 0; c < categories && Left(data) >= 7; ++c) {
    int32_t key = 0;
    uint8_t on = 0;
    int16_t subcategories = 0;
    data.ReadInt(key).ReadByte(on).ReadShort(subcategories);
    // A key that occurs twice in the record is merged into one entry and charged once; the later
    // switch wins.
    tMapCategory* category = FindByKey(categories_, key);
    if (!category) {
      if (!store_.Fits(kMapCategoryCost, kSettingsCeiling)) return;
      category = InsertByKey(categories_, key);
      if (!category) return;
      store_.TakeBytes(kMapCategoryCost, kSettingsCeiling);
    }
    // Has to come before the inner loop, which reads each item into the same key and on.
    category->on = on & 1;
    for (int16_t s = 0; s < subcategories && Left(data) >= 5; ++s) {
      data.ReadInt(key).ReadByte(on);
      tMapSubcategory* item = FindByKey(category->subcategories, key);
      if (!item) {
        if (!store_.Fits(kMapSubcategoryCost, kSettingsCeiling)) return;
        item = InsertByKey(category->subcategories, key);
        if (!item) return;
        store_.TakeBytes(kMapSubcategoryCost, kSettingsCeiling);
      }
      item->on = on & 1;
    }
  }
}

void tMapCategorySwitches::ReplayRecord(const tRecordKey&, int32_t offset, tStream& data) {
  ReadMapCategoryRecord(data);
  store_.AdoptReplayed(record_, offset);
}

bool tMapCategorySwitches::MoveRecord(const tRecordKey&, int32_t newOffset, int32_t oldOffset, tStream&) {
  // A move changes only where the record lies, not what it holds, so the tree stays and the data
  // is not read.
  return tDataStorage::FollowMove(record_, newOffset, oldOffset);
}

void tMapCategorySwitches::DeleteAll() {
  Clear();
  store_.DeleteItemRecord(record_);
  // With no record and no entries the two are equal again, so a commit right after this writes
  // nothing.
  record_.stored = 1;
}

void tMapCategorySwitches::CommitUnstored() {
  // The hook runs with the store mutex held and this call takes it again, so the mutex must let
  // its owner do so. The result is dropped: after a refusal the tree stays marked for the next
  // commit.
  CommitMapCategories();
}

}  // namespace userdata
