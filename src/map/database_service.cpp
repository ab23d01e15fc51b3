/*
 * Serves the requests mailed to the map database's task, and gives other tasks a client for them.
 * The task sets up its mailbox, then takes one message at a time and finds its handler by
 * component and code in a route table. Chart requests are answered by mail; the other handlers
 * send the requester no reply. The client mails reloads, rescans, guidance set-up and chart
 * requests, but runs item drawing, item lookups and the shown-item list directly on the database
 * in the caller's own task.
 */
#include "map/database_service.h"

#include <atomic>
#include <new>

#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "map/plotter.h"

namespace map {

tMailboxRef gDatabaseMailbox;

namespace {

// The no-result error of a direct call without a database.
constexpr int32_t kNoDatabase = 1;

// The map database's own guidance set-up, unless a test puts another in.
class tDatabaseRunwayGuidance final : public tRunwayGuidanceHook {
 public:
  void SetupRunwayGuidance(tMapDatabase& database, uint8_t build) override {
    database.SetupRunwayGuidance(build != 0);
  }
};
tDatabaseRunwayGuidance gDatabaseRunwayGuidance;
tRunwayGuidanceHook* gRunwayHook = &gDatabaseRunwayGuidance;
std::atomic<tDatabaseObserver*> gObserver{nullptr};

// The pointer is loaded once, so the null test and the call see the same observer even if another
// task changes it in between.
void Served(int16_t code, uint8_t byte) {
  if (tDatabaseObserver* observer = gObserver.load()) observer->OnRequestServed(code, byte);
}

// ---- handlers -----------------------------------------------------------------------------

void Reload(tMapDatabase& database, const tMessage& message) {
  database.Reload();
  // Two routes lead here, the database's own reload request and the flash media change; only the
  // first is reported to the observer.
  if (message.componentId == kDatabaseId) Served(kReloadMapsCode, 0);
}

void Rescan(tMapDatabase& database, const tMessage&) {
  database.RescanCategories();
  Served(kRescanCategoriesCode, 0);
}

// The guidance set-up changes what the map drawing and the searches read:
// it runs in the reload frame, and the windows hear of it as of a reload.
void RunwayGuidance(tMapDatabase& database, const tMessage& message) {
  // The route has matched only component and code, so the cast checks that the message really has
  // the fields read below. A message of another class is dropped without a reply; the handlers
  // further down do the same.
  const auto* m = dynamic_cast<const tRunwayGuidanceMessage*>(&message);
  if (!m) return;
  database.InReloadFrame([&] { gRunwayHook->SetupRunwayGuidance(database, m->build); });
  database.BoundPorts().PostSystemEvent(kMapsReloadedEvent);
  Served(kRunwayGuidanceCode, m->build);
}

// Takes over the reply, so it is released here whatever becomes of the posting. A null reply sends
// nothing.
void Reply(const tMessage& request, tMessage* reply) {
  tMessageRef held(reply);
  if (held) PostMail(request.replyTo, held, kDatabaseTimeoutMs);
}

void ChartQuery(tMapDatabase& database, const tMessage& message) {
  const auto* m = dynamic_cast<const tChartQueryMessage*>(&message);
  if (!m) return;
  auto* reply = new (std::nothrow) tChartQueryReply();
  if (!reply) return;
  // A failed query is answered too: its status travels in the reply, so the client gets the error
  // at once and need not wait for the timeout.
  reply->status =
      database.ChartQueryAt(m->position, m->a, m->b, m->c, reply->resultByte, reply->resultValue);
  Reply(message, reply);
}

void ChartItem(tMapDatabase& database, const tMessage& message) {
  const auto* m = dynamic_cast<const tChartItemMessage*>(&message);
  if (!m) return;
  // One handler serves both chart item requests. The reply code chosen here has to agree with the
  // one ChartItemRequest waits for: details with details, list with list.
  const bool details = message.code == kChartDetailsRequest;
  auto* reply =
      new (std::nothrow) tChartItemReply(details ? kChartDetailsReplyCode : kChartListReplyCode);
  if (!reply) return;
  reply->status = details ? database.ChartItemDetails(m->item, reply->record)
                          : database.ChartItemList(m->item, reply->record);
  Reply(message, reply);
}

void DrawLayer(tMapDatabase& database, const tMessage& message) {
  // This only queues a job. The picture is drawn by the drawing task, so a slow layer does not
  // hold up this mailbox for the length of its drawing.
  if (const auto* m = dynamic_cast<const tDrawLayerMessage*>(&message)) database.QueueDrawJob(*m);
}

void CancelLayer(tMapDatabase& database, const tMessage& message) {
  if (const auto* m = dynamic_cast<const tCancelLayerMessage*>(&message)) {
    // Marks the matching jobs that are still queued; one the drawing task has already taken is no
    // longer found.
    database.CancelDrawJobs(m->jobNumber, m->layerNumber);
  }
}

void Registered(tMapDatabase& database, const tMessage& message) {
  if (const auto* m = dynamic_cast<const tRegistryNotice*>(&message)) {
    database.OnComponentRegistered(m->watchedId);
  }
}

struct tDatabaseRoute {
  int32_t component;
  int16_t code;
  void (*handle)(tMapDatabase& database, const tMessage& message);
};

// Both component and code must match, so a code means something only together with its component.
// The search stops at the first matching row.
constexpr tDatabaseRoute kDatabaseRoutes[] = {
    {kDatabaseId, kReloadMapsCode, &Reload},
    {kDatabaseId, kRescanCategoriesCode, &Rescan},
    {kDatabaseId, kRunwayGuidanceCode, &RunwayGuidance},
    {kDatabaseId, kChartQueryRequest, &ChartQuery},
    {kDatabaseId, kChartDetailsRequest, &ChartItem},
    {kDatabaseId, kChartListRequest, &ChartItem},
    {kPlotterId, kDrawLayerCode, &DrawLayer},
    {kPlotterId, kCancelLayerCode, &CancelLayer},
    {kFlashId, kMediaChangeCode, &Reload},
    {kComponentServerId, kComponentNoticeCode, &Registered},
};

}  // namespace

void SetDatabaseObserver(tDatabaseObserver* observer) {
  gObserver.store(observer);
}

// Null puts the default hook back, so gRunwayHook is never null and RunwayGuidance can call it
// without a test.
void SetRunwayGuidanceHook(tRunwayGuidanceHook* hook) {
  gRunwayHook = hook ? hook : &gDatabaseRunwayGuidance;
}

// An empty reference, or a message that no row matches, is dropped silently.
void DispatchDatabaseMessage(tMapDatabase& database, const tMessageRef& message) {
  if (!message) return;
  for (const tDatabaseRoute& route : kDatabaseRoutes) {
    if (route.component == message->componentId && route.code == message->code) {
      route.handle(database, *message);
      return;
    }
  }
}

void DatabaseTask() {
  gDatabaseMailbox.Assign(new (std::nothrow) tMailbox());
  tMailbox* mailbox = gDatabaseMailbox.Get();
  // Nothing can reach a mailbox without an address: the task ends.
  if (!mailbox || mailbox->Address().index < 0 || !gMapDatabase.Built()) return;
  tMapDatabase& database = *gMapDatabase;
  const tMailAddress address = mailbox->Address();
  // The database gets its address and sets its watches before the address is given to the
  // registry. Without a registry the task still serves its mailbox.
  database.SetOwnAddress(address);
  database.WatchComponents();
  if (gComponentRegistry.Built()) {
    gComponentRegistry->Register(kDatabaseId, kDatabaseComponentOrder, address, tComponentInfo());
  }
  tMessageRef message;
  for (;;) {
    // A failed wait or take starts the loop again with nothing dispatched; the task does not end
    // on a mail error.
    if (mailbox->Wait(kNoTimeout) != kMailOk) continue;
    if (mailbox->Take(message) != kMailOk) continue;
    DispatchDatabaseMessage(database, message);
    // Released before the next wait, or the last message would stay alive for as long as the
    // mailbox is idle.
    message.Reset();
  }
}

// ---- the client -------------------------------------------------------------------------------

tDatabaseClient::tDatabaseClient()
    : tComponentClient(kDatabaseId), database_(gMapDatabase.Built() ? &*gMapDatabase : nullptr) {}

// Only the direct calls use the database given here; mailed requests go to GetServerAddress()
// whatever database_ holds.
tDatabaseClient::tDatabaseClient(tMapDatabase& database)
    : tComponentClient(kDatabaseId), database_(&database) {}

// Takes over the message. Null, from an allocation that failed in the caller, comes back as
// kMailBadAddress. A good result says only that the message was posted, not that the database has
// done the work.
int32_t tDatabaseClient::Post(tMessage* message) {
  if (!message) return kMailBadAddress;
  return PostMail(GetServerAddress(), tMessageRef(message), kDatabaseTimeoutMs);
}

int32_t tDatabaseClient::ReloadMaps() {
  return Post(new (std::nothrow) tMessage(kDatabaseId, kReloadMapsCode));
}

int32_t tDatabaseClient::RescanCategories() {
  return Post(new (std::nothrow) tMessage(kDatabaseId, kRescanCategoriesCode));
}

int32_t tDatabaseClient::SetupRunwayGuidance(uint8_t build) {
  return Post(new (std::nothrow) tRunwayGuidanceMessage(build));
}

int32_t tDatabaseClient::QueryChartAt(const tMercatorPos& position, double a, double b, int32_t c,
                                      uint8_t& outByte, double& outValue) {
  // Cleared first, so each error return below leaves both outputs at 0.
  outByte = 0;
  outValue = 0;
  auto* request = new (std::nothrow) tChartQueryMessage();
  if (!request) return kMailBadAddress;
  request->position = position;
  request->a = a;
  request->b = b;
  request->c = c;
  tMessageRef reply;
  const int32_t result =
      Request(tMessageRef(request), kChartQueryReplyCode, reply, kDatabaseTimeoutMs);
  // Errors come from three places in turn: the mail exchange, a reply of the wrong class, and the
  // database's own status. With a reply status of 1 the caller gets 1, and outByte and outValue
  // stay 0.
  if (result != kMailOk) return result;
  const auto* answer = dynamic_cast<const tChartQueryReply*>(reply.Get());
  if (!answer) return kWrongReply;
  if (answer->status != 0) return answer->status;
  outByte = answer->resultByte;
  outValue = answer->resultValue;
  return 0;
}

int32_t tDatabaseClient::ChartItemRequest(int16_t code, const tHandle& item,
                                          tChartDetailsList& out) {
  // The caller's list is emptied before the request, so a failure cannot leave the details of an
  // earlier item in it.
  out = tChartDetailsList();
  const int16_t replyCode =
      code == kChartDetailsRequest ? kChartDetailsReplyCode : kChartListReplyCode;
  tMessageRef reply;
  const int32_t result = Request(tMessageRef(new (std::nothrow) tChartItemMessage(code, item)),
                                 replyCode, reply, kDatabaseTimeoutMs);
  if (result != kMailOk) return result;
  const auto* answer = dynamic_cast<const tChartItemReply*>(reply.Get());
  if (!answer) return kWrongReply;
  if (answer->status != 0) return answer->status;
  out = answer->record;
  return 0;
}

int32_t tDatabaseClient::GetChartObjectDetails(const tHandle& item, tChartDetailsList& out) {
  return ChartItemRequest(kChartDetailsRequest, item, out);
}

int32_t tDatabaseClient::GetChartObjectList(const tHandle& item, tChartDetailsList& out) {
  return ChartItemRequest(kChartListRequest, item, out);
}

int32_t tDatabaseClient::DrawItemNow(tMailAddress client, int16_t pane, const tHandle& surface,
                                     tPoint offset, const tMapView& view, const tHandle& item,
                                     bool flags) {
  // The database also answers 1 for a pane outside its slots, so a caller cannot tell that from a
  // missing database by the value.
  if (!database_) return kNoDatabase;
  return database_->DrawItemNow(client, pane, surface, offset, view, item, flags);
}

int32_t tDatabaseClient::GetItemKind(const tHandle& item, int32_t& kind) {
  kind = 0;
  if (!database_) return kNoDatabase;
  return database_->GetItemKind(item, kind);
}

int32_t tDatabaseClient::GetItemInfo(const tHandle& item, tMapItemInfo& info) {
  const int32_t result = database_ ? database_->GetItemInfo(item, info) : kNoDatabase;
  // On failure the fields below are reset, whatever the lookup had filled in before it gave up.
  // The symbol becomes kNoMapSymbol, not 0 like the numbers.
  if (result == 0) return 0;
  info.name = tString();
  info.north = 0;
  info.east = 0;
  info.imageList = 0;
  info.symbol = kNoMapSymbol;
  for (tString& name : info.names) name = tString();
  return result;
}

void tDatabaseClient::SetShownItems(int16_t count, const tHandleArray& items) {
  if (database_) database_->SetShownItems(count, items);
  // The observer hears of the items even when there is no database to take them.
  if (tDatabaseObserver* observer = gObserver.load()) observer->OnShownItems(count, items);
}

int32_t tDatabaseClient::UsesSegmentControls(bool& uses) {
  // Stays false when there is no database, so a caller that ignores the result still reads a
  // defined value.
  uses = false;
  if (!database_) return kNoDatabase;
  uses = database_->HasSegmentControlLines();
  return 0;
}

}  // namespace map
