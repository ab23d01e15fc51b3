#pragma once
// "Average Waypoint" (tAverageWaypointDialog, window (1, 2007)): a waypoint
// at the mean of many GPS fixes, more exact than any one of them. From the
// moment it opens every valid fix (system event 9) joins the running sums;
// the screen shows the mean position, the number of points and a picture
// of the recent fixes drawn around the mean, which stays at its centre.
// "Save" stores the mean (with the mean of the fixes' altitudes) as a new
// waypoint and opens its point information screen.
//
// Position pinning (settings record 21) would hold the fixes still while
// the unit stands: it is off while the screen is up, and comes back to
// what it was exactly once, however the screen goes (Save, EXIT, or taken
// down with every window).
//
// Eastings are summed relative to the first fix, the short way round, so
// fixes on both sides of the date line average to a point beside it.
//
// Opened by Create Waypoint's "Average Pos", directly.
//
// Context: the window's event handling, on the compositor's task, under
// its lock. The fix is read under the EventGenerator's lock.

#include <cstdint>

#include "graphics/canvas.h"
#include "kernel/handle.h"
#include "kernel/position.h"
#include "map/map_view.h"
#include "positioning/coord_context.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/screens/waypoints/layer.h"

namespace ui::screens::waypoints {

inline constexpr tWindowId kAverageWaypointWindow{kDialogWindowKind, 2007};

class tAverageWaypointDialog : public tDialog {
 public:
  enum : int16_t {
    kSave = 0,
    kTitleItem = 1,
    kLine1 = 2,
    kLine2 = 3,
    kPointsCaption = 4,
    kPointCount = 5,
    kCount = 6
  };
  // The trace picture's side, in pixels.
  static constexpr int16_t kTraceSize = 159;

  // request: the opener's, copied and handed to the point information
  // screen; null for the standard one.
  tAverageWaypointDialog(const tDialogRef& opener, const tDialogRequest* request);

  void Create() override;
  // Switches position pinning off and makes the trace picture.
  void Init() override;
  void OnSystemEvent(int32_t type) override;
  void OnButtonPressed(int16_t index) override;
  void Paint() override;
  void Close() override;
  void OnHide() override;

 private:
  // The rounded mean, eastings wrapped into the world; only with points.
  tMercatorPos Mean() const;
  // The rounded altitude mean in feet; -10000 (unknown) without a sample.
  int32_t MeanAltitude() const;
  bool HasTrace() const { return trace_.IsAttached(); }
  void AddFix();
  void ShowTexts();
  // The mean relative to the first fix (unwrapped).
  tMercatorPos MeanOffset() const;
  void StartTrace(const tGeoPos& first);
  // Moves the picture so that the mean stays at its centre, then draws the
  // step from the previous fix to this one.
  void TraceStep(const tMercatorPos& offset);
  void RestorePinning();

  tDialogControls<kCount> controls_;
  tDialogRequest request_;
  positioning::tCoordContext context_;
  uint8_t savedPinning_ = 0;
  bool pinningOff_ = false;

  // Sums of the fixes relative to the first fix (northing, and easting the
  // short way round), and of their altitudes in feet.
  tMercatorPos first_;
  double northingSum_ = 0;
  double eastingSum_ = 0;
  double altitudeSum_ = 0;
  int32_t points_ = 0;
  int32_t altitudeSamples_ = 0;

  tHandle surface_;
  tCanvas trace_;
  map::tMapView view_;
  tMercatorPos previous_;  // relative to the first fix
  float lastEast_ = 0, lastNorth_ = 0;
  float remainderX_ = 0, remainderY_ = 0;
};

// Average Waypoint over opener; false when it could not be made.
bool OpenAverageWaypoint(tDialog& opener, const tDialogRequest* request);

}  // namespace ui::screens::waypoints
