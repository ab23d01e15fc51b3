// Posting, waiting, requests and time-outs between real tasks on the kernel.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "kernel/debug_trace.h"
#include "kernel/interrupt.h"
#include "kernel/mailbox.h"
#include "kernel/task.h"
#include "platform/clock.h"
#include "support/task_harness.h"

using namespace kernel;

namespace {

// What the task bodies see, for the test thread to check.
struct tScene {
  // Borrowed from the fixture. Box 0 takes the mail or requests under test, box 1 the client's
  // replies, and box 2 the signal that lets the slow service answer.
  tMailbox* box[3] = {};
  std::atomic<int> log[32];
  std::atomic<int> logCount{0};
  // What each entry means depends on the task body that stores it. Clear sets them to -1, so a
  // test can wait for an entry to change.
  std::atomic<int32_t> result[6];
  std::atomic<uint32_t> elapsedMs{0};
  std::atomic<int32_t> waitMs{0};
  std::atomic<bool> clientDone{false};
  std::atomic<bool> serviceDone{false};

  void Clear() {
    for (auto& b : box) b = nullptr;
    for (auto& l : log) l = 0;
    logCount = 0;
    for (auto& r : result) r = -1;
    elapsedMs = 0;
    waitMs = 0;
    clientDone = false;
    serviceDone = false;
  }
  // The fetch_add reserves an index before the value is written, so two tasks never write the same
  // entry. Entries past the 32nd are counted but dropped, and Logged stops at 32 for that reason.
  void Log(int value) {
    const int i = logCount.fetch_add(1);
    if (i < 32) log[i] = value;
  }
  std::vector<int> Logged() const {
    std::vector<int> out;
    for (int i = 0; i < logCount.load() && i < 32; ++i) out.push_back(log[i].load());
    return out;
  }
};
tScene gScene;

// Kernel ticks so far: bound to the tick's 100 ms EventGenerator duty, which
// runs in the same bracket right after each mail time-out scan.
std::atomic<int> gTicks{0};
void CountTick() {
  ++gTicks;
}

tMessage* NewMessage(int32_t component, int16_t code) {
  return new tMessage(component, code);
}

// Gives each test a fresh scene, a kernel harness and three mailboxes. The task bodies are plain
// functions without access to the fixture, so they reach the mailboxes and leave their results
// through gScene, and the test thread polls that or the task states.
class MailboxTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gScene.Clear();
    gTicks = 0;
    ResetDebugTrace();
    harness_ = std::make_unique<tTaskHarness>();
    // b is a reference into the scene's array, so assigning to it is what makes the mailbox
    // visible to the task bodies.
    for (auto& b : gScene.box) {
      boxes_.push_back(std::make_unique<tMailbox>());
      b = boxes_.back().get();
    }
  }
  void TearDown() override {
    harness_.reset();  // the kernel stops before the mailboxes go
    boxes_.clear();
  }

  void StartTick() {
    // The hook is set before the tick starts, so gTicks counts from the first tick on.
    gTickHooks.eventGeneratorTick = &CountTick;
    harness_->StartTick();
  }

  std::vector<std::unique_ptr<tMailbox>> boxes_;
  std::unique_ptr<tTaskHarness> harness_;
};

// ------------------------------------------------------------ post + wake --

void WaiterBody() {
  gScene.Log(10);
  gScene.result[0] = gScene.box[0]->Wait(kNoTimeout);
  tMessageRef m;
  gScene.box[0]->Take(m);
  gScene.result[1] = m ? m->code : -1;
  gScene.Log(2);
}

// Logs 1 before the post and 3 after it. Where the waiter's 2 falls shows whether the post gave
// way to the waiter or returned first.
void PosterBody() {
  gScene.Log(1);
  gScene.result[2] = PostMail(gScene.box[0]->Address(), tMessageRef(NewMessage(3, 77)), kNoTimeout);
  gScene.Log(3);
}

