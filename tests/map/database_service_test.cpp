// The Database service's message table and its client: what each code does
// to the map database, what the requests answer while the chart engine is
// not bound, and the direct calls' answers on empty handles.
#include "map/database_service.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/component_registry.h"
#include "kernel/system_lock.h"
#include "map/database_drawing.h"
#include "map/plotter.h"
#include "support/fake_settings_store.h"

namespace map {
namespace database_service_test {

// The registries are program-wide, so they are set up here and undone in reverse order. As the
// fixture's first member this is built before the mailboxes and the database and outlives them.
struct tServiceKernel {
  tServiceKernel() {
    EnableSystemLock(true);
    gMailboxRegistry.Clear();
    gComponentRegistry.Build();
  }
  ~tServiceKernel() {
    gComponentRegistry.Destroy();
    gMailboxRegistry.Clear();
    EnableSystemLock(false);
  }
};

// Records each build byte and whether the reload frame held every slot and
// had the queued jobs cancelled.
class tRunwayRecorder : public tRunwayGuidanceHook {
 public:
  std::vector<int> builds;
  // Only ever goes from true to false, so one bad call is remembered. It also stays true if the
  // hook is never called, which is why the test checks builds too.
  bool framed = true;
  void SetupRunwayGuidance(tMapDatabase& db, uint8_t build) override {
    builds.push_back(build);
    for (tMutex& m : db.slotMutex) framed = framed && m.LockCount() > 0;
    // An empty queue passes this loop, so a test has to queue a job first for the cancelling to be
    // checked.
    for (tQueuedDrawJob* q = db.oldestJob.Get(); q; q = q->next.Get())
      framed = framed && q->cancelled;
  }
};

class tEventRecorder : public tMapDatabasePorts {
 public:
  std::vector<int> events;
  void PostSystemEvent(int32_t event) override { events.push_back(event); }
};

class DatabaseService : public ::testing::Test {
 protected:
  DatabaseService() {
    // Makes the fixture's mailbox the address of the Database component. Client requests then wait
    // there, and nothing is handled until a test takes the message and dispatches it.
    gComponentRegistry->Register(kDatabaseId, kDefaultComponentOrder, service.Address(),
                                 tComponentInfo());
    SetRunwayGuidanceHook(&runway);
    db.SetPorts(&events);
  }
  // The hook is global and points at a member, so it is unbound before the members are destroyed.
  ~DatabaseService() override { SetRunwayGuidanceHook(nullptr); }

  // Takes the service's mail and serves it.
  int ServeAll() {
    int n = 0;
    tMessageRef m;
    while (service.Take(m) == kMailOk) {
      DispatchDatabaseMessage(db, m);
      ++n;
    }
    return n;
  }

