// The mailbox registry, addresses, queues, forwarding and the post results,
// on the test thread with no task running (a notification's post then has
// nobody to yield to).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/debug_trace.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"

using namespace kernel;

namespace {

// Exercises the mailbox registry on the test thread alone, with no kernel started. The registry is
// one global object, so the fixture empties it before and after each test, which is what lets a
// test predict slots and registration numbers from zero. Mailboxes register when they are made and
// unregister when destroyed; the fixture owns them and hands out plain pointers. The tests then
// post to addresses, current or stale, and compare the result codes, queue lengths and trace
// lines.
class MailboxRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnableSystemLock(true);
    gMailboxRegistry.Clear();
    ResetDebugTrace();
  }
  // Destroying a mailbox unregisters it, so the boxes go first, while the registry still knows
  // them and the system lock is still enabled.
  void TearDown() override {
    boxes_.clear();
    gMailboxRegistry.Clear();
    EnableSystemLock(false);
  }

  // The pointer is borrowed: it is good until DeleteBox or TearDown. The boxes are held through
  // unique_ptr, so growth of the vector never moves a mailbox.
  tMailbox* NewBox() {
    boxes_.push_back(std::make_unique<tMailbox>());
    return boxes_.back().get();
  }
  // The erase invalidates the iterator, hence the immediate return. A pointer that is not in the
  // list is ignored, and a deleted one must not be used again.
  void DeleteBox(tMailbox* box) {
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
      if (it->get() == box) {
        boxes_.erase(it);
        return;
      }
    }
  }
  // Fills slots 0..n-1 (on a fresh registry).
  std::vector<tMailbox*> Fill(int n) {
    std::vector<tMailbox*> out;
    for (int i = 0; i < n; ++i) out.push_back(NewBox());
    return out;
  }

  std::vector<std::unique_ptr<tMailbox>> boxes_;
};

tMessageRef Message(int32_t component, int16_t code) {
  return tMessageRef(new tMessage(component, code));
}

// Posts a fresh message of which the caller keeps no reference; tests that look at the message
// after the post build their own and call PostMail.
int32_t Post(tMailAddress to, int32_t component = 5, int16_t code = 1) {
  return PostMail(to, Message(component, code), kNoTimeout);
}

bool Same(tMailAddress a, tMailAddress b) {
  return a.IsEqual(b);
}

TEST_F(MailboxRegistryTest, AddressesAreSlotAndRegistrationNumber) {
  tMailbox* a = NewBox();
  tMailbox* b = NewBox();
  tMailbox* c = NewBox();
  // Slot and registration number both start at 0 on a cleared registry, so they stay equal as long
  // as registrations simply fill the slots in order.
  EXPECT_TRUE(Same(a->Address(), {0, 0}));
  EXPECT_TRUE(Same(b->Address(), {1, 1}));
  EXPECT_TRUE(Same(c->Address(), {2, 2}));
  EXPECT_TRUE(Same(b->DeliveryAddress(), b->Address()));

  const tMailAddress old = b->Address();
  DeleteBox(b);
  // Deleting b lowers the current count from 3 to 2, while the peak keeps the highest value
  // reached.
  EXPECT_EQ(gMailboxRegistry.RegisteredCount(), 2);
  EXPECT_EQ(gMailboxRegistry.PeakCount(), 3);
  // The next registration takes the slot after the last one taken.
  EXPECT_TRUE(Same(NewBox()->Address(), {3, 3}));
  // Slot 1 stayed empty: its old address is refused.
  EXPECT_EQ(Post(old), kMailBadAddress);
  EXPECT_EQ(gMailboxRegistry.GetQueueLength(old), 0);
}

TEST_F(MailboxRegistryTest, RegistrationAfterTheLastSlotWrapsToTheLowestFreeOne) {
  std::vector<tMailbox*> boxes = Fill(99);  // slots 0..98
  DeleteBox(boxes[2]);
  DeleteBox(boxes[40]);
  // The search goes on from the last slot taken, 98, so 99 comes before the holes at 2 and 40.
  // Only then does it wrap, taking 2 and next 40, and with no hole left NextFreeSlot gives -1.
  EXPECT_EQ(NewBox()->Address().index, 99);
  EXPECT_EQ(gMailboxRegistry.NextFreeSlot(), 2);
  EXPECT_EQ(NewBox()->Address().index, 2);
  EXPECT_EQ(NewBox()->Address().index, 40);
  EXPECT_EQ(gMailboxRegistry.NextFreeSlot(), -1);
}

