#pragma once
// tGroupManager (component 11, the task "GroupManager"): the window
// compositor that owns the unit's one screen. It keeps the layout windows,
// which tile the screen after the active layout group's current layout, and
// the window stack above them (15 windows, index 0 at the bottom). It makes
// every window through the page manager, delivers every redraw and key
// event, composes the frame and hands it to the display.
//
// Other tasks reach it only through the one-way requests of
// group_manager_requests.h; the task serves them in arrival order. Key and
// timer notices wait in a deferred queue behind the requests. Screen updates
// are coalesced by level: 2 at the next idle moment, 1 at the next idle
// moment with no key waiting, 0 within 200 ms through a one-shot timer.
//
// What the compositor needs of later subsystems (timers, the blink phase,
// the store's CommitAll, media notices, the demo mode, the serial settings
// of a test start) goes through
// tCompositorPort, which the composition root binds; unbound, timers never
// fire and nothing is committed at power-off.
//
// Context: every operation runs on the compositor's task (tests: the test
// thread), except ShowProgress/HideProgress and the queries, which other
// tasks call directly without a lock (tasks switch only at kernel calls).

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/static_object.h"
#include "kernel/string.h"
#include "ui/controls/bar_gauge.h"
#include "ui/controls/control.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/layer.h"
#include "ui/framework/layout_store.h"
#include "ui/framework/window_id.h"

namespace ui::framework {

class tPageManager;

inline constexpr uint8_t kGroupManagerPriority = 100;
inline constexpr int32_t kGroupManagerStackBytes = 12000;
inline constexpr uint8_t kGroupManagerOrder = 128;

inline constexpr int16_t kLayoutWindowLimit = 30;
inline constexpr int16_t kStackLimit = 15;
inline constexpr int32_t kUpdateDelayMs = 200;
inline constexpr uint32_t kIdleComposeMs = 500;
inline constexpr int32_t kPeriodicUpdateMs = 1000;
inline constexpr int32_t kPowerHoldMs = 1000;
inline constexpr int32_t kZoomHoldMs = 300;
// A held key repeats first after this long, then at its window's interval.
inline constexpr int32_t kKeyRepeatDelayMs = 500;
// Popup help shows this long after the last key went up.
inline constexpr int32_t kPopupHelpIdleMs = 3000;
inline constexpr int16_t kKeyTableRows = 19;
inline constexpr int32_t kSelectBlinkMs = 500;
// What ENT opens when a window to configure has been chosen.
inline constexpr tWindowId kConfigureWindowId{kDialogWindowKind, 28};
// The layout group of the full-screen test layout.
inline constexpr int32_t kTestLayoutGroup = 4;

// What the compositor reaches of later subsystems.
class tCompositorPort {
 public:
  virtual ~tCompositorPort() = default;
  // A one-shot timer: after delayMs a message of component 25, code 0,
  // carrying the tag (tEventMessage) reaches the address.
  virtual void StartOneShotTimer(int32_t delayMs, int16_t tag, tMailAddress address) = 0;
  // A tick (component 25, code 1) every periodMs.
  virtual void StartPeriodicTimer(int32_t periodMs, tMailAddress address) = 0;
  // The EventGenerator's blink phase (on for the battery warning).
  virtual bool BlinkPhase() = 0;
  // The EventGenerator stores what it keeps (usage record, the trail's last
  // position) ahead of the power-off's commit.
  virtual void PowerDown() = 0;
  // Writes everything the user data store holds unstored.
  virtual void CommitAll() = 0;
  // Media notices (component 8, code 14) go to the address from now on.
  virtual void ListenForMedia(tMailAddress address) = 0;
  // Settings record 85.
  virtual bool DemoMode() = 0;
  // A start for a test rig: the communication port's settings for the rig
  // and the NMEA output sentence mask; commit: record 20 is committed too.
  virtual void StoreTestSerialSettings(int32_t sentenceMask, bool commit) = 0;
  // A new frame is shown: the storage manager's card icon may be drawn on it.
  virtual void ClearCardIconShown() = 0;
  // The card icon the storage manager asked for since the last frame (its
  // image and place); false when none. The storage manager asks while it
  // holds its device lock, so the icon is drawn with the next frame, on the
  // compositor's task, never under that lock.
  virtual bool TakeCardIcon(int16_t& image, int16_t& x, int16_t& y) { return false; }
  // Fills the unit's record store with erased bytes: the next start finds
  // no user data and no settings.
  virtual void EraseRecordStore() = 0;
};
void SetCompositorPort(tCompositorPort* port);

// One window of either set.
struct tWindowEntry {
  tWindowRef ref;  // an empty handle: no window
  tWindowId id;
  int16_t width = 0;
  int16_t height = 0;
  int16_t x = 0;
  int16_t y = 0;
  tWindowParams params;
  uint8_t focusable = 0;
  uint8_t configurable = 0;
  uint8_t opaque = 0;
  uint8_t empty = 0;
  uint8_t shown = 0;
  uint8_t needsRedraw = 0;
  uint8_t multiKey = 0;
  // Per key table row: the window's repeat interval for that key in ms,
  // 0 when the key does not repeat for it (one node per key at most).
  int32_t keyRepeatMs[kKeyTableRows] = {};

