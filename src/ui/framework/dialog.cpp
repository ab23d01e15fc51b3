/*
 * Runs a window from opening to closing: it takes key, redraw and system events under the window's
 * lock, moves the focus among the controls, edits them and draws the frame, title and controls. A
 * key event goes through the dispatcher to an overridable handler, which changes the focus or a
 * control and then asks the group manager for an update; the drawing itself happens when a redraw
 * event comes back. The focus index, the editing flag and the key-clicked flag carry the state
 * from one key to the next. Construction clears the control and event tables, so they must be set
 * after it and before opening goes on to read them.
 */
#include "ui/framework/dialog.h"

#include "graphics/text_layout.h"
#include "host/model_table.h"
#include "kernel/alarms.h"
#include "ui/controls/buttons.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/page_manager.h"

namespace ui::framework {

namespace {

// Frame and title looks.
constexpr int kFlatFrameStyle = 4;
constexpr int kRaisedFrameStyle = 5;
constexpr int kInnerFrameStyle = 14;
constexpr int kRaisedFrameColour = 3;
constexpr int kTitleFillActive = 2;
constexpr int kTitleFillSelectOff = 0;
constexpr int kTitleFillInactive = 3;
constexpr int kTitleTextActive = kTextEmphasis;
constexpr int kTitleTextSelectOff = 0;
constexpr int kTitleTextInactive = kTextEmphasis | kTextAltEmphasis;
// The vertical title's extra placement bits.
constexpr int kVerticalTitlePlacement = 0x0A;
constexpr int kVerticalTitleAngle = 90;
// Resize mode: the split moves 5 pixels a press and keeps 45 on each side.
constexpr int16_t kResizeStep = 5;
constexpr int16_t kResizeMinimum = 45;

}  // namespace

// ---- construction ------------------------------------------------------------

void ReleaseDialog(void* window) {
  // Takes the window as void*, so the pointer passed in must have been a tDialog* when it was
  // converted; one from another base class could hold a different address.
  DeletePolymorphic<tDialog>(window);
}

// Does not register the window; only the constructor for child dialogs does that itself. With
// centred set, x and y are replaced in ResetWindow.
tDialog::tDialog(const tWindowId& id, int16_t x, int16_t y, int16_t width, int16_t height,
                 bool centred, tMailAddress owner, tMutex* lock, const tCanvasRef& canvas,
                 tPageManagerPort* pageManager, int32_t language)
    : id_(id),
      owner_(owner),
      language_(language),
      pageManager_(pageManager),
      canvas_(canvas),
      lock_(lock),
      x_(x),
      y_(y),
      width_(width),
      height_(height),
      centred_(centred ? 1 : 0) {
  ResetWindow();
}

tDialog::tDialog(const tWindowArgs& args)
    : tDialog(args.id, args.x, args.y, args.width, args.height, false, args.owner, args.lock,
              args.canvas, args.manager, args.language) {}

tDialog::tDialog(const tWindowArgs& args, int16_t width, int16_t height, bool centred)
    : tDialog(args.id, 0, 0, width, height, centred, args.owner, args.lock, args.canvas,
              args.manager, args.language) {}

// A child takes owner, language, page manager, canvas and lock from its parent, so the two windows
// exclude each other while handling events. The parent reference is kept for CloseWithParents to
// follow.
tDialog::tDialog(const tDialogRef& parent, const tWindowId& id, int16_t x, int16_t y,
                 int16_t width, int16_t height, bool centred)
    : id_(id), x_(x), y_(y), width_(width), height_(height), centred_(centred ? 1 : 0) {
  if (tDialog* p = parent.Get()) {
    owner_ = p->owner_;
    language_ = p->language_;
    pageManager_ = p->pageManager_;
    canvas_ = p->canvas_;
    lock_ = p->lock_;
    parent_ = parent;
  }
  ResetWindow();
  // Runs before the derived constructor's body, so a virtual call made on the window during
  // registration still lands in tDialog.
  Register();
}

// The steps depend on each other: the canvas size is needed for centring, and the position for the
// right and bottom edges.
void tDialog::ResetWindow() {
  registrable_ = 1;
  if (tCanvas* canvas = canvas_.Get()) canvas->GetSize(&canvasWidth_, &canvasHeight_);
  if (centred_) {
    // On a canvas 180 wide, a window of 140 gets x = (180 - 140) >> 1 = 20. One wider than the
    // canvas, say 200, gets -10 and sticks out equally on both sides.
    x_ = static_cast<int16_t>((canvasWidth_ - width_) >> 1);
    y_ = static_cast<int16_t>((canvasHeight_ - height_) >> 1);
  }
  // The edges are inclusive: x 20 and width 140 give 159.
  right_ = static_cast<int16_t>(x_ + width_ - 1);
  bottom_ = static_cast<int16_t>(y_ + height_ - 1);
  // Compares size only, and is worked out only here. Register passes it on, while a later
  // SetWindowRect leaves it unchanged.
  opaque_ = width_ == canvasWidth_ && height_ == canvasHeight_ ? 1 : 0;
  controls_ = nullptr;
  focusTable_ = nullptr;
  focusIndex_ = 0;
  controlCount_ = 0;
  eventTypeCount_ = 0;
  eventTypes_ = nullptr;
  titleFont_ = kDefaultTitleFont;
}

void tDialog::Register() {
  if (!pageManager_) return;
  tWindowRef ref;
  // A window that could not be registered is not pushed, so the group manager gets no reference to
  // it.
  if (pageManager_->RegisterWindow(*this, ref) != kRegisterOk) return;
  tGroupManagerClient().PushWindow(id_, ref, opaque_ != 0);
}

// OnHide is left to Deactivate, as the derived part of the object no longer exists at this point.
tDialog::~tDialog() {
  // Deactivate has normally taken the window out already; a window that
  // dies registered would be left for the next broadcast to call.
  LeaveEventRegistry();
  targetMapItem_ = tHandle();
  targetName_ = tString();
  eventBuffer_.Reset();
  title_ = tString();
  canvas_.Reset();
  parent_.Reset();
}

// Keeps the inclusive edges in step with the rectangle; writing x_ or width_ alone would leave
// them stale. A width of 0 gives a right edge of x - 1.
void tDialog::SetWindowRect(int16_t x, int16_t y, int16_t width, int16_t height) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  right_ = static_cast<int16_t>(x + width - 1);
  bottom_ = static_cast<int16_t>(y + height - 1);
}