TEST_F(MailboxRegistryTest, TheHundredAndFirstMailboxStaysUnregisteredAndTakesNoMail) {
  std::vector<tMailbox*> boxes = Fill(100);
  EXPECT_TRUE(PeekDebugTraceLines().empty());
  tMailbox* extra = NewBox();
  EXPECT_TRUE(Same(extra->Address(), kEmptyMailAddress));
  EXPECT_EQ(PeekDebugTraceLines(), std::vector<std::string>{"Mailbox registry full!"});
  // The count covers mailboxes that exist, not slots in use: the one without a slot still makes it
  // 101, and its destruction brings it back to 100.
  EXPECT_EQ(gMailboxRegistry.RegisteredCount(), 101);
  EXPECT_EQ(gMailboxRegistry.PeakCount(), 101);
  EXPECT_EQ(Post(extra->Address()), kMailBadAddress);
  // Nothing can ever arrive there, so a wait would never end: it is refused.
  EXPECT_EQ(extra->Wait(kNoTimeout), kMailBadAddress);
  EXPECT_EQ(extra->Wait(12000), kMailBadAddress);
  // The refusal comes before any waiting starts, so even the wait of 12000 leaves no entry in the
  // time-out list.
  EXPECT_EQ(gMailboxRegistry.TimeoutListCount(), 0);

  // Unregistering it leaves the slots alone.
  DeleteBox(extra);
  EXPECT_EQ(gMailboxRegistry.RegisteredCount(), 100);
  EXPECT_EQ(gMailboxRegistry.NextFreeSlot(), -1);
  // Only the end of a registered mailbox opens a slot, here number 7.
  DeleteBox(boxes[7]);
  EXPECT_EQ(gMailboxRegistry.NextFreeSlot(), 7);
}

TEST_F(MailboxRegistryTest, AnAddressFromAnEarlierMailboxInAReusedSlotIsRefused) {
  std::vector<tMailbox*> boxes = Fill(100);
  const tMailAddress old = boxes[5]->Address();
  // With all 100 slots taken, this leaves 5 as the single free one, so the next mailbox has to
  // reuse it.
  DeleteBox(boxes[5]);
  tMailbox* reuser = NewBox();
  ASSERT_EQ(reuser->Address().index, 5);
  ASSERT_NE(reuser->Address().sequence, old.sequence);
  // A late reply to the old address must not land in the new mailbox, nor in
  // the mailbox the new one forwards to.
  reuser->ForwardTo(boxes[9]->Address());
  EXPECT_EQ(Post(old), kMailBadAddress);
  EXPECT_EQ(gMailboxRegistry.GetQueueLength(old), 0);
  EXPECT_EQ(reuser->QueueCount(), 0);
  EXPECT_EQ(boxes[9]->QueueCount(), 0);
  EXPECT_EQ(Post(reuser->Address()), kMailOk);
  EXPECT_EQ(boxes[9]->QueueCount(), 1);
}

TEST_F(MailboxRegistryTest, OutOfRangeIndexesAreBadAddresses) {
  // The box sits at {0, 0}. The list then tries both sides of the range, 100 being one past the
  // last slot, and finally {0, 7}, an occupied slot with the wrong registration number.
  NewBox();
  for (tMailAddress bad :
       {tMailAddress{-1, 0}, tMailAddress{100, 0}, tMailAddress{-5, 0}, tMailAddress{0, 7}}) {
    EXPECT_EQ(Post(bad), kMailBadAddress) << bad.index << "," << bad.sequence;
    EXPECT_EQ(gMailboxRegistry.GetQueueLength(bad), 0);
  }
}

