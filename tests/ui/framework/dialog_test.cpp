// The window base: its rectangle, the event codes and what each one runs,
// the focus walk, ENT and EXIT on every kind of control, closing, system
// events, message box answers and the go-to target.

#include "ui/framework/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model_table.h"
#include "kernel/alarms.h"
#include "ui/controls/buttons.h"
#include "ui/controls/frames.h"
#include "ui/framework/dialog_fixture.h"
#include "ui/framework/dialog_golden.h"
#include "ui/framework/empty_window.h"

using namespace ui::framework;

namespace dialog_test {
namespace {

constexpr tWindowId kPage{kPageWindowKind, 3002};

// The control array and focus table of a window built in code.
template <int N>
struct tControls : tDialogControls<N> {
  void Link(int16_t index, int16_t up, int16_t down, int16_t left, int16_t right) {
    int16_t* row = this->focusTable[index];
    row[kFocusUp] = up;
    row[kFocusDown] = down;
    row[kFocusLeft] = left;
    row[kFocusRight] = right;
  }
  template <class T>
  T* Put(int16_t index, T* control) {
    this->controls[index] = tControlRef(control);
    return control;
  }
};

tButton* NewButton(const tCanvasRef& canvas, int y = 40) {
  return new tButton(PackPoint(10, y), PackPoint(60, 16), canvas);
}

// ---- the rectangle ------------------------------------------------------------

TEST_F(DialogTest, RectangleCentringAndOpacity) {
  tProbeRef centred = MakeWindow(kDialogId, 0, 0, 100, 60, true);
  EXPECT_EQ(centred->X(), 40);
  EXPECT_EQ(centred->Y(), 90);
  EXPECT_EQ(centred->Right(), 139);
  EXPECT_EQ(centred->Bottom(), 149);
  EXPECT_FALSE(centred->IsOpaque());
  EXPECT_TRUE(centred->IsRegistrable());
  EXPECT_EQ(centred->TitleFont(), kDefaultTitleFont);
  // An odd remainder is halved downwards, and a window larger than the
  // screen is centred off its edges.
  EXPECT_EQ(MakeWindow(kDialogId, 0, 0, 101, 61, true)->X(), 39);
  EXPECT_EQ(MakeWindow(kDialogId, 0, 0, 200, 250, true)->Y(), -5);

  tProbeRef full = MakeWindow(kPage, 0, 0, 180, 240);
  EXPECT_TRUE(full->IsOpaque());
  EXPECT_EQ(full->CanvasWidth(), 180);
  EXPECT_EQ(full->CanvasHeight(), 240);
  EXPECT_FALSE(MakeWindow(kPage, 0, 0, 180, 239)->IsOpaque());
}

// ---- the event-code table ---------------------------------------------------

struct tEventCase {
  int32_t event;
  tLog calls;     // what the base ran on the window
  tLog requests;  // what reached the compositor
};

// A dialog without controls: every key lands in its handler; those that
// mean nothing to a dialog click.
TEST_F(DialogTest, EachEventCodeRunsItsHandler) {
  const tEventCase cases[] = {
      {kEventUpPress, {"OnUp press"}, {"click"}},
      {kEventUpRelease, {"OnUp release"}, {}},
      {kEventDownPress, {"OnDown press"}, {"click"}},
      {kEventDownRelease, {"OnDown release"}, {}},
      {kEventLeftPress, {"OnLeft press"}, {"click"}},
      {kEventLeftRelease, {"OnLeft release"}, {}},
      {kEventRightPress, {"OnRight press"}, {"click"}},
      {kEventRightRelease, {"OnRight release"}, {}},
      {kEventEnterPress, {"OnEnter press"}, {}},
      {kEventEnterRelease, {"OnEnter release"}, {"click"}},
      {kEventExitPress, {"OnExit press"}, {}},
      {kEventExitRelease, {"OnExit release", "Close"}, {"close 1,2003"}},
      {kEventWaypointPress, {"OnWaypointKey press"}, {}},
      {kEventWaypointRelease, {"OnWaypointKey release"}, {"click"}},
      {kEventPagesPress, {"OnPagesKey press"}, {}},
      {kEventPagesRelease, {"OnPagesKey release"}, {"click"}},
      {kEventMenuPress, {"OnMenuKey press"}, {}},
      {kEventMenuRelease, {"OnMenuKey release"}, {"click"}},
      {kEventExtraPress, {"OnExtraKey press"}, {}},
      {kEventExtraRelease, {"OnExtraKey release"}, {"click"}},
      {kEventZoomInPress, {"OnZoomInKey press"}, {"click"}},
      {kEventZoomInRelease, {"OnZoomInKey release"}, {}},
      {kEventZoomOutPress, {"OnZoomOutKey press"}, {"click"}},
      {kEventZoomOutRelease, {"OnZoomOutKey release"}, {}},
      {kEventZoomChordPress, {"OnZoomChord press"}, {}},
      {kEventZoomChordRelease, {"OnZoomChord release"}, {}},
      {kEventPowerPress, {"OnPowerKey press"}, {}},
      {kEventPowerRelease, {"OnPowerKey release"}, {}},
      {kEventRedrawInactive, {"Redraw"}, {}},
      {kEventRedraw, {"Redraw"}, {}},
      {kEventRedrawOnly, {"Redraw"}, {}},
      {kEventRedrawNotOnTop, {"Redraw"}, {}},
      {kEventRedrawHelpAll, {"Redraw"}, {}},
      {kEventRedrawHelp, {"Redraw"}, {}},
      {kEventRedrawSelectOn, {"Redraw"}, {}},
      {kEventRedrawSelectOff, {"Redraw"}, {}},
      {kEventHidden, {}, {}},
      {kEventSettingsChanged, {"OnUpdate"}, {}},
      // Codes no row names.
      {29, {}, {}},
      {35, {}, {}},
      {40, {}, {}},
      {52, {}, {}},
      {1000, {}, {}},
      {-1, {}, {}},
  };
  for (const tEventCase& c : cases) {
    SCOPED_TRACE(c.event);
    tProbeRef w = MakeWindow(kDialogId, 20, 20, 100, 100);
    w->HandleEvent(c.event, 7, 8);
    EXPECT_EQ(w->TakeCalls(), c.calls);
    EXPECT_EQ(Requests(), c.requests);
    EXPECT_EQ(pageActions_.log, (c.event == kEventZoomChordPress || c.event == kEventZoomChordRelease
                                     ? tLog{c.event & 1 ? "chord press" : "chord release"}
                                     : tLog{}));
    pageActions_.log.clear();
    EXPECT_EQ(lock_.LockCount(), 0) << "the lock is left as found";
  }
}

// The flags each redraw variant leaves for Paint, and the ones it clears.
TEST_F(DialogTest, RedrawVariantsSetTheirFlags) {
  struct tFlags {
    bool full, requested, help, inverse, blink, hidden, notices;
  };
  struct tCase {
    int32_t event;
    tFlags during;
    bool withinRedraw;
  };
  const tCase cases[] = {
      {kEventRedrawInactive, {false, false, false, false, true, false, true}, false},
      {kEventRedraw, {true, true, false, false, true, false, true}, false},
      {kEventRedrawOnly, {true, true, false, false, true, false, true}, true},
      {kEventRedrawNotOnTop, {false, true, false, false, true, false, false}, false},
      {kEventRedrawHelpAll, {true, true, true, false, true, false, true}, false},
      {kEventRedrawHelp, {true, true, true, false, true, false, true}, true},
      {kEventRedrawSelectOn, {true, true, false, true, true, false, false}, false},
      {kEventRedrawSelectOff, {true, true, false, true, false, false, false}, false},
  };
  struct tSeen : tProbeDialog {
    using tProbeDialog::tProbeDialog;
    void Redraw() override {
      seen = {IsFullRedraw(),  IsRedrawRequested(), IsShowingHelp(),          IsInverseTitle(),
              BlinkPhase(),    IsHidden(),          HasSaveWaypointNotice() && HasSaveIconNotice()};
      within = IsWithinRedraw();
    }
    tFlags seen{};
    bool within = false;
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.event);
    tShared<tSeen, &ReleaseDialog> w(new tSeen(kDialogId, 0, 0, 50, 50, false, tMailAddress{},
                                               &lock_, canvas_, nullptr, 0));
    // Everything the event may clear is set first.
    w->HandleEvent(kEventRedrawSelectOn);
    w->HandleEvent(kEventHidden);
    w->SetSaveWaypointNotice(true);
    w->SetSaveIconNotice(true);
    w->HandleEvent(c.event);
    const tFlags& f = w->seen;
    EXPECT_EQ(f.full, c.during.full);
    EXPECT_EQ(f.requested, c.during.requested);
    EXPECT_EQ(f.help, c.during.help);
    EXPECT_EQ(f.inverse, c.during.inverse);
    EXPECT_EQ(f.blink, c.during.blink);
    EXPECT_EQ(f.hidden, c.during.hidden);
    EXPECT_EQ(f.notices, c.during.notices);
    EXPECT_EQ(w->within, c.withinRedraw);
    EXPECT_FALSE(w->IsWithinRedraw()) << "only for the call";
  }
}

TEST_F(DialogTest, HiddenIsSetByEvent49AndClearedByOpeningAndRedraws) {
  tProbeRef w = MakeWindow(kPage);
  w->HandleEvent(kEventHidden);
  EXPECT_TRUE(w->IsHidden());
  w->HandleEvent(kEventOpen);
  EXPECT_FALSE(w->IsHidden());
  w->HandleEvent(kEventHidden);
  w->HandleEvent(kEventRedrawInactive);
  EXPECT_FALSE(w->IsHidden());
}

// Event 50 adds the page-menu entry of the aviation family's pages after
// the window's own OnActivate; other families get nothing.
TEST_F(DialogTest, ActivationAddsThePageMenuEntryOnTheAviationFamily) {
  struct tCase {
    const char* program;
    int32_t family;
    bool entry;
  };
  for (const tCase& c : {tCase{"", kAviationModelFamily, true}, tCase{"demo100", 0, false}}) {
    SCOPED_TRACE(c.program);
    host::SetProgramFileName(c.program);
    ASSERT_EQ(host::SelectModel(), c.family);
    gMenuServer->ClearPageMenuItems();
    tProbeRef w = MakeWindow(kPage);
    w->HandleEvent(kEventActivated);
    EXPECT_EQ(w->TakeCalls(), tLog{"OnActivate"});
    const tPageMenuEntry* e = gMenuServer->FirstPageMenuEntry();
    if (c.entry) {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->window, kCustomizePageMenuEntry);
      EXPECT_EQ(e->order, 99);
    } else {
      EXPECT_EQ(e, nullptr);
    }
  }
  host::SetProgramFileName("");
}