// Stores the pointers without copying, so both arrays must outlive their use here, and the focus
// table needs a row for each control. Null controls give a count of 0, which stops every loop and
// index check.
void tDialog::SetControls(tControlRef* controls, int16_t (*focusTable)[4], int16_t count) {
  controls_ = controls;
  focusTable_ = focusTable;
  controlCount_ = controls ? count : 0;
}

// The list is not copied either and must stay valid. For a page, AppendHoldTimerType later swaps
// it for a copy the window owns.
void tDialog::SetEventTypes(const int32_t* types, int16_t count) {
  eventTypes_ = types;
  eventTypeCount_ = types ? count : 0;
}

// ---- locking ---------------------------------------------------------------------

void tDialog::EnterLocked(tSourcePlace where) {
  // A window built without a lock runs its handlers unlocked.
  if (lock_) lock_->Lock(where);
}

void tDialog::LeaveLocked() {
  if (lock_) lock_->Unlock();
}

// ---- controls --------------------------------------------------------------------

tControl* tDialog::ControlAt(int16_t index) const {
  if (!controls_ || index < 0 || index >= controlCount_) return nullptr;
  return controls_[index].Get();
}

// Checks the index it starts from but not the value it reads, so a caller passes the result
// through ControlAt before using it.
int16_t tDialog::Neighbour(int16_t index, tFocusDirection direction) const {
  if (!focusTable_ || index < 0 || index >= controlCount_) return kNoNeighbour;
  return focusTable_[index][direction];
}

// The cast relies on IsFocusable being true only for classes derived from tFocusControl;
// EditableAt leans on IsEntryControl in the same way.
tFocusControl* tDialog::FocusControlAt(int16_t index) const {
  tControl* c = ControlAt(index);
  return c && c->IsFocusable() ? static_cast<tFocusControl*>(c) : nullptr;
}

tEditableControl* tDialog::EditableAt(int16_t index) const {
  tControl* c = ControlAt(index);
  return c && c->IsEntryControl() ? static_cast<tEditableControl*>(c) : nullptr;
}

void tDialog::SetControlFocus(int16_t index, bool on) {
  if (tFocusControl* c = FocusControlAt(index)) c->SetFocus(on);
}

// Writes into the array given to SetControls, so the caller's own table changes with it.
void tDialog::SetFocusNeighbours(int16_t index, int16_t up, int16_t down, int16_t left,
                                 int16_t right) {
  if (!focusTable_ || index < 0 || index >= controlCount_) return;
  int16_t* row = focusTable_[index];
  row[kFocusUp] = up;
  row[kFocusDown] = down;
  row[kFocusLeft] = left;
  row[kFocusRight] = right;
}

// ---- event dispatch ------------------------------------------------------------

void tDialog::HandleEvent(int32_t event, int32_t arg1, int32_t arg2) {
  EnterLocked();
  Dispatch(event);
  LeaveLocked();
}

