/*
 * Turns what a dialog does into short lines of text that a test compares with an expected list.
 * DialogTest puts its own fakes behind the global ports and registers compositor_ under the group
 * manager's id, so requests posted by a window wait in that mailbox until they are read.
 * MakeWindow gives each probe the fixture's lock, canvas and page manager. Overridden calls
 * collect in the probe, while port calls collect in the log of the fake concerned. Calls and
 * requests are read apart, through TakeCalls and Requests, unless the probe's requests pointer is
 * set to merge them.
 */
#pragma once
// What the dialog tests share: a window that records every operation the
// base calls on it, recording fakes of the ports the base reaches (page
// manager, event registry, page key actions, navigation), a compositor
// mailbox whose requests are read back as short words, the MenuServer, and
// a 180 x 240 screen canvas set up as the compositor sets it up.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "ui/controls/control_image_fixture.h"
#include "ui/framework/dialog.h"
#include "ui/framework/framework_fixture.h"
#include "ui/framework/group_manager_requests.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/window_ports.h"

namespace ui::framework {

// The window id the dialog tests open their dialogs under.
inline constexpr tWindowId kDialogId{kDialogWindowKind, 2003};

using tLog = std::vector<std::string>;

inline std::string IdText(const tWindowId& w) {
  return std::to_string(w.kind) + "," + std::to_string(w.id);
}

// A window that notes each overridable operation the base calls, then runs
// the base's own.
class tProbeDialog : public tDialog {
 public:
  using tDialog::tDialog;

  tLog calls;
  // When set, the compositor requests posted so far join the calls first,
  // so that the two read in the order they happened.
  tMailbox* requests = nullptr;

  // Drains the mailbox before adding its own line, so requests posted earlier stand above it. The
  // overrides note first and call the base after, so a click posted by the base's OnUp reads "OnUp
  // press", then "click".
  void Note(const std::string& what) {
    TakeRequests();
    calls.push_back(what);
  }
  // Defined further down, because it needs DescribeRequest.
  void TakeRequests();
  void Note(const std::string& what, bool press) { Note(what + (press ? " press" : " release")); }

  void Close() override {
    Note("Close");
    tDialog::Close();
  }
  // Only noted; the base's version is not run. The same holds for the other overrides below that
  // have no call to tDialog.
  void OnChildResult(int16_t result) override { Note("OnChildResult " + std::to_string(result)); }
  void OnUp(bool press) override {
    Note("OnUp", press);
    tDialog::OnUp(press);
  }
  void OnDown(bool press) override {
    Note("OnDown", press);
    tDialog::OnDown(press);
  }
  void OnLeft(bool press) override {
    Note("OnLeft", press);
    tDialog::OnLeft(press);
  }
  void OnRight(bool press) override {
    Note("OnRight", press);
    tDialog::OnRight(press);
  }
  void OnEnter(bool press) override {
    Note("OnEnter", press);
    tDialog::OnEnter(press);
  }
  void OnExit(bool press) override {
    Note("OnExit", press);
    tDialog::OnExit(press);
  }
  void OnPagesKey(bool press) override {
    Note("OnPagesKey", press);
    tDialog::OnPagesKey(press);
  }
  void OnMenuKey(bool press) override {
    Note("OnMenuKey", press);
    tDialog::OnMenuKey(press);
  }
  void OnZoomInKey(bool press) override {
    Note("OnZoomInKey", press);
    tDialog::OnZoomInKey(press);
  }
  void OnZoomOutKey(bool press) override {
    Note("OnZoomOutKey", press);
    tDialog::OnZoomOutKey(press);
  }
  void OnZoomChord(bool press) override {
    Note("OnZoomChord", press);
    tDialog::OnZoomChord(press);
  }
  void OnWaypointKey(bool press) override {
    Note("OnWaypointKey", press);
    tDialog::OnWaypointKey(press);
  }
  void OnExtraKey(bool press) override {
    Note("OnExtraKey", press);
    tDialog::OnExtraKey(press);
  }
  void OnPowerKey(bool press) override { Note("OnPowerKey", press); }
  void OnActivate() override { Note("OnActivate"); }
  void OnUpdate() override { Note("OnUpdate"); }
  void OnControlChanged(int16_t index) override {
    Note("changed " + std::to_string(index));
  }
  void OnButtonPressed(int16_t index) override {
    // The cast is unchecked, so the control at this index must be a tFocusControl; an empty slot
    // is allowed. The suffix records whether the button had the focus at the moment of the call.
    const tFocusControl* c = static_cast<const tFocusControl*>(ControlAt(index));
    Note("button " + std::to_string(index) + (c && c->HasFocus() ? " focused" : ""));
  }
  void OnListItemChosen(int16_t index) override { Note("chosen " + std::to_string(index)); }
  // The note comes before the hook, so whatever the hook causes is listed after "Create". Init
  // works the same way.
  void Create() override {
    Note("Create");
    if (onCreate) onCreate(*this);
  }
  void Init() override {
    Note("Init");
    if (onInit) onInit(*this);
  }
  void OnHide() override { Note("OnHide"); }
  void Redraw() override {
    Note("Redraw");
    tDialog::Redraw();
  }
  void OnSystemEvent(int32_t type) override { Note("OnSystemEvent " + std::to_string(type)); }
  void OnNoLeftNeighbour() override {
    Note("OnNoLeftNeighbour");
    tDialog::OnNoLeftNeighbour();
  }
  void OnNoRightNeighbour() override {
    Note("OnNoRightNeighbour");
    tDialog::OnNoRightNeighbour();
  }
  void OnNoUpNeighbour() override {
    Note("OnNoUpNeighbour");
    tDialog::OnNoUpNeighbour();
  }
  void OnNoDownNeighbour() override {
    Note("OnNoDownNeighbour");
    tDialog::OnNoDownNeighbour();
  }

