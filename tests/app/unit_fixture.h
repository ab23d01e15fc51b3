#pragma once
// The whole unit, in this process, on the headless window backend: the
// end-to-end fixture every screen's tests build on.
//
//   tUnitRun unit;                    // a fresh unit folder, nothing started
//   unit.Start();                     // set-up, tasks, the window; waits for
//                                     // the first composed screen
//   unit.Press(tUnitRun::kMenu);      // press and release, as a person would:
//                                     // host key events through the window,
//                                     // the KeyServer and the compositor
//   unit.Settle();                    // until the compositor has drawn it all
//   tUnitScreen s = unit.Screen();    // the 180 x 240 screen image
//   unit.Close();                     // the window's close: the unit powers
//                                     // off; returns the exit code
//
// Screen() gives the grey level (0 black .. 15 white) of each pixel; Coarse()
// a small text picture of it for golden images. The unit's memory file stays
// in the folder between runs of one tUnitRun (Start again after Close), so a
// test can look at what a power-off committed. Only one tUnitRun may be
// started at a time in a process.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/headless_backend.h"
#include "host/key_tables.h"

namespace app::testing {

struct tUnitScreen {
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 240;
  std::vector<uint8_t> level;  // kWidth x kHeight, top row first

  uint8_t At(int x, int y) const { return level[static_cast<size_t>(y) * kWidth + x]; }
  // One character per cell x cell block, the block's most common level
  // ('0'..'9', 'a'..'f').
  std::vector<std::string> Coarse(int cell) const;
  bool operator==(const tUnitScreen&) const = default;
};

class tUnitRun {
 public:
  // PC keys of the unit's keys (host/key_tables.h).
  enum : int32_t {
    kMenu = host::kPcKeyF2,
    kPages = host::kPcKeyF1,
    kExit = host::kPcKeyEscape,
    kEnter = host::kPcKeyEnter,
    kUp = host::kPcKeyUp,
    kDown = host::kPcKeyDown,
    kLeft = host::kPcKeyLeft,
    kRight = host::kPcKeyRight,
    kWaypoint = host::kPcKeyF3,
    kZoomIn = host::kPcKeyNumpadPlus,
    kZoomOut = host::kPcKeyNumpadMinus,
    kPower = host::kPcKeyEnd,
  };

  // model: the program file's name, which picks the emulated model.
  explicit tUnitRun(std::string model = "Trail200");
  ~tUnitRun();
  tUnitRun(const tUnitRun&) = delete;
  tUnitRun& operator=(const tUnitRun&) = delete;

  // False when the unit did not show its first screen within 60 s.
  // Also acknowledges the power-on warning (the disclaimer alarm the unit
  // raises once the map database is ready) with EXIT, unless KeepWarning()
  // was called; false when the warning does not come.
  bool Start(const std::vector<std::string>& arguments = {});
  void KeepWarning() { acknowledgeWarning_ = false; }
  // Before Start: the DataSearch row starts task instead of the search
  // task (a recorder registered as component 5 in its place); null, the
  // real one. Kept for the later starts of this tUnitRun.
  void ReplaceDataSearch(void (*task)()) { dataSearch_ = task; }
  // An alarm window is on the window stack.
  bool AlarmShown() const;
  void Press(int32_t pcKey);
  void KeyDown(int32_t pcKey);
  void KeyUp(int32_t pcKey);
  // Runs the window until done() holds; false after 10 s without that. The
  // headless window does not wait for events, so the limit is a time, not
  // a count of steps: a loaded machine may take long to run the tasks.
  template <class tDone>
  bool StepUntil(tDone done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (stepping_ && std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      StepOnce();
    }
    return done();
  }
  // Runs the window until done() holds, however many passes that takes,
  // pausing between rounds so that slower tasks of the unit (a probe task
  // of the test, the Database) get their turn; false after seconds of wall
  // clock or when the unit stopped.
  template <class tDone>
  bool RunUntil(int seconds, tDone done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end || !running_) return false;
      StepUntil([&] { return done() || std::chrono::steady_clock::now() >= end; });
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Runs the window until the compositor has taken every key and drawn every
  // update asked for, and no task of the unit has work in hand (what a
  // screen asked of another task is done and its answer drawn); false after
  // 10 s without that.
  bool Settle();
  // Runs body once on the test's task in the unit (priority 40, below the
  // services it calls; one task per run, which runs the bodies in turn), the
  // window stepping meanwhile; false when it has not ended within 10 s (or
  // the task could not be had). A task can be parked at any instruction: the
  // body records what it sees in plain globals and asserts nothing.
  bool RunOnTask(void (*body)());
  tUnitScreen Screen() const;
  // The steered clock: moves the unit's time on by ms without waiting for
  // it. The host's tick count jumps by ms, and the EventGenerator is handed
  // the 100 ms ticks of that span at once, so its timers (message box
  // time-outs, the hold timer, periodic and one-shot timers) fire as if the
  // time had passed; the window runs until it has taken them. False when the
  // EventGenerator did not take them within 10 s.
  bool AdvanceClock(uint32_t ms);
  // Sets the host's tick count to tick now; it runs on from there (with the
  // real time and AdvanceClock), so that a test can run it across the wrap.
  void SetTickCount(uint32_t tick);
  // Closes the window and waits for the power-off; the exit code, or -1 when
  // the unit did not end within 20 s (it is then taken down regardless).
  int Close();

  bool Running() const { return running_; }
  const std::string& Folder() const { return folder_; }
  std::string MemoryFile() const;
  // The emulator settings file beside the program (serial ports, window
  // position); a test may write it before Start.
  std::string SettingsFile() const;
  // Frames the host has been handed so far.
  uint32_t Frames() const;

 private:
  void Push(host::tHostEventKind kind, int32_t pcKey);
  // One pass of the window loop, then the processor left to the tasks.
  void StepOnce();
  void Stop();

  std::string model_;
  std::string folder_;
  std::string programPath_;
  std::unique_ptr<host::tHeadlessBackend> backend_;
  std::unique_ptr<class tUnitWindow> window_;
  bool running_ = false;
  bool stepping_ = true;
  bool acknowledgeWarning_ = true;
  void (*dataSearch_)() = nullptr;
  bool probeStarted_ = false;
  uint32_t clockOffset_ = 0;
};

// The EventGenerator starts the navigation (fixes to the navigation state,
// the trail recorder, the odometer) once DataSearch, the last service up,
// has reported ready: waits for that; false when it has not within 20 s.
// Call after Start.
bool AwaitNavigationStart(tUnitRun& unit);

// The menu window on top of the window stack, read on a task of the unit
// started in this process: the item ids of its rows, top to bottom (empty
// while no menu is open), the item of the selected row (-1 for none), its
// title, and how many menu windows are stacked.
std::vector<int32_t> MenuRows();
int32_t SelectedMenuItem();
std::string MenuTitle();
int MenuDepth();
// With a menu open: DOWN until the row of item is selected, then ENT, each
// key settled; false when the menu shows no such row.
bool ChooseMenuItem(tUnitRun& unit, int32_t item);

}  // namespace app::testing
