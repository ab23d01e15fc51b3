#pragma once
// tDialog: the base of every window of the unit (pages, dialogs, the menu
// and pages windows, menu entries, message boxes, alarm windows).
//
// A window is a shared heap object: the compositor holds it through handles
// (its last handle going runs Deactivate), a child holds its parent by a
// shared reference, and the last reference destroys it. The page manager's
// factory makes root windows; a dialog opened from another window uses the
// child constructor, which registers the new window with the page manager
// and asks the compositor to stack it.
//
// Every event reaches the window as a code through HandleEvent, run under
// the window's lock (the page manager's drawing lock, recursive for its
// owner): 0 opened; 1..28 press (odd) and release pairs of UP, DOWN, LEFT,
// RIGHT, ENT, EXIT, WAYPOINT, PAGES, MENU, a pair no key sends, ZIN, ZOUT,
// the zoom chord and POWER; 41..48 the redraw variants; 49 hidden; 50 became
// the active page; 51 settings changed. Other codes change nothing.
//
// The base owns the controls a template built (dialog_template.h) and their
// focus table: the arrows move the focus along the table, skipping invisible
// controls; ENT and EXIT work the focused control's editing mode, buttons,
// check boxes and radio groups, and report back through OnControlChanged,
// OnButtonPressed and OnListItemChosen. A key that does nothing clicks; a
// held key that keeps being refused clicks once per press.
//
// Requests to the compositor and the MenuServer are one-way, made through a
// client built on the spot; their failures are not reported to the window.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/mutex.h"
#include "kernel/position.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "kernel/system_events.h"
#include "ui/controls/control.h"
#include "ui/controls/focus_control.h"
#include "ui/framework/layer.h"
#include "ui/framework/window_id.h"
#include "ui/framework/window_ports.h"

namespace ui::framework {

struct tDialogItem;
struct tWindowArgs;
class tDialog;

using tControlRef = tShared<tControl>;
// Destroys the window through its virtual destructor.
void ReleaseDialog(void* window);
using tDialogRef = tShared<tDialog, &ReleaseDialog>;

// Event codes of HandleEvent.
enum : int32_t {
  kEventOpen = 0,
  kEventUpPress = 1,
  kEventUpRelease = 2,
  kEventDownPress = 3,
  kEventDownRelease = 4,
  kEventLeftPress = 5,
  kEventLeftRelease = 6,
  kEventRightPress = 7,
  kEventRightRelease = 8,
  kEventEnterPress = 9,
  kEventEnterRelease = 10,
  kEventExitPress = 11,
  kEventExitRelease = 12,
  kEventWaypointPress = 13,
  kEventWaypointRelease = 14,
  kEventPagesPress = 15,
  kEventPagesRelease = 16,
  kEventMenuPress = 17,
  kEventMenuRelease = 18,
  kEventExtraPress = 19,
  kEventExtraRelease = 20,
  kEventZoomInPress = 21,
  kEventZoomInRelease = 22,
  kEventZoomOutPress = 23,
  kEventZoomOutRelease = 24,
  kEventZoomChordPress = 25,
  kEventZoomChordRelease = 26,
  kEventPowerPress = 27,
  kEventPowerRelease = 28,
  kEventRedrawInactive = 41,     // a layout window that is not the active one
  kEventRedraw = 42,
  kEventRedrawOnly = 43,         // the only thing to draw
  kEventRedrawNotOnTop = 44,
  kEventRedrawHelpAll = 45,      // popup help, everything redrawn
  kEventRedrawHelp = 46,         // popup help
  kEventRedrawSelectOn = 47,     // window-select, blink on
  kEventRedrawSelectOff = 48,    // window-select, blink off
  kEventHidden = 49,             // an opaque stacked window hides it
  kEventActivated = 50,          // became the active layout window
  kEventSettingsChanged = 51,
};

// Focus directions, the columns of the focus table.
enum tFocusDirection : int32_t { kFocusUp = 0, kFocusDown = 1, kFocusLeft = 2, kFocusRight = 3 };
inline constexpr int16_t kNoNeighbour = -1;

// The title font after construction, and the controls' font the title's
// drawing leaves selected.
inline constexpr int32_t kDefaultTitleFont = 9;
// Window ids the base opens on its own.
inline constexpr tWindowId kUnbuiltExtraWindowId{kDialogWindowKind, 1010};
inline constexpr tWindowId kCustomizePageMenuEntry{kMenuEntryWindowKind, 2081};
inline constexpr int16_t kCustomizePageMenuOrder = 99;
inline constexpr int32_t kAviationModelFamily = 4;
inline constexpr int32_t kArrowRepeatMs = 200;

class tDialog : public tEventWindow {
 public:
  // The page manager's factory: every value given.
  tDialog(const tWindowId& id, int16_t x, int16_t y, int16_t width, int16_t height, bool centred,
          tMailAddress owner, tMutex* lock, const tCanvasRef& canvas, tPageManagerPort* pageManager,
          int32_t language);
  // The page manager's factory: the window where the arguments place it.
  explicit tDialog(const tWindowArgs& args);
  // The page manager's factory: a window of its own size, at the top left or
  // centred on the canvas.
  tDialog(const tWindowArgs& args, int16_t width, int16_t height, bool centred = false);
  // A window opened from parent: its owner, language, page manager, canvas
  // and lock are the parent's, and the parent is held until this window is
  // destroyed. The window registers itself and, registered, asks the
  // compositor to stack it. Build it with new: the registration takes a
  // reference on it.
  tDialog(const tDialogRef& parent, const tWindowId& id, int16_t x, int16_t y, int16_t width,
          int16_t height, bool centred);
  // Leaves the event registry when still in it (a safety net: Deactivate
  // normally did), then drops the go-to target, the event buffer, the
  // title, the canvas and the parent.
  ~tDialog() override;