// A press moves the split by the signed step, negative for up and left. A refused move clicks
// once, and the release makes the next press able to click again.
void tDialog::ArrowInResizeMode(bool press, int16_t step, bool horizontal) {
  if (!press) {
    keyClicked_ = 0;
    return;
  }
  tPageKeyActions* actions = GetPageKeyActions();
  if (!actions || !actions->ResizeSplit(step, kResizeMinimum, horizontal)) PlayKeyClickOnce();
}

void tDialog::Dispatch(int32_t event) {
  // Press events have odd numbers and release events even ones; an event added to a pair must keep
  // to this.
  const bool press = (event & 1) != 0;
  switch (event) {
    case kEventOpen:
      hidden_ = 0;
      Open();
      break;
    case kEventUpPress:
    case kEventUpRelease:
      if (IsResizeMode()) {
        ArrowInResizeMode(press, -kResizeStep, false);
      } else {
        OnUp(press);
      }
      break;
    case kEventDownPress:
    case kEventDownRelease:
      if (IsResizeMode()) {
        ArrowInResizeMode(press, kResizeStep, false);
      } else {
        OnDown(press);
      }
      break;
    case kEventLeftPress:
    case kEventLeftRelease:
      if (IsResizeMode()) {
        ArrowInResizeMode(press, -kResizeStep, true);
      } else {
        OnLeft(press);
      }
      break;
    case kEventRightPress:
    case kEventRightRelease:
      if (IsResizeMode()) {
        ArrowInResizeMode(press, kResizeStep, true);
      } else {
        OnRight(press);
      }
      break;
    case kEventEnterPress:
    case kEventEnterRelease:
    case kEventExitPress:
    case kEventExitRelease:
      // In resize mode ENT and EXIT only end it, on their release.
      if (IsResizeMode()) {
        if (!press) SetResizeMode(false);
      } else if (event <= kEventEnterRelease) {
        // The comparison works because both ENT events are numbered no higher than
        // kEventEnterRelease and both EXIT events above it.
        OnEnter(press);
      } else {
        OnExit(press);
      }
      break;
    case kEventWaypointPress:
    case kEventWaypointRelease:
      OnWaypointKey(press);
      break;
    case kEventPagesPress:
    case kEventPagesRelease:
      // Unlike ENT and EXIT, this key ends resize mode on its press and then still does its normal
      // work.
      SetResizeMode(false);
      OnPagesKey(press);
      break;
    case kEventMenuPress:
    case kEventMenuRelease:
      SetResizeMode(false);
      OnMenuKey(press);
      break;
    case kEventExtraPress:
    case kEventExtraRelease:
      OnExtraKey(press);
      break;
    case kEventZoomInPress:
    case kEventZoomInRelease:
      OnZoomInKey(press);
      break;
    case kEventZoomOutPress:
    case kEventZoomOutRelease:
      OnZoomOutKey(press);
      break;
    case kEventZoomChordPress:
    case kEventZoomChordRelease:
      OnZoomChord(press);
      break;
    case kEventPowerPress:
    case kEventPowerRelease:
      OnPowerKey(press);
      break;
    // These eight events must stay consecutive and in the order of the rows in kRedrawVariants,
    // because RedrawVariant uses the distance from the first as an index.
    case kEventRedrawInactive:
    case kEventRedraw:
    case kEventRedrawOnly:
    case kEventRedrawNotOnTop:
    case kEventRedrawHelpAll:
    case kEventRedrawHelp:
    case kEventRedrawSelectOn:
    case kEventRedrawSelectOff:
      RedrawVariant(event);
      break;
    case kEventHidden:
      hidden_ = 1;
      break;
    case kEventActivated:
      OnActivate();
      if (host::SelectModel() == kAviationModelFamily) {
        // Added at each activation, after the window's own OnActivate has run.
        tMenuServerClient().AddPageMenuItem(kCustomizePageMenuEntry, kCustomizePageMenuOrder);
      }
      break;
    case kEventSettingsChanged:
      OnUpdate();
      break;
    default:
      // 29..40 and above 51: nothing.
      break;
  }
}

