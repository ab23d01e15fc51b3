#pragma once
// "Find Exit" (tFindExitDialog, window (1, 2052)): lists the exits of a
// highway around the unit (or the map cursor while it is shown) and opens
// the exit information screen on a chosen exit. On its first paint the
// screen shows "(Busy)", looks for the highway at the reference point (else
// the first highway of the loaded maps) and lists its exits, up to ten each
// side of the one nearest the reference, in the direction of travel: a
// highway travelled against its exits' order lists from the last to the
// first. ENT on "Highway" picks another highway in the find-by-name screen.
//
// Opened from the menu ("Highway Exits", the page manager's row) it offers
// "Go To"; opened by Select Point with its request, the exit screens offer
// the request's action and hand the chosen exit to its callbacks.
//
// Highway and exit lookups are synchronous search calls on the screen's own
// task; the chosen exit's details come from DataSearch through the find
// runner's exit channel, slot 2, announced by system event 16.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock; the reference point and the runner's answer are read under
// the EventGenerator's lock. The exit channel's slot is cleared when the
// screen goes, so no late answer reaches it.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/string.h"
#include "search/search_records.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/find/layer.h"

namespace ui::screens::find {

inline constexpr int32_t kFindExitWindow = 2052;
// The find runner's exit channel slot this screen asks in.
inline constexpr int16_t kFindExitSlot = 2;

class tFindExitDialog : public tDialog {
 public:
  // The page manager's (menu "Highway Exits"): the standard request.
  explicit tFindExitDialog(const tWindowArgs& args);
  // request: the opener's (Select Point), copied; null for the standard one.
  tFindExitDialog(const tDialogRef& parent, const tDialogRequest* request);
  ~tFindExitDialog() override;

  enum : int16_t { kHighway = 0, kList = 1, kTitle = 2, kControlCount = 3 };

  void Create() override;
  void Init() override;
  void Paint() override;
  void OnDown(bool press) override;
  void OnEnter(bool press) override;
  void OnExit(bool press) override;
  void OnWaypointKey(bool press) override;
  void OnListItemChosen(int16_t index) override;
  void OnSystemEvent(int32_t type) override;
  void OnHide() override;

  // The highway picked, by the find-by-name screen or at the first paint:
  // shown, located and its exits listed; a failing lookup closes the screen.
  void TakeHighway(const tFindEntry& highway);

 private:
  // Fills the list in the shown order, the exit of page row nearestRow
  // selected and centred.
  void FillList(int32_t nearestRow);
  // The page row of a shown row, and the shown row of a page row.
  int32_t RowAt(int32_t index) const;

  tDialogControls<kControlCount> controls_;
  tDialogRequest request_;
  tMercatorPos reference_;
  uint8_t fromCursor_ = 0;
  double track_ = 0;
  tFindEntry highway_;
  search::tExitList rows_;
  uint8_t reversed_ = 0;
  int32_t chosen_ = -1;
  // A detail request is out and its answer not yet taken.
  uint8_t awaiting_ = 0;
  uint8_t painted_ = 0;
};

tDialog* MakeFindExitDialog(const tWindowArgs& args);

// Opens the screen over parent; request: the opener's, copied, or null for
// the standard one. False when it could not be made.
bool OpenFindExit(tDialog& parent, const tDialogRequest* request);

// The row text: "Exit " + number + " " + description, or without a number
// "Mile " + mile marker + " " + description.
tString ExitRowText(const search::tExitListEntry& row, int32_t language);

}  // namespace ui::screens::find