TEST_F(MailboxTaskTest, APostWakesTheWaiterAndOnlyAHigherOneRunsAtOnce) {
  struct tCase {
    uint8_t waiterPriority;
    std::vector<int> order;
  };
  // The poster runs at 50.
  const tCase cases[] = {{100, {10, 1, 2, 3}}, {50, {10, 1, 3, 2}}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.waiterPriority));
    // Each case needs its own kernel and an empty log. The first pass replaces what gtest has
    // already set up.
    TearDown();
    SetUp();
    harness_->Start();
    tTask* waiter = new tTask(c.waiterPriority, &WaiterBody, nullptr, 4096, "Waiter");
    tTaskHarness::Run({waiter});
    // Without this the poster could run first, and the waiter would find mail instead of being
    // woken by it.
    ASSERT_TRUE(WaitUntil([&] { return tTaskHarness::StateOf(waiter) == tTaskState::kWaiting; }));
    tTask* poster = new tTask(50, &PosterBody, nullptr, 4096, "Poster");
    tTaskHarness::Run({poster});
    ASSERT_TRUE(WaitUntil([&] {
      return tTaskHarness::StateOf(waiter) == tTaskState::kEnded &&
             tTaskHarness::StateOf(poster) == tTaskState::kEnded;
    }));
    EXPECT_EQ(gScene.Logged(), c.order);
    EXPECT_EQ(gScene.result[0].load(), kMailOk);
    EXPECT_EQ(gScene.result[1].load(), 77);
    EXPECT_EQ(gScene.result[2].load(), kMailOk);
  }
}

TEST_F(MailboxTaskTest, APostFromInsideTheInterruptBracketWakesTheWaiterWhenTheBracketEnds) {
  harness_->Start();
  tTask* waiter = new tTask(100, &WaiterBody, nullptr, 4096, "Waiter");
  tTaskHarness::Run({waiter});
  ASSERT_TRUE(WaitUntil([&] { return tTaskHarness::StateOf(waiter) == tTaskState::kWaiting; }));
  tMessageRef message(NewMessage(3, 55));
  int32_t posted = -1;
  tTaskState stateInBracket = tTaskState::kNew;
  {
    tInterruptGuard bracket;
    posted = PostMail(gScene.box[0]->Address(), message, kNoTimeout);
    // Read before the bracket closes, while the waiter has been made ready but cannot have run
    // yet.
    stateInBracket = waiter->State();
  }
  EXPECT_EQ(posted, kMailOk);
  // Nothing switches inside the bracket.
  EXPECT_EQ(stateInBracket, tTaskState::kReady);
  ASSERT_TRUE(WaitUntil([&] { return tTaskHarness::StateOf(waiter) == tTaskState::kEnded; }));
  EXPECT_EQ(gScene.result[1].load(), 55);
}

// A serial port's thread goes on delivering mail until the ports close,
// after the kernel's tasks are gone: the mailbox's waiter must not be woken,
// or its freed block would sit on the next kernel's ready list.
TEST_F(MailboxTaskTest, MailAfterTheKernelIsTakenDownWakesNoTask) {
  harness_->Start();
  tTask* waiter = new tTask(100, &WaiterBody, nullptr, 4096, "Waiter");
  tTaskHarness::Run({waiter});
  ASSERT_TRUE(WaitUntil([&] { return tTaskHarness::StateOf(waiter) == tTaskState::kWaiting; }));
  // The waiter's task block is gone after this, so the rest of the test looks only at the mailbox
  // and the ready count.
  ShutdownKernelForTest();
  int32_t posted = -1;
  int16_t ready = -1;
  {
    tInterruptGuard bracket;
    posted = PostMail(gScene.box[0]->Address(), tMessageRef(NewMessage(3, 56)), kNoTimeout);
    ready = ReadyTaskCount();
  }
  EXPECT_EQ(posted, kMailOk);
  EXPECT_EQ(ready, 0);
  // The post itself still works: the message stays queued with no task to take it.
  EXPECT_EQ(gScene.box[0]->QueueCount(), 1);
}

// -------------------------------------------------------------- time-outs --

void TimedWaiterBody() {
  // Taken before the wait begins, so the difference covers every tick that passed during it.
  const int before = gTicks;
  gScene.result[0] = gScene.box[0]->Wait(gScene.waitMs);
  gScene.result[5] = gTicks - before;
  // Read before the Take, to show whether the wait left anything in the queue.
  gScene.result[1] = gScene.box[0]->QueueCount();
  tMessageRef m;
  gScene.box[0]->Take(m);
  gScene.result[2] = m ? m->code : -1;
  gScene.clientDone = true;
}

