#include "unit_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <thread>

#include "app/host_start.h"
#include "app/static_setup.h"
#include "app/task_table.h"
#include "app/test_switches.h"
#include "host/emulator_window.h"
#include "host/screen_image.h"
#include "host/unit_link.h"
#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/idle.h"
#include "kernel/interrupt.h"
#include "kernel/mailbox.h"
#include "kernel/mutex.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "navigation/event_generator.h"
#include "platform/clock.h"
#include "ui/framework/alarm_dialog.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/key_server.h"
#include "ui/framework/menu_dialog.h"
#include "unit_windows.h"

namespace app::testing {

using ui::framework::gGroupManager;
using ui::framework::gGroupManagerMailbox;

namespace {

using tClock = std::chrono::steady_clock;

// The unit's state as a host thread of the program reads it: inside the
// interrupt bracket, with the system lock held and the running task parked,
// so that no task is changing what look() reads. look() allocates nothing.
template <class tLook>
auto Seen(tLook look) {
  tInterruptGuard bracket;
  return look();
}

// Nothing the compositor still has to do: its mailbox and deferred queue are
// empty and no update waits.
bool CompositorIdle() {
  if (!gGroupManager.Built()) return false;
  return Seen([] {
    if (!gGroupManager->Started()) return false;
    const tMailAddress address = gGroupManager->Address();
    return gMailboxRegistry.GetQueueLength(address) == 0 && gGroupManager->DeferredCount() == 0 &&
           !gGroupManager->UpdatePending();
  });
}

// No task of the unit has work in hand: none is ready and the Idle task
// runs. A notice one task sent another (a command to the search, its reply
// back to a screen) has been taken and dealt with by then.
bool UnitAtRest() {
  return Seen([] {
    const tTask* running = CurrentTask();
    return ReadyTaskCount() == 0 && running && running->Priority() == kIdlePriority;
  });
}

uint32_t ComposeCount() {
  return Seen([] { return gGroupManager->ComposeCount(); });
}

// What the unit was doing, for a start that did not reach its first screen:
// read inside the bracket into plain fields, written out after it.
std::string UnitStateText() {
  struct tState {
    bool built = false, started = false, updatePending = false;
    int32_t queued = 0, deferred = 0, ready = 0, stacked = 0;
    uint32_t composed = 0;
    const char* running = nullptr;
    int priority = -1;
  };
  const tState s = Seen([] {
    tState seen;
    const tTask* running = CurrentTask();
    seen.running = running ? running->Name() : nullptr;
    seen.priority = running ? running->Priority() : -1;
    seen.ready = ReadyTaskCount();
    seen.built = gGroupManager.Built();
    if (!seen.built) return seen;
    seen.started = gGroupManager->Started();
    seen.queued = seen.started ? gMailboxRegistry.GetQueueLength(gGroupManager->Address()) : 0;
    seen.deferred = gGroupManager->DeferredCount();
    seen.updatePending = gGroupManager->UpdatePending();
    seen.composed = gGroupManager->ComposeCount();
    seen.stacked = gGroupManager->StackCount();
    return seen;
  });
  char text[256];
  std::snprintf(text, sizeof text,
                "running task %s (priority %d), %d ready; compositor %s%s, %d queued, %d deferred, "
                "update %s, %u frames, %d windows stacked",
                s.running ? s.running : "none", s.priority, s.ready, s.built ? "built" : "not built",
                s.started ? " and started" : "", s.queued, s.deferred, s.updatePending ? "pending" : "none",
                s.composed, s.stacked);
  return text;
}

// The unit started in this process (only one at a time), for the readers
// that are not handed it.
tUnitRun* gStartedUnit = nullptr;

// The topmost menu window of the stack as a task of the unit sees it.
struct tMenuView {
  std::vector<int32_t> rows;
  int32_t selected = -1;
  std::string title;
};
tMenuView gMenuSeen;

int32_t RowItem(const ui::framework::tMenuDialog& menu, int16_t row) {
  const auto* window = dynamic_cast<const ui::framework::tDialog*>(menu.RowAt(row).window.Get());
  return window ? window->Id().id : -1;
}

tMenuView TopMenu() {
  gMenuSeen = tMenuView();
  if (!gStartedUnit) return gMenuSeen;
  gStartedUnit->RunOnTask([] {
    kernel::tHandleTargetPtr hold;
    using ui::framework::tMenuDialog;
    const auto* menu = HoldStackWindow<tMenuDialog>(ui::framework::kMenuWindowId, hold);
    if (!menu) return;
    kernel::tMutexGuard own(*menu->Lock());
    for (int16_t i = 0; i < menu->RowCount(); ++i) gMenuSeen.rows.push_back(RowItem(*menu, i));
    if (menu->RowCount() > 0) gMenuSeen.selected = RowItem(*menu, menu->Selected());
    gMenuSeen.title = menu->Title().ToUtf8();
  });
  return gMenuSeen;
}

}  // namespace

class tUnitWindow : public host::tEmulatorWindow {
 public:
  using tEmulatorWindow::tEmulatorWindow;
};

std::vector<std::string> tUnitScreen::Coarse(int cell) const {
  static const char kDigits[] = "0123456789abcdef";
  std::vector<std::string> rows;
  for (int y0 = 0; y0 < kHeight; y0 += cell) {
    std::string row;
    for (int x0 = 0; x0 < kWidth; x0 += cell) {
      std::array<int, 16> counts{};
      for (int y = y0; y < std::min(y0 + cell, kHeight); ++y) {
        for (int x = x0; x < std::min(x0 + cell, kWidth); ++x) ++counts[At(x, y) & 15];
      }
      int best = 0;
      for (int i = 1; i < 16; ++i) {
        if (counts[i] > counts[best]) best = i;
      }
      row += kDigits[best];
    }
    rows.push_back(row);
  }
  return rows;
}

tUnitRun::tUnitRun(std::string model) : model_(std::move(model)) {
  folder_ = std::filesystem::temp_directory_path().string() + "/unit_" + std::to_string(getpid()) + "_" +
            std::to_string(tClock::now().time_since_epoch().count());
  std::filesystem::create_directories(folder_);
  programPath_ = folder_ + "/" + model_;
  std::ofstream(programPath_) << "";
}

tUnitRun::~tUnitRun() {
  if (running_) Stop();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string tUnitRun::MemoryFile() const {
  return folder_ + "/" + model_ + ".dat";
}

std::string tUnitRun::SettingsFile() const {
  return folder_ + "/" + model_ + ".ini";
}

bool tUnitRun::Start(const std::vector<std::string>& arguments) {
  host::ClearHostExit();
  ReplaceDataSearchTaskForTest(dataSearch_);
  StaticSetUp();
  std::string joined;
  for (const std::string& a : arguments) joined += (joined.empty() ? "" : " ") + a;
  tTestSwitchState switches;
  ApplyTestSwitches(joined, switches);
  ApplyTestSwitchState(switches);
  if (!HostStart(programPath_)) {
    HostEnd();
    StaticTearDown();
    EnableSystemLock(false);
    return false;
  }
  running_ = true;
  gStartedUnit = this;
  stepping_ = true;
  backend_ = std::make_unique<host::tHeadlessBackend>();
  window_ = std::make_unique<tUnitWindow>(*backend_, host::TheScreenImage(),
                                          ui::framework::gKeyServer.Get(), UnitControl());
  host::tEmulatorWindowConfig config;
  config.settingsPath = SettingsFile();
  config.screenCopyPath = folder_ + "/" + model_ + "-screen.bmp";
  config.programFileName = model_;
  config.family = 0;
  if (!window_->Open(config)) return false;
  // The first frame may have been composed before the window had a screen
  // image to take it: once the compositor runs, a redraw is asked for as the
  // window asks for one before a screen copy. A first start with the
  // sanitizers on, a quarter of a busy core each, can take tens of seconds.
  const auto end = tClock::now() + std::chrono::seconds(60);
  while (tClock::now() < end && !CompositorIdle()) {
    stepping_ = stepping_ && window_->Step(10);
  }
  const uint32_t before = ComposeCount();
  {
    tInterruptGuard bracket;
    UnitControl()->RequestRedraw(ui::framework::kUpdateAtOnce);
  }
  while (tClock::now() < end && ComposeCount() == before) {
    stepping_ = stepping_ && window_->Step(10);
  }
  if (ComposeCount() == before || !Settle()) {
    // Said, so that a start that stalls on a busy machine tells where.
    std::fprintf(stderr, "unit start: no settled first screen within a minute: %s\n", UnitStateText().c_str());
    return false;
  }
  // Test modes keep alarms back: no warning comes then.
  if (!acknowledgeWarning_ || !Seen([] { return gGroupManager->AlarmsAllowed(); })) return true;
  const auto warned = tClock::now() + std::chrono::seconds(60);
  while (tClock::now() < warned && !AlarmShown()) stepping_ = stepping_ && window_->Step(10);
  if (!AlarmShown()) {
    std::fprintf(stderr, "unit start: no power-on warning within a minute: %s\n", UnitStateText().c_str());
    return false;
  }
  Press(kExit);
  while (tClock::now() < warned && AlarmShown()) stepping_ = stepping_ && window_->Step(10);
  return !AlarmShown() && Settle();
}

void tUnitRun::Push(host::tHostEventKind kind, int32_t pcKey) {
  host::tHostEvent e;
  e.kind = kind;
  e.pcKey = pcKey;
  backend_->Push(e);
  stepping_ = stepping_ && window_->Step(0);
}

void tUnitRun::StepOnce() {
  stepping_ = stepping_ && window_->Step(1);
  std::this_thread::yield();
}

void tUnitRun::KeyDown(int32_t pcKey) {
  Push(host::tHostEventKind::kKeyDown, pcKey);
}

void tUnitRun::KeyUp(int32_t pcKey) {
  Push(host::tHostEventKind::kKeyUp, pcKey);
}

void tUnitRun::Press(int32_t pcKey) {
  KeyDown(pcKey);
  KeyUp(pcKey);
}

namespace {

// How many windows of id the window stack holds.
int StackedWindows(ui::framework::tWindowId id) {
  if (!gGroupManager.Built()) return 0;
  return Seen([id] {
    int count = 0;
    for (int16_t i = 0; i < gGroupManager->StackCount(); ++i) {
      if (gGroupManager->StackWindow(i).id == id) ++count;
    }
    return count;
  });
}

}  // namespace

bool tUnitRun::AlarmShown() const {
  return StackedWindows(ui::framework::kAlarmWindow) > 0;
}

bool tUnitRun::Settle() {
  // Idle three looks in a row, 20 ms apart: a key notice on its way from the
  // KeyServer is in the mailbox by then. The whole unit at rest too: what the
  // compositor asked of other tasks is done, and their answers drawn.
  const auto end = tClock::now() + std::chrono::seconds(10);
  int quiet = 0;
  while (tClock::now() < end && stepping_) {
    stepping_ = window_->Step(0);
    quiet = CompositorIdle() && UnitAtRest() ? quiet + 1 : 0;
    if (quiet >= 3) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

namespace {

// The test's task in the unit: started once per run, it runs each body it
// is handed. The kernel has room for few tasks beside the unit's own and
// never frees one, so a task per body would soon not start at all.
tMailboxRef gProbeMailbox;
tMailAddress gProbeAddress;
std::atomic<bool> gProbeReady{false};
std::atomic<void (*)()> gProbeBody{nullptr};
std::atomic<uint32_t> gProbeRuns{0};

void ProbeTask() {
  gProbeMailbox.Assign(new (std::nothrow) tMailbox());
  tMailbox* mailbox = gProbeMailbox.Get();
  if (!mailbox) return;
  gProbeAddress = mailbox->Address();
  gProbeReady = true;
  tMessageRef message;
  for (;;) {
    if (mailbox->Wait(kNoTimeout) != kMailOk || mailbox->Take(message) != kMailOk) continue;
    message.Reset();
    if (void (*body)() = gProbeBody.load()) body();
    ++gProbeRuns;
  }
}

}  // namespace

bool tUnitRun::RunOnTask(void (*body)()) {
  if (!probeStarted_) {
    // Kept by the kernel, which the unit's tear-down ends.
    tTask* task = new tTask(40, &ProbeTask, nullptr, 16384, "TestProbe");
    if (!task->HasThread()) return false;
    probeStarted_ = true;
    {
      tInterruptGuard bracket;
      StartTask(task);
    }
    if (!StepUntil([] { return gProbeReady.load(); })) return false;
  }
  gProbeBody = body;
  const uint32_t before = gProbeRuns.load();
  {
    tInterruptGuard bracket;
    tMessageRef go(new (std::nothrow) tMessage(0, 0));
    if (!go || PostMail(gProbeAddress, go, 1000) != kMailOk) return false;
  }
  return StepUntil([&] { return gProbeRuns.load() != before; });
}

tUnitScreen tUnitRun::Screen() const {
  tUnitScreen screen;
  auto snapshot = std::make_unique<host::tScreenSnapshot>();
  if (!host::TheScreenImage().Snapshot(*snapshot)) return screen;
  screen.level.assign(snapshot->pixels, snapshot->pixels + host::kScreenPixels);
  return screen;
}

uint32_t tUnitRun::Frames() const {
  return gGroupManager.Built() ? ComposeCount() : 0;
}

int tUnitRun::Close() {
  if (!running_) return -1;
  host::tHostEvent e;
  e.kind = host::tHostEventKind::kCloseRequest;
  backend_->Push(e);
  const auto end = tClock::now() + std::chrono::seconds(20);
  bool ended = false;
  while (tClock::now() < end) {
    if (!window_->Step(10)) {
      ended = true;
      break;
    }
  }
  Stop();
  return ended ? 0 : -1;
}

void tUnitRun::Stop() {
  if (!host::HostExitRequested()) host::RequestHostExit();
  window_->Finish();
  window_.reset();
  backend_.reset();
  HostEnd();
  gProbeMailbox.Reset();
  gProbeReady = false;
  gProbeBody = nullptr;
  probeStarted_ = false;
  gStartedUnit = nullptr;
  StaticTearDown();
  EnableSystemLock(false);
  host::ClearHostExit();
  ReplaceDataSearchTaskForTest(nullptr);
  clockOffset_ = 0;
  platform::SetTickCountOffsetForTest(0);
  running_ = false;
}

void tUnitRun::SetTickCount(uint32_t tick) {
  const uint32_t unshifted = platform::TickCount() - clockOffset_;
  clockOffset_ = tick - unshifted;
  platform::SetTickCountOffsetForTest(clockOffset_);
}

bool tUnitRun::AdvanceClock(uint32_t ms) {
  if (!running_ || !navigation::gEventGenerator.Built()) return false;
  clockOffset_ += ms;
  platform::SetTickCountOffsetForTest(clockOffset_);
  const tMailAddress events = navigation::gEventGenerator->OwnAddress();
  // In batches the task's queue takes whole (it drops ticks beyond its
  // limit), each taken before the next.
  constexpr uint32_t kBatch = navigation::kTickQueueLimit / 2;
  for (uint32_t left = ms / navigation::kTickMs; left > 0;) {
    const uint32_t batch = std::min(left, kBatch);
    {
      tInterruptGuard bracket;
      for (uint32_t i = 0; i < batch; ++i) navigation::EventGeneratorTick();
    }
    left -= batch;
    const bool taken = StepUntil([&] {
      tInterruptGuard bracket;
      return gMailboxRegistry.GetQueueLength(events) == 0;
    });
    if (!taken) return false;
  }
  return Settle();
}

std::vector<int32_t> MenuRows() {
  return TopMenu().rows;
}

int32_t SelectedMenuItem() {
  return TopMenu().selected;
}

std::string MenuTitle() {
  return TopMenu().title;
}

int MenuDepth() {
  return StackedWindows(ui::framework::kMenuWindowId);
}

bool ChooseMenuItem(tUnitRun& unit, int32_t item) {
  const std::vector<int32_t> rows = MenuRows();
  if (std::find(rows.begin(), rows.end(), item) == rows.end()) return false;
  for (size_t moves = 0; moves < rows.size() && SelectedMenuItem() != item; ++moves) {
    unit.Press(tUnitRun::kDown);
    if (!unit.Settle()) return false;
  }
  if (SelectedMenuItem() != item) return false;
  unit.Press(tUnitRun::kEnter);
  return unit.Settle();
}

namespace {
std::atomic<bool> gNavigationStarted{false};
}  // namespace

bool AwaitNavigationStart(tUnitRun& unit) {
  // The start-up sequence's state is read under its mutex, so on a task.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  gNavigationStarted = false;
  while (std::chrono::steady_clock::now() < end) {
    if (!unit.RunOnTask([] {
          gNavigationStarted = navigation::gEventGenerator->Startup().NavigationStarted();
        })) {
      return false;
    }
    if (gNavigationStarted) return true;
  }
  return false;
}

}  // namespace app::testing
