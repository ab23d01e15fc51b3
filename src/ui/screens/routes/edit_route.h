#pragma once
// "Edit Route" (tEditRouteDialog, window (1, 2006)): one route as the list
// of its points, where a route is built, inspected and started. Opened by
// the Routes list for a route or for "New Route" (slot -1: the screen makes
// the route), and by the main menu's "Current Route" for the followed route.
// Below the list the highlighted point's data by the route data mode
// (settings record 45): distance and bearing, time en route or arrival
// time. The action field navigates, previews, renames, reverses or deletes
// the route, or opens the route data choice; ENT on a row opens Edit Route
// Waypoints for that place; WPT starts navigation towards the highlighted
// point. The route and its name are written to the store when the screen
// closes.
//
// Concurrency:
// - The leg values are computed one row per round in the WindowCalculation
//   task (ComputeNextLeg, through Calculate), so a 100-point route never
//   holds up the keys. That task and the compositor's (keys, events,
//   drawing) both take the window's lock; the trigonometry of a round runs
//   outside it, on copies of the two points.
// - Every rebuild of the rows (each refresh) sets the abort flag and resets
//   the computed count: a round that finds the flag set when it takes the
//   lock back drops what it computed for the old rows.
// - The calculation board holds one counted reference to the screen while
//   rows remain; Deactivate (the compositor's last handle gone) withdraws it
//   under the window's lock, and a round that runs afterwards posts no more.
// - Navigation values (target, times, speed) are read under the
//   EventGenerator's lock, taken after the window's.

#include <cstdint>
#include <vector>

#include "kernel/date_time.h"
#include "kernel/handle.h"
#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "map/map_database.h"
#include "navigation/magnetic_model.h"
#include "navigation/nav_target.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/routes/layer.h"
#include "userdata/value_types.h"

namespace ui::screens::routes {

inline constexpr int32_t kEditRouteWindow = 2006;
inline constexpr int16_t kMaxRouteNameLength = 20;

// What the time lines of a row are worked out from.
struct tRouteTimes {
  int32_t active = -1;      // the active point; -1 when this route is not navigated
  int64_t timeEnRoute = 0;  // seconds to the active point, as the navigation state has it
  double speed = 0;         // knots
  int32_t nowSeconds = 0;   // the present local time
  int32_t timeFormat = kTime12Hour;
};

// One row of the point list: a point of the route, or one of the two end
// rows ("(ENT to add)", "(Route end)"; point index and slot -1).
struct tRouteLegRow {
  int16_t pointIndex = -1;
  int16_t waypointSlot = -1;
  tWaypoint waypoint;
  // A flags-2 point whose map item was found: shown as the item.
  uint8_t mapItem = 0;
  tHandle item;
  map::tMapItemInfo info;
  // From the first point, nautical miles (the time modes only).
  double cumulativeNm = 0;
  tString distanceText;
  tString bearingText;
};

class tEditRouteDialog : public tDialog {
 public:
  // routeSlot -1: a new route, made by Init.
  tEditRouteDialog(const tDialogRef& parent, int16_t routeSlot);
  ~tEditRouteDialog() override;

  enum : int16_t {
    kActionField = 0,
    kList = 1,
    kTitle = 2,
    kDistanceText = 3,
    kBearingText = 4,
    kTimeText = 5,
    kControlCount = 6
  };
  enum : int16_t {
    kNavigateEntry = 0,
    kPreviewEntry = 1,
    kRenameEntry = 2,
    kReverseEntry = 3,
    kDeleteEntry = 4,
    kShowDataEntry = 5,
  };

  void Deactivate() override;
  void Close() override;
  void OnChildResult(int16_t result) override;
  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnExit(bool press) override;
  void OnWaypointKey(bool press) override;
  void OnUpdate() override;
  void OnControlChanged(int16_t index) override {}
  void OnButtonPressed(int16_t index) override {}
  void OnListItemChosen(int16_t index) override;
  void Create() override;
  void Init() override;
  void OnSystemEvent(int32_t type) override;
  void Calculate() override { ComputeNextLeg(); }

  // One round of the background computation: the next row's leg.
  void ComputeNextLeg();
  // "ETE: " / "ETA: " and the row's time; false while the row is not
  // computed yet. Each takes the window's lock.
  bool RouteEteText(int32_t row, tString& out);
  bool RouteEtaText(int32_t row, tString& out);

  int16_t RouteSlot() const { return routeSlot_; }
  // For tests: rows computed since the last rebuild, the route's point
  // count, and a computed row's "Dist: " and "Brg: " texts (false while the
  // row is not computed).
  int16_t ComputedRows();
  int16_t PointCount();
  bool RowTexts(int32_t row, tString& distance, tString& bearing);

 private:
  using tResultRoutine = void (tEditRouteDialog::*)(int16_t answer);

  void FillLegList(bool select, int16_t pointIndex);
  void AddRowCells(const tRouteLegRow& row);
  void UpdateBottomTexts();
  void ReadNavigationValues(int32_t type);
  bool NavigatesThisRoute() const;
  // The lock is held: false while the row's time cannot be given yet.
  bool TimesOf(int32_t row, tRouteTimes& times, double& aheadNm) const;
  // The highlighted row, or null.
  const tRouteLegRow* HighlightedRow() const;
  // Closes without writing the route back: nothing is left to write.
  void CloseWithoutRoute();
  void NavigateRoute();
  void PreviewRoute();
  void ReverseRoute();
  void DeleteRoute(int16_t answer);
  void PostJobLocked();
  static void NameResult(const tDialogRef& opener, const tString& name);
  static bool MarkCell(void* context, int32_t row, int32_t* imageList, int32_t* imageIndex);

  tDialogControls<kControlCount> controls_;
  int16_t routeSlot_ = -1;
  uint8_t reversed_ = 0;
  tString name_;
  std::vector<tRouteLegRow> rows_;
  int16_t pointCount_ = 0;
  int16_t computed_ = 0;
  double runningTotal_ = 0;
  uint8_t abort_ = 0;
  uint8_t columnsBuilt_ = 0;
  int32_t mode_ = 1;
  tUnitsSettings units_;
  tDateTimeFormat timeFormat_;
  int32_t unitMode_ = 0;
  navigation::tMagneticModel magnetic_;
  navigation::tNavTarget target_;
  int32_t timeEnRoute_ = 0;
  tDateTime nowLocal_;
  tDateTime lastFixLocal_;
  double speed_ = 0;
  uint8_t selectActive_ = 0;
  int16_t selectIndex_ = -1;
  tResultRoutine resultRoutine_ = nullptr;
  uint8_t closing_ = 0;
  uint8_t deactivated_ = 0;
};

// Opens Edit Route over parent for the route slot (-1: a new route); false
// when it could not be made.
bool OpenEditRoute(tDialog& parent, int16_t routeSlot);

// The leg distance as the bottom line shows it: the distance (display unit)
// with 2 decimals up to 10, 1 up to 100, none above, in 5 digits. The mode
// "Total Dist/Brg" formats the running total with the leg's decimals.
int RouteLegDecimals(double displayDistance);
tString RouteDistanceText(double displayDistance, int decimals);

// The text after "ETE: " and "ETA: " for the row, aheadNm being the route's
// length from the active point to the row: "--:--:--" for rows already
// passed (or any row of a route not navigated); "99:99:99" for 100 hours
// and more; no arrival time a day or more ahead or without speed.
tString RouteEteValue(const tRouteTimes& times, int32_t row, double aheadNm);
tString RouteEtaValue(const tRouteTimes& times, int32_t row, double aheadNm);

}  // namespace ui::screens::routes
