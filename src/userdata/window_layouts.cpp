/*
 * Keeps groups, their layouts and the layouts' windows in memory and mirrors them in the record
 * store. Setters change memory first: a group's name and tag are written at once, while a change
 * of windows only marks the layout unstored until CommitLayout or CommitUnstored writes it. The
 * replay rebuilds the state through the same find-or-add and budget paths as the setters, whatever
 * order the records come in, and RepairAfterReplay then drops references to windows and groups
 * that are not there. Items are reached by index through Group and Layout; the ascending order
 * lists, with the positions cached in the items, serve the listing calls and must be renumbered
 * after each change. What creation and renaming take from the budget, deletion gives back.
 */
#include "userdata/window_layouts.h"

#include <utility>

#include "kernel/stream.h"

namespace userdata {

namespace {

// Bytes one window takes in a layout record.
constexpr int32_t kStoredWindowBytes = 19;

// Bytes of the record not read yet. The replay compares this with the size of the fixed fields
// before it reads them, so a short record is noticed before its values are used.
int32_t Left(const tStream& data) { return data.Size() - data.ReadPosition(); }

// The index writes "none" as 0.
int16_t IndexedLayout(int32_t layout) { return static_cast<int16_t>(layout == kNoLayout ? 0 : layout); }
int16_t IndexedWindow(int16_t selected) { return selected == -1 ? 0 : selected; }

// The name and tag of a group or layout; for none, an empty name and tag 0.
template <class Entry>
int32_t NameOf(const Entry* entry, tString& name, int16_t& tag) {
  // Both out values are set on either path, so a failed lookup leaves nothing of the caller's old
  // values.
  name = entry ? entry->name : tString();
  tag = entry ? entry->tag : 0;
  return entry ? kStoreDone : kStoreRefused;
}

}  // namespace

tWindowLayouts::tWindowLayouts(tDataStorage& store) : store_(store) {
  store_.BindKeeper(tUserDataKind::kLayouts, this);
}

tWindowLayouts::~tWindowLayouts() {
  // Unbinds only while the store still points here, so that a keeper bound later in this one's
  // place stays bound.
  if (store_.Keeper(tUserDataKind::kLayouts) == this) store_.BindKeeper(tUserDataKind::kLayouts, nullptr);
}

// --- Lookup and creation ---------------------------------------------------------------------

tLayoutGroup* tWindowLayouts::Group(int32_t group) const {
  // The range check must come before the array access. Null stands for a bad index as well as for
  // an empty slot, so callers that need separate codes check the index themselves.
  return IsGroupIndex(group) ? groups_[group].Get() : nullptr;
}

tWindowLayout* tWindowLayouts::Layout(int32_t group, int32_t layout) const {
  tLayoutGroup* entry = Group(group);
  return entry && IsLayoutIndex(layout) ? entry->layouts.Get(layout) : nullptr;
}

// Caches each group's place so that lookups and deletion need no search. Must run after every
// insertion into or removal from groupOrder_: with groups 2, 5 and 9 at places 0, 1 and 2,
// removing 5 moves 9 to place 1.
void tWindowLayouts::RenumberGroups() {
  for (int16_t i = 0; i < GroupCount(); ++i) groups_[groupOrder_.Get(i)]->listPosition = i;
}

// Brings the cached places and layoutCount back in line with layoutOrder. CommitIndex writes
// layoutCount but loops over layoutOrder, so a stale count would make the index unreadable.
void tWindowLayouts::RenumberLayouts(tLayoutGroup& entry) {
  for (int32_t i = 0; i < entry.layoutOrder.Count(); ++i) {
    entry.layouts.Get(entry.layoutOrder.Get(i))->listPosition = static_cast<int16_t>(i);
  }
  entry.layoutCount = static_cast<int16_t>(entry.layoutOrder.Count());
}

// The sum of what FindOrAddLayout, Rename and AddLayoutWindow took step by step; a cost changed
// there must change here too, or the budget drifts. A name of 4 units and 3 windows give 168 + 4 +
// 3 * 36 = 280.
int32_t tWindowLayouts::LayoutCost(const tWindowLayout& layout) {
  return kLayoutCost + layout.name.Length() + layout.windowCount * kLayoutWindowCost;
}

tLayoutGroup* tWindowLayouts::FindOrAddGroup(int32_t group) {
  if (tLayoutGroup* found = Group(group)) return found;
  // The budget is only asked here and charged at the end, so the failure exits in between have
  // nothing to give back.
  if (!IsGroupIndex(group) || !store_.Fits(kLayoutGroupCost, kLayoutCeiling)) return nullptr;
  tShared<tLayoutGroup> entry(HeapNew<tLayoutGroup>());
  if (!entry || groupOrder_.InsertAscending(group) < 0) return nullptr;
  // A group made by its layouts or the index has no name record of its own
  // to write: nothing waits for a commit.
  entry->record.stored = 1;
  // The slot must be filled before the renumbering, which dereferences every group that
  // groupOrder_ lists.
  groups_[group] = std::move(entry);
  RenumberGroups();
  store_.TakeBytes(kLayoutGroupCost, kLayoutCeiling);
  return groups_[group].Get();
}

tWindowLayout* tWindowLayouts::FindOrAddLayout(tLayoutGroup& owner, int32_t layout) {
  if (!IsLayoutIndex(layout)) return nullptr;
  if (tWindowLayout* found = owner.layouts.Get(layout)) return found;
  if (!store_.Fits(kLayoutCost, kLayoutCeiling)) return nullptr;
  tShared<tWindowLayout> entry(HeapNew<tWindowLayout>());
  if (!entry || !owner.layouts.SetAt(layout, entry.Get())) return nullptr;
  // A layout must be in both the slot table and the order list or in neither; the slot is emptied
  // again when the list refuses it, as no listing or group deletion would find it otherwise.
  if (owner.layoutOrder.InsertAscending(layout) < 0) {
    owner.layouts.SetAt(layout, nullptr);
    return nullptr;
  }
  RenumberLayouts(owner);
  store_.TakeBytes(kLayoutCost, kLayoutCeiling);
  return entry.Get();
}

bool tWindowLayouts::Rename(tString& name, const tString& newName) {
  // Only the difference is charged: from 3 to 7 units takes 4, from 7 to 3 passes -4. On refusal
  // the old name stays, still covered by what was charged for it.
  if (!store_.TakeBytes(newName.Length() - name.Length(), kLayoutCeiling)) return false;
  name = newName;
  return true;
}

// --- Groups ----------------------------------------------------------------------------------

int32_t tWindowLayouts::GetActiveLayoutGroup(int32_t& group) {
  tMutexGuard guard(store_.Mutex());
  // 0 is also a valid group, so only the result code tells "none active" from "group 0 active".
  group = activeGroup_ == kNoLayoutGroup ? 0 : activeGroup_;
  return activeGroup_ == kNoLayoutGroup ? kStoreRefused : kStoreDone;
}

int32_t tWindowLayouts::SetActiveLayoutGroup(int32_t group) {
  tMutexGuard guard(store_.Mutex());
  activeGroup_ = group;
  return kStoreDone;
}

int32_t tWindowLayouts::GetLayoutGroupCount(int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  count = GroupCount();
  return kStoreDone;
}

int32_t tWindowLayouts::GetLayoutGroupAt(int16_t n, int32_t& group) {
  tMutexGuard guard(store_.Mutex());
  group = 0;
  if (n < 0 || n >= GroupCount()) return kStoreRefused;
  group = groupOrder_.Get(n);
  return kStoreDone;
}

int32_t tWindowLayouts::GetLayoutGroupPosition(int32_t group, int16_t& position) {
  tMutexGuard guard(store_.Mutex());
  position = 0;
  tLayoutGroup* entry = Group(group);
  if (!entry) return kStoreRefused;
  position = entry->listPosition;
  return kStoreDone;
}

tLayoutGroup* tWindowLayouts::NameGroup(int32_t group, const tString& name, int16_t tag) {
  tLayoutGroup* entry = FindOrAddGroup(group);
  // The tag is set only once the name has been accepted, so a refused call on an existing group
  // changes neither.
  if (!entry || !Rename(entry->name, name)) return nullptr;
  entry->tag = tag;
  return entry;
}

bool tWindowLayouts::StoreGroup(int32_t group, tLayoutGroup& entry) {
  const bool stored = store_.StoreItem(entry.record, tRecordKey::LayoutGroup(group), [&](tStream& s) {
    // ReplayGroupRecord reads these fields back in the same order; change both together.
    s.WriteString(entry.name).WriteShort(entry.tag);
  });
  if (!stored) entry.record.MarkUnstored();
  return stored;
}

int32_t tWindowLayouts::SetLayoutGroup(int32_t group, const tString& name, int16_t tag) {
  tMutexGuard guard(store_.Mutex());
  // Checked here although FindOrAddGroup checks it too, because its null would not tell a bad
  // index from a full budget.
  if (!IsGroupIndex(group)) return kStoreBadIndex;
  tLayoutGroup* entry = NameGroup(group, name, tag);
  if (!entry) return kStoreRefused;
  return StoreGroup(group, *entry) ? kStoreDone : kStoreRefused;
}

int32_t tWindowLayouts::GetLayoutGroup(int32_t group, tString& name, int16_t& tag) {
  tMutexGuard guard(store_.Mutex());
  return NameOf(Group(group), name, tag);
}

void tWindowLayouts::DeleteLayoutGroup(int32_t group) {
  tMutexGuard guard(store_.Mutex());
  tLayoutGroup* entry = Group(group);
  if (!entry) return;
  // The costs and records of the group and its layouts must go while the entry still exists, since
  // resetting the slot may free it. A group with a 3-unit name and one layout costing 280 gives
  // back 72 + 3 + 280 = 355 in all.
  store_.GiveBytes(kLayoutGroupCost + entry->name.Length());
  store_.DeleteItemRecord(entry->record);
  for (int32_t i = 0; i < entry->layoutOrder.Count(); ++i) {
    tWindowLayout* layout = entry->layouts.Get(entry->layoutOrder.Get(i));
    store_.GiveBytes(LayoutCost(*layout));
    store_.DeleteItemRecord(layout->record);
  }
  // Removal needs the cached place, so it comes before the reset; the renumbering comes last, when
  // the order no longer names the emptied slot.
  groupOrder_.RemoveAt(entry->listPosition);
  groups_[group].Reset();
  RenumberGroups();
}

// Takes the store mutex and then calls DeleteLayoutGroup, which takes it again, so the mutex has
// to allow nested locking by one task. Groups go from the end of the order, and the count is read
// afresh each round.
void tWindowLayouts::DeleteAllLayoutGroups() {
  tMutexGuard guard(store_.Mutex());
  activeGroup_ = kNoLayoutGroup;
  store_.DeleteItemRecord(index_);
  while (GroupCount() > 0) DeleteLayoutGroup(groupOrder_.Get(GroupCount() - 1));
}

// --- Layouts ---------------------------------------------------------------------------------

int32_t tWindowLayouts::GetCurrentLayout(int32_t group, int32_t& layout) {
  tMutexGuard guard(store_.Mutex());
  layout = 0;
  tLayoutGroup* entry = Group(group);
  if (!entry || entry->currentLayout == kNoLayout) return kStoreRefused;
  layout = entry->currentLayout;
  return kStoreDone;
}

int32_t tWindowLayouts::SetCurrentLayout(int32_t group, int32_t layout) {
  tMutexGuard guard(store_.Mutex());
  tLayoutGroup* entry = Group(group);
  if (!entry) return kStoreNoSuchItem;
  entry->currentLayout = layout;
  return kStoreDone;
}

int32_t tWindowLayouts::GetLayoutCount(int32_t group, int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  tLayoutGroup* entry = Group(group);
  count = entry ? entry->layoutCount : 0;
  return kStoreDone;
}

int32_t tWindowLayouts::GetLayoutAt(int32_t group, int16_t n, int32_t& layout) {
  tMutexGuard guard(store_.Mutex());
  layout = 0;
  tLayoutGroup* entry = Group(group);
  if (!entry || n < 0 || n >= entry->layoutOrder.Count()) return kStoreRefused;
  layout = entry->layoutOrder.Get(n);
  return kStoreDone;
}

int32_t tWindowLayouts::GetLayoutPosition(int32_t group, int32_t layout, int16_t& position) {
  tMutexGuard guard(store_.Mutex());
  position = 0;
  tWindowLayout* entry = Layout(group, layout);
  if (!entry) return kStoreRefused;
  position = entry->listPosition;
  return kStoreDone;
}

int32_t tWindowLayouts::SetLayoutName(int32_t group, int32_t layout, const tString& name, int16_t tag) {
  tMutexGuard guard(store_.Mutex());
  // Each bad index gets its own code here. Past these two checks a null entry can only mean that
  // the budget or the heap refused.
  if (!IsGroupIndex(group)) return kStoreBadIndex;
  if (!IsLayoutIndex(layout)) return kStoreBadSecondIndex;
  tLayoutGroup* owner = FindOrAddGroup(group);
  tWindowLayout* entry = owner ? FindOrAddLayout(*owner, layout) : nullptr;
  if (!entry || !Rename(entry->name, name)) return kStoreRefused;
  entry->tag = tag;
  return kStoreDone;
}

int32_t tWindowLayouts::GetLayoutName(int32_t group, int32_t layout, tString& name, int16_t& tag) {
  tMutexGuard guard(store_.Mutex());
  return NameOf(Layout(group, layout), name, tag);
}

int32_t tWindowLayouts::GetLayoutValue(int32_t group, int32_t layout, int16_t& selected) {
  tMutexGuard guard(store_.Mutex());
  selected = 0;
  tWindowLayout* entry = Layout(group, layout);
  // Out value 0 is also the first window's number, so the code alone tells that nothing is
  // selected.
  if (!entry || entry->selectedWindow == -1) return kStoreRefused;
  selected = entry->selectedWindow;
  return kStoreDone;
}

int32_t tWindowLayouts::SetLayoutValue(int32_t group, int32_t layout, int16_t selected) {
  tMutexGuard guard(store_.Mutex());
  tWindowLayout* entry = Layout(group, layout);
  if (!entry) return kStoreNoSuchItem;
  entry->selectedWindow = selected;
  return kStoreDone;
}

void tWindowLayouts::DeleteLayout(int32_t group, int32_t layout) {
  tMutexGuard guard(store_.Mutex());
  tWindowLayout* entry = Layout(group, layout);
  if (!entry) return;
  // Group cannot be null here, because Layout has just found an entry through it.
  tLayoutGroup& owner = *Group(group);
  store_.GiveBytes(LayoutCost(*entry));
  store_.DeleteItemRecord(entry->record);
  // The entry may be freed once its slot is cleared, so its cost, record and place are used before
  // that.
  owner.layoutOrder.RemoveAt(entry->listPosition);
  owner.layouts.SetAt(layout, nullptr);
  RenumberLayouts(owner);
}

// --- Windows ---------------------------------------------------------------------------------

int32_t tWindowLayouts::GetLayoutWindowCount(int32_t group, int32_t layout, int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  tWindowLayout* entry = Layout(group, layout);
  count = entry ? entry->windowCount : 0;
  return kStoreDone;
}

int32_t tWindowLayouts::GetLayoutWindow(int32_t group, int32_t layout, int16_t n, tLayoutWindow& window) {
  tMutexGuard guard(store_.Mutex());
  tWindowLayout* entry = Layout(group, layout);
  if (!entry || n < 0 || n >= entry->windowCount) {
    window = tLayoutWindow::Empty();
    return kStoreRefused;
  }
  window = *entry->windows[n];
  return kStoreDone;
}

int32_t tWindowLayouts::AddLayoutWindow(int32_t group, int32_t layout, const tLayoutWindow& window,
                                        int16_t& index) {
  tMutexGuard guard(store_.Mutex());
  index = 0;
  if (!IsGroupIndex(group)) return kStoreBadIndex;
  if (!IsLayoutIndex(layout)) return kStoreBadSecondIndex;
  tLayoutGroup* owner = FindOrAddGroup(group);
  tWindowLayout* entry = owner ? FindOrAddLayout(*owner, layout) : nullptr;
  if (!entry) return kStoreRefused;
  // Tested before the budget, so a full layout answers with its own code even when the budget is
  // used up too.
  if (entry->windowCount >= kMaxLayoutWindows) return kStoreLayoutFull;
  if (!store_.Fits(kLayoutWindowCost, kLayoutCeiling)) return kStoreRefused;
  tShared<tLayoutWindow> copy(HeapNew<tLayoutWindow>(window));
  if (!copy) return kStoreRefused;
  // The new window's index is the count before the append: with 3 windows it gets 3 and the count
  // becomes 4. It is set only after the last possible refusal, so failures leave 0.
  index = entry->windowCount;
  entry->windows[entry->windowCount++] = std::move(copy);
  store_.TakeBytes(kLayoutWindowCost, kLayoutCeiling);
  entry->record.MarkUnstored();
  return kStoreDone;
}

void tWindowLayouts::DeleteLayoutWindow(int32_t group, int32_t layout, int16_t n) {
  tMutexGuard guard(store_.Mutex());
  tWindowLayout* entry = Layout(group, layout);
  if (!entry || n < 0 || n >= entry->windowCount) return;
  const int16_t last = static_cast<int16_t>(entry->windowCount - 1);
  // Filling the gap with the last window avoids shifting the rest: deleting 1 from A, B, C, D
  // leaves A, D, C. The last window itself needs no move, only the reset below.
  if (n != last) entry->windows[n] = std::move(entry->windows[last]);
  entry->windows[last].Reset();
  entry->windowCount = last;
  store_.GiveBytes(kLayoutWindowCost);
  entry->record.MarkUnstored();
}

int32_t tWindowLayouts::CommitLayout(int32_t group, int32_t layout) {
  tMutexGuard guard(store_.Mutex());
  tWindowLayout* entry = Layout(group, layout);
  if (!entry) return kStoreBadIndex;
  const bool stored = store_.CommitItem(entry->record, tRecordKey::Layout(group, layout), [&](tStream& s) {
    // The count goes ahead of the windows because ReplayLayoutRecord needs it to know how many to
    // read.
    s.WriteString(entry->name).WriteShort(entry->tag).WriteShort(entry->windowCount);
    for (int16_t i = 0; i < entry->windowCount; ++i) WriteLayoutWindow(s, *entry->windows[i]);
  });
  return stored ? kStoreDone : kStoreRefused;
}

// --- Keeper hooks ------------------------------------------------------------------------------

void tWindowLayouts::ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) {
  switch (key.type) {
    case kRecordLayoutGroup: ReplayGroupRecord(key, offset, data); break;
    case kRecordLayout: ReplayLayoutRecord(key, offset, data); break;
    case kRecordLayoutIndex:
      // The link is taken over only when the whole index was read; groups and values applied
      // before a rejection stay in memory.
      if (ReadLayoutIndexRecord(data)) store_.AdoptReplayed(index_, offset);
      break;
    default: break;
  }
}

