#pragma once
// What the page manager, menu window and pages window tests share: a page
// manager whose factory holds the built windows plus a recording menu entry
// row for every kind-4 id (id 99 refuses registration, as a hidden entry
// does), the layouts and settings in memory, the MenuServer and ModeServer,
// a compositor mailbox whose requests are read back as short words, and a
// 180 x 240 screen.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/emulator_window.h"
#include "host/headless_backend.h"
#include "host/key_tables.h"
#include "host/model_table.h"
#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "support/fake_settings_store.h"
#include "ui/controls/control_image_fixture.h"
#include "ui/framework/dialog.h"
#include "ui/framework/framework_fixture.h"
#include "ui/framework/group_manager_requests.h"
#include "ui/framework/key_server.h"
#include "ui/framework/layout_store_fake.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/mode_server.h"
#include "ui/framework/page_manager.h"

namespace ui::framework {

using tLog = std::vector<std::string>;

inline constexpr int32_t kHiddenEntryId = 99;
// Every row notes here what reached it.
inline tLog* gRowLog = nullptr;

// A menu entry row that notes the keys and redraws it gets, by its item id.
class tRowProbe : public tDialog {
 public:
  explicit tRowProbe(const tWindowArgs& a)
      : tDialog(a.id, a.x, a.y, a.width, a.height, false, a.owner, a.lock, a.canvas, a.manager,
                a.language),
        params(*a.params) {
    if (a.id.id == kHiddenEntryId) SetRegistrable(false);
  }
  void Note(const std::string& what) {
    if (gRowLog) gRowLog->push_back(std::to_string(Id().id) + " " + what);
  }
  void Init() override { Note("open"); }
  void OnUpdate() override { Note("update"); }
  void OnLeft(bool press) override { Note(press ? "left press" : "left release"); }
  void OnRight(bool press) override { Note(press ? "right press" : "right release"); }
  void OnEnter(bool press) override { Note(press ? "enter press" : "enter release"); }
  void Redraw() override {
    // Which redraw event it was, from the flags it left.
    const char* event = IsShowingHelp()                        ? "45"
                        : !IsFullRedraw() && IsRedrawRequested() ? "44"
                        : !IsFullRedraw()                        ? "41"
                                                                 : "42";
    Note(std::string("paint ") + event);
  }
  tWindowParams params;
};

inline tDialog* MakeRowProbe(const tWindowArgs& a) {
  return new tRowProbe(a);
}

// The built windows and the recording rows.
inline std::span<const tWindowFactoryRow> TestFactory() {
  static const std::vector<tWindowFactoryRow> rows = [] {
    std::vector<tWindowFactoryRow> r(BuiltInWindowFactory().begin(), BuiltInWindowFactory().end());
    // Ahead of the built-in entry rows, so that every kind-4 id is a probe.
    r.insert(r.begin(), tWindowFactoryRow{kMenuEntryWindowKind, std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max(), &MakeRowProbe});
    return r;
  }();
  return rows;
}

inline std::string WindowText(const tWindowId& w) {
  return std::to_string(w.kind) + "," + std::to_string(w.id);
}

// The compositor's reading of a request.
inline std::string DescribePageRequest(const tMessage& m) {
  switch (m.code) {
    case kStartCode:
      return "start";
    case kPlayKeyClickCode:
      return "click";
    case kNextActiveWindowCode:
      return "next window";
    default:
      break;
  }
  if (auto* r = dynamic_cast<const tShowPageMessage*>(&m)) {
    return "show " + std::to_string(r->group) + "/" + std::to_string(r->layout);
  }
  if (auto* r = dynamic_cast<const tOpenWindowMessage*>(&m)) return "open " + WindowText(r->window);
  if (auto* r = dynamic_cast<const tCloseWindowMessage*>(&m)) return "close " + WindowText(r->window);
  if (dynamic_cast<const tUpdateWindowMessage*>(&m)) return "update";
  if (dynamic_cast<const tRequestUpdateMessage*>(&m)) return "full update";
  if (auto* r = dynamic_cast<const tSetKeyRepeatMessage*>(&m)) {
    return "repeat " + WindowText(r->window) + " key " + std::to_string(r->key);
  }
  return "code " + std::to_string(m.code);
}

class PageManagerTest : public ui::controls::ControlImageTest {
 protected:
  void SetUp() override {
    ControlImageTest::SetUp();
    host::SetProgramFileName("Trail200");
    gComponentRegistry->Register(kGroupManagerId, kDefaultComponentOrder, compositor_.Address(),
                                 tComponentInfo());
    gMenuServer.Build();
    gModeServer.Build();
    SetLayoutStore(&layouts_);
    NewCanvas(180, 240);
    manager_ = std::make_unique<tPageManager>(TestFactory());
    gRowLog = &rows_;
  }
  void TearDown() override {
    gRowLog = nullptr;
    manager_.reset();
    SetLayoutStore(nullptr);
    gModeServer.Destroy();
    gModeServerMailbox.Reset();
    gMenuServer.Destroy();
    gMenuServerMailbox.Reset();
    host::SetProgramFileName("");
    ControlImageTest::TearDown();
  }

