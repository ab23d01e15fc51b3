// The window compositor on the test thread: the layout windows and the
// window stack, the redraw events a composition sends and the screen it
// composes (golden images), the coalescing of updates, the progress box and
// the power-off.
#include "ui/framework/group_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/display_settings.h"
#include "kernel/debug_trace.h"
#include "kernel/param_list.h"
#include "kernel/service_ports.h"
#include "kernel/settings_store.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "page_manager_fixture.h"
#include "platform/clock.h"
#include "ui/framework/key_server.h"
#include "ui/framework/message_box.h"

using namespace ui::framework;

namespace {

// The window kind, not the kernel's alarm code of the same name.
using ui::framework::kAlarmWindowKind;

// Probe windows: kind 0 and 1 ids 500..599 and alarm window (2, 500). A
// probe fills its rectangle with the grey (id % 10) and notes every redraw
// event it reads from the flags the event left. Dialog ids 550..599 cover
// only the middle of the screen (they are not opaque).
tLog* gProbeLog = nullptr;

class tProbe : public tDialog {
 public:
  explicit tProbe(const tWindowArgs& a)
      : tDialog(a.id, Small(a) ? 30 : a.x, Small(a) ? 60 : a.y, Small(a) ? 120 : a.width,
                Small(a) ? 120 : a.height, false, a.owner, a.lock, a.canvas, a.manager,
                a.language) {
    SetFocusable(a.id.kind == kPageWindowKind && a.id.id % 2 == 0);
  }
  static bool Small(const tWindowArgs& a) {
    return a.id.kind == kDialogWindowKind && a.id.id >= 550;
  }
  void Note(const std::string& what) {
    if (gProbeLog) gProbeLog->push_back(std::to_string(Id().kind) + "," + std::to_string(Id().id) +
                                        " " + what);
  }
  void Init() override { Note("open"); }
  void OnActivate() override { Note("active"); }
  void OnMenuKey(bool press) override { Note(press ? "menu press" : "menu release"); }
  void OnExit(bool press) override { Note(press ? "exit press" : "exit release"); }
  void OnDown(bool press) override { Note(press ? "down press" : "down release"); }
  void OnZoomInKey(bool press) override { Note(press ? "zin press" : "zin release"); }
  void OnZoomOutKey(bool press) override { Note(press ? "zout press" : "zout release"); }
  void OnZoomChord(bool press) override { Note(press ? "chord press" : "chord release"); }
  void OnPowerKey(bool press) override { Note(press ? "power press" : "power release"); }
  void OnChildResult(int16_t result) override { Note("answer " + std::to_string(result)); }
  void Redraw() override {
    const char* event = IsShowingHelp()            ? (IsWithinRedraw() ? "46" : "45")
                        : !IsFullRedraw()          ? (IsRedrawRequested() ? "44" : "41")
                        : IsWithinRedraw()         ? "43"
                                                   : "42";
    Note(event);
    tCanvas* c = Canvas();
    c->SetClipRect(0, 0, 179, 239);
    c->SetColorValue(0, 16 + Id().id % 10);
    for (int y = Y(); y <= Bottom(); ++y) c->DrawHLine(X(), y, Right());
  }
};

tDialog* MakeProbe(const tWindowArgs& a) {
  return new tProbe(a);
}

// Dialog ids 600..609: a window that notes the event code of every key it
// is handed (press and release of the twelve keys and the zoom chord).
std::vector<int32_t> gKeyEvents;

class tKeyProbe : public tDialog {
 public:
  explicit tKeyProbe(const tWindowArgs& a)
      : tDialog(a.id, a.x, a.y, a.width, a.height, false, a.owner, a.lock, a.canvas, a.manager,
                a.language) {}
  void OnUp(bool press) override { Note(press, kEventUpPress); }
  void OnDown(bool press) override { Note(press, kEventDownPress); }
  void OnLeft(bool press) override { Note(press, kEventLeftPress); }
  void OnRight(bool press) override { Note(press, kEventRightPress); }
  void OnEnter(bool press) override { Note(press, kEventEnterPress); }
  void OnExit(bool press) override { Note(press, kEventExitPress); }
  void OnWaypointKey(bool press) override { Note(press, kEventWaypointPress); }
  void OnPagesKey(bool press) override { Note(press, kEventPagesPress); }
  void OnMenuKey(bool press) override { Note(press, kEventMenuPress); }
  void OnZoomInKey(bool press) override { Note(press, kEventZoomInPress); }
  void OnZoomOutKey(bool press) override { Note(press, kEventZoomOutPress); }
  void OnZoomChord(bool press) override { Note(press, kEventZoomChordPress); }
  void OnPowerKey(bool press) override { Note(press, kEventPowerPress); }

 private:
  static void Note(bool press, int32_t pressEvent) {
    gKeyEvents.push_back(press ? pressEvent : pressEvent + 1);
  }
};

tDialog* MakeKeyProbe(const tWindowArgs& a) {
  return new tKeyProbe(a);
}

std::span<const tWindowFactoryRow> ProbeFactory() {
  static const std::vector<tWindowFactoryRow> rows = [] {
    std::vector<tWindowFactoryRow> r(BuiltInWindowFactory().begin(), BuiltInWindowFactory().end());
    r.insert(r.begin(), {{kPageWindowKind, 500, 599, &MakeProbe},
                         {kDialogWindowKind, 500, 599, &MakeProbe},
                         {kDialogWindowKind, 600, 609, &MakeKeyProbe},
                         {kAlarmWindowKind, 500, 599, &MakeProbe}});
    return r;
  }();
  return rows;
}

// Timers the compositor starts, and what it commits.
class tRecordingPort : public tCompositorPort {
 public:
  void StartOneShotTimer(int32_t delayMs, int16_t tag, tMailAddress) override {
    oneShots.push_back({delayMs, tag});
  }
  void StartPeriodicTimer(int32_t periodMs, tMailAddress) override { periodic.push_back(periodMs); }
  bool BlinkPhase() override { return true; }
  void PowerDown() override { powerOff.push_back("event generator down"); }
  void CommitAll() override {
    ++commits;
    powerOff.push_back("commit");
  }
  void ListenForMedia(tMailAddress) override { ++mediaListens; }
  bool DemoMode() override { return false; }
  void StoreTestSerialSettings(int32_t sentenceMask, bool commit) override {
    serial.push_back(std::to_string(sentenceMask) + (commit ? " commit" : ""));
  }
  void ClearCardIconShown() override { ++cardIconClears; }
  void EraseRecordStore() override { ++erases; }
  int erases = 0;
  std::vector<std::string> serial;
  int cardIconClears = 0;

