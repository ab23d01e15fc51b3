#pragma once
// A small dialog for driving controls in tests. It owns its controls, a
// neighbour table and the focus, and turns key presses and releases into the
// calls a dialog makes on its controls: outside editing mode the arrows move
// the focus; ENT goes to the focused control (entering and leaving editing
// mode, pressing buttons, toggling boxes); EXIT leaves editing mode keeping
// the edit. What the dialog would do in return (key click, change and press
// reports, redraw, close) is recorded in a log for the tests to compare.
//
// The controls' tests cannot stand on the window framework, which is built
// above them; the window base's own contract with the controls is tested
// with the real tDialog in tests/ui/framework.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/controls/buttons.h"
#include "ui/controls/control.h"
#include "ui/controls/focus_control.h"

namespace ui::controls {

enum class tHarnessKey { kUp, kDown, kLeft, kRight, kEnter, kExit };

class tTestDialog {
 public:
  static constexpr int kNone = -1;

  explicit tTestDialog(tCanvasRef canvas = tCanvasRef()) : canvas_(std::move(canvas)) {}

  const tCanvasRef& Canvas() const { return canvas_; }

  // Takes the control; neighbours up, down, left, right (kNone: none).
  template <class T>
  T* Add(T* control, int up = kNone, int down = kNone, int left = kNone, int right = kNone) {
    controls_.emplace_back(control);
    neighbours_.push_back({up, down, left, right});
    if (focus_ < 0 && control->IsFocusable()) SetFocus(Count() - 1);
    return control;
  }
  void SetNeighbours(int index, int up, int down, int left, int right) {
    neighbours_[index] = {up, down, left, right};
  }
  int Count() const { return static_cast<int>(controls_.size()); }
  tControl* At(int index) const { return controls_[index].get(); }
  int Focus() const { return focus_; }
  void SetFocus(int index) {
    if (auto* old = FocusAt(focus_)) old->SetFocus(false);
    focus_ = index;
    if (auto* now = FocusAt(focus_)) now->SetFocus(true);
  }
  bool Editing() const { return editing_; }
  void SetActive(bool active) { active_ = active; }
  void SetShowHelp(bool show) { showHelp_ = show; }

  // One event of the key.
  void Key(tHarnessKey key, bool pressed) {
    switch (key) {
      case tHarnessKey::kUp:
      case tHarnessKey::kDown:
      case tHarnessKey::kLeft:
      case tHarnessKey::kRight:
        Arrow(key, pressed);
        break;
      case tHarnessKey::kEnter:
        Enter(pressed);
        break;
      case tHarnessKey::kExit:
        Exit(pressed);
        break;
    }
  }
  // Press and release.
  void Tap(tHarnessKey key) {
    Key(key, true);
    Key(key, false);
  }

  // What the dialog did, in order: "click", "changed N", "button N",
  // "chosen N", "redraw", "close".
  std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }

  // Unfocused controls first, the focused one last, each clipped to its own
  // rectangle; then the focused control's help when help is shown.
  void Draw() {
    for (int i = 0; i < Count(); ++i) {
      if (i != focus_) DrawOne(i);
    }
    if (focus_ >= 0) DrawOne(focus_);
    if (showHelp_ && FocusAt(focus_)) FocusAt(focus_)->DrawHelp();
  }

 private:
  struct tNeighbours {
    int up, down, left, right;
  };

  tFocusControl* FocusAt(int index) const {
    if (index < 0 || index >= Count() || !controls_[index]->IsFocusable()) return nullptr;
    return static_cast<tFocusControl*>(controls_[index].get());
  }
  tEditableControl* EditableAt(int index) const {
    if (index < 0 || index >= Count() || !controls_[index]->IsEntryControl()) return nullptr;
    return static_cast<tEditableControl*>(controls_[index].get());
  }
  void Note(const std::string& what, int index = -1) {
    log_.push_back(index < 0 ? what : what + " " + std::to_string(index));
  }

  void DrawOne(int index) {
    tControl* c = At(index);
    tRect r = c->GetRect();
    if (tCanvas* canvas = c->Canvas()) canvas->SetClipRect(r.x1, r.y1, r.x2, r.y2);
    c->Draw(active_);
  }

