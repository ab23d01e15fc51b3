#pragma once
// tDialogRequest: the value record a dialog's constructor takes from whoever
// opens it, saying what the screen that finally shows a chosen point (a
// waypoint, a map place, an airport) may do with it. By default that screen
// offers its standard action, going to the point. A screen that wants a
// point for a purpose of its own (a projection reference, the map fix
// origin, the simulator's start, the sun and moon position, a route point)
// builds a request with a custom action: a label, a help sentence and a
// callback into itself, the target.
//
// The request travels along the chain of dialogs the user walks through;
// every dialog keeps its own copy (taken as its last constructor argument,
// never changed) and hands that copy to the next dialog it opens. The point
// information screen acts on it (RunCustomAction).
//
// Ownership: a request owns its two texts and holds one reference on its
// target for as long as it exists, so a callback can run after the asking
// dialog has closed; each callback locks its target's window mutex while it
// changes the target. The callbacks receive the target, the position and the
// name by value: the caller's copy adds a reference for the call, and the
// callee's parameters release it.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "ui/framework/layer.h"

namespace ui::framework {

// Called with the slot of a stored user waypoint.
using tWaypointCallback = void (*)(tHandleTargetPtr target, uint16_t slot);
// Called with the chosen point's position and name.
using tPositionCallback = void (*)(tHandleTargetPtr target, tMercatorPos position, tString name);

// The point the user chose, as the screen that acts on the request has it.
struct tChosenPoint {
  bool storedWaypoint = false;  // a user waypoint already in the store
  uint16_t slot = 0;            // its slot, when it is one
  tMercatorPos position;
  tString name;
};

class tDialogRequest {
 public:
  // The standard action offered, no custom action, no target.
  tDialogRequest() = default;
  // A custom action: both texts copied, both callbacks kept as given (a
  // request sets one of them), one reference taken on the target.
  tDialogRequest(const tString& title, const tString& help, tHandleTarget* target,
                 tWaypointCallback waypointCallback, tPositionCallback positionCallback);
  // No action at all: the point information screen lists no action entry.
  static tDialogRequest WithoutAction();

  // Copies add one reference to the target. Assignment to a request holding
  // the same target leaves its count alone; otherwise the new target gains a
  // reference before the old one loses its own.
  tDialogRequest(const tDialogRequest& other) = default;
  tDialogRequest& operator=(const tDialogRequest& other) = default;
  // Releases the target, then the help text, then the title.
  ~tDialogRequest() = default;

  bool OffersAction() const { return offerAction_ != 0; }
  bool HasCustomAction() const { return customAction_ != 0; }
  const tString& Title() const { return title_; }
  const tString& Help() const { return help_; }
  tWaypointCallback WaypointCallback() const { return waypointCallback_; }
  tPositionCallback PositionCallback() const { return positionCallback_; }
  tHandleTarget* Target() const { return target_.Get(); }

  // What choosing the custom action does with a point: the waypoint
  // callback gets the point's waypoint slot, and a point that is not a
  // stored waypoint is first stored as a new one through
  // storeWaypoint(point, slot&), which answers false (having told the user
  // why) when the store refuses it; then nothing is called. Then the
  // position callback gets the position and name. False when the point
  // could not be stored.
  template <class tStoreWaypoint>
  bool RunCustomAction(const tChosenPoint& point, tStoreWaypoint storeWaypoint) const {
    if (waypointCallback_) {
      uint16_t slot = point.slot;
      if (!point.storedWaypoint && !storeWaypoint(point, slot)) return false;
      waypointCallback_(target_, slot);
    }
    if (positionCallback_) positionCallback_(target_, point.position, point.name);
    return true;
  }

 private:
  uint8_t offerAction_ = 1;
  uint8_t customAction_ = 0;
  tString title_;
  tString help_;
  tWaypointCallback waypointCallback_ = nullptr;
  tPositionCallback positionCallback_ = nullptr;
  tHandleTargetPtr target_;
};

// The custom actions the unit's screens offer on a chosen point, and the
// callback each sets: the position callback for all but "Add To Route",
// which takes the waypoint slot.
enum class tPointAction : int32_t {
  kSetAsOrigin,   // map fix set-up
  kSetReference,  // waypoint projection
  kAddToRoute,    // route editing
  kSetAsStart,    // simulator
  kSetPosition,   // sun and moon calculation
};
inline constexpr int32_t kPointActionCount = 5;

// Label (0) and help sentence (1) of each action in the UI languages, as
// 8-bit text with bank escapes.
extern const char* const kPointActionTexts[kPointActionCount][2][kLanguageCount];

// The request for one of the actions, labelled in the given UI language
// (an index outside the languages gives English).
tDialogRequest MakePointActionRequest(tPointAction action, int32_t language,
                                      tHandleTarget* target, tWaypointCallback waypointCallback,
                                      tPositionCallback positionCallback);

}  // namespace ui::framework
