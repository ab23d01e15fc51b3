// The DataSearch protocol's messages: a request copied for a command keeps its
// payload (strings copied, handles counted, bytes shared) under the command's
// sequence, request number and reply address; a published reply hands the
// find runner the fields it reads and its whole answer; and the port turns
// the find runner's commands into requests of the right class.
#include "search/data_search_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/stream.h"
#include "search/data_search_port.h"
#include "userdata/user_data_sections.h"

namespace search {
namespace data_search_messages_test {
namespace {

// An empty target is enough, because the tests look only at its address and at how many handles
// hold it.
class tItem : public tHandleTarget {};

// The returned handle is the only one on the new item, so the exact counts checked later (2 with a
// copy alive, 1 after it) depend on nothing else keeping a handle.
tHandle NewItem() {
  tHandle h;
  h.Reset(new tItem());
  return h;
}

tString T(const char* text) {
  return tString::FromText(text);
}

// Gives null when the message is not a tRequest, which is why callers assert the result before
// reading it. The pointer leads into the message itself, so it is good only while the caller's
// reference keeps that message alive.
template <class tRequest>
const typename tRequest::tPayload* PayloadOf(const tMessageRef& m) {
  const auto* r = dynamic_cast<const tRequest*>(m.Get());
  return r ? &r->payload : nullptr;
}

TEST(DataSearchRequests, ACopyForACommandKeepsThePayloadUnderTheCommandsNumbers) {
  tFindMapItemsNearRequest original;
  tMapItemsNearArgs& a = original.payload;
  // The original's own sequence, request number and reply address differ from those passed to
  // CopyFor below, so a copy that kept any of them would fail.
  a.requestNumber = 5;
  a.sequence = 6;
  a.sortList = 3;
  a.category = T("Food");
  a.subcategory = T("Pizza");
  a.useSubcategory = 1;
  a.name = T("Luigi");
  a.reference = {0.5, -1.25};
  a.maxRows = 40;
  a.replyTo = tMailAddress{4, 4};

  // The sequence comes before the request number in the call: 17 must land in sequence and 900 in
  // requestNumber. Swapping the two integers would still compile.
  tMessageRef copied(original.CopyFor(17, 900, tMailAddress{7, 2}));
  const tMapItemsNearArgs* c = PayloadOf<tFindMapItemsNearRequest>(copied);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(copied->componentId, kDataSearchId);
  EXPECT_EQ(copied->code, kFindMapItemsNear);
  EXPECT_EQ(c->requestNumber, 900);
  EXPECT_EQ(c->sequence, 17);
  EXPECT_TRUE(c->replyTo.IsEqual(tMailAddress{7, 2}));
  EXPECT_EQ(c->sortList, 3);
  EXPECT_EQ(c->category.ToUtf8(), "Food");
  EXPECT_EQ(c->subcategory.ToUtf8(), "Pizza");
  EXPECT_EQ(c->useSubcategory, 1);
  EXPECT_EQ(c->name.ToUtf8(), "Luigi");
  EXPECT_EQ(c->reference, (tGeoPos{0.5, -1.25}));
  EXPECT_EQ(c->maxRows, 40);
  // The copy's texts are its own.
  a.name = T("Mario");
  EXPECT_EQ(c->name.ToUtf8(), "Luigi");
}

TEST(DataSearchRequests, ACopyCountsItsHandlesAndSharesItsBytes) {
  tGetExitOfItemRequest exit;
  exit.payload.item = NewItem();
  {
    // The inner block bounds the copy's life. While it exists the item has two handles; when the
    // block ends the copy must give its handle back, leaving one.
    tMessageRef copied(exit.CopyFor(3, 0, tMailAddress{1, 1}));
    const tExitOfItemArgs* c = PayloadOf<tGetExitOfItemRequest>(copied);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->item.Get(), exit.payload.item.Get());
    EXPECT_EQ(exit.payload.item.Count(), 2);
  }
  EXPECT_EQ(exit.payload.item.Count(), 1);