  tServiceKernel kernel;
  tFakeSettingsStore store;
  tMailbox service;
  tMailbox replies;
  tMapDatabase db;
  tRunwayRecorder runway;
  tEventRecorder events;
};

TEST_F(DatabaseService, TheRunwayRequestCarriesItsByteAndRunsInTheReloadFrame) {
  tDatabaseClient client(db);
  tDrawLayerMessage queued;
  queued.replyAddress = replies.Address();
  db.QueueDrawJob(queued);
  // The client only posts here, so kMailOk means the request reached the mailbox, not that
  // anything was built; the hook runs in the dispatch below.
  EXPECT_EQ(client.SetupRunwayGuidance(0), kMailOk);
  EXPECT_EQ(client.SetupRunwayGuidance(1), kMailOk);
  std::vector<int> codes;
  tMessageRef m;
  std::vector<tMessageRef> taken;
  while (service.Take(m) == kMailOk) {
    codes.push_back(m->code);
    const auto* r = dynamic_cast<const tRunwayGuidanceMessage*>(m.Get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->componentId, kDatabaseId);
    DispatchDatabaseMessage(db, m);
  }
  EXPECT_EQ(codes, (std::vector<int>{kRunwayGuidanceCode, kRunwayGuidanceCode}));
  EXPECT_EQ(runway.builds, (std::vector<int>{0, 1}));
  EXPECT_TRUE(runway.framed);
  // The frame must let go again: the slot lock held during the hook is back to zero, and each
  // request has posted one reload event.
  EXPECT_EQ(db.slotMutex[0].LockCount(), 0);
  EXPECT_EQ(events.events, (std::vector<int>{kMapsReloadedEvent, kMapsReloadedEvent}));
  for (tDrawJobRef job = db.TakeOldestDrawJob(); job; job = db.TakeOldestDrawJob())
    db.FinishDrawJob(*job);
}

TEST_F(DatabaseService, CodesWithoutHandlersAndOtherComponentsAreLeftAlone) {
  // Dispatch depends on component and code together. For example, 9 is the draw-layer code when
  // sent under kPlotterId, but does nothing under kDatabaseId.
  for (const auto& [component, code] :
       std::vector<std::pair<int32_t, int16_t>>{{kDatabaseId, 13},
                                                {kDatabaseId, 9},
                                                {kDatabaseId, 10011},
                                                {kPlotterId, 11},
                                                {kFlashId, 13},
                                                {kComponentServerId, 0},
                                                {kGpsId, 12}}) {
    DispatchDatabaseMessage(db, tMessageRef(new tMessage(component, code)));
  }
  // A code 15 or 17/9 whose payload is not of its kind does nothing either.
  DispatchDatabaseMessage(db, tMessageRef(new tMessage(kDatabaseId, kRunwayGuidanceCode)));
  // The code is right but the object is the plain base message, so it must not be read as a draw
  // request; jobCount stays 0.
  DispatchDatabaseMessage(db, tMessageRef(new tMessage(kPlotterId, kDrawLayerCode)));
  EXPECT_TRUE(runway.builds.empty());
  EXPECT_TRUE(events.events.empty());
  EXPECT_EQ(db.jobCount, 0);
  EXPECT_EQ(db.ReloadNumber(), 0);
}

TEST_F(DatabaseService, ThePlottersDrawAndCancelMessagesQueueAndMarkJobs) {
  for (int16_t layer : {12, 13}) {
    auto* draw = new tDrawLayerMessage();
    draw->jobNumber = 7;
    draw->layerNumber = layer;
    draw->pane = 1;
    draw->replyAddress = replies.Address();
    ASSERT_EQ(PostMail(service.Address(), tMessageRef(draw), 0), kMailOk);
  }
  // Posted last on purpose: the mailbox gives out mail in order, so both jobs are queued when the
  // cancel is served. It then marks the layer 12 job and leaves layer 13 alone.
  ASSERT_EQ(PostMail(service.Address(), tMessageRef(new tCancelLayerMessage(7, 12)), 0), kMailOk);
  EXPECT_EQ(ServeAll(), 3);
  ASSERT_EQ(db.jobCount, 2);
  EXPECT_EQ(db.pendingJobs, 2);
  EXPECT_TRUE(db.oldestJob->cancelled);
  EXPECT_FALSE(db.newestJob->cancelled);
  db.CancelAllDrawJobs();
  for (tDrawJobRef job = db.TakeOldestDrawJob(); job; job = db.TakeOldestDrawJob())
    db.FinishDrawJob(*job);
}

TEST_F(DatabaseService, ADrawLayerMessageForSlotSevenIsAnsweredWithoutDrawing) {
  auto* forged = new tDrawLayerMessage();
  forged->jobNumber = 5;
  // Layer 0 is the one that marks a slot prepared, so a wrongly accepted pane would show in the
  // flags. The message is still queued; the slot is refused only when the job is drawn, and the
  // answer says drawn 0.
  forged->layerNumber = 0;
  forged->pane = 7;
  forged->replyAddress = replies.Address();
  ASSERT_EQ(PostMail(service.Address(), tMessageRef(forged), 0), kMailOk);
  EXPECT_EQ(ServeAll(), 1);
  tDrawJobRef job = db.TakeOldestDrawJob();
  ASSERT_TRUE(job);
  tDrawLayerHandlers renderer;
  DrawQueuedJob(db, static_cast<tDrawJob&>(*job), renderer);
  for (bool prepared : db.prepared) EXPECT_FALSE(prepared);
  tMessageRef m;
  ASSERT_EQ(replies.Take(m), kMailOk);
  const auto* done = dynamic_cast<const tLayerDoneMessage*>(m.Get());
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->jobNumber, 5);
  EXPECT_EQ(done->drawn, 0);
  EXPECT_EQ(db.pendingJobs, 0);
}

TEST_F(DatabaseService, ChartRequestsAnswerANonZeroStatusWhileNoChartEngineIsBound) {
  auto* query = new tChartQueryMessage();
  query->replyTo = replies.Address();
  DispatchDatabaseMessage(db, tMessageRef(query));
  auto* details = new tChartItemMessage(kChartDetailsRequest, tHandle());
  details->replyTo = replies.Address();
  DispatchDatabaseMessage(db, tMessageRef(details));
  auto* list = new tChartItemMessage(kChartListRequest, tHandle());
  list->replyTo = replies.Address();
  DispatchDatabaseMessage(db, tMessageRef(list));

  // Replies come back in the order of the three dispatches: the chart query first, with its own
  // reply type, then details and list, which share one type and differ by code. Only a non-zero
  // status is required, not a particular value.
  tMessageRef m;
  ASSERT_EQ(replies.Take(m), kMailOk);
  const auto* q = dynamic_cast<const tChartQueryReply*>(m.Get());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->code, kChartQueryReplyCode);
  EXPECT_NE(q->status, 0);
  for (int16_t code : {kChartDetailsReplyCode, kChartListReplyCode}) {
    ASSERT_EQ(replies.Take(m), kMailOk);
    const auto* r = dynamic_cast<const tChartItemReply*>(m.Get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->code, code);
    EXPECT_NE(r->status, 0);
  }
}

