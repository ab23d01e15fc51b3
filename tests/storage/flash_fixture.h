#pragma once
// The storage manager inside the real kernel: the component registry, the
// manager (the program's device table over a temporary unit folder, or
// devices a test gives), the task "Flash", a listener task that logs the
// notices it receives, and a runner task on which a test runs its steps
// (manager and client calls are for tasks only).
//
// Steps run on a task that can be parked at any kernel call: they use the
// kernel's types and fixed fields only, never the C library's allocator;
// the test thread checks what they recorded once they are done.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kernel/component_registry.h"
#include "kernel/event_flags.h"
#include "kernel/interrupt.h"
#include "kernel/kernel_internal.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "storage/flash_manager.h"
#include "storage/flash_messages.h"
#include "support/task_harness.h"
#include "temp_folder.h"

namespace storage_test {

using namespace kernel;
using namespace storage;

struct tNotice {
  int code = 0;
  int tag = 0;
  int device = -1;
  bool operator==(const tNotice&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const tNotice& n) {
  return out << "{" << n.code << ", tag " << n.tag << ", device " << n.device << "}";
}

// Written by the listener task, read by the test.
struct tNoticeLog {
  static constexpr int kCapacity = 128;
  std::atomic<int> count{0};
  tNotice entries[kCapacity];

  void Add(tNotice n) {
    const int i = count.load();
    if (i < kCapacity) entries[i] = n;
    count.store(i + 1);
  }
  std::vector<tNotice> From(int first) const {
    std::vector<tNotice> out;
    for (int i = first; i < count.load() && i < kCapacity; ++i) out.push_back(entries[i]);
    return out;
  }
};

// A copy's progress notices, as the listener task received them.
struct tProgress {
  int32_t fileId = -1;
  int32_t copied = 0;
  int32_t total = 0;
  int32_t result = 0;
  bool operator==(const tProgress&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const tProgress& p) {
  return out << "{file " << p.fileId << ", " << p.copied << " of " << p.total << ", result "
             << p.result << "}";
}

struct tProgressLog {
  static constexpr int kCapacity = 64;
  std::atomic<int> count{0};
  tProgress entries[kCapacity];

  void Add(tProgress p) {
    const int i = count.load();
    if (i < kCapacity) entries[i] = p;
    count.store(i + 1);
  }
  std::vector<tProgress> All() const {
    std::vector<tProgress> out;
    for (int i = 0; i < count.load() && i < kCapacity; ++i) out.push_back(entries[i]);
    return out;
  }
};

// Builds the program's manager over the devices given, at indices 0, 1, ...
// (the manager holds them from then on).
template <class T>
void BuildManager(std::initializer_list<T*> devices) {
  std::vector<tStorageDeviceRef> refs;
  for (T* d : devices) refs.push_back(tStorageDeviceRef(d));
  gFlash.Build(refs.data(), static_cast<int>(refs.size()));
}

class tFlashKernel {
 public:
  static constexpr uint8_t kRunnerPriority = 100;
  static constexpr uint8_t kListenerPriority = 150;

  // Builds the program's manager (devices from the build's slot table).
  tFlashKernel() : tFlashKernel([] { gFlash.Build(); }) {}
  explicit tFlashKernel(const std::function<void()>& buildManager) {
    kernel_.emplace();
    gComponentRegistry.Build();
    buildManager();
    Self() = this;
    kernel_->Start();
    runner_ = new tTask(kRunnerPriority, &RunnerTask, nullptr, 8192, "Runner");
    tTaskHarness::Run({new tTask(kListenerPriority, &ListenerTask, nullptr, 4096, "Listener"),
                       runner_});
    EXPECT_TRUE(WaitUntil([&] { return listener_.load() >= 0; }));
  }
  ~tFlashKernel() {
    // The runner ends, so that nobody waits on its flags when they go.
    OnTask(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return tTaskHarness::StateOf(runner_) == tTaskState::kEnded; }));
    Quiesce();
    kernel_.reset();
    gFlash.Destroy();
    gComponentRegistry.Destroy();
    Self() = nullptr;
  }
  tFlashKernel(const tFlashKernel&) = delete;
  tFlashKernel& operator=(const tFlashKernel&) = delete;