  std::vector<std::pair<int32_t, int16_t>> oneShots;
  std::vector<int32_t> periodic;
  int commits = 0;
  int mediaListens = 0;
  // The power-off's calls, in order.
  tLog powerOff;
};

class GroupManagerTest : public PageManagerTest {
 protected:
  void SetUp() override {
    PageManagerTest::SetUp();
    manager_ = std::make_unique<tPageManager>(ProbeFactory());
    SetCompositorPort(&port_);
    gProbeLog = &log_;
    compositor_ = std::make_unique<tGroupManager>(*manager_);
  }
  void TearDown() override {
    platform::SetTickCountOffsetForTest(0);
    compositor_.reset();
    // The start applied the display settings to the one display: back to the
    // scheme the other tests draw in.
    graphics::tDisplaySettings display;
    display.colorScheme = 0;
    TheDisplay().ApplySettings(display);
    TheDisplay().SetBacklight(0);
    gProbeLog = nullptr;
    SetCompositorPort(nullptr);
    PageManagerTest::TearDown();
  }

  // A layout of group 1 with the windows given, made current, and the
  // compositor started on it.
  void StartWith(const std::vector<tLayoutWindowEntry>& windows) {
    layouts_.SetLayoutGroup(1, tString::FromText("Main"), 1);
    layouts_.SetLayoutName(1, 0, tString::FromText("Page"), -1);
    for (const tLayoutWindowEntry& w : windows) layouts_.AddLayoutWindow(1, 0, w);
    layouts_.SetActiveLayoutGroup(1);
    layouts_.SetCurrentLayout(1, 0);
    compositor_->OnComponentRegistered(kModeServerId);
    compositor_->OnComponentRegistered(kDataStorageId);
    compositor_->OnMediaNotice();
    compositor_->RequestStart();
    ASSERT_TRUE(compositor_->Started());
    Drain();
  }
  static tLayoutWindowEntry Page(int32_t id, int16_t x, int16_t y, int16_t w, int16_t h) {
    tLayoutWindowEntry e;
    e.window = {kPageWindowKind, id};
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    return e;
  }
  // The unit's clock moved on by ms, as after a spell the task did not run.
  void AdvanceClock(uint32_t ms) {
    clockOffset_ += ms;
    platform::SetTickCountOffsetForTest(clockOffset_);
  }
  // Runs idle steps until nothing is left, as the task does.
  void Drain() {
    for (int i = 0; i < 100 && compositor_->IdleStep(); ++i) {
    }
  }
  tLog TakeLog() { return std::exchange(log_, {}); }
  // The screen in 10 x 10 blocks, the level at each block's centre.
  std::vector<std::string> Screen() {
    tHandle handle = compositor_->Canvas()->GetHandle();
    const tSurface& s = *static_cast<const tSurface*>(handle.Get());
    const int sw = s.Raster().width;
    std::vector<std::string> rows;
    for (int y = 5; y < 240; y += 10) {
      std::string row;
      for (int x = 5; x < 180; x += 10) row += "0123456789abcdef"[s.GetPixel(sw - 1 - y, x) & 15];
      rows.push_back(row);
    }
    return rows;
  }

