/*
 * Offers the point sources as buttons and turns the pressed one into a finder opened with the
 * stored request. The constructor copies the request, Create builds the buttons, and Init then
 * hides one and shortens the window outside aviation mode, so it needs the controls Create made.
 * OnButtonPressed asks the dialog to close before it opens the finder.
 */
#include "ui/screens/edit/select_point.h"

#include <new>

#include "ui/controls/buttons.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/find/find_by.h"
#include "ui/screens/find/find_exit.h"
#include "ui/screens/find/find_request.h"
#include "ui/screens/find/generated/map_category_texts.h"
#include "ui/screens/find/map_category_dialog.h"

namespace ui::screens::edit {

namespace {

#include "ui/screens/edit/generated/select_point_texts.inc"

using D = tSelectPointDialog;

constexpr int16_t kWidth = 160;
constexpr int16_t kHeight = 163;

// clang-format off
constexpr tDialogItem kSelectPointItems[] = {
    ScreenItem(kKindButton, D::kMyWaypoints, D::kAviationWpts, D::kMapPlaces, D::kMyWaypoints, D::kMyWaypoints, 8, 17, 144, 29, kMyWaypointsText),
    ScreenItem(kKindButton, D::kMapPlaces, D::kMyWaypoints, D::kHighwayExits, D::kMapPlaces, D::kMapPlaces, 8, 53, 144, 29, kMapPlacesButton),
    ScreenItem(kKindButton, D::kHighwayExits, D::kMapPlaces, D::kAviationWpts, D::kHighwayExits, D::kHighwayExits, 8, 89, 144, 29, kHighwayExitsButton),
    ScreenItem(kKindButton, D::kAviationWpts, D::kHighwayExits, D::kMyWaypoints, D::kAviationWpts, D::kAviationWpts, 9, 125, 144, 29, kAviationWptsButton),
    TitleItem(D::kTitleItem, kSelectPointTitle),
};
// clang-format on

// Without "Aviation Wpts" the dialog ends where "Highway Exits" ends.
constexpr int16_t kShrink = (125 + 29) - (89 + 29);

}  // namespace

tSelectPointDialog::tSelectPointDialog(const tDialogRef& opener, const tDialogRequest* request,
                                       uint8_t value)
    : tDialog(opener, kSelectPointWindow, 0, 0, kWidth, kHeight, true), value_(value) {
  if (request) request_ = *request;
}

void tSelectPointDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kSelectPointItems);
}

void tSelectPointDialog::Init() {
  tPageSettings page;
  tPageManagerClient().LoadSettings(page);
  if (page.operatingMode == kAviationMode) return;
  if (tControl* aviation = ControlAt(kAviationWpts)) aviation->SetVisible(false);
  // kShrink is 154 - 118 = 36, so the height goes from 163 to 127 and 9 rows stay free below the
  // last button either way. Right and Bottom count as part of the window, hence the + 1 in both
  // sizes.
  const int16_t bottom = static_cast<int16_t>(Bottom() - kShrink);
  SetWindowRect(X(), Y(), static_cast<int16_t>(Right() - X() + 1),
                static_cast<int16_t>(bottom - Y() + 1));
}

void tSelectPointDialog::OnButtonPressed(int16_t index) {
  // request_, value_ and Parent() are still read after this call, so the object has to outlive its
  // own closing. With no opener left, Map Places and Highway Exits open nothing.
  Close();
  tDialog* opener = Parent().Get();
  switch (index) {
    case kMyWaypoints:
      OpenFindBy(*this, kUserWaypointCategory, tString(), tString(), 0, &request_);
      break;
    case kMapPlaces:
      if (opener) OpenMapPlaces(*opener, request_, value_);
      break;
    case kHighwayExits:
      if (opener) OpenFindExit(*opener, &request_);
      break;
    case kAviationWpts:
      OpenFindBy(*this, kMapCategory, tString::FromText(kAviationCategory), tString(), 0, &request_);
      break;
    default:
      break;
  }
}

bool OpenSelectPointDialog(const tDialogRef& parent, const tDialogRequest& request,
                           uint8_t value) {
  // False means the allocation failed and the constructor never ran.
  return new (std::nothrow) tSelectPointDialog(parent, &request, value) != nullptr;
}

}  // namespace ui::screens::edit