  bool HasWindow() const { return ref.HasWindow(); }
};

// The seven purposes of timers, each with its tag (-1: not running).
enum class tTimerPurpose : int16_t {
  kUpdate,
  kSelectBlink,
  kKeyRepeat,
  kPopupHelp,
  kPowerHold,
  kZoomInHold,
  kZoomOutHold,
  kCount,
};

class tGroupManager : public tCompositorProgress {
 public:
  explicit tGroupManager(tPageManager& pages);
  ~tGroupManager() override;
  tGroupManager(const tGroupManager&) = delete;
  tGroupManager& operator=(const tGroupManager&) = delete;

  // ---- the task ---------------------------------------------------------
  void SetAddress(tMailAddress address) { address_ = address; }
  tMailAddress Address() const { return address_; }
  // Acts on one message of the mailbox; the caller releases it.
  void Dispatch(const tMessage& message);
  // One idle step; true while it did something and should run again.
  bool IdleStep();
  // How long the task may wait for its next message (kNoTimeout: as long as
  // it takes): while POWER is held, until the hold is due on the unit's
  // clock, which the EventGenerator's ticks may lag far behind.
  int32_t WaitLimitMs() const;

  // ---- start-up ---------------------------------------------------------
  void OnComponentRegistered(int32_t component);
  void OnMediaNotice();
  void RequestStart();
  bool Started() const { return started_ != 0; }

  // ---- window sets ------------------------------------------------------
  void ShowLayout(int32_t group, int32_t layout);
  void OpenWindow(const tWindowId& id, const tWindowParams& params = kOpenWindowParams);
  void PushWindow(const tWindowId& id, const tWindowRef& ref, bool opaque);
  void CloseWindow(const tWindowId& id);
  void CloseAllWindows();
  void SetWindowShown(const tWindowId& id, bool shown);
  void SetAllWindowsShown(bool shown);
  void RequestUpdate(int32_t level);
  void UpdateWindow(const tWindowKey& key, int32_t level);
  void NextActiveWindow();
  void RefreshActiveWindow();
  void SetLanguage(int32_t language);
  void DisplaySettingsChanged();
  void SetSoundSettings(const int32_t (&words)[3]);
  void PowerOff();

  // ---- composition ------------------------------------------------------
  void Compose();
  void ShowProgress(const tString& text, int32_t value) override;
  void HideProgress(const tString& text) override;
  // The card activity icon at the screen's bottom right, drawn by the task
  // that reads the card, under the page manager's drawing lock.
  void DrawCardIcon(int16_t image, int16_t x, int16_t y);