void tWindowLayouts::ReplayGroupRecord(const tRecordKey& key, int32_t offset, tStream& data) {
  tString name;
  int16_t tag = 0;
  data.ReadString(name);
  if (Left(data) < 2) return;
  data.ReadShort(tag);
  // A further record of the same group finds the existing entry and replaces its name and tag, so
  // no group appears twice.
  if (tLayoutGroup* entry = NameGroup(key.index, name, tag)) store_.AdoptReplayed(entry->record, offset);
}

void tWindowLayouts::ReplayLayoutRecord(const tRecordKey& key, int32_t offset, tStream& data) {
  const int32_t group = key.index;
  const int32_t layout = key.second;
  tString name;
  int16_t tag = 0;
  int16_t count = 0;
  data.ReadString(name);
  if (Left(data) < 4) return;
  data.ReadShort(tag).ReadShort(count);
  // The count is checked against the array size before it is used, then against the bytes left: 3
  // windows need 57. Nothing in memory has changed yet, so a bad record leaves an earlier version
  // of the layout as it was.
  if (count < 0 || count > kMaxLayoutWindows || Left(data) < count * kStoredWindowBytes) return;
  tLayoutWindow windows[kMaxLayoutWindows];
  for (int16_t i = 0; i < count; ++i) ReadLayoutWindow(data, windows[i]);

  // The index may have come first: what it set stays, as the getters give it.
  int32_t current = 0;
  int16_t selected = 0;
  // Read before DeleteLayout, which discards the selection with the entry. The getters' codes are
  // not needed: a missing or unset value arrives as 0 and is set back as 0.
  GetCurrentLayout(group, current);
  GetLayoutValue(group, layout, selected);
  // Without this the windows would be appended to those of an earlier record of the same layout.
  // It also gives back the old cost before the new one is charged.
  DeleteLayout(group, layout);
  if (SetLayoutName(group, layout, name, tag) != kStoreDone) return;
  int16_t index = 0;
  for (int16_t i = 0; i < count; ++i) AddLayoutWindow(group, layout, windows[i], index);
  SetCurrentLayout(group, current);
  SetLayoutValue(group, layout, selected);
  // Adopted last, because each AddLayoutWindow marks the layout unstored. The layout exists here,
  // as SetLayoutName has succeeded.
  store_.AdoptReplayed(Layout(group, layout)->record, offset);
}