// ---- pages and the other keys ------------------------------------------------

TEST_F(DialogTest, PagesMenuWaypointAndExtraKeysOnPagesAndDialogs) {
  struct tCase {
    tWindowId id;
    int32_t event;
    tLog requests;
  };
  const tCase cases[] = {
      {kPage, kEventPagesRelease, {"open 1,1"}},
      {kPage, kEventMenuRelease, {"open 1,0"}},
      {kPage, kEventWaypointRelease, {"open 1,0"}},
      {kPage, kEventExtraRelease, {"open 1,1010"}},
      // The pages window closes itself before the menu opens.
      {kPagesWindowId, kEventMenuRelease, {"close 1,1", "open 1,0"}},
      {kPagesWindowId, kEventWaypointRelease, {"close 1,1", "open 1,0"}},
      {kPagesWindowId, kEventPagesRelease, {"click"}},
      {kDialogId, kEventMenuRelease, {"click"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(IdText(c.id) + " event " + std::to_string(c.event));
    gMenuServer->CloseAllMenus();
    Requests();
    tProbeRef w = MakeWindow(c.id);
    w->HandleEvent(c.event - 1);  // the press does nothing
    EXPECT_EQ(Requests(), tLog{});
    w->HandleEvent(c.event);
    EXPECT_EQ(Requests(), c.requests);
  }
  // MENU pushes the page menu, WAYPOINT the Find Menu without its first entry.
  gMenuServer->CloseAllMenus();
  MakeWindow(kPage)->HandleEvent(kEventMenuRelease);
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kPageMenu);
  gMenuServer->CloseAllMenus();
  MakeWindow(kPage)->HandleEvent(kEventWaypointRelease);
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kFindMenuWithoutFirstEntry);
}