  // ---- keys ---------------------------------------------------------------
  void KeyPress(int32_t key);
  void KeyRelease(int32_t key);
  void SendKeyEvent(int32_t event);
  void SetMultiKey(const tWindowId& id, bool on);
  // Window-select mode: the arrows move the active layout window among
  // those that take the focus (SelectActiveWindow) or can be configured
  // (ConfigureWindowAt, starting at the one at x, y); ENT, EXIT and PAGES
  // end it. With fewer than two candidates it ends at once as if by ENT.
  void SelectActiveWindow();
  void ConfigureWindowAt(int16_t x, int16_t y);
  bool SelectMode() const { return selectMode_ != 0; }
  // The layout window the window-select mode chose last (the active one):
  // its index in the layout and its entry; false (index -1) when there is
  // none. Under the page manager's UI lock, so any task may ask.
  bool SelectedLayoutWindow(int16_t& index, tLayoutWindowEntry& entry) const;
  bool SelectBlinkOn() const { return selectBlink_ != 0; }
  // Adds, changes (on) or removes the window's repeat of the key.
  void SetKeyRepeat(const tWindowId& id, int32_t key, bool on, int32_t intervalMs);
  // The key beep (with "Key Press Sounds" on) and the refusal beep (with
  // "Alarm Sounds" on); with the switch off a silent item is played.
  void PlayKeyBeep();
  void PlayRefusalBeep();

  // After the kernel went down with the compositor's task inside a window's
  // event, that task still holds the page manager's locks and will never run
  // again: a window's last handle would wait on them. Drops every window
  // without releasing it. The set-up thread only, with no task running.
  void AbandonWindows();

  // ---- queries (any task, no lock) ------------------------------------------
  int16_t CountFocusableWindows() const;
  int16_t CountConfigurableWindows() const;
  int16_t GetActiveWindow() const { return active_; }
  void SetTestMode(int32_t mode) { testMode_ = mode; }
  int32_t TestMode() const { return testMode_; }
  bool AlarmsAllowed() const { return alarmsAllowed_ != 0; }
  int32_t Language() const { return language_; }

  // ---- observers (tests) ----------------------------------------------------
  int16_t LayoutCount() const { return layoutCount_; }
  const tWindowEntry& LayoutWindow(int16_t i) const { return layout_[i]; }
  int16_t StackCount() const { return stackCount_; }
  const tWindowEntry& StackWindow(int16_t i) const { return stack_[i]; }
  int32_t PendingLevel() const { return pendingLevel_; }
  bool UpdatePending() const { return updatePending_ != 0; }
  bool UpdateTimerRunning() const { return updateTimerRunning_ != 0; }
  int16_t Tag(tTimerPurpose purpose) const { return tags_[static_cast<int>(purpose)]; }
  int32_t CurrentGroup() const { return group_; }
  int32_t CurrentLayout() const { return layoutIndex_; }
  const tCanvasRef& Canvas() const { return canvas_; }
  bool PowerOffRequested() const { return powerOffRequested_ != 0; }
  bool PopupHelpShown() const { return popupHelpShown_ != 0; }
  int32_t RepeatIntervalMs() const { return repeatIntervalMs_; }
  // Compositions so far.
  uint32_t ComposeCount() const { return composeCount_; }
  int32_t DeferredCount() const { return deferred_.Count(); }
  bool HasProgressBox() const { return progress_.Get() != nullptr; }
  // The trace lines over every frame (a build without a name sets it).
  void SetTraceDisplay(bool on) { traceDisplay_ = on; }

 private:
  void CreateScreen();
  void SetColourSlots();
  void LoadSettings();
  void SettingsChanged();
  void RunStartUp();
  void TryStart();
  void MakeEntry(tWindowEntry& entry, const tWindowId& id, int16_t x, int16_t y, int16_t width,
                 int16_t height, const tWindowParams& params);
  void Deliver(tWindowEntry& entry, int32_t event);
  void SendToLayoutWindow(int16_t i, int32_t event);
  void ReleaseLayoutWindows();
  void MarkForRedraw();
  void MarkWindowsForRedraw();
  // Where a new stack window goes (full stack: -1); moves a kind-2 top up.
  int16_t PlaceOnStack(int32_t kind, bool& replacedTop);
  void RemoveFromStack(int16_t index);
  void StoreActiveWindow();
  void RedrawWindows();
  void DrawOverlays();
  void DrawProgressBox();

