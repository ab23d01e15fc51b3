#pragma once
// Narrow seams through which the Alarms and Tests services reach services of
// later subsystems: the event generator (one-shot timers and its copies of the
// sound settings and the demo mode), the window manager (windows, its ready
// flag and the UI language) and the Audio client (play, stop, sync). Each
// later subsystem binds its side at start-up; tests bind recording fakes.
//
// Unbound, a timer request and a window request are dropped, the window
// manager is not ready, the UI language is 0 (English), the alarm sounds are
// on with style 0, the demo mode is off, and no sound is played (handle -1).

#include <cstdint>

#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "kernel/param_list.h"

namespace kernel {

class tEventGeneratorPort {
 public:
  virtual ~tEventGeneratorPort() = default;
  // A one-shot timer due after delayMs; when due, the event generator posts
  // a message of component 25, code 0, carrying the id, to the address.
  virtual void StartOneShotTimer(int32_t delayMs, int16_t id, tMailAddress address) = 0;
  // From the event generator's copy of the sound settings.
  virtual bool AlarmSoundsOn() = 0;
  virtual int32_t AlarmStyle() = 0;
  // Set while the unit runs its demo mode.
  virtual bool DemoMode() = 0;
};
void SetEventGeneratorPort(tEventGeneratorPort* port);
tEventGeneratorPort* GetEventGeneratorPort();

class tWindowManagerPort {
 public:
  virtual ~tWindowManagerPort() = default;
  // The compositor has restored its layouts and shows windows.
  virtual bool Ready() = 0;
  // The current UI language index (0..10, the order of the UI text tables).
  virtual int32_t LanguageIndex() = 0;
  // Window id pairs {kind, id}.
  virtual void OpenWindow(int32_t kind, int32_t id) = 0;
  virtual void CloseWindow(int32_t kind, int32_t id) = 0;
};
void SetWindowManagerPort(tWindowManagerPort* port);
tWindowManagerPort* GetWindowManagerPort();

class tSoundPort {
 public:
  virtual ~tSoundPort() = default;
  // Starts the list with the play mode; the play handle, or -1 when refused.
  virtual int32_t PlaySound(const tParamListRef& list, int32_t playMode) = 0;
  virtual void StopSound(int32_t handle) = 0;
  // Waits until a running audio operation has finished.
  virtual void Sync() = 0;
};
void SetSoundPort(tSoundPort* port);
tSoundPort* GetSoundPort();

// The event generator's notification to the owner of a one-shot timer:
// component 25, code 0, the timer id in the event field.
inline constexpr int16_t kTimerFiredCode = 0;
class tEventMessage : public tMessage {
 public:
  tEventMessage(int16_t code, int32_t event) : tMessage(25, code), event(event) {}
  int32_t event = 0;
};

}  // namespace kernel