  tRecordingPort port_;
  tLog log_;
  std::unique_ptr<tGroupManager> compositor_;
  uint32_t clockOffset_ = 0;
};

TEST_F(GroupManagerTest, StartShowsTheActiveLayoutAndComposesItFromItsWindows) {
  StartWith({Page(501, 0, 0, 180, 120), Page(502, 0, 120, 90, 120), Page(503, 90, 120, 90, 120)});
  ASSERT_EQ(compositor_->LayoutCount(), 3);
  // The first focusable window becomes active and is stored as the layout's
  // value; each window is opened, the active one told so, then one full
  // composition (which first applies the settings the store's arrival
  // marked changed, telling the active window again).
  EXPECT_EQ(compositor_->GetActiveWindow(), 1);
  tString name;
  int16_t value = 0;
  layouts_.GetLayoutName(1, 0, name, value);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(TakeLog(), (tLog{"0,501 open", "0,502 open", "0,503 open", "0,502 active",
                             "0,502 active", "0,501 41", "0,503 41", "0,502 42"}));
  EXPECT_EQ(compositor_->ComposeCount(), 1u);
  const std::vector<std::string> top(12, "111111111111111111");
  const std::vector<std::string> bottom(12, "222222222333333333");
  std::vector<std::string> expected = top;
  expected.insert(expected.end(), bottom.begin(), bottom.end());
  EXPECT_EQ(Screen(), expected);
}

TEST_F(GroupManagerTest, StackedWindowsComposeOverTheLayoutAndAnOpaqueOneHidesIt) {
  StartWith({Page(502, 0, 0, 180, 240)});
  TakeLog();
  // A window that covers the middle: the layout under it is drawn as not on
  // top, the new window on top.
  compositor_->OpenWindow({kDialogWindowKind, 556});
  Drain();
  EXPECT_EQ(TakeLog(), (tLog{"1,556 open", "0,502 44", "1,556 42"}));
  std::vector<std::string> expected(24, "222222222222222222");
  for (int r = 6; r < 18; ++r) expected[r] = "222666666666666222";
  EXPECT_EQ(Screen(), expected);

  // A second one on top of it, then an opaque one: the layout is hidden and
  // only the stack from the opaque window up is drawn.
  compositor_->OpenWindow({kDialogWindowKind, 557});
  Drain();
  EXPECT_EQ(TakeLog(), (tLog{"1,557 open", "0,502 44", "1,556 44", "1,557 42"}));
  compositor_->OpenWindow({kDialogWindowKind, 504});
  Drain();
  EXPECT_EQ(TakeLog(), (tLog{"1,504 open", "1,504 42"}));
  EXPECT_TRUE(dynamic_cast<tDialog*>(compositor_->LayoutWindow(0).ref.window.Get())->IsHidden());
  EXPECT_EQ(Screen(), std::vector<std::string>(24, "444444444444444444"));
  ASSERT_EQ(compositor_->StackCount(), 3);

  // Closing the opaque window: the first composition after it draws the
  // layout with 44 under the stack, never 43.
  compositor_->CloseWindow({kDialogWindowKind, 504});
  Drain();
  EXPECT_EQ(TakeLog(), (tLog{"0,502 44", "1,556 44", "1,557 42"}));
  for (int r = 6; r < 18; ++r) expected[r] = "222777777777777222";
  EXPECT_EQ(Screen(), expected);
  compositor_->CloseAllWindows();
  EXPECT_EQ(compositor_->StackCount(), 0);
}

TEST_F(GroupManagerTest, AloneTheActiveWindowRedrawsWithTheOnlyThingToDrawEvent) {
  StartWith({Page(502, 0, 0, 180, 240)});
  TakeLog();
  compositor_->RequestUpdate(kUpdateAtOnce);
  Drain();
  EXPECT_EQ(TakeLog(), (tLog{"0,502 43"}));
}

TEST_F(GroupManagerTest, TheStackKeepsFifteenWindowsAndAlarmWindowsOnTop) {
  StartWith({Page(502, 0, 0, 180, 240)});
  for (int i = 0; i < 16; ++i) compositor_->OpenWindow({kDialogWindowKind, 550 + i});
  EXPECT_EQ(compositor_->StackCount(), kStackLimit);
  EXPECT_EQ(compositor_->PendingLevel(), kUpdateAtOnce);
  compositor_->CloseAllWindows();

  compositor_->OpenWindow({kDialogWindowKind, 551});
  compositor_->OpenWindow({kAlarmWindowKind, 500});
  compositor_->OpenWindow({kDialogWindowKind, 552});
  ASSERT_EQ(compositor_->StackCount(), 3);
  EXPECT_EQ(compositor_->StackWindow(1).id, (tWindowId{kDialogWindowKind, 552}));
  EXPECT_EQ(compositor_->StackWindow(2).id, (tWindowId{kAlarmWindowKind, 500}));
  // A second alarm window takes the first one's place.
  compositor_->OpenWindow({kAlarmWindowKind, 501});
  ASSERT_EQ(compositor_->StackCount(), 3);
  EXPECT_EQ(compositor_->StackWindow(2).id, (tWindowId{kAlarmWindowKind, 501}));
  // A window the factory cannot make leaves no entry.
  compositor_->OpenWindow({kDialogWindowKind, 9999});
  EXPECT_EQ(compositor_->StackCount(), 3);
  // Keys skip the alarm window unless they are ENTER or EXIT.
  TakeLog();
  compositor_->SendKeyEvent(kEventMenuRelease);
  compositor_->SendKeyEvent(kEventExitRelease);
  EXPECT_EQ(TakeLog(), (tLog{"1,552 menu release", "2,501 exit release"}));
}

TEST_F(GroupManagerTest, ManyRequestsWithin200MsGiveOneComposition) {
  StartWith({Page(502, 0, 0, 180, 240)});
  const uint32_t before = compositor_->ComposeCount();
  port_.oneShots.clear();
  for (int i = 0; i < 50; ++i) compositor_->RequestUpdate(kUpdateWithin200Ms);
  compositor_->IdleStep();
  // One timer of 200 ms for all of them, and no composition before it fires
  // (the last one was just now).
  ASSERT_EQ(port_.oneShots.size(), 1u);
  EXPECT_EQ(port_.oneShots[0].first, kUpdateDelayMs);
  EXPECT_EQ(compositor_->ComposeCount(), before);
  // A stale tag does nothing; the timer's own composes once.
  tEventMessage stale(0, static_cast<int16_t>(port_.oneShots[0].second + 1));
  compositor_->Dispatch(stale);
  Drain();
  EXPECT_EQ(compositor_->ComposeCount(), before);
  tEventMessage fired(0, port_.oneShots[0].second);
  compositor_->Dispatch(fired);
  Drain();
  EXPECT_EQ(compositor_->ComposeCount(), before + 1);
  EXPECT_EQ(port_.cardIconClears, static_cast<int>(before + 1));
  EXPECT_FALSE(compositor_->UpdatePending());
  EXPECT_EQ(compositor_->Tag(tTimerPurpose::kUpdate), -1);

  // Level 1 with two stacked windows waits like level 0; with one it
  // composes at the next idle step.
  compositor_->OpenWindow({kDialogWindowKind, 551});
  Drain();
  port_.oneShots.clear();
  compositor_->RequestUpdate(kUpdateWhenNoKeyWaits);
  EXPECT_EQ(compositor_->PendingLevel(), kUpdateWhenNoKeyWaits);
  EXPECT_TRUE(port_.oneShots.empty());
  Drain();
  compositor_->OpenWindow({kDialogWindowKind, 552});
  Drain();
  compositor_->RequestUpdate(kUpdateWhenNoKeyWaits);
  EXPECT_EQ(compositor_->PendingLevel(), kUpdateWithin200Ms);
  EXPECT_EQ(port_.oneShots.size(), 1u);
}

TEST_F(GroupManagerTest, KeysReachTheWindowOnTopThroughTheDeferredQueue) {
  StartWith({Page(502, 0, 0, 180, 240)});
  compositor_->OpenWindow({kDialogWindowKind, 551});
  Drain();
  TakeLog();
  tKeyPressedNotice press(0, kKeyMenu);
  tKeyReleasedNotice release(0, kKeyMenu);
  compositor_->Dispatch(press);
  compositor_->Dispatch(release);
  EXPECT_EQ(compositor_->DeferredCount(), 2);
  Drain();
  EXPECT_EQ(TakeLog(), (tLog{"1,551 menu press", "1,551 menu release"}));
  // POWER held for a second powers off: the EventGenerator stores what it
  // keeps, the commit writes it, then the Tests service.
  port_.oneShots.clear();
  tKeyPressedNotice power(0, kKeyPower);
  compositor_->Dispatch(power);
  Drain();
  ASSERT_FALSE(port_.oneShots.empty());
  EXPECT_EQ(port_.oneShots[0].first, kPowerHoldMs);
  AdvanceClock(kPowerHoldMs);
  tEventMessage held(0, port_.oneShots[0].second);
  compositor_->Dispatch(held);
  Drain();
  EXPECT_EQ(port_.powerOff, (tLog{"event generator down", "commit"}));
  EXPECT_EQ(compositor_->StackCount(), 0);
  EXPECT_FALSE(compositor_->PowerOffRequested());
}

TEST_F(GroupManagerTest, AWindowOnTopUpdatingItselfIsComposedAloneAtOnce) {
  StartWith({Page(502, 0, 0, 180, 240)});
  compositor_->OpenWindow({kDialogWindowKind, 551});
  compositor_->OpenWindow({kDialogWindowKind, 552});
  Drain();
  TakeLog();
  const uint32_t before = compositor_->ComposeCount();
  compositor_->UpdateWindow(compositor_->StackWindow(1).ref.key, kUpdateAtOnce);
  EXPECT_EQ(compositor_->ComposeCount(), before + 1);
  EXPECT_EQ(TakeLog(), (tLog{"1,552 42"}));
  // A key that names no window on top falls back to a full update.
  compositor_->UpdateWindow(compositor_->StackWindow(0).ref.key, kUpdateAtOnce);
  EXPECT_EQ(compositor_->ComposeCount(), before + 1);
  EXPECT_EQ(compositor_->PendingLevel(), kUpdateAtOnce);
  Drain();
  EXPECT_EQ(TakeLog(), (tLog{"0,502 44", "1,551 44", "1,552 42"}));
}

TEST_F(GroupManagerTest, NextActiveWindowSkipsWindowsThatTakeNoFocusAndWraps) {
  StartWith({Page(502, 0, 0, 180, 80), Page(503, 0, 80, 180, 80), Page(504, 0, 160, 180, 80)});
  ASSERT_EQ(compositor_->GetActiveWindow(), 0);
  EXPECT_EQ(compositor_->CountFocusableWindows(), 2);
  compositor_->NextActiveWindow();
  EXPECT_EQ(compositor_->GetActiveWindow(), 2);
  tString name;
  int16_t value = 0;
  layouts_.GetLayoutName(1, 0, name, value);
  EXPECT_EQ(value, 2);
  compositor_->NextActiveWindow();
  EXPECT_EQ(compositor_->GetActiveWindow(), 0);
}

TEST_F(GroupManagerTest, AShortZoomPressSendsPressAndReleaseTogetherAndBothMakeTheChord) {
  StartWith({Page(502, 0, 0, 180, 240)});
  compositor_->OpenWindow({kDialogWindowKind, 551});
  Drain();
  port_.oneShots.clear();
  compositor_->KeyPress(kKeyZoomIn);
  // Held back for 300 ms.
  ASSERT_EQ(port_.oneShots.size(), 1u);
  EXPECT_EQ(port_.oneShots[0].first, kZoomHoldMs);
  EXPECT_EQ(compositor_->Tag(tTimerPurpose::kZoomInHold), port_.oneShots[0].second);
  compositor_->KeyPress(kKeyZoomOut);
  EXPECT_EQ(compositor_->Tag(tTimerPurpose::kZoomInHold), -1);
  compositor_->KeyRelease(kKeyZoomIn);
  compositor_->KeyRelease(kKeyZoomOut);
  EXPECT_EQ(compositor_->Tag(tTimerPurpose::kZoomOutHold), -1);
}

// The tones of every sound played, as "frequency/duration" words.
class tRecordingSounds : public tSoundPort {
 public:
  int32_t PlaySound(const tParamListRef& list, int32_t) override {
    std::string tones;
    for (tParamItem* item = list->Head(); item; item = item->next.Get()) {
      if (auto* tone = dynamic_cast<tToneItem*>(item)) {
        tones += std::to_string(tone->frequency) + "/" + std::to_string(tone->duration) + " ";
      }
    }
    played.push_back(tones);
    return 1;
  }
  void StopSound(int32_t) override {}
  void Sync() override {}
  std::vector<std::string> played;
};

TEST_F(GroupManagerTest, KeysBeepAndRefusalsSoundByTheSoundSwitches) {
  tRecordingSounds sounds;
  SetSoundPort(&sounds);
  StartWith({Page(502, 0, 0, 180, 240)});
  compositor_->KeyPress(kKeyUp);
  compositor_->KeyRelease(kKeyUp);
  tPlayKeyClickMessage click;
  compositor_->Dispatch(click);
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"0/10 2048/50 ", "384/200 "}));
  // Both switches off: one silent item each.
  sounds.played.clear();
  const int32_t off[3] = {0, 0, 1024};
  compositor_->SetSoundSettings(off);
  compositor_->KeyPress(kKeyUp);
  compositor_->KeyRelease(kKeyUp);
  compositor_->Dispatch(click);
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"0/1 ", "0/1 "}));
  SetSoundPort(nullptr);
}