namespace {

// What each redraw event sets before Redraw; every variant shows the window
// (hidden cleared).
struct tRedrawVariant {
  // Passed to each control's Draw; when it is 0, a focusable window also gets the inactive title
  // look.
  uint8_t fullRedraw;
  uint8_t redrawRequested;
  uint8_t showHelp;
  // Puts the title under control of the blink phase: phase 0 draws the plain look, phase 1 the
  // active one.
  uint8_t inverseTitle;
  int8_t blinkPhase;      // -1: left as it is
  uint8_t withinRedraw;   // for the call only
  uint8_t clearsNotices;  // the page's save notices
};
constexpr tRedrawVariant kRedrawVariants[] = {
    {0, 0, 0, 0, -1, 0, 0},  // 41 a layout window that is not the active one
    {1, 1, 0, 0, -1, 0, 0},  // 42
    {1, 1, 0, 0, -1, 1, 0},  // 43 the only thing to draw
    {0, 1, 0, 0, -1, 0, 1},  // 44 drawn but not on top
    {1, 1, 1, 0, -1, 0, 0},  // 45 popup help, everything redrawn
    {1, 1, 1, 0, -1, 1, 0},  // 46 popup help
    {1, 1, 0, 1, 1, 0, 1},   // 47 window-select, blink on
    {1, 1, 0, 1, 0, 0, 1},   // 48 window-select, blink off
};

}  // namespace

void tDialog::RedrawVariant(int32_t event) {
  // Event 47 gives 47 - 41 = 6, the row for blink on. An event outside 41 to 48 would read beyond
  // the table, so Dispatch must pass on no others.
  const tRedrawVariant& v = kRedrawVariants[event - kEventRedrawInactive];
  hidden_ = 0;
  fullRedraw_ = v.fullRedraw;
  redrawRequested_ = v.redrawRequested;
  showHelp_ = v.showHelp;
  inverseTitle_ = v.inverseTitle;
  if (v.blinkPhase >= 0) blinkPhase_ = static_cast<uint8_t>(v.blinkPhase);
  // Clearing both flags before Redraw keeps the notice off the screen, and a hold timer event
  // arriving later finds no waypoint notice to turn into an icon notice.
  if (v.clearsNotices) {
    saveWaypointNotice_ = 0;
    saveIconNotice_ = 0;
  }
  withinRedraw_ = v.withinRedraw;
  Redraw();
  withinRedraw_ = 0;
}

// ---- opening and closing -------------------------------------------------------

void tDialog::Open() {
  // Create and Init come first because the focus, the event registration and the key repeat below
  // use the tables and focus index they may have set.
  Create();
  Init();
  if (controls_ && focusIndex_ >= 0) SetControlFocus(focusIndex_, true);
  int16_t focusable = 0;
  // Counting stops at two, as only the difference between exactly one and any other number
  // matters.
  for (int16_t i = 0; i < controlCount_ && focusable < 2; ++i) {
    if (FocusControlAt(i)) ++focusable;
  }
  singleFocusable_ = focusable == 1 ? 1 : 0;
  // A dialog whose one control is an entry field opens editing it.
  if (singleFocusable_) {
    if (tEditableControl* c = EditableAt(focusIndex_)) {
      c->SetEditing(true);
      editing_ = 1;
    }
  }
  SetupKeyRepeat();
  // Must come before the count test below: a page with no event types of its own is registered
  // just because of this one.
  if (IsPage()) AppendHoldTimerType();
  if (eventTypeCount_ > 0) {
    if (tSystemEventsPort* events = GetSystemEventsPort()) events->AddEventWindow(this);
    registeredForEvents_ = 1;
  }
  Refresh();
}

void tDialog::AppendHoldTimerType() {
  // A page opened again already listens to the hold timer; a second copy
  // would only grow the list at every opening.
  if (WantsSystemEvent(kSystemEventHoldTimer)) return;
  const int16_t count = eventTypeCount_;
  int32_t* types = HeapNewArray<int32_t>(count + 1);
  // Without memory the page keeps its old list and opens without the hold timer.
  if (!types) return;
  for (int16_t i = 0; i < count; ++i) types[i] = eventTypes_[i];
  types[count] = kSystemEventHoldTimer;
  // The old list may lie in the buffer released by this assignment, so its items have been copied
  // by now, and eventTypes_ is moved to the new array straight after.
  eventBuffer_ = tShared<int32_t>(types);
  eventTypes_ = types;
  eventTypeCount_ = static_cast<int16_t>(count + 1);
}

void tDialog::SetupKeyRepeat() {
  if (focusTable_) RepeatArrowKeys();
}

void tDialog::RepeatArrowKeys() {
  tGroupManagerClient client;
  for (int32_t key = 0; key < 4; ++key) client.SetKeyRepeat(id_, key, true, kArrowRepeatMs);
}

// The flag makes a second call do nothing, so Deactivate and the destructor can both call it. The
// type count is set to 0, so a window opened again needs its event types set anew.
void tDialog::LeaveEventRegistry() {
  if (!registeredForEvents_) return;
  eventTypeCount_ = 0;
  if (tSystemEventsPort* events = GetSystemEventsPort()) events->RemoveEventWindow(this);
  registeredForEvents_ = 0;
}