// A held zoom key that does nothing clicks once per press.
TEST_F(DialogTest, ZoomKeysClickOncePerPress) {
  tProbeRef w = MakeWindow(kPage);
  for (int32_t event : {kEventZoomInPress, kEventZoomInPress, kEventZoomInPress}) {
    w->HandleEvent(event);
  }
  EXPECT_EQ(Requests(), tLog{"click"});
  w->HandleEvent(kEventZoomInRelease);
  w->HandleEvent(kEventZoomOutPress);
  w->HandleEvent(kEventZoomOutPress);
  EXPECT_EQ(Requests(), tLog{"click"});
}

// In resize mode the arrows move the split, ENT and EXIT only end the mode
// on their release, and PAGES and MENU end it before their own action.
TEST_F(DialogTest, ResizeMode) {
  tProbeRef page = MakeWindow(kPage);
  SetResizeMode(true);
  for (int32_t event : {kEventUpPress, kEventDownPress, kEventLeftPress, kEventRightPress}) {
    page->HandleEvent(event);
    page->HandleEvent(event + 1);
  }
  EXPECT_EQ(pageActions_.log, (tLog{"resize -5 45 vertical", "resize 5 45 vertical",
                                    "resize -5 45 horizontal", "resize 5 45 horizontal"}));
  EXPECT_TRUE(page->TakeCalls().empty()) << "the arrows' own handlers do not run";
  // A refused move clicks once per press, not at every repeat.
  pageActions_.log.clear();
  Requests();
  page->HandleEvent(kEventUpPress);
  page->HandleEvent(kEventUpPress);
  EXPECT_EQ(Requests(), tLog{"click"});
  page->HandleEvent(kEventUpRelease);
  pageActions_.splitMoves = true;
  page->HandleEvent(kEventUpPress);
  EXPECT_EQ(Requests(), tLog{});

  // The ENT press is ignored, its release only ends resize mode: no page
  // action runs.
  pageActions_.log.clear();
  page->HandleEvent(kEventEnterPress);
  EXPECT_TRUE(IsResizeMode());
  page->HandleEvent(kEventEnterRelease);
  EXPECT_FALSE(IsResizeMode());
  EXPECT_TRUE(pageActions_.log.empty());
  EXPECT_TRUE(page->TakeCalls().empty());

  SetResizeMode(true);
  page->HandleEvent(kEventExitRelease);
  EXPECT_FALSE(IsResizeMode());
  EXPECT_TRUE(page->TakeCalls().empty());

  for (int32_t event : {kEventPagesPress, kEventMenuRelease}) {
    SetResizeMode(true);
    page->HandleEvent(event);
    EXPECT_FALSE(IsResizeMode());
    EXPECT_EQ(page->TakeCalls().size(), 1u) << "and the key's handler runs";
  }
}

