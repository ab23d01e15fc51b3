#pragma once
// The component registry: maps each component id to the mailbox addresses
// registered under it, and tells watching mailboxes when registrations appear
// or the id's server changes. One global object, used by direct calls under
// its own mutex; clients read an id's first registration (its server) under
// the system lock only.
//
// Services register once at start-up and nothing unregisters while the
// program runs, so an id's server is fixed once its service has started.
// Every operation that takes the registry's mutex is for tasks (or the
// set-up before the kernel runs), never for the interrupt bracket.

#include <cstdint>

#include "kernel/component_ids.h"
#include "kernel/containers.h"
#include "kernel/heap.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/mutex.h"
#include "kernel/shared_ptr.h"
#include "kernel/static_object.h"
#include "platform/event.h"

namespace kernel {

// Three values chosen by the registering service; the registry only stores
// them and passes them on in notices.
struct tComponentInfo {
  int16_t value[3] = {0, 0, 0};
};

// One registration, a shared heap block (HeapNew) linked into its id's list.
struct tRegistration;
void ReleaseRegistration(void* registration);
using tRegistrationRef = tShared<tRegistration, &ReleaseRegistration>;
struct tRegistration {
  uint8_t order = 0;
  tMailAddress address;
  tComponentInfo info;
  tRegistrationRef next;
  tRegistration* previous = nullptr;  // a back link: holding it would tie each pair
};

// The registrations of one id, by falling order byte; a new registration goes
// before every one of equal order, so among equals the newest is first. The
// first registration is the id's server.
struct tRegistrationList {
  int16_t count = 0;
  tRegistrationRef head;
  tRegistration* tail = nullptr;
};

// Notice codes.
enum : int16_t {
  kRegistrationNoticeCode = 0,  // a registration of a watched id
  kComponentNoticeCode = 1,     // a watched id's server changed
  kRemovalNoticeCode = 2,       // a registration of a watched id went
};

// Base of the registry's notices: component id 1 (the ComponentServer).
class tRegistryNotice : public tMessage {
 public:
  tRegistryNotice(int16_t code, int32_t watchedId, tMailAddress address, tComponentInfo info)
      : tMessage(kComponentServerId, code), watchedId(watchedId), address(address), info(info) {}

  int32_t watchedId = 0;
  tMailAddress address;  // kEmptyMailAddress when there is none
  tComponentInfo info;   // zeros when there is none
};
class tRegistrationNotice : public tRegistryNotice {
 public:
  tRegistrationNotice(int32_t id, tMailAddress address, tComponentInfo info)
      : tRegistryNotice(kRegistrationNoticeCode, id, address, info) {}
};
class tComponentNotice : public tRegistryNotice {
 public:
  tComponentNotice(int32_t id, tMailAddress address, tComponentInfo info)
      : tRegistryNotice(kComponentNoticeCode, id, address, info) {}
};
class tRemovalNotice : public tRegistryNotice {
 public:
  tRemovalNotice(int32_t id, tMailAddress address, tComponentInfo info)
      : tRegistryNotice(kRemovalNoticeCode, id, address, info) {}
};

inline constexpr int16_t kRegistryWatcherCapacity = 50;

class tComponentRegistry {
 public:
  tComponentRegistry();
  ~tComponentRegistry();
  tComponentRegistry(const tComponentRegistry&) = delete;
  tComponentRegistry& operator=(const tComponentRegistry&) = delete;

  // Adds a registration (none when the id already has one with this
  // address), tells the id's registration watchers of it in either case, and
  // the server watchers when the id's first registration changed. 0, or 1
  // when the id is out of range or the registration cannot be had.
  int32_t Register(int32_t id, uint8_t order, tMailAddress address, tComponentInfo info);

  // Adds the watcher to the id's server watchers and sends it the present
  // server at once when there is one. An id out of range is ignored.
  void Watch(int32_t id, tMailAddress watcher);
  // Adds the watcher to the id's registration watchers and sends it one
  // notice for each present registration, first to last.
  void WatchRegistrations(int32_t id, tMailAddress watcher);
  void WatchRemovals(int32_t id, tMailAddress watcher);
  void Unwatch(int32_t id, tMailAddress watcher);
  void UnwatchRegistrations(int32_t id, tMailAddress watcher);
  void UnwatchRemovals(int32_t id, tMailAddress watcher);

  // 0 and the id's first registration, or 1 with the empty address and zero
  // info when there is none.
  int32_t Lookup(int32_t id, tMailAddress& address, tComponentInfo& info);
  // The same, read under the system lock only (the client's way).
  tMailAddress ServerAddress(int32_t id) const;
  int16_t Count(int32_t id);
  // The n-th registration (0-based): 0, or 1 when there is none.
  int32_t GetNth(int32_t id, int32_t n, tMailAddress& address, tComponentInfo& info);

  // Empties the three watcher lists, then removes every registration (so
  // nobody is told).
  void Clear();
  // Registers every registration of the other registry here.
  void CopyFrom(tComponentRegistry& other);
  // Registers the id once for each entry of the table that names a mailbox.
  void RegisterEach(int32_t id, const tMailAddress* table, int32_t entries);

  // Set by the ComponentServer task when it starts; nothing waits on it.
  platform::Event& ReadyEvent() { return ready_; }
  // The ComponentServer task's mailbox, held here for the program's life so
  // that it goes with the registry once the kernel is down.
  tMailboxRef& ServerMailbox() { return serverMailbox_; }

 private:
  void ClearAll();
  static bool ValidId(int32_t id) { return id >= 0 && id < kComponentIdLimit; }
  // Posts a notice of the kind to every entry of the list watching the id.
  template <class tNotice>
  void Notify(tSubscriberList& watchers, int32_t id, tMailAddress address, tComponentInfo info);

  tRegistrationList lists_[kComponentIdLimit];
  tMutex mutex_;
  tSubscriberList registrationWatchers_{kRegistryWatcherCapacity};
  tSubscriberList removalWatchers_{kRegistryWatcherCapacity};
  tSubscriberList serverWatchers_{kRegistryWatcherCapacity};
  platform::Event ready_;
  tMailboxRef serverMailbox_;
};

// The program's registry, built by the static set-up.
extern tStaticObject<tComponentRegistry> gComponentRegistry;

// Entry of the task "ComponentServer": registers itself as component 1 and
// releases whatever mail reaches it.
void ComponentServerTask();
inline constexpr uint8_t kComponentServerPriority = 255;
inline constexpr int32_t kComponentServerStackBytes = 600;

}  // namespace kernel