bool tWindowLayouts::ReadLayoutIndexRecord(tStream& data) {
  if (Left(data) < 4) return false;
  int16_t groups = 0;
  int16_t active = 0;
  data.ReadShort(groups).ReadShort(active);
  // Taken before the group count is checked, so the active group is kept even from an index that
  // is then rejected.
  activeGroup_ = active;
  // The store holds 15 groups of 20 layouts and CommitAll writes them all:
  // an index of that size is sound.
  if (groups < 0 || groups > kMaxLayoutGroups) return false;
  // Every part is measured before it is read: 6 bytes for a group head, 4 for a layout. With the
  // leading 4, two groups of 3 layouts take 4 + 2 * (6 + 3 * 4) = 40 bytes.
  for (int16_t g = 0; g < groups; ++g) {
    if (Left(data) < 6) return false;
    int16_t group = 0;
    int16_t layouts = 0;
    int16_t current = 0;
    data.ReadShort(group).ReadShort(layouts).ReadShort(current);
    if (layouts < 0 || layouts > kMaxLayouts || !IsGroupIndex(group)) return false;
    // The index may precede the group and layout records, so missing items are created here, still
    // unnamed, and filled when their records come.
    tLayoutGroup* entry = FindOrAddGroup(group);
    if (!entry) return false;
    entry->currentLayout = current;
    for (int16_t l = 0; l < layouts; ++l) {
      if (Left(data) < 4) return false;
      int16_t layout = 0;
      int16_t selected = 0;
      data.ReadShort(layout).ReadShort(selected);
      // A layout index out of range needs no check of its own: it comes back as null and rejects
      // the index.
      tWindowLayout* window = FindOrAddLayout(*entry, layout);
      if (!window) return false;
      window->selectedWindow = selected;
    }
  }
  return true;
}

