#include "navigation/recent_finds.h"

#include <algorithm>

#include "kernel/stream.h"
#include "userdata/data_storage_client.h"
#include "userdata/store_limits.h"

namespace navigation {

void tRecentFindList::Move(int32_t from, int32_t to) {
  if (from == to || from < 0 || to < 0 || from >= count_ || to >= count_) return;
  tRecentFind kept = std::move(entries_[static_cast<size_t>(from)]);
  const int32_t step = to > from ? 1 : -1;
  for (int32_t i = from; i != to; i += step) {
    entries_[static_cast<size_t>(i)] = std::move(entries_[static_cast<size_t>(i + step)]);
  }
  entries_[static_cast<size_t>(to)] = std::move(kept);
}

void tRecentFindList::RemoveAt(int32_t i) {
  if (i < 0 || i >= count_) return;
  --count_;
  for (int32_t j = i; j < count_; ++j) {
    entries_[static_cast<size_t>(j)] = std::move(entries_[static_cast<size_t>(j + 1)]);
  }
}

void tRecentFindList::InsertAt(int32_t i, const tRecentFind& find) {
  if (i < 0 || i > count_) return;
  if (count_ == capacity_) SetCapacity(count_ + count_ / 2 + 1);
  for (int32_t j = count_; j > i; --j) {
    entries_[static_cast<size_t>(j)] = std::move(entries_[static_cast<size_t>(j - 1)]);
  }
  entries_[static_cast<size_t>(i)] = find;
  ++count_;
}

void tRecentFindList::SetCapacity(int32_t capacity) {
  capacity_ = std::max(capacity, count_);
  entries_.resize(static_cast<size_t>(capacity_));
}

void tRecentFindList::Clear() {
  count_ = 0;
  capacity_ = 0;
  entries_.clear();
  entries_.shrink_to_fit();
}

namespace {

int32_t IndexOf(const tRecentFindList& list, const tMercatorPos& position, const tString& name) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tRecentFind& find = list.At(i);
    if (find.position == position && find.name.IsEqual(name)) return i;
  }
  return -1;
}

// The stream's error flag. The store hands records out as memory streams,
// which mark a read past their end; any stream carries a reader's mark.
bool ReadFailed(const tStream& s) {
  if (s.HasReadFailed()) return true;
  const auto* memory = dynamic_cast<const tMemoryStream*>(&s);
  return memory && memory->ReadPastEnd();
}

}  // namespace

void AddRecentFind(tRecentFindList& list, const tMercatorPos& position, const tString& name) {
  const int32_t i = IndexOf(list, position, name);
  if (i >= 0) {
    list.Move(i, 0);
    return;
  }
  if (list.Count() >= kMaxRecentFinds) list.RemoveAt(list.Count() - 1);
  list.InsertAt(0, tRecentFind{name, position});
}

void RemoveRecentFind(tRecentFindList& list, const tMercatorPos& position, const tString& name) {
  const int32_t i = IndexOf(list, position, name);
  if (i >= 0) list.RemoveAt(i);
}

void ReadRecentFinds(tStream& s, tRecentFindList& list) {
  int16_t stored = 0;
  s.ReadShort(stored);
  const int32_t n = std::min<int32_t>(stored, kMaxRecentFinds);
  list.Clear();
  if (n <= 0 || ReadFailed(s)) return;
  list.SetCapacity(n + 1);
  for (int32_t i = 0; i < n; ++i) {
    tRecentFind find;
    s.ReadString(find.name);
    s.ReadInt(find.position.northing);
    s.ReadInt(find.position.easting);
    // An entry the record could not give in full would come back as a
    // place of zeros (or half a name) at the top of the find screens.
    if (ReadFailed(s)) return;
    list.InsertAt(i, find);
  }
}

void WriteRecentFinds(tStream& s, const tRecentFindList& list) {
  const int32_t n = std::min(list.Count(), kMaxRecentFinds);
  s.WriteShort(static_cast<int16_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const tRecentFind& find = list.At(i);
    s.WriteString(find.name);
    s.WriteInt(find.position.northing);
    s.WriteInt(find.position.easting);
  }
}

void LoadRecentFinds(tRecentFindList& list) {
  tMemoryStream payload;
  if (userdata::tDataStorageClient().LoadSettingsRecord(kRecentFindsRecord, 0, payload) != 0) return;
  ReadRecentFinds(payload, list);
}

int32_t SaveRecentFinds(const tRecentFindList& list) {
  tMemoryStream payload;
  WriteRecentFinds(payload, list);
  // A payload the heap could not hold whole would store a list cut anywhere.
  if (payload.HasWriteFailed()) return userdata::kStoreRefused;
  userdata::tDataStorageClient client;
  const int32_t saved = client.SaveSettingsRecord(kRecentFindsRecord, 0, payload);
  if (saved != userdata::kStoreDone) return saved;
  // Committed here rather than left to the store's general commit: nothing
  // else commits this record, and a go-to made just before power-off would
  // be lost.
  return client.CommitSettingsRecord(kRecentFindsRecord, 0);
}

int32_t RememberRecentFind(const tMercatorPos& position, const tString& name) {
  tRecentFindList list;
  LoadRecentFinds(list);
  AddRecentFind(list, position, name);
  return SaveRecentFinds(list);
}

}  // namespace navigation
