/*
 * Turns the find runner's commands into request messages, and passes cancels and direct lookups to
 * the DataSearch client. Post gets its message from RequestForCommand, which tests the runtime
 * type of the command's arguments together with its code; an empty reference means there is
 * nothing to post. Each request is newly built and carries the command's own reply address.
 */
#include "search/data_search_port.h"

#include <cstring>
#include <new>
#include <utility>

#include "kernel/mailbox.h"
#include "kernel/stream.h"
#include "search/data_search_client.h"
#include "search/data_search_messages.h"
#include "userdata/user_data_sections.h"

namespace search {

namespace {

// A request of the class, its payload as given.
template <class tRequest>
tMessageRef RequestWith(typename tRequest::tPayload&& payload) {
  auto* request = new (std::nothrow) tRequest();
  // The reference takes the request before the payload moves in; after a failed allocation it is
  // empty and the payload stays unmoved.
  tMessageRef held(request);
  if (request) request->payload = std::move(payload);
  return held;
}

// The stream's bytes, copied into a block of their own.
tMessageRef TransferRequest(const navigation::tDataSearchCommand& c, tStream& stream) {
  tTransferArgs args;
  const int32_t length = stream.WritePosition();
  // An empty stream still makes a request, its bytes and length left at their defaults.
  if (length > 0) {
    void* bytes = AllocArrayBlock(length, 1);
    if (!bytes) return tMessageRef();
    std::memcpy(bytes, stream.Buffer(), static_cast<size_t>(length));
    args.buffer.bytes.Assign(bytes);
    args.buffer.length = length;
  }
  // A stream without a version (the link's send) selects every kind.
  args.buffer.kind = static_cast<int16_t>(stream.Version() >= 0 ? stream.Version() : userdata::kSelectAllKinds);
  args.replyTo = c.replyTo;
  if (c.command == kReceiveUserData) return RequestWith<tReceiveUserDataRequest>(std::move(args));
  return RequestWith<tSendUserDataRequest>(std::move(args));
}

// Command 24's named variant: command 88 over the same arguments.
tMessageRef NamedRequest(const navigation::tDataSearchCommand& c, const tMapItemsNearArgs& near) {
  // Sequence, request number, limit, radius and reply address come from the command, the rest from
  // the screen's request, whose own maxRows is passed over.
  tMapItemsByNameArgs args;
  args.requestNumber = c.requestNumber;
  args.sequence = c.sequence;
  args.sortList = near.sortList;
  args.category = near.category;
  args.subcategory = near.subcategory;
  args.unread = near.useSubcategory;
  args.name = near.name;
  args.reference = near.reference;
  args.maxRows = static_cast<int16_t>(c.limit);
  // The runner gives the radius as an arc of the unit's sphere.
  args.radiusNm = static_cast<int32_t>(c.radius / (kRadiansPerNm * kMercatorRadius));
  args.replyTo = c.replyTo;
  return RequestWith<tFindMapItemsByNameRequest>(std::move(args));
}

}  // namespace

tMessageRef RequestForCommand(const navigation::tDataSearchCommand& c) {
  tSharedObject* arguments = c.arguments.Get();
  if (!arguments) return tMessageRef();
  // With arguments other than a stream these two codes fall through, so a ready request of the
  // same code can still be copied below.
  if (c.command == kReceiveUserData || c.command == kSendUserData) {
    if (auto* stream = dynamic_cast<tStream*>(arguments)) return TransferRequest(c, *stream);
  }
  // This must come before the general copy, which would accept the same request and send it as a
  // plain 24, without the command's limit and radius.
  if (c.named) {
    const auto* near = dynamic_cast<const tFindMapItemsNearRequest*>(arguments);
    return c.command == kFindMapItemsNear && near ? NamedRequest(c, near->payload) : tMessageRef();
  }
  if (const auto* request = dynamic_cast<const tDataSearchRequest*>(arguments)) {
    // The code is compared because commands share payload types: a request with code 2 under
    // command 4 gives nothing, though both carry tPointQueryArgs.
    if (request->code != c.command) return tMessageRef();
    return tMessageRef(request->CopyFor(c.sequence, c.requestNumber, c.replyTo));
  }
  if (c.command == kGetExitOfItem) {
    if (const auto* item = dynamic_cast<const navigation::tMapItemArgument*>(arguments)) {
      return RequestWith<tGetExitOfItemRequest>({c.sequence, item->item, c.replyTo});
    }
  }
  if (c.command == kGetExitInfo) {
    // This is the type reply 59 publishes as its result, so the exit found there feeds the 54
    // directly.
    if (const auto* exit = dynamic_cast<const tSharedAnswer<tExitOfItemAnswer>*>(arguments)) {
      return RequestWith<tGetExitInfoRequest>({c.sequence, exit->value.exit, c.replyTo});
    }
  }
  return tMessageRef();
}

bool tDataSearchPortBinding::Post(const navigation::tDataSearchCommand& command) {
  const tMessageRef request = RequestForCommand(command);
  // An empty request stops here, before the client is asked; true means only that the post
  // succeeded.
  return request && tDataSearchClient().Post(request) == kMailOk;
}

bool tDataSearchPortBinding::StopSearch(tMailAddress) {
  tDataSearchClient::CancelNameSearch();
  return true;
}

void tDataSearchPortBinding::StopMapSearch(tMailAddress) {
  tDataSearchClient::CancelMapSearch();
}

void tDataSearchPortBinding::DropPending(tMailAddress, int16_t slot) {
  tDataSearchClient::AbortPointQuery(slot);
}

int32_t tDataSearchPortBinding::FindMapItemByName(const tMercatorPos& position, const tString& name,
                                                  tHandle& item) {
  return tDataSearchClient::FindMapItemByName(position, name, item);
}

// -1 when the store cannot be read: the start-up then keeps the waypoint.
int32_t tDataSearchPortBinding::CountRoutesWithWaypoint(int16_t slot) {
  int16_t count = 0;
  if (tDataSearchClient::CountRoutesWithWaypoint(slot, count) != 0) return -1;
  return count;
}

// Unlike the port above, this does not turn a failure into -1: count starts at 0 and is returned
// as the client leaves it.
int32_t tPageSearchPortBinding::CountRoutesWithWaypoint(int16_t slot) {
  int16_t count = 0;
  tDataSearchClient::CountRoutesWithWaypoint(slot, count);
  return count;
}

int32_t tPageSearchPortBinding::FindMapItemByName(const tMercatorPos& position, const tString& name,
                                                  tHandle& item) {
  return tDataSearchClient::FindMapItemByName(position, name, item);
}

}  // namespace search
