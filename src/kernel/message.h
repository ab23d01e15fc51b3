#pragma once
// Messages: the only way tasks and services talk to each other. A message is a
// reference-counted heap object, held through tMessageRef; it sits on at most
// one mailbox queue at a time.

#include <cstdint>

#include "kernel/heap.h"
#include "kernel/mail_address.h"
#include "kernel/shared_object.h"
#include "kernel/shared_ptr.h"

namespace kernel {

class tMessage;

// Release routine of message references: deletes through the virtual
// destructor, so every derived message is destroyed whole.
void ReleaseMessage(void* message);
using tMessageRef = tShared<tMessage, &ReleaseMessage>;

// Codes from this one up are requests: the sender waits for a reply on the
// mailbox its reply-to address names.
inline constexpr int16_t kFirstRequestCode = 10000;

class tMessage : public tSharedObject {
 public:
  tMessage(int32_t componentId = 0, int16_t code = 0) : componentId(componentId), code(code) {}
  ~tMessage() override;
  tMessage(const tMessage&) = delete;
  tMessage& operator=(const tMessage&) = delete;

  bool IsRequest() const { return code >= kFirstRequestCode; }

  // The service the message concerns: the addressed service in requests and
  // notifications, the same service in its replies and notices, 1 in the
  // registry's notices, 0 in a status message.
  int32_t componentId = 0;
  int16_t code = 0;
  // Stamped by PostMail with the registry index the sender addressed (not
  // the index of the mailbox it was delivered to after a forwarding).
  int16_t mailboxIndex = -1;
  // Requests only: where the reply goes.
  tMailAddress replyTo;

 private:
  friend class tMessageQueue;
  tMessageRef next_;
  tMessage* previous_ = nullptr;
};

// Ends a mailbox wait in place of mail: component 0, code 0.
class tStatusMessage : public tMessage {
 public:
  explicit tStatusMessage(int32_t status) : tMessage(0, 0), status(status) {}
  int32_t status = 0;
};

// A first-in first-out queue of messages, linked through the messages
// themselves; the queue holds one reference to each. Every operation runs
// under the system lock. A message must not be pushed while it sits on a
// queue.
class tMessageQueue {
 public:
  tMessageQueue() = default;
  ~tMessageQueue() { Clear(); }
  tMessageQueue(const tMessageQueue&) = delete;
  tMessageQueue& operator=(const tMessageQueue&) = delete;

  int16_t Count() const { return count_; }
  // The first message, still queued; null when empty.
  tMessage* Head() const { return head_.Get(); }

  void PushBack(const tMessageRef& message);
  // Moves the head into holder (its old content is released); leaves holder
  // empty when the queue is empty.
  void PopFront(tMessageRef& holder);
  // Releases every message.
  void Clear();

 private:
  int16_t count_ = 0;
  tMessageRef head_;
  tMessage* tail_ = nullptr;
};

}  // namespace kernel