// Leaves the registry before OnHide runs. A system event waiting for the lock meanwhile finds the
// window unregistered and is dropped in DeliverSystemEvent.
void tDialog::Deactivate() {
  EnterLocked();
  LeaveEventRegistry();
  OnHide();
  LeaveLocked();
}

void tDialog::Close() {
  // Only the first call sends a request; nothing here clears the flag again.
  if (closed_) return;
  tGroupManagerClient().CloseWindow(id_);
  closed_ = 1;
}

void tDialog::CloseLocked() {
  EnterLocked();
  Close();
  LeaveLocked();
}

// With useBase the derived Close is bypassed for this window only; the parents are closed through
// their own override. The walk stops at the first ancestor that is not of the dialog kind, such as
// a page, and leaves that one open.
void tDialog::CloseWithParents(bool useBase) {
  if (useBase) {
    tDialog::Close();
  } else {
    Close();
  }
  tDialogRef parent = parent_;
  while (parent && parent->id_.kind == kDialogWindowKind) {
    tDialog& p = *parent;
    p.EnterLocked();
    p.Close();
    p.LeaveLocked();
    // The reference to the next one is taken before this one's is dropped.
    parent = tDialogRef(p.parent_);
  }
  tMenuServerClient().CloseAllMenus();
}

// A page cannot be backed out of and clicks. An alarm window is not closed from here: its top
// alarm is acknowledged instead.
void tDialog::BackOut() {
  if (IsPage()) {
    PlayKeyClick();
  } else if (id_.kind == kAlarmWindowKind) {
    tAlarmsClient().AcknowledgeTop();
  } else {
    Close();
  }
}

// ---- focus ---------------------------------------------------------------------

void tDialog::MoveFocus(bool press, tFocusDirection direction) {
  // While a control is being edited the arrows belong to it and the focus stays put. Its handler
  // returns true when the key changed nothing, which gives the click.
  if (editing_) {
    tEditableControl* c = EditableAt(focusIndex_);
    // Without an editable control in focus the key means nothing, as it
    // means nothing to the base control.
    bool unchanged = press;
    if (c) {
      switch (direction) {
        case kFocusUp:
          unchanged = c->OnUp(press);
          break;
        case kFocusDown:
          unchanged = c->OnDown(press);
          break;
        case kFocusLeft:
          unchanged = c->OnLeft(press);
          break;
        case kFocusRight:
          unchanged = c->OnRight(press);
          break;
      }
    }
    if (unchanged) {
      PlayKeyClickOnce();
      return;
    }
    keyClicked_ = 0;
    // Only a press counts as a change; the release would otherwise report the same step twice.
    if (press) {
      OnControlChanged(focusIndex_);
      UpdateWindow();
    }
    return;
  }
  if (!press) {
    keyClicked_ = 0;
    return;
  }
  if (!focusTable_) {
    PlayKeyClickOnce();
    return;
  }
  const int16_t old = focusIndex_;
  int16_t current = old;
  // A walk through invisible controls can run in a circle, or lead out of
  // the table: it takes at most one step per control, and a walk that finds
  // no control to stop at leaves the focus where it was. Only a real move
  // clears the key-clicked flag, so that a held key the walk refuses clicks
  // once per press.
  for (int16_t steps = 0; steps < controlCount_; ++steps) {
    const int16_t next = Neighbour(current, direction);
    // The edge of the table is left to the hook for that direction. focusIndex_ has not been
    // touched yet, so the focus stays, even after invisible controls were passed.
    if (next == kNoNeighbour) {
      switch (direction) {
        case kFocusUp:
          OnNoUpNeighbour();
          break;
        case kFocusDown:
          OnNoDownNeighbour();
          break;
        case kFocusLeft:
          OnNoLeftNeighbour();
          break;
        case kFocusRight:
          OnNoRightNeighbour();
          break;
      }
      return;
    }
    tControl* target = ControlAt(next);
    if (next == current || !target) break;
    current = next;
    // The walk goes on from the invisible control's own row: with control 1 hidden, down from 0
    // reads row 0, gets 1, then reads row 1 and may reach 2.
    if (!target->IsVisible()) continue;
    keyClicked_ = 0;
    focusIndex_ = current;
    SetControlFocus(old, false);
    SetControlFocus(current, true);
    // A framed button still held down by ENT is let go as the focus leaves it, so the later
    // release of ENT does not set it off.
    if (tFocusControl* previous = FocusControlAt(old); previous && previous->IsFramed()) {
      previous->Press(false);
    }
    UpdateWindow();
    return;
  }
  focusIndex_ = old;
  PlayKeyClickOnce();
}

