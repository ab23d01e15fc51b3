#include "kernel/mailbox.h"

#include <new>

#include "kernel/debug_trace.h"
#include "kernel/kernel_internal.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"

namespace kernel {

constinit tMailboxRegistry gMailboxRegistry;

namespace {

// PostMail calls in progress on the kernel side: a post nested in another
// post neither yields nor waits. Guarded by the system lock.
int16_t gPostDepth = 0;

bool InSlotRange(int16_t index) {
  return index >= 0 && index < kMailboxSlots;
}

// Counts a PostMail in progress for as long as it decides.
class tPostNesting {
 public:
  tPostNesting() { gPostDepth = static_cast<int16_t>(gPostDepth + 1); }
  ~tPostNesting() { gPostDepth = static_cast<int16_t>(gPostDepth - 1); }
  tPostNesting(const tPostNesting&) = delete;
  tPostNesting& operator=(const tPostNesting&) = delete;
  bool Outermost() const { return gPostDepth == 1; }
};

}  // namespace

// ---------------------------------------------------------------- registry --

void tMailboxRegistry::Clear() {
  tSystemLockGuard lock;
  *this = tMailboxRegistry();
}

bool tMailboxRegistry::IsValid(tMailAddress address) const {
  if (!InSlotRange(address.index)) return false;
  const tSlot& slot = slots_[address.index];
  return slot.mailbox != nullptr && slot.sequence == address.sequence;
}

tMailbox* tMailboxRegistry::Find(tMailAddress address) const {
  return IsValid(address) ? slots_[address.index].mailbox : nullptr;
}

tMailbox* tMailboxRegistry::Resolve(tMailAddress address) const {
  // The sequence is compared before the slot's forwarding is followed: an
  // address left over from an earlier mailbox in the slot must not reach
  // wherever the slot's present mailbox delivers.
  const tMailbox* named = Find(address);
  if (!named) return nullptr;
  return Find(named->delivery_);
}

int32_t tMailboxRegistry::GetQueueLength(tMailAddress address) {
  tSystemLockGuard lock;
  const tMailbox* target = Resolve(address);
  return target ? target->queue_.Count() : 0;
}

void tMailboxRegistry::Register(tMailbox* mailbox) {
  tSystemLockGuard lock;
  registeredCount_ = static_cast<int16_t>(registeredCount_ + 1);
  if (registeredCount_ > peakCount_) peakCount_ = registeredCount_;
  if (nextFreeSlot_ == -1) {
    DebugPrintf("Mailbox registry full!");
    mailbox->address_ = kEmptyMailAddress;
    mailbox->delivery_ = kEmptyMailAddress;
    return;
  }
  const int16_t slot = nextFreeSlot_;
  slots_[slot].mailbox = mailbox;
  slots_[slot].sequence = nextSequence_;
  mailbox->address_ = tMailAddress{slot, nextSequence_};
  mailbox->delivery_ = mailbox->address_;
  nextFreeSlot_ = -1;
  for (int16_t step = 1; step < kMailboxSlots; ++step) {
    const int16_t candidate = static_cast<int16_t>((slot + step) % kMailboxSlots);
    if (!slots_[candidate].mailbox) {
      nextFreeSlot_ = candidate;
      break;
    }
  }
  // 16 bits, wrapping.
  nextSequence_ = static_cast<int16_t>(static_cast<uint16_t>(nextSequence_) + 1u);
}

void tMailboxRegistry::Unregister(tMailbox* mailbox) {
  tSystemLockGuard lock;
  registeredCount_ = static_cast<int16_t>(registeredCount_ - 1);
  const tMailAddress a = mailbox->address_;
  if (!InSlotRange(a.index)) return;
  tSlot& slot = slots_[a.index];
  if (slot.mailbox != mailbox || slot.sequence != a.sequence) return;
  RemoveTimeout(mailbox);
  slot.mailbox = nullptr;
  if (nextFreeSlot_ == -1) nextFreeSlot_ = a.index;
}

void tMailboxRegistry::AddTimeout(tMailbox* mailbox) {
  if (mailbox->onTimeoutList_ || !InSlotRange(mailbox->address_.index)) return;
  timeoutList_[timeoutCount_] = mailbox->address_.index;
  timeoutCount_ = static_cast<int16_t>(timeoutCount_ + 1);
  mailbox->onTimeoutList_ = true;
}

// Membership is kept apart from the count, so that a wait that is on the list
// only for its tag (count -1) leaves it too.
void tMailboxRegistry::RemoveTimeout(tMailbox* mailbox) {
  if (!mailbox->onTimeoutList_) return;
  mailbox->onTimeoutList_ = false;
  mailbox->timeoutCount_ = -1;
  mailbox->tag_ = tWaitTag();
  const int16_t index = mailbox->address_.index;
  for (int16_t i = 0; i < timeoutCount_; ++i) {
    if (timeoutList_[i] != index) continue;
    for (int16_t j = i; j + 1 < timeoutCount_; ++j) timeoutList_[j] = timeoutList_[j + 1];
    timeoutCount_ = static_cast<int16_t>(timeoutCount_ - 1);
    return;
  }
}

void tMailboxRegistry::ScanTimeouts() {
  tSystemLockGuard lock;
  int16_t i = 0;
  while (i < timeoutCount_) {
    const int16_t index = timeoutList_[i];
    tMailbox* mailbox = slots_[index].mailbox;
    if (!mailbox || mailbox->timeoutCount_ == -1) {
      ++i;
      continue;
    }
    mailbox->timeoutCount_ = static_cast<int16_t>(mailbox->timeoutCount_ - 1);
    if (mailbox->timeoutCount_ > 0) {
      ++i;
      continue;
    }
    // The entries behind this one move down into its place: i stays.
    RemoveTimeout(mailbox);
    DebugPrintf("Timeout waiting for mail %i", index);
    if (mailbox->queue_.Count() < kMailboxQueueLimit) {
      if (tStatusMessage* status = new (std::nothrow) tStatusMessage(kMailTimeout)) {
        mailbox->queue_.PushBack(tMessageRef(status));
      }
    }
    if (tTask* waiter = mailbox->waitingTask_) {
      mailbox->waitingTask_ = nullptr;
      DebugPrintf("Timeout waiting for mail (%s)", waiter->Name());
      MakeTaskReady(waiter);
    }
  }
}

void ScanMailTimeouts() {
  gMailboxRegistry.ScanTimeouts();
}

// ----------------------------------------------------------------- mailbox --

tMailbox::tMailbox() {
  gMailboxRegistry.Register(this);
}

tMailbox::~tMailbox() {
  tSystemLockGuard lock;
  gMailboxRegistry.Unregister(this);
  queue_.Clear();
}

tMailAddress tMailbox::Address() const {
  tSystemLockGuard lock;
  return address_;
}

tMailAddress tMailbox::DeliveryAddress() const {
  tSystemLockGuard lock;
  return delivery_;
}

int16_t tMailbox::QueueCount() const {
  tSystemLockGuard lock;
  return queue_.Count();
}

void tMailbox::ForwardTo(tMailAddress target) {
  tSystemLockGuard lock;
  if (!InSlotRange(address_.index) || !gMailboxRegistry.IsValid(target)) return;
  delivery_ = target;
}

int32_t tMailbox::Wait(int32_t timeoutMs, tWaitTag tag) {
  EnterSystemLock();
  return WaitLocked(timeoutMs, tag);
}

int32_t tMailbox::WaitLocked(int32_t timeoutMs, tWaitTag tag) {
  if (queue_.Count() > 0) {
    LeaveSystemLock();
    return kMailOk;
  }
  if (!InSlotRange(address_.index)) {
    // Nothing can ever be posted here, and with no slot no time-out could end
    // the wait: it would never return.
    LeaveSystemLock();
    return kMailBadAddress;
  }
  tag_ = tag;
  if (!tag.IsZero() || timeoutMs != kNoTimeout) {
    if (timeoutMs != kNoTimeout) {
      int32_t ticks = timeoutMs / 100;
      if (ticks < 1) ticks = 1;
      if (ticks > INT16_MAX) ticks = INT16_MAX;
      timeoutCount_ = static_cast<int16_t>(ticks);
    }
    gMailboxRegistry.AddTimeout(this);
  }
  waitingTask_ = CurrentTask();
  BlockCurrentTask(tWaitReason::kMailbox);

  EnterSystemLock();
  tag_ = tWaitTag();
  int32_t result = kMailOk;
  tMessageRef status;
  tMessage* head = queue_.Head();
  if (head && head->componentId == 0 && head->code == 0) {
    if (auto* s = dynamic_cast<tStatusMessage*>(head)) {
      result = s->status;
      queue_.PopFront(status);
    }
  }
  LeaveSystemLock();
  return result;
}

int32_t tMailbox::Take(tMessageRef& holder) {
  tSystemLockGuard lock;
  queue_.PopFront(holder);
  return holder ? kMailOk : kMailNoMessage;
}

void tMailbox::Reset() {
  tSystemLockGuard lock;
  gMailboxRegistry.Unregister(this);
  tag_ = tWaitTag();
  timeoutCount_ = -1;
  queue_.Clear();
  gMailboxRegistry.Register(this);
}

// -------------------------------------------------------------------- post --

// Puts the message into the queue the address leads to and makes the task
// waiting there ready. Lock held.
int32_t DeliverMail(tMailAddress address, tMessage* m, const tMessageRef& message) {
  tMailbox* target = gMailboxRegistry.Resolve(address);
  if (!target) return kMailBadAddress;
  if (target->queue_.Count() >= kMailboxQueueLimit) {
    DebugPrintf("Mailbox full - %i", target->address_.index);
    return kMailboxFull;
  }
  // The wait the target's owner is in is being answered.
  gMailboxRegistry.RemoveTimeout(target);
  m->mailboxIndex = address.index;
  target->queue_.PushBack(message);
  if (tTask* waiter = target->waitingTask_) {
    target->waitingTask_ = nullptr;
    MakeTaskReady(waiter);
  }
  return kMailOk;
}

int32_t PostMail(tMailAddress address, const tMessageRef& message, int32_t timeoutMs) {
  tMessage* m = message.Get();
  if (!m) return kMailBadAddress;
  const bool request = m->IsRequest();
  const tMailAddress replyTo = m->replyTo;
  int32_t result;
  {
    // Decided under the lock; a post nested in another neither yields nor waits.
    tSystemLockGuard lock;
    tPostNesting nesting;
    if (request && !gMailboxRegistry.IsValid(replyTo)) return kMailBadReplyTo;
    result = DeliverMail(address, m, message);
    if (!nesting.Outermost()) return result;
  }
  EnterSystemLock();
  TaskYield();  // leaves the lock
  if (result != kMailOk || !request) return result;

  // The reply mailbox is looked up and waited on under one hold of the lock,
  // so that it cannot go away in between.
  EnterSystemLock();
  tMailbox* replyBox = gMailboxRegistry.Find(replyTo);
  if (!replyBox) {
    LeaveSystemLock();
    return kMailBadReplyTo;
  }
  return replyBox->WaitLocked(timeoutMs, tWaitTag());
}

}  // namespace kernel