  // ---- the operations every window may replace ----------------------------
  // The compositor dropped its last handle: under the lock, leave the event
  // registry, then OnHide.
  virtual void Deactivate();
  // Asks the compositor once to close this window.
  virtual void Close();
  virtual void OnChildResult(int16_t result) {}
  virtual void OnUp(bool press) { MoveFocus(press, kFocusUp); }
  virtual void OnDown(bool press) { MoveFocus(press, kFocusDown); }
  virtual void OnLeft(bool press) { MoveFocus(press, kFocusLeft); }
  virtual void OnRight(bool press) { MoveFocus(press, kFocusRight); }
  virtual void OnEnter(bool press);
  virtual void OnExit(bool press);
  virtual void OnPagesKey(bool press);
  virtual void OnMenuKey(bool press);
  virtual void OnZoomInKey(bool press);
  virtual void OnZoomOutKey(bool press);
  virtual void OnZoomChord(bool press);
  virtual void OnWaypointKey(bool press);
  virtual void OnExtraKey(bool press);
  virtual void OnPowerKey(bool press) {}
  virtual void OnActivate() {}
  virtual void OnUpdate() {}
  // With a focus table: the compositor repeats the four arrows every 200 ms.
  virtual void SetupKeyRepeat();
  virtual void OnControlChanged(int16_t index) {}
  virtual void OnButtonPressed(int16_t index) {}
  virtual void OnListItemChosen(int16_t index) {}
  // Subclasses build their controls here (SetControls, BuildFromTemplate).
  virtual void Create() {}
  // Subclasses set ranges, values and the focus here.
  virtual void Init() {}
  virtual void Refresh() { OnUpdate(); }
  virtual void OnHide() {}
  // A flat frame over the whole window, the title, then the controls.
  virtual void Paint();
  // Paint, then what pages draw over it.
  virtual void Redraw();
  virtual void OnSystemEvent(int32_t type) {}
  // Work the window posted to the WindowCalculation task
  // (window_calculation.h), run in that task; the window locks what it
  // shares with its own event handling.
  virtual void Calculate() {}
  virtual void OnNoLeftNeighbour() { PlayKeyClickOnce(); }
  virtual void OnNoRightNeighbour() { PlayKeyClickOnce(); }
  virtual void OnNoUpNeighbour() { PlayKeyClickOnce(); }
  virtual void OnNoDownNeighbour() { PlayKeyClickOnce(); }