// Without resize mode ENT on a page goes to the page actions.
TEST_F(DialogTest, EnterOnAPageGoesToThePageActions) {
  tProbeRef page = MakeWindow(kPage);
  page->HandleEvent(kEventEnterPress);
  page->HandleEvent(kEventEnterRelease);
  EXPECT_EQ(pageActions_.log, (tLog{"page enter press", "page enter release"}));
  EXPECT_EQ(Requests(), tLog{});
}

// EXIT backs out: a page clicks, an alarm window acknowledges the shown
// alarm, any other window closes.
TEST_F(DialogTest, ExitBacksOutByWindowKind) {
  gAlarms.Build();
  tAlarmsClient().ShowAlarm(14, 10, tParamListRef(), 0, tString::FromText("Arrival"), -1);
  tAlarmsClient().ShowAlarm(17, 5, tParamListRef(), 0, tString::FromText("Anchor"), -1);

  MakeWindow(kPage)->HandleEvent(kEventExitRelease);
  EXPECT_EQ(Requests(), tLog{"click"});
  MakeWindow({ui::framework::kAlarmWindowKind, 0})->HandleEvent(kEventExitRelease);
  EXPECT_EQ(Requests(), tLog{});
  EXPECT_EQ(gAlarms->Count(), 1);
  MakeWindow({kSteeringWindowKind, 0})->HandleEvent(kEventExitRelease);
  EXPECT_EQ(Requests(), tLog{"close 3,0"});
  gAlarms.Destroy();
}

