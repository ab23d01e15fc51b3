/*
 * Looks a service's mailbox address up once and then carries requests to it, checking each reply
 * taken from a mailbox that the client owns.
 */
#include "kernel/component_client.h"

#include "kernel/component_registry.h"

namespace kernel {

// replyTo_ can be read from the mailbox here because replyMailbox_ is declared before it and is
// therefore built first.
tComponentClient::tComponentClient(int32_t componentId)
    : componentId_(componentId), replyTo_(replyMailbox_.Address()) {
  if (gComponentRegistry.Built()) serverAddress_ = gComponentRegistry->ServerAddress(componentId);
}

tComponentClient::~tComponentClient() = default;

int32_t tComponentClient::Request(tMessageRef request, int16_t expectedCode, tMessageRef& reply,
                                  int32_t timeoutMs) {
  if (!request) return kMailBadAddress;
  request->replyTo = replyTo_;
  int32_t result = PostMail(serverAddress_, request, timeoutMs);
  if (result == kMailOk) result = replyMailbox_.Take(reply);
  if (result == kMailOk) {
    if (reply->componentId == componentId_ && reply->code == expectedCode) return kMailOk;
    result = kWrongReply;
  }
  replyMailbox_.Reset();
  replyTo_ = replyMailbox_.Address();
  return result;
}

}  // namespace kernel
