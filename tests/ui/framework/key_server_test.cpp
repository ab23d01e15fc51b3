/*
 * Drives the key server through an emulator window fed with host events and through direct calls,
 * then checks what arrives in subscriber mailboxes, on the echo port and at the activity hook. The
 * fixture builds the global server over a fresh kernel state and takes the globals down again, so
 * tests share no subscribers or counts. Most checks drain a mailbox into text lines, so one
 * comparison covers kind, key or position, tag and order. Draining also empties the box, and later
 * steps in a test rely on that.
 */
#include "ui/framework/key_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/emulator_window.h"
#include "host/headless_backend.h"
#include "host/key_tables.h"
#include "host/serial_ports.h"
#include "kernel/interrupt.h"
#include "kernel/service_init.h"
#include "kernel/tests_service.h"
#include "support/pty_peer.h"
#include "ui/framework/framework_fixture.h"
#include "support/wait_until.h"

using namespace ui::framework;

namespace {

// Global because the hook is a plain function pointer and carries no context; the fixture zeroes
// it before each test.
int gActivity = 0;
void CountActivity() {
  ++gActivity;
}

// Tries the derived notice types before falling back to the bare code, so an unexpected message
// still yields a readable line in a failed comparison. A key notice with neither known code shows
// "?".
std::string DescribeNotice(const tMessage& m) {
  std::string line = "component " + std::to_string(m.componentId) + " ";
  if (auto* k = dynamic_cast<const tKeyNotice*>(&m)) {
    line += (m.code == kKeyPressedCode ? "press " : m.code == kKeyReleasedCode ? "release " : "?");
    return line + std::to_string(k->key) + " tag " + std::to_string(k->tag);
  }
  if (auto* p = dynamic_cast<const tPointerNotice*>(&m)) {
    return line + "pointer " + std::to_string(m.code) + " " + std::to_string(p->pressed) + " " +
           std::to_string(p->x) + "," + std::to_string(p->y) + " tag " + std::to_string(p->tag);
  }
  return line + "code " + std::to_string(m.code);
}

// The echo sentence as a test rig reads it, with its checksum worked out here.
std::string Sentence(int key) {
  char body[32];
  std::snprintf(body, sizeof body, "PBVNKEY,%d", key);
  // The XOR runs over the text between '$' and '*', excluding both. For key 6 the body "PBVNKEY,6"
  // gives 47 hex, so the line is "$PBVNKEY,6*47" plus CR LF.
  unsigned sum = 0;
  for (const char* p = body; *p; ++p) sum ^= static_cast<unsigned char>(*p);
  char line[48];
  std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
  return line;
}

class KeyServerTest : public ::testing::Test {
 protected:
  KeyServerTest() {
    gKeyServer.Build();
    gActivity = 0;
    SetKeyActivityHook(&CountActivity);
  }
  // The hook goes first, so nothing counts during teardown. The body runs before the members are
  // destroyed, so the globals go while kernel_ and the mailboxes still exist. Destroy is also
  // called here for ports and tests service that a test never built or has already destroyed.
  ~KeyServerTest() override {
    SetKeyActivityHook(nullptr);
    gSerialPorts.Destroy();
    gTests.Destroy();
    gKeyServerMailbox.Reset();
    gKeyServer.Destroy();
  }
  std::vector<std::string> Mail(tMailbox& box) { return TakeAll(box, DescribeNotice); }
  // What the window thread does: every call inside the interrupt bracket.
  static void Press(int32_t key) {
    tInterruptGuard bracket;
    gKeyServer->KeyPressed(key);
  }
  static void Release(int32_t key) {
    tInterruptGuard bracket;
    gKeyServer->KeyReleased(key);
  }

