/*
 * Carries test code onto the unit's tasks and records what a parent dialog is told there.
 * RunOnUnitTask hands its body over through one global, so calls must not overlap; OpenById builds
 * on it. tRecordingOpener stores answers on whichever task calls it, and the test thread reads a
 * copy through Answers, both under mutex_. The test reaches the dialog through gCurrent, which
 * Open sets and the destructor clears.
 */
#include "ui_task.h"

#include <atomic>
#include <new>

#include "kernel/task.h"
#include "platform/thread.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/common/snapshots.h"
#include "unit_windows.h"

namespace screens_kit {

using namespace ui::framework;

namespace {

// A global because the function given to RunOnTask captures nothing and must find the body by
// itself.
std::function<void()> gBody;
std::atomic<tRecordingOpener*> gCurrent{nullptr};

}  // namespace

std::string CurrentTaskName() {
  tTask* task = CurrentTask();
  return task && task->Name() ? task->Name() : "";
}

bool RunOnUnitTask(app::testing::tUnitRun& unit, std::function<void()> body) {
  gBody = std::move(body);
  const bool ended = unit.RunOnTask([] { gBody(); });
  // After a time-out the task may still be inside the body, so it is not destroyed here.
  if (ended) gBody = nullptr;
  return ended;
}

bool OpenById(app::testing::tUnitRun& unit, int32_t kind, int32_t id) {
  if (!RunOnUnitTask(unit, [kind, id] { tGroupManagerClient().OpenWindow(tWindowId{kind, id}); })) {
    return false;
  }
  return unit.Settle();
}

tRecordingOpener* tRecordingOpener::Open(const std::vector<int32_t>& eventTypes) {
  // Under the UI lock the compositor cannot open the new window before its
  // event types are set: the window joins the event registry as it opens.
  tMutexGuard ui(gPageManager->UiLock());
  int16_t depth = 0;
  kernel::tHandleTargetPtr hold;
  tDialog* front = app::testing::HoldFrontWindow(depth, hold);
  if (!front) return nullptr;
  auto* opener = new (std::nothrow) tRecordingOpener(tDialogRef(front), eventTypes);
  if (!opener) return nullptr;
  gCurrent = opener;
  return opener;
}

tRecordingOpener* tRecordingOpener::Current() {
  return gCurrent.load();
}

tRecordingOpener::tRecordingOpener(const tDialogRef& parent, const std::vector<int32_t>& eventTypes)
    : tDialog(parent, tWindowId{kDialogWindowKind, kRecordingOpenerId}, 0, 0, 180, 240, false),
      types_(eventTypes) {
  SetChildResults(true);
  // Taken from the member, which lives as long as the dialog, and not from the caller's vector.
  SetEventTypes(types_.data(), static_cast<int16_t>(types_.size()));
}

tRecordingOpener::~tRecordingOpener() {
  tRecordingOpener* self = this;
  // Clears the handle only while it still names this dialog; a later opener that has taken its
  // place stays current.
  gCurrent.compare_exchange_strong(self, nullptr);
}

void tRecordingOpener::OnChildResult(int16_t result) {
  tRecordedAnswer answer;
  answer.what = "child";
  answer.value = result;
  Record(answer);
}

void tRecordingOpener::OnSystemEvent(int32_t type) {
  // Under this window's lock, as every screen takes them.
  ui::screens::common::MapCursorSnapshot();
  ui::screens::common::FixSnapshot();
  ui::screens::common::ClockSnapshot();
  ui::screens::common::RouteTimingSnapshot();
  tRecordedAnswer answer;
  answer.what = "event";
  answer.value = type;
  Record(answer);
}

void tRecordingOpener::NameResult(const tDialogRef& opener, const tString& name) {
  // A null opener, or a dialog of another class, fails the cast and the answer is ignored.
  if (auto* self = dynamic_cast<tRecordingOpener*>(opener.Get())) {
    tRecordedAnswer answer;
    answer.what = "name";
    answer.text = name.ToUtf8();
    self->Record(answer);
  }
}

void tRecordingOpener::PositionResult(const tDialogRef& opener, const tMercatorPos& position) {
  if (auto* self = dynamic_cast<tRecordingOpener*>(opener.Get())) {
    tRecordedAnswer answer;
    answer.what = "position";
    answer.position = position;
    self->Record(answer);
  }
}

void tRecordingOpener::Record(tRecordedAnswer answer) {
  // Looked up before the no-park region begins, so that the region covers just the lock and the
  // append.
  answer.task = CurrentTaskName();
  // A host lock: the task must not be parked holding it.
  platform::NoParkRegion region;
  std::lock_guard<std::mutex> guard(mutex_);
  answers_.push_back(std::move(answer));
}

std::vector<tRecordedAnswer> tRecordingOpener::Answers() {
  std::lock_guard<std::mutex> guard(mutex_);
  return answers_;
}

}  // namespace screens_kit
