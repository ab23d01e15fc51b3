#include "kernel/param_list.h"

#include <new>

#include "kernel/stream.h"

namespace kernel {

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

void ReadParamList(tStream& stream, tParamListRef& out) {
  tParamList* list = new (std::nothrow) tParamList();
  out.Assign(list);
  if (!list) return;
  // Only what the stream really has counts: past its end a lenient stream
  // reads zeros, which would make tones for ever, and a short item is not
  // appended. Asking for a refill when short is what a reader does anyway; a
  // memory stream marks its read-past-end there.
  auto has = [&stream](int32_t n) {
    return stream.Size() - stream.ReadPosition() >= n ||
           (stream.Refill() && stream.Size() - stream.ReadPosition() >= n);
  };
  auto read = [&](int16_t* v, int n) {
    for (int i = 0; i < n; ++i) {
      if (!has(2)) return false;
      stream.ReadShort(v[i]);
    }
    return true;
  };
  for (;;) {
    int16_t kind = kParamEnd;
    int16_t v[5] = {};
    if (!read(&kind, 1)) return;
    switch (kind) {
      case kParamTone:
        if (!read(v, 2)) return;
        list->AddTone(v[0], v[1]);
        break;
      case kParamLoop:
        list->AddLoop();
        break;
      case kParamRepeat:
        if (!read(v, 1)) return;
        list->AddRepeat(v[0]);
        break;
      case kParamEnvelope:
        if (!read(v, 5)) return;
        list->AddEnvelope(v[0], v[1], v[2], v[3], v[4]);
        break;
      case kParamSweep:
        if (!read(v, 3)) return;
        list->AddSweep(v[0], v[1], v[2]);
        break;
      default:
        // The end mark, the end of the data, or a kind no list has.
        return;
    }
  }
}

void WriteParamList(tStream& stream, const tParamList& list) {
  tParamItemRef item;
  list.Next(nullptr, item);
  while (item) {
    stream.WriteShort(static_cast<int16_t>(item->kind));
    switch (item->kind) {
      case kParamTone: {
        const auto& t = static_cast<const tToneItem&>(*item);
        stream.WriteShort(t.frequency).WriteShort(t.duration);
        break;
      }
      case kParamRepeat:
        stream.WriteShort(static_cast<const tRepeatItem&>(*item).count);
        break;
      case kParamEnvelope: {
        const auto& e = static_cast<const tEnvelopeItem&>(*item);
        stream.WriteShort(e.attackTime)
            .WriteShort(e.attackLevel)
            .WriteShort(e.decayTime)
            .WriteShort(e.sustainLevel)
            .WriteShort(e.releaseTime);
        break;
      }
      case kParamSweep: {
        const auto& s = static_cast<const tSweepItem&>(*item);
        stream.WriteShort(s.startFrequency).WriteShort(s.endFrequency).WriteShort(s.duration);
        break;
      }
      default:
        break;
    }
    tParamItemRef next;
    list.Next(item.Get(), next);
    item = std::move(next);
  }
  stream.WriteShort(kParamEnd);
}

}  // namespace kernel
