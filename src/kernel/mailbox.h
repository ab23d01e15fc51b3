#pragma once
// Mailboxes and the mailbox registry.
//
// A mailbox is named by a small address {registry slot, sequence} that stays
// valid only as long as the mailbox that got it: a mailbox destroyed or reset
// leaves a stale address, and the next mailbox in the slot gets another
// sequence. The registry (100 slots) turns addresses into mailboxes, follows a
// mailbox's forwarding (services without a task of their own forward their
// mailboxes to the Initialization task's shared one), and counts down the
// waits that have a time-out on the 100 ms kernel tick.
//
// Everything here runs under the system lock. PostMail and Wait can switch
// tasks: call them without holding the lock. Wait and a request's PostMail
// block the calling task, so only tasks call them. Notifications may also be
// posted from a host thread inside the interrupt bracket; the task they wake
// runs when the bracket ends.

#include <cstdint>

#include "kernel/heap.h"
#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "kernel/shared_ptr.h"

namespace kernel {

class tTask;

inline constexpr int16_t kMailboxSlots = 100;
// A mailbox holding this many messages takes no more.
inline constexpr int16_t kMailboxQueueLimit = 500;
// Wait time-out meaning "none".
inline constexpr int32_t kNoTimeout = -1;

// Result codes of posting, waiting and taking.
enum : int32_t {
  kMailOk = 0,
  kMailBadAddress = 10000,  // index out of range, no mailbox, or a stale sequence
  kMailboxFull = 10001,     // the target already holds kMailboxQueueLimit messages
  kMailTimeout = 10002,     // the wait ended by its time-out
  kMailNoMessage = 10100,   // Take found the queue empty
  kMailBadReplyTo = 10201,  // a request's reply-to address is not a registered mailbox
};

// Stored while the owner waits; every caller passes zeros. A non-zero tag
// puts the mailbox on the time-out list even without a time-out, where it
// never expires.
struct tWaitTag {
  int16_t kind = 0;
  int32_t value = 0;
  bool IsZero() const { return kind == 0 && value == 0; }
};

class tMailbox : public tHeapObject {
 public:
  // Registers the mailbox; when the registry is full it keeps the empty
  // address and nothing can be posted to it.
  tMailbox();
  // Unregisters it and releases every queued message.
  ~tMailbox();
  tMailbox(const tMailbox&) = delete;
  tMailbox& operator=(const tMailbox&) = delete;

  tMailAddress Address() const;
  // Where mail to this mailbox is put: its own address unless forwarded.
  tMailAddress DeliveryAddress() const;
  int16_t QueueCount() const;

  // From now on mail to this mailbox lands in the target's queue, stamped
  // with this mailbox's index. Nothing happens unless both are registered.
  void ForwardTo(tMailAddress target);

  // Blocks the calling task until the mailbox holds a message (at once when
  // it already does). Returns 0, or the status of the status message that
  // ended the wait (kMailTimeout), which is taken off the queue. A time-out
  // (ms) counts in 100 ms ticks, at least one. An unregistered mailbox can
  // receive nothing: waiting on it empty gives kMailBadAddress at once.
  int32_t Wait(int32_t timeoutMs, tWaitTag tag = {});

  // Releases what holder held and moves the head message into it; 0, or
  // kMailNoMessage when the queue is empty.
  int32_t Take(tMessageRef& holder);

  // Drops the queue and re-registers under a new address, so that mail sent
  // to the old address is refused (a request that failed).
  void Reset();

 private:
  friend class tMailboxRegistry;
  friend int32_t PostMail(tMailAddress address, const tMessageRef& message, int32_t timeoutMs);
  friend int32_t DeliverMail(tMailAddress address, tMessage* m, const tMessageRef& message);

  // Called with the lock held once; returns with it released.
  int32_t WaitLocked(int32_t timeoutMs, tWaitTag tag);

  tMailAddress address_;
  tTask* waitingTask_ = nullptr;
  tMessageQueue queue_;
  int16_t timeoutCount_ = -1;  // 100 ms ticks left of the current wait, -1: none
  bool onTimeoutList_ = false;
  tWaitTag tag_;
  tMailAddress delivery_;
};

using tMailboxRef = tShared<tMailbox>;

class tMailboxRegistry {
 public:
  struct tSlot {
    tMailbox* mailbox = nullptr;  // null: free
    int16_t sequence = 0;
  };

  // Every field to 0: the state the static set-up gives it. Mailboxes still
  // registered are forgotten, not destroyed.
  void Clear();

  // Messages queued at the mailbox the address leads to (after one
  // forwarding step), 0 for a bad address.
  int32_t GetQueueLength(tMailAddress address);

  // The registered mailbox that the address names itself, or null.
  tMailbox* Find(tMailAddress address) const;
  // The mailbox that mail to the address is put into, or null when the
  // address or its delivery address is bad or stale.
  tMailbox* Resolve(tMailAddress address) const;

  // Every 100 ms, inside the interrupt bracket: counts down the waits with a
  // time-out; at 0 queues a status message kMailTimeout and wakes the waiter.
  void ScanTimeouts();

  int16_t RegisteredCount() const { return registeredCount_; }
  int16_t PeakCount() const { return peakCount_; }
  int16_t NextFreeSlot() const { return nextFreeSlot_; }
  int16_t TimeoutListCount() const { return timeoutCount_; }

 private:
  friend class tMailbox;
  friend int32_t PostMail(tMailAddress address, const tMessageRef& message, int32_t timeoutMs);
  friend int32_t DeliverMail(tMailAddress address, tMessage* m, const tMessageRef& message);

  void Register(tMailbox* mailbox);
  void Unregister(tMailbox* mailbox);
  void AddTimeout(tMailbox* mailbox);
  void RemoveTimeout(tMailbox* mailbox);
  bool IsValid(tMailAddress address) const;

  int16_t nextFreeSlot_ = 0;
  tSlot slots_[kMailboxSlots] = {};
  int16_t timeoutCount_ = 0;
  int16_t timeoutList_[kMailboxSlots] = {};
  int16_t nextSequence_ = 0;
  int16_t registeredCount_ = 0;
  int16_t peakCount_ = 0;
};

extern tMailboxRegistry gMailboxRegistry;

// The kernel tick's mail time-out hook.
void ScanMailTimeouts();

// Posts the message to the address. For a request (code >= 10000) the
// message's reply-to address must name a registered mailbox, and after the
// post the calling task waits on that mailbox for timeoutMs (kNoTimeout: no
// limit); the reply stays there for the caller to take. Returns kMailOk,
// kMailBadAddress, kMailboxFull ("Mailbox full - %i" in the trace),
// kMailBadReplyTo, or for a request kMailTimeout. The sender keeps its own
// reference to the message either way. After the post the calling task
// yields to a woken task of higher priority.
int32_t PostMail(tMailAddress address, const tMessageRef& message, int32_t timeoutMs);

}  // namespace kernel