// ---- opening -------------------------------------------------------------------

TEST_F(DialogTest, OpeningRunsCreateInitAndRefreshAndSetsTheFocus) {
  tControls<3> controls;
  tProbeRef w = MakeWindow(kDialogId, 0, 0, 120, 100);
  controls.Bind(*w);
  tButton* a = controls.Put(0, NewButton(canvas_, 10));
  tButton* b = controls.Put(1, NewButton(canvas_, 30));
  controls.Put(2, new tTextCtrl(PackPoint(10, 60), PackPoint(60, 12), canvas_));
  w->HandleEvent(kEventOpen);
  EXPECT_EQ(w->TakeCalls(), (tLog{"Create", "Init", "OnUpdate"}));
  EXPECT_TRUE(a->HasFocus());
  EXPECT_FALSE(b->HasFocus());
  EXPECT_FALSE(w->IsSingleFocusable());
  EXPECT_FALSE(w->IsEditing());
  // With a focus table the compositor repeats the four arrows.
  EXPECT_EQ(Requests(), (tLog{"repeat 1,2003 key 0 1 200", "repeat 1,2003 key 1 1 200",
                              "repeat 1,2003 key 2 1 200", "repeat 1,2003 key 3 1 200"}));
  // No event types: not registered.
  EXPECT_FALSE(w->IsRegisteredForEvents());
  EXPECT_TRUE(events_.log.empty());
}

TEST_F(DialogTest, APageListensToTheHoldTimerAndADialogWithoutTypesToNothing) {
  // The subclass's list of two, with a word behind it that an append in
  // place would overwrite.
  int32_t types[] = {35, 36, 77};
  tProbeRef page = MakeWindow(kPage);
  page->HandleEvent(kEventOpen);
  ASSERT_EQ(page->EventTypeCount(), 1);
  EXPECT_EQ(page->EventTypeAt(0), kSystemEventHoldTimer);
  EXPECT_TRUE(page->IsRegisteredForEvents());

  tProbeRef listing = MakeWindow(kPage);
  listing->SetEventTypes(types, 2);
  listing->HandleEvent(kEventOpen);
  ASSERT_EQ(listing->EventTypeCount(), 3);
  EXPECT_EQ(listing->EventTypeAt(0), 35);
  EXPECT_EQ(listing->EventTypeAt(1), 36);
  EXPECT_EQ(listing->EventTypeAt(2), kSystemEventHoldTimer);
  EXPECT_EQ(types[2], 77) << "the subclass's own list is left alone";
  types[0] = 1;
  EXPECT_EQ(listing->EventTypeAt(0), 35) << "the page listens to a copy";
  // Opened again, the page does not listen twice.
  listing->HandleEvent(kEventOpen);
  EXPECT_EQ(listing->EventTypeCount(), 3);

  tProbeRef dialog = MakeWindow(kDialogId);
  dialog->HandleEvent(kEventOpen);
  EXPECT_EQ(dialog->EventTypeCount(), 0);
  EXPECT_FALSE(dialog->IsRegisteredForEvents());
  tProbeRef listeningDialog = MakeWindow(kDialogId);
  listeningDialog->SetEventTypes(types, 2);
  listeningDialog->HandleEvent(kEventOpen);
  EXPECT_TRUE(listeningDialog->WantsSystemEvent(36));
  EXPECT_FALSE(listeningDialog->WantsSystemEvent(kSystemEventHoldTimer));
  EXPECT_EQ(events_.log, (tLog{"add", "add", "add", "add"}));
}