TEST_F(MailboxRegistryTest, MessagesComeOutInOrderStampedWithTheAddressedIndex) {
  tMailbox* box = NewBox();
  tMessageRef taken;
  EXPECT_EQ(box->Take(taken), kMailNoMessage);
  for (int16_t code = 1; code <= 3; ++code) EXPECT_EQ(Post(box->Address(), 9, code), kMailOk);
  EXPECT_EQ(gMailboxRegistry.GetQueueLength(box->Address()), 3);
  // Mail already there: the wait returns at once.
  EXPECT_EQ(box->Wait(kNoTimeout), kMailOk);
  for (int16_t code = 1; code <= 3; ++code) {
    ASSERT_EQ(box->Take(taken), kMailOk);
    EXPECT_EQ(taken->code, code);
    EXPECT_EQ(taken->componentId, 9);
    EXPECT_EQ(taken->mailboxIndex, box->Address().index);
  }
  EXPECT_EQ(box->Take(taken), kMailNoMessage);
  // The failed Take also emptied the reference, which still held the message with code 3 from the
  // loop.
  EXPECT_FALSE(taken);
}

TEST_F(MailboxRegistryTest, TheFiveHundredAndFirstMessageIsRefusedAndStaysWithItsSender) {
  // Takes slot 0, so that box gets slot 1 and the forwarder slot 2. The trace text can then tell
  // the delivery slot from the addressed one.
  NewBox();
  tMailbox* box = NewBox();
  tMailbox* forwarder = NewBox();
  forwarder->ForwardTo(box->Address());
  for (int i = 0; i < kMailboxQueueLimit; ++i) ASSERT_EQ(Post(box->Address()), kMailOk) << i;
  EXPECT_TRUE(PeekDebugTraceLines().empty());
  tMessageRef refused = Message(5, 1);
  EXPECT_EQ(PostMail(box->Address(), refused, kNoTimeout), kMailboxFull);
  // Through a forwarding the delivery slot is named.
  EXPECT_EQ(PostMail(forwarder->Address(), refused, kNoTimeout), kMailboxFull);
  EXPECT_EQ(PeekDebugTraceLines(),
            (std::vector<std::string>{"Mailbox full - 1", "Mailbox full - 1"}));
  EXPECT_EQ(box->QueueCount(), kMailboxQueueLimit);
  // Only the sender holds it.
  EXPECT_EQ(*SharedCountWord(refused.Get()), -2);
  tMessageRef taken;
  ASSERT_EQ(box->Take(taken), kMailOk);
  // One message taken makes room for one more, and the refused message can be posted again as it
  // is.
  EXPECT_EQ(PostMail(box->Address(), refused, kNoTimeout), kMailOk);
}

TEST_F(MailboxRegistryTest, ForwardedMailLandsInTheTargetStampedWithTheOwnIndex) {
  tMailbox* shared = NewBox();
  tMailbox* own = NewBox();
  tMailbox* further = NewBox();
  own->ForwardTo(shared->Address());
  EXPECT_TRUE(Same(own->DeliveryAddress(), shared->Address()));
  // One step only: the target's own forwarding is not followed.
  shared->ForwardTo(further->Address());

  EXPECT_EQ(Post(own->Address(), 12, 4), kMailOk);
  EXPECT_EQ(own->QueueCount(), 0);
  EXPECT_EQ(shared->QueueCount(), 1);
  EXPECT_EQ(further->QueueCount(), 0);
  // The queue length asked for by own's address is that of the mailbox it forwards to, hence 1
  // although own's queue is empty.
  EXPECT_EQ(gMailboxRegistry.GetQueueLength(own->Address()), 1);
  tMessageRef taken;
  ASSERT_EQ(shared->Take(taken), kMailOk);
  EXPECT_EQ(taken->mailboxIndex, own->Address().index);
  EXPECT_EQ(taken->code, 4);

  // When the target goes, mail to the forwarding mailbox is refused.
  DeleteBox(shared);
  // The address of own is still valid here; it is the stale delivery address that makes the post
  // fail.
  EXPECT_EQ(Post(own->Address()), kMailBadAddress);
}