TEST_F(MailboxTaskTest, AWaitWithNoMailEndsWithTheTimeOutStatus) {
  harness_->Start();
  StartTick();
  gScene.waitMs = 250;  // two ticks
  tTask* waiter = new tTask(100, &TimedWaiterBody, nullptr, 4096, "Waiter");
  tTaskHarness::Run({waiter});
  ASSERT_TRUE(WaitUntil([] { return gScene.clientDone.load(); }));
  EXPECT_EQ(gScene.result[0].load(), kMailTimeout);
  // At least two, not exactly two: more ticks may pass before the woken task reads the counter.
  EXPECT_GE(gScene.result[5].load(), 2);
  EXPECT_EQ(PeekDebugTraceLines(), (std::vector<std::string>{"Timeout waiting for mail 0",
                                                             "Timeout waiting for mail (Waiter)"}));
  // The status message that ended the wait was taken off the queue.
  EXPECT_EQ(gScene.result[1].load(), 0);
  EXPECT_EQ(gScene.result[2].load(), -1);
  EXPECT_EQ(gMailboxRegistry.TimeoutListCount(), 0);
}

TEST_F(MailboxTaskTest, MailBeforeTheTimeOutEndsTheCountDown) {
  harness_->Start();
  StartTick();
  gScene.waitMs = 500;
  tTask* waiter = new tTask(100, &TimedWaiterBody, nullptr, 4096, "Waiter");
  tTaskHarness::Run({waiter});
  ASSERT_TRUE(WaitUntil([&] { return tTaskHarness::StateOf(waiter) == tTaskState::kWaiting; }));
  int16_t listedBefore = -1;
  {
    tInterruptGuard bracket;
    // The bracket keeps the tick and the tasks from changing the list while it is read.
    listedBefore = gMailboxRegistry.TimeoutListCount();
  }
  EXPECT_EQ(listedBefore, 1);
  tMessageRef message(NewMessage(3, 44));
  int32_t posted = -1;
  int16_t listed = -1;
  {
    tInterruptGuard bracket;
    posted = PostMail(gScene.box[0]->Address(), message, kNoTimeout);
    // Read in the same bracket as the post, before the waiter can run. A count of 0 therefore
    // shows that the post took the entry off the list, not the woken task.
    listed = gMailboxRegistry.TimeoutListCount();
  }
  ASSERT_EQ(posted, kMailOk);
  EXPECT_EQ(listed, 0);
  ASSERT_TRUE(WaitUntil([] { return gScene.clientDone.load(); }));
  EXPECT_EQ(gScene.result[0].load(), kMailOk);
  EXPECT_EQ(gScene.result[2].load(), 44);
  // Well past the old time-out no status message turns up.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_EQ(gScene.box[0]->QueueCount(), 0);
}

// --------------------------------------------------------------- requests --

constexpr int32_t kComponent = 7;
constexpr int16_t kReplyCode = 20;

// Answers every request with kReplyCode.
void ServiceBody() {
  tMailbox* own = gScene.box[0];
  tMessageRef m;
  for (;;) {
    // A failed wait or an empty queue just goes round again, so the code below always has a
    // message.
    if (own->Wait(kNoTimeout) != kMailOk || own->Take(m) != kMailOk) continue;
    // Logs the request's offset from the first request code: the client's kFirstRequestCode + 5
    // appears as 105.
    gScene.Log(100 + m->code - kFirstRequestCode);
    tMessageRef reply(NewMessage(m->componentId, kReplyCode));
    gScene.result[3] = PostMail(m->replyTo, reply, kNoTimeout);
    // Lets go of the request now; otherwise the service would hold it through its next wait.
    m.Reset();
  }
}

// For a request, PostMail returns only when the reply is there or the time has run out, so the
// Take that follows needs no wait of its own. The reply-to address has to be set before the post,
// or the post is refused.
void ClientBody() {
  tMailbox* replies = gScene.box[1];
  tMessageRef request(NewMessage(kComponent, kFirstRequestCode + 5));
  request->replyTo = replies->Address();
  const uint32_t start = platform::TickCount();
  gScene.result[0] = PostMail(gScene.box[0]->Address(), request, 5000);
  gScene.elapsedMs = platform::TickCount() - start;
  tMessageRef reply;
  gScene.result[1] = replies->Take(reply);
  gScene.result[2] = reply && reply->componentId == kComponent ? reply->code : -1;
  gScene.clientDone = true;
}