  // ---- tEventWindow ---------------------------------------------------------
  bool WantsSystemEvent(int32_t type) const override;
  // Under the lock, and only while registered: the hold timer turns a
  // page's save-waypoint notice into the save-icon notice; everything else
  // goes to OnSystemEvent.
  void DeliverSystemEvent(int32_t type) override;
  tMailAddress WindowSystemAddress() const override { return registration_.owner; }
  void OnLastHandle() override { Deactivate(); }

  // ---- operations -----------------------------------------------------------
  // Dispatches one event under the lock; the two arguments are not read.
  void HandleEvent(int32_t event, int32_t arg1 = 0, int32_t arg2 = 0);
  // Event 0: Create, Init, focus and editing of a one-control dialog, key
  // repeat, the event registry, Refresh.
  void Open();
  void CloseLocked();
  // Closes this window (the base Close when useBase), then every parent of
  // window kind 1 in turn under its own lock, then all menus.
  void CloseWithParents(bool useBase);
  // A page clicks, an alarm window acknowledges the shown alarm, any other
  // window closes.
  void BackOut();
  // The arrows' default: in editing mode the focused control's arrow
  // operation, else a walk along the focus table.
  void MoveFocus(bool press, tFocusDirection direction);
  void SetFocusNeighbours(int16_t index, int16_t up, int16_t down, int16_t left, int16_t right);
  void SetTitleFont(int32_t font) { titleFont_ = font; }
  // The frame (flat, or raised with an inner border) down to bottom (a
  // value above the window's top; else the window's bottom), the title
  // bar, and the clip left on the frame for the caller's drawing.
  void DrawFrameAndTitle(bool flat, int16_t bottom = -1);
  // Every control but the focused one, then the focused one, each clipped
  // to its rectangle; then the focused control's help when help is shown.
  void DrawControls();
  void RequestFullRedraw();
  void UpdateWindow();
  void PlayKeyClick();
  void PlayKeyClickOnce();
  void PushMenu(int32_t menu);
  // A message box's answer (its button number, 0 on time-out), under the
  // lock.
  void OnMessageBoxResult(int16_t result);
  void GoToWaypoint(int16_t slot);
  void GoToPosition(const tMercatorPos& position, const tString& name);
  void GoToMapItem(const tHandle& item);
  void GoToTarget();

  // Builds one control per item of the template into the control array
  // (see dialog_template.h).
  void BuildFromTemplate(const tDialogItem* items);

  // ---- what subclasses and the framework set --------------------------------
  // Points the window at its control array and focus table of count rows
  // (kept by the subclass for the window's life).
  void SetControls(tControlRef* controls, int16_t (*focusTable)[4], int16_t count);
  // The system event types the window listens to (kept by the caller).
  void SetEventTypes(const int32_t* types, int16_t count);
  // Written by the page manager's registration.
  void SetRegistration(const tWindowKey& key) { registration_ = key; }
  void SetFocusIndex(int16_t index) { focusIndex_ = index; }
  void SetTitle(const tString& title) { title_ = title; }
  void SetVerticalTitle(bool on) { verticalTitle_ = on ? 1 : 0; }
  void SetFocusable(bool on) { focusable_ = on ? 1 : 0; }
  void SetConfigurable(bool on) { configurable_ = on ? 1 : 0; }
  void SetRegistrable(bool on) { registrable_ = on ? 1 : 0; }
  void SetOwnerMailbox(bool on) { ownerMailbox_ = on ? 1 : 0; }
  void SetChildResults(bool on) { childResults_ = on ? 1 : 0; }
  void SetSaveWaypointNotice(bool on) { saveWaypointNotice_ = on ? 1 : 0; }
  void SetSaveIconNotice(bool on) { saveIconNotice_ = on ? 1 : 0; }
  void SetIconPosition(const tMercatorPos& position) { iconPosition_ = position; }
  void SetEditing(bool on) { editing_ = on ? 1 : 0; }