  // Collects the requests posted since the last noted call too, then leaves the list empty, so
  // each step of a test sees only its own lines.
  tLog TakeCalls() {
    TakeRequests();
    return std::exchange(calls, {});
  }

  // Run by Create and Init, for the test to build controls and set focus.
  void (*onCreate)(tProbeDialog&) = nullptr;
  // A plain function pointer, so a lambda with captures does not fit; the hook works through the
  // window it is handed.
  void (*onInit)(tProbeDialog&) = nullptr;
};

using tProbeRef = tShared<tProbeDialog, &ReleaseDialog>;

// Registers every registrable window under the key (owner {5, 1}, serial
// counting from 100).
class tRecordingPageManager : public tPageManagerPort {
 public:
  // A refused window uses up no serial. On success the same key goes into both the reference and
  // the window, so the two agree: the first window gets {5, 1} with serial 100, the next 101.
  int32_t RegisterWindow(tDialog& window, tWindowRef& ref) override {
    if (!window.IsRegistrable()) return kRegisterNotRegistrable;
    if (ref.window.Reset(&window) != 0) return kRegisterNoHandle;
    ref.key = {{5, 1}, serial++};
    window.SetRegistration(ref.key);
    return kRegisterOk;
  }
  // Starts well above MakeWindow's default serial of 1, so windows registered here are easily told
  // from the test's own in lines such as "update 100".
  int32_t serial = 100;
};

class tRecordingEvents : public tSystemEventsPort {
 public:
  void AddEventWindow(tEventWindow* window) override { log.push_back("add"); }
  void RemoveEventWindow(tEventWindow* window) override { log.push_back("remove"); }
  void BroadcastEvent(int32_t type) override {}
  void StartHoldTimer(int32_t ms) override {}
  void CancelHoldTimer() override {}
  tLog log;
};

class tRecordingPageActions : public tPageKeyActions {
 public:
  void OnPageEnter(tDialog& page, bool press) override {
    log.push_back(std::string("page enter ") + (press ? "press" : "release"));
  }
  void OnPageMessageBoxResult(tDialog& page, int16_t result) override {
    log.push_back("page result " + std::to_string(result));
  }
  void OnZoomChord(tDialog& window, bool press) override {
    log.push_back(std::string("chord ") + (press ? "press" : "release"));
  }
  // Step -5 with minimum 40 is logged as "resize -5 40 horizontal". The answer is splitMoves,
  // false unless the test sets it, so both outcomes can be tried.
  bool ResizeSplit(int16_t step, int16_t minimum, bool horizontal) override {
    log.push_back("resize " + std::to_string(step) + " " + std::to_string(minimum) +
                  (horizontal ? " horizontal" : " vertical"));
    return splitMoves;
  }
  void DrawSaveNotice(tDialog& page) override { log.push_back("save notice"); }
  void DrawResizeMarkers(tDialog& page) override { log.push_back("resize markers"); }
  tLog log;
  bool splitMoves = false;
};

class tRecordingNavigation : public tNavigationTargetPort {
 public:
  void GoToWaypoint(int16_t slot) override { log.push_back("waypoint " + std::to_string(slot)); }
  void GoToPosition(const tGeoPos& position, const tString& name) override {
    log.push_back("position");
    geo = position;
    // The parameter hides the member of the same name, hence this->. Only the last target is kept;
    // the log line carries neither position nor name.
    this->name = name;
  }
  void GoToMapItem(const tHandle& item) override { log.push_back("map item"); }
  tLog log;
  tGeoPos geo;
  tString name;
};

// The compositor's reading of the requests the windows post.
inline std::string DescribeRequest(const tMessage& m) {
  // Clicks are told by their code, the other requests by their type. Whatever matches nothing
  // falls through to "code N", so an unexpected request still shows up in a comparison.
  if (m.code == kPlayKeyClickCode) return "click";
  if (auto* r = dynamic_cast<const tUpdateWindowMessage*>(&m)) {
    return "update " + std::to_string(r->key.serial);
  }
  if (auto* r = dynamic_cast<const tRequestUpdateMessage*>(&m)) {
    return "full " + std::to_string(r->value);
  }
  if (auto* r = dynamic_cast<const tCloseWindowMessage*>(&m)) return "close " + IdText(r->window);
  if (auto* r = dynamic_cast<const tOpenWindowMessage*>(&m)) return "open " + IdText(r->window);
  if (auto* r = dynamic_cast<const tPushWindowMessage*>(&m)) {
    return "push " + IdText(r->window) + " " + std::to_string(r->ref.key.serial) +
           (r->opaque ? " opaque" : "");
  }
  if (auto* r = dynamic_cast<const tSetKeyRepeatMessage*>(&m)) {
    // Key 3 switched on at 200 ms for window 2,0 reads "repeat 2,0 key 3 1 200".
    return "repeat " + IdText(r->window) + " key " + std::to_string(r->key) + " " +
           std::to_string(r->on) + " " + std::to_string(r->intervalMs);
  }
  return "code " + std::to_string(m.code);
}

inline void tProbeDialog::TakeRequests() {
  // Without a mailbox the requests stay where they are, for DialogTest::Requests to read. With it
  // set to compositor_, both drain the same mailbox, and a request appears in only one of the two
  // lists.
  if (!requests) return;
  for (std::string& line : TakeAll(*requests, DescribeRequest)) calls.push_back(std::move(line));
}

class DialogTest : public ui::controls::ControlImageTest {
 protected:
  void SetUp() override {
    ControlImageTest::SetUp();
    gComponentRegistry->Register(kGroupManagerId, kDefaultComponentOrder, compositor_.Address(),
                                 tComponentInfo());
    gMenuServer.Build();
    SetSystemEventsPort(&events_);
    SetPageKeyActions(&pageActions_);
    SetNavigationTargetPort(&navigation_);
    // The mode is global, so it is cleared here and again in TearDown; a test that turns it on
    // does not affect the next.
    SetResizeMode(false);
    NewCanvas(180, 240);
  }
  void TearDown() override {
    SetResizeMode(false);
    // The ports point at members of this fixture, so they are cleared before those members are
    // destroyed.
    SetNavigationTargetPort(nullptr);
    SetPageKeyActions(nullptr);
    SetSystemEventsPort(nullptr);
    gMenuServer.Destroy();
    gMenuServerMailbox.Reset();
    ControlImageTest::TearDown();
  }

  // A root window as the page manager's factory makes one, registered with
  // the key serial given.
  tProbeRef MakeWindow(const tWindowId& id, int16_t x = 0, int16_t y = 0, int16_t width = 180,
                       int16_t height = 240, bool centred = false, int32_t serial = 1) {
    // The key is set by hand and not through pageManager_. Give windows in one test different
    // serials, or their update lines look alike. The window gets canvas_ as it is now, so call
    // NewCanvas first if another size is wanted.
    tProbeRef w(new tProbeDialog(id, x, y, width, height, centred, tMailAddress{5, 1}, &lock_,
                                 canvas_, &pageManager_, 0));
    w->SetRegistration({{5, 1}, serial});
    return w;
  }
  tLog Requests() { return TakeAll(compositor_, DescribeRequest); }

  // Declared first, so it is built before the mailbox and the lock and destroyed after them.
  tKernelState kernel_;
  tMailbox compositor_;
  tMutex lock_;
  tRecordingPageManager pageManager_;
  tRecordingEvents events_;
  tRecordingPageActions pageActions_;
  tRecordingNavigation navigation_;
};

}  // namespace ui::framework
