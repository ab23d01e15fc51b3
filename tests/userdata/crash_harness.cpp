#include "crash_harness.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <random>
#include <thread>

#include "item_client.h"
#include "item_keeper.h"
#include "kernel/idle.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "userdata/data_storage_task.h"
#include "userdata/record_store.h"

namespace userdata_test {

using namespace userdata;

namespace {

constexpr int kItems = 64;
// Up to this much live data the store must never run out of room.
constexpr int64_t kRoomyLiveBytes = 100000;
// Versions count from 1; 0 is an absent item.
constexpr uint32_t kAbsent = 0;
constexpr uint32_t kNoChange = 0xFFFFFFFF;

// Shared between the parent and its children. The child writes `taking`
// before it changes an item and `committed` once the change is made; the
// parent reads both after the child is dead.
struct tJournal {
  std::atomic<uint32_t> committed[kItems];
  std::atomic<uint32_t> taking[kItems];
  std::atomic<uint32_t> phase;
  std::atomic<uint32_t> nextVersion;
  std::atomic<int64_t> operations;
  std::atomic<int64_t> wraps;
  std::atomic<int64_t> compactionSteps;
  std::atomic<int64_t> refusals;
  char failure[256];
};

[[noreturn]] void Fail(tJournal& journal, const char* text) {
  snprintf(journal.failure, sizeof journal.failure, "%s", text);
  _exit(3);
}

// Mostly small records, some up to a sector; a store run fuller gets
// records of the size that fills it.
int32_t PayloadSize(std::mt19937& rng, int64_t liveLimit) {
  if (liveLimit > kRoomyLiveBytes) {
    const int64_t mean = std::min<int64_t>(liveLimit / kItems, kMaxRecordDataBytes);
    const int64_t spread = std::min<int64_t>(mean / 2, kMaxRecordDataBytes - mean);
    return static_cast<int32_t>(mean - spread + static_cast<int64_t>(rng() % (2 * spread + 1)));
  }
  const uint32_t r = rng() % 100;
  if (r < 70) return 8 + static_cast<int32_t>(rng() % 293);
  if (r < 95) return 300 + static_cast<int32_t>(rng() % 1200);
  return 1500 + static_cast<int32_t>(rng() % 2591);
}

// The child: opens the store, checks that it finds what the parent left,
// then changes items until it is killed.
[[noreturn]] void RunChild(tJournal& journal, const std::string& path, uint32_t seed,
                           int64_t liveLimit) {
  std::mt19937 rng(seed);
  tRecordStore store;
  tItemClient client(store);
  journal.phase = kPhaseOpening;
  if (client.Open(path.c_str()) != kRecordOk) Fail(journal, "the child could not open the store");
  for (int i = 0; i < kItems; ++i) {
    auto it = client.Items().find(static_cast<uint16_t>(i));
    const uint32_t found = it == client.Items().end() ? kAbsent : it->second.version;
    if (found != journal.committed[i]) Fail(journal, "the child found other items than the parent");
  }
  for (;;) {
    const uint16_t item = static_cast<uint16_t>(rng() % kItems);
    const int32_t before = store.WriteOffset();
    if (rng() % 100 < 85) {
      int32_t size = PayloadSize(rng, liveLimit);
      if (client.LiveBytes() + size > liveLimit) size = 16;
      const uint32_t version = journal.nextVersion.fetch_add(1);
      journal.taking[item] = version;
      journal.phase = kPhaseWriting;
      int32_t offset = -1;
      int32_t result = client.Write(item, version, size, offset);
      if (result != kRecordOk) {
        journal.phase = kPhaseCompacting;
        client.CompactAll();
        journal.phase = kPhaseWriting;
        result = client.Write(item, version, size, offset);
      }
      if (result != kRecordOk) {
        // A store run this full may legitimately have no room left.
        if (liveLimit <= kRoomyLiveBytes) Fail(journal, "out of storage with compaction done");
        journal.refusals.fetch_add(1);
        journal.taking[item] = kNoChange;
        continue;
      }
      journal.committed[item] = version;
      journal.phase = kPhaseDeleting;
      client.Adopt(item, version, size, offset);
      journal.taking[item] = kNoChange;
    } else if (client.Items().count(item)) {
      journal.taking[item] = kAbsent;
      journal.phase = kPhaseRemoving;
      client.Remove(item);
      journal.committed[item] = kAbsent;
      journal.taking[item] = kNoChange;
    }
    // As the compaction task does once woken by a deletion.
    if (store.GarbageCount() >= kCompactionThreshold) {
      journal.phase = kPhaseCompacting;
      client.CompactStep();
      journal.compactionSteps.fetch_add(1);
    }
    journal.phase = kPhaseBetween;
    if (store.WriteOffset() < before) journal.wraps.fetch_add(1);
    journal.operations.fetch_add(1);
  }
}

// --- The child on the real kernel ---------------------------------------------------------

// A unit's memory with the items kept in its store core.
struct tItemMemory {
  tItemMemory() : store(records, compaction), items(store) {}
  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store;
  tItemKeeper items;
};

// What the child's tasks share; set before the kernel starts.
tJournal* gTaskJournal = nullptr;
tItemMemory* gTaskMemory = nullptr;
// Kept out of the writer's frame: it is larger than a unit's task stack.
std::mt19937 gTaskRng;
int64_t gTaskLiveLimit = 0;

void NoteMove() {
  gTaskJournal->phase = kPhaseCompacting;
  gTaskJournal->compactionSteps.fetch_add(1);
}

void CompactionBody() {
  CompactOnSignal(gTaskMemory->compaction, gTaskMemory->store);
}

// Below the Compaction task: every deletion the writer makes wakes it, and
// it runs as soon as the writer's call lets the store mutex go.
void WriterBody() {
  tJournal& journal = *gTaskJournal;
  tItemMemory& memory = *gTaskMemory;
  std::mt19937& rng = gTaskRng;
  for (;;) {
    const uint16_t item = static_cast<uint16_t>(rng() % kItems);
    int32_t before = 0;
    {
      tMutexGuard guard(memory.store.Mutex());
      before = memory.records.WriteOffset();
    }
    if (rng() % 100 < 85) {
      int32_t size = std::min(PayloadSize(rng, gTaskLiveLimit), kMaxRecordDataBytes - 16);
      if (memory.items.LiveBytes() + size > gTaskLiveLimit) size = 16;
      const uint32_t version = journal.nextVersion.fetch_add(1);
      journal.taking[item] = version;
      journal.phase = kPhaseWriting;
      if (!memory.items.Put(item, version, size)) {
        if (gTaskLiveLimit <= kRoomyLiveBytes) Fail(journal, "out of storage with the compaction task running");
        journal.refusals.fetch_add(1);
        journal.taking[item] = kNoChange;
        continue;
      }
      journal.committed[item] = version;
      journal.taking[item] = kNoChange;
    } else if (memory.items.VersionOf(item) != kAbsent) {
      journal.taking[item] = kAbsent;
      journal.phase = kPhaseRemoving;
      memory.items.Remove(item);
      journal.committed[item] = kAbsent;
      journal.taking[item] = kNoChange;
    }
    journal.phase = kPhaseBetween;
    {
      tMutexGuard guard(memory.store.Mutex());
      if (memory.records.WriteOffset() < before) journal.wraps.fetch_add(1);
    }
    journal.operations.fetch_add(1);
  }
}

[[noreturn]] void RunTaskChild(tJournal& journal, const std::string& path, uint32_t seed, int64_t liveLimit) {
  journal.phase = kPhaseOpening;
  auto* memory = new tItemMemory();
  if (memory->store.Start(path.c_str()) != kRecordOk) Fail(journal, "the child could not open the store");
  for (int i = 0; i < kItems; ++i) {
    if (memory->items.VersionOf(i) != journal.committed[i]) Fail(journal, "the child found other items than the parent");
  }
  memory->items.SetMoveWatcher(&NoteMove);
  gTaskJournal = &journal;
  gTaskMemory = memory;
  gTaskRng.seed(seed);
  gTaskLiveLimit = liveLimit;
  EnableSystemLock(true);
  gMailboxRegistry.Clear();
  // No tick: every switch is one the tasks make. The Compaction task runs
  // first, looks at the store once (the start-up woke it) and waits; from
  // then on a deletion that wakes it hands it the processor.
  StartTask(new tTask(0, &IdleTask, nullptr, 3000, "Idle"));
  StartTask(new tTask(20, &WriterBody, nullptr, 8192, "Writer"));
  StartFirstTask(new tTask(kCompactionPriority, &CompactionBody, nullptr, kCompactionStackBytes, "Compaction"));
  for (;;) pause();
}

// Waits until the condition holds or the child has ended; false after
// timeoutMs.
template <class Pred>
bool WaitFor(pid_t child, Pred pred, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    int status = 0;
    if (waitpid(child, &status, WNOHANG | WNOWAIT) == child) return false;
    std::this_thread::yield();
  }
  return true;
}

void SleepMicroseconds(uint32_t us) {
  std::this_thread::sleep_for(std::chrono::microseconds(us));
}

// The moment of the kill, one of four ways.
void AwaitKillMoment(pid_t child, tJournal& journal, std::mt19937& rng) {
  switch (rng() % 4) {
    case 0:  // early: opening, or the first operations
      SleepMicroseconds(rng() % 3000);
      break;
    case 1:
      SleepMicroseconds(rng() % 20000);
      break;
    case 2: {
      const int64_t target = journal.operations.load() + 1 + rng() % 400;
      WaitFor(child, [&] { return journal.operations.load() >= target; }, 5000);
      break;
    }
    default: {
      // Inside a compaction step that has work to do: at once, or a little
      // later in the step.
      WaitFor(child, [&] { return journal.phase.load() == kPhaseCompacting; }, 5000);
      const uint32_t delay = rng() % 2 ? 0 : rng() % 300;
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delay);
      while (std::chrono::steady_clock::now() < until) {
      }
      break;
    }
  }
}

