/*
 * Runs the graphics task's startup on the test thread and checks what it leaves behind: one
 * component registration and a mailbox that passes its mail on. The registration callback is
 * replaced by a recorder that writes to a global list, while the mailboxes and their registry are
 * the kernel's own. The fixture must set up the lock, registry, recorder and shared mailbox before
 * GraphicsTask runs, and undo them afterwards, since they outlive a single test.
 */
#include "graphics/graphics_service.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/stream.h"
#include "kernel/system_lock.h"

using namespace graphics;

namespace {

struct tRegistration {
  int16_t component;
  uint8_t order;
  tMailAddress address;
  std::vector<uint8_t> info;
};
// Global because the callback is a plain function and cannot carry a pointer to the fixture; SetUp
// empties it for each test.
std::vector<tRegistration> gRegistrations;

// Copies just the bytes written so far, so the record does not depend on the stream after the call
// returns.
void RecordRegistration(int16_t component, uint8_t order, tMailAddress address, tStream& info) {
  gRegistrations.push_back(
      {component, order, address,
       std::vector<uint8_t>(info.Buffer(), info.Buffer() + info.WritePosition())});
}

// On the test thread with no task running: posting a notification has
// nobody to yield to.
class GraphicsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnableSystemLock(true);
    gMailboxRegistry.Clear();
    gRegistrations.clear();
    SetComponentRegistration(&RecordRegistration);
    shared_.Assign(new tMailbox());
    init_.sharedMailbox = shared_;
  }
  // The mailbox references are dropped before the registry is cleared, and the lock is switched
  // off last.
  void TearDown() override {
    SetComponentRegistration(nullptr);
    GraphicsMailbox().Reset();
    init_.sharedMailbox.Reset();
    shared_.Reset();
    gMailboxRegistry.Clear();
    EnableSystemLock(false);
  }
  tMailboxRef shared_;
  tServiceInit init_;
};

TEST_F(GraphicsServiceTest, StartupRegistersComponentTenWithoutAnAddressOrHandler) {
  GraphicsTask(init_);
  EXPECT_EQ(init_.mailboxIndex, -1);
  EXPECT_EQ(init_.handler, nullptr);
  ASSERT_EQ(gRegistrations.size(), 1u);
  const tRegistration& r = gRegistrations[0];
  EXPECT_EQ(r.component, 10);
  EXPECT_EQ(r.order, 128);
  EXPECT_TRUE(r.address.IsEqual(kEmptyMailAddress));
  EXPECT_EQ(r.info, (std::vector<uint8_t>{2, 0, 0, 0, 0, 0}));
  // Mail to the registered address has nowhere to go.
  EXPECT_EQ(PostMail(r.address, tMessageRef(new tMessage(kGraphicsComponentId, 1)), kNoTimeout),
            kMailBadAddress);
}

TEST_F(GraphicsServiceTest, MailToTheGraphicsMailboxEndsInTheSharedMailbox) {
  GraphicsTask(init_);
  ASSERT_TRUE(GraphicsMailbox());
  const tMailAddress own = GraphicsMailbox()->Address();
  ASSERT_GE(own.index, 0);
  // The mailbox has an address of its own but delivers to the shared one, so the message must
  // raise the shared queue to 1 and leave its own at 0.
  EXPECT_TRUE(GraphicsMailbox()->DeliveryAddress().IsEqual(shared_->Address()));
  EXPECT_EQ(PostMail(own, tMessageRef(new tMessage(kGraphicsComponentId, 1)), kNoTimeout), kMailOk);
  EXPECT_EQ(shared_->QueueCount(), 1);
  EXPECT_EQ(GraphicsMailbox()->QueueCount(), 0);
}

// A null callback is allowed: startup skips the registration but still creates the mailbox.
TEST_F(GraphicsServiceTest, WithoutARegistrationBoundNothingIsRegistered) {
  SetComponentRegistration(nullptr);
  GraphicsTask(init_);
  EXPECT_TRUE(gRegistrations.empty());
  EXPECT_TRUE(GraphicsMailbox());
}

}  // namespace