  tSendUserDataRequest send;
  // Nothing is written into the block, since the test compares its address and never its content.
  // Assign hands it to the buffer, so the test does not free it.
  void* bytes = AllocArrayBlock(4, 1);
  ASSERT_NE(bytes, nullptr);
  send.payload.buffer.bytes.Assign(bytes);
  send.payload.buffer.length = 4;
  send.payload.buffer.kind = 5;
  tMessageRef copied(send.CopyFor(0, 0, tMailAddress{2, 9}));
  const tTransferArgs* c = PayloadOf<tSendUserDataRequest>(copied);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->buffer.bytes.Get(), bytes);
  EXPECT_EQ(c->buffer.length, 4);
  EXPECT_EQ(c->buffer.kind, 5);
  EXPECT_TRUE(c->replyTo.IsEqual(tMailAddress{2, 9}));
}

// What the find runner reads of each kind of reply once it is published.
TEST(DataSearchReplies, PublishingFillsTheRunnersFieldsAndHandsOverTheAnswer) {
  {
    tFindMapItemAtPointReply r;
    EXPECT_EQ(r.code, kFindMapItemAtPointReply);
    r.answer.sequence = 9;
    r.answer.found = 1;
    r.answer.item = NewItem();
    r.answer.kind = 8;
    r.answer.text1 = T("Exit 12");
    // Publishing comes after the answer is filled, because the fields checked below are taken from
    // the answer at that moment: found becomes status, while sequence and kind keep their names.
    r.Publish();
    EXPECT_EQ(r.sequence, 9);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.kind, 8);
    EXPECT_EQ(r.item.Get(), r.answer.item.Get());
    // The result is held through a base class, so the cast also proves which answer type was
    // handed over. A reader that names another type gets null.
    const auto* shared = dynamic_cast<tSharedAnswer<tFindMapItemAtPointAnswer>*>(r.result.Get());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->value.text1.ToUtf8(), "Exit 12");
  }
  {
    tFindTrailAtPointReply r;
    // The values go in by position: 4 is read back as the sequence, 1 as the status, 12 as
    // extra[0] and the pair as the nearest position. Reordering the answer's fields would change
    // what this line means.
    r.answer = {4, 1, 12, {100, 200}};
    r.Publish();
    EXPECT_EQ(r.sequence, 4);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.extra[0], 12);
    const auto* shared = dynamic_cast<tSharedAnswer<tTrailAtPointAnswer>*>(r.result.Get());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->value.nearest, (tMercatorPos{100, 200}));
  }
  {
    tGetRouteLengthReply r;
    r.answer = {2, 12.5};
    r.Publish();
    EXPECT_EQ(r.sequence, 2);
    EXPECT_EQ(r.value, 12.5);
  }
  {
    tSearchByNameReply r;
    r.answer.status = 1;
    // The two row numbers have no named field in the reply: the row count 15 goes to extra[0] and
    // the matching row 4 to extra[1].
    r.answer.rowCount = 15;
    r.answer.matchRow = 4;
    r.Publish();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.extra[0], 15);
    EXPECT_EQ(r.extra[1], 4);
  }
  {
    // The rows are shared with the answer the runner hands on.
    tMapItemsReply r;
    r.answer.sequence = 3;
    // Two rows give the indexes 0 and 1. The test stops here if the allocation fails, because row
    // 1 is written next.
    ASSERT_TRUE(r.answer.list.Allocate(2));
    r.answer.list.isFinal = 1;
    r.answer.list.At(1)->name = T("Second");
    r.Publish();
    EXPECT_EQ(r.status, 1);
    const auto* shared = dynamic_cast<tSharedAnswer<tMapItemsAnswer>*>(r.result.Get());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->value.list.count, 2);
    // This compares the addresses of the rows, not their content, so it holds only if both lists
    // refer to the same storage.
    EXPECT_EQ(shared->value.list.At(1), r.answer.list.At(1));
  }
}

// A reply is built empty.
TEST(DataSearchReplies, RepliesStartEmpty) {
  tFindMapItemAtPointReply r;
  EXPECT_EQ(r.componentId, kDataSearchId);
  EXPECT_EQ(r.answer.found, 0);
  EXPECT_FALSE(r.answer.item);
  EXPECT_TRUE(r.answer.text1.IsEmpty());
  EXPECT_EQ(r.answer.kind, 0);
  // Declared without an initializer, so the zero count and the empty references must come from the
  // type itself.
  tExitInfoAnswer exit;
  EXPECT_FALSE(exit.info.item);
  EXPECT_EQ(exit.info.serviceCount, 0);
  EXPECT_FALSE(exit.info.services);
}

// Takes ownership of the arguments, which callers pass as a fresh object or null. The fixed
// sequence 21, request number 333 and address {6, 5} are what the tests below expect to find in
// the requests.
navigation::tDataSearchCommand Command(int16_t code, tSharedObject* arguments) {
  navigation::tDataSearchCommand c;
  c.command = code;
  c.sequence = 21;
  c.requestNumber = 333;
  c.replyTo = tMailAddress{6, 5};
  c.arguments = tSharedObjectRef(arguments);
  return c;
}