TEST_F(GroupManagerTest, TheTraceLinesAreDrawnOverTheFrameWhileTheTraceDisplayIsOn) {
  StartWith({Page(502, 0, 0, 180, 240)});
  ResetDebugTrace();
  SetDebugOutput(true);
  DebugPrintf("WWWWWWWWWWWWWWWWWWWW");
  compositor_->RequestUpdate(kUpdateAtOnce);
  Drain();
  EXPECT_EQ(Screen(), std::vector<std::string>(24, "222222222222222222"));
  compositor_->SetTraceDisplay(true);
  compositor_->RequestUpdate(kUpdateAtOnce);
  Drain();
  // The newest line at the top, from x 50 on; nothing left of it.
  const std::vector<std::string> screen = Screen();
  EXPECT_EQ(screen[0].substr(0, 5), "22222");
  EXPECT_NE(screen[0].substr(5), std::string(13, '2'));
  EXPECT_EQ(screen[23], "222222222222222222");
  ResetDebugTrace();
}

// The task load bars, from the kernel's run-time counters of the last
// second: one 8-pixel column per task slot, a bar half as high as the slot's
// share of 240 pixels rising from the bottom row, its percentage written up
// its foot; a slot that did not run has none. The second's milliseconds are
// written at the top left.
TEST_F(GroupManagerTest, TheLoadDisplayDrawsABarPerTaskSlotFromItsShareOfTheSecond) {
  StartWith({Page(502, 0, 0, 180, 240)});
  ResetDebugTrace();
  {
    tSystemLockGuard lock;
    gCpuStatistics.snapshot[0] = 1000;     // h = 0: the bottom row only
    gCpuStatistics.snapshot[1] = 600000;   // 60 %: h = 144
    gCpuStatistics.snapshot[2] = 399000;   // 39.9 %: h = 95
    gCpuStatistics.snapshot[4] = 2000000;  // more than the second: h stops at 239
  }
  auto level = [&](int x, int y) {
    tHandle handle = compositor_->Canvas()->GetHandle();
    const tSurface& s = *static_cast<const tSurface*>(handle.Get());
    return static_cast<int>(s.GetPixel(s.Raster().width - 1 - y, x));
  };
  const int page = 2;
  // The topmost row of the slot's column in the bar's level, or -1.
  auto barTop = [&](int slot, int bar) {
    for (int y = 0; y < 240; ++y) {
      if (level(slot * 8 + 7, y) == bar) return y;
    }
    return -1;
  };
  // Whether anything but the page shows in the rectangle.
  auto drawn = [&](int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (level(x, y) != page) return true;
      }
    }
    return false;
  };
  compositor_->RequestUpdate(kUpdateAtOnce);
  Drain();
  EXPECT_FALSE(drawn(0, 0, 47, 239)) << "nothing while the load display is off";

  SetLoadDisplay(true);
  EXPECT_TRUE(CpuStatisticsOn());
  compositor_->RequestUpdate(kUpdateAtOnce);
  Drain();
  SetLoadDisplay(false);
  const int bar = level(8, 239);
  ASSERT_NE(bar, page);
  EXPECT_EQ(barTop(0, bar), 239);
  EXPECT_EQ(barTop(1, bar), 239 - 144 / 2);
  EXPECT_EQ(barTop(2, bar), 239 - 95 / 2);
  EXPECT_EQ(barTop(3, bar), -1);
  EXPECT_EQ(barTop(4, bar), 239 - 239 / 2);
  EXPECT_FALSE(drawn(24, 0, 31, 239)) << "slot 3 did not run";
  // Each bar is one colour, full width, up to where its text begins.
  for (int x = 8; x < 16; ++x) {
    for (int y = 239 - 72; y < 220; ++y) EXPECT_EQ(level(x, y), bar) << x << "," << y;
  }
  EXPECT_TRUE(drawn(0, 225, 7, 238)) << "slot 0's percentage";
  EXPECT_TRUE(drawn(0, 0, 20, 10)) << "the second's milliseconds";
  EXPECT_FALSE(drawn(48, 0, 179, 119)) << "no trace lines and nothing beyond the bars";
  tSystemLockGuard lock;
  gCpuStatistics = tCpuStatistics();
}

