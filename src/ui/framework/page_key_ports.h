#pragma once
// tPageKeyNeighbours: what the page key actions (page_keys.h) reach beyond
// the window framework: the present position and the demo mode (the
// navigation state and the EventGenerator), the user data store's
// waypoints and icons, Man Overboard navigation, the map pages' settings,
// and the screens of later subsystems (the symbol chooser, the nearest
// finder). The composition root binds what is built; tests bind recording
// fakes.
//
// Context: every call is made in a window's event handling, on its task,
// under the window's lock.

#include <cstdint>

#include "kernel/mail_address.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/layer.h"

namespace ui::framework {

// The present position as the navigation state holds it.
struct tPagePosition {
  uint8_t cursorActive = 0;
  tMercatorPos cursor;
  uint8_t fixValid = 0;
  tMercatorPos fix;        // the last fix, in Mercator metres
  double fixAltitude = 0;  // feet, as the fix gives it
  int32_t fixTime = 0;     // the last fix's date and time, tDateTime seconds
  uint8_t demoMode = 0;
};

// The symbol chooser's answer: the page that asked (a reference of the
// callee's, released by the callee) and the chosen symbol.
using tSymbolChosenFn = void (*)(const tDialogRef& page, int32_t symbol);

// Store results as the user data store gives them.
enum : int32_t {
  kPageStoreOk = 0,
  kPageStoreFull = 2,         // out of storage space
  kPageStoreNoMoreSlots = 3,  // the waypoint limit
};

class tPageKeyNeighbours {
 public:
  virtual ~tPageKeyNeighbours() = default;

  // Read under the EventGenerator's lock, then the navigation state's.
  virtual void ReadPosition(tPagePosition& out) = 0;
  // The EventGenerator's blink phase (on: the resize markers show).
  virtual bool BlinkPhase() = 0;

  // A new waypoint with the default name and symbol at the position; its
  // slot and name on success.
  virtual int32_t AddNewWaypoint(tMailAddress owner, int32_t language,
                                 const tMercatorPos& position, int32_t altitude, int16_t& slot,
                                 tString& name) = 0;
  // Gives the stored waypoint of the slot a new name and symbol.
  virtual int32_t RenameWaypoint(int16_t slot, const tString& name, int32_t symbol) = 0;
  // Replaces (or adds) the Home waypoint of the language, named as the
  // store names it.
  virtual int32_t SaveHomeWaypoint(int32_t language, const tMercatorPos& position,
                                   int32_t altitude, int32_t creationTime, int32_t symbol) = 0;
  virtual int32_t AddIcon(const tMercatorPos& position, int32_t symbol) = 0;

  // Navigation to the slot's waypoint as Man Overboard.
  virtual void GoToManOverboard(int16_t slot) = 0;
  // Writes every map page's settings record (creating missing ones).
  virtual void CommitMapPageSettings() = 0;

  // The screens; false when the screen is not there.
  virtual bool OpenSymbolChooser(const tDialogRef& page, int32_t initialSymbol,
                                 tSymbolChosenFn chosen) = 0;
  virtual bool OpenNearestFinder(const tDialogRef& parent, const tString& category,
                                 const tString& group) = 0;
};

}  // namespace ui::framework