  // Declared before the mailboxes so that it is constructed before them and destroyed after them.
  tKernelState kernel_;
  tMailbox first_;
  tMailbox second_;
};

// The two subscribers use different tags, 0 and 7, to show that each copy of a notice carries the
// tag its own subscriber gave.
TEST_F(KeyServerTest, KeysOnTheWindowReachBothSubscribersAsPressAndReleaseInOrder) {
  gKeyServer->Subscribe(0, first_.Address());
  gKeyServer->Subscribe(7, second_.Address());

  // The process id keeps test processes running at the same time out of each other's settings.
  const std::string dir = std::string(::testing::TempDir()) + "/keys_" + std::to_string(getpid());
  mkdir(dir.c_str(), 0700);
  tEmulatorWindowConfig config;
  config.settingsPath = dir + "/Unit.ini";
  config.screenCopyPath = dir + "/Unit-screen.bmp";
  config.programFileName = "Trail250";
  config.family = 0;
  tHeadlessBackend backend;
  tScreenImage screen;
  tEmulatorWindow window(backend, screen, gKeyServer.Get(), nullptr);
  ASSERT_TRUE(window.Open(config));

  auto key = [&](tHostEventKind kind, int32_t pcKey) {
    tHostEvent e;
    e.kind = kind;
    e.pcKey = pcKey;
    backend.Push(e);
  };
  for (int32_t pc : {kPcKeyEnter, kPcKeyA, kPcKeyNumpadPlus, kPcKeyEnd}) {
    key(tHostEventKind::kKeyDown, pc);
    key(tHostEventKind::kKeyUp, pc);
  }
  // A click on the panel's ENTER.
  const tKeyButton& enter = window.Keys()[6];
  for (tHostEventKind kind : {tHostEventKind::kMouseDown, tHostEventKind::kMouseUp}) {
    tHostEvent e;
    e.kind = kind;
    e.x = enter.X + enter.Width / 2;
    e.y = enter.Y + enter.Height / 2;
    backend.Push(e);
  }
  // Four keys and one click, each a press and a release, make 10 activities. The limit of 100
  // steps ends the test with a failure instead of a hang if some never arrive.
  for (int step = 0; step < 100 && gActivity < 10; ++step) window.Step(0);
  window.Finish();
  // The settings file has to go first, since rmdir only removes an empty directory.
  unlink(config.settingsPath.c_str());
  rmdir(dir.c_str());

  auto expected = [](int tag) {
    std::vector<std::string> lines;
    // Enter, A, numpad plus and End arrive as 6, 9, 10 and 11; the last 6 is the click, which must
    // look the same as the Enter key.
    for (int k : {6, 9, 10, 11, 6}) {
      lines.push_back("component 12 press " + std::to_string(k) + " tag " + std::to_string(tag));
      lines.push_back("component 12 release " + std::to_string(k) + " tag " + std::to_string(tag));
    }
    return lines;
  };
  EXPECT_EQ(Mail(first_), expected(0));
  EXPECT_EQ(Mail(second_), expected(7));
  EXPECT_EQ(gActivity, 10);
}

TEST_F(KeyServerTest, TwoSubscribersAtMostAndUnsubscribeTakesTheFirstMatchingEntry) {
  tMailbox third;
  gKeyServer->Subscribe(1, first_.Address());
  gKeyServer->Subscribe(2, second_.Address());
  gKeyServer->Subscribe(3, third.Address());  // dropped: the list holds two
  EXPECT_EQ(gKeyServer->SubscriberCount(), 2);
  Press(kKeyMenu);
  EXPECT_EQ(Mail(first_), std::vector<std::string>{"component 12 press 4 tag 1"});
  EXPECT_EQ(Mail(second_), std::vector<std::string>{"component 12 press 4 tag 2"});
  EXPECT_TRUE(Mail(third).empty());

  // The tag and the address must both match.
  gKeyServer->Unsubscribe(2, first_.Address());
  EXPECT_EQ(gKeyServer->SubscriberCount(), 2);
  gKeyServer->Unsubscribe(1, first_.Address());
  EXPECT_EQ(gKeyServer->SubscriberCount(), 1);
  Release(kKeyMenu);
  EXPECT_TRUE(Mail(first_).empty());
  EXPECT_EQ(Mail(second_), std::vector<std::string>{"component 12 release 4 tag 2"});

  // A subscriber whose mailbox went is skipped; the others still get theirs.
  tKeyServerClient client;
  {
    // The mailbox dies at the end of this block while its entry stays subscribed, taking the
    // second of the two places.
    tMailbox gone;
    client.Subscribe(9, gone.Address());
  }
  Press(kKeyExit);
  EXPECT_EQ(Mail(second_), std::vector<std::string>{"component 12 press 5 tag 2"});
  client.Unsubscribe(2, second_.Address());
  // Tag 9 matches but the empty address does not, so of the two entries only the one with tag 2 is
  // removed.
  client.Unsubscribe(9, tMailAddress{});
  EXPECT_EQ(gKeyServer->SubscriberCount(), 1);
}

TEST_F(KeyServerTest, WithoutSubscribersAKeyOnlyNotesActivity) {
  Press(kKeyPower);
  Release(kKeyPower);
  EXPECT_EQ(gActivity, 2);
  SetKeyActivityHook(nullptr);
  Press(kKeyPower);  // unbound: nothing to tell
  EXPECT_EQ(gActivity, 2);
}

TEST_F(KeyServerTest, EchoSentencesCarryTheKeyAndTheChecksum) {
  for (int key = kKeyUp; key <= kKeyPower; ++key) {
    char out[kKeyEchoBytes];
    const int32_t n = FormatKeyEcho(key, out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), Sentence(key));
    // The returned length leaves out the terminator, which must still be written.
    EXPECT_EQ(out[n], '\0');
  }
  char out[kKeyEchoBytes];
  // The smallest 32-bit value has the longest text, 11 characters, so it tests the buffer size as
  // well as the sign. It is written as a subtraction because 2147483648 does not fit an int before
  // the minus is applied.
  EXPECT_EQ(std::string(out, static_cast<size_t>(FormatKeyEcho(-2147483647 - 1, out))),
            Sentence(-2147483647 - 1));
}