// "TEST": the rig's serial settings with every sentence, the test layout
// shown, and the group the unit had left active in the store.
TEST_F(GroupManagerTest, TestModeOneShowsTheTestLayoutAndKeepsTheActiveGroup) {
  compositor_->SetTestMode(1);
  StartWith({Page(502, 0, 0, 180, 240)});
  EXPECT_EQ(port_.serial, (std::vector<std::string>{"-1 commit"}));
  EXPECT_EQ(compositor_->CurrentGroup(), kTestLayoutGroup);
  int32_t group = 0;
  layouts_.GetActiveLayoutGroup(group);
  EXPECT_EQ(group, 1);
  EXPECT_FALSE(compositor_->AlarmsAllowed());
}

TEST_F(GroupManagerTest, TheZoomChordOnTheTestLayoutErasesTheStoreInsteadOfReachingAWindow) {
  compositor_->SetTestMode(1);
  StartWith({Page(502, 0, 0, 180, 240)});
  ASSERT_EQ(compositor_->CurrentGroup(), kTestLayoutGroup);
  TakeLog();
  compositor_->KeyPress(kKeyZoomOut);
  compositor_->KeyPress(kKeyZoomIn);
  Drain();
  EXPECT_EQ(port_.erases, 1);
  for (const std::string& line : TakeLog()) EXPECT_EQ(line.find("chord press"), std::string::npos) << line;
  EXPECT_EQ(port_.commits, 0);
}

TEST_F(GroupManagerTest, TheCardIconIsDrawnAtTheBottomRightOverTheFrame) {
  StartWith({Page(502, 0, 0, 180, 240)});
  compositor_->DrawCardIcon(73, 155, 207);
  const std::vector<std::string> screen = Screen();
  EXPECT_EQ(screen[0], "222222222222222222");
  EXPECT_EQ(screen[19], "222222222222222222");
  EXPECT_NE(screen[21].substr(15) + screen[22].substr(15), "222222");
}

TEST_F(GroupManagerTest, TheProgressBoxIsDrawnOverEveryFrameUntilHidden) {
  StartWith({Page(502, 0, 0, 180, 240)});
  const tString text = tString::FromText("Loading");
  compositor_->ShowProgress(text, 5000);
  ASSERT_TRUE(compositor_->HasProgressBox());
  // Another text neither changes nor hides it.
  compositor_->HideProgress(tString::FromText("Other"));
  EXPECT_TRUE(compositor_->HasProgressBox());
  compositor_->RequestUpdate(kUpdateAtOnce);
  Drain();
  // The box sits at the bottom right, over the page.
  const std::vector<std::string> screen = Screen();
  EXPECT_EQ(screen[0], "222222222222222222");
  EXPECT_NE(screen[23].substr(12), "222222");
  compositor_->HideProgress(text);
  EXPECT_FALSE(compositor_->HasProgressBox());
}

// ---- scripted key sequences on the compositor's own timers --------------------