// ---- ENT and EXIT -----------------------------------------------------------------

bool tDialog::IsPushButtonPressed(tFocusControl* control) const {
  return control->GetKind() == kKindButton && static_cast<tButton*>(control)->IsPressed();
}

void tDialog::OnEnter(bool press) {
  if (IsPage()) {
    if (tPageKeyActions* actions = GetPageKeyActions()) actions->OnPageEnter(*this, press);
    return;
  }
  tFocusControl* c = FocusControlAt(focusIndex_);
  // Without a focus table, or with a disabled control or none in focus, ENT does nothing but click
  // on its release.
  if (!focusTable_ || !c || !c->IsEnabled()) {
    if (!press) PlayKeyClick();
    return;
  }
  // Entry controls are tested first, so one that also has a radio group is still edited rather
  // than pressed with its group.
  if (c->IsEntryControl()) {
    EnterEditable(static_cast<tEditableControl*>(c), press);
  } else if (c->RadioGroup() >= 0) {
    EnterRadioGroup(c, press);
  } else {
    EnterPushButton(c, press);
  }
}

void tDialog::EnterRadioGroup(tFocusControl* control, bool press) {
  const int16_t group = control->RadioGroup();
  for (int16_t i = 0; i < controlCount_; ++i) {
    tFocusControl* member = FocusControlAt(i);
    if (member && member->RadioGroup() == group) member->Press(press);
  }
  // The changes are reported in a second pass, after every member has been released, so a handler
  // that looks at the whole group sees its final state.
  if (!press) {
    for (int16_t i = 0; i < controlCount_; ++i) {
      tFocusControl* member = FocusControlAt(i);
      if (member && member->RadioGroup() == group) OnControlChanged(i);
    }
  }
  UpdateWindow();
}

void tDialog::EnterPushButton(tFocusControl* control, bool press) {
  if (!control->IsFramed()) {
    // Check boxes and the like act on the press and the release themselves.
    control->Press(press);
    if (!press) OnControlChanged(focusIndex_);
    UpdateWindow();
    return;
  }
  // A button acts on release, and only if it is still pressed; a release whose press went
  // elsewhere just passes through to the control.
  if (!press && IsPushButtonPressed(control)) {
    control->Press(false);
    control->SetFocus(false);
    // The button is shown without focus while its handler runs, and gets it back afterwards. The
    // handler must therefore leave the control object alive.
    OnButtonPressed(focusIndex_);
    control->SetFocus(true);
  } else {
    control->Press(press);
  }
  UpdateWindow();
}

void tDialog::EnterEditable(tEditableControl* control, bool press) {
  if (press) {
    UpdateWindow();
    return;
  }
  // When a list is being edited, ENT picks the item and stops here, before the editing state could
  // be toggled.
  if (editing_ && control->ChooseOnEnter()) {
    OnListItemChosen(focusIndex_);
    UpdateWindow();
    return;
  }
  if (!control->HasEditingMode()) {
    PlayKeyClick();
    UpdateWindow();
    return;
  }
  if (control->OnEnter()) {
    // The control took ENT itself (a tree list opening a branch).
    control->Press(false);
    UpdateWindow();
    return;
  }
  control->SetEditing(!editing_);
  // The control may refuse the switch. Starting with editing_ 0, a control that still answers
  // false after SetEditing(true) leaves both equal, and the key clicks instead of changing mode.
  if (control->IsEditing() == (editing_ != 0)) {
    PlayKeyClick();
    UpdateWindow();
    return;
  }
  editing_ = control->IsEditing() ? 1 : 0;
  if (editing_) {
    UpdateWindow();
    return;
  }
  FinishEditing();
  UpdateWindow();
}

// Both callers have already cleared editing_. The change is reported before BackOut, so the
// handler still runs on an open window.
void tDialog::FinishEditing() {
  OnControlChanged(focusIndex_);
  // A one-field dialog has done its job once its edit is finished.
  if (singleFocusable_) {
    BackOut();
  } else {
    RequestFullRedraw();
  }
}

void tDialog::OnExit(bool press) {
  if (press) return;
  if (focusTable_ && editing_) {
    editing_ = 0;
    // The edited value stays: EXIT ends the edit, it does not cancel it.
    if (tEditableControl* c = EditableAt(focusIndex_)) c->SetEditing(false);
    FinishEditing();
    return;
  }
  BackOut();
}

// ---- the other keys ------------------------------------------------------------

void tDialog::OnPageKey(bool press, const tWindowId& window) {
  if (press) return;
  if (IsPage()) {
    tGroupManagerClient().OpenWindow(window);
  } else {
    PlayKeyClick();
  }
}

