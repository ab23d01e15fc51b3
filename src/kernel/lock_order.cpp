#include "kernel/lock_order.h"

#include <cstring>

#include "kernel/debug_trace.h"
#include "kernel/mutex.h"
#include "kernel/system_lock.h"

namespace kernel {

#if defined(UNIT_LOCK_ORDER_CHECK)

namespace {

// The tables are fixed, so that noting an order never allocates (it runs
// under the system lock, on task threads). A full table stops recording;
// the trace says so once.
constexpr int32_t kMaxClasses = 1024;
constexpr int32_t kClassSlots = 4096;  // (file address, line) -> class
constexpr int32_t kEdgeSlots = 16384;
constexpr int32_t kMaxInversions = 64;
// Mutexes one thread holds at once; deeper nesting is not followed.
constexpr int32_t kMaxHeld = 24;

// Classes are numbered from 1; 0 is "none", so that the empty tables are
// all zero.
struct tLockClass {
  const char* file = nullptr;
  uint32_t line = 0;
  const char* function = nullptr;
};

// One class per construction place. The same header line may come with a
// different file-name address from each translation unit: those slots lead
// to one class.
struct tClassSlot {
  const char* file = nullptr;
  uint32_t line = 0;
  int16_t lockClass = 0;
};

struct tEdge {
  int16_t from = 0;  // held ...
  int16_t to = 0;    // ... when this one was taken
  bool told = false;
  tSourcePlace heldAt{nullptr, 0, nullptr};
  tSourcePlace takenAt{nullptr, 0, nullptr};
};

struct tInversion {
  tEdge first;   // the order on record
  tEdge second;  // the reverse order, seen now
};

struct tRecord {
  tLockClass classes[kMaxClasses + 1];
  int32_t classCount = 0;
  tClassSlot classSlots[kClassSlots];
  tEdge edges[kEdgeSlots];
  int32_t edgeCount = 0;
  tInversion inversions[kMaxInversions];
  int32_t inversionCount = 0;
  bool toldFull = false;
};
constinit tRecord gRecord;

struct tHeld {
  const tMutex* mutex = nullptr;
  int16_t lockClass = 0;
  int32_t levels = 0;
  tSourcePlace at{nullptr, 0, nullptr};
};
struct tHeldList {
  tHeld entries[kMaxHeld];
  int32_t count = 0;
  int32_t untracked = 0;  // levels taken beyond kMaxHeld
};
thread_local constinit tHeldList tHeldByMe;

void TellFull(const char* what) {
  if (gRecord.toldFull) return;
  gRecord.toldFull = true;
  DebugPrintf("Lock order record full (%s)", what);
}

uint32_t Mix(uint64_t a, uint32_t b) {
  const uint64_t h = (a ^ (static_cast<uint64_t>(b) << 32)) * 0x9E3779B97F4A7C15u;
  return static_cast<uint32_t>(h >> 32);
}

// System lock held. 0 when the tables are full.
int16_t ClassOf(const tMutex& mutex) {
  const tSourcePlace& made = mutex.MadeAt();
  const char* file = made.file;
  const uint32_t line = made.line;
  uint32_t slot = Mix(reinterpret_cast<uintptr_t>(file), line) % kClassSlots;
  for (int32_t probe = 0; probe < kClassSlots; ++probe, slot = (slot + 1) % kClassSlots) {
    tClassSlot& s = gRecord.classSlots[slot];
    if (s.file == file && s.line == line) return s.lockClass;
    if (s.file) continue;
    // A new address: the same place may already be a class under another one.
    int16_t found = 0;
    for (int32_t i = 1; i <= gRecord.classCount && found == 0; ++i) {
      const tLockClass& c = gRecord.classes[i];
      if (c.line == line && std::strcmp(c.file, file) == 0) found = static_cast<int16_t>(i);
    }
    if (found == 0) {
      if (gRecord.classCount == kMaxClasses) {
        TellFull("classes");
        return 0;
      }
      found = static_cast<int16_t>(++gRecord.classCount);
      gRecord.classes[found] = tLockClass{file, line, made.function};
    }
    s = tClassSlot{file, line, found};
    return found;
  }
  TellFull("class slots");
  return 0;
}

// The edge (from, to); with create, made when it is new (fresh set) and
// there is room. Null when there is none.
tEdge* FindEdge(int16_t from, int16_t to, bool create, bool* fresh = nullptr) {
  uint32_t slot = Mix(static_cast<uint64_t>(from), static_cast<uint32_t>(to)) % kEdgeSlots;
  for (int32_t probe = 0; probe < kEdgeSlots; ++probe, slot = (slot + 1) % kEdgeSlots) {
    tEdge& e = gRecord.edges[slot];
    if (e.from == from && e.to == to) return &e;
    if (e.from != 0) continue;
    if (!create) return nullptr;
    // Kept below three quarters full, so that probes stay short.
    if (gRecord.edgeCount >= kEdgeSlots / 4 * 3) {
      TellFull("edges");
      return nullptr;
    }
    ++gRecord.edgeCount;
    e.from = from;
    e.to = to;
    if (fresh) *fresh = true;
    return &e;
  }
  return nullptr;
}

void NoteEdge(const tHeld& held, int16_t taken, const tSourcePlace& where) {
  bool fresh = false;
  tEdge* edge = FindEdge(held.lockClass, taken, true, &fresh);
  if (!edge) return;
  if (fresh) {
    // The first time this order is seen: its places are the ones told.
    edge->heldAt = held.at;
    edge->takenAt = where;
  }
  tEdge* reverse = FindEdge(taken, held.lockClass, false);
  if (!reverse || reverse->told || edge->told) return;
  reverse->told = true;
  edge->told = true;
  if (gRecord.inversionCount < kMaxInversions) {
    gRecord.inversions[gRecord.inversionCount++] = tInversion{*reverse, *edge};
  }
  const tLockClass& a = gRecord.classes[held.lockClass];
  const tLockClass& b = gRecord.classes[taken];
  DebugPrintf("Lock order: %s:%u and %s:%u taken in both orders", a.file,
              static_cast<unsigned>(a.line), b.file, static_cast<unsigned>(b.line));
}

tHeld* HeldEntry(const tMutex& mutex) {
  tHeldList& list = tHeldByMe;
  for (int32_t i = 0; i < list.count; ++i) {
    if (list.entries[i].mutex == &mutex) return &list.entries[i];
  }
  return nullptr;
}

// From "/any/where/src/kernel/x.cpp" the part from "src/" (or "tests/") on.
std::string ShortPath(const char* file) {
  const std::string path = file ? file : "?";
  for (const char* root : {"/src/", "/tests/", "/bench/", "/fuzz/"}) {
    const size_t at = path.rfind(root);
    if (at != std::string::npos) return path.substr(at + 1);
  }
  return path;
}

std::string Place(const tSourcePlace& where) {
  return ShortPath(where.file) + ":" + std::to_string(where.line) + " (" +
         (where.function ? where.function : "?") + ")";
}

std::string ClassName(int16_t lockClass) {
  const tLockClass& c = gRecord.classes[lockClass];
  return "the mutex made in " + std::string(c.function ? c.function : "?") + " (" +
         ShortPath(c.file) + ":" + std::to_string(c.line) + ")";
}

std::string Describe(const tInversion& inversion) {
  const tEdge& first = inversion.first;
  const tEdge& second = inversion.second;
  return "kernel mutexes taken in both orders: " + ClassName(first.to) + " taken at " +
         Place(first.takenAt) + " while holding " + ClassName(first.from) + " taken at " +
         Place(first.heldAt) + "; and the second taken at " + Place(second.takenAt) +
         " while holding the first taken at " + Place(second.heldAt);
}

}  // namespace

bool LockOrderCheckBuiltIn() {
  return true;
}

void NoteMutexWanted(const tMutex& mutex, const tSourcePlace& where) {
  const tHeldList& list = tHeldByMe;
  if (list.count == 0 || HeldEntry(mutex)) return;
  const int16_t taken = ClassOf(mutex);
  if (taken == 0) return;
  for (int32_t i = 0; i < list.count; ++i) {
    const tHeld& held = list.entries[i];
    if (held.lockClass != 0 && held.lockClass != taken) NoteEdge(held, taken, where);
  }
}

void NoteMutexTaken(const tMutex& mutex, const tSourcePlace& where) {
  if (tHeld* held = HeldEntry(mutex)) {
    held->levels += 1;
    return;
  }
  tHeldList& list = tHeldByMe;
  if (list.count == kMaxHeld) {
    list.untracked += 1;
    return;
  }
  int16_t lockClass = 0;
  {
    // Held already, except after a wait for the mutex.
    tSystemLockGuard guard;
    lockClass = ClassOf(mutex);
  }
  list.entries[list.count++] = tHeld{&mutex, lockClass, 1, where};
}

void NoteMutexReleased(const tMutex& mutex) {
  tHeldList& list = tHeldByMe;
  tHeld* held = HeldEntry(mutex);
  if (!held) {
    if (list.untracked > 0) list.untracked -= 1;
    return;
  }
  if (--held->levels > 0) return;
  // Mutexes are let go in any order: the rest close up behind it.
  const int32_t index = static_cast<int32_t>(held - list.entries);
  for (int32_t i = index; i + 1 < list.count; ++i) list.entries[i] = list.entries[i + 1];
  list.count -= 1;
}

bool LockOrderSeen(const tMutex& held, const tMutex& taken) {
  tSystemLockGuard guard;
  const int16_t from = ClassOf(held), to = ClassOf(taken);
  return from != 0 && to != 0 && FindEdge(from, to, false) != nullptr;
}

bool LockOrderSeenUnder(const tMutex& held) {
  tSystemLockGuard guard;
  const int16_t from = ClassOf(held);
  if (from == 0) return false;
  for (const tEdge& e : gRecord.edges) {
    if (e.from == from) return true;
  }
  return false;
}

std::vector<std::string> TakeLockOrderInversions() {
  tInversion taken[kMaxInversions];
  int32_t count = 0;
  {
    tSystemLockGuard guard;
    count = gRecord.inversionCount;
    for (int32_t i = 0; i < count; ++i) taken[i] = gRecord.inversions[i];
    gRecord.inversionCount = 0;
  }
  std::vector<std::string> texts;
  for (int32_t i = 0; i < count; ++i) texts.push_back(Describe(taken[i]));
  return texts;
}

#else

bool LockOrderCheckBuiltIn() {
  return false;
}
bool LockOrderSeen(const tMutex&, const tMutex&) {
  return false;
}
bool LockOrderSeenUnder(const tMutex&) {
  return false;
}
void NoteMutexWanted(const tMutex&, const tSourcePlace&) {}
void NoteMutexTaken(const tMutex&, const tSourcePlace&) {}
void NoteMutexReleased(const tMutex&) {}
std::vector<std::string> TakeLockOrderInversions() {
  return {};
}

#endif

}  // namespace kernel
