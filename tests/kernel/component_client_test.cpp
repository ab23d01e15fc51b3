// The request protocol between two real tasks: a service registered in the
// component registry and a client task above it. The test thread drives the
// kernel ticks that count the waits down, so every time-out falls on a known
// tick.
#include "kernel/component_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "kernel/component_registry.h"
#include "kernel/debug_trace.h"
#include "kernel/event_flags.h"
#include "platform/thread.h"
#include "support/task_harness.h"

using namespace kernel;

namespace component_client_test {
namespace {

constexpr int32_t kServiceId = 30;
enum : int16_t {
  kAnswer = 10001,     // answered at once with kAnswerReply
  kSilent = 10002,     // never answered
  kWrongCode = 10003,  // answered with code 99
  kWrongId = 10004,    // answered under another component id
  kDeferred = 10005,   // answered once the test lets the service go on
};
constexpr int16_t kAnswerReply = 1;

class tTestRequest : public tMessage {
 public:
  tTestRequest(int16_t code, int32_t value) : tMessage(kServiceId, code), value(value) {}
  int32_t value;
};
class tTestReply : public tMessage {
 public:
  tTestReply(int32_t componentId, int16_t code, int32_t value)
      : tMessage(componentId, code), value(value) {}
  int32_t value;
};

// Written by the tasks, read by the test.
// An entry is written before the count that shows it, in a region no park
// breaks into (a task parked between taking a place and filling it showed
// the test an entry not yet written).
struct tLog {
  static constexpr int kCapacity = 64;
  std::atomic<int> count{0};
  std::atomic<int> entries[kCapacity] = {};
  std::atomic<bool> writing{false};  // host threads write too
  void Add(int v) {
    platform::NoParkRegion region;
    while (writing.exchange(true)) {
    }
    const int i = count.load();
    if (i < kCapacity) entries[i].store(v);
    count.store(i + 1);
    writing.store(false);
  }
  std::vector<int> From(int first) const {
    std::vector<int> out;
    for (int i = first, n = count.load(); i < n && i < kCapacity; ++i) out.push_back(entries[i].load());
    return out;
  }
};

namespace service {
tMailbox* box;
tEventFlags* go;
std::atomic<int32_t> lateReplyResult{-1};

int32_t Reply(const tMessageRef& request, int32_t componentId, int16_t code, int32_t value) {
  return PostMail(request->replyTo, tMessageRef(new tTestReply(componentId, code, value)),
                  kNoTimeout);
}

void Task() {
  gComponentRegistry->Register(kServiceId, kDefaultComponentOrder, box->Address(),
                               tComponentInfo());
  tMessageRef m;
  for (;;) {
    if (box->Wait(kNoTimeout) != kMailOk || box->Take(m) != kMailOk) continue;
    const int32_t value = static_cast<tTestRequest*>(m.Get())->value;
    switch (m->code) {
      case kAnswer:
        Reply(m, kServiceId, kAnswerReply, value + 1);
        break;
      case kWrongCode:
        Reply(m, kServiceId, 99, value + 1);
        break;
      case kWrongId:
        Reply(m, kServiceId + 1, kAnswerReply, value + 1);
        break;
      case kDeferred:
        go->Wait();
        lateReplyResult = Reply(m, kServiceId, kAnswerReply, value + 1);
        break;
      default:
        break;  // kSilent
    }
    m.Reset();
  }
}
}  // namespace service

namespace client {
tLog log;

// Logs the result, the reply's code and value (or -1), and whether the
// reply-to address changed.
void Ask(tComponentClient& c, int16_t code, int32_t value, int32_t timeoutMs) {
  const tMailAddress before = c.ReplyTo();
  tMessageRef reply;
  const int32_t result =
      c.Request(tMessageRef(new tTestRequest(code, value)), kAnswerReply, reply, timeoutMs);
  log.Add(result);
  log.Add(reply ? reply->code : -1);
  log.Add(reply ? static_cast<tTestReply*>(reply.Get())->value : -1);
  log.Add(c.ReplyTo().IsDifferent(before) ? 1 : 0);
}

void Task() {
  tComponentClient c(kServiceId);
  log.Add(c.GetServerAddress().IsEqual(service::box->Address()) ? 1 : 0);
  Ask(c, kAnswer, 41, 12000);
  Ask(c, kWrongCode, 10, 12000);
  Ask(c, kWrongId, 20, 12000);
  Ask(c, kAnswer, 30, 12000);  // from the new reply-to address
  Ask(c, kSilent, 0, 12000);
  Ask(c, kDeferred, 50, 500);
  Ask(c, kDeferred, 60, kNoTimeout);
  // The late answer to the request that timed out reached nobody.
  log.Add(gMailboxRegistry.GetQueueLength(c.ReplyTo()));

  tComponentClient unregistered(kPageManagerId);
  log.Add(unregistered.GetServerAddress().IsEqual(kEmptyMailAddress) ? 1 : 0);
  Ask(unregistered, kAnswer, 70, 12000);
  for (;;) {
    EnterSystemLock();
    BlockCurrentTask(tWaitReason::kEventFlags);
  }
}
}  // namespace client

class ComponentClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heapBefore_ = GetHeapBytesInUse();
    client::log.count = 0;
    service::lateReplyResult = -1;
    ResetDebugTrace();
    kernel_.emplace();
    gTickHooks.mailTimeoutScan = &ScanMailTimeouts;  // ticks come from the test
    gComponentRegistry.Build();
    service::box = new tMailbox();
    service::go = new tEventFlags(1);
    kernel_->Start();
  }
  void TearDown() override {
    kernel_.reset();
    delete service::box;
    delete service::go;
    gComponentRegistry.Destroy();
    // Nothing the tasks made outlives them.
    EXPECT_EQ(GetHeapBytesInUse(), heapBefore_);
    ResetDebugTrace();
  }

