/*
 * Stores registrations in one list per id and posts notices about them to the mailboxes that watch
 * the id. Outside the destructor, links change only with both the mutex and the system lock held,
 * so a reader needs just one of the two: ServerAddress takes the system lock, the other readers
 * the mutex. Register links first and posts afterwards, still under the mutex, so the address in
 * its notices is already in the list.
 */
#include "kernel/component_registry.h"

#include <new>

#include "kernel/mailbox.h"
#include "kernel/system_lock.h"

namespace kernel {

tStaticObject<tComponentRegistry> gComponentRegistry;

// tRegistrationRef names this routine before tRegistration is complete, so the deletion has to be
// compiled here, where the whole type is known.
void ReleaseRegistration(void* registration) {
  DeleteObject<tRegistration>(registration);
}

namespace {

// A notice that cannot be had or posted (the watcher's mailbox full or gone)
// is dropped: the registry does not retry.
template <class tNotice>
void PostNotice(tMailAddress to, int32_t id, tMailAddress address, tComponentInfo info) {
  tNotice* notice = new (std::nothrow) tNotice(id, address, info);
  if (!notice) return;
  tMessageRef message(notice);
  PostMail(to, message, kNoTimeout);
}

}  // namespace

tComponentRegistry::tComponentRegistry() = default;

// Nobody else uses the registry by now (the kernel may already be down,
// leaving the mutex with an owner that is gone): no lock is taken.
tComponentRegistry::~tComponentRegistry() {
  ClearAll();
}

template <class tNotice>
void tComponentRegistry::Notify(tSubscriberList& watchers, int32_t id, tMailAddress address,
                                tComponentInfo info) {
  for (int32_t i = 0; i < watchers.Count(); ++i) {
    const tSubscriber& w = watchers.At(i);
    if (w.tag == id) PostNotice<tNotice>(w.address, id, address, info);
  }
}

int32_t tComponentRegistry::Register(int32_t id, uint8_t order, tMailAddress address,
                                     tComponentInfo info) {
  if (!ValidId(id)) return 1;
  tMutexGuard guard(mutex_);
  tRegistrationList& list = lists_[id];
  // Kept only for comparison: a different pointer at the head afterwards means that the id has a
  // new server.
  const tRegistration* firstBefore = list.head.Get();

  bool present = false;
  for (tRegistration* r = list.head.Get(); r; r = r->next.Get()) {
    // The address alone decides: a repeat leaves the stored order and info as they were, while the
    // registration notice below carries the info of this call.
    if (r->address.IsEqual(address)) present = true;
  }
  if (!present) {
    tRegistration* made = HeapNew<tRegistration>();
    if (!made) return 1;
    made->order = order;
    made->address = address;
    made->info = info;
    tRegistrationRef added(made);
    // Clients read the server under the system lock alone: they never see a
    // half-linked list.
    tSystemLockGuard lock;
    // With orders 200, 128, 128 in the list, a new 128 stops at the first 128 and lands right
    // after 200; a new 255 stops at the head and becomes the server.
    tRegistration* at = list.head.Get();
    while (at && at->order > order) at = at->next.Get();
    // Insert before at (at the tail when there is none).
    tRegistration* before = at ? at->previous : list.tail;
    added->previous = before;
    if (at) {
      // The new entry takes its reference to at before the predecessor or the head gives up its
      // own; in the reverse order at could lose its last holder and be released.
      added->next.Assign(at);
      at->previous = made;
    } else {
      list.tail = made;
    }
    if (before) {
      before->next = added;
    } else {
      list.head = added;
    }
    list.count = static_cast<int16_t>(list.count + 1);
  }

  Notify<tRegistrationNotice>(registrationWatchers_, id, address, info);
  const tRegistration* first = list.head.Get();
  if (first != firstBefore) {
    Notify<tComponentNotice>(serverWatchers_, id, first ? first->address : kEmptyMailAddress,
                             first ? first->info : tComponentInfo());
  }
  return 0;
}

void tComponentRegistry::Watch(int32_t id, tMailAddress watcher) {
  if (!ValidId(id)) return;
  bool present;
  tMailAddress address;
  tComponentInfo info;
  {
    tMutexGuard guard(mutex_);
    const tRegistration* first = lists_[id].head.Get();
    present = first != nullptr;
    if (present) {
      address = first->address;
      info = first->info;
    }
    serverWatchers_.Add(id, watcher, tSharedObjectRef());
  }
  if (present) PostNotice<tComponentNotice>(watcher, id, address, info);
}

void tComponentRegistry::WatchRegistrations(int32_t id, tMailAddress watcher) {
  if (!ValidId(id)) return;
  tMutexGuard guard(mutex_);
  registrationWatchers_.Add(id, watcher, tSharedObjectRef());
  for (const tRegistration* r = lists_[id].head.Get(); r; r = r->next.Get()) {
    PostNotice<tRegistrationNotice>(watcher, id, r->address, r->info);
  }
}

void tComponentRegistry::WatchRemovals(int32_t id, tMailAddress watcher) {
  if (!ValidId(id)) return;
  tMutexGuard guard(mutex_);
  removalWatchers_.Add(id, watcher, tSharedObjectRef());
}

// Adding does not look for duplicates and Remove takes out one entry, so a mailbox that watched an
// id twice stays subscribed after one call.
void tComponentRegistry::Unwatch(int32_t id, tMailAddress watcher) {
  tMutexGuard guard(mutex_);
  serverWatchers_.Remove(id, watcher);
}

void tComponentRegistry::UnwatchRegistrations(int32_t id, tMailAddress watcher) {
  tMutexGuard guard(mutex_);
  registrationWatchers_.Remove(id, watcher);
}

void tComponentRegistry::UnwatchRemovals(int32_t id, tMailAddress watcher) {
  tMutexGuard guard(mutex_);
  removalWatchers_.Remove(id, watcher);
}

int32_t tComponentRegistry::Lookup(int32_t id, tMailAddress& address, tComponentInfo& info) {
  return GetNth(id, 0, address, info);
}

tMailAddress tComponentRegistry::ServerAddress(int32_t id) const {
  if (!ValidId(id)) return kEmptyMailAddress;
  tSystemLockGuard lock;
  const tRegistration* first = lists_[id].head.Get();
  return first ? first->address : kEmptyMailAddress;
}

int16_t tComponentRegistry::Count(int32_t id) {
  if (!ValidId(id)) return 0;
  tMutexGuard guard(mutex_);
  return lists_[id].count;
}

int32_t tComponentRegistry::GetNth(int32_t id, int32_t n, tMailAddress& address,
                                   tComponentInfo& info) {
  // Set before the checks, so that each failing return leaves the empty address and zeros.
  address = kEmptyMailAddress;
  info = tComponentInfo();
  if (!ValidId(id) || n < 0) return 1;
  tMutexGuard guard(mutex_);
  const tRegistration* r = lists_[id].head.Get();
  for (int32_t i = 0; r && i < n; ++i) r = r->next.Get();
  if (!r) return 1;
  address = r->address;
  info = r->info;
  return 0;
}

void tComponentRegistry::Clear() {
  tMutexGuard guard(mutex_);
  ClearAll();
}

void tComponentRegistry::ClearAll() {
  registrationWatchers_.RemoveAll();
  removalWatchers_.RemoveAll();
  serverWatchers_.RemoveAll();
  tSystemLockGuard lock;
  for (tRegistrationList& list : lists_) {
    // Unlinked from the tail, so that no release runs down the whole chain.
    while (tRegistration* last = list.tail) {
      // The tail steps back before the reference is reset, because the reset can free last, and
      // its back link could not be read after that.
      list.tail = last->previous;
      if (list.tail) {
        list.tail->next.Reset();
      } else {
        list.head.Reset();
      }
    }
    list.count = 0;
  }
}

void tComponentRegistry::CopyFrom(tComponentRegistry& other) {
  if (&other == this) return;
  tMutexGuard guard(other.mutex_);
  for (int32_t id = 0; id < kComponentIdLimit; ++id) {
    for (const tRegistration* r = other.lists_[id].head.Get(); r; r = r->next.Get()) {
      // Register takes this registry's mutex anew for each entry, while the other's stays locked
      // for the whole walk.
      Register(id, r->order, r->address, r->info);
    }
  }
}

void tComponentRegistry::RegisterEach(int32_t id, const tMailAddress* table, int32_t entries) {
  for (int32_t i = 0; i < entries; ++i) {
    if (table[i].IsDifferent(kEmptyMailAddress)) {
      // The entries share one order byte, so each new address goes in front of its equals: the
      // last new one in the table ends up before the rest.
      Register(id, kDefaultComponentOrder, table[i], tComponentInfo());
    }
  }
}

}  // namespace kernel