// The compositor dropping its last handle takes the window out of the
// event registry; it is not taken out a second time at its destruction.
TEST_F(DialogTest, LastHandleDeactivates) {
  tProbeRef page = MakeWindow(kPage);
  page->HandleEvent(kEventOpen);
  page->TakeCalls();
  {
    tHandle handle;
    ASSERT_EQ(handle.Reset(page.Get()), 0);
    tHandle second = handle;
  }
  EXPECT_EQ(page->TakeCalls(), tLog{"OnHide"});
  EXPECT_FALSE(page->IsRegisteredForEvents());
  EXPECT_EQ(page->EventTypeCount(), 0);
  page.Reset();
  EXPECT_EQ(events_.log, (tLog{"add", "remove"}));
}

TEST_F(DialogTest, AWindowDestroyedWhileRegisteredLeavesTheRegistry) {
  tProbeRef page = MakeWindow(kPage);
  page->HandleEvent(kEventOpen);
  page.Reset();
  EXPECT_EQ(events_.log, (tLog{"add", "remove"}));
}

// ---- system events ---------------------------------------------------------------

TEST_F(DialogTest, SystemEventsReachOnlyARegisteredWindow) {
  tProbeRef page = MakeWindow(kPage, 0, 0, 180, 240, false, 9);
  page->DeliverSystemEvent(36);
  EXPECT_TRUE(page->TakeCalls().empty());
  page->HandleEvent(kEventOpen);
  page->TakeCalls();
  Requests();
  page->DeliverSystemEvent(36);
  EXPECT_EQ(page->TakeCalls(), tLog{"OnSystemEvent 36"});
  // The hold timer while the save-waypoint notice shows turns it into the
  // save-icon notice.
  page->SetSaveWaypointNotice(true);
  page->DeliverSystemEvent(kSystemEventHoldTimer);
  EXPECT_TRUE(page->TakeCalls().empty());
  EXPECT_FALSE(page->HasSaveWaypointNotice());
  EXPECT_TRUE(page->HasSaveIconNotice());
  EXPECT_EQ(Requests(), tLog{"update 9"});
  page->DeliverSystemEvent(kSystemEventHoldTimer);
  EXPECT_EQ(page->TakeCalls(), tLog{"OnSystemEvent 0"});
  EXPECT_EQ(page->WindowSystemAddress().index, 5);
}

// A page draws the save notice and, in resize mode, its markers over what
// it painted.
TEST_F(DialogTest, RedrawAddsThePageNoticesAndMarkers) {
  tProbeRef page = MakeWindow(kPage);
  page->SetSaveIconNotice(true);
  page->HandleEvent(kEventRedraw);
  SetResizeMode(true);
  page->HandleEvent(kEventRedrawSelectOn);  // clears the notices
  MakeWindow(kDialogId)->HandleEvent(kEventRedraw);
  EXPECT_EQ(pageActions_.log, (tLog{"save notice", "resize markers"}));
}

// ---- answers and go-to ----------------------------------------------------------

TEST_F(DialogTest, MessageBoxResultsGoToChildResultsOrThePageActions) {
  tProbeRef dialog = MakeWindow(kDialogId);
  dialog->OnMessageBoxResult(1);
  EXPECT_EQ(dialog->TakeCalls(), tLog{"OnChildResult 1"});
  tProbeRef page = MakeWindow(kPage);
  page->OnMessageBoxResult(1);
  EXPECT_TRUE(page->TakeCalls().empty());
  EXPECT_EQ(pageActions_.log, tLog{"page result 1"});
  page->SetChildResults(true);
  page->OnMessageBoxResult(0);
  EXPECT_EQ(page->TakeCalls(), tLog{"OnChildResult 0"});
}

