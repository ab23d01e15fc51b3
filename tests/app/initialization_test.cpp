// The Initialization task on the real kernel, with tables of its own: task
// rows become tasks, service rows run in table order before any lower task,
// and the shared mailbox's mail reaches the handler of the service addressed.
#include "app/task_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "kernel/interrupt.h"
#include "kernel/mailbox.h"
#include "kernel/service_init.h"
#include "support/task_harness.h"

using namespace app;

namespace initialization_test {
namespace {

struct tRecord {
  std::atomic<int> values[64];
  std::atomic<int> count{0};
  void Clear() {
    for (auto& v : values) v = 0;
    count = 0;
  }
  void Add(int value) {
    const int i = count.fetch_add(1);
    if (i < 64) values[i] = value;
  }
  std::vector<int> Values() const {
    std::vector<int> out;
    for (int i = 0; i < count.load() && i < 64; ++i) out.push_back(values[i].load());
    return out;
  }
};

tRecord gStarts;   // start-up routines and the task, in the order they ran
tRecord gHandled;  // handler * 1000 + code * 10, then the message's index
std::atomic<bool> gTaskDone{false};
std::atomic<int32_t> gPostResults[5];

tMailboxRef gOwnA, gOwnB, gOwnC;
tMailAddress gShared;

void HandlerA(tMessageRef& m) {
  gHandled.Add(1000 + m->code);
  gHandled.Add(m->mailboxIndex);
}
void HandlerB(tMessageRef& m) {
  gHandled.Add(2000 + m->code);
  gHandled.Add(m->mailboxIndex);
}

void StartA(tServiceInit& init) {
  gStarts.Add(1);
  gShared = init.sharedMailbox->Address();
  AttachServiceMailbox(init, gOwnA, &HandlerA);
}
void StartB(tServiceInit& init) {
  gStarts.Add(2);
  AttachServiceMailbox(init, gOwnB, &HandlerB);
}
// Forwards its mailbox but hands back no handler.
void StartC(tServiceInit& init) {
  gStarts.Add(3);
  AttachServiceMailbox(init, gOwnC, &HandlerB);
  init.mailboxIndex = -1;
}

void Post(int slot, tMailAddress to, int16_t code) {
  gPostResults[slot] = PostMail(to, tMessageRef(new tMessage(40, code)), kNoTimeout);
}

void MailingTask() {
  gStarts.Add(10);
  Post(0, gOwnA->Address(), 1);
  Post(1, gOwnB->Address(), 2);
  Post(2, gShared, 3);           // the shared mailbox's own index has no handler
  Post(3, gOwnC->Address(), 4);  // nor has C's
  Post(4, gOwnA->Address(), 5);
  gStarts.Add(11);
  gTaskDone = true;
}

alignas(4) uint8_t gTaskStack[2048];

const tTaskRow kServiceTable[] = {
    {200, nullptr, &StartA, nullptr, 0, "A"},
    {10, &MailingTask, nullptr, gTaskStack, sizeof gTaskStack, "Mailer"},
    {150, nullptr, &StartB, nullptr, 0, "B"},
    {150, nullptr, &StartC, nullptr, 0, "C"},
};
void QuietTask() {
  gStarts.Add(20);
  gTaskDone = true;
}

alignas(4) uint8_t gQuietStack[2048];

const tTaskRow kTaskOnlyTable[] = {
    {10, &QuietTask, nullptr, gQuietStack, sizeof gQuietStack, "Quiet"},
    {20, &QuietTask, nullptr, gTaskStack, sizeof gTaskStack, "Quiet 2"},
};

const tTaskRow* gRows = nullptr;
int16_t gRowCount = 0;
void TestInitialization() {
  RunInitialization(gRows, gRowCount);
}

class InitializationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gStarts.Clear();
    gHandled.Clear();
    gTaskDone = false;
    for (auto& r : gPostResults) r = -1;
    ClearServiceHandlers();
    harness_ = std::make_unique<tTaskHarness>();
  }
  void TearDown() override {
    harness_.reset();
    gOwnA.Reset();
    gOwnB.Reset();
    gOwnC.Reset();
    ClearServiceHandlers();
  }

  tTask* StartInitialization(const tTaskRow* rows, int16_t count) {
    gRows = rows;
    gRowCount = count;
    tTask* initialization = new tTask(kInitializationPriority, &TestInitialization, nullptr,
                                      kInitializationStackBytes, "Initialization");
    harness_->Start(initialization);
    return initialization;
  }

  std::unique_ptr<tTaskHarness> harness_;
};

TEST_F(InitializationTest, ServicesStartInTableOrderAndMailReachesOnlyTheAddressedHandler) {
  tTask* initialization = StartInitialization(kServiceTable, 4);
  ASSERT_TRUE(WaitUntil([] { return gTaskDone.load(); }));
  // Every start-up routine ran before the lower task did.
  EXPECT_EQ(gStarts.Values(), (std::vector<int>{1, 2, 3, 10, 11}));
  for (const auto& r : gPostResults) EXPECT_EQ(r.load(), kMailOk);

  const int a = gOwnA->Address().index;
  const int b = gOwnB->Address().index;
  // The Initialization task outranks the mailer: each message was handled
  // before the next was posted.
  EXPECT_EQ(gHandled.Values(), (std::vector<int>{1001, a, 2002, b, 1005, a}));
  EXPECT_EQ(gServiceHandlers[a], &HandlerA);
  EXPECT_EQ(gServiceHandlers[b], &HandlerB);
  EXPECT_EQ(gServiceHandlers[gOwnC->Address().index], nullptr);
  EXPECT_EQ(gServiceHandlers[gShared.index], nullptr);
  // All three forward to the shared mailbox, where the Initialization task
  // waits; nothing is left queued.
  EXPECT_TRUE(gOwnC->DeliveryAddress().IsEqual(gShared));
  EXPECT_EQ(gMailboxRegistry.GetQueueLength(gShared), 0);
  EXPECT_EQ(tTaskHarness::StateOf(initialization), tTaskState::kWaiting);
}

TEST_F(InitializationTest, WithoutServiceRowsTheTaskEndsOnceItsTasksAreStarted) {
  tTask* initialization = StartInitialization(kTaskOnlyTable, 2);
  ASSERT_TRUE(WaitUntil([] { return gStarts.count.load() == 2; }));
  EXPECT_EQ(tTaskHarness::StateOf(initialization), tTaskState::kEnded);
  EXPECT_EQ(gMailboxRegistry.RegisteredCount(), 0);
}

}  // namespace

}  // namespace initialization_test