TEST(DataSearchPort, TheRunnersArgumentsMakeTheirCommandsRequests) {
  // A screen's request of the command's class.
  auto* nearest = new tFindNearestWaypointsRequest();
  nearest->payload.maxRows = 7;
  tMessageRef m = RequestForCommand(Command(kFindNearestWaypoints, nearest));
  const tNearestWaypointsArgs* a = PayloadOf<tFindNearestWaypointsRequest>(m);
  ASSERT_NE(a, nullptr);
  // The request must be a copy, not the command's own object. The command was a temporary, so use
  // nearest here for its address only and read nothing through it.
  EXPECT_NE(m.Get(), nearest);
  EXPECT_EQ(a->sequence, 21);
  EXPECT_EQ(a->maxRows, 7);
  EXPECT_TRUE(a->replyTo.IsEqual(tMailAddress{6, 5}));
  // ... but not under another command's code.
  EXPECT_FALSE(RequestForCommand(Command(kGetRouteLength, new tFindNearestWaypointsRequest())));

  // The runner's own: the item of 57, and the answer of 59 for 54.
  tHandle item = NewItem();
  m = RequestForCommand(Command(kGetExitOfItem, new navigation::tMapItemArgument(item)));
  const tExitOfItemArgs* ofItem = PayloadOf<tGetExitOfItemRequest>(m);
  ASSERT_NE(ofItem, nullptr);
  EXPECT_EQ(ofItem->item.Get(), item.Get());
  EXPECT_EQ(ofItem->sequence, 21);
  auto* answer = new tSharedAnswer<tExitOfItemAnswer>();
  // By position these are library 2, highway 30 and exit 4. The shared answer is itself the
  // command's argument, and its exit must reach the request unchanged.
  answer->value.exit = {2, 30, 4};
  m = RequestForCommand(Command(kGetExitInfo, answer));
  const tExitInfoArgs* info = PayloadOf<tGetExitInfoRequest>(m);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->exit.library, 2);
  EXPECT_EQ(info->exit.highway, 30);
  EXPECT_EQ(info->exit.exit, 4);

  // Arguments of no kind the port knows, or none: nothing to post.
  EXPECT_FALSE(RequestForCommand(Command(kGetExitInfo, new navigation::tMapItemArgument(item))));
  EXPECT_FALSE(RequestForCommand(Command(kFindNearestWaypoints, nullptr)));
}

TEST(DataSearchPort, TheNamedVariantGoesOutAsTheSearchByNameWithinItsRadius) {
  auto* near = new tFindMapItemsNearRequest();
  near->payload.sortList = 2;
  near->payload.category = T("Lodging");
  near->payload.useSubcategory = 1;
  near->payload.name = T("Inn");
  near->payload.reference = {0.1, 0.2};
  navigation::tDataSearchCommand c = Command(kFindMapItemsNear, near);
  // The command's code stays kFindMapItemsNear; this flag is what makes the request go out as
  // kFindMapItemsByName, with another payload class.
  c.named = true;
  c.limit = navigation::kNamedSearchLimit;
  c.radius = 48204;  // the runner's 30 statute miles
  const tMessageRef m = RequestForCommand(c);
  const tMapItemsByNameArgs* a = PayloadOf<tFindMapItemsByNameRequest>(m);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(m->code, kFindMapItemsByName);
  EXPECT_EQ(a->requestNumber, 333);
  EXPECT_EQ(a->sequence, 21);
  EXPECT_EQ(a->sortList, 2);
  EXPECT_EQ(a->category.ToUtf8(), "Lodging");
  EXPECT_EQ(a->unread, 1);
  EXPECT_EQ(a->name.ToUtf8(), "Inn");
  EXPECT_EQ(a->reference, (tGeoPos{0.1, 0.2}));
  // The test sets no maxRows in the payload: the limit given to the command is what has to arrive
  // here.
  EXPECT_EQ(a->maxRows, 1000);
  // Taken as metres, 48204 / 1852 is about 26.03 nautical miles, held as 26. The value is so close
  // to a whole number that it does not tell rounding from truncation.
  EXPECT_EQ(a->radiusNm, 26);
  EXPECT_TRUE(a->replyTo.IsEqual(tMailAddress{6, 5}));
}

TEST(DataSearchPort, TheSerialLinksStreamsBecomeTheTransfersBytes) {
  auto* received = new tMemoryStream();
  // The stream's version travels as the buffer's kind, so 15 is expected there below.
  received->SetVersion(15);
  const uint8_t bytes[] = {2, 0, 0, 0, 9, 8};
  received->Write(bytes, sizeof bytes);
  tMessageRef m = RequestForCommand(Command(kReceiveUserData, received));
  const tTransferArgs* in = PayloadOf<tReceiveUserDataRequest>(m);
  ASSERT_NE(in, nullptr);
  // The length is asserted before the comparison, which reads six bytes and would run past a
  // shorter block.
  ASSERT_EQ(in->buffer.length, 6);
  EXPECT_EQ(std::memcmp(in->buffer.bytes.Get(), bytes, sizeof bytes), 0);
  EXPECT_EQ(in->buffer.kind, 15);
  EXPECT_TRUE(in->replyTo.IsEqual(tMailAddress{6, 5}));

  // The link's send: no bytes, and no version, so every kind.
  m = RequestForCommand(Command(kSendUserData, new tMemoryStream()));
  const tTransferArgs* out = PayloadOf<tSendUserDataRequest>(m);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->buffer.length, 0);
  // An empty stream gives no block at all, not one of length zero, so code that reads the buffer
  // must check the length or the reference first.
  EXPECT_FALSE(out->buffer.bytes);
  EXPECT_EQ(out->buffer.kind, userdata::kSelectAllKinds);
}

}  // namespace
}  // namespace data_search_messages_test
}  // namespace search
