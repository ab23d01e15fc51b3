#pragma once
// The KeyServer (component 12): passes the unit's key presses and releases
// from the emulator window to the tasks that subscribed to them, one notice
// per subscriber. In this system the window compositor is its one
// subscriber. While the Tests service's key-report switch is on, every key
// press is also echoed on serial port 1 as the sentence
// "$PBVNKEY,<key>*hh" CR LF.
//
// The service has no task: KeyServerStart runs once on the Initialization
// task, and its mailbox takes no requests (mail to it is released unread).
//
// KeyPressed, KeyReleased and the pointer operations run on the window
// thread inside the interrupt bracket (Enter/LeaveInterrupt), so no task
// runs meanwhile: they allocate only from the program heap, use no stdio and
// never wait. Subscribe and Unsubscribe run in the subscriber's task under
// the system lock.

#include <cstdint>

#include "host/unit_link.h"
#include "kernel/component_client.h"
#include "kernel/component_ids.h"
#include "kernel/containers.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/service_init.h"
#include "kernel/static_object.h"
#include "ui/framework/layer.h"

namespace ui::framework {

inline constexpr int16_t kKeyServerSubscribers = 2;
// Pointer notices skip a subscriber that has this many messages waiting.
inline constexpr int32_t kPointerBacklogLimit = 100;
inline constexpr int16_t kKeyEchoPort = 1;
inline constexpr uint8_t kKeyServerPriority = 200;

// The unit's key codes.
enum : int32_t {
  kKeyUp = 0,
  kKeyDown = 1,
  kKeyLeft = 2,
  kKeyRight = 3,
  kKeyMenu = 4,
  kKeyExit = 5,
  kKeyEnter = 6,
  kKeyWaypoint = 7,
  kKeyPages = 8,
  kKeyZoomOut = 9,
  kKeyZoomIn = 10,
  kKeyPower = 11,
};

// Notice codes.
enum : int16_t {
  kKeyPressedCode = 0,
  kKeyReleasedCode = 1,
  kPointerCode = 4,
};

class tKeyNotice : public tMessage {
 public:
  tKeyNotice(int16_t code, int16_t tag, int32_t key)
      : tMessage(kKeyServerId, code), tag(tag), key(key) {}
  int16_t tag;
  int32_t key;
};
class tKeyPressedNotice : public tKeyNotice {
 public:
  tKeyPressedNotice(int16_t tag, int32_t key) : tKeyNotice(kKeyPressedCode, tag, key) {}
};
class tKeyReleasedNotice : public tKeyNotice {
 public:
  tKeyReleasedNotice(int16_t tag, int32_t key) : tKeyNotice(kKeyReleasedCode, tag, key) {}
};

class tPointerNotice : public tMessage {
 public:
  tPointerNotice(int16_t tag, uint8_t pressed, int32_t x, int32_t y)
      : tMessage(kKeyServerId, kPointerCode), tag(tag), pressed(pressed), x(x), y(y) {}
  int16_t tag;
  uint8_t pressed;
  int32_t x;
  int32_t y;
};

// The EventGenerator's key-activity flag (it reads and clears it), set on
// every key and pointer operation. The composition root binds the setter
// once the EventGenerator exists; unbound, activity is not recorded. Runs
// inside the interrupt bracket.
using tKeyActivityHook = void (*)();
void SetKeyActivityHook(tKeyActivityHook hook);

class tKeyServer : public host::tKeySink {
 public:
  tKeyServer();
  tKeyServer(const tKeyServer&) = delete;
  tKeyServer& operator=(const tKeyServer&) = delete;

  // The window's key sink. Context: inside the interrupt bracket.
  void KeyPressed(int32_t key) override;
  void KeyReleased(int32_t key) override;

  // Context: tasks. Lock: takes the system lock. A third subscriber is
  // dropped without notice; Unsubscribe removes the first entry with this
  // tag and address.
  void Subscribe(int32_t tag, tMailAddress address);
  void Unsubscribe(int32_t tag, tMailAddress address);

  // The pointer operations, for the window thread inside the interrupt
  // bracket like the keys; nothing in the unit calls them today, and the
  // compositor ignores pointer notices. SendPointer sends only a press, or
  // a release when the last notice sent was not one already.
  void SetPointer(int32_t x, int32_t y);
  void SetPointerPressed(int32_t x, int32_t y);
  void SetPointerReleased(int32_t x, int32_t y);
  void SendPointer(bool pressed, int32_t x, int32_t y);
  // The stored pointer, each coordinate moved by -2 .. +2 at random.
  void SendPointerJitter();

  void SetAddress(tMailAddress address) { address_ = address; }
  tMailAddress Address() const { return address_; }
  // Under the system lock.
  int16_t SubscriberCount() const;

 private:
  template <class tNotice>
  void Notify(int32_t key);
  void Echo(int32_t key);

  tMailAddress address_;
  tSubscriberList subscribers_{kKeyServerSubscribers};
  uint8_t pointerPressed_ = 0;
  int32_t pointerX_ = 0;
  int32_t pointerY_ = 0;
  bool lastPointerWasRelease_ = true;
};

// The program's KeyServer, built by the static set-up, and its mailbox.
extern tStaticObject<tKeyServer> gKeyServer;
extern tMailboxRef gKeyServerMailbox;

// The start-up routine of the task table's "KeyServer" row.
void KeyServerStart(tServiceInit& init);

// What a subscriber holds: its way to subscribe and unsubscribe.
class tKeyServerClient : public tComponentClient {
 public:
  tKeyServerClient() : tComponentClient(kKeyServerId) {}
  void Subscribe(int32_t tag, tMailAddress address);
  void Unsubscribe(int32_t tag, tMailAddress address);
};

// Writes "$PBVNKEY,<key>*hh\r\n" and its terminator into out, which holds
// kKeyEchoBytes; returns the sentence's length. No allocation, no stdio.
inline constexpr int32_t kKeyEchoBytes = 32;
int32_t FormatKeyEcho(int32_t key, char (&out)[kKeyEchoBytes]);

}  // namespace ui::framework