TEST_F(MailboxRegistryTest, ForwardingNeedsBothMailboxesRegistered) {
  tMailbox* own = NewBox();
  tMailbox* gone = NewBox();
  const tMailAddress goneAddress = gone->Address();
  DeleteBox(gone);
  // Neither a stale target nor the empty address is taken over, so own goes on delivering to
  // itself.
  own->ForwardTo(goneAddress);
  own->ForwardTo(kEmptyMailAddress);
  EXPECT_TRUE(Same(own->DeliveryAddress(), own->Address()));

  Fill(99);  // slots 2..99 and 1
  tMailbox* unregistered = NewBox();
  ASSERT_EQ(unregistered->Address().index, -1);
  unregistered->ForwardTo(own->Address());
  EXPECT_TRUE(Same(unregistered->DeliveryAddress(), kEmptyMailAddress));
}

TEST_F(MailboxRegistryTest, ResetDropsTheQueueAndGivesANewAddress) {
  tMailbox* box = NewBox();
  const tMailAddress old = box->Address();
  ASSERT_EQ(Post(old), kMailOk);
  box->Reset();
  EXPECT_EQ(box->QueueCount(), 0);
  EXPECT_TRUE(box->Address().IsDifferent(old));
  // Reset gives up the old registration before it counts the new one, so the total stays at 1.
  EXPECT_EQ(gMailboxRegistry.RegisteredCount(), 1);
  EXPECT_EQ(Post(old), kMailBadAddress);
  EXPECT_EQ(Post(box->Address()), kMailOk);
  EXPECT_EQ(box->QueueCount(), 1);
}

TEST_F(MailboxRegistryTest, DestroyingAMailboxReleasesItsMessages) {
  tMailbox* box = NewBox();
  tMessageRef kept = Message(5, 1);
  ASSERT_EQ(PostMail(box->Address(), kept, kNoTimeout), kMailOk);
  // The count word runs downwards: -2 means one holder and -3 means two.
  EXPECT_EQ(*SharedCountWord(kept.Get()), -3);  // the sender and the queue
  DeleteBox(box);
  EXPECT_EQ(*SharedCountWord(kept.Get()), -2);
}

TEST_F(MailboxRegistryTest, ARequestNeedsARegisteredReplyToAddress) {
  tMailbox* service = NewBox();
  tMailbox* replies = NewBox();
  tMessageRef request = Message(5, kFirstRequestCode + 3);
  ASSERT_TRUE(request->IsRequest());

  request->replyTo = kEmptyMailAddress;
  EXPECT_EQ(PostMail(service->Address(), request, 12000), kMailBadReplyTo);
  // The right slot with a registration number one too high: the reply-to address is checked as
  // strictly as a target.
  request->replyTo =
      tMailAddress{replies->Address().index, static_cast<int16_t>(replies->Address().sequence + 1)};
  EXPECT_EQ(PostMail(service->Address(), request, 12000), kMailBadReplyTo);
  EXPECT_EQ(service->QueueCount(), 0);

  // A good reply-to but a bad target: refused before any wait.
  request->replyTo = replies->Address();
  EXPECT_EQ(PostMail(tMailAddress{60, 0}, request, 12000), kMailBadAddress);
  // An empty message reference is answered with the bad-address code, although the target itself
  // is good.
  EXPECT_EQ(PostMail(service->Address(), tMessageRef(), kNoTimeout), kMailBadAddress);
}

TEST_F(MailboxRegistryTest, ClearForgetsEverything) {
  Fill(3);
  // The three mailboxes are still alive at this point, so their destructors run later against a
  // registry that no longer knows them.
  gMailboxRegistry.Clear();
  EXPECT_EQ(gMailboxRegistry.RegisteredCount(), 0);
  EXPECT_EQ(gMailboxRegistry.PeakCount(), 0);
  EXPECT_EQ(gMailboxRegistry.NextFreeSlot(), 0);
  EXPECT_EQ(gMailboxRegistry.GetQueueLength({0, 0}), 0);
  boxes_.clear();  // their unregistration finds their slots already empty
  EXPECT_EQ(gMailboxRegistry.NextFreeSlot(), 0);
}

}  // namespace
