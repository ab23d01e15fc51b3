/*
 * Runs the compositor task: it holds the windows of the current layout and a stack of windows over
 * them, routes keys to one of them and redraws the screen. Dispatch carries out commands but puts
 * key and timer notices into deferred_, which IdleStep takes one at a time. Window changes mark
 * what must be redrawn and raise a pending level; Compose repaints and resets it. Start-up waits
 * in TryStart for the start request, the mode server, the data storage and the media notice, and
 * OpenWindow queues its requests until then.
 */
#include "ui/framework/group_manager.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "graphics/display.h"
#include "graphics/display_settings.h"
#include "kernel/alarms.h"
#include "kernel/audio.h"
#include "kernel/param_list.h"
#include "kernel/audio_settings.h"
#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/debug_trace.h"
#include "kernel/service_ports.h"
#include "kernel/settings_store.h"
#include "kernel/task.h"
#include "kernel/tests_service.h"
#include "platform/clock.h"
#include "ui/framework/dialog.h"
#include "ui/framework/key_server.h"
#include "ui/framework/layout_store.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/mode_server.h"
#include "ui/framework/page_manager.h"

namespace ui::framework {

tStaticObject<tGroupManager> gGroupManager;
tMailboxRef gGroupManagerMailbox;

namespace {

// Null until SetCompositorPort is called. Each use tests it first, so without a port no timer is
// started and the media and power calls are left out.
tCompositorPort* gPort = nullptr;
bool gLoadDisplay = false;

// Message codes the task hears from others.
enum : int16_t {
  kTimerExpiredCode = 0,  // component 25
  kTimerTickCode = 1,     // component 25
  kMediaNoticeCode = 14,  // component 8
};

// The components whose arrival the task waits for, in the order it asks.
constexpr int32_t kWatched[] = {kKeyServerId, kDataStorageId, kMenuServerId,
                                kModeServerId, kEventGeneratorId, kFlashId};

// Key table: key, press event, release event.
struct tKeyRow {
  int32_t key;
  int32_t press;
  int32_t release;
};
constexpr int16_t kKeyRows = kKeyTableRows;
// A row's number is also the index into keyDown_ and into a window's keyRepeatMs. The order
// matters too: when several keys stay down, KeyRelease picks the one with the lowest row as the
// new first key.
constexpr tKeyRow kKeyTable[kKeyRows] = {
    {kKeyUp, kEventUpPress, kEventUpRelease},
    {kKeyDown, kEventDownPress, kEventDownRelease},
    {kKeyLeft, kEventLeftPress, kEventLeftRelease},
    {kKeyRight, kEventRightPress, kEventRightRelease},
    {kKeyMenu, kEventMenuPress, kEventMenuRelease},
    {kKeyExit, kEventExitPress, kEventExitRelease},
    {kKeyEnter, kEventEnterPress, kEventEnterRelease},
    {kKeyZoomOut, kEventZoomOutPress, kEventZoomOutRelease},
    {kKeyZoomIn, kEventZoomInPress, kEventZoomInRelease},
    {kKeyPages, kEventPagesPress, kEventPagesRelease},
    {kKeyWaypoint, kEventWaypointPress, kEventWaypointRelease},
    {kKeyPower, kEventPowerPress, kEventPowerRelease},
    {13, 29, 30},
};
// The number of rows filled in above. Loops stop here and not at kKeyRows, because rows beyond the
// filled ones would be zero and would match key 0.
constexpr int16_t kUsedKeyRows = 13;

// The colour slots of the screen canvas and the logical colour each takes.
constexpr int kColourSlots[][2] = {{7, 1},  {6, 2},  {9, 3},   {8, 4},   {5, 6},
                                   {11, 10}, {10, 9}, {1, 7},   {2, 5},   {3, 15},
                                   {4, 16},  {12, 13}, {13, 14}, {14, 17}, {15, 18}};

constexpr int kProgressFont = 8;
constexpr int kBatteryFont = 8;
constexpr int kTraceFont = 3;
// At 12 pixels a line, 20 lines fill the screen's 240 pixels.
constexpr int kTraceLines = 20;
constexpr int kLoadFont = 1;
constexpr int kLoadBarWidth = 8;
constexpr int kLoadTextFlags = 0x408;
constexpr int kLoadTextAngle = 90;
constexpr int16_t kProgressLimit = 1000;

// A key notice or a timer notice kept for the idle step.
class tDeferredNotice : public tMessage {
 public:
  tDeferredNotice(int16_t component, int16_t code, int32_t value)
      : tMessage(component, code), value(value) {}
  // The key when the component is the key server, the timer's tag when it is the EventGenerator;
  // TakeDeferred tells them apart by the component id.
  int32_t value;
};

bool IsZoomKey(int32_t key) {
  return key == kKeyZoomIn || key == kKeyZoomOut;
}

// The task load bars along the bottom of the screen, one column of 8 pixels
// per task slot ("IRQ" first), from the kernel's run-time counters of the
// last second: a bar half as high as the slot's share of 240 pixels, its
// name above it and its percentage at its foot, turned upright; the second's
// milliseconds counted in all at the top left.
void DrawLoadBars(tCanvas& c) {
  tTaskRunTimes times;
  ReadTaskRunTimes(times);
  c.SetClipRect(0, 0, 179, 239);
  c.SetColorValue(5, 8);
  c.SelectFont(kLoadFont);
  int64_t total = 0;
  // The bound is inclusive: kMaxTasks + 1 slots are read.
  for (int32_t slot = 0; slot <= kMaxTasks; ++slot) {
    const int32_t v = static_cast<int32_t>(times.runTime[slot]);
    total += times.runTime[slot];
    // A slot without run time draws nothing, but its column stays free because x comes from the
    // slot number.
    if (v <= 0) continue;
    const int x = kLoadBarWidth * slot;
    // With v = 500000, half of the second, 500 * 240 / 1000 gives h = 120, the bar runs from 239 -
    // 60 = 179 down to 239, and the figure at its foot is 500000 / 10000 = 50. A full second would
    // give 240, so the height is capped at 239.
    const int h = std::min(v / 1000 * 240 / 1000, 239);
    c.DrawRect(x, 239 - h / 2, x + kLoadBarWidth - 1, 239, 0);
    c.DrawText(x, 220, tString::FromText(times.name[slot] ? times.name[slot] : ""),
               kLoadTextFlags, kLoadTextAngle);
    c.DrawText(x, 237, tString::FromInt(v / 10000), kLoadTextFlags, kLoadTextAngle);
  }
  c.DrawText(0, 0, tString::FromInt(static_cast<int32_t>(total / 1000)), kLoadTextFlags, 0);
  // Gives slot 5 back the logical colour that kColourSlots assigns to it.
  c.SetColor(5, 6);
}

}  // namespace

void SetCompositorPort(tCompositorPort* port) {
  gPort = port;
}

void SetLoadDisplay(bool on) {
  gLoadDisplay = on;
  // The bars are drawn from the processor statistics, which run only while
  // something shows or sends them.
  SetCpuStatisticsWanted(on);
}
bool LoadDisplay() {
  return gLoadDisplay;
}

tGroupManager::tGroupManager(tPageManager& pages) : pages_(pages) {
  // A tag of -1 means that no timer runs for the purpose; OnTimer ignores that value, so a notice
  // cannot match an idle purpose.
  for (int16_t& tag : tags_) tag = -1;
  SetCompositorProgress(this);
}

tGroupManager::~tGroupManager() {
  // Taken out of the progress hook first, so that progress calls no longer reach an object being
  // torn down. The windows and the gauge then go before the canvas they draw on.
  SetCompositorProgress(nullptr);
  CloseAllWindows();
  ReleaseLayoutWindows();
  progress_ = tShared<tBarGauge>();
  canvas_ = tCanvasRef();
}

// ---- the task ---------------------------------------------------------------------

void tGroupManager::Dispatch(const tMessage& message) {
  switch (message.componentId) {
    // The compositor's own commands leave this switch for the one on message.code below. Notices
    // from other components are handled right here and return, because a code has its meaning
    // within its component.
    case kGroupManagerId:
      break;
    case kKeyServerId:
      if (message.code == kKeyPressedCode || message.code == kKeyReleasedCode) {
        const auto* notice = dynamic_cast<const tKeyNotice*>(&message);
        // Without layout windows nobody could take the key.
        if (notice && layoutCount_ > 0) {
          // Queued instead of handled, so that the mailbox is emptied first and keys and timer
          // notices are then taken in the order they came. If the heap is exhausted an empty
          // reference is queued, which IdleStep takes out and skips.
          deferred_.PushBack(tMessageRef(new (std::nothrow) tDeferredNotice(
              kKeyServerId, message.code, notice->key)));
        }
      }
      return;
    case kEventGeneratorId:
      if (const auto* event = dynamic_cast<const tEventMessage*>(&message)) {
        if (message.code == kTimerExpiredCode) {
          // The event field carries the tag that StartTimer gave to the port; OnTimer looks it up
          // in tags_.
          deferred_.PushBack(tMessageRef(
              new (std::nothrow) tDeferredNotice(kEventGeneratorId, kTimerExpiredCode, event->event)));
        }
      }
      // Before start-up there is no layout to refresh, so the periodic tick is ignored until then.
      if (message.code == kTimerTickCode && started_) RequestUpdate(kUpdateWithin200Ms);
      return;
    case kFlashId:
      if (message.code == kMediaNoticeCode) OnMediaNotice();
      return;
    case kComponentServerId:
      if (message.code == kRegistrationNoticeCode || message.code == kComponentNoticeCode) {
        const auto* notice = dynamic_cast<const tRegistryNotice*>(&message);
        // The empty address names no mailbox to talk to, so such a notice does not count as the
        // component's arrival.
        if (notice && !notice->address.IsEqual(kEmptyMailAddress)) {
          OnComponentRegistered(notice->watchedId);
        }
      }
      return;
    default:
      return;
  }

  switch (message.code) {
    case kStartCode:
      RequestStart();
      break;
    case kShowPageCode:
      // Payloads are checked by dynamic_cast throughout this switch: a message whose type does not
      // fit its code is dropped without effect.
      if (auto* m = dynamic_cast<const tShowPageMessage*>(&message)) ShowLayout(m->group, m->layout);
      break;
    case kOpenWindowCode:
      if (auto* m = dynamic_cast<const tOpenWindowMessage*>(&message)) OpenWindow(m->window);
      break;
    case kOpenWindowWithParamsCode:
      if (auto* m = dynamic_cast<const tOpenWindowWithParamsMessage*>(&message)) {
        OpenWindow(m->window, m->params);
      }
      break;
    case kPushWindowCode:
      if (auto* m = dynamic_cast<const tPushWindowMessage*>(&message)) {
        PushWindow(m->window, m->ref, m->opaque != 0);
      }
      break;
    case kCloseWindowCode:
      if (auto* m = dynamic_cast<const tCloseWindowMessage*>(&message)) CloseWindow(m->window);
      break;
    case kCloseAllWindowsCode:
      CloseAllWindows();
      break;
    case kSetWindowShownCode:
      if (auto* m = dynamic_cast<const tSetWindowShownMessage*>(&message)) {
        SetWindowShown(m->window, m->on != 0);
      }
      break;
    case kSetWindowsFlagCode:
      if (auto* m = dynamic_cast<const tSetWindowsFlagMessage*>(&message)) {
        SetAllWindowsShown(m->value != 0);
      }
      break;
    case kRequestUpdateCode:
      if (auto* m = dynamic_cast<const tRequestUpdateMessage*>(&message)) RequestUpdate(m->value);
      break;
    case kSetSoundSettingsCode:
      if (auto* m = dynamic_cast<const tSetSoundSettingsMessage*>(&message)) {
        SetSoundSettings(m->words);
      }
      break;
    case kRefreshCode:
      DisplaySettingsChanged();
      break;
    case kPlayKeyClickCode:
      PlayRefusalBeep();
      break;
    case kPlayKeyBeepCode:
      PlayKeyBeep();
      break;
    case kSetMultiKeyCode:
      if (auto* m = dynamic_cast<const tSetMultiKeyMessage*>(&message)) {
        SetMultiKey(m->window, m->on != 0);
      }
      break;
    case kSetKeyRepeatCode:
      if (auto* m = dynamic_cast<const tSetKeyRepeatMessage*>(&message)) {
        SetKeyRepeat(m->window, m->key, m->on != 0, m->intervalMs);
      }
      break;
    case kSavePopupHelpSettingCode:
      if (auto* m = dynamic_cast<const tSavePopupHelpSettingMessage*>(&message)) {
        popupHelpEnabled_ = m->value != 0 ? 1 : 0;
      }
      break;
    case kSendKeyEventCode:
      if (auto* m = dynamic_cast<const tSendKeyEventMessage*>(&message)) SendKeyEvent(m->value);
      break;
    case kPowerOffCode:
      PowerOff();
      break;
    case kSaveLanguageSettingCode:
      if (auto* m = dynamic_cast<const tSaveLanguageSettingMessage*>(&message)) {
        SetLanguage(m->value);
      }
      break;
    case kNextActiveWindowCode:
      NextActiveWindow();
      break;
    case kUpdateWindowCode:
      if (auto* m = dynamic_cast<const tUpdateWindowMessage*>(&message)) {
        UpdateWindow(m->key, m->level);
      }
      break;
    case kRefreshActiveWindowCode:
      RefreshActiveWindow();
      break;
    case kSelectActiveWindowCode:
      SelectActiveWindow();
      break;
    case kConfigureWindowAtCode:
      if (auto* m = dynamic_cast<const tConfigureWindowAtMessage*>(&message)) {
        ConfigureWindowAt(m->x, m->y);
      }
      break;
    default:
      // Codes 25 and above have no handler.
      break;
  }
}

// Composes if an urgent update is due, takes at most one deferred notice, and returns whether it
// took one. On true the task reads its mailbox again and comes back, so new messages are seen
// between two keys; on false it goes back to waiting.
bool tGroupManager::IdleStep() {
  if (updatePending_ &&
      (pendingLevel_ == kUpdateAtOnce ||
       (pendingLevel_ == kUpdateWhenNoKeyWaits && deferred_.Count() == 0))) {
    Compose();
  }
  bool took = false;
  if (deferred_.Count() > 0) {
    tMessageRef notice;
    deferred_.PopFront(notice);
    // The reference is empty when the notice could not be allocated. It still counts as taken, so
    // the queue goes on being worked off.
    if (notice) TakeDeferred(*notice);
    took = true;
  }
  // A low-level update normally waits for its timer. When no notice was taken in this step and
  // kIdleComposeMs have passed since the last composition, it is drawn without waiting for that
  // timer.
  if (!took && updatePending_ && pendingLevel_ == kUpdateWithin200Ms &&
      platform::TickCount() - lastComposeMs_ >= kIdleComposeMs) {
    Compose();
  }
  // Once every key that waited is taken: a release among them ends the hold.
  if (deferred_.Count() == 0) CheckPowerHold();
  // Comes last because both the deferred timer notice and the check just above can set the
  // request.
  if (powerOffRequested_) PowerOff();
  return took;
}

// Without a held POWER key the task may sleep until a message comes. With it, the wait ends when
// the hold is complete, and a hold already past its time gives 0, so IdleStep runs without delay.
int32_t tGroupManager::WaitLimitMs() const {
  if (!powerHeld_) return kNoTimeout;
  const int32_t held = platform::TickDiff(platform::TickCount(), powerPressedMs_);
  return held >= kPowerHoldMs ? 0 : kPowerHoldMs - held;
}

void tGroupManager::CheckPowerHold() {
  if (!powerHeld_ || platform::TickDiff(platform::TickCount(), powerPressedMs_) < kPowerHoldMs)
    return;
  // Cleared so that one hold asks for one power-off and WaitLimitMs returns to the unlimited wait.
  // The power-off itself is left to the end of IdleStep, by way of powerOffRequested_.
  powerHeld_ = 0;
  CancelTimer(tTimerPurpose::kPowerHold);
  powerOffRequested_ = 1;
}

// Hands the notice on by its component id: timer tags to OnTimer, key presses to KeyPress and
// whatever else the key server sent to KeyRelease.
void tGroupManager::TakeDeferred(const tMessage& message) {
  const auto* notice = dynamic_cast<const tDeferredNotice*>(&message);
  if (!notice) return;
  if (notice->componentId == kEventGeneratorId) {
    OnTimer(static_cast<int16_t>(notice->value));
  } else if (notice->code == kKeyPressedCode) {
    KeyPress(notice->value);
  } else {
    KeyRelease(notice->value);
  }
}

// The task's body: it makes the mailbox, announces itself to the registry and then loops for good.
// Without a usable mailbox or a built compositor it returns, and no window is served.
void GroupManagerTask() {
  gGroupManagerMailbox.Assign(new (std::nothrow) tMailbox());
  tMailbox* mailbox = gGroupManagerMailbox.Get();
  if (!mailbox || mailbox->Address().index < 0 || !gGroupManager.Built()) return;
  tGroupManager& compositor = *gGroupManager;
  const tMailAddress address = mailbox->Address();
  compositor.SetAddress(address);
  if (gComponentRegistry.Built()) {
    // The watches are what bring OnComponentRegistered its calls, and with them the ready flags
    // that TryStart waits for.
    for (int32_t id : kWatched) gComponentRegistry->WatchRegistrations(id, address);
    gComponentRegistry->Register(kGroupManagerId, kGroupManagerOrder, address, tComponentInfo());
  }

  tMessageRef message;
  for (;;) {
    // A time-out ends the wait like a message: the idle step looks at the
    // POWER hold.
    mailbox->Wait(compositor.WaitLimitMs());
    for (;;) {
      // The whole mailbox is emptied before each idle step. Several commands that change windows
      // can therefore share one composition, since they merely raise the pending level.
      while (mailbox->Take(message) == kMailOk) {
        compositor.Dispatch(*message);
        // Lets go of the message now, so that it is not kept alive through the next wait.
        message.Reset();
      }
      if (!compositor.IdleStep()) break;
    }
  }
}

// Builds a fresh empty reference over each old one without running the old one's destructor. The
// windows are therefore forgotten, not released, unlike in CloseAllWindows and
// ReleaseLayoutWindows; a window's memory is not given back through these entries.
void tGroupManager::AbandonWindows() {
  for (tWindowEntry& entry : layout_) std::construct_at(&entry.ref);
  for (tWindowEntry& entry : stack_) std::construct_at(&entry.ref);
}

// ---- start-up -----------------------------------------------------------------------

void tGroupManager::OnComponentRegistered(int32_t component) {
  switch (component) {
    case kDataStorageId:
      DisplaySettingsChanged();
      dataStorageReady_ = 1;
      break;
    case kFlashId:
      if (gPort) gPort->ListenForMedia(address_);
      break;
    case kKeyServerId:
      tKeyServerClient().Subscribe(0, address_);
      break;
    case kModeServerId:
      modeServerReady_ = 1;
      break;
    case kEventGeneratorId:
      if (gPort) gPort->StartPeriodicTimer(kPeriodicUpdateMs, address_);
      break;
    default:
      break;
  }
  // Reported once, as soon as both the mode server and the data storage are there, in whichever
  // order they came. componentsReported_ is set before the calls, so a later registration does not
  // repeat them.
  if (modeServerReady_ && dataStorageReady_ && !componentsReported_) {
    componentsReported_ = 1;
    pages_.OnComponentReady(kGraphicsId);
    pages_.OnComponentReady(kDataStorageId);
    pages_.OnComponentReady(kGroupManagerId);
  }
  // Called after each arrival, because the one just handled may have been the last condition
  // missing.
  TryStart();
}

void tGroupManager::OnMediaNotice() {
  mediaReported_ = 1;
  TryStart();
}

void tGroupManager::RequestStart() {
  startRequested_ = 1;
  TryStart();
}

// Can be called at any time: it does nothing until the four conditions hold. RunStartUp clears the
// start request alone and leaves the ready flags set, so a later RequestStart runs the start-up
// again at once.
void tGroupManager::TryStart() {
  if (!startRequested_ || !modeServerReady_ || !dataStorageReady_ || !mediaReported_) return;
  RunStartUp();
}

void tGroupManager::RunStartUp() {
  // Set first, so that windows opened further down go onto the stack. Otherwise OpenWindow would
  // put them into the queue that is being replayed below.
  started_ = 1;
  // Must be cleared before ShowLayout, which calls RefreshActiveWindow and through it TryStart:
  // with the request still standing, start-up would enter itself again.
  startRequested_ = 0;
  ReleaseLayoutWindows();
  CreateScreen();

  tLayoutStorePort& store = LayoutStore();
  // Rebuilds the mode server's lists from the layout store, clearing them first so that a repeated
  // start-up does not enter a group or page twice.
  if (gModeServer.Built()) {
    tModeServerClient modes;
    modes.ClearModes();
    const int16_t groups = store.LayoutGroupCount();
    for (int16_t n = 0; n < groups; ++n) {
      int32_t group = 0;
      if (store.GetLayoutGroupAt(n, group) != 0) continue;
      tString name;
      int16_t value = 0;
      store.GetLayoutGroup(group, name, value);
      // A value of -1 keeps the group out of the mode server's list, together with its layouts; a
      // tag of -1 does the same for a single layout.
      if (value == -1) continue;
      modes.AddMode(group, name, value);
      const int16_t layouts = store.LayoutCount(group);
      for (int16_t k = 0; k < layouts; ++k) {
        int32_t layout = 0;
        if (store.GetLayoutAt(group, k, layout) != 0) continue;
        tString layoutName;
        int16_t tag = 0;
        store.GetLayoutName(group, layout, layoutName, tag);
        if (tag != -1) modes.AddPage(group, layout, layoutName, tag);
      }
    }
  }
  while (stackCount_ > 0) RemoveFromStack(static_cast<int16_t>(stackCount_ - 1));

  int32_t group = 0;
  int32_t layout = 0;
  // Read before the switch on testMode_, because ShowLayout writes the layout it shows back to the
  // store. The test case needs these values to restore the former choice.
  store.GetActiveLayoutGroup(group);
  store.GetCurrentLayout(group, layout);
  switch (testMode_) {
    case 1: {
      graphics::tDisplaySettings display;
      graphics::LoadDisplaySettings(display);
      display.brightness = 10;
      display.thirdLevel = 0;
      graphics::SaveDisplaySettings(display);
      if (gTests.Built()) gTests->SetTestFlag(true);
      CommitSettingsRecord(kTestFlagRecord, 0);
      if (gPort) gPort->StoreTestSerialSettings(-1, true);
      LoadSettings();
      ShowLayout(kTestLayoutGroup, 0);
      // The test layout leaves the group the unit had active.
      store.SetActiveLayoutGroup(group);
      store.SetCurrentLayout(group, layout);
      break;
    }
    case 2:
    case 3:
      LoadSettings();
      ShowLayout(group, layout);
      OpenWindow({kDialogWindowKind, testMode_ == 2 ? 14 : 1015});
      break;
    default:
      // A normal start with the test flag still set stores the serial settings with other
      // arguments than the test start in case 1 does.
      if (gTests.Built() && gTests->TestFlag() && gPort) gPort->StoreTestSerialSettings(0, false);
      LoadSettings();
      ShowLayout(group, layout);
      alarmsAllowed_ = 1;
      if (gAlarms.Built()) gAlarms->Refresh();
      // Replays the requests in the order they were queued. The test modes skip this, and the
      // queue is emptied after the switch in either case.
      for (int16_t i = 0; i < earlyOpenCount_; ++i) {
        OpenWindow(earlyOpens_[i].id, earlyOpens_[i].params);
      }
      break;
  }
  // The test layouts keep the screen to themselves.
  earlyOpenCount_ = 0;
}

// An existing canvas makes this a no-op. If the surface cannot be made, canvas_ stays empty and
// the next call tries again; until then Compose draws nothing.
void tGroupManager::CreateScreen() {
  if (canvas_) return;
  // The display settings again, now that there is a screen to show them on.
  graphics::tDisplaySettings display;
  graphics::LoadDisplaySettings(display);
  graphics::SaveDisplaySettings(display);
  const bool testFlag = gTests.Built() && gTests->TestFlag();
  const bool demo = gPort && gPort->DemoMode();
  // The light comes on here for the demo mode or a set test flag, but not when testMode_ is 1;
  // otherwise it starts off.
  TheDisplay().SetBacklight((demo || testFlag) && testMode_ != 1 ? 1 : 0);
  if (TheDisplay().CreateSurface(180, 240, false, 0, surface_) != 0) return;
  // The page manager's one canvas, which every window draws on.
  canvas_ = pages_.GetCanvas(surface_, address_);
}

void tGroupManager::SetColourSlots() {
  CreateScreen();
  if (!canvas_) return;
  for (const auto& slot : kColourSlots) canvas_->SetColor(slot[0], slot[1]);
  canvas_->SelectImageList(0);
}

void tGroupManager::LoadSettings() {
  tSoundSettings sounds;
  LoadSoundSettings(sounds);
  // Two switches share one word, a byte each: both on gives 0x101, key sounds alone 0x001.
  // PlayKeyBeep tests the low byte and PlayRefusalBeep the one above it, so this layout and those
  // two must change together. SetSoundSettings overwrites the same three words.
  soundSettings_[0] = (sounds.keyPressSounds ? 1 : 0) | (sounds.alarmSounds ? 0x100 : 0);
  soundSettings_[1] = sounds.alarmStyle;
  soundSettings_[2] = sounds.volume;
  tGroupManagerClient client;
  bool popupHelp = true;
  client.LoadPopupHelpSetting(popupHelp);
  popupHelpEnabled_ = popupHelp ? 1 : 0;
  client.LoadLanguageSetting(language_);
}

// ---- window sets -------------------------------------------------------------------

void tGroupManager::ReleaseLayoutWindows() {
  // Assigning an empty entry drops the window reference as well as the key repeat and redraw state
  // held with it.
  for (int16_t i = 0; i < layoutCount_; ++i) layout_[i] = tWindowEntry();
  layoutCount_ = 0;
}

// Fills an entry and has the page manager make its window. Without a surface the entry is left as
// it was. If the window cannot be made, the entry keeps its rectangle but has no window, which
// SendToLayoutWindow and OpenWindow look for afterwards.
void tGroupManager::MakeEntry(tWindowEntry& entry, const tWindowId& id, int16_t x, int16_t y,
                              int16_t width, int16_t height, const tWindowParams& params) {
  if (!surface_) return;
  entry.x = x;
  entry.y = y;
  entry.width = width;
  entry.height = height;
  // Id (0, 0) asks for the placeholder. Its entry keeps the id, parameters and shown flag it had,
  // so a layout place whose window failed still carries the id it was meant for.
  entry.empty = id.kind == 0 && id.id == 0 ? 1 : 0;
  entry.multiKey = 0;
  std::fill(std::begin(entry.keyRepeatMs), std::end(entry.keyRepeatMs), 0);
  if (!entry.empty) {
    entry.id = id;
    entry.params = params;
    entry.shown = 1;
  }
  tWindowRef ref;
  tWindowFlags flags;
  if (pages_.CreateWindow(surface_, id, x, y, width, height, language_, tMailAddress(), params,
                          ref, flags) != kCreateOk) {
    ref = tWindowRef();
  }
  entry.ref = ref;
  // The flags come from the window just made; key routing, window selection and RedrawWindows read
  // them from the entry without asking the window again.
  entry.focusable = flags.focusable;
  entry.configurable = flags.configurable;
  entry.opaque = flags.opaque;
}

void tGroupManager::Deliver(tWindowEntry& entry, int32_t event) {
  if (entry.HasWindow()) pages_.DispatchEvent(entry.ref, event);
}

// Use this instead of Deliver for layout windows, since it repairs a place that has no window. It
// can change active_ and request a redraw, so callers must not rely on active_ being the same
// afterwards.
void tGroupManager::SendToLayoutWindow(int16_t i, int32_t event) {
  if (i < 0 || i >= layoutCount_) return;
  tWindowEntry& entry = layout_[i];
  if (entry.HasWindow()) {
    Deliver(entry, event);
    return;
  }
  // A window that could not be made is replaced by an empty one in its place.
  MakeEntry(entry, {0, 0}, entry.x, entry.y, entry.width, entry.height, {0, 0, 35});
  if (entry.HasWindow()) {
    // The new window has missed the opening events sent by ShowLayout, so it gets one before the
    // event at hand.
    Deliver(entry, kEventOpen);
    Deliver(entry, event);
  }
  // The replaced window was the active one, so the first focusable window that is not a
  // placeholder takes over. With none left, active_ stays -1 and that is stored too.
  if (i == active_) {
    active_ = -1;
    for (int16_t k = 0; k < layoutCount_; ++k) {
      if (layout_[k].focusable && !layout_[k].empty) {
        active_ = k;
        break;
      }
    }
    StoreActiveWindow();
    MarkForRedraw();
  }
}

// The active window's index is kept as the value that goes with the layout's name. The name is
// read first and written back unchanged, and ShowLayout reads the index from there when the layout
// is shown again.
void tGroupManager::StoreActiveWindow() {
  tLayoutStorePort& store = LayoutStore();
  tString name;
  int16_t value = 0;
  store.GetLayoutName(group_, layoutIndex_, name, value);
  store.SetLayoutName(group_, layoutIndex_, name, active_);
}

// Switches to a layout: releases the old windows, makes the new ones, settles which is active,
// then opens them. The active index is chosen before the first event, because SendToLayoutWindow
// moves it on if that window has to be replaced.
void tGroupManager::ShowLayout(int32_t group, int32_t layout) {
  SetColourSlots();
  tLayoutStorePort& store = LayoutStore();
  int16_t count = store.LayoutWindowCount(group, layout);
  if (count == 0) {
    // An empty layout first has the defaults built. If it is still empty, the method returns
    // before changing anything, and the layout shown so far stays.
    pages_.BuildDefaultLayouts(true);
    count = store.LayoutWindowCount(group, layout);
    if (count == 0) return;
  }
  group_ = group;
  layoutIndex_ = layout;
  store.SetActiveLayoutGroup(group);
  store.SetCurrentLayout(group, layout);

  ReleaseLayoutWindows();
  count = std::min<int16_t>(count, kLayoutWindowLimit);
  for (int16_t i = 0; i < count; ++i) {
    tLayoutWindowEntry w;
    w.params = tWindowParams();
    // An unreadable entry is skipped and the following ones move up, so layout_ has no gaps and
    // its indexes can differ from the store's.
    if (store.GetLayoutWindow(group, layout, i, w) != 0) continue;
    MakeEntry(layout_[layoutCount_], w.window, w.x, w.y, w.width, w.height, w.params);
    ++layoutCount_;
  }

  tString name;
  int16_t value = -1;
  // The stored index may be stale: it must lie inside the windows just made and point to one that
  // takes focus. Otherwise the first focusable window is chosen below and stored.
  if (store.GetLayoutName(group, layout, name, value) != 0 || value < 0 || value >= layoutCount_ ||
      !layout_[value].focusable) {
    value = -1;
  }
  active_ = value;
  if (active_ == -1) {
    for (int16_t i = 0; i < layoutCount_; ++i) {
      if (layout_[i].focusable) {
        active_ = i;
        StoreActiveWindow();
        break;
      }
    }
  }
  for (int16_t i = 0; i < layoutCount_; ++i) SendToLayoutWindow(i, kEventOpen);
  RefreshActiveWindow();
  MarkForRedraw();
}

// Makes room for a new window and returns its slot, or -1 when the stack is full, keeping an alarm
// window on top. With a dialog in slot 0 and an alarm in slot 1, a further dialog gets slot 1, the
// alarm moves to 2 and the count becomes 3. A new alarm takes the old one's slot instead, and the
// count stays the same.
int16_t tGroupManager::PlaceOnStack(int32_t kind, bool& replacedTop) {
  replacedTop = false;
  if (stackCount_ >= kStackLimit) return -1;
  if (stackCount_ > 0 && stack_[stackCount_ - 1].id.kind == kAlarmWindowKind) {
    const int16_t top = static_cast<int16_t>(stackCount_ - 1);
    if (kind == kAlarmWindowKind) {
      replacedTop = true;
      stack_[top] = tWindowEntry();
      return top;
    }
    stack_[stackCount_] = stack_[top];
    stack_[top] = tWindowEntry();
    ++stackCount_;
    return top;
  }
  stack_[stackCount_] = tWindowEntry();
  return stackCount_++;
}

// Closes the gap so the order of the others is kept, and clears the slot left over at the end,
// which would otherwise hold a second reference to the top window.
void tGroupManager::RemoveFromStack(int16_t index) {
  if (index < 0 || index >= stackCount_) return;
  for (int16_t i = index; i + 1 < stackCount_; ++i) stack_[i] = stack_[i + 1];
  --stackCount_;
  stack_[stackCount_] = tWindowEntry();
}

void tGroupManager::OpenWindow(const tWindowId& id, const tWindowParams& params) {
  if (!started_) {
    int16_t i = 0;
    while (i < earlyOpenCount_ && !earlyOpens_[i].id.IsEqual(id)) ++i;
    // A queued id is overwritten with the newer parameters and keeps its place. With two others
    // queued, a new id lands at i = 2 and the count becomes 3; once kStackLimit ids wait, further
    // ones are dropped.
    if (i < kStackLimit) earlyOpens_[i] = {id, params};
    if (i == earlyOpenCount_ && i < kStackLimit) ++earlyOpenCount_;
    return;
  }
  // The test layout keeps its screen to itself.
  if (group_ == kTestLayoutGroup && id.kind == kDialogWindowKind && (id.id == 12 || id.id == 2013)) {
    return;
  }
  bool replaced = false;
  const int16_t place = PlaceOnStack(id.kind, replaced);
  if (place < 0) {
    RequestUpdate(kUpdateAtOnce);
    return;
  }
  // A newly raised alarm counts as activity for the display. One that takes the place of another
  // alarm does not, so a run of alarms counts once.
  if (!replaced && id.kind == kAlarmWindowKind && place == stackCount_ - 1) {
    TheDisplay().NoteActivity();
  }
  MakeEntry(stack_[place], id, 0, 0, 180, 240, params);
  if (stack_[place].HasWindow()) {
    Deliver(stack_[place], kEventOpen);
  } else {
    // The slot was taken before it was known whether the window could be made; giving it back
    // leaves no empty entry to catch keys.
    RemoveFromStack(place);
  }
  RequestUpdate(kUpdateAtOnce);
}

// Puts a window that already exists on the stack, where OpenWindow has one made by id. It does not
// wait for start-up and does not use the queue.
void tGroupManager::PushWindow(const tWindowId& id, const tWindowRef& ref, bool opaque) {
  if (stackCount_ >= kStackLimit) return;
  // PlaceOnStack may move or discard an alarm, so the stack is copied first. If the reference
  // turns out to hold no window, the copy puts everything back, the alarm included.
  tWindowEntry saved[kStackLimit];
  const int16_t savedCount = stackCount_;
  for (int16_t i = 0; i < stackCount_; ++i) saved[i] = stack_[i];
  bool replaced = false;
  const int16_t place = PlaceOnStack(id.kind, replaced);
  tWindowEntry& entry = stack_[place];
  entry = tWindowEntry();
  entry.ref = ref;
  entry.width = 180;
  entry.height = 240;
  entry.params = kOpenWindowParams;
  entry.id = id;
  entry.opaque = opaque ? 1 : 0;
  entry.shown = 1;
  if (entry.HasWindow()) {
    Deliver(entry, kEventOpen);
  } else {
    for (int16_t i = 0; i < kStackLimit; ++i) stack_[i] = i < savedCount ? saved[i] : tWindowEntry();
    stackCount_ = savedCount;
  }
  MarkForRedraw();
}

void tGroupManager::CloseWindow(const tWindowId& id) {
  // A request still in the queue is withdrawn, so the window will not appear at start-up after it
  // was closed. The stack is not searched in that case.
  for (int16_t i = 0; i < earlyOpenCount_; ++i) {
    if (!earlyOpens_[i].id.IsEqual(id)) continue;
    for (int16_t j = i; j + 1 < earlyOpenCount_; ++j) earlyOpens_[j] = earlyOpens_[j + 1];
    --earlyOpenCount_;
    return;
  }
  // Searched from the top: with the same id open twice, the upper window is closed and the lower
  // one stays.
  for (int16_t i = static_cast<int16_t>(stackCount_ - 1); i >= 0; --i) {
    if (stack_[i].id == id) {
      RemoveFromStack(i);
      RequestUpdate(kUpdateAtOnce);
      return;
    }
  }
}

void tGroupManager::CloseAllWindows() {
  while (stackCount_ > 0) {
    --stackCount_;
    stack_[stackCount_] = tWindowEntry();
  }
}

void tGroupManager::SetWindowShown(const tWindowId& id, bool shown) {
  for (int16_t i = static_cast<int16_t>(stackCount_ - 1); i >= 0; --i) {
    if (stack_[i].id == id) {
      stack_[i].shown = shown ? 1 : 0;
      RequestUpdate(kUpdateAtOnce);
      return;
    }
  }
}

void tGroupManager::SetAllWindowsShown(bool shown) {
  for (int16_t i = 0; i < stackCount_; ++i) stack_[i].shown = shown ? 1 : 0;
  RequestUpdate(kUpdateAtOnce);
}

void tGroupManager::MarkWindowsForRedraw() {
  // With a single layout window and nothing over it, marking that window is enough. RedrawWindows
  // can then send kEventRedrawOnly, which it does not do while redrawAll_ is set.
  if (layoutCount_ == 1 && active_ == 0 && stackCount_ == 0) {
    layout_[0].needsRedraw = 1;
  } else {
    redrawAll_ = 1;
  }
}

void tGroupManager::MarkForRedraw() {
  MarkWindowsForRedraw();
  pendingLevel_ = kUpdateAtOnce;
  updatePending_ = 1;
}

// Joins requests into one pending update and never lowers its level; Compose resets it.
// kUpdateAtOnce wins over kUpdateWhenNoKeyWaits, which wins over kUpdateWithin200Ms. With two or
// more windows stacked, a request for the middle level falls to the lowest, unless a higher one is
// already pending.
void tGroupManager::RequestUpdate(int32_t level) {
  MarkWindowsForRedraw();
  if (level == kUpdateAtOnce || pendingLevel_ == kUpdateAtOnce) {
    pendingLevel_ = kUpdateAtOnce;
    updatePending_ = 1;
    return;
  }
  if ((level == kUpdateWhenNoKeyWaits && stackCount_ < 2) ||
      pendingLevel_ == kUpdateWhenNoKeyWaits) {
    pendingLevel_ = kUpdateWhenNoKeyWaits;
    updatePending_ = 1;
    return;
  }
  pendingLevel_ = kUpdateWithin200Ms;
  updatePending_ = 1;
  // Further low-level requests share the timer already running. Restarting it each time would let
  // a steady stream of requests put the redraw off for ever.
  if (!updateTimerRunning_) {
    updateTimerRunning_ = 1;
    StartTimer(tTimerPurpose::kUpdate, kUpdateDelayMs);
  }
}

void tGroupManager::UpdateWindow(const tWindowKey& key, int32_t level) {
  if (level != kUpdateAtOnce) {
    RequestUpdate(level);
    return;
  }
  // The short path redraws the top stack window alone, so it is barred while a more urgent update
  // waits: clearing redrawAll_ would lose what that one marked.
  const bool higherPending = updatePending_ && pendingLevel_ != kUpdateWithin200Ms;
  if (!higherPending && stackCount_ > 0 && stack_[stackCount_ - 1].ref.key == key) {
    stack_[stackCount_ - 1].needsRedraw = 1;
    redrawAll_ = 0;
    Compose();
    // The windows below were left out just now, so a low-level request makes sure that the full
    // redraw still follows.
    RequestUpdate(kUpdateWithin200Ms);
    return;
  }
  RequestUpdate(kUpdateAtOnce);
}

void tGroupManager::RefreshActiveWindow() {
  TryStart();
  if (layoutCount_ == 0) return;
  // Cleared before the window hears kEventActivated, so that items of the previously active window
  // go and those added in answer to the event stay.
  if (gMenuServer.Built()) tMenuServerClient().ClearPageMenuItems();
  SendToLayoutWindow(active_ >= 0 ? active_ : 0, kEventActivated);
  if (!pages_.Settings().easyMode && CountConfigurableWindows() > 0 && gMenuServer.Built()) {
    tMenuServerClient().AddPageMenuItem({kMenuEntryWindowKind, 17}, 32767);
  }
}

void tGroupManager::NextActiveWindow() {
  int16_t next = -1;
  for (int16_t step = 1; step <= layoutCount_; ++step) {
    // Adding layoutCount_ keeps the sum from going negative. With three windows, active_ = -1 and
    // step = 1 give 3 % 3 = 0, and active_ = 2 gives 6 % 3 = 0. The last step comes back to the
    // active window itself, which the test below treats as having nowhere to go.
    const int16_t i = static_cast<int16_t>((active_ + step + layoutCount_) % layoutCount_);
    if (layout_[i].focusable) {
      next = i;
      break;
    }
  }
  if (next < 0 || next == active_) {
    PlayRefusalBeep();
    return;
  }
  active_ = next;
  RefreshActiveWindow();
  StoreActiveWindow();
  settingsChanged_ = 1;
  MarkForRedraw();
}

void tGroupManager::SetLanguage(int32_t language) {
  // Choosing the current language must stop here, since the rest rebuilds the default layouts and
  // asks for a new start-up.
  if (language == language_) return;
  language_ = language;
  CommitSettingsRecord(kLanguageRecord, 0);
  if (gMenuServer.Built()) tMenuServerClient().CloseAllMenus();
  pages_.BuildDefaultLayouts(true);
  // The ready flags still stand, so this request leads straight to RunStartUp, and the layout's
  // windows are made anew with the new language.
  tGroupManagerClient().Start();
}

void tGroupManager::DisplaySettingsChanged() {
  if (canvas_) RequestUpdate(kUpdateAtOnce);
  // The compositor's own settings are not reloaded here: the flag makes the next Compose load them
  // and tell the windows.
  settingsChanged_ = 1;
  graphics::tDisplaySettings display;
  graphics::LoadDisplaySettings(display);
  graphics::SaveDisplaySettings(display);
  graphics::tColorTable colours;
  graphics::LoadColorTable(colours);
  graphics::SaveColorTable(colours);
}

void tGroupManager::SetSoundSettings(const int32_t (&words)[3]) {
  for (int i = 0; i < 3; ++i) soundSettings_[i] = words[i];
}

void tGroupManager::PowerOff() {
  powerOffRequested_ = 0;
  if (gMenuServer.Built()) tMenuServerClient().CloseAllMenus();
  CloseAllWindows();
  // The EventGenerator's saves first: the commit writes them.
  if (gPort) {
    gPort->PowerDown();
    gPort->CommitAll();
  }
  if (gTests.Built()) gTests->PowerOff();
  // A key held at power-off may have its release go unheard. Left marked, it would keep AnyKeyDown
  // true, and the next key would not become the first key.
  for (uint8_t& down : keyDown_) down = 0;
}

int16_t tGroupManager::CountFocusableWindows() const {
  int16_t n = 0;
  for (int16_t i = 0; i < layoutCount_; ++i) n = static_cast<int16_t>(n + layout_[i].focusable);
  return n;
}

int16_t tGroupManager::CountConfigurableWindows() const {
  int16_t n = 0;
  for (int16_t i = 0; i < layoutCount_; ++i) n = static_cast<int16_t>(n + layout_[i].configurable);
  return n;
}

// ---- composition ------------------------------------------------------------------

void tGroupManager::SettingsChanged() {
  redrawAll_ = 1;
  for (int16_t i = 0; i < layoutCount_; ++i) SendToLayoutWindow(i, kEventSettingsChanged);
  for (int16_t i = 0; i < stackCount_; ++i) Deliver(stack_[i], kEventSettingsChanged);
  // Runs after the windows know the new settings, so that the page menu is rebuilt from them.
  RefreshActiveWindow();
}

// The one place that puts a frame on the screen: settings first, then windows, overlays and Show.
// Without a canvas it returns after noting the time, and the pending request stays for a later
// try.
void tGroupManager::Compose() {
  lastComposeMs_ = platform::TickCount();
  if (!canvas_) return;
  ++composeCount_;
  // Changed settings are loaded before drawing, and SettingsChanged marks the whole screen, so old
  // and new colours do not mix in one frame.
  if (settingsChanged_) {
    LoadSettings();
    SetColourSlots();
    SettingsChanged();
    settingsChanged_ = 0;
  }
  RedrawWindows();
  DrawOverlays();
  canvas_->Show();
  int16_t icon = 0, iconX = 0, iconY = 0;
  if (gPort && gPort->TakeCardIcon(icon, iconX, iconY)) DrawCardIcon(icon, iconX, iconY);
  if (gPort) gPort->ClearCardIconShown();
  // Back to the lowest level, because RequestUpdate only raises it: left high, it would turn each
  // later low-level request into an urgent one.
  pendingLevel_ = kUpdateWithin200Ms;
  updatePending_ = 0;
  updateTimerRunning_ = 0;
  CancelTimer(tTimerPurpose::kUpdate);
}

void tGroupManager::RedrawWindows() {
  if (!redrawAll_ && stackCount_ > 0) {
    // The display's frame hook.
    TheDisplay().Lock();
    TheDisplay().Unlock();
  }
  // Looks down from the top for the first shown opaque window. What lies below it is hidden, so
  // drawing can start there. Without one, the loop runs to the bottom and lowestShown ends as the
  // lowest shown window.
  int16_t topOpaque = -1;
  int16_t lowestShown = -1;
  for (int16_t i = static_cast<int16_t>(stackCount_ - 1); i >= 0; --i) {
    if (!stack_[i].shown) continue;
    lowestShown = i;
    if (stack_[i].opaque) {
      topOpaque = i;
      stackCovers_ = 1;
      break;
    }
  }
  int32_t mainEvent = kEventRedraw;
  if (popupHelpShown_) {
    // The full help redraw is used when everything is drawn anew, or when an opaque window covered
    // the layout last time and is now gone.
    mainEvent = redrawAll_ || (topOpaque < 0 && stackCovers_) ? kEventRedrawHelpAll
                                                              : kEventRedrawHelp;
  }

  int16_t stackStart = 0;
  if (topOpaque < 0) {
    bool sentOther = false;
    // The other layout windows go before the active one, as sentOther must be known when the
    // active window's event is chosen.
    for (int16_t i = 0; i < layoutCount_; ++i) {
      if (i == active_ || !(redrawAll_ || layout_[i].needsRedraw)) continue;
      layout_[i].needsRedraw = 0;
      SendToLayoutWindow(i, kEventRedrawInactive);
      sentOther = true;
    }
    if (active_ >= 0 && active_ < layoutCount_ && (redrawAll_ || layout_[active_].needsRedraw)) {
      int32_t event = mainEvent;
      // The tests from here on override one another, the last one winning: alone on the screen,
      // then the selection blink, then being covered. A steering window as the lowest shown one
      // does not count as covering, so the layout below keeps its normal event.
      if (stackCount_ == 0 && !sentOther && !redrawAll_ && !stackCovers_) event = kEventRedrawOnly;
      layout_[active_].needsRedraw = 0;
      if (SelectsWithoutStack()) event = selectBlink_ ? kEventRedrawSelectOn : kEventRedrawSelectOff;
      if (lowestShown >= 0 && stack_[lowestShown].id.kind != kSteeringWindowKind) {
        event = kEventRedrawNotOnTop;
      }
      SendToLayoutWindow(active_, event);
    }
    stackCovers_ = 0;
  } else {
    // Covered layout windows are told that they are hidden and get no redraw event. Their
    // needsRedraw marks stay until the layout is visible again.
    for (int16_t i = 0; i < layoutCount_; ++i) SendToLayoutWindow(i, kEventHidden);
    stackStart = topOpaque;
  }

  for (int16_t i = stackStart; i < stackCount_;) {
    tWindowEntry& entry = stack_[i];
    if (!entry.shown || !(redrawAll_ || entry.needsRedraw)) {
      ++i;
      continue;
    }
    if (!entry.HasWindow()) {
      // No step forward here: the next entry has moved into slot i.
      RemoveFromStack(i);
      continue;
    }
    entry.needsRedraw = 0;
    // The window at the top gets the main event, with popup help if that is on; those under it are
    // told that they are not on top.
    Deliver(entry, i == stackCount_ - 1 ? mainEvent : kEventRedrawNotOnTop);
    ++i;
  }
  DrawProgressBox();
  redrawAll_ = 0;
}

void tGroupManager::DrawProgressBox() {
  if (!progress_) return;
  tCanvas& c = *canvas_;
  c.SetClipRect(0, 0, 179, 239);
  c.DrawRect(progressRect_[0], progressRect_[1], progressRect_[2], progressRect_[3], 4);
  c.SelectFont(kProgressFont);
  c.DrawText(progressRect_[0] + 3, progressRect_[1] + 3, progressText_, 0, 0);
  progress_->Draw(false);
}

void tGroupManager::DrawOverlays() {
  tCanvas& c = *canvas_;
  if (gTests.Built() && gTests->LowBattery() && gPort && gPort->BlinkPhase()) {
    c.SelectFont(kBatteryFont);
    c.SetClipRect(0, 0, 179, 239);
    c.DrawText(179, 2, tString::FromText(gTests->NoBatteries() ? "NO BATT" : "LOW BATT"), 0x440,
               0);
  }
  if (traceDisplay_ || gLoadDisplay) {
    c.SetClipRect(0, 0, 179, 239);
    c.SetColorValue(0, 0);
    c.SetColorValue(1, 0);
    c.SetColorValue(2, 15);
    c.SelectFont(kTraceFont);
    const std::vector<std::string> lines = PeekDebugTraceLines();
    int y = 0;
    // The newest line comes first: the last element is drawn at y = 0, the one before it at y =
    // 12, and so on. Peeking leaves the lines in the buffer for the next frame.
    for (int n = 0; n < kTraceLines && n < static_cast<int>(lines.size()); ++n, y += 12) {
      c.DrawText(50, y, tString::FromText(lines[lines.size() - 1 - n].c_str()), 0x400, 0);
    }
    c.SetColor(1, 7);
    c.SetColor(2, 8);
    if (gLoadDisplay) DrawLoadBars(c);
  }
}

// The text identifies the operation. While one box is up, calls with another text change nothing,
// so two operations cannot fight over the gauge. The box is drawn by RedrawWindows; here it is
// merely set up and its value updated.
void tGroupManager::ShowProgress(const tString& text, int32_t value) {
  if (!progress_ && canvas_) {
    progressText_ = text;
    tCanvas& c = *canvas_;
    c.SelectFont(kProgressFont);
    const tTextSize size = graphics::MeasureText(TheDisplay().Font(kProgressFont), text);
    const int16_t w = static_cast<int16_t>(size.width);
    const int16_t h = static_cast<int16_t>(size.height + 1);
    // For a text 60 wide and 14 high, w = 60 and h = 15: the box spans x 113 to 179 and y 206 to
    // 239. The text starts at x 116 and the gauge at (116, 223), which leaves three pixels free on
    // either side.
    progressRect_[0] = static_cast<int16_t>(173 - w);
    progressRect_[1] = static_cast<int16_t>(2 * (118 - h));
    progressRect_[2] = 179;
    progressRect_[3] = 239;
    const int16_t gx = static_cast<int16_t>((progressRect_[0] + progressRect_[2]) / 2 - w / 2);
    const int16_t gy = static_cast<int16_t>((progressRect_[1] + progressRect_[3]) / 2 + 1);
    // If the gauge cannot be made, progress_ stays empty and the next call tries again from the
    // start.
    if (tBarGauge* gauge = HeapNew<tBarGauge>(PackPoint(gx, gy), PackPoint(w, h), canvas_)) {
      progress_ = tShared<tBarGauge>(gauge);
    }
  }
  if (progress_ && text.IsEqual(progressText_)) {
    progress_->SetValue(static_cast<int16_t>(std::clamp<int32_t>(value, -kProgressLimit,
                                                                 kProgressLimit)));
  }
}

void tGroupManager::DrawCardIcon(int16_t image, int16_t x, int16_t y) {
  if (!canvas_) return;
  // Held until the method returns, so the icon and the Show that follows it are not mixed with
  // drawing done under the same lock elsewhere.
  tMutexGuard drawing(pages_.DrawingLock());
  tCanvas& c = *canvas_;
  tCanvasStateSaver saved(c);
  c.SetClipRect(0, 0, 179, 239);
  c.SelectImageList(0);
  c.DrawImage(x, y, image, tImagePlace::kCorner, tImageHalo::kNone);
  c.Show();
}

void tGroupManager::HideProgress(const tString& text) {
  // Just the operation that put the box up can take it down; a call with another text is ignored.
  if (!progress_ || !text.IsEqual(progressText_)) return;
  progress_ = tShared<tBarGauge>();
  progressText_ = tString();
}

// ---- timers -----------------------------------------------------------------------

int16_t tGroupManager::NewTag() {
  const uint16_t tag = tagCounter_;
  // 65535 would read as -1, "not running".
  tagCounter_ = tagCounter_ >= 65534 ? 0 : static_cast<uint16_t>(tagCounter_ + 1);
  return static_cast<int16_t>(tag);
}

// One tag per purpose is remembered. Starting a purpose again overwrites its tag, so the notice of
// the earlier timer matches nothing in OnTimer and is ignored, even if it already waits in
// deferred_.
void tGroupManager::StartTimer(tTimerPurpose purpose, int32_t ms) {
  const int16_t tag = NewTag();
  tags_[static_cast<int>(purpose)] = tag;
  if (gPort) gPort->StartOneShotTimer(ms, tag, address_);
}

void tGroupManager::OnTimer(int16_t tag) {
  if (tag == -1) return;
  auto matches = [&](tTimerPurpose p) { return tags_[static_cast<int>(p)] == tag; };
  if (matches(tTimerPurpose::kUpdate)) {
    // The timer is spent, so its tag and running flag are cleared before composing; RequestUpdate
    // can then start a new one.
    CancelTimer(tTimerPurpose::kUpdate);
    updateTimerRunning_ = 0;
    Compose();
  } else if (matches(tTimerPurpose::kSelectBlink)) {
    OnSelectBlinkTimer();
  } else if (matches(tTimerPurpose::kKeyRepeat)) {
    OnKeyRepeatTimer();
  } else if (matches(tTimerPurpose::kPopupHelp)) {
    OnPopupHelpTimer();
  } else if (matches(tTimerPurpose::kPowerHold)) {
    // The EventGenerator's ticks may come late or in a burst after a busy
    // spell: the hold is measured on the unit's clock, and the timer only
    // wakes the look at it.
    CheckPowerHold();
  } else if (matches(tTimerPurpose::kZoomInHold)) {
    CancelTimer(tTimerPurpose::kZoomInHold);
    // The key has been held long enough without the other zoom key joining in, so it now counts as
    // an ordinary press, which KeyPress had held back.
    PressKey(kKeyZoomIn);
  } else if (matches(tTimerPurpose::kZoomOutHold)) {
    CancelTimer(tTimerPurpose::kZoomOutHold);
    PressKey(kKeyZoomOut);
  }
}

// ---- keys -------------------------------------------------------------------------

int16_t tGroupManager::KeyRow(int32_t key) const {
  for (int16_t i = 0; i < kUsedKeyRows; ++i) {
    if (kKeyTable[i].key == key) return i;
  }
  return -1;
}

namespace {

void PlayTones(bool on, std::initializer_list<std::pair<int16_t, int16_t>> tones) {
  tSoundPort* sounds = GetSoundPort();
  if (!sounds) return;
  tParamListRef list(new (std::nothrow) tParamList());
  if (!list) return;
  if (on) {
    for (const auto& [first, second] : tones) list->AddTone(first, second);
  } else {
    // With the sound switched off, a rest is still played with kPlayInterrupt instead of nothing.
    list->AddRest(1);
  }
  sounds->PlaySound(list, kPlayInterrupt);
}

}  // namespace

void tGroupManager::PlayKeyBeep() {
  // The switches are the bytes of the record's first word.
  PlayTones((soundSettings_[0] & 0xFF) != 0, {{0, 10}, {2048, 50}});
}

void tGroupManager::PlayRefusalBeep() {
  PlayTones(((soundSettings_[0] >> 8) & 0xFF) != 0, {{384, 200}});
}

bool tGroupManager::AnyKeyDown() const {
  return std::any_of(std::begin(keyDown_), std::end(keyDown_), [](uint8_t d) { return d != 0; });
}

// Finds who gets an event, looking from the top of the stack down. isLayout and layoutIndex tell
// the caller whether the target is a layout window; layoutIndex is written in that case alone. The
// result is null when the stack takes nothing and there is no layout.
tWindowEntry* tGroupManager::FindKeyTarget(int32_t event, bool& isLayout, int16_t& layoutIndex) {
  isLayout = false;
  const bool enterOrExit = event >= kEventEnterPress && event <= kEventExitRelease;
  for (int16_t i = static_cast<int16_t>(stackCount_ - 1); i >= 0; --i) {
    tWindowEntry& entry = stack_[i];
    if (!entry.shown) continue;
    // An alarm takes ENTER and EXIT and lets other keys through to what is below. The range test
    // above relies on those four event numbers being consecutive.
    if (entry.id.kind == kAlarmWindowKind && !enterOrExit) continue;
    if (entry.id.kind == kSteeringWindowKind) {
      const bool steering = (event >= kEventUpPress && event <= kEventRightRelease) ||
                            event == kEventExitPress || event == kEventExitRelease;
      if (steering) return &entry;
      // Keys the steering window does not take go straight to the layout, past any stack windows
      // below it.
      break;
    }
    return &entry;
  }
  if (layoutCount_ == 0) return nullptr;
  isLayout = true;
  layoutIndex = active_ >= 0 ? active_ : 0;
  return &layout_[layoutIndex];
}

void tGroupManager::DeliverKeyEvent(int32_t event) {
  bool isLayout = false;
  int16_t index = 0;
  tWindowEntry* target = FindKeyTarget(event, isLayout, index);
  if (!target) return;
  if (isLayout && target->id.kind == kPageWindowKind) {
    // Goes through the call that puts a placeholder where a page window is missing; Deliver would
    // just drop the event.
    SendToLayoutWindow(index, event);
  } else {
    Deliver(*target, event);
  }
}

void tGroupManager::SendKeyEvent(int32_t event) {
  if (SelectsWithoutStack()) {
    SelectKeyEvent(event);
  } else {
    DeliverKeyEvent(event);
  }
}

// ---- window selection -------------------------------------------------------------

bool tGroupManager::IsCandidate(int16_t i) const {
  // The same key handling serves two purposes, choosing the active window and choosing one to
  // configure; this test is where they differ in which windows can be chosen.
  return selectConfigure_ ? layout_[i].configurable != 0 : layout_[i].focusable != 0;
}

void tGroupManager::SelectActiveWindow() {
  selectConfigure_ = 0;
  StartSelect();
}

void tGroupManager::ConfigureWindowAt(int16_t x, int16_t y) {
  selectConfigure_ = 1;
  // Kept so that leaving without ENTER can restore it, since active_ doubles as the cursor while
  // choosing.
  savedActive_ = active_;
  active_ = -1;
  for (int16_t i = 0; i < layoutCount_; ++i) {
    // The window is named by its exact top left corner. If none fits, active_ stays -1 and
    // StartSelect begins with the first configurable window.
    if (layout_[i].x == x && layout_[i].y == y && layout_[i].configurable) {
      active_ = i;
      break;
    }
  }
  StartSelect();
}

bool tGroupManager::SelectedLayoutWindow(int16_t& index, tLayoutWindowEntry& entry) const {
  // Takes the UI lock and copies the fields out, so the caller keeps no pointer into layout_. On
  // false, index is -1 and entry is untouched.
  tMutexGuard ui(pages_.UiLock());
  index = -1;
  if (active_ < 0 || active_ >= layoutCount_) return false;
  const tWindowEntry& w = layout_[active_];
  index = active_;
  entry.window = w.id;
  entry.x = w.x;
  entry.y = w.y;
  entry.width = w.width;
  entry.height = w.height;
  entry.params = w.params;
  return true;
}

void tGroupManager::StartSelect() {
  // Only the steering window stays over the layout while choosing.
  for (int16_t i = static_cast<int16_t>(stackCount_ - 1); i >= 0; --i) {
    // Going from the top down is what makes removal inside the loop work: entries that move were
    // already looked at.
    if (stack_[i].id.kind != kSteeringWindowKind) RemoveFromStack(i);
  }
  int16_t count = 0;
  for (int16_t i = 0; i < layoutCount_; ++i) {
    if (!IsCandidate(i)) continue;
    if (count == 0 && active_ < 0) active_ = i;
    ++count;
  }
  if (count < 2) {
    // With fewer than two candidates there is nothing to choose, so it ends as if ENTER had been
    // pressed; when configuring, that opens the configure window directly.
    OnSelectEnd(kEventEnterRelease);
  } else {
    selectMode_ = 1;
    selectBlink_ = 1;
    StartTimer(tTimerPurpose::kSelectBlink, kSelectBlinkMs);
  }
  MarkForRedraw();
}

void tGroupManager::SelectKeyEvent(int32_t event) {
  switch (event) {
    case kEventUpPress:
    case kEventDownPress:
    case kEventLeftPress:
    case kEventRightPress: {
      const int16_t dx = event == kEventLeftPress ? -1 : event == kEventRightPress ? 1 : 0;
      const int16_t dy = event == kEventUpPress ? -1 : event == kEventDownPress ? 1 : 0;
      const int16_t next = FindNeighbour(dx, dy);
      if (next < 0) {
        PlayRefusalBeep();
      } else {
        active_ = next;
      }
      // The newly chosen window becomes active at once. While configuring, the choice is just a
      // cursor, so the window is not activated and the page menu stays.
      if (!selectConfigure_) RefreshActiveWindow();
      RequestUpdate(kUpdateAtOnce);
      break;
    }
    case kEventEnterRelease:
    case kEventExitRelease:
    case kEventPagesRelease:
      OnSelectEnd(event);
      break;
    case kEventWaypointPress:
    case kEventMenuPress:
    case kEventExtraPress:
    case kEventZoomInPress:
    case kEventZoomOutPress:
    // The press event of the last filled row of kKeyTable.
    case 29:
      PlayRefusalBeep();
      break;
    default:
      break;
  }
}

// Finds the nearest candidate in one direction, or -1. From x = 0 going right, windows at x = 60
// and x = 120 in the same row score 60 and 120; the limit starts at 180 and drops to 60, so the
// first wins. On equal scores the lower index stays.
int16_t tGroupManager::FindNeighbour(int16_t dx, int16_t dy) const {
  if (active_ < 0 || active_ >= layoutCount_) return -1;
  // Scores are 16-bit: a far window's score wraps, as on the unit.
  int16_t limit = static_cast<int16_t>(std::abs(dy * 240) + std::abs(dx * 180));
  const tWindowEntry& c = layout_[active_];
  int16_t best = -1;
  for (int16_t i = 0; i < layoutCount_; ++i) {
    if (!IsCandidate(i)) continue;
    const tWindowEntry& w = layout_[i];
    int16_t score = 0;
    if (dx != 0) {
      score = static_cast<int16_t>((w.x - c.x) * dx);
    } else if (w.x != c.x) {
      // For a move up or down, another column costs 240 points. A window 120 pixels below in a
      // different column scores -240 + 120 = -120 and is ruled out, as a score must be positive.
      score = -240;
    }
    if (dy != 0) {
      score = static_cast<int16_t>(score + (w.y - c.y) * dy);
    } else if (w.y != c.y) {
      // A move left or right stays within windows whose top edge is at exactly the same height.
      continue;
    }
    if (score > 0 && score < limit) {
      best = i;
      limit = score;
    }
  }
  return best;
}

void tGroupManager::OnSelectEnd(int32_t event) {
  const bool enter = event == kEventEnterRelease;
  if (!enter && event != kEventExitRelease && event != kEventPagesRelease) return;
  selectMode_ = 0;
  if (!selectConfigure_) {
    // When choosing the active window, EXIT and PAGES keep the current choice just as ENTER does;
    // there is no way back to the former one here.
    StoreActiveWindow();
    return;
  }
  if (enter) {
    StoreActiveWindow();
    OpenWindow(kConfigureWindowId, kOpenWindowParams);
  } else {
    active_ = savedActive_;
    // Must come before ShowLayout, which takes the active window from the store and would
    // otherwise not see the restored one.
    StoreActiveWindow();
    ShowLayout(group_, layoutIndex_);
  }
}

void tGroupManager::OnSelectBlinkTimer() {
  CancelTimer(tTimerPurpose::kSelectBlink);
  selectBlink_ = selectBlink_ ? 0 : 1;
  // Starts itself again while choosing lasts. After the end, a last notice at most redraws once
  // and the blinking stops.
  if (selectMode_) StartTimer(tTimerPurpose::kSelectBlink, kSelectBlinkMs);
  MarkForRedraw();
}

// Looks in the layout before the stack, so an id present in both finds the layout's entry.
tWindowEntry* tGroupManager::FindWindow(const tWindowId& id) {
  for (int16_t i = 0; i < layoutCount_; ++i) {
    if (layout_[i].id == id) return &layout_[i];
  }
  for (int16_t i = static_cast<int16_t>(stackCount_ - 1); i >= 0; --i) {
    if (stack_[i].id == id) return &stack_[i];
  }
  return nullptr;
}

void tGroupManager::SetMultiKey(const tWindowId& id, bool on) {
  if (tWindowEntry* entry = FindWindow(id)) entry->multiKey = on ? 1 : 0;
}

void tGroupManager::SetKeyRepeat(const tWindowId& id, int32_t key, bool on, int32_t intervalMs) {
  const int16_t row = KeyRow(key);
  tWindowEntry* entry = FindWindow(id);
  if (row < 0 || !entry) return;
  // A zero or negative interval would repeat without end in one timer
  // notice after another: such a node is no repeat.
  entry->keyRepeatMs[row] = on && intervalMs > 0 ? intervalMs : 0;
}

// Sends the press event again for held keys and restarts itself at the interval. There is one
// interval for all held keys, so with UP set to 200, RIGHT to 300 and repeatIntervalMs_ at 200,
// only UP repeats. When nothing was sent, because the key is up or the window changed, the repeat
// ends.
void tGroupManager::OnKeyRepeatTimer() {
  CancelTimer(tTimerPurpose::kKeyRepeat);
  CancelTimer(tTimerPurpose::kPopupHelp);
  const int16_t firstRow = KeyRow(firstKey_);
  if (firstRow < 0) return;
  bool isLayout = false;
  int16_t index = 0;
  tWindowEntry* target = FindKeyTarget(kKeyTable[firstRow].press, isLayout, index);
  if (!target) return;
  bool sent = false;
  if (!target->multiKey) {
    if (keyDown_[firstRow] && target->keyRepeatMs[firstRow] == repeatIntervalMs_) {
      SendKeyEvent(kKeyTable[firstRow].press);
      sent = true;
    }
  } else {
    for (int16_t row = 0; row < kUsedKeyRows; ++row) {
      if (!keyDown_[row]) continue;
      // Looked up anew for each key, since the target depends on the event and the press sent just
      // before may have changed the windows.
      tWindowEntry* t = FindKeyTarget(kKeyTable[row].press, isLayout, index);
      if (t && t->keyRepeatMs[row] == repeatIntervalMs_) {
        SendKeyEvent(kKeyTable[row].press);
        sent = true;
      }
    }
  }
  if (sent) StartTimer(tTimerPurpose::kKeyRepeat, repeatIntervalMs_);
}

void tGroupManager::OnPopupHelpTimer() {
  CancelTimer(tTimerPurpose::kPopupHelp);
  // The popup help would interfere with the blinking choice, so it is not shown while one is in
  // progress.
  if (selectMode_) return;
  popupHelpShown_ = 1;
  MarkForRedraw();
}

void tGroupManager::TogglePowerBacklight() {
  // Once power-off is requested, the release of the same long press must not switch the light.
  if (!canvas_ || powerOffRequested_) return;
  uint8_t on = 0, timedOut = 0;
  TheDisplay().GetBacklight(&on);
  TheDisplay().IsBacklightTimedOut(&timedOut);
  // A light the time-out put out comes back with the next key; the press
  // that woke it only restarts the time-out.
  if (on && timedOut) {
    TheDisplay().NoteActivity();
  } else {
    TheDisplay().SetBacklight(on ? 0 : 1);
  }
  MarkForRedraw();
}

void tGroupManager::KeyPress(int32_t key) {
  if (popupHelpShown_) MarkForRedraw();
  popupHelpShown_ = 0;
  CancelTimer(tTimerPurpose::kPopupHelp);
  if (key == kKeyPower) {
    powerHeld_ = 1;
    powerPressedMs_ = platform::TickCount();
    StartTimer(tTimerPurpose::kPowerHold, kPowerHoldMs);
    SendKeyEvent(kEventPowerPress);
  } else {
    // POWER does not count as activity at its press, so that TogglePowerBacklight can still see at
    // the release whether the light had timed out.
    TheDisplay().NoteActivity();
    // PAGES starts the trace display afresh.
    if (key == kKeyPages) EmptyDebugTraceLines();
  }
  if (layoutCount_ == 0) {
    PlayRefusalBeep();
    return;
  }
  PlayKeyBeep();
  // Must be asked before this key is marked as down. The first key is the one that repeats, and
  // for windows without multi-key the only one whose press is sent.
  if (!AnyKeyDown()) firstKey_ = key;
  if (IsZoomKey(key)) {
    const int32_t other = key == kKeyZoomIn ? kKeyZoomOut : kKeyZoomIn;
    const int16_t otherRow = KeyRow(other);
    if (keyDown_[otherRow]) {
      if (group_ == kTestLayoutGroup) {
        // On the test layout the chord wipes the unit for the next test and
        // powers it off without committing what memory still holds.
        if (gPort) gPort->EraseRecordStore();
        if (gTests.Built()) gTests->PowerOff();
      } else if (!SelectsWithoutStack()) {
        // While a layout window is being chosen, the chord is tracked but not delivered.
        DeliverKeyEvent(kEventZoomChordPress);
      }
      chordActive_ = 1;
      // The other zoom key's hold timer is stopped and this key's is not started, so neither turns
      // into a single press while the chord lasts.
      CancelTimer(key == kKeyZoomIn ? tTimerPurpose::kZoomOutHold : tTimerPurpose::kZoomInHold);
    } else {
      // A first zoom key sends nothing yet, since the other may follow and make a chord. Its press
      // event goes out when this timer fires or when the key is released.
      StartTimer(key == kKeyZoomIn ? tTimerPurpose::kZoomInHold : tTimerPurpose::kZoomOutHold,
                 kZoomHoldMs);
    }
    keyDown_[KeyRow(key)] = 1;
    return;
  }
  PressKey(key);
}

// Marks the key as down, starts the repeat and sends the press event. KeyPress calls it directly
// for ordinary keys, and OnTimer for a zoom key held long enough.
void tGroupManager::PressKey(int32_t key) {
  const int16_t row = KeyRow(key);
  if (row < 0) return;
  keyDown_[row] = 1;
  bool isLayout = false;
  int16_t index = 0;
  tWindowEntry* target = FindKeyTarget(kKeyTable[row].press, isLayout, index);
  // The first key pressed from rest may start the repeat. repeatActive_ then stays set until
  // KeyRelease finds no key down, so a second key does not restart the delay or change the
  // interval.
  if (!repeatActive_ && target && target->keyRepeatMs[row] > 0) {
    StartTimer(tTimerPurpose::kKeyRepeat, kKeyRepeatDelayMs);
    repeatIntervalMs_ = target->keyRepeatMs[row];
  }
  repeatActive_ = 1;
  // A second key pressed while another is held reaches only windows that have asked for multi-key.
  if ((target && target->multiKey) || key == firstKey_) SendKeyEvent(kKeyTable[row].press);
}

void tGroupManager::KeyRelease(int32_t key) {
  if (key == kKeyPower) {
    TogglePowerBacklight();
    powerHeld_ = 0;
    CancelTimer(tTimerPurpose::kPowerHold);
    SendKeyEvent(kEventPowerRelease);
  }
  if (layoutCount_ == 0) return;
  const int16_t row = KeyRow(key);
  if (row >= 0) {
    keyDown_[row] = 0;
    if (chordActive_) {
      // The chord ends when both zoom keys are up. Until then no release event is sent through
      // this branch for single keys, whichever key is let go.
      if (!keyDown_[KeyRow(kKeyZoomIn)] && !keyDown_[KeyRow(kKeyZoomOut)]) {
        if (!SelectsWithoutStack()) DeliverKeyEvent(kEventZoomChordRelease);
        chordActive_ = 0;
      }
    } else {
      if (key == kKeyZoomIn) {
        CancelTimer(tTimerPurpose::kZoomInHold);
        // KeyPress held the press event back, so it is sent here, ahead of the release event.
        SendKeyEvent(kEventZoomInPress);
      } else if (key == kKeyZoomOut) {
        CancelTimer(tTimerPurpose::kZoomOutHold);
        SendKeyEvent(kEventZoomOutPress);
      }
      SendKeyEvent(kKeyTable[row].release);
    }
  }
  if (!AnyKeyDown()) {
    firstKey_ = -1;
    repeatActive_ = 0;
    CancelTimer(tTimerPurpose::kKeyRepeat);
    // With no key down the repeat state returns to rest, and the popup help starts counting idle
    // time if it is enabled; the next KeyPress cancels that timer.
    repeatIntervalMs_ = kKeyRepeatDelayMs;
    if (popupHelpEnabled_) StartTimer(tTimerPurpose::kPopupHelp, kPopupHelpIdleMs);
  } else {
    for (int16_t i = 0; i < kUsedKeyRows; ++i) {
      if (keyDown_[i]) {
        // Another key is still held, so it takes over as first key. With UP and RIGHT down and
        // RIGHT released, UP becomes the first key, and a multi-key window gets its press event
        // again.
        firstKey_ = kKeyTable[i].key;
        bool isLayout = false;
        int16_t index = 0;
        tWindowEntry* target = FindKeyTarget(kKeyTable[i].press, isLayout, index);
        if (target && target->multiKey) SendKeyEvent(kKeyTable[i].press);
        break;
      }
    }
  }
}

}  // namespace ui::framework
