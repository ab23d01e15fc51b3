#pragma once
// "Project Waypoint" (tProjectWaypointDialog, window (1, 2021)): a waypoint
// at a distance and bearing from a reference point. The reference starts at
// the map cursor when it is shown, else at a valid GPS fix; "Set Reference"
// picks another through Select Point. The projection follows every change
// of the distance, the bearing or the reference (a great circle on the
// sphere of one arc minute to the nautical mile, the bearing magnetic when
// the units say so); "Project" stores it, at altitude 0, and opens the new
// waypoint's information screen. The screen shows the reference, not the
// projection.
//
// Opened by Create Waypoint's "Projected Pos", directly.
//
// Context: the window's event handling, on the compositor's task, under
// its lock. The chosen reference arrives through the request's position
// callback, which takes the lock itself. Cursor, fix and clock are read
// under the EventGenerator's lock.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "positioning/coord_context.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/screens/waypoints/layer.h"

namespace ui::screens::waypoints {

inline constexpr tWindowId kProjectWaypointWindow{kDialogWindowKind, 2021};

// Units of the distance entry per nautical mile, by the units settings'
// distance choice (0 statute, 1 nautical, 2 metric).
double ProjectionUnitsPerNm(int32_t distanceChoice);

class tProjectWaypointDialog : public tDialog {
 public:
  enum : int16_t {
    kDistance = 0,
    kBearing = 1,
    kSetReference = 2,
    kProject = 3,
    kTitleItem = 4,
    kDistanceUnit = 5,
    kBearingReference = 6,
    kLine1 = 7,
    kLine2 = 8,
    kCount = 9
  };

  // request: the opener's, copied and handed to the point information
  // screen; null for the standard one.
  tProjectWaypointDialog(const tDialogRef& opener, const tDialogRequest* request);

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override;
  void OnButtonPressed(int16_t index) override;

  // The reference from now on: shown, and the projection recomputed.
  void SetReference(const tMercatorPos& position);
  const tMercatorPos& Projected() const { return projected_; }

 private:
  static void ReferenceChosen(tHandleTargetPtr target, tMercatorPos position, tString name);
  void Recompute();

  tDialogControls<kCount> controls_;
  tDialogRequest request_;
  positioning::tCoordContext context_;
  tUnitsSettings units_;
  tMercatorPos reference_;
  uint8_t referenceChosen_ = 0;
  tMercatorPos projected_;
};

// Project Waypoint over opener; false when it could not be made.
bool OpenProjectWaypoint(tDialog& opener, const tDialogRequest* request);

}  // namespace ui::screens::waypoints
