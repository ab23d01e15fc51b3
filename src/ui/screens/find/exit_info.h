#pragma once
// The two screens of one highway exit:
//
// - the exit information screen (tExitInfoDialog, window (1, 2053)): the
//   exit's name as the title ("I-44 Exit 235B"), its description and mile
//   marker, its services and two actions, "Go To" (or, opened in choose
//   mode with a request that asks for a point, the request's action) and
//   "Find On Map". Find Exit opens it for a chosen exit, handing on its
//   request; the "Selected Item" menu command for the exit under the map
//   cursor, without one. A chosen service opens the services screen.
// - the exit services screen (tExitServicesDialog, window (1, 2054)): one
//   service of the exit, titled by its kind ("Food"): where it lies beside
//   the highway, or for which direction of travel it is, and its amenities.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock. The request's callbacks run on that task after the screen
// has asked to close.

#include <cstdint>

#include "kernel/string.h"
#include "search/search_records.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/find/layer.h"

namespace ui::screens::find {

inline constexpr int32_t kExitInfoWindow = 2053;
inline constexpr int32_t kExitServicesWindow = 2054;

// ---- the texts both screens show ------------------------------------------------------------

// A highway's name as the exit screens show it: the street display text,
// with " (Interstate)" (found after the first character) made "I-" + the
// text before it, and likewise " (State Highway)" made "SH " + the text
// before it.
tString ExitHighwayText(const tFindEntry& highway, int32_t language);
// "Exit " + number, or without a number "Mile " + mile marker.
tString ExitText(const tString& number, const tString& mile, int32_t language);

// The three lines of a service. The direction code's letter ('N', 'S', 'E',
// 'W'; bits 0..6) says where it lies beside the highway (high bit clear:
// name, "North of " + highway, exit) or for which direction of travel it is
// (high bit set: description, highway + " " + exit, "Travelling North");
// another letter gives an empty direction text.
struct tServiceLines {
  tString lines[3];
};
tServiceLines ExitServiceLines(const tExitEntry& service, const tString& exitText,
                               const tString& highwayText, const tString& description,
                               int32_t language);

// ---- the exit information screen -------------------------------------------------------------

class tExitInfoDialog : public tDialog {
 public:
  // The map page's exit: the standard request; "Go To" closes this screen
  // alone.
  tExitInfoDialog(const tDialogRef& parent, const tFindEntry& highway, const tExitInfo& exit);
  // request: the opener's, copied (null: the standard one); closeOpeners:
  // "Go To" closes the screens that opened this one too, and the request's
  // action closes the opener.
  tExitInfoDialog(const tDialogRef& parent, const tFindEntry& highway, const tExitInfo& exit,
                  const tDialogRequest* request, bool closeOpeners);
  ~tExitInfoDialog() override;

  enum : int16_t { kActions = 0, kServices = 1, kTitle = 2, kDetails = 3, kControlCount = 4 };

  void Create() override;
  void Init() override;
  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnExit(bool press) override;
  void OnListItemChosen(int16_t index) override;

 private:
  bool InChooseMode() const { return request_.HasCustomAction(); }
  int32_t ServiceCount() const;
  // Leaves the focused control, moves the focus and enters the control it
  // reached, each key pressed and released as the base handles it.
  void MoveInto(tFocusDirection direction);
  void GoTo();
  void TakeAsPoint();
  void FindOnMap();
  void OpenService(int32_t row);

  tDialogControls<kControlCount> controls_;
  tDialogRequest request_;
  uint8_t closeOpeners_ = 0;
  tFindEntry highway_;
  tExitInfo exit_;
  tString highwayText_;
  tString exitText_;
};

// Opens the information screen over parent; request null for the standard
// one. False when it could not be made.
bool OpenExitInfo(tDialog& parent, const tFindEntry& highway, const tExitInfo& exit,
                  const tDialogRequest* request, bool closeOpeners);

// ---- the exit services screen ---------------------------------------------------------------

class tExitServicesDialog : public tDialog {
 public:
  // The service row is copied (its amenities shared), and the three texts.
  tExitServicesDialog(const tDialogRef& parent, const tExitEntry& service, const tString& exitText,
                      const tString& highwayText, const tString& description);
  ~tExitServicesDialog() override;

  enum : int16_t { kAmenities = 0, kTitle = 1, kLines = 2, kControlCount = 3 };

  void Create() override;
  void Init() override;
  void OnEnter(bool press) override;
  void OnExit(bool press) override;

 private:
  tDialogControls<kControlCount> controls_;
  tExitEntry service_;
  tString exitText_;
  tString highwayText_;
  tString description_;
};

}  // namespace ui::screens::find