class KeyRoutingTest : public GroupManagerTest {
 protected:
  // A page with a small dialog over it that takes the keys.
  void SetUp() override {
    GroupManagerTest::SetUp();
    StartWith({Page(502, 0, 0, 180, 240)});
    compositor_->OpenWindow(kTop);
    Drain();
    TakeLog();
    port_.oneShots.clear();
  }
  // The timer started last, as its delay; the tag is kept for Fire.
  int32_t LastDelay() {
    if (port_.oneShots.empty()) return -1;
    lastTag_ = port_.oneShots.back().second;
    return port_.oneShots.back().first;
  }
  void Fire(int16_t tag) {
    tEventMessage expired(0, tag);
    compositor_->Dispatch(expired);
    Drain();
  }
  static constexpr tWindowId kTop{kDialogWindowKind, 551};
  int16_t lastTag_ = -1;
};

TEST_F(KeyRoutingTest, AHeldKeyRepeatsAfterHalfASecondThenAtItsWindowsInterval) {
  compositor_->SetKeyRepeat(kTop, kKeyDown, true, 100);
  compositor_->KeyPress(kKeyDown);
  EXPECT_EQ(TakeLog(), tLog{"1,551 down press"});
  ASSERT_EQ(LastDelay(), kKeyRepeatDelayMs);
  EXPECT_EQ(compositor_->Tag(tTimerPurpose::kKeyRepeat), lastTag_);
  for (int i = 0; i < 3; ++i) {
    Fire(lastTag_);
    EXPECT_EQ(TakeLog(), tLog{"1,551 down press"}) << "repeat " << i;
    EXPECT_EQ(LastDelay(), 100);
  }
  const int16_t stale = lastTag_;
  compositor_->KeyRelease(kKeyDown);
  EXPECT_EQ(TakeLog(), tLog{"1,551 down release"});
  EXPECT_EQ(compositor_->Tag(tTimerPurpose::kKeyRepeat), -1);
  EXPECT_EQ(compositor_->RepeatIntervalMs(), kKeyRepeatDelayMs);
  // A repeat notice already on its way after the release sends nothing.
  Fire(stale);
  EXPECT_EQ(TakeLog(), tLog{});

  // The node removed, or another key: no repeat timer at all.
  compositor_->SetKeyRepeat(kTop, kKeyDown, false, 100);
  port_.oneShots.clear();
  compositor_->KeyPress(kKeyDown);
  compositor_->KeyPress(kKeyMenu);
  EXPECT_EQ(compositor_->Tag(tTimerPurpose::kKeyRepeat), -1);
  for (const auto& shot : port_.oneShots) EXPECT_NE(shot.first, kKeyRepeatDelayMs);
}

TEST_F(KeyRoutingTest, TheRepeatRequestReachesTheWindowByItsId) {
  tSetKeyRepeatMessage request(kTop, kKeyDown, 1, 250);
  compositor_->Dispatch(request);
  Drain();
  EXPECT_EQ(compositor_->StackWindow(0).keyRepeatMs[1], 250);
  // A window that is not open changes nothing.
  tSetKeyRepeatMessage other({kDialogWindowKind, 590}, kKeyDown, 1, 50);
  compositor_->Dispatch(other);
  Drain();
  EXPECT_EQ(compositor_->StackWindow(0).keyRepeatMs[1], 250);
}

TEST_F(KeyRoutingTest, PopupHelpShowsThreeSecondsAfterTheLastKeyAndGoesWithTheNext) {
  compositor_->KeyPress(kKeyMenu);
  compositor_->KeyRelease(kKeyMenu);
  ASSERT_EQ(LastDelay(), kPopupHelpIdleMs);
  EXPECT_EQ(compositor_->Tag(tTimerPurpose::kPopupHelp), lastTag_);
  TakeLog();
  Fire(lastTag_);
  EXPECT_TRUE(compositor_->PopupHelpShown());
  const tLog drawn = TakeLog();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "1,551 45"), drawn.end())
      << ::testing::PrintToString(drawn);
  compositor_->KeyPress(kKeyMenu);
  EXPECT_FALSE(compositor_->PopupHelpShown());
  compositor_->KeyRelease(kKeyMenu);

  // Switched off: no idle timer.
  tSavePopupHelpSettingMessage off(0);
  compositor_->Dispatch(off);
  Drain();
  port_.oneShots.clear();
  compositor_->KeyPress(kKeyMenu);
  compositor_->KeyRelease(kKeyMenu);
  EXPECT_EQ(compositor_->Tag(tTimerPurpose::kPopupHelp), -1);
  EXPECT_TRUE(port_.oneShots.empty());
}

TEST_F(KeyRoutingTest, ZoomKeysWaitForTheChordOrTheirHold) {
  // Short ZIN: press and release together at the release.
  compositor_->KeyPress(kKeyZoomIn);
  EXPECT_EQ(TakeLog(), tLog{});
  compositor_->KeyRelease(kKeyZoomIn);
  EXPECT_EQ(TakeLog(), (tLog{"1,551 zin press", "1,551 zin release"}));
  // Held 300 ms: the press at once, and again before the release.
  compositor_->KeyPress(kKeyZoomOut);
  ASSERT_EQ(LastDelay(), kZoomHoldMs);
  Fire(lastTag_);
  EXPECT_EQ(TakeLog(), tLog{"1,551 zout press"});
  compositor_->KeyRelease(kKeyZoomOut);
  EXPECT_EQ(TakeLog(), (tLog{"1,551 zout press", "1,551 zout release"}));
  // The chord: once on the second press, once when both are up.
  compositor_->KeyPress(kKeyZoomOut);
  compositor_->KeyPress(kKeyZoomIn);
  EXPECT_EQ(TakeLog(), tLog{"1,551 chord press"});
  compositor_->KeyRelease(kKeyZoomOut);
  EXPECT_EQ(TakeLog(), tLog{});
  compositor_->KeyRelease(kKeyZoomIn);
  EXPECT_EQ(TakeLog(), tLog{"1,551 chord release"});
}

