// The component registry. Its bookkeeping is driven from the test thread
// before any task runs (the registry's mutex then only counts and posts do not
// yield); its notices waking watchers, and the ComponentServer task, run on
// the real kernel.
#include "kernel/component_registry.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <vector>

#include "kernel/mailbox.h"
#include "support/task_harness.h"

using namespace kernel;

namespace {

tComponentInfo Info(int16_t a, int16_t b = 0, int16_t c = 0) {
  tComponentInfo i;
  i.value[0] = a;
  i.value[1] = b;
  i.value[2] = c;
  return i;
}

bool SameInfo(const tComponentInfo& x, const tComponentInfo& y) {
  return x.value[0] == y.value[0] && x.value[1] == y.value[1] && x.value[2] == y.value[2];
}

// What a notice said.
struct tSeen {
  int16_t code;
  int32_t id;
  tMailAddress address;
  int16_t info0;
  bool operator==(const tSeen& o) const {
    return code == o.code && id == o.id && address.IsEqual(o.address) && info0 == o.info0;
  }
};
std::ostream& operator<<(std::ostream& os, const tSeen& s) {
  return os << "{code " << s.code << ", id " << s.id << ", {" << s.address.index << ", "
            << s.address.sequence << "}, " << s.info0 << "}";
}

// Takes every message queued at the mailbox; each must be a registry notice.
std::vector<tSeen> Drain(tMailbox& box) {
  std::vector<tSeen> seen;
  tMessageRef m;
  while (box.Take(m) == kMailOk) {
    EXPECT_EQ(m->componentId, kComponentServerId);
    auto* n = dynamic_cast<tRegistryNotice*>(m.Get());
    if (!n) {
      ADD_FAILURE() << "not a registry notice";
      continue;
    }
    seen.push_back({m->code, n->watchedId, n->address, n->info.value[0]});
  }
  return seen;
}

tMailAddress Addr(int16_t index, int16_t sequence) {
  return tMailAddress{index, sequence};
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnableSystemLock(true);
    gMailboxRegistry.Clear();
    gComponentRegistry.Build();
    registry_ = gComponentRegistry.Get();
  }
  void TearDown() override {
    gComponentRegistry.Destroy();
    gMailboxRegistry.Clear();
    EnableSystemLock(false);
  }

  std::vector<tMailAddress> All(int32_t id) {
    std::vector<tMailAddress> out;
    tMailAddress a;
    tComponentInfo i;
    for (int32_t n = 0; registry_->GetNth(id, n, a, i) == 0; ++n) out.push_back(a);
    return out;
  }

  tComponentRegistry* registry_ = nullptr;
};

bool SameAddresses(const std::vector<tMailAddress>& a, const std::vector<tMailAddress>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].IsDifferent(b[i])) return false;
  }
  return true;
}

TEST_F(RegistryTest, RegistrationsGoByFallingOrderNewestFirstAmongEquals) {
  tMailbox servers, registrations;
  registry_->Watch(5, servers.Address());
  registry_->WatchRegistrations(5, registrations.Address());
  EXPECT_TRUE(Drain(servers).empty());  // nothing registered yet: no notice
  EXPECT_TRUE(Drain(registrations).empty());

  const tMailAddress a = Addr(70, 1), b = Addr(71, 1), c = Addr(72, 1), d = Addr(73, 1);
  EXPECT_EQ(registry_->Register(5, 128, a, Info(1)), 0);
  EXPECT_EQ(registry_->Register(5, 200, b, Info(2)), 0);
  EXPECT_EQ(registry_->Register(5, 128, c, Info(3)), 0);
  EXPECT_EQ(registry_->Register(5, 50, d, Info(4)), 0);

  EXPECT_TRUE(SameAddresses(All(5), {b, c, a, d}));
  EXPECT_EQ(registry_->Count(5), 4);
  tMailAddress first;
  tComponentInfo info;
  EXPECT_EQ(registry_->Lookup(5, first, info), 0);
  EXPECT_TRUE(first.IsEqual(b));
  EXPECT_TRUE(SameInfo(info, Info(2)));
  EXPECT_TRUE(registry_->ServerAddress(5).IsEqual(b));

  // Every registration is told to the registration watchers; only the
  // changes of the first one to the server watchers.
  EXPECT_EQ(Drain(registrations),
            (std::vector<tSeen>{{0, 5, a, 1}, {0, 5, b, 2}, {0, 5, c, 3}, {0, 5, d, 4}}));
  EXPECT_EQ(Drain(servers), (std::vector<tSeen>{{1, 5, a, 1}, {1, 5, b, 2}}));
}