void tDialog::OnPagesKey(bool press) {
  OnPageKey(press, kPagesWindowId);
}

void tDialog::OnExtraKey(bool press) {
  // The page manager builds nothing for this window: nothing opens.
  OnPageKey(press, kUnbuiltExtraWindowId);
}

void tDialog::OpenMenuFromPage(bool press, int32_t menu) {
  if (press) return;
  const bool pagesWindow = id_ == kPagesWindowId;
  if (!IsPage() && !pagesWindow) {
    PlayKeyClick();
    return;
  }
  // The pages window gives way to the menu opened from it, while a page stays open beneath its
  // menu.
  if (pagesWindow) tGroupManagerClient().CloseWindow(kPagesWindowId);
  PushMenu(menu);
}

void tDialog::OnMenuKey(bool press) {
  OpenMenuFromPage(press, kPageMenu);
}

void tDialog::OnWaypointKey(bool press) {
  OpenMenuFromPage(press, kFindMenuWithoutFirstEntry);
}

void tDialog::ZoomKey(bool press) {
  // The base window has no zoom: a held key clicks once, and its release readies the next click.
  if (press) {
    PlayKeyClickOnce();
  } else {
    keyClicked_ = 0;
  }
}

void tDialog::OnZoomInKey(bool press) {
  ZoomKey(press);
}

void tDialog::OnZoomOutKey(bool press) {
  ZoomKey(press);
}

void tDialog::OnZoomChord(bool press) {
  if (tPageKeyActions* actions = GetPageKeyActions()) actions->OnZoomChord(*this, press);
}

// ---- drawing -------------------------------------------------------------------

void tDialog::Paint() {
  DrawFrameAndTitle(true, -1);
  DrawControls();
}

// Notices and resize markers are drawn after Paint so that they lie on top of the page's own
// drawing.
void tDialog::Redraw() {
  Paint();
  tPageKeyActions* actions = GetPageKeyActions();
  if (!actions) return;
  if (saveWaypointNotice_ || saveIconNotice_) actions->DrawSaveNotice(*this);
  if (IsResizeMode() && IsPage()) actions->DrawResizeMarkers(*this);
}

void tDialog::DrawFrameAndTitle(bool flat, int16_t bottom) {
  tCanvas* canvas = canvas_.Get();
  if (!canvas) return;
  const int x = x_, y = y_, right = right_;
  // A bottom above the window's top stands for the full height: the -1 from Paint selects bottom_
  // for a window at y 0 or lower on the screen.
  const int b = bottom < y_ ? bottom_ : bottom;
  if (flat) {
    canvas->DrawRect(x, y, right, b, kFlatFrameStyle);
  } else {
    canvas->DrawRect(x, y, right, b, kRaisedFrameStyle);
    canvas->SetColor(0, kRaisedFrameColour);
    canvas->DrawRect(x + 2, y + 2, right - 2, b - 2, kInnerFrameStyle);
  }
  if (!title_.IsEmpty()) {
    int fill = kTitleFillActive, flags = kTitleTextActive;
    if (inverseTitle_) {
      if (!blinkPhase_) {
        fill = kTitleFillSelectOff;
        flags = kTitleTextSelectOff;
      }
    } else if (!fullRedraw_ && focusable_) {
      fill = kTitleFillInactive;
      flags = kTitleTextInactive;
    }
    // The vertical title uses a strip at the left edge, x + 3 to x + 14, with its text starting
    // near the bottom and turned by 90 degrees.
    if (verticalTitle_) {
      canvas->SelectFont(titleFont_);
      canvas->SetClipRect(x + 3, y + 3, x + 14, b - 3);
      canvas->DrawRect(x + 3, y + 3, x + 14, b - 3, fill);
      canvas->DrawText(x + 8, b - 5, title_, flags | kVerticalTitlePlacement, kVerticalTitleAngle);
    } else {
      if (!flat) canvas->DrawRect(x + 2, y + 2, right - 2, y + 15, kInnerFrameStyle);
      canvas->SelectFont(titleFont_);
      // The clip keeps a long title inside its bar, 12 pixels high from y + 3 to y + 14.
      canvas->SetClipRect(x + 3, y + 3, right - 3, y + 14);
      canvas->DrawRect(x + 3, y + 3, right - 3, y + 14, fill);
      canvas->DrawText(x + 4, y + 8, title_, flags | kTextCentreAcross, 0);
    }
    // Controls drawn next expect the control font, so a different title font is undone here.
    if (titleFont_ != kControlFont) canvas->SelectFont(kControlFont);
  }
  // Undoes the narrow title clip and leaves the whole frame area open to whatever the caller draws
  // next.
  canvas->SetClipRect(x, y, right, b);
}