// Finds the item the key names and passes both offsets on to its link. The answer is false when
// memory holds no such item or the type is not one of the three kept here.
bool tWindowLayouts::MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream&) {
  switch (key.type) {
    case kRecordLayoutGroup: {
      tLayoutGroup* entry = Group(key.index);
      return entry && tDataStorage::FollowMove(entry->record, newOffset, oldOffset);
    }
    case kRecordLayout: {
      tWindowLayout* entry = Layout(key.index, key.second);
      return entry && tDataStorage::FollowMove(entry->record, newOffset, oldOffset);
    }
    case kRecordLayoutIndex: return tDataStorage::FollowMove(index_, newOffset, oldOffset);
    default: return false;
  }
}

void tWindowLayouts::DeleteAll() {
  DeleteAllLayoutGroups();
}

void tWindowLayouts::CommitUnstored() {
  for (int16_t g = 0; g < GroupCount(); ++g) {
    const int32_t group = groupOrder_.Get(g);
    tLayoutGroup& entry = *groups_[group];
    // StoreGroup writes whenever it is called, so the test is needed here; CommitLayout is called
    // for every layout because it passes over stored ones itself. A refused item stays unstored
    // and is tried again next time.
    if (!entry.record.IsStored()) StoreGroup(group, entry);
    for (int32_t l = 0; l < entry.layoutOrder.Count(); ++l) CommitLayout(group, entry.layoutOrder.Get(l));
  }
}