// Opens the store as a restarted unit would and holds every item to the
// journal; the journal then records what was found, for the next child.
void Verify(tJournal& journal, const std::string& path, bool compactionTask, int32_t kill,
            tCrashRunReport& report) {
  char prefix[64];
  snprintf(prefix, sizeof prefix, "kill %d (%s): ", kill, CrashPhaseName(journal.phase.load()));
  auto problem = [&](const std::string& text) { report.problems.push_back(prefix + text); };

  // Either kind of child's store, opened as a restarted unit opens it.
  tRecordStore plainStore;
  tItemClient client(plainStore);
  tItemMemory memory;
  tRecordStore& store = compactionTask ? memory.records : plainStore;
  const int32_t opened = compactionTask ? memory.store.Start(path.c_str()) : client.Open(path.c_str());
  if (opened != kRecordOk) return problem("the store did not open");
  const int32_t damaged = compactionTask ? memory.items.DamagedRecords() : client.DamagedRecords();
  if (damaged != 0) problem("records with wrong bytes were replayed");
  if (store.StartOffset() % kRecordSectorBytes != 0 || store.FreeCount() < 0 ||
      store.FreeCount() > kRecordStoreBytes || store.GarbageCount() < 0 ||
      store.GarbageCount() > kRecordStoreBytes - store.FreeCount()) {
    problem("offsets or counts outside the file");
  }
  for (int i = 0; i < kItems; ++i) {
    auto it = client.Items().find(static_cast<uint16_t>(i));
    const uint32_t found = compactionTask                  ? memory.items.VersionOf(i)
                           : it == client.Items().end() ? kAbsent
                                                         : it->second.version;
    const uint32_t committed = journal.committed[i];
    const uint32_t taking = journal.taking[i];
    if (found != committed && (taking == kNoChange || found != taking)) {
      char text[160];
      snprintf(text, sizeof text, "item %d holds version %u; it held %u and was taking %d", i,
               found, committed, taking == kNoChange ? -1 : static_cast<int>(taking));
      problem(text);
    }
    journal.committed[i] = found;
    journal.taking[i] = kNoChange;
  }
}

}  // namespace

