#pragma once
// Running test code inside the unit, and the windows a test opens itself.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/position.h"
#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "unit_fixture.h"

namespace screens_kit {

using namespace kernel;

// Runs body once on a task of the unit (app::testing::tUnitRun::RunOnTask),
// the window stepping meanwhile. The body may capture; it records what it
// sees and asserts nothing (a task can be parked at any instruction). False
// when it did not end within 10 s.
bool RunOnUnitTask(app::testing::tUnitRun& unit, std::function<void()> body);

// Asks the compositor to open window (kind, id) through the page manager's
// factory, then settles.
bool OpenById(app::testing::tUnitRun& unit, int32_t kind, int32_t id);

// What reached the recording opener, and the task it arrived on.
struct tRecordedAnswer {
  std::string what;   // "child", "name", "position", "slot", "point", "event"
  int32_t value = 0;  // child result, slot, event type
  std::string text;   // a name
  tMercatorPos position;
  std::string task;   // the name of the task it arrived on
};

// An empty dialog (1, kRecordingOpenerId) stacked over the front window, to
// stand as the parent of the window under test: it keeps every answer given
// to it. Its result functions fit the screen opener's entries and the
// request callbacks; hand them, with the opener, to the screen under test.
// While it is up, OnSystemEvent of the types given to Open records "event"
// and takes every snapshot of the shared screen layer (the lock test).
class tRecordingOpener : public ui::framework::tDialog {
 public:
  static constexpr int32_t kRecordingOpenerId = 9990;

  // On a task of the unit: the opener over the front window, or null.
  static tRecordingOpener* Open(const std::vector<int32_t>& eventTypes = {});
  // The last one opened in this process (the test's handle on it).
  static tRecordingOpener* Current();

  tRecordingOpener(const ui::framework::tDialogRef& parent, const std::vector<int32_t>& eventTypes);
  ~tRecordingOpener() override;

  void OnChildResult(int16_t result) override;
  void OnSystemEvent(int32_t type) override;
  void Paint() override {}

  static void NameResult(const ui::framework::tDialogRef& opener, const tString& name);
  static void PositionResult(const ui::framework::tDialogRef& opener, const tMercatorPos& position);

  std::vector<tRecordedAnswer> Answers();
  void Record(tRecordedAnswer answer);

 private:
  std::vector<int32_t> types_;
  std::mutex mutex_;
  std::vector<tRecordedAnswer> answers_;
};

// The name of the task running the caller ("" outside a task).
std::string CurrentTaskName();

}  // namespace screens_kit