TEST_F(RegistryTest, TheSameAddressTwiceIsOneRegistrationToldTwiceToRegistrationWatchers) {
  tMailbox servers, registrations;
  registry_->Watch(9, servers.Address());
  registry_->WatchRegistrations(9, registrations.Address());
  const tMailAddress a = Addr(40, 7);
  EXPECT_EQ(registry_->Register(9, 128, a, Info(1)), 0);
  EXPECT_EQ(registry_->Register(9, 128, a, Info(1)), 0);
  EXPECT_EQ(registry_->Count(9), 1);
  EXPECT_EQ(Drain(registrations).size(), 2u);
  EXPECT_EQ(Drain(servers), (std::vector<tSeen>{{1, 9, a, 1}}));
}

TEST_F(RegistryTest, WatchersAreToldOfWhatIsThereWhenTheyStartWatching) {
  const tMailAddress a = Addr(10, 1), b = Addr(11, 1);
  registry_->Register(3, 128, a, Info(2));
  registry_->Register(3, 128, b, Info(2));
  tMailbox servers, registrations, other;
  registry_->Watch(3, servers.Address());
  registry_->WatchRegistrations(3, registrations.Address());
  registry_->Watch(4, other.Address());  // nothing registered under 4
  EXPECT_EQ(Drain(servers), (std::vector<tSeen>{{1, 3, b, 2}}));
  EXPECT_EQ(Drain(registrations), (std::vector<tSeen>{{0, 3, b, 2}, {0, 3, a, 2}}));
  EXPECT_TRUE(Drain(other).empty());

  // Watchers of another id hear nothing; an unwatched mailbox neither.
  registry_->Unwatch(3, servers.Address());
  registry_->UnwatchRegistrations(3, registrations.Address());
  registry_->Register(3, 255, Addr(12, 1), Info(2));
  EXPECT_TRUE(Drain(servers).empty());
  EXPECT_TRUE(Drain(registrations).empty());
  EXPECT_TRUE(Drain(other).empty());
}

