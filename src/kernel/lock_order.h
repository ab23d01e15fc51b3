#pragma once
// The lock-order record: a debug-build check beside the kernel's wait-context
// check (kernel/wait_queue.h). Two kernel mutexes taken in both orders, each
// order by some task at some time, are a hang waiting for two tasks to meet
// there; the record finds the pair the first time both orders have been
// seen, whether or not the tasks ever met.
//
// A mutex is known by where it was made (the source place of its
// construction: for a member, the constructor of the object holding it), so
// that the mutexes of every object of one class count as one lock and an
// order seen in one run of an object is held against the next. Every place
// where a task takes a mutex while it holds another is an edge "held, then
// taken"; an edge whose reverse is already on record is an inversion, kept
// with the four places (where each of the two was held and where the other
// was then taken) and told once to the debug trace. Taking a mutex the task
// already holds (a nested lock) waits for nothing and is no edge; nor are two
// mutexes made at one place (the same class nested in itself).
//
// Built in when UNIT_LOCK_ORDER_CHECK is defined (the sanitizer build that
// runs the tests); elsewhere every call here does nothing and the record is
// always empty. The tests fail every test case during which an inversion was
// first recorded (tests/support/lock_order_listener.cpp).
//
// Context: the three notes are made by tMutex itself, the first under the
// system lock, on the thread that takes or lets go the mutex. Each thread
// keeps the mutexes it holds in a list of its own; the shared tables are
// changed only under the system lock (or before it is turned on, when only
// the set-up runs).

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/source_place.h"

namespace kernel {

class tMutex;

// True when the record is built in.
bool LockOrderCheckBuiltIn();

// The calling thread is about to take the mutex at the place (first level
// only: the thread does not hold it yet). Records an edge from every mutex
// the thread holds. System lock held.
void NoteMutexWanted(const tMutex& mutex, const tSourcePlace& where);
// The calling thread now holds the mutex (first level), or one level more.
void NoteMutexTaken(const tMutex& mutex, const tSourcePlace& where);
// The calling thread let one level go (the last level: it no longer holds it).
void NoteMutexReleased(const tMutex& mutex);

// Whether the record has seen the second mutex (any made where it was made)
// taken while the first (likewise) was held; and whether it has seen any
// mutex taken while the first was held (a lock meant to be the innermost).
// Takes the system lock.
bool LockOrderSeen(const tMutex& held, const tMutex& taken);
bool LockOrderSeenUnder(const tMutex& held);

// The inversions recorded since the last call, one text each naming both
// mutexes and the four places; the record forgets them (the edges stay, so
// each pair is told once per process). Not on a task thread (it builds
// std::strings).
std::vector<std::string> TakeLockOrderInversions();

}  // namespace kernel
