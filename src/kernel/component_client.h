#pragma once
// The client side of a service: the service's component id and mailbox
// address, a mailbox for replies, and the request-and-reply protocol. Every
// service's client class derives from it and adds only its methods: a method
// builds a message and either posts it to GetServerAddress() (a notification)
// or sends it through Request (a request, codes 10000 and up, whose reply it
// then reads).
//
// A client belongs to one task at a time; Request blocks that task, so only
// tasks call it.

#include <cstdint>

#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"

namespace kernel {

// A reply came, but its component id or code is not the one the request expects.
inline constexpr int32_t kWrongReply = 10300;

class tComponentClient : public tHeapObject {
 public:
  // Looks the service's server address up once, now: a client made before
  // its service registered keeps the empty address, and every post and
  // request through it fails with kMailBadAddress.
  explicit tComponentClient(int32_t componentId);
  virtual ~tComponentClient();
  tComponentClient(const tComponentClient&) = delete;
  tComponentClient& operator=(const tComponentClient&) = delete;

  int32_t ComponentId() const { return componentId_; }
  tMailAddress GetServerAddress() const { return serverAddress_; }
  // Where replies go now; it changes after every failed request.
  tMailAddress ReplyTo() const { return replyTo_; }

  // Sends the request (its reply-to is filled in here) and waits up to
  // timeoutMs (kNoTimeout: no limit) for the reply, which lands in reply.
  // Returns 0 when the reply carries this client's component id and the
  // expected code; kWrongReply when it does not (the reply is still handed
  // over, for the caller to release); else the result of posting, waiting or
  // taking. After any failure the reply mailbox is emptied and takes a new
  // address, so that a late reply to the old one is refused.
  int32_t Request(tMessageRef request, int16_t expectedCode, tMessageRef& reply, int32_t timeoutMs);

 private:
  int32_t componentId_ = 0;
  tMailAddress serverAddress_;
  tMailbox replyMailbox_;
  tMailAddress replyTo_;
};

}  // namespace kernel
