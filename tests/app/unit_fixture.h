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
  };

  // model: the program file's name, which picks the emulated model.
  explicit tUnitRun(std::string model = "Trail200");
  ~tUnitRun();
  tUnitRun(const tUnitRun&) = delete;
  tUnitRun& operator=(const tUnitRun&) = delete;

  // False when the unit did not show its first screen within 20 s.
  // Also acknowledges the power-on warning (the disclaimer alarm the unit
  // raises once the map database is ready) with EXIT, unless KeepWarning()
  // was called; false when the warning does not come.
  bool Start(const std::vector<std::string>& arguments = {});
  void KeepWarning() { acknowledgeWarning_ = false; }
  // An alarm window is on the window stack.
  bool AlarmShown() const;
  void Press(int32_t pcKey);
  void KeyDown(int32_t pcKey);
  void KeyUp(int32_t pcKey);
  // Runs the window until done() holds; false after 10 s without that.
  template <class tDone>
  bool StepUntil(tDone done) {
    for (int i = 0; i < 10000 && stepping_; ++i) {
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
  // update asked for; false after 10 s without that.
  bool Settle();
  tUnitScreen Screen() const;
  // Closes the window and waits for the power-off; the exit code, or -1 when
  // the unit did not end within 20 s (it is then taken down regardless).
  int Close();

  bool Running() const { return running_; }
  const std::string& Folder() const { return folder_; }
  std::string MemoryFile() const;
  // Frames the host has been handed so far.
  uint32_t Frames() const;

 private:
  void Push(host::tHostEventKind kind, int32_t pcKey);
  // One pass of the window loop, waiting at most 1 ms for an event.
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
};

}  // namespace app::testing