TEST_F(KeyServerTest, PressesAreEchoedOnPortOneWhileTheKeyReportIsOn) {
  tPtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  gSerialPorts.Build();
  gTests.Build();
  ASSERT_TRUE(gSerialPorts->SetDevicePath(kKeyEchoPort, peer.Path().c_str()));
  ASSERT_TRUE(gSerialPorts->Open(kKeyEchoPort, 4800, nullptr, nullptr));
  // The port may not be open yet when Open returns, so the test waits before sending keys.
  ASSERT_TRUE(kernel::WaitUntil([] { return gSerialPorts->IsOpen(kKeyEchoPort); }));

  // The port keeps its blocks in order: whatever the release, the press
  // while off and the release after it had sent would come before the last
  // press's sentence.
  gTests->keyReport = true;
  Release(kKeyEnter);
  Press(kKeyEnter);
  gTests->keyReport = false;
  Press(kKeyZoomIn);
  gTests->keyReport = true;
  Release(kKeyZoomIn);
  Press(kKeyPower);
  // Only the presses of 6 and 11 made with the report on count: 15 and 16 bytes, 31 in all. A
  // stray earlier sentence would shift the bytes read and fail the comparison.
  const std::string expected = Sentence(6) + Sentence(11);
  EXPECT_EQ(peer.Read(expected.size(), 5000), Bytes(expected));

  gSerialPorts.Destroy();
  gTests.Destroy();
  // Without the ports the echo has nowhere to go; the key still goes out.
  gKeyServer->Subscribe(0, first_.Address());
  Press(kKeyEnter);
  EXPECT_EQ(Mail(first_), std::vector<std::string>{"component 12 press 6 tag 0"});
}

