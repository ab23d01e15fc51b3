#pragma once
// The narrow interfaces through which the window base reaches what is built
// after it:
//
// - tPageManagerPort: the page manager's window registration. The base
//   holds the page manager that made (or whose parent made) a window and
//   asks it to register every child window it opens.
// - tNavigationTargetPort: the navigation state's go-to operations, which
//   live with navigation and events, a later subsystem. The composition root
//   binds the one navigation state.
// - tPageKeyActions: what pages do on ENT, on the zoom-key chord, in resize
//   mode and on a message box's answer, and the notices and markers they
//   draw. The page key actions bind themselves when they are built.
//
// Unbound, a registration fails (result kRegisterUnbound: the window is not
// shown), a go-to is dropped, and the page actions do nothing: no notice,
// no marker, no split change.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "ui/framework/layer.h"
#include "ui/framework/window_id.h"

namespace ui::framework {

class tDialog;

// Results of RegisterWindow.
enum : int32_t {
  kRegisterOk = 0,
  kRegisterNotRegistrable = 4,  // the window's registrable flag is clear
  kRegisterNoHandle = 5,        // the handle could not be had
  kRegisterUnbound = 6,         // no page manager
};

class tPageManagerPort {
 public:
  virtual ~tPageManagerPort() = default;
  // Sets ref's handle to the window and writes the window key into ref and
  // into the window (tDialog::SetRegistration). Context: a task, under the
  // caller's window lock.
  virtual int32_t RegisterWindow(tDialog& window, tWindowRef& ref) = 0;
};

class tNavigationTargetPort {
 public:
  virtual ~tNavigationTargetPort() = default;
  virtual void GoToWaypoint(int16_t slot) = 0;
  virtual void GoToPosition(const tGeoPos& position, const tString& name) = 0;
  virtual void GoToMapItem(const tHandle& item) = 0;
};
void SetNavigationTargetPort(tNavigationTargetPort* port);
tNavigationTargetPort* GetNavigationTargetPort();

// Each runs in the window's event handling, under the window's lock.
class tPageKeyActions {
 public:
  virtual ~tPageKeyActions() = default;
  // ENT on a page: the save-waypoint and save-icon notices.
  virtual void OnPageEnter(tDialog& page, bool press) = 0;
  // A message box answer to a page that does not take child results.
  virtual void OnPageMessageBoxResult(tDialog& page, int16_t result) = 0;
  // The zoom-key chord of every window that keeps the base's.
  virtual void OnZoomChord(tDialog& window, bool press) = 0;
  // Moves the split of the shown layout by step, keeping minimum pixels on
  // either side; true when the layout changed.
  virtual bool ResizeSplit(int16_t step, int16_t minimum, bool horizontal) = 0;
  virtual void DrawSaveNotice(tDialog& page) = 0;
  // Draws the markers only in the blink phase's on half.
  virtual void DrawResizeMarkers(tDialog& page) = 0;
};
void SetPageKeyActions(tPageKeyActions* actions);
tPageKeyActions* GetPageKeyActions();

// Resize mode: one flag for the unit, set by the menu's "Resize Window"
// command; ENT or EXIT released, PAGES or MENU clear it.
bool IsResizeMode();
void SetResizeMode(bool on);

}  // namespace ui::framework