TEST_F(RegistryTest, IdsOutsideZeroToThirtyNineAreRefusedOrReportNone) {
  tMailbox watcher;
  for (int32_t id : {40, 41, -1, 1000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(registry_->Register(id, 128, Addr(1, 1), Info(1)), 1);
    registry_->Watch(id, watcher.Address());
    registry_->WatchRegistrations(id, watcher.Address());
    tMailAddress a = Addr(5, 5);
    tComponentInfo info = Info(9, 9, 9);
    EXPECT_EQ(registry_->Lookup(id, a, info), 1);
    EXPECT_TRUE(a.IsEqual(kEmptyMailAddress));
    EXPECT_TRUE(SameInfo(info, tComponentInfo()));
    EXPECT_EQ(registry_->Count(id), 0);
    EXPECT_TRUE(registry_->ServerAddress(id).IsEqual(kEmptyMailAddress));
  }
  EXPECT_TRUE(Drain(watcher).empty());
  // An id in range with nothing registered.
  tMailAddress a;
  tComponentInfo info;
  EXPECT_EQ(registry_->Lookup(kPageManagerId, a, info), 1);
  EXPECT_TRUE(a.IsEqual(kEmptyMailAddress));
  EXPECT_EQ(registry_->GetNth(kPageManagerId, 0, a, info), 1);
}

TEST_F(RegistryTest, AFullWatcherListTakesNoMoreAndTheNewWatcherHearsNothing) {
  // Fifty watchers on distinct stale addresses fill the list; their notices
  // are refused by the mailbox registry and dropped.
  for (int16_t i = 0; i < kRegistryWatcherCapacity; ++i) registry_->Watch(6, Addr(i, 999));
  tMailbox late;
  registry_->Watch(6, late.Address());
  EXPECT_EQ(registry_->Register(6, 128, Addr(50, 1), Info(1)), 0);
  EXPECT_TRUE(Drain(late).empty());
}

TEST_F(RegistryTest, ClearForgetsEverythingAndTellsNobody) {
  tMailbox watcher;
  registry_->Register(2, 128, Addr(1, 1), Info(1));
  registry_->Register(2, 128, Addr(2, 1), Info(1));
  registry_->Register(8, 128, Addr(3, 1), Info(2));
  registry_->Watch(2, watcher.Address());
  registry_->WatchRemovals(2, watcher.Address());
  Drain(watcher);
  const uint32_t before = GetHeapBytesInUse();
  registry_->Clear();
  EXPECT_LT(GetHeapBytesInUse(), before);  // the registrations are freed
  EXPECT_EQ(registry_->Count(2), 0);
  EXPECT_EQ(registry_->Count(8), 0);
  EXPECT_TRUE(Drain(watcher).empty());
  // The watchers went too.
  registry_->Register(2, 128, Addr(4, 1), Info(1));
  EXPECT_TRUE(Drain(watcher).empty());
}

TEST_F(RegistryTest, CopyingAndTableRegistrationGoThroughRegister) {
  tComponentRegistry other;
  other.Register(2, 128, Addr(1, 1), Info(1));
  other.Register(2, 200, Addr(2, 1), Info(2));
  other.Register(30, 10, Addr(3, 1), Info(3));
  registry_->Register(2, 128, Addr(1, 1), Info(1));  // already here: not doubled
  registry_->CopyFrom(other);
  EXPECT_TRUE(SameAddresses(All(2), {Addr(2, 1), Addr(1, 1)}));
  EXPECT_TRUE(SameAddresses(All(30), {Addr(3, 1)}));

  const tMailAddress table[] = {Addr(20, 1), kEmptyMailAddress, Addr(21, 1)};
  registry_->RegisterEach(31, table, 3);
  EXPECT_TRUE(SameAddresses(All(31), {Addr(21, 1), Addr(20, 1)}));
}

// ---------------------------------------------------------------------------
// On the real kernel.

std::atomic<int> gLog[16];
std::atomic<int> gLogCount{0};
void Log(int v) {
  const int i = gLogCount.fetch_add(1);
  if (i < 16) gLog[i] = v;
}
std::vector<int> Logged() {
  std::vector<int> out;
  for (int i = 0; i < gLogCount && i < 16; ++i) out.push_back(gLog[i]);
  return out;
}

// A real kernel with the registry built; mailboxes the test makes are
// deleted only once the kernel is down.
class ComponentKernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heapBefore_ = GetHeapBytesInUse();
    gLogCount = 0;
    kernel_.emplace();
    gComponentRegistry.Build();
    kernel_->Start();
  }
  void TearDown() override {
    kernel_.reset();
    for (tMailbox* box : boxes_) delete box;
    gComponentRegistry.Destroy();
    // Nothing the tasks made outlives them.
    EXPECT_EQ(GetHeapBytesInUse(), heapBefore_);
  }
  tMailbox* NewMailbox() {
    boxes_.push_back(new tMailbox());
    return boxes_.back();
  }
  static void Ready(tTask* t) {
    tInterruptGuard bracket;
    EnterSystemLock();
    MakeTaskReady(t);
    LeaveSystemLock();
  }
  static bool Waiting(tTask* t) { return tTaskHarness::StateOf(t) == tTaskState::kWaiting; }

  std::optional<tTaskHarness> kernel_;
  uint32_t heapBefore_ = 0;
  std::vector<tMailbox*> boxes_;
};