const char* CrashPhaseName(uint32_t phase) {
  static const char* const kNames[kPhaseCount] = {"opening",  "writing",    "deleting",
                                                  "removing", "compacting", "between"};
  return phase < kPhaseCount ? kNames[phase] : "?";
}

tCrashRunReport RunCrashHarness(const tCrashRunOptions& options) {
  tCrashRunReport report;
  const std::string path = options.folder + "/crash.dat";
  unlink(path.c_str());

  void* shared = mmap(nullptr, sizeof(tJournal), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    report.problems.push_back("no shared memory");
    return report;
  }
  tJournal& journal = *new (shared) tJournal();
  for (int i = 0; i < kItems; ++i) {
    journal.committed[i] = kAbsent;
    journal.taking[i] = kNoChange;
  }
  journal.nextVersion = 1;

  std::mt19937 rng(options.seed);
  for (int32_t round = 0; round < options.kills && report.problems.empty(); ++round) {
    journal.phase = kPhaseOpening;
    journal.failure[0] = 0;
    const uint32_t childSeed = static_cast<uint32_t>(rng());
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
      report.problems.push_back("fork failed");
      break;
    }
    if (child == 0) {
      if (options.compactionTask) RunTaskChild(journal, path, childSeed, options.liveLimit);
      RunChild(journal, path, childSeed, options.liveLimit);
    }

    AwaitKillMoment(child, journal, rng);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      report.problems.push_back(std::string("the child ended by itself: ") +
                                (journal.failure[0] ? journal.failure : "no reason given"));
      break;
    }
    ++report.kills;
    ++report.killsIn[journal.phase.load() < kPhaseCount ? journal.phase.load() : kPhaseBetween];
    Verify(journal, path, options.compactionTask, round, report);
    if (options.reportEvery > 0 && report.kills % options.reportEvery == 0) {
      fprintf(stderr, "%d kills, %lld operations\n", report.kills,
              static_cast<long long>(journal.operations.load()));
    }
  }
  report.operations = journal.operations;
  report.wraps = journal.wraps;
  report.compactionSteps = journal.compactionSteps;
  report.refusals = journal.refusals;
  journal.~tJournal();
  munmap(shared, sizeof(tJournal));
  return report;
}

}  // namespace userdata_test