TEST_F(KeyRoutingTest, PagesEmptiesTheTraceLinesAndOtherKeysLeaveThem) {
  DebugPrintf("before");
  compositor_->KeyPress(kKeyDown);
  compositor_->KeyRelease(kKeyDown);
  Drain();
  ASSERT_FALSE(PeekDebugTraceLines().empty());
  EXPECT_EQ(PeekDebugTraceLines().back(), "before");
  compositor_->KeyPress(kKeyPages);
  compositor_->KeyRelease(kKeyPages);
  Drain();
  for (const std::string& line : PeekDebugTraceLines()) EXPECT_EQ(line, "");
}

TEST_F(KeyRoutingTest, AShortPowerPressTogglesTheBacklightAndAHeldOnePowersOff) {
  TheDisplay().SetBacklight(0);
  compositor_->KeyPress(kKeyPower);
  EXPECT_EQ(LastDelay(), kPowerHoldMs);
  const int16_t hold = lastTag_;
  compositor_->KeyRelease(kKeyPower);
  EXPECT_EQ(TakeLog(), (tLog{"1,551 power press", "1,551 power press", "1,551 power release",
                             "1,551 power release"}));
  uint8_t on = 0;
  TheDisplay().GetBacklight(&on);
  EXPECT_EQ(on, 1);
  // The hold timer of the short press was cancelled.
  Fire(hold);
  EXPECT_FALSE(compositor_->PowerOffRequested());
  EXPECT_EQ(port_.commits, 0);
  compositor_->KeyPress(kKeyPower);
  compositor_->KeyRelease(kKeyPower);
  TheDisplay().GetBacklight(&on);
  EXPECT_EQ(on, 0);

  compositor_->KeyPress(kKeyPower);
  ASSERT_EQ(LastDelay(), kPowerHoldMs);
  AdvanceClock(kPowerHoldMs);
  Fire(lastTag_);
  EXPECT_EQ(port_.commits, 1) << "held for a second: the unit powers off";
}

// The hold timer's notice comes through the EventGenerator's ticks, which a
// busy EventGenerator drops (the notice comes late or never) or takes in a
// burst from its queue (the notice comes early): the second is counted on
// the unit's clock, and the task waits no longer than the hold has left.
TEST_F(KeyRoutingTest, APowerHoldIsTimedOnTheUnitsClockNotByTheHoldTimersNotice) {
  EXPECT_EQ(compositor_->WaitLimitMs(), kNoTimeout);
  const uint32_t pressed = platform::TickCount();
  compositor_->KeyPress(kKeyPower);
  ASSERT_EQ(LastDelay(), kPowerHoldMs);
  const int32_t limit = compositor_->WaitLimitMs();
  EXPECT_GT(limit, 0);
  EXPECT_LE(limit, kPowerHoldMs);

  // Early: unless this machine stalled the test for the whole second.
  Fire(lastTag_);
  if (platform::TickDiff(platform::TickCount(), pressed) < kPowerHoldMs) {
    EXPECT_FALSE(compositor_->PowerOffRequested());
    EXPECT_EQ(port_.commits, 0) << "the notice came before the second was over";
  }

  // Late: no notice at all, the clock shows the second.
  AdvanceClock(kPowerHoldMs);
  EXPECT_EQ(compositor_->WaitLimitMs(), 0);
  Drain();
  EXPECT_EQ(port_.commits, 1);
  EXPECT_EQ(compositor_->WaitLimitMs(), kNoTimeout);
}

TEST_F(KeyRoutingTest, ReleasingPowerEndsItsHoldWhateverTheClockShowsLater) {
  compositor_->KeyPress(kKeyPower);
  ASSERT_EQ(LastDelay(), kPowerHoldMs);
  const int16_t hold = lastTag_;
  compositor_->KeyRelease(kKeyPower);
  EXPECT_EQ(compositor_->WaitLimitMs(), kNoTimeout);
  AdvanceClock(kPowerHoldMs);
  Fire(hold);
  Drain();
  EXPECT_FALSE(compositor_->PowerOffRequested());
  EXPECT_EQ(port_.commits, 0);
}

// Each of the twelve keys, from its PC key and from a click on its panel
// button, goes through the emulator's window and the KeyServer to the
// compositor, which hands the window on top its press and release event: a
// zoom key's short press gives both at the release, POWER gives each twice.
TEST_F(GroupManagerTest, EveryKeyFromTheKeyboardAndThePanelReachesTheTopWindow) {
  struct tKeyCase {
    const char* name;
    int32_t pcKey;
    int32_t unitKey;
    std::vector<int32_t> events;
  };
  const tKeyCase cases[] = {
      {"UP", host::kPcKeyUp, kKeyUp, {1, 2}},
      {"DOWN", host::kPcKeyDown, kKeyDown, {3, 4}},
      {"LEFT", host::kPcKeyLeft, kKeyLeft, {5, 6}},
      {"RIGHT", host::kPcKeyRight, kKeyRight, {7, 8}},
      {"ENT", host::kPcKeyEnter, kKeyEnter, {9, 10}},
      {"EXIT", host::kPcKeyEscape, kKeyExit, {11, 12}},
      {"WPT", host::kPcKeyF3, kKeyWaypoint, {13, 14}},
      {"PAGES", host::kPcKeyF1, kKeyPages, {15, 16}},
      {"MENU", host::kPcKeyF2, kKeyMenu, {17, 18}},
      {"ZIN", host::kPcKeyNumpadPlus, kKeyZoomIn, {21, 22}},
      {"ZOUT", host::kPcKeyNumpadMinus, kKeyZoomOut, {23, 24}},
      {"PWR", host::kPcKeyEnd, kKeyPower, {27, 27, 28, 28}},
  };
  StartWith({Page(502, 0, 0, 180, 240)});
  compositor_->OpenWindow({kDialogWindowKind, 600});
  Drain();
  gKeyEvents.clear();
  // Every key once from the keyboard, then once from the panel, through one
  // window each: two notices a key.
  const host::tKeyButton* panel = host::KeyButtonSet(host::KeyButtonSetForFamily(0));
  std::vector<int32_t> pcKeys;
  std::vector<host::tHostEvent> clicks;
  for (const tKeyCase& key : cases) {
    pcKeys.push_back(key.pcKey);
    for (int i = 0; i < host::kKeyButtonCount; ++i) {
      if (panel[i].UnitKey1 != key.unitKey) continue;
      const std::vector<host::tHostEvent> click = ClickOn(panel[i]);
      clicks.insert(clicks.end(), click.begin(), click.end());
    }
  }
  ASSERT_EQ(clicks.size(), 2 * std::size(cases)) << "a panel button for every key";
  const std::pair<const char*, std::vector<std::pair<int16_t, int32_t>>> sources[] = {
      {"keyboard", KeysFromWindow(pcKeys)}, {"panel", NoticesFromWindow(clicks, clicks.size())}};
  for (const auto& [source, notices] : sources) {
    ASSERT_EQ(notices.size(), 2 * std::size(cases)) << source;
    for (size_t k = 0; k < std::size(cases); ++k) {
      const tKeyCase& key = cases[k];
      const std::pair<int16_t, int32_t> press = notices[2 * k];
      const std::pair<int16_t, int32_t> release = notices[2 * k + 1];
      EXPECT_EQ(press, std::make_pair(int16_t{kKeyPressedCode}, key.unitKey))
          << key.name << " from the " << source;
      EXPECT_EQ(release, std::make_pair(int16_t{kKeyReleasedCode}, key.unitKey))
          << key.name << " from the " << source;
      tKeyPressedNotice pressed(0, press.second);
      compositor_->Dispatch(pressed);
      Drain();
      tKeyReleasedNotice released(0, release.second);
      compositor_->Dispatch(released);
      Drain();
      EXPECT_EQ(gKeyEvents, key.events) << key.name << " from the " << source;
      gKeyEvents.clear();
    }
  }
}

