/*
 * Fans key and pointer input out to a list of subscribers as mail, each notice carrying the tag
 * its subscriber registered with. Key events go out at once through Notify, whereas the pointer
 * setters only record a state that SendPointerJitter later passes to SendPointer. Both paths also
 * report activity through an optional hook. The subscriber list is shared between tasks and
 * changes only under the system lock.
 */
#include "ui/framework/key_server.h"

#include <atomic>
#include <new>

#include "host/serial_ports.h"
#include "kernel/component_registry.h"
#include "kernel/random.h"
#include "kernel/system_lock.h"
#include "kernel/tests_service.h"

namespace ui::framework {

tStaticObject<tKeyServer> gKeyServer;
tMailboxRef gKeyServerMailbox;

namespace {

std::atomic<tKeyActivityHook> gKeyActivity{nullptr};

void NoteKeyActivity() {
  if (tKeyActivityHook hook = gKeyActivity.load()) hook();
}

// Notices go out with the usual time-out; codes below 10000 never wait on it.
constexpr int32_t kNoticeTimeoutMs = 12000;

// Pointer jitter: -2 .. +2 from a number of the program's generator.
int32_t Jitter(int32_t random) {
  // The cast comes first because a negative int32_t would leave a negative remainder and stretch
  // the range down to -6. For example, 7 leaves 2 and gives 0, while -1 becomes 4294967295, leaves
  // 0 and gives -2.
  return static_cast<int32_t>(static_cast<uint32_t>(random) % 5u) - 2;
}

}  // namespace

void SetKeyActivityHook(tKeyActivityHook hook) {
  gKeyActivity.store(hook);
}

// Returns the length without the closing null. Key -12 gives 9 characters of head, 3 of number, 3
// of checksum and 2 of line end, so 17. The longest key, -2147483648, needs 26 bytes including the
// null.
int32_t FormatKeyEcho(int32_t key, char (&out)[kKeyEchoBytes]) {
  static constexpr char kHead[] = "$PBVNKEY,";
  int32_t n = 0;
  for (const char* p = kHead; *p; ++p) out[n++] = *p;
  // Negated as unsigned, since the lowest int32_t has no positive counterpart; it yields
  // 2147483648, whose ten digits just fill the digits buffer.
  uint32_t magnitude = key < 0 ? 0u - static_cast<uint32_t>(key) : static_cast<uint32_t>(key);
  if (key < 0) out[n++] = '-';
  char digits[10];
  int32_t d = 0;
  // Tests at the end so that key 0 still yields one digit. Digits come out lowest first, and the
  // next loop reverses them.
  do {
    digits[d++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (d > 0) out[n++] = digits[--d];
  // AppendNmeaChecksum gets no length, so the text must be terminated before the call.
  out[n] = '\0';
  AppendNmeaChecksum(out);
  n += 3;
  out[n++] = '\r';
  out[n++] = '\n';
  out[n] = '\0';
  return n;
}

tKeyServer::tKeyServer() = default;

template <class tNotice>
void tKeyServer::Notify(int32_t key) {
  // The bracket holds the system lock, so the list cannot change meanwhile.
  for (int32_t i = 0; i < subscribers_.Count(); ++i) {
    const tSubscriber& s = subscribers_.At(i);
    // The tag travels as int16_t, so it must lie within -32768 to 32767 to reach the subscriber
    // unchanged. A failed allocation costs only this subscriber its notice.
    tNotice* notice = new (std::nothrow) tNotice(static_cast<int16_t>(s.tag), key);
    if (!notice) continue;
    tMessageRef message(notice);
    PostMail(s.address, message, kNoticeTimeoutMs);
  }
}

void tKeyServer::Echo(int32_t key) {
  // The order matters: each object is tested for being built before it is used, so an early key
  // press just goes without an echo.
  if (!gTests.Built() || !gTests->keyReport || !gSerialPorts.Built()) return;
  char sentence[kKeyEchoBytes];
  const int32_t length = FormatKeyEcho(key, sentence);
  gSerialPorts->Write(kKeyEchoPort, sentence, length);
}

void tKeyServer::KeyPressed(int32_t key) {
  NoteKeyActivity();
  Echo(key);
  Notify<tKeyPressedNotice>(key);
}

void tKeyServer::KeyReleased(int32_t key) {
  NoteKeyActivity();
  Notify<tKeyReleasedNotice>(key);
}

void tKeyServer::Subscribe(int32_t tag, tMailAddress address) {
  EnterSystemLock();
  subscribers_.Add(tag, address, tSharedObjectRef());
  LeaveSystemLock();
}

void tKeyServer::Unsubscribe(int32_t tag, tMailAddress address) {
  EnterSystemLock();
  subscribers_.Remove(tag, address);
  LeaveSystemLock();
}

int16_t tKeyServer::SubscriberCount() const {
  return subscribers_.Count();
}

void tKeyServer::SetPointer(int32_t x, int32_t y) {
  pointerX_ = x;
  pointerY_ = y;
}

void tKeyServer::SetPointerPressed(int32_t x, int32_t y) {
  SetPointer(x, y);
  pointerPressed_ = 1;
}

void tKeyServer::SetPointerReleased(int32_t x, int32_t y) {
  SetPointer(x, y);
  pointerPressed_ = 0;
}

void tKeyServer::SendPointer(bool pressed, int32_t x, int32_t y) {
  // Repeated presses pass, but a release that follows a release stops here, before it counts as
  // activity.
  if (!pressed && lastPointerWasRelease_) return;
  NoteKeyActivity();
  // Must precede the loop, which may set it back to false for a subscriber with a full backlog.
  // The repeated release then goes to the whole list, including those that already had one.
  lastPointerWasRelease_ = !pressed;
  for (int32_t i = 0; i < subscribers_.Count(); ++i) {
    const tSubscriber& s = subscribers_.At(i);
    if (gMailboxRegistry.GetQueueLength(s.address) >= kPointerBacklogLimit) {
      // A subscriber that fell behind misses this one; the next release is
      // sent again so that it does not stay pressed.
      lastPointerWasRelease_ = false;
      continue;
    }
    tPointerNotice* notice =
        new (std::nothrow) tPointerNotice(static_cast<int16_t>(s.tag), pressed ? 1 : 0, x, y);
    if (!notice) continue;
    tMessageRef message(notice);
    PostMail(s.address, message, kNoticeTimeoutMs);
  }
}

// The offsets are added to the stored position but never saved, so they do not accumulate: a
// stored x of 100 is sent as 98 to 102.
void tKeyServer::SendPointerJitter() {
  const int32_t dy = Jitter(gRandom.Next());
  const int32_t dx = Jitter(gRandom.Next());
  SendPointer(pointerPressed_ != 0, pointerX_ + dx, pointerY_ + dy);
}

void KeyServerStart(tServiceInit& init) {
  // No handler: the KeyServer answers no mail.
  if (!AttachServiceMailbox(init, gKeyServerMailbox, nullptr)) return;
  const tMailAddress address = gKeyServerMailbox->Address();
  gKeyServer->SetAddress(address);
  // Registered last, so that whoever looks the component up gets the address of a mailbox already
  // attached.
  gComponentRegistry->Register(kKeyServerId, kDefaultComponentOrder, address, tComponentInfo());
}

// A direct call in the caller's task rather than mail, which is why the server locks its list.
void tKeyServerClient::Subscribe(int32_t tag, tMailAddress address) {
  gKeyServer->Subscribe(tag, address);
}

void tKeyServerClient::Unsubscribe(int32_t tag, tMailAddress address) {
  gKeyServer->Unsubscribe(tag, address);
}

}  // namespace ui::framework
