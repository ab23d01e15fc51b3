/*
 * Turns a category chosen elsewhere into a way of searching and passes both on to the nearest or
 * the by-name finder. Init decides from the category and subcategory which buttons remain and how
 * tall the window is, and OnUpdate ends the popup when the user's waypoints are wanted and there
 * is no ordinary one. A button closes the popup and its opener first, then opens the next screen
 * from the members stored at construction.
 */
#include "ui/screens/find/find_by.h"

#include <new>

#include "ui/controls/buttons.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/find/find_by_name.h"
#include "ui/screens/find/find_by_nearest.h"
#include "ui/screens/find/find_request.h"
#include "ui/screens/find/generated/find_texts.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::find {

namespace {

// The size with all four buttons; Init can only make it shorter. The last button ends at 113 + 25
// = 138, which leaves 8 pixels below it.
constexpr int16_t kWidth = 131;
constexpr int16_t kHeight = 146;

// These are the positions in kFindByTemplate and also the indexes OnButtonPressed receives, so the
// order of both has to match.
enum : int16_t {
  kNearest = 0,
  kName = 1,
  kIdentifier = 2,
  kCity = 3,
};

// clang-format off
constexpr tDialogItem kFindByTemplate[] = {
    ScreenItem(kKindButton, kNearest, 3, 1, 0, 0, 8, 17, 112, 25, kNearestButton),
    ScreenItem(kKindButton, kName, 0, 2, 1, 1, 8, 49, 112, 25, kNameButton),
    ScreenItem(kKindButton, kIdentifier, 1, 3, 2, 2, 8, 81, 112, 25, kIdentifierButton),
    ScreenItem(kKindButton, kCity, 2, 0, 3, 3, 8, 113, 112, 25, kCityButton),
    TitleItem(4, kFindByTitle),
};
// clang-format on

// Without "Identifier" and "City" the popup ends where "Name" ends: the
// distance between the bottom edges of "City" and "Name".
constexpr int16_t kShrink = (113 + 25) - (49 + 25);

// Compared as it stands with the opener's subcategory and not translated, so openers have to pass
// this English word in every UI language.
const char* const kIntersections = "Intersections";

}  // namespace

bool HasOrdinaryWaypoint() {
  userdata::tDataStorageClient store;
  int16_t count = 0;
  store.GetWaypointCount(count);
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = 0;
    tWaypoint waypoint;
    // n counts waypoints while slot is where one is stored, so the two can differ: number 1 may
    // sit in slot 4. A nonzero result from either call skips that waypoint and the walk goes on.
    if (store.GetWaypointSlot(n, slot) != 0 || store.GetWaypoint(slot, waypoint) != 0) continue;
    if (waypoint.flags == 0) return true;
  }
  return false;
}

// The members keep their initial values here, so categoryKind_ is kUserWaypointCategory and
// OnUpdate's check applies.
tFindByDialog::tFindByDialog(const tWindowArgs& a) : tDialog(a, kWidth, kHeight, true) {}

tFindByDialog::tFindByDialog(const tDialogRef& parent, uint8_t categoryKind,
                             const tString& category, const tString& subcategory,
                             uint8_t subcategoryFlag, const tDialogRequest* request)
    : tDialog(parent, tWindowId{kDialogWindowKind, kFindByWindow}, 0, 0, kWidth, kHeight, true),
      categoryKind_(categoryKind),
      category_(category),
      subcategory_(subcategory),
      subcategoryFlag_(subcategoryFlag) {
  if (request) request_ = *request;
}

bool tFindByDialog::IsIntersections() const {
  return IsAviationCategory(category_) && subcategory_.IsEqual(tString::FromText(kIntersections));
}

void tFindByDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kFindByTemplate);
}

void tFindByDialog::Init() {
  bool shorter = false;
  if (IsIntersections()) {
    // Only the label changes. The button keeps the index kName, and OnButtonPressed picks the
    // identifier mode for it by asking IsIntersections again.
    if (tControl* name = ControlAt(kName)) name->SetText(UiTextIn(kIdentifierButton, Language()));
    shorter = true;
  } else if (!IsAviationCategory(category_)) {
    shorter = true;
  }
  if (!shorter) return;
  for (int16_t hidden : {kIdentifier, kCity}) {
    if (tControl* button = ControlAt(hidden)) button->SetVisible(false);
  }
  // Edges are inclusive, hence the + 1 in both sizes. With Y() 10 and a height of 146, Bottom() is
  // 155; less kShrink (138 - 74 = 64) that gives 91, and 91 - 10 + 1 = 82 = 146 - 64. "Name" ends
  // at 74, so the 8 pixels below the last button remain.
  const int16_t bottom = static_cast<int16_t>(Bottom() - kShrink);
  SetWindowRect(X(), Y(), static_cast<int16_t>(Right() - X() + 1),
                static_cast<int16_t>(bottom - Y() + 1));
}

void tFindByDialog::OnUpdate() {
  for (int16_t selectable : {kNearest, kName}) {
    if (tControl* button = ControlAt(selectable)) button->SetEnabled(true);
  }
  // The kind is tested first, so the store is not walked for map categories.
  if (categoryKind_ != kUserWaypointCategory || HasOrdinaryWaypoint()) return;
  ShowErrorBox(*this, UiTextIn(kNoUserWaypointsError, Language()));
  Close();
}

// The pick routines are left unset, since the finder does not call them for these two kinds.
void tFindByDialog::OpenByName(int32_t findMode) {
  tFindRequest find;
  find.kind = categoryKind_ == kUserWaypointCategory ? tFindKind::kUserWaypoints
                                                     : tFindKind::kMapPoints;
  find.request = request_;
  find.findMode = findMode;
  find.category = category_;
  find.subcategory = subcategory_;
  find.subcategoryFlag = subcategoryFlag_;
  OpenFindByName(*this, find);
}

void tFindByDialog::OnButtonPressed(int16_t index) {
  // Parent(), the members and *this are still used after this call, so the code relies on Close
  // not destroying the popup at once.
  Close();
  if (tDialog* opener = Parent().Get()) opener->CloseLocked();
  switch (index) {
    case kNearest:
      // Nearest passes the identifier mode for the whole aviation category, whereas the "Name"
      // button does so for intersections alone.
      OpenFindByNearest(*this, categoryKind_ == kUserWaypointCategory, false,
                        IsAviationCategory(category_) ? kFindByIdentifier : kFindByName,
                        category_, subcategory_, subcategoryFlag_ != 0, tString(), false,
                        request_, false);
      break;
    case kName:
      OpenByName(IsIntersections() ? kFindByIdentifier : kFindByName);
      break;
    case kIdentifier:
      OpenByName(kFindByIdentifier);
      break;
    case kCity:
      OpenByName(kFindByCity);
      break;
    default:
      break;
  }
}

tDialog* MakeFindByDialog(const tWindowArgs& args) {
  return new (std::nothrow) tFindByDialog(args);
}

bool OpenFindBy(tDialog& parent, uint8_t categoryKind, const tString& category,
                const tString& subcategory, uint8_t subcategoryFlag,
                const tDialogRequest* request) {
  // The pointer is compared with null and then dropped, so nothing here deletes the popup.
  return new (std::nothrow) tFindByDialog(tDialogRef(&parent), categoryKind, category,
                                          subcategory, subcategoryFlag, request) != nullptr;
}

}  // namespace ui::screens::find