  // ---- reading ---------------------------------------------------------------
  const tWindowId& Id() const { return id_; }
  tMailAddress Owner() const { return owner_; }
  int32_t Language() const { return language_; }
  const tWindowKey& Registration() const { return registration_; }
  tPageManagerPort* PageManager() const { return pageManager_; }
  tMutex* Lock() const { return lock_; }
  const tCanvasRef& CanvasRef() const { return canvas_; }
  tCanvas* Canvas() const { return canvas_.Get(); }
  const tDialogRef& Parent() const { return parent_; }
  bool IsPage() const { return id_.kind == kPageWindowKind; }
  bool IsFocusable() const { return focusable_ != 0; }
  bool IsConfigurable() const { return configurable_ != 0; }
  bool IsOpaque() const { return opaque_ != 0; }
  bool IsRegistrable() const { return registrable_ != 0; }
  bool HasOwnerMailbox() const { return ownerMailbox_ != 0; }
  bool IsRegisteredForEvents() const { return registeredForEvents_ != 0; }
  bool IsClosed() const { return closed_ != 0; }
  bool IsHidden() const { return hidden_ != 0; }
  bool IsEditing() const { return editing_ != 0; }
  bool IsSingleFocusable() const { return singleFocusable_ != 0; }
  bool IsWithinRedraw() const { return withinRedraw_ != 0; }
  bool IsFullRedraw() const { return fullRedraw_ != 0; }
  bool IsRedrawRequested() const { return redrawRequested_ != 0; }
  bool IsShowingHelp() const { return showHelp_ != 0; }
  bool IsInverseTitle() const { return inverseTitle_ != 0; }
  bool BlinkPhase() const { return blinkPhase_ != 0; }
  bool KeyClicked() const { return keyClicked_ != 0; }
  bool HasSaveWaypointNotice() const { return saveWaypointNotice_ != 0; }
  bool HasSaveIconNotice() const { return saveIconNotice_ != 0; }
  const tMercatorPos& IconPosition() const { return iconPosition_; }
  int16_t X() const { return x_; }
  int16_t Y() const { return y_; }
  int16_t Width() const { return width_; }
  int16_t Height() const { return height_; }
  int16_t Right() const { return right_; }
  int16_t Bottom() const { return bottom_; }
  int16_t CanvasWidth() const { return canvasWidth_; }
  int16_t CanvasHeight() const { return canvasHeight_; }
  const tString& Title() const { return title_; }
  bool HasVerticalTitle() const { return verticalTitle_ != 0; }
  int32_t TitleFont() const { return titleFont_; }
  int16_t ControlCount() const { return controlCount_; }
  int16_t FocusIndex() const { return focusIndex_; }
  bool HasFocusTable() const { return focusTable_ != nullptr; }
  // Null for an index outside the array or an empty slot.
  tControl* ControlAt(int16_t index) const;
  // The control in the slot as its class; null for an index outside the
  // array, an empty slot or a control of another class.
  template <class tKind>
  tKind* ControlAs(int16_t index) const {
    return dynamic_cast<tKind*>(ControlAt(index));
  }
  int16_t Neighbour(int16_t index, tFocusDirection direction) const;
  int16_t EventTypeCount() const { return eventTypeCount_; }
  int32_t EventTypeAt(int16_t i) const { return eventTypes_[i]; }
  // The go-to target the last go-to operation stored.
  int16_t TargetWaypoint() const { return targetWaypoint_; }
  const tMercatorPos& TargetPosition() const { return targetPosition_; }
  const tString& TargetName() const { return targetName_; }
  const tHandle& TargetMapItem() const { return targetMapItem_; }

 protected:
  // Moves and sizes the window (the alarm window sizes itself to its text).
  void SetWindowRect(int16_t x, int16_t y, int16_t width, int16_t height);
  // A window that will report nothing lets its parent go early.
  void DropParent() { parent_.Reset(); }
  // Asks the compositor to repeat the four arrows for this window every
  // 200 ms while one is held.
  void RepeatArrowKeys();
  // Menu entries: a key press they handled themselves, and a row built
  // outside a redraw.
  void ClearKeyClicked() { keyClicked_ = 0; }
  void ClearFullRedraw() { fullRedraw_ = 0; }

