#include "kernel/param_list.h"

#include <new>

void ReleaseParamItem(void* item) {
  DeletePolymorphic<tParamItem>(item);
}

tParamItem::~tParamItem() = default;

tParamList::~tParamList() {
  Clear();
}

void tParamList::PushBack(const tParamItemRef& item) {
  tParamItem* p = item.Get();
  if (!p) return;
  tSystemLockGuard lock;
  p->prev = tail_;
  p->next.Reset();
  if (tail_) {
    tail_->next = item;
  } else {
    head_ = item;
  }
  tail_ = item;
  count_ = static_cast<int16_t>(count_ + 1);
}

void tParamList::Next(const tParamItem* item, tParamItemRef& out) const {
  tSystemLockGuard lock;
  out.Assign(item ? item->next.Get() : head_.Get());
}

// Both links of every item are cut, walking back from the tail: an item that
// someone still holds (the Audio service's current step) then keeps no chain
// of neighbours alive, and the last release never recurses along the list.
void tParamList::Clear() {
  tSystemLockGuard lock;
  while (tParamItem* item = tail_.Get()) {
    tParamItemRef prev = item->prev;
    item->next.Reset();
    item->prev.Reset();
    tail_ = std::move(prev);
  }
  head_.Reset();
  count_ = 0;
}

bool tParamList::Add(tParamItem* item) {
  if (!item) return false;
  tParamItemRef ref(item);
  PushBack(ref);
  return true;
}

bool tParamList::AddTone(int16_t frequency, int16_t duration) {
  return Add(new (std::nothrow) tToneItem(frequency, duration));
}

bool tParamList::AddLoop() {
  return Add(new (std::nothrow) tLoopItem());
}

bool tParamList::AddRepeat(int16_t count) {
  return Add(new (std::nothrow) tRepeatItem(count));
}

bool tParamList::AddEnvelope(int16_t attackTime, int16_t attackLevel, int16_t decayTime,
                             int16_t sustainLevel, int16_t releaseTime) {
  return Add(new (std::nothrow)
                 tEnvelopeItem(attackTime, attackLevel, decayTime, sustainLevel, releaseTime));
}

bool tParamList::AddSweep(int16_t startFrequency, int16_t endFrequency, int16_t duration) {
  return Add(new (std::nothrow) tSweepItem(startFrequency, endFrequency, duration));
}

void tParamList::AppendRows(const tParamRow* rows) {
  for (const tParamRow* row = rows; row->kind != kParamEnd; ++row) {
    switch (row->kind) {
      case kParamTone:
        AddTone(row->a, row->c);
        break;
      case kParamLoop:
        AddLoop();
        break;
      case kParamRepeat:
        AddRepeat(row->d);
        break;
      case kParamSweep:
        AddSweep(row->a, row->b, row->c);
        break;
      default:
        break;
    }
  }
}

void MakeParamList(const tParamRow* rows, tParamListRef& out) {
  tParamList* list = new (std::nothrow) tParamList();
  out.Assign(list);
  if (list) list->AppendRows(rows);
}

void ReleaseParamList(tParamListRef& list) {
  list.Reset();
}