  int Neighbour(int index, tHarnessKey key) const {
    const tNeighbours& n = neighbours_[index];
    switch (key) {
      case tHarnessKey::kUp:
        return n.up;
      case tHarnessKey::kDown:
        return n.down;
      case tHarnessKey::kLeft:
        return n.left;
      default:
        return n.right;
    }
  }

  void Arrow(tHarnessKey key, bool pressed) {
    if (editing_) {
      tEditableControl* c = EditableAt(focus_);
      if (!c) return;
      bool unchanged = false;
      switch (key) {
        case tHarnessKey::kDown:
          unchanged = c->OnDown(pressed);
          break;
        case tHarnessKey::kUp:
          unchanged = c->OnUp(pressed);
          break;
        case tHarnessKey::kLeft:
          unchanged = c->OnLeft(pressed);
          break;
        default:
          unchanged = c->OnRight(pressed);
          break;
      }
      if (!pressed) return;
      if (unchanged) {
        Note("click");
      } else {
        Note("changed", focus_);
        Note("redraw");
      }
      return;
    }
    if (!pressed || focus_ < 0) return;
    // Invisible controls are passed over in the same direction; the walk
    // stops at a loop of invisible ones.
    int next = Neighbour(focus_, key);
    for (int steps = 0; next >= 0 && !At(next)->IsVisible() && steps < Count(); ++steps) {
      next = Neighbour(next, key);
    }
    if (next < 0 || !At(next)->IsVisible()) {
      Note("click");
      return;
    }
    tFocusControl* old = FocusAt(focus_);
    SetFocus(next);
    if (old && old->IsFramed()) old->Press(false);
    Note("redraw");
  }

  void Enter(bool pressed) {
    tFocusControl* c = FocusAt(focus_);
    if (!c || !c->IsEnabled()) return;
    if (tEditableControl* e = EditableAt(focus_)) {
      if (pressed) return;
      if (editing_ && e->ChooseOnEnter()) {
        Note("chosen", focus_);
      } else if (!e->HasEditingMode()) {
        Note("click");
      } else if (e->OnEnter()) {
        e->Press(false);
        Note("redraw");
      } else {
        e->SetEditing(!editing_);
        const bool was = editing_;
        editing_ = e->IsEditing();
        if (was && !editing_) Note("changed", focus_);
        Note("redraw");
      }
      return;
    }
    if (c->RadioGroup() >= 0) {
      std::vector<int> members;
      for (int i = 0; i < Count(); ++i) {
        tFocusControl* m = FocusAt(i);
        if (m && m->RadioGroup() == c->RadioGroup()) members.push_back(i);
      }
      for (int i : members) FocusAt(i)->Press(pressed);
      if (!pressed) {
        for (int i : members) Note("changed", i);
      }
      return;
    }
    if (c->IsFramed()) {
      auto* button = c;
      if (!pressed && IsPressed(button)) {
        button->Press(false);
        button->SetFocus(false);
        Note("button", focus_);
        button->SetFocus(true);
      } else {
        button->Press(pressed);
      }
      return;
    }
    c->Press(pressed);
    if (!pressed) Note("changed", focus_);
  }

  void Exit(bool pressed) {
    if (pressed) return;
    if (editing_) {
      editing_ = false;
      if (tEditableControl* e = EditableAt(focus_)) e->SetEditing(false);
      Note("changed", focus_);
      Note("redraw");
      return;
    }
    Note("close");
  }

  // Framed controls are buttons; the pressed state is theirs.
  static bool IsPressed(tFocusControl* c) {
    return c->GetKind() == kKindButton && static_cast<tButton*>(c)->IsPressed();
  }

  tCanvasRef canvas_;
  std::vector<std::unique_ptr<tControl>> controls_;
  std::vector<tNeighbours> neighbours_;
  std::vector<std::string> log_;
  int focus_ = -1;
  bool editing_ = false;
  bool active_ = true;
  bool showHelp_ = false;
};

}  // namespace ui::controls