TEST_F(DialogTest, GoToTargetsPickTheirNavigation) {
  tProbeRef w = MakeWindow(kDialogId);
  w->GoToWaypoint(12);
  const tMercatorPos where{5000000, -1000000};
  w->GoToPosition(where, tString::FromText("Dock"));
  EXPECT_EQ(w->TargetWaypoint(), -1);
  EXPECT_EQ(navigation_.geo, MercatorToGeo(where));
  EXPECT_EQ(navigation_.name.ToUtf8(), "Dock");
  tHandle item;
  ASSERT_EQ(item.Reset(w.Get()), 0);
  w->GoToMapItem(item);
  // A waypoint after a map item forgets the item.
  w->GoToWaypoint(3);
  EXPECT_FALSE(w->TargetMapItem());
  item = tHandle();
  EXPECT_EQ(navigation_.log, (tLog{"waypoint 12", "position", "map item", "waypoint 3"}));
}

// ---- closing ---------------------------------------------------------------------

TEST_F(DialogTest, CloseAsksOnce) {
  tProbeRef w = MakeWindow(kDialogId);
  w->CloseLocked();
  w->Close();
  EXPECT_EQ(Requests(), tLog{"close 1,2003"});
  EXPECT_TRUE(w->IsClosed());
  EXPECT_EQ(lock_.LockCount(), 0);
}

// A dialog opened from a dialog opened from a page: the child constructor
// copies the parent's values, registers and stacks each; closing with the
// parents closes both dialogs, stops at the page and closes all menus.
TEST_F(DialogTest, ChildWindowsRegisterAndCloseWithTheirParents) {
  tProbeRef page = MakeWindow(kPage);
  tProbeRef first(new tProbeDialog(tDialogRef(page.Get()), {kDialogWindowKind, 3006}, 10, 20, 100,
                                   80, false));
  tProbeRef second(
      new tProbeDialog(tDialogRef(first.Get()), kDialogId, 0, 0, 180, 240, false));
  EXPECT_EQ(Requests(), (tLog{"push 1,3006 100", "push 1,2003 101 opaque"}));
  // The requests held the only handles: dropped unread, they deactivate.
  EXPECT_EQ(first->TakeCalls(), tLog{"OnHide"});
  EXPECT_EQ(second->TakeCalls(), tLog{"OnHide"});
  EXPECT_EQ(second->Owner().index, 5);
  EXPECT_EQ(second->Lock(), &lock_);
  EXPECT_EQ(second->Canvas(), canvas_.Get());
  EXPECT_EQ(second->PageManager(), &pageManager_);
  EXPECT_EQ(second->Registration().serial, 101);
  EXPECT_EQ(second->Parent().Get(), first.Get());

  gMenuServer->PushMenu(kMainMenu);
  Requests();
  second->CloseWithParents(false);
  EXPECT_EQ(second->TakeCalls(), tLog{"Close"});
  EXPECT_EQ(first->TakeCalls(), tLog{"Close"});
  EXPECT_TRUE(page->TakeCalls().empty());
  EXPECT_EQ(Requests(), (tLog{"close 1,2003", "close 1,3006", "close 1,0"}));
  EXPECT_EQ(gMenuServer->GetDepth(), 0);
  EXPECT_EQ(lock_.LockCount(), 0);

  // The base Close, when asked for, bypasses the window's own.
  tProbeRef third(new tProbeDialog(tDialogRef(page.Get()), kDialogId, 0, 0, 50, 50, false));
  EXPECT_EQ(Requests(), tLog{"push 1,2003 102"});
  third->TakeCalls();
  third->CloseWithParents(true);
  EXPECT_TRUE(third->TakeCalls().empty());
  EXPECT_EQ(Requests(), (tLog{"close 1,2003"}));
}