TEST_F(DatabaseService, ARequestWithoutAReplyReturnsTheTransportErrorWithOutputsCleared) {
  // Nobody is registered as component 4 for this client.
  gComponentRegistry.Destroy();
  // Rebuilding drops the registration made by the fixture's constructor, so the client finds no
  // address for the component.
  gComponentRegistry.Build();
  tDatabaseClient client(db);
  // The outputs start non-zero so that a call which fails without clearing them is noticed.
  uint8_t byte = 9;
  double value = 2.5;
  EXPECT_EQ(client.QueryChartAt({1, 2}, 1.0, 2.0, 3, byte, value), kMailBadAddress);
  EXPECT_EQ(byte, 0);
  EXPECT_EQ(value, 0.0);
  tChartDetailsList record;
  record.title = tString::FromText("Port");
  record.position = {4, 5};
  record.count = 6;
  EXPECT_EQ(client.GetChartObjectDetails(tHandle(), record), kMailBadAddress);
  EXPECT_TRUE(record.title.IsEmpty());
  EXPECT_EQ(record.position.northing, 0);
  EXPECT_EQ(record.position.easting, 0);
  EXPECT_EQ(record.count, 0);
  record.count = 4;
  EXPECT_EQ(client.GetChartObjectList(tHandle(), record), kMailBadAddress);
  EXPECT_EQ(record.count, 0);
}

TEST_F(DatabaseService, DirectCallsOnAnEmptyHandleAnswerFailureWithTheirOutputsReset) {
  tDatabaseClient client(db);
  int32_t kind = 5;
  EXPECT_NE(client.GetItemKind(tHandle(), kind), 0);
  EXPECT_EQ(kind, 0);

  tMapItemInfo info;
  info.name = tString::FromText("X", 1);
  info.north = 1;
  info.east = 2;
  info.imageList = 3;
  info.symbol = 4;
  for (tString& n : info.names) n = tString::FromText("N", 1);
  // Serves as a marker: GetItemInfo resets the fields checked below, but subtype keeps its 77, so
  // a caller reusing a record must not take it as fully cleared.
  info.subtype = 77;
  EXPECT_NE(client.GetItemInfo(tHandle(), info), 0);
  EXPECT_EQ(info.name.Length(), 0);
  EXPECT_EQ(info.north, 0);
  EXPECT_EQ(info.east, 0);
  EXPECT_EQ(info.imageList, 0);
  EXPECT_EQ(info.symbol, kNoMapSymbol);
  for (const tString& n : info.names) EXPECT_EQ(n.Length(), 0);
  // The rest is left as it was.
  EXPECT_EQ(info.subtype, 77);

  bool uses = true;
  // Unlike the item calls above, this one succeeds on an empty database: it returns 0 and sets the
  // output to false.
  EXPECT_EQ(client.UsesSegmentControls(uses), 0);
  EXPECT_FALSE(uses);
  // Direct calls must leave the busy count where it was; no user remains after the three above.
  EXPECT_EQ(db.Busy().Users(), 0);

  tHandleArray items;
  ASSERT_TRUE(items.Allocate(2));
  client.SetShownItems(2, items);
  EXPECT_EQ(db.shownCount, 2);
  EXPECT_EQ(db.shownItems.Count(), 2);
}

}  // namespace database_service_test
}  // namespace map
