#include "kernel/message.h"

#include "kernel/system_lock.h"

namespace kernel {

void ReleaseMessage(void* message) {
  delete static_cast<tMessage*>(message);
}

tMessage::~tMessage() = default;

void tMessageQueue::PushBack(const tMessageRef& message) {
  tMessage* m = message.Get();
  if (!m) return;
  tSystemLockGuard lock;
  m->previous_ = tail_;
  if (tail_) {
    tail_->next_ = message;
  } else {
    head_ = message;
  }
  tail_ = m;
  count_ = static_cast<int16_t>(count_ + 1);
}

void tMessageQueue::PopFront(tMessageRef& holder) {
  tSystemLockGuard lock;
  tMessageRef taken = std::move(head_);
  if (taken) {
    tMessage* m = taken.Get();
    head_ = std::move(m->next_);
    if (head_) {
      head_->previous_ = nullptr;
    } else {
      tail_ = nullptr;
    }
    m->previous_ = nullptr;
    count_ = static_cast<int16_t>(count_ - 1);
  }
  holder = std::move(taken);
}

void tMessageQueue::Clear() {
  tSystemLockGuard lock;
  // One at a time: dropping the head with its chain attached would destroy
  // the chain recursively, one stack frame per message.
  tMessageRef dropped;
  while (head_) PopFront(dropped);
}

}  // namespace kernel