// Without a page manager a child cannot register and is not stacked.
TEST_F(DialogTest, AChildThatCannotRegisterIsNotStacked) {
  tProbeRef unbound(new tProbeDialog(kDialogId, 0, 0, 10, 10, false, tMailAddress{}, &lock_,
                                     canvas_, nullptr, 0));
  tProbeRef child(new tProbeDialog(tDialogRef(unbound.Get()), kDialogId, 0, 0, 10, 10, false));
  EXPECT_EQ(Requests(), tLog{});
  EXPECT_EQ(child->Registration().serial, 0);
}

}  // namespace

namespace {

// ---- frame and title ---------------------------------------------------------------

// The title bar's look by the redraw event: active, inactive (a focusable
// window not redrawn in full), window-select with the blink on and off.
TEST_F(DialogTest, TitleBarLooks) {
  struct tCase {
    int32_t event;
    bool focusable;
    char bar;
  };
  const tCase cases[] = {
      {kEventRedraw, true, 'c'},         {kEventRedrawInactive, false, 'c'},
      {kEventRedrawInactive, true, 'a'}, {kEventRedrawSelectOn, true, 'c'},
      // Blinked off, the bar takes the window's own fill.
      {kEventRedrawSelectOff, true, 'e'},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.event);
    NewCanvas(180, 240);
    tProbeRef w(new tProbeDialog(kDialogId, 20, 30, 100, 60, false, tMailAddress{}, &lock_,
                                 canvas_, nullptr, 0));
    w->SetTitle(tString::FromText("Title"));
    w->SetFocusable(c.focusable);
    w->HandleEvent(c.event);
    const ui::controls::tTextRaster screen = Read();
    // The bar's far end, clear of the text.
    EXPECT_EQ(screen[30 + 5][20 + 100 - 5], c.bar);
    EXPECT_EQ(screen[30 + 20][20 + 50], 'e') << "the window's inside";
  }
}

// A vertical title stands in a bar along the left edge; a raised frame has
// an inner border.
TEST_F(DialogTest, VerticalTitleAndRaisedFrame) {
  tProbeRef w = MakeWindow(kDialogId, 20, 30, 100, 60);
  w->SetTitle(tString::FromText("Vertical"));
  w->SetVerticalTitle(true);
  w->HandleEvent(kEventRedraw);
  ui::controls::tTextRaster screen = Read();
  EXPECT_EQ(screen[30 + 55][20 + 4], 'c') << "the bar's foot";
  EXPECT_EQ(screen[30 + 5][20 + 90], 'e') << "no bar across the top";
  int ink = 0;
  for (int y = 30 + 3; y <= 30 + 60 - 4; ++y) {
    for (int x = 20 + 3; x <= 20 + 14; ++x) ink += screen[y][x] == '#';
  }
  EXPECT_GT(ink, 20) << "the title's text in the bar";

  NewCanvas(180, 240);
  tProbeRef raised(new tProbeDialog(kDialogId, 20, 30, 100, 60, false, tMailAddress{}, &lock_,
                                    canvas_, nullptr, 0));
  raised->DrawFrameAndTitle(false, 69);
  screen = Read();
  EXPECT_NE(screen[30 + 2][20 + 50], 'e') << "the inner border";
  EXPECT_NE(screen[69][20 + 50], '.') << "the frame ends at the bottom given";
  EXPECT_EQ(screen[70][20 + 50], '.');
}

// The empty window: a flat frame filled with the first fill pattern, no
// focus.
TEST_F(DialogTest, EmptyWindowIsAPatternedFrame) {
  NewCanvas(60, 40);
  tShared<tEmptyWindow, &ReleaseDialog> w(
      new tEmptyWindow(5, 5, 40, 30, tMailAddress{}, &lock_, canvas_, nullptr, 0));
  EXPECT_EQ(w->Id(), kEmptyWindowId);
  EXPECT_FALSE(w->IsFocusable());
  w->HandleEvent(kEventRedraw);
  EXPECT_RASTER(Read(), kEmptyWindowDrawn);
}

}  // namespace

}  // namespace dialog_test