TEST_F(KeyServerTest, PointerNoticesSendEachReleaseOnceAndSkipASubscriberThatFellBehind) {
  gKeyServer->Subscribe(0, first_.Address());
  gKeyServer->Subscribe(1, second_.Address());
  {
    tInterruptGuard bracket;
    gKeyServer->SendPointer(false, 1, 2);  // nothing pressed yet: no release to send
    gKeyServer->SendPointer(true, 3, 4);
    gKeyServer->SendPointer(false, 5, 6);
    gKeyServer->SendPointer(false, 7, 8);  // a second release is not sent
  }
  const std::vector<std::string> sent = {"pointer 4 1 3,4", "pointer 4 0 5,6"};
  auto without = [](std::vector<std::string> lines, const std::string& tag) {
    // Cuts the common prefix and the tag, so "component 12 pointer 4 1 3,4 tag 0" becomes "pointer
    // 4 1 3,4" and both subscribers compare with one list.
    for (std::string& l : lines) l = l.substr(std::string("component 12 ").size());
    for (std::string& l : lines) l = l.substr(0, l.size() - tag.size());
    return lines;
  };
  EXPECT_EQ(without(Mail(first_), " tag 0"), sent);
  EXPECT_EQ(without(Mail(second_), " tag 1"), sent);
  // Four calls, but only the press and the first release count as activity.
  EXPECT_EQ(gActivity, 2);

  // The second subscriber has 100 messages waiting: it misses the press, and
  // the release after it goes out again although one was the last sent.
  for (int i = 0; i < kPointerBacklogLimit; ++i) {
    tMessageRef filler(new tMessage(99, 0));
    PostMail(second_.Address(), filler, kNoTimeout);
  }
  {
    tInterruptGuard bracket;
    gKeyServer->SendPointer(true, 10, 10);
  }
  EXPECT_EQ(Mail(first_).size(), 1u);
  // The count is unchanged, so the press was not queued. Reading it also empties the box, which
  // lets the next release through.
  EXPECT_EQ(Mail(second_).size(), static_cast<size_t>(kPointerBacklogLimit));
  {
    tInterruptGuard bracket;
    gKeyServer->SendPointer(false, 11, 11);
    gKeyServer->SendPointer(false, 12, 12);
  }
  EXPECT_EQ(without(Mail(first_), " tag 0"), std::vector<std::string>{"pointer 4 0 11,11"});
  // The second subscriber gets the release at 11,11 without having seen its press; the repeat at
  // 12,12 reaches neither.
  EXPECT_EQ(without(Mail(second_), " tag 1"), std::vector<std::string>{"pointer 4 0 11,11"});
}

// The offset applies to the stored point and does not add up: after 50 calls from 50,60 the
// positions still lie within 48 to 52 and 58 to 62.
TEST_F(KeyServerTest, JitterMovesTheStoredPointerByAtMostTwo) {
  gKeyServer->Subscribe(0, first_.Address());
  gKeyServer->SetPointerPressed(50, 60);
  for (int i = 0; i < 50; ++i) {
    tInterruptGuard bracket;
    gKeyServer->SendPointerJitter();
  }
  kernel::tMessageRef message;
  int count = 0;
  while (first_.Take(message) == kMailOk) {
    auto* p = dynamic_cast<tPointerNotice*>(message.Get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pressed, 1);
    EXPECT_GE(p->x, 48);
    EXPECT_LE(p->x, 52);
    EXPECT_GE(p->y, 58);
    EXPECT_LE(p->y, 62);
    ++count;
  }
  // Exactly one notice per jitter call, so SetPointerPressed itself sends nothing.
  EXPECT_EQ(count, 50);
  // Released: one release notice, then nothing.
  gKeyServer->SetPointerReleased(50, 60);
  {
    tInterruptGuard bracket;
    gKeyServer->SendPointerJitter();
    gKeyServer->SendPointerJitter();
  }
  EXPECT_EQ(Mail(first_).size(), 1u);
}

TEST_F(KeyServerTest, StartRegistersComponentTwelveAndTakesNoMail) {
  tMailboxRef shared(new tMailbox());
  tServiceInit init;
  init.sharedMailbox = shared;
  KeyServerStart(init);
  ASSERT_TRUE(gKeyServerMailbox);
  const tMailAddress own = gKeyServerMailbox->Address();
  EXPECT_TRUE(gKeyServer->Address().IsEqual(own));
  EXPECT_TRUE(gComponentRegistry->ServerAddress(kKeyServerId).IsEqual(own));
  EXPECT_EQ(init.mailboxIndex, own.index);
  // With no handler set, a posted message stays queued, which the count at the end relies on.
  EXPECT_EQ(init.handler, nullptr);
  // Mail to the KeyServer lands in the shared mailbox, for nobody.
  tMessageRef m(new tMessage(kKeyServerId, 3));
  EXPECT_EQ(PostMail(own, m, kNoTimeout), kMailOk);
  EXPECT_EQ(shared->QueueCount(), 1);
}

}  // namespace