// A question asked by the dialog on top: the keys, routed by the compositor,
// reach the box stacked above the asker, and the answer reaches the asker.
TEST_F(KeyRoutingTest, AQuestionIsAnsweredByKeysAndTheAnswerReachesTheAskingWindow) {
  // What the set-up asked of the compositor was served by calling it.
  TakeAll(PageManagerTest::compositor_, [](const tMessage&) { return std::string(); });
  auto* asker = dynamic_cast<tDialog*>(compositor_->StackWindow(0).ref.window.Get());
  ASSERT_NE(asker, nullptr);
  new tMessageBox(tDialogRef(asker), tString::FromText("Question"),
                  tString::FromText("Delete the route?"), tMessageBox::kQuestionIcon, 0, 1, 1,
                  tString::FromText("Yes"), tString::FromText("No"), tString(), tString(), 0);
  // The compositor's requests, served as its task serves them.
  auto serve = [this] {
    TakeAll(PageManagerTest::compositor_, [this](const tMessage& m) {
      compositor_->Dispatch(m);
      return std::string();
    });
    Drain();
  };
  serve();
  ASSERT_EQ(compositor_->StackCount(), 2);
  EXPECT_EQ(compositor_->StackWindow(1).id, kMessageBoxWindow);
  TakeLog();
  for (int32_t key : {kKeyRight, kKeyEnter}) {
    compositor_->KeyPress(key);
    compositor_->KeyRelease(key);
    serve();
  }
  const tLog log = TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "1,551 answer 2"), log.end())
      << ::testing::PrintToString(log);
  EXPECT_EQ(compositor_->StackCount(), 1) << "the box closed itself";
}

// Window selection over four focusable pages in a 2 x 2 grid: the arrows
// move to the nearest window in their row or column, a move with nowhere to
// go refuses, and ENT keeps the choice as the layout's active window.
TEST_F(GroupManagerTest, WindowSelectionMovesAlongRowsAndColumns) {
  tRecordingSounds sounds;
  SetSoundPort(&sounds);
  StartWith({Page(502, 0, 0, 90, 120), Page(504, 90, 0, 90, 120), Page(506, 0, 120, 90, 120),
             Page(508, 90, 120, 90, 120)});
  compositor_->OpenWindow({kDialogWindowKind, 551});
  Drain();
  ASSERT_EQ(compositor_->GetActiveWindow(), 0);
  port_.oneShots.clear();
  tSelectActiveWindowMessage select;
  compositor_->Dispatch(select);
  EXPECT_TRUE(compositor_->SelectMode());
  EXPECT_EQ(compositor_->StackCount(), 0) << "the dialog over the layout closes";
  ASSERT_FALSE(port_.oneShots.empty());
  EXPECT_EQ(port_.oneShots.back().first, kSelectBlinkMs);
  EXPECT_TRUE(compositor_->SelectBlinkOn());
  tEventMessage blink(0, port_.oneShots.back().second);
  compositor_->Dispatch(blink);
  Drain();
  EXPECT_FALSE(compositor_->SelectBlinkOn());
  EXPECT_EQ(compositor_->Tag(tTimerPurpose::kSelectBlink), port_.oneShots.back().second);

  struct {
    int32_t key;
    int16_t active;
  } moves[] = {{kKeyRight, 1}, {kKeyDown, 3}, {kKeyLeft, 2}, {kKeyUp, 0}};
  for (const auto& m : moves) {
    compositor_->KeyPress(m.key);
    compositor_->KeyRelease(m.key);
    EXPECT_EQ(compositor_->GetActiveWindow(), m.active) << m.key;
  }
  sounds.played.clear();
  compositor_->KeyPress(kKeyLeft);
  compositor_->KeyRelease(kKeyLeft);
  EXPECT_EQ(compositor_->GetActiveWindow(), 0);
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"0/10 2048/50 ", "384/200 "}));

  compositor_->KeyPress(kKeyDown);
  compositor_->KeyRelease(kKeyDown);
  compositor_->KeyPress(kKeyEnter);
  compositor_->KeyRelease(kKeyEnter);
  EXPECT_FALSE(compositor_->SelectMode());
  tString name;
  int16_t value = 0;
  layouts_.GetLayoutName(1, 0, name, value);
  EXPECT_EQ(value, 2);
  SetSoundPort(nullptr);
}

TEST_F(GroupManagerTest, WindowSelectionWithOneCandidateEndsAtOnce) {
  StartWith({Page(502, 0, 0, 180, 120), Page(503, 0, 120, 180, 120)});
  compositor_->SelectActiveWindow();
  EXPECT_FALSE(compositor_->SelectMode());
  EXPECT_EQ(compositor_->GetActiveWindow(), 0);
}

}  // namespace