  // Made as the compositor makes windows: on the screen, language 0, by a
  // task with a mailbox.
  int32_t Create(const tWindowId& id, tWindowRef& ref, int16_t x = 0, int16_t y = 0,
                 int16_t width = 180, int16_t height = 240) {
    tWindowFlags flags;
    return manager_->CreateWindow(surface_, id, x, y, width, height, 0, tMailAddress{3, 1},
                                  kOpenWindowParams, ref, flags);
  }
  // Made and opened.
  tWindowRef Open(const tWindowId& id) {
    tWindowRef ref;
    EXPECT_EQ(Create(id, ref), kCreateOk);
    manager_->DispatchEvent(ref, kEventOpen);
    return ref;
  }
  // Press and release of the key whose press event is given.
  void Key(const tWindowRef& ref, int32_t pressEvent) {
    manager_->DispatchEvent(ref, pressEvent);
    manager_->DispatchEvent(ref, pressEvent + 1);
  }
  template <class T>
  static T& As(const tWindowRef& ref) {
    return *dynamic_cast<T*>(ref.window.Get());
  }
  tLog Requests() { return TakeAll(compositor_, DescribePageRequest); }

  // The PC keys, each pressed and let go in turn on the emulator's
  // (headless) window, as the KeyServer reports them: (code, unit key).
  std::vector<std::pair<int16_t, int32_t>> KeysFromWindow(const std::vector<int32_t>& pcKeys) {
    std::vector<host::tHostEvent> events;
    for (int32_t pc : pcKeys) {
      for (host::tHostEventKind kind :
           {host::tHostEventKind::kKeyDown, host::tHostEventKind::kKeyUp}) {
        host::tHostEvent e;
        e.kind = kind;
        e.pcKey = pc;
        events.push_back(e);
      }
    }
    return NoticesFromWindow(events, 2 * pcKeys.size());
  }
  // A click on the panel button: pressed and let go at its centre (the
  // window's outline: client pixels are face pixels).
  static std::vector<host::tHostEvent> ClickOn(const host::tKeyButton& button) {
    std::vector<host::tHostEvent> events(2);
    events[0].kind = host::tHostEventKind::kMouseDown;
    events[1].kind = host::tHostEventKind::kMouseUp;
    for (host::tHostEvent& e : events) {
      e.x = button.X + button.Width / 2;
      e.y = button.Y + button.Height / 2;
    }
    return events;
  }
  // The host events on the emulator's window of a family-0 unit, as the
  // KeyServer reports them: (code, unit key); expected notices are waited for.
  std::vector<std::pair<int16_t, int32_t>> NoticesFromWindow(
      const std::vector<host::tHostEvent>& events, size_t expected) {
    gKeyServer.Build();
    tMailbox compositorKeys;
    gKeyServer->Subscribe(0, compositorKeys.Address());
    const std::string dir =
        std::string(::testing::TempDir()) + "/keys_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    host::tEmulatorWindowConfig config;
    config.settingsPath = dir + "/Unit.ini";
    config.screenCopyPath = dir + "/Unit-screen.bmp";
    config.programFileName = "Trail200";
    config.family = 0;
    host::tHeadlessBackend backend;
    host::tScreenImage screen;
    host::tEmulatorWindow window(backend, screen, gKeyServer.Get(), nullptr);
    EXPECT_TRUE(window.Open(config));
    for (const host::tHostEvent& e : events) backend.Push(e);
    std::vector<std::pair<int16_t, int32_t>> notices;
    for (int step = 0; step < 300 && notices.size() < expected; ++step) {
      window.Step(0);
      tMessageRef m;
      while (compositorKeys.Take(m) == kMailOk) {
        if (auto* notice = dynamic_cast<const tKeyNotice*>(m.Get())) {
          notices.push_back({notice->code, notice->key});
        }
      }
    }
    window.Finish();
    unlink(config.settingsPath.c_str());
    rmdir(dir.c_str());
    gKeyServer->Unsubscribe(0, compositorKeys.Address());
    gKeyServerMailbox.Reset();
    gKeyServer.Destroy();
    EXPECT_EQ(notices.size(), expected);
    return notices;
  }
  // Hands each key on as the compositor does, to the window on top of the
  // stack, which the menu window's open and close requests grow and shrink;
  // every other request goes to seen.
  void DeliverKeys(const std::vector<std::pair<int16_t, int32_t>>& notices,
                   std::vector<tWindowRef>& stack,
                   const std::function<void(const std::string&)>& seen = {}) {
    // Press events of the unit's keys 0..10, in key order.
    static constexpr int32_t kPressEvent[] = {
        kEventUpPress,    kEventDownPress,     kEventLeftPress,    kEventRightPress,
        kEventMenuPress,  kEventExitPress,     kEventEnterPress,   kEventWaypointPress,
        kEventPagesPress, kEventZoomOutPress,  kEventZoomInPress};
    for (const auto& [code, key] : notices) {
      manager_->DispatchEvent(stack.back(), kPressEvent[key] + (code == kKeyReleasedCode ? 1 : 0));
      for (const std::string& request : Requests()) {
        if (request == "open 1,0") {
          stack.push_back(Open(kMenuWindowId));
        } else if (request == "close 1,0" && stack.size() > 1) {
          stack.pop_back();
        } else if (seen) {
          seen(request);
        }
      }
    }
  }
  tLog TakeRows() { return std::exchange(rows_, {}); }

  tKernelState kernel_;
  tMailbox compositor_;
  tFakeSettingsStore settings_;
  tFakeLayoutStore layouts_;
  std::unique_ptr<tPageManager> manager_;
  tLog rows_;
};

}  // namespace ui::framework