  static tTaskState StateOf(tTask* t) { return tTaskHarness::StateOf(t); }
  static void KernelTicks(int n) {
    for (int i = 0; i < n; ++i) {
      tInterruptGuard bracket;
      KernelTick();
    }
  }
  static void LetTheServiceGo() {
    tInterruptGuard bracket;
    service::go->Set(1);
  }
  static bool ServiceWaitsFor(tTask* t, tWaitReason reason) {
    tInterruptGuard bracket;
    return t->State() == tTaskState::kWaiting && t->WaitReason() == reason;
  }

  std::optional<tTaskHarness> kernel_;
  uint32_t heapBefore_ = 0;
};

TEST_F(ComponentClientTest, RequestsRepliesTimeOutsAndWrongRepliesBetweenTwoTasks) {
  using client::log;
  tTask* svc = new tTask(50, &service::Task, nullptr, 4096, "Service");
  tTask* cli = new tTask(60, &client::Task, nullptr, 4096, "Client");
  tTaskHarness::Run({svc});
  ASSERT_TRUE(WaitUntil([&] { return StateOf(svc) == tTaskState::kWaiting; }));
  tTaskHarness::Run({cli});

  // Answered, wrong code, wrong id, answered again; then the silent request
  // waits for its time-out.
  ASSERT_TRUE(WaitUntil([&] {
    return log.count == 17 && ServiceWaitsFor(svc, tWaitReason::kMailbox) &&
           StateOf(cli) == tTaskState::kWaiting;
  }));
  EXPECT_EQ(log.From(0), (std::vector<int>{1,                       // server address
                                           0, kAnswerReply, 42, 0,  // same reply-to kept
                                           kWrongReply, 99, 11, 1,  // wrong code, handed over
                                           kWrongReply, kAnswerReply, 21, 1,  // wrong id
                                           0, kAnswerReply, 31, 0}));

  // 12000 ms are 120 kernel ticks.
  KernelTicks(119);
  EXPECT_EQ(StateOf(cli), tTaskState::kWaiting);
  EXPECT_EQ(log.count, 17);
  KernelTicks(1);
  ASSERT_TRUE(WaitUntil([&] { return log.count == 21; }));
  EXPECT_EQ(log.From(17), (std::vector<int>{kMailTimeout, -1, -1, 1}));
  const std::vector<std::string> trace = PeekDebugTraceLines();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "Timeout waiting for mail (Client)"),
            trace.end());

  // The deferred request times out after 5 ticks while the service holds it;
  // its late reply goes to the stale reply-to address and is refused.
  ASSERT_TRUE(WaitUntil([&] { return ServiceWaitsFor(svc, tWaitReason::kEventFlags); }));
  KernelTicks(4);
  EXPECT_EQ(log.count, 21);
  KernelTicks(1);
  ASSERT_TRUE(WaitUntil([&] { return log.count == 25; }));
  EXPECT_EQ(log.From(21), (std::vector<int>{kMailTimeout, -1, -1, 1}));
  LetTheServiceGo();
  ASSERT_TRUE(WaitUntil([&] { return service::lateReplyResult != -1; }));
  EXPECT_EQ(service::lateReplyResult, kMailBadAddress);

  // Without a time-out the client waits as long as it takes.
  ASSERT_TRUE(WaitUntil([&] { return ServiceWaitsFor(svc, tWaitReason::kEventFlags); }));
  KernelTicks(300);
  EXPECT_EQ(StateOf(cli), tTaskState::kWaiting);
  EXPECT_EQ(log.count, 25);
  LetTheServiceGo();
  ASSERT_TRUE(WaitUntil([&] { return log.count == 35; }));
  EXPECT_EQ(log.From(25), (std::vector<int>{0, kAnswerReply, 61, 0,  // the answer, not the late one
                                            0,                       // nothing else queued
                                            1,                       // unregistered: empty address
                                            kMailBadAddress, -1, -1, 1}));
  // The service was preempted by the reply it posted; it finishes with the
  // request before the kernel goes down.
  ASSERT_TRUE(WaitUntil([&] { return ServiceWaitsFor(svc, tWaitReason::kMailbox); }));
}

}  // namespace

}  // namespace component_client_test