  int16_t NewTag();
  void StartTimer(tTimerPurpose purpose, int32_t ms);
  void CancelTimer(tTimerPurpose purpose) { tags_[static_cast<int>(purpose)] = -1; }
  void OnTimer(int16_t tag);
  void TakeDeferred(const tMessage& message);
  int16_t KeyRow(int32_t key) const;
  tWindowEntry* FindKeyTarget(int32_t event, bool& isLayout, int16_t& layoutIndex);
  void DeliverKeyEvent(int32_t event);
  void PressKey(int32_t key);
  bool AnyKeyDown() const;
  // The window a key's settings name: layout windows first, then the stack
  // from the top.
  tWindowEntry* FindWindow(const tWindowId& id);
  void OnKeyRepeatTimer();
  void OnPopupHelpTimer();
  void TogglePowerBacklight();
  // POWER held for kPowerHoldMs on the unit's clock: the power-off is
  // requested.
  void CheckPowerHold();
  void StartSelect();
  bool IsCandidate(int16_t i) const;
  bool SelectsWithoutStack() const { return selectMode_ && stackCount_ == 0; }
  void SelectKeyEvent(int32_t event);
  int16_t FindNeighbour(int16_t dx, int16_t dy) const;
  void OnSelectEnd(int32_t event);
  void OnSelectBlinkTimer();

  tPageManager& pages_;
  tMailAddress address_;
  int32_t testMode_ = 0;
  uint8_t alarmsAllowed_ = 0;
  int32_t language_ = 0;
  int32_t layoutIndex_ = 0;
  int32_t group_ = 0;
  int16_t layoutCount_ = 0;
  tWindowEntry layout_[kLayoutWindowLimit];
  int16_t stackCount_ = 0;
  tWindowEntry stack_[kStackLimit];
  tCanvasRef canvas_;
  uint8_t startRequested_ = 0;
  uint8_t modeServerReady_ = 0;
  uint8_t dataStorageReady_ = 0;
  uint8_t mediaReported_ = 0;
  uint8_t componentsReported_ = 0;
  int16_t active_ = -1;
  tHandle surface_;
  uint8_t popupHelpShown_ = 0;
  uint8_t popupHelpEnabled_ = 1;
  int16_t tags_[static_cast<int>(tTimerPurpose::kCount)];
  uint16_t tagCounter_ = 0;
  int32_t soundSettings_[3] = {0x0101, 0, 0};
  int32_t pendingLevel_ = 0;
  uint8_t updatePending_ = 0;
  uint8_t updateTimerRunning_ = 0;
  uint8_t redrawAll_ = 0;
  uint8_t stackCovers_ = 0;
  tMessageQueue deferred_;
  uint8_t powerOffRequested_ = 0;
  // POWER is down since powerPressedMs_ (the unit's clock).
  uint8_t powerHeld_ = 0;
  uint32_t powerPressedMs_ = 0;
  uint8_t settingsChanged_ = 0;
  uint8_t started_ = 0;
  // Windows asked for before the first start, which has no screen to build
  // them on yet and would close them: opened once it has shown the layout.
  struct tEarlyOpen {
    tWindowId id;
    tWindowParams params;
  };
  tEarlyOpen earlyOpens_[kStackLimit];
  int16_t earlyOpenCount_ = 0;
  tString progressText_;
  int16_t progressRect_[4] = {0, 0, 0, 0};
  tShared<tBarGauge> progress_;
  uint32_t lastComposeMs_ = 0;
  uint32_t composeCount_ = 0;
  bool traceDisplay_ = false;
  // Keys: one down flag per row of the key table, the key that began the
  // press sequence, the zoom chord.
  uint8_t keyDown_[19] = {};
  int32_t firstKey_ = -1;
  uint8_t chordActive_ = 0;
  // A press sequence runs and, with a repeating key, at which interval.
  uint8_t repeatActive_ = 0;
  int32_t repeatIntervalMs_ = kKeyRepeatDelayMs;
  // Window selection: on, by the configurable flag (else the focusable
  // one), the active window before a configure selection, the blink.
  uint8_t selectMode_ = 0;
  uint8_t selectConfigure_ = 0;
  int16_t savedActive_ = -1;
  uint8_t selectBlink_ = 0;
};

// The program's compositor and its mailbox.
extern tStaticObject<tGroupManager> gGroupManager;
extern tMailboxRef gGroupManagerMailbox;

// The task "GroupManager".
void GroupManagerTask();

// Set by a system screen: the task load bars and the trace over every frame.
void SetLoadDisplay(bool on);
bool LoadDisplay();

}  // namespace ui::framework
