#pragma once
// "Routes" (tRoutesDialog, window (1, 2010)): the entry to route planning,
// opened by the main menu's "Route Planning". It lists every stored route by
// name (digit runs compared as numbers) with its point count and a mark on
// the route being followed; below the list the highlighted route's leg
// count and total length, which the DataSearch task measures (the find
// runner's user-data channel, answered by system event 34). The action
// field starts a new route (Edit Route with no route) or deletes every
// route; ENT on a row opens Edit Route for it.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock. The navigation mark is drawn from the copy of the
// navigation target under the same lock; SelectRouteOnNextFill, called by
// Edit Route when it closes, takes it too. The route length is read under
// the EventGenerator's lock, which is taken after the window's.

#include <cstdint>
#include <vector>

#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "navigation/nav_target.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/routes/layer.h"

namespace ui::screens::routes {

inline constexpr int32_t kRoutesWindow = 2010;

struct tRouteListRow {
  int16_t slot = -1;
  tString name;
  int16_t pointCount = 0;
};

class tRoutesDialog : public tDialog {
 public:
  explicit tRoutesDialog(const tWindowArgs& args);
  ~tRoutesDialog() override;

  enum : int16_t {
    kActionField = 0,
    kList = 1,
    kTitle = 2,
    kLengthText = 3,
    kLegText = 4,
    kControlCount = 5
  };
  // The action field's entries.
  enum : int16_t { kNewRouteEntry = 0, kDeleteAllEntry = 1 };

  // The route of the slot is highlighted when the list is next filled.
  void SelectRouteOnNextFill(int16_t slot);

  void OnChildResult(int16_t result) override;
  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnExit(bool press) override;
  void OnUpdate() override;
  void OnListItemChosen(int16_t index) override;
  void Create() override;
  void Init() override;
  void OnSystemEvent(int32_t type) override;

 private:
  void FillList();
  // The highlighted row, or null when the list shows no route.
  const tRouteListRow* HighlightedRow() const;
  void UpdateBottomTexts();
  void ShowRouteLength();
  void DeleteAllRoutes();
  bool NavigatesRoute(int16_t slot) const;
  static bool MarkCell(void* context, int32_t row, int32_t* imageList, int32_t* imageIndex);

  tDialogControls<kControlCount> controls_;
  std::vector<tRouteListRow> rows_;
  navigation::tNavTarget target_;
  tUnitsSettings units_;
  int16_t requestedSlot_ = -1;
  uint8_t selectRequested_ = 0;
};

tDialog* MakeRoutesDialog(const tWindowArgs& args);

// The leg count of a route of count points, as the list and the bottom line
// show it: "1 Leg", else the count and "Legs".
tString RouteLegCountText(int16_t count, int32_t language);
// A length in nautical miles in the distance unit of record 4 (4 digits, 2
// decimals) with the unit's abbreviation: "12.34 mi".
tString RouteLengthText(double lengthNm, const tUnitsSettings& units, int32_t language);

}  // namespace ui::screens::routes