void tDialog::DrawControls() {
  tCanvas* canvas = canvas_.Get();
  if (!canvas) return;
  auto draw = [&](tControl* c) {
    if (!c) return;
    // Each control starts from the window's state and leaves it as it was.
    tCanvasStateSaver saver(*canvas);
    const tRect r = c->GetRect();
    canvas->SetClipRect(r.x1, r.y1, r.x2, r.y2);
    c->Draw(fullRedraw_ != 0);
  };
  // The focused control is held back and drawn last, so where it overlaps its neighbours it lies
  // above them.
  for (int16_t i = 0; i < controlCount_; ++i) {
    if (i != focusIndex_) draw(ControlAt(i));
  }
  draw(ControlAt(focusIndex_));
  if (showHelp_) {
    // The clip to the control's rectangle has been undone by now, so help may reach beyond the
    // control and covers the others.
    if (tFocusControl* c = FocusControlAt(focusIndex_)) {
      tCanvasStateSaver saver(*canvas);
      c->DrawHelp();
    }
  }
}

// ---- requests --------------------------------------------------------------------

void tDialog::RequestFullRedraw() {
  // Names no window, whereas UpdateWindow passes this window's registration to have just that one
  // updated.
  tGroupManagerClient().RequestUpdate(kUpdateAtOnce);
}

void tDialog::UpdateWindow() {
  tGroupManagerClient().UpdateWindow(registration_, kUpdateAtOnce);
}

void tDialog::PlayKeyClick() {
  tGroupManagerClient().PlayKeyClick();
}

void tDialog::PlayKeyClickOnce() {
  // The flag stays set until a release or a successful step clears it, so key repeat does not
  // produce a row of clicks.
  if (keyClicked_) return;
  PlayKeyClick();
  keyClicked_ = 1;
}

void tDialog::PushMenu(int32_t menu) {
  tMenuServerClient().PushMenu(menu);
}

// ---- system events and answers --------------------------------------------------

bool tDialog::WantsSystemEvent(int32_t type) const {
  for (int16_t i = 0; i < eventTypeCount_; ++i) {
    if (eventTypes_[i] == type) return true;
  }
  return false;
}

void tDialog::DeliverSystemEvent(int32_t type) {
  EnterLocked();
  // Tested under the lock, since Deactivate may have run between the sending of the event and this
  // point.
  if (registeredForEvents_) {
    // The hold timer is used up here only while a waypoint notice is pending; otherwise it reaches
    // OnSystemEvent like the other types.
    if (type == kSystemEventHoldTimer && saveWaypointNotice_) {
      // ENT held long enough on a page: the press now saves an icon.
      saveWaypointNotice_ = 0;
      saveIconNotice_ = 1;
      UpdateWindow();
    } else {
      OnSystemEvent(type);
    }
  }
  LeaveLocked();
}

void tDialog::OnMessageBoxResult(int16_t result) {
  EnterLocked();
  // A page's answers go to the shared page actions unless childResults_ says the page handles them
  // itself.
  if (!IsPage() || childResults_) {
    OnChildResult(result);
  } else if (tPageKeyActions* actions = GetPageKeyActions()) {
    actions->OnPageMessageBoxResult(*this, result);
  }
  LeaveLocked();
}

// ---- go-to -----------------------------------------------------------------------

void tDialog::GoToWaypoint(int16_t slot) {
  targetWaypoint_ = slot;
  // GoToTarget looks at the map item first, so one left from an earlier call would win over the
  // waypoint.
  targetMapItem_ = tHandle();
  GoToTarget();
}

void tDialog::GoToPosition(const tMercatorPos& position, const tString& name) {
  // The value -1 means no waypoint and makes GoToTarget fall through to the position, so -1 is not
  // usable as a slot.
  targetWaypoint_ = -1;
  targetMapItem_ = tHandle();
  targetPosition_ = position;
  targetName_ = name;
  GoToTarget();
}

void tDialog::GoToMapItem(const tHandle& item) {
  targetWaypoint_ = -1;
  targetMapItem_ = item;
  GoToTarget();
}

void tDialog::GoToTarget() {
  tNavigationTargetPort* navigation = GetNavigationTargetPort();
  // Without a navigation port the target fields stay set but nothing is started.
  if (!navigation) return;
  if (targetMapItem_) {
    navigation->GoToMapItem(targetMapItem_);
  } else if (targetWaypoint_ == -1) {
    navigation->GoToPosition(MercatorToGeo(targetPosition_), targetName_);
  } else {
    navigation->GoToWaypoint(targetWaypoint_);
  }
}

}  // namespace ui::framework