  // Starts the Flash task and waits until it has registered (its first
  // poll done).
  void StartFlash() {
    flash_ = new tTask(kFlashPriority, &FlashTask, nullptr, kFlashStackBytes, "Flash");
    tTaskHarness::Run({flash_});
    EXPECT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kFlashId).index >= 0;
    }));
  }
  // Starts the FlashProgrammer task, which runs the jobs queued until now
  // and those that follow.
  void StartProgrammer() {
    programmer_ = new tTask(kFlashProgrammerPriority, &FlashProgrammerTask, nullptr,
                            kFlashProgrammerStackBytes, "FlashProgrammer");
    tTaskHarness::Run({programmer_});
    WaitUntilProgrammerIdle();
  }
  // Back at its wait for jobs: a job queued since would have released it.
  void WaitUntilProgrammerIdle() {
    ASSERT_TRUE(WaitUntil([&] {
      tInterruptGuard bracket;
      tSystemLockGuard lock;
      return gFlash->JobFlags().WaiterCount() == 1;
    }, 20000));
  }

  // The tick thread with the once-a-second poll tick.
  void StartTick() {
    gTickHooks.flashSecondTick = &FlashSecondTick;
    kernel_->StartTick();
  }

  // Runs the step on the runner task and waits until it is done.
  void OnTask(std::function<void()> step) {
    step_ = std::move(step);
    const int before = stepsDone_.load();
    {
      tInterruptGuard bracket;
      go_.Set(1);
    }
    ASSERT_TRUE(WaitUntil([&] { return stepsDone_.load() > before; }, 20000));
  }

  // A poll tick as the tick thread posts it, handled by the Flash task.
  void Poll() {
    {
      tInterruptGuard bracket;
      gFlash->PostPollTick();
    }
    WaitUntilFlashIdle();
  }
  void WaitUntilFlashIdle() {
    ASSERT_TRUE(WaitUntil([&] {
      tInterruptGuard bracket;
      return flash_->State() == tTaskState::kWaiting &&
             gMailboxRegistry.GetQueueLength(gFlash->TaskAddress()) == 0;
    }));
  }

  tMailAddress ListenerAddress() const {
    const int32_t packed = listener_.load();
    return tMailAddress{static_cast<int16_t>(packed >> 16), static_cast<int16_t>(packed & 0xFFFF)};
  }
  tNoticeLog& Notices() { return notices_; }
  tProgressLog& Progress() { return progress_; }
  tTask* Flash() const { return flash_; }

 private:
  static tFlashKernel*& Self() {
    static tFlashKernel* self = nullptr;
    return self;
  }

  // No task may be parked holding the device lock when the kernel goes
  // down (it is one for the program): the tick stops, then the Flash task
  // finishes what it has.
  void Quiesce() {
    StopTickThreadForTest();
    if (flash_) WaitUntilFlashIdle();
    if (programmer_) WaitUntilProgrammerIdle();
  }

  static void RunnerTask() {
    tFlashKernel& self = *Self();
    for (;;) {
      self.go_.Wait();
      if (!self.step_) break;
      self.step_();
      self.stepsDone_.fetch_add(1);
    }
    self.stepsDone_.fetch_add(1);
  }

  static void ListenerTask() {
    tFlashKernel& self = *Self();
    tMailboxRef mailbox(new tMailbox());
    const tMailAddress a = mailbox->Address();
    self.listener_.store(int32_t{a.index} << 16 | static_cast<uint16_t>(a.sequence));
    tMessageRef m;
    for (;;) {
      if (mailbox->Wait(kNoTimeout) != kMailOk || mailbox->Take(m) != kMailOk) continue;
      if (const auto* n = dynamic_cast<const tFlashNotice*>(m.Get())) {
        self.notices_.Add({n->code, n->tag, -1});
      } else if (const auto* d = dynamic_cast<const tFlashDeviceNotice*>(m.Get())) {
        self.notices_.Add({d->code, d->tag, d->device});
      } else if (const auto* r = dynamic_cast<const tFlashFileReply*>(m.Get())) {
        self.notices_.Add({r->code, r->result, r->fileId});
      } else if (const auto* j = dynamic_cast<const tFlashResultReply*>(m.Get())) {
        self.notices_.Add({j->code, j->result, -1});
      } else if (const auto* p = dynamic_cast<const tFlashProgressNotice*>(m.Get())) {
        self.progress_.Add({p->fileId, p->copied, p->total, p->result});
      }
      m.Reset();
    }
  }

  std::optional<tTaskHarness> kernel_;
  tTask* flash_ = nullptr;
  tTask* runner_ = nullptr;
  tTask* programmer_ = nullptr;
  tEventFlags go_{1};
  std::function<void()> step_;
  std::atomic<int> stepsDone_{0};
  std::atomic<int32_t> listener_{-1};
  tNoticeLog notices_;
  tProgressLog progress_;
};

}  // namespace storage_test