TEST_F(MailboxTaskTest, ARequestWaitsForItsReplyWhicheverSideRunsHigher) {
  // Against the service's 100, a client at 50 is overtaken during its post, and the reply can be
  // there before it starts to wait. A client at 120 blocks first and is woken from inside the
  // service's own post.
  for (uint8_t clientPriority : {50, 120}) {
    SCOPED_TRACE(static_cast<int>(clientPriority));
    TearDown();
    SetUp();
    harness_->Start();
    StartTick();
    tTask* service = new tTask(100, &ServiceBody, nullptr, 4096, "Service");
    tTaskHarness::Run({service});
    ASSERT_TRUE(WaitUntil([&] { return tTaskHarness::StateOf(service) == tTaskState::kWaiting; }));
    tTask* client = new tTask(clientPriority, &ClientBody, nullptr, 4096, "Client");
    tTaskHarness::Run({client});
    // The service stores its post's result once the client it woke is done.
    ASSERT_TRUE(WaitUntil([] { return gScene.clientDone.load() && gScene.result[3] != -1; }));
    EXPECT_EQ(gScene.result[0].load(), kMailOk);
    EXPECT_EQ(gScene.result[1].load(), kMailOk);
    EXPECT_EQ(gScene.result[2].load(), kReplyCode);
    EXPECT_EQ(gScene.result[3].load(), kMailOk);
    // A single entry: the request reached the service exactly once.
    EXPECT_EQ(gScene.Logged(), std::vector<int>{105});
    // Answered at once, long before the time-out.
    EXPECT_LT(gScene.elapsedMs.load(), 4000u);
  }
}

// Takes the request, answers only when the client lets it, to the reply-to
// address the request carried.
void SlowServiceBody() {
  // This reference keeps the request, and with it the original reply-to address, until after the
  // client has given up and reset its mailbox.
  tMessageRef request;
  gScene.box[0]->Wait(kNoTimeout);
  gScene.box[0]->Take(request);
  gScene.box[2]->Wait(kNoTimeout);
  tMessageRef reply(NewMessage(kComponent, kReplyCode));
  gScene.result[3] = PostMail(request->replyTo, reply, kNoTimeout);
  gScene.serviceDone = true;
}

void TimingOutClientBody() {
  tMailbox* replies = gScene.box[1];
  tMessageRef request(NewMessage(kComponent, kFirstRequestCode + 1));
  request->replyTo = replies->Address();
  const int before = gTicks;
  gScene.result[0] = PostMail(gScene.box[0]->Address(), request, 300);
  gScene.result[5] = gTicks - before;
  // Zero here means that the message which ended the wait did not stay behind for the client's
  // next Take.
  gScene.result[1] = replies->QueueCount();
  // What a client does after a failed request: the reply mailbox gets a new
  // address, so that a late reply is refused.
  replies->Reset();
  // The service at 100 outranks this client at 50, so it wakes and sends its late reply before
  // this post returns. The count on the next line is therefore read after that reply was refused.
  PostMail(gScene.box[2]->Address(), tMessageRef(NewMessage(kComponent, 1)), kNoTimeout);
  gScene.result[2] = replies->QueueCount();
  gScene.clientDone = true;
}

TEST_F(MailboxTaskTest, ARequestTimesOutAfterItsWaitAndTheLateReplyIsRefused) {
  harness_->Start();
  StartTick();
  tTask* service = new tTask(100, &SlowServiceBody, nullptr, 4096, "Service");
  tTask* client = new tTask(50, &TimingOutClientBody, nullptr, 4096, "Client");
  tTaskHarness::Run({service, client});
  // Both flags are needed, because the results checked below come from both tasks.
  ASSERT_TRUE(WaitUntil([] { return gScene.clientDone.load() && gScene.serviceDone.load(); }));
  EXPECT_EQ(gScene.result[0].load(), kMailTimeout);
  // 300 ms are three kernel ticks, counted from the wait's start.
  EXPECT_GE(gScene.result[5].load(), 3);
  EXPECT_EQ(gScene.result[1].load(), 0);
  EXPECT_EQ(gScene.result[3].load(), kMailBadAddress);
  EXPECT_EQ(gScene.result[2].load(), 0);
}

}  // namespace
