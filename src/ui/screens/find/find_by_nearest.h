#pragma once
// "Find By Nearest" (tFindByNearestDialog, window (1, 2038)): the result
// list through which the user picks a destination, nearest first. It lists
// one of three things:
//   - the user's waypoints nearest the search centre (user-data mode);
//   - the recent finds, most recent first (Recent Finds mode, titled
//     "Find Recent");
//   - the map items of one category (and optionally one subcategory, or one
//     exact name) nearest the search centre (map category mode).
// The search centre is the map cursor while it is shown, else the present
// position. The searches run in DataSearch through the find runner, whose
// replies come back as system events 22 (nearest waypoints) and 23 (map
// results, partial ones first while "(Busy)" shows). ENT opens the point
// information screen on the highlighted row, handing on the opener's
// request; WPT starts navigating to it at once.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock; the runner's results and the search centre are read under
// the EventGenerator's lock, one at a time. Close clears both search
// channels, so no late reply reaches a closed screen.

#include <cstdint>
#include <vector>

#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "map/map_items.h"
#include "navigation/magnetic_model.h"
#include "navigation/recent_finds.h"
#include "search/search_records.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/find/layer.h"

namespace ui::screens::find {

inline constexpr int32_t kFindByNearestWindow = 2038;
// The point information screen a result list opens ends the find: going to
// the point, or handing it to the screen that asked for one, also closes
// the list and the screens that led to it, rather than leaving the user on
// the list.
inline constexpr bool kEndsTheFind = true;

class tFindByNearestDialog : public tDialog {
 public:
  // userData: the user's waypoints (with recentFinds, the recent finds);
  // else the map category search, to which findMode, category, subcategory
  // (with subcategoryFlag) and, with exactName, itemName are handed.
  // request is copied and handed on to the point information screen;
  // closeOpener closes parent when this screen closes.
  tFindByNearestDialog(const tDialogRef& parent, bool userData, bool recentFinds, int32_t findMode,
                       const tString& category, const tString& subcategory,
                       bool subcategoryFlag, const tString& itemName, bool exactName,
                       const tDialogRequest& request, bool closeOpener);
  ~tFindByNearestDialog() override;

  enum : int16_t {
    kNameFilter = 0,
    kSubCategory = 1,
    kList = 2,
    kTitle = 3,
    kDistanceLine = 4,
    kBearingLine = 5,
    kRunwayLine = 6,
    kControlCount = 7
  };

  void Close() override;
  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;
  void OnEnter(bool press) override;
  void OnExit(bool press) override;
  void OnWaypointKey(bool press) override;
  void OnUpdate() override {}
  void OnControlChanged(int16_t index) override;
  void OnButtonPressed(int16_t index) override {}
  void OnListItemChosen(int16_t index) override;
  void Create() override;
  void Init() override;
  void OnHide() override {}
  void Paint() override;
  void OnSystemEvent(int32_t type) override;

 private:
  bool InRecentFindsMode() const { return userData_ && recentFinds_; }
  bool InNearestMode() const { return userData_ && !recentFinds_; }
  void StartSearch();
  // The arrows go to the list while it has the focus.
  void ListKey(bool press, tFocusDirection direction);
  void FillList();
  // The rows of the valid result of the mode; -1 without one.
  int32_t ResultRowCount() const;
  // The highlighted row of the valid result; -1 for none.
  int32_t HighlightedRow() const;
  void ComputeRegionTexts();
  void ShowNoItemsError();
  void ShowRunwayLine(const tHandle& item);
  void ChooseRecentFind(const tRecentFind& find);
  tString DistanceText(float distanceNm) const;
  tString BearingText(float bearing) const;
  tString Text(tUiText text) const;
  void SetLine(int16_t index, const tString& text);

  tDialogControls<kControlCount> controls_;
  uint8_t userData_ = 0;
  uint8_t recentFinds_ = 0;
  int32_t findMode_ = 0;
  tString category_;
  tString subcategory_;
  uint8_t subcategoryFlag_ = 0;
  tString itemName_;
  uint8_t exactName_ = 0;
  tDialogRequest request_;
  uint8_t closeOpener_ = 0;

  uint8_t nearestValid_ = 0;
  search::tNearestList nearest_;
  uint8_t mapValid_ = 0;
  uint8_t mapFinished_ = 0;
  search::tMapResultList mapResults_;
  tRecentFindList recent_;
  uint8_t recentValid_ = 0;
  // "Cities": one region text per map result row.
  std::vector<tString> regions_;
  tGeoPos centre_;
  tUnitsSettings units_;
  int32_t unitMode_ = 0;
  tMagneticModel magnetic_;
  uint8_t busy_ = 0;
  uint8_t aviationColumns_ = 0;
  uint8_t symbolColumn_ = 0;
  uint8_t closing_ = 0;
};

// The texts of the bottom lines and list columns, as the screen makes them
// (exposed for the tests' tables).
// Nautical miles in the distance unit of record 4 (field 1), 4 digits and
// 2 decimals, no unit word.
tString NearestDistanceText(double distanceNm, int32_t distanceUnit);
// "Longest Runway: " and the greatest runway length (feet as stored) in the
// altitude unit (0 feet, 1 metres, truncated) with its word; empty when no
// runway is longer than 0.
tString LongestRunwayText(const map::tAirportDetails& airport, int32_t altitudeUnit,
                          int32_t language);

// Opens the screen over parent with the values of the constructor; false
// when it could not be made.
bool OpenFindByNearest(tDialog& parent, bool userData, bool recentFinds, int32_t findMode,
                       const tString& category, const tString& subcategory, bool subcategoryFlag,
                       const tString& itemName, bool exactName, const tDialogRequest& request,
                       bool closeOpener);

}  // namespace ui::screens::find