void tWindowLayouts::CommitIndex() {
  store_.StoreItem(index_, tRecordKey::LayoutIndex(), [&](tStream& s) {
    s.WriteShort(GroupCount()).WriteShort(static_cast<int16_t>(activeGroup_));
    for (int16_t g = 0; g < GroupCount(); ++g) {
      const int32_t group = groupOrder_.Get(g);
      const tLayoutGroup& entry = *groups_[group];
      // The count must equal the number of layout pairs that follow. Group 3 without a current
      // layout, holding layout 0 with window 2 selected and layout 4 with none, is written as 3,
      // 2, 0, 0, 2, 4, 0.
      s.WriteShort(static_cast<int16_t>(group)).WriteShort(entry.layoutCount);
      s.WriteShort(IndexedLayout(entry.currentLayout));
      for (int32_t l = 0; l < entry.layoutOrder.Count(); ++l) {
        const int32_t layout = entry.layoutOrder.Get(l);
        s.WriteShort(static_cast<int16_t>(layout));
        s.WriteShort(IndexedWindow(entry.layouts.Get(layout)->selectedWindow));
      }
    }
  });
}

// Must wait for the end of the replay: an index that comes before the layout records names windows
// that are not there yet, and an earlier check would drop good selections.
void tWindowLayouts::RepairAfterReplay() {
  for (int16_t g = 0; g < GroupCount(); ++g) {
    tLayoutGroup& entry = *groups_[groupOrder_.Get(g)];
    for (int32_t l = 0; l < entry.layoutOrder.Count(); ++l) {
      tWindowLayout& layout = *entry.layouts.Get(entry.layoutOrder.Get(l));
      // In a layout without windows even 0 is out of range and becomes -1; with two windows, 0 and
      // 1 stay and 2 becomes -1.
      if (layout.selectedWindow < 0 || layout.selectedWindow >= layout.windowCount) layout.selectedWindow = -1;
    }
  }
  if (activeGroup_ != kNoLayoutGroup && !Group(activeGroup_)) activeGroup_ = kNoLayoutGroup;
}

}  // namespace userdata