TEST_F(ComponentKernelTest, TheComponentServerRegistersAsOneAndReleasesWhateverReachesIt) {
  tTask* server = new tTask(kComponentServerPriority, &ComponentServerTask, nullptr,
                            kComponentServerStackBytes, "ComponentServer");
  tTaskHarness::Run({server});
  ASSERT_TRUE(WaitUntil([&] { return Waiting(server); }));
  EXPECT_TRUE(gComponentRegistry->ReadyEvent().IsSet());
  const tMailAddress address = gComponentRegistry->ServerAddress(kComponentServerId);
  ASSERT_GE(address.index, 0);
  const uint32_t heapBefore = GetHeapBytesInUse();
  int32_t results[3];
  {
    tInterruptGuard bracket;
    const int16_t codes[] = {0, 5, 13};
    for (int i = 0; i < 3; ++i) {
      results[i] = PostMail(address, tMessageRef(new tMessage(kGpsId, codes[i])), kNoTimeout);
    }
  }
  EXPECT_EQ(results[0], kMailOk);
  EXPECT_EQ(results[2], kMailOk);
  ASSERT_TRUE(
      WaitUntil([&] { return gMailboxRegistry.GetQueueLength(address) == 0 && Waiting(server); }));
  EXPECT_EQ(GetHeapBytesInUse(), heapBefore);  // every message released unhandled
}

namespace notice {
tMailbox* watcherBox;
constexpr int32_t kWatched = 17;
tMailAddress registered;
void Watcher() {
  gComponentRegistry->Watch(kWatched, watcherBox->Address());
  watcherBox->Wait(kNoTimeout);
  tMessageRef m;
  watcherBox->Take(m);
  Log(m->code == kComponentNoticeCode ? 1 : -1);
  // The registering task still holds the registry's mutex: the look-up waits
  // for it, lending this task's priority.
  tMailAddress a;
  tComponentInfo info;
  const int32_t found = gComponentRegistry->Lookup(kWatched, a, info);
  Log(found == 0 && a.IsEqual(registered) ? 2 : -2);
  m.Reset();  // the task is abandoned where it stands at the end
  for (;;) watcherBox->Wait(kNoTimeout);
}
void Block() {
  EnterSystemLock();
  BlockCurrentTask(tWaitReason::kEventFlags);
}
void Registrar() {
  Block();  // until the test lets it go
  gComponentRegistry->Register(kWatched, kDefaultComponentOrder, registered, tComponentInfo());
  Log(3);
  Log(CurrentTask()->Priority());
  for (;;) Block();
}
}  // namespace notice

TEST_F(ComponentKernelTest, ANoticeWakesTheWatcherWhichThenWaitsForTheRegistrysMutex) {
  notice::watcherBox = NewMailbox();
  notice::registered = Addr(60, 3);
  tTask* watcher = new tTask(100, &notice::Watcher, nullptr, 4096, "Watcher");
  tTask* registrar = new tTask(30, &notice::Registrar, nullptr, 4096, "Registrar");
  tTaskHarness::Run({watcher, registrar});
  ASSERT_TRUE(WaitUntil([&] { return Waiting(watcher) && Waiting(registrar); }));
  Ready(registrar);
  ASSERT_TRUE(WaitUntil([&] { return gLogCount == 4; }));
  // The watcher saw the notice and finished its look-up before the
  // registrar went on, by then back at its own priority.
  EXPECT_EQ(Logged(), (std::vector<int>{1, 2, 3, 30}));
}

}  // namespace