 private:
  // The end of both constructors.
  void ResetWindow();
  void Register();
  void Dispatch(int32_t event);
  // Events 41..48: the flags of the variant, then Redraw.
  void RedrawVariant(int32_t event);
  void ArrowInResizeMode(bool press, int16_t step, bool horizontal);
  // The page opens the window, any other window clicks.
  void OnPageKey(bool press, const tWindowId& window);
  // MENU and WAYPOINT: on a page or the pages window, the menu.
  void OpenMenuFromPage(bool press, int32_t menu);
  // The zoom keys' default: a click once per press.
  void ZoomKey(bool press);
  void AppendHoldTimerType();
  void LeaveEventRegistry();
  void EnterLocked(tSourcePlace where = tSourcePlace());
  void LeaveLocked();

  tFocusControl* FocusControlAt(int16_t index) const;
  tEditableControl* EditableAt(int16_t index) const;
  bool IsPushButtonPressed(tFocusControl* control) const;
  void EnterRadioGroup(tFocusControl* control, bool press);
  void EnterPushButton(tFocusControl* control, bool press);
  void EnterEditable(tEditableControl* control, bool press);
  // Editing ended on the focused control: report it, then close a one-field
  // dialog or redraw the whole screen.
  void FinishEditing();
  void SetControlFocus(int16_t index, bool on);

  tWindowId id_;
  tMailAddress owner_;
  uint8_t focusable_ = 0;
  uint8_t configurable_ = 0;
  uint8_t opaque_ = 0;
  uint8_t ownerMailbox_ = 0;
  int16_t eventTypeCount_ = 0;
  const int32_t* eventTypes_ = nullptr;
  tDialogRef parent_;
  int32_t language_ = 0;
  tWindowKey registration_;
  int32_t titleFont_ = kDefaultTitleFont;
  uint8_t registrable_ = 1;
  tPageManagerPort* pageManager_ = nullptr;
  tCanvasRef canvas_;
  tMutex* lock_ = nullptr;
  tControlRef* controls_ = nullptr;
  int16_t (*focusTable_)[4] = nullptr;
  int16_t focusIndex_ = 0;
  int16_t controlCount_ = 0;
  uint8_t editing_ = 0;
  uint8_t withinRedraw_ = 0;
  uint8_t fullRedraw_ = 0;
  uint8_t redrawRequested_ = 0;
  uint8_t showHelp_ = 0;
  uint8_t inverseTitle_ = 0;
  uint8_t blinkPhase_ = 0;
  int16_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  int16_t right_ = 0, bottom_ = 0;
  int16_t canvasWidth_ = 0, canvasHeight_ = 0;
  uint8_t centred_ = 0;
  tString title_;
  uint8_t verticalTitle_ = 0;
  uint8_t keyClicked_ = 0;
  uint8_t registeredForEvents_ = 0;
  uint8_t closed_ = 0;
  uint8_t hidden_ = 0;
  uint8_t childResults_ = 0;
  uint8_t singleFocusable_ = 0;
  uint8_t saveWaypointNotice_ = 0;
  uint8_t saveIconNotice_ = 0;
  tMercatorPos iconPosition_;
  tShared<int32_t> eventBuffer_;
  int16_t targetWaypoint_ = -1;
  tMercatorPos targetPosition_;
  tString targetName_;
  tHandle targetMapItem_;
};

// The control array and focus table of a window with N controls, to be
// placed in the subclass and handed over with Bind (in Create). Every focus
// link starts as "none".
template <int N>
struct tDialogControls {
  tControlRef controls[N];
  int16_t focusTable[N][4];

  tDialogControls() {
    for (auto& row : focusTable)
      for (int16_t& link : row) link = kNoNeighbour;
  }
  void Bind(tDialog& dialog) { dialog.SetControls(controls, focusTable, N); }
};

}  // namespace ui::framework
