#pragma once
// What the window hands to the emulated unit, through narrow interfaces that
// the firmware's services implement: key presses for the KeyServer, and the
// window compositor's power-off and redraw requests. The window thread calls
// them inside the interrupt bracket.

#include <cstdint>

#include "host/layer.h"

namespace host {

class tKeySink {
 public:
  virtual ~tKeySink() = default;
  // Unit key codes (tUnitKey).
  virtual void KeyPressed(int32_t key) = 0;
  virtual void KeyReleased(int32_t key) = 0;
};

class tUnitControl {
 public:
  virtual ~tUnitControl() = default;
  // Asks the unit to power off; once the power-off sequence has finished the
  // unit calls RequestHostExit and the window loop ends.
  virtual void RequestPowerOff() = 0;
  // Asks for a redraw of the screen at `level`; the next presented frame
  // carries a pending screen copy.
  virtual void RequestRedraw(int32_t level) = 0;
};

// Ends the window loop after the event it is handling, or the headless wait
// (any thread, also a signal handler).
void RequestHostExit();
bool HostExitRequested();
// Start of a new window loop (tests run several in one process).
void ClearHostExit();
// Sleeps until RequestHostExit was called; a signal whose handler does not
// call it leaves the sleep going on.
void WaitForHostExit();

}  // namespace host
